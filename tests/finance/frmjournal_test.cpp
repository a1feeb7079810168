// The journal and closing windows on a company database, driven through
// their button bars, header editors and line cells: the paged list, a
// journal entered and saved, the refusals before the save, the closing
// filled and saved.
#include "dataentry/csvtext.h"
#include "dataentry/eximdata.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/texim.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/frmapprovejournal.h"
#include "finance/frmjournal.h"
#include "journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterforms.h"
#include "support/appfixture.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sstream>

namespace {

// These tests work the journal, closing and approval windows and compare what they show with what
// the database then holds. The fixture owns one journal or closing window at a time through w, and
// its helpers reach that window's header and line queries. A journal follows a fixed path: new,
// division (which draws the number), lines, post, save. The header stays in edit mode when a save
// is refused, so its editing state tells success from refusal. The collected messages are printed
// on failure to show why.
std::string s(const QString &q) { return q.toStdString(); }

class JournalWindow : public ztest::MasterDbTest {
protected:
    // The window is deleted before the base fixture goes, for it holds queries on that fixture's
    // database.
    void TearDown() override
    {
        delete w;
        w = nullptr;
        MasterDbTest::TearDown();
    }
    // Window must derive from tfrmjournalfo, because w keeps the base type while the caller gets
    // the real one. An earlier window is deleted first, so references to it end here; rights are
    // set before the call in these tests.
    template <class Window = tfrmjournalfo>
    Window &open()
    {
        delete w;
        auto *x = new Window();
        w = x;
        // The approval request would otherwise open a modal dialog and wait for someone to answer.
        // The replacement returns 0 at once, so the tests run unattended.
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        w->resize(1200, 700);
        return *x;
    }
    kit::SqlQuery *header() { return w->module().sqljournal; }
    kit::SqlQuery *lines() { return w->module().sqljournaldetail; }
    // The column is found by field name, so the grid's column order may change freely. The value
    // goes through the grid model as an edit of the current line, not straight into the query, and
    // false comes back when the model refuses it. A field without a column is recorded as a
    // failure of its own.
    bool cell(const char *field, const QVariant &value)
    {
        for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
            if (w->wgrid->column(c).field == QLatin1String(field)) {
                const QModelIndex at = w->wgrid->gridmodel().index(lines()->currentDisplayRow(), c);
                w->wgrid->setCurrentIndex(at);
                return w->wgrid->gridmodel().setData(at, value, Qt::EditRole);
            }
        ADD_FAILURE() << "no column " << field;
        return false;
    }
    // Enters one line; an empty string for debit or credit leaves that cell untouched. The line is
    // left unposted, so callers post after the last one. A failed ASSERT here ends only this
    // helper, and the calling test goes on.
    void line(const char *account, const char *debit, const char *credit)
    {
        // the grid may have started the first line itself when it took the focus
        const bool started = lines()->editing() &&
                             lines()->fieldByName(QStringLiteral("accountid"))->asString().trimmed().isEmpty();
        if (!started) {
            // A previous line still being edited is posted before a new one is appended, which is
            // what lets tests call this twice in a row.
            if (lines()->editing())
                lines()->post();
            lines()->append();
        }
        ASSERT_TRUE(cell("accountid", QString::fromLatin1(account))) << account;
        if (*debit) {
            ASSERT_TRUE(cell("debit", QString::fromLatin1(debit)));
        }
        if (*credit) {
            ASSERT_TRUE(cell("credit", QString::fromLatin1(credit)));
        }
    }
    std::string value(const std::string &sql) { return raw().value(sql); }
    // A number as a box shows it, in whatever display format the options hold.
    static double shown(const QLineEdit *box) { return box->text().remove(u',').toDouble(); }

