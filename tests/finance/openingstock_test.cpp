// Opening stock on a company database: the rows as stock lots with the
// document's stamp, the journal per inventory account against the contra
// account, the products' cost and supplier, numbering and its give-back,
// opening and deleting, lots others drew from, bad input, a save cut at
// every statement, and a delete racing a sale of the last pieces.
#include "journalassert.h"

#include "app/companyconnection.h"
#include "dataentry/engine/divisioncounter.h"
#include "finance/engine/opening/openingstock.h"
#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "support/failtriggers.h"
#include "support/templatedb.h"

#include <atomic>
#include <map>
#include <memory>
#include <thread>

namespace {

using ztest::balancedentry;
std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromUtf8(t); }

// The documents under test work through conn and trans, while rows are seeded and results read
// back with plain SQL through raw(), so a check does not depend on what a document object holds in
// memory. Documents come from open() and stay in docs until docs.clear(), which lets one test hold
// several objects on the same number, as a second window would.
class OpeningStock : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        ztest::opencompany(conn, dbname());
        trans = std::make_unique<kit::SqlTransaction>(&conn);
        // The products below name suppliers and accounts that are not inserted here. With the
        // check off MySQL takes the rows without looking up their parents. It is a session
        // setting, so it goes back on right after the insert to keep later statements on this
        // connection checked; MySQL does not recheck the rows already in.
        raw().exec("set foreign_key_checks=0");
        // Each row has a part in the expected figures. P1 and P2 share account 1-101, so their
        // values meet in one journal line, while P3 stands alone on 1-102 and in another group.
        // SVC has category 1 and is refused as a service, and OLD is inactive and is refused as
        // not found. The costs 4, 11 and 90 and the supplier S0 differ from the rows of example(),
        // so a save that updates the products shows.
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,supplier,"
                   "inventoryacc,cogsacc,productgroup) values "
                   "('P1','A1','Tea','PCS','PCS',1,0,4,'S0','1-101','51.001','GENERAL'),"
                   "('P2','','Coffee','PCS','PCS',1,0,11,'S0','1-101','51.001','GENERAL'),"
                   "('P3','','Kettle','PCS','PCS',1,0,90,'S0','1-102','51.001','OTHER'),"
                   "('SVC','','Repair','PCS','PCS',1,1,0,'','1-101','51.001','GENERAL'),"
                   "('OLD','','Gone','PCS','PCS',0,0,0,'','1-101','51.001','GENERAL')");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        // The order matters: the documents were given pointers to conn and trans, and trans one to
        // conn, so each goes before what it points to, and the connection closes before the base
        // class tears down.
        docs.clear();
        trans.reset();
        conn.close();
        CompanyDbTest::TearDown();
    }
    tdoccontext context()
    {
        tdoccontext c;
        c.userid = Q("tester");
        // The lambda reads the rights map when it is asked, not when the context is made, so a
        // test may change rights between documents or on an open one. An id that is not in the map
        // answers with an empty QVariant, which is different from a stored false.
        c.right = [this](const QString &id) { return rights.count(id) ? rights.at(id) : QVariant(); };
        // Texts come back as their keys, so the tests compare keys such as str_beginningbalance
        // and do not depend on a language file.
        c.text = [](const QString &key) { return key; };
        // Twelve significant digits without trailing zeros: 16 gives "16" and 12.5 gives "12.5".
        // The audit texts expected below (QTY:16; VALUE:300) rest on this form.
        c.formatreal = [](double v) { return QString::number(v, 'g', 12); };
        c.units = {{Q("PCS"), 1, {}, {}}};
        return c;
    }
    topeningstock &open(kit::tmysqlconnection *c = nullptr, kit::SqlTransaction *t = nullptr)
    {
        // The vector holds pointers, so a reference returned earlier stays valid when a later
        // open() makes the vector grow. It ends with docs.clear().
        docs.push_back(std::make_unique<topeningstock>(c ? c : &conn, t ? t : trans.get(), context()));
        topeningstock &m = *docs.back();
        m.division = Q("HO");
        m.departement = Q("WH");
        m.accountid = Q("3-100");
        return m;
    }
    // A new document numbered `id` with the rows of the journal example.
    topeningstock &example(const char *id = "OS1")
    {
        topeningstock &m = open();
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_TRUE(m.newdocument(Q(id))) << why(m);
        // The milliseconds are set on purpose: they are part of the stamp that the saved lots must
        // bear, 2024030552215250.
        m.date = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250));
        EXPECT_TRUE(m.addrow(Q("P1"), 10, 5, Q("S1")));
        EXPECT_TRUE(m.addrow(Q("P2"), 4, 12.5, Q("S2")));
        EXPECT_TRUE(m.addrow(Q("P3"), 2, 100, Q("S3")));
        return m;
    }
    // The keys are joined with commas, then comes a space and the detail. The space is there when
    // the detail is empty too, so an expected text without a detail ends in a blank.
    std::string why(const topeningstock &m) { return s(m.result().keys.join(u',')) + " " + s(m.result().detail); }
    std::string value(const std::string &sql) { return raw().value(sql); }
    std::string journal(const std::string &jtid)
    {
        std::string out;
        // Lines come in id order, so the expected text fixes their sequence as well: the inventory
        // accounts first, the contra account last.
        for (const std::string &row : raw().column("select concat(accountid,' D',debit+0,' C',credit+0) from "
                                                   "journaltrans where jtid='" +
                                                   jtid + "' order by id"))
            out += (out.empty() ? "" : ", ") + row;
        return out;
    }
    // A sale of `qty` pieces of `product` through the FIFO, as a sales
    // save takes them: the products locked, the lots read locked.
    tfifoout sell(kit::tmysqlconnection &c, const char *id, const char *product, double qty, bool write = true)
    {
        tstockledger ledger(c);
        // The product is locked before its lots are read, the order a competing delete of the lots
        // has to meet. The locks last until the caller's transaction ends; nothing is committed
        // here, so the caller wraps the call in a SaveGuard and commits it.
        ledger.lockproducts({Q(product)});
        tfifolots taken;
        tfifoneed need;
        // The sale is dated 2030, after every lot these tests make, so no lot is left out for
        // being later than the sale.
        need.place = {Q(product), Q("HO"), Q("WH"), QDateTime(QDate(2030, 1, 1), QTime(0, 0)), Q(id), {}, true};
        need.defunit = need.unit = Q("PCS");
        need.qty = qty;
        need.lock = true;
        const tfifoout out = fifostockout(ledger, taken, need, {{Q("PCS"), 1, {}, {}}});
        // Rows are written only when the FIFO covered the whole need. The row filled here carries
        // what the sale's rows have in common, and appendstockrows combines it with the lots found
        // in out.
        if (out.ok() && write) {
            tstockrow row;
            row.transid = Q(id);
            row.transdate = need.place.at;
            row.division = Q("HO");
            row.departement = Q("WH");
            row.productid = Q(product);
            row.transtype = stockcode::sales;
            std::vector<tstockrow> rows;
            appendstockrows(out, row, rows);
            ledger.write(rows);
        }
        return out;
    }
    void sellsaved(const char *id, const char *product, double qty)
    {
        kit::SaveGuard g(*trans);
        ASSERT_TRUE(sell(conn, id, product, qty).ok());
        g.commit();
    }

    kit::tmysqlconnection conn;
    // Declared after conn and before docs: members are destroyed in reverse order, so the
    // documents go first and the connection last even without TearDown.
    std::unique_ptr<kit::SqlTransaction> trans;
    std::vector<std::unique_ptr<topeningstock>> docs;
    std::map<QString, QVariant> rights;
};

