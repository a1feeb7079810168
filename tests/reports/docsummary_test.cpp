// The document summaries of both sides: the eight amounts of each document,
// the later payments of an invoice, the conditions in their order, and the
// one statement against plain per-document sums.
#include "reports/engine/docsummary.h"
#include "salesreportfixture.h"
#include "app/companyconnection.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <map>

namespace {

using reports::tsummarykind;
using reports::treportrequest;

// One document as run() reads it back: its amounts, and the id of its customer or its supplier,
// whichever the side of the summary has.
struct tdoc {
    reports::tsummaryamounts a;
    QString party;
};

// Each test starts on the common report fixture and adds its own documents through raw(), while
// run() reads them back through conn from the same database. Several tests compare complete lists
// of ids, so a sale added to the fixture in May 2026 and in IDR would break them.
class DocSummaryTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base goes first: the fixture rows and conn both need the database it sets up.
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    // The starting request of the tests: the whole of May 2026, with no condition and no filter
    // but the currency. Tests copy it and change a field or two, so a changed default in
    // treportrequest reaches the tests that leave that field alone.
    static treportrequest may()
    {
        treportrequest r;
        r.date1 = QDate(2026, 5, 1);
        r.date2 = QDate(2026, 5, 31);
        // A currency has to be set: with an empty one the summary keeps no document, as the filter
        // test checks.
        r.currency = QStringLiteral("IDR");
        return r;
    }
    // The documents the summary keeps, by id, in the statement's order.
    std::vector<std::pair<QString, tdoc>> run(tsummarykind kind, const treportrequest &r)
    {
        const reports::tsqlandparams s = reports::docsummarysql(kind, r);
        kit::SqlQuery q(QStringLiteral("sqlpayable"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        const QStringList names = reports::docsummarycolumns(kind);
        // The published column names and the select list must agree in number, so a column added
        // to one needs its partner in the other. This is an EXPECT because a fatal assertion can
        // stand only in a function that returns void.
        EXPECT_EQ(q.fieldCount(), names.size());
        // A vector of pairs and not a map: the order of the rows is part of what the tests check,
        // and a map would sort the ids and hide a wrong order.
        std::vector<std::pair<QString, tdoc>> out;
        const bool purchase = reports::summaryside(kind).purchase;
        for (q.first(); !q.eof(); q.next()) {
            tdoc d;
            auto f = [&q](const char *n) { return q.fieldByName(QString::fromLatin1(n))->asFloat(); };
            // Seven of the eight amounts are read from the statement. The eighth, net, has no line
            // here because it is worked out from the others afterwards.
            d.a.gross = f("sumgross");
            d.a.discount = f("sumdisc");
            d.a.tax = f("sumtax");
            d.a.expenses = f("sumexpenses");
            d.a.reward = f("sumreward");
            d.a.payment = f("sumpayment");
            d.a.rewardtax = f("sumrewardtax");
            d.party = q.fieldByName(purchase ? QStringLiteral("supplierid") : QStringLiteral("customerid"))->asString();
            // summarykeeps does two things: it decides whether the conditions hold, and it fills
            // d.a.net, which nothing else in run() sets. It has to come before d is copied into
            // out, or the tests would read a net that was not worked out.
            if (reports::summarykeeps(r, d.a))
                out.emplace_back(q.field(0)->asString(), d);
        }
        return out;
    }
    // Keeps the order of the rows, so a comparison with a list of ids checks the selection and the
    // sorting at once.
    static QStringList ids(const std::vector<std::pair<QString, tdoc>> &rows)
    {
        QStringList v;
        for (const auto &[id, d] : rows)
            v << id;
        return v;
    }
    // Gives a pointer into the caller's rows, or null when the document was not kept. The rows
    // must outlive it: find(run(...), "S1")->a.payment works because the temporary lasts to the
    // end of the full expression, but storing the pointer from such a call would leave it
    // dangling.
    static const tdoc *find(const std::vector<std::pair<QString, tdoc>> &rows, const QString &id)
    {
        for (const auto &[i, d] : rows)
            if (i == id)
                return &d;
        return nullptr;
    }
    // Writes a sales header only; lines, payments and expenses are added by the test. headerdisc
    // lands in the column of its kind: 40 with kind 0 goes to salesvaluedisc, 40 with kind 1 goes
    // to returnvaluedisc, and the other column gets 0. salesidref ties a return to its invoice.
    void sale(const char *id, int kind, const char *date, const char *time, const char *customer = "C0001",
              const char *division = "HO", double headerdisc = 0, const char *salesidref = "")
    {
        raw().exec(std::string("insert into sales (salesid,salesidref,division,customerid,salesdate,salestime,kind,"
                               "currtrans,salesvaluedisc,returnvaluedisc) values ('") +
                   id + "','" + salesidref + "','" + division + "','" + customer + "','" + date + "','" + time +
                   "'," + std::to_string(kind) + ",'IDR'," + std::to_string(kind == 1 ? 0 : headerdisc) + "," +
                   std::to_string(kind == 1 ? headerdisc : 0) + ")");
    }
    kit::tmysqlconnection conn;
};

// The worked invoice: every amount from its own table, the payments of
// the period that name it, nothing after the end of the period and nothing
// of a return's refund.
TEST_F(DocSummaryTest, AnInvoiceSumsEveryTableOnceAndCountsTheLaterPaymentsOfThePeriod)
{
    // The 40 is a discount on the header. It has to be added once to the discounts of the lines,
    // not once for each line.
    sale("S1", 0, "2026-05-10", "10:00:00", "C0001", "HO", 40);
    // Two lines here meet four payment rows below. If the statement joined the tables before
    // summing, the amounts would be multiplied, for example a gross of 4000 instead of 1000.
    raw().exec("insert into salesdetail (salesid,productid,grossamount,valuedisc,salestax) values "
               "('S1','P0001',600,40,50),('S1','P0003',400,20,30)");
    raw().exec("insert into salesextratax (salesid,productid,salestax) values ('S1','P0001',10)");
    raw().exec("insert into salesrewarddetail (salesid,productid,grossamount,salestax) values ('S1','P0006',50,5)");
    raw().exec("insert into salesexpensesdetail (salesid,debit,credit) values ('S1',15,5)");
    // The first two rows are alike but for the amount, and both must count. RP1 is a later payment
    // that names S1 only in salesidref. RP2 falls on the first second after May, which tests the
    // end of the period at its edge.
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit) values "
               "('S1','S1','2026-05-10 10:00:00',300,0),('S1','S1','2026-05-10 10:00:00',200,0),"
               "('RP1','S1','2026-05-20 09:00:00',200,0),('RP2','S1','2026-06-01 00:00:00',90,0)");
    // a return of the invoice refunds 30 against it: the return's, not the invoice's
    sale("SR1", 1, "2026-05-15", "10:00:00", "C0001", "HO", 0, "S1");
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit) values "
               "('SR1','S1','2026-05-15 10:00:00',0,30)");
    // an invoice without lines: its header discount alone
    sale("S2", 0, "2026-05-11", "10:00:00", "C0002", "HO", 40);

    const auto rows = run(tsummarykind::sales, may());
    // The return SR1 is absent because the kind selects invoices alone. Stopping here on a wrong
    // list also protects the lines below, which use the result of find without testing it for
    // null.
    ASSERT_EQ(ids(rows), (QStringList{"S1", "S2"}));
    const reports::tsummaryamounts &a = find(rows, "S1")->a;
    EXPECT_DOUBLE_EQ(a.gross, 1000);
    // 40 + 20 from the lines and 40 from the header.
    EXPECT_DOUBLE_EQ(a.discount, 100);
    // 50 + 30 from the lines and 10 from the extra tax table. The 5 on the reward is kept apart in
    // rewardtax.
    EXPECT_DOUBLE_EQ(a.tax, 90);
    EXPECT_DOUBLE_EQ(a.expenses, 10);
    EXPECT_DOUBLE_EQ(a.reward, 50);
    EXPECT_DOUBLE_EQ(a.rewardtax, 5);
    // 1000 - 100 + 90 + 10 + 5: the tax on the reward is part of the net, but the reward of 50
    // itself is not.
    EXPECT_DOUBLE_EQ(a.net, 1005);
    // 300 + 200 + 200. With RP2 it would be 790, and with the refund of SR1 taken off it would be
    // 670.
    EXPECT_DOUBLE_EQ(a.payment, 700);
    // No line, payment or expense row exists for S2, so its sums must come out as 0 and leave the
    // net at 0 - 40. An inner join would have lost the document.
    const reports::tsummaryamounts &b = find(rows, "S2")->a;
    EXPECT_DOUBLE_EQ(b.gross, 0);
    EXPECT_DOUBLE_EQ(b.discount, 40);
    EXPECT_DOUBLE_EQ(b.net, -40);
    EXPECT_DOUBLE_EQ(b.payment, 0);

    // the return counts its own refund, credit less debit
    const auto returns = run(tsummarykind::salesreturn, may());
    ASSERT_EQ(ids(returns), QStringList{"SR1"});
    // The refund was written as debit 0 and credit 30. Returns turn the sign round, so it shows as
    // 30 and not as -30.
    EXPECT_DOUBLE_EQ(find(returns, "SR1")->a.payment, 30);

    // a period ending before the receivable payment leaves it out
    treportrequest early = may();
    early.date2 = QDate(2026, 5, 19);
    // Only the two payments made with the invoice remain, 300 + 200; RP1 is dated one day after
    // the new end.
    EXPECT_DOUBLE_EQ(find(run(tsummarykind::sales, early), "S1")->a.payment, 500);
}

