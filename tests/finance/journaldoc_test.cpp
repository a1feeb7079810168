// Manual and closing journals on a company database: entry, the balance
// test, numbering, saving through the journal writer, approval, deleting,
// the closing's fill and the closed books it leaves.
#include "journalassert.h"

#include "app/companyconnection.h"
#include "app/langtexts.h"
#include "finance/engine/journal/journaldoc.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/templatedb.h"

#include <atomic>
#include <barrier>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// The refusal of closed books is the language's text: the closing date and
// the refused document's date, each named for what it is.
TEST(ClosedBooks, TheRefusalIsTheLanguagesTextNamingTheClosingAndTheDocumentsDate)
{
    tclosing c;
    c.division = QStringLiteral("HO");
    c.jtid = QStringLiteral("I/JE-000004");
    c.through = QDate(2026, 12, 31);
    tlangtexts &t = tlangtexts::instance();
    const QString was = t.text(texttable::strings, QStringLiteral("str_booksclosedthrough"));
    t.settext(texttable::strings, QStringLiteral("str_booksclosedthrough"),
              QStringLiteral("Pembukuan divisi %1 sudah ditutup sampai %2 (jurnal penutupan %3); dokumen ini "
                             "bertanggal %4."));
    EXPECT_EQ(std::string(tclosedbooks(c, QDate(2026, 12, 29)).what()),
              "Pembukuan divisi HO sudah ditutup sampai 2026-12-31 (jurnal penutupan I/JE-000004); dokumen ini "
              "bertanggal 2026-12-29.");
    t.settext(texttable::strings, QStringLiteral("str_booksclosedthrough"), QString());
    EXPECT_EQ(std::string(tclosedbooks(c, QDate(2026, 12, 29)).what()),
              "The books of division HO are closed through 2026-12-31 (closing journal I/JE-000004); the document is "
              "dated 2026-12-29.");
    t.settext(texttable::strings, QStringLiteral("str_booksclosedthrough"), was);
}

using ztest::balancedentry;

std::string s(const QString &q) { return q.toStdString(); }
QString L(const char *t) { return QString::fromLatin1(t); }

struct tline {
    const char *account;
    double debit, credit;
    const char *memo = "";
};

class Journals : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("insert into division (id,description,parent,isgroup,frmjournalentryid,retainedearningacc,exchangerateacc) "
                   "values ('BR','Branch','',0,'B/JE-%0:6.6d','31.002','42.004')");
    }
    void TearDown() override
    {
        docs.clear();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // A module as `user` with `rights` (automatic numbering unless told).
    template <class Module = tjournalmodule>
    Module &open(std::map<QString, QVariant> rights = {}, const char *user = "tester", const QDate &workingdate = {})
    {
        rights.emplace(QStringLiteral("100013"), true);
        rights.emplace(QStringLiteral("100002"), true);
        tdoccontext c;
        c.userid = L(user);
        c.currentdate = workingdate;
        c.right = [rights](const QString &id) {
            const auto it = rights.find(id);
            return it == rights.end() ? QVariant() : it->second;
        };
        c.ask = [this](const QString &key) {
            asked.push_back(s(key));
            return answer;
        };
        c.tell = [this](const QString &key, const QString &) { told.push_back(s(key)); };
        Module *m = nullptr;
        if constexpr (std::is_same_v<Module, tjournalclosemodule>)
            m = new tjournalclosemodule(&conn, trans.get(), c);
        else
            m = new tjournalmodule(journalkind, &conn, trans.get(), c);
        docs.emplace_back(m);
        m->openlists();
        m->openlist();
        return *m;
    }
    void field(tjournalmodule &m, const char *name, const QVariant &v)
    {
        m.sqljournal->fieldByName(L(name))->setValue(v);
    }
    void addline(tjournalmodule &m, const tline &l)
    {
        m.newline();
        m.enteraccount(L(l.account));
        m.sqljournaldetail->fieldByName(QStringLiteral("debit"))->setValue(l.debit);
        m.sqljournaldetail->fieldByName(QStringLiteral("credit"))->setValue(l.credit);
        if (*l.memo)
            m.sqljournaldetail->fieldByName(QStringLiteral("memo"))->setValue(L(l.memo));
        m.postline();
    }
    // A new journal of `division` dated `date` with its lines (not saved).
    void enter(tjournalmodule &m, const char *division, const QDate &date, const std::vector<tline> &lines,
               const char *memo = "memo")
    {
        m.newdocument();
        ASSERT_EQ(m.choosedivision(L(division)), tdocentry::ok) << s(m.error());
        field(m, "jtdate", date);
        field(m, "memo", L(memo));
        for (const tline &l : lines)
            addline(m, l);
    }
    std::string why(const tjournalmodule &m) { return s(m.result().keys.join(u',')) + " " + s(m.error()); }
    std::string count(const std::string &sql) { return raw().value("select count(*) from " + sql); }
    // A posted line written by the writer as another document would.
    void post(const char *jtid, const char *division, const char *date, const char *account, double debit,
              double credit, int approved = 1)
    {
        raw().exec(std::string("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved) "
                               "values ('") +
                   jtid + "','" + date + "','" + account + "'," + std::to_string(debit) + "," +
                   std::to_string(credit) + ",'" + division + "'," + std::to_string(approved) + ")");
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::vector<std::unique_ptr<tjournalmodule>> docs;
    std::vector<std::string> asked, told;
    bool answer = true;
};

TEST_F(Journals, TheBalanceCountsAsZeroOnlyStrictlyInsideATenThousandth)
{
    struct Case {
        double debit, credit;
        bool saved;
    } cases[] = {{0.0001, 0, false}, {0, 0.0001, false}, {0.00009, 0, true}, {100, 100, true}, {100, 99.99, false}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.debit) + " / " + std::to_string(c.credit));
        tjournalmodule &m = open();
        enter(m, "HO", QDate(2025, 3, 1), {{"11.001", 500 + c.debit, 0}, {"31.001", 0, 500 + c.credit}});
        const bool saved = m.save();
        EXPECT_EQ(saved, c.saved) << why(m);
        if (!c.saved)
            EXPECT_EQ(s(m.message()), "str_notbalance");
        n += saved;
        EXPECT_EQ(count("journal"), std::to_string(n));
    }
    EXPECT_FALSE(journalbalanced(0.0001));
    EXPECT_FALSE(journalbalanced(-0.0001));
    EXPECT_TRUE(journalbalanced(0.00009));
    EXPECT_TRUE(journalbalanced(-0.00009));
}

