// The open balances as of a day, both sides: what each table adds, the
// rates of the document and of each line, the giros, the day itself, the
// bill-to rule and the balance condition on the rounded balance.
#include "reports/engine/openbalance.h"
#include "app/companyconnection.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using reports::tbalancekind;
using reports::treportrequest;

struct tbal {
    double in = 0, back = 0, others = 0, paid = 0;
    double balance() const { return in - back + others - paid; }
};

class OpenBalanceTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    static treportrequest asof(const char *day)
    {
        treportrequest r;
        r.asof = QDateTime(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(23, 59, 59));
        return r;
    }
    std::map<QString, tbal> run(tbalancekind kind, const treportrequest &r)
    {
        const reports::tsqlandparams s = reports::openbalancesql(kind, r);
        kit::SqlQuery q(QStringLiteral("sqlpayable"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        EXPECT_EQ(q.fieldCount(), reports::openbalancecolumns(kind).size());
        std::map<QString, tbal> out;
        for (q.first(); !q.eof(); q.next()) {
            tbal b;
            b.in = q.fieldByName(QStringLiteral("sumsold"))->asFloat();
            b.back = q.fieldByName(QStringLiteral("sumreturned"))->asFloat();
            b.others = q.fieldByName(QStringLiteral("sumothers"))->asFloat();
            b.paid = q.fieldByName(QStringLiteral("sumpayment"))->asFloat();
            if (reports::balancekeeps(r, b.balance()))
                out[q.field(0)->asString()] = b;
        }
        return out;
    }
    // The worked invoice: sold 1,000 after its line discount and with its
    // tax, header discount 50, reward tax 10, extra tax 20, a return of 200,
    // expenses 30, payments 500.
    void workedinvoice(const char *rates = "1,1")
    {
        raw().exec(std::string("insert into sales (salesid,salesidref,division,customerid,billto,salesdate,salestime,"
                               "kind,currtrans,salesvaluedisc,ratedefault,rateused) values "
                               "('B1','B1','HO','C0001','C0001','2026-05-05','10:00:00',0,'IDR',50,") +
                   rates + "),('BR1','B1','HO','C0001','C0001','2026-05-08','10:00:00',1,'IDR',0," + rates + ")");
        raw().exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,price,valuedisc,"
                   "salestax,returntax) values ('2026-05-05 10:00:00','B1','B1','P0001',10,0,100,50,50,0),"
                   "('2026-05-08 10:00:00','BR1','B1','P0001',0,2,100,0,0,0)");
        raw().exec("insert into salesrewarddetail (transdate,salesid,salesidref,productid,salestax) values "
                   "('2026-05-05 10:00:00','B1','B1','P0006',10)");
        raw().exec("insert into salesextratax (transdate,salesid,salesidref,productid,salestax) values "
                   "('2026-05-05 10:00:00','B1','B1','P0001',20)");
        raw().exec("insert into salesexpensesdetail (transdate,salesid,salesidref,debit,ratedefault,rateused) values "
                   "('2026-05-05 10:00:00','B1','B1',30,1,1)");
        raw().exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,ratedefault,rateused) "
                   "values ('2026-05-05 10:00:00','B1','B1',500,1,1,1)");
    }
    kit::tmysqlconnection conn;
};

TEST_F(OpenBalanceTest, AnInvoiceAddsUpItsTablesAndItsReturnThroughTheRatesAsOfTheDay)
{
    workedinvoice();
    auto rows = run(tbalancekind::customer, asof("2026-05-31"));
    ASSERT_EQ(rows.count("B1"), 1u);
    EXPECT_EQ(rows.count("BR1"), 0u); // a return is part of its invoice
    EXPECT_DOUBLE_EQ(rows["B1"].in, 980);
    EXPECT_DOUBLE_EQ(rows["B1"].back, 200);
    EXPECT_DOUBLE_EQ(rows["B1"].others, 30);
    EXPECT_DOUBLE_EQ(rows["B1"].paid, 500);
    EXPECT_DOUBLE_EQ(rows["B1"].balance(), 310);
    // before the return: nothing came back yet
    EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof("2026-05-07"))["B1"].back, 0);
    // before the invoice: not listed
    EXPECT_EQ(run(tbalancekind::customer, asof("2026-05-04")).count("B1"), 0u);

    // the document's rates convert its sales and returns; expenses and
    // payments go by their own lines' rates
    raw().exec("update sales set ratedefault=2,rateused=1 where salesid in ('B1','BR1')");
    EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof("2026-05-31"))["B1"].balance(), 1090);
    // a rate of 0 converts nothing instead of making the factor infinite
    raw().exec("update sales set ratedefault=1,rateused=0 where salesid in ('B1','BR1')");
    EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof("2026-05-31"))["B1"].balance(), 310);
    raw().exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,ratedefault,rateused) "
               "values ('2026-05-06 10:00:00','RP1','B1',500,1,1,0)");
    EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof("2026-05-31"))["B1"].paid, 1000);
}

