// The journal approval list on a company database: its pages and the lines
// of the current journal, approving through the bar, a journal deleted
// meanwhile, deleting with and without the right, and the printed list.
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/frmapprovejournal.h"
#include "journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "masterdata/masterforms.h"
#include "reporting/engine/kelvoreport.h"
#include "support/appfixture.h"

#include <QDir>
#include <QLineEdit>

#include <sstream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// A test adds its journals with addjournals() first and then calls open(), because the rows go in
// by raw SQL and the window reads them when it opens. The fixture owns the window in w, so each
// test has at most one at a time.
class ApproveJournalWindow : public ztest::MasterDbTest {
protected:
    void TearDown() override
    {
        // As a member, w would be destroyed only with the fixture object, after TearDown() has
        // run. Resetting it here ends the window before the base class takes down what the test
        // stood on.
        w.reset();
        MasterDbTest::TearDown();
    }
    // n journals of `user` waiting for approval, each of 2 lines of 10 + i,
    // dated a minute apart (AJ-0001 the oldest).
    void addjournals(int n, const char *user = "clerk", int approved = 0)
    {
        // Both inserts are built as one statement with many rows, so 250 journals with their 500
        // lines cost two trips to the server.
        std::ostringstream head, lines;
        head << "insert into journal (jtid,jtdate,jttime,division,usercreate,approved,memo) values ";
        lines << "insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved,usercreate) values ";
        for (int i = 1; i <= n; ++i) {
            char id[16];
            // next_ carries the count over from call to call, so ids never repeat within a test:
            // after addjournals(250), addjournals(1) makes AJ-0251.
            std::snprintf(id, sizeof id, "AJ-%04d", next_ + i);
            // This is an SQL expression, pasted unquoted into both statements. The offset in
            // minutes equals the journal's number, so order by date and order by id agree: AJ-0201
            // is dated 03:21.
            const std::string when = "'2025-03-01' + interval " + std::to_string(next_ + i) + " minute";
            head << (i > 1 ? "," : "") << "('" << id << "'," << when << ",time(" << when << "),'HO','" << user
                 << "'," << approved << ",'memo " << id << "')";
            // The amount 10 + i goes to the debit of one account and the credit of the other, so
            // each journal balances. It depends on i and not on next_, so a second call starts at
            // 11 again.
            lines << (i > 1 ? "," : "") << "('" << id << "'," << when << ",'11.001'," << 10 + i << ",0,'HO',"
                  << approved << ",'" << user << "'),('" << id << "'," << when << ",'31.001',0," << 10 + i
                  << ",'HO'," << approved << ",'" << user << "')";
        }
        next_ += n;
        raw().exec(head.str());
        raw().exec(lines.str());
    }
    void open()
    {
        // The cast is not checked at run time, so approvejournaldef() has to describe a
        // tfrmapprovejournalfo.
        w.reset(static_cast<tfrmapprovejournalfo *>(makemasterform(approvejournaldef())));
        // Takes the place of the modal supervisor dialog, which would otherwise wait for input.
        // The result 0 counts as a refusal, and asked records how often the window got this far.
        w->approval().runmodal = [this](tfrmreqauhorityfo &) {
            ++asked;
            return 0; // no supervisor approves
        };
        w->resize(1100, 700);
    }
    // The form's detail query is the list of journals itself; the lines of the current journal are
    // in sqljournaldetail().
    kit::SqlQuery *list() { return w->detailquery(); }
    std::string current() { return s(list()->fieldByName(QStringLiteral("jtid"))->asString()); }
    std::string value(const std::string &sql) { return raw().value(sql); }
    // A number as a box shows it, in whatever display format the options hold.
    static double shown(const QLineEdit *box) { return box->text().remove(u',').toDouble(); }

    std::unique_ptr<tfrmapprovejournalfo> w;
    int next_ = 0;
    int asked = 0;
};

