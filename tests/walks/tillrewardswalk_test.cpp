// The reward goods and points the rules give at the till, worked by a
// cashier of its own (made by the users window, logged in through the
// program's login): a sale rung up by its keys, the rules run when the
// cashier reaches the payment, the reward grid and the points read from
// the window, then the sale saved and its reward lines, its points and the
// stock the reward goods took read back.
#include "app/langtexts.h"
#include "tests/walks/tillwalk.h"

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class TillRewardsWalk : public ztest::TillWalk {
protected:
    // Biscuits B10 (1,000) name reward rules 91, 93 and 96 and point rule
    // 92; cakes B20 (3,000) name point rule 92. Rice R1 and sugar R2 are
    // the reward goods; a box holds twelve pieces. The till's customer
    // names reward rules 91, 93, 95 and 97 and point rules 92 and 94:
    // - 91, per line: the line's quantity of rice in pieces;
    // - 93, per line: a box of rice;
    // - 96, per line: five bags of sugar, but the customer does not name it;
    // - 95, for the sale: sugar, a bag per 1,000 of the price of the last
    //   line the rules ran for;
    // - 97, for the sale: sugar, that price less 5,000 (below nothing here);
    // - 92, per line: five points a piece and one per 100 of the cost, and
    //   the sale's totals, which a line's point rule sees as nothing; the
    //   biscuits cost 500, but 800 in the head office's store;
    // - 94, for the sale: a point per 100 of the lines' net total and one
    //   per 1,000 of the sale's total.
    void SetUp() override
    {
        TillWalk::SetUp();
        clerk = QStringLiteral("trw") + QString::number(::getpid());
        // grid input allowed: reward lines are typed in their grid
        tilloptions(headoffice() + "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
        exec("set foreign_key_checks=0");
        exec("update customer set taxable=0,pricelevel=1,salesproductrewardrules='91;93;95;97',"
             "salespointrewardrules='92;94' where id='C0001'");
        exec("insert into units (unit,quantity,qtyfrom,description) values ('BX12',12,'PCS','Box of 12')");
        exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
             "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,salesproductrewardrules,salespointrewardrules) values "
             "('B10','Biscuits','PCS','PCS',1,0,1000,500,0,'13.001','51.001','41.001','41.003','21.002','91;93;96',"
             "'92'),('B20','Cakes','PCS','PCS',1,0,3000,1500,0,'13.001','51.001','41.001','41.003','21.002','','92'),"
             "('R1','Rice','PCS','PCS',1,0,2000,600,0,'13.001','51.001','41.001','41.003','21.002','',''),"
             "('R2','Sugar','PCS','PCS',1,0,1500,700,0,'13.001','51.001','41.001','41.003','21.002','','')");
        exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,invout,"
             "invvalue,reference,datereference,transtype) select 'PUR9',now()-interval 2 day,'HO','WH','',id,'',100,0,"
             "netpurchase,'PUR9','2026010100000009',1 from product where id in ('B10','B20','R1','R2')");
        exec("update product set costprice=500 where id='B10'");
        exec("insert into productmanagement (id,divisionid,departementid,productid,costprice,salesprice1) values "
             "('HOWHB10','HO','WH','B10',800,1000)");
        exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) values "
             "(91,'rice a piece',0,'ProductQuantity','R1','PCS','WH'),(93,'a box of rice',0,'1','R1','BX12','WH'),"
             "(96,'sugar',0,'5','R2','PCS','WH'),(95,'sugar by the price',1,'ProductSalesPrice/1000','R2','PCS','WH'),"
             "(97,'sugar over 5,000',1,'ProductSalesPrice-5000','R2','PCS','WH')");
        exec("insert into salespointrewardrules (id,description,category,formula) values "
             "(92,'a line',0,'ProductQuantity*5+ProductCostPrice/100+SalesBrutto+SalesNetto'),"
             "(94,'the sale',1,'SalesBrutto/100+SalesNetto/1000')");
        exec("set foreign_key_checks=1");
    }
    // The program started, the cashier logged in, the till opened from the
    // menu and a new sale started with F1.
    tfrmsalesposfo *newsale()
    {
        start();
        if (HasFatalFailure())
            return nullptr;
        saveclerk(clerk, QStringLiteral("points 3"), {{QStringLiteral("004002"), QStringLiteral("WH")}});
        if (HasFatalFailure())
            return nullptr;
        tfrmsalesposfo *pos = till();
        if (!pos)
            return nullptr;
        poskey(pos, Qt::Key_F1);
        EXPECT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        return pos;
    }
    // Return in the empty code box: on to the payment, where the rules run.
    void topayment(tfrmsalesposfo *pos)
    {
        activate(pos);
        QTest::mouseClick(pos->wid, Qt::LeftButton);
        ztest::scan(*pos, "");
        settle();
        activate(pos);
    }
    // The reward lines in the window, "product:quantity unit:price".
    static std::string goods(tfrmsalesposfo *pos)
    {
        std::string out;
        kit::DataSet *r = pos->module().sqlRewardDetail;
        auto cell = [r](int row, const char *f) {
            return r->displayValue(row, r->fieldByName(QLatin1String(f))->index());
        };
        for (int row = 0; row < r->displayRowCount(); ++row)
            if (!r->isInsertRow(row))
                out += (out.empty() ? "" : " ") + s(cell(row, "productid").toString()) + ":" +
                       s(QString::number(cell(row, "salesqty").toDouble())) + " " + s(cell(row, "unit").toString()) +
                       ":" + s(QString::number(cell(row, "price").toDouble()));
        return out;
    }

    QString clerk;
};

