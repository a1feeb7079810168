// Reward goods and points of sales documents on a company database: which
// reward and point rules apply, the reward lines they give (merged by
// product, departement and unit), reward lines entered by hand, the point
// row, and the save of an invoice with reward goods.
#include "finance/journalassert.h"
#include "salesrulesfixture.h"

#include "kit/db/field.h"

namespace {

using ztest::balancedentry;
using ztest::s;

class SalesRewards : public ztest::SalesRulesTest {
protected:
    void SetUp() override
    {
        SalesRulesTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',"
                   "salesdiscacc='41.003',taxacc='21.002'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001' where id='C1'");
        for (const char *p : {"P1", "P2"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,snproduct,"
                                   "invin,invout,invvalue,reference,datereference,transtype) values ('PUR',now()-"
                                   "interval 2 day,'HO','WH','") + p + "','',500,0,600,'PUR','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
        rewardrule(1, 0, "v.ProductQuantity", "P2");       // a piece per piece sold
        rewardrule(2, 0, "1", "P2");                        // one more piece
        rewardrule(3, 0, "2", "P2", "BOX");                 // two boxes
        rewardrule(4, 1, "iif(v.SalesNetto > 5000, 1, 0)", "P1"); // a document rule
        rewardrule(12, 0, "7", "P1");
    }
    void lists(const char *p1, const char *p2, const char *customer)
    {
        raw().exec(std::string("update product set salesproductrewardrules='") + p1 + "' where id='P1'");
        raw().exec(std::string("update product set salesproductrewardrules='") + p2 + "' where id='P2'");
        raw().exec(std::string("update customer set salesproductrewardrules='") + customer + "' where id='C1'");
    }
    tsalesdocmodule &invoice()
    {
        open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("004002"), QStringLiteral("WH")}});
        startdocument();
        addline("P1", 3);
        addline("P2", 2);
        return *doc;
    }
    // The reward lines as "product:departement:unit:quantity:price".
    std::string rewards()
    {
        std::string out;
        kit::DataSet *r = doc->sqlRewardDetail;
        for (r->first(); !r->eof(); r->next())
            out += (out.empty() ? "" : ",") + t(r, "productid") + ":" + t(r, "departement") + ":" + t(r, "unit") +
                   ":" + QString::number(f(r, "salesqty")).toStdString() + ":" +
                   QString::number(f(r, "price")).toStdString();
        return out;
    }
    // A reward line typed by the user.
    void handreward(const char *product, double qty)
    {
        doc->newreward();
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(doc->checkrewardproduct(code), tentry::ok);
        ASSERT_EQ(doc->enterrewardproduct(code), tentry::ok);
        doc->enterrewardqty(qty);
        ASSERT_TRUE(doc->postreward());
    }
    std::string sid() { return s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString()); }
};

