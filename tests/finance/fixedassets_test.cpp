// Fixed assets: the rules of a group's method, a month's depreciation, and
// the purchase, disposal, run and deletion against the company database,
// each a balanced journal, whole or none.
#include "journalassert.h"

#include "app/companyconnection.h"
#include "finance/engine/fixedassets/fixedassets.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/db/statementhook.h"
#include "support/templatedb.h"

#include <atomic>
#include <barrier>
#include <cmath>
#include <functional>
#include <thread>

namespace {

using ztest::balancedentry;

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }
// Shorthand for dates, in the order year, month, day.
QDate D(int y, int m, int d) { return QDate(y, m, d); }

// Rules that need no database. Life and rate each follow from the other, and their unit depends on
// the method: straight line uses a percentage, 100 / life, and declining balance a fraction, 2 /
// life.
TEST(FixedAssetRules, LifeRateCostAndBookedValue)
{
    using m = tdepmethod;
    // For five years straight line gives 100 / 5 = 20 and declining balance 2 / 5 = 0.4. A life of
    // 0 or less gives a rate of 0 instead of a division by zero, and the two methods without a
    // rate give 0 as well.
    struct LifeCase {
        m method;
        double life, rate;
    } lives[] = {
        {m::straightline, 5, 20},     {m::straightline, 4, 25}, {m::straightline, 0, 0}, {m::decliningbalance, 5, 0.4},
        {m::decliningbalance, -1, 0}, {m::sumofdigits, 5, 0},   {m::none, 5, 0},
    };
    for (const LifeCase &c : lives) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " life " + std::to_string(c.life));
        EXPECT_DOUBLE_EQ(ratefromlife(c.method, c.life), c.rate);
    }
    // The way back: 100 / 25 = 4 years, 2 / 0.4 = 5 years. No value means that the life can't be
    // worked out from a rate of 0 or less. That differs from 0, the answer for the methods that
    // have no rate.
    struct RateCase {
        m method;
        double rate;
        std::optional<double> life;
    } rates[] = {
        {m::straightline, 25, 4},
        {m::straightline, 20, 5},
        {m::decliningbalance, 0.4, 5},
        {m::sumofdigits, 3, 0},
        {m::none, 3, 0},
        {m::straightline, 0, std::nullopt},
        {m::decliningbalance, -1, std::nullopt},
    };
    for (const RateCase &c : rates) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " rate " + std::to_string(c.rate));
        const std::optional<double> life = lifefromrate(c.method, c.rate);
        // Must hold before the value is read: an empty expectation next to a filled result would
        // be dereferenced below.
        ASSERT_EQ(life.has_value(), c.life.has_value());
        if (life)
            EXPECT_DOUBLE_EQ(*life, *c.life);
    }
    // Land and the like have neither life nor rate to enter. Sum of digits has no rate but needs a
    // life, so its fields stay open.
    EXPECT_TRUE(liferatereadonly(m::none));
    EXPECT_FALSE(liferatereadonly(m::sumofdigits));
    // What entering a cost of 12,000 fills in. Without depreciation the whole cost is the salvage
    // value; otherwise salvage starts at 0. The booked value starts at the cost.
    EXPECT_DOUBLE_EQ(costentered(m::none, 12000).salvage, 12000);
    EXPECT_DOUBLE_EQ(costentered(m::straightline, 12000).salvage, 0);
    EXPECT_DOUBLE_EQ(costentered(m::decliningbalance, 12000).booked, 12000);
    // The booked value is kept between 0 and the cost: 13,000 falls to 12,000, 11,000 stays, and
    // -1 becomes 0.
    EXPECT_DOUBLE_EQ(bookedvalue(13000, 12000), 12000);
    EXPECT_DOUBLE_EQ(bookedvalue(11000, 12000), 11000);
    EXPECT_DOUBLE_EQ(bookedvalue(-1, 12000), 0);
}

// monthdepreciation() gets the whole state of an asset in one tdepinput: method, cost, salvage,
// life, rate, present book value and purchase date. It changes nothing itself, so the caller takes
// the amount off the book value.
TEST(FixedAssetRules, MonthsDepreciationByMethodStopsAtSalvage)
{
    const QDate bought = D(2026, 1, 10);
    // straight line: 10,000 over 60 months, then nothing below the salvage value
    tdepinput sl{tdepmethod::straightline, 12000, 2000, 5, 20, 12000, bought};
    int months = 0;
    // Allows up to 70 months where 60 are due, so that a method running on too long shows in the
    // count. The first month of 0 ends the loop.
    for (; months < 70; ++months) {
        const double a = monthdepreciation(sl, bought.addMonths(months + 1));
        if (a == 0)
            break;
        if (months == 0)
            EXPECT_NEAR(a, 166.6667, 0.0001);
        // The amount depends on the book value that is left, so it has to be taken off before the
        // next month is worked out.
        sl.bookvalue -= a;
    }
    EXPECT_EQ(months, 60);
    EXPECT_NEAR(sl.bookvalue, 2000, 1e-6);
    EXPECT_EQ(monthdepreciation(sl, bought.addMonths(62)), 0);

    // a skipped month run late: 783.33 as of its date, but the three months
    // after it are booked already (283.33 left over a salvage of 200)
    tdepinput late{tdepmethod::straightline, 1200, 200, 0.5, 200, 950 - 1000.0 / 6, bought};
    // With nothing booked after the date the month is a full one: 1,000 over half a year is
    // 166.67.
    EXPECT_NEAR(monthdepreciation(late, bought.addMonths(1)), 166.6667, 0.0001);
    // The net of what is booked after the date, negative for depreciation. 783.33 - 500 = 283.33,
    // which leaves 83.33 above the salvage of 200, less than a month's 166.67.
    late.later = -500;
    EXPECT_NEAR(monthdepreciation(late, bought.addMonths(1)), 83.3333, 0.0001);
    // 783.33 - 583.34 = 199.99, already under the salvage of 200. The result is 0 and not a
    // negative month.
    late.later = -583.34;
    EXPECT_EQ(monthdepreciation(late, bought.addMonths(1)), 0);

    // sum of the years' digits, 7,800 over one year: n = 12, S = 78
    tdepinput sd{tdepmethod::sumofdigits, 7800, 0, 1, 0, 7800, bought};
    // Month m gets (n - m) / S of the amount: 12 / 78 x 7,800 = 1,200 at first and 11 / 78 x 7,800
    // = 1,100 a month later.
    EXPECT_NEAR(monthdepreciation(sd, bought), 1200, 1e-9);             // m = 0
    EXPECT_NEAR(monthdepreciation(sd, bought.addDays(31)), 1100, 1e-9); // m = 1
    // 366 days after 10 January 2026 is 11 January 2027: twelve whole months, the extra day
    // doesn't count. At m = n the digits are used up, and later dates give 0 too, not a negative
    // share.
    EXPECT_EQ(wholemonths(bought, bought.addDays(366)), 12);
    EXPECT_EQ(monthdepreciation(sd, bought.addDays(366)), 0); // m = 12
    EXPECT_EQ(monthdepreciation(sd, bought.addDays(800)), 0);
    // with a salvage value the digits share the cost less it: 8,000 less
    // 200 over one year, month 2 (61 days): 10 / 78 x 7,800 = 1,000
    tdepinput sv{tdepmethod::sumofdigits, 8000, 200, 1, 0, 8000, bought};
    EXPECT_NEAR(monthdepreciation(sv, bought.addDays(61)), 1000, 1e-9);

    // declining balance: a fraction of the book value
    tdepinput db{tdepmethod::decliningbalance, 10000, 0, 5, 0.4, 10000, bought};
    // The rate is for a year, so a month takes a twelfth of it: 10,000 x 0.4 / 12 = 333.33.
    EXPECT_NEAR(monthdepreciation(db, bought.addMonths(1)), 333.3333, 0.0001);
    db.salvage = 9900;
    // The same month with a salvage of 9,900: just 100 is left above it, so the 333.33 is cut to
    // 100.
    EXPECT_NEAR(monthdepreciation(db, bought.addMonths(1)), 100, 1e-9);
    // a life of one year, rate 2: 1,200 x 2 / 12 = 200 this month
    tdepinput oneyear{tdepmethod::decliningbalance, 1200, 0, 1, 2, 1200, bought};
    EXPECT_NEAR(monthdepreciation(oneyear, bought.addMonths(1)), 200, 1e-9);

    // a life or rate of 0 depreciates nothing; so does a group not depreciated
    for (tdepinput zero : {tdepinput{tdepmethod::straightline, 12000, 0, 0, 0, 12000, bought},
                           tdepinput{tdepmethod::sumofdigits, 12000, 0, 0, 0, 12000, bought},
                           tdepinput{tdepmethod::decliningbalance, 12000, 0, 5, 0, 12000, bought},
                           tdepinput{tdepmethod::decliningbalance, 12000, 0, 0, 0.4, 12000, bought},
                           tdepinput{tdepmethod::none, 12000, 0, 5, 20, 12000, bought}})
        EXPECT_EQ(monthdepreciation(zero, bought.addMonths(1)), 0);
}

