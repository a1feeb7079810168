// The assembly document's entry side: its datasets, the header with its
// numbering, the finished product with the auto-fill from the newest
// earlier assembly, the component lines with the stock check and the
// entry-time costs, the totals and the selling-price check.
#include "inventory/engine/productassemble.h"

#include "app/logtransactions.h"
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/engine/stockdocfields.h"
#include "ledger/stock/serialstock.h"
#include "kit/db/field.h"
#include "kit/text/format.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QDateTime>

using namespace stockdoc;

namespace {

// The left join keeps a line whose product no longer exists, with an empty productname. That name
// comes from product and is not a column of the detail table.
const char *const detailsql = "select productassembledetail.id,productassembledetail.transid,"
                              "productassembledetail.transdate,productassembledetail.productid,"
                              "productassembledetail.snproduct,productassembledetail.expireddate,"
                              "productassembledetail.unit,productassembledetail.qty,productassembledetail.cogs,"
                              "productassembledetail.subtotal,productassembledetail.memo,"
                              "productassembledetail.usercreate,productassembledetail.useredit,"
                              "product.name as productname\n"
                              "from productassembledetail left join product on "
                              "product.id=productassembledetail.productid\n"
                              "where productassembledetail.transid=:pid\n"
                              "order by productassembledetail.id";

tdocmodule *makeproductassemblemode(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tproductassemblemodule(connection, transaction, std::move(context));
}
} // namespace

// The entries are matched to tdocmode's members by position, so a value added or moved here must
// follow the order of that struct. The constructor below hands this record to the base class.
const tdocmode productassemblemode{
    "product assembly", 0, &productassemblefamily,
    {"020", "014", "010", "003", "004", "005", "006"},
    "inventoryidno", logkind::assembling, "tfrmproductassemblefo", "tfrmproductassemblefo",
    "frmproductassemblefo", "cap_productassemble", "transaction/ProductAssemble", nullptr,
    "./config/frmproductassemble.sta",
    "select count(*) as total from productassemble", "select * from productassemble",
    true, false, false, makeproductassemblemode, nullptr, true, "008003"};

// The first three members are other names for the base's head_, count_ and lines_ queries, so a
// change made through either name is seen by both. sqlfindproduct2 holds the finished product
// apart from sqlfindproduct, which follows the component lines; one lookup for both would lose the
// header's product whenever a line is entered.
tproductassemblemodule::tproductassemblemodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                               tdoccontext context, QObject *parent)
    : tstockdocmodule(productassemblemode,
                      {"sqlproductassemble", "sqlproductassemblecount", "sqlassembledetail", detailsql}, connection,
                      transaction, std::move(context), parent),
      sqlproductassemble(head_), sqlproductassemblecount(count_), sqlassembledetail(lines_),
      sqlfindproduct2(new kit::SqlQuery(QStringLiteral("sqlfindproduct2"), connection, transaction, this)),
      sqlinvoiceno(new kit::SqlQuery(QStringLiteral("sqlinvoiceno"), connection, transaction, this)),
      sqlgroup(new kit::SqlQuery(QStringLiteral("sqlgroup"), connection, transaction, this)),
      sqldetail(new kit::SqlQuery(QStringLiteral("sqldetail"), connection, transaction, this))
{
    sqlfindproduct2->setSql(productsql());
    sqlinvoiceno->setSql(QStringLiteral("select id from productassemble where id=:pid"));
    // Newest first matters: canautofill stops at the first row that qualifies, and autofill takes
    // that row as its model.
    sqlgroup->setSql(QStringLiteral("select id,qty,unit\nfrom productassemble\nwhere productid=:pid\norder by "
                                    "transdate desc, transtime desc"));
    sqldetail->setSql(QStringLiteral("select\ntransid,\nproductid,\nunit,\nqty\nfrom productassembledetail\nwhere "
                                     "transid=:pid\norder by id"));
}

tproductassemblemodule::~tproductassemblemodule() = default;

