// The customer notes window over the document frame, and the printouts of
// the notes and the opening-balance windows in both languages.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/frmcustomernote.h"
#include "finance/frmopening.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

// The customers differ in what the tests look at: C1 is Ann with a tax id, C2 is Bob with none. A
// window still showing the previous customer is therefore noticed.
class CustomerNoteWindow : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // The customers name a group that is not inserted here, so the key checks are off while
        // the rows go in and on again afterwards, all on the same connection.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,customergroup,address,taxid,isactive) values "
                   "('C1','Ann','GENERAL','1 Main St','TX-1',1),('C2','Bob','GENERAL','','',1)");
        // With ignore, a note kind 001 that is already there stays as it is instead of failing the
        // insert.
        raw().exec("insert ignore into customernotes (id,name) values ('001','Call')");
        raw().exec("set foreign_key_checks=1");
    }
    void fill(int n)
    {
        // seq_1_to_n is a virtual MariaDB table with one row for each number. Note 1 is dated
        // 2024-01-01 and each further note a day later, so the highest number is the newest: with
        // n = 250, note 250 falls on 2024-09-06.
        raw().exec("insert into customernote (transdate,transtime,customerid,customernoteid,notes,division) "
                   "select '2024-01-01' + interval (seq-1) day,'10:00:00','C1','001',concat('note ',seq),'HO' "
                   "from seq_1_to_" +
                   std::to_string(n));
    }
    // Prints `report` with `file` in both languages to PDF files.
    void printboth(kelvo::TKelvo *report, const char *file, const std::function<void()> &print)
    {
        // A failed assertion leaves only this helper; the test that called it runs on.
        ASSERT_NE(report, nullptr);
        // The output hooks are shared by all reports, so the ones in force are kept here and put
        // back at the end.
        const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
        kelvo::KelvoOutputs outputs = saved;
        // Answers the print dialog as accepted without showing it, so nothing waits for a user.
        outputs.dialog = [](kelvo::TKelvo &) { return true; };
        // Builds the pages straight away for the destination handed in, which is the PDF set
        // below.
        outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) {
            return r.printpages(dest, false);
        };
        kelvo::setkelvooutputs(outputs);
        for (const char *lang : {"-EN.kvo", "-ID.kvo"}) {
            SCOPED_TRACE(std::string(file) + lang);
            const QString name = zomreltest::sourcePath("/data/") + L(file) + L(lang);
            ASSERT_TRUE(QFile::exists(name));
            report->setreportfilename(name);
            report->PrintDestination = kelvo::pd_PDF;
            // The part after the last slash names the file: transaction/CustomerNote gives
            // CustomerNote-EN.kvo.pdf. With a file of its own for each language, the second run
            // cannot pass on the output of the first.
            report->OutputFileName = dir.filePath(QString::fromLatin1(file).section(u'/', -1) + L(lang) + ".pdf");
            // The caller decides how printing starts: through a window's printdocument() or
            // directly on the report.
            print();
            EXPECT_TRUE(QFile::exists(report->OutputFileName)) << s(messages.join(u'|'));
        }
        kelvo::setkelvooutputs(saved);
    }
    QTemporaryDir dir;
};

