// A rental through the program, as a new cashier does it by the keyboard:
// the rental desk opened from the rent menu, a billiard table rented for two
// hours with F1 (customer, salesman and duration typed in the start dialog,
// Return for OK), another table reserved for tomorrow evening with a down
// payment on the reservation page (its customer picked in the customer
// finder), the reservation printed to a PDF file that is read back, then the
// first table checked out with F7 and paid in cash on the payment page with
// F3; the items, the order, the journal and the invoice looked at after each
// step.
#include "dataentry/dbtoolstext.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"
#include "reporting/engine/kelvoreport.h"
#include "rental/frmmoverent.h"
#include "rental/frmrenttrans.h"
#include "rental/frmstartrent.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeySequenceEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class RentalWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        billiardtables();
    }
    // `print` run, its print box answered by a PDF file; its text.
    QString printed(const QString &name, const std::function<void()> &print) { return printtopdf(name, print); }
    // A button pressed from the keyboard: focused, then Space.
    void press(QAbstractButton *b)
    {
        activate(b);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    }
    void typetab(QWidget *window, QWidget *box, const char *text)
    {
        type(box, Q(text));
        key(window, Qt::Key_Tab);
    }
    // Numbers typed wrong: each attempt typed into each box shown and open,
    // left with Tab, the box's value put back by keys after. A box takes no
    // key its number cannot hold (no letter, no sign below its least), and
    // refuses a number it cannot hold (a run of twenty nines) with the
    // reader's message, keeping the number it held and the refused digits,
    // with the focus, to be typed over; so each leaves the number it held
    // or one within the box, never 10^15 or more.
    struct tattempt {
        const char *typed;
        std::vector<double> taken; // besides the value held before
    };
    const std::vector<tattempt> attempts = {
        {"abc", {}}, {"12x", {12}}, {"99999999999999999999", {}}, {"-99999999999999999999", {}}, {"-5", {-5, 5}}};
    std::vector<std::string> tried;
    void spins(QWidget *window, const std::vector<kit::NumberBox *> &boxes)
    {
        for (kit::NumberBox *b : boxes) {
            if (!b->isVisible() || b->isReadOnly() || !b->isEnabled())
                continue;
            tried.push_back(s(b->objectName()));
            for (const tattempt &a : attempts) {
                const double before = b->value();
                SCOPED_TRACE(s(b->objectName()) + " typed " + a.typed);
                messages.clear();
                type(b, Q(a.typed));
                key(window, Qt::Key_Tab);
                const double after = b->value();
                EXPECT_TRUE(after >= b->minimum() && after <= b->maximum()) << after;
                if (std::string(a.typed).find('9') != std::string::npos) {
                    EXPECT_EQ(after, before);
                    EXPECT_EQ(s(messages.join(u'\n')), "\"99999999999999999999\" is an invalid float");
                    EXPECT_EQ(s(b->text()), "99999999999999999999");
                    EXPECT_TRUE(b->hasFocus()) << "the focus left a refused number";
                    if (b->objectName() == Q("wprice") && a.typed[0] == '9')
                        ztest::screenshot(window, Q("88-rent-") + window->objectName() + Q("-price-refused"));
                } else {
                    const bool astyped = std::find(a.taken.begin(), a.taken.end(), after) != a.taken.end();
                    EXPECT_TRUE(after == before || astyped) << "taken as " << after << " from " << before;
                    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
                }
                if (after != before || b->typing()) {
                    type(b, QString::number(before, 'f', b->decimals()));
                    key(window, Qt::Key_Tab);
                    EXPECT_EQ(b->value(), before);
                    EXPECT_FALSE(b->typing());
                }
            }
        }
    }
    // A currency of the start dialog picked by typing its name into the list.
    void pickcurrency(tfrmstartrentfo *d, const char *name)
    {
        activate(d->wcurrency);
        d->wcurrency->setFocus();
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a search of its own
        QTest::keyClicks(d->wcurrency, Q(name).left(3));
        QApplication::processEvents();
        EXPECT_EQ(s(d->wcurrency->currentText()), name);
    }
    // Escape where the dialog's focus is; the dialog closed by hand when it
    // stays open.
    static void escape(QWidget *d, bool &shown, bool &closed)
    {
        shown = d->isVisible();
        // the keyboard is the dialog's once the desktop made it active (a
        // key meant for it must not reach the window under it)
        (void)QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 3000);
        QWidget *at = QApplication::focusWidget();
        if (!at || !d->isAncestorOf(at)) {
            d->setFocus();
            at = d;
        }
        QTest::keyClick(at, Qt::Key_Escape);
        QApplication::processEvents();
        closed = !d->isVisible();
        if (!closed)
            d->close();
    }
    // Escape pressed in the next modal window once it shows, where its
    // focus is; the window closed by hand if it stays open. `seen` waits
    // for it up to two seconds (no dialog: not shown).
    struct tescaped {
        std::string dialog;
        bool shown = false, closed = false, given = false;
    };
    static std::shared_ptr<tescaped> escapenext()
    {
        auto seen = std::make_shared<tescaped>();
        escapepoll(seen, 60);
        return seen;
    }
    static void escapepoll(const std::shared_ptr<tescaped> &seen, int tries)
    {
        QTimer::singleShot(30, watchowner().data(), [seen, tries] {
            if (seen->given)
                return;
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                if (tries > 0)
                    escapepoll(seen, tries - 1);
                return;
            }
            activate(modal);
            seen->dialog = modal->metaObject()->className();

            escape(modal, seen->shown, seen->closed);
        });
    }
    static void waitfor(tescaped &seen)
    {
        (void)QTest::qWaitFor([&seen] { return seen.shown; }, 2000);
        seen.given = true;
    }
    // The windows shown (a print preview that came up counts).
    static int shownwindows()
    {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += t->isVisible() ? 1 : 0;
        return n;
    }
    // Table 1 checked out with F7 from the item list (its questions
    // answered Yes) into the payment page, its invoice being entered.
    void checkout(tfrmrenttransfo *w)
    {
        ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
        ASSERT_EQ(s(w->sqlrentproduct->fieldByName(Q("id"))->asString()), "T1");
        activate(w->gridproduct);
        w->gridproduct->setFocus();
        messages.clear();
        key(w, Qt::Key_F7);
        ASSERT_EQ(w->ttabwidget1->currentWidget(), w->tabpayment) << s(messages.join(u'\n'));
        ASSERT_TRUE(w->paymentwindow->module().sqlsales->editing());
    }
    // A new reservation of Table 2 for tomorrow 19:00 to 21:00 typed on
    // the reservation page.
    void newreservation(tfrmrenttransfo *w)
    {
        activate(w);
        w->ttabwidget1->setCurrentWidget(w->tabreserv);
        press(w->btnreservnew);
        w->wrentid->setFocus();
        QTest::keyClicks(w->wrentid, Q("T2"));
        const QDate tomorrow = QDate::currentDate().addDays(1);
        typedatetime(w, w->wfrom, QDateTime(tomorrow, QTime(19, 0)));
        typedatetime(w, w->wto, QDateTime(tomorrow, QTime(21, 0)));
    }
    static void contains(const QString &text, std::initializer_list<const char *> parts)
    {
        for (const char *p : parts)
            EXPECT_TRUE(text.contains(Q(p))) << p << "\n" << s(text);
    }
    // Message boxes answered and kept in `messages` again, as the fixture does.
    void hookboxes()
    {
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return answer;
        });
    }
    // The program's own box for the next step: the first that asks `asked`
    // is answered by a click on `button`, after which the boxes are answered
    // by the hook again; another box shown before it is kept in `messages`
    // and closed with Escape. The text of the box answered.
    std::shared_ptr<std::string> clickinbox(const QString &asked, QMessageBox::StandardButton button)
    {
        auto seen = std::make_shared<std::string>();
        kit::setdialoghook({});
        onmodal([this, seen, asked, button](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box || !box->isVisible())
                return false;
            activate(box);
            if (!box->text().contains(asked)) {
                messages << box->text();
                QTest::keyClick(box, Qt::Key_Escape);
                return false;
            }
            *seen = s(box->text());
            hookboxes();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
            return true;
        });
        return seen;
    }
    // Table 1 started with its end typed by keys into the start dialog: a
    // moment that is none first (`wrong`: refused naming the box's edit
    // format, the dialog open, its end kept), then `end` (of a box of
    // times of day, its time on the day the box holds); OK by Return. The
    // end the box took.
    QDateTime startwithend(tfrmrenttransfo *w, kit::DateEdit::Kind kind, const char *wrong, const QDateTime &end)
    {
        tfrmstartrentfo *d = w->frmstartrentfo;
        QDateTime taken;
        bool shown = false, open = false;
        QObject looking259; // no more looking once this step is over
        whenup(looking259, [&] {
            shown = d->isVisible();
            activate(d);
            customerandsalesman(d);
            typetab(d, d->wdelay, "2");
            // the start is now, shown in the options' formats and not typed into
            EXPECT_TRUE(d->wtimestart->isReadOnly());
            EXPECT_EQ(d->wtimestart->kind(), kind);
            EXPECT_EQ(s(d->wtimestart->text()),
                      s(kit::formatDateTime(d->wtimestart->dateTime(), d->wtimestart->displayPicture())));
            EXPECT_EQ(d->wtimeend->kind(), kind);
            const QDateTime computed = d->wtimeend->dateTime();
            EXPECT_GT(computed, d->wtimestart->dateTime());
            messages.clear();
            activate(d->wtimeend);
            QTest::mouseClick(d->wtimeend, Qt::LeftButton, {}, QPoint(d->wtimeend->width() / 4, d->wtimeend->height() / 2));
            QTest::keyClicks(d->wtimeend, Q(wrong));
            QTest::keyClick(d->wtimeend, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("type it as ") + d->wtimeend->editPicture()))
                << s(messages.join(u'|'));
            open = d->isVisible();
            EXPECT_EQ(d->wtimeend->dateTime(), computed);
            messages.clear();
            typedatetime(d, d->wtimeend, end);
            taken = d->wtimeend->dateTime();
            d->wmemo->setFocus();
            QTest::keyClick(d->wmemo, Qt::Key_Return); // OK
        }, [&]() -> QWidget * { return d; });
        EXPECT_TRUE(clickrow(w->gridproduct, Q("T1")));
        activate(w->gridproduct);
        w->gridproduct->setFocus();
        key(w, Qt::Key_F1);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(open) << "a refused end closed the dialog";
        EXPECT_FALSE(d->isVisible()) << s(messages.join(u'\n'));
        return taken;
    }
    std::string storedend() { return value("select date_format(endtime,'%Y-%m-%d %H:%i:%s') from rentproduct where id='T1'"); }
    // The stored line of a rent's order: quantity, price, percent text,
    // discount amount and net amount.
    std::string rentline(const std::string &order)
    {
        return value("select concat(0e0+salesqty,'|',0e0+price,'|',percentdisc,'|',0e0+valuedisc,'|',0e0+netamount) "
                     "from salesorderdetail where salesid='" + order + "'");
    }
};

