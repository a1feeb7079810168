// Saving purchases and purchase orders on a company database: the lots
// they bring in with their cost, the cost prices, the journal against the
// payable and the payments, giros and down payments; re-saving, deleting,
// numbering, and the refusals that leave nothing saved.
#include "purchasefixture.h"

#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"

#include <cmath>
#include <thread>

namespace {

using ztest::PurchaseDbTest;
using ztest::s;

class PurchaseSave : public PurchaseDbTest {};

// 10 x 5 with a discount of 2 and a tax of 10% on 48, paid in cash.
TEST_F(PurchaseSave, GoodsComeInAtTheirCostAgainstThePayment)
{
    tpurchasedocmodule &d = begin(purchasemode);
    EXPECT_EQ(s(d.documentid()), "PB00042");
    line("P1", 10, 5, 2, 2);
    EXPECT_DOUBLE_EQ(d.totals().total, 52.8);
    payment(1, 52.8);
    ASSERT_TRUE(save()) << s(d.result().keys.join(u',')) << " " << s(d.result().detail);

    const auto j = journal(QStringLiteral("PB00042"));
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "13.001", true), 48, 1e-9);
    EXPECT_NEAR(amount(j, "21.004", true), 4.8, 1e-9);
    EXPECT_NEAR(amount(j, "11.001", false), 52.8, 1e-9);
    EXPECT_NEAR(amount(j, "21.002", false), 0, 1e-9); // nothing left payable
    EXPECT_EQ(raw().value("select reftransaction from journaltrans where jtid='PB00042' limit 1"),
              "Purchase: PB00042");

    EXPECT_EQ(raw().value("select concat(count(*),'|',sum(invin),'|',round(sum(invvalue),6),'|',max(transtype),'|',"
                          "max(reference),'|',max(supplier)) from inventory where transid='PB00042'"),
              "1|10|4.800000|1|PB00042|SUP1");
    EXPECT_EQ(raw().value("select length(datereference) from inventory where transid='PB00042'"), "16");
    EXPECT_EQ(raw().value("select concat(round(costprice,6),'|',round(purchasedisc,6),'|',round(purchasetax,6),'|',"
                          "round(netpurchase,6),'|',supplier) from product where id='P1'"),
              "5.000000|0.200000|0.480000|5.280000|SUP1");
    EXPECT_EQ(raw().value("select concat(count(*),'|',max(purchaseidref),'|',max(usercreate)) from purchasedetail "
                          "where purchaseid='PB00042'"),
              "1|PB00042|tester");
    EXPECT_EQ(raw().value("select concat(accepted,'|',kind,'|',purchaseidref) from purchase where "
                          "purchaseid='PB00042'"),
              "1|0|PB00042");
}

// The inclusive tax is taken out of the line without any rounding step.
TEST_F(PurchaseSave, AnInclusiveTaxIsTakenOutOfTheGoodsValue)
{
    begin(purchasemode);
    line("P1", 10, 5, 2, 3);
    payment(1, 48);
    ASSERT_TRUE(save()) << s(doc->result().key());
    const auto j = journal(QStringLiteral("PB00042"));
    EXPECT_TRUE(ztest::balancedentry(j));
    const double tax = 48.0 * 10 / 110;
    EXPECT_NEAR(amount(j, "21.004", true), tax, 1e-9);
    EXPECT_NEAR(amount(j, "13.001", true) - amount(j, "13.001", false), 48 - tax, 1e-9);
    EXPECT_NEAR(number("select invvalue from inventory where transid='PB00042'"), 5 - (2 + tax) / 10, 1e-9);
}

// Rate factor, unit ratio and both together: journal, lots and cost per
// default unit in the company's currency.
TEST_F(PurchaseSave, RatesAndUnitsReachJournalStockAndCost)
{
    struct tcase {
        const char *name;
        double rateused;
        const char *unit;
        double invin, invvalue, cost, inventory;
    };
    const tcase cases[] = {
        {"rate 0.5", 2, nullptr, 10, 2.4, 2.5, 24},
        {"a box of 12", 1, "BOX", 120, 4.8 / 12, 5.0 / 12, 48},
        {"both", 2, "BOX", 120, 2.4 / 12, 2.5 / 12, 24},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("delete from inventory");
        raw().exec("delete from journaltrans");
        raw().exec("update division set purchaseidno=41 where id='HO'");
        raw().exec("delete from purchasedetail");
        raw().exec("delete from purchasepayments");
        raw().exec("delete from purchase");
        tpurchasedocmodule &d = begin(purchasemode);
        set(d.sqlpurchase, "rateused", c.rateused);
        d.convertcurrency();
        line("P1", 10, 5, 2, 2, c.unit);
        ASSERT_TRUE(save()) << s(d.result().key()) << s(d.result().detail);
        const auto j = journal(QStringLiteral("PB00042"));
        EXPECT_TRUE(ztest::balancedentry(j));
        EXPECT_NEAR(amount(j, "13.001", true), c.inventory, 1e-9);
        EXPECT_NEAR(amount(j, "21.002", false), 52.8 / c.rateused, 1e-9); // all of it payable
        EXPECT_NEAR(number("select invin from inventory where transid='PB00042'"), c.invin, 1e-9);
        EXPECT_NEAR(number("select invvalue from inventory where transid='PB00042'"), c.invvalue, 1e-9);
        EXPECT_NEAR(number("select costprice from product where id='P1'"), c.cost, 1e-9);
    }
}

// The cost prices go to the product's row at the line's place when it has
// one there, else to the product's own row with the supplier; a later line
// of the same product and place overrides what an earlier one set (a
// reward line its cost price only).
TEST_F(PurchaseSave, CostPricesGoToTheLinesPlaceOrToTheProduct)
{
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,costprice,purchasedisc,"
               "purchasetax,netpurchase) select concat('PM',id),'HO',id,'P1',1,1,1,1 from departement "
               "where division='HO'");
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5, 2, 2);
    const QString place = d.sqlpurchasedetail->fieldByName(QStringLiteral("departement"))->asString();
    line("P2", 4, 3);
    // P1 again as reward goods at the same place
    d.sqlRewardDetail->append();
    set(d.sqlRewardDetail, "productid", QStringLiteral("P1"));
    set(d.sqlRewardDetail, "departement", place);
    set(d.sqlRewardDetail, "purchaseqty", 2.0);
    set(d.sqlRewardDetail, "price", 6.0);
    set(d.sqlRewardDetail, "grossamount", 12.0);
    set(d.sqlRewardDetail, "unit", QStringLiteral("PCS"));
    ASSERT_TRUE(d.postreward());
    ASSERT_TRUE(save()) << s(d.result().key()) << s(d.result().detail);
    EXPECT_EQ(raw().value("select concat(round(costprice,6),'|',round(purchasedisc,6),'|',round(purchasetax,6),'|',"
                          "round(netpurchase,6)) from productmanagement where productid='P1' and departementid='" +
                          s(place) + "'"),
              "6.000000|0.200000|0.480000|5.280000");
    // the product's other places and its own row keep theirs
    EXPECT_EQ(raw().value("select count(*) from productmanagement where productid='P1' and costprice<>1"), "1");
    EXPECT_EQ(raw().value("select concat(round(costprice,6),'|',supplier) from product where id='P1'"), "4.000000|");
    EXPECT_EQ(raw().value("select concat(round(costprice,6),'|',round(purchasedisc,6),'|',round(netpurchase,6),'|',"
                          "supplier) from product where id='P2'"),
              "3.000000|0.000000|3.000000|SUP1");
}

