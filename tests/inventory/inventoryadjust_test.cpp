// Stock adjustments on a company database: the figures of a counted line,
// saving, posting (new lots, first-in first-out stock out, the journal
// against the contra account, cost price resets), posting again, deleting,
// the refusals that leave nothing behind, and the posting cut at each of
// its statements.
#include "adjustfixture.h"
#include "finance/journalassert.h"
#include "ledger/stock/stockledger.h"

namespace {

using ztest::balancedentry;
using adjusttest::s;

class Adjust : public adjusttest::AdjustDbTest {};

TEST_F(Adjust, CountedLineGivesTheQuantityToAddOrRemove)
{
    lotin("PUR1", "2026010100000001", 10, 2);
    raw().exec("update product set category=1 where id='P2'"); // counted as a service: no stock figures
    lotin("PUR2", "2026010100000002", 10, 2, "P2");
    tinventoryadjustmodule &a = open();
    start();
    kit::DataSet *d = a.sqlinventoryadjustdetail;
    struct Case {
        const char *what, *product;
        double physical;
        const char *unit;
        double cost;
        double inqty, invalue, outqty, outvalue;
    } cases[] = {
        {"two short", "P1", 8, "PCS", 5, 0, 0, 2, 10},
        {"a box of twelve counted", "P1", 1, "BOX", 3, 2, 6, 0, 0},
        {"as recorded", "P1", 10, "PCS", 5, 0, 0, 0, 0},
        {"a service changes nothing", "P2", 3, "PCS", 5, 0, 0, 0, 0},
        // the figures stay as the product's entry left them (10 out at its cost price)
        {"a unit of no known size changes nothing", "P1", 3, "ZZZ", 5, 0, 0, 10, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        line(c.product, c.physical, c.cost, c.unit);
        d->last();
        EXPECT_DOUBLE_EQ(f(d, "recorded"), 10);
        EXPECT_DOUBLE_EQ(f(d, "inqty"), c.inqty);
        EXPECT_DOUBLE_EQ(f(d, "invalue"), c.invalue);
        EXPECT_DOUBLE_EQ(f(d, "outqty"), c.outqty);
        EXPECT_DOUBLE_EQ(f(d, "outvalue"), c.outvalue);
    }
    EXPECT_EQ(a.totals().count, 5);
    EXPECT_DOUBLE_EQ(a.totals().outvalue, 50);
    EXPECT_DOUBLE_EQ(a.totals().invalue, 6);
}

TEST_F(Adjust, LineLooksUpStockAndCostOfItsPlace)
{
    lotin("PUR1", "2026010100000001", 7, 2);
    lotin("PUR2", "2026010100000002", 5, 3, "P1", "", "WH2"); // another departement
    // two lots of one serial number, the later one written first: its
    // value is the one entered first
    lotin("SN2", "2026010200000003", 1, 11, "P1", "X1");
    lotin("SN1", "2026010100000003", 1, 9, "P1", "X1");
    raw().exec("insert into departement (id,name,division,isactive) values ('WH2','Back store','HO',1)");
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,costprice) values "
               "('PM1','HO','WH2','P1',3.5)");
    tinventoryadjustmodule &a = open();
    start();
    kit::DataSet *d = a.sqlinventoryadjustdetail;
    line("P1", 7);
    EXPECT_DOUBLE_EQ(f(d, "recorded"), 9); // every serial number of the place
    EXPECT_DOUBLE_EQ(f(d, "cogs"), 4); // no price at the place: the product's own
    // a serial number: its own stock and its lot's value
    d->edit();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("snproduct"))->enterValue(QStringLiteral("X1")));
    EXPECT_DOUBLE_EQ(f(d, "recorded"), 2);
    EXPECT_DOUBLE_EQ(f(d, "cogs"), 9);
    EXPECT_DOUBLE_EQ(f(d, "outqty"), 0);
    EXPECT_DOUBLE_EQ(f(d, "inqty"), 5);
    a.postline();
    a.choosedepartement(QStringLiteral("WH2"));
    EXPECT_EQ(d->recordCount(), 0); // the other departement's lines are not shown
    line("P1", 5);
    EXPECT_DOUBLE_EQ(f(d, "recorded"), 5);
    EXPECT_DOUBLE_EQ(f(d, "cogs"), 3.5);
    a.choosedepartement(QStringLiteral("WH"));
    EXPECT_EQ(d->recordCount(), 1);
    // an alias is taken as the product's code; an unknown code is refused
    d->append();
    EXPECT_TRUE(d->fieldByName(QStringLiteral("productid"))->enterValue(QStringLiteral("8991002")));
    EXPECT_EQ(s(d->fieldByName(QStringLiteral("productid"))->asString()), "P2");
    EXPECT_FALSE(d->fieldByName(QStringLiteral("productid"))->enterValue(QStringLiteral("NOPE")));
    EXPECT_EQ(told.back(), "str_productnotfound NOPE");
    d->cancel();
}

