// Stock documents that brought goods into a lot (an adjustment's added
// quantity, a transfer's arrival, an assembly's finished goods) after a
// later document drew from that lot: saved again, lowered, renumbered or
// deleted, each is refused naming the document that drew, with nothing
// written, or saved with the ledger's rows what the stock figures offer
// and no lot below nothing.
#include "inventory/engine/inventoryadjust.h"
#include "inventory/engine/productassemble.h"
#include "ledger/stock/stockledger.h"
#include "movefixture.h"

#include <functional>
#include <utility>

namespace {

using ztest::s;

class DrawnLots : public ztest::MoveDbTest {
protected:
    void SetUp() override
    {
        MoveDbTest::SetUp();
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,supplier,netpurchase,"
                   "inventoryacc) values ('FIN','','Gift hamper','PCS','PCS',1,0,'S9',0,'13.001')");
    }
    void TearDown() override
    {
        adj.reset();
        asm_.reset();
        MoveDbTest::TearDown();
    }
    tdoccontext context()
    {
        tdoccontext c;
        c.userid = QStringLiteral("tester");
        c.right = [](const QString &) { return QVariant(); }; // numbers typed
        c.ask = [](const QString &) { return true; };
        c.text = [](const QString &key) { return key; };
        c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        c.salesordertoinventory = true;
        return c;
    }
    // A row of another document drawing `qty` out of the lot the document
    // `owner` brought to a place (its row there coming in), an hour from now.
    void draw(const char *owner, const char *product, const char *division, const char *departement, double qty)
    {
        const std::string where = std::string("transid='") + owner + "' and productid='" + product +
                                  "' and division='" + division + "' and departement='" + departement +
                                  "' and invin>0";
        const std::string lot = raw().value("select concat(reference,'|',datereference,'|',supplier,'|',invvalue) "
                                            "from inventory where " + where + " limit 1");
        ASSERT_FALSE(lot.empty()) << where;
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype,memo,usercreate,"
                               "useredit,isempty) select 'SALE-1',now()+interval 1 hour,division,departement,"
                               "supplier,productid,'',0,") +
                   std::to_string(qty) + ",invvalue,reference,datereference,3,'','tester','',0 from inventory where " +
                   where + " limit 1");
    }
    // No lot of the product below nothing, and at every place the rows
    // sum to what the ledger offers.
    void ledgertrue(const char *product)
    {
        EXPECT_EQ(raw().value(std::string("select count(*) from (select sum(invin-invout) as b from inventory where "
                                          "productid='") +
                              product +
                              "' and isempty=0 group by division,departement,snproduct,supplier,reference,"
                              "datereference having b<-0.000001) x"),
                  "0");
        for (const std::string &place :
             raw().column(std::string("select distinct concat(division,'/',departement) from inventory where "
                                      "productid='") +
                          product + "'")) {
            const QString p = QString::fromStdString(place);
            tstockplace at;
            at.productid = QString::fromLatin1(product);
            at.division = p.section(u'/', 0, 0);
            at.departement = p.section(u'/', 1, 1);
            at.at = QDateTime::currentDateTime().addDays(1);
            const double rows = std::stod(raw().value(
                std::string("select coalesce(sum(invin-invout),0) from inventory where productid='") + product +
                "' and division='" + s(at.division) + "' and departement='" + s(at.departement) + "'"));
            EXPECT_NEAR(tstockledger(conn).onhand(at), rows, 1e-6) << place;
        }
    }
    std::string snapshot()
    {
        std::string all;
        for (const char *table : {"inventory", "journaltrans", "inventoryadjust", "inventoryadjustdetail",
                                  "inventorymoving", "inventorymovingdetail", "productassemble",
                                  "productassembledetail"})
            all += table + std::string(":") +
                   raw().value(std::string("select concat(count(*),'/',coalesce(sum(crc32(concat_ws('|',") +
                               (std::string(table) == "inventory"
                                    ? "transid,productid,division,departement,reference,datereference,invin,invout"
                                : std::string(table) == "journaltrans" ? "jtid,accountid,debit,credit,division"
                                : std::string(table) == "inventoryadjustdetail" ? "transid,physical"
                                : std::string(table).find("detail") != std::string::npos ? "transid,qty"
                                                                                           : "id,memo") +
                               "))),0)) from " + table) +
                   "\n";
        return all;
    }

    // ADJ-1 of HO/WH counting `counted` of P1, posted (adj); false when a
    // step failed.
    bool postadjustment(double counted) { return postcount({{"P1", "", counted}}); }
    struct tcounted {
        const char *product, *sn;
        double qty;
    };
    // ADJ-1 of HO/WH counting each product's (and serial's) quantity, posted
    // (adj).
    bool postcount(const std::vector<tcounted> &counts)
    {
        adj = std::make_unique<tinventoryadjustmodule>(&conn, trans.get(), context());
        tinventoryadjustmodule &a = *adj;
        a.openlists(QStringLiteral("(All)"));
        a.openlist();
        a.newdocument();
        if (!a.choosedivision(QStringLiteral("HO")))
            return false;
        a.sqlinventoryadjust->fieldByName(QStringLiteral("id"))->setAsString(QStringLiteral("ADJ-1"));
        a.choosedepartement(QStringLiteral("WH"));
        kit::DataSet *d = a.sqlinventoryadjustdetail;
        for (const tcounted &c : counts) {
            d->append();
            if (!d->fieldByName(QStringLiteral("productid"))->enterValue(QString::fromLatin1(c.product)) ||
                (*c.sn && !d->fieldByName(QStringLiteral("snproduct"))->enterValue(QString::fromLatin1(c.sn))) ||
                !d->fieldByName(QStringLiteral("physical"))->enterValue(c.qty) || !a.postline())
                return false;
        }
        return a.post(QStringLiteral("53.003"));
    }
    // AS-1 of HO/WH making `finished` FIN out of `used` P2 yesterday at
    // noon, saved (asm_); false when a step failed.
    bool saveassembly(double finished, double used)
    {
        asm_ = std::make_unique<tproductassemblemodule>(&conn, trans.get(), context());
        tproductassemblemodule &m = *asm_;
        m.openlists();
        m.openlist();
        m.newdocument();
        if (m.choosedivision(QStringLiteral("HO")) != tdocentry::ok)
            return false;
        m.sqlproductassemble->fieldByName(QStringLiteral("id"))->setValue(QStringLiteral("AS-1"));
        m.sqlproductassemble->fieldByName(QStringLiteral("departement"))->setValue(QStringLiteral("WH"));
        m.sqlproductassemble->fieldByName(QStringLiteral("transdate"))
            ->setValue(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
        m.sqlproductassemble->fieldByName(QStringLiteral("transtime"))->setValue(QTime(12, 0, 0));
        if (m.enterfinished(QStringLiteral("FIN")) != tdocentry::ok)
            return false;
        m.sqlproductassemble->fieldByName(QStringLiteral("qty"))->setValue(finished);
        m.newline();
        QString code = QStringLiteral("P2");
        if (m.checkcomponent(code) != tdocentry::ok || m.entercomponent(code) != tdocentry::ok)
            return false;
        m.sqlassembledetail->fieldByName(QStringLiteral("qty"))->setValue(used);
        return m.postline() && m.save();
    }

    std::unique_ptr<tinventoryadjustmodule> adj;
    std::unique_ptr<tproductassemblemodule> asm_;
};

