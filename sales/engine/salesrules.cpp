// The rule runs of the sales document: the price and discount of a line
// from its product's rules, the document discount from the customer's
// rules and the cash discount of a payment row.
#include "sales/engine/salesrules.h"

#include "sales/engine/fieldvalues.h"
#include "sales/engine/salesdocmodule.h"

#include "app/helpers.h"
#include "app/productquery.h"

#include <QDateTime>
#include "kit/db/field.h"
#include "kit/text/format.h"
#include "kit/db/sqlquery.h"
#include "reporting/rules/kelvoevaluator.h"

namespace {

using namespace salesfields;

bool zerotext(const QString &t) { return t.isEmpty() || t == QLatin1String("0"); }

} // namespace

void tsalesrulebook::clear()
{
    for (truletable *t : {&salesdisc, &paymentdisc, &productreward, &pointreward})
        t->clear();
}

// The module's rule runs

tsalesrulebook &tsalesdocmodule::rulebook()
{
    if (!rulebook_)
        rulebook_ = std::make_unique<tsalesrulebook>();
    tsalesrulebook &b = *rulebook_;
    if (!b.salesdisc.loaded())
        b.salesdisc.load(conn_, QStringLiteral("select id,description,displayname,category,kind,formula from "
                                               "salesdiscrules order by id"));
    if (!b.paymentdisc.loaded())
        b.paymentdisc.load(conn_, QStringLiteral("select id,description,displayname,kind,formula from "
                                                 "paymentdiscrules order by id"));
    if (!b.productreward.loaded())
        b.productreward.load(conn_, QStringLiteral("select id,description,displayname,category,formula,productid,"
                                                   "unit,departement from salesproductrewardrules order by id"));
    if (!b.pointreward.loaded())
        b.pointreward.load(conn_, QStringLiteral("select id,description,displayname,category,formula from "
                                                 "salespointrewardrules order by id"));
    return b;
}

void tsalesdocmodule::setrule(truleset set, const QString &name, const QVariant &value)
{
    if (ctx_.setrulevariable)
        ctx_.setrulevariable(set, name, value);
}

QVariant tsalesdocmodule::evaluaterule(truleset set, const QString &formula)
{
    if (!ctx_.evaluate || formula.trimmed().isEmpty())
        return {};
    return ctx_.evaluate(set, formula);
}

int tsalesdocmodule::customerlevel() const
{
    return sqlcustomer->active() && !sqlcustomer->isEmpty() ? static_cast<int>(num(sqlcustomer, "pricelevel")) : 1;
}

void tsalesdocmodule::processsalesprice(bool fallback)
{
    if (mode_.isreturn)
        return; // a return takes the invoice's prices, or the customer's level price
    followline();
    kit::DataSet *d = sqlsalesdetail;
    if (!sqlfindproduct->active() || sqlfindproduct->isEmpty() || str(d, "productid").isEmpty())
        return;
    const QString defunit = str(sqlfindproduct, "defunit");
    const double ratio = getunitratio(ctx_.units, str(d, "unit"), defunit);
    const double qtybase = ratio * num(d, mode_.family->qtycolumn);
    if (qtybase <= 0)
        return;
    const QVariantMap source = pricesource();
    const int level = customerlevel();
    const QStringList ids = ruleids(str(sqlfindproduct, "salesdiscrules"));
    tlinerules r;
    if (!ids.isEmpty()) {
        tsalesrulebook &book = rulebook();
        bool accumulate = false;
        if (sqldivision->active() && sqldivision->locate(QStringLiteral("id"), str(sqlsales, "division")))
            accumulate = num(sqldivision, "acumsalesdisc") != 0;
        const truleset S = truleset::salesdisc;
        r.price = getsalesprice(source, level, qtybase);
        setrule(S, QStringLiteral("ProductQuantity"), qtybase);
        setrule(S, QStringLiteral("ProductSalesPrice"), r.price);
        setrule(S, QStringLiteral("ProductPercentDiscount"), 0);
        setrule(S, QStringLiteral("ProductDiscount"), 0);
        setrule(S, QStringLiteral("ProductCostPrice"), source.value(QStringLiteral("costprice")).toDouble() * currencyfactor_);
        setrule(S, QStringLiteral("ProductPurchaseDisc"),
                source.value(QStringLiteral("purchasedisc")).toDouble() * currencyfactor_);
        setrule(S, QStringLiteral("ProductPurchaseTax"),
                source.value(QStringLiteral("purchasetax")).toDouble() * currencyfactor_);
        setrule(S, QStringLiteral("ProductPurchaseNet"),
                source.value(QStringLiteral("netpurchase")).toDouble() * currencyfactor_);
        setrule(S, QStringLiteral("ProductGroup"), str(sqlfindproduct, "productgroup"));
        setrule(S, QStringLiteral("ProductSupplier"), str(sqlfindproduct, "supplier"));
        setrule(S, QStringLiteral("ProductFactory"), str(sqlfindproduct, "factory"));
        setrule(S, QStringLiteral("ProductAuthor"), str(sqlfindproduct, "author"));
        setrule(S, QStringLiteral("ServiceDoer"), str(d, "servicedoerid"));
        setrule(S, QStringLiteral("Salesman"), str(sqlsales, "salesmanid"));
        setfield(d, "percentdisc", QString());
        const QString customerlist = sqlcustomer->active() && !sqlcustomer->isEmpty()
                                         ? str(sqlcustomer, "salesdiscrules")
                                         : QString();
        for (const QString &id : ids) {
            const tsalesrule *rule = book.salesdisc.find(id);
            if (!rule || rule->category != 0 || !ruleinlist(id, customerlist))
                continue;
            const QVariant result = evaluaterule(S, rule->formula);
            if (!result.isValid())
                continue; // no value: the rule has nothing to say
            addlinerule(r, rule->kind, result, accumulate);
            if (rule->kind == 0 && accumulate)
                setrule(S, QStringLiteral("ProductSalesPrice"), r.price);
        }
    }
    // The till prices its lines by these same steps. Where its cashier
    // might expect otherwise: a text of "0" the rules give is written as it
    // is (it is no discount; the rules' amount stands), and without a rule
    // the price source's discount text comes in only where the line has no
    // text of its own, so a discount the cashier typed (text or amount)
    // outlives a later change of quantity or unit.
    if (r.applied) {
        setfield(d, "price", r.price * currencyfactor_ * ratio);
        setfield(d, "percentdisc", r.text);
        if (zerotext(r.text))
            setfield(d, "valuedisc", qtybase * r.discount);
        if (!fallback)
            grosschanged(); // the service doer's entry: no quantity rule follows
    } else if (fallback) {
        setfield(d, "price", ratio * getsalesprice(source, level, qtybase) * currencyfactor_);
        if (zerotext(str(d, "percentdisc"))) {
            const QString disc = source.value(QStringLiteral("salesdisc")).toString();
            if (!zerotext(disc))
                setfield(d, "percentdisc", disc);
        }
    }
}

