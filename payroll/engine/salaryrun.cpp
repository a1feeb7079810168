/*
 * Computes a salary run (a row of salaryperiod) into one ledger row per employee (salariesrecord),
 * and saves, posts to the journal and deletes it. newdocument() and choosedivision() give the run
 * its defaults and its number (refid), which ties header, ledger rows and journal together.
 * process() then fills sqlsalaries from the employees' salary values or from a formula, in the row
 * cache alone; the save hooks write that cache. savepayroll() runs the same save with postpayroll_
 * set, which adds the journal entry and the posted mark. Formulas read the current rows of
 * sqlDivision, sqlemployee and sqlsalarybalance, so these must be positioned before evaluation.
 */
#include "payroll/engine/salaryrun.h"

#include "app/datasetsource.h"
#include "ledger/journal/journallines.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "payroll/engine/payrollfields.h"
#include "payroll/engine/payrollrules.h"
#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoevaluator.h"

#include <cmath>

using namespace payrollfields;

namespace {

// Shared by the mode below and by doclist(), which appends its own where and order by; it must
// therefore end without either clause.
const char *const periodsql = "select * from salaryperiod";

// Factory the mode hands out. No parent is passed, so the caller has to take ownership of the
// module.
tdocmodule *makerun(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tsalaryrunmodule(connection, transaction, std::move(context));
}

} // namespace

// Turns a row count into a page and its limit values. The page count is rounded up: 45 rows at 20
// per page give (45+19)/20 = 3 pages. A page of zero or less, or one past the end, becomes the
// last page, here page 3 starting at row 40. An empty list still counts as one page, so limitstart
// stays 0 and never turns negative.
tpayrollpage payrollpage(qint64 total, int rowperpage, int page)
{
    tpayrollpage p;
    // Leaves before the division below, which a row count of zero would break.
    if (rowperpage <= 0)
        return p;
    p.pagecount = total > 0 ? static_cast<int>((total + rowperpage - 1) / rowperpage) : 1;
    p.page = page <= 0 || page > p.pagecount ? p.pagecount : page;
    p.limitstart = static_cast<qint64>(p.page - 1) * rowperpage;
    p.limitend = rowperpage;
    return p;
}

// Builds an in-condition with one placeholder per id, so the ids reach the database as parameters
// and not as SQL text. Blank parts and repeats are dropped: "3; 7;3" on column division with
// prefix pdiv gives " and division in (:pdiv0,:pdiv1)" with the values 3 and 7. The column name is
// pasted in as it is, so it must come from code.
tidbinding bindidlist(const QString &column, const QString &ids, const QString &prefix)
{
    tidbinding b;
    for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString v = id.trimmed();
        if (v.isEmpty() || b.values.contains(v))
            continue;
        // The number is taken before the value is appended, so names and values keep the same
        // index; setbindings() relies on that.
        b.names << prefix + QString::number(b.values.size());
        b.values << v;
    }
    // Without ids the condition stays empty, since "in ()" is no valid SQL; a query it is added to
    // is then not narrowed.
    if (b.values.isEmpty())
        return b;
    QStringList marks;
    for (const QString &n : b.names)
        marks << QLatin1Char(':') + n;
    // The leading " and " means that the query must already have a where clause.
    b.condition = QStringLiteral(" and ") + column + QStringLiteral(" in (") + marks.join(QLatin1Char(',')) +
                  QLatin1Char(')');
    return b;
}

// Supplies the placeholders of a condition from bindidlist(). It must get the same binding whose
// condition went into the query, and run after setSql() and before open().
void setbindings(kit::SqlQuery &query, const tidbinding &binding)
{
    for (int i = 0; i < binding.names.size(); ++i)
        query.setParam(binding.names.at(i), binding.values.at(i));
}

const tdocfamily salaryperiodfamily{"salaryperiod", "salariesrecord", nullptr, nullptr, nullptr, nullptr, nullptr,
                                    "refid", nullptr, "postdate", "posttime", nullptr, nullptr, nullptr, "refid"};

