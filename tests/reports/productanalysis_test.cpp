// The product analysis statements on the small sales and purchase company:
// sums per product and unit with each extra tax once, lines with their
// documents, payments counted by the document they pay, purchases kept to
// the departments the user may see, goods receipts and purchases by
// shipment, and bad filter input giving empty reports.
#include "reports/engine/productanalysis.h"
#include "reports/engine/salesreports.h"
#include "app/companyconnection.h"
#include "purchasereportfixture.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using reports::treportrequest;

// Each test adds its own documents to the sales and purchase fixtures, so the expected rows mix
// both. Most start from march() and change it.
class ProductAnalysisDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        fillpurchasereportfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    // Grants the cost right, without which the cost and profit columns are 0. Departments,
    // divisions and end times are left open.
    treportrequest march() const
    {
        treportrequest r;
        r.date1 = QDate(2026, 3, 1);
        r.date2 = QDate(2026, 3, 31);
        r.currency = QStringLiteral("IDR");
        r.costs = true;
        return r;
    }
    // Returns the open query, owned by the caller. A field read in the same expression is fine,
    // because the temporary query lives until that expression ends; a field pointer kept longer
    // would dangle.
    std::unique_ptr<kit::SqlQuery> open(const reports::tsqlandparams &s, const QVariant &pid = {})
    {
        auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlmain"), &conn);
        q->setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q->setParam(name, value);
        // Only the payment statements take a pid, the id of one document, so the other callers
        // leave it out and nothing is bound.
        if (pid.isValid())
            q->setParam(QStringLiteral("pid"), pid);
        q->open();
        return q;
    }
    // Each row as its fields' texts joined by "/".
    QStringList rows(const reports::tsqlandparams &s, const QStringList &fields)
    {
        auto q = open(s);
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (const QString &f : fields) {
                const kit::Field *field = q->fieldByName(f);
                // Sums of floats can carry tiny rounding errors. Twelve significant digits hide
                // them and drop trailing zeros, so 5.4 reads "5.4" and 200.0 reads "200". A null
                // keeps its own text instead of turning into 0.
                row << (field->type() == kit::FieldType::Float && !field->isNull()
                            ? QString::number(field->asFloat(), 'g', 12)
                            : field->asString());
            }
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    kit::tmysqlconnection conn;
};

// The order of the nine figures in the expected texts. They hang together: for P0001 net is 200 -
// 20 = 180, profit 180 - 120 = 60, and total 180 + 18 + 8 = 206. Net leaves the taxes out here,
// unlike in the purchase sums.
const QStringList salessums{"sumqty", "sumgross", "sumdisc", "sumnet", "sumcogs", "sumprofit",
                            "sumtax", "sumextratax", "sumtotal"};

