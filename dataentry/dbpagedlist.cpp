#include "dataentry/dbpagedlist.h"

#include "dataentry/qvdbbuttons.h"
#include "kit/db/sqlquery.h"

qint64 tdbpagedlist::counttotal()
{
    if (count_.active())
        count_.close();
    count_.open();
    total_ = count_.fieldByName(QStringLiteral("total"))->asLargeInt();
    return total_;
}

void tdbpagedlist::setheadertext(bool paged)
{
    header_.setSql(paged ? headersql_ + QLatin1String(dblimitclause) : headersql_);
    if (bind_)
        bind_(header_);
    paged_ = paged;
}

void tdbpagedlist::setlimits(qint64 start, qint64 end)
{
    if (!paged_)
        return;
    header_.setParam(QStringLiteral("plimitstart"), start);
    header_.setParam(QStringLiteral("plimitend"), end);
}

void tdbpagedlist::open(tqvdbbutton &bar, const QString &countsql, const QString &headersql, Binder bind)
{
    bind_ = std::move(bind);
    headersql_ = headersql;
    if (count_.active())
        count_.close();
    count_.setSql(countsql);
    if (bind_)
        bind_(count_);
    counttotal();
    if (header_.active())
        header_.close();
    const int rpp = bar.rowperpage();
    setheadertext(rpp > 0);
    int pages = 0;
    if (rpp > 0) {
        pages = dbpagecount(total_, rpp);
        setlimits(pages > 0 ? static_cast<qint64>(pages - 1) * rpp : 0, rpp);
    }
    bar.setpagecount(std::max(pages, 1));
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
    const bool wasopen = header_.active();
    if ((rpp > 0) != paged_) {
        if (wasopen)
            header_.close();
        setheadertext(rpp > 0);
    }
    const tdblimits l = dblimitsforpage(bar.page(), rpp);
    setlimits(l.plimitstart, l.plimitend);
    bar.setpagecount(std::max(pages, 1));
    if (wasopen) {
        if (header_.active())
            header_.refresh();
        else
            header_.open();
    }
}