TEST_F(Journals, ASaveWritesTheHeaderAndItsLinesThroughTheWriter)
{
    tjournalmodule &m = open();
    enter(m, "HO", QDate(2025, 3, 1), {{"11.001", 1000, 0, "cash in"}, {"31.001", 0, 1000}}, "capital paid in");
    const QString id = m.transid();
    EXPECT_EQ(s(id), "I/JE-000001");
    EXPECT_EQ(m.totals().debit, 1000);
    EXPECT_EQ(m.totals().balance, 0);
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_TRUE(balancedentry(raw(), s(id)));
    EXPECT_EQ(raw().value("select concat(division,'|',approved,'|',usercreate,'|',jtdate) from journal"),
              "HO|1|tester|2025-03-01");
    // the line's own memo, the header's for a line without one
    EXPECT_EQ(raw().value("select group_concat(concat(accountid,':',memo,':',reftransaction,':',approved,':',"
                          "usercreate,':',date(jtdate)) order by id separator ',') from journaltrans"),
              "11.001:cash in:I/JE-000001:1:tester:2025-03-01,31.001:capital paid in:I/JE-000001:1:tester:"
              "2025-03-01");
    EXPECT_EQ(m.sqljournaldetail->recordCount(), 2);

    // edited: the number stays, the lines are written again, an empty
    // memo takes the edit note
    m.sqljournal->edit();
    m.startedit();
    field(m, "memoedit", QStringLiteral("corrected"));
    EXPECT_EQ(m.enternumber(QStringLiteral("OTHER")), tdocentry::refused);
    EXPECT_EQ(m.enternumber(id), tdocentry::ok); // its own number typed again
    EXPECT_EQ(m.transid(), id);
    m.sqljournaldetail->first();
    m.sqljournaldetail->edit();
    m.sqljournaldetail->fieldByName(QStringLiteral("debit"))->setValue(1200.0);
    m.postline();
    m.sqljournaldetail->last();
    m.sqljournaldetail->edit();
    m.sqljournaldetail->fieldByName(QStringLiteral("credit"))->setValue(1200.0);
    m.sqljournaldetail->fieldByName(QStringLiteral("memo"))->setValue(QString());
    m.postline();
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(s(m.transid()), "I/JE-000001");
    EXPECT_EQ(count("journaltrans"), "2");
    EXPECT_TRUE(balancedentry(raw(), s(id)));
    EXPECT_EQ(raw().value("select group_concat(concat(debit+credit,':',memo,':',useredit) order by id) from "
                          "journaltrans"),
              "1200:cash in:tester,1200:corrected:tester");
}

TEST_F(Journals, RefusalsLeaveNothingStoredAndTheEntriesKept)
{
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,division) values "
               "('USED-1','2025-01-01','11.001',0,'HO')");
    struct Case {
        const char *what;
        std::vector<tline> lines;
        const char *number; // typed over the drawn one (nullptr: keep it)
        const char *key;
    } cases[] = {
        {"unbalanced", {{"11.001", 100, 0}, {"31.001", 0, 90}}, nullptr, "str_notbalance"},
        {"no line", {}, nullptr, "str_product"},
        {"an unknown account", {{"99.999", 100, 0}, {"31.001", 0, 100}}, nullptr, "str_notfound"},
        {"an amount below 0", {{"11.001", -100, 0}, {"31.001", 0, -100}}, nullptr, "str_invalidnumber"},
        {"a number a journal line of another document has", {{"11.001", 100, 0}, {"31.001", 0, 100}}, "USED-1",
         "str_transidexists"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tjournalmodule &m = open();
        enter(m, "HO", QDate(2025, 3, 1), {});
        for (const tline &l : c.lines) {
            // an amount below 0 bypasses the line's post rule only through the dataset
            m.newline();
            m.enteraccount(L(l.account));
            m.sqljournaldetail->fieldByName(QStringLiteral("debit"))->setValue(l.debit);
            m.sqljournaldetail->fieldByName(QStringLiteral("credit"))->setValue(l.credit);
            m.sqljournaldetail->post();
        }
        if (c.number)
            field(m, "jtid", L(c.number));
        const int lines = m.sqljournaldetail->recordCount();
        EXPECT_FALSE(m.save());
        EXPECT_EQ(s(m.message()), c.key);
        EXPECT_EQ(count("journal"), "0");
        EXPECT_EQ(count("journaltrans"), "1");
        EXPECT_EQ(m.sqljournaldetail->recordCount(), lines);
        m.sqljournal->cancel();
        m.aftercancel();
    }
    // a typed number used by a journal line is refused as it is typed
    tjournalmodule &m = open({{QStringLiteral("100013"), false}});
    m.newdocument();
    EXPECT_EQ(m.enternumber(QStringLiteral("USED-1")), tdocentry::refused);
    EXPECT_EQ(m.enternumber(QStringLiteral("NEW-1")), tdocentry::ok);
}

