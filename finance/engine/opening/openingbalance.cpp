/*
 * Edits and stores the opening balance of receivables or payables: a header, the invoices it lists
 * with their expense rows, and one journal. A topeningside supplies the table and column names, so
 * the same code serves both sides. newbalance or openbalance sets the state, and rows are then
 * collected in the in-memory sqlrows. save copies state and rows into a tsaverun and runs
 * saveinside in a retry loop, where the checks of the rows come before the first write. The id
 * list in the header ties a balance to its invoices; openbalance, saveinside and deletebalance
 * read it from there.
 */
#include "finance/engine/opening/openingbalance.h"

#include "app/logtransactions.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <cmath>
#include <map>
#include <set>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString str(const kit::DataSet *ds, const QString &name)
{
    kit::Field *f = ds->active() ? ds->findField(name) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}
QString str(const kit::DataSet *ds, const char *name) { return str(ds, L(name)); }

// A missing field or a null reads as 0, so a caller can't tell it from a stored zero.
double num(const kit::DataSet *ds, const QString &name)
{
    kit::Field *f = ds->active() ? ds->findField(name) : nullptr;
    return f && !f->isNull() ? f->asFloat() : 0;
}
double num(const kit::DataSet *ds, const char *name) { return num(ds, L(name)); }

// A field the data set doesn't have is skipped silently, so a misspelt name shows up only as a
// value that is never set.
void setf(kit::DataSet *ds, const QString &name, const QVariant &value)
{
    if (kit::Field *f = ds->findField(name))
        f->setValue(value);
}
void setf(kit::DataSet *ds, const char *name, const QVariant &value) { setf(ds, L(name), value); }

QDate dateof(const kit::DataSet *ds, const char *name)
{
    kit::Field *f = ds->findField(L(name));
    return f && !f->isNull() ? f->asDate() : QDate();
}

// The tolerance when saveinside compares a stored amount with the typed one. It absorbs floating
// point noise: 100.004 against 100 counts as equal, 100.01 does not.
constexpr double epsilon = 0.005;

