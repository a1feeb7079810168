// The brand performance: its arithmetic over rows, its statements on a
// small company of two brands, and the window run as a user would (process,
// untick, pick a product, the three pages and an export).
#include "reports/engine/brandperformance.h"
#include "reports/sales/repbrandperformance.h"

#include "app/companyconnection.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/texim.h"
#include "kit/db/field.h"
#include "kit/text/format.h"
#include "kit/db/sqlquery.h"
#include "salesreportfixture.h"
#include "support/appfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using reports::treportrequest;

// The conversion handed to the arithmetic under test: how many of the second unit make one of the
// first. Equal units give 1, a BOX gives 12 PCS, and every other pair gives 0, PCS to BOX
// included, so a quantity in an unknown unit adds nothing to a total.
double boxes(const QString &from, const QString &to)
{
    if (from == to)
        return 1;
    return from == QLatin1String("BOX") && to == QLatin1String("PCS") ? 12 : 0;
}

TEST(BrandPerformanceArithmetic, SharesConvertEachUnitIntoTheBrandsUnitAndAZeroDivisorGivesZero)
{
    const std::vector<reports::tbrandunitrow> rows{{"ACME", "Acme", "BOX", "PCS", 2},
                                                  {"ACME", "Acme", "PCS", "PCS", 6},
                                                  {"ACME", "Acme", "XX", "PCS", 5}, // an unknown unit counts 0
                                                  {"NOVA", "Nova", "PCS", "PCS", 10}};
    // ACME comes to 2 x 12 + 6 + 5 x 0 = 30 and NOVA to 10. Of the 40 together that makes 75 and
    // 25 percent.
    const auto shares = reports::brandshares(rows, boxes);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_DOUBLE_EQ(shares[0].total, 30);
    EXPECT_EQ(shares[0].unit, QStringLiteral("PCS"));
    EXPECT_DOUBLE_EQ(shares[0].marketshare, 75);
    EXPECT_DOUBLE_EQ(shares[1].marketshare, 25);
    // Nothing sold: shares of 0, never a division by zero.
    const auto none = reports::brandshares({{"ACME", "Acme", "PCS", "PCS", 0}}, boxes);
    EXPECT_DOUBLE_EQ(none[0].marketshare, 0);
    EXPECT_TRUE(reports::brandshares({}, boxes).empty());

    // 2 buyers out of 3 customers give 66.67 percent. The volume is 2 x 12 + 6 = 30, which is 15
    // for each buyer and 75 percent of the total of 40.
    const auto f = reports::productfigures(2, 3, {{"BOX", 2}, {"PCS", 6}}, "PCS", 40, boxes);
    EXPECT_NEAR(f.penetration, 66.6667, 1e-3);
    EXPECT_DOUBLE_EQ(f.volume, 30);
    EXPECT_DOUBLE_EQ(f.average, 15);
    EXPECT_DOUBLE_EQ(f.share, 75);
    // Before any run: no customers, no volume, no buyers.
    const auto before = reports::productfigures(0, 0, {{"PCS", 6}}, "PCS", 0, boxes);
    // Each of these figures has one of the zeros as its divisor: the customers for the
    // penetration, the buyers for the average, the total volume for the share. The 6 pieces passed
    // in do not change that.
    EXPECT_EQ(before.penetration, 0);
    EXPECT_EQ(before.average, 0);
    EXPECT_EQ(before.share, 0);

    // Both "#" and "0" after the point count as a decimal, so "0.#0" has two, and an empty format
    // has none. The 2.5 that becomes 3 shows that a half goes up and not to the nearest even
    // number.
    struct Case {
        const char *format;
        int decimals;
        double value, rounded;
    } cases[] = {{"#,##0.0", 1, 1234.56, 1234.6}, {"#,##0", 0, 1234.56, 1235}, {"0.#0", 2, 66.6667, 66.67},
                 {"", 0, 2.5, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(reports::formatdecimals(QString::fromLatin1(c.format)), c.decimals);
        EXPECT_DOUBLE_EQ(reports::roundto(c.value, c.decimals), c.rounded);
    }
}

TEST(BrandPerformanceArithmetic, ThePivotAddsEachCustomersQuantitiesAndLeavesTheOthersAtZero)
{
    // The first index is the customer and the second the product, each in the order of the lists
    // given. C1 has two rows for P1, 2 and 6, which meet in one cell as 8.
    const auto p = reports::pivotcells({"C1", "C2", "C3"}, {"P1", "P2"},
                                       {{"C1", "P1", 2}, {"C1", "P1", 6}, {"C2", "P2", 1},
                                        {"GONE", "P1", 9},   // a buyer not registered: passed over
                                        {"C3", "OTHER", 4}}); // a product not listed
    EXPECT_DOUBLE_EQ(p.at(0, 0), 8); // two units added as they stand
    EXPECT_DOUBLE_EQ(p.at(0, 1), 0);
    EXPECT_DOUBLE_EQ(p.at(1, 1), 1);
    // C3 bought only a product without a column, yet keeps its row, filled with zeros.
    EXPECT_DOUBLE_EQ(p.at(2, 0), 0);
    EXPECT_DOUBLE_EQ(p.at(2, 1), 0);
}

TEST(BrandPerformanceArithmetic, TheBrandTableConvertsPerUnitCountsBuyersOncePerProductAndRoundsAsNumbers)
{
    // The sales come per product and unit, followed by the buyers per product, the total volume of
    // 40, the 3 customers and the 1 decimal to round to. P0001 sells 2 x 12 + 6 = 30, a share of
    // 30 / 40 = 75 percent and 30 / 2 = 15 for each buyer; 2 of 3 customers round to 66.7. P0009
    // is sold but not among the products, so it gets no row.
    const auto t = reports::brandtable(
        {{"P0001", "One", "PCS", 1234.56}, {"P0006", "Six", "PCS", 5}},
        {{"P0001", "BOX", "PCS", 100, 2}, {"P0001", "PCS", "PCS", 100, 6}, {"P0009", "PCS", "PCS", 1, 1}},
        {{"P0001", 2}}, 40, 3, boxes, 1);
    ASSERT_EQ(t.rows.size(), 2u);
    const reports::tbrandrow &one = t.rows[0];
    EXPECT_DOUBLE_EQ(one.balance, 1234.6);
    EXPECT_DOUBLE_EQ(one.sellingout, 30);
    EXPECT_DOUBLE_EQ(one.som, 75);
    EXPECT_DOUBLE_EQ(one.penetration, 66.7);
    EXPECT_DOUBLE_EQ(one.avgsell, 15);
    EXPECT_DOUBLE_EQ(one.salesprice, 100);
    const reports::tbrandrow &six = t.rows[1]; // stocked, not sold
    EXPECT_DOUBLE_EQ(six.sellingout, 0);
    EXPECT_DOUBLE_EQ(six.penetration, 0);
    // The total adds the balances before they are rounded: 1234.56 + 5 = 1239.56. Adding the
    // rounded rows would give 1239.6.
    EXPECT_DOUBLE_EQ(t.stock, 1239.56);
    // P0009's single piece is not in the total either, which would otherwise be 31.
    EXPECT_DOUBLE_EQ(t.sales, 30);
    EXPECT_DOUBLE_EQ(t.share, 75);
    EXPECT_DOUBLE_EQ(t.penetration, 66.7);
    // Before a run (no customers, no volume) and without buyers: zeros, not infinities.
    const auto empty = reports::brandtable({{"P0001", "One", "PCS", 1}}, {{"P0001", "PCS", "PCS", 1, 6}}, {}, 0, 0,
                                           boxes, 1);
    EXPECT_DOUBLE_EQ(empty.rows[0].som, 0);
    EXPECT_DOUBLE_EQ(empty.rows[0].penetration, 0);
    EXPECT_DOUBLE_EQ(empty.rows[0].avgsell, 0);
}

// Two brands: ACME (P0001, P0006) and NOVA (P0003); three active customers and
// one inactive; a box holds 12 pieces.
void fillbrandfixture(ztest::RawConnection &c)
{
    // The shared fixture comes first because its products are kept and changed below, while its
    // sales, customers and brands are deleted to make room for this company.
    fillsalesreportfixture(c);
    c.exec("delete from sales");
    c.exec("delete from salesdetail");
    c.exec("delete from salesextratax");
    c.exec("delete from customer");
    c.exec("delete from productbrand");
    // C4 is inactive and must not appear among the 3 customers the tests count.
    c.exec("insert into customer (id,name,isactive) values ('C1','One',1),('C2','Two',1),('C3','Three',1),"
           "('C4','Gone',0)");
    c.exec("insert into productbrand (id,name) values ('ACME','Acme'),('NOVA','Nova')");
    c.exec("update product set brand='ACME',defunit='PCS',isactive=1,salesprice1=100 where id in ('P0001','P0006')");
    c.exec("update product set brand='NOVA',defunit='PCS',isactive=1,salesprice1=50 where id='P0003'");
    // Without a brand, P0007 belongs to neither ACME nor NOVA and stays out of their product
    // lists.
    c.exec("update product set brand='' where id='P0007'");
    salesreportinvoice(c, "S1", "HO", "C1", "2026-03-10", "10:00:00", 0);
    salesreportline(c, "S1", 1, "P0001", "BOX", 2, 240, 0, 0, 0, "WH");
    salesreportline(c, "S1", 2, "P0003", "PCS", 10, 500, 0, 0, 0, "WH");
    salesreportinvoice(c, "S2", "HO", "C2", "2026-03-20", "10:00:00", 0);
    salesreportline(c, "S2", 3, "P0001", "PCS", 6, 600, 0, 0, 0, "WH");
    salesreportline(c, "S2", 4, "P0001", "XX", 5, 5, 0, 0, 0, "WH"); // a unit nobody knows
    // C3's last sale, 31 days before the to date.
    salesreportinvoice(c, "S3", "HO", "C3", "2026-02-28", "23:00:00", 0);
    // P0006 is sold only here, before March, so for a March request it is a product with stock and
    // no sales, and C3 a customer without a purchase.
    salesreportline(c, "S3", 5, "P0006", "PCS", 1, 100, 0, 0, 0, "WH");
    // Sets price and time from what is already stored: the BOX line of S1 gets 240 / 2 = 120, and
    // each line takes the date and time of its invoice. It has to follow the inserts above, and a
    // line added later must set its own transdate.
    c.exec("update salesdetail b join sales a on a.salesid=b.salesid set b.price=b.grossamount/b.salesqty,"
           "b.transdate=timestamp(a.salesdate,a.salestime)");
    // P0001's stock has two decimals so that a table rounding to one shows a difference, 1234.6
    // against 1234.56.
    c.exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout) values "
           "('IN1','2026-03-01 08:00:00','HO','WH','P0001',1234.56,0),('IN2','2026-03-01 08:00:00','HO','WH',"
           "'P0006',5,0),('IN3','2026-03-01 08:00:00','HO','WH','P0003',40,0)");
}

