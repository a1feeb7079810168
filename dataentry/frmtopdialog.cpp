#include "dataentry/frmtopdialog.h"

#include "app/helpers.h"
#include "app/langtexts.h"
#include "dataentry/dialogbuttons.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

tfrmtopdialogfo::tfrmtopdialogfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmtopdialogfo"));
    setModal(true);
    wearlydiscdays = new QSpinBox(this);
    wearlydiscdays->setObjectName(QStringLiteral("wearlydiscdays"));
    wearlydiscdays->setRange(0, 9999);
    wearlydiscvalue = new QDoubleSpinBox(this);
    wearlydiscvalue->setObjectName(QStringLiteral("wearlydiscvalue"));
    wearlydiscvalue->setRange(0, 100);
    wearlydiscvalue->setDecimals(2);
    wduedays = new QSpinBox(this);
    wduedays->setObjectName(QStringLiteral("wduedays"));
    wduedays->setRange(0, 9999);
    wtopstring = new QLineEdit(this);
    wtopstring->setObjectName(QStringLiteral("wtopstring"));
    wtopstring->setReadOnly(true);
    tbutton1 = makeactionbutton(this, QStringLiteral("actok"), QStringLiteral("OK"), [this] { accept(); });
    tbutton2 = makeactionbutton(this, QStringLiteral("actclose"), QStringLiteral("Close"), [this] { reject(); });
    connect(wearlydiscdays, &QSpinBox::valueChanged, this, &tfrmtopdialogfo::recompute);
    connect(wearlydiscvalue, &QDoubleSpinBox::valueChanged, this, &tfrmtopdialogfo::recompute);
    connect(wduedays, &QSpinBox::valueChanged, this, &tfrmtopdialogfo::recompute);

    lblearlydiscdays_ = new QLabel(this);
    lblearlydiscvalue_ = new QLabel(this);
    lblduedays_ = new QLabel(this);
    lbltopstring_ = new QLabel(this);
    auto *form = new QFormLayout;
    form->addRow(lblearlydiscvalue_, wearlydiscvalue);
    form->addRow(lblearlydiscdays_, wearlydiscdays);
    form->addRow(lblduedays_, wduedays);
    form->addRow(lbltopstring_, wtopstring);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tbutton1);
    buttons->addWidget(tbutton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedSize(291, 160);
    frmtopdialogfo_oncreate();
}

void tfrmtopdialogfo::frmtopdialogfo_oncreate()
{
    auto textor = [](const QString &t, const char *builtin) { return t.isEmpty() ? QString::fromLatin1(builtin) : t; };
    setWindowTitle(textor(getcaption(QStringLiteral("cap_topdialog")), "Term of Payment"));
    lbltopstring_->setText(textor(getlabel(QStringLiteral("lbl_termofpayment")), "Term of payment"));
    lblearlydiscdays_->setText(textor(getlabel(QStringLiteral("lbl_limitdiscdays")), "Discount days"));
    lblearlydiscvalue_->setText(textor(getlabel(QStringLiteral("lbl_discount")), "Discount") + QStringLiteral(" (%)"));
    lblduedays_->setText(textor(getlabel(QStringLiteral("lbl_duedays")), "Due days"));
}

void tfrmtopdialogfo::setterms(const QString &text)
{
    double percent = 0;
    int discdays = 0;
    int netdays = 0;
    parsepaymentterms(text, percent, discdays, netdays);
    wearlydiscdays->setValue(discdays);
    wearlydiscvalue->setValue(percent);
    wduedays->setValue(netdays);
    recompute();
}

void tfrmtopdialogfo::recompute()
{
    wtopstring->setText(formatpaymentterms(wearlydiscvalue->value(), wearlydiscdays->value(), wduedays->value()));
}
