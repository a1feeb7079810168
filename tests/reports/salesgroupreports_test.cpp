// The statements of the reports by shipment, by product group and brand, of
// the customer payments and of the reservations, run on the small company
// of the sales reports.
#include "reports/engine/reservationreport.h"
#include "reports/engine/salesgroupreports.h"
#include "app/companyconnection.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using reports::treportrequest;

// The tests write rows through raw() and read them back through conn, which runs the statement
// under test. That statement comes from a reports:: function as text plus parameters; open() runs
// it and rows() flattens the result into strings that can be compared in one go.
class SalesGroupReportTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so the base one has to be called here, and first:
        // raw() and dbname() are used right after it.
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    // The request most tests start from. The currency matters as much as the dates: the payment
    // test has a USD row inside March that must stay out. Callers change their own copy.
    treportrequest march() const
    {
        treportrequest r;
        r.date1 = QDate(2026, 3, 1);
        r.date2 = QDate(2026, 3, 31);
        r.currency = QStringLiteral("IDR");
        r.costs = true;
        return r;
    }
    // Runs one built statement. The query keeps the address of conn, so the returned pointer must
    // not outlive the fixture object; the tests hold it in locals.
    std::unique_ptr<kit::SqlQuery> open(const reports::tsqlandparams &s,
                                        const QVariant &pid = QVariant())
    {
        auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlmain"), &conn);
        q->setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q->setParam(name, value);
        // A default QVariant is invalid, so pid is bound only when a caller passes an id. The
        // by-master statements need it; the others are opened without it.
        if (pid.isValid())
            q->setParam(QStringLiteral("pid"), pid);
        q->open();
        return q;
    }
    // The values of some fields of every row, joined by "/" per row.
    static QStringList rows(kit::SqlQuery &q, const QStringList &fields)
    {
        QStringList out;
        // Starts from first(), so it reads the whole result wherever the cursor stood. Rows keep
        // the order of the result, so each expected list also checks the sorting of the statement.
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString &f : fields)
                row << q.fieldByName(f)->asString();
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    kit::tmysqlconnection conn;
};

// The order here fixes the order of the numbers in the expected strings of the shipment test.
const QStringList sumfields{"sumqty", "sumgross", "sumdisc",  "sumnet", "sumcogs",
                            "sumprofit", "sumtax", "sumextratax", "sumtotal"};

TEST_F(SalesGroupReportTest, SalesByShipmentSumPerProductAndUnitWithTheExtraTaxOnceAndKeepTheChosenShipment)
{
    raw().exec("update sales set shipment=1 where salesid='I1'");
    salesreportinvoice(raw(), "I2", "HO", "C0002", "2026-03-10", "10:00:00", 3);
    raw().exec("update sales set shipment=2 where salesid='I2'");
    // Same product and unit as a line of I1 but in shipment 2: if the shipment filter leaked, the
    // quantity of P0001 below would be 3 instead of 2.
    salesreportline(raw(), "I2", 10, "P0001", "PCS", 1, 100, 0, 60, 10, "WH");
    salesreportinvoice(raw(), "R2", "HO", "C0002", "2026-03-10", "10:00:00", 1); // a return: never counted
    // The return gets the chosen shipment too, so only its kind can keep it out. If it were added,
    // the quantity of P0001 would be 7.
    raw().exec("update sales set shipment=1 where salesid='R2'");
    salesreportline(raw(), "R2", 11, "P0001", "PCS", 5, 500, 0, 300, 50, "WH");

    QStringList fields{"shipment", "productid", "unit"};
    fields << sumfields;
    treportrequest r = march();
    r.shipment = 1;
    auto q = open(reports::salesshipmentproductsql(r));
    // For P0001: net 200 - 20 = 180, profit 180 - 120 = 60, total 180 + 18 + 8 = 206. The extra
    // tax of 8 sits on one row of the invoice and is 0 on the other, so adding the rows up counts
    // it once.
    EXPECT_EQ(rows(*q, fields), (QStringList{"1/P0001/PCS/2/200/20/180/120/60/18/8/206",
                                             "1/P0003/BOX/1/100/0/100/60/40/10/0/110"}));
    // No shipment chosen: each shipment in rows of its own.
    r.shipment = -1;
    q = open(reports::salesshipmentproductsql(r));
    EXPECT_EQ(rows(*q, {"shipment", "productid"}), (QStringList{"1/P0001", "1/P0003", "2/P0001"}));
    // A condition on the summed quantity.
    r.conditions[reports::ck_qty] = {">", 1};
    // Still with no shipment chosen, so the sum is per shipment: P0001 has 2 in shipment 1 and
    // passes, but 1 in shipment 2 and fails, as does P0003 with 1.
    q = open(reports::salesshipmentproductsql(r));
    EXPECT_EQ(rows(*q, {"shipment", "productid"}), QStringList{"1/P0001"});
}

