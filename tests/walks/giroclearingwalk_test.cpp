// Giros cleared in the customer and supplier giro lists, as a clerk does it,
// each giro made by the keys in the window that takes it: on sales invoices
// (one paid whole, one in part), as a customer's refund on a return, as a
// down payment with a sales order, on a purchase, as a supplier's refund on
// a purchase return. Each execution, through its dialog, books the giro
// between the payment type's account and the party's receivable, payable or
// down payments under the next journal number of the division's own series,
// accepts the payment line it stands for, writes the audit row and marks the
// invoice paid in full only when nothing of it is left; its cancel takes all
// of that back and gives the journal number back to no one. Refusals: a
// date in a closed period, a giro another station executed or cancelled
// meanwhile, giros that cannot post, what the dialog's boxes do not take, a
// clerk's rights.
#include "dataentry/paymentref.h"
#include "finance/frmexecgiro.h"
#include "finance/frmgirolist.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/frmpurchase.h"
#include "sales/frmsalestrans.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/support/userlogin.h"
#include "tests/walks/programwalk.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <unistd.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }
std::string iso(const QDate &d) { return s(d.toString(Qt::ISODate)); }

class GiroClearingWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        if (!clerk.isEmpty())
            dropaccount(clerk);
    }
    std::string said() { return s(messages.join(u'\n')); }

    // The company's working date (this year) and a clerk who works on it,
    // his documents made out for salesman S001.
    void asclerk(const QHash<QString, QString> &rights = {{Q("001003"), Q("True")}, {Q("027002"), Q("S001")}})
    {
        exec("update company set currentdate='" + iso(working) + "'");
        clerk = Q("gc") + QString::number(::getpid());
        ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, clerkpw, rights);
        ASSERT_TRUE(relogin(clerk, clerkpw)) << said();
    }

    // A sales invoice (or order) to Hotel Sejahtera: one bag of rice at its
    // price, and on its payments page a giro line of `amount` with
    // reference `ref`, its accepted mark cleared in the reference dialog.
    // Its number.
    std::string invoicewithgiro(const char *ref, const char *amount, bool order = false)
    {
        auto *w = qobject_cast<tfrmsalestransfo *>(order ? docwindow("sales|salesorder", "frmsalesorderfo")
                                                         : docwindow("sales|sales", "frmsalestransfo"));
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return {};
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlsales->editing()) << said();
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0003");
        firstline(w->wgrid);
        EXPECT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
        EXPECT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("1")));
        const std::string id = s(w->module().sqlsales->fieldByName(Q("salesid"))->asString());
        key(w, Qt::Key_6, Qt::ControlModifier);
        QApplication::processEvents();
        giroline(w->wgridpayments, ref, amount);
        messages.clear();
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(w->lastsaveok()) << said();
        return id;
    }

    // The payment grid's first row made a giro (type 4): its reference
    // dialog given `ref` and `amount`, its accepted mark cleared, OK.
    void giroline(kit::DbGrid *grid, const char *ref, const char *amount)
    {
        bool seen = false;
        onmodal([&seen, ref, amount](QWidget &modal) {
            auto *d = qobject_cast<tpaymentrefbase *>(&modal);
            if (!d || !d->isVisible())
                return false;
            activate(d);
            seen = true;
            type(d->wmemo, Q(ref));
            QTest::keyClick(d->wmemo, Qt::Key_Tab);
            type(d->wvalue, Q(amount));
            QTest::keyClick(d->wvalue, Qt::Key_Tab);
            if (d->waccepted->isChecked()) {
                d->waccepted->setFocus();
                QTest::keyClick(d->waccepted, Qt::Key_Space);
            }
            QTest::mouseClick(d->tbutton1, Qt::LeftButton);
            return true;
        });
        EXPECT_TRUE(typecell(grid, 0, "paymenttype", Q("4"))) << said();
        EXPECT_TRUE(seen) << "no reference dialog";
    }

    // F1 in a purchase (or purchase return) window: the head office, the
    // food supplier, a return's invoice switch set off by Space when
    // `noinvoice`, and a purchaser.
    void purchasehead(tfrmpurchasefo *p, bool noinvoice = false)
    {
        barkey(p, Qt::Key_F1);
        ASSERT_TRUE(p->module().sqlpurchase->editing()) << said();
        typetab(p, p->wdivision, "HO");
        typetab(p, p->wsupplierid, "V0001");
        if (noinvoice && p->wperinvoice->isChecked()) {
            activate(p->wperinvoice);
            p->wperinvoice->setFocus();
            QTest::keyClick(p->wperinvoice, Qt::Key_Space);
            QApplication::processEvents();
        }
        ASSERT_TRUE(!noinvoice || !p->wperinvoice->isChecked());
        if (p->wpurchaserid->text().isEmpty())
            typetab(p, p->wpurchaserid, "E001");
    }

    // A purchase from the food supplier of a bag of rice at 50,000 and 11%
    // tax, paid whole (55,500) by a giro `ref` handed over. Its number.
    std::string purchasewithgiro(const char *ref)
    {
        auto *p = qobject_cast<tfrmpurchasefo *>(docwindow("purchase|purchase", "frmpurchasefo"));
        EXPECT_NE(p, nullptr) << said();
        if (!p)
            return {};
        purchasehead(p);
        kit::SqlQuery *l = p->module().sqlpurchasedetail;
        newline(p->wgrid);
        EXPECT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "productid", Q("P0001")));
        EXPECT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "purchaseqty", Q("1")));
        EXPECT_TRUE(typecell(p->wgrid, l->currentDisplayRow(), "price", Q("50000")));
        key(p, Qt::Key_Escape);
        activate(p);
        key(p, Qt::Key_6, Qt::ControlModifier);
        if (p->module().sqlpaymentdetail->recordCount() == 0)
            firstline(p->wgridpayments);
        giroline(p->wgridpayments, ref, "55500");
        activate(p);
        key(p, Qt::Key_Escape);
        messages.clear();
        barkey(p, Qt::Key_F3);
        EXPECT_TRUE(p->lastsaveok()) << said();
        return s(p->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
    }

    // The customer (or supplier) giro list of this year's giros, processed.
    tgirolistfo *giroslist(bool customer = true)
    {
        openmenu<QWidget>(customer ? "accounting|repgirocustomer" : "accounting|repgirosupplier");
        auto *w = main->findChild<tgirolistfo *>(Q(customer ? "repcustomergirofo" : "repsuppliergirofo"));
        EXPECT_NE(w, nullptr) << said();
        if (!w)
            return nullptr;
        activate(w);
        typedate(w, w->wdate1, QDate(working.year(), 1, 1));
        typedate(w, w->wdate2, QDate(working.year(), 12, 31));
        click(w->btnprocess);
        return w;
    }
    static void click(QAbstractButton *b)
    {
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }

    // What the execution dialog showed.
    struct tshown {
        bool seen = false, closed = false;
        QString caption, type, ref, amount, currency;
        QDate date;
        bool datelocked = false;
    };
    // The giro `ref` clicked in the list and its execution dialog answered
    // by `act` (nothing: Return on the date it offers).
    tshown execute(tgirolistfo *w, const char *ref, std::function<void(tfrmexecgirofo &)> act = {})
    {
        tshown shown;
        EXPECT_TRUE(clickrow(w->wgrid, Q(ref))) << ref;
        onmodal([&shown, act](QWidget &modal) {
            auto *d = qobject_cast<tfrmexecgirofo *>(&modal);
            if (!d)
                return false;
            activate(d);
            shown.seen = true;
            shown.caption = d->windowTitle();
            shown.type = d->wpaymenttype->text();
            shown.ref = d->wpaymentref->text();
            shown.amount = d->wgiro->text();
            shown.currency = d->wcurrtrans->text();
            shown.date = d->wdate->date();
            shown.datelocked = d->wdate->isReadOnly();
            QPointer<QDialog> open(d);
            if (act)
                act(*d);
            else
                modalkey(*d, Qt::Key_Return);
            QApplication::processEvents();
            shown.closed = !open || !open->isVisible();
            return true;
        });
        messages.clear();
        click(w->btnexecute);
        return shown;
    }
    // The giro `ref` clicked and its cancel question answered Yes.
    void cancel(tgirolistfo *w, const char *ref)
    {
        EXPECT_TRUE(clickrow(w->wgrid, Q(ref))) << ref;
        realboxes(true);
        bool asked = false;
        onmodal([this, &asked](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box)
                return false;
            asked = true;
            // what follows the answer is kept as the other messages are
            realboxes(false);
            answerbox(*box, true);
            return true;
        });
        messages.clear();
        click(w->btncancelexec);
        realboxes(false);
        EXPECT_TRUE(asked);
    }

    // The action column's text of the current row, as the grid paints it.
    static std::string state(tgirolistfo *w)
    {
        const QModelIndex at = w->wgrid->model()->index(w->wgrid->currentIndex().row(), 0);
        return s(w->wgrid->lookupText(0, at.data(Qt::EditRole)));
    }
    std::string giro(const char *ref, const char *fields)
    {
        return value(std::string("select concat_ws('|',") + fields + ") from customergiro where paymentref='" + ref +
                     "'");
    }
    std::string paid(const std::string &invoice)
    {
        return value("select concat_ws('|',paidinfull,ifnull(date(paidinfulldate),'-'),ifnull(paidinfullref,'')) "
                     "from sales where salesid='" +
                     invoice + "'");
    }
    // The invoice's giro line: its amount and accepted mark.
    std::string line(const std::string &invoice, const char *ref)
    {
        return value("select group_concat(concat(round(debit),':',accepted)) from salespayments where salesid='" +
                     invoice + "' and refpayment='" + ref + "'");
    }
    // A journal's lines: account, debit, credit.
    std::string journal(const std::string &jtid)
    {
        return value("select group_concat(concat(accountid,' D',round(debit),' C',round(credit)) order by accountid) "
                     "from journaltrans where jtid='" +
                     jtid + "'");
    }
    long counter() { return std::stol(value("select journalentryidno from division where id='HO'")); }
    // The division's journal number `n` as its format writes it.
    std::string number(long n)
    {
        const std::string format = value("select frmjournalentryid from division where id='HO'");
        const auto at = format.find('%');
        return format.substr(0, at) + s(QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')));
    }

    QString clerk;
    const QString clerkpw = QStringLiteral("Gcw#2027pw");
    const QDate working = QDate(QDate::currentDate().year(), 2, 10);
};