TEST_F(ApproveJournalWindow, TheListPagesByAHundredOpensOnTheLastAndShowsTheCurrentJournalsLines)
{
    // At a hundred a page these make pages of 100, 100 and 50 rows.
    addjournals(250);
    addjournals(1, "boss", 1); // approved: not listed
    open();
    EXPECT_EQ(w->rowsseen(), 250);
    EXPECT_EQ(w->wbuttonsdetail->pagecount(), 3);
    ASSERT_EQ(list()->recordCount(), 50); // rows 201 to 250
    list()->first();
    EXPECT_EQ(current(), "AJ-0201");
    EXPECT_EQ(w->sqljournaldetail()->recordCount(), 2);
    // AJ-0201 was made with i = 201, so its single debit and its single credit are both 10 + 201.
    EXPECT_DOUBLE_EQ(shown(w->wsumdebit), 211);
    EXPECT_DOUBLE_EQ(shown(w->wsumcredit), 211);
    // Moving in the list alone has to bring the new journal's lines and both sums along, with no
    // call in between: 10 + 202 for AJ-0202.
    list()->next();
    EXPECT_DOUBLE_EQ(shown(w->wsumdebit), 212);
    EXPECT_EQ(s(w->sqljournaldetail()->fieldByName(QStringLiteral("jtid"))->asString()), "AJ-0202");
    // Pages are counted from 1, so page 2 begins after the first hundred journals.
    w->wbuttonsdetail->setpage(2);
    ASSERT_EQ(list()->recordCount(), 100); // rows 101 to 200
    list()->first();
    EXPECT_EQ(current(), "AJ-0101");
    EXPECT_EQ(s(w->sqljournaldetail()->fieldByName(QStringLiteral("jtid"))->asString()), "AJ-0101");
    // only the tick and the remark are typed into
    for (kit::Field *f : list()->fields())
        EXPECT_EQ(f->readOnly(), f->name() != QLatin1String("approved") && f->name() != QLatin1String("memoedit"))
            << s(f->name());
}

TEST_F(ApproveJournalWindow, ATickedJournalIsApprovedWithItsLinesAndOneDeletedMeanwhileIsTold)
{
    addjournals(3);
    open();
    const std::string user = ztest::templateUser();
    list()->first();
    // The id is kept because the journal drops out of the list once it is approved, and current()
    // would then name another one.
    const std::string first = current();
    w->wbuttonsdetail->doedit();
    list()->fieldByName(QStringLiteral("approved"))->setAsInteger(1);
    list()->fieldByName(QStringLiteral("memoedit"))->setAsString(QStringLiteral("checked"));
    messages.clear();
    w->wbuttonsdetail->dosave();
    EXPECT_LE(messages.size(), 1) << s(messages.join(u'\n')); // the bar's question at most
    EXPECT_EQ(value("select concat(approved,'/',memoedit,'/',useredit) from journal where jtid='" + first + "'"),
              "1/checked/" + user);
    // Both lines come back in one string, so a line left unapproved or without the editing user
    // shows up here.
    EXPECT_EQ(value("select group_concat(concat(approved,'/',useredit)) from journaltrans where jtid='" + first + "'"),
              "1/" + user + ",1/" + user);
    EXPECT_TRUE(ztest::balancedentry(raw(), first));
    EXPECT_EQ(list()->recordCount(), 2); // read again: it waits no more

    // a remark alone is kept, the journal still waiting
    list()->first();
    const std::string second = current();
    w->wbuttonsdetail->doedit();
    list()->fieldByName(QStringLiteral("memoedit"))->setAsString(QStringLiteral("ask the clerk"));
    w->wbuttonsdetail->dosave();
    EXPECT_EQ(value("select concat(approved,'/',memoedit) from journal where jtid='" + second + "'"),
              "0/ask the clerk");
    EXPECT_EQ(list()->recordCount(), 2);

    // the creator deletes it while the approver ticks it: the approver is told
    list()->locate(QStringLiteral("jtid"), QString::fromStdString(second));
    w->wbuttonsdetail->doedit();
    list()->fieldByName(QStringLiteral("approved"))->setAsInteger(1);
    {
        // A second connection plays the other user. The block ends it before the save, while the
        // list still holds the journal in editing with its tick set.
        ztest::RawConnection other(dbname());
        other.exec("delete from journaltrans where jtid='" + second + "'");
        other.exec("delete from journal where jtid='" + second + "'");
    }
    messages.clear();
    w->wbuttonsdetail->dosave();
    // This one must stop the test, as back() needs a list that is not empty.
    ASSERT_FALSE(messages.isEmpty());
    // Only the beginning is compared, so the message may go on with details after the language
    // text.
    EXPECT_TRUE(messages.back().startsWith(getstr(QStringLiteral("str_journalchanged")))) << s(messages.back());
    EXPECT_EQ(value("select count(*) from journal where jtid='" + second + "'"), "0");
    // Of the three journals one was approved and one deleted, and the refused save still reads the
    // list again.
    EXPECT_EQ(list()->recordCount(), 1);
    EXPECT_FALSE(list()->editing());
}