// Runs tfixedassets against the test's company database. The calls under test go through conn,
// while raw() seeds and reads the tables, so the checks see what was stored.
class FixedAssets : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // Two expense accounts are set up, so that a test can switch a group from 61.901 to 61.902
        // after a run has been booked.
        raw().exec("insert into account (id,name,accountgroup) values ('16.901','Equipment','16'),"
                   "('16.902','Accumulated depreciation','16'),('61.901','Depreciation expense','61'),"
                   "('61.902','Depreciation of equipment','61'),"
                   "('71.901','Gain or loss on assets','71'),('11.901','Cash for assets','11')");
        // One group for each method: 1 straight line, 2 sum of digits, 3 declining balance, 0 not
        // depreciated. They share the same four accounts, so lines of different groups can be
        // added together in one run.
        raw().exec("insert into fixedassetgroup (id,name,depreciationmethod,fixedassetacc,depreciationacc,expenseacc,"
                   "gainlostacc) values ('SL','Straight',1,'16.901','16.902','61.901','71.901'),"
                   "('SD','Digits',2,'16.901','16.902','61.901','71.901'),"
                   "('DB','Declining',3,'16.901','16.902','61.901','71.901'),"
                   "('ND','Land',0,'16.901','16.902','61.901','71.901')");
        // With the counter at 0 and four digits, the first number drawn is FA-0001.
        raw().exec("update division set frmjournalentryid='FA-%0:4.4d',journalentryidno=0 where id='HO'");
        raw().exec("insert into departement (id,name,division,isactive) values ('HOD','Office','HO',1)");
        fa = make(conn, *trans);
    }
    void TearDown() override
    {
        // Comes first, because a test that stops at a failed ASSERT leaves its hook set. The hook
        // holds references to that test's locals, and the statements sent during the rest of the
        // teardown would call it.
        kit::setstatementhook(nullptr);
        // Taken down against the order of creation: fa holds pointers to the transaction and the
        // connection, and the transaction to the connection.
        fa.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // Builds a station on the connection and transaction given. Tests with two workstations call
    // it again with a connection of their own.
    static std::unique_ptr<tfixedassets> make(kit::tmysqlconnection &c, kit::SqlTransaction &t)
    {
        tfacontext ctx;
        ctx.userid = QStringLiteral("tester");
        // Translates a single key and returns the others as they are. That is why purchase memos
        // read "Purchase" while those of a run start with str_depreciation.
        ctx.text = [](const QString &key) { return key == QLatin1String("str_purchase") ? L("Purchase") : key; };
        return std::make_unique<tfixedassets>(&c, &t, ctx);
    }
    // A purchase that goes through as it stands. 12,000 less a salvage of 2,000 over five years
    // makes 10,000 / 60 = 166.67 a month, the figure many checks below build on.
    tfapurchase asset(const char *id, double cost = 12000, const char *group = "SL", const char *jtid = nullptr)
    {
        tfapurchase p;
        p.id = L(id);
        p.name = L("Asset ") + L(id);
        p.group = L(group);
        p.division = L("HO");
        p.departement = L("HOD");
        p.acquisitiondate = D(2026, 1, 15);
        p.cost = cost;
        p.usefullife = 5;
        p.depreciationrate = 20;
        p.salvagevalue = 2000;
        p.currentvalue = cost;
        p.account = L("11.901");
        // Without a number of its own the purchase is booked under P- and the asset's id, so P-A1
        // for A1.
        p.jtid = jtid ? L(jtid) : L("P-") + L(id);
        p.date = D(2026, 1, 15);
        return p;
    }
    std::string why() const { return s(fa->result().keys.join(u',')) + " " + s(fa->result().detail); }
    std::string count(const char *table, const std::string &where = "1")
    {
        return raw().value(std::string("select count(*) from ") + table + " where " + where);
    }
    // assets / records / journal lines
    std::string left()
    {
        // The three table counts in one text: a single purchase leaves 1/1/2, one asset, one
        // record and two journal lines. Comparing it before and after a call shows whether
        // anything was written.
        return count("fixedasset") + "/" + count("depreciationrecords") + "/" + count("journaltrans");
    }
    // The journal entry as one text in the order its lines were inserted, rounded to cents, so
    // both the order and the amounts are checked.
    std::string lines(const std::string &jtid)
    {
        return raw().value("select group_concat(concat(accountid,' ',round(debit,2),' ',round(credit,2)) "
                           "order by id separator '; ') from journaltrans where jtid='" +
                           jtid + "'");
    }
    // A whole run as a window does it: work out the list, then save it. It returns false when
    // either half refuses; the result of fa tells why.
    bool run(const QDate &date, const char *jtid, std::vector<tdeprecrow> *listed = nullptr)
    {
        std::vector<tdeprecrow> rows;
        if (!fa->computerun(L("HO"), date, rows))
            return false;
        // Copied before the save, so the caller gets the list as computed. The save may still
        // correct its own rows.
        if (listed)
            *listed = rows;
        return fa->saverun(L("HO"), date, L(jtid), {}, rows);
    }
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tfixedassets> fa;
};

