// The cashier window rung up from the keyboard as a wedge scanner types:
// three items, a scale barcode, a quantity changed with "*", a line taken
// out with "-", with the lines, the total and the pole display's text; the
// product input dialog's switches kept in its state file.
#include "app/main.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statdata.h"
#include "pos/engine/poledisplay.h"
#include "pos/frmoptionspos.h"
#include "pos/frmotherspos.h"
#include "kit/widgets/dbeditors.h"
#include "pos/frmproductpos.h"
#include "pos/frmsalespos.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "tests/pos/cashierdriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class FrmSalesPosEntry : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        registerposforms();
        setright("053018", "True");
        setright("003002", "HO");
        ztest::stocksmallgoods(raw());
    }
    void TearDown() override
    {
        w.reset();
        MasterDbTest::TearDown();
    }
    void type(const char *keys) { ztest::scan(*w, keys); }
    std::vector<std::string> lines() { return ztest::salelines(*w); }
    std::unique_ptr<tfrmsalesposfo> w;
};

TEST_F(FrmSalesPosEntry, ItemsRungUpByKeysReachTheLinesTheTotalAndThePoleDisplay)
{
    w = std::make_unique<tfrmsalesposfo>();
    w->show();
    QString pole;
    // a USB display, its text taken here instead of the device
    ztest::catchpole(*w, pole);
    QApplication::processEvents();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get())); // the keys go where a cashier's would
    w->wid->setFocus();
    QTest::keyClick(w->wid, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::newsale);
    ASSERT_EQ(QApplication::focusWidget(), w->wid);

    for (const char *code : {"P1", "8991002", "ab1"})
        type(code);
    EXPECT_EQ(lines(), (std::vector<std::string>{"P1:1", "P2:1", "AB1:1"}));
    EXPECT_TRUE(w->wid->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->wid);

    // a scale barcode: 1250 grams; the quantity box waits for Return
    w->frmproductposfo->setswitch(tidboxoptions::convertswitch, true);
    w->frmoptionsposfo->wbarcodefrm->setCurrentText(QStringLiteral("DDIIIIIWWWWWC"));
    type("2112345012507");
    EXPECT_EQ(QApplication::focusWidget(), w->wqty1);
    EXPECT_EQ(s(w->wqty1->text()), "1250");
    type("");
    EXPECT_EQ(lines().back(), "12345:1250");
    w->frmproductposfo->setswitch(tidboxoptions::convertswitch, false);
    w->frmproductposfo->setswitch(tidboxoptions::auto1switch, true);

    // "*" and the product: its new quantity
    type("*");
    type("P2");
    ASSERT_EQ(QApplication::focusWidget(), w->wqty1);
    w->wqty1->selectAll();
    type("3");
    // the customer sees the line changed, not the last one posted
    EXPECT_TRUE(pole.contains(QStringLiteral("3X")) && pole.contains(QStringLiteral("7,500"))) << s(pole);
    // "-" and the product: the line goes (answered Yes)
    type("-");
    type("P1");
    EXPECT_EQ(lines(), (std::vector<std::string>{"P2:3", "AB1:1", "12345:1250"}));
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 3 * 2500 + 3000 + 250);
    EXPECT_FALSE(w->wsalesnet->text().isEmpty());
    // the last line posted: 1250 grams at 0.2, 250
    EXPECT_TRUE(pole.contains(QStringLiteral("1250")) && pole.contains(QStringLiteral("Sub Total:")) &&
                pole.contains(QStringLiteral("250")))
        << s(pole);
    ztest::screenshot(w.get(), QStringLiteral("pos-entry"));

    // text in the quantity box: its message, nothing posted, the text kept
    w->frmproductposfo->setswitch(tidboxoptions::auto1switch, false);
    type("P1");
    messages.clear();
    w->wqty1->selectAll();
    type("abc");
    EXPECT_EQ(s(w->wqty1->text()), "abc");
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(lines().size(), 3u);
}