// The request most tests start from. Filters not set here keep their defaults; an unset
// alloweddivisions, for one, limits nothing. A test that needs a narrower request changes its own
// copy.
treportrequest march()
{
    treportrequest r;
    r.date1 = QDate(2026, 3, 1);
    r.date2 = QDate(2026, 3, 31);
    r.currency = QStringLiteral("IDR");
    return r;
}

// Runs the statements against a real database: raw() writes the company, then conn reads it
// through the query class. What the tests compare is the rows returned, never the SQL text.
class BrandStatementTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillbrandfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    // The parameters belong to the statement, so they are set after its text and before the query
    // opens. The caller owns the query, which works over conn and must be gone before the fixture
    // is.
    std::unique_ptr<kit::SqlQuery> open(const reports::tsqlandparams &s)
    {
        auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlCustomerInfo"), &conn);
        q->setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q->setParam(name, value);
        q->open();
        return q;
    }
    // Turns each record into one string such as "ACME/BOX/2", in the order the statement returns
    // them, so the expected lists check the sorting along with the values.
    QStringList rows(const reports::tsqlandparams &s, const QStringList &fields)
    {
        auto q = open(s);
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (const QString &f : fields)
                row << q->fieldByName(f)->asString();
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    kit::tmysqlconnection conn;
};