// The adjustment ADJ-1 of HO/WH counts 15 against a purchase lot of 10 (5
// come in as its lot; SALE-1 takes the 10 and 2 of the 5); the move MV-1
// takes 10 from HO/WH to BR/BW (SALE-1 takes 6 there); the assembly AS-1
// makes 4 FIN (SALE-1 takes 3).
TEST_F(DrawnLots, DocumentsWhoseLotsWereDrawnFromKeepThem)
{
    enum class kind { adjust, move, assembly };
    enum class act { resave, lower, renumber, remove };
    struct Case {
        kind k;
        act what;
        bool saved;           // saved, or refused naming SALE-1
        const char *product;  // the product whose ledger is checked
        const char *left;     // after a save: the rows per place "division/departement:sum", by place
        bool drawn = true;    // SALE-1 drew from the document's lot
    } cases[] = {
        {kind::adjust, act::resave, true, "P1", "HO/WH:3"},
        {kind::adjust, act::lower, false, "P1", ""},
        {kind::adjust, act::renumber, false, "P1", ""},
        {kind::adjust, act::remove, false, "P1", ""},
        {kind::move, act::resave, true, "P1", "BR/BW:4 HO/WH:0"},
        {kind::move, act::lower, false, "P1", ""},
        {kind::move, act::renumber, true, "P1", "BR/BW:4 HO/WH:0"},
        {kind::move, act::remove, false, "P1", ""},
        {kind::assembly, act::resave, true, "FIN", "HO/WH:1"},
        {kind::assembly, act::lower, false, "FIN", ""},
        {kind::assembly, act::renumber, false, "FIN", ""},
        {kind::assembly, act::remove, false, "FIN", ""},
        // numbered anew with nothing drawn: nothing stays under the old number
        {kind::move, act::renumber, true, "P1", "BR/BW:10 HO/WH:0", false},
        {kind::assembly, act::renumber, true, "FIN", "HO/WH:4", false},
        {kind::adjust, act::renumber, true, "P1", "HO/WH:15", false},
    };
    const char *kinds[] = {"adjustment", "move", "assembly"};
    const char *acts[] = {"saved again", "lowered", "renumbered", "deleted"};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(kinds[int(c.k)]) + " " + acts[int(c.what)] + (c.drawn ? "" : ", nothing drawn"));
        for (const char *t : {"inventory", "journaltrans", "inventoryadjust", "inventoryadjustdetail",
                              "inventorymoving", "inventorymovingdetail", "productassemble", "productassembledetail",
                              "logtransactions"})
            raw().exec(std::string("delete from ") + t);
        adj.reset();
        asm_.reset();
        doc.reset();
        std::function<bool()> act;
        std::function<std::string()> why;
        const std::string newid = c.k == kind::adjust ? "ADJ-9" : c.k == kind::move ? "MV-9" : "AS-9";
        if (c.k == kind::adjust) {
            lotin("P1", "PUR1", "2026010100000001", 10, 2);
            ASSERT_TRUE(postadjustment(15)) << s(adj->message()) << s(adj->error());
            tinventoryadjustmodule &a = *adj;
            kit::DataSet *d = a.sqlinventoryadjustdetail;
            if (c.drawn) {
                raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                           "snproduct,invin,invout,invvalue,reference,datereference,transtype,isempty) select "
                           "'SALE-1',now()+interval 1 hour,division,departement,supplier,productid,'',0,10,invvalue,"
                           "reference,datereference,3,0 from inventory where transid='PUR1'");
                draw("ADJ-1", "P1", "HO", "WH", 2);
            }
            a.startedit();
            a.sqlinventoryadjust->edit();
            if (c.what == act::resave)
                a.sqlinventoryadjust->fieldByName(QStringLiteral("memo"))->setAsString(QStringLiteral("again"));
            if (c.what == act::lower) {
                d->first();
                ASSERT_TRUE(d->fieldByName(QStringLiteral("physical"))->enterValue(11.0));
                ASSERT_TRUE(a.postline());
            }
            if (c.what == act::renumber)
                a.sqlinventoryadjust->fieldByName(QStringLiteral("id"))->setAsString(QString::fromStdString(newid));
            if (c.what == act::remove) {
                a.sqlinventoryadjust->cancel();
                act = [&a] { return a.deletedocument(); };
            } else {
                a.sqlinventoryadjust->post();
                act = [&a] { return a.save(); };
            }
            why = [&a] { return s(a.message()) + " " + s(a.error()); };
        } else if (c.k == kind::move) {
            lotin("P1", "PUR1", "2026010100000001", 10, 2);
            tinventorymovingmodule &m = open(0, {{QStringLiteral("none"), false}});
            start("HO", "WH", "BR", "BW", "19.001");
            set(m.sqlinventorymoving, "id", "MV-1");
            addline("P1", 10);
            ASSERT_TRUE(save()) << why();
            if (c.drawn)
                draw("MV-1", "P1", "BR", "BW", 6);
            m.startedit();
            m.sqlinventorymoving->edit();
            set(m.sqlinventorymoving, "memoedit", "again");
            if (c.what == act::lower || c.what == act::resave) {
                m.sqlinventorymovingdetail->first();
                m.sqlinventorymovingdetail->edit();
                m.sqlinventorymovingdetail->fieldByName(QStringLiteral("qty"))->setAsFloat(
                    c.what == act::lower ? 4 : 10);
                ASSERT_TRUE(m.postline());
            }
            if (c.what == act::renumber)
                set(m.sqlinventorymoving, "id", newid.c_str());
            if (c.what == act::remove) {
                m.sqlinventorymoving->cancel();
                act = [&m] { return m.deletedocument(QStringLiteral("1"), QStringLiteral("10")); };
            } else
                act = [this] { return save(); };
            why = [this] { return MoveDbTest::why(); };
        } else {
            lotin("P2", "PUR2", "2026010100000002", 10, 3);
            ASSERT_TRUE(saveassembly(4, 4)) << s(asm_->message()) << s(asm_->error());
            tproductassemblemodule &m = *asm_;
            if (c.drawn)
                draw("AS-1", "FIN", "HO", "WH", 3);
            m.startedit();
            m.sqlproductassemble->edit();
            m.sqlproductassemble->fieldByName(QStringLiteral("memo"))->setValue(QStringLiteral("again"));
            if (c.what == act::lower)
                m.sqlproductassemble->fieldByName(QStringLiteral("qty"))->setValue(2.0);
            if (c.what == act::renumber)
                m.sqlproductassemble->fieldByName(QStringLiteral("id"))->setValue(QString::fromStdString(newid));
            if (c.what == act::remove) {
                m.sqlproductassemble->cancel();
                act = [&m] {
                    return m.deletedocument({QStringLiteral("FIN"), QStringLiteral("1"), QStringLiteral("4"),
                                             QStringLiteral("12.00")});
                };
            } else
                act = [&m] { return m.save(); };
            why = [&m] { return s(m.message()) + " " + s(m.error()); };
        }
        const std::string before = snapshot();
        const bool done = act();
        EXPECT_EQ(done, c.saved) << why();
        if (!c.saved) {
            EXPECT_NE(why().find("SALE-1"), std::string::npos) << why();
            EXPECT_NE(why().find(c.what == act::remove ? "str_usedlater" : "str_lotsdrawn"), std::string::npos)
                << why();
            EXPECT_EQ(snapshot(), before);
        } else {
            EXPECT_EQ(raw().value(std::string("select group_concat(concat(division,'/',departement,':',b) order by "
                                              "division,departement separator ' ') from (select division,"
                                              "departement,sum(invin-invout)+0 as b from inventory where "
                                              "productid='") +
                                  c.product + "' group by division,departement) x"),
                      c.left);
            if (c.what == act::renumber) {
                const std::string old = c.k == kind::move ? "MV-1" : c.k == kind::assembly ? "AS-1" : "ADJ-1";
                EXPECT_EQ(count("inventory", "transid='" + old + "'"), "0");
                EXPECT_EQ(count("journaltrans", "jtid='" + old + "'"), "0");
                EXPECT_NE(count("inventory", "transid='" + newid + "'"), "0");
            }
        }
        ledgertrue(c.product);
    }
}