TEST_F(OpenBalanceTest, PaymentsCountWhenAcceptedOnTimeAndTheirGiroWasAccepted)
{
    workedinvoice();
    raw().exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,ratedefault,rateused) values "
               "('2026-06-02 10:00:00','RP2','B1',100,1,1,1),('2026-05-10 10:00:00','RP3','B1',70,0,1,1),"
               "('2026-05-10 10:00:00','RP4','B1',40,1,1,1)");
    raw().exec("insert into customergiro (transid,customerid,accepted,accepteddate,giroin) values "
               "('RP4','C0001',1,'2026-06-05 09:00:00',40)");
    EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof("2026-05-31"))["B1"].paid, 500);
    EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof("2026-06-05"))["B1"].paid, 640);
    // paid in full after the day: listed with what was open then; on or
    // before it: not listed
    raw().exec("update sales set paidinfull=1,paidinfulldate='2026-06-01' where salesid='B1'");
    EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof("2026-05-31"))["B1"].balance(), 310);
    EXPECT_EQ(run(tbalancekind::customer, asof("2026-06-01")).count("B1"), 0u);
}

// A giro's payment counts from the day the giro was accepted, not a day
// earlier or later: RP4 (40, a giro accepted on 5 June at 09:00) is left out
// on 3 and 4 June and counted from 5 June on. The invoice's own 500 and
// RP2's 100 of 2 June count on each of these days: 600 without the giro,
// 640 with it.
TEST_F(OpenBalanceTest, AGiroCountsFromTheVeryDayItWasAccepted)
{
    workedinvoice();
    raw().exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,ratedefault,rateused) values "
               "('2026-06-02 10:00:00','RP2','B1',100,1,1,1),('2026-05-10 10:00:00','RP4','B1',40,1,1,1)");
    raw().exec("insert into customergiro (transid,customerid,accepted,accepteddate,giroin) values "
               "('RP4','C0001',1,'2026-06-05 09:00:00',40)");
    const struct {
        const char *day;
        double paid;
    } cases[] = {{"2026-06-03", 600}, {"2026-06-04", 600}, {"2026-06-05", 640}, {"2026-06-06", 640}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof(c.day))["B1"].paid, c.paid) << c.day;
    // the same with a payment of 10 dated 10 June, after each of these
    // days: the invoice's amounts are then worked out from its rows, where
    // the giro's day counts the same
    raw().exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,ratedefault,rateused) values "
               "('2026-06-10 10:00:00','RP5','B1',10,1,1,1)");
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(run(tbalancekind::customer, asof(c.day))["B1"].paid, c.paid) << c.day << " before RP5";
}

