// Purchase returns on a company database: the invoice taken over with what
// may still go back, the goods leaving that invoice's lots at their cost,
// the reversing journal with the gain or loss, the refunds, the invoice's
// paid-in-full mark set and given back by the delete, the refusals that
// save nothing, a failure at any step, and two stations returning the last
// units of one invoice at once.
#include "purchasefixture.h"
#include "support/failtriggers.h"

#include <barrier>
#include <thread>

namespace {

using ztest::s;

class PurchaseReturn : public ztest::PurchaseDbTest {
protected:
    void SetUp() override
    {
        PurchaseDbTest::SetUp();
        raw().exec("update division set frmpurchasereturnid='PR%.5d',purchasereturnidno=0 where id='HO'");
    }
    // A credit purchase of HO from SUP1, saved; its number. With `at` the
    // purchase bears that date and time instead of the clock's.
    QString buy(std::initializer_list<std::pair<const char *, std::pair<double, double>>> lines,
                const char *unit = nullptr, const QDateTime &at = {})
    {
        tpurchasedocmodule &d = begin(purchasemode);
        if (at.isValid()) {
            set(d.sqlpurchase, "purchasedate", at.date());
            set(d.sqlpurchase, "purchasetime", at.time());
        }
        for (const auto &[product, qp] : lines)
            line(product, qp.first, qp.second, 0, 0, unit);
        EXPECT_TRUE(save()) << s(d.result().key()) << " " << s(d.result().detail);
        return d.documentid();
    }
    // A new return against `invoice`, its lines taken over (with `fill`).
    tpurchasedocmodule &startreturn(const QString &invoice, bool fill = true)
    {
        tpurchasedocmodule &r = begin(purchasereturnmode);
        EXPECT_EQ(r.takeoverinvoice(invoice, fill), tdocentry::ok) << s(r.result().key());
        return r;
    }
    // The quantity of the return's first line becomes `qty`.
    void setqty(double qty, int row = 0)
    {
        kit::DataSet *d = doc->sqlpurchasedetail;
        d->first();
        for (int i = 0; i < row; ++i)
            d->next();
        d->edit();
        set(d, "returnqty", qty);
        doc->calcdisc();
        d->post();
    }
};

TEST_F(PurchaseReturn, GoodsGoBackOutOfTheInvoicesLotAtItsCost)
{
    const QString invoice = buy({{"P1", {5, 10}}});
    tpurchasedocmodule &r = startreturn(invoice);
    ASSERT_EQ(r.sqlpurchasedetail->recordCount(), 1);
    EXPECT_EQ(r.sqlpurchasedetail->fieldByName(QStringLiteral("returnqty"))->asFloat(), 5);
    EXPECT_EQ(r.invoicebalance(), 50);
    setqty(3);
    EXPECT_EQ(r.totals().payable, 30);
    EXPECT_TRUE(r.checkreturnbeforesave().ok());
    ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
    const std::string id = s(r.documentid());
    EXPECT_EQ(id, "PR00001");
    EXPECT_EQ(raw().value("select concat(kind,'|',purchaseidref) from purchase where purchaseid='" + id + "'"),
              "1|" + s(invoice));
    EXPECT_EQ(raw().value("select concat(count(*),'|',round(sum(invout)),'|',min(transtype),'|',min(reference),"
                          "'|',round(min(invvalue))) from inventory where transid='" + id + "'"),
              "1|3|2|" + s(invoice) + "|10");
    EXPECT_EQ(raw().value("select min(datereference)=max(datereference) from inventory where productid='P1'"), "1");
    EXPECT_EQ(raw().value("select purchaseidref from purchasedetail where purchaseid='" + id + "'"), s(invoice));
    const auto j = journal(r.documentid());
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "13.001", false), 30, 1e-9);
    EXPECT_NEAR(amount(j, "21.002", true), 30, 1e-9);
    EXPECT_EQ(raw().value("select reftransaction from journaltrans where jtid='" + id + "' limit 1"),
              "str_purchasereturn: " + id);
    // the invoice now offers 2; its balance is 20, and it stays open
    tpurchasedocmodule &again = startreturn(invoice);
    EXPECT_EQ(again.sqlpurchasedetail->fieldByName(QStringLiteral("returnqty"))->asFloat(), 2);
    EXPECT_NEAR(again.invoicebalance(), 20, 1e-9);
    EXPECT_EQ(raw().value("select paidinfull from purchase where purchaseid='" + s(invoice) + "'"), "0");
}

// One unit goes back: one row of one unit out of the invoice's lot at its
// cost of 10, and 10 off what is owed. (A line of no quantity is never
// posted, so no save sees one.)
TEST_F(PurchaseReturn, OneUnitGoesBack)
{
    const QString invoice = buy({{"P1", {5, 10}}});
    tpurchasedocmodule &r = startreturn(invoice);
    ASSERT_EQ(r.sqlpurchasedetail->recordCount(), 1);
    setqty(1);
    ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
    const std::string id = s(r.documentid());
    EXPECT_EQ(raw().value("select group_concat(concat(productid,'|',0e0+invin,'|',0e0+invout,'|',0e0+invvalue,'|',"
                          "reference,'|',transtype)) from inventory where transid='" + id + "'"),
              "P1|0|1|10|" + s(invoice) + "|2");
    const auto j = journal(r.documentid());
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "21.002", true), 10, 1e-9);
}

// Goods go back at the price the invoice bought them at: the unit chosen
// keeps it (not the product's cost of today), and a later return against
// the same invoice is offered the invoice's price, not an earlier return's
// credit typed higher.
TEST_F(PurchaseReturn, TheInvoicesOwnPriceStaysWithEveryReturn)
{
    raw().exec("update product set costprice=60 where id='P1'");
    const QString invoice = buy({{"P1", {10, 55}}});
    tpurchasedocmodule &r = startreturn(invoice);
    kit::DataSet *d = r.sqlpurchasedetail;
    ASSERT_EQ(d->recordCount(), 1);
    d->first();
    d->edit();
    set(d, "returnqty", 2.0);
    ASSERT_EQ(r.enterunit(QStringLiteral("PCS")), tdocentry::ok);
    EXPECT_DOUBLE_EQ(d->fieldByName(QStringLiteral("price"))->asFloat(), 55);
    // credited higher than bought, by hand
    set(d, "price", 58.0);
    r.calcdisc();
    d->post();
    ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
    const auto j = journal(r.documentid());
    EXPECT_TRUE(ztest::balancedentry(j));
    // no extra tax was entered: none is written
    EXPECT_EQ(raw().value("select count(*) from purchaseextratax where purchaseid='" + s(r.documentid()) + "'"), "0");
    tpurchasedocmodule &again = startreturn(invoice);
    ASSERT_EQ(again.sqlpurchasedetail->recordCount(), 1);
    EXPECT_DOUBLE_EQ(again.sqlpurchasedetail->fieldByName(QStringLiteral("returnqty"))->asFloat(), 8);
    EXPECT_DOUBLE_EQ(again.sqlpurchasedetail->fieldByName(QStringLiteral("price"))->asFloat(), 55);
    ASSERT_EQ(again.returnable().size(), 1u);
    EXPECT_DOUBLE_EQ(again.returnable().front().price, 55);
}

