// The cashier's line steps and line tools on a sale: values typed into the
// line fields (as the grid, the item panel and the product dialog enter
// them) run the line rules; one discount for every line recomputes each
// line, the totals and the running summary; a line rounded to a total and
// a price taken from the history are posted through the line's checks.
#include "kit/db/dataset.h"
#include "pos/engine/poslinetools.h"
#include "posfixture.h"
#include "sales/frmroundingprice.h"
#include "sales/linetools.h"

#include <gtest/gtest.h>

namespace {

using ztest::ps;

// Fixture for the line tools, used on the module directly without an ID box. Products come from
// two suppliers, and each register gets its own running supplier summary, so a test can compare
// the lines, the totals and the summary after a step.
class PosLineTools : public ztest::PosDbTest {
protected:
    void SetUp() override
    {
        PosDbTest::SetUp();
        setright("053018", true);
        raw().exec("set foreign_key_checks=0");
        // A tax of 10 percent added on top of the price, used by P1 alone. The other products have
        // tax type 0, so their net is gross less discount. With replace the row goes in even when
        // the id is already taken.
        raw().exec("replace into taxes (id,name,percent,inclusive) values (91,'VAT',10,0)");
        raw().exec("insert into units (unit,quantity,qtyfrom,description) values ('PAIR',2,'PCS','Pair')");
        // LOW earns 100 on a price of 1000, so a discount above 10 percent takes it under its cost
        // of 900. R1 sells at 60 on level 1 and gets a second price just below.
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                   "taxtype,minimum,supplier) values "
                   "('P1','','Soap','PCS','PCS',1,0,1000,600,91,0,'SUP1'),"
                   "('P2','','Shampoo','PCS','PCS',1,0,2500,1000,0,0,'SUP1'),"
                   "('R1','','Towel','PCS','PCS',1,0,60,10,0,0,'SUP2'),"
                   "('LOW','','Thin margin','PCS','PCS',1,0,1000,900,0,0,'SUP2'),"
                   "('MIN','','Kept back','PCS','PCS',1,0,1000,100,0,4,'')");
        raw().exec("update product set salesprice2=100 where id='R1'"); // the price of level 2
        for (const char *p : {"P1", "P2", "R1", "LOW"})
            stock(p, 100000);
        stock("MIN", 10);
        raw().exec("set foreign_key_checks=1");
        // Runs for each register opened and hands it a fresh summary. The earlier ones stay in the
        // vector, since a register opened before may still point to its own. The datasets keep
        // their addresses when the vector grows because it holds pointers.
        configure = [this](tsalescontext &c) {
            summaries.push_back(std::make_unique<kit::DataSet>(QStringLiteral("sqlsuppliersummary")));
            summary = summaries.back().get();
            summary->addField(QStringLiteral("SupplierID"), kit::FieldType::String, 30);
            summary->addField(QStringLiteral("SalesTotal"), kit::FieldType::Float);
            summary->open();
            c.suppliersummary = summary;
        };
    }
    void TearDown() override
    {
        // The base is taken down first, while the summaries the registers were given still exist.
        // Clearing them earlier would leave those pointers dangling during the teardown.
        PosDbTest::TearDown();
        summaries.clear();
    }
    void stock(const char *product, double qty)
    {
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) values "
                               "('PUR1',now()-interval 2 day,'HO','WH','','") +
                   product + "',''," + std::to_string(qty) + ",0,100,'PUR1','2026010100000001',1)");
    }
    tsalesposmodule &start(const std::function<void(tsalesposmodule &)> &before = {})
    {
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        tsalesposmodule &m = open(d);
        // The callback runs between opening the register and starting the sale, so that hooks set
        // in it are in place before the first line exists.
        if (before)
            before(m);
        EXPECT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        return m;
    }
    // A posted line of the product and quantity, with a discount text.
    void line(tsalesposmodule &m, const char *product, double qty, const char *disc = "")
    {
        m.newline();
        ASSERT_EQ(m.enterproduct(QString::fromLatin1(product)), tentry::ok);
        m.enterqty(qty, true);
        // An empty text skips the discount step altogether, so the line keeps what enterproduct
        // and enterqty gave it.
        if (*disc)
            m.enterdiscounttext(QString::fromLatin1(disc));
        ASSERT_TRUE(m.postline()) << ps(m.message());
    }
    double f(tsalesposmodule &m, const char *field)
    {
        return m.sqlsalesdetail->fieldByName(QString::fromLatin1(field))->asFloat();
    }
    // each posted line as product:gross/discount/tax/net
    std::vector<std::string> lines(tsalesposmodule &m)
    {
        std::vector<std::string> out;
        kit::SqlQuery *d = m.sqlsalesdetail;
        auto at = [d](int row, const char *name) {
            return d->displayValue(row, d->fieldByName(QString::fromLatin1(name))->index());
        };
        // Posted rows only, the insert row is passed over. For P1 with quantity 2 and 10 percent
        // off the text is P1:2000/200/180/1980.
        for (int row = 0; row < d->displayRowCount(); ++row)
            if (!d->isInsertRow(row))
                out.push_back(ps(at(row, "productid").toString()) + ":" +
                              ps(QString::number(at(row, "grossamount").toDouble())) + "/" +
                              ps(QString::number(at(row, "valuedisc").toDouble())) + "/" +
                              ps(QString::number(at(row, "salestax").toDouble())) + "/" +
                              ps(QString::number(at(row, "netamount").toDouble())));
        return out;
    }
    double supplier(const char *id)
    {
        // Returns -1 when the supplier has no row, which cannot be mistaken for a total of 0. The
        // call moves the summary to the row it finds.
        return summary->locate(QStringLiteral("SupplierID"), QString::fromLatin1(id))
                   ? summary->fieldByName(QStringLiteral("SalesTotal"))->asFloat()
                   : -1;
    }
    std::vector<std::unique_ptr<kit::DataSet>> summaries; // one per register
    // Points to the summary of the register opened last and is owned by the vector above.
    kit::DataSet *summary = nullptr;
};

