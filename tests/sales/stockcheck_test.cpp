// The line stock checks of a sales document: a line's quantity lowered to
// what the stock at its location allows, the document's other lines of
// the same goods counted as taken, packages by their components, reward
// lines without the stock the product must keep; and the save, which
// refuses what the stock does not cover after all.
#include "consumefixture.h"
#include "sales/engine/stockcheck.h"

namespace {

using ztest::s;

class StockCheck : public ztest::ConsumeDbTest {
protected:
    void SetUp() override
    {
        ztest::ConsumeDbTest::SetUp();
        raw().exec("delete from inventory");
        nofk("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase) values "
             "('A','Part A','PCS','PCS',1,0,100,10),('B','Part B','PCS','PCS',1,0,100,10),"
             "('PK','Gift box','PCS','PCS',1,2,500,0),('SV','Delivery','PCS','PCS',1,1,500,0)");
        nofk("insert into productpackage (packageid,productid,qty) values ('PK','A',2),('PK','B',1)");
        answer = true; // a product on a second line is wanted
    }
    // The quantity a line of `qty` keeps after the check, and what it said.
    std::pair<double, std::string> limited(const char *product, double qty, const char *unit = nullptr)
    {
        addline(product, 1, unit);
        doc->sqlsalesdetail->last();
        doc->sqlsalesdetail->edit();
        doc->enterqty(qty, true);
        doc->limitlinestock();
        const std::string said = s(doc->message());
        const double kept = f(doc->sqlsalesdetail, "salesqty");
        if (!doc->postline())
            doc->cancelline(); // a line without quantity is not kept
        return {kept, said};
    }
};

TEST_F(StockCheck, LinesAreLoweredToTheStockLeft)
{
    struct Case {
        const char *what;
        int mode;
        std::vector<std::pair<const char *, double>> stock; // product, pieces on hand
        double minimum;                                     // of P1
        std::vector<std::pair<const char *, double>> before; // lines already in the document
        const char *product, *unit;
        double qty, kept;
        const char *said;
    } cases[] = {
        {"the stock the product must keep stays", 1, {{"P1", 10}}, 3, {}, "P1", nullptr, 10, 7, "str_qtyadjusted"},
        {"enough stock keeps the line", 1, {{"P1", 10}}, 3, {}, "P1", nullptr, 7, 7, ""},
        {"boxes of 12 against 15 pieces", 1, {{"P1", 15}}, 0, {}, "P1", "BOX", 2, 1.25, "str_qtyadjusted"},
        {"another line of the same goods counts", 1, {{"P1", 10}}, 0, {{"P1", 6}}, "P1", nullptr, 6, 4,
         "str_qtyadjusted"},
        {"a package's components count for a line of a component", 1, {{"A", 10}, {"B", 10}}, 0, {{"PK", 3}}, "A",
         nullptr, 6, 4, "str_qtyadjusted"},
        {"a package follows its scarcest component", 1, {{"A", 6}, {"B", 10}}, 0, {}, "PK", nullptr, 5, 3,
         "str_packageqtyadjusted"},
        {"a package without one component comes to nothing", 1, {{"B", 10}}, 0, {}, "PK", nullptr, 5, 0,
         "str_qtyadjusted"},
        {"nothing on hand", 1, {}, 0, {}, "P1", nullptr, 3, 0, "str_qtyadjusted"},
        {"a service keeps its quantity", 1, {}, 0, {}, "SV", nullptr, 3, 3, ""},
        {"a quote is never lowered", 2, {}, 0, {}, "P1", nullptr, 3, 3, ""},
        {"an order not taking stock is never lowered", 0, {}, 0, {}, "P1", nullptr, 3, 3, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from inventory");
        raw().exec("update product set minimum=" + std::to_string(c.minimum) + " where id='P1'");
        int n = 0;
        for (const auto &[product, qty] : c.stock)
            lotin(("L" + std::to_string(++n)).c_str(), "2026010100000001", qty, 500, product);
        openmode(c.mode);
        startdocument();
        for (const auto &[product, qty] : c.before)
            addline(product, qty);
        const auto [kept, said] = limited(c.product, c.qty, c.unit);
        EXPECT_DOUBLE_EQ(kept, c.kept);
        EXPECT_EQ(said, c.said);
    }
}

TEST_F(StockCheck, AnInvoiceFromADeliveryOrderOrAnOrderHoldingStockIsNotLowered)
{
    ordertostock = true;
    struct Case {
        const char *field;
        bool checked;
    } cases[] = {{"deliveryorderid", false}, {"orderid", false}, {"memo", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        openmode(1);
        startdocument();
        setorder("X1", c.field);
        const auto [kept, said] = limited("P1", 3);
        EXPECT_DOUBLE_EQ(kept, c.checked ? 0 : 3);
    }
}

TEST_F(StockCheck, ARewardLineMayTakeTheStockTheProductKeeps)
{
    lotin("L1", "2026010100000001", 10, 500);
    raw().exec("update product set minimum=3 where id='P1'");
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 2); // the sales line takes 2 of the 10
    d.sqlRewardDetail->append();
    for (const auto &[field, value] : std::vector<std::pair<const char *, QVariant>>{
             {"productid", QStringLiteral("P1")}, {"salesqty", 10}, {"unit", QStringLiteral("PCS")},
             {"departement", QStringLiteral("WH")}, {"snproduct", QString()}})
        d.sqlRewardDetail->fieldByName(QString::fromLatin1(field))->setValue(value);
    EXPECT_DOUBLE_EQ(d.checkstock2(10), 8);
    EXPECT_EQ(s(d.message()), "str_qtyadjusted");
    EXPECT_DOUBLE_EQ(d.checkstock2(8), 8);
    EXPECT_TRUE(d.message().isEmpty());
}

TEST_F(StockCheck, PackageLimits)
{
    struct Case {
        const char *what;
        double wanted;
        std::vector<tpackagestock> parts;
        double qty;
        bool adjusted, stopped;
    } cases[] = {
        {"enough of all", 2, {{"A", 2, 10, true}, {"B", 1, 10, true}}, 2, false, false},
        {"the first part limits, the second follows", 5, {{"A", 2, 6, true}, {"B", 1, 10, true}}, 3, true, false},
        {"the second part limits further", 5, {{"A", 2, 6, true}, {"B", 1, 2, true}}, 2, true, false},
        {"a part not found", 5, {{"A", 2, 6, false}}, 0, false, true},
        {"a part used up", 5, {{"A", 2, 0, true}}, 0, false, true},
        {"a part without a quantity takes nothing", 5, {{"A", 0, 0, true}}, 5, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const tpackagelimit l = limitpackage(c.wanted, c.parts);
        EXPECT_DOUBLE_EQ(l.qty, c.qty);
        EXPECT_EQ(l.adjusted, c.adjusted);
        EXPECT_EQ(l.stopped, c.stopped);
    }
}

TEST_F(StockCheck, TheSaveRefusesWhatTheLinesTogetherLack)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001'");
    raw().exec("set foreign_key_checks=1");
    lotin("L1", "2026010100000001", 10, 500);
    tsalesdocmodule &d = openmode(1);
    startdocument();
    addline("P1", 6); // entered without the window's check: 12 of 10 in all
    addline("P1", 6);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_stockshortage");
    EXPECT_EQ(count("inventory", "transtype=3"), "0");
    EXPECT_EQ(count("sales", "1"), "0");
    // lowered as the check does it, the document saves
    d.sqlsalesdetail->last();
    d.sqlsalesdetail->edit();
    EXPECT_TRUE(d.limitlinestock());
    d.sqlsalesdetail->post();
    ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    EXPECT_EQ(stockout(id()), "L1:6:3,L1:4:3");
    EXPECT_TRUE(ztest::balancedentry(raw(), id()));
}

// Goods kept by serial number: a line without a serial counts only the
// pieces without one, as the save takes them, and the save's refusal of
// such a line names the serials in stock to choose from.
// With serial numbers kept, a line without one still leaves the stock the
// product must keep (10 on hand, 3 kept: 7); a line without a store room
// takes nothing.
TEST_F(StockCheck, SerialsKeptOrNoStoreRoomTheLineIsHeldToWhatItMayTake)
{
    lotin("L1", "2026010100000001", 10, 500);
    raw().exec("update product set minimum=3 where id='P1'");
    openmode(1);
    doc->context().usesnproduct = true;
    startdocument();
    const auto [kept, said] = limited("P1", 10);
    EXPECT_DOUBLE_EQ(kept, 7);
    EXPECT_EQ(said, "str_qtyadjusted");

    addline("P1", 1);
    doc->sqlsalesdetail->last();
    doc->sqlsalesdetail->edit();
    doc->sqlsalesdetail->fieldByName(QStringLiteral("departement"))->setAsString(QString());
    doc->enterqty(2, true);
    doc->limitlinestock();
    EXPECT_DOUBLE_EQ(f(doc->sqlsalesdetail, "salesqty"), 0);
    EXPECT_EQ(s(doc->message()), "str_qtyadjusted");
}

TEST_F(StockCheck, ALineWithoutASerialCountsThePiecesWithoutOne)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001'");
    raw().exec("set foreign_key_checks=1");
    lotin("L1", "2026010100000001", 1, 500);
    for (const char *sn : {"SN-1", "SN-2"})
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('L") +
                   sn + "',now()-interval 2 day,'HO','WH','','P1','" + sn + "',1,0,500,'L" + sn +
                   "','2026010100000002',1)");
    openmode(1);
    startdocument();
    const auto [kept, said] = limited("P1", 3);
    EXPECT_DOUBLE_EQ(kept, 1);
    EXPECT_EQ(said, "str_qtyadjusted");

    // two pieces without a serial, entered without the check
    tsalesdocmodule &d = *doc;
    d.sqlsalesdetail->first();
    d.sqlsalesdetail->edit();
    d.enterqty(2, true);
    ASSERT_TRUE(d.postline());
    EXPECT_FALSE(d.save());
    EXPECT_EQ(s(d.message()), "str_stockshortage");
    EXPECT_EQ(s(d.error()), "P1: 1 PCS (SN-1, SN-2)");
}

// A line of a serial number takes none of the pieces without one: with one
// piece without a serial and SN-1 on a line of its own, a line of 3 without
// a serial keeps the 1 piece without one. The check says whether it
// lowered the line.
TEST_F(StockCheck, ALineOfASerialTakesNothingFromTheLinesWithoutOne)
{
    lotin("L1", "2026010100000001", 1, 500);
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values ('LSN-1',now()-interval 2 day,'HO','WH','',"
               "'P1','SN-1',1,0,500,'LSN-1','2026010100000002',1)");
    openmode(1);
    startdocument();
    addline("P1", 1);
    kit::DataSet *l = doc->sqlsalesdetail;
    l->last();
    l->edit();
    l->fieldByName(QStringLiteral("snproduct"))->setAsString(QStringLiteral("SN-1"));
    ASSERT_TRUE(doc->postline());
    const auto [kept, said] = limited("P1", 3);
    EXPECT_DOUBLE_EQ(kept, 1);
    EXPECT_EQ(said, "str_qtyadjusted");

    // within the stock the line is left as typed, and the check says so
    l->last();
    l->edit();
    doc->enterqty(1, true);
    EXPECT_FALSE(doc->limitlinestock());
    EXPECT_DOUBLE_EQ(f(l, "salesqty"), 1);
    doc->enterqty(2, true);
    EXPECT_TRUE(doc->limitlinestock());
    EXPECT_DOUBLE_EQ(f(l, "salesqty"), 1);
    ASSERT_TRUE(doc->postline());
}

} // namespace

