/*
 * Runs commission periods for salesmen and service doers with one set of code; a table of names
 * and the salesside flag tell the two apart. A period is created under a drawn number, calculated,
 * written to the salary ledger by prepare() and then posted with a journal by savetopayroll(),
 * which takes its total from those ledger rows. In calculate() the sales pass writes its figures
 * first and the receivables pass reads them back and adds to them. Formulas see the variables set
 * just before they run, so that order matters. The writing steps run in a guarded, retried
 * transaction and then reopen the datasets.
 */
#include "payroll/engine/commission.h"

#include "app/datasetsource.h"
#include "app/rulevariables.h"
#include "dataentry/engine/idlist.h"
#include "ledger/journal/journallines.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlparams.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"
#include "payroll/engine/payrollfields.h"
#include "payroll/engine/payrollrules.h"
#include "reporting/rules/evalvalue.h"
#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoevaluator.h"

#include <QDateTime>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>

using namespace payrollfields;

namespace {

QString L(const char *t) { return QString::fromLatin1(t); }

// A bound statement on the module's connection.
class tstatement {
public:
    // A bind that the statement does not name is skipped. One map, such as the one from
    // tsettings::binds(), can therefore serve queries that use only some of its values.
    tstatement(kit::tmysqlconnection *c, kit::SqlTransaction *t, const QString &sql, const QVariantMap &binds)
        : q_(QStringLiteral("sqlcommission"), c, t)
    {
        q_.setSql(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            if (kit::SqlParam *p = q_.params().find(it.key()))
                p->setValue(it.value());
    }
    std::vector<QVariantMap> rows()
    {
        q_.open();
        std::vector<QVariantMap> out;
        for (q_.first(); !q_.eof(); q_.next()) {
            QVariantMap m;
            for (kit::Field *f : q_.fields())
                m.insert(f->name(), f->isNull() ? QVariant() : f->value());
            out.push_back(std::move(m));
        }
        q_.close();
        return out;
    }
    // Gives the first column of the first row. No row and a null in that column come back alike,
    // as an invalid QVariant, so callers test isNull() for both cases at once.
    QVariant value()
    {
        q_.open();
        const QVariant v = q_.isEmpty() || q_.field(0)->isNull() ? QVariant() : q_.field(0)->value();
        q_.close();
        return v;
    }
    qint64 exec() { return q_.execSql(); }
    quint64 insertid() const { return q_.lastInsertId(); }

private:
    kit::SqlQuery q_;
};

// A rule that could not be evaluated: the person, the rule and the
// evaluator's text.
class trulefailure : public std::runtime_error {
public:
    // Thrown by applyrules() and caught in calculate(), where the person and the rule number go
    // into the message. The text is stored as UTF-8, so it has to be read back from what() with
    // fromUtf8().
    trulefailure(const QString &person, int rule, const QString &text)
        : std::runtime_error(text.toStdString()), person(person), rule(rule)
    {
    }
    QString person;
    int rule;
};

// The factory that the salesman mode below carries. The context is moved on into the module, and
// no Qt parent is given, so nothing here deletes the module.
tdocmodule *makesalesman(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext ctx)
{
    return new tcommissionmodule(salesmancommtables, c, t, std::move(ctx));
}

tdocmodule *makeservicedoer(kit::tmysqlconnection *c, kit::SqlTransaction *t, tdoccontext ctx)
{
    return new tcommissionmodule(servicedoercommtables, c, t, std::move(ctx));
}

} // namespace

// Every SQL statement that differs between the sides takes its table and column names from here,
// and the entries are matched by position, so their order must follow the struct. Payroll takes
// the amount of a salesman from commissionpaid, the part of the commission that payments have
// released. The flag at the end switches on what only salesmen have: product rows of two kinds,
// receivables, transaction discounts and the payment switches.
const tcommissiontables salesmancommtables{"salesmancommperiod",
                                           "salesmanrecords",
                                           "salesmanrecorddetail",
                                           "salesmancommvar",
                                           "salesmancommvarrecords",
                                           "salesman",
                                           "salesmanid",
                                           "salesmangroup",
                                           "salesmancommrules",
                                           "salesmancommrules",
                                           "wsalesmancommrules",
                                           "Salesman",
                                           "salesmangroup",
                                           2,
                                           "str_salesmancommision",
                                           "commissionpaid",
                                           "dsSalesmanRecords",
                                           "dsSalesman",
                                           true};

// Service doers are paid their totalcommission, since no payments are tracked for them. With the
// flag at the end false, their product rows have no kind and the receivables pass is not run.
const tcommissiontables servicedoercommtables{"servicedoercommperiod",
                                              "servicedoerrecords",
                                              "servicedoerrecorddetail",
                                              "servicedoercommvar",
                                              "servicedoercommvarrecords",
                                              "servicedoer",
                                              "servicedoerid",
                                              "servicedoergroup",
                                              "servicedoercommrules",
                                              "servicedoercommrules",
                                              "wservicedoercommrules",
                                              "Servicedoer",
                                              "servicedoergroup",
                                              3,
                                              "str_servicedoercommision",
                                              "totalcommission",
                                              "dsservicedoerRecords",
                                              "dsservicedoer",
                                              false};

// Entries are matched by position, and a nullptr marks a role that a commission period has no
// table or column for. What is left names the header, its person rows, the reference, the posting
// date and time, and the column that ties the rows to the header.
const tdocfamily salesmancommfamily{
    "salesmancommperiod", "salesmanrecords", nullptr, nullptr, nullptr, nullptr,   nullptr, "refid", nullptr,
    "postdate",           "posttime",        nullptr, nullptr, nullptr, "periodid"};
const tdocfamily servicedoercommfamily{"servicedoercommperiod",
                                       "servicedoerrecords",
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       "refid",
                                       nullptr,
                                       "postdate",
                                       "posttime",
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       "periodid"};

// The constructor picks this mode or the one below by salesside, so the two must keep the same
// layout. The factory in the last entry has to build the module with the tables of the same side.
const tdocmode processsalesmancommmode{"salesman commission period",
                                       0,
                                       &salesmancommfamily,
                                       // "060005" opens the window; periods are numbered always
                                       {"0", "60005", "60005", "21001", "21002", "21003", "21004"},
                                       "payrollidno",
                                       0,
                                       "tprocesssalesmancommfo",
                                       "tprocesssalesmancommfo",
                                       "processsalesmancommfo",
                                       "cap_salesmancommission",
                                       "report/SalesmanCommission",
                                       nullptr,
                                       "./config/processsalesmancomm.sta",
                                       "select count(*) as total from salesmancommperiod",
                                       "select * from salesmancommperiod",
                                       false,
                                       false,
                                       false,
                                       makesalesman};

const tdocmode processservicedoercommmode{"service-doer commission period",
                                          0,
                                          &servicedoercommfamily,
                                          {"0", "60006", "60006", "21001", "21002", "21003", "21004"},
                                          "payrollidno",
                                          0,
                                          "tprocessservicedoercommfo",
                                          "tprocessservicedoercommfo",
                                          "processservicedoercommfo",
                                          "cap_servicedoercommission",
                                          "report/ServiceDoerCommission",
                                          nullptr,
                                          "./config/processservicedoercomm.sta",
                                          "select count(*) as total from servicedoercommperiod",
                                          "select * from servicedoercommperiod",
                                          false,
                                          false,
                                          false,
                                          makeservicedoer};

// The percentage of a target that was reached: 150 against 200 gives 75. Without a target, or with
// a negative one, the answer is 100, which also keeps the division away from zero.
double achievement(double actual, double target) { return target > 0 ? actual / target * 100 : 100; }

// The percentages come from the totals and are not averaged over the rows. Targets of 10 and 90
// with 10 and 45 sold give 55 percent, where the mean of the two rows would be 75.
tdetailfooter detailfooter(const std::vector<tcommdetail> &rows)
{
    tdetailfooter f;
    if (rows.empty())
        return f;
    f.count = int(rows.size());
    for (const tcommdetail &r : rows) {
        f.targetqty += r.targetqty;
        f.realqty += r.realqty;
        f.targetvalue += r.targetvalue;
        f.realvalue += r.realvalue;
        f.profit += r.profit;
        f.commission += r.commission;
    }
    // If either total is zero or less the footer shows 100, so nothing sold against a target shows
    // 100 too, while achievement() gives 0 for that case.
    f.percentqty = f.realqty > 0 && f.targetqty > 0 ? f.realqty / f.targetqty * 100 : 100;
    f.percentvalue = f.realvalue > 0 && f.targetvalue > 0 ? f.realvalue / f.targetvalue * 100 : 100;
    return f;
}

// An empty list runs through to the end here and gives a count of 0 with 100 percent, while
// detailfooter() returns early with its defaults.
tpersonfooter personfooter(const std::vector<tcommperson> &rows)
{
    tpersonfooter f;
    f.count = int(rows.size());
    for (const tcommperson &r : rows) {
        f.target += r.salestarget;
        f.real += r.salesreal;
        f.paid += r.salespaid;
        f.paidaccepted += r.salespaymentaccepted;
        f.receivable += r.receivable;
        f.productcommission += r.productcommission;
        f.commission += r.commission;
        f.receivablecommission += r.receivablecommission;
        f.profit += r.profit;
        f.commissionpaid += r.commissionpaid;
        f.totalcommission += r.totalcommission;
    }
    f.percent = f.real > 0 && f.target > 0 ? f.real / f.target * 100 : 100;
    return f;
}

// Finds the id as a whole word, so a rule number is not mistaken for part of a longer one. Looking
// for 1 in "11;12;1", the hits at positions 0, 1 and 3 fail because a digit stands next to them,
// and the hit at 6 ends the list and counts. Any character that is not a letter, digit or
// underscore separates entries, and blanks around an id do no harm.
bool commissionruleinlist(const QString &item, const QString &list)
{
    if (item.isEmpty())
        return false;
    auto word = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    // The next search starts one character after the last hit, not after its end, so overlapping
    // hits are tried as well.
    for (qsizetype at = list.indexOf(item); at >= 0; at = list.indexOf(item, at + 1)) {
        const qsizetype end = at + item.size();
        if ((at == 0 || !word(list.at(at - 1))) && (end >= list.size() || !word(list.at(end))))
            return true;
    }
    return false;
}

// The share of the sales that has been paid, used to scale commission. With 600 paid on sales of
// 1000 it is 0.6.
double paidratio(const tpaidswitches &s, double paid, double accepted, double salesreal)
{
    // With none of the payment switches on, commission does not depend on payment and counts in
    // full.
    if (!s.any())
        return 1;
    // Accepted payments replace all payments here, they are not added to them. Sales of zero give
    // 0, so a person without sales causes no division by zero.
    const double dividend = s.onlyacceptedpaid ? accepted : paid;
    return dividend == 0 || salesreal == 0 ? 0 : dividend / salesreal;
}

// Transaction commission is always scaled by the paid share, product commission only under
// onlyproductpaid, and receivable commission not at all, as it was earned on money received. With
// a share of 0.6, commission 50, product commission 20 and receivable commission 5, the result is
// 30 + 20 + 5 = 55, or 30 + 12 + 5 = 47 with the switch on.
double commissionpaid(const tpaidswitches &s, const tcommperson &row)
{
    const double ratio = paidratio(s, row.salespaid, row.salespaymentaccepted, row.salesreal);
    const double product = s.onlyproductpaid ? row.productcommission * ratio : row.productcommission;
    return row.commission * ratio + product + row.receivablecommission;
}

// A copy of the header's settings, taken once at the start of a run. The run saves and reopens the
// datasets on its way, and working from the copy keeps its period, division and switches the same
// throughout.
struct tcommissionmodule::tsettings {
    qint64 id = 0;
    QDate fromdate, todate, postdate;
    QTime posttime;
    QString from, to; // "yyyy/mm/ddhhnnss", both ends inclusive
    QString division, currency, groups, refid, formula;
    qint64 salaryid = 0;
    // These values stand when a column does not exist for the side. For service doers settings()
    // leaves the sales-only switches as they are here.
    bool minsalesretur = true, accumrules = false, minproductdisc = true, mintransdisc = true;
    bool includereceivable = true, notlatereceivables = false, onlypaidinfull = false;
    tpaidswitches paid;
    // The bounds every statement of the run binds.
    QVariantMap binds() const
    {
        // The two "next" days let timestamps be compared with half-open ranges. For a period from
        // 1 to 31 March, pd2next is 1 April, so "before pd2next" takes in the whole of the 31st,
        // and pd1next is 2 March, the first day that lies wholly inside the period.
        return {{QStringLiteral("pfrom"), from},
                {QStringLiteral("pto"), to},
                {QStringLiteral("pd1"), fromdate},
                {QStringLiteral("pd2"), todate},
                {QStringLiteral("pd2next"), todate.addDays(1)},
                {QStringLiteral("pd1next"), fromdate.addDays(1)},
                {QStringLiteral("pdiv"), division},
                {QStringLiteral("pcurr"), currency},
                {QStringLiteral("pperiod"), id}};
    }
};

// Prepares the datasets with the names of the side but opens none of them. openlists() and
// openlist() do that later, and showdetail() and showperson() bind the parameters. The side is
// also what selects the mode given to the base class.
tcommissionmodule::tcommissionmodule(const tcommissiontables &side, kit::tmysqlconnection *connection,
                                     kit::SqlTransaction *transaction, tdoccontext context, QObject *parent)
    : tdocmodule(side.salesside ? processsalesmancommmode : processservicedoercommmode, connection, transaction,
                 std::move(context), parent),
      sqlperiod(new kit::SqlQuery(QStringLiteral("sqlperiod"), connection, transaction, this)),
      sqlperiodcount(new kit::SqlQuery(QStringLiteral("sqlperiodcount"), connection, transaction, this)),
      sqlrecords(new kit::SqlQuery(QStringLiteral("sqlrecords"), connection, transaction, this)),
      sqldetail1(new kit::SqlQuery(QStringLiteral("sqldetail1"), connection, transaction, this)),
      sqldetail2(new kit::SqlQuery(QStringLiteral("sqldetail2"), connection, transaction, this)),
      sqldetailall(new kit::SqlQuery(QStringLiteral("sqldetailall"), connection, transaction, this)),
      sqlperson(new kit::SqlQuery(QStringLiteral("sqlperson"), connection, transaction, this)),
      sqlcustomvariable(new kit::SqlQuery(QStringLiteral("sqlcustomvariable"), connection, transaction, this)),
      sqldivision(new kit::SqlQuery(QStringLiteral("sqldivision"), connection, transaction, this)),
      sqlcurrency(new kit::SqlQuery(QStringLiteral("sqlcurrency"), connection, transaction, this)),
      sqlsalarytype(new kit::SqlQuery(QStringLiteral("sqlsalarytype"), connection, transaction, this)),
      sqlemployee(new kit::SqlQuery(QStringLiteral("sqlemployee"), connection, transaction, this)),
      sqlsalaries(new kit::SqlQuery(QStringLiteral("sqlsalaries"), connection, transaction, this)), side_(side),
      payroll_(new rules::tkelvoevaluator(this)), sources_(new rules::tkelvodatasources(this)),
      counter_(std::make_unique<tdivisioncounter>(*connection))
{
    counter_->setchangelog(ctx_.generallog);
    const QString pc = L(side.personcolumn);
    sqlperiod->setUpdateTable(L(side.period));
    sqlperiod->setKeyFields(QStringLiteral("id"));
    sqlperiod->setUpdateChangedOnly(true);
    // The left join keeps a stored row in view when its person is no longer in the master table;
    // name and address are then empty.
    sqlrecords->setSql(QStringLiteral("select a.*,b.name,b.address from %1 as a left join %2 as b on b.id=a.%3 "
                                      "where a.periodid=:pid order by a.%3")
                           .arg(L(side.records), L(side.person), pc));
    sqlrecords->setUpdateTable(L(side.records));
    sqlrecords->setKeyFields(QStringLiteral("id"));
    sqlrecords->setUpdateChangedOnly(true);
    int kind = 0;
    // The two queries differ only by kind: sqldetail1 gets 0, the products sold, and sqldetail2
    // gets 1, the products behind the receivables. Without the sales side there is no kind column
    // to filter on, and showperson() leaves sqldetail2 closed.
    for (kit::SqlQuery *d : {sqldetail1, sqldetail2}) {
        d->setSql(
            QStringLiteral("select a.*,b.name,b.defunit from %1 as a left join product as b on "
                           "b.id=a.productid where a.%2=:pid and a.periodid=:pperiod%3 order by a.productid")
                .arg(L(side.detail), pc, side.salesside ? QStringLiteral(" and a.kind=%1").arg(kind) : QString()));
        d->setUpdateTable(L(side.detail));
        d->setKeyFields(QStringLiteral("transid"));
        d->setUpdateChangedOnly(true);
        ++kind;
    }
    // All product rows of the period, whoever they belong to. On the sales side they are sorted by
    // kind first, so that the two kinds do not mix.
    sqldetailall->setSql(QStringLiteral("select a.*,b.name,b.defunit from %1 as a left join product as b on "
                                        "b.id=a.productid where a.periodid=:pperiod order by %2a.productid")
                             .arg(L(side.detail), side.salesside ? QStringLiteral("a.kind,") : QString()));
    // An inactive person yields no row here, so a payroll formula that reads this dataset finds it
    // empty for that person.
    sqlperson->setSql(QStringLiteral("select * from %1 where isactive=1 and id=:pid").arg(L(side.person)));
    sqlcustomvariable->setSql(
        QStringLiteral("select * from %1 where periodid=:pid order by varname").arg(L(side.varrecords)));
    sqlcustomvariable->setUpdateTable(L(side.varrecords));
    sqlcustomvariable->setKeyFields(QStringLiteral("transid"));
    sqlcustomvariable->setUpdateChangedOnly(true);
    sqlcurrency->setSql(QStringLiteral("select id, name, symbol, rate from currencies where isactive=1 order by id"));
    sqlsalarytype->setSql(QStringLiteral("select * from salaries where kind=%1 order by id").arg(side.salarykind));
    // Goes from the commission person to the employee through the groupid table. The order by a.id
    // matters: prepare() pays the employee on the first row.
    sqlemployee->setSql(
        QStringLiteral("select a.employeeid,b.name,b.employeegroup,b.address,b.telephone,b.faximile,b.mobilephone,"
                       "b.employeelevel,b.website,b.religion,b.birthdate,b.sex,b.email,b.creditlimit,b.registerdate,"
                       "b.activeuntil,b.taxid,b.country,b.taxtype,b.occupation,b.bankaccount,b.bankname from groupid "
                       "as a left join employee as b on b.id=a.employeeid where a.%1=:pid and a.employeeid<>'' "
                       "order by a.id")
            .arg(pc));
    sqlsalaries->setSql(QStringLiteral("select a.transid,a.refid,a.salaryid,a.employeeid,b.name,a.debit,a.credit,"
                                       "a.transdate,a.transtime,a.usercreate,a.useredit from salariesrecord as a "
                                       "left join employee as b on b.id=a.employeeid where a.refid=:pid "
                                       "order by a.transid"));
    // These four datasets are what a payroll formula can read by name. The evaluator sees their
    // current row, which is why prepare() moves each of them to the person before it evaluates.
    for (auto [name, ds] :
         {std::pair{L(side.recordsname), sqlrecords}, std::pair{L(side.personname), sqlperson},
          std::pair{QStringLiteral("dsDivision"), sqldivision}, std::pair{QStringLiteral("dsEmployee"), sqlemployee}}) {
        sourceitems_.push_back(std::make_unique<tdatasetsource>(name, ds));
        sources_->adddatasource(sourceitems_.back().get());
    }
    payroll_->setdatasource(sources_);
    // Commission rules and the payroll formula use separate evaluators. rules_ points at the
    // module's own one until setruleevaluator() supplies a shared one.
    ownrules_ = new rules::tkelvoevaluator(this);
    declarerulevariables(*ownrules_, L(side.evaluator));
    rules_ = ownrules_;
}

// The evaluator is a Qt child and is deleted by the QObject base, after the members of this class
// have gone. The sources in sourceitems_ are members, so the evaluator is cut loose from them
// first.
tcommissionmodule::~tcommissionmodule() { payroll_->setdatasource(nullptr); }

std::vector<kit::DataSet *> tcommissionmodule::details() const
{
    return {sqlrecords, sqldetail1, sqldetail2, sqlcustomvariable};
}

QString tcommissionmodule::headerstr(const char *name) const { return fstr(sqlperiod, name); }

// Passing null goes back to the module's own evaluator. The module does not take ownership of a
// shared one, which has to live as long as it is set here.
void tcommissionmodule::setruleevaluator(rules::tkelvoevaluator *shared)
{
    rules_ = shared ? shared : ownrules_;
    // the shared one knows the side's variables whether or not the data
    // module declared them yet
    if (shared)
        declarerulevariables(*shared, L(side_.evaluator));
}

// The order fixes the meaning of the index: addsummary() pairs 0, 1 and 2 with supplier, factory
// and brand. Any of them may be null and is then skipped.
void tcommissionmodule::setsummaries(kit::DataSet *supplier, kit::DataSet *factory, kit::DataSet *brand)
{
    summaries_[0] = supplier;
    summaries_[1] = factory;
    summaries_[2] = brand;
}

// Opens the choices for the header. Divisions are limited to those the user has a right to, and an
// empty right means no limit. Each query is closed first, so a second call reads the lists afresh.
void tcommissionmodule::openlists()
{
    QVariantMap binds;
    const QString ids =
        splitidlist(listright(L(docright::divisions))).isEmpty()
            ? QString()
            : QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), listright(L(docright::divisions)),
                                                        QStringLiteral("pdiv"), binds);
    sqldivision->close();
    sqldivision->setSql(QStringLiteral("select id,description,frmpayrollid,payrollidno from division where isgroup=0") +
                        ids + QStringLiteral(" order by id"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        sqldivision->setParam(it.key(), it.value());
    sqldivision->open();
    sqlcurrency->close();
    sqlcurrency->open();
    sqlsalarytype->close();
    sqlsalarytype->open();
}

// Builds the count and the list with the same condition, so that the number shown agrees with the
// rows. The condition applies only when the user is locked to a division and has a default one;
// otherwise all periods are listed.
tdoclist tcommissionmodule::doclist() const
{
    tdoclist l;
    QString where;
    if (righton(L(docright::divisionlocked)) && !splitidlist(listright(L(docright::defaultdivision))).isEmpty())
        where = QStringLiteral(" where ") + idlistcondition(QStringLiteral("division"),
                                                            listright(L(docright::defaultdivision)),
                                                            QStringLiteral("pdiv"), l.binds);
    l.countsql = QStringLiteral("select count(*) as total from ") + L(side_.period) + where;
    l.headersql =
        QStringLiteral("select * from ") + L(side_.period) + where + QStringLiteral(" order by fromdate, todate");
    return l;
}

// Drops whatever is still being edited before it reads the list again, so a caller that wants to
// keep typed values has to save them first.
void tcommissionmodule::openlist()
{
    if (sqlperiod->active() && sqlperiod->editing())
        sqlperiod->cancel();
    if (sqlperiod->active() && sqlperiod->updatesPending())
        sqlperiod->cancelUpdates();
    const tdoclist l = doclist();
    sqlperiodcount->close();
    sqlperiodcount->setSql(l.countsql);
    sqlperiod->close();
    sqlperiod->setSql(l.headersql);
    // Both statements share the condition, so both need the same binds.
    for (auto it = l.binds.begin(); it != l.binds.end(); ++it) {
        sqlperiodcount->setParam(it.key(), it.value());
        sqlperiod->setParam(it.key(), it.value());
    }
    sqlperiodcount->open();
    sqlperiod->open();
    // The list is ordered by date, so the last row is the latest period, and that is the one shown
    // first.
    if (!sqlperiod->isEmpty())
        sqlperiod->last();
    showdetail();
}

// Loads what hangs on the current period: its people, its custom variables and its ledger rows,
// then the products of the current person. The order follows the dependence, as showperson() needs
// sqlrecords to be open.
void tcommissionmodule::showdetail()
{
    // Pending changes are dropped before closing, because they belong to the period that was shown
    // before.
    for (kit::SqlQuery *d : {sqlrecords, sqlcustomvariable, sqlsalaries}) {
        if (d->active() && d->updatesPending())
            d->cancelUpdates();
        d->close();
    }
    const bool has = sqlperiod->active() && (!sqlperiod->isEmpty() || sqlperiod->editing());
    if (has) {
        sqlrecords->setParam(QStringLiteral("pid"), headerstr("id").toLongLong());
        sqlrecords->open();
        sqlcustomvariable->setParam(QStringLiteral("pid"), headerstr("id").toLongLong());
        sqlcustomvariable->open();
        // The evaluators have to know this period's variables before a rule or a payroll formula
        // is evaluated.
        declarecustomvariables();
        const QString ref = headerstr("refid").trimmed();
        // Ledger rows are found by reference alone, so a period without one has none to show and
        // the query stays closed.
        if (!ref.isEmpty()) {
            sqlsalaries->setParam(QStringLiteral("pid"), ref);
            sqlsalaries->open();
        }
    }
    showperson();
}

// Closes the datasets of the last person first and returns if there is nobody to show, so that no
// products of another person stay on screen.
void tcommissionmodule::showperson()
{
    for (kit::SqlQuery *d : {sqldetail1, sqldetail2, sqlperson, sqlemployee}) {
        if (d->active() && d->updatesPending())
            d->cancelUpdates();
        d->close();
    }
    if (!sqlrecords->active() || sqlrecords->isEmpty())
        return;
    const QString person = fstr(sqlrecords, side_.personcolumn);
    for (kit::SqlQuery *d : {sqldetail1, sqldetail2}) {
        if (d == sqldetail2 && !side_.salesside)
            continue;
        d->setParam(QStringLiteral("pid"), person);
        // The period is taken from the person's own row, not from the header, so the products
        // always fit the row they are shown under.
        d->setParam(QStringLiteral("pperiod"), fstr(sqlrecords, "periodid").toLongLong());
        d->open();
    }
    for (kit::SqlQuery *d : {sqlperson, sqlemployee}) {
        d->setParam(QStringLiteral("pid"), person);
        d->open();
    }
}

// Gives the period's custom variables to both evaluators, for the commission rules and for the
// payroll formula. It walks the dataset and ends on the first row, so the row that was current
// before the call is lost.
void tcommissionmodule::declarecustomvariables()
{
    // Names are compared trimmed and in lower case, so a variable spelt with other capitals is not
    // taken for a missing one.
    QSet<QString> seen;
    if (sqlcustomvariable->active())
        for (sqlcustomvariable->first(); !sqlcustomvariable->eof(); sqlcustomvariable->next())
            seen.insert(fstr(sqlcustomvariable, "varname").trimmed().toLower());
    // a variable only an earlier period had reads 0 here
    for (const QString &name : std::as_const(customnames_))
        if (!seen.contains(name.toLower()))
            for (rules::tkelvoevaluator *e : {rules_, payroll_})
                e->addvariable(name, rules::EvalValue::real(0));
    if (!sqlcustomvariable->active())
        return;
    for (sqlcustomvariable->first(); !sqlcustomvariable->eof(); sqlcustomvariable->next()) {
        const QString name = fstr(sqlcustomvariable, "varname").trimmed();
        if (name.isEmpty())
            continue;
        for (rules::tkelvoevaluator *e : {rules_, payroll_})
            e->addvariable(name, rules::EvalValue::real(fnum(sqlcustomvariable, "varvalue")), {},
                           fstr(sqlcustomvariable, "description"));
        // Remembered so that a later period without this variable can set it to 0. Without that, a
        // formula would go on using the value from the period shown before.
        customnames_.insert(name);
    }
    sqlcustomvariable->first();
}

// openlist() ends on the last period, so the wanted one is looked up afterwards and its details
// are loaded again. With an id of 0, as after a delete, the last period stays in view.
void tcommissionmodule::reopenat(qint64 id)
{
    openlist();
    if (id > 0 && sqlperiod->locate(QStringLiteral("id"), id))
        showdetail();
}

// ---- periods ----

bool tcommissionmodule::newperiod(const QString &chosen)
{
    // Creates a period in steps: settle the division, draw its number, write the header and the
    // variables in one transaction, then open the new row for editing. A refusal before the draw
    // uses up no number.
    clearresult();
    if (!sqldivision->active())
        openlists();
    QString division = chosen.trimmed();
    const QStringList allowed = splitidlist(listright(L(docright::divisions)));
    if (division.isEmpty()) {
        // the user's division numbers the period only when it is one division
        const QStringList mine = splitidlist(listright(L(docright::defaultdivision)));
        if (mine.size() == 1)
            division = mine.first();
    }
    // An empty list of allowed divisions means that every division may be used, so only a list
    // with entries is checked.
    if (division.isEmpty() || (!allowed.isEmpty() && !allowed.contains(division)))
        return refuse(QStringList{QStringLiteral("str_division"), QStringLiteral("str_notblank")}, division,
                      QStringLiteral("wdivision"));
    // The division must exist and must not be a heading, so a group of divisions is answered with
    // "not found" as well.
    if (tstatement(conn_, trans_, QStringLiteral("select id from division where id=:pid and isgroup=0"),
                   {{QStringLiteral("pid"), division}})
            .value()
            .isNull())
        return refuse(QStringList{QStringLiteral("str_division"), QStringLiteral("str_notfound")}, division,
                      QStringLiteral("wdivision"));
    if (sqlperiod->active() && sqlperiod->editing())
        sqlperiod->cancel();

    // The number is drawn once, ahead of the retry loop, so a repeated attempt writes the same
    // reference and does not use up another.
    tdrawnnumber number;
    try {
        number = counter_->draw(division, *documentkind(QStringLiteral("payrollidno")), 30);
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("str_transid"), QString::fromUtf8(e.what()), QStringLiteral("wref"));
    }
    // With the working date right, and a valid date in the context, the period starts on that
    // date; otherwise it starts on today's date.
    const QDate day =
        righton(L(docright::workingdate)) && ctx_.currentdate.isValid() ? ctx_.currentdate : QDate::currentDate();
    const QTime now = QTime::currentTime();
    // Proposes the first salary type of the side, or 0 if there is none. prepare() refuses a
    // period whose type does not exist, so 0 has to be replaced before the hand-over.
    const QVariant salaryid = sqlsalarytype->active() && !sqlsalarytype->isEmpty()
                                  ? sqlsalarytype->fieldByName(QStringLiteral("id"))->value()
                                  : QVariant(0);
    qint64 id = 0;
    kit::SaveRetry retry(*conn_);
    for (int duplicate = 0;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            // An empty table gives 1. The id is read inside the loop, so each new attempt after a
            // clash sees the highest id of that moment.
            id = tstatement(conn_, trans_, QStringLiteral("select coalesce(max(id),0)+1 from ") + L(side_.period), {})
                     .value()
                     .toLongLong();
            step("header");
            // a new period takes the column defaults of its switches but for
            // paid-in-full
            tstatement(conn_, trans_,
                       QStringLiteral("insert into %1 (id,fromdate,fromtime,todate,totime,%2currtrans,division,formula,"
                                      "refid,postdate,posttime,salaryid) values (:pid,:pday,'00:00:00',:pday,"
                                      "'23:59:59.999',%3:pcurr,:pdiv,' ',:pref,:pday,:ptime,:psalary)")
                           .arg(L(side_.period), side_.salesside ? QStringLiteral("onlypaidinfull,") : QString(),
                                side_.salesside ? QStringLiteral("0,") : QString()),
                       {{QStringLiteral("pid"), id},
                        {QStringLiteral("pday"), day},
                        {QStringLiteral("pcurr"), listright(QStringLiteral("005001"))},
                        {QStringLiteral("pdiv"), division},
                        {QStringLiteral("pref"), number.number},
                        {QStringLiteral("ptime"), QTime(now.hour(), now.minute(), now.second())},
                        {QStringLiteral("psalary"), salaryid}})
                .exec();
            step("variables");
            // Each period gets its own copy of the variable definitions with a value of 0. Values
            // typed for one period therefore leave the others alone.
            tstatement(conn_, trans_,
                       QStringLiteral("insert into %1 (periodid,varname,varvalue,description) select :pid as "
                                      "periodid,varname,0 as varvalue,description from %2")
                           .arg(L(side_.varrecords), L(side_.variables)),
                       {{QStringLiteral("pid"), id}})
                .exec();
            step("commit");
            guard.commit();
        } catch (const kit::emysqlerror &e) {
            // another station's period took the number meanwhile
            if (e.error() == 1062 && ++duplicate < 50)
                continue;
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    // The row was written by direct statements, so the list has to be read again before the new
    // period can be edited.
    reopenat(id);
    sqlperiod->edit();
    return true;
}

// A posted period cannot be edited, because its journal is already written. takeback() has to
// clear the flag first.
bool tcommissionmodule::beginedit()
{
    clearresult();
    if (!sqlperiod->active() || sqlperiod->isEmpty())
        return refuse(QStringLiteral("str_notfound"));
    if (sqlperiod->fieldByName(QStringLiteral("posted"))->asBoolean())
        return refuse(QStringLiteral("str_confirmeditcomm"));
    if (!sqlperiod->editing())
        sqlperiod->edit();
    seteditingsaved(true);
    return true;
}

// Posts each open edit into its dataset, so that updatesPending() reports it and saveheader() and
// savelines() can write it. The calculation and the hand-over call it for the same reason before
// they read the settings.
bool tcommissionmodule::beforesave()
{
    for (kit::SqlQuery *d : {sqlperiod, sqlrecords, sqldetail1, sqldetail2, sqlcustomvariable})
        if (d->active() && d->editing())
            d->post();
    return true;
}

// Writes only if something has changed, and opens no transaction of its own. The callers in this
// module run it inside theirs, so the header is saved together with the figures that depend on it.
bool tcommissionmodule::saveheader()
{
    if (sqlperiod->updatesPending()) {
        step("header");
        sqlperiod->applyUpdates();
    }
    return true;
}

// Here the targets typed for people and products reach the tables, along with the custom
// variables. calculate() depends on it, since it reads the targets back with SQL.
bool tcommissionmodule::savelines()
{
    for (kit::SqlQuery *d : {sqlrecords, sqldetail1, sqldetail2, sqlcustomvariable})
        if (d->active() && d->updatesPending()) {
            step("lines");
            d->applyUpdates();
        }
    return true;
}

void tcommissionmodule::aftersave() { reopenat(headerstr("id").toLongLong()); }

// Removes the period with everything filed under its id or its reference. The list of names that
// the base class passes is not used.
bool tcommissionmodule::deletedocument(const QStringList &)
{
    clearresult();
    if (!sqlperiod->active() || sqlperiod->isEmpty())
        return refuse(QStringLiteral("str_notfound"));
    // Deleting a posted period needs the user's consent. Without a way to ask, the answer counts
    // as no, and the method returns false without setting a message.
    if (sqlperiod->fieldByName(QStringLiteral("posted"))->asBoolean() &&
        !(ctx_.ask && ctx_.ask(QStringLiteral("str_confirmdelcomm"))))
        return false;
    const qint64 id = headerstr("id").toLongLong();
    const QString ref = headerstr("refid").trimmed();
    const QVariantMap pid{{QStringLiteral("pid"), id}};
    const QVariantMap pref{{QStringLiteral("pid"), ref}};
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            // Rows left behind would turn up again later: newperiod() takes the highest id plus
            // one, so once the newest period, say 7, is deleted, the next one is 7 again and would
            // show them as its own.
            for (const char *t : {side_.detail, side_.records, side_.varrecords}) {
                step("lines");
                tstatement(conn_, trans_, QStringLiteral("delete from %1 where periodid=:pid").arg(L(t)), pid).exec();
            }
            // Ledger and journal are found by reference. An empty one would match rows that have
            // nothing to do with this period, so both deletes are skipped.
            if (!ref.isEmpty()) {
                step("ledger");
                tstatement(conn_, trans_, QStringLiteral("delete from salariesrecord where refid=:pid"), pref).exec();
                step("journal");
                removejournal(*conn_, ref);
            }
            step("header");
            tstatement(conn_, trans_, QStringLiteral("delete from %1 where id=:pid").arg(L(side_.period)), pid).exec();
            step("commit");
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    // There is no period to return to, so the last of the list is shown.
    reopenat(0);
    return true;
}

// ---- the calculation ----

tcommissionmodule::tsettings tcommissionmodule::settings() const
{
    // Reads the header from the dataset, not from the table, so typed values count even before
    // they are saved. Callers run beforesave() first so that an open edit is included.
    tsettings s;
    // A missing column and a null both give the default passed in, so each switch has a definite
    // value.
    auto b = [this](const char *name, bool def) {
        kit::Field *f = sqlperiod->findField(L(name));
        return f && !f->isNull() ? f->asBoolean() : def;
    };
    s.id = headerstr("id").toLongLong();
    s.fromdate = sqlperiod->fieldByName(QStringLiteral("fromdate"))->asDate();
    s.todate = sqlperiod->fieldByName(QStringLiteral("todate"))->asDate();
    // The moments become text of the form yyyy/mm/ddhhnnss. Text of that shape sorts by time, so
    // SQL can compare it with "between".
    s.from = payroll::ledgermoment(s.fromdate, sqlperiod->fieldByName(QStringLiteral("fromtime"))->asTime());
    s.to = payroll::ledgermoment(s.todate, sqlperiod->fieldByName(QStringLiteral("totime"))->asTime());
    s.postdate = sqlperiod->fieldByName(QStringLiteral("postdate"))->asDate();
    s.posttime = sqlperiod->fieldByName(QStringLiteral("posttime"))->asTime();
    s.division = headerstr("division").trimmed();
    s.currency = headerstr("currtrans");
    s.groups = headerstr("groups");
    s.refid = headerstr("refid").trimmed();
    s.formula = trimformula(headerstr("formula"));
    s.salaryid = headerstr("salaryid").toLongLong();
    s.minsalesretur = b("minsalesretur", true);
    s.accumrules = b("accumrules", false);
    s.minproductdisc = b("minproductdisc", true);
    // The service doer's header is not asked for these switches, and they keep the values that
    // tsettings gives them.
    if (side_.salesside) {
        s.mintransdisc = b("mintransdisc", true);
        s.includereceivable = b("includereceivable", true);
        s.notlatereceivables = b("notlatereceivables", false);
        s.onlypaidinfull = b("onlypaidinfull", false);
        s.paid.onlypaidsales = b("onlypaidsales", false);
        s.paid.onlyacceptedpaid = b("onlyacceptedpaid", true);
        s.paid.onlyproductpaid = b("onlyproductpaid", false);
    }
    return s;
}

// Reads the rules once into a map by id; later calls return at once. applyrules() works from that
// map, so it has to be filled before a pass starts.
void tcommissionmodule::loadrules()
{
    if (rulesloaded_)
        return;
    for (const QVariantMap &r :
         tstatement(conn_, trans_, QStringLiteral("select id,category,formula from %1 order by id").arg(L(side_.rules)),
                    {})
             .rows())
        ruletable_[r.value(QStringLiteral("id")).toInt()] = {r.value(QStringLiteral("category")).toInt(),
                                                             r.value(QStringLiteral("formula")).toString()};
    rulesloaded_ = true;
}

// Converts the value to the type that the variable was declared with. Callers can pass a database
// value as it comes, including a null.
void tcommissionmodule::setvar(const QString &name, const QVariant &value)
{
    rules::EvalValue v;
    switch (rulevariablekind(name)) {
    case tvariablekind::text:
        v = rules::EvalValue::text(value.toString());
        break;
    case tvariablekind::boolean:
        v = rules::EvalValue::boolean(value.toBool());
        break;
    case tvariablekind::datetime:
        // A missing date becomes day 0, so a rule that compares dates still gets a date to work
        // with.
        v = value.isNull() ? rules::EvalValue::date(0)
                           : rules::EvalValue::date(kit::dayNumberFromDateTime(value.toDateTime()));
        break;
    case tvariablekind::number:
        v = rules::EvalValue::real(value.toDouble());
        break;
    }
    rules_->setvariable(name, v);
}

// Sets what rules may ask about the person. The names start with the prefix of the side, so the
// same code yields SalesmanGroup or ServicedoerGroup. It has to run before any rule of that
// person, or the rule would still see the person before.
void tcommissionmodule::setpersonvariables(const QVariantMap &p)
{
    const QString w = L(side_.prefix);
    setvar(w + QStringLiteral("Group"), p.value(L(side_.groupcolumn)));
    setvar(w + QStringLiteral("Type"), p.value(QStringLiteral("category")));
    setvar(w + QStringLiteral("Country"), p.value(QStringLiteral("country")));
    setvar(w + QStringLiteral("BirthDate"), p.value(QStringLiteral("birthdate")));
    setvar(w + QStringLiteral("RegisterDate"), p.value(QStringLiteral("registerdate")));
    setvar(w + QStringLiteral("Religion"), p.value(QStringLiteral("religion")));
    setvar(w + QStringLiteral("Sex"), p.value(QStringLiteral("sex")));
    if (side_.salesside)
        setvar(QStringLiteral("SalesmanCreditLimit"),
               p.value(QStringLiteral("creditlimit")).toDouble() * ratefactorused);
}

// Sets the product's master data and the row's figures for one round of product rules. The row
// must hold its final quantity, value and profit by then. With dimensions false, the size and
// weight variables are left untouched.
void tcommissionmodule::setproductvariables(const QVariantMap &p, const tcommdetail &row, bool dimensions)
{
    setvar(QStringLiteral("ProductQuantity"), row.realqty);
    setvar(QStringLiteral("ProductGroup"), p.value(QStringLiteral("productgroup")));
    setvar(QStringLiteral("ProductSupplier"), p.value(QStringLiteral("supplier")));
    setvar(QStringLiteral("ProductFactory"), p.value(QStringLiteral("factory")));
    setvar(QStringLiteral("ProductAuthor"), p.value(QStringLiteral("author")));
    if (dimensions) {
        setvar(QStringLiteral("ProductWidth"), p.value(QStringLiteral("dwidth")));
        setvar(QStringLiteral("ProductHeight"), p.value(QStringLiteral("dheight")));
        setvar(QStringLiteral("ProductLength"), p.value(QStringLiteral("dlength")));
        setvar(QStringLiteral("ProductWeight"), p.value(QStringLiteral("weight")));
    }
    setvar(QStringLiteral("ProductSalesPrice"), p.value(QStringLiteral("salesprice1")).toDouble() * ratefactorused);
    setvar(QStringLiteral("ProductDiscount"), p.value(QStringLiteral("salesdisc")));
    setvar(QStringLiteral("ProductCostPrice"), p.value(QStringLiteral("netpurchase")).toDouble() * ratefactorused);
    setvar(QStringLiteral("SalesReal"), row.realvalue);
    setvar(QStringLiteral("SalesTarget"), row.targetvalue);
    setvar(QStringLiteral("SalesTargetQty"), row.targetqty);
    setvar(QStringLiteral("SalesProfit"), row.profit);
}

// Clears the product's data before the transaction rules run. Those judge the person's total and
// would otherwise see the last product of the loop.
void tcommissionmodule::resetproductvariables()
{
    setvar(QStringLiteral("ProductQuantity"), 0);
    for (const char *n : {"ProductGroup", "ProductSupplier", "ProductFactory", "ProductAuthor"})
        setvar(L(n), QString());
    setvar(QStringLiteral("ProductSalesPrice"), 0);
    // Passed as text; setvar() converts it to the declared kind, so it reads as 0 for a number
    // too.
    setvar(QStringLiteral("ProductDiscount"), QStringLiteral("0"));
    setvar(QStringLiteral("ProductCostPrice"), 0);
}

// Runs the rules named in a list and returns the amount. Category 0 holds product rules and
// category 1 the rules on the person's total. If two rules match and give 10 and 4, the result is
// 14 when rules accumulate and 4 otherwise, so without accumulation the order of the list decides.
double tcommissionmodule::applyrules(const QString &list, int category, const QString &personrules,
                                     const QString &personid)
{
    double result = 0;
    for (const QString &item : splitidlist(list)) {
        bool ok = false;
        // An entry that is not a number is passed over, and so is an id that the rules table does
        // not have or that belongs to the other category. A person's list can therefore mix both
        // categories.
        const int id = item.toInt(&ok);
        if (!ok)
            continue;
        auto it = ruletable_.find(id);
        if (it == ruletable_.end() || it->second.category != category)
            continue;
        // A product rule counts only if it stands on the product's list and on the person's. This
        // is how two people earn differently on the same product.
        if (category == 0 && !commissionruleinlist(item, personrules))
            continue;
        const QString formula = trimformula(it->second.formula);
        if (formula.isEmpty())
            continue; // an empty formula evaluates to true, not to an amount
        double v = 0;
        try {
            rules_->setexpression(formula);
            rules_->evaluate();
            v = rules_->evalresult().toDouble() * ratefactorused;
        } catch (const std::exception &e) {
            // Rethrown with the person and the rule, which the evaluator does not know. It leaves
            // both passes and ends the whole run.
            throw trulefailure(personid, id, QString::fromUtf8(e.what()));
        }
        result = accum_ ? result + v : v;
    }
    return result;
}

// Deletes row by row from the front until the dataset is empty. Summaries that are not set or not
// open are skipped.
void tcommissionmodule::emptysummary()
{
    for (kit::DataSet *d : summaries_)
        if (d && d->active())
            while (!d->isEmpty()) {
                d->first();
                d->remove();
            }
}

// Adds a product's sales to its supplier, its factory and its brand, so a rule can ask how much
// was sold for any of them. The first product of a supplier makes the row and later ones add to
// it: 100 and then 40 leave 140.
void tcommissionmodule::addsummary(const QVariantMap &product, double value)
{
    static const char *const ids[3] = {"SupplierID", "FactoryID", "BrandID"};
    static const char *const cols[3] = {"supplier", "factory", "brand"};
    for (int i = 0; i < 3; ++i) {
        kit::DataSet *d = summaries_[i];
        if (!d || !d->active())
            continue;
        // A product without master data gives an empty key, so the sales of such products are
        // gathered in one row with no id.
        const QString key = product.value(L(cols[i])).toString();
        if (d->locate(L(ids[i]), key)) {
            d->edit();
            d->fieldByName(QStringLiteral("SalesTotal"))
                ->setValue(d->fieldByName(QStringLiteral("SalesTotal"))->asFloat() + value);
        } else {
            d->append();
            d->fieldByName(L(ids[i]))->setValue(key);
            d->fieldByName(QStringLiteral("SalesTotal"))->setValue(value);
        }
        d->post();
    }
}

// Returns the id of the person's row in the period and makes the row if there is none. The passes
// can then update by id without caring whether the person was entered by hand.
qint64 tcommissionmodule::ensureperson(const tsettings &s, const QString &personid)
{
    const QVariantMap b{{QStringLiteral("pperiod"), s.id},
                        {QStringLiteral("pperson"), personid},
                        {QStringLiteral("puser"), ctx_.userid}};
    const QVariant id = tstatement(conn_, trans_,
                                   QStringLiteral("select id from %1 where periodid=:pperiod and %2=:pperson "
                                                  "order by id limit 1")
                                       .arg(L(side_.records), L(side_.personcolumn)),
                                   b)
                            .value();
    if (!id.isNull())
        return id.toLongLong();
    tstatement ins(
        conn_, trans_,
        QStringLiteral("insert into %1 (periodid,%2,usercreate,useredit) values (:pperiod,:pperson,:puser,'')")
            .arg(L(side_.records), L(side_.personcolumn)),
        b);
    ins.exec();
    return qint64(ins.insertid());
}

// Fetches the typed targets that the calculation builds on. The result maps a person to products
// and a product to its row, so each pass takes its share with one lookup and needs no query per
// person.
std::map<QString, std::map<QString, tcommdetail>> tcommissionmodule::loaddetails(const tsettings &s, int kind)
{
    // the period's rows of the kind at once, by person and product (the
    // actual figures were cleared by the run)
    std::map<QString, std::map<QString, tcommdetail>> out;
    const QString sql = QStringLiteral("select transid,%2 as person,productid,salestargetqty,salestargetvalue from %1 "
                                       "where periodid=:pperiod%3")
                            .arg(L(side_.detail), L(side_.personcolumn),
                                 side_.salesside ? QStringLiteral(" and kind=%1").arg(kind) : QString());
    for (const QVariantMap &r : tstatement(conn_, trans_, sql, {{QStringLiteral("pperiod"), s.id}}).rows()) {
        tcommdetail d;
        d.transid = r.value(QStringLiteral("transid")).toLongLong();
        d.productid = r.value(QStringLiteral("productid")).toString();
        d.kind = kind;
        d.targetqty = r.value(QStringLiteral("salestargetqty")).toDouble();
        d.targetvalue = r.value(QStringLiteral("salestargetvalue")).toDouble();
        // one row per product: a second stored row of one product is not
        // counted again
        out[r.value(QStringLiteral("person")).toString()].emplace(d.productid, d);
    }
    return out;
}

// Writes a person's product rows. A row with a transid meets its own key and is updated, and one
// without gets null there and is inserted. The targets are missing from the update list, so what
// the user typed is not overwritten.
void tcommissionmodule::storedetails(const tsettings &s, const QString &personid,
                                     const std::vector<tcommdetail *> &rows)
{
    // rows stored and new ones in one statement per hundred: a stored row
    // takes its new figures, a new one is added
    const QString cols = QStringLiteral("transid,periodid,%1,productid,%2salestargetqty,salestargetvalue,salesrealqty,"
                                        "salesrealvalue,percentqty,percentvalue,profit,commission,usercreate,useredit")
                             .arg(L(side_.personcolumn), side_.salesside ? QStringLiteral("kind,") : QString());
    // the values are the run's own figures and stored ids, written as
    // literals by the connection's quoting
    auto q = [this](const QVariant &v) { return sqlquoted(conn_, v); };
    // The parts that are the same for all rows of the person are built once: period and person go
    // in the middle, the user and an empty useredit at the end.
    const QString fixed = QLatin1Char(',') + q(s.id) + QLatin1Char(',') + q(personid) + QLatin1Char(',');
    const QString user = QLatin1Char(',') + q(ctx_.userid) + QStringLiteral(",'')");
    // 250 rows make three statements, of 100, 100 and 50. Without rows the loop does not start, so
    // no statement with an empty value list is sent.
    for (size_t from = 0; from < rows.size(); from += 100) {
        QStringList values;
        for (size_t i = from; i < rows.size() && i < from + 100; ++i) {
            const tcommdetail &r = *rows[i];
            QString t = QLatin1Char('(') + (r.transid ? QString::number(r.transid) : QStringLiteral("null")) + fixed +
                        q(r.productid) + QLatin1Char(',');
            // The value goes exactly where cols has its kind column. Column list and values have
            // to be changed together.
            if (side_.salesside)
                t += QString::number(r.kind) + QLatin1Char(',');
            for (double d : {r.targetqty, r.targetvalue, r.realqty, r.realvalue, r.percentqty, r.percentvalue, r.profit,
                             r.commission})
                t += q(d) + QLatin1Char(',');
            // Takes off the comma after the last figure, as the user part brings its own.
            t.chop(1);
            values << t + user;
        }
        tstatement(conn_, trans_,
                   QStringLiteral("insert into %1 (%2) values %3 on duplicate key update salesrealqty=values("
                                  "salesrealqty),salesrealvalue=values(salesrealvalue),percentqty=values(percentqty),"
                                  "percentvalue=values(percentvalue),profit=values(profit),commission=values("
                                  "commission),useredit=values(usercreate)")
                       .arg(L(side_.detail), cols, values.join(QLatin1Char(','))),
                   {})
            .exec();
    }
}

// Works out the commission on each product of one person and stores the rows. The amount stays in
// the rows as well, where the passes add it up afterwards.
void tcommissionmodule::productcommissions(const tsettings &s, const QString &personid, const QString &personrules,
                                           std::map<QString, tcommdetail> &rows, bool dimensions)
{
    // the person's products not looked up yet in this run, in one statement
    QStringList missing;
    // Products are kept for the whole run in products_, because many people sell the same ones.
    // calculate() empties the store before each run.
    for (const auto &[id, row] : rows)
        if (!products_.count(id))
            missing << id;
    for (qsizetype from = 0; from < missing.size(); from += 500) {
        QVariantMap binds;
        const QString in = idlistcondition(QStringLiteral("id"), missing.mid(from, 500).join(QLatin1Char(';')),
                                           QStringLiteral("pprod"), binds);
        // Every id asked for gets an empty entry first. A product that is inactive or gone stays
        // empty and is not queried again for the next person.
        for (const QString &id : missing.mid(from, 500))
            products_[id] = QVariantMap();
        for (const QVariantMap &p :
             tstatement(conn_, trans_,
                        QStringLiteral("select id,name,defunit,productgroup,supplier,factory,brand,author,dwidth,"
                                       "dheight,dlength,weight,salesprice1,salesdisc,netpurchase,%1 as rulelist from "
                                       "product where isactive=1 and ")
                                .arg(L(side_.productrules)) +
                            in,
                        binds)
                 .rows())
            products_[p.value(QStringLiteral("id")).toString()] = p;
    }
    // The summaries hold one person at a time, so those of the person before are cleared.
    emptysummary();
    std::vector<tcommdetail *> changed;
    for (auto &[id, row] : rows) {
        // As in the footers, a quantity or target of zero gives 100 percent here, while the value
        // percentage goes through achievement().
        row.percentqty = row.realqty > 0 && row.targetqty > 0 ? row.realqty / row.targetqty * 100 : 100;
        row.percentvalue = achievement(row.realvalue, row.targetvalue);
        auto it = products_.find(id);
        const QVariantMap &p = it == products_.end() ? QVariantMap() : it->second;
        // The row's value is added before its rule runs, so the rule finds the current product
        // included in the totals, with the products that come later in id order still missing.
        addsummary(p, row.realvalue);
        // Without active master data there is no rule list, so no rule is run. The row is stored
        // all the same, since its sales count towards the person's total.
        if (!p.isEmpty()) {
            setproductvariables(p, row, dimensions);
            row.commission = applyrules(p.value(QStringLiteral("rulelist")).toString(), 0, personrules, personid);
        }
        // Pointers into the map stay valid because nothing is added to it or removed from it
        // during the loop.
        changed.push_back(&row);
    }
    storedetails(s, personid, changed);
}

namespace {

// The per-product sums of one statement, merged into a person's rows.
struct tproductsums {
    // Gross is the amount before the line discount, and total is the amount after it with tax
    // added. Which of them counts as sales value is left to the function given to mergesums().
    double qty = 0, gross = 0, disc = 0, profit = 0, total = 0;
};

// Adds up rather than assigns, because a product sold in several units arrives as one row per
// unit.
std::map<QString, tproductsums> productsums(const std::vector<QVariantMap> &rows)
{
    std::map<QString, tproductsums> out;
    for (const QVariantMap &r : rows) {
        tproductsums &p = out[r.value(QStringLiteral("productid")).toString()];
        p.qty += r.value(QStringLiteral("sumqty")).toDouble();
        p.gross += r.value(QStringLiteral("sumgross")).toDouble();
        p.disc += r.value(QStringLiteral("sumdisc")).toDouble();
        p.profit += r.value(QStringLiteral("sumprofit")).toDouble();
        p.total += r.value(QStringLiteral("sumtotal")).toDouble();
    }
    return out;
}

// Sales (sign 1) or returns (sign -1) into the rows: a sale sets the row's
// actual figures, a return lowers them; a missing row is made.
void mergesums(std::map<QString, tcommdetail> &rows, const std::map<QString, tproductsums> &sums, int kind, int sign,
               const std::function<double(const tproductsums &)> &value)
{
    // A product without a stored row gets a new one with transid 0, which storedetails() inserts.
    // This also covers a product that was only returned in the period, whose figures then come out
    // negative.
    for (const auto &[id, p] : sums) {
        auto it = rows.find(id);
        if (it == rows.end()) {
            tcommdetail d;
            d.productid = id;
            d.kind = kind;
            it = rows.emplace(id, d).first;
        }
        tcommdetail &d = it->second;
        // Sales have to be merged before returns, since a sale overwrites the figures. With 10
        // sold and 3 returned the row ends at 7; the other way round it would end at 10.
        if (sign > 0) {
            d.realqty = p.qty;
            d.realvalue = value(p);
            d.profit = p.profit;
        } else {
            d.realqty -= p.qty;
            d.realvalue -= value(p);
            d.profit -= p.profit;
        }
    }
}

// The grouped columns of the per-product statements over lines b of
// headers a; `qty` and `tax` the sale's or the return's columns.
QString productcolumns(const char *qty, const char *tax)
{
    // The quantity is brought to the product's default unit within the sum: times the size of the
    // line's unit, divided by the size of the default unit. An unknown unit counts as 1. The
    // column aliases are the names that productsums() reads.
    return QStringLiteral("select b.productid,sum(b.%1*coalesce(u1.quantity,1)/coalesce(nullif(u2.quantity,0),1)) as "
                          "sumqty,sum(b.grossamount) as sumgross,sum(b.valuedisc) as sumdisc,"
                          "sum(b.grossamount-b.valuedisc-b.cogs) as sumprofit,"
                          "sum(b.grossamount-b.valuedisc+b.%2) as sumtotal ")
        .arg(L(qty), L(tax));
}

// Supplies the aliases u1, for the unit of the line, and u2, for the product's default unit, which
// productcolumns() refers to. The left joins keep lines whose product or unit is not in the master
// tables.
const char *const productjoins = " left join product as p on p.id=b.productid left join units as u1 on "
                                 "u1.unit=b.unit left join units as u2 on u2.unit=p.defunit ";

} // namespace

namespace {

// A unit as the database compares it: without case or trailing blanks.
QString unitkey(QString unit)
{
    // "pcs " and "PCS" give the same key. Without this, the lookup by exact text would miss a unit
    // that the database treats as the same one.
    while (unit.endsWith(QLatin1Char(' ')))
        unit.chop(1);
    return unit.toUpper();
}

} // namespace

// The counterpart in code to the unit arithmetic of productcolumns(), used for the salesmen's
// sums. 2 in a unit of size 12, for a product whose default unit has size 6, become 2 * 12 / 6 =
// 4.
void tcommissionmodule::todefaultunits(std::vector<QVariantMap> &rows)
{
    // Each row's quantity, summed in its own unit, in the product's default
    // unit: times the unit's size, divided by the default unit's (an
    // unknown unit counts 1, as does a default unit of size 0).
    std::map<QString, double> sizes;
    for (const QVariantMap &u : tstatement(conn_, trans_, QStringLiteral("select unit,quantity from units"), {}).rows())
        sizes[unitkey(u.value(QStringLiteral("unit")).toString())] = u.value(QStringLiteral("quantity")).toDouble();
    QStringList ids;
    for (const QVariantMap &r : rows) {
        const QString id = r.value(QStringLiteral("productid")).toString();
        // Default units are kept for the run, so the call for returns asks only for products that
        // the call for sales did not have. The empty entry marks an id as asked for even if no
        // product is found.
        if (!defunits_.count(id)) {
            defunits_[id] = QString();
            ids << id;
        }
    }
    for (qsizetype from = 0; from < ids.size(); from += 500) {
        QVariantMap b;
        const QString in =
            idlistcondition(QStringLiteral("id"), ids.mid(from, 500).join(QLatin1Char(';')), QStringLiteral("pdu"), b);
        for (const QVariantMap &p :
             tstatement(conn_, trans_, QStringLiteral("select id,defunit from product where ") + in, b).rows())
            defunits_[p.value(QStringLiteral("id")).toString()] = p.value(QStringLiteral("defunit")).toString();
    }
    for (QVariantMap &r : rows) {
        auto own = sizes.find(unitkey(r.value(QStringLiteral("unit")).toString()));
        auto def = sizes.find(unitkey(defunits_[r.value(QStringLiteral("productid")).toString()]));
        const double num = own == sizes.end() ? 1.0 : own->second;
        const double den = def == sizes.end() || def->second == 0 ? 1.0 : def->second;
        // The product and unit columns stay as they are and only the quantity changes. Running
        // this twice on the same rows would convert them twice.
        r[QStringLiteral("sumqty")] = r.value(QStringLiteral("sumqty")).toDouble() * num / den;
    }
}

// Calculates the sales part for each active person who has rules. All sums are read first, grouped
// by person, and the loop then combines them with targets and rules. calculate() has set the old
// figures to 0 by then, so people who are passed over here stay at 0.
void tcommissionmodule::salespass(const tsettings &s)
{
    QVariantMap binds = s.binds();
    QString groups;
    // The group filter puts its own parameters into binds, so the map holds more than s.binds()
    // gave.
    if (!splitidlist(s.groups).isEmpty())
        groups =
            QStringLiteral(" and ") + idlistcondition(L(side_.groupcolumn), s.groups, QStringLiteral("pgrp"), binds);
    const auto people = tstatement(conn_, trans_,
                                   QStringLiteral("select * from %1 where isactive=1 and commisionrules<>''%2 "
                                                  "order by id")
                                       .arg(L(side_.person), groups),
                                   binds)
                            .rows();
    if (people.empty())
        return;
    // The figures of every person in one grouped statement each, so the
    // month's lines are read once. The header's bounds: its text moment
    // and, so the index on the date serves, its date range.
    // (the moment's text is only compared on the period's first and last day)
    const QString header =
        QStringLiteral(" and a.salesdate between :pd1 and :pd2 and (a.salesdate>:pd1 and a.salesdate<:pd2 or "
                       "concat(date_format(a.salesdate,'%Y/%m/%d'),date_format(a.salestime,'%H%i%s')) "
                       "between :pfrom and :pto) and a.division=:pdiv and a.currtrans=:pcurr") +
        (s.onlypaidinfull ? QStringLiteral(" and a.paidinfull=1") : QString());
    // The service doer's counterpart to the header condition. It goes by the date of the line,
    // since the doer is named on the line, and it takes the division from the line's department.
    // Lines of products without service-doer rules are left out.
    const QString line = QStringLiteral(
        " and b.transdate>=:pd1 and b.transdate<:pd2next and (b.transdate>=:pd1next and b.transdate<:pd2 or "
        "concat(date_format(b.transdate,'%Y/%m/%d'),date_format(b.transdate,'%H%i%s')) between :pfrom and :pto) "
        "and b.departement in (select id from departement where "
        "division=:pdiv) and a.currtrans=:pcurr and p.servicedoercommrules<>''");
    const QString who = side_.salesside ? QStringLiteral("a.salesmanid") : QStringLiteral("b.servicedoerid");
    // Builds the statement for sales or returns. Both give the same aliases, so the rest of the
    // pass treats the results alike.
    auto query = [&](bool returns) {
        const char *qty = returns ? "returnqty" : "salesqty";
        const char *tax = returns ? "returntax" : "salestax";
        const QString kinds = returns ? QStringLiteral("a.kind=1") : QStringLiteral("a.kind in (0,3)");
        if (side_.salesside)
            // the month's lines summed as they stand, without a lookup per
            // line; the sums are brought to the product's default unit
            // afterwards (todefaultunits). A product sold in one unit is
            // one row; one sold in several is summed again per unit.
            return QStringLiteral("select a.salesmanid as person,b.productid,min(b.unit) as unit,max(b.unit) as "
                                  "lastunit,sum(b.%1) as sumqty,sum(b.grossamount) as sumgross,sum(b.valuedisc) as "
                                  "sumdisc,sum(b.grossamount-b.valuedisc-b.cogs) as sumprofit,"
                                  "sum(b.grossamount-b.valuedisc+b.%2) as sumtotal from sales as a join salesdetail "
                                  "as b on b.salesid=a.salesid where ")
                       .arg(L(qty), L(tax)) +
                   kinds + header + QStringLiteral(" group by a.salesmanid,b.productid");
        // The column text is shared with the receivables pass, which needs no person in it, so the
        // person is put in after the word "select".
        return productcolumns(qty, tax).replace(QStringLiteral("select "),
                                                QStringLiteral("select ") + who + QStringLiteral(" as person,")) +
               QStringLiteral("from sales as a join salesdetail as b on b.salesid=a.salesid") + L(productjoins) +
               QStringLiteral("where ") + kinds + (side_.salesside ? header : line) + QStringLiteral(" group by ") +
               who + QStringLiteral(",b.productid");
    };
    auto byperson = [](const std::vector<QVariantMap> &rows) {
        std::map<QString, std::vector<QVariantMap>> out;
        for (const QVariantMap &r : rows)
            out[r.value(QStringLiteral("person")).toString()].push_back(r);
        return out;
    };
    auto sums = [](const std::vector<QVariantMap> &rows, const char *column) {
        std::map<QString, double> out;
        for (const QVariantMap &r : rows)
            out[r.value(QStringLiteral("person")).toString()] += r.value(L(column)).toDouble();
        return out;
    };
    // Reads sales or returns per person and product. For salesmen it first reads one row per
    // product, then reads the products with mixed units again per unit, and converts the
    // quantities last.
    auto lines = [&](bool returns) {
        std::vector<QVariantMap> rows = tstatement(conn_, trans_, query(returns), binds).rows();
        if (side_.salesside) {
            QStringList mixed;
            // The smallest and the largest unit name differ only if the product was sold in more
            // than one unit. A quantity summed across units means nothing: 2 boxes and 5 pieces
            // would read 7.
            for (const QVariantMap &r : rows)
                if (unitkey(r.value(QStringLiteral("unit")).toString()) !=
                    unitkey(r.value(QStringLiteral("lastunit")).toString()))
                    mixed << r.value(QStringLiteral("productid")).toString();
            mixed.removeDuplicates();
            for (qsizetype from = 0; from < mixed.size(); from += 500) {
                const QStringList part = mixed.mid(from, 500);
                QVariantMap b = binds;
                const QString in = idlistcondition(QStringLiteral("b.productid"), part.join(QLatin1Char(';')),
                                                   QStringLiteral("pmix"), b);
                QString sql = query(returns);
                // Both replacements depend on the exact wording in query(). If that text is
                // changed there, they find nothing to replace, and the mixed sums come back as
                // they were.
                sql.replace(QStringLiteral("min(b.unit) as unit,max(b.unit) as lastunit"), QStringLiteral("b.unit"));
                sql.replace(QStringLiteral(" group by a.salesmanid,b.productid"),
                            QStringLiteral(" and ") + in + QStringLiteral(" group by a.salesmanid,b.productid,b.unit"));
                const std::set<QString> ids(part.begin(), part.end());
                // The mixed rows have to go before the rows per unit are added, or the sales of
                // these products would count twice. The second read covers all people, so the rows
                // can be removed for everyone.
                std::erase_if(rows, [&ids](const QVariantMap &r) {
                    return ids.count(r.value(QStringLiteral("productid")).toString()) > 0;
                });
                for (QVariantMap &r : tstatement(conn_, trans_, sql, b).rows())
                    rows.push_back(std::move(r));
            }
            // Has to come after the mixed products are split, because it converts a row by its
            // single unit.
            todefaultunits(rows);
        }
        return byperson(rows);
    };
    const auto sales = lines(false);
    // Without the switch the returns are not even read, and an empty map stands in for them.
    const auto returns = s.minsalesretur ? lines(true) : std::map<QString, std::vector<QVariantMap>>();
    std::map<QString, double> salesdisc, returndisc, paid, accepted;
    if (side_.salesside && s.mintransdisc) {
        // The discount on the whole invoice stands on the header, so it is summed from the headers
        // alone. Joined with the lines, it would count once per line.
        const QString disc = QStringLiteral("select a.salesmanid as person,sum(%1) as amount from sales as a where "
                                            "a.kind=%2") +
                             header + QStringLiteral(" group by a.salesmanid");
        salesdisc = sums(tstatement(conn_, trans_, disc.arg(QStringLiteral("a.salesvaluedisc")).arg(0), binds).rows(),
                         "amount");
        if (s.minsalesretur)
            returndisc =
                sums(tstatement(conn_, trans_, disc.arg(QStringLiteral("a.returnvaluedisc")).arg(1), binds).rows(),
                     "amount");
    }
    if (side_.salesside && s.paid.any()) {
        // If returns lower the sales, money paid back lowers the payments too, so that both sides
        // of the paid share are measured alike.
        const QString sign = s.minsalesretur ? QStringLiteral("p.debit-p.credit") : QStringLiteral("p.debit");
        const auto rows = tstatement(conn_, trans_,
                                     QStringLiteral("select a.salesmanid as person,sum(%1) as paid,sum(case when "
                                                    "p.accepted=1 then %1 else 0 end) as accepted from salespayments "
                                                    "as p join sales as a on a.salesid=p.salesid where 1=1%2 group "
                                                    "by a.salesmanid")
                                         .arg(sign, header),
                                     binds)
                              .rows();
        paid = sums(rows, "paid");
        accepted = sums(rows, "accepted");
    }
    static const std::vector<QVariantMap> none;
    // Gives a reference to a shared empty list when the person sold nothing. Using the map's own
    // [] would need a map that can be changed.
    auto of = [](const std::map<QString, std::vector<QVariantMap>> &m,
                 const QString &k) -> const std::vector<QVariantMap> & {
        auto it = m.find(k);
        return it == m.end() ? none : it->second;
    };
    auto at = [](const std::map<QString, double> &m, const QString &k) {
        auto it = m.find(k);
        return it == m.end() ? 0.0 : it->second;
    };
    const bool sub = s.minproductdisc;
    // Read after calculate() has saved the typed targets in the same transaction, so the latest
    // targets are used.
    auto stored = loaddetails(s, 0);
    for (const QVariantMap &person : people) {
        const QString pid = person.value(QStringLiteral("id")).toString();
        const QString personrules = person.value(QStringLiteral("commisionrules")).toString();
        setpersonvariables(person);
        const qint64 rowid = ensureperson(s, pid);
        // Takes the stored rows with their targets. A product with a target but no sales stays in
        // the map and is stored with zero figures.
        std::map<QString, tcommdetail> rows = std::move(stored[pid]);
        mergesums(rows, productsums(of(sales, pid)), 0, 1,
                  [sub](const tproductsums &p) { return sub ? p.gross - p.disc : p.gross; });
        if (s.minsalesretur)
            mergesums(rows, productsums(of(returns, pid)), 0, -1, [sub, this](const tproductsums &p) {
                if (side_.salesside)
                    return sub ? p.gross - p.disc : p.gross;
                // the total is net of the line discount already
                return sub ? p.total : p.total + p.disc;
            });
        tcommperson r;
        r.id = rowid;
        r.salespaid = at(paid, pid);
        r.salespaymentaccepted = at(accepted, pid);
        // Must follow both merges, since the rules use the net quantity and value, and must come
        // before the loop below that adds up the commissions.
        productcommissions(s, pid, personrules, rows, true);
        resetproductvariables();
        setvar(QStringLiteral("SalesTargetQty"), 0);
        // Read from the table, because the row may have been typed by the user or made a moment
        // ago by ensureperson().
        r.salestarget =
            tstatement(conn_, trans_, QStringLiteral("select salestarget from %1 where id=:pid").arg(L(side_.records)),
                       {{QStringLiteral("pid"), rowid}})
                .value()
                .toDouble();
        double actual = 0;
        for (const auto &[id, d] : rows) {
            r.profit += d.profit;
            actual += d.realvalue;
            r.productcommission += d.commission;
        }
        // Lines of 1000 with 200 returned leave 800. An invoice discount of 50 brings that to 750,
        // and the 10 of discount belonging to the return is given back, which makes 760.
        actual -= at(salesdisc, pid);
        actual += at(returndisc, pid);
        r.salesreal = actual;
        // These replace the figures of the last product with those of the person, as the rules
        // that follow judge the whole period.
        setvar(QStringLiteral("SalesProfit"), r.profit);
        setvar(QStringLiteral("SalesTarget"), r.salestarget);
        setvar(QStringLiteral("SalesReal"), actual);
        r.percent = achievement(r.salesreal, r.salestarget);
        r.commission = applyrules(personrules, 1, personrules, pid);
        // Holds no receivables yet. If the second pass runs for this person, it writes the total
        // again with them included.
        r.totalcommission = r.productcommission + r.commission;
        r.commissionpaid = commissionpaid(s.paid, r);
        // Holds the values for both sides. A service doer's statement does not name the payment
        // values, and tstatement skips them.
        QVariantMap u{{QStringLiteral("pid"), rowid},
                      {QStringLiteral("preal"), r.salesreal},
                      {QStringLiteral("ppercent"), r.percent},
                      {QStringLiteral("pprofit"), r.profit},
                      {QStringLiteral("pcomm"), r.commission},
                      {QStringLiteral("pprod"), r.productcommission},
                      {QStringLiteral("ptotal"), r.totalcommission},
                      {QStringLiteral("ppaid"), r.salespaid},
                      {QStringLiteral("paccepted"), r.salespaymentaccepted},
                      {QStringLiteral("pcommpaid"), r.commissionpaid},
                      {QStringLiteral("puser"), ctx_.userid}};
        tstatement(conn_, trans_,
                   QStringLiteral("update %1 set salesreal=:preal,percent=:ppercent,profit=:pprofit,commission=:pcomm,"
                                  "productcommission=:pprod,totalcommission=:ptotal,%2useredit=:puser where id=:pid")
                       .arg(L(side_.records), side_.salesside
                                                  ? QStringLiteral("salespaid=:ppaid,salespaymentaccepted=:paccepted,"
                                                                   "commissionpaid=:pcommpaid,receivable=0,"
                                                                   "receivablecommission=0,")
                                                  : QString()),
                   u)
            .exec();
    }
}

// Pays commission on older invoices for which money came in during the period. It finds the
// payments per salesman, works out what the paid invoices would earn by the product rules, and
// takes the share that the money covers. It must run after salespass(), whose stored figures go
// into the total.
void tcommissionmodule::receivablepass(const tsettings &s)
{
    QVariantMap binds = s.binds();
    // The date range beside the text moment lets an index on transdate be used, while the moment
    // decides to the second on the first and last day.
    QString where = QStringLiteral(
        "p.kind=1 and c.commisionrules<>'' and concat(date_format(p.transdate,'%Y/%m/%d'),"
        "date_format(p.transdate,'%H%i%s')) between :pfrom and :pto and p.transdate>=:pd1 and p.transdate<:pd2next "
        "and b.division=:pdiv and b.currtrans=:pcurr");
    if (s.paid.onlyacceptedpaid)
        where += QStringLiteral(" and p.accepted=1");
    // An invoice of 1 March with 30 due days counts if it is paid by 31 March. Only the date is
    // compared, so the hour of the payment does not matter.
    if (s.notlatereceivables)
        where += QStringLiteral(" and date(p.transdate)<=date_add(b.salesdate,interval b.duedays day)");
    if (s.onlypaidinfull)
        where += QStringLiteral(" and b.paidinfull=1");
    if (!splitidlist(s.groups).isEmpty())
        where += QStringLiteral(" and ") +
                 idlistcondition(QStringLiteral("c.salesmangroup"), s.groups, QStringLiteral("pgrp"), binds);
    // Here the payment is joined by salesidref, the invoice it settles, and the salesman is the
    // one on that invoice.
    const QString from = QStringLiteral(" from salespayments as p join sales as b on b.salesid=p.salesidref join "
                                        "salesman as c on c.id=b.salesmanid where ");
    const auto list = tstatement(conn_, trans_,
                                 QStringLiteral("select b.salesmanid,sum(p.debit) as totpayment") + from + where +
                                     QStringLiteral(" group by b.salesmanid order by b.salesmanid"),
                                 binds)
                          .rows();
    // the paid invoices of a salesman, each once however many payments it had
    const QString invoices =
        QStringLiteral("(select p.salesidref") + from + where + QStringLiteral(" and b.salesmanid=:pperson)");
    const QString linessql = productcolumns("salesqty", "salestax") +
                             QStringLiteral("from sales as a join salesdetail as b on b.salesid=a.salesid") +
                             L(productjoins) + QStringLiteral("where a.kind=0 and a.salesid in ") + invoices +
                             QStringLiteral(" group by b.productid order by b.productid");
    const QString returnsql = productcolumns("returnqty", "returntax") +
                              QStringLiteral("from sales as a join salesdetail as b on b.salesid=a.salesid") +
                              L(productjoins) + QStringLiteral("where a.kind=1 and a.salesidref in ") + invoices +
                              QStringLiteral(" group by b.productid order by b.productid");
    // the extra taxes per product, summed apart so no line is counted twice
    const QString extrasql = QStringLiteral("select e.productid,sum(e.salestax) as extra from salesextratax as e where "
                                            "e.salesid in ") +
                             invoices + QStringLiteral(" group by e.productid");
    const QString extrareturnsql =
        QStringLiteral("select e.productid,sum(e.returntax) as extra from salesextratax as e where e.salesid in "
                       "(select a.salesid from sales as a where a.kind=1 and a.salesidref in ") +
        invoices + QStringLiteral(") group by e.productid");
    const bool sub = s.minproductdisc;
    // Takes the sums by value and adds the extra tax to the totals. It reads binds through a
    // reference, so the salesman set in the loop below applies to each call.
    auto withextra = [&](std::map<QString, tproductsums> sums, const QString &sql) {
        for (const QVariantMap &r : tstatement(conn_, trans_, sql, binds).rows())
            sums[r.value(QStringLiteral("productid")).toString()].total += r.value(QStringLiteral("extra")).toDouble();
        return sums;
    };
    // The value includes tax here, unlike the sales pass, because it is compared with money
    // received, and customers pay the tax with the invoice.
    auto value = [sub](const tproductsums &p) { return sub ? p.total : p.total + p.disc; };
    // Rows of kind 1 are kept apart from those of the sales pass, so the same product can have a
    // row in each.
    auto stored = loaddetails(s, 1);
    for (const QVariantMap &entry : list) {
        const QString pid = entry.value(QStringLiteral("salesmanid")).toString();
        // The statements built above name :pperson and are run again for each salesman with this
        // value.
        binds[QStringLiteral("pperson")] = pid;
        const auto personrow =
            tstatement(conn_, trans_, QStringLiteral("select * from salesman where id=:pperson"), binds).rows();
        const QVariantMap person = personrow.empty() ? QVariantMap() : personrow.front();
        const QString personrules = person.value(QStringLiteral("commisionrules")).toString();
        setpersonvariables(person);
        const qint64 rowid = ensureperson(s, pid);
        std::map<QString, tcommdetail> rows = std::move(stored[pid]);
        mergesums(rows, withextra(productsums(tstatement(conn_, trans_, linessql, binds).rows()), extrasql), 1, 1,
                  value);
        if (s.minsalesretur)
            mergesums(rows, withextra(productsums(tstatement(conn_, trans_, returnsql, binds).rows()), extrareturnsql),
                      1, -1, value);
        // Products already read in the sales pass come from the store. The amounts are for the
        // whole invoices and are scaled to the money received further down.
        productcommissions(s, pid, personrules, rows, false);
        // ensureperson() has made sure that the row exists, so front() always has one. The row
        // brings in the sales figures, or zeros if the sales pass did not visit this salesman.
        const auto stored =
            tstatement(conn_, trans_, QStringLiteral("select * from %1 where id=:pid").arg(L(side_.records)),
                       {{QStringLiteral("pid"), rowid}})
                .rows()
                .front();
        tcommperson r;
        r.receivable = entry.value(QStringLiteral("totpayment")).toDouble();
        r.salesreal = stored.value(QStringLiteral("salesreal")).toDouble();
        r.salespaid = stored.value(QStringLiteral("salespaid")).toDouble();
        r.salespaymentaccepted = stored.value(QStringLiteral("salespaymentaccepted")).toDouble();
        r.productcommission = stored.value(QStringLiteral("productcommission")).toDouble();
        r.commission = stored.value(QStringLiteral("commission")).toDouble();
        resetproductvariables();
        // For the transaction rules the money received takes the place of the sales, so the same
        // rules can be used for both passes.
        setvar(QStringLiteral("SalesReal"), r.receivable);
        double productsum = 0, valuesum = 0;
        for (const auto &[id, d] : rows) {
            productsum += d.commission;
            valuesum += d.realvalue;
        }
        const double transaction = applyrules(personrules, 1, personrules, pid);
        // With 300 received on invoices worth 1000 whose products would earn 50, the product part
        // is 300 / 1000 * 50 = 15. The transaction part is added in full, as its rules already
        // worked on the money received. A worth of zero leaves out the product part.
        r.receivablecommission = (valuesum == 0 ? 0 : r.receivable / valuesum * productsum) + transaction;
        r.totalcommission = r.productcommission + r.commission + r.receivablecommission;
        r.commissionpaid = commissionpaid(s.paid, r);
        tstatement(conn_, trans_,
                   QStringLiteral("update %1 set receivable=:prec,receivablecommission=:preccomm,totalcommission="
                                  ":ptotal,commissionpaid=:pcommpaid,useredit=:puser where id=:pid")
                       .arg(L(side_.records)),
                   {{QStringLiteral("pid"), rowid},
                    {QStringLiteral("prec"), r.receivable},
                    {QStringLiteral("preccomm"), r.receivablecommission},
                    {QStringLiteral("ptotal"), r.totalcommission},
                    {QStringLiteral("pcommpaid"), r.commissionpaid},
                    {QStringLiteral("puser"), ctx_.userid}})
            .exec();
    }
}

// Recalculates the period from the start in one transaction: save what was typed, clear the old
// figures, run the passes. Running it again gives fresh figures and adds nothing to the old ones.
// A posted period is refused, since its journal would no longer agree.
bool tcommissionmodule::calculate()
{
    clearresult();
    if (!sqlperiod->active() || (sqlperiod->isEmpty() && !sqlperiod->editing()))
        return refuse(QStringLiteral("str_notfound"));
    if (sqlperiod->fieldByName(QStringLiteral("posted"))->asBoolean())
        return refuse(QStringLiteral("str_confirmeditcomm"));
    beforesave();
    const tsettings s = settings();
    if (s.division.isEmpty())
        return refuse(QStringList{QStringLiteral("str_division"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wdivision"));
    // Called after beforesave(), so the values just typed for the custom variables are the ones
    // the rules see.
    declarecustomvariables();
    loadrules();
    accum_ = s.accumrules;
    // Master data may have changed since the last run, so products and default units are read
    // anew.
    products_.clear();
    defunits_.clear();
    // beforesave() has already posted the header, so pending changes are what shows here that it
    // was being edited. It is noted now because saving and reopening end that state.
    const bool editing = sqlperiod->editing() || sqlperiod->updatesPending();
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            // the settings on screen and the typed targets count
            saveheader();
            savelines();
            step("clear");
            const QVariantMap p{{QStringLiteral("pperiod"), s.id}};
            // Clears the results and leaves the targets alone. Someone who has no sales any more,
            // or who lost their rules, would otherwise keep the figures of the last run.
            tstatement(conn_, trans_,
                       QStringLiteral("update %1 set salesreal=0,percent=0,profit=0,commission=0,productcommission=0,"
                                      "totalcommission=0%2 where periodid=:pperiod")
                           .arg(L(side_.records),
                                side_.salesside ? QStringLiteral(",receivable=0,salespaid=0,salespaymentaccepted=0,"
                                                                 "receivablecommission=0,commissionpaid=0")
                                                : QString()),
                       p)
                .exec();
            tstatement(conn_, trans_,
                       QStringLiteral("update %1 set salesrealqty=0,salesrealvalue=0,percentqty=0,percentvalue=0,"
                                      "profit=0,commission=0 where periodid=:pperiod")
                           .arg(L(side_.detail)),
                       p)
                .exec();
            step("sales");
            // The order of the passes is fixed: this one writes the totals without receivables,
            // and the next one reads them and adds its part.
            salespass(s);
            if (side_.salesside && s.includereceivable) {
                step("receivables");
                receivablepass(s);
            }
            step("commit");
            guard.commit();
        } catch (const trulefailure &e) {
            // This handler has to stand before the one for std::exception, from which trulefailure
            // descends, or the person and the rule would be lost. Without a translator the key
            // itself is shown.
            refuse(QStringLiteral("str_formula"),
                   e.person + QStringLiteral(", ") +
                       (ctx_.text ? ctx_.text(QStringLiteral("str_rule")) : QStringLiteral("str_rule")) +
                       QLatin1Char(' ') + QString::number(e.rule) + QStringLiteral(": ") + QString::fromUtf8(e.what()),
                   QStringLiteral("wgridsalesman"));
            return false;
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        } catch (const std::exception &e) {
            // a variable the evaluator refused
            return refuse(QStringLiteral("str_formula"), QString::fromUtf8(e.what()), QStringLiteral("wgridsalesman"));
        }
        break;
    }
    // The passes wrote straight to the tables, so the datasets are read again to show the new
    // figures.
    reopenat(s.id);
    if (editing && resumeedit && !sqlperiod->isEmpty())
        sqlperiod->edit();
    emit totalschanged();
    return true;
}

// ---- the hand-over to payroll ----

double tcommissionmodule::payrolltotal() const
{
    // Adds up what prepare() has written for this reference. It asks the table each time, and
    // savetopayroll() calls it within its own transaction for the journal amount.
    const QString ref = headerstr("refid").trimmed();
    if (ref.isEmpty())
        return 0;
    return tstatement(conn_, trans_,
                      QStringLiteral("select coalesce(sum(debit),0) from salariesrecord where refid=:pid"),
                      {{QStringLiteral("pid"), ref}})
        .value()
        .toDouble();
}

// Writes one ledger row per person's employee, with the stored amount or with the result of the
// period's formula. It can be repeated until the period is posted, as rows already there are
// updated.
bool tcommissionmodule::prepare()
{
    clearresult();
    if (!sqlperiod->active() || (sqlperiod->isEmpty() && !sqlperiod->editing()))
        return refuse(QStringLiteral("str_notfound"));
    if (sqlperiod->fieldByName(QStringLiteral("posted"))->asBoolean())
        return refuse(QStringLiteral("str_confirmeditcomm"));
    beforesave();
    const tsettings s = settings();
    if (s.refid.isEmpty())
        return refuse(QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wref"));
    // The type must exist and be of this side's kind, since savetopayroll() later takes the debit
    // account from it.
    if (tstatement(conn_, trans_, QStringLiteral("select id from salaries where id=:pid and kind=:pkind"),
                   {{QStringLiteral("pid"), s.salaryid}, {QStringLiteral("pkind"), side_.salarykind}})
            .value()
            .isNull())
        return refuse(QStringLiteral("str_salarytypecreate"), {}, QStringLiteral("wsalarytype"));
    declarecustomvariables();
    if (!sqldivision->active())
        openlists();
    // Puts the division dataset on the period's division, as a formula may read its fields.
    sqldivision->locate(QStringLiteral("id"), s.division);
    const bool editing = sqlperiod->editing() || sqlperiod->updatesPending();
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        QString person;
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            saveheader();
            savelines();
            // Opened again after the save, so that the loop and the formula work with the rows as
            // they are stored now.
            sqlrecords->close();
            sqlrecords->setParam(QStringLiteral("pid"), s.id);
            sqlrecords->open();
            // The expression is set once and evaluated for each person; what changes between
            // evaluations is the current row of the datasets.
            if (!s.formula.isEmpty())
                payroll_->setexpression(s.formula);
            for (sqlrecords->first(); !sqlrecords->eof(); sqlrecords->next()) {
                person = fstr(sqlrecords, side_.personcolumn);
                // Both datasets have to follow the person before the formula runs, because it
                // reads their current row.
                for (kit::SqlQuery *d : {sqlperson, sqlemployee}) {
                    d->close();
                    d->setParam(QStringLiteral("pid"), person);
                    d->open();
                }
                const QString employee = fstr(sqlemployee, "employeeid");
                // A person not linked to an employee has nobody to be paid through, so no ledger
                // row is made.
                if (employee.isEmpty())
                    continue;
                double amount = fnum(sqlrecords, side_.amountcolumn);
                if (!s.formula.isEmpty()) {
                    // A formula may look up another person's row (FieldWithKey
                    // leaves the records there): the run goes back to its own.
                    const kit::Bookmark at = sqlrecords->bookmark();
                    payroll_->evaluate();
                    amount = payroll_->evalresult().toDouble();
                    if (sqlrecords->bookmark() != at)
                        sqlrecords->gotoBookmark(at);
                }
                // A negative amount is stored as 0, so the ledger holds no negative debits.
                const QVariantMap b{
                    {QStringLiteral("pref"), s.refid},       {QStringLiteral("pemployee"), employee},
                    {QStringLiteral("psalary"), s.salaryid}, {QStringLiteral("pdebit"), amount > 0 ? amount : 0.0},
                    {QStringLiteral("pdate"), s.postdate},   {QStringLiteral("ptime"), s.posttime},
                    {QStringLiteral("puser"), ctx_.userid}};
                // Looks for the row of an earlier run by reference, employee and salary type. A
                // first run with 120 inserts a row, and a second run with 150 changes it to 150
                // where a second insert would make 270.
                const QVariant existing =
                    tstatement(conn_, trans_,
                               QStringLiteral("select transid from salariesrecord where refid=:pref and "
                                              "employeeid=:pemployee and salaryid=:psalary order by transid limit 1"),
                               b)
                        .value();
                step("ledger");
                if (!existing.isNull()) {
                    // a person now at 0 or less owes nothing any more: the row
                    // stays, at 0
                    QVariantMap u = b;
                    u.insert(QStringLiteral("pid"), existing);
                    tstatement(conn_, trans_,
                               QStringLiteral("update salariesrecord set debit=:pdebit,credit=0,transdate=:pdate,"
                                              "transtime=:ptime,useredit=:puser where transid=:pid"),
                               u)
                        .exec();
                } else if (amount > 0) {
                    // Only a positive amount makes a new row, so a person who earned nothing does
                    // not appear in the ledger.
                    tstatement(conn_, trans_,
                               QStringLiteral("insert into salariesrecord (refid,salaryid,employeeid,debit,credit,"
                                              "transdate,transtime,usercreate,useredit) values (:pref,:psalary,"
                                              ":pemployee,:pdebit,0,:pdate,:ptime,:puser,'')"),
                               b)
                        .exec();
                }
            }
            // The loop is done, so an error from here on is not put down to the last person.
            person.clear();
            step("commit");
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
            // The run has closed and moved the datasets by now, so they are loaded again before
            // the message is shown.
            reopenat(s.id);
            return false;
        } catch (const std::exception &e) {
            refuse(QStringLiteral("str_formula"), person + QStringLiteral(": ") + QString::fromUtf8(e.what()),
                   QStringLiteral("wexpression"));
            reopenat(s.id);
            return false;
        }
        break;
    }
    reopenat(s.id);
    if (editing && resumeedit && !sqlperiod->isEmpty())
        sqlperiod->edit();
    emit totalschanged();
    return true;
}

// Posts the period: writes a journal for the sum of its ledger rows and sets the flag that blocks
// editing, calculating and preparing. prepare() has to run first, or the sum is 0.
bool tcommissionmodule::savetopayroll()
{
    clearresult();
    if (!sqlperiod->active() || (sqlperiod->isEmpty() && !sqlperiod->editing()))
        return refuse(QStringLiteral("str_notfound"));
    beforesave();
    const tsettings s = settings();
    if (s.refid.isEmpty())
        return refuse(QStringList{QStringLiteral("str_transid"), QStringLiteral("str_notblank")}, {},
                      QStringLiteral("wref"));
    // both types exist before anything changes; the debit is the period's
    // own type's account
    const QVariant debitacc =
        tstatement(conn_, trans_, QStringLiteral("select account from salaries where id=:pid and kind=:pkind"),
                   {{QStringLiteral("pid"), s.salaryid}, {QStringLiteral("pkind"), side_.salarykind}})
            .value();
    // The credit goes to the account of the first salary type of kind 0. If either account is
    // missing, the method refuses before anything is written.
    const QVariant creditacc =
        tstatement(conn_, trans_, QStringLiteral("select account from salaries where kind=0 order by id limit 1"), {})
            .value();
    if (debitacc.isNull() || creditacc.isNull())
        return refuse(QStringLiteral("str_salarytypecreate"), {}, QStringLiteral("wsalarytype"));
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            saveheader();
            savelines();
            // Read inside the transaction, so the journal matches the ledger rows of the same
            // moment.
            const double total = payrolltotal();
            step("journal");
            // An existing journal of this reference is removed first, so posting a second time
            // replaces it and does not double it.
            removejournal(*conn_, s.refid);
            // A total below the tolerance writes no journal, but the period is still marked as
            // posted.
            if (total >= payroll::payrolltolerance) {
                tjournalbuilder b;
                // Both lines carry the same total, which keeps the journal in balance.
                b.adddirect(creditacc.toString(), tside::credit, total);
                b.adddirect(debitacc.toString(), tside::debit, total);
                tjournalheader h;
                h.jtid = s.refid;
                h.jtdate = QDateTime(s.postdate, QTime(0, 0));
                h.division = s.division;
                h.memo = (ctx_.text ? ctx_.text(L(side_.journalkey)) : L(side_.journalkey)) + QStringLiteral(": ") +
                         QString::number(s.id);
                h.reftransaction = h.memo;
                h.usercreate = ctx_.userid;
                writejournal(*conn_, h, b.lines());
            }
            step("posted");
            tstatement(conn_, trans_, QStringLiteral("update %1 set posted=1 where id=:pid").arg(L(side_.period)),
                       {{QStringLiteral("pid"), s.id}})
                .exec();
            step("commit");
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    reopenat(s.id);
    return true;
}

// Undoes savetopayroll(): removes the journal and clears the flag, so the period can be edited and
// calculated again. The ledger rows stay, and the next prepare() finds them by reference and
// updates them.
bool tcommissionmodule::takeback()
{
    clearresult();
    if (!sqlperiod->active() || sqlperiod->isEmpty())
        return refuse(QStringLiteral("str_notfound"));
    const qint64 id = headerstr("id").toLongLong();
    const QString ref = headerstr("refid").trimmed();
    // An open edit is given up here, as the list is read again at the end.
    if (sqlperiod->editing())
        sqlperiod->cancel();
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(*trans_);
            step("start");
            // Without a reference no journal can be found for the period, so only the flag is
            // cleared.
            if (!ref.isEmpty()) {
                step("journal");
                removejournal(*conn_, ref);
            }
            step("posted");
            tstatement(conn_, trans_, QStringLiteral("update %1 set posted=0 where id=:pid").arg(L(side_.period)),
                       {{QStringLiteral("pid"), id}})
                .exec();
            step("commit");
            guard.commit();
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
        break;
    }
    reopenat(id);
    return true;
}

