// The stock report statements: the stock on hand as of a day with its cost,
// age and groupings in the three members of the balance family, the stock
// card with its opening balance, the purchase analysis and its suggestion,
// the assembly documents and the reward goods given out; the unit texts.
#include "reports/engine/stockreports.h"
#include "app/companyconnection.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

namespace {

using reports::tinventorymember;
using reports::tstockrequest;

// PCS is the base of the chain, a box holds twelve.
UnitList units()
{
    return {{QStringLiteral("PCS"), 1, QStringLiteral("PCS"), QStringLiteral("Pieces")},
            {QStringLiteral("BOX"), 12, QStringLiteral("PCS"), QStringLiteral("Box")}};
}

// The stock ledger of the worked example: T1 bought twice in January and
// sold once, more in February; T2 in and out again; T3 three serial
// numbers of one piece each.
void fillstockfixture(ztest::RawConnection &c)
{
    c.exec("delete from units");
    c.exec("insert into units (unit,quantity,qtyfrom,description) values ('PCS',1,'PCS','Pieces'),"
           "('BOX',12,'PCS','Box')");
    c.exec("insert into product (id,name,supplier,defunit,category,isactive,productgroup,costprice) values "
           "('T1','First','V0001','PCS',0,1,'FOOD',5),('T2','Second','V0001','PCS',0,1,'FOOD',3),"
           "('T3','Third','V0001','PCS',0,1,'',2),('T4','Fourth','V0002','PCS',0,1,'',2000),"
           "('T9','Service','V0001','PCS',1,1,'FOOD',0)");
    c.exec("insert into inventory (id,transid,transdate,division,departement,supplier,productid,snproduct,expireddate,"
           "invin,invout,invvalue,datereference,transtype,isempty) values "
           "(1,'P1','2026-01-01 10:00:00','HO','WH','V0001','T1','',null,10,0,5,'20260101100000',1,0),"
           "(2,'P2','2026-01-11 10:00:00','HO','WH','V0001','T1','',null,10,0,6,'20260111100000',1,0),"
           "(3,'S1','2026-01-21 10:00:00','HO','WH','V0001','T1','',null,0,4,5,'20260101100000',3,0),"
           "(4,'A1','2026-02-05 10:00:00','HO','WH','V0001','T1','',null,5,0,6,'20260205100000',6,0),"
           "(5,'P3','2026-01-05 10:00:00','HO','WH','V0001','T2','',null,5,0,3,'20260105100000',1,0),"
           "(6,'S2','2026-01-06 10:00:00','HO','WH','V0001','T2','',null,0,5,3,'20260105100000',3,0),"
           "(7,'P4','2026-01-07 10:00:00','HO','WH','V0001','T3','SN1','2026-06-30',1,0,2,'20260107100000',1,0),"
           "(8,'P4','2026-01-07 10:00:00','HO','WH','V0001','T3','SN2','2026-06-30',1,0,2,'20260107100000',1,0),"
           "(9,'P4','2026-01-07 10:00:00','HO','WH','V0001','T3','SN3','2026-07-31',1,0,2,'20260107100000',1,0)");
}

class StockReportDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        fillstockfixture(raw());
        ztest::opencompany(conn, dbname());
    }
    static tstockrequest asof(const QDate &d)
    {
        tstockrequest r;
        r.base.asof = QDateTime(d, QTime(23, 59, 59));
        r.base.costs = true;
        r.balance = {QStringLiteral("<>"), 0};
        return r;
    }
    static tstockrequest range(const QDate &from, const QDate &to)
    {
        tstockrequest r;
        r.base.date1 = from;
        r.base.date2 = to;
        r.base.costs = true;
        return r;
    }
    std::unique_ptr<kit::SqlQuery> open(const reports::tsqlandparams &s, const QVariant &pid = {})
    {
        auto q = std::make_unique<kit::SqlQuery>(QStringLiteral("sqlmain"), &conn);
        q->setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q->setParam(name, value);
        if (pid.isValid())
            q->setParam(QStringLiteral("pid"), pid);
        q->open();
        return q;
    }
    QStringList rows(const reports::tsqlandparams &s, const QStringList &fields, const QVariant &pid = {})
    {
        auto q = open(s, pid);
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (const QString &f : fields) {
                const kit::Field *field = q->fieldByName(f);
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

const QStringList balancefields{"productid", "inventorybalance", "inventoryvalue", "invvalue2", "age"};

TEST_F(StockReportDbTest, TheBalanceAsOfADayCarriesItsValueCostAndAgeAndSplitsByCostOrBatch)
{
    tstockrequest r = asof(QDate(2026, 1, 31));
    r.base.product = QStringLiteral("T1");
    // 16 left of 20 bought at 5 and 6, four sold at 5; the February entry
    // is later than the day. The age is the plain average of the three rows.
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), balancefields),
              QStringList{"T1/16/90/5.625/27"});
    const struct {
        int groupby, orderby, sortmode;
        QStringList want;
    } groupings[] = {
        {1, 5, 0, {"T1/6/30/5/30", "T1/10/60/6/20"}}, // per unit cost, cheapest first
        {2, 6, 1, {"T1/6/30/5/30", "T1/10/60/6/20"}}, // per batch, the oldest first
        {2, 6, 0, {"T1/10/60/6/20", "T1/6/30/5/30"}},
        {-1, 0, 0, {"T1/16/90/5.625/27"}}, // none chosen: no further grouping
        {7, 0, 0, {"T1/16/90/5.625/27"}},  // a row the list does not hold: the same
    };
    for (const auto &g : groupings) {
        SCOPED_TRACE(g.groupby);
        r.groupby = g.groupby;
        r.orderby = g.orderby;
        r.sortmode = g.sortmode;
        EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), balancefields), g.want);
    }
    // Without the cost right no cost and no value, also per cost price.
    r = asof(QDate(2026, 1, 31));
    r.base.product = QStringLiteral("T1");
    r.base.costs = false;
    for (int groupby : {0, 1}) {
        r.groupby = groupby;
        for (const QString &row : rows(reports::inventorysql(r, tinventorymember::full), {"invvalue2", "inventoryvalue"}))
            EXPECT_EQ(row, QStringLiteral("0/0"));
    }
    // The product filter by group, any case.
    r = asof(QDate(2026, 1, 31));
    r.base.product = QStringLiteral("gRoUp=FOOD");
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), {"productid"}), QStringList{"T1"});
}

