// The rental desk window on a company database with the clock given: the
// actions by the item's state, the elapsed and remaining columns, the
// refresh timer, a check-out into the payment page, and the close refused
// while the invoice there is being entered.
#include "rental/frmrenttrans.h"
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"
#include "app/langtexts.h"
#include "rental/frmmoverent.h"
#include "rental/frmstartrent.h"

#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "sales/frmsalestrans.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/shortcutkeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QTest>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// A time on 5 March 2026, the day the seeded rents of SetUp run on, so at(11, 30) lies between
// T2's start at 10:00 and its end at 12:00.
QDateTime at(int h, int mi = 0) { return QDateTime(QDate(2026, 3, 5), QTime(h, mi)); }

// The fixture of the tests below. The window's clock is a static hook that reads the member now,
// so a test moves time by assigning now, with no waiting and no reopening. Most steps write
// through raw() or the desk, behind the window's back, which is why the tests refresh the list
// before they select a row.
class RentTransWindow : public ztest::MasterDbTest {
protected:
    // Seeds one customer, one salesman, one product priced by the hour and four items in different
    // states. The tests rely on these values and change them by SQL where they need another start.
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // The lambda holds the fixture's address and reads now at the moment of the call, so a
        // later assignment is seen at once.
        tfrmrenttransfo::clock() = [this] { return now; };
        // With the checks off MySQL takes the rows below in any order and with ids that have no
        // parent row. Turning them on again at the end does not look back at rows already stored.
        raw().exec("set foreign_key_checks=0");
        // The two units are removed first so that the insert meets no row of the same name and the
        // factor of 60 is the one counted with.
        raw().exec("delete from units where unit in ('MIN','HOUR')");
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('MIN',1,'MIN','Minute'),"
                   "('HOUR',60,'MIN','Hour')");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,receivableacc,downpaymentacc) values ('C1','Budi',1,0,0,0,'',1,'12.001','21.003')");
        raw().exec("insert into salesman (id,name,isactive) values ('S1','Anton',1)");
        // Priced at 60,000 per HOUR with MIN as the group unit, so two hours come to 120,000 in
        // the tests that add up an order.
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,taxtype) values "
                   "('SVC1','Table hour','HOUR','MIN',1,1,60000,0)");
        raw().exec("insert into rentproductgroup (id,name,mainunit,remainingunit,roundmethod,multiplier,"
                   "minimumdelay,defcheckoutstatus) values ('G1','Tables',1,0,0,1,0,0)");
        // One item per state: T1 is 0 and free, T2 is 1 and runs from 10:00 to 12:00, T3 is 2 with
        // its end at 09:00 already past, T4 is 5 and offers neither start nor payment. T2 and T3
        // both belong to C1, which matters at a check-out, where the customer's other rents come
        // into play.
        raw().exec("insert into rentproduct (id,name,groupid,status,productid,productmainunit,productremainingunit,"
                   "customerid,salesmanid,salesid,starttime,endtime,unlimited) values "
                   "('T1','Table 1','G1',0,'SVC1','HOUR','MIN','','','',null,null,0),"
                   "('T2','Table 2','G1',1,'SVC1','HOUR','MIN','C1','S1','','2026-03-05 10:00:00',"
                   "'2026-03-05 12:00:00',0),"
                   "('T3','Table 3','G1',2,'SVC1','HOUR','MIN','C1','S1','','2026-03-05 08:00:00',"
                   "'2026-03-05 09:00:00',0),"
                   "('T4','Table 4','G1',5,'SVC1','HOUR','MIN','','','',null,null,0)");
        // The counters hold the last number drawn: the first order of a test becomes I/SO-000042
        // and its first invoice I/SI-000007.
        raw().exec("update division set frmsalesorderid='I/SO-%0:6.6d',salesorderidno=41,frmsalesid='I/SI-%0:6.6d',"
                   "salesidno=6 where id='HO'");
        raw().exec("set foreign_key_checks=1");
    }
    // Takes things down in the reverse order of their need: the window and the finders first, then
    // the clock, then what the base class set up.
    void TearDown() override
    {
        window.reset();
        destroyfinders(); // a finder a test opened goes with the session
        // The clock outlives the fixture, so the lambda that points at this fixture has to be
        // replaced before the object is gone.
        tfrmrenttransfo::clock() = [] { return QDateTime::currentDateTime(); };
        MasterDbTest::TearDown();
    }
    // Opens a new window and picks division HO, whose number formats and counters SetUp has set.
    // Rows changed by SQL before this call are in the list from the start; those changed after it
    // need a refresh.
    void openwindow()
    {
        window = std::make_unique<tfrmrenttransfo>();
        window->wdivision->setCurrentIndex(window->wdivision->findData(QStringLiteral("HO")));
    }
    // Puts the list on an item and runs the scroll handler directly, so the buttons follow the row
    // even if the list stood on it already. The ASSERT leaves this helper alone on failure; the
    // calling test goes on.
    void select(const char *id)
    {
        ASSERT_TRUE(window->sqlrentproduct->locate(QStringLiteral("id"), QString::fromLatin1(id)));
        window->sqlrentproduct_afterscroll();
    }
    // The starting time of each test: 90 minutes into T2's rent and 30 before its end.
    QDateTime now = at(11, 30);
    std::unique_ptr<tfrmrenttransfo> window;
};

