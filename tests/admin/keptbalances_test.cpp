// The amounts kept with each sales and purchase document: the check that
// names each document its rows contradict, the repair, the routine the
// writers call for the documents of a transaction, and the login's step
// that makes and fills the tables of a database made before them.
#include "admin/upgradesteps.h"
#include "app/companyconnection.h"
#include "app/keptbalances.h"
#include "kit/db/mysqlconnection.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <regex>
#include <string>
#include <vector>

namespace {

using keptbalances::tside;

struct Side {
    const char *name;
    tside side;
};

class KeptBalances : public ztest::CompanyDbTest, public ::testing::WithParamInterface<Side> {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        // Two invoices: the first with a line, an extra tax, a return with
        // its header discount, an expense, a payment and a giro's payment
        // accepted later; the second with a line and a payment of its own.
        exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,currtrans,ratedefault,rateused,"
             "salesvaluedisc) values ('I1','I1','2026-03-01','09:00:00',0,'IDR',1,1,5),"
             "('I2','I2','2026-03-02','09:00:00',0,'IDR',2,1,0),"
             "('R1','I1','2026-03-05','09:00:00',1,'IDR',1,1,0)");
        exec("update sales set returnvaluedisc=2 where salesid='R1'");
        exec("insert into salesdetail (transdate,salesid,salesidref,productid,unit,salesqty,returnqty,price,"
             "valuedisc,salestax) values ('2026-03-01','I1','I1','P1','PCS',3,0,100,10,30),"
             "('2026-03-05','R1','I1','P1','PCS',0,1,100,0,0),('2026-03-02','I2','I2','P1','PCS',1,0,50,0,0)");
        exec("insert into salesextratax (transdate,salesid,salesidref,productid,unit,salestax) values "
             "('2026-03-01','I1','I1','P1','PCS',4)");
        exec("insert into salesexpensesdetail (transdate,salesid,salesidref,debit,credit,ratedefault,rateused) "
             "values ('2026-03-03','E1','I1',7,0,1,1)");
        exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,ratedefault,rateused) values "
             "('P1','I1','2026-03-04',20,1,1,1),('G1','I1','2026-03-06',30,1,1,1),('P2','I2','2026-03-02',10,1,1,1)");
        exec("insert into customergiro (transid,transidref,customerid,accepted,accepteddate) values "
             "('G1','I1','C1',1,'2026-03-20')");
    }
    void TearDown() override
    {
        conn.close();
        CompanyDbTest::TearDown();
    }
    bool sales() const { return GetParam().side == tside::sales; }
    std::string words(const std::string &sql) const
    {
        if (sales())
            return sql;
        return std::regex_replace(std::regex_replace(std::regex_replace(sql, std::regex("customergiro"), "suppliergiro"),
                                                     std::regex("customerid"), "supplierid"),
                                  std::regex("sales"), "purchase");
    }
    void exec(const std::string &sql) { raw().exec(words(sql)); }
    std::vector<std::string> differing()
    {
        std::vector<std::string> out;
        for (const QString &d : keptbalances::differing(conn, GetParam().side))
            out.push_back(d.left(d.indexOf(QLatin1Char(':'))).toStdString());
        return out;
    }
    std::string kept(const char *id)
    {
        return raw().value(words(std::string("select concat_ws(' ',round(sumsold,2),round(sumreturned,2),"
                                             "round(sumothers,2),round(sumpayment,2),lastdate) from salesbalance "
                                             "where salesid='") +
                                 id + "'"));
    }
    kit::tmysqlconnection conn;
};

TEST_P(KeptBalances, TheAmountsAreWhatTheBalanceAddsWithTheLatestDayARowCountsFrom)
{
    // I1: lines 3*100-10+30, extra tax 4, less its own header discount 5
    // (the return's header discount 0 goes to the sold side); returned
    // 1*100 less the return's header discount 2; the giro's payment counts
    // from the day the giro was accepted
    EXPECT_EQ(kept("I1"), "319.00 98.00 7.00 50.00 2026-03-20");
    // I2 through its rate factor 2
    EXPECT_EQ(kept("I2"), "100.00 0.00 0.00 10.00 2026-03-02");
    // a return is no document with a balance of its own
    EXPECT_EQ(kept("R1"), "");
    EXPECT_TRUE(differing().empty());
}

TEST_P(KeptBalances, TheCheckNamesEachDocumentItsRowsContradictAndTheRepairMendsThem)
{
    struct Damage {
        const char *sql, *named;
    };
    const Damage damages[] = {
        {"update salesbalance set sumsold=sumsold+1 where salesid='I1'", "I1"},
        {"update salesbalance set sumpayment=0 where salesid='I2'", "I2"},
        {"update salesbalance set lastdate='2026-03-06' where salesid='I1'", "I1"},
        {"delete from salesbalance where salesid='I2'", "I2"},
        {"insert into salesbalance (salesid) values ('GONE')", "GONE"},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.sql);
        exec(d.sql);
        EXPECT_EQ(differing(), std::vector<std::string>{d.named});
        keptbalances::repair(conn, GetParam().side);
        EXPECT_TRUE(differing().empty());
    }
}

