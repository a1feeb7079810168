#include "sales/linetools.h"

#include "app/texthelpers.h"
#include "reporting/rules/kelvoevaluator.h"

bool startrounding(troundingprice &r, bool hasproduct, double qty, double price, double gross, double valuedisc,
                   double net)
{
    if (!hasproduct || qty == 0)
        return false;
    r = troundingprice{};
    r.qty = qty;
    r.startprice = price;
    r.price = price;
    r.disc = gross == 0 ? 0 : valuedisc / gross * 100.0;
    r.subtotal = net;
    r.kind = 0;
    // A taxed line's net holds its tax: the target typed is taken back to
    // a price before tax (and the discount's bound up to the gross with
    // tax), so the line nets what was typed rather than the target taxed
    // once more.
    if (const double base = gross - valuedisc; base > 0 && net > base)
        r.taxfactor = net / base;
    return true;
}

void roundsubtotalchanged(troundingprice &r)
{
    if (r.kind == 0) {
        r.price = r.qty == 0 ? 0 : r.subtotal / r.taxfactor / r.qty;
        r.disc = 0;
        r.upperbound = 1e38;
        return;
    }
    const double g = r.startprice * r.qty;
    r.price = r.startprice;
    r.upperbound = g * r.taxfactor;
    r.disc = g == 0 ? 0 : (g - r.subtotal / r.taxfactor) / g * 100.0;
}

void roundkindchanged(troundingprice &r)
{
    if (r.kind == 0) {
        roundsubtotalchanged(r);
        return;
    }
    const double g = r.startprice * r.qty;
    r.price = r.startprice;
    // The bound holds from the switch on, also when the target was below
    // the gross already, so a discount never turns into a surcharge.
    r.upperbound = g * r.taxfactor;
    if (r.subtotal > r.upperbound) {
        r.subtotal = r.upperbound;
        roundsubtotalchanged(r);
    }
    r.disc = g == 0 ? 0 : (g - r.subtotal / r.taxfactor) / g * 100.0;
}

double roundingdiscount(const troundingprice &r)
{
    return r.disc > 0 ? r.startprice * r.qty - r.subtotal / r.taxfactor : 0;
}

void tqtykeypad::start(const QString &productcode, double qty)
{
    product_ = productcode;
    total_ = qty;
    expression_ = floatToText(qty);
}

bool tqtykeypad::scan(const QString &code)
{
    if (code != product_)
        return false;
    total_ += 1;
    expression_ = floatToText(total_);
    return true;
}

void tqtykeypad::key(const QString &text) { expression_ += text; }

bool tqtykeypad::calculate(const QString &typed)
{
    QString text = typed.trimmed();
    text.replace(u'x', u'*');
    text.replace(u'X', u'*');
    bool operation = false;
    for (const QChar c : text) {
        if (QStringLiteral("+-*/").contains(c))
            operation = true;
        else if (!c.isDigit() && !QStringLiteral("().,").contains(c))
            return false;
    }
    if (!operation)
        return false;
    const QString before = expression_;
    expression_ = text;
    try {
        enter();
    } catch (...) {
        expression_ = before;
        throw;
    }
    return true;
}

void tqtykeypad::back() { expression_.chop(1); }

void tqtykeypad::enter()
{
    if (expression_.isEmpty())
        return;
    QString text = expression_;
    text.replace(u',', u'.');
    const double value = rules::evalexpressiononce(text).toDouble();
    expression_ = floatToText(value);
    total_ = strtofloatsafe(QString(expression_).replace(u',', u'.'));
}
