#pragma once
// Goods placed at a customer on consignment, without their windows: the
// consignment sale (kind 0) and the return of unsold goods (kind 1). Both
// write only salesconsign and salesconsigndetail: no stock row and no
// journal, the goods stay in the company's stock and inventory account
// while they lie at the customer. The sold part is entered at the sales
// window (consignment-sold, kind 2), which takes it out of stock.
//
// - A sale places goods held at a place: no more than the stock there less
//   what the open consignments of the division already hold of it, judged
//   while a line is entered and again in the save under the products' lock.
//   Prices are the customer's level prices converted into the document's
//   currency and unit; below the net purchase price a line is refused
//   unless the user may sell below cost. An edit keeps every group at
//   least at what the customer's returns and sales drew of it; a delete is
//   refused while a return or a sold document uses the sale.
// - A return takes goods back from an open consignment of its customer and
//   division, at most what is still open (consignopengoods, sales/), all
//   its lines together, judged again in the save under the sale's lock.
//   The return that leaves nothing open marks the sale and every document
//   of it paid in full inside its save; a return deleted or lowered so that
//   goods are open again clears the marks.
//
// Each save and delete is one save guard. Messages are not shown here: a
// refusal leaves the keys of its text in result().
#include "consignment/engine/consigndocmodule.h"
#include "sales/engine/stockcheck.h"

// The header and lines the sale and its return share, on the customer's
// side.
class tconsignsalesdocmodule : public tconsignheadermodule {
    Q_OBJECT
public:
    tconsignsalesdocmodule(const tdocmode &mode, int kind, kit::tmysqlconnection *connection,
                           kit::SqlTransaction *transaction, tdoccontext context, tconsignsettings settings,
                           QObject *parent = nullptr);
    ~tconsignsalesdocmodule() override;

    void showdetail() override;
    // The customer: active and of a group the user may use, else
    // "str_notfound".
    tdocentry entercustomer(const QString &id) { return enterparty(id); }
    QString customerid() const { return partyid(); }
    void aftercancel() override;
    QStringList auditvalues() override;

    struct ttotals {
        int items = 0;
        double qty = 0, gross = 0;
    };
    ttotals totals() const;
    const char *qtycolumn() const override { return kind_ == 0 ? "salesconsignqty" : "returnqty"; }
    bool postline() override;
    // Removes the current line; its audit row goes with the next save.
    void deleteline();
    void newline();
    void enterprice(double price);

    using tconsignheadermodule::deletedocument;
    bool deletedocument() { return deletedocument(auditvalues()); }

    kit::SqlQuery *const sqlsales;
    kit::SqlQuery *const sqlsalesdetail;
    kit::SqlQuery *const sqlcustomer;

protected:
    void lineamount();
    bool numberfree(const QString &id, bool own) override;
    void stampheader(kit::DataSet &ds) override;
    // The save's shared part: header and lines stamped, required fields.
    bool gathersave();
    bool saveheader() override;
    bool saveaudit() override;
    void aftersave() override;
    // Products of the lines: default unit and category, locked.
    struct tproduct {
        QString defunit;
        int category = 0;
    };
    bool lockedproducts(std::map<QString, tproduct> &out);
    double ratio(const QString &unit, const QString &defunit) const;

    struct tdeletedline {
        QString productid, qty, unit, total;
    };
    std::vector<tdeletedline> deletedlines_;
};

// The consignment sale.
class tconsignsalesmodule : public tconsignsalesdocmodule {
    Q_OBJECT
public:
    tconsignsalesmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                        tdoccontext context, tconsignsettings settings = {}, QObject *parent = nullptr);

    // A product: not found, or a service ("str_servicecantconsigned"),
    // refuses it; found, its unit, the customer's level price of its
    // place (else its own) in the document's currency, quantity 1 capped.
    tdocentry enterproduct(const QString &code);
    // A unit of the product's group; the price follows the unit.
    tdocentry enterunit(const QString &unit);
    // What the line may place (its unit): the stock at its place less what
    // open consignments hold there and the document's other lines take;
    // a serial's own layers for a line with one. "str_qtyadjusted" noticed
    // when lowered.
    double limitqty(double qty);
    bool enterqty(double qty);
    // A serial with stock at the line's place; refused when the document
    // has it already (with duplicate serials refused) or none is in stock;
    // an expired one is asked about ("str_warningexpired", No empties it).
    // A line without a product takes the one last entered, at its price.
    tdocentry enterserial(const QString &serial);
    // The current line's product and price, remembered for the next line
    // whose serial is scanned first.
    void notelastline();
    struct tlayer {
        QString snproduct;
        QDate expireddate;
        double balance = 0;
    };
    // The serial layers in stock at the line's place, earliest expiry first.
    std::vector<tlayer> layers() const;
    // The next serial of the layers the document's other lines do not take.
    QString proposeserial() const;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool deleteuses(const QString &id) override;

private:
    QString lastproduct_;
    double lastprice_ = 0;
    tstockplace place(const QString &productid, const QString &departement) const;
    // What the document's lines other than the current take of a product
    // at a departement (serial: of that serial), default units.
    double takenelsewhere(const QString &productid, const QString &departement, const QString *serial) const;
};

// The consignment sales return.
class tconsignsalesreturnmodule : public tconsignsalesdocmodule {
    Q_OBJECT
public:
    tconsignsalesreturnmodule(const tdocmode &mode, kit::tmysqlconnection *connection,
                              kit::SqlTransaction *transaction, tdoccontext context, tconsignsettings settings = {},
                              QObject *parent = nullptr);

    // The sale returned against: an open consignment (kind 0, not paid in
    // full) of the document's customer and division, else
    // "str_consignnotsale". Its open goods replace the lines; with autofill
    // each open group gives a line of all that is open.
    tdocentry choosesale(const QString &sale, bool autofill);
    // The open goods of the sale without this return's saved lines.
    const std::vector<tconsigngood> &opengoods() const { return goods_; }
    void loadgoods();
    void headermoved() override;
    // The open value of the sale (the placement's prices).
    double salebalance() const;
    // A product of the open goods: its first group gives departement,
    // unit, price and all that is open; a service
    // ("str_servicecantsreturned") or a product not open is refused.
    tdocentry enterproduct(const QString &code);
    // A code typed into a line: an unknown product ("str_productnotfound")
    // or a service ("str_servicecantsalesd") is not taken.
    tdocentry checkproduct(const QString &code);
    // At most what is open of the line's group less the return's other
    // lines of it, in the line's unit.
    double limitqty(double qty);
    bool enterqty(double qty);

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveothers() override;
    void afterdeleterows(const QString &id) override;
    void aftersave() override;
    void goodsreset() override { goods_.clear(); }

private:
    const tconsigngood *groupof(const QString &productid, const QString &departement, const QString &serial) const;
    double takenelsewhere(const tconsigngood &g) const;
    // The sale's marks as its open goods have them now.
    void judgepaid(const QString &sale, const QString &by, const QDate &date);
    std::vector<tconsigngood> goods_;
};
