// The statements of the ledger reports run on a small chart of accounts:
// the journal, the ledger and its opening balance, the balance sheet, the
// profit and loss statement and the cash flow statement.
#include "reports/engine/ledgerreports.h"
#include "app/companyconnection.h"
#include "ledgerreportfixture.h"
#include "salesreportfixture.h"
#include "support/ledgerchecks.h"
#include "support/templatedb.h"

#include "ledger/journal/journallines.h"
#include "ledger/journal/journalmonths.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using reports::treportrequest;

// The tests write journal lines through raw() and run the report statements through conn, two
// connections to the same database. Helpers turn a report's statement into an opened query and its
// rows into text, so that most tests are a few lines written, one statement run and one list
// compared.
class LedgerReportTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The order matters. The base class provides the database, the sales fixture runs before
        // the ledger fixture, which empties the journal and updates division rows, and conn is
        // opened when the data stands.
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        fillledgerreportfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    // Both dates are whole days that belong to the period: with March 2026, a line of 31 March
    // 23:30 is listed and one of 1 April 00:00 is not.
    static treportrequest period(QDate from, QDate to)
    {
        treportrequest r;
        r.date1 = from;
        r.date2 = to;
        return r;
    }
    std::unique_ptr<kit::SqlQuery> open(const reports::tsqlandparams &s, const QVariant &pid = QVariant())
    {
        // The query works on conn, so it has to be gone before the fixture is.
        auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlmain"), &conn);
        q->setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q->setParam(name, value);
        // A default QVariant is invalid, so statements without a "pid" parameter are opened
        // without binding one. Statements made by ofgroup and incomeaccountsql need it.
        if (pid.isValid())
            q->setParam(QStringLiteral("pid"), pid);
        q->open();
        return q;
    }
    // Each row becomes one text such as "HO/J1/1201/100/0", so comparing the lists checks the
    // values, the number of rows and their order at once. Reading starts at first(), so a query
    // that was read before can be passed again, but it is left at its end.
    static QStringList rows(kit::SqlQuery &q, const QStringList &fields)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString &f : fields)
                row << q.fieldByName(f)->asString();
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    double single(const reports::tsqlandparams &s)
    {
        // Reads the first row alone, so it suits statements that give one sum in a column named
        // balance.
        auto q = open(s);
        return q->fieldByName(QStringLiteral("balance"))->asFloat();
    }
    // The chart as the windows read it before the statements that name its
    // accounts one by one.
    std::vector<reports::tledgeraccount> chart()
    {
        // The statement runs again at each call, so a loop that calls chart() per element queries
        // the database each time.
        auto q = open(reports::ledgeraccountssql(QDate::currentDate()));
        QList<QStringList> rows;
        for (q->first(); !q->eof(); q->next())
            rows << QStringList{q->field(0)->asString(), q->field(1)->asString(), q->field(2)->asString(),
                                q->field(3)->asString(), q->field(4)->asString()};
        // The columns are handed over by position, so their order in the statement is part of what
        // ledgeraccountsof relies on.
        return reports::ledgeraccountsof(rows);
    }
    // One group's rows of a section's statement, the group bound as "pid".
    static reports::tsqlandparams ofgroup(reports::tsqlandparams s)
    {
        // The section's statement gives the rows of all its groups, so it is wrapped whole and
        // narrowed outside. Its own parameters stay in s.params and are bound together with pid
        // when the result is opened.
        s.sql = QStringLiteral("select id,name,balance from (") + s.sql +
                QStringLiteral(") s where accountgroup=:pid order by id");
        return s;
    }
    reports::tsqlandparams balancesheet(const treportrequest &r, reports::tbalancesection section,
                                        const QDateTime &asof, bool withoutzero,
                                        const std::vector<reports::tretainedaccount> &retained)
    {
        // The statement returned still contains :pid, so pass the group as the second argument of
        // open.
        return ofgroup(reports::balancesheetsql(r, section, asof, withoutzero, retained, chart()));
    }
    reports::tcashflowsums cashsums(const treportrequest &r)
    {
        auto c = open(reports::cashflowsumssql(r, chart()));
        QList<QStringList> rows;
        for (c->first(); !c->eof(); c->next()) {
            QStringList row;
            // cashflowsumsof gets plain rows without column names, so this order of the four
            // fields is what tells opening, closing and period apart.
            for (const char *f : {"accounttype", "opening", "closing", "period"})
                row << c->fieldByName(QLatin1String(f))->asString();
            rows << row;
        }
        return reports::cashflowsumsof(rows);
    }
    // Taken before and after the reports run, to show that they add no journal line.
    int journalcount() { return std::stoi(raw().value("select count(*) from journaltrans")); }
    // The kept journal months their lines contradict, as the check names them.
    std::vector<std::string> differing() { return ztest::journalmonthsdiffering(raw()); }
    // The reports' own connection, opened at the end of SetUp. Queries made by open() hold a
    // pointer to it.
    kit::tmysqlconnection conn;
};

// The order here is the order of the parts in the expected texts: "BR/J2/1101/10/0" is division,
// document, account, debit and credit.
const QStringList journalfields{"division", "jtid", "accountid", "debit", "credit"};