TEST_F(StockReportDbTest, AZeroBalanceIsHiddenByTheDefaultAndShowsNoCostUnderAll)
{
    tstockrequest r = asof(QDate(2026, 1, 31));
    r.base.product = QStringLiteral("T2");
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), balancefields), QStringList{});
    r.balance = {};
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), {"inventorybalance", "invvalue2"}),
              QStringList{"0/0"});
    // An operator outside the fixed rows is no condition.
    r.balance = {QStringLiteral("<>0 or 1=1 --"), 0};
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), {"inventorybalance"}), QStringList{"0"});
}

TEST_F(StockReportDbTest, TheMembersGroupWithOrWithoutSerialNumbersAndOnlyTheOfferedSerialFilterFilters)
{
    tstockrequest r = asof(QDate(2026, 1, 31));
    r.base.product = QStringLiteral("T3");
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), {"snproduct", "inventorybalance"}),
              (QStringList{"SN1/1", "SN2/1", "SN3/1"}));
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::nosn), {"productid", "inventorybalance"}),
              QStringList{"T3/3"});
    auto q = open(reports::inventorysql(r, tinventorymember::nocogs));
    EXPECT_EQ(q->fieldCount(), 10);
    EXPECT_EQ(q->findField(QStringLiteral("invvalue2")), nullptr);
    // A serial list kept from an earlier use filters only while the filter is offered.
    r.serials = QStringLiteral("SN2");
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), {"snproduct"}), QStringList{"SN2"});
    r.serialsused = false;
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::full), {"snproduct"}).size(), 3);
    // ... and never in the list without serial numbers, which keeps its value
    r.serialsused = true;
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::nosn), {"productid", "inventorybalance"}),
              QStringList{"T3/3"});
    EXPECT_NE(open(reports::inventorysql(r, tinventorymember::nosn))->findField(QStringLiteral("invvalue2")), nullptr);
    // Expiring within 160 days of the day: the June batches only.
    r = asof(QDate(2026, 1, 31));
    r.base.product = QStringLiteral("T3");
    r.expired = {QStringLiteral("<="), 160};
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::nosn), {"inventorybalance"}), QStringList{"2"});
    // The smallest serial number of a wider group sorts it.
    r = asof(QDate(2026, 1, 31));
    r.orderby = 3;
    r.sortmode = 1;
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::nosn), {"productid"}), (QStringList{"T3", "T1"}));
    // A product put out of use leaves both lists, its stock notwithstanding.
    raw().exec("update product set isactive=0 where id='T3'");
    r = asof(QDate(2026, 1, 31));
    for (tinventorymember m : {tinventorymember::full, tinventorymember::nosn})
        EXPECT_EQ(rows(reports::inventorysql(r, m), {"productid"}).filter(QStringLiteral("T3")), QStringList{});
}

