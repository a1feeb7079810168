// Requisitions and goods receipts on a company database: what a receipt
// brings into stock and at what cost, the checks of a save, the kind a
// save keeps, the audit rows of each kind, the list and its rights, the
// quantity held under the maximum stock, and a purchase order taken over
// into a receipt with what is still to come.
#include "purchasefixture.h"
#include "support/failtriggers.h"

#include "ledger/stock/stockledger.h"
#include "purchasing/engine/receiptstock.h"

namespace {

using ztest::s;

class PrePurchase : public ztest::PurchaseDbTest {
protected:
    void SetUp() override
    {
        PurchaseDbTest::SetUp();
        raw().exec("update division set frmpurchaserequisitionid='RQ%.5d',purchaserequisitionidno=0,"
                   "frmgoodsreceiptid='GR%.5d',goodsreceiptidno=0 where id='HO'");
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into division (id,description,isgroup) values ('BR','Branch',0)");
        raw().exec("set foreign_key_checks=1");
    }
    void TearDown() override
    {
        pre.reset();
        PurchaseDbTest::TearDown();
    }
    tprepurchasedocmodule &openpre(const tdocmode &mode, QDateTime now = {})
    {
        pre.reset(static_cast<tprepurchasedocmodule *>(mode.make(&conn, trans.get(), makecontext())));
        pre->settings().defcurrency = QStringLiteral("IDR");
        pre->settings().now = now;
        pre->openlists();
        pre->openlist();
        return *pre;
    }
    // A new document of HO from SUP1 in the company's currency, numbered
    // from the counter; a receipt picked up (shipment 0).
    tprepurchasedocmodule &beginpre(const tdocmode &mode, QDateTime now = {})
    {
        rights[docmoderight(mode, mode.rights.autonumber)] = true;
        tprepurchasedocmodule &d = openpre(mode, now);
        d.newdocument();
        EXPECT_EQ(d.choosedivision(QStringLiteral("HO")), tdocentry::ok) << s(d.result().detail);
        EXPECT_EQ(d.entersupplier(QStringLiteral("SUP1")), tdocentry::ok);
        set(d.sqlpurchase, "ratedefault", 1.0);
        set(d.sqlpurchase, "rateused", 1.0);
        d.convertcurrency();
        if (d.isreceipt())
            set(d.sqlpurchase, "shipment", 0);
        return d;
    }
    // A line as typed: product, quantity, unit.
    void preline(const char *product, double qty, const char *unit = nullptr)
    {
        kit::DataSet *d = pre->sqlpurchasedetail;
        pre->newline();
        QString code = QString::fromLatin1(product);
        ASSERT_EQ(pre->checkproduct(code), tdocentry::ok) << product;
        ASSERT_EQ(pre->enterproduct(code), tdocentry::ok);
        if (unit)
            set(d, "unit", QString::fromLatin1(unit));
        set(d, "purchaseqty", qty);
        ASSERT_TRUE(pre->postline());
    }
    // A saved goods receipt of P1 (quantity, cost price of P1); its number.
    QString receive(double qty, double cost = 4, const char *order = nullptr)
    {
        raw().exec("update product set costprice=" + std::to_string(cost) + " where id='P1'");
        tprepurchasedocmodule &r = beginpre(goodsreceiptmode);
        if (order)
            EXPECT_EQ(r.takeoverorder(QString::fromLatin1(order)), tdocentry::ok) << s(r.result().key());
        else
            preline("P1", qty);
        EXPECT_TRUE(r.save()) << s(r.result().keys.join(u',')) << " " << s(r.result().detail);
        return r.documentid();
    }
    // A saved purchase order of HO from SUP1: goods lines (product,
    // quantity, memo) and reward lines; its number.
    QString order(std::initializer_list<std::tuple<const char *, double, const char *>> lines,
                  std::initializer_list<std::pair<const char *, double>> rewards = {})
    {
        tpurchasedocmodule &o = begin(purchaseordermode);
        for (const auto &[product, qty, memo] : lines) {
            line(product, qty, 5);
            o.sqlpurchasedetail->edit();
            set(o.sqlpurchasedetail, "memo", QString::fromLatin1(memo));
            o.sqlpurchasedetail->post();
        }
        for (const auto &[product, qty] : rewards) {
            kit::DataSet *r = o.sqlRewardDetail;
            r->append();
            set(r, "productid", QString::fromLatin1(product));
            set(r, "purchaseqty", qty);
            set(r, "unit", QStringLiteral("PCS"));
            set(r, "price", 2.0);
            set(r, "grossamount", 2.0 * qty);
            EXPECT_TRUE(o.postreward());
        }
        EXPECT_TRUE(save()) << s(o.result().key()) << " " << s(o.result().detail);
        return o.documentid();
    }