// A giro waits to be cleared: its row, the cash discount and the payable.
TEST_F(PurchaseSave, AnOpenGiroIsPayableLessItsDiscount)
{
    begin(purchasemode);
    line("P1", 20, 5);
    payment(4, 100, false, 2);
    ASSERT_TRUE(save()) << s(doc->result().key());
    const auto j = journal(QStringLiteral("PB00042"));
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "21.002", false), 98, 1e-9);
    EXPECT_NEAR(amount(j, "41.002", false), 2, 1e-9);
    EXPECT_EQ(raw().value("select concat(count(*),'|',round(sum(giroout),2),'|',max(accepted),'|',max(supplierid)) "
                          "from suppliergiro where transid='PB00042'"),
              "1|98.00|0|SUP1");

    // re-saved: a giro cleared meanwhile stays, the open one is written again
    raw().exec("insert into suppliergiro (transid,transidref,transdate,supplierid,accepted,giroin,giroout,paymenttype,"
               "division,kind) values ('PB00042','PB00042',now(),'SUP1',1,0,10,4,'HO',0)");
    ASSERT_TRUE(doc->opendocument(QStringLiteral("PB00042")));
    doc->sqlpurchase->edit();
    doc->startedit();
    set(doc->sqlpurchase, "memoedit", QStringLiteral("again"));
    ASSERT_TRUE(save()) << s(doc->result().key());
    EXPECT_EQ(raw().value("select group_concat(concat(accepted,':',round(giroout)) order by accepted) from "
                          "suppliergiro where transid='PB00042'"),
              "0:98,1:10");
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='PB00042'"), "1");
    EXPECT_EQ(raw().value("select max(memo) from journaltrans where jtid='PB00042'"), "again");
    EXPECT_TRUE(ztest::balancedentry(journal(QStringLiteral("PB00042"))));
}

// A down payment used on a purchase, and one made with an order.
TEST_F(PurchaseSave, DownPaymentsOfOrdersAndPurchases)
{
    tpurchasedocmodule &o = begin(purchaseordermode);
    EXPECT_EQ(s(o.documentid()), "PO-000041");
    line("P1", 20, 5);
    payment(1, 50);
    ASSERT_TRUE(save()) << s(o.result().key());
    auto j = journal(QStringLiteral("PO-000041"));
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "14.002", true), 50, 1e-9);
    EXPECT_NEAR(amount(j, "11.001", false), 50, 1e-9);
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='PO-000041'"), "0");
    EXPECT_EQ(raw().value("select accepted from purchaseorder where purchaseid='PO-000041'"), "0");

    // the supplier has 100 of down payment left of type 5
    raw().exec("insert into supplierdp (id,division,supplierid,transdate,paymenttype,kind,debit,credit) values "
               "('DP1','HO','SUP1',now()-interval 1 day,5,0,100,0)");
    tpurchasedocmodule &p = begin(purchasemode);
    line("P1", 40, 5);
    EXPECT_DOUBLE_EQ(p.downpaymentleft(5), 100);
    EXPECT_DOUBLE_EQ(p.limitpayment(150, 0, 5), 100);
    payment(5, 100);
    EXPECT_DOUBLE_EQ(p.remainder(), 100); // F11 fills what is left
    EXPECT_DOUBLE_EQ(p.limitpayment(150, 0, 1), 100);
    ASSERT_TRUE(save()) << s(p.result().key());
    j = journal(QStringLiteral("PB00042"));
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "14.002", false), 100, 1e-9);
    EXPECT_NEAR(amount(j, "21.002", false), 100, 1e-9);
    EXPECT_EQ(raw().value("select concat(count(*),'|',round(sum(credit)),'|',max(kind)) from supplierdp where "
                          "id='PB00042'"),
              "1|100|1");
}

// A currency or rate change reaches every expense and payment line, the
// down payment of an order taken over included.
TEST_F(PurchaseSave, ARateChangeReachesEveryPaymentLine)
{
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5);
    payment(1, 10);
    payment(1, 20, true, 0, 2); // taken over from an order
    kit::DataSet *e = d.sqlexpensesdetail;
    e->append();
    set(e, "purchaseexpid", 1);
    set(e, "debit", 5.0);
    e->post();
    ASSERT_EQ(d.entercurrency(QStringLiteral("SGD")), tdocentry::ok);
    EXPECT_DOUBLE_EQ(d.sqlpurchase->fieldByName(QStringLiteral("rateused"))->asFloat(), 1.35);
    set(d.sqlpurchase, "ratedefault", 2.7);
    d.convertcurrency();
    EXPECT_DOUBLE_EQ(d.ratetodefault(), 2);
    EXPECT_DOUBLE_EQ(d.ratetoused(), 0.5);
    for (kit::DataSet *ds : {static_cast<kit::DataSet *>(d.sqlpaymentdetail), e})
        for (ds->first(); !ds->eof(); ds->next()) {
            EXPECT_EQ(s(ds->fieldByName(QStringLiteral("currtrans"))->asString()), "SGD");
            EXPECT_DOUBLE_EQ(ds->fieldByName(QStringLiteral("ratedefault"))->asFloat(), 2.7);
            EXPECT_DOUBLE_EQ(ds->fieldByName(QStringLiteral("rateused"))->asFloat(), 1.35);
        }
    ASSERT_TRUE(save()) << s(d.result().key());
    const auto j = journal(d.documentid());
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "53.002", true), 10, 1e-9); // the expense, doubled
    EXPECT_NEAR(amount(j, "14.002", false), 40, 1e-9); // the order's down payment
}

TEST_F(PurchaseSave, DeletedWithItsRowsUnlessItsGoodsWereDrawn)
{
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5);
    payment(4, 20, false);
    ASSERT_TRUE(save());
    ASSERT_TRUE(d.opendocument(QStringLiteral("PB00042")));

    // a sale drew from the lot: the purchase stays
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
               "invvalue,reference,datereference,transtype) select 'S1',now(),division,departement,supplier,productid,"
               "'',0,3,invvalue,reference,datereference,3 from inventory where transid='PB00042'");
    EXPECT_FALSE(d.deletedocument(QStringLiteral("50")));
    EXPECT_EQ(s(d.result().key()), "str_usedlater");
    EXPECT_EQ(raw().value("select count(*) from purchase where purchaseid='PB00042'"), "1");

    raw().exec("delete from inventory where transid='S1'");
    ASSERT_TRUE(d.deletedocument(QStringLiteral("50"))) << s(d.result().key());
    for (const char *t : {"purchase", "purchasedetail", "purchasepayments"})
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + t + " where purchaseid='PB00042'"), "0") << t;
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='PB00042'"), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='PB00042'"), "0");
    EXPECT_EQ(raw().value("select count(*) from suppliergiro where transid='PB00042'"), "0");
    EXPECT_EQ(raw().value("select count(*) from logtransactions where fromtransaction=4"), "1");
}