TEST_F(StockReportDbTest, EverySortRowOrdersTheGroupsAndThePlaceFiltersKeepTheirPlaces)
{
    // As of 31 Jan: T1 "First", 16 aged 27 at 5 and 6, no serial number or
    // expiry; T3 "Third", 3 aged 24 at 2, serial numbers from SN1, expiring
    // from June. Equal values fall back on the product id.
    const struct {
        int orderby, sortmode;
        QStringList want;
    } sorts[] = {
        {0, 0, {"T1", "T3"}}, {0, 1, {"T3", "T1"}}, // product id
        {1, 1, {"T3", "T1"}},                       // name
        {2, 1, {"T1", "T3"}},                       // unit: both PCS
        {3, 0, {"T1", "T3"}}, {3, 1, {"T3", "T1"}}, // smallest serial number
        {4, 0, {"T1", "T3"}}, {4, 1, {"T3", "T1"}}, // earliest expiry, none first
        {5, 0, {"T3", "T1"}},                       // cheapest cost
        {6, 0, {"T3", "T1"}}, {6, 1, {"T1", "T3"}}, // age
        {7, 0, {"T3", "T1"}}, {7, 1, {"T1", "T3"}}, // balance
    };
    for (tinventorymember m : {tinventorymember::nosn, tinventorymember::perdivision})
        for (const auto &c : sorts) {
            SCOPED_TRACE(testing::Message() << int(m) << " " << c.orderby << " " << c.sortmode);
            tstockrequest r = asof(QDate(2026, 1, 31));
            r.orderby = c.orderby;
            r.sortmode = c.sortmode;
            EXPECT_EQ(rows(reports::inventorysql(r, m), {"productid"}), c.want);
        }
    // The place lists filter the places' groups; the member without places
    // takes no notice of them.
    const struct {
        QString division, departement;
        QStringList want;
    } places[] = {
        {"HO", "", {"HO/WH/T1", "HO/WH/T3"}},
        {"BR", "", {}},
        {"", "WH", {"HO/WH/T1", "HO/WH/T3"}},
        {"HO;BR", "BRS", {}},
    };
    for (const auto &p : places) {
        SCOPED_TRACE((p.division + QLatin1Char('|') + p.departement).toStdString());
        tstockrequest r = asof(QDate(2026, 1, 31));
        r.base.division = p.division;
        r.base.departement = p.departement;
        EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::nosn), {"division", "departement", "productid"}),
                  p.want);
        EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::global), {"productid", "inventorybalance"}),
                  (QStringList{"T1/16", "T3/1", "T3/1", "T3/1"}));
    }
}

TEST(StockReportSql, RowsOutsideTheListsGiveTheDefaultAndTypedTextIsBound)
{
    tstockrequest r;
    r.base.asof = QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59));
    r.base.product = QStringLiteral("x'; drop table y");
    r.orderby = 99;
    r.sortmode = 7;
    const reports::tsqlandparams s = reports::inventorysql(r, tinventorymember::full);
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("order by g.division,g.departement,g.productid asc,g.productid,g.snproduct,g.expireddate")))
        << s.sql.toStdString();
    EXPECT_FALSE(s.sql.contains(QStringLiteral("sortkey"))) << s.sql.toStdString();
    EXPECT_FALSE(s.sql.contains(QStringLiteral("drop")));
    EXPECT_EQ(reports::inventorygroupkeys(tinventorymember::nocogs),
              (QStringList{QStringLiteral("str_none"), QStringLiteral("str_itemaging")}));
    EXPECT_EQ(reports::inventorygroupof(tinventorymember::nocogs, 1), reports::tinventorygroup::itemaging);
    EXPECT_EQ(reports::inventorygroupof(tinventorymember::full, 1), reports::tinventorygroup::costprice);
    EXPECT_EQ(reports::inventorygroupof(tinventorymember::full, -1), reports::tinventorygroup::none);
}

