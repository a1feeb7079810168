#pragma once
// Customer notes without their window: dated remarks about customers, each
// with a division, a customer and a note type (table customernotes). The
// list is paged 100 notes a page and opens on its last page, which holds
// the newest notes; the history of a note lists the customer's notes up to
// the note's date and time, newest first, as many as asked (0: all).
// A save or delete applies the list's pending changes in one transaction.
#include "dataentry/engine/docmodule.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

#include <memory>

namespace kit {
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// A page of a list of `total` rows, `rowperpage` to a page (0: unpaged):
// the page count (at least 1) and the limit clause's values of `page`
// (0: the last page).
struct tnotepage {
    int pagecount = 1;
    int page = 1;
    qint64 limitstart = 0;
    qint64 limitend = 1073741823;
};
tnotepage notepage(qint64 total, int rowperpage, int page = 0);

class tcustomernotes : public QObject {
    Q_OBJECT
public:
    tcustomernotes(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                   QObject *parent = nullptr);
    ~tcustomernotes() override;

    const tdocresult &result() const { return result_; }
    int rowperpage = 100;
    const tnotepage &page() const { return page_; }

    // The list on its last page, and another page of it.
    void openrecordset();
    void changelimit(int page);
    // A new note: the date (the working date with "001003"), the time, the
    // default division and customer, the current note type.
    void newnote();
    // The history statement of a customer's notes up to a moment; `limit`
    // above 0 keeps that many.
    static QString historysql(int limit);
    // The customer of a note: with its picture when the company shows
    // pictures in documents, and only of the customer groups the user's
    // customer finder keeps to (empty: all).
    void setcustomerquery(bool pictures, const QStringList &groups);
    // The history of the current note (the customer found: true).
    bool showhistory(int limit);
    // Refused with "str_customer"+"str_notblank" without a customer,
    // "str_customer"+"str_notfound" (detail: the id) for an unknown one, with
    // "str_rollbackmsg" on a database error (the list keeps the changes).
    bool save();
    bool deletenote();

    kit::SqlQuery *const sqlcustomernote;
    kit::SqlQuery *const sqlcustomernotecount;
    kit::SqlQuery *const sqlcustomer;
    kit::SqlQuery *const sqlcustomernotes;
    kit::SqlQuery *const sqlhistory;

private:
    QVariant right(const QString &id) const { return ctx_.right ? ctx_.right(id) : QVariant(); }
    bool apply();
    QStringList groups_;
    kit::tmysqlconnection *const conn_;
    kit::SqlTransaction *const trans_;
    tdoccontext ctx_;
    tdocresult result_;
    tnotepage page_;
};

// The customer notes as a document kind of the document frame: the header
// is the note list, there are no lines and no number to draw (the database
// gives the id), and editing and deleting a note keep no audit row. The
// kind's rights are "049003" (notes created and edited) and the report
// rights "021001" to "021004".
extern const tdocfamily customernotefamily;
extern const tdocmode customernotemode;

class tcustomernotemodule : public tdocmodule {
    Q_OBJECT
public:
    tcustomernotemodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                        QObject *parent = nullptr);
    ~tcustomernotemodule() override;

    tcustomernotes &notes() { return *notes_; }
    kit::SqlQuery *header() const override { return notes_->sqlcustomernote; }
    std::vector<kit::DataSet *> details() const override { return {}; }
    void openlist() override;
    // The history of the current note, `historylimit` notes (0: all).
    void showdetail() override;
    void newdocument() override;
    tdoclist doclist() const override;
    // The divisions the user may choose (all without a list in "003001").
    void openlists();
    // The note and its removal, each in one transaction; result() tells a
    // refusal.
    bool savenote();
    bool deletenote();
    const tdocresult &noteresult() const { return notes_->result(); }

    int historylimit = 0;
    bool customerfound = false;
    kit::SqlQuery *const sqldivision;

private:
    std::unique_ptr<tcustomernotes> notes_;
};