// Saved again at another price after two sales drew from its lot: the
// sales' stock rows stay in the lot at its new value, and their cost is
// corrected in the journal, dated on the purchase.
TEST_F(PurchaseSave, ReSavedAtAnotherPriceTheGoodsAlreadySoldAreCostedAgain)
{
    raw().exec("update product set cogsacc='51.001' where id='P1'");
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5);
    ASSERT_TRUE(save()) << s(d.result().key());
    for (const auto &[sale, qty] : {std::pair<const char *, int>{"S1", 3}, {"S2", 4}}) {
        const std::string q = std::to_string(qty), cost = std::to_string(qty * 5);
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) select '") +
                   sale + "',now(),division,departement,supplier,productid,'',0," + q +
                   ",invvalue,reference,datereference,3 from inventory where transid='PB00042'");
        raw().exec(std::string("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,memo,"
                               "reftransaction) values ('") + sale + "',now(),'51.001'," + cost + ",0,'HO','','')," +
                   "('" + sale + "',now(),'13.001',0," + cost + ",'HO','','')");
    }
    tstockledger(conn).rebuildlots({QStringLiteral("P1")});
    trans->commitRetaining();
    ASSERT_TRUE(d.opendocument(QStringLiteral("PB00042")));
    d.sqlpurchase->edit();
    d.startedit();
    d.sqlpurchasedetail->first();
    d.sqlpurchasedetail->edit();
    set(d.sqlpurchasedetail, "price", 6.0);
    d.calcdisc();
    d.sqlpurchasedetail->post();
    ASSERT_TRUE(save()) << s(d.result().key()) << " " << s(d.result().detail);
    // the sales' rows are in the purchase's lot again, at 6
    EXPECT_EQ(raw().value("select count(distinct datereference) from inventory where productid='P1'"), "1");
    EXPECT_EQ(raw().value("select group_concat(round(invvalue) order by transid) from inventory where productid='P1'"),
              "6,6,6");
    for (const auto &[sale, correction] : {std::pair<const char *, const char *>{"S1", "3"}, {"S2", "4"}}) {
        SCOPED_TRACE(sale);
        EXPECT_EQ(raw().value(std::string("select concat(round(sum(debit)),'|',min(date(jtdate))=(select purchasedate "
                                          "from purchase where purchaseid='PB00042')) from journaltrans where jtid='") +
                              sale + "' and accountid='51.001' and reftransaction like '%PB00042'"),
                  std::string(correction) + "|1");
        EXPECT_TRUE(ztest::balancedentry(raw(), sale));
    }
    EXPECT_EQ(raw().value("select round(sum((invin-invout)*invvalue),4) from inventory where productid='P1'"),
              "18.0000");
    EXPECT_EQ(raw().value("select round(sum(debit-credit),4) from journaltrans where accountid='13.001'"), "18.0000");
}

// A purchase saved again at another price: what two sales drew from its lot
// takes the new cost and the new lot key, and their cost is corrected in
// the journal (cost of goods sold against inventory, per sale, dated on the
// purchase); a second re-save corrects only the change; fewer goods than
// were drawn are refused naming the sales.
TEST_F(PurchaseSave, SavedAgainAtAnotherPriceTheGoodsDrawnTakeTheNewCost)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("update product set cogsacc='51.001' where id='P1'");
    raw().exec("set foreign_key_checks=1");
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5);
    ASSERT_TRUE(save()) << s(d.result().key());
    for (const auto &[sale, qty] : {std::pair{"S1", "3"}, std::pair{"S2", "4"}})
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) select '") +
                   sale + "',now(),division,departement,supplier,productid,'',0," + qty +
                   ",invvalue,reference,datereference,3 from inventory where transid='PB00042'");
    auto resave = [&](double qty, double price) {
        EXPECT_TRUE(d.opendocument(QStringLiteral("PB00042")));
        d.sqlpurchase->edit();
        d.startedit();
        kit::DataSet *l = d.sqlpurchasedetail;
        l->first();
        l->edit();
        set(l, "purchaseqty", qty);
        set(l, "price", price);
        d.calcdisc();
        EXPECT_TRUE(d.postline());
        return d.save();
    };
    auto corrections = [this] {
        return raw().value("select group_concat(concat(jtid,':',accountid,':',round(debit,2),':',round(credit,2)) "
                           "order by jtid,accountid) from journaltrans where jtid in ('S1','S2')");
    };
    ASSERT_TRUE(resave(10, 6)) << s(d.result().key()) << s(d.result().detail);
    EXPECT_EQ(raw().value("select group_concat(concat(transid,':',round(invvalue,2)) order by transid) from "
                          "inventory where reference='PB00042'"),
              "PB00042:6.00,S1:6.00,S2:6.00");
    EXPECT_EQ(raw().value("select count(*) from inventory a join inventory b on b.transid='PB00042' and "
                          "a.datereference=b.datereference where a.transid in ('S1','S2')"),
              "2");
    EXPECT_EQ(corrections(), "S1:13.001:0.00:3.00,S1:51.001:3.00:0.00,S2:13.001:0.00:4.00,S2:51.001:4.00:0.00");
    EXPECT_TRUE(ztest::balancedentry(raw(), "S1"));
    EXPECT_TRUE(ztest::balancedentry(raw(), "S2"));
    EXPECT_TRUE(ztest::balancedentry(journal(QStringLiteral("PB00042"))));

    // 6.5 now: the sales' rows stand at 6, only the half is added
    ASSERT_TRUE(resave(10, 6.5)) << s(d.result().key());
    EXPECT_EQ(raw().value("select round(sum(debit),2) from journaltrans where jtid='S2' and accountid='51.001'"),
              "6.00");

    // seven were drawn: five are too few, nothing changes
    EXPECT_FALSE(resave(5, 6.5));
    EXPECT_EQ(s(d.result().key()), "str_lotsdrawn");
    EXPECT_EQ(s(d.result().detail), "S1, S2");
    EXPECT_EQ(raw().value("select round(sum(invin),2) from inventory where transid='PB00042'"), "10.00");
}

