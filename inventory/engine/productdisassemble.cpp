// The disassembly document's entry side: its datasets, the header with its
// numbering, the product taken apart with its lots, serials, quantity and
// FIFO average cost, the auto-fill from the latest earlier disassembly,
// the component lines with their costs and sub-totals, and the totals.
#include "inventory/engine/productdisassemble.h"

#include "dataentry/engine/stockdocfields.h"
#include "ledger/stock/serialstock.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"

#include <QDateTime>

#include <cmath>

using namespace stockdoc;

namespace {

// The left join keeps a line whose product row is gone, only without a name. productname is no
// column of the detail table, so entercomponent fills it on the row itself while a line is being
// entered.
const char *const detailsql =
    "select productdisassembledetail.id,productdisassembledetail.transid,productdisassembledetail.transdate,"
    "productdisassembledetail.productid,productdisassembledetail.snproduct,productdisassembledetail.expireddate,"
    "productdisassembledetail.unit,productdisassembledetail.qty,productdisassembledetail.cogs,"
    "productdisassembledetail.subtotal,productdisassembledetail.memo,productdisassembledetail.usercreate,"
    "productdisassembledetail.useredit,product.name as productname\n"
    "from productdisassembledetail left join product on product.id=productdisassembledetail.productid\n"
    "where productdisassembledetail.transid=:pid\n"
    "order by productdisassembledetail.id";

// A quantity left over at or below this counts as used up, so the rounding residue of repeated
// subtraction does not reach into a further lot.
constexpr double fifoepsilon = 0.000001;

tdocmodule *makeproductdisassemblemode(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                       tdoccontext context)
{
    return new tproductdisassemblemodule(connection, transaction, std::move(context));
}

} // namespace

// Filled by position: nullptr holds the place of a slot this document leaves unset, so a name
// moved or dropped shifts the ones after it.
const tdocfamily productdisassemblefamily{"productdisassemble", "productdisassembledetail", nullptr, nullptr,
                                          nullptr, nullptr, nullptr, "id", nullptr, "transdate", "transtime",
                                          nullptr, "qty", nullptr, "transid"};

// Filled by position as well. The last entry is the factory, so code that holds only this row can
// still make the module.
const tdocmode productdisassemblemode{
    "product disassembly", 0, &productdisassemblefamily,
    {"020", "016", "010", "003", "004", "005", "006"},
    "inventoryidno", logkind::disassembling, "tfrmproductdisassemblefo", "tfrmproductdisassemblefo",
    "frmproductdisassemblefo", "cap_productdisassemble", "transaction/ProductDisassemble", nullptr,
    "./config/frmproductdisassemble.sta",
    "select count(*) as total from productdisassemble", "select * from productdisassemble",
    true, false, false, makeproductdisassemblemode};

// The base class is constructed first and brings head_, count_ and lines_; the public names are
// further pointers to those same datasets, not datasets of their own. The three lookup queries
// made here have the module as their parent.
tproductdisassemblemodule::tproductdisassemblemodule(kit::tmysqlconnection *connection,
                                                     kit::SqlTransaction *transaction, tdoccontext context,
                                                     QObject *parent)
    : tstockdocmodule(productdisassemblemode,
                      {"sqlproductdisassemble", "sqlproductdisassemblecount", "sqldisassembledetail", detailsql},
                      connection, transaction, std::move(context), parent),
      sqlproductdisassemble(head_), sqlproductdisassemblecount(count_), sqldisassembledetail(lines_),
      sqlfindproduct2(new kit::SqlQuery(QStringLiteral("sqlfindproduct2"), connection, transaction, this)),
      sqlgroup(new kit::SqlQuery(QStringLiteral("sqlgroup"), connection, transaction, this)),
      sqldetail(new kit::SqlQuery(QStringLiteral("sqldetail"), connection, transaction, this))
{
    sqlfindproduct2->setSql(productsql());
    // the latest first: an auto-fill takes the newest earlier document
    sqlgroup->setSql(QStringLiteral("select id,transdate,transtime from productdisassemble where productid=:pid "
                                    "order by transdate desc, transtime desc, id desc"));
    // Ordered by id so that autofill adds the lines in the order the earlier document had them.
    sqldetail->setSql(QStringLiteral("select transid,productid,unit,qty from productdisassembledetail where "
                                     "transid=:pid order by id"));
}

tproductdisassemblemodule::~tproductdisassemblemodule() = default;

