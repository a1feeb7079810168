// Goods placed at a customer on consignment on a company database: placed,
// partly sold at the sales window, the rest taken back; stock and every
// journal after each step, the lines' rules, the bad entries, the saves
// cut at every written row and two stations racing for the last goods.
#include "consignfixture.h"

#include "consignment/engine/consignreports.h"
#include "ledger/stock/stockledger.h"
#include "kit/db/saveguard.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"
#include "support/failtriggers.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <tuple>
#include <thread>
#include <vector>

namespace {

using namespace ztest;

// Each helper drives a document module through the steps a user takes: new document, division,
// customer, line, quantity, post, save. Later steps build on what earlier ones filled in, so their
// order matters. All share the connection and transaction of ConsignDb, and a test checks the
// outcome with plain queries on the tables. The module opened last stays reachable through doc,
// which is where a test reads the key and detail of a refusal after a helper has returned.
class ConsignSales : public ConsignDb {
protected:
    // Runs before each test, so every test starts with 20 pieces of P2 bought at 7 and selling at
    // 12, C1 in group GENERAL and C2 in group OTHER. Many expected figures below come from these
    // numbers: 6 pieces sold give 72 of sales and 42 of cost.
    void SetUp() override
    {
        // Must come first: the statements that follow update division HO and customer C1, which
        // have to exist by then.
        ConsignDb::SetUp();
        // The counters start at 0 and are raised before use, so the first consignment of a test is
        // SC1 and the first return is SR1. Tests name these numbers literally.
        raw().exec("update division set frmsalesid='SC%d',salesidno=0,frmsalesreturnid='SR%d',salesreturnidno=0 "
                   "where id='HO'");
        // MySQL then accepts rows whose referenced rows are absent. C2's group OTHER, for one,
        // gets its own row only in the last test of this file. The check is switched on again
        // below, so the tests themselves run with it.
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into product (id,aliasid,name,defunit,groupunit,isactive,category,costprice,netpurchase,"
                   "salesprice1,maximum,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) "
                   "values ('P2','','Songket','PCS','PCS',1,0,7,7,12,0,0,'13.001','51.001','41.001','41.003',"
                   "'21.002','41.005')");
        raw().exec("update customer set customergroup='GENERAL' where id='C1'");
        raw().exec("insert into customer (id,name,customergroup,isactive,creditlimit,creditlimittype,taxable,"
                   "termofpayment,pricelevel,receivableacc,salesdiscacc,downpaymentacc,rewardacc) values "
                   "('C2','Other group','OTHER',1,1000000000,0,1,'',1,'12.001','41.004','21.003','52.001')");
        raw().exec("set foreign_key_checks=1");
        for (const char *r : {"053018", "054013", "053002", "054002", "053003", "054003"})
            rights[Q(r)] = true;
        stockin("PUR1", "P2", 20, 7);
    }
    // Goods bought into a store of HO (WH unless named) at `cost` a piece.
    void stockin(const char *id, const char *product, double qty, double cost, const char *sn = "",
                 QDate expiry = {}, const char *departement = "WH")
    {
        // The purchase row serves as its own lot: reference repeats transid, and datereference is
        // derived from the same date. Rows that later draw from the lot carry both values, as the
        // sale rows in the sold-out serial test do.
        tstockrow r;
        r.transid = Q(id);
        // Two days back, so that the purchase lies before anything a test writes today, including
        // the sale rows dated yesterday in the sold-out serial test.
        r.transdate = QDateTime::currentDateTime().addDays(-2);
        r.division = Q("HO");
        r.departement = Q(departement);
        r.productid = Q(product);
        r.snproduct = Q(sn);
        r.expireddate = expiry;
        r.invin = qty;
        r.invvalue = cost;
        r.reference = Q(id);
        r.datereference = lotdatereference(r.transdate);
        r.transtype = stockcode::purchase;
        kit::SaveGuard g(*trans);
        tstockledger(conn).write({r});
        g.commit();
    }
    tconsignsalesmodule &sales() { return open<tconsignsalesmodule>(consignsalesmode); }
    tconsignsalesreturnmodule &salesreturns() { return open<tconsignsalesreturnmodule>(consignsalesreturnmode); }
    // The fatal assertions need a function returning void, and they leave this function only:
    // after a failure here the calling helper or test carries on unless it checks for itself.
    // Helpers that return a value therefore use EXPECT.
    void header(tconsignsalesdocmodule &m, const char *customer = "C1")
    {
        m.newdocument();
        ASSERT_EQ(m.choosedivision(Q("HO")), tdocentry::ok) << s(m.result().key());
        // The code is put in the field as well as passed to entercustomer, because the call alone
        // stands for the lookup of a code already typed into the header.
        m.sqlsales->fieldByName(Q("customerid"))->setAsString(Q(customer));
        ASSERT_EQ(m.entercustomer(Q(customer)), tdocentry::ok);
    }
    // A saved consignment of `qty` (of `unit`) at the customer's price; its number.
    std::string placed(double qty, const char *unit = nullptr, const char *product = "P2")
    {
        auto &m = sales();
        header(m);
        m.newline();
        EXPECT_EQ(m.enterproduct(Q(product)), tdocentry::ok) << s(m.result().key());
        // The unit goes in before the quantity, because the quantity is judged in the line's unit:
        // 2 means 24 pieces once the unit is BOX, and the price changes from 12 to 144 with it.
        if (unit)
            EXPECT_EQ(m.enterunit(Q(unit)), tdocentry::ok);
        m.enterqty(qty);
        EXPECT_TRUE(m.postline()) << s(m.result().key());
        EXPECT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
        return s(m.transid());
    }
    // The consignment-sold input of `qty` (the line's unit) of the
    // consignment's first open goods, on credit; its number.
    std::string sold(const std::string &consign, double qty, const char *unit = nullptr, std::string *why = nullptr)
    {
        tsalescontext c;
        // Assigns just the base part of the sales context, so the invoice works with the same
        // rights and settings as the consignment documents. The fields that tsalescontext adds
        // keep their defaults until the next lines set them.
        static_cast<tdoccontext &>(c) = context();
        c.defcurrency = Q("IDR");
        c.setvariable = [](const QString &, const QVariant &) {};
        salesdoc = std::make_unique<tsalesdocmodule>(*salestransmode(1, true), &conn, trans.get(), c);
        tsalesdocmodule &m = *salesdoc;
        m.openlists();
        m.openlist();
        m.newdocument();
        m.choosedivision(Q("HO"));
        // The counter is shared with invoiced, so numbers do not repeat within a test. It starts
        // at 0 for each test, which makes the first invoice INV1. A refused invoice uses up its
        // number too.
        m.sqlsales->fieldByName(Q("salesid"))->setAsString(Q("INV") + QString::number(++sales_));
        m.sqlsales->fieldByName(Q("customerid"))->setAsString(Q("C1"));
        m.entercustomer();
        // takeoverconsignment finds the consignment through orderid, so the number has to be in
        // the header before the call. The call then fills the detail lines, and the first of them
        // is edited rather than a new one added.
        m.sqlsales->fieldByName(Q("orderid"))->setAsString(Q(consign.c_str()));
        EXPECT_EQ(m.takeoverconsignment(true), ttakeoverstatus::done);
        m.sqlsalesdetail->first();
        m.sqlsalesdetail->edit();
        if (unit)
            m.enterunit(Q(unit));
        m.enterqty(qty, true);
        EXPECT_TRUE(m.postline()) << s(m.message());
        m.getsummary();
        const bool ok = m.save();
        if (why)
            *why = s(m.result().key());
        else
            EXPECT_TRUE(ok) << s(m.message()) << " " << s(m.error());
        // A refused save gives an empty string, so a test can tell success from refusal by
        // comparing the result with "".
        return ok ? s(m.sqlsales->fieldByName(Q("salesid"))->asString()) : std::string();
    }
    // An ordinary invoice of `qty` pieces of `product` to C1, on credit;
    // the key of its refusal, empty when saved.
    std::string invoiced(const char *product, double qty) { return invoiced({{product, qty, nullptr}}); }
    // The same with lines of their own: product, pieces, departement (the
    // line's default when null).
    struct tline {
        // A null departement leaves the one that entering the product gave the line.
        const char *product;
        double qty;
        const char *departement;
    };
    std::string invoiced(const std::vector<tline> &lines)
    {
        tsalescontext c;
        static_cast<tdoccontext &>(c) = context();
        c.defcurrency = Q("IDR");
        c.setvariable = [](const QString &, const QVariant &) {};
        salesdoc = std::make_unique<tsalesdocmodule>(*salestransmode(1), &conn, trans.get(), c);
        tsalesdocmodule &m = *salesdoc;
        m.openlists();
        m.openlist();
        m.newdocument();
        m.choosedivision(Q("HO"));
        m.sqlsales->fieldByName(Q("salesid"))->setAsString(Q("INV") + QString::number(++sales_));
        m.sqlsales->fieldByName(Q("customerid"))->setAsString(Q("C1"));
        m.entercustomer();
        for (const tline &l : lines) {
            m.newline();
            // checkproduct and enterproduct both get the same QString variable rather than a
            // temporary, and run in this order: the code is checked first and then fills the line.
            QString code = Q(l.product);
            EXPECT_EQ(m.checkproduct(code), tentry::ok);
            EXPECT_EQ(m.enterproduct(code), tentry::ok);
            if (l.departement)
                m.sqlsalesdetail->fieldByName(Q("departement"))->setAsString(Q(l.departement));
            m.enterqty(l.qty, true);
            EXPECT_TRUE(m.postline()) << s(m.message());
        }
        m.getsummary();
        // Success is the empty string and a refusal is key and detail joined by a blank, for
        // example "str_stockshortage P2: 2 PCS". One comparison thus covers the outcome, the
        // reason and the missing quantity.
        if (m.save())
            return {};
        return s(m.result().key()) + " " + s(m.result().detail);
    }
    // A return of `qty` (the line's unit) of the consignment's first open goods.
    bool returned(const std::string &consign, double qty, std::string *id = nullptr)
    {
        // This name hides the base class's returned, which sends goods back to the consignor. A
        // test that wants that one has to write ConsignDb::returned, as the test on placed goods
        // does.
        auto &m = salesreturns();
        header(m);
        if (m.choosesale(Q(consign.c_str()), true) != tdocentry::ok)
            return false;
        auto *d = m.sqlsalesdetail;
        // Choosing the consignment fills the lines with its open goods. Without a line there is
        // nothing to edit, so the helper reports failure before touching the dataset.
        if (d->isEmpty())
            return false;
        d->first();
        d->edit();
        // enterqty may lower the quantity to what is open, so a true result says that the return
        // was saved, not that it holds the full quantity asked for. Tests check that separately
        // with openqty.
        m.enterqty(qty);
        m.postline();
        const bool ok = m.save();
        if (id)
            *id = s(m.transid());
        return ok;
    }
    // Open of a consignment in default units, summed.
    double openqty(const std::string &consign)
    {
        // consignopengoods gives one entry per group of goods, already in default units, so the
        // sum holds across boxes and pieces: 2 boxes placed and 1 sold leave 12. A consignment
        // with nothing open gives 0.
        double total = 0;
        for (const tconsigngood &g : consignopengoods(&conn, trans.get(), Q(consign.c_str())))
            total += g.open;
        return total;
    }
    // Sums over every store place. Goods placed at a customer still count here, since placing
    // writes no inventory row, and coalesce turns the null sum of an empty table into 0.
    std::string stock2() { return value("select coalesce(sum(invin-invout),0) from inventory where productid='P2'"); }
    std::string marks()
    {
        // Gives number, settled flag and settling document for each row in order of number, such
        // as "INV1:1:SR1,SC1:1:SR1". In MySQL concat yields null when one part is null and
        // group_concat skips nulls, so a row with a null reference would drop out of the string
        // and the comparison would fail.
        return value("select group_concat(concat(salesid,':',paidinfull,':',paidinfullref) order by salesid) from "
                     "salesconsign");
    }
    // Owned by the fixture so that the module outlives the helper that built it. The next sale
    // replaces it, which ends any reference to the former one.
    std::unique_ptr<tsalesdocmodule> salesdoc;
    int sales_ = 0;
};

// Two lines of one consigned good in one consignment-sold input share what
// the consignment has open: 10 placed, 6 on the first line, the second
// typed as 6 is lowered to the 4 left.
TEST_F(ConsignSales, TwoLinesOfOneConsignedGoodShareWhatIsOpen)
{
    const std::string sc = placed(10);
    tsalescontext c;
    static_cast<tdoccontext &>(c) = context();
    c.defcurrency = Q("IDR");
    c.setvariable = [](const QString &, const QVariant &) {};
    salesdoc = std::make_unique<tsalesdocmodule>(*salestransmode(1, true), &conn, trans.get(), c);
    tsalesdocmodule &m = *salesdoc;
    m.openlists();
    m.openlist();
    m.newdocument();
    m.choosedivision(Q("HO"));
    m.sqlsales->fieldByName(Q("salesid"))->setAsString(Q("INV1"));
    m.sqlsales->fieldByName(Q("customerid"))->setAsString(Q("C1"));
    m.entercustomer();
    m.sqlsales->fieldByName(Q("orderid"))->setAsString(Q(sc.c_str()));
    // The takeover fills the first line from the consignment. The 6 typed on it must be posted
    // before the second line is added, so that the limit can see them as used.
    ASSERT_EQ(m.takeoverconsignment(true), ttakeoverstatus::done);
    m.sqlsalesdetail->first();
    m.sqlsalesdetail->edit();
    m.enterqty(6, true);
    ASSERT_TRUE(m.postline()) << s(m.message());
    m.newline();
    QString code = Q("P2");
    ASSERT_EQ(m.checkproduct(code), tentry::ok);
    ASSERT_EQ(m.enterproduct(code), tentry::ok);
    m.enterqty(6, true);
    // Called directly, without a save: the second line's 6 has to come down to 10 - 6 = 4 while
    // the document is still being typed. Stock alone would not force this, since 20 pieces are
    // held.
    m.limitlinestock();
    EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("salesqty"))->asFloat(), 4);
}