// Two lines of biscuits (the second by No to "already on the sale") and a
// line of cakes: 5,000. At the payment: rule 91 gives a piece of rice per
// line of biscuits, one line of 2 pieces as both are rice in pieces from
// the store; rule 93 a box a line, rice in boxes on a line of its own, 2
// boxes; rule 96 nothing, the customer does not name it; rule 95 sees the
// price of the biscuits, the last line its rules ran for (the cakes have
// none of them), 1,000: a bag of sugar; rule 97 gives 1,000 - 5,000, which
// adds nothing. Points: 5 for each of the three pieces and 8 for each
// line of biscuits (rule 92), 31, and for the sale 5,000/100 + 5,000/1,000
// = 55 (rule 94), 86. Saved: the
// reward goods free, the points the customer's; the rice leaves the store
// 2 + 24 pieces, the sugar 1.
TEST_F(TillRewardsWalk, TheRulesTheCustomerNamesGiveGoodsByProductUnitAndDepartementAndPointsOnTheirOwnTotals)
{
    tfrmsalesposfo *pos = newsale();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    ztest::scan(*pos, "B10");
    answer = QMessageBox::No;
    ztest::scan(*pos, "B10");
    answer = QMessageBox::Yes;
    ztest::scan(*pos, "B20");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1", "B10:1", "B20:1"}))
        << s(messages.join(u'\n'));
    messages.clear();
    topayment(pos);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(goods(pos), "R1:2 PCS:0 R1:2 BX12:0 R2:1 PCS:0");
    EXPECT_TRUE(pos->rewardsshown());
    EXPECT_EQ(s(pos->wsalespoint->text()), "86");
    EXPECT_DOUBLE_EQ(pos->module().totals().salesnet, 5000);

    const std::string id = s(pos->wtransid->text());
    tender(pos, "5000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty,' ',unit,':',0e0+price,':',departement) "
                    "order by transid separator ' ') from salesrewarddetail where salesid='" + id + "'"),
              "R1:2 PCS:0:WH R1:2 BX12:0:WH R2:1 PCS:0:WH");
    EXPECT_EQ(value("select concat(customer,':',0e0+qtyin) from salespoint where salesid='" + id + "'"), "C0001:86");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invout) order by productid separator ' ') from "
                    "(select productid,sum(invout) invout from inventory where transid='" + id + "' and transtype=12 "
                    "group by productid) x"),
              "R1:26 R2:1");
}