TEST_F(FixedAssets, PurchaseRecordsTheAssetItsRecordAndABalancedJournal)
{
    tfapurchase p = asset("A1");
    p.currentvalue = 13000; // never above the cost
    ASSERT_TRUE(fa->purchase(p)) << why();
    // The asset account is debited at the cost, 12,000, not at the 13,000 given as the current
    // value, and the counter account is credited.
    EXPECT_EQ(lines("P-A1"), "16.901 12000.00 0.00; 11.901 0.00 12000.00");
    EXPECT_TRUE(balancedentry(raw(), "P-A1"));
    // The purchase is the first depreciation record, a debit of the booked value. Later
    // depreciation and disposals are credits, so the book value is the sum of debit - credit.
    EXPECT_EQ(raw().value("select concat(debit,'/',credit,'/',accountid,'/',journalid) from depreciationrecords"),
              "12000/0/11.901/P-A1");
    EXPECT_EQ(raw().value("select concat(currentvalue,'/',active,'/',usercreate) from fixedasset"), "12000/1/tester");
    EXPECT_EQ(raw().value("select min(memo) from journaltrans"), "Purchase Asset A1");
    EXPECT_DOUBLE_EQ(fa->bookvalue(L("A1")), 12000);

    // a group not depreciated keeps its cost as the salvage value
    tfapurchase land = asset("L1", 50000, "ND");
    land.usefullife = 0;
    land.depreciationrate = 0;
    ASSERT_TRUE(fa->purchase(land)) << why();
    EXPECT_EQ(
        raw().value("select concat(usefullife,'/',depreciationrate,'/',salvagevalue) from fixedasset where id='L1'"),
        "0/0/50000");
}

TEST_F(FixedAssets, BadPurchasesWriteNothing)
{
    // Takes the id A0 and the journal number P-A0, which two of the cases then try to use again.
    ASSERT_TRUE(fa->purchase(asset("A0"))) << why();
    // Closes the books of HO up to 31 December 2025. The purchases of January 2026 stay possible;
    // the one moved to 20 December is not.
    raw().exec("insert into journalclose (jtid,jtdate,accountid,division) values ('CL-1','2025-12-31','31.002','HO')");
    const std::string before = left();
    // Each case spoils one field of a valid purchase. Expected are the message keys and the field
    // to return to, which is empty for the closed period.
    struct Case {
        const char *what;
        std::function<void(tfapurchase &)> change;
        const char *keys;
        const char *focus;
    } cases[] = {
        {"cost 0", [](tfapurchase &p) { p.cost = 0; }, "str_notzero", "cost"},
        {"life 0 on a depreciable group", [](tfapurchase &p) { p.usefullife = 0; }, "str_notzero", "usefullife"},
        {"rate 0 on straight line", [](tfapurchase &p) { p.depreciationrate = 0; }, "str_notzero", "depreciationrate"},
        {"no counter account", [](tfapurchase &p) { p.account.clear(); }, "str_account,str_notblank", "account"},
        {"an unknown counter account", [](tfapurchase &p) { p.account = L("99.x'"); }, "str_notfound", "account"},
        {"no journal number", [](tfapurchase &p) { p.jtid = L("  "); }, "str_transid,str_notblank", "jtid"},
        {"a used journal number", [](tfapurchase &p) { p.jtid = L("P-A0"); }, "str_duplicatekey", "jtid"},
        {"a used asset id", [](tfapurchase &p) { p.id = L("A0"); }, "str_duplicatekey", "id"},
        {"a closed period", [](tfapurchase &p) { p.date = D(2025, 12, 20); }, "str_booksclosed", ""},
    };
    // The closed period has to stay the last case: the check after the loop reads the detail of
    // the last refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tfapurchase p = asset("A1");
        c.change(p);
        EXPECT_FALSE(fa->purchase(p));
        EXPECT_EQ(s(fa->result().keys.join(u',')), c.keys);
        EXPECT_EQ(s(fa->result().focus), c.focus);
        EXPECT_EQ(left(), before);
    }
    EXPECT_NE(s(fa->result().detail).find("CL-1"), std::string::npos); // the closing is named

    // sum of the years' digits needs a life, not a rate
    tfapurchase d = asset("D1", 7800, "SD");
    // A straight-line group refuses this same rate of 0. Life 5 from asset() is all this method
    // asks for.
    d.depreciationrate = 0;
    d.salvagevalue = 0;
    EXPECT_TRUE(fa->purchase(d)) << why();
}

TEST_F(FixedAssets, DisposalClearsTheAssetAndPostsTheGainOrLoss)
{
    // The asset stands at 12,000 - 2,000 = 10,000. Sold for 11,000 the gain of 1,000 is credited
    // to 71.901, for 9,000 the loss of 1,000 is debited there, and at 10,000 there is no such
    // line.
    struct Case {
        double price;
        const char *journal;
    } cases[] = {
        {11000, "11.901 11000.00 0.00; 16.902 2000.00 0.00; 16.901 0.00 12000.00; 71.901 0.00 1000.00"},
        {9000, "11.901 9000.00 0.00; 16.902 2000.00 0.00; 16.901 0.00 12000.00; 71.901 1000.00 0.00"},
        {10000, "11.901 10000.00 0.00; 16.902 2000.00 0.00; 16.901 0.00 12000.00"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        const std::string id = "S" + std::to_string(++n);
        ASSERT_TRUE(fa->purchase(asset(id.c_str()))) << why();
        // two years of depreciation already booked
        raw().exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) values ('" + id +
                   "','2026-01-31',0,2000,'61.901','X')");
        tfadisposal d{L(id.c_str()), c.price, L("11.901"), L(("D-" + id).c_str()), D(2026, 3, 1)};
        ASSERT_TRUE(fa->dispose(d)) << why();
        EXPECT_EQ(lines("D-" + id), c.journal);
        EXPECT_TRUE(balancedentry(raw(), "D-" + id));
        // The disposal writes off what was left: 12,000 - 2,000 - 10,000 = 0.
        EXPECT_EQ(raw().value("select round(sum(debit-credit),6) from depreciationrecords where id='" + id + "'"),
                  "0.000000");
        EXPECT_EQ(raw().value("select active from fixedasset where id='" + id + "'"), "0");
        EXPECT_TRUE(fa->disposed(L(id.c_str())));

        // a second disposal, and making it active again, are refused
        d.jtid = L("D2-") + L(id.c_str());
        EXPECT_FALSE(fa->dispose(d));
        EXPECT_EQ(s(fa->result().key()), "str_assetdisposed");
        // The last argument is the active flag. Setting it would bring a sold asset back into the
        // runs. The name can still be changed as long as the flag stays off.
        EXPECT_FALSE(fa->editasset(d.id, L("x"), L("y"), true));
        EXPECT_EQ(s(fa->result().key()), "str_assetdisposed");
        EXPECT_TRUE(fa->editasset(d.id, L("renamed"), L("y"), false)) << why();
        EXPECT_EQ(count("journaltrans", "jtid like 'D2-%'"), "0");
    }
    // not before the asset was bought nor before its last depreciation:
    // refused naming the earliest date, nothing written
    ASSERT_TRUE(fa->purchase(asset("S7"))) << why();
    ASSERT_TRUE(fa->purchase(asset("S8"))) << why();
    raw().exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) values "
               "('S8','2026-01-31',0,166.67,'61.901','X')");
    // An asset with two different dates, booked on 10 January and acquired on the 15th. It shows
    // which of them limits the disposal.
    tfapurchase booked = asset("EB"); // booked five days before it was bought
    booked.date = D(2026, 1, 10);
    ASSERT_TRUE(fa->purchase(booked)) << why();
    // The earliest date allowed is the later of the acquisition and the last depreciation. For EB
    // the 12th lies after the booking but before the acquisition on the 15th, so it is refused. A
    // missing date is refused in the same way.
    struct Early {
        const char *what, *id;
        QDate date;
        const char *earliest;
    } early[] = {
        {"before the purchase", "S7", D(2026, 1, 10), "2026-01-15"},
        {"before the purchase, booked earlier still", "EB", D(2026, 1, 12), "2026-01-15"},
        {"before the last depreciation", "S8", D(2026, 1, 30), "2026-01-31"},
        {"no date", "S8", QDate(), "2026-01-31"},
    };
    for (const Early &e : early) {
        SCOPED_TRACE(e.what);
        const std::string before = left();
        EXPECT_FALSE(fa->dispose({L(e.id), 100, L("11.901"), L("D-E"), e.date}));
        EXPECT_EQ(s(fa->result().key()), "str_disposaldate");
        EXPECT_EQ(s(fa->result().detail), e.earliest);
        EXPECT_EQ(s(fa->result().focus), "date");
        EXPECT_EQ(left(), before);
        EXPECT_EQ(raw().value(std::string("select active from fixedasset where id='") + e.id + "'"), "1");
    }
    EXPECT_TRUE(fa->dispose({L("S8"), 100, L("11.901"), L("D-S8"), D(2026, 1, 31)})) << why(); // on that day

    // a used journal number is refused, as the run refuses it
    ASSERT_TRUE(fa->purchase(asset("S9"))) << why();
    // P-S1 is the number of the first purchase in this test. Accepting it would mix the lines of
    // two documents in one entry.
    EXPECT_FALSE(fa->dispose({L("S9"), 1, L("11.901"), L("P-S1"), D(2026, 3, 1)}));
    EXPECT_EQ(s(fa->result().key()), "str_duplicatekey");
    EXPECT_EQ(count("journaltrans", "jtid='P-S1'"), "2");

    // an asset taken out of use (never disposed of) is not disposed of
    ASSERT_TRUE(fa->purchase(asset("S10"))) << why();
    // The active flag alone decides here: the asset has no disposal, but it is out of use, and the
    // disposal answers with the same key as for a sold one.
    ASSERT_TRUE(fa->editasset(L("S10"), L("Asset S10"), {}, false)) << why();
    EXPECT_FALSE(fa->dispose({L("S10"), 100, L("11.901"), L("D-S10"), D(2026, 3, 1)}));
    EXPECT_EQ(s(fa->result().key()), "str_assetdisposed");
    EXPECT_EQ(count("journaltrans", "jtid='D-S10'") + "/" + count("depreciationrecords", "id='S10' and credit>0"),
              "0/0");
}