// ---- rows as stored ----

std::vector<tcommperson> tcommissionmodule::people() const
{
    // Reads the people from the table and not from the dataset, so edits that are not saved are
    // missing here and the current row does not move.
    std::vector<tcommperson> out;
    const QString sql =
        QStringLiteral("select * from %1 where periodid=:pid order by %2").arg(L(side_.records), L(side_.personcolumn));
    for (const QVariantMap &m :
         tstatement(conn_, trans_, sql, {{QStringLiteral("pid"), headerstr("id").toLongLong()}}).rows()) {
        // A column that the side's table does not have reads as 0, so one structure serves both
        // sides.
        auto d = [&m](const char *n) { return m.value(L(n)).toDouble(); };
        tcommperson r;
        r.id = m.value(QStringLiteral("id")).toLongLong();
        r.personid = m.value(L(side_.personcolumn)).toString();
        r.salestarget = d("salestarget");
        r.salesreal = d("salesreal");
        r.salespaid = d("salespaid");
        r.salespaymentaccepted = d("salespaymentaccepted");
        r.receivable = d("receivable");
        r.percent = d("percent");
        r.profit = d("profit");
        r.commission = d("commission");
        r.productcommission = d("productcommission");
        r.receivablecommission = d("receivablecommission");
        r.totalcommission = d("totalcommission");
        r.commissionpaid = d("commissionpaid");
        out.push_back(r);
    }
    return out;
}