// Lots and units: a unit of 12 returning 2 takes 24, older lots first; a
// return without an invoice takes the lots of any reference.
// A return against an invoice takes the invoice's currency and rates, not
// the day's: what goes back is refunded at what it was bought at.
TEST_F(PurchaseReturn, TheInvoicesCurrencyAndRatesComeWithIt)
{
    const QString invoice = buy({{"P1", {5, 10}}});
    raw().exec("update purchase set currtrans='USD',ratedefault=16000,rateused=1 where purchaseid='" + s(invoice) +
               "'");
    tpurchasedocmodule &r = startreturn(invoice);
    kit::DataSet *h = r.sqlpurchase;
    EXPECT_EQ(s(h->fieldByName(QStringLiteral("currtrans"))->asString()), "USD");
    EXPECT_DOUBLE_EQ(h->fieldByName(QStringLiteral("ratedefault"))->asFloat(), 16000);
    EXPECT_DOUBLE_EQ(h->fieldByName(QStringLiteral("rateused"))->asFloat(), 1);
    EXPECT_DOUBLE_EQ(r.ratetodefault(), 16000);
    ASSERT_EQ(r.sqlpurchasedetail->recordCount(), 1);
    EXPECT_DOUBLE_EQ(r.sqlpurchasedetail->fieldByName(QStringLiteral("price"))->asFloat(), 10);
    // a product typed by hand goes back at the invoice's price, not at
    // the product's cost price of today
    raw().exec("update product set costprice=7 where id='P1'");
    tpurchasedocmodule &typed = startreturn(invoice, false);
    ASSERT_EQ(typed.sqlpurchasedetail->recordCount(), 0);
    typed.newline();
    set(typed.sqlpurchasedetail, "productid", QStringLiteral("P1"));
    ASSERT_EQ(typed.enterproduct(QStringLiteral("P1")), tdocentry::ok);
    EXPECT_DOUBLE_EQ(typed.sqlpurchasedetail->fieldByName(QStringLiteral("price"))->asFloat(), 10);
    EXPECT_EQ(s(typed.sqlpurchasedetail->fieldByName(QStringLiteral("unit"))->asString()), "PCS");
    // a payment line entered after it follows the same rates
    payment(1, 5);
    EXPECT_DOUBLE_EQ(typed.sqlpaymentdetail->fieldByName(QStringLiteral("ratedefault"))->asFloat(), 16000);
}

// The invoice's division and supplier come with it: a return begun in the
// head office without a supplier, against an invoice of the branch, is the
// branch's and the supplier's.
TEST_F(PurchaseReturn, TheInvoicesDivisionAndSupplierComeWithIt)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into division (id,description,isgroup,frmpurchasereturnid) values "
               "('BR','Branch',0,'BR%.5d')");
    raw().exec("set foreign_key_checks=1");
    const QString invoice = buy({{"P1", {5, 10}}});
    raw().exec("update purchase set division='BR' where purchaseid='" + s(invoice) + "'");
    tpurchasedocmodule &r = begin(purchasereturnmode);
    set(r.sqlpurchase, "supplierid", QString());
    ASSERT_EQ(r.takeoverinvoice(invoice, false), tdocentry::ok) << s(r.result().key());
    EXPECT_EQ(s(r.sqlpurchase->fieldByName(QStringLiteral("division"))->asString()), "BR");
    EXPECT_EQ(s(r.sqlpurchase->fieldByName(QStringLiteral("supplierid"))->asString()), "SUP1");
    EXPECT_EQ(s(r.sqlsupplier->fieldByName(QStringLiteral("payableacc"))->asString()), "21.002");
}

// The invoice's rates come with its currency only, and only as rates (the
// return's own are 1 and 1): a currency the return cannot take any more
// (no longer active) leaves the return in rupiah at its own; rates of 1
// and 2 come as they are; a rate of 0 on either side names none, and the
// return keeps its own and the dollar's 1 of the day.
TEST_F(PurchaseReturn, AnInvoicesRatesComeOnlyWithItsCurrencyAndOnlyWhenTheyAreRates)
{
    const struct {
        bool active;
        const char *ratedefault, *rateused;
        const char *currency;
        double expectdefault, expectused;
    } cases[] = {
        {false, "16000", "1", "IDR", 1, 1},
        {true, "1", "2", "USD", 1, 2},
        {true, "0", "2", "USD", 1, 1},
        {true, "16000", "0", "USD", 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ratedefault) + "/" + c.rateused + (c.active ? "" : " inactive"));
        const QString invoice = buy({{"P1", {5, 10}}});
        raw().exec(std::string("update purchase set currtrans='USD',ratedefault=") + c.ratedefault +
                   ",rateused=" + c.rateused + " where purchaseid='" + s(invoice) + "'");
        raw().exec(std::string("update currencies set isactive=") + (c.active ? "1" : "0") + " where id='USD'");
        tpurchasedocmodule &r = startreturn(invoice);
        kit::DataSet *h = r.sqlpurchase;
        EXPECT_EQ(s(h->fieldByName(QStringLiteral("currtrans"))->asString()), c.currency);
        EXPECT_DOUBLE_EQ(h->fieldByName(QStringLiteral("ratedefault"))->asFloat(), c.expectdefault);
        EXPECT_DOUBLE_EQ(h->fieldByName(QStringLiteral("rateused"))->asFloat(), c.expectused);
    }
}