// Walks one window through the item states, then checks the calculated columns, the timer and the
// search on the same window, so each part starts from the row the one before left.
TEST_F(RentTransWindow, ActionsFollowTheStateAndTheColumnsTheClock)
{
    openwindow();
    // The order of the cases counts. Print on T3 is expected as the item before it left it: on
    // after T2, off after T1, which is why T1 and T3 are listed twice.
    struct Case {
        const char *item;
        bool start, payment, print;
    } cases[] = {{"T1", true, false, false}, {"T2", false, true, true}, {"T3", false, true, true},
                 {"T1", true, false, false}, {"T3", false, true, false}, {"T4", false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        select(c.item);
        EXPECT_EQ(window->btnnew->isEnabled(), c.start);
        EXPECT_EQ(window->btnpayment->isEnabled(), c.payment);
        EXPECT_EQ(window->btnprint->isEnabled(), c.print);
        EXPECT_EQ(window->btnedit->isEnabled(), std::string(c.item) == "T2"); // a running rent only
    }
    // an hour rent 90 minutes in with 30 left
    select("T2");
    // The refresh reads the rows anew, so T2 is located again before its fields are looked at.
    window->sqlrentproduct->refresh();
    ASSERT_TRUE(window->sqlrentproduct->locate(QStringLiteral("id"), QStringLiteral("T2")));
    // Both columns count in hours: 10:00 to 11:30 is 90 / 60 = 1.5, and 11:30 to 12:00 is 30 / 60
    // = 0.5.
    EXPECT_DOUBLE_EQ(window->sqlrentproduct->fieldByName(QStringLiteral("delaytime2"))->asFloat(), 1.5);
    EXPECT_DOUBLE_EQ(window->sqlrentproduct->fieldByName(QStringLiteral("remaintime2"))->asFloat(), 0.5);
    // an hour group shows the time of day only
    EXPECT_EQ(window->sqlrentproduct->fieldByName(QStringLiteral("starttime"))->displayFormat(), QStringLiteral("hh:nn:ss"));
    // the timer: minutes x 60,000 ms, 0 by hand only
    window->wrefreshtime->setValue(5);
    EXPECT_TRUE(window->ttimer1->isActive());
    EXPECT_EQ(window->ttimer1->interval(), 300000);
    window->wrefreshtime->setValue(0);
    EXPECT_FALSE(window->ttimer1->isActive());
    // Asking for the timer does not start it while the minutes stand at 0: the box has the last
    // word.
    window->settimer(true);
    EXPECT_FALSE(window->ttimer1->isActive());
    // a find by a part of the name in capitals
    window->findentered("name", QStringLiteral("BLE 3"), true);
    EXPECT_EQ(window->sqlrentproduct->fieldByName(QStringLiteral("id"))->asString(), QStringLiteral("T3"));
}

// The item list titles the state once, over the state's name and picture.
TEST_F(RentTransWindow, TheItemListTitlesTheStateOnce)
{
    openwindow();
    const QAbstractItemModel *m = window->gridproduct->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    // The title is compared with getstr's text, so the count holds in whichever language the texts
    // are loaded. The joined titles are printed on failure to show which column repeats it.
    EXPECT_EQ(titles.count(getstr(QStringLiteral("str_status"))), 1) << titles.join(u'|').toStdString();
}

// Starts a rent through the desk, without the dialog, and checks it out through the window. The
// database must then show T1 free while its invoice is still unsaved on the payment page.
TEST_F(RentTransWindow, ACheckOutOpensTheInvoiceOnThePaymentPage)
{
    // T2 and T3 are seeded as rents of C1. Freed here, they leave T1 as that customer's one rent,
    // so the check-out has no others to take along.
    raw().exec("update rentproduct set status=0,customerid='',starttime=null,endtime=null where id in ('T2','T3')");
    openwindow();
    // The clock is set before preparestart, so the rent begins at 10:00 and the end given below
    // makes it two hours.
    now = at(10);
    rental::trentdesk &desk = window->desk();
    // preparestart hands back a filled proposal or nothing. The test completes it and gives it to
    // applystart, which writes the rent and its order; on a refusal the reason is in message() or
    // error().
    auto x = desk.preparestart(QStringLiteral("T1"));
    ASSERT_TRUE(x.has_value());
    x->customerid = QStringLiteral("C1");
    x->salesmanid = QStringLiteral("S1");
    x->currency = QStringLiteral("IDR");
    x->price = 60000;
    x->endtime = at(12);
    x->unlimited = false; // a booked rent: its one line stays as it is
    ASSERT_TRUE(desk.applystart(*x)) << desk.message().toStdString() << desk.error().toStdString();
    // The desk wrote to the database and the window's list still shows T1 as free. Without the
    // refresh the payment action would look at the old row.
    window->btnrefresh->click();
    select("T1");
    // Five minutes past the booked end, so that an extra line for the overrun would show in the
    // count below.
    now = at(12, 5);
    window->btnpayment_onexecute(); // both questions answered Yes
    EXPECT_EQ(raw().value("select status from rentproduct where id='T1'"), "0");
    EXPECT_EQ(window->ttabwidget1->currentWidget(), window->tabpayment);
    kit::SqlQuery *h = window->paymentwindow->module().sqlsales;
    // The invoice is in edit and not yet saved, although the item has been freed already.
    ASSERT_TRUE(h->editing());
    EXPECT_EQ(h->fieldByName(QStringLiteral("salesid"))->asString(), QStringLiteral("I/SI-000007"));
    EXPECT_EQ(h->fieldByName(QStringLiteral("customerid"))->asString(), QStringLiteral("C1"));
    kit::DataSet *lines = window->paymentwindow->module().sqlsalesdetail;
    // Counts the invoice lines of the hour product. One is expected in spite of the five minutes
    // over, as the rent was booked with a fixed end.
    int taken = 0;
    for (lines->first(); !lines->eof(); lines->next())
        if (lines->fieldByName(QStringLiteral("productid"))->asString() == QStringLiteral("SVC1"))
            ++taken;
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(window->paymentwindow->ttabwidget1->currentIndex(), 5);
    // the invoice in edit keeps the window open
    EXPECT_FALSE(window->kit::DockForm::closeform());
    // cancelled, the window closes and writes its state and the payment window's
    const QString desksta = kit::apppath() + QStringLiteral("config/renttrans.sta");
    const QString paysta = kit::apppath() + QStringLiteral("config/frmrentalpayment.sta");
    // Checked before the close, so that the size found afterwards proves that this close wrote the
    // file.
    EXPECT_FALSE(QFile::exists(paysta));
    // Cancelling ends the edit of the invoice header, and with that the reason for refusing the
    // close.
    window->paymentwindow->wbuttonsdetail->docancel();
    EXPECT_FALSE(h->editing());
    ASSERT_TRUE(window->kit::DockForm::closeform());
    EXPECT_GT(QFileInfo(desksta).size(), 0);
    EXPECT_GT(QFileInfo(paysta).size(), 0);
}

// Payment on a running rent is checked out into its invoice, also an
// open-ended rent paid before its first unit of time: its line keeps what it
// started with.
TEST_F(RentTransWindow, APaymentOnARunningRentChecksItOutOrSaysWhy)
{
    struct tcase {
        bool unlimited;
        int hour, minute;
        const char *said; // the message after the questions, if any
    };
    // Each case starts at 10:00 with an end of 12:00 and pays at its own time: an open-ended rent
    // at 12:05, 10:02 and 10:00, a booked one at 10:00, when no time has passed. Each is to be
    // checked out without a message other than the questions.
    for (const tcase &c : {tcase{true, 12, 5, ""}, tcase{false, 10, 0, ""}, tcase{true, 10, 2, ""},
                           tcase{true, 10, 0, ""}}) {
        SCOPED_TRACE(std::to_string(c.unlimited) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
        // No where clause: all the items are freed, and with them T1 from the round before, so
        // each case starts from the same state.
        raw().exec("update rentproduct set status=0,customerid='',salesid='',starttime=null,endtime=null");
        openwindow();
        now = at(10);
        rental::trentdesk &desk = window->desk();
        auto x = desk.preparestart(QStringLiteral("T1"));
        ASSERT_TRUE(x.has_value());
        x->customerid = QStringLiteral("C1");
        x->salesmanid = QStringLiteral("S1");
        x->currency = QStringLiteral("IDR");
        x->price = 60000;
        x->endtime = at(12);
        x->unlimited = c.unlimited;
        ASSERT_TRUE(desk.applystart(*x)) << desk.message().toStdString() << desk.error().toStdString();
        window->btnrefresh->click();
        select("T1");
        now = at(c.hour, c.minute);
        // Emptied just before the payment, so the messages read below come from the check-out and
        // not from the start.
        messages.clear();
        window->btnpayment_onexecute(); // the questions answered Yes
        // A text that ends in a question mark is a question and was answered; what is left is
        // something the window had to say, such as a refusal.
        QStringList said;
        for (const QString &m : messages)
            if (!m.endsWith(u'?'))
                said << m;
        kit::SqlQuery *h = window->paymentwindow->module().sqlsales;
        if (*c.said) {
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said.front().startsWith(QString::fromLatin1(c.said))) << said.front().toStdString();
            EXPECT_EQ(raw().value("select status from rentproduct where id='T1'"), "1"); // still running
            EXPECT_FALSE(h->editing());
        } else {
            EXPECT_EQ(said.join(u'|').toStdString(), "");
            EXPECT_EQ(raw().value("select status from rentproduct where id='T1'"), "0");
            EXPECT_TRUE(h->editing());
            EXPECT_EQ(window->ttabwidget1->currentWidget(), window->tabpayment);
        }
        // The invoice is cancelled before the window is destroyed, so the next case does not begin
        // with one still being entered.
        if (h->editing())
            window->paymentwindow->wbuttonsdetail->docancel();
        window.reset();
    }
}

// The invoice number a check-out drew goes back when its payment is
// cancelled, as a cancelled document's does: the next check-out takes it,
// unless another station drew a later number meanwhile.
TEST_F(RentTransWindow, ACancelledPaymentGivesItsInvoiceNumberBack)
{
    raw().exec("update rentproduct set status=0,customerid='',starttime=null,endtime=null where id in ('T2','T3')");
    // Alone, the counter goes 6, 7 on the check-out, back to 6 on the cancel, and the next invoice
    // is 7 again. With another station it goes 6, 7, then 8 by that station; the cancel leaves 8,
    // as going back would give out 8 twice, and the next invoice is 9.
    struct Case {
        bool drawnmeanwhile;
        const char *counter, *next;
    } cases[] = {{false, "6", "I/SI-000007"}, {true, "8", "I/SI-000009"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drawnmeanwhile);
        // Back to 6 for each case, since the second round of the case before has drawn a number of
        // its own.
        raw().exec("update division set salesidno=6 where id='HO'");
        openwindow();
        // Minutes at 0 stop the refresh timer, so the list is reread just where the test asks for
        // it.
        window->wrefreshtime->setValue(0);
        // The first round draws a number and cancels it; the second draws again and leaves the
        // loop with its invoice still in edit, which is cancelled after the loop.
        for (int round = 0; round < 2; ++round) {
            now = at(10);
            rental::trentdesk &desk = window->desk();
            auto x = desk.preparestart(QStringLiteral("T1"));
            ASSERT_TRUE(x.has_value());
            x->customerid = QStringLiteral("C1");
            x->salesmanid = QStringLiteral("S1");
            x->currency = QStringLiteral("IDR");
            x->price = 60000;
            x->endtime = at(12);
            x->unlimited = false;
            ASSERT_TRUE(desk.applystart(*x)) << desk.message().toStdString() << desk.error().toStdString();
            // The first round ended on the payment page, so the second has to go back to the item
            // list before it selects and pays.
            window->ttabwidget1->setCurrentWidget(window->tabtrans);
            window->btnrefresh->click();
            select("T1");
            now = at(12, 5);
            window->btnpayment_onexecute();
            kit::SqlQuery *h = window->paymentwindow->module().sqlsales;
            ASSERT_TRUE(h->editing());
            const QString number = h->fieldByName(QStringLiteral("salesid"))->asString();
            if (round == 1) {
                EXPECT_EQ(number.toStdString(), c.next);
                break;
            }
            EXPECT_EQ(number, QStringLiteral("I/SI-000007"));
            // Stands for another station that draws number 8 while number 7 is still being entered
            // here.
            if (c.drawnmeanwhile)
                raw().exec("update division set salesidno=salesidno+1 where id='HO'");
            window->paymentwindow->wbuttonsdetail->docancel();
            EXPECT_FALSE(h->editing());
            EXPECT_EQ(raw().value("select salesidno from division where id='HO'"), c.counter);
        }
        window->paymentwindow->wbuttonsdetail->docancel();
        window.reset();
        // The orders of this case go before the next one, lines and payments ahead of the order
        // they belong to. The order counter runs on, which does no harm, as the expected values
        // name invoice numbers alone.
        raw().exec("delete from salesorderdetail");
        raw().exec("delete from salesorderpayments");
        raw().exec("delete from salesorder");
    }
}


// As a new user would: a two-hour rent with a down payment started through
// the dialog, calculated, checked out and paid on the payment page.
TEST_F(RentTransWindow, ARentWithADownPaymentIsStartedCalculatedCheckedOutAndPaid)
{
    // SetUp replaced MIN and HOUR by SQL, so the options read the units again before hours are
    // counted.
    options->readunits();
    raw().exec("set foreign_key_checks=0");
    raw().exec("update rentproduct set status=0,customerid='',starttime=null,endtime=null where id in ('T2','T3')");
    // The accounts the saved invoice is posted to. This is the one test here that saves an
    // invoice; the others cancel theirs and need none of them.
    raw().exec("update product set inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',salesdiscacc='41.003',"
               "taxacc='21.002' where id='SVC1'");
    raw().exec("update customer set salesdiscacc='41.004',rewardacc='52.001' where id='C1'");
    raw().exec("set foreign_key_checks=1");
    now = at(10);
    openwindow();
    window->wrefreshtime->setValue(0);
    window->resize(1000, 720);
    window->show();
    window->activateWindow();
    // Qt sends shortcuts to the active window, so the key presses below would go nowhere before
    // the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    select("T1");
    // every key of the desk reaches one action from the item list
    for (QAction *a : {window->actstart, window->actpayment, window->actclose}) {
        const ztest::tkeypress p = ztest::presskey(window->gridproduct, a->shortcut());
        EXPECT_FALSE(p.ambiguous) << a->objectName().toStdString();
        EXPECT_EQ(p.reached, std::vector<std::string>{a->objectName().toStdString()});
    }
    // Queued before F1 is pressed, because the start dialog blocks the key press until it is
    // closed. The lambda runs inside the dialog's own event loop, fills it in and confirms it.
    QTimer::singleShot(0, window.get(), [this] {
        tfrmstartrentfo *d = window->frmstartrentfo;
        d->wcustomerid->setText(QStringLiteral("C1"));
        // Text set by code does not count as an entry by the user, so the handler that looks up
        // the customer is called by hand.
        d->wcustomerid_ondataentered();
        d->wsalesmanid->setText(QStringLiteral("S1"));
        d->wunlimited->setChecked(false);
        d->wdelay->setValue(2);
        d->wprice->setValue(60000);
        d->wpaymentid->setCurrentIndex(d->wpaymentid->findData(1));
        d->wdp->setValue(50000);
        d->waccepted->setChecked(true);
        ztest::screenshot(d, QStringLiteral("rent-1-start-dialog"));
        d->wmemo->setFocus();
        QTest::keyClick(d->wmemo, Qt::Key_Return); // the dialog's OK
    });
    window->gridproduct->setFocus();
    QTest::keyClick(window->gridproduct, Qt::Key_F1);
    // The key press returned after the dialog closed, so the rent is stored by now: two hours from
    // 10:00 give the end at 12:00.
    ASSERT_EQ(raw().value("select concat(status,'|',customerid,'|',time(endtime)) from rentproduct where id='T1'"),
              "1|C1|12:00:00");
    EXPECT_EQ(raw().value("select concat(salesqty+0,'|',price+0) from salesorderdetail"), "2|60000");
    EXPECT_EQ(raw().value("select debit+0 from salesorderpayments"), "50000");
    // the customer's open orders summed under the list: one product, 2 hours, 120,000
    select("T1");
    EXPECT_EQ(window->wsummary->text().toStdString(), "1 | 2.00 | 120000.00 | 0.00 | 0.00 | 120000.00");
    now = at(11);
    // Calculating halfway through the rent must leave it running; the state is read from the
    // database and not from the list.
    window->btncalc_onexecute();
    select("T1");
    ztest::screenshot(window.get(), QStringLiteral("rent-2-running"));
    EXPECT_EQ(raw().value("select status from rentproduct where id='T1'"), "1");

    // Ten minutes over the booked end. The invoice total checked further down stays at two hours,
    // so the overrun adds nothing.
    now = at(12, 10);
    // back from the dialog
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
    window->gridproduct->setFocus();
    QTest::keyClick(window->gridproduct, Qt::Key_F7); // check-out, answered Yes
    ASSERT_EQ(raw().value("select status from rentproduct where id='T1'"), "0") << messages.join(u'|').toStdString();
    tfrmsalestransfo *pw = window->paymentwindow;
    kit::SqlQuery *h = pw->module().sqlsales;
    ASSERT_TRUE(h->editing());
    // Lets the events queued by the page change run, so that the picture and the current payment
    // column are the settled ones.
    QCoreApplication::processEvents();
    ztest::screenshot(window.get(), QStringLiteral("rent-3-payment-page"));
    EXPECT_EQ(pw->wgridpayments->column(pw->wgridpayments->currentIndex().column()).field, QStringLiteral("debit"));
    // the rest in cash
    kit::SqlQuery *pay = pw->module().sqlpaymentdetail;
    // The grid may already stand on a new, empty row; a second append would be one row too many.
    if (pay->state() != kit::DataSetState::Insert)
        pay->append();
    // Writes a value the way a cell editor does, through the grid's model in the data set's
    // current row. It finds the column by field name, so the order of the columns does not matter,
    // and returns false when the grid has no such column.
    auto cell = [](kit::DbGrid *grid, const char *field, const QVariant &value) {
        kit::DataSet *ds = grid->dataSet();
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                const QModelIndex i = grid->gridmodel().index(ds->currentDisplayRow(), c);
                grid->setCurrentIndex(i);
                return grid->gridmodel().setData(i, value, Qt::EditRole);
            }
        return false;
    };
    ASSERT_TRUE(cell(pw->wgridpayments, "paymenttype", 1));
    // What is left to pay: 2 hours at 60,000 are 120,000, less the down payment of 50,000 on the
    // order.
    ASSERT_TRUE(cell(pw->wgridpayments, "debit", QStringLiteral("70000")));
    // The payment row is posted first, so it is part of what the save below takes in.
    pay->post();
    pw->wbuttonsdetail->dosave();
    // dosave is followed by a look at lastsaveok, as the outcome is read from there; the messages
    // collected so far explain a failure.
    ASSERT_TRUE(pw->lastsaveok()) << messages.join(u'|').toStdString();
    ztest::screenshot(window.get(), QStringLiteral("rent-4-paid"));
    EXPECT_EQ(raw().value("select concat(salesid,'|',customerid) from sales"), "I/SI-000007|C1");
    EXPECT_EQ(raw().value("select sum(netamount)+0 from salesdetail"), "120000");
    // The finished rent leaves one history row for T1, while the item itself is free to start
    // again.
    EXPECT_EQ(raw().value("select count(*) from rentproducttrans where rentid='T1'"), "1");
    window->ttabwidget1->setCurrentWidget(window->tabtrans);
    window->btnrefresh->click();
    select("T1");
    EXPECT_TRUE(window->btnnew->isEnabled());
    ztest::screenshot(window.get(), QStringLiteral("rent-5-item-free"));
}


