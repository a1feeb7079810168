#pragma once
// The sales document without its window: the datasets of one mode's table
// family, the header rules (presets, numbers drawn from the division and
// given back, the customer with its credit limit and terms, currencies),
// the line rules (product by code or alias, units, level prices, discount
// texts, serial numbers, taxes, the below-cost guard) and the totals. The
// window binds its editors to these datasets and calls the rules from its
// handlers; tests drive the same rules on a database without a window.
//
// Messages are not shown here: a refused value leaves the key of its text
// in message(), and a question goes to the context's ask hook.
#include "app/helpers.h"
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/engine/docmodule.h"
#include "sales/engine/salespostings.h"
#include "sales/engine/salesdelete.h"
#include "sales/engine/salestakeover.h"
#include "sales/engine/stockcheck.h"
#include "sales/engine/salesrules.h"
#include "sales/engine/salestotals.h"
#include "sales/engine/salestransmodes.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTime>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

namespace kit {
class DataSet;
class Field;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit
class tdivisioncounter;
class tstockledger;
struct tstockrow;
class tdmcustomerbalancemo;
struct tsaverun;
struct tstockcheckcache;
struct ttakeover;

// What the sales module needs beyond what every document module does (the
// window fills it from the shared data module, a test by hand).
struct tsalesoptions {
    std::function<void(const QString &name, const QVariant &value)> setvariable; // rule evaluators
    // The business-rule evaluators one by one: a variable of one, and the
    // value of a formula on it (invalid: no value, or the formula failed).
    std::function<void(truleset, const QString &name, const QVariant &value)> setrulevariable;
    std::function<QVariant(truleset, const QString &formula)> evaluate;
    // company switches
    QString defcurrency;
    bool salesordercredit = false;
    // The company shows pictures in documents: the customer statement
    // selects the customer's `image` too (off: no such field).
    bool showpicture = true;
    // saving
    bool locksalesorder = false; // orders taken into an invoice are always closed
    // The sales totals of the current document by supplier, factory and
    // brand that the rule formulas read (fields SupplierID, FactoryID,
    // BrandID and SalesTotal); none: not kept.
    kit::DataSet *suppliersummary = nullptr, *factorysummary = nullptr, *brandsummary = nullptr;
};

// The whole context of a sales document: the engine's (user, rights,
// questions, units, the company's stock switches) and the sales options.
struct tsalescontext : tdoccontext, tsalesoptions {};

// What an entry of a field or line led to (the engine's): notfound with
// message() "str_notfound" / "str_productnotfound", expired
// ("str_customerexpired"), overcreditlimit ("str_overcreditlimit"),
// refused (message() names it).
using tentry = tdocentry;

// A sales return settles its invoice when what it lowers the receivable by
// covers what stays open of it (an invoice no longer open is left alone).
bool returnsettles(double invoicebalance, double lowered);
// The lot of a stock-in row that is now below nothing ("product: missing"),
// or empty: the goods a return put back were sold since.
QString lotbelowzero(kit::tmysqlconnection *conn, const std::vector<tstockrow> &rows);
// The refund a return needs: what it gives back beyond the invoice's open
// balance (0 when it stays within it).
double returnrefund(double returnnet, double invoicebalance);

class tsalesdocmodule : public tdocmodule {
    Q_OBJECT
public:
    tsalesdocmodule(const tsalesmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                    tsalescontext context, QObject *parent = nullptr);
    ~tsalesdocmodule() override;

    const tsalesmode &mode() const { return mode_; }
    const tsalescontext &context() const { return ctx_; }
    tsalescontext &context() { return ctx_; }
    // The key of the last refusal or notice, and what it concerns (the
    // database's text after a failed save).
    QString message() const { return result().key(); }
    QString error() const { return result().detail; }

    kit::SqlQuery *header() const override { return sqlsales; }
    std::vector<kit::DataSet *> details() const override;

    // Opens the choice lists (divisions, departements, taxes, currencies).
    void openlists();