TEST_F(CustomerNoteWindow, OpensOnTheNewestNotesAndEntersEditsPrintsAndDeletesANote)
{
    setright("049003", "True");
    setright("003002", "HO");
    fill(250);
    tfrmcustomernotefo w;
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.mode(), &customernotemode);
    EXPECT_EQ(s(w.objectName()), "frmcustomernotefo");
    EXPECT_EQ(s(w.kind().statefile), "./config/frmcustomernote.sta");
    kit::SqlQuery *h = w.module().header();
    // the last page, its newest note current, the customer and its history shown
    EXPECT_EQ(h->recordCount(), 50);
    EXPECT_EQ(s(h->fieldByName(L("notes"))->asString()), "note 250");
    EXPECT_EQ(s(w.wcustomername->text()), "Ann");
    EXPECT_EQ(s(w.wsntaxid->text()), "TX-1");
    // The history holds all of Ann's notes although the header query has just 50 rows, so it is
    // not cut by the page.
    EXPECT_EQ(w.module().notes().sqlhistory->recordCount(), 250);
    // The value is set from code and not typed, so the handler that reads the history again is
    // called by hand.
    w.wlimit->setValue(5);
    w.wlimit_ondataentered();
    EXPECT_EQ(w.module().notes().sqlhistory->recordCount(), 5);
    EXPECT_TRUE(w.readonly());

    // a new note without a customer is refused and stays in editing
    ASSERT_TRUE(w.run(tdocaction::create));
    EXPECT_FALSE(w.readonly());
    EXPECT_EQ(s(h->fieldByName(L("division"))->asString()), "HO");
    // Emptied on purpose, whatever the new note started with, so that the missing customer is what
    // stops the save.
    h->fieldByName(L("customerid"))->setValue(QString());
    messages.clear();
    EXPECT_FALSE(w.run(tdocaction::save));
    // The record stays open after the refusal, so the same note is completed below without a
    // second create.
    EXPECT_TRUE(h->editing());
    EXPECT_FALSE(messages.isEmpty());
    h->fieldByName(L("customerid"))->setValue(L("C2"));
    h->fieldByName(L("notes"))->setValue(L("asked for a quote"));
    ASSERT_TRUE(w.run(tdocaction::save)) << s(messages.join(u'|'));
    EXPECT_TRUE(w.readonly());
    // Customer and user are read from the table, which shows what was really stored and not what
    // the window displays.
    EXPECT_EQ(raw().value("select concat(customerid,':',usercreate) from customernote where notes='asked for a quote'"),
              "C2:" + s(w.userid()));
    EXPECT_EQ(s(w.wcustomername->text()), "Bob"); // the saved note's customer
    ztest::screenshot(&w, QStringLiteral("frmcustomernote"));

    // edited with the note right, no supervisor asked
    ASSERT_TRUE(w.run(tdocaction::edit)) << s(messages.join(u'|'));
    h->fieldByName(L("notes"))->setValue(L("sent the quote"));
    ASSERT_TRUE(w.run(tdocaction::save)) << s(messages.join(u'|'));
    EXPECT_EQ(raw().value("select count(*) from customernote where notes='sent the quote'"), "1");

    // Printed between the edit and the delete, while the saved note is still the current one.
    printboth(w.report(), "transaction/CustomerNote", [&w] { w.printdocument(w.report()); });

    // deleted: only the note goes
    ASSERT_TRUE(w.run(tdocaction::remove)) << s(messages.join(u'|'));
    EXPECT_EQ(raw().value("select count(*) from customernote where notes='sent the quote'"), "0");
    // 250 were filled in and one was entered, so the delete has to leave exactly the first 250.
    EXPECT_EQ(raw().value("select count(*) from customernote"), "250");
}

// The customer's picture follows the company's switches; an id naming no
// customer is told when the edit is left, and the focus goes back to it; a
// known one shows its customer without a word.
TEST_F(CustomerNoteWindow, TheCustomerIdIsCheckedWhenLeftAndThePictureFollowsTheSwitches)
{
    setright("049003", "True");
    setright("003002", "HO");
    // The values are shown, stretched and grayed. In the first two rows the last two differ, so a
    // mix-up between them would be caught; the third has both on but no picture shown, and then
    // there must be no picture at all.
    const std::tuple<int, int, int> switches[] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    for (const auto &[shown, stretched, grayed] : switches) {
        SCOPED_TRACE(std::to_string(shown) + std::to_string(stretched) + std::to_string(grayed));
        raw().exec("update company set showpicturetransaction=" + std::to_string(shown) + ",picturestretched=" +
                   std::to_string(stretched) + ",picturegrayed=" + std::to_string(grayed));
        // The company row is held in an open dataset, so it is read again before the next window
        // is built.
        options->sqlcompany->close();
        options->sqlcompany->open();
        // A fresh window for each row, because the picture exists or not as soon as the
        // constructor is done; the window is not even shown here.
        tfrmcustomernotefo w;
        if (!shown) {
            EXPECT_EQ(w.wpicture, nullptr);
            continue;
        }
        ASSERT_NE(w.wpicture, nullptr);
        EXPECT_EQ(w.wpicture->stretched(), stretched != 0);
        EXPECT_EQ(w.wpicture->grayed(), grayed != 0);
    }

    tfrmcustomernotefo w;
    w.resize(1000, 700);
    w.show();
    // Qt reports a focus widget only for the active window, and both the typing and the check of
    // the focus depend on that.
    w.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w.run(tdocaction::create));
    w.wcustomerid->setFocus();
    QTest::keyClicks(w.wcustomerid, QStringLiteral("NOSUCH"));
    messages.clear();
    w.wmemo->setFocus(); // leaving the id
    QApplication::processEvents();
    // Exactly one message: sending the focus back to the id must not set off the check a second
    // time.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.front().indexOf(L("NOSUCH")), -1) << s(messages.front());
    EXPECT_EQ(QApplication::focusWidget(), w.wcustomerid);

    messages.clear();
    // Without the selection the new text would be added to the refused id, giving NOSUCHC1.
    w.wcustomerid->selectAll();
    QTest::keyClicks(w.wcustomerid, QStringLiteral("C1"));
    // The id is confirmed by Return and then left as well, and neither step may bring up a
    // message.
    QTest::keyClick(w.wcustomerid, Qt::Key_Return);
    w.wmemo->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'|'));
    EXPECT_EQ(s(w.wcustomername->text()), "Ann");
    // Gives up the note that was begun, so the window is not destroyed with a record still in
    // editing.
    w.module().header()->cancel();
}

