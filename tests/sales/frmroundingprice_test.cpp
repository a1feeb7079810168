// The rounding-price dialog over the line tools' arithmetic, and what its
// caller applies to the line on OK.
#include "sales/frmroundingprice.h"
#include "dialogtexts.h"
#include "support/qtprint.h"
#include "support/screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A line of 3 x 3,333 (net 9,999, no tax).
constexpr double kqty = 3, kprice = 3333, knet = 9999;

// Each row runs the caller's path without a window: start from the line, set kind and target,
// recompute, then ask what to apply. Kind 0 reaches the target with a new unit price, kind 1 keeps
// the price and takes a discount.
TEST(RoundingPrice, WhatTheCallerApplies)
{
    struct Case {
        const char *what;
        int kind;
        // The bound is a price per piece, compared with target over quantity even for a discount:
        // 9,000 / 3 = 3,000 fails 3,100 although the price stays 3,333.
        double target, lowerbound;
        bool right;
        // At most one of apply and belowcost is set; a refused row with the right sets neither.
        bool apply, belowcost, setdisc;
        double price, discvalue;
    } cases[] = {
        {"a new price", 0, 10000, 0, false, true, false, false, 10000.0 / 3, 0},
        {"a discount sets its amount", 1, 9000, 0, false, true, false, true, kprice, 999},
        {"no discount leaves the amount", 1, 12000, 0, false, true, false, false, kprice, 0},
        {"above the price bound", 0, 10000, 3000, false, true, false, false, 10000.0 / 3, 0},
        {"below the price bound without the right", 0, 9000, 3100, false, false, true, false, 0, 0},
        {"below the price bound with the right: still nothing", 0, 9000, 3100, true, false, false, false, 0, 0},
        {"a discount under the bound", 1, 9000, 3100, false, false, true, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        troundingprice r;
        ASSERT_TRUE(startrounding(r, true, kqty, kprice, knet, 0, knet));
        r.kind = c.kind;
        // 12,000 becomes 9,999 here, which is why that row ends with no discount.
        r.subtotal = c.kind == 1 ? std::min(c.target, knet) : c.target; // the edit's bound
        // Must follow both assignments, since price and discount are worked out from kind and
        // subtotal.
        roundsubtotalchanged(r);
        const troundingapply a = applyroundingprice(r, c.lowerbound, c.right, QStringLiteral("9.99"));
        EXPECT_EQ(a.apply, c.apply);
        EXPECT_EQ(a.belowcost, c.belowcost);
        EXPECT_EQ(a.setdiscvalue, c.setdisc);
        // Refused rows hold placeholder zeros, so price and text are compared only when something
        // applies.
        if (a.apply) {
            EXPECT_DOUBLE_EQ(a.price, c.price);
            EXPECT_EQ(a.disctext, QStringLiteral("9.99"));
        }
        if (a.setdiscvalue)
            EXPECT_DOUBLE_EQ(a.discvalue, c.discvalue);
    }
    EXPECT_FALSE(applyroundingprice(troundingprice{}, 0, true, {}).apply) << "no quantity";
}

TEST(RoundingPrice, DialogFollowsTheKindAndKeepsTheTargetUnderTheGross)
{
    tfrmroundingpricefo d;
    // Both refusals come before the valid call on the same dialog, so a refused line must not
    // spoil a later one.
    EXPECT_FALSE(d.setline(true, 0, kprice, 0, 0, 0)) << "no quantity: no dialog";
    EXPECT_FALSE(d.setline(false, kqty, kprice, knet, 0, knet)) << "no product: no dialog";
    ASSERT_TRUE(d.setline(true, kqty, kprice, knet, 0, knet));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.wtype->count(), 2);
    EXPECT_DOUBLE_EQ(d.wsubtotal->value(), knet);
    EXPECT_DOUBLE_EQ(d.wprice->value(), kprice);

    // typing a target with the keyboard
    d.wsubtotal->setFocus();
    d.wsubtotal->selectAll();
    // No Enter or focus change follows, so the result has to keep up with the typing.
    QTest::keyClicks(d.wsubtotal, QStringLiteral("10000"));
    // The full quotient is kept while the box shows two decimals; 3 x 3,333.33 would give only
    // 9,999.99.
    EXPECT_DOUBLE_EQ(d.rounding().price, 10000.0 / 3);
    EXPECT_DOUBLE_EQ(d.rounding().disc, 0);
    EXPECT_EQ(d.wprice->text(), QStringLiteral("3333.33"));

    // a discount: the target is cut to the gross, and stays under it
    d.wtype->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(d.wsubtotal->value(), knet);
    EXPECT_DOUBLE_EQ(d.wsubtotal->maximum(), knet);
    EXPECT_DOUBLE_EQ(d.rounding().disc, 0);
    EXPECT_DOUBLE_EQ(d.wprice->value(), kprice);
    d.wsubtotal->selectAll();
    QTest::keyClicks(d.wsubtotal, QStringLiteral("12000"));
    // The spin box can refuse a digit that would pass its maximum, so just the bound is checked,
    // not an exact value.
    EXPECT_LE(d.wsubtotal->value(), knet);
    d.wsubtotal->setValue(9000);
    // 999 off 9,999 is 9.991 %, shown with two decimals.
    EXPECT_EQ(d.wdisc->text(), QStringLiteral("9.99"));
    EXPECT_DOUBLE_EQ(d.rounding().subtotal, 9000);

    // back to a new price: no bound, no discount
    d.wtype->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(d.wsubtotal->maximum(), 1e38);
    // The 9,000 entered as a discount target survives the switch and now gives 9,000 / 3.
    EXPECT_DOUBLE_EQ(d.rounding().price, 3000);
    EXPECT_DOUBLE_EQ(d.wdisc->value(), 0);

    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
}

TEST(RoundingPrice, DialogTextsInBothLanguages)
{
    for (const char *file : {"english-standard.txt", "Indonesia.txt"}) {
        SCOPED_TRACE(file);
        // Declared before the dialog, so the texts outlive it.
        ztest::shippedtexts texts(file);
        tfrmroundingpricefo d;
        ASSERT_TRUE(d.setline(true, kqty, kprice, knet, 0, knet));
        EXPECT_FALSE(d.windowTitle().isEmpty());
        for (int i = 0; i < d.wtype->count(); ++i)
            EXPECT_FALSE(d.wtype->itemText(i).isEmpty()) << i;
        for (QLabel *l : d.findChildren<QLabel *>())
            EXPECT_FALSE(l->text().isEmpty());
        d.wtype->setCurrentIndex(1);
        // Gives the picture a real discount instead of an untouched line.
        d.wsubtotal->setValue(9000);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // The first two letters of the file name keep the two languages' pictures apart.
        ztest::screenshot(&d, QStringLiteral("frmroundingprice-") + QString::fromLatin1(file).left(2));
    }
}

} // namespace