// Biscuits and cakes, 4,000: a piece and a box of rice, a bag of sugar,
// 13 + 5 + 44 = 62 points. A bag of sugar added by hand in the reward grid
// (Down below the last line): the new line's quantity 1, no price, the
// cashier's store; "ZZ" is no product and is told, "r2" is the sugar at
// its 1,500. Another line of biscuits (No: a line of its own), 5,000: at
// the payment the rules' goods are worked out again, two pieces and two
// boxes and a bag, the hand-typed bag stays; 31 + 55 = 86 points. Saved:
// the hand bag priced, the rules' free; the sugar leaves the store twice.
TEST_F(TillRewardsWalk, TheRulesGoodsFollowTheSaleWhileAHandTypedRewardLineStaysAsTyped)
{
    tfrmsalesposfo *pos = newsale();
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    QTimer watchdog;
    watchstuck(watchdog);
    ztest::scan(*pos, "B10");
    ztest::scan(*pos, "B20");
    topayment(pos);
    EXPECT_EQ(goods(pos), "R1:1 PCS:0 R1:1 BX12:0 R2:1 PCS:0");
    EXPECT_EQ(s(pos->wsalespoint->text()), "62");

    kit::DbGrid *grid = pos->wgridreward;
    kit::DataSet *r = pos->module().sqlRewardDetail;
    ASSERT_TRUE(clickcell(grid, 2));
    QTest::keyClick(grid, Qt::Key_Down);
    settle();
    ASSERT_EQ(r->state(), kit::DataSetState::Insert);
    const int row = r->currentDisplayRow();
    EXPECT_EQ(r->fieldByName(Q("salesqty"))->asFloat(), 1);
    EXPECT_EQ(r->fieldByName(Q("price"))->asFloat(), 0);
    EXPECT_EQ(s(r->fieldByName(Q("departement"))->asString()), "WH");
    messages.clear();
    typecell(grid, row, "productid", Q("ZZ"));
    settle();
    EXPECT_EQ(messages, QStringList{Q("ZZ") + getstr(Q("str_productnotfound"))});
    EXPECT_TRUE(r->fieldByName(Q("productid"))->asString().isEmpty());
    activate(pos);
    ASSERT_TRUE(typecell(grid, row, "productid", Q("r2")));
    EXPECT_EQ(s(r->fieldByName(Q("productid"))->asString()), "R2");
    EXPECT_EQ(r->fieldByName(Q("price"))->asFloat(), 1500);
    EXPECT_EQ(s(r->fieldByName(Q("unit"))->asString()), "PCS");

    activate(pos);
    QTest::mouseClick(pos->wid, Qt::LeftButton);
    answer = QMessageBox::No;
    ztest::scan(*pos, "B10");
    answer = QMessageBox::Yes;
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1", "B20:1", "B10:1"}));
    topayment(pos);
    EXPECT_EQ(goods(pos), "R2:1 PCS:1500 R1:2 PCS:0 R1:2 BX12:0 R2:1 PCS:0") << s(messages.join(u'\n'));
    EXPECT_EQ(s(pos->wsalespoint->text()), "86");

    const std::string id = s(pos->wtransid->text());
    tender(pos, "5000");
    messages.clear();
    poskey(pos, Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+salesqty,' ',unit,':',0e0+price) order by transid "
                    "separator ' ') from salesrewarddetail where salesid='" + id + "'"),
              "R2:1 PCS:1500 R1:2 PCS:0 R1:2 BX12:0 R2:1 PCS:0");
    EXPECT_EQ(value("select 0e0+qtyin from salespoint where salesid='" + id + "'"), "86");
    EXPECT_EQ(value("select group_concat(concat(productid,':',0e0+invout) order by productid,invout separator ' ') "
                    "from inventory where transid='" + id + "' and transtype=12"),
              "R1:2 R1:24 R2:1 R2:1");
}

} // namespace
