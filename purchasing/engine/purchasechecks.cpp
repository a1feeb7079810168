/*
 * Judges a purchase document from plain values: whether its save is refused, whether it counts as
 * paid, and how far a line's quantity is cut. Both save checks run the required fields, then the
 * amounts, and stop at the first refusal. A refusal is a tpurchasecheck with its keys filled;
 * empty keys let the save go on. The quantity functions compare stock in the default unit but
 * return the line's unit. Nothing is kept between calls, so current values must be passed each
 * time.
 */
#include "purchasing/engine/purchasechecks.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

double roundhalfeven(double v)
{
    // nearbyint follows the current floating-point rounding mode, so that mode is set here and put
    // back afterwards for the caller's other arithmetic. 2.5 gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

tpurchasecheck blank(const char *fieldkey, const char *focus)
{
    tpurchasecheck c;
    c.keys = QStringList{L(fieldkey), QStringLiteral("str_notblank")};
    c.focus = L(focus);
    return c;
}

// The fields every purchase document needs, in the order they are named.
tpurchasecheck required(const tpurchasecheckvalues &v)
{
    if (v.transid.trimmed().isEmpty())
        return blank("str_transid", "purchaseid");
    if (v.supplier.trimmed().isEmpty())
        return blank("str_supplier", "supplierid");
    if (v.needspurchaser && v.purchaser.trimmed().isEmpty())
        return blank("str_purchaser", "purchaser");
    if (v.currency.trimmed().isEmpty())
        return blank("str_currency", "currtrans");
    if (v.needsshipment && v.shipment <= -1)
        return blank("str_shipment", "shipment");
    return {};
}

// A discount off the whole below zero would raise the total with no
// journal line to carry it; a rate that turns the document's amounts into
// nothing or less in the company's currency would bring the goods in at no
// cost or below (a rate used of 0 counts as 1, as the factors have it).
tpurchasecheck amounts(const tpurchasecheckvalues &v)
{
    tpurchasecheck c;
    if (v.headerdiscount < 0) {
        c.keys = QStringList{QStringLiteral("str_discountnegative")};
        c.focus = QStringLiteral("purchasevaluedisc");
    } else if (v.rateused > 0 && !(v.ratedefault > 0)) {
        c.keys = QStringList{QStringLiteral("str_ratenotpositive")};
        c.focus = QStringLiteral("ratedefault");
    } else if (v.rateused < 0) {
        c.keys = QStringList{QStringLiteral("str_ratenotpositive")};
        c.focus = QStringLiteral("rateused");
    }
    return c;
}

} // namespace

tpurchasecheck checkpurchasesave(const tpurchasecheckvalues &v)
{
    tpurchasecheck c = required(v);
    if (!c.ok())
        return c;
    c = amounts(v);
    if (!c.ok())
        return c;
    // Both sides are rounded, so a fraction alone rarely refuses: against a limit of 1000, a
    // balance of 1000.5 rounds to 1000 and passes, while 1000.6 is refused.
    if (v.creditchecked && roundhalfeven(v.curbalance) > roundhalfeven(v.creditlimit)) {
        c.keys = QStringList{QStringLiteral("str_overcreditlimit")};
        c.page = 5;
        c.creditparty = v.supplier;
        c.creditlimit = v.creditlimit;
        return c;
    }
    if (roundhalfeven(v.payments) > roundhalfeven(v.total)) {
        c.keys = QStringList{QStringLiteral("str_overpayment")};
        c.page = 5;
    }
    return c;
}

tpurchasecheck checkreturnsave(const tpurchasecheckvalues &v)
{
    tpurchasecheck c = required(v);
    if (!c.ok())
        return c;
    if (v.lines <= 0)
        return blank("str_product", "productid");
    c = amounts(v);
    if (!c.ok())
        return c;
    // An open balance of 100 and a payable of 130 leave -30: refused, with a refund of 30.
    if (roundhalfeven(v.invoicebalance - v.payable) < 0 || roundhalfeven(v.payable) < 0) {
        c.keys = QStringList{QStringLiteral("str_paidreturn")};
        c.focus = QStringLiteral("payments");
        c.page = 4;
        c.refund = v.payable - v.invoicebalance;
    }
    return c;
}

tpaidinfull decidepaidinfull(const std::vector<tpaidline> &payments, double payable, int purchasetype,
                             const QDate &date, const QString &number)
{
    double open = 0;
    // Accepted payments and other kinds add nothing. With a payable of 0, one unaccepted debit of
    // 50 keeps the document unpaid, and type 0 becomes 2.
    for (const tpaidline &p : payments)
        if (!p.accepted && p.kind == 0)
            open += p.debit;
    tpaidinfull r;
    r.purchasetype = purchasetype;
    if (open + payable <= 0.0001) {
        r.paid = true;
        r.date = date;
        r.reference = number;
        r.purchasetype = 0;
        r.clearterms = true;
    } else if (purchasetype == 0) {
        r.purchasetype = 2;
    }
    return r;
}

double purchasestockqty(double qty, double ratio, double maximum, std::optional<double> balance,
                        const std::function<bool()> &allowover)
{
    // a unit missing from the list gives no ratio: the quantity stays as typed
    if (maximum <= 0 || !(ratio > 0))
        return qty;
    const double d = ratio * qty;
    if (balance) {
        // Maximum 100, stock 70, ratio 12 and quantity 5 would reach 130, so the line is cut to 30
        // / 12 = 2.5. The result may be a fraction.
        if (maximum < *balance + d)
            return std::max(0.0, (maximum - *balance) / ratio);
        return qty;
    }
    // allowover is called only when the quantity is over the maximum; an empty function counts as
    // no.
    if (d > maximum && !(allowover && allowover()))
        return maximum / ratio;
    return qty;
}

double returnstockqty(double qty, double ratio, std::optional<double> balance)
{
    // Tested before the ratio, so an unknown balance gives 0 even when the unit has no ratio.
    if (!balance)
        return 0;
    if (!(ratio > 0))
        return qty;
    // A negative balance would divide to a negative quantity; max turns it into 0.
    if (*balance - ratio * qty < 0)
        return std::max(0.0, *balance / ratio);
    return qty;
}

double returnrewardserialqty(double qty, double ratio, std::optional<double> serialbalance)
{
    return serialbalance ? returnstockqty(qty, ratio, serialbalance) : qty;
}

double returnableqty(double bought, double returned, double held)
{
    // Bought 10, returned 3 and held 5 gives 5.
    return std::max(0.0, std::min(bought - returned, held));
}

double returngainloss(double cost, double net)
{
    return std::abs(cost - net) > 0.0001 ? cost - net : 0;
}

bool returnsettles(double invoicebalance, double payable, double giros)
{
    // An overpaid invoice falls below zero and also counts as settled.
    return invoicebalance - (giros + payable) <= 0.0001;
}