TEST_F(LedgerReportTest, TheJournalListsApprovedLinesOfThePeriodDebitsFirstWithinAllowedDivisions)
{
    ledgerline(raw(), "J0", "2026-03-05 09:00:00", "1101", 70, 0, "HO", 0); // not approved
    // This line is dated in the last half hour of the to date, belongs to BR and was created by
    // U2. That makes it the single row the creator case and the BR case below are left with.
    ledgerline(raw(), "J2", "2026-03-31 23:30:00", "1101", 10, 0, "BR", 1, "U2");
    // The first moment after the period, which a comparison that includes the midnight after the
    // to date would wrongly list.
    ledgerline(raw(), "J3", "2026-04-01 00:00:00", "1101", 20, 0, "HO");
    ledgerline(raw(), "000000000", "1900-01-01 00:00:00", "RE1", 0, 0, "HO");
    treportrequest r = period(QDate(2026, 3, 1), QDate(2026, 3, 31));
    auto q = open(reports::journalreportsql(r, {}));
    // J2 comes first although it is dated later than J1, so the division goes before the date.
    // Within J1 both debits come before the credit, although the fixture wrote the credit second.
    EXPECT_EQ(rows(*q, journalfields),
              (QStringList{"BR/J2/1101/10/0", "HO/J1/1201/100/0", "HO/J1/1101/50/0", "HO/J1/4101/0/150"}));
    // rows() has read to the end, so go back to the first row, J2 on account 1101, whose name
    // comes from the chart.
    q->first();
    EXPECT_EQ(q->fieldByName(QStringLiteral("accountname"))->asString(), QStringLiteral("Cash"));

    // The counts are out of four approved lines in March: three of J1 in HO and one of J2 in BR.
    // Ids in a filter are separated by semicolons, so "U2;U9" finds the one line of U2. With HO
    // and BR asked for and BR allowed, HO's three lines drop out and one is left.
    struct Case {
        const char *what;
        QString division, allowed, transid, usercreate;
        int count;
    } cases[] = {
        {"one document", {}, {}, QStringLiteral("J1"), {}, 3},
        {"a document id matches exactly", {}, {}, QStringLiteral("J"), {}, 0},
        {"the creator", {}, {}, {}, QStringLiteral("U2;U9"), 1},
        {"a division the user may not see is dropped", QStringLiteral("HO;BR"), QStringLiteral("BR"), {}, {}, 1},
        {"every allowed division", {}, QStringLiteral("HO"), {}, {}, 3},
        {"a quote in a typed id is a value", QStringLiteral("HO' or '1'='1"), {}, {}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case, so that one case's filters do not stay on for the next.
        treportrequest k = r;
        k.division = c.division;
        k.alloweddivisions = c.allowed;
        k.usercreate = c.usercreate;
        EXPECT_EQ(open(reports::journalreportsql(k, c.transid))->recordCount(), c.count);
    }
    // A reversed period lists nothing; the stored zero line only for a period that holds its day.
    EXPECT_EQ(open(reports::journalreportsql(period(QDate(2026, 3, 31), QDate(2026, 3, 1)), {}))->recordCount(), 0);
    EXPECT_EQ(open(reports::journalreportsql(period(QDate(1900, 1, 1), QDate(1900, 1, 1)), {}))->recordCount(), 1);
}

TEST_F(LedgerReportTest, TheLedgerOpensWithTheBalanceBeforeThePeriodSignedByCategoryAndTheUsersNarrowOnlyTheLines)
{
    // Before March, account 1101 has a debit of 500 and a credit of 200, and 2101 the same amounts
    // on opposite sides. U2 created one of the two lines of each, which matters once the report is
    // narrowed to that user.
    ledgerline(raw(), "A1", "2026-02-10 10:00:00", "1101", 500, 0, "HO");
    ledgerline(raw(), "A2", "2026-02-11 10:00:00", "1101", 0, 200, "HO", 1, "U2");
    ledgerline(raw(), "L1", "2026-02-10 10:00:00", "2101", 0, 500, "HO");
    ledgerline(raw(), "L2", "2026-02-11 10:00:00", "2101", 200, 0, "HO", 1, "U2");
    ledgerline(raw(), "A3", "2026-03-01 00:00:00", "1101", 0, 30, "HO", 1, "U2"); // the from date: in the period
    ledgerline(raw(), "A4", "2026-03-31 18:00:00", "1101", 5, 0, "HO");           // the to date: in the period
    treportrequest r = period(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The last argument is the account's category and sets the sign: an asset counts debit less
    // credit, 500 - 200 = 300, and a liability credit less debit, also 500 - 200 = 300. A3, dated
    // at the from date's midnight, is not in the opening.
    EXPECT_DOUBLE_EQ(single(reports::ledgeropeningsql(r, QStringLiteral("1101"), 0)), 300.0);
    EXPECT_DOUBLE_EQ(single(reports::ledgeropeningsql(r, QStringLiteral("2101"), 1)), 300.0);
    // The lines come by date: 1 March, 5 March, 31 March. A line at 18:00 on the to date still
    // counts.
    EXPECT_EQ(rows(*open(reports::ledgerlinessql(r, QStringLiteral("1101"))), {"jtid", "debit", "credit"}),
              (QStringList{"A3/0/30", "J1/50/0", "A4/5/0"}));
    // From here the request asks for the lines of U2 alone.
    r.usercreate = QStringLiteral("U2");
    EXPECT_EQ(rows(*open(reports::ledgerlinessql(r, QStringLiteral("1101"))), {"jtid"}), QStringList{"A3"});
    // Had the user narrowed the opening as well, A2 alone would have been summed and the result
    // would be -200.
    EXPECT_DOUBLE_EQ(single(reports::ledgeropeningsql(r, QStringLiteral("1101"), 0)), 300.0);
    // No line before the period: no sum (the window counts it 0).
    EXPECT_TRUE(open(reports::ledgeropeningsql(r, QStringLiteral("4101"), 3))
                    ->fieldByName(QStringLiteral("balance"))
                    ->isNull());
    // An empty division box read into its ids before the run, as the window
    // does, gives what the statement's own look-up of the divisions gives.
    ledgerline(raw(), "B1", "2026-02-12 10:00:00", "1101", 70, 0, "BR");
    // With B1's 70 in BR before March, the opening of 1101 is 370 for all divisions, 300 for HO
    // and 70 for BR, so a division list that was read wrongly shows in the sum. This line does the
    // same for the lists of lines.
    ledgerline(raw(), "B2", "2026-03-02 10:00:00", "1101", 9, 0, "BR");
    // Drop the user again, or the comparison of lines would see A3 at most.
    r.usercreate.clear();
    for (const char *allowed : {"", "HO", "BR", "XX"}) {
        SCOPED_TRACE(allowed);
        treportrequest k = r;
        k.alloweddivisions = QString::fromLatin1(allowed);
        // Two requests that differ in one thing: read carries the division ids already looked up,
        // k leaves the look-up to the statement.
        treportrequest read = k;
        read.usabledivisions = rows(*open(reports::usabledivisionsql(k)), {"id"});
        const reports::tsqlandparams opening = reports::ledgeropeningsql(read, QStringLiteral("1101"), 0);
        // Shows that the ids handed over were really used. Without this check the comparisons
        // below could be between two equal statements and prove nothing.
        EXPECT_FALSE(opening.sql.contains(QStringLiteral("from division"))) << opening.sql.toStdString();
        EXPECT_EQ(open(opening)->fieldByName(QStringLiteral("balance"))->asString(),
                  open(reports::ledgeropeningsql(k, QStringLiteral("1101"), 0))
                      ->fieldByName(QStringLiteral("balance"))
                      ->asString());
        EXPECT_EQ(rows(*open(reports::ledgerlinessql(read, QStringLiteral("1101"))), {"jtid"}),
                  rows(*open(reports::ledgerlinessql(k, QStringLiteral("1101"))), {"jtid"}));
    }
}

TEST_F(LedgerReportTest, TheGroupAndAccountListsKeepToTheCategoryTypeAndTheGroupsTheUserMaySee)
{
    // Zero for both category and type means no narrowing. The header groups AS, LI, R and H have
    // no account of their own and are not listed.
    EXPECT_EQ(rows(*open(reports::ledgergroupsql(0, 0, {})), {"groupid"}),
              (QStringList{"AP", "AR", "CA", "CG", "EQ", "EX", "SE", "SR", "TX"}));
    // The category argument is one more than the stored category, which leaves 0 free for "all": 1
    // gives the asset groups stored with 0, and 5 with type 22 gives SE, stored with category 4.
    EXPECT_EQ(rows(*open(reports::ledgergroupsql(1, 0, {})), {"groupid"}), (QStringList{"AR", "CA"}));
    EXPECT_EQ(rows(*open(reports::ledgergroupsql(5, 22, {})), {"groupid"}), QStringList{"SE"});
    // The list of allowed groups may have a space after a semicolon and a semicolon at its end.
    EXPECT_EQ(rows(*open(reports::ledgergroupsql(0, 0, QStringLiteral("CA; SE;"))), {"groupid"}),
              (QStringList{"CA", "SE"}));
    EXPECT_EQ(rows(*open(reports::ledgeraccountsql(QStringLiteral("AR"), {})), {"id"}),
              (QStringList{"1201", "1202"}));
    // With no group named, the accounts of the allowed groups are listed. With a group named that
    // is not allowed, as in the last check, none are.
    EXPECT_EQ(rows(*open(reports::ledgeraccountsql({}, QStringLiteral("CA;AP"))), {"id"}),
              (QStringList{"1101", "2101"}));
    EXPECT_EQ(open(reports::ledgeraccountsql(QStringLiteral("AR"), QStringLiteral("CA")))->recordCount(), 0);
}

TEST_F(LedgerReportTest, TheBalanceSheetAddsEachRetainedAccountsYearProfitOnceAndListsItWithoutALine)
{
    // XX sends its profit to a different account than HO and BR do, and NO names no account at
    // all.
    raw().exec("insert into division (id,isgroup,retainedearningacc) values ('XX',0,'RE2'),('NO',0,'')");
    // J1 goes, so that the sums below come from the B lines alone.
    raw().exec("delete from journaltrans");
    // B1 is a balance booked on RE1 itself. B2 to B4 make the 2026 result of HO and BR. B5 is a
    // result of the year before the as-of date, and B6 is the result of XX, whose retained account
    // RE2 has no line of its own.
    ledgerline(raw(), "B1", "2025-12-31 10:00:00", "RE1", 0, 200, "HO");
    ledgerline(raw(), "B2", "2026-02-01 10:00:00", "4101", 0, 1000, "HO");
    ledgerline(raw(), "B3", "2026-02-01 10:00:00", "4101", 0, 300, "BR");
    ledgerline(raw(), "B4", "2026-02-01 10:00:00", "6201", 400, 0, "HO");
    ledgerline(raw(), "B5", "2025-06-01 10:00:00", "4101", 0, 700, "HO");
    ledgerline(raw(), "B6", "2026-03-01 10:00:00", "4101", 0, 250, "XX");
    ledgerline(raw(), "B7", "2026-06-30 23:59:59", "1101", 10, 0, "HO");  // the as-of day's last second
    ledgerline(raw(), "B8", "2026-07-01 00:00:00", "1101", 99, 0, "HO");  // after it
    ledgerline(raw(), "B9", "2026-01-05 10:00:00", "1201", 40, 40, "HO"); // an asset netting 0
    const int lines = journalcount();
    const QStringList divisions{"HO", "BR", "XX", "NO", "ZZ"};
    // Divisions that share an account are gathered under it, so RE1 appears once for HO and BR and
    // the profit is not added twice. NO, with an empty account, and ZZ, which the map does not
    // know, give no entry.
    const auto retained = reports::retainedaccounts(
        divisions, {{"HO", "RE1"}, {"BR", "RE1"}, {"XX", "RE2"}, {"NO", ""}});
    // An assertion that stops the test, because the next lines index the vector.
    ASSERT_EQ(retained.size(), 2u);
    EXPECT_EQ(retained[0].divisions, (QStringList{"HO", "BR"}));
    EXPECT_EQ(retained[1].divisions, QStringList{"XX"});

    treportrequest r;
    r.division = divisions.join(QLatin1Char(';'));
    // The moment is the end of the day, so B7 at 23:59:59 counts and B8 one second later does not.
    const QDateTime asof(QDate(2026, 6, 30), QTime(23, 59, 59, 999));
    using S = reports::tbalancesection;
    auto capital = open(balancesheet(r, S::capital, asof, true, retained), QStringLiteral("EQ"));
    // RE1 is its own 200 plus the year's profit of HO and BR, 1000 + 300 - 400 = 900, which makes
    // 1100. B5's 700 belongs to 2025 and is left out. RE2 shows 250 from profit alone, even with
    // zero balances suppressed.
    EXPECT_EQ(rows(*capital, {"id", "balance"}), (QStringList{"RE1/1100", "RE2/250"}));
    auto assets = [&](bool withoutzero, const char *group) {
        return rows(*open(balancesheet(r, S::asset, asof, withoutzero, retained), QString::fromLatin1(group)),
                    {"id", "balance"});
    };
    EXPECT_EQ(assets(false, "CA"), QStringList{"1101/10"});
    // Account 1201 has a line that nets to 0 and is shown unless zeros are left out. Account 1202
    // has no line and is missing in both cases.
    EXPECT_EQ(assets(false, "AR"), QStringList{"1201/0"});
    EXPECT_EQ(assets(true, "AR"), QStringList{});
    // One statement gives every group of the section, by group and account;
    // a retained account outside the capital groups is no capital row.
    auto section = [&](S s, bool withoutzero, const std::vector<reports::tretainedaccount> &ra) {
        // Opens the section's statement as it is, without ofgroup, so there is no pid to bind.
        return rows(*open(reports::balancesheetsql(r, s, asof, withoutzero, ra, chart())),
                    {"accountgroup", "id", "balance"});
    };
    EXPECT_EQ(section(S::asset, false, {}), (QStringList{"AR/1201/0", "CA/1101/10"}));
    EXPECT_EQ(section(S::asset, true, {}), QStringList{"CA/1101/10"});
    EXPECT_EQ(section(S::liability, false, {}), QStringList{});
    // HO's profit is assigned to 2101 here, a payable account, so it appears in no capital row and
    // RE1 shows the 200 booked on it.
    EXPECT_EQ(section(S::capital, false, {{"2101", {"HO"}}, {"RE2", {"XX"}}}), (QStringList{"EQ/RE1/200", "EQ/RE2/250"}));
    // The order of the divisions does not move a profit to another account.
    const auto reversed = reports::retainedaccounts({"XX", "BR", "HO"}, {{"HO", "RE1"}, {"BR", "RE1"}, {"XX", "RE2"}});
    // The same figures as before, from a list that starts with XX: what counts is the account each
    // division maps to.
    EXPECT_EQ(rows(*open(balancesheet(r, S::capital, asof, false, reversed), QStringLiteral("EQ")),
                   {"id", "balance"}),
              (QStringList{"RE1/1100", "RE2/250"}));
    // A division the user may not see adds nothing.
    r.alloweddivisions = QStringLiteral("HO;BR");
    EXPECT_EQ(rows(*open(balancesheet(r, S::capital, asof, false, reports::retainedaccounts(
                                                                                   {"HO", "BR"}, {{"HO", "RE1"},
                                                                                                  {"BR", "RE1"}})),
                         QStringLiteral("EQ")),
                   {"id", "balance"}),
              QStringList{"RE1/1100"});
    // The year's profit is added while reading and is not posted, so the journal has as many lines
    // as before.
    EXPECT_EQ(journalcount(), lines);
}

TEST_F(LedgerReportTest, TheThreeSectionsReadTogetherGiveEachSectionsOwnRows)
{
    // Every section with a zero account, a retained account carrying a
    // profit, lines after the moment; the chart read with the divisions.
    ledgerline(raw(), "B1", "2026-02-10 10:00:00", "1202", 40, 0, "BR");
    // B1 and B3 cancel each other on 1202 and 2101, which gives an asset and a liability with
    // lines and a balance of 0. B4 is dated after the as-of moment and changes nothing in the
    // sheet.
    ledgerline(raw(), "B1", "2026-02-10 10:00:00", "2101", 0, 40, "BR");
    ledgerline(raw(), "B2", "2026-03-06 10:00:00", "3101", 0, 70, "HO");
    ledgerline(raw(), "B2", "2026-03-06 10:00:00", "1101", 70, 0, "HO");
    ledgerline(raw(), "B3", "2026-03-07 10:00:00", "2101", 40, 0, "BR");
    ledgerline(raw(), "B3", "2026-03-07 10:00:00", "1202", 0, 40, "BR");
    ledgerline(raw(), "B4", "2026-04-02 10:00:00", "1101", 5, 0, "HO");
    ledgerline(raw(), "B4", "2026-04-02 10:00:00", "5101", 0, 5, "HO");
    using S = reports::tbalancesection;
    struct Case {
        const char *what;
        QString division, allowed;
        bool withoutzero;
        QStringList sheet; // empty: not worked out by hand
    };
    // Each text starts with the section number. Cash is 50 from J1 plus 70 from B2, 120. RE1 has
    // no line and shows the sales of J1, 150. Assets of 100 + 120 equal capital of 70 + 150.
    const QStringList every{"0/AR/1201/Receivable/100", "0/AR/1202/Deposit/0", "0/CA/1101/Cash/120",
                            "1/AP/2101/Payable/0",      "2/EQ/3101/Capital/70", "2/EQ/RE1/Retained 1/150"};
    // The same sheet without the two accounts that net to 0, 1202 and 2101.
    const QStringList nonzero{"0/AR/1201/Receivable/100", "0/CA/1101/Cash/120", "2/EQ/3101/Capital/70",
                              "2/EQ/RE1/Retained 1/150"};
    for (const Case &c : {Case{"every division", {}, {}, false, every}, Case{"zero sums left out", {}, {}, true, nonzero},
                          Case{"one typed division", QStringLiteral("HO"), {}, false},
                          Case{"one division allowed", {}, QStringLiteral("BR"), true}}) {
        SCOPED_TRACE(c.what);
        treportrequest r;
        r.division = c.division;
        r.alloweddivisions = c.allowed;
        // The second argument is given when no division is typed. The read then also brings the
        // ids of the usable divisions, which saves a look-up of its own.
        auto q = open(reports::ledgerchartsql(QDate::currentDate(), c.division.isEmpty() ? &r : nullptr, &r));
        QList<QStringList> read;
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (int i = 0; i < q->fieldCount(); ++i)
                row << q->field(i)->asString();
            read << row;
        }
        // The flag has to agree with the statement above, since it tells whether the rows for the
        // usable divisions were asked for.
        const reports::tledgerchart got = reports::ledgerchartof(read, c.division.isEmpty());
        // The loop indexes both lists, so a difference in length has to end the test first.
        ASSERT_EQ(got.accounts.size(), chart().size());
        for (size_t i = 0; i < got.accounts.size(); ++i) {
            EXPECT_EQ(got.accounts[i].id, chart()[i].id);
            EXPECT_EQ(got.accounts[i].category, chart()[i].category);
            EXPECT_EQ(got.accounts[i].accountcategory, chart()[i].accountcategory);
        }
        if (c.division.isEmpty())
            EXPECT_EQ(got.usabledivisions, rows(*open(reports::usabledivisionsql(r)), {"id"}));
        else
            EXPECT_FALSE(got.usabledivisions.has_value());
        QStringList divisions, ids;
        std::map<QString, QString> accounts;
        // Each row holds a division's id and its retained-earnings account. They are kept both as
        // text for the comparison and as the list and map that retainedaccounts takes.
        for (const QStringList &row : got.divisions) {
            divisions << row.join(QLatin1Char('/'));
            ids << row.value(0);
            accounts[row.value(0)] = row.value(1);
        }
        // A typed division gives that division alone, an allowed list gives what it allows, and
        // with neither both divisions come, ordered by id.
        const QStringList expected = !c.division.isEmpty() ? QStringList{"HO/RE1"}
                                     : !c.allowed.isEmpty() ? QStringList{"BR/RE1"}
                                                            : QStringList{"BR/RE1", "HO/RE1"};
        EXPECT_EQ(divisions, expected);
        const auto retained = reports::retainedaccounts(ids, accounts);
        const QDateTime asof(QDate(2026, 3, 31), QTime(23, 59, 59));
        // The three sections read one at a time and joined in the order asset, liability, capital,
        // each row prefixed with its section number, so that the texts have the shape of the
        // single statement's rows. Retained accounts are passed for capital alone.
        QStringList apart;
        for (const auto &[section, n] : {std::pair{S::asset, 0}, {S::liability, 1}, {S::capital, 2}})
            for (const QString &row :
                 rows(*open(reports::balancesheetsql(r, section, asof, c.withoutzero,
                                                     section == S::capital ? retained
                                                                           : std::vector<reports::tretainedaccount>{},
                                                     got.accounts)),
                      {"accountgroup", "id", "name", "balance"}))
                apart << QString::number(n) + QLatin1Char('/') + row;
        const QStringList together =
            rows(*open(reports::balancesheetsectionssql(r, asof, c.withoutzero, retained, got.accounts)),
                 {"section", "accountgroup", "id", "name", "balance"});
        EXPECT_EQ(together, apart);
        // The comparison above shows that the two ways agree. The lists worked out by hand show
        // that what they agree on is right.
        if (!c.sheet.isEmpty())
            EXPECT_EQ(together, c.sheet);
    }
    // The year's profit counts from the year's first second.
    ledgerline(raw(), "B5", "2026-01-01 00:00:00", "4101", 0, 9, "HO");
    // Sales and cash of 9 at midnight on 1 January. J1 and the other lines of this test are dated
    // after 31 January, so the sheet below holds just 9 of cash and 9 of profit on RE1.
    ledgerline(raw(), "B5", "2026-01-01 00:00:00", "1101", 9, 0, "HO");
    const QStringList january =
        rows(*open(reports::balancesheetsectionssql({}, QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59)), true,
                                                    {{"RE1", {"HO", "BR"}}}, chart())),
             {"section", "id", "balance"});
    EXPECT_EQ(january, (QStringList{"0/1101/9", "2/RE1/9"}));
}