void tproductassemblemodule::notify(const QString &key)
{
    notice(key);
}

QStringList tproductassemblemodule::auditvalues()
{
    const QString cost = ctx_.formatreal ? ctx_.formatreal(totals_.sumcogs)
                                         : kit::formatFloat(totals_.sumcogs, QStringLiteral("#,##0.00"));
    return {str(sqlproductassemble, "productid"), QString::number(totals_.amtitem),
            kit::formatFloat(totals_.sumqty, QStringLiteral("#,##0.#####")), cost};
}

// Old entry state and totals are cleared before the header is appended, so that nothing of the
// previous document reaches the new one.
void tproductassemblemodule::newdocument()
{
    clearentry();
    priceupdate_ = 0;
    totals_ = {};
    appendheader();
    kit::DataSet *h = sqlproductassemble;
    setf(h, family().idcolumn, QString());
    setf(h, "division", userdivision());
    setf(h, "departement", QString());
    setf(h, "productid", QString());
    setf(h, "snproduct", QString());
    setf(h, "unit", QString());
    setf(h, "qty", 0);
    setf(h, "cogs", 0);
    setf(h, "memo", QString());
    // With no product chosen yet, closing the lookup makes finishedname return an empty name
    // instead of the previous document's.
    sqlfindproduct2->close();
    // A preset division opens its list of departements, but the departement itself stays empty
    // until someone enters it; checkbeforesave insists on it.
    const QString division = str(h, "division");
    if (!division.isEmpty())
        opendepartements(division);
    showdetail();
}

// A number drawn shows the new document's (empty) set of lines.
void tproductassemblemodule::afterdraw() { showdetail(); }

// Keeps the finished product's lookup in step with the header, so finishedname and pricecheck read
// the product of the document shown.
void tproductassemblemodule::followheader() { lookup(sqlfindproduct2, str(sqlproductassemble, "productid")); }

void tproductassemblemodule::aftercancel()
{
    tstockdocmodule::aftercancel();
    priceupdate_ = 0;
}

QString tproductassemblemodule::finishedname() const
{
    return hasrow(sqlfindproduct2) ? str(sqlfindproduct2, "name") : QString();
}

// Takes the finished product for a header in edit state and refuses otherwise. An empty code is
// treated like an unknown one: the lookup is closed, unit and quantity are reset and notfound is
// returned.
tdocentry tproductassemblemodule::enterfinished(const QString &code)
{
    clearresult();
    kit::DataSet *h = sqlproductassemble;
    if (!h->editing())
        return tdocentry::refused;
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookup(sqlfindproduct2, id);
    if (id.isEmpty() || !hasrow(sqlfindproduct2)) {
        sqlfindproduct2->close();
        setf(h, "unit", QString());
        setf(h, "qty", 0);
        refuse(QStringLiteral("str_notfound"));
        return tdocentry::notfound;
    }
    // The id is written from the row found, not from the text typed, because the lookup may have
    // matched on another code.
    setf(h, "productid", str(sqlfindproduct2, "id"));
    setf(h, "unit", str(sqlfindproduct2, "defunit"));
    // A new product starts without a quantity, and getsummary then sets the header's unit cost to
    // 0 until one is entered.
    setf(h, "qty", 0);
    getsummary();
    return tdocentry::ok;
}

// Besides answering, this leaves sqlgroup standing on the row it accepted. autofill relies on that
// position, so the loop must return at once and not run on.
bool tproductassemblemodule::canautofill() const
{
    const QString code = str(sqlproductassemble, "productid");
    if (code.isEmpty())
        return false;
    sqlgroup->close();
    sqlgroup->setParam(QStringLiteral("pid"), code);
    sqlgroup->open();
    // the document itself is not its own model
    for (sqlgroup->first(); !sqlgroup->eof(); sqlgroup->next())
        if (str(sqlgroup, "id") != transid())
            return true;
    return false;
}

