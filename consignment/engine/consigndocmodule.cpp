// The header rules shared by the consignment purchase and its return, and
// the consignment purchase itself: its lines, save and delete.
#include "consignment/engine/consigndocmodule.h"

#include "app/langtexts.h"
#include "dataentry/engine/stockdocfields.h"
#include "dataentry/engine/unsaved.h"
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
#include <array>
#include <cmath>
#include <tuple>

using namespace stockdoc;

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

const char *const headercolumns =
    "purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,ratedefault,rateused,memo,"
    "memoedit,division,printed,paidinfull,paidinfulldate,paidinfullref,usercreate,useredit";

// The left join keeps a line whose product row is gone; it then loads with a null productname.
// That name comes from product and is not a column of the detail table.
const char *const detailsql =
    "select a.transid,a.transdate,a.purchaseid,a.purchaseidref,a.productid,a.snproduct,a.expireddate,"
    "a.purchaseqty,a.returnqty,a.salesqty,a.unit,a.price,a.salesprice,a.salespercentdisc,a.salesvaluedisc,"
    "a.grossamount,a.taxid,a.purchasetax,a.returntax,a.netamount,a.memo,a.departement,a.usercreate,a.useredit,"
    "b.name as productname from purchaseconsigndetail as a left join product as b on b.id=a.productid "
    "where a.purchaseid=:ppurchaseid order by a.transid";

} // namespace

// The supplier's side

namespace {

// The values are matched to the fields of tconsignside by position, so a field added or moved
// there has to be added or moved here too.
const tconsignside supplierside = {
    "purchaseconsign", "purchaseconsigndetail", "purchaseid", "purchaseidref", "purchasedate", "purchasetime",
    "supplierid",      "022002",                "sqlpurchase", "sqlpurchasedetail", "sqlsupplier",
    headercolumns,     detailsql,               false,
};

} // namespace

// sqlpurchase, sqlpurchasedetail and sqlsupplier are further names for the queries the base class
// holds (headerq_, detailq_, sqlparty), not queries of their own. The base has to be built first,
// and context and settings are moved into it, so the body must not read those two parameters.
tconsigndocmodule::tconsigndocmodule(const tdocmode &mode, int kind, kit::tmysqlconnection *connection,
                                     kit::SqlTransaction *transaction, tdoccontext context,
                                     tconsignsettings settings, QObject *parent)
    : tconsignheadermodule(supplierside, mode, kind, connection, transaction, std::move(context),
                           std::move(settings), parent),
      sqlpurchase(headerq_),
      sqlpurchasecount(new kit::SqlQuery(QStringLiteral("sqlpurchasecount"), connection, transaction, this)),
      sqlpurchasedetail(detailq_), sqlsupplier(sqlparty),
      sqltaxes(new kit::SqlQuery(QStringLiteral("sqltaxes"), connection, transaction, this))
{
    // The list condition is appended straight after the where clause, so it narrows the same
    // query. An inactive supplier yields no row here, even when an older document names it.
    sqlsupplier->setSql(QStringLiteral("select id,name,suppliergroup,address,taxid,isactive,payableacc,"
                                       "downpaymentacc from supplier where id=:pid and isactive=1") +
                        listcondition(conn_, QStringLiteral("suppliergroup"), listright(QStringLiteral("022001"))));
    // name1 is the label with its rate, so a tax named Standard with percent 10 reads "Standard
    // (10%)".
    sqltaxes->setSql(QStringLiteral("select id,concat(name,' (',cast(percent as char(3)),'%)') as name1,percent,"
                                    "inclusive from taxes order by id"));
}

tconsigndocmodule::~tconsigndocmodule() = default;

// An edit leaves paidinfullref as it is stored; a new header alone starts with it blank.
void tconsigndocmodule::stampheader(kit::DataSet &ds)
{
    if (ds.state() == kit::DataSetState::Insert)
        setf(&ds, "paidinfullref", QString());
}

// The taxes are closed before they are opened so that a second call reads them afresh. taxof()
// finds nothing while this list is closed, and line amounts are then worked out with no tax.
void tconsigndocmodule::openlists()
{
    tconsignheadermodule::openlists();
    sqltaxes->close();
    sqltaxes->open();
}

// The clock supplies the milliseconds alone; date and time stay the document's. A document of
// 14:05:09 saved when the clock stands at 250 ms gets 14:05:09.250. The purchase uses this moment
// for its new stock layers.
QDateTime tconsigndocmodule::savemoment() const
{
    return QDateTime(documentdate(), documenttime()).addMSecs(now().time().msec());
}

