// The cashier's totals as the sales document computes them: a line's tax
// and net, the sale's total with extra taxes, its second discount, expenses
// and the reward goods' tax, the change given back, and the percents that
// an amount typed gives (none of a zero base).
#include "pos/engine/postotals.h"
#include "sales/engine/salestotals.h"

#include <gtest/gtest.h>

namespace {

TEST(PosTotals, ALinesTaxAndNet)
{
    struct tcase {
        double gross, discount;
        bool inclusive;
        double tax, net;
    };
    const tcase cases[] = {{100000, 10000, false, 9000, 99000}, {100000, 10000, true, 0, 90000}};
    for (const tcase &c : cases) {
        const ttaxrate ten{10, c.inclusive};
        const double tax = linetax(c.gross, c.discount, &ten, -1);
        EXPECT_DOUBLE_EQ(tax, c.tax);
        EXPECT_DOUBLE_EQ(linenet(c.gross, c.discount, tax), c.net);
    }
    // a tax not found keeps what the line had
    EXPECT_DOUBLE_EQ(linetax(100, 0, nullptr, 7), 7);
}

TEST(PosTotals, TheSaleTotalAndTheChange)
{
    tsalestotals t;
    t.extratax2 = 2000;
    t.valuedisc2 = 5000;
    t.amtexpenses = 3000;
    t.sumtax = 500; // the reward goods' tax is charged, their gross is not
    sumtotals(t, {{1, 90000, 0, 9000, 99000}});
    EXPECT_DOUBLE_EQ(t.amtnetto, 101000);
    EXPECT_DOUBLE_EQ(t.salesnet, 99500);
    EXPECT_DOUBLE_EQ(poschange(120000, t.salesnet, 0, 0), 20500);
    EXPECT_DOUBLE_EQ(poschange(120000, t.salesnet, 1000, 250), 21250);
}

// The sums of two lines: items, gross, line discounts and tax, each
// line counted once; the discounts with the sale's own.
TEST(PosTotals, TheLinesSums)
{
    tsalestotals t;
    t.valuedisc2 = 100;
    sumtotals(t, {{2, 2000, 150, 185, 2035}, {3, 7500, 0, 750, 8250}});
    EXPECT_DOUBLE_EQ(t.amtitem, 5);
    EXPECT_DOUBLE_EQ(t.amtbrutto, 9500);
    EXPECT_DOUBLE_EQ(t.amtdisc, 150);
    EXPECT_DOUBLE_EQ(t.amttax, 935);
    EXPECT_DOUBLE_EQ(t.amtalldisc, 250);
    EXPECT_DOUBLE_EQ(t.amtnetto, 10285);
    EXPECT_DOUBLE_EQ(t.salesnet, 10185);
    EXPECT_EQ(t.linecount, 2);
}

TEST(PosTotals, TheSecondDiscountBothWaysAndAZeroBase)
{
    EXPECT_DOUBLE_EQ(documentdiscount(5, 200000, 20000), 9000);
    EXPECT_DOUBLE_EQ(documentdiscountpercent(9000, 200000, 20000), 5);
    EXPECT_DOUBLE_EQ(documentdiscountpercent(9000, 20000, 20000), 0); // nothing to take a percent of
    EXPECT_DOUBLE_EQ(documentdiscount(0, 200000, 20000), 0);
}

} // namespace