TEST_F(PosLineTools, OneDiscountForAllLinesRecomputesLinesTotalsAndSummary)
{
    struct tcase {
        const char *text;
        bool ok;
        const char *key;
        int changed;
        std::vector<std::string> lines;
        double sup1;
    };
    // With 10 percent P1 pays tax on 2000 - 200, so 180, and nets 1980. The $100 counts per piece:
    // 200 off the two P1 but 100 off the single P2. An empty text succeeds and changes no line,
    // while an unreadable one is refused before a line is touched.
    const tcase cases[] = {
        // P1 taxed 10% on the discounted gross
        {"10", true, "", 2, {"P1:2000/200/180/1980", "P2:2500/250/0/2250"}, 4230},
        {"$100", true, "", 2, {"P1:2000/200/180/1980", "P2:2500/100/0/2400"}, 4380},
        {"", true, "", 0, {"P1:2000/0/200/2200", "P2:2500/0/0/2500"}, 4700},
        {"ten", false, "str_invaliddiscount", 0, {"P1:2000/0/200/2200", "P2:2500/0/0/2500"}, 4700},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.text);
        tsalesposmodule &m = start();
        line(m, "P1", 2);
        line(m, "P2", 1);
        ASSERT_DOUBLE_EQ(supplier("SUP1"), 4700);
        const tlinetoolresult r = massdiscount(m, QString::fromLatin1(c.text));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(ps(r.key), c.key);
        EXPECT_EQ(r.lines, c.changed);
        EXPECT_EQ(lines(m), c.lines);
        // Both products belong to SUP1, so the sale's net and the supplier's total must be the
        // same figure.
        EXPECT_DOUBLE_EQ(m.totals().salesnet, c.sup1);
        EXPECT_DOUBLE_EQ(supplier("SUP1"), c.sup1) << "the running summary follows every line";
        EXPECT_FALSE(m.sqlsalesdetail->editing());
    }
}

