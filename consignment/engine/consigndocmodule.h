#pragma once
// Goods a supplier leaves on consignment, without their windows: the
// consignment purchase, the return of unsold goods and the payment of what
// was kept. One table pair holds purchases (kind 0) and returns (kind 1);
// every line names in purchaseidref the purchase it counts against.
//
// - A purchase takes each line into stock as a consignment layer (code
//   19) under its number, at its cost in the company currency per default
//   unit, and refreshes the products' prices; it writes no journal: the
//   goods are in stock, not in the inventory account. A re-save keeps each
//   layer's moment, so that what others drew from it stays drawn; no line
//   of a drawn layer drops below what was drawn or changes its product,
//   unit, serial or place, nor its price.
// - A return takes goods back out of the purchase's layers (code 20), at
//   each layer's value, at most what the purchase still has open there:
//   bought less other returns less what others drew, as the stock ledger
//   tells it inside the save under the products' lock. No journal.
// - A payment pays one purchase of its supplier: sent, it posts the payable
//   against the payment type's account; pending, it leaves a supplier giro
//   row and posts nothing. The purchase is marked paid in full while its
//   sent payments settle it, judged again at every save and delete.
//
// Each save and delete is one save guard. Messages are not shown here: a
// refusal leaves the keys of its text in result().
#include "consignment/engine/consignheader.h"
#include "ledger/journal/journallines.h"
#include "ledger/stock/stockledger.h"
#include "purchasing/engine/purchasepostings.h"

#include <map>
#include <optional>
#include <memory>
#include <vector>

// The header rules the purchase and the return share, on the supplier's
// side: what every consignment document shares, the taxes, the lines'
// amounts and the stock rows' memo.
class tconsigndocmodule : public tconsignheadermodule {
    Q_OBJECT
public:
    tconsigndocmodule(const tdocmode &mode, int kind, kit::tmysqlconnection *connection,
                      kit::SqlTransaction *transaction, tdoccontext context, tconsignsettings settings,
                      QObject *parent = nullptr);
    ~tconsigndocmodule() override;

    void openlists() override;
    tdocentry entersupplier(const QString &id) { return enterparty(id); }
    QString supplierid() const { return partyid(); }
    QStringList auditvalues() override;

    struct ttotals {
        int items = 0;
        double qty = 0, gross = 0, tax = 0, net = 0;
    };
    ttotals totals() const;
    bool postline() override;
    // The product of the line posted last (a serial scanned into a new line
    // is one more of it).
    QString lastproductid() const { return lastproductid_; }
    // The current line's product becomes the last one (a line posted or
    // moved to); an empty one changes nothing.
    void notelastproduct();
    const char *qtycolumn() const override { return family().qtycolumn; }

    using tconsignheadermodule::deletedocument;
    bool deletedocument(const QString &total) { return deletedocument(QStringList{supplierid(), total}); }

    kit::SqlQuery *const sqlpurchase;
    kit::SqlQuery *const sqlpurchasecount;
    kit::SqlQuery *const sqlpurchasedetail;
    kit::SqlQuery *const sqlsupplier;
    kit::SqlQuery *const sqltaxes;

protected:
    // The save's moment: the header's date and time with the clock's milliseconds.
    QDateTime savemoment() const;
    const tpurchasetax *taxof(int id, tpurchasetax &buffer) const;
    void lineamounts(double qty, double price);
    // What the lines' taxes are kept in.
    const char *taxcolumn() const { return family().taxcolumn; }
    bool numberfree(const QString &id, bool own) override;
    void deleterows(const QString &id) override = 0;
    // The memo of stock rows: the edited or new memo, "-" the kind's text.
    QString stockmemo(const char *key) const;
    void stampheader(kit::DataSet &ds) override;

    QString lastproductid_;
};

// The consignment purchase.
class tconsignpurchasemodule : public tconsigndocmodule {
    Q_OBJECT
public:
    tconsignpurchasemodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                           kit::SqlTransaction *transaction, tdoccontext context, tconsignsettings settings = {},
                           QObject *parent = nullptr);

    void newline();
    // A product: not found or a service ("str_servicecantpurchased")
    // refuses it; found, its place's prices (else its own) converted into
    // the document's currency, its unit and tax.
    tdocentry enterproduct(const QString &code);
    // A unit of the product's group; its price follows the unit.
    tdocentry enterunit(const QString &unit);
    // The quantity (in the line's unit) the product may still take under
    // its maximum stock at the line's place (0: no ceiling); never below 0.
    double limitqty(double qty);
    bool enterqty(double qty);
    void enterprice(double price);
    void entertax(int taxid);
    // The sales price and the margin: the margin's value from its percent,
    // a typed value gives the percent (none for a sales price of 0) and
    // sets the price.
    void calcdisc();
    void entermarginvalue(double value);
    // A serial entered: a line without product takes the last product
    // posted, looked up as a typed one (its unit, prices and tax).
    tdocentry enterserial(const QString &sn);

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool savestock() override;
    bool deleteuses(const QString &id) override;
    void deleterows(const QString &id) override;
    void afterfailedsave() override;

