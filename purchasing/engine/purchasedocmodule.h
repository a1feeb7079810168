#pragma once
// The purchase document without its window: purchase invoices and purchase
// orders, each kind a mode row over its table family (header, goods lines,
// reward goods, extra taxes, payments, supplier points, expenses). The
// module keeps the datasets the window binds to, the header rules (presets,
// the number drawn from the division's counter and given back, the
// supplier, the currency and its two rate factors), the line rules
// (product by code or alias, units of the product's chain, discount text,
// taxes), the totals, and the save.
//
// Saving a purchase takes its goods and reward goods into stock, one lot
// per line keyed by the document's moment, sets the cost prices of the
// products, and writes its journal (goods, taxes, rewards, expenses and
// payments against the supplier's payable), its open giros and the down
// payments it uses, in one transaction with the document's rows. An order
// writes its rows, its giros and the journal of the down payments made with
// it. A failed or refused save leaves the database as it was and the
// datasets holding every change for another attempt.
//
// Messages are not shown here: a refusal leaves the keys of its text in
// result(); the line rules tell the window through the context's hooks.
#include "dataentry/engine/takeoverlines.h"
#include "ledger/journal/journallines.h"
#include "purchasing/engine/purchasechecks.h"
#include "purchasing/engine/purchaseheader.h"
#include "purchasing/engine/purchasepostings.h"
#include "purchasing/engine/purchasereturnsource.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
} // namespace kit
struct tpurchasesources;

// Where a purchase kind differs from the other, beside its mode row.
struct tpurchasekind {
    bool receivesgoods;      // stock rows, cost prices, postings of goods (invoices; not orders)
    bool hasgoodsreceipt;    // the header names goods receipts taken over (goodreceiptid)
    int newaccepted;         // `accepted` of a new document
    bool downpaymenttypes;   // payment types of kind 4 are offered
    int listkind;            // the `kind` the list shows (-1: every row)
    const char *memokey;     // the memo of stock rows and journal lines ("str_purchase")
    const char *orderstable; // the documents `orderid` names, marked used when kept closed
    const char *priceright;  // the purchase-price history item ("015")
    // A return sends goods of an earlier invoice back out of the lots that
    // invoice brought in (or out of any lot, for a return without one).
    bool isreturn = false;
    int headerkind = 0; // the `kind` a new header gets
};

using tpurchasesettings = tpurchaseheadersettings;

class tpurchasedocmodule : public tpurchaseheadermodule {
    Q_OBJECT
public:
    tpurchasedocmodule(const tdocmode &mode, const tpurchasekind &kind, kit::tmysqlconnection *connection,
                       kit::SqlTransaction *transaction, tdoccontext context, tpurchasesettings settings = {},
                       QObject *parent = nullptr);
    ~tpurchasedocmodule() override;

    const tpurchasekind &purchasekind() const { return pkind_; }
    std::vector<kit::DataSet *> details() const override;

    // The choice lists: divisions and departements as the user's rights
    // allow, taxes, currencies, payment types, expense kinds, shipments.
    void openlists() override;
    struct tlisttexts {
        QString countsql, headersql;
        QVariantMap binds;
    };
    tlisttexts listtexts() const;
    void showdetail() override;

    // Header.
    // Appends the header with its presets (what a refused or failed save
    // left pending is dropped first); no number is drawn by the presets.
    void newdocument() override;
    void givebacknumber() { releasenumber(); } // before the division list opens and on cancel
    // The supplier and the document's total in the display format.
    QStringList auditvalues() override;
    tdoclist doclist() const override;
    // A supplier entered: unknown ("str_notfound") or, on a new purchase or
    // order, no longer active ("str_supplierexpired", the field emptied)
    // refuses it; a return takes him. His payment terms fill the header.
    tdocentry entersupplier(const QString &id) override;
    // Either rate changed (the currency entered: its rate is the rate used):
    // the factors follow, and the expense and payment lines (protected down
    // payments too) take the document's currency and rates.
    void convertcurrency() override;
    // The audit row of editing a saved document; `total` as the window shows it.
    bool writeeditlog(const QString &total);

