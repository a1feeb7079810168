// The payment reference dialog of the purchase window and of the sales
// return, through the program: a purchase paid by transfer and giro, a
// return refunded by transfer and giro. Each type chosen in the payment
// grid brings up the dialog, which is typed into by the keys and closed by
// its OK button or by Return; the row keeps its type and reference, is
// saved with them and posts to its type's account, never to cash. A cheque
// whose dialog is left by Escape leaves no row (no cheque of 0 is saved).
// Down on the last payment row posts it and starts the next; the return's
// line, left for its payment page, counts in the total the refund is held
// to, so the amounts typed stand.
#include "dataentry/paymentref.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// How the dialog is left.
enum class tclose { okbutton, enter, escape };

class PaymentRefWalk : public ztest::ProgramWalk {
protected:
    struct trow {
        const char *type, *ref, *amount;
        bool accepted;
        tclose close;
    };
    // What the dialog was found with and left as.
    struct tseen {
        bool seen = false, closed = false;
        QString title;
    };
    // The next reference dialog: the reference and the amount typed, the
    // accepted mark turned by Space when it is not as the row says, then
    // the dialog left as the row says.
    static void answerreference(tseen &seen, const trow &r, QObject *context)
    {
        onmodal([&seen, r](QWidget &modal) {
            auto *d = qobject_cast<tpaymentrefbase *>(&modal);
            if (!d || !d->isVisible())
                return false;
            activate(d);
            seen.seen = true;
            seen.title = d->windowTitle();
            type(d->wmemo, Q(r.ref));
            QTest::keyClick(d->wmemo, Qt::Key_Tab);
            type(d->wvalue, Q(r.amount));
            QTest::keyClick(d->wvalue, Qt::Key_Tab);
            if (d->waccepted->isChecked() != r.accepted) {
                d->waccepted->setFocus();
                QTest::keyClick(d->waccepted, Qt::Key_Space);
            }
            QWidget *at = QApplication::focusWidget();
            if (!at || !d->isAncestorOf(at))
                at = d;
            switch (r.close) {
            case tclose::okbutton:
                QTest::mouseClick(d->tbutton1, Qt::LeftButton);
                break;
            case tclose::enter:
                QTest::keyClick(at, Qt::Key_Return);
                break;
            case tclose::escape:
                QTest::keyClick(at, Qt::Key_Escape);
                break;
            }
            seen.closed = !d->isVisible();
            if (!seen.closed) // not left: closed for the walk to go on, and a failure
                d->reject();
            return true;
        }, 100, context);
    }
    // The text a cell shows (a drop-down cell: the text of its key).
    static std::string cellshown(kit::DbGrid *g, int row, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return s(g->cellText(g->model()->index(row, c)));
        return {};
    }
    // The rows typed into a payment grid, one after the other: the type
    // chosen in its cell, its dialog answered; Down on the last row starts
    // the next. A row whose dialog is left by Escape is gone.
    void typepayments(kit::DbGrid *g, kit::DataSet *pay, const char *amount, const std::vector<trow> &rows)
    {
        int kept = 0;
        for (const trow &r : rows) {
            SCOPED_TRACE(r.type);
            if (kept > 0 || g->model()->rowCount() == 0) {
                if (kept > 0)
                    clickcell(g, kept - 1, 1);
                else
                    activate(g);
                QTest::keyClick(g, Qt::Key_Down);
                QApplication::processEvents();
                ASSERT_EQ(g->model()->rowCount(), kept + 1) << "Down on the last row: " << s(messages.join(u'\n'));
            }
            tseen seen;
            QObject looking; // this row's dialog only
            answerreference(seen, r, &looking);
            ASSERT_TRUE(typecell(g, kept, "paymenttype", Q(r.type))) << s(messages.join(u'\n'));
            QApplication::processEvents();
            ASSERT_TRUE(seen.seen) << "no reference dialog";
            EXPECT_TRUE(seen.closed) << "the dialog stayed open";
            EXPECT_FALSE(seen.title.isEmpty());
            if (r.close == tclose::escape) {
                EXPECT_EQ(g->model()->rowCount(), kept) << "a row left after Escape";
                EXPECT_FALSE(pay->editing());
                continue;
            }
            EXPECT_EQ(g->model()->rowCount(), kept + 1);
            EXPECT_EQ(s(pay->fieldByName(Q("paymenttype"))->asString()), r.type);
            EXPECT_EQ(s(pay->fieldByName(Q("refpayment"))->asString()), r.ref);
            EXPECT_EQ(pay->fieldByName(Q(amount))->asFloat(), std::stod(r.amount)) << "the amount typed was cut";
            // the row shows its type's name, never the cash's
            const std::string name = value(std::string("select name from paymenttype where id=") + r.type);
            EXPECT_NE(name, value("select name from paymenttype where id=1"));
            EXPECT_EQ(cellshown(g, kept, "paymenttype"), name);
            ++kept;
        }
    }
};

