// The sold quantities of the consignment purchases and the paid-state
// filter of the consignment product reports.
#include "consignment/engine/consignreports.h"

#include "inventory/engine/stockledger.h"
#include "sales/engine/stockcheck.h"
#include "inventory/stockdocfields.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlparams.h"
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
    constexpr int chunk = 500; // purchases read at once
    auto ratioof = [&units](const QString &unit, const QString &defunit) {
        const double r = unit == defunit || defunit.isEmpty() ? 1 : unitRatio(units, unit, defunit);
        return r > 0 ? r : 1.0;
    };
    int changed = 0;
    kit::SaveRetry retry(connection);
    for (;;) {
        retry.begin();
        changed = 0;
        try {
            kit::SaveGuard guard(transaction);
            const tstockledger ledger(connection);
            for (qsizetype from = 0; from < purchases.size(); from += chunk) {
                const QStringList ids = purchases.mid(from, chunk);
                // the purchases' own lines, locked
                std::map<QString, std::vector<tline>> lines;
                kit::SqlQuery q(QStringLiteral("sqlpurchasedetail2"), &connection, &transaction);
                q.setSql(QStringLiteral("select a.transid,a.purchaseid,a.productid,a.snproduct,a.unit,a.departement,"
                                        "a.purchaseqty,a.salesqty,b.defunit from purchaseconsigndetail a left join "
                                        "product b on b.id=a.productid where ") +
                         kit::sqlinlist(&connection, QStringLiteral("a.purchaseid"), ids) +
                         QStringLiteral(" order by a.purchaseid,a.transid for update"));
                q.open();
                for (q.first(); !q.eof(); q.next()) {
                    tline l;
                    l.transid = static_cast<qint64>(num(&q, "transid"));
                    l.productid = str(&q, "productid");
                    l.snproduct = str(&q, "snproduct");
                    l.unit = str(&q, "unit");
                    l.departement = str(&q, "departement");
                    l.ratio = ratioof(l.unit, str(&q, "defunit"));
                    l.capacity = num(&q, "purchaseqty") * l.ratio;
                    l.stored = num(&q, "salesqty");
                    lines[str(&q, "purchaseid")].push_back(l);
                }
                // what the returns took back lowers what the lines can have sold
                kit::SqlQuery ret(QStringLiteral("sqlreturned"), &connection, &transaction);
                ret.setSql(QStringLiteral("select a.purchaseidref,a.productid,a.snproduct,a.departement,a.unit,"
                                          "sum(a.returnqty) as qty,b.defunit from purchaseconsigndetail a left join "
                                          "product b on b.id=a.productid where ") +
                           kit::sqlinlist(&connection, QStringLiteral("a.purchaseidref"), ids) +
                           QStringLiteral(" and a.purchaseid<>a.purchaseidref group by a.purchaseidref,a.productid,"
                                          "a.snproduct,a.departement,a.unit,b.defunit"));
                ret.open();
                for (ret.first(); !ret.eof(); ret.next()) {
                    double qty = num(&ret, "qty") * ratioof(str(&ret, "unit"), str(&ret, "defunit"));
                    for (tline &l : lines[str(&ret, "purchaseidref")]) {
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
                // what others drew from each purchase's layers, per product,
                // place and serial: the serial's own lines first, then the
                // place's in order, the rest on the last of them
                for (const auto &[purchase, draws] :
                     ledger.drawnfrom(ids, {stockcode::consignin, stockcode::consignreturn})) {
                    std::map<std::tuple<QString, QString, QString>, double> drawn;
                    for (const tstockledger::tlayerdraw &w : draws)
                        drawn[{w.productid, w.departement, w.snproduct}] += w.qty;
                    std::vector<tline> &own = lines[purchase];
                    for (const auto &[key, qty] : drawn) {
                        const auto &[product, dep, sn] = key;
                        std::vector<tline *> serial, place;
                        for (tline &l : own)
                            if (l.productid == product && l.departement == dep) {
                                place.push_back(&l);
                                if (l.snproduct == sn)
                                    serial.push_back(&l);
                            }
                        if (place.empty())
                            continue;
                        const double left = share(place, share(serial, qty));
                        if (left > emptylot)
                            place.back()->sold += left;
                    }
                }
                // the changed lines written a few hundred at a time
                std::vector<std::pair<qint64, double>> writes;
                for (const auto &[purchase, own] : lines)
                    for (const tline &l : own) {
                        const double sold = l.sold / l.ratio;
                        if (std::abs(sold - l.stored) >= 1e-9)
                            writes.emplace_back(l.transid, sold);
                    }
                for (size_t at = 0; at < writes.size(); at += chunk) {
                    const size_t end = std::min(writes.size(), at + chunk);
                    QString values;
                    for (size_t i = at; i < end; ++i)
                        values += (i == at ? QString() : QStringLiteral(",")) + QStringLiteral("(:t%1,:q%1)").arg(i - at);
                    kit::SqlQuery u(QStringLiteral("sqlupdatesold"), &connection, &transaction);
                    u.setSql(QStringLiteral("insert into purchaseconsigndetail (transid,salesqty) values ") + values +
                             QStringLiteral(" on duplicate key update salesqty=values(salesqty)"));
                    for (size_t i = at; i < end; ++i) {
                        u.setParam(QStringLiteral("t%1").arg(i - at), writes[i].first);
                        u.setParam(QStringLiteral("q%1").arg(i - at), writes[i].second);
                    }
                    u.execSql();
                }
                changed += static_cast<int>(writes.size());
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

namespace {

// A line's quantity in its product's default unit (the open goods' ratio).
QString defaultqty(const char *column)
{
    return QStringLiteral("b.") + QLatin1String(column) +
           QStringLiteral("*(case when b.unit=coalesce(p.defunit,b.unit) then 1 when u.quantity>0 and "
                          "du.quantity>0 then u.quantity/du.quantity else 1 end)");
}

const char *const unitjoins = " left join product p on p.id=b.productid left join units u on u.unit=b.unit left "
                              "join units du on du.unit=p.defunit";

} // namespace

reports::tsqlandparams consignsalesheadersql(const reports::treportrequest &r)
{
    reports::treportsql q;
    q.where(QStringLiteral("a.kind=0"));
    reports::treportcolumns c;
    c.date = "a.salesdate";
    c.division = "a.division";
    c.customer = "a.customerid";
    c.takenover = "a.paidinfull";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    reports::addfilterconditions(q, r, c);
    return q.statement(
        QStringLiteral("select a.salesid as id,a.salesid,a.salesidref,a.salesdate,a.salestime,a.customerid,a.currtrans,"
                       "a.ratedefault,a.rateused,a.memo,a.memoedit,a.division,a.printed,a.paidinfull,a.paidinfulldate,"
                       "a.paidinfullref,a.usercreate,a.useredit from salesconsign a"),
        {}, QStringLiteral("a.division,a.salesdate,a.salestime,a.salesid"));
}

reports::tsqlandparams consignsaleslinesql(const reports::treportrequest &r)
{
    reports::treportsql q;
    q.where(QStringLiteral("b.salesidref=:pid"));
    reports::treportcolumns c;
    c.product = "b.productid";
    reports::addfilterconditions(q, r, c);
    return q.statement(QStringLiteral("select b.salesidref,b.productid,b.snproduct,coalesce(p.defunit,b.unit) as unit,"
                                      "max(case when b.salesconsignqty>0 then b.price/(") +
                           defaultqty("salesconsignqty").section(u'*', 1) + QStringLiteral(") end) as price,sum(") +
                           defaultqty("salesconsignqty") + QStringLiteral(") as salesconsign,sum(") +
                           defaultqty("returnqty") + QStringLiteral(") as salesreturn,sum(") + defaultqty("salesqty") +
                           QStringLiteral(") as sales from salesconsigndetail b") + QLatin1String(unitjoins),
                       QStringLiteral("b.salesidref,b.productid,b.snproduct,coalesce(p.defunit,b.unit)"),
                       QStringLiteral("b.productid,b.snproduct"));
}

reports::tsqlandparams consignsalesbycustomersql(const reports::treportrequest &r)
{
    reports::treportsql q;
    const QDateTime asof = r.asof.isValid() ? r.asof : QDateTime(r.date2, QTime(23, 59, 59));
    const QString at = q.bind(asof);
    q.where(QStringLiteral("a.kind=0 and a.paidinfull=0"));
    q.where(QStringLiteral("a.salesdate<=") + q.bind(asof.date()));
    q.where(QStringLiteral("b.transdate<=") + at);
    reports::treportcolumns c;
    c.division = "a.division";
    c.customer = "a.customerid";
    c.product = "b.productid";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    reports::addfilterconditions(q, r, c);
    const QString open = QStringLiteral("(") + defaultqty("salesconsignqty") + QStringLiteral("-") +
                         defaultqty("returnqty") + QStringLiteral("-") + defaultqty("salesqty") + QStringLiteral(")");
    return q.statement(
        QStringLiteral("select a.customerid,c.name,c.address,c.shipto,c.telephone,c.faximile,c.mobilephone,"
                       "c.contactperson,c.email,c.website,c.pricelevel,b.productid,b.snproduct,max(b.expireddate) as "
                       "expireddate,coalesce(p.defunit,b.unit) as unit,sum(") +
            open + QStringLiteral(") as sumqty,sum((b.salesconsignqty-b.returnqty-b.salesqty)*b.price) as sumvalue "
                                  "from salesconsign a join salesconsigndetail b on b.salesidref=a.salesid left join "
                                  "customer c on c.id=a.customerid") +
            QLatin1String(unitjoins),
        QStringLiteral("a.customerid,b.productid,b.snproduct"), QStringLiteral("a.customerid,b.productid,b.snproduct"));
}

reports::tsqlandparams consignpurchaseheadersql(const reports::treportrequest &r)
{
    reports::treportsql q;
    q.where(QStringLiteral("a.kind=0"));
    reports::treportcolumns c;
    c.date = "a.purchasedate";
    c.division = "a.division";
    c.supplier = "a.supplierid";
    c.takenover = "a.paidinfull";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    reports::addfilterconditions(q, r, c);
    return q.statement(
        QStringLiteral("select a.purchaseid as id,a.purchaseid,a.purchaseidref,a.purchasedate,a.purchasetime,"
                       "a.supplierid,a.currtrans,a.ratedefault,a.rateused,a.memo,a.memoedit,a.division,a.printed,"
                       "a.paidinfull,a.paidinfulldate,a.paidinfullref,a.usercreate,a.useredit,(select "
                       "coalesce(sum((d.purchaseqty-d.returnqty)*d.price+(d.purchasetax-d.returntax)),0) from "
                       "purchaseconsigndetail d where d.purchaseidref=a.purchaseid) as totpurchase,(select "
                       "coalesce(sum(y.paymentvalue),0) from purchaseconsignpayments y where "
                       "y.purchaseidref=a.purchaseid) as totpayment from purchaseconsign a"),
        {}, QStringLiteral("a.division,a.purchasedate,a.purchasetime"));
}

reports::tsqlandparams consignpurchaselinesql(const reports::treportrequest &)
{
    return {QStringLiteral("select purchaseidref,productid,snproduct,unit,sum(purchaseqty) as purchase,sum(returnqty) "
                           "as purchasereturn,sum(salesqty) as sales,max(price) as price,max(salesprice) as "
                           "salesprice,max(salespercentdisc) as salespercentdisc,max(salesvaluedisc) as "
                           "salesvaluedisc,sum(purchasetax) as purchasetax,sum(returntax) as returntax from "
                           "purchaseconsigndetail where purchaseidref=:pid group by purchaseidref,productid,snproduct,"
                           "unit order by min(transid)"),
            {}};
}