TEST_F(ProductAnalysisDbTest, SalesSumsCountEachExtraTaxOnceAndKeepUnitsApartInEveryMember)
{
    // Six pieces of the third product on another invoice.
    salesreportinvoice(raw(), "I2", "HO", "C0001", "2026-03-06", "10:00:00", 0);
    // The figures are quantity 6, gross 60, discount 0, cost 30 and tax 6. The product is already
    // sold by the BOX on I1, so the report has to keep two rows for it.
    salesreportline(raw(), "I2", 3, "P0003", "PCS", 6, 60, 0, 30, 6, "WH");
    using reports::treturnkey;
    // The value is what the key column shows in every row. The sales have no salesman or service
    // doer, and such rows are listed under an empty key instead of being lost.
    const struct {
        treturnkey key;
        const char *column;
        const char *value;
    } members[] = {{treturnkey::departement, "departement", "WH"},
                   {treturnkey::customer, "customerid", "C0001"},
                   {treturnkey::salesman, "salesmanid", ""},
                   {treturnkey::servicedoer, "servicedoerid", ""}};
    for (const auto &m : members) {
        SCOPED_TRACE(m.column);
        const QString k = QLatin1String(m.value);
        const QStringList fields = QStringList{"division", m.column, "productid", "unit"} + salessums;
        // The extra tax of 8 appears once in P0001's row; counted twice it would give a total of
        // 214.
        EXPECT_EQ(rows(reports::salesproductsumsql(march(), m.key), fields),
                  (QStringList{"HO/" + k + "/P0001/PCS/2/200/20/180/120/60/18/8/206",
                               "HO/" + k + "/P0003/BOX/1/100/0/100/60/40/10/0/110",
                               "HO/" + k + "/P0003/PCS/6/60/0/60/30/30/6/0/66"}));
        treportrequest r = march();
        // Compares the sum of a product and unit: P0001 with 2 and the 6 pieces of P0003 stay, the
        // single BOX goes.
        r.conditions[reports::ck_qty] = {QStringLiteral(">="), 2};
        EXPECT_EQ(rows(reports::salesproductsumsql(r, m.key), {"productid", "unit"}),
                  (QStringList{"P0001/PCS", "P0003/PCS"}));
        // Without the cost right the costs are 0: a condition on them leaves nothing.
        r = march();
        r.costs = false;
        r.conditions[reports::ck_cogs] = {QStringLiteral(">"), 0};
        EXPECT_EQ(rows(reports::salesproductsumsql(r, m.key), {"productid"}), QStringList{});
    }
}

TEST_F(ProductAnalysisDbTest, SalesLinesCarryTheirDocumentAndThePaymentsOfTheirInvoiceToTheEnd)
{
    salesreportinvoice(raw(), "I2", "HO", "C0002", "2026-03-06", "10:00:00", 0);
    salesreportline(raw(), "I2", 3, "P0003", "PCS", 6, 60, 0, 30, 6, "WH");
    // One row per line, ordered by document. The total adds both taxes to the net value, 180 + 18
    // + 8 = 206 for the first line.
    EXPECT_EQ(rows(reports::saleslinessql(march()),
                   {"salesid", "productid", "customerid", "netvalue", "extratax", "totalvalue", "departement"}),
              (QStringList{"I1/P0001/C0001/180/8/206/WH", "I1/P0003/C0001/100/0/110/WH", "I2/P0003/C0002/60/0/66/WH"}));
    // The conditions compare the line's own values.
    treportrequest r = march();
    // Both conditions must hold. P0001 passes the total with 206 but has an extra tax of 8, and
    // I2's line has only 66, which leaves P0003 on I1 with 110.
    r.conditions[reports::ck_total] = {QStringLiteral(">"), 100};
    r.conditions[reports::ck_extratax] = {QStringLiteral("="), 0};
    EXPECT_EQ(rows(reports::saleslinessql(r), {"salesid", "productid"}), QStringList{"I1/P0003"});
    r = march();
    r.costs = false;
    // The profit is 0 as well, since net value minus profit would give the cost away. The three
    // lines themselves stay listed.
    EXPECT_EQ(rows(reports::saleslinessql(r), {"cogs", "profitvalue"}), (QStringList{"0/0", "0/0", "0/0"}));

    // 150 on the invoice, 40 by a receivable payment at the last second, 50 a second later.
    const auto pay = reports::salespaymentsuntilsql(march());
    EXPECT_DOUBLE_EQ(open(pay, QStringLiteral("I1"))->fieldByName(QStringLiteral("totalpayment"))->asFloat(), 190.0);
    // An invoice without payments gives null, not 0, so a reader of this field has to allow for
    // it.
    EXPECT_TRUE(open(pay, QStringLiteral("I2"))->fieldByName(QStringLiteral("totalpayment"))->isNull());
}

