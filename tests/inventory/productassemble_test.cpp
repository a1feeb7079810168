// The assembly document on a company database: the entry rules (stock
// check, entry-time costs, auto-fill, numbering), the save (lots first in
// first out, the cost roll-up, the journal, the cost price), its refusals
// and its all-or-nothing behaviour, the selling-price check and deleting.
#include "app/companyconnection.h"
#include "app/langtexts.h"
#include "finance/journalassert.h"
#include "inventory/engine/productassemble.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/db/statementhook.h"
#include "support/templatedb.h"
#include "support/testpaths.h"
#include "tests/inventory/assemblyfixture.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace {

// Lets gtest print Qt texts readably in a failed comparison.
std::string s(const QString &q) { return q.toStdString(); }

// Each test drives the real document over conn and checks the stored rows through raw(), a second
// connection. The usual path is open(), start(), addline() for each component, then save();
// stock() and lines() turn the stored rows into one short text to compare.
class Assembly : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the database that opencompany() connects to below is the
        // one named by dbname().
        CompanyDbTest::SetUp();
        QFile english(zomreltest::sourcePath("/app/lang/english-standard.txt"));
        ASSERT_TRUE(english.open(QIODevice::ReadOnly));
        tlangtexts::instance().loadsource(QString::fromUtf8(english.readAll()));
        // The language lives in a single shared object, so it is set for each test. Journal texts
        // such as "Product assembly: AS-1" are compared in English.
        tlangtexts::instance().settextlanguage(QStringLiteral("en"));
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        seed().products();
    }
    void TearDown() override
    {
        // The document holds plain pointers to the transaction and the connection, and the
        // transaction one to the connection, so they go in this order, before the base class
        // cleans up.
        doc.reset();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    // Builds a new document on the same connection and drops the one before, so a test can open
    // again with other rights. Pointers taken from the earlier document are dead afterwards. The
    // collected notices are not emptied here.
    tproductassemblemodule &open(std::map<QString, QVariant> rights = {}, bool usesn = false)
    {
        rights_ = std::move(rights);
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        // Looked up at the moment of asking, in the member map, as the argument is gone by then. A
        // right that was not given answers with an invalid QVariant, not with false.
        c.right = [this](const QString &id) {
            auto it = rights_.find(id);
            return it == rights_.end() ? QVariant() : it->second;
        };
        // Notices are collected apart from doc->message(): they tell of a value the entry
        // adjusted, while the message holds the reason of a refusal.
        c.notify = [this](const QString &key) { notices.push_back(s(key)); };
        c.usesnproduct = usesn;
        c.salesordertoinventory = true;
        c.units = {{QStringLiteral("PCS"), 1, {}, {}}, {QStringLiteral("BOX"), 12, QStringLiteral("PCS"), {}},
                   {QStringLiteral("HOUR"), 1, {}, {}}};
        doc = std::make_unique<tproductassemblemodule>(&conn, trans.get(), c);
        doc->openlists();
        doc->openlist();
        return *doc;
    }
    // Header field by name, looked up anew on each call because open() replaces the document; l()
    // does the same for the current component line.
    kit::Field *h(const char *name) { return doc->sqlproductassemble->fieldByName(QString::fromLatin1(name)); }
    kit::Field *l(const char *name) { return doc->sqlassembledetail->fieldByName(QString::fromLatin1(name)); }
    // A new document AS-<n> at HO/WH on 2026-05-10 12:00 assembling `qty` of FIN.
    void start(double qty, const char *id = "AS-1")
    {
        doc->newdocument();
        ASSERT_EQ(doc->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(doc->message());
        // Choosing the division may already have drawn a number into the id, as
        // NumberingListAndDelete shows; the given id is used only when the field is still empty.
        if (h("id")->asString().isEmpty())
            h("id")->setValue(QString::fromLatin1(id));
        h("transdate")->setValue(QDateTime(QDate(2026, 5, 10), QTime(0, 0)));
        h("transtime")->setValue(QTime(12, 0, 0));
        ASSERT_EQ(doc->enterfinished(QStringLiteral("FIN")), tdocentry::ok);
        // Set after the product, whose entry leaves the quantity at 0 on a new document.
        h("qty")->setValue(qty);
    }
    // A cogs below 0 keeps the cost that entercomponent() found in the lots or the service's
    // price; 0 or more is entered over it.
    void addline(const char *product, double qty, double cogs = -1)
    {
        doc->newline();
        QString code = QString::fromLatin1(product);
        // The code is passed as a variable because checkcomponent() may write into it: an alias
        // comes back as the product id, which entercomponent() then takes.
        ASSERT_EQ(doc->checkcomponent(code), tdocentry::ok);
        ASSERT_EQ(doc->entercomponent(code), tdocentry::ok);
        if (cogs >= 0)
            doc->entercogs(cogs);
        // the quantity as a rule would leave it: written without the stock check
        l("qty")->setValue(qty);
        // Going past enterqty() means the subtotal must be worked out here too. enterqty() would
        // lower 9 of A to the 8 on hand, and the shortage refusal of the save could never be
        // reached.
        l("subtotal")->setValue(qty * l("cogs")->asFloat());
        ASSERT_TRUE(doc->postline());
    }
    // Reads over a connection other than the document's, so the answer comes from the stored
    // tables and not from what the datasets hold in memory.
    std::string value(const std::string &sql) { return raw().value(sql); }
    // The document's stock rows: product:in/out@value, in row order.
    std::string stock(const std::string &id = "AS-1")
    {
        // "A:0/3@10<PUR1" reads: 3 of A taken out at 10 from the lot that PUR1 brought in. The
        // finished product's row names the assembly itself as its lot. Without rows group_concat
        // gives null, which coalesce turns into an empty text.
        return value("select coalesce(group_concat(concat(productid,':',invin+0,'/',invout+0,'@',invvalue+0,'<',"
                     "reference) order by id separator ' '),'') from inventory where transid='" +
                     id + "'");
    }
    std::string lines(const std::string &id = "AS-1")
    {
        // One entry for each stored line: "A:6x11=66" is 6 of A at a cost of 11, with a subtotal
        // of 66.
        return value("select coalesce(group_concat(concat(productid,':',qty+0,'x',cogs+0,'=',subtotal+0) order by "
                     "id separator ' '),'') from productassembledetail where transid='" +
                     id + "'");
    }

    // Declared before the transaction and the document, so it is also destroyed after them,
    // whatever TearDown got to.
    kit::tmysqlconnection conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tproductassemblemodule> doc;
    std::map<QString, QVariant> rights_;
    std::vector<std::string> notices;
    ztest::tassemblyseed seed() { return {raw()}; }
};

// The cost roll-up: lots consumed first in first out, services at their
// line cost, the finished lot at the total over the finished quantity.
TEST_F(Assembly, CostRollUpOverLotsAndServices)
{
    // First case: 3 x 10 + 3 x 12 = 66, so A costs 66 / 6 = 11, and the 6 finished pieces 11 each.
    // With 2 x 50 of service over 4 pieces it is (66 + 100) / 4 = 41.5.
    struct Case {
        const char *what;
        double finished;
        std::vector<std::tuple<const char *, double, double>> lines; // product, qty, cogs (-1: entry-time)
        // Two lines of A, 2 and 4: the first takes 2 at 10, the second the last one at 10 and 3 at
        // 12, so 46 / 4 = 11.5. The finished lot gets (20 + 46) / 2 = 33.
        const char *stock, *lines_, *cogs;
    } cases[] = {
        {"6 from lots of 3 at 10 and 5 at 12", 6, {{"A", 6, -1}},
         "A:0/3@10<PUR1 A:0/3@12<PUR2 FIN:6/0@11<AS-1", "A:6x11=66", "11"},
        {"a service line adds its cost without stock", 4, {{"A", 6, -1}, {"SVC", 2, 50}},
         "A:0/3@10<PUR1 A:0/3@12<PUR2 FIN:4/0@41.5<AS-1", "A:6x11=66 SVC:2x50=100", "41.5"},
        {"a lot taken whole ends the walk", 3, {{"A", 3, -1}}, "A:0/3@10<PUR1 FIN:3/0@10<AS-1", "A:3x10=30", "10"},
        {"two lines of one product never share a lot's stock", 2, {{"A", 2, -1}, {"A", 4, -1}},
         "A:0/2@10<PUR1 A:0/1@10<PUR1 A:0/3@12<PUR2 FIN:2/0@33<AS-1", "A:2x10=20 A:4x11.5=46", "33"},
        {"a line of quantity 0 is kept at no cost", 1, {{"A", 1, -1}, {"SVC", 0, 50}},
         "A:0/1@10<PUR1 FIN:1/0@10<AS-1", "A:1x10=10 SVC:0x0=0", "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stores AS-1 again and seeds the same two lots, so whatever the case before
        // left would count as stock or clash with the id.
        raw().exec("delete from inventory");
        raw().exec("delete from productassembledetail");
        raw().exec("delete from productassemble");
        raw().exec("delete from journaltrans");
        // The long number is the lot's key, and its order gives the age of the lots: PUR1 comes
        // before PUR2, so its 3 pieces at 10 are used up first.
        seed().lot("A", "PUR1", "2026050100000001", 3, 10);
        seed().lot("A", "PUR2", "2026050200000001", 5, 12);
        open();
        start(c.finished);
        for (const auto &[p, q, cogs] : c.lines)
            addline(p, q, cogs);
        ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
        EXPECT_EQ(stock(), c.stock);
        EXPECT_EQ(lines(), c.lines_);
        EXPECT_EQ(value("select cogs+0 from productassemble where id='AS-1'"), c.cogs);
        EXPECT_EQ(value("select costprice+0 from product where id='FIN'"), c.cogs);
        // The journal is checked twice: as the document built it for the save, and as the table
        // holds it afterwards.
        EXPECT_TRUE(ztest::balancedentry(doc->lastjournal()));
        EXPECT_TRUE(ztest::balancedentry(ztest::storedjournal(raw(), "AS-1")));
        // every row of the document carries the assembly code
        EXPECT_EQ(value("select count(*) from inventory where transid='AS-1' and transtype<>8"), "0");
    }
}

// A new line starts empty, with nothing counted in its subtotal; a
// service's line needs no unit of the service (a stock line does, see the
// refusals), so one whose unit was taken off is still costed.
TEST_F(Assembly, ANewLineStartsAtNothingAndAServiceNeedsNoUnit)
{
    seed().lot("A", "PUR1", "2026050100000001", 3, 10);
    open();
    start(1);
    // A line is opened only to read its starting values, then cancelled, so that no blank line is
    // left for the save to meet.
    doc->newline();
    for (const char *f : {"qty", "cogs", "subtotal"})
        EXPECT_EQ(l(f)->asFloat(), 0) << f;
    doc->sqlassembledetail->cancel();
    addline("A", 1);
    addline("SVC", 2, 50);
    // The unit is taken away after the line was entered, so it is the save that meets the service
    // without one.
    raw().exec("update product set defunit='' where id='SVC'");
    ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
    EXPECT_EQ(lines(), "A:1x10=10 SVC:2x50=100");
}

TEST_F(Assembly, JournalPerAccountSidesAndMemo)
{
    // The three accounts belong to FIN, A and B. Each case consumes 10 of A at 6 and 10 of B at 4,
    // so 60 and 40 are credited and 100 is debited for the finished product.
    struct Case {
        const char *what;
        const char *finacc, *aacc, *bacc;
        const char *memo;
        const char *journal; // account:debit/credit lines in account order
        const char *storedmemo;
    } cases[] = {
        {"all on one account: no line", "13.001", "13.001", "13.001", "", "", ""},
        {"finished on X, components on Y", "13.001", "13.002", "13.002", "Weekly batch",
         "13.001:100/0 13.002:0/100", "Weekly batch"},
        {"an account with both sides gets two lines", "13.001", "13.001", "13.002", "",
         "13.001:100/0 13.001:0/60 13.002:0/40", "Product assembly: Gift hamper"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rows of the case before may still refer to the products, so the key checks are off for
        // this one delete and on again right after.
        raw().exec("set foreign_key_checks=0");
        raw().exec("delete from product");
        raw().exec("set foreign_key_checks=1");
        raw().exec("delete from inventory");
        raw().exec("delete from productassembledetail");
        raw().exec("delete from productassemble");
        raw().exec("delete from journaltrans");
        // The products come back with the accounts of the case. In the third one FIN and A share
        // 13.001, which keeps 100 debit and 60 credit as separate lines instead of a net 40; only
        // when all accounts are the same is nothing written.
        seed().products(c.finacc, c.aacc, c.bacc);
        seed().lot("A", "PUR1", "2026050100000001", 10, 6);
        seed().lot("B", "PUR3", "2026050100000001", 10, 4);
        open();
        start(1);
        // Left empty, the memo is replaced in the journal by a text that names the product; a
        // typed one is stored as it is.
        h("memo")->setValue(QString::fromLatin1(c.memo));
        addline("A", 10);
        addline("B", 10);
        ASSERT_TRUE(doc->save()) << s(doc->message()) << s(doc->error());
        EXPECT_EQ(value("select coalesce(group_concat(concat(accountid,':',debit+0,'/',credit+0) order by accountid,"
                        "credit separator ' '),'') from journaltrans where jtid='AS-1'"),
                  c.journal);
        // Without journal lines there is no memo, reference or date to read.
        if (*c.journal) {
            EXPECT_TRUE(ztest::balancedentry(raw(), "AS-1"));
            EXPECT_EQ(value("select distinct memo from journaltrans where jtid='AS-1'"), c.storedmemo);
            EXPECT_EQ(value("select distinct reftransaction from journaltrans where jtid='AS-1'"),
                      "Product assembly: AS-1");
            EXPECT_EQ(value("select distinct date(jtdate) from journaltrans where jtid='AS-1'"), "2026-05-10");
        }
    }
}

// The save refuses what it cannot store whole, and leaves nothing behind.
TEST_F(Assembly, RefusalsLeaveNothingStored)
{
    // spoil runs on a started document for 2 of FIN and brings in the one fault the save must
    // refuse. The lots hold 3 + 5 = 8 of A, so 9 is too much, and so are 5 and 4, although either
    // line alone would be covered.
    struct Case {
        const char *what;
        std::function<void()> spoil;
        const char *message;
    } cases[] = {
        {"the lots do not cover the line", [this] { addline("A", 9); }, "str_stockshortage"},
        {"two lines together exceed the lots", [this] { addline("A", 5); addline("A", 4); }, "str_stockshortage"},
        {"a finished quantity of 0", [this] { addline("A", 1); h("qty")->setValue(0); }, "str_qtynotpositive"},
        {"a negative finished quantity", [this] { addline("A", 1); h("qty")->setValue(-2); }, "str_qtynotpositive"},
        {"a negative line quantity",
         [this] {
             addline("A", 1);
             // addline() has posted the line, so it must be put back into edit. The field is
             // written directly because enterqty() turns a negative quantity away.
             doc->sqlassembledetail->edit();
             l("qty")->setValue(-1);
         },
         "str_qtynegative"},
        {"a component without a unit", [this] { addline("NOUNIT", 1, 5); }, "str_productnounit"},
        {"a finished product deleted meanwhile",
         [this] {
             // The product disappears after its entry was accepted, so only the save can still
             // notice.
             addline("A", 1);
             raw().exec("set foreign_key_checks=0");
             raw().exec("delete from product where id='FIN'");
             raw().exec("set foreign_key_checks=1");
         },
         "str_productnotfound"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from inventory");
        raw().exec("set foreign_key_checks=0");
        raw().exec("delete from product");
        raw().exec("set foreign_key_checks=1");
        // Seeded anew for each case, since one of them deletes the finished product, and so that
        // every cost price starts at 0 for the sum checked below.
        seed().products();
        seed().lot("A", "PUR1", "2026050100000001", 3, 10);
        seed().lot("A", "PUR2", "2026050200000001", 5, 12);
        open();
        start(2);
        c.spoil();
        EXPECT_FALSE(doc->save());
        EXPECT_EQ(s(doc->message()), c.message) << s(doc->error());
        EXPECT_TRUE(doc->savefailed());
        EXPECT_EQ(value("select count(*) from inventory where transid='AS-1'"), "0");
        EXPECT_EQ(value("select count(*) from productassemble"), "0");
        EXPECT_EQ(value("select count(*) from productassembledetail"), "0");
        EXPECT_EQ(value("select count(*) from journaltrans"), "0");
        // Still 0 in total: the refused save wrote no cost price to any product.
        EXPECT_EQ(value("select coalesce(sum(costprice),0)+0 from product"), "0");
    }
    // the shortage names the product and what is missing
    raw().exec("delete from inventory");
    raw().exec("set foreign_key_checks=0");
    raw().exec("delete from product");
    raw().exec("set foreign_key_checks=1");
    seed().products();
    seed().lot("A", "PUR1", "2026050100000001", 3, 10);
    open();
    start(1);
    addline("A", 5);
    EXPECT_FALSE(doc->save());
    // 5 asked for and 3 in the lot leaves 2 short, told in the unit of the product.
    EXPECT_EQ(s(doc->error()), "A: 2 PCS");
}

TEST_F(Assembly, SavedAgainAfterPartOfTheLotWasSold)
{
    // The re-pricing of the sale further down books the added cost on this account.
    raw().exec("update product set cogsacc='51.001' where id='FIN'");
    seed().lot("A", "PUR1", "2026050100000001", 3, 10);
    seed().lot("A", "PUR2", "2026050200000001", 5, 12);
    // The figures differ from those the save should write, so the change to 10/0/0/10 shows: cost
    // and net purchase take the new cost, discount and tax are cleared.
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid,costprice,purchasedisc,"
               "purchasetax,netpurchase) values ('HO-WH-FIN','HO','WH','FIN',1,5,10,1)");
    open();
    start(2);
    addline("A", 2);
    ASSERT_TRUE(doc->save()) << s(doc->error());
    // The finished lot is identified by its reference and this key. The sale inserted below points
    // at both, so saving again must not give the lot another key.
    const std::string key = value("select datereference from inventory where transid='AS-1' and productid='FIN'");
    EXPECT_EQ(value("select concat(costprice+0,'/',purchasedisc+0,'/',purchasetax+0,'/',netpurchase+0) from "
                    "productmanagement where id='HO-WH-FIN'"),
              "10/0/0/10");
    // the product row keeps its purchase figures when a location row exists
    EXPECT_EQ(value("select concat(costprice+0,'/',netpurchase+0) from product where id='FIN'"), "10/0");
    // another document sold one of the two finished pieces
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values "
               "('SAL-1','2026-05-11 09:00:00','HO','WH','S9','FIN','',0,1,10,'AS-1','" +
               key + "',3,'','tester','',0)");

    // saved again with one more component: the new cost
    doc->startedit();
    doc->sqlproductassemble->edit();
    // The second save counts its own earlier use of the lots as free again: 2 at 10 for the first
    // line, 1 at 10 and 1 at 12 for the second, so 42 / 2 = 21. Otherwise the first line would
    // find only one piece left at 10.
    addline("A", 2);
    ASSERT_TRUE(doc->save()) << s(doc->error());
    EXPECT_EQ(stock(), "A:0/2@10<PUR1 A:0/1@10<PUR1 A:0/1@12<PUR2 FIN:2/0@21<AS-1");
    // The sale's row is another document's: still of the same lot, it takes
    // the lot's new value, and the sale's cost follows it through the
    // ledger's re-pricing, 1 x (21 - 10) = 11 more. (This once asserted the
    // row left at 10, a lot of one identity at two values with the sale's
    // cost short of what the lot came in at.)
    EXPECT_EQ(value("select concat(invvalue+0,'|',datereference,'|',usercreate) from inventory where "
                    "transid='SAL-1'"),
              "21|" + key + "|tester");
    EXPECT_EQ(value("select group_concat(concat(accountid,' ',debit+0,'/',credit+0) order by accountid separator "
                    "', ') from journaltrans where jtid='SAL-1'"),
              "13.001 0/11, 51.001 11/0");
    EXPECT_EQ(value("select datereference from inventory where transid='AS-1' and productid='FIN'"), key);
    // 2 in and 1 out leave 1 in a single lot. With a new key the rows would fall into two groups,
    // 2 on one side and -1 on the other.
    EXPECT_EQ(value("select sum(invin-invout)+0 from inventory where productid='FIN' group by reference,"
                    "datereference"),
              "1");
    // the re-save keeps the first creator, the editor is named
    EXPECT_EQ(value("select concat(usercreate,'/',useredit) from inventory where transid='AS-1' and productid='FIN'"),
              "tester/tester");
    // Two lines and not four: the journal of the first save is replaced, not added to.
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='AS-1'"), "2");
    EXPECT_TRUE(ztest::balancedentry(raw(), "AS-1"));
}

TEST_F(Assembly, PriceUpdateBelongsToTheSave)
{
    seed().lot("A", "PUR1", "2026050100000001", 3, 10);
    open();
    start(1);
    addline("A", 5); // more than the lots hold: the save fails
    doc->setpriceupdate(2500);
    EXPECT_FALSE(doc->save());
    // 3000 is the seeded price; the 2500 asked for must not get through when the save around it
    // fails.
    EXPECT_EQ(value("select salesprice1+0 from product where id='FIN'"), "3000");
    // corrected and saved: the price goes with it
    doc->sqlassembledetail->edit();
    l("qty")->setValue(3);
    ASSERT_TRUE(doc->postline());
    ASSERT_TRUE(doc->save()) << s(doc->error());
    EXPECT_EQ(value("select salesprice1+0 from product where id='FIN'"), "2500");
    // Back to 0 once stored, so a later save does not write the same price again.
    EXPECT_EQ(doc->priceupdate(), 0);
    // a cancelled entry drops the price asked for
    doc->newdocument();
    doc->setpriceupdate(1800);
    doc->sqlproductassemble->cancel();
    doc->aftercancel();
    EXPECT_EQ(doc->priceupdate(), 0);
}

// Every statement of the save fails in turn: the whole document or nothing.
TEST_F(Assembly, InterruptedAtEveryStatementHoldsAllOrNothing)
{
    // The triggers count changed rows, not statements, so the failure can also fall between two
    // rows of one statement. The counters are session variables: raw() never sets them, and
    // comparing with null is never true, so its own changes go through.
    for (const char *table : {"productassemble", "productassembledetail", "inventory", "journaltrans", "product",
                              "productmanagement"})
        for (const char *event : {"insert", "update", "delete"})
            raw().exec(std::string("create trigger zfail_") + table + "_" + event + " before " + event + " on " +
                       table +
                       " for each row begin set @zn=coalesce(@zn,0)+1; if @zn=@zfailat then signal sqlstate '45000' "
                       "set message_text='injected failure'; end if; end");
    seed().lot("A", "PUR1", "2026050100000001", 3, 10);
    seed().lot("A", "PUR2", "2026050200000001", 5, 12);
    // With this row present the save also writes to productmanagement, and that table is cut as
    // well.
    raw().exec("insert into productmanagement (id,divisionid,departementid,productid) values "
               "('HO-WH-FIN','HO','WH','FIN')");
    // The count starts at 1, so 0 is never met and the first save goes through undisturbed.
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    open();
    start(2);
    addline("A", 2);
    ASSERT_TRUE(doc->save()) << s(doc->error());

    // edited: more of A, a service line, a new price
    doc->startedit();
    doc->sqlproductassemble->edit();
    h("qty")->setValue(4);
    addline("A", 4);
    addline("SVC", 2, 50);
    doc->setpriceupdate(2800);
    // Covers row counts, change times and the figures that the save writes. For lines, stock and
    // journal the ids go in too, so rows deleted and written again with the same content would
    // still show as a difference.
    const auto snapshot = [this] {
        std::string all;
        for (const char *t : {"productassemble", "productassembledetail", "inventory", "journaltrans", "product",
                              "productmanagement"})
            all += value(std::string("select coalesce(md5(group_concat(concat_ws('|',") +
                         (std::string(t) == "inventory" || std::string(t) == "journaltrans" ||
                                  std::string(t) == "productassembledetail"
                              ? "id"
                              : "1") +
                         ",updatetimestamp) order by 1)),'') from " + t) +
                   value(std::string("select count(*) from ") + t) + "\n";
        all += value("select group_concat(concat_ws('|',id,costprice,salesprice1,netpurchase) order by id) from "
                     "product") +
               value("select group_concat(concat_ws('|',transid,productid,invin,invout,invvalue) order by id) from "
                     "inventory") +
               value("select group_concat(concat_ws('|',qty,cogs) order by id) from productassemble");
        return all;
    };
    const std::string before = snapshot();
    int failat = 1;
    // Fails at the first row change, then the second, and so on, until the number lies beyond the
    // last change and the save gets through; that ends the loop.
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        // Keeps the loop from running forever when the save fails for some other reason.
        ASSERT_LT(failat, 100);
        // The counter goes back to 0 for each attempt, or the changes of the attempt before would
        // shift the place of the failure.
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (doc->save())
            break;
        EXPECT_EQ(s(doc->message()), "str_rollbackmsg");
        EXPECT_NE(doc->error().indexOf(QStringLiteral("injected failure")), -1) << s(doc->error());
        EXPECT_EQ(snapshot(), before);
        // The price asked for has to outlive a failed save, or the next attempt would store the
        // document without it.
        EXPECT_EQ(doc->priceupdate(), 2800);
        doc->startedit(); // the window puts the document back into edit
        doc->sqlproductassemble->edit();
    }
    EXPECT_GT(failat, 8); // the save was cut at many places
    // The save that got through shows no trace of the failed ones: 20 for the first 2 of A, 10 +
    // 36 for the next 4, and 100 of service make 166, over 4 pieces 41.5.
    EXPECT_EQ(stock(), "A:0/2@10<PUR1 A:0/1@10<PUR1 A:0/3@12<PUR2 FIN:4/0@41.5<AS-1");
    EXPECT_EQ(lines(), "A:2x10=20 A:4x11.5=46 SVC:2x50=100");
    EXPECT_EQ(value("select concat(costprice+0,'/',salesprice1+0) from product where id='FIN'"), "41.5/2800");
    EXPECT_EQ(value("select netpurchase+0 from productmanagement where id='HO-WH-FIN'"), "41.5");
    EXPECT_TRUE(ztest::balancedentry(raw(), "AS-1"));
}

TEST_F(Assembly, StockCheckOfAComponentLine)
{
    seed().lot("A", "PUR1", "2026050100000001", 5, 10);
    // B is stocked under serials, 2 of SN-1 and 4 of SN-2. The balance that counts is that of the
    // serial: 3 of SN-1 come down to 2, although 6 of B are on hand.
    seed().lot("B", "PUR4", "2026050100000001", 2, 7, "SN-1");
    seed().lot("B", "PUR5", "2026050100000002", 4, 9, "SN-2");
    struct Case {
        const char *what;
        const char *product;
        const char *sn; // nullptr: as the entry chose
        double typed;
        bool nodepartement;
        double left;
        bool notified;
    } cases[] = {
        {"above the balance", "A", nullptr, 8, false, 5, true},
        {"within the balance", "A", nullptr, 4, false, 4, false},
        {"zero", "A", nullptr, 0, false, 0, false},
        {"no departement: nothing to measure", "A", nullptr, 3, true, 0, true},
        {"above the serial's balance", "B", "SN-1", 3, false, 2, true},
        {"a serial not on hand keeps the quantity", "B", "SN-X", 3, false, 3, false},
        {"a service takes any quantity", "SVC", nullptr, 1000, false, 1000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open({}, true);
        start(1);
        // Choosing the division filled the departement; without one no stock can be measured, and
        // the typed 3 becomes 0 with a notice.
        if (c.nodepartement)
            h("departement")->setValue(QString());
        // Emptied right before the line, as the notices of earlier cases are still in the list.
        notices.clear();
        doc->newline();
        ASSERT_EQ(doc->entercomponent(QString::fromLatin1(c.product)), tdocentry::ok);
        // Replaces the serial that entercomponent() picked by itself. SN-X exists nowhere, and
        // then the quantity stays as typed.
        if (c.sn)
            l("snproduct")->setValue(QString::fromLatin1(c.sn));
        // Lowering a quantity is not a refusal: the entry returns true and tells of the change by
        // a notice only. A negative one, tried after the loop, returns false.
        ASSERT_TRUE(doc->enterqty(c.typed));
        EXPECT_EQ(l("qty")->asFloat(), c.left);
        EXPECT_EQ(!notices.empty(), c.notified);
        // The subtotal must follow the quantity that was kept, not the one typed.
        EXPECT_EQ(l("subtotal")->asFloat(), c.left * l("cogs")->asFloat());
        if (!notices.empty()) {
            EXPECT_EQ(notices.front(), "str_qtyadjusted");
        }
        doc->cancelline();
    }
    // a typed negative quantity is refused, the line keeps its quantity
    open();
    start(1);
    doc->newline();
    doc->entercomponent(QStringLiteral("A"));
    ASSERT_TRUE(doc->enterqty(2));
    EXPECT_FALSE(doc->enterqty(-1));
    EXPECT_EQ(s(doc->message()), "str_qtynegative");
    EXPECT_EQ(l("qty")->asFloat(), 2);
}

TEST_F(Assembly, EntryOfComponentsAndTheFinishedProduct)
{
    // a later lot at a lower value must not be the one costed first
    seed().lot("A", "PUR2", "2026050300000001", 5, 12);
    // Stored after PUR2 but with the earlier key, so the cost of 10 expected below shows that the
    // key decides and not the order of the rows.
    seed().lot("A", "PUR1", "2026050100000001", 5, 10);
    seed().lot("B", "PUR5", "2026050100000002", 4, 9, "SN-2", "2026-05-01 08:00:00");
    seed().lot("B", "PUR4", "2026050100000001", 2, 7, "SN-1", "2026-05-01 08:00:00");
    open({}, true);
    start(1);
    struct Case {
        const char *typed, *id, *name, *unit, *sn;
        double cogs;
    } cases[] = {
        {"A-ALIAS", "A", "Chocolate", "PCS", "", 10},   // an alias becomes the id; the oldest lot's value
        {"B", "B", "Basket", "PCS", "SN-1", 7},        // the serial of the earliest expiry, its value
        {"SVC", "SVC", "Packing work", "HOUR", "", 50}, // a service at its price
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        doc->newline();
        QString code = QString::fromLatin1(c.typed);
        // Turns what was typed into the product id in place: A-ALIAS goes in and A comes out.
        ASSERT_EQ(doc->checkcomponent(code), tdocentry::ok);
        EXPECT_EQ(s(code), c.id);
        ASSERT_EQ(doc->entercomponent(code), tdocentry::ok);
        EXPECT_EQ(s(l("productname")->asString()), c.name);
        EXPECT_EQ(s(l("unit")->asString()), c.unit);
        EXPECT_EQ(s(l("snproduct")->asString()), c.sn);
        EXPECT_EQ(l("cogs")->asFloat(), c.cogs);
        // Entering a component fills name, unit, serial and cost but leaves the quantity to be
        // typed.
        EXPECT_EQ(l("qty")->asFloat(), 0);
        doc->cancelline();
    }
    // a chosen serial brings its expiry and value
    doc->newline();
    doc->entercomponent(QStringLiteral("B"));
    // The entry had picked SN-1 at 7; choosing SN-2 must exchange cost and expiry together.
    doc->entersn(QStringLiteral("SN-2"));
    EXPECT_EQ(l("cogs")->asFloat(), 9);
    EXPECT_EQ(l("expireddate")->asDate(), QDate(2027, 1, 31));
    doc->cancelline();
    // unknown codes
    QString code = QStringLiteral("NOPE");
    EXPECT_EQ(doc->checkcomponent(code), tdocentry::notfound);
    EXPECT_EQ(s(doc->message()), "str_productnotfound");
    // A finished product that is not found has its own message, and the header loses the quantity
    // of 1 that start() gave it, along with the unit.
    EXPECT_EQ(doc->enterfinished(QStringLiteral("NOPE")), tdocentry::notfound);
    EXPECT_EQ(s(doc->message()), "str_notfound");
    EXPECT_EQ(h("qty")->asFloat(), 0);
    EXPECT_EQ(h("unit")->asString(), QString());
    // a line without a product is never stored
    doc->newline();
    EXPECT_FALSE(doc->postline());
    // The refused line is also dropped, so the dataset is not left in the middle of an edit.
    EXPECT_FALSE(doc->sqlassembledetail->editing());
}

TEST_F(Assembly, AutoFillScalesTheNewestEarlierAssembly)
{
    seed().lot("A", "PUR1", "2026050100000001", 50, 10);
    seed().lot("B", "PUR3", "2026050100000001", 3, 4);
    // The older assembly used 99 of A for one piece; if it were taken instead of the newest, the
    // quantities below would be far off.
    raw().exec("insert into productassemble (id,transdate,transtime,division,departement,productid,unit,qty) values "
               "('OLD-1','2026-04-01','10:00:00','HO','WH','FIN','PCS',1),"
               "('OLD-2','2026-04-20','10:00:00','HO','WH','FIN','PCS',4)");
    raw().exec("insert into productassembledetail (transid,productid,unit,qty) values "
               "('OLD-1','A','PCS',99),('OLD-2','A','PCS',8),('OLD-2','B','PCS',2),('OLD-2','SVC','HOUR',1),"
               "('OLD-2','NOUNIT','PCS',4)");
    open();
    start(0);
    ASSERT_TRUE(doc->canautofill());
    // OLD-2 made 4 pieces, so its lines are multiplied by 10 / 4 = 2.5: A 8 becomes 20, B 2
    // becomes 5, SVC 1 becomes 2.5. The result is the number of lines made, without the one that
    // was left out.
    EXPECT_EQ(doc->autofill(10), 3);
    EXPECT_EQ(h("qty")->asFloat(), 10);
    std::string got;
    for (doc->sqlassembledetail->first(); !doc->sqlassembledetail->eof(); doc->sqlassembledetail->next())
        got += s(l("productid")->asString()) + ":" + QString::number(l("qty")->asFloat()).toStdString() + " ";
    // 20 of A, 5 of B lowered to the 3 on hand, 2.5 hours of work; nothing of a product without stock
    EXPECT_EQ(got, "A:20 B:3 SVC:2.5 ");
    // One notice for B, lowered from 5 to 3, and one for NOUNIT, whose 10 pieces have no stock at
    // all.
    EXPECT_EQ(notices, (std::vector<std::string>{"str_qtyadjusted", "str_qtyadjusted"}));
    EXPECT_EQ(doc->totals().amtitem, 3);
    EXPECT_DOUBLE_EQ(doc->totals().sumcogs, 20 * 10 + 3 * 4 + 2.5 * 50);
    // The header's cost is for one piece: 337 over 10 is 33.7.
    EXPECT_DOUBLE_EQ(h("cogs")->asFloat(), (200 + 12 + 125) / 10.0);
    // a product never assembled has nothing to fill from
    doc->sqlproductassemble->cancel();
    doc->aftercancel();
    doc->newdocument();
    // Set directly in the field: B has stock but was never the product of an assembly, and that
    // alone decides here.
    h("productid")->setValue(QStringLiteral("B"));
    EXPECT_FALSE(doc->canautofill());
}

TEST_F(Assembly, CheckBeforeSaveAndSellingPrice)
{
    open();
    doc->newdocument();
    // The steps build on one another, each filling in what the refusal before it asked for, so
    // their order must stay. The check stops at the first field that is not right and names it for
    // the focus.
    struct Case {
        std::function<void()> set;
        const char *refusal, *focus;
    } cases[] = {
        {[] {}, "str_transid", "id"},
        {[this] { h("id")->setValue(QStringLiteral("AS-9")); }, "str_productnotblank", "productid"},
        {[this] { doc->enterfinished(QStringLiteral("FIN")); }, "str_notzero", "qty"},
        {[this] { h("qty")->setValue(-1); }, "str_qtynotpositive", "qty"},
        // half a kit is a quantity like any other
        {[this] { h("qty")->setValue(0.5); }, "str_departement", "departement"},
        {[this] { h("qty")->setValue(3); }, "str_departement", "departement"},
        {[this] { doc->choosedivision(QStringLiteral("HO")); }, "", ""},
    };
    for (const Case &c : cases) {
        c.set();
        EXPECT_EQ(s(doc->checkbeforesave()), c.refusal);
        EXPECT_EQ(s(doc->focusfield()), c.focus);
    }
    // 2 x A (1,000) and 1 x B (500) for a product sold at 3,000
    seed().lot("A", "PUR1", "2026050100000001", 5, 10);
    seed().lot("B", "PUR3", "2026050100000001", 5, 4);
    h("transdate")->setValue(QDateTime(QDate(2026, 5, 10), QTime(0, 0)));
    doc->choosedivision(QStringLiteral("HO"));
    addline("A", 2);
    addline("B", 1);
    // The comparison uses the components' selling prices, 2 x 1000 + 500 = 2500, and not the lot
    // values of 10 and 4. The difference to 3000 is 500, and the price proposed is the sum of the
    // components.
    const tassembleprice p = doc->pricecheck();
    EXPECT_EQ(p.currprice, 3000);
    EXPECT_EQ(p.assmprice, 2500);
    EXPECT_EQ(p.deltaprice, 500);
    EXPECT_EQ(p.pricechange, 2500);
}

TEST_F(Assembly, NumberingListAndDelete)
{
    // numbers from the division's inventory counter, given back while last
    raw().exec("update division set frminventoryid='AS%0:5.5d',inventoryidno=7 where id='HO'");
    open({{QStringLiteral("020010"), true}});
    doc->newdocument();
    ASSERT_EQ(doc->choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(doc->message());
    EXPECT_EQ(s(h("id")->asString()), "AS00008");
    EXPECT_EQ(s(h("departement")->asString()), "WH");
    EXPECT_TRUE(doc->numberdrawn());
    // 8 is still the last number drawn, so the counter can go back to 7 and the number is not
    // lost.
    doc->givebacknumber();
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "7");
    doc->choosedivision(QStringLiteral("HO"));
    raw().exec("update division set inventoryidno=9 where id='HO'"); // another station drew meanwhile
    // The document holds 8 while the counter is at 9. Setting it back would hand out a number in
    // use, so it stays.
    doc->givebacknumber();
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "9");
    doc->sqlproductassemble->cancel();
    doc->aftercancel();

    // the list shows only the divisions of the user's list when fixed to them
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into division (id,description,isgroup) values ('BR','Branch',0),('BX','Other',0)");
    raw().exec("set foreign_key_checks=1");
    raw().exec("insert into productassemble (id,transdate,transtime,division,productid,qty) values "
               "('X1','2026-01-01','10:00:00','HO','FIN',1),('X2','2026-01-02','10:00:00','BR','FIN',1),"
               "('X3','2026-01-03','10:00:00','BX','FIN',1)");
    struct Case {
        // The first right says whether the user is held to a list of divisions, the second is that
        // list, split at semicolons. When not held, all three documents show. The third list holds
        // quotes and an "or": it is taken as a name, no division has it, and nothing is shown.
        QVariant fixed, list;
        const char *shown;
    } cases[] = {{false, QStringLiteral("HO;BR"), "X1,X2,X3"},
                 {true, QStringLiteral("HO;BR"), "X1,X2"},
                 {true, QStringLiteral("BR') or ('1'='1"), ""}};
    for (const Case &c : cases) {
        open({{QStringLiteral("003003"), c.fixed}, {QStringLiteral("003002"), c.list}});
        std::string shown;
        for (doc->sqlproductassemble->first(); !doc->sqlproductassemble->eof(); doc->sqlproductassemble->next())
            shown += (shown.empty() ? "" : ",") + s(h("id")->asString());
        EXPECT_EQ(shown, c.shown);
    }

    // the departements offered follow the user's list
    for (const auto &[list, offered] : {std::pair<const char *, const char *>{"WH", "WH"}, {"SHOP;X') or ('1'='1", ""}}) {
        open({{QStringLiteral("004001"), QString::fromLatin1(list)}});
        doc->newdocument();
        doc->choosedivision(QStringLiteral("HO"));
        // The division's departement is filled in only when the user's list names it; with a list
        // that does not, the field stays empty.
        EXPECT_EQ(s(h("departement")->asString()), offered) << list;
        doc->sqlproductassemble->cancel();
        doc->aftercancel();
    }

    // deleting a saved assembly: its rows, lines and journal go, one log row stays
    raw().exec("delete from productassemble");
    seed().lot("A", "PUR1", "2026050100000001", 5, 10);
    // Opened without the right used above for numbering, so no number is drawn and start() gives
    // the id AS-1.
    open();
    start(1);
    addline("A", 2);
    ASSERT_TRUE(doc->save()) << s(doc->error());
    ASSERT_TRUE(doc->sqlproductassemble->locate(QStringLiteral("id"), QStringLiteral("AS-1")));
    // These four texts appear in the summary of the log row in the order given here: product,
    // number of items, quantity and value.
    ASSERT_TRUE(doc->deletedocument({QStringLiteral("FIN"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("20.00")}));
    for (const char *t : {"productassemble", "productassembledetail"})
        EXPECT_EQ(value(std::string("select count(*) from ") + t), "0") << t;
    EXPECT_EQ(value("select count(*) from inventory where transid='AS-1'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='AS-1'"), "0");
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions"),
              "17|DELETE TRANSACTION => ID:AS-1GROUP ID => ID:FIN; ITEM:1; QUANTITY:2; VALUE:20.00");
}

// The connection gone before each statement of the save and of the delete
// in turn: whole or none, told truthfully, never thrown at the window, the
// entries kept, and the next attempt saves (or deletes) exactly once.
TEST_F(Assembly, TheConnectionLostBeforeEachStatementIsWholeOrNone)
{
    seed().lot("A", "PUR1", "2026050100000001", 10, 10);
    open();
    // The hook is shared by the whole program and holds lambdas over locals of this test. An
    // assertion leaves the function early, and the destructor then still takes the hook away
    // before the next test sends a statement.
    struct unhook {
        ~unhook() { kit::setstatementhook(nullptr); } // also when an assertion ends the test
    } unhooked;
    auto hook = [this](std::function<void(const QByteArray &)> f) {
        if (!f) {
            kit::setstatementhook(nullptr);
            return;
        }
        kit::setstatementhook([this, f](const kit::tmysqlconnection &c, const QByteArray &sql) {
            // Statements of other connections pass uncounted, so only the document's own ones move
            // the position at which the connection is cut.
            if (&c == &conn)
                f(sql);
        });
    };
    auto killbefore = [this, hook](int nth) {
        // Taken while the connection is still up: it is the server's number for the session that
        // will be ended.
        const unsigned long thread = conn.threadId();
        // Shared, because std::function may copy the lambda, and all copies must go on with one
        // count.
        auto sent = std::make_shared<int>(0);
        hook([this, nth, thread, sent](const QByteArray &) {
            // Strikes exactly once. Statements sent after a reconnect have higher numbers and go
            // through, so each attempt meets a single loss.
            if (++*sent != nth)
                return;
            raw().exec("kill " + std::to_string(thread));
            // The kill returns before the session is really gone; the short wait lets the server
            // close it before the statement is sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    };
    auto document = [this] {
        start(2);
        addline("A", 4);
    };
    auto remove = [this] {
        doc->sqlproductassemble->locate(QStringLiteral("id"), QStringLiteral("AS-1"));
        return doc->deletedocument(
            {QStringLiteral("FIN"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("40.00")});
    };
    // Five figures in one text: documents, lines, stock rows, journal rows, and the pieces of A on
    // hand. Nothing stored is "0/0/0/0/10"; a saved document takes 4 of A.
    auto left = [this] {
        return value("select concat_ws('/',(select count(*) from productassemble),(select count(*) from "
                     "productassembledetail),(select count(*) from inventory where transid='AS-1'),(select "
                     "count(*) from journaltrans where jtid='AS-1'),(select sum(invin-invout)+0 from inventory "
                     "where productid='A'))");
    };
    std::vector<QByteArray> save, removed;
    document();
    // An undisturbed save and delete are recorded first. Their statements give the number of
    // places to cut at, and the position of the commit separates what must be undone from what
    // must stay.
    hook([&](const QByteArray &sql) { save.push_back(sql.simplified()); });
    ASSERT_TRUE(doc->save()) << s(doc->error());
    const std::string saved = left();
    hook([&](const QByteArray &sql) { removed.push_back(sql.simplified()); });
    ASSERT_TRUE(remove()) << s(doc->error());
    hook(nullptr);
    const std::string none = left();
    ASSERT_EQ(none, "0/0/0/0/10");
    // Position of the first COMMIT, counted from 1 like nth. If there is none, find() returns the
    // end and the result is one more than the size, which the two checks below catch.
    const auto commit = [](const std::vector<QByteArray> &v) {
        return static_cast<int>(std::find(v.begin(), v.end(), QByteArray("COMMIT")) - v.begin()) + 1;
    };
    const int savecommit = commit(save), deletecommit = commit(removed);
    ASSERT_LE(savecommit, static_cast<int>(save.size()));
    ASSERT_LE(deletecommit, static_cast<int>(removed.size()));

    for (int nth = 1; nth <= static_cast<int>(save.size()); ++nth) {
        SCOPED_TRACE("save killed before " + std::to_string(nth) + ": " +
                     save[static_cast<size_t>(nth - 1)].left(90).toStdString());
        document();
        killbefore(nth);
        // Starts as false, so that an exception, reported by the line below, is treated as a
        // failed save.
        bool ok = false;
        EXPECT_NO_THROW(ok = doc->save());
        // Taken off before checking and trying again; otherwise the count would run on and could
        // cut the second attempt.
        hook(nullptr);
        // Once the commit is through, the document is stored whatever happens to the connection,
        // so the save must report success, with a message that tells of the loss.
        if (nth > savecommit) {
            ASSERT_TRUE(ok) << s(doc->error());
            // Up to the commit both outcomes are allowed. A save that still succeeds is held to
            // the common check below; one that fails must have stored nothing.
            EXPECT_EQ(s(doc->message()), "str_savedconnectionlost");
        } else if (!ok) {
            EXPECT_EQ(s(doc->message()), "str_rollbackmsg");
            EXPECT_EQ(left(), none);
            EXPECT_EQ(doc->sqlassembledetail->recordCount(), 1); // the entries were kept
            // The second attempt goes on from the entries that were kept, with nothing typed
            // again.
            doc->startedit();
            doc->sqlproductassemble->edit();
            ASSERT_TRUE(doc->save()) << s(doc->error());
        }
        // Both ways end here with the figures of the undisturbed save: stored once, not twice and
        // not in part.
        EXPECT_EQ(left(), saved);
        EXPECT_TRUE(ztest::balancedentry(raw(), "AS-1"));
        ASSERT_TRUE(remove()) << s(doc->error());
        // Asserted rather than expected, since every later round counts on starting from empty
        // tables and a full lot.
        ASSERT_EQ(left(), none);
    }
    for (int nth = 1; nth <= static_cast<int>(removed.size()); ++nth) {
        SCOPED_TRACE("delete killed before " + std::to_string(nth) + ": " +
                     removed[static_cast<size_t>(nth - 1)].left(90).toStdString());
        // Each round needs a stored document of its own to delete, saved before the cut is armed
        // so that only the delete is hit.
        document();
        ASSERT_TRUE(doc->save()) << s(doc->error());
        killbefore(nth);
        bool deleted = false;
        EXPECT_NO_THROW(deleted = remove());
        hook(nullptr);
        // After the commit the rows are gone for good, so reporting a failure would be untrue.
        if (nth > deletecommit) {
            ASSERT_TRUE(deleted) << s(doc->error());
        } else if (!deleted) {
            EXPECT_EQ(s(doc->message()), "str_rollbackmsg");
            EXPECT_EQ(left(), saved); // all of it still there
            // The document was found whole, so the same delete is simply asked for again and must
            // now go through.
            ASSERT_TRUE(remove()) << s(doc->error());
        }
        // In either case nothing of the document remains and the 4 pieces of A are back on hand.
        EXPECT_EQ(left(), none);
    }
}

} // namespace
