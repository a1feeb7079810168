// The delivery order statements on a small hand-made company: the lines
// report with its taken-over boxes, salesman, service doer and quantity
// filters, and the delivered quantities per customer and sales order with
// its own reading of the product filter.
#include "reports/engine/deliveryreports.h"

#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using reports::treportrequest;

// Fills a company through raw(), then runs each statement over conn and compares the rows it
// returns, their order included.
class DeliveryReportTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        filldeliveryorderfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    // The request each case starts from. It leaves the boxes at their defaults: open ticked, taken
    // over not.
    static treportrequest march()
    {
        treportrequest r;
        r.date1 = QDate(2026, 3, 1);
        r.date2 = QDate(2026, 3, 31);
        r.currency = QStringLiteral("IDR");
        return r;
    }
    // Each row as its fields joined by "/", the given fields only.
    QStringList rows(const reports::tsqlandparams &s, const QStringList &fields)
    {
        kit::SqlQuery q(QStringLiteral("sqlSales"), &conn);
        q.setSql(s.sql);
        // Values are bound by name, not written into the SQL text. The cases with a quote in a
        // filter rely on this: if the quote ended the literal, "or 1=1" would bring back rows.
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList v;
            for (const QString &f : fields)
                v << q.fieldByName(f)->asString();
            out << v.join(QLatin1Char('/'));
        }
        return out;
    }
    kit::tmysqlconnection conn;
};

TEST_F(DeliveryReportTest, LinesFollowTheBoxesTheSalesmanTheServiceDoerAndTheQuantityOfEachLine)
{
    const QStringList f{"salesid", "productid", "unit", "salesqty"};
    // Each case names the change it makes to the March request and the lines that must be left, in
    // order.
    struct Case {
        const char *name;
        std::function<void(treportrequest &)> set;
        QStringList want;
    } cases[] = {
        {"open ones by default", [](treportrequest &) {}, {"D1/P0001/PCS/5", "D1/P0001/BOX/2", "D3/P0006/PCS/4", "D3/P0003/PCS/1"}},
        {"taken over only", [](treportrequest &r) {
             // Both boxes have to be set, as open is ticked by default and would keep D1 and D3 in
             // the list.
             r.open = false;
             r.takenover = true;
         },
         {"D2/P0001/PCS/3"}},
        {"both boxes, quantity >= 5: the line of 5 stays, the one of 3 goes", [](treportrequest &r) {
             // With both boxes ticked D1, D2 and D3 all qualify, and the quantity is then tested
             // line by line: of 5, 2, 3, 4 and 1 only the 5 passes, so D1 loses its BOX line.
             r.takenover = true;
             r.conditions[reports::ck_qty] = {">=", 5};
         },
         {"D1/P0001/PCS/5"}},
        {"neither box, one salesman", [](treportrequest &r) {
             // Unticking both boxes does not mean nothing: D2, a taken-over order, is still found,
             // and only the salesman narrows the list.
             r.open = false;
             r.salesman = "S002";
         },
         {"D2/P0001/PCS/3"}},
        {"a service doer on one line", [](treportrequest &r) { r.servicedoer = "SD1"; }, {"D1/P0001/PCS/5"}},
        {"a quote in the salesman filter finds nothing", [](treportrequest &r) { r.salesman = "x' or 1=1 -- "; },
         {}},
        {"a product and a supplier narrow each other", [](treportrequest &r) {
             // Ids are separated by ";". Here the two filters must both hold: P0001 is listed but
             // not V0002's, so P0006 alone remains.
             r.product = "P0001;P0006";
             r.supplier = "V0002";
         },
         {"D3/P0006/PCS/4"}},
        {"a day after the range", [](treportrequest &r) { r.date2 = QDate(2026, 3, 11); r.time2 = QTime(9, 59, 59); },
         {"D1/P0001/PCS/5", "D1/P0001/BOX/2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request each time, so no filter carries over from the case before.
        treportrequest r = march();
        c.set(r);
        // In the last case the time counts too: a range ending on 11 March at 09:59:59 no longer
        // reaches D3.
        EXPECT_EQ(rows(reports::deliveryordersql(r), f), c.want);
    }
}

// In this statement a list of products and a supplier widen each other, where the lines report
// lets them narrow.
TEST_F(DeliveryReportTest, SummaryAddsUpPerCustomerOrderProductAndUnitWithItsOwnProductSet)
{
    const QStringList f{"division", "customerid", "orderid", "productid", "unit", "sumqty"};
    // The 8 PCS are D1's 5 and D2's 3, open and taken over together. Boxes keep a row of their
    // own, unconverted. D3 has no sales order, hence the empty place between the slashes.
    const QStringList all{"HO/C0001/SO1/P0001/BOX/2", "HO/C0001/SO1/P0001/PCS/8", "HO/C0002//P0003/PCS/1",
                          "HO/C0002//P0006/PCS/4"};
    struct Case {
        const char *name;
        std::function<void(treportrequest &)> set;
        QStringList want;
    } cases[] = {
        {"open and taken-over orders count alike", [](treportrequest &) {}, all},
        {"a product with blanks around it and a supplier's products together", [](treportrequest &r) {
             // P0003 comes from the list, its blanks trimmed, and P0006 from the supplier.
             r.product = " P0003 ";
             r.supplier = "V0002";
         },
         {"HO/C0002//P0003/PCS/1", "HO/C0002//P0006/PCS/4"}},
        {"a product named twice counts once", [](treportrequest &r) { r.product = "P0001;P0001"; },
         {"HO/C0001/SO1/P0001/BOX/2", "HO/C0001/SO1/P0001/PCS/8"}},
        {"a listed product that is also the supplier's counts once", [](treportrequest &r) {
             // P0006 is in both sets and still sums to 4, not 8. The empty id after the ";" is
             // passed over.
             r.product = "P0006;";
             r.supplier = "V0002";
         },
         {"HO/C0002//P0006/PCS/4"}},
        {"only empty ids: nothing", [](treportrequest &r) { r.product = " ; "; }, {}},
        {"a supplier without products: nothing", [](treportrequest &r) { r.supplier = "V0009"; }, {}},
        {"summed quantity above 2", [](treportrequest &r) { r.conditions[reports::ck_qty] = {">", 2}; },
         {"HO/C0001/SO1/P0001/PCS/8", "HO/C0002//P0006/PCS/4"}},
        {"a quote in the product filter finds nothing", [](treportrequest &r) { r.product = "x' or 1=1 -- "; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        treportrequest r = march();
        c.set(r);
        // The quantity condition applies to the sums: above 2 keeps the 8 and the 4 and drops the
        // BOX row, which is exactly 2. A filter that comes down to no product gives no rows, not
        // all of them.
        EXPECT_EQ(rows(reports::deliveryordersummarysql(r), f), c.want);
    }
}

} // namespace