struct Posting {
    const char *what;
    double lotqty, lotvalue;   // P1 in stock before (one lot)
    double netpurchase;        // of P1
    double physical, cost;     // counted, line cost
    const char *stock;         // the rows written
    double debit13, credit13;  // on the inventory account
    const char *costprice;     // of P1 after
};

class AdjustPosting : public adjusttest::AdjustDbTest, public ::testing::WithParamInterface<Posting> {};

TEST_P(AdjustPosting, BooksStockAndABalancedJournal)
{
    const Posting &c = GetParam();
    raw().exec("update product set netpurchase=" + std::to_string(c.netpurchase) + " where id='P1'");
    lotin("PUR1", "2026010100000001", c.lotqty, c.lotvalue);
    tinventoryadjustmodule &a = open();
    start();
    line("P1", c.physical, c.cost);
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows(), c.stock);
    EXPECT_EQ(raw().value("select posted from inventoryadjust where id='ADJ-1'"), "1");
    const double debit = std::stod(raw().value("select coalesce(sum(debit),0) from journaltrans where "
                                               "jtid='ADJ-1' and accountid='13.001'"));
    const double credit = std::stod(raw().value("select coalesce(sum(credit),0) from journaltrans where "
                                                "jtid='ADJ-1' and accountid='13.001'"));
    EXPECT_DOUBLE_EQ(debit, c.debit13);
    EXPECT_DOUBLE_EQ(credit, c.credit13);
    if (c.debit13 == 0 && c.credit13 == 0) // a booking of nothing writes no line
        EXPECT_EQ(count("journaltrans", "jtid='ADJ-1'"), "0");
    else {
        EXPECT_TRUE(balancedentry(raw(), "ADJ-1"));
        EXPECT_TRUE(balancedentry(a.lastjournal()));
    }
    EXPECT_EQ(raw().value("select concat(costprice+0,'/',netpurchase+0) from product where id='P1'"), c.costprice);
    // every row of the posting carries the document's number, the lot key of
    // an incoming row is its own
    EXPECT_EQ(count("inventory", "transid='ADJ-1' and transtype=6 and (reference<>'ADJ-1' or "
                                 "length(datereference)<>16)"),
              "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustPosting,
    ::testing::Values(
        // recorded 10, counted 12, net purchase 5: two in at 5, no cost change
        Posting{"in at the net purchase price", 10, 2, 5, 12, 7, "6:+2@5", 10, 0, "4/5"},
        // without a net purchase price: at the line's cost, which becomes the cost price
        Posting{"in at the line cost", 10, 2, 0, 12, 7, "6:+2@7", 14, 0, "7/7"},
        // at a line cost of nothing: in at nothing, the cost price kept;
        // at half a unit of money, that becomes the cost price
        Posting{"in at no cost", 10, 2, 0, 12, 0, "6:+2@0", 0, 0, "4/0"},
        Posting{"in at half a unit", 10, 2, 0, 12, 0.5, "6:+2@0.5", 1, 0, "0.5/0.5"},
        // counted 5 of 7 in one lot: out at the lot's value
        Posting{"out of one lot", 7, 3, 5, 5, 9, "7:-2@3", 0, 6, "4/5"}),
    [](const auto &info) { return std::to_string(info.index); });

TEST_F(Adjust, OutTakesLotsOldestFirstAndNeverTwice)
{
    for (const char *product : {"P1", "P2"}) {
        lotin("PUR2", "2026010200000001", 4, 3, product);
        lotin("PUR1", "2026010100000001", 3, 2, product);
    }
    tinventoryadjustmodule &a = open();
    start();
    line("P1", 2); // 7 recorded: 5 out
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows(), "7:-3@2,7:-2@3");
    EXPECT_EQ(raw().value("select concat(cogs+0,'/',outvalue+0) from inventoryadjustdetail where transid='ADJ-1'"),
              "2/12");
    EXPECT_EQ(raw().value("select concat(credit+0) from journaltrans where jtid='ADJ-1' and accountid='13.001'"), "12");
    EXPECT_EQ(raw().value("select concat(debit+0) from journaltrans where jtid='ADJ-1' and accountid='53.003'"), "12");
    EXPECT_TRUE(balancedentry(raw(), "ADJ-1"));

    // two lines of one product in one document are one count: 4 and 4
    // counted against 7 recorded bring 1 in (each line on its own would
    // take 3 out twice, leaving 1 where the shelves hold 8)
    start("ADJ-2");
    line("P2", 4);
    line("P2", 4);
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows("ADJ-2"), "6:+1@6");
    EXPECT_TRUE(balancedentry(raw(), "ADJ-2"));
}