TEST_F(LedgerReportTest, TheProfitAndLossCarriesTheGroupTreesAndLeavesOutAccountsNettingZero)
{
    // Every type-22 group with its ancestors; a cycle in the tree ends the walk.
    auto parentsof = [this](const QStringList &ids) {
        // Gives the parents of a whole batch of groups. Top groups have an empty parent and add
        // nothing, which is how the walk upwards ends in a tree without a cycle.
        QStringList out;
        for (const QString &id : ids)
            for (const std::string &p :
                 raw().column("select parent from accountgroup where id='" + id.toStdString() + "' and parent<>''"))
                out << QString::fromStdString(p);
        return out;
    };
    // SE is followed by its chain H and R, then comes EX. EX has the same parent H, which is
    // already in the list and is not repeated.
    EXPECT_EQ(reports::withancestors({"SE", "EX"}, parentsof), (QStringList{"SE", "H", "R", "EX"}));
    // Makes a ring: SE to H, H to R, R back to SE. Each of the three still appears once.
    raw().exec("update accountgroup set parent='SE' where id='R'");
    EXPECT_EQ(reports::withancestors({"SE"}, parentsof), (QStringList{"SE", "H", "R"}));
    // The rows come by id, not in the order of the list passed in.
    EXPECT_EQ(rows(*open(reports::grouprowssql({"SE", "H", "R"})), {"id"}), (QStringList{"H", "R", "SE"}));
    // No group in the chart has type 23 or 24. Such types simply match nothing.
    EXPECT_EQ(rows(*open(reports::groupsoftypessql({21, 22, 23, 24})), {"id"}), (QStringList{"EX", "SE"}));

    raw().exec("delete from journaltrans");
    // Sales get 1000 and, in the to date's last second, another 5. Account 6101 gets a debit and a
    // credit of 80 on different days.
    ledgerline(raw(), "P1", "2026-03-02 10:00:00", "4101", 0, 1000, "HO");
    ledgerline(raw(), "P2", "2026-03-02 10:00:00", "5101", 600, 0, "HO");
    ledgerline(raw(), "P3", "2026-03-03 10:00:00", "6101", 80, 0, "HO");
    ledgerline(raw(), "P4", "2026-03-04 10:00:00", "6101", 0, 80, "HO"); // nets 0
    ledgerline(raw(), "P5", "2026-03-31 23:59:59", "4101", 0, 5, "HO");  // the to date's last second
    treportrequest r;
    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0)), to(QDate(2026, 3, 31), QTime(23, 59, 59, 999));
    // The balance is credit less debit, so income is positive, 1000 + 5 = 1005, and the cost of
    // 600 below is negative. The group is bound as pid.
    EXPECT_EQ(rows(*open(reports::incomeaccountsql(r, from, to), QStringLiteral("SR")), {"id", "balance"}),
              QStringList{"4101/1005"});
    EXPECT_EQ(rows(*open(reports::incomeaccountsql(r, from, to), QStringLiteral("CG")), {"id", "balance"}),
              QStringList{"5101/-600"});
    // 80 - 80 = 0 on the group's one account, so the group gives no row at all.
    EXPECT_EQ(open(reports::incomeaccountsql(r, from, to), QStringLiteral("SE"))->recordCount(), 0);
    // A from date after the to date selects no line.
    EXPECT_EQ(open(reports::incomeaccountsql(r, to, from), QStringLiteral("SR"))->recordCount(), 0);
}