TEST_F(BrandStatementTest, TheStatementsReadTheTickedBrandsAndNoBrandGivesNoRow)
{
    const QStringList both{"ACME", "NOVA"};
    // The quantities are still per unit, with nothing converted: the unknown XX is listed with its
    // 5 and only drops out in the arithmetic.
    EXPECT_EQ(rows(reports::brandquantitiessql(march(), both), {"brandid", "unit", "total"}),
              (QStringList{"ACME/BOX/2", "ACME/PCS/6", "ACME/XX/5", "NOVA/PCS/10"}));
    // Sorted by brand before id, which is why P0006 of Acme stands ahead of P0003 of Nova.
    EXPECT_EQ(rows(reports::brandproductssql(both), {"id", "brandname", "defunit"}),
              (QStringList{"P0001/Acme/PCS", "P0006/Acme/PCS", "P0003/Nova/PCS"}));
    EXPECT_EQ(rows(reports::customercountsql(), {"total"}), QStringList{"3"});
    // C3 is missing because its one sale is of 28 February.
    EXPECT_EQ(rows(reports::activecustomerssql(march()), {"customerid"}), (QStringList{"C1", "C2"}));
    EXPECT_EQ(rows(reports::productbuyerssql(march(), "P0001"), {"customerid"}), (QStringList{"C1", "C2"}));
    EXPECT_EQ(rows(reports::productvolumesql(march(), "P0001"), {"unit", "total"}),
              (QStringList{"BOX/2", "PCS/6", "XX/5"}));
    // The pivot adds units as they stand: C2's 11 is 6 PCS + 5 XX, and C1's 2 are boxes, not 24
    // pieces.
    EXPECT_EQ(rows(reports::productpivotsql(march(), both), {"customerid", "productid", "total"}),
              (QStringList{"C1/P0001/2", "C1/P0003/10", "C2/P0001/11"}));
    EXPECT_EQ(rows(reports::brandstocksql(march(), "ACME"), {"id", "balance"}),
              (QStringList{"P0001/1234.56", "P0006/5"}));
    // Per product and unit, so each unit is converted before they are added.
    EXPECT_EQ(rows(reports::brandsalessql(march(), "ACME"), {"productid", "unit", "total"}),
              (QStringList{"P0001/BOX/2", "P0001/PCS/6", "P0001/XX/5"}));
    // The two lines of S1 and the two of S2; S3 lies outside the month. This statement takes no
    // brands, so NOVA's line is counted as well.
    EXPECT_EQ(rows(reports::brandtransactionssql(march()), {"salesid", "productid", "subtotal"}).size(), 4);
    // No brand ticked, or a brand gone: no rows, no error.
    for (const QStringList &brands : {QStringList{}, QStringList{"GONE"}}) {
        SCOPED_TRACE(brands.join(QLatin1Char(',')).toStdString());
        // MySQL refuses an empty "in ()", so an empty list of brands needs a form of its own that
        // still runs and returns no row.
        EXPECT_EQ(open(reports::brandquantitiessql(march(), brands))->recordCount(), 0);
        EXPECT_EQ(open(reports::brandproductssql(brands))->recordCount(), 0);
        EXPECT_EQ(open(reports::totalvolumesql(march(), brands))->recordCount(), 0);
        EXPECT_EQ(open(reports::productpivotsql(march(), brands))->recordCount(), 0);
    }
}

