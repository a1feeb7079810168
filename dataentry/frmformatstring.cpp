#include "dataentry/frmformatstring.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "app/texthelpers.h"
#include "dataentry/dialogbuttons.h"
#include "dataentry/engine/numberformat.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

QString textor(const QString &text, const QString &builtin)
{
    return text.isEmpty() ? builtin : text;
}

} // namespace

tfrmformatstringfo::tfrmformatstringfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmformatstringfo"));
    setModal(true);

    wprefix = new QLineEdit(this);
    wprefix->setObjectName(QStringLiteral("wprefix"));
    wdigitcount = new QSpinBox(this);
    wdigitcount->setObjectName(QStringLiteral("wdigitcount"));
    wdigitcount->setRange(0, maxnumberformatwidth);
    wdigitcount->setValue(6);
    wresult = new QLineEdit(this);
    wresult->setObjectName(QStringLiteral("wresult"));
    wmaxstring = new QSpinBox(this);
    wmaxstring->setObjectName(QStringLiteral("wmaxstring"));
    wmaxstring->setRange(0, 1000);
    tgroupbox1 = new QGroupBox(this);
    tgroupbox1->setObjectName(QStringLiteral("tgroupbox1"));
    worder = new QSpinBox(tgroupbox1);
    worder->setObjectName(QStringLiteral("worder"));
    worder->setRange(0, std::numeric_limits<int>::max());
    worder->setValue(1);
    btntest = new QPushButton(QStringLiteral("Test"), tgroupbox1);
    btntest->setObjectName(QStringLiteral("btntest"));
    btntest->setAutoDefault(false);
    wresulttest = new QLineEdit(tgroupbox1);
    wresulttest->setObjectName(QStringLiteral("wresulttest"));
    wresulttest->setReadOnly(true);
    btnok = makeactionbutton(this, QStringLiteral("actok"), QStringLiteral("OK"), [this] { accept(); });
    btncancel =
        makeactionbutton(this, QStringLiteral("actclose"), QStringLiteral("Close"), [this] { btncancel_onexecute(); });

    // rebuilt from what the user enters (not when decodeformat fills them)
    connect(wprefix, &QLineEdit::textEdited, this, &tfrmformatstringfo::setformatstring);
    connect(wdigitcount, &QSpinBox::valueChanged, this, [this] {
        if (wdigitcount->hasFocus())
            setformatstring();
    });
    connect(wdigitcount, &QSpinBox::editingFinished, this, &tfrmformatstringfo::setformatstring);
    connect(btntest, &QPushButton::clicked, this, &tfrmformatstringfo::btntest_onexecute);

    lblprefix_ = new QLabel(this);
    lbldigitcount_ = new QLabel(this);
    lblresult_ = new QLabel(this);
    lblmaxstring_ = new QLabel(this);
    lblorder_ = new QLabel(tgroupbox1);
    lblresulttest_ = new QLabel(tgroupbox1);

    auto *form = new QFormLayout;
    form->addRow(lblprefix_, wprefix);
    form->addRow(lbldigitcount_, wdigitcount);
    form->addRow(lblresult_, wresult);
    form->addRow(lblmaxstring_, wmaxstring);
    auto *sample = new QFormLayout(tgroupbox1);
    sample->addRow(lblorder_, worder);
    sample->addRow(QString(), btntest);
    sample->addRow(lblresulttest_, wresulttest);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tgroupbox1);
    layout->addLayout(buttons);
    resize(240, 273);

    frmformatstringfo_oncreate();
}

void tfrmformatstringfo::frmformatstringfo_oncreate()
{
    setWindowTitle(textor(getstr(QStringLiteral("str_composeformat")), QStringLiteral("Compose Format")));
    lblprefix_->setText(textor(getlabel(QStringLiteral("lbl_prefix")), QStringLiteral("Prefix")));
    lbldigitcount_->setText(textor(getlabel(QStringLiteral("lbl_digitcount")), QStringLiteral("Digit count")));
    lblorder_->setText(textor(getlabel(QStringLiteral("lbl_order")), QStringLiteral("Order")));
    btntest->setText(textor(getlabel(QStringLiteral("lbl_test")), QStringLiteral("Test")));
    lblresult_->setText(textor(getstr(QStringLiteral("str_format")), QStringLiteral("Format")));
    lblmaxstring_->setText(textor(getstr(QStringLiteral("str_maxlength")), QStringLiteral("Max length")));
    tgroupbox1->setTitle(textor(getstr(QStringLiteral("str_sample")), QStringLiteral("Sample")));
    lblresulttest_->setText(textor(getstr(QStringLiteral("str_result")), QStringLiteral("Result")));
}

void tfrmformatstringfo::frmformatstringfo_onshow()
{
    wprefix->setFocus();
}

void tfrmformatstringfo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    frmformatstringfo_onshow();
}

void tfrmformatstringfo::setformatstring()
{
    const QString n = QString::number(wdigitcount->value());
    wresult->setText(wprefix->text() + QStringLiteral("%0:") + n + u'.' + n + u'd');
}

void tfrmformatstringfo::decodeformat()
{
    const QString t = wresult->text();
    const qsizetype p = t.indexOf(u'%');
    if (p < 0) {
        wprefix->clear();
        wresulttest->clear();
        return;
    }
    wprefix->setText(t.left(p));
    const qsizetype s = p + 3;               // first character after "%0:"
    const qsizetype q = t.lastIndexOf(u'.'); // the last "." counts
    if (s < q)
        wdigitcount->setValue(textToInt(t.mid(s, q - s)));
}

void tfrmformatstringfo::btntest_onexecute()
{
    try {
        wresulttest->setText(formatdocumentnumber(wresult->text(), worder->value()));
    } catch (const NumberFormatError &e) {
        wresulttest->clear();
        showmessagesound(e.message(), getcaption(QStringLiteral("cap_error")), 1);
        return;
    }
    if (wresulttest->text().size() > wmaxstring->value())
        showmessagesound(getstr(QStringLiteral("str_formattoolong")), {}, 1);
}

void tfrmformatstringfo::btncancel_onexecute()
{
    reject();
}
