// A sales return's postings and the goods it puts back, from their values:
// every entry balances, each account nets what a bookkeeper expects, and
// the goods go back into the lots the invoice took, at their cost.
#include "finance/journalassert.h"
#include "ledger/stock/fifostock.h"
#include "sales/engine/salespostings.h"

#include <functional>
#include <map>

namespace {

using ztest::balancedentry;

// The flag says whether the price already contains the tax. With `incl10`, a gross of 1000 less a
// discount of 100 leaves 900 with the tax inside: 900 / 11 = 81.82.
const ttaxrate vat10{10, false}, incl10{10, true};

QString A(const char *s) { return QString::fromLatin1(s); }

// The tax amount is handed in, not worked out from the rate: under the default rate of 10 percent
// added, `line(1000, 100, 90)` has to bring its own 90, and a tax of 0 is taken as it stands.
tpostline line(double gross, double disc = 0, double tax = 0, std::optional<ttaxrate> rate = ttaxrate{10, false})
{
    tpostline l;
    l.salesacc = A("41.001");
    l.salesreturnacc = A("41.006");
    l.salesdiscacc = A("41.003");
    l.taxacc = A("21.002");
    l.consignrevenueacc = A("41.005");
    l.grossamount = gross;
    l.valuedisc = disc;
    l.salestax = tax;
    l.tax = rate;
    return l;
}

// `cost` is that of the whole lot, not of a piece: `ownlot(3, 390)` moves 390, not 1170. An own
// lot leaves the last account empty; a consigned one fills it and sets the flag.
tpostlot ownlot(double qty, double cost) { return {qty, cost, false, A("13.001"), A("51.001"), A("41.005"), {}}; }
tpostlot consignedlot(double qty, double cost)
{
    return {qty, cost, true, A("13.001"), A("51.001"), A("41.005"), A("21.001")};
}

// `credit` is what the refund settles in full and the discount is a part of it: `refund(500, true,
// 20)` pays out 480 and books 20 as discount.
tpostpayment refund(double credit, bool accepted = true, double discount = 0)
{
    tpostpayment p;
    p.accepted = accepted;
    p.credit = credit;
    p.discountvalue = discount;
    p.paymentacc = A("11.001");
    p.cashdiscacc = A("41.002");
    return p;
}

// `net` is written out by each case and must agree with its lines, or the entry cannot balance:
// 1000 - 100 + 90 = 990 with an added tax, 1000 - 100 = 900 with an included one.
tpostdocument salesreturn(std::vector<tpostline> lines, double net, std::vector<tpostpayment> payments = {})
{
    tpostdocument d;
    d.branch = tpostbranch::salesreturn;
    d.salesdiscacc = A("41.004");
    d.rewardacc = A("52.001");
    d.receivableacc = A("12.001");
    d.lines = std::move(lines);
    d.salesnet = net;
    d.payments = std::move(payments);
    return d;
}

// Sums debit less credit per account, so a debit balance is positive, and lines on the same
// account merge. That is why the cases also check the number of lines.
std::map<QString, double> nets(const std::vector<tjournalline> &lines)
{
    std::map<QString, double> n;
    for (const tjournalline &l : lines)
        n[l.accountid] += l.debit - l.credit;
    return n;
}

TEST(SalesReturnPostings, EveryCaseBalancesWithTheExpectedNets)
{
    // `expected` names only the accounts a case is about; what goes to others shows up only
    // through the balance check.
    struct Case {
        const char *what;
        std::function<tpostdocument()> doc;
        std::map<const char *, double> expected; // account -> net (debit - credit)
        size_t lines;                            // 0: not checked
    } cases[] = {
        {"gross 1000, discount 100, an included tax of 10 percent",
         [] { return salesreturn({line(1000, 100, 0, incl10)}, 900); },
         {{"41.006", 1000 - 900.0 / 11}, {"21.002", 900.0 / 11}, {"41.003", -100}, {"12.001", -900}},
         4},
        {"the same with an added tax of 90",
         [] { return salesreturn({line(1000, 100, 90)}, 990); },
         {{"41.006", 1000}, {"21.002", 90}, {"41.003", -100}, {"12.001", -990}},
         4},
        {"a tax of 0 percent reads as included and is 0",
         [] { return salesreturn({line(1000, 0, 70, ttaxrate{0, false})}, 1000); },
         {{"41.006", 1000}, {"21.002", 0}, {"12.001", -1000}},
         2},
        {"two products sharing a return account: one line",
         [] { return salesreturn({line(600, 0, 60), line(400, 0, 40)}, 1100); },
         {{"41.006", 1000}, {"21.002", 100}, {"12.001", -1100}},
         3},
        {"a return account that is also the discount account nets",
         [] {
             // The debit of 1000 and the credit of 100 meet on 41.006 and leave a single line of
             // 900, hence three lines instead of four.
             tpostline l = line(1000, 100, 90);
             l.salesdiscacc = l.salesreturnacc;
             return salesreturn({l}, 990);
         },
         {{"41.006", 900}, {"21.002", 90}, {"12.001", -990}},
         3},
        {"own lots come back into stock out of the cost of sales",
         [] {
             // The lot adds a pair of its own, 390 into 13.001 and out of 51.001. The customer's
             // side stays 600 + 60 = 660.
             tpostline l = line(600, 0, 60);
             l.lots = {ownlot(3, 390)};
             return salesreturn({l}, 660);
         },
         {{"41.006", 600}, {"21.002", 60}, {"13.001", 390}, {"51.001", -390}, {"12.001", -660}},
         5},
        {"a consigned lot comes back as the sale posted it",
         [] {
             // Of the 900 credited to the customer, 600 is the lot's cost and goes to 21.001, the
             // other 300 to 41.005. Stock, cost of sales and the return account must net 0.
             tpostline l = line(1000, 100);
             l.lots = {consignedlot(1, 600)};
             return salesreturn({l}, 900);
         },
         {{"41.005", 1000 - 100 - 600}, {"21.001", 600}, {"51.001", 0}, {"13.001", 0}, {"41.006", 0}},
         0},
        {"a cash refund of the whole return: no receivable",
         [] { return salesreturn({line(1000, 0, 0)}, 1000, {refund(1000)}); },
         {{"41.006", 1000}, {"11.001", -1000}, {"12.001", 0}},
         2},
        {"a refund with a payment discount",
         [] { return salesreturn({line(500, 0, 0)}, 500, {refund(500, true, 20)}); },
         {{"11.001", -480}, {"41.002", -20}, {"12.001", 0}},
         3},
        {"a refund giro not yet accepted: its discount at once, the receivable its amount less it",
         [] { return salesreturn({line(500, 0, 0)}, 500, {refund(500, false, 20)}); },
         {{"41.002", -20}, {"12.001", -480}, {"11.001", 0}},
         3},
        {"the header discount is credited on its own line",
         [] {
             // The 50 lies between the line's 1000 and the net of 950. It belongs to the
             // document's discount account 41.004, not to the line's 41.003.
             tpostdocument d = salesreturn({line(1000, 0, 0)}, 950);
             d.valuedisc2 = 50;
             return d;
         },
         {{"41.004", -50}, {"12.001", -950}},
         3},
        {"an included reward tax is credited to the reward account, its goods too",
         [] {
             // A gross of 110 with 10 percent inside holds a tax of 10. With the goods at 60 that
             // makes 70 on 52.001. The sales line carries no tax, so the 10 on 21.002 comes from
             // the reward alone.
             tpostdocument d = salesreturn({line(1000, 0, 0)}, 1000);
             tpostreward w;
             w.taxacc = A("21.002");
             w.grossamount = 110;
             w.tax = incl10;
             w.lots = {ownlot(1, 60)};
             d.rewards = {w};
             return d;
         },
         {{"52.001", -70}, {"21.002", 10}, {"13.001", 60}},
         0},
        {"an expense of the return is debited",
         [] {
             tpostdocument d = salesreturn({line(1000, 0, 0)}, 1100);
             d.expenses = {{A("42.001"), 100}};
             return d;
         },
         {{"42.001", 100}, {"12.001", -1100}},
         0},
        {"a foreign currency: amounts times the factor, costs as the lots hold them",
         [] {
             // 100 * 15 = 1500 returned, 40 * 15 = 600 refunded, and the 60 left is 900 on the
             // receivable. The lot's 700 must not be multiplied.
             tpostline l = line(100, 0, 0);
             l.lots = {ownlot(1, 700)};
             tpostdocument d = salesreturn({l}, 100, {refund(40)});
             d.factor = 15;
             return d;
         },
         {{"41.006", 1500}, {"11.001", -600}, {"12.001", -900}, {"51.001", -700}},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const tpostresult r = salespostings(c.doc());
        const std::vector<tjournalline> lines = r.journal.lines();
        EXPECT_TRUE(balancedentry(lines));
        const std::map<QString, double> n = nets(lines);
        // The map's keys are C strings compared by address, so it is walked here and must not be
        // searched by account.
        for (const auto &[account, net] : c.expected) {
            const auto it = n.find(A(account));
            // An account without a line counts as 0, so an expected 0 holds for both no line and
            // lines that cancel out. The tolerance is for amounts such as 900 / 11.
            EXPECT_NEAR(it == n.end() ? 0 : it->second, net, 1e-9) << account;
        }
        if (c.lines)
            EXPECT_EQ(lines.size(), c.lines);
    }
}

// The stock-in of a return over the invoice's rows.
struct StockBack : ::testing::Test {
    // A BOX is 12 PCS. BAD is listed but has a factor of 0, so nothing can be converted with it.
    UnitList units{{A("PCS"), 1, {}, {}}, {A("BOX"), 12, A("PCS"), {}}, {A("BAD"), 0, {}, {}}};
    std::vector<tstockrow> sold;
    // `value` is the cost of one piece; `ref` and `dateref` tell one lot from another.
    tstockrow out(const char *ref, const char *dateref, double qty, double value)
    {
        tstockrow r;
        r.transid = A("INV1");
        r.departement = A("WH");
        r.supplier = A("S1");
        r.productid = A("P1");
        r.invout = qty;
        r.invvalue = value;
        r.reference = A(ref);
        r.datereference = A(dateref);
        return r;
    }
    // Supplier S9, reference RET1 and cost price 120 occur in no sold row, so a result shows
    // whether it came from a sold lot or from the return itself.
    tstockbackneed need(double qty, const char *unit = "PCS")
    {
        tstockbackneed n;
        n.productid = A("P1");
        n.unit = A(unit);
        n.defunit = A("PCS");
        n.qty = qty;
        n.supplier = A("S9");
        n.reference = A("RET1");
        n.datereference = A("2026051000000001");
        n.costprice = 120;
        return n;
    }
    void SetUp() override { sold = {out("PO1", "2026010100000000", 4, 100), out("PO2", "2026020100000000", 6, 130)}; }
};

TEST_F(StockBack, ReturnsGoIntoTheLotsTakenLastFirstAtTheirCost)
{
    // sold 10 from 4@100 and 6@130; returns of 3, then 5, then 2
    std::vector<tstockrow> back;
    // PO2 takes 3 (390), then its last 3 and PO1 2 (390 + 200 = 590), then PO1 its last 2 (200).
    struct Step {
        double qty, cost;
        std::vector<std::pair<const char *, double>> lots;
    } steps[] = {{3, 390, {{"PO2", 3}}}, {5, 590, {{"PO2", 3}, {"PO1", 2}}}, {2, 200, {{"PO1", 2}}}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.qty);
        // Fresh for each step, since each is a return of its own: what earlier ones brought back
        // is known from `back` alone.
        tfifolots given;
        const tfifoout in = fifostockback(sold, back, given, need(s.qty), units);
        ASSERT_TRUE(in.ok());
        EXPECT_DOUBLE_EQ(in.cost, s.cost);
        ASSERT_EQ(in.uses.size(), s.lots.size());
        for (size_t i = 0; i < s.lots.size(); ++i) {
            EXPECT_EQ(in.uses[i].lot.reference, A(s.lots[i].first));
            EXPECT_DOUBLE_EQ(in.uses[i].qty, s.lots[i].second);
        }
        // These rows join `back`, so the next step finds the lots filled that far.
        tstockrow row;
        row.transid = A("RET");
        row.productid = A("P1");
        row.departement = A("WH");
        appendstockinrows(in, row, back);
    }
    // All 10 are back at what they left with, 4 * 100 + 6 * 130 = 1180, and under the lots'
    // supplier S1, not the S9 of the need.
    double in = 0, value = 0;
    for (const tstockrow &r : back) {
        in += r.invin;
        value += r.invin * r.invvalue;
        EXPECT_EQ(r.invout, 0);
        EXPECT_EQ(r.supplier, A("S1"));
    }
    EXPECT_DOUBLE_EQ(in, 10);
    EXPECT_DOUBLE_EQ(value, 1180);
}

TEST_F(StockBack, TwoLinesOfOneReturnNeverRefillALotTwice)
{
    // Shared by both calls while the returned rows stay empty: only `given` can tell the second
    // line that the first put 5 into PO2. It finds 1 open there and puts 4 into PO1, 130 + 400 =
    // 530.
    tfifolots given;
    const tfifoout a = fifostockback(sold, {}, given, need(5), units);
    const tfifoout b = fifostockback(sold, {}, given, need(5), units);
    EXPECT_DOUBLE_EQ(a.cost, 6 * 0 + 5 * 130);
    EXPECT_DOUBLE_EQ(b.cost, 130 + 4 * 100);
}

TEST_F(StockBack, WhatAnotherProductBroughtBackLeavesTheLotOpen)
{
    // P2 sold out of lot PO2 too and 6 of it came back already: P1's 6 of
    // PO2 are still open, so 6 of P1 go back there at 130 (780), none to
    // PO1 or to a new lot at cost price
    tstockrow other = out("PO2", "2026020100000000", 0, 130);
    other.transid = A("RET0");
    // The product is what keeps this row from filling PO2 for P1, as lot, supplier and department
    // are the same.
    other.productid = A("P2");
    other.invin = 6;
    tfifolots given;
    const tfifoout in = fifostockback(sold, {other}, given, need(6), units);
    ASSERT_EQ(in.uses.size(), 1u);
    EXPECT_EQ(in.uses[0].lot.reference, A("PO2"));
    EXPECT_DOUBLE_EQ(in.cost, 780);
}

TEST_F(StockBack, WhatTheInvoiceSoldOfAnotherProductIsNoLotOfThisOne)
{
    // P2 went out of a later lot PO3 on the same invoice: P1's return of 6
    // goes back into PO2, where P1 came from, at 130
    tstockrow other = out("PO3", "2026030100000000", 5, 150);
    // PO3 is the latest lot, so last-first order would start there if the product were not
    // compared: 5 * 150 + 130 = 880 instead of 780.
    other.productid = A("P2");
    sold.push_back(other);
    tfifolots given;
    const tfifoout in = fifostockback(sold, {}, given, need(6), units);
    ASSERT_EQ(in.uses.size(), 1u);
    EXPECT_EQ(in.uses[0].lot.reference, A("PO2"));
    EXPECT_DOUBLE_EQ(in.cost, 780);
}

TEST_F(StockBack, WhatNoSoldLotTakesIsANewLotAtCostPrice)
{
    tfifolots given;
    // no invoice: a lot of the return's own
    const tfifoout none = fifostockback({}, {}, given, need(2), units);
    ASSERT_EQ(none.uses.size(), 1u);
    EXPECT_EQ(none.uses[0].lot.reference, A("RET1"));
    EXPECT_EQ(none.uses[0].lot.supplier, A("S9"));
    EXPECT_DOUBLE_EQ(none.cost, 240);
    // another serial than the invoice sold
    tstockbackneed n = need(1);
    // The sold rows carry no serial, so none matches and the piece comes in at the cost price of
    // 120, not at PO2's 130.
    n.snproduct = A("SN7");
    EXPECT_DOUBLE_EQ(fifostockback(sold, {}, given, n, units).cost, 120);
}

TEST_F(StockBack, UnitsTurnIntoTheDefaultUnit)
{
    tfifolots given;
    // One lot of 30 at 10 has room for two boxes: 2 * 12 = 24 pieces, 240 in cost.
    sold = {out("PO1", "2026010100000000", 30, 10)};
    const tfifoout box = fifostockback(sold, {}, given, need(2, "BOX"), units);
    EXPECT_DOUBLE_EQ(box.qty, 24);
    EXPECT_DOUBLE_EQ(box.cost, 240);
    // A unit with factor 0 and one missing from the list give the same status.
    EXPECT_EQ(fifostockback(sold, {}, given, need(1, "BAD"), units).status, tfifostatus::unitnotfound);
    EXPECT_EQ(fifostockback(sold, {}, given, need(1, "NONE"), units).status, tfifostatus::unitnotfound);
}

} // namespace