TEST_F(BrandStatementTest, TheVolumePivotAndBrandSalesKeepToTheDivisionsTheRightAllows)
{
    // A sale in a second division, BR, large enough that it cannot be missed if it slips into a
    // total.
    salesreportinvoice(raw(), "S9", "BR", "C1", "2026-03-11", "10:00:00", 0);
    salesreportline(raw(), "S9", 9, "P0001", "PCS", 100, 100, 0, 0, 0, "BRS");
    // The fixture's update ran before S9 existed, so its line gets its time here.
    raw().exec("update salesdetail set transdate='2026-03-11 10:00:00' where salesid='S9'");
    treportrequest r = march();
    const QStringList acme{"ACME"};
    // Without a limit the pieces of both divisions add up, 6 + 100 = 106. Once only HO is allowed,
    // the 6 remain.
    EXPECT_EQ(rows(reports::totalvolumesql(r, acme), {"unit", "total"}), (QStringList{"BOX/2", "PCS/106", "XX/5"}));
    r.alloweddivisions = QStringLiteral("HO");
    EXPECT_EQ(rows(reports::totalvolumesql(r, acme), {"unit", "total"}), (QStringList{"BOX/2", "PCS/6", "XX/5"}));
    // C1 bought in both divisions: 2 boxes in HO are left of the 102 that a pivot without the
    // limit would show.
    EXPECT_EQ(rows(reports::productpivotsql(r, acme), {"customerid", "total"}), (QStringList{"C1/2", "C2/11"}));
    EXPECT_EQ(rows(reports::brandsalessql(r, "ACME"), {"unit", "total"}), (QStringList{"BOX/2", "PCS/6", "XX/5"}));
}