    std::unique_ptr<tprepurchasedocmodule> pre;
};

// Units and currencies: the line's price per its unit in the document's
// currency, the stock row per default unit in the company's.
TEST_F(PrePurchase, AReceiptBringsItsGoodsInAtTheCostOfADefaultUnit)
{
    struct tcase {
        const char *name;
        double ratedefault, rateused, cost;
        double price, invin, invvalue;
    };
    const tcase cases[] = {
        {"company currency, 2 boxes of 12", 1, 1, 2000, 24000, 24, 2000},
        {"rate 1/15000", 15000, 1, 30000, 24, 24, 30000},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("update product set costprice=" + std::to_string(c.cost) + " where id='P1'");
        tprepurchasedocmodule &r = beginpre(goodsreceiptmode);
        if (c.ratedefault != c.rateused)
            set(r.sqlpurchase, "currtrans", QStringLiteral("USD"));
        set(r.sqlpurchase, "ratedefault", c.ratedefault);
        set(r.sqlpurchase, "rateused", c.rateused);
        r.convertcurrency();
        EXPECT_EQ(r.showsrates(), c.ratedefault != c.rateused);
        preline("P1", 2, "BOX");
        ASSERT_TRUE(r.save()) << s(r.result().keys.join(u',')) << " " << s(r.result().detail);
        const std::string id = s(r.documentid());
        EXPECT_NEAR(number("select price from goodsreceiptdetail where purchaseid='" + id + "'"), c.price, 1e-6);
        EXPECT_EQ(raw().value("select concat(count(*),'|',transtype,'|',reference,'|',supplier,'|',departement) from "
                              "inventory where transid='" + id + "'"),
                  "1|16|" + id + "|SUP1|SH");
        EXPECT_NEAR(number("select invin from inventory where transid='" + id + "'"), c.invin, 1e-9);
        EXPECT_NEAR(number("select invvalue from inventory where transid='" + id + "'"), c.invvalue, 1e-6);
        EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
    }
}

// A requisition or receipt whose division came preset (no division typed,
// so no number drawn) takes the next number at its save.
TEST_F(PrePurchase, APresetDivisionDrawsItsNumberAtTheSave)
{
    for (const tdocmode *m : {&purchaserequisitionmode, &goodsreceiptmode}) {
        SCOPED_TRACE(m->kind);
        tprepurchasedocmodule &r = beginpre(*m);
        r.releasenumber(); // as a document opened with its division preset
        ASSERT_TRUE(r.documentid().isEmpty());
        preline("P1", 2);
        ASSERT_TRUE(r.save()) << s(r.result().keys.join(u','));
        EXPECT_EQ(s(r.documentid()), m == &goodsreceiptmode ? "GR00001" : "RQ00001");
    }
    EXPECT_EQ(raw().value("select purchaseid from purchaserequisition"), "RQ00001");
    EXPECT_EQ(raw().value("select purchaseid from goodsreceipt"), "GR00001");
}

// The lots' key: the date's digits, then the millisecond of the day.
TEST_F(PrePurchase, TheLotKeyIsTheDateAndTheMillisecondOfTheDay)
{
    tprepurchasedocmodule &r = beginpre(goodsreceiptmode, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 321)));
    set(r.sqlpurchase, "purchasedate", QDate(2024, 3, 5));
    set(r.sqlpurchase, "purchasetime", QTime(14, 7, 9));
    preline("P1", 3);
    ASSERT_TRUE(r.save()) << s(r.result().key());
    const std::string key = raw().value("select datereference from inventory where transid='" + s(r.documentid()) + "'");
    ASSERT_EQ(key.size(), 16u);
    EXPECT_EQ(key.substr(0, 8), "20240305");
    const long ms = std::stol(key.substr(8));
    EXPECT_GE(ms, 50829000);
    EXPECT_LE(ms, 50829999);
}