// The conditions, each on its own amount, in the order they are worked out;
// an operator outside the list is no condition.
TEST_F(DocSummaryTest, EveryConditionMustHoldAndTheFirstFailingDropsTheDocument)
{
    // One condition, and the ids that must survive it.
    struct tcase {
        reports::tconditionkind kind;
        const char *op;
        double value;
        QStringList kept;
    };
    sale("A", 0, "2026-05-02", "10:00:00");
    sale("B", 0, "2026-05-03", "10:00:00");
    sale("C", 0, "2026-05-04", "10:00:00");
    // The nets are A 1000, B 999.99 and C 1200 - 300 = 900. B lies one cent under the bound of
    // 1000, and its payment of 99.99 one cent under 100, so rounding to whole amounts would show
    // up in the cases below.
    raw().exec("insert into salesdetail (salesid,productid,grossamount,valuedisc,salestax) values "
               "('A','P0001',1000,0,0),('B','P0001',999.99,0,0),('C','P0001',1200,300,0)");
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit) values "
               "('A','A','2026-05-02 10:00:00',100),('B','B','2026-05-03 10:00:00',99.99)");
    // C is the case that tells gross from net: its 1200 passes a gross above 1100 while its 900
    // fails a net of 1000. The last two rows use operators that are not in the list, so even a
    // bound of 5000 drops nothing.
    const tcase cases[] = {
        {reports::ck_payment, ">=", 100, {"A"}},
        {reports::ck_payment, "<>", 0, {"A", "B"}},
        {reports::ck_net, ">=", 1000, {"A"}},
        {reports::ck_net, "<", 1000, {"B", "C"}},
        {reports::ck_gross, ">", 1100, {"C"}},
        {reports::ck_disc, "=", 0, {"A", "B"}},
        {reports::ck_net, "drop table", 0, {"A", "B", "C"}},
        {reports::ck_net, "", 5000, {"A", "B", "C"}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.value));
        // A fresh request for each case, so that the condition of one case does not stay set in
        // the next.
        treportrequest r = may();
        r.conditions[c.kind] = {QString::fromLatin1(c.op), c.value};
        EXPECT_EQ(ids(run(tsummarykind::sales, r)), c.kept);
    }
    // a net that passes does not save a gross that fails
    treportrequest r = may();
    // All three nets pass, C exactly on the bound with 900. Only the gross of 1200 can drop C, so
    // both conditions must have been looked at.
    r.conditions[reports::ck_net] = {QStringLiteral(">="), 900};
    r.conditions[reports::ck_gross] = {QStringLiteral("<"), 1100};
    EXPECT_EQ(ids(run(tsummarykind::sales, r)), (QStringList{"A", "B"}));
}

