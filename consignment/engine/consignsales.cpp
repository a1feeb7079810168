// Goods placed at a customer on consignment: the header and lines the sale
// and its return share, the sale's lines, save and delete.
#include "consignment/engine/consignsales.h"

#include "app/helpers.h"
#include "app/langtexts.h"
#include "dataentry/engine/stockdocfields.h"
#include "dataentry/engine/unsaved.h"
#include "ledger/stock/serialstock.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace stockdoc;

namespace {

// Meant for plain ASCII constants: the bytes are read as Latin-1, so accented text in UTF-8 would
// come out wrong.
QString L(const char *s) { return QString::fromLatin1(s); }

// Stands in when the context brings no product statement. The constructor appends a condition on
// a.productgroup to either one, so a replacement must also name the table a and end inside its
// where clause.
const char *const defaultproductsql =
    "select a.* from product a where a.isactive=1 and (a.id=:pid or a.aliasid=:pid)";

const char *const headercolumns =
    "salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,memo,memoedit,division,"
    "printed,paidinfull,paidinfulldate,paidinfullref,usercreate,useredit";

const char *const detailsql =
    "select a.transid,a.transdate,a.salesid,a.salesidref,a.productid,a.snproduct,a.expireddate,a.salesconsignqty,"
    "a.returnqty,a.salesqty,a.unit,a.price,a.grossamount,a.memo,a.departement,a.usercreate,a.useredit,b.name as "
    "productname from salesconsigndetail as a left join product as b on b.id=a.productid where a.salesid=:psalesid "
    "order by a.transid";

// Differences up to this size count as rounding when quantities are compared.
constexpr double tiny = 0.0001;

// Twelve significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3.
QString shown(double v) { return QString::number(v, 'g', 12); }

} // namespace

// The customer's side

namespace {

// Filled by position, so the order must follow the members of tconsignside. It hands the shared
// header code the customer's tables, columns and statements.
const tconsignside customerside = {
    "salesconsign", "salesconsigndetail", "salesid",  "salesidref",     "salesdate",  "salestime",
    "customerid",   "023002",             "sqlsales", "sqlsalesdetail", "sqlcustomer", headercolumns,
    detailsql,      true,
};

} // namespace

// sqlsales, sqlsalesdetail and sqlcustomer are this class's names for queries the base holds, so
// both work on the same objects. The product and customer lookups are narrowed here by the user's
// list rights, which makes a record outside them look as if it did not exist.
tconsignsalesdocmodule::tconsignsalesdocmodule(const tdocmode &mode, int kind, kit::tmysqlconnection *connection,
                                               kit::SqlTransaction *transaction, tdoccontext context,
                                               tconsignsettings settings, QObject *parent)
    : tconsignheadermodule(customerside, mode, kind, connection, transaction, std::move(context),
                           std::move(settings), parent),
      sqlsales(headerq_), sqlsalesdetail(detailq_), sqlcustomer(sqlparty)
{
    sqlfindproduct->setSql((ctx_.productsql.isEmpty() ? L(defaultproductsql) : ctx_.productsql) +
                           listcondition(conn_, QStringLiteral("a.productgroup"), listright(QStringLiteral("008001"))));
    sqlcustomer->setSql(QStringLiteral("select id,name,customergroup,address,telephone,taxid,isactive,receivableacc,"
                                       "pricelevel from customer where id=:pid and isactive=1") +
                        listcondition(conn_, QStringLiteral("customergroup"), listright(QStringLiteral("023001"))));
    // Keeps the values of a removed line as text, since the row can't be read any more when
    // saveaudit() writes about it. A line not saved yet has no transid and is not noted.
    sqlsalesdetail->BeforeDelete = [this](kit::DataSet &ds) {
        // a saved line's audit row goes with the save that removes it
        const kit::Field *t = ds.findField(QStringLiteral("transid"));
        if (stamping_ || !t || t->isNull() || ds.state() == kit::DataSetState::Insert)
            return;
        const auto trimmed = [](double v) { return shown(v).trimmed(); };
        deletedlines_.push_back({str(&ds, "productid"), trimmed(num(&ds, qtycolumn())), str(&ds, "unit"),
                                 trimmed(num(&ds, "grossamount"))});
    };
}

tconsignsalesdocmodule::~tconsignsalesdocmodule() = default;

void tconsignsalesdocmodule::stampheader(kit::DataSet &ds) { setf(&ds, "paidinfullref", str(&ds, "paidinfullref")); }

// Lines read anew include those removed but not saved, so the noted removals no longer hold.
void tconsignsalesdocmodule::showdetail()
{
    deletedlines_.clear();
    tconsignheadermodule::showdetail();
}

void tconsignsalesdocmodule::aftercancel()
{
    tconsignheadermodule::aftercancel();
    deletedlines_.clear();
}

bool tconsignsalesdocmodule::numberfree(const QString &id, bool own)
{
    // The counters are shared with the sales invoices and returns: a
    // number is taken when a consignment document, a sales document, a
    // stock row or a journal bears it.
    return numberfreeof(id, own,
                        {
                            {"select 1 from salesconsign where salesid=:pid", false},
                            {"select 1 from sales where salesid=:pid", true},
                            {"select 1 from inventory where transid=:pid limit 1", true},
                            {"select 1 from journaltrans where jtid=:pid limit 1", true},
                        });
}

tconsignsalesdocmodule::ttotals tconsignsalesdocmodule::totals() const
{
    ttotals t;
    const std::vector<double> s = linesums({qtycolumn(), "grossamount"}, t.items);
    t.qty = s[0];
    t.gross = s[1];
    return t;
}

QStringList tconsignsalesdocmodule::auditvalues()
{
    return {customerid(), consigntotaltext(totals().gross)};
}

