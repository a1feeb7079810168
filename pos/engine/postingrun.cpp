/*
 * One builder writes the condition on the sales, and both the list of sales to post and the stock
 * check use it, so the two look at the same rows. The check sums what those sales need per
 * departement and product, moment by moment, and asks the stock ledger what the lots can give at
 * those moments. The run then takes the listed ids in order through a single sales module and
 * sorts them by outcome. The values of the condition travel in a map beside its text: whoever uses
 * the text must bind that same map.
 */
#include "pos/engine/postingrun.h"

#include "dataentry/engine/idlist.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/dmsales.h"
#include "sales/engine/fieldvalues.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace salesfields;

// The tests run from the dates to the division and the first refusal is returned. Without
// `needdivision` the division is not looked at. A missing `right` function or an empty right means
// that no list limits the divisions.
QString postingrangerefusal(const tpostingrange &range, const std::function<QVariant(const QString &)> &right,
                            bool needdivision)
{
    // Equal dates pass, as a range of one day.
    if (!range.from.isValid() || !range.to.isValid() || range.from > range.to)
        return QStringLiteral("str_daterange");
    if (!needdivision)
        return {};
    if (range.division.trimmed().isEmpty())
        return QStringLiteral("str_notblank");
    const QString allowed = right ? right(QStringLiteral("003001")).toString().trimmed() : QString();
    if (!allowed.isEmpty() && !splitidlist(allowed).contains(range.division))
        return QStringLiteral("str_divisionnotallowed");
    return {};
}

namespace {

// The condition on the sales of a range and its values.
QString rangecondition(const tpostingrange &range, bool unposted, const char *alias, QVariantMap &binds)
{
    // `alias` is the prefix with its dot, "s." in a join or "" for a plain select; it is pasted as
    // it stands before each column name.
    const QString a = QString::fromLatin1(alias);
    QString w = a + QStringLiteral("kind=0 and ") + a + QStringLiteral("salesdate>=:pfrom and ") + a +
                QStringLiteral("salesdate<=:pto");
    binds.insert(QStringLiteral("pfrom"), range.from);
    binds.insert(QStringLiteral("pto"), range.to);
    if (unposted)
        w += QStringLiteral(" and ") + a + QStringLiteral("posted=0");
    // The clause and its value are added together. With an empty division neither is there, so the
    // map holds no name that the text lacks.
    if (!range.division.isEmpty()) {
        w += QStringLiteral(" and ") + a + QStringLiteral("division=:pdivision");
        binds.insert(QStringLiteral("pdivision"), range.division);
    }
    return w;
}

void bind(kit::SqlQuery &q, const QVariantMap &binds)
{
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.setParam(it.key(), it.value());
}

// Joins the two fields into one moment of whole seconds: 10:15:30.250 becomes 10:15:30, so sales
// within the same second share a moment. A sale without a valid time counts from midnight.
QDateTime moment(kit::DataSet *ds)
{
    const QTime t = ds->fieldByName(QStringLiteral("salestime"))->asTime();
    return QDateTime(ds->fieldByName(QStringLiteral("salesdate"))->asDate(),
                     t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0));
}

// One component of a package: `qty` is what a single package holds, in the component's default
// unit.
struct tcomponentrow {
    QString productid, defunit;
    double qty = 0;
};

} // namespace

QStringList postingsales(kit::tmysqlconnection &connection, const tpostingrange &range, bool unposted)
{
    QVariantMap binds;
    kit::SqlQuery q(QStringLiteral("sqlupdate"), &connection);
    // The id settles the order of sales with the same date and time, so two runs over the same
    // rows go the same way.
    q.setSql(QStringLiteral("select salesid from sales where ") + rangecondition(range, unposted, "", binds) +
             QStringLiteral(" order by salesdate,salestime,salesid"));
    bind(q, binds);
    q.open();
    QStringList ids;
    for (q.first(); !q.eof(); q.next())
        ids << str(&q, "salesid");
    return ids;
}

