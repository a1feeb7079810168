// The cashier's sale on the sales document module: the row of the document
// family, the presets of a new sale, numbering from the division's counter
// by two registers at once with the give-back of a cancel, a typed number
// checked before it is taken and again at the save, the divisions the user
// may use, and the tax names of the line grid.
#include "dataentry/engine/docmodule.h"
#include "pos/engine/posmode.h"
#include "finance/journalassert.h"
#include "posfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using ztest::ps;

class PosSale : public ztest::PosDbTest {};

TEST(PosMode, IsOneRowOfTheSalesFamilyWithoutTheButtonBar)
{
    registerposmodes();
    registerposmodes();
    const tsalesmode &m = salesposmode();
    EXPECT_EQ(std::count(docmodes().begin(), docmodes().end(), &m), 1);
    EXPECT_EQ(m.family, &salesfamily);
    EXPECT_FALSE(m.buttonbar);
    EXPECT_EQ(m.listkind, 0);
    EXPECT_EQ(m.logcode, 10);
    EXPECT_STREQ(m.countercolumn, "salesidno");
    EXPECT_EQ(ps(docmoderight(m, m.rights.autonumber)), "053018");
    EXPECT_EQ(ps(docmoderight(m, m.rights.editsaved)), "053003");
    EXPECT_STREQ(m.reporttemplate, "transaction/SalesPOSA");
    EXPECT_STREQ(m.statefile, "./config/frmsalespos.sta");
}

TEST_F(PosSale, ANewSaleTakesTheCashiersPresets)
{
    setright("053018", true);
    tposdefaults d;
    d.division = QStringLiteral("HO");
    d.customerid = QStringLiteral("C1");
    d.salesmanid = QStringLiteral("S9");
    d.shipment = 2;
    d.taxprint = true;
    tsalesposmodule &m = open(d);
    ASSERT_TRUE(m.newsale()) << ps(m.message());
    EXPECT_EQ(field(m, "division"), "HO");
    EXPECT_FALSE(field(m, "salesid").empty());
    EXPECT_EQ(field(m, "kind"), "0");
    EXPECT_EQ(field(m, "memo"), "-");
    EXPECT_EQ(field(m, "memoedit"), "-");
    EXPECT_EQ(field(m, "accepted"), "1");
    EXPECT_EQ(m.sqlsales->fieldByName(QStringLiteral("dateaccepted"))->asDateTime().date(),
              m.sqlsales->fieldByName(QStringLiteral("salesdate"))->asDate());
    EXPECT_EQ(field(m, "customerid"), "C1");
    EXPECT_EQ(field(m, "salesmanid"), "S9");
    EXPECT_EQ(field(m, "shipment"), "2");
    EXPECT_EQ(field(m, "taxprint"), "1");
    EXPECT_EQ(field(m, "printed"), "0");
    EXPECT_EQ(field(m, "paidinfull"), "0");
}

TEST_F(PosSale, ADivisionTheUserMayNotUseStartsNoSale)
{
    setright("053018", true);
    setright("003001", QStringLiteral("BR"));
    tposdefaults d;
    d.division = QStringLiteral("HO");
    tsalesposmodule &m = open(d);
    const std::string counter = raw().value("select salesidno from division where id='HO'");
    EXPECT_FALSE(m.newsale());
    EXPECT_EQ(ps(m.message()), "str_divisionnotallowed");
    EXPECT_NE(m.sqlsales->state(), kit::DataSetState::Insert);
    EXPECT_EQ(raw().value("select salesidno from division where id='HO'"), counter);
}

TEST_F(PosSale, TheDivisionListIsTheUsersDivisions)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into division (id,description,isgroup) values ('A','Shop A',0),('B','Shop B',0),"
               "('C','Shop C',0)");
    raw().exec("set foreign_key_checks=1");
    setright("003001", QStringLiteral("A;B"));
    tsalesposmodule &m = open();
    std::vector<std::string> ids;
    for (m.sqldivision->first(); !m.sqldivision->eof(); m.sqldivision->next())
        ids.push_back(ps(m.sqldivision->fieldByName(QStringLiteral("id"))->asString()));
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B"}));
}

