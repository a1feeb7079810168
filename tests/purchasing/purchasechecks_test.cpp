// The checks of purchase documents from the document's values alone: the
// first refusal of a save, the paid-in-full mark, the stock ceilings of a
// purchase and of a return, what an invoice still lets go back, the gain or
// loss of a return and whether it settles its invoice; and the lots a
// return takes when it is held to the lots of its invoice.
#include "ledger/stock/fifostock.h"
#include "purchasing/engine/purchasechecks.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
std::string keys(const tpurchasecheck &c) { return s(c.keys.join(u' ')); }

tpurchasecheckvalues complete()
{
    tpurchasecheckvalues v;
    v.transid = QStringLiteral("PB00001");
    v.supplier = QStringLiteral("SUP1");
    v.purchaser = QStringLiteral("EMP1");
    v.currency = QStringLiteral("IDR");
    v.shipment = 0;
    v.total = 1000;
    v.lines = 1;
    return v;
}

TEST(PurchaseSaveChecks, OnlyTheFirstMissingFieldIsNamed)
{
    tpurchasecheckvalues v;
    v.shipment = -1;
    struct tstep {
        std::function<void(tpurchasecheckvalues &)> fill;
        const char *keys, *focus;
    };
    const tstep steps[] = {
        {[](tpurchasecheckvalues &) {}, "str_transid str_notblank", "purchaseid"},
        {[](tpurchasecheckvalues &x) { x.transid = QStringLiteral("PB1"); }, "str_supplier str_notblank", "supplierid"},
        {[](tpurchasecheckvalues &x) { x.supplier = QStringLiteral("S"); }, "str_purchaser str_notblank", "purchaser"},
        {[](tpurchasecheckvalues &x) { x.purchaser = QStringLiteral("E"); }, "str_currency str_notblank", "currtrans"},
        {[](tpurchasecheckvalues &x) { x.currency = QStringLiteral("IDR"); }, "str_shipment str_notblank", "shipment"},
        {[](tpurchasecheckvalues &x) { x.shipment = 0; }, "", ""},
    };
    for (const tstep &st : steps) {
        st.fill(v);
        const tpurchasecheck c = checkpurchasesave(v);
        EXPECT_EQ(keys(c), st.keys);
        EXPECT_EQ(s(c.focus), st.focus);
    }
    // a return names its missing line after the same fields
    v.lines = 0;
    EXPECT_EQ(keys(checkreturnsave(v)), "str_product str_notblank");
}

// A discount off the whole below zero, and rates whose factor into the
// company's currency is nothing or less, stop a purchase, an order and a
// return alike; a rate used of 0 counts as 1 and passes.
TEST(PurchaseSaveChecks, ADiscountBelowZeroOrARateTurningAmountsIntoNothingIsRefused)
{
    struct tcase {
        double discount, ratedefault, rateused;
        const char *keys, *focus;
    };
    const tcase cases[] = {
        {-0.01, 1, 1, "str_discountnegative", "purchasevaluedisc"},
        {0, 0, 1, "str_ratenotpositive", "ratedefault"},
        {0, -16000, 1, "str_ratenotpositive", "ratedefault"},
        {0, 16000, -1, "str_ratenotpositive", "rateused"},
        {0, 16000, 0, "", ""},
        {0, 0, 0, "", ""},
        {2, 16000, 1, "", ""},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(std::to_string(c.discount) + " " + std::to_string(c.ratedefault) + " " +
                     std::to_string(c.rateused));
        tpurchasecheckvalues v = complete();
        v.headerdiscount = c.discount;
        v.ratedefault = c.ratedefault;
        v.rateused = c.rateused;
        v.invoicebalance = 1000;
        for (const tpurchasecheck &r : {checkpurchasesave(v), checkreturnsave(v)}) {
            EXPECT_EQ(keys(r), c.keys);
            EXPECT_EQ(s(r.focus), c.focus);
        }
    }
}

TEST(PurchaseSaveChecks, AmountsAreComparedRoundedHalvesToEven)
{
    struct tcase {
        double payments, total, curbalance, limit;
        bool credit;
        const char *keys;
    } cases[] = {
        {1000.40, 1000.20, 0, 0, false, ""},                // both 1000
        {1000.60, 1000.40, 0, 0, false, "str_overpayment"}, // 1001 > 1000
        {1000.50, 1000.00, 0, 0, false, ""},                // 1000.5 rounds to the even 1000
        {1001.50, 1001.00, 0, 0, false, "str_overpayment"}, // 1002 > 1001
        // a credit limit of 0 is no credit: an unpaid amount that rounds to 1 refuses
        {0, 1000, 1.0, 0, true, "str_overcreditlimit"},
        {0, 1000, 0.4, 0, true, ""},
        {0, 1000, 5000.4, 5000, true, ""},
        {0, 1000, 5000.6, 5000, true, "str_overcreditlimit"},
        // orders are not held to the limit
        {0, 1000, 9999, 0, false, ""},
    };
    for (const tcase &c : cases) {
        tpurchasecheckvalues v = complete();
        v.payments = c.payments;
        v.total = c.total;
        v.curbalance = c.curbalance;
        v.creditlimit = c.limit;
        v.creditchecked = c.credit;
        const tpurchasecheck r = checkpurchasesave(v);
        EXPECT_EQ(keys(r), c.keys) << c.payments << " " << c.total << " " << c.curbalance;
        if (!r.ok()) {
            EXPECT_EQ(r.page, 5);
        }
    }
}

