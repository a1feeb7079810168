// The cashier's payment dialog in the cashier window: a sale of 42,500 paid
// with 30,000 in cash and the rest by card (its reference asked, its
// discount typed as a percent), the amounts cut to what the sale lacks,
// F11 filling in the rest, a row without an amount dropped, the dialog's
// sums, the payment box and the change after it closes, and the save with
// F3 storing both rows with a balanced journal. The dialog's size and
// columns are kept in its state file.
#include "finance/journalassert.h"
#include "app/langtexts.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statdata.h"
#include "kit/widgets/dbgrid.h"
#include "pos/frmoptionspos.h"
#include "pos/frmpaymentpos.h"
#include "pos/frmsalespos.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "tests/pos/cashierdriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString digits(QString text) { return text.remove(QRegularExpression(QStringLiteral("[^0-9-]"))); }

class FrmPaymentPos : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        registerposforms();
        setright("053018", "True");
        setright("003002", "HO");
        setright("009002", "71");
        ztest::stockkettles(raw());
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,termofpayment,"
                   "pricelevel,receivableacc,salesdiscacc) values ('CASH','Cash',1,1000000000,0,0,'',1,'12.001',"
                   "'41.004')");
        raw().exec("replace into paymenttype (id,name,kind,paymentacc,cashdiscacc,expenseacc,defexpense) values "
                   "(72,'Card',2,'11.003','61.001','42.001',0)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        w.reset();
        MasterDbTest::TearDown();
    }
    // A new sale of a kettle and a shampoo (42,500).
    void ringup()
    {
        w = std::make_unique<tfrmsalesposfo>();
        w->show();
        w->frmoptionsposfo->wcustomerid->setText(QStringLiteral("CASH"));
        w->frmoptionsposfo->wsalesmanid->setText(QStringLiteral("S1"));
        w->frmoptionsposfo->wautoprint->setChecked(false);
        w->frmoptionsposfo->wautosave->setChecked(false);
        QApplication::processEvents();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->wid->setFocus();
        QTest::keyClick(w->wid, Qt::Key_F1);
        QApplication::processEvents();
        ASSERT_EQ(w->state(), tposstate::newsale);
        w->module().entercustomer();
        for (const char *code : {"P40", "P2"})
            ztest::scan(*w, code);
        ASSERT_EQ(ztest::salelines(*w), (std::vector<std::string>{"P40:1", "P2:1"}));
        ASSERT_DOUBLE_EQ(w->module().totals().salesnet, 42500);
    }
    // `act` run on the payment dialog once F11 has shown it.
    void onpaymentdialog(std::function<void(tfrmpaymentposfo &)> act)
    {
        QTimer::singleShot(50, [this, act = std::move(act)] {
            auto *d = qobject_cast<tfrmpaymentposfo *>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no payment dialog";
                return;
            }
            const QPointer<tfrmpaymentposfo> open(d);
            act(*d);
            if (open && open->isVisible()) {
                QTest::keyClick(open, Qt::Key_Escape);
                QApplication::processEvents();
            }
            shown = open && !open->isVisible();
        });
    }
    kit::SqlQuery *pay() { return w->module().sqlpaymentdetail; }
    // What the cashier types into a cell of the row in the grid.
    bool cell(kit::DbGrid *grid, const char *field, const QVariant &value)
    {
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = grid->gridmodel().index(grid->dataSet()->currentDisplayRow(), c);
                grid->setCurrentIndex(at);
                return grid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    double debit() { return pay()->fieldByName(QStringLiteral("debit"))->asFloat(); }
    std::unique_ptr<tfrmsalesposfo> w;
    bool shown = false;
};