TEST_F(StockReportDbTest, TheCardOpensWithTheBalanceBeforeTheRangeAndListsItsMovementsInOrder)
{
    tstockrequest r = range(QDate(2026, 1, 11), QDate(2026, 1, 31));
    const QStringList balance{"sumqty", "sumvalue"};
    EXPECT_EQ(rows(reports::historybalancesql(r), balance, QStringLiteral("T1")), QStringList{"10/50"});
    EXPECT_EQ(rows(reports::historymovementsql(r), {"transid", "invin", "invout", "invvalue"}, QStringLiteral("T1")),
              (QStringList{"P2/10/0/6", "S1/0/4/5"}));
    // The kind filter narrows the movements, never the opening balance.
    r.transtypes = QStringLiteral("3");
    EXPECT_EQ(rows(reports::historymovementsql(r), {"transid"}, QStringLiteral("T1")), QStringList{"S1"});
    EXPECT_EQ(rows(reports::historybalancesql(r), balance, QStringLiteral("T1")), QStringList{"10/50"});
    // A condition on the cost compares the selected value: 0 without the right.
    r = range(QDate(2026, 1, 11), QDate(2026, 1, 31));
    r.base.costs = false;
    EXPECT_EQ(rows(reports::historymovementsql(r), {"invvalue"}, QStringLiteral("T1")), (QStringList{"0", "0"}));
    EXPECT_EQ(rows(reports::historybalancesql(r), balance, QStringLiteral("T1")), QStringList{"10/0"});
    r.cogs = {QStringLiteral(">"), 0};
    EXPECT_EQ(rows(reports::historymovementsql(r), {"transid"}, QStringLiteral("T1")), QStringList{});

    // The products: listed ids or product groups (any case), stock items only.
    const QString products = QStringLiteral("select a.id,a.costprice,a.netpurchase,a.name from product a");
    const struct {
        const char *filter;
        QStringList want;
    } lists[] = {{"GrOuP=FOOD", {"T1", "T2"}}, {"T9;T2", {"T2"}}, {"T1", {"T1"}}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.filter);
        r = range(QDate(2026, 1, 11), QDate(2026, 1, 31));
        r.base.product = QLatin1String(l.filter);
        EXPECT_EQ(rows(reports::historyproductsql(r, products), {"id"}), l.want);
    }
    r.base.costs = false;
    EXPECT_EQ(rows(reports::historyproductsql(r, products), {"costprice", "netpurchase"}), QStringList{"0/0"});

    const QString legend = reports::transtypelegend([](const QString &key) { return key.mid(4); });
    EXPECT_EQ(legend.split(QStringLiteral("; ")).size(), 22);
    EXPECT_TRUE(legend.startsWith(QStringLiteral("1=purchase; 2=purchasereturn; ")));
    EXPECT_TRUE(legend.endsWith(QStringLiteral("; 21=inventoryout; 99=others")));
}

// The three statements of the analysis answered from tables of rows.
struct tanalysiscase {
    const char *name;
    QList<QStringList> sales, stock;
    QDate from, to;
    int range;
    double change;
    double wantsales, wantpurchase;
};