// 14:30:15.250 is 14 x 3600000 + 30 x 60000 + 15250 = 52215250 milliseconds into the day, put
// behind 20240305. The second case shows the padding: 7 ms past midnight becomes 00000007. With
// eight digits, enough for the largest value 86399999, comparing stamps as text gives the order in
// time.
TEST_F(OpeningStock, TheStampIsTheDateAndTheMillisecondsOfTheDay)
{
    EXPECT_EQ(s(openingstamp(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)))), "2024030552215250");
    EXPECT_EQ(s(openingstamp(QDateTime(QDate(2024, 1, 2), QTime(0, 0, 0, 7)))), "2024010200000007");
}

TEST_F(OpeningStock, SavesLotsTheJournalPerInventoryAccountAndTheProductsCosts)
{
    topeningstock &m = example();
    // Quantity 10 + 4 + 2 = 16; value 10 x 5 + 4 x 12.5 + 2 x 100 = 50 + 50 + 200 = 300. The two
    // amounts of 50 fall on 1-101 and become its single debit of 100.
    const auto sum = m.summary();
    EXPECT_EQ(sum.items, 3);
    EXPECT_DOUBLE_EQ(sum.qty, 16);
    EXPECT_DOUBLE_EQ(sum.total, 300);
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(journal("OS1"), "1-101 D100 C0, 1-102 D200 C0, 3-100 D0 C300");
    EXPECT_TRUE(balancedentry(raw(), "OS1"));
    // Each row becomes its own lot, which takes the document's number as its reference. All three
    // bear one stamp, since it is made from the document and not from the row.
    EXPECT_EQ(value("select group_concat(concat(productid,':',invin+0,'@',invvalue+0,':',supplier,':',reference,':',"
                    "datereference,':',transtype) order by id) from inventory where transid='OS1'"),
              "P1:10@5:S1:OS1:2024030552215250:99,P2:4@12.5:S2:OS1:2024030552215250:99,"
              "P3:2@100:S3:OS1:2024030552215250:99");
    EXPECT_EQ(value("select group_concat(concat(id,':',costprice+0,':',netpurchase+0,':',supplier) order by id) from "
                    "product where id like 'P%'"),
              "P1:5:5:S1,P2:12.5:12.5:S2,P3:100:100:S3");
    EXPECT_EQ(value("select concat(reftransaction,'|',memo) from journaltrans where jtid='OS1' limit 1"),
              "str_beginningbalance: OS1|str_beginningbalance: OS1");
    EXPECT_TRUE(m.opened());
}