// Fills the lines from the model assembly, scaled to the quantity asked for, and returns how many
// lines were posted. The header takes the new quantity even when the model's own quantity is 0 or
// less and no line can be scaled from it.
int tproductassemblemodule::autofill(double qty)
{
    if (qty <= 0 || !canautofill() || !sqlproductassemble->editing())
        return 0;
    // the newest earlier assembly (sqlgroup stands on it)
    const QString model = str(sqlgroup, "id");
    const double q0 = num(sqlgroup, "qty");
    setf(sqlproductassemble, "qty", qty);
    if (q0 <= 0)
        return 0;
    sqldetail->close();
    sqldetail->setParam(QStringLiteral("pid"), model);
    sqldetail->open();
    struct tmodel {
        QString productid, unit;
        double qty;
    };
    // The model's lines are copied out first, so the loop that enters components does not depend
    // on the sqldetail cursor.
    std::vector<tmodel> lines;
    for (sqldetail->first(); !sqldetail->eof(); sqldetail->next())
        lines.push_back({str(sqldetail, "productid"), str(sqldetail, "unit"), num(sqldetail, "qty")});
    // A line still being typed is posted, or dropped if it can't be, before new lines are
    // appended.
    if (sqlassembledetail->editing() && !postline())
        cancelline();
    int added = 0;
    for (const tmodel &m : lines) {
        newline();
        // A component whose product is no longer found is skipped, and the rest of the model is
        // still filled in.
        if (entercomponent(m.productid) != tdocentry::ok) {
            cancelline();
            continue;
        }
        // Quantity per finished unit times the new quantity, without rounding: a model of 8 that
        // used 2 gives 0.75 for an assembly of 3.
        const double scaled = m.qty / q0 * qty;
        const double allowed = componentcategory() == 1 ? scaled : checkstock(scaled);
        // A component with nothing in stock gets no line, so the result can hold fewer lines than
        // the model.
        if (allowed <= 0) {
            cancelline();
            continue;
        }
        // Must come after entercomponent, which sets the quantity to 0, and before setsubtotal,
        // which multiplies by it.
        setf(sqlassembledetail, family().qtycolumn, allowed);
        if (!m.unit.isEmpty())
            setf(sqlassembledetail, "unit", m.unit);
        setsubtotal();
        if (postline())
            ++added;
    }
    getsummary();
    return added;
}

// Zeros are set for a fresh component line; other datasets, and lines opened for editing, keep
// their values.
void tproductassemblemodule::linedefaults(kit::DataSet &lines)
{
    kit::DataSet *d = sqlassembledetail;
    if (&lines != d || d->state() != kit::DataSetState::Insert)
        return;
    setf(d, family().qtycolumn, 0);
    setf(d, "cogs", 0);
    setf(d, "subtotal", 0);
}

// Returns -1 when no product is looked up, so that a missing product is not taken for category 0,
// which is stocked. The answer belongs to whatever sqlfindproduct stands on, so the lookup must
// match the line first.
int tproductassemblemodule::componentcategory() const
{
    return hasrow(sqlfindproduct) ? static_cast<int>(num(sqlfindproduct, "category")) : -1;
}

bool tproductassemblemodule::componentbyserial() const
{
    return ctx_.usesnproduct && componentcategory() == 0 && num(sqlfindproduct, "usesn") != 0;
}

// Checks a typed code without touching the line. An empty code passes, which lets the user leave
// the field; a known one is replaced through the reference by the product's id.
tdocentry tproductassemblemodule::checkcomponent(QString &code)
{
    clearresult();
    code = code.trimmed();
    if (code.isEmpty())
        return tdocentry::ok;
    lookup(sqlfindproduct, code);
    if (!hasrow(sqlfindproduct)) {
        refuse(QStringLiteral("str_productnotfound"));
        return tdocentry::notfound;
    }
    code = str(sqlfindproduct, "id"); // an alias becomes the product's id
    return tdocentry::ok;
}