TEST_F(Journals, ALineNeedsAnAccountAndAnAmount)
{
    tjournalmodule &m = open();
    enter(m, "HO", QDate(2025, 3, 1), {});
    m.newline();
    m.enteraccount(QStringLiteral("11.001"));
    EXPECT_FALSE(m.postline()); // no amount: dropped
    m.newline();
    EXPECT_EQ(m.enteraccount(QStringLiteral("NOPE")), tdocentry::notfound);
    EXPECT_EQ(told.back(), "str_notfound");
    m.sqljournaldetail->fieldByName(QStringLiteral("debit"))->setValue(5.0);
    m.enteraccount(QStringLiteral("11.001")); // typing an account starts the amounts again
    EXPECT_EQ(m.sqljournaldetail->fieldByName(QStringLiteral("debit"))->asFloat(), 0);
    EXPECT_EQ(s(m.sqljournaldetail->fieldByName(QStringLiteral("accountname"))->asString()), "Cash");
    m.sqljournaldetail->fieldByName(QStringLiteral("debit"))->setValue(5.0);
    EXPECT_TRUE(m.postline());
    EXPECT_EQ(m.sqljournaldetail->recordCount(), 1);
}

// A manual journal keeps to the account groups of the user's right; the
// closing journal's retained-earnings account is taken whatever its group.
TEST_F(Journals, AManualJournalTakesTheAccountsOfTheUsersGroupsOnly)
{
    raw().exec("update account set accountgroup='KAS' where id='11.001'");
    raw().exec("update account set accountgroup='OTHER' where id in ('41.001','31.002')");
    const std::map<QString, QVariant> rights{{QStringLiteral("100023"), QStringLiteral("KAS;BANK")}};
    tjournalmodule &m = open(rights);
    enter(m, "HO", QDate(2025, 3, 1), {});
    m.newline();
    EXPECT_EQ(m.enteraccount(QStringLiteral("41.001")), tdocentry::notfound);
    EXPECT_EQ(m.enteraccount(QStringLiteral("11.001")), tdocentry::ok);
    tjournalclosemodule &c = open<tjournalclosemodule>(rights);
    c.newdocument();
    ASSERT_EQ(c.choosedivision(QStringLiteral("HO")), tdocentry::ok);
    EXPECT_EQ(c.enterretainedaccount(QStringLiteral("31.002")), tdocentry::ok);
}

TEST_F(Journals, AUserWhoseJournalsNeedApprovalStoresThemUnapprovedUntilApproved)
{
    tjournalmodule &m = open({{QStringLiteral("100025"), true}}, "clerk");
    enter(m, "HO", QDate(2025, 3, 1), {{"11.001", 100, 0}, {"31.001", 0, 100}});
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(raw().value("select approved from journal"), "0");
    EXPECT_EQ(raw().value("select group_concat(approved) from journaltrans"), "0,0");

    // a user without the right keeps the header's state when editing
    tjournalmodule &e = open({}, "boss");
    e.sqljournal->last();
    e.showdetail();
    e.sqljournal->edit();
    e.startedit();
    ASSERT_TRUE(e.save()) << why(e);
    EXPECT_EQ(raw().value("select group_concat(approved) from journaltrans"), "0,0");

    // approved: the header with the remark and every line, by the approver
    const QString id = e.transid();
    ASSERT_TRUE(e.approve(id, true, QStringLiteral("checked"))) << why(e);
    EXPECT_EQ(raw().value("select concat(approved,'|',memoedit,'|',useredit) from journal"), "1|checked|boss");
    EXPECT_EQ(raw().value("select group_concat(concat(approved,':',useredit)) from journaltrans"),
              "1:boss,1:boss");
    EXPECT_TRUE(balancedentry(raw(), s(id)));
    // approved again, or deleted meanwhile: told, nothing done
    EXPECT_FALSE(e.approve(id, true, QString()));
    EXPECT_EQ(s(e.message()), "str_journalchanged");
    raw().exec("delete from journaltrans");
    raw().exec("delete from journal");
    EXPECT_FALSE(e.approve(id, false, QString()));
    EXPECT_EQ(s(e.message()), "str_journalchanged");
}

TEST_F(Journals, DeletingRemovesTheLinesTheHeaderAndWritesTheAuditRow)
{
    tjournalmodule &m = open();
    enter(m, "HO", QDate(2025, 3, 1), {{"11.001", 100, 0}, {"31.001", 0, 100}});
    ASSERT_TRUE(m.save()) << why(m);
    raw().exec("delete from logtransactions");
    ASSERT_TRUE(m.deletedocument(m.logvalues())) << why(m);
    EXPECT_EQ(count("journal"), "0");
    EXPECT_EQ(count("journaltrans"), "0");
    EXPECT_EQ(raw().value("select summary from logtransactions where fromtransaction=1").rfind(
                  "DELETE TRANSACTION => ID:I/JE-000001; DEBET:", 0),
              0u);
}

TEST_F(Journals, ADeleteOfAJournalApprovedMeanwhileIsRefused)
{
    tjournalmodule &m = open({{QStringLiteral("100025"), true}}, "clerk");
    enter(m, "HO", QDate(2025, 3, 1), {{"11.001", 100, 0}, {"31.001", 0, 100}});
    ASSERT_TRUE(m.save()) << why(m);
    // another station approves it
    raw().exec("update journal set approved=1");
    raw().exec("update journaltrans set approved=1");
    EXPECT_FALSE(m.deletedocument(m.logvalues()));
    EXPECT_EQ(s(m.message()), "str_journalchanged");
    EXPECT_EQ(count("journal"), "1");
    EXPECT_EQ(count("journaltrans"), "2");
}