    // Lines (the current row of sqlpurchasedetail).
    void newline();
    tdocentry enterproduct(const QString &code) override;
    // A unit of the product's chain; another is refused ("str_unitnotfound").
    tdocentry enterunit(const QString &unit);
    // The price the current line's unit has from its product's cost price
    // at the document's rate (0 without a product).
    double referenceprice();
    // The cost price of the current line's product (of sqlfindproduct): its
    // row at the header's division and the line's departement when it has
    // one, else its own (a return: its own).
    double referencecost() const;
    // The same for the current reward line's product (sqlfindproduct2).
    double rewardcost() const;
    // A typed price of a purchase or order line above the reference price
    // asks "str_priceup" (No gives the reference price); a return takes any.
    double checkprice(double typed);
    // The quantity the current goods line may take (in its unit) under its
    // product's maximum stock at the line's place: the maximum of the
    // product at the division and departement, else the product's own (0:
    // none); with the place known the stock there at the document's moment
    // (its own rows left out) plus the quantity is held to it without a
    // question, else a quantity above the maximum asks "str_overmaxinventory"
    // (No cuts it). A purchase taking over goods receipts is never cut;
    // never below 0.
    double limitqty(double qty, bool ask = true);
    void calcdisc();       // discount from the text, gross
    void calctax();        // tax and net
    // A discount amount typed: the discount text follows as a percent of
    // price x quantity (nothing when either is 0).
    void typediscountvalue(double amount);
    bool postline() override; // false: not posted (no product or no quantity)
    // A serial number entered on a goods line without a product: the line
    // becomes one more of the goods line posted last, at its departement,
    // product, unit, price, discount text and tax, its amounts worked out
    // for its own quantity. False when the line already has its product,
    // no line was posted yet or the serial number is empty.
    bool continuelastline();

    // Reward goods: a line without its product or priced 0 has nothing to
    // post ("str_notblank" of the column).
    bool postreward();
    // A serial number entered on a reward line without a product: the line
    // becomes one more of the reward line posted last, at its product,
    // price, unit and tax, its amounts worked out for its own quantity.
    // False when the line already has its product, no reward line was
    // posted yet or the serial number is empty.
    bool continuelastreward();
    // The extra-tax bases (sqlextrataxdata): one row per product of the
    // goods lines, its quantity and gross less discount summed; the extra
    // taxes entered take their product's base again (none is added).
    void rebuildextratax();
    // An extra tax's product picked from the bases: its name, quantity,
    // unit and base, and its tax; false when the product has no base.
    bool enterextraproduct(const QString &id);
    // The extra tax of the current extra-tax line: its tax's percent of the
    // base (0 for an inclusive tax); a tax not listed leaves the amount.
    void calcextratax();

    // Reward goods of a purchase or order (the current row of
    // sqlRewardDetail; the product in sqlfindproduct2). A product typed: by
    // its code or alias, no service ("str_servicecantpurchased"), else
    // "str_productnotfound".
    tdocentry checkrewardproduct(QString &code);
    // The product entered: its name, default unit, tax and cost price at the
    // line's place in the document's currency (a quantity of at least 1);
    // none found or a service empties the line's name, quantity, price and unit.
    tdocentry enterrewardproduct(const QString &code);
    // A unit of the product's chain, priced at the cost for that unit.
    tdocentry enterrewardunit(const QString &unit);
    // A reward quantity not above 0 becomes 1 ("str_notzero").
    double limitrewardqty(double qty);
    void calcreward();      // gross, tax and net from price, quantity and tax
    // The document's own discount, as a percent of the goods' gross less
    // their line discounts or as an amount: the percent typed sets the
    // amount (0 for a percent of 0, nothing for an empty box); the amount
    // typed sets the percent when the goods leave a base; once the lines
    // change, a percent the document carries sets the amount again (an
    // amount without a percent stays as typed). Only while entered.
    void enterheaderpercent();
    void enterheadervalue();
    void followheaderpercent();
    void rewardtaxtyped();  // a tax amount typed: the net follows