TEST_F(SalesRewards, RewardLinesFromTheRulesBothListsName)
{
    struct Case {
        const char *what, *p1, *p2, *customer, *lines;
    } cases[] = {
        {"a product rule the customer does not list gives nothing", "1", "", "2", ""},
        {"rule 1 does not apply through a list holding only 12", "1", "", "12", ""},
        {"two lines giving the same product, departement and unit make one line", "1", "2", "1;2",
         "P2:WH:PCS:4:2500"},
        {"the same product in another unit is a line of its own", "1;3", "2", "1;2;3",
         "P2:WH:PCS:4:2500,P2:WH:BOX:2:30000"},
        {"a document rule the customer lists applies without a product listing it", "", "", "4",
         "P1:WH:PCS:1:1000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lists(c.p1, c.p2, c.customer);
        invoice();
        doc->calcreward();
        EXPECT_EQ(rewards(), c.lines);
        // the same again: the rules replace what they gave
        doc->calcreward();
        EXPECT_EQ(rewards(), c.lines);
    }
}

TEST_F(SalesRewards, LinesTypedByHandStayWhenTheRulesRunAgain)
{
    lists("1", "", "1");
    invoice();
    doc->calcreward();
    handreward("P1", 2);
    EXPECT_EQ(rewards(), "P2:WH:PCS:3:2500,P1:WH:PCS:2:1000");
    // one more piece sold: the computed line follows, the typed one stays
    doc->sqlsalesdetail->first();
    doc->sqlsalesdetail->edit();
    doc->enterqty(5, true);
    ASSERT_TRUE(doc->postline());
    doc->calcreward();
    EXPECT_EQ(rewards(), "P1:WH:PCS:2:1000,P2:WH:PCS:5:2500");
    EXPECT_TRUE(asked.empty());
}

TEST_F(SalesRewards, ASavedDocumentsRewardLinesAreReplacedOnlyWhenTheUserSaysSo)
{
    lists("1", "", "1");
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        invoice();
        doc->calcreward();
        handreward("P1", 2);
        ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
        // shown again, not edited: leaving the lines changes nothing
        doc->showdetail();
        doc->calcreward();
        EXPECT_EQ(rewards(), "P2:WH:PCS:3:2500,P1:WH:PCS:2:1000");
        doc->startedit();
        doc->sqlsales->edit();
        asked.clear();
        answer = yes;
        doc->calcreward();
        EXPECT_EQ(asked, std::vector<std::string>{"str_recalcreward"});
        EXPECT_EQ(rewards(), yes ? "P2:WH:PCS:3:2500" : "P2:WH:PCS:3:2500,P1:WH:PCS:2:1000");
        // asked once in an entry
        doc->calcreward();
        EXPECT_EQ(asked.size(), 1u);
        ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
        EXPECT_TRUE(balancedentry(raw(), sid()));
    }
}

TEST_F(SalesRewards, WithoutRulesTheRewardLinesOfASavedDocumentStay)
{
    lists("", "", "");
    invoice();
    handreward("P1", 2);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    doc->startedit();
    doc->sqlsales->edit();
    doc->calcreward();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(rewards(), "P1:WH:PCS:2:1000");
}

TEST_F(SalesRewards, PointsOfLineAndDocumentRules)
{
    pointrule(1, 0, "v.ProductQuantity * 10"); // per line
    pointrule(2, 1, "iif(v.SalesNetto > 5000, 50, 0)");
    pointrule(3, 1, "v.CustomerPoint");
    raw().exec("update product set salespointrewardrules='1' where id='P1'");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into salespoint (salesid,salesidref,transdate,customer,qtyin,qtyout) values "
               "('OLD','OLD',now()-interval 3 day,'C1',30,0)");
    raw().exec("set foreign_key_checks=1");
    struct Case {
        const char *what, *list;
        double points;
    } cases[] = {
        {"line and document rules add up", "1;2", 30 + 50},
        {"a rule sees the points before", "1;3", 30 + 30},
        {"no point rules: the points entered stay", "", 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from salespoint where salesid<>'OLD'"); // the earlier cases' invoices
        raw().exec(std::string("update customer set salespointrewardrules='") + c.list + "' where id='C1'");
        invoice();
        doc->enterpoints(120);
        doc->calcreward();
        EXPECT_DOUBLE_EQ(doc->points(), c.points);
        EXPECT_DOUBLE_EQ(doc->pointbefore(), 30);
        ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
        EXPECT_EQ(raw().value("select concat(customer,':',qtyin) from salespoint where salesid='" + sid() + "'"),
                  "C1:" + QString::number(c.points).toStdString());
    }
}