TEST_F(ConsignSales, PlaceSellTakeBackAndDelete)
{
    // 10 placed at 12: the goods stay in stock, no journal
    const std::string sc = placed(10);
    EXPECT_EQ(sc, "SC1");
    // A placement refers to itself: salesidref equals salesid, here SC1. Returns and sales of its
    // goods carry the same reference, and this is what ties them to the consignment.
    EXPECT_EQ(value("select concat_ws('/',kind,salesidref,customerid,division,paidinfull) from salesconsign"),
              "0/SC1/C1/HO/0");
    // The price of 12 is P2's salesprice1, and the gross amount is 10 x 12 = 120. WH is the
    // departement the line received without being told.
    EXPECT_EQ(value("select concat_ws('/',salesidref,productid,salesconsignqty,unit,price,grossamount,departement) "
                    "from salesconsigndetail"),
              "SC1/P2/10/PCS/12/120/WH");
    EXPECT_EQ(value("select count(*) from inventory where transid='SC1'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
    EXPECT_EQ(stock2(), "20");
    // a second placement gets what the first left
    {
        // The store holds 20 but 10 are already at the customer, so 15 is lowered to 10 and the
        // user is told by the noticed signal. This document is never saved, so the figures below
        // count SC1 alone.
        auto &m = sales();
        header(m);
        QString told;
        QObject::connect(&m, &tdocmodule::noticed, [&told](const QString &k) { told = k; });
        m.newline();
        ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
        m.enterqty(15);
        EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("salesconsignqty"))->asFloat(), 10);
        EXPECT_EQ(s(told), "str_qtyadjusted");
    }

    // 6 sold through the consignment-sold input: out of stock by first in
    // first out, receivable and sales 72, cost and inventory 42
    const std::string inv = sold(sc, 6);
    // Only the sale moves stock: 20 - 6 = 14. The journal follows from it, 6 x 12 = 72 on
    // receivable and sales and 6 x 7 = 42 on cost and inventory.
    EXPECT_EQ(stock2(), "14");
    EXPECT_EQ(journal(inv), "12.001:72:0,13.001:0:42,41.001:0:72,51.001:42:0");
    EXPECT_TRUE(balancedentry(raw(), inv));
    EXPECT_DOUBLE_EQ(openqty(sc), 4);
    // The invoice has a row of its own among the consignment documents. With 4 pieces still open,
    // neither it nor SC1 is marked settled.
    EXPECT_EQ(marks(), "INV1:0:,SC1:0:");

    // the 4 left come back: no stock row, no journal; everything settled
    std::string sr;
    ASSERT_TRUE(returned(sc, 4, &sr)) << s(doc->result().key()) << " " << s(doc->result().detail);
    EXPECT_EQ(sr, "SR1");
    EXPECT_EQ(value("select count(*) from inventory where transid='SR1'"), "0");
    EXPECT_EQ(journal(sr), "");
    EXPECT_EQ(stock2(), "14");
    EXPECT_DOUBLE_EQ(openqty(sc), 0);
    // The return brings the open quantity to 0, so it settles the whole chain: consignment,
    // invoice and the return itself all carry SR1 as the settling document.
    EXPECT_EQ(marks(), "INV1:1:SR1,SC1:1:SR1,SR1:1:SR1");
    EXPECT_EQ(value("select count(distinct paidinfulldate) from salesconsign where paidinfulldate=curdate()"), "1");

    // the return deleted: the consignment is open again
    {
        auto &r = salesreturns();
        ASSERT_TRUE(r.opendocument(Q("SR1")));
        ASSERT_TRUE(r.deletedocument()) << s(r.result().key()) << " " << s(r.result().detail);
    }
    // Deleting the return has to undo the marks on the other documents too, not just remove its
    // own row. The invoice and SC1 lose the flag and the reference, and the 4 pieces are open once
    // more.
    EXPECT_EQ(marks(), "INV1:0:,SC1:0:");
    EXPECT_DOUBLE_EQ(openqty(sc), 4);
    EXPECT_EQ(stock2(), "14");
    EXPECT_EQ(value("select count(*) from journaltrans where jtid like 'SR%'"), "0");
}