TEST_F(Journals, ANumberGoesBackOnlyWhileItIsTheLastDrawnAndWithTheCancelRight)
{
    tjournalmodule &m = open();
    enter(m, "HO", QDate(2025, 3, 1), {});
    EXPECT_EQ(raw().value("select journalentryidno from division where id='HO'"), "1");
    m.givebacknumber();
    EXPECT_EQ(raw().value("select journalentryidno from division where id='HO'"), "0");
    ASSERT_EQ(m.choosedivision(QStringLiteral("HO")), tdocentry::ok);
    // another station draws the next one
    raw().exec("update division set journalentryidno=journalentryidno+1 where id='HO'");
    m.givebacknumber();
    EXPECT_EQ(raw().value("select journalentryidno from division where id='HO'"), "2");
}

// The closing journal

class Closing : public Journals {
protected:
    // The worked case: income A (41.001) C1,000/D200, expense B (51.001) D300.
    void seedyear()
    {
        post("SI-1", "HO", "2025-02-01 10:00:00", "41.001", 0, 1000);
        post("SI-1", "HO", "2025-02-01 10:00:00", "11.001", 1000, 0);
        post("SR-1", "HO", "2025-02-10 10:00:00", "41.001", 200, 0);
        post("SR-1", "HO", "2025-02-10 10:00:00", "11.001", 0, 200);
        post("EX-1", "HO", "2025-03-15 23:00:00", "51.001", 300, 0);
        post("EX-1", "HO", "2025-03-15 23:00:00", "11.001", 0, 300);
        // outside: the year before, after the date, another division
        post("OLD", "HO", "2024-12-31 12:00:00", "41.001", 0, 777);
        post("OLD", "HO", "2024-12-31 12:00:00", "11.001", 777, 0);
        post("LATE", "HO", "2025-03-16 00:00:00", "41.001", 0, 55);
        post("LATE", "HO", "2025-03-16 00:00:00", "11.001", 55, 0);
        post("BR-1", "BR", "2025-02-01 10:00:00", "41.001", 0, 999);
        post("BR-1", "BR", "2025-02-01 10:00:00", "11.001", 999, 0);
    }
    tjournalclosemodule &start(const QDate &date, const char *division = "HO", const char *retained = "31.002")
    {
        tjournalclosemodule &c = open<tjournalclosemodule>();
        c.newdocument();
        EXPECT_EQ(c.choosedivision(L(division)), tdocentry::ok);
        field(c, "jtdate", date);
        if (*retained)
            EXPECT_EQ(c.enterretainedaccount(L(retained)), tdocentry::ok);
        return c;
    }
    std::string lines(tjournalmodule &m)
    {
        std::string out;
        for (const tjournalline &l : m.documentlines())
            out += s(l.accountid) + (l.debit > 0 ? " D" + std::to_string(static_cast<int>(l.debit))
                                                 : " C" + std::to_string(static_cast<int>(l.credit))) +
                   ";";
        return out;
    }
    std::string net(const char *division, const char *through)
    {
        return raw().value(std::string("select coalesce(round(sum(t.credit-t.debit),2),0) from journaltrans t join "
                                       "account a on a.id=t.accountid where a.accountcategory in (3,4) and "
                                       "t.division='") +
                           division + "' and t.jtdate>='2025-01-01' and t.jtdate<date_add('" + through +
                           "', interval 1 day)");
    }
};

TEST_F(Closing, TheFillTurnsTheYearsIncomeAndExpenseIntoRetainedEarnings)
{
    seedyear();
    tjournalclosemodule &c = start(QDate(2025, 3, 15));
    ASSERT_EQ(c.fill(), 3) << why(c);
    // income first, expense next, the balancing line last
    EXPECT_EQ(lines(c), "41.001 D800;51.001 C300;31.002 C500;");
    EXPECT_EQ(c.totals().balance, 0);
    ASSERT_TRUE(c.save()) << why(c);
    const std::string id = s(c.transid());
    EXPECT_EQ(id, "I/JE-000001"); // the journals' number series
    EXPECT_TRUE(balancedentry(raw(), id));
    EXPECT_EQ(raw().value("select concat(accountid,'|',division,'|',jtdate) from journalclose"),
              "31.002|HO|2025-03-15");
    EXPECT_EQ(raw().value("select group_concat(distinct approved) from journaltrans where jtid='" + id + "'"), "1");
    EXPECT_EQ(net("HO", "2025-03-15"), "0.00");
    EXPECT_EQ(net("BR", "2025-03-15"), "999.00");

    // filled again while editing: the same lines, not twice, and not
    // counting the closing's own stored lines
    c.sqljournal->edit();
    c.startedit();
    ASSERT_EQ(c.fill(), 3);
    EXPECT_EQ(asked, std::vector<std::string>{"str_replacelines"});
    EXPECT_EQ(lines(c), "41.001 D800;51.001 C300;31.002 C500;");
    ASSERT_TRUE(c.save()) << why(c);
    EXPECT_EQ(count("journaltrans where jtid='" + id + "'"), "3");
    // declining the question keeps the lines
    c.sqljournal->edit();
    c.startedit();
    answer = false;
    EXPECT_EQ(c.fill(), -1);
    EXPECT_EQ(c.sqljournaldetail->recordCount(), 3);
}