// Posts the open line. True also when there is nothing to post. A line without a product or a
// positive quantity is cancelled and gives false; a price below cost gives false too, but leaves
// the line open so that the price can be changed.
bool tconsignsalesdocmodule::postline()
{
    kit::DataSet *d = sqlsalesdetail;
    if (!d->active() || !d->editing())
        return true;
    const kit::Field *q = d->findField(QLatin1String(qtycolumn()));
    if (str(d, "productid").trimmed().isEmpty() || !q || !(q->asFloat() > 0)) {
        d->cancel();
        return false;
    }
    // Checked for a sale (kind 0) when the user lacks the right to go below cost. savechecks()
    // applies the same bound again to the lines being saved.
    if (kind_ == 0 && !righton(moderight("022"))) {
        // the sales documents' cost bound: the net purchase price in the
        // document's currency and the line's unit
        lookupproduct(str(d, "productid"));
        kit::SqlQuery pm(QStringLiteral("sqlcheckstock"), conn_, trans_);
        pm.setSql(QStringLiteral("select netpurchase from productmanagement where productid=:pproductid and "
                                 "divisionid=:pdivisionid and departementid=:pdepartementid"));
        pm.setParam(QStringLiteral("pproductid"), str(d, "productid"));
        pm.setParam(QStringLiteral("pdivisionid"), str(sqlsales, "division"));
        pm.setParam(QStringLiteral("pdepartementid"), str(d, "departement"));
        pm.open();
        // The purchase price kept for the product at this place comes first, the product's own
        // where the place has no row.
        const double net = pm.isEmpty() ? num(sqlfindproduct, "netpurchase") : num(&pm, "netpurchase");
        const double cost = salescostbound(net, ratetoused_, ratio(str(d, "unit"), str(sqlfindproduct, "defunit")));
        // The small margin keeps a price equal to the cost from being refused for a rounding
        // difference.
        if (num(d, "price") < cost - 1e-9) {
            refuse(QStringLiteral("str_belowcostprice"), str(d, "productid"), QStringLiteral("price"));
            tell(QStringLiteral("str_belowcostprice"), str(d, "productid"));
            return false;
        }
    }
    d->post();
    emit totalschanged();
    return true;
}

// A new line is simply cancelled. On a posted one, changes still open are cancelled before the
// removal, so that BeforeDelete notes the stored quantity and amount rather than half-typed ones.
void tconsignsalesdocmodule::deleteline()
{
    kit::DataSet *d = sqlsalesdetail;
    if (!d->active() || d->isEmpty())
        return;
    if (d->state() == kit::DataSetState::Insert) {
        d->cancel();
        return;
    }
    if (d->editing())
        d->cancel();
    d->remove();
    emit totalschanged();
}

// Opens a line with quantity 1 in the quantity column of this document kind and 0 in the other
// number fields, so the same code serves the sale and its return.
void tconsignsalesdocmodule::newline()
{
    kit::DataSet *d = sqlsalesdetail;
    if (!d->active())
        showdetail();
    if (d->state() != kit::DataSetState::Insert)
        d->append();
    setf(d, "salesid", transid());
    setf(d, qtycolumn(), 1);
    for (const char *f : {"salesconsignqty", "returnqty", "salesqty", "price", "grossamount"})
        if (QLatin1String(f) != QLatin1String(qtycolumn()))
            setf(d, f, 0);
    setf(d, "memo", kind_ == 0 ? QString() : QStringLiteral("-"));
    const QString dep = listright(QStringLiteral("004002")).trimmed();
    // The place from the user's right is taken when the list holds it, or when there is no list to
    // check it against. If it is empty or not in the list, the place the list stands on is used.
    if (sqldepartement->active() && !sqldepartement->isEmpty() &&
        !(dep.isEmpty() ? false : sqldepartement->locate(QStringLiteral("id"), dep)))
        setf(d, "departement", str(sqldepartement, "id"));
    else
        setf(d, "departement", dep);
}

void tconsignsalesdocmodule::enterprice(double price)
{
    kit::DataSet *d = sqlsalesdetail;
    if (!d->editing())
        d->edit();
    setf(d, "price", price);
    lineamount();
}

// The amount does not follow price and quantity by itself, so whoever changes either of them calls
// this afterwards.
void tconsignsalesdocmodule::lineamount()
{
    kit::DataSet *d = sqlsalesdetail;
    setf(d, "grossamount", num(d, "price") * num(d, qtycolumn()));
}

// Default units per unit: 12 for a box of 12 counted in pieces. An empty unit counts as the
// default one. The result need not be above 0, so callers test it before dividing by it.
double tconsignsalesdocmodule::ratio(const QString &unit, const QString &defunit) const
{
    if (unit.isEmpty() || unit == defunit)
        return 1;
    return unitRatio(ctx_.units, unit, defunit);
}

bool tconsignsalesdocmodule::gathersave()
{
    clearresult();
    if (!gatherheader("str_customer"))
        return false;
    if (entercustomer(customerid()) != tdocentry::ok)
        return refuse(QStringLiteral("str_notfound"), customerid(), QStringLiteral("customerid"));
    return true;
}

// Locks the products of the lines, then reads their category and default unit into out. A true
// result means that each product named on a line is in out, which the products.at() calls in
// savechecks() rely on.
bool tconsignsalesdocmodule::lockedproducts(std::map<QString, tproduct> &out)
{
    kit::SqlQuery *d = sqlsalesdetail;
    QStringList ids;
    for (d->first(); !d->eof(); d->next())
        if (!str(d, "productid").isEmpty())
            ids << str(d, "productid");
    ids.removeDuplicates();
    step("lock");
    tstockledger(*conn_).lockproducts(ids);
    if (!ids.isEmpty()) {
        kit::SqlQuery p(QStringLiteral("sqlsaveproduct"), conn_, trans_);
        p.setSql(QStringLiteral("select id,category,defunit from product where ") +
                 kit::sqlinlist(conn_, QStringLiteral("id"), ids));
        p.open();
        for (p.first(); !p.eof(); p.next())
            out[str(&p, "id")] = {str(&p, "defunit").trimmed(), static_cast<int>(num(&p, "category"))};
    }
    for (const QString &id : ids)
        if (!out.count(id))
            return refuse(QStringLiteral("str_productnotfound"), id);
    return true;
}