// A purchase of one bar of soap and four towels, the bar sold, saved again
// without its towels and with the soap at 6: the towels' lot is gone, the
// soap's lot of one and the sale's bar take 6, and the sale's cost is
// raised by 1 under its own number; nothing else is re-priced.
TEST_F(PurchaseSave, ALineTakenOffWhileAnotherWasSoldFromLeavesOnlyTheSoldLotRepriced)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("update product set cogsacc='51.001' where id in ('P1','P2')");
    raw().exec("set foreign_key_checks=1");
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 1, 5);
    line("P2", 4, 3);
    ASSERT_TRUE(save()) << s(d.result().key());
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) select 'S1',now(),division,departement,supplier,"
               "productid,'',0,1,invvalue,reference,datereference,3 from inventory where transid='PB00042' and "
               "productid='P1'");
    ASSERT_TRUE(d.opendocument(QStringLiteral("PB00042")));
    d.sqlpurchase->edit();
    d.startedit();
    kit::DataSet *l = d.sqlpurchasedetail;
    ASSERT_TRUE(l->locate(QStringLiteral("productid"), QStringLiteral("P2")));
    l->remove();
    ASSERT_TRUE(l->locate(QStringLiteral("productid"), QStringLiteral("P1")));
    l->edit();
    set(l, "price", 6.0);
    d.calcdisc();
    ASSERT_TRUE(d.postline());
    ASSERT_TRUE(d.save()) << s(d.result().key()) << " " << s(d.result().detail);
    EXPECT_EQ(raw().value("select group_concat(concat(transid,':',productid,':',round(invin-invout),'@',"
                          "round(invvalue,2)) order by transid) from inventory"),
              "PB00042:P1:1@6.00,S1:P1:-1@6.00");
    EXPECT_EQ(raw().value("select group_concat(concat(accountid,':',round(debit,2),':',round(credit,2)) order by "
                          "accountid) from journaltrans where jtid='S1'"),
              "13.001:0.00:1.00,51.001:1.00:0.00");
}

// A number drawn goes back on cancel while it is still the last; an
// intervening draw is left alone; counters beyond 32 bits.
TEST_F(PurchaseSave, NumbersDrawnAndGivenBack)
{
    tpurchasedocmodule &d = begin(purchasemode);
    EXPECT_EQ(raw().value("select purchaseidno from division where id='HO'"), "42");
    d.givebacknumber();
    EXPECT_EQ(raw().value("select purchaseidno from division where id='HO'"), "41");

    EXPECT_EQ(d.choosedivision(QStringLiteral("HO")), tdocentry::ok);
    raw().exec("update division set purchaseidno=43 where id='HO'"); // another station drew
    d.givebacknumber();
    EXPECT_EQ(raw().value("select purchaseidno from division where id='HO'"), "43");

    raw().exec("update division set purchaseidno=2147483650 where id='HO'");
    EXPECT_EQ(d.choosedivision(QStringLiteral("HO")), tdocentry::ok);
    EXPECT_EQ(s(d.documentid()), "PB2147483651");
    d.givebacknumber();
    EXPECT_EQ(raw().value("select purchaseidno from division where id='HO'"), "2147483650");

    // an order taken over draws no number
    d.sqlpurchase->cancel();
    d.newdocument();
    set(d.sqlpurchase, "orderid", QStringLiteral("PO-000001"));
    EXPECT_EQ(d.choosedivision(QStringLiteral("HO")), tdocentry::ok);
    EXPECT_TRUE(d.documentid().isEmpty());
}

// A new document whose division came preset (no division typed, so no
// number drawn) takes the next number at its checks and its save.
TEST_F(PurchaseSave, APresetDivisionDrawsItsNumberAtTheSave)
{
    tpurchasedocmodule &d = begin(purchasemode);
    d.givebacknumber(); // as a document opened with its division preset
    ASSERT_TRUE(d.documentid().isEmpty());
    line("P1", 2, 5);
    payment(1, 10);
    const tpurchasecheck c = d.checkbeforesave();
    EXPECT_TRUE(c.ok()) << s(c.keys.join(u','));
    EXPECT_EQ(s(d.documentid()), "PB00042");
    d.givebacknumber();
    ASSERT_TRUE(save()) << s(d.result().keys.join(u','));
    EXPECT_EQ(raw().value("select concat(purchaseid,'|',purchaseidref) from purchase"), "PB00042|PB00042");
    EXPECT_EQ(raw().value("select purchaseidno from division where id='HO'"), "42");
}

// A user's own division comes preset on a new document with its
// departements offered at once, as a division typed would offer them.
TEST_F(PurchaseSave, AUsersOwnDivisionComesWithItsDepartements)
{
    rights[QStringLiteral("003002")] = QStringLiteral("HO");
    tpurchasedocmodule &d = open(purchasemode);
    d.newdocument();
    EXPECT_EQ(s(d.sqlpurchase->fieldByName(QStringLiteral("division"))->asString()), "HO");
    ASSERT_TRUE(d.sqldepartement->active());
    EXPECT_TRUE(d.sqldepartement->locate(QStringLiteral("id"), QStringLiteral("SH")));
}

// A new document with no division preset, after one of HO, offers no
// departement yet: a line typed before its division would otherwise take
// HO's first departement into whatever division is chosen next.
TEST_F(PurchaseSave, NoDivisionYetOffersNoDepartement)
{
    tpurchasedocmodule &d = begin(purchasemode);
    ASSERT_TRUE(d.sqldepartement->locate(QStringLiteral("id"), QStringLiteral("SH")));
    d.givebacknumber();
    d.sqlpurchase->cancel();
    d.newdocument();
    ASSERT_TRUE(d.sqlpurchase->fieldByName(QStringLiteral("division"))->asString().isEmpty());
    EXPECT_TRUE(d.sqldepartement->isEmpty());
    d.newline();
    EXPECT_EQ(s(d.sqlpurchasedetail->fieldByName(QStringLiteral("departement"))->asString()), "");
}

// A payment line with an amount but no payment type known is refused: it
// would count as paid and post nothing, leaving the journal unbalanced.
TEST_F(PurchaseSave, APaymentOfNoKnownTypeIsRefused)
{
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5);
    payment(0, 20);
    EXPECT_FALSE(save());
    EXPECT_EQ(s(d.result().keys.join(u',')), "str_paymenttype,str_notfound");
    EXPECT_EQ(raw().value("select count(*) from purchase"), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), "0");
    kit::DataSet *p = d.sqlpaymentdetail;
    p->first();
    p->edit();
    set(p, "paymenttype", 1);
    p->post();
    ASSERT_TRUE(save()) << s(d.result().keys.join(u','));
    EXPECT_TRUE(ztest::balancedentry(journal(d.documentid())));
}

