/*
 * Plain calculations on documents' prices, discounts, payment terms, unit quantities and group
 * ids, with no state kept between calls. Product rows, parent lookups and id quoting come in as
 * callbacks, so nothing here touches the database itself. The unit functions share one exact
 * lookup by code and one ratio, where 0 stands for "cannot be converted". Payment terms are
 * written and read in the same notation, so "2/10 N/30" survives a round trip.
 */
#include "app/helpers.h"

#include "app/texthelpers.h"

#include <QSet>

#include <algorithm>
#include <cmath>

// Each term works on what the terms before it left, so their order counts: for a price of 100,
// "10%+$5" goes 90, then 85 (discount 15), while "$5+10%" goes 95, then 85.5 (discount 14.5).
double getdiscountvalue(const QString &discount, double price, double quantity)
{
    if (discount.isEmpty() || discount == QStringLiteral("0") || discount == QStringLiteral("0%") || discount == QStringLiteral("$0"))
        return 0;
    const QStringList terms = discount.split(u'+');
    double running = price;
    for (const QString &raw : terms) {
        QString term = trimBlanks(raw);
        if (term.startsWith(u'$')) {
            const double amount = textToFloat(term.remove(u'$'));
            // Zero and negative terms are skipped, so no term can raise the price.
            if (amount > 0)
                running -= amount;
        } else {
            const double percent = textToFloat(term.remove(u'%'));
            if (percent > 0)
                running -= percent / 100.0 * running;
        }
    }
    return (price - running) * quantity;
}

double getsalesprice(const ProductPriceRow &row, int level, double quantity)
{
    // A level price wins over the quantity breaks: level 4 with salesprice4 at 0 and salesprice3
    // at 12 returns 12 whatever the quantity. Level 1 or lower skips this loop.
    for (int n = level; n >= 2; --n) {
        const double p = row(QStringLiteral("salesprice%1").arg(n));
        if (p > 0)
            return p;
    }
    // Counting down finds the highest break only if the break quantities rise with their number.
    // With breaks 10, 50 and 100, a quantity of 60 returns salesdiscprice2. A break quantity of 0
    // counts as not set.
    for (int n = 3; n >= 1; --n) {
        const double breakqty = row(QStringLiteral("salesdiscqty%1").arg(n));
        if (breakqty > 0 && quantity >= breakqty)
            return row(QStringLiteral("salesdiscprice%1").arg(n));
    }
    return row(QStringLiteral("salesprice1"));
}

double getsalesprice(const QVariantMap &row, int level, double quantity)
{
    return getsalesprice(
        [&row](const QString &column) {
            bool ok = false;
            const double v = row.value(column).toDouble(&ok);
            return ok ? v : 0.0;
        },
        level, quantity);
}