// Reads totals_ as the last getsummary left it and sums nothing itself, so the totals must be
// current before it is called. The cost goes through the context's formatter where there is one,
// else it is shown with two decimals.
QStringList tproductdisassemblemodule::auditvalues()
{
    const QString value = ctx_.formatreal ? ctx_.formatreal(totals_.sumcogs)
                                          : kit::formatFloat(totals_.sumcogs, QStringLiteral("#,##0.00"));
    return {str(sqlproductdisassemble, "productid"), QString::number(totals_.amtitem),
            kit::formatFloat(totals_.sumqty, QStringLiteral("#,##0.#####")), value};
}

void tproductdisassemblemodule::newdocument()
{
    // What the previous document left goes before the header is appended. Lots left standing would
    // pass for the new product's, because entergroupqty loads them only when lots_ is empty.
    clearentry();
    totals_ = {};
    lots_.clear();
    appendheader();
    kit::DataSet *h = sqlproductdisassemble;
    for (const char *f : {"id", "division", "departement", "productid", "snproduct", "unit", "memo"})
        setf(h, f, QString());
    setf(h, "qty", 0);
    setf(h, "cogs", 0);
    // With the lookup closed, groupname gives an empty text and groupcategory -1 until a product
    // is entered.
    sqlfindproduct2->close();
    showdetail();
    // A preset division is entered as a typed one: its departements, and
    // the number drawn.
    const QString division = userdivision();
    if (!division.isEmpty())
        choosedivision(division);
}

// Editing begins either on a stored document or again after a save that failed. In the second case
// the editing-saved mark stays as it was, so a new document is not taken for a stored one;
// checkbeforesave relies on that when it sets the time.
void tproductdisassemblemodule::startedit()
{
    if (!savefailed())
        seteditingsaved(true);
    setsavefailed(false);
    // Neither the lots nor the totals are stored with the header, so both are built again before
    // the user changes anything.
    openlots();
    getsummary();
}

// Keeps the product lookup on the header's current row, which groupname, groupcategory and through
// it checkgroupqty read.
void tproductdisassemblemodule::followheader() { lookup(sqlfindproduct2, str(sqlproductdisassemble, "productid")); }

QString tproductdisassemblemodule::groupname() const
{
    return hasrow(sqlfindproduct2) ? str(sqlfindproduct2, "name") : QString();
}

// -1 means that no product is found. checkgroupqty lets only category 1 pass without a look at the
// stock, so -1 is handled like a stock item.
int tproductdisassemblemodule::groupcategory() const
{
    return hasrow(sqlfindproduct2) ? static_cast<int>(num(sqlfindproduct2, "category")) : -1;
}

// Loads the lots getavg prices from, for the header's product, place and serial. It has to run
// again whenever one of these changes. The list is emptied first, so a missing product,
// departement or ledger leaves no lots rather than old ones.
void tproductdisassemblemodule::openlots()
{
    lots_.clear();
    const QString code = str(sqlproductdisassemble, "productid");
    if (!ledger_ || code.isEmpty() || str(sqlproductdisassemble, "departement").isEmpty())
        return;
    lots_ = ledger_->lots(place(code), str(sqlproductdisassemble, "snproduct"));
}

void tproductdisassemblemodule::showsnlist()
{
    // Closed before the early return, so that a caller testing hasrow afterwards does not find the
    // serials of the product before.
    sqlSerialNumber->close();
    const QString code = str(sqlproductdisassemble, "productid");
    if (!ctx_.usesnproduct || code.isEmpty())
        return;
    sqlSerialNumber->setParam(QStringLiteral("pproductid"), code);
    sqlSerialNumber->setParam(QStringLiteral("pdivisionid"), str(sqlproductdisassemble, "division"));
    sqlSerialNumber->setParam(QStringLiteral("pdepartementid"), str(sqlproductdisassemble, "departement"));
    sqlSerialNumber->setParam(QStringLiteral("pdate"), stockdatekey(QDateTime(documentdate(), documenttime())));
    sqlSerialNumber->setParam(QStringLiteral("ptransid"), transid());
    sqlSerialNumber->open();
    sqlSerialNumber->first();
}

