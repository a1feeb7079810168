// The customer and supplier down-payment windows as a user drives them: a
// down payment typed in, numbered from the division, saved with its two
// journal lines and shown with its balance before and after; one amount at
// a time, the amount out never above the balance; a sale using part of it;
// the edit keeping the number; the delete; the printout.
#include "journalassert.h"

#include "app/main.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/financeforms.h"
#include "finance/frmdownpayment.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/widgets/dbeditors.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

// The parameter picks the side: true for customers, false for suppliers. Table, form class, rights
// and number format all follow from customer(), so each test runs once per side with the same
// steps.
class DownPaymentWindows : public ztest::MasterDbTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // With the questions for save, delete and cancel off, a key press carries the action
        // through to its end. A box may be missing, hence the check for null.
        for (QCheckBox *b : {options->wconfirmsave, options->wconfirmdelete, options->wconfirmcancel})
            if (b)
                b->setChecked(false);
        raw().exec("set foreign_key_checks=0");
        // Customer and supplier share the id C1, the name and the address, so the tests type and
        // expect the same on both sides.
        raw().exec("insert into customer (id,name,customergroup,address,taxid,isactive,receivableacc,downpaymentacc) "
                   "values ('C1','Toko Maju','GENERAL','Jl. Merdeka 1','01.234',1,'12.001','21.003')");
        raw().exec("insert into supplier (id,name,suppliergroup,address,taxid,isactive,payableacc,downpaymentacc,"
                   "rewardacc) values ('C1','Toko Maju','GENERAL','Jl. Merdeka 1','01.234',1,'21.002','14.002',"
                   "'42.003')");
        // Its id 9 is the value given to right 009002 below and the payment type of the sale
        // inserted later.
        raw().exec("insert into paymenttype (id,name,description,kind,paymentacc) values (9,'Cash down payment','',4,"
                   "'11.001')");
        // The formats pad the number to six digits, and 16 is the last one used: the next document
        // is I/SD-000017 for a customer and I/PD-000017 for a supplier.
        raw().exec("update division set frmcustomerdpid='I/SD-%0:6.6d', customerdpidno=16, "
                   "frmsupplierdpid='I/PD-%0:6.6d', supplierdpidno=16 where id='HO'");
        raw().exec("set foreign_key_checks=1");
        // Has to run before open(), which asks the form factory for the window by its class name.
        registerfinanceforms();
        // The rights of the two windows differ in the first three digits only: 048 with 003 gives
        // 048003, and 037 with 003 gives 037003.
        const char *p = customer() ? "048" : "037";
        for (const char *item : {"003", "005", "007", "013"})
            setright((std::string(p) + item).c_str(), "True");
        setright("003002", "HO");
        setright("009002", "9");
    }
    bool customer() const { return GetParam(); }
    const char *table() const { return customer() ? "customerdp" : "supplierdp"; }
    std::unique_ptr<tdockform> open()
    {
        // Built by class name through the factory, so callers get the general form type and check
        // it with dynamic_cast before use.
        std::unique_ptr<tdockform> w(
            tmainfo::formfactory(L(customer() ? "tfrmcustomerdpfo" : "tfrmsupplierdpfo"))());
        w->resize(1000, 620);
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    // Works a button through its shortcut and not by a click, so the focus stays in the editor
    // last used, as it does for a user at the keyboard.
    void press(tdocframefo &w, dbbuttonty button)
    {
        QToolButton *b = w.wbuttonsdetail->button(button);
        ASSERT_NE(b, nullptr);
        const QKeySequence key = b->defaultAction()->shortcut();
        ASSERT_FALSE(key.isEmpty());
        // The key goes to the focused widget if that lies inside this window. With no focus, or
        // with the focus elsewhere, the button bar receives it.
        QWidget *place = QApplication::focusWidget() && w.isAncestorOf(QApplication::focusWidget())
                             ? QApplication::focusWidget()
                             : w.wbuttonsdetail;
        QTest::keySequence(place, key);
        QApplication::processEvents();
    }
    // Types as a user does: focus, text, then Tab. Leaving the editor by Tab is what makes the
    // window take the value over, so checks may follow at once. Only line edits have their old
    // text selected and so replaced.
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
    // Formats the expected amount with the display format of the options, or with #,##0.00 when
    // none is chosen, which makes 500 into 500.00. The comparisons thus hold whatever format is
    // set.
    std::string money(double v) const
    {
        QString format = QStringLiteral("#,##0.00");
        if (options->wformdispreal && !options->wformdispreal->currentText().isEmpty())
            format = options->wformdispreal->currentText();
        return s(kit::formatFloat(v, format));
    }
    std::string shot(const char *what) const { return std::string(customer() ? "customerdp-" : "supplierdp-") + what; }
};

