#pragma once
// The paged header list of a window: a count query "select count(*) as
// total from ..." gives the number of pages at the bar's rows per page, and
// the header query ends with " limit :plimitstart, :plimitend". A window's
// openrecordset and changelimit handlers call open and changelimit:
//
//   void openrecordset(tqvdbbutton &bar) override
//   {
//       list.open(bar, "select count(*) as total from customer" + where,
//                 "select * from customer" + where + " order by id", bindwhere);
//   }
//   void changelimit(tqvdbbutton &bar) override { list.changelimit(bar); }
//
// A page in the second half of the list is read from the other end: the
// header text's closing "order by" turned round, the offset counted from the
// last row, and the rows turned back as they arrive. So the newest page, the
// one a list opens on, is the first rows of an index read backwards instead
// of the whole list sorted and skipped. An order that is not a plain list of
// columns is always read forwards.
#include <QString>

#include <functional>

namespace kit {
class SqlQuery;
}
class tqvdbbutton;

class tdbpagedlist {
public:
    using Binder = std::function<void(kit::SqlQuery &query)>;

    tdbpagedlist(kit::SqlQuery &countquery, kit::SqlQuery &headerquery)
        : count_(countquery), header_(headerquery)
    {
    }

    // Sets both texts (the limit clause added while the bar pages), lets
    // `bind` set the parameters of the window's conditions on each query,
    // and opens the list on its last page (the newest rows).
    void open(tqvdbbutton &bar, const QString &countsql, const QString &headersql, Binder bind = {});
    // Counts again and reloads the header list for the bar's page and rows
    // per page; a change of rows per page from or to 0 adds or drops the
    // limit clause, and a page beyond the last one becomes the last page.
    void changelimit(tqvdbbutton &bar);

    qint64 total() const { return total_; }
    // The header text's order turned round (asc and desc swapped), or empty
    // when its closing "order by" is not a plain list of columns.
    static QString reversedorder(const QString &sql);

private:
    void setheadertext(bool paged, bool backward);
    // Shows `count` rows from row `start`; reads them backwards when they
    // lie in the second half.
    void place(qint64 start, qint64 count);
    qint64 counttotal();

    kit::SqlQuery &count_;
    kit::SqlQuery &header_;
    QString headersql_;
    QString reversedsql_;
    bool backward_ = false;
    Binder bind_;
    bool paged_ = false;
    qint64 total_ = 0;
};