// Takes the product to be taken apart and resets what depended on the former one. Unlike the
// quantity and serial entries it does not start an edit itself: a header not being edited gives
// refused.
tdocentry tproductdisassemblemodule::entergroup(const QString &code)
{
    clearresult();
    kit::DataSet *h = sqlproductdisassemble;
    if (!h->editing())
        return tdocentry::refused;
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookup(sqlfindproduct2, id);
    if (id.isEmpty() || !hasrow(sqlfindproduct2)) {
        sqlfindproduct2->close();
        setf(h, "unit", QString());
        setf(h, "qty", 0);
        setf(h, "cogs", 0);
        lots_.clear();
        refuse(QStringLiteral("str_notfound"));
        return id.isEmpty() ? tdocentry::empty : tdocentry::notfound;
    }
    // The id comes from the row found, not from the typed text, since the lookup may have matched
    // on something else.
    setf(h, "productid", str(sqlfindproduct2, "id"));
    setf(h, "unit", str(sqlfindproduct2, "defunit"));
    setf(h, "qty", 0);
    setf(h, "snproduct", QString());
    showsnlist();
    // The first serial listed is preset with its expiry date. This comes before openlots, which
    // reads the serial from the header.
    if (hasrow(sqlSerialNumber)) {
        setf(h, "snproduct", str(sqlSerialNumber, "snproduct"));
        setf(h, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
    }
    openlots();
    // The quantity was just set to 0, so this gives 0; the real unit cost comes with
    // entergroupqty.
    setf(h, "cogs", getavg(0));
    getsummary();
    return tdocentry::ok;
}

// Average unit cost of taking qty out of lots_ in their order. With 5 at 10 and then 10 at 12, a
// quantity of 8 costs 5 x 10 + 3 x 12 = 86, which is 10.75 each. The sum is divided by the whole
// qty, so the quantity should first be limited to the stock, as entergroupqty does.
double tproductdisassemblemodule::getavg(double qty) const
{
    if (lots_.empty() || qty <= 0)
        return 0;
    double sum = 0, remaining = qty;
    for (const tlot &lot : lots_) {
        if (remaining <= fifoepsilon)
            break;
        const double taken = remaining < lot.balance ? remaining : lot.balance;
        sum += lot.invvalue * taken;
        remaining -= taken;
    }
    return sum > 0 ? sum / qty : 0;
}

// The value of the product taken apart, which checkbeforesave holds against the sum of the
// component subtotals.
double tproductdisassemblemodule::total() const
{
    return num(sqlproductdisassemble, "qty") * num(sqlproductdisassemble, "cogs");
}

// Lowers a quantity to what can be taken and sends a notice when it does: a service passes
// unchanged, a chosen serial is limited by its own balance, other goods by the stock at the place.
// Asked for 10 with 7 on hand, it returns 7.
double tproductdisassemblemodule::checkgroupqty(double qty)
{
    if (groupcategory() == 1)
        return qty;
    double allowed = qty;
    const QString sn = str(sqlproductdisassemble, "snproduct");
    const QString code = str(sqlproductdisassemble, "productid");
    if (ctx_.usesnproduct && !sn.isEmpty()) {
        showsnlist();
        if (hasrow(sqlSerialNumber) && sqlSerialNumber->locate(QStringLiteral("snproduct"), sn)) {
            const double balance = num(sqlSerialNumber, "balance");
            if (qty > balance) {
                notice(QStringLiteral("str_qtyadjusted"));
                allowed = balance;
            }
        }
    } else if (code.isEmpty() || str(sqlproductdisassemble, "departement").isEmpty() || !ledger_) {
        // nothing on hand anywhere; none asked is nothing lowered
        if (qty > 0)
            notice(QStringLiteral("str_qtyadjusted"));
        allowed = 0;
    } else {
        const double balance = ledger_->onhand(place(code));
        if (qty > balance) {
            notice(QStringLiteral("str_qtyadjusted"));
            allowed = balance;
        }
    }
    // A negative balance would come through as the allowed quantity; on hand -2 gives 0 here.
    return allowed > 0 ? allowed : 0;
}

bool tproductdisassemblemodule::entergroupqty(double qty)
{
    clearresult();
    // The finite test is needed beside the comparison, because NaN is not below 0 and would pass.
    // A quantity of 0 is accepted during entry and refused only by checkbeforesave.
    if (!std::isfinite(qty) || qty < 0)
        return refuse(QStringLiteral("str_qtynotpositive"));
    kit::DataSet *h = sqlproductdisassemble;
    if (!h->editing())
        h->edit();
    const double allowed = checkgroupqty(qty);
    setf(h, "qty", allowed);
    if (lots_.empty())
        openlots();
    // Priced on the allowed quantity, not the typed one, so that qty and cogs in the header belong
    // together.
    setf(h, "cogs", getavg(allowed));
    return true;
}

void tproductdisassemblemodule::entergroupsn(const QString &sn)
{
    kit::DataSet *h = sqlproductdisassemble;
    if (!h->editing())
        h->edit();
    setf(h, "snproduct", sn);
    showsnlist();
    if (hasrow(sqlSerialNumber) && sqlSerialNumber->locate(QStringLiteral("snproduct"), sn)) {
        setf(h, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
        // The serial's own unit cost stands until a quantity is entered, when entergroupqty
        // replaces it with the average over the lots.
        setf(h, "cogs", num(sqlSerialNumber, "invvalue"));
    }
    // Reloaded even if lots_ is filled: entergroupqty would otherwise go on pricing from the lots
    // of the serial chosen before.
    openlots();
}

// Gives the id of the document autofill copies from, or an empty text when no product is entered
// or no other document has it. The query is closed and opened again at each call, so documents
// saved in the meantime are seen.
QString tproductdisassemblemodule::autofillsource() const
{
    const QString code = str(sqlproductdisassemble, "productid");
    if (code.isEmpty())
        return {};
    sqlgroup->close();
    sqlgroup->setParam(QStringLiteral("pid"), code);
    sqlgroup->open();
    // the newest earlier document, never the document itself
    for (sqlgroup->first(); !sqlgroup->eof(); sqlgroup->next())
        if (str(sqlgroup, "id") != transid())
            return str(sqlgroup, "id");
    return {};
}

// Adds the lines of the earlier document to those already there and returns how many were posted.
// Quantities are copied as they stand, not scaled to the header's quantity.
int tproductdisassemblemodule::autofill()
{
    const QString model = autofillsource();
    if (model.isEmpty() || !sqlproductdisassemble->editing())
        return 0;
    sqldetail->close();
    sqldetail->setParam(QStringLiteral("pid"), model);
    sqldetail->open();
    struct tmodel {
        QString productid, unit;
        double qty;
    };
    std::vector<tmodel> lines;
    for (sqldetail->first(); !sqldetail->eof(); sqldetail->next())
        lines.push_back({str(sqldetail, "productid"), str(sqldetail, "unit"), num(sqldetail, "qty")});
    // A line still in entry is posted, or dropped if it cannot be, before the first new line is
    // started.
    if (sqldisassembledetail->editing() && !postline())
        cancelline();
    int added = 0;
    for (const tmodel &m : lines) {
        newline();
        // A product that is no longer found costs only its own line: the line is cancelled, not
        // counted, and the loop goes on.
        if (entercomponent(m.productid) != tdocentry::ok) {
            cancelline();
            continue;
        }
        kit::DataSet *d = sqldisassembledetail;
        // Set after entercomponent, which puts the quantity to 0, the unit to the product's
        // default and the cost to its cost price. The costs are zeroed because they have to be
        // divided anew to match this document's total.
        setf(d, "qty", m.qty);
        if (!m.unit.isEmpty())
            setf(d, "unit", m.unit);
        setf(d, "cogs", 0);
        setf(d, "subtotal", 0);
        if (postline())
            ++added;
    }
    getsummary();
    return added;
}

void tproductdisassemblemodule::linedefaults(kit::DataSet &lines)
{
    kit::DataSet *d = sqldisassembledetail;
    // Only a freshly inserted line of this document gets the presets; a stored line being edited
    // must keep its values.
    if (&lines != d || d->state() != kit::DataSetState::Insert)
        return;
    // no serial until one is entered: the stored line then has an empty
    // one, which a later save of the edited document writes back as it is
    setf(d, "snproduct", QString());
    setf(d, "qty", 0);
    setf(d, "cogs", 0);
    setf(d, "subtotal", 0);
}

// Checks a typed code without touching the line; entercomponent does the writing. An empty code is
// ok here, and a found one is replaced by the product's id.
tdocentry tproductdisassemblemodule::checkcomponent(QString &code)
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
    code = str(sqlfindproduct, "id");
    return tdocentry::ok;
}

tdocentry tproductdisassemblemodule::entercomponent(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqldisassembledetail;
    if (!d->editing())
        d->edit();
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookup(sqlfindproduct, id);
    if (id.isEmpty() || !hasrow(sqlfindproduct)) {
        setf(d, "productname", QString());
        setf(d, "unit", QString());
        setf(d, "qty", 0);
        setf(d, "cogs", 0);
        setsubtotal();
        refuse(QStringLiteral("str_productnotfound"));
        return tdocentry::notfound;
    }
    setf(d, "productid", str(sqlfindproduct, "id"));
    setf(d, "productname", str(sqlfindproduct, "name"));
    setf(d, "unit", str(sqlfindproduct, "defunit"));
    setf(d, "qty", 0);
    // The product's cost price is only a first proposal, which entercogs or entersubtotal can
    // replace. With the quantity at 0 the subtotal starts at 0.
    setf(d, "cogs", num(sqlfindproduct, "costprice"));
    setsubtotal();
    return tdocentry::ok;
}

void tproductdisassemblemodule::setsubtotal()
{
    kit::DataSet *d = sqldisassembledetail;
    if (d->editing())
        setf(d, "subtotal", num(d, "cogs") * num(d, "qty"));
}

// No stock limit applies, unlike entergroupqty: the components come into stock here instead of
// leaving it.
bool tproductdisassemblemodule::enterqty(double qty)
{
    clearresult();
    if (!std::isfinite(qty) || qty < 0)
        return refuse(QStringLiteral("str_qtynegative"));
    kit::DataSet *d = sqldisassembledetail;
    if (!d->editing())
        d->edit();
    setf(d, "qty", qty);
    setsubtotal();
    getsummary();
    return true;
}

bool tproductdisassemblemodule::entercogs(double cogs)
{
    clearresult();
    if (!std::isfinite(cogs) || cogs < 0)
        return refuse(QStringLiteral("str_invalidnumber"));
    kit::DataSet *d = sqldisassembledetail;
    if (!d->editing())
        d->edit();
    setf(d, "cogs", cogs);
    setsubtotal();
    getsummary();
    return true;
}

// Works backwards from a typed amount to the unit cost: 100 for a quantity of 4 gives 25.
bool tproductdisassemblemodule::entersubtotal(double subtotal)
{
    clearresult();
    kit::DataSet *d = sqldisassembledetail;
    if (!std::isfinite(subtotal) || subtotal < 0)
        return refuse(QStringLiteral("str_invalidnumber"));
    const double qty = num(d, "qty");
    // Without a quantity there is nothing to divide by, so the refusal names qty as the field to
    // fill first.
    if (qty <= 0)
        return refuse(QStringLiteral("str_subtotalnoqty"), {}, QStringLiteral("qty"));
    if (!d->editing())
        d->edit();
    setf(d, "cogs", subtotal / qty);
    // The typed amount is stored as it is instead of through setsubtotal, as multiplying the
    // divided cost back could differ from it in the last digits.
    setf(d, "subtotal", subtotal);
    getsummary();
    return true;
}

void tproductdisassemblemodule::getsummary()
{
    const tlinesums s = linesums("subtotal");
    totals_ = {s.count, s.qty, s.sum};
}

// Returns an empty text when the document may be saved, else the key of the first refusal, with
// the field concerned in focusfield_. It also changes data: an open line is posted or dropped, and
// the header is left in edit.
QString tproductdisassemblemodule::checkbeforesave()
{
    focusfield_.clear();
    kit::DataSet *d = sqldisassembledetail;
    if (d->active() && d->editing()) {
        // A line begun but never given a product is dropped silently; any other open line has to
        // post, or the save stops here.
        if (str(d, "productid").trimmed().isEmpty())
            d->cancel();
        else if (!postline()) {
            focusfield_ = QStringLiteral("qty");
            return message().isEmpty() ? QStringLiteral("str_qtynegative") : message();
        }
    }
    // Summed only after the open line is settled, because the cost comparison below uses these
    // totals.
    getsummary();
    kit::DataSet *h = sqlproductdisassemble;
    if (transid().trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("id");
        return QStringLiteral("str_transid");
    }
    if (str(h, "productid").trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("productid");
        return QStringLiteral("str_productnotblank");
    }
    if (num(h, "qty") == 0) {
        focusfield_ = QStringLiteral("qty");
        return QStringLiteral("str_notzero");
    }
    // The product leaves and the components enter one store: without one
    // (a division with none) they would come into stock nowhere.
    if (str(h, "division").trimmed().isEmpty() || str(h, "departement").trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("departement");
        return QStringLiteral("str_departement");
    }
    // Components may differ from the product's value by one hundredth for rounding: 3 x 33.33 =
    // 99.99 against 100.00 passes, a difference of 0.02 does not. The tiny addition is needed
    // because 100.00 - 99.99 comes out slightly above 0.01 in binary.
    if (std::fabs(totals_.sumcogs - total()) > 0.01 + 1e-9) {
        focusfield_ = QStringLiteral("grid");
        return QStringLiteral("str_disassemblingnotmatch");
    }
    if (!h->editing())
        h->edit();
    // A new document takes the clock's time at the save, in whole seconds; a stored one being
    // edited keeps its own time.
    if (!editingsaved()) {
        const QTime now = QTime::currentTime();
        setf(h, "transtime", QTime(now.hour(), now.minute(), now.second()));
    }
    return {};
}
