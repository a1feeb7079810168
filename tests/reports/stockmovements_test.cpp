// The stock movement and reorder statements: the balance members per
// division, per location and over all locations, the stock card of a
// period, the moving and inventory-out summaries, the movings per document,
// the posted adjustments, the reorder list and the lines it hands over, the
// purchases per brand and group, and what became of a purchase's goods.
#include "reports/engine/stockmovements.h"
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

// Each test writes its rows through raw() and reads them back through conn, so a statement is
// judged by what the database returns and not by its text.
class StockMovementDbTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, before raw() and dbname() are used; conn is opened last,
        // when the master rows are in place.
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        // A BOX is 12 PCS, yet the sums per unit below are never converted: one BOX and 5 PCS stay
        // two rows and do not become 17 PCS.
        raw().exec("delete from units");
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('PCS',1,'PCS','Pieces'),"
                   "('BOX',12,'PCS','Box')");
        ztest::opencompany(conn, dbname());
    }
    // The balance moment is the last second of the closing day, so a ledger row from any hour of
    // that day still counts. Costs are on; a test about the missing right switches them off
    // itself.
    static tstockrequest request(const QDate &from, const QDate &to)
    {
        tstockrequest r;
        r.base.date1 = from;
        r.base.date2 = to;
        r.base.asof = QDateTime(to, QTime(23, 59, 59));
        r.base.costs = true;
        return r;
    }
    // Runs a statement and turns each row into one text, the wanted fields joined by a slash. The
    // rows keep the order the database gave, so an expected list checks the sorting as well as the
    // values.
    QStringList rows(const reports::tsqlandparams &s, const QStringList &fields, const QVariant &pid = {})
    {
        kit::SqlQuery q(QStringLiteral("sqlmain"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        // An invalid QVariant, the default, means the statement has no pid to bind; the statements
        // for one document, brand or group need it.
        if (pid.isValid())
            q.setParam(QStringLiteral("pid"), pid);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString &f : fields) {
                // Floats are written with 12 significant digits, so 12.0 reads "12", 6.25 stays as
                // it is and rounding noise far behind the point cannot fail a comparison. A null
                // float goes through asString() like the other types.
                const kit::Field *field = q.fieldByName(f);
                row << (field->type() == kit::FieldType::Float && !field->isNull()
                            ? QString::number(field->asFloat(), 'g', 12)
                            : field->asString());
            }
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    // A ledger row: moment, place, product, serial, expiry, in, out, cost, batch day, kind.
    void ledger(const char *moment, const char *division, const char *dept, const char *product, const char *sn,
                const char *expiry, double in, double out, double cost, const char *batch, int kind,
                const char *reference = "")
    {
        // The batch is given as a day and completed with "100000", so "20260101" is stored as
        // 20260101100000. A null expiry pointer becomes SQL null and not an empty text. The cost
        // is per unit, and the supplier is V0001 whatever the product.
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,expireddate,invin,invout,invvalue,datereference,transtype,reference) values "
                               "('X','") +
                   moment + "','" + division + "','" + dept + "','V0001','" + product + "','" + sn + "'," +
                   (expiry ? std::string("'") + expiry + "'" : std::string("null")) + "," + std::to_string(in) + "," +
                   std::to_string(out) + "," + std::to_string(cost) + ",'" + batch + "100000'," +
                   std::to_string(kind) + ",'" + reference + "')");
    }
    // Opened in SetUp on the same database that raw() writes to; rows() and the column check run
    // their queries on it.
    kit::tmysqlconnection conn;
};

