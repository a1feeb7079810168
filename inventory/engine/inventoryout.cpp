// The stock issue document: its datasets, the header with its numbering
// and contra account, the lines with their stock limits, and the save and
// delete.
#include "inventory/engine/inventoryout.h"

#include "app/langtexts.h"
#include "dataentry/engine/stockdocfields.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/placedstock.h"
#include "ledger/stock/serialstock.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <map>

using namespace stockdoc;

namespace {

// The left join keeps a line in view when its product no longer exists; savechecks then refuses
// that line with str_productnotfound. The order by id gives reopened lines a fixed order, and the
// save walks them in dataset order, so it also settles which line draws on the lots first.
const char *const detailsql =
    "select inventoryoutdetail.id,inventoryoutdetail.transid,inventoryoutdetail.transdate,"
    "inventoryoutdetail.productid,inventoryoutdetail.snproduct,inventoryoutdetail.expireddate,"
    "inventoryoutdetail.unit,inventoryoutdetail.qty,inventoryoutdetail.memo,inventoryoutdetail.cogs,"
    "inventoryoutdetail.usercreate,inventoryoutdetail.useredit,product.name as productname\n"
    "from inventoryoutdetail left join product on product.id=inventoryoutdetail.productid\n"
    "where inventoryoutdetail.transid=:pid\n"
    "order by inventoryoutdetail.id";

// Sums in the journal at or below this count as nothing: savepostings writes no line for a credit
// of 0.0000005, while 0.01 gets one.
constexpr double fifoepsilon = 0.000001;

// Stands as the last entry of inventoryoutmode, so generic code can build this document from its
// mode row alone. The module gets no parent here, so the caller owns it.
tdocmodule *makeinventoryoutmode(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                 tdoccontext context)
{
    return new tinventoryoutmodule(connection, transaction, std::move(context));
}

// What one save needs to know of a product, read after the products are locked. Category 0 leaves
// stock itself, category 2 leaves through its components, and any other category takes nothing out
// and costs nothing.
struct tproduct {
    int category = 0;
    QString name, defunit, inventoryacc;
};

struct tcomponent {
    QString productid;
    double qty = 0; // per package, in the component's default unit
};

} // namespace

// Filled by position, as is the mode below: a dropped or moved entry shifts every one after it.
// The nullptr entries hold the places of columns this document does not name.
const tdocfamily inventoryoutfamily{"inventoryout", "inventoryoutdetail", nullptr, nullptr, nullptr, nullptr,
                                    nullptr, "id", nullptr, "transdate", "transtime", nullptr, "qty", nullptr,
                                    "transid"};

const tdocmode inventoryoutmode{
    "stock issue", 0, &inventoryoutfamily,
    {"020", "019", "010", "003", "004", "005", "006"},
    "inventoryidno", logkind::inventoryout, "tfrminventoryoutfo", "tfrminventoryoutfo",
    "frminventoryoutfo", "cap_inventoryout", "transaction/InventoryUsage", nullptr,
    "./config/frminventoryout.sta",
    "select count(*) as total from inventoryout", "select * from inventoryout",
    true, false, false, makeinventoryoutmode};

// The base builds the three datasets first; the public members then refer to those same objects,
// so a change through either name is seen by both. Only the account lookup is created here, with
// the module as its parent.
tinventoryoutmodule::tinventoryoutmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                         tdoccontext context, QObject *parent)
    : tstockdocmodule(inventoryoutmode,
                      {"sqlinventoryout", "sqlinventoryoutcount", "sqlinventoryoutdetail", detailsql}, connection,
                      transaction, std::move(context), parent),
      sqlinventoryout(head_), sqlinventoryoutcount(count_), sqlinventoryoutdetail(lines_),
      sqlfindaccount(new kit::SqlQuery(QStringLiteral("sqlfindaccount"), connection, transaction, this))
{
    sqlfindaccount->setSql(QStringLiteral("select id,name from account where id=:pid"));
}

tinventoryoutmodule::~tinventoryoutmodule() = default;