    // The list: where-clause (with its leading " where ", or empty) and
    // the values it binds.
    struct tlistconditions {
        QString where;
        QVariantMap binds;
        int kind = -1;      // the one kind listed, or -1 for every kind
        bool ownonly = false; // only the user's own documents
        QString divisions;  // the division condition, or empty for all
    };
    tlistconditions listconditions() const;
    QString countsql() const;
    QString listsql() const; // header select, conditions and order
    void openlist() override; // the whole list, unpaged

    // Header.
    // Appends the header with its presets; no number drawn. Whatever a
    // refused or failed save left pending in the datasets is dropped first.
    void newdocument();
    tentry choosedivision(const QString &division); // a division entered by the user
    // The division of a new document left as it was preset (the division box
    // left, or the save begun): it counts as chosen while the document has
    // no number yet, so its departements are listed and its number drawn.
    tentry keeppresetdivision();
    // A number typed into the header: the rules see it ("TransactionID"),
    // with the division's counter of the kind ("TransactionNumber").
    void entertransid();
    // Before the division list opens and on cancel: the engine's give-back
    // of the number this new document drew, the division's counters read
    // again.
    bool givebacknumber();
    void beforecancel();          // the give-back of a cancel
    tentry entercustomer(bool byscroll = false);
    // The bill-to customer (sqlBillTo) and the salesman (sqlsalesman) of the
    // header; notfound: message() "str_notfound".
    tentry enterbillto();
    tentry entersalesman();
    void setrates(double ratedefault, double rateused); // convertcurrency
    double currencyfactor() const { return currencyfactor_; }
    double defaultcurrencyfactor() const { return defaultcurrencyfactor_; }
    double creditlimit() const { return creditlimit_; }
    double balance() const { return totals_.balance; }
    int openinvoices() const { return openinvoices_; }
    // The next tax-invoice number of the division, not drawn.
    QString nexttaxnumber() const;
    // The amount limit at save: refused with "str_overcreditlimit".
    bool creditamountallowed() const;
    // Editing a saved document: the right needed, or empty when none is.
    QString editrightneeded() const;
    // The right editing the current saved document needs: the own or the
    // other users' documents' right of the kind.
    QString editright() const override;
    // A saved document is edited; after a failed save the entry goes on
    // with its totals read again.
    void startedit() override;
    // The audit rows' values after the id: the customer (a return's invoice)
    // and the net total in the display format.
    QStringList auditvalues() override;
    // The number goes back with the division's counters read again.
    void releasenumber() override { givebacknumber(); }
    // The list as the user's rights limit it.
    tdoclist doclist() const override;
    // The audit row of editing a saved document ("EDIT TRANSACTION => ID:"),
    // for the kinds that keep one and not for the edit after a failed save;
    // `total` is the net total as the window shows it. Returns whether one
    // was written.
    bool writeeditlog(const QString &total);
    QStringList auditvalues(const QString &total) const;
    // Deleting a saved return: the own document's right, or another
    // user's (the other kinds: the row's).
    QString deleteright() const override;
    // The tax invoice of the current document was printed: its number is
    // drawn from the division's counter under the lock (so two stations
    // never print the same one) and kept with the printed mark where the
    // header has one. Returns the number, empty when nothing was drawn.
    QString marktaxprinted();
    // The current saved document went to a printer for the first time: its
    // printed mark, committed (false when it was marked already).
    bool markprinted();
    // The one draw of a tax-invoice number: the next number of the header's
    // division ("taxidno"), cut to the size of taxprintid; and its give-back
    // (the counter goes down only while it still is the one drawn). The
    // print's tax-invoice run and marktaxprinted both draw through it.
    tdrawnnumber drawtaxnumber(const QString &division);
    bool givebacktaxnumber(const QString &division, qint64 counter);
    // A tax-invoice counter through the division's number format.
    QString formattaxnumber(const QString &division, qint64 counter) const;
    QDate documentdate() const;
    QTime documenttime() const;
    // The document's date or time changed (entered, a new or another
    // document shown): the rule variables follow.
    void datechanged();

