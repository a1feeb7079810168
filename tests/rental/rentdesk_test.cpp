// The rental desk on a company database with the clock given: starting a
// rent (number, order, item, guide), billing running rents, checking out
// into an invoice number; bad input; every statement failing in turn; two
// stations at once.
#include "rental/engine/deskrules.h"
#include "rental/engine/rentdesk.h"

#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/failtriggers.h"
#include "support/savefaults.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <mutex>
#include <map>
#include <thread>

namespace {

using namespace rental;

// Turns Qt text into std::string so that gtest can compare it with a literal and print it when a
// check fails.
std::string s(const QString &q) { return q.toStdString(); }
// The arguments run hour, minute, day of March 2026, with the 5th as the default day: at(12, 0, 6)
// is noon on the 6th.
QDateTime at(int h, int mi = 0, int d = 5) { return QDateTime(QDate(2026, 3, d), QTime(h, mi)); }

TEST(RentDeskRules, ActionsElapsedTimeAndTheTimer)
{
    // A free item (0) can only be started. A running one (1) allows everything else, printing
    // included even with printbefore off. A paused one (2) keeps payment, and printing only with
    // printbefore on. Status 3 allows nothing.
    struct Act {
        int status;
        bool printbefore;
        tdeskactions want;
    } acts[] = {{0, true, {true, false, false, false, false, false}},
                {1, false, {false, true, true, true, true, true}},
                {2, true, {false, false, false, true, false, true}},
                {2, false, {false, false, false, true, false, false}},
                {3, true, {}}};
    for (const Act &a : acts) {
        SCOPED_TRACE(a.status);
        const tdeskactions g = deskactions(a.status, a.printbefore);
        EXPECT_EQ(g.start, a.want.start);
        EXPECT_EQ(g.edit, a.want.edit);
        EXPECT_EQ(g.cancel, a.want.cancel);
        EXPECT_EQ(g.payment, a.want.payment);
        EXPECT_EQ(g.move, a.want.move);
        EXPECT_EQ(g.print, a.want.print);
    }
    // Elapsed and remaining come back in the group's own unit. 10:00 to 11:30 of a rent ending at
    // 12:00 is 1.5 h gone and 0.5 h left. Past the end a limited rent stays at its 2 h, while an
    // open-ended one goes on to 3 h and has nothing remaining. 1 March to 15 April is 45 days and
    // gives 1.5, so a month counts as 30 days here.
    struct Time {
        const char *what;
        int unit, status;
        QDateTime start, end;
        bool unlimited;
        QDateTime now;
        double elapsed, remaining;
    } times[] = {
        {"90 min in, 30 left", unit_hour, 1, at(10), at(12), false, at(11, 30), 1.5, 0.5},
        {"limited past its end", unit_hour, 2, at(10), at(12), false, at(13), 2, 0},
        {"open-ended past its end", unit_hour, 1, at(10), at(12), true, at(13), 3, 0},
        {"45 days in months", unit_month, 1, at(10, 0, 1), at(10, 0, 28), true, QDateTime(QDate(2026, 4, 15), QTime(10, 0)), 1.5, 0},
        {"free item", unit_hour, 0, at(10), at(12), false, at(11), 0, 0},
    };
    for (const Time &t : times) {
        SCOPED_TRACE(t.what);
        const telapsed e = rentelapsed(t.unit, t.status, t.start, t.end, t.unlimited, t.now);
        // The results are fractions in floating point, so they are compared within a tolerance
        // instead of exactly.
        EXPECT_NEAR(e.elapsed, t.elapsed, 1e-9);
        EXPECT_NEAR(e.remaining, t.remaining, 1e-9);
    }
    // Minutes go in and milliseconds come out: 5 x 60 x 1000 = 300000. Zero stays zero.
    EXPECT_EQ(refreshinterval(5), 300000);
    EXPECT_EQ(refreshinterval(0), 0);
}

TEST(RentDeskRules, TheDialogsEndTimeAndAmounts)
{
    trentgroup hour;
    hour.mainunit = unit_hour;
    hour.remainingunit = unit_minute;
    // Left at its defaults, which the minute case below relies on: they have to stand for a group
    // counted in minutes.
    trentgroup minute;
    trentgroup month;
    month.mainunit = unit_month;
    month.remainingunit = unit_day;
    trentgroup day;
    day.mainunit = unit_day;
    day.remainingunit = unit_hour;
    // The day unit is measured against these hours. A start before 08:00 still belongs to that day
    // and ends at 12:00 the same day; a start at 08:00 or later ends at 12:00 the next day.
    day.limitstart = QTime(8, 0);
    day.limitend = QTime(12, 0);
    const QDateTime jan31(QDate(2026, 1, 31), QTime(10, 0));
    // Half hours go to the even neighbour: 2.5 becomes 2 and ends at 12:00, 3.5 becomes 4 and ends
    // at 14:00. The remainder is added in the smaller unit, so 1 h and 10 min ends at 11:10, but a
    // minute group drops it. One month from 31 January is cut to 28 February.
    struct Case {
        const char *what;
        trentgroup g;
        QDateTime start;
        double delay, remain;
        QDateTime want;
    } cases[] = {
        {"hour 2.5 to even", hour, at(10), 2.5, 0, at(12)},
        {"hour 3.5 to even", hour, at(10), 3.5, 0, at(14)},
        {"hour and 10 minutes", hour, at(10), 1, 10, at(11, 10)},
        {"minute ignores extra", minute, at(10), 10, 10, at(10, 10)},
        {"month end drifts", month, jan31, 1, 0, QDateTime(QDate(2026, 2, 28), QTime(10, 0))},
        {"day before its start", day, at(7), 1, 0, at(12)},
        {"day after its start", day, at(9), 1, 0, at(12, 0, 6)},
        {"day at its start", day, at(8), 1, 0, at(12, 0, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rentendtime(c.g, c.start, c.delay, c.remain), c.want);
    }
    // 2,500 of 10,000 is 25 percent, given as text with four decimals. The total form first
    // divides by the quantity: 5,000 over 2 units is 2,500 a unit, hence the same percentage.
    EXPECT_EQ(percentofvalue(2500, 10000), QStringLiteral("25.0000"));
    EXPECT_EQ(percentoftotal(5000, 2, 10000), QStringLiteral("25.0000"));
    EXPECT_EQ(percentofvalue(2500, 0), QString()); // nothing to take a percent of
    // With a quantity of zero there is no discount per unit to work out, so the text stays empty
    // instead of showing a number.
    EXPECT_EQ(percentoftotal(2500, 0, 10000), QString());
    // 2 h 30 becomes a quantity of 2.5, and the discount is taken off the unit price first: 2.5 x
    // (10,000 - 2,500) = 18,750.
    EXPECT_DOUBLE_EQ(rentsubtotal(getqty(unit_hour, 2, 30), 10000, 2500), 18750);
    EXPECT_DOUBLE_EQ(renttotaldisc(2, 2500), 5000);
}

// Gives each test a company database with a few customers, items and two rent groups, and a desk
// whose outside world is replaced: time comes from the clock member, rights from a map, and
// commands are only noted in started. Tests change those members and the tables directly, then
// read the tables back to see what the desk wrote.
class RentDesk : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // With the checks off, rows can be deleted and inserted in any order. MySQL does not look
        // at existing rows again when the checks come back on, but the desk's own statements do
        // meet them.
        raw().exec("set foreign_key_checks=0");
        // Both units are written anew so that an hour is exactly 60 minutes. The leftover minutes
        // are priced from this: 60,000 an hour makes 1,000 a minute.
        raw().exec("delete from units where unit in ('MIN','HOUR')");
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('MIN',1,'MIN','Minute'),"
                   "('HOUR',60,'MIN','Hour')");
        raw().exec("insert ignore into currencies (id,name,symbol,rate,isactive) values ('IDR','Rupiah','Rp',1,1)");
        // The insert above skips an existing IDR row, so its rate has to be set separately. Every
        // amount in rupiah below assumes a rate of 1.
        raw().exec("update currencies set rate=1 where id='IDR'");
        // USD at rate 2 serves the tests of prices in another currency. OLD is inactive and has to
        // be refused at a start.
        raw().exec("replace into currencies (id,name,symbol,rate,isactive) values ('USD','Dollar','$',2,1),"
                   "('OLD','Old','O',3,0)");
        // C9 is inactive, for the refusals. C1 and C2 both belong to group G, which the customer
        // group filter is tested with.
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,pricelevel,"
                   "customergroup) values ('C1','Budi',1,0,0,0,'',1,'G'),('C2','Sari',1,0,0,0,'',1,'G'),"
                   "('C9','Gone',0,0,0,0,'',1,'G')");
        raw().exec("update customer set receivableacc='12.001',downpaymentacc='21.003' where id in ('C1','C2')");
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Anton',1)");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,taxtype) values "
                   "('SVC1','Table hour','HOUR','MIN',1,1,60000,0),('P1','Soap','PCS','PCS',1,0,1000,0)");
        // Both groups count in hours with minutes left over. The second one exists so that a
        // customer can have a rent that a check-out of the first group must leave alone.
        raw().exec("insert into rentproductgroup (id,name,mainunit,remainingunit,roundmethod,multiplier,minimumdelay,"
                   "acumpricechange,defcheckoutstatus,ignoreremainingtime) values "
                   "('G1','Tables',1,0,0,1,0,0,0,0),('G2','Rooms',1,0,0,1,0,0,0,0)");
        // The three tables share a group and are checked out together for one customer; the room
        // is in the other group. All of them bill the same product, SVC1.
        raw().exec("insert into rentproduct (id,name,groupid,status,productid,productmainunit,productremainingunit) "
                   "values ('T1','Table 1','G1',0,'SVC1','HOUR','MIN'),('T2','Table 2','G1',0,'SVC1','HOUR','MIN'),"
                   "('T3','Table 3','G1',0,'SVC1','HOUR','MIN'),('R1','Room 1','G2',0,'SVC1','HOUR','MIN')");
        raw().exec("insert into customerguide (id,name,customerid) values ('GD1','Guide','')");
        // The counters hold the last number given out, so the first order is I/SO-000042 and the
        // first invoice I/SI-000007. Many expected values below depend on these two.
        raw().exec("update division set frmsalesorderid='I/SO-%0:6.6d',salesorderidno=41,frmsalesid='I/SI-%0:6.6d',"
                   "salesidno=6 where id='HO'");
        raw().exec("set foreign_key_checks=1");
        desk = make(conn, *trans);
    }
    void TearDown() override
    {
        // The desk was given pointers to the transaction and the connection, and the transaction
        // one to the connection, so they go in that order before the connection is closed. The
        // base class comes last, once this connection no longer uses the database.
        desk.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // Builds a desk on the connection and transaction given, so that a thread can have its own
    // station. The clock, the rights and the list of started commands are still those of the
    // fixture and shared by all desks made here. The caller keeps the connection and the
    // transaction alive longer than the desk.
    std::unique_ptr<trentdesk> make(kit::tmysqlconnection &c, kit::SqlTransaction &t)
    {
        tsalescontext ctx;
        ctx.userid = QStringLiteral("tester");
        ctx.right = [this](const QString &id) {
            // A right that no test has set comes back as an invalid QVariant, not as false.
            auto it = rights.find(s(id));
            return it == rights.end() ? QVariant() : it->second;
        };
        ctx.defcurrency = QStringLiteral("IDR");
        kit::SqlQuery u(QStringLiteral("u"), &c);
        u.setSql(QStringLiteral("select unit,quantity,qtyfrom,description from units order by unit"));
        u.open();
        for (u.first(); !u.eof(); u.next())
            ctx.units.append({u.field(0)->asString(), u.field(1)->asFloat(), u.field(2)->asString(),
                              u.field(3)->asString()});
        auto d = std::make_unique<trentdesk>(&c, &t, ctx);
        d->division = QStringLiteral("HO");
        // The member is read at each call, so a test moves the time of a desk already made by
        // assigning to clock.
        d->clock = [this] { return clock; };
        d->starter = [this](const QString &program, const QStringList &arguments) {
            // The command line is kept as one string, the program and its arguments joined by
            // blanks, and no process runs. Tests compare it after the placeholders have been
            // filled in.
            started.push_back(s(program + QStringLiteral(" ") + arguments.join(u' ')));
            return kit::ProcessRunner::Result{};
        };
        return d;
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    // A start of `item` for C1 and S1: `hours` booked (or open-ended) at `price`.
    trentstart start(const char *item, double delay, double remain, double price, bool unlimited = false)
    {
        // Preparing already draws the order number, so each call here moves the counter in
        // division until the start is cancelled or refused.
        auto st = desk->preparestart(QString::fromLatin1(item));
        EXPECT_TRUE(st.has_value()) << s(desk->message()) << s(desk->error());
        // A fatal gtest assertion cannot be used in a function that returns a value, so a failed
        // preparation is noted above and an empty start is returned.
        if (!st)
            return {};
        st->customerid = QStringLiteral("C1");
        st->salesmanid = QStringLiteral("S1");
        st->currency = QStringLiteral("IDR");
        st->delay = delay;
        st->remain = remain;
        st->price = price;
        st->unlimited = unlimited;
        // Only delay moves the end; remain is left out. 2 h and 30 min from 10:00 is booked here
        // until 12:00.
        st->endtime = st->starttime.addSecs(static_cast<qint64>(delay * 3600));
        return *st;
    }
    // Changes only the columns named, and only for G1. The others keep what an earlier call gave
    // them, so a test running several settings has to set the common ones again first.
    void group(const std::string &set) { raw().exec("update rentproductgroup set " + set + " where id='G1'"); }

    // Declared in the order of dependence: members are destroyed in reverse, so the desk goes
    // before the transaction and the transaction before the connection.
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<trentdesk> desk;
    std::map<std::string, QVariant> rights;
    // Rents start at 10:00 on 5 March 2026 unless a test moves this first.
    QDateTime clock = at(10);
    std::vector<std::string> started;
};

TEST_F(RentDesk, AStartNumbersTheOrderWritesItsLineAndTakesTheItem)
{
    // the number is drawn at once and goes back on cancel while it is the last
    trentstart a = start("T1", 1, 0, 10000);
    EXPECT_EQ(s(a.transid), "I/SO-000042");
    EXPECT_TRUE(desk->cancelstart(a));
    EXPECT_EQ(value("select salesorderidno from division where id='HO'"), "41");
    a = start("T1", 1, 0, 10000);
    raw().exec("update division set salesorderidno=43 where id='HO'"); // another station drew
    // The number can go back only while the counter still shows it. With 42 drawn here and the
    // counter at 43, lowering it would give 43 out twice, so 42 stays a gap and the next start
    // gets 44.
    EXPECT_FALSE(desk->cancelstart(a));
    EXPECT_EQ(value("select salesorderidno from division where id='HO'"), "43");

    // 2 h 30 at 10,000 less 2,500 an hour ("25.0000" as the dialog types it)
    trentstart b = start("T1", 2, 30, 10000);
    b.percentdisc = QStringLiteral("25.0000");
    b.valuedisc = 2500;
    b.customerguide = QStringLiteral("GD1");
    // Set after the start was prepared, yet the command still runs: the desk takes it from the
    // item's row when the start is applied.
    raw().exec("update rentproduct set execprogram='lamp %status% %id% %name%' where id='T1'");
    ASSERT_TRUE(desk->applystart(b)) << s(desk->message()) << s(desk->error());
    EXPECT_EQ(s(b.transid), "I/SO-000044");
    EXPECT_EQ(value("select concat(status,'|',salesid,'|',customerid,'|',delaytime,'|',remainingtime) from rentproduct "
                    "where id='T1'"),
              "1|I/SO-000044|C1|2|30");
    EXPECT_EQ(value("select concat(kind,'|',customerid,'|',salesmanid,'|',currtrans) from salesorder"), "0|C1|S1|IDR");
    // 2 h 30 is a single line of 2.5 hours. The discount is stored for the whole line: 2.5 x 2,500
    // = 6,250. Gross is 2.5 x 10,000 = 25,000, and net is the difference, 18,750.
    EXPECT_EQ(value("select concat(productid,'|',salesqty,'|',unit,'|',price,'|',valuedisc,'|',grossamount,'|',"
                    "netamount) from salesorderdetail"),
              "SVC1|2.5|HOUR|10000|6250|25000|18750");
    EXPECT_EQ(value("select count(*) from salesorderdetail"), "1");
    EXPECT_EQ(value("select count(*) from salesorderpayments"), "0");
    // The guide had no customer before; the start ties him to the one renting.
    EXPECT_EQ(value("select customerid from customerguide where id='GD1'"), "C1");
    ASSERT_EQ(started.size(), 1u);
    // %id% is filled with the product of the item, not the item's own id T1, and %name% with the
    // customer's name.
    EXPECT_EQ(started[0], "lamp 1 SVC1 Budi");

    // a down payment becomes the order's payment row
    trentstart c = start("T2", 1, 0, 10000);
    c.downpayment = 5000;
    // The ids of the payment types come from the database the test was given, so an existing one
    // is looked up instead of assumed.
    c.paymenttype = std::stoi(value("select min(id) from paymenttype"));
    ASSERT_TRUE(desk->applystart(c)) << s(desk->message()) << s(desk->error());
    // The query has no filter: the first order, started without a down payment, must not have left
    // a row here either.
    EXPECT_EQ(value("select concat(salesid,'|',debit) from salesorderpayments"), "I/SO-000045|5000");
}

TEST_F(RentDesk, BadInputIsRefusedWithTheItemFreeAndTheNumberBack)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into salesorder (salesid,kind,customerid,division) values ('I/SO-000001',0,'C2','HO')");
    raw().exec("set foreign_key_checks=1");
    // The change is made to a start already prepared, as if the dialog were open. The item can
    // therefore be taken by someone else in between, and the desk has to check again when
    // applying.
    struct Case {
        const char *what;
        std::function<void(trentstart &)> change;
        const char *key;
    } cases[] = {
        {"unknown customer", [](trentstart &x) { x.customerid = QStringLiteral("NOBODY"); }, "str_notfound"},
        {"inactive customer", [](trentstart &x) { x.customerid = QStringLiteral("C9"); }, "str_notfound"},
        {"unknown salesman", [](trentstart &x) { x.salesmanid = QStringLiteral("S9"); }, "str_notfound"},
        {"used number", [](trentstart &x) { x.transid = QStringLiteral("I/SO-000001"); }, "str_transidexists"},
        {"unlisted currency", [](trentstart &x) { x.currency = QStringLiteral("OLD"); }, "str_currency"},
        {"item taken meanwhile", [this](trentstart &) { raw().exec("update rentproduct set status=1 where id='T1'"); },
         "str_rentitemtaken"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The last case marks the item as taken, so it is freed before each preparation.
        raw().exec("update rentproduct set status=0 where id='T1'");
        // Read before the start draws its number, so that the comparison at the end shows the
        // number was given back.
        const std::string counter = value("select salesorderidno from division where id='HO'");
        trentstart x = start("T1", 1, 0, 10000);
        c.change(x);
        EXPECT_FALSE(desk->applystart(x));
        EXPECT_EQ(s(desk->message()), c.key);
        // The status is left out on purpose, as one case sets it itself. Customer and order number
        // must both still be empty.
        EXPECT_EQ(value("select concat(customerid,'|',salesid) from rentproduct where id='T1'"), "|");
        EXPECT_EQ(value("select count(*) from salesorder"), "1");
        EXPECT_EQ(value("select count(*) from salesorderdetail"), "0");
        // In the used number case the start no longer carries the number it drew, so the counter
        // is not compared there.
        if (x.transid != QStringLiteral("I/SO-000001"))
            EXPECT_EQ(value("select salesorderidno from division where id='HO'"), counter);
    }
    // a refused customer: nothing is started
    EXPECT_TRUE(started.empty());
}

TEST_F(RentDesk, TheDialogsOkRefusesCustomersItMayNotStartFor)
{
    // This running rent of C1 is what the cases about a customer already renting depend on.
    trentstart x = start("T1", 1, 0, 10000);
    ASSERT_TRUE(desk->applystart(x));
    // The groups are a list separated by semicolons, and an empty list admits any group. A
    // customer already renting is let through when more rents are allowed or when an existing rent
    // is being edited. An empty key means no refusal.
    struct Case {
        const char *what, *customer, *groups;
        bool more, editing;
        const char *key;
    } cases[] = {
        {"unknown", "NOBODY", "", false, false, "str_notfound"},
        {"inactive", "C9", "", false, false, "str_notfound"},
        {"outside the groups", "C2", "H;K", false, false, "str_notfound"},
        {"renting already", "C1", "", false, false, "str_customerrentused"},
        {"renting, may rent more", "C1", "", true, false, ""},
        {"renting, an edit", "C1", "G", false, true, ""},
        {"free customer in the groups", "C2", "H;G", false, false, ""},
        {"a quote in the id", "C2' or '1'='1", "", false, false, "str_notfound"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s(startcustomerrefusal(&conn, QString::fromLatin1(c.customer), QString::fromLatin1(c.groups), c.more,
                                         c.editing)),
                  c.key);
    }
}

TEST_F(RentDesk, ReservedIntervalsAskBeforeAStart)
{
    const std::string pt = value("select min(id) from paymenttype");
    raw().exec("insert into productrentreserv (productrentid,fordate,fortime,todate,totime,paymenttype,refpayment,done)"
               " values ('T1','2026-03-05','10:00:00','2026-03-05','12:00:00'," + pt + ",'',0)");
    // The reservation runs from 10:00 to 12:00. A rent ending at 10:00 sharp already meets it, as
    // both ends count; one from 9 to 13 encloses it; one from 13 to 14 lies clear of it.
    struct Case {
        int from, to;
        bool meets;
    } cases[] = {{9, 10, true}, {9, 13, true}, {13, 14, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        // The item and the two times are all that is filled in, so the answer must not depend on
        // the customer or the price.
        trentstart x;
        x.itemid = QStringLiteral("T1");
        x.starttime = at(c.from);
        x.endtime = at(c.to);
        EXPECT_EQ(desk->startconflict(x).has_value(), c.meets);
    }
}

TEST_F(RentDesk, BillingFollowsTheClockAndTheCheckOutStopsTheRent)
{
    // The rent starts at 10:00 at 60,000 an hour. Checked out at 12:20 it bills 2 x 60,000 + 20 x
    // 1,000 = 140,000. A multiplier of 2 doubles both quantities, to 280,000, but the item still
    // counts 2 hours. A minimum of 3 hours lifts 1 h or 1 h 20 to 3 x 60,000 = 180,000, and after
    // 3 h 20 it adds nothing: 180,000 + 20,000.
    struct Case {
        const char *what;
        std::string groupset;
        int checkhour, checkminute;
        const char *lineafterupdate; // main line quantity looked at then
        const char *counted;         // the item's delaytime then
        const char *lines;           // after the check-out: qty@price per line
        const char *delay;           // the item's delaytime in the history row
        const char *billed;          // the order's amount after the check-out
    } cases[] = {
        {"hour, no rounding", "multiplier=1,minimumdelay=0", 12, 20, "2", "2", "2@60000;20@1000", "2", "140000"},
        {"multiplier 2", "multiplier=2,minimumdelay=0", 12, 20, "4", "2", "4@60000;40@1000", "2", "280000"},
        {"leftover ignored", "multiplier=1,ignoreremainingtime=1", 12, 20, "2", "2", "2@60000", "2", "120000"},
        {"minimum 3 after 1 h", "multiplier=1,minimumdelay=3,ignoreremainingtime=0", 11, 0, "1", "1", "3@60000", "3",
         "180000"},
        // the minimum covers the 20 minutes left over; reached, it keeps them
        {"minimum 3 after 1 h 20", "minimumdelay=3", 11, 20, "1", "1", "3@60000", "3", "180000"},
        {"minimum 3 after 3 h 20", "minimumdelay=3", 13, 20, "3", "3", "3@60000;20@1000", "3", "200000"},
        // a day unit with the limits 00:00 and 23:59, started and checked out on one day
        // (no day counted yet while it runs: the line keeps the start's 1)
        {"day unit, one day", "mainunit=2,remainingunit=1", 18, 0, "1", "0", "1@60000", "1", "60000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The item is freed and the orders and history of the case before are removed, because
        // several queries below would otherwise add up or pick older rows.
        raw().exec("update rentproduct set status=0,salesid='' where id='T1'");
        raw().exec("delete from salesorderdetail");
        raw().exec("delete from salesorder");
        raw().exec("delete from rentproducttrans");
        // Puts all settings back to common values before the case changes its own. A case that
        // leaves one out, such as the leftover flag, relies on this.
        group("mainunit=1,remainingunit=0,limitstart='00:00',limitend='23:59',multiplier=1,minimumdelay=0,"
              "ignoreremainingtime=0");
        group(c.groupset);
        clock = at(10);
        // Open-ended with one hour entered: the line starts at 1 and grows with the clock instead
        // of pausing at 11:00.
        trentstart x = start("T1", 1, 0, 60000, true);
        ASSERT_TRUE(desk->applystart(x)) << s(desk->message());
        const std::string id = s(x.transid);
        clock = at(c.checkhour, c.checkminute);
        // The update rewrites the main line only. The leftover minutes get a line of their own at
        // the check-out, and the minimum is applied there too, which is why 1 hour stands here in
        // the cases with a minimum of 3.
        EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::updated)
            << s(desk->message());
        EXPECT_EQ(value("select salesqty from salesorderdetail where salesid='" + id + "'"), c.lineafterupdate);
        EXPECT_EQ(value("select delaytime from rentproduct where id='T1'"), c.counted);
        // The memo keeps the end entered at the start, 11:00, even though the rent has gone on
        // past it.
        EXPECT_EQ(value("select memo from salesorderdetail where salesid='" + id + "'"),
                  "Start: 2026-03-05 10:00:00 End: 2026-03-05 11:00:00");
        tcheckoutresult r;
        ASSERT_TRUE(desk->checkout(desk->plancheckout(QStringLiteral("T1")), r)) << s(desk->message());
        // Ordered by the line's own number, so the main line comes first and the leftover minutes
        // second.
        EXPECT_EQ(value("select group_concat(concat(salesqty+0,'@',price+0) order by transid separator ';') from "
                        "salesorderdetail where salesid='" + id + "'"),
                  c.lines);
        // The history row carries the order number as its id, and its end is the moment of the
        // check-out, not the booked end.
        EXPECT_EQ(value("select concat(delaytime+0,'|',time(endtime)) from rentproducttrans where id='" + id + "'"),
                  std::string(c.delay) + "|" + QTime(c.checkhour, c.checkminute).toString("HH:mm:ss").toStdString());
        EXPECT_EQ(value("select sum(grossamount) from salesorderdetail where salesid='" + id + "'"), c.billed);
    }
    // 2 at 60,000 and 20 minutes at 1,000 (an hour is 60 minutes)
    group("mainunit=1,remainingunit=0,multiplier=1,minimumdelay=0,ignoreremainingtime=0");
    raw().exec("update rentproduct set status=0,salesid='' where id='T1'");
    clock = at(10);
    trentstart x = start("T1", 1, 0, 60000, true);
    ASSERT_TRUE(desk->applystart(x));
    clock = at(12, 20);
    tcheckoutresult r;
    // No update has run since the start, so the check-out has to count the time itself and reach
    // the same amount as with an update before it.
    ASSERT_TRUE(desk->checkout(desk->plancheckout(QStringLiteral("T1")), r));
    EXPECT_EQ(value("select sum(grossamount) from salesorderdetail where salesid='" + s(x.transid) + "'"), "140000");
}

TEST_F(RentDesk, ABookedRentPausesAtItsEndWithItsOrderUntouched)
{
    trentstart x = start("T1", 1, 0, 60000);
    ASSERT_TRUE(desk->applystart(x));
    raw().exec("update rentproduct set execprogram='lamp %status% %expireddate%' where id='T1'");
    const std::string before = value("select concat(salesqty,'|',memo) from salesorderdetail");
    started.clear();
    clock = at(10, 30);
    // The booked end is still ahead, so there is nothing to bill or pause; the last argument makes
    // the desk run the item's command all the same.
    EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, true), trentupdate::nothing);
    EXPECT_EQ(started, (std::vector<std::string>{"lamp 1 %expireddate%"})); // notify: the status only
    clock = at(11, 0); // its end to the second: no longer later than now
    EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::paused);
    EXPECT_EQ(value("select concat(status,'|',time(endtime)) from rentproduct where id='T1'"), "2|11:00:00");
    EXPECT_EQ(value("select concat(salesqty,'|',memo) from salesorderdetail"), before);
    // Pausing sends 0 as the status although the row now holds 2. The date placeholder is filled
    // this time from the end of the rent, 11:00 on 5 March 2026, as hour, day, month and year with
    // two digits each.
    EXPECT_EQ(started.back(), "lamp 0 11050326");
    // a paused rent is not billed again
    EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::nothing);
}