// Two rents of the same customer: paying T2 asks about the rent, then whether the customer's
// others go along. No to the second question stops the whole check-out, T2 included.
TEST_F(RentTransWindow, AMassCheckOutAsksOnceAndDeclinedChangesNothing)
{
    openwindow();
    now = at(10);
    rental::trentdesk &desk = window->desk();
    // The window is open already, so this change reaches its list with the refresh after the two
    // starts.
    raw().exec("update rentproduct set status=0,customerid='',starttime=null,endtime=null where id in ('T2','T3')");
    for (const char *id : {"T1", "T2"}) {
        auto x = desk.preparestart(QString::fromLatin1(id));
        ASSERT_TRUE(x.has_value());
        x->customerid = QStringLiteral("C1");
        x->salesmanid = QStringLiteral("S1");
        x->currency = QStringLiteral("IDR");
        x->price = 60000;
        x->unlimited = true;
        x->endtime = at(11);
        ASSERT_TRUE(desk.applystart(*x));
    }
    window->btnrefresh->click();
    select("T2");
    // The state of all items in one string, ordered by id so that it can be compared with the same
    // query after the refusal.
    const std::string before = raw().value("select group_concat(concat(id,status,customerid) order by id) from "
                                           "rentproduct");
    // Yes to the first question, No to the second. A third would also get No, and the count of
    // messages would reveal it.
    std::vector<bool> answers{true, false};
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        // The answer is copied to a plain bool before the erase; vector<bool> hands out a proxy
        // that would otherwise refer to a removed element.
        const bool a = answers.empty() ? false : bool(answers.front());
        if (!answers.empty())
            answers.erase(answers.begin());
        return a ? QMessageBox::Yes : QMessageBox::No;
    });
    now = at(12);
    window->btnpayment_onexecute();
    ASSERT_EQ(messages.size(), 2);
    // The first text goes on after the fixed part, so its beginning is compared; the second is
    // compared whole.
    EXPECT_TRUE(messages.at(0).startsWith(getstr(QStringLiteral("str_confirmpayrent"))));
    EXPECT_EQ(messages.at(1), getstr(QStringLiteral("str_masspaymentrent")));
    EXPECT_EQ(raw().value("select group_concat(concat(id,status,customerid) order by id) from rentproduct"), before);
    EXPECT_EQ(raw().value("select count(*) from rentproducttrans"), "0");
    EXPECT_NE(window->ttabwidget1->currentWidget(), window->tabpayment);
}