    // Supplier points. The supplier's balance before this document: its
    // point rows dated up to the document's date, other documents only.
    double pointsbefore() const;
    // The points of the document's one point row: earned by a purchase or
    // order, given back by a return (0 without a row).
    double points() const;
    // The balance after the document (before + earned, a return: - given back).
    double pointsafter() const;
    // Points entered: above 0 they stand on the point row (a return's are
    // held to what its invoice earned less what was given back), 0 or less
    // removes it; the points taken.
    double enterpoints(double points);

    // Payments: what a payment line may take (the remainder, and for a down
    // payment what the supplier has left of that type).
    double downpaymentleft(int paymenttype) const;
    double limitpayment(double amount, double previous, int paymenttype) const;
    double remainder() const; // F11: the part not yet paid
    // A payment's discount typed in percent (0 to 100) gives its amount:
    // that share of the payment line's amount.
    static bool paymentpercentvalid(double percent) { return percent >= 0 && percent <= 100; }
    void enterpaymentpercent();
    // A down-payment type chosen for the current payment line after its
    // amount: the amount cut to what the supplier has left of that type (0
    // when nothing is left). A down payment an order carried into the
    // purchase stays as it came.
    void downpaymenttypechosen();
    // A payment type chosen on the current payment line asks for its
    // reference (number, due date, accepted mark, discount): a cheque, bank
    // transfer or giro; on a return any type but cash. Never for a down
    // payment an order carried into the purchase.
    bool asksreference(int paymenttype) const;
    // The user may change or delete the payment line `ds` is on: not a down
    // payment an order carried into a purchase (kind 2), which the module's
    // own steps alone rewrite.
    bool mayeditpayment(kit::DataSet &ds) const;

    tpurchasetotals totals() const;

    // The supplier's credit limit in the document's currency (0: no
    // credit), and what is owed to the supplier without this document.
    double creditlimit() const;
    double supplierbalance() const;
    // A purchaser entered: an active employee; another is refused
    // ("str_notfound") and the field emptied. Its name, empty when none.
    tdocentry enterpurchaser(const QString &id);
    QString purchasername() const;
    QString purchaseraddress() const;

    // The checks before a save, from the document's values: the required
    // fields, the supplier's credit limit (purchases; a limit of 0 is no
    // credit), payments over the total. The window shows the refusal and
    // puts the focus on the field it names.
    tpurchasecheck checkbeforesave();

    // Whether another document took goods out of this purchase's lots: the
    // first thing a delete looks at, before any right is asked, as no
    // approval could let it go (the refusal "str_usedlater" names that
    // document). An order or a return brings no lots in: nothing stands on
    // them here. The delete itself looks again inside its transaction.
    bool lotsuntouched();

    // Goods of this saved purchase (or of the goods receipts it took over)
    // went out in sales dated from the purchase's moment on: editing it
    // changes what they cost.
    bool consumedlater() const;

    // Taking earlier documents over (one number or several separated by
    // ";"; purchasing/engine/purchasetakeover.h). Into a purchase: purchase
    // orders (nothing while goods receipts are named) with their header
    // values, lines, reward goods, extra taxes, expenses, accepted down
    // payments and points; goods receipts with their header values, date
    // and time, goods, reward goods and the accepted down payments of their
    // order. Into an order: requisitions, priced at cost. Each kind of row
    // the sources have replaces the document's; every line runs the line
    // rules. Refused (the document as it was): a used source
    // ("str_sourceused"), one of another supplier or division
    // ("str_sourcenotopen"), an order with a down payment not accepted
    // ("str_dpnotaccepted"); a number naming nothing changes nothing.
    tdocentry takeoverorders(const QString &ids);
    tdocentry takeoverreceipts(const QString &ids);

