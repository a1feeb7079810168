#pragma once
// Products and product groups: the group tree, the products of the current
// group on five pages (general with prices and units, rule lists, posting
// accounts, others, stock balance), the rights that shape the lists, the
// stock guard and the change of a product's default unit. The rules the
// window applies live in the functions below, which work on the company
// database without a window.
#include "app/helpers.h"
#include "masterdata/masterframe.h"

#include <QStringList>

class QCheckBox;
namespace kit {
class tmysqlconnection;
}

const tmasterdef &productdef();
const tmasterdef &brandsdef();
// The product windows' rows (products, brands, product management).
const std::vector<const tmasterdef *> &productdefs();
// Registers the product windows with the main window.
void registerproductforms();

// ---- rules, without a window

// The group list for right "008001" (";"-separated group ids, empty: all):
// the listed groups and all their ancestors, each id written by the
// connection's escaping.
QString productgroupsql(kit::tmysqlconnection &connection, const QString &allowedgroups);
// The detail groups offered as a product's group: the listed groups only.
QString productdetailgroupsql(const kit::tmysqlconnection &connection, const QString &allowedgroups);
// The product statement of a group (":groupid"); without the purchase
// right the four purchase columns are read as zero and never written.
QString productsql(bool withpurchase);

// Net purchase price after the cost price is entered: the cost price when
// the discount or the tax is empty, else cost - discount + tax. Null when
// the cost price is empty (nothing changes).
QVariant netpurchaseprice(const QVariant &cost, const QVariant &discount, const QVariant &tax);

// The stock balance of a product over every location (rows with isempty=1
// left out): only locations holding more than nothing count.
double productstock(kit::tmysqlconnection &connection, const QString &productid);

// The unit group and default unit of a product against the unit list: the
// message key of the fault, empty when they fit. The unit group is a base
// unit (quantity 1); the default unit is the group itself or a unit whose
// family (qtyfrom) is the group; a family chain that runs back into itself
// is a cycle. Empty group and unit fit.
QString productunitsfault(const UnitList &units, const QString &groupunit, const QString &defunit);

// The posting account a product's movements go to: the product's own
// (column one of the eight account columns), else its group's; empty when
// neither names one or the product is unknown.
QString productaccount(kit::tmysqlconnection &connection, const QString &productid, const QString &column);

// What changing the default unit of a stored product does.
enum class tunitchange {
    none,      // same unit, or no unit before
    recode,    // same number of base units: document rows take the new code
    convert,   // another size in the same family: the stock ledger's quantities are converted
    refused,   // the units cannot be converted and the product has stock rows
};
struct tunitchangeplan {
    tunitchange kind = tunitchange::none;
    double ratio = 0; // new quantities = old quantities x ratio
};
// haveledger: the product has rows in the stock ledger.
tunitchangeplan planunitchange(const UnitList &units, const QString &oldunit, const QString &newunit,
                               bool haveledger);
// The tables and unit columns whose rows name a product's unit.
const std::vector<std::pair<const char *, const char *>> &productunitcolumns();
// Carries out a plan for product pid on the connection (inside the
// caller's transaction; nothing is committed here).
void applyunitchange(kit::tmysqlconnection &connection, const QString &pid, const QString &oldunit,
                     const QString &newunit, const tunitchangeplan &plan);

// ---- the window

class tfrmproductfo : public tmasterframefo {
    Q_OBJECT
public:
    explicit tfrmproductfo(QWidget *parent = nullptr);

    QCheckBox *wcheckstock = nullptr;
    kit::SqlQuery *sqlInventory = nullptr;
    kit::DbGrid *tdbstringgrid1 = nullptr;
    // The default unit remembered when the edit of a stored product began.
    QString rememberedunit() const { return rememberedunit_; }
    void refreshinventory();
    void updatelang() override;

    void recordbeforedelete(tqvdbbutton &bar) override;

    // Net purchase price after the cost price was entered; below-net warning
    // after a sales price level was entered.
    void wcostprice_ondataentered();
    void salesprice_onchange(int level);

protected:
    void preparewindow() override;
    void checkbeforepost(kit::DataSet &ds) override;
    void newdetaildefaults(kit::DataSet &ds) override;
    void afterpost(kit::DataSet &ds) override;
    // A deleted product leaves an audit row.
    void afterapply(kit::DataSet &ds) override;

private:
    void hookfields();
    void inventorytitles();
    void followunitgroup();
    void groupdefaults(kit::DataSet &ds, const QString &group);
    QString rememberedunit_;
    QString defaultsgroup_; // the group a new product's defaults came from
    QString deleting_;      // the product being deleted
    tunitchangeplan plan_;
    QString planold_, plannew_, planpid_;
    bool purchaseright_ = true;
    bool pricetyped_ = false; // the price being entered differs from the one before
};