TEST_F(OpenBalanceTest, TheBillToSummaryAndTheFilters)
{
    raw().exec("delete from sales where salesid='I1'"); // the fixture's March invoice
    workedinvoice();
    raw().exec("insert into sales (salesid,salesidref,division,customerid,billto,salesmanid,salesdate,salestime,kind,"
               "currtrans,ratedefault,rateused,duedays) values "
               "('B2','B2','HO','C0002','C0003','S1','2026-05-06','10:00:00',0,'IDR',1,1,30),"
               "('B3','B3','HO','C0003','C0003','S2','2026-05-06','10:00:00',2,'IDR',1,1,0)");
    auto keys = [](const std::map<QString, tbal> &m) {
        QStringList v;
        for (const auto &[k, b] : m)
            v << k;
        return v;
    };
    const treportrequest day = asof("2026-05-31");
    EXPECT_EQ(keys(run(tbalancekind::customer, day)), (QStringList{"B1", "B2", "B3"}));
    EXPECT_EQ(keys(run(tbalancekind::billto, day)), QStringList{"B2"});
    treportrequest r = day;
    r.billto = QStringLiteral("C0003");
    EXPECT_EQ(keys(run(tbalancekind::customer, r)), (QStringList{"B2", "B3"}));
    r = day;
    r.customer = QStringLiteral("group=WHOLESALE");
    EXPECT_EQ(keys(run(tbalancekind::customer, r)), (QStringList{"B2", "B3"}));
    r = day;
    r.dateop = QStringLiteral("<");
    r.datevalue = QDate(2026, 5, 31);
    EXPECT_EQ(keys(run(tbalancekind::customer, r)), (QStringList{"B1", "B3"}));
    r.dateop = QStringLiteral("or 1=1 --");
    EXPECT_EQ(keys(run(tbalancekind::customer, r)), (QStringList{"B1", "B2", "B3"}));
}

// Three invoices of two customers in two divisions, one with a return and
// a payment, one with a payment: as of a day after every row (the amounts
// kept with the invoices), as of a day between (those with a row after it
// worked out from their rows, beside one taken as kept), and by division.
//   E1 HO C0002 S1, 5 x 100 = 500; return ER1 of 1 x 100 on the 10th,
//      payment of 150 on the 12th
//   E2 BR C0001 S1, 2 x 250 + tax 50 = 550; payment of 300 on the 20th
//   E3 HO C0001 S2, 1 x 400 = 400
// Each run lists them by division, then salesman or customer.
TEST_F(OpenBalanceTest, InvoicesOfSeveralCustomersAndDivisionsWithAReturnAndPaymentsAsOfEachDay)
{
    raw().exec("insert into sales (salesid,salesidref,division,customerid,billto,salesmanid,salesdate,salestime,kind,"
               "currtrans,ratedefault,rateused) values "
               "('E1','E1','HO','C0002','C0002','S1','2026-05-02','09:00:00',0,'IDR',1,1),"
               "('ER1','E1','HO','C0002','C0002','S1','2026-05-10','09:00:00',1,'IDR',1,1),"
               "('E2','E2','BR','C0001','C0001','S1','2026-05-03','10:00:00',0,'IDR',1,1),"
               "('E3','E3','HO','C0001','C0001','S2','2026-05-04','11:00:00',0,'IDR',1,1)");
    raw().exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,price,valuedisc,"
               "salestax,returntax) values ('2026-05-02 09:00:00','E1','E1','P0001',5,0,100,0,0,0),"
               "('2026-05-10 09:00:00','ER1','E1','P0001',0,1,100,0,0,0),"
               "('2026-05-03 10:00:00','E2','E2','P0001',2,0,250,0,50,0),"
               "('2026-05-04 11:00:00','E3','E3','P0001',1,0,400,0,0,0)");
    raw().exec("insert into salespayments (transdate,salesid,salesidref,debit,accepted,ratedefault,rateused) values "
               "('2026-05-12 10:00:00','EP1','E1',150,1,1,1),('2026-05-20 10:00:00','EP2','E2',300,1,1,1)");
    struct tcase {
        const char *day, *division;
        int groupby;
        QStringList order;
        std::map<QString, tbal> amounts;
    };
    const tcase cases[] = {
        {"2026-05-31", "", 0, {"E2", "E1", "E3"}, {{"E1", {500, 100, 0, 150}}, {"E2", {550, 0, 0, 300}}, {"E3", {400, 0, 0, 0}}}},
        {"2026-05-31", "", 1, {"E2", "E3", "E1"}, {{"E1", {500, 100, 0, 150}}, {"E2", {550, 0, 0, 300}}, {"E3", {400, 0, 0, 0}}}},
        {"2026-05-11", "", 0, {"E2", "E1", "E3"}, {{"E1", {500, 100, 0, 0}}, {"E2", {550, 0, 0, 0}}, {"E3", {400, 0, 0, 0}}}},
        {"2026-05-11", "", 1, {"E2", "E3", "E1"}, {{"E1", {500, 100, 0, 0}}, {"E2", {550, 0, 0, 0}}, {"E3", {400, 0, 0, 0}}}},
        {"2026-05-03", "", 0, {"E2", "E1"}, {{"E1", {500, 0, 0, 0}}, {"E2", {550, 0, 0, 0}}}},
        {"2026-05-31", "BR", 0, {"E2"}, {{"E2", {550, 0, 0, 300}}}},
        {"2026-05-11", "HO", 1, {"E3", "E1"}, {{"E1", {500, 100, 0, 0}}, {"E3", {400, 0, 0, 0}}}},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + c.division + " " + std::to_string(c.groupby));
        treportrequest r = asof(c.day);
        r.division = QString::fromLatin1(c.division);
        r.groupby = c.groupby;
        const reports::tsqlandparams s = reports::openbalancesql(tbalancekind::customer, r);
        kit::SqlQuery q(QStringLiteral("sqlpayable"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList order;
        std::map<QString, tbal> amounts;
        for (q.first(); !q.eof(); q.next()) {
            const QString id = q.fieldByName(QStringLiteral("salesid"))->asString();
            if (!id.startsWith(u'E'))
                continue; // the fixture's own documents aside
            order << id;
            tbal &b = amounts[id];
            b.in = q.fieldByName(QStringLiteral("sumsold"))->asFloat();
            b.back = q.fieldByName(QStringLiteral("sumreturned"))->asFloat();
            b.others = q.fieldByName(QStringLiteral("sumothers"))->asFloat();
            b.paid = q.fieldByName(QStringLiteral("sumpayment"))->asFloat();
            EXPECT_EQ(q.fieldByName(QStringLiteral("division"))->asString(), id == "E2" ? "BR" : "HO") << qPrintable(id);
            EXPECT_EQ(q.fieldByName(QStringLiteral("customername"))->asString(),
                      id == "E1" ? "Wholesale" : "Retail") << qPrintable(id);
        }
        EXPECT_EQ(order, c.order);
        ASSERT_EQ(amounts.size(), c.amounts.size());
        for (const auto &[id, want] : c.amounts) {
            const tbal &got = amounts[id];
            EXPECT_DOUBLE_EQ(got.in, want.in) << qPrintable(id);
            EXPECT_DOUBLE_EQ(got.back, want.back) << qPrintable(id);
            EXPECT_DOUBLE_EQ(got.others, want.others) << qPrintable(id);
            EXPECT_DOUBLE_EQ(got.paid, want.paid) << qPrintable(id);
        }
    }
}

