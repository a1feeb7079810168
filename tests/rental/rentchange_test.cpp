// Changing a running rent on a company database with the clock given: the
// edit, the cancel and the move, reservations with their down payment, and a
// reservation executed into a rent; every statement failing in turn; two
// stations at once.
#include "rental/engine/deskrules.h"
#include "rental/engine/rentdesk.h"
#include "rental/engine/reservation.h"

#include "app/companyconnection.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/failtriggers.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace rental;

// Turns a QString into a std::string so that expectations compare with plain literals and print
// readably when they fail.
std::string s(const QString &q) { return q.toStdString(); }
// Times fall in March 2026, on the 5th unless a day is given: at(14, 30) is 2026-03-05 14:30:00.
// The expected memos and log texts below spell out that date, so changing it here breaks them.
QDateTime at(int h, int mi = 0, int d = 5) { return QDateTime(QDate(2026, 3, d), QTime(h, mi)); }

// Needs no database: the span and price rules are called directly with fixed inputs.
TEST(RentChangeRules, DefaultSpansAndOnePrice)
{
    // A span in hours or minutes ends one second past the full unit, so 10:15:20 plus an hour
    // gives 11:15:21. Days, months and years get no extra second. A day missing from the target
    // month falls back to its last one: 31 January goes to 28 February 2026, and 29 February 2028
    // to 28 February 2029.
    struct Span {
        const char *what;
        int unit;
        QDateTime now;
        QDateTime end;
    } spans[] = {
        {"hour", unit_hour, QDateTime(QDate(2026, 3, 5), QTime(10, 15, 20)),
         QDateTime(QDate(2026, 3, 5), QTime(11, 15, 21))},
        {"minute", unit_minute, QDateTime(QDate(2026, 3, 5), QTime(10, 15, 20)),
         QDateTime(QDate(2026, 3, 5), QTime(10, 16, 21))},
        {"day", unit_day, QDateTime(QDate(2026, 3, 5), QTime(10, 15, 20)),
         QDateTime(QDate(2026, 3, 6), QTime(10, 15, 20))},
        {"month end", unit_month, QDateTime(QDate(2026, 1, 31), QTime(9, 0)), QDateTime(QDate(2026, 2, 28), QTime(9, 0))},
        {"leap day", unit_year, QDateTime(QDate(2028, 2, 29), QTime(9, 0)), QDateTime(QDate(2029, 2, 28), QTime(9, 0))},
        {"past midnight", unit_hour, QDateTime(QDate(2026, 3, 5), QTime(23, 30, 0)),
         QDateTime(QDate(2026, 3, 6), QTime(0, 30, 1))},
    };
    // The trace prints the case's name with a failure, as the expectations themselves are alike
    // for the whole table.
    for (const Span &c : spans) {
        SCOPED_TRACE(c.what);
        treservation r;
        reservationdefaultspan(c.unit, c.now, r);
        EXPECT_EQ(r.start(), c.now);
        EXPECT_EQ(r.end(), c.end);
    }
    // A unit of 9 leaves the start date unset, so a caller passing such a unit gets no default
    // span at all.
    treservation untouched;
    reservationdefaultspan(9, at(10), untouched);
    EXPECT_FALSE(untouched.fordate.isValid());

    // The results fit rounding to whole numbers with halves going to the even neighbour: 10000.5
    // becomes 10000 and equals 10000.4, while 10001.5 becomes 10002 and differs from 10001.4,
    // which becomes 10001. The discount per unit is compared the same way: 2500.5 equals 2500, but
    // 2501.5 differs from 2501.
    struct Price {
        double p1, v1, p2, v2;
        bool same;
    } prices[] = {{10000.5, 0, 10000.4, 0, true},
                  {10001.5, 0, 10001.4, 0, false},
                  {10000, 2500.5, 10000, 2500, true},
                  {10000, 2501.5, 10000, 2501, false}};
    for (const Price &p : prices)
        EXPECT_EQ(trentdesk::sameprice(p.p1, p.v1, p.p2, p.v2), p.same) << p.p1 << " " << p.v1;
}