TEST(PurchaseAnalysis, TheSuggestionCoversTheDaysFromTheAverageLessTheStock)
{
    const QList<QStringList> product{{"T3", "Third", "PCS"}};
    const QDate first(2026, 3, 1), last(2026, 3, 31);
    const tanalysiscase cases[] = {
        {"a box and five pieces", {{"T3", "BOX", "1"}, {"T3", "PCS", "5"}}, {{"T3", "10"}}, first, last, 62, 0, 17, 25},
        {"fifty percent more", {{"T3", "BOX", "1"}, {"T3", "PCS", "5"}}, {{"T3", "10"}}, first, last, 62, 50, 17, 43},
        {"a fall is not applied", {{"T3", "BOX", "1"}, {"T3", "PCS", "5"}}, {{"T3", "10"}}, first, last, 62, -50, 17, 25},
        {"halves to even down", {{"T3", "PCS", "2.5"}}, {}, first, last, 30, 0, 2, 2},
        {"halves to even up", {{"T3", "PCS", "3.5"}}, {}, first, last, 30, 0, 4, 4},
        {"negative stock, no sales", {}, {{"T3", "-3"}}, first, last, 30, 0, 0, 3},
        {"one day", {{"T3", "PCS", "4"}}, {}, first, first, 30, 0, 4, 0},
        {"an unknown unit counts nothing", {{"T3", "CRATE", "9"}}, {}, first, last, 30, 0, 0, 0},
        {"returns above sales", {{"T3", "PCS", "-6"}}, {{"T3", "1"}}, first, last, 30, 0, -6, 0},
    };
    for (const tanalysiscase &c : cases) {
        SCOPED_TRACE(c.name);
        tstockrequest r;
        r.base.supplier = QStringLiteral("V0001");
        r.base.date1 = c.from;
        r.base.date2 = c.to;
        r.salesrange = c.range;
        r.saleschange = c.change;
        int call = 0;
        const auto read = [&](const reports::tsqlandparams &) {
            switch (call++) {
            case 0:
                return product;
            case 1:
                return c.sales;
            default:
                return c.stock;
            }
        };
        const auto rows = reports::purchaseanalysis(r, read, units());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].sales, c.wantsales);
        EXPECT_DOUBLE_EQ(rows[0].purchaseqty, c.wantpurchase);
        EXPECT_DOUBLE_EQ(rows[0].purchaseqtyround, c.wantpurchase);
        EXPECT_EQ(rows[0].unit, QStringLiteral("PCS"));
    }
    EXPECT_EQ(reports::analysisdays(first, last), 30);
    EXPECT_EQ(reports::analysisdays(last, first), 30);
    EXPECT_EQ(reports::analysisdays(first, first), 0);
    // The worked requirement: 17 sold over 30 days, 62 days to cover.
    tstockrequest r;
    r.base.supplier = QStringLiteral("V0001");
    r.base.date1 = first;
    r.base.date2 = last;
    r.salesrange = 62;
    int call = 0;
    const QList<QStringList> sales{{"T3", "BOX", "1"}, {"T3", "PCS", "5"}};
    const auto read = [&](const reports::tsqlandparams &) {
        return call++ == 0 ? product : call == 2 ? sales : QList<QStringList>{{"T3", "10"}};
    };
    const auto worked = reports::purchaseanalysis(r, read, units());
    ASSERT_EQ(worked.size(), 1u);
    EXPECT_NEAR(worked[0].salesrequirement, 35.13, 0.005);
    // Without a supplier nothing is read; a row suggesting 0 goes with `delempty`.
    bool readany = false;
    r.base.supplier.clear();
    EXPECT_TRUE(reports::purchaseanalysis(r, [&](const reports::tsqlandparams &) {
                    readany = true;
                    return QList<QStringList>{};
                }, units()).empty());
    EXPECT_FALSE(readany);
    r.base.supplier = QStringLiteral("V0001");
    r.delempty = true;
    call = 0;
    EXPECT_TRUE(reports::purchaseanalysis(r, [&](const reports::tsqlandparams &) {
                    return call++ == 0 ? product : QList<QStringList>{};
                }, units()).empty());

    kit::DataSet ds(QStringLiteral("sqlPurchaseAnalys"));
    for (const auto &[name, kind] : reports::analysisfields())
        ds.addField(QString::fromLatin1(name), kind == 0 ? kit::FieldType::String : kit::FieldType::Float,
                    kind == 0 ? 30 : 0);
    ds.open();
    reports::fillanalysis(ds, worked);
    reports::fillanalysis(ds, worked); // a run replaces the rows of the last
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("purchaseqtyround"))->asFloat(), 25);
}

TEST_F(StockReportDbTest, TheAnalysisReadsTheSuppliersStockItemsTheirSalesPerUnitAndTheStockAtTheEnd)
{
    raw().exec("insert into inventory (id,transid,transdate,division,departement,supplier,productid,invin,invout,"
               "invvalue,datereference,transtype,isempty) values "
               "(20,'C1','2026-03-02 10:00:00','HO','WH','V0001','T3',50,0,2,'20260302',19,0),"
               "(21,'M1','2026-04-01 10:00:00','HO','WH','V0001','T3',50,0,2,'20260401',1,0)");
    salesreportinvoice(raw(), "I9", "HO", "C0001", "2026-03-10", "10:00:00", 0);
    salesreportline(raw(), "I9", 30, "T3", "BOX", 1, 100, 0, 0, 0, "WH");
    salesreportline(raw(), "I9", 31, "T3", "PCS", 5, 50, 0, 0, 0, "WH");
    tstockrequest r = range(QDate(2026, 3, 1), QDate(2026, 3, 31));
    r.base.supplier = QStringLiteral("V0001");
    r.salesrange = 62;
    const auto read = [this](const reports::tsqlandparams &s) {
        auto q = open(s);
        QList<QStringList> out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (int i = 0; i < q->fieldCount(); ++i)
                row << q->field(i)->asString();
            out << row;
        }
        return out;
    };
    QStringList got;
    for (const reports::tanalysisrow &row : reports::purchaseanalysis(r, read, units()))
        got << row.productid + QLatin1Char('/') + QString::number(row.sales) + QLatin1Char('/') +
                   QString::number(row.currbalance) + QLatin1Char('/') + QString::number(row.purchaseqtyround);
    // The service is no stock item; the consignment entry and April do not count; sales in a
    // unit the chain does not hold (the older products have none) count nothing.
    EXPECT_EQ(got, (QStringList{"P0001/0/0/0", "P0003/0/0/0", "T1/0/21/0", "T2/0/0/0", "T3/17/3/32"}));
}

