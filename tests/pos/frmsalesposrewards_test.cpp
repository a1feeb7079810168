// The cashier window's reward grid as a cashier meets it: Enter in the
// empty ID box goes to the payment, where the reward goods the rules give
// open beside the lines with the focus on them; the cashier changes the
// quantity, adds and deletes lines by the keyboard, goes back to the payment
// with Enter and stays there; the sale saves the goods as left. The cells
// follow grid input and the lock rights.
#include "app/main.h"
#include "dataentry/paymentref.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "pos/frmoptionspos.h"
#include "pos/frmotherspos.h"
#include "pos/frmposrows.h"
#include "pos/frmsalespos.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

bool inside(QWidget *w, QWidget *area)
{
    for (; w; w = w->parentWidget())
        if (w == area)
            return true;
    return false;
}

class FrmSalesPosRewards : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        registerposforms();
        setright("053018", "True");
        setright("003002", "HO");
        setright("004002", "WH");
        setright("009002", "71");
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,receivableacc,salesdiscacc,rewardacc,salesproductrewardrules) values ('CASH','Cash',1,"
                   "1000000000,0,0,'',1,'12.001','41.004','52.001','1')");
        // a piece of rice for every line of soap or tea
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                   "costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,salesproductrewardrules) values "
                   "('P1','Soap','PCS','PCS',1,0,10000,6000,0,6000,'13.001','51.001','41.001','41.003','21.002','1'),"
                   "('P2','Rice','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002',''),"
                   "('P3','Tea','PCS','PCS',1,0,2000,1500,0,1500,'13.001','51.001','41.001','41.003','21.002','1')");
        for (const char *p : {"P1", "P2", "P3"})
            raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                                   "snproduct,invin,invout,invvalue,reference,datereference,transtype) values "
                                   "('PUR3',now()-interval 2 day,'HO','WH','','") +
                       p + "','',100,0,600,'PUR3','2026010100000003',1)");
        raw().exec("insert into salesproductrewardrules (id,description,category,formula,productid,unit,departement) "
                   "values (1,'rice',0,'1','P2','PCS','WH')");
        raw().exec("replace into paymenttype (id,name,kind,paymentacc) values (71,'Cash',0,'11.001')");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        w.reset();
        MasterDbTest::TearDown();
    }
    // A new sale of the cash customer with grid input as given, the window active.
    void start(bool gridinput)
    {
        w = std::make_unique<tfrmsalesposfo>();
        w->resize(1000, 600);
        w->show();
        w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("CASH"));
        w->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
        w->frmoptionsposfo->wautosave->setChecked(true);
        w->frmoptionsposfo->wautoprint->setChecked(false);
        w->frmoptionsposfo->wgridreadonly->setChecked(gridinput);
        QApplication::processEvents();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->wid->setFocus();
        QTest::keyClick(w->wid, Qt::Key_F1);
        QApplication::processEvents();
        ASSERT_EQ(w->state(), tposstate::newsale);
        w->module().entercustomer();
    }
    void type(const char *keys)
    {
        QWidget *f = QApplication::focusWidget() ? QApplication::focusWidget() : w->wid;
        QTest::keyClicks(f, QString::fromLatin1(keys));
        QTest::keyClick(f, Qt::Key_Return);
        QApplication::processEvents();
    }
    void key(QWidget *target, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(target, k, mods);
        QApplication::processEvents();
    }
    // Enter in the empty ID box: on to the payment.
    void topayment()
    {
        w->wid->setFocus();
        key(w->wid, Qt::Key_Return);
    }
    kit::SqlQuery *rewards() { return w->module().sqlRewardDetail; }
    std::string goods()
    {
        std::string out;
        kit::DataSet *r = rewards();
        const int p = r->fieldByName(QStringLiteral("productid"))->index();
        const int q = r->fieldByName(QStringLiteral("salesqty"))->index();
        for (int row = 0; row < r->displayRowCount(); ++row)
            if (!r->isInsertRow(row))
                out += (out.empty() ? "" : ",") + s(r->displayValue(row, p).toString()) + ":" +
                       s(QString::number(r->displayValue(row, q).toDouble()));
        return out;
    }
    int column(const char *field)
    {
        for (int c = 0; c < w->wgridreward->columnCountDefined(); ++c)
            if (w->wgridreward->column(c).field == QLatin1String(field))
                return c;
        ADD_FAILURE() << "no column " << field;
        return 0;
    }
    // What the cashier types into a cell of the reward grid's current line.
    bool cell(const char *field, const char *value)
    {
        kit::DbGrid *g = w->wgridreward;
        const QModelIndex at = g->gridmodel().index(rewards()->currentDisplayRow(), column(field));
        g->setCurrentIndex(at);
        return g->gridmodel().setData(at, QString::fromLatin1(value), Qt::EditRole);
    }
    bool editable(const char *field)
    {
        const QModelIndex at = w->wgridreward->gridmodel().index(0, column(field));
        return w->wgridreward->editable() && (w->wgridreward->gridmodel().flags(at) & Qt::ItemIsEditable);
    }
    std::unique_ptr<tfrmsalesposfo> w;
};