// The filters: the times cut only the first and the last day, a customer
// group, the terms, a currency, a reversed range; the sort box orders only.
TEST_F(DocSummaryTest, TheFiltersSelectAndTheSortBoxOnlyOrders)
{
    // T1 and T2 sit one second on either side of the start at 08:00 on the first day, T4 and T5 on
    // either side of the end at 17:00 on the last. T3 at 20:00 is later than the end time, but on
    // a middle day, where the times must not cut.
    sale("T1", 0, "2026-05-01", "07:59:59", "C0002");
    sale("T2", 0, "2026-05-01", "08:00:00", "C0002");
    sale("T3", 0, "2026-05-02", "20:00:00", "C0001");
    sale("T4", 0, "2026-05-03", "17:00:00", "C0003");
    sale("T5", 0, "2026-05-03", "17:00:01", "C0001");
    // T3 and T4 become the credit sales that the terms filter looks for further down.
    raw().exec("update sales set salestype=2 where salesid in ('T3','T4')");
    raw().exec("insert into sales (salesid,division,customerid,salesdate,salestime,kind,currtrans) values "
               "('U1','HO','C0001','2026-05-02','10:00:00',0,'USD')");
    treportrequest r = may();
    r.date2 = QDate(2026, 5, 3);
    r.time1 = QTime(8, 0, 0);
    r.time2 = QTime(17, 0, 0);
    EXPECT_EQ(ids(run(tsummarykind::sales, r)), (QStringList{"T2", "T3", "T4"}));
    r.sort = true;
    // The same three documents, now in the order of their customers C0001, C0002 and C0003 instead
    // of by date.
    EXPECT_EQ(ids(run(tsummarykind::sales, r)), (QStringList{"T3", "T2", "T4"}));
    r.customer = QStringLiteral("group=WHOLESALE");
    // The group holds the customers of T2 and T4. It is resolved from the fixture, so a change of
    // its members there changes this list.
    EXPECT_EQ(ids(run(tsummarykind::sales, r)), (QStringList{"T2", "T4"}));
    r.customer.clear();
    r.termofpayment = 3; // credit
    // The date and time limits are still set, so this shows the terms filter working together with
    // them.
    EXPECT_EQ(ids(run(tsummarykind::sales, r)), (QStringList{"T3", "T4"}));

    treportrequest other = may();
    other.currency = QStringLiteral("USD");
    EXPECT_EQ(ids(run(tsummarykind::sales, other)), QStringList{"U1"});
    other.currency.clear();
    // An empty currency means no documents, not all currencies: amounts in IDR and USD would
    // otherwise stand in one list.
    EXPECT_TRUE(run(tsummarykind::sales, other).empty());
    treportrequest reversed = may();
    // A reversed range stays reversed; the dates are not put in order for the user.
    std::swap(reversed.date1, reversed.date2);
    EXPECT_TRUE(run(tsummarykind::sales, reversed).empty());
}