// The dollar invoice's open amount is in dollars: what was paid on it, in
// dollars or in rupiah, comes off in dollars.
TEST_F(PurchaseReturn, TheInvoicesOpenAmountIsInItsCurrencyWhateverItWasPaidIn)
{
    const QString invoice = buy({{"P1", {5, 10}}});
    raw().exec("update purchase set currtrans='USD',ratedefault=16000,rateused=1 where purchaseid='" + s(invoice) +
               "'");
    struct Case {
        const char *currency;
        double debit, ratedefault, expected;
    } const cases[] = {
        {"USD", 20, 16000, 30},
        {"IDR", 160000, 1, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.currency);
        raw().exec("delete from purchasepayments where purchaseid='PAYD'");
        raw().exec("insert into purchasepayments (purchaseid,purchaseidref,transdate,debit,accepted,currtrans,"
                   "ratedefault,rateused) values ('PAYD','" + s(invoice) + "',now(),'" + std::to_string(c.debit) +
                   "',1,'" + c.currency + "','" + std::to_string(c.ratedefault) + "',1)");
        EXPECT_NEAR(startreturn(invoice).invoicebalance(), c.expected, 1e-6);
    }
}

// The older lot is the purchase of the earlier date and time, whichever was
// saved first. The times are set one minute apart: purchases begun by the
// clock within one second have no order of their own.
TEST_F(PurchaseReturn, LotsAreTakenOldestFirstInDefaultUnits)
{
    const QTime clock = QTime::currentTime();
    const QDateTime now(QDate::currentDate(), QTime(clock.hour(), clock.minute(), clock.second()));
    struct Case {
        const char *product, *inventoryacc;
        bool olderfirst; // the older purchase is the one saved first
    } const cases[] = {
        {"P1", "13.001", true},
        {"P2", "13.002", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.product);
        raw().exec(std::string("update product set groupunit='PCS' where id='") + c.product + "'");
        const QDateTime olderat = now.addSecs(-120), newerat = now.addSecs(-60);
        QString older, newer;
        if (c.olderfirst) {
            older = buy({{c.product, {20, 2}}}, nullptr, olderat);
            newer = buy({{c.product, {10, 3}}}, nullptr, newerat);
        } else {
            newer = buy({{c.product, {10, 3}}}, nullptr, newerat);
            older = buy({{c.product, {20, 2}}}, nullptr, olderat);
        }
        // a return without an invoice: 2 boxes of 12 from both lots
        tpurchasedocmodule &r = begin(purchasereturnmode);
        r.setperinvoice(false);
        EXPECT_EQ(r.sqlpurchase->fieldByName(QStringLiteral("purchaseidref"))->asString(), r.documentid());
        line(c.product, 2, 40, 0, 0, "BOX");
        ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
        const std::string id = s(r.documentid());
        EXPECT_EQ(raw().value("select group_concat(concat(reference,':',round(invout)) order by datereference,"
                              "reference) from inventory where transid='" + id + "'"),
                  s(older) + ":20," + s(newer) + ":4");
        EXPECT_EQ(raw().value("select purchaseidref from purchase where purchaseid='" + id + "'"), id);
        // cost 20 x 2 + 4 x 3 = 52 against a net of 80: a gain of 28 credited
        const auto j = journal(r.documentid());
        EXPECT_TRUE(ztest::balancedentry(j));
        EXPECT_NEAR(amount(j, c.inventoryacc, false), 52, 1e-9);
        EXPECT_NEAR(amount(j, "42.004", false), 28, 1e-9);
        EXPECT_NEAR(amount(j, "21.002", true), 80, 1e-9);
    }
}

// A return's expense is credited to its account, the supplier owing it
// back with the goods: goods that cost and return at 100 and an expense of
// 10 make 110 against the payable.
TEST(PurchaseReturnPostings, AnExpenseIsCreditedToItsAccount)
{
    tpurchasedocument doc;
    doc.payableacc = QStringLiteral("PAY");
    doc.gainlossacc = QStringLiteral("GL");
    doc.products[QStringLiteral("A")] = {QStringLiteral("PCS"), QString(), QStringLiteral("INV"), QStringLiteral("TAX")};
    doc.goods = {{QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 1, 100, 100, 0, 0, 0}};
    doc.expenses = {{QStringLiteral("EXP"), 10}, {QString(), 5}};
    doc.payable = 110;
    const auto lines = postpurchasereturn(doc, {100}).journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    std::map<std::string, double> net;
    for (const tjournalline &l : lines)
        net[s(l.accountid)] += l.debit - l.credit;
    EXPECT_NEAR(net["EXP"], -10, 1e-9);
    EXPECT_NEAR(net["INV"], -100, 1e-9);
    EXPECT_NEAR(net["PAY"], 110, 1e-9);
    EXPECT_EQ(net.count(""), 0u); // an expense whose kind is gone posts nothing
}

