// Earlier documents of the purchasing chain taken over: goods receipts and
// purchase orders into a purchase, requisitions into an order. The goods
// of a receipt are in stock once, with the purchase's cost once it is
// invoiced; what was sold from the receipt meanwhile follows the purchase;
// a source feeds one document only, even when two stations reach for it
// at once; deleting the purchase gives the receipt its goods back.
#include "purchasefixture.h"
#include "support/failtriggers.h"

#include "ledger/stock/stockledger.h"

#include <barrier>
#include <thread>

namespace {

using ztest::s;

class PurchaseTakeover : public ztest::PurchaseDbTest {
protected:
    void SetUp() override
    {
        PurchaseDbTest::SetUp();
        raw().exec("update division set frmgoodsreceiptid='GR%.5d',goodsreceiptidno=0,"
                   "frmpurchaserequisitionid='RQ%.5d',purchaserequisitionidno=0 where id='HO'");
        raw().exec("update product set cogsacc='51.001' where id in ('P1','P2')");
    }
    void TearDown() override
    {
        pre.reset();
        PurchaseDbTest::TearDown();
    }
    // A saved receipt (or requisition) of HO from SUP1 with one line of
    // `product` at its cost price; its number.
    QString document(const tdocmode &mode, const char *product, double qty, const char *unit = nullptr)
    {
        rights[docmoderight(mode, mode.rights.autonumber)] = true;
        pre.reset(static_cast<tprepurchasedocmodule *>(mode.make(&conn, trans.get(), makecontext())));
        tprepurchasedocmodule &r = *pre;
        r.settings().defcurrency = QStringLiteral("IDR");
        r.openlists();
        r.openlist();
        r.newdocument();
        EXPECT_EQ(r.choosedivision(QStringLiteral("HO")), tdocentry::ok);
        EXPECT_EQ(r.entersupplier(QStringLiteral("SUP1")), tdocentry::ok);
        set(r.sqlpurchase, "ratedefault", 1.0);
        set(r.sqlpurchase, "rateused", 1.0);
        set(r.sqlpurchase, "purchasedate", QDate(2024, 3, 5));
        set(r.sqlpurchase, "purchasetime", QTime(9, 30, 0));
        set(r.sqlpurchase, "memo", QStringLiteral("arrived"));
        r.convertcurrency();
        if (r.isreceipt())
            set(r.sqlpurchase, "shipment", 1);
        r.newline();
        QString code = QString::fromLatin1(product);
        EXPECT_EQ(r.checkproduct(code), tdocentry::ok);
        EXPECT_EQ(r.enterproduct(code), tdocentry::ok);
        if (unit)
            set(r.sqlpurchasedetail, "unit", QString::fromLatin1(unit));
        set(r.sqlpurchasedetail, "purchaseqty", qty);
        EXPECT_TRUE(r.postline());
        EXPECT_TRUE(r.save()) << s(r.result().keys.join(u',')) << " " << s(r.result().detail);
        return r.documentid();
    }
    // A sale of `qty` drawn from the receipt's lot, with its cost posted.
    void sell(const char *sale, const QString &receipt, double qty)
    {
        const std::string q = std::to_string(qty);
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) select '") +
                   sale + "',transdate + interval 1 hour,division,departement,supplier,productid,'',0," + q +
                   ",invvalue,reference,datereference,3 from inventory where transid='" + s(receipt) + "'");
        raw().exec(std::string("insert into journaltrans (jtid,jtdate,accountid,debit,credit,division,memo,"
                               "reftransaction) select '") +
                   sale + "',transdate,'51.001',invout*invvalue,0,'HO','','' from inventory where transid='" + sale +
                   "' union all select '" + sale + "',transdate,'13.001',0,invout*invvalue,'HO','','' from inventory "
                   "where transid='" + sale + "'");
        tstockledger(conn).rebuildlots({QStringLiteral("P1"), QStringLiteral("P2")});
        trans->commitRetaining();
    }
    // The purchase's first line at another price.
    void reprice(double price)
    {
        kit::DataSet *l = doc->sqlpurchasedetail;
        l->first();
        l->edit();
        set(l, "price", price);
        doc->calcdisc();
        l->post();
    }
    std::unique_ptr<tprepurchasedocmodule> pre;
};