// The purchase calls this as the first of its save checks, with own true when a saved document is
// being edited; false stops the save.
bool tconsigndocmodule::numberfree(const QString &id, bool own)
{
    // The counters of purchases, returns and payments are shared with the
    // purchase documents: a number is taken when any of them, a stock row
    // of another kind or a journal bears it.
    return numberfreeof(id, own,
                        {
                            {"select 1 from purchaseconsign where purchaseid=:pid", false},
                            {"select 1 from purchase where purchaseid=:pid", true},
                            {"select 1 from purchaseconsignpayments where purchaseid=:pid", true},
                            {"select 1 from payablepayment where transid=:pid", true},
                            {"select 1 from inventory where transid=:pid and transtype not in (19,20) limit 1", true},
                            {"select 1 from journaltrans where jtid=:pid limit 1", true},
                        });
}

// linesums() gives its sums in the order of the column names passed, so the indexes below must
// follow that list. Quantity and tax go through qtycolumn() and taxcolumn() instead of fixed
// names.
tconsigndocmodule::ttotals tconsigndocmodule::totals() const
{
    ttotals t;
    const std::vector<double> s = linesums({qtycolumn(), "grossamount", taxcolumn(), "netamount"}, t.items);
    t.qty = s[0];
    t.gross = s[1];
    t.tax = s[2];
    t.net = s[3];
    return t;
}

QStringList tconsigndocmodule::auditvalues()
{
    return {supplierid(), consigntotaltext(totals().net)};
}

// Returns true also when no line is being edited, as there is then nothing to post. An unfinished
// line is thrown away, not kept for correction, and false reports that; totalschanged is emitted
// after a real post.
bool tconsigndocmodule::postline()
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->active() || !d->editing())
        return true;
    const kit::Field *q = d->findField(QLatin1String(qtycolumn()));
    // Written as not above 0 instead of 0 or less, so that a quantity that is not a number is
    // dropped as well.
    if (str(d, "productid").trimmed().isEmpty() || !q || !(q->asFloat() > 0)) {
        d->cancel();
        return false;
    }
    d->post();
    lastproductid_ = str(d, "productid");
    emit totalschanged();
    return true;
}

// Remembers the product of the line the cursor is on, which enterserial() may repeat on an empty
// line. A blank product leaves the earlier one remembered.
void tconsigndocmodule::notelastproduct()
{
    kit::DataSet *d = sqlpurchasedetail;
    if (d->active() && !d->isEmpty() && !str(d, "productid").trimmed().isEmpty())
        lastproductid_ = str(d, "productid");
}

// The result points into the caller's buffer, so the buffer must live as long as the pointer is
// used. Null means the list is closed or has no such id. The search moves the cursor of sqltaxes.
const tpurchasetax *tconsigndocmodule::taxof(int id, tpurchasetax &buffer) const
{
    if (!sqltaxes->active() || !sqltaxes->locate(QStringLiteral("id"), id))
        return nullptr;
    buffer.percent = num(sqltaxes, "percent");
    buffer.inclusive = num(sqltaxes, "inclusive") != 0;
    return &buffer;
}

// Works from the tax id already on the line, so a caller that changes the tax must store it first.
// The line must be in edit or insert state, which the callers see to. The tax amount held so far
// is handed in too, and is then overwritten by the result.
void tconsigndocmodule::lineamounts(double qty, double price)
{
    kit::DataSet *d = sqlpurchasedetail;
    tpurchasetax buffer;
    const tpurchasetax *tax = taxof(static_cast<int>(num(d, "taxid")), buffer);
    const tpurchaselineamounts a = purchaselineamounts(qty, price, 0, tax, num(d, taxcolumn()));
    setf(d, "grossamount", a.gross);
    setf(d, taxcolumn(), a.tax);
    setf(d, "netamount", a.net);
}

// A memo of "-" counts as none and is replaced by the text for key, a colon and the supplier's
// name. The name is read from sqlsupplier, so the supplier has to be looked up before this is
// called. The result is cut to 100 characters.
QString tconsigndocmodule::stockmemo(const char *key) const
{
    QString memo = str(sqlpurchase, editingsaved() ? "memoedit" : "memo");
    if (memo == QLatin1String("-"))
        memo = getstr(L(key)) + QStringLiteral(": ") + (hasrow(sqlsupplier) ? str(sqlsupplier, "name") : QString());
    return memo.left(100);
}

// The consignment purchase