// A lot kept across a re-save at another value takes what other documents
// drew from it along, their cost with it. Worked by hand:
// - ADJ-1 counts 15 of P1 against PUR1's 10 at 2: 5 come in at the net
//   purchase price 3. SALE-1 takes the 10 of PUR1 and 2 of ADJ-1's lot at 3.
//   The price becomes 4 and ADJ-1 is saved again with its memo changed: its
//   5 come in at 4 (D 13.001 20, C 53.003 20), SALE-1's 2 take 4, and SALE-1
//   is charged 2 x (4 - 3) = 2 more: D 51.001 2, C 13.001 2.
// - AS-1 makes 4 FIN out of 4 P2 at 3 (unit cost 12 / 4 = 3); SALE-1 takes
//   3 FIN at 3. AS-1 saved again using 8 P2: 24 / 4 = 6 a piece (D 13.001 24,
//   C 13.001 24 net nothing, both on 13.001), SALE-1's 3 take 6, and SALE-1
//   is charged 3 x (6 - 3) = 9 more: D 51.001 9, C 13.001 9.
// Saved once more at the same value, nothing more is charged.
TEST_F(DrawnLots, ALotKeptAtAnotherValueRepricesWhatWasDrawnFromIt)
{
    raw().exec("update product set cogsacc='51.001' where id in ('P1','FIN')");
    const struct Case {
        const char *name;
        bool adjustment;
        const char *product;
        const char *drawn;      // SALE-1's row out of the document's lot: quantity@value
        const char *correction; // SALE-1's journal: account debit/credit
    } cases[] = {
        {"adjustment", true, "P1", "2@4", "13.001 0/2, 51.001 2/0"},
        {"assembly", false, "FIN", "3@6", "13.001 0/9, 51.001 9/0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"inventory", "journaltrans", "inventoryadjust", "inventoryadjustdetail",
                              "productassemble", "productassembledetail", "logtransactions"})
            raw().exec(std::string("delete from ") + t);
        adj.reset();
        asm_.reset();
        std::function<bool()> saveagain;
        bool first = true; // the first save again changes the document
        const char *owner = c.adjustment ? "ADJ-1" : "AS-1";
        if (c.adjustment) {
            raw().exec("update product set netpurchase=3 where id='P1'");
            lotin("P1", "PUR1", "2026010100000001", 10, 2);
            ASSERT_TRUE(postadjustment(15)) << s(adj->message()) << s(adj->error());
            tinventoryadjustmodule &a = *adj;
            raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                       "invin,invout,invvalue,reference,datereference,transtype,isempty) select 'SALE-1',now()+"
                       "interval 1 hour,division,departement,supplier,productid,'',0,10,invvalue,reference,"
                       "datereference,3,0 from inventory where transid='PUR1'");
            draw("ADJ-1", "P1", "HO", "WH", 2);
            raw().exec("update product set netpurchase=4 where id='P1'");
            saveagain = [&a] {
                a.startedit();
                a.sqlinventoryadjust->edit();
                a.sqlinventoryadjust->fieldByName(QStringLiteral("memo"))->setAsString(QStringLiteral("again"));
                a.sqlinventoryadjust->post();
                return a.save();
            };
        } else {
            lotin("P2", "PUR2", "2026010100000002", 10, 3);
            ASSERT_TRUE(saveassembly(4, 4)) << s(asm_->message()) << s(asm_->error());
            tproductassemblemodule &m = *asm_;
            draw("AS-1", "FIN", "HO", "WH", 3);
            saveagain = [&m, &first] {
                m.startedit();
                m.sqlproductassemble->edit();
                if (first) {
                    m.sqlassembledetail->first();
                    m.sqlassembledetail->edit();
                    m.sqlassembledetail->fieldByName(QStringLiteral("qty"))->setValue(8.0);
                    if (!m.postline())
                        return false;
                }
                first = false;
                return m.save();
            };
        }
        const std::string lot = std::string("reference='") + owner + "' and productid='" + c.product + "'";
        ASSERT_TRUE(saveagain()) << s(adj ? adj->error() : asm_->error());
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "saved again at another value" : "saved once more");
            EXPECT_EQ(raw().value("select concat(invout+0,'@',invvalue+0) from inventory where transid='SALE-1' and " +
                                  lot),
                      c.drawn);
            // the lot is one lot at one value
            EXPECT_EQ(raw().value("select count(distinct invvalue,datereference) from inventory where " + lot), "1");
            EXPECT_EQ(raw().value("select group_concat(concat(accountid,' ',debit+0,'/',credit+0) order by accountid "
                                  "separator ', ') from journaltrans where jtid='SALE-1'"),
                      c.correction);
            ledgertrue(c.product);
            if (round == 0)
                ASSERT_TRUE(saveagain()) << s(adj ? adj->error() : asm_->error());
        }
    }
}