// Goods placed at a customer stay in the store's stock but are not on its
// shelves: a counter sale or a return to the consignor gets only the goods
// not placed, and the customer's sale of the placed goods is recorded
// after them.
TEST_F(ConsignSales, PlacedGoodsAreLeftForTheirOwnSale)
{
    const std::string cp = received(10, 5); // 10 P1 taken on consignment from S1
    const std::string sc = placed(8, nullptr, "P1");
    ASSERT_EQ(stock(), "10");
    // the consignor takes back no more than the 2 not placed
    EXPECT_FALSE(ConsignDb::returned(cp, 10));
    // Stock alone would allow the return, as 10 are held. The refusal comes from the 8 placed
    // ones, which leave 10 - 8 = 2 to give back.
    EXPECT_EQ(s(doc->result().key()), "str_consignoverstock");
    EXPECT_EQ(stock(), "10");
    // a counter sale likewise
    EXPECT_EQ(invoiced("P1", 10), "str_stockshortage P1: 8 PCS");
    EXPECT_EQ(stock(), "10");
    // Takes exactly the 2 free pieces. From here on the 8 in stock equal the 8 placed, so even one
    // piece for the consignor is refused below.
    EXPECT_EQ(invoiced("P1", 2), "");
    EXPECT_EQ(stock(), "8");
    EXPECT_FALSE(ConsignDb::returned(cp, 1));
    EXPECT_EQ(stock(), "8");
    // the customer sells the 8 placed
    EXPECT_FALSE(sold(sc, 8).empty());
    // The customer's own sale may draw the placed goods that the invoice and the consignor could
    // not have. It empties both stock and consignment, so the goods were held back once and not
    // counted twice.
    EXPECT_EQ(stock(), "0");
    EXPECT_DOUBLE_EQ(openqty(sc), 0);
}

// Placed at two places of one store, 5 from WH and 3 from W2: an invoice
// with a line at each takes at each place only what is not placed from
// there.
TEST_F(ConsignSales, AnInvoiceLeavesEachPlacesPlacedGoods)
{
    raw().exec("insert into departement (id,name,description,division,isactive) values ('W2','Shop','','HO',1)");
    // W2 gets its own lot of 10, so a line there has stock of its own to draw from and the two
    // places can be judged apart.
    stockin("PURW2", "P2", 10, 7, "", {}, "W2");
    {
        auto &m = sales();
        header(m);
        for (const auto &[dep, qty] : {std::pair<const char *, double>{"WH", 5}, {"W2", 3}}) {
            m.newline();
            ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok) << s(m.result().key());
            // The departement is set after the product, since entering the product fills in the
            // default, and before the quantity, which is judged against the stock of that place.
            m.sqlsalesdetail->fieldByName(Q("departement"))->setAsString(Q(dep));
            m.enterqty(qty);
            ASSERT_TRUE(m.postline()) << s(m.result().key());
        }
        ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
    }
    // 15 of WH's 20 and 7 of W2's 10 are on the shelves
    const struct {
        // Free pieces are 20 - 5 = 15 at WH and 10 - 3 = 7 at W2. So 17 at WH lacks 2 and 8 at W2
        // lacks 1, although the store as a whole would cover either line. The passing case stands
        // last because it uses up the free goods; the refused ones must leave them untouched.
        double wh, w2;
        const char *refusal;
    } cases[] = {
        {17, 7, "str_stockshortage P2: 2 PCS"},
        {15, 8, "str_stockshortage P2: 1 PCS"},
        {15, 7, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(invoiced({{"P2", c.wh, "WH"}, {"P2", c.w2, "W2"}}), c.refusal) << c.wh << "/" << c.w2;
    }
    // What remains at each place is exactly what was placed from it, 5 and 3. A sale that drew
    // from the wrong place would shift these balances while keeping their sum at 8.
    EXPECT_EQ(value("select group_concat(concat(departement,':',balance) order by departement) from (select "
                    "departement,sum(invin-invout) as balance from inventory where productid='P2' group by "
                    "departement) a"),
              "W2:3,WH:5");
}

// Boxes placed, sold by the box and in pieces, and returned: counted in
// pieces, whatever unit each document used.
TEST_F(ConsignSales, OpenGoodsAreCountedInTheDefaultUnit)
{
    stockin("PUR2", "P2", 28, 7); // 48 pieces in all
    const std::string sc = placed(2, "BOX");
    // The line keeps the unit it was typed in: 2 boxes at 12 x 12 = 144 each. Conversion to 24
    // pieces happens where open goods are counted.
    EXPECT_EQ(value("select concat_ws('/',salesconsignqty,unit,price) from salesconsigndetail"), "2/BOX/144");
    EXPECT_DOUBLE_EQ(openqty(sc), 24);
    // one box sold: one box open
    ASSERT_NE(sold(sc, 1, "BOX"), "");
    EXPECT_DOUBLE_EQ(openqty(sc), 12);
    // The sale was typed as 1 box, but its row among the consignment lines is stored as 12 pieces
    // at 12. Code that adds up these rows therefore has to convert each by its own unit.
    EXPECT_EQ(value("select concat_ws('/',salesqty,unit,price) from salesconsigndetail where salesid='INV1'"),
              "12/PCS/12");
    EXPECT_EQ(stock2(), "36");
    {
        // a return of 2 boxes takes back the one left
        auto &r = salesreturns();
        header(r);
        ASSERT_EQ(r.choosesale(Q(sc.c_str()), true), tdocentry::ok);
        auto *d = r.sqlsalesdetail;
        ASSERT_EQ(d->recordCount(), 1);
        EXPECT_EQ(s(d->fieldByName(Q("unit"))->asString()), "BOX");
        d->first();
        d->edit();
        // a unit the units table does not know takes nothing back
        d->fieldByName(Q("unit"))->setValue(Q("QQQ"));
        // Without a known unit there is no factor to convert the open pieces by. The limit is then
        // 0 rather than the quantity typed.
        EXPECT_DOUBLE_EQ(r.limitqty(1), 0);
        // The real unit goes back before the quantity is entered. The 12 pieces still open then
        // make one box, so the 2 typed become 1.
        d->fieldByName(Q("unit"))->setValue(Q("BOX"));
        r.enterqty(2);
        EXPECT_DOUBLE_EQ(d->fieldByName(Q("returnqty"))->asFloat(), 1);
        r.postline();
        ASSERT_TRUE(r.save()) << s(r.result().key()) << " " << s(r.result().detail);
    }
    EXPECT_DOUBLE_EQ(openqty(sc), 0);
    // 12 pieces sold and one box returned add up to the 2 boxes placed, so the consignment counts
    // as settled even though its documents used different units.
    EXPECT_EQ(value("select paidinfull from salesconsign where salesid='SC1'"), "1");
}

