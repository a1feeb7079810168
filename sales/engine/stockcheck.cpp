// The line stock checks of a sales document (see stockcheck.h).
#include "sales/engine/stockcheck.h"

#include "ledger/stock/placedstock.h"

#include "app/productquery.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "sales/engine/fieldvalues.h"
#include "sales/engine/salesdocmodule.h"

#include <QDateTime>

#include <cmath>
#include <map>

using namespace salesfields;

// Passes the wanted quantity from component to component and lowers it at each one that falls
// short, so the scarcest component decides. Wanted 10, with 2 per package and 12 on hand, gives 6;
// a next component with 1 per package and 4 on hand then gives 4. A component that allows nothing
// ends the loop with 0 and stopped.
tpackagelimit limitpackage(double wanted, const std::vector<tpackagestock> &components)
{
    tpackagelimit r;
    r.qty = wanted;
    for (const tpackagestock &c : components) {
        if (c.qty <= 0)
            continue; // a component without a quantity takes nothing
        if (!c.found) {
            r.qty = 0;
            r.stopped = true;
            return r;
        }
        const double needed = c.qty * r.qty;
        if (c.available - needed < 0) {
            r.qty = c.available / c.qty;
            if (r.qty > 0) {
                r.adjusted = true;
            } else {
                r.qty = 0;
                r.stopped = true;
                return r;
            }
        }
    }
    return r;
}

namespace {

struct tstockproduct {
    bool found = false;
    int category = 0;
    QString defunit;
    double minimum = 0;
    std::vector<std::pair<QString, double>> components; // package: component and qty per default unit
};

} // namespace

// Lives for one linestock call, so each product is read from the database once per check and a
// change to a product is seen by the next check.
struct tstockcheckcache {
    std::map<QString, tstockproduct> products;
};