struct tconsignpurchasemodule::tsaverun {
    // What one save carries from step to step: beforesave() creates it and fills these fields,
    // savechecks() adds the document, posting and stock rows, and savestock() writes from them.
    // useredit stays null for a new purchase.
    QString id, division, supplier, memo, usercreate, useredit;
    QDateTime stamp;
    // The input of postpurchase(). Its products map is needed again in savestock(), for the
    // default units.
    tpurchasedocument doc;
    tpurchaseposting posting;
    // The posting's stock rows completed with number, place, supplier, users and moment, ready to
    // be written.
    std::vector<tstockrow> stock;
};

tconsignpurchasemodule::tconsignpurchasemodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                                               kit::SqlTransaction *transaction, tdoccontext context,
                                               tconsignsettings settings, QObject *parent)
    : tconsigndocmodule(mode, 0, connection, transaction, std::move(context), std::move(settings), parent)
{
}

// Fills a fresh line with defaults. The numeric fields get 0 and the quantity 1, so the later
// arithmetic finds values instead of nulls.
void tconsignpurchasemodule::newline()
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->active())
        showdetail();
    // A line already being inserted is reset to the defaults instead of a second one being
    // appended.
    if (d->state() != kit::DataSetState::Insert)
        d->append();
    setf(d, "purchaseid", transid());
    setf(d, "purchaseqty", 1);
    for (const char *f : {"returnqty", "salesqty", "price", "salesprice", "salespercentdisc", "salesvaluedisc",
                          "grossamount", "taxid", "purchasetax", "returntax", "netamount"})
        setf(d, f, 0);
    setf(d, "memo", QStringLiteral("-"));
    // the column's default held in the cache too: a line saved and edited
    // again writes it back as it is stored, never as a null
    setf(d, "snproduct", QStringLiteral(""));
    // The department given by the right is used when the list contains it. If it is blank or not
    // in the list, the list's current row is taken. With the list closed or empty there is nothing
    // to compare with, and the right's value goes in as it is, even blank.
    const QString dep = listright(QStringLiteral("004002")).trimmed();
    if (sqldepartement->active() && !sqldepartement->isEmpty() &&
        !(dep.isEmpty() ? false : sqldepartement->locate(QStringLiteral("id"), dep)))
        setf(d, "departement", str(sqldepartement, "id"));
    else
        setf(d, "departement", dep);
}

// Looks the product up, then fills the line in a fixed order: product and tax, prices, discount,
// quantity, amounts. Each step reads from the line what the earlier ones stored. The line's
// department and the header's division must be set beforehand, because they decide which prices
// apply.
tdocentry tconsignpurchasemodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->edit();
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookupproduct(id);
    // The quantity of 0 matters most here: postline() drops a line without a quantity, so a failed
    // entry does not get posted.
    auto clear = [&] {
        setf(d, "productname", QString());
        setf(d, "purchaseqty", 0);
        setf(d, "unit", QString());
        for (const char *f : {"price", "salesprice", "salespercentdisc", "salesvaluedisc"})
            setf(d, f, 0);
    };
    // The blank code is tested first because no lookup was made for it, and sqlfindproduct may
    // still hold the row of an earlier one.
    if (id.isEmpty() || !hasrow(sqlfindproduct)) {
        clear();
        tell(QStringLiteral("str_productnotfound"), id);
        refuse(QStringLiteral("str_productnotfound"), id);
        return tdocentry::notfound;
    }
    // Category 1 marks a service, which has no stock to take in. savechecks() tests this again
    // against the product table at save time.
    if (num(sqlfindproduct, "category") == 1) {
        clear();
        tell(QStringLiteral("str_servicecantpurchased"), id);
        refuse(QStringLiteral("str_servicecantpurchased"), id);
        return tdocentry::refused;
    }
    setf(d, "productid", str(sqlfindproduct, "id"));
    setf(d, "productname", str(sqlfindproduct, "name"));
    const QString unit = str(sqlfindproduct, "defunit");
    setf(d, "unit", unit);
    setf(d, "taxid", num(sqlfindproduct, "taxtype"));
    setf(d, "salesvaluedisc", 0);
    // the stored prices are per default unit in the company currency
    double cost = num(sqlfindproduct, "costprice"), sales = num(sqlfindproduct, "salesprice1");
    // A row for this product at the header's division and the line's department overrides both
    // prices of the product itself, even with zeros.
    kit::SqlQuery pm(QStringLiteral("sqlcheckstock"), conn_, trans_);
    pm.setSql(QStringLiteral("select costprice,salesprice1 from productmanagement where productid=:pproductid and "
                             "divisionid=:pdivisionid and departementid=:pdepartementid"));
    pm.setParam(QStringLiteral("pproductid"), str(d, "productid"));
    pm.setParam(QStringLiteral("pdivisionid"), str(sqlpurchase, "division"));
    pm.setParam(QStringLiteral("pdepartementid"), str(d, "departement"));
    pm.open();
    if (!pm.isEmpty()) {
        cost = num(&pm, "costprice");
        sales = num(&pm, "salesprice1");
    }
    // From company currency to the document's: a cost of 10 at a ratetoused_ of 1.5 becomes a
    // price of 15. savestock() goes the other way with ratetodefault_.
    setf(d, "price", cost * ratetoused_);
    setf(d, "salesprice", sales * ratetoused_);
    calcdisc();
    // A line without a quantity is tried with 1. limitqty() may still bring that down to 0 when
    // the stock maximum is reached.
    const double qty = limitqty(num(d, "purchaseqty") > 0 ? num(d, "purchaseqty") : 1);
    setf(d, "purchaseqty", qty);
    lineamounts(qty, num(d, "price"));
    return tdocentry::ok;
}