// A document is paid in full when its kept amounts leave at most 0.0001 of
// it, on a day from its own date to the last day a row of it counts from.
TEST_P(KeptBalances, TheCheckNamesAPaidInFullMarkTheAmountsContradictAndTheRepairSetsIt)
{
    auto mark = [this](const char *id) {
        return raw().value(words(std::string("select concat_ws(' ',paidinfull,coalesce(paidinfulldate,'none'),"
                                             "if(paidinfullref='','-',paidinfullref)) from sales where salesid='") +
                               id + "'"));
    };
    EXPECT_TRUE(differing().empty());
    // I2 (45 of its own currency left) paid in full by P3
    exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,ratedefault,rateused) values "
         "('P3','I2','2026-03-09 10:00:00',90,1,1,1)");
    struct Damage {
        const char *sql, *named, *text, *repaired;
    };
    const Damage damages[] = {
        {"", "I2", "I2: paid in full 0 none / 1 2026-03-09", "1 2026-03-09 -"},
        {"update sales set paidinfull=1,paidinfulldate='2026-03-04',paidinfullref='P1' where salesid='I1'", "I1",
         "I1: paid in full 1 2026-03-04 / 0 none", "0 none -"},
        {"update sales set paidinfulldate='2026-03-04' where salesid='I1'", "I1", nullptr, "0 none -"},
        {"update sales set paidinfull=0,paidinfulldate=null,paidinfullref='P3' where salesid='I2'", "I2", nullptr,
         "1 2026-03-09 P3"},
        {"update sales set paidinfulldate='2026-03-01' where salesid='I2'", "I2", nullptr, "1 2026-03-09 P3"},
        {"update sales set paidinfulldate='2026-03-10' where salesid='I2'", "I2", nullptr, "1 2026-03-09 P3"},
        // a day between the document's own and its last row's stands
        {"update sales set paidinfulldate='2026-03-05' where salesid='I2'", nullptr, nullptr, "1 2026-03-05 P3"},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.sql);
        if (*d.sql)
            exec(d.sql);
        const std::vector<std::string> named = differing();
        EXPECT_EQ(named, d.named ? std::vector<std::string>{d.named} : std::vector<std::string>{});
        if (d.text) {
            const std::vector<QString> texts = keptbalances::differing(conn, GetParam().side);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].toStdString(), words(d.text));
        }
        keptbalances::repair(conn, GetParam().side);
        EXPECT_TRUE(differing().empty());
        EXPECT_EQ(mark(d.named ? d.named : "I2"), d.repaired);
    }
}

TEST_P(KeptBalances, TheWritersRoutineWorksOutTheDocumentsOfATransactionsRowsAndNoOthers)
{
    exec("update salesbalance set sumpayment=0,sumothers=0");
    // the payment P1 and the expense E1 belong to I1 only
    keptbalances::keep(conn, GetParam().side, {QStringLiteral("P1")});
    EXPECT_EQ(differing(), std::vector<std::string>{"I2"});
    // rows removed: the documents they belonged to, read before
    const QStringList documents = keptbalances::documentsof(conn, GetParam().side, {QStringLiteral("P2")});
    EXPECT_EQ(documents, (QStringList{QStringLiteral("P2"), QStringLiteral("I2")}));
    exec("delete from salespayments where salesid='P2'");
    exec("update salesbalance set sumpayment=10 where salesid='I2'");
    keptbalances::keep(conn, GetParam().side, documents);
    EXPECT_TRUE(differing().empty());
    EXPECT_EQ(kept("I2"), "100.00 0.00 0.00 0.00 2026-03-02");
}