// The product's category, default unit, minimum and components.
static const tstockproduct &stockproduct(kit::tmysqlconnection *conn, tstockcheckcache &cache, const QString &id)
{
    auto it = cache.products.find(id);
    if (it != cache.products.end())
        return it->second;
    tstockproduct p;
    kit::SqlQuery q(QStringLiteral("sqlstockproduct"), conn);
    q.setSql(QStringLiteral("select category,defunit,minimum from product where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    if (!q.isEmpty()) {
        p.found = true;
        p.category = static_cast<int>(num(&q, "category"));
        p.defunit = str(&q, "defunit");
        p.minimum = num(&q, "minimum");
        if (p.category == 2) {
            kit::SqlQuery c(QStringLiteral("sqlpackagedetail"), conn);
            c.setSql(QStringLiteral("select productid,qty from productpackage where packageid=:pid order by productid"));
            c.setParam(QStringLiteral("pid"), id);
            c.open();
            for (c.first(); !c.eof(); c.next())
                p.components.emplace_back(str(&c, "productid"), num(&c, "qty"));
        }
    }
    // An unknown product is stored too, with found false, so it is not queried again. References
    // into a std::map stay valid when entries are added; linestock relies on that, holding its
    // product while takenelsewhere adds others.
    return cache.products.emplace(id, std::move(p)).first->second;
}

// Sums, in default units, what the other sales and reward rows take of a product at one
// departement. A null sn counts every serial number, while a pointer counts only rows with exactly
// that text, an empty one meaning rows without a serial.
double tsalesdocmodule::takenelsewhere(tstockcheckcache &cache, kit::DataSet *self, const QString &product,
                                       const QString &departement, const QString *sn) const
{
    double taken = 0;
    for (kit::DataSet *ds : {static_cast<kit::DataSet *>(sqlsalesdetail), static_cast<kit::DataSet *>(sqlRewardDetail)}) {
        if (!ds->active())
            continue;
        const int fp = ds->fieldByName(QStringLiteral("productid"))->index();
        const int fq = ds->fieldByName(QString::fromLatin1(mode_.family->qtycolumn))->index();
        const int fu = ds->fieldByName(QStringLiteral("unit"))->index();
        const int fd = ds->fieldByName(QStringLiteral("departement"))->index();
        const int fs = ds->fieldByName(QStringLiteral("snproduct"))->index();
        for (int row = 0; row < ds->displayRowCount(); ++row) {
            // In the dataset being checked the current row is left out, because its quantity is
            // the one being decided. In the other dataset only the insert row is skipped, so its
            // current row still counts.
            if (ds == self ? row == ds->currentDisplayRow() : ds->isInsertRow(row))
                continue;
            if (ds->displayValue(row, fd).toString() != departement)
                continue;
            const QString p = ds->displayValue(row, fp).toString();
            const double qty = ds->displayValue(row, fq).toDouble();
            const QString unit = ds->displayValue(row, fu).toString();
            if (p.isEmpty() || qty <= 0)
                continue;
            const tstockproduct &info = stockproduct(conn_, cache, p);
            if (!info.found)
                continue;
            // Brings the row's quantity to the default unit before it is added: 2 boxes of 12
            // pieces count as 24. A package row is then multiplied by its component quantity, so 2
            // packages with 3 of the product each take 6.
            const double ratio = unit == info.defunit ? 1 : getunitratio(ctx_.units, unit, info.defunit);
            if (p == product && info.category == 0) {
                if (!sn || ds->displayValue(row, fs).toString() == *sn)
                    taken += qty * ratio;
            } else if (info.category == 2 && (!sn || sn->isEmpty())) { // components carry no serial
                for (const auto &[component, perunit] : info.components)
                    if (component == product)
                        taken += perunit * qty * ratio;
            }
        }
    }
    return taken;
}

// Returns the quantity the line may have, in the line's own unit, and sets a message key where the
// stock check cuts it. Whenever nothing limits the line, qty itself comes back rather than a
// converted value, so rounding cannot make the callers' comparison with the entered quantity see a
// cut.
double tsalesdocmodule::linestock(kit::DataSet *line, double qty, bool reward)
{
    clearresult();
    const QString product = str(line, "productid");
    if (product.isEmpty())
        return qty;
    tstockcheckcache cache;
    const tstockproduct &p = stockproduct(conn_, cache, product);
    if (!p.found)
        return qty;
    const QString unit = str(line, "unit");
    const double factor = unit == p.defunit ? 1 : getunitratio(ctx_.units, unit, p.defunit);
    // The factor divides the results further down, so a unit without a usable ratio has to leave
    // here, with its quantity unchanged.
    if (factor == 0)
        return qty;
    // From here on all comparisons are in the default unit, and a lowered result is divided by
    // factor again. For 3 boxes of 12, wanted is 36; with 30 available the line gets 30 / 12 = 2.5
    // boxes.
    double wanted = qty * factor;
    const QString dep = str(line, "departement");
    const QString sn = str(line, "snproduct");

    // Consignment-sold lines are limited by what is still open on the consignment named in
    // orderid, not by the stock ledger. Reward lines, and documents without a consignment, go on
    // to the ordinary stock check.
    if (mode_.consignsold && !reward && !str(sqlsales, "orderid").trimmed().isEmpty()) {
        // the goods still open on the consignment, in the default unit
        kit::SqlQuery *goods = consigngoods();
        double open = 0;
        bool found = false;
        for (goods->first(); !goods->eof(); goods->next()) {
            if (str(goods, "productid") != product || str(goods, "snproduct") != sn)
                continue;
            found = true;
            const QString gu = str(goods, "unit");
            open += num(goods, "balance") * (gu == p.defunit ? 1 : getunitratio(ctx_.units, gu, p.defunit));
        }
        // The document's other rows draw on the same open goods: with 20 open and 15 on another
        // row, 5 are left. No matching goods, or nothing left, gives 0.
        const double left = open - takenelsewhere(cache, line, product, dep, &sn);
        if (!found || left <= 0)
            return 0;
        return left < wanted ? left / factor : qty;
    }

    // One place serves all ledger questions below; productid is filled in just before each use,
    // per component for a package and once for a plain product.
    tstockplace place;
    place.division = str(sqlsales, "division");
    place.departement = dep;
    place.at = QDateTime(documentdate(), documenttime());
    place.owntransid = str(sqlsales, "salesid");
    place.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    // what the save can take: a sale begun before another station's saved
    // sale never counts the pieces that sale took
    place.taking = true;
    const tstockledger ledger(*conn_);

    if (p.category == 2) {
        std::vector<tpackagestock> parts;
        for (const auto &[component, perunit] : p.components) {
            tpackagestock c;
            c.productid = component;
            c.qty = perunit;
            // Without a departement there is no location to count at. The component is then marked
            // as not found, and limitpackage stops at the first such component that has a
            // quantity.
            c.found = !dep.isEmpty();
            if (c.found) {
                place.productid = component;
                // Components are counted whatever their serial number, hence the null sn; other
                // package rows that contain the same component are taken off as well.
                c.available = ledger.onhand(place) - takenelsewhere(cache, line, component, dep, nullptr);
            }
            parts.push_back(c);
        }
        const tpackagelimit limit = limitpackage(wanted, parts);
        // Must be tested before adjusted: an earlier component may already have lowered the
        // quantity when a later one stops it, and then both flags are set.
        if (limit.stopped) {
            setmessage(QStringLiteral("str_qtyadjusted"));
            return 0;
        }
        if (limit.adjusted) {
            setmessage(QStringLiteral("str_packageqtyadjusted"));
            return limit.qty / factor;
        }
        return qty;
    }
    if (p.category != 0)
        return qty; // services keep their quantity

    // A plain product is stocked by departement, so a line without one gets nothing.
    if (dep.isEmpty()) {
        setmessage(QStringLiteral("str_qtyadjusted"));
        return 0;
    }
    place.productid = product;
    if (ctx_.usesnproduct && !sn.isEmpty()) {
        // the serial number's own lots
        double balance = 0;
        for (const tlot &l : ledger.lots(place, sn))
            balance += l.balance;
        // Only rows with this same serial number compete for its lots, so the number is passed on.
        // With a non-empty serial, package rows are left out, since their components carry none.
        balance -= takenelsewhere(cache, line, product, dep, &sn);
        if (balance < wanted) {
            setmessage(QStringLiteral("str_qtyadjusted"));
            return balance > 0 ? balance / factor : 0;
        }
        return qty;
    }
    // A line without a serial number takes only the lots without one, as
    // the save does: the serials' pieces are chosen by their number. A
    // reward line may take the stock the product must keep.
    double unserialled = 0;
    for (const tlot &l : ledger.lots(place, QString()))
        unserialled += l.balance;
    const double available = unserialled - (reward ? 0 : p.minimum) - takenelsewhere(cache, line, product, dep, &sn);
    if (available - wanted < 0) {
        setmessage(QStringLiteral("str_qtyadjusted"));
        return available > 0 ? available / factor : 0;
    }
    return qty;
}

double tsalesdocmodule::checkstock(double qty)
{
    return mode_.isreturn ? returnlinestock(qty) : linestock(sqlsalesdetail, qty, false);
}

double tsalesdocmodule::checkstock2(double qty)
{
    return mode_.isreturn ? returnrewardstock(qty) : linestock(sqlRewardDetail, qty, true);
}

// Keeps one query open and reads it again only when the consignment or this document's own number
// has changed. Rows are therefore not refreshed between two checks with the same numbers. The
// cursor is shared, so a caller has to start with first().
kit::SqlQuery *tsalesdocmodule::consigngoods()
{
    if (!sqlsalesconsigndetail) {
        // the open goods in the default unit (consignopengoods' statement)
        sqlsalesconsigndetail = new kit::SqlQuery(QStringLiteral("sqlsalesconsigndetail"), conn_, trans_, this);
        sqlsalesconsigndetail->setSql(consignopensql(false));
    }
    const QString consign = str(sqlsales, "orderid").trimmed();
    const QString id = str(sqlsales, "salesid");
    if (!sqlsalesconsigndetail->active() ||
        sqlsalesconsigndetail->paramValue(QStringLiteral("psalesid")).toString() != consign ||
        sqlsalesconsigndetail->paramValue(QStringLiteral("pid")).toString() != id) {
        sqlsalesconsigndetail->close();
        sqlsalesconsigndetail->setParam(QStringLiteral("psalesid"), consign);
        sqlsalesconsigndetail->setParam(QStringLiteral("pid"), id);
        sqlsalesconsigndetail->open();
    }
    return sqlsalesconsigndetail;
}

// Lowers the quantity of the sales line being edited and returns true only if it did so. Outside
// editing it does nothing, because the new quantity has to be written into the open row.
bool tsalesdocmodule::limitlinestock()
{
    clearresult();
    if (!shouldcheckstock() || !sqlsalesdetail->editing())
        return false;
    const double qty = num(sqlsalesdetail, mode_.family->qtycolumn);
    double allowed = checkstock(qty);
    if (allowed >= qty)
        return false;
    if (allowed < 0)
        allowed = 0;
    // The reason found by checkstock is kept here and set again after enterqty, so that entering
    // the quantity cannot lose it for the caller.
    const QString key = message();
    enterqty(allowed);
    setmessage(key);
    return true;
}

// The counterpart of limitlinestock for reward lines. It differs in that a return is checked even
// when shouldcheckstock says no, and that a row not yet in editing is put into it when the
// quantity must be lowered.
bool tsalesdocmodule::limitrewardstock()
{
    clearresult();
    // the first reward line, being inserted, is a row of its own too
    if ((!shouldcheckstock() && !mode_.isreturn) || !sqlRewardDetail->active() ||
        (sqlRewardDetail->isEmpty() && !sqlRewardDetail->editing()))
        return false;
    const double qty = num(sqlRewardDetail, mode_.family->qtycolumn);
    double allowed = checkstock2(qty);
    if (allowed >= qty)
        return false;
    // held at nothing, as a sales line is: a gift of less than nothing
    // would bring goods back into the store
    if (allowed < 0)
        allowed = 0;
    if (!sqlRewardDetail->editing())
        sqlRewardDetail->edit();
    enterrewardqty(allowed); // gross, tax and net follow the quantity
    return true;
}

// The checks before a save

tsaverefusal tsalesdocmodule::savecheck() const
{
    tsaverefusal r;
    auto refuse = [&r](const char *what, const char *focus) {
        r.keys = QStringList{QString::fromLatin1(what), QStringLiteral("str_notblank")};
        r.focus = QString::fromLatin1(focus);
        return r;
    };
    const bool startrent = mode_.startsrent;
    if (str(sqlsales, "salesid").trimmed().isEmpty())
        return refuse("str_transid", "wtransid");
    if (str(sqlsales, "customerid").trimmed().isEmpty())
        return refuse("str_customer", "wcustomerid");
    if (!mode_.isdelivery && str(sqlsales, "salesmanid").trimmed().isEmpty())
        return refuse("str_salesman", "wsalesmanid");
    if (str(sqlsales, "currtrans").trimmed().isEmpty())
        return refuse("str_currency", "wcurrency");
    // An insert row is not yet a line, so a grid holding just that row counts as empty. The start
    // of a rent may be saved without lines.
    bool lines = false;
    if (sqlsalesdetail->active())
        for (int row = 0; row < sqlsalesdetail->displayRowCount() && !lines; ++row)
            lines = !sqlsalesdetail->isInsertRow(row);
    if (!lines && !startrent)
        return refuse("str_product", "wgrid");
    // The mode's creditcount setting switches both forms of the limit below, the balance as well
    // as the number of invoices.
    const bool credit = mode_.creditcount == tcreditcount::always ||
                        (mode_.creditcount == tcreditcount::withorderswitch && ctx_.salesordercredit);
    // A customer without a limit (0 or less) buys on credit without one.
    if (credit && creditlimit_ > 0) {
        // both rounded to whole numbers, halves to even
        const double limit = std::nearbyint(creditlimit_);
        // Type 0 compares the balance, other types the number of open invoices with one added for
        // this document. With a limit of 5, 4 open invoices pass (5 > 5 is false) and 5 are
        // refused (6 > 5).
        const bool over = creditlimittype_ == 0 ? std::nearbyint(totals_.curbalance) > limit
                                                : openinvoices_ + 1 > limit;
        if (over) {
            r.keys = QStringList{QStringLiteral("str_overcreditlimit")};
            r.paytab = true;
            return r;
        }
    }
    // The small margin keeps binary rounding in the sums from looking like an overpayment. The
    // start of a rent is exempt because its payment may include a deposit.
    if (!startrent && totals_.amtpayment > totals_.salesnet + 1e-9) {
        r.keys = QStringList{QStringLiteral("str_overpayment")};
        r.paytab = true;
    }
    return r;
}

// Sets the header's paid marks and payment terms to fit the totals, so totals_ must be up to date
// before the call. Returns true only when something is unpaid and it is billed to a customer other
// than the buyer; billtoname, if given, then receives that customer's name, or the id when no row
// is found.
bool tsalesdocmodule::preparepaid(QString *billtoname)
{
    if (!sqlsales->editing())
        sqlsales->edit();
    // Payments of kind 0 that are not yet accepted count as unpaid: receivables of 0 with such a
    // payment of 150 leave 150, and the document is not marked as paid in full.
    double unpaid = totals_.receivables;
    if (sqlpaymentdetail->active()) {
        const int debit = sqlpaymentdetail->fieldByName(QStringLiteral("debit"))->index();
        const int accepted = sqlpaymentdetail->fieldByName(QStringLiteral("accepted"))->index();
        const int kind = sqlpaymentdetail->fieldByName(QStringLiteral("kind"))->index();
        for (int row = 0; row < sqlpaymentdetail->displayRowCount(); ++row)
            if (sqlpaymentdetail->displayValue(row, accepted).toInt() == 0 &&
                sqlpaymentdetail->displayValue(row, kind).toInt() == 0)
                unpaid += sqlpaymentdetail->displayValue(row, debit).toDouble();
    }
    const bool quote = mode_.isquote;
    kit::DataSet *h = sqlsales;
    if (unpaid <= 0.0001) {
        if (!quote) {
            setfield(h, "paidinfull", 1);
            setfield(h, "paidinfulldate", documentdate());
            setfield(h, "paidinfullref", str(h, "salesid"));
            // Nothing is owed any more, so the credit terms are cleared and the bill goes back to
            // the buyer.
            for (const char *c : {"salestype", "earlydiscdays", "earlydiscvalue", "duedays"})
                setfield(h, c, 0);
            setfield(h, "billto", str(h, "customerid"));
        }
        return false;
    }
    // Clears marks left by an earlier save, for a document that was paid in full and no longer is.
    if (!quote) {
        setfield(h, "paidinfull", 0);
        setfield(h, "paidinfulldate", QVariant());
        setfield(h, "paidinfullref", QString());
    }
    // An unpaid document cannot keep salestype 0, the value the paid branch sets, so it becomes 2;
    // another value already chosen stays.
    if (num(h, "salestype") == 0)
        setfield(h, "salestype", 2);
    const QString billto = str(h, "billto");
    if (billto.isEmpty() || billto == str(h, "customerid"))
        return false;
    if (billtoname) {
        kit::SqlQuery q(QStringLiteral("sqlbillto"), conn_);
        q.setSql(QStringLiteral("select name from customer where id=:pid"));
        q.setParam(QStringLiteral("pid"), billto);
        q.open();
        *billtoname = q.isEmpty() ? billto : str(&q, "name");
    }
    return true;
}

// The open goods of a consignment placed at a customer

namespace {

// A line's unit to its product's default unit; a unit the table lacks
// counts as the default unit.
const char *const consignratio =
    "(case when a.unit=coalesce(p.defunit,a.unit) then 1 when u.quantity>0 and du.quantity>0 then "
    "u.quantity/du.quantity else 1 end)";

// The aliases a, p, u and du are the ones consignratio uses, so the two must change together. Left
// joins keep lines whose product or unit row is missing; the ratio then falls back to 1.
QString consignfrom()
{
    return QStringLiteral(" from salesconsigndetail a left join product p on p.id=a.productid left join units u on "
                          "u.unit=a.unit left join units du on du.unit=p.defunit ");
}

} // namespace

QString consignopensql(bool all)
{
    const QString r = QString::fromLatin1(consignratio);
    // Only placement lines give placedunit and price, as min and max skip the nulls of the other
    // lines. With 2 boxes of 12 placed at 120 a box, 5 pieces sold and 1 box returned, the price
    // is 10, placed is 24 and the balance 24 - 5 - 12 = 7.
    return QStringLiteral("select a.departement,a.productid,a.snproduct,a.expireddate,coalesce(p.defunit,a.unit) as "
                          "unit,min(case when a.salesconsignqty>0 then a.unit end) as placedunit,max(case when "
                          "a.salesconsignqty>0 then a.price/") +
           r + QStringLiteral(" end) as price,sum(a.salesconsignqty*") + r +
           QStringLiteral(") as placed,sum((a.salesconsignqty-a.salesqty-a.returnqty)*") + r +
           QStringLiteral(") as balance") + consignfrom() +
           QStringLiteral("where a.salesidref=:psalesid and a.salesid<>:pid group by a.departement,a.productid,"
                          "a.snproduct,a.expireddate,coalesce(p.defunit,a.unit)") +
           (all ? QString() : QStringLiteral(" having balance>0.0001")) +
           QStringLiteral(" order by a.productid,min(a.transid)");
}

std::vector<tconsigngood> consignopengoods(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                           const QString &consign, const QString &except, bool all)
{
    std::vector<tconsigngood> out;
    if (consign.trimmed().isEmpty())
        return out;
    kit::SqlQuery q(QStringLiteral("sqlconsigngoods"), connection, transaction);
    q.setSql(consignopensql(all));
    q.setParam(QStringLiteral("psalesid"), consign.trimmed());
    // The parameter gets a non-empty text even when no document is left out: were it NULL, the <>
    // comparison would hold for no row and the result would be empty.
    q.setParam(QStringLiteral("pid"), except.isEmpty() ? QStringLiteral("\x01") : except);
    q.open();
    std::map<QString, double> units;
    if (!q.isEmpty()) {
        kit::SqlQuery u(QStringLiteral("sqlunits"), connection, transaction);
        u.setSql(QStringLiteral("select unit,quantity from units"));
        u.open();
        for (u.first(); !u.eof(); u.next())
            units[str(&u, "unit")] = num(&u, "quantity");
    }
    for (q.first(); !q.eof(); q.next()) {
        tconsigngood g;
        g.departement = str(&q, "departement");
        g.productid = str(&q, "productid");
        g.snproduct = str(&q, "snproduct");
        g.expireddate = q.fieldByName(QStringLiteral("expireddate"))->asDate();
        g.defunit = str(&q, "unit");
        g.unit = str(&q, "placedunit");
        // A group without a placement line has no placedunit and is shown in the default unit.
        if (g.unit.isEmpty())
            g.unit = g.defunit;
        const double from = units.count(g.unit) ? units[g.unit] : 0, to = units.count(g.defunit) ? units[g.defunit] : 0;
        // Follows the same fallbacks as consignratio in the statement, so that dividing open by
        // ratio gives placed units: a box of 12 against a piece of 1 gives 12. A missing or
        // non-positive unit quantity gives 1.
        g.ratio = g.unit == g.defunit || !(from > 0) || !(to > 0) ? 1 : from / to;
        g.price = num(&q, "price");
        g.placed = num(&q, "placed");
        g.open = num(&q, "balance");
        out.push_back(std::move(g));
    }
    return out;
}

// Passes the question to placedheld, which gets the connection alone; the transaction argument is
// not used.
double consignheld(kit::tmysqlconnection *connection, kit::SqlTransaction *, const QString &division,
                   const QString &departement, const QString &productid, const QString &except)
{
    return placedheld(*connection, division, departement, productid, except);
}