// Written on the save's own connection and transaction, so the log rows stand or fall with it. The
// list is emptied in aftersave(), not here, so a save that fails and is tried again still has the
// removals to log.
bool tconsignsalesdocmodule::saveaudit()
{
    // the saved lines this save removes
    for (const tdeletedline &l : deletedlines_)
        writeLogRow(makeLogRow(ctx_.userid, deletedSalesLineSummary(transid(), l.productid, l.qty, l.unit, l.total),
                               logkind::deletesalesproduct),
                    conn_, trans_);
    return true;
}

bool tconsignsalesdocmodule::saveheader()
{
    stamplines(QDateTime(documentdate(), documenttime()));
    return tconsignheadermodule::saveheader();
}

void tconsignsalesdocmodule::aftersave()
{
    tconsignheadermodule::aftersave();
    deletedlines_.clear();
}

// The consignment sale

tconsignsalesmodule::tconsignsalesmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                         kit::SqlTransaction *transaction, tdoccontext context,
                                         tconsignsettings settings, QObject *parent)
    : tconsignsalesdocmodule(mode, 0, connection, transaction, std::move(context), std::move(settings), parent)
{
}

// The question put to the stock ledger: goods at one place as of the document's own moment, with
// the document's number given so that it can be left out. limitqty(), layers() and savechecks()
// share it, so that entry and save judge alike.
tstockplace tconsignsalesmodule::place(const QString &productid, const QString &departement) const
{
    tstockplace p;
    p.productid = productid;
    p.division = str(sqlsales, "division");
    p.departement = departement;
    p.at = QDateTime(documentdate(), documenttime());
    p.owntransid = transid();
    p.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    return p;
}

// Fills the line from the product and leaves price, quantity limit and amount to enterunit(). An
// unknown code gives notfound, a service refused; both clear the line's values.
tdocentry tconsignsalesmodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlsalesdetail;
    if (!d->editing())
        d->edit();
    const QString id = code.trimmed();
    sqlfindproduct->close(); // a product entered is read as it is now
    if (!id.isEmpty())
        lookupproduct(id);
    auto clear = [&] {
        setf(d, "productname", QString());
        setf(d, "salesconsignqty", 0);
        setf(d, "unit", QString());
        setf(d, "price", 0);
        setf(d, "grossamount", 0);
    };
    if (id.isEmpty() || !hasrow(sqlfindproduct)) {
        clear();
        tell(QStringLiteral("str_productnotfound"), id);
        refuse(QStringLiteral("str_productnotfound"), id);
        return tdocentry::notfound;
    }
    if (num(sqlfindproduct, "category") == 1) {
        clear();
        tell(QStringLiteral("str_servicecantconsigned"), id);
        refuse(QStringLiteral("str_servicecantconsigned"), id);
        return tdocentry::refused;
    }
    setf(d, "productid", str(sqlfindproduct, "id"));
    setf(d, "productname", str(sqlfindproduct, "name"));
    setf(d, "unit", str(sqlfindproduct, "defunit"));
    // Serial and expiry belonged to the product entered before; left in place, limitqty() would
    // look for that serial in the new product's stock.
    setf(d, "snproduct", QString());
    setf(d, "expireddate", QVariant());
    enterunit(str(sqlfindproduct, "defunit"));
    return tdocentry::ok;
}

// Prices and limits the line for a unit. The price per default unit is turned into the document's
// currency and the line's unit: 10 at a rate of 2 in boxes of 12 gives 10 * 2 * 12 = 240. The unit
// is set first, because limitqty() converts with the one on the line.
tdocentry tconsignsalesmodule::enterunit(const QString &unit)
{
    clearresult();
    kit::DataSet *d = sqlsalesdetail;
    if (const tdocentry checked = checkunit(unit); checked != tdocentry::ok)
        return checked;
    const QString defunit = str(sqlfindproduct, "defunit");
    if (!d->editing())
        d->edit();
    setf(d, "unit", unit);
    // the customer's level price of the place, else the product's, per
    // default unit in the company currency: into the document's currency
    // and the line's unit
    kit::SqlQuery pm(QStringLiteral("sqlcheckstock"), conn_, trans_);
    pm.setSql(QStringLiteral("select * from productmanagement where productid=:pproductid and divisionid=:pdivisionid "
                             "and departementid=:pdepartementid"));
    pm.setParam(QStringLiteral("pproductid"), str(d, "productid"));
    pm.setParam(QStringLiteral("pdivisionid"), str(sqlsales, "division"));
    pm.setParam(QStringLiteral("pdepartementid"), str(d, "departement"));
    pm.open();
    kit::DataSet *source = pm.isEmpty() ? static_cast<kit::DataSet *>(sqlfindproduct) : &pm;
    // A column missing from the chosen row reads as 0 instead of failing, as the row can come from
    // either of two tables.
    const ProductPriceRow row = [source](const QString &column) {
        const kit::Field *f = source->findField(column);
        return f ? f->asFloat() : 0.0;
    };
    const int level = hasrow(sqlcustomer) ? static_cast<int>(num(sqlcustomer, "pricelevel")) : 1;
    const double r = ratio(unit, defunit);
    setf(d, "price", getsalesprice(row, level, 1) * ratetoused_ * (r > 0 ? r : 1));
    // A quantity of 0, as a refused product leaves it, starts again from 1 before the limit is
    // applied.
    setf(d, "salesconsignqty", limitqty(num(d, "salesconsignqty") > 0 ? num(d, "salesconsignqty") : 1));
    lineamount();
    return tdocentry::ok;
}

// What the document's other lines take of a product at a place, in default units; with a serial
// given, just the lines of that serial. The current line is left out, as it is the one being
// judged. The default unit comes from the product looked up last, so that lookup has to be of the
// same product.
double tconsignsalesmodule::takenelsewhere(const QString &productid, const QString &departement,
                                           const QString *serial) const
{
    kit::DataSet *d = sqlsalesdetail;
    const int cur = d->currentDisplayRow();
    const int fp = d->fieldByName(QStringLiteral("productid"))->index();
    const int fd = d->fieldByName(QStringLiteral("departement"))->index();
    const int fs = d->fieldByName(QStringLiteral("snproduct"))->index();
    const int fq = d->fieldByName(QStringLiteral("salesconsignqty"))->index();
    const int fu = d->fieldByName(QStringLiteral("unit"))->index();
    const QString defunit = str(sqlfindproduct, "defunit");
    double taken = 0;
    for (int row = 0; row < d->displayRowCount(); ++row) {
        if (row == cur || d->displayValue(row, fp).toString() != productid ||
            d->displayValue(row, fd).toString() != departement)
            continue;
        if (serial && d->displayValue(row, fs).toString() != *serial)
            continue;
        const double r = ratio(d->displayValue(row, fu).toString(), defunit);
        taken += d->displayValue(row, fq).toDouble() * (r > 0 ? r : 1);
    }
    return taken;
}