TEST_F(FixedAssets, ANumberDrawnAndNotUsedIsGivenBack)
{
    // The counter is stored at once when a number is drawn. Giving it back takes the counter value
    // that the draw returned, here 1, and restores the 0.
    const tdrawnnumber n = fa->drawnumber(L("HO"));
    EXPECT_EQ(s(n.number), "FA-0001");
    EXPECT_EQ(raw().value("select journalentryidno from division where id='HO'"), "1");
    EXPECT_TRUE(fa->givebacknumber(L("HO"), n.counter));
    EXPECT_EQ(raw().value("select journalentryidno from division where id='HO'"), "0");
}

TEST_F(FixedAssets, TheRunDepreciatesEachMonthOnceAndTheHistoryFollows)
{
    // One month of a straight-line asset: (12,000 - 2,000) / 60 = 166.67, credited to accumulated
    // depreciation and debited to the expense.
    ASSERT_TRUE(fa->purchase(asset("A1"))) << why();
    std::vector<tdeprecrow> rows;
    ASSERT_TRUE(run(D(2026, 2, 15), "R-1", &rows)) << why();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].depreciation, 166.6667, 0.0001);
    EXPECT_EQ(lines("R-1"), "16.902 0.00 166.67; 61.901 166.67 0.00");
    EXPECT_TRUE(balancedentry(raw(), "R-1"));

    // the month is done: another day of it is refused, before and inside the
    // save, also once the group books its expense on another account
    for (const char *expense : {"61.901", "61.902"}) {
        SCOPED_TRACE(expense);
        raw().exec(std::string("update fixedassetgroup set expenseacc='") + expense + "' where id='SL'");
        EXPECT_FALSE(run(D(2026, 2, 28), "R-2"));
        EXPECT_EQ(s(fa->result().key()), "str_deprecprocessed");
        // Skips the computation and passes the rows of the first run, as a station would whose
        // list is out of date. The save has to check the month itself.
        EXPECT_FALSE(fa->saverun(L("HO"), D(2026, 2, 28), L("R-2"), {}, rows));
        EXPECT_EQ(s(fa->result().key()), "str_deprecprocessed");
        // A depreciated asset has credits on its record as a disposed one does, and the two must
        // not be confused.
        EXPECT_FALSE(fa->disposed(L("A1")));
    }
    EXPECT_EQ(count("depreciationrecords", "journalid='R-2'"), "0");
    // a used number is refused
    EXPECT_FALSE(run(D(2026, 3, 15), "P-A1"));
    EXPECT_EQ(s(fa->result().key()), "str_duplicatekey");
    ASSERT_TRUE(run(D(2026, 3, 15), "R-3")) << why();

    // The history runs from the purchase on, with a running balance: 12,000, then 11,833.33, then
    // 11,666.67.
    const std::vector<thistoryrow> h = fa->history(L("A1"));
    ASSERT_EQ(h.size(), 3u);
    EXPECT_NEAR(h[0].balance, 12000, 1e-9);
    EXPECT_NEAR(h[1].balance, 11833.33, 0.005);
    EXPECT_NEAR(h[2].balance, 11666.67, 0.005);
    EXPECT_EQ(s(h[2].journalid), "R-3");

    // a disposal is no run: the next month still runs after one
    ASSERT_TRUE(fa->purchase(asset("A2"))) << why();
    // Writes a record in April for A1. If it counted as April's run, the run of 15 April below
    // would be refused as done.
    ASSERT_TRUE(fa->dispose({L("A1"), 0, L("11.901"), L("D-A1"), D(2026, 4, 2)})) << why();
    EXPECT_NEAR(fa->history(L("A1")).back().balance, 0, 1e-6);
    ASSERT_TRUE(run(D(2026, 4, 15), "R-4", &rows)) << why();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(s(rows[0].id), "A2");

    // the asset cannot be deleted once depreciated
    EXPECT_FALSE(fa->deleteasset(L("A2")));
    EXPECT_EQ(s(fa->result().key()), "str_delfadenied");
}

// A month skipped and run after the months that follow it: the run takes
// the asset to its salvage value, not below it (116.67 against 200).
TEST_F(FixedAssets, ASkippedMonthRunLateStopsAtTheSalvageValue)
{
    // Starts at a booked value of 950 on a cost of 1,200, so the asset reaches its salvage value
    // before its six months are over.
    tfapurchase p = asset("A1", 1200);
    p.usefullife = 0.5; // 1,000 over 6 months: 166.67 a month
    p.depreciationrate = 200;
    p.salvagevalue = 200;
    p.currentvalue = 950;
    ASSERT_TRUE(fa->purchase(p)) << why();
    // February is left out. The four runs take 4 x 166.67 = 666.67 off the 950 and leave 283.33.
    const QDate months[] = {D(2026, 1, 31), D(2026, 3, 31), D(2026, 4, 30), D(2026, 5, 31)};
    int n = 0;
    for (const QDate &m : months)
        ASSERT_TRUE(run(m, ("R-" + std::to_string(++n)).c_str())) << why();
    EXPECT_NEAR(fa->bookvalue(L("A1")), 283.33, 0.005);
    std::vector<tdeprecrow> rows;
    ASSERT_TRUE(run(D(2026, 2, 28), "R-FEB", &rows)) << why();
    ASSERT_EQ(rows.size(), 1u);
    // The list shows the value as of the run date: 950 less January's 166.67. The later months
    // don't lower it, but they do limit the amount to 283.33 - 200 = 83.33.
    EXPECT_NEAR(rows[0].currassetvalue, 783.33, 0.005);
    EXPECT_NEAR(rows[0].depreciation, 83.33, 0.005);
    EXPECT_EQ(lines("R-FEB"), "16.902 0.00 83.33; 61.901 83.33 0.00");
    EXPECT_TRUE(balancedentry(raw(), "R-FEB"));
    EXPECT_NEAR(fa->bookvalue(L("A1")), 200, 1e-6);
    // at the salvage value the next month saves nothing
    ASSERT_TRUE(run(D(2026, 6, 30), "R-JUN", &rows)) << why();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].depreciation, 0);
    EXPECT_EQ(count("depreciationrecords", "journalid='R-JUN'"), "0");
}