TEST_F(FrmSalesPosRewards, TheGoodsOpenAtThePaymentAndTheCashierChangesThemByTheKeyboard)
{
    start(true);
    EXPECT_FALSE(w->rewardsshown());
    type("P1");
    topayment();
    // the rules' rice, beside the lines, the focus on its first column
    EXPECT_EQ(goods(), "P2:1");
    ASSERT_TRUE(w->rewardsshown());
    const QList<int> sizes = w->tsplitter4->sizes();
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), 1) << sizes[0] << " " << sizes[1];
    EXPECT_TRUE(inside(QApplication::focusWidget(), w->wgridreward));
    EXPECT_EQ(w->wgridreward->currentIndex().column(), 0);
    ztest::screenshot(w.get(), QStringLiteral("pos-rewards-given"));

    // three pieces handed over; Enter on the grid goes back to the payment,
    // and the payment keeps the focus: the sale did not change
    ASSERT_TRUE(cell("salesqty", "3"));
    w->wgridreward->setFocus();
    key(w->wgridreward, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->wpayment);
    EXPECT_EQ(goods(), "P2:3");

    // Down on the last line starts another: two packs of tea, posted by the next Down
    w->wgridreward->setFocus();
    QApplication::processEvents();
    key(w->wgridreward, Qt::Key_Down);
    ASSERT_EQ(rewards()->state(), kit::DataSetState::Insert);
    ASSERT_TRUE(cell("productid", "P3"));
    EXPECT_EQ(s(rewards()->fieldByName(QStringLiteral("productname"))->asString()), "Tea");
    ASSERT_TRUE(cell("salesqty", "2"));
    key(w->wgridreward, Qt::Key_Down);
    EXPECT_EQ(goods(), "P2:3,P3:2");
    ASSERT_EQ(rewards()->state(), kit::DataSetState::Insert);
    // Ctrl+Del drops the empty line, then deletes the tea (asked)
    key(w->wgridreward, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(rewards()->editing());
    messages.clear();
    rewards()->last();
    key(w->wgridreward, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(goods(), "P2:3");

    // a tea added again by hand stays when a pack of tea sold reworks the rice
    key(w->wgridreward, Qt::Key_Down);
    ASSERT_TRUE(cell("productid", "P3"));
    ASSERT_TRUE(cell("salesqty", "1"));
    w->wid->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(rewards()->editing()); // the line was posted on leaving
    type("P3");
    topayment();
    EXPECT_EQ(goods(), "P3:1,P2:2");
    EXPECT_TRUE(inside(QApplication::focusWidget(), w->wgridreward));

    // tendered and saved with the goods as they are
    const std::string id = s(w->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    w->wpayment->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->wpayment);
    type("20000");
    ASSERT_EQ(w->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',salesqty+0) order by transid) from "
                          "salesrewarddetail where salesid='" + id + "'"),
              "P3:1,P2:2");
    // the next sale starts with the grid collapsed
    w->wid->setFocus();
    key(w->wid, Qt::Key_F1);
    ASSERT_EQ(w->state(), tposstate::newsale);
    EXPECT_FALSE(w->rewardsshown());
}

TEST_F(FrmSalesPosRewards, TheRewardCellsFollowGridInputAndTheLockRights)
{
    struct tcase {
        bool gridinput;
        const char *pricelock, *placelock;
        bool qty, price, place;
    } cases[] = {
        {false, "False", "False", false, false, false},
        {true, "False", "False", true, true, true},
        {true, "True", "True", true, false, false},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.gridinput) + c.pricelock + c.placelock);
        setright("053013", c.pricelock);
        setright("004003", c.placelock);
        start(c.gridinput);
        type("P1");
        topayment();
        // the rules give their goods whatever the cashier may type
        EXPECT_EQ(goods(), "P2:1");
        EXPECT_EQ(editable("salesqty"), c.qty);
        EXPECT_EQ(editable("price"), c.price);
        EXPECT_EQ(editable("departement"), c.place);
        EXPECT_FALSE(editable("productname"));
        EXPECT_FALSE(editable("netamount"));
        // without grid input no line is started by the keyboard
        key(w->wgridreward, Qt::Key_Down);
        EXPECT_EQ(rewards()->state() == kit::DataSetState::Insert, c.gridinput);
        w->cancelrecord();
        w.reset();
    }
}

