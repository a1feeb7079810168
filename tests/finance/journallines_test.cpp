// Gathering amounts per account and writing a document's journal lines.
#include "journalassert.h"

#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/statementhook.h"
#include "support/ledgerchecks.h"
#include "support/templatedb.h"

namespace {

using ztest::balancedentry;

// One call to the builder. The test loop turns starred into addsigned() and the rest into add(),
// so one table can mix both ways of gathering.
struct tgather {
    const char *account;
    tside side;
    double amount;
    bool starred; // addsigned
};

// Works the net of each account as debit less credit: a positive net becomes a debit line, a
// negative one a credit line, zero no line. For -20 debit and 50 credit the net is -70, hence a
// credit of 70.
TEST(JournalBuilder, NetsPerAccount)
{
    struct Case {
        const char *what;
        std::vector<tgather> gathered;
        std::vector<tjournalline> expected;
    } cases[] = {
        {"equal debit and credit write no line",
         {{"A", tside::debit, 100, false}, {"A", tside::credit, 100, false}},
         {}},
        {"opposite sides give one line of the difference",
         {{"A", tside::debit, 100, false}, {"A", tside::credit, 30, false}, {"B", tside::credit, 70, false}},
         {{"A", 70, 0}, {"B", 0, 70}}},
        {"a negative debit and a larger credit give a credit line",
         {{"A", tside::debit, -20, false}, {"A", tside::credit, 50, false}, {"B", tside::debit, 70, false}},
         {{"A", 0, 70}, {"B", 70, 0}}},
        {"a starred negative amount goes to the other side",
         {{"T", tside::credit, -10, true}, {"S", tside::credit, -10, false}},
         {{"S", 10, 0}, {"T", 10, 0}}},
        {"lines come in account order",
         {{"Z", tside::debit, 5, false}, {"A", tside::credit, 5, false}},
         {{"A", 0, 5}, {"Z", 5, 0}}},
    };
    // The starred case ends with two equal lines because a credit of -10 nets to a debit of 10
    // either way. What addsigned() does differently shows only in sums(), which a later test
    // reads.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tjournalbuilder j;
        for (const tgather &g : c.gathered) {
            if (g.starred)
                j.addsigned(QString::fromLatin1(g.account), g.side, g.amount);
            else
                j.add(QString::fromLatin1(g.account), g.side, g.amount);
        }
        const std::vector<tjournalline> lines = j.lines();
        // ASSERT rather than EXPECT: the loop below indexes both vectors by the same i, so a
        // differing count has to end the test before it reads past the shorter one.
        ASSERT_EQ(lines.size(), c.expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].accountid, c.expected[i].accountid);
            EXPECT_DOUBLE_EQ(lines[i].debit, c.expected[i].debit);
            EXPECT_DOUBLE_EQ(lines[i].credit, c.expected[i].credit);
        }
    }
}

// Gathered lines come first, in account order (41.001, 41.003), then the direct ones in the order
// they were added. The direct 5 on 41.003 is not merged into the gathered 10, so there are four
// lines and lines[2] is the first direct one.
TEST(JournalBuilder, DirectLinesStayBesideGatheredOnes)
{
    tjournalbuilder j;
    j.credit(QStringLiteral("41.001"), 100);
    j.debit(QStringLiteral("41.003"), 10);
    j.adddirect(QStringLiteral("41.003"), tside::debit, 5);
    j.adddirect(QStringLiteral("12.001"), tside::debit, 85);
    const auto lines = j.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].accountid, QStringLiteral("41.003"));
    EXPECT_DOUBLE_EQ(lines[2].debit, 5);
    // Direct lines count towards the balance too: 10 + 5 + 85 on the debit against 100 on the
    // credit.
    EXPECT_TRUE(j.balanced());
    EXPECT_TRUE(balancedentry(lines));
    // One more on the debit makes 101 against 100. The lines are asked for again below, since the
    // vector taken earlier does not hold this addition.
    j.adddirect(QStringLiteral("12.001"), tside::debit, 1);
    EXPECT_FALSE(j.balanced());
    EXPECT_FALSE(balancedentry(j.lines()));
}