    // Returns. A return per invoice names the invoice in `purchaseidref`;
    // one without an invoice names itself.
    bool isreturn() const { return pkind_.isreturn; }
    bool perinvoice() const { return perinvoice_; }
    // Switched off, the return references its own number; on, it waits for
    // an invoice.
    void setperinvoice(bool on);
    // The invoice's open balance and its returnable lines for the current
    // reference (the return being edited left out).
    void loadinvoice();
    double invoicebalance() const { return invoicebalance_; }
    // The payment terms of the invoice returned against (none found: all 0).
    struct tinvoiceterms {
        double discountpercent = 0;
        int discountdays = 0, duedays = 0;
    };
    const tinvoiceterms &invoiceterms() const { return invoiceterms_; }
    const std::vector<treturnableline> &returnable() const { return returnable_; }
    // The invoice to return against entered: refused ("str_purchaseinvoicenotfound")
    // when it is no purchase invoice of the return's supplier (the lines are
    // then kept); else its division, supplier, currency, purchaser, overall
    // discount and shipment fill the header, the return's lines, reward
    // goods and expenses are emptied and, with `autofill`, filled with what
    // may still go back (each goods line capped by what is held of the
    // invoice's lots, lines with nothing left out), its reward goods,
    // expenses and points.
    tdocentry takeoverinvoice(const QString &invoice, bool autofill);
    // A return's checks before its save: as checkbeforesave(), and a return
    // paying back more than the invoice owes gets the refund on its payment
    // line (appended when there is none).
    tpurchasecheck checkreturnbeforesave();
    // The quantity a return's current goods line may take (in its unit):
    // per invoice no more than may still go back of that invoice at the
    // line's place and serial, without one no more than is held there.
    double limitreturnqty(double qty);
    // The serial numbers a return line may send back: those with stock of
    // its product at its place up to the document's date (per invoice: of
    // the invoice's lots only), earliest expiry first. A goods line
    // (`reward` false) and a reward line each read their own line, so one
    // line's list never answers for the other. Empty without serial
    // numbers, a product or a departement.
    struct tserialstock {
        QString snproduct;
        QDate expireddate;
        double balance = 0;
    };
    std::vector<tserialstock> returnserials(bool reward) const;
    // The line's serial number from its list: a goods line without one takes
    // the first, and loses the one it has when the list is empty; a reward
    // line takes the first whatever it held.
    void fillreturnserial(bool reward);
    // The reward quantity a return line may send back: no more than its
    // serial number's balance (a serial number not in the list: as typed).
    double limitrewardreturnqty(double qty);
    // A return per invoice takes back as reward goods only what the invoice
    // gave and no return has taken back yet.
    tdocentry acceptrewardproduct(const QString &code);
    // The columns of the kind: quantity and tax of a line, amount of a
    // payment or expense, the header's discount, a point row's points.
    const char *qtycolumn() const { return qty_; }
    const char *taxcolumn() const { return tax_; }
    const char *amountcolumn() const { return amount_; }
    const char *headervaluecolumn() const { return hvalue_; }
    const char *headerpercentcolumn() const { return hpercent_; }

    using tdocmodule::deletedocument;
    // Deletes the current saved document (refused, "str_usedlater", while
    // another document drew stock from its lots).
    bool deletedocument(const QString &total);
    // The journal of the last save.
    const std::vector<tjournalline> &lastjournal() const { return lastjournal_; }