// A saved sale opened shows its lines with the reward grid folded, as a
// sale only looked at; edited, the rules run again at the payment and the
// goods they leave are shown beside the lines.
TEST_F(FrmSalesPosRewards, ASavedSalesGoodsAreShownWhenItIsEditedAtThePayment)
{
    setright("053003", "True");
    start(true);
    type("P1");
    topayment();
    ASSERT_EQ(goods(), "P2:1");
    const QString id = w->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString();
    w->wpayment->setFocus();
    QApplication::processEvents();
    type("20000");
    ASSERT_EQ(w->state(), tposstate::saved) << s(messages.join(u'\n'));
    // the next sale starts folded, and is given up
    w->wid->setFocus();
    key(w->wid, Qt::Key_F1);
    ASSERT_EQ(w->state(), tposstate::newsale);
    w->cancelrecord();
    ASSERT_EQ(w->state(), tposstate::idle);

    ASSERT_TRUE(w->openrecord(id));
    EXPECT_EQ(goods(), "P2:1");
    EXPECT_FALSE(w->rewardsshown());
    // looked at only: the payment box changes nothing
    topayment();
    EXPECT_FALSE(w->rewardsshown());

    w->wid->setFocus();
    key(w->wid, Qt::Key_F2);
    ASSERT_EQ(w->state(), tposstate::editing) << s(messages.join(u'\n'));
    EXPECT_FALSE(w->rewardsshown());
    topayment();
    EXPECT_EQ(goods(), "P2:1");
    EXPECT_TRUE(w->rewardsshown());
    EXPECT_TRUE(inside(QApplication::focusWidget(), w->wgridreward));
    w->cancelrecord();
}

// The sale's points in the totals panel: typed only with grid input while
// a sale is entered; points above 0 are the sale's, the general data's
// total follows, and the save keeps them; nothing or less leaves them.
TEST_F(FrmSalesPosRewards, TheSalesPointsAreTypedInTheTotalsPanelWithGridInput)
{
    for (const bool gridinput : {false, true}) {
        SCOPED_TRACE(gridinput);
        start(gridinput);
        EXPECT_EQ(w->wsalespoint->isReadOnly(), !gridinput);
        w->cancelrecord();
        EXPECT_TRUE(w->wsalespoint->isReadOnly());
        EXPECT_TRUE(w->wsalespoint->text().isEmpty());
        w.reset();
    }
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into salespoint (salesid,salesidref,transdate,customer,qtyin,qtyout) values "
               "('OLD1','OLD1',now()-interval 1 day,'CASH',7,0)");
    raw().exec("set foreign_key_checks=1");
    start(true);
    type("P1");
    topayment();
    EXPECT_EQ(s(w->wsalespoint->text()), "0");
    // the general data shown and closed: the points before this sale
    QTimer::singleShot(0, w->frmothersposfo, [this] { w->frmothersposfo->reject(); });
    w->showothers();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(s(w->frmothersposfo->wamtpointbefore->text()), "7");
    struct tcase {
        const char *typed, *shown, *total;
    } cases[] = {{"25", "25", "32"}, {"0", "25", "32"}, {"-3", "25", "32"}, {"12.5", "12.5", "19.5"}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.typed);
        w->wsalespoint->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w->wsalespoint);
        w->wsalespoint->selectAll();
        type(c.typed);
        EXPECT_EQ(s(w->wsalespoint->text()), c.shown);
        EXPECT_EQ(s(w->frmothersposfo->wamtallpoint->text()), c.total);
    }
    const std::string id = s(w->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    w->wpayment->setFocus();
    QApplication::processEvents();
    type("20000");
    ASSERT_EQ(w->state(), tposstate::saved) << s(messages.join(u'\n'));
    EXPECT_EQ(raw().value("select qtyin+0 from salespoint where salesid='" + id + "'"), "12.5");
    ASSERT_TRUE(w->openrecord(QString::fromStdString(id)));
    EXPECT_EQ(s(w->wsalespoint->text()), "12.5");
    EXPECT_TRUE(w->wsalespoint->isReadOnly());
}

} // namespace