TEST_F(RentalWalk, ATableRentedAnotherReservedAndPrintedTheFirstCheckedOutAndPaid)
{
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_EQ(s(w->wgroup->currentData().toString()), "BIL");
    shot("walk-rent-1-desk");

    // Table 1 for two hours: F1 on the item list, the dialog filled by keys
    EXPECT_TRUE(startrent(w, "T1", "2", "C0002", "walk-rent-2-start-dialog"));
    ASSERT_EQ(s(w->sqlrentproduct->fieldByName(Q("id"))->asString()), "T1");
    const std::string order = value("select salesid from rentproduct where id='T1'");
    ASSERT_EQ(value("select concat(status,'|',customerid) from rentproduct where id='T1'"), "1|C0002")
        << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(0e0+salesqty,'|',0e0+price,'|',0e0+netamount) from salesorderdetail where "
                    "salesid='" + order + "'"),
              "2|60000|120000");
    std::cout << "rent order: " << order << "\n";
    activate(w);
    shot("walk-rent-3-running");

    // Table 2 reserved for tomorrow 19:00 to 21:00 with 100,000 down
    w->ttabwidget1->setCurrentWidget(w->tabtrans);
    w->gridproduct->setFocus();
    // the pages' tabs by the arrow keys
    activate(w);
    w->ttabwidget1->tabBar()->setFocus();
    key(w, Qt::Key_Right);
    key(w, Qt::Key_Right);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->tabreserv);
    press(w->btnreservnew);
    w->wrentid->setFocus();
    QTest::keyClicks(w->wrentid, Q("T2"));
    EXPECT_EQ(s(w->wrentid->currentData().toString()), "T2");
    // Return in the empty customer cell opens the finder; Return there picks
    bool findershown = false;
    QObject looking343; // no more looking once this step is over
    whenup(looking343, [&] {
        tfrmfindmasterfo *f = frmfindcustomerfo();
        findershown = f->isVisible();
        bool picked = false;
        for (QTableView *t : f->findChildren<QTableView *>())
            if (!picked && t->isVisible())
                picked = clickrow(t, Q("C0002"));
        ASSERT_TRUE(picked);
        ztest::screenshot(f, Q("walk-rent-4-customer-finder"));
        f->btnok->setFocus();
        QTest::keyClick(f->btnok, Qt::Key_Space);
    }, [&]() -> QWidget * { return frmfindcustomerfo(); });
    w->wrcustomer->setFocus();
    QTest::keyClick(w->wrcustomer, Qt::Key_Return);
    EXPECT_TRUE(findershown);
    EXPECT_EQ(s(w->wrcustomer->text()), "C0002");
    EXPECT_EQ(s(w->wrcustomername->text()), "Toko Makmur");
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // a span that is none first: refused naming the format, nothing kept of it
    messages.clear();
    activate(w->wfrom);
    QTest::mouseClick(w->wfrom, Qt::LeftButton, {}, QPoint(w->wfrom->width() / 4, w->wfrom->height() / 2));
    QTest::keyClicks(w->wfrom, Q("310227 1900"));
    key(w, Qt::Key_Tab);
    EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("type it as ") + w->wfrom->editPicture()))
        << s(messages.join(u'|'));
    EXPECT_NE(w->wfrom->dateTime().date(), QDate(2027, 2, 28));
    messages.clear();
    typedatetime(w, w->wfrom, QDateTime(tomorrow, QTime(19, 0)));
    typedatetime(w, w->wto, QDateTime(tomorrow, QTime(21, 0)));
    EXPECT_EQ(s(w->wfrom->text()), s(kit::formatDateTime(QDateTime(tomorrow, QTime(19, 0)), w->wfrom->displayPicture())));
    typetab(w, w->wrdp, "100000");
    typetab(w, w->wpaymentref, "DP-1");
    typetab(w, w->wrmemo, "Birthday, two tables");
    messages.clear();
    press(w->btnreservsave);
    ASSERT_EQ(value("select concat(productrentid,'|',customerid,'|',customername,'|',0e0+downpayment,'|',done) from "
                    "productrentreserv"),
              "T2|C0002|Toko Makmur|100000|0")
        << s(messages.join(u'\n'));
    // the span stored as typed, day first
    EXPECT_EQ(value("select concat(fordate,' ',fortime,'|',todate,' ',totime) from productrentreserv"),
              s(tomorrow.toString(QStringLiteral("yyyy-MM-dd"))) + " 19:00:00|" +
                  s(tomorrow.toString(QStringLiteral("yyyy-MM-dd"))) + " 21:00:00");
    const std::string journal = value("select journalid from productrentreserv");
    EXPECT_FALSE(journal.empty());
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, journal));
    }
    std::cout << "reservation journal " << journal << ": "
              << value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by id) from "
                       "journaltrans where jtid='" + journal + "'")
              << "\n";
    shot("walk-rent-5-reserved");

    // printed: the reservation's form with its table, customer, span and down payment
    ASSERT_TRUE(w->btnreservprint->isEnabled());
    const QString form = printed(QStringLiteral("walk-rent-reservation"), [&] { press(w->btnreservprint); });
    contains(form, {"RESERVATION", "T2", "Table 2", "Toko Makmur", "Jl. Pasar Baru 7", "19:00", "21:00",
                    "100,000.00", "DP-1", "Birthday, two tables"});
    contains(form, {s(tomorrow.toString(Q("dd-MM-yyyy"))).c_str()});

    // Table 1 checked out with F7 (both questions answered Yes) into the payment page
    activate(w);
    w->ttabwidget1->tabBar()->setFocus();
    key(w, Qt::Key_Left);
    key(w, Qt::Key_Left);
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->tabtrans);
    ASSERT_NO_FATAL_FAILURE(checkout(w));
    tfrmsalestransfo *pw = w->paymentwindow;
    kit::SqlQuery *h = pw->module().sqlsales;
    const QString invoice = h->fieldByName(Q("salesid"))->asString();
    EXPECT_EQ(value("select status from rentproduct where id='T1'"), "0");
    QApplication::processEvents();
    shot("walk-rent-6-payment-page");
    // 120,000 in cash, typed into the payment row the cursor waits in
    kit::DbGrid *pay = pw->wgridpayments;
    const int row = std::max(0, pay->dataSet()->currentDisplayRow());
    ASSERT_TRUE(typecell(pay, row, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(pay, row, "debit", Q("120000")));
    activate(pw);
    pw->setFocus();
    key(pw, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(customerid,'|',paidinfull) from sales where salesid='" + s(invoice) + "'"),
              "C0002|1");
    EXPECT_EQ(value("select 0e0+sum(debit) from salespayments where salesid='" + s(invoice) + "'"), "120000");
    EXPECT_EQ(value("select count(*) from rentproducttrans where rentid='T1' and id='" + order + "'"), "1");
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, s(invoice)));
    }
    std::cout << "invoice " << s(invoice) << " journal: "
              << value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by id) from "
                       "journaltrans where jtid='" + s(invoice) + "'")
              << "\n";
    shot("walk-rent-7-paid");
    // the desk again: Table 1 free, Table 2 still free until its reservation comes
    w->ttabwidget1->setCurrentWidget(w->tabtrans);
    QTest::mouseClick(w->btnrefresh, Qt::LeftButton);
    QApplication::processEvents();
    shot("walk-rent-8-desk-after");
}