TEST_F(Adjust, InAndOutOnOneAccountNetOnIt)
{
    lotin("PUR1", "2026010100000001", 10, 2);
    lotin("PUR2", "2026010100000002", 10, 4, "P2");
    tinventoryadjustmodule &a = open();
    start();
    line("P1", 12); // 2 in at 5: 10
    line("P2", 9);  // 1 out at 4
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    const std::vector<tjournalline> j = ztest::storedjournal(raw(), "ADJ-1");
    ASSERT_EQ(j.size(), 2u);
    EXPECT_TRUE(balancedentry(j));
    EXPECT_EQ(raw().value("select concat(debit+0,'/',credit+0) from journaltrans where accountid='13.001'"), "6/0");
    EXPECT_EQ(raw().value("select concat(debit+0,'/',credit+0) from journaltrans where accountid='53.003'"), "0/6");
}

TEST_F(Adjust, SavingStoresOnlyAndPostingAgainReplacesTheBookings)
{
    lotin("PUR1", "2026010100000001", 10, 2);
    tinventoryadjustmodule &a = open();
    start();
    line("P1", 12, 7);
    ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());
    EXPECT_EQ(count("inventoryadjustdetail", "transid='ADJ-1'"), "1");
    EXPECT_EQ(count("inventory", "transid='ADJ-1'"), "0");
    EXPECT_EQ(count("journaltrans", "jtid='ADJ-1'"), "0");
    EXPECT_EQ(raw().value("select posted from inventoryadjust"), "0");

    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows(), "6:+2@5"); // once
    EXPECT_EQ(count("journaltrans", "jtid='ADJ-1'"), "2");

    // a posted document edited and saved is posted again with it, against
    // the contra account of its last posting
    a.setcontra(QString());
    a.startedit();
    EXPECT_EQ(s(a.contra()), "53.003");
    kit::DataSet *d = a.sqlinventoryadjustdetail;
    d->first();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(15.0));
    ASSERT_TRUE(a.postline());
    ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows(), "6:+5@5");
    EXPECT_EQ(raw().value("select concat(debit+0) from journaltrans where jtid='ADJ-1' and accountid='13.001'"), "25");
    EXPECT_TRUE(balancedentry(raw(), "ADJ-1"));

    // without a contra account the posted document is not saved at all
    a.setcontra(QString());
    d->first();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(11.0));
    ASSERT_TRUE(a.postline());
    EXPECT_FALSE(a.save());
    EXPECT_EQ(s(a.message()), "str_acccontranotempty");
    EXPECT_EQ(raw().value("select physical+0 from inventoryadjustdetail"), "15");
    EXPECT_EQ(stockrows(), "6:+5@5");

    // a new number takes the bookings along
    d->cancelUpdates();
    a.showdetail();
    a.sqlinventoryadjust->edit();
    a.sqlinventoryadjust->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("ADJ-9"));
    a.sqlinventoryadjust->post();
    a.setcontra(QStringLiteral("53.003"));
    ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows("ADJ-9"), "6:+5@5");
    EXPECT_EQ(count("inventory", "transid='ADJ-1'"), "0");
    EXPECT_EQ(count("journaltrans", "jtid='ADJ-1'"), "0");
    EXPECT_EQ(count("inventoryadjustdetail", "transid='ADJ-9'"), "1");

    // deleting takes everything with it and leaves its audit row
    ASSERT_TRUE(a.deletedocument()) << s(a.error());
    for (const char *t : {"inventoryadjust", "inventoryadjustdetail", "inventory where transid like 'ADJ%'",
                          "journaltrans"})
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + t), "0") << t;
    EXPECT_EQ(raw().value("select concat(fromtransaction,' ',left(summary,39)) from logtransactions"),
              "15 DELETE TRANSACTION => ID:ADJ-9; COUNT:1");
}