TEST_F(PaymentRefWalk, APurchasePaidByTransferAndGiroKeepsItsTypesAndPostsToTheBank)
{
    start();
    openmenu<tfrmpurchasefo>("purchase|purchase");
    tfrmpurchasefo *w = nullptr;
    for (tfrmpurchasefo *f : main->findChildren<tfrmpurchasefo *>())
        if (f->objectName() == QLatin1String("frmpurchasefo"))
            w = f;
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlpurchase;
    kit::SqlQuery *l = w->module().sqlpurchasedetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wsupplierid, "V0001");
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q("10")));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q("50000")));
    key(w, Qt::Key_Escape);
    // Ctrl+6: the payments
    activate(w);
    key(w, Qt::Key_6, Qt::ControlModifier);
    ASSERT_EQ(w->wpages->currentWidget(), w->wpaytab);
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    if (pay->recordCount() == 0)
        firstline(w->wgridpayments);
    typepayments(w->wgridpayments, pay, "debit",
                 {{"2", "TRF-PUR-1", "200000", true, tclose::okbutton},
                  {"4", "GIRO-PUR-2", "100000", true, tclose::enter},
                  {"3", "CHQ-PUR-3", "50000", true, tclose::escape}});
    ASSERT_FALSE(HasFailure());
    shot("walk-paymentref-purchase");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+round(debit),':',accepted,':',refpayment) order by "
                    "paymenttype) from purchasepayments where purchaseid='" + id + "'"),
              "2:200000:1:TRF-PUR-1,4:100000:1:GIRO-PUR-2");
    // both to the bank account of their types; nothing from the cash, the
    // rest of the 555,000 (with its 11 % tax) owed to the supplier
    EXPECT_EQ(value("select 0e0+round(sum(credit)) from journaltrans where jtid='" + id + "' and accountid='11.002'"),
              "300000");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "' and accountid='11.001'"), "0");
    EXPECT_EQ(value("select 0e0+round(sum(credit-debit)) from journaltrans where jtid='" + id +
                    "' and accountid='21.002'"),
              "255000");
    ztest::RawConnection raw(db.toStdString());
    EXPECT_TRUE(ztest::balancedentry(raw, id));
}

TEST_F(PaymentRefWalk, AReturnRefundedByTransferAndGiroKeepsItsTypesAndPostsToTheBank)
{
    start();
    auto *w = openmenu<tfrmsalesreturnfo>("sales|salesreturn");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    typetab(w, w->wcustomerid, "C0002");
    // without an invoice: the switch turned off by Space
    activate(w->wperinvoice);
    w->wperinvoice->setFocus();
    QTest::keyClick(w->wperinvoice, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_FALSE(w->wperinvoice->isChecked());
    newline(w->wgrid);
    kit::DataSet *l = w->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0001"))) << s(messages.join(u'\n'));
    ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "returnqty", Q("1")));
    key(w, Qt::Key_Escape);
    // one bag at the customer's 70,000 and its 11 % tax
    ASSERT_NEAR(l->fieldByName(Q("netamount"))->asFloat(), 77700, 0.005) << s(messages.join(u'\n'));
    // Ctrl+5: the payments, a row started on the page
    activate(w);
    key(w, Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->wpaymentpage);
    kit::DataSet *pay = w->module().sqlpaymentdetail;
    typepayments(w->wgridpayments, pay, "credit",
                 {{"2", "TRF-RET-1", "50000", true, tclose::enter},
                  {"3", "CHQ-RET-2", "10000", true, tclose::escape},
                  {"4", "GIRO-RET-3", "27700", false, tclose::okbutton}});
    ASSERT_FALSE(HasFailure());
    shot("walk-paymentref-return");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+round(credit),':',accepted,':',refpayment) order by "
                    "paymenttype) from salespayments where salesid='" + id + "'"),
              "2:50000:1:TRF-RET-1,4:27700:0:GIRO-RET-3");
    // the giro handed over, paid out when it is cleared
    EXPECT_EQ(value("select group_concat(concat(paymenttype,':',0e0+round(giroout),':',paymentref)) from "
                    "customergiro where transid='" + id + "'"),
              "4:27700:GIRO-RET-3");
    // the transfer out of the bank; nothing out of the cash
    EXPECT_EQ(value("select 0e0+round(sum(credit)) from journaltrans where jtid='" + id + "' and accountid='11.002'"),
              "50000");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "' and accountid='11.001'"), "0");
    ztest::RawConnection raw(db.toStdString());
    EXPECT_TRUE(ztest::balancedentry(raw, id));
}

} // namespace