// What a save refuses: the message, nothing written, the entries kept.
TEST_F(PrePurchase, AnIncompleteDocumentIsRefusedWithItsEntriesKept)
{
    struct tcase {
        const char *name;
        const tdocmode *mode;
        const char *field; // emptied (nullptr: no line)
        const char *key;
    };
    const tcase cases[] = {
        {"a receipt without a line", &goodsreceiptmode, nullptr, "str_product"},
        {"a receipt without a shipment", &goodsreceiptmode, "shipment", "str_shipment"},
        {"a requisition without a supplier", &purchaserequisitionmode, "supplierid", "str_supplier"},
        {"a requisition without a currency", &purchaserequisitionmode, "currtrans", "str_currency"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        tprepurchasedocmodule &r = beginpre(*c.mode);
        if (c.field) {
            preline("P1", 2);
            set(r.sqlpurchase, c.field, QVariant());
        }
        EXPECT_FALSE(r.save());
        EXPECT_EQ(r.result().keys, (QStringList{QString::fromLatin1(c.key), QStringLiteral("str_notblank")}));
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + c.mode->family->headertable), "0");
        EXPECT_EQ(raw().value("select count(*) from inventory"), "0");
        EXPECT_EQ(r.linecount(), c.field ? 1 : 0);
    }
}

// A requisition writes its rows only and keeps no audit rows; a receipt's
// edit and delete are logged with code 3, its stock rows go with it.
TEST_F(PrePurchase, EachKindKeepsItsOwnAuditRowsAndStock)
{
    struct tcase {
        const tdocmode *mode;
        const char *stock, *logs;
    };
    for (const tcase &c : {tcase{&purchaserequisitionmode, "0", "0|0"}, tcase{&goodsreceiptmode, "1", "2|3"}}) {
        SCOPED_TRACE(c.mode->kind);
        raw().exec("delete from logtransactions");
        tprepurchasedocmodule &r = beginpre(*c.mode);
        preline("P1", 2);
        ASSERT_TRUE(r.save()) << s(r.result().key());
        const std::string id = s(r.documentid());
        EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), c.stock);
        ASSERT_TRUE(r.opendocument(r.documentid()));
        r.sqlpurchase->edit();
        r.startedit();
        r.writeeditlog(r.auditvalues());
        r.sqlpurchase->cancel();
        r.aftercancel();
        ASSERT_TRUE(r.deletedocument(r.auditvalues())) << s(r.result().key());
        EXPECT_EQ(raw().value("select concat(count(*),'|',coalesce(max(fromtransaction),0)) from logtransactions"),
                  c.logs);
        EXPECT_EQ(raw().value("select count(*) from inventory"), "0");
        EXPECT_EQ(raw().value(std::string("select count(*) from ") + c.mode->family->detailtable), "0");
    }
}

// A receipt its purchase took over stays used when edited and saved, and
// its goods are not counted again beside the purchase's.
TEST_F(PrePurchase, AUsedReceiptSavedAgainStaysUsedWithoutStock)
{
    const QString id = receive(5);
    raw().exec("delete from inventory where transid='" + s(id) + "'"); // its purchase holds the goods now
    raw().exec("update goodsreceipt set kind=1 where purchaseid='" + s(id) + "'");
    tprepurchasedocmodule &r = openpre(goodsreceiptmode);
    rights[QStringLiteral("032013")] = true;
    r.openlist();
    ASSERT_TRUE(r.opendocument(id));
    r.sqlpurchase->edit();
    r.startedit();
    set(r.sqlpurchase, "memoedit", QStringLiteral("corrected"));
    ASSERT_TRUE(r.save()) << s(r.result().key());
    EXPECT_EQ(raw().value("select kind from goodsreceipt where purchaseid='" + s(id) + "'"), "1");
    EXPECT_EQ(raw().value("select count(*) from inventory"), "0");
}

