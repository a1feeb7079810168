// A sale at the till paid by a bank transfer and one by a debit card,
// through the program: the cashier window opened from the sales menu, the
// payment dialog opened with F11, the type picked in the grid's cell, the
// payment's reference dialog that this brings up typed into and confirmed
// (once cancelled first: the row goes with it), the dialog closed and the
// sale saved with F3. The stored payment keeps its type, amount and
// reference, and the journal debits the type's account, not the cash
// account.
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "dataentry/paymentref.h"
#include "pos/frmpaymentpos.h"
#include "sales/salesprint.h"
#include "tests/finance/journalassert.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QPointer>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class CardPaymentWalk : public ztest::ProgramWalk {
protected:
    // The reference dialog, once it shows over the payment dialog: the
    // reference and the amount typed, then OK clicked (or Escape pressed).
    void fillreference(const QString &reference, const QString &amount, bool confirm)
    {
        onmodal([this, reference, amount, confirm](QWidget &modal) {
            auto *ref = qobject_cast<tpaymentreffo *>(&modal);
            if (!ref)
                return false;
            refshown = true;
            activate(ref);
            type(ref->wmemo, reference);
            type(ref->wvalue, amount);
            QTest::keyClick(ref->wvalue, Qt::Key_Tab);
            QApplication::processEvents();
            // the real payment in the money format of the amount beside it
            shownamounts = ref->wvalue->text() + u'|' + ref->wrealpayment->text();
            ztest::screenshot(ref, QStringLiteral("walk-cardpayment-reference"));
            if (confirm)
                QTest::mouseClick(ref->tbutton1, Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ref, Qt::Key_Escape);
            QApplication::processEvents();
            return true;
        });
    }
    bool refshown = false;
    QString shownamounts;
};

TEST_F(CardPaymentWalk, ATransferOrACardTypedIntoItsReferenceDialogIsSavedAndPostedAsItsOwnType)
{
    {
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
    }
    QFile sta(appdir.filePath(QStringLiteral("config/frmoptionspos.sta")));
    ASSERT_TRUE(sta.open(QIODevice::WriteOnly));
    sta.write("[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=0\n"
              "[frmoptionsposfo.wautonew]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n");
    sta.close();
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto *pos = openmenu<tfrmsalesposfo>("sales|salespos");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    const std::string account = value("select paymentacc from paymenttype where id=2");
    ASSERT_EQ(account, value("select paymentacc from paymenttype where id=6"));
    ASSERT_NE(account, value("select paymentacc from paymenttype where id=1")); // the default, cash

    struct paid {
        const char *typed; // what picks the type in the cell's list ("2 - Bank transfer")
        const char *type, *reference;
        bool cancelledfirst;
    };
    for (const paid &c : {paid{"2", "2", "TRF 0042", true}, paid{"6", "6", "CARD 4417", false}}) {
        SCOPED_TRACE(c.reference);
        activate(pos);
        pos->wid->setFocus();
        key(pos, Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << s(messages.join(u'\n'));
        const std::string id = s(pos->wtransid->text());
        ztest::scan(*pos, "P40");
        ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P40:1"}));

        kit::DataSet *pay = pos->module().sqlpaymentdetail;
        bool shown = false;
        int rowsaftercancel = -1;
        std::string rowtype, rowref;
        double rowamount = -1;
        onmodal([&](QWidget &modal) {
            auto *dialog = qobject_cast<tfrmpaymentposfo *>(&modal);
            if (!dialog)
                return false;
            shown = true;
            kit::DbGrid *grid = dialog->wgridpayments;
            activate(dialog);
            QApplication::processEvents();
            if (grid->model()->rowCount() == 0)
                firstline(grid);
            if (c.cancelledfirst) {
                // the reference dialog cancelled: its row goes with it
                refshown = false;
                fillreference(QString::fromLatin1(c.reference), QStringLiteral("40000"), false);
                EXPECT_TRUE(typecell(grid, 0, "paymenttype", QString::fromLatin1(c.typed)));
                EXPECT_TRUE(refshown);
                QApplication::processEvents();
                rowsaftercancel = grid->model()->rowCount();
                activate(dialog);
                if (grid->model()->rowCount() == 0)
                    firstline(grid);
            }
            refshown = false;
            fillreference(QString::fromLatin1(c.reference), QStringLiteral("40000"), true);
            EXPECT_TRUE(typecell(grid, 0, "paymenttype", QString::fromLatin1(c.typed)));
            EXPECT_TRUE(refshown);
            activate(dialog);
            ztest::screenshot(dialog, QStringLiteral("walk-cardpayment-dialog"));
            if (pay->active() && grid->model()->rowCount() > 0) {
                rowtype = s(pay->fieldByName(QStringLiteral("paymenttype"))->asString());
                rowamount = pay->fieldByName(QStringLiteral("debit"))->asFloat();
                rowref = s(pay->fieldByName(QStringLiteral("refpayment"))->asString());
            }
            QTest::mouseClick(dialog->btncancel, Qt::LeftButton);
            QApplication::processEvents();
            return true;
        });
        key(pos, Qt::Key_F11);
        ASSERT_TRUE(shown);
        if (c.cancelledfirst) {
            EXPECT_EQ(rowsaftercancel, 0); // no row left behind, of cash or any type
        }
        // after OK the row is the one typed, not the default cash
        EXPECT_EQ(rowtype, c.type);
        EXPECT_DOUBLE_EQ(rowamount, 40000);
        EXPECT_EQ(rowref, c.reference);
        EXPECT_EQ(s(shownamounts), "40,000.0|40,000.0");
        // the register shows the payment as an amount
        EXPECT_EQ(s(pos->wpayment->text()), "40,000.0");

        activate(pos);
        messages.clear();
        key(pos, Qt::Key_F3);
        ASSERT_EQ(pos->state(), tposstate::saved) << s(messages.join(u'\n'));
        // saved, it still shows the payment so, and the receipt reads the
        // amount behind the text
        EXPECT_EQ(s(pos->wpayment->text()), "40,000.0");
        EXPECT_DOUBLE_EQ(pos->receiptamounts().payment, 40000);
        EXPECT_DOUBLE_EQ(pos->receiptamounts().changedue, 0);
        EXPECT_EQ(value("select group_concat(concat(paymenttype,'|',round(debit),'|',refpayment)) from "
                        "salespayments where salesid='" + id + "'"),
                  std::string(c.type) + "|40000|" + c.reference);
        EXPECT_EQ(value("select count(*) from salespayments where salesid='" + id + "' and paymenttype=1"), "0");
        EXPECT_EQ(value("select round(sum(debit)) from journaltrans where jtid='" + id + "' and accountid='" +
                        account + "'"),
                  "40000");
        EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "' and accountid=(select "
                        "paymentacc from paymenttype where id=1)"),
                  "0");
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
    }
}

} // namespace