    // Lines (the current row of sqlsalesdetail): a new line appended (or the
    // one being inserted) with its defaults.
    void newline();
    void linedefaults(kit::DataSet &lines) override;
    tentry checkproduct(QString &code); // the value check: alias to code, duplicate, not found
    tentry enterproduct(const QString &code);
    void enterqty(double qty, bool typed = false);
    // A unit typed in another letter case is stored as the units table spells it.
    void enterunit(const QString &unit);
    bool enterprice(double price); // false: below the lower bound (nothing changed)
    void enterdiscounttext(const QString &text);
    void typediscountvalue(const QString &text);
    void enterdiscountvalue(double amount); // set by a line tool: the discount text stays
    // A line of a rent: the quantity, price and discounts the rental desk
    // worked out, kept as they are (enterqty prices the line again by the
    // product); the gross, the discount amount of a percent text, the tax
    // and the net follow.
    void enterrentamounts(double qty, double price, const QString &percentdisc, double valuedisc);
    void entertaxid(int taxid);
    void entertaxvalue(double tax);
    tentry entersn(const QString &sn);
    // The serial numbers of the current line's product in stock at its
    // place (sqlSerialNumber, the document's own rows left out), and the
    // serial a line being entered is offered: the first one the other lines
    // do not hold yet.
    void showsnlist();
    double pricelowerbound() const { return pricelowerbound_; }
    // A line read in by the import: gross, discount amount, tax and net.
    // Its key, document, cost and makers are the window's, whatever the
    // file gave them.
    void linerulesafterimport();
    bool postline() override; // false: not posted (message() empty for the silent refusals)
    // A serial number entered into the current line: a line without product
    // repeats the last line (its departement, product, price, discount text
    // and amount, tax), keeping the serial typed; the expiry date is the
    // serial's.
    void serialentered();
    // The line set scrolled to another line (its scroll rule, not while the
    // save goes through the lines): the product, its place's prices and its
    // serial numbers are loaded for the line's rules, the departement list
    // stands on its departement, and a line scrolled to while none is typed
    // is the one a serial typed into an empty line repeats.
    void linescrolled();
    void cancelline();
    bool shouldcheckstock() const;

    // Totals.
    const tsalestotals &totals() const { return totals_; }
    void getsummary();
    // The document discount as a percent of the lines' gross less their
    // discounts: its amount follows the lines posted, changed or taken out
    // after it. An amount typed stays (its percent is shown).
    void enterdocumentdiscountpercent(double percent);
    void typedocumentdiscount(double amount);

    // The whole save under one save guard (see the saving block); false
    // after a refusal or a database error (rolled back, message()
    // "str_rollbackmsg", error()).
    bool save() override;
    void showdetail() override; // opens the sub-sets of the current header

    kit::SqlQuery *const sqlsales;
    kit::SqlQuery *const sqlsalescount;
    kit::SqlQuery *const sqlsalesdetail;
    kit::SqlQuery *const sqlRewardDetail;
    kit::SqlQuery *const sqlextratax;
    kit::SqlQuery *const sqlexpensesdetail;
    kit::SqlQuery *const sqlpaymentdetail;
    kit::SqlQuery *const sqlpoint;
    kit::SqlQuery *const sqlinvoiceno;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlcustomer;
    kit::SqlQuery *const sqlSerialNumber;
    kit::SqlQuery *const sqlsalesman;
    kit::SqlQuery *const sqlBillTo;
    kit::SqlQuery *const sqlguide; // the customer's guides
    kit::SqlQuery *const sqlfindproduct;
    kit::SqlQuery *const sqlcheckstock;
    kit::SqlQuery *const sqltaxes;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlsalesgroup;
    kit::SqlQuery *const sqlSalesGroupSN;
    kit::DataSet *const sqllistinv;

