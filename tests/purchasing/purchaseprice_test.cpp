// The price check of a purchase line against the cost price of its unit,
// the supplier points a purchase earns (the balance before it, the one
// point row and what it saves), and the grouped line summaries its
// printouts use.
#include "purchasefixture.h"

namespace {

using ztest::PurchaseDbTest;
using ztest::s;

class PurchasePrice : public PurchaseDbTest {
protected:
    void SetUp() override
    {
        PurchaseDbTest::SetUp();
        raw().exec("update division set frmpurchasereturnid='PR%.5d',purchasereturnidno=0 where id='HO'");
    }
};

// P1 costs 4 a piece; a box holds 12.
TEST_F(PurchasePrice, APriceAboveTheCostOfItsUnitIsAskedAbout)
{
    struct tcase {
        const char *name;
        const tdocmode *mode;
        const char *unit;
        double rateused, typed;
        bool answer;
        double price;
        bool asks;
    };
    const tcase cases[] = {
        {"the cost price itself", &purchasemode, nullptr, 1, 4, false, 4, false},
        {"lower", &purchasemode, nullptr, 1, 3, false, 3, false},
        {"higher, kept", &purchasemode, nullptr, 1, 5, true, 5, true},
        {"higher, refused", &purchasemode, nullptr, 1, 5, false, 4, true},
        {"a box: 12 x 4", &purchasemode, "BOX", 1, 50, false, 48, true},
        {"a box at 48 passes", &purchasemode, "BOX", 1, 48, false, 48, false},
        {"at the rate used 2", &purchasemode, nullptr, 2, 9, false, 8, true},
        {"an order asks too", &purchaseordermode, nullptr, 1, 5, false, 4, true},
        {"a return takes any price", &purchasereturnmode, nullptr, 1, 9, false, 9, false},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        tpurchasedocmodule &d = begin(*c.mode);
        set(d.sqlpurchase, "rateused", c.rateused);
        d.convertcurrency();
        if (d.isreturn())
            d.setperinvoice(false); // goods off the shelf, at their cost price
        kit::DataSet *l = d.sqlpurchasedetail;
        d.newline();
        QString code = QStringLiteral("P1");
        ASSERT_EQ(d.checkproduct(code), tdocentry::ok);
        set(l, "productid", code);
        ASSERT_EQ(d.enterproduct(code), tdocentry::ok);
        if (c.unit) {
            ASSERT_EQ(d.enterunit(QString::fromLatin1(c.unit)), tdocentry::ok);
        }
        asked.clear();
        answer = c.answer;
        EXPECT_DOUBLE_EQ(d.checkprice(c.typed), c.price);
        EXPECT_EQ(asked, c.asks ? std::vector<std::string>{"str_priceup"} : std::vector<std::string>{});
        l->cancel();
        d.sqlpurchase->cancel();
        d.givebacknumber();
    }
}

// A line without a product has no reference price: nothing is asked.
TEST_F(PurchasePrice, NoProductNoQuestion)
{
    tpurchasedocmodule &d = begin(purchasemode);
    d.newline();
    EXPECT_DOUBLE_EQ(d.referenceprice(), 0);
    asked.clear();
    answer = false;
    EXPECT_DOUBLE_EQ(d.checkprice(7), 7);
    EXPECT_TRUE(asked.empty());
}

class PurchasePoints : public PurchaseDbTest {
protected:
    void SetUp() override
    {
        PurchaseDbTest::SetUp();
        // SUP1 earned 10 yesterday and gave 3 back; 7 more come tomorrow; OLD
        // has points of its own
        raw().exec("insert into purchasepoint (purchaseid,purchaseidref,transdate,supplier,qtyin,qtyout) values "
                   "('X1','X1',now() - interval 1 day,'SUP1',10,0),('X2','X1',now() - interval 1 day,'SUP1',0,3),"
                   "('X3','X3',now() + interval 1 day,'SUP1',7,0),('X4','X4',now() - interval 1 day,'OLD',5,0)");
    }
    std::string pointrows(const QString &id)
    {
        return raw().value("select group_concat(concat(purchaseidref,':',supplier,':',round(qtyin),':',round(qtyout))) "
                           "from purchasepoint where purchaseid='" + s(id) + "'");
    }
};

TEST_F(PurchasePoints, APurchaseEarnsPointsOnItsOneRow)
{
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 2, 4);
    EXPECT_DOUBLE_EQ(d.pointsbefore(), 7); // up to the document's date, this supplier only
    EXPECT_DOUBLE_EQ(d.points(), 0);
    EXPECT_DOUBLE_EQ(d.enterpoints(5), 5);
    EXPECT_DOUBLE_EQ(d.enterpoints(6), 6); // the same row again
    EXPECT_EQ(d.sqlpoint->recordCount(), 1);
    EXPECT_DOUBLE_EQ(d.pointsafter(), 13);
    ASSERT_TRUE(save()) << s(d.result().key()) << " " << s(d.result().detail);
    const QString id = d.documentid();
    EXPECT_EQ(pointrows(id), s(id) + ":SUP1:6:0");