// Placed at two places, 5 from WH and 3 from W2: a return's WH line takes
// back all 5; the W2 line is other goods, not taken from WH's.
TEST_F(ConsignSales, AReturnLineIsCappedByItsOwnPlaceOnly)
{
    raw().exec("insert into departement (id,name,description,division,isactive) values ('W2','Shop','','HO',1)");
    stockin("PURW2", "P2", 10, 7, "", {}, "W2");
    std::string sc;
    {
        auto &m = sales();
        header(m);
        for (const auto &[dep, qty] : {std::pair<const char *, double>{"WH", 5}, {"W2", 3}}) {
            m.newline();
            ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok) << s(m.result().key());
            m.sqlsalesdetail->fieldByName(Q("departement"))->setAsString(Q(dep));
            m.enterqty(qty);
            ASSERT_TRUE(m.postline()) << s(m.result().key());
        }
        ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
        sc = s(m.transid());
    }
    EXPECT_DOUBLE_EQ(openqty(sc), 8);
    auto &r = salesreturns();
    header(r);
    ASSERT_EQ(r.choosesale(Q(sc.c_str()), true), tdocentry::ok);
    kit::DataSet *d = r.sqlsalesdetail;
    // The two places stay separate lines in the return. Merged into one line of 8, the goods could
    // no longer go back to the place they came from.
    ASSERT_EQ(d->recordCount(), 2);
    bool found = false;
    for (d->first(); !d->eof() && !found; d->next())
        found = d->fieldByName(Q("departement"))->asString() == Q("WH");
    ASSERT_TRUE(found);
    d->prior();
    d->edit();
    // All 5 placed from WH are open, so the figure must stand. Counting the W2 line's 3 as already
    // taken from the same goods would wrongly lower it to 2.
    r.enterqty(5);
    EXPECT_DOUBLE_EQ(d->fieldByName(Q("returnqty"))->asFloat(), 5);
}

TEST_F(ConsignSales, LineRules)
{
    // Each case receives a document with its header filled and a new line for P2 just entered, and
    // goes on from there. None of them saves, but changes made straight to the tables stay for the
    // cases that follow.
    struct Case {
        const char *what;
        std::function<void(ConsignSales &, tconsignsalesmodule &)> run;
    } cases[] = {
        {"above stock: the stock in the line's unit, told",
         [](ConsignSales &, tconsignsalesmodule &m) {
             QString told;
             QObject::connect(&m, &tdocmodule::noticed, [&told](const QString &k) { told = k; });
             // Changing the unit reprices the line, 12 x 12 = 144. The 2 boxes then ask for 24
             // pieces against 20 in stock, so the quantity becomes 20 / 12, a fraction of a box,
             // instead of being rounded down to 1.
             ASSERT_EQ(m.enterunit(Q("BOX")), tdocentry::ok);
             EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("price"))->asFloat(), 144);
             m.enterqty(2);
             EXPECT_NEAR(m.sqlsalesdetail->fieldByName(Q("salesconsignqty"))->asFloat(), 20.0 / 12, 1e-9);
             EXPECT_EQ(s(told), "str_qtyadjusted");
         }},
        {"below the net purchase price: refused",
         [](ConsignSales &, tconsignsalesmodule &m) {
             // The floor is P2's net purchase price of 7. The price may be typed, but the line
             // cannot be posted with it.
             m.enterprice(6.5);
             EXPECT_FALSE(m.postline());
             EXPECT_EQ(s(m.result().key()), "str_belowcostprice");
         }},
        {"below the net purchase price in boxes and a currency: refused",
         [](ConsignSales &, tconsignsalesmodule &m) {
             // Both sides of the price check must be in the same currency and unit. A net purchase
             // price of 7 at a rate of 2 is 14 a piece and 168 a box, so 167 is refused and 168,
             // equal to the floor, passes.
             m.sqlsales->fieldByName(Q("ratedefault"))->setValue(1);
             m.sqlsales->fieldByName(Q("rateused"))->setValue(2);
             m.convertcurrency();
             ASSERT_EQ(m.enterunit(Q("BOX")), tdocentry::ok);
             m.enterprice(7 * 2 * 12 - 1);
             EXPECT_FALSE(m.postline());
             EXPECT_EQ(s(m.result().key()), "str_belowcostprice");
             m.enterprice(7 * 2 * 12);
             EXPECT_TRUE(m.postline());
         }},
        {"below cost with the right",
         [this](ConsignSales &, tconsignsalesmodule &m) {
             // The right lifts the price floor, so even 1 is accepted. The loop below erases it
             // before each case, otherwise it would hide the refusals of cases that run later.
             this->rights[Q("053022")] = true;
             m.enterprice(1);
             EXPECT_TRUE(m.postline()) << s(m.result().key());
         }},
        {"a level price",
         [this](ConsignSales &, tconsignsalesmodule &m) {
             this->raw().exec("update product set salesprice2=10 where id='P2'");
             // The header has already looked C1 up with the old price level. The lookup is closed
             // so that entering the customer again reads the new level, and the product is entered
             // again after that to fetch the price of 10.
             m.sqlcustomer->close();
             this->raw().exec("update customer set pricelevel=2 where id='C1'");
             ASSERT_EQ(m.entercustomer(Q("C1")), tdocentry::ok);
             ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
             EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("price"))->asFloat(), 10);
         }},
        {"a negative quantity: none",
         [](ConsignSales &, tconsignsalesmodule &m) {
             EXPECT_FALSE(m.enterqty(-2));
             EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("salesconsignqty"))->asFloat(), 0);
         }},
        {"an unknown product after a good one: the line emptied, refused",
         [](ConsignSales &, tconsignsalesmodule &m) {
             // A good quantity is typed first, so the test can show that a failed lookup clears
             // the line. Leftovers of P2 under an unknown code would otherwise look like valid
             // goods.
             m.enterqty(3);
             EXPECT_EQ(m.enterproduct(Q("NOSUCH")), tdocentry::notfound);
             EXPECT_EQ(s(m.result().key()), "str_productnotfound");
             EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("salesconsignqty"))->asFloat(), 0);
             EXPECT_EQ(s(m.sqlsalesdetail->fieldByName(Q("productname"))->asString()), "");
         }},
        {"one box above the 10 pieces left: cut to 10/12 of a box",
         [this](ConsignSales &, tconsignsalesmodule &m) {
             // Writes a sale of 10 straight into the table, drawing on the lot of PUR1 by copying
             // its reference and datereference. This leaves 20 - 10 = 10 pieces. The case stands
             // last because the lower stock stays.
             this->raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                              "invout,invvalue,reference,datereference,transtype) select 'INV1',transdate+interval "
                              "1 hour,division,departement,supplier,productid,10,invvalue,reference,datereference,3 "
                              "from inventory where transid='PUR1'");
             // The row above bypassed the ledger, so the lots do not know of it yet. They are
             // rebuilt for P2 before the line asks what is held.
             tstockledger(this->conn).rebuildlots({Q("P2")});
             ASSERT_EQ(m.enterunit(Q("BOX")), tdocentry::ok);
             m.enterqty(1);
             EXPECT_NEAR(m.sqlsalesdetail->fieldByName(Q("salesconsignqty"))->asFloat(), 10.0 / 12, 1e-9);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rights.erase(Q("053022"));
        auto &m = sales();
        header(m);
        m.newline();
        ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
        c.run(*this, m);
    }
}