// Both rows reach the journal, 1 x 3 + 2 x 7 = 17 in one debit, and both are stock. The product
// can hold one cost and one supplier, so the later row's 7 and SB stand after the save.
TEST_F(OpeningStock, AProductTwiceEndsWithItsLastRowsCostAndSupplierAndRowsBelowOneWriteNoJournal)
{
    topeningstock &m = open();
    ASSERT_TRUE(m.newdocument(Q("OS2")));
    ASSERT_TRUE(m.addrow(Q("P1"), 1, 3, Q("SA")));
    ASSERT_TRUE(m.addrow(Q("P1"), 2, 7, Q("SB")));
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(value("select concat(costprice+0,':',supplier) from product where id='P1'"), "7:SB");
    EXPECT_EQ(journal("OS2"), "1-101 D17 C0, 3-100 D0 C17");
}

// A product found with the row's cost, net purchase and supplier is left
// as it was (its change stamp too); one that differs in any of them takes
// the row's.
TEST_F(OpeningStock, AProductTakesTheRowsCostAndSupplierUnlessItHasThemAlready)
{
    // P1 matches its row in all three values, P2 differs in the net purchase alone (9 against
    // 12.5) and P3 in the supplier alone (S9 against S3), so a comparison that left out one of
    // these fields would fail here.
    struct tcase {
        const char *id, *stored, *after;
        bool stamped; // the change stamp moved
    } cases[] = {
        {"P1", "costprice=5,netpurchase=5,supplier='S1'", "5:5:S1", false},
        {"P2", "costprice=12.5,netpurchase=9,supplier='S2'", "12.5:12.5:S2", true},
        {"P3", "costprice=100,netpurchase=100,supplier='S9'", "100:100:S3", true},
    };
    // The change stamp is put far into the past first. Whether the save wrote to the product can
    // then be read from the stamp having moved past 2001, even where the values would look the
    // same.
    for (const tcase &c : cases)
        raw().exec(std::string("update product set ") + c.stored + ",updatetimestamp='2001-01-01' where id='" +
                   c.id + "'");
    topeningstock &m = example();
    ASSERT_TRUE(m.save()) << why(m);
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(value(std::string("select concat(costprice+0,':',netpurchase+0,':',supplier) from product where "
                                    "id='") +
                        c.id + "'"),
                  c.after);
        EXPECT_EQ(value(std::string("select updatetimestamp>'2001-01-01' from product where id='") + c.id + "'"),
                  c.stamped ? "1" : "0");
    }
}