// Two giros on invoices, one of them all of its invoice, one part of it.
TEST_F(GiroClearingWalk, AnExecutionPostsTheGiroUnderTheNextJournalNumberAndPaysTheInvoiceOnlyWhenNothingIsLeft)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    // its price at level one, 72,000, and 11% tax: 79,920 owed on each
    const std::string whole = invoicewithgiro("GC-WHOLE", "79920");
    const std::string part = invoicewithgiro("GC-PART", "30000");
    ASSERT_FALSE(whole.empty() || part.empty());
    EXPECT_EQ(
        value("select round(sum(debit-credit)) from journaltrans where jtid='" + whole + "' and accountid='12.001'"),
        "79920");
    EXPECT_EQ(line(whole, "GC-WHOLE"), "79920:0");
    EXPECT_EQ(giro("GC-WHOLE", "kind,round(giroin),round(giroout),transid,transidref,accepted,ifnull(jtid,'')"),
              "0|79920|0|" + whole + "|" + whole + "|0|");
    EXPECT_EQ(paid(whole), "0|-|");
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr);

    // the part giro, on the working date the dialog offers
    const long first = counter();
    const std::string logs = value("select count(*) from logtransactions");
    tshown shown = execute(w, "GC-PART");
    ASSERT_TRUE(shown.seen) << said();
    EXPECT_TRUE(shown.closed);
    EXPECT_EQ(s(shown.caption), "Execute a Giro Received");
    EXPECT_EQ(s(shown.type + u'|' + shown.ref + u'|' + shown.currency), "Giro|GC-PART|IDR");
    EXPECT_EQ(shown.date, working);
    EXPECT_FALSE(shown.datelocked);
    EXPECT_EQ(counter(), first + 1) << said();
    const std::string jpart = giro("GC-PART", "jtid");
    EXPECT_EQ(jpart, number(first + 1));
    EXPECT_EQ(giro("GC-PART", "accepted,date(accepteddate)"), "1|" + iso(working));
    // to the giro type's bank account, off the customer's receivable
    EXPECT_EQ(journal(jpart), "11.002 D30000 C0,12.001 D0 C30000");
    EXPECT_EQ(value("select group_concat(distinct concat_ws('|',date(jtdate),memo,reftransaction,division,usercreate)) "
                    "from journaltrans where jtid='" +
                    jpart + "'"),
              iso(working) + "|Giro received: GC-PART|Giro received: GC-PART|HO|" + s(clerk));
    EXPECT_EQ(line(part, "GC-PART"), "30000:1");
    EXPECT_EQ(paid(part), "0|-|"); // 49,920 of it still owed
    EXPECT_EQ(value("select count(*) from logtransactions"), s(QString::number(std::stol(logs) + 1)));
    EXPECT_EQ(value("select concat_ws('|',fromtransaction,userid,left(summary,length('CUSTOMER GIRO => ID:" + part +
                    "'))) from logtransactions order by id desc limit 1"),
              "12|" + s(clerk) + "|CUSTOMER GIRO => ID:" + part);
    EXPECT_EQ(state(w), "Executed");
    // an executed giro is only cancelled
    EXPECT_FALSE(w->btnexecute->isEnabled());
    EXPECT_TRUE(w->btncancelexec->isEnabled());

    // the whole giro, on a date typed into the dialog
    const QDate on = working.addDays(4);
    shown = execute(w, "GC-WHOLE", [this, on](tfrmexecgirofo &d) {
        typedatetime(&d, d.wdate, QDateTime(on, QTime(0, 0)));
        QTest::mouseClick(d.btnok, Qt::LeftButton);
    });
    ASSERT_TRUE(shown.seen) << said();
    const std::string jwhole = giro("GC-WHOLE", "jtid");
    EXPECT_EQ(jwhole, number(first + 2));
    EXPECT_EQ(journal(jwhole), "11.002 D79920 C0,12.001 D0 C79920");
    EXPECT_EQ(line(whole, "GC-WHOLE"), "79920:1");
    EXPECT_EQ(paid(whole), "1|" + iso(on) + "|" + whole);
    EXPECT_EQ(paid(part), "0|-|");

    // its cancel: the line open again, the journal gone, the invoice owed
    // again, the number kept used
    cancel(w, "GC-WHOLE");
    EXPECT_EQ(giro("GC-WHOLE", "accepted,ifnull(accepteddate,'-'),ifnull(jtid,'')"), "0|-|") << said();
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + jwhole + "'"), "0");
    EXPECT_EQ(line(whole, "GC-WHOLE"), "79920:0");
    EXPECT_EQ(paid(whole), "0|-|");
    EXPECT_EQ(counter(), first + 2);
    EXPECT_EQ(state(w), "Not yet");
    EXPECT_TRUE(w->btnexecute->isEnabled());
    EXPECT_FALSE(w->btncancelexec->isEnabled());
    // executed again: a fresh number, not the one cancelled
    shown = execute(w, "GC-WHOLE");
    ASSERT_TRUE(shown.seen) << said();
    EXPECT_EQ(giro("GC-WHOLE", "jtid"), number(first + 3));
    EXPECT_EQ(journal(number(first + 3)), "11.002 D79920 C0,12.001 D0 C79920");
    EXPECT_EQ(paid(whole), "1|" + iso(working) + "|" + whole);
    // the other giro's journal untouched throughout
    EXPECT_EQ(journal(jpart), "11.002 D30000 C0,12.001 D0 C30000");
    ztest::RawConnection raw(db.toStdString());
    EXPECT_TRUE(ztest::balancedentry(raw, number(first + 3)));
}