// What a caller reads from sums() per side (the fixed-asset and stock
// postings do): a signed amount lands on its side, a negative one on the
// other, whatever its size.
TEST(JournalBuilder, SignedAmountsLandOnTheirSideInTheSums)
{
    // The fractions below one would come out as 0 if the amount or its sign were ever handled as a
    // whole number. A debit of -0.5 must give debit 0 and credit 0.5, not a negative debit.
    struct Case {
        const char *what;
        tside side;
        double amount, debit, credit;
    } cases[] = {
        {"a fraction of one on the debit", tside::debit, 0.25, 0.25, 0},
        {"a fraction of one on the credit", tside::credit, 0.75, 0, 0.75},
        {"a negative fraction turns to the credit", tside::debit, -0.5, 0, 0.5},
        {"a whole amount on the credit", tside::credit, 12, 0, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tjournalbuilder j;
        j.addsigned(QStringLiteral("41.001"), c.side, c.amount);
        const auto &s = j.sums().at(QStringLiteral("41.001"));
        EXPECT_DOUBLE_EQ(s.debit, c.debit);
        EXPECT_DOUBLE_EQ(s.credit, c.credit);
    }
}

// The functions under test write through conn, while the checks read the tables with plain SQL
// through raw(), so a wrong write is not hidden by the code that made it.
class JournalWrite : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first because dbname() is asked for only once it has set up.
        // TearDown runs the other way round and closes conn before the base class cleans up.
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
    }
    void TearDown() override
    {
        conn.close();
        CompanyDbTest::TearDown();
    }
    kit::tmysqlconnection conn;
};

TEST_F(JournalWrite, WritesApprovedLinesAndReplacesThem)
{
    tjournalheader h;
    h.jtid = QStringLiteral("I/SI-000001");
    h.jtdate = QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12));
    // 156 characters, of which 100 are expected in the table. Only the leading m's remain, one
    // byte each, so length(), which counts bytes, gives 100.
    h.memo = QString(150, u'm') + QStringLiteral("'quote");
    h.division = QStringLiteral("HO");
    h.reftransaction = QStringLiteral("Sales: I/SI-000001");
    h.usercreate = QStringLiteral("tester");
    tjournalbuilder j;
    j.credit(QStringLiteral("41.001"), 1000);
    j.debit(QStringLiteral("11.001"), 1000);
    writejournal(conn, h, j.lines());
    EXPECT_TRUE(balancedentry(raw(), "I/SI-000001"));
    // Nothing here sets an approval, on the header or on the lines, so this also fixes that a
    // posting's lines are stored as approved.
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='I/SI-000001' and approved=1"), "2");
    EXPECT_EQ(raw().value("select max(length(memo)) from journaltrans"), "100");
    EXPECT_EQ(raw().value("select min(jtdate) from journaltrans"), "2026-03-04 10:11:12");
    const std::string firstids = raw().value("select group_concat(id) from journaltrans");

    // a re-save deletes and writes the same lines again under new ids
    EXPECT_EQ(removejournal(conn, h.jtid), 2);
    writejournal(conn, h, j.lines());
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), "2");
    EXPECT_NE(raw().value("select group_concat(id) from journaltrans"), firstids);
    EXPECT_TRUE(balancedentry(raw(), "I/SI-000001"));
}

