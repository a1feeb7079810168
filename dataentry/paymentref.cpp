#include "dataentry/paymentref.h"

#include "app/langtexts.h"
#include "app/texthelpers.h"
#include "dataentry/docframe.h"
#include "kit/widgets/dbeditors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

std::optional<double> realpayment(std::optional<double> value, std::optional<double> discount,
                                  std::optional<double> charge, bool withcharge)
{
    if (!value || !discount || (withcharge && !charge))
        return std::nullopt;
    return *value - *discount + (withcharge ? *charge : 0.0);
}

bool acceptedondue(const QDateTime &duedate, const QDateTime &transdate)
{
    const QString f = QStringLiteral("dd/MM/yy");
    return duedate.toString(f) == transdate.toString(f);
}

tpaymentrefbase::tpaymentrefbase(bool salesvariant, QWidget *parent) : QDialog(parent), sales_(salesvariant)
{
    setObjectName(salesvariant ? QStringLiteral("paymentreffo") : QStringLiteral("purchasepaymentreffo"));
    setModal(true);
    auto make = [this](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    wmemo = make(new kit::DbLineEdit(this), "wmemo");
    wduedate = make(new kit::DbDateEdit(this), "wduedate");
    waccepted = make(new kit::DbCheckBox(this), "waccepted");
    wvalue = make(new kit::DbNumberEdit(this), "wvalue");
    QFont bold = wvalue->font();
    bold.setBold(true);
    wvalue->setFont(bold);
    wpercentdisc = make(new kit::DbNumberEdit(this), "wpercentdisc");
    wdiscountvalue = make(new kit::DbNumberEdit(this), "wdiscountvalue");
    if (sales_) {
        wexppercent = make(new kit::DbNumberEdit(this), "wexppercent");
        wexpvalue = make(new kit::DbNumberEdit(this), "wexpvalue");
    }
    wrealpayment = make(new QLineEdit(this), "wrealpayment");
    wrealpayment->setReadOnly(true);
    wrealpayment->setAlignment(Qt::AlignRight);
    tbutton1 = make(new QPushButton(this), "tbutton1");
    tbutton1->setDefault(true);

    auto *form = new QFormLayout;
    auto label = [this](const char *key) {
        auto *l = new QLabel(this);
        l->setProperty("langkey", QLatin1String(key));
        return l;
    };
    auto withpercent = [this](QWidget *w) {
        auto *box = new QWidget(this);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w);
        h->addWidget(new QLabel(QStringLiteral("%"), box));
        return box;
    };
    form->addRow(label(sales_ ? "str_paymentref" : "str_purchasepaymentref"), wmemo);
    form->addRow(label("str_duedate"), wduedate);
    lblaccepted = label(sales_ ? "str_paymentaccepted" : "str_paymentsent");
    form->addRow(lblaccepted, waccepted);
    form->addRow(label("lbl_payment"), wvalue);
    form->addRow(label("str_paymentdiscount"), withpercent(wpercentdisc));
    form->addRow(label("str_valuedisc"), wdiscountvalue);
    if (sales_) {
        form->addRow(label("str_paymentcharge"), withpercent(wexppercent));
        form->addRow(label("str_paymentchargevalue"), wexpvalue);
    }
    form->addRow(label("str_realpayment"), wrealpayment);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(tbutton1);
    v->addLayout(h);

    connect(tbutton1, &QPushButton::clicked, this, &tpaymentrefbase::tbutton1_onexecute);
    connect(wpercentdisc, &QLineEdit::editingFinished, this, &tpaymentrefbase::wpercentdisc_onchange);
    connect(wdiscountvalue, &QLineEdit::textEdited, this, &tpaymentrefbase::wdiscountvalue_ontextedited);
    connect(wduedate, &QLineEdit::editingFinished, this, &tpaymentrefbase::wduedate_ondataentered);
    if (sales_) {
        connect(wexppercent, &QLineEdit::editingFinished, this, &tpaymentrefbase::wexppercent_ondataentered);
        connect(wexpvalue, &QLineEdit::textEdited, this, &tpaymentrefbase::wexpvalue_ontextedited);
    }
    updatelang(); // create event
}

tpaymentrefbase::~tpaymentrefbase() = default;

void tpaymentrefbase::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_paymentinfo")));
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString key = l->property("langkey").toString();
        if (key.startsWith(QLatin1String("lbl_")))
            l->setText(getlabel(key));
        else if (!key.isEmpty())
            l->setText(getstr(key));
    }
    tbutton1->setText(getlabel(QStringLiteral("lbl_ok")));
}

void tpaymentrefbase::setdatasource(kit::DataSet *ds)
{
    if (ds_)
        disconnect(ds_, nullptr, this, nullptr);
    ds_ = ds;
    wmemo->setField(ds, QStringLiteral("refpayment"));
    wduedate->setField(ds, QStringLiteral("duedate"));
    waccepted->setField(ds, QStringLiteral("accepted"));
    wvalue->setField(ds, valuefield);
    wpercentdisc->setField(ds, QStringLiteral("discountpercent"));
    wdiscountvalue->setField(ds, QStringLiteral("discountvalue"));
    if (sales_) {
        wexppercent->setField(ds, QStringLiteral("expensepercent"));
        wexpvalue->setField(ds, QStringLiteral("expensevalue"));
    }
    if (!ds)
        return;
    connect(ds, &kit::DataSet::fieldValueChanged, this, [this](kit::Field *f) {
        if (busy_ || !f)
            return;
        if (f->name() == valuefield)
            wvalue_onchange();
        else if (f->name() == QLatin1String("discountvalue") || f->name() == QLatin1String("expensevalue"))
            wdiscountvalue_onchange();
    });
    auto refresh = [this] { wdiscountvalue_onchange(); };
    connect(ds, &kit::DataSet::currentRowChanged, this, refresh);
    connect(ds, &kit::DataSet::layoutReset, this, refresh);
    refresh();
}