// Works in three steps: the needs are gathered from the sale lines, what these sales have already
// taken is read from the inventory, and each need is then held against the lots. A range without
// needs returns early, with no shortages and no valid `adjustat`.
tstockcheck checkpostingstock(kit::tmysqlconnection &connection, const tpostingrange &range, const UnitList &units,
                              bool salesordertoinventory, bool protectbeforepurchase)
{
    tstockcheck result;
    QVariantMap binds;
    const QString where = rangecondition(range, true, "s.", binds);
    const QString columns = QStringLiteral(
        "select s.salesid,s.salesdate,s.salestime,d.departement,d.productid,d.unit,d.salesqty,p.defunit,p.category "
        "from sales s join %1 d on d.salesid=s.salesid join product p on p.id=d.productid where ");
    kit::SqlQuery q(QStringLiteral("sqlproducttotal"), &connection);
    // "union all" keeps equal rows. With a plain union, two identical lines of one sale would be
    // counted once and the need would come out too low.
    q.setSql(columns.arg(QStringLiteral("salesdetail")) + where +
             QStringLiteral(" and p.category in (0,2) union all ") + columns.arg(QStringLiteral("salesrewarddetail")) +
             where + QStringLiteral(" and p.category in (0,2)"));
    bind(q, binds);
    q.open();

    // the need of every sale per departement and product, in default units
    using tkey = std::pair<QString, QString>; // departement, productid
    // The map is sorted by moment, which the running sum further down relies on; `total` is the
    // sum of its quantities.
    struct tneed {
        QString defunit;
        std::map<QDateTime, double> bymoment;
        double total = 0;
    };
    std::map<tkey, tneed> needs;
    std::map<QString, std::vector<tcomponentrow>> packages;
    QTime firsttime;
    bool anyfirstday = false;
    auto add = [&](const QString &departement, const QString &product, const QString &defunit, const QDateTime &at,
                   double qty) {
        // A line of zero or less is left out: it neither adds to the need nor lowers it.
        if (qty <= 0)
            return;
        tneed &n = needs[{departement, product}];
        n.defunit = defunit;
        n.bymoment[at] += qty;
        n.total += qty;
    };
    for (q.first(); !q.eof(); q.next()) {
        const QDateTime at = moment(&q);
        // The earliest time on the first day is noted before the unit is converted, so a line
        // skipped for its unit still counts here.
        if (at.date() == range.from && (!anyfirstday || at.time() < firsttime)) {
            firsttime = at.time();
            anyfirstday = true;
        }
        const QString product = str(&q, "productid"), defunit = str(&q, "defunit"), dep = str(&q, "departement");
        double qty = 0;
        // a unit the units table does not know: the posting of that sale says so
        if (!todefaultunit(units, str(&q, "unit"), defunit, num(&q, "salesqty"), qty))
            continue;
        if (num(&q, "category") == 0) {
            add(dep, product, defunit, at, qty);
            continue;
        }
        // The components of a package are read once per check. A package without components is
        // kept too, as an empty list, and is not asked for again.
        auto it = packages.find(product);
        if (it == packages.end()) {
            kit::SqlQuery c(QStringLiteral("sqlpackagedetail"), &connection);
            c.setSql(QStringLiteral("select a.productid,a.qty,b.defunit from productpackage a join product b on "
                                    "b.id=a.productid where a.packageid=:pid and b.category=0 order by a.productid"));
            c.setParam(QStringLiteral("pid"), product);
            c.open();
            std::vector<tcomponentrow> rows;
            for (c.first(); !c.eof(); c.next())
                rows.push_back({str(&c, "productid"), str(&c, "defunit"), num(&c, "qty")});
            it = packages.emplace(product, std::move(rows)).first;
        }
        // Three packages sold with 2 pieces of a component in each add 6 pieces to that
        // component's need, at the moment of the sale.
        for (const tcomponentrow &k : it->second)
            add(dep, k.productid, k.defunit, at, k.qty * qty);
    }
    if (needs.empty())
        return result;

    result.adjustat = QDateTime(range.from, range.from == range.to && anyfirstday ? firsttime : QTime(0, 0));
    const tstockledger ledger(connection);
    const QString exclusion = stockexclusion(salesordertoinventory, protectbeforepurchase);

    // What the sales to post took already (a re-save posts a sale still
    // unposted): their posting puts it back before it takes again, so it
    // counts as there from its moment on.
    std::map<tkey, std::map<QDateTime, double>> taken;
    {
        // The net of outgoing less incoming counts, so a quantity that was already put back
        // cancels out. The same `where` text is used here, which is why the inner select needs the
        // alias s.
        QString sql = QStringLiteral("select departement,productid,transdate,sum(invout-invin) as qty from inventory "
                                     "where transid in (select s.salesid from sales s where ") +
                      where + QStringLiteral(") and isempty=0 and transdate is not null");
        if (!range.division.isEmpty())
            sql += QStringLiteral(" and division=:pdivision");
        if (!exclusion.isEmpty())
            sql += QStringLiteral(" and ") + exclusion;
        kit::SqlQuery t(QStringLiteral("sqlowntaken"), &connection);
        t.setSql(sql + QStringLiteral(" group by departement,productid,transdate"));
        bind(t, binds);
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            const tkey key{str(&t, "departement"), str(&t, "productid")};
            if (needs.count(key))
                taken[key][t.fieldByName(QStringLiteral("transdate"))->asDateTime()] += num(&t, "qty");
        }
    }
    // what the lots give at a moment, with what the sales took by then
    auto gives = [&](const tkey &key, const tstockplace &place) {
        double own = 0;
        if (const auto it = taken.find(key); it != taken.end())
            for (const auto &[at, qty] : it->second)
                if (at <= place.at)
                    own += qty;
        return ledger.onhand(place) + own;
    };
    for (const auto &[key, n] : needs) {
        tstockplace place;
        place.productid = key.second;
        place.division = range.division;
        place.departement = key.first;
        place.exclusion = exclusion;
        place.taking = true; // what the lots can give from that moment on
        // What the lots can give only grows from one moment to the next:
        // the whole need within what they give at the first one is enough.
        place.at = n.bymoment.begin()->first;
        // With a need of 10 in all and 12 to give at the first moment the result is -2, and the
        // walk through the moments is spared.
        double shortage = n.total - gives(key, place);
        if (shortage > emptylot) {
            shortage = 0;
            double cumulated = 0;
            // Needs of 4 at 9:00 and 5 at 11:00, with 6 and then 7 to give: 4 - 6 is -2 and 9 - 7
            // is 2, so the shortage is 2, the worst moment and not the last one.
            for (const auto &[at, qty] : n.bymoment) {
                cumulated += qty;
                place.at = at;
                shortage = std::max(shortage, cumulated - gives(key, place));
            }
        }
        if (shortage <= emptylot)
            continue;
        tshortstock s;
        s.departement = key.first;
        s.productid = key.second;
        s.defunit = n.defunit;
        s.need = n.total;
        s.shortage = shortage;
        place.at = result.adjustat;
        place.taking = false; // what the adjustment records at its moment
        // Stock below zero counts as nothing there: 3 on hand and a shortage of 2 give 5, while -4
        // on hand and the same shortage give 2.
        s.counted = std::max(0.0, ledger.onhand(place)) + shortage;
        result.shortages.push_back(std::move(s));
    }
    return result;
}