// The journal of a return from its figures alone.
TEST(PurchaseReturnPostings, GainOrLossRewardsRefundsAndDiscount)
{
    tpurchasedocument doc;
    doc.payableacc = QStringLiteral("PAY");
    doc.rewardacc = QStringLiteral("REW");
    doc.purchasediscacc = QStringLiteral("DSC");
    doc.gainlossacc = QStringLiteral("GL");
    doc.products[QStringLiteral("A")] = {QStringLiteral("PCS"), QString(), QStringLiteral("INV"), QStringLiteral("TAX")};
    doc.taxes[2] = {10, false};
    struct tcase {
        const char *name;
        double cost, net;
        double gldebit, glcredit;
    };
    const tcase cases[] = {
        {"cost above the net", 100, 90, 10, 0},
        {"cost below the net", 90, 100, 0, 10},
        {"a difference below 0.0001", 100.00005, 100, 0, 0},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        doc.goods = {{QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 1, c.net, c.net, 0, 0, 0}};
        doc.payable = c.net;
        const tpurchasereturnposting p = postpurchasereturn(doc, {c.cost});
        const auto lines = p.journal.lines();
        EXPECT_TRUE(ztest::balancedentry(lines));
        double gld = 0, glc = 0;
        for (const tjournalline &l : lines)
            if (l.accountid == QLatin1String("GL")) {
                gld += l.debit;
                glc += l.credit;
            }
        EXPECT_NEAR(gld, c.gldebit, 1e-9);
        EXPECT_NEAR(glc, c.glcredit, 1e-9);
    }
    // An inclusive tax in a currency at 2: the tax comes out of the net in
    // the document's currency; goods that cost 100 there leave no gain or
    // loss for a net of 110 with 10 tax inside.
    {
        tpurchasedocument fx = doc;
        fx.rate = 2;
        fx.taxes[3] = {10, true};
        fx.goods = {{QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 1, 110, 110, 0, 0, 3}};
        fx.payable = 110;
        const auto lines = postpurchasereturn(fx, {200}).journal.lines();
        EXPECT_TRUE(ztest::balancedentry(lines));
        std::map<std::string, double> net;
        for (const tjournalline &l : lines)
            net[s(l.accountid)] += l.debit - l.credit;
        EXPECT_NEAR(net["INV"], -200, 1e-9);
        EXPECT_NEAR(net["TAX"], -20, 1e-9);
        EXPECT_NEAR(net["GL"], 0, 1e-9);
        EXPECT_NEAR(net["PAY"], 220, 1e-9);
    }
    // a taxed line, a reward, an accepted refund with its discount, an open
    // giro and the overall discount: every side where it belongs, balanced
    doc.goods = {{QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 2, 50, 100, 0, 10, 2}};
    doc.rewards = {{QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 1, 8, 8, 0, 0, 0}};
    tpurchasepayment cash;
    cash.debit = 40;
    cash.discountvalue = 1;
    cash.typefound = true;
    cash.paymentacc = QStringLiteral("CASH");
    cash.cashdiscacc = QStringLiteral("CDISC");
    tpurchasepayment giro;
    giro.accepted = false;
    giro.debit = 30;
    doc.payments = {cash, giro};
    doc.headerdiscount = 5;
    doc.payable = 110 - 5 - 70; // net 100 + tax 10, less the discount and the refunds
    const tpurchasereturnposting p = postpurchasereturn(doc, {100});
    const auto lines = p.journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    std::map<std::string, double> net;
    for (const tjournalline &l : lines)
        net[s(l.accountid)] += l.debit - l.credit;
    EXPECT_NEAR(net["INV"], -108, 1e-9); // the goods' cost and the reward
    EXPECT_NEAR(net["TAX"], -10, 1e-9);
    EXPECT_NEAR(net["REW"], 8, 1e-9);
    EXPECT_NEAR(net["CASH"], 39, 1e-9);
    EXPECT_NEAR(net["CDISC"], 1, 1e-9);
    EXPECT_NEAR(net["DSC"], 5, 1e-9);
    EXPECT_NEAR(net["PAY"], 35 + 30, 1e-9); // the payable lowered, the open giro with it
    EXPECT_EQ(p.giros, std::vector<int>{1});
    EXPECT_NEAR(p.girosum, 30, 1e-9);
}

// A return in a currency at 2 to the company's: every amount of the
// document's currency is posted at twice itself. Two bags at 50 with 10 %
// tax on top, costing 220 in the company's currency (110 in the
// document's): 220 off the stock, 20 tax, 20 lost; a reward of 8 with 10 %
// tax inside (8 x 10 / 110) and one of 0.50 without tax; an extra tax of
// 3 on 30; an expense of 10 given back; 40 refunded with 1 cash discount
// and 0.50 refunded; 5 overall discount; a line and a reward of a product
// no longer known post nothing. What is owed comes down by 100 + 10 + 3 +
// 10 - 5 - 40 - 0.50 = 77.50, 155.
TEST(PurchaseReturnPostings, EveryAmountIsPostedAtTheDocumentsRate)
{
    tpurchasedocument doc;
    doc.rate = 2;
    doc.payableacc = QStringLiteral("PAY");
    doc.rewardacc = QStringLiteral("REW");
    doc.purchasediscacc = QStringLiteral("DSC");
    doc.gainlossacc = QStringLiteral("GL");
    doc.products[QStringLiteral("A")] = {QStringLiteral("PCS"), QString(), QStringLiteral("INV"), QStringLiteral("TAX")};
    doc.taxes[2] = {10, false};
    doc.taxes[3] = {10, true};
    doc.goods = {{QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 2, 50, 100, 0, 10, 2},
                 {QStringLiteral("GONE"), {}, QStringLiteral("PCS"), {}, {}, 1, 70, 70, 0, 7, 2}};
    doc.rewards = {{QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 1, 8, 8, 0, 0, 3},
                   {QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 1, 0.5, 0.5, 0, 0, 0},
                   {QStringLiteral("GONE"), {}, QStringLiteral("PCS"), {}, {}, 1, 9, 9, 0, 0, 0}};
    doc.extras = {{QStringLiteral("A"), 30, 3, 2}};
    doc.expenses = {{QStringLiteral("EXP"), 10}};
    tpurchasepayment cash;
    cash.debit = 40;
    cash.discountvalue = 1;
    cash.typefound = true;
    cash.paymentacc = QStringLiteral("CASH");
    cash.cashdiscacc = QStringLiteral("CDISC");
    tpurchasepayment coins = cash;
    coins.debit = 0.5;
    coins.discountvalue = 0;
    doc.payments = {cash, coins};
    doc.headerdiscount = 5;
    doc.payable = 77.5;
    const tpurchasereturnposting p = postpurchasereturn(doc, {220, 0});
    const auto lines = p.journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    std::map<std::string, double> net;
    for (const tjournalline &l : lines)
        net[s(l.accountid)] += l.debit - l.credit;
    const double rewardtax = 8 * 10.0 / 110 * 2;
    EXPECT_NEAR(net["INV"], -220 - 16 - 1 + rewardtax, 1e-9);
    EXPECT_NEAR(net["TAX"], -20 - rewardtax - 6, 1e-9);
    EXPECT_NEAR(net["REW"], 17, 1e-9);
    EXPECT_NEAR(net["EXP"], -20, 1e-9);
    EXPECT_NEAR(net["CASH"], 79, 1e-9);
    EXPECT_NEAR(net["CDISC"], 2, 1e-9);
    EXPECT_NEAR(net["DSC"], 10, 1e-9);
    EXPECT_NEAR(net["PAY"], 155, 1e-9);
    EXPECT_NEAR(net["GL"], 20, 1e-9);
    EXPECT_EQ(net.size(), 9u);

    // Refunded in full: nothing is owed, and no line says so; half a unit
    // of goods is still taken off the stock at its cost.
    tpurchasedocument full;
    full.payableacc = QStringLiteral("PAY");
    full.gainlossacc = QStringLiteral("GL");
    full.products = doc.products;
    full.goods = {{QStringLiteral("A"), {}, QStringLiteral("PCS"), {}, {}, 1, 0.5, 0.5, 0, 0, 0}};
    coins.discountvalue = 0;
    full.payments = {coins};
    full.payable = 0;
    const auto refunded = postpurchasereturn(full, {0.5}).journal.lines();
    std::map<std::string, std::pair<double, double>> sides;
    for (const tjournalline &l : refunded) {
        sides[s(l.accountid)].first += l.debit;
        sides[s(l.accountid)].second += l.credit;
    }
    EXPECT_EQ(sides.size(), 2u);
    EXPECT_NEAR(sides["INV"].second, 0.5, 1e-9);
    EXPECT_NEAR(sides["CASH"].first, 0.5, 1e-9);
    EXPECT_EQ(sides.count("PAY"), 0u);
    // not refunded: the half comes off what is owed
    full.payments.clear();
    full.payable = 0.5;
    const auto owed = postpurchasereturn(full, {0.5}).journal.lines();
    EXPECT_TRUE(ztest::balancedentry(owed));
    double pay = 0;
    for (const tjournalline &l : owed)
        if (l.accountid == QLatin1String("PAY"))
            pay += l.debit - l.credit;
    EXPECT_NEAR(pay, 0.5, 1e-9);
}