// Lines written before their amounts were final, brought to the lines
// worked out later: nothing sent when they are the same, the amounts alone
// rewritten where the accounts stand as written (each once), else the lines
// written again; the stored lines are those given in every case, and the
// other document's stay.
TEST_F(JournalWrite, LinesWrittenEarlyAreBroughtToTheLinesWorkedOutLater)
{
    using tlines = std::vector<tjournalline>;
    const QString a = QStringLiteral("11.001"), b = QStringLiteral("41.001"), c = QStringLiteral("51.001");
    // Each case writes one set of lines, hands both sets to rewritejournal() and checks the
    // statements sent, the row ids and the rows stored. Two changed amounts still go in a single
    // update. With an account twice, the account no longer tells which row to update, so even a
    // mere change of amounts is written again in full.
    const struct {
        const char *what;
        tlines written, lines;
        const char *sent;   // the statements' first words (a write of these back-dated lines
                            // marks the month sums first)
        bool sameids;       // the rows written first still stand
        const char *stored; // account debit/credit in id order
    } cases[] = {
        {"the same lines", {{a, 10, 0}, {b, 0, 10}}, {{a, 10, 0}, {b, 0, 10}}, "", true, "11.001 10/0,41.001 0/10"},
        {"other amounts", {{a, 10, 0}, {b, 0, 10}}, {{a, 12, 0}, {b, 0, 12}}, "update", true,
         "11.001 12/0,41.001 0/12"},
        {"one amount of three", {{a, 10, 0}, {c, 5, 0}, {b, 0, 15}}, {{a, 10, 0}, {c, 7, 0}, {b, 0, 17}}, "update",
         true, "11.001 10/0,51.001 7/0,41.001 0/17"},
        {"another account in a line's place", {{a, 10, 0}, {b, 0, 10}}, {{c, 10, 0}, {b, 0, 10}}, "delete,insert,insert",
         false, "51.001 10/0,41.001 0/10"},
        {"an account twice", {{a, 4, 0}, {a, 6, 0}, {b, 0, 10}}, {{a, 5, 0}, {a, 7, 0}, {b, 0, 12}}, "delete,insert,insert",
         false, "11.001 5/0,11.001 7/0,41.001 0/12"},
        {"a line more", {{a, 10, 0}, {b, 0, 10}}, {{a, 10, 0}, {c, 2, 0}, {b, 0, 12}}, "delete,insert,insert", false,
         "11.001 10/0,51.001 2/0,41.001 0/12"},
    };
    // A second document on the same accounts and day. Its two lines are counted after every case,
    // which would catch a delete or update not limited to the one jtid.
    tjournalheader other;
    other.jtid = QStringLiteral("I/SI-000009");
    other.jtdate = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
    other.division = QStringLiteral("HO");
    writejournal(conn, other, {{a, 1, 0}, {b, 0, 1}});
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        tjournalheader h;
        h.jtid = QStringLiteral("I/SI-000001");
        h.jtdate = QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12));
        h.memo = QStringLiteral("Sales");
        h.division = QStringLiteral("HO");
        h.usercreate = QStringLiteral("tester");
        // Clears what the case before left; in the first case there is nothing to remove. This and
        // the write below run before the hook is set, so their statements are not counted.
        removejournal(conn, h.jtid);
        writejournal(conn, h, k.written);
        // Sorted by id so that the two strings can be compared: they are equal only if the very
        // same rows still stand.
        const std::string ids = raw().value("select group_concat(id order by id) from journaltrans where jtid='I/SI-000001'");
        std::string sent;
        // Collects the first word of each statement, joined by commas. simplified() drops leading
        // blanks and line breaks, so the word is found however the SQL is laid out.
        kit::setstatementhook([&](const kit::tmysqlconnection &, const QByteArray &sql) {
            sent += (sent.empty() ? "" : ",") + sql.simplified().split(' ').value(0).toLower().toStdString();
        });
        // The lines written earlier are passed in by the caller. An empty list of statements for
        // equal lines therefore also means that nothing was read back to compare them.
        rewritejournal(conn, h, k.written, k.lines);
        // The hook holds a reference to sent, which ends with this pass of the loop, so it has to
        // be taken off before then.
        kit::setstatementhook(nullptr);
        EXPECT_EQ(sent, k.sent);
        EXPECT_EQ(raw().value("select group_concat(id order by id) from journaltrans where jtid='I/SI-000001'") == ids,
                  k.sameids);
        // Ordered by id, so this checks the order of writing as well as the amounts: 51.001 stands
        // before 41.001 where the lines were given that way. round() strips the decimals to leave
        // text such as 10/0.
        EXPECT_EQ(raw().value("select group_concat(concat(accountid,' ',round(debit),'/',round(credit)) order by id) "
                              "from journaltrans where jtid='I/SI-000001'"),
                  k.stored);
        // Counts rows where any header field differs, so 0 means that both the update and the
        // rewriting kept memo, division, user, approval and date.
        EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='I/SI-000001' and (memo<>'Sales' or "
                              "division<>'HO' or usercreate<>'tester' or approved<>1 or jtdate<>'2026-03-04 10:11:12')"),
                  "0");
        EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='I/SI-000009'"), "2");
    }
    // lines that do not balance are refused before anything changes
    tjournalheader h;
    h.jtid = QStringLiteral("I/SI-000001");
    h.jtdate = QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12));
    removejournal(conn, h.jtid);
    writejournal(conn, h, {{a, 10, 0}, {b, 0, 10}});
    // 12 on the debit against 10 on the credit. The accounts match the rows written, so this is
    // the path that would only update amounts, and it has to check the balance as well.
    EXPECT_THROW(rewritejournal(conn, h, {{a, 10, 0}, {b, 0, 10}}, {{a, 12, 0}, {b, 0, 10}}), tunbalancedjournal);
    // One side of each line is zero, so debit+credit is the line's amount; 10,10 shows that
    // neither row was touched.
    EXPECT_EQ(raw().value("select group_concat(round(debit+credit) order by id) from journaltrans where "
                          "jtid='I/SI-000001'"),
              "10,10");
}

