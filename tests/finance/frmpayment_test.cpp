// The payment, adjustment and giro list windows as a user drives them: a
// payment typed in by the keyboard and allocated over the open invoices
// (capped, discounted), saved with the invoice it completes marked paid; a
// giro taken for two invoices, found in the giro list, executed with a date
// (both invoices paid in full, a journal each) and cancelled again; an
// adjustment raising an invoice.
#include "journalassert.h"

#include "app/langtexts.h"
#include "app/main.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/financeforms.h"
#include "finance/frmexecgiro.h"
#include "finance/frmgirolist.h"
#include "finance/frmpayment.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include "kit/widgets/dateedit.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <regex>

#include <gtest/gtest.h>

namespace {

using ztest::balancedentry;

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

class PaymentWindows : public ztest::MasterDbTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        for (QCheckBox *b : {options->wconfirmsave, options->wconfirmdelete, options->wconfirmcancel})
            if (b)
                b->setChecked(false);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup,address,taxid,isactive,receivableacc,downpaymentacc) "
                   "values ('C1','Toko Maju','GENERAL','Jl. Merdeka 1','01.234',1,'12.001','21.003'),"
                   "('C2','Toko Baru','GENERAL','','',1,'12.001','21.003')");
        raw().exec("insert into supplier (id,name,suppliergroup,address,taxid,isactive,payableacc,downpaymentacc,"
                   "rewardacc) values ('C1','Toko Maju','GENERAL','Jl. Merdeka 1','01.234',1,'21.002','14.002',"
                   "'42.003'),('C2','Gudang','GENERAL','','',1,'21.002','14.002','42.003')");
        raw().exec("set foreign_key_checks=1");
        registerfinanceforms();
        const char *p = receivable() ? "055" : "035";
        for (const char *item : {"003", "005", "007", "012", "013"})
            setright((std::string(p) + item).c_str(), "True");
        setright("003002", "HO");
    }
    bool receivable() const { return GetParam(); }
    std::string words(const std::string &sql) const
    {
        if (receivable())
            return sql;
        std::string out = std::regex_replace(sql, std::regex("billto"), "supplierid");
        out = std::regex_replace(out, std::regex("customergiro"), "suppliergiro");
        out = std::regex_replace(out, std::regex("customerid"), "supplierid");
        out = std::regex_replace(out, std::regex("receivable"), "payable");
        out = std::regex_replace(out, std::regex("giroin"), "giroout");
        return std::regex_replace(out, std::regex("sales"), "purchase");
    }
    std::string value(const std::string &sql) { return raw().value(words(sql)); }
    void invoice(const char *id, double amount, const char *date)
    {
        char sql[1024];
        std::snprintf(sql, sizeof sql,
                      "insert into sales (salesid,salesidref,kind,billto,salesdate,salestime,currtrans,ratedefault,"
                      "rateused,earlydiscdays,earlydiscvalue,duedays) values ('%s','%s',0,'C1',date('%s'),"
                      "time('%s'),'IDR',1,1,10,2,30)",
                      id, id, date, date);
        raw().exec(words(sql));
        std::snprintf(sql, sizeof sql,
                      "insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,valuedisc,"
                      "salestax,returntax) values ('%s','%s','%s',1,0,%.17g,0,0,0)",
                      id, id, date, amount);
        raw().exec(words(sql));
    }
    std::unique_ptr<tdockform> open(const char *receivableclass, const char *payableclass)
    {
        std::unique_ptr<tdockform> w(tmainfo::formfactory(L(receivable() ? receivableclass : payableclass))());
        w->resize(1200, 720);
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    // A button of the bar by its key, from where a user who clicked the
    // window is.
    void press(tdocframefo &w, dbbuttonty button)
    {
        QToolButton *b = w.wbuttonsdetail->button(button);
        ASSERT_NE(b, nullptr);
        const QKeySequence key = b->defaultAction()->shortcut();
        ASSERT_FALSE(key.isEmpty());
        QWidget *place = QApplication::focusWidget() && w.isAncestorOf(QApplication::focusWidget())
                             ? QApplication::focusWidget()
                             : w.wbuttonsdetail;
        QTest::keySequence(place, key);
        QApplication::processEvents();
    }
    // Typing into an editor and leaving it with Tab.
    void type(QWidget *editor, const QString &text)
    {
        editor->setFocus();
        QApplication::processEvents();
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // An amount as the program shows it.
    std::string money(double v) const
    {
        QString format = QStringLiteral("#,##0.00");
        if (options->wformdispreal && !options->wformdispreal->currentText().isEmpty())
            format = options->wformdispreal->currentText();
        return s(kit::formatFloat(v, format));
    }
    std::string shot(const char *what) const { return std::string(receivable() ? "receivable-" : "payable-") + what; }
};

TEST_P(PaymentWindows, APaymentTypedInIsAllocatedCappedDiscountedAndMarksTheInvoiceItCompletes)
{
    invoice("INV1", 300, (QDate::currentDate().addDays(-40).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    invoice("INV2", 500, (QDate::currentDate().addDays(-2).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    std::unique_ptr<tdockform> win = open("tfrmreceivablepaymentfo", "tfrmpayablepaymentfo");
    auto *w = dynamic_cast<tfrmpaymentfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tpaymentdocmodule &m = w->module();
    press(*w, dbb_new);
    ASSERT_EQ(m.sqlheader->state(), kit::DataSetState::Insert);
    // the user's division numbered it at once
    const std::string id = s(m.documentid());
    ASSERT_FALSE(id.empty());
    type(w->wpartyid, QStringLiteral("C1"));
    EXPECT_EQ(s(w->wpartyname->text()), "Toko Maju");
    EXPECT_EQ(s(w->wpartyaddress->text()), "Jl. Merdeka 1");
    EXPECT_EQ(s(w->wbalance->text()), money(800));
    ASSERT_EQ(m.invoices().size(), 2u);
    // cash is paid at once: no reference, due on the day, accepted
    ASSERT_TRUE(m.sqlheader->fieldByName(QStringLiteral("paymenttype"))->enterValue(1));
    EXPECT_TRUE(w->wrefpayment->isReadOnly());
    EXPECT_EQ(m.sqlheader->fieldByName(QStringLiteral("accepted"))->asInteger(), 1);
    type(w->wpayment, QStringLiteral("350"));
    QTest::mouseClick(w->btnalocate, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(m.sqldetail->recordCount(), 2);
    EXPECT_EQ(s(w->wsumpayment->text()), money(350));
    EXPECT_EQ(s(w->wsumbalance->text()), money(450));
    // the oldest invoice paid in full, the rest on the newer one, which is
    // capped at what is open of it and earns its early discount when almost
    // all of it is paid within its days
    m.sqldetail->first();
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("debit"))->asFloat(), 300);
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("invbalance"))->asFloat(), 0);
    m.sqldetail->last();
    kit::Field *debit = m.sqldetail->fieldByName(QStringLiteral("debit"));
    ASSERT_TRUE(debit->enterValue(900.0));
    EXPECT_EQ(debit->asFloat(), 500);
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("discountpercent"))->asFloat(), 2);
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("discountvalue"))->asFloat(), 10);
    // less paid keeps the percent until it is typed again
    ASSERT_TRUE(debit->enterValue(50.0));
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("discountpercent"))->asFloat(), 2);
    ASSERT_TRUE(m.sqldetail->fieldByName(QStringLiteral("discountpercent"))->enterValue(0.0));
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("discountvalue"))->asFloat(), 0);
    m.sqldetail->post();
    // an invoice of another party, and one twice, are refused as typed
    m.sqldetail->append();
    EXPECT_FALSE(m.sqldetail->fieldByName(L(receivable() ? "salesidref" : "purchaseidref"))->enterValue(L("NOPE")));
    EXPECT_FALSE(m.sqldetail->fieldByName(L(receivable() ? "salesidref" : "purchaseidref"))->enterValue(L("INV1")));
    m.sqldetail->cancel();
    ztest::screenshot(w, QString::fromStdString("payment-" + shot("entered")));
    messages.clear();
    press(*w, dbb_save);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_TRUE(w->readonly());
    ztest::screenshot(w, QString::fromStdString("payment-" + shot("saved")));
    EXPECT_EQ(value("select concat(paidinfull,' ',paidinfullref) from sales where salesid='INV1'"), "1 " + id);
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV2'"), "0");
    EXPECT_EQ(value("select amount from receivablepayment where transid='" + id + "'"), "350");
    EXPECT_TRUE(balancedentry(raw(), id));
    // the saved payment shows what it paid of what was open without it
    EXPECT_EQ(s(w->wbalance->text()), money(800));
    m.sqldetail->first();
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("invoicebalance"))->asFloat(), 300);
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("brutto"))->asFloat(), 300);
    EXPECT_EQ(s(w->wsumreal->text()), money(350));

    // a new one: what is left of the newer invoice is all it can take
    press(*w, dbb_new);
    type(w->wpartyid, QStringLiteral("C1"));
    ASSERT_EQ(m.invoices().size(), 1u);
    EXPECT_EQ(s(w->wbalance->text()), money(450));
    press(*w, dbb_cancel);
    EXPECT_TRUE(w->readonly());

    // deleted through the bar: the invoice is open again
    ASSERT_TRUE(w->opendocument(QString::fromStdString(id)));
    press(*w, dbb_delete);
    EXPECT_EQ(value("select count(*) from receivablepayment where transid='" + id + "'"), "0");
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV1'"), "0");
    w->close();
}