// What would post to no account, or at a negative or impossible amount, is
// refused before anything is written, naming what lacks it; mended, the
// same document saves balanced: 10 x 1 of goods and an expense of 7 make a
// payable of 17 against 10 on the goods and 7 on the expense account.
TEST_F(PurchaseSave, WhatWouldPostNowhereOrAtANegativeCostIsRefused)
{
    struct tcase {
        const char *what;
        const char *breaks, *mends; // statements on the company's data
        const char *product;
        double price;
        int expensekind;
        const char *key, *detail;
    } cases[] = {
        {"an expense kind without its account", "update purchaseexpenses set purchaseexpacc='' where id=1",
         "update purchaseexpenses set purchaseexpacc='53.002' where id=1", "P1", 1, 1, "str_noexpenseacc", "1"},
        {"an expense kind deleted", "", "", "P1", 1, 99, "str_expensekindnotfound", "99"},
        {"a product without its inventory account", "update product set inventoryacc='' where id='P2'",
         "update product set inventoryacc='13.002' where id='P2'", "P2", 1, 1, "str_noinventoryacc", "P2"},
        {"a negative price: a lot costed at -5 a unit", "", "", "P1", -5, 1, "str_pricenegative", "P1"},
        {"a price past what the field holds", "", "", "P1", 1e15, 1, "str_amounttoolarge", "P1"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.breaks)
            raw().exec(c.breaks);
        tpurchasedocmodule &d = begin(purchasemode);
        kit::DataSet *l = d.sqlpurchasedetail;
        d.newline();
        QString code = QString::fromLatin1(c.product);
        ASSERT_EQ(d.checkproduct(code), tdocentry::ok);
        set(l, "productid", code);
        ASSERT_EQ(d.enterproduct(code), tdocentry::ok);
        set(l, "purchaseqty", 10.0);
        set(l, "price", c.price);
        d.calcdisc();
        if (c.price < 0 || c.price >= 1e15) {
            // the line's own check, as typed
            EXPECT_FALSE(d.postline());
            EXPECT_EQ(s(d.result().key()), c.key);
        }
        l->post(); // as a line would come in without that check
        kit::DataSet *e = d.sqlexpensesdetail;
        e->append();
        set(e, "purchaseexpid", c.expensekind);
        set(e, "debit", 7.0);
        e->post();
        EXPECT_FALSE(save());
        EXPECT_EQ(s(d.result().key()), c.key);
        EXPECT_EQ(s(d.result().detail), c.detail);
        for (const char *t : {"purchase", "journaltrans", "inventory", "purchaseexpensesdetail"})
            EXPECT_EQ(raw().value(std::string("select count(*) from ") + t), "0") << t;

        // mended, the same document saves
        if (*c.mends)
            raw().exec(c.mends);
        if (c.expensekind != 1) {
            e->first();
            e->edit();
            set(e, "purchaseexpid", 1);
            e->post();
        }
        if (c.price != 1) {
            l->first();
            l->edit();
            set(l, "price", 1.0);
            d.calcdisc();
            ASSERT_TRUE(d.postline());
        }
        ASSERT_TRUE(save()) << s(d.result().key()) << " " << s(d.result().detail);
        const auto j = journal(d.documentid());
        EXPECT_TRUE(ztest::balancedentry(j));
        EXPECT_NEAR(amount(j, c.product == std::string("P2") ? "13.002" : "13.001", true), 10, 1e-9);
        EXPECT_NEAR(amount(j, "53.002", true), 7, 1e-9);
        EXPECT_NEAR(amount(j, "21.002", false), 17, 1e-9);
        EXPECT_EQ(raw().value("select round(min(invvalue),6) from inventory"), "1.000000");
        raw().exec("delete from journaltrans");
        raw().exec("delete from inventory");
        raw().exec("delete from purchaseexpensesdetail");
        raw().exec("delete from purchasedetail");
        raw().exec("delete from purchase");
    }
}

TEST_F(PurchaseSave, RefusedInputSavesNothing)
{
    tpurchasedocmodule &d = begin(purchasemode);
    EXPECT_EQ(d.entersupplier(QStringLiteral("NOSUCH")), tdocentry::notfound);
    EXPECT_EQ(s(d.result().key()), "str_notfound");
    // no longer active: refused as expired, the window opens the finder on it
    EXPECT_EQ(d.entersupplier(QStringLiteral("OLD")), tdocentry::expired);
    EXPECT_EQ(s(d.result().key()), "str_supplierexpired");
    EXPECT_EQ(s(d.sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString()), "");
    EXPECT_EQ(d.entersupplier(QStringLiteral("SUP1")), tdocentry::ok);

    kit::DataSet *l = d.sqlpurchasedetail;
    d.newline();
    QString code = QStringLiteral("S1");
    EXPECT_EQ(d.checkproduct(code), tdocentry::refused);
    EXPECT_EQ(s(d.result().key()), "str_servicecantpurchased");
    code = QStringLiteral("8991001"); // by its alias
    ASSERT_EQ(d.checkproduct(code), tdocentry::ok);
    EXPECT_EQ(s(code), "P1");
    set(l, "productid", code);
    ASSERT_EQ(d.enterproduct(code), tdocentry::ok);
    EXPECT_EQ(d.enterunit(QStringLiteral("KG")), tdocentry::refused); // not of the product's chain
    EXPECT_EQ(s(d.result().key()), "str_unitnotfound");
    EXPECT_ANY_THROW(l->fieldByName(QStringLiteral("price"))->enterValue(QStringLiteral("five")));
    EXPECT_DOUBLE_EQ(l->fieldByName(QStringLiteral("price"))->asFloat(), 4); // the cost price stays
    set(l, "purchaseqty", 2.0);
    set(l, "price", 5.0);
    d.calcdisc();
    ASSERT_TRUE(d.postline());

    // the same product again, serial numbers off: No keeps it out
    d.newline();
    code = QStringLiteral("P1");
    answer = false;
    EXPECT_EQ(d.checkproduct(code), tdocentry::duplicate);
    EXPECT_TRUE(code.isEmpty());
    l->cancel();

    // a unit the units table lost: refused at the save, nothing written
    raw().exec("update purchasedetail set unit=unit"); // nothing there yet
    l->first();
    l->edit();
    set(l, "unit", QStringLiteral("CRATE"));
    l->post();
    set(d.sqlpurchase, "supplierid", QStringLiteral("SUP1"));
    EXPECT_FALSE(save());
    EXPECT_EQ(s(d.result().key()), "str_unitnotfound");
    EXPECT_EQ(s(d.result().detail), "CRATE");
    EXPECT_EQ(raw().value("select count(*) from purchase"), "0");
    EXPECT_EQ(raw().value("select count(*) from inventory"), "0");
    EXPECT_EQ(d.sqlpurchasedetail->recordCount(), 1);

    // mended, the same document saves
    l->first();
    l->edit();
    set(l, "unit", QStringLiteral("PCS"));
    l->post();
    ASSERT_TRUE(save()) << s(d.result().key());
    EXPECT_EQ(raw().value("select count(*) from purchasedetail"), "1");
}

