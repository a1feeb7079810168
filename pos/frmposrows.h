#pragma once
// Small grid dialogs of the cashier window over its sale's sub-lists:
// tfrmtaxposfo, the extra taxes (one row per product of the sale, its
// quantity and base taken from the lines, its tax from the tax chosen),
// and tfrmexpensesposfo, the expenses charged on the sale. Both edit the
// window's datasets; a row left incomplete when the grid is left is
// dropped; the close button hides them.
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class tsalesposmodule;
namespace kit {
class DbGrid;
}

class tfrmtaxposfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmtaxposfo(tsalesposmodule &module, QWidget *parent = nullptr);
    void updatelang();
    // The footer from the rows (and the window's totals through `changed`).
    void showtotals();
    void wgridtax_onexit();
    std::function<void()> changed;

    kit::DbGrid *wgridtax = nullptr;
    QLineEdit *wsumbruttoextra = nullptr, *wsumtaxextra = nullptr;
    QPushButton *btncancel = nullptr;

protected:
    void hideEvent(QHideEvent *e) override;

private:
    tsalesposmodule &module_;
};

class tfrmexpensesposfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmexpensesposfo(tsalesposmodule &module, QWidget *parent = nullptr);
    void updatelang();
    void showtotals();
    void wgridexpenses_onexit();
    std::function<void()> changed;

    kit::DbGrid *wgridexpenses = nullptr;
    QLineEdit *wsumexpenses = nullptr;
    QPushButton *btncancel = nullptr;

protected:
    void hideEvent(QHideEvent *e) override;

private:
    tsalesposmodule &module_;
};