// Cuts a quantity to what the place can still give, in the line's unit, and leaves a notice when
// it does. With 30 pieces available, 3 boxes of 12 (36) become 30 / 12 = 2.5. A product of a
// category other than 0, or a unit without a ratio, is not limited here.
double tconsignsalesmodule::limitqty(double qty)
{
    kit::DataSet *d = sqlsalesdetail;
    const QString product = str(d, "productid");
    lookupproduct(product);
    if (!hasrow(sqlfindproduct) || !(qty > 0))
        return qty > 0 ? qty : 0;
    const QString defunit = str(sqlfindproduct, "defunit");
    const double r = ratio(str(d, "unit"), defunit);
    if (!(r > 0) || num(sqlfindproduct, "category") != 0)
        return qty;
    const double wanted = qty * r;
    const QString dep = str(d, "departement");
    const QString sn = str(d, "snproduct");
    // what the open consignments of the division hold there stays there
    const double held = consignheld(conn_, trans_, str(sqlsales, "division"), dep, product, transid());
    double drawn = 0; // what this consignment's customer already sold or returned of it
    // consignopengoods() is read here without this document's own placements, so goods the
    // customer sold or returned show as a negative open quantity. 10 placed and 4 sold reads -4
    // and makes drawn 4; with 6 left on hand the line may still stand at 6 + 4 = 10.
    if (editingsaved())
        for (const tconsigngood &g : consignopengoods(conn_, trans_, transid(), transid(), true))
            if (g.productid == product && g.departement == dep && (sn.isEmpty() || g.snproduct == sn))
                drawn -= g.open;
    double available = 0;
    // For a serial, layers() has already taken off what other open consignments hold, so held
    // isn't taken off again. A serial can have several layers with different expiry dates, and
    // their balances add up. One not in stock leaves the quantity as it is; enterserial() refuses
    // it.
    if (ctx_.usesnproduct && !sn.isEmpty()) {
        bool found = false;
        for (const tlayer &l : layers())
            if (l.snproduct == sn) {
                available += l.balance;
                found = true;
            }
        if (!found)
            return qty;
        available -= takenelsewhere(product, dep, &sn);
    } else {
        available = tstockledger(*conn_).onhand(place(product, dep)) - held + drawn - takenelsewhere(product, dep, nullptr);
    }
    if (available - wanted < -1e-9) {
        notice(QStringLiteral("str_qtyadjusted"));
        return available > 0 ? available / r : 0;
    }
    return qty;
}

bool tconsignsalesmodule::enterqty(double qty)
{
    kit::DataSet *d = sqlsalesdetail;
    if (!d->editing())
        d->edit();
    const double kept = limitqty(qty);
    setf(d, "salesconsignqty", kept);
    lineamount();
    return kept > 0;
}

// The serials in stock for the line's product at its place, with expiry date and free balance;
// empty while the line lacks a product or a place.
std::vector<tconsignsalesmodule::tlayer> tconsignsalesmodule::layers() const
{
    std::vector<tlayer> out;
    kit::DataSet *d = sqlsalesdetail;
    const QString product = str(d, "productid"), dep = str(d, "departement");
    if (product.isEmpty() || dep.isEmpty())
        return out;
    const tstockplace p = place(product, dep);
    kit::SqlQuery q(QStringLiteral("sqlSerialNumber"), conn_, trans_);
    q.setSql(serialstocksql(p.exclusion, tserialgroup::expiry));
    q.setParam(QStringLiteral("pproductid"), product);
    q.setParam(QStringLiteral("pdivisionid"), p.division);
    q.setParam(QStringLiteral("pdepartementid"), dep);
    q.setParam(QStringLiteral("pdate"), stockdatekey(p.at));
    q.setParam(QStringLiteral("ptransid"), transid());
    q.open();
    for (q.first(); !q.eof(); q.next())
        out.push_back({str(&q, "snproduct"), q.fieldByName(QStringLiteral("expireddate"))->asDate(),
                       num(&q, "balance")});
    // a serial an open consignment holds is not in the company's hands
    for (tlayer &l : out) {
        kit::SqlQuery h(QStringLiteral("sqlconsignheldsn"), conn_, trans_);
        // Lines of a consignment and of the documents against it share salesidref, so one sum nets
        // them: 5 placed, 2 sold and 1 returned leave 2 held. Settled consignments are not
        // counted, and this document's own lines are left to takenelsewhere().
        h.setSql(QStringLiteral("select coalesce(sum(a.salesconsignqty-a.salesqty-a.returnqty),0) as held from "
                                "salesconsigndetail a join salesconsign s on s.salesid=a.salesidref and s.kind=0 and "
                                "s.paidinfull=0 where s.division=:pdivision and a.productid=:pproduct and "
                                "a.departement=:pdep and a.snproduct=:psn and a.salesidref<>:pid"));
        h.setParam(QStringLiteral("pdivision"), p.division);
        h.setParam(QStringLiteral("pproduct"), product);
        h.setParam(QStringLiteral("pdep"), dep);
        h.setParam(QStringLiteral("psn"), l.snproduct);
        h.setParam(QStringLiteral("pid"), transid().isEmpty() ? QStringLiteral("\x01") : transid());
        h.open();
        l.balance -= num(&h, "held");
    }
    // Removed after the held goods are taken off, so that a serial wholly at customers isn't
    // offered.
    std::erase_if(out, [](const tlayer &l) { return l.balance <= tiny; });
    return out;
}