// An open-ended rent whose order holds no line of its product any more, and
// one whose order is gone: the update counts the time in the item's row and
// leaves the order's lines, or the lack of an order, as they are.
TEST_F(RentDesk, AnOpenEndedRentWithoutItsLineOrItsOrderIsCountedInItsRowOnly)
{
    trentstart x = start("T1", 1, 0, 60000, true);
    ASSERT_TRUE(desk->applystart(x)) << s(desk->message());
    const std::string id = s(x.transid);
    // The line now belongs to another product, so the update finds none for SVC1. It must neither
    // change this one nor add a new one.
    raw().exec("update salesorderdetail set productid='P1' where salesid='" + id + "'");
    // Kept as text because it is run twice, before and after the update, and the two results must
    // be equal.
    const std::string lines = "select group_concat(concat(productid,'@',salesqty+0,'@',price+0) order by transid) from "
                              "salesorderdetail where salesid='" + id + "'";
    const std::string before = value(lines);
    clock = at(12, 20);
    EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::updated) << s(desk->message());
    EXPECT_EQ(value(lines), before);
    EXPECT_EQ(value("select concat(delaytime+0,'|',remainingtime+0) from rentproduct where id='T1'"), "2|20");

    // The lines go first, since they belong to the order and the foreign key checks are on.
    raw().exec("delete from salesorderdetail where salesid='" + id + "'");
    raw().exec("delete from salesorder where salesid='" + id + "'");
    clock = at(13, 40);
    EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::updated) << s(desk->message());
    // 10:00 to 13:40 is 3 h 40. The time is counted from the start again, not added to the 2 h 20
    // stored before, and the rent goes on running.
    EXPECT_EQ(value("select concat(delaytime+0,'|',remainingtime+0,'|',status) from rentproduct where id='T1'"),
              "3|40|1");
    EXPECT_EQ(value("select count(*) from salesorder"), "0");
}