// The list as the rights allow.
TEST_F(PrePurchase, TheListShowsWhatTheRightsAllow)
{
    raw().exec("insert into goodsreceipt (purchaseid,purchasedate,kind,supplierid,division,usercreate,useredit) values "
               "('G1','2024-01-01',0,'SUP1','HO','tester',''),('G2','2024-01-02',1,'SUP1','HO','tester',''),"
               "('G3','2024-01-03',0,'SUP1','BR','other','tester'),('G4','2024-01-04',0,'SUP1','HO','other','')");
    struct tcase {
        const char *name;
        std::vector<const char *> on;
        const char *defaults;
        const char *shown;
    };
    const tcase cases[] = {
        {"own open ones", {}, "", "G1,G3"},
        {"used ones too", {"032013"}, "", "G1,G2,G3"},
        {"every user's", {"032002"}, "", "G1,G3,G4"},
        {"every user's of the default division", {"032002", "003003"}, "HO", "G1,G4"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        rights.clear();
        for (const char *r : c.on)
            rights[QString::fromLatin1(r)] = true;
        rights[QStringLiteral("003002")] = QString::fromLatin1(c.defaults);
        tprepurchasedocmodule &r = openpre(goodsreceiptmode);
        QStringList shown;
        for (r.sqlpurchase->first(); !r.sqlpurchase->eof(); r.sqlpurchase->next())
            shown << r.sqlpurchase->fieldByName(QStringLiteral("purchaseid"))->asString();
        EXPECT_EQ(s(shown.join(u',')), c.shown);
    }
}

// Editing and deleting one's own and another user's documents are rights
// of their own.
TEST_F(PrePurchase, OwnAndOtherUsersDocumentsHaveRightsOfTheirOwn)
{
    raw().exec("insert into purchaserequisition (purchaseid,purchasedate,supplierid,division,usercreate) values "
               "('R1','2024-01-01','SUP1','HO','tester'),('R2','2024-01-02','SUP1','HO','other')");
    rights[QStringLiteral("030002")] = true;
    tprepurchasedocmodule &r = openpre(purchaserequisitionmode);
    ASSERT_TRUE(r.opendocument(QStringLiteral("R1")));
    EXPECT_EQ(s(r.editright()), "030003");
    EXPECT_EQ(s(r.deleteright()), "030005");
    ASSERT_TRUE(r.opendocument(QStringLiteral("R2")));
    EXPECT_EQ(s(r.editright()), "030004");
    EXPECT_EQ(s(r.deleteright()), "030006");
}

// A line's quantity is cut, silently, to the room left under the maximum.
TEST_F(PrePurchase, AQuantityIsHeldUnderTheMaximumStock)
{
    struct tcase {
        const char *name;
        double maximum, balance;
        const char *unit;
        double typed, allowed;
    };
    const tcase cases[] = {
        {"no maximum", 0, 0, "PCS", 500, 500},
        {"maximum 100, 90 held", 100, 90, "PCS", 20, 10},
        {"maximum 100, no stock", 100, 0, "PCS", 150, 100},
        {"maximum 100 in boxes of 12", 100, 0, "BOX", 10, 100.0 / 12},
        {"under the maximum", 100, 50, "PCS", 20, 20},
        {"one piece under the maximum", 100, 50, "PCS", 1, 1},
        {"half a piece under the maximum", 100, 50, "PCS", 0.5, 0.5},
        {"one piece of room left", 100, 99, "PCS", 5, 1},
        {"no room left", 100, 120, "PCS", 5, 0},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("update product set maximum=" + std::to_string(c.maximum) + " where id='P1'");
        tstockledger(conn).removedocument(QStringLiteral("OPEN"));
        if (c.balance > 0) {
            tstockrow in;
            in.transid = in.reference = QStringLiteral("OPEN");
            in.transdate = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
            in.division = QStringLiteral("HO");
            in.departement = QStringLiteral("SH");
            in.productid = QStringLiteral("P1");
            in.invin = c.balance;
            in.datereference = lotdatereference(in.transdate);
            in.transtype = stockcode::opening;
            tstockledger(conn).write({in});
        }
        trans->commitRetaining();
        tprepurchasedocmodule &r = beginpre(goodsreceiptmode);
        r.newline();
        QString code = QStringLiteral("P1");
        ASSERT_EQ(r.checkproduct(code), tdocentry::ok);
        ASSERT_EQ(r.enterproduct(code), tdocentry::ok);
        set(r.sqlpurchasedetail, "unit", QString::fromLatin1(c.unit));
        EXPECT_NEAR(r.checkstock(c.typed), c.allowed, 1e-9);
        r.sqlpurchasedetail->cancel();
        r.sqlpurchase->cancel();
        r.aftercancel();
    }
}

// A receipt made from an order keeps the order's prices: a rate used that
// would turn a price negative is no reason to refuse it, as it is for a
// receipt typed without an order.
TEST_F(PrePurchase, OnlyAReceiptWithoutAnOrderIsHeldToARateThatTurnsItsPricesNegative)
{
    const QString po = order({{"P1", 10, "ten"}}, {});
    tprepurchasedocmodule &r = beginpre(goodsreceiptmode);
    ASSERT_EQ(r.takeoverorder(po), tdocentry::ok) << s(r.result().key());
    set(r.sqlpurchase, "ratedefault", 16000.0);
    set(r.sqlpurchase, "rateused", -1.0);
    EXPECT_TRUE(r.checkbeforesave().ok()) << s(r.checkbeforesave().focus);
    set(r.sqlpurchase, "orderid", QString());
    EXPECT_EQ(s(r.checkbeforesave().focus), "rateused");
}

// An order into a receipt: what is still to come per line, the reward
// goods whole, and the order marked used only when not kept open.
TEST_F(PrePurchase, AnOrderComesOverWithWhatIsStillToBeReceived)
{
    answer = true; // P2 twice on the order; the order kept open for further receipts
    const QString po = order({{"P1", 10, "ten"}, {"P2", 5, "first"}, {"P2", 5, "second"}}, {{"P2", 1}});
    tprepurchasedocmodule &r = beginpre(goodsreceiptmode);
    ASSERT_EQ(r.takeoverorder(po), tdocentry::ok) << s(r.result().key());
    // everything at first, the reward goods marked
    EXPECT_EQ(r.linecount(), 4);
    kit::DataSet *d = r.sqlpurchasedetail;
    auto setqty = [&](int row, double qty) {
        d->first();
        for (int i = 0; i < row; ++i)
            d->next();
        d->edit();
        set(d, "purchaseqty", qty);
        d->post();
    };
    setqty(0, 4); // 4 of 10 P1
    setqty(1, 5);
    setqty(2, 2); // 7 of the 10 P2 ordered on two lines
    ASSERT_TRUE(r.save()) << s(r.result().key());
    EXPECT_EQ(raw().value("select kind from purchaseorder where purchaseid='" + s(po) + "'"), "0");
    receive(3, 4, nullptr); // another receipt, without the order: not counted against it
    raw().exec("update goodsreceipt set orderid='" + s(po) + "' where purchaseid='GR00002'");

    tprepurchasedocmodule &n = beginpre(goodsreceiptmode);
    ASSERT_EQ(n.takeoverorder(po), tdocentry::ok) << s(n.result().key());
    QStringList lines;
    for (d = n.sqlpurchasedetail, d->first(); !d->eof(); d->next())
        lines << d->fieldByName(QStringLiteral("productid"))->asString() + QStringLiteral(" ") +
                     QString::number(d->fieldByName(QStringLiteral("purchaseqty"))->asFloat()) + QStringLiteral(" ") +
                     d->fieldByName(QStringLiteral("memo"))->asString() + QStringLiteral(" r") +
                     d->fieldByName(QStringLiteral("reward"))->asString();
    // 10 - 4 - 3 of P1; the 7 of P2 received taken off its lines once
    EXPECT_EQ(s(lines.join(u',')), "P1 3 ten r0,P2 3 second r0,P2 1 - r1");
    EXPECT_EQ(s(n.sqlpurchase->fieldByName(QStringLiteral("orderid"))->asString()), s(po));
    answer = false; // the order is done
    ASSERT_TRUE(n.save()) << s(n.result().key());
    EXPECT_EQ(raw().value("select kind from purchaseorder where purchaseid='" + s(po) + "'"), "1");

    // used now: refused, the entries kept
    tprepurchasedocmodule &u = beginpre(goodsreceiptmode);
    preline("P1", 1);
    EXPECT_EQ(u.takeoverorder(po), tdocentry::refused);
    EXPECT_EQ(s(u.result().key()), "str_sourceused");
    EXPECT_EQ(u.linecount(), 1);
}

TEST_F(PrePurchase, AnOrderReceivedInFullIsRefused)
{
    const QString po = order({{"P1", 4, "-"}});
    answer = true;
    receive(0, 4, s(po).c_str());
    tprepurchasedocmodule &r = beginpre(goodsreceiptmode);
    preline("P2", 2);
    EXPECT_EQ(r.takeoverorder(po), tdocentry::refused);
    EXPECT_EQ(s(r.result().key()), "str_orderreceived");
    EXPECT_EQ(r.linecount(), 1);
    EXPECT_EQ(r.takeoverorder(QStringLiteral("NOSUCH")), tdocentry::notfound);
    EXPECT_EQ(r.linecount(), 1);
}

// A receipt's save and delete, interrupted at each statement, leave the
// database as it was.
TEST_F(PrePurchase, AReceiptSaveOrDeleteIsWholeOrNone)
{
    const std::initializer_list<const char *> tables = {"goodsreceipt", "goodsreceiptdetail", "inventory",
                                                        "stocklot", "purchaseorder", "logtransactions"};
    const QString po = order({{"P1", 10, "-"}});
    ztest::addfailtriggers(raw(), tables);
    answer = false;
    const std::string before = ztest::tablesnapshot(raw(), tables);
    tprepurchasedocmodule &r = beginpre(goodsreceiptmode);
    ASSERT_EQ(r.takeoverorder(po), tdocentry::ok);
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (r.save())
            break;
        EXPECT_EQ(s(r.result().key()), "str_rollbackmsg");
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
        EXPECT_EQ(r.linecount(), 1);
    }
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    EXPECT_GT(failat, 3);
    const std::string id = s(r.documentid());
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "1");
    EXPECT_EQ(raw().value("select kind from purchaseorder where purchaseid='" + s(po) + "'"), "1");

    const std::string saved = ztest::tablesnapshot(raw(), tables);
    for (failat = 1;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 100);
        ASSERT_TRUE(r.opendocument(QString::fromStdString(id)));
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (r.deletedocument(r.auditvalues()))
            break;
        EXPECT_EQ(s(r.result().key()), "str_rollbackmsg");
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), saved);
    }
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    EXPECT_GT(failat, 3);
    EXPECT_EQ(raw().value("select count(*) from goodsreceipt"), "0");
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "0");
    EXPECT_EQ(raw().value("select count(*) from logtransactions where fromtransaction=3"), "1");
}

} // namespace