const tdocmode processsalariesmode{
    "salary run", 0, &salaryperiodfamily,
    // "060007" opens the window; runs are numbered always
    {"0", "60007", "60007", "21001", "21002", "21003", "21004"},
    "payrollidno", 0, "tprocesssalariesfo", "tprocesssalariesfo", "processsalariesfo", "cap_processsalary",
    "report/SalariesCalculation", nullptr, "./config/processsalaries.sta",
    "select count(*) as total from salaryperiod", periodsql,
    false, false, false, makerun};

tsalaryrunmodule::tsalaryrunmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                   tdoccontext context, QObject *parent)
    : tdocmodule(processsalariesmode, connection, transaction, std::move(context), parent),
      sqlperiod(new kit::SqlQuery(QStringLiteral("sqlperiod"), connection, transaction, this)),
      sqlperiodcount(new kit::SqlQuery(QStringLiteral("sqlperiodcount"), connection, transaction, this)),
      sqlDivision(new kit::SqlQuery(QStringLiteral("sqlDivision"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)),
      sqlsalarytype(new kit::SqlQuery(QStringLiteral("sqlsalarytype"), connection, transaction, this)),
      sqlemployee(new kit::SqlQuery(QStringLiteral("sqlemployee"), connection, transaction, this)),
      sqlsalarybalance(new kit::SqlQuery(QStringLiteral("sqlsalarybalance"), connection, transaction, this)),
      sqlsalaries(new kit::SqlQuery(QStringLiteral("sqlsalaries"), connection, transaction, this)),
      sqlpayrollacc(new kit::SqlQuery(QStringLiteral("sqlpayrollacc"), connection, transaction, this)),
      evaluator_(new rules::tkelvoevaluator(this)), sources_(new rules::tkelvodatasources(this))
{
    sqlperiod->setUpdateTable(QStringLiteral("salaryperiod"));
    sqlperiod->setKeyFields(QStringLiteral("id"));
    sqlcurrency->setSql(QStringLiteral("select id, name, symbol, rate from currencies where isactive=1 order by id"));
    sqlsalarytype->setSql(QStringLiteral("select * from salaries where kind not in (0,2,3) order by id"));
    sqlpayrollacc->setSql(QStringLiteral("select * from salaries where kind=0 order by id limit 1"));
    // The moment is compared as text: date and time are joined in fixed width with the largest
    // unit first (14:30:00 ends the text as "143000"), so text order is time order. Both bounds
    // must have the same layout, and both are included. Debits less credits are summed over the
    // employee's rows of whatever salary type.
    sqlsalarybalance->setSql(
        QStringLiteral("select sum(debit-credit) as balance from salariesrecord where employeeid=:pid "
                       "and (concat(date_format(transdate,'%Y/%m/%d'),date_format(transtime,'%H%i%s')) "
                       "between :pdate1 and :pdate2)"));
    // The name comes from the joined employee table for display; updates go to salariesrecord
    // alone, keyed by transid.
    sqlsalaries->setSql(QStringLiteral("select a.transid,a.refid,a.salaryid,a.employeeid,a.debit,a.credit,a.transdate,"
                                       "a.transtime,a.usercreate,a.useredit,b.name from salariesrecord as a "
                                       "left join employee as b on b.id=a.employeeid where a.refid=:pid "
                                       "order by a.transid"));
    sqlsalaries->setUpdateTable(QStringLiteral("salariesrecord"));
    sqlsalaries->setKeyFields(QStringLiteral("transid"));
    // These names are the ones under which a formula can address the data sets, so renaming one
    // breaks the formulas stored with the runs that use it.
    for (auto [name, ds] : {std::pair{"dsDivision", sqlDivision}, std::pair{"dsSalaryBalance", sqlsalarybalance},
                            std::pair{"dsEmployee", sqlemployee}}) {
        sourceitems_.push_back(std::make_unique<tdatasetsource>(QString::fromLatin1(name), ds));
        sources_->adddatasource(sourceitems_.back().get());
    }
    evaluator_->setdatasource(sources_);
}

// The evaluator lets go of the sources first, so that it holds no pointer to them while members
// and child objects are being destroyed.
tsalaryrunmodule::~tsalaryrunmodule()
{
    evaluator_->setdatasource(nullptr);
}

std::vector<kit::DataSet *> tsalaryrunmodule::details() const { return {sqlsalaries}; }

QString tsalaryrunmodule::headerstr(const char *name) const { return fstr(sqlperiod, name); }

// Limits the list of runs to the user's default divisions when his right locks him to them;
// otherwise the binding is empty and doclist() adds no where clause.
tidbinding tsalaryrunmodule::divisionfilter() const
{
    if (!righton(QString::fromLatin1(docright::divisionlocked)))
        return {};
    return bindidlist(QStringLiteral("division"), listright(QString::fromLatin1(docright::defaultdivision)),
                      QStringLiteral("pdiv"));
}

// Reads the count and the rows with the same filter and binds, so the total fits the list. The
// rows are ordered by period, so the last one, made current here, is the latest period.
// showdetail() has to follow because the ledger rows shown belong to the current run.
void tsalaryrunmodule::openlist()
{
    const tdoclist l = doclist();
    auto bind = [&l](kit::SqlQuery &q) {
        for (auto it = l.binds.begin(); it != l.binds.end(); ++it)
            q.setParam(it.key(), it.value());
    };
    sqlperiodcount->close();
    sqlperiodcount->setSql(l.countsql);
    bind(*sqlperiodcount);
    sqlperiodcount->open();
    sqlperiod->close();
    sqlperiod->setSql(l.headersql);
    bind(*sqlperiod);
    sqlperiod->open();
    if (!sqlperiod->isEmpty())
        sqlperiod->last();
    showdetail();
}

tdoclist tsalaryrunmodule::doclist() const
{
    tidbinding f = divisionfilter();
    // The condition starts with " and ", so "1=1" gives it something to join on.
    const QString where = f.condition.isEmpty() ? QString() : QStringLiteral(" where 1=1") + f.condition;
    tdoclist l{QStringLiteral("select count(*) as total from salaryperiod") + where,
               QString::fromLatin1(periodsql) + where + QStringLiteral(" order by fromdate, todate"),
               {}};
    for (int i = 0; i < f.names.size(); ++i)
        l.binds.insert(f.names.at(i), f.values.at(i));
    return l;
}

// Group divisions are left out. process() and newdocument() call this themselves when the
// divisions are not open yet, because they need the division or salary type rows.
void tsalaryrunmodule::openlists()
{
    const tidbinding ids = bindidlist(QStringLiteral("id"), listright(QString::fromLatin1(docright::divisions)),
                                      QStringLiteral("pdiv"));
    sqlDivision->close();
    sqlDivision->setSql(QStringLiteral("select id,description,frmpayrollid,payrollidno from division where isgroup=0") +
                        ids.condition + QStringLiteral(" order by id"));
    setbindings(*sqlDivision, ids);
    sqlDivision->open();
    sqlcurrency->close();
    sqlcurrency->open();
    sqlsalarytype->close();
    sqlsalarytype->open();
}

// Loads the ledger rows of the current run, found by its refid. Computed rows not saved yet are
// thrown away first, so calling this after process() loses its result.
void tsalaryrunmodule::showdetail()
{
    if (sqlsalaries->active() && sqlsalaries->updatesPending())
        sqlsalaries->cancelUpdates();
    sqlsalaries->close();
    // A run being inserted can sit in an otherwise empty list, hence the editing test. Without a
    // reference the rows stay closed, which total() takes as 0 and process() as a reason to open
    // them.
    const QString ref = sqlperiod->active() && (!sqlperiod->isEmpty() || sqlperiod->editing())
                            ? headerstr("refid").trimmed()
                            : QString();
    if (ref.isEmpty())
        return;
    sqlsalaries->setParam(QStringLiteral("pid"), ref);
    sqlsalaries->open();
}

// Starts a run with its defaults: one day from 0:00 to the last millisecond, not posted, the first
// salary type and the first of the user's default divisions.
void tsalaryrunmodule::newdocument()
{
    if (!sqlperiod->active())
        openlist();
    if (!sqlDivision->active())
        openlists();
    kit::SqlQuery q(QStringLiteral("sqlid"), conn_, trans_);
    q.setSql(QStringLiteral("select max(id) as maxid from salaryperiod"));
    q.open();
    // On an empty table max(id) is null and the run starts at 1. This number is provisional:
    // saveheader() draws it again, as another station may have saved a run by then.
    const qint64 next = q.field(0)->isNull() ? 1 : q.field(0)->asLargeInt() + 1;
    // State of the document edited before is cleared here, ahead of choosedivision(), which looks
    // at editingsaved() to decide whether a number is to be drawn.
    seteditingsaved(false);
    forgetnumber();
    setsavefailed(false);
    clearresult();
    // An edit of an existing run is dropped, while a row already being inserted is used again, so
    // calling this twice leaves one new row.
    if (sqlperiod->editing() && sqlperiod->state() != kit::DataSetState::Insert)
        sqlperiod->cancel();
    if (sqlperiod->state() != kit::DataSetState::Insert)
        sqlperiod->append();
    const QDate day = righton(QString::fromLatin1(docright::workingdate)) && ctx_.currentdate.isValid()
                          ? ctx_.currentdate
                          : QDate::currentDate();
    const QTime now = QTime::currentTime();
    setf(sqlperiod, "id", next);
    setf(sqlperiod, "formula", QStringLiteral(" "));
    setf(sqlperiod, "fromdate", day);
    setf(sqlperiod, "todate", day);
    setf(sqlperiod, "postdate", day);
    setf(sqlperiod, "fromtime", QTime(0, 0));
    setf(sqlperiod, "totime", QTime(23, 59, 59, 999));
    setf(sqlperiod, "posttime", QTime(now.hour(), now.minute(), now.second()));
    setf(sqlperiod, "posted", false);
    setf(sqlperiod, "currtrans", listright(QStringLiteral("005001")));
    setf(sqlperiod, "groups", QString());
    setf(sqlperiod, "refid", QString());
    if (!sqlsalarytype->isEmpty())
        setf(sqlperiod, "salaryid", sqlsalarytype->fieldByName(QStringLiteral("id"))->value());
    // refid is blank at this point, so this closes the rows of the run shown before; they would
    // otherwise be taken into the new one.
    showdetail();
    // The right can list several divisions: "003;001" starts the run in 003. Choosing it comes
    // last because it draws the number and writes refid, which was blanked above.
    const QString division = listright(QString::fromLatin1(docright::defaultdivision)).section(QLatin1Char(';'), 0, 0);
    if (!division.trimmed().isEmpty())
        choosedivision(division.trimmed());
}

// Sets the division and, for a run not saved yet, swaps its number for one of that division. The
// old number goes back before the new one is drawn, and a blank division leaves the run without a
// number, which process() refuses.
bool tsalaryrunmodule::choosedivision(const QString &division)
{
    clearresult();
    if (!sqlperiod->editing())
        return false;
    setf(sqlperiod, "division", division);
    if (sqlDivision->active())
        sqlDivision->refresh();
    // Leaves the division list on the run's division, the row a formula reads through dsDivision.
    if (sqlDivision->active())
        sqlDivision->locate(QStringLiteral("id"), division);
    // A saved run keeps its number when its division changes, since its ledger rows and journal
    // are found by it.
    if (sqlperiod->state() != kit::DataSetState::Insert || editingsaved())
        return true;
    try {
        givebacknumber();
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()));
    }
    if (division.trimmed().isEmpty())
        return true;
    const bool ok = drawnumber(division);
    // cached rows of the run follow its reference
    const QString ref = headerstr("refid");
    if (sqlsalaries->active())
        for (sqlsalaries->first(); !sqlsalaries->eof(); sqlsalaries->next()) {
            sqlsalaries->edit();
            setf(sqlsalaries, "refid", ref);
            sqlsalaries->post();
        }
    return ok;
}