TEST_F(ConsignSales, SerialsAreHeldOnceAndAnExpiredOneIsAsked)
{
    stockin("PUR3", "P2", 1, 7, "SN-OLD", QDate::currentDate().addDays(-5));
    stockin("PUR4", "P2", 1, 7, "SN-NEW", QDate::currentDate().addDays(30));
    stockin("PUR5", "P2", 1, 7, "SN-TODAY", QDate::currentDate());
    // answer is what the user replies if asked, entry the expected outcome and kept the serial
    // left on the line afterwards. For a serial that raises no question, the answer has no effect.
    struct Case {
        const char *what;
        const char *serial;
        bool answer;
        tdocentry entry;
        const char *kept;
    } cases[] = {
        {"an expired serial, answered No", "SN-OLD", false, tdocentry::refused, ""},
        {"an expired serial, answered Yes", "SN-OLD", true, tdocentry::ok, "SN-OLD"},
        {"a serial in stock", "SN-NEW", false, tdocentry::ok, "SN-NEW"},
        {"a serial expiring on the document's date is not yet expired", "SN-TODAY", false, tdocentry::ok,
         "SN-TODAY"},
        {"a serial not held", "SN-NONE", true, tdocentry::refused, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto &m = sales();
        m.context().usesnproduct = true;
        m.context().duplicatesn = true;
        bool asked = false;
        // Stands in for the dialog: it notes whether the question was the one about expiry and
        // gives the case's reply. Both captured variables live for one round of the loop, so each
        // round installs its own function.
        m.context().ask = [&](const QString &key) {
            asked = key == QLatin1String("str_warningexpired");
            return c.answer;
        };
        header(m);
        m.newline();
        ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
        EXPECT_EQ(m.enterserial(Q(c.serial)), c.entry);
        EXPECT_EQ(s(m.sqlsalesdetail->fieldByName(Q("snproduct"))->asString()), c.kept);
        // The question belongs to the expired serial alone. The one not held is refused without
        // it, although its case would answer Yes.
        EXPECT_EQ(asked, QLatin1String(c.serial) == QLatin1String("SN-OLD"));
    }
    // a serial once per document, and once placed it is not offered again
    auto &m = sales();
    m.context().usesnproduct = true;
    m.context().duplicatesn = true;
    header(m);
    m.newline();
    ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
    ASSERT_EQ(m.enterserial(Q("SN-NEW")), tdocentry::ok);
    // Entering a serial sets the quantity to 1 by itself. Typing 3 afterwards changes nothing,
    // since the limit is the stock of that serial and not the 20 other pieces of P2.
    EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("salesconsignqty"))->asFloat(), 1);
    m.enterqty(3); // the serial's lot holds the one piece
    EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("salesconsignqty"))->asFloat(), 1);
    ASSERT_TRUE(m.postline());
    m.newline();
    ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
    EXPECT_EQ(m.enterserial(Q("SN-NEW")), tdocentry::refused);
    EXPECT_EQ(s(m.result().key()), "str_duplicatesn");
    // The refused second line is dropped, so that the save holds just the line with SN-NEW.
    m.sqlsalesdetail->cancel();
    ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
    auto &n = sales();
    n.context().usesnproduct = true;
    header(n);
    n.newline();
    ASSERT_EQ(n.enterproduct(Q("P2")), tdocentry::ok);
    // SN-NEW still lies in inventory, because placing moves no stock. The refusal shows that
    // serials placed by a saved document are taken off what is offered to the next one.
    EXPECT_EQ(n.enterserial(Q("SN-NEW")), tdocentry::refused);
    EXPECT_EQ(s(n.result().key()), "str_snnotinstock");
}

// The serial layers are summed over the lots that hold stock: one sold out
// by a row without its expiry date is not held; one sold out and bought
// again is held with the expiry of the lot it is in.
TEST_F(ConsignSales, ASerialSoldOutIsNotHeldWhateverItsRowsCarry)
{
    stockin("PUR7", "P2", 1, 7, "SN-GONE", QDate(2031, 1, 1));
    stockin("PUR8", "P2", 1, 7, "SN-BACK", QDate(2030, 1, 1));
    std::vector<tstockrow> out;
    // The two serials differ in one point: the row selling SN-GONE has no expiry date while its
    // purchase has one. Summing by serial and expiry would leave a false balance of 1 for it,
    // whereas summing by lot gives 1 - 1 = 0.
    for (const auto &[sn, ref, expiry] : {std::tuple{"SN-GONE", "PUR7", QDate()},
                                          std::tuple{"SN-BACK", "PUR8", QDate(2030, 1, 1)}}) {
        tstockrow r;
        r.transid = Q("SAL7");
        r.transdate = QDateTime::currentDateTime().addDays(-1);
        r.division = Q("HO");
        r.departement = Q("WH");
        r.productid = Q("P2");
        r.snproduct = Q(sn);
        r.expireddate = expiry;
        r.invout = 1;
        r.invvalue = 7;
        r.reference = Q(ref);
        // Read back from the purchase row, so that the sale names exactly the same lot. A date
        // computed again here could differ and leave the lot looking full.
        r.datereference = QString::fromStdString(
            value(std::string("select datereference from inventory where transid='") + ref + "'"));
        r.transtype = stockcode::sales;
        out.push_back(r);
    }
    {
        kit::SaveGuard g(*trans);
        tstockledger(conn).write(out);
        g.commit();
    }
    // The same serial comes back in a new lot with another expiry. The answer must now be 2032
    // from PUR9, not 2030 from the sold-out PUR8.
    stockin("PUR9", "P2", 1, 8, "SN-BACK", QDate(2032, 1, 1));
    auto &m = sales();
    m.context().usesnproduct = true;
    header(m);
    m.newline();
    ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
    std::string held;
    // Puts serial, expiry and balance of each layer into one string, with a blank after each. The
    // expected text ends with that blank, and an extra or missing layer shows up in the
    // comparison.
    for (const auto &l : m.layers())
        held += s(l.snproduct) + "/" + s(l.expireddate.toString(Qt::ISODate)) + "/" +
                std::to_string(int(l.balance)) + " ";
    EXPECT_EQ(held, "SN-BACK/2032-01-01/1 ");
    EXPECT_EQ(m.enterserial(Q("SN-GONE")), tdocentry::refused);
    EXPECT_EQ(s(m.result().key()), "str_snnotinstock");
    EXPECT_EQ(m.enterserial(Q("SN-BACK")), tdocentry::ok);
    EXPECT_EQ(m.sqlsalesdetail->fieldByName(Q("expireddate"))->asDate(), QDate(2032, 1, 1));
}