TEST_F(FrmSalesPosEntry, TheProductDialogsSwitchesAreKeptInItsStateFile)
{
    {
        w = std::make_unique<tfrmsalesposfo>();
        EXPECT_FALSE(w->frmproductposfo->wconvert->isChecked());
        EXPECT_TRUE(w->frmproductposfo->wauto1->isChecked());
        // clicking the decoder on turns quantity 1 and serial input off
        w->frmproductposfo->wsninput->click();
        w->frmproductposfo->wconvert->click();
        EXPECT_FALSE(w->frmproductposfo->wauto1->isChecked());
        EXPECT_FALSE(w->frmproductposfo->wsninput->isChecked());
        w.reset();
    }
    kit::StatData data;
    data.load(appdir.filePath(QStringLiteral("config/frmproductpos.sta")));
    EXPECT_TRUE(data.section(QStringLiteral("frmproductposfo.wconvert")).readBool(QStringLiteral("value")));
    w = std::make_unique<tfrmsalesposfo>();
    EXPECT_TRUE(w->frmproductposfo->wconvert->isChecked());
    EXPECT_FALSE(w->frmproductposfo->wauto1->isChecked());
}

TEST_F(FrmSalesPosEntry, TheGeneralDataTakesTheCustomerEvenHidden)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into customer (id,name,address,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
               "pricelevel,activeuntil) values ('OLD','Gone','',1,0,0,1,'',1,now()),"
               "('TAX','Taxed','Jl. Satu',1,0,0,1,'2/10 N/30',1,null),('NOTAX','Free','',1,0,0,0,'',1,null)");
    raw().exec("set foreign_key_checks=1");
    w = std::make_unique<tfrmsalesposfo>();
    w->newrecord();
    ASSERT_EQ(w->state(), tposstate::newsale);
    tfrmothersposfo &g = *w->frmothersposfo;
    kit::Field *customer = w->module().sqlsales->fieldByName(QStringLiteral("customerid"));
    struct tcase {
        const char *id;
        bool shown;        // the dialog came up for another customer
        const char *kept;  // the customer the sale holds after
        bool taxprint, taxable;
        const char *duedays;
    };
    const tcase cases[] = {
        {"OLD", true, "", false, true, "0"},
        {"TAX", false, "TAX", true, true, "30"},
        {"NOTAX", false, "NOTAX", false, false, "0"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.id);
        g.hide();
        messages.clear();
        customer->enterText(QString::fromLatin1(c.id));
        QApplication::processEvents();
        EXPECT_EQ(g.isVisible(), c.shown);
        EXPECT_EQ(!messages.isEmpty(), c.shown);
        EXPECT_EQ(s(customer->asString()), c.kept);
        if (*c.kept) {
            EXPECT_EQ(s(w->module().sqlsales->fieldByName(QStringLiteral("billto"))->asString()), c.kept);
            EXPECT_EQ(w->module().sqlsales->fieldByName(QStringLiteral("taxprint"))->asInteger() != 0, c.taxprint);
            EXPECT_EQ(g.wtaxprint->isEnabled(), c.taxable);
            EXPECT_EQ(s(w->module().sqlsales->fieldByName(QStringLiteral("duedays"))->asString()), c.duedays);
            EXPECT_EQ(s(g.wcustomername->text()), c.id == std::string("TAX") ? "Taxed" : "Free");
        }
    }
    // the tax invoice ticked: its next number is proposed
    w->module().sqlsales->fieldByName(QStringLiteral("taxprint"))->enterValue(1);
    EXPECT_FALSE(w->module().sqlsales->fieldByName(QStringLiteral("taxprintid"))->asString().isEmpty());
    g.show();
    QApplication::processEvents();
    ztest::screenshot(&g, QStringLiteral("pos-generaldata"));
    g.hide();
    w->frmproductposfo->show();
    QApplication::processEvents();
    ztest::screenshot(w->frmproductposfo, QStringLiteral("pos-productinput"));
    w->frmproductposfo->hide();
}