TEST_F(OpeningStock, SynchronAddsTheActiveStockProductsOfTheGroupAtQuantityOneAndCostZero)
{
    topeningstock &m = open();
    ASSERT_TRUE(m.newdocument(Q("OS3")));
    m.productgroup = Q("GENERAL");
    // Two of the four GENERAL products qualify, P1 and P2: SVC is a service and OLD is inactive.
    EXPECT_EQ(m.synchron(), 2);
    std::string rows;
    for (m.sqlinventorybalance->first(); !m.sqlinventorybalance->eof(); m.sqlinventorybalance->next())
        rows += s(m.sqlinventorybalance->fieldByName(Q("productid"))->asString()) + ":" +
                s(m.sqlinventorybalance->fieldByName(Q("invin"))->asString()) + "@" +
                s(m.sqlinventorybalance->fieldByName(Q("invvalue"))->asString()) + ":" +
                s(m.sqlinventorybalance->fieldByName(Q("supplier"))->asString()) + " ";
    EXPECT_EQ(rows, "P1:1@0: P2:1@0: ");
    m.productgroup.clear();
    // Without a group P3 joins, and P1 and P2 are added a second time beside their first rows,
    // which makes 2 + 3 = 5 rows. The rows at cost 0 are still saved as five lots, but they give
    // the journal nothing to post.
    EXPECT_EQ(m.synchron(), 3); // every group; the rows already there stay
    EXPECT_EQ(m.summary().items, 5);
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(value("select count(*) from inventory where transid='OS3' and transtype=99"), "5");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='OS3'"), "0"); // nothing of value
    m.departement.clear();
    EXPECT_EQ(m.synchron(), 0);
    // key() joins the parts with a space, where why() above puts a comma between them.
    EXPECT_EQ(s(m.result().key()), "str_departement str_notblank");
}

TEST_F(OpeningStock, ASaleTakesTheOpeningLotBeforeALaterPurchaseLot)
{
    topeningstock &m = open();
    ASSERT_TRUE(m.newdocument(Q("OS1")));
    m.date = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
    ASSERT_TRUE(m.addrow(Q("P1"), 10, 5, Q("S1")));
    ASSERT_TRUE(m.save()) << why(m);
    // a purchase a month later, entered before the sale
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype,isempty) values ('PUR1','2024-02-01 09:00:00','HO',"
               "'WH','S9','P1','',10,0,8,'PUR1','2024020132400000',1,0)");
    kit::SaveGuard g(*trans);
    const tfifoout out = sell(conn, "SALE1", "P1", 12);
    g.commit();
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out.uses.size(), 2u);
    EXPECT_EQ(s(out.uses[0].lot.reference), "OS1");
    EXPECT_DOUBLE_EQ(out.uses[0].qty, 10);
    EXPECT_EQ(s(out.uses[1].lot.reference), "PUR1");
    EXPECT_DOUBLE_EQ(out.uses[1].qty, 2);
    // The opening lot is emptied first, 10 x 5 = 50, and the rest comes from the purchase, 2 x 8 =
    // 16, so the sale costs 66.
    EXPECT_DOUBLE_EQ(out.cost, 10 * 5 + 2 * 8);
}

TEST_F(OpeningStock, CancelGivesTheDrawnNumberBackOnlyWhileItIsTheLast)
{
    rights[Q("020010")] = true;
    // The format prints the bare counter, so a stored 16 makes the next document "17".
    raw().exec("update division set frminventoryid='%0:d', inventoryidno=16 where id='HO'");
    topeningstock &m = open();
    ASSERT_TRUE(m.newdocument()) << why(m);
    EXPECT_EQ(s(m.transid), "17");
    m.cancel();
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "16");

    ASSERT_TRUE(m.newdocument()) << why(m);
    EXPECT_EQ(s(m.transid), "17");
    // Someone else draws 18 while this document still holds 17. Putting the counter back now would
    // hand out 18 a second time, so cancel must leave it and number 17 stays a gap.
    tdivisioncounter other(conn);
    EXPECT_EQ(other.draw(Q("HO"), *documentkind(Q("inventoryidno"))).counter, 18);
    m.cancel();
    EXPECT_EQ(value("select inventoryidno from division where id='HO'"), "18");
}