// A rent ended by the desk's Payment button as the cashier does it with the
// mouse: Table 1 started through the start dialog (a percent discount typed),
// "Payment" clicked and the desk's own question answered Yes in its box, the
// payment typed on the payment page and saved. The group checks out into
// state 2 ("paused"), as a group made in the item window does: the invoice
// takes the rent's order all the same, is paid and posted, and the table
// waits, without its customer, in its group's check-out state.
TEST_F(RentalWalk, ARentEndedByThePaymentButtonIsInvoicedPaidAndPosted)
{
    exec("update rentproductgroup set defcheckoutstatus=2 where id='BIL'");
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
    bool dialogshown = false;
    QObject looking463; // no more looking once this step is over
    whenup(looking463, [&] {
        tfrmstartrentfo *d = w->frmstartrentfo;
        dialogshown = d->isVisible();
        customerandsalesman(d);
        typetab(d, d->wdelay, "2");
        typetab(d, d->wpercentdisc, "10");
        EXPECT_EQ(d->wvaluedisc->value(), 6000);
        EXPECT_EQ(s(d->wsubtotal->text()), "108000.00");
        activate(d->btnok);
        QTest::mouseClick(d->btnok, Qt::LeftButton);
    }, [&]() -> QWidget * { return w->frmstartrentfo; });
    activate(w->btnnew);
    QTest::mouseClick(w->btnnew, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(dialogshown);
    const std::string order = value("select salesid from rentproduct where id='T1'");
    ASSERT_EQ(value("select concat(status,'|',customerid) from rentproduct where id='T1'"), "1|C0002")
        << s(messages.join(u'\n'));
    ASSERT_EQ(rentline(order), "2|60000|10|12000|108000");

    // "Payment" clicked, the desk's question answered Yes in its own box
    ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
    ASSERT_TRUE(w->btnpayment->isEnabled());
    messages.clear();
    const auto asked = clickinbox(Q("Table 1?"), QMessageBox::Yes);
    activate(w->btnpayment);
    QTest::mouseClick(w->btnpayment, Qt::LeftButton);
    QApplication::processEvents();
    hookboxes();
    std::cout << "asked: " << *asked << std::endl;
    ASSERT_FALSE(asked->empty()) << "no check-out question: " << s(messages.join(u'\n'));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    ASSERT_EQ(w->ttabwidget1->currentWidget(), w->tabpayment) << s(messages.join(u'\n'));
    tfrmsalestransfo *pw = w->paymentwindow;
    kit::SqlQuery *h = pw->module().sqlsales;
    ASSERT_TRUE(h->editing()) << "no invoice drawn for the rent";
    const std::string invoice = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(invoice.empty());
    EXPECT_EQ(value("select concat(status,'|',customerid) from rentproduct where id='T1'"), "2|");
    shot("walk-rent-payment-button-page");

    // the 108,000 paid in cash and saved with F3
    kit::DbGrid *pay = pw->wgridpayments;
    const int row = std::max(0, pay->dataSet()->currentDisplayRow());
    ASSERT_TRUE(typecell(pay, row, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(pay, row, "debit", Q("108000")));
    activate(pw);
    pw->setFocus();
    key(pw, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select concat(customerid,'|',orderid,'|',paidinfull) from sales where salesid='" + invoice + "'"),
              "C0002|" + order + "|1");
    EXPECT_EQ(value("select group_concat(concat(0e0+salesqty,'|',0e0+price,'|',percentdisc,'|',0e0+valuedisc,'|',"
                    "0e0+netamount)) from salesdetail where salesid='" + invoice + "'"),
              "2|60000|10|12000|108000");
    EXPECT_EQ(value("select 0e0+sum(debit) from salespayments where salesid='" + invoice + "'"), "108000");
    // the order is closed: taken over by the invoice, no rent order left open
    EXPECT_EQ(value("select kind from salesorder where salesid='" + order + "'"), "1");
    EXPECT_EQ(value("select count(*) from salesorder where kind=0"), "0");
    EXPECT_EQ(value("select count(*) from rentproducttrans where rentid='T1' and id='" + order + "'"), "1");
    const std::string journal = value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by "
                                      "accountid,id) from journaltrans where jtid='" + invoice + "'");
    std::cout << "invoice " << invoice << " journal: " << journal << "\n";
    {
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, invoice));
    }
    EXPECT_EQ(value("select 0e0+sum(debit) from journaltrans where jtid='" + invoice + "' and accountid='11.001'"),
              "108000")
        << journal;
    EXPECT_EQ(value("select 0e0+sum(credit)-sum(debit) from journaltrans where jtid='" + invoice +
                    "' and accountid like '41.%'"),
              "108000")
        << journal;
    // the table, without its customer, waits in its group's check-out state
    EXPECT_EQ(value("select concat(status,'|',customerid,'|',salesmanid,'|',ifnull(starttime,'-')) from rentproduct "
                    "where id='T1'"),
              "2|||-");
}