// A count's recorded quantity is what the rows hold, a lot left below
// nothing counted too, and posting it brings the rows to what was counted:
// the short lot up to nothing, the rest in or out of the lots with stock.
TEST_F(Adjust, CountBringsTheRowsToTheCountedQuantity)
{
    for (double counted : {7.0, 4.0, 12.0, 0.0}) {
        SCOPED_TRACE(counted);
        for (const char *t : {"inventory", "inventoryadjust", "inventoryadjustdetail", "journaltrans"})
            raw().exec(std::string("delete from ") + t);
        // a lot of 5, 8 taken out of it, a lot of 10: the rows hold 7
        lotin("PUR1", "2026010100000001", 5, 2);
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('SALE-1',now()-interval 1 day,'HO',"
                   "'WH','SUP1','P1','',0,8,2,'PUR1','2026010100000001',3)");
        lotin("PUR2", "2026010200000001", 10, 3);
        tinventoryadjustmodule &a = open();
        start();
        line("P1", counted, 3);
        EXPECT_DOUBLE_EQ(f(a.sqlinventoryadjustdetail, "recorded"), 7);
        ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
        EXPECT_EQ(raw().value("select sum(invin-invout)+0 from inventory where productid='P1'"),
                  QString::number(counted).toStdString());
        EXPECT_EQ(raw().value("select count(*) from (select sum(invin-invout) b from inventory where productid='P1' "
                              "group by snproduct,supplier,reference,datereference having b<-0.000001) x"),
                  "0");
        tstockplace at;
        at.productid = QStringLiteral("P1");
        at.division = QStringLiteral("HO");
        at.departement = QStringLiteral("WH");
        at.at = QDateTime::currentDateTime().addDays(1);
        EXPECT_NEAR(tstockledger(conn).onhand(at), counted, 1e-9);
        EXPECT_TRUE(balancedentry(raw(), "ADJ-1"));
    }
}

// One product counted on two lines of a departement is one count (each
// line was compared with the whole stock): 100 on hand counted as 50 and 50
// books nothing. A product kept by serial number counted without one is
// refused, naming the serials in stock, with nothing written.
TEST_F(Adjust, APlaceIsCountedOnceAndSerialGoodsBySerial)
{
    lotin("PUR1", "2026010100000001", 100, 2);
    tinventoryadjustmodule &a = open();
    start();
    line("P1", 50, 2);
    line("P1", 50, 2);
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    EXPECT_EQ(raw().value("select sum(invin-invout)+0 from inventory where productid='P1'"), "100");
    EXPECT_EQ(count("journaltrans", "jtid='ADJ-1'"), "0");
    // 100 counted as 60 and 30: 10 out
    kit::DataSet *d = a.sqlinventoryadjustdetail;
    a.startedit();
    d->first();
    d->next();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(30.0));
    ASSERT_TRUE(a.postline());
    d->first();
    ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(60.0));
    ASSERT_TRUE(a.postline());
    ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows(), "7:-10@2");

    adj.reset();
    for (const char *t : {"inventory", "inventoryadjust", "inventoryadjustdetail", "journaltrans"})
        raw().exec(std::string("delete from ") + t);
    usesn = true;
    lotin("PUR2", "2026010100000002", 1, 9, "P2", "SN-7");
    lotin("PUR3", "2026010100000003", 1, 9, "P2", "SN-8");
    tinventoryadjustmodule &b = open();
    start();
    line("P2", 0, 9);
    EXPECT_FALSE(b.post(QStringLiteral("53.003")));
    EXPECT_EQ(s(b.message()), "str_serialneeded");
    EXPECT_EQ(s(b.error()), "P2: SN-7, SN-8");
    EXPECT_EQ(count("inventoryadjust"), "0");
    EXPECT_EQ(count("inventory", "transid='ADJ-1'"), "0");
    // the line named by its serial is counted: SN-7 recorded 1, counted 0,
    // so its one piece goes out at its lot's 9; SN-8 is left as it is
    kit::DataSet *sd = b.sqlinventoryadjustdetail;
    sd->first();
    sd->edit();
    ASSERT_TRUE(sd->fieldByName(QStringLiteral("snproduct"))->enterValue(QStringLiteral("SN-7")));
    ASSERT_TRUE(sd->fieldByName(QStringLiteral("physical"))->enterValue(0.0));
    ASSERT_TRUE(b.postline());
    ASSERT_TRUE(b.post(QStringLiteral("53.003"))) << s(b.message()) << s(b.error());
    EXPECT_EQ(stockrows(), "7:-1@9");
    EXPECT_EQ(raw().value("select sum(invin-invout)+0 from inventory where productid='P2' and snproduct='SN-8'"), "1");
}

