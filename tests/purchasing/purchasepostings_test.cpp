// The postings of a purchase computed from the document alone: every
// journal balanced, both sides of an account kept until it is netted, and
// the amounts a typed tax or a missing unit lead to.
#include "finance/journalassert.h"
#include "purchasing/engine/purchasepostings.h"

#include <gtest/gtest.h>

namespace {

tpurchasedocument document()
{
    tpurchasedocument d;
    d.payableacc = QStringLiteral("PAY");
    d.downpaymentacc = QStringLiteral("DP");
    d.rewardacc = QStringLiteral("REW");
    d.purchasediscacc = QStringLiteral("DISC");
    d.products[QStringLiteral("A")] = {QStringLiteral("PCS"), QStringLiteral("PCS"), QStringLiteral("INV"),
                                       QStringLiteral("TAX"), 0};
    d.taxes[0] = {0, false};
    d.taxes[2] = {10, false};
    d.taxes[3] = {10, true};
    d.units = {{QStringLiteral("PCS"), 1, {}, {}}, {QStringLiteral("BOX"), 12, QStringLiteral("PCS"), {}}};
    return d;
}

tpurchasegoods goods(double qty, double price, double disc, int taxid, double tax, const char *unit = "PCS")
{
    tpurchasegoods g;
    g.productid = QStringLiteral("A");
    g.unit = QString::fromLatin1(unit);
    g.qty = qty;
    g.price = price;
    g.gross = qty * price;
    g.valuedisc = disc;
    g.taxid = taxid;
    g.tax = tax;
    return g;
}

double net(const std::vector<tjournalline> &lines, const char *account)
{
    double n = 0;
    for (const tjournalline &l : lines)
        if (l.accountid == QLatin1String(account))
            n += l.debit - l.credit;
    return n;
}

// An inclusive line credits the inventory account its tax; a later line of
// the same account debits it again: both stay and are netted once.
TEST(PurchasePostings, BothSidesOfAnAccountAreKept)
{
    tpurchasedocument d = document();
    d.goods = {goods(10, 11, 0, 3, 0), goods(5, 4, 0, 2, 2)};
    d.payable = 110 + 22;
    const tpurchaseposting p = postpurchase(d);
    const auto lines = p.journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    EXPECT_NEAR(net(lines, "INV"), 100 + 20, 1e-9);
    EXPECT_NEAR(net(lines, "TAX"), 10 + 2, 1e-9);
    EXPECT_NEAR(net(lines, "PAY"), -132, 1e-9);
    ASSERT_EQ(p.stock.size(), 2u);
    EXPECT_NEAR(p.stock[0].invvalue, 10, 1e-9);
}

// A tax amount typed on a line whose tax has no percent is in the total:
// it is posted as typed and the entry balances.
TEST(PurchasePostings, ATypedTaxWithoutAPercentIsPosted)
{
    tpurchasedocument d = document();
    d.goods = {goods(2, 50, 0, 0, 7)};
    d.payable = 107;
    const auto lines = postpurchase(d).journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    EXPECT_NEAR(net(lines, "TAX"), 7, 1e-9);
}

// A quantity of 0 brings nothing in and sets no cost price (nothing to
// divide by); its value is still posted.
TEST(PurchasePostings, NoQuantityNoLotAndNoCostPrice)
{
    tpurchasedocument d = document();
    d.goods = {goods(0, 5, 0, 0, 0)};
    d.goods[0].gross = 30; // typed
    d.payable = 30;
    const tpurchaseposting p = postpurchase(d);
    EXPECT_TRUE(p.stock.empty());
    EXPECT_TRUE(p.costs.empty());
    EXPECT_TRUE(ztest::balancedentry(p.journal.lines()));
}

TEST(PurchasePostings, AUnitWithoutQuantityStopsThePosting)
{
    tpurchasedocument d = document();
    d.goods = {goods(1, 5, 0, 0, 0, "CRATE")};
    EXPECT_EQ(postpurchase(d).unitnotfound.toStdString(), "CRATE");
}

// Payments: cash with a cash discount, an open giro, a down payment used,
// one of the order taken over; an order posts its down payments only.
TEST(PurchasePostings, PaymentsOfPurchasesAndOrders)
{
    tpurchasepayment cash;
    cash.debit = 50;
    cash.discountvalue = 1;
    cash.typefound = true;
    cash.paymentacc = QStringLiteral("CASH");
    cash.cashdiscacc = QStringLiteral("CD");
    tpurchasepayment giro = cash;
    giro.accepted = false;
    giro.debit = 30;
    giro.discountvalue = 2;
    tpurchasepayment dp = cash;
    dp.typekind = 4;
    dp.debit = 10;
    dp.discountvalue = 0;
    tpurchasepayment order = cash;
    order.kind = 2;
    order.debit = 10;
    order.discountvalue = 0;

    tpurchasedocument d = document();
    d.goods = {goods(20, 5, 0, 0, 0)};
    d.payments = {cash, giro, dp, order};
    d.payable = 100 - 100;
    tpurchaseposting p = postpurchase(d);
    auto lines = p.journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    EXPECT_NEAR(net(lines, "CASH"), -49, 1e-9);
    EXPECT_NEAR(net(lines, "CD"), -3, 1e-9);
    EXPECT_NEAR(net(lines, "DP"), -20, 1e-9);
    EXPECT_NEAR(net(lines, "PAY"), -28, 1e-9);
    EXPECT_EQ(p.giros, std::vector<int>{1});
    ASSERT_EQ(p.downpayments.size(), 1u);
    EXPECT_EQ(p.downpayments[0].first, 2);

    d.receivesgoods = false;
    d.payments = {cash, giro};
    p = postpurchase(d);
    lines = p.journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    EXPECT_NEAR(net(lines, "DP"), 50, 1e-9);
    EXPECT_NEAR(net(lines, "CASH"), -49, 1e-9);
    EXPECT_EQ(p.giros, std::vector<int>{1});
    EXPECT_TRUE(p.stock.empty());
}

TEST(PurchasePostings, LineAndHeaderAmounts)
{
    const tpurchasetax ten{10, false}, inside{10, true};
    const tpurchaselineamounts a = purchaselineamounts(2, 100, 29, &ten, 0);
    EXPECT_NEAR(a.tax, 17.1, 1e-9);
    EXPECT_NEAR(a.net, 188.1, 1e-9);
    EXPECT_EQ(purchaselineamounts(2, 100, 29, &inside, 5).tax, 0);
    EXPECT_EQ(purchaselineamounts(2, 100, 29, nullptr, 5).tax, 5); // a tax not known keeps the amount
    bool valid = false;
    EXPECT_DOUBLE_EQ(purchasediscountpercent(30, 2, 100, valid), 15);
    EXPECT_TRUE(valid);
    purchasediscountpercent(30, 0, 100, valid);
    EXPECT_FALSE(valid);
    purchasediscountpercent(30, 2, 0, valid);
    EXPECT_FALSE(valid);
    EXPECT_NEAR(purchaseheaderdiscount(10, 200, 29), 17.1, 1e-9);
    EXPECT_NEAR(purchaseheaderpercent(17.1, 200, 29), 10, 1e-9);
    EXPECT_EQ(purchaseheaderpercent(5, 29, 29), 0);
    EXPECT_EQ(purchaseheaderdiscount(0, 200, 29), 0);
}

// Reward goods: a quantity of 0 brings nothing in and sets no cost price
// (nothing came to cost it), whatever value was typed; one piece at 5 is a
// lot of 1 valued 5 and sets the cost price 5. The journal holds the value
// of both against the reward account (30 + 5 = 35).
TEST(PurchasePostings, ARewardWithoutQuantityBringsNothingInAndOneOfOnePieceDoes)
{
    tpurchasedocument d = document();
    d.rewards = {goods(0, 5, 0, 0, 0), goods(1, 5, 0, 0, 0)};
    d.rewards[0].gross = 30; // typed
    const tpurchaseposting p = postpurchase(d);
    ASSERT_EQ(p.stock.size(), 1u);
    EXPECT_DOUBLE_EQ(p.stock[0].invin, 1);
    EXPECT_DOUBLE_EQ(p.stock[0].invvalue, 5);
    ASSERT_EQ(p.costs.size(), 1u);
    EXPECT_TRUE(p.costs[0].reward);
    EXPECT_DOUBLE_EQ(p.costs[0].costprice, 5);
    const auto lines = p.journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    EXPECT_NEAR(net(lines, "REW"), -35, 1e-9);
}

// A reward's price with its tax inside: the lot holds the price less the
// tax, 5 - 5 x 10/110 = 50/11 a piece; the tax goes to the tax account and
// out of the goods' value.
TEST(PurchasePostings, ARewardsIncludedTaxComesOutOfItsLotValue)
{
    tpurchasedocument d = document();
    d.rewards = {goods(1, 5, 0, 3, 0)};
    const tpurchaseposting p = postpurchase(d);
    ASSERT_EQ(p.stock.size(), 1u);
    EXPECT_NEAR(p.stock[0].invvalue, 50.0 / 11, 1e-9);
    const auto lines = p.journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    EXPECT_NEAR(net(lines, "TAX"), 5.0 / 11, 1e-9);
    EXPECT_NEAR(net(lines, "INV"), 50.0 / 11, 1e-9);
}

TEST(PurchasePostings, ARewardInAUnitWithoutQuantityStopsThePosting)
{
    tpurchasedocument d = document();
    d.rewards = {goods(1, 5, 0, 0, 0, "CRATE")};
    EXPECT_EQ(postpurchase(d).unitnotfound.toStdString(), "CRATE");
}

// Amounts under one unit of a foreign currency count like any other, at
// the document's rate (16,000): two pieces at 0.25 (0.5), one given free
// worth 0.4, 1 of freight and 0.5 off the whole; 1 left owed. Inventory
// (0.5 + 0.4) x 16,000 = 14,400, freight 16,000; the reward 6,400, the
// discount 8,000 and the payable 16,000 against them.
TEST(PurchasePostings, AmountsUnderOneUnitOfAForeignCurrencyPostAtTheRate)
{
    tpurchasedocument d = document();
    d.rate = 16000;
    d.goods = {goods(2, 0.25, 0, 0, 0)};
    d.rewards = {goods(1, 0.4, 0, 0, 0)};
    d.expenses = {{QStringLiteral("FREIGHT"), 1}};
    d.headerdiscount = 0.5;
    d.payable = 0.5 + 1 - 0.5;
    const auto lines = postpurchase(d).journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    const std::pair<const char *, double> expected[] = {
        {"INV", 14400}, {"FREIGHT", 16000}, {"REW", -6400}, {"DISC", -8000}, {"PAY", -16000}};
    for (const auto &[account, amount] : expected)
        EXPECT_NEAR(net(lines, account), amount, 1e-6) << account;
}

// A foreign purchase's tax posts at the document's rate like its goods:
// two pieces at 0.25 with 10% on top (0.05), one at 1.1 with 10% in its
// price (0.1); 16,000 a unit. Inventory 8,000 + 16,000, tax (0.05 + 0.1) x
// 16,000 = 2,400, owed 0.5 + 0.05 + 1.1 = 1.65 x 16,000 = 26,400.
TEST(PurchasePostings, AForeignPurchasesTaxPostsAtTheRate)
{
    tpurchasedocument d = document();
    d.rate = 16000;
    d.goods = {goods(2, 0.25, 0, 2, 0.05), goods(1, 1.1, 0, 3, 0)};
    d.payable = 0.5 + 0.05 + 1.1;
    const tpurchaseposting p = postpurchase(d);
    const auto lines = p.journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    const std::pair<const char *, double> expected[] = {{"INV", 24000}, {"TAX", 2400}, {"PAY", -26400}};
    for (const auto &[account, amount] : expected)
        EXPECT_NEAR(net(lines, account), amount, 1e-6) << account;
    ASSERT_EQ(p.stock.size(), 2u);
    EXPECT_NEAR(p.stock[1].invvalue, 16000, 1e-6); // the price less the tax inside it
}

// Reward goods of a foreign purchase come into stock at the rate, less
// the tax inside their price: two at 0.55 with 10% inside, 0.5 each, 8,000;
// one at 0.5 with 0.05 on top keeps its price, 8,000, its tax owed.
TEST(PurchasePostings, AForeignRewardsLotValueIsAtTheRate)
{
    tpurchasedocument d = document();
    d.rate = 16000;
    d.rewards = {goods(2, 0.55, 0, 3, 0), goods(1, 0.5, 0, 2, 0.05)};
    d.payable = 0.05;
    const tpurchaseposting p = postpurchase(d);
    EXPECT_TRUE(ztest::balancedentry(p.journal.lines()));
    ASSERT_EQ(p.stock.size(), 2u);
    EXPECT_NEAR(p.stock[0].invvalue, 8000, 1e-6);
    EXPECT_NEAR(p.stock[1].invvalue, 8000, 1e-6);
    EXPECT_NEAR(net(p.journal.lines(), "TAX"), (0.1 + 0.05) * 16000, 1e-6);
}

// A foreign return's tax under one unit of its currency is posted at the
// rate as well: a piece at 0.5 with 10% on top, 0.05 x 16,000 = 800.
TEST(PurchasePostings, AForeignReturnsTaxUnderOneUnitPostsAtTheRate)
{
    tpurchasedocument d = document();
    d.rate = 16000;
    d.gainlossacc = QStringLiteral("GL");
    d.goods = {goods(1, 0.5, 0, 2, 0.05)};
    d.payable = 0.55;
    const auto lines = postpurchasereturn(d, {8000}).journal.lines();
    EXPECT_TRUE(ztest::balancedentry(lines));
    EXPECT_NEAR(net(lines, "TAX"), -800, 1e-6);
}

} // namespace
