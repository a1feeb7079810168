/*
 * Keeps fixed assets through purchase, edit, monthly depreciation, disposal and deletion, and
 * builds the SQL of the asset report. An asset's present book value is not stored: it is the sum
 * of debit less credit over its rows in depreciationrecords, while currentvalue in the asset row
 * keeps the value booked at purchase. Changes to assets run as work inside save(), which commits,
 * rolls back a refusal or repeats after a database error, and result_ tells the caller why
 * something was refused. A depreciation run takes two calls: computerun makes the list, and
 * saverun computes the amounts again under locks before writing them.
 */
#include "finance/engine/fixedassets/fixedassets.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Amounts closer than this count as equal (they are not rounded).
constexpr double halfcent = 0.005;

QString str(const kit::DataSet &d, const char *name) { return d.fieldByName(QLatin1String(name))->asString(); }
double num(const kit::DataSet &d, const char *name) { return d.fieldByName(QLatin1String(name))->asFloat(); }

// Seventeen significant digits bring a double back unchanged, so the amount in the SQL text equals
// the one added to the journal sums.
QByteArray number(double v) { return QByteArray::number(v, 'g', 17); }

const tdocumentkind &journalcounter()
{
    static const tdocumentkind *kind = documentkind(QStringLiteral("journalentryidno"));
    return *kind;
}

// The booking date at the time of day of the save.
QDateTime moment(const QDate &date) { return QDateTime(date, QTime::currentTime()); }

} // namespace

// The rules

tdepmethod depmethod(int value)
{
    switch (value) {
    case 1:
        return tdepmethod::straightline;
    case 2:
        return tdepmethod::sumofdigits;
    case 3:
        return tdepmethod::decliningbalance;
    default:
        return tdepmethod::none;
    }
}

const char *depmethodkey(tdepmethod method)
{
    switch (method) {
    case tdepmethod::straightline:
        return "str_straightline";
    case tdepmethod::sumofdigits:
        return "str_sumyeardigit";
    case tdepmethod::decliningbalance:
        return "str_decliningbalance";
    case tdepmethod::none:
        break;
    }
    return "str_notdepreciate";
}

// The two rates have different units. For a life of 5 years the straight line gives 20, a
// percentage per year, and the declining balance gives 0.4, a fraction per year. The other methods
// use no rate and get 0, as does a life of 0 or less.
double ratefromlife(tdepmethod method, double life)
{
    if (life <= 0)
        return 0;
    switch (method) {
    case tdepmethod::straightline:
        return 100 / life;
    case tdepmethod::decliningbalance:
        return 2 / life;
    default:
        return 0;
    }
}

// The reverse of ratefromlife: 20 gives 5 years on the straight line. No value means the rate
// gives no life, because it is 0 or less; 0 means the method does not work with a rate.
std::optional<double> lifefromrate(tdepmethod method, double rate)
{
    if (rate <= 0)
        return std::nullopt;
    switch (method) {
    case tdepmethod::straightline:
        return 100 / rate;
    case tdepmethod::decliningbalance:
        // the rate is the fraction of twice a straight year: 0.4 is five years
        return 2 / rate;
    default:
        return 0.0;
    }
}

bool liferatereadonly(tdepmethod method) { return method == tdepmethod::none; }

tcostvalues costentered(tdepmethod method, double cost)
{
    tcostvalues v;
    // For an asset that is not depreciated the whole cost is salvage value, which leaves nothing
    // to write off.
    v.salvage = method == tdepmethod::none ? cost : 0;
    v.booked = cost;
    return v;
}

// Limits the booked value to the range from 0 to the cost: with a cost of 1000, 1200 becomes 1000
// and -5 becomes 0. The outer max also turns a negative cost into 0.
double bookedvalue(double booked, double cost) { return std::max(0.0, std::min(booked, cost)); }

// Counts 30.4375 days as a month and cuts off the fraction, so 30 days are 0 months and 31 days
// are 1. The order of the two dates does not matter, and an invalid date gives 0.
int wholemonths(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return static_cast<int>(std::fabs(static_cast<double>(from.daysTo(to))) / 30.4375);
}

// One month's amount for an asset, before any rounding. The method proposes an amount, and the end
// of the function cuts it to what is left above the salvage value; missing life or rate gives 0.
double monthdepreciation(const tdepinput &a, const QDate &rundate)
{
    double amount = 0;
    switch (a.method) {
    case tdepmethod::straightline:
        if (a.life > 0)
            amount = (a.cost - a.salvage) / (a.life * 12);
        break;
    case tdepmethod::sumofdigits: {
        // The digits are months, not years. A life of 1 year gives n = 12 and s = 78; with 780 to
        // write off, the first month takes 12 / 78 of it, which is 120, and the month with m = 11
        // takes 1 / 78, which is 10. Once m reaches n nothing more is taken.
        const int n = static_cast<int>(a.life * 12);
        if (n <= 0)
            break;
        const double s = n * (n + 1.0) / 2;
        const int m = wholemonths(a.acquired, rundate);
        if (m < n)
            amount = (n - m) / s * (a.cost - a.salvage);
        break;
    }
    case tdepmethod::decliningbalance:
        if (a.life > 0 && a.rate > 0)
            amount = a.bookvalue * a.rate / 12;
        break;
    case tdepmethod::none:
        break;
    }
    // never below the salvage value, also counting the months after the run
    // date that are booked already
    const double left = std::min(a.bookvalue, a.bookvalue + a.later) - a.salvage;
    if (left < halfcent || amount <= 0)
        return 0;
    // The last month takes the remainder: with 10 left, a regular amount of 20 becomes 10.
    return std::min(amount, left);
}

// The engine

tfixedassets::tfixedassets(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tfacontext context)
    : conn_(connection), trans_(transaction), ctx_(std::move(context))
{
}

tfixedassets::~tfixedassets() = default;

// Without a text function the key itself is shown.
QString tfixedassets::text(const QString &key) const { return ctx_.text ? ctx_.text(key) : key; }

