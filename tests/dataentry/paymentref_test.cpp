/*
 * Tests the two payment reference dialogs on an in-memory payment row, then the price history and
 * stock windows on rows inserted into the test database. The payment tests share the `line`
 * dataset: `set` writes a field, the dialog reacts through its dataset link or through a handler
 * called directly, and `get` or a label shows the result. The last payment test runs the dialog
 * modally and answers it from a timer. The database test reads the same few rows through different
 * filters and checks which of them show and what the computed columns hold.
 */
#include "dataentry/paymentref.h"
#include "dataentry/pricehistory.h"
#include "kit/widgets/dbeditors.h"
#include "finderfixture.h"
#include "kit/db/sqlquery.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A payment line as the document windows hold it.
class PaymentRef : public ::testing::Test {
protected:
    void SetUp() override
    {
        line.addField("refpayment", kit::FieldType::String, 100);
        line.addField("transdate", kit::FieldType::DateTime);
        line.addField("duedate", kit::FieldType::DateTime);
        line.addField("accepted", kit::FieldType::Integer);
        line.addField("debit", kit::FieldType::Float);
        line.addField("discountpercent", kit::FieldType::Float);
        line.addField("discountvalue", kit::FieldType::Float);
        line.addField("expensepercent", kit::FieldType::Float);
        line.addField("expensevalue", kit::FieldType::Float);
        line.open();
        line.append();
        set("transdate", QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
        set("debit", 0.0);
        set("discountpercent", 0.0);
        set("discountvalue", 0.0);
        set("expensepercent", 0.0);
        set("expensevalue", 0.0);
        line.post();
    }
    // Puts the row into edit state when needed and leaves it there, so several calls share one
    // edit. A test that needs browse state has to post the line itself.
    void set(const char *f, const QVariant &v)
    {
        if (!line.editing())
            line.edit();
        line.fieldByName(f)->setValue(v);
    }
    double get(const char *f) { return line.fieldByName(f)->asFloat(); }

    kit::DataSet line{QStringLiteral("sqlpaymentdetail")};
};

TEST_F(PaymentRef, PurchaseVariantRealPaymentAndDiscountFromPercent)
{
    tpurchasepaymentreffo d;
    d.setdatasource(&line);
    set("debit", 1000.0);
    set("discountvalue", 50.0);
    // No handler was called: the label follows the field changes by itself, 1000 - 50 = 950.
    EXPECT_EQ(d.wrealpayment->text(), QStringLiteral("950.00"));
    set("discountpercent", 10.0);
    // The percentage alone leaves the amount as it was; the handler derives it, 10 % of 1000 =
    // 100, which leaves 900 to pay.
    d.wpercentdisc_onchange();
    EXPECT_DOUBLE_EQ(get("discountvalue"), 100.0);
    EXPECT_EQ(d.wrealpayment->text(), QStringLiteral("900.00"));
    // A comma as the decimal sign reads as a point.
    d.wdiscountvalue_ontextedited(QStringLiteral("12,5"));
    // The way back from amount to percentage: 12.5 / 1000 * 100 = 1.25.
    EXPECT_DOUBLE_EQ(get("discountpercent"), 1.25);
    d.wdiscountvalue_ontextedited(QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(get("discountpercent"), 1.25);
    // Text that is no number leaves the last percentage in place.
    d.wdiscountvalue_ontextedited(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(get("discountpercent"), 1.25);
    ztest::screenshot(&d, QStringLiteral("purchasepaymentref"));
}

TEST_F(PaymentRef, SalesVariantRecomputesOnlyWhileTheLineIsEdited)
{
    tpaymentreffo d;
    d.setdatasource(&line);
    set("discountpercent", 10.0);
    set("expensepercent", 2.0);
    set("debit", 1000.0); // while edited: amounts follow their percentages
    // The value is set last because the percentages need it: 10 % and 2 % of 1000 give 100 and 20,
    // and the charge is added while the discount is taken off, 1000 - 100 + 20 = 920.
    EXPECT_DOUBLE_EQ(get("discountvalue"), 100.0);
    EXPECT_DOUBLE_EQ(get("expensevalue"), 20.0);
    EXPECT_EQ(d.wrealpayment->text(), QStringLiteral("920.00"));
    line.post();
    set("discountpercent", 50.0);
    line.post();
    // A recomputation would turn the discount into 500, half of 1000; the posted row keeps 100.
    d.wvalue_onchange(); // browsing: nothing recomputed
    EXPECT_DOUBLE_EQ(get("discountvalue"), 100.0);

    // Typing a charge amount sets its percentage only.
    d.wexpvalue_ontextedited(QStringLiteral("30"));
    // 30 / 1000 * 100 = 3, and the discount percentage keeps its 50.
    EXPECT_DOUBLE_EQ(get("expensepercent"), 3.0);
    EXPECT_DOUBLE_EQ(get("discountpercent"), 50.0);

    // After a value change, a discount typed later still gives the real
    // payment: 1,000 - 150 + 20 = 870.
    line.post();
    set("discountpercent", 10.0);
    set("expensepercent", 2.0);
    set("debit", 1000.0);
    set("discountvalue", 150.0);
    EXPECT_EQ(d.wrealpayment->text(), QStringLiteral("870.00"));
    // An emptied charge percentage gives an empty charge amount.
    set("expensepercent", QVariant());
    d.wexppercent_ondataentered();
    EXPECT_TRUE(line.fieldByName("expensevalue")->isNull());
    // With the charge amount null the label is empty too, rather than showing a payment that
    // ignores the charge.
    EXPECT_EQ(d.wrealpayment->text(), QString());
    ztest::screenshot(&d, QStringLiteral("paymentref"));
}

TEST_F(PaymentRef, AcceptedWhenDueOnTheDocumentsDay)
{
    tpaymentreffo d;
    d.setdatasource(&line);
    set("duedate", QDateTime(QDate(2026, 3, 1), QTime(17, 0)));
    // Only the day counts: the document is of 09:30 and the due time 17:00, yet the line is
    // accepted. The second date has the same time of day but another day, and gives 0.
    d.wduedate_ondataentered();
    EXPECT_EQ(line.fieldByName("accepted")->asInteger(), 1);
    set("duedate", QDateTime(QDate(2026, 3, 31), QTime(9, 30)));
    d.wduedate_ondataentered();
    EXPECT_EQ(line.fieldByName("accepted")->asInteger(), 0);
}

// Shown on a payment row being entered and left by Escape, the dialog takes
// the row with it (no row of the chosen type stays without its reference);
// confirmed by OK or Return, the row stays as typed. The dialog runs as the
// windows run it: shown modally, answered by the keys and the mouse.
TEST_F(PaymentRef, LeftByEscapeTheRowInEntryGoesConfirmedItStays)
{
    enum tclose { okbutton, enter, escape };
    const struct tcase {
        bool sales;
        tclose close;
        // Rows expected at the end: the one posted by the fixture, plus the entered one when the
        // dialog was confirmed.
        int rows;
    } cases[] = {{false, escape, 1}, {true, escape, 1}, {false, okbutton, 2}, {true, enter, 2}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.sales) + " " + std::to_string(c.close));
        std::unique_ptr<tpaymentrefbase> d;
        if (c.sales)
            d = std::make_unique<tpaymentreffo>();
        else
            d = std::make_unique<tpurchasepaymentreffo>();
        d->setdatasource(&line);
        // The cases share one dataset, so a row kept by an earlier case is removed before the next
        // one counts.
        while (line.recordCount() > 1) {
            line.last();
            line.remove();
        }
        // The row is still in entry, not posted, when the dialog opens; that is the state in which
        // Escape has to take it away.
        line.append();
        set("debit", 0.0);
        bool shown = false;
        // `ask` blocks in the dialog's own event loop, so the answer has to come from a timer that
        // fires inside that loop.
        QTimer::singleShot(0, d.get(), [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (m != d.get()) {
                ADD_FAILURE() << "the dialog is not the modal window";
                // Ends the dialog after a failure; otherwise `ask` would keep waiting and the test
                // run would hang.
                d->reject();
                return;
            }
            shown = d->isVisible();
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d.get(), 5000)); // the keys go to the active window
            d->wmemo->setFocus();
            QTest::keyClicks(d->wmemo, QStringLiteral("REF-9"));
            if (c.close == okbutton)
                QTest::mouseClick(d->tbutton1, Qt::LeftButton);
            else
                QTest::keyClick(d->wmemo, c.close == enter ? Qt::Key_Return : Qt::Key_Escape);
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                d->reject();
            }
        });
        int dropped = 0;
        // True stands for OK or Return, false for Escape. The callback passed in is counted: it
        // runs once when the row is dropped and not at all when it stays.
        EXPECT_EQ(d->ask([&dropped] { ++dropped; }), c.close != escape);
        EXPECT_TRUE(shown);
        QApplication::processEvents(); // the cell done with the row
        EXPECT_EQ(dropped, c.close == escape ? 1 : 0);
        // A confirmed row may still be in entry, so it is posted before the rows are counted.
        if (line.editing())
            line.post();
        EXPECT_EQ(line.recordCount(), c.rows);
        if (c.close != escape) {
            EXPECT_EQ(line.fieldByName("refpayment")->asString(), QStringLiteral("REF-9"));
        }
    }
}