// Changes the unit and converts both prices so that they stay the same per default unit. It reads
// sqlfindproduct right after checkunit() without a lookup of its own.
tdocentry tconsignpurchasemodule::enterunit(const QString &unit)
{
    clearresult();
    kit::DataSet *d = sqlpurchasedetail;
    if (const tdocentry checked = checkunit(unit); checked != tdocentry::ok)
        return checked;
    const QString defunit = str(sqlfindproduct, "defunit");
    // what the line held, in the company currency per default unit
    const double oldratio = unitRatio(ctx_.units, str(d, "unit"), defunit);
    const double ratio = unit == defunit ? 1 : unitRatio(ctx_.units, unit, defunit);
    if (!d->editing())
        d->edit();
    // With a box of 12 at 120, oldratio is 12 and the price per default unit 10; changing to a
    // pack of 6 gives 60. A ratio of 0, as for a unit not known, takes the old price as per
    // default unit already. No exchange rate is applied, so the prices stay in the currency the
    // line holds.
    const double perdefault = oldratio > 0 ? num(d, "price") / oldratio : num(d, "price");
    const double salesperdefault = oldratio > 0 ? num(d, "salesprice") / oldratio : num(d, "salesprice");
    setf(d, "unit", unit);
    setf(d, "price", perdefault * ratio);
    setf(d, "salesprice", salesperdefault * ratio);
    calcdisc();
    // The new unit must be on the line by now, since limitqty() reads it from there to convert the
    // quantity.
    const double qty = limitqty(num(d, "purchaseqty"));
    setf(d, "purchaseqty", qty);
    lineamounts(qty, num(d, "price"));
    return tdocentry::ok;
}

// Returns the part of qty, in the line's unit, that fits under the stock maximum. A quantity that
// is not above 0 gives 0, and one for an unknown product comes back unchanged. The lookup leaves
// sqlfindproduct on the line's product.
double tconsignpurchasemodule::limitqty(double qty)
{
    kit::DataSet *d = sqlpurchasedetail;
    lookupproduct(str(d, "productid"));
    if (!hasrow(sqlfindproduct) || !(qty > 0))
        return qty > 0 ? qty : 0;
    const QString defunit = str(sqlfindproduct, "defunit");
    const QString unit = str(d, "unit").isEmpty() ? defunit : str(d, "unit");
    const double ratio = unit == defunit ? 1 : unitRatio(ctx_.units, unit, defunit);
    if (!(ratio > 0))
        return qty; // no unit yet: the save asks for one
    double maximum = num(sqlfindproduct, "maximum");
    kit::SqlQuery pm(QStringLiteral("sqlcheckstock"), conn_, trans_);
    pm.setSql(QStringLiteral("select maximum from productmanagement where productid=:pproductid and "
                             "divisionid=:pdivisionid and departementid=:pdepartementid"));
    pm.setParam(QStringLiteral("pproductid"), str(d, "productid"));
    pm.setParam(QStringLiteral("pdivisionid"), str(sqlpurchase, "division"));
    pm.setParam(QStringLiteral("pdepartementid"), str(d, "departement"));
    pm.open();
    // The place's own maximum replaces the product's even when it is 0, and 0 means no limit.
    if (!pm.isEmpty())
        maximum = num(&pm, "maximum");
    if (!(maximum > 0))
        return qty;
    tstockplace place;
    place.productid = str(d, "productid");
    place.division = str(sqlpurchase, "division");
    place.departement = str(d, "departement");
    // Stock is asked for at the document's date and time, not at the moment of typing.
    place.at = QDateTime(documentdate(), documenttime());
    place.owntransid = transid();
    place.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    const double stock = tstockledger(*conn_).onhand(place);
    // The comparison is made in default units. With a maximum of 100, a stock of 70 and 5 boxes of
    // 12 wanted, 70 + 60 is over 100, so (100 - 70) / 12 = 2.5 boxes are allowed. The result may
    // be a fraction, and it is 0 when the stock is already at the maximum or above.
    const double wanted = qty * ratio;
    if (stock + wanted <= maximum)
        return qty;
    const double allowed = (maximum - stock) / ratio;
    return allowed > 0 ? allowed : 0;
}

