// The sold quantities of the consignment purchases and the paid-state
// filter of the consignment product reports.
#include "consignment/engine/consignreports.h"

#include "inventory/engine/stockledger.h"
#include "inventory/stockdocfields.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

using namespace stockdoc;

namespace {

struct tline {
    qint64 transid = 0;
    QString productid, snproduct, unit, departement;
    double ratio = 1;    // line unit to default unit
    double capacity = 0; // received less returned, default units
    double sold = 0;     // default units
    double stored = 0;   // salesqty as stored, line unit
};

// Shares `qty` out over `lines` in order, each up to its capacity left;
// returns what none of them could hold.
double share(const std::vector<tline *> &lines, double qty)
{
    for (tline *l : lines) {
        if (qty <= emptylot)
            break;
        const double take = std::min(std::max(0.0, l->capacity - l->sold), qty);
        l->sold += take;
        qty -= take;
    }
    return qty;
}

} // namespace

int refreshconsignsold(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction, const UnitList &units,
                       const QStringList &purchases)
{
    int changed = 0;
    kit::SaveRetry retry(connection);
    for (;;) {
        retry.begin();
        changed = 0;
        try {
            kit::SaveGuard guard(transaction);
            const tstockledger ledger(connection);
            for (const QString &purchase : purchases) {
                kit::SqlQuery q(QStringLiteral("sqlpurchasedetail2"), &connection, &transaction);
                q.setSql(QStringLiteral(
                    "select a.transid,a.purchaseid,a.productid,a.snproduct,a.unit,a.departement,a.purchaseqty,"
                    "a.salesqty,b.defunit from purchaseconsigndetail a left join product b on b.id=a.productid "
                    "where a.purchaseid=:pid order by a.transid for update"));
                q.setParam(QStringLiteral("pid"), purchase);
                q.open();
                std::vector<tline> lines;
                for (q.first(); !q.eof(); q.next()) {
                    tline l;
                    l.transid = static_cast<qint64>(num(&q, "transid"));
                    l.productid = str(&q, "productid");
                    l.snproduct = str(&q, "snproduct");
                    l.unit = str(&q, "unit");
                    l.departement = str(&q, "departement");
                    const QString defunit = str(&q, "defunit");
                    const double r = l.unit == defunit || defunit.isEmpty() ? 1 : unitRatio(units, l.unit, defunit);
                    l.ratio = r > 0 ? r : 1;
                    l.capacity = num(&q, "purchaseqty") * l.ratio;
                    l.stored = num(&q, "salesqty");
                    lines.push_back(l);
                }
                // what the returns took back lowers what the lines can have sold
                kit::SqlQuery ret(QStringLiteral("sqlreturned"), &connection, &transaction);
                ret.setSql(QStringLiteral("select a.productid,a.snproduct,a.departement,a.unit,sum(a.returnqty) as qty,"
                                          "b.defunit from purchaseconsigndetail a left join product b on "
                                          "b.id=a.productid where a.purchaseidref=:pid and a.purchaseid<>:pid group "
                                          "by a.productid,a.snproduct,a.departement,a.unit,b.defunit"));
                ret.setParam(QStringLiteral("pid"), purchase);
                ret.open();
                for (ret.first(); !ret.eof(); ret.next()) {
                    const QString unit = str(&ret, "unit"), defunit = str(&ret, "defunit");
                    const double r = unit == defunit || defunit.isEmpty() ? 1 : unitRatio(units, unit, defunit);
                    double qty = num(&ret, "qty") * (r > 0 ? r : 1);
                    for (tline &l : lines) {
                        if (qty <= emptylot)
                            break;
                        if (l.productid != str(&ret, "productid") || l.departement != str(&ret, "departement") ||
                            l.snproduct != str(&ret, "snproduct"))
                            continue;
                        const double take = std::min(l.capacity, qty);
                        l.capacity -= take;
                        qty -= take;
                    }
                }
                // what others drew, per product, place and serial
                std::map<std::tuple<QString, QString, QString>, double> drawn;
                for (const tstockledger::tlayerdraw &w :
                     ledger.drawnfrom(purchase, {stockcode::consignin, stockcode::consignreturn}))
                    drawn[{w.productid, w.departement, w.snproduct}] += w.qty;
                for (const auto &[key, qty] : drawn) {
                    const auto &[product, dep, sn] = key;
                    std::vector<tline *> serial, place;
                    for (tline &l : lines)
                        if (l.productid == product && l.departement == dep) {
                            place.push_back(&l);
                            if (l.snproduct == sn)
                                serial.push_back(&l);
                        }
                    if (place.empty())
                        continue;
                    // the serial's own lines first, then the place's in order, the
                    // rest on the last of them
                    const double left = share(place, share(serial, qty));
                    if (left > emptylot)
                        place.back()->sold += left;
                }
                for (const tline &l : lines) {
                    const double sold = l.sold / l.ratio;
                    if (std::abs(sold - l.stored) < 1e-9)
                        continue;
                    kit::SqlQuery u(QStringLiteral("sqlupdatesold"), &connection, &transaction);
                    u.setSql(QStringLiteral("update purchaseconsigndetail set salesqty=:pqty where transid=:pid"));
                    u.setParam(QStringLiteral("pqty"), sold);
                    u.setParam(QStringLiteral("pid"), l.transid);
                    u.execSql();
                    ++changed;
                }
            }
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            throw;
        }
        break;
    }
    return changed;
}

tpaidfilter consignpaidfilter(bool notfull, bool full)
{
    if (notfull && full)
        return {QString(), QStringLiteral("str_all")};
    if (full)
        return {QStringLiteral(" and paidinfull=1"), QStringLiteral("str_paidinfull")};
    if (notfull)
        return {QStringLiteral(" and paidinfull=0"), QStringLiteral("str_notpaidinfull")};
    return {};
}