TEST_F(LedgerReportTest, AClosedMonthsProfitAndLossShowsItsMovementsAndTheProfitTheClosingMoved)
{
    raw().exec("delete from journaltrans");
    // Sales of 1000 less 600 cost and 150 selling expense leave 250, the amount the closing
    // credits to RE1.
    ledgerline(raw(), "P1", "2026-03-02 10:00:00", "4101", 0, 1000, "HO");
    ledgerline(raw(), "P2", "2026-03-02 10:00:00", "5101", 600, 0, "HO");
    ledgerline(raw(), "P3", "2026-03-10 10:00:00", "6101", 150, 0, "HO");
    // The month's closing: every result account to zero, the profit to the
    // retained earnings.
    ledgerline(raw(), "CL1", "2026-03-31 23:00:00", "4101", 1000, 0, "HO");
    ledgerline(raw(), "CL1", "2026-03-31 23:00:00", "5101", 0, 600, "HO");
    ledgerline(raw(), "CL1", "2026-03-31 23:00:00", "6101", 0, 150, "HO");
    ledgerline(raw(), "CL1", "2026-03-31 23:00:00", "RE1", 0, 250, "HO");
    // Records CL1 as a closing document. If its lines were counted with the others, each result
    // account would net to zero and the closed month would show nothing.
    raw().exec("insert into journalclose (jtid,jtdate,accountid,division) values ('CL1','2026-03-31','RE1','HO')");
    treportrequest r;
    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0)), to(QDate(2026, 3, 31), QTime(23, 59, 59, 999));
    double net = 0;
    for (const auto &[group, expected] : std::vector<std::pair<const char *, QStringList>>{
             {"SR", {"4101/1000"}}, {"CG", {"5101/-600"}}, {"SE", {"6101/-150"}}, {"TX", {}}}) {
        SCOPED_TRACE(group);
        auto q = open(reports::incomeaccountsql(r, from, to), QString::fromLatin1(group));
        EXPECT_EQ(rows(*q, {"id", "balance"}), expected);
        // rows() left the query at its end, so the sum starts again from the first row. Over the
        // four groups it is 1000 - 600 - 150, with nothing from TX.
        for (q->first(); !q->eof(); q->next())
            net += q->fieldByName(QStringLiteral("balance"))->asFloat();
    }
    // Taken from the journal itself, so the statement's profit is measured against what the
    // closing really moved and not just against a constant.
    const double moved =
        std::stod(raw().value("select sum(credit-debit) from journaltrans where jtid='CL1' and accountid='RE1'"));
    EXPECT_DOUBLE_EQ(net, moved);
    EXPECT_DOUBLE_EQ(net, 250);
    EXPECT_DOUBLE_EQ(single(reports::netprofitsql(r, from, to)), 250);
    // The ledger keeps the closing: the sales account stands at zero.
    auto ledger = open(reports::ledgerlinessql(period(QDate(2026, 3, 1), QDate(2026, 3, 31)), QStringLiteral("4101")));
    // P1 and CL1, a credit and a debit of 1000. The closing that the profit and loss leaves out is
    // listed here.
    EXPECT_EQ(ledger->recordCount(), 2);
}

