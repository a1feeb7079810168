// The sold quantities of the consignment purchases and the paid-state
// filter of the consignment product reports.
#include "consignment/engine/consignreports.h"

#include "dataentry/engine/stockdocfields.h"
#include "ledger/stock/stockledger.h"
#include "sales/engine/stockcheck.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/rowreader.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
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

bool consignjsontables(const QString &serverinfo)
{
    QString info = serverinfo;
    if (info.startsWith(QLatin1String("5.5.5-")))
        info = info.mid(6);
    const QStringList v = info.section(u'-', 0, 0).split(u'.');
    const int major = v.value(0).toInt(), minor = v.value(1).toInt();
    if (info.contains(QLatin1String("mariadb"), Qt::CaseInsensitive))
        return major > 10 || (major == 10 && minor >= 6);
    return major >= 8;
}

namespace {

// The changed lines' sold quantities written: by default into a temporary
// table of the connection and from there by one update joined on the key;
// else by one statement, their list bound as one JSON text where the
// server reads it as a table, or the numbers in the statement. The numbers
// are the program's own, not typed.
void writesold(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction,
               const std::vector<std::pair<qint64, double>> &writes, tsoldwrite how)
{
    if (writes.empty())
        return;
    const bool json = how == tsoldwrite::asserver && consignjsontables(connection.serverinfo());
    QByteArray list;
    list.reserve(static_cast<qsizetype>(writes.size()) * 28);
    char buf[64];
    for (const auto &[transid, qty] : writes) {
        const int n = std::snprintf(buf, sizeof buf, json ? "%s[%lld,%.17g]" : "%s(%lld,%.17g)",
                                    list.isEmpty() ? "" : ",", static_cast<long long>(transid), qty);
        list.append(buf, n);
    }
    if (how == tsoldwrite::astable) {
        // (temporary tables are made and dropped inside the transaction
        // without ending it; one left by a failed pass is dropped first)
        connection.execute("drop temporary table if exists consignsold");
        connection.execute("create temporary table consignsold (transid bigint primary key,salesqty double) "
                           "engine=memory");
        connection.execute("insert into consignsold (transid,salesqty) values " + list);
        connection.execute("update purchaseconsigndetail d join consignsold v on v.transid=d.transid set "
                           "d.salesqty=v.salesqty");
        connection.execute("drop temporary table consignsold");
        return;
    }
    kit::SqlQuery u(QStringLiteral("sqlupdatesold"), &connection, &transaction);
    if (json) {
        u.setSql(QStringLiteral("update purchaseconsigndetail d join json_table(:psold,'$[*]' columns (transid bigint "
                                "path '$[0]',salesqty double path '$[1]')) v on v.transid=d.transid set "
                                "d.salesqty=v.salesqty"));
        u.setParam(QStringLiteral("psold"), QString::fromLatin1('[' + list + ']'));
    } else {
        u.setSql(QStringLiteral("insert into purchaseconsigndetail (transid,salesqty) values ") +
                 QString::fromLatin1(list) + QStringLiteral(" on duplicate key update salesqty=values(salesqty)"));
    }
    u.execSql();
}

} // namespace

