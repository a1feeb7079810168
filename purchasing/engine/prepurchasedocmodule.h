#pragma once
// Purchase requisitions and goods receipts without their window: the two
// kinds of the requisition and goods-receipt window, each a mode row over
// its table family (a header and its lines). A requisition asks for goods
// and is later taken over by a purchase order; a goods receipt takes goods
// into stock before their invoice (code 16), usually against a purchase
// order, and is later taken over by the purchase invoice, which then holds
// its goods.
//
// The module keeps the datasets the window binds to, the header rules
// (presets, the number, the supplier, the currency and its rate factors),
// the line rules (product by code or alias, units, the quantity held under
// the product's maximum stock), the list as the user's rights limit it,
// taking an order over into a receipt, the save (a receipt with its stock
// rows, the order it came from marked used unless kept open) and the
// delete.
//
// Messages are not shown here: a refusal leaves the keys of its text in
// result().
#include "dataentry/engine/takeoverlines.h"
#include "purchasing/engine/purchasechecks.h"
#include "purchasing/engine/purchaseheader.h"

#include <memory>

namespace kit {
class DataSet;
class SqlQuery;
} // namespace kit

// What a purchase order still has to bring in: its goods lines less what
// goods receipts made from it received (shared out over its lines of one
// product once; a line with nothing left is left out), and its reward
// goods whole.
struct torderreceipt {
    bool found = false;
    bool used = false; // the order is no longer open
    QString supplierid, division, memo, currtrans;
    int shipment = 0;
    int orderedlines = 0; // goods lines on the order
    std::vector<tsourceline> lines, rewards;
};
torderreceipt orderstillopen(kit::tmysqlconnection &conn, const UnitList &units, const QString &orderid);

using tprepurchasesettings = tpurchaseheadersettings;

// What the checks before a requisition's or a receipt's save look at.
struct tprepurchasecheckvalues {
    bool receipt = false;   // a goods receipt (else a requisition)
    bool fromorder = false; // a receipt made from an order keeps the order's prices
    QString transid, supplier, currency, division;
    bool shipment = false; // a shipment chosen (receipts)
    int lines = 0;
    double ratedefault = 1, rateused = 1;
};
// The first refusal, in the order the boxes are named: the number, the
// supplier, the currency, the shipment (receipts), the division, a line;
// then, of a receipt, rates that would give its prices or its stock values
// at or below zero (a rate of 0 would take the goods in at nothing). A
// requisition holds no amounts: its rates are not looked at.
tpurchasecheck checkprepurchasesave(const tprepurchasecheckvalues &v);

class tprepurchasedocmodule : public tpurchaseheadermodule {
    Q_OBJECT
public:
    tprepurchasedocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                          tdoccontext context, QObject *parent = nullptr);
    ~tprepurchasedocmodule() override;

    bool isreceipt() const { return mode().value == 1; }
    std::vector<kit::DataSet *> details() const override;

    // The choice lists: divisions and departements as the rights allow,
    // currencies and shipments.
    void openlists() override;
    tdoclist doclist() const override;
    void showdetail() override;

    // Header.
    void newdocument() override;
    QStringList auditvalues() override;
    // The rate fields show only for a currency other than the company's.
    bool showsrates() const;

    // Lines (the current row of sqlpurchasedetail).
    void newline();
    tdocentry enterproduct(const QString &code) override;
    // The quantity the current line may take under its product's maximum.
    double checkstock(double qty);
    bool postline() override; // false: not posted (no product or no quantity)
    // A serial typed on a line without a product makes the line one more of
    // the product of the line posted or shown last, entered as if typed (its
    // name, unit and cost follow, not only its code). False when the line
    // has its product, the serial is empty or no line came before.
    bool continuelastline();
    int linecount() const;
    double totalqty() const;

    // A purchase order into the receipt: its supplier, division, note,
    // shipment and currency into the header, its open lines in place of the
    // receipt's (when it has any) and its reward goods after them. A used
    // order or one received in full is refused with the entries kept; an
    // order not found changes nothing.
    tdocentry takeoverorder(const QString &orderid);

    // The checks before the save, on the entries as they stand (a preset
    // division draws its number first, as the save would).
    tpurchasecheck checkbeforesave();

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savelines() override;
    bool savestock() override;
    bool savepostings() override;
    void afterfailedsave() override;
    void aftersave() override;
    bool deletechecks() override;

private:
    struct tsaverun;
    void appendline(const tsourceline &l, bool reward);
    bool drawpresetnumber();
    tprepurchasecheckvalues checkvalues(); // the entries as the checks see them

    std::unique_ptr<tsaverun> run_;
    QString lastproduct_; // of the line posted or shown last
};