// Notes why an operation was refused and returns false, so callers can write "return refuse(...)".
// The keys name the messages, detail the value concerned and focus the input it belongs to. A
// later refusal replaces an earlier one.
bool tfixedassets::refuse(const QString &key, const QString &detail, const QString &focus)
{
    result_.keys = QStringList{key};
    result_.detail = detail;
    result_.focus = focus;
    return false;
}

bool tfixedassets::refuse2(const QString &key1, const QString &key2, const QString &focus)
{
    result_.keys = QStringList{key1, key2};
    result_.detail.clear();
    result_.focus = focus;
    return false;
}

// Runs work in a transaction and returns true after the commit. After a database error retry may
// ask for another attempt, so work can run several times and must set up its captured variables
// afresh or change them in a way that can be repeated. Exceptions other than the two caught here
// pass on to the caller.
template <class Work>
bool tfixedassets::save(Work work)
{
    kit::SaveRetry retry(*conn_);
    for (;;) {
        retry.begin();
        // A refusal noted by an earlier attempt must not remain when this one succeeds.
        result_ = {};
        try {
            kit::SaveGuard guard(*trans_);
            if (!work())
                return false; // refused: the guard rolls back
            guard.commit();
            return true;
        } catch (const tclosedbooks &e) {
            // Closed books are told with a message of their own and are not tried again.
            return refuse(QStringLiteral("str_booksclosed"), QString::fromUtf8(e.what()));
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
        }
    }
}