// Reads the balance of the employee that is current in sqlemployee, within the run's period.
// process() calls it for each employee before the formula is evaluated, so that dsSalaryBalance
// belongs to the same person as dsEmployee.
void tsalaryrunmodule::employeebalance()
{
    const QString from = payroll::ledgermoment(sqlperiod->fieldByName(QStringLiteral("fromdate"))->asDate(),
                                               sqlperiod->fieldByName(QStringLiteral("fromtime"))->asTime());
    const QString to = payroll::ledgermoment(sqlperiod->fieldByName(QStringLiteral("todate"))->asDate(),
                                             sqlperiod->fieldByName(QStringLiteral("totime"))->asTime());
    sqlsalarybalance->close();
    sqlsalarybalance->setParam(QStringLiteral("pid"), fstr(sqlemployee, "id"));
    sqlsalarybalance->setParam(QStringLiteral("pdate1"), from);
    sqlsalarybalance->setParam(QStringLiteral("pdate2"), to);
    sqlsalarybalance->open();
}

// Computes one amount per active employee who has the run's salary type and puts it into the
// cached rows; savelines() writes them later. Running it again for the same run updates the rows
// found by employee and does not add second ones. When it refuses in the middle, the rows computed
// so far stay in the cache until cancelprocess() or showdetail() drops them.
bool tsalaryrunmodule::process()
{
    clearresult();
    if (!sqlperiod->active() || (sqlperiod->isEmpty() && !sqlperiod->editing()))
        return refuse(QStringLiteral("str_notfound"));
    const QString ref = headerstr("refid").trimmed();
    if (headerstr("division").trimmed().isEmpty())
        return refuse(QStringList{QStringLiteral("str_division"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wdivision"));
    if (ref.isEmpty())
        return refuse(QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wref"));
    const QString type = headerstr("salaryid");
    // The type is read again from the table with the same kinds excluded as in the list, so a type
    // deleted or changed since the list was opened is refused.
    kit::SqlQuery t(QStringLiteral("sqltype"), conn_, trans_);
    t.setSql(QStringLiteral("select id,kind,account from salaries where id=:pid and kind not in (0,2,3)"));
    t.setParam(QStringLiteral("pid"), type.toLongLong());
    t.open();
    if (type.isEmpty() || t.isEmpty())
        return refuse(QStringList{QStringLiteral("str_type"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wsalarytype"));
    const int sign = payroll::salarysign(t.fieldByName(QStringLiteral("kind"))->asInteger());
    const unsigned salaryid = t.fieldByName(QStringLiteral("id"))->asLargeInt();

    if (!sqlDivision->active())
        openlists();
    sqlDivision->locate(QStringLiteral("id"), headerstr("division"));
    const tidbinding groups = bindidlist(QStringLiteral("a.employeegroup"), headerstr("groups"), QStringLiteral("pgroup"));
    sqlemployee->close();
    // The test on c.salaryid in the where clause removes employees without this salary component
    // in spite of the left join, also when a formula gives the amount and salaryvalue is not used.
    // No groups means that employees of any group are taken.
    sqlemployee->setSql(
        QStringLiteral("select a.id,a.name,a.employeegroup,a.address,a.telephone,a.faximile,a.mobilephone,"
                       "a.employeelevel,a.website,a.religion,a.birthdate,a.sex,a.email,a.creditlimit,a.registerdate,"
                       "a.activeuntil,a.taxid,a.country,a.taxtype,a.occupation,a.bankaccount,a.bankname,"
                       "b.name as taxname,b.percent as taxpercent,c.salaryvalue from ((employee as a left join taxes "
                       "as b on b.id=a.taxtype) left join employeesalaries as c on c.employeeid=a.id) where "
                       "a.isactive=1 and c.salaryid=:psalaryid") +
        groups.condition + QStringLiteral(" order by a.id"));
    sqlemployee->setParam(QStringLiteral("psalaryid"), salaryid);
    setbindings(*sqlemployee, groups);
    sqlemployee->open();
    if (sqlemployee->isEmpty()) {
        // Nobody to compute: tell whether the groups hold no active employee
        // or none of them has the salary type among his components.
        kit::SqlQuery n(QStringLiteral("sqlactiveemployees"), conn_, trans_);
        n.setSql(QStringLiteral("select count(*) as n from employee as a where a.isactive=1") + groups.condition);
        setbindings(n, groups);
        n.open();
        const bool anyone = n.fieldByName(QStringLiteral("n"))->asInteger() > 0;
        return refuse(anyone ? QStringLiteral("str_noemployeesalarytype") : QStringLiteral("str_noemployeeingroups"),
                      {}, anyone ? QStringLiteral("wsalarytype") : QStringLiteral("wgroups"));
    }

    // Rows the run already has must be loaded before the loop, or the locate() below would not
    // find them and an employee would get a second row.
    if (!sqlsalaries->active()) {
        sqlsalaries->setParam(QStringLiteral("pid"), ref);
        sqlsalaries->open();
    }
    const QString formula = trimformula(headerstr("formula"));
    const QDate postdate = sqlperiod->fieldByName(QStringLiteral("postdate"))->asDate();
    const QTime posttime = sqlperiod->fieldByName(QStringLiteral("posttime"))->asTime();
    // The expression is the same for the whole run and is set once; evaluate() then works on
    // whatever rows are current at each turn.
    if (!formula.isEmpty())
        evaluator_->setexpression(formula);
    for (sqlemployee->first(); !sqlemployee->eof(); sqlemployee->next()) {
        employeebalance();
        double amount = 0;
        if (!formula.isEmpty()) {
            // A formula may look up another employee's row (FieldWithKey
            // leaves the list there): the run goes back to its own row.
            const QString computed = fstr(sqlemployee, "id");
            try {
                evaluator_->evaluate();
                amount = evaluator_->evalresult().toDouble();
            } catch (const std::exception &e) {
                return refuse(QStringLiteral("str_formula"), QString::fromUtf8(e.what()), QStringLiteral("wexpression"));
            }
            // Without going back, the row written below would carry another employee's id and the
            // loop would go on from the wrong place.
            if (fstr(sqlemployee, "id") != computed)
                sqlemployee->locate(QStringLiteral("id"), computed);
            // the type's kind gives the direction: a formula below zero
            // would turn an addition into a deduction and back
            if (amount < 0)
                return refuse(QStringLiteral("str_formulanegative"), fstr(sqlemployee, "id"),
                              QStringLiteral("wexpression"));
            amount *= sign;
        } else {
            amount = fnum(sqlemployee, "salaryvalue") * sign;
        }
        if (std::fabs(amount) < payroll::payrolltolerance)
            continue; // an earlier row of the employee stays as it is
        // One row per employee within the run. An existing row keeps its transid and usercreate,
        // and gets the new amount and the user as its editor.
        const QString employee = fstr(sqlemployee, "id");
        if (sqlsalaries->locate(QStringLiteral("employeeid"), employee)) {
            sqlsalaries->edit();
            setf(sqlsalaries, "useredit", ctx_.userid);
        } else {
            sqlsalaries->append();
            setf(sqlsalaries, "refid", ref);
            setf(sqlsalaries, "employeeid", employee);
            setf(sqlsalaries, "name", fstr(sqlemployee, "name"));
            setf(sqlsalaries, "salaryid", salaryid);
            setf(sqlsalaries, "usercreate", ctx_.userid);
            setf(sqlsalaries, "useredit", QString());
        }
        // The direction lies in the sign of debit, and credit stays 0: with a sign of -1 an amount
        // of 250 is stored as debit -250. total() sums this column alone and savepostings() picks
        // its sides from the sign.
        setf(sqlsalaries, "debit", amount);
        setf(sqlsalaries, "credit", 0.0);
        setf(sqlsalaries, "transdate", postdate);
        setf(sqlsalaries, "transtime", posttime);
        sqlsalaries->post();
    }
    emit totalschanged();
    return true;
}

// Drops what process() computed and shows the saved rows again. An open row edit is cancelled
// before the cached updates are.
void tsalaryrunmodule::cancelprocess()
{
    if (sqlsalaries->active()) {
        if (sqlsalaries->editing())
            sqlsalaries->cancel();
        sqlsalaries->cancelUpdates();
    }
    showdetail();
    emit totalschanged();
}

// Signed sum of the debit column, cached rows included, so it is right before the save as well.
// Rows are read by index, without first() and next(), so that the current row is not moved here.
double tsalaryrunmodule::total() const
{
    if (!sqlsalaries->active())
        return 0;
    double t = 0;
    const int n = sqlsalaries->displayRowCount();
    const int col = sqlsalaries->fieldByName(QStringLiteral("debit"))->index();
    for (int i = 0; i < n; ++i)
        t += sqlsalaries->displayValue(i, col).toDouble();
    return t;
}

// The flag is what sets this apart from a plain save(): savechecks() and savepostings() read it,
// and without it the run and its rows are stored with no journal entry.
bool tsalaryrunmodule::savepayroll()
{
    postpayroll_ = true;
    const bool ok = save();
    postpayroll_ = false;
    return ok;
}

// Open edits are posted into the cache first, because saveheader() and savelines() go by
// updatesPending() and write cached rows.
bool tsalaryrunmodule::beforesave()
{
    if (sqlperiod->editing())
        sqlperiod->post();
    if (sqlsalaries->active() && sqlsalaries->editing())
        sqlsalaries->post();
    if (headerstr("division").trimmed().isEmpty())
        return refuse(QStringList{QStringLiteral("str_division"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wdivision"));
    return true;
}

// Opens sqlpayrollacc, whose row savepostings() uses for the payable side; a posting save must
// pass through here first.
bool tsalaryrunmodule::savechecks()
{
    if (!postpayroll_)
        return true;
    // both types exist before anything of the run changes
    sqlpayrollacc->close();
    sqlpayrollacc->open();
    kit::SqlQuery t(QStringLiteral("sqltype"), conn_, trans_);
    t.setSql(QStringLiteral("select id,account from salaries where id=:pid and kind not in (0,2,3)"));
    t.setParam(QStringLiteral("pid"), headerstr("salaryid").toLongLong());
    t.open();
    if (t.isEmpty() || sqlpayrollacc->isEmpty())
        return refuse(QStringLiteral("str_salarytypecreate"));
    return true;
}

// Writes the header row. Changing the id at this point is harmless to the ledger rows, as they
// refer to the run by refid.
bool tsalaryrunmodule::saveheader()
{
    if (!sqlperiod->updatesPending())
        return true;
    // A new run takes the next run number at its save; when another
    // station's run took it meanwhile (its insert waits for that commit and
    // then finds the key used), the next one after it.
    kit::SqlQuery q(QStringLiteral("sqlid"), conn_, trans_);
    q.setSql(QStringLiteral("select id from salaryperiod where refid=:pref"));
    q.setParam(QStringLiteral("pref"), headerstr("refid"));
    q.open();
    // The run counts as new when its reference is not in the table yet. An existing run keeps its
    // id.
    const bool isnew = q.isEmpty();
    // With a highest id of 41 the run tries 42; if that is refused as a duplicate, the maximum is
    // read again and stamped anew. The twentieth refusal is passed on, so the loop ends.
    for (int attempt = 1;; ++attempt) {
        if (isnew) {
            kit::SqlQuery m(QStringLiteral("sqlmaxid"), conn_, trans_);
            m.setSql(QStringLiteral("select coalesce(max(id),0)+1 from salaryperiod"));
            m.open();
            // the save stamps its number as its own edit: the window's bar
            // does not take it for the user's and ask to edit the run
            sqlperiod->disableControls();
            try {
                sqlperiod->edit();
                setf(sqlperiod, "id", m.field(0)->asLargeInt());
                sqlperiod->post();
            } catch (...) {
                sqlperiod->enableControls();
                throw;
            }
            sqlperiod->enableControls();
        }
        step("header");
        try {
            sqlperiod->applyUpdates();
            return true;
        } catch (const kit::emysqlerror &e) {
            // 1062 is MySQL's duplicate key error, the one case a fresh id can cure. For an
            // existing run no id is drawn, so trying again would repeat the same failure.
            if (!isnew || e.error() != 1062 || attempt >= 20)
                throw;
        }
    }
}

bool tsalaryrunmodule::savelines()
{
    if (sqlsalaries->active() && sqlsalaries->updatesPending()) {
        step("lines");
        sqlsalaries->applyUpdates();
    }
    return true;
}

// Writes the journal entry of the run and marks it posted. It needs the id settled by
// saveheader(), both for the memo and for the update at the end.
bool tsalaryrunmodule::savepostings()
{
    if (!postpayroll_)
        return true;
    const QString ref = headerstr("refid");
    step("journal");
    // The entry under this reference is removed first, so posting a run a second time replaces it
    // and does not double it.
    removejournal(*conn_, ref);
    const double t = total();
    // A total of about zero gets no journal entry, but the run is still marked posted below.
    if (std::fabs(t) >= payroll::payrolltolerance) {
        kit::SqlQuery a(QStringLiteral("sqlaccount"), conn_, trans_);
        a.setSql(QStringLiteral("select account from salaries where id=:pid"));
        a.setParam(QStringLiteral("pid"), headerstr("salaryid").toLongLong());
        a.open();
        tjournalbuilder b;
        // Two equal lines with positive amounts keep the entry balanced. A total of 5000 credits
        // the payroll account and debits the type's account; a total of -200 debits the payroll
        // account and credits the type's, both with 200.
        b.adddirect(fstr(sqlpayrollacc, "account"), t > 0 ? tside::credit : tside::debit, std::fabs(t));
        b.adddirect(a.field(0)->asString(), t > 0 ? tside::debit : tside::credit, std::fabs(t));
        tjournalheader h;
        h.jtid = ref;
        h.jtdate = QDateTime(sqlperiod->fieldByName(QStringLiteral("postdate"))->asDate(),
                             sqlperiod->fieldByName(QStringLiteral("posttime"))->asTime());
        h.division = headerstr("division");
        // Without a text function in the context, the key itself stands in the memo.
        h.memo = (ctx_.text ? ctx_.text(QStringLiteral("str_salariescalc")) : QStringLiteral("str_salariescalc")) +
                 QStringLiteral(": ") + headerstr("id");
        h.reftransaction = h.memo;
        h.usercreate = ctx_.userid;
        writejournal(*conn_, h, b.lines());
    }
    step("posted");
    kit::SqlQuery p(QStringLiteral("sqlposted"), conn_, trans_);
    // This goes straight to the table, past sqlperiod; its row shows the mark once aftersave() has
    // read the list again.
    p.setSql(QStringLiteral("update salaryperiod set posted=1 where id=:pid"));
    p.setParam(QStringLiteral("pid"), headerstr("id").toLongLong());
    p.execSql();
    return true;
}

// Reads the list again, through the window's relist when one is set, and returns to the given run
// with its rows. An id of 0 means no run to look for, and the position the list took on opening
// stays.
void tsalaryrunmodule::reopenat(qint64 id)
{
    if (relist)
        relist();
    else
        openlist();
    if (id > 0 && sqlperiod->locate(QStringLiteral("id"), id))
        showdetail();
}

// The id is read before the list is reopened, while the saved run is still the current row.
void tsalaryrunmodule::aftersave() { reopenat(headerstr("id").toLongLong()); }

// Deletes the current run; the values passed in are not used. Journal, ledger rows and header go
// within one guardeddelete() call, and a failure is reported through refuse(). With no current run
// it returns false without a message.
bool tsalaryrunmodule::deletedocument(const QStringList &)
{
    clearresult();
    if (!sqlperiod->active() || sqlperiod->isEmpty())
        return false;
    // Both keys are copied before the work starts, so the statements do not depend on the current
    // row.
    const qint64 id = headerstr("id").toLongLong();
    const QString ref = headerstr("refid");
    const bool deleted = guardeddelete(
        *conn_, *trans_, [this](const QString &detail) { refuse(QStringLiteral("str_rollbackmsg"), detail); },
        [&] {
            step("start");
            // Journal and ledger rows are found by reference alone; a blank one could match rows
            // that belong to no run, so then the header is all that is deleted.
            if (!ref.trimmed().isEmpty()) {
                step("journal");
                removejournal(*conn_, ref);
                step("ledger");
                kit::SqlQuery d(QStringLiteral("sqldelete"), conn_, trans_);
                d.setSql(QStringLiteral("delete from salariesrecord where refid=:pid"));
                d.setParam(QStringLiteral("pid"), ref);
                d.execSql();
            }
            step("header");
            kit::SqlQuery h(QStringLiteral("sqldeleteperiod"), conn_, trans_);
            h.setSql(QStringLiteral("delete from salaryperiod where id=:pid"));
            h.setParam(QStringLiteral("pid"), id);
            h.execSql();
            step("commit");
        });
    afterdelete(deleted);
    return deleted;
}

// After a failed delete the list and its position are left alone; after a successful one there is
// no run to return to, hence the 0.
void tsalaryrunmodule::afterdelete(bool deleted)
{
    if (deleted)
        reopenat(0);
}
