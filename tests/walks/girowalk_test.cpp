// A customer's giro, through the program: an invoice saved on credit, a
// giro for it received in the customer payment window (due in a few days,
// not accepted, no journal yet), then found in the customer giro list and
// executed there through its execution dialog: closed by Escape and by its
// Cancel button (nothing executed), then a date typed into it by the keys
// and Return (executed on that date: accepted, the invoice paid, a balanced
// journal of that date). Its execution is cancelled through the program's
// own question box: answered No with Escape (nothing changes), then Yes
// with its button (not accepted again, the invoice open, the journal
// gone); executed once more with the dialog's OK button.
// The same for a giro handed to a supplier for a purchase.
#include "finance/frmexecgiro.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "sales/frmsalestrans.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class GiroWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
    }
    // The execution dialog once it shows: what it shows kept, `act` run on
    // it; whether it closed.
    struct tseen {
        bool shown = false, closed = false;
        QString ref, amount;
    };
    static void ondialog(tseen &seen, std::function<void(tfrmexecgirofo &)> act)
    {
        onmodal([&seen, act = std::move(act)](QWidget &modal) {
            auto *d = qobject_cast<tfrmexecgirofo *>(&modal);
            if (!d)
                return false;
            activate(d);
            seen.shown = true;
            seen.ref = d->wpaymentref->text();
            seen.amount = d->wgiro->text();
            QPointer<QDialog> open(d);
            act(*d);
            QApplication::processEvents();
            seen.closed = !open || !open->isVisible();
            return true;
        });
    }
    // The program's question box once it shows: its text kept, then
    // answered No by Escape, or Yes by a click on its button.
    static void onquestion(QString &text, bool &closed, bool yes)
    {
        onmodal([&text, &closed, yes](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box)
                return false;
            text = box->text();
            QPointer<QMessageBox> open(box);
            answerbox(*box, yes);
            QApplication::processEvents();
            closed = !open || !open->isVisible();
            return true;
        });
    }
    static void click(QPushButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    std::string giro(const char *fields)
    {
        return value(std::string("select concat_ws('|',") + fields + ") from customergiro where paymentref='BG-101'");
    }
};