tpostingresult postsales(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                         const tsalescontext &context, const QStringList &ids, bool markposted,
                         const tpostingprogress &progress)
{
    tpostingresult r;
    r.total = static_cast<int>(ids.size());
    if (ids.isEmpty())
        return r;
    // one module for the run, freed at its end whatever happens
    const auto module = std::make_unique<tdmsalesfo>(connection, transaction, context);
    module->setmarkposted(markposted);
    int index = 0;
    for (const QString &id : ids) {
        ++index;
        if (progress)
            progress(id, index, r.total);
        tpostfailure failure;
        failure.salesid = id;
        try {
            // An id that cannot be loaded is reported as a deleted sale, and the run goes on with
            // the next one.
            if (!module->setid(id)) {
                failure.keys = QStringList{QStringLiteral("str_saledeleted")};
                failure.detail = id;
                r.failed.push_back(std::move(failure));
                continue;
            }
            if (module->recordsave()) {
                r.posted << id;
                continue;
            }
            // This refusal is told apart by its message key and goes to the skipped sales, not to
            // the failed ones.
            if (module->message() == QLatin1String("str_alreadyposted")) {
                r.skipped << id;
                continue;
            }
            // Both texts are copied before the loop goes on, as the next sale uses the same
            // module.
            failure.keys = module->result().keys;
            failure.detail = module->error();
        } catch (const std::exception &e) {
            // a failure the save does not answer for itself: this sale is
            // not posted, the run goes on
            failure.keys = QStringList{QStringLiteral("str_rollbackmsg")};
            failure.detail = QString::fromUtf8(e.what());
        }
        r.failed.push_back(std::move(failure));
        // The sale under way is in `failed` by now. If the connection goes at the 4th of 10 sales,
        // the 5th to the 10th are in none of the lists, while `total` stays 10.
        if (!connection->connected() || connection->lost()) {
            // the sales not reached stay unposted for the next run
            r.connectionlost = true;
            break;
        }
    }
    return r;
}