TEST_F(Adjust, RefusalsLeaveNothingBehind)
{
    lotin("PUR1", "2026010100000001", 3, 2);
    raw().exec("insert into departement (id,name,division,isactive) values ('WH2','Back store','HO',1)");
    struct Case {
        const char *what;
        std::function<void(ztest::RawConnection &)> arrange; // after the lines are entered
        bool posting;
        const char *message, *detail;
    } cases[] = {
        {"lots short", [](ztest::RawConnection &) {}, true, "str_stockshortage", "P1: 2 PCS"},
        {"departement left the list", [](ztest::RawConnection &t) {
             t.exec("update departement set isactive=0 where id='WH2'"); }, true,
         "str_departementnotlisted", "WH2 (P2)"},
        {"departement gone", [](ztest::RawConnection &t) { t.exec("delete from departement where id='WH2'"); },
         false, "str_notfound", "WH2"},
        {"product gone", [](ztest::RawConnection &t) {
             t.exec("set foreign_key_checks=0");
             t.exec("delete from product where id='P2'");
             t.exec("set foreign_key_checks=1"); }, false, "str_productnotfound", "P2"},
        {"product without a unit", [](ztest::RawConnection &t) {
             t.exec("update product set defunit='' where id='P2'"); }, false, "str_unitnotfound", " (P2)"},
        {"contra account unknown", [](ztest::RawConnection &) {}, true, "str_notfound", "99.999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from inventoryadjust");
        raw().exec("delete from inventoryadjustdetail");
        raw().exec("insert ignore into departement (id,name,division,isactive) values ('WH2','Back store','HO',1)");
        raw().exec("update departement set isactive=1");
        raw().exec("update product set defunit='PCS'");
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert ignore into product (id,name,defunit,groupunit,isactive,category,costprice,netpurchase,"
                   "inventoryacc) values ('P2','Shampoo','PCS','PCS',1,0,6,0,'13.001')");
        raw().exec("set foreign_key_checks=1");
        tinventoryadjustmodule &a = open();
        start();
        line("P1", std::string(c.what) == "lots short" ? 0 : 3); // 3 recorded: 3 out, or none
        if (std::string(c.what) == "lots short") {
            a.sqlinventoryadjustdetail->edit();
            a.sqlinventoryadjustdetail->fieldByName(QStringLiteral("outqty"))->setValue(5.0);
            a.sqlinventoryadjustdetail->post();
        }
        a.choosedepartement(QStringLiteral("WH2"));
        line("P2", 4, 6);
        c.arrange(raw());
        const bool ok = c.posting ? a.post(std::string(c.what) == "contra account unknown" ? QStringLiteral("99.999")
                                                                                           : QStringLiteral("53.003"))
                                  : a.save();
        EXPECT_FALSE(ok);
        EXPECT_EQ(s(a.message()), c.message);
        EXPECT_NE(a.error().indexOf(QString::fromLatin1(c.detail)), -1) << s(a.error());
        for (const char *t : {"inventoryadjust", "inventoryadjustdetail", "journaltrans"})
            EXPECT_EQ(count(t), "0") << t;
        EXPECT_EQ(count("inventory", "transid='ADJ-1'"), "0");
        // the entry is still there for another attempt, not marked posted
        EXPECT_FALSE(a.posted());
        EXPECT_EQ(a.sqlinventoryadjustdetail->pendingCount() > 0, true);
    }
}

TEST_F(Adjust, NegativeOrNonNumericQuantityIsRefused)
{
    tinventoryadjustmodule &a = open();
    start();
    line("P1", 1);
    kit::DataSet *d = a.sqlinventoryadjustdetail;
    for (const char *fieldname : {"physical", "cogs"})
        for (const QVariant &v : {QVariant(-2.0), QVariant(QStringLiteral("-1")), QVariant(QStringLiteral("abc"))}) {
            SCOPED_TRACE(std::string(fieldname) + " " + s(v.toString()));
            told.clear();
            bool accepted = true;
            try {
                accepted = d->fieldByName(QString::fromLatin1(fieldname))->enterValue(v);
            } catch (const std::exception &) {
                accepted = false; // a text that is no number never reaches the field
            }
            EXPECT_FALSE(accepted);
            EXPECT_DOUBLE_EQ(f(d, fieldname), fieldname == std::string("physical") ? 1 : 4);
        }
    // and a negative figure that got into a line some other way is not saved
    d->edit();
    d->fieldByName(QStringLiteral("physical"))->setValue(-3.0);
    d->post();
    EXPECT_FALSE(a.save());
    EXPECT_EQ(s(a.message()), "str_invalidnumber");
    EXPECT_EQ(count("inventoryadjust"), "0");
}