TEST_F(FixedAssets, TheRunListsSkipsAndTakesOutOfUse)
{
    ASSERT_TRUE(fa->purchase(asset("A1"))) << why();
    tfapurchase late = asset("A2");
    // The asset must have been acquired before the run date; on the day itself it is left out.
    late.acquisitiondate = D(2026, 5, 31); // on the run date: not in the run
    late.date = D(2026, 5, 31);
    ASSERT_TRUE(fa->purchase(late)) << why();
    // A3 and A5 lie on either side of one unit. With 0.75 left A3 is taken out of use and not
    // listed; with 1.50 A5 stays in use and is listed.
    ASSERT_TRUE(fa->purchase(asset("A3"))) << why();
    raw().exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) values "
               "('A3','2026-01-20',0,11999.25,'61.901','X')"); // 0.75 left
    tfapurchase atsalvage = asset("A4");
    ASSERT_TRUE(fa->purchase(atsalvage)) << why();
    raw().exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) values "
               "('A4','2026-01-20',0,10000,'61.901','X')"); // at the salvage value
    ASSERT_TRUE(fa->purchase(asset("A5"))) << why();
    raw().exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) values "
               "('A5','2026-01-20',0,11998.5,'61.901','X')"); // 1.50 left: it stays in use
    std::vector<tdeprecrow> rows;
    ASSERT_TRUE(run(D(2026, 5, 31), "R-1", &rows)) << why();
    // A1, A4 and A5. Just A1 gets a record: A4 stands at its salvage of 2,000 and A5 below it, so
    // neither has anything left to depreciate.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(s(rows[0].id), "A1");
    EXPECT_EQ(s(rows[1].id), "A4");
    EXPECT_EQ(s(rows[2].id), "A5");
    EXPECT_EQ(rows[1].depreciation, 0); // listed, not saved
    EXPECT_EQ(raw().value("select group_concat(id order by id) from fixedasset where active=0"), "A3");
    EXPECT_EQ(count("depreciationrecords", "journalid='R-1'"), "1");
    // each line's memo names the asset that made it
    EXPECT_EQ(raw().value("select group_concat(distinct memo) from journaltrans where jtid='R-1'"),
              "str_depreciation Asset A1");
}

// A month below 1 on its sides: 30 over five years, 0.50 a month.
TEST_F(FixedAssets, AMonthBelowOneIsBookedOnItsSides)
{
    tfapurchase small = asset("M1", 30);
    small.salvagevalue = 0;
    ASSERT_TRUE(fa->purchase(small)) << why();
    // 30 / 60 = 0.50. A test for amounts of at least 1, or a cut to whole units, would lose such
    // an asset's month.
    ASSERT_TRUE(run(D(2026, 2, 28), "R-M")) << why();
    EXPECT_EQ(lines("R-M"), "16.902 0.00 0.50; 61.901 0.50 0.00");
}