// A giro dated into a closed period, and giros another station cleared or
// uncleared after the list was read: refused with the reason, nothing
// written, the journal number not used up.
TEST_F(GiroClearingWalk, AGiroIsRefusedInAClosedPeriodAndWhenAnotherStationClearedItMeanwhile)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string held = invoicewithgiro("GC-HELD", "30000");
    const std::string other = invoicewithgiro("GC-OTHER", "20000");
    ASSERT_FALSE(held.empty() || other.empty());
    // the head office's books closed through the day before the working date
    const QDate through = working.addDays(-1);
    exec("insert into journalclose (jtid,jtdate,accountid,division) values ('I/CL-1','" + iso(through) +
         "','31.002','HO')");
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr);
    const long first = counter();
    const std::string logs = value("select count(*) from logtransactions");
    const auto untouched = [&](const char *ref, const std::string &invoice, const char *amount) {
        EXPECT_EQ(giro(ref, "accepted,ifnull(accepteddate,'-'),ifnull(jtid,'')"), "0|-|") << ref;
        EXPECT_EQ(line(invoice, ref), std::string(amount) + ":0") << ref;
        EXPECT_EQ(counter(), first) << ref;
        EXPECT_EQ(value("select count(*) from journaltrans where memo like '%" + std::string(ref) + "'"), "0");
        EXPECT_EQ(value("select count(*) from logtransactions"), logs) << ref;
    };
    for (const QDate &on : {through.addDays(-5), through}) {
        SCOPED_TRACE(iso(on));
        tshown shown = execute(w, "GC-HELD", [this, on](tfrmexecgirofo &d) {
            typedatetime(&d, d.wdate, QDateTime(on, QTime(0, 0)));
            QTest::mouseClick(d.btnok, Qt::LeftButton);
        });
        ASSERT_TRUE(shown.seen);
        EXPECT_NE(said().find("The books of this period are closed; nothing was saved:"), std::string::npos) << said();
        EXPECT_NE(said().find("closed through " + iso(through)), std::string::npos) << said();
        EXPECT_NE(said().find("dated " + iso(on)), std::string::npos) << said();
        untouched("GC-HELD", held, "30000");
        EXPECT_EQ(state(w), "Not yet");
        EXPECT_TRUE(w->btnexecute->isEnabled());
    }
    // the first open day takes it
    ASSERT_TRUE(execute(w, "GC-HELD").seen);
    EXPECT_EQ(giro("GC-HELD", "accepted,date(accepteddate),jtid"), "1|" + iso(working) + "|" + number(first + 1))
        << said();

    // another station executes GC-OTHER, then this one tries: refused
    exec("update customergiro set accepted=1,accepteddate='" + iso(working) +
         "',jtid='X/JE-1' where paymentref='GC-OTHER'");
    exec("update salespayments set accepted=1 where refpayment='GC-OTHER'");
    const long before = counter();
    const std::string logged = value("select count(*) from logtransactions");
    ASSERT_TRUE(execute(w, "GC-OTHER").seen);
    EXPECT_NE(said().find("Another station executed or cancelled this giro meanwhile; nothing was done:"),
              std::string::npos)
        << said();
    EXPECT_EQ(giro("GC-OTHER", "accepted,jtid"), "1|X/JE-1");
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(value("select count(*) from journaltrans where memo like '%GC-OTHER'"), "0");
    EXPECT_EQ(value("select count(*) from logtransactions"), logged);
    EXPECT_EQ(paid(other), "0|-|");

    // another station cancels GC-HELD's execution, then this one tries
    const std::string jheld = number(first + 1);
    exec("update customergiro set accepted=0,accepteddate=null,jtid='' where paymentref='GC-HELD'");
    exec("update salespayments set accepted=0 where refpayment='GC-HELD'");
    exec("delete from journaltrans where jtid='" + jheld + "'");
    ASSERT_TRUE(clickrow(w->wgrid, Q("GC-HELD")));
    EXPECT_EQ(state(w), "Executed"); // as the list read it
    cancel(w, "GC-HELD");
    EXPECT_NE(said().find("Another station executed or cancelled this giro meanwhile; nothing was done:"),
              std::string::npos)
        << said();
    EXPECT_EQ(giro("GC-HELD", "accepted,ifnull(jtid,'')"), "0|");
    EXPECT_EQ(value("select count(*) from logtransactions"), logged);
}