// Fills a line from its product: name, unit, a quantity of 0 and an entry-time unit cost. The
// quantity is left to enterqty or autofill, which measure it against stock.
tdocentry tproductassemblemodule::entercomponent(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlassembledetail;
    if (!d->editing())
        d->edit();
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookup(sqlfindproduct, id);
    if (id.isEmpty() || !hasrow(sqlfindproduct)) {
        setf(d, "productname", QString());
        setf(d, "unit", QString());
        setf(d, family().qtycolumn, 0);
        setsubtotal();
        refuse(QStringLiteral("str_productnotfound"));
        return tdocentry::notfound;
    }
    setf(d, "productid", str(sqlfindproduct, "id"));
    const int category = componentcategory();
    // Category 1 has no lots to take a cost from, so its sales price serves as the unit cost.
    if (category == 1) {
        setf(d, "productname", str(sqlfindproduct, "name"));
        setf(d, "unit", str(sqlfindproduct, "defunit"));
        setf(d, family().qtycolumn, 0);
        setf(d, "snproduct", QString());
        setf(d, "cogs", num(sqlfindproduct, "salesprice1"));
    } else if (category == 0) {
        setf(d, "productname", str(sqlfindproduct, "name"));
        setf(d, "unit", str(sqlfindproduct, "defunit"));
        setf(d, family().qtycolumn, 0);
        showsnlist();
        // When serials are in use the first one listed is preselected with its expiry date. It has
        // to be set before the cost below, which asks for the lots of that serial.
        if (ctx_.usesnproduct && hasrow(sqlSerialNumber)) {
            sqlSerialNumber->first();
            setf(d, "snproduct", str(sqlSerialNumber, "snproduct"));
            setf(d, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
        } else {
            setf(d, "snproduct", QString());
        }
        // the unit cost of the lot the stock out would take first
        double cogs = 0;
        // The cost stays 0 when no departement is entered yet, there is no ledger, or the location
        // has no lot.
        if (ledger_ && !str(sqlproductassemble, "departement").isEmpty()) {
            const std::vector<tlot> lots = ledger_->lots(place(id), str(d, "snproduct"));
            if (!lots.empty())
                cogs = lots.front().invvalue;
        }
        setf(d, "cogs", cogs);
    }
    setsubtotal();
    return tdocentry::ok;
}

// Returns how much of qty the line may take and raises a notice when it lowers it. With 3 on hand,
// 5 comes back as 3 and 2 comes back as 2. A line with a serial is measured against that serial's
// balance, others against the product's stock at the document's location.
double tproductassemblemodule::checkstock(double qty)
{
    kit::DataSet *d = sqlassembledetail;
    const QString productid = str(d, "productid");
    if (!productid.isEmpty())
        lookup(sqlfindproduct, productid);
    // Category 1 isn't measured against stock, so its quantity passes as typed, even before a
    // departement is chosen.
    if (componentcategory() == 1)
        return qty;
    double allowed = qty;
    const QString sn = str(d, "snproduct");
    if (ctx_.usesnproduct && !sn.isEmpty()) {
        showsnlist();
        if (hasrow(sqlSerialNumber) && sqlSerialNumber->locate(QStringLiteral("snproduct"), sn)) {
            const double balance = num(sqlSerialNumber, "balance");
            if (qty > balance) {
                notify(QStringLiteral("str_qtyadjusted"));
                allowed = balance;
            }
        }
    } else if (productid.isEmpty() || str(sqlproductassemble, "departement").isEmpty() || !ledger_) {
        // no location to measure the stock at
        notify(QStringLiteral("str_qtyadjusted"));
        allowed = 0;
    } else {
        const double balance = ledger_->onhand(place(productid));
        if (balance - qty < 0) {
            notify(QStringLiteral("str_qtyadjusted"));
            allowed = balance;
        }
    }
    // A balance below zero would otherwise become the line's quantity: with -2 on hand, 5 is
    // lowered to -2 and returned as 0.
    return allowed > 0 ? allowed : 0;
}

// A negative quantity is refused before the line is put into edit state, so the line keeps its old
// value. Too large a quantity is not refused but lowered by checkstock, and the call still returns
// true.
bool tproductassemblemodule::enterqty(double qty)
{
    clearresult();
    if (qty < 0) {
        refuse(QStringLiteral("str_qtynegative"));
        return false;
    }
    kit::DataSet *d = sqlassembledetail;
    if (!d->editing())
        d->edit();
    setf(d, family().qtycolumn, checkstock(qty));
    setsubtotal();
    return true;
}

void tproductassemblemodule::entercogs(double cogs)
{
    kit::DataSet *d = sqlassembledetail;
    if (!d->editing())
        d->edit();
    // A negative cost is stored as 0 without a message.
    setf(d, "cogs", cogs < 0 ? 0 : cogs);
    setsubtotal();
}

// A serial found in the list brings its own expiry date and unit cost, which replace the cost set
// when the product was entered.
void tproductassemblemodule::entersn(const QString &sn)
{
    kit::DataSet *d = sqlassembledetail;
    if (!d->editing())
        d->edit();
    setf(d, "snproduct", sn);
    showsnlist();
    if (hasrow(sqlSerialNumber) && sqlSerialNumber->locate(QStringLiteral("snproduct"), sn)) {
        setf(d, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
        setf(d, "cogs", num(sqlSerialNumber, "invvalue"));
    }
    setsubtotal();
}

// Every method that changes quantity or cost calls this afterwards, since the stored subtotal is
// what getsummary adds up. Outside edit state it does nothing.
void tproductassemblemodule::setsubtotal()
{
    kit::DataSet *d = sqlassembledetail;
    if (d->editing())
        setf(d, "subtotal", num(d, "cogs") * num(d, family().qtycolumn));
}

// Returns true when the line is posted or nothing was open. On false the outcome differs: a line
// without a product has been cancelled, while a negative quantity or an aborted post leaves the
// line open. Callers that must go on therefore follow a false with cancelline.
bool tproductassemblemodule::postline()
{
    kit::DataSet *d = sqlassembledetail;
    if (!d->active() || !d->editing())
        return true;
    if (str(d, "productid").trimmed().isEmpty()) {
        d->cancel();
        return false;
    }
    if (num(d, family().qtycolumn) < 0) {
        refuse(QStringLiteral("str_qtynegative"));
        return false;
    }
    try {
        d->post();
    } catch (const kit::SilentAbort &) {
        return false;
    }
    getsummary();
    return true;
}

// Points the product and serial lookups at the current line, which componentcategory and
// checkstock read from. A line without a product leaves them as they are.
void tproductassemblemodule::followline()
{
    kit::DataSet *d = sqlassembledetail;
    const QString code = str(d, "productid");
    if (code.isEmpty())
        return;
    lookup(sqlfindproduct, code);
    showsnlist();
}

// Recounts the lines and, while the header is being edited, spreads their cost over the finished
// quantity: components worth 500 for 20 units give a cogs of 25. A quantity of 0 or less gives 0,
// which avoids the division. While stamping_ is set the totals are refreshed but the header is
// left alone.
void tproductassemblemodule::getsummary()
{
    const tlinesums s = linesums("subtotal");
    totals_ = {s.count, s.qty, s.sum};
    kit::DataSet *h = sqlproductassemble;
    if (h->active() && h->editing() && !stamping_) {
        const double qty = num(h, "qty");
        setf(h, "cogs", qty > 0 ? totals_.sumcogs / qty : 0);
    }
}

// Returns the message key of the first check that fails and names the field to go to in
// focusfield_; an empty result means all passed. The line being typed is settled first, so that
// its quantity and cost are in the totals.
QString tproductassemblemodule::checkbeforesave()
{
    focusfield_.clear();
    if (sqlassembledetail->active() && sqlassembledetail->editing()) {
        // A line opened but left without a product is dropped and does not block the save.
        if (str(sqlassembledetail, "productid").trimmed().isEmpty())
            sqlassembledetail->cancel();
        else if (!postline()) {
            focusfield_ = QStringLiteral("qty");
            // postline may fail without leaving a message, and an empty return here would read as
            // passed, so a key is supplied.
            return message().isEmpty() ? QStringLiteral("str_qtynegative") : message();
        }
    }
    kit::DataSet *h = sqlproductassemble;
    if (transid().trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("id");
        return QStringLiteral("str_transid");
    }
    if (str(h, "productid").trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("productid");
        return QStringLiteral("str_productnotblank");
    }
    const double qty = num(h, "qty");
    if (qty == 0) {
        focusfield_ = QStringLiteral("qty");
        return QStringLiteral("str_notzero");
    }
    // Below 0 is refused too: a kit taken out of stock by its own assembly
    // would credit the kit's inventory with the components' cost while the
    // components still leave; the save refuses it as well.
    if (qty < 0) {
        focusfield_ = QStringLiteral("qty");
        return QStringLiteral("str_qtynotpositive");
    }
    // The components leave and the kit enters one location. A division
    // preset for the user and never entered leaves the document without a
    // departement: saved so, the components would stay where they are and
    // the kit come into no store, so it is refused here.
    if (str(h, "division").trimmed().isEmpty() || str(h, "departement").trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("departement");
        return QStringLiteral("str_departement");
    }
    // getsummary writes the header's unit cost only in edit state, so the header is opened first;
    // otherwise a stale cost could be saved.
    if (!h->editing())
        h->edit();
    getsummary();
    return {};
}

// Compares the finished product's sales price with the sum of its components' sales prices. Two at
// 10 and three at 5 make 35; against a current price of 50 the difference is 15, and 35 is offered
// as the new price. Calling it posts the open line, or cancels it if it can't be posted, and moves
// the cursor to the first line.
tassembleprice tproductassemblemodule::pricecheck()
{
    tassembleprice p;
    const QString finished = str(sqlproductassemble, "productid");
    if (!finished.isEmpty())
        lookup(sqlfindproduct2, finished);
    p.currprice = hasrow(sqlfindproduct2) ? num(sqlfindproduct2, "salesprice1") : 0;
    kit::DataSet *d = sqlassembledetail;
    if (d->active() && d->editing() && !postline())
        cancelline();
    if (d->active() && !d->isEmpty()) {
        // the prices of the line products, read once
        QStringList ids;
        for (d->first(); !d->eof(); d->next())
            ids << str(d, "productid");
        // Duplicates are removed for the query alone; the sum below walks the lines again, so a
        // product on two lines counts with both quantities.
        ids.removeDuplicates();
        ids.removeAll(QString());
        std::map<QString, double> prices;
        // An empty list would produce "in ()", which MySQL rejects.
        if (!ids.isEmpty()) {
            QStringList quoted;
            // The ids become part of the statement text instead of parameters, so each one goes
            // through the connection's quoting.
            for (const QString &id : ids)
                quoted << QString::fromUtf8(conn_->quotestatement(id.toUtf8()));
            kit::SqlQuery q(QStringLiteral("sqlprices"), conn_, trans_);
            q.setSql(QStringLiteral("select id,salesprice1 from product where id in (") + quoted.join(u',') +
                     u')');
            q.open();
            for (q.first(); !q.eof(); q.next())
                prices[str(&q, "id")] = num(&q, "salesprice1");
        }
        for (d->first(); !d->eof(); d->next()) {
            const auto it = prices.find(str(d, "productid"));
            // A line whose product returned no price adds nothing to the sum.
            if (it != prices.end())
                p.assmprice += it->second * num(d, family().qtycolumn);
        }
        // The walk leaves the cursor past the last line, so it returns to the first and followline
        // brings the lookups back in step with it.
        d->first();
        followline();
    }
    p.deltaprice = p.currprice - p.assmprice;
    p.pricechange = p.assmprice;
    return p;
}