TEST_F(PosSale, TwoRegistersNeverShareANumberAndACancelGivesBackOnlyTheLast)
{
    setright("053018", true);
    tposdefaults d;
    d.division = QStringLiteral("HO");
    tsalesposmodule &a = open(d);
    tsalesposmodule &b = open(d);
    std::set<std::string> seen;
    auto counter = [this] { return std::stoi(raw().value("select salesidno from division where id='HO'")); };
    const int start = counter();
    for (int i = 0; i < 1000; ++i) {
        for (tsalesposmodule *m : {&a, &b}) {
            ASSERT_TRUE(m->newsale()) << ps(m->message());
            const std::string id = field(*m, "salesid");
            ASSERT_TRUE(seen.insert(id).second) << id << " twice";
        }
        // register a cancels while b's later number stands: a's stays used
        if (i % 100 == 0) {
            a.givebacknumber();
            a.sqlsales->cancel();
            ASSERT_EQ(counter(), start + 2 * (i + 1));
        }
    }
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_EQ(counter(), start + 2000);
    // b holds the last number: its cancel gives it back, and it is drawn again
    const std::string last = field(b, "salesid");
    b.givebacknumber();
    b.sqlsales->cancel();
    EXPECT_EQ(counter(), start + 1999);
    ASSERT_TRUE(a.newsale());
    EXPECT_EQ(field(a, "salesid"), last);
    EXPECT_EQ(counter(), start + 2000);
}

TEST_F(PosSale, ATypedNumberIsRefusedWhenEmptyOrUsedAndCheckedAgainAtTheSave)
{
    tposdefaults d;
    d.division = QStringLiteral("HO");
    tsalesposmodule &m = open(d);
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into sales (salesid,salesidref,salesdate,kind,division,customerid) values "
               "('POS-1','POS-1',curdate(),0,'HO','C1')");
    raw().exec("set foreign_key_checks=1");
    ASSERT_TRUE(m.newsale());
    EXPECT_TRUE(field(m, "salesid").empty()); // no counter without "053018"
    EXPECT_EQ(m.entertypednumber(QStringLiteral("  ")), tentry::empty);
    EXPECT_EQ(m.entertypednumber(QStringLiteral("POS-1")), tentry::duplicate);
    EXPECT_EQ(ps(m.message()), "str_transidexists");
    EXPECT_TRUE(field(m, "salesid").empty());
    ASSERT_EQ(m.entertypednumber(QStringLiteral("POS-2")), tentry::ok);
    EXPECT_EQ(field(m, "salesid"), "POS-2");
    // another register saves POS-2 meanwhile: the save says so, nothing written
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into sales (salesid,salesidref,salesdate,kind,division,customerid) values "
               "('POS-2','POS-2',curdate(),0,'HO','C2')");
    raw().exec("set foreign_key_checks=1");
    EXPECT_FALSE(m.save());
    EXPECT_EQ(ps(m.message()), "str_transidexists");
    EXPECT_EQ(raw().value("select customerid from sales where salesid='POS-2'"), "C2");
    EXPECT_EQ(field(m, "salesid"), "POS-2"); // the sale is still there to be given another number
    EXPECT_EQ(raw().value("select count(*) from sales where salesid='POS-2'"), "1");
}

TEST_F(PosSale, ATaxOfTwelveAndAHalfPercentShowsWhole)
{
    raw().exec("insert into taxes (id,name,percent,inclusive) values (77,'VAT',12.5,0)");
    tsalesposmodule &m = open();
    ASSERT_TRUE(m.sqltaxes->locate(QStringLiteral("id"), 77));
    EXPECT_EQ(ps(m.sqltaxes->fieldByName(QStringLiteral("name1"))->asString()), "VAT (12.5%)");
}