// What the execution dialog's boxes take, typed and sent by Return: the
// date box no letters (said, the dialog stays up on its date) and, emptied,
// the date it held; the rate box no letters and no minus. The rate typed
// sets the journal's amounts (the company's rate over it); a rate of 0
// books the giro's amount as it is; a rate so large that the giro would
// book nothing is refused, nothing done.
TEST_F(GiroClearingWalk, TheDialogRefusesADateThatIsNoneAndARateThatLeavesTheGiroNoAmount)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string half = invoicewithgiro("GC-HALF", "30000");
    const std::string zero = invoicewithgiro("GC-ZERO", "20000");
    const std::string big = invoicewithgiro("GC-BIG", "10000");
    ASSERT_FALSE(half.empty() || zero.empty() || big.empty());
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr);
    const long first = counter();

    const auto retype = [](QWidget *box, const char *text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, Q(text));
    };
    const auto ratetext = [](tfrmexecgirofo &d) {
        QLineEdit *edit = d.wrateused->findChild<QLineEdit *>();
        return s(edit ? edit->text() : QString());
    };
    std::string refused;
    bool stayed = false;
    QDate kept;
    std::vector<std::string> rates;
    tshown shown = execute(w, "GC-HALF", [&](tfrmexecgirofo &d) {
        retype(d.wdate, "ab");
        messages.clear();
        QTest::keyClick(d.wdate, Qt::Key_Return);
        QApplication::processEvents();
        stayed = d.isVisible();
        kept = d.wdate->date();
        refused = said();
        for (const char *typed : {"abc", "-7", "31000"}) {
            retype(d.wrateused, typed);
            rates.push_back(typed + (":" + ratetext(d)));
        }
        retype(d.wdate, "");
        QTest::keyClick(d.wdate, Qt::Key_Return);
    });
    ASSERT_TRUE(shown.seen);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, working);
    EXPECT_EQ(refused, "\"ab\" is not a valid date; type it as dd-mm-yy");
    EXPECT_EQ(rates, (std::vector<std::string>{"abc:", "-7:-", "31000:31000"}));
    EXPECT_TRUE(shown.closed);
    // 30,000 at the company's 15,500 over the 31,000 typed: 15,000
    EXPECT_EQ(giro("GC-HALF", "accepted,date(accepteddate),round(ratedefault),round(rateused),jtid"),
              "1|" + iso(working) + "|15500|31000|" + number(first + 1))
        << said();
    EXPECT_EQ(journal(number(first + 1)), "11.002 D15000 C0,12.001 D0 C15000");

    // a rate of 0: the giro's 20,000 as it stands
    shown = execute(w, "GC-ZERO", [&](tfrmexecgirofo &d) {
        retype(d.wrateused, "0");
        QTest::keyClick(d.wrateused, Qt::Key_Return);
    });
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(giro("GC-ZERO", "accepted,round(rateused),jtid"), "1|0|" + number(first + 2)) << said();
    EXPECT_EQ(journal(number(first + 2)), "11.002 D20000 C0,12.001 D0 C20000");

    // a rate that leaves the giro's 10,000 less than a cent: refused
    shown = execute(w, "GC-BIG", [&](tfrmexecgirofo &d) {
        retype(d.wrateused, "99999999999999999999");
        QTest::keyClick(d.wrateused, Qt::Key_Return);
    });
    ASSERT_TRUE(shown.seen);
    EXPECT_NE(said().find("The rate typed leaves this giro no amount in the company's currency; nothing was done:"),
              std::string::npos)
        << said();
    EXPECT_EQ(giro("GC-BIG", "accepted,ifnull(jtid,'')"), "0|");
    EXPECT_EQ(line(big, "GC-BIG"), "10000:0");
    EXPECT_EQ(counter(), first + 2);
    EXPECT_EQ(state(w), "Not yet");
}