// Every table the posting writes, as one text.
std::string snapshot(ztest::RawConnection &raw)
{
    std::string all;
    for (const char *table : {"inventoryadjust", "inventoryadjustdetail", "inventory", "journaltrans", "product",
                              "productmanagement"}) {
        const std::string cols = raw.value(std::string("select group_concat(column_name order by ordinal_position) "
                                                       "from information_schema.columns where table_schema=database() "
                                                       "and table_name='") +
                                           table + "' and column_name<>'updatetimestamp'");
        all += table + std::string(":") +
               raw.value("select coalesce(md5(group_concat(concat_ws('|'," + cols + ") order by " + cols +
                         ")),'') from " + table) +
               "\n";
    }
    return all;
}

TEST_F(Adjust, PostingCutAtEveryStatementHoldsAllOrNothing)
{
    for (const char *table : {"inventoryadjust", "inventoryadjustdetail", "inventory", "journaltrans", "product",
                              "productmanagement"})
        for (const char *event : {"insert", "update", "delete"})
            raw().exec(std::string("create trigger zfail_") + table + "_" + event + " before " + event + " on " +
                       table +
                       " for each row begin set @zn=coalesce(@zn,0)+1; if @zn=@zfailat then signal sqlstate '45000' "
                       "set message_text='injected failure'; end if; end");
    lotin("PUR1", "2026010100000001", 3, 2);
    lotin("PUR2", "2026010200000001", 4, 3);
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,costprice) values "
               "('PM2','HO','WH','P2',1)");
    tinventoryadjustmodule &a = open();
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    start();
    line("P1", 1); // 6 out of two lots
    line("P2", 3, 8); // 3 in, resetting the cost price
    ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());

    // posted with one more line, cut at each row it writes in turn
    a.startedit();
    line("P2", 2, 8);
    const std::string before = snapshot(raw());
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (a.post(QStringLiteral("53.003")))
            break;
        EXPECT_EQ(s(a.message()), "str_rollbackmsg");
        EXPECT_NE(a.error().indexOf(QStringLiteral("injected failure")), -1) << s(a.error());
        EXPECT_EQ(snapshot(raw()), before);
        EXPECT_FALSE(a.posted());
        EXPECT_GE(a.sqlinventoryadjustdetail->pendingCount(), 1);
    }
    EXPECT_GT(failat, 6); // the posting was cut at many places
    EXPECT_EQ(stockrows(), "7:-3@2,7:-3@3,6:+5@8"); // the two lines of P2 are one count
    EXPECT_EQ(raw().value("select posted from inventoryadjust"), "1");
    EXPECT_EQ(raw().value("select concat(costprice+0,'/',netpurchase+0) from productmanagement where id='PM2'"),
              "8/8");
    EXPECT_TRUE(balancedentry(raw(), "ADJ-1"));
}

TEST_F(Adjust, CountedQuantityFedIntoTheDocument)
{
    lotin("PUR1", "2026010100000001", 3, 2);
    tinventoryadjustmodule &a = open();
    EXPECT_FALSE(a.addcounted(QStringLiteral("P1"), QStringLiteral("WH"), QStringLiteral("PCS"), 2)); // no entry
    start();
    ASSERT_TRUE(a.addcounted(QStringLiteral("P1"), QStringLiteral("WH"), QStringLiteral("PCS"), 2));
    ASSERT_TRUE(a.addcounted(QStringLiteral("P1"), QStringLiteral("WH"), QStringLiteral("PCS"), 3));
    EXPECT_FALSE(a.addcounted(QStringLiteral("P1"), QStringLiteral("ELSEWHERE"), QStringLiteral("PCS"), 1));
    kit::DataSet *d = a.sqlinventoryadjustdetail;
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_DOUBLE_EQ(f(d, "physical"), 5);
    EXPECT_DOUBLE_EQ(f(d, "inqty"), 2);
    ASSERT_TRUE(a.post(QStringLiteral("53.003"))) << s(a.message()) << s(a.error());
    EXPECT_EQ(stockrows(), "6:+2@5");
}

} // namespace