// Reads the totals as the last getsummary left them and does not recount, so a change of lines
// must have gone through getsummary first.
QStringList tinventoryoutmodule::auditvalues()
{
    return {QString::number(totals_.amtitem), kit::formatFloat(totals_.sumqty, QStringLiteral("#,##0.#####"))};
}

void tinventoryoutmodule::newdocument()
{
    clearentry();
    totals_ = {};
    appendheader();
    kit::DataSet *h = sqlinventoryout;
    for (const char *f : {"id", "division", "departement", "accountid", "memo"})
        setf(h, f, QString());
    // accountname() reads whatever row this lookup holds, so it is closed here; otherwise a new
    // document would show the name of the previous document's account.
    sqlfindaccount->close();
    showdetail();
    // the user's division stands in a new document with its first department;
    // its number is drawn once it is taken as chosen or the document saved
    const QString division = userdivision();
    if (!division.isEmpty())
        placedivision(division);
}

// Looks the account up again from the header's own field, which keeps accountname() in step with
// the document now shown.
void tinventoryoutmodule::followheader() { lookup(sqlfindaccount, str(sqlinventoryout, "accountid")); }

// A line typed takes the document's moment.
void tinventoryoutmodule::beforelinepost(kit::DataSet &lines)
{
    setf(&lines, "transdate", QDateTime(documentdate(), documenttime()));
}

// Only looks the account up and leaves the header's accountid alone. A blank code returns empty
// without a refusal text, so callers that need an account test for blank themselves, as
// checkbeforesave and beforesave do.
tdocentry tinventoryoutmodule::enteraccount(const QString &id)
{
    clearresult();
    const QString code = id.trimmed();
    if (code.isEmpty()) {
        sqlfindaccount->close();
        return tdocentry::empty;
    }
    lookup(sqlfindaccount, code);
    if (!hasrow(sqlfindaccount)) {
        refuse(QStringLiteral("str_notfound"), code);
        return tdocentry::notfound;
    }
    return tdocentry::ok;
}

QString tinventoryoutmodule::accountname() const
{
    return hasrow(sqlfindaccount) ? str(sqlfindaccount, "name") : QString();
}

void tinventoryoutmodule::linedefaults(kit::DataSet &lines)
{
    kit::DataSet *d = sqlinventoryoutdetail;
    // Defaults go only to a row being inserted in this document's own lines; without the state
    // test, editing an existing line would reset its quantity and cost to 0.
    if (&lines != d || d->state() != kit::DataSetState::Insert)
        return;
    setf(d, "memo", str(sqlinventoryout, "memo"));
    setf(d, "transid", transid());
    setf(d, "qty", 0);
    setf(d, "cogs", 0);
}

// Gives -1 when no product is looked up, which checkstock takes as a reason to set no limit.
int tinventoryoutmodule::productcategory() const
{
    return hasrow(sqlfindproduct) ? static_cast<int>(num(sqlfindproduct, "category")) : -1;
}

// Hands back the id as the product row holds it, so the caller goes on with that and not with the
// typed text. A blank value passes without a lookup, and the line is not touched; enterproduct
// does the writing.
tdocentry tinventoryoutmodule::checkproduct(QString &code)
{
    clearresult();
    code = code.trimmed();
    if (code.isEmpty())
        return tdocentry::ok;
    lookup(sqlfindproduct, code);
    if (!hasrow(sqlfindproduct)) {
        refuse(QStringLiteral("str_productnotfound"), code);
        return tdocentry::notfound;
    }
    code = str(sqlfindproduct, "id");
    return tdocentry::ok;
}