// Drives the real window over the same company. The tests set its widgets and call its handlers in
// the order a user would, then read the data sets and texts it has filled.
class BrandWindowTest : public ztest::MasterDbTest {
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // Loads the options before a test builds its window.
        options->frmoptionsfo_onloaded();
        fillbrandfixture(raw());
    }
    void TearDown() override
    {
        // The selection windows are destroyed while the base fixture still stands, and its own
        // tear-down comes last.
        destroyselectmasters();
        destroyselectcommon();
        MasterDbTest::TearDown();
    }
    // Sets the period and currency but does not process, so a test can still change the ticks or
    // look at the state before the first run.
    std::unique_ptr<trepbrandperformancefo> open()
    {
        auto w = std::make_unique<trepbrandperformancefo>();
        w->wdate1->setDate(QDate(2026, 3, 1));
        w->wdate2->setDate(QDate(2026, 3, 31));
        w->wcurrency->setCurrentIndex(w->wcurrency->findData(QStringLiteral("IDR")));
        return w;
    }
    // Reads a data set the window already holds open, one string per record as in the statement
    // tests. It moves that data set's cursor and leaves it at the end.
    static QStringList cells(kit::DataSet *ds, const QStringList &fields)
    {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next()) {
            QStringList row;
            for (const QString &f : fields)
                row << ds->fieldByName(f)->asString();
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
};

