// The consignment product reports' own computations on a company
// database: the sold quantities of the consignment purchases refreshed
// from the stock ledger, and the paid-state filter.
#include "consignfixture.h"

#include "consignment/engine/consignreports.h"
#include "ledger/stock/stockledger.h"
#include "ledger/stock/stocklots.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"

namespace {

using namespace ztest;

class ConsignReports : public ConsignDb {
protected:
    // Sells `qty` pieces of P1 for cash.
    void sell(const char *id, double qty)
    {
        tsalescontext c;
        static_cast<tdoccontext &>(c) = context();
        c.defcurrency = Q("IDR");
        c.setvariable = [](const QString &, const QVariant &) {};
        auto m = std::make_unique<tsalesdocmodule>(*salestransmode(1, false), &conn, trans.get(), c);
        m->openlists();
        m->openlist();
        m->newdocument();
        m->choosedivision(Q("HO"));
        m->sqlsales->fieldByName(Q("salesid"))->setAsString(Q(id));
        m->sqlsales->fieldByName(Q("customerid"))->setAsString(Q("C1"));
        m->entercustomer();
        m->newline();
        QString code = Q("P1");
        EXPECT_EQ(m->checkproduct(code), tentry::ok);
        EXPECT_EQ(m->enterproduct(code), tentry::ok);
        m->enterqty(qty, true);
        EXPECT_TRUE(m->postline()) << s(m->message());
        kit::DataSet *p = m->sqlpaymentdetail;
        p->append();
        for (const auto &[f, v] : std::vector<std::pair<const char *, QVariant>>{
                 {"paymenttype", 1}, {"debit", qty * 8}, {"accepted", 1}, {"kind", 0}, {"discountvalue", 0},
                 {"expensevalue", 0}, {"discountpercent", 0}, {"expensepercent", 0}, {"refpayment", QString()},
                 {"currtrans", Q("IDR")}, {"ratedefault", 1}, {"rateused", 1}, {"duedate", QDate::currentDate()},
                 {"usercreate", Q("tester")}})
            p->fieldByName(Q(f))->setValue(v);
        p->post();
        m->getsummary();
        EXPECT_TRUE(m->save()) << s(m->message()) << " " << s(m->error());
    }
    std::string soldqty()
    {
        return value("select group_concat(salesqty+0 order by transid) from purchaseconsigndetail where "
                     "purchaseid='CP1'");
    }
};

TEST_F(ConsignReports, TheSoldQuantityIsSharedOverThePurchasesLines)
{
    struct Case {
        const char *what;
        std::vector<std::pair<double, const char *>> lines; // quantity, unit
        double sold;                                          // pieces
        double returned;                                      // pieces, off the first line
        const char *expected;
    } cases[] = {
        {"two boxes of 12, 6 pieces sold", {{2, "BOX"}}, 6, 0, "0.5"},
        {"two lines, each up to what it received", {{4, "PCS"}, {6, "PCS"}}, 7, 0, "4,3"},
        {"a return lowers what the first line can have sold", {{4, "PCS"}, {6, "PCS"}}, 5, 2, "2,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("set foreign_key_checks=0");
        for (const char *t : {"inventory", "stocklot", "purchaseconsign", "purchaseconsigndetail", "sales",
                              "salesdetail", "salespayments", "journaltrans"})
            raw().exec(std::string("delete from ") + t);
        raw().exec("update division set purchaseidno=0,purchasereturnidno=0 where id='HO'");
        raw().exec("set foreign_key_checks=1");
        {
            auto &m = purchase();
            header(m);
            for (const auto &[qty, unit] : c.lines)
                line(m, "P1", qty, 5 * (std::string(unit) == "BOX" ? 12 : 1), unit);
            ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
        }
        if (c.returned > 0)
            ASSERT_TRUE(returned("CP1", c.returned)) << s(doc->result().key()) << " " << s(doc->result().detail);
        sell("INV1", c.sold);
        // written through a temporary table, the server's JSON table and by
        // plain values alike
        // (the quantities put aside by hand: the whole check sets them)
        for (tsoldwrite how : {tsoldwrite::astable, tsoldwrite::asserver, tsoldwrite::values}) {
            raw().exec("update purchaseconsigndetail set salesqty=0");
            EXPECT_GT(refreshconsignsold(conn, *trans, context().units, {Q("CP1")}, how, tsoldscope::everything), 0);
            EXPECT_EQ(soldqty(), c.expected);
            // a second refresh, and a second check, find nothing to change
            EXPECT_EQ(refreshconsignsold(conn, *trans, context().units, {Q("CP1")}, how), 0);
            EXPECT_EQ(refreshconsignsold(conn, *trans, context().units, {Q("CP1")}, how, tsoldscope::everything), 0);
        }
    }
}

// A refresh reads the purchases whose lots changed since it last read
// them, through the saves that change them; the whole check reads every
// purchase named, and so also sets a quantity changed by hand.
TEST_F(ConsignReports, ARefreshReadsThePurchasesWhoseLotsChangedAndTheCheckReadsAll)
{
    const std::string cp1 = received(10, 5), cp2 = received(5, 5);
    ASSERT_EQ(cp1, "CP1");
    ASSERT_EQ(cp2, "CP2");
    const QStringList both{Q("CP1"), Q("CP2")};
    auto refresh = [&](tsoldscope scope = tsoldscope::changed) {
        return refreshconsignsold(conn, *trans, context().units, both, tsoldwrite::astable, scope);
    };
    auto sold = [this] {
        return value("select group_concat(purchaseid,'=',salesqty+0 order by purchaseid) from purchaseconsigndetail");
    };
    const tstockledger ledger(conn);
    sell("INV1", 3);
    EXPECT_EQ(refresh(), 1);
    EXPECT_EQ(sold(), "CP1=3,CP2=0");
    EXPECT_TRUE(ledger.changedreferences(both).isEmpty());
    EXPECT_EQ(refresh(), 0);
    // a hand's change: no lot changed, so only the check sees it
    raw().exec("update purchaseconsigndetail set salesqty=7 where purchaseid='CP1'");
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(sold(), "CP1=7,CP2=0");
    EXPECT_EQ(refresh(tsoldscope::everything), 1);
    EXPECT_EQ(sold(), "CP1=3,CP2=0");
    // a sale over both purchases' goods
    sell("INV2", 8);
    EXPECT_EQ(ledger.changedreferences(both), both);
    EXPECT_EQ(refresh(), 2);
    EXPECT_EQ(sold(), "CP1=10,CP2=1");
    // a return of the second's goods: read again, nothing to change
    ASSERT_TRUE(returned("CP2", 2)) << s(doc->result().key()) << " " << s(doc->result().detail);
    EXPECT_EQ(ledger.changedreferences(both), QStringList{Q("CP2")});
    EXPECT_EQ(refresh(), 0);
    EXPECT_TRUE(ledger.changedreferences(both).isEmpty());
    EXPECT_EQ(refresh(tsoldscope::everything), 0);
    // the whole check marks what it read as read, as a refresh does
    sell("INV3", 1);
    EXPECT_EQ(ledger.changedreferences(both), QStringList{Q("CP2")});
    EXPECT_EQ(refresh(tsoldscope::everything), 1);
    EXPECT_EQ(sold(), "CP1=10,CP2=2,CR1=0"); // (the return's own line left alone)
    EXPECT_TRUE(ledger.changedreferences(both).isEmpty());
}

// A list of purchases longer than one pass reads: the changed ones are
// found wherever they stand in it, and the whole check reaches the last.
TEST_F(ConsignReports, AListLongerThanOnePassFindsTheChangedOnesWhereverTheyStand)
{
    ASSERT_EQ(received(10, 5), "CP1");
    ASSERT_EQ(received(5, 5), "CP2");
    QStringList names{Q("CP1")};
    for (int i = 0; i < 600; ++i)
        names << QStringLiteral("CPX%1").arg(i); // no purchase bears these
    names << Q("CP2");
    auto refresh = [&](tsoldscope scope = tsoldscope::changed) {
        return refreshconsignsold(conn, *trans, context().units, names, tsoldwrite::astable, scope);
    };
    auto sold = [this] {
        return value("select group_concat(purchaseid,'=',salesqty+0 order by purchaseid) from purchaseconsigndetail");
    };
    sell("INV1", 12);
    EXPECT_EQ(refresh(), 2);
    EXPECT_EQ(sold(), "CP1=10,CP2=2");
    EXPECT_TRUE(tstockledger(conn).changedreferences(names).isEmpty());
    EXPECT_EQ(refresh(), 0);
    sell("INV2", 1);
    EXPECT_EQ(refresh(), 1);
    EXPECT_EQ(sold(), "CP1=10,CP2=3");
    // the whole check, every lot marked changed (as a save drawing from
    // it marks it) and the quantities put aside by hand
    raw().exec("update purchaseconsigndetail set salesqty=0");
    raw().exec(stocklots::markunreadsql().toStdString());
    trans->start();
    trans->savepoint(); // the refresh joins the open unit
    EXPECT_EQ(refresh(tsoldscope::everything), 2);
    // the purchases read stay locked till the transaction ends: a return
    // or an edit of either waits for it
    RawConnection other(dbname());
    for (const char *id : {"CP1", "CP2"})
        EXPECT_THROW(other.exec(std::string("select purchaseid from purchaseconsign where purchaseid='") + id +
                                "' for update nowait"),
                     std::runtime_error)
            << id;
    trans->commitRetaining();
    EXPECT_EQ(sold(), "CP1=10,CP2=3");
    EXPECT_TRUE(tstockledger(conn).changedreferences(names).isEmpty());
    // a refresh that finds both changed and has nothing to write holds
    // them locked as well, though no write of its own touches their rows
    raw().exec(stocklots::markunreadsql().toStdString());
    trans->start();
    trans->savepoint();
    EXPECT_EQ(refresh(), 0);
    for (const char *id : {"CP1", "CP2"})
        EXPECT_THROW(other.exec(std::string("select purchaseid from purchaseconsign where purchaseid='") + id +
                                "' for update nowait"),
                     std::runtime_error)
            << id;
    trans->commitRetaining();
    EXPECT_TRUE(tstockledger(conn).changedreferences(names).isEmpty());
}

// With the change log on (a branch whose changes go to the head office),
// the sale is logged and the refresh's writes are not: each database works
// them out from its own rows.
TEST_F(ConsignReports, TheRefreshWritesNothingIntoTheChangeLog)
{
    received(10, 5);
    conn.setChangeLog(true);
    sell("INV1", 3);
    const std::string logged = value("select count(*) from general_log");
    EXPECT_NE(logged, "0");
    for (tsoldwrite how : {tsoldwrite::astable, tsoldwrite::asserver, tsoldwrite::values}) {
        raw().exec("update purchaseconsigndetail set salesqty=0");
        EXPECT_EQ(refreshconsignsold(conn, *trans, context().units, {Q("CP1")}, how, tsoldscope::everything), 1);
    }
    EXPECT_EQ(value("select count(*) from general_log"), logged);
    EXPECT_TRUE(conn.changeLog());
    conn.setChangeLog(false);
}

// A lot table made before the lots kept what was drawn from them gets the
// figures from the ledger rows as the upgrade fills them: the refresh
// finds the sold quantities it found before.
TEST_F(ConsignReports, ALotTableWithoutTheKeptDrawsIsFilledAndRefreshesTheSame)
{
    {
        auto &m = purchase();
        header(m);
        line(m, "P1", 4, 5, "PCS");
        line(m, "P1", 6, 5, "PCS");
        ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
    }
    ASSERT_TRUE(returned("CP1", 1)) << s(doc->result().key()) << " " << s(doc->result().detail);
    sell("INV1", 5);
    EXPECT_GT(refreshconsignsold(conn, *trans, context().units, {Q("CP1")}), 0);
    const std::string before = soldqty();
    EXPECT_EQ(before, "3,2");
    raw().exec("update purchaseconsigndetail set salesqty=0");
    raw().exec("alter table stocklot drop column drawn, drop key reference");
    // (on the program's connection: a statement of the test's own naming
    // the ledger would fill the lot table itself)
    conn.execute(stocklots::adddrawnsql());
    conn.execute(stocklots::drawnrepairsql());
    conn.execute(stocklots::markunreadsql());
    EXPECT_EQ(value("select count(*) from stocklot where reference='CP1' and drawn=5"), "1");
    EXPECT_GT(refreshconsignsold(conn, *trans, context().units, {Q("CP1")}), 0);
    EXPECT_EQ(soldqty(), before);
    EXPECT_TRUE(tstockledger(conn).verifydrawn().empty());
}

// Serials, places, returns and more drawn than held, by rows written
// straight into the tables, through every way of writing. The lines are P1
// of CP1 at WH in pieces unless given; CP2 holds one more line of P1 at WH.
TEST_F(ConsignReports, TheDrawsGoToTheirSerialThenOverThePlaceInOrder)
{
    struct Line {
        const char *serial;
        double qty;
        const char *unit = "PCS";
        const char *place = "WH";
    };
    struct Draw {
        const char *ref, *serial;
        double qty; // out less in, pieces
        const char *place = "WH";
    };
    struct Case {
        const char *what;
        std::vector<Line> lines;
        std::vector<Line> returned; // lines of a return of CP1
        std::vector<Draw> draws;
        const char *expected;    // CP1's lines in order
        const char *other = "0"; // CP2's line
    } cases[] = {
        {"a serial's draw goes to its own line", {{"A", 5}, {"B", 5}}, {}, {{"CP1", "B", 3}}, "0,3"},
        {"what a serial's lines cannot hold goes over the place in order",
         {{"A", 5}, {"B", 5}, {"", 5}},
         {},
         {{"CP1", "B", 7}},
         "2,5,0"},
        {"a serial no line holds is shared in order", {{"A", 5}, {"B", 5}}, {}, {{"CP1", "C", 7}}, "5,2"},
        {"more drawn than received rests on the last line", {{"", 4}, {"", 6}}, {}, {{"CP1", "", 12}}, "4,8"},
        {"the draws of another place and of another purchase do not count",
         {{"", 5}},
         {},
         {{"CP1", "", 3, "SH"}, {"CP2", "", 2}},
         "0",
         "2"},
        {"more brought back than taken shares nothing", {{"", 5}, {"", 5}}, {}, {{"CP1", "", -2}}, "0,0"},
        {"a return takes back from the serial's first lines",
         {{"A", 5}, {"A", 5}, {"B", 5}},
         {{"A", 3}, {"B", 5}},
         {{"CP1", "A", 6}, {"CP1", "B", 1}},
         "2,5,0"},
        {"a return takes back from its own place's lines, not another place's",
         {{"", 5, "PCS", "SH"}, {"", 5}, {"", 5}},
         {{"", 3}},
         {{"CP1", "", 6}},
         "0,2,4"},
        {"boxes: a return in pieces, the sold pieces shown in boxes",
         {{"", 2, "BOX"}, {"", 4}},
         {{"", 6}},
         {{"CP1", "", 20}},
         "1.5,2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("set foreign_key_checks=0");
        raw().exec("delete from purchaseconsigndetail");
        raw().exec("delete from inventory");
        raw().exec("delete from purchaseconsign");
        raw().exec("insert into purchaseconsign (purchaseid,purchaseidref,purchasedate,kind,supplierid,currtrans,"
                   "division) values ('CP1','CP1',curdate(),0,'S1','IDR','HO'),('CP2','CP2',curdate(),0,'S1','IDR',"
                   "'HO'),('CR1','CP1',curdate(),1,'S1','IDR','HO')");
        auto line = [this](const char *id, const Line &l, bool returned) {
            raw().exec(std::string("insert into purchaseconsigndetail (purchaseid,purchaseidref,productid,snproduct,") +
                       (returned ? "returnqty" : "purchaseqty") + ",unit,departement) values ('" + id + "','" +
                       (returned ? "CP1" : id) + "','P1','" + l.serial + "'," + std::to_string(l.qty) + ",'" + l.unit +
                       "','" + l.place + "')");
        };
        for (const Line &l : c.lines)
            line("CP1", l, false);
        line("CP2", {"", 5}, false);
        for (const Line &l : c.returned)
            line("CR1", l, true);
        // the purchases' own rows, which never count, and the others' draws
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,reference,datereference,transtype,isempty) values ('CP1',now(),'HO','WH','S1','P1','',"
                   "10,3,'CP1','',19,0),('CR1',now(),'HO','WH','S1','P1','',0,4,'CP1','',20,0)");
        int n = 0;
        for (const Draw &d : c.draws)
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                   "snproduct,invin,invout,reference,datereference,transtype,isempty) values ('INV") +
                       std::to_string(++n) + "',now(),'HO','" + d.place + "','S1','P1','" + d.serial + "'," +
                       (d.qty < 0 ? std::to_string(-d.qty) + ",0" : "0," + std::to_string(d.qty)) + ",'" + d.ref +
                       "','',3,0)");
        raw().exec("set foreign_key_checks=1");
        for (tsoldwrite how : {tsoldwrite::astable, tsoldwrite::asserver, tsoldwrite::values}) {
            SCOPED_TRACE(how == tsoldwrite::astable    ? "through a temporary table"
                         : how == tsoldwrite::asserver ? "as the server reads"
                                                       : "by values");
            raw().exec("update purchaseconsigndetail set salesqty=-1");
            refreshconsignsold(conn, *trans, context().units, {Q("CP1"), Q("CP2")}, how, tsoldscope::everything);
            EXPECT_EQ(soldqty(), c.expected);
            EXPECT_EQ(value("select salesqty+0 from purchaseconsigndetail where purchaseid='CP2'"), c.other);
            // a return's own lines are not the purchase's: left alone
            EXPECT_EQ(value("select count(*) from purchaseconsigndetail where purchaseid='CR1' and salesqty<>-1"), "0");
            EXPECT_EQ(refreshconsignsold(conn, *trans, context().units, {Q("CP1"), Q("CP2")}, how), 0);
        }
    }
}

// The refresh writes through a JSON table only on servers that read one.
TEST(ConsignJsonTables, TheServersVersionDecides)
{
    struct Case {
        const char *info;
        bool json;
    } cases[] = {
        {"10.11.19-MariaDB-0+deb12u1", true}, {"5.5.5-10.6.4-MariaDB-log", true}, {"10.5.23-MariaDB", false},
        {"5.5.5-10.3.39-MariaDB", false},      {"8.0.36", true},                   {"5.7.44-log", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(consignjsontables(QString::fromLatin1(c.info)), c.json) << c.info;
}

TEST(ConsignPaidFilter, TheTwoBoxes)
{
    struct Case {
        bool notfull, full;
        const char *condition, *text;
    } cases[] = {
        {false, false, "", ""},
        {true, true, "", "str_all"},
        {true, false, " and paidinfull=0", "str_notpaidinfull"},
        {false, true, " and paidinfull=1", "str_paidinfull"},
    };
    for (const Case &c : cases) {
        const tpaidfilter f = consignpaidfilter(c.notfull, c.full);
        EXPECT_EQ(ztest::s(f.condition), c.condition);
        EXPECT_EQ(ztest::s(f.textkey), c.text);
    }
}

} // namespace