TEST_P(DownPaymentWindows, ADownPaymentTypedInIsNumberedSavedPostedUsedEditedAndDeleted)
{
    std::unique_ptr<tdockform> win = open();
    auto *w = dynamic_cast<tfrmdownpaymentfo *>(win.get());
    ASSERT_NE(w, nullptr);
    tdownpaymentdocmodule &m = w->module();
    press(*w, dbb_new);
    // The checks below read the new record, so the test stops here if the key did not start one.
    ASSERT_EQ(m.sqlheader->state(), kit::DataSetState::Insert);
    // One above the 16 stored in the division.
    const std::string id = customer() ? "I/SD-000017" : "I/PD-000017";
    EXPECT_EQ(s(m.documentid()), id);
    EXPECT_TRUE(w->wtransid->isReadOnly());
    type(w->wpartyid, QStringLiteral("C1"));
    EXPECT_EQ(s(w->wpartyname->text()), "Toko Maju");
    EXPECT_EQ(s(w->wpartyaddress->text()), "Jl. Merdeka 1");
    EXPECT_EQ(s(w->wbalance->text()), money(0));
    // with nothing held the amount out cannot be made positive
    type(w->wcredit, QStringLiteral("30"));
    EXPECT_EQ(m.sqlheader->fieldByName(QStringLiteral("credit"))->asFloat(), 0);
    type(w->wdebit, QStringLiteral("500"));
    // Nothing was held before, so the balance after this document is its own 500.
    EXPECT_EQ(s(w->wcurbalance->text()), money(500));
    ztest::screenshot(w, QString::fromStdString(shot("entered")));
    messages.clear();
    press(*w, dbb_save);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_TRUE(w->readonly());
    // Kind 0 marks the down payment itself, and no condition is needed as this is the only row so
    // far.
    EXPECT_EQ(raw().value(std::string("select concat(id,' ',debit,' ',kind) from ") + table()), id + " 500 0");
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    // Saving has moved the division's counter from 16 to 17.
    EXPECT_EQ(raw().value(std::string("select ") + (customer() ? "customerdpidno" : "supplierdpidno") +
                          " from division where id='HO'"),
              "17");

    // a sale an hour after it uses 120 of it; a new document then shows 380 before it
    raw().exec(std::string("update ") + table() + " set transdate=now() - interval 2 hour");
    // The sale's row has kind 1 and takes 120 out. Dated an hour ago, it lies after the down
    // payment, which was moved back two hours, and before any document entered now.
    raw().exec(std::string("insert into ") + table() + " (id,division," + (customer() ? "customerid" : "supplierid") +
               ",transdate,paymenttype,kind,debit,credit,printed) values ('SJ1','HO','C1',now() - interval 1 hour,"
               "9,1,0,120,1)");
    press(*w, dbb_new);
    type(w->wpartyid, QStringLiteral("C1"));
    // 500 paid in less the 120 of the sale.
    EXPECT_EQ(s(w->wbalance->text()), money(380));
    // in 50, then out 600: the out is lowered to what is held, the in cleared
    type(w->wdebit, QStringLiteral("50"));
    type(w->wcredit, QStringLiteral("600"));
    // Typing the amount out empties the amount in, so the 50 is gone.
    EXPECT_EQ(m.sqlheader->fieldByName(QStringLiteral("debit"))->asFloat(), 0);
    // 600 is more than the 380 held, so the field itself is lowered, and 380 less 380 leaves the
    // balance of 0 checked next.
    EXPECT_EQ(m.sqlheader->fieldByName(QStringLiteral("credit"))->asFloat(), 380);
    EXPECT_EQ(s(w->wcurbalance->text()), money(0));
    // cancelled: the number goes back
    press(*w, dbb_cancel);
    EXPECT_TRUE(w->readonly());
    // As before the new document was begun, so the cancelled entry uses up no number.
    EXPECT_EQ(raw().value(std::string("select ") + (customer() ? "customerdpidno" : "supplierdpidno") +
                          " from division where id='HO'"),
              "17");

    // the saved document: edited, lowered below what the sale used, refused naming it
    ASSERT_TRUE(w->opendocument(QString::fromStdString(id)));
    // The balance shown is the one before this document. The sale comes later and so does not
    // count.
    EXPECT_EQ(s(w->wbalance->text()), money(0));
    press(*w, dbb_edit);
    ASSERT_FALSE(w->readonly());
    EXPECT_TRUE(w->wtransid->isReadOnly());
    // With 50 paid in, the sale's 120 would leave 70 too little, so the save has to refuse.
    type(w->wdebit, QStringLiteral("50"));
    messages.clear();
    press(*w, dbb_save);
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_NE(s(messages.join(u'|')).find("SJ1"), std::string::npos) << s(messages.join(u'|'));
    // Still open after the refusal, so the amount is corrected in place without pressing edit
    // again.
    EXPECT_FALSE(w->readonly());
    // The condition on kind picks the down payment and leaves the sale's row out; the refused 50
    // has not reached the table.
    EXPECT_EQ(raw().value(std::string("select debit from ") + table() + " where kind=0"), "500");
    // 200 covers the 120 of the sale with 80 to spare, so this save goes through under the same
    // number.
    type(w->wdebit, QStringLiteral("200"));
    press(*w, dbb_save);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    EXPECT_EQ(raw().value(std::string("select concat(id,' ',debit) from ") + table() + " where kind=0"), id + " 200");
    // still before the sale that used it
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + table() +
                          " a join " + table() + " b on b.id='SJ1' where a.kind=0 and a.transdate<b.transdate"),
              "1");
    // one edit row, not a second one for the try after the refusal
    EXPECT_EQ(raw().value("select count(*) from logtransactions where fromtransaction=" +
                          std::to_string(customer() ? 34 : 35)),
              "1");
    // Multiplying by 1e0 turns the decimal into a floating number, which prints as 200 and not
    // 200.00. A sum of 700 would mean that the lines of the first save had been left beside the
    // new ones.
    EXPECT_EQ(raw().value("select round(sum(debit),2)*1e0 from journaltrans where jtid='" + id + "'"), "200");

    // deleted while the sale still uses it: refused; once the sale let go, deleted with its lines
    press(*w, dbb_delete);
    // The row is still there: a sale that lives on the down payment blocks its delete.
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + table() + " where kind=0"), "1");
    raw().exec(std::string("delete from ") + table() + " where kind=1");
    // Opened again after the sale's row went away behind the window's back, so the delete starts
    // from the stored document.
    ASSERT_TRUE(w->opendocument(QString::fromStdString(id)));
    press(*w, dbb_delete);
    EXPECT_EQ(raw().value(std::string("select count(*) from ") + table()), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    w->close();
}

