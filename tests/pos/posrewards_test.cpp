// Reward goods and points of a cashier's sale: the rules' reward lines are
// put in place only once every rule has run (a rule that fails leaves the
// lines and points as they were), and the points change only while the sale
// is entered.
#include "kit/db/field.h"
#include "posfixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ztest::ps;

class PosRewards : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        setright("005001", QStringLiteral("IDR"));
        setright("004002", QStringLiteral("WH"));
        raw().exec("set foreign_key_checks=0");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',rewardacc='52.001',"
                   "creditlimit=1000000000 where id='C1'");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                   "costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,salesproductrewardrules) values "
                   "('P1','Soap','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002','1;2'),"
                   "('P3','Tea','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002','1;2'),"
                   "('P2','Rice','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002','')");
        for (const char *p : {"P1", "P2", "P3"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,productid,invin,"
                                   "invout,invvalue,reference,datereference,transtype) values ('PUR',now()-interval "
                                   "2 day,'HO','WH','") +
                       p + "',100,0,600,'PUR','2026010100000000',1)");
        // rule 1 gives a piece of rice per line of soap or tea, rule 2 fails
        raw().exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) "
                   "values (1,'one',0,'one','P2','PCS','WH'),(2,'broken',0,'boom','P2','PCS','WH')");
        raw().exec("insert into salespointrewardrules (id,description,category,formula) values (5,'ten',1,'ten')");
        raw().exec("update customer set salesproductrewardrules='1',salespointrewardrules='5' where id='C1'");
        raw().exec("set foreign_key_checks=1");
        configure = [this](tsalescontext &c) {
            c.evaluate = [this](truleset, const QString &formula) -> QVariant {
                if (formula == QLatin1String("boom"))
                    throw std::runtime_error("the formula cannot be read");
                if (formula == QLatin1String("ten"))
                    return pointvalue;
                return 1.0;
            };
        };
    }
    tsalesposmodule &sale()
    {
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.salesmanid = QStringLiteral("S1");
        tsalesposmodule &m = open(d);
        EXPECT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        return m;
    }
    static void line(tsalesposmodule &m, const char *product, double qty)
    {
        m.newline();
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(m.checkproduct(code), tentry::ok);
        ASSERT_EQ(m.enterproduct(code), tentry::ok);
        m.enterqty(qty, true);
        ASSERT_TRUE(m.postline()) << ps(m.message());
    }
    static std::string rewards(tsalesposmodule &m)
    {
        std::string out;
        kit::DataSet *r = m.sqlRewardDetail;
        for (r->first(); !r->eof(); r->next())
            out += (out.empty() ? "" : ",") + ps(r->fieldByName(QStringLiteral("productid"))->asString()) + ":" +
                   ps(QString::number(r->fieldByName(QStringLiteral("salesqty"))->asFloat()));
        return out;
    }
    double pointvalue = 10;
};

TEST_F(PosRewards, TheRulesLinesComeInOnlyWhenEveryRuleRan)
{
    tsalesposmodule &m = sale();
    line(m, "P1", 1);
    m.calcreward();
    EXPECT_EQ(rewards(m), "P2:1");
    EXPECT_DOUBLE_EQ(m.points(), 10);

    // the customer now lists the broken rule as well: the run stops there
    raw().exec("update customer set salesproductrewardrules='1;2' where id='C1'");
    m.entercustomer();
    line(m, "P3", 1);
    pointvalue = 30;
    EXPECT_ANY_THROW(m.calcreward());
    EXPECT_EQ(rewards(m), "P2:1");
    EXPECT_DOUBLE_EQ(m.points(), 10);

    // mended: both lines give their piece, the points follow
    raw().exec("update customer set salesproductrewardrules='1' where id='C1'");
    m.entercustomer();
    m.calcreward();
    EXPECT_EQ(rewards(m), "P2:2");
    EXPECT_DOUBLE_EQ(m.points(), 30);
}

TEST_F(PosRewards, ASavedSaleKeepsItsPointsAndRewards)
{
    tsalesposmodule &m = sale();
    line(m, "P1", 2);
    m.calcreward();
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    EXPECT_EQ(raw().value("select qtyin+0 from salespoint where salesid='" + id + "'"), "10");
    // shown again, the rules now giving more: nothing of the saved sale moves
    pointvalue = 50;
    m.calcreward();
    EXPECT_DOUBLE_EQ(m.points(), 10);
    EXPECT_EQ(rewards(m), "P2:1");
    EXPECT_EQ(raw().value("select qtyin+0 from salespoint where salesid='" + id + "'"), "10");
}