// Draws the next journal number of the division, outside save(). On failure the returned number is
// empty and the reason is in result_. The counter object is made on the first draw and kept,
// because givebacknumber needs it.
tdrawnnumber tfixedassets::drawnumber(const QString &division)
{
    result_ = {};
    try {
        if (!counter_) {
            counter_ = std::make_unique<tdivisioncounter>(*conn_);
            counter_->setchangelog(ctx_.generallog);
        }
        return counter_->draw(division, journalcounter(), journalcounter().maxlength);
    } catch (const std::exception &e) {
        refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
    return {};
}

bool tfixedassets::givebacknumber(const QString &division, qint64 counter)
{
    // Nothing can be given back before a number was drawn through this object. This false comes
    // without a new reason in result_, unlike the one after an exception.
    if (!counter_ || counter <= 0)
        return false;
    try {
        return counter_->giveback(division, journalcounter(), counter);
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
}

std::optional<tfagroup> tfixedassets::group(const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqlgroup"), conn_, trans_);
    q.setSql(QStringLiteral("select id,name,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,gainlostacc "
                            "from fixedassetgroup where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    // An unknown id is no error here; each caller decides what to tell the user.
    if (q.isEmpty())
        return std::nullopt;
    tfagroup g;
    g.id = str(q, "id");
    g.name = str(q, "name");
    g.method = depmethod(q.fieldByName(QStringLiteral("depreciationmethod"))->asInteger());
    g.fixedassetacc = str(q, "fixedassetacc");
    g.depreciationacc = str(q, "depreciationacc");
    g.expenseacc = str(q, "expenseacc");
    g.gainlostacc = str(q, "gainlostacc");
    return g;
}

// Debits raise the value and credits lower it: a purchase of 1000 and two months of 50 give 900.
// Records of any date count, unlike in readrun, which stops at the run date.
double tfixedassets::bookvalue(const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqlcurvalue"), conn_, trans_);
    q.setSql(QStringLiteral("select sum(debit-credit) as balance from depreciationrecords where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    return q.isEmpty() ? 0 : num(q, "balance");
}

// A journal number is taken as soon as it occurs in the open or closed journal, in the journal
// lines or in the asset records. The last two can hold many rows per number, so one row of each is
// enough.
bool tfixedassets::numberused(const QString &jtid)
{
    kit::SqlQuery q(QStringLiteral("sqlcheck"), conn_, trans_);
    q.setSql(QStringLiteral("select jtid from journal where jtid=:pjtid union all "
                            "select jtid from journalclose where jtid=:pjtid union all "
                            "(select jtid from journaltrans where jtid=:pjtid limit 1) union all "
                            "(select journalid from depreciationrecords where journalid=:pjtid limit 1)"));
    q.setParam(QStringLiteral("pjtid"), jtid);
    q.open();
    return !q.isEmpty();
}

namespace {

// The record c of asset a is a disposal: the asset is out of use and c is
// its last record, a credit that left its book value at 0. A month's
// depreciation leaves the salvage value (and an asset run out is taken out
// of use with its value below 1 left), so no account needs to tell them
// apart: the group's accounts may have changed since.
const char *const disposalrecord =
    "(a.active=0 and c.credit>0 and "
    "not exists (select 1 from depreciationrecords as n where n.id=c.id and n.transid>c.transid) and "
    "abs((select sum(t.debit-t.credit) from depreciationrecords as t where t.id=c.id))<0.005)";

} // namespace

// Holds just while the asset is inactive, since the condition asks for active=0; editasset relies
// on it to keep a disposed asset from being made active again.
bool tfixedassets::disposed(const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqldisposed"), conn_, trans_);
    q.setSql(QStringLiteral("select c.transid from depreciationrecords as c join fixedasset as a on a.id=c.id "
                            "where c.id=:pid and ") +
             QLatin1String(disposalrecord) + QStringLiteral(" limit 1"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    return !q.isEmpty();
}

bool tfixedassets::accountexists(const QString &id)
{
    kit::SqlQuery q(QStringLiteral("sqlfindaccount"), conn_, trans_);
    q.setSql(QStringLiteral("select id from account where id=:pid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    return !q.isEmpty();
}

// Writes three things under one number: the asset row, its first record and a journal entry. The
// checks all come before the first insert, and values the user cannot choose for the method are
// replaced, not refused. p is a copy that the work changes, in a way that gives the same result
// when save() repeats it.
bool tfixedassets::purchase(const tfapurchase &input)
{
    result_ = {};
    tfapurchase p = input;
    p.id = p.id.trimmed();
    p.jtid = p.jtid.trimmed();
    p.account = p.account.trimmed();
    if (p.id.isEmpty())
        return refuse2(QStringLiteral("str_id"), QStringLiteral("str_notblank"), QStringLiteral("id"));
    // the checks read inside the save, so a failing read is told as one
    return save([&] {
        // rulegroup, when given, decides the method and the asset account, while the asset is
        // still stored under group. When group is empty, the asset gets the group found here.
        const std::optional<tfagroup> g = group(p.rulegroup.isEmpty() ? p.group : p.rulegroup);
        if (!g)
            return refuse(QStringLiteral("str_notfound"), p.rulegroup.isEmpty() ? p.group : p.rulegroup,
                          QStringLiteral("fagroup"));
        if (p.group.isEmpty())
            p.group = g->id;
        // Must come before the checks below: an asset that is not depreciated loses any typed life
        // and rate, and its salvage value becomes the cost.
        if (liferatereadonly(g->method)) {
            p.usefullife = 0;
            p.depreciationrate = 0;
            p.salvagevalue = p.cost;
        }
        p.currentvalue = bookedvalue(p.currentvalue, p.cost);
        // Written as a negated comparison so that a value that is not a number is refused as well.
        if (!(p.cost > 0))
            return refuse(QStringLiteral("str_notzero"), {}, QStringLiteral("cost"));
        if (g->method != tdepmethod::none && !(p.usefullife > 0))
            return refuse(QStringLiteral("str_notzero"), {}, QStringLiteral("usefullife"));
        // The sum of digits works from the life alone, so a rate is demanded for the other two
        // methods.
        if ((g->method == tdepmethod::straightline || g->method == tdepmethod::decliningbalance) &&
            !(p.depreciationrate > 0))
            return refuse(QStringLiteral("str_notzero"), {}, QStringLiteral("depreciationrate"));
        if (p.salvagevalue < 0 || (g->method != tdepmethod::none && p.salvagevalue > p.cost))
            return refuse(QStringLiteral("str_notzero"), {}, QStringLiteral("salvagevalue"));
        if (p.account.isEmpty())
            return refuse2(QStringLiteral("str_account"), QStringLiteral("str_notblank"), QStringLiteral("account"));
        if (p.jtid.isEmpty())
            return refuse2(QStringLiteral("str_transid"), QStringLiteral("str_notblank"), QStringLiteral("jtid"));
        if (!accountexists(p.account))
            return refuse(QStringLiteral("str_notfound"), p.account, QStringLiteral("account"));
        if (g->fixedassetacc.isEmpty() || !accountexists(g->fixedassetacc))
            return refuse(QStringLiteral("str_notfound"), g->fixedassetacc, QStringLiteral("fagroup"));
        {
            kit::SqlQuery check(QStringLiteral("sqlcheck"), conn_, trans_);
            check.setSql(QStringLiteral("select name from fixedasset where id=:pid"));
            check.setParam(QStringLiteral("pid"), p.id);
            check.open();
            if (!check.isEmpty())
                return refuse(QStringLiteral("str_duplicatekey"), p.id, QStringLiteral("id"));
        }
        if (numberused(p.jtid))
            return refuse(QStringLiteral("str_duplicatekey"), p.jtid, QStringLiteral("jtid"));
        kit::SqlQuery asset(QStringLiteral("sqlfixedasset"), conn_, trans_);
        asset.setSql(QStringLiteral(
            "insert into fixedasset (id,name,description,fagroup,division,departement,acquisitiondate,cost,"
            "usefullife,depreciationrate,salvagevalue,currentvalue,usercreate,useredit,active) values "
            "(:pid,:pname,:pdescription,:pfagroup,:pdivision,:pdepartement,:pacquisitiondate,:pcost,:pusefullife,"
            ":prate,:psalvage,:pcurrent,:puser,'',:pactive)"));
        asset.setParam(QStringLiteral("pid"), p.id);
        asset.setParam(QStringLiteral("pname"), p.name.left(50));
        asset.setParam(QStringLiteral("pdescription"), p.description.left(100));
        asset.setParam(QStringLiteral("pfagroup"), p.group);
        asset.setParam(QStringLiteral("pdivision"), p.division);
        asset.setParam(QStringLiteral("pdepartement"), p.departement);
        asset.setParam(QStringLiteral("pacquisitiondate"), p.acquisitiondate);
        asset.setParam(QStringLiteral("pcost"), p.cost);
        asset.setParam(QStringLiteral("pusefullife"), p.usefullife);
        asset.setParam(QStringLiteral("prate"), p.depreciationrate);
        asset.setParam(QStringLiteral("psalvage"), p.salvagevalue);
        asset.setParam(QStringLiteral("pcurrent"), p.currentvalue);
        asset.setParam(QStringLiteral("puser"), ctx_.userid);
        asset.setParam(QStringLiteral("pactive"), p.active ? 1 : 0);
        asset.execSql();

        kit::SqlQuery record(QStringLiteral("sqlrecords"), conn_, trans_);
        record.setSql(QStringLiteral("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid,"
                                     "usercreate,useredit) values (:pid,:pdate,:pdebit,0,:paccount,:pjtid,:puser,'')"));
        record.setParam(QStringLiteral("pid"), p.id);
        record.setParam(QStringLiteral("pdate"), p.date);
        // The first debit is the booked value, not the cost. An asset that cost 1000 and is taken
        // over at 800 starts with a book value of 800, and the journal entry below moves the same
        // 800.
        record.setParam(QStringLiteral("pdebit"), p.currentvalue);
        record.setParam(QStringLiteral("paccount"), p.account);
        // The record carries the journal's number; deleteasset later finds the journal to remove
        // through it.
        record.setParam(QStringLiteral("pjtid"), p.jtid);
        record.setParam(QStringLiteral("puser"), ctx_.userid);
        record.execSql();

        tjournalbuilder j;
        // The asset account takes the value and the account typed by the user gives it, in equal
        // amounts, so the entry balances.
        j.adddirect(g->fixedassetacc, tside::debit, p.currentvalue);
        j.adddirect(p.account, tside::credit, p.currentvalue);
        tjournalheader h;
        h.jtid = p.jtid;
        h.jtdate = moment(p.date);
        h.memo = text(QStringLiteral("str_purchase")) + u' ' + p.name;
        h.division = p.division;
        h.reftransaction = p.jtid;
        h.usercreate = ctx_.userid;
        writejournal(*conn_, h, j.lines());
        return true;
    });
}

// Takes an asset out of use, credits its remaining book value and writes the sale to the journal.
// A price of 0 is accepted, a negative one is not. Tests of the input alone come first, before a
// transaction is opened.
bool tfixedassets::dispose(const tfadisposal &input)
{
    result_ = {};
    tfadisposal d = input;
    d.account = d.account.trimmed();
    d.jtid = d.jtid.trimmed();
    if (d.price < 0)
        return refuse(QStringLiteral("str_notzero"), {}, QStringLiteral("price"));
    if (d.account.isEmpty())
        return refuse2(QStringLiteral("str_account"), QStringLiteral("str_notblank"), QStringLiteral("account"));
    if (d.jtid.isEmpty())
        return refuse2(QStringLiteral("str_transid"), QStringLiteral("str_notblank"), QStringLiteral("jtid"));
    return save([&] {
        if (!accountexists(d.account))
            return refuse(QStringLiteral("str_notfound"), d.account, QStringLiteral("account"));
        // the asset as it is now, held until the disposal is done
        kit::SqlQuery a(QStringLiteral("sqlfixedasset"), conn_, trans_);
        // The row lock is held to the end of the transaction. saverun locks the asset rows of its
        // division too, so a run and a disposal of the same asset wait for each other.
        a.setSql(QStringLiteral("select id,name,fagroup,division,currentvalue,active,acquisitiondate from fixedasset "
                                "where id=:pid for update"));
        a.setParam(QStringLiteral("pid"), d.id);
        a.open();
        if (a.isEmpty())
            return refuse(QStringLiteral("str_notfound"), d.id, QStringLiteral("id"));
        if (a.fieldByName(QStringLiteral("active"))->asInteger() != 1 || disposed(d.id))
            return refuse(QStringLiteral("str_assetdisposed"), d.id, QStringLiteral("id"));
        const std::optional<tfagroup> g = group(str(a, "fagroup"));
        if (!g)
            return refuse(QStringLiteral("str_notfound"), str(a, "fagroup"), QStringLiteral("fagroup"));
        // The entry can touch these three accounts of the group, so one that is empty or unknown
        // is refused before anything is written. The expense account takes no part in a disposal.
        for (const QString &acc : {g->fixedassetacc, g->depreciationacc, g->gainlostacc})
            if (acc.isEmpty() || !accountexists(acc))
                return refuse(QStringLiteral("str_notfound"), acc, QStringLiteral("fagroup"));
        if (numberused(d.jtid))
            return refuse(QStringLiteral("str_duplicatekey"), d.jtid, QStringLiteral("jtid"));
        {
            // not before the asset was bought nor before its last movement
            kit::SqlQuery last(QStringLiteral("sqllastrecord"), conn_, trans_);
            last.setSql(QStringLiteral("select max(transdate) as lastdate from depreciationrecords where id=:pid"));
            last.setParam(QStringLiteral("pid"), d.id);
            last.open();
            // The earliest day allowed is the later of the acquisition and the last record. With a
            // last record on the 31st, a disposal on the 30th is refused and one on the 31st is
            // taken. If neither date is valid, any valid date passes.
            QDate earliest = a.fieldByName(QStringLiteral("acquisitiondate"))->asDate();
            const QDate lastdate = last.fieldByName(QStringLiteral("lastdate"))->asDate();
            if (lastdate.isValid() && (!earliest.isValid() || lastdate > earliest))
                earliest = lastdate;
            if (!d.date.isValid() || (earliest.isValid() && d.date < earliest))
                return refuse(QStringLiteral("str_disposaldate"), earliest.toString(QStringLiteral("yyyy-MM-dd")),
                              QStringLiteral("date"));
        }
        // Both values have to be read before the insert below: once the disposal's credit is in,
        // the records add up to 0.
        const double booked = num(a, "currentvalue");
        const double book = bookvalue(d.id);
        const QString name = str(a, "name");
        const QString division = str(a, "division");

        kit::SqlQuery off(QStringLiteral("sqlupdateactive"), conn_, trans_);
        off.setSql(QStringLiteral("update fixedasset set active=0,useredit=:puser where id=:pid"));
        off.setParam(QStringLiteral("puser"), ctx_.userid);
        off.setParam(QStringLiteral("pid"), d.id);
        off.execSql();

        kit::SqlQuery record(QStringLiteral("sqlrecords"), conn_, trans_);
        record.setSql(
            QStringLiteral("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid,"
                           "usercreate,useredit) values (:pid,:pdate,0,:pcredit,:paccount,:pjtid,:puser,'')"));
        record.setParam(QStringLiteral("pid"), d.id);
        record.setParam(QStringLiteral("pdate"), d.date);
        record.setParam(QStringLiteral("pcredit"), book);
        record.setParam(QStringLiteral("paccount"), d.account);
        record.setParam(QStringLiteral("pjtid"), d.jtid);
        record.setParam(QStringLiteral("puser"), ctx_.userid);
        record.execSql();

        // With 1000 booked, a book value of 600 and a price of 700, the debits are 700 and 400 and
        // the credits 1000 and a gain of 100. At a price of 500 the loss of 100 is a debit
        // instead: 500 + 400 + 100 = 1000.
        const double gain = d.price - book;
        tjournalbuilder j;
        j.adddirect(d.account, tside::debit, d.price);
        j.adddirect(g->depreciationacc, tside::debit, booked - book);
        j.adddirect(g->fixedassetacc, tside::credit, booked);
        // A difference smaller than half a cent either way counts as neither gain nor loss and
        // gets no line.
        if (gain >= halfcent)
            j.adddirect(g->gainlostacc, tside::credit, gain);
        else if (gain <= -halfcent)
            j.adddirect(g->gainlostacc, tside::debit, -gain);
        tjournalheader h;
        h.jtid = d.jtid;
        h.jtdate = moment(d.date);
        h.memo = text(QStringLiteral("str_sales")) + u' ' + name;
        h.division = division;
        h.reftransaction = d.jtid;
        h.usercreate = ctx_.userid;
        writejournal(*conn_, h, j.lines());
        return true;
    });
}

// Changes the name, the description and the active flag; amounts and group are left alone, because
// records and journals are built on them.
bool tfixedassets::editasset(const QString &id, const QString &name, const QString &description, bool active)
{
    result_ = {};
    return save([&] {
        kit::SqlQuery a(QStringLiteral("sqlfixedasset"), conn_, trans_);
        a.setSql(QStringLiteral("select active from fixedasset where id=:pid for update"));
        a.setParam(QStringLiteral("pid"), id);
        a.open();
        if (a.isEmpty())
            return refuse(QStringLiteral("str_notfound"), id, QStringLiteral("id"));
        // Tested just when an inactive asset is to become active. Saving an asset that is active
        // already, or making one inactive, needs no look at its records.
        if (active && a.fieldByName(QStringLiteral("active"))->asInteger() != 1 && disposed(id))
            return refuse(QStringLiteral("str_assetdisposed"), id, QStringLiteral("active"));
        kit::SqlQuery u(QStringLiteral("sqlfixedasset"), conn_, trans_);
        u.setSql(QStringLiteral("update fixedasset set name=:pname,description=:pdescription,active=:pactive,"
                                "useredit=:puser where id=:pid"));
        u.setParam(QStringLiteral("pname"), name.left(50));
        u.setParam(QStringLiteral("pdescription"), description.left(100));
        u.setParam(QStringLiteral("pactive"), active ? 1 : 0);
        u.setParam(QStringLiteral("puser"), ctx_.userid);
        u.setParam(QStringLiteral("pid"), id);
        u.execSql();
        return true;
    });
}

// Deletes an asset together with its purchase journal, as long as nothing was credited to it. One
// credit, from a depreciation or a disposal, refuses the whole deletion.
bool tfixedassets::deleteasset(const QString &id)
{
    result_ = {};
    return save([&] {
        kit::SqlQuery a(QStringLiteral("sqlfixedasset"), conn_, trans_);
        a.setSql(QStringLiteral("select id from fixedasset where id=:pid for update"));
        a.setParam(QStringLiteral("pid"), id);
        a.open();
        if (a.isEmpty())
            return refuse(QStringLiteral("str_notfound"), id, QStringLiteral("id"));
        kit::SqlQuery check(QStringLiteral("sqlcheck"), conn_, trans_);
        check.setSql(QStringLiteral("select credit,debit,journalid from depreciationrecords where id=:pid"));
        check.setParam(QStringLiteral("pid"), id);
        check.open();
        QStringList journals;
        for (check.first(); !check.eof(); check.next()) {
            if (num(check, "credit") > 0)
                return refuse(QStringLiteral("str_delfadenied"), id);
            // The journal numbers have to be gathered now, since the records that hold them are
            // deleted below. Records without a number have no journal to remove.
            if (num(check, "debit") > 0 && !str(check, "journalid").isEmpty())
                journals << str(check, "journalid");
        }
        // Several debits may share a journal, which is to be removed once.
        journals.removeDuplicates();
        removejournals(*conn_, journals);
        for (const char *sql :
             {"delete from depreciationrecords where id=:pid", "delete from fixedasset where id=:pid"}) {
            kit::SqlQuery del(QStringLiteral("sqldelete"), conn_, trans_);
            del.setSql(QLatin1String(sql));
            del.setParam(QStringLiteral("pid"), id);
            del.execSql();
        }
        return true;
    });
}

// The depreciation run

bool tfixedassets::processed(const QString &division, const QDate &date)
{
    // The month's credits on the division's assets that are no disposal,
    // each asset's found through its records' asset and date index. Not by
    // the groups' expense accounts: a group whose account changed after a
    // run would not find that run.
    const QDate first(date.year(), date.month(), 1);
    kit::SqlQuery q(QStringLiteral("sqlcheck2"), conn_, trans_);
    q.setSql(QStringLiteral("select c.transid from fixedasset as a join depreciationrecords as c on c.id=a.id "
                            "where a.division=:pdivision and c.transdate>=:pfrom and c.transdate<=:pto "
                            "and c.credit>0 and not ") +
             QLatin1String(disposalrecord) + QStringLiteral(" limit 1"));
    q.setParam(QStringLiteral("pdivision"), division);
    q.setParam(QStringLiteral("pfrom"), first);
    // The first of the next month less one day is the last day of this month, whatever its length.
    q.setParam(QStringLiteral("pto"), first.addMonths(1).addDays(-1));
    q.open();
    return !q.isEmpty();
}

// Has no transaction of its own, so it has to be called inside save(). Running it again on the
// same asset changes nothing, which lets save() repeat it.
void tfixedassets::takeoutofuse(const QString &id)
{
    kit::SqlQuery u(QStringLiteral("sqlupdateactive"), conn_, trans_);
    u.setSql(QStringLiteral("update fixedasset set active=0 where id=:pid"));
    u.setParam(QStringLiteral("pid"), id);
    u.execSql();
}

namespace {

tdepinput depinput(const tdeprecrow &r)
{
    tdepinput in;
    in.method = r.method;
    in.cost = r.cost;
    in.salvage = r.salvagevalue;
    in.life = r.usefullife;
    in.rate = r.depreciationrate;
    in.bookvalue = r.currassetvalue;
    in.acquired = r.acquisitiondate;
    in.later = r.later;
    return in;
}

} // namespace

// Reads the assets a run on this date may depreciate, without amounts. They must be active, belong
// to a group with a method and be acquired before the date; one bought on the run date itself is
// left out. currassetvalue counts the records up to and including the date, later those after it.
// Both computerun and saverun use it, so they apply the same choice of assets.
std::vector<tdeprecrow> tfixedassets::readrun(const QString &division, const QDate &date)
{
    std::vector<tdeprecrow> rows;
    kit::SqlQuery q(QStringLiteral("sqlasset"), conn_, trans_);
    // Each asset's book value read from the records' asset and date index
    // alone; an asset without a record up to the date is not listed.
    q.setSql(QStringLiteral(
        "select a.id,a.name,a.description,a.acquisitiondate,a.cost,a.usefullife,a.depreciationrate,"
        "a.salvagevalue,a.currentvalue,b.depreciationmethod,b.depreciationacc,b.expenseacc,"
        "(select sum(c.debit-c.credit) from depreciationrecords as c where c.id=a.id and c.transdate<=:pdate) "
        "as currassetvalue,"
        "(select coalesce(sum(c.debit-c.credit),0) from depreciationrecords as c where c.id=a.id and "
        "c.transdate>:pdate) as later "
        "from fixedasset as a join fixedassetgroup as b on b.id=a.fagroup "
        "where a.active=1 and b.depreciationmethod>0 and a.division=:pdivision and a.acquisitiondate<:pdate "
        "having currassetvalue is not null "
        "order by a.id"));
    q.setParam(QStringLiteral("pdivision"), division);
    q.setParam(QStringLiteral("pdate"), date);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        tdeprecrow r;
        r.id = str(q, "id");
        r.name = str(q, "name");
        r.description = str(q, "description");
        r.acquisitiondate = q.fieldByName(QStringLiteral("acquisitiondate"))->asDate();
        r.cost = num(q, "cost");
        r.usefullife = num(q, "usefullife");
        r.depreciationrate = num(q, "depreciationrate");
        r.salvagevalue = num(q, "salvagevalue");
        r.currentvalue = num(q, "currentvalue");
        // Stored numbers above 3 pass the query but map to no method, and such an asset gets an
        // amount of 0.
        r.method = depmethod(q.fieldByName(QStringLiteral("depreciationmethod"))->asInteger());
        r.depreciationacc = str(q, "depreciationacc");
        r.expenseacc = str(q, "expenseacc");
        r.currassetvalue = num(q, "currassetvalue");
        r.later = num(q, "later");
        rows.push_back(r);
    }
    return rows;
}

// Fills rows with the assets of the run and their amounts for the user to look over. No
// depreciation is booked here, yet assets that have run out are taken out of use at once. Assets
// whose amount comes to 0 stay in the list.
bool tfixedassets::computerun(const QString &division, const QDate &date, std::vector<tdeprecrow> &rows)
{
    result_ = {};
    rows.clear();
    if (division.isEmpty())
        return refuse2(QStringLiteral("str_division"), QStringLiteral("str_notblank"), QStringLiteral("division"));
    if (!date.isValid())
        return refuse2(QStringLiteral("str_date"), QStringLiteral("str_notblank"), QStringLiteral("date"));
    QStringList outofuse;
    try {
        if (processed(division, date))
            return refuse(QStringLiteral("str_deprecprocessed"));
        for (tdeprecrow &r : readrun(division, date)) {
            // The fraction is cut off, so an asset with 0.99 left counts as run out, while one
            // with 1.00 is still listed.
            if (std::trunc(r.currassetvalue) > 0) {
                r.depreciation = monthdepreciation(depinput(r), date);
                rows.push_back(r);
            } else {
                outofuse << r.id;
            }
        }
    } catch (const kit::DatabaseError &e) {
        rows.clear();
        return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
    if (outofuse.isEmpty())
        return true;
    // assets run out stay out of use, whether the run is saved or not
    const std::vector<tdeprecrow> listed = rows;
    const bool done = save([&] {
        for (const QString &id : outofuse)
            takeoutofuse(id);
        return true;
    });
    rows = listed;
    // When taking assets out of use fails, the result is false although rows holds the computed
    // list.
    return done;
}

// An early test of the typed number, so the user hears of a duplicate before saving. It reserves
// nothing; saverun tests the number again.
bool tfixedassets::checkrunnumber(const QString &typed)
{
    result_ = {};
    const QString jtid = typed.trimmed();
    if (jtid.isEmpty())
        return refuse2(QStringLiteral("str_transid"), QStringLiteral("str_notblank"), QStringLiteral("jtid"));
    try {
        if (numberused(jtid))
            return refuse(QStringLiteral("str_duplicatekey"), jtid, QStringLiteral("jtid"));
    } catch (const kit::DatabaseError &e) {
        return refuse(QStringLiteral("str_rollbackmsg"), QString::fromUtf8(e.what()));
    }
    return true;
}

// Books the run: one credit per asset and one journal entry for the whole division. The amounts in
// rows merely mark which assets take part, since each is computed afresh here. rows is replaced by
// what was booked after a successful save and stays as it was otherwise.
bool tfixedassets::saverun(const QString &division, const QDate &date, const QString &typed, const QString &memo,
                           std::vector<tdeprecrow> &rows)
{
    result_ = {};
    const QString jtid = typed.trimmed();
    if (jtid.isEmpty())
        return refuse2(QStringLiteral("str_transid"), QStringLiteral("str_notblank"), QStringLiteral("jtid"));
    // With no amount to book the call succeeds without opening a transaction, so nothing marks the
    // month as processed.
    if (std::none_of(rows.begin(), rows.end(), [](const tdeprecrow &r) { return r.depreciation > 0; }))
        return true;
    // Each attempt starts from this untouched list; without it a repeated attempt would work on
    // amounts the failed one had already changed.
    const std::vector<tdeprecrow> listed = rows;
    std::vector<tdeprecrow> now;
    std::vector<const tdeprecrow *> saved;
    const bool done = save([&] {
        // one run per division and month, also from two workstations at once
        kit::SqlQuery lock(QStringLiteral("sqllock"), conn_, trans_);
        lock.setSql(QStringLiteral("select id from division where id=:pdivision for update"));
        lock.setParam(QStringLiteral("pdivision"), division);
        // Has to come before processed(): a second run for the division waits here until the first
        // has ended, and then finds its credits. Otherwise both could see the month as free.
        lock.open();
        if (processed(division, date))
            return refuse(QStringLiteral("str_deprecprocessed"));
        if (numberused(jtid))
            return refuse(QStringLiteral("str_duplicatekey"), jtid, QStringLiteral("jtid"));

        // The division's assets are held until the run is saved and read
        // again: one disposed of, taken out of use or moved since the list
        // was computed gets nothing, the others this month's amount on their
        // book value as it is now.
        kit::SqlQuery hold(QStringLiteral("sqllockassets"), conn_, trans_);
        // The count itself is not used; the statement is there for the locks it takes on the asset
        // rows.
        hold.setSql(QStringLiteral("select count(*) from fixedasset where division=:pdivision for update"));
        hold.setParam(QStringLiteral("pdivision"), division);
        hold.open();
        std::map<QString, tdeprecrow> current;
        for (tdeprecrow &r : readrun(division, date))
            current.emplace(r.id, std::move(r));
        // saved points into now, so now must not be resized after this until the lines are built.
        now = listed;
        saved.clear();
        for (tdeprecrow &r : now) {
            if (!(r.depreciation > 0))
                continue;
            const auto it = current.find(r.id);
            // An asset missing from the second reading, or with less than 1 left, keeps its place
            // in the list with an amount of 0.
            if (it == current.end() || std::trunc(it->second.currassetvalue) <= 0) {
                r.depreciation = 0;
                continue;
            }
            const QString name = r.name;
            r = it->second;
            // The listed name is kept over the one just read, so the journal memo shows the asset
            // as it stood in the list.
            r.name = name.isEmpty() ? r.name : name;
            r.depreciation = monthdepreciation(depinput(r), date);
            if (r.depreciation > 0)
                saved.push_back(&r);
        }
        // Nothing is written, but the save still succeeds and rows then shows the zero amounts.
        if (saved.empty())
            return true;

        const QByteArray d = conn_->quotestatement(date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
        const QByteArray j = conn_->quotestatement(jtid.toUtf8());
        const QByteArray u = conn_->quotestatement(ctx_.userid.toUtf8());
        // One insert carries the credits of all saved assets. It is built as text, so the strings
        // go through the connection's quoting, and the values shared by the rows are quoted once
        // in advance.
        QByteArray sql = "insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid,usercreate,"
                         "useredit) values ";
        tjournalbuilder sums;
        std::vector<QString> order;            // accounts as they first occur
        std::map<QString, QString> firstasset; // the asset that made each line
        // emplace succeeds for the first asset on an account only, which gives the order of the
        // journal lines and the name for their memo.
        auto note = [&](const QString &account, const QString &name) {
            if (firstasset.emplace(account, name).second)
                order.push_back(account);
        };
        bool first = true;
        for (const tdeprecrow *r : saved) {
            sql += (first ? "(" : ",(") + conn_->quotestatement(r->id.toUtf8()) + ',' + d + ",0," +
                   number(r->depreciation) + ',' + conn_->quotestatement(r->expenseacc.toUtf8()) + ',' + j + ',' + u +
                   ",'')";
            first = false;
            // The amounts add up per account: two assets with 20 and 30 on the same pair of
            // accounts end as one credit of 50 and one debit of 50.
            sums.credit(r->depreciationacc, r->depreciation);
            note(r->depreciationacc, r->name);
            sums.debit(r->expenseacc, r->depreciation);
            note(r->expenseacc, r->name);
        }
        conn_->execute(sql);

        std::vector<tjournalline> lines;
        for (const QString &account : order) {
            const auto &s = sums.sums().at(account);
            // An account can be expense account in one group and depreciation account in another.
            // Debits of 30 and credits of 50 become a credit line of 20, and sides that cancel
            // exactly leave no line.
            const double net = s.debit - s.credit;
            if (net == 0)
                continue;
            tjournalline l;
            l.accountid = account;
            (net > 0 ? l.debit : l.credit) = std::fabs(net);
            l.own = true;
            // A typed memo is used for every line; otherwise the line names the first asset booked
            // on its account.
            l.memo = memo.isEmpty() ? text(QStringLiteral("str_depreciation")) + u' ' + firstasset[account] : memo;
            l.usercreate = ctx_.userid;
            lines.push_back(l);
        }
        tjournalheader h;
        h.jtid = jtid;
        h.jtdate = moment(date);
        h.memo = memo.isEmpty() ? text(QStringLiteral("str_depreciation")) : memo;
        h.division = division;
        h.reftransaction = jtid;
        h.usercreate = ctx_.userid;
        writejournal(*conn_, h, lines);
        return true;
    });
    if (done)
        rows = now;
    return done;
}

// Lists an asset's records with the book value after each one: a debit of 1000 and a credit of 50
// show 1000 and then 950. Records of the same day follow in the order of their transid, so the
// balance does not jump about. A failing read is not caught here.
std::vector<thistoryrow> tfixedassets::history(const QString &id)
{
    std::vector<thistoryrow> rows;
    kit::SqlQuery q(QStringLiteral("sqlrecords"), conn_, trans_);
    q.setSql(QStringLiteral("select transdate,debit,credit,accountid,journalid from depreciationrecords "
                            "where id=:pid order by transdate,transid"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    double running = 0;
    for (q.first(); !q.eof(); q.next()) {
        thistoryrow r;
        r.transdate = q.fieldByName(QStringLiteral("transdate"))->asDate();
        r.debit = num(q, "debit");
        r.credit = num(q, "credit");
        running += r.debit - r.credit;
        r.balance = running;
        r.accountid = str(q, "accountid");
        r.journalid = str(q, "journalid");
        rows.push_back(r);
    }
    return rows;
}

// The report

QStringList cleanids(const QStringList &typed, const QStringList &allowed)
{
    QStringList ids;
    for (const QString &t : typed) {
        const QString id = t.trimmed();
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return allowed;
    if (allowed.isEmpty())
        return ids;
    QStringList kept;
    for (const QString &id : ids)
        if (allowed.contains(id))
            kept << id;
    return kept;
}

// The operator goes into the SQL as text, since it cannot be a parameter, so it has to be exactly
// one of these six. With anything else, an empty one included, the report leaves that condition
// out.
bool validoperator(const QString &op)
{
    static const QStringList ops{QStringLiteral("="), QStringLiteral(">"),  QStringLiteral(">="),
                                 QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>")};
    return ops.contains(op);
}

namespace {

// " and <column> in (:p0,:p1,...)" for the ids; nothing when neither the
// user typed ids nor a right limits them; a condition that holds for no row
// when every typed id was cleaned away.
void idcondition(QString &sql, QVariantMap &params, const char *column, const char *prefix, const QStringList &typed,
                 const QStringList &allowed)
{
    // Needed because cleanids also returns an empty list when nothing was typed and nothing is
    // limited; here that case has to leave the query open, not close it.
    bool anytyped = false;
    for (const QString &t : typed)
        anytyped = anytyped || !t.trimmed().isEmpty();
    if (!anytyped && allowed.isEmpty())
        return;
    const QStringList ids = cleanids(typed, allowed);
    if (ids.isEmpty()) {
        sql += QStringLiteral(" and 1=0");
        return;
    }
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        // Typed A and B with just B allowed and the prefix pdiv give "in (:pdiv0)" with pdiv0 = B.
        // The prefixes must differ between calls on the same query, or the later values would
        // replace the earlier ones.
        const QString name = QLatin1String(prefix) + QString::number(i);
        names << u':' + name;
        params.insert(name, ids[i]);
    }
    sql += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral(" in (") + names.join(u',') + u')';
}

} // namespace

// Builds the report query and its parameters without running it. The book value is the sum of the
// records up to the date asked for, so an asset without a record by then does not appear. Group,
// division and department are left joins, so an asset whose group, division or department is not
// found is still listed.
tfasql fixedassetreportsql(const tfareportfilter &f, const std::function<QString(const QString &)> &text)
{
    auto t = [&](const char *key) { return text ? text(QLatin1String(key)) : QString::fromLatin1(key); };
    tfasql s;
    s.sql = QStringLiteral(
        "select b.id as groupid,b.name as groupname,case b.depreciationmethod when 0 then :pm0 when 1 then :pm1 "
        "when 2 then :pm2 when 3 then :pm3 end as depreciationname,"
        "a.division,d.description as divisionname,a.departement,e.name as departmentname,"
        "a.id,a.name,a.description,a.acquisitiondate,a.cost,a.usefullife,a.depreciationrate,a.salvagevalue,"
        "a.currentvalue,sum(c.debit-c.credit) as currassetvalue "
        "from (((fixedasset as a left join fixedassetgroup as b on b.id=a.fagroup) "
        "join depreciationrecords as c on c.id=a.id) "
        "left join division as d on d.id=a.division) "
        "left join departement as e on e.id=a.departement "
        "where c.transdate<=:pasof");
    // The numbers match those in depmethod; the names are passed as parameters, so a translated
    // text may contain quotes.
    s.params.insert(QStringLiteral("pm0"), t("str_notdepreciate"));
    s.params.insert(QStringLiteral("pm1"), t("str_straightline"));
    s.params.insert(QStringLiteral("pm2"), t("str_sumyeardigit"));
    s.params.insert(QStringLiteral("pm3"), t("str_decliningbalance"));
    s.params.insert(QStringLiteral("pasof"), f.asof);
    // An asset held on the date counts: one active now, or one that a later
    // record (its disposal, its last depreciation) made inactive after it.
    if (!f.inactive)
        s.sql += QStringLiteral(" and (a.active=1 or exists (select 1 from depreciationrecords as r where r.id=a.id "
                                "and r.transdate>:pasof))");
    idcondition(s.sql, s.params, "a.division", "pdiv", f.divisions, f.alloweddivisions);
    idcondition(s.sql, s.params, "a.departement", "pdep", f.departements, f.alloweddepartements);
    if (validoperator(f.dateop)) {
        s.sql += QStringLiteral(" and a.acquisitiondate") + f.dateop + QStringLiteral(":pacqdate");
        s.params.insert(QStringLiteral("pacqdate"), f.datevalue);
    }
    if (!f.group.isEmpty()) {
        s.sql += QStringLiteral(" and a.fagroup=:pgroup");
        s.params.insert(QStringLiteral("pgroup"), f.group);
    }
    // Applies in addition to the single group above: when both are set, an asset has to satisfy
    // both conditions.
    if (!f.groups.isEmpty()) {
        QStringList names;
        for (int i = 0; i < f.groups.size(); ++i) {
            const QString name = QStringLiteral("pgroup") + QString::number(i);
            names << u':' + name;
            s.params.insert(name, f.groups[i]);
        }
        s.sql += QStringLiteral(" and a.fagroup in (") + names.join(u',') + u')';
    }
    if (validoperator(f.costop)) {
        s.sql += QStringLiteral(" and a.cost") + f.costop + QStringLiteral(":pcost");
        s.params.insert(QStringLiteral("pcost"), f.costvalue);
    }
    s.sql += QStringLiteral(
        " group by b.id,b.name,b.depreciationmethod,a.division,d.description,a.departement,e.name,a.id,a.name,"
        "a.description,a.acquisitiondate,a.cost,a.usefullife,a.depreciationrate,a.salvagevalue,a.currentvalue "
        "order by b.id,a.division,a.departement,a.id");
    return s;
}

// Lists the groups for a choice, with an extra entry for all of them. Its empty id sorts to the
// front and, passed on as the group of the report filter, leaves the group condition out.
tfasql reportgrouplistsql(const QString &alltext)
{
    tfasql s;
    s.sql = QStringLiteral("select '' as id,:pall as name union select id,name from fixedassetgroup order by id");
    s.params.insert(QStringLiteral("pall"), alltext);
    return s;
}