// A database error at each step of the save in turn: all or nothing, and
// the document saved whole at the next attempt.
TEST_F(PurchaseSave, AFailureAtAnyStepLeavesNothingAndTheEntriesKept)
{
    const char *steps[] = {"start", "header", "lines", "stock", "costprice", "journal", "giro", "downpayment",
                           "commit"};
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5, 2, 2);
    line("P2", 4, 3);
    payment(1, 20);
    payment(4, 10, false);
    for (const char *failing : steps) {
        SCOPED_TRACE(failing);
        d.savestep = [failing](const char *step) {
            if (std::string(step) == failing)
                throw kit::DatabaseError(QStringLiteral("Deadlock found"));
        };
        EXPECT_FALSE(d.save());
        EXPECT_EQ(s(d.result().key()), "str_rollbackmsg");
        for (const char *t : {"purchase", "purchasedetail", "purchasepayments", "inventory", "journaltrans",
                              "suppliergiro"})
            EXPECT_EQ(raw().value(std::string("select count(*) from ") + t), "0") << t;
        EXPECT_EQ(raw().value("select costprice from product where id='P1'"), "4");
        EXPECT_EQ(d.sqlpurchasedetail->recordCount(), 2);
        EXPECT_EQ(d.sqlpaymentdetail->recordCount(), 2);
    }
    d.savestep = {};
    ASSERT_TRUE(d.save()) << s(d.result().key()) << s(d.result().detail);
    EXPECT_EQ(raw().value("select count(*) from purchasedetail"), "2");
    EXPECT_EQ(raw().value("select count(*) from inventory"), "2");
    EXPECT_EQ(raw().value("select count(*) from suppliergiro"), "1");
    EXPECT_TRUE(ztest::balancedentry(journal(d.documentid())));
}

// Lines and totals as the window computes them.
TEST_F(PurchaseSave, LineAmountsDiscountsAndTotals)
{
    tpurchasedocmodule &d = begin(purchasemode);
    kit::DataSet *l = d.sqlpurchasedetail;
    d.newline();
    QString code = QStringLiteral("P1");
    ASSERT_EQ(d.checkproduct(code), tdocentry::ok);
    set(l, "productid", code);
    ASSERT_EQ(d.enterproduct(code), tdocentry::ok);
    set(l, "purchaseqty", 2.0);
    set(l, "price", 100.0);
    d.calcdisc();
    d.typediscountvalue(30); // 30 of 2 x 100: the text 15.0
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("percentdisc"))->asString()), "15.0");
    EXPECT_DOUBLE_EQ(l->fieldByName(QStringLiteral("valuedisc"))->asFloat(), 30);
    set(l, "price", 0.0);
    d.typediscountvalue(10); // nothing to divide by: unchanged
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("percentdisc"))->asString()), "15.0");
    set(l, "price", 100.0);
    set(l, "percentdisc", QStringLiteral("14.5"));
    d.calcdisc();
    EXPECT_DOUBLE_EQ(l->fieldByName(QStringLiteral("valuedisc"))->asFloat(), 29);
    set(l, "taxid", 2);
    d.calctax();
    EXPECT_NEAR(l->fieldByName(QStringLiteral("purchasetax"))->asFloat(), 17.1, 1e-9);
    EXPECT_NEAR(l->fieldByName(QStringLiteral("netamount"))->asFloat(), 188.1, 1e-9);
    ASSERT_TRUE(d.postline());

    // a second line of the product: one extra-tax base of both
    answer = true;
    line("P1", 1, 50);
    d.rebuildextratax();
    ASSERT_EQ(d.sqlextrataxdata->recordCount(), 1);
    EXPECT_EQ(d.sqlextratax->recordCount(), 0); // the bases add no extra tax
    d.sqlextratax->append();
    ASSERT_TRUE(d.enterextraproduct(QStringLiteral("P1")));
    EXPECT_NEAR(d.sqlextratax->fieldByName(QStringLiteral("grossamount"))->asFloat(), 171 + 50, 1e-9);
    EXPECT_NEAR(d.sqlextratax->fieldByName(QStringLiteral("purchaseqty"))->asFloat(), 3, 1e-9);
    set(d.sqlextratax, "taxid", 2);
    d.calcextratax();
    EXPECT_NEAR(d.sqlextratax->fieldByName(QStringLiteral("purchasetax"))->asFloat(), 22.1, 1e-9);
    d.sqlextratax->post();

    // the header discount of 10% on gross less line discounts
    set(d.sqlpurchase, "purchasevaluedisc", purchaseheaderdiscount(10, 250, 29));
    const tpurchasetotals t = d.totals();
    EXPECT_NEAR(t.headerdiscount, 22.1, 1e-9);
    EXPECT_NEAR(t.total, 188.1 + 50 + 22.1 - 22.1, 1e-9);

    // a reward line priced 0 has nothing to post
    d.sqlRewardDetail->append();
    set(d.sqlRewardDetail, "productid", QStringLiteral("P2"));
    set(d.sqlRewardDetail, "grossamount", 0.0);
    EXPECT_FALSE(d.postreward());
    set(d.sqlRewardDetail, "purchaseqty", 2.0);
    set(d.sqlRewardDetail, "price", 3.0);
    set(d.sqlRewardDetail, "grossamount", 6.0);
    set(d.sqlRewardDetail, "unit", QStringLiteral("PCS"));
    EXPECT_TRUE(d.postreward());

    ASSERT_TRUE(save()) << s(d.result().key()) << s(d.result().detail);
    const auto j = journal(d.documentid());
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "42.002", false), 22.1, 1e-9); // the header discount
    EXPECT_NEAR(amount(j, "42.003", false), 6, 1e-9);    // the reward goods
    EXPECT_NEAR(amount(j, "21.002", false), t.total, 1e-9);
    EXPECT_EQ(raw().value("select group_concat(transtype order by transtype) from inventory where transid='" +
                          s(d.documentid()) + "'"),
              "1,1,11");
}

// A payment line typed again is capped by what the other lines leave, its
// own previous amount not counted: goods of 20 x 5 = 100 paid 60 and 40;
// the 40 retyped as 50 stays at 100 - 60 = 40, retyped as 30 keeps 30; a
// new line (nothing before) finds 100 - 100 = 0 left.
TEST_F(PurchaseSave, ARetypedPaymentIsCappedByTheOtherLinesAlone)
{
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 20, 5);
    ASSERT_DOUBLE_EQ(d.totals().total, 100);
    payment(1, 60);
    payment(1, 40);
    EXPECT_DOUBLE_EQ(d.limitpayment(50, 40, 1), 40);
    EXPECT_DOUBLE_EQ(d.limitpayment(30, 40, 1), 30);
    EXPECT_DOUBLE_EQ(d.limitpayment(10, 0, 1), 0);
}

// A reward line's tax is owed to the supplier with the goods: 10 x 5 = 50
// of goods and a reward of 2 x 3 = 6 taxed 10% (0.6) make a total of
// 50 + 0.6 = 50.6, all of it payable; the reward's 6 against the reward
// account, its 0.6 on the tax account.
TEST_F(PurchaseSave, ARewardsTaxIsInTheTotalAndThePayable)
{
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 10, 5);
    const QString place = d.sqlpurchasedetail->fieldByName(QStringLiteral("departement"))->asString();
    kit::DataSet *r = d.sqlRewardDetail;
    r->append();
    set(r, "productid", QStringLiteral("P2"));
    set(r, "departement", place);
    set(r, "unit", QStringLiteral("PCS"));
    set(r, "purchaseqty", 2.0);
    set(r, "price", 3.0);
    set(r, "taxid", 2);
    d.calcreward();
    EXPECT_NEAR(r->fieldByName(QStringLiteral("purchasetax"))->asFloat(), 0.6, 1e-9);
    ASSERT_TRUE(d.postreward());
    const tpurchasetotals t = d.totals();
    EXPECT_NEAR(t.rewardtax, 0.6, 1e-9);
    EXPECT_NEAR(t.total, 50.6, 1e-9);
    ASSERT_TRUE(save()) << s(d.result().key()) << s(d.result().detail);
    const auto j = journal(QStringLiteral("PB00042"));
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "21.002", false), 50.6, 1e-9);
    EXPECT_NEAR(amount(j, "21.004", true), 0.6, 1e-9);
    EXPECT_NEAR(amount(j, "42.003", false), 6, 1e-9);
}