TEST_F(Closing, EqualIncomeAndExpenseGiveNoBalancingLineAndALossIsADebit)
{
    post("A", "HO", "2025-05-01", "41.001", 0, 300);
    post("A", "HO", "2025-05-01", "51.001", 300, 0);
    tjournalclosemodule &c = start(QDate(2025, 12, 31));
    ASSERT_EQ(c.fill(), 2);
    EXPECT_EQ(lines(c), "41.001 D300;51.001 C300;");
    post("B", "HO", "2025-06-01", "51.001", 100, 0);
    post("B", "HO", "2025-06-01", "42.001", 20, 0); // an income account with a debit balance
    tjournalclosemodule &d = start(QDate(2025, 12, 31));
    ASSERT_EQ(d.fill(), 4);
    EXPECT_EQ(lines(d), "41.001 D300;42.001 C20;51.001 C400;31.002 D120;");
}

// Balances below one unit close on their own sides too: income of 0.40
// debited away, an expense of 0.30 credited away, 0.10 retained.
TEST_F(Closing, BalancesBelowOneCloseOnTheirSides)
{
    post("A", "HO", "2025-05-01", "41.001", 0, 0.40);
    post("A", "HO", "2025-05-01", "51.001", 0.30, 0);
    tjournalclosemodule &c = start(QDate(2025, 12, 31));
    ASSERT_EQ(c.fill(), 3);
    std::string got;
    for (const tjournalline &l : c.documentlines())
        got += s(l.accountid) + (l.debit > 0 ? " D" + s(QString::number(l.debit, 'f', 2))
                                             : " C" + s(QString::number(l.credit, 'f', 2))) + ";";
    EXPECT_EQ(got, "41.001 D0.40;51.001 C0.30;31.002 C0.10;");
    // a loss below one unit is debited to retained earnings
    post("B", "BR", "2025-05-01", "41.001", 0, 0.30);
    post("B", "BR", "2025-05-01", "51.001", 0.40, 0);
    tjournalclosemodule &d = start(QDate(2025, 12, 31), "BR");
    ASSERT_EQ(d.fill(), 3);
    got.clear();
    for (const tjournalline &l : d.documentlines())
        got += s(l.accountid) + (l.debit > 0 ? " D" + s(QString::number(l.debit, 'f', 2))
                                             : " C" + s(QString::number(l.credit, 'f', 2))) + ";";
    EXPECT_EQ(got, "41.001 D0.30;51.001 C0.40;31.002 D0.10;");
}

TEST_F(Closing, RefusalsOfTheFillAndOfTheSave)
{
    seedyear();
    // no retained-earnings account
    tjournalclosemodule &c = start(QDate(2025, 3, 15), "HO", "");
    EXPECT_EQ(c.fill(), -1);
    EXPECT_EQ(s(c.message()), "str_retainedearningempty");
    EXPECT_EQ(c.enterretainedaccount(QStringLiteral("99.999")), tdocentry::notfound);

    // an unapproved line on 2 January blocks, one of another division not,
    // nor one of the first minute after the closing day
    post("J-1", "BR", "2025-01-02", "11.001", 5, 0, 0);
    post("J-0", "HO", "2025-03-16 00:00:30", "11.001", 5, 0, 0);
    tjournalclosemodule &d = start(QDate(2025, 3, 15));
    EXPECT_EQ(d.fill(), 3) << why(d);
    post("J-2", "HO", "2025-01-02", "11.001", 5, 0, 0);
    tjournalclosemodule &e = start(QDate(2025, 3, 15));
    EXPECT_EQ(e.fill(), -1);
    EXPECT_EQ(s(e.message()), "str_journalnotapproved");
    EXPECT_EQ(e.sqljournaldetail->recordCount(), 0);
    // ... and the save of the closing filled before it came
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_journalnotapproved");
    EXPECT_EQ(count("journalclose"), "0");
    raw().exec("delete from journaltrans where jtid='J-2'");

    // the balances changed after the fill: asked to fill again
    post("SI-9", "HO", "2025-03-01", "41.001", 0, 50);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_closingchanged");
    d.sqljournal->edit(); // a failed save goes back to edit, as the bar does
    d.startedit();
    ASSERT_EQ(d.fill(), 3);
    ASSERT_TRUE(d.save()) << why(d);

    // a closing on or before the last one of the division
    tjournalclosemodule &f = start(QDate(2025, 3, 10));
    addline(f, {"41.001", 10, 0});
    addline(f, {"31.002", 0, 10});
    EXPECT_FALSE(f.save());
    EXPECT_EQ(s(f.message()), "str_closingbeforelast");
    EXPECT_EQ(count("journalclose"), "1");
}