TEST_F(ProductAnalysisDbTest, SalesOrderLinesFollowTheTakenOverBoxesInIdOrderWithTheirOrdersPayments)
{
    // SO2, taken over, is older than the open SO1.
    raw().exec("insert into salesorder (salesid,division,customerid,salesdate,salestime,kind,currtrans) values "
               "('SO1','HO','C0001','2026-03-20','10:00:00',0,'IDR'),('SO2','HO','C0001','2026-03-02','10:00:00',1,"
               "'IDR')");
    // Each order gets one line, so an order id in the result stands for one row.
    raw().exec("insert into salesorderdetail (transid,salesid,productid,unit,salesqty,grossamount,departement) values "
               "(1,'SO1','P0001','PCS',1,100,'WH'),(2,'SO2','P0003','PCS',1,50,'WH')");
    // DP9 is a document of its own that pays SO1 through salesidref. Counting by salesid would
    // find only the 30.
    raw().exec("insert into salesorderpayments (salesid,salesidref,transdate,debit) values "
               "('SO1','SO1','2026-03-20 10:00:00',30),('DP9','SO1','2026-03-21 10:00:00',20)");
    // Neither box and both boxes give the same list, so an unticked pair means no choice rather
    // than an empty report. SO1 comes first although SO2 is 18 days older, which shows the order
    // is by id.
    const struct {
        bool open, takenover;
        QStringList want;
    } cases[] = {{true, false, {"SO1"}}, {false, true, {"SO2"}}, {true, true, {"SO1", "SO2"}}, {false, false, {"SO1", "SO2"}}};
    for (const auto &c : cases) {
        // A bool is printed as 1 or 0, so the trace "10" means open only.
        SCOPED_TRACE(std::to_string(c.open) + std::to_string(c.takenover));
        treportrequest r = march();
        r.open = c.open;
        r.takenover = c.takenover;
        EXPECT_EQ(rows(reports::salesorderlinessql(r), {"salesid"}), c.want);
    }
    const auto pay = reports::salesorderpaymentsuntilsql(march());
    // 30 of its own plus 20 from DP9.
    EXPECT_DOUBLE_EQ(open(pay, QStringLiteral("SO1"))->fieldByName(QStringLiteral("totalpayment"))->asFloat(), 50.0);
    EXPECT_TRUE(open(pay, QStringLiteral("SO2"))->fieldByName(QStringLiteral("totalpayment"))->isNull());
}

// Net includes the taxes here: P0001 gives 500 - 50 + 45 + 10 = 505, and the pieces of P0003 give
// 60 - 6 + 5.4 = 59.4.
const QStringList purchasesums{"productid", "unit", "sumqty", "sumgross", "sumdisc", "sumtax", "sumextratax", "sumnet"};

TEST_F(ProductAnalysisDbTest, PurchaseSumsCountTheExtraTaxOfAProductOnceAndReturnsOnlyInTheirWindows)
{
    using reports::tpurchasekey;
    // The three keys group the same purchases, so only the first column of the expected rows
    // changes with the key.
    const struct {
        tpurchasekey key;
        const char *column, *value;
    } members[] = {{tpurchasekey::departement, "departement", "WH"},
                   {tpurchasekey::supplier, "supplierid", "V0001"},
                   {tpurchasekey::purchaser, "purchaser", "E001"}};
    for (const auto &m : members) {
        SCOPED_TRACE(m.column);
        treportrequest r = march();
        // Without the division, P0006 of the other purchase would add a fourth row.
        r.division = QStringLiteral("HO");
        EXPECT_EQ(rows(reports::purchaseproductsumsql(r, false, m.key), QStringList{m.column} + purchasesums),
                  (QStringList{QString::fromLatin1(m.value) + "/P0001/PCS/10/500/50/45/10/505",
                               QString::fromLatin1(m.value) + "/P0003/BOX/2/50/0/5/0/55",
                               QString::fromLatin1(m.value) + "/P0003/PCS/24/60/6/5.4/0/59.4"}));
        // Together with the next condition this keeps P0001 with 10 and the 24 pieces of P0003.
        // The BOX row has a small enough net value but only 2 units.
        r.conditions[reports::ck_qty] = {QStringLiteral(">="), 10};
        r.conditions[reports::ck_net] = {QStringLiteral("<"), 1000};
        EXPECT_EQ(rows(reports::purchaseproductsumsql(r, false, m.key), {"productid", "unit"}),
                  (QStringList{"P0001/PCS", "P0003/PCS"}));
        // Drops the division and both conditions, which would otherwise hide the return of one
        // piece.
        r = march();
        // The flag true reads the returns. The returned piece of P0001 is listed here and is not
        // taken off the 10 in the purchase sums above.
        EXPECT_EQ(rows(reports::purchaseproductsumsql(r, true, m.key), purchasesums),
                  QStringList{"P0001/PCS/1/50/0/4.5/0/54.5"});
    }
}

