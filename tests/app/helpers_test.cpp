/*
 * Table-driven tests pin down pure helper functions for discounts, sales prices, payment terms,
 * comparisons, unit quantities, parent groups, lookups and the latest date. Most tests hold rows
 * of inputs and expected results, loop over them and name the current row in a trace, so a failure
 * points at its row. The unit tests share one fixture list of units whose bad entries check that
 * conversion still ends. Where a helper fetches data through a callable, the test passes a lambda
 * that records or counts the calls, so how the data is read is checked along with the result.
 */
#include "app/helpers.h"
#include "app/texthelpers.h"

#include <gtest/gtest.h>

#include <QHash>

#include <optional>

namespace {

// Converts to a UTF-8 std::string, so that results compare directly with the plain literals in the
// tables and a mismatch prints as readable text.
std::string s(const QString &t)
{
    return t.toStdString();
}

} // namespace

// Terms apply left to right to the remaining unit price, and the total taken off is multiplied by
// the quantity. "10%+5%+$2000" on 100000 goes 90000, 85500, 83500, so 16500 for one and 49500 for
// three. An amount is therefore per unit, not per line.
TEST(Helpers, DiscountValue)
{
    struct Case {
        const char *discount;
        double price, quantity;
        std::optional<double> expected; // nullopt: conversion error
    } cases[] = {
        {"10%+5%+$2000", 100000, 1, 16500},
        {"10%+5%+$2000", 100000, 3, 49500},
        {"", 100, 1, 0},
        {"0", 100, 1, 0},
        {"0%", 100, 1, 0},
        {"$0", 100, 1, 0},
        {"0%+0", 100, 1, 0},
        {" 10 % ", 200, 2, 40},
        {"$150", 100, 1, 150}, // not limited to the price
        {"$0.5+10%", 100, 2, 20.9}, // an amount under one is taken off too
        {"0.5%", 200, 1, 1},        // and so is a percentage under one
        {"-5%+$-3", 100, 1, 0}, // terms of 0 or less change nothing
        {"10", 50, 1, 5},       // a bare number is a percentage
        {"10%+", 100, 1, std::nullopt},
        {"10%++5%", 100, 1, std::nullopt},
        {"abc%", 100, 1, std::nullopt},
        {"10,5%", 100, 1, std::nullopt}, // the decimal separator is '.'
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.discount);
        // The optional keeps an expected discount of 0, which an empty text gives, apart from a
        // text that must throw.
        if (c.expected) {
            EXPECT_DOUBLE_EQ(getdiscountvalue(c.discount, c.price, c.quantity), *c.expected);
        } else {
            EXPECT_THROW(getdiscountvalue(c.discount, c.price, c.quantity), ConversionError);
        }
    }
}