// The invoice is paid in full once the return settles what it still owes;
// deleting the return gives the mark back.
TEST_F(PurchaseReturn, TheReturnThatSettlesTheInvoiceMarksItAndItsDeleteUnmarksIt)
{
    struct tcase {
        const char *name;
        double price;
        bool paid;
    };
    const tcase cases[] = {{"500 against 500", 5, true}, {"499.99 against 500", 4.9999, false}};
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString invoice = buy({{"P1", {100, 5}}});
        tpurchasedocmodule &r = startreturn(invoice);
        kit::DataSet *d = r.sqlpurchasedetail;
        d->first();
        d->edit();
        set(d, "price", c.price);
        r.calcdisc();
        d->post();
        ASSERT_TRUE(r.checkreturnbeforesave().ok());
        ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
        const std::string id = s(r.documentid());
        EXPECT_EQ(raw().value("select concat(paidinfull,'|',ifnull(paidinfullref,''),'|',"
                              "ifnull(paidinfulldate=curdate(),'')) from purchase where purchaseid='" + s(invoice) +
                              "'"),
                  c.paid ? "1|" + id + "|1" : std::string("0||"));
        EXPECT_TRUE(ztest::balancedentry(journal(r.documentid())));
        raw().exec("delete from logtransactions");
        ASSERT_TRUE(r.opendocument(QString::fromStdString(id)));
        ASSERT_TRUE(r.deletedocument(QStringLiteral("500"))) << s(r.result().key());
        EXPECT_EQ(raw().value("select concat(paidinfull,'|',ifnull(paidinfullref,'')) from purchase where "
                              "purchaseid='" + s(invoice) + "'"),
                  "0|");
        for (const char *t : {"purchasedetail", "purchasepayments", "purchaseexpensesdetail", "purchasepoint"})
            EXPECT_EQ(raw().value(std::string("select count(*) from ") + t + " where purchaseid='" + id + "'"), "0")
                << t;
        EXPECT_EQ(raw().value("select count(*) from purchase where purchaseid='" + id + "'"), "0");
        EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + id + "'"), "0");
        EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + id + "'"), "0");
        EXPECT_EQ(raw().value("select summary from logtransactions where fromtransaction=5"),
                  "DELETE TRANSACTION => ID:" + id + "; SUPPLIER:SUP1; RETURNED ID:" + s(invoice) + "; TOTAL:500");
    }
}

// A return paying back more than the invoice owes is refused once, its
// refund on the payment line; a refund not yet accepted waits as a giro.
TEST_F(PurchaseReturn, ARefundAboveWhatIsOwedGoesOnThePaymentLine)
{
    // 300 of an invoice of 500 of which 300 were paid: 200 owed
    tpurchasedocmodule &p = begin(purchasemode);
    line("P1", 100, 5);
    payment(1, 300);
    ASSERT_TRUE(save()) << s(p.result().key());
    const QString invoice = p.documentid();
    tpurchasedocmodule &r = startreturn(invoice);
    setqty(60);
    EXPECT_NEAR(r.invoicebalance(), 200, 1e-9);
    const tpurchasecheck c = r.checkreturnbeforesave();
    EXPECT_EQ(s(c.key()), "str_paidreturn");
    ASSERT_EQ(r.sqlpaymentdetail->recordCount(), 1);
    EXPECT_NEAR(r.sqlpaymentdetail->fieldByName(QStringLiteral("credit"))->asFloat(), 100, 1e-9);
    EXPECT_TRUE(r.checkreturnbeforesave().ok());
    // the refund not yet accepted: a giro of the amount less its discount
    r.sqlpaymentdetail->edit();
    set(r.sqlpaymentdetail, "accepted", 0);
    set(r.sqlpaymentdetail, "discountvalue", 2.0);
    r.sqlpaymentdetail->post();
    ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
    const std::string id = s(r.documentid());
    EXPECT_EQ(raw().value("select concat(round(giroin),'|',round(giroout),'|',accepted,'|',transidref) from "
                          "suppliergiro where transid='" + id + "'"),
              "98|0|0|" + s(invoice));
    const auto j = journal(r.documentid());
    EXPECT_TRUE(ztest::balancedentry(j));
    EXPECT_NEAR(amount(j, "21.002", true), 300, 1e-9); // 200 owed and the open refund of 100
    EXPECT_EQ(raw().value("select paidinfull from purchase where purchaseid='" + s(invoice) + "'"), "1");
    // saved again: its own rows written anew, the open giro once
    ASSERT_TRUE(r.opendocument(QString::fromStdString(id)));
    r.sqlpurchase->edit();
    r.startedit();
    ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
    EXPECT_EQ(raw().value("select count(*) from suppliergiro where transid='" + id + "'"), "1");
    EXPECT_EQ(raw().value("select round(sum(invout)) from inventory where transid='" + id + "'"), "60");
    EXPECT_TRUE(ztest::balancedentry(journal(r.documentid())));
}

