/*
 * Keeps a salary payment as one document in three places: a header in salarypayments, one row per
 * salary type in salariesrecord, and a journal entry. Choosing an employee reads his open balances
 * up to the header's moment, and the amount is entered against them. On saving, savechecks locks
 * the employee, reads the balances again and leaves the allocation, both accounts and the
 * employee's name in members; savelines and savepostings write from these, so it must run before
 * them. addpayment takes the same path for a payment made by code, and deletedocument removes all
 * three parts together.
 */
#include "payroll/engine/salarypayment.h"

#include "ledger/journal/journallines.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "payroll/engine/payrollfields.h"
#include "payroll/engine/salaryrun.h"

#include <cmath>

using namespace payrollfields;

namespace {

const char *const paymentsql = "select * from salarypayments";

// Summed per type; the moment compared as the date, then the time to the
// second. The types' names come from the module's list of them: a join,
// even of the few summed rows, costs this read more than the sums do.
const char *const balancesql =
    "select salaryid,sum(debit-credit) as balance from salariesrecord where employeeid=:pid and "
    "(transdate<:pday or (transdate=:pday and transtime<=:ptime)) and refid<>:ptransid "
    "group by salaryid having abs(balance)>0.000001 order by balance desc, salaryid";

tdocmodule *makepayment(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tsalarypaymentmodule(connection, transaction, std::move(context));
}

} // namespace

const tdocfamily salarypaymentfamily{"salarypayments", "salariesrecord", nullptr, nullptr, nullptr, nullptr, nullptr,
                                     "refid", nullptr, "transdate", "transtime", "employeeid", nullptr, nullptr,
                                     "refid", "credit"};

const tdocmode paysalarymode{
    "salary payment", 0, &salarypaymentfamily,
    // "060008" opens the window; payments are numbered always
    {"0", "60008", "60008", "21001", "21002", "21003", "21004"},
    "payrollidno", 0, "tfrmpaysalaryfo", "tfrmpaysalaryfo", "frmpaysalaryfo", "cap_salaryintake",
    "transaction/PaySalary", nullptr, "./config/frmpaysalary.sta",
    "select count(*) as total from salarypayments", paymentsql,
    false, false, false, makepayment};