// Works on sums filled by hand, without a statement, so it checks the step from sums to rows by
// itself.
TEST_F(LedgerReportTest, CashFlowRowsFollowTheTableFromThePerTypeSums)
{
    // Returns the key as its own text, so the captions below show which keys were used and in what
    // order.
    auto text = [](const char *key) { return QString::fromLatin1(key); };
    struct Case {
        const char *what;
        int type;
        double opening, closing; // debit less credit
        QString caption;
        // The value is opening less closing, the effect on cash. Receivables from 0 to 100 give
        // -100; payables from 0 to -100 give 100. The word follows the size of the balance without
        // its sign: loans from -100 to -40 fall, and the value is -100 + 40 = -60.
        double value;
    } cases[] = {
        {"depreciation's credit grows", 9, -50, -150, "str_increase str_accumdepreccf", 100},
        {"receivables grow", 2, 0, 100, "str_increase str_tradereceivable", -100},
        {"receivables fall", 2, 300, 200, "str_decrease str_tradereceivable", 100},
        {"payables grow", 10, 0, -100, "str_increase str_tradepayablecf", 100},
        {"long-term loans fall", 28, -100, -40, "str_decrease str_ltliabilities", -60},
        {"other receivables grow", 3, 0, 10, "str_increase str_nontradereceivable", -10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // New sums for each case, with one type filled, so just one row can come out.
        reports::tcashflowsums sums;
        sums.opening[c.type] = c.opening;
        sums.closing[c.type] = c.closing;
        const auto rows = reports::cashflowrows(sums, text);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].component, c.caption);
        EXPECT_DOUBLE_EQ(rows[0].value, c.value);
    }
    // Tax expense of 50 in the period: no word, -50; an unchanged line gives no row.
    reports::tcashflowsums tax;
    tax.closing[30] = 50;
    tax.period[30] = -50;
    // Opening and closing are equal, so this type would show up as a second row if unchanged lines
    // were not dropped.
    tax.opening[4] = tax.closing[4] = 70;
    const auto rows = reports::cashflowrows(tax, text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].component, QStringLiteral("str_incometax"));
    EXPECT_DOUBLE_EQ(rows[0].value, -50.0);
    EXPECT_EQ(rows[0].id, 0);
    // The table has 19 lines, far more than the rows seen here, because a line without a change
    // gives none.
    EXPECT_EQ(reports::cashflowlines().size(), 19u);
}