    // saving
    // save() writes the document with its stock rows, journal lines, giro
    // and down-payment rows in one transaction (sales/salessave.cpp); a
    // re-save replaces what the last save wrote. It is refused, with nothing
    // left in the database, when a line's product is gone
    // ("str_productnotfound"), a unit is not in the units table
    // ("str_unitnotfound"), the stock does not cover a line
    // ("str_stockshortage"), or a payment type or expense is not in its list
    // ("str_notfound"); error() then names what is missing. The datasets
    // keep every change for another attempt.
    // Deletes the current saved document with everything its saves wrote,
    // its later transactions' rows (returns, payments, expense entries) and
    // its audit row, and opens the documents it consumed again, all or
    // nothing (sales/salesdelete.cpp); `total` is the net total as the
    // window shows it.
    bool deletedocument(const QString &total);
    // The right deleting the current document needs, or empty when the
    // user holds it.
    QString deleterightneeded() const;
    // The later transactions the delete takes with it.
    tlinkedtransactions linkedtransactions() const;
    tlinkedtransactions linkedtransactions(const QString &id) const; // of the document numbered `id`
    // The extra-tax data: one row per product of the lines (`id`, `name`,
    // `qty`, `unit`, `taxbase`: the summed quantity and gross less
    // discount), the products the extra-tax page offers. Rebuilt from the
    // posted lines when a document's lines are opened and when that page is
    // shown; a line posted, edited or taken out moves it.
    kit::DataSet *sqlextrataxdata = nullptr;
    void rebuildextrataxdata();
    // The sales summaries of the context (net amounts of the current lines
    // by the supplier, factory and brand of their product): emptied for a
    // new document, refilled from every line when a saved one is edited.
    // A line taken into edit leaves them and comes back when it is posted
    // or its edit cancelled; a line taken out leaves them.
    void emptysummary();
    void addsummary(); // the current line; an id not listed gets a row
    void delsummary(); // the current line; an id not listed is left alone
    // The extra-tax rows (sqlextratax): a new row asks for a product of the
    // extra-tax data, which gives it its name, quantity, base and unit; a
    // row without product or quantity is not posted (silent abort).
    kit::SqlQuery *sqltaxesextra = nullptr;
    // The current extra-tax row takes the product's row of the extra-tax
    // data; false when the data has no row for it (nothing changed).
    bool enterextrataxproduct(const QString &id);
    // The current extra-tax row's tax from its base and tax id; an id not
    // in the tax list leaves the tax as it is.
    void calcextratax();
    // Lines removed from the line dataset leave their audit row, and no
    // longer count in the extra-tax data and the sales summaries.
    void hooklinedelete();
    // savestep (the engine's) is told "start", "stock", "journal", "apply"
    // and "commit".
    // The entry of the last save (empty for a quote).
    const std::vector<tjournalline> &lastjournal() const { return lastjournal_; }
    kit::SqlQuery *const sqlpayments;
    kit::SqlQuery *const sqlexpenses;

    // window
    // After the cancel of an entry (new or edited): the lines, rewards,
    // extra taxes, expenses, payments and points drop what was entered, and
    // the state of the next.
    void aftercancel() override;

    // stock checks (sales/stockcheck.cpp)
    // The quantity (in the line's unit) the stock at the line's location
    // allows the current sales line or reward row; message() names the
    // adjustment ("str_qtyadjusted", "str_packageqtyadjusted").
    double checkstock(double qty);
    double checkstock2(double qty);
    // When the mode limits lines to the stock: lowers the current line's
    // (or reward row's) quantity to what is allowed; true when lowered.
    bool limitlinestock();
    bool limitrewardstock();
    // The goods still open on the consignment of the order field
    // (consignment-sold input), without this document's own rows.
    kit::SqlQuery *consigngoods();
    kit::SqlQuery *sqlsalesconsigndetail = nullptr;
    // The checks before a save: the required header fields, lines, the
    // customer's credit limit and an overpayment.
    tsaverefusal savecheck() const;
    // The header's paid-in-full state from the payments and the open
    // receivable; true when the receivable goes to a bill-to customer other
    // than the customer (the window asks first).
    bool preparepaid(QString *billtoname = nullptr);

