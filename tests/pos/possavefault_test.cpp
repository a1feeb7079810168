// The cashier's save when the connection goes at its commit: the sale is
// saved whole or not at all, the cashier is told which, a sale not saved
// stays on screen and saves once when tried again.
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/statementhook.h"
#include "posfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using ztest::ps;

// Works in two passes: a clean save records the statements sent, which gives the position of the
// commit, then a second identical sale has its connection killed at that position. Both passes
// must send the same statements for the position to hold.
class PosSaveFault : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        setright("009002", QStringLiteral("71"));
        setright("005001", QStringLiteral("IDR"));
        // Lets the rows below go in without the parent rows they refer to; the checks come back on
        // once seeding ends.
        raw().exec("set foreign_key_checks=0");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',creditlimit=1000000000 "
                   "where id='C1'");
        raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,taxtype,"
                   "costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values "
                   "('P1','Soap','PCS','PCS',1,0,1000,600,0,600,'13.001','51.001','41.001','41.003','21.002')");
        // Opening stock of 40, under transid PUR so that written() and the cleanup between the two
        // sales can leave it out.
        raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
                   "reference,datereference,transtype) values ('PUR',now()-interval 2 day,'HO','WH','P1',40,0,600,"
                   "'PUR','2026010100000000',1)");
        raw().exec("replace into paymenttype (id,name,kind,paymentacc) values (71,'Cash',0,'11.001')");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test early with the hook still set, holding pointers to this
        // fixture and to a local vector, so it is cleared here before the base teardown.
        kit::setstatementhook(nullptr);
        PosDbTest::TearDown();
    }
    // Enters 3 of P1 at 1000 and tenders 5000, but doesn't save. The checks are EXPECT because
    // ASSERT can't be used in a function that returns a value.
    tsalesposmodule &sale()
    {
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.salesmanid = QStringLiteral("S1");
        tsalesposmodule &m = open(d);
        EXPECT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        m.newline();
        QString code = QStringLiteral("P1");
        EXPECT_EQ(m.checkproduct(code), tentry::ok);
        EXPECT_EQ(m.enterproduct(code), tentry::ok);
        m.enterqty(3, true);
        EXPECT_TRUE(m.postline()) << ps(m.message());
        EXPECT_TRUE(m.tender(5000));
        return m;
    }
    // the statements the module's connection sends, or its end before the nth
    void watch(tsalesposmodule &m, std::vector<QByteArray> *sent, int killat = 0)
    {
        const kit::tmysqlconnection *conn = m.connection();
        const unsigned long thread = m.connection()->threadId();
        // Held by pointer so that copies of the hook share one count.
        auto n = std::make_shared<int>(0);
        kit::setstatementhook([this, conn, sent, killat, thread, n](const kit::tmysqlconnection &c, const QByteArray &sql) {
            // Other connections are neither recorded nor counted, so the kill sent through raw()
            // can't shift the count.
            if (&c != conn)
                return;
            if (sent)
                sent->push_back(sql.simplified());
            // With killat 5, four statements pass and the kill comes before the fifth. The
            // equality makes it fire once; 0 never kills.
            if (killat && ++*n == killat) {
                raw().exec("kill " + std::to_string(thread));
                // KILL only marks the session to end, so the server gets a moment to close it
                // before the statement goes out.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    std::string written()
    {
        // Row counts joined by slashes, so a single comparison covers all five tables.
        return raw().value("select concat_ws('/',(select count(*) from sales),(select count(*) from salesdetail),"
                           "(select count(*) from salespayments),(select count(*) from inventory where transid<>'PUR'),"
                           "(select count(*) from journaltrans))");
    }
};

TEST_F(PosSaveFault, TheConnectionLostAtTheCommitIsWholeOrNoneAndTold)
{
    std::vector<QByteArray> statements;
    {
        tsalesposmodule &m = sale();
        watch(m, &statements);
        ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
        kit::setstatementhook(nullptr);
    }
    const auto at = std::find(statements.begin(), statements.end(), QByteArray("COMMIT"));
    ASSERT_NE(at, statements.end());
    // Counted from one to match the hook: a COMMIT at index 11 gives 12.
    const int commit = static_cast<int>(at - statements.begin()) + 1;
    const std::string one = written();
    // Back to the seeded state, with the opening stock kept, so the second sale starts as the
    // first did.
    raw().exec("delete from sales");
    raw().exec("delete from salesdetail");
    raw().exec("delete from salespayments");
    raw().exec("delete from inventory where transid<>'PUR'");
    raw().exec("delete from journaltrans");

    // gone just before the commit: nothing written, the sale still entered
    tsalesposmodule &m = sale();
    watch(m, nullptr, commit);
    bool ok = true;
    EXPECT_NO_THROW(ok = m.save());
    kit::setstatementhook(nullptr);
    // Either result is accepted, but a reported failure must leave no rows and keep the entered
    // line and payment.
    if (!ok) {
        EXPECT_EQ(ps(m.message()), "str_rollbackmsg");
        EXPECT_EQ(written(), "0/0/0/0/0");
        EXPECT_EQ(m.sqlsalesdetail->recordCount(), 1);
        EXPECT_EQ(m.sqlpaymentdetail->recordCount(), 1);
        m.startedit();
        ASSERT_TRUE(m.save()) << ps(m.message()) << ps(m.error());
    }
    // saved once, whichever way it went
    EXPECT_EQ(written(), one);
    // 40 less 3; a sale saved twice would leave 34.
    EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory"), "37");
}

} // namespace
