#pragma once
// The product-search window for customers: active products found by code,
// name, author, factory, supplier or brand with their prices and their
// stock per location, and a customer's point balance. Its settings and,
// with the shared option on, its closing ask for the user's password,
// which the database server checks. The statements live in
// inventory/productsearch.h.
#include "app/childform.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class QPushButton;
namespace kit {
class DbGrid;
class SqlQuery;
class StatFile;
}

class tfrmproductsearchfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmproductsearchfo(QWidget *parent = nullptr);
    ~tfrmproductsearchfo() override;
    void updatelang() override;

    QTabWidget *ttabwidget1 = nullptr;
    QLineEdit *wfind = nullptr, *wcustomerid = nullptr, *wcustomername = nullptr, *wcustomeraddress = nullptr,
              *wbalance = nullptr, *winfoprice = nullptr, *winfodisc = nullptr;
    QComboBox *wcolumns = nullptr;
    QCheckBox *wpartial = nullptr, *wcasesensitive = nullptr, *wsearchenter = nullptr;
    QRadioButton *wfront = nullptr, *wall = nullptr;
    QSpinBox *wlimitdata = nullptr;
    QWidget *tdockpanel1 = nullptr;
    QLabel *tdbdataimage1 = nullptr, *wtotal = nullptr;
    QPushButton *btnsettings = nullptr, *btncancel = nullptr;
    kit::DbGrid *gridproduct = nullptr, *gridstock = nullptr;
    kit::SqlQuery *sqlproduct = nullptr, *sqlstock = nullptr;
    kit::StatFile *tstatfile1 = nullptr;

    // Asks for a password (masked); false when cancelled. Tests replace it.
    std::function<bool(QString &typed)> askpassword;

    void frmproductsearchfo_onloaded();
    void dofind(const QString &text);
    void wcustomer_ondataentered();
    // The user's password, asked until right or cancelled.
    bool checkpassword();
    bool btnsettings_onexecute();
    double stocktotal() const { return stocktotal_; }

protected:
    bool closequery(kit::ModalResult &result) override;

private:
    void product_afterscroll();
    void refreshstock();
    QString categoryexpression_;
    double stocktotal_ = 0;
};