TEST_F(ProductAnalysisDbTest, PurchasesKeepToTheAllowedDepartmentsInEveryMember)
{
    using reports::tpurchasekey;
    treportrequest r = march();
    // Both departments are typed and no right is set yet, so all four rows come.
    r.departement = QStringLiteral("WH;BRS");
    EXPECT_EQ(rows(reports::purchaseproductsumsql(r, false, tpurchasekey::departement), {"departement"}).size(), 4);
    // The right narrows what is typed: BRS is asked for but not allowed, so its row goes without
    // an error.
    r.alloweddepartements = QStringLiteral("WH");
    EXPECT_EQ(rows(reports::purchaseproductsumsql(r, false, tpurchasekey::departement), {"departement"}),
              (QStringList{"WH", "WH", "WH"}));
    // With nothing typed, the right alone has to limit the rows.
    r.departement.clear();
    // These two keys show no department in their rows, so a limit missing from them would not be
    // seen in the output. The count of 4 without a right shows that there is a row to hide.
    for (tpurchasekey key : {tpurchasekey::supplier, tpurchasekey::purchaser}) {
        SCOPED_TRACE(int(key));
        EXPECT_EQ(rows(reports::purchaseproductsumsql(r, false, key), {"productid"}),
                  (QStringList{"P0001", "P0003", "P0003"}));
        treportrequest all = march();
        EXPECT_EQ(rows(reports::purchaseproductsumsql(all, false, key), {"productid"}).size(), 4);
    }
    EXPECT_EQ(rows(reports::purchaselinessql(r, false), {"purchaseid"}), (QStringList{"PI1", "PI1", "PI1"}));
}

TEST_F(ProductAnalysisDbTest, PurchaseLinesGiveTheirProductsExtraTaxOnItsFirstLine)
{
    // A second line of the first product: the extra tax stays on the first.
    purchasereportline(raw(), "PI1", 6, false, "P0001", "PCS", 1, 50, 0, 4.5, "WH");
    // P0001's extra tax of 10 is on its first line only, 500 - 50 + 45 + 10 = 505. The added line
    // gives 50 + 4.5 = 54.5; with the tax on both lines a reader adding them up would count 20.
    EXPECT_EQ(rows(reports::purchaselinessql(march(), false),
                   {"purchaseid", "productid", "unit", "purchaseqty", "extratax", "netvalue"}),
              (QStringList{"PI2/P0006/PCS/1/0/11", "PI1/P0001/PCS/10/10/505", "PI1/P0003/BOX/2/0/55",
                           "PI1/P0003/PCS/24/0/59.4", "PI1/P0001/PCS/1/0/54.5"}));
    treportrequest r = march();
    // Compares each line's own quantity. P0001 has 11 pieces in all, but its one-piece line is
    // left out, so the product appears once.
    r.conditions[reports::ck_qty] = {QStringLiteral(">="), 10};
    EXPECT_EQ(rows(reports::purchaselinessql(r, false), {"productid", "unit"}),
              (QStringList{"P0001/PCS", "P0003/PCS"}));
    // A return line fills returnqty and returntax and adds its tax to the net value: 50 + 4.5 =
    // 54.5.
    EXPECT_EQ(rows(reports::purchaselinessql(march(), true), {"purchaseid", "returnqty", "returntax", "netvalue"}),
              QStringList{"PR1/1/4.5/54.5"});
}