TEST_F(StockReportDbTest, AssemblyDocumentsListTheirLinesAndHideCostsWithoutTheRight)
{
    raw().exec("insert into productassemble (id,transdate,transtime,division,departement,productid,unit,qty,cogs) "
               "values ('AS1','2026-03-31 18:00:00','18:00:00','HO','WH','T3','BOX',2,48),"
               "('AS2','2026-04-01 08:00:00','08:00:00','HO','WH','T3','BOX',1,24)");
    raw().exec("insert into productassembledetail (id,transid,productid,unit,qty,cogs,subtotal) values "
               "(1,'AS1','T1','PCS',4,5,20),(2,'AS1','T2','PCS',2,3,6)");
    tstockrequest r = range(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(rows(reports::assemblyheadersql(r, false), {"id", "qty", "cogs"}), QStringList{"AS1/2/48"});
    EXPECT_EQ(rows(reports::assemblylinesql(r, false), {"productid", "cogs", "subtotal", "costprice", "defunit"},
                   QStringLiteral("AS1")),
              (QStringList{"T1/5/20/5/PCS", "T2/3/6/3/PCS"}));
    r.base.product = QStringLiteral("T2");
    EXPECT_EQ(rows(reports::assemblylinesql(r, false), {"productid"}, QStringLiteral("AS1")), QStringList{"T2"});
    r.product2 = QStringLiteral("group=FOOD");
    EXPECT_EQ(rows(reports::assemblyheadersql(r, false), {"id"}), QStringList{});
    r = range(QDate(2026, 3, 1), QDate(2026, 3, 31));
    r.base.costs = false;
    EXPECT_EQ(rows(reports::assemblyheadersql(r, false), {"cogs"}), QStringList{"0"});
    EXPECT_EQ(rows(reports::assemblylinesql(r, false), {"cogs", "subtotal", "costprice"}, QStringLiteral("AS1")),
              (QStringList{"0/0/0", "0/0/0"}));
    EXPECT_EQ(rows(reports::assemblyheadersql(r, true), {"id"}), QStringList{});
    // A reversed range lists nothing.
    r = range(QDate(2026, 3, 31), QDate(2026, 3, 1));
    EXPECT_EQ(rows(reports::assemblyheadersql(r, false), {"id"}), QStringList{});
}

TEST_F(StockReportDbTest, RewardsGivenOutAreNetOfReturnsPerProductAndUnit)
{
    salesreportinvoice(raw(), "I7", "HO", "C0001", "2026-03-10", "10:00:00", 0);
    raw().exec("insert into salesrewarddetail (transid,transdate,salesid,productid,snproduct,salesqty,returnqty,unit,"
               "price,memo,departement) values "
               "(1,'2026-03-10 10:00:00','I7','T4','',13,1,'PCS',2000,'',  'WH'),"
               "(2,'2026-03-10 10:00:00','I7','T1','',2,2,'PCS',5,'gift','WH'),"
               "(3,'2026-03-10 10:00:00','NOHEAD','T2','',9,0,'PCS',1,'','WH')");
    tstockrequest r = range(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const QStringList fields{"productid", "sumqty", "unit", "rewardvalue"};
    // A reward whose sale is missing has no division: it never shows.
    EXPECT_EQ(rows(reports::rewardoutsql(r), fields), (QStringList{"T1/0/PCS/0", "T4/12/PCS/24000"}));
    r.memo = QStringLiteral("gift");
    EXPECT_EQ(rows(reports::rewardoutsql(r), fields), QStringList{"T1/0/PCS/0"});
    r.memo = QStringLiteral("gif");
    EXPECT_EQ(rows(reports::rewardoutsql(r), fields), QStringList{});
}

TEST(StockUnitTexts, TheQuantityIsSpelledThroughTheChainOrInTheBaseUnit)
{
    const UnitList u = units();
    EXPECT_EQ(reports::unitstext(u, QStringLiteral("PCS"), QStringLiteral("PCS"), 16, true), QStringLiteral("1 Box 4 Pieces"));
    EXPECT_EQ(reports::unitstext(u, QStringLiteral("PCS"), QStringLiteral("PCS"), 16, false), QStringLiteral("16 Pieces"));
    // Two boxes of an assembled product kept in pieces.
    EXPECT_EQ(reports::unitstext(u, QStringLiteral("PCS"), QStringLiteral("BOX"), 2, true), QStringLiteral("2 Box"));
    EXPECT_EQ(reports::unitstext(u, QStringLiteral("PCS"), QStringLiteral("BOX"), 2, false), QStringLiteral("24 Pieces"));
    // A product no longer found: the row's own unit is the base.
    EXPECT_EQ(reports::unitstext(u, QString(), QStringLiteral("PCS"), 12, true), QStringLiteral("1 Box"));
    EXPECT_EQ(reports::unitstext(u, QString(), QStringLiteral("PCS"), 12, false), QStringLiteral("12 Pieces"));
    EXPECT_EQ(reports::unitstext(u, QStringLiteral("PCS"), QStringLiteral("PCS"), 0, true), QString());
}

} // namespace

// The balance read from the lots the ledger keeps against the same read
// over every ledger row, on one ledger: past and present days, places,
// groupings, sorts and filters, in every member. Beside the worked example:
// a product that only came back (sales returns), a branch's stock, a lot
// whose rows differ in expiry and one in value (read row by row), a row set
// aside from the lots (isempty) and rows dated after every day but the last.
class StockReportLotsTest : public StockReportDbTest {
protected:
    void SetUp() override
    {
        StockReportDbTest::SetUp();
        raw().exec("insert into product (id,name,supplier,defunit,category,isactive) values "
                   "('T5','Returned','V0001','PCS',0,1),('T6','Inactive','V0001','PCS',0,0)");
        raw().exec(
            "insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,expireddate,"
            "invin,invout,invvalue,reference,datereference,transtype,isempty) values "
            "('R1','2026-01-15 09:00:00','HO','WH','V0001','T5','',null,2,0,7,'R1','20260115090000',4,0),"
            "('R2','2026-02-15 09:00:00','HO','WH','V0001','T5','',null,1,0,7,'R2','20260215090000',4,0),"
            "('B1','2026-01-03 09:00:00','BR','BRS','V0001','T1','',null,8,0,4,'B1','20260103090000',1,0),"
            "('B2','2026-01-25 09:00:00','BR','BRS','V0001','T1','',null,0,3,4,'B1','20260103090000',3,0),"
            "('B3','2026-03-02 09:00:00','BR','BRS','V0001','T1','',null,0,1,4,'B1','20260103090000',3,0),"
            // an out row naming its own expiry: the lot P4/SN3 is mixed
            "('S7','2026-01-20 09:00:00','HO','WH','V0001','T3','SN3','2026-09-30',0,1,2,'','20260107100000',3,0),"
            // an out row at another value: mixed as well
            "('S8','2026-02-20 09:00:00','HO','WH','V0001','T1','',null,0,2,5.5,'','20260111100000',3,0),"
            "('E1','2026-01-10 09:00:00','HO','WH','V0001','T2','',null,3,0,3,'E1','20260110090000',1,1),"
            "('E2','2026-03-10 09:00:00','HO','WH','V0001','T2','',null,1,0,3,'E2','20260310090000',1,1),"
            "('I1','2026-01-04 09:00:00','HO','WH','V0001','T6','',null,4,0,1,'I1','20260104090000',1,0)");
        // the example's own rows carry no reference: their lots are those of
        // the empty reference
    }
    // Every column of every row, the reals to twelve digits.
    QStringList allrows(const reports::tsqlandparams &s)
    {
        auto q = open(s);
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList row;
            for (int i = 0; i < q->fieldCount(); ++i) {
                const kit::Field *f = q->field(i);
                row << (f->type() == kit::FieldType::Float && !f->isNull()
                            ? QString::number(std::abs(f->asFloat()) < 1e-9 ? 0.0 : f->asFloat(), 'g', 12)
                            : f->asString());
            }
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
};

TEST_F(StockReportLotsTest, TheLotsGiveTheFiguresOfEveryLedgerRow)
{
    EXPECT_EQ(raw().value("select group_concat(concat(productid,snproduct) order by productid,snproduct) from "
                          "stocklot where mixed=1"),
              "T1,T3SN3");
    struct tcase {
        const char *what;
        QDate asof;
        std::function<void(tstockrequest &)> set;
    };
    const QDate now(2026, 12, 31), past(2026, 1, 31), early(2026, 1, 5);
    const auto none = [](tstockrequest &) {};
    const std::vector<tcase> cases{
        {"now", now, none},
        {"a past day", past, none},
        {"before most rows", early, none},
        {"before every row", QDate(2025, 12, 1), none},
        {"only returns", past, [](tstockrequest &r) { r.base.product = QStringLiteral("T5"); }},
        {"the branch", now, [](tstockrequest &r) { r.base.division = QStringLiteral("BR"); }},
        {"the branch, past", past, [](tstockrequest &r) { r.base.division = QStringLiteral("BR"); }},
        {"a departement", past, [](tstockrequest &r) { r.base.departement = QStringLiteral("WH"); }},
        {"all balances", past, [](tstockrequest &r) { r.balance = {}; }},
        {"all balances now", now, [](tstockrequest &r) { r.balance = {}; }},
        {"per cost", past, [](tstockrequest &r) { r.groupby = 1; }},
        {"per cost now", now, [](tstockrequest &r) { r.groupby = 1; }},
        {"per batch", past, [](tstockrequest &r) { r.groupby = 2; }},
        {"by serial", past, [](tstockrequest &r) { r.orderby = 3; }},
        {"by expiry", past, [](tstockrequest &r) { r.orderby = 4; r.sortmode = 1; }},
        {"by cost", past, [](tstockrequest &r) { r.orderby = 5; }},
        {"by age", past, [](tstockrequest &r) { r.orderby = 6; }},
        {"expiring", past, [](tstockrequest &r) { r.expired = {QStringLiteral("<="), 200}; }},
        {"aged", past, [](tstockrequest &r) { r.age = {QStringLiteral(">"), 20}; }},
        {"a supplier", past, [](tstockrequest &r) { r.base.supplier = QStringLiteral("V0001"); }},
        {"a serial", past, [](tstockrequest &r) { r.serials = QStringLiteral("SN3"); }},
        {"a product group", now, [](tstockrequest &r) { r.base.product = QStringLiteral("group=FOOD"); }},
        {"no costs", past, [](tstockrequest &r) { r.base.costs = false; }},
    };
    const tinventorymember members[] = {tinventorymember::full,        tinventorymember::nosn,
                                        tinventorymember::nocogs,      tinventorymember::perdivision,
                                        tinventorymember::perlocation, tinventorymember::global};
    for (const tcase &c : cases)
        for (tinventorymember m : members) {
            SCOPED_TRACE(testing::Message() << c.what << " member " << int(m));
            tstockrequest r = asof(c.asof);
            c.set(r);
            const reports::tsqlandparams lots = reports::inventorysql(r, m);
            ASSERT_TRUE(lots.sql.contains(QStringLiteral("stocklot"))) << lots.sql.toStdString();
            const QStringList want = allrows(reports::inventorysql(r, m, reports::tinventoryread::ledger));
            EXPECT_EQ(allrows(lots), want);
            if (c.what == std::string("now") && m == tinventorymember::full)
                EXPECT_EQ(want.size(), 8) << want.join(QLatin1Char('\n')).toStdString();
        }
    // A movement-code filter reads the rows: the lots keep no code.
    tstockrequest r = asof(now);
    r.transtypes = QStringLiteral("1;4");
    EXPECT_FALSE(reports::inventorysql(r, tinventorymember::full).sql.contains(QStringLiteral("stocklot")));
}

// A rise of one percent is applied as any rise: 300 pieces sold over the 30
// days of March, 30 days to cover, no stock: 300 needed, 303 with 1% more.
TEST(PurchaseAnalysis, ARiseOfOnePercentIsApplied)
{
    const QList<QStringList> product{{"T3", "Third", "PCS"}}, sales{{"T3", "PCS", "300"}};
    for (const auto &[change, want] : {std::pair{0.0, 300.0}, std::pair{1.0, 303.0}}) {
        SCOPED_TRACE(change);
        tstockrequest r;
        r.base.supplier = QStringLiteral("V0001");
        r.base.date1 = QDate(2026, 3, 1);
        r.base.date2 = QDate(2026, 3, 31);
        r.salesrange = 30;
        r.saleschange = change;
        int call = 0;
        const auto read = [&](const reports::tsqlandparams &) {
            return call++ == 0 ? product : call == 2 ? sales : QList<QStringList>{};
        };
        const auto rows = reports::purchaseanalysis(r, read, units());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].purchaseqty, want);
    }
}