// The first serial with something left after the document's other lines, or empty text when there
// is none. A serial with balance 1 that another line already takes is passed over, since 1 +
// 0.0001 is not below 1.
QString tconsignsalesmodule::proposeserial() const
{
    const QString product = str(sqlsalesdetail, "productid"), dep = str(sqlsalesdetail, "departement");
    for (const tlayer &l : layers()) {
        const QString sn = l.snproduct;
        if (takenelsewhere(product, dep, &sn) + tiny < l.balance)
            return sn;
    }
    return {};
}

// Puts a serial on the line if layers() has it in stock and, where ctx_.duplicatesn is set, no
// other line bears it. Empty text takes the serial and its expiry off the line.
tdocentry tconsignsalesmodule::enterserial(const QString &serial)
{
    clearresult();
    kit::DataSet *d = sqlsalesdetail;
    const QString sn = serial.trimmed();
    if (!d->editing())
        d->edit();
    if (sn.isEmpty()) {
        setf(d, "snproduct", QString());
        setf(d, "expireddate", QVariant());
        return tdocentry::empty;
    }
    if (str(d, "productid").trimmed().isEmpty() && !lastproduct_.isEmpty()) {
        // a serial scanned first: the line is of the product last entered
        if (enterproduct(lastproduct_) != tdocentry::ok)
            return tdocentry::refused;
        // enterproduct() has just set the level price; the price noted from the earlier line
        // replaces it, so scanning serials one after another keeps a price the user changed.
        // clearresult() then drops what that inner entry left behind.
        enterprice(lastprice_);
        clearresult();
    }
    if (ctx_.duplicatesn) {
        // a serial entered twice on the document is refused
        const int cur = d->currentDisplayRow();
        const int fs = d->fieldByName(QStringLiteral("snproduct"))->index();
        for (int row = 0; row < d->displayRowCount(); ++row)
            if (row != cur && d->displayValue(row, fs).toString() == sn) {
                refuse(QStringLiteral("str_duplicatesn"), sn, QStringLiteral("snproduct"));
                return tdocentry::refused;
            }
    }
    const std::vector<tlayer> held = layers();
    const auto it = std::find_if(held.begin(), held.end(), [&](const tlayer &l) { return l.snproduct == sn; });
    if (it == held.end()) {
        refuse(QStringLiteral("str_snnotinstock"), sn, QStringLiteral("snproduct"));
        return tdocentry::refused;
    }
    // Expired means before the document date, so a serial expiring that very day passes. The user
    // may accept an expired one; where no ask function is set it is refused.
    if (it->expireddate.isValid() && it->expireddate < documentdate() &&
        !(ctx_.ask && ctx_.ask(QStringLiteral("str_warningexpired")))) {
        setf(d, "snproduct", QString());
        setf(d, "expireddate", QVariant());
        return tdocentry::refused;
    }
    setf(d, "snproduct", sn);
    setf(d, "expireddate", it->expireddate.isValid() ? QVariant(it->expireddate) : QVariant());
    // The serial is on the line by now, so the limit is that serial's own stock: 3 pieces on a
    // serial with balance 1 drop to 1.
    setf(d, "salesconsignqty", limitqty(num(d, "salesconsignqty")));
    lineamount();
    return tdocentry::ok;
}

// Notes product and price for a serial scanned on a blank line, where enterserial() uses them. A
// line without a product leaves the earlier ones in place.
void tconsignsalesmodule::notelastline()
{
    kit::DataSet *d = sqlsalesdetail;
    if (!d->active() || d->isEmpty() || str(d, "productid").trimmed().isEmpty())
        return;
    lastproduct_ = str(d, "productid");
    lastprice_ = num(d, "price");
}

bool tconsignsalesmodule::beforesave() { return gathersave(); }

