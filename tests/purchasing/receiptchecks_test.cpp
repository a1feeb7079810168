// The checks before a requisition's or a goods receipt's save, from the
// document's values alone: the first empty box in the order the boxes are
// named, then the rates of a receipt that would make its prices or its
// stock values negative or nothing.
#include "purchasing/engine/prepurchasedocmodule.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
std::string keys(const tpurchasecheck &c) { return s(c.keys.join(u' ')); }

TEST(PrepurchaseSaveChecks, OnlyTheFirstEmptyBoxIsNamed)
{
    for (const bool receipt : {false, true}) {
        SCOPED_TRACE(receipt ? "receipt" : "requisition");
        tprepurchasecheckvalues v;
        v.receipt = receipt;
        v.transid = QStringLiteral("  ");
        struct tstep {
            std::function<void(tprepurchasecheckvalues &)> fill;
            const char *keys, *focus;
            bool receiptonly = false;
        };
        const tstep steps[] = {
            {[](tprepurchasecheckvalues &) {}, "str_transid str_notblank", "purchaseid"},
            {[](tprepurchasecheckvalues &x) { x.transid = QStringLiteral("GR1"); }, "str_supplier str_notblank",
             "supplierid"},
            {[](tprepurchasecheckvalues &x) { x.supplier = QStringLiteral("V1"); }, "str_currency str_notblank",
             "currtrans"},
            {[](tprepurchasecheckvalues &x) { x.currency = QStringLiteral("IDR"); }, "str_shipment str_notblank",
             "shipment", true},
            {[](tprepurchasecheckvalues &x) { x.shipment = true; }, "str_division str_notblank", "division"},
            {[](tprepurchasecheckvalues &x) { x.division = QStringLiteral("HO"); }, "str_product str_notblank",
             "productid"},
            {[](tprepurchasecheckvalues &x) { x.lines = 1; }, "", ""},
        };
        for (const tstep &st : steps) {
            st.fill(v);
            if (st.receiptonly && !receipt)
                continue;
            const tpurchasecheck c = checkprepurchasesave(v);
            EXPECT_EQ(keys(c), st.keys);
            EXPECT_EQ(s(c.focus), st.focus);
        }
    }
}

// A cost price of 5,000 rupiah: the price is 5,000 x used / default (the
// factor 1 where the default rate is not above 0) unless the order gave
// it, the stock value that price x default / used (1 where the rate used is
// not above 0).
TEST(PrepurchaseSaveChecks, AReceiptIsRefusedARateThatTurnsItsPriceOrStockValueNegative)
{
    struct tcase {
        double ratedefault, rateused;
        bool fromorder;
        const char *focus; // empty: saved
    };
    const tcase cases[] = {
        {16000, 1, false, ""},              // 0.3125 a bar, in stock at 5,000
        {-16000, 1, false, "ratedefault"},  // 5,000 a bar, in stock at -80,000,000
        {-16000, 1, true, "ratedefault"},   // the order's price, in stock at -16,000 times it
        {16000, -1, false, "rateused"},     // -0.3125 a bar, in stock at -0.3125
        {16000, -1, true, ""},              // the order's price, in stock at it
        {0, 1, false, "ratedefault"},       // 5,000 a bar, in stock at 0: for nothing
        {16000, 0, false, "rateused"},      // 0 a bar
        {16000, 0, true, ""},               // the order's price, in stock at it
        {0, 1, true, "ratedefault"},        // the order's price, in stock at 0
        {-16000, -1, false, ""},            // both factors 1: 5,000, in stock at 5,000
        {-16000, 0, false, ""},             // both factors 1 again
        {0, -1, false, ""},                 // both factors 1 again
        {1, -16000, false, "rateused"},     // the rupiah at 1: -80,000,000 a bar
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.ratedefault) + " " + std::to_string(c.rateused) + (c.fromorder ? " order" : ""));
        tprepurchasecheckvalues v;
        v.receipt = true;
        v.fromorder = c.fromorder;
        v.transid = QStringLiteral("GR1");
        v.supplier = QStringLiteral("V1");
        v.currency = QStringLiteral("USD");
        v.division = QStringLiteral("HO");
        v.shipment = true;
        v.lines = 1;
        v.ratedefault = c.ratedefault;
        v.rateused = c.rateused;
        const tpurchasecheck r = checkprepurchasesave(v);
        EXPECT_EQ(s(r.focus), c.focus);
        EXPECT_EQ(keys(r), *c.focus ? "str_ratenotpositive" : "");
        // a requisition holds no amounts: its rates are not looked at
        v.receipt = false;
        EXPECT_TRUE(checkprepurchasesave(v).ok());
    }
}

} // namespace