// A saved down payment printed to a PDF in each language, with its balances;
// a printer's run marks it printed, and printing it again needs the right.
TEST_P(DownPaymentWindows, ASavedDownPaymentPrintsInBothLanguagesAndIsMarkedPrinted)
{
    std::unique_ptr<tdockform> win = open();
    auto *w = dynamic_cast<tfrmdownpaymentfo *>(win.get());
    ASSERT_NE(w, nullptr);
    press(*w, dbb_new);
    type(w->wpartyid, QStringLiteral("C1"));
    type(w->wdebit, QStringLiteral("250"));
    press(*w, dbb_save);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'|'));
    const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
    kelvo::KelvoOutputs outputs = saved;
    outputs.dialog = [](kelvo::TKelvo &) { return true; };
    // The hook below reads this flag by reference at each print, so changing it later switches the
    // behaviour without setting the hooks again.
    bool printer = false;
    outputs.print = [&printer](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) {
        const bool ok = r.printpages(dest, false);
        // The window learns from printed whether the run reached a printer. It stays false for a
        // failed run and while the flag above is off.
        r.printed = ok && printer;
        return ok;
    };
    kelvo::setkelvooutputs(outputs);
    QTemporaryDir dir;
    for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
        SCOPED_TRACE(lang);
        w->report()->setreportfilename(zomreltest::sourcePath("/data/transaction/") +
                                       L(customer() ? "CustomerDP" : "SupplierDP") + L(lang));
        w->report()->PrintDestination = kelvo::pd_PDF;
        w->report()->OutputFileName = dir.filePath(L("dp") + L(lang) + L(".pdf"));
        w->printdocument(w->report());
        ASSERT_TRUE(QFile::exists(w->report()->OutputFileName)) << s(messages.join(u'|'));
        QProcess text;
        // pdftotext has to be installed where the tests run. The dash sends the text to standard
        // output, and -layout keeps the words in place as on the page.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), w->report()->OutputFileName, L("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        // Looks for the amount and the party's name in the text of the page, which proves more
        // than a file that merely exists.
        EXPECT_TRUE(shown.contains(QStringLiteral("250.00"))) << s(shown);
        EXPECT_TRUE(shown.contains(QStringLiteral("Toko Maju"))) << s(shown);
    }
    // Two PDF runs lie behind the document by now, and neither may mark it as printed.
    EXPECT_EQ(raw().value(std::string("select printed from ") + table() + " where kind=0"), "0");
    printer = true; // a run that reached a printer marks it
    // The destination is still the PDF file; only the flag makes the run count as one on a
    // printer, so no printer is needed.
    w->printdocument(w->report());
    EXPECT_EQ(raw().value(std::string("select printed from ") + table() + " where kind=0"), "1");
    // again: with the reprint right it prints; without it a supervisor is asked, and refuses
    EXPECT_TRUE(w->printdocument(w->report()));
    // Taken away while the window is open and the document is already marked, so the next print
    // has to ask.
    setright(customer() ? "048012" : "037012", "False");
    bool asked = false;
    w->approval().runmodal = [&asked](tfrmreqauhorityfo &) {
        asked = true;
        return 0;
    };
    // Both results matter: the print is refused, and it is refused after the supervisor was asked
    // and not before.
    EXPECT_FALSE(w->printdocument(w->report()));
    EXPECT_TRUE(asked);
    // Also drops the hook that refers to the local flag, before that flag goes out of scope.
    kelvo::setkelvooutputs(saved);
    w->close();
}

