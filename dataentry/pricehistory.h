#pragma once
// The price histories of a product (purchases from the document's supplier
// or from all suppliers; sales to the document's customer), from which a
// document window can take a past price, and the stock balance popup of a
// product per division and departement.
#include <QDialog>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
struct tfindgridcolumn;

namespace kit {
class SqlQuery;
}

// The purchase history query: the form definition's (supplier mode,
// lines with a quantity above 0) and the two that setsupplier sets.
QString purchasehistorysql(bool allsuppliers, bool positiveqtyonly);
QString saleshistorysql();
QString inventoryinfosql();

// One side of the price history: purchases or sales.
struct tpricehistoryside {
    const char *objectname;
    const char *captionkey; // window caption
    const char *applykey;   // caption of the button that takes the price
    QString sql;            // the side's query at creation
    const std::vector<tfindgridcolumn> *columns;
    bool supplierswitch;    // the "all suppliers" box
    int width;
};

// The price history dialog; each side is its row plus its own handlers.
class tpricehistorydlgfo : public QDialog {
    Q_OBJECT
public:
    tpricehistorydlgfo(const tpricehistoryside &side, QWidget *parent);
    ~tpricehistorydlgfo() override;

    QLineEdit *wproductida = nullptr;
    QLineEdit *wproductnamea = nullptr;
    QCheckBox *wallid = nullptr; // purchases only
    QTableView *wgrid = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;
    kit::SqlQuery *sqlpricehistory = nullptr;

    void btncancel_onexecute();
    // The price of the current row.
    double currentprice() const;

protected:
    // Shows the product and runs the dialog; true on OK with a row.
    bool runfor(const QString &productid, const QString &productname);
};

class tfrmpurchasehistorydlgfo : public tpricehistorydlgfo {
    Q_OBJECT
public:
    explicit tfrmpurchasehistorydlgfo(QWidget *parent = nullptr);

    // Empty: all suppliers, no apply button; else that supplier's history.
    void setsupplier(const QString &supplier);
    void wallid_ondataentered();
    // The document's supplier before a use: its history, unless the user
    // left the box on all suppliers (the choice stays for the next use and
    // clearing it goes back to this supplier).
    void fordocument(const QString &supplier);
    // Shows the history of a product for the supplier; true on OK with a row.
    bool showhistory(const QString &productid, const QString &productname, const QString &supplier);
    // Purchases only (quantity above 0), never a return's credit, in every
    // list setsupplier() chooses: the purchase window's history, whose
    // price is taken over.
    bool purchasesonly = false;

private:
    QString supplier_;
    QString savedsupplier_;
};

class tfrmsaleshistorydlgfo : public tpricehistorydlgfo {
    Q_OBJECT
public:
    explicit tfrmsaleshistorydlgfo(QWidget *parent = nullptr);

    // Opens the history of the product sold to the customer.
    void openhistory(const QString &customer, const QString &productid);
    bool showhistory(const QString &customer, const QString &productid, const QString &productname);
};

class tfrminventoryinfofo : public QDialog {
    Q_OBJECT
public:
    explicit tfrminventoryinfofo(QWidget *parent = nullptr);
    ~tfrminventoryinfofo() override;

    QString productid, productname, productunit;
    QGroupBox *gridframe = nullptr;
    QTableView *gridstock = nullptr;
    QPushButton *btnok = nullptr;
    kit::SqlQuery *sqlstock = nullptr;

    void updatelang();
    // Caption and balance query for the product.
    void process();
    void btnok_onexecute();
};