// The desk's three dialogs shown, typed into by keys, and closed by their
// keys and by their buttons: a start cancelled by its Cancel button, then
// started by the desk's button with a percent typed and OK by Return; an
// edit opened by F2 showing the rent as stored (not priced anew: the
// discount kept) with a discount amount typed, which names its percent
// from what was typed, cancelled by its button; an edit from the desk's
// button with a percent typed and OK clicked; a move to the other table
// cancelled by its button, then by F5 with the target's percent typed and
// Return. The stored rent after each.
TEST_F(RentalWalk, TheStartEditAndMoveDialogsAreTypedIntoAndClosedByTheirKeysAndButtons)
{
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const std::string items = "select group_concat(concat(id,':',status,':',customerid) order by id) from rentproduct";
    // `act` run on the dialog once it shows; `open` brings it up
    auto indialog = [&](QDialog *d, const std::function<void()> &act, const std::function<void()> &open) {
        bool shown = false;
        QObject looking561; // no more looking once this step is over
        whenup(looking561, [&] {
            shown = d->isVisible();
            activate(d);
            act();
        }, [&]() -> QWidget * { return d; });
        ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
        open();
        QApplication::processEvents();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(d->isVisible()) << "the dialog stays open";
    };
    auto bykey = [&](Qt::Key k) {
        return [&, k] {
            activate(w->gridproduct);
            w->gridproduct->setFocus();
            key(w, k);
        };
    };
    auto bybutton = [&](QPushButton *b) {
        return [&, b] {
            activate(b);
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    auto click = [](QPushButton *b) {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
    };
    tfrmstartrentfo *d = w->frmstartrentfo;

    // the start: typed, then its Cancel button
    indialog(d, [&] {
        customerandsalesman(d);
        typetab(d, d->wdelay, "2");
        click(d->btncancel);
    }, bykey(Qt::Key_F1));
    EXPECT_EQ(value(items), "T1:0:,T2:0:");
    EXPECT_EQ(value("select count(*) from salesorder"), "0");

    // started from the desk's button: a percent typed, Return for OK
    indialog(d, [&] {
        customerandsalesman(d);
        typetab(d, d->wdelay, "2");
        type(d->wpercentdisc, Q("10"));
        EXPECT_EQ(d->wvaluedisc->value(), 6000);
        EXPECT_EQ(s(d->wsubtotal->text()), "108000.00");
        QTest::keyClick(d->wpercentdisc, Qt::Key_Return);
    }, bybutton(w->btnnew));
    ASSERT_EQ(value(items), "T1:1:C0002,T2:0:") << s(messages.join(u'\n'));
    const std::string order = value("select salesid from rentproduct where id='T1'");
    ASSERT_EQ(rentline(order), "2|60000|10|12000|108000");

    // the edit by F2 shows the rent as stored; a discount amount typed
    // names its percent; its Cancel button keeps the rent
    indialog(d, [&] {
        EXPECT_EQ(d->wprice->value(), 60000);
        EXPECT_EQ(s(d->wpercentdisc->text()), "10") << "the edit priced the rent anew";
        EXPECT_EQ(d->wvaluedisc->value(), 6000);
        EXPECT_EQ(d->wdelay->value(), 2);
        type(d->wvaluedisc, Q("3000"));
        EXPECT_EQ(s(d->wpercentdisc->text()), "5.0000");
        key(d, Qt::Key_Tab);
        EXPECT_EQ(s(d->wsubtotal->text()), "114000.00");
        click(d->btncancel);
    }, bykey(Qt::Key_F2));
    EXPECT_EQ(value(items), "T1:1:C0002,T2:0:");
    EXPECT_EQ(rentline(order), "2|60000|10|12000|108000");

    // the edit from the desk's button: a percent typed, OK clicked
    indialog(d, [&] {
        EXPECT_EQ(s(d->wpercentdisc->text()), "10") << "the edit priced the rent anew";
        type(d->wpercentdisc, Q("15"));
        EXPECT_EQ(d->wvaluedisc->value(), 9000);
        click(d->btnok);
    }, bybutton(w->btnedit));
    EXPECT_EQ(value(items), "T1:1:C0002,T2:0:") << s(messages.join(u'\n'));
    EXPECT_EQ(rentline(order), "2|60000|15|18000|102000");

    // the move to Table 2: typed, then its Cancel button
    auto movetyped = [&](tfrmmoverentfo *m) {
        EXPECT_EQ(s(m->wproductid2->currentData().toString()), "T2");
        EXPECT_EQ(s(m->wpercentdisc1->text()), "15");
        EXPECT_EQ(m->wvaluedisc1->value(), 9000);
        type(m->wpercentdisc, Q("15"));
        EXPECT_EQ(m->wvaluedisc->value(), 9000);
    };
    QObject looking647; // no more looking once this step is over
    whenup(looking647, [&] {
        tfrmmoverentfo *m = w->frmmoverentfo;
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->isVisible());
        activate(m);
        movetyped(m);
        click(m->btncancel);
    }, [&]() -> QWidget * { return w->frmmoverentfo; });
    ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
    bybutton(w->btnmove)();
    QApplication::processEvents();
    EXPECT_EQ(value(items), "T1:1:C0002,T2:0:");
    EXPECT_EQ(rentline(order), "2|60000|15|18000|102000");
    // and by F5: the target's percent typed, Return for OK
    QObject looking661; // no more looking once this step is over
    whenup(looking661, [&] {
        tfrmmoverentfo *m = w->frmmoverentfo;
        EXPECT_TRUE(m->isVisible());
        activate(m);
        movetyped(m);
        QTest::keyClick(m->wpercentdisc, Qt::Key_Return);
    }, [&]() -> QWidget * { return w->frmmoverentfo; });
    ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
    bykey(Qt::Key_F5)();
    QApplication::processEvents();
    EXPECT_FALSE(w->frmmoverentfo->isVisible());
    EXPECT_EQ(value(items), "T1:0:,T2:1:C0002") << s(messages.join(u'\n'));
    EXPECT_EQ(value("select salesid from rentproduct where id='T2'"), order);
    EXPECT_EQ(rentline(order), "2|60000|15|18000|102000");
    EXPECT_EQ(value("select count(*) from logtransactions where fromtransaction=29"), "2");
}

// The end of a rent typed by keys: a group billed by the hour shows times
// of day, so the end box takes a time alone on the day it holds; a group
// billed by the day takes a moment typed day first, date then time, in the
// options' edit formats. A moment that is none is refused naming the
// format and the dialog stays. The end stored is the one typed.
TEST_F(RentalWalk, TheEndOfAnHourlyRentIsTypedAsATimeOfDayAndStored)
{
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QDateTime now = QDateTime::currentDateTime();
    // a minute before the end computed (same day, unless that is midnight)
    const QTime t = QTime(now.time().hour(), now.time().minute()).addSecs(2 * 3600 - 60);
    const QDateTime taken = startwithend(w, kit::DateEdit::Kind::Time, "2599", QDateTime(now.date(), t));
    EXPECT_EQ(taken.time(), t);
    EXPECT_EQ(storedend(), s(taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

TEST_F(RentalWalk, TheEndOfADailyRentIsTypedDayFirstAsAMomentAndStored)
{
    exec("update rentproductgroup set mainunit=2 where id='BIL'");
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    const QDateTime end(QDate::currentDate().addDays(3), QTime(18, 30, 15));
    // 31 February, then the moment
    const QDateTime taken = startwithend(w, kit::DateEdit::Kind::DateTime, "310227 1000", end);
    EXPECT_EQ(taken, end);
    EXPECT_EQ(storedend(), s(end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

// The start dialog closed with Escape, its customer half typed: no rent
// starts, the desk keeps the keyboard and F1 opens the dialog again.
TEST_F(RentalWalk, EscapeInTheStartDialogStartsNoRentAndF1OpensItAgain)
{
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::DbGrid *items = w->gridproduct;
    activate(items);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualRect(items->gridmodel().index(0, 0)).center());
    QApplication::processEvents();
    const std::string orders = value("select count(*) from salesorder");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        bool shown = false, closed = false;
        QObject looking725; // no more looking once this step is over
        whenup(looking725, [&] {
            type(w->frmstartrentfo->wcustomerid, Q("C00"));
            escape(w->frmstartrentfo, shown, closed);
        }, [&]() -> QWidget * { return w->frmstartrentfo; });
        key(w, Qt::Key_F1);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(closed) << "the start dialog stays open after Escape";
        EXPECT_EQ(value("select count(*) from rentproduct where status<>0"), "0") << s(messages.join(u'\n'));
        EXPECT_EQ(value("select count(*) from salesorder"), orders);
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
}

// Numbers typed wrong into every number box of the desk, of its start
// dialog, of its reservation page and of its payment page: the customer
// typed first stays, the rent, the reservation and the payment saved hold no
// amount of 10^15 or more, and Escape in the customer finder keeps the
// reservation typed.
TEST_F(RentalWalk, LettersMinusSignsAndHugeNumbersInEveryBoxAreRefusedAndLoseNothingElse)
{
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    activate(w);
    spins(w, {w->wrefreshtime});

    // the start dialog: customer and salesman first, then every number box
    ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
    bool dialogshown = false;
    std::string customer;
    QObject looking756; // no more looking once this step is over
    whenup(looking756, [&] {
        tfrmstartrentfo *d = w->frmstartrentfo;
        dialogshown = d->isVisible();
        customerandsalesman(d);
        spins(d, {d->wdelay, d->wremain, d->wprice, d->wvaluedisc, d->wtotdisc, d->wdp, d->wperson});
        // a foreign currency shows the two rate boxes; the company's own after
        EXPECT_FALSE(d->wrateused->isVisible());
        pickcurrency(d, "US Dollar");
        EXPECT_TRUE(d->wratedefault->isVisible() && d->wrateused->isVisible());
        spins(d, {d->wratedefault, d->wrateused});
        pickcurrency(d, "Rupiah");
        customer = s(d->wcustomerid->text());
        typetab(d, d->wdelay, "2");
        d->wmemo->setFocus();
        QTest::keyClick(d->wmemo, Qt::Key_Return); // OK
        QApplication::processEvents();
        if (d->isVisible()) {
            ADD_FAILURE() << "the start dialog stays open: " << s(messages.join(u'\n'));
            d->close();
        }
    }, [&]() -> QWidget * { return w->frmstartrentfo; });
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    key(w, Qt::Key_F1);
    ASSERT_TRUE(dialogshown);
    EXPECT_EQ(customer, "C0002");
    EXPECT_EQ(value("select concat(status,'|',customerid) from rentproduct where id='T1'"), "1|C0002")
        << s(messages.join(u'\n'));

    // the reservation page: the down payment box, then Escape in the customer finder
    newreservation(w);
    typetab(w, w->wrmemo, "Two tables");
    spins(w, {w->wrdp});
    typetab(w, w->wrdp, "50000");
    bool findershown = false, closed = false;
    QObject looking791; // no more looking once this step is over
    whenup(looking791, [&] {
        escape(frmfindcustomerfo(), findershown, closed);
    }, [&]() -> QWidget * { return frmfindcustomerfo(); });
    w->wrcustomer->setFocus();
    QTest::keyClick(w->wrcustomer, Qt::Key_Return);
    EXPECT_TRUE(findershown);
    EXPECT_TRUE(closed) << "the customer finder stays open after Escape";
    EXPECT_EQ(s(w->wrentid->currentData().toString()), "T2");
    EXPECT_EQ(s(w->wrmemo->text()), "Two tables");
    EXPECT_EQ(w->wrdp->value(), 50000);
    type(w->wrcustomer, Q("C0002"));
    key(w, Qt::Key_Tab);
    messages.clear();
    press(w->btnreservsave);
    EXPECT_EQ(value("select concat(productrentid,'|',customerid,'|',0e0+downpayment) from productrentreserv"),
              "T2|C0002|50000")
        << s(messages.join(u'\n'));
    // the running rent checked out into the payment page: its amount cell
    activate(w);
    w->ttabwidget1->setCurrentWidget(w->tabtrans);
    ASSERT_NO_FATAL_FAILURE(checkout(w));
    tfrmsalestransfo *pw = w->paymentwindow;
    kit::DbGrid *pay = pw->wgridpayments;
    const int row = std::max(0, pay->dataSet()->currentDisplayRow());
    ASSERT_TRUE(typecell(pay, row, "paymenttype", Q("1")));
    int debit = -1;
    for (int c = 0; c < pay->columnCountDefined(); ++c)
        if (pay->column(c).field == Q("debit"))
            debit = c;
    ASSERT_GE(debit, 0);
    auto shown = [&] {
        QString t = pay->gridmodel().index(row, debit).data().toString();
        return t.remove(u',').trimmed();
    };
    for (const tattempt &a : attempts) {
        SCOPED_TRACE(std::string("payment typed ") + a.typed);
        ASSERT_TRUE(typecell(pay, row, "debit", Q("1000")));
        messages.clear();
        typecell(pay, row, "debit", Q(a.typed));
        const QString after = shown();
        bool ok = false;
        const double v = after.toDouble(&ok);
        EXPECT_TRUE(ok) << s(after);
        EXPECT_LT(std::fabs(v), 1e15);
        if (std::string(a.typed).find('9') != std::string::npos)
            EXPECT_TRUE(v == 1000 && !messages.isEmpty()) << "a number too large taken as " << s(after);
        else
            EXPECT_TRUE(v == 1000 || std::find(a.taken.begin(), a.taken.end(), v) != a.taken.end() ||
                        !messages.isEmpty())
                << "taken as " << s(after);
    }
    tried.push_back("wgridpayments.debit");
    ASSERT_TRUE(typecell(pay, row, "debit", Q("120000")));
    activate(pw);
    pw->setFocus();
    messages.clear();
    key(pw, Qt::Key_F3);
    EXPECT_FALSE(pw->module().sqlsales->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select 0e0+sum(debit) from salespayments"), "120000");
    std::cout << tried.size() << " number boxes:";
    for (const std::string &t : tried)
        std::cout << ' ' << t;
    std::cout << std::endl;
    for (const char *box : {"wrefreshtime", "wdelay", "wprice", "wperson", "wdp", "wratedefault", "wrateused", "wrdp"})
        EXPECT_NE(std::find(tried.begin(), tried.end(), std::string(box)), tried.end()) << box << " not tried";
    EXPECT_EQ(value("select (select count(*) from salesorderdetail where greatest(abs(salesqty),abs(price),"
                    "abs(netamount))>=1e15)+(select count(*) from productrentreserv where abs(downpayment)>=1e15)+"
                    "(select count(*) from salespayments where abs(debit)>=1e15)+"
                    "(select count(*) from journaltrans where greatest(abs(debit),abs(credit))>=1e15)"),
              "0");
}

// Every dialog of the desk closed with Escape over a running rent: the
// shortcut editor, the rent order's print dialog, the edit dialog (F2,
// after a duration and a customer typed) and the move dialog (F5, after
// numbers typed wrong into its boxes). The rent keeps its table, its
// duration, its customer and its order, and the desk keeps the keyboard:
// the next dialog comes by its key. Then the rent checked out into the
// payment page (F7), its payment typed, and the page's own finders closed
// with Escape: the payment typed stays, F3 saves it, and the invoice's print
// dialog closes with Escape too, as does a saved reservation's.
TEST_F(RentalWalk, EscapeInEveryDialogOfTheDeskChangesNothingAndTheDeskKeepsItsKeys)
{
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
    QObject looking878; // no more looking once this step is over
    whenup(looking878, [&] {
        tfrmstartrentfo *d = w->frmstartrentfo;
        customerandsalesman(d);
        typetab(d, d->wdelay, "2");
        d->wmemo->setFocus();
        QTest::keyClick(d->wmemo, Qt::Key_Return);
    }, [&]() -> QWidget * { return w->frmstartrentfo; });
    activate(w->gridproduct);
    w->gridproduct->setFocus();
    key(w, Qt::Key_F1);
    const std::string rent = "select concat(r.status,'|',r.customerid,'|',r.salesid,'|',0e0+d.salesqty) from rentproduct "
                             "r join salesorderdetail d on d.salesid=r.salesid where r.id='T1'";
    const std::string before = value(rent);
    ASSERT_EQ(before.substr(0, 8), "1|C0002|") << s(messages.join(u'\n'));
    enum tdialog { shortcuts, print, edit, move };
    for (const tdialog k : {shortcuts, print, edit, move}) {
        const char *names[] = {"shortcut editor", "print dialog", "edit", "move"};
        SCOPED_TRACE(names[k]);
        const int windows = shownwindows();
        const bool typed = k != print; // a dialog typed into first
        const auto seen = typed ? std::make_shared<tescaped>() : escapenext();
        QObject looking900; // no more looking once this step is over
        if (typed) {
            whenup(looking900, [&] {
                if (k == shortcuts) {
                    // F9 typed as the first action's new key
                    QWidget *d = QApplication::activeModalWidget();
                    ASSERT_NE(d, nullptr);
                    activate(d);
                    auto *first = d->findChild<QKeySequenceEdit *>();
                    ASSERT_NE(first, nullptr);
                    first->setFocus();
                    QTest::keyClick(first, Qt::Key_F9);
                    // the box takes it as the whole key once no other follows
                    EXPECT_TRUE(QTest::qWaitFor([first] { return first->keySequence() == QKeySequence(Qt::Key_F9); },
                                                3000));
                    escape(d, seen->shown, seen->closed);
                } else if (k == edit) {
                    tfrmstartrentfo *d = w->frmstartrentfo;
                    type(d->wdelay, Q("5"));
                    type(d->wcustomerid, Q("C0001"));
                    escape(d, seen->shown, seen->closed);
                } else {
                    tfrmmoverentfo *d = w->frmmoverentfo;
                    spins(d, {d->wvaluedisc1, d->wprice, d->wvaluedisc});
                    escape(d, seen->shown, seen->closed);
                }
            });
        }
        ASSERT_TRUE(clickrow(w->gridproduct, Q("T1")));
        activate(w->gridproduct);
        w->gridproduct->setFocus();
        messages.clear();
        // the order's print asks next whether its tax invoice prints too: No
        answer = k == print ? QMessageBox::No : QMessageBox::Yes;
        if (k == shortcuts)
            press(w->btnshortcut);
        else if (k == print)
            press(w->btnprint);
        else
            key(w, k == edit ? Qt::Key_F2 : Qt::Key_F5);
        waitfor(*seen);
        answer = QMessageBox::Yes;
        std::cout << names[k] << ": " << seen->dialog << " " << s(messages.join(u'|')) << std::endl;
        EXPECT_TRUE(seen->shown) << s(messages.join(u'\n'));
        EXPECT_TRUE(seen->closed) << seen->dialog << " stays open after Escape";
        EXPECT_EQ(shownwindows(), windows) << "a window came up after Escape";
        EXPECT_EQ(value(rent), before);
        EXPECT_EQ(value("select count(*) from rentproduct where status<>0"), "1");
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
    std::cout << tried.size() << " number boxes of the move dialog:";
    for (const std::string &t : tried)
        std::cout << ' ' << t;
    std::cout << std::endl;

    // the payment page: the payment typed, then each finder of the page
    ASSERT_NO_FATAL_FAILURE(checkout(w));
    tfrmsalestransfo *pw = w->paymentwindow;
    kit::SqlQuery *h = pw->module().sqlsales;
    kit::DbGrid *pay = pw->wgridpayments;
    const int row = std::max(0, pay->dataSet()->currentDisplayRow());
    ASSERT_TRUE(typecell(pay, row, "paymenttype", Q("1")));
    ASSERT_TRUE(typecell(pay, row, "debit", Q("120000")));
    auto paid = [&] {
        QStringList cells;
        for (int c = 0; c < pay->columnCountDefined(); ++c)
            cells << pay->gridmodel().index(row, c).data().toString();
        return s(cells.join(u'|'));
    };
    const std::string typed = paid();
    int finders = 0;
    for (QToolButton *b : pw->findChildren<QToolButton *>()) {
        if (!b->isVisible() || !b->isEnabled() || !b->objectName().startsWith(Q("btn")))
            continue;
        SCOPED_TRACE(s(b->objectName()));
        const auto seen = escapenext();
        messages.clear();
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        waitfor(*seen);
        if (!seen->shown)
            continue; // a button of the page that opens nothing here
        ++finders;
        std::cout << s(b->objectName()) << ": " << seen->dialog << std::endl;
        EXPECT_TRUE(seen->closed) << seen->dialog << " stays open after Escape";
        EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
        EXPECT_EQ(paid(), typed);
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
    EXPECT_GE(finders, 1);
    activate(pw);
    pw->setFocus();
    messages.clear();
    key(pw, Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select 0e0+sum(debit) from salespayments"), "120000");
    // the invoice's print dialog
    {
        const int windows = shownwindows();
        const auto seen = escapenext();
        messages.clear();
        answer = QMessageBox::No; // no tax invoice asked for after it
        activate(pw);
        pw->setFocus();
        key(pw, Qt::Key_F6);
        waitfor(*seen);
        answer = QMessageBox::Yes;
        std::cout << "invoice print: " << seen->dialog << " " << s(messages.join(u'|')) << std::endl;
        EXPECT_TRUE(seen->shown) << "F6 on the payment page opens no print dialog: " << s(messages.join(u'\n'));
        EXPECT_TRUE(seen->closed) << seen->dialog << " stays open after Escape";
        EXPECT_EQ(shownwindows(), windows) << "a window came up after Escape";
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
    // a reservation saved, then its print dialog
    newreservation(w);
    typetab(w, w->wrcustomer, "C0002");
    typetab(w, w->wrmemo, "Two tables");
    messages.clear();
    press(w->btnreservsave);
    const std::string reservation = "select concat(productrentid,'|',customerid,'|',memo,'|',done) from productrentreserv";
    ASSERT_EQ(value(reservation), "T2|C0002|Two tables|0") << s(messages.join(u'\n'));
    {
        const int windows = shownwindows();
        const auto seen = escapenext();
        ASSERT_TRUE(w->btnreservprint->isEnabled());
        press(w->btnreservprint);
        waitfor(*seen);
        EXPECT_TRUE(seen->shown) << "no print dialog for the reservation: " << s(messages.join(u'\n'));
        EXPECT_TRUE(seen->closed) << seen->dialog << " stays open after Escape";
        EXPECT_EQ(shownwindows(), windows) << "a window came up after Escape";
        EXPECT_EQ(value(reservation), "T2|C0002|Two tables|0");
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
}

// The payment page is a sales invoice window held to one invoice at a
// time. Before any check-out its list is closed. Table 1 (two hours) and
// Table 2 (one hour, another customer's) rented; Table 1 checked out with
// F7 and paid in cash: the page lists that invoice alone. Table 2 checked
// out and paid: only Table 2's, though both invoices are stored; the bar's
// page and page count are as they were before. Going through the list
// changes nothing: the bar's first, previous, next and last keep the one
// invoice, and a page picked in the page box leaves the list as it is.
TEST_F(RentalWalk, ThePaymentPageListsTheInvoiceOfTheLastCheckOutAlone)
{
    start();
    auto *w = openmenu<tfrmrenttransfo>("rent|renttrans");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    tfrmsalestransfo *pw = w->paymentwindow;
    ASSERT_NE(pw, nullptr);
    kit::SqlQuery *h = pw->module().sqlsales;
    tqvdbbutton *bar = pw->wbuttonsdetail;
    EXPECT_FALSE(h->active());
    w->ttabwidget1->setCurrentWidget(w->tabpayment);
    QApplication::processEvents();
    shot("walk-rent-payment-page-before-check-out");
    w->ttabwidget1->setCurrentWidget(w->tabtrans);
    ASSERT_TRUE(startrent(w, "T1", "2"));
    ASSERT_TRUE(startrent(w, "T2", "1", "C0003"));
    auto checkoutandpay = [&](const char *item, const char *amount) {
        std::string invoice;
        EXPECT_TRUE(clickrow(w->gridproduct, Q(item))) << item;
        activate(w->gridproduct);
        w->gridproduct->setFocus();
        messages.clear();
        answer = QMessageBox::Yes;
        key(w, Qt::Key_F7);
        EXPECT_EQ(w->ttabwidget1->currentWidget(), w->tabpayment) << s(messages.join(u'\n'));
        if (!h->editing())
            return invoice;
        invoice = s(h->fieldByName(Q("salesid"))->asString());
        kit::DbGrid *pay = pw->wgridpayments;
        const int row = std::max(0, pay->dataSet()->currentDisplayRow());
        EXPECT_TRUE(typecell(pay, row, "paymenttype", Q("1")));
        EXPECT_TRUE(typecell(pay, row, "debit", Q(amount)));
        activate(pw);
        pw->setFocus();
        key(pw, Qt::Key_F3);
        EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
        return invoice;
    };
    auto listed = [&] {
        QStringList ids;
        for (int r = 0; r < h->recordCount(); ++r)
            ids << h->displayValue(r, h->fieldByName(Q("salesid"))->index()).toString();
        return s(ids.join(u','));
    };
    const int page = bar->page(), pages = bar->pagecount();
    const std::string first = checkoutandpay("T1", "120000");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + first + "'"), "1");
    EXPECT_EQ(listed(), first);
    const std::string second = checkoutandpay("T2", "60000");
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(listed(), second);
    EXPECT_EQ(value("select group_concat(salesid order by salesid) from sales where kind=0"),
              std::min(first, second) + "," + std::max(first, second));
    EXPECT_EQ(bar->page(), page);
    EXPECT_EQ(bar->pagecount(), pages);
    for (dbbuttonty b : {dbb_first, dbb_prev, dbb_next, dbb_last}) {
        SCOPED_TRACE(static_cast<int>(b));
        if (QAbstractButton *button = bar->button(b); button && button->isVisible() && button->isEnabled()) {
            activate(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
        }
        EXPECT_EQ(s(h->fieldByName(Q("salesid"))->asString()), second);
    }
    if (bar->pagebox() && bar->pagebox()->isVisible()) {
        EXPECT_TRUE(pickpage(bar, dbtoolstext(dbt_first)));
        EXPECT_EQ(listed(), second);
    }
}

} // namespace