TEST_F(LedgerReportTest, TheCashFlowOfASmallCompanyEndsWithItsCashAndAReversedPeriodNegatesTheChanges)
{
    raw().exec("delete from journaltrans");
    // Cash of 1000 against capital before the period. The capital does not move in March, so it
    // gives no row later.
    ledgerline(raw(), "C1", "2026-02-01 10:00:00", "1101", 1000, 0, "HO");
    ledgerline(raw(), "C1", "2026-02-01 10:00:00", "3101", 0, 1000, "HO");
    ledgerline(raw(), "C2", "2026-03-03 10:00:00", "1201", 500, 0, "HO");
    ledgerline(raw(), "C2", "2026-03-03 10:00:00", "4101", 0, 500, "HO");
    ledgerline(raw(), "C3", "2026-03-10 10:00:00", "1101", 300, 0, "HO");
    ledgerline(raw(), "C3", "2026-03-10 10:00:00", "1201", 0, 300, "HO");
    ledgerline(raw(), "C4", "2026-03-31 10:00:00", "6201", 100, 0, "HO");
    ledgerline(raw(), "C4", "2026-03-31 10:00:00", "1101", 0, 100, "HO");
    // If this line were counted, receivables would grow by 1239 and not by 240.
    ledgerline(raw(), "C5", "2026-03-15 10:00:00", "1201", 999, 0, "HO", 0); // not approved
    // the period's first moment belongs to the period, once
    ledgerline(raw(), "C6", "2026-03-01 00:00:00", "1201", 40, 0, "HO");
    ledgerline(raw(), "C6", "2026-03-01 00:00:00", "1101", 0, 40, "HO");
    // ... and the first moment after it does not
    ledgerline(raw(), "C7", "2026-04-01 00:00:00", "1201", 77, 0, "HO");
    ledgerline(raw(), "C7", "2026-04-01 00:00:00", "1101", 0, 77, "HO");
    auto text = [](const char *key) { return QString::fromLatin1(key); };
    const treportrequest r = period(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const reports::tcashflowsums sums = cashsums(r);
    const auto rows = reports::cashflowrows(sums, text);
    // The profit is 500 of sales less 100 of expense, 400. Receivables grow by 500 - 300 + 40 =
    // 240, which takes 240 from cash.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].component, QStringLiteral("str_profitlosscur"));
    EXPECT_DOUBLE_EQ(rows[0].value, 400.0);
    EXPECT_EQ(rows[1].component, QStringLiteral("str_increase str_tradereceivable"));
    EXPECT_DOUBLE_EQ(rows[1].value, -240.0);
    const double opening = reports::openingcash(sums);
    EXPECT_DOUBLE_EQ(opening, 1000.0);
    // The statement has to close: 1000 + 400 - 240 = 1160, the same as cash summed directly, 1000
    // + 300 - 100 - 40.
    EXPECT_DOUBLE_EQ(opening + rows[0].value + rows[1].value, 1160.0);
    EXPECT_DOUBLE_EQ(reports::closingcash(sums), 1160.0);

    // Reversed: the lines between the two days come out negated, the profit is empty.
    const auto back = reports::cashflowrows(cashsums(period(QDate(2026, 3, 31), QDate(2026, 3, 1))), text);
    // The opening is now taken before 31 March, 500 - 300 + 40 = 240, and the closing after 1
    // March, 40. So receivables seem to fall by 200.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].component, QStringLiteral("str_decrease str_tradereceivable"));
    EXPECT_DOUBLE_EQ(back[0].value, 200.0);
    // A division outside the allowed ones leaves no line in any sum.
    treportrequest other = r;
    // HO is asked for while BR alone is allowed. The two have no division in common, and that
    // means no lines rather than no filter.
    other.division = QStringLiteral("HO");
    other.alloweddivisions = QStringLiteral("BR");
    const reports::tcashflowsums none = cashsums(other);
    EXPECT_TRUE(reports::cashflowrows(none, text).empty());
    EXPECT_DOUBLE_EQ(reports::openingcash(none), 0.0);
    EXPECT_DOUBLE_EQ(reports::closingcash(none), 0.0);
}

// The opening balance, the balance sheet and the cash flow from the kept
// month sums and the later lines give what the lines alone give, for any
// day and after the lines changed under sums already kept.
enum class tchange { none, backdated, removed, unapproved };
// One run of the test below: date1 is the day the balances are taken before, an empty division
// means all of them, and change is what happens to the journal after the month sums were kept.
struct tkeptcase {
    const char *what;
    QDate date1;
    const char *division;
    tchange change;
};

// Adds eleven months of cash lines to the base fixture and offers each balance in two ways, from
// the reports and from the lines. The test compares them before months are kept, after they are
// kept and after the journal has changed.
class LedgerKeptMonths : public LedgerReportTest, public ::testing::WithParamInterface<tkeptcase> {
protected:
    // A read on this day keeps the months before June 2025.
    static QDate readday() { return QDate(2025, 7, 20); }
    void SetUp() override
    {
        LedgerReportTest::SetUp();
        // Lines of cash from November 2024 to September 2025 in both
        // divisions, three a month, one of them not approved.
        int n = 0;
        // n grows by one each month, from 1 in November 2024 to 11 in September 2025. The amounts
        // are multiples of n, so no two months have equal sums and a month that is missed or
        // counted twice shows.
        for (QDate d(2024, 11, 3); d < QDate(2025, 10, 1); d = d.addMonths(1)) {
            const std::string day = d.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            const std::string id = "K" + std::to_string(++n);
            ledgerline(raw(), id, day + " 10:00:00", "1101", 100.25 * n, 0, "HO");
            ledgerline(raw(), id, day + " 10:00:00", "4101", 0, 100.25 * n, "HO");
            // Dated in the last second of the 15th, so it is outside the balance before the 15th
            // and inside the one before the 16th. Two of the cases are those days.
            ledgerline(raw(), id + "B", day.substr(0, 8) + "15 23:59:59", "1101", 0, 7.5 * n, "BR");
            ledgerline(raw(), id + "B", day.substr(0, 8) + "15 23:59:59", "2101", 7.5 * n, 0, "BR");
            // Not approved and large: 999 more in any sum means that the approval was not looked
            // at.
            ledgerline(raw(), id + "U", day.substr(0, 8) + "28 08:00:00", "1101", 999, 0, "HO", 0);
            ledgerline(raw(), id + "U", day.substr(0, 8) + "28 08:00:00", "4101", 0, 999, "HO", 0);
        }
        // the journal's month-end midnight line belongs to the next month
        ledgerline(raw(), "M1", "2025-03-01 00:00:00", "1101", 11, 0, "HO");
        // Together with the line above, this checks the edge of a month: the balance before 1
        // March leaves the 11 out, and March's own sum holds it.
        ledgerline(raw(), "M1", "2025-03-01 00:00:00", "4101", 0, 11, "HO");
    }
    // The balance before `day` summed from the lines, as the window read it
    // before the sums were kept.
    std::string fromlines(const QDate &day, const char *division)
    {
        // The sum asks for days before the given one by comparing with its midnight. An empty
        // division is recognised by its first character and adds no condition.
        const std::string sum =
            raw().value("select coalesce(sum(debit-credit),0) from journaltrans where approved=1 and "
                        "accountid='1101' and jtdate<'" +
                        day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "'" +
                        (*division ? std::string(" and division='") + division + "'" : std::string()));
        // Six decimals as text, the same form opening() gives, so that tiny differences from
        // adding in another order do not fail the comparison.
        return QString::number(std::stod(sum), 'f', 6).toStdString();
    }
    std::string opening(const tkeptcase &c)
    {
        // The length of the period does not matter here, since the opening looks at what lies
        // before its first day.
        treportrequest r = period(c.date1, c.date1.addDays(10));
        r.division = QString::fromLatin1(c.division);
        auto q = open(reports::ledgeropeningsql(r, QStringLiteral("1101"), 0));
        return QString::number(q->fieldByName(QStringLiteral("balance"))->asFloat(), 'f', 6).toStdString();
    }
    void change(tchange what)
    {
        // The change goes through the journal's own functions on conn and is committed as one
        // transaction. Kept month sums are expected to follow such a change without a new fill.
        conn.executeDirect(QStringLiteral("START TRANSACTION"));
        tjournalheader h;
        h.division = QStringLiteral("HO");
        switch (what) {
        case tchange::none:
            break;
        case tchange::backdated:
            h.jtid = QStringLiteral("LATE1");
            h.jtdate = QDateTime(QDate(2025, 2, 14), QTime(9, 0));
            // Adds 33.33 of cash to February. Before 10 May the balance goes from 2660.50 to
            // 2693.83; for the case of 1 February it has to stay as it was.
            writejournal(conn, h, {{QStringLiteral("1101"), 33.33, 0}, {QStringLiteral("4101"), 0, 33.33}});
            break;
        case tchange::removed:
            // K5 carries 100.25 * 5 = 501.25 of cash. Its BR counterpart K5B is a different
            // document and is not named here.
            removejournal(conn, QStringLiteral("K5")); // March 2025
            break;
        case tchange::unapproved:
            // K3 is the posting of January 2025 with 300.75 of cash. The line stays in the journal
            // and stops counting.
            approvejournal(conn, QStringLiteral("K3"), false, QStringLiteral("U1"));
            break;
        }
        conn.executeDirect(QStringLiteral("COMMIT"));
    }
    // The balance sheet's cash, payable and capital groups as of the case's
    // first day and the cash flow's sums of its period, as text.
    std::string reports(const tkeptcase &c)
    {
        treportrequest r = period(c.date1, c.date1.addDays(10));
        r.division = QString::fromLatin1(c.division);
        // Inside this function reports:: still means the namespace, because a name before :: is
        // looked up among namespaces and types and passes over the function of the same name.
        const std::vector<reports::tledgeraccount> accounts = chart();
        const auto retained = reports::retainedaccounts({"HO", "BR"}, {{"HO", "RE1"}, {"BR", "RE1"}});
        // A sum that should be 0 can come out as a tiny positive or negative number, depending on
        // the order of adding. It is written as plain 0, so that "-0.000000" does not differ from
        // "0.000000".
        auto number = [](double v) { return QString::number(std::abs(v) < 5e-7 ? 0 : v, 'f', 6).toStdString(); };
        using S = reports::tbalancesection;
        std::string out;
        for (const auto &[section, group] : {std::pair{S::asset, "CA"}, {S::liability, "AP"}, {S::capital, "EQ"}}) {
            // The as-of moment is the first instant of date1, so the sheet needs a mix of whole
            // months before it and single days.
            auto q = open(ofgroup(reports::balancesheetsql(r, section, QDateTime(c.date1, QTime(0, 0)), false,
                                                           retained, accounts)),
                          QString::fromLatin1(group));
            for (q->first(); !q->eof(); q->next())
                out += q->fieldByName(QStringLiteral("id"))->asString().toStdString() + '/' +
                       number(q->fieldByName(QStringLiteral("balance"))->asFloat()) + ' ';
        }
        const reports::tcashflowsums sums = cashsums(r);
        // All three sets of sums go into the text, so a difference in the opening, the closing or
        // the period shows in one comparison.
        for (const auto *m : {&sums.opening, &sums.closing, &sums.period})
            for (const auto &[type, v] : *m)
                out += std::to_string(type) + ':' + number(v) + ' ';
        return out;
    }
    // The same read after a statement that is then rolled back.
    std::string reportsafter(const tkeptcase &c, const QString &sql)
    {
        // The statement and the read share one connection, so the read sees the uncommitted
        // change. The rollback then leaves the kept sums as they were for the next step of the
        // test.
        conn.executeDirect(QStringLiteral("START TRANSACTION"));
        conn.executeDirect(sql);
        const std::string out = reports(c);
        conn.executeDirect(QStringLiteral("ROLLBACK"));
        return out;
    }
    // ... with no month kept: every line read.
    std::string reportsfromlines(const tkeptcase &c)
    {
        // Removes the mark that says up to when an account is kept. The month sums themselves stay
        // in their table and no longer count without it.
        return reportsafter(c, QStringLiteral("delete from journalmonthkept"));
    }
    void fillall()
    {
        // Keeps months for each account of the chart, where the test's first fill covers 1101
        // alone.
        for (const reports::tledgeraccount &a : chart())
            journalmonths::fill(conn, a.id, readday());
    }
    std::string keptbefore()
    {
        // The inner select gives null when the account has no mark, and that becomes the text
        // 'none'.
        return raw().value("select coalesce((select keptbefore from journalmonthkept where accountid='1101'),'none')");
    }
};

TEST_P(LedgerKeptMonths, TheOpeningFromTheKeptMonthsIsTheOpeningFromTheLines)
{
    const tkeptcase &c = GetParam();
    // Both results are taken while no month is kept, so they come from the lines and serve as the
    // measure for the steps up to the change.
    const std::string bare = opening(c);
    const std::string barereports = reports(c);
    EXPECT_EQ(keptbefore(), "none");
    // The fill returns the day before which months are kept. Read on 20 July 2025 that is 1 June.
    EXPECT_EQ(journalmonths::fill(conn, QStringLiteral("1101"), readday()), QDate(2025, 6, 1));
    EXPECT_EQ(keptbefore(), "2025-06-01");
    // November 2024 to May 2025 is seven months, each with one row for HO and one for BR. Lines
    // that are not approved add no row.
    EXPECT_EQ(raw().value("select count(*) from journalmonth where accountid='1101'"), "14")
        << "seven months of two divisions";
    EXPECT_EQ(opening(c), bare);
    EXPECT_EQ(reports(c), barereports) << "one account's months kept beside accounts that keep none";
    fillall();
    EXPECT_EQ(reports(c), barereports) << "the balance sheet and the cash flow from the kept months";
    // The kept months serve where the case's day has some before it.
    const bool monthsbefore = c.date1 >= QDate(2024, 12, 1);
    // Falsifies the kept sums inside a transaction that is rolled back. If the reports did not
    // change, they would not be reading the kept months, and the equalities above would prove
    // nothing.
    EXPECT_EQ(reportsafter(c, QStringLiteral("update journalmonth set debit=debit+1000")) != barereports,
              monthsbefore);
    change(c.change);
    // The results taken at the start may be out of date now, so from here the measure is the lines
    // as they stand.
    EXPECT_EQ(opening(c), fromlines(c.date1, c.division)) << "the lines changed under the kept sums";
    EXPECT_EQ(reports(c), reportsfromlines(c)) << "the lines changed under the kept sums";
    EXPECT_TRUE(differing().empty());
    // Filling months that are already kept must neither move the day nor count lines twice.
    journalmonths::fill(conn, QStringLiteral("1101"), readday());
    EXPECT_EQ(keptbefore(), "2025-06-01") << "filled again";
    EXPECT_EQ(opening(c), fromlines(c.date1, c.division));
    fillall();
    EXPECT_EQ(reports(c), reportsfromlines(c));
    EXPECT_TRUE(differing().empty());
    // Where the journal did not change, the very first result can be compared with the lines too.
    if (c.change == tchange::none)
        EXPECT_EQ(bare, fromlines(c.date1, c.division));
}

// The days lie on both sides of the edges that matter: the start of a month and of a year, the
// 15th with its late line, and the first month not kept. The tests are named by index because the
// descriptions contain spaces, which GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Days, LedgerKeptMonths,
    ::testing::Values(tkeptcase{"a month's first day", QDate(2025, 3, 1), "", tchange::none},
                      tkeptcase{"mid-month", QDate(2025, 3, 15), "", tchange::none},
                      tkeptcase{"the day after a mid-month line", QDate(2025, 3, 16), "", tchange::none},
                      tkeptcase{"a year's first day", QDate(2025, 1, 1), "", tchange::none},
                      tkeptcase{"the first month not kept", QDate(2025, 6, 1), "", tchange::none},
                      tkeptcase{"months later read from the lines", QDate(2025, 8, 10), "", tchange::none},
                      tkeptcase{"before every line", QDate(2024, 1, 1), "", tchange::none},
                      tkeptcase{"one division", QDate(2025, 4, 10), "BR", tchange::none},
                      tkeptcase{"a back-dated posting after the sums were kept", QDate(2025, 5, 10), "",
                                tchange::backdated},
                      tkeptcase{"a back-dated posting before its own month", QDate(2025, 2, 1), "",
                                tchange::backdated},
                      tkeptcase{"a posting removed in a kept month", QDate(2025, 5, 10), "", tchange::removed},
                      tkeptcase{"a posting's approval withdrawn in a kept month", QDate(2025, 4, 1), "",
                                tchange::unapproved}),
    [](const ::testing::TestParamInfo<tkeptcase> &info) { return "case" + std::to_string(info.index); });