// Received at cost 4, 3 sold, invoiced at 5: the stock is the receipt's
// once, the sale follows the purchase's lot at its cost and its cost is
// corrected; stock value and inventory account agree.
TEST_F(PurchaseTakeover, AReceiptInvoicedHoldsItsGoodsOnceAtThePurchaseCost)
{
    raw().exec("update product set costprice=4 where id='P1'");
    const QString gr = document(goodsreceiptmode, "P1", 10);
    sell("S1", gr, 3);
    tpurchasedocmodule &p = begin(purchasemode);
    ASSERT_EQ(p.takeoverreceipts(gr), tdocentry::ok) << s(p.result().key());
    EXPECT_EQ(p.sqlpurchase->fieldByName(QStringLiteral("purchasedate"))->asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(p.sqlpurchase->fieldByName(QStringLiteral("purchasetime"))->asTime(), QTime(9, 30, 0));
    EXPECT_EQ(s(p.sqlpurchase->fieldByName(QStringLiteral("memo"))->asString()), "arrived");
    ASSERT_EQ(p.sqlpurchasedetail->recordCount(), 1);
    EXPECT_EQ(p.sqlpurchasedetail->fieldByName(QStringLiteral("purchaseqty"))->asFloat(), 10);
    reprice(5);
    ASSERT_TRUE(save()) << s(p.result().keys.join(u',')) << " " << s(p.result().detail);
    const std::string id = s(p.documentid());

    EXPECT_EQ(raw().value("select round(sum(invin-invout),4) from inventory where productid='P1'"), "7.0000");
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + s(gr) + "'"), "0");
    EXPECT_EQ(raw().value("select concat(reference,'|',round(invvalue,4)) from inventory where transid='S1'"),
              id + "|5.0000");
    EXPECT_EQ(raw().value("select count(distinct datereference) from inventory where productid='P1'"), "1");
    EXPECT_EQ(raw().value("select kind from goodsreceipt where purchaseid='" + s(gr) + "'"), "1");
    EXPECT_EQ(raw().value("select goodreceiptid from purchase where purchaseid='" + id + "'"), s(gr));
    EXPECT_TRUE(ztest::balancedentry(journal(p.documentid())));
    EXPECT_TRUE(ztest::balancedentry(raw(), "S1"));
    EXPECT_EQ(raw().value("select round(sum(debit),4) from journaltrans where jtid='S1' and accountid='51.001'"),
              "15.0000");
    EXPECT_EQ(raw().value("select round(sum((invin-invout)*invvalue),4) from inventory where productid='P1'"),
              "35.0000");
    EXPECT_EQ(raw().value("select round(sum(debit-credit),4) from journaltrans where accountid='13.001'"), "35.0000");
}

// Deleting the purchase gives the receipt its goods back and opens it.
TEST_F(PurchaseTakeover, DeletingThePurchaseGivesTheReceiptItsGoodsBack)
{
    raw().exec("update product set costprice=4 where id='P1'");
    const QString gr = document(goodsreceiptmode, "P1", 10);
    // the lot's key again from the receipt's moment (its stamp kept to the second)
    const std::string before = raw().value("select concat(round(invin,4),'|',round(invvalue,4),'|',transtype,'|',"
                                           "left(datereference,11)) from inventory where transid='" + s(gr) + "'");
    tpurchasedocmodule &p = begin(purchasemode);
    ASSERT_EQ(p.takeoverreceipts(gr), tdocentry::ok);
    ASSERT_TRUE(save()) << s(p.result().key());
    ASSERT_TRUE(p.opendocument(p.documentid()));
    ASSERT_TRUE(p.deletedocument(QStringLiteral("40"))) << s(p.result().key()) << " " << s(p.result().detail);
    EXPECT_EQ(raw().value("select concat(round(invin,4),'|',round(invvalue,4),'|',transtype,'|',left(datereference,11)) "
                          "from inventory where transid='" + s(gr) + "'"),
              before);
    EXPECT_EQ(raw().value("select round(sum(invin-invout),4) from inventory where productid='P1'"), "10.0000");
    EXPECT_EQ(raw().value("select kind from goodsreceipt where purchaseid='" + s(gr) + "'"), "0");
}