// A check-out runs the item's command with all its values: the status the
// item is left in, the product and the customer's name.
TEST_F(RentDesk, ACheckOutRunsTheItemsCommandWithItsValues)
{
    trentstart x = start("T1", 1, 0, 60000);
    ASSERT_TRUE(desk->applystart(x));
    // Set after the start, and the list is emptied below, so the last command noted can only come
    // from the check-out.
    raw().exec("update rentproduct set execprogram='lamp %status% %id% %name%' where id='T1'");
    started.clear();
    clock = at(10, 30);
    tcheckoutresult r;
    ASSERT_TRUE(desk->checkout(desk->plancheckout(QStringLiteral("T1")), r)) << s(desk->message());
    ASSERT_FALSE(started.empty());
    // The expected status is read from the row after the check-out, so the command must have been
    // given the state the item was really left in.
    EXPECT_EQ(started.back(), "lamp " + value("select status from rentproduct where id='T1'") + " SVC1 Budi");
}

TEST_F(RentDesk, APriceChangeClosesTheSegmentAndGoesOnUnderANewOrder)
{
    group("acumpricechange=1");
    raw().exec("update product set salesprice1=50000 where id='SVC1'");
    trentstart x = start("T1", 1, 0, 50000, true);
    x.currency = QStringLiteral("USD");
    x.rateused = 2;
    ASSERT_TRUE(desk->applystart(x)) << s(desk->message());
    // in USD the price checked is 50,000 x 2: the start priced it at 50,000 typed
    raw().exec("update salesorderdetail set price=100000");
    clock = at(11, 30);
    // The product's price is unchanged: 50,000 at rate 2 is the 100,000 on the line. So this is an
    // ordinary update with no new order.
    EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::updated);
    // At rate 2 the product now costs 120,000 against 100,000 on the line. That difference is what
    // closes the segment at the next update.
    raw().exec("update product set salesprice1=60000 where id='SVC1'");
    clock = at(12, 20);
    EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::newsegment);
    // The closed segment goes into the history under the old order number with the time it ran,
    // 10:00 to 12:20.
    EXPECT_EQ(value("select concat(delaytime+0,'|',remainingtime+0,'|',time(endtime)) from rentproducttrans where id='" +
                    s(x.transid) + "'"),
              "2|20|12:20:00");
    // The same rent goes on without a gap: still running, under the next order number, and
    // starting at the moment the old segment ended.
    EXPECT_EQ(value("select concat(status,'|',salesid,'|',time(starttime)) from rentproduct where id='T1'"),
              "1|I/SO-000043|12:20:00");
    EXPECT_EQ(value("select concat(currtrans,'|',rateused+0,'|',customerid) from salesorder where salesid='I/SO-000043'"),
              "USD|2|C1");
    // The new segment begins with one hour at the new price, 60,000 x 2.
    EXPECT_EQ(value("select concat(salesqty+0,'|',price+0) from salesorderdetail where salesid='I/SO-000043'"),
              "1|120000");
    // no command runs at a price change
    EXPECT_TRUE(started.empty());
}