// The company's picture switch: off, the customer statement selects no
// `image` and the dataset has no such field; on, the picture is its last.
TEST_F(PosSale, TheCustomerPictureIsSelectedOnlyWhenPicturesAreShown)
{
    setright("053018", true);
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "pictures shown" : "no pictures");
        configure = [shown](tsalescontext &c) { c.showpicture = shown; };
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        tsalesposmodule &m = open(d);
        ASSERT_TRUE(m.newsale()) << ps(m.message());
        ASSERT_EQ(m.entercustomer(), tentry::ok) << ps(m.message());
        EXPECT_EQ(m.sqlcustomer->sql().contains(QStringLiteral("image")), shown) << ps(m.sqlcustomer->sql());
        ASSERT_GT(m.sqlcustomer->fieldCount(), 0);
        EXPECT_EQ(m.sqlcustomer->findField(QStringLiteral("image")) != nullptr, shown);
        EXPECT_EQ(m.sqlcustomer->fields().back()->name() == QLatin1String("image"), shown);
        EXPECT_EQ(ps(m.sqlcustomer->fieldByName(QStringLiteral("name"))->asString()), "Toko Maju");
    }
}

// The options' posting switch: on, the save takes the goods out of stock
// by lots and writes the journal (short stock refused); off, the sale is
// stored with `posted` 0, neither checked against the stock nor posted,
// for the posting run.
TEST_F(PosSale, ThePostingSwitchDecidesWhetherTheSaveTakesStockAndWritesTheJournal)
{
    setright("053018", true);
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
               "taxtype,costprice,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc) values ('P1','8991001','Soap',"
               "'PCS','PCS',1,0,1000,600,1,600,'13.001','51.001','41.001','41.003','21.002')");
    raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
               "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id='C1'");
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,'HO','WH',"
               "'','P1','',2,0,600,'PUR1','2026010100000001',1)");
    raw().exec("set foreign_key_checks=1");
    struct tcase {
        bool posted;
        double qty;
        bool saves;
        const char *stockrows; // the sale's own stock rows
        const char *flag;      // `posted` as stored
    };
    const tcase cases[] = {
        {false, 5, true, "0", "0"}, // more than the 2 in stock: not checked, nothing taken
        {true, 5, false, "0", ""},  // short: refused, nothing stored
        {true, 2, true, "1", "1"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.posted ? "posted, " : "stored, ") + std::to_string(c.qty));
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.posted = c.posted;
        tsalesposmodule &m = open(d);
        ASSERT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        m.newline();
        QString code = QStringLiteral("P1");
        ASSERT_EQ(m.checkproduct(code), tentry::ok);
        ASSERT_EQ(m.enterproduct(code), tentry::ok);
        m.enterqty(c.qty, true);
        ASSERT_TRUE(m.postline()) << ps(m.message());
        const std::string id = field(m, "salesid");
        const bool saved = m.save();
        EXPECT_EQ(saved, c.saves) << ps(m.message()) << ps(m.error());
        if (!c.saves) {
            EXPECT_EQ(ps(m.message()), "str_failsave");
        }
        EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), c.stockrows);
        EXPECT_EQ(raw().value("select coalesce(max(posted),'') from sales where salesid='" + id + "'"), c.flag);
        const std::string journal = raw().value("select count(*) from journaltrans where jtid='" + id + "'");
        if (c.posted && c.saves) {
            EXPECT_NE(journal, "0");
            EXPECT_TRUE(ztest::balancedentry(raw(), id));
            EXPECT_EQ(raw().value("select invout from inventory where transid='" + id + "'"), "2");
        } else {
            EXPECT_EQ(journal, "0");
        }
        if (saved && !c.posted) {
            EXPECT_EQ(raw().value("select count(*) from salesdetail where salesid='" + id + "' and salesqty=5"), "1");
        }
    }
    // the stored sale left the lot whole
    EXPECT_EQ(raw().value("select sum(invin)-sum(invout) from inventory where productid='P1'"), "0");
}

} // namespace