TEST_F(OpeningStock, BadInputIsRefusedAndNothingIsSaved)
{
    raw().exec("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division) values "
               "('USED','2024-01-01','11.001',1,0,'HO')");
    // Each act runs on a new document that already has one good row, so a refusal can be laid to
    // the act alone. An empty key means that the call returns false without a message, as for
    // quantity 0.
    struct Case {
        const char *what;
        std::function<bool(topeningstock &)> act;
        const char *key, *detail;
    } cases[] = {
        {"an unknown product", [](topeningstock &m) { return m.addrow(Q("NOPE"), 1, 1); }, "str_productnotfound",
         "NOPE"},
        {"an inactive product", [](topeningstock &m) { return m.addrow(Q("OLD"), 1, 1); }, "str_productnotfound",
         "OLD"},
        {"a service", [](topeningstock &m) { return m.addrow(Q("SVC"), 1, 1); }, "str_servicecantcounted", "SVC"},
        {"quantity 0", [](topeningstock &m) { return m.addrow(Q("P1"), 0, 1); }, "", ""},
        {"no contra account",
         [](topeningstock &m) {
             m.accountid.clear();
             return m.save();
         },
         "str_acccontranotempty", ""},
        {"a number a journal line bears", [](topeningstock &m) { return m.newdocument(Q("USED")); },
         "str_transidexists", "USED"},
        {"a row below 0",
         [](topeningstock &m) {
             m.addrow(Q("P2"), -3, 1);
             return m.save();
         },
         "str_qtynegative", "P2"},
        {"a cost typed below 0",
         [](topeningstock &m) {
             m.addrow(Q("P2"), 3, 5);
             // The row just added is the last one. Its cost is written straight into the data set,
             // past addrow, so the refusal has to come from save itself.
             m.sqlinventorybalance->last();
             m.sqlinventorybalance->edit();
             m.sqlinventorybalance->fieldByName(Q("invvalue"))->setValue(-2);
             m.sqlinventorybalance->post();
             return m.save();
         },
         "str_qtynegative", "P2"},
        // 2 x 90 would be debited to no account against the contra's 186
        {"a product without its inventory account",
         [this](topeningstock &m) {
             // This changes the product for the rest of the test, which is why the case stands
             // last.
             raw().exec("update product set inventoryacc='' where id='P3'");
             m.addrow(Q("P3"), 2, 90);
             return m.save();
         },
         "str_noinventoryacc", "P3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        topeningstock &m = open();
        // The number OSX can be taken again in each round only because no earlier round saved
        // anything under it.
        ASSERT_TRUE(m.newdocument(Q("OSX")));
        ASSERT_TRUE(m.addrow(Q("P1"), 2, 3));
        EXPECT_FALSE(c.act(m));
        EXPECT_EQ(s(m.result().key()), c.key);
        EXPECT_EQ(s(m.result().detail), c.detail);
        EXPECT_GE(m.summary().items, 1); // the rows are kept
        EXPECT_EQ(value("select count(*) from inventory"), "0");
        EXPECT_EQ(value("select count(*) from journaltrans where jtid<>'USED'"), "0");
    }
}

// Half a unit is stock like any other quantity; a row cannot be typed down
// to nothing (its post is refused, the row keeps what it had).
TEST_F(OpeningStock, HalfAUnitIsStockAndARowIsNotTypedDownToNothing)
{
    topeningstock &m = open();
    ASSERT_TRUE(m.newdocument(Q("OSZ"))) << why(m);
    ASSERT_TRUE(m.addrow(Q("P1"), 2, 3));
    ASSERT_TRUE(m.addrow(Q("P2"), 0.5, 8));
    m.sqlinventorybalance->first(); // the tea
    ASSERT_EQ(s(m.sqlinventorybalance->fieldByName(Q("productid"))->asString()), "P1");
    m.sqlinventorybalance->edit();
    m.sqlinventorybalance->fieldByName(Q("invin"))->setValue(0);
    EXPECT_ANY_THROW(m.sqlinventorybalance->post());
    // The refused post leaves the row in edit state. The cancel returns it to quantity 2, and the
    // save then writes that.
    m.sqlinventorybalance->cancel();
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(value("select group_concat(concat(productid,':',invin+0) order by productid) from inventory where "
                    "transid='OSZ'"),
              "P1:2,P2:0.5");
}

TEST_F(OpeningStock, OpenLogsTheLoadedTotalsAndNewRowsJoinTheStoredStamp)
{
    ASSERT_TRUE(example().save());
    topeningstock &m = open();
    ASSERT_TRUE(m.opendocument(Q("OS1")));
    // Opening writes the audit row itself, with the totals as loaded and before any edit.
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions order by id desc limit 1"),
              "28|EDIT TRANSACTION => ID:OS1; ITEM COUNT:3; QTY:16; VALUE:300");
    EXPECT_EQ(s(m.stamp()), "2024030552215250");
    // Were the stamp made again from this date it would read 2024030632400000. The distinct list
    // below must hold one value for the three old rows and the new one.
    m.date = QDateTime(QDate(2024, 3, 6), QTime(9, 0)); // the date edited: the lots keep their stamp
    ASSERT_TRUE(m.addrow(Q("P1"), 1, 5, Q("S1")));
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(value("select group_concat(distinct datereference) from inventory where transid='OS1'"),
              "2024030552215250");
    EXPECT_FALSE(topeningstock(&conn, trans.get(), context()).opendocument(Q("NONE")));
}