// The reference of a payment is asked for a cheque, a transfer or a giro
// (types 2 to 4), never for cash, a down payment or a type no list knows,
// nor for a row an order carried over.
TEST_F(PurchaseSave, TheReferenceIsAskedForChequesTransfersAndGirosOnly)
{
    tpurchasedocmodule &d = begin(purchasemode);
    const std::vector<std::pair<int, bool>> cases = {{1, false}, {2, true}, {3, true}, {4, true}, {5, false}, {99, false}};
    for (const auto &[type, asks] : cases)
        EXPECT_EQ(d.asksreference(type), asks) << type;
    // the transfer of a down payment an order carried over has its reference
    payment(2, 10, true, 0, 2);
    EXPECT_FALSE(d.asksreference(2));
}

// The lots a purchase brings in are the ones later stock-outs draw.
TEST_F(PurchaseSave, ItsLotIsWhatTheLedgerOffers)
{
    begin(purchasemode);
    line("P1", 10, 5);
    ASSERT_TRUE(save());
    tstockplace place;
    place.productid = QStringLiteral("P1");
    place.division = QStringLiteral("HO");
    place.departement = raw().value("select departement from inventory where transid='PB00042'").c_str();
    place.at = QDateTime::currentDateTime().addSecs(60);
    const auto lots = tstockledger(conn).lots(place, QString());
    ASSERT_EQ(lots.size(), 1u);
    EXPECT_EQ(s(lots[0].reference), "PB00042");
    EXPECT_DOUBLE_EQ(lots[0].balance, 10);
    EXPECT_DOUBLE_EQ(lots[0].invvalue, 5);
}

} // namespace

namespace {

// Two stations buying the same product at once: every document gets its
// own number, one lot each, and the stock is the sum of what came in.
TEST_F(PurchaseSave, TwoStationsBuyingTheSameGoodsAtOnce)
{
    constexpr int rounds = 40;
    auto station = [this](std::string *failure) {
        kit::tmysqlconnection c(QStringLiteral("station"));
        ztest::opencompany(c, dbname());
        kit::SqlTransaction t(&c);
        tdoccontext ctx;
        ctx.userid = QStringLiteral("station");
        ctx.right = [](const QString &id) { return id == QLatin1String("033013") ? QVariant(true) : QVariant(); };
        ctx.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        tpurchasesettings settings;
        settings.defcurrency = QStringLiteral("IDR");
        tpurchasedocmodule d(purchasemode, purchaseinvoicekind, &c, &t, ctx, settings);
        d.openlists();
        d.openlist();
        for (int i = 0; i < rounds; ++i) {
            d.newdocument();
            if (d.choosedivision(QStringLiteral("HO")) != tdocentry::ok ||
                d.entersupplier(QStringLiteral("SUP1")) != tdocentry::ok) {
                *failure = "header: " + s(d.result().key()) + " " + s(d.result().detail);
                return;
            }
            d.newline();
            QString code = QStringLiteral("P1");
            d.checkproduct(code);
            d.sqlpurchasedetail->fieldByName(QStringLiteral("productid"))->setAsString(code);
            d.enterproduct(code);
            d.sqlpurchasedetail->fieldByName(QStringLiteral("purchaseqty"))->setAsFloat(3);
            d.calcdisc();
            d.postline();
            if (!d.save()) {
                *failure = "save: " + s(d.result().key()) + " " + s(d.result().detail);
                return;
            }
        }
    };
    std::string a, b;
    std::thread one(station, &a), two(station, &b);
    one.join();
    two.join();
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
    EXPECT_EQ(raw().value("select count(distinct purchaseid) from purchase"), std::to_string(2 * rounds));
    EXPECT_EQ(raw().value("select purchaseidno from division where id='HO'"), std::to_string(41 + 2 * rounds));
    EXPECT_EQ(raw().value("select concat(count(*),'|',count(distinct transid),'|',round(sum(invin))) from inventory "
                          "where productid='P1'"),
              std::to_string(2 * rounds) + "|" + std::to_string(2 * rounds) + "|" + std::to_string(6 * rounds));
    EXPECT_EQ(raw().value("select count(*) from purchase a where not exists (select 1 from inventory b where "
                          "b.transid=a.purchaseid and b.reference=a.purchaseid)"),
              "0");
}

// A purchase saved again and again at alternating prices while a seller
// draws its lot, one piece a sale: every sale's row stays in the
// purchase's lot at the purchase's last cost, the lot never gives more
// than came in, and every cost correction balances.
TEST_F(PurchaseSave, ReSavedWhileASellerDrawsItsLot)
{
    constexpr int rounds = 40;
    raw().exec("update product set cogsacc='51.001' where id='P1'");
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 100, 5);
    ASSERT_TRUE(save()) << s(d.result().key());
    const QString id = d.documentid();
    const std::string departement = raw().value("select departement from inventory where transid='" + s(id) + "'");
    trans->commitRetaining();
    doc.reset();