tdocentry tinventoryoutmodule::enterproduct(const QString &code)
{
    clearresult();
    kit::DataSet *d = sqlinventoryoutdetail;
    if (!d->editing())
        d->edit();
    const QString id = code.trimmed();
    if (!id.isEmpty())
        lookup(sqlfindproduct, id);
    // The test for a blank id is needed beside hasrow: no lookup runs for a blank, so
    // sqlfindproduct may still hold the product of an earlier line.
    if (id.isEmpty() || !hasrow(sqlfindproduct)) {
        setf(d, "productname", QString());
        setf(d, "unit", QString());
        setf(d, "qty", 0);
        refuse(QStringLiteral("str_productnotfound"), id);
        return tdocentry::notfound;
    }
    setf(d, "productid", str(sqlfindproduct, "id"));
    setf(d, "productname", str(sqlfindproduct, "name"));
    setf(d, "unit", str(sqlfindproduct, "defunit"));
    // The quantity starts again from 0, since one accepted for another product says nothing about
    // this product's stock.
    setf(d, "qty", 0);
    setf(d, "snproduct", QString());
    // Must follow the setting of productid, because the list is opened for the product in the
    // current line. If it has a row, that serial number and its expiry date are proposed at once.
    showsnlist();
    if (hasrow(sqlSerialNumber)) {
        setf(d, "snproduct", str(sqlSerialNumber, "snproduct"));
        setf(d, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
    }
    return tdocentry::ok;
}

// Stock at the document's place less the product's minimum, in the default unit. It can fall below
// zero: 5 on hand with a minimum of 8 gives -3, which checkstock turns into 0. A product without a
// row counts with a minimum of 0.
double tinventoryoutmodule::available(const QString &productid) const
{
    kit::SqlQuery p(QStringLiteral("sqlminimum"), conn_, trans_);
    p.setSql(QStringLiteral("select minimum from product where id=:pid"));
    p.setParam(QStringLiteral("pid"), productid);
    p.open();
    return ledger_->onhand(place(productid)) - (hasrow(&p) ? num(&p, "minimum") : 0);
}

double tinventoryoutmodule::packageavailable(const QString &packageid) const
{
    // as many packages as the scarcest stocked component allows
    kit::SqlQuery c(QStringLiteral("sqlpackagedetail"), conn_, trans_);
    c.setSql(QStringLiteral("select a.productid,a.qty,b.category from productpackage a join product b on "
                            "b.id=a.productid where a.packageid=:pid order by a.productid"));
    c.setParam(QStringLiteral("pid"), packageid);
    c.open();
    // Starts at infinity so the first stocked component sets the limit. With 10 of one component
    // at 4 per package and 9 of another at 3, the limits are 2.5 and 3, and 2.5 is returned, not
    // rounded to whole packages.
    double packages = std::numeric_limits<double>::infinity();
    bool stocked = false;
    for (c.first(); !c.eof(); c.next()) {
        // Components not kept in stock do not limit the package, and leaving out quantities of 0
        // or less also keeps the division below from dividing by zero.
        if (static_cast<int>(num(&c, "category")) != 0 || num(&c, "qty") <= 0)
            continue;
        stocked = true;
        packages = std::min(packages, available(str(&c, "productid")) / num(&c, "qty"));
    }
    // A package with no stocked component has no limit, so checkstock leaves its quantity as
    // typed.
    return stocked ? packages : std::numeric_limits<double>::infinity();
}

// Compares in the default unit and answers in the line's unit. With 5 boxes of 12 typed, 60 are
// wanted; if 48 are available, 48 / 12 = 4 boxes come back with the notice str_qtyadjusted. It
// reads product, unit and serial number from the current line, so those must be set before the
// call.
double tinventoryoutmodule::checkstock(double qty)
{
    kit::DataSet *d = sqlinventoryoutdetail;
    const QString productid = str(d, "productid");
    if (!productid.isEmpty())
        lookup(sqlfindproduct, productid);
    const int category = productcategory();
    if (category == 1 || category < 0)
        return qty;
    double s = 0;
    const QString defunit = str(sqlfindproduct, "defunit");
    const QString unit = str(d, "unit").isEmpty() ? defunit : str(d, "unit");
    // Converts one unit to get the ratio used both ways below; a ratio of 0 or less could not be
    // divided by.
    if (!todefaultunit(ctx_.units, unit, defunit, 1, s) || s <= 0)
        return qty; // no ratio: the quantity stays as typed
    const double r = s;
    const double wanted = qty * r;
    double allowed = qty;
    const QString sn = str(d, "snproduct");
    // A line with a serial number is limited by that number's own balance, not by the place's
    // stock less the minimum. A number not found in the list leaves the quantity as typed.
    if (category == 0 && ctx_.usesnproduct && !sn.isEmpty()) {
        showsnlist();
        if (hasrow(sqlSerialNumber) && sqlSerialNumber->locate(QStringLiteral("snproduct"), sn)) {
            const double b = num(sqlSerialNumber, "balance");
            if (b < wanted) {
                notice(QStringLiteral("str_qtyadjusted"));
                allowed = b / r;
            }
        }
    } else if (str(sqlinventoryout, "departement").isEmpty() || !ledger_) {
        // Without a departement there is no place to measure stock at, so nothing is allowed.
        notice(QStringLiteral("str_qtyadjusted"));
        allowed = 0;
    } else {
        const double a = category == 2 ? packageavailable(productid) : available(productid);
        if (a < wanted) {
            notice(QStringLiteral("str_qtyadjusted"));
            allowed = a / r;
        }
    }
    return allowed > 0 ? allowed : 0;
}

// Negative, infinite and not-a-number quantities are refused, and the line keeps its old quantity.
// One above the stock is not refused but lowered by checkstock. The line stays in edit state;
// posting is a separate step.
bool tinventoryoutmodule::enterqty(double qty)
{
    clearresult();
    if (!std::isfinite(qty) || qty < 0)
        return refuse(QStringLiteral("str_qtynegative"));
    kit::DataSet *d = sqlinventoryoutdetail;
    if (!d->editing())
        d->edit();
    setf(d, "qty", checkstock(qty));
    getsummary();
    return true;
}

void tinventoryoutmodule::enterunit(const QString &unit)
{
    kit::DataSet *d = sqlinventoryoutdetail;
    if (!d->editing())
        d->edit();
    // The unit goes in first because checkstock reads it from the line. The number itself is not
    // converted: 24 pieces become 24 boxes, and with 60 pieces in stock at 12 a box they are then
    // lowered to 5.
    setf(d, "unit", unit);
    setf(d, "qty", checkstock(num(d, "qty")));
    getsummary();
}

// Uses the current line's product, or lastproduct_ when there is no open line or it has no product
// yet.
void tinventoryoutmodule::showsnlist()
{
    const QString productid = sqlinventoryoutdetail->active() ? str(sqlinventoryoutdetail, "productid") : QString();
    opensnlist(productid.isEmpty() ? lastproduct_ : productid);
}

void tinventoryoutmodule::entersn(const QString &sn)
{
    kit::DataSet *d = sqlinventoryoutdetail;
    if (!d->editing())
        d->edit();
    setf(d, "snproduct", sn);
    showsnlist();
    // A number missing from the list is still kept in the line; only the expiry date is then left
    // as it was.
    if (hasrow(sqlSerialNumber) && sqlSerialNumber->locate(QStringLiteral("snproduct"), sn))
        setf(d, "expireddate", sqlSerialNumber->fieldByName(QStringLiteral("expireddate"))->value());
}

void tinventoryoutmodule::getsummary()
{
    const tlinesums s = linesums(nullptr);
    totals_ = {s.count, s.qty};
}

// Returns the text key of the first problem, with focusfield_ naming the field to correct, or an
// empty string when the save may go on.
QString tinventoryoutmodule::checkbeforesave()
{
    focusfield_.clear();
    kit::DataSet *d = sqlinventoryoutdetail;
    if (d->active() && d->editing()) {
        // An open line without a product is dropped rather than reported, so an unused row at the
        // end does not block the save.
        if (str(d, "productid").trimmed().isEmpty())
            d->cancel();
        else
            postline();
    }
    getsummary();
    if (transid().trimmed().isEmpty()) {
        focusfield_ = QStringLiteral("id");
        return QStringLiteral("str_transid");
    }
    const QString account = str(sqlinventoryout, "accountid").trimmed();
    if (account.isEmpty()) {
        focusfield_ = QStringLiteral("accountid");
        return QStringLiteral("str_account");
    }
    if (enteraccount(account) != tdocentry::ok) {
        focusfield_ = QStringLiteral("accountid");
        return QStringLiteral("str_notfound");
    }
    if (!sqlinventoryout->editing())
        sqlinventoryout->edit();
    return {};
}

bool tinventoryoutmodule::deletedocument(const QStringList &fields)
{
    const bool deleted = tdocmodule::deletedocument(fields);
    // A delete that did not go through must not leave pending changes on the header, so they are
    // dropped.
    if (!deleted)
        sqlinventoryout->cancelUpdates();
    return deleted;
}

// The save

struct tinventoryoutmodule::tsaverun {
    QString id, division, departement, account, memo;
    QDateTime stamp; // the header's date and time with the clock's milliseconds
    QString usercreate, useredit;
    std::map<QString, tproduct> products;
    std::map<QString, std::vector<tcomponent>> packages;
    // Carried from line to line: the outgoing rows are written only in savestock, so the ledger
    // cannot yet show what earlier lines took. Two lines of 6 from a stock of 10 must come out as
    // a shortage of 2.
    tfifolots taken;
    std::vector<tstockrow> stock;
    // Collects one credit per inventory account as goods are taken, then a single debit for the
    // total.
    tjournalbuilder gathered;
    double total = 0;
};

bool tinventoryoutmodule::beforesave()
{
    lastjournal_.clear();
    run_.reset();
    kit::DataSet *h = sqlinventoryout;
    kit::DataSet *d = sqlinventoryoutdetail;
    if (!h->active() || (h->isEmpty() && !h->editing()))
        return refuse(QStringLiteral("str_transid"));
    // A line that cannot be posted stops the save only when it names a product; one without a
    // product is let through.
    if (d->active() && d->editing() && !postline() && !str(d, "productid").trimmed().isEmpty())
        return refuse(QStringLiteral("str_qtynegative"));
    if (h->editing())
        h->post();
    if (!d->active())
        showdetail();
    run_ = std::make_shared<tsaverun>();
    tsaverun &run = *run_;
    run.id = transid().trimmed();
    run.division = str(h, "division");
    run.departement = str(h, "departement");
    run.account = str(h, "accountid").trimmed();
    run.memo = str(h, "memo");
    // One moment for the whole save: each line and stock row carries it. A header time of 14:30:05
    // saved when the clock shows 250 milliseconds gives 14:30:05.250.
    run.stamp = QDateTime(documentdate(), documenttime()).addMSecs(QTime::currentTime().msec());
    // Saving an existing document again keeps its creator and records the present user as editor;
    // a new one has a creator only.
    if (editingsaved()) {
        run.usercreate = str(h, "usercreate");
        run.useredit = ctx_.userid;
    } else {
        run.usercreate = ctx_.userid;
    }
    if (run.id.isEmpty())
        return refuse(QStringLiteral("str_transid"), {}, QStringLiteral("id"));
    if (run.account.isEmpty())
        return refuse(QStringLiteral("str_account"), {}, QStringLiteral("accountid"));
    if (enteraccount(run.account) != tdocentry::ok)
        return refuse(QStringLiteral("str_notfound"), run.account, QStringLiteral("accountid"));
    if (run.division.isEmpty() || run.departement.isEmpty())
        return refuse(QStringLiteral("str_departement"), {}, QStringLiteral("departement"));
    // Checks the stored lines once more, whichever way their quantity came in. Zero passes here,
    // and savechecks then takes nothing out for it.
    for (d->first(); !d->eof(); d->next())
        if (!std::isfinite(num(d, "qty")) || num(d, "qty") < 0)
            return refuse(QStringLiteral("str_qtynegative"), str(d, "productid"), QStringLiteral("qty"));
    return true;
}

void tinventoryoutmodule::afterfailedsave()
{
    stamping_ = false;
    lastjournal_.clear();
    run_.reset();
}

// Unlike a failed save, this keeps lastjournal_, so the posted lines can still be read afterwards.
void tinventoryoutmodule::aftersave()
{
    stamping_ = false;
    run_.reset();
    getsummary();
}

// Works in a fixed order: collect products and components, lock them, read them, remove what an
// earlier save wrote, then take each line out. Nothing new goes to the stock ledger here; rows and
// sums gather in run_, which beforesave must have filled.
bool tinventoryoutmodule::savechecks()
{
    tsaverun &run = *run_;
    kit::SqlQuery *d = sqlinventoryoutdetail;
    QStringList ids;
    for (d->first(); !d->eof(); d->next())
        if (!str(d, "productid").isEmpty())
            ids << str(d, "productid");
    ids.removeDuplicates();
    // a package leaves through its components
    QStringList components;
    if (!ids.isEmpty()) {
        kit::SqlQuery c(QStringLiteral("sqlsavepackage"), conn_);
        c.setSql(QStringLiteral("select packageid,productid,qty from productpackage where ") +
                 kit::sqlinlist(conn_, QStringLiteral("packageid"), ids) + QStringLiteral(" order by packageid,transid"));
        c.open();
        for (c.first(); !c.eof(); c.next()) {
            run.packages[str(&c, "packageid")].push_back({str(&c, "productid"), num(&c, "qty")});
            components << str(&c, "productid");
        }
    }
    QStringList all = ids + components;
    all.removeDuplicates();
    step("lock");
    // Locks packages and components together, before any stock is read, so the quantities the
    // lines are checked against belong to locked products.
    ledger_->lockproducts(all);
    if (!all.isEmpty()) {
        kit::SqlQuery p(QStringLiteral("sqlsaveproduct"), conn_);
        p.setSql(QStringLiteral("select id,name,category,defunit,inventoryacc from product where ") +
                 kit::sqlinlist(conn_, QStringLiteral("id"), all));
        p.open();
        for (p.first(); !p.eof(); p.next())
            run.products[str(&p, "id")] = {static_cast<int>(num(&p, "category")), str(&p, "name"),
                                           str(&p, "defunit").trimmed(), str(&p, "inventoryacc")};
    }
    // Past this loop every product and component of the document has an entry, which the at()
    // calls below rely on; a missing key would throw.
    for (const QString &id : all)
        if (!run.products.count(id))
            return refuse(QStringLiteral("str_productnotfound"), id);

    step("stock");
    // The document's earlier rows go first so it does not compete with itself: if it had issued
    // the last 10, saving it again with 8 must find those 10 in stock. A refusal further down
    // counts on the save's transaction to bring them back.
    ledger_->removedocument(run.id);
    removejournal(*conn_, run.id);

    const QString exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    // Takes qty (in `unit`) of one stocked product out; false refuses.
    auto takeout = [&](const QString &productid, const QString &sn, const QString &unit, double qty,
                       const QDate &expired, const QString &memo, double &cost) {
        const tproduct &p = run.products.at(productid);
        if (p.defunit.isEmpty())
            return refuse(QStringLiteral("str_productnounit"), productid);
        tfifoneed need;
        need.place = {productid, run.division, run.departement, run.stamp, run.id, exclusion};
        need.snproduct = sn;
        need.defunit = p.defunit;
        need.unit = unit.isEmpty() ? p.defunit : unit;
        need.qty = qty;
        need.lock = true;
        // goods placed at customers stay there
        if (need.snproduct.isEmpty())
            need.held = placedheld(*conn_, need.place.division, need.place.departement, need.place.productid);
        const tfifoout out = fifostockout(*ledger_, run.taken, need, ctx_.units);
        if (out.status == tfifostatus::unitnotfound)
            return refuse(QStringLiteral("str_unitnotfound"), need.unit + QStringLiteral(" (") + productid + u')');
        if (out.status == tfifostatus::shortage)
            return refuse(QStringLiteral("str_stockshortage"),
                          productid + QStringLiteral(": ") + QString::number(out.missing, 'g', 12) + u' ' +
                              p.defunit);
        tstockrow row;
        row.transid = run.id;
        row.transdate = run.stamp;
        row.division = run.division;
        row.departement = run.departement;
        row.productid = productid;
        row.snproduct = sn;
        row.expireddate = expired;
        row.transtype = stockcode::inventoryout;
        row.memo = memo;
        row.usercreate = run.usercreate;
        row.useredit = run.useredit;
        // The row above holds what all outgoing rows of this product share; the result of the
        // first in, first out search supplies the rest.
        appendstockrows(out, row, run.stock);
        run.gathered.credit(p.inventoryacc, out.cost);
        // Added, not assigned, because a package line calls this once per component and its cost
        // is the sum of them.
        cost += out.cost;
        return true;
    };

    step("lines");
    stamping_ = true;
    for (d->first(); !d->eof(); d->next()) {
        const QString productid = str(d, "productid");
        const double qty = num(d, "qty");
        double cost = 0;
        // A line without a product or with quantity 0 takes no stock, yet is still stamped below
        // with a cost of 0.
        if (!productid.isEmpty() && qty > 0) {
            const tproduct &p = run.products.at(productid);
            if (p.category == 0) {
                if (!takeout(productid, str(d, "snproduct"), str(d, "unit"), qty,
                             d->fieldByName(QStringLiteral("expireddate"))->asDate(), run.memo, cost))
                    return false;
            } else if (p.category == 2) {
                double packages = qty;
                const QString unit = str(d, "unit");
                // Component quantities are per package in its default unit, so the line is
                // converted first: 2 boxes of 6 are 12 packages, and a component with 3 per
                // package leaves 36.
                if (!unit.isEmpty() && unit != p.defunit && !todefaultunit(ctx_.units, unit, p.defunit, qty, packages))
                    return refuse(QStringLiteral("str_unitnotfound"), unit + QStringLiteral(" (") + productid + u')');
                for (const tcomponent &c : run.packages[productid]) {
                    // Only stocked components are taken, the same choice packageavailable makes,
                    // so the limit on entry and the save agree on what counts.
                    if (run.products.at(c.productid).category != 0 || c.qty <= 0)
                        continue;
                    if (!takeout(c.productid, {}, {}, c.qty * packages, {}, run.memo, cost))
                        return false;
                }
            }
        }
        d->edit();
        setf(d, "transid", run.id);
        setf(d, "transdate", run.stamp);
        setf(d, "cogs", cost);
        d->post();
        run.total += cost;
    }
    // One debit equal to all credits keeps the journal balanced: goods of 30 and 20 from two
    // inventory accounts give a debit of 50 to the contra account.
    run.gathered.debit(run.account, run.total);
    return true;
}

// Runs after savechecks has passed every line, so no row of a refused document reaches the ledger.
bool tinventoryoutmodule::savestock()
{
    ledger_->write(run_->stock);
    return true;
}

bool tinventoryoutmodule::savepostings()
{
    tsaverun &run = *run_;
    step("journal");
    // per account its debit and its credit, each on a line of its own: a
    // contra account that is also an inventory account keeps both
    for (const auto &[account, sums] : run.gathered.sums()) {
        // Debit and credit are not netted: an account debited 50 and credited 30 gets two lines,
        // not one of 20.
        if (sums.debit > fifoepsilon)
            lastjournal_.push_back({account, sums.debit, 0});
        if (sums.credit > fifoepsilon)
            lastjournal_.push_back({account, 0, sums.credit});
    }
    const QString title = getstr(QStringLiteral("str_inventoryout"));
    tjournalheader jh;
    jh.jtid = run.id;
    // The journal takes the header's moment without the added milliseconds, unlike the stock rows.
    jh.jtdate = QDateTime(documentdate(), documenttime());
    jh.division = run.division;
    jh.reftransaction = title + QStringLiteral(": ") + run.id;
    // With a blank memo the title and the account's name stand in; the name comes from the lookup
    // beforesave made through enteraccount.
    jh.memo = run.memo.trimmed().isEmpty() ? title + QStringLiteral(": ") + accountname() : run.memo;
    // The journal is removed and written anew on each save, so this is the user saving now, while
    // the stock rows keep the document's creator.
    jh.usercreate = ctx_.userid;
    writejournal(*conn_, jh, lastjournal_);
    return true;
}