    tfrmjournalfo *w = nullptr;
};

TEST_F(JournalWindow, TheListOpensOnItsLastPageOfAHundred)
{
    setright("100002", "True");
    std::ostringstream sql;
    sql << "insert into journal (jtid,jtdate,jttime,division,usercreate) values ";
    // The numbers run from J1001 to J1250 and the dates rise with them by a day, so J1250 is also
    // the newest. The creator is x, not the user running the test, which is what the second half
    // relies on.
    for (int i = 1; i <= 250; ++i)
        sql << (i > 1 ? "," : "") << "('J" << 1000 + i << "', '2025-01-01' + interval " << i << " day,'08:00:00','HO','x')";
    raw().exec(sql.str());
    open();
    // 250 rows at 100 a page make three pages, the last with rows 201 to 250.
    EXPECT_EQ(w->wbuttonsdetail->pagecount(), 3);
    EXPECT_EQ(w->wbuttonsdetail->page(), 3);
    EXPECT_EQ(header()->recordCount(), 50);
    EXPECT_EQ(s(header()->fieldByName(QStringLiteral("jtid"))->asString()), "J1250"); // the newest current
    w->wbuttonsdetail->setpage(2);
    EXPECT_EQ(header()->recordCount(), 100);
    header()->first();
    EXPECT_EQ(s(header()->fieldByName(QStringLiteral("jtid"))->asString()), "J1101"); // rows 101 to 200
    // without the right to see other users' journals: none of them
    setright("100002", "False");
    // The window is opened anew after the right changes, so its list is built under the new
    // setting.
    open();
    EXPECT_EQ(header()->recordCount(), 0);
}

TEST_F(JournalWindow, AJournalEnteredAndSavedThroughTheBar)
{
    for (const char *right : {"100002", "100007", "100013"})
        setright(right, "True");
    open();
    EXPECT_TRUE(w->readonly());
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(header()->editing());
    // Entering the division draws the journal number, because the numbering is kept per division.
    // It goes through enterText, the field's path for typed text, so what follows an entry happens
    // too.
    ASSERT_TRUE(header()->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
    EXPECT_EQ(s(w->wtransid->text()), "I/JE-000001");
    header()->fieldByName(QStringLiteral("memo"))->setValue(QStringLiteral("opening cash"));
    line("11.001", "250", "");
    line("31.001", "", "200");
    lines()->post();
    // The balance is debits less credits: 250 - 200 = 50.
    EXPECT_DOUBLE_EQ(shown(w->wbalance), 50);

    // refused before the save: unbalanced
    messages.clear();
    // The refusal comes before anything is written: the header is still being edited and the
    // journal table is empty, so the user can correct the line and save again.
    w->wbuttonsdetail->dosave();
    EXPECT_TRUE(header()->editing());
    EXPECT_TRUE(messages.contains(QStringLiteral("The journal does not balance: its debits must equal its credits.")))
        << s(messages.join(u'|'));
    EXPECT_EQ(value("select count(*) from journal"), "0");

    // The last line is the credit on 31.001. Raising it from 200 to 250 brings the balance to 0.
    lines()->last();
    lines()->edit();
    ASSERT_TRUE(cell("credit", QStringLiteral("250")));
    lines()->post();
    w->wbuttonsdetail->dosave();
    ASSERT_FALSE(header()->editing()) << s(messages.join(u'|'));
    EXPECT_TRUE(w->readonly());
    EXPECT_TRUE(ztest::balancedentry(raw(), "I/JE-000001"));
    // The memo was entered once, on the header, and the save copies it to both lines.
    EXPECT_EQ(value("select group_concat(memo) from journaltrans"), "opening cash,opening cash");

    // an edit of the saved journal leaves its audit row, its totals as stored
    setright("100003", "True");
    // The log is emptied so that the row read below can only come from the edit, not from the
    // first save.
    raw().exec("delete from logtransactions");
    w->wbuttonsdetail->doedit();
    ASSERT_TRUE(header()->editing()) << s(messages.join(u'|'));
    header()->fieldByName(QStringLiteral("memoedit"))->setValue(QStringLiteral("typo"));
    w->wbuttonsdetail->dosave();
    ASSERT_FALSE(header()->editing()) << s(messages.join(u'|'));
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions"),
              "1|EDIT TRANSACTION => ID:I/JE-000001; DEBET:250.00; CREDIT:250.00; BALANCE:0.00");
    EXPECT_DOUBLE_EQ(shown(w->wsumdebit), 250);

    // a cancelled new journal gives its number back
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(header()->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
    // The counter moves as soon as the division is entered, before any save: the saved journal
    // holds 1, the new one takes 2, and cancelling sets it back to 1. Without that step each
    // abandoned journal would leave a gap in the numbers.
    EXPECT_EQ(value("select journalentryidno from division where id='HO'"), "2");
    w->wbuttonsdetail->docancel();
    EXPECT_EQ(value("select journalentryidno from division where id='HO'"), "1");
}

TEST_F(JournalWindow, TheClosingWindowFillsAndSaves)
{
    for (const char *right : {"100002", "100007", "100013"})
        setright(right, "True");
    // Two balanced entries to close: 1,000 credited to 41.001 and 300 debited to 51.001, both
    // against 11.001. They are dated in February 2025, before the closing date of 31 December set
    // below.
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values "
               "('SI-1','2025-02-01','41.001',0,1000,'HO'),('SI-1','2025-02-01','11.001',1000,0,'HO'),"
               "('EX-1','2025-02-02','51.001',300,0,'HO'),('EX-1','2025-02-02','11.001',0,300,'HO')");
    auto &c = open<tfrmjournalclosefo>();
    // Filling is possible only while a closing is being entered: the button is off before the new
    // record, on during it and off again after the save.
    EXPECT_FALSE(c.btnfill->isEnabled());
    w->wbuttonsdetail->donew();
    EXPECT_TRUE(c.btnfill->isEnabled());
    ASSERT_TRUE(header()->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
    header()->fieldByName(QStringLiteral("jtdate"))->setValue(QDate(2025, 12, 31));
    messages.clear();
    c.btnfill->click();
    EXPECT_TRUE(messages.contains(QStringLiteral("Enter the retained earnings account first."))) << s(messages.join(u'|'));
    c.waccount2->setText(QStringLiteral("31.002"));
    // Setting the box's text from code does not count as an entry, so the field is set as well and
    // the entry handler is called by hand. That handler looks up the account's name.
    header()->fieldByName(QStringLiteral("accountid"))->setValue(QStringLiteral("31.002"));
    c.waccount2_ondataentered();
    EXPECT_EQ(s(c.wname2->text()), "Retained earnings");
    c.btnfill->click();
    // Three lines that balance fit 41.001 and 51.001 each being brought to zero, with the
    // difference of 1,000 - 300 = 700 going to 31.002.
    EXPECT_EQ(lines()->recordCount(), 3);
    EXPECT_DOUBLE_EQ(shown(w->wbalance), 0);
    w->wbuttonsdetail->dosave();
    ASSERT_FALSE(header()->editing()) << s(messages.join(u'|'));
    EXPECT_FALSE(c.btnfill->isEnabled());
    EXPECT_TRUE(ztest::balancedentry(raw(), "I/JE-000001"));
    // Besides its ordinary journal entry, a closing leaves a row in journalclose with the retained
    // earnings account and the closing date.
    EXPECT_EQ(value("select concat(accountid,'|',jtdate) from journalclose"), "31.002|2025-12-31");
}

// As a clerk would, by the keyboard: F1, the division, the memo, two lines
// entered in the grid's cells, F3; the journal waits for approval. Then the
// approval list: F2, the tick, F3. Pictures of both windows are kept when
// screenshots are asked for.
TEST_F(JournalWindow, AJournalTypedByTheKeyboardWaitsAndTheApprovalListApprovesIt)
{
    for (const char *right : {"100002", "100007", "100013", "100025"})
        setright(right, "True");
    open();
    w->show();
    w->activateWindow();
    // The key events below go to a real window, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::keyClick(w, Qt::Key_F1);
    ASSERT_TRUE(header()->editing());
    w->wdivision->setFocus();
    QTest::keyClicks(w->wdivision, QStringLiteral("HO"));
    // Leaving the box with Tab is what hands the typed text to the field; the number is drawn only
    // then.
    QTest::keyClick(w->wdivision, Qt::Key_Tab);
    EXPECT_EQ(s(header()->fieldByName(QStringLiteral("division"))->asString()), "HO");
    EXPECT_EQ(s(w->wtransid->text()), "I/JE-000001");
    w->wmemonew->setFocus();
    QTest::keyClicks(w->wmemonew, QStringLiteral("petty cash"));
    QTest::keyClick(w->wmemonew, Qt::Key_Tab);
    // the lines through the grid's cells
    line("11.001", "75", "");
    line("31.001", "", "75");
    lines()->post();
    ztest::screenshot(w, QStringLiteral("frmjournal-entered"));
    EXPECT_EQ(lines()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(shown(w->wsumdebit), 75) << s(messages.join(u'|'));
    EXPECT_DOUBLE_EQ(shown(w->wbalance), 0);
    messages.clear();
    QTest::keyClick(w, Qt::Key_F3);
    ASSERT_FALSE(header()->editing()) << s(messages.join(u'|'));
    ztest::screenshot(w, QStringLiteral("frmjournal-saved"));
    // The saved journal is unapproved and carries the user who entered it. The flag is kept on the
    // lines too, so both tables have to agree.
    EXPECT_EQ(value("select concat(approved,'/',usercreate) from journal where jtid='I/JE-000001'"),
              "0/" + std::string(ztest::templateUser()));
    EXPECT_EQ(value("select group_concat(approved) from journaltrans where jtid='I/JE-000001'"), "0,0");
    EXPECT_TRUE(ztest::balancedentry(raw(), "I/JE-000001"));
    w->hide();

    // another user approves it
    options->setcurrentuserid(QStringLiteral("boss"));
    std::unique_ptr<tfrmapprovejournalfo> a(static_cast<tfrmapprovejournalfo *>(makemasterform(approvejournaldef())));
    a->resize(1100, 600);
    a->show();
    a->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(a.get()));
    ASSERT_EQ(a->detailquery()->recordCount(), 1);
    // The space key has to reach the grid to tick the box, so the focus is put there before
    // editing starts.
    a->wgrid->setFocus();
    QTest::keyClick(a.get(), Qt::Key_F2);
    ASSERT_TRUE(a->detailquery()->editing());
    QTest::keyClick(a->wgrid, Qt::Key_Space); // the approval box, the first column
    if (a->detailquery()->fieldByName(QStringLiteral("approved"))->asInteger() != 1)
        ADD_FAILURE() << "the space did not tick the box";
    ztest::screenshot(a.get(), QStringLiteral("frmjournalapproval-ticked"));
    messages.clear();
    QTest::keyClick(a.get(), Qt::Key_F3);
    EXPECT_FALSE(a->detailquery()->editing()) << s(messages.join(u'|'));
    ztest::screenshot(a.get(), QStringLiteral("frmjournalapproval-approved"));
    EXPECT_EQ(value("select concat(approved,'/',useredit) from journal where jtid='I/JE-000001'"), "1/boss");
    // The approval and the approver are written to both lines as well as to the header.
    EXPECT_EQ(value("select group_concat(concat(approved,'/',useredit)) from journaltrans where jtid='I/JE-000001'"),
              "1/boss,1/boss");
    // The list holds only journals that still wait, so the approved one drops out of it.
    EXPECT_EQ(a->detailquery()->recordCount(), 0);
}

// Lines from a file: the amounts written before the account are kept and
// the account's name looked up; a row that cannot post stops the import,
// naming its row, and nothing of the file stays.
TEST_F(JournalWindow, ImportedLinesKeepTheirAmountsAndARowThatCannotPostStopsTheImport)
{
    for (const char *right : {"100002", "100007", "100013"})
        setright(right, "True");
    open();
    w->wbuttonsdetail->donew();
    ASSERT_TRUE(header()->fieldByName(QStringLiteral("division"))->enterText(QStringLiteral("HO")));
    QTemporaryDir dir;
    // Writes the text to a file and takes it through the import dialog: name and delimiter first,
    // then open, then the matching of columns to fields, then the import. Columns 0, 1 and 2 are
    // debit, credit and account. An import that fails throws out of this lambda.
    auto import = [&](const char *text) {
        const QString file = dir.filePath(QStringLiteral("lines.csv"));
        QFile::remove(file);
        {
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        teximform2 *dlg = w->texim1->dialog();
        dlg->findChild<QLineEdit *>(QStringLiteral("wfilename"))->setText(file);
        dlg->findChild<QComboBox *>(QStringLiteral("wdelimimp"))->setCurrentIndex(2);
        dlg->btnopen_onexecute();
        // The dialog's matching rows follow the order of this list, so each field is found by name
        // and its position is passed on.
        const std::vector<teximfield> fields = eximfields(*lines());
        for (size_t row = 0; row < fields.size(); ++row) {
            if (fields[row].name == QLatin1String("debit"))
                dlg->setmatch(static_cast<int>(row), 0);
            if (fields[row].name == QLatin1String("credit"))
                dlg->setmatch(static_cast<int>(row), 1);
            if (fields[row].name == QLatin1String("accountid"))
                dlg->setmatch(static_cast<int>(row), 2);
        }
        dlg->importallrow();
    };
    import("debit,credit,account\r\n120,0,11.001\r\n0,120,31.001\r\n");
    ASSERT_EQ(lines()->recordCount(), 2);
    lines()->first();
    EXPECT_DOUBLE_EQ(lines()->fieldByName(QStringLiteral("debit"))->asFloat(), 120);
    EXPECT_EQ(s(lines()->fieldByName(QStringLiteral("accountname"))->asString()), "Cash");
    lines()->next();
    EXPECT_DOUBLE_EQ(lines()->fieldByName(QStringLiteral("credit"))->asFloat(), 120);

    // an unknown account in the second row, then a row without an amount and
    // one with a debit below zero
    for (const char *bad : {"debit,credit,account\r\n5,0,11.001\r\n0,5,99.999\r\n",
                            "debit,credit,account\r\n0,0,11.001\r\n", "debit,credit,account\r\n-5,0,11.001\r\n"}) {
        SCOPED_TRACE(bad);
        // Only teximerror counts as a proper refusal; another exception type would escape and fail
        // the test.
        try {
            import(bad);
            ADD_FAILURE() << "imported";
        } catch (const teximerror &e) {
            EXPECT_FALSE(e.text().isEmpty());
        }
        // The first file begins with a good row (5 on 11.001) and fails on its second, yet the
        // count is still 2, not 3. Rows taken before the failure are therefore withdrawn as well.
        EXPECT_EQ(lines()->recordCount(), 2); // the first import's lines only
    }
    // After three refused imports the journal is still usable: the 120 debit and 120 credit of the
    // first file save as one balanced entry.
    w->wbuttonsdetail->dosave();
    ASSERT_FALSE(header()->editing()) << s(messages.join(u'|'));
    EXPECT_TRUE(ztest::balancedentry(raw(), "I/JE-000001"));
}

} // namespace