// A bag of rice brought back by Hotel Sejahtera without its invoice, at
// its price of 72,000 and 11% tax: 79,920 refunded by a giro handed over.
// Its execution pays the bank's money out against the customer's
// receivable and accepts the refund's line; its cancel takes both back.
TEST_F(GiroClearingWalk, AGiroHandedToACustomerAsARefundPaysTheBankOutOnExecution)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    auto *r = qobject_cast<tfrmsalesreturnfo *>(docwindow("sales|salesreturn", "frmsalesreturnfo"));
    ASSERT_NE(r, nullptr) << said();
    barkey(r, Qt::Key_F1);
    ASSERT_TRUE(r->docmodule()->header()->editing()) << said();
    typetab(r, r->wdivision, "HO");
    typetab(r, r->wcustomerid, "C0003");
    if (r->wperinvoice->isChecked()) {
        activate(r->wperinvoice);
        r->wperinvoice->setFocus();
        QTest::keyClick(r->wperinvoice, Qt::Key_Space);
        QApplication::processEvents();
    }
    ASSERT_FALSE(r->wperinvoice->isChecked());
    newline(r->wgrid);
    kit::DataSet *l = r->module().sqlsalesdetail;
    ASSERT_TRUE(typecell(r->wgrid, l->currentDisplayRow(), "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(r->wgrid, l->currentDisplayRow(), "returnqty", Q("1"))) << said();
    key(r, Qt::Key_Escape);
    activate(r);
    key(r, Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(r->ttabwidget1->currentWidget(), r->wpaymentpage);
    kit::DataSet *pay = r->module().sqlpaymentdetail;
    if (pay->recordCount() == 0 && !pay->editing())
        firstline(r->wgridpayments);
    giroline(r->wgridpayments, "GC-BACK", "79920");
    activate(r);
    key(r, Qt::Key_1, Qt::ControlModifier);
    messages.clear();
    barkey(r, Qt::Key_F3);
    ASSERT_TRUE(r->lastsaveok()) << said();
    const std::string back = s(r->docmodule()->documentid());
    ASSERT_FALSE(back.empty());
    const auto refund = [this, &back] {
        return value("select group_concat(concat(round(credit),':',accepted)) from salespayments where salesid='" +
                     back + "' and refpayment='GC-BACK'");
    };
    EXPECT_EQ(refund(), "79920:0");
    // the giro names the refund's row as the row names itself: the return,
    // which has no invoice
    EXPECT_EQ(giro("GC-BACK", "kind,round(giroin),round(giroout),transid,transidref,accepted"),
              "0|0|79920|" + back + "|" + back + "|0");

    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr);
    const long first = counter();
    tshown shown = execute(w, "GC-BACK");
    ASSERT_TRUE(shown.seen) << said();
    EXPECT_EQ(s(shown.caption), "Execute a Giro Given");
    EXPECT_EQ(giro("GC-BACK", "accepted,jtid"), "1|" + number(first + 1)) << said();
    EXPECT_EQ(journal(number(first + 1)), "11.002 D0 C79920,12.001 D79920 C0");
    EXPECT_EQ(value("select group_concat(distinct memo) from journaltrans where jtid='" + number(first + 1) + "'"),
              "Giro given: GC-BACK");
    EXPECT_EQ(refund(), "79920:1");

    cancel(w, "GC-BACK");
    EXPECT_EQ(giro("GC-BACK", "accepted,ifnull(jtid,'')"), "0|") << said();
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + number(first + 1) + "'"), "0");
    EXPECT_EQ(refund(), "79920:0");
}