TEST_F(RentDesk, ARulePriceWithACurrencyFactorIsNoPriceChange)
{
    // The rule gives 70,000 whatever the product's list price of 60,000 is. Product and customer
    // both have to name the rule, which the two updates below do.
    raw().exec("insert into salesdiscrules (id,description,category,kind,formula) values (1,'p',0,0,'70000')");
    raw().exec("update product set salesdiscrules='1' where id='SVC1'");
    raw().exec("update customer set salesdiscrules='1' where id='C1'");
    group("acumpricechange=1");
    truletable table;
    table.load(&conn, QStringLiteral("select id,description,displayname,category,kind,formula from salesdiscrules"));
    // The desk keeps a pointer to this local table, so the table has to stay alive during the
    // calls below.
    desk->rules = &table;
    // The formula is a plain number, so reading it as one is enough in place of a real evaluator.
    desk->evaluator.evaluate = [](const QString &f) { return QVariant(f.toDouble()); };
    trentstart x = start("T1", 1, 0, 140000, true); // the rule's 70,000 at factor 2
    x.currency = QStringLiteral("USD");
    x.rateused = 2;
    ASSERT_TRUE(desk->applystart(x));
    // One update a minute, with the price compared again each time. The rule's 70,000 at rate 2
    // equals the 140,000 on the line, so none may report a new segment; a comparison without the
    // rate would open a new order.
    for (int i = 0; i < 100; ++i) {
        clock = at(10).addSecs(60 * (i + 1));
        ASSERT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::updated) << i;
    }
    EXPECT_EQ(value("select count(*) from salesorder"), "1");
}

