// The postings of a sales document from its values: every entry balances
// and each account nets what a bookkeeper expects.
#include "finance/journalassert.h"
#include "sales/engine/salespostings.h"

#include <functional>
#include <map>

namespace {

using ztest::balancedentry;

// The flag tells whether the price already holds the tax. With vat11 the tax comes on top of the
// price; with incl10 it is taken out of it, so 110 holds 10.
const ttaxrate vat11{11, false}, incl10{10, true};

QString A(const char *s) { return QString::fromLatin1(s); }

// The gross amount is before discount and tax. An added tax is passed in as an amount, while an
// included one is worked out from the rate. A line without lots moves no stock.
tpostline line(double gross, double disc = 0, double tax = 0, std::optional<ttaxrate> rate = ttaxrate{0, false})
{
    tpostline l;
    l.salesacc = A("41.001");
    l.salesdiscacc = A("41.003");
    l.taxacc = A("21.002");
    l.consignrevenueacc = A("41.005");
    l.grossamount = gross;
    l.valuedisc = disc;
    l.salestax = tax;
    l.tax = rate;
    return l;
}

// The cost is that of the whole lot, not of one unit; qty serves to share a line's revenue,
// discount and tax among its lots. The supplier's account stays empty, as nothing is owed for own
// stock.
tpostlot ownlot(double qty, double cost)
{
    return {qty, cost, false, A("13.001"), A("51.001"), A("41.005"), QString()};
}

// Differs from an own lot by the flag and by the supplier's account, 21.001, which is credited
// with the cost when the goods are sold.
tpostlot consignedlot(double qty, double cost)
{
    return {qty, cost, true, A("13.001"), A("51.001"), A("41.005"), A("21.001")};
}

// Row kind 2 is a down payment taken from an order; type kind 4 uses the customer's down payment
// and 3 is a giro. The payment account receives debit less discount plus expense: 1000, 20 and 15
// give 995.
tpostpayment payment(double debit, bool accepted = true, int rowkind = 0, int typekind = 0, double discount = 0,
                     double expense = 0)
{
    tpostpayment p;
    p.accepted = accepted;
    p.rowkind = rowkind;
    p.typekind = typekind;
    p.debit = debit;
    p.discountvalue = discount;
    p.expensevalue = expense;
    p.paymentacc = A("11.001");
    p.cashdiscacc = A("41.002");
    p.expenseacc = A("52.004");
    return p;
}

// The total is passed in and not added up from the lines, so each case has to give one that agrees
// with its lines, taxes and discounts, or the entry could not balance. The branch and the factor
// keep their defaults unless a case sets them.
tpostdocument invoice(std::vector<tpostline> lines, double salesnet, std::vector<tpostpayment> payments = {})
{
    tpostdocument d;
    d.salesdiscacc = A("41.004");
    d.rewardacc = A("52.001");
    d.downpaymentacc = A("21.003");
    d.receivableacc = A("12.001");
    d.lines = std::move(lines);
    d.salesnet = salesnet;
    d.payments = std::move(payments);
    return d;
}

// Several lines on one account fall together here, so a net alone cannot tell one line from two;
// the cases that care also give a line count.
std::map<QString, double> nets(const std::vector<tjournalline> &lines)
{
    std::map<QString, double> n;
    for (const tjournalline &l : lines)
        n[l.accountid] += l.debit - l.credit;
    return n;
}

TEST(SalesPostings, EveryCaseBalancesWithTheExpectedNets)
{
    // The document is built by a function, so each case makes its own copy and can change fields
    // that invoice() does not take as arguments.
    struct Case {
        const char *what;
        std::function<tpostdocument()> doc;
        std::map<const char *, double> expected; // account -> net (debit - credit)
        size_t lines;                            // 0: not checked
    } cases[] = {
        {"a cash sale paid in full: no receivable",
         [] { return invoice({line(1000)}, 1000, {payment(1000)}); },
         {{"41.001", -1000}, {"11.001", 1000}, {"12.001", 0}},
         2},
        {"an included tax of 10 percent on 110",
         [] { return invoice({line(110, 0, 0, incl10)}, 110); },
         {{"41.001", -100}, {"21.002", -10}, {"12.001", 110}},
         3},
        {"an added tax",
         [] { return invoice({line(1000, 100, 99, vat11)}, 999); },
         {{"41.001", -1000}, {"41.003", 100}, {"21.002", -99}, {"12.001", 999}},
         0},
        {"a consigned lot: revenue less discount less cost, the supplier owed the cost",
         [] {
             tpostline l = line(1000, 100);
             // The goods belong to the supplier, so neither stock nor cost of goods sold moves.
             // Account 41.005 keeps the margin: 1000 less 100 less 600 is a credit of 300.
             l.lots = {consignedlot(1, 600)};
             return invoice({l}, 900);
         },
         {{"41.005", -1000 + 100 + 600}, {"21.001", -600}, {"51.001", 0}, {"13.001", 0}, {"41.001", 0}},
         0},
        {"own lots: cost of goods sold against stock",
         [] {
             tpostline l = line(1000);
             // The costs are added as they stand, 220 + 145 = 365. Multiplying them by the
             // quantities 40 and 20 would be wrong.
             l.lots = {ownlot(40, 220), ownlot(20, 145)};
             return invoice({l}, 1000);
         },
         {{"51.001", 365}, {"13.001", -365}, {"41.001", -1000}},
         0},
        {"mixed lots: revenue and discount follow each lot's share",
         [] {
             tpostline l = line(1000, 100);
             // Three of the four units are the company's own, so 750 of the revenue and 75 of the
             // discount go to its accounts. The consigned quarter gives 250 less 25 less its cost
             // of 10, a credit of 215.
             l.lots = {ownlot(3, 30), consignedlot(1, 10)};
             return invoice({l}, 900);
         },
         {{"41.001", -750}, {"41.003", 75}, {"41.005", -250 + 25 + 10}, {"21.001", -10}, {"51.001", 30}},
         0},
        {"a lot worth less than one: its cost is posted",
         [] {
             tpostline l = line(10);
             // Guards against a cost below one being dropped or rounded to a whole number.
             l.lots = {ownlot(1, 0.5)};
             return invoice({l}, 10);
         },
         {{"51.001", 0.5}, {"13.001", -0.5}, {"41.001", -10}, {"12.001", 10}},
         0},
        {"an included tax on mixed lots comes out of each revenue by its share",
         [] {
             tpostline l = line(110, 0, 0, incl10);
             // The tax inside 110 is 10. Own goods bear 7.5 of it, leaving 75 of revenue. The
             // consigned unit bears 2.5, which leaves 25, and its cost of 10 brings 41.005 to a
             // credit of 15.
             l.lots = {ownlot(3, 30), consignedlot(1, 10)};
             return invoice({l}, 110);
         },
         {{"41.001", -82.5 + 7.5}, {"41.005", -27.5 + 2.5 + 10}, {"21.002", -10}, {"21.001", -10}, {"51.001", 30},
          {"13.001", -30}, {"12.001", 110}},
         0},
        {"half a unit left to pay is owed",
         [] { return invoice({line(1000)}, 1000, {payment(999.5)}); },
         {{"12.001", 0.5}, {"11.001", 999.5}, {"41.001", -1000}},
         3},
        {"a discount of 0.4 is posted",
         [] { return invoice({line(1000, 0.4)}, 999.6); },
         {{"41.003", 0.4}, {"12.001", 999.6}},
         0},
        {"a tax id not in the list with a tax amount reads as added",
         [] { return invoice({line(1000, 0, 110, std::nullopt)}, 1110); },
         {{"21.002", -110}, {"41.001", -1000}, {"12.001", 1110}},
         0},
        {"a service after a consigned line is the company's own sale",
         [] {
             // The order of the lines matters: the one without lots comes second, so a consigned
             // state carried over from the first would send its 200 to 41.005.
             tpostline c = line(500);
             c.lots = {consignedlot(1, 300)};
             return invoice({c, line(200)}, 700);
         },
         {{"41.001", -200}, {"41.005", -500 + 300}},
         0},
        {"the header discount makes its own line on the same account",
         [] {
             tpostline l = line(1000, 50);
             // Line and header discount share one account, so the net is 100 either way. The count
             // of 4 shows that they stay apart: receivable, revenue and two discount lines.
             l.salesdiscacc = A("41.004");
             tpostdocument d = invoice({l}, 900);
             d.valuedisc2 = 50;
             return d;
         },
         {{"41.004", 100}, {"12.001", 900}},
         4},
        {"a surcharge (header discount below 0) is credited",
         [] {
             tpostdocument d = invoice({line(1000)}, 1020);
             // A negative header discount raises the total from 1000 to 1020, and the 20 goes to
             // the credit of the discount account.
             d.valuedisc2 = -20;
             return d;
         },
         {{"41.004", -20}, {"12.001", 1020}},
         0},
        {"the use of a down payment debits the customer's down payment",
         [] { return invoice({line(1000)}, 1000, {payment(400, true, 0, 4)}); },
         {{"21.003", 400}, {"12.001", 600}},
         0},
        {"a down payment taken from the order",
         [] { return invoice({line(1000)}, 1000, {payment(300, true, 2)}); },
         {{"21.003", 300}, {"12.001", 700}},
         0},
        {"a payment discount and a card charge",
         [] { return invoice({line(1000)}, 1000, {payment(1000, true, 0, 0, 20, 15)}); },
         {{"41.002", 20}, {"52.004", -15}, {"11.001", 1000 - 20 + 15}, {"12.001", 0}},
         0},
        {"a refund with its discount and charge",
         [] { return invoice({line(-500)}, -500, {payment(-500, true, 0, 0, -10, -5)}); },
         {{"41.001", 500}, {"11.001", -500 + 10 - 5}, {"41.002", -10}, {"52.004", 5}},
         0},
        {"a refund in a foreign currency: what is paid out, its discount and charge times the factor",
         [] {
             // In a refund the amount, its discount and its charge are all negative. Paid out is
             // 500 - 10 + 5 = 495, or 990 at a factor of 2.
             tpostdocument d = invoice({line(-500)}, -500, {payment(-500, true, 0, 0, -10, -5)});
             d.factor = 2;
             return d;
         },
         {{"41.001", 1000}, {"11.001", (-500 + 10 - 5) * 2}, {"41.002", -20}, {"52.004", 10}},
         0},
        {"a giro not yet accepted with a discount: the receivable is what the giro brings",
         [] { return invoice({line(1000)}, 1000, {payment(1000, false, 0, 3, 30)}); },
         {{"41.002", 30}, {"12.001", 970}, {"11.001", 0}},
         0},
        {"paid more than the total: the customer is owed the rest",
         [] { return invoice({line(950)}, 950, {payment(1000)}); },
         {{"12.001", -50}, {"11.001", 1000}},
         0},
        {"an expense row credits its account",
         [] {
             tpostdocument d = invoice({line(1000)}, 1100);
             d.expenses = {{A("42.001"), 100}};
             return d;
         },
         {{"42.001", -100}, {"12.001", 1100}},
         0},
        {"in dollars at 2: an expense of 1 and a reward's added tax of 0.5 at the rate",
         [] {
             // The total is 100 + 1 + 0.5, times 2 = 203. The reward's gross of 10 is not part of
             // it, as the customer pays only the tax added on the reward.
             tpostdocument d = invoice({line(100)}, 101.5);
             d.factor = 2;
             d.expenses = {{A("42.001"), 1}};
             tpostreward w;
             w.taxacc = A("21.002");
             w.grossamount = 10;
             w.salestax = 0.5;
             w.tax = vat11;
             d.rewards = {w};
             return d;
         },
         {{"41.001", -200}, {"42.001", -2}, {"21.002", -1}, {"12.001", 203}},
         0},
        {"a reward row: included tax and its stock at the customer's reward account",
         [] {
             tpostdocument d = invoice({line(1000)}, 1000);
             tpostreward w;
             w.taxacc = A("21.002");
             // Of the 110, only the tax inside it, 10, and the cost of 60 are posted; together
             // they make the 70 on the reward account. The receivable stays out of it.
             w.grossamount = 110;
             w.tax = incl10;
             w.lots = {ownlot(1, 60)};
             d.rewards = {w};
             return d;
         },
         {{"52.001", 70}, {"21.002", -10}, {"13.001", -60}},
         0},
        {"an extra tax on a product",
         [] {
             // The extra tax comes on top of the price, so the total of 1050 already contains the
             // 50 credited to 21.004.
             tpostdocument d = invoice({line(1000)}, 1050);
             tpostextratax x;
             x.salesacc = A("41.001");
             x.taxacc = A("21.004");
             x.salestax = 50;
             x.tax = vat11;
             d.extrataxes = {x};
             return d;
         },
         {{"21.004", -50}, {"12.001", 1050}},
         0},
        {"a foreign currency: amounts times the factor, stock costs as the lots hold them",
         [] {
             tpostline l = line(100);
             // The cost of 700 is not multiplied by 15, unlike the amounts of the document: 100
             // becomes 1500, the 40 paid 600 and the 60 still owed 900.
             l.lots = {ownlot(1, 700)};
             tpostdocument d = invoice({l}, 100, {payment(40)});
             d.factor = 15;
             return d;
         },
         {{"41.001", -1500}, {"11.001", 600}, {"12.001", 900}, {"51.001", 700}},
         0},
        {"a line taken back with an included tax: revenue and tax go to the other sides",
         [] { return invoice({line(-110, 0, 0, incl10)}, -110); },
         {{"41.001", 110 - 10}, {"21.002", 10}, {"12.001", -110}},
         3},
        {"a reward out of a consigned lot: consignment revenue against the supplier",
         [] {
             tpostdocument d = invoice({line(1000)}, 1000);
             tpostreward w;
             w.taxacc = A("21.002");
             w.grossamount = 110;
             w.tax = ttaxrate{0, false};
             // The reward account takes no part here: the cost of 60 is a debit on consignment
             // revenue and a credit to the supplier.
             w.lots = {consignedlot(1, 60)};
             d.rewards = {w};
             return d;
         },
         {{"41.005", 60}, {"21.001", -60}, {"52.001", 0}, {"13.001", 0}, {"21.002", 0}},
         0},
        {"an order's down payment given back on the invoice credits the customer's down payment",
         [] { return invoice({line(1000)}, 1000, {payment(-200, true, 2)}); },
         {{"21.003", -200}, {"11.001", 0}, {"12.001", 1200}, {"41.001", -1000}},
         3},
        {"an extra tax held in the price comes out of the product's revenue",
         [] {
             tpostdocument d = invoice({line(1000)}, 1000);
             tpostextratax x;
             x.salesacc = A("41.001");
             x.taxacc = A("21.004");
             // Here the tax lies within the price, so the total stays at 1000 and 10 moves from
             // revenue to 21.004. Three lines for three accounts mean that revenue is one line of
             // 990, not 1000 with a correction.
             x.grossamount = 110;
             x.tax = incl10;
             d.extrataxes = {x};
             return d;
         },
         {{"41.001", -1000 + 10}, {"21.004", -10}, {"12.001", 1000}},
         3},
        {"an accepted payment of 0 posts nothing, not its discount nor its charge",
         [] { return invoice({line(1000)}, 1000, {payment(0, true, 0, 0, 10, 5)}); },
         {{"41.002", 0}, {"52.004", 0}, {"11.001", 0}, {"12.001", 1000}},
         2},
        {"in dollars at 2: the line's and the document's discount and a payment's discount and charge",
         [] {
             // The total is 1000 - 100 - 50 = 850. The payment brings 850 - 20 + 15 = 845, or 1690
             // at the factor, and still settles the full 850, so nothing is owed.
             tpostdocument d = invoice({line(1000, 100)}, 850, {payment(850, true, 0, 0, 20, 15)});
             d.valuedisc2 = 50;
             d.factor = 2;
             return d;
         },
         {{"41.001", -2000}, {"41.003", 200}, {"41.004", 100}, {"41.002", 40}, {"52.004", -30},
          {"11.001", (850 - 20 + 15) * 2}, {"12.001", 0}},
         0},
        {"in dollars at 2: a surcharge on the document",
         [] {
             tpostdocument d = invoice({line(1000)}, 1020);
             d.valuedisc2 = -20;
             d.factor = 2;
             return d;
         },
         {{"41.001", -2000}, {"41.004", -40}, {"12.001", 2040}},
         3},
        {"a payment below one with its discount is a payment, not a refund",
         [] { return invoice({line(10)}, 10, {payment(0.5, true, 0, 0, 0.1)}); },
         {{"11.001", 0.5 - 0.1}, {"41.002", 0.1}, {"12.001", 9.5}, {"41.001", -10}},
         4},
        {"an extra tax of one",
         [] {
             tpostdocument d = invoice({line(1000)}, 1001);
             tpostextratax x;
             x.salesacc = A("41.001");
             x.taxacc = A("21.004");
             // One is the boundary value: a test for amounts above one would lose this tax and
             // leave the entry out of balance.
             x.salestax = 1;
             x.tax = vat11;
             d.extrataxes = {x};
             return d;
         },
         {{"21.004", -1}, {"41.001", -1000}, {"12.001", 1001}},
         3},
        {"an order: an accepted payment is the customer's down payment",
         [] {
             tpostdocument d = invoice({line(1000)}, 1000, {payment(400, true, 0, 0, 10, 5)});
             // An order posts neither revenue nor receivable. The customer is credited with the
             // full 400, although 395 reaches the payment account; the discount of 10 and the
             // charge of 5 make up the difference.
             d.branch = tpostbranch::order;
             return d;
         },
         {{"11.001", 400 - 10 + 5}, {"21.003", -400}, {"41.002", 10}, {"52.004", -5}, {"41.001", 0}},
         0},
        {"an order in a foreign currency: its payment, discount and charge times the factor",
         [] {
             tpostdocument d = invoice({line(1000)}, 1000, {payment(400, true, 0, 0, 10, 5)});
             d.branch = tpostbranch::order;
             // The factor applies to each part: 395 becomes 1185, 400 becomes 1200, 10 becomes 30
             // and 5 becomes 15.
             d.factor = 3;
             return d;
         },
         {{"11.001", (400 - 10 + 5) * 3}, {"21.003", -1200}, {"41.002", 30}, {"52.004", -15}},
         0},
        {"an order's giro posts nothing before it is cleared, its discount neither",
         [] {
             // Only the second payment, of 100, is accepted, hence two lines. On an invoice the
             // discount of an unaccepted giro is posted at once; on an order it waits along with
             // the giro.
             tpostdocument d = invoice({line(1000)}, 1000, {payment(400, false, 2, 3, 10), payment(100)});
             d.branch = tpostbranch::order;
             return d;
         },
         {{"41.002", 0}, {"11.001", 100}, {"21.003", -100}},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const tpostresult r = salespostings(c.doc());
        const std::vector<tjournalline> lines = r.journal.lines();
        EXPECT_TRUE(balancedentry(lines));
        const std::map<QString, double> n = nets(lines);
        for (const auto &[account, net] : c.expected) {
            const auto it = n.find(A(account));
            // An account without any line counts as 0, so an expected 0 holds both when nothing
            // was posted and when the lines cancel out. The tolerance allows for rounding in
            // shares such as 110/1.1.
            EXPECT_NEAR(it == n.end() ? 0 : it->second, net, 1e-9) << account;
        }
        if (c.lines)
            EXPECT_EQ(lines.size(), c.lines);
    }
}

TEST(SalesPostings, AQuotePostsNothing)
{
    // The quote carries a full payment on purpose, to show that the branch alone keeps the journal
    // empty.
    tpostdocument d = invoice({line(1000)}, 1000, {payment(1000)});
    d.branch = tpostbranch::quote;
    EXPECT_TRUE(salespostings(d).journal.empty());
}

TEST(SalesPostings, RowTax)
{
    // The last argument is an output. The variable is reused from call to call, so each check of
    // it belongs to the call before it; starting at false makes the first check meaningful.
    bool inclusive = false;
    // The tax is worked out from the rate: 110 less 110/1.1 = 100 leaves 10. The amount of 0
    // passed as tax is not used.
    EXPECT_DOUBLE_EQ(posttax(110, 0, 0, incl10, 1, inclusive), 10);
    EXPECT_TRUE(inclusive);
    // The discount comes off first: 110 holds 10 of tax, and the factor of 2 makes it 20.
    EXPECT_DOUBLE_EQ(posttax(120, 10, 0, incl10, 2, inclusive), 20); // base (120-10)/1.1
    // An added tax is taken from the amount passed in, 11 times the factor of 3, and not worked
    // out again from the percentage.
    EXPECT_DOUBLE_EQ(posttax(100, 0, 11, vat11, 3, inclusive), 33);
    EXPECT_FALSE(inclusive);
    // The 7 passed in is ignored, since a rate of 0 finds no tax inside 100, although its own flag
    // says the tax is added.
    EXPECT_DOUBLE_EQ(posttax(100, 0, 7, ttaxrate{0, false}, 1, inclusive), 0); // 0 percent reads as included
    EXPECT_TRUE(inclusive);
    // Without a rate there is nothing to work from, so the 7 passed in stands and counts as added
    // to the price.
    EXPECT_DOUBLE_EQ(posttax(100, 0, 7, std::nullopt, 1, inclusive), 7);
    EXPECT_FALSE(inclusive);
}

} // namespace
