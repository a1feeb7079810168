// The reward reports' statements on the small company of the sales reports:
// the customers' point balances as of a day with their customer and balance
// conditions, and the reward goods of the sales of a range with their
// division, department, memo, product and supplier filters.
#include "reports/engine/pointreports.h"
#include "app/companyconnection.h"
#include "salesreportfixture.h"
#include "support/templatedb.h"

#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace {

using reports::treportrequest;

// The two tests share one set of rows: salespoint feeds the balances, while sales and
// salesrewarddetail feed the reward lines.
class PointReportTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        fillsalesreportfixture(raw());
        // C0001 earned 30 and 20; C0002 12.5; C0003 had 5 taken back by a
        // return and earned nothing; CZ used all of 8; a row after the day
        raw().exec("insert into customer (id,name,customergroup) values ('CZ','Zero','G1'),('CG','Grouped','G1')");
        // The times mark the edge of 10 March: I2 at 23:59:59 still belongs to the day, and I6 at
        // midnight of the 11th would lift C0002 from 12.5 to 112.5 if it were counted.
        raw().exec("insert into salespoint (transdate,salesid,customer,qtyin,qtyout) values "
                   "('2026-03-01 10:00:00','I1','C0001',30,0),('2026-03-10 23:59:59','I2','C0001',20,0),"
                   "('2026-03-02 10:00:00','I3','C0002',12.5,0),('2026-03-03 10:00:00','R1','C0003',0,5),"
                   "('2026-03-04 10:00:00','I4','CZ',8,8),('2026-03-05 10:00:00','I5','CG',3,0),"
                   "('2026-03-11 00:00:00','I6','C0002',100,0)");
        // reward lines: I1 (HO, WH), a line of BR's sale, one returned in full, one of a sale gone
        salesreportinvoice(raw(), "IB", "BR", "C0002", "2026-03-07", "09:00:00", 0);
        // Runs after IB is added, so that this sale also refers to itself and its reward line can
        // be listed under salesidref IB.
        raw().exec("update sales set salesidref=salesid");
        // The listed quantity is sold minus returned, and the value is that times the price: P0006
        // gives 2 and 50, P0001 gives 1 - 1 = 0 and so 0. The line returned in full stays in the
        // report with zeros, while the GONE line has no sale and never appears.
        raw().exec("insert into salesrewarddetail (salesid,salesidref,productid,salesqty,returnqty,unit,price,"
                   "departement,memo) values ('I1','I1','P0006',2,0,'PCS',25,'WH','O''Neil'),"
                   "('I1','I1','P0001',1,1,'PCS',40,'WH',''),('IB','IB','P0007',3,0,'BOX',10,'BRS',''),"
                   "('I1','I1','P0003',1,0,'BOX',5,'WH',''),('GONE','GONE','P0001',9,0,'PCS',1,'WH','')");
        ztest::opencompany(conn, dbname());
    }
    // Gives each row as its fields' texts joined by "/", in the order the statement returns them,
    // so a comparison checks the sorting as well.
    QStringList rows(const reports::tsqlandparams &s, const QStringList &fields)
    {
        kit::SqlQuery q(QStringLiteral("sqlmain"), &conn);
        q.setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q.setParam(name, value);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString &f : fields)
                row << q.fieldByName(f)->asString();
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    // The time is midnight at the start of the day, yet the statement counts the whole day: with
    // 10 March given, I2 at 23:59:59 is included.
    static treportrequest asof(const QDate &day)
    {
        treportrequest r;
        r.asof = QDateTime(day, QTime(0, 0));
        return r;
    }
    kit::tmysqlconnection conn;
};

TEST_F(PointReportTest, BalancesAsOfADayWithTheirCustomersAndConditions)
{
    const QStringList f{"customer", "balance"};
    // An empty op stands for no condition, and the value beside it is then unused.
    struct tcase {
        const char *name, *customer, *op;
        double value;
        QStringList want;
    } cases[] = {
        {"no filter: positive, largest first", "", "", 0, {"C0001/50", "C0002/12.5", "CG/3"}},
        {"two ids", "C0002;CZ", "", 0, {"C0002/12.5"}},
        {"a group in lower case", "group=G1", "", 0, {"CG/3"}},
        {">= 0 keeps used-up balances", "", ">=", 0, {"C0001/50", "C0002/12.5", "CG/3", "CZ/0"}},
        {"< 0: returns above earnings", "", "<", 0, {"C0003/-5"}},
        {"a fraction", "", ">", 12.5, {"C0001/50"}},
        {"a fraction equal", "", "=", 12.5, {"C0002/12.5"}},
        {"a stored operator outside the rows", "", "or 1=1 --", 0, {"C0001/50", "C0002/12.5", "CG/3"}},
        {"a quote in the ids", "x' or 1=1 -- ", "", 0, {}},
    };
    // With this default a number formatted by the locale would read 12,5. The cases with 12.5 show
    // that the condition still compares correctly and that the balances come back with a dot.
    QLocale::setDefault(QLocale(QLocale::Indonesian)); // a decimal comma
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        treportrequest r = asof(QDate(2026, 3, 10));
        r.customer = QString::fromLatin1(c.customer);
        // Set in every case, even with an empty operator. An empty or unknown operator falls back
        // to positive balances only, which drops CZ at 0 and C0003 at -5; ">=" with 0 brings CZ
        // back.
        r.conditions[reports::ck_total] = {QString::fromLatin1(c.op), c.value};
        EXPECT_EQ(rows(reports::customerpointsql(r), f), c.want);
    }
    // The default locale belongs to the whole process, so it must be put back before other tests
    // run. A failed EXPECT_EQ does not leave the test, so this line is still reached.
    QLocale::setDefault(QLocale::c());
    // earned on 1 March, redeemed on 20 March: already missing as of 10 March
    raw().exec("update salespoint set qtyout=30 where salesid='I1' and customer='C0001'");
    // C0001 now has 30 - 30 + 20 = 20. A day earlier the 20 of I2 is not there yet, which leaves
    // 0, and the customer drops out of the next list.
    EXPECT_EQ(rows(reports::customerpointsql(asof(QDate(2026, 3, 10))), f), (QStringList{"C0001/20", "C0002/12.5", "CG/3"}));
    // the rows up to the day only
    EXPECT_EQ(rows(reports::customerpointsql(asof(QDate(2026, 3, 9))), f), (QStringList{"C0002/12.5", "CG/3"}));
}