namespace {

// The percent as the pattern "##.##" writes it: at most two decimals, no
// trailing zeros, no leading zero before the point (".5"). Zero is written
// "0" rather than as an empty text, so that the terms text stays readable.
QString formatPercent(double percent)
{
    // For example 12.5 goes "12.50", "12.5"; 10 goes "10.00", "10.", "10"; and 0.5 goes "0.50",
    // "0.5", ".5".
    QString s = QString::number(percent, 'f', 2);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative such as -0.001 is printed as "-0.00" and arrives here as "-0".
    if (s == QStringLiteral("0") || s == QStringLiteral("-0"))
        return QStringLiteral("0");
    if (s.startsWith(QStringLiteral("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QStringLiteral("-0.")))
        s.remove(1, 1);
    return s;
}

} // namespace

QString formatpaymentterms(double discountpercent, int discountdays, int netdays)
{
    QString text;
    if (discountdays > 0)
        text = formatPercent(discountpercent) + u'/' + QString::number(discountdays);
    if (netdays > 0) {
        if (!text.isEmpty())
            text += u' ';
        text += QStringLiteral("N/") + QString::number(netdays);
    }
    return text;
}

PaymentTerms parsepaymentterms(const QString &text)
{
    PaymentTerms terms;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return terms;
    QStringList parts = t.split(u' ');
    for (QString &p : parts)
        p = p.trimmed();
    QStringList examined;
    // With three or more parts only the first is read, so the two halves must be separated by a
    // single blank.
    if (parts.size() >= 2) {
        examined << parts.at(0);
        if (parts.size() == 2)
            examined << parts.at(1);
    } else {
        examined << t;
    }
    for (const QString &part : std::as_const(examined)) {
        if (part.isEmpty())
            continue;
        const QStringList pieces = part.split(u'/');
        // A part without exactly one slash is ignored and raises no error.
        if (pieces.size() != 2)
            continue;
        // The capital N alone decides which fields a part fills, so the halves may come in either
        // order.
        if (part.startsWith(u'N')) {
            terms.netdays = textToInt(pieces.at(1));
        } else {
            terms.discountdays = textToInt(pieces.at(1));
            terms.discountpercent = textToFloat(pieces.at(0));
        }
    }
    return terms;
}

void parsepaymentterms(const QString &text, double &discountpercent, int &discountdays,
                       int &netdays)
{
    discountpercent = 0;
    discountdays = 0;
    netdays = 0;
    // A ConversionError passes on to the caller from here, with the outputs still at the zeros set
    // above.
    const PaymentTerms terms = parsepaymentterms(text);
    discountpercent = terms.discountpercent;
    discountdays = terms.discountdays;
    netdays = terms.netdays;
}

bool comparevalues(const QString &op, double first, double second)
{
    const QString o = op.trimmed();
    if (o.isEmpty())
        return true;
    // Equality is exact on doubles, with no tolerance: 0.1 + 0.2 does not equal 0.3.
    if (o == QStringLiteral("="))
        return first == second;
    if (o == QStringLiteral("<>"))
        return first != second;
    if (o == QStringLiteral(">="))
        return first >= second;
    if (o == QStringLiteral("<="))
        return first <= second;
    if (o == QStringLiteral(">"))
        return first > second;
    if (o == QStringLiteral("<"))
        return first < second;
    return false;
}

namespace {

// The result points into the caller's list and is valid only while that list stays unchanged. Of
// duplicate codes the first is found.
const UnitOfMeasure *findUnit(const UnitList &units, const QString &unit)
{
    for (const UnitOfMeasure &u : units) {
        if (u.unit == unit)
            return &u;
    }
    return nullptr;
}

} // namespace

double unitRatio(const UnitList &units, const QString &fromunit, const QString &tounit)
{
    // Equal codes give 1 even when the unit is not in the list.
    if (fromunit == tounit)
        return 1;
    const UnitOfMeasure *from = findUnit(units, fromunit);
    const UnitOfMeasure *to = findUnit(units, tounit);
    // qtyfrom is not compared, so both codes must belong to one family for the factor to mean
    // anything. With a carton of 50 and a box of 10, carton to box gives 5.
    if (!from || !to || from->quantity == 0 || to->quantity == 0)
        return 0;
    return from->quantity / to->quantity;
}

// With Pieces 1, Box 10 and Carton 50, 111 pieces take 2 cartons, leaving 11, then 1 box, leaving
// 1, which ends as pieces.
QString qtytounitstext(const UnitList &units, const QString &defaultunit,
                       const QString &currentunit, double value)
{
    const UnitOfMeasure *def = findUnit(units, defaultunit);
    // Written as a negated test so that a NaN quantity is refused as well.
    if (!def || !(def->quantity > 0) || !std::isfinite(value))
        return {};
    const double q = value * unitRatio(units, currentunit, defaultunit);
    if (!(q > 0))
        return {};

    // The default unit's family from its largest unit down to the default
    // unit itself; each with how many default units it holds.
    struct Step {
        double ratio;
        QString description;
    };
    QList<const UnitOfMeasure *> larger;
    for (const UnitOfMeasure &u : units) {
        // Strictly larger units only, so every ratio ahead of the default unit's 1.0 is above 1.
        if (u.qtyfrom == def->qtyfrom && u.quantity > def->quantity && std::isfinite(u.quantity))
            larger.append(&u);
    }
    // Units of equal size are ordered by code, so the text does not depend on the order of the
    // rows.
    std::stable_sort(larger.begin(), larger.end(), [](const UnitOfMeasure *a, const UnitOfMeasure *b) {
        return a->quantity != b->quantity ? a->quantity > b->quantity : a->unit < b->unit;
    });
    QList<Step> chain;
    for (const UnitOfMeasure *u : std::as_const(larger))
        chain.append({u->quantity / def->quantity, u->description});
    chain.append({1.0, def->description});

    // Whole numbers of the largest unit that fits, the rest again through
    // the chain, and what is left below one larger unit in the default unit.
    QStringList parts;
    double rest = q;
    // Should roundTo3 lift a rest back to a full unit, that unit is picked again; the cap keeps
    // the loop finite.
    const int maxSteps = 2 * int(chain.size()) + 2; // each unit is used at most twice
    for (int step = 0; step < maxSteps && rest > 0; ++step) {
        qsizetype i = 0;
        // The search stops at the default unit even when the rest is below 1, so a fraction is
        // shown in that unit.
        while (i + 1 < chain.size() && chain.at(i).ratio > rest)
            ++i;
        const Step &s = chain.at(i);
        if (i + 1 == chain.size()) {
            parts << floatToText(roundTo3(rest)) + u' ' + s.description;
            break;
        }
        const double n = rest / s.ratio;
        const double whole = std::trunc(n);
        parts << floatToText(whole) + u' ' + s.description;
        rest = roundTo3(s.ratio * (n - whole));
    }
    return parts.join(u' ').trimmed();
}

QString qtytounittext(const UnitList &units, const QString &defaultunit,
                      const QString &currentunit, double value)
{
    const UnitOfMeasure *def = findUnit(units, defaultunit);
    // A missing unit makes the ratio 0, so a zero quantity is written here where qtytounitstext
    // returns an empty text.
    const double q = currentunit == defaultunit ? value
                                                : value * unitRatio(units, currentunit, defaultunit);
    return (floatToText(q) + u' ' + (def ? def->description : QString())).trimmed();
}

// Walks upwards one level per lookup. For "5;7", where both have parent 2 and 2 has parent 1,
// parentsof gets 5 and 7, then 2, then 1, and the result lists 5, 7, 2, 1.
QString getparentgroups(const QString &ids, const ParentLookup &parentsof, const IdQuote &quote)
{
    const QStringList given = ids.split(u';');
    QStringList out;
    QSet<QString> seen;
    QStringList current;
    for (const QString &id : given) {
        // Given ids are written as they come, blanks and repeats included; only the walk upwards
        // skips them.
        out << quote(id);
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            current << id;
        }
    }
    while (!current.isEmpty()) {
        QStringList next;
        for (const QString &parent : parentsof(current)) {
            if (!parent.isEmpty() && !seen.contains(parent)) {
                seen.insert(parent);
                next << parent;
            }
        }
        for (const QString &parent : std::as_const(next))
            out << quote(parent);
        current = next;
    }
    return out.join(u',');
}

int findlookupindex(const QStringList &values, const QString &value)
{
    const QString wanted = value.toUpper();
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values.at(i).toUpper() == wanted)
            return int(i);
    }
    return -1;
}

QDateTime maxdate()
{
    // The time is midnight, so a later moment on that last day compares greater than this value.
    return QDateTime(QDate(9999, 12, 31), QTime(0, 0));
}