    // returns (sales/salessave.cpp)
    // What of the current return's invoice is still open to return of a
    // product, in `unit`: sold less what other returns gave back, less the
    // return's other lines (the current line is the one asked about).
    double returnableqty(const QString &productid, const QString &unit);
    // The same per product in its default unit, without the lines of
    // `returnid`; `insave` reads locked.
    std::map<QString, double> returnablequantities(const QString &invoice, const QString &returnid, bool insave,
                                                   const char *table = "salesdetail");
    // The invoice the return is made against (empty for a return without
    // one, whose reference is its own number) and the per-invoice switch:
    // off, the return refers to itself and its lines are free.
    QString returnedinvoice() const;
    bool perinvoice() const { return perinvoice_; }
    // A take-over replacing the lines with the invoice's is under way.
    bool replacinglines() const { return quietdelete_; }
    void setperinvoice(bool on);
    // The invoice of the reference and what is left of it (sales/engine/
    // salesreturnrules.cpp): its header when it is a posted sale of kind 0
    // or 3 (sqlreturn), its lines still open grouped as sold with qtybal,
    // this return left out (sqlreturndetail), its reward goods, expenses and
    // points (the invoice's own rows), and what it still owes without this
    // return (0 for a customer without a credit limit).
    kit::SqlQuery *sqlreturn = nullptr, *sqlreturndetail = nullptr, *sqlreturnreward = nullptr,
                  *sqlreturnexpenses = nullptr, *sqlreturnpoint = nullptr;
    void activatereturndata();
    double invoicebalance() const { return invoicebalance_; }
    // The invoice of the reference taken over: its customer, division,
    // currency, salesman, discounts, shipper and bill-to, and with `copy`
    // its open lines, reward goods, expenses and points in place of the
    // return's. Refused (result() "str_invoicenotreturnable") for a
    // reference that is no posted invoice: the return keeps its lines. The
    // return's own number takes nothing over.
    tentry takeoverinvoice(bool copy);
    // The quantity a line (a reward line) of the return may keep, in its
    // unit: what the invoice still has open of the product (of a serial
    // number; a reward: what the invoice gave), any without an invoice.
    double returnlinestock(double qty);
    double returnrewardstock(double qty);
    // The refund the return needs beyond what the invoice still owes is
    // added to the current payment row (a new one when there is none);
    // false when none is needed.
    bool preparerefund();

    // take-over (sales/salestakeover.cpp)
    // Copies the documents of the order field (quotes into an order,
    // orders into an invoice): the header always, the lines, rewards, extra
    // taxes, expenses and down payments with `copy` (picked in the finder),
    // the points always; `accumulated` leaves out what earlier invoices of
    // the orders already took. message(): "str_dpnotaccepted".
    ttakeoverstatus takeoverorders(bool copy, bool accumulated = false);
    // The delivery orders of the delivery-order field, lines always.
    ttakeoverstatus takeoverdeliveryorders();
    // A delivery order's take-over of the sales order in its order field
    // (takeoverorders calls it): ttakeoverstatus::used for an order another
    // document used.
    ttakeoverstatus takeoverfordelivery(const QStringList &ids);
    // The consignment of the order field (consignment-sold input): its
    // customer, and with `copy` its open goods as lines.
    ttakeoverstatus takeoverconsignment(bool copy);
    // rules (sales/salesrules.cpp): the line price and discount from the
    // product's rules that the customer lists, the document discount from
    // the customer's rules, the payment discount of the current payment row.
    void processsalesprice(bool fallback = true);
    void processsalesprice2() { processsalesprice(false); }
    void processsalesdisc();
    void processpaymentdisc();
    void enterpaymentdiscpercent(double percent);
    void lineposted(); // a line was posted: the totals and the document rules
    tsalesrulebook &rulebook();

    // payments (sales/salespayments.cpp)
    kit::SqlQuery *const sqlDP;
    void newpayment();                   // a payment row appended: its defaults
    bool enterpaymenttype();             // true: the payment reference dialog is wanted
    double allowedpayment(double typed); // the amount the current row may take
    double restpayment();                // what is still to pay besides the other rows
    void enterpayment();                 // an amount entered: charge, discounts
    void enterexpensepercent(double percent);
    bool mayeditpayment();               // false: message() "str_dontmodifydownpayment"
    // The customer's unused down payment of a payment type, up to the
    // document's date and time, without this document's own use.
    double dpbalance(int paymenttype);
    void newexpense();
    // The currency entered: the rate used becomes the currency's rate, then
    // as enterrates().
    void entercurrency();
    // A rate entered: the two factors follow, and every payment and expense
    // row takes the header's currency and rates (a row being typed is
    // posted first, or dropped when it is not complete, as leaving its grid
    // does), so the postings and the giro rows convert as the document.
    void enterrates();
    void keeprowsincurrency();
    // Before the save: the payments do not exceed the document and every
    // payment row's type exists with the accounts its postings need.
    bool checkpayments();
    // A down payment of orders taken over, less what invoices of these
    // orders already used of the same payment type.
    double remainingdownpayment(const QString &orderids, int paymenttype, double debit);