TEST_F(ConsignSales, BadEntriesSaveNothing)
{
    const std::string sc = placed(5);
    // The header and line counts are taken once, after the one valid placement. Every case is
    // compared with the same pair, so a row left by any bad entry also fails the cases after it.
    const std::string before = value("select count(*) from salesconsign") + "/" +
                               value("select count(*) from salesconsigndetail");
    // This right holds a list of customer groups rather than a yes or no. With GENERAL in it, C1
    // can be chosen while C2 of group OTHER is treated as not found.
    rights[Q("023001")] = Q("GENERAL");
    struct Case {
        const char *what;
        std::function<void(ConsignSales &)> run;
    } cases[] = {
        {"a service",
         [this](ConsignSales &) {
             auto &m = this->sales();
             this->header(m);
             m.newline();
             EXPECT_EQ(m.enterproduct(Q("SVC")), tdocentry::refused);
             EXPECT_EQ(s(m.result().key()), "str_servicecantconsigned");
             EXPECT_FALSE(m.save());
         }},
        {"a customer of another group",
         [this](ConsignSales &) {
             auto &m = this->sales();
             m.newdocument();
             m.choosedivision(Q("HO"));
             m.sqlsales->fieldByName(Q("customerid"))->setAsString(Q("C2"));
             EXPECT_EQ(m.entercustomer(Q("C2")), tdocentry::notfound);
             EXPECT_EQ(s(m.result().key()), "str_notfound");
             // Goes on after the refusal as a user might. The save has to judge the customer
             // again, since the code is still in the header field.
             m.newline();
             m.enterproduct(Q("P2"));
             m.postline();
             EXPECT_FALSE(m.save());
             EXPECT_EQ(s(m.result().key()), "str_notfound");
         }},
        {"another customer's consignment",
         [this, sc](ConsignSales &) {
             // The group limit is lifted here, otherwise C2 would be refused before the
             // consignment is looked at. It is put back at the end of the case for those that
             // follow.
             this->rights.erase(Q("023001"));
             auto &r = this->salesreturns();
             this->header(r, "C2");
             EXPECT_EQ(r.choosesale(Q(sc.c_str()), true), tdocentry::refused);
             EXPECT_EQ(s(r.result().key()), "str_consignnotsale");
             // forced through: the save judges again
             r.sqlsales->fieldByName(Q("salesidref"))->setAsString(Q(sc.c_str()));
             // Fields are set by hand to get past the checks of the entry methods. The save then
             // has to find for itself that SC1 belongs to C1.
             r.newline();
             r.sqlsalesdetail->fieldByName(Q("productid"))->setAsString(Q("P2"));
             r.sqlsalesdetail->fieldByName(Q("unit"))->setAsString(Q("PCS"));
             r.sqlsalesdetail->fieldByName(Q("departement"))->setAsString(Q("WH"));
             r.postline();
             EXPECT_FALSE(r.save());
             EXPECT_EQ(s(r.result().key()), "str_consignnotsale");
             this->rights[Q("023001")] = Q("GENERAL");
         }},
        {"more than is open",
         [this, sc](ConsignSales &) {
             auto &r = this->salesreturns();
             this->header(r);
             ASSERT_EQ(r.choosesale(Q(sc.c_str()), true), tdocentry::ok);
             auto *d = r.sqlsalesdetail;
             d->first();
             d->edit();
             r.enterqty(9);
             EXPECT_DOUBLE_EQ(d->fieldByName(Q("returnqty"))->asFloat(), 5);
             // two lines of one group share what is open
             r.postline();
             r.newline();
             // The first line already takes all 5, so a second line of the same goods starts at 0.
             EXPECT_EQ(r.enterproduct(Q("P2")), tdocentry::ok);
             EXPECT_DOUBLE_EQ(d->fieldByName(Q("returnqty"))->asFloat(), 0);
             // Setting the field directly skips the limit in enterqty. The save adds up the group,
             // 5 + 2 = 7 against 5 open, and names the open quantity in its detail.
             d->fieldByName(Q("returnqty"))->setValue(2);
             r.postline();
             EXPECT_FALSE(r.save());
             EXPECT_EQ(s(r.result().key()), "str_consignoveropen");
             EXPECT_EQ(s(r.result().detail), "P2: 5");
         }},
        {"an empty reference",
         [this](ConsignSales &) {
             auto &r = this->salesreturns();
             this->header(r);
             r.newline();
             r.sqlsalesdetail->fieldByName(Q("productid"))->setAsString(Q("P2"));
             r.postline();
             EXPECT_FALSE(r.save());
             // The key is the label of the field that was left out, so the message can point to
             // it.
             EXPECT_EQ(s(r.result().key()), "lbl_salesconsignid");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        EXPECT_EQ(value("select count(*) from salesconsign") + "/" + value("select count(*) from salesconsigndetail"),
                  before);
    }
}

TEST_F(ConsignSales, EditsAndDeletesKeepWhatWasDrawn)
{
    const std::string sc = placed(10);
    ASSERT_NE(sold(sc, 6), "");
    std::string sr;
    // The sale took 6 and the return 1, so 7 of the 10 are drawn. This number is the lower limit
    // for the edits below.
    ASSERT_TRUE(returned(sc, 1, &sr));
    auto &m = sales();
    ASSERT_TRUE(m.opendocument(Q("SC1")));
    // used by its return and its sale: not deleted, both named
    EXPECT_FALSE(m.deletedocument());
    EXPECT_EQ(s(m.result().key()), "str_usedlater");
    EXPECT_EQ(s(m.result().detail), "INV1, SR1");
    // not below the 7 drawn
    m.startedit();
    m.sqlsales->edit();
    m.sqlsalesdetail->first();
    m.sqlsalesdetail->edit();
    // Entering and posting 6 succeeds; the drawn quantity is judged at the save, over the whole
    // group. A line may thus be lowered while another makes up for it.
    m.enterqty(6);
    ASSERT_TRUE(m.postline());
    EXPECT_FALSE(m.save());
    EXPECT_EQ(s(m.result().key()), "str_consigndrawn");
    EXPECT_EQ(s(m.result().detail), "P2: 7");
    // 7 kept, settled by nobody: nothing left open is no mark of the sale's own
    m.sqlsalesdetail->first();
    m.sqlsalesdetail->edit();
    // More than the 10 first placed: 14 pieces are in stock and none is placed elsewhere. The
    // document's own earlier quantity must not count against it. After the save 12 - 7 = 5 are
    // open.
    m.enterqty(12);
    EXPECT_DOUBLE_EQ(m.sqlsalesdetail->fieldByName(Q("salesconsignqty"))->asFloat(), 12);
    ASSERT_TRUE(m.postline());
    ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
    EXPECT_DOUBLE_EQ(openqty(sc), 5);
    // a line removed from a saved sale: its audit row goes with the save
    raw().exec("delete from logtransactions");
    m.startedit();
    m.sqlsales->edit();
    m.newline();
    ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
    m.enterqty(1);
    ASSERT_TRUE(m.postline());
    ASSERT_TRUE(m.save());
    m.startedit();
    m.sqlsales->edit();
    m.sqlsalesdetail->last();
    m.deleteline();
    // deleteline writes nothing to the log yet. If it did, the cancel that follows would leave a
    // record of a deletion that never happened.
    EXPECT_EQ(value("select count(*) from logtransactions"), "0");
    // Cancelling takes three steps: the module drops what it held for the edit, the header leaves
    // edit mode, and showdetail reads the lines again. Both lines are then back.
    m.aftercancel();
    m.sqlsales->cancel();
    m.showdetail();
    EXPECT_EQ(m.sqlsalesdetail->recordCount(), 2);
    m.startedit();
    m.sqlsales->edit();
    m.sqlsalesdetail->last();
    m.deleteline();
    ASSERT_TRUE(m.save());
    // The log row describes the removed line as it was saved, 1 piece for a total of 12, although
    // the line itself is gone when the row is written.
    EXPECT_EQ(value("select concat(fromtransaction,':',summary) from logtransactions"),
              "33:DELETE PRODUCT => ID:SC1; PRODUCT-ID:P2; QTY:1; UNIT:PCS; TOTAL:12");
}

// One piece of a group taken back holds the group: an edit that moves the
// line to another expiry date drops it and is refused; a line placed free
// of charge, where the price may be below cost, saves at 0.
TEST_F(ConsignSales, OneDrawnPieceHoldsItsGroupAndAFreeLineSaves)
{
    const std::string sc = placed(5);
    ASSERT_TRUE(returned(sc, 1));
    auto &m = sales();
    ASSERT_TRUE(m.opendocument(Q(sc.c_str())));
    m.startedit();
    m.sqlsales->edit();
    m.sqlsalesdetail->first();
    m.sqlsalesdetail->edit();
    // Expiry is part of what makes a group. Moving the only line to another date leaves 0 in the
    // old group, from which 1 piece has already been returned, so the edit is refused even though
    // 5 are still on the document.
    m.sqlsalesdetail->fieldByName(Q("expireddate"))->setValue(QDate(2030, 1, 1));
    ASSERT_TRUE(m.postline());
    EXPECT_FALSE(m.save());
    EXPECT_EQ(s(m.result().key()), "str_consigndrawn");
    EXPECT_EQ(s(m.result().detail), "P2: 1");

    // With the right, a price of 0 is accepted as a price below cost. It must be stored as 0 and
    // not replaced by the list price.
    rights[Q("053022")] = true;
    auto &f = sales();
    header(f);
    f.newline();
    ASSERT_EQ(f.enterproduct(Q("P2")), tdocentry::ok) << s(f.result().key());
    f.enterqty(1);
    f.enterprice(0);
    ASSERT_TRUE(f.postline());
    ASSERT_TRUE(f.save()) << s(f.result().key()) << " " << s(f.result().detail);
    EXPECT_EQ(value("select concat_ws('/',salesconsignqty,price) from salesconsigndetail where salesid='" +
                    s(f.transid()) + "'"),
              "1/0");
}

// The same list is used for placing the failure triggers and for taking the snapshots. A table
// that these saves come to write has to be added here, otherwise a cut at its rows is neither
// forced nor compared.
const std::initializer_list<const char *> saletables{"salesconsign", "salesconsigndetail", "logtransactions",
                                                     "inventory", "journaltrans"};

TEST_F(ConsignSales, EverySaveAndDeleteIsWholeOrNone)
{
    addfailtriggers(raw(), saletables);
    // Repeats one action, making it fail at the first written row, then the second and so on until
    // it goes through. The result is the number of the try that succeeded: 4 means that three
    // tries were cut. The same module is used throughout, so a failed save must also leave it able
    // to save again.
    auto cut = [&](tdocmodule &m, const std::function<bool()> &action) {
        const std::string before = tablesnapshot(raw(), saletables);
        int failat = 1;
        for (;; ++failat) {
            SCOPED_TRACE(failat);
            // Stops the loop if the action fails for some other reason on each try, which no
            // trigger position would cure.
            if (failat > 100) {
                ADD_FAILURE() << "never went through";
                break;
            }
            // These are session variables of MySQL, so they must be set on the connection the
            // module writes through. The row counter goes back to 0 before each try, because the
            // failed one has already advanced it.
            conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
            if (action())
                break;
            EXPECT_EQ(s(m.result().key()), "str_rollbackmsg");
            EXPECT_EQ(tablesnapshot(raw(), saletables), before);
        }
        // Switches the forced failure off, so the steps between two calls of cut can write freely.
        conn.executeDirect(QStringLiteral("set @zfailat=0"));
        return failat;
    };
    {
        auto &m = sales();
        header(m);
        m.newline();
        m.enterproduct(Q("P2"));
        m.enterqty(8);
        m.postline();
        EXPECT_GT(cut(m, [&] { return m.save(); }), 1);
        EXPECT_EQ(value("select sum(salesconsignqty) from salesconsigndetail"), "8");
        m.startedit();
        m.sqlsales->edit();
        m.sqlsalesdetail->first();
        // Replaces the saved line by a new one, so this save has a deletion to undo as well as
        // rows to add. The count at the end shows that 8 and 6 never stand side by side.
        m.deleteline();
        m.newline();
        m.enterproduct(Q("P2"));
        m.enterqty(6);
        m.postline();
        EXPECT_GT(cut(m, [&] { return m.save(); }), 2);
        EXPECT_EQ(value("select concat(count(*),'/',sum(salesconsignqty)) from salesconsigndetail"), "1/6");
    }
    std::string sr;
    {
        auto &r = salesreturns();
        header(r);
        ASSERT_EQ(r.choosesale(Q("SC1"), true), tdocentry::ok);
        EXPECT_GT(cut(r, [&] { return r.save(); }), 2);
        EXPECT_EQ(value("select paidinfull from salesconsign where salesid='SC1'"), "1");
        EXPECT_GT(cut(r, [&] { return r.deletedocument(); }), 2);
        // One row is left, the consignment, and its settled mark is gone. Removing the return and
        // clearing that mark have to happen together.
        EXPECT_EQ(value("select concat(count(*),'/',max(paidinfull)) from salesconsign"), "1/0");
    }
    {
        auto &m = sales();
        ASSERT_TRUE(m.opendocument(Q("SC1")));
        EXPECT_GT(cut(m, [&] { return m.deletedocument(); }), 2);
        EXPECT_EQ(value("select count(*) from salesconsign"), "0");
        EXPECT_EQ(value("select count(*) from salesconsigndetail"), "0");
    }
}

// Two stations place the last 5 at once; two stations take back the last
// open 5 at once: never more placed than held, nor more returned than open.
TEST_F(ConsignSales, TwoStationsNeverPlaceOrReturnMoreThanThereIs)
{
    raw().exec("delete from inventory");
    stockin("PUR9", "P2", 5, 7);
    // A copy of the context whose right function touches no shared map, since both threads call it
    // at once.
    tdoccontext shared = context();
    shared.right = [](const QString &) { return QVariant(); }; // numbers typed
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        raw().exec("delete from salesconsigndetail");
        raw().exec("delete from salesconsign");
        // Even rounds race for placing the 5 pieces in stock, odd rounds for returning 5 open
        // ones. Clearing the documents is enough to start over, because neither kind of document
        // moves stock.
        const bool returning = round % 2 == 1;
        if (returning) {
            // Writes the consignment by hand, with SCX as its own reference, so that an odd round
            // starts with exactly 5 open.
            raw().exec("insert into salesconsign (salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,"
                       "division) values ('SCX','SCX',curdate(),'00:00:00',0,'C1','IDR','HO')");
            raw().exec("insert into salesconsigndetail (transdate,salesid,salesidref,productid,salesconsignqty,unit,"
                       "price,departement) values (now(),'SCX','SCX','P2',5,'PCS',12,'WH')");
        }
        // The stations work on connections of their own and would not see rows that are still
        // uncommitted here.
        conn.executeDirect(QStringLiteral("commit"));
        // Start signal for the race: each station prepares its document completely, counts itself
        // in and waits for the other. Without it one could finish its save before the other had
        // looked at the goods.
        std::atomic<int> ready{0};
        std::mutex mx;
        std::string thrown;
        auto station = [&](const char *number, bool &ok) {
            try {
                // Each thread opens its own connection and transaction. On a shared one the two
                // saves would not compete for locks as two stations do.
                kit::tmysqlconnection c;
                opencompany(c, dbname());
                kit::SqlTransaction t(&c);
                std::unique_ptr<tconsignsalesdocmodule> m;
                if (returning)
                    m = std::make_unique<tconsignsalesreturnmodule>(consignsalesreturnmode, &c, &t, shared);
                else
                    m = std::make_unique<tconsignsalesmodule>(consignsalesmode, &c, &t, shared);
                m->settings().defcurrency = Q("IDR");
                m->openlists();
                m->openlist();
                m->newdocument();
                m->choosedivision(Q("HO"));
                m->sqlsales->fieldByName(Q("salesid"))->setAsString(Q(number));
                m->sqlsales->fieldByName(Q("customerid"))->setAsString(Q("C1"));
                m->entercustomer(Q("C1"));
                if (auto *r = dynamic_cast<tconsignsalesreturnmodule *>(m.get())) {
                    r->choosesale(Q("SCX"), true);
                } else {
                    auto *p = dynamic_cast<tconsignsalesmodule *>(m.get());
                    p->newline();
                    p->enterproduct(Q("P2"));
                    p->enterqty(5);
                    p->postline();
                }
                ++ready;
                // The wait ends after 20 seconds even if the other station never gets ready, for
                // example because it threw an exception. The test then fails instead of hanging.
                for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                     ready < 2 && std::chrono::steady_clock::now() < end;)
                    std::this_thread::yield();
                ok = !m->sqlsalesdetail->isEmpty() && m->save();
                // One of the two has to lose, and these three keys are the proper ways to do so.
                // Any other reason, such as a database error, is collected and reported.
                const QString why = m->result().key();
                if (!ok && why != QLatin1String("str_consignsalesoverstock") &&
                    why != QLatin1String("str_consignnotsale") && why != QLatin1String("str_consignoveropen")) {
                    std::lock_guard l(mx);
                    thrown += s(why) + s(m->result().detail) + '\n';
                }
                // The module holds pointers to the connection and the transaction, so it goes
                // before the connection is closed.
                m.reset();
                c.close();
            } catch (const std::exception &e) {
                // Both threads may append to the same string, hence the lock.
                std::lock_guard l(mx);
                thrown += e.what();
            }
        };
        bool a = false, b = false;
        // std::thread copies its arguments, so std::ref is needed for the stations to write their
        // outcome into a and b. These are read only after both joins.
        std::thread ta(station, "SA", std::ref(a)), tb(station, "SB", std::ref(b));
        ta.join();
        tb.join();
        EXPECT_EQ(thrown, "");
        // Exactly one may win. Two successes would mean goods given out twice, and two failures
        // that the stations blocked each other and nobody got them.
        EXPECT_NE(a, b) << returning;
        if (returning)
            EXPECT_EQ(value("select sum(returnqty) from salesconsigndetail"), "5");
        else
            EXPECT_EQ(value("select sum(salesconsignqty) from salesconsigndetail"), "5");
        // Ends the rounds at the first failure, whose round number is in the trace.
        if (HasFailure())
            break;
    }
}