// A receipt that received an order in full closed it; the purchase made
// from the receipt names the order and is saved all the same.
TEST_F(PurchaseTakeover, APurchaseFromAReceiptThatClosedItsOrder)
{
    tpurchasedocmodule &o = begin(purchaseordermode);
    line("P1", 4, 5);
    ASSERT_TRUE(save()) << s(o.result().key());
    const QString po = o.documentid();
    const QString gr = document(goodsreceiptmode, "P2", 1); // numbered; its lines replaced below
    ASSERT_TRUE(pre->opendocument(gr));
    pre->sqlpurchase->edit();
    pre->startedit();
    ASSERT_EQ(pre->takeoverorder(po), tdocentry::ok) << s(pre->result().key());
    answer = false; // the order is done
    ASSERT_TRUE(pre->save()) << s(pre->result().key());
    ASSERT_EQ(raw().value("select kind from purchaseorder where purchaseid='" + s(po) + "'"), "1");
    tpurchasedocmodule &p = begin(purchasemode);
    ASSERT_EQ(p.takeoverreceipts(gr), tdocentry::ok) << s(p.result().key());
    EXPECT_EQ(s(p.sqlpurchase->fieldByName(QStringLiteral("orderid"))->asString()), s(po));
    ASSERT_TRUE(save()) << s(p.result().key()) << " " << s(p.result().detail);
    EXPECT_EQ(raw().value("select concat(round(sum(invin-invout),4),'|',count(distinct transid)) from inventory"),
              "4.0000|1");
}