TEST_F(OpeningStock, ALotOthersDrewIsNeitherTakenAwayNorLoweredAndANewCostReachesTheirRows)
{
    ASSERT_TRUE(example().save());
    sellsaved("SALE1", "P1", 6);
    topeningstock &m = open();
    ASSERT_TRUE(m.opendocument(Q("OS1")));
    // Edits the first row, the one that SALE1 drew from, and posts it in memory only. After a
    // refused save the document keeps its rows, so the next call starts from the same document.
    auto setrow = [&](double qty, double cost, const char *supplier) {
        m.sqlinventorybalance->first(); // the tea
        m.sqlinventorybalance->edit();
        m.sqlinventorybalance->fieldByName(Q("invin"))->setValue(qty);
        m.sqlinventorybalance->fieldByName(Q("invvalue"))->setValue(cost);
        m.sqlinventorybalance->fieldByName(Q("supplier"))->setValue(Q(supplier));
        m.sqlinventorybalance->post();
    };
    setrow(5, 5, "S1"); // below the 6 drawn
    EXPECT_FALSE(m.save());
    EXPECT_EQ(why(m), "str_lotsdrawn SALE1");
    setrow(8, 5, "S7"); // another supplier: another lot
    EXPECT_FALSE(m.save());
    EXPECT_EQ(why(m), "str_lotsdrawn SALE1");
    EXPECT_FALSE(m.deletedocument());
    EXPECT_EQ(why(m), "str_confirmlinkedtrans2 SALE1");
    // Quantity 8 still covers the 6 drawn and the supplier is unchanged, so the lot remains the
    // same one and may take the cost 6. sellsaved wrote no journal, so the lines found under SALE1
    // are the correction alone: 6 x (6 - 5) = 6.
    setrow(8, 6, "S1"); // more, dearer: the sale's rows follow the cost
    ASSERT_TRUE(m.save()) << why(m);
    EXPECT_EQ(value("select concat(sum(invout)+0,'@',max(invvalue)+0) from inventory where transid='SALE1'"),
              "6@6");
    // the sale's cost grew by 6 x 1, against the inventory
    EXPECT_EQ(journal("SALE1"), "1-101 D0 C6, 51.001 D6 C0");
    EXPECT_TRUE(balancedentry(raw(), "OS1"));
}