// A product with point rules and no reward rules: its rules see the costs
// its store keeps (cost 700, purchase discount 2, purchase tax 3, net 800),
// not the product's own (600 and a net of 600); so does one with reward
// rules and no point rules.
TEST_F(SalesRewards, PointRulesSeeTheCostsOfTheLinesStore)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,salesprice1,costprice,"
               "purchasedisc,purchasetax,netpurchase) values ('M1','HO','WH','P1',1000,700,2,3,800)");
    raw().exec("set foreign_key_checks=1");
    pointrule(1, 0, "v.ProductCostPrice + 10 * v.ProductPurchaseDisc + 100 * v.ProductPurchaseTax + "
                    "v.ProductPurchaseNet");
    raw().exec("update product set salespointrewardrules='1' where id='P1'");
    raw().exec("update customer set salespointrewardrules='1' where id='C1'");
    // and P2, with reward rules only, sees its store's cost of 500: two
    // pieces for a cost of 250 each (its own 600 would give 2.4)
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,salesprice1,costprice) values "
               "('M2','HO','WH','P2',2500,500)");
    raw().exec("set foreign_key_checks=1");
    rewardrule(5, 0, "v.ProductCostPrice / 250", "P2");
    lists("", "5", "5");
    invoice();
    doc->calcreward();
    EXPECT_DOUBLE_EQ(doc->points(), 700 + 20 + 300 + 800);
    EXPECT_EQ(rewards(), "P2:WH:PCS:2:2500");
}

// In a document of another currency the rules see the costs in that
// currency, and a reward line whose unit is changed is priced in it too.
TEST_F(SalesRewards, ADocumentInAnotherCurrencyGivesItsRulesAndRewardLinesThatCurrency)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,salesprice1,costprice,"
               "purchasedisc,purchasetax,netpurchase) values ('M1','HO','WH','P1',1000,700,20,30,800)");
    raw().exec("set foreign_key_checks=1");
    pointrule(1, 0, "v.ProductCostPrice + 10 * v.ProductPurchaseDisc + 100 * v.ProductPurchaseTax + "
                    "v.ProductPurchaseNet");
    raw().exec("update product set salespointrewardrules='1' where id='P1'");
    raw().exec("update customer set salespointrewardrules='1' where id='C1'");
    lists("", "1", "1");
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("004002"), QStringLiteral("WH")}});
    startdocument();
    doc->setrates(2, 1); // a currency worth half of the company's
    addline("P1", 3);
    addline("P2", 2);
    doc->calcreward();
    // 350 + 10 x 10 + 100 x 15 + 400
    EXPECT_DOUBLE_EQ(doc->points(), 350 + 100 + 1500 + 400);
    // the rule gives a piece per piece sold, at half of 2,500
    ASSERT_EQ(rewards(), "P2:WH:PCS:2:1250");
    doc->sqlRewardDetail->first();
    doc->sqlRewardDetail->edit();
    doc->enterrewardunit(QStringLiteral("BOX"));
    EXPECT_DOUBLE_EQ(f(doc->sqlRewardDetail, "price"), 15000); // a box of 12 at 1,250
}

TEST_F(SalesRewards, RewardGoodsLeaveStockAndPostTheirTax)
{
    lists("1", "", "1");
    invoice();
    doc->calcreward();
    ASSERT_EQ(rewards(), "P2:WH:PCS:3:2500");
    // the customer is taxable: the reward line carries the product's tax
    const double tax = f(doc->sqlRewardDetail, "salestax");
    EXPECT_GT(tax, 0);
    doc->getsummary();
    EXPECT_DOUBLE_EQ(doc->totals().sumtax, tax);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    EXPECT_TRUE(balancedentry(raw(), sid()));
    EXPECT_EQ(raw().value("select sum(invout) from inventory where transid='" + sid() + "' and productid='P2'"), "5");
    // the goods given cost the reward account
    EXPECT_EQ(raw().value("select debit from journaltrans where jtid='" + sid() + "' and accountid='52.001'"), "1800");
}