// The purchase side on its own tables: the header discount, the return's
// credit side, the invoice's later payments without its returns' refunds.
TEST_F(DocSummaryTest, ThePurchaseSideSumsItsOwnTablesAndKinds)
{
    // Each header discount sits in the column of its kind: 10 in purchasevaluedisc for the
    // invoice, 5 in returnvaluedisc for the return.
    raw().exec("insert into purchase (purchaseid,purchaseidref,division,supplierid,purchasedate,purchasetime,kind,"
               "currtrans,purchasevaluedisc,returnvaluedisc) values "
               "('P1','','HO','V0001','2026-05-05','10:00:00',0,'IDR',10,0),"
               "('PR1','P1','HO','V0001','2026-05-06','10:00:00',1,'IDR',0,5)");
    // The return carries its tax in returntax, not in purchasetax, so the summary of returns has
    // to read the other column.
    raw().exec("insert into purchasedetail (purchaseid,productid,grossamount,valuedisc,purchasetax,returntax) values "
               "('P1','P0001',1000,0,100,0),('PR1','P0001',200,0,0,20)");
    // The refund of PR1 names P1 in purchaseidref just as the later payment PP1 does. Only its
    // being a return's row keeps it out of the payments of P1.
    raw().exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,credit) values "
               "('P1','P1','2026-05-05 10:00:00',400,0),('PP1','P1','2026-05-20 10:00:00',100,0),"
               "('PR1','P1','2026-05-06 10:00:00',0,50)");
    raw().exec("insert into purchaseexpensesdetail (purchaseid,debit,credit) values ('PR1',0,7)");
    const auto rows = run(tsummarykind::purchase, may());
    ASSERT_EQ(ids(rows), QStringList{"P1"});
    // 1000 - 10 + 100.
    EXPECT_DOUBLE_EQ(find(rows, "P1")->a.net, 1090);
    // 400 + 100. Taking off the refund of 50 would give 450.
    EXPECT_DOUBLE_EQ(find(rows, "P1")->a.payment, 500);
    const auto returns = run(tsummarykind::purchasereturn, may());
    ASSERT_EQ(ids(returns), QStringList{"PR1"});
    const reports::tsummaryamounts &a = find(returns, "PR1")->a;
    EXPECT_DOUBLE_EQ(a.discount, 5);
    EXPECT_DOUBLE_EQ(a.tax, 20);
    EXPECT_DOUBLE_EQ(a.expenses, 7);
    EXPECT_DOUBLE_EQ(a.payment, 50);
    // 200 - 5 + 20 + 7. The expense was entered as a credit and counts as a positive 7, since
    // returns take credit less debit here too.
    EXPECT_DOUBLE_EQ(a.net, 222);
}