// Two items rung up, 50,000 tendered for 42,500: the change on screen and
// on the pole display, the automatic save on Return, the sale stored with
// its payment of 42,500 and a balanced journal.
TEST_F(FrmSalesPosEntry, TheAmountTenderedShowsTheChangeAndSavesTheSale)
{
    setright("009002", "71");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,pricelevel,"
               "receivableacc,salesdiscacc) values ('CASH','Cash',1,1000000000,0,0,'',1,'12.001','41.004')");
    raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
               "inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P40','Kettle','PCS','PCS',1,0,40000,"
               "30000,0,'13.001','51.001','41.001','41.003','21.002')");
    raw().exec("update product set inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',salesdiscacc='41.003',"
               "taxacc='21.002'");
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values ('PUR2',now()-interval 2 day,'HO','WH','',"
               "'P40','',5,0,30000,'PUR2','2026010100000002',1)");
    raw().exec("replace into paymenttype (id,name,kind,paymentacc) values (71,'Cash',0,'11.001')");
    raw().exec("set foreign_key_checks=1");
    w = std::make_unique<tfrmsalesposfo>();
    w->show();
    QString pole;
    w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("CASH"));
    w->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
    w->frmoptionsposfo->wautosave->setChecked(true);
    w->frmoptionsposfo->wautoprint->setChecked(false);
    ztest::catchpole(*w, pole);
    QApplication::processEvents();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->wid->setFocus();
    QTest::keyClick(w->wid, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::newsale);
    w->module().entercustomer();
    for (const char *code : {"P40", "P2"})
        type(code);
    EXPECT_EQ(lines(), (std::vector<std::string>{"P40:1", "P2:1"}));
    const std::string id = s(w->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString());

    w->wpayment->setFocus();
    type("50000");
    EXPECT_EQ(w->state(), tposstate::saved) << s(w->module().message()) << s(w->module().error());
    ztest::screenshot(w.get(), QStringLiteral("pos-tendered-saved"));
    EXPECT_EQ(w->module().change(50000), 7500);
    EXPECT_TRUE(w->wsurplus->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).startsWith(
        QStringLiteral("7500")))
        << s(w->wsurplus->text());
    EXPECT_NE(pole.indexOf(w->wsurplus->text()), -1) << s(pole);
    EXPECT_EQ(raw().value("select sum(debit)+0 from salespayments where salesid='" + id + "'"), "42500");
    EXPECT_EQ(raw().value("select paidinfull from sales where salesid='" + id + "'"), "1");
    EXPECT_EQ(raw().value("select count(*) from (select jtid from journaltrans where jtid='" + id +
                          "' group by jtid having abs(sum(debit)-sum(credit))<0.005) j"),
              "1");
    EXPECT_EQ(raw().value("select sum(invout)+0 from inventory where transid='" + id + "'"), "2");
}

// A sale held with Ctrl+F1, another served and saved, the held one
// recalled with Shift+F1 into the next new sale.
TEST_F(FrmSalesPosEntry, ASaleHeldWhileAnotherIsServedComesBack)
{
    w = std::make_unique<tfrmsalesposfo>();
    w->show();
    QApplication::processEvents();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->wid->setFocus();
    QTest::keyClick(w->wid, Qt::Key_F1);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::newsale);
    for (const char *code : {"P1", "AB1"})
        type(code);
    ASSERT_EQ(lines(), (std::vector<std::string>{"P1:1", "AB1:1"}));
    QTest::keyClick(w->wid, Qt::Key_F1, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w->held(0).lines.size(), 2u);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(w->state(), tposstate::newsale);

    // the next customer
    type("P2");
    EXPECT_EQ(lines(), (std::vector<std::string>{"P2:1"}));
    // recalled over it (answered Yes): the held lines replace the sale's
    QTest::keyClick(w->wid, Qt::Key_F1, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(lines(), (std::vector<std::string>{"P1:1", "AB1:1"}));
    EXPECT_TRUE(w->held(0).empty());
    EXPECT_DOUBLE_EQ(w->module().totals().salesnet, 1000 + 3000);
    EXPECT_TRUE(w->wsalesnet->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).startsWith(
        QStringLiteral("4000")))
        << s(w->wsalesnet->text());
    ztest::screenshot(w.get(), QStringLiteral("pos-recalled"));
    // held again and the sale given up: closing asks while the slot holds it
    QTest::keyClick(w->wid, Qt::Key_F2, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w->held(1).lines.size(), 2u);
    w->cancelrecord();
    ASSERT_EQ(w->state(), tposstate::idle);
    answer = QMessageBox::No;
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    answer = QMessageBox::Yes;
    EXPECT_TRUE(w->close());
}

} // namespace