TEST_F(ProductAnalysisDbTest, GoodsReceiptsAddUpPerOrderAndTheSupplierGroupsNameTheirProducts)
{
    const QStringList fields{"supplierid", "orderid", "productid", "unit", "sumqty"};
    // Rows are ordered by supplier before order, which puts PO3 of V0001 ahead of PO2 of V0002.
    EXPECT_EQ(rows(reports::goodsreceiptsummarysql(march()), fields),
              (QStringList{"V0001/PO1/P0001/PCS/8", "V0001/PO3/P0003/PCS/1", "V0002/PO2/P0006/PCS/2"}));
    treportrequest r = march();
    // An end time of noon drops PO3 and keeps the other two. Left unset, the end time cuts nothing
    // off, as the list above shows.
    r.time2 = QTime(12, 0, 0);
    EXPECT_EQ(rows(reports::goodsreceiptsummarysql(r), {"orderid"}), (QStringList{"PO1", "PO2"}));

    // The groups' suppliers and their products: the typed product is no
    // longer the only one.
    r = march();
    r.supplier = QStringLiteral("GROUP=GENERAL");
    r.product = QStringLiteral("P0003");
    // The report with a supplier group takes two steps: this statement finds the products, the
    // caller collects them in readlist, and the summary then reads that list from the request.
    const auto list = open(reports::supplierproductssql(r));
    for (list->first(); !list->eof(); list->next())
        r.readlist << list->fields().at(0)->asString();
    EXPECT_EQ(r.readlist, (QStringList{"P0001", "P0003", "P0006", "P0007"}));
    // The typed P0003 alone would leave only PO3. The list read before widens the products, so PO1
    // and PO2 return.
    EXPECT_EQ(rows(reports::goodsreceiptsummarysql(r), {"orderid"}), (QStringList{"PO1", "PO3", "PO2"}));
    // The readlist of the other group is still in the request, yet nothing is listed: the supplier
    // filter applies beside the product list.
    r.supplier = QStringLiteral("group=LOCAL");
    EXPECT_EQ(rows(reports::goodsreceiptsummarysql(r), {"orderid"}), QStringList{});

    // Typed ids come first in their typed order, then the new ones of the list. Blanks around an
    // id are cut, and empty and repeated ids are dropped, so P0001 and P0003 appear once each.
    EXPECT_EQ(reports::receiptproducts(QStringLiteral(" P0003 ;P0001;;P0003"), {"P0001", "P0006", ""}),
              (QStringList{"P0003", "P0001", "P0006"}));
    EXPECT_EQ(reports::receiptproducts({}, {}), QStringList{});
}

TEST_F(ProductAnalysisDbTest, PurchasesByShipmentSpanTheirRangeAndReadPurchaserGroups)
{
    // The five documents surround the range from 31 January 23:00 to 1 February 01:00. PJ1 is a
    // second too early and PJ4 a second too late, while PJ2 and PJ3 lie exactly on its ends and
    // count. PJ5 lies inside but has 1 as its third argument where the others have 0, and it is
    // not listed.
    purchasereportdocument(raw(), "PJ1", 0, "HO", "V0002", "E001", "2026-01-31", "22:59:59");
    purchasereportdocument(raw(), "PJ2", 0, "HO", "V0002", "E001", "2026-01-31", "23:00:00", 2);
    purchasereportdocument(raw(), "PJ3", 0, "HO", "V0002", "E002", "2026-02-01", "01:00:00");
    purchasereportdocument(raw(), "PJ4", 0, "HO", "V0002", "E001", "2026-02-01", "01:00:01");
    purchasereportdocument(raw(), "PJ5", 1, "HO", "V0002", "E001", "2026-02-01", "00:30:00");
    treportrequest r;
    r.date1 = QDate(2026, 1, 31);
    // The times belong to the two ends of the range, not to each day. As a daily window, 23:00 to
    // 01:00 would be reversed and could match nothing.
    r.time1 = QTime(23, 0, 0);
    r.date2 = QDate(2026, 2, 1);
    r.time2 = QTime(1, 0, 0);
    r.currency = QStringLiteral("IDR");
    const QStringList fields{"purchaseid", "shipment"};
    EXPECT_EQ(rows(reports::purchaseshipmentsql(r), fields), (QStringList{"PJ3/0", "PJ2/2"}));
    // Zero is a shipment value of its own, PJ3 has it, so it cannot also mean "any". The request
    // above, with the field untouched, listed both values.
    r.shipment = 0;
    EXPECT_EQ(rows(reports::purchaseshipmentsql(r), fields), QStringList{"PJ3/0"});
    // Minus one takes the shipment filter off again, so that the purchaser group alone decides:
    // PJ2 of E001 stays and PJ3 of E002 goes.
    r.shipment = -1;
    r.purchaser = QStringLiteral("GROUP=GENERAL");
    EXPECT_EQ(rows(reports::purchaseshipmentsql(r), fields), QStringList{"PJ2/2"});
    r.purchaser = QStringLiteral("E002");
    // The group prefix is read in any case for suppliers too, and the filter is combined with the
    // plain purchaser id.
    r.supplier = QStringLiteral("gRoUp=GENERAL");
    EXPECT_EQ(rows(reports::purchaseshipmentsql(r), fields), QStringList{"PJ3/0"});
}

