// The shared pieces of the report statements, and the statement of sales
// by customer and transaction run on a small hand-made company.
#include "reports/engine/reportsql.h"
#include "reports/engine/salesreports.h"
#include "app/companyconnection.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include <QMap>

namespace {

using reports::treportrequest;

// Pieces are neither trimmed nor dropped: " C1 " keeps its blanks, and the ; that ends "C0002;"
// leaves a second, empty item. A filter that wants invoices without a customer relies on that last
// item, so a reader that skipped empty pieces would break it.
TEST(ReportListTest, ItemsStayAsTheyStandAndGroupsAreReadInAnyCase)
{
    struct Case {
        const char *text;
        // grouptest is the input that says whether the filter knows groups; group and items are
        // what the reader must give back. With it false, "GROUP=A" stays one whole item, prefix
        // included.
        bool grouptest, group;
        QStringList items;
    } cases[] = {
        {"", true, false, {}},
        {"C1;C2", true, false, {"C1", "C2"}},
        {"C0002;", true, false, {"C0002", ""}},
        {";;", false, false, {"", "", ""}},
        {" C1 ;C2", false, false, {" C1 ", "C2"}},
        {"group=WHOLESALE", true, true, {"WHOLESALE"}},
        {"GrOuP=A;B", true, true, {"A", "B"}},
        {"GROUP=A", false, false, {"GROUP=A"}}, // a filter without groups reads it as an id
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto l = reports::readreportlist(QString::fromLatin1(c.text), c.grouptest);
        EXPECT_EQ(l.group, c.group);
        EXPECT_EQ(l.items, c.items);
    }
    // Date and time run together without a blank, each part padded with zeros: the 5th of March at
    // 8:15 becomes 2026/03/05 followed by 081500.
    EXPECT_EQ(reports::datetimebound(QDate(2026, 3, 5), QTime(8, 15, 0)), QStringLiteral("2026/03/05081500"));
}

// Conditions end up as text in the having clause, so the operator must be one of a fixed list,
// while the value travels as a parameter.
TEST(ReportListTest, OnlyTheFixedOperatorsMakeAConditionAndValuesAreBound)
{
    treportrequest r;
    r.conditions[reports::ck_net] = {QStringLiteral("<"), 100};
    // An unknown operator drops its whole condition, value included. It takes no parameter number
    // either: net gets rp1 and tax gets rp2, with no gap for qty.
    r.conditions[reports::ck_qty] = {QStringLiteral("; drop table sales; --"), 1};
    r.conditions[reports::ck_tax] = {QStringLiteral(">="), 2};
    reports::treportsql q;
    // The names stand in the order of the condition keys, so the fourth is the one a ck_net
    // condition is written with. A name moved in this list would put a condition on the wrong
    // column.
    reports::addconditions(q, r, {"qty", "gross", "disc", "net", "cogs", "profit", "tax", "extra", "total"});
    const auto s = q.statement(QStringLiteral("select 1"), {}, {});
    EXPECT_EQ(s.sql, QStringLiteral("select 1 having net<:rp1 and tax>=:rp2"));
    // Stops the test here on a wrong count, since at(0) below needs an element to read.
    ASSERT_EQ(s.params.size(), 2);
    EXPECT_EQ(s.params.at(0).second.toDouble(), 100.0);
    EXPECT_FALSE(reports::isreportoperator(QString()));
    // The whole text has to match an operator; beginning with one, as "<>1" does, is not enough.
    EXPECT_FALSE(reports::isreportoperator(QStringLiteral("<>1")));
    // Operators and their keys are two lists of one length, so an operator added to one needs its
    // partner in the other.
    EXPECT_EQ(reports::reportoperators().size(), reports::reportoperatorkeys().size());
}

// Two divisions, two departments, customers in two groups, products of two
// suppliers, and the invoices of the worked case.
class SalesReportDbTest : public ztest::CompanyDbTest {
protected:
    // The base class goes first, because raw() and dbname() are used right after it. The rows are
    // written through raw(), and the statements under test then run on conn, opened on the same
    // database.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    // The default currency is the one march() asks for, so an invoice is left out for its currency
    // just where a test names another.
    void invoice(const char *id, const char *division, const char *customer, const char *date, const char *time,
                 int kind, const char *currency = "IDR")
    {
        salesreportinvoice(raw(), id, division, customer, date, time, kind, currency);
    }
    // gross is before the discount and tax comes on top: gross 300, disc 30 and tax 27 make a net
    // of 270 and a total of 297 when there is no extra tax.
    void line(const char *id, int transid, const char *product, const char *unit, double qty, double gross,
              double disc, double cogs, double tax, const char *dept)
    {
        salesreportline(raw(), id, transid, product, unit, qty, gross, disc, cogs, tax, dept);
    }
    // The request the tests start from. It names whole days, so the last second of the 31st is
    // still inside and midnight of the 1st of April is outside. costs is set because cost and
    // profit read as zero without it.
    treportrequest march() const
    {
        treportrequest r;
        r.date1 = QDate(2026, 3, 1);
        r.date2 = QDate(2026, 3, 31);
        r.currency = QStringLiteral("IDR");
        r.costs = true;
        return r;
    }
    // Line keys "salesid/productid" of the rows the request gives.
    QStringList rows(const reports::tsqlandparams &s)
    {
        // The keys are collected in the order the statement returns them, so comparing the list
        // checks the sorting as well as the choice of rows.
        kit::SqlQuery q(QStringLiteral("sqlSales"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList keys;
        for (q.first(); !q.eof(); q.next())
            keys << q.fieldByName(QStringLiteral("salesid"))->asString() + QLatin1Char('/') +
                        q.fieldByName(QStringLiteral("productid"))->asString();
        return keys;
    }
    kit::tmysqlconnection conn;
};

TEST_F(SalesReportDbTest, TheWorkedInvoiceGivesItsLineFiguresAndPaymentsUpToTheEndOfTheRange)
{
    // Both rights run over the same invoice: hiding the costs may change cost and profit, but not
    // the net, the extra tax, the total or the number of rows.
    for (bool costs : {true, false}) {
        SCOPED_TRACE(costs ? "costs seen" : "costs hidden");
        treportrequest r = march();
        r.costs = costs;
        const auto s = reports::salescustomertransactionsql(r);
        kit::SqlQuery q(QStringLiteral("sqlSales"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        ASSERT_EQ(q.recordCount(), 2);
        struct Want {
            const char *product;
            // For P0001, gross 200 less 20 is net 180; less cost 120 that is profit 60; with tax
            // 18 and extra tax 8 the total is 206. P0003 gives 100 - 60 = 40 and 100 + 10 = 110.
            double net, profit, extra, total;
        } want[] = {{"P0001", 180, 60, 8, 206}, {"P0003", 100, 40, 0, 110}};
        q.first();
        for (const Want &w : want) {
            SCOPED_TRACE(w.product);
            EXPECT_EQ(q.fieldByName(QStringLiteral("productid"))->asString(), QString::fromLatin1(w.product));
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("netvalue"))->asFloat(), w.net);
            // With costs hidden the profit has to be zero itself. Working it out as net less a
            // zeroed cost would show 180 for P0001.
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("profitvalue"))->asFloat(), costs ? w.profit : 0.0);
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("extratax"))->asFloat(), w.extra);
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("totalvalue"))->asFloat(), w.total);
            if (!costs) {
                EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("cogs"))->asFloat(), 0.0);
            }
            q.next();
        }
    }

    // The request supplies the parameters for the range; the invoice is a separate parameter, pid,
    // which the caller sets before opening.
    const auto p = reports::salespaymentsuntilsql(march());
    kit::SqlQuery pay(QStringLiteral("sqlpayment"), &conn);
    pay.setSql(p.sql);
    for (const auto &[name, value] : p.params)
        pay.setParam(name, value);
    pay.setParam(QStringLiteral("pid"), QStringLiteral("I1"));
    pay.open();
    // 150 and 40 paid in March; the 50 paid in April lies after the end of the range.
    EXPECT_DOUBLE_EQ(pay.fieldByName(QStringLiteral("totalpayment"))->asFloat(), 190.0);
}

