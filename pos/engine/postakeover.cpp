// Taking sales orders or delivery orders over into the cashier's sale: the
// ids the cashier typed or picked are checked one by one before anything is
// copied; the copy itself is the sales document's (sales/engine/salestakeover.cpp).
#include "pos/engine/posmode.h"

#include "dataentry/engine/idlist.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/engine/fieldvalues.h"

using namespace salesfields;

namespace {

QStringList idsof(const QString &text)
{
    QStringList ids = splitidlist(text);
    ids.removeDuplicates();
    return ids;
}

} // namespace

QString tsalesposmodule::storedsources(const char *column)
{
    kit::SqlQuery q(QStringLiteral("sqlstoredsource"), connection());
    q.setSql(QStringLiteral("select ") + QString::fromLatin1(column) +
             QStringLiteral(" as ref from sales where salesid=:pid"));
    q.setParam(QStringLiteral("pid"), str(sqlsales, "salesid"));
    q.open();
    return q.isEmpty() ? QString() : str(&q, "ref");
}

QString &tsalesposmodule::keptsources(const char *column)
{
    // what the sale held before the ids now typed: the last ones taken over
    // into it, or what it was saved with
    const QString id = str(sqlsales, "salesid");
    if (keptfor_ != id) {
        keptfor_ = id;
        keptorders_ = storedsources("orderid");
        keptdos_ = storedsources("deliveryorderid");
    }
    return QLatin1String(column) == QLatin1String("orderid") ? keptorders_ : keptdos_;
}

ttakeoverstatus tsalesposmodule::checksources(const char *table, const char *column, const QStringList &ids)
{
    // a source this sale already holds since its last save stays its own
    const QStringList ours = idsof(storedsources(column));
    kit::SqlQuery q(QStringLiteral("sqlsource"), connection());
    q.setSql(QStringLiteral("select kind,division,customerid from ") + QString::fromLatin1(table) +
             QStringLiteral(" where salesid=:pid"));
    const QString division = str(sqlsales, "division");
    QString customer;
    for (const QString &id : ids) {
        q.close();
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        if (q.isEmpty()) {
            resultref() = {{QStringLiteral("str_notfound")}, id, {}};
            return ttakeoverstatus::notfound;
        }
        if (num(&q, "kind") != 0 && !ours.contains(id)) {
            resultref() = {{QStringLiteral("str_sourceused")}, id, {}};
            return ttakeoverstatus::used;
        }
        // one customer for the whole sale, and the register's division
        const QString c = str(&q, "customerid");
        if (customer.isNull())
            customer = c;
        if ((!division.isEmpty() && str(&q, "division") != division) || c != customer) {
            resultref() = {{QStringLiteral("str_sourceothercustomer")}, id, {}};
            return ttakeoverstatus::used;
        }
    }
    return ttakeoverstatus::done;
}

ttakeoverstatus tsalesposmodule::takeorders(const QString &text, bool accumulated)
{
    clearresult();
    if (!sqlsales->active() || !sqlsales->editing())
        return ttakeoverstatus::notfound;
    // a sale from delivery orders takes their orders with them
    if (!str(sqlsales, "deliveryorderid").trimmed().isEmpty())
        return ttakeoverstatus::notfound;
    const QStringList ids = idsof(text);
    if (ids.isEmpty())
        return ttakeoverstatus::notfound;
    QString &before = keptsources("orderid");
    // a refusal puts the ids back as they were
    ttakeoverstatus s = checksources("salesorder", "orderid", ids);
    if (s == ttakeoverstatus::done) {
        setfield(sqlsales, "orderid", ids.join(u';'));
        s = takeoverorders(true, accumulated);
    }
    if (s == ttakeoverstatus::done) {
        before = ids.join(u';');
    } else {
        const tdocresult kept = result();
        setfield(sqlsales, "orderid", before);
        resultref() = kept;
    }
    return s;
}

ttakeoverstatus tsalesposmodule::takedeliveryorders(const QString &text)
{
    clearresult();
    if (!sqlsales->active() || !sqlsales->editing())
        return ttakeoverstatus::notfound;
    const QStringList ids = idsof(text);
    if (ids.isEmpty())
        return ttakeoverstatus::notfound;
    QString &before = keptsources("deliveryorderid");
    ttakeoverstatus s = checksources("deliveryorder", "deliveryorderid", ids);
    if (s == ttakeoverstatus::done) {
        setfield(sqlsales, "deliveryorderid", ids.join(u';'));
        s = takeoverdeliveryorders();
    }
    if (s == ttakeoverstatus::done) {
        before = ids.join(u';');
    } else {
        const tdocresult kept = result();
        setfield(sqlsales, "deliveryorderid", before);
        resultref() = kept;
    }
    return s;
}