TEST(PurchaseSaveChecks, AReturnPayingBackMoreThanOwedIsRefusedOnceWithItsRefund)
{
    tpurchasecheckvalues v = complete();
    v.invoicebalance = 200;
    v.payable = 300;
    const tpurchasecheck first = checkreturnsave(v);
    EXPECT_EQ(keys(first), "str_paidreturn");
    EXPECT_DOUBLE_EQ(first.refund, 100);
    EXPECT_EQ(first.page, 4);
    v.payable -= first.refund; // the refund line takes it
    EXPECT_TRUE(checkreturnsave(v).ok());
    v.payable = -1; // a negative open amount
    EXPECT_EQ(keys(checkreturnsave(v)), "str_paidreturn");
    // refunded in full, against an invoice or none: nothing left open, saved
    for (const double balance : {200.0, 0.0}) {
        v.invoicebalance = balance;
        v.payable = 0;
        EXPECT_TRUE(checkreturnsave(v).ok()) << balance;
        v.payable = 0.4; // rounds to nothing
        EXPECT_TRUE(checkreturnsave(v).ok()) << balance;
    }
}

TEST(PurchasePaidInFull, UnacceptedGirosKeepItOpenAndTheTypeFollows)
{
    const QDate day(2026, 3, 4);
    struct tcase {
        std::vector<tpaidline> payments;
        double payable;
        int type;
        bool paid;
        int newtype;
    } cases[] = {
        {{{false, 0, 100}}, 0, 2, false, 2},   // a giro not yet accepted
        {{{true, 0, 100}}, 0, 2, true, 0},     // accepted: paid, a cash purchase
        {{{false, 2, 100}}, 0, 2, true, 0},    // an order's down payment is not owed here
        {{}, 50, 0, false, 2},                 // cash with a remainder becomes credit
        {{}, 0.0001, 1, true, 0},
        {{}, 0.0002, 1, false, 1},             // cash on delivery stays
    };
    for (const tcase &c : cases) {
        const tpaidinfull r = decidepaidinfull(c.payments, c.payable, c.type, day, QStringLiteral("PB1"));
        EXPECT_EQ(r.paid, c.paid) << c.payable;
        EXPECT_EQ(r.purchasetype, c.newtype) << c.payable;
        EXPECT_EQ(r.clearterms, c.paid);
        EXPECT_EQ(r.date, c.paid ? day : QDate());
        EXPECT_EQ(s(r.reference), c.paid ? "PB1" : "");
    }
}

TEST(PurchaseStockChecks, APurchaseIsCutToTheMaximumAndAReturnToWhatIsHeld)
{
    // maximum 100, balance 80, a unit of 12: 3 (36) -> 20/12; 1 (12) passes
    EXPECT_DOUBLE_EQ(purchasestockqty(3, 12, 100, 80.0), 20.0 / 12);
    EXPECT_DOUBLE_EQ(purchasestockqty(1, 12, 100, 80.0), 1);
    EXPECT_DOUBLE_EQ(purchasestockqty(3, 12, 100, 120.0), 0);
    EXPECT_DOUBLE_EQ(purchasestockqty(500, 1, 0, 80.0), 500); // no ceiling
    EXPECT_DOUBLE_EQ(purchasestockqty(3, 1, 1, 0.0), 1);      // a maximum of one piece is one
    // the stock unknown: the question decides
    EXPECT_DOUBLE_EQ(purchasestockqty(150, 1, 100, std::nullopt, [] { return false; }), 100);
    EXPECT_DOUBLE_EQ(purchasestockqty(150, 1, 100, std::nullopt, [] { return true; }), 150);
    EXPECT_DOUBLE_EQ(purchasestockqty(50, 1, 100, std::nullopt), 50);
    // exactly the maximum is not above it: nothing asked
    EXPECT_DOUBLE_EQ(purchasestockqty(100, 1, 100, std::nullopt, [] { return false; }), 100);

    // a serial with balance 1 cuts 2 to 1; a serial not in the list gives 0
    EXPECT_DOUBLE_EQ(returnstockqty(2, 1, 1.0), 1);
    EXPECT_DOUBLE_EQ(returnstockqty(2, 1, std::nullopt), 0);
    EXPECT_DOUBLE_EQ(returnrewardserialqty(2, 1, std::nullopt), 2);
    EXPECT_DOUBLE_EQ(returnstockqty(3, 12, 24.0), 2);
    EXPECT_DOUBLE_EQ(returnstockqty(1, 1, 0.0), 0);
    EXPECT_DOUBLE_EQ(returnstockqty(1, 1, -3.0), 0);
    EXPECT_DOUBLE_EQ(returnstockqty(4, 1, 4.5), 4); // under what is held: as typed
    EXPECT_DOUBLE_EQ(returnstockqty(5, 0, -1.0), 5); // a unit without quantity: the save says so

    // bought 10, returned 4, held 5 -> 5; held 9 -> 6
    EXPECT_DOUBLE_EQ(returnableqty(10, 4, 5), 5);
    EXPECT_DOUBLE_EQ(returnableqty(10, 4, 9), 6);
    EXPECT_DOUBLE_EQ(returnableqty(10, 12, 9), 0);
}

