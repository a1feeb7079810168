// The year cut-off: a small company with documents in two years cut off
// into a new database that holds master data and opening balances equal to
// the closing balances of the old one, and nothing else; the snapshot, the
// refusals and a failure halfway that leaves no new database.
#include "admin/createdb.h"
#include "admin/cutoff.h"
#include "app/dmsupplierbalance.h"
#include "kit/db/mysqlconnection.h"
#include "support/templatedb.h"

#include <gtest/gtest.h>

namespace {

// Sets up an old company database through the base class and a connection and settings for cutting
// it off into a second one. Tests fill the old database over raw(), run cutoffdatabase on current,
// and read both databases back with innew and inold.
class CutOffTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Derived from the old database's name, so it is as distinct as that one, and TearDown can
        // find it whether or not the cut-off got as far as creating it.
        newdb = dbname() + "_cut";
        connect(current, dbname());
        settings.database = QString::fromStdString(newdb);
        settings.userid = QStringLiteral("cutter");
        settings.defaults = {"IDR", "", "", "HO", 1};
        // Both are session settings and hold for the connection behind raw(). Without the first,
        // rows naming a purchaser E1 or a salesman M1 that company() never inserts could be
        // rejected; the empty sql_mode lets the inserts leave out columns that have no default.
        raw().exec("set foreign_key_checks=0");
        raw().exec("set sql_mode=''");
    }
    void TearDown() override
    {
        // The connection is closed before the databases go, and the base class comes last because
        // raw() is still needed for the drops.
        current.close();
        if (hasraw()) { // (none when the set-up found no server)
            raw().exec("drop database if exists " + newdb);
            raw().exec("drop user if exists 'zomrel_routines_" + newdb + "'@'localhost'");
        }
        CompanyDbTest::TearDown();
    }
    // Static and independent of the fixture's state, so it serves for current as well as for a
    // short-lived connection to either database.
    static void connect(kit::tmysqlconnection &c, const std::string &db)
    {
        const auto &sp = ztest::serverParams();
        c.HostName = QString::fromStdString(sp.host);
        c.port = sp.port;
        c.UserName = QString::fromStdString(sp.user);
        c.Password = QString::fromStdString(sp.password);
        c.DatabaseName = QString::fromStdString(db);
        c.open();
    }
    bool newexists()
    {
        return raw().value("select count(*) from information_schema.schemata where schema_name='" + newdb + "'") ==
               "1";
    }
    // Switches the default database of the shared raw() connection and leaves it switched. A later
    // raw().exec runs wherever the last query went, which is why the tests issue a "use" of their
    // own before they change the old database.
    std::string in(const std::string &db, const std::string &sql)
    {
        raw().exec("use " + db);
        return raw().value(sql);
    }
    std::string innew(const std::string &sql) { return in(newdb, sql); }
    std::string inold(const std::string &sql) { return in(dbname(), sql); }

    // Documents of 2025 and 2026.
    void company()
    {
        // The amounts are chosen so that each closing figure can be worked out by hand. In the
        // stock rows further down two lots of P1 share division and supplier and are told apart by
        // invvalue: 10 in less 4 out at value 5 leaves 6, while 3 in less 3 out at value 7 leaves
        // nothing.
        raw().exec("insert into supplier (id,name,rewardacc) values ('S1','Supplier one','')");
        raw().exec("insert into customer (id,name) values ('C1','Customer one')");
        raw().exec("insert into product (id,name) values ('P1','Product one')");
        // Approved lines give 11.001 a balance of 1000 - 300 - 50 = 650, 13.001 one of 300, 21.002
        // one of 50 and 31.001 one of -1000. J3 is not approved and must not count; J5 brings
        // 11.002 back to 0, so that account gets no opening line.
        raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved) values "
                   "('J1','2025-03-01','11.001',1000,0,'HO',1),('J1','2025-03-01','31.001',0,1000,'HO',1),"
                   "('J2','2026-01-05','13.001',300,0,'HO',1),('J2','2026-01-05','11.001',0,300,'HO',1),"
                   "('J3','2026-02-01','11.001',500,0,'HO',0),('J3','2026-02-01','41.001',0,500,'HO',0),"
                   "('J4','2026-02-02','21.002',50,0,'HO',1),('J4','2026-02-02','11.001',0,50,'HO',1),"
                   "('J5','2026-02-03','11.002',7.5,0,'HO',1),('J5','2026-02-03','11.002',0,7.5,'HO',1)");
        // Purchases: one partly paid, one in dollars, one paid in full.
        raw().exec("insert into purchase (purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,"
                   "currtrans,ratedefault,rateused,purchaser,division,shipment,paidinfull,accepted) values "
                   "('PI-1','PI-1','2025-06-01','10:00:00',0,'S1','IDR',1,1,'E1','HO',1,0,1),"
                   "('PI-2','PI-2','2026-01-10','10:00:00',0,'S1','USD',15500,15000,'E1','HO',0,0,1),"
                   "('PI-3','PI-3','2025-07-01','10:00:00',0,'S1','IDR',1,1,'E1','HO',0,1,1)");
        // PI-1 comes to 10 x 20 = 200 in IDR, PI-2 to 1 x 10 in USD and PI-3 to 1 x 5 in IDR.
        raw().exec("insert into purchasedetail (transdate,purchaseid,purchaseidref,productid,purchaseqty,price) "
                   "values ('2025-06-01','PI-1','PI-1','P1',10,20),('2026-01-10','PI-2','PI-2','P1',1,10),"
                   "('2025-07-01','PI-3','PI-3','P1',1,5)");
        // The payment of 50 is accepted and the one of 30 is not, so PI-1 still owes 200 - 50 =
        // 150 and not 120. PI-3 is paid to the last unit.
        raw().exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,accepted,currtrans,"
                   "ratedefault,rateused) values ('PP-1','PI-1','2025-08-01',50,1,'IDR',1,1),"
                   "('PP-2','PI-1','2025-08-02',30,0,'IDR',1,1),('PP-3','PI-3','2025-08-02',5,1,'IDR',1,1)");
        raw().exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,currtrans,"
                   "ratedefault,rateused,salesmanid,division,shipment,paidinfull,accepted) values "
                   "('SI-1','SI-1','2026-03-01','09:00:00',0,'C1','C1','IDR',1,1,'M1','HO',0,0,1)");
        // 3 x 100 with no payment against it, so the invoice stays open for the full 300.
        raw().exec("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,price) values "
                   "('2026-03-01','SI-1','SI-1','P1',3,100)");
        raw().exec("insert into salesorder (salesid,salesidref,salesdate,customerid) values "
                   "('SO-1','SO-1','2026-02-01','C1')");
        // Stock: a lot with 6 left, a lot used up.
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,invin,invout,"
                   "invvalue,transtype) values ('PI-1','2025-06-01','HO','WH','S1','P1',10,0,5,1),"
                   "('SI-1','2026-03-01','HO','WH','S1','P1',0,4,5,2),"
                   "('PI-3','2025-07-01','HO','WH','S1','P1',3,0,7,1),"
                   "('SI-0','2025-09-01','HO','WH','S1','P1',0,3,7,2)");
        // G1 is not yet accepted and has to be carried; G2 is accepted and has to stay behind.
        raw().exec("insert into suppliergiro (transid,transdate,supplierid,accepted,giroout,paymenttype,division) "
                   "values ('G1','2026-01-01','S1',0,100,2,'HO'),('G2','2025-01-01','S1',1,70,2,'HO')");
        // The supplier's points come to 5 in less 2 out = 3, carried as one row.
        raw().exec("insert into purchasepoint (transdate,purchaseid,purchaseidref,supplier,qtyin,qtyout) values "
                   "('2025-06-01','PI-1','PI-1','S1',5,0),('2026-01-10','PI-2','PI-2','S1',0,2)");
        // The two rows cancel out, 40 less 40, and differ in payment type, so the carried row
        // shows which of them the type was taken from.
        raw().exec("insert into customerdp (id,division,customerid,transdate,paymenttype,debit,credit,currtrans,"
                   "ratedefault,rateused) values ('D1','HO','C1','2025-05-01',1,40,0,'IDR',1,1),"
                   "('D2','HO','C1','2026-01-01',2,0,40,'IDR',1,1)");
        // An older entry, so that the empty log expected in the new database proves that log rows
        // are not copied.
        raw().exec("insert into logtransactions (userid,summary,fromtransaction) values ('tester','old',1)");
    }
    std::string newdb;
    kit::tmysqlconnection current{QStringLiteral("current")};
    // Filled in SetUp. The refusal test overwrites the database name in it, while newdb keeps the
    // original name for the checks and the clean-up.
    tcutoffsettings settings;
};