// The last guard of every posting: lines that do not balance beyond half
// a cent are refused and nothing is written; the noise of unrounded sums
// passes.
TEST_F(JournalWrite, AnEntryThatDoesNotBalanceIsRefused)
{
    const QString cash = QStringLiteral("11.001"), payable = QStringLiteral("21.002");
    // The limit itself is refused: a difference of 0.004 passes, 0.005 does not. The last case
    // uses a single line so that the difference is exactly the double 0.005; subtracting 100 from
    // 100.005 would bring in rounding. In the noise case 0.1 + 0.2 exceeds 0.3 by a tiny fraction
    // only.
    struct tcase {
        const char *what;
        std::vector<tjournalline> lines;
        bool written;
    } cases[] = {
        {"an expense of 7 left out: payable 17 against goods 10",
         {{QStringLiteral("13.001"), 10, 0}, {payable, 0, 17}}, false},
        {"a cent off", {{cash, 100.01, 0}, {payable, 0, 100}}, false},
        {"the noise of sums", {{cash, 0.1, 0}, {cash, 0.2, 0}, {payable, 0, 0.3}}, true},
        {"within half a cent", {{cash, 100.004, 0}, {payable, 0, 100}}, true},
        // (0.005 as a double is the threshold itself)
        {"half a cent off", {{cash, 0.005, 0}}, false},
    };
    tjournalheader h;
    h.jtid = QStringLiteral("PB00001");
    h.jtdate = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    h.division = QStringLiteral("HO");
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.what);
        // The counts below take in the whole table, so the lines of the previous case must be gone
        // first.
        removejournal(conn, h.jtid);
        if (c.written) {
            writejournal(conn, h, c.lines);
            EXPECT_EQ(raw().value("select count(*) from journaltrans"), std::to_string(c.lines.size()));
        } else {
            EXPECT_THROW(writejournal(conn, h, c.lines), tunbalancedjournal);
            EXPECT_EQ(raw().value("select count(*) from journaltrans"), "0");
        }
    }
}

TEST_F(JournalWrite, SeveralDocumentsGoAtOnceAndADateMayBeNull)
{
    tjournalheader h;
    h.division = QStringLiteral("HO");
    h.jtdate = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    // The quote in A'1 has to be escaped by the write, by hasjournal() and by removejournals();
    // unescaped it would end the SQL string early.
    for (const char *id : {"A'1", "B2", "C3"}) {
        h.jtid = QString::fromLatin1(id);
        writejournal(conn, h, {{QStringLiteral("11.001"), 5, 0}, {QStringLiteral("41.001"), 0, 5}});
    }
    EXPECT_TRUE(hasjournal(conn, QStringLiteral("A'1")));
    EXPECT_FALSE(hasjournal(conn, QStringLiteral("D4")));
    // The result counts lines, not documents: two each for A'1 and C3, none for D4, which does not
    // exist and is no error.
    EXPECT_EQ(removejournals(conn, {QStringLiteral("A'1"), QStringLiteral("C3"), QStringLiteral("D4")}), 4);
    EXPECT_EQ(raw().value("select group_concat(distinct jtid) from journaltrans"), "B2");
    // An empty list is a valid call that removes nothing. Put into SQL as it is, it would give "in
    // ()", which MySQL rejects.
    EXPECT_EQ(removejournals(conn, {}), 0);
    EXPECT_FALSE(hasjournal(conn, QStringLiteral("A'1")));

    // a line received without a date keeps none (no zero date refused by the server)
    h.jtid = QStringLiteral("N1");
    h.jtdate = QDateTime();
    // A single debit with no credit does not balance; asgiven lets it be written where the default
    // check would throw tunbalancedjournal.
    writejournal(conn, h, {{QStringLiteral("11.001"), 1, 0}}, tjournalcheck::asgiven);
    EXPECT_EQ(raw().value("select ifnull(jtdate,'null') from journaltrans where jtid='N1'"), "null");
    ztest::allowunbalancedjournals(); // that one line, written as given
}