TEST_F(OpenBalanceTest, TheBalanceConditionTakesTheBalanceRoundedHalfToEven)
{
    struct tcase {
        const char *op;
        double value, balance;
        bool kept;
    };
    const tcase cases[] = {
        {"<>", 0, 0.4, false}, {"<>", 0, 0.6, true}, {"=", 2, 2.5, true},  {"=", 4, 3.5, true},
        {">", 0, -0.4, false}, {"", 5, 0, true},     {"drop", 0, 1, true}, {">=", 310, 309.5, true},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.value) + " " + std::to_string(c.balance));
        treportrequest r;
        r.conditions[reports::ck_total] = {QString::fromLatin1(c.op), c.value};
        EXPECT_EQ(reports::balancekeeps(r, c.balance), c.kept);
    }
}

TEST_F(OpenBalanceTest, HeaderDiscountsCountOnceEachTheInvoicesAndItsReturnsUpToTheDay)
{
    // both sides: an invoice with a header discount of 50, a return of it
    // on the 8th (header discounts 5 and 20), another on 2 June (7); a
    // second invoice whose reference names another document
    struct Side {
        tbalancekind kind;
        const char *header, *id, *party, *date, *time, *disc, *lines, *qty;
    } sides[] = {
        {tbalancekind::customer, "sales", "salesid", "customerid", "salesdate", "salestime", "salesvaluedisc",
         "salesdetail", "salesqty"},
        {tbalancekind::supplier, "purchase", "purchaseid", "supplierid", "purchasedate", "purchasetime",
         "purchasevaluedisc", "purchasedetail", "purchaseqty"},
    };
    for (const Side &x : sides) {
        SCOPED_TRACE(x.header);
        const std::string h = x.header, id = x.id;
        const std::string party = x.kind == tbalancekind::customer ? "'C0001'" : "'V0001'";
        raw().exec("insert into " + h + " (" + id + "," + id + "ref,division," + x.party + "," + x.date + "," +
                   x.time + ",kind,currtrans,ratedefault,rateused," + x.disc + ",returnvaluedisc) values "
                   "('D1','D1','HO'," + party + ",'2026-05-05','10:00:00',0,'IDR',1,1,50,0),"
                   "('DR1','D1','HO'," + party + ",'2026-05-08','10:00:00',1,'IDR',1,1,5,20),"
                   "('DR2','D1','HO'," + party + ",'2026-06-02','10:00:00',1,'IDR',1,1,0,7),"
                   "('D2','D9','HO'," + party + ",'2026-05-05','11:00:00',0,'IDR',1,1,30,0)");
        raw().exec("insert into " + std::string(x.lines) + " (transdate," + id + "," + id + "ref,productid," + x.qty +
                   ",returnqty,price) values ('2026-05-05 10:00:00','D1','D1','P0001',10,0,100),"
                   "('2026-05-08 10:00:00','DR1','D1','P0001',0,3,100),"
                   "('2026-05-05 11:00:00','D2','D2','P0001',1,0,100)");
        auto may = run(x.kind, asof("2026-05-31"));
        EXPECT_DOUBLE_EQ(may["D1"].in, 1000 - 50 - 5);
        EXPECT_DOUBLE_EQ(may["D1"].back, 300 - 20);
        // a document counts only the discounts of the rows that refer to it
        EXPECT_DOUBLE_EQ(may["D2"].in, 100);
        EXPECT_DOUBLE_EQ(run(x.kind, asof("2026-06-05"))["D1"].back, 300 - 20 - 7);
    }
}