// What the invoice offers: bought less returned, no more than is held.
TEST_F(PurchaseReturn, TheInvoiceOffersWhatIsLeftAndHeld)
{
    const QString invoice = buy({{"P1", {10, 5}}, {"P2", {3, 2}}});
    // 4 returned earlier, 1 sold from the lot since (dated after the earlier
    // return and after the new one: what later documents drew is not there
    // to send back, whatever the clock)
    tpurchasedocmodule &r = startreturn(invoice);
    setqty(4);
    r.sqlpurchasedetail->last();
    r.sqlpurchasedetail->remove();
    ASSERT_TRUE(save()) << s(r.result().key());
    const std::string earlier = s(r.documentid());
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) select 'SALE1',now() + interval 1 minute,division,departement,"
               "supplier,productid,snproduct,0,1,invvalue,reference,datereference,3 from inventory where transid='" +
               s(invoice) + "' and productid='P1'");
    tstockledger(conn).rebuildlots({QStringLiteral("P1")});
    trans->commitRetaining();
    tpurchasedocmodule &next = startreturn(invoice);
    ASSERT_EQ(next.sqlpurchasedetail->recordCount(), 2);
    next.sqlpurchasedetail->first();
    EXPECT_EQ(next.sqlpurchasedetail->fieldByName(QStringLiteral("returnqty"))->asFloat(), 5);
    // editing the earlier return counts its own 4 as returnable again
    ASSERT_TRUE(next.opendocument(QString::fromStdString(earlier)));
    next.sqlpurchase->edit();
    next.startedit();
    next.loadinvoice();
    ASSERT_FALSE(next.returnable().empty());
    EXPECT_EQ(next.returnable().front().qtybal, 10);
    EXPECT_EQ(next.returnable().front().qty, 9);
    // a typed quantity is held to that
    next.sqlpurchasedetail->first();
    next.sqlpurchasedetail->edit();
    EXPECT_EQ(next.limitreturnqty(12), 9);
    next.sqlpurchasedetail->cancel();
    // the three of the second product sold since: taken over, the invoice
    // offers the first product alone
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) select 'SALE1',now() - interval 1 minute,division,"
               "departement,supplier,productid,snproduct,0,3,invvalue,reference,datereference,3 from inventory where "
               "transid='" + s(invoice) + "' and productid='P2'");
    tstockledger(conn).rebuildlots({QStringLiteral("P2")});
    trans->commitRetaining();
    tpurchasedocmodule &last = startreturn(invoice);
    ASSERT_EQ(last.sqlpurchasedetail->recordCount(), 1);
    last.sqlpurchasedetail->first();
    EXPECT_EQ(s(last.sqlpurchasedetail->fieldByName(QStringLiteral("productid"))->asString()), "P1");
}

// Points given back are held to what the invoice earned less what earlier
// returns gave back; the balance after the return is the one before less them.
TEST_F(PurchaseReturn, PointsGivenBackAreHeldToWhatTheInvoiceEarned)
{
    tpurchasedocmodule &p = begin(purchasemode);
    line("P1", 10, 5);
    EXPECT_DOUBLE_EQ(p.enterpoints(5), 5);
    ASSERT_TRUE(save()) << s(p.result().key());
    const QString invoice = p.documentid();
    tpurchasedocmodule &r = startreturn(invoice);
    EXPECT_DOUBLE_EQ(r.points(), 5); // the take-over offers them whole
    EXPECT_DOUBLE_EQ(r.pointsbefore(), 5);
    EXPECT_DOUBLE_EQ(r.enterpoints(8), 5);
    EXPECT_DOUBLE_EQ(r.enterpoints(2), 2);
    EXPECT_DOUBLE_EQ(r.pointsafter(), 3);
    setqty(1);
    ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
    EXPECT_EQ(raw().value("select concat(purchaseidref,':',round(qtyin),':',round(qtyout)) from purchasepoint where "
                          "purchaseid='" + s(r.documentid()) + "'"),
              s(invoice) + ":0:2");
    tpurchasedocmodule &next = startreturn(invoice);
    EXPECT_DOUBLE_EQ(next.points(), 3);
    EXPECT_DOUBLE_EQ(next.enterpoints(4), 3);
}

// With serial numbers: the serials a return line may send back are those
// with stock in the invoice's lots up to the document's date, earliest
// expiry first; a goods line and a reward line each have their own list.
TEST_F(PurchaseReturn, GoodsAndRewardLinesEachHaveTheirOwnSerialList)
{
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
               "expireddate,invin,invout,invvalue,reference,datereference,transtype) values "
               "('INVX',now() - interval 1 day,'HO','WH','SUP1','P1','SN-A','2027-01-01',1,0,5,'INVX','1',1),"
               "('INVX',now() - interval 1 day,'HO','WH','SUP1','P1','SN-B','2026-06-01',2,0,5,'INVX','1',1),"
               "('INVX',now() - interval 1 day,'HO','WH','SUP1','P2','SN-C','2027-01-01',3,0,2,'INVX','1',11),"
               "('INVY',now() - interval 1 day,'HO','WH','SUP1','P1','SN-D','2026-01-01',4,0,5,'INVY','2',1),"
               "('INVX2',now() + interval 2 day,'HO','WH','SUP1','P1','SN-E','2026-01-01',4,0,5,'INVX','3',1)");
    tpurchasedocmodule &r = begin(purchasereturnmode);
    r.context().usesnproduct = true;
    set(r.sqlpurchase, "purchaseidref", QStringLiteral("INVX"));
    auto serials = [&r](bool reward) {
        std::string out;
        for (const auto &l : r.returnserials(reward))
            out += (out.empty() ? "" : ",") + s(l.snproduct) + ":" + std::to_string(int(l.balance));
        return out;
    };
    auto startline = [this](kit::DataSet *d, const char *product) {
        d->append();
        set(d, "productid", QString::fromLatin1(product));
        set(d, "departement", QStringLiteral("WH"));
        set(d, "unit", QStringLiteral("PCS"));
        set(d, "snproduct", QString());
    };
    kit::DataSet *goods = r.sqlpurchasedetail, *reward = r.sqlRewardDetail;
    startline(goods, "P1");
    EXPECT_EQ(serials(false), "SN-B:2,SN-A:1"); // not another invoice's, nor one dated later
    r.fillreturnserial(false);
    EXPECT_EQ(s(goods->fieldByName(QStringLiteral("snproduct"))->asString()), "SN-B");
    set(goods, "snproduct", QStringLiteral("SN-A"));
    r.fillreturnserial(false); // one chosen stays
    EXPECT_EQ(s(goods->fieldByName(QStringLiteral("snproduct"))->asString()), "SN-A");

    startline(reward, "P2");
    set(reward, "snproduct", QStringLiteral("OLD"));
    EXPECT_EQ(serials(true), "SN-C:3");
    EXPECT_EQ(serials(false), "SN-B:2,SN-A:1"); // the goods line's list answers for the goods line
    r.fillreturnserial(true);
    EXPECT_EQ(s(reward->fieldByName(QStringLiteral("snproduct"))->asString()), "SN-C");
    EXPECT_DOUBLE_EQ(r.limitrewardreturnqty(5), 3);
    EXPECT_DOUBLE_EQ(r.limitrewardreturnqty(2), 2);
    set(reward, "snproduct", QStringLiteral("SN-X"));
    EXPECT_DOUBLE_EQ(r.limitrewardreturnqty(5), 5); // not in the list: as typed

    // a goods line of a product without stock loses its serial
    goods->cancel();
    startline(goods, "P2");
    set(goods, "departement", QStringLiteral("SH"));
    set(goods, "snproduct", QStringLiteral("SN-C"));
    r.fillreturnserial(false);
    EXPECT_EQ(s(goods->fieldByName(QStringLiteral("snproduct"))->asString()), "");
    goods->cancel();
    reward->cancel();
}