// The consignment sales reports' statements: what the customer holds and
// what each sale placed, returned and sold, in pieces whatever the unit.
TEST_F(ConsignSales, TheSalesReportsCountInTheDefaultUnit)
{
    stockin("PUR2", "P2", 28, 7);
    const std::string sc = placed(2, "BOX");
    ASSERT_NE(sold(sc, 6), "");
    // Runs a report statement as a subquery and joins its rows into one string, columns by a slash
    // and rows by a blank. Parameter names lose a leading colon before they are bound. pid is
    // passed apart because the lines statement expects a document number that q.params does not
    // supply.
    auto rows = [this](const reports::tsqlandparams &q, const char *columns, const char *pid = nullptr) {
        kit::SqlQuery r(Q("r"), &conn, trans.get());
        r.setSql(Q("select group_concat(concat_ws('/',") + Q(columns) + Q(") separator ' ') as x from (") + q.sql +
                 Q(") z"));
        for (const auto &[name, v] : q.params)
            r.setParam(name.mid(name.startsWith(u':') ? 1 : 0), v);
        if (pid)
            r.setParam(Q("pid"), Q(pid));
        r.open();
        return s(r.fieldByName(Q("x"))->asString());
    };
    reports::treportrequest r;
    r.currency = Q("IDR");
    r.date1 = QDate::currentDate().addDays(-1);
    r.date2 = QDate::currentDate();
    // A minute ahead, so that documents saved a moment ago fall before it.
    r.asof = QDateTime::currentDateTime().addSecs(60);
    // The two statements follow different filters. Moving asof back a day empties the customer's
    // balance but not the list of sales, which goes by date1 and date2. The paid state works the
    // other way round: it drops SC1, still open, from the list and leaves the balance alone. The
    // 18 are 24 - 6 pieces, worth 18 x 12 = 216.
    struct Case {
        const char *what;
        std::function<void(reports::treportrequest &)> change;
        const char *bycustomer, *headers;
    } cases[] = {
        {"as of now, open ones", [](reports::treportrequest &) {}, "C1/P2/18/216/PCS", "SC1"},
        {"as of yesterday", [](reports::treportrequest &q) { q.asof = q.asof.addDays(-1); }, "", "SC1"},
        {"another customer", [](reports::treportrequest &q) { q.customer = Q("C2"); }, "", ""},
        {"paid in full only", [](reports::treportrequest &q) { q.open = false; q.takenover = true; }, "C1/P2/18/216/PCS",
         ""},
        {"both paid states", [](reports::treportrequest &q) { q.takenover = true; }, "C1/P2/18/216/PCS", "SC1"},
        {"another currency", [](reports::treportrequest &q) { q.currency = Q("USD"); }, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reports::treportrequest q = r;
        c.change(q);
        EXPECT_EQ(rows(consignsalesbycustomersql(q), "customerid,productid,sumqty+0,sumvalue+0,unit"), c.bycustomer);
        EXPECT_EQ(rows(consignsalesheadersql(q), "id"), c.headers);
    }
    // The line was placed as 2 boxes at 144 but is reported as 24 pieces at 12, beside 0 returned
    // and 6 sold.
    EXPECT_EQ(rows(consignsaleslinesql(r), "productid,unit,price+0,salesconsign+0,salesreturn+0,sales+0", "SC1"),
              "P2/PCS/12/24/0/6");
}

// The report by customer keeps to the customer groups asked for and to
// those the user may see, and joins a product's serials on request; the
// by-transaction lines join them alike.
TEST_F(ConsignSales, TheCustomerReportKeepsToTheGroupsAndJoinsTheSerials)
{
    stockin("PUR3", "P2", 1, 7, "SN-A");
    stockin("PUR4", "P2", 1, 7, "SN-B");
    placed(3); // SC1: 3 without a serial
    {
        auto &m = sales(); // SC2: SN-B and SN-A
        m.context().usesnproduct = true;
        header(m);
        // SN-B goes in before SN-A on purpose: the joined text is expected as SN-A,SN-B, so it has
        // to be sorted and not merely follow the lines.
        for (const char *sn : {"SN-B", "SN-A"}) {
            m.newline();
            ASSERT_EQ(m.enterproduct(Q("P2")), tdocentry::ok);
            ASSERT_EQ(m.enterserial(Q(sn)), tdocentry::ok) << s(m.result().key());
            ASSERT_TRUE(m.postline());
        }
        ASSERT_TRUE(m.save()) << s(m.result().key()) << " " << s(m.result().detail);
    }
    // a group id fit to break the statement is only a value
    auto exec = [this](const std::string &sql) {
        kit::SqlQuery u(Q("u"), &conn, trans.get());
        u.setSql(Q(sql.c_str()));
        u.execSql();
    };
    // The doubled quote is how SQL writes a single one, so the stored id is x' or 1=1 -- with a
    // blank at its end. ALL is marked as a heading by isgroup, unlike the other two.
    exec("insert into customergroup (id,description,parent,isgroup,gainlossreceivableacc) values "
         "('OTHER','Others','',0,'42.004'),('ALL','All customers','',1,'42.004'),"
         "('x'' or 1=1 -- ','Odd','',0,'42.004')");
    auto rows = [this](const reports::tsqlandparams &q, const char *columns, const char *pid = nullptr) {
        kit::SqlQuery r(Q("r"), &conn, trans.get());
        r.setSql(Q("select group_concat(concat_ws('/',") + Q(columns) + Q(") separator ' ') as x from (") + q.sql +
                 Q(") z"));
        for (const auto &[name, v] : q.params)
            r.setParam(name.mid(name.startsWith(u':') ? 1 : 0), v);
        if (pid)
            r.setParam(Q("pid"), Q(pid));
        r.open();
        return s(r.fieldByName(Q("x"))->asString());
    };
    const char *const perserial = "C1/P2//3 C1/P2/SN-A/1 C1/P2/SN-B/1";
    // groups is what the report is asked for and allowed what the user's right lists, separated by
    // semicolons. Both must admit C1's group, and an empty one sets no limit. A customer under a
    // heading group or without a group does not appear even when neither limits anything.
    struct Case {
        const char *what;
        const char *groups, *allowed, *customergroup; // customergroup: C1's group, null: GENERAL
        bool joined;
        const char *expected;
    } cases[] = {
        {"every group", "", "", nullptr, false, perserial},
        {"C1's group asked", "GENERAL", "", nullptr, false, perserial},
        {"another group asked", "OTHER", "", nullptr, false, ""},
        {"an odd group id", "x' or 1=1 -- ", "", nullptr, false, ""},
        {"the right lists C1's group", "", "OTHER;GENERAL", nullptr, false, perserial},
        {"the right leaves C1's group out", "", "OTHER", nullptr, false, ""},
        {"asked for a group the right leaves out", "GENERAL", "OTHER", nullptr, false, ""},
        {"C1 in a heading group", "", "", "ALL", false, ""},
        {"C1 without a group", "", "", "", false, ""},
        {"serials joined", "", "", nullptr, true, "C1/P2/SN-A,SN-B/5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The group is written for each case, so one that moved C1 elsewhere does not affect the
        // next.
        exec(std::string("update customer set customergroup='") + (c.customergroup ? c.customergroup : "GENERAL") +
             "' where id='C1'");
        reports::treportrequest q;
        q.currency = Q("IDR");
        q.asof = QDateTime::currentDateTime().addSecs(60);
        q.customergroup = Q(c.groups);
        q.allowedcustomergroups = Q(c.allowed);
        q.sngroup = c.joined;
        // Without joining, the 3 pieces that have no serial form a row of their own. With joining,
        // they and the two serials become one row of 3 + 1 + 1 = 5, and the missing serial leaves
        // no gap in the list.
        EXPECT_EQ(rows(consignsalesbycustomersql(q), "customerid,productid,snproduct,sumqty+0"), c.expected);
    }
    reports::treportrequest q;
    q.sngroup = true;
    // SC2 has two lines of one piece each. Joined they make one row of 2, and with sngroup off
    // they stay two rows of 1.
    EXPECT_EQ(rows(consignsaleslinesql(q), "productid,snproduct,salesconsign+0", "SC2"), "P2/SN-A,SN-B/2");
    q.sngroup = false;
    EXPECT_EQ(rows(consignsaleslinesql(q), "productid,snproduct,salesconsign+0", "SC2"), "P2/SN-A/1 P2/SN-B/1");
}

} // namespace