// What is refused when taken over, leaving the purchase as it was.
TEST_F(PurchaseTakeover, ASourceThatIsNotOpenToThePurchaseIsRefused)
{
    const QString gr = document(goodsreceiptmode, "P1", 2);
    raw().exec("set foreign_key_checks=0");
        raw().exec("insert into division (id,description,isgroup) values ('BR','Branch',0)");
        raw().exec("set foreign_key_checks=1");
    raw().exec("insert into purchaseorder (purchaseid,purchasedate,supplierid,division,kind) values "
               "('PO-DP','2024-01-01','SUP1','HO',0)");
    raw().exec("insert into purchaseorderpayments (purchaseid,paymenttype,debit,accepted) values ('PO-DP',1,10,0)");
    struct tcase {
        const char *name;
        const char *change;
        bool receipt;
        const char *id;
        const char *key;
    };
    const tcase cases[] = {
        {"a used receipt", "update goodsreceipt set kind=1", true, nullptr, "str_sourceused"},
        {"another supplier's", "update goodsreceipt set supplierid='OLD'", true, nullptr, "str_sourcenotopen"},
        {"another division's", "update goodsreceipt set division='BR'", true, nullptr, "str_sourcenotopen"},
        {"an order with a down payment not accepted", nullptr, false, "PO-DP", "str_dpnotaccepted"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        raw().exec("update goodsreceipt set kind=0,supplierid='SUP1',division='HO'");
        if (c.change)
            raw().exec(c.change);
        tpurchasedocmodule &p = begin(purchasemode);
        line("P2", 1, 3);
        const QString id = c.id ? QString::fromLatin1(c.id) : gr;
        EXPECT_EQ(c.receipt ? p.takeoverreceipts(id) : p.takeoverorders(id), tdocentry::refused);
        EXPECT_EQ(s(p.result().key()), c.key);
        ASSERT_EQ(p.sqlpurchasedetail->recordCount(), 1);
        EXPECT_EQ(s(p.sqlpurchasedetail->fieldByName(QStringLiteral("productid"))->asString()), "P2");
        EXPECT_EQ(s(p.sqlpurchase->fieldByName(QStringLiteral("goodreceiptid"))->asString()), "");
    }
}

// Orders: two taken together are added up per product without memos; one
// alone comes line by line with its memos.
TEST_F(PurchaseTakeover, OrdersTakenTogetherAreAddedUpPerProduct)
{
    QStringList orders;
    for (const auto &[qty, memo] : {std::pair{3.0, "three"}, std::pair{4.0, "four"}}) {
        tpurchasedocmodule &o = begin(purchaseordermode);
        line("P1", qty, 5);
        o.sqlpurchasedetail->edit();
        set(o.sqlpurchasedetail, "memo", QString::fromLatin1(memo));
        o.sqlpurchasedetail->post();
        ASSERT_TRUE(save()) << s(o.result().key());
        orders << o.documentid();
    }
    struct tcase {
        QString ids;
        const char *lines;
    };
    for (const tcase &c : {tcase{orders.join(u';'), "P1 7 -"}, tcase{orders.first(), "P1 3 three"}}) {
        SCOPED_TRACE(s(c.ids));
        tpurchasedocmodule &p = begin(purchasemode);
        ASSERT_EQ(p.takeoverorders(c.ids), tdocentry::ok) << s(p.result().key());
        QStringList lines;
        kit::DataSet *d = p.sqlpurchasedetail;
        for (d->first(); !d->eof(); d->next())
            lines << d->fieldByName(QStringLiteral("productid"))->asString() + QStringLiteral(" ") +
                         QString::number(d->fieldByName(QStringLiteral("purchaseqty"))->asFloat()) +
                         QStringLiteral(" ") + d->fieldByName(QStringLiteral("memo"))->asString();
        EXPECT_EQ(s(lines.join(u',')), c.lines);
        EXPECT_NEAR(p.totals().total, 5 * (c.ids.contains(u';') ? 7 : 3), 1e-9);
    }
}

// An order's points come over onto the purchase's one point row; an order
// whose point rows add up to nothing leaves the purchase without one.
TEST_F(PurchaseTakeover, AnOrdersPointsComeOverOnlyWhenThereAreAny)
{
    struct tcase {
        const char *name;
        double points;
        int rows;
    };
    for (const tcase &c : {tcase{"four points", 4, 1}, tcase{"a row of none", 0, 0}}) {
        SCOPED_TRACE(c.name);
        tpurchasedocmodule &o = begin(purchaseordermode);
        line("P1", 2, 5);
        ASSERT_TRUE(save()) << s(o.result().key());
        const QString order = o.documentid();
        // an order saved before rows without points were left out may hold one
        raw().exec("insert into purchaseorderpoint (purchaseid,purchaseidref,transdate,supplier,qtyin,qtyout) values "
                   "('" + s(order) + "','" + s(order) + "',now(),'SUP1'," + std::to_string(c.points) + ",0)");
        tpurchasedocmodule &p = begin(purchasemode);
        ASSERT_EQ(p.takeoverorders(order), tdocentry::ok) << s(p.result().key());
        EXPECT_EQ(p.sqlpoint->recordCount(), c.rows);
        EXPECT_DOUBLE_EQ(p.points(), c.points);
    }
}

// A requisition into an order is priced at cost in the line's unit.
TEST_F(PurchaseTakeover, ARequisitionIsPricedAtCostInItsUnit)
{
    raw().exec("update product set costprice=10 where id='P1'");
    const QString rq = document(purchaserequisitionmode, "P1", 2, "BOX");
    tpurchasedocmodule &o = begin(purchaseordermode);
    ASSERT_EQ(o.takeoverorders(rq), tdocentry::ok) << s(o.result().key());
    ASSERT_EQ(o.sqlpurchasedetail->recordCount(), 1);
    EXPECT_NEAR(o.sqlpurchasedetail->fieldByName(QStringLiteral("price"))->asFloat(), 120, 1e-9);
    EXPECT_NEAR(o.sqlpurchasedetail->fieldByName(QStringLiteral("grossamount"))->asFloat(), 240, 1e-9);
    ASSERT_TRUE(save()) << s(o.result().key());
    EXPECT_EQ(raw().value("select kind from purchaserequisition where purchaseid='" + s(rq) + "'"), "1");
}

// The purchase's save from a receipt, interrupted at each statement,
// leaves everything as it was: the receipt's goods, its kind, the sale.
TEST_F(PurchaseTakeover, APurchaseSaveTakingAReceiptIsWholeOrNone)
{
    raw().exec("update product set costprice=4 where id='P1'");
    const QString gr = document(goodsreceiptmode, "P1", 10);
    sell("S1", gr, 3);
    const std::initializer_list<const char *> tables = {"purchase", "purchasedetail", "inventory", "stocklot",
                                                        "journaltrans", "goodsreceipt", "product"};
    ztest::addfailtriggers(raw(), tables);
    const std::string before = ztest::tablesnapshot(raw(), tables);
    tpurchasedocmodule &p = begin(purchasemode);
    ASSERT_EQ(p.takeoverreceipts(gr), tdocentry::ok);
    reprice(5);
    int failat = 1;
    for (;; ++failat) {
        SCOPED_TRACE(failat);
        ASSERT_LT(failat, 200);
        conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
        if (save())
            break;
        EXPECT_EQ(s(p.result().key()), "str_rollbackmsg");
        EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
    }
    conn.executeDirect(QStringLiteral("set @zfailat=0"));
    EXPECT_GT(failat, 6);
    EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + s(gr) + "'"), "0");
    EXPECT_EQ(raw().value("select reference from inventory where transid='S1'"), s(p.documentid()));
}