TEST_F(Closing, ClosedBooksRefuseLaterPostingsOnOrBeforeTheClosingDate)
{
    post("SI-1", "HO", "2024-06-01", "41.001", 0, 100);
    post("SI-1", "HO", "2024-06-01", "11.001", 100, 0);
    tjournalclosemodule &c = start(QDate(2024, 12, 31));
    ASSERT_EQ(c.fill(), 2);
    ASSERT_TRUE(c.save()) << why(c);

    auto write = [this](const char *jtid, const char *division, const QDateTime &date) {
        tjournalheader h;
        h.jtid = L(jtid);
        h.jtdate = date;
        h.division = L(division);
        kit::SaveGuard guard(*trans);
        removejournal(conn, h.jtid);
        writejournal(conn, h, {{QStringLiteral("11.001"), 10, 0}, {QStringLiteral("41.001"), 0, 10}});
        guard.commit();
    };
    // a sale of the closing's day in its division, and its delete
    EXPECT_THROW(write("SI-2", "HO", QDateTime(QDate(2024, 12, 31), QTime(23, 59))), tclosedbooks);
    EXPECT_EQ(count("journaltrans where jtid='SI-2'"), "0");
    try {
        kit::SaveGuard guard(*trans);
        removejournal(conn, QStringLiteral("SI-1"));
        ADD_FAILURE() << "removed";
    } catch (const tclosedbooks &e) {
        EXPECT_EQ(s(e.closing().jtid), s(c.transid()));
        EXPECT_NE(std::string(e.what()).find(s(c.transid())), std::string::npos) << e.what();
    }
    EXPECT_EQ(count("journaltrans where jtid='SI-1'"), "2");
    // the next day, and another division's year, stay open
    EXPECT_NO_THROW(write("SI-3", "HO", QDateTime(QDate(2025, 1, 1), QTime(0, 0))));
    EXPECT_NO_THROW(write("SI-4", "BR", QDateTime(QDate(2024, 12, 31), QTime(12, 0))));

    // a manual journal into the closed year is refused and names the closing
    tjournalmodule &m = open();
    enter(m, "HO", QDate(2024, 12, 31), {{"11.001", 10, 0}, {"31.001", 0, 10}});
    EXPECT_FALSE(m.save());
    EXPECT_EQ(s(m.message()), "str_booksclosed");
    EXPECT_NE(m.error().indexOf(c.transid()), -1);
    EXPECT_EQ(count("journal"), "0");

    // the latest closing itself may still change and be deleted
    c.sqljournal->edit();
    c.startedit();
    field(c, "memo", QStringLiteral("year end"));
    ASSERT_TRUE(c.save()) << why(c);
    ASSERT_TRUE(c.deletedocument(c.logvalues())) << why(c);
    EXPECT_EQ(count("journalclose"), "0");
    EXPECT_NO_THROW(write("SI-2", "HO", QDateTime(QDate(2024, 12, 31), QTime(23, 59))));
}

// A closing and a posting of its division in its year, on two connections:
// whichever comes second waits for the first and then sees it, so the
// closed year's income and expense always net to 0.
TEST_F(Closing, AClosingAndAPostingOfItsYearNeverPassEachOtherUnseen)
{
    seedyear();
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    other.execute("set session innodb_lock_wait_timeout=1");
    kit::SqlTransaction othertrans(&other);
    tjournalheader sale;
    sale.jtid = QStringLiteral("SI-7");
    sale.jtdate = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
    sale.division = QStringLiteral("HO");
    const std::vector<tjournalline> lines{{QStringLiteral("12.001"), 40, 0}, {QStringLiteral("41.001"), 0, 40}};
    auto postsale = [&] {
        kit::SaveGuard g(othertrans);
        removejournal(other, sale.jtid);
        writejournal(other, sale, lines);
        g.commit();
    };

    // the posting while the closing is being saved: it waits (here: until
    // its lock wait ends), and once the closing is committed it is refused
    tjournalclosemodule &c = start(QDate(2025, 3, 15));
    ASSERT_EQ(c.fill(), 3);
    bool waited = false;
    c.savestep = [&](const char *step) {
        if (std::string(step) != "journal")
            return;
        try {
            postsale();
        } catch (const tclosedbooks &) {
            ADD_FAILURE() << "refused before the closing was committed";
        } catch (const kit::DatabaseError &) {
            waited = true;
        }
    };
    ASSERT_TRUE(c.save()) << why(c);
    EXPECT_TRUE(waited);
    EXPECT_THROW(postsale(), tclosedbooks);
    EXPECT_EQ(net("HO", "2025-03-15"), "0.00");
    ASSERT_TRUE(c.deletedocument(c.logvalues())) << why(c);

    // the posting first, still open: the closing waits for it, then finds
    // the balances changed and asks to fill again
    conn.execute("set session innodb_lock_wait_timeout=1");
    tjournalclosemodule &d = start(QDate(2025, 3, 15));
    ASSERT_EQ(d.fill(), 3);
    {
        kit::SaveGuard g(othertrans);
        writejournal(other, sale, lines);
        EXPECT_FALSE(d.save());
        EXPECT_EQ(count("journalclose"), "0");
        g.commit();
    }
    d.sqljournal->edit();
    d.startedit();
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_closingchanged");
    d.sqljournal->edit();
    d.startedit();
    ASSERT_EQ(d.fill(), 3);
    ASSERT_TRUE(d.save()) << why(d);
    EXPECT_EQ(net("HO", "2025-03-15"), "0.00");
    other.close();
}

// Each statement of a save or delete failing in turn: all of it or none.
TEST_F(Closing, AFailingStepLeavesTheDatabaseAsItWas)
{
    seedyear();
    const std::string before = count("journaltrans");
    for (const char *failing : {"start", "header", "journal", "commit"}) {
        SCOPED_TRACE(failing);
        tjournalclosemodule &c = start(QDate(2025, 3, 15));
        ASSERT_EQ(c.fill(), 3);
        c.savestep = [failing](const char *step) {
            if (std::string(step) == failing)
                throw kit::DatabaseError(QStringLiteral("injected"));
        };
        EXPECT_FALSE(c.save());
        EXPECT_EQ(s(c.message()), "str_rollbackmsg");
        EXPECT_EQ(count("journalclose"), "0");
        EXPECT_EQ(count("journaltrans"), before);
        EXPECT_EQ(c.sqljournaldetail->recordCount(), 3); // the entries are kept
        c.savestep = nullptr;
        ASSERT_TRUE(c.save()) << why(c);
        c.savestep = [failing](const char *step) {
            if (std::string(step) == failing)
                throw kit::DatabaseError(QStringLiteral("injected"));
        };
        if (std::string(failing) != "header" && std::string(failing) != "journal") {
            EXPECT_FALSE(c.deletedocument(c.logvalues()));
            EXPECT_EQ(count("journalclose"), "1");
        }
        c.savestep = nullptr;
        ASSERT_TRUE(c.deletedocument(c.logvalues())) << why(c);
        EXPECT_EQ(count("journaltrans"), before);
    }
}

} // namespace