TEST(PurchaseReturnFigures, GainOrLossAndTheInvoiceSettled)
{
    EXPECT_DOUBLE_EQ(returngainloss(100, 90), 10);
    EXPECT_DOUBLE_EQ(returngainloss(90, 100), -10);
    EXPECT_DOUBLE_EQ(returngainloss(100, 99.99995), 0);
    EXPECT_DOUBLE_EQ(returngainloss(100, 99.9998), 100 - 99.9998);
    EXPECT_TRUE(returnsettles(500, 500, 0));
    EXPECT_FALSE(returnsettles(500, 499.99, 0));
    EXPECT_TRUE(returnsettles(500, 400, 100)); // an unaccepted giro pays off too
    EXPECT_TRUE(returnsettles(0, 0, 0));
    // a difference of 0.0001 is none: no gain or loss, the invoice settled
    EXPECT_DOUBLE_EQ(returngainloss(0.0001, 0), 0);
    EXPECT_DOUBLE_EQ(returngainloss(0, 0.0001), 0);
    EXPECT_TRUE(returnsettles(0.0001, 0, 0));
    EXPECT_FALSE(returnsettles(0.0002, 0, 0));
}

// The lots a return takes: only those its invoice brought in, oldest first.
TEST(PurchaseReturnLots, OnlyTheInvoicesLotsOldestFirst)
{
    auto lot = [](const char *reference, const char *dateref, double balance, double value) {
        tlot l;
        l.productid = QStringLiteral("P1");
        l.supplier = QStringLiteral("SUP1");
        l.reference = QString::fromLatin1(reference);
        l.datereference = QString::fromLatin1(dateref);
        l.balance = balance;
        l.invvalue = value;
        return l;
    };
    const UnitList units{{QStringLiteral("PCS"), 1, {}, {}}, {QStringLiteral("DOZ"), 12, QStringLiteral("PCS"), {}}};
    tfifoneed need;
    need.place.productid = QStringLiteral("P1");
    need.unit = QStringLiteral("PCS");
    need.defunit = QStringLiteral("PCS");
    need.reference = QStringLiteral("PB1");

    // 3 from a lot of 5 -> one row of 3, the lot's reference and value
    {
        tfifolots taken;
        need.qty = 3;
        const tfifoout out = fifostockout({lot("PB0", "1", 50, 1), lot("PB1", "2", 5, 7)}, taken, need, units);
        ASSERT_TRUE(out.ok());
        ASSERT_EQ(out.uses.size(), 1u);
        EXPECT_EQ(s(out.uses[0].lot.reference), "PB1");
        EXPECT_DOUBLE_EQ(out.uses[0].qty, 3);
        EXPECT_DOUBLE_EQ(out.cost, 21);
    }
    // a unit of 12 x 2 from lots of 20 and 10 -> 20 and 4, the older first
    {
        tfifolots taken;
        need.unit = QStringLiteral("DOZ");
        need.qty = 2;
        const tfifoout out = fifostockout({lot("PB1", "1", 20, 1), lot("PB9", "2", 99, 1), lot("PB1", "3", 10, 1)},
                                          taken, need, units);
        ASSERT_TRUE(out.ok());
        ASSERT_EQ(out.uses.size(), 2u);
        EXPECT_DOUBLE_EQ(out.uses[0].qty, 20);
        EXPECT_DOUBLE_EQ(out.uses[1].qty, 4);
        EXPECT_EQ(s(out.uses[1].lot.datereference), "3");
    }
    // too few of the invoice's lots: a shortage, whatever else is in stock
    {
        tfifolots taken;
        need.unit = QStringLiteral("PCS");
        need.qty = 6;
        const tfifoout out = fifostockout({lot("PB0", "1", 50, 1), lot("PB1", "2", 5, 7)}, taken, need, units);
        EXPECT_EQ(out.status, tfifostatus::shortage);
        EXPECT_DOUBLE_EQ(out.missing, 1);
        EXPECT_TRUE(taken.empty());
    }
    // without a reference any lot serves
    {
        tfifolots taken;
        need.reference.clear();
        need.qty = 6;
        EXPECT_TRUE(fifostockout({lot("PB0", "1", 50, 1), lot("PB1", "2", 5, 7)}, taken, need, units).ok());
    }
}

} // namespace