// The payments a summary counts are those the balance counts: accepted
// rows, a giro only once accepted by the end of the range.
TEST_F(DocSummaryTest, TheSummariesCountThePaymentsTheBalanceCounts)
{
    raw().exec("insert into purchase (purchaseid,purchaseidref,division,supplierid,purchasedate,purchasetime,kind,"
               "currtrans,ratedefault,rateused) values ('P5','P5','HO','V0001','2026-05-05','10:00:00',0,'IDR',1,1)");
    raw().exec("insert into purchasedetail (purchaseid,purchaseidref,productid,grossamount,valuedisc,purchasetax) "
               "values ('P5','P5','P0001',1000,0,5)");
    // PP2 is a plain accepted payment. PP4 is not accepted, and its 1000 is larger than the rest
    // together, so counting it by mistake cannot go unnoticed.
    raw().exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,credit,accepted,currtrans,"
               "ratedefault,rateused) values "
               "('P5','P5','2026-05-05 10:00:00',500,0,1,'IDR',1,1),"
               "('PP2','P5','2026-05-10 10:00:00',200,0,1,'IDR',1,1),"
               "('PP3','P5','2026-05-12 10:00:00',100,0,1,'IDR',1,1),"
               "('PP4','P5','2026-05-14 10:00:00',1000,0,0,'IDR',1,1)");
    // PP3 a giro, accepted only after the range
    raw().exec("insert into suppliergiro (transid,transidref,transdate,supplierid,accepted,accepteddate,giroout,"
               "currtrans,division) values ('PP3','P5','2026-05-12 10:00:00','V0001',1,'2026-06-02 09:00:00',100,"
               "'IDR','HO')");
    // the same rule on the sales side
    sale("S5", 0, "2026-05-10", "10:00:00");
    raw().exec("insert into salesdetail (salesid,productid,grossamount,valuedisc,salestax) values "
               "('S5','P0001',1000,0,5)");
    // The last row belongs to the invoice itself but is not accepted: being the document's own
    // payment does not exempt a row from the rule.
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted) values "
               "('S5','S5','2026-05-10 10:00:00',500,0,1),('RP2','S5','2026-05-11 10:00:00',200,0,1),"
               "('RP3','S5','2026-05-12 10:00:00',100,0,1),('RP4','S5','2026-05-13 10:00:00',1000,0,0),"
               "('S5','S5','2026-05-10 10:00:00',50,0,0)");
    raw().exec("insert into customergiro (transid,transidref,transdate,customerid,accepted,accepteddate,giroin,"
               "currtrans,division) values ('RP3','S5','2026-05-12 10:00:00','C0001',1,'2026-06-02 09:00:00',100,"
               "'IDR','HO')");
    const auto rows = run(tsummarykind::purchase, may());
    ASSERT_NE(find(rows, "P5"), nullptr);
    EXPECT_DOUBLE_EQ(find(rows, "P5")->a.net, 1005);
    // 500 + 200. PP3 is marked accepted in both tables, yet its giro was accepted on 2 June, after
    // the end of May.
    EXPECT_DOUBLE_EQ(find(rows, "P5")->a.payment, 700);
    const auto sales = run(tsummarykind::sales, may());
    ASSERT_NE(find(sales, "S5"), nullptr);
    EXPECT_DOUBLE_EQ(find(sales, "S5")->a.payment, 700);
    // a range ending after the giro's acceptance counts it
    treportrequest june = may();
    june.date2 = QDate(2026, 6, 30);
    // The giro adds its 100 to the 700. The unaccepted 1000 stays out whatever the range.
    EXPECT_DOUBLE_EQ(find(run(tsummarykind::purchase, june), "P5")->a.payment, 800);
    EXPECT_DOUBLE_EQ(find(run(tsummarykind::sales, june), "S5")->a.payment, 800);
}