TEST_F(RentDesk, ACheckOutClosesTheCustomersRentsOfTheGroupIntoOneInvoiceNumber)
{
    trentstart a = start("T1", 1, 0, 60000, true), b = start("T2", 1, 0, 60000, true);
    ASSERT_TRUE(desk->applystart(a));
    ASSERT_TRUE(desk->applystart(b));
    trentstart c = start("T3", 1, 0, 60000);
    c.customerguide = QStringLiteral("GD1");
    ASSERT_TRUE(desk->applystart(c));
    trentstart other = start("R1", 1, 0, 60000, true); // another group's running rent
    ASSERT_TRUE(desk->applystart(other));
    // The third rent is put into the paused state by hand. The check-out has to include it but
    // must not bill its time again.
    raw().exec("update rentproduct set status=2 where id='T3'");
    raw().exec("set foreign_key_checks=0");
    // An order of the same customer and kind that no rent created. It must stay out of the invoice
    // although it looks like the others.
    raw().exec("insert into salesorder (salesid,kind,customerid,division) values ('SO-WINDOW',0,'C1','HO')");
    raw().exec("set foreign_key_checks=1");
    clock = at(12);
    const tcheckoutplan plan = desk->plancheckout(QStringLiteral("T2"));
    EXPECT_TRUE(plan.mass());
    // Planning from one table gathers all rents of that customer in the same group, the paused one
    // included. The room is left out because it belongs to the other group.
    EXPECT_EQ(plan.items, (QStringList{"T1", "T2", "T3"}));
    tcheckoutresult r;
    ASSERT_TRUE(desk->checkout(plan, r)) << s(desk->message()) << s(desk->error());
    EXPECT_EQ(s(r.invoiceid), "I/SI-000007");
    EXPECT_EQ(r.orders, (QStringList{"I/SO-000042", "I/SO-000043", "I/SO-000044"}));
    EXPECT_EQ(value("select count(*) from rentproducttrans"), "3");
    // A freed item loses its customer but keeps the number of its last order.
    EXPECT_EQ(value("select group_concat(concat(id,':',status,':',customerid,':',salesid) order by id) from rentproduct "
                    "where groupid='G1'"),
              "T1:0::I/SO-000042,T2:0::I/SO-000043,T3:0::I/SO-000044");
    EXPECT_EQ(value("select concat(status,':',customerid) from rentproduct where id='R1'"), "1:C1");
    EXPECT_EQ(value("select customerid from customerguide where id='GD1'"), "");
    EXPECT_EQ(value("select summary from logtransactions where fromtransaction=29"),
              "CHECK-OUT => ID:I/SI-000007; ORDER IDs:I/SO-000042;I/SO-000043;I/SO-000044");
    // the paused rent's order was not billed again: one line each
    EXPECT_EQ(value("select count(*) from salesorderdetail where salesid='I/SO-000044'"), "1");

    // the invoice was never saved: the next check-out takes the orders again
    trentstart d = start("T1", 1, 0, 60000);
    ASSERT_TRUE(desk->applystart(d));
    ASSERT_TRUE(desk->checkout(desk->plancheckout(QStringLiteral("T1")), r));
    // The three orders from before are still without an invoice and come along with the new one.
    EXPECT_EQ(r.orders.size(), 4);
    EXPECT_FALSE(r.orders.contains(QStringLiteral("SO-WINDOW")));
    // The room's order belongs to a rent that is still running, so it cannot be invoiced yet.
    EXPECT_FALSE(r.orders.contains(s(other.transid).c_str()));

    // a customer without rent orders: the item is reset, no invoice drawn
    raw().exec("update salesorder set kind=1");
    trentstart e = start("T2", 1, 0, 60000);
    e.customerid = QStringLiteral("C2");
    ASSERT_TRUE(desk->applystart(e));
    // Repeated because the start just wrote a new order of kind 0. Without this the customer would
    // have a rent order to invoice.
    raw().exec("update salesorder set kind=1");
    const std::string invoices = value("select salesidno from division where id='HO'");
    ASSERT_TRUE(desk->checkout(desk->plancheckout(QStringLiteral("T2")), r));
    EXPECT_TRUE(r.invoiceid.isEmpty());
    EXPECT_EQ(value("select status from rentproduct where id='T2'"), "0");
    // With nothing to invoice the counter must stand still, otherwise there would be a gap in the
    // invoice numbers.
    EXPECT_EQ(value("select salesidno from division where id='HO'"), invoices);
}

