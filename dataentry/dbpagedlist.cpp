/*
 * Keeps one page of a header query loaded and works out which rows that is from a separate count.
 * open sets both query texts and changelimit counts again; both hand the wanted rows to place,
 * which fills the limit parameters and swaps in the reversed text when the rows lie in the second
 * half. place can close the header query without opening it again, so its callers reopen it. The
 * bar may call changelimit from inside setpage, so both paths have to stand being entered again.
 */
#include "dataentry/dbpagedlist.h"

#include "dataentry/qvdbbuttons.h"
#include "kit/db/sqlquery.h"

#include <QRegularExpression>

qint64 tdbpagedlist::counttotal()
{
    if (count_.active())
        count_.close();
    count_.open();
    total_ = count_.fieldByName(QStringLiteral("total"))->asLargeInt();
    return total_;
}

QString tdbpagedlist::reversedorder(const QString &sql)
{
    static const QRegularExpression orderby(QStringLiteral("\\sorder\\s+by\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral("^([A-Za-z_`][A-Za-z0-9_.`]*)(?:\\s+(asc|desc))?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The last match is taken, so an order by inside an earlier subquery is passed over.
    QRegularExpressionMatch last;
    for (auto it = orderby.globalMatch(sql); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return {};
    QStringList turned;
    for (const QString &item : sql.mid(last.capturedEnd()).split(QLatin1Char(','))) {
        // An item must be a bare column with an optional direction: "name desc, id" becomes
        // "name,id desc", while lower(name) or a trailing limit clause gives an empty result,
        // which means forward reading.
        const QRegularExpressionMatch m = column.match(item.trimmed());
        if (!m.hasMatch())
            return {};
        turned << m.captured(1) +
                      (m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                               : QStringLiteral(" desc"));
    }
    return sql.left(last.capturedStart()) + QStringLiteral(" order by ") + turned.join(QLatin1Char(','));
}

void tdbpagedlist::setheadertext(bool paged, bool backward)
{
    const QString text = backward ? reversedsql_ : headersql_;
    header_.setSql(paged ? text + QLatin1String(dblimitclause) : text);
    header_.setReverseLoaded(backward);
    if (bind_)
        bind_(header_);
    paged_ = paged;
    backward_ = backward;
}

void tdbpagedlist::place(qint64 start, qint64 count)
{
    if (!paged_)
        return;
    // With 250 rows, start 200 and count 100, rows is 50, and 400 >= 250 reads backwards: offset
    // 250 - 200 - 50 = 0, limit 50. Without the cut to 50 the offset would be -50.
    const qint64 rows = std::min(count, total_ - start);
    const bool backward = !reversedsql_.isEmpty() && rows > 0 && start * 2 >= total_;
    if (backward != backward_) {
        const bool wasopen = header_.active();
        if (wasopen)
            header_.close();
        setheadertext(true, backward);
    }
    if (backward) {
        header_.setParam(QStringLiteral("plimitstart"), total_ - start - rows);
        header_.setParam(QStringLiteral("plimitend"), rows);
    } else {
        header_.setParam(QStringLiteral("plimitstart"), start);
        header_.setParam(QStringLiteral("plimitend"), count);
    }
}

void tdbpagedlist::open(tqvdbbutton &bar, const QString &countsql, const QString &headersql, Binder bind)
{
    bind_ = std::move(bind);
    headersql_ = headersql;
    reversedsql_ = reversedorder(headersql);
    if (count_.active())
        count_.close();
    count_.setSql(countsql);
    if (bind_)
        bind_(count_);
    counttotal();
    if (header_.active())
        header_.close();
    const int rpp = bar.rowperpage();
    setheadertext(rpp > 0, false);
    int pages = 0;
    if (rpp > 0) {
        pages = dbpagecount(total_, rpp);
        place(pages > 0 ? static_cast<qint64>(pages - 1) * rpp : 0, rpp);
    }
    bar.setpagecount(std::max(pages, 1));
    // The header query is still closed here, so a changelimit called from setpage sets the limits
    // without opening it, and it is opened once below.
    bar.setpage(std::max(pages, 1)); // may call changelimit back
    if (!header_.active())
        header_.open();
}

void tdbpagedlist::changelimit(tqvdbbutton &bar)
{
    counttotal();
    const int rpp = bar.rowperpage();
    const int pages = dbpagecount(total_, rpp);
    // A larger page size can leave the page beyond the last one: show the
    // last page instead of an empty list.
    if (bar.page() > std::max(pages, 1)) {
        bar.setpagecount(std::max(pages, 1));
        bar.setpage(std::max(pages, 1)); // calls changelimit again with the page in range
        return;
    }
    // Remembered before the closes here and in place: a list that was open comes back open, by
    // refresh when its text stayed and by open when the text was swapped.
    const bool wasopen = header_.active();
    if ((rpp > 0) != paged_) {
        if (wasopen)
            header_.close();
        setheadertext(rpp > 0, false);
    }
    const tdblimits l = dblimitsforpage(bar.page(), rpp);
    place(l.plimitstart, l.plimitend);
    bar.setpagecount(std::max(pages, 1));
    if (wasopen) {
        if (header_.active())
            header_.refresh();
        else
            header_.open();
    }
}