TEST_F(GiroWalk, AGiroReceivedIsExecutedOnADateTypedInItsDialogAndItsExecutionCancelled)
{
    start();
    if (HasFatalFailure())
        return;
    const QDate today = QDate::currentDate();
    // dates of this year (the boxes take two-digit years)
    const QDate due = today.addDays(today.addDays(5).year() == today.year() ? 5 : -5);
    const QDate on = today.addDays(today.addDays(3).year() == today.year() ? 3 : -3);

    // the invoice on credit: one kettle to Toko Makmur
    auto *inv = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
    ASSERT_NE(inv, nullptr) << s(messages.join(u'\n'));
    barkey(inv, Qt::Key_F1);
    ASSERT_TRUE(inv->module().sqlsales->editing()) << s(messages.join(u'\n'));
    type(inv->wdivision, Q("HO"));
    key(inv, Qt::Key_Tab);
    const std::string invoice = s(inv->module().sqlsales->fieldByName(Q("salesid"))->asString());
    type(inv->wcustomerid, Q("C0002"));
    key(inv, Qt::Key_Tab);
    newline(inv->wgrid);
    kit::SqlQuery *lines = inv->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(inv->wgrid, lines->currentDisplayRow(), "productid", Q("P40")));
    ASSERT_TRUE(typecell(inv->wgrid, lines->currentDisplayRow(), "salesqty", Q("1")));
    messages.clear();
    barkey(inv, Qt::Key_F3);
    ASSERT_TRUE(inv->lastsaveok()) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select paidinfull from sales where salesid='" + invoice + "'"), "0");
    // (the customer's discount off the kettle's price)
    const std::string owed = value("select round(sum(netamount)) from salesdetail where salesid='" + invoice + "'");
    ASSERT_NE(owed, "0");

    // the giro received for it in the customer payment window
    tdocframefo *pw = docwindow("sales|receivablepayment", "frmreceivablepaymentfo");
    ASSERT_NE(pw, nullptr) << s(messages.join(u'\n'));
    barkey(pw, Qt::Key_F1);
    ASSERT_TRUE(pw->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    for (const auto &[box, text] :
         std::vector<std::pair<const char *, const char *>>{{"wdivision", "HO"}, {"wcustomerid", "C0002"}}) {
        auto *e = pw->findChild<QWidget *>(Q(box));
        ASSERT_NE(e, nullptr) << box;
        type(e, Q(text));
        key(pw, Qt::Key_Tab);
    }
    auto *types = pw->findChild<QComboBox *>(Q("wpaymentid"));
    ASSERT_NE(types, nullptr);
    activate(types);
    types->setFocus();
    for (int i = 0; i < types->count() && types->currentText() != Q("Giro"); ++i)
        key(pw, Qt::Key_Down);
    key(pw, Qt::Key_Tab);
    ASSERT_EQ(s(pw->docmodule()->header()->fieldByName(Q("paymenttype"))->asString()), "4");
    typetab(pw, pw->findChild<QWidget *>(Q("wrefpayment")), "BG-101");
    auto *duebox = pw->findChild<kit::DateEdit *>(Q("wduedate"));
    ASSERT_NE(duebox, nullptr);
    typedate(pw, duebox, due);
    auto *pg = pw->findChild<kit::DbGrid *>(Q("wgridpayments"));
    ASSERT_NE(pg, nullptr);
    activate(pg);
    QTest::mouseClick(pg->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    ASSERT_TRUE(typecell(pg, 0, "salesidref", QString::fromStdString(invoice)));
    ASSERT_TRUE(typecell(pg, 0, "debit", QString::fromStdString(owed)));
    key(pw, Qt::Key_Escape);
    messages.clear();
    barkey(pw, Qt::Key_F3);
    ASSERT_TRUE(pw->lastsaveok()) << s(messages.join(u'\n'));
    const std::string payment = giro("transid");
    ASSERT_FALSE(payment.empty());
    // the whole invoice paid by the giro, less the customer's early
    // payment discount: the giro and the payment hold the rest, the
    // discount is posted at once and the rest when the giro clears
    const std::string line =
        "from salespayments where salesid='" + payment + "' and salesidref='" + invoice + "'";
    EXPECT_EQ(value("select concat_ws('|',round(debit),accepted,paymenttype,refpayment) " + line),
              owed + "|0|4|BG-101");
    const std::string discount = value("select round(discountvalue) " + line);
    const std::string net = value("select round(debit-discountvalue) " + line);
    EXPECT_EQ(giro("accepted,round(giroin),date(duedate),transidref"),
              "0|" + net + "|" + s(due.toString(Qt::ISODate)) + "|" + invoice);
    EXPECT_EQ(value("select concat_ws('|',accepted,round(amount),paymenttype,refpayment) from receivablepayment "
                    "where transid='" + payment + "'"),
              "0|" + net + "|4|BG-101");
    EXPECT_EQ(value("select round(ifnull(sum(debit),0)) from journaltrans where jtid='" + payment + "'"), discount);
    {
        ztest::RawConnection raw(db.toStdString());
        if (discount != "0")
            EXPECT_TRUE(ztest::balancedentry(raw, payment));
    }

    // the customer giro list, this year's giros, the giro's row clicked
    openmenu<QWidget>("accounting|repgirocustomer");
    QWidget *list = nullptr;
    for (QWidget *c : main->findChildren<QWidget *>(Q("trepcustomergirofo")))
        list = c;
    if (!list)
        for (QWidget *c : main->findChildren<QWidget *>())
            if (c->findChild<QPushButton *>(Q("btnexecute")) && c->findChild<QPushButton *>(Q("btnprocess")))
                list = c;
    ASSERT_NE(list, nullptr);
    auto *from = list->findChild<kit::DateEdit *>(Q("wdate1"));
    auto *to = list->findChild<kit::DateEdit *>(Q("wdate2"));
    ASSERT_TRUE(from && to);
    typedate(list, from, QDate(today.year(), 1, 1));
    typedate(list, to, QDate(today.year(), 12, 31));
    click(list->findChild<QPushButton *>(Q("btnprocess")));
    auto *grid = list->findChild<kit::DbGrid *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(clickrow(grid, Q("BG-101"))) << s(messages.join(u'\n'));
    auto *execute = list->findChild<QPushButton *>(Q("btnexecute"));
    auto *cancelexec = list->findChild<QPushButton *>(Q("btncancelexec"));
    ASSERT_TRUE(execute && cancelexec);
    EXPECT_TRUE(execute->isEnabled());
    EXPECT_FALSE(cancelexec->isEnabled());

    // the dialog closed by Escape, then by its Cancel button: nothing done
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        tseen seen;
        ondialog(seen, [escape](tfrmexecgirofo &d) {
            if (escape)
                QTest::keyClick(d.wdate, Qt::Key_Escape);
            else
                QTest::mouseClick(d.btncancel, Qt::LeftButton);
        });
        messages.clear();
        click(execute);
        EXPECT_TRUE(seen.shown) << s(messages.join(u'\n'));
        EXPECT_TRUE(seen.closed);
        EXPECT_EQ(s(seen.ref), "BG-101");
        EXPECT_EQ(giro("accepted,ifnull(jtid,'')"), "0|");
        EXPECT_EQ(value("select paidinfull from sales where salesid='" + invoice + "'"), "0");
        EXPECT_TRUE(execute->isEnabled());
    }

    // the date typed by the keys (the dialog opens on it), Return
    tseen seen;
    QDate shown;
    ondialog(seen, [this, on, &shown](tfrmexecgirofo &d) {
        EXPECT_EQ(QApplication::focusWidget(), d.wdate);
        typedatetime(&d, d.wdate, QDateTime(on, QTime(0, 0)));
        shown = d.wdate->date();
        ztest::screenshot(&d, QStringLiteral("walk-giro-execute"));
        modalkey(d, Qt::Key_Return);
    });
    messages.clear();
    click(execute);
    ASSERT_TRUE(seen.shown) << s(messages.join(u'\n'));
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(shown, on);
    EXPECT_EQ(giro("accepted"), "1") << s(messages.join(u'\n'));
    const std::string journal = giro("jtid");
    ASSERT_FALSE(journal.empty());
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, journal));
    }
    EXPECT_EQ(value("select count(distinct date(jtdate)) from journaltrans where jtid='" + journal + "'"), "1");
    EXPECT_EQ(value("select date(jtdate) from journaltrans where jtid='" + journal + "' limit 1"),
              s(on.toString(Qt::ISODate)));
    EXPECT_EQ(value("select round(sum(debit)) from journaltrans where jtid='" + journal + "'"), net);
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + invoice + "'"), "1");
    EXPECT_FALSE(execute->isEnabled());
    EXPECT_TRUE(cancelexec->isEnabled());
    shot("walk-giro-executed");
    const std::string journallines = value("select count(*) from journaltrans where jtid='" + journal + "'");

    // its execution cancelled through the program's question: No by
    // Escape changes nothing, Yes by its button undoes it
    realboxes(true);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QString asked;
        bool closed = false;
        onquestion(asked, closed, yes);
        click(cancelexec);
        EXPECT_FALSE(asked.isEmpty());
        EXPECT_TRUE(closed);
        if (!yes) {
            EXPECT_EQ(giro("accepted,jtid"), "1|" + journal);
            EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + journal + "'"), journallines);
        }
    }
    realboxes(false);
    EXPECT_EQ(giro("accepted"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + journal + "'"), "0");
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + invoice + "'"), "0");
    EXPECT_TRUE(execute->isEnabled());
    EXPECT_FALSE(cancelexec->isEnabled());

    // executed again with the dialog's OK button, on the date it offers
    tseen again;
    ondialog(again, [](tfrmexecgirofo &d) { QTest::mouseClick(d.btnok, Qt::LeftButton); });
    click(execute);
    EXPECT_TRUE(again.shown);
    EXPECT_TRUE(again.closed);
    EXPECT_EQ(giro("accepted"), "1") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + invoice + "'"), "1");
    const std::string second = giro("jtid");
    ASSERT_FALSE(second.empty());
    ztest::RawConnection raw(db.toStdString());
    EXPECT_TRUE(ztest::balancedentry(raw, second));
}

} // namespace