// One order followed through its changes: T1 lengthened, then moved to T4 at another price. T2 is
// cancelled afterwards, and a last try at cancelling T4 without the right must change nothing.
TEST_F(RentTransWindow, ARunningRentIsLengthenedMovedToADearerTableAndAnotherCancelled)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("update rentproduct set status=0,customerid='',starttime=null,endtime=null where id in ('T2','T3')");
    raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,taxtype) values "
               "('SVC2','Big table hour','HOUR','MIN',1,1,90000,0)");
    // T4 is seeded in state 5; set to 0 it is free to be moved to, and its product costs 90,000 an
    // hour against 60,000.
    raw().exec("update rentproduct set productid='SVC2',status=0 where id='T4'");
    raw().exec("set foreign_key_checks=1");
    now = at(10);
    openwindow();
    window->wrefreshtime->setValue(0);
    rental::trentdesk &desk = window->desk();
    // The order of the loop decides the numbers: T1 gets order I/SO-000042 and T2 I/SO-000043,
    // which the queries below rely on.
    for (const char *id : {"T1", "T2"}) {
        auto x = desk.preparestart(QString::fromLatin1(id));
        ASSERT_TRUE(x.has_value());
        x->customerid = QStringLiteral("C1");
        x->salesmanid = QStringLiteral("S1");
        x->currency = QStringLiteral("IDR");
        x->price = 60000;
        x->unlimited = false;
        x->endtime = at(11);
        ASSERT_TRUE(desk.applystart(*x));
    }
    window->btnrefresh->click();
    select("T1");
    EXPECT_TRUE(window->btnedit->isEnabled());
    EXPECT_TRUE(window->btncancel->isEnabled());
    EXPECT_TRUE(window->btnmove->isEnabled());

    // lengthened to two hours through the start dialog; its order number stays read only
    bool numberreadonly = false;
    QTimer::singleShot(0, window.get(), [&] {
        tfrmstartrentfo *d = window->frmstartrentfo;
        numberreadonly = d->wtransid->isReadOnly();
        d->wdelay->setValue(2);
        // Setting the box by code needs its handler called as well, so that the end follows the
        // new length: 10:00 and 2 hours give 12:00.
        d->wdelay_ondataentered();
        d->btnok->click();
    });
    window->btnedit_onexecute();
    EXPECT_TRUE(numberreadonly);
    EXPECT_EQ(raw().value("select concat(status,'|',time(endtime)) from rentproduct where id='T1'"), "1|12:00:00");
    EXPECT_EQ(raw().value("select salesqty+0 from salesorderdetail where salesid='I/SO-000042'"), "2");

    // moved to the dearer table: the old line closed at now, a line at the new price to the end;
    // the groups offered are the ones the user may move to
    raw().exec("insert into rentproductgroup (id,name,mainunit,remainingunit,roundmethod,multiplier,minimumdelay,"
               "defcheckoutstatus) values ('G2','Rooms',1,0,0,1,0,0),('G3','Lanes',1,0,0,1,0,0)");
    // The right lists G3 before G1 and leaves out G2. The dialog is expected to offer G1 and G3:
    // the right decides which groups appear but not their order.
    setright("057012", "G3;G1");
    QStringList groups;
    now = at(10, 30);
    select("T1");
    QTimer::singleShot(0, window.get(), [&] {
        tfrmmoverentfo *d = window->frmmoverentfo;
        for (int i = 0; i < d->wgroup->count(); ++i)
            groups << d->wgroup->itemData(i).toString();
        d->wproductid2->setCurrentIndex(d->wproductid2->findData(QStringLiteral("T4")));
        d->wproductid2_ondataentered();
        ztest::screenshot(d, QStringLiteral("rent-move-dialog"));
        d->btnok->click();
    });
    window->btnmove_onexecute();
    EXPECT_EQ(groups.join(u','), QStringLiteral("G1,G3"));
    // The old table is free and has lost its customer, and the new one carries on the same order,
    // so the move opens no second one.
    EXPECT_EQ(raw().value("select concat(status,'|',customerid) from rentproduct where id='T1'"), "0|");
    EXPECT_EQ(raw().value("select concat(status,'|',salesid) from rentproduct where id='T4'"), "1|I/SO-000042");
    // 10:00 to 10:30 is 0.5 hour at the old price and 10:30 to 12:00 is 1.5 hours at the new one,
    // together the two hours booked. Sorting by transid puts the closed line first.
    EXPECT_EQ(raw().value("select group_concat(concat(productid,'@',salesqty+0,'@',price+0) order by transid) from "
                          "salesorderdetail where salesid='I/SO-000042'"),
              "SVC1@0.5@60000,SVC2@1.5@90000");
    // After the move the list stands on the table the rent went to, not on the one it left.
    EXPECT_EQ(window->sqlrentproduct->fieldByName(QStringLiteral("id"))->asString(), QStringLiteral("T4"));

    // the other one cancelled: asked first, No changes nothing
    select("T2");
    bool answer = false;
    // The hook holds answer by reference, so changing the variable below changes the reply without
    // setting a new hook.
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return answer ? QMessageBox::Yes : QMessageBox::No;
    });
    window->btncancel_onexecute();
    EXPECT_EQ(raw().value("select status from rentproduct where id='T2'"), "1");
    answer = true;
    select("T2");
    window->btncancel_onexecute();
    // The cancelled item keeps the number of its order, although the order itself is deleted, as
    // the next check shows. A salesid on a free item therefore does not prove that an order
    // exists.
    EXPECT_EQ(raw().value("select concat(status,'|',salesid) from rentproduct where id='T2'"), "0|I/SO-000043");
    EXPECT_EQ(raw().value("select count(*) from salesorder where salesid='I/SO-000043'"), "0");
    EXPECT_EQ(messages.at(0), getstr(QStringLiteral("str_confirmcancelrent")));
    EXPECT_EQ(raw().value("select count(*) from logtransactions where fromtransaction=29"), "3");

    // without the right: refused before anything
    setright("057007", "False");
    select("T4");
    messages.clear();
    window->btncancel_onexecute();
    EXPECT_EQ(messages.value(0), getstr(QStringLiteral("str_accessdenied")));
    EXPECT_EQ(raw().value("select status from rentproduct where id='T4'"), "1");
}

