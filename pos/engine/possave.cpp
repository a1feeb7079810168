// The cashier's save: the checks before it, the amount tendered with the
// change it gives, and what the cashier's save does beyond the sales
// document's (sales/engine/salessave.cpp), which writes the sale with its
// stock by lots, journal, giros and down payments.
#include "pos/engine/posmode.h"
#include "app/helpers.h"

#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "pos/engine/postotals.h"
#include "sales/engine/fieldvalues.h"

#include <cmath>

using namespace salesfields;

tsaverefusal tsalesposmodule::poscheck()
{
    tsaverefusal r;
    auto blank = [&r](const char *what, const char *focus) {
        r.keys = QStringList{QString::fromLatin1(what), QStringLiteral("str_notblank")};
        r.focus = QString::fromLatin1(focus);
        return r;
    };
    auto refused = [&r](const char *key) {
        r.keys = QStringList{QString::fromLatin1(key)};
        r.focus = QStringLiteral("wpayment");
        r.paytab = true;
        return r;
    };
    kit::DataSet *h = sqlsales;
    if (!h->active())
        return blank("str_transid", "wtransid");
    if (str(h, "salesid").trimmed().isEmpty())
        return blank("str_transid", "wtransid");
    // an emptied date or time box is not saved as a sale of no moment
    if (h->fieldByName(QStringLiteral("salesdate"))->isNull())
        return blank("str_date", "wdate");
    if (h->fieldByName(QStringLiteral("salestime"))->isNull())
        return blank("str_time", "wtime");
    if (str(h, "customerid").trimmed().isEmpty() || !sqlcustomer->active() || sqlcustomer->isEmpty())
        return blank("str_customer", "wcustomerid");
    if (str(h, "salesmanid").trimmed().isEmpty())
        return blank("str_salesman", "wsalesmanid");
    if (str(h, "currtrans").trimmed().isEmpty())
        return blank("str_currency", "wcurrency");
    const kit::Field *shipment = h->fieldByName(QStringLiteral("shipment"));
    if (shipment->isNull() || shipment->asInteger() < 0)
        return blank("str_shipment", "wshipment");
    bool lines = false;
    if (sqlsalesdetail->active())
        for (int row = 0; row < sqlsalesdetail->displayRowCount() && !lines; ++row)
            lines = !sqlsalesdetail->isInsertRow(row);
    if (!lines)
        return blank("str_product", "wid");
    getsummary();
    const tsalestotals &t = totals();
    // whole numbers, halves to the even neighbour
    if (num(sqlcustomer, "creditlimittype") == 0) {
        if (std::nearbyint(creditlimit() - t.curbalance) < 0)
            return refused("str_overcreditlimit");
    } else if (openinvoices() + 1 > std::nearbyint(creditlimit())) {
        return refused("str_overcreditlimit");
    }
    if (std::nearbyint(t.salesnet) < std::nearbyint(t.amtpayment))
        return refused("str_overpayment");
    return r;
}

bool tsalesposmodule::tender(double tendered)
{
    clearresult();
    kit::DataSet *p = sqlpaymentdetail;
    if (!p->active())
        return false;
    // nothing tendered leaves the sale on credit; a minus would pay cash out
    // and put more than the sale on the customer's account
    if (tendered < 0)
        return refuse(QStringLiteral("str_paymentnegative"), {}, QStringLiteral("wpayment"));
    if (!withinamount(tendered))
        return refuse(QStringLiteral("str_amounttoolarge"), {}, QStringLiteral("wpayment"));
    auto postrow = [p] {
        try {
            p->post();
            return true;
        } catch (const kit::SilentAbort &) {
            p->cancel();
            return false;
        }
    };
    if (p->editing())
        postrow();
    getsummary();
    const double net = totals().salesnet;
    const double amount = tendered > net ? net : tendered;
    int rows = 0;
    for (int row = 0; row < p->displayRowCount(); ++row)
        if (!p->isInsertRow(row))
            ++rows;
    if (rows >= 2)
        return true; // split payments are the payment dialog's
    if (rows == 0) {
        // the amount needs a type: without the user's default one it would
        // be left on credit unseen
        if (right(QStringLiteral("009002")).toString().trimmed().isEmpty())
            return refuse(QStringLiteral("str_nodefaultpayment"), {}, QStringLiteral("wpayment"));
        newpayment();
    } else {
        p->first();
        if (!mayeditpayment())
            return false;
        p->edit();
    }
    // a down payment row never past what the customer has left of it
    setfield(p, "debit", allowedpayment(amount));
    enterpayment();
    const bool posted = postrow();
    getsummary();
    return posted;
}

double tsalesposmodule::change(double tendered) const
{
    const tsalestotals &t = totals();
    return poschange(tendered, t.salesnet, t.cashdisc, t.paymentcharge);
}

bool tsalesposmodule::beforesave()
{
    if (sqlsales->active() && (sqlsales->editing() || !sqlsales->isEmpty())) {
        // the line being typed: kept when it has a product and a quantity,
        // dropped otherwise
        kit::DataSet *d = sqlsalesdetail;
        if (d->editing() && !str(d, "productid").isEmpty() && num(d, "salesqty") > 0)
            postline();
        if (d->editing())
            d->cancel();
        leavereward(); // the reward line being typed likewise
        getsummary();
        preparepaid();
    }
    return tsalesdocmodule::beforesave();
}

bool tsalesposmodule::savelines() { return tsalesdocmodule::savelines() || tellshortage(); }

bool tsalesposmodule::savestock() { return tsalesdocmodule::savestock() || tellshortage(); }

// A refused step: the cashier is told which product the stock could not
// cover. Always false.
bool tsalesposmodule::tellshortage()
{
    if (message() == QLatin1String("str_stockshortage")) {
        const QString detail = error();
        const QString product = detail.section(QStringLiteral(": "), 0, 0);
        resultref().keys = QStringList{QStringLiteral("str_failsave")};
        resultref().detail = product.isEmpty() ? detail : product;
    }
    return false;
}