namespace {

TEST_F(Journals, TheApprovalListShowsWaitingJournalsApprovesAndDeletes)
{
    tjournalmodule &clerk = open({{QStringLiteral("100025"), true}}, "clerk");
    for (int i = 0; i < 3; ++i) {
        enter(clerk, "HO", QDate(2025, 3, 1 + i), {{"11.001", 10.0 + i, 0}, {"31.001", 0, 10.0 + i}});
        ASSERT_TRUE(clerk.save()) << why(clerk);
    }
    tjournalmodule &boss = open({}, "boss");
    enter(boss, "HO", QDate(2025, 3, 9), {{"11.001", 5, 0}, {"31.001", 0, 5}}); // approved at once
    ASSERT_TRUE(boss.save()) << why(boss);

    tdoccontext c;
    c.userid = QStringLiteral("boss");
    c.right = [](const QString &) { return QVariant(true); };
    tjournalapprovals list(&conn, trans.get(), c);
    list.openlist();
    ASSERT_EQ(list.sqlauthority->recordCount(), 3);
    EXPECT_EQ(list.sqljournaldetail->recordCount(), 2); // the lines of the current one

    // approved: it leaves the list when the list is read again
    list.sqlauthority->first();
    const std::string first = s(list.sqlauthority->fieldByName(QStringLiteral("jtid"))->asString());
    ASSERT_TRUE(list.approve(true, QStringLiteral("ok"))) << s(list.result().key());
    EXPECT_EQ(raw().value("select group_concat(approved) from journaltrans where jtid='" + first + "'"), "1,1");
    list.openlist();
    EXPECT_EQ(list.sqlauthority->recordCount(), 2);

    // deleted from the list: its lines go too, with the journal's audit row
    list.sqlauthority->first();
    const std::string second = s(list.sqlauthority->fieldByName(QStringLiteral("jtid"))->asString());
    ASSERT_TRUE(list.deletejournal()) << s(list.result().key());
    EXPECT_EQ(count("journaltrans where jtid='" + second + "'"), "0");
    EXPECT_EQ(count("logtransactions where summary like 'DELETE TRANSACTION => ID:" + second + ";%'"), "1");

    // the creator deletes while the approver looks at it: the approver is told
    list.openlist();
    ASSERT_EQ(list.sqlauthority->recordCount(), 1);
    const QString third = list.sqlauthority->fieldByName(QStringLiteral("jtid"))->asString();
    ASSERT_TRUE(clerk.opendocument(third));
    ASSERT_TRUE(clerk.deletedocument(clerk.logvalues())) << why(clerk);
    EXPECT_FALSE(list.approve(true, QString()));
    EXPECT_EQ(s(list.result().key()), "str_journalchanged");
}

// The creator deletes a waiting journal while another station approves it,
// on two connections at once, 200 times: one of them wins, the other is
// told, and the journal is either gone with its lines or approved with all
// of them.
TEST_F(Journals, ApprovingWhileTheCreatorDeletesOneWinsAndTheOtherIsTold)
{
    tjournalmodule &clerk = open({{QStringLiteral("100025"), true}}, "clerk");
    kit::tmysqlconnection c2;
    ztest::opencompany(c2, dbname());
    kit::SqlTransaction t2(&c2);
    tdoccontext c;
    c.userid = QStringLiteral("boss");
    c.right = [](const QString &) { return QVariant(true); };
    auto approver = std::make_unique<tjournalapprovals>(&c2, &t2, c);
    std::barrier meet(2);
    int approved = 0, deleted = 0;
    std::string failures;
    const int rounds = 200;
    for (int r = 0; r < rounds; ++r) {
        enter(clerk, "HO", QDate(2025, 3, 1 + r % 28), {{"11.001", 10.0 + r, 0}, {"31.001", 0, 10.0 + r}});
        ASSERT_TRUE(clerk.save()) << why(clerk);
        const QString id = clerk.transid();
        ASSERT_TRUE(clerk.opendocument(id));
        bool approvedok = false, deletedok = false;
        std::thread a([&] {
            meet.arrive_and_wait();
            approvedok = approver->journals().approve(id, true, QString(), false);
        });
        std::thread b([&] {
            meet.arrive_and_wait();
            deletedok = clerk.deletedocument(clerk.logvalues());
        });
        a.join();
        b.join();
        const std::string lines = raw().value("select concat(count(*),'/',coalesce(sum(approved),0)) from journaltrans "
                                              "where jtid='" + s(id) + "'");
        const std::string head = raw().value("select concat(count(*),'/',coalesce(sum(approved),0)) from journal "
                                             "where jtid='" + s(id) + "'");
        if (approvedok == deletedok)
            failures += s(id) + ": both or neither\n";
        else if (approvedok) {
            ++approved;
            if (clerk.result().key() != QLatin1String("str_journalchanged") || head != "1/1" || lines != "2/2")
                failures += s(id) + ": approved, delete told " + s(clerk.result().key()) + " " + head + " " + lines + "\n";
        } else {
            ++deleted;
            if (approver->result().key() != QLatin1String("str_journalchanged") || head != "0/0" || lines != "0/0")
                failures += s(id) + ": deleted, approval told " + s(approver->result().key()) + " " + head + " " +
                            lines + "\n";
        }
        if (!failures.empty())
            break;
    }
    EXPECT_EQ(failures, "");
    EXPECT_EQ(approved + deleted, rounds);
    approver.reset();
    c2.close();
}


// The first of the user's default divisions is a new journal's division.
TEST_F(Journals, ANewJournalTakesTheFirstOfTheUsersDefaultDivisions)
{
    tjournalmodule &m = open({{QStringLiteral("003002"), QStringLiteral("BR;HO")}});
    m.newdocument();
    EXPECT_EQ(s(m.sqljournal->fieldByName(QStringLiteral("division"))->asString()), "BR");
}

// A new journal is dated the company's working date for a user with that
// right, today for the others, and today when no working date is set.
TEST_F(Journals, ANewJournalIsDatedTheWorkingDateOnlyWithItsRight)
{
    const QDate working(2025, 6, 30), today = QDate::currentDate();
    const struct {
        bool right;
        QDate set;
        QDate dated;
    } cases[] = {{true, working, working}, {false, working, today}, {true, QDate(), today}, {false, QDate(), today}};
    for (const auto &c : cases) {
        tjournalmodule &m = open({{QStringLiteral("001003"), c.right}}, "tester", c.set);
        m.newdocument();
        EXPECT_EQ(m.sqljournal->fieldByName(QStringLiteral("jtdate"))->asDate(), c.dated)
            << "right " << c.right << ", working date " << s(c.set.toString(Qt::ISODate));
    }
}

// Choosing a division draws a number only for a new journal with automatic
// numbering: not without it, and not for a saved journal being edited.
TEST_F(Journals, ADivisionDrawsANumberOnlyForANewAutonumberedJournal)
{
    tjournalmodule &typed = open({{QStringLiteral("100013"), false}});
    typed.newdocument();
    ASSERT_EQ(typed.choosedivision(QStringLiteral("HO")), tdocentry::ok);
    EXPECT_EQ(s(typed.transid()), "");
    EXPECT_EQ(raw().value("select journalentryidno from division where id='HO'"), "0");

    tjournalmodule &m = open();
    enter(m, "HO", QDate(2025, 3, 1), {{"11.001", 100, 0}, {"31.001", 0, 100}});
    ASSERT_TRUE(m.save()) << why(m);
    ASSERT_EQ(s(m.transid()), "I/JE-000001");
    m.sqljournal->edit();
    m.startedit();
    ASSERT_EQ(m.choosedivision(QStringLiteral("BR")), tdocentry::ok);
    EXPECT_EQ(s(m.transid()), "I/JE-000001");
    EXPECT_EQ(raw().value("select group_concat(id,':',ifnull(journalentryidno,0) order by id) from division where "
                          "id in ('HO','BR')"),
              "BR:0,HO:1");
}

// A journal stored without a time (the column allows it) keeps its lines at
// midnight of its date when it is saved again.
TEST_F(Journals, AJournalStoredWithoutATimeStampsItsLinesAtMidnightOfItsDate)
{
    tjournalmodule &m = open();
    enter(m, "HO", QDate(2025, 3, 1), {{"11.001", 100, 0}, {"31.001", 0, 100}});
    ASSERT_TRUE(m.save()) << why(m);
    const QString id = m.transid();
    raw().exec("update journal set jttime=null where jtid='" + s(id) + "'");
    ASSERT_TRUE(m.opendocument(id));
    m.sqljournal->edit();
    m.startedit();
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(raw().value("select group_concat(distinct date_format(jtdate,'%Y-%m-%d %H:%i')) from journaltrans "
                          "where jtid='" + s(id) + "'"),
              "2025-03-01 00:00");
}

// From the approval list, a journal approved or gone since the list was
// read is not deleted, and the delete says so by its answer.
TEST_F(Journals, TheApprovalListRefusesToDeleteAJournalApprovedOrGoneMeanwhile)
{
    tjournalmodule &clerk = open({{QStringLiteral("100025"), true}}, "clerk");
    enter(clerk, "HO", QDate(2025, 3, 1), {{"11.001", 10, 0}, {"31.001", 0, 10}});
    ASSERT_TRUE(clerk.save()) << why(clerk);
    const QString id = clerk.transid();
    tdoccontext c;
    c.userid = QStringLiteral("boss");
    c.right = [](const QString &) { return QVariant(true); };
    tjournalapprovals list(&conn, trans.get(), c);
    list.openlist();
    ASSERT_EQ(list.sqlauthority->recordCount(), 1);
    raw().exec("update journal set approved=1 where jtid='" + s(id) + "'");
    EXPECT_FALSE(list.deletejournal(id));
    EXPECT_EQ(count("journaltrans where jtid='" + s(id) + "'"), "2");
    EXPECT_FALSE(list.deletejournal(QStringLiteral("NO-SUCH")));
}


// The fill's balances checked again at the save compare each account's net
// with its side: income that was a credit of 20 (closed by a debit) and is a
// debit of 20 now, with the expense turned the other way too, is a change,
// although every amount and the retained earnings (none) stay the same.
TEST_F(Closing, ABalanceTurnedToTheOtherSideSinceTheFillIsAChange)
{
    post("A", "HO", "2025-05-01 10:00:00", "41.001", 0, 20);
    post("A", "HO", "2025-05-01 10:00:00", "51.001", 20, 0);
    tjournalclosemodule &c = start(QDate(2025, 12, 31));
    ASSERT_EQ(c.fill(), 2);
    EXPECT_EQ(lines(c), "41.001 D20;51.001 C20;");
    post("B", "HO", "2025-06-01 10:00:00", "41.001", 40, 0);
    post("B", "HO", "2025-06-01 10:00:00", "51.001", 0, 40);
    EXPECT_FALSE(c.save());
    EXPECT_EQ(s(c.message()), "str_closingchanged");
    EXPECT_EQ(count("journalclose"), "0");
}

} // namespace