TEST_F(OpenBalanceTest, DocumentsComeInTheOrderOfTheGrouping)
{
    // by division, salesman (or billed customer), customer, date and time
    raw().exec("insert into sales (salesid,salesidref,division,customerid,billto,salesmanid,salesdate,salestime,kind,"
               "currtrans,ratedefault,rateused) values "
               "('O1','O1','HO','C0002','C0002','S2','2026-05-01','08:00:00',0,'IDR',1,1),"
               "('O2','O2','HO','C0001','C0002','S2','2026-05-03','11:00:00',0,'IDR',1,1),"
               "('O3','O3','HO','C0001','C0001','S2','2026-05-03','09:00:00',0,'IDR',1,1),"
               "('O4','O4','HO','C0001','C0001','S1','2026-05-04','09:00:00',0,'IDR',1,1),"
               "('O5','O5','BR','C0001','C0001','S1','2026-05-01','09:00:00',0,'IDR',1,1)");
    // Forty invoices alike in all of that come by their numbers, whatever
    // the order they were written in: the same report printed twice lists
    // them alike.
    QStringList alike;
    for (int i = 40; i >= 1; --i) {
        const std::string id = "'OZ" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "'";
        raw().exec("insert into sales (salesid,salesidref,division,customerid,billto,salesmanid,salesdate,salestime,"
                   "kind,currtrans,ratedefault,rateused) values (" + id + "," + id +
                   ",'HO','C0002','C0002','S3','2026-05-02','10:00:00',0,'IDR',1,1)");
    }
    for (int i = 1; i <= 40; ++i)
        alike << QStringLiteral("OZ%1").arg(i, 2, 10, QLatin1Char('0'));
    raw().exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,price) select "
               "'2026-05-01 08:00:00',salesid,salesid,'P0001',1,100 from sales where salesid like 'O%'");
    struct Case {
        tbalancekind kind;
        int groupby;
        QStringList order;
    } const cases[] = {
        {tbalancekind::customer, 0, QStringList{"O5", "O4", "O3", "O2", "O1"} + alike},
        {tbalancekind::customer, 1, QStringList{"O5", "O3", "O2", "O4", "O1"} + alike},
        {tbalancekind::billto, 0, {"O2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.groupby);
        treportrequest r = asof("2026-05-31");
        r.groupby = c.groupby;
        const reports::tsqlandparams s = reports::openbalancesql(c.kind, r);
        kit::SqlQuery q(QStringLiteral("sqlorder"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList ids;
        for (q.first(); !q.eof(); q.next())
            if (q.field(0)->asString().startsWith(u'O')) // the fixture's own documents aside
                ids << q.field(0)->asString();
        EXPECT_EQ(ids.join(u',').toStdString(), c.order.join(u',').toStdString());
    }
}

TEST_F(OpenBalanceTest, ASuppliersInvoiceKeepsItsBalanceOfTheDayEachInItsOwnCurrency)
{
    raw().exec("insert into purchase (purchaseid,purchaseidref,division,supplierid,purchasedate,purchasetime,kind,"
               "currtrans,ratedefault,rateused,paidinfull,paidinfulldate) values "
               "('Q1','Q1','HO','V0001','2026-05-05','10:00:00',0,'IDR',1,1,1,'2026-06-03'),"
               "('QR1','Q1','HO','V0001','2026-06-02','10:00:00',1,'IDR',1,1,0,null),"
               "('Q2','Q2','HO','V0002','2026-05-06','10:00:00',0,'USD',15000,1,0,null)");
    raw().exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,returnqty,price,"
               "valuedisc,purchasetax,returntax) values ('2026-05-05 10:00:00','Q1','Q1','P0001',4,0,250,0,0,0),"
               "('2026-06-02 10:00:00','QR1','Q1','P0001',0,1,250,0,0,0),"
               "('2026-05-06 10:00:00','Q2','Q2','P0006',2,0,10,0,0,0)");
    raw().exec("insert into purchasepayments (transdate,purchaseid,purchaseidref,debit,accepted,ratedefault,rateused) "
               "values ('2026-05-20 10:00:00','PP1','Q1',600,1,1,1),('2026-06-03 10:00:00','PP2','Q1',150,1,1,1)");
    auto rows = run(tbalancekind::supplier, asof("2026-05-31"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows["Q1"].balance(), 400); // the later return and payment not yet
    EXPECT_DOUBLE_EQ(rows["Q2"].in, 300000);
    EXPECT_EQ(run(tbalancekind::supplier, asof("2026-06-03")).count("Q1"), 0u);
}

TEST_F(OpenBalanceTest, ADocumentOfAnotherKindStaysOutEvenWithAKeptRow)
{
    // An open return on each side, billed to another customer, its kept
    // row written by hand as a row left over from another kind would be:
    // the report goes by the document's kind, not by the kept row.
    raw().exec("insert into sales (salesid,salesidref,division,customerid,billto,salesdate,salestime,kind,currtrans,"
               "ratedefault,rateused) values ('BR9','BR9','HO','C0001','C0002','2026-05-05','10:00:00',1,'IDR',1,1)");
    raw().exec("insert into purchase (purchaseid,purchaseidref,division,supplierid,purchasedate,purchasetime,kind,"
               "currtrans,ratedefault,rateused) values ('QR9','QR9','HO','V0001','2026-05-05','10:00:00',1,'IDR',1,1)");
    raw().exec("insert into salesbalance (salesid,sumsold,lastdate) values ('BR9',100,'2026-05-05')");
    raw().exec("insert into purchasebalance (purchaseid,sumsold,lastdate) values ('QR9',100,'2026-05-05')");
    for (const auto &[kind, id] : {std::pair{tbalancekind::customer, "BR9"}, std::pair{tbalancekind::billto, "BR9"},
                                   std::pair{tbalancekind::supplier, "QR9"}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(run(kind, asof("2026-05-31")).count(QString::fromLatin1(id)), 0u);
    }
    // (the rows of the test's own making go, as no writer would keep them)
    raw().exec("delete from salesbalance where salesid='BR9'");
    raw().exec("delete from purchasebalance where purchaseid='QR9'");
}

} // namespace