private:
    struct tsaverun;
    std::shared_ptr<tsaverun> run_;
};

// The consignment purchase return.
class tconsignreturnmodule : public tconsigndocmodule {
    Q_OBJECT
public:
    tconsignreturnmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                         tdoccontext context, tconsignsettings settings = {}, QObject *parent = nullptr);

    // What is still open of a purchase per product, serial, expiry, unit,
    // price, tax and departement, without this return's lines (the sold
    // part from the stock ledger), in the line's unit.
    struct tgroup {
        QString productid, snproduct, unit, departement, memo;
        QDate expireddate;
        double price = 0;
        int taxid = 0;
        double open = 0;
    };
    std::vector<tgroup> groups(const QString &purchase) const;
    // The purchase returned against: the supplier's purchase (kind 0) in
    // the document's division, not paid in full; else "str_notfound". Its
    // lines replace the return's; with autofill each open group gives a
    // line of what may go back.
    tdocentry choosepurchase(const QString &purchase, bool autofill);
    // The open value of the purchase less the payments made on it.
    double invoicebalance() const;
    void newline();
    tdocentry enterproduct(const QString &code);
    // What a line may take back (in its unit): the open quantity of its
    // group and the stock still held from the purchase at its place.
    double limitqty(double qty);
    bool enterqty(double qty);
    void entertax(int taxid);

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool savestock() override;
    void deleterows(const QString &id) override;
    void afterfailedsave() override;

private:
    struct tsaverun;
    const tgroup *groupof(const std::vector<tgroup> &g, const QString &productid) const;
    std::shared_ptr<tsaverun> run_;
};

// The payment of a consignment purchase.
class tconsignpaymentmodule : public tdocmodule {
    Q_OBJECT
public:
    tconsignpaymentmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                          kit::SqlTransaction *transaction, tdoccontext context, tconsignsettings settings = {},
                          QObject *parent = nullptr);
    ~tconsignpaymentmodule() override;

    tconsignsettings &settings() { return settings_; }
    kit::SqlQuery *header() const override { return sqlPayablePayment; }
    std::vector<kit::DataSet *> details() const override { return {}; }
    void openlists();
    tdoclist doclist() const override;
    void openlist() override;
    void showdetail() override;

    void newdocument() override;
    tdocentry choosedivision(const QString &division);
    void givebacknumber();
    void releasenumber() override { givebacknumber(); }
    tdocentry entersupplier(const QString &id);
    tdocentry entercurrency(const QString &currency);
    tdocentry enternumber(const QString &number);
    // The purchase paid: the supplier's consignment purchase (kind 0).
    tdocentry choosepurchase(const QString &purchase);
    QString editright() const override;
    QString deleteright() const override;
    // Value received less returned less what other payments paid, in the
    // payment's currency (a payment or purchase in another currency counted
    // through the company currency at its own rates); none (invalid)
    // without a purchase or its lines.
    std::optional<double> balance() const;
    // An amount above the balance becomes the balance; none clears it.
    double limitpayment(double amount) const;
    // A payment type: settled at once (kind 0) is sent now.
    void enterpaymenttype(int id);
    // Whether the payment's type is settled at once: no reference, due on
    // the payment's date and sent.
    bool settledatonce() const;
    // A due date: the payment counts as sent when it falls due on its own
    // date, as pending otherwise.
    void enterduedate(const QDate &due);
    void startedit() override;
    void aftercancel() override;
    QStringList auditvalues() override;
    bool writeeditlog();
    bool deletedocument(const QStringList &values) override;
    using tdocmodule::deletedocument;
    bool deletedocument() { return deletedocument(auditvalues()); }
    const std::vector<tjournalline> &lastjournal() const { return lastjournal_; }

    kit::SqlQuery *const sqlPayablePayment;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqlsupplier;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlpayments;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savepostings() override;
    void afterfailedsave() override;
    void aftersave() override;

private:
    struct tsaverun;
    double factor() const;
    // The purchase's paid-in-full mark as its sent payments have it now.
    void judgepaid(const QString &purchase, const QDate &date);
    std::shared_ptr<tsaverun> run_;
    tconsignsettings settings_;
    bool stamping_ = false;
    std::vector<tjournalline> lastjournal_;
};