// Repeats on locked data what entry checked line by line, and judges the lines together, since two
// that pass alone can ask too much between them. The stock is read after lockedproducts(), so that
// another save locking the same products can't take it in between.
bool tconsignsalesmodule::savechecks()
{
    const QString id = transid().trimmed();
    if (!numberfree(id, editingsaved()))
        return false;
    if (editingsaved()) {
        // a settled consignment stays as it was settled
        kit::SqlQuery paid(QStringLiteral("sqlpaidinfull"), conn_, trans_);
        // Read with a lock, so that the consignment cannot be settled between this check and the
        // end of the save.
        paid.setSql(QStringLiteral("select paidinfull from salesconsign where salesid=:pid for update"));
        paid.setParam(QStringLiteral("pid"), id);
        paid.open();
        if (num(&paid, "paidinfull") != 0)
            return refuse(QStringLiteral("str_noeditpconsignfull"));
    }
    std::map<QString, tproduct> products;
    if (!lockedproducts(products))
        return false;
    kit::SqlQuery *d = sqlsalesdetail;
    // what each line places, in default units, per place and per group
    using tplace = std::pair<QString, QString>;                          // product, departement
    using tgroupkey = std::tuple<QString, QString, QString, QDate>;      // product, departement, serial, expiry
    // Stock is judged per place with the serials together, and just for products of category 0;
    // the customer's draws are judged per serial and expiry. Hence two sums of the same lines.
    std::map<tplace, double> placed;
    std::map<tgroupkey, double> groups;
    const bool belowcost = righton(moderight("022"));
    for (d->first(); !d->eof(); d->next()) {
        const QString product = str(d, "productid");
        const tproduct &p = products.at(product);
        if (p.category == 1)
            return refuse(QStringLiteral("str_servicecantconsigned"), product);
        const double qty = num(d, "salesconsignqty"), price = num(d, "price");
        if (!std::isfinite(qty) || !(qty > 0) || !std::isfinite(price) || price < 0)
            return refuse(QStringLiteral("str_qtynegative"), product, QStringLiteral("salesconsignqty"));
        const double r = ratio(str(d, "unit"), p.defunit);
        if (!(r > 0))
            return refuse(QStringLiteral("str_unitnotfound"), str(d, "unit"), QStringLiteral("unit"));
        if (!belowcost) {
            kit::SqlQuery pm(QStringLiteral("sqlcheckcost"), conn_, trans_);
            pm.setSql(QStringLiteral("select coalesce((select netpurchase from productmanagement where "
                                     "productid=:pproduct and divisionid=:pdivision and departementid=:pdep),"
                                     "(select netpurchase from product where id=:pproduct)) as netpurchase"));
            pm.setParam(QStringLiteral("pproduct"), product);
            pm.setParam(QStringLiteral("pdivision"), str(sqlsales, "division"));
            pm.setParam(QStringLiteral("pdep"), str(d, "departement"));
            pm.open();
            if (price < salescostbound(num(&pm, "netpurchase"), ratetoused_, r) - 1e-9)
                return refuse(QStringLiteral("str_belowcostprice"), product, QStringLiteral("price"));
        }
        if (p.category == 0)
            placed[{product, str(d, "departement")}] += qty * r;
        groups[{product, str(d, "departement"), str(d, "snproduct"),
                d->fieldByName(QStringLiteral("expireddate"))->asDate()}] += qty * r;
    }
    // An edit keeps what the customer's returns and sales drew of a group.
    std::map<tplace, double> drawn;
    if (editingsaved())
        for (const tconsigngood &g : consignopengoods(conn_, trans_, id, id, true)) {
            if (g.open > -tiny)
                continue;
            drawn[{g.productid, g.departement}] -= g.open;
            // A group can't be cut below what was drawn from it, and one removed from the document
            // counts as 0. If the customer sold 4 of a serial, a line lowered to 3 is refused with
            // 4 in the message.
            const auto it = groups.find({g.productid, g.departement, g.snproduct, g.expireddate});
            if ((it == groups.end() ? 0 : it->second) + tiny < -g.open)
                return refuse(QStringLiteral("str_consigndrawn"),
                              g.productid + QStringLiteral(": ") + shown(-g.open), QStringLiteral("salesconsignqty"));
        }
    // What stays at the customer comes out of what the place holds less
    // what the division's other open consignments hold there.
    tstockledger ledger(*conn_);
    for (const auto &[key, qty] : placed) {
        tstockplace at = place(key.first, key.second);
        const double onhand = ledger.onhand(at);
        const double held = consignheld(conn_, trans_, at.division, key.second, key.first, id);
        // What was drawn from this consignment has left the stock already, so it isn't asked for
        // again: with 10 placed and 4 drawn, 6 on hand is enough.
        const double open = qty - (drawn.count(key) ? drawn[key] : 0);
        if (open > onhand - held + tiny)
            return refuse(QStringLiteral("str_consignsalesoverstock"),
                          key.first + QStringLiteral(": ") + shown(std::max(0.0, onhand - held)),
                          QStringLiteral("salesconsignqty"));
    }
    return true;
}

