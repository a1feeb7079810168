// The document number of a sales document and what a refused save leaves:
// a refused draw leaves no number, a document without one is never written,
// and a refused save followed by the next document leaves no row behind.
#include "salesfixture.h"

namespace {

using ztest::s;

class SalesNumbering : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        ztest::SalesDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',"
                   "salesdiscacc='41.003',taxacc='21.002'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=0 where id='C1'");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                   "invin,invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,"
                   "'HO','WH','','P1','',10,0,6000,'PUR1','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
        open(1, false, {{QStringLiteral("053018"), true}});
    }
    std::string id() { return s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString()); }
    std::string counter() { return raw().value("select salesidno from division where id='HO'"); }
    // rows of the document kinds a sale writes
    std::string rows()
    {
        std::string all;
        for (const char *t : {"sales", "salesdetail", "salespayments", "inventory where transtype<>1", "journaltrans",
                              "logtransactions"})
            all += std::string(t) + ":" + raw().value(std::string("select count(*) from ") + t) + " ";
        return all;
    }
};

TEST_F(SalesNumbering, ARefusedSaveFollowedByTheNextDocumentLeavesNoRow)
{
    const std::string none = rows();
    // the stock is sold elsewhere meanwhile: refused
    startdocument();
    addline("P1", 5);
    raw().exec("update inventory set invin=2 where transid='PUR1'");
    const std::string refused = id();
    ASSERT_FALSE(doc->save());
    EXPECT_EQ(doc->message(), QStringLiteral("str_stockshortage"));
    EXPECT_EQ(rows(), none);
    raw().exec("update inventory set invin=10 where transid='PUR1'");

    // the caller goes on with the next document without cancelling
    startdocument();
    EXPECT_NE(id(), refused);
    addline("P1", 3);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    const std::string saved = id();
    EXPECT_EQ(raw().column("select salesid from sales"), std::vector<std::string>{saved});
    EXPECT_EQ(raw().value("select count(*) from salesdetail where salesid<>'" + saved + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from inventory where transtype<>1 and transid<>'" + saved + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid<>'" + saved + "'"), "0");
    EXPECT_EQ(raw().value("select sum(invout) from inventory"), "3");

    // a save that failed in the database (a duplicate number) is not sent
    // again with every later save of the station
    startdocument();
    addline("P1", 1);
    raw().exec("insert into sales (salesid,salesdate,customerid,division) values ('" + id() +
               "',curdate(),'C1','HO')");
    const std::string taken = id();
    ASSERT_FALSE(doc->save());
    EXPECT_EQ(doc->message(), QStringLiteral("str_rollbackmsg"));
    EXPECT_NE(doc->error().indexOf(QStringLiteral("Duplicate entry")), -1) << s(doc->error());
    raw().exec("delete from sales where salesid='" + taken + "'");
    startdocument();
    addline("P1", 1);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    EXPECT_EQ(raw().value("select count(*) from sales"), "2");
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + taken + "'"), "0");
    EXPECT_EQ(raw().value("select sum(invout) from inventory"), "4");
}

TEST_F(SalesNumbering, ARefusedDrawLeavesNoNumberAndADocumentWithoutOneIsNotWritten)
{
    const std::string none = rows();
    const std::string format = raw().value("select frmsalesid from division where id='HO'");
    doc->newdocument();
    ASSERT_EQ(doc->choosedivision(QStringLiteral("HO")), tentry::ok);
    const std::string first = id();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(counter(), "1");
    // the division chosen again while its format cannot number: the first
    // number went back and the document holds none
    raw().exec("update division set frmsalesid='SALES' where id='HO'");
    EXPECT_EQ(doc->choosedivision(QStringLiteral("HO")), tentry::refused);
    EXPECT_FALSE(doc->message().isEmpty());
    EXPECT_EQ(id(), "");
    EXPECT_EQ(counter(), "0");

    doc->sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    doc->entercustomer();
    addline("P1", 1);
    EXPECT_FALSE(doc->save());
    EXPECT_EQ(doc->message(), QStringLiteral("str_transid"));
    EXPECT_EQ(rows(), none);

    // the division numbers again: the document gets the number back
    raw().exec("update division set frmsalesid=" + ztest::sqlLiteral(raw(), format) + " where id='HO'");
    EXPECT_EQ(doc->choosedivision(QStringLiteral("HO")), tentry::ok);
    EXPECT_EQ(id(), first);
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    EXPECT_EQ(raw().column("select salesid from sales"), std::vector<std::string>{first});
}

} // namespace