TEST_F(FrmPaymentPos, ASalePaidInCashAndByCardIsSavedWithBothRows)
{
    ringup();
    int references = 0;
    w->frmpaymentposfo->showpaymentref = [&references](tpaymentreffo &) { ++references; };
    onpaymentdialog([&](tfrmpaymentposfo &d) {
        kit::DbGrid *g = d.wgridpayments;
        // the empty grid has started its first row, of the cashier's default type
        ASSERT_EQ(pay()->state(), kit::DataSetState::Insert);
        EXPECT_EQ(pay()->fieldByName(QStringLiteral("paymenttype"))->asInteger(), 71);
        ASSERT_TRUE(cell(g, "debit", QStringLiteral("50000")));
        EXPECT_DOUBLE_EQ(debit(), 42500); // never past the sale
        ASSERT_TRUE(cell(g, "debit", QStringLiteral("30000")));
        EXPECT_EQ(digits(d.wremain->text()).left(5), QStringLiteral("12500")) << s(d.wremain->text());
        // Down on the last row keeps it and starts the next
        QTest::keyClick(g, Qt::Key_Down);
        ASSERT_EQ(pay()->recordCount(), 1);
        ASSERT_EQ(pay()->state(), kit::DataSetState::Insert);
        ASSERT_TRUE(cell(g, "paymenttype", 72));
        EXPECT_EQ(references, 1); // a card asks for its reference
        ASSERT_TRUE(cell(g, "debit", QStringLiteral("20000")));
        EXPECT_DOUBLE_EQ(debit(), 12500);
        ASSERT_TRUE(cell(g, "debit", QStringLiteral("100")));
        // F11 in the amount: the rest of the sale
        QTest::keyClick(g, Qt::Key_F11);
        EXPECT_DOUBLE_EQ(debit(), 12500);
        ASSERT_TRUE(cell(g, "discountpercent", QStringLiteral("2")));
        EXPECT_DOUBLE_EQ(pay()->fieldByName(QStringLiteral("discountvalue"))->asFloat(), 250);
        // a third row left without an amount is dropped on closing
        QTest::keyClick(g, Qt::Key_Insert);
        ASSERT_EQ(pay()->recordCount(), 2);
        EXPECT_EQ(digits(d.wsumpayment->text()).left(5), QStringLiteral("42500")) << s(d.wsumpayment->text());
        EXPECT_EQ(digits(d.wsumdisc->text()).left(3), QStringLiteral("250")) << s(d.wsumdisc->text());
        EXPECT_EQ(digits(d.wremain->text()).left(1), QStringLiteral("0")) << s(d.wremain->text());
        ztest::screenshot(&d, QStringLiteral("pos-payment-dialog"));
    });
    QTest::keyClick(w->wid, Qt::Key_F11);
    QApplication::processEvents();
    ASSERT_TRUE(shown);
    w->activateWindow(); // the cashier window active again after the dialog
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(pay()->recordCount(), 2);
    EXPECT_FALSE(pay()->editing());
    // the payment box takes the rows' sum; the change counts the card's discount
    EXPECT_EQ(QApplication::focusWidget(), w->wpayment);
    EXPECT_EQ(digits(w->wpayment->text()).left(5), QStringLiteral("42500")) << s(w->wpayment->text());
    EXPECT_EQ(digits(w->wsurplus->text()).left(3), QStringLiteral("250")) << s(w->wsurplus->text());

    const std::string id = s(w->module().sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    QTest::keyClick(w->wpayment, Qt::Key_F3);
    QApplication::processEvents();
    ASSERT_EQ(w->state(), tposstate::saved) << s(messages.join(u'|')) << s(w->module().error());
    EXPECT_EQ(raw().value("select group_concat(concat(paymenttype,':',round(debit),':',round(discountvalue)) order "
                          "by paymenttype) from salespayments where salesid='" + id + "'"),
              "71:30000:0,72:12500:250");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    auto net = [this, &id](const char *account) {
        return raw().value("select round(sum(debit)-sum(credit)) from journaltrans where jtid='" + id +
                           "' and accountid='" + account + "'");
    };
    EXPECT_EQ(net("11.001"), "30000");
    EXPECT_EQ(net("11.003"), "12250");
    EXPECT_EQ(net("61.001"), "250");
    EXPECT_EQ(raw().value("select paidinfull from sales where salesid='" + id + "'"), "1");
}

// A down payment taken over from an order stays as it came: typing over
// its amount or type is refused with the reason, and F11 leaves it.
TEST_F(FrmPaymentPos, ADownPaymentTakenOverIsNotChangedHere)
{
    ringup();
    pay()->append();
    pay()->fieldByName(QStringLiteral("paymenttype"))->setValue(71);
    pay()->fieldByName(QStringLiteral("kind"))->setValue(2);
    pay()->fieldByName(QStringLiteral("debit"))->setValue(10000.0);
    pay()->post();
    onpaymentdialog([&](tfrmpaymentposfo &d) {
        kit::DbGrid *g = d.wgridpayments;
        ASSERT_EQ(pay()->recordCount(), 1);
        pay()->first();
        for (const auto &[field, value] : {std::pair<const char *, QVariant>{"debit", QStringLiteral("5")},
                                           std::pair<const char *, QVariant>{"paymenttype", 72}}) {
            messages.clear();
            EXPECT_FALSE(cell(g, field, value)) << field;
            EXPECT_EQ(s(messages.join(u'|')), s(getstr(QStringLiteral("str_dontmodifydownpayment")))) << field;
        }
        QTest::keyClick(g, Qt::Key_F11);
        EXPECT_FALSE(pay()->editing());
        EXPECT_DOUBLE_EQ(debit(), 10000);
        EXPECT_EQ(pay()->fieldByName(QStringLiteral("paymenttype"))->asInteger(), 71);
        EXPECT_EQ(digits(d.wremain->text()).left(5), QStringLiteral("32500")) << s(d.wremain->text());
    });
    QTest::keyClick(w->wid, Qt::Key_F11);
    QApplication::processEvents();
    ASSERT_TRUE(shown);
    EXPECT_EQ(s(w->wpayment->text()), "10,000.0"); // as an amount
}

// A sale of sales orders with payments shows them when the cashier reaches
// the payment box, once: not again when the box takes the focus back from
// the dialog.
TEST_F(FrmPaymentPos, ReachingThePaymentOfAnOrdersSaleShowsItsPayments)
{
    ringup();
    w->wpayment->setFocus();
    ztest::scan(*w, "10000");
    ASSERT_EQ(pay()->recordCount(), 1);
    w->module().sqlsales->fieldByName(QStringLiteral("orderid"))->setValue(QStringLiteral("SO1"));
    w->wid->setFocus();
    int opened = 0;
    onpaymentdialog([&](tfrmpaymentposfo &d) {
        ++opened;
        EXPECT_EQ(digits(d.wsumpayment->text()).left(5), QStringLiteral("10000"));
    });
    // a dialog shown again would wait for the cashier: it is closed and counted
    int again = 0;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (opened > 0 && w->frmpaymentposfo->isVisible()) {
            ++again;
            w->frmpaymentposfo->reject();
        }
    });
    guard.start(120);
    w->wpayment->setFocus(Qt::TabFocusReason);
    QTest::qWait(300);
    ASSERT_TRUE(shown);
    EXPECT_EQ(opened, 1);
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), w->wpayment);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(again, 0);
}