TEST_F(SalesRewards, UnknownRewardProductsAreRefusedAndTheCostPriceIsTheProductsOwn)
{
    invoice();
    doc->newreward();
    QString code = QStringLiteral("NOPE");
    EXPECT_EQ(doc->checkrewardproduct(code), tentry::notfound);
    EXPECT_EQ(s(doc->message()), "str_productnotfound");
    EXPECT_EQ(doc->enterrewardproduct(code), tentry::notfound);
    EXPECT_EQ(s(doc->message()), "str_notfound");
    EXPECT_FALSE(doc->postreward()); // no product
    doc->sqlRewardDetail->cancel();
    code = QStringLiteral("8991002"); // the alias
    EXPECT_EQ(doc->checkrewardproduct(code), tentry::ok);
    EXPECT_EQ(s(code), "P2");
    raw().exec("update product set costprice=450 where id='P1'");
    // whatever reward product the document last looked at
    doc->newreward();
    doc->enterrewardproduct(QStringLiteral("P2"));
    EXPECT_DOUBLE_EQ(doc->rewardcostprice(QStringLiteral("P1")), 450);
    EXPECT_DOUBLE_EQ(doc->rewardcostprice(QStringLiteral("P2")), 600);
}

TEST_F(SalesRewards, ARewardLineIsOfferedTheFirstSerialOfItsPlace)
{
    // P2 at WH by expiry: SN-B, SN-A; nothing with a serial at SHOP
    nofk("insert into inventory (transid,transdate,division,departement,productid,snproduct,expireddate,invin,invout,"
         "invvalue,reference,datereference,transtype) values "
         "('PUR',now()-interval 2 day,'HO','WH','P2','SN-A','2030-01-01',5,0,600,'PUR','2026010100000001',1),"
         "('PUR',now()-interval 2 day,'HO','WH','P2','SN-B','2029-01-01',5,0,600,'PUR','2026010100000001',1),"
         "('PUR',now()-interval 2 day,'HO','SHOP','P2','',null,5,0,600,'PUR','2026010100000001',1)");
    struct Case {
        const char *what;
        bool serials;
        const char *departement, *before, *list, *serial, *expiry;
    } cases[] = {
        {"the first serial by expiry, with its date", true, "WH", "", "SN-B SN-A", "SN-B", "2029-01-01"},
        {"a place without serials empties the serial", true, "SHOP", "OLD", "", "", ""},
        {"a company without serials keeps what the line holds", false, "WH", "OLD", "-", "OLD", "2028-01-01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        invoice();
        doc->context().usesnproduct = c.serials;
        const QString linesproduct = doc->sqlSerialNumber->paramValue(QStringLiteral("pproductid")).toString();
        doc->newreward();
        doc->sqlRewardDetail->fieldByName(QStringLiteral("departement"))->setAsString(QString::fromLatin1(c.departement));
        doc->sqlRewardDetail->fieldByName(QStringLiteral("snproduct"))->setAsString(QString::fromLatin1(c.before));
        doc->sqlRewardDetail->fieldByName(QStringLiteral("expireddate"))->clear();
        if (*c.before)
            doc->sqlRewardDetail->fieldByName(QStringLiteral("expireddate"))->setAsDate(QDate(2028, 1, 1));
        ASSERT_EQ(doc->enterrewardproduct(QStringLiteral("P2")), tentry::ok);
        std::string list = doc->sqlSerialNumber2->active() ? "" : "-";
        for (kit::DataSet *l = doc->sqlSerialNumber2; l->active() && !l->eof(); l->next())
            list += (list.empty() ? "" : " ") + t(l, "snproduct");
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(t(doc->sqlRewardDetail, "snproduct"), c.serial);
        EXPECT_EQ(s(doc->sqlRewardDetail->fieldByName(QStringLiteral("expireddate"))->asDate().toString(Qt::ISODate)),
                  c.expiry);
        // the lines' own list stays with the lines
        EXPECT_EQ(doc->sqlSerialNumber->paramValue(QStringLiteral("pproductid")).toString(), linesproduct);
        doc->sqlsales->cancel();
    }
}

TEST_F(SalesRewards, ASerialInAnEmptyRewardLineTakesTheLastRewardProductAndPrice)
{
    nofk("insert into inventory (transid,transdate,division,departement,productid,snproduct,expireddate,invin,invout,"
         "invvalue,reference,datereference,transtype) values "
         "('PUR',now()-interval 2 day,'HO','WH','P2','SN-A','2030-01-01',5,0,600,'PUR','2026010100000001',1),"
         "('PUR',now()-interval 2 day,'HO','WH','P2','SN-B','2029-01-01',5,0,600,'PUR','2026010100000001',1),"
         "('PUR',now()-interval 2 day,'HO','WH','P1','SN-P','2031-01-01',5,0,600,'PUR','2026010100000001',1)");
    invoice();
    doc->context().usesnproduct = true;
    kit::DataSet *r = doc->sqlRewardDetail;
    handreward("P1", 1);
    doc->newreward();
    doc->enterrewardproduct(QStringLiteral("P2"));
    doc->enterrewardprice(2000); // typed below the level price
    ASSERT_TRUE(doc->postreward());

    // the serial typed stays, not the one the product offers first
    doc->newreward();
    doc->enterrewardsn(QStringLiteral("SN-A"));
    EXPECT_EQ(t(r, "productid"), "P2");
    EXPECT_DOUBLE_EQ(f(r, "price"), 2000);
    EXPECT_DOUBLE_EQ(f(r, "grossamount"), 2000);
    EXPECT_EQ(t(r, "snproduct"), "SN-A");
    EXPECT_EQ(r->fieldByName(QStringLiteral("expireddate"))->asDate(), QDate(2030, 1, 1));
    r->cancel();

    // scrolled to, not edited: that line's product and serials
    r->first();
    doc->rewardscrolled();
    EXPECT_EQ(doc->sqlfindproduct2->paramValue(QStringLiteral("pid")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(doc->sqlSerialNumber2->paramValue(QStringLiteral("pproductid")).toString(), QStringLiteral("P1"));
    doc->newreward();
    doc->enterrewardsn(QStringLiteral("SN-P"));
    EXPECT_EQ(t(r, "productid"), "P1");
    EXPECT_DOUBLE_EQ(f(r, "price"), 2000); // the price of the last line posted
    EXPECT_EQ(r->fieldByName(QStringLiteral("expireddate"))->asDate(), QDate(2031, 1, 1));
    doc->sqlsales->cancel();
}

TEST_F(SalesRewards, AQuantityCutToStockKeepsTheRewardLinesTaxAndNetInStep)
{
    // 500 of P2 at WH, 2 on the lines; an invoice keeps within stock, a
    // quote only when the place is entered
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        open(mode, false, {{QStringLiteral("004002"), QStringLiteral("WH")}});
        startdocument();
        addline("P1", 3);
        addline("P2", 2);
        kit::DataSet *r = doc->sqlRewardDetail;
        doc->newreward(); // the first reward line: nothing posted yet
        doc->enterrewardproduct(QStringLiteral("P2"));
        doc->enterrewardqty(600);
        EXPECT_EQ(doc->limitrewardstock(), mode == 1);
        if (mode == 2) {
            EXPECT_DOUBLE_EQ(f(r, "salesqty"), 600);
            EXPECT_TRUE(doc->enterrewarddepartement());
        }
        EXPECT_EQ(s(doc->message()), "str_qtyadjusted");
        EXPECT_DOUBLE_EQ(f(r, "salesqty"), 498);
        EXPECT_DOUBLE_EQ(f(r, "grossamount"), 498 * 2500);
        EXPECT_DOUBLE_EQ(f(r, "salestax"), 498 * 2500 * 0.11);
        EXPECT_DOUBLE_EQ(f(r, "netamount"), 498 * 2500 * 1.11);
        // within stock: nothing cut
        EXPECT_FALSE(doc->enterrewarddepartement());
        EXPECT_DOUBLE_EQ(f(r, "salesqty"), 498);
        doc->sqlsales->cancel();
    }
}

} // namespace