// Fixture with one desk and one reservation book sharing a connection and a transaction object.
// Both read the time from the clock member through a callback, so a test moves time for both by
// assigning it. Rows are prepared and checked through raw(), a session apart from conn.
class RentChange : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the database name and raw() used below are taken from it.
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // With the checks off, units can be deleted and rows inserted without regard to which
        // table refers to which. The setting belongs to the session that issues it, so the desk on
        // conn still works with foreign keys enforced.
        raw().exec("set foreign_key_checks=0");
        // HOUR is defined as 60 MIN, which is what turns a price per hour into one per minute:
        // 60,000 an hour becomes 1,000 a minute in the move test.
        raw().exec("delete from units where unit in ('MIN','HOUR')");
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('MIN',1,'MIN','Minute'),"
                   "('HOUR',60,'MIN','Hour')");
        raw().exec("insert ignore into currencies (id,name,symbol,rate,isactive) values ('IDR','Rupiah','Rp',1,1)");
        raw().exec("update currencies set rate=1 where id='IDR'");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,pricelevel,"
                   "customergroup) values ('C0001','Budi',1,0,0,0,'',1,'G'),('C2','Sari',1,0,0,0,'',1,'G')");
        raw().exec("update customer set receivableacc='12.001',downpaymentacc='21.003' where id='C0001'");
        // C2 has no down payment account on purpose: the reservation test expects a down payment
        // from this customer to be refused.
        raw().exec("update customer set receivableacc='12.001',downpaymentacc='' where id='C2'");
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Anton',1)");
        // Two products at 10,000 and 20,000 an hour. T1 and T2 bill the first, T3 and R1 the
        // second, so the choice of target decides whether a move changes the product as well as
        // the item. R1 alone is in group G2.
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,taxtype) values "
                   "('SVC1','Table hour','HOUR','MIN',1,1,10000,0),('SVC2','Big table hour','HOUR','MIN',1,1,20000,0)");
        raw().exec("insert into rentproductgroup (id,name,mainunit,remainingunit,roundmethod,multiplier,minimumdelay,"
                   "acumpricechange,defcheckoutstatus,ignoreremainingtime) values "
                   "('G1','Tables',1,0,0,1,0,0,0,0),('G2','Rooms',1,0,0,1,0,0,0,0)");
        raw().exec("insert into rentproduct (id,name,groupid,status,productid,productmainunit,productremainingunit) "
                   "values ('T1','Table 1','G1',0,'SVC1','HOUR','MIN'),('T2','Table 2','G1',0,'SVC1','HOUR','MIN'),"
                   "('T3','Table 3','G1',0,'SVC2','HOUR','MIN'),('R1','Room 1','G2',0,'SVC2','HOUR','MIN')");
        raw().exec("insert into customerguide (id,name,customerid) values ('GD1','Guide',''),('GD2','Guide 2','')");
        // The counters hold the last number given out. With the journal counter at 7, the first
        // entry drawn is I/JE-000008 and the counter then stands at 8, as the reservation test
        // checks.
        raw().exec("update division set frmsalesorderid='I/SO-%0:6.6d',salesorderidno=41,frmjournalentryid='I/JE-%0:6.6d',"
                   "journalentryidno=7,frmsalesid='I/SI-%0:6.6d',salesidno=6 where id='HO'");
        raw().exec("set foreign_key_checks=1");
        // The payment type's id is read from the database, so expected texts are built from
        // paytype and not from a fixed number.
        paytype = std::stoi(value("select min(id) from paymenttype"));
        raw().exec("update paymenttype set paymentacc='11.001' where id=" + std::to_string(paytype));
        // In this order the rights open the edit, the cancel and the move of a running rent. A
        // test erases one to see the refusal.
        rights = {{"057006", true}, {"057007", true}, {"057011", true}};
        // The desk is made after the rows are in, because make() copies the units table into its
        // context once and would not notice units inserted later.
        desk = make(conn, *trans);
        book = makebook(conn, *trans);
    }
    void TearDown() override
    {
        // Taken down in reverse order of dependence: the book and the desk hold pointers to the
        // transaction and the connection, and the transaction points to the connection, which is
        // closed after them.
        book.reset();
        desk.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // Takes the connection and transaction as arguments so that a second station can have its own.
    // The callbacks capture this, so a desk must not outlive the fixture.
    std::unique_ptr<trentdesk> make(kit::tmysqlconnection &c, kit::SqlTransaction &t)
    {
        tsalescontext ctx;
        ctx.userid = QStringLiteral("tester");
        // The map is searched at the time of the call, so a right erased during a test counts at
        // once for a desk already made. An id that is not in the map gives an empty QVariant, not
        // false.
        ctx.right = [this](const QString &id) {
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
        d->dpmemo = QStringLiteral("DP reservation");
        d->clock = [this] { return clock; };
        // Records the command without starting it, and adds the number of orders that raw() sees
        // at that moment. As raw() is another session, an order deleted but not yet committed
        // would normally still be counted, so the number tells whether the command ran after the
        // commit.
        d->starter = [this](const QString &program, const QStringList &arguments) {
            started.push_back(s(program + QStringLiteral(" ") + arguments.join(u' ')) + "|" +
                              value("select count(*) from salesorder"));
            return kit::ProcessRunner::Result{};
        };
        return d;
    }
    // The book gets the same clock, division and memo as the desk, so a reservation made here can
    // be executed there.
    std::unique_ptr<treservations> makebook(kit::tmysqlconnection &c, kit::SqlTransaction &t)
    {
        auto b = std::make_unique<treservations>(&c, &t, QStringLiteral("tester"));
        b->division = QStringLiteral("HO");
        b->dpmemo = QStringLiteral("DP reservation");
        b->clock = [this] { return clock; };
        return b;
    }
    // Reads through raw(), so expectations look at what was committed and not at changes still
    // pending on conn.
    std::string value(const std::string &sql) { return raw().value(sql); }
    // A running rent of `item` for C0001 from 10:00, `hours` booked at `price`.
    trentstart run(const char *item, double hours, double price, bool unlimited = false, double dp = 0)
    {
        auto st = desk->preparestart(QString::fromLatin1(item));
        // EXPECT and not ASSERT, because an ASSERT macro returns without a value and this method
        // has one to return. The caller then gets an empty trentstart and fails on its own checks.
        EXPECT_TRUE(st.has_value()) << s(desk->message());
        if (!st)
            return {};
        st->customerid = QStringLiteral("C0001");
        st->salesmanid = QStringLiteral("S1");
        st->currency = QStringLiteral("IDR");
        // The hours are split into whole hours and minutes left over: 2.5 gives a delay of 2 and a
        // remain of 30. The end time below is worked out from the same figure, 9,000 seconds after
        // 10:00, which is 12:30. The two must agree.
        st->delay = std::floor(hours);
        st->remain = (hours - std::floor(hours)) * 60;
        st->price = price;
        st->unlimited = unlimited;
        st->downpayment = dp;
        st->paymenttype = paytype;
        st->endtime = st->starttime.addSecs(static_cast<qint64>(hours * 3600));
        EXPECT_TRUE(desk->applystart(*st)) << s(desk->message()) << s(desk->error());
        // The caller gets the filled start back, mainly for its transid, by which the order is
        // found again.
        return *st;
    }
    // Builds a reservation without saving it. The span that newreservation() sets is overwritten
    // with the given one, so a test can ask for reversed, empty or missing times.
    treservation reservation(const char *item, QDateTime from, QDateTime to, double dp = 0)
    {
        treservation r = book->newreservation(QString::fromLatin1(item), unit_hour, from, paytype,
                                              QStringLiteral("IDR"), 1);
        r.fordate = from.date();
        r.fortime = from.time();
        r.todate = to.date();
        r.totime = to.time();
        r.customerid = QStringLiteral("C0001");
        r.customername = QStringLiteral("Budi");
        r.downpayment = dp;
        return r;
    }

    // Members are destroyed in reverse order of declaration, so the connection stays first, then
    // the transaction, then the two objects that point to them.
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<trentdesk> desk;
    std::unique_ptr<treservations> book;
    std::map<std::string, QVariant> rights;
    // Read afresh at each callback, so an assignment takes effect at the next call of the desk or
    // the book.
    QDateTime clock = at(10);
    // One entry per command, as "program arguments|orders left".
    std::vector<std::string> started;
    int paytype = 0;
};

TEST_F(RentChange, AnEditRewritesTheOrderAndLogsTheRentBeforeIt)
{
    // The right is taken away before the rent starts, which shows that starting does not need it
    // while preparing the edit does.
    rights.erase("057006");
    trentstart x = run("T1", 2.5, 10000);
    EXPECT_FALSE(desk->prepareedit(QStringLiteral("T1")).has_value());
    EXPECT_EQ(s(desk->message()), "str_accessdenied");
    rights["057006"] = true;

    // The booked 10:00 to 12:30 comes back as 2 hours and 30 minutes at the price it was started
    // with.
    auto e = desk->prepareedit(QStringLiteral("T1"));
    ASSERT_TRUE(e.has_value()) << s(desk->message());
    EXPECT_EQ(e->rent.delay, 2);
    EXPECT_EQ(e->rent.remain, 30);
    EXPECT_EQ(e->rent.price, 10000);
    // three hours, a new price; a typed number is not taken: the order keeps its own
    e->rent.delay = 3;
    e->rent.remain = 0;
    e->rent.endtime = at(13);
    e->rent.price = 12000;
    e->rent.transid = QStringLiteral("I/SO-999999");
    e->rent.customerguide = QStringLiteral("GD1");
    ASSERT_TRUE(desk->applyedit(*e)) << s(desk->message()) << s(desk->error());
    // Three hours and no minutes give a quantity of 3. The memo keeps the first start of 10:00 and
    // takes the new end, so an edit changes the span but does not restart the rent.
    EXPECT_EQ(value("select concat(salesqty+0,'|',price+0,'|',memo) from salesorderdetail where salesid='" +
                    s(x.transid) + "'"),
              "3|12000|Start: 2026-03-05 10:00:00 End: 2026-03-05 13:00:00");
    EXPECT_EQ(value("select concat(status,'|',salesid,'|',time(endtime),'|',customerguide) from rentproduct where "
                    "id='T1'"),
              "1|" + s(x.transid) + "|13:00:00|GD1");
    // The guide's own row is part of the edit: it must name the customer as soon as the item names
    // the guide.
    EXPECT_EQ(value("select customerid from customerguide where id='GD1'"), "C0001");
    // The rent is now 3 hours at 12,000, yet the log still gives 2+30 at 10,000, so the old values
    // must be gathered before anything is overwritten.
    EXPECT_EQ(value("select summary from logtransactions where fromtransaction=29"),
              "EDIT TRANSACTION => ID:" + s(x.transid) +
                  "; PRODUCT:T1; CUSTOMER:C0001; DURATION:2+30; PRICE:10000; % DISC:; DISC:0; DP:0; PAYMENT TYPE:" +
                  std::to_string(paytype));

    // a lost line and a lost payment row come back
    raw().exec("delete from salesorderdetail");
    auto f = desk->prepareedit(QStringLiteral("T1"));
    ASSERT_TRUE(f.has_value());
    f->rent.price = 12000;
    f->rent.downpayment = 5000;
    f->rent.accepted = false;
    ASSERT_TRUE(desk->applyedit(*f)) << s(desk->message()) << s(desk->error());
    EXPECT_EQ(value("select concat(productid,'|',salesqty+0) from salesorderdetail"), "SVC1|3");
    // the payment not yet accepted stays so on the order and on the item
    EXPECT_EQ(value("select concat(debit+0,'|',paymenttype,'|',accepted) from salesorderpayments"),
              "5000|" + std::to_string(paytype) + "|0");
    EXPECT_EQ(value("select paymentaccepted from rentproduct where id='T1'"), "0");

    // the changed span meets a reservation: the caller asks; the rent's own interval meets nothing
    EXPECT_FALSE(desk->editconflict(*f).has_value());
    raw().exec("insert into productrentreserv (productrentid,fordate,fortime,todate,totime,paymenttype,refpayment,done)"
               " values ('T1','2026-03-05','14:00:00','2026-03-05','15:00:00'," + std::to_string(paytype) + ",'',0)");
    // The edit in hand is what gets checked, not the stored rent: 10:00 to 14:30 runs half an hour
    // into the reservation from 14:00 to 15:00, although the new end has not been saved.
    f->rent.endtime = at(14, 30);
    EXPECT_TRUE(desk->editconflict(*f).has_value());

    // another station checked the rent out meanwhile: refused, nothing written
    raw().exec("update rentproduct set status=2 where id='T1'");
    const std::string before = value("select group_concat(salesqty) from salesorderdetail");
    // The edit was prepared while the rent was running, so applyedit() has to look at the item's
    // status again when it writes.
    EXPECT_FALSE(desk->applyedit(*f));
    EXPECT_EQ(s(desk->message()), "str_rentitemtaken");
    EXPECT_EQ(value("select group_concat(salesqty) from salesorderdetail"), before);
}

TEST_F(RentChange, ACancelDeletesTheOrderFreesTheItemAndRunsTheCommandAfter)
{
    trentstart x = run("T1", 2.5, 10000);
    // The placeholders are filled as the item is freed: %status% becomes 0, and %id% becomes the
    // product SVC1, not the item's id T1.
    raw().exec("update rentproduct set customerguide='GD1',execprogram='lamp %status% %id%' where id='T1'");
    raw().exec("update customerguide set customerid='C0001' where id='GD1'");
    rights.erase("057007");
    EXPECT_FALSE(desk->cancelrent(QStringLiteral("T1")));
    EXPECT_EQ(s(desk->message()), "str_accessdenied");
    rights["057007"] = true;
    // Forgets what was recorded so far, so that the list compared below holds the cancel's command
    // alone.
    started.clear();
    ASSERT_TRUE(desk->cancelrent(QStringLiteral("T1"))) << s(desk->message()) << s(desk->error());
    EXPECT_EQ(value("select count(*) from salesorder where salesid='" + s(x.transid) + "'"), "0");
    EXPECT_EQ(value("select count(*) from salesorderdetail"), "0");
    // A cancelled item loses its customer and start time but keeps the order number and the
    // guide's id. A filled salesid is therefore no sign of a running rent; the status is.
    EXPECT_EQ(value("select concat(status,'|',customerid,'|',salesid,'|',customerguide,'|',coalesce(starttime,'-')) "
                    "from rentproduct where id='T1'"),
              "0||" + s(x.transid) + "|GD1|-");
    // The guide is free for other customers although the item still names GD1.
    EXPECT_EQ(value("select customerid from customerguide where id='GD1'"), "");
    EXPECT_EQ(value("select summary from logtransactions where fromtransaction=29"),
              "DELETE TRANSACTION => ID:" + s(x.transid) +
                  "; PRODUCT:T1; CUSTOMER:C0001; DURATION:2+30; PRICE:10000; % DISC:; DISC:0; DP:0; PAYMENT TYPE:" +
                  std::to_string(paytype));
    // the command ran once the order was gone
    EXPECT_EQ(started, (std::vector<std::string>{"lamp 0 SVC1|0"}));

    // the order already gone: the item is freed and the log written
    trentstart y = run("T2", 1, 10000);
    // The order is removed behind the desk's back. The checks are off so that rows still referring
    // to it do not stop the delete.
    raw().exec("set foreign_key_checks=0");
    raw().exec("delete from salesorderdetail");
    raw().exec("delete from salesorder");
    raw().exec("set foreign_key_checks=1");
    ASSERT_TRUE(desk->cancelrent(QStringLiteral("T2"))) << s(desk->message());
    EXPECT_EQ(value("select status from rentproduct where id='T2'"), "0");
    // One entry from cancelling T1 and one from T2, whose order was missing.
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=29"), "2");
    // a free item has nothing to cancel
    EXPECT_FALSE(desk->cancelrent(QStringLiteral("T2")));
    // A free item is refused with the same key as one that somebody else has taken.
    EXPECT_EQ(s(desk->message()), "str_rentitemtaken");
}

// Covers both outcomes of a move. If the prices count as equal, the one line passes to the
// target's product and price; otherwise the line is closed with the time used so far, and the
// target gets a line of its own for the rest.
TEST_F(RentChange, AMoveTurnsTheLineOverOrSplitsItAtNow)
{
    // A booked 10:00 to 12:30 moved at 11:00 at one price stays a single line of 2.5 hours, taking
    // the new figure 10000.4. At a new price it becomes 1 hour at the old and 1.5 hours at the
    // new. An open-ended rent has no rest to divide, so the target's line begins with a quantity
    // of 1.
    struct Case {
        const char *what;
        double price1, price2;
        bool unlimited;
        const char *target;
        int movehour;
        const char *lines; // product@qty@price in line order
        // an open-ended rent refreshed at 13:30 and checked out at 14:00:
        // its lines then, and the amount billed (none: not checked out)
        const char *refreshed, *checkedout, *billed;
        int moveminute = 0;
        const char *targetspan = nullptr; // the target's start and end after the move
    } cases[] = {
        {"one price", 10000.5, 10000.4, false, "T2", 11, "SVC1@2.5@10000.4", nullptr, nullptr, nullptr},
        {"a new price", 10001.5, 10001.4, false, "T3", 11, "SVC1@1@10001.5;SVC2@1.5@10001.4", nullptr, nullptr,
         nullptr},
        // its booked end passed before the desk paused it: the booked time
        // is billed at the old price and nothing is left for the target
        {"a new price after its end", 10001.5, 10001.4, false, "T3", 13, "SVC1@2.5@10001.5", nullptr, nullptr,
         nullptr, 0, "13:00:00|13:00:00"},
        // moved 20 minutes past the hour: the time left over has its line
        // at the minute's price before the target's starts
        {"open-ended, new price, 20 minutes over", 60000, 90000, true, "R1", 11, "SVC1@1@60000;SVC1@20@1000;SVC2@1@90000",
         nullptr, nullptr, nullptr, 20, "11:20:00|11:20:00"},
        {"open-ended, new price", 10000, 20000, true, "R1", 11, "SVC1@1@10000;SVC2@1@20000", nullptr, nullptr,
         nullptr},
        // the target bills the same product: each part of the rent keeps its
        // own line, 2 h at 60,000 and 2 h at 90,000
        {"open-ended, new price, same product", 60000, 90000, true, "T2", 12, "SVC1@2@60000;SVC1@1@90000",
         "SVC1@2@60000;SVC1@1@90000", "SVC1@2@60000;SVC1@2@90000", "300000"},
    };
    // Ordering by transid lists the lines as they were added, so the part before the move comes
    // first.
    auto orderlines = [this](const trentstart &x) {
        return value("select group_concat(concat(productid,'@',salesqty+0,'@',price+0) order by transid separator "
                     "';') from salesorderdetail where salesid='" + s(x.transid) + "'");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Frees the four items again, since the last case left its rent running on the target.
        raw().exec("update rentproduct set status=0,salesid='',customerid='',customerguide='' where id in "
                   "('T1','T2','T3','R1')");
        raw().exec("update customerguide set customerid=''");
        clock = at(10);
        trentstart x = run("T1", 2.5, c.price1, c.unlimited);
        // run() sets no guide, so the item and the guide's row are tied together by hand, in both
        // directions, as the desk would find them in a rent with a guide.
        raw().exec("update rentproduct set customerguide='GD1' where id='T1'");
        raw().exec("update customerguide set customerid='C0001' where id='GD1'");
        // The target's default guide differs from the one in use, which lets the checks tell a
        // replaced guide from one carried along.
        raw().exec(std::string("update rentproduct set defcustomerguide='GD2' where id='") + c.target + "'");
        clock = at(c.movehour, c.moveminute);
        auto m = desk->preparemove(QStringLiteral("T1"));
        ASSERT_TRUE(m.has_value()) << s(desk->message());
        EXPECT_DOUBLE_EQ(m->price1, c.price1);
        // pricemove() fills in the target's own price and guide. The price is then overwritten
        // with the case's figure, as if typed in, and the discounts are emptied so that the price
        // alone decides between one line and two.
        ASSERT_TRUE(desk->pricemove(*m, QString::fromLatin1(c.target))) << s(desk->message());
        EXPECT_EQ(s(m->targetguide), "GD2");
        m->price = c.price2;
        m->percentdisc.clear();
        m->valuedisc = 0;
        ASSERT_TRUE(desk->applymove(*m)) << s(desk->message()) << s(desk->error());
        EXPECT_EQ(orderlines(x), c.lines);
        // Unlike a cancelled item, one moved away from also loses its order number, because the
        // order now belongs to the target.
        EXPECT_EQ(value("select concat(status,'|',salesid,'|',customerid) from rentproduct where id='T1'"), "0||");
        EXPECT_EQ(value(std::string("select concat(status,'|',salesid,'|',customerid,'|',customerguide) from "
                                    "rentproduct where id='") + c.target + "'"),
                  "1|" + s(x.transid) + "|C0001|GD2");
        // The old guide must be released and the new one bound in the same move, or GD1 would stay
        // tied to a customer it no longer serves.
        EXPECT_EQ(value("select group_concat(concat(id,':',customerid) order by id) from customerguide"),
                  "GD1:,GD2:C0001");
        if (c.targetspan)
            EXPECT_EQ(value(std::string("select concat(time(starttime),'|',time(endtime)) from rentproduct where id='") +
                            c.target + "'"),
                      c.targetspan);
        // The log is not emptied between cases, so the newest entry has to be picked.
        EXPECT_TRUE(value("select summary from logtransactions where fromtransaction=29 order by id desc limit 1")
                        .starts_with("SWITCH PRODUCT => ID:" + s(x.transid) + "; PRODUCT:T1=>" + c.target));
        if (c.checkedout) {
            // The refresh comes an hour and a half after the move and must touch the target's line
            // alone. Both lines bill SVC1, so finding the line by product would hit the closed
            // part as well.
            clock = at(13, 30);
            EXPECT_EQ(desk->updatesalesorder(QString::fromLatin1(c.target), false, false), trentupdate::updated);
            EXPECT_EQ(orderlines(x), c.refreshed);
            clock = at(14);
            tcheckoutresult r;
            ASSERT_TRUE(desk->checkout(desk->plancheckout(QString::fromLatin1(c.target)), r)) << s(desk->message());
            EXPECT_EQ(orderlines(x), c.checkedout);
            // 2 x 60,000 plus 2 x 90,000 makes 300,000; merging the lines under either price would
            // give 240,000 or 360,000.
            EXPECT_EQ(value("select sum(grossamount) from salesorderdetail where salesid='" + s(x.transid) + "'"),
                      c.billed);
            // the part before the move keeps its own times
            EXPECT_EQ(value("select group_concat(memo order by transid separator ';') from salesorderdetail"),
                      "Start: 2026-03-05 10:00:00 End: 2026-03-05 12:00:00;"
                      "Start: 2026-03-05 12:00:00 End: 2026-03-05 14:00:00");
        }
        // The lines and orders go before the next case, because some queries here read the whole
        // detail table without naming an order.
        raw().exec("delete from rentproducttrans");
        raw().exec("delete from salesorderdetail");
        raw().exec("set foreign_key_checks=0");
        raw().exec("delete from salesorder");
        raw().exec("set foreign_key_checks=1");
    }
    // one price keeps the first start; a new price starts the target now
    clock = at(10);
    raw().exec("update rentproduct set status=0,salesid='',customerid='' where id in ('T1','T2','T3','R1')");
    run("T1", 2.5, 10000);
    clock = at(11);
    auto m = desk->preparemove(QStringLiteral("T1"));
    ASSERT_TRUE(desk->pricemove(*m, QStringLiteral("T2")));
    // Equal to the price of the running rent, so the move at 11:00 leaves the line's memo at 10:00
    // to 12:30.
    m->price = 10000;
    ASSERT_TRUE(desk->applymove(*m));
    EXPECT_EQ(value("select memo from salesorderdetail"), "Start: 2026-03-05 10:00:00 End: 2026-03-05 12:30:00");

    // the target taken meanwhile: refused naming it, the rent where it was
    auto n = desk->preparemove(QStringLiteral("T2"));
    ASSERT_TRUE(n.has_value());
    ASSERT_TRUE(desk->pricemove(*n, QStringLiteral("T3")));
    // T3 was free when it was priced. applymove() must therefore check the target again and not
    // rely on what pricemove() found.
    raw().exec("update rentproduct set status=1 where id='T3'");
    const std::string lines = value("select group_concat(concat(productid,salesqty)) from salesorderdetail");
    EXPECT_FALSE(desk->applymove(*n));
    EXPECT_EQ(s(desk->message()), "str_rentitemtaken");
    // message() holds the key of the text and error() the detail that goes with it, here the id of
    // the item that was taken.
    EXPECT_EQ(s(desk->error()), "T3");
    EXPECT_EQ(value("select concat(status,'|',customerid) from rentproduct where id='T2'"), "1|C0001");
    EXPECT_EQ(value("select group_concat(concat(productid,salesqty)) from salesorderdetail"), lines);
    // no target chosen, no right
    n->targetid.clear();
    EXPECT_FALSE(desk->applymove(*n));
    // The right is checked as early as preparemove(), before a target comes into play.
    rights.erase("057011");
    EXPECT_FALSE(desk->preparemove(QStringLiteral("T2")).has_value());
    EXPECT_EQ(s(desk->message()), "str_accessdenied");
}

// Booked 10:00-12:30 at 10,001.50 less 1,000 an hour (2,500 on its line of
// 2.5 h), moved at 11:00 to T3 at a new price: the line closed at the move
// bills 1 h with 1 x 1,000 off.
TEST_F(RentChange, AMoveAtANewPriceClosesTheLineWithItsDiscountPerHour)
{
    clock = at(10);
    trentstart x = run("T1", 2.5, 10001.5);
    // Written straight onto the line, because run() books without a discount. The line holds the
    // amount for its whole quantity, while the move works per hour: 2,500 over 2.5 hours is 1,000.
    raw().exec("update salesorderdetail set valuedisc=2500 where salesid='" + s(x.transid) + "'");
    clock = at(11);
    auto m = desk->preparemove(QStringLiteral("T1"));
    ASSERT_TRUE(m.has_value()) << s(desk->message());
    EXPECT_DOUBLE_EQ(m->valuedisc1, 1000);
    ASSERT_TRUE(desk->pricemove(*m, QStringLiteral("T3"))) << s(desk->message());
    m->price = 10001.4;
    m->percentdisc.clear();
    m->valuedisc = 0;
    ASSERT_TRUE(desk->applymove(*m)) << s(desk->message()) << s(desk->error());
    // The lowest transid is the line closed by the move; the target's line comes after it.
    EXPECT_EQ(value("select concat(productid,'@',salesqty+0,'@',price+0,'@',valuedisc+0) from salesorderdetail where "
                    "salesid='" + s(x.transid) + "' order by transid limit 1"),
              "SVC1@1@10001.5@1000");
}

TEST_F(RentChange, APriceOfTheTargetForTheRentsDuration)
{
    // a booked 10:00-12:30 in an hour group is 2.5 hours: 2.5 x (10,000 - 2,500)
    run("T1", 2.5, 10000);
    auto m = desk->preparemove(QStringLiteral("T1"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->delay, 2);
    EXPECT_EQ(m->remain, 30);
    EXPECT_DOUBLE_EQ(rentsubtotal(getqty(unit_hour, m->delay, m->remain), 10000, 2500), 18750);
    ASSERT_TRUE(desk->pricemove(*m, QStringLiteral("R1")));
    // Pricing a target also brings its group, so a move may lead out of the rent's own group: R1
    // belongs to G2 and costs 20,000.
    EXPECT_EQ(s(m->targetgroup), "G2");
    EXPECT_DOUBLE_EQ(m->price, 20000);
    EXPECT_FALSE(desk->pricemove(*m, QStringLiteral("T1"))); // not a free item
    // The list keeps to the group asked for, so R1 is absent although it is free.
    EXPECT_EQ(desk->freetargets(QStringLiteral("G1"), QStringLiteral("T1")), (QStringList{"T2", "T3"}));
    // T2 rented out meanwhile: no target either
    run("T2", 1, 10000);
    EXPECT_FALSE(desk->pricemove(*m, QStringLiteral("T2")));
    EXPECT_EQ(s(desk->message()), "str_rentitemtaken");
}

TEST_F(RentChange, AReservationKeepsItsSpanFreeAndPostsItsAdvanceOnce)
{
    treservation a = reservation("T1", at(10), at(12));
    ASSERT_TRUE(book->save(a)) << s(book->message()) << s(book->error());
    EXPECT_GT(a.id, 0);
    // Without a down payment nothing is posted and no journal number is drawn.
    EXPECT_TRUE(a.journalid.isEmpty());
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    // Both ends of a span count as taken: after 10:00 to 12:00, a reservation from 12:00 is
    // refused, and so is one ending at 10:00. Equal or reversed ends are refused as blank before
    // any overlap is in question.
    struct Case {
        const char *what;
        QDateTime from, to;
        const char *key;
    } cases[] = {
        {"equal ends", at(14), at(14), "str_reservblank"},
        {"reversed", at(15), at(14), "str_reservblank"},
        {"starts at its end", at(12), at(13), "str_reservedtime"},
        {"ends at its start", at(9), at(10), "str_reservedtime"},
        {"encloses it", at(9), at(13), "str_reservedtime"},
        {"no item", at(14), at(15), "str_notfound"},
        {"no start", QDateTime(), at(15), "str_reservblank"},
    };
    // the journal counter standing at 1: a refused save drew no number and gives none back
    const std::string counter = value("select journalentryidno from division where id='HO'");
    raw().exec("update division set journalentryidno=1 where id='HO'");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The "no item" case passes an empty item id; the others ask for T1.
        treservation r = reservation(std::string(c.what) == "no item" ? "" : "T1", c.from, c.to);
        EXPECT_FALSE(book->save(r));
        EXPECT_EQ(s(book->message()), c.key);
        EXPECT_EQ(value("select journalentryidno from division where id='HO'"), "1");
    }
    raw().exec("update division set journalentryidno=" + counter + " where id='HO'");
    EXPECT_EQ(value("select count(*) from productrentreserv"), "1");
    // One second is enough for a valid span, where equal ends were refused. This also shows that
    // 14:00 itself was free.
    treservation b = reservation("T1", at(14), at(14).addSecs(1));
    EXPECT_TRUE(book->save(b)) << s(book->message());
    a.memo = QStringLiteral("window seat");
    // The first save put the row's id into a, so this one changes that row. The overlap check has
    // to leave out the reservation being saved, or it would collide with itself.
    EXPECT_TRUE(book->save(a)) << s(book->message());
    EXPECT_EQ(value("select concat(memo,'|',useredit) from productrentreserv where id=" + std::to_string(a.id)),
              "window seat|tester");

    // 100 down: a journal number of its own, then 150 under the same number
    treservation c = reservation("T2", at(19), at(21), 100);
    ASSERT_TRUE(book->save(c)) << s(book->message()) << s(book->error());
    EXPECT_EQ(s(c.journalid), "I/JE-000008");
    // The money received is debited to the payment type's account 11.001 and credited to the
    // customer's down payment account 21.003.
    EXPECT_EQ(value("select group_concat(concat(accountid,':',debit+0,':',credit+0) order by debit desc) from "
                    "journaltrans where jtid='I/JE-000008'"),
              "11.001:100:0,21.003:0:100");
    EXPECT_TRUE(ztest::balancedentry(raw(), "I/JE-000008"));
    c.downpayment = 150;
    ASSERT_TRUE(book->save(c));
    EXPECT_EQ(s(c.journalid), "I/JE-000008");
    // Changing the amount replaces the two lines. Had the old ones stayed, the list would show 100
    // as well, and a second number would have taken the counter to 9.
    EXPECT_EQ(value("select group_concat(debit+credit) from journaltrans"), "150,150");
    EXPECT_EQ(value("select journalentryidno from division where id='HO'"), "8");
    ASSERT_TRUE(book->remove(c.id));
    // Removing the reservation takes its journal lines along, so no advance is left in the books
    // without a reservation behind it.
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(value("select count(*) from productrentreserv where id=" + std::to_string(c.id)), "0");

    // a down payment lacking an account is refused naming it, the number back
    treservation d = reservation("T2", at(19), at(21), 100);
    d.customerid = QStringLiteral("C2");
    EXPECT_FALSE(book->save(d));
    // The same key serves for either missing account; error() tells them apart, naming the
    // customer here and the payment type's id in the second try.
    EXPECT_EQ(s(book->message()), "str_account");
    EXPECT_EQ(s(book->error()), "C2");
    EXPECT_EQ(value("select journalentryidno from division where id='HO'"), "8");
    raw().exec("update paymenttype set paymentacc='' where id=" + std::to_string(paytype));
    d.customerid = QStringLiteral("C0001");
    EXPECT_FALSE(book->save(d));
    EXPECT_EQ(s(book->error()), std::to_string(paytype));
}

TEST_F(RentChange, AnExecutedReservationBecomesARentAndTakesItsAdvanceBack)
{
    // The span crosses midnight and the end of the month: 31 March 22:00 to 1 April 00:30 must
    // come out as 2 hours and 30 minutes.
    treservation r = reservation("T1", QDateTime(QDate(2026, 3, 31), QTime(22, 0)),
                                 QDateTime(QDate(2026, 4, 1), QTime(0, 30)), 100);
    ASSERT_TRUE(book->save(r)) << s(book->message());
    // the item in use: nothing
    raw().exec("update rentproduct set status=1 where id='T1'");
    EXPECT_FALSE(desk->prepareexecution(r.id).has_value());
    raw().exec("update rentproduct set status=0 where id='T1'");

    auto x = desk->prepareexecution(r.id);
    ASSERT_TRUE(x.has_value()) << s(desk->message());
    EXPECT_EQ(x->delay, 2);
    EXPECT_EQ(x->remain, 30);
    EXPECT_EQ(s(x->customerid), "C0001");
    EXPECT_EQ(x->downpayment, 100);
    // the dialog cancelled: open, nothing posted, the number back
    EXPECT_TRUE(desk->cancelstart(*x));
    EXPECT_EQ(value("select done from productrentreserv"), "0");

    // A fresh start is needed, as the one before was given up with cancelstart().
    x = desk->prepareexecution(r.id);
    x->salesmanid = QStringLiteral("S1");
    x->price = 10000;
    x->unlimited = true; // billed by the clock: its order is saved again at every update
    ASSERT_TRUE(desk->applyexecution(*x, r.id)) << s(desk->message()) << s(desk->error());
    EXPECT_EQ(value("select concat(status,'|',salesid) from rentproduct where id='T1'"), "1|" + s(x->transid));
    EXPECT_EQ(value("select done from productrentreserv"), "1");
    // The order debits 11.001 and credits 21.003 with 100, and the mirror does the reverse, so
    // both accounts net to zero in this entry. The advance then counts once, through the
    // reservation's own entry.
    EXPECT_EQ(value("select group_concat(concat(accountid,':',debit+0,':',credit+0) order by debit desc) from "
                    "journaltrans where jtid='" + s(x->transid) + "'"),
              "21.003:100:0,11.001:100:0,11.001:0:100,21.003:0:100");
    // (the order's own lines post its down payment row; the mirror takes back what the reservation posted)
    EXPECT_TRUE(ztest::balancedentry(raw(), s(x->transid)));
    // the reservation's own lines stay
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='I/JE-000008'"), "2");
    // the order saved again by the clock keeps the lines that took the advance back
    clock = at(11);
    // Saving the order again rewrites its journal lines. If the mirror pair were lost here, the
    // 100 would stand twice, in the reservation's entry and in the order's.
    ASSERT_EQ(desk->updatesalesorder(QStringLiteral("T1"), false, false), trentupdate::updated) << s(desk->message());
    EXPECT_EQ(value("select group_concat(concat(accountid,':',debit+0,':',credit+0) order by debit desc) from "
                    "journaltrans where jtid='" + s(x->transid) + "'"),
              "21.003:100:0,11.001:100:0,11.001:0:100,21.003:0:100");
    // executed once only
    EXPECT_FALSE(desk->prepareexecution(r.id).has_value());
}

// The actions build on one another: T1 is reserved, the reservation changed and executed, the rent
// edited, moved to T3 and cancelled there. Reordering them takes away the state the next one
// needs.
TEST_F(RentChange, EveryStatementFailingInTurnLeavesAllOrNone)
{
    const auto tables = {"rentproduct", "salesorder", "salesorderdetail", "salesorderpayments", "customerguide",
                         "logtransactions", "productrentreserv", "journaltrans"};
    // The number counters are in the division table, which the snapshot does not cover, so they
    // are compared separately. A failed action must also give back the number it drew.
    auto counters = [this] {
        return value("select concat(salesorderidno,'|',journalentryidno) from division where id='HO'");
    };
    ztest::addfailtriggers(raw(), {"rentproduct", "salesorder", "salesorderdetail", "salesorderpayments",
                                   "customerguide", "logtransactions", "productrentreserv", "journaltrans"});
    // Repeats an action with the failure set one step later each time, until it gets through.
    // While it fails, the tables and counters must look as they did before. An ASSERT in here
    // leaves the lambda alone, so the following actions still run.
    auto tryall = [&](const char *what, const std::function<bool()> &action) {
        SCOPED_TRACE(what);
        const std::string before = ztest::tablesnapshot(raw(), tables), counted = counters();
        int failat = 1;
        for (;; ++failat) {
            SCOPED_TRACE(failat);
            // Ends the loop if an action keeps failing for some other reason than the planned one.
            ASSERT_LT(failat, 80);
            // These are session variables, so they must be set on conn, where the action's
            // statements run. Setting them through raw() would have no effect on the desk.
            conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
            if (action())
                break;
            EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
            EXPECT_EQ(counters(), counted);
        }
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=0"));
        // The action must have failed at least twice before it passed; otherwise the triggers were
        // hardly reached and the comparisons above prove little.
        EXPECT_GT(failat, 2);
        // The successful round must have changed something, or "all or none" would hold for an
        // action that does nothing.
        EXPECT_NE(ztest::tablesnapshot(raw(), tables), before);
    };
    treservation r = reservation("T1", at(19), at(21), 100);
    tryall("reservation", [&] {
        // Works on a copy, so a failed save cannot leave an id or a journal number in r for the
        // next try. On success the copy is assigned to r, because later steps need its id.
        treservation w = r;
        return book->save(w) && (r = w, true);
    });
    tryall("reservation changed", [&] {
        treservation w = r;
        w.downpayment = 150;
        return book->save(w);
    });
    tryall("execution", [&] {
        // Preparing is part of the action, so a failure in it counts too, and each try starts from
        // a fresh number.
        auto x = desk->prepareexecution(r.id);
        if (!x)
            return false;
        x->salesmanid = QStringLiteral("S1");
        x->price = 10000;
        const bool ok = desk->applyexecution(*x, r.id);
        return ok;
    });
    tryall("edit", [&] {
        auto e = desk->prepareedit(QStringLiteral("T1"));
        if (!e)
            return false;
        e->rent.customerguide = QStringLiteral("GD1");
        e->rent.price = 12000;
        return desk->applyedit(*e);
    });
    // An hour into the rent, so that the move from 12,000 to 20,000 has used time to close and
    // takes the path with two lines, which writes more than a move at one price.
    clock = at(11);
    tryall("move", [&] {
        auto m = desk->preparemove(QStringLiteral("T1"));
        if (!m || !desk->pricemove(*m, QStringLiteral("T3")))
            return false;
        m->price = 20000;
        return desk->applymove(*m);
    });
    tryall("cancel", [&] { return desk->cancelrent(QStringLiteral("T3")); });
    // A new reservation is needed, as r was executed above.
    treservation z = reservation("T2", at(19), at(21), 100);
    // Switches the failure off again in case an action above was left early with it still set.
    conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=0"));
    ASSERT_TRUE(book->save(z));
    tryall("reservation deleted", [&] { return book->remove(z.id); });
}

// Both halves race two threads through a barrier. Each thread must reach the barrier equally
// often, so nothing inside the loops may return early: the other thread would wait forever.
TEST_F(RentChange, TwoStationsBookAndMoveOnce)
{
    const std::string db = dbname();
    constexpr int rounds = 200;
    std::barrier sync(2);
    std::atomic<int> booked{0}, moved{0};
    std::vector<int> perround(rounds, 0);
    std::mutex m;
    // Each station has its own connection, transaction and objects, as two computers would. The
    // callbacks still read the fixture's clock and rights from both threads, so the test leaves
    // those alone until the threads are joined.
    auto station = [&](int st) {
        kit::tmysqlconnection c;
        ztest::opencompany(c, db);
        kit::SqlTransaction t(&c);
        auto d = make(c, t);
        auto b = makebook(c, t);
        for (int round = 0; round < rounds; ++round) {
            // 10:00-12:00 and 11:00-13:00 of one item: one of them
            const QDate day = QDate(2027, 1, 1).addDays(round);
            treservation r = b->newreservation(QStringLiteral("T1"), unit_hour, QDateTime(day, QTime(10, 0)),
                                               paytype, QStringLiteral("IDR"), 1);
            r.todate = day;
            // Station 0 asks for 10:00 to 12:00 and station 1 for 11:00 to 13:00. The hour they
            // share is what lets just one of them through.
            r.fortime = QTime(10 + st, 0);
            r.totime = QTime(12 + st, 0);
            // Releases both saves together; the second wait holds the faster station until the
            // slower has finished the round.
            sync.arrive_and_wait();
            if (b->save(r)) {
                std::lock_guard<std::mutex> l(m);
                ++perround[round];
                ++booked;
            }
            sync.arrive_and_wait();
        }
        (void)st;
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    // A 0 would mean that the two refused each other, a 2 that both booked the shared hour.
    for (int round = 0; round < rounds; ++round)
        ASSERT_EQ(perround[round], 1) << round;
    EXPECT_EQ(value("select count(*) from productrentreserv"), std::to_string(rounds));

    // two rents moved onto one free item at once: one moves, both rents stay whole
    constexpr int moves = 200;
    auto mover = [&](const char *item) {
        kit::tmysqlconnection c;
        ztest::opencompany(c, db);
        kit::SqlTransaction t(&c);
        auto d = make(c, t);
        for (int round = 0; round < moves; ++round) {
            auto mv = d->preparemove(QString::fromLatin1(item));
            // Both threads price T3 while it is still free, so the decision is left to
            // applymove(). A thread that could not price it still goes to the barrier, to keep the
            // count even.
            bool priced = mv && d->pricemove(*mv, QStringLiteral("T3"));
            sync.arrive_and_wait();
            if (priced && d->applymove(*mv))
                ++moved;
            sync.arrive_and_wait();
            // whoever moved goes back for the next round
            if (mv && readrentitem(&c, QStringLiteral("T3"))->customerid.isEmpty() == false &&
                readrentitem(&c, QString::fromLatin1(item))->status == 0) {
                // Reached by the winner, whose own item is at status 0 while T3 has a customer.
                // The loser's rent still runs on its own item, so its status is not 0.
                auto back = d->preparemove(QStringLiteral("T3"));
                if (back && d->pricemove(*back, QString::fromLatin1(item)))
                    d->applymove(*back);
            }
            // Holds the loser until the winner has gone back; otherwise it could find T3 still
            // taken when the next round begins.
            sync.arrive_and_wait();
        }
    };
    // With SVC1 on T3 as well, moves there and back are at one price, so the orders keep their
    // single line instead of being split in round after round.
    raw().exec("update rentproduct set productid='SVC1' where id='T3'");
    run("T1", 2, 10000);
    trentstart second = run("T2", 2, 10000);
    (void)second;
    moved = 0;
    std::thread x(mover, "T1"), y(mover, "T2");
    x.join();
    y.join();
    EXPECT_EQ(moved.load(), moves); // each round one of the two moves, then back
    // Two rents under two different orders, with T3 free again: no rent was lost, doubled or put
    // under the other's order during the rounds.
    EXPECT_EQ(value("select count(*) from rentproduct where status=1"), "2");
    EXPECT_EQ(value("select count(distinct salesid) from rentproduct where status=1"), "2");
    EXPECT_EQ(value("select status from rentproduct where id='T3'"), "0");
}

} // namespace