// One count bringing two lots in, each at its product's net purchase
// price, both drawn from by a later sale, then posted again at new prices:
// each lot takes the sale's rows along at its own new value. Worked by hand:
// - two products: P1 (on 13.001) counts 15 against PUR1's 10 at 2: 5 come in
//   at 3; P3 (on 13.002) counts 14 against PUR3's 10 at 4: 4 come in at 5.
//   SALE-1 takes both purchase lots whole, 2 of P1's counted lot and 3 of
//   P3's. At 4 and 7: 5 at 4 and 4 at 7; SALE-1 is charged 2 x (4 - 3) = 2
//   on P1's accounts and 3 x (7 - 5) = 6 on P3's.
// - two serial numbers of P1, A and B, each with a purchase lot of 10 at 2,
//   counted 15 and 14: 5 and 4 come in at 3, SALE-1 takes 2 of A's and 3 of
//   B's. At 4: both at 4, SALE-1 charged 2 x 1 + 3 x 1 = 5.
TEST_F(DrawnLots, ACountOfTwoLotsPostedAgainAtNewPricesRepricesWhatWasDrawnFromEach)
{
    raw().exec("update product set cogsacc='51.001' where id in ('P1','P3')");
    const struct tlot {
        const char *product, *sn, *purchase, *dateref;
        double bought, value, counted, drawn;
    } twoproducts[] = {{"P1", "", "PUR1", "2026010100000001", 10, 2, 15, 2},
                       {"P3", "", "PUR3", "2026010100000003", 10, 4, 14, 3}},
      twoserials[] = {{"P1", "A", "PUR1", "2026010100000001", 10, 2, 15, 2},
                      {"P1", "B", "PUR2", "2026010100000002", 10, 2, 14, 3}};
    const struct tcase {
        const char *name;
        const tlot *lots;
        const char *prices, *newprices; // update ... set netpurchase=
        const char *counted, *booked, *drawn;
        const char *recounted, *rebooked, *redrawn, *correction;
    } cases[] = {
        {"two products", twoproducts, "if(id='P1',3,5)", "if(id='P1',4,7)", "P1 5@3, P3 4@5",
         "13.001 15/0, 13.002 20/0, 53.003 0/35", "P1 2@3, P3 3@5", "P1 5@4, P3 4@7",
         "13.001 20/0, 13.002 28/0, 53.003 0/48", "P1 2@4, P3 3@7", "13.001 0/2, 13.002 0/6, 51.001 8/0"},
        {"two serial numbers", twoserials, "3", "4", "P1A 5@3, P1B 4@3", "13.001 27/0, 53.003 0/27",
         "P1A 2@3, P1B 3@3", "P1A 5@4, P1B 4@4", "13.001 36/0, 53.003 0/36", "P1A 2@4, P1B 3@4",
         "13.001 0/5, 51.001 5/0"},
    };
    const auto bookings = [this](const char *transid) {
        return raw().value(std::string("select group_concat(concat(accountid,' ',debit+0,'/',credit+0) order by "
                                       "accountid separator ', ') from journaltrans where jtid='") +
                           transid + "'");
    };
    // the rows of a document in or out of ADJ-1's lots
    const auto rows = [this](const char *transid) {
        return raw().value(std::string("select group_concat(concat(productid,snproduct,' ',invin+invout,'@',"
                                       "invvalue+0) order by productid,snproduct separator ', ') from inventory "
                                       "where reference='ADJ-1' and transid='") +
                           transid + "'");
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"inventory", "journaltrans", "inventoryadjust", "inventoryadjustdetail"})
            raw().exec(std::string("delete from ") + table);
        adj.reset();
        raw().exec(std::string("update product set netpurchase=") + c.prices + " where id in ('P1','P3')");
        for (int i = 0; i < 2; ++i)
            lotin(c.lots[i].product, c.lots[i].purchase, c.lots[i].dateref, c.lots[i].bought, c.lots[i].value, "HO",
                  "WH", c.lots[i].sn);
        ASSERT_TRUE(postcount({{c.lots[0].product, c.lots[0].sn, c.lots[0].counted},
                               {c.lots[1].product, c.lots[1].sn, c.lots[1].counted}}))
            << s(adj->message()) << s(adj->error());
        EXPECT_EQ(rows("ADJ-1"), c.counted);
        EXPECT_EQ(bookings("ADJ-1"), c.booked);
        // SALE-1: the purchase lots whole, then part of each counted lot
        for (int i = 0; i < 2; ++i) {
            const std::string sn = c.lots[i].sn, product = c.lots[i].product;
            for (const char *lot : {c.lots[i].purchase, "ADJ-1"})
                raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                           "snproduct,invin,invout,invvalue,reference,datereference,transtype,isempty) select "
                           "'SALE-1',now()+interval 1 hour,division,departement,supplier,productid,snproduct,0," +
                           (lot == std::string("ADJ-1") ? std::to_string(c.lots[i].drawn) : std::string("invin")) +
                           ",invvalue,reference,datereference,3,0 from inventory where transid='" + lot +
                           "' and productid='" + product + "' and snproduct='" + sn + "' and invin>0");
        }
        EXPECT_EQ(rows("SALE-1"), c.drawn);

        raw().exec(std::string("update product set netpurchase=") + c.newprices + " where id in ('P1','P3')");
        tinventoryadjustmodule &a = *adj;
        a.startedit();
        a.sqlinventoryadjust->edit();
        a.sqlinventoryadjust->fieldByName(QStringLiteral("memo"))->setAsString(QStringLiteral("again"));
        a.sqlinventoryadjust->post();
        ASSERT_TRUE(a.save()) << s(a.message()) << s(a.error());
        EXPECT_EQ(rows("ADJ-1"), c.recounted);
        EXPECT_EQ(bookings("ADJ-1"), c.rebooked);
        EXPECT_EQ(rows("SALE-1"), c.redrawn);
        EXPECT_EQ(bookings("SALE-1"), c.correction);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::string(c.lots[i].product) + c.lots[i].sn);
            // each lot is one lot at one value
            EXPECT_EQ(raw().value(std::string("select count(distinct invvalue,datereference) from inventory where "
                                              "reference='ADJ-1' and productid='") +
                                  c.lots[i].product + "' and snproduct='" + c.lots[i].sn + "'"),
                      "1");
            ledgertrue(c.lots[i].product);
        }
    }
}

} // namespace