// False means nothing of the quantity was kept. A quantity that was merely cut still returns true,
// so the caller has to read the line to see what was stored.
bool tconsignpurchasemodule::enterqty(double qty)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->edit();
    const double kept = limitqty(qty);
    setf(d, "purchaseqty", kept);
    lineamounts(kept, num(d, "price"));
    return kept > 0;
}

// The serial itself is not used here. On a line without a product this repeats the last product
// noted, so that serials of one product can be entered in a row; a line that has a product is left
// alone.
tdocentry tconsignpurchasemodule::enterserial(const QString &)
{
    clearresult();
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->active() || !str(d, "productid").trimmed().isEmpty() || lastproductid_.isEmpty())
        return tdocentry::ok;
    if (!d->editing())
        d->edit();
    setf(d, "productid", lastproductid_);
    return enterproduct(lastproductid_);
}

void tconsignpurchasemodule::enterprice(double price)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->edit();
    setf(d, "price", price);
    lineamounts(num(d, "purchaseqty"), price);
}

// The tax id is stored before the amounts are worked out, because lineamounts() reads it from the
// line.
void tconsignpurchasemodule::entertax(int taxid)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->edit();
    setf(d, "taxid", taxid);
    lineamounts(num(d, "purchaseqty"), num(d, "price"));
}

// Turns the percentage into a value: 20 percent of a sales price of 150 is 30. It has to run after
// each change of the sales price, and the line must be in edit state.
void tconsignpurchasemodule::calcdisc()
{
    kit::DataSet *d = sqlpurchasedetail;
    setf(d, "salesvaluedisc", num(d, "salespercentdisc") / 100.0 * num(d, "salesprice"));
}

// Works back from the sales price to the purchase price: a margin of 50 on a sales price of 200 is
// 25 percent and sets the price to 150. Without a sales price the purchase price stays as it was.
// A margin above the sales price gives a negative price, which savechecks() refuses.
void tconsignpurchasemodule::entermarginvalue(double value)
{
    kit::DataSet *d = sqlpurchasedetail;
    if (!d->editing())
        d->edit();
    const double sales = num(d, "salesprice");
    setf(d, "salesvaluedisc", value);
    // a sales price of 0 gives no percent
    setf(d, "salespercentdisc", sales != 0 ? value / sales * 100.0 : 0);
    if (sales != 0)
        enterprice(sales - value);
}