namespace {

class SaveChecks : public ztest::ConsumeDbTest {
protected:
    void SetUp() override
    {
        ztest::ConsumeDbTest::SetUp();
        nofk("insert into salesman (id,name,isactive) values ('S1','Budi',1)");
        raw().exec("update customer set taxable=0,defsalesmanid='S1'");
    }
    // An open invoice of the customer from yesterday worth `amount`.
    void openinvoice(const std::string &sid, double amount)
    {
        nofk("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,"
             "division,paidinfull,accepted,usercreate,billto) values ('" + sid + "','" + sid +
             "',curdate()-interval 1 day,'10:00:00',0,'C1','IDR',1,1,'HO',0,1,'tester','C1')");
        nofk("insert into salesdetail (transdate,salesid,salesidref,productid,salesqty,returnqty,unit,price,grossamount,"
             "taxid,salestax,returntax,valuedisc,netamount) values (now()-interval 1 day,'" + sid + "','" + sid +
             "','P1',1,0,'PCS'," + std::to_string(amount) + "," + std::to_string(amount) + ",0,0,0,0," +
             std::to_string(amount) + ")");
    }
    std::string refusal()
    {
        const tsaverefusal r = doc->savecheck();
        return s(r.keys.join(u'+')) + (r.focus.isEmpty() ? "" : "@" + s(r.focus)) + (r.paytab ? "@pay" : "");
    }
    void configure(tsalescontext &c) override { c.salesordercredit = ordercredit; }
    bool ordercredit = false; // the company holds sales orders to the credit limit
};

TEST_F(SaveChecks, RequiredFieldsLinesAndTheCreditLimit)
{
    struct Case {
        const char *what;
        double limit;
        int limittype;
        std::vector<double> open; // the customer's open invoices
        const char *blank;        // a header field emptied
        bool line;
        const char *refusal;
        int mode = 1;             // an invoice, or 0 a sales order
        bool ordercredit = false; // the company's switch for orders
    } cases[] = {
        {"all there", 0, 0, {}, nullptr, true, ""},
        {"no salesman", 0, 0, {}, "salesmanid", true, "str_salesman+str_notblank@wsalesmanid"},
        {"no currency", 0, 0, {}, "currtrans", true, "str_currency+str_notblank@wcurrency"},
        {"no lines", 0, 0, {}, nullptr, false, "str_product+str_notblank@wgrid"},
        {"1,000.40 against 1,000: both round to 1,000", 1000, 0, {0.40}, nullptr, true, ""},
        {"1,000.60 against 1,000", 1000, 0, {0.60}, nullptr, true, "str_overcreditlimit@pay"},
        {"a fourth invoice against three", 3, 1, {10, 10, 10}, nullptr, true, "str_overcreditlimit@pay"},
        {"a third invoice against three", 3, 1, {10, 10}, nullptr, true, ""},
        {"a limit as small as 1 holds too", 1, 0, {}, nullptr, true, "str_overcreditlimit@pay"},
        {"an order over the limit while orders are not held to it", 1000, 0, {0.60}, nullptr, true, "", 0, false},
        {"an order over the limit once orders are held to it", 1000, 0, {0.60}, nullptr, true,
         "str_overcreditlimit@pay", 0, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from salesdetail");
        raw().exec("delete from sales");
        raw().exec("update customer set creditlimit=" + std::to_string(c.limit) +
                   ",creditlimittype=" + std::to_string(c.limittype));
        for (double amount : c.open)
            openinvoice("OLD-" + std::to_string(++n), amount);
        ordercredit = c.ordercredit;
        openmode(c.mode);
        startdocument();
        doc->sqlsales->fieldByName(QStringLiteral("currtrans"))->setAsString(QStringLiteral("IDR"));
        doc->sqlsales->fieldByName(QStringLiteral("salesmanid"))->setAsString(QStringLiteral("S1"));
        if (c.line)
            addline("P1", 1); // 1,000
        if (c.blank)
            doc->sqlsales->fieldByName(QString::fromLatin1(c.blank))->setAsString(QString());
        doc->getsummary();
        EXPECT_EQ(refusal(), c.refusal);
        doc->sqlsales->cancel();
    }
}

TEST_F(SaveChecks, PaidInFullWhenNothingStaysOpen)
{
    nofk("insert into paymenttype (id,name,kind,paymentacc) values (7,'Cash',0,'11.001')");
    nofk("insert into customer (id,name,isactive,receivableacc) values ('C9','Head office',1,'12.001')");
    struct Case {
        const char *what;
        double unpaid;
        const char *billto;
        bool ask;
        const char *paid;
        int accepted = 1;   // the payment cleared
        bool marked = false; // the header marked paid in full before
        int salestype = -1;  // the header's kind of sale before (-1: as the document starts)
    } cases[] = {
        {"paid to the last 0.00005", 0.00005, "C1", false, "1:1:0"},
        {"paid by a payment not cleared yet", 0, "C1", false, "0:0:2", 0},
        {"marked paid before and open now: the mark goes", 100, "C1", false, "0:0:2", 1, true},
        {"open, a cash sale becomes a credit sale", 100, "C1", false, "0:0:2", 1, false, 0},
        {"open, a sale of the other kind keeps it", 100, "C1", false, "0:0:1", 1, false, 1},
        {"open, billed to the customer", 100, "C1", false, "0:0:2"},
        {"open, billed to another customer", 100, "C9", true, "0:0:2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tsalesdocmodule &d = openmode(1);
        startdocument();
        addline("P1", 1);
        d.sqlsales->fieldByName(QStringLiteral("billto"))->setAsString(QString::fromLatin1(c.billto));
        d.sqlpaymentdetail->append();
        for (const auto &[field, value] : std::vector<std::pair<const char *, QVariant>>{
                 {"paymenttype", 7}, {"debit", d.totals().salesnet - c.unpaid}, {"accepted", c.accepted}, {"kind", 0}})
            d.sqlpaymentdetail->fieldByName(QString::fromLatin1(field))->setValue(value);
        d.sqlpaymentdetail->post();
        d.getsummary();
        if (c.marked) {
            d.sqlsales->fieldByName(QStringLiteral("paidinfull"))->setValue(1);
            d.sqlsales->fieldByName(QStringLiteral("paidinfullref"))->setAsString(QString::fromStdString(id()));
        }
        if (c.salestype >= 0)
            d.sqlsales->fieldByName(QStringLiteral("salestype"))->setValue(c.salestype);
        QString name;
        EXPECT_EQ(d.preparepaid(&name), c.ask);
        if (c.ask) {
            EXPECT_EQ(s(name), "Head office");
        }
        EXPECT_EQ(t(d.sqlsales, "paidinfull") + ":" + (t(d.sqlsales, "paidinfullref") == id() ? "1" : "0") + ":" +
                      t(d.sqlsales, "salestype"),
                  c.paid);
        d.sqlsales->cancel();
    }
}

} // namespace