namespace {

// A receipt's stock rows from its lines alone: any quantity above 0 is a
// row (one piece too), a line of 0 or without a product none; a box of 12
// bought at 24 at a rate of 3 is 2 x 12 = 24 pieces of 24 x 3 / 12 = 6.
TEST(ReceiptStock, EveryLineAboveNothingIsARowInTheDefaultUnit)
{
    treceiptdoc doc;
    doc.id = QStringLiteral("GR1");
    doc.ratetodefault = 3;
    const UnitList units = {{QStringLiteral("PCS"), 1, {}, {}}, {QStringLiteral("BOX"), 12, QStringLiteral("PCS"), {}}};
    auto line = [](const char *product, const char *unit, double qty, double price) {
        treceiptline l;
        l.productid = QString::fromLatin1(product);
        l.unit = QString::fromLatin1(unit);
        l.defunit = QStringLiteral("PCS");
        l.departement = QStringLiteral("WH");
        l.qty = qty;
        l.price = price;
        return l;
    };
    const std::vector<treceiptline> lines = {line("A", "PCS", 1, 5), line("A", "PCS", 0, 5), line("", "PCS", 3, 5),
                                             line("A", "BOX", 2, 24)};
    std::vector<tstockrow> rows;
    QString missing;
    ASSERT_TRUE(receiptstockrows(doc, lines, units, rows, missing));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].invin, 1);
    EXPECT_DOUBLE_EQ(rows[0].invvalue, 15);
    EXPECT_DOUBLE_EQ(rows[1].invin, 24);
    EXPECT_DOUBLE_EQ(rows[1].invvalue, 6);

    // a unit the list does not know, or a default unit it does not know:
    // no rows, the unit named
    treceiptline crate = line("A", "CRATE", 1, 5);
    EXPECT_FALSE(receiptstockrows(doc, {lines[0], crate}, units, rows, missing));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(missing.toStdString(), "CRATE");
    treceiptline kilos = line("A", "BOX", 1, 24);
    kilos.defunit = QStringLiteral("KG");
    missing.clear();
    EXPECT_FALSE(receiptstockrows(doc, {kilos}, units, rows, missing));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(missing.toStdString(), "BOX");
}

} // namespace