// Net debit per account of the approved lines.
const char *const accountbalances =
    "select group_concat(concat(accountid,'=',round(s,6)) order by accountid separator ' ') from (select accountid, "
    "sum(debit-credit) as s from journaltrans where approved=1 group by accountid having abs(sum(debit-credit))"
    ">0.000001) as a";

TEST_F(CutOffTest, TheNewDatabaseStartsFromTheClosingBalances)
{
    company();
    std::vector<double> phases;
    bool injected = false;
    cutoffdatabase(current, settings, [&](tcutoffphase p, double f) {
        // Collects the reported fractions; the last one has to be exactly 1.0, so a finished
        // cut-off always ends its progress at the full mark.
        phases.push_back(f);
        // Work saved by someone else once the cut-off has begun is not in it.
        if (p == tcutoffphase::tables && !injected) {
            // The callback may come more than once within a phase. The flag keeps the rows from
            // being inserted twice.
            injected = true;
            // A connection of its own, as another user would have, so these rows are saved apart
            // from whatever the cut-off is reading. It is a new session, hence foreign key checks
            // have to be switched off again.
            ztest::RawConnection other(dbname());
            other.exec("set foreign_key_checks=0");
            other.exec("insert into customer (id,name) values ('LATE','Saved meanwhile')");
            other.exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values "
                       "('JL','2026-04-01','11.001',9,0,'HO'),('JL','2026-04-01','31.001',0,9,'HO')");
        }
    });
    ASSERT_TRUE(newexists());
    EXPECT_EQ(phases.back(), 1.0);

    // The opening journal: the old balances without the late lines and
    // without the unapproved ones; debits equal credits.
    raw().exec("use " + dbname());
    // Takes the late lines out of the old database, so that the closing balances read next are
    // those of the moment the cut-off began.
    raw().exec("delete from journaltrans where jtid='JL'");
    const std::string closing = inold(accountbalances);
    // Checked against literal figures first; otherwise the comparison that follows would also pass
    // if both databases returned the same wrong balances.
    EXPECT_EQ(closing, "11.001=650.000000 13.001=300.000000 21.002=50.000000 31.001=-1000.000000");
    EXPECT_EQ(innew(accountbalances), closing);
    // Debits are 650 + 300 + 50 = 1000 against a single credit of 1000, in four lines: one for
    // each account that still has a balance.
    EXPECT_EQ(innew("select concat(sum(debit),'/',sum(credit),'/',count(*)) from journaltrans"), "1000/1000/4");
    EXPECT_EQ(innew("select concat(debit,'/',credit) from journaltrans where accountid='21.002'"), "50/0")
        << "a credit-side account in debit stays on the debit side";
    EXPECT_EQ(innew("select concat(jtid,'/',memo,'/',division) from journal"), "JOURNAL-HO/CO-HO/HO");
    // The late customer is in the old database by now, so its absence here shows that master data
    // too is read as of the start.
    EXPECT_EQ(innew("select count(*) from customer where id='LATE'"), "0");

    // Open invoices under their numbers, each open for what it owed, in its
    // currency and rates; the same balance as before.
    EXPECT_EQ(innew("select group_concat(concat(a.purchaseid,'/',a.kind,'/',a.currtrans,'/',a.ratedefault,'/',"
                    "a.rateused,'/',b.debit,'/',b.currtrans) order by a.purchaseid separator ' ') from purchase a "
                    "join purchaseexpensesdetail b on b.purchaseid=a.purchaseid"),
              "PI-1/2/IDR/1/1/150/IDR PI-2/2/USD/15500/15000/10/USD");
    // Asks the application's own balance code and not a query written for the test. The new
    // database holds one amount per open invoice where the old one has lines and payments, and
    // both forms have to give the supplier the same debt.
    auto payable = [&](const std::string &db) {
        kit::tmysqlconnection c;
        connect(c, db);
        tdmsupplierbalancemo m(&c);
        return m.getsupplierbalance("S1", {}, {}, {}, {}, nullptr, true, 1.0, "IDR");
    };
    // The amounts are summed as doubles along different paths, so they are compared within a
    // tolerance.
    EXPECT_NEAR(payable(newdb), payable(dbname()), 1e-9);
    // Like the purchases, an open sale arrives as kind 2, with its amount in the expenses table,
    // and keeps its number, customer and salesman.
    EXPECT_EQ(innew("select concat(salesid,'/',customerid,'/',billto,'/',salesmanid) from sales where kind=2"),
              "SI-1/C1/C1/M1");
    EXPECT_EQ(innew("select debit from salesexpensesdetail where salesid='SI-1'"), "300");

    // Stock lots with what is left; the used-up lot is gone.
    EXPECT_EQ(innew("select group_concat(concat(transid,'/',productid,'/',invin,'/',invout,'/',invvalue,'/',"
                    "transtype,'/',supplier)) from inventory"),
              "CUTOFFHO/P1/6/0/5/99/S1");
    // Points, giros, down payments.
    EXPECT_EQ(innew("select concat(purchaseid,'/',qtyin) from purchasepoint"), "CO-S1/3");
    // The points come with a purchase of their own that is already marked paid in full. It has no
    // expense row, as the join above lists just PI-1 and PI-2.
    EXPECT_EQ(innew("select concat(memo,'/',paidinfull) from purchase where purchaseid='CO-S1'"),
              "Cut-Off supplier point/1");
    EXPECT_EQ(innew("select group_concat(transid) from suppliergiro"), "G1");
    EXPECT_EQ(innew("select concat(id,'/',debit,'/',paymenttype,'/',usercreate) from customerdp"), "CO-C1/0/2/cutter")
        << "netting to 0 it is still carried, with the latest row's payment type";

    // Master data as it was; history stays behind.
    EXPECT_EQ(innew("select group_concat(id order by id) from customer"), "C1");
    EXPECT_EQ(innew("select name from company"), inold("select name from company"));
    EXPECT_EQ(innew("select version from version"), inold("select version from version"));
    // The detail and payment tables are empty even though invoices were carried, because what is
    // owed has been put into one expense row for each of them.
    for (const char *t : {"salesorder", "salesdetail", "purchasedetail", "purchasepayments", "logtransactions",
                          "general_log", "journalclose"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(innew(std::string("select count(*) from ") + t), "0");
    }
    // The cut-off is recorded in the old database under the user from the settings. The new one
    // has no such entry, as its log was found empty above.
    EXPECT_EQ(inold("select count(*) from logtransactions where summary='CUTOFF => " + newdb +
                    "' and fromtransaction=99 and userid='cutter'"),
              "1");
    EXPECT_EQ(inold("select count(*) from salesorder"), "1") << "the old database keeps its history";
}