    kit::SqlQuery *const sqlRewardDetail;
    kit::SqlQuery *const sqlextratax;
    kit::SqlQuery *const sqlexpensesdetail;
    kit::SqlQuery *const sqlpaymentdetail;
    kit::SqlQuery *const sqlpoint;
    kit::SqlQuery *const sqltaxes;
    kit::SqlQuery *const sqlpayments;
    kit::SqlQuery *const sqlexpenses;
    // The grouped line summaries a printout may use: one row per product
    // group, and one per product, unit, tax and departement with its serial
    // numbers; a return sums its returned quantities and tax.
    kit::SqlQuery *const sqlPurchaseGroup;
    kit::SqlQuery *const sqlPurchaseGroupSN;
    kit::SqlQuery *const sqlfindproduct2; // the product of the current reward line
    kit::DataSet *const sqlextrataxdata;  // the extra-tax bases
    // Opens the summaries the print model asks for, of the current document;
    // the other one is closed, so that a template prints only the model chosen.
    void opengroups(bool groupdetail, bool groupsn);

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savelines() override;
    bool savestock() override;
    bool savepostings() override;
    // The amounts kept with the documents the save wrote rows of.
    bool saveothers() override;
    void afterfailedsave() override;
    void aftersave() override;
    bool deletechecks() override;
    void deletelines(const QString &id) override;
    // The header, then the amounts kept with the documents the delete
    // changed worked out again.
    void deleteheader(const QString &id) override;
    bool deletechecksafter() override;

private:
    QString purchaservalue(const char *column) const;
    // The division preset on a new document drew no number: with automatic
    // numbering it takes the next one before its checks. False when none
    // could be drawn (the result says why).
    bool drawpresetnumber();
    // A return taking its division from the invoice keeps the number it
    // has; a number drawn is the reference of all but a return per invoice.
    bool keepsnumber() const override;
    void numberdrawn() override;
    // A return per invoice takes only the invoice's products ("str_productnotmatch").
    tdocentry acceptproduct(const QString &code) override;
    bool sendsback() const override { return pkind_.isreturn; }
    bool againstinvoice() const override { return pkind_.isreturn && perinvoice_; }
    QStringList storedsources(const char *column) const;
    tdocentry refusesource(int state, const QString &id);
    void appendsourceline(kit::SqlQuery *ds, const tsourceline &l, bool reward);
    // The goods and reward goods of the sources taken over, each in place of
    // the document's when they have any; likewise their down payments.
    void takelines(const tpurchasesources &src);
    void takepayments(const tpurchasesources &src);
    // The documents taken over, locked for the save: open (or this
    // document's as stored) and of its supplier and division.
    bool locksources();
    // Goods receipts no longer taken over: their stock rows again, open.
    bool givebackreceipts(const QStringList &receipts);
    bool savereturnchecks();
    bool savereturnheader();
    bool savereturnstock();
    bool savereturnpostings();
    // What every check before the save reads from the header, once the
    // preset number is drawn; false (with the refusal in `refused`) when it
    // could not be.
    bool headercheckvalues(tpurchasecheckvalues &v, tpurchasecheck &refused);
    // What the postings of a purchase and of a return write alike: the
    // open giros dropped before they are written again (accepted ones
    // stay), the journal entry titled by the text `titlekey` (`title`
    // without texts) and kept in lastjournal(), and the giros of the
    // payment lines `giros`, paid out (a purchase) or in (a return).
    void dropopengiros();
    void writedocjournal(const char *titlekey, const char *title, const tjournalbuilder &journal);
    void writegiros(const std::vector<int> &giros, bool in);
    struct tsaverun;
    // The cost prices of the save's lines, in two statements at most.
    void writecostprices(const tsaverun &run);
    void stamp(kit::DataSet *ds, bool keeptransdate = false);

    // The goods line posted last, which a serial number typed on a line
    // without a product continues.
    struct tlastline {
        QString departement, productid, productname, unit, percentdisc;
        double price = 0, valuedisc = 0, tax = 0;
        int taxid = 0;
    };
    tlastline lastline_;
    tlastline lastreward_; // the reward line posted last

    const tpurchasekind &pkind_;
    std::unique_ptr<tsaverun> run_;
    QStringList deletingdocuments_; // the documents the rows of the delete under way belonged to
    std::vector<tjournalline> lastjournal_;
    const char *qty_, *tax_, *amount_, *hvalue_, *hpercent_, *point_;
    bool rewritingpayments_ = false; // the module's own rewrite of the payment lines
    bool perinvoice_ = true;
    double invoicebalance_ = 0;
    tinvoiceterms invoiceterms_;
    std::vector<treturnableline> returnable_;
};