int refreshconsignsold(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction, const UnitList &units,
                       const QStringList &purchases, tsoldwrite write, tsoldscope scope)
{
    // purchases of one pass: a list of a thousand values or more the server
    // reads as a table of its own, and sorts
    constexpr int chunk = 500;
    auto ratioof = [&units](const QString &unit, const QString &defunit) {
        const double r = unit == defunit || defunit.isEmpty() ? 1 : unitRatio(units, unit, defunit);
        return r > 0 ? r : 1.0;
    };
    // The sold quantities and the lots' read marks are this database's own
    // working-out from its rows; a copy taking its changes works them out
    // from the rows it takes, so they stay out of the change log (the
    // refresh's temporary table is no table of the copy's).
    const kit::ChangeLogOff logoff(connection);
    int changed = 0;
    kit::SaveRetry retry(connection);
    for (;;) {
        retry.begin();
        changed = 0;
        try {
            kit::SaveGuard guard(transaction);
            const tstockledger ledger(connection);
            // the purchases whose lots changed since a refresh read them
            // (their lines' edits and returns rewrite their rows too), or
            // all of them; found first, so that however few they are they
            // are read in as few passes as their number needs
            QStringList todo;
            if (scope == tsoldscope::everything)
                todo = purchases;
            else
                for (qsizetype from = 0; from < purchases.size(); from += chunk)
                    todo += ledger.changedreferences(purchases.mid(from, chunk));
            // The purchases locked, as their returns, edits and deletes
            // lock them: their lines then read as committed stay so. Then
            // marked read before their lots are read: a save that draws
            // from one after the mark marks it again, for the next refresh.
            for (qsizetype from = 0; from < todo.size(); from += chunk) {
                const QStringList ids = todo.mid(from, chunk);
                kit::SqlQuery lock(QStringLiteral("sqllockpurchase"), &connection, &transaction);
                lock.setSql(QStringLiteral("select purchaseid from purchaseconsign where ") +
                            kit::sqlinlist(&connection, QStringLiteral("purchaseid"), ids) +
                            QStringLiteral(" for update"));
                lock.open();
                lock.close();
                ledger.markread(ids);
            }
            for (qsizetype from = 0; from < todo.size(); from += chunk) {
                const QStringList ids = todo.mid(from, chunk);
                // The purchases' own lines and their returns' lines by one
                // statement; the own lines then in order, what the returns
                // took back summed per product, serial, place and unit.
                struct trow {
                    qint64 transid;
                    bool own;
                    QString ref, product, serial, unit, place;
                    double qty, sold, returned;
                };
                std::vector<trow> rows;
                std::set<QString> products;
                {
                    kit::RowReader q(connection,
                                     (QStringLiteral("select transid,purchaseid,purchaseidref,productid,snproduct,unit,"
                                                     "departement,purchaseqty,salesqty,returnqty from "
                                                     "purchaseconsigndetail where ") +
                                      kit::sqlinlist(&connection, QStringLiteral("purchaseidref"), ids))
                                         .toUtf8());
                    while (q.next()) {
                        rows.push_back({q.integer(0), q.raw(1) == q.raw(2), q.text(2), q.text(3), q.text(4),
                                        q.text(5), q.text(6), q.real(7), q.real(8), q.real(9)});
                        products.insert(rows.back().product);
                    }
                }
                // the products' default units
                std::map<QString, QString> defunits;
                if (!products.empty()) {
                    kit::RowReader q(connection, (QStringLiteral("select id,defunit from product where ") +
                                                  kit::sqlinlist(&connection, QStringLiteral("id"),
                                                                 QStringList(products.begin(), products.end())))
                                                     .toUtf8());
                    while (q.next())
                        defunits[q.text(0)] = q.text(1);
                }
                std::map<QString, std::vector<tline>> lines;
                using treturnkey = std::tuple<QString, QString, QString, QString, QString>;
                std::map<treturnkey, std::pair<double, QString>> returned; // qty, defunit
                for (trow &r : rows) {
                    const auto du = defunits.find(r.product);
                    const QString defunit = du == defunits.end() ? QString() : du->second;
                    if (!r.own) {
                        const auto [it, added] = returned.try_emplace(
                            treturnkey{r.ref, r.product, r.serial, r.place, r.unit}, 0.0, defunit);
                        it->second.first += r.returned;
                        continue;
                    }
                    tline l;
                    l.transid = r.transid;
                    l.productid = std::move(r.product);
                    l.snproduct = std::move(r.serial);
                    l.unit = std::move(r.unit);
                    l.departement = std::move(r.place);
                    l.ratio = ratioof(l.unit, defunit);
                    l.capacity = r.qty * l.ratio;
                    l.stored = r.sold;
                    lines[r.ref].push_back(std::move(l));
                }
                for (auto &[purchase, own] : lines)
                    std::sort(own.begin(), own.end(),
                              [](const tline &x, const tline &y) { return x.transid < y.transid; });
                // what the returns took back lowers what the lines can have sold
                for (const auto &[key, value] : returned) {
                    const auto &[ref, product, serial, place, unit] = key;
                    double qty = value.first * ratioof(unit, value.second);
                    for (tline &l : lines[ref]) {
                        if (qty <= emptylot)
                            break;
                        if (l.productid != product || l.departement != place || l.snproduct != serial)
                            continue;
                        const double take = std::min(l.capacity, qty);
                        l.capacity -= take;
                        qty -= take;
                    }
                }
                // what others drew from each purchase's layers (as the lot
                // table keeps it), per product, place and serial: the serial's own lines first, then the
                // place's in order, the rest on the last of them
                for (const auto &[purchase, draws] : ledger.drawnkept(ids)) {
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
                std::vector<std::pair<qint64, double>> writes;
                for (const auto &[purchase, own] : lines)
                    for (const tline &l : own) {
                        const double qty = l.sold / l.ratio;
                        if (std::abs(qty - l.stored) >= 1e-9)
                            writes.emplace_back(l.transid, qty);
                    }
                writesold(connection, transaction, writes, write);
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

// The serial column: the line's own, or with the serials joined every
// serial of the row's group once, in order (lines without one add none).
QString serials(const reports::treportrequest &r)
{
    return r.sngroup ? QStringLiteral("group_concat(distinct nullif(b.snproduct,'') order by b.snproduct) as snproduct")
                     : QStringLiteral("b.snproduct");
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
                       "a.paidinfullref,a.usercreate,a.useredit,c.name as customername from salesconsign a left join "
                       "customer c on c.id=a.customerid"),
        {}, QStringLiteral("a.division,a.salesdate,a.salestime,a.salesid"));
}

reports::tsqlandparams consignsaleslinesql(const reports::treportrequest &r)
{
    reports::treportsql q;
    q.where(QStringLiteral("b.salesidref=:pid"));
    reports::treportcolumns c;
    c.product = "b.productid";
    reports::addfilterconditions(q, r, c);
    return q.statement(QStringLiteral("select b.salesidref,b.productid,") + serials(r) +
                           QStringLiteral(",coalesce(p.defunit,b.unit) as unit,max(case when b.salesconsignqty>0 then b.price/(") +
                           defaultqty("salesconsignqty").section(u'*', 1) + QStringLiteral(") end) as price,sum(") +
                           defaultqty("salesconsignqty") + QStringLiteral(") as salesconsign,sum(") +
                           defaultqty("returnqty") + QStringLiteral(") as salesreturn,sum(") + defaultqty("salesqty") +
                           QStringLiteral(") as sales from salesconsigndetail b") + QLatin1String(unitjoins),
                       QStringLiteral("b.salesidref,b.productid,") + (r.sngroup ? QString() : QStringLiteral("b.snproduct,")) +
                           QStringLiteral("coalesce(p.defunit,b.unit)"),
                       r.sngroup ? QStringLiteral("b.productid") : QStringLiteral("b.productid,b.snproduct"));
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
    c.customergroup = "c.customergroup";
    c.customer = "a.customerid";
    c.product = "b.productid";
    c.usercreate = "a.usercreate";
    c.useredit = "a.useredit";
    c.currency = "a.currtrans";
    reports::addfilterconditions(q, r, c);
    const QString group = r.sngroup ? QStringLiteral("a.customerid,b.productid")
                                    : QStringLiteral("a.customerid,b.productid,b.snproduct");
    const QString open = QStringLiteral("(") + defaultqty("salesconsignqty") + QStringLiteral("-") +
                         defaultqty("returnqty") + QStringLiteral("-") + defaultqty("salesqty") + QStringLiteral(")");
    return q.statement(
        QStringLiteral("select a.customerid,c.name,c.address,c.shipto,c.telephone,c.faximile,c.mobilephone,"
                       "c.contactperson,c.email,c.website,c.pricelevel,b.productid,") +
            serials(r) + QStringLiteral(",max(b.expireddate) as expireddate,coalesce(p.defunit,b.unit) as unit,sum(") +
            open + QStringLiteral(") as sumqty,sum((b.salesconsignqty-b.returnqty-b.salesqty)*b.price) as sumvalue "
                                  "from salesconsign a join salesconsigndetail b on b.salesidref=a.salesid left join "
                                  "customer c on c.id=a.customerid") +
            QLatin1String(unitjoins),
        group, group);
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
                       "y.purchaseidref=a.purchaseid) as totpayment,s.name as suppliername from purchaseconsign a left "
                       "join supplier s on s.id=a.supplierid"),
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