// Another workstation changes an asset between the computation of the list
// and its save: the save takes the asset as it is then.
TEST_F(FixedAssets, TheRunSavesTheAssetsAsTheyAreAtTheSave)
{
    // A second workstation with a connection and transaction of its own. Its changes are committed
    // between computerun() and saverun() of the first.
    kit::tmysqlconnection c2;
    ztest::opencompany(c2, dbname());
    kit::SqlTransaction t2(&c2);
    std::unique_ptr<tfixedassets> other = make(c2, t2);
    // Each change makes the computed 166.67 wrong for one asset. The last field is the amount the
    // save should book for it instead; 0 means that no record is written.
    struct Case {
        const char *what;
        std::function<void(const char *id)> change; // on the second connection
        double saved;                               // the changed asset's amount
    } cases[] = {
        {"disposed of",
         [&](const char *id) {
             ASSERT_TRUE(other->dispose({L(id), 100, L("11.901"), L("D-") + L(id), D(2026, 2, 10)}))
                 << s(other->result().keys.join(u','));
         },
         0},
        {"taken out of use",
         [&](const char *id) { ASSERT_TRUE(other->editasset(L(id), L("x"), L("y"), false)); }, 0},
        {"depreciated to 50 above its salvage value",
         [&](const char *id) {
             // 12,000 - 9,950 = 2,050, so 50 is left above the salvage of 2,000 and the month is
             // cut to that.
             kit::SqlQuery q(QStringLiteral("sqlrecords"), &c2); // committed at once
             q.setSql(QStringLiteral("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) "
                                     "values (:pid,'2026-02-01',0,9950,'61.901','X')"));
             q.setParam(QStringLiteral("pid"), L(id));
             q.execSql();
         },
         50},
        {"run down to 0.75 with no salvage value",
         [&](const char *id) {
             // With no salvage value 0.75 is left. That is under one unit, so the asset drops out
             // instead of being depreciated by the rest.
             for (const char *sql : {"update fixedasset set salvagevalue=0 where id=:pid",
                                     "insert into depreciationrecords (id,transdate,debit,credit,accountid,"
                                     "journalid) values (:pid,'2026-02-01',0,11999.25,'61.901','X')"}) {
                 kit::SqlQuery q(QStringLiteral("sqlrecords"), &c2);
                 q.setSql(QLatin1String(sql));
                 q.setParam(QStringLiteral("pid"), L(id));
                 q.execSql();
             }
         },
         0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        // Two assets a round: one stays untouched and must get its full month, which shows that a
        // changed neighbour neither stops nor alters it.
        const std::string keep = "K" + std::to_string(n), changed = "C" + std::to_string(n);
        ASSERT_TRUE(fa->purchase(asset(keep.c_str()))) << why();
        ASSERT_TRUE(fa->purchase(asset(changed.c_str()))) << why();
        // Each round takes the next month, because a division's month can be run just once.
        const QDate date = D(2026, 2, 15).addMonths(n);
        std::vector<tdeprecrow> rows;
        ASSERT_TRUE(fa->computerun(L("HO"), date, rows)) << why();
        // Both are still in the list here, so the difference afterwards comes from the save and
        // not from the computation.
        ASSERT_EQ(rows.size(), 2u);
        c.change(changed.c_str());
        const std::string jtid = "R-" + std::to_string(n);
        ASSERT_TRUE(fa->saverun(L("HO"), date, L(jtid.c_str()), {}, rows)) << why();
        EXPECT_EQ(raw().value("select coalesce(round(sum(credit),2),0) from depreciationrecords where journalid='" +
                              jtid + "' and id='" + changed + "'"),
                  c.saved == 0 ? "0.00" : "50.00");
        EXPECT_EQ(count("depreciationrecords", "journalid='" + jtid + "'"), c.saved == 0 ? "1" : "2");
        EXPECT_EQ(raw().value("select round(credit,2) from depreciationrecords where journalid='" + jtid +
                              "' and id='" + keep + "'"),
                  "166.67");
        EXPECT_TRUE(balancedentry(raw(), jtid));
        // the list tells what was saved
        for (const tdeprecrow &r : rows)
            if (r.id == L(changed.c_str())) {
                // saverun() corrects the rows it was given, so a window showing the list doesn't
                // go on showing the stale 166.67.
                EXPECT_NEAR(r.depreciation, c.saved, 1e-6);
            }
        // never below the salvage value, never a credit past the disposal
        EXPECT_GE(fa->bookvalue(L(changed.c_str())), c.saved == 0 ? -1e-6 : 2000 - 1e-6);
        // the other assets of the division stay out of the next cases
        raw().exec("update fixedasset set active=0 where id in ('" + keep + "','" + changed + "')");
    }
    // Released before its connection closes, because it works on that connection.
    other.reset();
    c2.close();
}

TEST_F(FixedAssets, AssetsOnTheSameAccountsShareOneLinePerSide)
{
    // Three assets of two groups with the same accounts: 166.67 for A1, 24,000 / 60 = 400 for B1,
    // and 10,000 x 0.4 / 12 = 333.33 for C1.
    ASSERT_TRUE(fa->purchase(asset("A1"))) << why();
    tfapurchase b = asset("B1", 24000);
    b.salvagevalue = 0;
    ASSERT_TRUE(fa->purchase(b)) << why();
    tfapurchase d = asset("C1", 10000, "DB");
    d.depreciationrate = 0.4;
    d.salvagevalue = 0;
    ASSERT_TRUE(fa->purchase(d)) << why();
    ASSERT_TRUE(run(D(2026, 2, 15), "R-1")) << why();
    // 166.67 + 400 + 333.33
    EXPECT_EQ(lines("R-1"), "16.902 0.00 900.00; 61.901 900.00 0.00");
    EXPECT_TRUE(balancedentry(raw(), "R-1"));
    // The journal is summed up by account, the records are not. Each asset needs its own for its
    // history and book value.
    EXPECT_EQ(count("depreciationrecords", "journalid='R-1'"), "3");
}

TEST_F(FixedAssets, DeletingAFreshAssetTakesItsJournalAndRecord)
{
    ASSERT_TRUE(fa->purchase(asset("A1"))) << why();
    ASSERT_TRUE(fa->purchase(asset("A2"))) << why();
    ASSERT_TRUE(fa->deleteasset(L("A1"))) << why();
    // What is left belongs to A2: one asset, its purchase record and two lines.
    EXPECT_EQ(left(), "1/1/2");
    EXPECT_EQ(count("journaltrans", "jtid='P-A1'"), "0");
    ASSERT_TRUE(fa->dispose({L("A2"), 100, L("11.901"), L("D-A2"), D(2026, 2, 1)})) << why();
    EXPECT_FALSE(fa->deleteasset(L("A2")));
    EXPECT_EQ(s(fa->result().key()), "str_delfadenied");
    // One asset, a purchase and a disposal record, and 2 + 4 journal lines. The refused delete
    // removed none of them.
    EXPECT_EQ(left(), "1/2/6");
    // any depreciation booked bars the delete, one under a unit as well
    ASSERT_TRUE(fa->purchase(asset("A3"))) << why();
    raw().exec("insert into depreciationrecords (id,transdate,debit,credit,accountid,journalid) values "
               "('A3','2026-01-31',0,0.5,'61.901','X')");
    EXPECT_FALSE(fa->deleteasset(L("A3")));
    EXPECT_EQ(s(fa->result().key()), "str_delfadenied");
}

// A deleted asset leaves nothing behind (no record can outlive its asset),
// so its id bought again starts afresh, under the number it had.
TEST_F(FixedAssets, AnIdBoughtAgainAfterItsDeleteStartsAfresh)
{
    ASSERT_TRUE(fa->purchase(asset("A1"))) << why();
    ASSERT_TRUE(fa->deleteasset(L("A1"))) << why();
    // The database itself refuses a record without its asset. Otherwise an old record could be
    // counted into the value of a new asset with the same id.
    EXPECT_THROW(raw().exec("insert into depreciationrecords (id,transdate,debit,accountid) values "
                            "('A1','2026-01-15',1,'11.901')"),
                 std::exception);
    // Both the id A1 and the number P-A1 are used again. That works only because the delete also
    // removed the old journal lines, as a number in use is refused.
    ASSERT_TRUE(fa->purchase(asset("A1", 9000))) << why();
    const std::vector<thistoryrow> h = fa->history(L("A1"));
    ASSERT_EQ(h.size(), 1u);
    // A record left from the first purchase would show here as a second row or as part of the
    // balance.
    EXPECT_DOUBLE_EQ(h[0].balance, 9000);
    EXPECT_EQ(lines("P-A1"), "16.901 9000.00 0.00; 11.901 0.00 9000.00");
    EXPECT_TRUE(balancedentry(raw(), "P-A1"));
    EXPECT_EQ(left(), "1/1/2");
}

TEST_F(FixedAssets, TheReportIsAsOfADateAndKeepsToTheRights)
{
    // Two assets at 12,000 - 166.67 = 11,833.33 after the run of February. B1 is then disposed of
    // on 1 March, so reports before and after that day differ.
    ASSERT_TRUE(fa->purchase(asset("A1"))) << why();
    ASSERT_TRUE(fa->purchase(asset("B1"))) << why();
    ASSERT_TRUE(run(D(2026, 2, 15), "R-1")) << why();
    ASSERT_TRUE(fa->dispose({L("B1"), 0, L("11.901"), L("D-B1"), D(2026, 3, 1)})) << why();

    // Runs the report's statement and gives each row as its id and its value in cents, so
    // 11,833.33 reads 1183333.
    auto report = [&](const tfareportfilter &f) {
        const tfasql q = fixedassetreportsql(f, {});
        kit::SqlQuery r(QStringLiteral("sqlfixedasset"), &conn);
        r.setSql(q.sql);
        // The filter's values travel as named parameters next to the statement, so a quote inside
        // an id stays part of the value.
        for (auto it = q.params.begin(); it != q.params.end(); ++it)
            r.setParam(it.key(), it.value());
        r.open();
        std::string out;
        for (r.first(); !r.eof(); r.next())
            out += (out.empty() ? "" : "; ") + s(r.fieldByName(L("id"))->asString()) + " " +
                   std::to_string(
                       static_cast<long long>(std::llround(r.fieldByName(L("currassetvalue"))->asFloat() * 100)));
        return out;
    };
    tfareportfilter f;
    f.asof = D(2026, 1, 14);
    EXPECT_EQ(report(f), ""); // before the purchase
    f.asof = D(2026, 2, 20);
    // B1, disposed of later, was held on that date: it counts
    EXPECT_EQ(report(f), "A1 1183333; B1 1183333");
    f.asof = D(2026, 3, 20);
    EXPECT_EQ(report(f), "A1 1183333"); // B1 gone by then
    f.asof = D(2026, 2, 20);
    // Adds the assets already disposed of. On 20 February B1 was still held, so nothing changes;
    // on 20 March it appears with 0.
    f.inactive = true;
    EXPECT_EQ(report(f), "A1 1183333; B1 1183333");
    f.asof = D(2026, 3, 20);
    EXPECT_EQ(report(f), "A1 1183333; B1 0");
    // Both cost exactly 12,000, so a strict comparison finds neither.
    f.costop = L(">");
    f.costvalue = 12000;
    EXPECT_EQ(report(f), "");
    f.costop = L("<= 1 or 1=1 --"); // not an operator: no condition
    EXPECT_EQ(report(f), "A1 1183333; B1 0");
    f.costop.clear();
    // Compared as one whole id that no group has, hence an empty report and not all assets.
    f.group = L("SL' or '1'='1");
    EXPECT_EQ(report(f), "");
    f.group.clear();
    f.groups = {L("DB"), L("SD")};
    EXPECT_EQ(report(f), "");
    // A list of groups may hold unknown ids: SL still matches, and the other one finds nothing.
    f.groups = {L("SL"), L("x' or 1=1 --")};
    EXPECT_EQ(report(f), "A1 1183333; B1 0");
    f.groups.clear();
    f.group = L("SL");
    // Both were acquired on 15 January, one day too early for this condition.
    f.dateop = L(">=");
    f.datevalue = D(2026, 1, 16);
    EXPECT_EQ(report(f), "");
    f.dateop.clear();
    // typed ids are cleaned against the rights
    f.alloweddivisions = {L("BR")};
    EXPECT_EQ(report(f), "");
    // A typed division outside the rights leaves no division at all. It must not fall back to an
    // unfiltered report.
    f.divisions = {L("HO")};
    EXPECT_EQ(report(f), "");
    f.alloweddivisions = {L("HO"), L("BR")};
    EXPECT_EQ(report(f), "A1 1183333; B1 0");
    // The same rule for departements: both assets are in HOD, which is typed but not among those
    // allowed.
    f.alloweddepartements = {L("D9")};
    f.departements = {L("HOD")};
    EXPECT_EQ(report(f), "");
    f.alloweddepartements = {L("HOD")};
    EXPECT_EQ(report(f), "A1 1183333; B1 0");
    f.alloweddepartements.clear();
    // Ids are trimmed, then kept if allowed and not yet in the list: A is dropped, " B " becomes
    // B, C stays, and the second B is a repeat.
    EXPECT_EQ(cleanids({L("A"), L(" B "), L("C"), L("B")}, {L("B"), L("C")}), (QStringList{L("B"), L("C")}));
    // Nothing typed means all that is allowed, not nothing.
    EXPECT_EQ(cleanids({}, {L("B")}), QStringList{L("B")});
}

// As of 31 March: SL1 (bought 15 January for 12,000, 1,000 off at the end
// of February and of March, sold 10 April) was held, at 10,000; SL2, bought
// 1 March, at 12,000.
TEST_F(FixedAssets, TheReportAsOfAPastDateCountsTheAssetsHeldThen)
{
    raw().exec("set foreign_key_checks=0");
    // SL1 is inactive today. The report for a past date may not rely on that flag and has to judge
    // by the records up to the date.
    raw().exec("insert into fixedasset (id,name,fagroup,division,departement,acquisitiondate,cost,active) values "
               "('SL1','Machine one','SL','HO','HOD','2026-01-15',12000,0),"
               "('SL2','Machine two','SL','HO','HOD','2026-03-01',12000,1)");
    // For SL1 12,000 - 1,000 - 1,000 = 10,000 stands until the credit of 10 April brings it to 0.
    raw().exec("insert into depreciationrecords (id,transdate,debit,credit) values "
               "('SL1','2026-01-15',12000,0),('SL1','2026-02-28',0,1000),('SL1','2026-03-28',0,1000),"
               "('SL1','2026-04-10',0,10000),('SL2','2026-03-01',12000,0)");
    raw().exec("set foreign_key_checks=1");
    // As in the test above, but with the values rounded to whole units.
    auto report = [&](const QDate &asof) {
        tfareportfilter f;
        f.asof = asof;
        const tfasql q = fixedassetreportsql(f, {});
        kit::SqlQuery r(QStringLiteral("sqlfixedasset"), &conn);
        r.setSql(q.sql);
        for (auto it = q.params.begin(); it != q.params.end(); ++it)
            r.setParam(it.key(), it.value());
        r.open();
        std::string out;
        for (r.first(); !r.eof(); r.next())
            out += (out.empty() ? "" : "; ") + s(r.fieldByName(L("id"))->asString()) + " " +
                   std::to_string(std::llround(r.fieldByName(L("currassetvalue"))->asFloat()));
        return out;
    };
    EXPECT_EQ(report(D(2026, 3, 31)), "SL1 10000; SL2 12000");
    EXPECT_EQ(report(D(2026, 4, 30)), "SL2 12000"); // sold by then
}

// Every statement of a purchase, disposal, run and delete failing in turn:
// nothing of it stays, the refusal is told, and the next try goes through.
TEST_F(FixedAssets, AStatementFailingInTurnLeavesWholeOrNone)
{
    // Collects the statements sent through conn in their order. Those of other connections are
    // left out, as the hook is called with the connection of each statement.
    auto record = [&](std::vector<QByteArray> &out) {
        kit::setstatementhook([&out, this](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c == &conn)
                out.push_back(sql.simplified());
        });
    };
    auto failat = [&](int nth) {
        // Shared with the hook, because the count has to go on after this lambda has returned.
        auto sent = std::make_shared<int>(0);
        kit::setstatementhook([this, nth, sent](const kit::tmysqlconnection &c, const QByteArray &) {
            // Fails the nth statement alone. The ones after it pass, so the rollback that follows
            // can do its work.
            if (&c == &conn && ++*sent == nth)
                throw kit::DatabaseError(QStringLiteral("failed on purpose"));
        });
    };
    // One operation, how to take it back, and the counts of left() before and after it. The steps
    // build on each other: the run depreciates the asset of the purchase, and the disposal sells
    // it.
    struct Step {
        const char *what;
        std::function<bool()> act;
        std::function<void()> undo; // back to the state before the step
        const char *before, *after; // left()
    };
    std::vector<tdeprecrow> rows;
    Step steps[] = {
        {"purchase", [&] { return fa->purchase(asset("A1")); }, [&] { ASSERT_TRUE(fa->deleteasset(L("A1"))) << why(); },
         "0/0/0", "1/1/2"},
        {"run",
         [&] {
             // Emptied on each call, as the step is repeated many times with the same vector.
             rows.clear();
             // An empty list counts as a failure, so that a run with nothing to save can't pass
             // for a successful one.
             return fa->computerun(L("HO"), D(2026, 2, 15), rows) && !rows.empty() &&
                    fa->saverun(L("HO"), D(2026, 2, 15), L("R-1"), {}, rows);
         },
         [&] {
             raw().exec("delete from journaltrans where jtid='R-1'");
             raw().exec("delete from depreciationrecords where journalid='R-1'");
         },
         "1/1/2", "1/2/4"},
        {"disposal",
         [&] {
             // Four more lines: the 500 received, the accumulated depreciation, the cost, and the
             // loss.
             return fa->dispose({L("A1"), 500, L("11.901"), L("D-1"), D(2026, 3, 1)});
         },
         [&] {
             raw().exec("delete from journaltrans where jtid='D-1'");
             raw().exec("delete from depreciationrecords where journalid='D-1'");
             // Taking out the lines and records isn't enough: the asset has to be active again for
             // the next try.
             raw().exec("update fixedasset set active=1");
         },
         "1/2/4", "1/3/8"},
    };
    for (Step &st : steps) {
        // A first successful pass shows how many statements the step sends. The loop below then
        // fails them one by one.
        std::vector<QByteArray> statements;
        record(statements);
        ASSERT_TRUE(st.act()) << st.what << " " << why();
        kit::setstatementhook(nullptr);
        // Without this an empty recording would skip the loop below and the step would pass with
        // nothing checked.
        ASSERT_GT(statements.size(), 6u);
        ASSERT_EQ(left(), st.after);
        st.undo();
        ASSERT_EQ(left(), st.before);
        // Counted from 1, as failat() counts; the recorded statement is therefore at nth - 1.
        for (int nth = 1; nth <= static_cast<int>(statements.size()); ++nth) {
            SCOPED_TRACE(std::string(st.what) + " failing at " + std::to_string(nth) + ": " +
                         statements[static_cast<size_t>(nth - 1)].left(90).toStdString());
            failat(nth);
            // Starts as true, so that an exception escaping from the step isn't taken for a
            // refusal.
            bool done = true;
            EXPECT_NO_THROW(done = st.act());
            // Removed before the counts are read, so that nothing after the step can fail on
            // purpose.
            kit::setstatementhook(nullptr);
            EXPECT_FALSE(done);
            EXPECT_EQ(s(fa->result().key()), "str_rollbackmsg");
            EXPECT_EQ(left(), st.before);
            // Before the purchase there is no row, and the value reads as empty. In the later
            // steps the asset must still be active, which counts of rows alone would not show.
            EXPECT_EQ(raw().value("select active from fixedasset where id='A1'"), st.before[0] == '0' ? "" : "1");
        }
        // The step goes through on the same connection and object after all those failures, so no
        // transaction was left open. Its result is the state the next step starts from.
        ASSERT_TRUE(st.act()) << st.what << " " << why(); // the values were kept
        ASSERT_EQ(left(), st.after);
        if (std::string(st.what) == "disposal")
            EXPECT_TRUE(balancedentry(raw(), "D-1"));
    }
    // the delete of a fresh asset
    ASSERT_TRUE(fa->purchase(asset("A2"))) << why();
    std::vector<QByteArray> statements;
    record(statements);
    // A3 is there to be deleted successfully, which gives the number of statements of a delete.
    // The failing deletes then work on A2, an asset in the same state.
    ASSERT_TRUE(fa->purchase(asset("A3"))) << why();
    // Drops the statements of the purchase, so that just those of the delete are counted.
    statements.clear();
    ASSERT_TRUE(fa->deleteasset(L("A3"))) << why();
    kit::setstatementhook(nullptr);
    const std::string before = left();
    for (int nth = 1; nth <= static_cast<int>(statements.size()); ++nth) {
        SCOPED_TRACE("delete failing at " + std::to_string(nth));
        failat(nth);
        bool done = true;
        EXPECT_NO_THROW(done = fa->deleteasset(L("A2")));
        kit::setstatementhook(nullptr);
        EXPECT_FALSE(done);
        EXPECT_EQ(left(), before);
    }
    ASSERT_TRUE(fa->deleteasset(L("A2"))) << why();
}