// The edit opens the start dialog on the rent as its order holds it: the
// price and the discount given at the start, not the product's priced anew.
TEST_F(RentTransWindow, TheEditShowsTheRentsOwnPriceAndDiscount)
{
    // The product is priced at 60,000 with 5 percent off, the rent below at 55,000 with 10. Had
    // the dialog priced anew, it would show the product's figures.
    raw().exec("update product set salesdisc='5' where id='SVC1'");
    now = at(10);
    openwindow();
    window->wrefreshtime->setValue(0);
    rental::trentdesk &desk = window->desk();
    auto x = desk.preparestart(QStringLiteral("T1"));
    ASSERT_TRUE(x.has_value());
    x->customerid = QStringLiteral("C1");
    x->salesmanid = QStringLiteral("S1");
    x->currency = QStringLiteral("IDR");
    x->price = 55000;
    x->percentdisc = QStringLiteral("10");
    x->valuedisc = 5500;
    x->unlimited = false;
    x->delay = 2;
    x->endtime = at(12);
    ASSERT_TRUE(desk.applystart(*x));
    // Adding 0e0 makes MySQL count in floating point, so the numbers come back without trailing
    // zeros and can be compared as text.
    const std::string line = "select concat(0e0+salesqty,'|',0e0+price,'|',percentdisc,'|',0e0+valuedisc) from "
                             "salesorderdetail where salesid='I/SO-000042'";
    // The order line holds the discount of the whole line: 10 percent of 55,000 is 5,500 an hour,
    // times 2 hours 11,000. The dialog shows the 5,500 of one hour, so the two figures differ by
    // the quantity.
    ASSERT_EQ(raw().value(line), "2|55000|10|11000");
    window->btnrefresh->click();
    select("T1");
    QString shown;
    QTimer::singleShot(0, window.get(), [&] {
        tfrmstartrentfo *d = window->frmstartrentfo;
        shown = QStringLiteral("%1|%2|%3|%4")
                    .arg(d->wdelay->value())
                    .arg(d->wprice->value())
                    .arg(d->wpercentdisc->text())
                    .arg(d->wvaluedisc->value());
        d->btncancel->click();
    });
    window->btnedit_onexecute();
    EXPECT_EQ(shown.toStdString(), "2|55000|10|5500");
    EXPECT_EQ(raw().value(line), "2|55000|10|11000");
}