    // rewards and points (sales/salesrewards.cpp)
    kit::SqlQuery *const sqlfindproduct2;
    kit::SqlQuery *const sqlcheckstock2;
    // Computes the reward goods and points; true when the document has
    // reward lines (the window shows their page).
    bool calcreward();
    void newreward();
    tentry checkrewardproduct(QString &code);
    tentry enterrewardproduct(const QString &code);
    void enterrewardqty(double qty);
    void enterrewardunit(const QString &unit);
    void enterrewardprice(double price);
    void enterrewardtaxid(int taxid);
    void enterrewardtax(double tax);
    bool postreward(); // a reward line entered by hand
    void rewardposted();
    // The customer's points before this document, and this document's.
    double pointbefore();
    double points() const;
    // Sets this document's points (a return's: no more than its invoice
    // still holds).
    void enterpoints(double points);
    // The points a return may still take back of its invoice.
    double returnablepoints() const;
    // The cost price of a product (the value of a reward line taken over
    // from a delivery order).
    double rewardcostprice(const QString &productid);
    // The serial numbers of the current reward line's product in stock at
    // its place (sqlSerialNumber2, as the lines' list); a reward line being
    // entered is offered the first one, and loses its serial when there is
    // none.
    kit::SqlQuery *sqlSerialNumber2 = nullptr;
    void showsnlist2();
    // A serial entered in a reward line: a line without product takes the
    // last reward product and price; the expiry date is that of the serial.
    void enterrewardsn(const QString &sn);
    // A reward line's departement entered: the serials of the new place,
    // and the quantity within its stock whatever the mode (true when cut;
    // message() names the cut).
    bool enterrewarddepartement();
    // The reward set scrolled to another line: its product, place and
    // serials are loaded for the cells' rules.
    void rewardscrolled();

protected:
    // The engine's save template: the question and checks before the
    // guard, the products locked, what the last save wrote taken out, the
    // lines with their stock and postings worked out, the stock rows and
    // the journal written, the datasets applied.
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savelines() override;
    bool savestock() override;
    bool savepostings() override;
    bool saveothers() override;
    void afterfailedsave() override;
    void aftersave() override;
    // The delete: the later transactions, the sub-tables, down payments,
    // giros and consignment, the documents it consumed opened again.
    void deletelines(const QString &id) override;
    // The header, then the amounts kept with the documents the delete
    // changed worked out again.
    void deleteheader(const QString &id) override;
    // A return's delete: its stock rows read first, the invoice locked; a
    // lot the goods went back into must not fall below nothing.
    bool deletechecks() override;
    bool deletechecksafter() override;
    void afterdelete(bool deleted) override;
    // Whether the save writes the stock rows and the journal (and lines are
    // checked against the stock while entered); a document kept for a later
    // posting run stores its rows without either.
    virtual bool postsatsave() const { return true; }
    // Whether the goods the reward rules give are priced and taxed as a
    // hand-typed reward line is; off: they stay free, no price, no tax.
    virtual bool pricesrulerewards() const { return true; }
    // Whether a line entered while no other line holds a serial is given
    // the first serial in stock (off: it waits for one to be typed).
    virtual bool offersfirstserial() const { return false; }
    // Whether a line's point rules read the document's totals as they
    // stand (off: as nothing; only the document's own point rules see them).
    virtual bool linepointsseetotals() const { return true; }

private:
    struct tsaverunend {
        void operator()(tsaverun *run) const; // sales/engine/salessave.cpp
    };
    std::unique_ptr<tsaverun, tsaverunend> run_; // the save under way
    tlinkedtransactions deleting_;   // what the delete under way takes with it
    QStringList deletingdocuments_;  // the documents its rows belonged to
    std::map<std::pair<int, QString>, qint64> deletingcounts_; // its headers by kind and division
    bool saveinvoice(tsaverun &run);
    bool releaseinvoicestock(tsaverun &run);
    bool takeinvoicestock(tsaverun &run);
    void estimatelinecosts(tsaverun &run);
    bool takeinvoicelines(tsaverun &run, std::vector<double> &cogs);
    void writepostings(tsaverun &run);
    tjournalheader journalheader(const tsaverun &run);
    void applydatasets();
    bool keepnewinvoice();
    bool saveorder(tsaverun &run);
    void savequote(tsaverun &run);
    bool lockreturnedinvoice(tsaverun &run);
    void setupreturns();
    tentry enterreturnproduct();
    const kit::Field *returnrow(const QString &productid, const char *field);
    const char *amountcol() const { return mode_.family->amountcolumn ? mode_.family->amountcolumn : "debit"; }
    bool perinvoice_ = true;
    double invoicebalance_ = 0;
    bool quietdelete_ = false; // the lines replaced by a take-over leave no audit rows
    std::vector<tstockrow> deletingrows_; // the stock rows of the return being deleted
    bool savereturn(tsaverun &run);
    bool savedelivery(tsaverun &run);
    void writereturngiro(tsaverun &run, kit::DataSet *pay, double amount);
    void markreturnedinvoice(tsaverun &run, double lowered);
    // Takes the paid-in-full mark off an invoice that is open (what stays
    // of it after the rows of `leaveout`, the balance read as if it bore no
    // mark, less `lowered`), whoever set it; a settled invoice keeps it.
    void reopenifopen(const QString &invoice, const QString &leaveout, double lowered);
    bool loadproducts(tsaverun &run);
    bool stockout(tsaverun &run, int kind, kit::DataSet *row, double &linecost, std::vector<tpostlot> &lots);
    bool stockoutneed(tsaverun &run, int kind, const QString &product, const QString &sn, const QDate &expiry,
                      const QString &departement, double qty, const QString &unit, const QString &defunit,
                      const QVariantMap &accounts, double &linecost, std::vector<tpostlot> &lots);
    void stamp(tsaverun &run, kit::DataSet *ds, bool all = true);
    void stampuser(kit::DataSet &ds) const;
    void writecustomergiro(tsaverun &run, kit::DataSet *pay, int kind, double amount);
    // A refusal's or a notice's key (empty: none) with nothing it concerns.
    void setmessage(const QString &key);
    std::vector<tjournalline> lastjournal_;
    bool stamping_ = false;

private:
    // the save's writes in the documents it consumed: false when one of
    // them is gone or used by another document ("str_documentused")
    void restorestock(tstockledger &ledger, const QString &transid, const QDateTime &at, const QString &division,
                      const std::vector<tsourceline> &lines, int code);
    void reopenconsumed(tstockledger &ledger);
    void linetakenout(kit::DataSet &line);
    // A line's net amount times `sign` into the three sales summaries;
    // `append`: an id not listed gets a row.
    void summarize(const QString &product, double net, double sign, bool append);
    void hooklinesteps();
    void hookextratax();
    void keepextrataxdata(kit::DataSet &line);
    void adjustextrataxdata(const QString &product, kit::DataSet &line, double dqty, double dbase, bool append = true);
    // The line taken into edit as it was: product, quantity and tax base
    // (gross less discount); nothing after an insert or a cancel.
    QString oldproduct_;
    double oldqty_ = 0, oldbase_ = 0;
    bool rewritingcurrency_ = false; // the program itself edits every payment row
    // The document discount while a document is entered: whether it follows
    // its percent, what it holds beyond the percent's share (a rule's
    // amounts), and the lines' gross less discounts it was last worked out on.
    bool discountfollows_ = false;
    double discountextra_ = 0, discountbase_ = 0;
    void followdocumentdiscount(const std::vector<tsalesline> &lines);
    void setdocumentdiscount(double percent, double value, bool follows, double extra);
    bool cancellingedit_ = false, stampededit_ = false;
    bool lockunused(const char *table, const QStringList &ids, const QStringList &ours);
    QStringList storedreferences(const char *column) const;
    // An invoice's stored order and delivery-order ids in one read.
    void storedreferences(QStringList &orders, QStringList &deliveryorders) const;
    bool releasetakenover(tstockledger &ledger, bool keeporders, bool keepquotes);
    // The consignment-sold rows in the default unit, refused when they sell
    // more than is open; the consignment settled when nothing is left open.
    bool writeconsignment(const QDateTime &stamp, const QString &usercreate, const QString &useredit);
    // The division's switch that makes the salesman the customer's default.
    bool salesmantocustomer();
    // Makes it so when the switch is on (`switchon` as read before; -1:
    // read now).
    void updatedefaultsalesman(int switchon = -1);
    std::vector<tsourceline> sourcelines(const QString &table, const QStringList &ids, bool reward,
                                         const QString &extra = {});
    std::map<QString, tqtymap> invoicedoforders(const QStringList &ids);
    // A delivery order being deleted: the open sales orders it was taken
    // from reserve again what it took of their reservation.
    void reserveagain(const QString &id);
    void appendcopiedline(const tsourceline &l, bool withmemo, int reward = 0);
    void appendcopiedreward(const tsourceline &l, bool withmemo);
    void appendtakenpayment(int type, double amount, const QVariant &duedate, const QString &ref);
    double linestock(kit::DataSet *line, double qty, bool reward);
    double takenelsewhere(tstockcheckcache &cache, kit::DataSet *self, const QString &product,
                          const QString &departement, const QString *sn) const;

private:
    QString listright(const QString &id) const; // trimmed
    kit::SqlQuery *query(const char *name, const QString &sql = {});
    void setvariable(const QString &name, const QVariant &value);
    QVariantMap pricesource() const;
    // One field of that row (invalid when it has none).
    QVariant pricesourcefield(const QString &name) const;
    void lookupproduct(const QString &code);
    const ttaxrate *findtax(int id);
    void calctax();
    void grosschanged();
    // The serials and products of the other lines (`editing`: the current
    // line is taken into edit and left out too).
    void collectused(bool editing = false);
    QString defaultdepartement() const;
    // The lookups of the current line (product, the prices of its place,
    // its serials) made to describe it; reopened only when they describe
    // another line. Every line rule starts with it.
    void followline(bool serials = true);
    void openlineplace(const QString &product, const QString &departement);
    // The line last posted, or scrolled to while no line was typed.
    struct tlastline {
        QString productid, percentdisc, departement;
        double price = 0, valuedisc = 0, salestax = 0;
        int taxid = 0;
    };
    tlastline lastline_;
    void rememberline(kit::DataSet &line);
    bool applyingsave_ = false; // the save goes through the lines
    void keeplinesindivision();
    bool linesoutsidedivision_ = false; // a division was chosen while a line was typed
    bool markingpaid_ = false; // the save marks the header paid or not, as the user left it