// Two workstations at once, many times: one asset disposed of once, one
// division's month depreciated once.
TEST_F(FixedAssets, TwoStationsAtOnceDisposeAndDepreciateOnce)
{
    constexpr int rounds = 200;
    const std::string db = dbname();
    kit::tmysqlconnection c2;
    ztest::opencompany(c2, db);
    kit::SqlTransaction t2(&c2);
    std::unique_ptr<tfixedassets> other = make(c2, t2);
    // Station 0 works on conn and station 1 on c2, so the two threads share no connection.
    tfixedassets *stations[2] = {fa.get(), other.get()};

    // disposals of one asset
    std::barrier meet(2);
    std::atomic<int> disposed{0};
    std::string failures;
    // Guards the text of failures, to which either thread may add.
    std::mutex m;
    for (int r = 0; r < rounds; ++r) {
        const std::string id = "X" + std::to_string(r);
        ASSERT_TRUE(fa->purchase(asset(id.c_str()))) << why();
        auto station = [&](int st) {
            meet.arrive_and_wait();
            // A number for each station, so the loser is refused for the asset and not for a
            // number in use.
            const std::string jtid = "D" + std::to_string(st) + "-" + id;
            if (stations[st]->dispose({L(id.c_str()), 5000, L("11.901"), L(jtid.c_str()), D(2026, 2, 1)}))
                ++disposed;
            else if (stations[st]->result().key() != QLatin1String("str_assetdisposed")) {
                std::lock_guard lock(m);
                failures += s(stations[st]->result().keys.join(u',')) + " " + s(stations[st]->result().detail) + "\n";
            }
        };
        std::thread a(station, 0), b(station, 1);
        a.join();
        b.join();
    }
    EXPECT_EQ(disposed.load(), rounds);
    EXPECT_EQ(failures, "");
    // One credit an asset: a second disposal of the same asset would raise the count above the 200
    // rounds.
    EXPECT_EQ(count("depreciationrecords", "credit>0"), std::to_string(rounds));
    EXPECT_EQ(raw().value("select count(distinct jtid) from journaltrans where jtid like 'D%'"),
              std::to_string(rounds));

    // runs of one division: a hundred-year asset, one month a round
    tfapurchase longlived = asset("Y1");
    longlived.usefullife = 100;
    longlived.depreciationrate = 1;
    ASSERT_TRUE(fa->purchase(longlived)) << why();
    ASSERT_TRUE(fa->purchase(asset("Y2"))) << why();
    std::atomic<int> runs{0};
    for (int r = 0; r < rounds; ++r) {
        // A new month each round, from February 2026 on, so each round has exactly one run to win.
        const QDate date = D(2026, 2, 10).addMonths(r);
        auto station = [&](int st) {
            std::vector<tdeprecrow> rows;
            meet.arrive_and_wait();
            const std::string jtid = "R" + std::to_string(st) + "-" + std::to_string(r);
            // The other station may have saved the month already, and then the computation
            // refuses. This thread returns without a win, which is no failure.
            if (!stations[st]->computerun(L("HO"), date, rows))
                return;
            // A save with an empty list would not be a run, so it isn't counted as a win.
            if (stations[st]->saverun(L("HO"), date, L(jtid.c_str()), {}, rows) && !rows.empty())
                ++runs;
            else if (!stations[st]->result().ok() &&
                     stations[st]->result().key() != QLatin1String("str_deprecprocessed")) {
                std::lock_guard lock(m);
                failures += s(stations[st]->result().keys.join(u',')) + " " + s(stations[st]->result().detail) + "\n";
            }
        };
        std::thread a(station, 0), b(station, 1);
        a.join();
        b.join();
    }
    EXPECT_EQ(failures, "");
    EXPECT_EQ(runs.load(), rounds);
    // Looks for an asset depreciated twice in one month. Disposals don't disturb the count, since
    // it keeps to the expense account and the two Y assets.
    EXPECT_EQ(raw().value("select count(*) from (select id,year(transdate),month(transdate) from depreciationrecords "
                          "where accountid='61.901' and id like 'Y%' group by 1,2,3 having count(*)>1) as twice"),
              "0");
    // Y1 was depreciated in each of the 200 months, so no round was lost by both stations refusing
    // each other.
    EXPECT_EQ(count("depreciationrecords", "id='Y1' and credit>0"), std::to_string(rounds));
    other.reset();
    c2.close();
}

} // namespace