TEST_P(PaymentWindows, AllocatingAgainOverKeptLinesStopsAtTheFirstInvoiceAlreadyPaidAndSaysSo)
{
    invoice("INV1", 300, (QDate::currentDate().addDays(-40).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    invoice("INV2", 500, (QDate::currentDate().addDays(-30).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    std::unique_ptr<tdockform> win = open("tfrmreceivablepaymentfo", "tfrmpayablepaymentfo");
    auto *w = dynamic_cast<tfrmpaymentfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tpaymentdocmodule &m = w->module();
    press(*w, dbb_new);
    type(w->wpartyid, QStringLiteral("C1"));
    ASSERT_TRUE(m.sqlheader->fieldByName(QStringLiteral("paymenttype"))->enterValue(1));
    type(w->wpayment, QStringLiteral("200"));
    QTest::mouseClick(w->btnalocate, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(m.sqldetail->recordCount(), 1);
    // the lines kept: the oldest invoice is on the payment already, so the
    // walk stops there at once and tells why
    answer = QMessageBox::No;
    messages.clear();
    QTest::mouseClick(w->btnalocate, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 2) << s(messages.join(u'|'));
    EXPECT_EQ(messages[0], getstr(QStringLiteral("str_emptyexistingrecord")));
    EXPECT_NE(messages[1].indexOf(getstr(QStringLiteral("str_duplicatekey"))), -1) << s(messages[1]);
    EXPECT_NE(messages[1].indexOf(QStringLiteral("INV1")), -1) << s(messages[1]);
    EXPECT_EQ(m.sqldetail->recordCount(), 1);
    EXPECT_EQ(s(w->wsumpayment->text()), money(200));
    // Yes starts over: 200 on the oldest invoice again
    answer = QMessageBox::Yes;
    messages.clear();
    QTest::mouseClick(w->btnalocate, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages.size(), 1) << s(messages.join(u'|'));
    ASSERT_EQ(m.sqldetail->recordCount(), 1);
    m.sqldetail->first();
    EXPECT_EQ(s(m.sqldetail->fieldByName(L(receivable() ? "salesidref" : "purchaseidref"))->asString()), "INV1");
    EXPECT_EQ(m.sqldetail->fieldByName(QStringLiteral("debit"))->asFloat(), 200);
    press(*w, dbb_cancel);
    w->close();
}

TEST_P(PaymentWindows, AGiroForTwoInvoicesIsFoundInTheGiroListExecutedWithADateAndCancelled)
{
    const QDate today = QDate::currentDate();
    invoice("INV1", 300, (today.addDays(-20).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    invoice("INV2", 500, (today.addDays(-10).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    std::unique_ptr<tdockform> win = open("tfrmreceivablepaymentfo", "tfrmpayablepaymentfo");
    auto *w = dynamic_cast<tfrmpaymentfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tpaymentdocmodule &m = w->module();
    press(*w, dbb_new);
    const std::string id = s(m.documentid());
    type(w->wpartyid, QStringLiteral("C1"));
    // a giro asks its reference and due date; due later, it is not accepted
    ASSERT_TRUE(m.sqlheader->fieldByName(QStringLiteral("paymenttype"))->enterValue(4));
    EXPECT_FALSE(w->wrefpayment->isReadOnly());
    type(w->wrefpayment, QStringLiteral("BG-77"));
    ASSERT_TRUE(m.sqlheader->fieldByName(QStringLiteral("duedate"))->enterValue(today.addDays(14)));
    EXPECT_EQ(m.sqlheader->fieldByName(QStringLiteral("accepted"))->asInteger(), 0);
    type(w->wpayment, QStringLiteral("800"));
    QTest::mouseClick(w->btnalocate, Qt::LeftButton);
    ASSERT_EQ(m.sqldetail->recordCount(), 2);
    press(*w, dbb_save);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from customergiro where transid='" + id + "' and kind=1 and accepted=0"), "2");
    EXPECT_EQ(value("select count(*) from sales where paidinfull=1"), "0");
    w->hide();

    // the giro list of the party's side: the two giros due in two weeks
    std::unique_ptr<tdockform> listwin = open("trepcustomergirofo", "trepsuppliergirofo");
    auto *g = dynamic_cast<tgirolistfo *>(listwin.get());
    ASSERT_NE(g, nullptr);
    g->wdate1->setDate(today);
    g->wdate2->setDate(today.addDays(30));
    g->wcurrency->setCurrentIndex(g->wcurrency->findData(QStringLiteral("IDR")));
    QTest::mouseClick(g->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(g->sqlgiro->active());
    ASSERT_EQ(g->sqlgiro->recordCount(), 2);
    EXPECT_EQ(s(g->wcount->text()), "2");
    EXPECT_EQ(s(receivable() ? g->wsumin->text() : g->wsumout->text()), money(800));
    EXPECT_TRUE(g->btnexecute->isEnabled());
    EXPECT_FALSE(g->btncancelexec->isEnabled());
    ztest::screenshot(g, QString::fromStdString("girolist-" + shot("listed")));
    // the date dialog cancelled: nothing executed
    g->askdate = [](tfrmexecgirofo &) { return false; };
    g->sqlgiro->first();
    EXPECT_FALSE(g->executegiro());
    EXPECT_EQ(value("select count(*) from customergiro where transid='" + id + "' and accepted=1"), "0");
    EXPECT_TRUE(g->btnexecute->isEnabled());
    // each executed on a date the dialog is given, shown with its own giro
    const QDate on = today.addDays(15);
    QStringList shown;
    // the dialog answered as a user does: a date picked, Return for OK
    g->askdate = [&](tfrmexecgirofo &d) {
        shown << d.wpaymentref->text() + u' ' + d.wgiro->text();
        QTimer::singleShot(0, &d, [&] {
            QApplication::processEvents();
            // the date as picked from the calendar, the rest by the keyboard
            d.wdate->setDate(on);
            ztest::screenshot(&d, QString::fromStdString("girolist-" + shot("dialog")));
            QTest::keyClick(d.btnok, Qt::Key_Return);
            if (d.isVisible())
                d.accept();
        });
        return d.exec() == QDialog::Accepted;
    };
    std::vector<std::string> journals;
    for (int row = 1; row <= 2; ++row) {
        g->sqlgiro->setRecNo(row);
        ASSERT_TRUE(g->executegiro()) << s(messages.join(u'|'));
        journals.push_back(s(g->sqlgiro->fieldByName(QStringLiteral("jtid"))->asString()));

        EXPECT_EQ(g->sqlgiro->fieldByName(QStringLiteral("accepted"))->asInteger(), 1);
        EXPECT_FALSE(g->btnexecute->isEnabled());
        EXPECT_TRUE(g->btncancelexec->isEnabled());
    }
    EXPECT_EQ(shown.size(), 2);
    ztest::screenshot(g, QString::fromStdString("girolist-" + shot("executed")));
    for (const char *inv : {"INV1", "INV2"})
        EXPECT_EQ(value(std::string("select paidinfull from sales where salesid='") + inv + "'"), "1") << inv;
    ASSERT_EQ(journals.size(), 2u);
    EXPECT_NE(journals[0], journals[1]);
    for (const std::string &j : journals) {
        EXPECT_FALSE(j.empty());
        EXPECT_TRUE(balancedentry(raw(), j)) << j;
        EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + j + "' and date(jtdate)='" +
                              s(on.toString(Qt::ISODate)) + "'"),
                  "2");
    }
    EXPECT_EQ(value("select count(*) from receivablepayment where transid='" + id + "' and accepted=1"), "1");
    // the execution of the first cancelled: its invoice is open again, its journal gone
    g->sqlgiro->first();
    g->askyes = [](const QString &) { return true; };
    const std::string first = s(g->sqlgiro->fieldByName(QStringLiteral("transidref"))->asString());
    ASSERT_TRUE(g->cancelgiro()) << s(messages.join(u'|'));
    EXPECT_EQ(g->sqlgiro->fieldByName(QStringLiteral("accepted"))->asInteger(), 0);
    EXPECT_EQ(value("select paidinfull from sales where salesid='" + first + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + journals[0] + "'"), "0");
    // another station executes it again meanwhile: the list's execution is
    // refused with a clear message and writes nothing
    {
        tpaymentcontext c;
        c.userid = QStringLiteral("other");
        tgirobook other(receivable() ? customergiros : suppliergiros, options->wmysql, *options->wtrans, c);
        ASSERT_TRUE(other.execute(g->sqlgiro->fieldByName(QStringLiteral("id"))->asInteger(), on, 1, 1));
    }
    const std::string journalsbefore = raw().value("select count(distinct jtid) from journaltrans");
    messages.clear();
    EXPECT_FALSE(g->executegiro());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_NE(messages.last().indexOf(getstr(QStringLiteral("str_girochanged"))), -1) << s(messages.last());
    EXPECT_EQ(raw().value("select count(distinct jtid) from journaltrans"), journalsbefore);
    // a question answered No changes nothing
    g->sqlgiro->last();
    g->askyes = [](const QString &) { return false; };
    EXPECT_FALSE(g->cancelgiro());
    EXPECT_EQ(g->sqlgiro->fieldByName(QStringLiteral("accepted"))->asInteger(), 1);
    // cancelled meanwhile at another station: the list's cancel is refused
    // with its reason (the other station executes it again afterwards)
    {
        const qint64 last = g->sqlgiro->fieldByName(QStringLiteral("id"))->asInteger();
        tpaymentcontext c;
        c.userid = QStringLiteral("other");
        tgirobook other(receivable() ? customergiros : suppliergiros, options->wmysql, *options->wtrans, c);
        ASSERT_TRUE(other.cancel(last));
        g->askyes = [](const QString &) { return true; };
        messages.clear();
        EXPECT_FALSE(g->cancelgiro());
        EXPECT_FALSE(messages.isEmpty());
        EXPECT_EQ(value("select count(*) from customergiro where id=" + std::to_string(last) + " and accepted=0"), "1");
        ASSERT_TRUE(other.execute(last, on, 1, 1));
    }
    // the payment whose giros were executed is the giro list's now: saved
    // again or deleted through the bar it is refused with the reason, and
    // the executions' journals stay with it
    const std::string executed = raw().value("select count(*) from journaltrans");
    g->hide();
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w->opendocument(QString::fromStdString(id)));
    messages.clear();
    press(*w, dbb_edit);
    ASSERT_EQ(m.sqlheader->state(), kit::DataSetState::Edit);
    type(w->wmemoedit, QStringLiteral("again"));
    press(*w, dbb_save);
    EXPECT_FALSE(w->lastsaveok());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_NE(messages.last().indexOf(getstr(QStringLiteral("str_giroexecutedchange"))), -1) << s(messages.join(u'|'));
    press(*w, dbb_cancel);
    EXPECT_TRUE(w->readonly());
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    messages.clear();
    w->activateWindow();
    w->wgridpayments->setFocus(); // back in the window after the message
    press(*w, dbb_delete);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_NE(messages.last().indexOf(getstr(QStringLiteral("str_giroexecuted"))), -1) << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from receivablepayment where transid='" + id + "'"), "1");
    EXPECT_EQ(value("select count(*) from customergiro where transid='" + id + "' and accepted=1"), "2");
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), executed);
    // a list without rows executes and cancels nothing, and asks nothing
    g->wdate1->setDate(today.addYears(-3));
    g->wdate2->setDate(today.addYears(-3));
    QTest::mouseClick(g->btnprocess, Qt::LeftButton);
    ASSERT_TRUE(g->sqlgiro->active());
    ASSERT_EQ(g->sqlgiro->recordCount(), 0);
    int asked = 0;
    g->askdate = [&asked](tfrmexecgirofo &) { return ++asked > 0; };
    g->askyes = [&asked](const QString &) { return ++asked > 0; };
    EXPECT_FALSE(g->executegiro());
    EXPECT_FALSE(g->cancelgiro());
    EXPECT_EQ(asked, 0);
    g->close();
}

TEST_P(PaymentWindows, AnAdjustmentNamesAnOpenInvoiceAndShowsWhatIsLeftAfterIt)
{
    invoice("INV1", 300, (QDate::currentDate().addDays(-5).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    const char *p = receivable() ? "056" : "036";
    for (const char *item : {"003", "005", "007", "012", "013"})
        setright((std::string(p) + item).c_str(), "True");
    std::unique_ptr<tdockform> win = open("tfrmreceivableadjustfo", "tfrmpayableadjustfo");
    auto *w = dynamic_cast<tfrmadjustfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tadjustdocmodule &m = w->module();
    press(*w, dbb_new);
    const std::string id = s(m.documentid());
    ASSERT_FALSE(id.empty());
    type(w->wpartyid, QStringLiteral("C1"));
    ASSERT_EQ(w->winvoice->count(), 1);
    w->winvoice->setCurrentIndex(0);
    w->winvoice_ondataentered();
    EXPECT_EQ(s(m.invoice()), "INV1");
    EXPECT_EQ(s(w->winvoicebalance->text()), money(300));
    ASSERT_TRUE(m.sqlheader->fieldByName(QStringLiteral("expensestype"))->enterValue(2));
    type(w->wdebit, QStringLiteral("150"));
    EXPECT_EQ(s(w->wcurbalance->text()), money(450));
    ztest::screenshot(w, QString::fromStdString("adjust-" + shot("entered")));
    press(*w, dbb_save);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_TRUE(balancedentry(raw(), id));
    EXPECT_EQ(s(m.invoice()), "INV1");
    // the printout reads the document's type where the list stands
    EXPECT_EQ(m.sqltypes->fieldByName(QStringLiteral("id"))->asInteger(), 2);
    // the saved adjustment shows its invoice as open before it
    EXPECT_EQ(s(w->winvoicebalance->text()), money(300));
    EXPECT_EQ(s(w->wcurbalance->text()), money(450));
    w->close();
}

// With the user's party preset a new adjustment names that party's first
// open invoice at once, and shows what is open of it.
// Paid by the use of a down payment, the amount box takes no more than
// the party paid down by that type (200 here): 250 is refused with what is
// there, 150 taken. Printing the saved payment to a printer marks it
// printed; a run that reached none leaves it unmarked.
TEST_P(PaymentWindows, ADownPaymentsUseTakesWhatWasPaidDownAndAPrintoutMarksThePayment)
{
    invoice("INV1", 300, (QDate::currentDate().addDays(-5).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    raw().exec(std::string("insert into ") + (receivable() ? "customerdp (id,division,customerid" : "supplierdp (id,division,supplierid") +
               ",transdate,paymenttype,kind,debit,credit,currtrans,ratedefault,rateused) values ('DP1','HO','C1',"
               "now()-interval 10 day,5,0,200,0,'IDR',1,1)");
    std::unique_ptr<tdockform> win = open("tfrmreceivablepaymentfo", "tfrmpayablepaymentfo");
    auto *w = dynamic_cast<tfrmpaymentfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tpaymentdocmodule &m = w->module();
    press(*w, dbb_new);
    type(w->wpartyid, QStringLiteral("C1"));
    w->wpaymentid->setFocus();
    QApplication::processEvents();
    for (int i = 0; i < w->wpaymentid->count() && w->wpaymentid->currentText() != QStringLiteral("Down payment"); ++i)
        QTest::keyClick(w->wpaymentid, Qt::Key_Down);
    QTest::keyClick(w->wpaymentid, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(m.sqlheader->fieldByName(QStringLiteral("paymenttype"))->asInteger(), 5);
    messages.clear();
    type(w->wpayment, QStringLiteral("250"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), getstr(QStringLiteral("str_paymentexceeds")) + u' ' + QString::fromStdString(money(200)));
    EXPECT_NE(m.sqlheader->fieldByName(QStringLiteral("amount"))->asFloat(), 250);
    messages.clear();
    type(w->wpayment, QStringLiteral("150"));
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(m.sqlheader->fieldByName(QStringLiteral("amount"))->asFloat(), 150);
    QTest::mouseClick(w->btnalocate, Qt::LeftButton);
    QApplication::processEvents();
    press(*w, dbb_save);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const std::string id = s(m.documentid());
    const std::string printed = "select printed from receivablepayment where transid='" + id + "'";
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    bool printer = false;
    outputs.print = [&printer](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) {
        const bool ok = r.printpages(dest, false);
        r.printed = ok && printer;
        return ok;
    };
    kelvo::setkelvooutputs(outputs);
    QTemporaryDir dir;
    w->report()->setreportfilename(zomreltest::sourcePath("/data/transaction/") +
                                   L(receivable() ? "ReceivablePayment-EN.kvo" : "PayablePayment-EN.kvo"));
    w->report()->PrintDestination = kelvo::pd_PDF;
    w->report()->OutputFileName = dir.filePath(L("payment.pdf"));
    w->printdocument(w->report());
    EXPECT_EQ(value(printed), "0");
    printer = true;
    EXPECT_TRUE(w->printdocument(w->report())) << s(messages.join(u'|'));
    EXPECT_EQ(value(printed), "1");
    kelvo::setkelvooutputs(saved);
    w->close();
}

// With the lock right the preset party stays: its box takes no typing and
// its finder button stays closed; without it both are open.
TEST_P(PaymentWindows, ALockedPresetPartyKeepsItsBoxAndFinderClosed)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        setright(receivable() ? "023002" : "022002", "C1");
        setright(receivable() ? "023003" : "022003", locked ? "True" : "False");
        std::unique_ptr<tdockform> win = open("tfrmreceivablepaymentfo", "tfrmpayablepaymentfo");
        auto *w = dynamic_cast<tfrmpaymentfo *>(win.get());
        ASSERT_NE(w, nullptr);
        press(*w, dbb_new);
        EXPECT_EQ(s(w->wpartyid->text()), "C1");
        ASSERT_NE(w->btnparty, nullptr);
        EXPECT_EQ(w->btnparty->isEnabled(), !locked);
        EXPECT_EQ(w->wpartyid->isReadOnly(), locked);
        press(*w, dbb_cancel);
        w->close();
    }
}

TEST_P(PaymentWindows, APresetPartyPresetsItsFirstOpenInvoice)
{
    invoice("INV1", 300, (QDate::currentDate().addDays(-5).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    const char *p = receivable() ? "056" : "036";
    for (const char *item : {"003", "005", "007", "012", "013"})
        setright((std::string(p) + item).c_str(), "True");
    setright(receivable() ? "023002" : "022002", "C1");
    std::unique_ptr<tdockform> win = open("tfrmreceivableadjustfo", "tfrmpayableadjustfo");
    auto *w = dynamic_cast<tfrmadjustfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tadjustdocmodule &m = w->module();
    press(*w, dbb_new);
    EXPECT_EQ(s(w->wpartyid->text()), "C1");
    EXPECT_EQ(s(m.invoice()), "INV1");
    EXPECT_EQ(s(w->winvoice->currentText()), "INV1");
    EXPECT_EQ(s(w->winvoicebalance->text()), money(300));
    press(*w, dbb_cancel);
    w->close();
}

// Another user's adjustment is edited or deleted with the rights of other
// users' documents or a supervisor's approval of them; one's own needs only
// the own rights; a refused approval leaves it as it was.
TEST_P(PaymentWindows, AnotherUsersAdjustmentNeedsTheOthersRightsOrASupervisor)
{
    invoice("INV1", 300, (QDate::currentDate().addDays(-5).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    const std::string p = receivable() ? "056" : "036";
    for (const char *item : {"003", "005", "007", "012", "013"})
        setright((p + item).c_str(), "True");
    for (const char *item : {"004", "006"})
        setright((p + item).c_str(), "False");
    std::unique_ptr<tdockform> win = open("tfrmreceivableadjustfo", "tfrmpayableadjustfo");
    auto *w = dynamic_cast<tfrmadjustfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tadjustdocmodule &m = w->module();
    std::vector<std::string> asked;
    w->approval().runmodal = [&asked](tfrmreqauhorityfo &d) {
        asked.push_back(s(d.kind));
        return 0; // the supervisor says no
    };
    ASSERT_TRUE(w->run(tdocaction::create));
    const std::string id = s(m.documentid());
    type(w->wpartyid, QStringLiteral("C1"));
    ASSERT_EQ(w->winvoice->count(), 1);
    w->winvoice->setCurrentIndex(0);
    w->winvoice_ondataentered();
    ASSERT_TRUE(m.sqlheader->fieldByName(QStringLiteral("expensestype"))->enterValue(2));
    type(w->wdebit, QStringLiteral("150"));
    ASSERT_TRUE(w->run(tdocaction::save)) << s(messages.join(u'|'));
    // one's own: edited with the own right, no question
    ASSERT_TRUE(w->run(tdocaction::edit));
    ASSERT_TRUE(w->run(tdocaction::save)) << s(messages.join(u'|'));
    EXPECT_TRUE(asked.empty());
    // another user's: the others' rights are asked for and refused
    const std::string header = receivable() ? "receivableadjust" : "payableadjust";
    raw().exec("update " + header + " set usercreate='other' where transid='" + id + "'");
    raw().exec("delete from logtransactions");
    ASSERT_TRUE(w->opendocument(QString::fromStdString(id)));
    EXPECT_FALSE(w->run(tdocaction::edit));
    EXPECT_TRUE(w->readonly());
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0");
    EXPECT_FALSE(w->run(tdocaction::remove));
    EXPECT_EQ(raw().value("select count(*) from " + header + " where transid='" + id + "'"), "1");
    EXPECT_EQ(asked, (std::vector<std::string>{p + "004", p + "006"}));
    // with the others' rights both go through unasked
    setright((p + "004").c_str(), "True");
    setright((p + "006").c_str(), "True");
    asked.clear();
    ASSERT_TRUE(w->run(tdocaction::edit));
    ASSERT_TRUE(w->run(tdocaction::save)) << s(messages.join(u'|'));
    ASSERT_TRUE(w->run(tdocaction::remove)) << s(messages.join(u'|'));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(raw().value("select count(*) from " + header + " where transid='" + id + "'"), "0");
    w->close();
}

// The division, party and user boxes of the giro list take what their
// pickers chose, and the list follows them: an id with a quote in it lists
// its own giro and nothing else.
TEST_P(PaymentWindows, TheGiroListFollowsWhatItsPickersChose)
{
    const QDate due = QDate::currentDate().addDays(5);
    const std::string d = s(due.toString(Qt::ISODate));
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into division (id,description,isgroup) values ('B''R','Branch',0)");
    raw().exec("insert into users (id,name,isactive) values ('o''neil','O''Neil',1),('clerk','Clerk',1)");
    raw().exec(receivable() ? "insert into customer (id,name,customergroup,isactive) values ('C''3','O''Neil','GENERAL',1)"
                            : "insert into supplier (id,name,suppliergroup,isactive,rewardacc) values "
                              "('C''3','O''Neil','GENERAL',1,'42.003')");
    raw().exec(words("insert into customergiro (transid,transidref,customerid,accepted,duedate,giroin,paymenttype,"
                     "currtrans,ratedefault,rateused,division,kind,usercreate,useredit) values "
                     "('G1','G1','C1',0,'" + d + "',100,4,'IDR',1,1,'HO',1,'tester',''),"
                     "('G2','G2','C''3',0,'" + d + "',200,4,'IDR',1,1,'B''R',1,'o''neil','o''neil'),"
                     "('G3','G3','C2',0,'" + d + "',300,4,'IDR',1,1,'HO',1,'clerk','o''neil')"));
    raw().exec("set foreign_key_checks=1");
    setright("003001", "HO;B'R");
    std::unique_ptr<tdockform> listwin = open("trepcustomergirofo", "trepsuppliergirofo");
    auto *g = dynamic_cast<tgirolistfo *>(listwin.get());
    ASSERT_NE(g, nullptr);
    g->wdate1->setDate(QDate::currentDate());
    g->wdate2->setDate(due.addDays(10));
    g->wcurrency->setCurrentIndex(g->wcurrency->findData(QStringLiteral("IDR")));
    auto listed = [g] {
        QTest::mouseClick(g->btnprocess, Qt::LeftButton);
        QStringList ids;
        if (g->sqlgiro->active())
            for (g->sqlgiro->first(); !g->sqlgiro->eof(); g->sqlgiro->next())
                ids << g->sqlgiro->fieldByName(QStringLiteral("transid"))->asString();
        ids.sort();
        return s(ids.join(u','));
    };
    // the box starts on the user's division
    EXPECT_EQ(s(g->wdivision->text()), "HO");
    EXPECT_EQ(listed(), "G1,G3");

    struct Case {
        const char *what;
        QLineEdit *box;
        const char *picked, *rows;
        const char *division = ""; // typed before
    } cases[] = {
        {"a division", g->wdivision, "B'R", "G2"},
        {"a party", g->wparty, "C'3", "G2"},
        {"the user who made it", g->wusercreate, "o'neil", "G2"},
        {"the user who edited it", g->wuseredit, "o'neil", "G2,G3"},
        {"two users", g->wusercreate, "clerk;o'neil", "G2,G3"},
        {"two parties in one division", g->wparty, "C1;C'3", "G1", "HO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (QLineEdit *e : {g->wdivision, g->wparty, g->wusercreate, g->wuseredit})
            e->clear();
        g->wdivision->setText(L(c.division));
        bool shown = false;
        QStringList offered;
        QTimer::singleShot(0, [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (auto *common = qobject_cast<tfrmselectcommonfo *>(m)) {
                shown = true;
                for (int r = 0; r < common->wgrid->rowCount(); ++r)
                    if (common->wgrid->item(r, 1))
                        offered << common->wgrid->item(r, 1)->text();
                common->wselected->setText(L(c.picked));
                common->btnok->click();
            } else if (auto *master = qobject_cast<tfrmselectmasterfo *>(m)) {
                shown = true;
                master->wselected->setText(L(c.picked));
                master->btnok->click();
            }
        });
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_Return); // Return in the empty box opens its picker
        ASSERT_TRUE(shown);
        EXPECT_EQ(s(c.box->text()), c.picked);
        if (c.box == g->wdivision) // only the divisions the user may see are offered
            EXPECT_TRUE(offered.contains(QStringLiteral("B'R"))) << s(offered.join(u','));
        EXPECT_EQ(listed(), c.rows);
    }
    // a division the user may not see is taken off the box, not listed
    setright("003001", "HO");
    g->wdivision->setText(QStringLiteral("B'R;HO"));
    g->wparty->clear();
    g->wusercreate->clear();
    g->wuseredit->clear();
    g->wdivision->setFocus();
    QTest::keyClick(g->wdivision, Qt::Key_Return);
    EXPECT_EQ(s(g->wdivision->text()), "HO");
    EXPECT_EQ(listed(), "G1,G3");
    listwin.reset();
    destroyselectmasters();
    destroyselectcommon();
}

// Another user's payment is edited, deleted or its entry cancelled with the
// rights of other users' documents or a supervisor's approval; a refused
// approval leaves it as it was, with no audit row.
TEST_P(PaymentWindows, AnotherUsersPaymentNeedsTheOthersRightsOrASupervisor)
{
    invoice("INV1", 300, (QDate::currentDate().addDays(-5).toString(Qt::ISODate) + " 08:00:00").toLatin1());
    const std::string p = receivable() ? "055" : "035";
    for (const char *item : {"004", "006", "007"})
        setright((p + item).c_str(), "False");
    std::unique_ptr<tdockform> win = open("tfrmreceivablepaymentfo", "tfrmpayablepaymentfo");
    auto *w = dynamic_cast<tfrmpaymentfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tpaymentdocmodule &m = w->module();
    int asked = 0;
    w->approval().runmodal = [&asked](tfrmreqauhorityfo &) {
        ++asked;
        return 0; // the supervisor says no
    };
    ASSERT_TRUE(w->run(tdocaction::create));
    const std::string id = s(m.documentid());
    type(w->wpartyid, QStringLiteral("C1"));
    ASSERT_TRUE(m.sqlheader->fieldByName(QStringLiteral("paymenttype"))->enterValue(1));
    type(w->wpayment, QStringLiteral("100"));
    ASSERT_EQ(m.allocate(false), 1);
    // without the cancel right the entry is cancelled only with an approval
    EXPECT_FALSE(w->run(tdocaction::cancel));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m.sqlheader->editing());
    ASSERT_TRUE(w->run(tdocaction::save)) << s(messages.join(u'|'));
    // one's own payment: edited with the own right, no question
    raw().exec("delete from logtransactions");
    ASSERT_TRUE(w->run(tdocaction::edit));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), "1");
    ASSERT_TRUE(w->run(tdocaction::save)) << s(messages.join(u'|'));
    // another user's: the others' rights are missing, the supervisor refuses
    raw().exec(words("update receivablepayment set usercreate='other' where transid='" + id + "'"));
    raw().exec("delete from logtransactions");
    ASSERT_TRUE(w->opendocument(QString::fromStdString(id)));
    EXPECT_FALSE(w->run(tdocaction::edit));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(w->readonly());
    EXPECT_EQ(raw().value("select count(*) from logtransactions"), "0");
    EXPECT_FALSE(w->run(tdocaction::remove));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(value("select count(*) from receivablepayment where transid='" + id + "'"), "1");
    // with the others' rights both go through
    setright((p + "004").c_str(), "True");
    setright((p + "006").c_str(), "True");
    ASSERT_TRUE(w->run(tdocaction::edit));
    ASSERT_TRUE(w->run(tdocaction::save)) << s(messages.join(u'|'));
    ASSERT_TRUE(w->run(tdocaction::remove)) << s(messages.join(u'|'));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(value("select count(*) from receivablepayment where transid='" + id + "'"), "0");
    EXPECT_EQ(value("select paidinfull from sales where salesid='INV1'"), "0");
    w->close();
}

INSTANTIATE_TEST_SUITE_P(Sides, PaymentWindows, ::testing::Values(true, false),
                         [](const auto &info) { return std::string(info.param ? "receivable" : "payable"); });

} // namespace