// Reads both the division right and the header's id list. " A1; ;A2" gives A1 and A2, because
// blank parts are dropped and the rest trimmed.
QStringList splitids(const QString &list)
{
    QStringList ids;
    for (const QString &id : list.split(u';', Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    return ids;
}

// A key another station stored between this save's check and its write:
// the save runs again, and its check then tells the number is taken.
bool duplicatekey(const std::exception &e)
{
    // The cast gives null for errors that are not MySQL's own, and the function then answers
    // false.
    const auto *m = dynamic_cast<const kit::emysqlerror *>(&e);
    return m && m->error() == 1062;
}

} // namespace

// The values are matched to the members of topeningside by position, so a new member needs its
// value at the same place in both sides. Here the parties' accounts are debited, and opening or
// deleting a balance writes a log row.
const topeningside receivablesside{
    "opening receivables", "tfrmcustomerbalancefo", "frmcustomerbalance", "cap_inputreceivablebal",
    "beginbalsales", "salesids", "salesdate", "salestime",
    "sales", "salesid", "salesidref", "salesdate", "salestime", "salestype", "customerid", "salesmanid", "billto",
    "salesexpensesdetail", "salesexpid", "029004",
    "customer", "customergroup", "receivableacc", "salesman", "027002",
    "salespayments", "customergiro",
    "sqlcustomerbalance", "customerid", "customername", "salesmanid", "salesmanidname",
    tside::debit, logkind::customerbalance, "report/CustomerBeginningBalance", "CustomerGroup",
    "lbl_customergroup", "str_customer", "str_salesman", "lbl_synccustomer", false};

// The mirror of the receivables: the parties' accounts are credited and the contra account
// debited. The null pointer means that purchases have no bill-to column to fill, and log code 0
// means that no log rows are written.
const topeningside payablesside{
    "opening payables", "tfrmsupplierbalancefo", "frmsupplierbalance", "cap_inputpayablebal",
    "beginbalpurchase", "purchaseids", "purchasedate", "purchasetime",
    "purchase", "purchaseid", "purchaseidref", "purchasedate", "purchasetime", "purchasetype", "supplierid",
    "purchaser", nullptr,
    "purchaseexpensesdetail", "purchaseexpid", "028004",
    "supplier", "suppliergroup", "payableacc", "employee", "024002",
    "purchasepayments", "suppliergiro",
    "sqlsupplierbalance", "supplierid", "suppliername", "purchaser", "purchasername",
    tside::credit, 0, "report/SupplierBeginningBalance", "SupplierGroup",
    "lbl_suppliergroup", "str_supplier", "str_purchaser", "lbl_syncsupplier", true};

// Converts an amount in the balance's currency for the journal. A ratedefault of 1 with a rateused
// of 0.5 gives 2, so 100 becomes 200. A rate of 0 or below, as for a currency that is not listed,
// gives 1 and avoids the division by zero.
double openingfactor(double ratedefault, double rateused) { return rateused > 0 ? ratedefault / rateused : 1.0; }

// The initialisers read the parameter side, because side_ is initialised only after the queries
// that need the names. The queries and sqlrows have this object as parent and are deleted with it.
topeningbalance::topeningbalance(const topeningside &side, kit::tmysqlconnection *connection,
                                 kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : QObject(parent),
      sqlbal(new kit::SqlQuery(side.headertable == QLatin1String("beginbalsales") ? QStringLiteral("sqlsalesbal")
                                                                                  : QStringLiteral("sqlpurchasebal"),
                               connection, transaction, this)),
      sqlrows(new kit::DataSet(L(side.gridname), this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqlgroup(new kit::SqlQuery(L(side.grouptable) == QLatin1String("customergroup") ? QStringLiteral("sqlcustomergroup")
                                                                                      : QStringLiteral("sqlsuppliergroup"),
                                 connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)), side_(side),
      conn_(connection), trans_(transaction), ctx_(std::move(context))
{
    sqlbal->setSql(QStringLiteral("select * from ") + L(side.headertable) + QStringLiteral(" where transid=:pid"));
    // sqlrows is a plain data set with no statement behind it. Typed rows therefore reach the
    // database only through save, and the fields have to be declared here by hand.
    for (const char *name : {side.partyfield, "transid", side.personfield})
        sqlrows->addField(L(name), kit::FieldType::String, 30);
    for (const char *name : {side.partyname, side.personname})
        sqlrows->addField(L(name), kit::FieldType::String, 100);
    sqlrows->addField(QStringLiteral("transdate"), kit::FieldType::Date);
    sqlrows->addField(QStringLiteral("duedate"), kit::FieldType::Date);
    sqlrows->addField(QStringLiteral("balance"), kit::FieldType::Float);
    sqlrows->addField(QStringLiteral("earlydiscdays"), kit::FieldType::Integer);
    sqlrows->addField(QStringLiteral("earlydiscvalue"), kit::FieldType::Integer);
    sqlrows->addField(QStringLiteral("memo"), kit::FieldType::String, 200);
    sqlrows->open();
    // Every append, from the user or from code, passes through rowdefaults, and every post through
    // rowcheck. Code that appends has to set its own values after the append, or the defaults
    // replace them.
    sqlrows->AfterInsert = [this](kit::DataSet &ds) { rowdefaults(ds); };
    sqlrows->BeforePost = [this](kit::DataSet &ds) { rowcheck(ds); };
    sqlgroup->setSql(QStringLiteral("select id,description from ") + L(side.grouptable) +
                     QStringLiteral(" where isgroup=0 order by id"));
    sqlcurrency->setSql(QStringLiteral("select id, name, symbol,rate from currencies where isactive=1 order by id"));
}

topeningbalance::~topeningbalance() = default;

keptbalances::tside topeningbalance::keptside() const
{
    // The side is recognised by its invoice table; qstrcmp returns 0 for equal texts.
    return qstrcmp(side_.invoicetable, "purchase") == 0 ? keptbalances::tside::purchase : keptbalances::tside::sales;
}

// Tells whether the journal has lines under the id. saveinside asks with lock, so that the rows it
// finds stay locked for its transaction; newbalance only looks, because the answer is checked
// again when saving.
bool topeningbalance::journalused(const QString &id, bool lock) const
{
    kit::SqlQuery q(QStringLiteral("sqlcheck"), conn_, trans_);
    q.setSql(QStringLiteral("select jtid from journaltrans where jtid=:pid limit 1") +
             (lock ? QStringLiteral(" for update") : QString()));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    return !q.isEmpty();
}

// Records why something was refused and always returns false, so that callers can write "return
// refuse(...)" in one step. It replaces earlier keys and detail.
bool topeningbalance::refuse(const QString &key, const QString &detail)
{
    result_.keys = QStringList{key};
    result_.detail = detail;
    return false;
}

QString topeningbalance::text(const QString &key) const { return ctx_.text ? ctx_.text(key) : key; }

QString topeningbalance::logtext(double value) const
{
    return ctx_.formatreal ? ctx_.formatreal(value) : QString::number(value, 'g', 15);
}

void topeningbalance::openlists()
{
    // An empty right adds no condition, so every division that is not a group can be chosen.
    QStringList ids = splitids(right(L(docright::divisions)).toString());
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description from division where isgroup=0") +
                        (ids.isEmpty() ? QString()
                                       : QStringLiteral(" and ") + kit::sqlinlist(conn_, QStringLiteral("id"), ids)) +
                        QStringLiteral(" order by id"));
    sqldivision->open();
    sqlgroup->close();
    sqlgroup->open();
    sqlcurrency->close();
    sqlcurrency->open();
    // Only a side with presetgroup starts on its first group. The other side leaves group as it
    // was, and an empty group makes synchron take the parties of all groups.
    if (side_.presetgroup && !sqlgroup->isEmpty()) {
        sqlgroup->first();
        group = str(sqlgroup, "id");
    }
    division = right(L(docright::defaultdivision)).toString();
}

// An unknown id and an entry with a blank name both give the empty string. A blank id is answered
// without a query.
QString topeningbalance::lookupname(const char *table, const QString &id) const
{
    if (id.trimmed().isEmpty())
        return {};
    kit::SqlQuery q(QStringLiteral("sqlfind"), conn_, trans_);
    q.setSql(QStringLiteral("select name from ") + L(table) + QStringLiteral(" where id=:pid"));
    q.setParam(QStringLiteral("pid"), id.trimmed());
    q.open();
    return q.isEmpty() ? QString() : str(&q, "name");
}

void topeningbalance::clearrows()
{
    // A row still being edited is cancelled first, so that it is dropped without going through
    // rowcheck.
    if (sqlrows->editing())
        sqlrows->cancel();
    while (!sqlrows->isEmpty()) {
        sqlrows->first();
        sqlrows->remove();
    }
}

// Starts a new balance under a free id. The id must be unused in the header table and in the
// journal, since saving replaces all journal lines of that id. Both tests come before clearrows,
// so a refused id leaves the rows and the typed header values in place.
bool topeningbalance::newbalance(const QString &id)
{
    result_ = {};
    const QString typed = id.trimmed();
    if (typed.isEmpty()) {
        result_.keys = QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")};
        return false;
    }
    sqlbal->close();
    sqlbal->setParam(QStringLiteral("pid"), typed);
    sqlbal->open();
    if (!sqlbal->isEmpty() || journalused(typed, false))
        return refuse(QStringLiteral("str_transidexists"), typed);
    clearrows();
    transid = typed;
    division = right(L(docright::defaultdivision)).toString();
    const QTime now = QTime::currentTime();
    const QDate day = right(L(docright::workingdate)).toBool() && ctx_.currentdate.isValid() ? ctx_.currentdate
                                                                                             : QDate::currentDate();
    date = QDateTime(day, now);
    if (!sqlcurrency->active())
        sqlcurrency->open();
    // the company's currency's rate, 1 when it is not listed
    ratedefault = 1;
    if (!companycurrency.isEmpty() && sqlcurrency->locate(QStringLiteral("id"), companycurrency))
        ratedefault = num(sqlcurrency, "rate");
    // the preset currency with its rate, as choosing it gives
    rateused = 0;
    choosecurrency(right(L(openingright::defaultcurrency)).toString());
    opened_ = false;
    creator_.clear();
    return true;
}

// The code is taken over even when it is not listed, and the rate then stays at its former value.
void topeningbalance::choosecurrency(const QString &code)
{
    currency = code;
    if (!sqlcurrency->active())
        sqlcurrency->open();
    if (!code.isEmpty() && sqlcurrency->locate(QStringLiteral("id"), code))
        rateused = num(sqlcurrency, "rate");
}

// Loads a stored balance and its invoices into sqlrows. An id that isn't stored returns false with
// an empty result, unlike a blank one, which sets keys. The invoices come from the header's id
// list, so an invoice of the same kind that is not listed is not shown.
bool topeningbalance::openbalance(const QString &id)
{
    result_ = {};
    const QString typed = id.trimmed();
    if (typed.isEmpty()) {
        result_.keys = QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")};
        return false;
    }
    sqlbal->close();
    sqlbal->setParam(QStringLiteral("pid"), typed);
    sqlbal->open();
    if (sqlbal->isEmpty())
        return false;
    opened_ = true;
    transid = typed;
    creator_ = str(sqlbal, "usercreate");
    division = str(sqlbal, "division");
    currency = str(sqlbal, "currtrans");
    ratedefault = num(sqlbal, "ratedefault");
    rateused = num(sqlbal, "rateused");
    const QDate day = dateof(sqlbal, side_.headerdate);
    const QTime time = sqlbal->fieldByName(L(side_.headertime))->asTime();
    // A missing time becomes midnight, because a QDateTime needs a valid time to be valid itself.
    date = QDateTime(day, time.isValid() ? time : QTime(0, 0));
    clearrows();
    const QStringList ids = splitids(str(sqlbal, side_.idlist));
    if (!ids.isEmpty()) {
        kit::SqlQuery inv(QStringLiteral("sqlopen"), conn_, trans_);
        // The amount is the debit of the invoice's first expense row by transid. saveinside
        // updates the row chosen by the same order and limit; if the two differed, a saved amount
        // would not be the one read back.
        inv.setSql(QStringLiteral("select %1,%2,%3,%4,duedays,earlydiscdays,earlydiscvalue,memo,"
                                  "(select debit from %5 where %5.%1=%6.%1 order by transid limit 1) as balance "
                                  "from %6 where ")
                       .arg(L(side_.invoiceid), L(side_.partycolumn), L(side_.personcolumn), L(side_.invoicedate),
                            L(side_.expensetable), L(side_.invoicetable)) +
                   kit::sqlinlist(conn_, L(side_.invoiceid), ids) + QStringLiteral(" order by ") +
                   L(side_.invoiceid));
        inv.open();
        // Linked controls are held back while the rows are filled, and released after the loop.
        sqlrows->disableControls();
        for (inv.first(); !inv.eof(); inv.next()) {
            sqlrows->append();
            const QDate d = dateof(&inv, side_.invoicedate);
            setf(sqlrows, side_.partyfield, str(&inv, side_.partycolumn));
            setf(sqlrows, side_.partyname, lookupname(side_.partytable, str(&inv, side_.partycolumn)));
            setf(sqlrows, "transid", str(&inv, side_.invoiceid));
            setf(sqlrows, "transdate", d);
            // The table stores days, not a due date: 1 March with 30 days gives 31 March.
            // saveinside turns it back into days with daysTo.
            setf(sqlrows, "duedate", d.isValid() ? QVariant(d.addDays(static_cast<int>(num(&inv, "duedays"))))
                                                 : QVariant());
            setf(sqlrows, side_.personfield, str(&inv, side_.personcolumn));
            setf(sqlrows, side_.personname, lookupname(side_.persontable, str(&inv, side_.personcolumn)));
            setf(sqlrows, "earlydiscdays", static_cast<int>(num(&inv, "earlydiscdays")));
            setf(sqlrows, "earlydiscvalue", static_cast<int>(num(&inv, "earlydiscvalue")));
            setf(sqlrows, "memo", str(&inv, "memo"));
            setf(sqlrows, "balance", num(&inv, "balance"));
            sqlrows->post();
        }
        sqlrows->enableControls();
    }
    // The log row is written when the balance is opened, with the number of rows and the total
    // just read.
    if (side_.logcode != 0) {
        const tsummary s = summary();
        const QString summarytext = documentLogSummary(L(side_.classname), LogAction::Edit, transid,
                                                       {QString::number(s.items), logtext(s.total)});
        writeLogRow(makeLogRow(ctx_.userid, summarytext, side_.logcode), conn_, trans_);
    }
    return true;
}

// Runs on every append to sqlrows. Both dates start at the balance's date, and the person comes
// from the user's right together with the name. The zero balance must be replaced before the row
// can pass rowcheck.
void topeningbalance::rowdefaults(kit::DataSet &ds)
{
    const QString person = right(L(side_.personright)).toString();
    setf(&ds, side_.personfield, person);
    setf(&ds, side_.personname, lookupname(side_.persontable, person));
    setf(&ds, "memo", QString());
    setf(&ds, "transdate", date.date());
    setf(&ds, "duedate", date.date());
    setf(&ds, "balance", 0.0);
    setf(&ds, "earlydiscdays", 0);
    setf(&ds, "earlydiscvalue", 0);
}

// Stops a post that lacks a party, a number or an amount. The abort reaches the caller as
// kit::SilentAbort, which addrow and postpending answer by cancelling the row. A negative amount
// passes here and is left out later by save.
void topeningbalance::rowcheck(kit::DataSet &ds)
{
    if (str(&ds, side_.partyfield).trimmed().isEmpty() || str(&ds, "transid").trimmed().isEmpty() ||
        num(&ds, "balance") == 0)
        kit::abortAction();
}

// Adds one row as if it had been typed. Invalid dates and an empty person keep what rowdefaults
// has just set, while memo and the discount values are always overwritten. An unknown party gets
// an empty name and is accepted here; saveinside refuses it.
bool topeningbalance::addrow(const QString &party, const QString &number, double balance, const QDate &invoicedate,
                             const QDate &duedate, const QString &person, const QString &memo, int earlydiscdays,
                             int earlydiscvalue)
{
    sqlrows->append();
    setf(sqlrows, side_.partyfield, party);
    setf(sqlrows, side_.partyname, lookupname(side_.partytable, party));
    setf(sqlrows, "transid", number);
    setf(sqlrows, "balance", balance);
    if (invoicedate.isValid())
        setf(sqlrows, "transdate", invoicedate);
    if (duedate.isValid())
        setf(sqlrows, "duedate", duedate);
    if (!person.isEmpty()) {
        setf(sqlrows, side_.personfield, person);
        setf(sqlrows, side_.personname, lookupname(side_.persontable, person));
    }
    setf(sqlrows, "memo", memo);
    setf(sqlrows, "earlydiscdays", earlydiscdays);
    setf(sqlrows, "earlydiscvalue", earlydiscvalue);
    try {
        sqlrows->post();
    } catch (const kit::SilentAbort &) {
        // Without the cancel the data set would stay in insert state with the refused row.
        sqlrows->cancel();
        return false;
    }
    return true;
}

// Tests a typed invoice number against the whole invoice table, whatever the kind of the document.
// A blank number is reported as empty and leaves no message.
tdocentry topeningbalance::enternumber(const QString &number)
{
    result_ = {};
    const QString typed = number.trimmed();
    if (typed.isEmpty())
        return tdocentry::empty;
    kit::SqlQuery q(QStringLiteral("sqlinvoiceno"), conn_, trans_);
    q.setSql(QStringLiteral("select %1 from %2 where %1=:ptransid").arg(L(side_.invoiceid), L(side_.invoicetable)));
    q.setParam(QStringLiteral("ptransid"), typed);
    q.open();
    if (!q.isEmpty()) {
        refuse(QStringLiteral("str_transidexists"), typed);
        return tdocentry::refused;
    }
    return tdocentry::ok;
}

// Looks up the party and puts its name on the current row. It runs its own query instead of
// lookupname, so a party with a blank name still counts as found.
tdocentry topeningbalance::enterparty(const QString &party)
{
    result_ = {};
    if (party.trimmed().isEmpty())
        return tdocentry::empty;
    kit::SqlQuery q(QStringLiteral("sqlfind"), conn_, trans_);
    q.setSql(QStringLiteral("select name from ") + L(side_.partytable) + QStringLiteral(" where id=:pid"));
    q.setParam(QStringLiteral("pid"), party.trimmed());
    q.open();
    // The name is written before the refusal, so an unknown id clears the name of the party that
    // stood there before.
    setf(sqlrows, side_.partyname, q.isEmpty() ? QString() : str(&q, "name"));
    if (q.isEmpty()) {
        refuse(QStringLiteral("str_notfound"), party);
        return tdocentry::notfound;
    }
    return tdocentry::ok;
}

// Goes through lookupname, so here an empty name means not found. The row's name is overwritten in
// either case.
tdocentry topeningbalance::enterperson(const QString &person)
{
    result_ = {};
    if (person.trimmed().isEmpty())
        return tdocentry::empty;
    const QString name = lookupname(side_.persontable, person);
    setf(sqlrows, side_.personname, name);
    if (name.isEmpty()) {
        refuse(QStringLiteral("str_notfound"), person);
        return tdocentry::notfound;
    }
    return tdocentry::ok;
}

// Takes the row being typed into the data set before a save. An incomplete row is dropped without
// a message, so half a row does not block the rest.
void topeningbalance::postpending()
{
    if (!sqlrows->editing())
        return;
    try {
        sqlrows->post();
    } catch (const kit::SilentAbort &) {
        sqlrows->cancel();
    }
}

// Walks all rows and then returns to the row that was current, provided the bookmark is still
// valid. The total is in the balance's currency; no factor is applied.
topeningbalance::tsummary topeningbalance::summary() const
{
    tsummary s;
    const kit::Bookmark at = sqlrows->bookmark();
    for (sqlrows->first(); !sqlrows->eof(); sqlrows->next()) {
        ++s.items;
        s.total += num(sqlrows, "balance");
    }
    if (sqlrows->bookmarkValid(at))
        sqlrows->gotoBookmark(at);
    return s;
}

int topeningbalance::synchron(const QString &prefix)
{
    result_ = {};
    if (division.isEmpty())
        return refuse(text(QStringLiteral("str_division")) + u' ' + QStringLiteral("str_notblank")), 0;
    kit::SqlQuery q(QStringLiteral("sqlcheck"), conn_, trans_);
    q.setSql(QStringLiteral("select id from ") + L(side_.partytable) + QStringLiteral(" where isactive=1") +
             (group.isEmpty() ? QString() : QStringLiteral(" and ") + L(side_.grouptable) + QStringLiteral("=:pgroup")) +
             QStringLiteral(" order by id"));
    if (!group.isEmpty())
        q.setParam(QStringLiteral("pgroup"), group);
    q.open();
    // The ids are collected before any row is added, so the query has been read to its end when
    // addrow starts its own lookups.
    QStringList ids;
    for (q.first(); !q.eof(); q.next())
        ids << str(&q, "id");
    // The counter moves on only after an accepted row, so the numbers have no gaps: prefix "OB"
    // with three parties gives OB1, OB2 and OB3, and the return value is 3. The amount 1 is there
    // because rowcheck refuses 0.
    int counter = 1;
    for (const QString &id : ids)
        if (addrow(id, prefix + QString::number(counter), 1))
            ++counter;
    return counter - 1;
}

// Collects the ids of other documents that refer to the given invoices. With lock, the rows found
// stay locked until the transaction ends, so they can't change between this check and the writes.
// An empty result means that the invoices may be changed or removed.
QStringList topeningbalance::usersof(const QStringList &invoices, bool lock) const
{
    // With no invoices there is nothing to put into the id lists, so no statement is built.
    if (invoices.isEmpty())
        return {};
    // saveinside stores each invoice and its expense row with their own number as reference. The
    // exclusion of "mine", and of kind 2 in the invoice table, keeps an invoice from being
    // reported as its own user.
    const QString refs = kit::sqlinlist(conn_, L(side_.invoiceidref), invoices);
    const QString mine = kit::sqlinlist(conn_, L(side_.invoiceid), invoices);
    const QString forupdate = lock ? QStringLiteral(" for update") : QString();
    // payments and adjustments are rows of other documents naming the
    // invoice; returns are documents of another kind naming it; giros name
    // it as their reference
    const QStringList sqls{
        QStringLiteral("select %1 from %2 where ").arg(L(side_.invoiceid), L(side_.paymenttable)) + refs +
            QStringLiteral(" and not (") + mine + u')',
        QStringLiteral("select %1 from %2 where ").arg(L(side_.invoiceid), L(side_.expensetable)) + refs +
            QStringLiteral(" and not (") + mine + u')',
        QStringLiteral("select %1 from %2 where ").arg(L(side_.invoiceid), L(side_.invoicetable)) + refs +
            QStringLiteral(" and kind<>2"),
        QStringLiteral("select transid from ") + L(side_.girotable) + QStringLiteral(" where ") +
            kit::sqlinlist(conn_, QStringLiteral("transidref"), invoices),
    };
    QStringList users;
    for (const QString &sql : sqls) {
        kit::SqlQuery q(QStringLiteral("sqlcheck"), conn_, trans_);
        q.setSql(sql + forupdate);
        q.open();
        for (q.first(); !q.eof(); q.next())
            users << q.field(0)->asString();
    }
    // One document can turn up in several of the queries. Sorting gives the message the same order
    // each time.
    users.removeDuplicates();
    users.sort();
    return users;
}

// A copy of all that a save needs, taken once. Each retry works from the same values and does not
// have to walk sqlrows or read the members again.
struct topeningbalance::tsaverun {
    QString id, division, currency, contra;
    QDateTime date;
    double ratedefault = 0, rateused = 0, factor = 1;
    bool opened = false;
    QString creator;
    struct trow {
        QString party, number, person, memo;
        QDate date, duedate;
        double balance = 0;
        int discdays = 0, discvalue = 0;
    };
    std::vector<trow> rows;
};

// Checks and copies the input, then runs saveinside until it commits, is refused or fails for
// good. The members change only after the commit, so a failed save leaves the balance as the user
// typed it.
bool topeningbalance::save()
{
    result_ = {};
    postpending();
    if (accountid.trimmed().isEmpty())
        return refuse(QStringLiteral("str_acccontranotempty"));
    tsaverun run;
    run.id = transid.trimmed();
    if (run.id.isEmpty()) {
        result_.keys = QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")};
        return false;
    }
    run.division = division;
    run.currency = currency;
    run.contra = accountid.trimmed();
    run.date = date;
    run.ratedefault = ratedefault;
    run.rateused = rateused;
    run.factor = factor();
    run.opened = opened_;
    run.creator = creator_;
    std::set<QString> seen;
    struct tback {
        kit::DataSet *d;
        kit::Bookmark at;
        ~tback()
        {
            if (d->active() && d->bookmarkValid(at))
                d->gotoBookmark(at);
        }
    } back{sqlrows, sqlrows->bookmark()}; // the user stays on the row he was on
    // The loop moves the cursor of sqlrows, and the helper object above puts it back on every way
    // out, including the refusals inside the loop.
    for (sqlrows->first(); !sqlrows->eof(); sqlrows->next()) {
        tsaverun::trow r;
        r.party = str(sqlrows, side_.partyfield).trimmed();
        r.number = str(sqlrows, "transid").trimmed();
        r.person = str(sqlrows, side_.personfield);
        r.memo = str(sqlrows, "memo");
        r.date = dateof(sqlrows, "transdate");
        r.duedate = dateof(sqlrows, "duedate");
        r.balance = num(sqlrows, "balance");
        r.discdays = static_cast<int>(num(sqlrows, "earlydiscdays"));
        r.discvalue = static_cast<int>(num(sqlrows, "earlydiscvalue"));
        // Of the amounts 100, 0 and -5 only 100 is kept. A stored invoice whose row is skipped
        // here is missing from run.rows, so saveinside treats it as removed from the balance.
        if (!std::isfinite(r.balance) || r.balance <= 0)
            continue; // not above 0: nothing written, not listed
        // The invoice number is the key of the stored rows, so it may occur once only. Skipped
        // rows don't count, because this test comes after the amount.
        if (!seen.insert(r.number).second)
            return refuse(QStringLiteral("str_transidexists"), r.number);
        if (!r.date.isValid())
            r.date = run.date.date();
        run.rows.push_back(r);
    }
    kit::SaveRetry retry(*conn_);
    int duplicates = 0;
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            // A refusal leaves before guard.commit(), with the reason already in result_, and is
            // not tried again.
            if (!saveinside(run))
                return false;
            // Closed books end the save at once, since running it again would meet the same state.
            guard.commit();
        } catch (const tclosedbooks &e) {
            return refuse(QStringLiteral("str_booksclosed"), QString::fromUtf8(e.what()));
        } catch (const kit::DatabaseError &e) {
            // Duplicate keys get their own small limit: the first and second one start another
            // pass, the third is reported. On the new pass the checks see the number the other
            // station has stored.
            if (retry.again(e) || (duplicatekey(e) && ++duplicates < 3))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    // Set only now because run.opened has to match what the database holds. From here on a further
    // save updates this balance instead of inserting it.
    if (!opened_) {
        opened_ = true;
        creator_ = ctx_.userid;
    }
    sqlbal->close();
    sqlbal->setParam(QStringLiteral("pid"), run.id);
    sqlbal->open();
    return true;
}

// Does the whole save inside the caller's transaction. Every refusal comes before the first delete
// or update, and what fails later arrives as an exception. Nothing here commits, so the caller can
// run it again with the same run.
bool topeningbalance::saveinside(tsaverun &run)
{
    const QString inv = L(side_.invoicetable), id = L(side_.invoiceid), exp = L(side_.expensetable);
    // The header, locked: a second station saving the same id waits here.
    kit::SqlQuery h(QStringLiteral("sqlcheck"), conn_);
    h.setSql(QStringLiteral("select transid,%1,usercreate from %2 where transid=:pid for update")
                 .arg(L(side_.idlist), L(side_.headertable)));
    h.setParam(QStringLiteral("pid"), run.id);
    h.open();
    const bool exists = !h.isEmpty();
    // the save replaces every journal line of the id: a new balance takes
    // an id no other document's lines bear
    if (exists != run.opened || (!exists && journalused(run.id, true)))
        return refuse(QStringLiteral("str_transidexists"), run.id);
    // The list is taken from the locked header, not from what openbalance read earlier, so
    // invoices stored by another station in between are known as belonging to this balance.
    const QStringList own = exists ? splitids(str(&h, side_.idlist)) : QStringList();
    const QString creator = exists ? str(&h, "usercreate") : ctx_.userid;

    // The parties and their accounts.
    QStringList parties;
    for (const auto &r : run.rows)
        parties << r.party;
    parties.removeDuplicates();
    std::map<QString, QString> accounts;
    if (!parties.isEmpty()) {
        kit::SqlQuery p(QStringLiteral("sqlfind"), conn_);
        p.setSql(QStringLiteral("select id,%1 from %2 where ").arg(L(side_.accountcolumn), L(side_.partytable)) +
                 kit::sqlinlist(conn_, QStringLiteral("id"), parties));
        p.open();
        for (p.first(); !p.eof(); p.next())
            accounts[str(&p, "id")] = str(&p, side_.accountcolumn);
    }
    // After this loop each party has an entry in accounts, and accounts.at() further down can rely
    // on it.
    for (const auto &r : run.rows)
        if (!accounts.count(r.party))
            return refuse(QStringLiteral("str_notfound"), r.party);

    // The invoices under the numbers: only this balance's own may be there.
    QStringList numbers;
    for (const auto &r : run.rows)
        numbers << r.number;
    struct tstored {
        int paidinfull = 0;
        QString usercreate;
        double amount = 0;
    };
    std::map<QString, tstored> stored;
    {
        // Numbers typed now and numbers listed before are read and locked together: the first to
        // find conflicts, the second to find what was removed.
        QStringList all = numbers + own;
        all.removeDuplicates();
        if (!all.isEmpty()) {
            kit::SqlQuery s(QStringLiteral("sqlinvoiceno"), conn_);
            s.setSql(QStringLiteral("select %1,kind,paidinfull,usercreate,(select coalesce(sum(debit),0) from %2 "
                                    "where %2.%1=%3.%1) as amount from %3 where ")
                         .arg(id, exp, inv) +
                     kit::sqlinlist(conn_, id, all) + QStringLiteral(" for update"));
            s.open();
            for (s.first(); !s.eof(); s.next()) {
                const QString n = str(&s, side_.invoiceid);
                // An invoice that the header does not list, or one of another kind, belongs to a
                // different document. Overwriting it would destroy that document, so the number is
                // refused.
                if (!own.contains(n) || static_cast<int>(num(&s, "kind")) != 2)
                    return refuse(QStringLiteral("str_transidexists"), n);
                stored[n] = {static_cast<int>(num(&s, "paidinfull")), str(&s, "usercreate"), num(&s, "amount")};
            }
        }
    }
    // Invoices others use keep their amount; those removed from the balance
    // go with their expense rows, unless used.
    QStringList removed;
    // A listed number whose invoice is no longer stored is passed over; it needs no deletion and
    // simply drops out of the new list.
    for (const QString &n : own)
        if (!numbers.contains(n) && stored.count(n))
            removed << n;
    for (const QString &n : removed) {
        const QStringList users = usersof({n}, true);
        if (!users.isEmpty())
            return refuse(QStringLiteral("str_confirmlinkedtrans2"), n + QStringLiteral(": ") + users.join(u','));
    }
    std::set<QString> used;
    for (const auto &r : run.rows) {
        if (!stored.count(r.number))
            continue;
        const QStringList users = usersof({r.number}, true);
        if (users.isEmpty())
            continue;
        used.insert(r.number);
        // An invoice in use may be saved again only with the same amount, within epsilon. With 100
        // stored and paid, 100 passes and 120 is refused, because the documents using it were
        // entered against 100.
        if (std::fabs(stored.at(r.number).amount - r.balance) > epsilon)
            return refuse(QStringLiteral("str_confirmlinkedtrans2"),
                          r.number + QStringLiteral(": ") + users.join(u','));
    }
    if (!removed.isEmpty()) {
        // Expense rows go first, so that none is left naming an invoice that is already gone.
        for (const QString &table : {exp, inv}) {
            kit::SqlQuery d(QStringLiteral("sqlcheck"), conn_);
            d.setSql(QStringLiteral("delete from ") + table + QStringLiteral(" where ") +
                     kit::sqlinlist(conn_, id, removed));
            d.execSql();
        }
    }

    // The invoices and their expense rows.
    const QTime now = QTime::currentTime();
    // A right that is missing or is not a number gives 0 in both conversions.
    const int shipment = right(L(openingright::shipment)).toInt();
    const int expenseid = right(L(side_.expenseright)).toInt();
    tjournalbuilder journal;
    QStringList listed;
    for (const auto &r : run.rows) {
        const bool existing = stored.count(r.number) > 0;
        // There are three cases. In a new balance the current user is the creator; an invoice
        // already stored in an opened balance keeps its creator; one added to an opened balance
        // has an empty creator and names the user in useredit.
        const QString usercreate = run.opened ? (existing ? stored.at(r.number).usercreate : QString()) : ctx_.userid;
        const QString useredit = run.opened ? ctx_.userid : QString();
        // an invoice a payment uses keeps the paid-in-full mark that
        // payment gave it; the others are open again
        const int paidinfull = used.count(r.number) ? stored.at(r.number).paidinfull : 0;
        // Columns and values are paired by position, here and in the lists of the expense row.
        // Whatever is inserted in one list has to be inserted at the same place in the other.
        QStringList cols{id,
                         L(side_.invoiceidref),
                         L(side_.invoicedate),
                         L(side_.invoicetime),
                         QStringLiteral("kind"),
                         L(side_.typecolumn),
                         QStringLiteral("earlydiscdays"),
                         QStringLiteral("earlydiscvalue"),
                         QStringLiteral("duedays"),
                         L(side_.partycolumn),
                         QStringLiteral("currtrans"),
                         QStringLiteral("ratedefault"),
                         QStringLiteral("rateused"),
                         L(side_.personcolumn),
                         QStringLiteral("memo"),
                         QStringLiteral("memoedit"),
                         QStringLiteral("division"),
                         QStringLiteral("printed"),
                         QStringLiteral("shipment"),
                         QStringLiteral("accepted"),
                         QStringLiteral("dateaccepted"),
                         QStringLiteral("paidinfull"),
                         QStringLiteral("usercreate"),
                         QStringLiteral("useredit")};
        // The number is also its own reference, and kind 2 is what the check above and usersof
        // rely on to recognise opening invoices. The due date is stored as days from the invoice
        // date, and as 0 when there is none.
        QVariantList values{r.number,
                            r.number,
                            r.date,
                            now,
                            2,
                            2,
                            r.discdays,
                            r.discvalue,
                            r.duedate.isValid() ? r.date.daysTo(r.duedate) : 0,
                            r.party,
                            run.currency,
                            run.ratedefault,
                            run.rateused,
                            r.person,
                            r.memo,
                            run.opened ? r.memo : QString(),
                            run.division,
                            1,
                            shipment,
                            1,
                            r.date,
                            paidinfull,
                            usercreate,
                            useredit};
        // The optional column is added to both lists together, which keeps the pairing intact.
        if (side_.billto) {
            cols << L(side_.billto);
            values << r.party;
        }
        kit::SqlQuery w(QStringLiteral("sqlsales"), conn_);
        QStringList params;
        for (int i = 0; i < cols.size(); ++i)
            params << QStringLiteral(":p%1").arg(i);
        // Both statements use the same parameters :p0, :p1 and so on, which allows a single
        // binding loop below. The update needs one more, :pnumber, to find the row.
        if (existing) {
            QStringList sets;
            for (int i = 0; i < cols.size(); ++i)
                sets << cols[i] + u'=' + params[i];
            w.setSql(QStringLiteral("update ") + inv + QStringLiteral(" set ") + sets.join(u',') +
                     QStringLiteral(" where ") + id + QStringLiteral("=:pnumber"));
            w.setParam(QStringLiteral("pnumber"), r.number);
        } else {
            w.setSql(QStringLiteral("insert into ") + inv + QStringLiteral(" (") + cols.join(u',') +
                     QStringLiteral(") values (") + params.join(u',') + u')');
        }
        for (int i = 0; i < cols.size(); ++i)
            w.setParam(QStringLiteral("p%1").arg(i), values[i]);
        w.execSql();

        // its expense row: the first one edited, or a new one
        kit::SqlQuery e(QStringLiteral("sqlexpensesdetail"), conn_);
        e.setSql(QStringLiteral("select transid from ") + exp + QStringLiteral(" where ") + id +
                 QStringLiteral("=:pnumber order by transid limit 1"));
        e.setParam(QStringLiteral("pnumber"), r.number);
        e.open();
        const QStringList ecols{id,
                                L(side_.invoiceidref),
                                QStringLiteral("transdate"),
                                QStringLiteral("kind"),
                                L(side_.expenseid),
                                QStringLiteral("debit"),
                                QStringLiteral("currtrans"),
                                QStringLiteral("ratedefault"),
                                QStringLiteral("rateused"),
                                QStringLiteral("memo"),
                                QStringLiteral("usercreate"),
                                QStringLiteral("useredit")};
        // The amount goes into debit on both sides, in the balance's own currency and next to the
        // rates. Only the journal line further down is multiplied by the factor.
        const QVariantList evalues{r.number,     r.number,       QDateTime(r.date, QTime(0, 0)),
                                   2,            expenseid,      r.balance,
                                   run.currency, run.ratedefault, run.rateused,
                                   r.memo,       usercreate,     useredit};
        QStringList eparams;
        for (int i = 0; i < ecols.size(); ++i)
            eparams << QStringLiteral(":p%1").arg(i);
        kit::SqlQuery ew(QStringLiteral("sqlexpensesdetail"), conn_);
        if (!e.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < ecols.size(); ++i)
                sets << ecols[i] + u'=' + eparams[i];
            ew.setSql(QStringLiteral("update ") + exp + QStringLiteral(" set ") + sets.join(u',') +
                      QStringLiteral(" where transid=:pexpense"));
            // The row is addressed by its own transid, so other expense rows of the same invoice
            // stay as they are.
            ew.setParam(QStringLiteral("pexpense"), e.field(0)->value());
        } else {
            ew.setSql(QStringLiteral("insert into ") + exp + QStringLiteral(" (") + ecols.join(u',') +
                      QStringLiteral(") values (") + eparams.join(u',') + u')');
        }
        for (int i = 0; i < ecols.size(); ++i)
            ew.setParam(QStringLiteral("p%1").arg(i), evalues[i]);
        ew.execSql();

        listed << r.number;
        journal.add(accounts.at(r.party), side_.partyside, r.balance * run.factor);
    }

    // The journal: the parties' accounts in account order, the contra last.
    removejournal(*conn_, run.id);
    // The contra amount is read from the builder instead of being summed again from the rows, so
    // both sides of the journal agree. Rows of 100 and 50 with factor 2 give party lines worth 300
    // in all, and a contra line of 300 on the opposite side.
    const double total = side_.partyside == tside::debit ? journal.totaldebit() : journal.totalcredit();
    if (total > 0) {
        journal.adddirect(run.contra, side_.partyside == tside::debit ? tside::credit : tside::debit, total);
        tjournalheader jh;
        jh.jtid = run.id;
        jh.jtdate = run.date;
        jh.division = run.division;
        jh.reftransaction = text(QStringLiteral("str_beginningbalance")) + QStringLiteral(": ") + run.id;
        // The journal is written anew on each save, so the creator read from the header has to be
        // handed over, or it would be replaced by the editing user.
        jh.usercreate = run.opened ? creator : ctx_.userid;
        jh.useredit = run.opened ? ctx_.userid : QString();
        writejournal(*conn_, jh, journal.lines());
    }

    // The header.
    kit::SqlQuery hw(QStringLiteral("sqlsalesbal"), conn_);
    // Update and insert share their parameter names, so the one set of bindings below serves both.
    if (exists) {
        hw.setSql(QStringLiteral("update %1 set %2=:plist,%3=:pdate,%4=:ptime,currtrans=:pcurr,ratedefault=:prd,"
                                 "rateused=:pru,division=:pdiv,usercreate=:pcreate,useredit=:pedit where transid=:pid")
                      .arg(L(side_.headertable), L(side_.idlist), L(side_.headerdate), L(side_.headertime)));
    } else {
        hw.setSql(QStringLiteral("insert into %1 (transid,%2,%3,%4,currtrans,ratedefault,rateused,division,usercreate,"
                                 "useredit) values (:pid,:plist,:pdate,:ptime,:pcurr,:prd,:pru,:pdiv,:pcreate,:pedit)")
                      .arg(L(side_.headertable), L(side_.idlist), L(side_.headerdate), L(side_.headertime)));
    }
    hw.setParam(QStringLiteral("pid"), run.id);
    // Joined with semicolons, the form splitids takes apart again: A1 and A2 are stored as
    // "A1;A2".
    hw.setParam(QStringLiteral("plist"), listed.join(u';'));
    hw.setParam(QStringLiteral("pdate"), run.date.date());
    hw.setParam(QStringLiteral("ptime"), now);
    hw.setParam(QStringLiteral("pcurr"), run.currency);
    hw.setParam(QStringLiteral("prd"), run.ratedefault);
    hw.setParam(QStringLiteral("pru"), run.rateused);
    hw.setParam(QStringLiteral("pdiv"), run.division);
    hw.setParam(QStringLiteral("pcreate"), run.opened ? creator : ctx_.userid);
    hw.setParam(QStringLiteral("pedit"), run.opened ? ctx_.userid : QString());
    hw.execSql();
    // The removed invoices are passed on with the current ones, and only after all rows have been
    // written or deleted.
    QStringList documents = removed;
    for (const auto &r : run.rows)
        documents << r.number;
    keptbalances::keep(*conn_, keptside(), documents);
    return true;
}

// Drops what was typed. An opened balance is read again from the database, while a new one loses
// its rows but keeps its header values.
void topeningbalance::cancel()
{
    result_ = {};
    clearrows();
    if (opened_)
        openbalance(transid);
}

// Deletes the balance with its invoices, expense rows and journal, or nothing at all. It needs a
// balance that was opened or saved; otherwise it returns false without a message. One invoice in
// use is enough to refuse the whole deletion.
bool topeningbalance::deletebalance()
{
    result_ = {};
    const QString id = transid.trimmed();
    if (id.isEmpty() || !opened_)
        return false;
    // Taken before the loop, so that the log row has the same count and total on each retry.
    const tsummary s = summary();
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            kit::SqlQuery h(QStringLiteral("sqlcheck"), conn_);
            h.setSql(QStringLiteral("select %1 from %2 where transid=:pid for update")
                         .arg(L(side_.idlist), L(side_.headertable)));
            h.setParam(QStringLiteral("pid"), id);
            h.open();
            if (h.isEmpty())
                return refuse(QStringLiteral("str_notfound"), id);
            // The stored list decides what is deleted, not the rows on screen, which may hold
            // unsaved changes.
            const QStringList invoices = splitids(str(&h, side_.idlist));
            const QStringList users = usersof(invoices, true);
            if (!users.isEmpty())
                return refuse(QStringLiteral("str_confirmlinkedtrans2"), users.join(QStringLiteral(", ")));
            // Comes after the test for users, so a refused deletion writes no log row, and uses
            // the same transaction as the deletions.
            if (side_.logcode != 0) {
                const QString summarytext = documentLogSummary(L(side_.classname), LogAction::Delete, id,
                                                               {QString::number(s.items), logtext(s.total)});
                writeLogRow(makeLogRow(ctx_.userid, summarytext, side_.logcode), conn_, trans_);
            }
            removejournal(*conn_, id);
            if (!invoices.isEmpty()) {
                for (const char *table : {side_.expensetable, side_.invoicetable}) {
                    kit::SqlQuery d(QStringLiteral("sqlcheck"), conn_);
                    d.setSql(QStringLiteral("delete from ") + L(table) + QStringLiteral(" where ") +
                             kit::sqlinlist(conn_, L(side_.invoiceid), invoices));
                    d.execSql();
                }
            }
            // The header goes last of the balance's tables; it has been locked since the start, so
            // another save of this id waits until the deletion is through.
            kit::SqlQuery d(QStringLiteral("sqlcheck"), conn_);
            d.setSql(QStringLiteral("delete from ") + L(side_.headertable) + QStringLiteral(" where transid=:pid"));
            d.setParam(QStringLiteral("pid"), id);
            d.execSql();
            keptbalances::keep(*conn_, keptside(), invoices);
            guard.commit();
        } catch (const tclosedbooks &e) {
            return refuse(QStringLiteral("str_booksclosed"), QString::fromUtf8(e.what()));
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    // Reached only after the commit. A refused or failed deletion returns earlier and leaves the
    // balance on screen as it was.
    opened_ = false;
    transid.clear();
    clearrows();
    sqlbal->close();
    return true;
}