// At the payment the rules run only when what they read changed: a reward
// line the cashier changed, and one the cashier added, stay while the sale
// stands; a new line reworks the rules' goods and keeps the added one; a
// reward line half typed is dropped, a complete one kept.
TEST_F(PosRewards, AtThePaymentTheRulesRunOnlyWhenTheSaleChanged)
{
    tsalesposmodule &m = sale();
    line(m, "P1", 1);
    EXPECT_TRUE(m.rewardsatpayment()); // the rules' piece of rice, shown
    EXPECT_EQ(rewards(m), "P2:1");
    EXPECT_DOUBLE_EQ(m.points(), 10);

    // the cashier hands over three pieces, and adds a piece of tea
    kit::DataSet *r = m.sqlRewardDetail;
    r->first();
    r->edit();
    m.enterrewardqty(3);
    ASSERT_TRUE(m.postreward());
    m.newreward();
    QString tea = QStringLiteral("P3");
    ASSERT_EQ(m.checkrewardproduct(tea), tentry::ok);
    ASSERT_EQ(m.enterrewardproduct(tea), tentry::ok);
    m.enterrewardqty(1);
    ASSERT_TRUE(m.postreward());
    pointvalue = 40;
    EXPECT_FALSE(m.rewardsatpayment()); // nothing of the sale changed: nothing ran
    EXPECT_EQ(rewards(m), "P2:3,P3:1");
    EXPECT_DOUBLE_EQ(m.points(), 10);

    // a line typed half (no product) goes; the sale is as it was
    m.newreward();
    EXPECT_FALSE(m.rewardsatpayment());
    EXPECT_FALSE(r->editing());
    EXPECT_EQ(rewards(m), "P2:3,P3:1");

    // another line: the rules' goods are worked out anew, the tea stays
    line(m, "P3", 1);
    EXPECT_TRUE(m.rewardsatpayment());
    EXPECT_EQ(rewards(m), "P3:1,P2:2");
    EXPECT_DOUBLE_EQ(m.points(), 40);
    EXPECT_FALSE(m.rewardsatpayment());

    // a complete line in entry is kept, and the save keeps it too
    m.newreward();
    QString rice = QStringLiteral("P2");
    ASSERT_EQ(m.checkrewardproduct(rice), tentry::ok);
    ASSERT_EQ(m.enterrewardproduct(rice), tentry::ok);
    m.enterrewardqty(4);
    ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    const std::string id = ps(m.sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',salesqty+0) order by transid) from "
                          "salesrewarddetail where salesid='" + id + "'"),
              "P3:1,P2:2,P2:4");
}

} // namespace

// A reward line's tax follows the tax chosen for it: its percent of the
// gross on top, nothing for a tax within the price or a percent of nothing;
// a tax id the list does not hold keeps the tax typed. The net is
// the gross and the tax.
TEST_F(PosRewards, ARewardLinesTaxFollowsItsTaxId)
{
    raw().exec("replace into taxes (id,name,percent,inclusive) values (81,'T10',10,0),(82,'INC',10,1),"
               "(84,'NIL',0,0),(85,'ONE',1,0)");
    tsalesposmodule &m = sale();
    kit::DataSet *r = m.sqlRewardDetail;
    r->append();
    QString code = QStringLiteral("P2");
    ASSERT_EQ(m.checkrewardproduct(code), tentry::ok);
    ASSERT_EQ(m.enterrewardproduct(code), tentry::ok);
    m.enterrewardqty(3); // 3 at 1,000: 3,000
    const struct {
        int taxid;
        double tax, net;
    } cases[] = {{81, 300, 3300}, {82, 0, 3000}, {84, 0, 3000}, {85, 30, 3030}, {99, 250, 3250}};
    for (const auto &c : cases) {
        m.enterrewardtax(250); // typed before the tax id is chosen
        m.enterrewardtaxid(c.taxid);
        EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("grossamount"))->asFloat(), 3000) << c.taxid;
        EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("salestax"))->asFloat(), c.tax) << c.taxid;
        EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("netamount"))->asFloat(), c.net) << c.taxid;
    }
}