tsalarypaymentmodule::tsalarypaymentmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                           tdoccontext context, QObject *parent)
    : tdocmodule(paysalarymode, connection, transaction, std::move(context), parent),
      sqlsalarypayments(new kit::SqlQuery(QStringLiteral("sqlsalarypayments"), connection, transaction, this)),
      sqlsalarypaymentscount(new kit::SqlQuery(QStringLiteral("sqlsalarypaymentscount"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqlemployee(new kit::SqlQuery(QStringLiteral("sqlemployee"), connection, transaction, this)),
      sqlsalaries(new kit::SqlQuery(QStringLiteral("sqlsalaries"), connection, transaction, this)),
      sqlsalariesrecord(new kit::SqlQuery(QStringLiteral("sqlsalariesrecord"), connection, transaction, this)),
      sqlsalarytype(new kit::SqlQuery(QStringLiteral("sqlsalarytype"), connection, transaction, this)),
      sqlpayment(new kit::SqlQuery(QStringLiteral("sqlpayment"), connection, transaction, this))
{
    sqlsalarypayments->setUpdateTable(QStringLiteral("salarypayments"));
    sqlsalarypayments->setKeyFields(QStringLiteral("refid"));
    sqlsalarypaymentscount->setSql(QStringLiteral("select count(*) as total from salarypayments"));
    sqlsalaries->setSql(QString::fromLatin1(balancesql));
    // The balance statement returns no name, so each row's name is worked out from its id. Through
    // typenameof this can also set missingname_ while the list is opening, which loadbalances
    // checks afterwards.
    sqlsalaries->addCalcField(QStringLiteral("salaryname"), kit::FieldType::String, 100);
    sqlsalaries->OnCalcFields = [this](kit::DataSet &d) {
        const unsigned id = static_cast<unsigned>(d.fieldByName(QStringLiteral("salaryid"))->value().toLongLong());
        setf(&d, "salaryname", typenameof(id));
    };
    sqlsalariesrecord->setSql(QStringLiteral("select * from salariesrecord where refid=:pid order by transid"));
    sqlsalarytype->setSql(QStringLiteral("select * from salaries where kind=0 order by id"));
    // Stamps the user on every post. An insert sets the creator and empties the editor; a later
    // edit touches the editor alone, so the creator stays as first written.
    sqlsalarypayments->BeforePost = [this](kit::DataSet &ds) {
        if (ds.state() == kit::DataSetState::Insert) {
            setf(&ds, "usercreate", ctx_.userid);
            setf(&ds, "useredit", QString());
        } else {
            setf(&ds, "useredit", ctx_.userid);
        }
    };
}

tsalarypaymentmodule::~tsalarypaymentmodule() = default;

QString tsalarypaymentmodule::headerstr(const char *name) const { return fstr(sqlsalarypayments, name); }

// Gives a balance statement its cut-off from the header, so transdate and transtime must be set
// before it is called. With a time of 10:15:30 the statement counts all earlier days, and of that
// day the rows up to and including 10:15:30. The shown list and the check at saving both use it
// and so share one cut-off.
void tsalarypaymentmodule::setmoment(kit::SqlQuery &query) const
{
    const QTime t = sqlsalarypayments->fieldByName(QStringLiteral("transtime"))->asTime();
    query.setParam(QStringLiteral("pday"),
                   sqlsalarypayments->fieldByName(QStringLiteral("transdate"))->asDate().toString(Qt::ISODate));
    query.setParam(QStringLiteral("ptime"), t.toString(QStringLiteral("HH:mm:ss")));
}

void tsalarypaymentmodule::openlist()
{
    const tdoclist l = doclist();
    sqlsalarypaymentscount->close();
    sqlsalarypaymentscount->setSql(l.countsql);
    sqlsalarypayments->close();
    sqlsalarypayments->setSql(l.headersql);
    sqlsalarypaymentscount->open();
    sqlsalarypayments->open();
    // The list is ordered by date and time, so the last row is the latest payment, and showdetail
    // then loads what belongs to it.
    if (!sqlsalarypayments->isEmpty())
        sqlsalarypayments->last();
    showdetail();
}

tdoclist tsalarypaymentmodule::doclist() const
{
    return {QStringLiteral("select count(*) as total from salarypayments"),
            QString::fromLatin1(paymentsql) + QStringLiteral(" order by transdate,transtime"),
            {}};
}

// Fills the choices of division, payment type and salary type. The user's rights go into the
// statements as conditions with bound values, which is why each text is built anew and its
// bindings are set after setSql and before open.
void tsalarypaymentmodule::openlists()
{
    const tidbinding ids = bindidlist(QStringLiteral("id"), listright(QString::fromLatin1(docright::divisions)),
                                      QStringLiteral("pdiv"));
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,frmpayrollid,payrollidno from division where isgroup=0") +
                        ids.condition + QStringLiteral(" order by id"));
    setbindings(*sqldivision, ids);
    sqldivision->open();
    const tidbinding types = bindidlist(QStringLiteral("id"), listright(QStringLiteral("009001")), QStringLiteral("ppay"));
    sqlpayment->close();
    sqlpayment->setSql(QStringLiteral("select id,name,description,paymentacc,cashdiscacc,kind from paymenttype where "
                                      "kind in (0,1,2)") +
                       types.condition + QStringLiteral(" order by id"));
    setbindings(*sqlpayment, types);
    sqlpayment->open();
    sqlsalarytype->close();
    sqlsalarytype->open();
    typenamesread_ = false; // the types' names too, when they are shown next
}

void tsalarypaymentmodule::showdetail()
{
    // A new document in an otherwise empty list may not count as a row yet, so a dataset being
    // edited also counts as having one.
    const bool has = sqlsalarypayments->active() && (!sqlsalarypayments->isEmpty() || sqlsalarypayments->editing());
    const QString employee = has ? headerstr("employeeid") : QString();
    // Without an employee the lists of a previously shown document are closed, so that his
    // balances do not stay beside this header.
    if (employee.trimmed().isEmpty()) {
        sqlemployee->close();
        sqlsalaries->close();
    } else {
        chooseemployee(employee);
    }
    sqlsalariesrecord->close();
    if (has) {
        sqlsalariesrecord->setParam(QStringLiteral("pid"), headerstr("refid"));
        sqlsalariesrecord->open();
    }
}

// Starts an empty payment with today's or the working date, the first withdrawal type and the
// user's default payment type. The list and the choices are opened first if needed, since the
// defaults are read from them. The number stays blank until choosedivision draws one.
void tsalarypaymentmodule::newdocument()
{
    if (!sqlsalarypayments->active())
        openlist();
    if (!sqldivision->active())
        openlists();
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
    // An unfinished edit of a stored payment is dropped, while an insert already under way is used
    // again and its fields reset, so repeated calls do not pile up new rows.
    if (sqlsalarypayments->editing() && sqlsalarypayments->state() != kit::DataSetState::Insert)
        sqlsalarypayments->cancel();
    if (sqlsalarypayments->state() != kit::DataSetState::Insert)
        sqlsalarypayments->append();
    const QDate day = righton(QString::fromLatin1(docright::workingdate)) && ctx_.currentdate.isValid()
                          ? ctx_.currentdate
                          : QDate::currentDate();
    const QTime now = QTime::currentTime();
    setf(sqlsalarypayments, "transdate", day);
    // Whole seconds only, because the balance statement compares to the second.
    setf(sqlsalarypayments, "transtime", QTime(now.hour(), now.minute(), now.second()));
    setf(sqlsalarypayments, "refid", QString());
    setf(sqlsalarypayments, "paymentvalue", 0.0);
    setf(sqlsalarypayments, "refpayment", QString());
    if (!sqlsalarytype->isEmpty()) {
        sqlsalarytype->first();
        setf(sqlsalarypayments, "salaryid", sqlsalarytype->fieldByName(QStringLiteral("id"))->value());
    }
    setf(sqlsalarypayments, "paymenttype", right(QStringLiteral("009002")).toInt());
    sqlemployee->close();
    sqlsalaries->close();
    sqlsalariesrecord->close();
    if (entry_)
        return; // the entry sets division and employee itself
    const QString employee = listright(QStringLiteral("024002")).trimmed();
    if (!employee.isEmpty()) {
        setf(sqlsalarypayments, "employeeid", employee);
        chooseemployee(employee);
    }
    // The right may hold several divisions separated by semicolons; the first is the default, so
    // "A;B" gives A. Choosing it comes last because it also draws the number.
    const QString division = listright(QString::fromLatin1(docright::defaultdivision)).section(QLatin1Char(';'), 0, 0);
    if (!division.trimmed().isEmpty())
        choosedivision(division.trimmed());
}

// The base class prepares the edit first; the header is then opened for editing unless it already
// is or the list has no row.
void tsalarypaymentmodule::startedit()
{
    tdocmodule::startedit();
    if (!sqlsalarypayments->editing() && !sqlsalarypayments->isEmpty())
        sqlsalarypayments->edit();
}

// Sets the division and, for a payment not yet saved, changes its number along with it. A saved
// payment keeps its number even when its division changes, since its ledger rows and journal are
// found by it. False means that no header is being edited or that the number could not be returned
// or drawn.
bool tsalarypaymentmodule::choosedivision(const QString &division)
{
    clearresult();
    if (!sqlsalarypayments->editing())
        return false;
    setf(sqlsalarypayments, "division", division);
    if (sqlsalarypayments->state() != kit::DataSetState::Insert || editingsaved())
        return true;
    // The number held for the division chosen before goes back first; otherwise each change of
    // division would use up another one. If that fails, no new number is drawn.
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
    }
    // A blank division is accepted here and leaves the payment without a number.
    if (division.trimmed().isEmpty())
        return true;
    return drawnumber(division);
}

// Looks up the employee and loads his balances, telling a blank id from one that is not found. An
// employee outside groups_ counts as not found, because the groups are part of the statement's
// condition. In both failing cases the balance list is closed, which beforesave then refuses.
tdocentry tsalarypaymentmodule::chooseemployee(const QString &employee)
{
    // Writes the header only while it is being edited and only when the id differs, so showdetail
    // can call this while browsing without changing the payment.
    if (sqlsalarypayments->editing() && headerstr("employeeid") != employee)
        setf(sqlsalarypayments, "employeeid", employee);
    const tidbinding groups = bindidlist(QStringLiteral("employeegroup"), groups_.join(QLatin1Char(';')),
                                         QStringLiteral("pgroup"));
    const QString sql = QStringLiteral("select id,name,employeegroup,address,telephone,faximile,mobilephone,"
                                       "employeelevel,website,religion,birthdate,sex,email,creditlimit,registerdate,"
                                       "activeuntil,taxid,isactive,country,taxtype,occupation,bankaccount,bankname,"
                                       "usercreate,useredit from employee where id=:pid") +
                        groups.condition;
    sqlemployee->close();
    if (sqlemployee->sql() != sql)
        sqlemployee->setSql(sql);
    sqlemployee->setParam(QStringLiteral("pid"), employee.trimmed());
    setbindings(*sqlemployee, groups);
    if (employee.trimmed().isEmpty()) {
        sqlsalaries->close();
        return tdocentry::empty;
    }
    sqlemployee->open();
    if (sqlemployee->isEmpty()) {
        sqlsalaries->close();
        return tdocentry::notfound;
    }
    loadbalances();
    return tdocentry::ok;
}

void tsalarypaymentmodule::loadtypenames()
{
    typenames_.clear();
    kit::SqlQuery q(QStringLiteral("sqltypenames"), conn_, trans_);
    q.setSql(QStringLiteral("select id,name from salaries"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        typenames_.insert(static_cast<unsigned>(q.fieldByName(QStringLiteral("id"))->asLargeInt()), fstr(&q, "name"));
    typenamesread_ = true;
}

// Gives a type's name from the names already read. For an unknown id it either notes that the
// names should be read again or, if they were read just now, stores an empty name so that the next
// lookup finds it.
QString tsalarypaymentmodule::typenameof(unsigned id)
{
    const auto it = typenames_.constFind(id);
    if (it != typenames_.constEnd())
        return *it;
    if (namesfresh_)
        typenames_.insert(id, QString()); // not a type at all: read once
    else
        missingname_ = true;
    return {};
}

// Opens the balance list, and opens it once more when a row has a type whose name is not known.
// Say types 1 to 5 were read and the ledger holds a 6: the first opening sets missingname_, the
// names are read again, and the second opening finds 6. If 6 is not in the table at all,
// namesfresh_ makes typenameof store an empty name, so there is no third round.
void tsalarypaymentmodule::loadbalances()
{
    namesfresh_ = !typenamesread_;
    if (!typenamesread_)
        loadtypenames();
    for (;;) {
        missingname_ = false;
        sqlsalaries->close();
        sqlsalaries->setParam(QStringLiteral("pid"), fstr(sqlemployee, "id"));
        // The payment's own ledger rows are left out. With 1000 open before a saved payment of
        // 300, editing that payment shows 1000 again and not 700, so it can be raised or lowered
        // against the full balance.
        sqlsalaries->setParam(QStringLiteral("ptransid"), headerstr("refid"));
        setmoment(*sqlsalaries);
        sqlsalaries->open();
        if (!missingname_)
            break;
        loadtypenames(); // a type added since the names were read
        namesfresh_ = true;
    }
    // Switched off again so that a type added later is noticed as missing and not stored with an
    // empty name.
    namesfresh_ = false;
    emit totalschanged();
}

// Copies the shown list by row and column index, without stepping the dataset from row to row. A
// closed list gives no rows, and so a balance of 0.
std::vector<payroll::tbalancerow> tsalarypaymentmodule::balances() const
{
    std::vector<payroll::tbalancerow> rows;
    if (!sqlsalaries->active())
        return rows;
    const int n = sqlsalaries->displayRowCount();
    const int id = sqlsalaries->fieldByName(QStringLiteral("salaryid"))->index();
    const int name = sqlsalaries->fieldByName(QStringLiteral("salaryname"))->index();
    const int bal = sqlsalaries->fieldByName(QStringLiteral("balance"))->index();
    for (int i = 0; i < n; ++i)
        rows.push_back({static_cast<unsigned>(sqlsalaries->displayValue(i, id).toLongLong()),
                        sqlsalaries->displayValue(i, name).toString(), sqlsalaries->displayValue(i, bal).toDouble()});
    return rows;
}

double tsalarypaymentmodule::balance() const { return payroll::totalbalance(balances()); }

// What stays open after this payment: a balance of 900 and an amount of 250 leave 650. Below 0
// means that more was entered than is open, which the allocation refuses at saving.
double tsalarypaymentmodule::remaining() const { return balance() - fnum(sqlsalarypayments, "paymentvalue"); }

// Reads the balances from the database for the check at saving, since the shown list may be out of
// date by then. A type with an unknown name still comes back with its amount and only lacks the
// name, so the allocation is not affected.
std::vector<payroll::tbalancerow> tsalarypaymentmodule::readbalances(bool locking)
{
    kit::SqlQuery q(QStringLiteral("sqlbalances"), conn_, trans_);
    q.setSql(QString::fromLatin1(balancesql) + (locking ? QStringLiteral(" for update") : QString()));
    q.setParam(QStringLiteral("pid"), headerstr("employeeid").trimmed());
    q.setParam(QStringLiteral("ptransid"), headerstr("refid"));
    setmoment(q);
    q.open();
    std::vector<payroll::tbalancerow> rows;
    for (q.first(); !q.eof(); q.next()) {
        const unsigned id = static_cast<unsigned>(q.fieldByName(QStringLiteral("salaryid"))->asLargeInt());
        rows.push_back({id, typenameof(id), q.fieldByName(QStringLiteral("balance"))->asFloat()});
    }
    return rows;
}

// Checks what can be told from the header and the shown list before the database work starts. The
// upper limit of the amount is not tested here but in savechecks, where the balances are read
// under the lock.
bool tsalarypaymentmodule::beforesave()
{
    // Posting comes first so that the checks read the finished row and BeforePost has stamped the
    // user.
    if (sqlsalarypayments->editing())
        sqlsalarypayments->post();
    if (headerstr("employeeid").trimmed().isEmpty())
        return refuse(QStringList{QStringLiteral("str_employee"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wemployeeid"));
    if (!(fnum(sqlsalarypayments, "paymentvalue") > 0) || !sqlsalaries->active() || sqlsalaries->isEmpty())
        return refuse(QStringLiteral("str_salariesnotblank"), QString::number(balance(), 'f', 2),
                      QStringLiteral("wpaymentvalue"));
    return true;
}

// Makes the final checks and collects what the later steps write. The lock comes before the
// balances are read: with 500 open and two payments of 400 at the same moment, the second waits
// for the first to finish, then reads 100 and is refused.
bool tsalarypaymentmodule::savechecks()
{
    const QString employee = headerstr("employeeid").trimmed();
    // the employee's row is the lock every payment of his waits for
    kit::SqlQuery e(QStringLiteral("sqllockemployee"), conn_, trans_);
    e.setSql(QStringLiteral("select id,name from employee where id=:pid for update"));
    e.setParam(QStringLiteral("pid"), employee);
    e.open();
    if (e.isEmpty())
        return refuse(QStringLiteral("str_notfound"), employee, QStringLiteral("wemployeeid"));
    employeename_ = fstr(&e, "name");
    // read committed: behind the lock the balances hold every payment saved before
    const std::vector<payroll::tbalancerow> rows = readbalances(false);
    // An empty text from the allocation means accepted. Otherwise the refusal shows the total just
    // read, which can differ from the one on screen.
    QString why;
    allocation_ = payroll::allocatepayment(rows, fnum(sqlsalarypayments, "paymentvalue"), &why);
    if (!why.isEmpty())
        return refuse(why, QString::number(payroll::totalbalance(rows), 'f', 2), QStringLiteral("wpaymentvalue"));

    kit::SqlQuery t(QStringLiteral("sqlwithdrawal"), conn_, trans_);
    // Only a type of kind 0 will do, as its account is the one the journal debits. A missing type
    // and a type without an account are refused with different texts.
    t.setSql(QStringLiteral("select account from salaries where id=:pid and kind=0"));
    t.setParam(QStringLiteral("pid"), headerstr("salaryid").toLongLong());
    t.open();
    payableacc_ = t.isEmpty() ? QString() : t.field(0)->asString().trimmed();
    if (t.isEmpty())
        return refuse(QStringLiteral("str_salarytypecreate"), {}, QStringLiteral("wsalarytype"));
    if (payableacc_.isEmpty())
        return refuse(QStringList{QStringLiteral("str_account"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wsalarytype"));

    // The user's right to the payment type is tested again in the statement, because addpayment
    // sets the type directly and not from the list of permitted ones. A type that is not
    // permitted, does not exist or has no account gets the same refusal.
    const tidbinding types = bindidlist(QStringLiteral("id"), listright(QStringLiteral("009001")), QStringLiteral("ppay"));
    kit::SqlQuery p(QStringLiteral("sqlpaymentacc"), conn_, trans_);
    p.setSql(QStringLiteral("select paymentacc from paymenttype where id=:pid and kind in (0,1,2)") + types.condition);
    p.setParam(QStringLiteral("pid"), headerstr("paymenttype").toLongLong());
    setbindings(p, types);
    p.open();
    paymentacc_ = p.isEmpty() ? QString() : p.field(0)->asString().trimmed();
    if (paymentacc_.isEmpty())
        return refuse(QStringList{QStringLiteral("str_paymenttype"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wpaymenttype"));
    return true;
}

bool tsalarypaymentmodule::saveheader()
{
    if (sqlsalarypayments->updatesPending()) {
        step("header");
        sqlsalarypayments->applyUpdates();
    }
    return true;
}

// Replaces the payment's ledger rows as a whole, so saving an edited payment does not add to its
// old rows. An allocation of 500, 150 and -100 is written as credits of 500 and 150 and a debit of
// 100. Rows allocated 0 are written as well.
bool tsalarypaymentmodule::savelines()
{
    const QString ref = headerstr("refid");
    step("ledger");
    kit::SqlQuery d(QStringLiteral("sqldeleteledger"), conn_, trans_);
    d.setSql(QStringLiteral("delete from salariesrecord where refid=:pid"));
    d.setParam(QStringLiteral("pid"), ref);
    d.execSql();
    kit::SqlQuery i(QStringLiteral("sqlinsertledger"), conn_, trans_);
    i.setSql(QStringLiteral("insert into salariesrecord (refid,salaryid,employeeid,debit,credit,transdate,transtime,"
                            "usercreate,useredit) values (:pref,:psalaryid,:pemployee,:pdebit,:pcredit,:pdate,:ptime,"
                            ":pusercreate,:puseredit)"));
    for (const payroll::tallocation &a : allocation_) {
        i.setParam(QStringLiteral("pref"), ref);
        i.setParam(QStringLiteral("psalaryid"), a.salaryid);
        i.setParam(QStringLiteral("pemployee"), headerstr("employeeid").trimmed());
        i.setParam(QStringLiteral("pdebit"), a.debit());
        i.setParam(QStringLiteral("pcredit"), a.credit());
        i.setParam(QStringLiteral("pdate"), sqlsalarypayments->fieldByName(QStringLiteral("transdate"))->asDate());
        i.setParam(QStringLiteral("ptime"), sqlsalarypayments->fieldByName(QStringLiteral("transtime"))->asTime());
        i.setParam(QStringLiteral("pusercreate"), headerstr("usercreate"));
        i.setParam(QStringLiteral("puseredit"), headerstr("useredit"));
        i.execSql();
    }
    return true;
}

// Writes the journal anew: the whole amount is debited to the salary payable account and credited
// to the payment type's account. The split by salary type stays in the ledger, so two lines are
// enough and they always balance.
bool tsalarypaymentmodule::savepostings()
{
    const QString ref = headerstr("refid");
    const double amount = fnum(sqlsalarypayments, "paymentvalue");
    const QString intake = ctx_.text ? ctx_.text(QStringLiteral("str_salaryintake")) : QStringLiteral("str_salaryintake");
    step("journal");
    removejournal(*conn_, ref);
    tjournalbuilder b;
    b.adddirect(payableacc_, tside::debit, amount);
    b.adddirect(paymentacc_, tside::credit, amount);
    const QTime t = sqlsalarypayments->fieldByName(QStringLiteral("transtime"))->asTime();
    tjournalheader h;
    h.jtid = ref;
    // The header's time has whole seconds; the milliseconds are taken from the clock at saving, so
    // the journal's moment can lie a fraction of a second after the ledger's.
    h.jtdate = QDateTime(sqlsalarypayments->fieldByName(QStringLiteral("transdate"))->asDate(),
                         QTime(t.hour(), t.minute(), t.second(), QTime::currentTime().msec()));
    h.division = headerstr("division");
    h.reftransaction = intake + QStringLiteral(": ") + ref;
    h.memo = intake + QStringLiteral(": ") + employeename_;
    // A payment saved before keeps its creator from the header and gets the current user as
    // editor; a new one has a creator only.
    if (editingsaved()) {
        h.usercreate = headerstr("usercreate");
        h.useredit = ctx_.userid;
    } else {
        h.usercreate = ctx_.userid;
    }
    writejournal(*conn_, h, b.lines());
    return true;
}

// Reads the list again, through relist when one is set, and returns to the given payment. With a
// blank number, or one the list no longer shows, the position is left where the reading put it.
void tsalarypaymentmodule::reopenat(const QString &refid)
{
    if (relist)
        relist();
    else
        openlist();
    if (!refid.isEmpty() && sqlsalarypayments->locate(QStringLiteral("refid"), refid))
        showdetail();
}

// headerstr returns its own copy of the number, so it is still valid after the list has been
// closed and read again.
void tsalarypaymentmodule::aftersave() { reopenat(headerstr("refid")); }

void tsalarypaymentmodule::afterfailedsave() {}

// Enters and saves one payment without the window and returns whether it was saved; the reason for
// a refusal is in result(). Exceptions are turned into a refusal. A failed payment is cleared away
// completely, so that the next call starts from a clean list.
bool tsalarypaymentmodule::addpayment(const QString &division, const QString &employee, unsigned salaryid,
                                      double amount, unsigned paymenttype, const QString &refpayment,
                                      const QDateTime &moment)
{
    // While this is set, newdocument skips the default employee and division; the default division
    // would draw a number that is given back at once.
    entry_ = true;
    clearresult();
    bool ok = false;
    try {
        if (!sqldivision->active())
            openlists();
        newdocument();
        entry_ = false;
        // The moment has to be in the header before chooseemployee, which reads the balances up to
        // it. Without a valid moment the time set by newdocument stays.
        if (moment.isValid()) {
            setf(sqlsalarypayments, "transdate", moment.date());
            const QTime t = moment.time();
            setf(sqlsalarypayments, "transtime", QTime(t.hour(), t.minute(), t.second()));
        }
        if (choosedivision(division)) {
            setf(sqlsalarypayments, "salaryid", salaryid);
            setf(sqlsalarypayments, "paymentvalue", amount);
            setf(sqlsalarypayments, "paymenttype", paymenttype);
            setf(sqlsalarypayments, "refpayment", refpayment);
            const tdocentry found = chooseemployee(employee);
            if (found == tdocentry::ok)
                ok = save();
            else
                refuse(found == tdocentry::empty ? QStringList{QStringLiteral("str_employee"), QStringLiteral("str_notblank")}
                                                 : QStringList{QStringLiteral("str_notfound")},
                       employee, QStringLiteral("wemployeeid"));
        }
    } catch (const std::exception &e) {
        refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
    entry_ = false;
    // The reason is kept aside because the clean-up below may overwrite the result, and it is put
    // back at the end. A failure to return the number is ignored so that it does not hide the
    // first reason.
    if (!ok) {
        // the entry is dropped: its number goes back, the list as stored
        const tdocresult why = result();
        try {
            givebacknumber();
        } catch (const std::exception &) {
        }
        if (sqlsalarypayments->editing())
            sqlsalarypayments->cancel();
        // beforesave may already have posted the header, and cancel no longer reaches a posted
        // row. Dropping the pending updates keeps a later save from writing it.
        sqlsalarypayments->cancelUpdates();
        setsavefailed(false);
        resultref() = why;
    }
    return ok;
}

// Deletes the current payment's journal, ledger rows and header in one guarded transaction, so
// either all go or none. With no list, no row or a blank number it returns false without giving a
// reason. The number is copied beforehand because the body may run again after a deadlock and must
// find the same payment.
bool tsalarypaymentmodule::deletedocument(const QStringList &)
{
    clearresult();
    if (!sqlsalarypayments->active() || sqlsalarypayments->isEmpty())
        return false;
    const QString ref = headerstr("refid");
    if (ref.trimmed().isEmpty())
        return false;
    const bool deleted = guardeddelete(
        *conn_, *trans_, [this](const QString &detail) { refuse(QStringLiteral("str_rollbackmsg"), detail); },
        [&] {
            step("start");
            step("journal");
            removejournal(*conn_, ref);
            step("ledger");
            kit::SqlQuery d(QStringLiteral("sqldeleteledger"), conn_, trans_);
            d.setSql(QStringLiteral("delete from salariesrecord where refid=:pid"));
            d.setParam(QStringLiteral("pid"), ref);
            d.execSql();
            step("header");
            kit::SqlQuery h(QStringLiteral("sqldeletepayment"), conn_, trans_);
            h.setSql(QStringLiteral("delete from salarypayments where refid=:pid"));
            h.setParam(QStringLiteral("pid"), ref);
            h.execSql();
            step("commit");
        });
    afterdelete(deleted);
    return deleted;
}

// After a delete the list is read again without looking for a payment, as the deleted one is gone.
// After a failure the list and its position stay as they are.
void tsalarypaymentmodule::afterdelete(bool deleted)
{
    if (deleted)
        reopenat(QString());
}
