// The sale finder's statement on a company database: the three pattern
// modes, the case of a name, the row limit (0: none), and the text of the
// cashier's day summary with every value bound.
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/findsale.h"
#include "posfixture.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using ztest::ps;

// Runs the statements built by the sale finder and the day summary against a few known rows and
// compares what comes back, order included. A builder returns SQL text with its binds; ids() sets
// both on a query over conn and collects the salesid column. The rows are written through raw(),
// while the statements run on conn, which SetUp opens on the same database.
class FindSale : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        PosDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        raw().exec("set foreign_key_checks=0");
        std::string values;
        // Sale 1239 also begins with 123, so its absence from the expected lists shows that its
        // kind keeps it out.
        for (const char *row : {"('123','C1',0)", "('1234','C1',0)", "('9123','C2',0)", "('5550','C2',0)",
                                "('1239','C2',1)"}) // the last is no cashier's sale
            values += std::string(values.empty() ? "" : ",") + row;
        raw().exec("insert into sales (salesid,customerid,kind) values " + values);
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        // Closed first, while the database that the base class set up is still there.
        conn.close();
        PosDbTest::TearDown();
    }
    std::vector<std::string> ids(const tposstatement &st)
    {
        kit::SqlQuery q(QStringLiteral("q"), &conn);
        q.setSql(st.sql);
        // The binds are keyed by parameter name, so their order in the map does not matter.
        for (auto it = st.binds.begin(); it != st.binds.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        std::vector<std::string> out;
        for (q.first(); !q.eof(); q.next())
            out.push_back(ps(q.fieldByName(QStringLiteral("salesid"))->asString()));
        return out;
    }
    kit::tmysqlconnection conn;
};

TEST_F(FindSale, ThreePatternModesCaseAndLimit)
{
    using v = std::vector<std::string>;
    // Going by the cases, find holds the column searched (0 sale, 1 customer id, 2 customer name),
    // the text, match case, partial match, from the front only, and the row limit. Expected ids
    // run downwards as text within a customer: 1234 before 123 for C1, then 9123 before 5550 for
    // C2. The pattern 12_ finds 123 but not 1234, as the underscore stands for exactly one
    // character.
    struct tcase {
        const char *name;
        tfindsale find;
        v expected;
    } cases[] = {
        {"from the front", {0, QStringLiteral("123"), false, true, true, 100}, v{"1234", "123"}},
        {"anywhere", {0, QStringLiteral("123"), false, true, false, 100}, v{"1234", "123", "9123"}},
        {"exactly", {0, QStringLiteral("123"), false, false, true, 100}, v{"123"}},
        {"a wildcard typed still acts", {0, QStringLiteral("12_"), false, false, true, 100}, v{"123"}},
        {"customer id", {1, QStringLiteral("C2"), false, false, true, 100}, v{"9123", "5550"}},
        {"name in any case", {2, QStringLiteral("TOKO"), false, true, true, 100}, v{"1234", "123", "9123", "5550"}},
        {"name with its case", {2, QStringLiteral("toko"), true, true, true, 100}, v{"9123", "5550"}},
        {"limit 0 is no limit", {0, QString(), false, true, true, 0}, v{"1234", "123", "9123", "5550"}},
        {"limit 2", {0, QString(), false, true, true, 2}, v{"1234", "123"}},
        {"a quote is a value", {2, QStringLiteral("x' or '1'='1"), false, true, false, 0}, v{}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(findsalesql(c.find)), c.expected);
    }
    EXPECT_EQ(ids(findsalesbasesql(0)), (v{"123", "1234", "5550", "9123"}));
    // Three of the four cashier's sales; only the number is checked here.
    EXPECT_EQ(ids(findsalesbasesql(3)).size(), 3u);
}

TEST_F(FindSale, TheDaySummaryCountsTodaysPaymentsOfTheUser)
{
    raw().exec("insert into paymenttype (id,name,kind) values (91,'Till',0)");
    raw().exec("set foreign_key_checks=0");
    // Only the first two rows may count: 9123 belongs to another user and 5550 is two days old.
    // Kind 0 comes out under the Sales label and kind 2 under the down payment's.
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,discountvalue,expensevalue,"
               "paymenttype,usercreate,kind) values ('123','123',now(),100,0,0,0,91,'tester',0),"
               "('1234','1234',now(),50,0,0,0,91,'tester',2),('9123','9123',now(),70,0,0,0,91,'other',0),"
               "('5550','5550',now()-interval 2 day,9,0,0,0,91,'tester',0)");
    raw().exec("set foreign_key_checks=1");
    const tposstatement st = salespaymentsummarysql(QDate::currentDate(), QStringLiteral("tester"),
                                                    QStringLiteral("Sales"), QStringLiteral("Receivable"),
                                                    QStringLiteral("Down 'payment'"));
    // The user's name must travel as a bind and not stand in the SQL text; -1 means not found.
    EXPECT_EQ(st.sql.indexOf(QStringLiteral("tester")), -1);
    kit::SqlQuery q(QStringLiteral("q"), &conn);
    q.setSql(st.sql);
    for (auto it = st.binds.begin(); it != st.binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    std::vector<std::string> rows;
    for (q.first(); !q.eof(); q.next())
        rows.push_back(ps(q.fieldByName(QStringLiteral("paymentkind"))->asString() + u'=' +
                          q.fieldByName(QStringLiteral("sumdebet"))->asString()));
    // The quotes in the label come back unchanged, and Receivable, which has no payment, gives no
    // row.
    EXPECT_EQ(rows, (std::vector<std::string>{"Down 'payment'=50", "Sales=100"}));
}

} // namespace