class PriceHistory : public ztest::FinderTest {};

TEST_F(PriceHistory, PurchaseSalesAndStock)
{
    raw().exec("insert into supplier (id,name,rewardacc) values ('S1','First',''),('S2','Second','')");
    raw().exec("insert into purchase (purchaseid,supplierid) values ('PU1','S1'),('PU2','S2'),('PU3','S1')");
    // One line per case: PU1 is an ordinary line of S1, PU2 belongs to the other supplier, and PU3
    // is of S1 with quantity 0.
    raw().exec("insert into purchasedetail (purchaseid,productid,transdate,purchaseqty,price,valuedisc) values "
               "('PU1','A','2026-01-01',2,100,20),('PU2','A','2026-02-01',1,90,0),('PU3','A','2026-03-01',0,80,0)");
    tfrmpurchasehistorydlgfo h;
    h.sqlpricehistory->setParam("pproduct", "A");
    h.sqlpricehistory->setParam("psupplier", "S1");
    h.sqlpricehistory->setConnection(&options->wmysql);
    h.sqlpricehistory->open();
    // The form definition's query leaves lines of quantity 0 out.
    EXPECT_EQ(ztest::columnvalues(h.sqlpricehistory, "price"), QStringList{"100"});
    // The discount is per piece: 20 over a quantity of 2 is 10, so the net price is 100 - 10 = 90.
    EXPECT_DOUBLE_EQ(h.sqlpricehistory->fieldByName("disc")->asFloat(), 10.0);
    EXPECT_DOUBLE_EQ(h.sqlpricehistory->fieldByName("purchasenet")->asFloat(), 90.0);
    h.wallid->setChecked(true);
    h.wallid_ondataentered();
    // Rereading through the check box also brings the quantity 0 line at 80, which the first
    // opening left out, and hides the OK button while all suppliers are shown.
    EXPECT_EQ(ztest::columnvalues(h.sqlpricehistory, "price"), (QStringList{"80", "90", "100"}));
    EXPECT_TRUE(h.btnok->isHidden());
    h.wallid->setChecked(false);
    h.wallid_ondataentered();
    // Back to S1 alone: the 90 of S2 goes, but the quantity 0 line stays.
    EXPECT_EQ(ztest::columnvalues(h.sqlpricehistory, "price"), (QStringList{"80", "100"}));
    EXPECT_FALSE(h.btnok->isHidden());

    raw().exec("insert into sales (salesid,customerid) values ('SA1','C1'),('SA2','C2')");
    raw().exec("insert into salesdetail (salesid,productid,transdate,salesqty,price,valuedisc) values "
               "('SA1','A','2026-01-01',4,50,20),('SA1','A','2026-01-02',0,40,0),('SA2','A','2026-01-03',1,60,0)");
    tfrmsaleshistorydlgfo s;
    s.openhistory("C1", "A");
    EXPECT_EQ(ztest::columnvalues(s.sqlpricehistory, "price"), QStringList{"50"});
    // 20 spread over 4 pieces is 5, so 50 becomes 45. The quantity 0 line of the same customer
    // does not show here.
    EXPECT_DOUBLE_EQ(s.sqlpricehistory->fieldByName("salesnet")->asFloat(), 45.0);
    s.openhistory("C3", "A");
    EXPECT_TRUE(s.sqlpricehistory->isEmpty());

    raw().exec("insert into inventory (productid,division,departement,invin,invout,isempty) values "
               "('A','D1','W1',5,1,0),('A','D1','W2',2,2,0),('A','D1','W1',9,0,1),('B','D1','W1',1,0,0)");
    auto *i = new tfrminventoryinfofo;
    i->productid = "A";
    i->productname = "Apple";
    i->productunit = "PCS";
    i->process();
    EXPECT_EQ(i->gridframe->title(), getstr("str_balance") + " : A - Apple (PCS)");
    // Balances are 5 - 1 = 4 and 2 - 2 = 0, so a place with nothing left is still listed. The row
    // with isempty 1 and product B do not count.
    EXPECT_EQ(ztest::columnvalues(i->sqlstock, "balance"), (QStringList{"4", "0"}));
    ztest::screenshot(i, QStringLiteral("frminventoryinfo"));
    delete i;
}

} // namespace