// The product rows as they stand in the open dataset, for footers and for the target below. It
// reads by row number and does not step through the dataset, so the user's current row stays where
// it is.
std::vector<tcommdetail> tcommissionmodule::shownproductrows(int kind) const
{
    std::vector<tcommdetail> out;
    kit::SqlQuery *d = kind == 0 ? sqldetail1 : sqldetail2;
    if (!d->active() || (kind != 0 && !side_.salesside))
        return out;
    // Looks up each column once before the loop. A column that is not there gets -1, which the
    // loop turns into an empty value and so into 0.
    auto col = [d](const char *n) {
        kit::Field *f = d->findField(L(n));
        return f ? f->index() : -1;
    };
    const int transid = col("transid"), product = col("productid"), tqty = col("salestargetqty"),
              tvalue = col("salestargetvalue"), rqty = col("salesrealqty"), rvalue = col("salesrealvalue"),
              pqty = col("percentqty"), pvalue = col("percentvalue"), profit = col("profit"),
              commission = col("commission");
    const int n = d->displayRowCount();
    for (int i = 0; i < n; ++i) {
        auto v = [d, i](int c) { return c < 0 ? QVariant() : d->displayValue(i, c); };
        tcommdetail r;
        r.transid = v(transid).toLongLong();
        r.productid = v(product).toString();
        r.kind = kind;
        r.targetqty = v(tqty).toDouble();
        r.targetvalue = v(tvalue).toDouble();
        r.realqty = v(rqty).toDouble();
        r.realvalue = v(rvalue).toDouble();
        r.percentqty = v(pqty).toDouble();
        r.percentvalue = v(pvalue).toDouble();
        r.profit = v(profit).toDouble();
        r.commission = v(commission).toDouble();
        out.push_back(r);
    }
    return out;
}