// An unfinished row is dropped when the
// dialog is closed by its button; the size and column widths survive the
// window.
TEST_F(FrmPaymentPos, TheButtonClosesItAndItsLayoutIsKept)
{
    ringup();
    onpaymentdialog([&](tfrmpaymentposfo &d) {
        ASSERT_EQ(pay()->state(), kit::DataSetState::Insert);
        d.wgridpayments->setColumnWidth(1, 177);
        d.resize(640, 300);
        d.btncancel->click();
    });
    QTest::keyClick(w->wid, Qt::Key_F11);
    QApplication::processEvents();
    ASSERT_TRUE(shown);
    EXPECT_EQ(pay()->recordCount(), 0);
    EXPECT_EQ(s(w->wpayment->text()), "0.0");
    EXPECT_EQ(digits(w->wsurplus->text()).left(5), QStringLiteral("-4250")) << s(w->wsurplus->text());
    w.reset();

    w = std::make_unique<tfrmsalesposfo>();
    EXPECT_EQ(w->frmpaymentposfo->wgridpayments->columnWidth(1), 177);
    EXPECT_EQ(w->frmpaymentposfo->size(), QSize(640, 300));
}

// The cashier window destroyed with its payment dialog still on screen, the
// keyboard in the dialog's grid: the dialog goes with it, and what its boxes
// send as they are hidden and destroyed (the header's geometry, the focus
// leaving the grid) reaches no part of the dialog already gone (the
// sanitizer build tells a call into it).
TEST_F(FrmPaymentPos, ADialogStillShownGoesWithItsWindow)
{
    ringup();
    QPointer<tfrmpaymentposfo> d = w->frmpaymentposfo;
    ASSERT_TRUE(d);
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.data()));
    d->wgridpayments->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d->wgridpayments->hasFocus());
    w.reset();
    EXPECT_FALSE(d);
}

} // namespace