// Bad input saves nothing: no line, more than may go back, an invoice of
// another supplier or none, a product not on the invoice; a purchase whose
// goods went back is not deleted.
TEST_F(PurchaseReturn, RefusedReturnsSaveNothing)
{
    const QString invoice = buy({{"P1", {5, 10}}});
    raw().exec("insert into supplier (id,name,suppliergroup,isactive,payableacc,downpaymentacc,rewardacc,purchasediscacc,gainlosspayableacc,termofpayment,activeuntil) "
               "values ('SUP2','Other','GENERAL',1,'21.002','14.002','42.003','42.002','42.004','','2099-01-01')");
    const std::string before = ztest::tablesnapshot(raw(), {"purchase", "purchasedetail", "inventory", "journaltrans"});
    struct tcase {
        const char *name;
        std::function<void(tpurchasedocmodule &)> change;
        const char *key;
        const char *detail = nullptr;
    };
    const tcase cases[] = {
        {"no line",
         [](tpurchasedocmodule &r) {
             r.sqlpurchasedetail->first();
             r.sqlpurchasedetail->remove();
         },
         "str_product"},
        {"more than may go back", [this](tpurchasedocmodule &) { setqty(6); }, "str_purchasereturnexceeds", "P1 1"},
        // another return took all five back on paper, its stock not yet
        // out: the one unit still held may not go back again
        {"one unit where another return took all",
         [this, invoice](tpurchasedocmodule &) {
             raw().exec("insert into purchasedetail (purchaseid,purchaseidref,transdate,productid,snproduct,"
                        "departement,unit,purchaseqty,returnqty,price) select 'RET-X',purchaseidref,transdate,"
                        "productid,snproduct,departement,unit,0,5,price from purchasedetail where purchaseid='" +
                        s(invoice) + "'");
             setqty(1);
         },
         "str_purchasereturnexceeds", "P1 1"},
        {"the lot sold meanwhile",
         [this, invoice](tpurchasedocmodule &) {
             raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                        "invin,invout,invvalue,reference,datereference,transtype) select 'SALE2',transdate,division,"
                        "departement,supplier,productid,snproduct,0,3,invvalue,reference,datereference,3 from "
                        "inventory where transid='" + s(invoice) + "'");
             tstockledger(conn).rebuildlots({QStringLiteral("P1")});
             trans->commitRetaining();
         },
         "str_stockshortage"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        tpurchasedocmodule &r = startreturn(invoice);
        c.change(r);
        EXPECT_FALSE(save());
        EXPECT_EQ(s(r.result().key()), c.key) << s(r.result().detail);
        if (c.detail) {
            EXPECT_EQ(s(r.result().detail), c.detail);
        }
        raw().exec("delete from inventory where transid='SALE2'");
        raw().exec("delete from purchasedetail where purchaseid='RET-X'");
        tstockledger(conn).rebuildlots({QStringLiteral("P1")});
        trans->commitRetaining();
        EXPECT_EQ(ztest::tablesnapshot(raw(), {"purchase", "purchasedetail", "inventory", "journaltrans"}), before);
    }
    // an invoice of another supplier, or no invoice: refused, the lines kept
    tpurchasedocmodule &r = startreturn(invoice);
    raw().exec("update purchase set supplierid='SUP2' where purchaseid='" + s(invoice) + "'");
    EXPECT_EQ(r.takeoverinvoice(invoice, true), tdocentry::notfound);
    EXPECT_EQ(s(r.result().key()), "str_purchaseinvoicenotfound");
    EXPECT_EQ(r.takeoverinvoice(QStringLiteral("NO-SUCH"), true), tdocentry::notfound);
    EXPECT_EQ(r.sqlpurchasedetail->recordCount(), 1);
    EXPECT_FALSE(save());
    EXPECT_EQ(s(r.result().key()), "str_purchaseinvoicenotfound");
    raw().exec("update purchase set supplierid='SUP1' where purchaseid='" + s(invoice) + "'");
    // a product the invoice did not bring
    QString code = QStringLiteral("P2");
    r.newline();
    EXPECT_EQ(r.checkproduct(code), tdocentry::refused);
    EXPECT_EQ(s(r.result().key()), "str_productnotmatch");
    // saved, then the purchase it went back from cannot be deleted
    ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
    const QString saved = r.documentid();
    tpurchasedocmodule &p = open(purchasemode);
    ASSERT_TRUE(p.opendocument(invoice));
    EXPECT_FALSE(p.deletedocument(QStringLiteral("50")));
    EXPECT_EQ(s(p.result().key()), "str_usedlater");
    // a return is no invoice to send goods back from
    const QString second = buy({{"P1", {2, 10}}});
    tpurchasedocmodule &again = startreturn(second);
    ASSERT_EQ(again.sqlpurchasedetail->recordCount(), 1);
    EXPECT_EQ(again.takeoverinvoice(saved, true), tdocentry::notfound);
    EXPECT_EQ(s(again.result().key()), "str_purchaseinvoicenotfound");
    set(again.sqlpurchase, "purchaseidref", saved);
    EXPECT_FALSE(save());
    EXPECT_EQ(s(again.result().key()), "str_purchaseinvoicenotfound") << s(again.result().detail);
}