// Offers the sum of the product targets as the person's target. Product targets of 300 and 200 put
// 500 into an empty target. It returns true only if it has changed the row, and it works only
// while the period is being edited.
bool tcommissionmodule::takeproducttargets()
{
    if (!sqlperiod->active() || !sqlperiod->editing() || !sqlrecords->active() || sqlrecords->isEmpty())
        return false;
    const double total = detailfooter(shownproductrows(0)).targetvalue;
    // A target already entered is left alone, so the sum does not replace what the user chose.
    // Written with "not greater", the test also turns away a total that is not a number.
    if (!(total > payroll::payrolltolerance) || fnum(sqlrecords, "salestarget") > 0)
        return false;
    if (!sqlrecords->editing())
        sqlrecords->edit();
    sqlrecords->fieldByName(QStringLiteral("salestarget"))->setValue(total);
    sqlrecords->post();
    return true;
}

// The stored counterpart to shownproductrows(), for any person of the current period and not just
// the one on screen. Unsaved edits do not show up here. For service doers kind does not limit the
// rows, as their table has no such column.
std::vector<tcommdetail> tcommissionmodule::productrows(const QString &person, int kind) const
{
    std::vector<tcommdetail> out;
    const QString sql = QStringLiteral("select * from %1 where periodid=:pperiod and %2=:pperson%3 order by productid")
                            .arg(L(side_.detail), L(side_.personcolumn),
                                 side_.salesside ? QStringLiteral(" and kind=%1").arg(kind) : QString());
    for (const QVariantMap &m :
         tstatement(conn_, trans_, sql,
                    {{QStringLiteral("pperiod"), headerstr("id").toLongLong()}, {QStringLiteral("pperson"), person}})
             .rows()) {
        auto d = [&m](const char *n) { return m.value(L(n)).toDouble(); };
        tcommdetail r;
        r.transid = m.value(QStringLiteral("transid")).toLongLong();
        r.productid = m.value(QStringLiteral("productid")).toString();
        r.kind = kind;
        r.targetqty = d("salestargetqty");
        r.targetvalue = d("salestargetvalue");
        r.realqty = d("salesrealqty");
        r.realvalue = d("salesrealvalue");
        r.percentqty = d("percentqty");
        r.percentvalue = d("percentvalue");
        r.profit = d("profit");
        r.commission = d("commission");
        out.push_back(r);
    }
    return out;
}
