/*
 * Works out what a rent costs and supplies the statements and the factor for comparing that price
 * with a stored order line. pricerent finds the level price in the company's currency, lets the
 * discount rules work on it, and only then turns the resulting price into the rent's currency. The
 * evaluator's variables are set before the first formula runs, because the formulas read them.
 */
#include "rental/engine/rentprice.h"

#include "app/helpers.h"
#include "sales/engine/salesruletools.h"

#include <cmath>

namespace rental {

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

} // namespace

tprice pricerent(const tpriceinput &in, const truletable &rules, const truleevaluator &ev)
{
    tprice out;
    if (in.product.isEmpty() || in.quantity <= 0)
        return out;
    out.priced = true;
    // A price row replaces the product as the source of both the level price and the plain
    // discount text.
    const QVariantMap &source = in.pricerow.isEmpty() ? in.product : in.pricerow;
    const double base = getsalesprice(source, in.pricelevel, in.quantity);
    out.origprice = base * in.pricefactor;
    // The rule ids come from the product even when a price row supplies the price.
    const QStringList ids = ruleids(in.product.value(L("salesdiscrules")).toString());
    tlinerules r;
    if (!ids.isEmpty()) {
        auto set = [&ev](const char *name, const QVariant &v) {
            if (ev.setvariable)
                ev.setvariable(L(name), v);
        };
        if (!in.salesman.isNull())
            set("Salesman", in.salesman);
        if (in.now.isValid()) {
            set("TransactionDate", in.now.date());
            set("TransactionTime", in.now.time());
        }
        set("ProductQuantity", in.quantity);
        // The rules see the price in the company's currency.
        r.price = base;
        set("ProductSalesPrice", base);
        set("ProductPercentDiscount", 0.0);
        set("ProductDiscount", 0.0);
        for (const QString &id : ids) {
            const tsalesrule *rule = rules.find(id);
            if (!rule || rule->category != 0 || !ruleinlist(id, in.customerrules))
                continue;
            const QVariant v = ev.evaluate ? ev.evaluate(rule->formula) : QVariant();
            if (!v.isValid())
                continue; // no value: the rule has nothing to say
            addlinerule(r, rule->kind, v, in.accumulate);
            // With accumulation the next formula starts from the price this rule left, so the
            // order of the product's ids matters. Without it each formula sees the base price.
            if (rule->kind == 0 && in.accumulate)
                set("ProductSalesPrice", r.price);
        }
    }
    out.ruleapplied = r.applied;
    if (r.applied) {
        out.price = r.price * in.pricefactor;
        out.percentdisc = r.text;
        out.valuedisc = r.discount;
        out.hasvaluedisc = r.discount > 0;
    } else {
        out.price = out.origprice;
        out.percentdisc = source.value(L("salesdisc")).toString();
    }
    return out;
}

bool pricechanged(double lineprice, double price)
{
    // The tolerance absorbs rounding from the currency factor. It grows with the price, 0.00005 at
    // 50000, and stays at 1e-9 for prices of 1 or less.
    return std::fabs(lineprice - price) > 1e-9 * std::max(1.0, std::fabs(price));
}

QString rentordercurrencysql()
{
    return L("select currtrans,ratedefault,rateused from salesorder where salesid=:pid");
}

QString rentorderlinepricesql()
{
    return L("select transid,price,percentdisc,valuedisc,salesqty from salesorderdetail where salesid=:pid and "
             "productid=:pproductid order by transid desc limit 1");
}

double pricefactorof(double ratedefault, double rateused)
{
    return ratedefault > 0 ? rateused / ratedefault : 1;
}

} // namespace rental