// The supplier's side: a bag of rice bought at 50,000 and 11% tax, 55,500,
// paid whole by a giro handed over with the purchase. Its execution in the
// supplier giro list pays the bank's money out against the supplier's
// payable, accepts the purchase's giro line and marks the purchase paid in
// full on the date of the execution; its cancel takes all of it back.
TEST_F(GiroClearingWalk, AGiroHandedToTheSupplierWithThePurchasePaysItInFullOnExecution)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    const std::string bought = purchasewithgiro("GC-SUP");
    ASSERT_FALSE(bought.empty());
    const auto sgiro = [this](const char *fields) {
        return value(std::string("select concat_ws('|',") + fields + ") from suppliergiro where paymentref='GC-SUP'");
    };
    const auto gline = [this, &bought] {
        return value("select group_concat(concat(round(debit),':',accepted)) from purchasepayments where purchaseid='" +
                     bought + "' and refpayment='GC-SUP'");
    };
    const auto full = [this, &bought] {
        return value("select concat_ws('|',paidinfull,ifnull(date(paidinfulldate),'-'),ifnull(paidinfullref,'')) "
                     "from purchase where purchaseid='" +
                     bought + "'");
    };
    EXPECT_EQ(sgiro("kind,round(giroin),round(giroout),transid,transidref,accepted"),
              "0|0|55500|" + bought + "|" + bought + "|0");
    EXPECT_EQ(gline(), "55500:0");
    EXPECT_EQ(full(), "0|-|");

    tgirolistfo *w = giroslist(false);
    ASSERT_NE(w, nullptr);
    const long first = counter();
    const QDate on = working.addDays(2);
    tshown shown = execute(w, "GC-SUP", [this, on](tfrmexecgirofo &d) {
        typedatetime(&d, d.wdate, QDateTime(on, QTime(0, 0)));
        modalkey(d, Qt::Key_Return);
    });
    ASSERT_TRUE(shown.seen) << said();
    EXPECT_EQ(s(shown.caption), "Execute a Giro Given");
    EXPECT_EQ(sgiro("accepted,date(accepteddate),jtid"), "1|" + iso(on) + "|" + number(first + 1)) << said();
    EXPECT_EQ(journal(number(first + 1)), "11.002 D0 C55500,21.002 D55500 C0");
    EXPECT_EQ(value("select group_concat(distinct memo) from journaltrans where jtid='" + number(first + 1) + "'"),
              "Giro given: GC-SUP");
    EXPECT_EQ(gline(), "55500:1");
    EXPECT_EQ(full(), "1|" + iso(on) + "|" + bought);
    EXPECT_EQ(value("select concat_ws('|',fromtransaction,left(summary,length('SUPPLIER GIRO => ID:" + bought +
                    "; PAID ID:" + bought + "'))) from logtransactions order by id desc limit 1"),
              "6|SUPPLIER GIRO => ID:" + bought + "; PAID ID:" + bought);

    cancel(w, "GC-SUP");
    EXPECT_EQ(sgiro("accepted,ifnull(jtid,'')"), "0|") << said();
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + number(first + 1) + "'"), "0");
    EXPECT_EQ(gline(), "55500:0");
    EXPECT_EQ(full(), "0|-|");
}

