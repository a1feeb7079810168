// The purchase document statements on the small purchase company: one row
// per order line with the extra tax of its product and unit on its first
// line only, the amount conditions on the line, the processed state, the
// range from one moment to another, the requisition's supplier rule, and
// filters naming nothing giving empty reports.
#include "reports/engine/purchasedocuments.h"
#include "app/companyconnection.h"
#include "purchasereportfixture.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using reports::tpurchasedocumentkind;
using reports::treportrequest;

class PurchaseDocumentsDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        fillpurchasereportfixture(raw());
        fillpurchasedocumentfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    static treportrequest march()
    {
        treportrequest r;
        r.date1 = QDate(2026, 3, 1);
        r.date2 = QDate(2026, 3, 31);
        r.currency = QStringLiteral("IDR");
        return r;
    }
    // Each row as its fields' texts joined by "/".
    QStringList rows(const treportrequest &r, tpurchasedocumentkind kind, const QStringList &fields)
    {
        const reports::tsqlandparams s = reports::purchasedocumentlinessql(r, kind);
        kit::SqlQuery q(QStringLiteral("sqlpurchase"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString &f : fields) {
                const kit::Field *field = q.fieldByName(f);
                row << (field->type() == kit::FieldType::Float ? QString::number(field->asFloat(), 'g', 12)
                                                               : field->asString());
            }
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    // The document and product of each row.
    QStringList lines(const treportrequest &r, tpurchasedocumentkind kind)
    {
        return rows(r, kind, {QStringLiteral("purchaseid"), QStringLiteral("productid")});
    }
    kit::tmysqlconnection conn;
};

const QStringList amounts{"purchaseid", "productid", "unit",     "purchaseqty", "grossamount", "valuedisc",
                          "netvalue",   "purchasetax", "extratax", "totalvalue"};

TEST_F(PurchaseDocumentsDbTest, EveryOrderLineIsARowWithItsProductsExtraTaxOnItsFirstLineOnly)
{
    // An extra tax of the order's other product in a unit it has no line of
    // belongs to no line.
    raw().exec("insert into purchaseorderextratax (purchaseid,productid,unit,purchasetax) values "
               "('PO1','P0003','PCS',4)");
    treportrequest r = march();
    r.takenover = true;
    EXPECT_EQ(rows(r, tpurchasedocumentkind::order, amounts),
              (QStringList{"PO1/P0001/PCS/2/200/20/180/18/8/206", "PO1/P0001/PCS/1/100/0/100/10/0/110",
                           "PO1/P0003/BOX/1/50/0/50/5/0/55", "PO2/P0006/PCS/4/40/0/40/4/0/44"}));
    // Two equal lines stay two rows; the line's memo and the document's go with it.
    raw().exec("update purchaseorderdetail set memo='second' where transid=2");
    raw().exec("update purchaseorder set memo='head' where purchaseid='PO1'");
    EXPECT_EQ(rows(march(), tpurchasedocumentkind::order, {"purchaseid", "memo", "memodetail"}),
              (QStringList{"PO1/head/", "PO1/head/second", "PO1/head/"}));
}

TEST_F(PurchaseDocumentsDbTest, TheAmountConditionsTestEachLinesOwnValues)
{
    struct Case {
        reports::tconditionkind kind;
        const char *op;
        double value;
        QStringList want; // the quantities of PO1's rows kept
    } cases[] = {
        {reports::ck_total, ">=", 206, {"2"}},
        {reports::ck_total, "=", 110, {"1"}},
        {reports::ck_extratax, "=", 0, {"1", "1"}},
        {reports::ck_extratax, ">", 0, {"2"}},
        {reports::ck_net, "<", 100, {"1"}},        // the box line's 50
        {reports::ck_gross, "<>", 100, {"2", "1"}}, // 200 and 50
        {reports::ck_disc, "=", 20, {"2"}},
        {reports::ck_tax, "<=", 10, {"1", "1"}},
        {reports::ck_qty, ">", 1, {"2"}},
        // a text that is no operator of the list sets no condition
        {reports::ck_total, "=0 or 1=1 --", 0, {"2", "1", "1"}},
        {reports::ck_total, "", 5, {"2", "1", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.op);
        treportrequest r = march();
        r.conditions[c.kind] = {QString::fromLatin1(c.op), c.value};
        EXPECT_EQ(rows(r, tpurchasedocumentkind::order, {"purchaseqty"}), c.want);
    }
    // Two conditions together, and the goods receipt's one condition on its quantity.
    treportrequest r = march();
    r.conditions[reports::ck_qty] = {QStringLiteral("="), 1};
    r.conditions[reports::ck_total] = {QStringLiteral(">"), 100};
    EXPECT_EQ(rows(r, tpurchasedocumentkind::order, {"totalvalue"}), QStringList{"110"});
    treportrequest g = march();
    g.conditions[reports::ck_qty] = {QStringLiteral(">="), 3};
    EXPECT_EQ(lines(g, tpurchasedocumentkind::goodsreceipt), (QStringList{"GR1/P0001", "GR2/P0001"}));
}

TEST_F(PurchaseDocumentsDbTest, OneProcessedBoxAloneLimitsToItsDocumentsBothOrNeitherListEvery)
{
    raw().exec("update goodsreceipt set kind=1 where purchaseid='GR2'");
    struct Case {
        bool open, takenover;
        QStringList orders, receipts, requisitions;
    } cases[] = {
        {true, false, {"PO1", "PO1", "PO1"}, {"GR1", "GR3", "GR4"}, {"RQ1", "RQ1"}},
        {false, true, {"PO2"}, {"GR2"}, {"RQ2"}},
        {true, true, {"PO1", "PO1", "PO1", "PO2"}, {"GR1", "GR2", "GR3", "GR4"}, {"RQ1", "RQ1", "RQ2"}},
        {false, false, {"PO1", "PO1", "PO1", "PO2"}, {"GR1", "GR2", "GR3", "GR4"}, {"RQ1", "RQ1", "RQ2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + std::to_string(c.takenover));
        treportrequest r = march();
        r.date2 = QDate(2026, 3, 31);
        r.time2 = QTime(23, 59, 59);
        r.open = c.open;
        r.takenover = c.takenover;
        EXPECT_EQ(rows(r, tpurchasedocumentkind::order, {"purchaseid"}), c.orders);
        EXPECT_EQ(rows(r, tpurchasedocumentkind::goodsreceipt, {"purchaseid"}), c.receipts);
        EXPECT_EQ(rows(r, tpurchasedocumentkind::requisition, {"purchaseid"}), c.requisitions);
    }
}

TEST_F(PurchaseDocumentsDbTest, ThePeriodRunsFromTheFirstMomentToTheLastNotADailyWindow)
{
    // Orders at the edges of the 1st 08:00 to the 3rd 17:00.
    purchasedocumentheader(raw(), "purchaseorder", "PE1", 0, "V0001", "2026-03-01", "07:59:59", "E001");
    purchasedocumentheader(raw(), "purchaseorder", "PE2", 0, "V0001", "2026-03-01", "08:00:00", "E001");
    purchasedocumentheader(raw(), "purchaseorder", "PE3", 0, "V0001", "2026-03-03", "17:00:00", "E001");
    purchasedocumentheader(raw(), "purchaseorder", "PE4", 0, "V0001", "2026-03-03", "17:00:01", "E001");
    purchasedocumentheader(raw(), "purchaseorder", "PE5", 0, "V0001", "2026-03-02", "03:00:00", "E001");
    int transid = 10;
    for (const char *id : {"PE1", "PE2", "PE3", "PE4", "PE5"})
        purchaseorderline(raw(), transid++, id, "P0003", "PCS", 1, 10, 0, 0);
    struct Case {
        QDate from, to;
        QTime fromtime, totime;
        QStringList want;
    } cases[] = {
        {QDate(2026, 3, 1), QDate(2026, 3, 3), QTime(8, 0), QTime(17, 0),
         {"PE2", "PE5", "PO1", "PO1", "PO1", "PE3"}},
        {QDate(2026, 3, 2), QDate(2026, 3, 2), QTime(8, 0), QTime(7, 0), {}},
        {QDate(2026, 3, 3), QDate(2026, 3, 1), QTime(0, 0), QTime(23, 59, 59), {}}, // reversed
    };
    for (const Case &c : cases) {
        treportrequest r = march();
        r.date1 = c.from;
        r.date2 = c.to;
        r.time1 = c.fromtime;
        r.time2 = c.totime;
        QStringList got = rows(r, tpurchasedocumentkind::order, {"purchaseid"});
        // ordered by document: compare as sets of rows
        QStringList want = c.want;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
    // The receipts and requisitions read their own moments the same way.
    treportrequest r = march();
    r.date1 = QDate(2026, 3, 11);
    r.date2 = QDate(2026, 3, 12);
    r.time1 = QTime(9, 0, 1);
    r.time2 = QTime(9, 0, 0);
    EXPECT_EQ(rows(r, tpurchasedocumentkind::goodsreceipt, {"purchaseid"}), (QStringList{"GR2", "GR3"}));
    r.date1 = r.date2 = QDate(2026, 3, 4);
    r.time1 = QTime(10, 0);
    r.time2 = QTime(10, 0);
    EXPECT_EQ(rows(r, tpurchasedocumentkind::requisition, {"purchaseid"}), (QStringList{"RQ1", "RQ1"}));
}

TEST_F(PurchaseDocumentsDbTest, ARequisitionOfASupplierListsOnlyTheLinesOfProductsThatAreItsOwn)
{
    raw().exec("insert into productgroup (id,name,parent,isgroup) values ('GA','A','',0),('GB','B','',0)");
    raw().exec("update product set productgroup='GA' where id='P0001'");
    raw().exec("update product set productgroup='GB' where id='P0006'");
    // A requisition of the second supplier holding a product of the first.
    purchasedocumentheader(raw(), "purchaserequisition", "RQ3", 0, "V0002", "2026-03-07", "10:00:00");
    requisitionline(raw(), 4, "RQ3", "P0001", 1);
    requisitionline(raw(), 5, "RQ3", "P0006", 1);
    struct Case {
        const char *supplier, *product;
        QStringList want;
    } cases[] = {
        {"", "", {"RQ1/P0001", "RQ1/P0006", "RQ3/P0001", "RQ3/P0006"}},
        {"V0001", "", {"RQ1/P0001"}},
        {"V0002", "", {"RQ3/P0006"}},
        {"V0001;V0002", "", {"RQ1/P0001", "RQ1/P0006", "RQ3/P0001", "RQ3/P0006"}},
        {"V0001", "P0006", {}},
        {"V0001", "P0001;P0006", {"RQ1/P0001"}},
        {"V0002", "group=GA;GB", {"RQ3/P0006"}},
        {"", "group=GA;GB", {"RQ1/P0001", "RQ1/P0006", "RQ3/P0001", "RQ3/P0006"}},
        {"", "Group=GB", {"RQ1/P0006", "RQ3/P0006"}},
        {"V0009", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.supplier) + " " + c.product);
        treportrequest r = march();
        r.supplier = QString::fromLatin1(c.supplier);
        r.product = QString::fromLatin1(c.product);
        EXPECT_EQ(lines(r, tpurchasedocumentkind::requisition), c.want);
    }
    // The order and the receipt compare the supplier with the document only.
    treportrequest r = march();
    r.supplier = QStringLiteral("V0001");
    r.takenover = true;
    EXPECT_EQ(lines(r, tpurchasedocumentkind::order), (QStringList{"PO1/P0001", "PO1/P0001", "PO1/P0003"}));
    raw().exec("insert into goodsreceiptdetail (purchaseid,productid,unit,purchaseqty,departement) values "
               "('GR1','P0006','PCS',1,'WH')");
    EXPECT_EQ(lines(r, tpurchasedocumentkind::goodsreceipt),
              (QStringList{"GR1/P0001", "GR1/P0006", "GR2/P0001", "GR4/P0003"}));
    // Product groups on the order, and an order's typed product even where
    // the product table has none of that id.
    raw().exec("insert into purchaseorderdetail (purchaseid,productid,unit,purchaseqty,departement) values "
               "('PO1','GONE','PCS',1,'WH')");
    r.supplier.clear();
    r.product = QStringLiteral("GROUP=GA");
    EXPECT_EQ(lines(r, tpurchasedocumentkind::order), (QStringList{"PO1/P0001", "PO1/P0001"}));
    r.product = QStringLiteral("GONE");
    EXPECT_EQ(lines(r, tpurchasedocumentkind::order), QStringList{"PO1/GONE"});
}

TEST_F(PurchaseDocumentsDbTest, TheOrderTakesItsPurchaserAndTermsAndTheOtherFiltersNamingNothingListNothing)
{
    struct Case {
        const char *what;
        std::function<void(treportrequest &)> set;
        QStringList orders; // the documents of the order rows, open and taken over
    } cases[] = {
        {"purchaser", [](treportrequest &r) { r.purchaser = QStringLiteral("E002"); }, {"PO2"}},
        {"purchasers", [](treportrequest &r) { r.purchaser = QStringLiteral("E001;E002"); },
         {"PO1", "PO1", "PO1", "PO2"}},
        {"credit", [](treportrequest &r) { r.termofpayment = 3; }, {"PO1", "PO1", "PO1"}},
        {"cash", [](treportrequest &r) { r.termofpayment = 1; }, {"PO2"}},
        {"cash on delivery", [](treportrequest &r) { r.termofpayment = 2; }, {}},
        {"no term row", [](treportrequest &r) { r.termofpayment = 7; }, {"PO1", "PO1", "PO1", "PO2"}},
        {"creator", [](treportrequest &r) { r.usercreate = QStringLiteral("nobody"); }, {}},
        {"no currency", [](treportrequest &r) { r.currency.clear(); }, {}},
        {"unknown division", [](treportrequest &r) { r.division = QStringLiteral("XX"); }, {}},
        {"allowed departments", [](treportrequest &r) { r.alloweddepartements = QStringLiteral("BRS"); }, {}},
        {"typed department", [](treportrequest &r) { r.departement = QStringLiteral("WH"); },
         {"PO1", "PO1", "PO1", "PO2"}},
        {"empty product id", [](treportrequest &r) { r.product = QStringLiteral(";"); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        treportrequest r = march();
        r.takenover = true;
        c.set(r);
        EXPECT_EQ(rows(r, tpurchasedocumentkind::order, {"purchaseid"}), c.orders);
    }
    // A document of an empty currency is listed by an empty currency only;
    // a document without lines is listed by none.
    raw().exec("update purchaserequisition set currtrans='' where purchaseid='RQ2'");
    purchasedocumentheader(raw(), "purchaserequisition", "RQ9", 0, "V0001", "2026-03-04", "10:00:00");
    raw().exec("update purchaserequisition set currtrans='' where purchaseid='RQ9'");
    treportrequest r = march();
    r.takenover = true;
    r.currency.clear();
    EXPECT_EQ(lines(r, tpurchasedocumentkind::requisition), QStringList{"RQ2/P0006"});
}

} // namespace