TEST_F(SalesGroupReportTest, SalesDocumentsByShipmentOneRowPerInvoiceOfKindsZeroAndThree)
{
    raw().exec("update sales set shipment=1 where salesid='I1'");
    salesreportline(raw(), "I1", 3, "P0006", "PCS", 1, 10, 0, 5, 1, "WH"); // a third line: still one row
    struct Doc {
        const char *id, *customer;
        int kind, shipment;
    } docs[] = {{"I2", "C0002", 3, 2}, {"I3", "C0003", 1, 1}, {"I4", "C0003", 2, 1}, {"I5", "C0003", 0, 2}};
    // I3 and I4 share shipment 1 with I1, so their kinds 1 and 2 are the only reason they are
    // missing from the first case. No lines are added for these four invoices; I2 and I5 are
    // expected all the same, so a document needs no lines to be listed.
    for (const Doc &d : docs) {
        salesreportinvoice(raw(), d.id, "HO", d.customer, "2026-03-10", "10:00:00", d.kind);
        raw().exec(std::string("update sales set shipment=") + std::to_string(d.shipment) + " where salesid='" + d.id +
                   "'");
    }
    struct Case {
        const char *name;
        std::function<void(treportrequest &)> set;
        QStringList want;
    } cases[] = {
        {"every shipment", [](treportrequest &) {}, {"1/I1", "2/I2", "2/I5"}},
        {"shipment 2", [](treportrequest &r) { r.shipment = 2; }, {"2/I2", "2/I5"}},
        {"a customer group in lower case", [](treportrequest &r) { r.customer = QStringLiteral("group=WHOLESALE"); },
         {"2/I2", "2/I5"}},
        {"credit only", [](treportrequest &r) { r.termofpayment = 3; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request for each case, so a filter set by one case does not carry over into the
        // next.
        treportrequest r = march();
        c.set(r);
        auto q = open(reports::salesshipmenttransactionsql(r));
        EXPECT_EQ(rows(*q, {"shipment", "salesid"}), c.want);
    }
}

TEST_F(SalesGroupReportTest, SalesUnderTheirOwnGroupOrBrandOnlyCountingKindThreeAndNotSubtractingReturns)
{
    raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G1','Group','',1),"
               "('G2','Sub-group','G1',0),('G3','Empty','',0)");
    raw().exec("insert into productbrand (id,name) values ('ACME','Acme'),('NOVA','Nova')");
    // P0001 hangs on the parent group itself and P0003 on its child G2, which makes it visible
    // whether a parent also collects the sales of its children.
    raw().exec("update product set productgroup='G1',brand='ACME' where id='P0001'");
    raw().exec("update product set productgroup='G2',brand='NOVA' where id='P0003'");
    salesreportinvoice(raw(), "I2", "HO", "C0002", "2026-03-10", "10:00:00", 3);
    salesreportline(raw(), "I2", 10, "P0001", "BOX", 12, 1200, 0, 700, 0, "WH");
    salesreportline(raw(), "I2", 11, "P0001", "PCS", 20, 2000, 0, 1000, 0, "WH");
    salesreportinvoice(raw(), "R2", "HO", "C0002", "2026-03-11", "10:00:00", 1); // a return: not subtracted
    salesreturnline(raw(), "R2", 12, "P0001", "PCS", 2, 200, 0, 120, 0, "WH");

    const QStringList fields{"productid", "unit", "sumqty", "sumtotal"};
    // The group id travels as pid and not inside the request, so one request can be run for group
    // after group.
    auto group = [&](const char *id, const treportrequest &r) {
        auto q = open(reports::salesbymastersql(r, reports::tsalesmaster::productgroup), QString::fromLatin1(id));
        return rows(*q, fields);
    };
    // Two units, two rows; the sub-group's product under the sub-group only; an empty group has none.
    EXPECT_EQ(group("G1", march()), (QStringList{"P0001/BOX/12/1200", "P0001/PCS/22/2206"}));
    EXPECT_EQ(group("G2", march()), QStringList{"P0003/BOX/1/110"});
    EXPECT_EQ(group("G3", march()), QStringList{});
    // "> 10" acts on each product-and-unit row.
    treportrequest r = march();
    // The comparison is strict and works on the sum of a row: BOX with exactly 12 drops out, PCS
    // with 22 stays.
    r.conditions[reports::ck_qty] = {">", 12};
    EXPECT_EQ(group("G1", r), QStringList{"P0001/PCS/22/2206"});
    auto q = open(reports::salesbymastersql(march(), reports::tsalesmaster::productbrand), QStringLiteral("NOVA"));
    EXPECT_EQ(rows(*q, fields), QStringList{"P0003/BOX/1/110"});

    // The master lists: a group without sales is listed; no brand (the "all" row) lists every brand.
    q = open(reports::productgrouplistsql(march()));
    // GENERAL is not inserted by this test; it is already in the company database and is listed
    // like the others.
    EXPECT_EQ(rows(*q, {"id"}), (QStringList{"G1", "G2", "G3", "GENERAL"}));
    q = open(reports::productbrandlistsql(march()));
    EXPECT_EQ(rows(*q, {"id"}), (QStringList{"ACME", "NOVA"}));
    r = march();
    r.brand = QStringLiteral("NOVA");
    q = open(reports::productbrandlistsql(r));
    EXPECT_EQ(rows(*q, {"id"}), QStringList{"NOVA"});
    // The quotes must stay part of the value. Pasted into the statement as they are, they could
    // end the string and make the condition true for every brand; the empty result shows the text
    // is compared as a plain brand id.
    r.brand = QStringLiteral("GONE' or '1'='1");
    q = open(reports::productbrandlistsql(r));
    EXPECT_EQ(rows(*q, {"id"}), QStringList{});
}

TEST_F(SalesGroupReportTest, PaymentsKeepEveryRowOfEachSideAndGroupBySalesmanByEachSidesOwn)
{
    // Clears the payments that are there already, so the expected rows come only from the inserts
    // below.
    raw().exec("delete from salespayments");
    // Each side gets a different salesman: S1 on the invoice, S2 on the order, and S3 as the
    // default of the customer. The group id in the second result therefore tells where a row came
    // from.
    raw().exec("update sales set salesmanid='S1' where salesid='I1'");
    raw().exec("update customer set defsalesmanid='S3' where id='C0002'");
    raw().exec("insert into salesman (id,name) values ('S1','One'),('S2','Two'),('S3','Three')");
    raw().exec("insert into salesorder (salesid,division,customerid,salesmanid,salesdate,salestime,kind,currtrans) "
               "values ('O1','HO','C0001','S2','2026-03-10','10:00:00',0,'IDR')");
    raw().exec("insert into paymenttype (id,name,kind) values (901,'Cash',0)");
    const char *cols = " (salesid,salesidref,transdate,debit,credit,kind,paymenttype,currtrans,usercreate) values ";
    // Of these five rows only the 100 and the first 50 are expected. The 70 of kind 2 on the
    // invoice is left out, while the kind 2 row of the order below is reported as a down payment.
    // PAY2 lies on the first second after March.
    raw().exec(std::string("insert into salespayments") + cols +
               "('I1','I1','2026-03-05 08:15:00',100,0,0,901,'IDR','u1'),"
               "('I1','I1','2026-03-05 08:15:00',70,0,2,901,'IDR','u1'),"   // a down payment on the invoice
               "('PAY1','I1','2026-03-12 09:00:00',50,0,1,901,'IDR','u1'),"
               "('PAY2','I1','2026-04-01 00:00:00',10,0,1,901,'IDR','u1'),"  // after the range
               "('PAY3','I1','2026-03-12 09:00:00',10,0,1,901,'USD','u1')"); // another currency
    raw().exec(std::string("insert into salesorderpayments") + cols +
               "('O1','O1','2026-03-10 10:00:00',30,0,2,901,'IDR','u1'),"
               "('PAYO','O1','2026-03-12 09:00:00',50,0,1,901,'IDR','u1'),"
               "('PAYX','MISSING','2026-03-12 09:00:00',5,0,1,901,'IDR','u1')"); // its order is gone
    raw().exec("insert into customerpoint (transdate,division,customerid,paymenttype,paymentvalue,currtrans,usercreate,"
               "refpayment) values ('2026-03-15 10:00:00','HO','C0002',901,20,'IDR','u1','')");
    const reports::tpaymentkindtexts texts{"invoice", "receivable", "down", "order", "points"};
    const QStringList fields{"groupid", "paymentkind", "sumdebet", "sumcredit"};
    treportrequest r = march();
    auto q = open(reports::salespaymentssql(r, texts));
    // The two equal receivable rows are PAY1 on the invoice and PAYO on the order. They must both
    // survive: joining the sides with a union that removes duplicates would lose one payment of
    // 50. The points payment appears as a credit, the others as debits.
    EXPECT_EQ(rows(*q, fields), (QStringList{"u1/down/30/0", "u1/invoice/100/0", "u1/points/0/20",
                                             "u1/receivable/50/0", "u1/receivable/50/0"}));
    r.groupby = 3; // salesman
    q = open(reports::salespaymentssql(r, texts));
    // The same five rows, now told apart by salesman. The points row carries no salesman of its
    // own, so it takes S3 from customer C0002.
    EXPECT_EQ(rows(*q, {"groupid", "groupname", "paymentkind", "sumdebet", "sumcredit"}),
              (QStringList{"S1/One/invoice/100/0", "S1/One/receivable/50/0", "S2/Two/down/30/0",
                           "S2/Two/receivable/50/0", "S3/Three/points/0/20"}));
    // The division right limits every side; a group-by number outside the list reads the first row.
    r.alloweddivisions = QStringLiteral("BR");
    r.groupby = 9;
    EXPECT_EQ(open(reports::salespaymentssql(r, texts))->recordCount(), 0);
}

TEST_F(SalesGroupReportTest, ReservationsOverlappingTheRangeByStateAndTheItemsNoOpenOneHolds)
{
    raw().exec("insert into paymenttype (id,name,kind) values (901,'Cash',0),(902,'Card',1)");
    raw().exec("insert into rentproductgroup (id,name) values ('ROOM','Rooms'),('CAR','Cars')");
    raw().exec("insert into rentproduct (id,name,groupid,paymenttype) values ('A','Item A','ROOM',901),"
               "('B','Item B','ROOM',901),('C','Item C','ROOM',901),('D','Item D','CAR',901)");
    // A: an open one starting inside; B: an open one spanning the whole range (its kind is the
    // payment type's, not the state); C: an executed one only; D: an open one ending before the range.
    raw().exec("insert into productrentreserv (productrentid,customerid,fordate,fortime,todate,totime,kind,paymenttype,"
               "refpayment,accepted,done,usercreate) values "
               "('A','C0001','2026-03-10','10:00:00','2026-03-12','10:00:00',0,901,'',1,0,'u1'),"
               "('B','C0002','2026-03-01','00:00:00','2026-03-30','00:00:00',1,902,'',1,0,'u1'),"
               "('C','C0001','2026-03-10','10:00:00','2026-03-10','12:00:00',0,901,'',1,1,'u1'),"
               "('D','C0001','2026-03-01','00:00:00','2026-03-04','23:59:59',0,901,'',1,0,'u1')");
    // Built from scratch, without currency or times; the times are set only for the last two
    // checks.
    treportrequest r;
    r.date1 = QDate(2026, 3, 5);
    r.date2 = QDate(2026, 3, 20);
    struct Case {
        int status;
        const char *group, *customer;
        QStringList want;
    } cases[] = {
        {3, "", "", {"C", "D"}},
        {3, "ROOM", "C0002", {"C"}}, // the customer does not apply
        {1, "", "", {"A", "B"}},
        {2, "", "", {"C"}},
        {0, "", "", {"A", "B", "C"}},
        {0, "ROOM", "group=WHOLESALE", {"B"}},
        {7, "", "", {"A", "B", "C"}}, // a stored status outside the list reads as all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + c.group + c.customer);
        // The request is reused, so every case sets all three filters, the empty ones too.
        r.status = c.status;
        r.rentgroup = QString::fromLatin1(c.group);
        r.customer = QString::fromLatin1(c.customer);
        auto q = open(reports::reservationsql(r));
        EXPECT_EQ(rows(*q, {"productrentid"}), c.want);
        // Rows of status 3 are items without a reservation, so their period is the requested range
        // itself, running to the end of its last day when no time is given.
        if (c.status == 3 && q->recordCount() > 0) {
            q->first();
            // The first row is enough here, since the dates come from the request and not from the
            // item.
            EXPECT_EQ(q->fieldByName(QStringLiteral("fordate"))->asDate(), r.date1);
            EXPECT_EQ(q->fieldByName(QStringLiteral("todate"))->asDate(), r.date2);
            EXPECT_EQ(q->fieldByName(QStringLiteral("totime"))->asString().left(5), QStringLiteral("23:59"));
        }
    }
    // The range bounds are included at the second.
    r.status = 1;
    r.rentgroup.clear();
    r.customer.clear();
    r.date1 = QDate(2026, 3, 12);
    r.time1 = QTime(10, 0, 0);
    r.date2 = QDate(2026, 3, 12);
    r.time2 = QTime(10, 0, 0);
    // The range is a single instant, the very second at which A ends, and A still counts as
    // overlapping.
    EXPECT_EQ(rows(*open(reports::reservationsql(r)), {"productrentid"}), (QStringList{"A", "B"}));
    r.time1 = QTime(10, 0, 1);
    r.time2 = QTime(10, 0, 1);
    // One second later A is over. B, which runs to 30 March, remains, so date and time are
    // compared together as one moment.
    EXPECT_EQ(rows(*open(reports::reservationsql(r)), {"productrentid"}), QStringList{"B"});
}

} // namespace