TEST_F(PosLineTools, TheMassDiscountPostsTheLineInEntryAndLeavesALineBelowCostAsItWas)
{
    tsalesposmodule &m = start();
    line(m, "LOW", 1);
    line(m, "R1", 2);
    // a line still in entry counts with the others
    m.newline();
    ASSERT_EQ(m.enterproduct(QStringLiteral("P2")), tentry::ok);
    const tlinetoolresult r = massdiscount(m, QStringLiteral("20"));
    // A false result does not mean that nothing happened. The line below cost is left alone, the
    // other two are changed and counted, and the key tells why one was skipped.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ps(r.key), "str_belowcostprice"); // 800 is below LOW's cost of 900
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(lines(m), (std::vector<std::string>{"LOW:1000/0/0/1000", "R1:120/24/0/96", "P2:2500/500/0/2000"}));
    // 1000 + 96 + 2000. LOW stays at full price, R1 is 120 less 24, and P2, posted by the tool
    // itself, is 2500 less 500.
    EXPECT_DOUBLE_EQ(m.totals().salesnet, 3096);
    EXPECT_DOUBLE_EQ(supplier("SUP2"), 1096);
    EXPECT_DOUBLE_EQ(supplier("SUP1"), 2000);
    // with the right to sell below cost it goes through
    setright("053022", true);
    EXPECT_TRUE(massdiscount(m, QStringLiteral("20")).ok);
    // The second run lowers LOW by 200 and leaves the other lines where they were. The 20 percent
    // replaces their discount and is not taken off twice.
    EXPECT_DOUBLE_EQ(m.totals().salesnet, 2896);
}

TEST_F(PosLineTools, RoundingALineOfTwoAtHundredWithTenOffOpensAtFivePercent)
{
    raw().exec("update customer set pricelevel=2 where id='C1'"); // 100 a towel, the bound its level-1 price 60
    tsalesposmodule &m = start();
    line(m, "R1", 2, "$5");
    // The $5 is per piece, so a line of two carries 10. Out of a gross of 200 that is the 5
    // percent and the subtotal of 190 checked below.
    ASSERT_DOUBLE_EQ(f(m, "valuedisc"), 10);
    troundingprice r;
    ASSERT_TRUE(startrounding(r, true, f(m, "salesqty"), f(m, "price"), f(m, "grossamount"), f(m, "valuedisc"),
                              f(m, "netamount")));
    EXPECT_DOUBLE_EQ(r.disc, 5);
    EXPECT_DOUBLE_EQ(r.subtotal, 190);

    // through a discount: 150 of 200 is 25% off
    r.kind = 1;
    roundkindchanged(r);
    r.subtotal = 150;
    roundsubtotalchanged(r);
    troundingapply a = applyroundingprice(r, m.pricelowerbound(), false, QString::number(r.disc, 'f', 2));
    ASSERT_TRUE(a.apply);
    ASSERT_TRUE(roundline(m, a.price, a.disctext, a.setdiscvalue, a.discvalue).ok);
    EXPECT_EQ(lines(m), (std::vector<std::string>{"R1:200/50/0/150"}));
    EXPECT_DOUBLE_EQ(m.totals().salesnet, 150);
    EXPECT_DOUBLE_EQ(supplier("SUP2"), 150);

    // by the price: 90 for two is 45 each, below the level-1 price of 60
    r = {};
    startrounding(r, true, 2, 100, 200, 50, 150);
    r.subtotal = 90;
    roundsubtotalchanged(r);
    a = applyroundingprice(r, m.pricelowerbound(), false, {});
    EXPECT_FALSE(a.apply);
    EXPECT_TRUE(a.belowcost);
    // roundline() checks the price again by itself, so calling it despite the refusal above still
    // leaves the line as it was and out of edit.
    EXPECT_FALSE(roundline(m, 45, QStringLiteral("0"), false, 0).ok);
    EXPECT_EQ(lines(m), (std::vector<std::string>{"R1:200/50/0/150"})) << "nothing changed";
    EXPECT_FALSE(m.sqlsalesdetail->editing());
}