// A manual journal's lines carry their own memo (an empty one takes the
// header's), approval and users; the lines of a posting take the header's
// whatever they hold.
TEST_F(JournalWrite, OwnLinesKeepTheirMemoApprovalAndUsersOtherLinesTakeTheHeaders)
{
    tjournalheader h;
    h.jtid = QStringLiteral("JV00001");
    h.jtdate = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    h.division = QStringLiteral("HO");
    h.memo = QStringLiteral("header memo");
    h.usercreate = QStringLiteral("maker");
    h.useredit = QStringLiteral("editor");
    // Sets users only on own lines. The line marked "ignored" with approval 0 is not own, so both
    // values must give way to the header's memo and to approval 1.
    auto line = [](const char *account, double debit, double credit, bool own, const char *memo, int approved) {
        tjournalline l;
        l.accountid = QString::fromLatin1(account);
        l.debit = debit;
        l.credit = credit;
        l.own = own;
        l.memo = QString::fromLatin1(memo);
        l.approved = approved;
        if (own) {
            l.usercreate = QStringLiteral("clerk");
            l.useredit = QStringLiteral("clerk2");
        }
        return l;
    };
    // The debits 10 + 5 + 2 meet the credit of 17, as the balance check asked for here applies to
    // own lines too.
    writejournal(conn, h,
                 {line("11.001", 10, 0, true, "own memo", 0), line("12.001", 5, 0, true, "", 1),
                  line("13.001", 2, 0, false, "ignored", 0), line("41.001", 0, 17, false, "", 1)},
                 tjournalcheck::balanced);
    // group_concat leaves out a row in which any of the joined columns is null, so a missing user
    // or memo would show as a missing entry.
    EXPECT_EQ(raw().value("select group_concat(accountid,'|',memo,'|',approved,'|',usercreate,'|',useredit "
                          "order by accountid separator ';') from journaltrans where jtid='JV00001'"),
              "11.001|own memo|0|clerk|clerk2;12.001|header memo|1|clerk|clerk2;"
              "13.001|header memo|1|maker|editor;41.001|header memo|1|maker|editor");
}

} // namespace

namespace {

// The month sums of the journal (journalmonths.h) follow the writer: lines
// written, removed or approved in a month before last lower the account's
// kept months to that month, in the writer's transaction; today's lines
// leave them alone.
TEST_F(JournalWrite, BackDatedLinesLowerTheKeptMonthsOfTheirAccountsAndTodaysLeaveThem)
{
    const QString cash = QStringLiteral("11.001"), sales = QStringLiteral("41.001");
    const QDate today = QDate::currentDate();
    const std::string kept = "2025-06-01";
    // Both accounts start with months kept before June 2025. 13.001 gets no row here, so its row
    // further down can only come from the writer.
    raw().exec("insert into journalmonthkept (accountid,keptbefore) values ('11.001','" + kept + "'),('41.001','" +
               kept + "')");
    auto keptof = [this](const char *account) {
        return raw().value(std::string("select keptbefore from journalmonthkept where accountid='") + account + "'");
    };
    tjournalheader h;
    h.division = QStringLiteral("HO");
    h.jtid = QStringLiteral("T1");
    h.jtdate = QDateTime(today, QTime(9, 0));
    // Written and removed before the one check that follows, so neither step may lower the kept
    // month.
    writejournal(conn, h, {{cash, 5, 0}, {sales, 0, 5}});
    removejournal(conn, h.jtid);
    EXPECT_EQ(keptof("11.001"), kept) << "a line of today";

    h.jtid = QStringLiteral("B1");
    h.jtdate = QDateTime(QDate(2025, 8, 20), QTime(9, 0)); // after the kept months: nothing to lower
    writejournal(conn, h, {{cash, 5, 0}, {sales, 0, 5}});
    EXPECT_EQ(keptof("11.001"), kept);

    h.jtid = QStringLiteral("B2");
    // March lies before June, so the kept month of 11.001 drops to the first day of the line's
    // month, 2025-03-01.
    h.jtdate = QDateTime(QDate(2025, 3, 20), QTime(9, 0));
    writejournal(conn, h, {{cash, 7, 0}, {QStringLiteral("13.001"), 0, 7}});
    EXPECT_EQ(keptof("11.001"), "2025-03-01");
    EXPECT_EQ(keptof("41.001"), kept) << "an account the document does not touch";
    EXPECT_EQ(keptof("13.001"), "1000-01-01") << "an account that kept nothing keeps nothing";

    // Puts every account back to June, 13.001 included, so that the next check sees the effect of
    // the approval alone and not what the write had already lowered.
    raw().exec("update journalmonthkept set keptbefore='" + kept + "'");
    approvejournal(conn, QStringLiteral("B2"), false, QStringLiteral("tester"));
    EXPECT_EQ(keptof("13.001"), "2025-03-01") << "an approval changes what counts";
    raw().exec("update journalmonthkept set keptbefore='" + kept + "'");
    // Both documents go in one call, yet each account is lowered by its own lines only: 11.001 has
    // lines in March and August and takes March, while 41.001 has just the August line of B1 and
    // stays at June.
    removejournals(conn, {QStringLiteral("B2"), QStringLiteral("B1")});
    EXPECT_EQ(keptof("11.001"), "2025-03-01") << "a removal";
    EXPECT_EQ(keptof("41.001"), kept) << "B1 lies after the kept months";
    raw().exec("delete from journalmonthkept");
}

} // namespace
