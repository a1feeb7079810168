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
}

} // namespace