// A down payment by giro with a sales order of the bag of rice: 20,000.
// Its execution puts the money in the bank against the customer's down
// payments (not the receivable), accepts the order's payment line and
// marks no invoice; its cancel takes both back.
TEST_F(GiroClearingWalk, ADownPaymentGiroWithAnOrderIsBookedToTheCustomersDownPayments)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    const std::string order = invoicewithgiro("GC-DOWN", "20000", true);
    ASSERT_FALSE(order.empty());
    const auto oline = [this, &order] {
        return value("select group_concat(concat(round(debit),':',accepted)) from salesorderpayments where salesid='" +
                     order + "' and refpayment='GC-DOWN'");
    };
    EXPECT_EQ(giro("GC-DOWN", "kind,round(giroin),transid,accepted"), "2|20000|" + order + "|0");
    EXPECT_EQ(oline(), "20000:0");
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr);
    const long first = counter();
    ASSERT_TRUE(execute(w, "GC-DOWN").seen) << said();
    EXPECT_EQ(giro("GC-DOWN", "accepted,jtid"), "1|" + number(first + 1)) << said();
    EXPECT_EQ(journal(number(first + 1)), "11.002 D20000 C0,21.003 D0 C20000");
    EXPECT_EQ(oline(), "20000:1");
    EXPECT_EQ(value("select count(*) from sales where paidinfull=1"), "0");
    cancel(w, "GC-DOWN");
    EXPECT_EQ(giro("GC-DOWN", "accepted,ifnull(jtid,'')"), "0|") << said();
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + number(first + 1) + "'"), "0");
    EXPECT_EQ(oline(), "20000:0");
}

// Giro rows no window of this program writes any more, as an older
// program's data holds them: a giro on an invoice whose payment line is
// not there, one of a receivable payment handed out to the customer, one
// with no amount. The first gets its payment line, accepted, when it is
// executed (kept, not accepted, when the execution is cancelled); the
// other two cannot be posted and are refused, nothing done.
TEST_F(GiroClearingWalk, AGiroWithoutItsPaymentLineGetsOneAndGirosThatCannotPostAreRefused)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    QTimer watchdog;
    watchstuck(watchdog);
    const std::string due = iso(working.addDays(7));
    exec("insert into customergiro (transid,transidref,transdate,customerid,accepted,duedate,giroin,giroout,"
         "paymenttype,paymentref,currtrans,ratedefault,rateused,division,kind,usercreate,useredit) values "
         "('I/SI-OLD1','I/SI-OLD1','" +
         iso(working) + "','C0003',0,'" + due +
         "',40000,0,4,'GC-NOROW','IDR',15500,"
         "15500,'HO',0,'old',''),"
         "('I/SP-OLD2','I/SI-OLD2','" +
         iso(working) + "','C0003',0,'" + due +
         "',0,10000,4,'GC-OUT1','IDR',15500,"
         "15500,'HO',1,'old',''),"
         "('I/SP-OLD3','I/SI-OLD3','" +
         iso(working) + "','C0003',0,'" + due +
         "',0,0,4,'GC-NONE','IDR',15500,"
         "15500,'HO',1,'old','')");
    tgirolistfo *w = giroslist();
    ASSERT_NE(w, nullptr);
    const long first = counter();
    const auto row = [this] {
        return value("select group_concat(concat_ws('|',salesid,salesidref,date(transdate),round(debit),"
                     "round(discountvalue),date(duedate),accepted,paymenttype,refpayment,kind,usercreate,useredit)) "
                     "from salespayments where refpayment='GC-NOROW'");
    };
    ASSERT_EQ(row(), "");
    ASSERT_TRUE(execute(w, "GC-NOROW").seen) << said();
    EXPECT_EQ(row(), "I/SI-OLD1|I/SI-OLD1|" + iso(working) + "|40000|0|" + due + "|1|4|GC-NOROW|0|" + s(clerk) + "|");
    EXPECT_EQ(giro("GC-NOROW", "accepted,jtid"), "1|" + number(first + 1)) << said();
    EXPECT_EQ(journal(number(first + 1)), "11.002 D40000 C0,12.001 D0 C40000");
    cancel(w, "GC-NOROW");
    EXPECT_EQ(giro("GC-NOROW", "accepted"), "0") << said();
    EXPECT_EQ(row(), "I/SI-OLD1|I/SI-OLD1|" + iso(working) + "|40000|0|" + due + "|0|4|GC-NOROW|0|" + s(clerk) + "|");

    for (const char *ref : {"GC-OUT1", "GC-NONE"}) {
        SCOPED_TRACE(ref);
        ASSERT_TRUE(execute(w, ref).seen);
        EXPECT_NE(said().find("This giro cannot be posted (no amount, or a kind its direction does not take); it "
                              "stays open:"),
                  std::string::npos)
            << said();
        EXPECT_EQ(giro(ref, "accepted,ifnull(accepteddate,'-'),ifnull(jtid,'')"), "0|-|");
        EXPECT_EQ(counter(), first + 1);
        EXPECT_EQ(value("select count(*) from journaltrans where memo like '%" + std::string(ref) + "'"), "0");
        EXPECT_EQ(state(w), "Not yet");
    }
}