// The check recomputes the kept months from the lines and names each month
// they contradict; an empty table is never wrong, and a run inside an open
// transaction keeps nothing.
TEST_F(LedgerReportTest, TheCheckOfTheKeptMonthsNamesEveryMonthTheLinesContradict)
{
    // Three lines in three months and two divisions, so the check has one row per line to compare.
    ledgerline(raw(), "A1", "2025-02-10 10:00:00", "1101", 500, 0, "HO");
    ledgerline(raw(), "A2", "2025-03-11 10:00:00", "1101", 0, 200, "BR");
    ledgerline(raw(), "A3", "2025-04-11 10:00:00", "1101", 0, 40, "HO");
    conn.executeDirect(QStringLiteral("START TRANSACTION"));
    // The returned 1 January 1000 stands for "nothing kept". The same call after the commit does
    // keep the months.
    EXPECT_EQ(journalmonths::fill(conn, QStringLiteral("1101"), QDate(2025, 7, 20)), QDate(1000, 1, 1));
    conn.executeDirect(QStringLiteral("COMMIT"));
    EXPECT_EQ(raw().value("select count(*) from journalmonthkept"), "0");
    journalmonths::fill(conn, QStringLiteral("1101"), QDate(2025, 7, 20));
    EXPECT_TRUE(differing().empty());
    // Four edits made behind the journal's back: a changed sum, a missing row, a row without
    // lines, and a row for June, which is not before the day kept up to.
    raw().exec("update journalmonth set debit=debit+1 where month='2025-02-01'");
    raw().exec("delete from journalmonth where month='2025-03-01'");
    raw().exec("insert into journalmonth (accountid,division,month,debit,credit) values ('1101','BR','2025-01-01',0,3)");
    raw().exec("insert into journalmonth (accountid,division,month,debit,credit) values ('1101','HO','2025-06-01',9,9)");
    std::vector<std::string> wrong = differing();
    // The order in which the check names the months is not what is tested, so it is sorted away.
    std::sort(wrong.begin(), wrong.end());
    // Each text has the kept debit and credit before the slash and those of the lines after it.
    // "501 0 / 500 0" is the February debit raised by 1, and "none" stands for a side that has no
    // row.
    EXPECT_EQ(wrong, (std::vector<std::string>{"1101 BR 2025-01: 0 3 / none", "1101 BR 2025-03: none / 0 200",
                                               "1101 HO 2025-02: 501 0 / 500 0"}))
        << "a row after the kept months means nothing";
    journalmonths::clear(conn);
    EXPECT_TRUE(differing().empty());
}


// The type alone narrows the groups: type 1 is the cash account's (1101, CA).
TEST_F(LedgerReportTest, TheGroupListKeepsToATypeGivenAlone)
{
    // Category 0 leaves the category open. Type 17 below finds EQ, which is stored with category
    // 2, so a missing category does not hold the list to assets.
    EXPECT_EQ(rows(*open(reports::ledgergroupsql(0, 1, {})), {"groupid"}), QStringList{"CA"});
    EXPECT_EQ(rows(*open(reports::ledgergroupsql(0, 17, {})), {"groupid"}), QStringList{"EQ"});
}

} // namespace