TEST_F(PurchaseReturn, AFailureAtAnyStepLeavesNothingAndTheEntriesKept)
{
    const QString invoice = buy({{"P1", {5, 10}}});
    const char *steps[] = {"start", "header", "lines", "stock", "journal", "giro", "paidinfull", "commit"};
    tpurchasedocmodule &r = startreturn(invoice);
    const std::string before =
        ztest::tablesnapshot(raw(), {"purchase", "purchasedetail", "purchasepayments", "inventory", "journaltrans",
                                     "suppliergiro"});
    for (const char *failing : steps) {
        SCOPED_TRACE(failing);
        r.savestep = [failing](const char *step) {
            if (std::string(step) == failing)
                throw kit::DatabaseError(QStringLiteral("Deadlock found"));
        };
        EXPECT_FALSE(r.save());
        EXPECT_EQ(s(r.result().key()), "str_rollbackmsg");
        EXPECT_EQ(ztest::tablesnapshot(raw(), {"purchase", "purchasedetail", "purchasepayments", "inventory",
                                               "journaltrans", "suppliergiro"}),
                  before);
        EXPECT_EQ(r.sqlpurchasedetail->recordCount(), 1);
    }
    r.savestep = {};
    ASSERT_TRUE(r.save()) << s(r.result().key()) << s(r.result().detail);
    EXPECT_EQ(raw().value("select paidinfull from purchase where purchaseid='" + s(invoice) + "'"), "1");
    EXPECT_TRUE(ztest::balancedentry(journal(r.documentid())));
}

// A delete failing at any row it removes or writes removes nothing, for a
// return (its invoice's mark kept) and for a purchase.
TEST_F(PurchaseReturn, ADeleteFailingAtAnyRowRemovesNothing)
{
    const QString invoice = buy({{"P1", {5, 10}}});
    tpurchasedocmodule &r = startreturn(invoice);
    payment(1, 10, false); // an open refund: a giro row
    ASSERT_TRUE(save()) << s(r.result().key()) << " " << s(r.result().detail);
    const QString id = r.documentid();
    ASSERT_EQ(raw().value("select paidinfull from purchase where purchaseid='" + s(invoice) + "'"), "1");
    const std::initializer_list<const char *> tables = {"purchase",     "purchasedetail", "purchasepayments",
                                                        "inventory",    "journaltrans",   "suppliergiro",
                                                        "logtransactions"};
    ztest::addfailtriggers(raw(), tables);
    struct tcase {
        const char *name;
        QString id;
        const tdocmode *mode;
    };
    const QString purchase = buy({{"P2", {2, 3}}});
    for (const tcase &c : {tcase{"the return", id, &purchasereturnmode}, tcase{"a purchase", purchase, &purchasemode}}) {
        SCOPED_TRACE(c.name);
        tpurchasedocmodule &d = open(*c.mode);
        ASSERT_TRUE(d.opendocument(c.id));
        const std::string before = ztest::tablesnapshot(raw(), tables);
        int failat = 1;
        for (;; ++failat) {
            SCOPED_TRACE(failat);
            ASSERT_LT(failat, 100);
            conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
            if (d.deletedocument(QStringLiteral("50")))
                break;
            EXPECT_EQ(s(d.result().key()), "str_rollbackmsg");
            EXPECT_EQ(ztest::tablesnapshot(raw(), tables), before);
        }
        conn.executeDirect(QStringLiteral("set @zfailat=0"));
        EXPECT_GT(failat, 4);
        EXPECT_EQ(raw().value("select count(*) from purchase where purchaseid='" + s(c.id) + "'"), "0");
        EXPECT_EQ(raw().value("select count(*) from inventory where transid='" + s(c.id) + "'"), "0");
        EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + s(c.id) + "'"), "0");
        EXPECT_EQ(raw().value("select count(*) from suppliergiro where transid='" + s(c.id) + "'"), "0");
    }
    EXPECT_EQ(raw().value("select paidinfull from purchase where purchaseid='" + s(invoice) + "'"), "0");
}

// Two stations send back the last 5 units of one invoice at once: one
// return takes them, the other is refused; never more goes back than was
// bought, and no lot falls below zero.
TEST_F(PurchaseReturn, TwoStationsReturningTheLastUnitsOfOneInvoice)
{
    constexpr int rounds = 200;
    std::vector<QString> invoices;
    for (int i = 0; i < rounds; ++i)
        invoices.push_back(buy({{"P1", {5, 10}}}));
    doc.reset();
    std::barrier<> sync(2);
    auto station = [&](std::string *failure, int *saved) {
        kit::tmysqlconnection c(QStringLiteral("station"));
        ztest::opencompany(c, dbname());
        kit::SqlTransaction t(&c);
        tdoccontext ctx;
        ctx.userid = QStringLiteral("station");
        ctx.right = [](const QString &id) { return id == QLatin1String("034013") ? QVariant(true) : QVariant(); };
        ctx.units = {{QStringLiteral("PCS"), 1, {}, {}}};
        tpurchasesettings settings;
        settings.defcurrency = QStringLiteral("IDR");
        tpurchasedocmodule d(purchasereturnmode, purchasereturnkind, &c, &t, ctx, settings);
        d.openlists();
        d.openlist();
        for (const QString &invoice : invoices) {
            d.newdocument();
            d.choosedivision(QStringLiteral("HO"));
            d.entersupplier(QStringLiteral("SUP1"));
            d.takeoverinvoice(invoice, true);
            sync.arrive_and_wait(); // both hold the 5 units, then save at once
            if (d.save())
                ++*saved;
            else if (d.result().key() != QLatin1String("str_purchasereturnexceeds") &&
                     d.result().key() != QLatin1String("str_product") &&
                     d.result().key() != QLatin1String("str_stockshortage"))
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
    EXPECT_EQ(raw().value("select count(*) from (select purchaseidref,sum(returnqty) as r from purchasedetail where "
                          "purchaseid<>purchaseidref group by purchaseidref having r>5.0001) x"),
              "0");
    EXPECT_EQ(raw().value("select count(*) from (select reference,sum(invin-invout) as b from inventory group by "
                          "reference having b<-0.0001) x"),
              "0");
    EXPECT_EQ(raw().value("select round(sum(invin-invout),4)=0 from inventory where productid='P1'"), "1");
}

} // namespace
