// Reward goods and points at the till, through the program: a clerk made
// by the users window logs in as itself and rings a sale up from the sales
// menu. Enter in the empty ID box goes to the payment, where the rules the
// product and the customer both name give their reward goods beside the
// lines and the sale's points; the clerk adds a reward line by the keys,
// priced for the customer's level with the product's tax, a quantity typed
// below nothing becomes nothing, a unit of twelve takes twelve times the
// piece price, the reward goods' tax is charged with the sale, and the save
// keeps the lines and the points as they were left.
#include "app/frmoptions.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "support/userlogin.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QFile>
#include <QLineEdit>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class PosRewardWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        cashier = QStringLiteral("kr") + QString::number(::getpid());
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
        raw.exec("set foreign_key_checks=0");
        // the till's customer pays tax and names reward rule 91 and point
        // rule 92
        raw.exec("update customer set taxable=1,pricelevel=1,salesproductrewardrules='91',"
                 "salespointrewardrules='92' where id='C0001'");
        raw.exec("replace into taxes (id,name,percent,inclusive) values (77,'LUX',10,0)");
        raw.exec("insert into units (unit,quantity,qtyfrom,description) values ('BX12',12,'PCS','Box of 12')");
        // biscuits at 1,000 with 10% on top name both rules; rice at 2,000
        // a piece (1,500 from 10 pieces) with the same tax is the reward
        raw.exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,salesdiscqty1,"
                 "salesdiscprice1,netpurchase,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,"
                 "salesproductrewardrules,salespointrewardrules) values "
                 "('B10','Biscuits','PCS','PCS',1,0,1000,0,0,500,77,'13.001','51.001','41.001','41.003','21.002',"
                 "'91','92'),"
                 "('R1','Rice','PCS','PCS',1,0,2000,10,1500,600,77,'13.001','51.001','41.001','41.003','21.002',"
                 "'','')");
        for (const char *p : {"B10", "R1"})
            raw.exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,"
                                 "productid,snproduct,invin,invout,invvalue,reference,datereference,transtype) "
                                 "values ('PUR6',now()-interval 2 day,'HO','WH','','") +
                     p + "','',100,0,500,'PUR6','2026010100000006',1)");
        // a piece of rice for every line of biscuits; five points a biscuit
        raw.exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) "
                 "values (91,'rice',0,'1','R1','PCS','WH')");
        raw.exec("insert into salespointrewardrules (id,description,category,formula) values "
                 "(92,'points',0,'ProductQuantity*5')");
        raw.exec("set foreign_key_checks=1");
        QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
        ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
        sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
                  "[frmoptionsposfo.wautonew]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n"
                  "[frmoptionsposfo.wgridreadonly]\nvalue=1\n");
    }
    void TearDown() override
    {
        ProgramWalk::TearDown();
        for (const QString &u : made)
            dropaccount(u);
    }
    tfrmsalesposfo *till(const QString &id)
    {
        QHash<QString, QString> rights{{QStringLiteral("023002"), QStringLiteral("C0001")},
                                       {QStringLiteral("004002"), QStringLiteral("WH")}};
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, id, pw, rights);
        made << id;
        EXPECT_TRUE(relogin(id, pw)) << s(messages.join(u'\n'));
        return openmenu<tfrmsalesposfo>("sales|salespos");
    }
    void scan(tfrmsalesposfo *pos, const char *keys)
    {
        ztest::scan(*pos, keys);
        settle();
        activate(pos);
    }
    // The reward lines as product:quantity:price:gross:tax:net.
    static std::string goods(tfrmsalesposfo *pos)
    {
        std::string out;
        kit::DataSet *r = pos->module().sqlRewardDetail;
        for (int row = 0; row < r->displayRowCount(); ++row) {
            if (r->isInsertRow(row))
                continue;
            QStringList cells;
            for (const char *f : {"productid", "salesqty", "price", "grossamount", "salestax", "netamount"})
                cells << QString::number(r->displayValue(row, r->fieldByName(QLatin1String(f))->index()).toDouble(),
                                         'g', 12);
            cells[0] = r->displayValue(row, r->fieldByName(QStringLiteral("productid"))->index()).toString();
            out += (out.empty() ? "" : ",") + s(cells.join(u':'));
        }
        return out;
    }

    QString cashier;
    QStringList made;
    const QString pw = QStringLiteral("till 6");
};