namespace {

// The supplier's side the same way: a purchase on credit, a giro for it
// handed over in the supplier payment window (not accepted, nothing paid
// out yet), then found in the supplier giro list and executed through its
// dialog: Escape and Cancel execute nothing; a date typed and Return pays
// the purchase on that date with a balanced journal; the execution's
// cancel question answered No by Escape changes nothing and Yes by its
// button undoes it; OK executes it again.
TEST_F(GiroWalk, AGiroHandedToTheSupplierIsExecutedOnADateTypedInItsDialogAndItsExecutionCancelled)
{
    start();
    if (HasFatalFailure())
        return;
    const QDate today = QDate::currentDate();
    const QDate due = today.addDays(today.addDays(5).year() == today.year() ? 5 : -5);
    const QDate on = today.addDays(today.addDays(3).year() == today.year() ? 3 : -3);
    const auto giro = [this](const char *fields) {
        return value(std::string("select concat_ws('|',") + fields +
                     ") from suppliergiro where paymentref='BG-201'");
    };

    // the purchase on credit: a bag of rice at 50,000 and its 11% tax
    auto *pur = qobject_cast<tfrmpurchasefo *>(docwindow("purchase|purchase", "frmpurchasefo"));
    ASSERT_NE(pur, nullptr) << s(messages.join(u'\n'));
    barkey(pur, Qt::Key_F1);
    ASSERT_TRUE(pur->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    typetab(pur, pur->wdivision, "HO");
    typetab(pur, pur->wsupplierid, "V0001");
    kit::SqlQuery *lines = pur->module().sqlpurchasedetail;
    newline(pur->wgrid);
    ASSERT_TRUE(typecell(pur->wgrid, lines->currentDisplayRow(), "productid", Q("P0001")));
    ASSERT_TRUE(typecell(pur->wgrid, lines->currentDisplayRow(), "purchaseqty", Q("1")));
    ASSERT_TRUE(typecell(pur->wgrid, lines->currentDisplayRow(), "price", Q("50000")));
    key(pur, Qt::Key_Escape);
    messages.clear();
    barkey(pur, Qt::Key_F3);
    ASSERT_TRUE(pur->lastsaveok()) << s(messages.join(u'\n'));
    const std::string purchase = s(pur->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(purchase.empty());
    const auto paid = [this, &purchase] {
        return value("select paidinfull from purchase where purchaseid='" + purchase + "'");
    };
    ASSERT_EQ(paid(), "0");

    // the giro handed over for all of it in the supplier payment window
    tdocframefo *pw = docwindow("purchase|payablepayment", "frmpayablepaymentfo");
    ASSERT_NE(pw, nullptr) << s(messages.join(u'\n'));
    barkey(pw, Qt::Key_F1);
    ASSERT_TRUE(pw->docmodule()->header()->editing()) << s(messages.join(u'\n'));
    typetab(pw, pw->findChild<QWidget *>(Q("wdivision")), "HO");
    typetab(pw, pw->findChild<QWidget *>(Q("wsupplierid")), "V0001");
    auto *types = pw->findChild<QComboBox *>(Q("wpaymentid"));
    ASSERT_NE(types, nullptr);
    activate(types);
    types->setFocus();
    for (int i = 0; i < types->count() && types->currentText() != Q("Giro"); ++i)
        key(pw, Qt::Key_Down);
    key(pw, Qt::Key_Tab);
    ASSERT_EQ(s(pw->docmodule()->header()->fieldByName(Q("paymenttype"))->asString()), "4");
    typetab(pw, pw->findChild<QWidget *>(Q("wrefpayment")), "BG-201");
    auto *duebox = pw->findChild<kit::DateEdit *>(Q("wduedate"));
    ASSERT_NE(duebox, nullptr);
    typedate(pw, duebox, due);
    auto *pg = pw->findChild<kit::DbGrid *>(Q("wgridpayments"));
    ASSERT_NE(pg, nullptr);
    activate(pg);
    QTest::mouseClick(pg->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    ASSERT_TRUE(typecell(pg, 0, "purchaseidref", QString::fromStdString(purchase)));
    ASSERT_TRUE(typecell(pg, 0, "debit", Q("55500")));
    key(pw, Qt::Key_Escape);
    messages.clear();
    barkey(pw, Qt::Key_F3);
    ASSERT_TRUE(pw->lastsaveok()) << s(messages.join(u'\n'));
    const std::string payment = giro("transid");
    ASSERT_FALSE(payment.empty());
    // paid within its ten days: the supplier's 2% off the 50,000 before
    // tax, 1,000, posted at once (off the payable, to the giro type's
    // discount account); the giro holds the other 54,500
    EXPECT_EQ(value("select concat_ws('|',round(debit),round(discountvalue),paymenttype,refpayment) from "
                    "purchasepayments where purchaseid='" + payment + "' and purchaseidref='" + purchase + "'"),
              "55500|1000|4|BG-201");
    EXPECT_EQ(giro("accepted,round(giroout),date(duedate),transidref,ifnull(jtid,'')"),
              "0|54500|" + s(due.toString(Qt::ISODate)) + "|" + purchase + "|");
    EXPECT_EQ(value("select concat_ws('|',round(sum(debit)),round(sum(credit))) from journaltrans where jtid='" +
                    payment + "' and accountid in ('21.002','41.002')"),
              "1000|1000");
    EXPECT_EQ(paid(), "0");

    // the supplier giro list, this year's giros, the giro's row clicked
    openmenu<QWidget>("accounting|repgirosupplier");
    QWidget *list = nullptr;
    for (QWidget *c : main->findChildren<QWidget *>(Q("repsuppliergirofo")))
        list = c;
    ASSERT_NE(list, nullptr);
    auto *from = list->findChild<kit::DateEdit *>(Q("wdate1"));
    auto *to = list->findChild<kit::DateEdit *>(Q("wdate2"));
    ASSERT_TRUE(from && to);
    typedate(list, from, QDate(today.year(), 1, 1));
    typedate(list, to, QDate(today.year(), 12, 31));
    click(list->findChild<QPushButton *>(Q("btnprocess")));
    auto *grid = list->findChild<kit::DbGrid *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(clickrow(grid, Q("BG-201"))) << s(gridrows(grid)) << s(messages.join(u'\n'));
    auto *execute = list->findChild<QPushButton *>(Q("btnexecute"));
    auto *cancelexec = list->findChild<QPushButton *>(Q("btncancelexec"));
    ASSERT_TRUE(execute && cancelexec);
    EXPECT_TRUE(execute->isEnabled());
    EXPECT_FALSE(cancelexec->isEnabled());

    // Escape, then Cancel: nothing executed
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        tseen seen;
        ondialog(seen, [escape](tfrmexecgirofo &d) {
            if (escape)
                QTest::keyClick(d.wdate, Qt::Key_Escape);
            else
                QTest::mouseClick(d.btncancel, Qt::LeftButton);
        });
        messages.clear();
        click(execute);
        EXPECT_TRUE(seen.shown) << s(messages.join(u'\n'));
        EXPECT_TRUE(seen.closed);
        EXPECT_EQ(s(seen.ref), "BG-201");
        EXPECT_EQ(giro("accepted,ifnull(jtid,'')"), "0|");
        EXPECT_EQ(paid(), "0");
    }

    // the date typed by the keys, Return: paid out on that date
    tseen seen;
    ondialog(seen, [this, on](tfrmexecgirofo &d) {
        typedatetime(&d, d.wdate, QDateTime(on, QTime(0, 0)));
        modalkey(d, Qt::Key_Return);
    });
    messages.clear();
    click(execute);
    ASSERT_TRUE(seen.shown) << s(messages.join(u'\n'));
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(giro("accepted,date(accepteddate)"), "1|" + s(on.toString(Qt::ISODate))) << s(messages.join(u'\n'));
    const std::string journal = giro("jtid");
    ASSERT_FALSE(journal.empty());
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, journal));
    }
    EXPECT_EQ(value("select group_concat(distinct date(jtdate)) from journaltrans where jtid='" + journal + "'"),
              s(on.toString(Qt::ISODate)));
    // the supplier's payable down by the giro's 54,500, the bank's money
    // out by it
    EXPECT_EQ(value("select round(sum(debit)) from journaltrans where jtid='" + journal + "'"), "54500");
    EXPECT_EQ(value("select round(sum(credit)) from journaltrans where jtid='" + journal + "' and accountid='11.002'"),
              "54500");
    EXPECT_EQ(value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by accountid) "
                    "from journaltrans where jtid='" + journal + "'"),
              "11.002 D0 C54500,21.002 D54500 C0");
    // the payment's line and the payment itself count as paid out now,
    // the payment on the execution's date
    const auto accepted = [this, &payment] {
        return value("select concat(p.accepted,'|',ifnull(date(p.accepteddate),''),'|',group_concat(l.accepted)) "
                     "from payablepayment p join purchasepayments l on l.purchaseid=p.transid where p.transid='" +
                     payment + "' group by p.transid");
    };
    EXPECT_EQ(accepted(), "1|" + s(on.toString(Qt::ISODate)) + "|1");
    EXPECT_EQ(paid(), "1");
    EXPECT_FALSE(execute->isEnabled());
    EXPECT_TRUE(cancelexec->isEnabled());

    // its cancel question: No by Escape changes nothing, Yes undoes it
    realboxes(true);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QString asked;
        bool closed = false;
        onquestion(asked, closed, yes);
        click(cancelexec);
        EXPECT_FALSE(asked.isEmpty());
        EXPECT_TRUE(closed);
        if (!yes) {
            EXPECT_EQ(giro("accepted,jtid"), "1|" + journal);
            EXPECT_EQ(paid(), "1");
        }
    }
    realboxes(false);
    EXPECT_EQ(giro("accepted"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + journal + "'"), "0");
    EXPECT_EQ(paid(), "0");
    // not paid out again: the payment keeps the date it had
    EXPECT_EQ(accepted(), "0|" + s(on.toString(Qt::ISODate)) + "|0");
    EXPECT_TRUE(execute->isEnabled());

    // executed again by the dialog's OK button
    tseen again;
    ondialog(again, [](tfrmexecgirofo &d) { QTest::mouseClick(d.btnok, Qt::LeftButton); });
    click(execute);
    EXPECT_TRUE(again.shown);
    EXPECT_TRUE(again.closed);
    EXPECT_EQ(giro("accepted"), "1") << s(messages.join(u'\n'));
    EXPECT_EQ(paid(), "1");
    const std::string second = giro("jtid");
    ASSERT_FALSE(second.empty());
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, second));
    }

    // the payment of an executed giro is not deleted (its execution's
    // journal would stay without it): said, and everything stays
    ASSERT_EQ(docwindow("purchase|payablepayment", "frmpayablepaymentfo"), pw);
    ASSERT_TRUE(pw->opendocument(QString::fromStdString(payment)));
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(pw, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_TRUE(messages.join(u'|').contains(Q("already executed"))) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from payablepayment where transid='" + payment + "'"), "1");
    EXPECT_EQ(giro("accepted,jtid"), "1|" + second);
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + payment + "'"), "2");
    EXPECT_EQ(paid(), "1");
}

} // namespace
