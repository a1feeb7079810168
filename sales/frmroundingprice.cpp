/*
 * Lets the user type a new gross amount for a line and turns the difference into a changed price
 * or a discount. setline has to succeed first, as it fills result_, the state the whole dialog
 * works on. Each edit of the amount or the type is written to result_, recalculated by the
 * rounding functions and shown again by showrounding, while busy_ keeps the dialog's own writes
 * from being taken for edits. applyroundingprice then works out from such a result what the line
 * should receive.
 */
#include "sales/frmroundingprice.h"

#include "app/langtexts.h"
#include "dataentry/dialogbuttons.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

troundingapply applyroundingprice(const troundingprice &result, double lowerbound, bool belowcostright,
                                  const QString &disctext)
{
    troundingapply a;
    if (result.qty == 0)
        return a;
    // Takes the tax out and spreads the rest over the quantity, to compare with the lower bound:
    // 1100 with a tax factor of 1.1 and a quantity of 10 gives 100. A bound of 0 or less switches
    // the comparison off.
    const double newprice = result.subtotal / result.taxfactor / result.qty;
    if (lowerbound > 0 && newprice < lowerbound) {
        a.belowcost = !belowcostright;
        return a;
    }
    a.apply = true;
    a.price = result.price;
    a.disctext = disctext;
    if (result.disc > 0) {
        a.setdiscvalue = true;
        a.discvalue = roundingdiscount(result);
    }
    return a;
}

namespace {
QDoubleSpinBox *realedit(QWidget *parent, const char *name, bool readonly)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setLocale(QLocale::c());
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignRight);
    e->setDecimals(2);
    // A spin box starts with a range of 0 to 99.99 and would cut larger amounts down to it.
    e->setRange(-1E38, 1E38);
    e->setReadOnly(readonly);
    if (readonly)
        e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(160);
    return e;
}
} // namespace

tfrmroundingpricefo::tfrmroundingpricefo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmroundingpricefo"));
    setModal(true);
    auto *form = new QFormLayout;
    wsubtotal = realedit(this, "wsubtotal", false);
    wsubtotal->setMinimum(0);
    wtype = new QComboBox(this);
    wtype->setObjectName(QStringLiteral("wtype"));
    wtype->addItems({QString(), QString()});
    wqty = realedit(this, "wqty", true);
    wprice = realedit(this, "wprice", true);
    wdisc = realedit(this, "wdisc", true);
    lblsubtotal_ = new QLabel(this);
    lbltype_ = new QLabel(this);
    lblqty_ = new QLabel(this);
    lblprice_ = new QLabel(this);
    lbldisc_ = new QLabel(this);
    form->addRow(lblqty_, wqty);
    form->addRow(lbltype_, wtype);
    form->addRow(lblsubtotal_, wsubtotal);
    form->addRow(lblprice_, wprice);
    form->addRow(lbldisc_, wdisc);
    btnok = makeactionbutton(this, QStringLiteral("actok"), QStringLiteral("&OK"), [this] { accept(); });
    btncancel = makeactionbutton(this, QStringLiteral("actclose"), QStringLiteral("&Cancel"), [this] { reject(); });
    btnok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
    // Connected only after the two items were added, since filling an empty combo box changes its
    // index and would start a calculation before setline has supplied a line.
    connect(wsubtotal, &QDoubleSpinBox::valueChanged, this, [this] { wsubtotal_onchange(); });
    connect(wtype, &QComboBox::currentIndexChanged, this, [this] { wtype_onchange(); });
    form_oncreate();
}

tfrmroundingpricefo::~tfrmroundingpricefo() = default;

void tfrmroundingpricefo::form_oncreate()
{
    setWindowTitle(getcaption(QStringLiteral("cap_roundingprice")));
    lblsubtotal_->setText(getlabel(QStringLiteral("lbl_gross")));
    lbldisc_->setText(getlabel(QStringLiteral("lbl_discount")));
    lblprice_->setText(getlabel(QStringLiteral("lbl_salesprice")));
    lblqty_->setText(getlabel(QStringLiteral("lbl_quantity")));
    lbltype_->setText(getlabel(QStringLiteral("lbl_counttype")));
    wtype->setItemText(0, getstr(QStringLiteral("str_changeprice")));
    wtype->setItemText(1, getstr(QStringLiteral("str_givedisc")));
}

bool tfrmroundingpricefo::setline(bool hasproduct, double qty, double price, double gross, double valuedisc,
                                  double net)
{
    // When startrounding refuses the line, the fields keep their former contents, so the dialog
    // should not be shown after false.
    if (!startrounding(result_, hasproduct, qty, price, gross, valuedisc, net))
        return false;
    busy_ = true;
    wtype->setCurrentIndex(0);
    wqty->setValue(qty);
    busy_ = false;
    showrounding();
    return true;
}

void tfrmroundingpricefo::showrounding()
{
    busy_ = true;
    // The maximum goes first: a subtotal of 500 set while the old maximum was 300 would be cut to
    // 300. Lowering the maximum can itself change the value, which is why busy_ is already set.
    wsubtotal->setMaximum(result_.upperbound);
    if (wsubtotal->value() != result_.subtotal) // not while the user types the same value
        wsubtotal->setValue(result_.subtotal);
    // The fields round to two decimals for display; result_ keeps the full price and discount.
    wprice->setValue(result_.price);
    wdisc->setValue(result_.disc);
    busy_ = false;
}

void tfrmroundingpricefo::wsubtotal_onchange()
{
    if (busy_)
        return;
    result_.subtotal = wsubtotal->value();
    roundsubtotalchanged(result_);
    showrounding();
}

void tfrmroundingpricefo::wtype_onchange()
{
    if (busy_)
        return;
    // The item's position is the kind, 0 for a changed price and 1 for a discount, so the items
    // must keep their order.
    result_.kind = wtype->currentIndex();
    result_.subtotal = wsubtotal->value();
    roundkindchanged(result_);
    showrounding();
}