// Two stations take one goods receipt into two purchases at once: one
// purchase gets it, the other is told; the goods are in stock once.
TEST_F(PurchaseTakeover, TwoStationsTakingOneReceiptOnlyOneGetsIt)
{
    constexpr int rounds = 200;
    std::vector<QString> receipts;
    for (int i = 0; i < rounds; ++i)
        receipts.push_back(document(goodsreceiptmode, "P1", 2));
    pre.reset();
    doc.reset();
    std::barrier<> sync(2);
    auto station = [&](std::string *failure, int *saved) {
        kit::tmysqlconnection c(QStringLiteral("station"));
        ztest::opencompany(c, dbname());
        kit::SqlTransaction t(&c);
        tdoccontext ctx;
        ctx.userid = QStringLiteral("station");
        ctx.right = [](const QString &id) { return id == QLatin1String("033013") ? QVariant(true) : QVariant(); };
        ctx.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        tpurchasesettings settings;
        settings.defcurrency = QStringLiteral("IDR");
        tpurchasedocmodule d(purchasemode, purchaseinvoicekind, &c, &t, ctx, settings);
        d.openlists();
        d.openlist();
        for (const QString &receipt : receipts) {
            d.newdocument();
            d.choosedivision(QStringLiteral("HO"));
            d.entersupplier(QStringLiteral("SUP1"));
            if (d.takeoverreceipts(receipt) != tdocentry::ok)
                *failure = "take-over " + s(d.result().key());
            sync.arrive_and_wait(); // both hold the receipt, then save at once
            if (d.save())
                ++*saved;
            else if (d.result().key() != QLatin1String("str_documentused"))
                *failure = s(d.result().key()) + " " + s(d.result().detail);
            d.givebacknumber();
            sync.arrive_and_wait();
        }
    };
    std::string a, b;
    int sa = 0, sb = 0;
    std::thread one(station, &a, &sa), two(station, &b, &sb);
    one.join();
    two.join();
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
    EXPECT_EQ(sa + sb, rounds);
    EXPECT_EQ(raw().value("select count(*) from goodsreceipt where kind=1"), std::to_string(rounds));
    EXPECT_EQ(raw().value("select count(*) from (select goodreceiptid from purchase group by goodreceiptid having "
                          "count(*)>1) x"),
              "0");
    EXPECT_EQ(raw().value("select count(*) from inventory where transtype=16"), "0");
    EXPECT_EQ(raw().value("select round(sum(invin-invout),4) from inventory where productid='P1'"),
              std::to_string(2 * rounds) + ".0000");
}

} // namespace