TEST_F(StockMovementDbTest, TheBalancePerLocationCarriesValueCostAndAgeAndSplitsByCostOrBatch)
{
    // Lot A 10 at 5 on 1 January, lot B 5 at 8 on 1 February, one serial
    // number and expiry date; 3 taken out of A.
    ledger("2026-01-01 10:00:00", "HO", "WH", "P0001", "S1", "2026-12-31", 10, 0, 5, "20260101", 1);
    ledger("2026-02-01 10:00:00", "HO", "WH", "P0001", "S1", "2026-12-31", 5, 0, 8, "20260201", 1);
    // The issue repeats lot A's cost and batch day, which is what lets a split balance take the 3
    // from A and leave B whole.
    ledger("2026-02-10 10:00:00", "HO", "WH", "P0001", "S1", "2026-12-31", 0, 3, 5, "20260101", 3);
    tstockrequest r = request(QDate(2026, 3, 1), QDate(2026, 3, 1));
    r.balance = {QStringLiteral("<>"), 0};
    const QStringList f{"productid", "division", "inventorybalance", "inventoryvalue", "invvalue2", "age"};
    // Unsplit, the quantity is 10 + 5 - 3 = 12 and the value 50 + 40 - 15 = 75, so the unit cost
    // is 75 / 12 = 6.25. The batch days lie 59, 28 and 59 days back, on average 48.67, shown as
    // 49. Split, A keeps 7 at 5 and B 5 at 8; modes 1 and 2 agree because the lots differ in both
    // cost and batch day.
    const struct {
        int groupby;
        bool costs;
        QStringList want;
    } cases[] = {
        {0, true, {"P0001/HO/12/75/6.25/49"}}, // the age the average of the three rows' batch days
        {1, true, {"P0001/HO/7/35/5/59", "P0001/HO/5/40/8/28"}},
        {2, true, {"P0001/HO/7/35/5/59", "P0001/HO/5/40/8/28"}},
        {0, false, {"P0001/HO/12/0/0/49"}},
        {1, false, {"P0001/HO/7/0/0/59", "P0001/HO/5/0/0/28"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.groupby) + (c.costs ? " costs" : " no costs"));
        r.groupby = c.groupby;
        // Without the cost right the value columns turn 0, but mode 1 must still give two rows:
        // the grouping does not depend on what is shown.
        r.base.costs = c.costs;
        EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::perlocation), f), c.want);
    }
}

TEST_F(StockMovementDbTest, TheBalanceMembersKeepTheirPlacesColumnsAndProducts)
{
    ledger("2026-01-01 10:00:00", "HO", "WH", "P0001", "", nullptr, 10, 0, 5, "20260101", 1);
    ledger("2026-01-02 10:00:00", "BR", "BRS", "P0001", "", nullptr, 4, 0, 5, "20260102", 1);
    ledger("2026-01-03 10:00:00", "HO", "WH", "P0003", "", nullptr, 0, 2, 5, "20260103", 3);
    // In and out cancel to 0, so the condition "<>" 0 drops P0006 everywhere, while the -2 of
    // P0003 passes it.
    ledger("2026-01-04 10:00:00", "HO", "WH", "P0006", "", nullptr, 3, 3, 5, "20260104", 1);
    // P0003 is switched off after its ledger row was written, so stock remains on an inactive
    // product; only the perlocation member is expected to list it.
    raw().exec("update product set isactive=0 where id='P0003'");
    tstockrequest r = request(QDate(2026, 3, 1), QDate(2026, 3, 1));
    r.balance = {QStringLiteral("<>"), 0};
    const struct {
        tinventorymember m;
        QStringList fields, want;
    } cases[] = {
        // inactive products only per location; a zero balance left out; -2 kept
        {tinventorymember::perdivision, {"division", "productid", "inventorybalance"}, {"BR/P0001/4", "HO/P0001/10"}},
        {tinventorymember::perlocation,
         {"productid", "division", "inventorybalance"},
         {"P0001/BR/4", "P0001/HO/10", "P0003/HO/-2"}},
        {tinventorymember::global, {"productid", "inventorybalance"}, {"P0001/14"}},
    };
    // The global row adds both places, 10 + 4 = 14, where the other two members keep BR and HO
    // apart.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.m));
        EXPECT_EQ(rows(reports::inventorysql(r, c.m), c.fields), c.want);
    }
    // A named division keeps that division's groups alone, a department
    // named beside it narrows them further.
    r.base.division = QStringLiteral("BR");
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::perdivision), {"division", "productid"}),
              QStringList{"BR/P0001"});
    // Lists are separated by semicolons. Both divisions are named, but the departement WH has rows
    // in HO alone, so BR falls away; P0003 shows because this is the perlocation member.
    r.base.division = QStringLiteral("HO;BR");
    r.base.departement = QStringLiteral("WH");
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::perlocation), {"productid", "division"}),
              (QStringList{"P0001/HO", "P0003/HO"}));
    // Both place filters are cleared so that the column and sorting checks below run over all
    // places again.
    r.base.division.clear();
    r.base.departement.clear();
    // Every member's rows in the order its template reads them.
    const struct {
        tinventorymember m;
        QStringList fields;
    } columns[] = {
        {tinventorymember::perdivision,
         {"division", "divisionname", "departement", "departementname", "productid", "defunit", "age",
          "inventorybalance"}},
        {tinventorymember::perlocation,
         {"productid", "division", "divisionname", "departement", "departementname", "defunit", "snproduct",
          "expireddate", "age", "invvalue2", "inventorybalance", "inventoryvalue"}},
        {tinventorymember::global,
         {"productid", "defunit", "snproduct", "expireddate", "age", "invvalue2", "inventorybalance",
          "inventoryvalue"}},
    };
    // Compares the whole list of column names by position, so a column added, dropped or moved
    // fails here even when every value is right.
    for (const auto &c : columns) {
        SCOPED_TRACE(int(c.m));
        kit::SqlQuery q(QStringLiteral("sqlmain"), &conn);
        const reports::tsqlandparams s = reports::inventorysql(r, c.m);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList got;
        for (int i = 0; i < q.fieldCount(); ++i)
            got << q.field(i)->name();
        EXPECT_EQ(got, c.fields);
    }
    // The global balance sorted by its balance, descending; per division
    // the places first.
    r.balance = {};
    // With the balance condition gone the 3 - 3 = 0 of P0006 comes back, below the 14 of P0001.
    // P0003 stays out, being inactive.
    r.orderby = 7;
    r.sortmode = 1;
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::global), {"productid", "inventorybalance"}),
              (QStringList{"P0001/14", "P0006/0"}));
}

