// The sales engine alone, without a window and without the widget
// libraries: an invoice entered through the document module and saved on
// a company database takes its goods first in, first out from the stock
// ledger and writes one balanced journal entry.
#include "app/companyconnection.h"
#include "finance/journalassert.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/salesdocmodule.h"
#include "support/templatedb.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class SalesEngine : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,"
                   "receivableacc,salesdiscacc) values ('C1','Toko Maju',1,0,0,1,1,'12.001','41.004')");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                   "costprice,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values "
                   "('P1','','Soap','PCS','PCS',1,0,1000,600,600,1,'13.001','51.001','41.001','41.003','21.002'),"
                   "('P2','','Shampoo','PCS','PCS',1,0,2500,2000,2000,1,'13.001','51.001','41.001','41.003',"
                   "'21.002')");
        // P1 in two lots, the older cheaper; P2 in one
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values "
                   "('PUR1',now()-interval 3 day,'HO','WH','','P1','',3,0,500,'PUR1','2026010100000001',1),"
                   "('PUR2',now()-interval 2 day,'HO','WH','','P1','',10,0,700,'PUR2','2026010200000001',1),"
                   "('PUR3',now()-interval 2 day,'HO','WH','','P2','',10,0,2000,'PUR3','2026010200000002',1)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    tsalesdocmodule &open()
    {
        tsalescontext c;
        c.userid = QStringLiteral("tester");
        c.right = [](const QString &id) {
            // numbered from the division's counter, below cost allowed
            return id == QStringLiteral("053018") || id == QStringLiteral("053022") ? QVariant(true) : QVariant();
        };
        c.defcurrency = QStringLiteral("IDR");
        c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        doc = std::make_unique<tsalesdocmodule>(*salestransmode(1), &conn, trans.get(), c);
        doc->openlists();
        doc->openlist();
        return *doc;
    }
    void addline(const char *product, double qty)
    {
        doc->newline();
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(doc->checkproduct(code), tentry::ok);
        doc->sqlsalesdetail->fieldByName(QStringLiteral("productid"))->setAsString(code);
        ASSERT_EQ(doc->enterproduct(code), tentry::ok) << s(doc->message());
        doc->enterqty(qty, true);
        ASSERT_TRUE(doc->postline()) << s(doc->message());
    }

    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesdocmodule> doc;
};

TEST_F(SalesEngine, InvoiceTakesItsStockFirstInFirstOutAndWritesABalancedJournal)
{
    tsalesdocmodule &d = open();
    d.newdocument();
    ASSERT_EQ(d.choosedivision(QStringLiteral("HO")), tentry::ok) << s(d.message());
    ASSERT_TRUE(d.numberdrawn());
    d.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
    ASSERT_EQ(d.entercustomer(), tentry::ok) << s(d.message());
    addline("P1", 5); // 3 from PUR1 at 500, 2 from PUR2 at 700
    addline("P2", 1);
    ASSERT_TRUE(d.save()) << s(d.message()) << " " << s(d.error());
    EXPECT_FALSE(d.numberdrawn()); // the save kept it
    const std::string id = s(d.documentid());
    ASSERT_FALSE(id.empty());

    // the stock rows: each lot taken at its own value, in the order of the lots
    EXPECT_EQ(raw().value("select group_concat(concat(productid,'/',reference,':',invout+0,':',invvalue+0,':',"
                          "transtype) order by productid,reference) from inventory where transid='" + id + "'"),
              "P1/PUR1:3:500:3,P1/PUR2:2:700:3,P2/PUR3:1:2000:3");
    // the lines' cost
    EXPECT_EQ(raw().value("select group_concat(concat(productid,':',cogs+0) order by productid) from salesdetail "
                          "where salesid='" + id + "'"),
              "P1:2900,P2:2000");
    // one entry, balanced, with the cost of goods sold against the stock
    EXPECT_TRUE(ztest::balancedentry(raw(), id));
    EXPECT_TRUE(ztest::balancedentry(d.lastjournal()));
    EXPECT_EQ(raw().value("select sum(debit)-sum(credit) from journaltrans where jtid='" + id +
                          "' and accountid='51.001'") + "",
              raw().value("select sum(credit)-sum(debit) from journaltrans where jtid='" + id +
                          "' and accountid='13.001'"));
    EXPECT_EQ(std::stod(raw().value("select sum(debit)-sum(credit) from journaltrans where jtid='" + id +
                                    "' and accountid='51.001'")),
              4900);
    // the receivable is the invoice's net
    EXPECT_NEAR(std::stod(raw().value("select sum(debit)-sum(credit) from journaltrans where jtid='" + id +
                                      "' and accountid='12.001'")),
                d.totals().salesnet, 0.005);

    // deleted through the engine: its stock rows and journal lines go with it
    ASSERT_TRUE(d.opendocument(QString::fromStdString(id)));
    ASSERT_TRUE(d.deletedocument(QStringLiteral("0"))) << s(d.message());
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from salesdetail where salesid='" + id + "'"), "0");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