// A consignment bears its own number in salesidref, so other documents with that number there
// depend on it. While there are some it can't be deleted, and the message lists them.
bool tconsignsalesmodule::deleteuses(const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqluses"), conn_, trans_);
    q.setSql(QStringLiteral("select salesid from salesconsign where salesidref=:pid and salesid<>:pid order by "
                            "salesid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    QStringList users;
    for (q.first(); !q.eof(); q.next())
        users << str(&q, "salesid");
    if (!users.isEmpty())
        return refuse(QStringLiteral("str_usedlater"), users.join(QStringLiteral(", ")));
    return true;
}

// The consignment sales return

tconsignsalesreturnmodule::tconsignsalesreturnmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                                     kit::SqlTransaction *transaction, tdoccontext context,
                                                     tconsignsettings settings, QObject *parent)
    : tconsignsalesdocmodule(mode, 1, connection, transaction, std::move(context), std::move(settings), parent)
{
}

// The open goods of the sale, with this return's own lines left out so that an edit may return
// again what it returned before. It replaces goods_, so pointers from groupof() are stale
// afterwards.
void tconsignsalesreturnmodule::loadgoods() { goods_ = consignopengoods(conn_, trans_, reference(), transid()); }

// While the header is being edited the goods stay as loaded; choosesale() reloads them itself when
// it sets another sale.
void tconsignsalesreturnmodule::headermoved()
{
    tconsignsalesdocmodule::headermoved();
    if (sqlsales->active() && !sqlsales->editing())
        loadgoods();
}

// Ties the return to an open sale of the same customer and division. A sale that is refused leaves
// the lines and goods_ as they were; an accepted one empties the lines, since they were entered
// against the goods of the earlier choice.
tdocentry tconsignsalesreturnmodule::choosesale(const QString &sale, bool autofill)
{
    clearresult();
    kit::DataSet *h = sqlsales;
    const QString id = sale.trimmed();
    if (!h->editing())
        h->edit();
    // an open consignment of the return's customer and division
    kit::SqlQuery q(QStringLiteral("sqlfindsalesconsignid"), conn_, trans_);
    q.setSql(QStringLiteral("select salesid from salesconsign where salesid=:pid and kind=0 and paidinfull=0 and "
                            "customerid=:pcustomer and division=:pdivision"));
    q.setParam(QStringLiteral("pid"), id);
    q.setParam(QStringLiteral("pcustomer"), customerid());
    q.setParam(QStringLiteral("pdivision"), str(h, "division"));
    q.open();
    if (id.isEmpty() || q.isEmpty()) {
        refuse(QStringLiteral("str_consignnotsale"), id, QStringLiteral("salesidref"));
        return tdocentry::refused;
    }
    setf(h, "salesidref", id);
    loadgoods();
    kit::DataSet *d = sqlsalesdetail;
    if (!d->active())
        showdetail();
    if (d->editing())
        d->cancel();
    for (d->first(); !d->isEmpty();)
        d->remove();
    if (autofill)
        for (const tconsigngood &g : goods_) {
            newline();
            setf(d, "departement", g.departement);
            setf(d, "productid", g.productid);
            lookupproduct(g.productid);
            setf(d, "productname", str(sqlfindproduct, "name"));
            setf(d, "snproduct", g.snproduct);
            setf(d, "expireddate", g.expireddate.isValid() ? QVariant(g.expireddate) : QVariant());
            // in the unit placed when whole ones are open, else the default unit
            const double inunit = g.open / g.ratio;
            // With 24 pieces open and boxes of 12, 24 / 12 is whole: 2 boxes at 12 times the piece
            // price. With 30 open it would be 2.5 boxes, so the line takes 30 pieces at the piece
            // price.
            const bool whole = std::abs(inunit - std::round(inunit)) < tiny;
            setf(d, "unit", whole ? g.unit : g.defunit);
            setf(d, "price", whole ? g.price * g.ratio : g.price);
            setf(d, "returnqty", whole ? inunit : g.open);
            setf(d, "memo", QString());
            lineamount();
            // Posted without limitqty(): the old lines are gone and each group fills one line with
            // exactly what it has open.
            d->post();
        }
    emit totalschanged();
    return tdocentry::ok;
}

// The value of the goods still at the customer. Unlike loadgoods() it leaves no document out, so
// this return's saved lines lower it; the open quantity and the price both go by the default unit.
double tconsignsalesreturnmodule::salebalance() const
{
    double total = 0;
    for (const tconsigngood &g : consignopengoods(conn_, trans_, reference()))
        total += g.open * g.price;
    return total;
}

// An empty place matches any place, an empty serial just goods without one. If nothing matches,
// the product's first group is given only when both were left empty, as enterproduct() does; a
// line with its place or serial set gets null rather than another group's goods. The pointer goes
// into goods_ and lasts until the next loadgoods().
const tconsigngood *tconsignsalesreturnmodule::groupof(const QString &productid, const QString &departement,
                                                       const QString &serial) const
{
    const tconsigngood *first = nullptr;
    for (const tconsigngood &g : goods_) {
        if (g.productid != productid)
            continue;
        if (!first)
            first = &g;
        if ((departement.isEmpty() || g.departement == departement) && g.snproduct == serial)
            return &g;
    }
    return departement.isEmpty() && serial.isEmpty() ? first : nullptr;
}

// Tests a code without touching the line. It doesn't look whether the sale holds the product;
// enterproduct() does that.
tdocentry tconsignsalesreturnmodule::checkproduct(const QString &code)
{
    clearresult();
    const QString id = code.trimmed();
    if (id.isEmpty())
        return tdocentry::empty;
    lookupproduct(id);
    if (!hasrow(sqlfindproduct)) {
        refuse(QStringLiteral("str_productnotfound"), id, QStringLiteral("productid"));
        return tdocentry::notfound;
    }
    if (num(sqlfindproduct, "category") == 1) {
        refuse(QStringLiteral("str_servicecantsalesd"), id, QStringLiteral("productid"));
        return tdocentry::refused;
    }
    return tdocentry::ok;
}

// Puts an open group of the product on the line, in its default unit and at the price per default
// unit, with the open quantity less what other lines return. A product the sale doesn't hold open
// is answered like an unknown one.
tdocentry tconsignsalesreturnmodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlsalesdetail;
    if (!d->editing())
        d->edit();
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookupproduct(id);
    auto clear = [&] {
        setf(d, "productname", QString());
        setf(d, "unit", QString());
        setf(d, "returnqty", 0);
        setf(d, "price", 0);
        setf(d, "grossamount", 0);
        if (hasrow(sqldepartement))
            setf(d, "departement", str(sqldepartement, "id"));
    };
    if (hasrow(sqlfindproduct) && num(sqlfindproduct, "category") == 1) {
        clear();
        tell(QStringLiteral("str_servicecantsreturned"), id);
        refuse(QStringLiteral("str_servicecantsreturned"), id);
        return tdocentry::refused;
    }
    const tconsigngood *g = hasrow(sqlfindproduct) ? groupof(str(sqlfindproduct, "id"), {}, {}) : nullptr;
    if (id.isEmpty() || !g) {
        clear();
        tell(QStringLiteral("str_productnotfound"), id);
        refuse(QStringLiteral("str_productnotfound"), id);
        return tdocentry::notfound;
    }
    setf(d, "productid", g->productid);
    setf(d, "productname", str(sqlfindproduct, "name"));
    setf(d, "departement", g->departement);
    setf(d, "snproduct", g->snproduct);
    setf(d, "expireddate", g->expireddate.isValid() ? QVariant(g->expireddate) : QVariant());
    setf(d, "unit", g->defunit);
    setf(d, "price", g->price);
    setf(d, "returnqty", limitqty(g->open));
    lineamount();
    return tdocentry::ok;
}

// What the other lines already return of the same product, place and serial, in default units. An
// unknown unit counts one for one, so that its line still weighs on the limit.
double tconsignsalesreturnmodule::takenelsewhere(const tconsigngood &g) const
{
    kit::DataSet *d = sqlsalesdetail;
    const int cur = d->currentDisplayRow();
    const int fp = d->fieldByName(QStringLiteral("productid"))->index();
    const int fd = d->fieldByName(QStringLiteral("departement"))->index();
    const int fs = d->fieldByName(QStringLiteral("snproduct"))->index();
    const int fq = d->fieldByName(QStringLiteral("returnqty"))->index();
    const int fu = d->fieldByName(QStringLiteral("unit"))->index();
    double taken = 0;
    for (int row = 0; row < d->displayRowCount(); ++row) {
        if (row == cur || d->displayValue(row, fp).toString() != g.productid ||
            d->displayValue(row, fd).toString() != g.departement || d->displayValue(row, fs).toString() != g.snproduct)
            continue;
        const double r = ratio(d->displayValue(row, fu).toString(), g.defunit);
        taken += d->displayValue(row, fq).toDouble() * (r > 0 ? r : 1);
    }
    return taken;
}

// Limits the line to its group's open goods less the other lines. With 10 open, 4 on another line
// and 1 box of 12 asked, 6 are left and the box becomes 0.5. Without a matching group or a ratio
// the answer is 0.
double tconsignsalesreturnmodule::limitqty(double qty)
{
    kit::DataSet *d = sqlsalesdetail;
    if (!(qty > 0))
        return 0;
    const tconsigngood *g = groupof(str(d, "productid"), str(d, "departement"), str(d, "snproduct"));
    if (!g)
        return 0;
    const double r = ratio(str(d, "unit"), g->defunit);
    if (!(r > 0))
        return 0;
    const double left = g->open - takenelsewhere(*g);
    if (qty * r > left + tiny) {
        notice(QStringLiteral("str_qtyadjusted"));
        return left > 0 ? left / r : 0;
    }
    return qty;
}