// A new document's row as its writer works it out from the rows it holds:
// the amounts the rows give (line, reward and extra-tax taxes, returned
// quantities, own header discounts, each rate factor), and a document of a
// kind without a balance keeps none.
TEST_P(KeptBalances, ANewDocumentsRowFromTheRowsItsWriterHoldsIsTheRowsOwn)
{
    exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,currtrans,ratedefault,rateused,"
         "salesvaluedisc,returnvaluedisc) values ('N1','N1','2026-04-01','09:00:00',0,'IDR',3,2,4,1),"
         "('N2','N2','2026-04-01','09:00:00',1,'IDR',1,1,0,0)");
    exec("insert into salesdetail (transdate,salesid,salesidref,productid,unit,salesqty,returnqty,price,valuedisc,"
         "salestax,returntax) values ('2026-04-01','N1','N1','P1','PCS',2,0,50,6,10,0),"
         "('2026-04-02','N1','N1','P1','PCS',0,1,30,0,0,3),(null,'N1','N1','P1','PCS',9,0,9,0,0,0),"
         "('2026-04-01','N2','N2','P1','PCS',1,0,10,0,0,0)");
    exec("insert into salesrewarddetail (transdate,salesid,salesidref,productid,unit,salestax,returntax) values "
         "('2026-04-01','N1','N1','P1','PCS',6,2)");
    exec("insert into salesextratax (transdate,salesid,salesidref,productid,unit,salestax) values "
         "('2026-04-03','N1','N1','P1','PCS',4)");
    exec("insert into salesexpensesdetail (transdate,salesid,salesidref,debit,credit,ratedefault,rateused) values "
         "('2026-04-04','N1','N1',8,2,2,1)");
    exec("insert into salespayments (salesid,salesidref,transdate,debit,credit,accepted,ratedefault,rateused) "
         "values ('N1','N1','2026-04-05',40,4,1,1,4),('N1','N1','2026-04-09',99,0,0,1,1)");
    // (the rows written by hand had their amounts kept for them: gone, the
    // row below is the writer's alone)
    exec("delete from salesbalance where salesid in ('N1','N2')");
    const auto day = [](int d) { return QDateTime(QDate(2026, 4, d), QTime(9, 0)); };
    keptbalances::tdocumentamounts n1;
    n1.addline(day(1), 2, 50, 6, 10, 0, 0);
    n1.addline(day(2), 0, 30, 0, 0, 1, 3);
    n1.addline(QDateTime(), 9, 9, 0, 0, 0, 0);
    n1.addtax(day(1), 6, 2);
    n1.addtax(day(3), 4, 0);
    n1.addexpense(day(4), 8, 2, 2, 1);
    n1.addpayment(day(5), true, 40, 4, 1, 4);
    n1.addpayment(day(9), false, 99, 0, 1, 1);
    n1.write(conn, GetParam().side, QStringLiteral("N1"), 0, 4, 1, 3, 2);
    keptbalances::tdocumentamounts n2;
    n2.addline(day(1), 1, 10, 0, 0, 0, 0);
    n2.write(conn, GetParam().side, QStringLiteral("N2"), 1, 0, 0, 1, 1);
    // sold (2*50-6+10 +6 +4 -4)*3/2, returned (1*30+3 +2 -1)*3/2, the
    // expense (8-2)*2, the accepted payment (40-4)/4; the payment not
    // accepted counts nothing, nor its day
    EXPECT_EQ(kept("N1"), "165.00 51.00 12.00 9.00 2026-04-05");
    EXPECT_EQ(kept("N2"), "");
    EXPECT_TRUE(differing().empty());
    // written again, the row is replaced
    keptbalances::tdocumentamounts again;
    again.addline(day(6), 1, 20, 0, 0, 0, 0);
    exec("delete from salesdetail where salesid='N1'");
    exec("delete from salesrewarddetail where salesid='N1'");
    exec("delete from salesextratax where salesid='N1'");
    exec("delete from salesexpensesdetail where salesid='N1'");
    exec("delete from salespayments where salesid='N1'");
    exec("insert into salesdetail (transdate,salesid,salesidref,productid,unit,salesqty,price) values "
         "('2026-04-06','N1','N1','P1','PCS',1,20)");
    exec("update salesbalance set sumsold=0,sumreturned=0,sumothers=5,sumpayment=5,lastdate='2026-01-01' where "
         "salesid='N1'");
    again.write(conn, GetParam().side, QStringLiteral("N1"), 0, 4, 1, 3, 2);
    EXPECT_EQ(kept("N1"), "24.00 -1.50 0.00 0.00 2026-04-06");
    EXPECT_TRUE(differing().empty());
}

TEST_P(KeptBalances, TheLoginMakesAndFillsTheTableWhereMissingAndAnUpgradeMendsIt)
{
    const char *table = keptbalances::tablesof(GetParam().side).kept;
    raw().exec(std::string("drop table ") + table);
    zadmin::addkeptbalances(conn, false);
    EXPECT_TRUE(differing().empty());
    EXPECT_EQ(kept("I1"), "319.00 98.00 7.00 50.00 2026-03-20");
    // amounts an older version or a hand left wrong stay at a login and are
    // mended by an upgrade
    exec("update salesbalance set sumsold=0 where salesid='I2'");
    zadmin::addkeptbalances(conn, false);
    EXPECT_EQ(differing(), std::vector<std::string>{"I2"});
    zadmin::addkeptbalances(conn, true);
    EXPECT_TRUE(differing().empty());
}

INSTANTIATE_TEST_SUITE_P(BothSides, KeptBalances,
                         ::testing::Values(Side{"sales", tside::sales}, Side{"purchase", tside::purchase}),
                         [](const ::testing::TestParamInfo<Side> &i) { return std::string(i.param.name); });

} // namespace