// A check-out planned on the screen and run after another station freed one
// of its items, or with an item that is gone, is refused before anything is
// written.
TEST_F(RentDesk, ACheckOutOfAnItemNoLongerRentedIsRefused)
{
    const auto tables = {"rentproduct", "salesorder", "salesorderdetail", "rentproducttrans", "logtransactions"};
    trentstart a = start("T1", 1, 0, 60000, true), b = start("T2", 1, 0, 60000, true);
    ASSERT_TRUE(desk->applystart(a));
    ASSERT_TRUE(desk->applystart(b));
    clock = at(12);
    const tcheckoutplan plan = desk->plancheckout(QStringLiteral("T2"));
    ASSERT_EQ(plan.items, (QStringList{"T1", "T2"}));
    // The missing item is put in front of the freed one, so the message has to name T9 although T1
    // could not be checked out either.
    struct Case {
        const char *what, *item;
        QStringList items;
    } cases[] = {
        {"freed meanwhile", "T1", plan.items},
        {"no such item", "T9", QStringList{QStringLiteral("T9")} + plan.items},
    };
    // Done after the plan was made: the plan still lists T1, so the check-out has to look at the
    // row again and not trust the list.
    raw().exec("update rentproduct set status=0 where id='T1'");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tcheckoutplan p = plan;
        p.items = c.items;
        const std::string before = ztest::tablesnapshot(raw(), tables);
        tcheckoutresult r;
        EXPECT_FALSE(desk->checkout(p, r));
        EXPECT_EQ(s(desk->message()), "str_rentitemtaken");
        // Here error() carries the id of the item that stopped the check-out, for the message to
        // name it.
        EXPECT_EQ(s(desk->error()), c.item);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
    }
}

