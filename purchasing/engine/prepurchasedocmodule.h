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
#include "dataentry/engine/docmodule.h"
#include "dataentry/engine/takeoverlines.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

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

struct tprepurchasesettings {
    QString defcurrency; // the company's default currency
    QDateTime now;       // invalid: the clock (tests fix the moment)
};

class tprepurchasedocmodule : public tdocmodule {
    Q_OBJECT
public:
    tprepurchasedocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                          tdoccontext context, QObject *parent = nullptr);
    ~tprepurchasedocmodule() override;

    bool isreceipt() const { return mode().value == 1; }
    tprepurchasesettings &settings() { return settings_; }
    kit::SqlQuery *header() const override { return sqlpurchase; }
    std::vector<kit::DataSet *> details() const override;

    // The choice lists: divisions and departements as the rights allow,
    // currencies and shipments.
    void openlists();
    tdoclist doclist() const override;
    void openlist() override;
    void showdetail() override;

    // Header.
    void newdocument() override;
    tdocentry choosedivision(const QString &division);
    void releasenumber() override;
    void startedit() override;
    void aftercancel() override;
    QString editright() const override;
    QString deleteright() const override;
    QStringList auditvalues() override;
    tdocentry entersupplier(const QString &id);
    tdocentry entercurrency(const QString &currency);
    void convertcurrency();
    // The rate fields show only for a currency other than the company's.
    bool showsrates() const;
    double ratetodefault() const { return ratetodefault_; }
    double ratetoused() const { return ratetoused_; }
    QDate documentdate() const;
    QDateTime documentmoment() const;

    // Lines (the current row of sqlpurchasedetail).
    void newline();
    tdocentry checkproduct(QString &code); // alias to code, duplicate, service, not found
    tdocentry enterproduct(const QString &code);
    // The quantity the current line may take under its product's maximum.
    double checkstock(double qty);
    bool postline() override; // false: not posted (no product or no quantity)
    int linecount() const;
    double totalqty() const;

    // A purchase order into the receipt: its supplier, division, note,
    // shipment and currency into the header, its open lines in place of the
    // receipt's (when it has any) and its reward goods after them. A used
    // order or one received in full is refused with the entries kept; an
    // order not found changes nothing.
    tdocentry takeoverorder(const QString &orderid);

    // The current saved document printed for the first time: its mark set
    // and committed at once; false when it was marked already.
    bool markprinted();

    kit::SqlQuery *const sqlpurchase;
    kit::SqlQuery *const sqlpurchasecount;
    kit::SqlQuery *const sqlpurchasedetail;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlsupplier;
    kit::SqlQuery *const sqlfindproduct;
    kit::SqlQuery *const sqlcurrency;
    kit::SqlQuery *const sqlshipments;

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
    bool own() const;
    void lookupproduct(const QString &code);
    void opendepartements(const QString &division);
    QStringList otherproducts() const;
    QDateTime now() const;
    void settle();
    void appendline(const tsourceline &l, bool reward);
    bool stamping_ = false;

    tprepurchasesettings settings_;
    std::unique_ptr<tsaverun> run_;
    double ratetodefault_ = 1, ratetoused_ = 1;
};