// A reservation from entry to rent: saved with a down payment that is booked as a journal entry,
// defended against an overlapping one, then executed through the start dialog.
TEST_F(RentTransWindow, ATableReservedWithADownPaymentRefusesAWiderSpanAndIsExecuted)
{
    // The down payment is booked when the reservation is saved, so the payment type needs an
    // account and the division a journal number; 7 was the last, so the entry is I/JE-000008.
    raw().exec("update paymenttype set paymentacc='11.001' where id=1");
    raw().exec("update division set frmjournalentryid='I/JE-%0:6.6d',journalentryidno=7 where id='HO'");
    raw().exec("update rentproduct set status=0,customerid='',starttime=null,endtime=null where id in ('T2','T3')");
    now = at(10);
    openwindow();
    window->wrefreshtime->setValue(0);
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::Yes;
    });
    window->ttabwidget1->setCurrentWidget(window->tabreserv);
    window->btnreservnew_onexecute();
    window->wrentid->setCurrentIndex(window->wrentid->findData(QStringLiteral("T1")));
    window->wrcustomer->setText(QStringLiteral("C1"));
    window->wfrom->setDateTime(at(19));
    window->wto->setDateTime(at(21));
    window->wrdp->setValue(100);
    window->wrpaymentid->setCurrentIndex(window->wrpaymentid->findData(1));
    // its due date typed by keys, day first, and saved from the box itself
    window->wduedate->setFocus();
    window->wduedate->selectAll();
    // The date is typed in the box's own edit picture, so the keys fit its order of day, month and
    // year. The focus stays in the box, so the save has to take over a date that was typed but not
    // yet left.
    QTest::keyClicks(window->wduedate, kit::formatDateTime(QDate(2026, 3, 9), window->wduedate->editPicture()));
    window->btnreservsave_onexecute();
    // Only the customer's id was entered; the stored name Budi was looked up from it. done is 0
    // until the reservation is executed.
    ASSERT_EQ(raw().value("select concat(productrentid,'|',customername,'|',journalid,'|',done,'|',duedate) from "
                          "productrentreserv"),
              "T1|Budi|I/JE-000008|0|2026-03-09")
        << messages.join(u'|').toStdString();
    EXPECT_EQ(raw().value("select sum(debit)+0 from journaltrans where jtid='I/JE-000008'"), "100");
    ztest::screenshot(window.get(), QStringLiteral("rent-reservation-page"));

    // a wider span of the same table meets it
    window->btnreservnew_onexecute();
    window->wrentid->setCurrentIndex(window->wrentid->findData(QStringLiteral("T1")));
    // 18:00 to 22:00 contains the stored 19:00 to 21:00 without sharing either end, so a check of
    // the new start and end alone against the old span would miss it.
    window->wfrom->setDateTime(at(18));
    window->wto->setDateTime(at(22));
    messages.clear();
    window->btnreservsave_onexecute();
    EXPECT_EQ(messages.value(0), getstr(QStringLiteral("str_reservedtime")));
    EXPECT_EQ(raw().value("select count(*) from productrentreserv"), "1");

    // executed: the start dialog preset with its two hours, the rent started
    window->refreshreservations();
    ASSERT_TRUE(window->btnexecreserv->isEnabled());
    int delay = 0;
    // The customer and the length come from the reservation, 19:00 to 21:00 being 2 hours. The
    // test adds the salesman and the price and confirms.
    QTimer::singleShot(0, window.get(), [&] {
        tfrmstartrentfo *d = window->frmstartrentfo;
        delay = static_cast<int>(d->wdelay->value());
        d->wsalesmanid->setText(QStringLiteral("S1"));
        d->wprice->setValue(60000);
        d->btnok->click();
    });
    window->btnexecreserv_onexecute();
    EXPECT_EQ(delay, 2);
    EXPECT_EQ(raw().value("select done from productrentreserv"), "1") << messages.join(u'|').toStdString();
    EXPECT_EQ(raw().value("select concat(status,'|',customerid) from rentproduct where id='T1'"), "1|C1");
    // Executed, the reservation has left the list of open ones and is counted in the other.
    EXPECT_EQ(window->sqlreserved->recordCount(), 1);
    EXPECT_TRUE(window->sqlreservation->isEmpty());
}