TEST_F(BrandWindowTest, AProcessRunFillsTheSharesAndCustomersAndARunWithoutBrandsEmptiesTheShares)
{
    auto w = open();
    ASSERT_EQ(w->gridbrand->count(), 2);
    // Before any run a product gives zeros.
    w->wproductid_ondataentered();
    w->process();
    // The brands start out ticked, since nothing here ticks them. The window arrives at the same
    // 30 and 10 as the arithmetic test: 2 boxes of 12 and 6 pieces, with the unknown unit counted
    // as 0.
    EXPECT_EQ(cells(w->sqlBrandShare, {"brandid", "total", "unit", "marketshare"}),
              (QStringList{"ACME/30/PCS/75", "NOVA/10/PCS/25"}));
    EXPECT_EQ(w->wcustomercount->text(), QStringLiteral("3"));
    EXPECT_EQ(w->wcustomeractive->text(), QStringLiteral("2"));
    // C3, whose last sale is before the period. C4 is not in this count, being inactive in its
    // master row.
    EXPECT_EQ(w->wcustomerinactive->text(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(w->totalvolume, 40);
    EXPECT_EQ(w->wbrand->count(), 2);

    w->wproductid->setCurrentIndex(w->wproductid->findData(QStringLiteral("P0001")));
    // Called directly, so the result does not depend on which signal of the combo box would
    // trigger it.
    w->wproductid_ondataentered();
    // The expected texts go through the same formatting as the window's, so the checks fix the
    // values and leave the separators to the settings.
    EXPECT_EQ(w->wpenetration->text(), kit::formatFloat(66.666666666, QStringLiteral("0.#0 %")));
    EXPECT_EQ(w->wsalesvolume->text(), w->formatnumber(30));
    EXPECT_EQ(w->wsalesavg->text(), w->formatnumber(15));
    EXPECT_EQ(w->wshareproduct->text(), kit::formatFloat(75, QStringLiteral("0.#0 %")));

    // Every brand unticked: the shares of the last run go, nothing fails.
    w->uncheckall_exec();
    w->process();
    // The first run has filled these, so zeros here prove that old results are cleared and not
    // just left unfilled.
    EXPECT_EQ(w->sqlBrandShare->recordCount(), 0);
    EXPECT_EQ(w->wproductid->count(), 0);
    EXPECT_EQ(w->wbrand->count(), 0);
    EXPECT_DOUBLE_EQ(w->totalvolume, 0);
    // A period without sales empties them too.
    w->check_all_exec();
    // The brands are ticked again first, so it is the period alone that finds nothing: the
    // earliest invoice is of February 2026.
    w->wdate1->setDate(QDate(2025, 1, 1));
    w->wdate2->setDate(QDate(2025, 1, 31));
    w->process();
    EXPECT_EQ(w->sqlBrandShare->recordCount(), 0);
}

TEST_F(BrandWindowTest, ThePagesFillTheirGridsAndEachExportWritesItsGrid)
{
    auto w = open();
    // With NOVA out, the total volume falls from 40 to ACME's own 30, which turns P0001's share
    // below into 100 percent instead of 75.
    w->gridbrand->item(1)->setCheckState(Qt::Unchecked); // NOVA
    w->process();
    w->customer_activate();
    // The columns are named after the ids of the ticked brands' products. C3 bought nothing in
    // March and still has a row of zeros.
    EXPECT_EQ(cells(w->pivotcustomer, {"id", "P0001", "P0006"}), (QStringList{"C1/2/0", "C2/11/0", "C3/0/0"}));
    // The column is found by product id but headed by the product's name; that heading is also
    // what the export writes.
    EXPECT_EQ(w->pivotcustomer->fieldByName(QStringLiteral("P0001"))->displayLabel(), QStringLiteral("One"));

    w->wbrand->setCurrentIndex(0);
    w->brand_activate();
    // P0001: 1234.56 rounds to 1234.6, 30 of 30 is 100 percent, 2 of 3 customers 66.7, and 30 / 2
    // gives 15. P0006 is in stock without a March sale, so only its balance is not 0.
    EXPECT_EQ(cells(w->sqlbrandexport, {"id", "balance", "sellingout", "som", "penetration", "avgsell"}),
              (QStringList{"P0001/1234.6/30/100/66.7/15", "P0006/5/0/0/0/0"}));
    EXPECT_EQ(w->gridtotals->item(0, 4)->text(), w->formatnumber(30));
    w->btnopentrans_exec();
    // All four March lines, with NOVA's among them although it is unticked: the transactions do
    // not follow the brand ticks.
    EXPECT_EQ(w->sqltrans->recordCount(), 4);

    // Each entry pairs an export button with the data set its file must match. The data sets
    // belong to the window and the lambdas hold a reference to it, so w has to live through the
    // loop.
    struct Export {
        const char *name;
        std::function<void()> run;
        kit::DataSet *data;
    } exports[] = {{"customer", [&w] { w->btnexportcustomer_exec(); }, w->pivotcustomer},
                   {"brand", [&w] { w->btn_exportbrand_exec(); }, w->sqlbrandexport},
                   {"transactions", [&w] { w->btnexporttrans_exec(); }, w->sqltrans}};
    for (const Export &e : exports) {
        SCOPED_TRACE(e.name);
        const QString file = appdir.path() + QStringLiteral("/") + QString::fromLatin1(e.name) + QStringLiteral(".csv");
        // Queued before the export starts, because e.run() does not return while its modal dialog
        // is open. The timer fires inside the dialog's own event loop, fills it in and exports.
        QTimer::singleShot(0, [file] {
            auto *d = qobject_cast<tqvdbeximfo *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->findChild<QLineEdit *>(QStringLiteral("wfilename2"))->setText(file);
            d->findChild<QComboBox *>(QStringLiteral("wdelimexp"))->setCurrentIndex(1); // ";"
            d->exportallrow();
            // Closes the dialog, which lets e.run() return and the test go on to read the file.
            d->reject();
        });
        e.run();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the piece after the last line break, so the count is one
        // heading plus one line per record.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), e.data->recordCount() + 1);
        QStringList labels;
        for (kit::Field *field : e.data->fields())
            labels << field->displayLabel();
        EXPECT_EQ(lines[0], labels.join(QLatin1Char(';')));
        int row = 1;
        for (e.data->first(); !e.data->eof(); e.data->next(), ++row) {
            const QStringList values = lines[row].split(QLatin1Char(';'));
            ASSERT_EQ(values.size(), e.data->fieldCount());
            EXPECT_EQ(values[0], e.data->field(0)->asString());
            for (int i = 0; i < e.data->fieldCount(); ++i) {
                if (e.data->field(i)->type() == kit::FieldType::Float) {
                    EXPECT_DOUBLE_EQ(values[i].toDouble(), e.data->field(i)->asFloat()) << i;
                }
            }
        }
    }
}

} // namespace