TEST_F(RentDesk, ACheckOutIntoTheStateOfARunningRentStillBillsTheRentJustClosed)
{
    // the group's check-out state is 2, a state running rents have too
    group("defcheckoutstatus=2");
    trentstart room = start("T1", 1, 0, 50000);
    ASSERT_TRUE(desk->applystart(room)) << s(desk->message());
    trentstart other = start("T2", 1, 0, 60000, true); // the customer's rent going on
    ASSERT_TRUE(desk->applystart(other)) << s(desk->message());
    clock = at(11);
    tcheckoutplan plan = desk->plancheckout(QStringLiteral("T1"));
    // Both tables are in the plan, being of one customer and group. It is cut down to one so that
    // the other rent is still running when the orders are collected.
    plan.items = QStringList{QStringLiteral("T1")}; // this rent only
    tcheckoutresult r;
    ASSERT_TRUE(desk->checkout(plan, r)) << s(desk->message()) << s(desk->error());
    // The item is left in state 2 like a paused rent, but without a customer. The state alone
    // therefore does not tell whether a rent is going on.
    EXPECT_EQ(value("select concat(status,':',customerid,':',salesid) from rentproduct where id='T1'"),
              "2::" + s(room.transid));
    EXPECT_EQ(s(r.invoiceid), "I/SI-000007");
    // The order of the rent just closed is taken although its item shows state 2, while that of
    // the rent still running stays out.
    EXPECT_EQ(r.orders, QStringList{room.transid});
    EXPECT_EQ(value("select sum(grossamount) from salesorderdetail where salesid='" + s(room.transid) + "'"), "50000");
}

TEST_F(RentDesk, AnOpenEndedRentsValueDiscountIsGivenForEveryHourBilled)
{
    rights["057006"] = true;
    group("mainunit=1,remainingunit=0,limitstart='00:00',limitend='23:59',multiplier=1,minimumdelay=0,"
          "ignoreremainingtime=1");
    clock = at(10);
    trentstart x = start("T1", 1, 0, 60000, true);
    x.valuedisc = 5000; // an hour
    ASSERT_TRUE(desk->applystart(x)) << s(desk->message());
    const std::string id = s(x.transid);
    clock = at(13);
    EXPECT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::updated) << s(desk->message());
    // The line stores the discount for the whole quantity, so it has to grow with the hours: 3 x
    // 5,000 = 15,000.
    EXPECT_EQ(value("select concat(salesqty+0,'|',valuedisc+0) from salesorderdetail where salesid='" + id + "'"),
              "3|15000");
    // an edit offers the discount an hour
    auto e = desk->prepareedit(QStringLiteral("T1"));
    ASSERT_TRUE(e.has_value()) << s(desk->message());
    // The way back from the line: 15,000 over 3 hours is 5,000. Offering the total would multiply
    // it by the hours again when the edit is saved.
    EXPECT_DOUBLE_EQ(e->rent.valuedisc, 5000);
    tcheckoutresult r;
    ASSERT_TRUE(desk->checkout(desk->plancheckout(QStringLiteral("T1")), r)) << s(desk->message());
    // 3 hours at 60,000 less 5,000 each: 3 x 55,000 = 165,000.
    EXPECT_EQ(value("select round(sum(grossamount-valuedisc)) from salesorderdetail where salesid='" + id + "'"),
              "165000");
}

TEST_F(RentDesk, EveryStatementFailingInTurnLeavesAllOrNone)
{
    const auto tables = {"rentproduct", "salesorder", "salesorderdetail", "salesorderpayments", "customerguide",
                         "rentproducttrans", "logtransactions"};
    // The numbers live in division, which is not among the tables compared, so they are checked on
    // their own: a failed attempt must give its number back too.
    auto counters = [this] { return value("select concat(salesorderidno,'|',salesidno) from division where id='HO'"); };
    ztest::addfailtriggers(raw(), {"rentproduct", "salesorder", "salesorderdetail", "salesorderpayments",
                                   "customerguide", "rentproducttrans", "logtransactions"});
    const int paytype = std::stoi(value("select min(id) from paymenttype"));
    // Repeats one action, making its first write fail, then its second, and so on, until none is
    // left to fail and it succeeds. After each failure the tables and counters must be as before.
    // The action has to return true only when it is really done, and it must be repeatable from an
    // unchanged state.
    auto tryall = [&](const char *what, const std::function<bool()> &action) {
        SCOPED_TRACE(what);
        const std::string before = ztest::tablesnapshot(raw(), tables), counted = counters();
        int failat = 1;
        for (;; ++failat) {
            SCOPED_TRACE(failat);
            // Ends the loop if the action never succeeds, which would otherwise run for ever.
            ASSERT_LT(failat, 60);
            // These are variables of the session, so they have to be set on the connection the
            // desk writes through. The count starts again from zero for each attempt.
            conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
            if (action())
                break;
            EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
            EXPECT_EQ(counters(), counted);
        }
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=0"));
        // Makes sure that failures really happened. If the triggers did nothing, the action would
        // succeed at once and the loop would prove nothing.
        EXPECT_GT(failat, 3);
        EXPECT_NE(ztest::tablesnapshot(raw(), tables), before);
    };
    tryall("start", [&] {
        // A new start is prepared for each attempt and draws a number again; the refused one
        // before must have returned its own.
        trentstart x = start("T1", 1, 0, 60000, true);
        x.customerguide = QStringLiteral("GD1");
        x.downpayment = 1000;
        x.paymenttype = paytype;
        return desk->applystart(x);
    });
    clock = at(12, 20);
    tryall("update", [&] { return desk->updatesalesorder(QStringLiteral("T1"), false, false) == trentupdate::updated; });
    // Moved on from the update's 12:20, so the check-out has new time to count.
    clock = at(12, 40);
    tryall("check-out", [&] {
        tcheckoutresult r;
        return desk->checkout(desk->plancheckout(QStringLiteral("T1")), r);
    });
    EXPECT_EQ(value("select status from rentproduct where id='T1'"), "0");
}