// The giro cut-off is the range's last day itself: a giro accepted late on
// 31 May counts in May, one accepted early on 1 June does not. S6's own
// payment 300, RP6 a giro of 40 accepted 31 May 18:00, RP7 a giro of 25
// accepted 1 June 08:00: May counts 300 + 40 = 340; a range ending on 1 June
// counts 365.
TEST_F(DocSummaryTest, AGiroCountsInTheRangeEndingOnTheDayItWasAccepted)
{
    sale("S6", 0, "2026-05-10", "10:00:00");
    raw().exec("insert into salesdetail (salesid,productid,grossamount,valuedisc,salestax) values "
               "('S6','P0001',1000,0,0)");
    // All three rows are accepted and dated in May, so only the acceptance date of the giro can
    // separate them.
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted) values "
               "('S6','S6','2026-05-10 10:00:00',300,0,1),('RP6','S6','2026-05-20 10:00:00',40,0,1),"
               "('RP7','S6','2026-05-21 10:00:00',25,0,1)");
    raw().exec("insert into customergiro (transid,transidref,transdate,customerid,accepted,accepteddate,giroin,"
               "currtrans,division) values "
               "('RP6','S6','2026-05-20 10:00:00','C0001',1,'2026-05-31 18:00:00',40,'IDR','HO'),"
               "('RP7','S6','2026-05-21 10:00:00','C0001',1,'2026-06-01 08:00:00',25,'IDR','HO')");
    // Tested first because the next line uses the pointer; the query is run again there, since the
    // rows of this call are gone.
    ASSERT_NE(find(run(tsummarykind::sales, may()), "S6"), nullptr);
    EXPECT_DOUBLE_EQ(find(run(tsummarykind::sales, may()), "S6")->a.payment, 340);
    treportrequest first = may();
    first.date2 = QDate(2026, 6, 1);
    EXPECT_DOUBLE_EQ(find(run(tsummarykind::sales, first), "S6")->a.payment, 365);
}

