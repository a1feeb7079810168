#pragma once
// tfrmproductposfo: the cashier's product input dialog. It enters the
// current line of the cashier window's sale in a larger form (product id or
// barcode, quantity, serial number, with the line's price, discount, tax and
// net shown from the window's line set), and its four switches are the item
// entry options the window's ID box reads: the barcode decoder (Ctrl+B),
// quantity 1 (Ctrl+1), saving a line by itself (Ctrl+S) and serial input
// (Ctrl+N), kept in "./config/frmproductpos.sta".
#include "pos/engine/posidbox.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class tqvdbbutton;
class tsalesposmodule;
namespace kit {
class DbLineEdit;
class DbLookupCombo;
class LookupBuffer;
} // namespace kit

class tfrmproductposfo : public QDialog {
    Q_OBJECT
public:
    // `host` is the window's (questions, messages, finders); the dialog
    // keeps the focus among its own boxes.
    tfrmproductposfo(tsalesposmodule &module, tidboxhost host, QWidget *parent = nullptr);
    ~tfrmproductposfo() override;

    // The switches as the check boxes hold them (the mask is the caller's).
    tidboxoptions options() const { return options_; }
    void setswitch(tidboxoptions::tswitch which, bool on);
    QString statefile() const;
    void readstate();
    void writestate();
    void updatelang();
    // The mask of the point-of-sale options, read before each entry.
    std::function<QString()> mask;
    // A line was entered or posted (the window refreshes its totals).
    std::function<void()> changed;

    tposidbox &box() { return *box_; }
    void identered();
    void qtyentered();
    void snentered();

    // The line's editors: price, discount text and amount, tax and its
    // amount are typed here and run the window's line steps (they are bound
    // to the line fields); the unit and the tax are chosen from lists.
    // readonly: none is typed (no sale in entry); the price and the
    // discounts also stay as they are with their lock rights.
    void setlinereadonly(bool readonly, bool pricefixed, bool discfixed);

    // The line bar (new, edit, cancel, save, delete, close) takes the
    // captions and keys of the cashier's commands of those names.
    void bindbaractions(const std::function<QAction *(const char *name)> &action);

    QLineEdit *wid = nullptr, *wqty = nullptr, *wsn1 = nullptr;
    kit::DbLineEdit *wname = nullptr, *wexpdate = nullptr, *wprice = nullptr, *wpercentdisc = nullptr,
                    *wvaluedisc = nullptr, *wbrutto2 = nullptr, *wtaxvalue = nullptr, *wnetto = nullptr;
    kit::DbLookupCombo *wunit = nullptr, *wtaxid = nullptr;
    QCheckBox *wconvert = nullptr, *wauto1 = nullptr, *wautosave = nullptr, *wsninput = nullptr;
    tqvdbbutton *wbuttonsdetail = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void showswitches();
    void refresh();
    void gofocus(tposfocus f);
    void buildbar();
    tsalesposmodule &module_;
    std::function<bool(const QString &productid, const QString &name)> maydeleteline_;
    std::function<void(const QString &key, const QString &before)> message_;
    std::unique_ptr<tposidbox> box_;
    tidboxoptions options_;
    QLabel *labels_[14] = {};
    kit::LookupBuffer *lbtaxes_ = nullptr;
};
