#pragma once
// The cashier's sale: a mode row of the sales documents (the sales family,
// kind 0, rights "053", numbers from the division's "salesidno", audit code
// 10) for a window without a button bar, and the module it makes: the
// sales document module with what a cashier's sale adds to it, the presets
// of a new sale from the point-of-sale options, a typed number checked
// before it is taken and again at the save, and `posted` set from the
// options.
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"

#include <QString>

const tsalesmode &salesposmode();
// Registers the row with the document engine (once).
void registerposmodes();

// The presets a new sale takes from the point-of-sale options.
struct tposdefaults {
    QString division;
    QString customerid;
    QString salesmanid;
    int shipment = -1; // -1: the user's right "010001"
    bool taxprint = false;
    bool posted = true; // stock and journal at the save; false: stored for a posting run
};

class tsalesposmodule : public tsalesdocmodule {
    Q_OBJECT
public:
    tsalesposmodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tsalescontext context,
                    QObject *parent = nullptr);

    void setdefaults(const tposdefaults &d) { defaults_ = d; }
    const tposdefaults &defaults() const { return defaults_; }

    // The header appended with the sales presets and the cashier's.
    void newdocument();
    // The sale just appended gets its division and, with right "053018",
    // its number from the division's counter; false with message() when
    // the division is not the user's or the counter failed (the header is
    // then cancelled: no sale is open).
    bool startsale();
    // Both: a new sale as the cashier's F1 starts it.
    bool newsale();
    // The cashier's presets on the header in entry (also after a sale is held).
    void setdefaultvalue();
    // A new expense row of the sale: a sales document's defaults, and the
    // memo "-" the till's expense rows start with.
    void newexpense();
    // A number typed for a new sale (without right "053018"): refused when
    // empty ("str_transidempty") or used already ("str_transidexists").
    tentry entertypednumber(const QString &number);
    // A line's departement changed: its quantity (above 0) cut to the stock
    // of the new place whenever the save posts stock, on a sale taken from
    // delivery orders too (true when cut; message() names the cut).
    bool limitdepartementstock();
    // The divisions the user may use (right "003001"; empty: all).
    bool divisionallowed(const QString &division) const;

    // The audit row's values after the id: the customer and the total.
    QStringList auditvalues() override;

    // The cashier's checks before a save (pos/engine/possave.cpp), in this
    // order: number, customer, salesman, currency, shipment and lines
    // present (the value's key and "str_notblank"), the credit limit (by
    // amount: the limit less the balance with this sale's credit, rounded,
    // below 0; by count: the open invoices and this sale above the limit)
    // and an overpayment (the payments above the total, both rounded):
    // "str_overcreditlimit" / "str_overpayment" with the focus on the
    // payment. Reads only.
    tsaverefusal poscheck();
    // The amount tendered in the payment box: a sale without payment rows
    // gets one of the default payment type (right "009002"), a sale with one
    // has it changed, to the tendered amount up to the sale's total (a sale
    // with more rows keeps them); the payment discount rules follow. False
    // with "str_nodefaultpayment" when there is no row to take it and no
    // default type: nothing is stored and the change stays as it was.
    bool tender(double tendered);
    // The change shown for an amount tendered.
    double change(double tendered) const;

    // Sales orders (";"-separated ids) taken over into the sale in entry
    // (pos/engine/postakeover.cpp): each id checked on its own before
    // anything is copied: unknown ("str_notfound"), used by another
    // document ("str_sourceused"), of another division than the sale's or of
    // another customer than the first order's ("str_sourceothercustomer"),
    // each naming the id, refuse it with the sale and its ids as they were
    // (the ids last taken over, or saved). Then the
    // header, lines, rewards, extra taxes, expenses, down payments and
    // points are copied as the sales document copies them; `accumulated`
    // leaves out what earlier sales of the orders took (a line with nothing
    // left is not copied). Nothing is done while the sale holds delivery
    // orders.
    ttakeoverstatus takeorders(const QString &ids, bool accumulated);
    // Delivery orders likewise, into the sale's delivery-order ids.
    ttakeoverstatus takedeliveryorders(const QString &ids);

    // The reward goods and points as the cashier reaches the payment
    // (pos/engine/posrewards.cpp): the reward line left in entry settled
    // (leavereward); then the rules
    // run again only when what they read (the customer, the lines, the
    // lines' totals) changed since they last ran in this entry, so what the
    // cashier changed in the reward lines stays until the sale changes.
    // True when the rules ran and left reward lines (the window shows them:
    // those of a saved sale being edited too). A rule that cannot be worked
    // out raises, and runs again the next time.
    bool rewardsatpayment();
    // The reward line in entry kept when it names a product and a quantity
    // above 0 (and its post is not refused), dropped otherwise; true when
    // one was kept. The save does it first as well.
    bool leavereward();

    // The rules run again at the payment of an edited sale.
    void startedit() override;

protected:
    // The header's paid-in-full state follows the payments and the credit
    // part before the save's checks.
    bool beforesave() override;
    // A line the stock cannot cover refuses the save with "str_failsave"
    // and the product.
    bool savelines() override;
    bool savestock() override; // the stock is taken here for a sale of goods alone
    bool savechecks() override;
    // off: the sale is stored with `posted` 0, its stock and journal left
    // to the posting run
    bool postsatsave() const override { return defaults_.posted; }
    // the till's reward goods from the rules are handed over free: no
    // price and no tax, charged nothing with the sale until the cashier
    // prices one
    bool pricesrulerewards() const override { return false; }
    // a product rung up with serials in stock gets the first of them at
    // once (the next ones come by the question after each serial)
    bool offersfirstserial() const override { return true; }
    // a line's point rules see the sale's totals as nothing: points by the
    // sale's amount are the customer's own rules'
    bool linepointsseetotals() const override { return false; }

private:
    bool tellshortage();
    ttakeoverstatus checksources(const char *table, const char *column, const QStringList &ids);
    QString storedsources(const char *column);
    QString &keptsources(const char *column);
    QString keptfor_, keptorders_, keptdos_;
    QString rewardsfor_; // what the reward rules last read in this entry (empty: not run)
    tposdefaults defaults_;
};