TEST_F(ApproveJournalWindow, DeletingTakesTheJournalWindowsRightAndRemovesTheLinesWithAnAuditRow)
{
    addjournals(2);
    setright("100006", "False"); // another user's journal
    open();
    list()->first();
    const std::string first = current();
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(asked, 1); // a supervisor was asked, and did not approve
    // Both lines being there shows that the refusal came before any part of the delete.
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + first + "'"), "2");
    EXPECT_EQ(list()->recordCount(), 2);

    // The right changes while the window stays open, so the next delete has to go by the new
    // value.
    setright("100006", "True");
    list()->first();
    w->wbuttonsdetail->dodelete();
    // Still 1 from the first try: with the right held, nobody is asked.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + first + "'"), "0");
    EXPECT_EQ(value("select count(*) from journal where jtid='" + first + "'"), "0");
    // The semicolon closes the id in the pattern, so an id that merely begins the same does not
    // match; the % leaves the rest of the summary open.
    EXPECT_EQ(value("select count(*) from logtransactions where summary like 'DELETE TRANSACTION => ID:" + first +
                    ";%'"),
              "1");
    EXPECT_EQ(list()->recordCount(), 1);

    // approved meanwhile by someone else: not deleted, told
    list()->first();
    const std::string second = current();
    // Written past the window, whose list still shows the journal as waiting. The delete therefore
    // has to look at the stored row and not at its own copy.
    raw().exec("update journal set approved=1 where jtid='" + second + "'");
    messages.clear();
    w->wbuttonsdetail->dodelete();
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + second + "'"), "2");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.back().startsWith(getstr(QStringLiteral("str_journalchanged")))) << s(messages.back());
}

TEST_F(ApproveJournalWindow, TheListPrintsInBothLanguages)
{
    addjournals(3);
    // QFile::copy() creates no folders, so the report folder has to exist before the templates are
    // copied into it.
    QDir(appdir.path()).mkpath(QStringLiteral("report"));
    for (const char *suffix : {"-EN.kvo", "-ID.kvo"}) {
        const QString name = QStringLiteral("report/ListOfJournalApproval") + QString::fromLatin1(suffix);
        ASSERT_TRUE(QFile::copy(zomreltest::sourcePath("/data/") + name, appdir.path() + u'/' + name));
    }
    open();
    for (const char *lang : {"en", "id"}) {
        SCOPED_TRACE(lang);
        tlangtexts::instance().settextlanguage(QString::fromLatin1(lang));
        const QString pdf = appdir.path() + QStringLiteral("/approval-") + QString::fromLatin1(lang) +
                            QStringLiteral(".pdf");
        ASSERT_TRUE(w->printlist(kelvo::pd_PDF, pdf));
        // A bare existence check would let an empty or broken-off file pass; more than 1000 bytes
        // means that something was written into it.
        EXPECT_GT(QFile(pdf).size(), 1000);
        // FileName() tells which template printlist() picked for the language set above.
        EXPECT_TRUE(w->TKelvo1->FileName().endsWith(lang[0] == 'e' ? QStringLiteral("-EN.kvo")
                                                                  : QStringLiteral("-ID.kvo")));
    }
    // The language sits in a shared instance that outlives this test, so English is put back for
    // the tests that follow.
    tlangtexts::instance().settextlanguage(QStringLiteral("en"));
}

} // namespace