void tsalesdocmodule::processsalesdisc()
{
    if (mode_.isreturn)
        return; // a return takes the invoice's document discount
    kit::DataSet *h = sqlsales;
    if (!h->active() || !h->editing() || !sqlcustomer->active() || sqlcustomer->isEmpty())
        return;
    const QStringList ids = ruleids(str(sqlcustomer, "salesdiscrules"));
    if (ids.isEmpty())
        return;
    tsalesrulebook &book = rulebook();
    // The rules see the document without a discount of its own.
    const double keptpercent = num(h, "salespercentdisc"), keptvalue = num(h, "salesvaluedisc");
    const bool keptfollows = discountfollows_;
    const double keptextra = discountextra_, keptbase = discountbase_;
    setdocumentdiscount(0, 0, false, 0);
    double percent = 0, amounts = 0;
    bool applied = false, percentset = false;
    for (const QString &id : ids) {
        const tsalesrule *rule = book.salesdisc.find(id);
        if (!rule || rule->category != 1)
            continue;
        applied = true;
        const QVariant result = evaluaterule(truleset::salesdisc, rule->formula);
        if (rule->kind == 1) {
            percent = result.toDouble();
            percentset = true;
        } else if (rule->kind == 2)
            amounts += result.toDouble();
    }
    if (!applied) {
        // a discount the user entered stays, a percent following the lines
        setfield(h, "salespercentdisc", keptpercent);
        setfield(h, "salesvaluedisc", keptvalue);
        discountfollows_ = keptfollows;
        discountextra_ = keptextra;
        discountbase_ = keptbase;
        getsummary();
        return;
    }
    // The percent of a rule is a discount of the lines' net, as one typed
    // by hand; amounts of other rules come on top of it.
    const double share = percentset ? documentdiscount(percent, totals_.amtbrutto, totals_.amtdisc) : 0;
    setdocumentdiscount(percent, share + amounts, percentset, amounts);
}

void tsalesdocmodule::lineposted()
{
    getsummary();
    processsalesdisc();
}

void tsalesdocmodule::processpaymentdisc()
{
    kit::DataSet *p = sqlpaymentdetail;
    if (!p->active() || (p->isEmpty() && !p->editing()) || !sqlcustomer->active() || sqlcustomer->isEmpty())
        return;
    const QStringList ids = ruleids(str(sqlcustomer, "paymentdiscrules"));
    if (ids.isEmpty())
        return;
    tsalesrulebook &book = rulebook();
    const double payment = num(p, amountcol());
    setrule(truleset::paymentdisc, QStringLiteral("SalesPayment"), payment);
    setrule(truleset::paymentdisc, QStringLiteral("SalesPaymentID"), static_cast<int>(num(p, "paymenttype")));
    double percent = 0, amount = 0;
    for (const QString &id : ids) {
        const tsalesrule *rule = book.paymentdisc.find(id);
        if (!rule)
            continue;
        const double result = evaluaterule(truleset::paymentdisc, rule->formula).toDouble();
        if (rule->kind == 0)
            percent += result;
        else if (rule->kind == 1)
            amount += result;
    }
    if (!p->editing())
        p->edit();
    setfield(p, "discountpercent", percent);
    // The percent counts as if typed: its share of the payment, plus the amounts.
    setfield(p, "discountvalue", paymentdiscount(percent, amount, payment));
}

void tsalesdocmodule::enterpaymentdiscpercent(double percent)
{
    kit::DataSet *p = sqlpaymentdetail;
    if (!p->active() || (!p->editing() && p->isEmpty()))
        return;
    if (!p->editing())
        p->edit();
    setfield(p, "discountpercent", percent);
    setfield(p, "discountvalue", percent / 100.0 * num(p, amountcol()));
}
