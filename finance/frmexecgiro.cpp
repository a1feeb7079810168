/*
 * Builds the form from one ordered list of editors, so object names, labels and tab order follow
 * the same sequence. The constructor labels the rows without a currency; fill then sets the window
 * title, relabels the rows with the company's currency and loads the editors from the record
 * passed in. The date may be locked per record, while the rate used stays editable. The getters
 * read the editors' present values, so after OK they give what the user typed, and OK goes through
 * accept, which first commits the date.
 */
#include "finance/frmexecgiro.h"

#include "app/langtexts.h"
#include "dataentry/dialogbuttons.h"
#include "kit/widgets/dateedit.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// The range is set because a spin box stops at 99.99 by default, which would cut a rate such as
// 15000. Values are rounded to four decimals, so 1.23456 set here is read back as 1.2346.
QDoubleSpinBox *rateedit(QWidget *parent)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setDecimals(4);
    e->setRange(0, std::numeric_limits<double>::max());
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return e;
}

} // namespace

tfrmexecgirofo::tfrmexecgirofo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmexecgirofo"));
    resize(410, 244);
    tgroupbox1 = new QGroupBox(this);
    auto *form = new QFormLayout(tgroupbox1);
    wpaymenttype = new QLineEdit(tgroupbox1);
    wpaymentref = new QLineEdit(tgroupbox1);
    wgiro = new QLineEdit(tgroupbox1);
    wdate = new kit::DateEdit(tgroupbox1);
    wcurrtrans = new QLineEdit(tgroupbox1);
    wrateused = rateedit(tgroupbox1);
    wratedefault = rateedit(tgroupbox1);
    for (QLineEdit *e : {wpaymenttype, wpaymentref, wgiro, wcurrtrans})
        e->setReadOnly(true);
    wgiro->setAlignment(Qt::AlignRight);
    // the company's rate is shown, never changed here
    wratedefault->setReadOnly(true);
    wratedefault->setFocusPolicy(Qt::NoFocus);
    const char *names[] = {"wpaymenttype", "wpaymentref", "wgiro", "wdate", "wcurrtrans", "wrateused", "wratedefault"};
    QWidget *order[] = {wpaymenttype, wpaymentref, wgiro, wdate, wcurrtrans, wrateused, wratedefault};
    // The 7 must match the length of both arrays. The labels start empty, and updatelang finds
    // them later through their editors.
    for (int i = 0; i < 7; ++i) {
        order[i]->setObjectName(QString::fromLatin1(names[i]));
        form->addRow(new QLabel(tgroupbox1), order[i]);
    }
    // The form knows this label only after the loop has added its row.
    lblratedefault = qobject_cast<QLabel *>(form->labelForField(wratedefault));
    btnok = makeactionbutton(this, QStringLiteral("actok"), QStringLiteral("OK"), [this] { accept(); });
    btncancel = makeactionbutton(this, QStringLiteral("actclose"), QStringLiteral("Cancel"), [this] { reject(); });
    btnok->setObjectName(QStringLiteral("btnok"));
    btncancel->setObjectName(QStringLiteral("btncancel"));
    btnok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tgroupbox1);
    layout->addLayout(buttons);
    for (int i = 0; i + 1 < 7; ++i)
        setTabOrder(order[i], order[i + 1]);
    setTabOrder(wratedefault, btnok);
    setTabOrder(btnok, btncancel);
    updatelang(QString());
}

// Needs the rows in place, since it finds the labels through the form layout. With "EUR" the last
// caption is the exchange rate text followed by " EUR".
void tfrmexecgirofo::updatelang(const QString &defcurrency)
{
    tgroupbox1->setTitle(getstr(QStringLiteral("str_information")));
    auto *form = static_cast<QFormLayout *>(tgroupbox1->layout());
    const auto caption = [form](QWidget *field, const QString &text) {
        if (auto *l = qobject_cast<QLabel *>(form->labelForField(field)))
            l->setText(text);
    };
    caption(wpaymenttype, getstr(QStringLiteral("str_paymenttype")));
    caption(wpaymentref, getstr(QStringLiteral("str_summary")));
    caption(wgiro, getstr(QStringLiteral("str_value")));
    caption(wdate, getlabel(QStringLiteral("lbl_date")));
    caption(wcurrtrans, getstr(QStringLiteral("str_currency")));
    caption(wrateused, getlabel(QStringLiteral("lbl_rateused")));
    caption(wratedefault, getstr(QStringLiteral("str_exchangerate")) + u' ' + defcurrency);
}

void tfrmexecgirofo::fill(const texecgiro &g)
{
    setWindowTitle(g.caption);
    updatelang(g.defcurrency);
    wpaymenttype->setText(g.paymentname);
    wpaymentref->setText(g.paymentref);
    wgiro->setText(QLocale().toString(g.amount, 'f', 2));
    // Without a valid date in the record, today is offered.
    wdate->setDate(g.date.isValid() ? g.date : QDate::currentDate());
    wdate->setReadOnly(g.datelocked);
    // Both cases are set because the instance is reused: after a locked date, an open one must be
    // reachable by keyboard again.
    wdate->setFocusPolicy(g.datelocked ? Qt::NoFocus : Qt::StrongFocus);
    wcurrtrans->setText(g.currency);
    wrateused->setValue(g.rateused);
    wratedefault->setValue(g.ratedefault);
}

QDate tfrmexecgirofo::date() const { return wdate->date(); }
double tfrmexecgirofo::rateused() const { return wrateused->value(); }
double tfrmexecgirofo::ratedefault() const { return wratedefault->value(); }

void tfrmexecgirofo::accept()
{
    if (!wdate->commit())
        return;
    QDialog::accept();
}

void tfrmexecgirofo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs at every showing, so the focus does not stay on the button pressed last time.
    wdate->setFocus();
}