// Consignments go over while they are open: an open one with its returns,
// lines and payments; one paid in full stays behind with everything of it.
TEST_F(CutOffTest, OnlyOpenConsignmentsAreCarried)
{
    company();
    // PCR-2 is itself not marked paid, yet it has to stay behind because PC-2, which it refers to,
    // is. Whether a return is carried therefore depends on the document in purchaseidref and not
    // on its own flag.
    raw().exec("insert into purchaseconsign (purchaseid,purchaseidref,purchasedate,kind,supplierid,paidinfull) values "
               "('PC-1','PC-1','2025-10-01',0,'S1',0),('PCR-1','PC-1','2025-10-05',1,'S1',0),"
               "('PC-2','PC-2','2025-11-01',0,'S1',1),('PCR-2','PC-2','2025-11-05',1,'S1',0)");
    // The lines follow the same rule: the one of PCR-2 goes by the state of PC-2, two steps away
    // from the line's own document number.
    raw().exec("insert into purchaseconsigndetail (transdate,purchaseid,purchaseidref,productid) values "
               "('2025-10-01','PC-1','PC-1','P1'),('2025-10-05','PCR-1','PC-1','P1'),"
               "('2025-11-01','PC-2','PC-2','P1'),('2025-11-05','PCR-2','PC-2','P1')");
    // Payments have numbers of their own and are tied to the consignment by the reference alone,
    // so PCP-1 goes over with PC-1 and PCP-2 stays with PC-2.
    raw().exec("insert into purchaseconsignpayments (purchaseid,purchaseidref,transdate,supplierid) values "
               "('PCP-1','PC-1','2025-10-10','S1'),('PCP-2','PC-2','2025-11-10','S1')");
    // The same pattern on the sales side: SC-1 is open and has a return, SC-2 is paid and has a
    // return that is not marked so.
    raw().exec("insert into salesconsign (salesid,salesidref,salesdate,kind,customerid,paidinfull) values "
               "('SC-1','SC-1','2025-10-01',0,'C1',0),('SCR-1','SC-1','2025-10-02',1,'C1',0),"
               "('SC-2','SC-2','2025-11-01',0,'C1',1),('SCR-2','SC-2','2025-11-02',1,'C1',0)");
    raw().exec("insert into salesconsigndetail (transdate,salesid,salesidref,productid) values "
               "('2025-10-01','SC-1','SC-1','P1'),('2025-10-02','SCR-1','SC-1','P1'),"
               "('2025-11-01','SC-2','SC-2','P1'),('2025-11-02','SCR-2','SC-2','P1')");
    // An empty callback is allowed; progress reporting is optional.
    cutoffdatabase(current, settings, {});
    ASSERT_TRUE(newexists());
    const struct {
        const char *table, *column, *carried;
    } cases[] = {
        {"purchaseconsign", "purchaseid", "PC-1,PCR-1"},
        {"purchaseconsigndetail", "purchaseid", "PC-1,PCR-1"},
        {"purchaseconsignpayments", "purchaseid", "PCP-1"},
        {"salesconsign", "salesid", "SC-1,SCR-1"},
        {"salesconsigndetail", "salesid", "SC-1,SCR-1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // Sorted inside group_concat, since without an order the server may join the ids in any
        // sequence.
        EXPECT_EQ(innew(std::string("select group_concat(") + c.column + " order by " + c.column + ") from " +
                        c.table),
                  c.carried);
    }
    EXPECT_EQ(inold("select count(*) from purchaseconsign"), "4") << "the old database keeps them all";
}

TEST_F(CutOffTest, RefusalsChangeNothing)
{
    // Makes the target name taken. The database is empty, so any table found in it at the end
    // would have come from a cut-off that should have been refused.
    raw().exec("create database " + newdb);
    struct {
        QString name;
        const char *key;
    } const cases[] = {{QString::fromStdString(newdb), "str_dbexists"},
                       {QString(), "str_dbempty"},
                       {QStringLiteral("x`; drop database y"), "str_dbnameinvalid"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        settings.database = c.name;
        try {
            cutoffdatabase(current, settings);
            ADD_FAILURE();
        } catch (const tcreatedbrefusal &e) {
            EXPECT_EQ(e.key(), QString::fromLatin1(c.key));
        }
    }
    // database() is the new database here, because innew has just switched to it.
    EXPECT_EQ(innew("select count(*) from information_schema.tables where table_schema=database()"), "0");
    // A refused cut-off must not be recorded either; company() was not called, so the log has no
    // other entries.
    EXPECT_EQ(inold("select count(*) from logtransactions"), "0");
}

TEST_F(CutOffTest, AFailureHalfwayLeavesNoNewDatabase)
{
    company();
    // A copy near the end names a table this database lacks.
    raw().exec("rename table excratehistories to excratehistories_gone");
    // A database error and not a tcreatedbrefusal: the settings are fine, and the cut-off breaks
    // off when a statement fails on the server.
    EXPECT_THROW(cutoffdatabase(current, settings), kit::DatabaseError);
    EXPECT_FALSE(newexists());
    // The log entry stands for a finished cut-off, so a failed one must leave none in the old
    // database.
    EXPECT_EQ(inold("select count(*) from logtransactions where summary like 'CUTOFF%'"), "0");
    raw().exec("use " + dbname());
    raw().exec("rename table excratehistories_gone to excratehistories");
    // Runs over the same connection and settings as the failed attempt, so this also shows that
    // the failure left current fit for use.
    cutoffdatabase(current, settings); // the name is free again
    EXPECT_TRUE(newexists());
}

// The opening journal has no line for an account of another category than
// 0 to 4 whatever its balance, nor for a balance within a millionth of
// zero, the millionth itself included.
TEST_F(CutOffTest, NoOpeningLineForOtherCategoriesOrAMillionth)
{
    // Z5A and Z5B lie outside the categories that are carried; the others lie inside, so for those
    // it is the size of the balance that decides.
    raw().exec("insert into account (id,name,accountcategory) values ('Z5A','Category five',5),"
               "('Z5B','Category five too',5),('Z0','Millionth',0),('Z0C','Millionth in credit',0),"
               "('Z1','Millionth credit side',1),('Z3','Category three',3),('Z4','Category four',4)");
    // J6 gives the category five accounts 20 on either side, far above the limit, and they still
    // get no line. J7 puts each of its accounts exactly one millionth from zero, in debit and in
    // credit, so a comparison that let the limit itself through would show up. J8 leaves 4 on each
    // side, which has to be carried.
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,approved) values "
               "('J6','2026-02-01','Z5A',20,0,'HO',1),('J6','2026-02-01','Z5B',0,20,'HO',1),"
               "('J7','2026-02-01','Z0',0.000001,0,'HO',1),('J7','2026-02-01','Z1',0,0.000001,'HO',1),"
               "('J7','2026-02-01','Z0C',0,0.000001,'HO',1),"
               "('J8','2026-02-01','Z3',4,0,'HO',1),('J8','2026-02-01','Z4',0,4,'HO',1)");
    cutoffdatabase(current, settings);
    ASSERT_TRUE(newexists());
    // Just the two accounts of J8 remain, each on the side its balance was on. This test does not
    // call company(), so no other journal lines mix in.
    EXPECT_EQ(innew("select group_concat(concat(accountid,'=',debit,'/',credit) order by accountid) from "
                    "journaltrans"),
              "Z3=4/0,Z4=0/4");
}

} // namespace