// Starts a new run for this save. The old one is dropped first, so a refused header leaves no run
// behind.
bool tconsignpurchasemodule::beforesave()
{
    run_.reset();
    if (!gatherheader("str_supplier"))
        return false;
    kit::DataSet *h = sqlpurchase;
    run_ = std::make_shared<tsaverun>();
    tsaverun &run = *run_;
    run.id = transid().trimmed();
    run.division = str(h, "division");
    run.supplier = supplierid();
    // Taken once, so that the new layers of this save share one moment.
    run.stamp = savemoment();
    // An edit keeps the user who created the purchase and records the present one as its editor.
    if (editingsaved()) {
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    // The supplier is looked up again at save time, and stockmemo() below needs the row this
    // leaves in sqlsupplier.
    if (entersupplier(run.supplier) != tdocentry::ok)
        return refuse(QStringLiteral("str_notfound"), run.supplier, QStringLiteral("supplierid"));
    run.memo = stockmemo("str_consignpurchase");
    return true;
}

void tconsignpurchasemodule::afterfailedsave()
{
    tconsigndocmodule::afterfailedsave();
    run_.reset();
}

// Checks the document against the database and prepares the stock rows. Apart from stamping the
// lines it leaves the writing to savestock(), which relies on the run filled here. It needs the
// run made by beforesave().
bool tconsignpurchasemodule::savechecks()
{
    tsaverun &run = *run_;
    if (!numberfree(run.id, editingsaved()))
        return false;
    if (editingsaved()) {
        // a purchase its payments settled stays as they paid it; the lock
        // keeps a payment from judging it meanwhile
        kit::SqlQuery paid(QStringLiteral("sqlpaidinfull"), conn_, trans_);
        paid.setSql(QStringLiteral("select paidinfull from purchaseconsign where purchaseid=:pid for update"));
        paid.setParam(QStringLiteral("pid"), run.id);
        paid.open();
        if (num(&paid, "paidinfull") != 0)
            return refuse(QStringLiteral("str_noeditpconsignfull"));
    }
    kit::SqlQuery *d = sqlpurchasedetail;
    QStringList ids;
    for (d->first(); !d->eof(); d->next())
        if (!str(d, "productid").isEmpty())
            ids << str(d, "productid");
    ids.removeDuplicates();
    // The products are locked before the layers and draws are read, so that the figures judged
    // below still hold when the stock is written.
    tstockledger ledger(*conn_);
    step("lock");
    ledger.lockproducts(ids);
    tpurchasedocument &doc = run.doc;
    // This rate leads from the document's currency to the company's, the reverse of the one used
    // when a product is entered.
    doc.rate = ratetodefault_;
    doc.units = ctx_.units;
    if (!ids.isEmpty()) {
        kit::SqlQuery p(QStringLiteral("sqlsaveproduct"), conn_, trans_);
        p.setSql(QStringLiteral("select id,category,defunit,groupunit from product where ") +
                 kit::sqlinlist(conn_, QStringLiteral("id"), ids));
        p.open();
        for (p.first(); !p.eof(); p.next()) {
            tpurchaseproduct &pr = doc.products[str(&p, "id")];
            pr.defunit = str(&p, "defunit").trimmed();
            pr.groupunit = str(&p, "groupunit");
            pr.category = static_cast<int>(num(&p, "category"));
        }
    }
    // An id the query did not return has no entry in the map, which is how a product deleted in
    // the meantime is noticed.
    for (const QString &id : ids) {
        auto it = doc.products.find(id);
        if (it == doc.products.end())
            return refuse(QStringLiteral("str_productnotfound"), id);
        if (it->second.category == 1)
            return refuse(QStringLiteral("str_servicecantpurchased"), id);
    }
    // The layers other documents drew from: each keeps its moment, and its
    // lines hold at least what was drawn, with product, unit, serial, place
    // and price unchanged.
    using tkey = std::tuple<QString, QString, QString>; // product, departement, serial
    struct tlayer {
        QDateTime transdate;
        QString datereference;
        double invin = 0, invvalue = 0, drawn = 0;
    };
    // Stays empty for a new purchase, so the layer checks below then have nothing to refuse. Lines
    // with the same product, department and serial share one entry: their draws add up, while
    // invvalue is that of the last row read.
    std::map<tkey, tlayer> layers;
    if (editingsaved()) {
        for (const tstockrow &r : ledger.documentrows(run.id))
            if (r.transtype == stockcode::consignin) {
                tlayer &l = layers[{r.productid, r.departement, r.snproduct}];
                l.transdate = r.transdate;
                l.datereference = r.datereference;
                l.invin += r.invin;
                l.invvalue = r.invvalue;
            }
        // A draw may create an entry with no incoming row. Its date reference is then empty and
        // the new moment is used, but the drawn quantity still has to be covered.
        for (const tstockledger::tlayerdraw &w : ledger.drawnfrom(run.id, {stockcode::consignin}, {}, true))
            if (w.division == run.division)
                layers[{w.productid, w.departement, w.snproduct}].drawn += w.qty;
        // what the saved lines were
        kit::SqlQuery old(QStringLiteral("sqloldlines"), conn_, trans_);
        // Read from the table while it still holds the lines as last saved; the dataset already
        // carries the changes to compare.
        old.setSql(QStringLiteral("select transid,productid,unit,snproduct,departement from purchaseconsigndetail "
                                  "where purchaseid=:pid"));
        old.setParam(QStringLiteral("pid"), run.id);
        old.open();
        std::map<qint64, std::array<QString, 4>> was;
        for (old.first(); !old.eof(); old.next())
            was[static_cast<qint64>(num(&old, "transid"))] = {str(&old, "productid"), str(&old, "unit"),
                                                              str(&old, "snproduct"), str(&old, "departement")};
        for (d->first(); !d->eof(); d->next()) {
            // A line added in this edit has no stored number yet, so it has no earlier state to
            // compare.
            const kit::Field *t = d->findField(QStringLiteral("transid"));
            if (!t || t->isNull())
                continue;
            auto w = was.find(static_cast<qint64>(t->asFloat()));
            if (w == was.end())
                continue;
            const std::array<QString, 4> now{str(d, "productid"), str(d, "unit"), str(d, "snproduct"),
                                             str(d, "departement")};
            // The layer is sought under the old values, in the key's order of product, department,
            // serial, which differs from the order of the array. If a layer was drawn from,
            // changing just the unit of its line is enough to refuse the save.
            auto l = layers.find({w->second[0], w->second[3], w->second[2]});
            if (now != w->second && l != layers.end() && l->second.drawn > emptylot)
                return refuse(QStringLiteral("str_consignlayerdrawn"), w->second[0], QStringLiteral("productid"));
        }
    }
    std::map<tkey, double> newin;
    for (d->first(); !d->eof(); d->next()) {
        tpurchasegoods g;
        g.productid = str(d, "productid");
        g.snproduct = str(d, "snproduct");
        g.expireddate = d->fieldByName(QStringLiteral("expireddate"))->asDate();
        g.unit = str(d, "unit");
        g.departement = str(d, "departement");
        g.qty = num(d, "purchaseqty");
        g.price = num(d, "price");
        g.gross = num(d, "grossamount");
        g.tax = num(d, "purchasetax");
        g.taxid = static_cast<int>(num(d, "taxid"));
        // Unfinished lines are passed over without a refusal, including those whose quantity is
        // not a number.
        if (g.productid.isEmpty() || !(g.qty > 0))
            continue;
        // An infinite quantity passes the test above, and a price that is not a number is not
        // below 0, so both need the test for finite values.
        if (!std::isfinite(g.qty) || !std::isfinite(g.price) || g.price < 0)
            return refuse(QStringLiteral("str_qtynegative"), g.productid, QStringLiteral("price"));
        if (g.unit.isEmpty())
            return refuse(QStringLiteral("str_unitnotfound"), g.unit, QStringLiteral("unit"));
        doc.goods.push_back(g);
    }
    // the layers in, their costs: the purchase's own rules, with no journal
    run.posting = postpurchase(doc);
    // Null means every unit was resolved. The test is for null and not for empty, so a blank unit
    // name is reported as well.
    if (!run.posting.unitnotfound.isNull())
        return refuse(QStringLiteral("str_unitnotfound"), run.posting.unitnotfound, QStringLiteral("unit"));
    const QString dateref = lotdatereference(run.stamp);
    // Each row is copied, so the posting stays as postpurchase() returned it while the copy gets
    // the document's fields.
    for (tstockrow r : run.posting.stock) {
        tkey key{r.productid, r.departement, r.snproduct};
        auto l = layers.find(key);
        const bool drawn = l != layers.end() && l->second.drawn > emptylot;
        r.transid = run.id;
        r.transtype = stockcode::consignin;
        r.division = run.division;
        r.supplier = run.supplier;
        r.reference = run.id;
        r.memo = run.memo;
        r.usercreate = run.usercreate;
        r.useredit = run.useredit;
        // A layer that was saved before keeps its moment and date reference, drawn or not. A
        // product, department or serial new to the purchase gets the moment of this save.
        if (l != layers.end() && !l->second.datereference.isEmpty()) {
            r.transdate = l->second.transdate;
            r.datereference = l->second.datereference;
        } else {
            r.transdate = run.stamp;
            r.datereference = dateref;
        }
        // The cost of a drawn layer is fixed, since other documents have used it; the small
        // tolerance absorbs rounding in the calculation. An undrawn layer may change its price
        // freely.
        if (drawn && std::abs(r.invvalue - l->second.invvalue) > 0.000001)
            return refuse(QStringLiteral("str_consignlayerdrawn"), r.productid, QStringLiteral("price"));
        newin[key] += r.invin;
        run.stock.push_back(r);
    }
    // Compares sums per key, not single lines. With 8 drawn, lines of 5 and 3 pass, while a single
    // line of 5 is refused. A key no longer in the document counts as 0, so deleting a drawn line
    // is refused too.
    for (const auto &[key, l] : layers) {
        auto n = newin.find(key);
        if (l.drawn > emptylot && (n == newin.end() ? 0 : n->second) + emptylot < l.drawn)
            return refuse(QStringLiteral("str_consignlayerdrawn"),
                          std::get<0>(key) + QStringLiteral(": ") + QString::number(l.drawn, 'g', 12),
                          QStringLiteral("purchaseqty"));
    }
    stamplines(QDateTime(documentdate(), documenttime()));
    return true;
}

// Writes what savechecks() prepared, first the stock rows and then the prices.
bool tconsignpurchasemodule::savestock()
{
    tsaverun &run = *run_;
    step("stock");
    tstockledger ledger(*conn_);
    // The old rows go first; otherwise an edited purchase would have its goods in stock twice.
    ledger.removedocument(run.id, {stockcode::consignin});
    ledger.write(run.stock);
    step("prices");
    // the goods' prices per default unit in the company currency, at the
    // line's place, else the product's own
    std::map<std::pair<QString, QString>, double> salesprices;
    kit::DataSet *d = sqlpurchasedetail;
    for (d->first(); !d->eof(); d->next()) {
        const QString id = str(d, "productid");
        auto p = run.doc.products.find(id);
        if (p == run.doc.products.end() || !(num(d, "purchaseqty") > 0))
            continue;
        const QString unit = str(d, "unit");
        const double u = unit == p->second.defunit ? 1 : unitRatio(ctx_.units, unit, p->second.defunit);
        // A sales price of 120 for a box of 12 at a rate of 2 is stored as 120 / 12 * 2 = 20. When
        // two lines share product and department, the later one decides. A unit without a ratio
        // gives 0.
        salesprices[{id, str(d, "departement")}] = u > 0 ? num(d, "salesprice") / u * ratetodefault_ : 0;
    }
    for (const tpurchasecost &c : run.posting.costs) {
        const double sales = salesprices[{c.productid, c.departement}];
        kit::SqlQuery u(QStringLiteral("sqlupdateproduct"), conn_, trans_);
        // MySQL carries out these assignments from left to right, so netpurchase is built from the
        // new cost and tax. With a cost of 10, a discount of 1 and a tax of 2 it becomes 11.
        // Moving it to the front would use the old values.
        u.setSql(QStringLiteral("update productmanagement set costprice=:pcost,purchasetax=:ptax,"
                                "netpurchase=costprice-purchasedisc+purchasetax,salesprice1=:psales where "
                                "productid=:pproductid and divisionid=:pdivision and departementid=:pdepartement"));
        u.setParam(QStringLiteral("pcost"), c.costprice);
        u.setParam(QStringLiteral("ptax"), c.purchasetax);
        u.setParam(QStringLiteral("psales"), sales);
        u.setParam(QStringLiteral("pproductid"), c.productid);
        u.setParam(QStringLiteral("pdivision"), run.division);
        u.setParam(QStringLiteral("pdepartement"), c.departement);
        // When the update reports a row for the place, the product's own prices stay untouched.
        // The fallback below also records the supplier, which the place's update does not.
        if (u.execSql() > 0)
            continue;
        kit::SqlQuery pr(QStringLiteral("sqlupdateproduct2"), conn_, trans_);
        // netpurchase must again come after costprice and purchasetax.
        pr.setSql(QStringLiteral("update product set costprice=:pcost,purchasetax=:ptax,"
                                 "netpurchase=costprice-purchasedisc+purchasetax,salesprice1=:psales,"
                                 "supplier=:psupplier where id=:pproductid"));
        pr.setParam(QStringLiteral("pcost"), c.costprice);
        pr.setParam(QStringLiteral("ptax"), c.purchasetax);
        pr.setParam(QStringLiteral("psales"), sales);
        pr.setParam(QStringLiteral("psupplier"), run.supplier);
        pr.setParam(QStringLiteral("pproductid"), c.productid);
        pr.execSql();
    }
    return true;
}

// Gathers the documents that refer to this purchase and refuses the deletion with their numbers.
// True means none was found.
bool tconsignpurchasemodule::deleteuses(const QString &id)
{
    // the returns, payments and other documents' stock rows using it
    QStringList users;
    // Each statement returns its number under the name purchaseid, so one loop can read all three.
    // The purchase's own header and stock rows are left out, or it would block its own deletion.
    for (const char *sql : {"select purchaseid from purchaseconsign where purchaseidref=:pid and purchaseid<>:pid",
                            "select purchaseid from purchaseconsignpayments where purchaseidref=:pid",
                            "select distinct transid as purchaseid from inventory where reference=:pid and "
                            "transid<>:pid"}) {
        kit::SqlQuery q(QStringLiteral("sqluses"), conn_, trans_);
        q.setSql(L(sql));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        for (q.first(); !q.eof(); q.next())
            users << str(&q, "purchaseid");
    }
    // One document can turn up in more than one query, for example a return by its header and by
    // its stock row.
    users.removeDuplicates();
    if (!users.isEmpty())
        return refuse(QStringLiteral("str_usedlater"), users.join(QStringLiteral(", ")));
    return true;
}

// Takes out the purchase's incoming stock rows; rows of other types under the same number are not
// named here.
void tconsignpurchasemodule::deleterows(const QString &id)
{
    tstockledger(*conn_).removedocument(id, {stockcode::consignin});
}