// Saved by its key while the focus is still in the note: the text typed
// last is saved with it, not left behind in the editor.
TEST_F(CustomerNoteWindow, TheTextTypedLastIsSavedWhileTheFocusStaysInIt)
{
    setright("049003", "True");
    setright("003002", "HO");
    tfrmcustomernotefo w;
    w.resize(1000, 700);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w.run(tdocaction::create));
    // Set through the field and not by typing, since the text in the memo is what this test is
    // about.
    w.module().header()->fieldByName(L("customerid"))->setValue(L("C1"));
    w.wmemo->setFocus();
    QTest::keyClicks(w.wmemo, QStringLiteral("called about the invoice"));
    // Leaving the memo could hand its text over by itself, so the test means something only if the
    // focus is still there just before the save.
    ASSERT_EQ(QApplication::focusWidget(), w.wmemo);
    ASSERT_TRUE(w.run(tdocaction::save)) << s(messages.join(u'|'));
    // With coalesce, a note stored without its text comes back as the word null and is plain to
    // see in a failure.
    EXPECT_EQ(raw().value("select coalesce(notes,'null') from customernote where customerid='C1'"),
              "called about the invoice");
    EXPECT_FALSE(w.module().header()->editing());
}

TEST_F(CustomerNoteWindow, WithoutTheNoteRightANewNoteWaitsForASupervisor)
{
    setright("049003", "False");
    fill(3);
    tfrmcustomernotefo w;
    // The result 0 stands for no approval, and no dialog opens that the test would have to close.
    w.approval().runmodal = [](tfrmreqauhorityfo &) { return 0; }; // the supervisor is not asked
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.run(tdocaction::create));
    EXPECT_FALSE(w.module().header()->editing());
    // The delete is held back by the same missing approval, so all three notes must remain.
    EXPECT_FALSE(w.run(tdocaction::remove));
    EXPECT_EQ(raw().value("select count(*) from customernote"), "3");
}

TEST_F(CustomerNoteWindow, TheOpeningWindowsPrintTheirDocumentsInBothLanguages)
{
    // The three windows are built but never shown; printing needs just their reports and datasets.
    tfrminventorybalancefo stock;
    tfrmcustomerbalancefo receivables;
    tfrmsupplierbalancefo payables;
    // Pairs each window, seen as a button handler, with its report and the template path without
    // language and ending, so that one loop serves all three.
    const std::tuple<tdbbuttonhandler *, kelvo::TKelvo *, const char *> windows[] = {
        {&stock, stock.TKelvo1, "report/inventorybalance"},
        {&receivables, receivables.TKelvo1, "report/CustomerBeginningBalance"},
        {&payables, payables.TKelvo1, "report/SupplierBeginningBalance"}};
    for (const auto &[window, report, file] : windows) {
        // Printed on the report itself here, with the template given by name; the window's own
        // print follows below.
        printboth(report, file, [report] { report->executereport(true); });
        // the bar's print takes the template of the current language beside
        // the program
        QFile::remove(report->OutputFileName);
        const QString beside = kit::apppath() + getreportfile(L(file));
        QDir().mkpath(QFileInfo(beside).absolutePath());
        // QFile::copy() refuses to overwrite, so a template left there by an earlier run is
        // removed first.
        QFile::remove(beside);
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/") + getreportfile(L(file)), beside)) << s(beside);
        // printboth() has put the former hooks back, so the same ones are set again around this
        // print.
        const kelvo::KelvoOutputs saved = kelvo::kelvooutputs();
        kelvo::KelvoOutputs outputs = saved;
        outputs.dialog = [](kelvo::TKelvo &) { return true; };
        outputs.print = [](kelvo::TKelvo &r, kelvo::printdestinationty dest, bool) {
            return r.printpages(dest, false);
        };
        kelvo::setkelvooutputs(outputs);
        tqvdbbutton bar;
        window->printrecord(bar);
        kelvo::setkelvooutputs(saved);
        // The PDF that printboth() wrote last was removed above, so a file under this name can
        // only come from printrecord().
        EXPECT_TRUE(QFile::exists(report->OutputFileName)) << file << " " << s(messages.join(u'|'));
    }
}

} // namespace