// The customer of a reservation picked with the customer finder (Return in
// the empty cell), and the saved reservation printed in both languages
// with its item, customer, span and down payment.
TEST_F(RentTransWindow, AReservationsCustomerIsFoundAndItsFormPrintedInBothLanguages)
{
    raw().exec("update paymenttype set paymentacc='11.001' where id=1");
    raw().exec("update customer set address='Jl. Merdeka 5' where id='C1'");
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into customer (id,name,isactive,downpaymentacc) values ('C2','Sari',1,'21.003')");
    raw().exec("set foreign_key_checks=1");
    now = at(10);
    openwindow();
    window->wrefreshtime->setValue(0);
    window->ttabwidget1->setCurrentWidget(window->tabreserv);
    window->btnreservnew_onexecute();
    EXPECT_FALSE(window->btnreservprint->isEnabled()); // nothing saved to print
    window->wrentid->setCurrentIndex(window->wrentid->findData(QStringLiteral("T1")));
    // the finder opens on Return in the empty cell; OK takes the chosen customer
    QString shown;
    // Queued first, as the finder blocks the key press until it is closed; the lambda notes that
    // it is visible, chooses C2 and accepts.
    QTimer::singleShot(0, window.get(), [&] {
        tfrmfindmasterfo *f = frmfindcustomerfo();
        shown = f->isVisible() ? QStringLiteral("shown") : QString();
        ASSERT_TRUE(f->sqllist()->locate(QStringLiteral("id"), QStringLiteral("C2")));
        f->accept();
    });
    window->wrcustomer->setFocus();
    QTest::keyClick(window->wrcustomer, Qt::Key_Return);
    EXPECT_EQ(shown, QStringLiteral("shown"));
    EXPECT_EQ(window->wrcustomer->text(), QStringLiteral("C2"));
    EXPECT_EQ(window->wrcustomername->text(), QStringLiteral("Sari"));
    // the button opens it on the typed id; cancelled, the cell keeps its text
    window->wrcustomer->setText(QStringLiteral("C1"));
    QString positioned;
    QTimer::singleShot(0, window.get(), [&] {
        tfrmfindmasterfo *f = frmfindcustomerfo();
        // Read before the finder is rejected: it must have opened on the row of the id typed in
        // the cell.
        positioned = f->sqllist()->fieldByName(QStringLiteral("id"))->asString();
        f->reject();
    });
    window->btnrcustomer->click();
    EXPECT_EQ(positioned, QStringLiteral("C1"));
    EXPECT_EQ(window->wrcustomer->text(), QStringLiteral("C1"));
    // Text set by code leaves the name beside it as it was, Sari from the finder, until the
    // handler looks up C1.
    window->wrcustomer_ondataentered();
    EXPECT_EQ(window->wrcustomername->text(), QStringLiteral("Budi"));
    window->wfrom->setDateTime(at(19));
    window->wto->setDateTime(at(21, 30));
    window->wrdp->setValue(1250);
    window->wrpaymentid->setCurrentIndex(window->wrpaymentid->findData(1));
    window->wpaymentref->setText(QStringLiteral("TRF-77"));
    window->wrmemo->setText(QStringLiteral("Window seat"));
    window->btnreservsave_onexecute();
    ASSERT_EQ(raw().value("select concat(customerid,'|',customername) from productrentreserv"), "C1|Budi")
        << messages.join(u'|').toStdString();
    ASSERT_TRUE(window->btnreservprint->isEnabled());

    // A copy of the print outputs is kept, and the replacements go without a dialog: the first
    // agrees at once, the second prints the pages straight to the destination set on the report.
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) { return r.printpages(dest, false); };
    kelvo::setkelvooutputs(outputs);
    // the outputs and the language as they were, also when a case stops the test
    struct Restore {
        kelvo::KelvoOutputs outputs;
        ~Restore()
        {
            tlangtexts::instance().settextlanguage(QStringLiteral("en"));
            kelvo::setkelvooutputs(outputs);
        }
    } restore{saved};
    QTemporaryDir dir;
    QDir().mkpath(kit::apppath() + QStringLiteral("transaction"));
    struct Case {
        const char *language, *file, *title;
    } cases[] = {{"en", "-EN.kvo", "RESERVATION"}, {"id", "-ID.kvo", "RESERVASI"}};
    // another customer typed and not saved: the form prints the saved one,
    // the cell keeps what was typed
    window->wrcustomer->setText(QStringLiteral("C2"));
    window->wrcustomer_ondataentered();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // QFile::copy does not overwrite and returns false when the target exists; each language
        // has a form file of its own, so both copies succeed in a fresh folder.
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/transaction/Reservation") + QString::fromLatin1(c.file),
                                kit::apppath() + QStringLiteral("transaction/Reservation") + QString::fromLatin1(c.file)));
        // The language is set before the print button is pressed, since it decides which of the
        // two form files is used and with it the title.
        tlangtexts::instance().settextlanguage(QString::fromLatin1(c.language));
        window->TKelvo1->PrintDestination = kelvo::pd_PDF;
        window->TKelvo1->OutputFileName = dir.filePath(QStringLiteral("Reservation") + QString::fromLatin1(c.file) +
                                                       QStringLiteral(".pdf"));
        messages.clear();
        window->btnreservprint->click();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        // Printing the saved row must not reload the entry boxes: the typed C2 and its name stay,
        // while the printed text below has Budi.
        EXPECT_EQ(window->wrcustomer->text(), QStringLiteral("C2"));
        EXPECT_EQ(window->wrcustomername->text(), QStringLiteral("Sari"));
        EXPECT_GT(QFileInfo(window->TKelvo1->OutputFileName).size(), 500);
        QStringList texts;
        // The text is collected from the report's own pages, not read back from the PDF, of which
        // just the size is checked.
        for (const auto &page : window->TKelvo1->metapages())
            texts << page.texts();
        const QString all = texts.join(u'\n');
        // Values as the form shows them, the same in both languages: the date with the day first,
        // the span as 19:00 and 21:30, the down payment of 1250 as 1,250.00. Only the title
        // changes with the case.
        for (const QString &want : {QString::fromLatin1(c.title), QStringLiteral("T1"), QStringLiteral("Table 1"),
                                    QStringLiteral("Budi"), QStringLiteral("Jl. Merdeka 5"), QStringLiteral("05-03-2026"),
                                    QStringLiteral("19:00"), QStringLiteral("21:30"), QStringLiteral("1,250.00"),
                                    QStringLiteral("TRF-77"), QStringLiteral("Window seat")})
            EXPECT_TRUE(all.contains(want)) << want.toStdString() << " in " << all.toStdString();
    }
}

} // namespace
