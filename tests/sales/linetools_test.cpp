// Rounding a line's total and counting its quantity on the keypad.
#include "sales/linetools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RoundingPrice, PriceOrDiscountToReachATarget)
{
    // a line of 3 x 3,333 without tax: net 9,999
    troundingprice r;
    EXPECT_FALSE(startrounding(r, true, 0, 3333, 0, 0, 0)); // no quantity: no dialog
    EXPECT_FALSE(startrounding(r, false, 3, 3333, 9999, 0, 9999));
    ASSERT_TRUE(startrounding(r, true, 3, 3333, 9999, 0, 9999));
    EXPECT_DOUBLE_EQ(r.subtotal, 9999);
    EXPECT_DOUBLE_EQ(r.disc, 0);

    struct Case {
        const char *what;
        int kind;
        double target;
        double price, disc, discount, subtotal;
    } cases[] = {
        {"a new price", 0, 10000, 10000.0 / 3, 0, 0, 10000},
        {"a discount", 1, 9000, 3333, (9999 - 9000) / 9999.0 * 100, 999, 9000},
        {"a discount never above the gross", 1, 12000, 3333, 0, 0, 9999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startrounding(r, true, 3, 3333, 9999, 0, 9999));
        r.subtotal = c.target;
        roundsubtotalchanged(r);
        r.kind = c.kind;
        roundkindchanged(r);
        EXPECT_DOUBLE_EQ(r.price, c.price);
        EXPECT_NEAR(r.disc, c.disc, 1e-9);
        EXPECT_NEAR(roundingdiscount(r), c.discount, 1e-9);
        EXPECT_DOUBLE_EQ(r.subtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(r.upperbound, c.kind == 1 ? 9999 : 1e38);
    }
}

// A line of no value (3 free pieces: gross and net 0) has no discount to
// show, whichever kind is chosen and whatever target is typed.
TEST(RoundingPrice, ALineOfNoValueHasNoDiscount)
{
    troundingprice r;
    ASSERT_TRUE(startrounding(r, true, 3, 0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(r.disc, 0);
    r.kind = 1;
    roundkindchanged(r);
    EXPECT_DOUBLE_EQ(r.disc, 0);
    EXPECT_DOUBLE_EQ(r.upperbound, 0);
    EXPECT_DOUBLE_EQ(r.subtotal, 0);
    r.subtotal = 0;
    roundsubtotalchanged(r);
    EXPECT_DOUBLE_EQ(r.disc, 0);
    EXPECT_DOUBLE_EQ(r.price, 0);
    EXPECT_DOUBLE_EQ(roundingdiscount(r), 0);
}

TEST(QtyKeypad, ScansAndExpressions)
{
    tqtykeypad k;
    k.start(QStringLiteral("P1"), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(k.scan(QStringLiteral("P1")));
    EXPECT_DOUBLE_EQ(k.total(), 5);
    EXPECT_FALSE(k.scan(QStringLiteral("8991001"))); // the alias is not the line's code
    EXPECT_DOUBLE_EQ(k.total(), 5);

    k.start(QStringLiteral("P1"), 0);
    k.back();
    k.back(); // back on an empty expression
    EXPECT_EQ(k.expression().toStdString(), "");
    for (const char *key : {"1", "2", "*", "3", "+", "4"})
        k.key(QString::fromLatin1(key));
    k.enter();
    EXPECT_EQ(k.expression().toStdString(), "40");
    EXPECT_DOUBLE_EQ(k.total(), 40);
    k.scan(QStringLiteral("P1"));
    EXPECT_DOUBLE_EQ(k.total(), 41);

    k.start(QStringLiteral("P1"), 1);
    k.key(QStringLiteral("*("));
    EXPECT_ANY_THROW(k.enter()); // unreadable: the evaluator's error, nothing changed
    EXPECT_DOUBLE_EQ(k.total(), 1);
    EXPECT_EQ(k.expression().toStdString(), "1*(");

    // a calculation typed whole into the scan box; a code (digits alone, an
    // id) is none and changes nothing
    k.start(QStringLiteral("P1"), 1);
    EXPECT_TRUE(k.calculate(QStringLiteral("12x3+4")));
    EXPECT_DOUBLE_EQ(k.total(), 40);
    for (const char *code : {"8991001", "P1", "P-1", ""})
        EXPECT_FALSE(k.calculate(QString::fromLatin1(code))) << code;
    EXPECT_DOUBLE_EQ(k.total(), 40);
    EXPECT_ANY_THROW(k.calculate(QStringLiteral("2*(")));
    EXPECT_DOUBLE_EQ(k.total(), 40);
}

// A taxed line (3 x 70,000 and 11 %: net 233,100) rounded to 225,000: the
// price or the discount is worked out before the tax, so the net the line
// then has is the target, never above it.
TEST(RoundingPrice, ATaxedLineReachesTheTargetWithItsTax)
{
    troundingprice r;
    ASSERT_TRUE(startrounding(r, true, 3, 70000, 210000, 0, 233100));
    EXPECT_DOUBLE_EQ(r.subtotal, 233100);
    r.subtotal = 225000;
    roundsubtotalchanged(r);
    EXPECT_LE(r.price * 3 * 1.11, 225000 + 1e-6);
    EXPECT_NEAR(r.price * 3 * 1.11, 225000, 1e-6);
    r.kind = 1;
    roundkindchanged(r);
    EXPECT_DOUBLE_EQ(r.upperbound, 233100);
    EXPECT_DOUBLE_EQ(r.price, 70000);
    const double discount = roundingdiscount(r);
    EXPECT_NEAR((210000 - discount) * 1.11, 225000, 1e-6);
    EXPECT_NEAR(r.disc, discount / 210000 * 100, 1e-9);

    // a line discounted already: the tax is 11% of 210,000 less 10,000
    ASSERT_TRUE(startrounding(r, true, 3, 70000, 210000, 10000, 222000));
    EXPECT_NEAR(r.taxfactor, 1.11, 1e-12);
    roundsubtotalchanged(r);
    EXPECT_NEAR(r.price, 200000.0 / 3, 1e-6);
}

} // namespace