// Many documents with several lines, taxes, rewards, expenses and
// payments each: the one statement gives every document's plain sums.
TEST_F(DocSummaryTest, TheOneStatementMatchesPlainSumsPerDocument)
{
    // The fixed seed gives the same documents on each run, so a failure can be repeated.
    QRandomGenerator g(7);
    std::string header, lines, payments, expenses;
    for (int i = 0; i < 300; ++i) {
        const std::string id = "R" + std::to_string(i);
        // i % 28 gives the days 1 to 28, which keeps every document inside May and none dated
        // after the payments of 28 May.
        header += std::string(header.empty() ? "" : ",") + "('" + id + "','HO','C0001','2026-05-" +
                  std::to_string(1 + i % 28) + "','10:00:00',0,'IDR'," + std::to_string(g.bounded(20)) + ")";
        // Between 0 and 3 lines, so documents without lines are in the mix.
        for (int l = int(g.bounded(4)); l > 0; --l)
            lines += std::string(lines.empty() ? "" : ",") + "('" + id + "','P0001'," +
                     std::to_string(g.bounded(1000)) + "," + std::to_string(g.bounded(50)) + "," +
                     std::to_string(g.bounded(90)) + ")";
        // Up to two payments: the one at p == 1 is the document's own, the one at p == 2 has an id
        // of its own, such as XR5, and names the document only in salesidref.
        for (int p = int(g.bounded(3)); p > 0; --p)
            payments += std::string(payments.empty() ? "" : ",") + "('" + (p == 1 ? id : "X" + id) + "','" + id +
                        "','2026-05-28 10:00:00'," + std::to_string(g.bounded(500)) + ")";
        for (int e = int(g.bounded(3)); e > 0; --e)
            expenses += std::string(expenses.empty() ? "" : ",") + "('" + id + "'," + std::to_string(g.bounded(30)) +
                        ",0)";
    }
    raw().exec("insert into sales (salesid,division,customerid,salesdate,salestime,kind,currtrans,salesvaluedisc) "
               "values " + header);
    raw().exec("insert into salesdetail (salesid,productid,grossamount,valuedisc,salestax) values " + lines);
    // An extra tax of 1 for each line written above, so the tax of a document grows by its number
    // of lines.
    raw().exec("insert into salesextratax (salesid,productid,salestax) select salesid,productid,1 from salesdetail "
               "where salesid like 'R%'");
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit) values " + payments);
    raw().exec("insert into salesexpensesdetail (salesid,debit,credit) values " + expenses);
    const auto rows = run(tsummarykind::sales, may());
    // All documents come back, also those without lines, payments or expenses.
    ASSERT_EQ(rows.size(), 300u);
    // std::stod throws on an empty text, so an empty result is read as 0.
    auto plain = [this](const std::string &sql) { return std::stod(raw().value(sql).empty() ? "0" : raw().value(sql)); };
    for (const auto &[id, d] : rows) {
        const std::string k = "'" + id.toStdString() + "'";
        SCOPED_TRACE(k);
        const double gross = plain("select coalesce(sum(grossamount),0) from salesdetail where salesid=" + k);
        const double disc = plain("select coalesce(sum(valuedisc),0) from salesdetail where salesid=" + k) +
                            plain("select salesvaluedisc from sales where salesid=" + k);
        const double tax = plain("select coalesce(sum(salestax),0) from salesdetail where salesid=" + k) +
                           plain("select coalesce(sum(salestax),0) from salesextratax where salesid=" + k);
        const double exp = plain("select coalesce(sum(debit-credit),0) from salesexpensesdetail where salesid=" + k);
        // Selected by salesidref and not by salesid, so that the later payments are counted with
        // the document's own.
        const double pay = plain("select coalesce(sum(debit-credit),0) from salespayments where salesidref=" + k);
        EXPECT_NEAR(d.a.gross, gross, 1e-9);
        EXPECT_NEAR(d.a.discount, disc, 1e-9);
        EXPECT_NEAR(d.a.tax, tax, 1e-9);
        EXPECT_NEAR(d.a.expenses, exp, 1e-9);
        EXPECT_NEAR(d.a.payment, pay, 1e-9);
        // Written out from the plain sums, so it also checks the net that summarykeeps works out.
        // Reward rows added to this test would need their tax in this sum.
        EXPECT_NEAR(d.a.net, gross - disc + tax + exp, 1e-9);
    }
}


// Each of the expense, reward and payment conditions drops a document on
// its own: none of the three sales has expenses or rewards, so a condition
// "above 0" on either keeps none; a payment above 100 keeps none either
// (A paid 100, B 99.99, C nothing).
TEST_F(DocSummaryTest, TheExpenseRewardAndPaymentConditionsEachDropOnTheirOwn)
{
    sale("A", 0, "2026-05-02", "10:00:00");
    sale("B", 0, "2026-05-03", "10:00:00");
    sale("C", 0, "2026-05-04", "10:00:00");
    raw().exec("insert into salesdetail (salesid,productid,grossamount,valuedisc,salestax) values "
               "('A','P0001',1000,0,0),('B','P0001',999.99,0,0),('C','P0001',1200,300,0)");
    raw().exec("insert into salespayments (salesid,salesidref,transdate,debit) values "
               "('A','A','2026-05-02 10:00:00',100),('B','B','2026-05-03 10:00:00',99.99)");
    // The kinds are tried one at a time, so a condition that is not applied cannot hide behind
    // another one that drops the same documents.
    for (reports::tconditionkind k : {reports::ck_expenses, reports::ck_reward, reports::ck_payment}) {
        SCOPED_TRACE(int(k));
        treportrequest r = may();
        // A paid exactly 100, which a strict "above 100" must refuse.
        r.conditions[k] = {QStringLiteral(">"), k == reports::ck_payment ? 100.0 : 0.0};
        EXPECT_EQ(ids(run(tsummarykind::sales, r)), QStringList{});
        // With "at least 0" everything comes back, also C, which has no payment row: a missing sum
        // has to compare as 0.
        r.conditions[k] = {QStringLiteral(">="), 0};
        EXPECT_EQ(ids(run(tsummarykind::sales, r)), (QStringList{"A", "B", "C"}));
    }
}

} // namespace