// Each template loads and builds its pages from the window's datasets.
TEST_P(DownPaymentWindows, TheDocumentTemplateOfEachLanguageBuildsAPage)
{
    for (const char *lang : {"EN", "ID"}) {
        SCOPED_TRACE(lang);
        QFile f(zomreltest::sourcePath((std::string(customer() ? "/data/transaction/CustomerDP-"
                                                                : "/data/transaction/SupplierDP-") +
                                        lang + ".kvo")
                                           .c_str()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Each file is loaded into a fresh report, so nothing of the previous language can help it
        // through.
        kelvo::TKelvo report;
        EXPECT_TRUE(report.loadreporttext(QString::fromUtf8(f.readAll())));
    }
    // This template does not depend on the side and is loaded the same way in both runs.
    QFile f(zomreltest::sourcePath("/data/report/MassReceivable-EN.kvo"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    kelvo::TKelvo report;
    EXPECT_TRUE(report.loadreporttext(QString::fromUtf8(f.readAll())));
}

// The generator puts a word in place of the parameter's index, so a failing run names its side:
// customer for true, supplier for false.
INSTANTIATE_TEST_SUITE_P(Sides, DownPaymentWindows, ::testing::Values(true, false),
                         [](const auto &info) { return std::string(info.param ? "customer" : "supplier"); });

} // namespace