std::optional<double> tpaymentrefbase::value(const QString &field) const
{
    kit::Field *f = ds_ && ds_->active() ? ds_->findField(field) : nullptr;
    if (!f || f->isNull())
        return std::nullopt;
    return f->asFloat();
}

void tpaymentrefbase::setvalue(const QString &field, std::optional<double> v)
{
    kit::Field *f = ds_ ? ds_->findField(field) : nullptr;
    if (!f)
        return;
    if (!ds_->editing())
        ds_->edit();
    f->setValue(v ? QVariant(*v) : QVariant());
}

bool tpaymentrefbase::lineediting() const
{
    return ds_ && ds_->editing();
}

void tpaymentrefbase::wdiscountvalue_onchange()
{
    const auto r = realpayment(value(valuefield), value(QStringLiteral("discountvalue")),
                               value(QStringLiteral("expensevalue")), sales_);
    wrealpayment->setText(r ? tdocframefo::displayreal(*r) : QString());
}

void tpaymentrefbase::wvalue_onchange()
{
    if (sales_) {
        if (!lineediting())
            return; // a line only browsed is not recomputed
        busy_ = true;
        const double v = value(valuefield).value_or(0.0);
        const double exp = value(QStringLiteral("expensepercent")).value_or(0.0);
        const double disc = value(QStringLiteral("discountpercent")).value_or(0.0);
        setvalue(QStringLiteral("expensevalue"), exp > 0 ? exp / 100.0 * v : 0.0);
        setvalue(QStringLiteral("discountvalue"), disc > 0 ? disc / 100.0 * v : 0.0);
        busy_ = false;
    }
    wdiscountvalue_onchange();
}

void tpaymentrefbase::wpercentdisc_onchange()
{
    if (!ds_ || !ds_->active() || (sales_ && !lineediting()))
        return;
    const auto pct = value(QStringLiteral("discountpercent"));
    const auto v = value(valuefield);
    busy_ = true;
    setvalue(QStringLiteral("discountvalue"),
             pct && v ? std::optional<double>(*pct / 100.0 * *v) : std::optional<double>());
    busy_ = false;
    wdiscountvalue_onchange();
}

void tpaymentrefbase::wexppercent_ondataentered()
{
    if (!lineediting())
        return;
    const auto pct = value(QStringLiteral("expensepercent"));
    const auto v = value(valuefield);
    busy_ = true;
    setvalue(QStringLiteral("expensevalue"),
             pct && v ? std::optional<double>(*pct / 100.0 * *v) : std::optional<double>());
    busy_ = false;
    wdiscountvalue_onchange();
}

void tpaymentrefbase::percentfromtyped(const QString &text, const QString &percentfield)
{
    if (text.isEmpty() || !ds_ || !ds_->active())
        return;
    double amount = 0;
    try {
        amount = strtofloatsafe(text);
    } catch (const std::exception &) {
        return; // not a number yet: the percentage stays
    }
    const auto v = value(valuefield);
    // With no payment value, or a value of 0, the percentage becomes 0.
    busy_ = true;
    setvalue(percentfield, v && *v != 0.0 ? amount / *v * 100.0 : 0.0);
    busy_ = false;
}

void tpaymentrefbase::wdiscountvalue_ontextedited(const QString &text)
{
    percentfromtyped(text, QStringLiteral("discountpercent"));
}

void tpaymentrefbase::wexpvalue_ontextedited(const QString &text)
{
    percentfromtyped(text, QStringLiteral("expensepercent"));
}

void tpaymentrefbase::wduedate_ondataentered()
{
    if (!ds_ || !ds_->active() || ds_->isEmpty())
        return;
    kit::Field *due = ds_->findField(QStringLiteral("duedate"));
    kit::Field *trans = ds_->findField(QStringLiteral("transdate"));
    kit::Field *acc = ds_->findField(QStringLiteral("accepted"));
    if (!due || !trans || !acc)
        return;
    const bool on = acceptedondue(due->asDateTime(), trans->asDateTime());
    if (!ds_->editing())
        ds_->edit();
    acc->setValue(acc->type() == kit::FieldType::Boolean ? QVariant(on) : QVariant(on ? 1 : 0));
}

void tpaymentrefbase::tbutton1_onexecute()
{
    accept();
}

bool tpaymentrefbase::ask(std::function<void()> dropped)
{
    if (exec() == QDialog::Accepted)
        return true;
    QTimer::singleShot(0, this, [this, dropped = std::move(dropped)] {
        if (!ds_ || !ds_->active() || !ds_->editing())
            return;
        ds_->cancel();
        if (dropped)
            dropped();
    });
    return false;
}

void tpaymentrefbase::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    wmemo->setFocus();
}
