#pragma once
// The product assembly document without its window: a quantity of one
// finished product made at one location (division and departement) from
// component lines. Stock components (category 0) leave stock first in,
// first out at the save; services (category 1) add their price as a cost;
// selling packages take no part. The save rolls the cost of the components
// up into the finished product's unit cost, puts the finished quantity into
// stock as a new lot at that cost, posts the transfer between the inventory
// accounts and makes the cost the product's cost price, all in one
// transaction.
//
// The window binds its editors to the datasets here and calls the rules
// from its handlers; tests drive the same rules on a database. Messages are
// not shown here: a refusal leaves the key of its text in message(), and a
// notice (a quantity lowered to the stock on hand) goes to the context's
// notify hook.
#include "inventory/engine/stockdocmodule.h"

// The kind's row.
extern const tdocmode productassemblemode;

// The totals of the lines.
struct tassembletotals {
    int amtitem = 0;    // number of lines
    double sumqty = 0;  // sum of qty
    double sumcogs = 0; // sum of subtotal
};

// The selling-price check: the finished product's price against the sum of
// the components' prices.
struct tassembleprice {
    double currprice = 0;  // the finished product's salesprice1
    double assmprice = 0;  // sum of component salesprice1 x qty
    double deltaprice = 0; // currprice - assmprice
    double pricechange = 0; // the proposed new price (assmprice)
};

class tproductassemblemodule : public tstockdocmodule {
    Q_OBJECT
public:
    tproductassemblemodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                           tdoccontext context, QObject *parent = nullptr);
    ~tproductassemblemodule() override;

    // The finished product, then the item count, quantity and cost as the
    // window's totals show them.
    QStringList auditvalues() override;

    // Header.
    void newdocument() override; // appends the header (unless the bar did) with its presets
    void aftercancel() override; // the entry was cancelled

    // The finished product entered (its code in the header's productid):
    // name, unit, price; the finished quantity goes back to 0.
    tdocentry enterfinished(const QString &code);
    QString finishedname() const;
    // The newest earlier assembly of the finished product exists: the
    // lines may be filled from it.
    bool canautofill() const;
    // Fills the lines from the newest earlier assembly, scaled to the
    // finished quantity `qty` (which the header takes); stock lines are
    // limited to the stock on hand, lines with nothing available dropped.
    // Returns the number of lines added.
    int autofill(double qty);

    // Lines (the current row of sqlassembledetail).
    void linedefaults(kit::DataSet &lines) override;
    // The value check of a typed code: an alias becomes the product's id.
    tdocentry checkcomponent(QString &code);
    // The component entered: name, unit, serial and entry-time unit cost.
    tdocentry entercomponent(const QString &code);
    // The quantity of the current line as the stock allows it: a service
    // any quantity, a stock item at most what is on hand at the location
    // and moment (or on the chosen serial); notifies "str_qtyadjusted"
    // when lowered. Not above 0 gives 0.
    double checkstock(double qty);
    // A typed quantity: refused ("str_qtynegative") below 0, otherwise
    // stored as checkstock allows; the subtotal follows.
    bool enterqty(double qty);
    void entercogs(double cogs);
    void entersn(const QString &sn); // expiry and unit cost of the serial
    // Posts the current line; a line without a product is cancelled, one
    // below 0 refused ("str_qtynegative").
    bool postline() override;
    // Reloads the component lookup and its serials for the current line.
    void followline() override;
    int componentcategory() const; // of the current line's product; -1 none
    // The current line's product is a stock item kept by serial number
    // (where the company keeps serials): its serial is chosen before its
    // quantity.
    bool componentbyserial() const;

    // Totals; while the header is entered or edited the estimated unit cost
    // of the finished product goes into the header's cogs.
    const tassembletotals &totals() const { return totals_; }
    void getsummary() override;

    // The check before the save: empty when the document may be saved, else
    // the key of the refusal ("str_transid", "str_productnotblank",
    // "str_notzero", "str_qtynotpositive", "str_departement") and the field
    // to focus in focusfield().
    QString checkbeforesave();

    // The selling-price check over the lines.
    tassembleprice pricecheck();
    // The new selling price of the finished product, written with this
    // document's save (and undone with it); 0 clears it.
    void setpriceupdate(double price) { priceupdate_ = price; }
    double priceupdate() const { return priceupdate_; }

    // The whole save in one transaction (save()): stock rows, journal
    // lines, the finished product's cost price (and a price update asked
    // for), the header and the lines. Refused with nothing written when a
    // product is gone ("str_productnotfound"), has no unit
    // ("str_productnounit"), a quantity is below 0 ("str_qtynegative"), the
    // finished quantity is not above 0 ("str_qtynotpositive") or the lots
    // do not cover a component ("str_stockshortage", error() names it). A
    // database error rolls everything back ("str_rollbackmsg", error() the
    // database's text). The datasets keep the user's changes for another
    // attempt.
    using tdocmodule::save;

    // Deletes the current saved document with its stock rows, journal lines
    // and lines, and its audit row, in one transaction.
    bool deletedocument(const QStringList &fields);

    kit::SqlQuery *const sqlproductassemble;
    kit::SqlQuery *const sqlproductassemblecount;
    kit::SqlQuery *const sqlassembledetail;
    kit::SqlQuery *const sqlfindproduct2; // the finished product
    kit::SqlQuery *const sqlinvoiceno;
    kit::SqlQuery *const sqlgroup;
    kit::SqlQuery *const sqldetail;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool deletechecks() override;
    bool saveheader() override;
    bool savestock() override;
    bool savepostings() override;
    bool saveothers() override;
    void afterfailedsave() override;
    void aftersave() override;
    void afterdelete(bool deleted) override;
    void followheader() override;
    void afterdraw() override;

private:
    struct tsaverun;
    void setsubtotal();
    void notify(const QString &key);

    std::shared_ptr<tsaverun> run_; // made where the save is (a shared one needs no whole type here)
    tassembletotals totals_;
    double priceupdate_ = 0;
};