TEST_F(PosLineTools, APriceFromTheHistoryIsPostedUnlessBelowTheBound)
{
    tsalesposmodule &m = start();
    line(m, "P2", 2);
    // A refused price must also end the edit it began, which the two checks that follow confirm.
    EXPECT_FALSE(takelineprice(m, 2000).ok); // below the level-1 price of 2500
    EXPECT_EQ(lines(m), (std::vector<std::string>{"P2:5000/0/0/5000"}));
    EXPECT_FALSE(m.sqlsalesdetail->editing());
    // 2750 is above the bound, and two pieces come to 5500. P2 has no tax, so gross and net are
    // equal.
    ASSERT_TRUE(takelineprice(m, 2750).ok);
    EXPECT_EQ(lines(m), (std::vector<std::string>{"P2:5500/0/0/5500"}));
    EXPECT_DOUBLE_EQ(m.totals().salesnet, 5500);
    setright("053024", true); // may sell below the level-1 price
    tsalesposmodule &n = start();
    line(n, "P2", 2);
    EXPECT_TRUE(takelineprice(n, 2000).ok);
    EXPECT_DOUBLE_EQ(n.totals().salesnet, 4000);
}

TEST_F(PosLineTools, ValuesTypedIntoTheLineFieldsRunTheLineRules)
{
    std::vector<std::string> said;
    int qtyorprice = 0;
    tposcellhooks h;
    h.message = [&said](const QString &key) { said.push_back(ps(key)); };
    h.qtyorprice = [&qtyorprice] { ++qtyorprice; };
    // The hooks capture said and qtyorprice by reference, which is why both are declared ahead of
    // the register.
    tsalesposmodule &m = start([&h](tsalesposmodule &r) { hooklinecells(r, h); });
    auto enter = [&m](const char *field, const char *text) {
        return m.sqlsalesdetail->fieldByName(QString::fromLatin1(field))->enterText(QString::fromLatin1(text));
    };
    m.newline();
    ASSERT_EQ(m.enterproduct(QStringLiteral("P1")), tentry::ok);
    struct tcase {
        const char *field, *text;
        bool accepted;
        const char *said;
        const char *line; // gross/discount/tax/net, price
    };
    // The rows build on each other, so their order matters. Three pieces at 1000 become three
    // pairs at 2000. A price of 900 is refused because a pair costs 2 * 600 = 1200. A refused
    // value leaves the line as the row before left it.
    const tcase cases[] = {
        {"salesqty", "3", true, "", "3000/0/300/3300 1000"},
        {"unit", "PAIR", true, "", "6000/0/600/6600 2000"}, // repriced for the unit
        {"price", "900", false, "str_belowcostprice", "6000/0/600/6600 2000"},
        {"price", "2200", true, "", "6600/0/660/7260 2200"},
        {"percentdisc", "ten", false, "str_invaliddiscount", "6600/0/660/7260 2200"},
        {"percentdisc", "10", true, "", "6600/660/594/6534 2200"},
        {"valuedisc", "600", true, "", "6600/600/600/6600 2200"},
        {"valuedisc", "0", true, "", "6600/0/660/7260 2200"}, // no discount is a discount too
        {"valuedisc", "600", true, "", "6600/600/600/6600 2200"},
        {"taxid", "0", true, "", "6600/600/0/6000 2200"},
        {"salestax", "50", true, "", "6600/600/50/6050 2200"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        said.clear();
        EXPECT_EQ(enter(c.field, c.text), c.accepted);
        EXPECT_EQ(said.empty() ? std::string() : said.back(), c.said);
        const std::string now = ps(QString::number(f(m, "grossamount")) + u'/' + QString::number(f(m, "valuedisc")) +
                                   u'/' + QString::number(f(m, "salestax")) + u'/' +
                                   QString::number(f(m, "netamount")) + u' ' + QString::number(f(m, "price")));
        EXPECT_EQ(now, c.line);
    }
    // The unit change reprices the line but does not count, and neither does the refused price of
    // 900.
    EXPECT_EQ(qtyorprice, 2); // the quantity and the price taken
    ASSERT_TRUE(m.postline());

    // a quantity beyond what the stock lets go is cut, with its notice
    m.newline();
    ASSERT_EQ(m.enterproduct(QStringLiteral("MIN")), tentry::ok);
    said.clear();
    EXPECT_TRUE(enter("salesqty", "9"));
    EXPECT_DOUBLE_EQ(f(m, "salesqty"), 6); // 10 in stock, 4 kept back
    EXPECT_FALSE(said.empty());
    // another departement of the division: the stock of that place
    raw().exec("insert into departement (id,name,division,isactive) values ('SH','Shop front','HO',1)");
    // The row with a quantity of 0 is a marker that the update finds by invin=0 and turns into 7
    // pieces at SH. The 10 pieces at WH are not touched.
    stock("MIN", 0); // nothing there yet
    raw().exec("update inventory set departement='SH', invin=7 where productid='MIN' and invin=0");
    said.clear();
    EXPECT_TRUE(enter("departement", "SH"));
    EXPECT_DOUBLE_EQ(f(m, "salesqty"), 3) << "7 there, 4 kept back";
    EXPECT_FALSE(said.empty());
}

// When a quantity is cut to the stock: a quantity typed only while the save
// posts stock and the sale holds no delivery orders; a departement changed
// whenever the save posts stock, on a sale from delivery orders too.
TEST_F(PosLineTools, ADepartementChangeCutsTheQuantityAlsoOnASaleFromDeliveryOrders)
{
    raw().exec("insert into departement (id,name,division,isactive) values ('XS','Shop front','HO',1)");
    stock("MIN", 0);
    raw().exec("update inventory set departement='XS', invin=7 where productid='MIN' and invin=0");
    struct tcase {
        const char *name;
        bool posted, fromdelivery;
        double typed, aftertyped, afterdepartement; // WH: 10 in stock, XS: 7, 4 kept back
    };
    // Of the 9 typed, WH lets 10 - 4 = 6 go and XS 7 - 4 = 3. On a delivery order sale the 9
    // passes when typed and is cut by the change of departement, going straight to 3. When the
    // sale is stored, neither step cuts.
    const tcase cases[] = {
        {"posted", true, false, 9, 6, 3},
        {"posted, from a delivery order", true, true, 9, 9, 3},
        {"stored for the posting run", false, false, 9, 9, 9},
        {"stored, from a delivery order", false, true, 9, 9, 9},
    };
    std::vector<std::string> said; // outlives every register's hooks
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        tposcellhooks h;
        h.message = [&said](const QString &key) { said.push_back(ps(key)); };
        tposdefaults d;
        d.division = QStringLiteral("HO");
        d.customerid = QStringLiteral("C1");
        d.posted = c.posted;
        tsalesposmodule &m = open(d);
        // The hooks go on before newsale(), as the fields below are filled through enterText(),
        // which runs the line rules attached here.
        hooklinecells(m, h);
        ASSERT_TRUE(m.newsale()) << ps(m.message());
        m.entercustomer();
        if (c.fromdelivery)
            m.sqlsales->fieldByName(QStringLiteral("deliveryorderid"))->setValue(QStringLiteral("DO-1"));
        auto enter = [&m](const char *field, const char *text) {
            return m.sqlsalesdetail->fieldByName(QString::fromLatin1(field))->enterText(QString::fromLatin1(text));
        };
        m.newline();
        ASSERT_EQ(m.enterproduct(QStringLiteral("MIN")), tentry::ok);
        // The cast to int gives the text 9. Converting the double itself would type 9.000000.
        EXPECT_TRUE(enter("salesqty", std::to_string(static_cast<int>(c.typed)).c_str()));
        EXPECT_DOUBLE_EQ(f(m, "salesqty"), c.aftertyped);
        // A notice is due exactly when the typed quantity was cut, so an uncut quantity must leave
        // said empty.
        EXPECT_EQ(said.empty(), c.aftertyped == c.typed);
        said.clear();
        EXPECT_TRUE(enter("departement", "XS"));
        EXPECT_DOUBLE_EQ(f(m, "salesqty"), c.afterdepartement);
        EXPECT_EQ(said.empty() ? std::string() : said.back(),
                  c.afterdepartement < c.aftertyped ? "str_qtyadjusted" : "");
        // what is left there now covers the line: nothing more to cut
        EXPECT_FALSE(m.limitdepartementstock());
        EXPECT_DOUBLE_EQ(f(m, "salesqty"), c.afterdepartement);
    }
}

} // namespace