// A sale that drew the whole of a lot leaves it re-saved at the same
// quantity with a new cost (the sale's rows follow it); typed without a
// number a new document is refused, and a number with no rows opens
// nothing that a delete could then remove.
TEST_F(OpeningStock, ALotDrawnWholeTakesANewCostAndNothingOpensWithoutRows)
{
    topeningstock &m = open();
    ASSERT_TRUE(m.newdocument(Q("OS1"))) << why(m);
    ASSERT_TRUE(m.addrow(Q("P1"), 1, 5, Q("S1")));
    ASSERT_TRUE(m.save()) << why(m);
    sellsaved("SALE1", "P1", 1);
    topeningstock &again = open();
    ASSERT_TRUE(again.opendocument(Q("OS1")));
    again.sqlinventorybalance->first();
    again.sqlinventorybalance->edit();
    again.sqlinventorybalance->fieldByName(Q("invvalue"))->setValue(7.0);
    again.sqlinventorybalance->post();
    ASSERT_TRUE(again.save()) << why(again);
    EXPECT_EQ(value("select concat(sum(invout)+0,'@',max(invvalue)+0) from inventory where transid='SALE1'"), "1@7");

    topeningstock &typed = open();
    EXPECT_FALSE(typed.newdocument(Q("  ")));
    EXPECT_EQ(why(typed), "str_transid,str_notblank ");
    topeningstock &other = open();
    ASSERT_TRUE(other.newdocument(Q("OS2"))) << why(other);
    ASSERT_TRUE(other.addrow(Q("P2"), 2, 3, Q("S1")));
    ASSERT_TRUE(other.save()) << why(other);
    topeningstock &none = open();
    EXPECT_FALSE(none.opendocument(Q("NOPE")));
    // A number put in by hand does not make the document an opened one, so the delete is refused
    // and the row of OS2 stays.
    none.transid = Q("OS2");
    EXPECT_FALSE(none.deletedocument());
    EXPECT_EQ(value("select count(*) from inventory where transid='OS2'"), "1");
}

// The departements offered: the user's own ones (right "004001") of the
// division, and without a division every active one among them.
TEST_F(OpeningStock, TheDepartementsOfferedAreTheUsersOwn)
{
    raw().exec("insert into departement (id,name,division,isactive) values ('SH','Shop','HO',1),"
               "('XX','Closed','HO',0),('BR1','Back room','HO',1)");
    // WH is in the database already, the other three are added here. The inactive XX is shown when
    // a division is given and hidden when none is. An empty right limits nothing; otherwise it
    // lists ids divided by semicolons.
    struct {
        const char *division, *right, *shown;
    } cases[] = {{"HO", "", "BR1,SH,WH,XX"}, {"HO", "WH", "WH"}, {"", "", "BR1,SH,WH"}, {"", "WH;BR1", "BR1,WH"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.division) + "/" + c.right);
        rights[Q("004001")] = Q(c.right);
        topeningstock &m = open();
        m.division = Q(c.division);
        m.opendepartements();
        QStringList ids;
        for (m.sqldepartement->first(); !m.sqldepartement->eof(); m.sqldepartement->next())
            ids << m.sqldepartement->fieldByName(Q("id"))->asString();
        EXPECT_EQ(s(ids.join(u',')), c.shown);
    }
}

TEST_F(OpeningStock, DeleteRemovesOnlyItsOwnRowsWithTheJournalAndTheAuditRow)
{
    ASSERT_TRUE(example().save());
    // a row of another kind that happens to bear the number
    raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invout,invvalue,"
               "reference,datereference,transtype,isempty) values ('OS1','2024-04-01','HO','WH','P2',1,0,3,'OS1X',"
               "'2024040100000000',6,0)");
    topeningstock &m = open();
    ASSERT_TRUE(m.opendocument(Q("OS1")));
    ASSERT_TRUE(m.deletedocument()) << why(m);
    // Type 6 survives: the delete goes by the kind of row as well as by the number.
    EXPECT_EQ(value("select group_concat(transtype) from inventory where transid='OS1'"), "6");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='OS1'"), "0");
    EXPECT_EQ(value("select concat(fromtransaction,'|',summary) from logtransactions order by id desc limit 1"),
              "28|DELETE TRANSACTION => ID:OS1; ITEM COUNT:3; QTY:16; VALUE:300");
    EXPECT_TRUE(m.transid.isEmpty());
}