    auto purchaser = [&](std::string *failure) {
        kit::tmysqlconnection c(QStringLiteral("purchaser"));
        ztest::opencompany(c, dbname());
        kit::SqlTransaction t(&c);
        tdoccontext ctx;
        ctx.userid = QStringLiteral("tester"); // the document's own user
        ctx.right = [](const QString &r) { return r == QLatin1String("033003") ? QVariant(true) : QVariant(); };
        ctx.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        tpurchasesettings settings;
        settings.defcurrency = QStringLiteral("IDR");
        tpurchasedocmodule p(purchasemode, purchaseinvoicekind, &c, &t, ctx, settings);
        p.openlists();
        p.openlist();
        for (int i = 0; i < rounds; ++i) {
            if (!p.opendocument(id)) {
                *failure = "open " + std::to_string(i);
                return;
            }
            p.sqlpurchase->edit();
            p.startedit();
            kit::DataSet *l = p.sqlpurchasedetail;
            l->first();
            l->edit();
            l->fieldByName(QStringLiteral("price"))->setAsFloat(i % 2 ? 5 : 6);
            p.calcdisc();
            p.postline();
            if (!p.save()) {
                *failure = "save " + std::to_string(i) + ": " + s(p.result().key()) + " " + s(p.result().detail);
                return;
            }
        }
    };
    auto seller = [&](std::string *failure) {
        kit::tmysqlconnection c(QStringLiteral("seller"));
        ztest::opencompany(c, dbname());
        kit::SqlTransaction t(&c);
        const tstockledger ledger(c);
        const UnitList units{{QStringLiteral("PCS"), 1, {}, {}}};
        for (int i = 0; i < rounds; ++i) {
            kit::SaveRetry retry(c);
            for (;;) {
                retry.begin();
                try {
                    kit::SaveGuard guard(t);
                    ledger.lockproducts({QStringLiteral("P1")});
                    tfifoneed need;
                    need.place.productid = QStringLiteral("P1");
                    need.place.division = QStringLiteral("HO");
                    need.place.departement = QString::fromStdString(departement);
                    need.place.at = QDateTime::currentDateTime().addSecs(60);
                    need.place.taking = true;
                    need.unit = need.defunit = QStringLiteral("PCS");
                    need.qty = 1;
                    need.lock = true;
                    tfifolots taken;
                    const tfifoout out = fifostockout(ledger, taken, need, units);
                    if (!out.ok()) {
                        *failure = "sale " + std::to_string(i) + ": too few in the lot";
                        return;
                    }
                    tstockrow row;
                    row.transid = QStringLiteral("SALE%1").arg(i);
                    row.transdate = need.place.at;
                    row.division = need.place.division;
                    row.departement = need.place.departement;
                    row.productid = need.place.productid;
                    row.transtype = 3;
                    std::vector<tstockrow> rows;
                    appendstockrows(out, row, rows);
                    ledger.write(rows);
                    guard.commit();
                    break;
                } catch (const kit::DatabaseError &e) {
                    if (retry.again(e))
                        continue;
                    *failure = "sale " + std::to_string(i) + ": " + e.what();
                    return;
                }
            }
        }
    };
    std::string a, b;
    std::thread one(purchaser, &a), two(seller, &b);
    one.join();
    two.join();
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
    const std::string lot = "(select datereference from inventory where transid='" + s(id) + "')";
    EXPECT_EQ(raw().value("select concat(count(*),'|',round(sum(invout))) from inventory where transid like 'SALE%' "
                          "and reference='" + s(id) + "' and datereference=" + lot + " and invvalue=(select invvalue "
                          "from inventory where transid='" + s(id) + "')"),
              std::to_string(rounds) + "|" + std::to_string(rounds));
    EXPECT_EQ(raw().value("select round(sum(invin-invout)) from inventory where productid='P1'"),
              std::to_string(100 - rounds));
    EXPECT_EQ(raw().value("select count(*) from (select jtid from journaltrans where jtid like 'SALE%' group by jtid "
                          "having abs(sum(debit-credit))>0.0001) x"),
              "0");
}

// A serial typed on a line without a product makes it one more of the line
// posted last: three towels at 10 less 6 (the text becomes 20.0 %) with 10 %
// tax, then serial T-1 on a new line of one: a towel at 10 less 20 % = 2,
// tax 0.8 on 8, net 8.8, in the towels' unit and tax, not the 6 and 2.4 of
// three. Nothing is taken before a line was posted, by a line that has its
// product, or for an empty serial. Saved: both lines come in at 8 a towel.
TEST_F(PurchaseSave, ASerialOnALineWithoutProductContinuesTheLinePostedLast)
{
    tpurchasedocmodule &d = begin(purchasemode);
    kit::DataSet *l = d.sqlpurchasedetail;
    auto serial = [&](const char *sn) {
        set(l, "snproduct", QString::fromLatin1(sn));
        return d.continuelastline();
    };
    d.newline();
    EXPECT_FALSE(serial("T-0")); // no line posted yet
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("productid"))->asString()), "");
    l->cancel();
    line("P2", 3, 10, 6, 2);
    ASSERT_EQ(s(l->fieldByName(QStringLiteral("percentdisc"))->asString()), "20.0");
    d.newline();
    EXPECT_FALSE(serial(""));
    EXPECT_EQ(s(l->fieldByName(QStringLiteral("productid"))->asString()), "");
    ASSERT_TRUE(serial("T-1"));
    const auto text = [&](const char *f) { return s(l->fieldByName(QString::fromLatin1(f))->asString()); };
    const auto val = [&](const char *f) { return l->fieldByName(QString::fromLatin1(f))->asFloat(); };
    EXPECT_EQ(text("productid") + "|" + text("unit") + "|" + text("percentdisc") + "|" + text("taxid") + "|" +
                  text("departement"),
              "P2|PCS|20.0|2|SH");
    EXPECT_DOUBLE_EQ(val("purchaseqty"), 1);
    EXPECT_DOUBLE_EQ(val("price"), 10);
    EXPECT_DOUBLE_EQ(val("grossamount"), 10);
    EXPECT_DOUBLE_EQ(val("valuedisc"), 2);
    EXPECT_NEAR(val("purchasetax"), 0.8, 1e-9);
    EXPECT_NEAR(val("netamount"), 8.8, 1e-9);
    ASSERT_TRUE(d.postline());
    // a line with its own product keeps it
    d.newline();
    QString code = QStringLiteral("P1");
    ASSERT_EQ(d.checkproduct(code), tdocentry::ok);
    set(l, "productid", code);
    ASSERT_EQ(d.enterproduct(code), tdocentry::ok);
    EXPECT_FALSE(serial("S-1"));
    EXPECT_EQ(text("productid") + "|" + text("percentdisc"), "P1|");
    l->cancel();
    ASSERT_TRUE(save()) << s(d.result().key());
    EXPECT_EQ(raw().value("select group_concat(concat(productid,' ',snproduct,' ',0e0+invin,'@',0e0+round(invvalue,6)) "
                          "order by id) from inventory where transid='PB00042'"),
              "P2  3@8,P2 T-1 1@8");
    const auto j = journal(QStringLiteral("PB00042"));
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "13.002", true), 32, 1e-9);
    EXPECT_NEAR(amount(j, "21.004", true), 3.2, 1e-9);
    EXPECT_NEAR(amount(j, "21.002", false), 35.2, 1e-9);
}

// A serial another line of the document holds is told only with the
// company's unique serials on; the line being typed is not compared with
// itself, and an empty serial is never one.
TEST_F(PurchaseSave, ASerialAnotherLineHoldsIsToldOnlyWithUniqueSerials)
{
    for (const bool unique : {false, true}) {
        SCOPED_TRACE(unique);
        duplicatesn = unique;
        tpurchasedocmodule &d = begin(purchasemode);
        kit::DataSet *l = d.sqlpurchasedetail;
        line("P1", 1, 5);
        l->edit();
        set(l, "snproduct", QStringLiteral("A-1"));
        l->post();
        line("P2", 1, 3); // without a serial
        d.newline();
        set(l, "snproduct", QStringLiteral("A-2"));
        EXPECT_EQ(d.serialonotherline(QStringLiteral("A-1")), unique);
        EXPECT_FALSE(d.serialonotherline(QStringLiteral("A-2")));
        EXPECT_FALSE(d.serialonotherline(QStringLiteral("A-3")));
        set(l, "snproduct", QString());
        EXPECT_FALSE(d.serialonotherline(QString()));
        l->cancel();
        doc.reset();
    }
}

} // namespace
