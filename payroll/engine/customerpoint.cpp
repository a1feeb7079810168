/*
 * Redeems a customer's reward points for goods, money or both, and books the stock, journal and
 * point rows that follow from it. While a redemption is edited, the choose, set and check methods
 * fill the header row and keep balance_, stockavail_ and serials_ in step with it. For a save,
 * savechecks has to come first: it locks and reads, and leaves its results in members such as
 * stockrows_, pointrows_ and stockvalue_. saveheader then settles the number in id_, which
 * savestock and savepostings need for their key, and saveothers writes the point rows. newentry_
 * tells a new redemption from a stored one throughout, and deletedocument undoes all of this in a
 * transaction of its own.
 */
#include "payroll/engine/customerpoint.h"

#include "ledger/journal/journallines.h"
#include "ledger/stock/fifostock.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <algorithm>
#include <cmath>

namespace {

// Points and quantities up to this size count as nothing, so a rounding remnant of double
// arithmetic neither takes a further row nor refuses a save as a shortage.
constexpr double tiny = 0.000001;
// MySQL's error number for a duplicate key; saveheader moves on to the next number when it meets
// it.
constexpr int duplicatekey = 1062;

// Kept without an order clause because openlist and doclist append their own.
const char *const listsql = "select * from customerpoint";

QString L(const char *s) { return QString::fromLatin1(s); }

// Gives an empty string for a closed or empty dataset, an unknown field or a null, so callers need
// no checks of their own. A dataset in edit state is read even when it counts as empty, which lets
// the first redemption of an empty table be read while it is typed.
QString fstr(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// Follows the same rules as fstr, with 0 in place of the empty string; a null amount therefore
// can't be told from a real 0.
double fnum(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(name)) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Unlike fstr this checks nothing: the dataset must already be in insert or edit state, which is
// why most callers test editing() first.
void setf(kit::DataSet *ds, const char *name, const QVariant &v) { ds->fieldByName(L(name))->setValue(v); }

// Twelve significant digits hide the noise of double sums in messages: 0.1 + 0.2 reads 0.3.
QString number(double v) { return QString::number(v, 'g', 12); }

// Handed to customerpointmode as its factory. No parent is passed, so the caller has to take care
// of the module's lifetime.
tdocmodule *makecustomerpoint(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tcustomerpointmodule(connection, transaction, std::move(context));
}

} // namespace

// The entries are matched by position, so a nullptr has to stay in place even where this document
// has nothing to name.
const tdocfamily customerpointfamily{"customerpoint", "salespoint", nullptr, nullptr, nullptr, nullptr, nullptr,
                                     "id", nullptr, "transdate", nullptr, "customerid", "qty", nullptr,
                                     "customer", nullptr, nullptr, nullptr, "qtyout"};

const tdocmode customerpointmode{
    "reward-point redemption", 0, &customerpointfamily,
    // "023007" opens the window; numbered by the table, not a counter
    {"0", "23007", "23007", "21001", "21002", "21003", "21004"},
    nullptr, 0, "tfrmcustomerpointfo", "tfrmcustomerpointfo", "frmcustomerpointfo", "cap_customerpoint",
    "transaction/CustomerPoint", nullptr, "./config/frmcustomerpoint.sta",
    "select count(*) as total from customerpoint", listsql,
    false, false, false, makecustomerpoint};

// The one key that ties stock rows and journal to a redemption: number 42 gives CUSTPOINT-42.
// Changing the form would cut stored redemptions off from their rows, as edit and delete find them
// by it.
QString customerpointkey(qint64 id) { return QStringLiteral("CUSTPOINT-") + QString::number(id); }

// The upper limit is midnight of the next day, so rows with a time of day still count: for 5 March
// everything before 6 March 00:00 is summed. The sum is null when the customer has no rows, which
// gives 0.
double pointbalance(kit::tmysqlconnection &connection, const QString &customer, const QDate &day)
{
    kit::SqlQuery q(QStringLiteral("sqlpoint"), &connection, nullptr);
    q.setSql(QStringLiteral("select sum(qtyin-qtyout) as balance from salespoint where customer=:pid and "
                            "transdate<:pnext"));
    q.setParam(QStringLiteral("pid"), customer);
    q.setParam(QStringLiteral("pnext"), QDateTime(day.addDays(1), QTime(0, 0)));
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? 0.0 : q.field(0)->asFloat();
}

// The queries get this module as parent, so Qt deletes them with it and the destructor has nothing
// to free.
tcustomerpointmodule::tcustomerpointmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                           tdoccontext context, QObject *parent)
    : tdocmodule(customerpointmode, connection, transaction, std::move(context), parent),
      sqlcustomerpoint(new kit::SqlQuery(QStringLiteral("sqlcustomerpoint"), connection, transaction, this)),
      sqlcustomerpointcount(new kit::SqlQuery(QStringLiteral("sqlcustomerpointcount"), connection, transaction, this)),
      sqlcustomer(new kit::SqlQuery(QStringLiteral("sqlcustomer"), connection, transaction, this)),
      sqlfindproduct2(new kit::SqlQuery(QStringLiteral("sqlfindproduct2"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqldepartement(new kit::SqlQuery(QStringLiteral("sqldepartement"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)),
      sqlpayment(new kit::SqlQuery(QStringLiteral("sqlpayment"), connection, transaction, this))
{
    sqlcustomerpoint->setUpdateTable(QStringLiteral("customerpoint"));
    sqlcustomerpoint->setKeyFields(QStringLiteral("id"));
    sqlcustomerpointcount->setSql(QStringLiteral("select count(*) as total from customerpoint"));
    sqlcurrency->setSql(QStringLiteral("select id, name, symbol,rate from currencies where isactive=1 order by id"));
    // Runs on the post in beforesave, so the user names are in the row before saveheader copies
    // them. An insert sets the creator and blanks the editor; a later edit leaves the creator
    // alone.
    sqlcustomerpoint->BeforePost = [this](kit::DataSet &ds) {
        if (ds.state() == kit::DataSetState::Insert) {
            setf(&ds, "usercreate", ctx_.userid);
            setf(&ds, "useredit", QString());
        } else {
            setf(&ds, "useredit", ctx_.userid);
        }
    };
}

tcustomerpointmodule::~tcustomerpointmodule() = default;

QString tcustomerpointmodule::headerstr(const char *name) const { return fstr(sqlcustomerpoint, name); }
double tcustomerpointmodule::headernum(const char *name) const { return fnum(sqlcustomerpoint, name); }

// Takes the number shown in the header, whereas the save steps build the key from id_, because a
// new redemption may be stored under another number than the one shown.
QString tcustomerpointmodule::key() const { return customerpointkey(headerstr("id").toLongLong()); }

// Factor that turns the payment amount into the default currency. With ratedefault 1 and rateused
// 0.5 it is 2, so a payment of 100 is posted as 200. A rate of 0, as in a new redemption before a
// currency is chosen, gives 1 and avoids the division by zero.
double tcustomerpointmodule::ratefactordefault() const
{
    const double used = headernum("rateused");
    return used > 0 ? headernum("ratedefault") / used : 1.0;
}

// The count is read first because the page limits are worked out from it. Without a positive
// rowperpage the statement has no limit clause, and then the two limit parameters must not be set
// either.
void tcustomerpointmodule::openlist()
{
    sqlcustomerpointcount->close();
    sqlcustomerpointcount->open();
    page_ = payrollpage(sqlcustomerpointcount->field(0)->asLargeInt(), rowperpage);
    sqlcustomerpoint->close();
    sqlcustomerpoint->setSql(L(listsql) + QStringLiteral(" order by id") +
                             (rowperpage > 0 ? QStringLiteral(" limit :plimitstart, :plimitend") : QString()));
    if (rowperpage > 0) {
        sqlcustomerpoint->setParam(QStringLiteral("plimitstart"), page_.limitstart);
        sqlcustomerpoint->setParam(QStringLiteral("plimitend"), page_.limitend);
    }
    sqlcustomerpoint->open();
    if (!sqlcustomerpoint->isEmpty())
        sqlcustomerpoint->last();
    showdetail();
}

// Only the limits change here; the statement is the one openlist put in place, so openlist must
// have run before. The count is read again since rows may have come or gone in the meantime.
void tcustomerpointmodule::changelimit(int page)
{
    sqlcustomerpointcount->close();
    sqlcustomerpointcount->open();
    page_ = payrollpage(sqlcustomerpointcount->field(0)->asLargeInt(), rowperpage, page);
    if (rowperpage > 0 && sqlcustomerpoint->active()) {
        sqlcustomerpoint->close();
        sqlcustomerpoint->setParam(QStringLiteral("plimitstart"), page_.limitstart);
        sqlcustomerpoint->setParam(QStringLiteral("plimitend"), page_.limitend);
        sqlcustomerpoint->open();
        showdetail();
    }
}

// The whole list without page limits, in the same order as openlist shows it.
tdoclist tcustomerpointmodule::doclist() const
{
    return {QStringLiteral("select count(*) as total from customerpoint"), L(listsql) + QStringLiteral(" order by id"),
            {}};
}

// The payment types are narrowed by the right 009001, which savechecks applies again when it looks
// up the account, so a type not offered here is not accepted there either.
void tcustomerpointmodule::openlists()
{
    const tidbinding ids = bindidlist(QStringLiteral("id"), listright(L(docright::divisions)), QStringLiteral("pdiv"));
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description from division where isgroup=0") + ids.condition +
                        QStringLiteral(" order by id"));
    setbindings(*sqldivision, ids);
    sqldivision->open();
    const tidbinding types = bindidlist(QStringLiteral("id"), listright(QStringLiteral("009001")), QStringLiteral("ppay"));
    sqlpayment->close();
    sqlpayment->setSql(QStringLiteral("select id,name,description,paymentacc,cashdiscacc,kind from paymenttype where "
                                      "kind in (0,1,2)") +
                       types.condition + QStringLiteral(" order by id"));
    setbindings(*sqlpayment, types);
    sqlpayment->open();
    sqlcurrency->close();
    sqlcurrency->open();
}

// The division stays in the parameter pdivision, where showdetail reads it back to see whether the
// open list still fits the current row.
void tcustomerpointmodule::opendepartements(const QString &division)
{
    const tidbinding ids =
        bindidlist(QStringLiteral("id"), listright(L(docright::departements)), QStringLiteral("pdep"));
    sqldepartement->close();
    sqldepartement->setSql(QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision") +
                           ids.condition + QStringLiteral(" order by id"));
    sqldepartement->setParam(QStringLiteral("pdivision"), division);
    setbindings(*sqldepartement, ids);
    sqldepartement->open();
}

// Brings customer, balance, departements and product in line with the current header row. Customer
// and balance are read anew at each call, while departements and product are reread only when the
// row needs others than those already open, which saves queries while moving through the list.
void tcustomerpointmodule::showdetail()
{
    const bool has = sqlcustomerpoint->active() && (!sqlcustomerpoint->isEmpty() || sqlcustomerpoint->editing());
    if (!has) {
        sqlcustomer->close();
        sqlfindproduct2->close();
        balance_ = 0;
        return;
    }
    const QString division = headerstr("division");
    if (!sqldepartement->active() || sqldepartement->paramValue(QStringLiteral("pdivision")).toString() != division)
        opendepartements(division);
    choosecustomer(headerstr("customerid"));
    const QString product = headerstr("productid");
    if (product.trimmed().isEmpty())
        sqlfindproduct2->close();
    else if (!sqlfindproduct2->active() || sqlfindproduct2->paramValue(QStringLiteral("pid")).toString() != product) {
        sqlfindproduct2->close();
        // No filter on isactive or category here, unlike in chooseproduct: a stored redemption
        // still has to show a product that has been switched off since.
        sqlfindproduct2->setSql(QStringLiteral("select * from product where id=:pid"));
        sqlfindproduct2->setParam(QStringLiteral("pid"), product);
        sqlfindproduct2->open();
    }
}

// Starts a new row with its defaults; nothing is written to the database. The lists must be open
// first, since the default rate is looked up in sqlcurrency and the row is appended to
// sqlcustomerpoint.
void tcustomerpointmodule::newdocument()
{
    if (!sqlcustomerpoint->active())
        openlist();
    if (!sqldivision->active())
        openlists();
    seteditingsaved(false);
    setsavefailed(false);
    clearresult();
    // Set before any customer is chosen below, because choosecustomer would otherwise add the
    // row's own points to the balance.
    newentry_ = true;
    // A pending edit of a stored row is dropped, while a row already in insert state is used again
    // and simply gets its defaults anew, so no second blank row appears.
    if (sqlcustomerpoint->editing() && sqlcustomerpoint->state() != kit::DataSetState::Insert)
        sqlcustomerpoint->cancel();
    if (sqlcustomerpoint->state() != kit::DataSetState::Insert)
        sqlcustomerpoint->append();
    const QDate day = righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                       : QDate::currentDate();
    setf(sqlcustomerpoint, "transdate", QDateTime(day, QTime(0, 0)));
    // the next free number as it stands; the save takes its own
    kit::SqlQuery n(QStringLiteral("sqlinvoiceno"), conn_, trans_);
    n.setSql(QStringLiteral("select max(id) as transid from customerpoint"));
    n.open();
    setf(sqlcustomerpoint, "id", (n.isEmpty() || n.field(0)->isNull() ? 0 : n.field(0)->asLargeInt()) + 1);
    for (const char *f : {"pointvalue", "paymentvalue", "qty", "ratedefault", "rateused"})
        setf(sqlcustomerpoint, f, 0.0);
    for (const char *f : {"memo", "refpayment", "productid", "snproduct", "unit", "departement", "customerid"})
        setf(sqlcustomerpoint, f, QString());
    // the company's currency at its rate; the user's currency shown, its
    // rate left 0 until one is chosen
    kit::SqlQuery c(QStringLiteral("sqlcompany"), conn_, trans_);
    c.setSql(QStringLiteral("select defcurrency from company"));
    c.open();
    const QString company = c.isEmpty() ? QString() : fstr(&c, "defcurrency").trimmed();
    setf(sqlcustomerpoint, "currtrans", company);
    // locate also moves sqlcurrency to the company's currency, and the rate is read from that row.
    // Without a company currency, or with one that is not in the active list, the rate is 1.
    setf(sqlcustomerpoint, "ratedefault",
         !company.isEmpty() && sqlcurrency->locate(QStringLiteral("id"), company) ? fnum(sqlcurrency, "rate") : 1.0);
    const QString currency = listright(QStringLiteral("005001")).trimmed();
    if (!currency.isEmpty())
        setf(sqlcustomerpoint, "currtrans", currency);
    setf(sqlcustomerpoint, "paymenttype", right(QStringLiteral("009002")).toInt());
    sqlcustomer->close();
    sqlfindproduct2->close();
    balance_ = 0;
    stockavail_ = -1;
    serials_.clear();
    // The right may hold several divisions; the first one is the default, so 003;004 gives 003.
    // choosedivision then fills in a departement as well.
    const QString division = listright(L(docright::defaultdivision)).section(u';', 0, 0).trimmed();
    if (!division.isEmpty())
        choosedivision(division);
    const QString customer = listright(QStringLiteral("023002")).trimmed();
    if (!customer.isEmpty()) {
        setf(sqlcustomerpoint, "customerid", customer);
        choosecustomer(customer);
    }
}

void tcustomerpointmodule::startedit()
{
    // after a failed save a new redemption stays new
    if (!savefailed())
        newentry_ = false;
    tdocmodule::startedit();
    // A row already in insert or edit state is left as it is, so what was typed before a failed
    // save is kept.
    if (!sqlcustomerpoint->editing() && !sqlcustomerpoint->isEmpty())
        sqlcustomerpoint->edit();
}

// A blank division is stored but leaves the departement list as it was. Otherwise the first
// departement of the division is preselected, because the former one may belong to another
// division.
void tcustomerpointmodule::choosedivision(const QString &division)
{
    if (sqlcustomerpoint->editing())
        setf(sqlcustomerpoint, "division", division);
    if (division.trimmed().isEmpty())
        return;
    opendepartements(division);
    if (sqlcustomerpoint->editing() && !sqldepartement->isEmpty()) {
        sqldepartement->first();
        setf(sqlcustomerpoint, "departement", fstr(sqldepartement, "id"));
    }
}

// Reads the customer within the user's customer groups and works out the points available on the
// redemption's date. A customer outside those groups is reported as notfound, just like an unknown
// one.
tdocentry tcustomerpointmodule::choosecustomer(const QString &customer)
{
    if (sqlcustomerpoint->editing() && headerstr("customerid") != customer)
        setf(sqlcustomerpoint, "customerid", customer);
    // Cleared before the lookup, so both early returns leave a balance of 0 and not that of the
    // customer chosen before.
    balance_ = 0;
    const tidbinding groups =
        bindidlist(QStringLiteral("customergroup"), customergroups_.join(u';'), QStringLiteral("pgroup"));
    sqlcustomer->close();
    sqlcustomer->setSql(QStringLiteral("select id,name,customergroup,address,telephone,faximile,mobilephone,category,"
                                       "contactperson,religion,birthdate,sex,email,website,country,creditlimit,"
                                       "registerdate,activeuntil,taxid,isactive,receivableacc,salesdiscacc,"
                                       "downpaymentacc,rewardacc from customer where id=:pid") +
                        groups.condition);
    sqlcustomer->setParam(QStringLiteral("pid"), customer.trimmed());
    setbindings(*sqlcustomer, groups);
    if (customer.trimmed().isEmpty())
        return tdocentry::empty;
    sqlcustomer->open();
    if (sqlcustomer->isEmpty())
        return tdocentry::notfound;
    balance_ = pointbalance(*conn_, customer.trimmed(), sqlcustomerpoint->fieldByName(L("transdate"))->asDate());
    // a stored redemption's own points are available to it
    if (!newentry_)
        balance_ += headernum("pointvalue");
    return tdocentry::ok;
}

// What is left after this redemption. For a stored one that took 30 of 100 points the table holds
// 70, choosecustomer adds the 30 back to make 100, and this gives 70 again.
double tcustomerpointmodule::currentbalance() const { return balance_ - headernum("pointvalue"); }

// Caps the points at the balance: 120 typed against 100 gives 100. Zero passes unchanged and is
// refused later by beforesave.
double tcustomerpointmodule::checkpoints(double points) const { return points > balance_ ? balance_ : points; }

// Returns the value that was kept, so the caller can show it in place of the one typed.
double tcustomerpointmodule::setpoints(double points)
{
    const double kept = checkpoints(points);
    if (sqlcustomerpoint->editing())
        setf(sqlcustomerpoint, "pointvalue", kept);
    return kept;
}

// Describes where and as of when the goods are taken, from the header as it stands: the
// redemption's day with the present time, cut to whole seconds. productid, division and
// departement must be set before this is called.
tstockplace tcustomerpointmodule::place() const
{
    tstockplace p;
    p.productid = headerstr("productid").trimmed();
    p.division = headerstr("division");
    p.departement = headerstr("departement");
    const QDate day = sqlcustomerpoint->fieldByName(L("transdate"))->asDate();
    const QTime now = QTime::currentTime();
    p.at = QDateTime(day, QTime(now.hour(), now.minute(), now.second()));
    // a new redemption has no rows yet; the number it shows may be another's
    if (!newentry_)
        p.owntransid = key();
    p.exclusion = stockexclusion(ctx_.salesordertoinventory, ctx_.protectbeforepurchase);
    return p;
}

// A stockavail_ of -1 means that the stock is not known, as opposed to 0 for none on hand. It
// stays -1 while the product or the departement is blank.
void tcustomerpointmodule::readstock()
{
    stockavail_ = -1;
    serials_.clear();
    const tstockplace p = place();
    if (p.productid.isEmpty() || p.departement.trimmed().isEmpty())
        return;
    const tstockledger ledger(*conn_);
    stockavail_ = ledger.onhand(p);
    if (ctx_.usesnproduct)
        serials_ = ledger.serials(p);
}

// Accepts a product's id or its alias, limited to active products of category 0 or 1 in the user's
// product groups. The former stock figures are dropped first, so they can't be applied to the new
// product.
tdocentry tcustomerpointmodule::chooseproduct(const QString &code)
{
    const QString c = code.trimmed();
    stockavail_ = -1;
    serials_.clear();
    tdocentry found = tdocentry::notfound;
    if (!c.isEmpty()) {
        const tidbinding groups =
            bindidlist(QStringLiteral("productgroup"), productgroups_.join(u';'), QStringLiteral("pgroup"));
        sqlfindproduct2->close();
        sqlfindproduct2->setSql(QStringLiteral("select id,aliasid,name,description,productgroup,defunit,groupunit,"
                                               "supplier,category,factory,brand,costprice,salesprice1,inventoryacc,"
                                               "isactive from product where (category=0 or category=1) and "
                                               "isactive=1 and (id=:pid or aliasid=:pid)") +
                                groups.condition);
        sqlfindproduct2->setParam(QStringLiteral("pid"), c);
        setbindings(*sqlfindproduct2, groups);
        sqlfindproduct2->open();
        if (!sqlfindproduct2->isEmpty())
            found = tdocentry::ok;
    } else {
        sqlfindproduct2->close();
    }
    // Without an open edit this is a mere lookup: the header stays untouched, and a blank code
    // then returns notfound, not empty.
    if (!sqlcustomerpoint->editing())
        return found;
    // The typed code stays in the header so that the user sees what was not found, but unit,
    // serial number and quantity belonged to the former product and are cleared.
    if (found != tdocentry::ok) {
        setf(sqlcustomerpoint, "productid", c);
        setf(sqlcustomerpoint, "unit", QString());
        setf(sqlcustomerpoint, "snproduct", QString());
        setf(sqlcustomerpoint, "qty", 0.0);
        return c.isEmpty() ? tdocentry::empty : tdocentry::notfound;
    }
    // Stores the product's id even when the alias was typed, because savechecks looks the product
    // up by id alone.
    setf(sqlcustomerpoint, "productid", fstr(sqlfindproduct2, "id"));
    setf(sqlcustomerpoint, "unit", fstr(sqlfindproduct2, "defunit"));
    setf(sqlcustomerpoint, "qty", 0.0);
    // Must follow the assignment of productid, since place() reads the product from the header.
    readstock();
    setf(sqlcustomerpoint, "snproduct", serials_.isEmpty() ? QString() : serials_.first());
    return tdocentry::ok;
}

double tcustomerpointmodule::setquantity(double qty)
{
    const double kept = checkquantity(qty);
    if (sqlcustomerpoint->editing())
        setf(sqlcustomerpoint, "qty", kept);
    return kept;
}

// Limits a quantity to the stock and gives notice when it had to change: 5 asked with 3 on hand
// gives 3, and unknown stock (-1) gives 0. Products of category 1 take no stock and skip the
// limit. A negative quantity ends as 0 in either case.
double tcustomerpointmodule::checkquantity(double qty)
{
    double kept = qty;
    const bool goods = sqlfindproduct2->active() && !sqlfindproduct2->isEmpty();
    if (!(goods && fstr(sqlfindproduct2, "category").toInt() == 1)) {
        const QString sn = headerstr("snproduct");
        double avail = stockavail_;
        // With a serial number chosen, only the lots of that number count, not the whole stock of
        // the product. Unknown stock stays at -1 and is not looked up here.
        if (ctx_.usesnproduct && !sn.isEmpty() && stockavail_ >= 0) {
            const tstockledger ledger(*conn_);
            avail = 0;
            for (const tlot &l : ledger.lots(place(), sn))
                avail += l.balance;
        }
        if (avail < 0) {
            notice(QStringLiteral("str_qtyadjusted"));
            kept = 0;
        } else if (avail - qty < 0) {
            notice(QStringLiteral("str_qtyadjusted"));
            kept = avail;
        }
    }
    return kept < 0 ? 0 : kept;
}

// The row is posted first, so the BeforePost handler has set the user names and the checks read
// the final values.
bool tcustomerpointmodule::beforesave()
{
    if (sqlcustomerpoint->editing())
        sqlcustomerpoint->post();
    if (headerstr("customerid").trimmed().isEmpty())
        return refuse(QStringList{QStringLiteral("str_customer"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wcustomerid"));
    // Written as a negated comparison so that a value that is not a number is refused as well.
    if (!(headernum("pointvalue") > 0))
        return refuse(QStringLiteral("str_pointnotblank"), {}, QStringLiteral("wpoint"));
    return true;
}

// Locks and reads everything the save needs, the give-back of an edited
// redemption included; then the number. Nothing of the document is written
// before every check passed.
bool tcustomerpointmodule::savechecks()
{
    // stockrows_ and pointrows_ are appended to further down, so the results of an earlier run
    // have to go or they would be booked twice.
    stockrows_.clear();
    pointrows_.clear();
    stockvalue_ = 0;
    payment_ = 0;
    inventoryacc_.clear();
    paymentacc_.clear();
    rewardacc_.clear();
    const QString customer = headerstr("customerid").trimmed();
    const QDate day = sqlcustomerpoint->fieldByName(L("transdate"))->asDate();
    const QTime now = QTime::currentTime();
    // One time stamp for header, stock rows and journal, so the three agree.
    stamp_ = QDateTime(day, now);
    const bool edited = !newentry_;

    // the stored redemption: what it took, from whom, as of when
    QString storedcustomer;
    QDate storedday;
    double storedpoints = 0;
    id_ = headerstr("id").toLongLong();
    // The header already holds the newly typed values, so customer, day and points to give back
    // are read from the stored row. The lock keeps another station from changing or deleting it
    // before the commit; a row already gone refuses the save.
    if (edited) {
        kit::SqlQuery s(QStringLiteral("sqlstored"), conn_, trans_);
        s.setSql(QStringLiteral("select customerid,transdate,pointvalue from customerpoint where id=:pid for update"));
        s.setParam(QStringLiteral("pid"), id_);
        s.open();
        if (s.isEmpty())
            return refuse(QStringLiteral("str_notfound"), QString::number(id_));
        storedcustomer = fstr(&s, "customerid").trimmed();
        storedday = s.fieldByName(L("transdate"))->asDate();
        storedpoints = fnum(&s, "pointvalue");
    }

    // the customers, in order: their redemptions run one after the other
    QStringList customers{customer};
    if (!storedcustomer.isEmpty() && storedcustomer != customer)
        customers << storedcustomer;
    // A fixed order prevents a deadlock: if one save moves a redemption from C2 to C1 and another
    // from C1 to C2, both lock C1 first, and the second waits.
    std::sort(customers.begin(), customers.end());
    const tidbinding groups =
        bindidlist(QStringLiteral("customergroup"), customergroups_.join(u';'), QStringLiteral("pgroup"));
    for (const QString &c : customers) {
        kit::SqlQuery q(QStringLiteral("sqllockcustomer"), conn_, trans_);
        // The user's customer groups apply to the chosen customer only. The former one is merely
        // locked, so a redemption can be moved away from a customer outside those groups.
        q.setSql(QStringLiteral("select id,rewardacc from customer where id=:pid") +
                 (c == customer ? groups.condition : QString()) + QStringLiteral(" for update"));
        q.setParam(QStringLiteral("pid"), c);
        if (c == customer)
            setbindings(q, groups);
        q.open();
        if (c != customer)
            continue;
        if (q.isEmpty())
            return refuse(QStringLiteral("str_notfound"), customer, QStringLiteral("wcustomerid"));
        rewardacc_ = fstr(&q, "rewardacc").trimmed();
    }

    // the goods
    const QString product = headerstr("productid").trimmed();
    const double qty = headernum("qty");
    tstockplace p = place();
    // place() reads the clock itself; the time is set again from now so that the stock is judged
    // at the same second as stamp_.
    p.at = QDateTime(day, QTime(now.hour(), now.minute(), now.second()));
    p.taking = true;
    if (!product.isEmpty()) {
        const tstockledger ledger(*conn_);
        // Locked before the stock is read, so two saves of the same product can't both count on
        // the same lots.
        ledger.lockproducts({product});
        kit::SqlQuery q(QStringLiteral("sqlproduct"), conn_, trans_);
        q.setSql(QStringLiteral("select category,inventoryacc,defunit from product where id=:pid and isactive=1 "
                                "and (category=0 or category=1)"));
        q.setParam(QStringLiteral("pid"), product);
        q.open();
        if (q.isEmpty())
            return refuse(QStringLiteral("str_notfound"), product, QStringLiteral("wgroupid"));
        // A product of category 1, or a quantity of practically 0, yields no stock rows and no
        // cost; the product itself must still exist and be active.
        if (fstr(&q, "category").toInt() == 0 && qty > tiny) {
            const QString defunit = fstr(&q, "defunit");
            tfifolots taken;
            tfifoneed need;
            need.place = p;
            need.snproduct = headerstr("snproduct");
            need.unit = defunit;
            need.defunit = defunit;
            need.qty = qty;
            need.lock = true;
            const tfifoout out = fifostockout(ledger, taken, need, ctx_.units);
            if (out.status == tfifostatus::shortage)
                return refuse(QStringLiteral("str_stockshortage"),
                              product + QStringLiteral(": ") + number(out.missing) + u' ' + defunit,
                              QStringLiteral("wgroupqty"));
            // Any failure other than a shortage is reported as a unit that was not found.
            if (!out.ok())
                return refuse(QStringLiteral("str_unitnotfound"), defunit + QStringLiteral(" (") + product + u')');
            tstockrow row;
            row.transdate = stamp_;
            row.division = p.division;
            row.departement = p.departement;
            row.productid = product;
            row.snproduct = need.snproduct;
            row.expireddate = sqlcustomerpoint->fieldByName(L("expireddate"))->asDate();
            row.transtype = stockcode::salesreward;
            row.memo = headerstr("memo");
            if (edited) {
                row.usercreate = headerstr("usercreate");
                row.useredit = ctx_.userid;
            } else {
                row.usercreate = ctx_.userid;
            }
            appendstockrows(out, row, stockrows_);
            stockvalue_ = out.cost;
            inventoryacc_ = fstr(&q, "inventoryacc").trimmed();
            // An account is demanded only when there is a cost to post; goods that cost nothing
            // are given out without one.
            if (stockvalue_ > 0 && inventoryacc_.isEmpty())
                return refuse(QStringLiteral("str_noaccount"), QStringLiteral("inventoryacc"), QStringLiteral("wgroupid"));
        }
    }

    // the money
    if (headernum("paymentvalue") > 0) {
        payment_ = headernum("paymentvalue") * ratefactordefault();
        const tidbinding types =
            bindidlist(QStringLiteral("id"), listright(QStringLiteral("009001")), QStringLiteral("ppay"));
        kit::SqlQuery q(QStringLiteral("sqlpaymentacc"), conn_, trans_);
        q.setSql(QStringLiteral("select paymentacc from paymenttype where id=:pid") + types.condition);
        q.setParam(QStringLiteral("pid"), headerstr("paymenttype").toLongLong());
        setbindings(q, types);
        q.open();
        // A payment type that is unknown or not allowed to the user gives an empty account and so
        // ends in the same refusal as a type without an account.
        paymentacc_ = q.isEmpty() ? QString() : fstr(&q, "paymentacc").trimmed();
        if (paymentacc_.isEmpty())
            return refuse(QStringLiteral("str_noaccount"), QStringLiteral("paymentacc"), QStringLiteral("wpaymenttype"));
    }
    // Redeeming points with neither stock value nor payment posts nothing, so the customer then
    // needs no reward account.
    if (stockvalue_ + payment_ > 0 && rewardacc_.isEmpty())
        return refuse(QStringLiteral("str_noaccount"), QStringLiteral("rewardacc"), QStringLiteral("wcustomerid"));

    // the points an edited redemption took go back to whom it took them from
    if (edited && storedpoints > tiny) {
        step("giveback");
        giveback(storedcustomer, storedday, storedpoints);
    }

    // the points taken, oldest first, off rows that still hold some
    kit::SqlQuery pts(QStringLiteral("sqlpoint2"), conn_, trans_);
    pts.setSql(QStringLiteral("select transid,qtyin,qtyout from salespoint where customer=:pid and transdate<:pnext "
                              "order by transdate,transid for update"));
    pts.setParam(QStringLiteral("pid"), customer);
    pts.setParam(QStringLiteral("pnext"), QDateTime(day.addDays(1), QTime(0, 0)));
    pts.open();
    double remaining = headernum("pointvalue");
    // Taking 60 from rows with 50 in, 20 out and 40 in, 0 out uses 30 of the first and 30 of the
    // second, so pointrows_ gets the new qtyout values 50 and 30. These are totals, not
    // differences, and hold only while the rows stay locked until saveothers writes them.
    for (pts.first(); !pts.eof() && remaining > tiny; pts.next()) {
        const double in = fnum(&pts, "qtyin"), out = fnum(&pts, "qtyout");
        const double avail = in - out;
        if (avail > 0) {
            const double take = std::min(avail, remaining);
            pointrows_.emplace_back(pts.fieldByName(L("transid"))->asLargeInt(), out + take);
            remaining -= take;
        }
    }
    // rows that run out refuse the save: it never takes less than it says
    if (remaining > tiny)
        return refuse(QStringLiteral("str_pointshortage"), number(remaining), QStringLiteral("wpoint"));
    return true;
}

// Returns points newest row first, the reverse of the order in which savechecks takes them. Giving
// back 40 to rows with 50 out (older) and 30 out (newer) leaves 40 and 0. No qtyout falls below 0,
// and the result is the part that no row could take back.
double tcustomerpointmodule::giveback(const QString &customer, const QDate &day, double points)
{
    kit::SqlQuery q(QStringLiteral("sqlpoint3"), conn_, trans_);
    q.setSql(QStringLiteral("select transid,qtyout from salespoint where customer=:pid and qtyin>0 and qtyout>0 and "
                            "transdate<:pnext order by transdate desc,transid desc for update"));
    q.setParam(QStringLiteral("pid"), customer);
    q.setParam(QStringLiteral("pnext"), QDateTime(day.addDays(1), QTime(0, 0)));
    q.open();
    // The new values are collected first and written once the reading is done.
    std::vector<std::pair<qint64, double>> rows;
    double remaining = points;
    for (q.first(); !q.eof() && remaining > tiny; q.next()) {
        const double out = fnum(&q, "qtyout");
        const double back = std::min(out, remaining);
        rows.emplace_back(q.fieldByName(L("transid"))->asLargeInt(), out - back);
        remaining -= back;
    }
    kit::SqlQuery u(QStringLiteral("sqlgiveback"), conn_, trans_);
    u.setSql(QStringLiteral("update salespoint set qtyout=:pout,useredit=:puser where transid=:pid"));
    for (const auto &[id, out] : rows) {
        u.setParam(QStringLiteral("pout"), out);
        u.setParam(QStringLiteral("puser"), ctx_.userid);
        u.setParam(QStringLiteral("pid"), id);
        u.execSql();
    }
    return remaining;
}

// Writes the header with statements of its own, not through the dataset. An edit keeps its number,
// while a new redemption gets one here, and id_ holds the final number afterwards.
bool tcustomerpointmodule::saveheader()
{
    step("header");
    const bool inserted = newentry_;
    // Each column is bound as p plus its name. The number is left out on purpose: it has its own
    // parameter pid, and in an insert it may change from one attempt to the next.
    const QStringList columns{"transdate", "division",    "customerid",   "pointvalue", "memo",       "departement",
                              "productid", "snproduct",   "expireddate",  "unit",       "qty",        "paymenttype",
                              "paymentvalue", "refpayment", "currtrans", "ratedefault", "rateused",  "usercreate",
                              "useredit"};
    auto bind = [this, &columns](kit::SqlQuery &q) {
        for (const QString &c : columns) {
            kit::Field *f = sqlcustomerpoint->fieldByName(c);
            QVariant v = f->isNull() ? QVariant() : f->value();
            if (c == QLatin1String("transdate"))
                v = stamp_;
            else if (f->isNull() && c != QLatin1String("expireddate"))
                v = (c == QLatin1String("pointvalue") || c == QLatin1String("qty") || c.startsWith(u'r') ||
                     c.startsWith(QLatin1String("payment")))
                        ? QVariant(0)
                        : QVariant(QString());
            if (c == QLatin1String("refpayment") && f->isNull())
                v = QString();
            q.setParam(QStringLiteral("p") + c, v);
        }
    };
    if (!inserted) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral("=:p") + c;
        kit::SqlQuery u(QStringLiteral("sqlupdatepoint"), conn_, trans_);
        u.setSql(QStringLiteral("update customerpoint set ") + sets.join(u',') + QStringLiteral(" where id=:pid"));
        bind(u);
        u.setParam(QStringLiteral("pid"), id_);
        u.execSql();
        return true;
    }
    // a new redemption takes the next free number; one another station
    // took meanwhile moves it on
    kit::SqlQuery n(QStringLiteral("sqlinvoiceno"), conn_, trans_);
    n.setSql(QStringLiteral("select max(id) as transid from customerpoint"));
    n.open();
    qint64 id = (n.isEmpty() || n.field(0)->isNull() ? 0 : n.field(0)->asLargeInt()) + 1;
    kit::SqlQuery i(QStringLiteral("sqlinsertpoint"), conn_, trans_);
    i.setSql(QStringLiteral("insert into customerpoint (id,") + columns.join(u',') + QStringLiteral(") values (:pid,:p") +
             columns.join(QStringLiteral(",:p")) + u')');
    // If the highest number is 41 the insert tries 42, then 43 when 42 is taken, and so on. A
    // duplicate key undoes only the failed statement in MySQL, so the transaction can go on. Other
    // errors, and too many attempts, are passed on.
    for (int attempt = 0;; ++attempt) {
        bind(i);
        i.setParam(QStringLiteral("pid"), id);
        try {
            i.execSql();
            break;
        } catch (const kit::emysqlerror &e) {
            if (e.error() != duplicatekey || attempt > 1000)
                throw;
            ++id;
        }
    }
    id_ = id;
    return true;
}

// The rows were built in savechecks, before the number was certain, so they get their key only
// now. The ledger is called even without rows, because an edited redemption may have had goods
// before.
bool tcustomerpointmodule::savestock()
{
    const QString k = customerpointkey(id_);
    for (tstockrow &r : stockrows_)
        r.transid = k;
    step("stock");
    tstockledger(*conn_).replace(k, stockrows_);
    return true;
}

// Credits the inventory and payment accounts and debits the reward account with their sum, so the
// entry balances: goods of 80 and a payment of 20 give a debit of 100.
bool tcustomerpointmodule::savepostings()
{
    const QString k = customerpointkey(id_);
    step("journal");
    // The old entry goes before anything is decided, so an edit that leaves nothing to post also
    // leaves no journal behind.
    removejournal(*conn_, k);
    tjournalbuilder b;
    if (stockvalue_ > 0)
        b.adddirect(inventoryacc_, tside::credit, stockvalue_);
    if (payment_ > 0)
        b.adddirect(paymentacc_, tside::credit, payment_);
    const double total = (stockvalue_ > 0 ? stockvalue_ : 0) + (payment_ > 0 ? payment_ : 0);
    if (total > 0)
        b.adddirect(rewardacc_, tside::debit, total);
    if (b.empty())
        return true;
    tjournalheader h;
    h.jtid = k;
    h.jtdate = stamp_;
    h.memo = headerstr("memo");
    h.division = headerstr("division");
    // Without a text function in the context, the message key itself serves as the text.
    h.reftransaction = (ctx_.text ? ctx_.text(QStringLiteral("str_customerpoint")) : QStringLiteral("str_customerpoint")) +
                       QStringLiteral(": ") + QString::number(id_);
    if (!newentry_) {
        h.usercreate = headerstr("usercreate");
        h.useredit = ctx_.userid;
    } else {
        h.usercreate = ctx_.userid;
    }
    writejournal(*conn_, h, b.lines());
    return true;
}

// Writes the totals worked out in savechecks as they are. That is correct because the rows were
// locked when they were read, so no other redemption can have changed qtyout in between.
bool tcustomerpointmodule::saveothers()
{
    step("points");
    kit::SqlQuery u(QStringLiteral("sqlconsume"), conn_, trans_);
    u.setSql(QStringLiteral("update salespoint set qtyout=:pout,useredit=:puser where transid=:pid"));
    for (const auto &[id, out] : pointrows_) {
        u.setParam(QStringLiteral("pout"), out);
        u.setParam(QStringLiteral("puser"), ctx_.userid);
        u.setParam(QStringLiteral("pid"), id);
        u.execSql();
    }
    return true;
}

// Drops what the dataset still holds and reads the list again, since the header was written past
// the dataset. If the id is 0 or not on the loaded page, the row openlist made current stays.
void tcustomerpointmodule::reopenat(qint64 id)
{
    // Cleared before openlist, which ends in choosecustomer: only with newentry_ off does a stored
    // redemption count its own points as available.
    newentry_ = false;
    if (sqlcustomerpoint->editing())
        sqlcustomerpoint->cancel();
    sqlcustomerpoint->cancelUpdates();
    openlist();
    if (id > 0 && sqlcustomerpoint->locate(QStringLiteral("id"), id))
        showdetail();
}

void tcustomerpointmodule::aftersave() { reopenat(id_); }

// Nothing is reset, so the typed values and newentry_ survive a failed save and startedit can
// carry on with them.
void tcustomerpointmodule::afterfailedsave() {}

// Gives the points back and removes stock rows, journal and header in one transaction. It returns
// false when there is no stored row to delete or the database refuses.
bool tcustomerpointmodule::deletedocument(const QStringList &)
{
    clearresult();
    if (!sqlcustomerpoint->active() || sqlcustomerpoint->isEmpty())
        return false;
    const qint64 id = headerstr("id").toLongLong();
    if (id <= 0)
        return false;
    const QString k = customerpointkey(id);
    // Each round of the loop runs the whole transaction anew, and retry decides from the error
    // whether another round is worthwhile. Everything is therefore read again inside the loop, not
    // carried over from a failed round.
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            // what is given back is what the stored row took, to whom and as of when it was stored
            kit::SqlQuery s(QStringLiteral("sqlstored"), conn_, trans_);
            s.setSql(QStringLiteral("select customerid,transdate,pointvalue from customerpoint where id=:pid for update"));
            s.setParam(QStringLiteral("pid"), id);
            s.open();
            // A redemption that another station has already deleted counts as done: nothing is
            // given back a second time, and the list is simply read again.
            if (s.isEmpty()) {
                guard.commit();
                break;
            }
            const QString customer = fstr(&s, "customerid").trimmed();
            // As in savechecks, the customer is locked ahead of the point rows, so a delete and a
            // save for the same customer wait for each other and don't mix their changes to
            // qtyout.
            kit::SqlQuery c(QStringLiteral("sqllockcustomer"), conn_, trans_);
            c.setSql(QStringLiteral("select id from customer where id=:pid for update"));
            c.setParam(QStringLiteral("pid"), customer);
            c.open();
            step("giveback");
            giveback(customer, s.fieldByName(L("transdate"))->asDate(), fnum(&s, "pointvalue"));
            step("stock");
            tstockledger(*conn_).removedocument(k);
            step("journal");
            removejournal(*conn_, k);
            step("header");
            kit::SqlQuery d(QStringLiteral("sqldeletepoint"), conn_, trans_);
            d.setSql(QStringLiteral("delete from customerpoint where id=:pid"));
            d.setParam(QStringLiteral("pid"), id);
            d.execSql();
            step("commit");
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
            return false;
        }
        break;
    }
    seteditingsaved(true);
    // No id is passed because the row is gone; the list opens on its last row.
    reopenat(0);
    return true;
}