TEST_F(PosRewardWalk, TheRulesGoodsAndPointsAndAHandTypedRewardLineAreSavedWithTheSale)
{
    start();
    if (HasFatalFailure())
        return;
    tfrmsalesposfo *pos = till(cashier);
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    activate(pos);
    pos->wid->setFocus();
    key(pos, Qt::Key_F1);
    settle();
    activate(pos);
    ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
    const std::string id = s(pos->wtransid->text());
    pos->wid->setFocus();
    // the biscuits, 1,100 with their tax, and the shampoo, 2,500
    scan(pos, "B10");
    scan(pos, "P2");
    ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"B10:1", "P2:1"})) << s(messages.join(u'\n'));
    const tsalestotals &t = pos->module().totals();
    EXPECT_DOUBLE_EQ(t.salesnet, 1100 + 2500);

    // on to the payment: a piece of rice for the line of biscuits, free:
    // no price, no tax, no gross or net; five points a biscuit
    pos->wid->setFocus();
    scan(pos, "");
    EXPECT_EQ(goods(pos), "R1:1:0:0:0:0") << s(messages.join(u'\n'));
    ASSERT_TRUE(pos->rewardsshown());
    EXPECT_EQ(pos->module().points(), 5);
    EXPECT_EQ(s(pos->wsalespoint->text()), "5");

    // a line added by the keys: rice at the customer's level, 2,000, with
    // the product's 10% as the customer pays tax
    kit::DbGrid *grid = pos->wgridreward;
    kit::DataSet *r = pos->module().sqlRewardDetail;
    ASSERT_TRUE(clickcell(grid, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    settle();
    ASSERT_EQ(r->state(), kit::DataSetState::Insert);
    const int row = r->currentDisplayRow();
    ASSERT_TRUE(typecell(grid, row, "productid", QStringLiteral("R1")));
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("price"))->asFloat(), 2000);
    EXPECT_EQ(r->fieldByName(QStringLiteral("taxid"))->asInteger(), 77);
    EXPECT_EQ(s(r->fieldByName(QStringLiteral("unit"))->asString()), "PCS");
    // -3 becomes nothing; 1 piece 2,200 with its tax; 2 pieces: 4,000,
    // tax 400, net 4,400
    ASSERT_TRUE(typecell(grid, row, "salesqty", QStringLiteral("-3")));
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("salesqty"))->asFloat(), 0);
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("grossamount"))->asFloat(), 0);
    ASSERT_TRUE(typecell(grid, row, "salesqty", QStringLiteral("1")));
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("netamount"))->asFloat(), 2200);
    ASSERT_TRUE(typecell(grid, row, "salesqty", QStringLiteral("2")));
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("grossamount"))->asFloat(), 4000);
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("salestax"))->asFloat(), 400);
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("netamount"))->asFloat(), 4400);
    // two boxes of twelve: the piece price for 2 (no break: the break is
    // from 10) twelve times, 24,000 a box; 48,000, tax 4,800, net 52,800
    ASSERT_TRUE(typecell(grid, row, "unit", QStringLiteral("BX12")));
    EXPECT_EQ(s(r->fieldByName(QStringLiteral("unit"))->asString()), "BX12");
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("price"))->asFloat(), 24000);
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("grossamount"))->asFloat(), 48000);
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("salestax"))->asFloat(), 4800);
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("netamount"))->asFloat(), 52800);
    shot("walk-pos-reward-line");

    // back to the payment: the line is kept and its tax, not its gross, is
    // charged: 3,600 and 4,800
    pos->wid->setFocus();
    settle();
    activate(pos);
    EXPECT_FALSE(r->editing());
    EXPECT_EQ(goods(pos), "R1:1:0:0:0:0,R1:2:24000:48000:4800:52800") << s(messages.join(u'\n'));
    EXPECT_DOUBLE_EQ(t.sumtax, 4800);
    EXPECT_DOUBLE_EQ(t.salesnet, 3600 + 4800);
    EXPECT_NE(pos->wsalesnet->text().indexOf(QStringLiteral("8,400")), -1) << s(pos->wsalesnet->text());
    scan(pos, "");
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << s(messages.join(u'\n'));
    // the rules do not run again: the sale did not change
    EXPECT_EQ(goods(pos), "R1:1:0:0:0:0,R1:2:24000:48000:4800:52800");
    scan(pos, "10000"); // 1,600 back
    EXPECT_NE(pos->wsurplus->text().indexOf(QStringLiteral("1,600")), -1) << s(pos->wsurplus->text());
    messages.clear();
    activate(pos);
    pos->wid->setFocus();
    key(pos, Qt::Key_F3);
    settle();
    ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat_ws(':',productid,0e0+salesqty,unit,0e0+price,ifnull(0e0+grossamount,'-'),"
                    "taxid,0e0+salestax,ifnull(0e0+netamount,'-'),departement,usercreate) order by transid) from "
                    "salesrewarddetail "
                    "where salesid='" + id + "'"),
              "R1:1:PCS:0:0:0:0:0:WH:" + s(cashier) + ",R1:2:BX12:24000:48000:77:4800:52800:WH:" + s(cashier));
    EXPECT_EQ(value("select concat_ws(':',customer,0e0+qtyin,usercreate) from salespoint where salesid='" + id + "'"),
              "C0001:5:" + s(cashier));
}

} // namespace
