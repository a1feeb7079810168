/*
 * Edits the sale's payment rows through the sales module and keeps the sums in step. Functions
 * that change a row end with getsummary(), and paymentsums() calls it before reading the totals. A
 * row filled by payrest() stays in entry until leavepaymentrow() posts or drops it, which
 * closepayments() does first.
 */
#include "pos/engine/pospayments.h"

#include "app/texthelpers.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/posmode.h"
#include "sales/engine/fieldvalues.h"

#include <exception>

using namespace salesfields;

tpaymentsums paymentsums(tsalesposmodule &m)
{
    m.getsummary();
    const tsalestotals &t = m.totals();
    tpaymentsums s;
    s.payments = t.amtpayment;
    s.discounts = t.cashdisc;
    s.charges = t.paymentcharge;
    s.remain = t.salesnet - t.amtpayment;
    return s;
}

// With a sale of 100, 30 in the other rows and "50" typed, the result is 70 - 50 = 20; it falls
// below 0 when too much is typed.
double remainwhiletyping(tsalesposmodule &m, const QString &typed)
{
    double number = 0;
    if (!typed.trimmed().isEmpty()) {
        try {
            number = strtofloatsafe(typed);
        } catch (const std::exception &) {
            number = 0;
        }
    }
    // the row's own amount is being replaced: only the other rows count
    return m.restpayment() - number;
}

bool leavepaymentrow(tsalesposmodule &m)
{
    kit::DataSet *p = m.sqlpaymentdetail;
    if (!p->active() || !p->editing())
        return false;
    const kit::Field *type = p->findField(QStringLiteral("paymenttype"));
    const bool chosen = type && !type->isNull() && !type->asString().trimmed().isEmpty() && type->asInteger() >= 0;
    bool posted = false;
    if (chosen && num(p, "debit") > 0) {
        try {
            p->post();
            posted = true;
        } catch (const kit::SilentAbort &) {
        }
    }
    // A refused post leaves the row in entry, so it is dropped here just like an incomplete one.
    if (p->editing())
        p->cancel();
    m.getsummary();
    return posted;
}

bool payrest(tsalesposmodule &m)
{
    kit::DataSet *p = m.sqlpaymentdetail;
    // An empty list still passes while its first row is being entered.
    if (!p->active() || (p->isEmpty() && !p->editing()))
        return false;
    if (!p->editing()) {
        if (!m.mayeditpayment())
            return false;
        try {
            p->edit();
        } catch (const kit::SilentAbort &) {
            return false;
        }
    }
    setfield(p, "debit", m.allowedpayment(m.restpayment()));
    m.enterpayment();
    m.getsummary();
    return true;
}

tpaymentclose closepayments(tsalesposmodule &m)
{
    // Has to precede the sums, so that they count the row in entry only if it was kept.
    leavepaymentrow(m);
    const tpaymentsums s = paymentsums(m);
    tpaymentclose c;
    c.tendered = s.payments;
    c.change = m.change(c.tendered);
    return c;
}

bool paymentsdue(tsalesposmodule &m)
{
    kit::DataSet *h = m.sqlsales, *p = m.sqlpaymentdetail;
    if (!h->active() || str(h, "orderid").trimmed().isEmpty() || !p->active())
        return false;
    return p->recordCount() > 0;
}