TEST_F(StockMovementDbTest, TheExpiryConditionKeepsBatchesDueSoonOrPastAndNeverOnesWithoutExpiry)
{
    ledger("2026-01-01 10:00:00", "HO", "WH", "P0001", "A", "2026-03-11", 1, 0, 5, "20260101", 1);
    ledger("2026-01-01 10:00:00", "HO", "WH", "P0001", "B", "2026-02-24", 1, 0, 5, "20260101", 1);
    ledger("2026-01-01 10:00:00", "HO", "WH", "P0001", "C", nullptr, 1, 0, 5, "20260101", 1);
    ledger("2026-01-01 10:00:00", "HO", "WH", "P0001", "D", "2026-05-01", 1, 0, 5, "20260101", 1);
    tstockrequest r = request(QDate(2026, 3, 1), QDate(2026, 3, 1));
    // Counted from 1 March, A is due in 10 days and B ran out 5 days ago, so both are within 30; D
    // has 61 days left. C has no expiry, and a null meets no comparison.
    r.expired = {QStringLiteral("<="), 30};
    // Only these two members return snproduct, so the check by serial number is made on them.
    for (tinventorymember m : {tinventorymember::perlocation, tinventorymember::global}) {
        SCOPED_TRACE(int(m));
        EXPECT_EQ(rows(reports::inventorysql(r, m), {"snproduct"}), (QStringList{"A", "B"}));
    }
    // A serial list restored while the filter is off filters nothing.
    r.expired = {};
    // The list "A" leaves one of the four batches, a balance of 1. With serialsused off the same
    // list stays in the request but is ignored, and the balance is 1 + 1 + 1 + 1 = 4.
    r.serials = QStringLiteral("A");
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::perdivision), {"inventorybalance"}), QStringList{"1"});
    r.serialsused = false;
    EXPECT_EQ(rows(reports::inventorysql(r, tinventorymember::perdivision), {"inventorybalance"}), QStringList{"4"});
}