TEST_F(PointReportTest, RewardLinesOfTheRangeByDivisionDepartementMemoProductAndSupplier)
{
    const QStringList f{"productid", "unit", "customerid", "salesidref", "qty", "rewardvalue"};
    // The filters combine: supplier V0002 alone gives P0006 and P0007, and with the products
    // P0001;P0006 only P0006 is left. An empty text is no filter.
    struct tcase {
        const char *name;
        const char *division, *departement, *memo, *product, *supplier;
        const char *alloweddivisions;
        QStringList want;
        // Stands last with a default, so that only the case that needs it has to name a value.
        const char *alloweddepartements = "";
    } cases[] = {
        {"everything, ordered by product, unit, customer", "", "", "", "", "", "",
         {"P0001/PCS/C0001/I1/0/0", "P0003/BOX/C0001/I1/1/5", "P0006/PCS/C0001/I1/2/50", "P0007/BOX/C0002/IB/3/30"}},
        {"the sale's division", "BR", "", "", "", "", "", {"P0007/BOX/C0002/IB/3/30"}},
        {"only the allowed divisions when none is typed", "", "", "", "", "", "HO",
         {"P0001/PCS/C0001/I1/0/0", "P0003/BOX/C0001/I1/1/5", "P0006/PCS/C0001/I1/2/50"}},
        {"the line's departement", "", "BRS", "", "", "", "", {"P0007/BOX/C0002/IB/3/30"}},
        {"only the allowed departements when none is typed", "", "", "", "", "", "", {"P0007/BOX/C0002/IB/3/30"},
         "BRS"},
        {"a memo with a quote", "", "", "O'Neil", "", "", "", {"P0006/PCS/C0001/I1/2/50"}},
        {"supplier alone", "", "", "", "", "V0002", "", {"P0006/PCS/C0001/I1/2/50", "P0007/BOX/C0002/IB/3/30"}},
        {"supplier and products", "", "", "", "P0001;P0006", "V0002", "", {"P0006/PCS/C0001/I1/2/50"}},
        {"a product group in any case", "", "", "", "Group=G1", "", "", {"P0001/PCS/C0001/I1/0/0", "P0003/BOX/C0001/I1/1/5"}},
        {"a quote in the products", "", "", "", "x') or ('1'='1", "", "", {}},
    };
    // The group must exist and hold its products before the loop, as the "Group=G1" case looks
    // them up. CZ and CG have a customer group of the same id, which plays no part here.
    raw().exec("insert into productgroup (id,name,parent,isgroup) values ('G1','Goods','',0)");
    raw().exec("update product set productgroup='G1' where id in ('P0001','P0003')");
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        // No currency is set, and the reward lines are listed all the same.
        treportrequest r;
        r.date1 = QDate(2026, 3, 1);
        r.date2 = QDate(2026, 3, 31);
        r.division = QString::fromUtf8(c.division);
        r.departement = QString::fromUtf8(c.departement);
        r.memo = QString::fromUtf8(c.memo);
        r.product = QString::fromUtf8(c.product);
        r.supplier = QString::fromUtf8(c.supplier);
        r.alloweddivisions = QString::fromUtf8(c.alloweddivisions);
        r.alloweddepartements = QString::fromUtf8(c.alloweddepartements);
        EXPECT_EQ(rows(reports::rewardoutdetailsql(r), f), c.want);
    }
    // a range without sales lists nothing
    treportrequest r;
    r.date1 = QDate(2026, 4, 1);
    r.date2 = QDate(2026, 4, 30);
    // Every reward line that has a sale was listed for March, so April has nothing to show.
    EXPECT_EQ(rows(reports::rewardoutdetailsql(r), f), QStringList{});
}

} // namespace
