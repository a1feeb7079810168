// The start dialog over the desk's rules: the end time from the duration,
// the typed discounts as percent texts, the subtotal and total discount,
// and OK refused for a customer who may not start another rent.
#include "rental/frmstartrent.h"
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"

#include "support/appfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace rental;

class StartDialog : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,pricelevel)"
                   " values ('C1','Budi',1,0,0,0,'',1),('C2','Sari',1,0,0,0,'',1)");
        raw().exec("insert into rentproductgroup (id,name) values ('G1','Tables')");
        raw().exec("insert into rentproduct (id,name,groupid,status,productid,customerid) values "
                   "('T1','Table 1','G1',1,'SVC1','C1'),('T2','Table 2','G1',0,'SVC1','')");
        raw().exec("set foreign_key_checks=1");
        dialog = std::make_unique<tfrmstartrentfo>(nullptr, &options->wmysql);
    }
    void TearDown() override
    {
        dialog.reset();
        MasterDbTest::TearDown();
    }
    void load(int mainunit, const QDateTime &start, double price = 10000)
    {
        trentgroup g;
        g.mainunit = mainunit;
        g.remainingunit = mainunit == unit_hour ? unit_minute : unit_day;
        trentstart s;
        s.itemid = QStringLiteral("T2");
        s.starttime = start;
        s.price = price;
        s.customerid = QStringLiteral("C2");
        trentitem item;
        item.id = QStringLiteral("T2");
        dialog->load(s, item, g);
    }
    std::unique_ptr<tfrmstartrentfo> dialog;
};

TEST_F(StartDialog, TheEndTimeAndTheAmountsFollowTheEntries)
{
    const QDateTime ten(QDate(2026, 3, 5), QTime(10, 0));
    load(unit_hour, ten);
    dialog->wdelay->setValue(2.5);
    EXPECT_EQ(dialog->wtimeend->dateTime(), ten.addSecs(2 * 3600));
    dialog->wdelay->setValue(3.5);
    EXPECT_EQ(dialog->wtimeend->dateTime(), ten.addSecs(4 * 3600));
    // 2 hours 30 at 10,000 less 2,500 typed
    dialog->wdelay->setValue(2);
    dialog->wremain->setValue(30);
    dialog->wvaluedisc->setValue(2500);
    dialog->wvaluedisc_ontextedited(QStringLiteral("2,500"));
    EXPECT_EQ(dialog->wpercentdisc->text(), QStringLiteral("25.0000"));
    EXPECT_EQ(dialog->wsubtotal->text(), QStringLiteral("18750.00"));
    EXPECT_DOUBLE_EQ(dialog->wtotdisc->value(), 5000);
    // a total typed: its percent of duration x price
    dialog->wtotdisc->setValue(5000);
    dialog->wtotdisc_ontextedited(QStringLiteral("5,000"));
    EXPECT_EQ(dialog->wpercentdisc->text(), QStringLiteral("25.0000"));
    const trentstart taken = dialog->take();
    EXPECT_EQ(taken.percentdisc, QStringLiteral("25.0000"));
    EXPECT_DOUBLE_EQ(taken.delay, 2);
    EXPECT_DOUBLE_EQ(taken.remain, 30);

    // a month from the 31st ends at the month's last day
    load(unit_month, QDateTime(QDate(2026, 1, 31), QTime(10, 0)));
    dialog->wdelay->setValue(2);
    dialog->wdelay->setValue(1);
    EXPECT_EQ(dialog->wtimeend->dateTime(), QDateTime(QDate(2026, 2, 28), QTime(10, 0)));

    // on a price of 0 a typed discount leaves the percent text
    load(unit_hour, ten, 0);
    dialog->wpercentdisc->setText(QStringLiteral("10"));
    dialog->wvaluedisc->setValue(500);
    dialog->wvaluedisc_ontextedited(QStringLiteral("500"));
    EXPECT_EQ(dialog->wpercentdisc->text(), QStringLiteral("10"));
}

TEST_F(StartDialog, OkIsRefusedForACustomerWhoMayNotStartAnotherRent)
{
    load(unit_hour, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    struct Case {
        const char *customer;
        bool mayrentmore, editing, accepted;
    } cases[] = {{"C1", false, false, false}, {"NOBODY", false, false, false}, {"C1", true, false, true},
                 {"C1", false, true, true},   {"C2", false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.customer);
        messages.clear();
        dialog->setResult(0);
        dialog->wcustomerid->setText(QString::fromLatin1(c.customer));
        dialog->mayrentmore = c.mayrentmore;
        dialog->editmode = c.editing;
        dialog->btnok_onexecute();
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(messages.isEmpty(), c.accepted);
    }
    messages.clear();
    dialog->setResult(0);
    dialog->wcustomerid->setText(QStringLiteral("C1"));
    dialog->mayrentmore = false;
    dialog->editmode = false;
    dialog->btnok_onexecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), getstr(QStringLiteral("str_customerrentused")));
}

// A discount typed key by key names its percent from the whole number
// typed, not from the one the box held a key before.
TEST_F(StartDialog, ADiscountTypedByKeysNamesThePercentOfWhatIsTyped)
{
    load(unit_hour, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    dialog->wdelay->setValue(2);
    dialog->show();
    QApplication::processEvents();
    struct Case {
        kit::NumberBox *box;
        const char *typed, *percent;
    } cases[] = {{dialog->wvaluedisc, "2000", "20.0000"}, {dialog->wtotdisc, "3000", "15.0000"},
                 {dialog->wvaluedisc, "1250", "12.5000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog->wpercentdisc->text(), QString::fromLatin1(c.percent));
        QTest::keyClick(c.box, Qt::Key_Tab);
    }
    EXPECT_EQ(dialog->wsubtotal->text(), QStringLiteral("17500.00"));
}

// Return in the customer box looks the customer up and leaves the dialog
// open; it does not start the rent.
TEST_F(StartDialog, ReturnInTheCustomerBoxLooksTheCustomerUp)
{
    load(unit_hour, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    dialog->mayrentmore = true;
    dialog->setResult(0);
    dialog->show();
    QApplication::processEvents();
    dialog->wcustomerid->setFocus();
    dialog->wcustomerid->selectAll();
    QTest::keyClicks(dialog->wcustomerid, QStringLiteral("C1"));
    QTest::keyClick(dialog->wcustomerid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->wcustomername->text(), QStringLiteral("Budi"));
}

// The due date typed by keys, day first, then Return (the dialog's OK):
// the rent is started with the day typed; a day that is none keeps the
// dialog open on the date it had.
TEST_F(StartDialog, TheDueDateTypedIsTheRentsAndADayThatIsNoneKeepsTheDialogOpen)
{
    load(unit_hour, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    dialog->mayrentmore = true;
    dialog->setResult(0);
    QStringList refusals;
    dialog->wduedate->onrefuse = [&refusals](const QString &m) { refusals << m; };
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(dialog->wduedate->date(), QDate(2026, 3, 5));
    auto type = [this](const QString &text) {
        dialog->wduedate->setFocus();
        dialog->wduedate->selectAll();
        QTest::keyClicks(dialog->wduedate, text);
        QTest::keyClick(dialog->wduedate, Qt::Key_Return);
        QApplication::processEvents();
    };
    type(QStringLiteral("30-02-26"));
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->wduedate->date(), QDate(2026, 3, 5));
    type(kit::formatDateTime(QDate(2026, 3, 12), dialog->wduedate->editPicture()));
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->take().duedate, QDate(2026, 3, 12));
}

} // namespace