// A bag of rice sent back to the food supplier without its invoice, at
// 50,000 and 11% tax: 55,500 refunded by a giro the supplier hands over.
// Its execution in the supplier giro list puts the money in the bank
// against the supplier's payable and accepts the refund's line; its
// cancel takes both back.
TEST_F(GiroClearingWalk, AGiroTheSupplierHandsOverAsARefundPutsTheMoneyInTheBankOnExecution)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk();
    if (HasFatalFailure())
        return;
    auto *r = qobject_cast<tfrmpurchasefo *>(docwindow("purchase|purchasereturn", "frmpurchasereturnfo"));
    ASSERT_NE(r, nullptr) << said();
    ASSERT_NO_FATAL_FAILURE(purchasehead(r, true));
    kit::DataSet *l = r->module().sqlpurchasedetail;
    newline(r->wgrid);
    ASSERT_TRUE(typecell(r->wgrid, l->currentDisplayRow(), "productid", Q("P0001"))) << said();
    ASSERT_TRUE(typecell(r->wgrid, l->currentDisplayRow(), "returnqty", Q("1")));
    ASSERT_TRUE(typecell(r->wgrid, l->currentDisplayRow(), "price", Q("50000")));
    key(r, Qt::Key_Escape);
    activate(r);
    key(r, Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(r->wpages->currentWidget(), r->wpaytab);
    if (r->module().sqlpaymentdetail->recordCount() == 0)
        firstline(r->wgridpayments);
    giroline(r->wgridpayments, "GC-SBACK", "55500");
    activate(r);
    key(r, Qt::Key_Escape);
    messages.clear();
    barkey(r, Qt::Key_F3);
    ASSERT_TRUE(r->lastsaveok()) << said();
    const std::string back = s(r->module().sqlpurchase->fieldByName(Q("purchaseid"))->asString());
    ASSERT_FALSE(back.empty());
    const auto refund = [this, &back] {
        return value("select group_concat(concat(round(credit),':',accepted)) from purchasepayments where "
                     "purchaseid='" +
                     back + "' and refpayment='GC-SBACK'");
    };
    const auto sgiro = [this](const char *fields) {
        return value(std::string("select concat_ws('|',") + fields + ") from suppliergiro where paymentref='GC-SBACK'");
    };
    EXPECT_EQ(refund(), "55500:0");
    EXPECT_EQ(sgiro("kind,round(giroin),round(giroout),transid,transidref,accepted"),
              "0|55500|0|" + back + "|" + back + "|0");

    tgirolistfo *w = giroslist(false);
    ASSERT_NE(w, nullptr);
    const long first = counter();
    tshown shown = execute(w, "GC-SBACK");
    ASSERT_TRUE(shown.seen) << said();
    EXPECT_EQ(s(shown.caption), "Execute a Giro Received");
    EXPECT_EQ(sgiro("accepted,jtid"), "1|" + number(first + 1)) << said();
    EXPECT_EQ(journal(number(first + 1)), "11.002 D55500 C0,21.002 D0 C55500");
    EXPECT_EQ(refund(), "55500:1");
    cancel(w, "GC-SBACK");
    EXPECT_EQ(sgiro("accepted,ifnull(jtid,'')"), "0|") << said();
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + number(first + 1) + "'"), "0");
    EXPECT_EQ(refund(), "55500:0");
}

// A clerk without the customer giro list, whose dates are fixed and who
// does not work on the company's working date: the customer list is not
// his to open; in the supplier list the execution dialog shows today's
// date and does not let him change it, and the giro is executed on it.
TEST_F(GiroClearingWalk, AClerkWithoutTheCustomerListAndWithFixedDatesExecutesOnTodayOnly)
{
    start();
    if (HasFatalFailure())
        return;
    asclerk({{Q("100018"), Q("False")}, {Q("001001"), Q("True")}, {Q("001003"), Q("False")}, {Q("027002"), Q("S001")}});
    if (HasFatalFailure())
        return;
    QAction *entry = main->mainmenu()->find(Q("accounting|repgirocustomer"));
    EXPECT_FALSE(entry && entry->isVisible() && entry->isEnabled());
    ASSERT_FALSE(purchasewithgiro("GC-FIXED").empty());
    tgirolistfo *w = giroslist(false);
    ASSERT_NE(w, nullptr);
    bool typedin = true;
    const tshown shown = execute(w, "GC-FIXED", [&](tfrmexecgirofo &d) {
        // the date is out of the keys' way: Tab goes past it
        d.wpaymentref->setFocus();
        QTest::keyClick(d.wpaymentref, Qt::Key_Tab);
        typedin = QApplication::focusWidget() == d.wdate;
        QTest::keyClicks(d.wdate, Q("01-01-20"));
        QTest::mouseClick(d.btnok, Qt::LeftButton);
    });
    ASSERT_TRUE(shown.seen) << said();
    EXPECT_TRUE(shown.datelocked);
    EXPECT_FALSE(typedin);
    EXPECT_EQ(shown.date, QDate::currentDate());
    EXPECT_EQ(value("select concat_ws('|',accepted,date(accepteddate)) from suppliergiro where paymentref='GC-FIXED'"),
              "1|" + iso(QDate::currentDate()))
        << said();
}

} // namespace