    const tsalesmode &mode_;
    tsalescontext &ctx_; // the engine's context, whole
    std::unique_ptr<tdivisioncounter> taxcounter_; // the tax-invoice numbers
    std::unique_ptr<tdmcustomerbalancemo> balances_;
    tsalestotals totals_;
    double currencyfactor_ = 1, defaultcurrencyfactor_ = 1;
    double creditlimit_ = 0;
    int creditlimittype_ = 0;
    int openinvoices_ = 0;
    double pricelowerbound_ = 0;
    QStringList usedserials_, usedproducts_;
    ttaxrate taxfound_;
    // rules, payments, rewards
    void setuppayments();
    void setuprewards();
    void setrule(truleset set, const QString &name, const QVariant &value);
    QVariant evaluaterule(truleset set, const QString &formula);
    int customerlevel() const;
    std::unique_ptr<tsalesrulebook> rulebook_;
    std::vector<qint64> handrewards_, computedrewards_; // bookmarks of reward lines
    bool calculating_ = false, rewardsasked_ = false, rewardsfrozen_ = false;
    bool rewardbyhand_ = false;
    bool takingover_ = false; // an invoice's reward lines come in as it gave them
    double rewardcost() const;
    const char *pointcolumn() const;
    QString lastrewardproduct_; // last posted, or last scrolled to while not editing
    double lastrewardprice_ = 0; // last posted
    // Opens a serial list for a product at a departement of the header's
    // division up to the document's date and the clock's time, the
    // document's own rows left out; closed (false) without serial numbers,
    // product or departement.
    bool opensnlist(kit::SqlQuery *list, const QString &product, const QString &departement);
    QString rewardsof_; // the document the reward bookkeeping belongs to
};