// The search starts at the requested level and steps down past prices of 0. Quantity breaks matter
// only once it reaches level 1: the highest break reached sets the price, and salesprice1 applies
// below them. So level 3 at quantity 10 gives 90 only after salesprice2 is zeroed too.
TEST(Helpers, SalesPriceByLevelAndQuantity)
{
    const QVariantMap base{{"salesprice1", 100.0},  {"salesprice2", 120.0},  {"salesprice3", 0.0},
                           {"salesdiscqty1", 5.0},   {"salesdiscprice1", 95.0},
                           {"salesdiscqty2", 10.0},  {"salesdiscprice2", 90.0},
                           {"salesdiscqty3", 20.0},  {"salesdiscprice3", 85.0}};
    // Works on a copy of base, so one row's changes can't leak into the next.
    auto with = [&](std::initializer_list<std::pair<const char *, double>> changes) {
        QVariantMap m = base;
        for (const auto &[k, v] : changes)
            m[k] = v;
        return m;
    };
    struct Case {
        const char *name;
        QVariantMap row;
        int level;
        double quantity, expected;
    } cases[] = {
        {"level 3 without a price takes level 2", base, 3, 1, 120},
        {"level 3 and 2 without a price fall to the breaks", with({{"salesprice2", 0}}), 3, 10, 90},
        {"level 1 at the second break", base, 1, 10, 90},
        {"level 1 at the third break", base, 1, 25, 85},
        {"level 1 at the first break", base, 1, 5, 95},
        {"level 1 below every break", base, 1, 4, 100},
        {"level 0 counts as level 1", base, 0, 1, 100},
        {"a break of 0 is off", with({{"salesdiscqty3", 0}}), 1, 25, 90},
        // a break under one (half a kilo) holds from that quantity
        {"a break of a fraction", with({{"salesdiscqty1", 0.5}}), 1, 0.5, 95},
        {"a break price of 0 is returned", with({{"salesdiscprice2", 0}}), 1, 10, 0},
        {"level 7 falls down to level 2", base, 7, 1, 120},
        {"a level beyond the columns counts them as 0", with({{"salesprice2", 0}}), 9, 1, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(getsalesprice(c.row, c.level, c.quantity), c.expected);
    }
}

TEST(Helpers, SalesPriceReadsOnlyThroughTheRow)
{
    // Records the column names in the order they are asked for, which the exact list comparison
    // below relies on.
    QStringList asked;
    const ProductPriceRow row = [&](const QString &column) {
        asked << column;
        return column == "salesprice4" ? 42.0 : 0.0;
    };
    EXPECT_DOUBLE_EQ(getsalesprice(row, 5, 1), 42);
    // Level 5 gives 0 and level 4 gives 42, so the search must end there: reading a lower level or
    // a break column would lengthen this list and fail the test.
    EXPECT_EQ(asked, QStringList({"salesprice5", "salesprice4"}));
}

// The day counts decide which halves appear, not the percentage: 2.5 with 0 discount days gives
// just "N/30", while 0 percent with 10 days is still written as "0/10". The percentage is rounded
// to two decimals (2.456 becomes 2.46) and loses a leading zero (".5").
TEST(Helpers, FormatPaymentTerms)
{
    struct Case {
        double percent;
        int discountdays, netdays;
        const char *expected;
    } cases[] = {
        {2, 10, 30, "2/10 N/30"}, {2.5, 0, 30, "N/30"}, {2, 10, 0, "2/10"},
        {2.5, 10, 30, "2.5/10 N/30"}, {2.456, 7, 0, "2.46/7"}, {0.5, 10, 0, ".5/10"},
        {0, 10, 30, "0/10 N/30"}, {0, 0, 0, ""}, {12.1, 14, 60, "12.1/14 N/60"},
        {3, 1, 1, "3/1 N/1"}, // a single day either way
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(s(formatpaymentterms(c.percent, c.discountdays, c.netdays)), c.expected);
    }
}

// The two halves are recognised by their form, not their position, so "N/30 2/10" reads the same
// as "2/10 N/30".
TEST(Helpers, ParsePaymentTerms)
{
    struct Case {
        const char *text;
        double percent;
        int discountdays, netdays;
        bool fails = false;
    } cases[] = {
        {"N/45", 0, 0, 45},
        {"2/10 N/30", 2, 10, 30},
        {"  2.5/10   ", 2.5, 10, 0},
        {"", 0, 0, 0},
        {"2/10  N/30", 2, 10, 0},      // a double blank leaves the second half unread
        {"2/10 N/30 x", 2, 10, 0},     // so does a third part
        {"N/30 2/10", 2, 10, 30},
        {"2/10/5 N/30", 0, 0, 30},     // a part of three pieces is skipped
        {".5/10", 0.5, 10, 0},
        {"x/10", 0, 0, 0, true},
        {"2/ten", 0, 0, 0, true},
        {"N/3.5", 0, 0, 0, true},
        {"/10 N/30", 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at -1, a value no valid row expects, shows up an output that the parser leaves
        // unset.
        double percent = -1;
        int discountdays = -1, netdays = -1;
        if (c.fails) {
            EXPECT_THROW(parsepaymentterms(c.text, percent, discountdays, netdays), ConversionError);
        } else {
            parsepaymentterms(c.text, percent, discountdays, netdays);
        }
        // These checks also run after a throw. The failing rows expect zeros, so "2/ten" must not
        // leave the 2 behind in percent.
        EXPECT_DOUBLE_EQ(percent, c.percent);
        EXPECT_EQ(discountdays, c.discountdays);
        EXPECT_EQ(netdays, c.netdays);
    }
}

// Only terms that the text can carry belong here: a percentage beyond two decimals, or one with 0
// discount days, would not come back unchanged.
TEST(Helpers, PaymentTermsTextReadsBack)
{
    struct Case {
        double percent;
        int discountdays, netdays;
    } cases[] = {{2, 10, 30}, {0, 10, 30}, {0.5, 5, 0}, {12.25, 14, 60}, {0, 0, 45}};
    for (const Case &c : cases) {
        const QString text = formatpaymentterms(c.percent, c.discountdays, c.netdays);
        SCOPED_TRACE(s(text));
        const PaymentTerms t = parsepaymentterms(text);
        EXPECT_DOUBLE_EQ(t.discountpercent, c.percent);
        EXPECT_EQ(t.discountdays, c.discountdays);
        EXPECT_EQ(t.netdays, c.netdays);
    }
}

// Blanks around the operator are ignored and an empty operator lets the pair pass, while unknown
// spellings such as "=>" and "==" give false even where the numbers would satisfy them.
TEST(Helpers, CompareValues)
{
    struct Case {
        const char *op;
        double first, second;
        bool expected;
    } cases[] = {
        {"", 1, 2, true},     {"=", 2, 2, true},    {"=", 1, 2, false}, {"<>", 1, 2, true},
        {">=", 2, 2, true},   {" >= ", 3, 2, true}, {" >= ", 1, 2, false}, {"<=", 2, 2, true},
        {">", 2, 2, false},   {"<", 1, 2, true},    {"=>", 3, 2, false}, {"==", 2, 2, false},
        {"   ", 1, 2, true},
    };
    for (const Case &c : cases) {
        // The quotes make an empty or blank operator visible in the failure message.
        SCOPED_TRACE(std::string("'") + c.op + "' " + std::to_string(c.first));
        EXPECT_EQ(comparevalues(c.op, c.first, c.second), c.expected);
    }
}

// The number in an entry counts units of the base named after it, so a carton is 144 PCS directly
// and its 12 boxes follow from 144 / 12.
class UnitTexts : public ::testing::Test {
protected:
    // One family with PCS as its base, one of weights, and units with bad
    // data: a pair whose bases name each other, and a unit of quantity 0.
    UnitList units{
        {"BOX", 12, "PCS", "Box"},        {"CTN", 144, "PCS", "Carton"},
        {"PCS", 1, "PCS", "Pieces"},      {"GR", 1, "GR", "Gram"},
        {"KG", 1000, "GR", "Kilogram"},   {"LOOPA", 2, "LOOPB", "Loop A"},
        {"LOOPB", 1, "LOOPA", "Loop B"},  {"ZERO", 0, "PCS", "Zero"},
    };
};

// The value is converted to the default unit, then split from the largest unit down in whole
// counts, with the remainder left to the default unit. 301 pieces give 2 cartons (288), 1 box (12)
// and 1 piece. Units with a count of 0 are left out, so nothing and negative values give an empty
// text.
TEST_F(UnitTexts, QtyToUnitsText)
{
    struct Case {
        const char *name, *defaultunit, *currentunit;
        double value;
        const char *expected;
    } cases[] = {
        {"every unit of the chain", "PCS", "PCS", 301, "2 Carton 1 Box 1 Pieces"},
        {"whole boxes", "PCS", "PCS", 24, "2 Box"},
        {"nothing", "PCS", "PCS", 0, ""},
        {"one piece", "PCS", "PCS", 1, "1 Pieces"},
        {"half a piece", "PCS", "PCS", 0.5, "0.5 Pieces"},
        {"given in the largest unit", "PCS", "CTN", 2, "2 Carton"},
        {"given in boxes", "PCS", "BOX", 13, "1 Carton 1 Box"},
        {"half a carton is six boxes", "PCS", "CTN", 0.5, "6 Box"},
        {"half a box is six pieces", "PCS", "BOX", 0.5, "6 Pieces"},
        {"below one piece keeps the unit", "PCS", "PCS", 12.5, "1 Box 0.5 Pieces"},
        {"rest rounded to three decimals", "PCS", "PCS", 1.23456, "1.235 Pieces"},
        {"negative quantity", "PCS", "PCS", -5, ""},
        {"other family", "GR", "KG", 2.5, "2 Kilogram 500 Gram"},
        {"missing current unit", "PCS", "NONE", 5, ""},
        {"missing default unit", "NONE", "PCS", 5, ""},
        {"default unit of quantity 0", "ZERO", "PCS", 5, ""},
        {"bases naming each other", "LOOPB", "LOOPA", 3, "6 Loop B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s(qtytounitstext(units, c.defaultunit, c.currentunit, c.value)), c.expected);
    }
}

TEST_F(UnitTexts, QtyToUnitsTextWithADefaultAboveTheBase)
{
    // Counted in boxes: a carton holds 12 of them, pieces are not shown.
    EXPECT_EQ(s(qtytounitstext(units, "BOX", "BOX", 30)), "2 Carton 6 Box");
    // 18 pieces are 1.5 boxes; as the default unit is the smallest one shown, it takes the
    // fraction.
    EXPECT_EQ(s(qtytounitstext(units, "BOX", "PCS", 18)), "1.5 Box");
}

TEST_F(UnitTexts, QtyToUnitsTextOfTwoUnitsOfOneSizeNamesTheFirstByCode)
{
    // a dozen holds as many pieces as a box: the box, first by its code, is shown
    UnitList withdozen = units;
    // Placed at the front, so that picking by list order would name Dozen and fail.
    withdozen.prepend({"DOZ", 12, "PCS", "Dozen"});
    EXPECT_EQ(s(qtytounitstext(withdozen, "PCS", "PCS", 25)), "2 Box 1 Pieces");
}

TEST_F(UnitTexts, QtyToUnitsTextEndsOnHugeAndOddValues)
{
    EXPECT_EQ(s(qtytounitstext(units, "PCS", "PCS", 1e300)), "6.94444444444444E297 Carton");
    // Infinity and NaN have no whole count to split off, so the expected text is empty.
    EXPECT_EQ(s(qtytounitstext(units, "PCS", "PCS", std::numeric_limits<double>::infinity())), "");
    EXPECT_EQ(s(qtytounitstext(units, "PCS", "PCS", std::numeric_limits<double>::quiet_NaN())), "");
    EXPECT_EQ(s(qtytounitstext({}, "PCS", "PCS", 3)), "");
}

// Expresses the value in the default unit alone, without splitting. A missing default unit leaves
// a bare number, and a missing current unit makes the quantity 0.
TEST_F(UnitTexts, QtyToUnitText)
{
    struct Case {
        const char *name, *defaultunit, *currentunit;
        double value;
        const char *expected;
    } cases[] = {
        {"same unit", "PCS", "PCS", 3, "3 Pieces"},
        {"boxes in pieces", "PCS", "BOX", 2, "24 Pieces"},
        {"pieces in boxes, not rounded", "BOX", "PCS", 1, "0.0833333333333333 Box"},
        {"missing current unit", "PCS", "NONE", 2, "0 Pieces"},
        {"missing default unit", "NONE", "PCS", 2, "0"},
        {"missing unit given in itself", "NONE", "NONE", 2, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s(qtytounittext(units, c.defaultunit, c.currentunit, c.value)), c.expected);
    }
}

TEST_F(UnitTexts, UnitRatio)
{
    EXPECT_DOUBLE_EQ(unitRatio(units, "BOX", "PCS"), 12);
    EXPECT_DOUBLE_EQ(unitRatio(units, "PCS", "BOX"), 1.0 / 12);
    // Equal codes give 1 without needing an entry in the list, which is why "NONE" given in itself
    // reads "2" in the test above.
    EXPECT_DOUBLE_EQ(unitRatio(units, "NONE", "NONE"), 1);
    EXPECT_DOUBLE_EQ(unitRatio(units, "NONE", "PCS"), 0);
    EXPECT_DOUBLE_EQ(unitRatio(units, "ZERO", "PCS"), 0);
    EXPECT_DOUBLE_EQ(unitRatio(units, "box", "PCS"), 0); // codes compare exactly
}

// The given ids come first, repeats included, followed by their ancestors level by level, each
// added once. For "X;D" the first level finds Y and P; Y then leads to P again, which is not
// repeated.
TEST(Helpers, ParentGroups)
{
    const QHash<QString, QString> parent{
        {"A", "P"}, {"B", ""}, {"P", ""}, {"C", "Q"}, {"Q", "R"}, {"R", "C"}, // C, Q, R a cycle
        {"S", "S"}, {"D", "P"}, {"X", "Y"}, {"Y", "P"},
    };
    int lookups = 0;
    const ParentLookup parentsof = [&](const QStringList &ids) {
        ++lookups;
        QStringList found;
        for (const QString &id : ids) {
            const QString p = parent.value(id);
            // Ids without a parent add nothing, which lets the climb end at a root.
            if (!p.isEmpty() && !found.contains(p))
                found << p;
        }
        return found;
    };
    const IdQuote quote = [](const QString &id) {
        // Doubles inner quotes as SQL literals require; the copy is needed because replace changes
        // the string in place.
        return u'\'' + QString(id).replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    struct Case {
        const char *ids, *expected;
    } cases[] = {
        {"A;B", "'A','B','P'"},
        {"B", "'B'"},
        {"C", "'C','Q','R'"},
        {"S", "'S'"},
        {"X;D", "'X','D','Y','P'"},
        {"A;A", "'A','A','P'"},
        {"", "''"},
        {"it's", "'it''s'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ids);
        lookups = 0;
        EXPECT_EQ(s(getparentgroups(c.ids, parentsof, quote)), c.expected);
        // Guards against a lookup per id or an endless climb: the cycle from C needs three
        // level-wise lookups, for C, Q and R, before it meets C again.
        EXPECT_LE(lookups, 4);
    }
}

TEST(Helpers, FindLookupIndex)
{
    const QStringList values{"xyz", "ABC", "abc"};
    // Case is ignored and the first match wins, so "ABC" at 1 is found before the exact "abc" at
    // 2. "ab" shows that a prefix is no match.
    EXPECT_EQ(findlookupindex(values, "abc"), 1);
    EXPECT_EQ(findlookupindex(values, "XYZ"), 0);
    EXPECT_EQ(findlookupindex(values, "ab"), -1);
    EXPECT_EQ(findlookupindex({}, "ab"), -1);
}

TEST(Helpers, MaxDate)
{
    // The time is midnight at the start of that last day, so later times on 31 December 9999
    // compare as greater.
    EXPECT_EQ(maxdate(), QDateTime(QDate(9999, 12, 31), QTime(0, 0, 0)));
}