TEST_F(ProductAnalysisDbTest, BadFilterInputGivesEmptyReportsWithoutAnError)
{
    using reports::tpurchasekey;
    using reports::treturnkey;
    // The statements differ in their parameters. Lambdas fix the extra key or flag, so that all of
    // them can be called with a request alone.
    const std::vector<std::pair<const char *, std::function<reports::tsqlandparams(const treportrequest &)>>> statements{
        {"sales sums", [](const treportrequest &r) { return reports::salesproductsumsql(r, treturnkey::customer); }},
        {"sales lines", reports::saleslinessql},
        {"order lines", reports::salesorderlinessql},
        {"purchase sums", [](const treportrequest &r) { return reports::purchaseproductsumsql(r, false, tpurchasekey::supplier); }},
        {"return sums", [](const treportrequest &r) { return reports::purchaseproductsumsql(r, true, tpurchasekey::departement); }},
        {"purchase lines", [](const treportrequest &r) { return reports::purchaselinessql(r, false); }},
        {"receipts", reports::goodsreceiptsummarysql},
        {"shipments", reports::purchaseshipmentsql},
    };
    // A filter left empty means no limit, as march() relies on, but one that is typed and names
    // nothing must match nothing. So "GROUP=" without a name and a lone ";" have to give empty
    // reports, not full ones.
    const std::vector<std::pair<const char *, std::function<void(treportrequest &)>>> inputs{
        {"reversed range", [](treportrequest &r) { std::swap(r.date1, r.date2); }},
        {"empty currency", [](treportrequest &r) { r.currency.clear(); }},
        {"unknown currency", [](treportrequest &r) { r.currency = QStringLiteral("X'); --"); }},
        {"ids naming nothing", [](treportrequest &r) { r.division = QStringLiteral("NONE;'"); }},
        {"a group prefix alone", [](treportrequest &r) {
             r.customer = r.supplier = r.purchaser = r.product = QStringLiteral("GROUP=");
         }},
        {"a lone separator", [](treportrequest &r) { r.supplier = r.purchaser = r.product = QStringLiteral(";"); }},
    };
    for (const auto &[sname, statement] : statements)
        for (const auto &[iname, set] : inputs) {
            // Eight statements times six inputs make 48 runs, and the trace names the pair that
            // failed.
            SCOPED_TRACE(std::string(sname) + ", " + iname);
            // Each pair starts from a request that does list rows in the tests above, so an empty
            // result comes from the one changed input.
            treportrequest r = march();
            set(r);
            // With no fields asked for, each row still adds one empty text, so the size is the
            // true number of rows.
            EXPECT_EQ(rows(statement(r), {}).size(), 0);
        }
}

} // namespace