    // saved again: its own points are not counted before it; 0 removes the row
    ASSERT_TRUE(d.opendocument(id));
    EXPECT_DOUBLE_EQ(d.pointsbefore(), 7);
    EXPECT_DOUBLE_EQ(d.points(), 6);
    d.sqlpurchase->edit();
    d.startedit();
    EXPECT_DOUBLE_EQ(d.enterpoints(0), 0);
    EXPECT_DOUBLE_EQ(d.pointsafter(), 7);
    ASSERT_TRUE(save()) << s(d.result().key());
    EXPECT_EQ(pointrows(id), "");
}

// A point row without points is not posted; it stays open and is never saved.
TEST_F(PurchasePoints, ARowWithoutPointsIsNotPosted)
{
    tpurchasedocmodule &d = begin(purchasemode);
    line("P1", 2, 4);
    d.sqlpoint->append();
    set(d.sqlpoint, "qtyin", 0.0);
    EXPECT_THROW(d.sqlpoint->post(), kit::SilentAbort);
    EXPECT_TRUE(d.sqlpoint->editing());
    d.sqlpoint->cancel();
    ASSERT_TRUE(save()) << s(d.result().key());
    EXPECT_EQ(pointrows(d.documentid()), "");
}

// The print models' summaries: per product group, and per product, unit,
// tax and departement with the serial numbers gathered.
TEST_F(PurchasePrice, TheGroupedSummariesGatherTheLines)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G1','Bath','',0),('G2','Linen','',0)");
    raw().exec("update product set productgroup='G1' where id='P1'");
    raw().exec("update product set productgroup='G2' where id='P2'");
    raw().exec("set foreign_key_checks=1");
    tpurchasedocmodule &d = begin(purchasemode);
    answer = true; // P1 on two lines
    line("P1", 2, 5);
    d.sqlpurchasedetail->edit();
    set(d.sqlpurchasedetail, "snproduct", QStringLiteral("A1"));
    d.sqlpurchasedetail->post();
    line("P1", 3, 5, 1);
    d.sqlpurchasedetail->edit();
    set(d.sqlpurchasedetail, "snproduct", QStringLiteral("A2"));
    d.sqlpurchasedetail->post();
    line("P2", 1, 3);
    ASSERT_TRUE(save()) << s(d.result().key()) << " " << s(d.result().detail);
    d.opengroups(true, true);
    auto rows = [](kit::SqlQuery *q, std::initializer_list<const char *> columns) {
        std::string out;
        for (q->first(); !q->eof(); q->next()) {
            out += out.empty() ? "" : "|";
            for (const char *c : columns)
                out += q->fieldByName(QString::fromLatin1(c))->asString().toStdString() + ",";
        }
        return out;
    };
    EXPECT_EQ(rows(d.sqlPurchaseGroup, {"id", "productname", "sumgross", "sumdisc", "sumnet"}),
              "G1,Bath,25,1,24,|G2,Linen,3,0,3,");
    EXPECT_EQ(rows(d.sqlPurchaseGroupSN, {"productid", "serialnumber", "sumqty", "avgprice", "sumgross"}),
              "P1,A1,A2,5,5,25,|P2,,1,3,3,");
}

// Lines of one product without serial numbers gather under no serial
// number, not under the commas between their empty ones.
TEST_F(PurchasePrice, LinesWithoutSerialNumbersGatherUnderNone)
{
    tpurchasedocmodule &d = begin(purchasemode);
    answer = true; // P1 on two lines
    line("P1", 2, 5);
    line("P1", 3, 5);
    ASSERT_TRUE(save()) << s(d.result().key()) << " " << s(d.result().detail);
    d.opengroups(false, true);
    kit::SqlQuery *g = d.sqlPurchaseGroupSN;
    ASSERT_EQ(g->recordCount(), 1);
    EXPECT_EQ(s(g->fieldByName(QStringLiteral("serialnumber"))->asString()), "");
    EXPECT_DOUBLE_EQ(g->fieldByName(QStringLiteral("sumqty"))->asFloat(), 5);
}

} // namespace