TEST_F(OpeningStock, ASaveCutAtAnyStatementLeavesEverythingAsItWas)
{
    ASSERT_TRUE(example().save());
    sellsaved("SALE1", "P1", 2);
    const std::initializer_list<const char *> tables{"inventory", "stocklot", "journaltrans", "product",
                                                     "logtransactions"};
    ztest::addfailtriggers(raw(), tables);
    topeningstock &m = open();
    ASSERT_TRUE(m.opendocument(Q("OS1")));
    ASSERT_TRUE(m.addrow(Q("P3"), 1, 80, Q("S3")));
    m.sqlinventorybalance->first();
    m.sqlinventorybalance->edit();
    m.sqlinventorybalance->fieldByName(Q("invvalue"))->setValue(6.0); // re-costs the sale
    m.sqlinventorybalance->post();
    // Taken after opendocument, which writes an audit row of its own; a snapshot from before it
    // would differ in each round.
    const std::string before = ztest::tablesnapshot(raw(), tables);
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 200);
        // MySQL user variables belong to one session, so they are set on the connection that
        // saves. Each round starts the count again and moves the failure one write further; the
        // first save that succeeds has fewer writes than failat, and so each of them was cut once.
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.save())
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg");
        EXPECT_NE(m.result().detail.indexOf(Q("injected failure")), -1) << why(m);
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
        EXPECT_EQ(m.summary().items, 4);
    }
    // Guards the loop itself: if the triggers never fired, the first save would succeed and the
    // test would have proved nothing.
    EXPECT_GT(failat, 8);
    EXPECT_TRUE(balancedentry(raw(), "OS1"));
    EXPECT_EQ(value("select max(invvalue)+0 from inventory where transid='SALE1'"), "6");

    // and the delete, once the sale is gone
    raw().exec("delete from inventory where transid='SALE1'");
    raw().exec("delete from journaltrans where jtid='SALE1'");
    const std::string saved = ztest::tablesnapshot(raw(), tables);
    for (failat = 1;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 200);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (m.deletedocument())
            break;
        EXPECT_EQ(s(m.result().key()), "str_rollbackmsg");
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), saved);
    }
    EXPECT_GT(failat, 3);
    EXPECT_EQ(value("select count(*) from inventory where transid='OS1'"), "0");
}

TEST_F(OpeningStock, ADeleteRacingASaleOfTheLastPiecesNeverLeavesASaleOfAGoneLot)
{
    // The sale runs in a second thread and needs its own connection and transaction, or both sides
    // would share one session and could not lock each other out.
    kit::tmysqlconnection other;
    ztest::opencompany(other, dbname());
    kit::SqlTransaction othertrans(&other);
    int deleted = 0, sold = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const std::string id = "OS" + std::to_string(round);
        {
            topeningstock &m = open();
            ASSERT_TRUE(m.newdocument(QString::fromStdString(id)));
            // The lot holds exactly the 3 pieces that the sale wants, so the delete and the sale
            // cannot both have it.
            ASSERT_TRUE(m.addrow(Q("P1"), 3, 5, Q("S1")));
            ASSERT_TRUE(m.save()) << why(m);
        }
        topeningstock &m = open();
        ASSERT_TRUE(m.opendocument(QString::fromStdString(id)));
        std::atomic<bool> saleok{false};
        std::thread sale([&] {
            // An exception that left the thread's function would end the whole program. A sale
            // broken off by the database counts as not sold.
            try {
                kit::SaveGuard g(othertrans);
                const std::string sid = "S" + std::to_string(round);
                if (sell(other, sid.c_str(), "P1", 3).ok()) {
                    g.commit();
                    saleok = true;
                }
            } catch (const std::exception &) {
            }
        });
        const bool gone = m.deletedocument();
        // The join comes before saleok is judged and before the documents are dropped.
        sale.join();
        docs.clear();
        EXPECT_FALSE(gone && saleok) << "a sale of a deleted lot";
        deleted += gone;
        sold += saleok;
        // what was sold came from a lot that is still there
        EXPECT_EQ(value("select count(*) from inventory s where s.transtype=3 and not exists (select 1 from "
                        "inventory o where o.transid=s.reference and o.transtype=99)"),
                  "0");
        // Clears the round, so that the next sale of P1 can find no lot but its own.
        raw().exec("delete from inventory");
        raw().exec("delete from journaltrans");
    }
    // In each round exactly one side wins. A round in which both failed would bring the sum below
    // 200, so the test also shows that neither blocks the other for good.
    EXPECT_EQ(deleted + sold, 200);
}

} // namespace