bool tconsignsalesreturnmodule::enterqty(double qty)
{
    kit::DataSet *d = sqlsalesdetail;
    if (!d->editing())
        d->edit();
    const double kept = limitqty(qty);
    setf(d, "returnqty", kept);
    lineamount();
    return kept > 0;
}

bool tconsignsalesreturnmodule::beforesave()
{
    if (!gathersave())
        return false;
    if (reference().isEmpty())
        return refuse(QStringList{QStringLiteral("lbl_salesconsignid"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("salesidref"));
    return true;
}

// Locks the sale, then the products, and reads the open goods afterwards, so that two returns
// can't both take the same rest. The sale must still be open and belong to the header's customer
// and division, whatever held when it was chosen.
bool tconsignsalesreturnmodule::savechecks()
{
    const QString id = transid().trimmed(), sale = reference();
    if (!numberfree(id, editingsaved()))
        return false;
    if (editingsaved()) {
        kit::SqlQuery paid(QStringLiteral("sqlpaidinfull"), conn_, trans_);
        paid.setSql(QStringLiteral("select paidinfull from salesconsign where salesid=:pid"));
        paid.setParam(QStringLiteral("pid"), id);
        paid.open();
        if (num(&paid, "paidinfull") != 0)
            return refuse(QStringLiteral("str_noeditpconsignfull"));
    }
    // the sale, locked: returns and sales of it judge one after the other
    step("lock");
    kit::SqlQuery s(QStringLiteral("sqlsalesconsign"), conn_, trans_);
    s.setSql(QStringLiteral("select salesid from salesconsign where salesid=:pid and kind=0 and paidinfull=0 and "
                            "customerid=:pcustomer and division=:pdivision for update"));
    s.setParam(QStringLiteral("pid"), sale);
    s.setParam(QStringLiteral("pcustomer"), customerid());
    s.setParam(QStringLiteral("pdivision"), str(sqlsales, "division"));
    s.open();
    if (s.isEmpty())
        return refuse(QStringLiteral("str_consignnotsale"), sale, QStringLiteral("salesidref"));
    std::map<QString, tproduct> products;
    if (!lockedproducts(products))
        return false;
    const std::vector<tconsigngood> goods = consignopengoods(conn_, trans_, sale, id);
    // Keyed by the address of the group in goods, which is const and outlives the map, so the
    // addresses hold.
    std::map<const tconsigngood *, double> back;
    kit::SqlQuery *d = sqlsalesdetail;
    for (d->first(); !d->eof(); d->next()) {
        const QString product = str(d, "productid");
        const tproduct &p = products.at(product);
        if (p.category == 1)
            return refuse(QStringLiteral("str_servicecantsreturned"), product);
        const double qty = num(d, "returnqty");
        const double r = ratio(str(d, "unit"), p.defunit);
        if (!std::isfinite(qty) || !(qty > 0) || !(r > 0))
            return refuse(QStringLiteral("str_qtynegative"), product, QStringLiteral("returnqty"));
        const auto g = std::find_if(goods.begin(), goods.end(), [&](const tconsigngood &x) {
            return x.productid == product && x.departement == str(d, "departement") &&
                   x.snproduct == str(d, "snproduct");
        });
        if (g == goods.end())
            return refuse(QStringLiteral("str_consignoveropen"), product + QStringLiteral(": 0"),
                          QStringLiteral("returnqty"));
        back[&*g] += qty * r;
    }
    // Judged after the loop because lines can share a group: two lines of 3 against 5 open would
    // pass one by one, but 6 together are refused.
    for (const auto &[g, qty] : back)
        if (qty > g->open + tiny)
            return refuse(QStringLiteral("str_consignoveropen"), g->productid + QStringLiteral(": ") + shown(g->open),
                          QStringLiteral("returnqty"));
    return true;
}

// judgepaid() has to count this return's lines too, so they must already be stored when it runs.
bool tconsignsalesreturnmodule::saveothers()
{
    step("settle");
    judgepaid(reference(), transid(), documentdate());
    return true;
}

// Sets or lifts the settled mark on the sale and the documents against it, found together by
// salesidref. Goods still open lift it; with none open it is set, with the date and the number in
// by. An empty by, as after a delete, can reopen a sale but not settle it.
void tconsignsalesreturnmodule::judgepaid(const QString &sale, const QString &by, const QDate &date)
{
    if (sale.isEmpty())
        return;
    kit::SqlQuery q(QStringLiteral("sqlpaidinfull"), conn_, trans_);
    if (!consignopengoods(conn_, trans_, sale).empty()) {
        // goods are open: nothing of the sale is settled
        q.setSql(QStringLiteral("update salesconsign set paidinfull=0,paidinfulldate=null,paidinfullref='' where "
                                "salesidref=:psale and paidinfull<>0"));
        q.setParam(QStringLiteral("psale"), sale);
        q.execSql();
        return;
    }
    if (by.isEmpty())
        return;
    q.setSql(QStringLiteral("update salesconsign set paidinfull=1,paidinfulldate=:pdate,paidinfullref=:pby where "
                            "salesidref=:psale"));
    q.setParam(QStringLiteral("pdate"), date);
    q.setParam(QStringLiteral("pby"), by);
    q.setParam(QStringLiteral("psale"), sale);
    q.execSql();
}

// Goods the deleted return had taken back are open again, so the sale may lose its mark; the empty
// number rules out setting one.
void tconsignsalesreturnmodule::afterdeleterows(const QString &)
{
    judgepaid(reference(), QString(), documentdate());
}

// judgepaid() changes the marks straight in the table, so the open header doesn't show them until
// it is refreshed.
void tconsignsalesreturnmodule::aftersave()
{
    tconsignsalesdocmodule::aftersave();
    // the marks the save set, and what a later edit may return
    sqlsales->refresh();
    loadgoods();
}