// A check-out whose connection goes before each of its statements in turn,
// or whose commit's answer is lost: one not done leaves the rent running
// with its numbers and the next check-out does it once; one whose commit
// went through is told done (not rolled back) and is done once.
TEST_F(RentDesk, ACheckOutLostAtAnyStatementOrAtItsCommitsAnswerIsToldAsItWentAndDoneOnce)
{
    ztest::tsavefaults faults(conn, raw());
    // The assertion only leaves this lambda, not the test, so the callers look at HasFatalFailure
    // afterwards.
    auto rent = [&] {
        clock = at(10);
        ASSERT_TRUE(desk->applystart(start("T1", 1, 0, 60000, true))) << s(desk->message()) << s(desk->error());
        clock = at(12);
    };
    auto invoices = [this] { return std::stoi(value("select salesidno from division where id='HO'")); };
    auto histories = [this] { return std::stoi(value("select count(*) from rentproducttrans")); };
    rent();
    if (HasFatalFailure())
        return;
    std::vector<QByteArray> sent;
    {
        // One undisturbed check-out is recorded to learn how many statements it sends. The plan is
        // made before recording begins, so its queries are not counted.
        const tcheckoutplan plan = desk->plancheckout(QStringLiteral("T1"));
        tcheckoutresult r;
        faults.record(sent);
        ASSERT_TRUE(desk->checkout(plan, r)) << s(desk->message()) << s(desk->error());
        faults.off();
        ASSERT_FALSE(r.invoiceid.isEmpty());
    }
    const int commit = ztest::tsavefaults::indexof(sent, "COMMIT");
    ASSERT_GT(commit, 3);
    // One round for each recorded statement, counted from 1, and one more in which the commit
    // arrives but its answer does not. Each round begins with a new rent on the item the round
    // before left free.
    for (int nth = 1; nth <= static_cast<int>(sent.size()) + 1; ++nth) {
        const bool lostanswer = nth > static_cast<int>(sent.size());
        SCOPED_TRACE(lostanswer ? std::string("the commit's answer lost")
                                : "killed before " + std::to_string(nth) + ": " +
                                      sent[static_cast<size_t>(nth - 1)].left(90).toStdString());
        rent();
        if (HasFatalFailure())
            return;
        // Taken before the fault, so that the checks can tell exactly one new invoice and history
        // row from none or two.
        const int invoice = invoices(), history = histories();
        const tcheckoutplan plan = desk->plancheckout(QStringLiteral("T1"));
        if (lostanswer)
            faults.loseanswerofcommit();
        else
            faults.killbefore(nth);
        tcheckoutresult r;
        bool done = false;
        EXPECT_NO_THROW(done = desk->checkout(plan, r));
        faults.off();
        if (!done) {
            // A check-out may report failure only when the connection went no later than the
            // commit. After that the work is stored, and calling it failed would make the user do
            // it twice.
            EXPECT_LE(nth, commit);
            EXPECT_EQ(s(desk->message()), "str_rollbackmsg");
            EXPECT_EQ(value("select status from rentproduct where id='T1'"), "1");
            EXPECT_EQ(invoices(), invoice);
            EXPECT_EQ(histories(), history);
            // The same desk is used again after its connection was lost, so it has to be able to
            // go on working, not just report the failure.
            ASSERT_TRUE(desk->checkout(desk->plancheckout(QStringLiteral("T1")), r))
                << s(desk->message()) << s(desk->error());
        } else if (lostanswer) {
            EXPECT_EQ(s(desk->message()), "str_savedconnectionlost");
        }
        // done once: the item free, one history row, one invoice number
        EXPECT_EQ(value("select status from rentproduct where id='T1'"), "0");
        EXPECT_EQ(histories(), history + 1);
        EXPECT_EQ(invoices(), invoice + 1);
        EXPECT_FALSE(r.invoiceid.isEmpty());
    }
}

TEST_F(RentDesk, TwoStationsStartRecalculateAndCheckOutOnce)
{
    const std::string db = dbname();
    constexpr int rounds = 200;
    // The two threads meet three times a round: after preparing, after starting and after checking
    // out. Both thus prepare while the item is free, and neither checks out before both starts are
    // decided.
    std::barrier sync(2);
    std::atomic<int> wins{0}, outs{0};
    std::vector<int> perround(rounds, 0);
    std::mutex m;
    // Each thread opens its own connection, transaction and desk, as two separate stations would.
    // Only the counters and the fixture's clock are shared.
    auto station = [&](int st) {
        kit::tmysqlconnection c;
        ztest::opencompany(c, db);
        kit::SqlTransaction t(&c);
        auto d = make(c, t);
        for (int round = 0; round < rounds; ++round) {
            auto x = d->preparestart(QStringLiteral("T1"));
            sync.arrive_and_wait();
            bool won = false;
            // A failed preparation skips the start but not the meeting points below. Leaving the
            // round early would keep the other thread waiting for ever.
            if (x) {
                x->customerid = QStringLiteral("C1");
                x->salesmanid = QStringLiteral("S1");
                x->currency = QStringLiteral("IDR");
                x->price = 1000;
                x->endtime = x->starttime.addSecs(3600);
                won = d->applystart(*x);
            }
            if (won) {
                std::lock_guard<std::mutex> l(m);
                ++perround[round];
                ++wins;
            }
            sync.arrive_and_wait();
            // both check the item out at once: one invoice
            tcheckoutresult r;
            // Both may get through the call, so a check-out counts only when it drew an invoice
            // number. One of the two must find nothing left to do.
            if (d->checkout(d->plancheckout(QStringLiteral("T1")), r) && !r.invoiceid.isEmpty())
                ++outs;
            sync.arrive_and_wait();
        }
        (void)st;
    };
    std::thread a(station, 0), b(station, 1);
    // The results are read only after both threads have ended, so no lock is needed from here on.
    a.join();
    b.join();
    for (int round = 0; round < rounds; ++round)
        ASSERT_EQ(perround[round], 1) << round;
    // As many orders as rounds, though both stations tried in each one: the losing start must
    // leave neither an order nor a line behind.
    EXPECT_EQ(value("select count(*) from salesorder"), std::to_string(rounds));
    EXPECT_EQ(value("select count(*) from salesorderdetail"), std::to_string(rounds));
    EXPECT_EQ(value("select count(*) from rentproducttrans"), std::to_string(rounds));
    EXPECT_EQ(outs.load(), rounds);
    EXPECT_EQ(value("select status from rentproduct where id='T1'"), "0");
}

TEST_F(RentDesk, TwoStationsRecalculatingKeepOneMainLinePerRent)
{
    // Twenty more items, X4 to X23, so that each pass has many rows on which the two stations can
    // get in each other's way.
    for (int i = 4; i <= 23; ++i)
        raw().exec("insert into rentproduct (id,name,groupid,status,productid,productmainunit,productremainingunit) "
                   "values ('X" + std::to_string(i) + "','X','G1',0,'SVC1','HOUR','MIN')");
    for (int i = 4; i <= 23; ++i) {
        trentstart x = start(("X" + std::to_string(i)).c_str(), 1, 0, 60000, true);
        ASSERT_TRUE(desk->applystart(x)) << s(desk->message());
    }
    const std::string db = dbname();
    std::barrier sync(2);
    auto station = [&] {
        kit::tmysqlconnection c;
        ztest::opencompany(c, db);
        kit::SqlTransaction t(&c);
        auto d = make(c, t);
        // The variable only counts passes. The clock stays at 12:20, so all five must come to the
        // same quantities, however often they are repeated.
        for (int minute = 1; minute <= 5; ++minute) {
            sync.arrive_and_wait();
            d->recalculate();
        }
    };
    // Set before the threads begin and not changed while they run, as both desks read it.
    clock = at(12, 20);
    std::thread a(station), b(station);
    a.join();
    b.join();
    // One line for each of the twenty rents. The 20 minutes left over get no line while a rent is
    // running, and no station may add a second main line.
    EXPECT_EQ(value("select count(*) from salesorderdetail"), "20");
    // 10:00 to 12:20 holds 2 full hours. An update that added to the stored quantity instead of
    // replacing it would show more.
    EXPECT_EQ(value("select count(*) from salesorderdetail where salesqty=2"), "20");
    EXPECT_EQ(value("select count(*) from rentproduct where status=1"), "20");
}

} // namespace
