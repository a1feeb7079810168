// The cashier's row as the document family's table test checks every row:
// complete against the schema, the rights catalogue, the templates and the
// language texts; its module, made through the row, draws and gives back a
// number, saves a small sale (with `posted` as the option says), writes
// the audit rows of editing and deleting with code 10 and the cashier
// window's labels, and deletes the sale with its stock and journal.
#include "app/logtransactions.h"
#include "app/main.h"
#include "dataentry/engine/docmodule.h"
#include "pos/engine/posmode.h"
#include "pos/frmsalespos.h"
#include "posfixture.h"
#include "sales/rowchecks.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using ztest::ps;
using namespace ztest::rows;

// Turns the plain C strings of the mode and family tables into the QString the lookups take.
QString L(const char *t) { return QString::fromLatin1(t); }

TEST(PosDocMode, RowIsCompleteAgainstSchemaRightsTemplatesAndTexts)
{
    // The forms must be registered first, or the lookup of the mode's class name below would find
    // nothing.
    registerposforms();
    const tsalesmode &m = salesposmode();
    EXPECT_TRUE(tmainfo::hasform(L(m.classname)));
    EXPECT_NE(documentkind(L(m.countercolumn)), nullptr);
    EXPECT_TRUE(documentLogWindows().contains(L(m.logwindow)));
    EXPECT_NE(findLogKind(m.logcode), nullptr);
    const auto schema = schemamap();
    const tdocfamily &f = *m.family;
    // The column names come from the document family, except posted, which is named outright. All
    // must be in the header table of the schema.
    for (const char *column : {f.idcolumn, f.idrefcolumn, f.datecolumn, f.timecolumn, f.partycolumn, "posted"})
        EXPECT_TRUE(schema.at(f.headertable).count(column)) << column;
    const auto rights = rightids();
    const tdocrights &r = m.rights;
    // The right's id is made from the mode and the item together, so a wrong entry in either shows
    // up as an id the catalogue lacks.
    for (const char *item : {r.editsaved, r.autonumber, r.redesign, r.exportfile, r.print, r.preview})
        EXPECT_TRUE(rights.count(ps(docmoderight(m, item)))) << ps(docmoderight(m, item));
    for (const char *t : {"transaction/SalesPOSA", "report/salespayment", "report/SalesPaymentsPOS"})
        for (const char *lang : {"-EN.kvo", "-ID.kvo"})
            EXPECT_TRUE(QFile::exists(zomreltest::sourcePath("/data/") + L(t) + L(lang))) << t << lang;
    for (const char *file : {"english-standard.txt", "Indonesia.txt"}) {
        const auto keys = langkeys(file);
        for (const char *key : {m.captionkey, m.paymentskey, m.orderlabelkey})
            EXPECT_TRUE(keys.count(key)) << file << " " << key;
    }
}

class PosDocModeLife : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        // The base class comes first because it inserts customer C1, which the update below
        // changes.
        PosDbTest::SetUp();
        // With the checks off, MySQL takes rows whose parent rows do not exist. The setting holds
        // for this connection only, so the modules, each on a connection of its own, are not
        // affected.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                   "taxtype,costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P1','8991001',"
                   "'Soap','PCS','PCS',1,0,1000,600,1,600,'13.001','51.001','41.001','41.003','21.002')");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001' where id='C1'");
        // Forty pieces at 600 come in two days before the sale, so the two sold later are covered
        // by stock that already has a cost.
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,'HO',"
                   "'WH','','P1','',40,0,600,'PUR1','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
        setright("053018", true);
        setright("053022", true);
    }
    // The division's number counter, read past the module so that the test sees what is stored in
    // the database.
    std::string counter() { return raw().value("select salesidno from division where id='HO'"); }
    std::string logrows() { return raw().value("select count(*) from logtransactions where fromtransaction=10"); }
};

TEST_F(PosDocModeLife, DrawsSavesEditsAndDeletesWithItsOwnAuditRows)
{
    // Each round opens another register on the same database. The number used in the first round
    // stays used, so the counter is read afresh in each.
    for (bool posted : {true, false}) {
        SCOPED_TRACE(posted);
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.posted = posted;
        tsalesposmodule &m = open(d);
        // Replaces the units the fixture loaded with the single one the product uses.
        m.context().units = {{QStringLiteral("PCS"), 1, {}, {}}};
        const std::string before = counter();
        ASSERT_TRUE(m.newsale()) << ps(m.message());
        EXPECT_EQ(std::stoi(counter()), std::stoi(before) + 1);
        // The number is drawn as soon as the sale is begun, so giving up an unsaved sale must take
        // the counter back to where it was. The next newsale() raises it again, which is why the
        // later checks expect one more than before, not two.
        m.givebacknumber();
        m.sqlsales->cancel();
        EXPECT_EQ(counter(), before);

        ASSERT_TRUE(m.newsale()) << ps(m.message());
        const std::string id = field(m, "salesid");
        ASSERT_EQ(m.entercustomer(), tentry::ok) << ps(m.message());
        m.newline();
        QString code = QStringLiteral("P1");
        ASSERT_EQ(m.checkproduct(code), tentry::ok);
        // The line gets its product between the check of the code and the step that enters the
        // product.
        m.sqlsalesdetail->fieldByName(QStringLiteral("productid"))->setAsString(code);
        ASSERT_EQ(m.enterproduct(code), tentry::ok) << ps(m.message());
        m.enterqty(2, true);
        ASSERT_TRUE(m.postline()) << ps(m.message());
        ASSERT_TRUE(m.save()) << ps(m.message()) << " " << ps(m.error());
        // For a posted sale the text is 01-1: kind 0, posted 1, and the last two columns run
        // together as -1. In MySQL concat gives null if one part is null, so a match also shows
        // that none of the four is.
        EXPECT_EQ(raw().value("select concat(kind,posted,memo,accepted) from sales where salesid='" + id + "'"),
                  std::string("0") + (posted ? "1" : "0") + "-1");
        m.givebacknumber(); // a saved sale keeps its number
        EXPECT_EQ(std::stoi(counter()), std::stoi(before) + 1);

        // Clears what came before, so that the counts below cover only the edit and the deletion.
        raw().exec("delete from logtransactions");
        ASSERT_TRUE(m.opendocument(QString::fromStdString(id)));
        m.sqlsales->edit();
        m.startedit();
        EXPECT_TRUE(m.writeeditlog(QStringLiteral("2,000")));
        EXPECT_EQ(logrows(), "1");
        const std::string summary = raw().value("select summary from logtransactions");
        // rfind from position 0 tests for a prefix, so the summary may go on after the total. The
        // total matches two pieces at 1000.
        EXPECT_EQ(summary.rfind("EDIT TRANSACTION => ID:" + id + "; CUSTOMER:C1; TOTAL:2,000", 0), 0u) << summary;
        m.sqlsales->cancel();
        m.aftercancel();
        m.givebacknumber(); // nor after an edit given up
        EXPECT_EQ(std::stoi(counter()), std::stoi(before) + 1);

        ASSERT_TRUE(m.opendocument(QString::fromStdString(id)));
        ASSERT_TRUE(m.deletedocument(QStringLiteral("2,000"))) << ps(m.message());
        EXPECT_EQ(raw().value("select count(*) from sales where salesid='" + id + "'"), "0");
        EXPECT_EQ(raw().value("select count(*) from salesdetail where salesid='" + id + "'"), "0");
        EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "0");
        // One row from the edit and one from the deletion. The edit's row stays although that edit
        // was cancelled.
        EXPECT_EQ(logrows(), "2");
    }
}

} // namespace