TEST_F(SalesReportDbTest, FiltersAdmitTheRowsTheirRulesGive)
{
    // The last second of the range, another division and a kind other than 0, all in one invoice
    // that must still be listed.
    invoice("I2", "BR", "C0002", "2026-03-31", "23:59:59", 3);
    line("I2", 10, "P0006", "PCS", 1, 500, 0, 100, 0, "BRS");
    invoice("I3", "HO", "", "2026-04-01", "00:00:00", 0); // a second after the range
    line("I3", 11, "P0007", "PCS", 1, 50, 0, 10, 0, "WH");
    // Having no customer, it sorts ahead of I1 in the expected lists, although its date is later.
    invoice("I4", "HO", "", "2026-03-10", "10:00:00", 0);
    line("I4", 12, "P0007", "PCS", 1, 50, 0, 10, 0, "WH");
    invoice("I5", "HO", "C0003", "2026-03-10", "10:00:00", 1); // a return: never listed
    line("I5", 13, "P0007", "PCS", 1, 50, 0, 10, 0, "WH");
    // Left out of each expected list, since the request asks for IDR.
    invoice("I6", "HO", "C0003", "2026-03-11", "10:00:00", 0, "USD");
    line("I6", 14, "P0007", "PCS", 1, 50, 0, 10, 0, "WH");
    invoice("I7", "HO", "C0003", "2026-03-12", "10:00:00", 0);
    line("I7", 15, "P0007", "PCS", 1, 50, 0, 10, 0, "OLD"); // an inactive department

    struct Case {
        const char *name;
        // Changes a fresh march() request; what a case leaves alone keeps the values set there.
        std::function<void(treportrequest &)> set;
        QStringList want;
    } cases[] = {
        {"the whole range, in customer order", [](treportrequest &) {},
         {"I4/P0007", "I1/P0001", "I1/P0003", "I2/P0006"}},
        {"a start bound to the second", [](treportrequest &r) {
             // One second past 08:15:00 is enough to lose I1 on the 5th, while the later days
             // stay, whatever their time of day.
             r.date1 = QDate(2026, 3, 5);
             r.time1 = QTime(8, 15, 1);
         },
         {"I4/P0007", "I2/P0006"}},
        {"typed divisions keep only the allowed ones", [](treportrequest &r) {
             // Typed and allowed divisions are intersected: HO;X;BR against HO leaves HO, so I2 of
             // BR goes, and the unknown X does no harm.
             r.division = QStringLiteral("HO;X;BR");
             r.alloweddivisions = QStringLiteral("HO");
         },
         {"I4/P0007", "I1/P0001", "I1/P0003"}},
        {"an empty division takes the allowed ones", [](treportrequest &r) { r.alloweddivisions = "BR"; },
         {"I2/P0006"}},
        {"a typed department outside the right is dropped", [](treportrequest &r) {
             // Here the intersection is empty, and that must mean no rows. Taken as "no filter",
             // it would list every department, the one outside the right included.
             r.departement = QStringLiteral("BRS");
             r.alloweddepartements = QStringLiteral("WH");
         },
         {}},
        {"a customer group in lower case", [](treportrequest &r) { r.customer = "group=WHOLESALE"; },
         {"I2/P0006"}},
        {"a trailing ; admits the empty customer", [](treportrequest &r) { r.customer = "C0002;"; },
         {"I4/P0007", "I2/P0006"}},
        {"a quote in a text filter finds nothing", [](treportrequest &r) { r.customer = "x' or 1=1 -- "; }, {}},
        {"a supplier alone", [](treportrequest &r) { r.supplier = "V0002"; }, {"I4/P0007", "I2/P0006"}},
        {"a product and a supplier together", [](treportrequest &r) {
             // Both filters have to hold: P0001 is not a product of V0002, so P0006 alone remains.
             r.product = QStringLiteral("P0001;P0006");
             r.supplier = QStringLiteral("V0002");
         },
         {"I2/P0006"}},
        {"terms of payment: credit", [](treportrequest &r) { r.termofpayment = 3; }, {}},
        {"net below 100", [](treportrequest &r) { r.conditions[reports::ck_net] = {"<", 100}; }, {"I4/P0007"}},
        {"hidden costs and a cost condition", [](treportrequest &r) {
             // The condition is tested on the zero that is shown, not on the stored cost. 0 > 0
             // fails for each line, so the rows that come back tell nothing about the hidden
             // costs.
             r.costs = false;
             r.conditions[reports::ck_cogs] = {">", 0};
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in the loop, so that no filter carries over into the next case.
        treportrequest r = march();
        c.set(r);
        EXPECT_EQ(rows(reports::salescustomertransactionsql(r)), c.want);
    }
}

TEST_F(SalesReportDbTest, ReturnsGiveTheirLineFiguresAndTheirSumsPerKeyProductAndUnit)
{
    // One product comes back on two returns and in two units: PCS on both R1 and R2, BOX on R2
    // alone. The sums must join the first pair and keep the BOX apart.
    salesreportinvoice(raw(), "R1", "HO", "C0001", "2026-03-06", "09:00:00", 1);
    salesreturnline(raw(), "R1", 20, "P0001", "PCS", 3, 300, 30, 200, 27, "WH");
    salesreportinvoice(raw(), "R2", "HO", "C0001", "2026-03-07", "09:00:00", 1);
    salesreturnline(raw(), "R2", 21, "P0001", "PCS", 1, 100, 0, 60, 10, "WH");
    salesreturnline(raw(), "R2", 22, "P0001", "BOX", 1, 1200, 0, 700, 120, "WH");

    // Returns the query on the heap because the callers go on reading its rows after the lambda
    // has ended.
    auto open = [this](const reports::tsqlandparams &s) {
        auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlSales"), &conn);
        q->setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q->setParam(name, value);
        q->open();
        return q;
    };
    auto f = [](kit::SqlQuery &q, const char *name) { return q.fieldByName(QString::fromLatin1(name))->asFloat(); };

    // The lines: only returns (the worked invoice is never listed), profit as cost less net.
    auto lines = open(reports::salesreturnlinessql(march()));
    ASSERT_EQ(lines->recordCount(), 3);
    lines->first();
    EXPECT_EQ(lines->fieldByName(QStringLiteral("salesid"))->asString(), QStringLiteral("R1"));
    EXPECT_DOUBLE_EQ(f(*lines, "netvalue"), 270);
    // Cost less net, 200 - 270. The sums further down use the opposite sign, so the two statements
    // cannot share one profit expression.
    EXPECT_DOUBLE_EQ(f(*lines, "profitvalue"), -70);
    EXPECT_DOUBLE_EQ(f(*lines, "salestax"), 27);
    EXPECT_DOUBLE_EQ(f(*lines, "extratax"), 0);
    EXPECT_DOUBLE_EQ(f(*lines, "totalvalue"), 297);

    // The sums per customer: one row per unit, profit as net less cost.
    struct Want {
        const char *unit;
        // PCS adds R1 and R2: quantity 3 + 1, net 270 + 100 = 370, cost 200 + 60 = 260, profit
        // 110, total 297 + 110 = 407. BOX is one line: 1200 - 700 = 500, and 1200 + 120 = 1320.
        double qty, net, cogs, profit, total;
    } want[] = {{"BOX", 1, 1200, 700, 500, 1320}, {"PCS", 4, 370, 260, 110, 407}};
    // The same two rows are expected under each key, as both returns fall under one value of it;
    // otherwise the PCS quantity would split into 3 and 1.
    for (reports::treturnkey key : {reports::treturnkey::customer, reports::treturnkey::departement,
                                    reports::treturnkey::salesman, reports::treturnkey::servicedoer}) {
        SCOPED_TRACE(int(key));
        auto sums = open(reports::salesreturnsumsql(march(), key));
        ASSERT_EQ(sums->recordCount(), 2);
        // Remembers at which row each unit stands, so the check does not depend on the order of
        // units within a key.
        QMap<QString, int> row;
        int i = 0;
        for (sums->first(); !sums->eof(); sums->next())
            row[sums->fieldByName(QStringLiteral("unit"))->asString()] = i++;
        for (const Want &w : want) {
            SCOPED_TRACE(w.unit);
            sums->first();
            // Walks from the first row to the remembered one. A unit that was not found counts as
            // row 0, and its figures then fail against the other unit's.
            for (int n = 0; n < row.value(QString::fromLatin1(w.unit)); ++n)
                sums->next();
            EXPECT_DOUBLE_EQ(f(*sums, "sumqty"), w.qty);
            EXPECT_DOUBLE_EQ(f(*sums, "sumnet"), w.net);
            EXPECT_DOUBLE_EQ(f(*sums, "sumcogs"), w.cogs);
            EXPECT_DOUBLE_EQ(f(*sums, "sumprofit"), w.profit);
            EXPECT_DOUBLE_EQ(f(*sums, "sumtotal"), w.total);
        }
    }
    // Without the cost right both cost and profit are zero, and a cost condition then drops every row.
    treportrequest r = march();
    r.costs = false;
    r.conditions[reports::ck_cogs] = {">", 0};
    EXPECT_EQ(open(reports::salesreturnsumsql(r, reports::treturnkey::customer))->recordCount(), 0);
}

TEST_F(SalesReportDbTest, OrdersPerSalesmanSumEachLineOnceWithItsExtraTaxOnceAndNeverTakenOverOrders)
{
    // O2 is the order already taken over; it shares salesman S002 with O3, so counting it would
    // show in that salesman's sum.
    raw().exec("insert into salesorder (salesid,division,customerid,salesmanid,salesdate,salestime,kind,currtrans) "
               "values ('O1','HO','C0001','S001','2026-03-10','10:00:00',0,'IDR'),"
               "('O2','HO','C0001','S002','2026-03-10','10:00:00',1,'IDR'),"
               "('O3','HO','C0001','S002','2026-03-11','10:00:00',3,'IDR')");
    // O1 holds the same product and unit twice, and the extra taxes below repeat that key as well.
    // Joining the two tables directly would pair each line with each tax: quantity 10 for 5 and
    // extra tax 16 for 8.
    raw().exec("insert into salesorderdetail (salesid,productid,unit,salesqty,grossamount,salestax,departement) values "
               "('O1','P0001','PCS',2,200,20,'WH'),('O1','P0001','PCS',3,300,30,'WH'),"
               "('O2','P0001','PCS',7,700,0,'WH'),('O3','P0001','PCS',1,100,0,'WH')");
    raw().exec("insert into salesorderextratax (salesid,productid,unit,salestax) values ('O1','P0001','PCS',5),"
               "('O1','P0001','PCS',3)");
    treportrequest r = march();
    r.salesman = QStringLiteral("S001;S002");
    const auto s = reports::salesorderpersalesmansql(r);
    kit::SqlQuery q(QStringLiteral("sqlSales"), &conn);
    q.setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q.setParam(name, value);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    auto f = [&q](const char *name) { return q.fieldByName(QString::fromLatin1(name))->asFloat(); };
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("salesmanid"))->asString(), QStringLiteral("S001"));
    EXPECT_DOUBLE_EQ(f("sumqty"), 5);
    EXPECT_DOUBLE_EQ(f("sumextratax"), 8);
    // Gross 200 + 300, tax 20 + 30, and the extra taxes 5 + 3 counted once.
    EXPECT_DOUBLE_EQ(f("sumtotal"), 500 + 50 + 8);
    q.next();
    // The taken-over order O2 is never counted; O3 (kind 3) is.
    EXPECT_EQ(q.fieldByName(QStringLiteral("salesmanid"))->asString(), QStringLiteral("S002"));
    // The single piece of O3; with the 7 of O2 it would be 8.
    EXPECT_DOUBLE_EQ(f("sumqty"), 1);
}

} // namespace