TEST_F(StockMovementDbTest, TheStockCardSplitsOpeningMovementsAndClosingByTheMomentsOfThePeriod)
{
    ledger("2026-02-20 10:00:00", "HO", "WH", "P0001", "", nullptr, 10, 0, 5, "20260220", 1);
    ledger("2026-03-01 08:00:00", "HO", "WH", "P0001", "", nullptr, 5, 0, 6, "20260301", 1); // at the start
    ledger("2026-03-31 18:00:00", "HO", "WH", "P0001", "", nullptr, 0, 3, 5, "20260220", 3); // at the end
    ledger("2026-03-31 18:00:01", "HO", "WH", "P0001", "", nullptr, 0, 1, 5, "20260220", 3); // after it
    ledger("2026-02-21 10:00:00", "HO", "WH", "P0003", "", nullptr, 0, 0, 0, "20260221", 1); // nothing at all
    tstockrequest r = request(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The times narrow the first and last day, and both ends belong to the period: the row at
    // 08:00:00 is a movement and not opening stock, the one at 18:00:00 still counts, and the one
    // a second later is left out.
    r.base.time1 = QTime(8, 0, 0);
    r.base.time2 = QTime(18, 0, 0);
    // Opening 10 at 5 is 50, in 5 at 6 is 30, out 3 at 5 is 15, so the closing is 10 + 5 - 3 = 12
    // worth 50 + 30 - 15 = 65. P0003, with nothing in any column, gets no row.
    const QStringList f{"productid", "beginbalance", "totalin", "totalout", "endbalance", "vbeginbalance",
                        "vtotalin", "vtotalout", "vendbalance"};
    EXPECT_EQ(rows(reports::inventorydetailsql(r), f), QStringList{"P0001/10/5/3/12/50/30/15/65"});
    // The kind of sales narrows the opening and the closing too.
    r.transtypes = QStringLiteral("3");
    EXPECT_EQ(rows(reports::inventorydetailsql(r), f), QStringList{"P0001/0/0/3/-3/0/0/15/-15"});
    r.transtypes.clear();
    // Without the cost right every value is 0.
    r.base.costs = false;
    EXPECT_EQ(rows(reports::inventorydetailsql(r), f), QStringList{"P0001/10/5/3/12/0/0/0/0"});
    // The conditions on the sums; an operator not of the list is none.
    r.qtyin = {QStringLiteral(">"), 5};
    EXPECT_EQ(rows(reports::inventorydetailsql(r), {"productid"}), QStringList{});
    // The operator text is not one of the known ones, so the whole condition on qtyin is dropped;
    // the row is then found by the closing of 12 alone.
    r.qtyin = {QStringLiteral("=5 or 1=1"), 5};
    r.endbalance = {QStringLiteral("="), 12};
    EXPECT_EQ(rows(reports::inventorydetailsql(r), {"productid"}), QStringList{"P0001"});
    // A reversed range: the opening and the closing, no movements.
    r = request(QDate(2026, 3, 31), QDate(2026, 3, 1));
    EXPECT_EQ(rows(reports::inventorydetailsql(r), {"beginbalance", "totalin", "totalout", "endbalance"}),
              QStringList{"15/0/0/15"});
}

TEST_F(StockMovementDbTest, MovingAndInventoryOutSumPerUnitAndTheOutCostFollowsTheRight)
{
    // Within March M1 and M2 leave from WH; M3 leaves from the inactive OLD, and M4 falls on the
    // day after the range.
    raw().exec("insert into inventorymoving (id,transdate,transtime,fromdivision,fromdepartement,todivision,"
               "todepartement,memo) values ('M1','2026-03-05','10:00:00','HO','WH','BR','BRS','a'),"
               "('M2','2026-03-05','09:00:00','HO','WH','BR','BRS','b'),('M3','2026-03-06','09:00:00','HO','OLD',"
               "'BR','BRS','c'),('M4','2026-04-01','09:00:00','HO','WH','BR','BRS','d')");
    // The PCS lines that count are 2 + 3 = 5; M3 would raise them to 12 and M4 to 14, so a lost
    // condition shows in the sum.
    raw().exec("insert into inventorymovingdetail (transid,productid,unit,qty) values ('M1','P0001','PCS',2),"
               "('M1','P0001','BOX',1),('M2','P0001','PCS',3),('M3','P0001','PCS',7),('M4','P0001','PCS',9)");
    raw().exec("insert into inventoryout (id,transdate,division,departement,memo) values ('O1','2026-03-05 10:00:00',"
               "'HO','WH','broken'),('O2','2026-03-31 23:00:00','HO','WH','broken glass')");
    // The cogs is that of the whole line, not of a piece: the PCS lines give 10 + 5 = 15 with no
    // multiplying by the quantity.
    raw().exec("insert into inventoryoutdetail (transid,productid,unit,qty,cogs) values ('O1','P0001','PCS',2,10),"
               "('O1','P0001','BOX',1,60),('O2','P0001','PCS',1,5)");
    tstockrequest r = request(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // the inactive departement of M3 is not among those the user may see
    EXPECT_EQ(rows(reports::inventorymovingsumsql(r), {"productid", "unit", "sumqty"}),
              (QStringList{"P0001/BOX/1", "P0001/PCS/5"}));
    // All movings go to BR, so asking for HO as the target finds none; the new request below drops
    // this filter again.
    r.todivision = QStringLiteral("HO");
    EXPECT_EQ(rows(reports::inventorymovingsumsql(r), {"productid"}), QStringList{});
    r = request(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const QStringList f{"unit", "sumqty", "sumcogs"};
    EXPECT_EQ(rows(reports::inventoryoutsumsql(r), f), (QStringList{"BOX/1/60", "PCS/3/15"}));
    // The memo must match as a whole: "broken glass" is not taken, so O2's piece falls out and PCS
    // goes from 3 worth 15 to 2 worth 10.
    r.memo = QStringLiteral("broken");
    EXPECT_EQ(rows(reports::inventoryoutsumsql(r), f), (QStringList{"BOX/1/60", "PCS/2/10"}));
    r.base.costs = false;
    EXPECT_EQ(rows(reports::inventoryoutsumsql(r), f), (QStringList{"BOX/1/0", "PCS/2/0"}));
    // Documents by day and time, the lines of one in their order.
    r = request(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // M2 left at 09:00 and M1 at 10:00 on one day, so the time and not the id decides. M3 is
    // missing here for the same reason as in the sums.
    EXPECT_EQ(rows(reports::inventorymovingdocsql(r), {"id"}), (QStringList{"M2", "M1"}));
    // The lines statement takes nothing but pid, hence the empty parameter list. PCS comes before
    // BOX, as the lines were inserted; the sums above put BOX first.
    EXPECT_EQ(rows({reports::inventorymovinglinesql(), {}}, {"productname", "unit", "qty"}, QStringLiteral("M1")),
              (QStringList{"One/PCS/2", "One/BOX/1"}));
}

TEST_F(StockMovementDbTest, PostedAdjustmentsAddUpPerUnitAndTheirValuesFollowTheRight)
{
    // A3 is not posted, and its figures are so large, 98 pieces worth 900, that counting it would
    // be plain in any sum.
    raw().exec("insert into inventoryadjust (id,division,transdate,posted,usercreate) values "
               "('A1','HO','2026-03-02',1,'U1'),('A2','HO','2026-03-03',1,'U2'),('A3','HO','2026-03-04',0,'U1')");
    raw().exec("insert into inventoryadjustdetail (transid,departement,productid,unit,cogs,recorded,physical,inqty,"
               "invalue,outqty,outvalue) values ('A1','WH','P0001','PCS',5,10,12,2,10,0,0),"
               "('A2','WH','P0001','PCS',7,12,11,0,0,1,7),('A2','WH','P0001','BOX',60,1,2,1,60,0,0),"
               "('A3','WH','P0001','PCS',9,1,99,98,900,0,0)");
    tstockrequest r = request(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // For PCS, A1 and A2 give an average cost of (5 + 7) / 2 = 6, recorded 10 + 12 = 22 and
    // counted 12 + 11 = 23. The net is 2 in less 1 out = 1 piece, worth 10 - 7 = 3.
    const QStringList f{"unit", "avgcogs", "sumrecorder", "sumphysical", "sumin", "suminvalue", "sumout",
                        "sumoutvalue", "adjustqty", "adjustvalue"};
    EXPECT_EQ(rows(reports::inventoryadjustsql(r), f),
              (QStringList{"BOX/60/1/2/1/60/0/0/1/60", "PCS/6/22/23/2/10/1/7/1/3"}));
    // The right hides the cost and the three values; the quantities beside them must stay
    // unchanged.
    r.base.costs = false;
    EXPECT_EQ(rows(reports::inventoryadjustsql(r), f),
              (QStringList{"BOX/0/1/2/1/0/0/0/1/0", "PCS/0/22/23/2/0/1/0/1/0"}));
    // U1 created A1 and A3, but A3 is still unposted, so only A1's count of 12 is left.
    r.base.usercreate = QStringLiteral("U1");
    EXPECT_EQ(rows(reports::inventoryadjustsql(r), {"unit", "sumphysical"}), QStringList{"PCS/12"});
}

TEST_F(StockMovementDbTest, TheReorderListTakesBalancesAtOrBelowTheLevel)
{
    // The level is compared with the balance of each place: P0001 has 3 in HO against a level of 5
    // and is listed, while its 9 in BR is above it.
    raw().exec("update product set minimumreorder=5,defaultreorder=20,maximum=10 where id='P0001'");
    raw().exec("update product set minimumreorder=0 where id='P0003'");
    // The level of 15 lies above the maximum of 10, so a balance of 12 is due for reorder although
    // it is already over the maximum.
    raw().exec("update product set minimumreorder=15,maximum=10 where id='P0006'");
    ledger("2026-02-01 10:00:00", "HO", "WH", "P0001", "", nullptr, 3, 0, 5, "20260201", 1);
    ledger("2026-02-01 10:00:00", "BR", "BRS", "P0001", "", nullptr, 9, 0, 5, "20260201", 1);
    ledger("2026-02-01 10:00:00", "HO", "WH", "P0003", "", nullptr, 0, 2, 5, "20260201", 3);
    ledger("2026-02-01 10:00:00", "HO", "WH", "P0006", "", nullptr, 12, 0, 5, "20260201", 1);
    // Were this receipt counted, P0001 in HO would stand at 13 and leave the list.
    ledger("2026-03-02 10:00:00", "HO", "WH", "P0001", "", nullptr, 10, 0, 5, "20260302", 1); // after the day
    ledger("2026-02-01 10:00:00", "HO", "WH", "P0007", "", nullptr, 0, 0, 5, "20260201", 0);  // a row of no kind
    tstockrequest r = request(QDate(2026, 3, 1), QDate(2026, 3, 1));
    EXPECT_EQ(rows(reports::minreordersql(r), {"division", "productid", "inventorybalance", "minimumreorder"}),
              (QStringList{"HO/P0001/3/5", "HO/P0003/-2/0", "HO/P0006/12/15", "HO/P0007/0/0"}));
    // The kinds narrow the ledger rows behind the balance, so products without an issue of kind 3
    // disappear altogether.
    r.transtypes = QStringLiteral("3");
    EXPECT_EQ(rows(reports::minreordersql(r), {"productid"}), QStringList{"P0003"});
    // A code that is no number matches nothing (not the kind 0 a text reads as).
    r.transtypes = QStringLiteral("x;");
    EXPECT_EQ(rows(reports::minreordersql(r), {"productid"}), QStringList{});
    // The unreadable code is skipped and the 3 beside it still works; read as 0 it would have
    // brought in P0007, whose only row has kind 0.
    r.transtypes = QStringLiteral("x;3");
    EXPECT_EQ(rows(reports::minreordersql(r), {"productid"}), QStringList{"P0003"});
}

TEST(StockMovementLines, TheReorderLinesLeaveOutRowsWithoutALevelAndQuantitiesOfNothing)
{
    // After the product, a row holds its level, default quantity, maximum and balance.
    const std::vector<reports::treorderrow> rows{
        {QStringLiteral("P1"), 5, 20, 10, 3},   // below its level
        {QStringLiteral("P2"), 0, 20, 10, -2},  // no level: never handed over
        {QStringLiteral("P3"), 15, 20, 10, 12}, // over its maximum already
        {QStringLiteral("P1"), 5, 20, 10, 4},   // a second departement: a second line
    };
    // Writes each line as product and quantity, so one list comparison checks which rows came
    // through, their order and the amounts.
    auto text = [](const std::vector<reports::treorderline> &l) {
        QStringList out;
        for (const auto &x : l)
            out << x.productid + QLatin1Char('/') + QString::number(x.qty);
        return out;
    };
    // The flag chooses the quantity. Off, each row with a level orders its default of 20, even P3
    // above its maximum. On, a row orders up to the maximum: 10 - 3 = 7 and 10 - 4 = 6, while P3
    // comes to 10 - 12 = -2 and gives no line.
    EXPECT_EQ(text(reports::reorderlines(rows, false)), (QStringList{"P1/20", "P3/20", "P1/20"}));
    EXPECT_EQ(text(reports::reorderlines(rows, true)), (QStringList{"P1/7", "P1/6"}));
    EXPECT_TRUE(reports::reorderlines({}, true).empty());
}

TEST_F(StockMovementDbTest, PurchasesPerBrandCountAPurchasesExtraTaxOnceForItsProductAndUnit)
{
    raw().exec("update product set brand='B1',productgroup='G1' where id='P0001'");
    // Of these only PI1 fits a request in IDR: PI2 is in USD, on the last second of the range, and
    // PI3 has kind 1, which the purchases per brand and group leave out.
    raw().exec("insert into purchase (purchaseid,kind,division,supplierid,purchasedate,purchasetime,currtrans) values "
               "('PI1',0,'HO','V0001','2026-03-08','10:00:00','IDR'),('PI2',0,'HO','V0001','2026-03-31','23:59:59',"
               "'USD'),('PI3',1,'HO','V0001','2026-03-08','10:00:00','IDR')");
    raw().exec("insert into purchasedetail (purchaseid,productid,unit,purchaseqty,grossamount,valuedisc,purchasetax,"
               "departement) values ('PI1','P0001','PCS',2,200,0,20,'WH'),('PI1','P0001','PCS',1,100,0,10,'WH'),"
               "('PI2','P0001','PCS',5,5,0,0,'WH'),('PI3','P0001','PCS',9,9,0,0,'WH')");
    // Two tax rows meet two lines of the same product and unit. Joined directly, each side would
    // double the other, giving 16 tax and 6 pieces; the right sums are 5 + 3 = 8 and 2 + 1 = 3,
    // with a total of 300 + 30 + 8 = 338.
    raw().exec("insert into purchaseextratax (purchaseid,productid,unit,purchasetax) values ('PI1','P0001','PCS',5),"
               "('PI1','P0001','PCS',3)");
    reports::treportrequest r;
    r.date1 = QDate(2026, 3, 1);
    r.date2 = QDate(2026, 3, 31);
    r.currency = QStringLiteral("IDR");
    const QStringList f{"productid", "unit", "sumqty", "sumgross", "sumtax", "sumextratax", "sumtotal"};
    // P0001 carries both the brand and the group, so the two statements must return the same row,
    // each asked with its own pid.
    for (auto m : {reports::tpurchasemaster::productbrand, reports::tpurchasemaster::productgroup}) {
        SCOPED_TRACE(int(m));
        EXPECT_EQ(rows(reports::purchasebymastersql(r, m), f,
                       m == reports::tpurchasemaster::productbrand ? QStringLiteral("B1") : QStringLiteral("G1")),
                  QStringList{"P0001/PCS/3/300/30/8/338"});
    }
    // The condition is tested on the summed tax: 8 is not greater than 8, so the row goes.
    r.conditions[reports::ck_extratax] = {QStringLiteral(">"), 8};
    EXPECT_EQ(rows(reports::purchasebymastersql(r, reports::tpurchasemaster::productbrand), f, QStringLiteral("B1")),
              QStringList{});
    // This has to be cleared before the next check, since PI2 has no extra tax and would fail the
    // condition for the wrong reason.
    r.conditions[reports::ck_extratax] = {};
    // The other currency alone, up to the last second of the day.
    r.currency = QStringLiteral("USD");
    EXPECT_EQ(rows(reports::purchasebymastersql(r, reports::tpurchasemaster::productbrand), {"sumqty"},
                   QStringLiteral("B1")),
              QStringList{"5"});
    // One second before PI2's time, which shows that the time of day bounds the last day.
    r.time2 = QTime(23, 59, 58);
    EXPECT_EQ(rows(reports::purchasebymastersql(r, reports::tpurchasemaster::productbrand), {"sumqty"},
                   QStringLiteral("B1")),
              QStringList{});
}

TEST_F(StockMovementDbTest, APurchasesGoodsAreFollowedByTheirReferenceWithinTheRange)
{
    // The headers vary one thing at a time against PI1: PI2 the division, PI3 the supplier and the
    // paid mark, PR1 the kind.
    raw().exec("insert into purchase (purchaseid,kind,division,supplierid,purchasedate,purchasetime,paidinfull) values "
               "('PI1',0,'HO','V0001','2026-03-08','10:00:00',0),('PI2',0,'BR','V0001','2026-03-09','10:00:00',0),"
               "('PI3',0,'HO','V0002','2026-03-10','10:00:00',1),('PR1',1,'HO','V0001','2026-03-10','10:00:00',0)");
    ledger("2026-03-08 10:00:00", "HO", "WH", "P0001", "", nullptr, 10, 0, 5, "20260308", 1, "PI1");
    ledger("2026-03-09 10:00:00", "HO", "WH", "P0001", "", nullptr, 0, 4, 5, "20260308", 3, "PI1");
    ledger("2026-03-10 10:00:00", "HO", "WH", "P0001", "", nullptr, 0, 1, 5, "20260308", 2, "PI1");
    ledger("2026-03-11 10:00:00", "HO", "WH", "P0001", "", nullptr, 1, 0, 5, "20260308", 4, "PI1");
    // These two rows of kind 5 move 2 out of HO and 2 into BR; together they give 0 in the others
    // column, where HO's row alone would give -2.
    ledger("2026-03-12 10:00:00", "HO", "WH", "P0001", "", nullptr, 0, 2, 5, "20260308", 5, "PI1");
    ledger("2026-03-12 10:00:00", "BR", "BRS", "P0001", "", nullptr, 2, 0, 5, "20260308", 5, "PI1");
    ledger("2026-04-01 10:00:00", "HO", "WH", "P0001", "", nullptr, 0, 3, 5, "20260308", 3, "PI1"); // after the end
    tstockrequest r = request(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Limits the headers to HO, which drops PI2. PI3 is also missing because paid purchases are
    // not asked for until paidinfull is set.
    r.base.alloweddivisions = QStringLiteral("HO");
    EXPECT_EQ(rows(reports::purchaseanalysisheadersql(r), {"purchaseid"}), QStringList{"PI1"});
    // An empty list of allowed divisions sets no limit, so BR's purchase returns.
    r.base.alloweddivisions.clear();
    EXPECT_EQ(rows(reports::purchaseanalysisheadersql(r), {"purchaseid"}), (QStringList{"PI1", "PI2"}));
    r.paidinfull = true;
    EXPECT_EQ(rows(reports::purchaseanalysisheadersql(r), {"purchaseid"}), (QStringList{"PI1", "PI2", "PI3"}));
    r.notpaidinfull = false;
    EXPECT_EQ(rows(reports::purchaseanalysisheadersql(r), {"purchaseid"}), QStringList{"PI3"});
    r.paidinfull = false; // neither: both, as with both
    r.base.supplier = QStringLiteral("V0001");
    // PR1 is named and has the right supplier, yet its kind keeps it out; PI1 fits the supplier
    // but is not named.
    r.transids = QStringLiteral("PI2;PR1");
    EXPECT_EQ(rows(reports::purchaseanalysisheadersql(r), {"purchaseid"}), QStringList{"PI2"});
    // Each ledger kind fills its own column: 1 the purchase of 10, 2 the return of 1, 3 the sale
    // of 4, 4 the sales return of 1. The sale of 3 in April is past the range, so sales stay 4 and
    // not 7.
    const QStringList f{"productid", "invvalue", "purchase", "purchasereturn", "sales", "salesreturn", "others"};
    EXPECT_EQ(rows(reports::purchaseanalysisdetailsql(r), f, QStringLiteral("PI1")),
              QStringList{"P0001/5/10/1/4/1/0"});
    // Only invvalue, the cost per unit, depends on the right; the quantities do not change.
    r.base.costs = false;
    EXPECT_EQ(rows(reports::purchaseanalysisdetailsql(r), f, QStringLiteral("PI1")),
              QStringList{"P0001/0/10/1/4/1/0"});
}

TEST(StockMovementSql, TypedTextIsBoundAndAnEmptyListMatchesNothingForeign)
{
    // No database is needed, because only the statement text is looked at. Each typed value holds
    // a quote that would end a literal if it were pasted into the SQL.
    tstockrequest r;
    r.base.date1 = QDate(2026, 3, 1);
    r.base.date2 = QDate(2026, 3, 31);
    r.base.product = QStringLiteral("x'; drop table y");
    r.memo = QStringLiteral("it's");
    r.transids = QStringLiteral("a';--");
    // The typed texts may travel in the params but no piece of them may appear in the sql; a
    // failing statement is printed in full.
    for (const reports::tsqlandparams &s :
         {reports::inventorymovingsumsql(r), reports::inventoryoutsumsql(r), reports::inventorydetailsql(r),
          reports::inventoryadjustsql(r), reports::minreordersql(r), reports::purchaseanalysisheadersql(r)}) {
        EXPECT_FALSE(s.sql.contains(QStringLiteral("drop table"))) << s.sql.toStdString();
        EXPECT_FALSE(s.sql.contains(QStringLiteral("it's"))) << s.sql.toStdString();
        EXPECT_FALSE(s.sql.contains(QStringLiteral("a';"))) << s.sql.toStdString();
    }
}


// To the maximum, a row already at it orders nothing and one a unit below
// orders that unit; a default quantity under one is still an order.
TEST(StockMovementLines, AnOrderOfExactlyNothingIsNoLineAndOneOfAUnitIs)
{
    // The balances sit right around the border: up to the maximum, P4 needs 10 - 10 = 0, P5 needs
    // 10 - 9 = 1 and P6 needs 10 - 9.5 = 0.5.
    const std::vector<reports::treorderrow> rows{
        {QStringLiteral("P4"), 5, 20, 10, 10},  // at its maximum
        {QStringLiteral("P5"), 5, 20, 10, 9},   // one below it
        {QStringLiteral("P6"), 5, 0.5, 10, 9.5}, // half a unit by default, half below the maximum
    };
    auto text = [](const std::vector<reports::treorderline> &l) {
        QStringList out;
        for (const auto &x : l)
            out << x.productid + QLatin1Char('/') + QString::number(x.qty);
        return out;
    };
    // A need of 0 gives no line, but 0.5 does: the test is for more than nothing, and quantities
    // are not rounded to whole units.
    EXPECT_EQ(text(reports::reorderlines(rows, true)), (QStringList{"P5/1", "P6/0.5"}));
    // By default quantity the balance plays no part, so P4 orders its 20 although it is full, and
    // P6 its 0.5.
    EXPECT_EQ(text(reports::reorderlines(rows, false)), (QStringList{"P4/20", "P5/20", "P6/0.5"}));
}

} // namespace
