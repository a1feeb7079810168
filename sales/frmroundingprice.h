#pragma once
// Rounding the total of one document line to a chosen amount, by changing
// the line's selling price or by giving a discount. The arithmetic is the
// line tools' (sales/linetools.h) and applyroundingprice() below, shared by
// the sales window and the point of sale; the dialog only shows it.
#include "sales/linetools.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// What the caller does with the dialog's result on OK.
struct troundingapply {
    bool apply = false;     // false: the line stays as it is
    bool belowcost = false; // show "str_belowcostprice" (the new price is under the bound and no right allows it)
    double price = 0;       // the new line price
    QString disctext;       // the new discount text (the percent as shown)
    bool setdiscvalue = false;
    double discvalue = 0;   // the new discount amount, when setdiscvalue
};
// `lowerbound` is the price cell's lower bound (0: none); `belowcostright`
// whether the user may price below it.
troundingapply applyroundingprice(const troundingprice &result, double lowerbound, bool belowcostright,
                                  const QString &disctext);

class tfrmroundingpricefo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmroundingpricefo(QWidget *parent = nullptr);
    ~tfrmroundingpricefo() override;

    QDoubleSpinBox *wsubtotal = nullptr;
    QComboBox *wtype = nullptr;
    QDoubleSpinBox *wqty = nullptr;
    QDoubleSpinBox *wprice = nullptr;
    QDoubleSpinBox *wdisc = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;

    // The caller's start (startrounding() of the line's values); false when
    // the line opens no dialog (no product or no quantity).
    bool setline(bool hasproduct, double qty, double price, double gross, double valuedisc, double net);
    // The values as computed (not rounded to the edits' decimals).
    const troundingprice &rounding() const { return result_; }

    void form_oncreate();
    void wsubtotal_onchange();
    void wtype_onchange();

private:
    void showrounding();
    troundingprice result_;
    bool busy_ = false;
    QLabel *lblsubtotal_ = nullptr, *lbltype_ = nullptr, *lblqty_ = nullptr, *lblprice_ = nullptr,
           *lbldisc_ = nullptr;
};
