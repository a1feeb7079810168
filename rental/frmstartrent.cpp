#include "rental/frmstartrent.h"

#include "app/dmcustomerbalance.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"
#include "rental/engine/deskrules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace rental;

namespace {
QString L(const char *s) { return QString::fromLatin1(s); }

kit::NumberBox *number(QWidget *parent, const char *name, double min = 0)
{
    auto *e = new kit::NumberBox(parent);
    e->setObjectName(L(name));
    e->setRange(min, 1e12);
    e->setDecimals(2);
    e->setGroupSeparatorShown(true);
    return e;
}

// The number of a box the user is typing into: the box takes the typed text
// only after its edit signal, so its value is still the one a key before.
double typednumber(const kit::NumberBox *box, const QString &typed)
{
    return box->typing() ? box->valueFromText(typed) : box->value();
}

QLineEdit *text(QWidget *parent, const char *name, bool readonly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(readonly);
    return e;
}
} // namespace

namespace {

// Takes Return and Enter from a line edit, before the dialog's default
// button would, and runs the look-up instead.
class treturnlookup : public QObject {
public:
    treturnlookup(QLineEdit *box, std::function<void()> lookup) : QObject(box), lookup_(std::move(lookup))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        lookup_();
        return true;
    }

private:
    std::function<void()> lookup_;
};

} // namespace

tfrmstartrentfo::~tfrmstartrentfo()
{
    // QDialog's destructor hides the dialog, which takes the focus out of
    // its boxes: their handlers must not run on a dialog already going.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

tfrmstartrentfo::tfrmstartrentfo(trentdesk *desk, kit::tmysqlconnection *connection, QWidget *parent)
    : QDialog(parent), desk_(desk), conn_(connection)
{
    setObjectName(QStringLiteral("frmstartrentfo"));
    setModal(true);
    wproductid = text(this, "wproductid", true);
    wproductname = text(this, "wproductname", true);
    worigprice = text(this, "worigprice", true);
    wtimestart = new kit::DateEdit(this);
    wtimestart->setObjectName(QStringLiteral("wtimestart"));
    wtimestart->setKind(kit::DateEdit::Kind::DateTime);
    wtimestart->setReadOnly(true);
    wdelay = number(this, "wdelay", 1);
    wdelay->setSingleStep(1); // a fraction typed counts in the quantity, the end time rounds it
    wunit = text(this, "wunit", true);
    wremain = number(this, "wremain");
    wremainunit = text(this, "wremainunit", true);
    wtimeend = new kit::DateEdit(this);
    wtimeend->setObjectName(QStringLiteral("wtimeend"));
    wtimeend->setKind(kit::DateEdit::Kind::DateTime);
    wunlimited = new QCheckBox(this);
    wunlimited->setObjectName(QStringLiteral("wunlimited"));
    wprice = number(this, "wprice");
    wpercentdisc = text(this, "wpercentdisc");
    wvaluedisc = number(this, "wvaluedisc");
    wtotdisc = number(this, "wtotdisc");
    wsubtotal = text(this, "wsubtotal", true);
    wtransid = text(this, "wtransid");
    wcurrency = new QComboBox(this);
    wcurrency->setObjectName(QStringLiteral("wcurrency"));
    wratedefault = number(this, "wratedefault");
    wrateused = number(this, "wrateused");
    lblratedefault = new QLabel(this);
    lblrateused = new QLabel(QStringLiteral("="), this);
    wcustomerid = text(this, "wcustomerid");
    wcustomername = text(this, "wcustomername", true);
    wcustomeraddress = text(this, "wcustomeraddress", true);
    wsntaxid = text(this, "wsntaxid", true);
    wcreditlimit = text(this, "wcreditlimit", true);
    wbalance = text(this, "wbalance", true);
    wperson = kit::NumberBox::whole(this, 0, 9999);
    wperson->setObjectName(QStringLiteral("wperson"));
    wsalesmanid = text(this, "wsalesmanid");
    wsalesmanname = text(this, "wsalesmanname", true);
    wsalesmanaddress = text(this, "wsalesmanaddress", true);
    wpaymentid = new QComboBox(this);
    wpaymentid->setObjectName(QStringLiteral("wpaymentid"));
    wdp = number(this, "wdp");
    waccepted = new QCheckBox(this);
    waccepted->setObjectName(QStringLiteral("waccepted"));
    wduedate = new kit::DateEdit(this);
    wduedate->setObjectName(QStringLiteral("wduedate"));
    wmemo = text(this, "wmemo");
    wcustguide = new QComboBox(this);
    wcustguide->setObjectName(QStringLiteral("wcustguide"));
    btnok = new QPushButton(this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));

    auto *form = new QFormLayout;
    auto row = [form](const char *label, QWidget *w, QWidget *w2 = nullptr, QWidget *w3 = nullptr) {
        auto *l = new QLabel(w->parentWidget());
        l->setObjectName(QStringLiteral("lbl") + w->objectName().mid(1));
        if (!w2) {
            form->addRow(l, w);
            return;
        }
        auto *h = new QHBoxLayout;
        h->addWidget(w);
        if (w3)
            h->addWidget(w3);
        h->addWidget(w2);
        form->addRow(l, h);
        (void)label;
    };
    row("", wtransid);
    row("", wproductid, wproductname);
    row("", wtimestart);
    row("", wdelay, wunit);
    row("", wremain, wremainunit);
    row("", wtimeend, wunlimited);
    row("", worigprice);
    row("", wprice);
    row("", wpercentdisc);
    row("", wvaluedisc, wtotdisc);
    row("", wsubtotal);
    row("", wcurrency);
    auto *rates = new QHBoxLayout;
    rates->addWidget(lblratedefault);
    rates->addWidget(wratedefault);
    rates->addWidget(lblrateused);
    rates->addWidget(wrateused);
    form->addRow(rates);
    btncustomer = new QToolButton(this);
    btncustomer->setObjectName(QStringLiteral("btncustomer"));
    btncustomer->setText(QStringLiteral("..."));
    btnsalesman = new QToolButton(this);
    btnsalesman->setObjectName(QStringLiteral("btnsalesman"));
    btnsalesman->setText(QStringLiteral("..."));
    row("", wcustomerid, wcustomername, btncustomer);
    row("", wcustomeraddress);
    row("", wsntaxid);
    row("", wcreditlimit, wbalance);
    row("", wperson);
    row("", wsalesmanid, wsalesmanname, btnsalesman);
    row("", wsalesmanaddress);
    row("", wpaymentid, wdp);
    row("", waccepted, wduedate);
    row("", wmemo);
    row("", wcustguide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(buttons);

    connect(wdelay, &kit::NumberBox::valueChanged, this, [this] {
        wdelay_ondataentered();
        wdelay_onchange();
    });
    connect(wremain, &kit::NumberBox::valueChanged, this, [this] {
        wdelay_ondataentered();
        wdelay_onchange();
    });
    connect(wprice, &kit::NumberBox::valueChanged, this, [this] { subtotal(); });
    connect(wpercentdisc, &QLineEdit::textChanged, this, [this] { wpercentdisc_onchange(); });
    connect(wvaluedisc, &kit::NumberBox::valueChanged, this, [this] {
        subtotal();
        if (!wtotdisc->hasFocus() && !loading_)
            wtotdisc->setValue(renttotaldisc(wdelay->value(), wvaluedisc->value()));
    });
    connect(wvaluedisc->findChild<QLineEdit *>(), &QLineEdit::textEdited, this,
            [this](const QString &t) { wvaluedisc_ontextedited(t); });
    connect(wtotdisc->findChild<QLineEdit *>(), &QLineEdit::textEdited, this,
            [this](const QString &t) { wtotdisc_ontextedited(t); });
    connect(wcustomerid, &QLineEdit::editingFinished, this, [this] { wcustomerid_ondataentered(); });
    connect(wsalesmanid, &QLineEdit::editingFinished, this, [this] { wsalesmanid_ondataentered(); });
    // the finders: the button, or Return in an empty edit
    connect(btncustomer, &QToolButton::clicked, this, [this] { wcustomerid_onexecute(); });
    connect(btnsalesman, &QToolButton::clicked, this, [this] { wsalesmanid_onexecute(); });
    // Return in a code box looks the code up (an empty box opens the
    // finder) and stays in the dialog: it does not press OK.
    new treturnlookup(wcustomerid, [this] {
        if (wcustomerid->text().trimmed().isEmpty())
            wcustomerid_onexecute();
        else
            wcustomerid_ondataentered();
    });
    new treturnlookup(wsalesmanid, [this] {
        if (wsalesmanid->text().trimmed().isEmpty())
            wsalesmanid_onexecute();
        else
            wsalesmanid_ondataentered();
    });
    connect(wcurrency, &QComboBox::currentIndexChanged, this, [this] { wcurrency_onchange(); });
    connect(wduedate, &kit::DateEdit::dateChanged, this, [this] { wduedate_ondataentered(); });
    connect(wcustguide, &QComboBox::activated, this, [this] { wcustguide_ondataentered(); });
    connect(btnok, &QPushButton::clicked, this, [this] { btnok_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmstartrent.sta"));
    tstatfile1->setCreatePath(true);
    updatelang();
}

void tfrmstartrentfo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_startrent")));
    auto label = [this](const char *edit, const QString &t) {
        if (auto *l = findChild<QLabel *>(QStringLiteral("lbl") + L(edit).mid(1)))
            l->setText(t);
    };
    label("wtransid", getlabel(QStringLiteral("lbl_transid")));
    label("wtimestart", getlabel(QStringLiteral("lbl_starttime")));
    label("wtimeend", getlabel(QStringLiteral("lbl_finishtime")));
    label("wdelay", getlabel(QStringLiteral("lbl_delay")));
    label("wremain", getlabel(QStringLiteral("lbl_addtime")));
    label("wproductid", getlabel(QStringLiteral("lbl_id")));
    label("wcurrency", getlabel(QStringLiteral("lbl_currency")));
    label("wcustomerid", getlabel(QStringLiteral("lbl_customer")));
    label("wcustomeraddress", getlabel(QStringLiteral("lbl_address")));
    label("wsntaxid", getlabel(QStringLiteral("lbl_taxid")));
    label("wcreditlimit", getlabel(QStringLiteral("lbl_creditlimit")) + QStringLiteral(" / ") +
                              getlabel(QStringLiteral("lbl_balance")));
    label("wsalesmanid", getlabel(QStringLiteral("lbl_salesman")));
    label("wsalesmanaddress", getlabel(QStringLiteral("lbl_address")));
    label("wpaymentid", getlabel(QStringLiteral("lbl_paymenttype")) + QStringLiteral(" / ") +
                            getlabel(QStringLiteral("lbl_downpayment")));
    label("worigprice", getlabel(QStringLiteral("lbl_standardsalesprice")));
    label("wprice", getlabel(QStringLiteral("lbl_salesprice")));
    label("wpercentdisc", getlabel(QStringLiteral("lbl_discount")) + QStringLiteral(" (%)"));
    label("wvaluedisc", getlabel(QStringLiteral("lbl_discount")));
    label("wsubtotal", getstr(QStringLiteral("str_subtotal")));
    label("wmemo", getstr(QStringLiteral("str_paymentref")));
    label("waccepted", getstr(QStringLiteral("str_paymentaccepted")) + QStringLiteral(" / ") +
                           getstr(QStringLiteral("str_duedate")));
    label("wperson", getstr(QStringLiteral("str_numperson")));
    wunlimited->setText(getlabel(QStringLiteral("lbl_unlimited")));
    btnok->setText(getlabel(QStringLiteral("lbl_ok")));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
}

void tfrmstartrentfo::showtimeonly(bool on)
{
    const kit::DateEdit::Kind kind = on ? kit::DateEdit::Kind::Time : kit::DateEdit::Kind::DateTime;
    wtimestart->setKind(kind);
    wtimeend->setKind(kind);
}

void tfrmstartrentfo::load(const trentstart &start, const trentitem &item, const trentgroup &group)
{
    // The dialog is kept between openings: a button that took the focus last
    // time (Cancel clicked) must not stay the one Return presses.
    btnok->setDefault(true);
    loading_ = true;
    start_ = start;
    group_ = group;
    wproductid->setText(item.id);
    wproductname->setText(item.name);
    wunit->setText(item.productmainunit);
    wremainunit->setText(item.productremainingunit);
    wtransid->setText(start.transid);
    wtimestart->setDateTime(start.starttime);
    wdelay->setValue(start.delay);
    wremain->setValue(start.remain);
    wtimeend->setDateTime(start.endtime.isValid() ? start.endtime : start.starttime);
    wunlimited->setChecked(start.unlimited);
    wprice->setValue(start.price);
    wpercentdisc->setText(start.percentdisc);
    wvaluedisc->setValue(start.valuedisc);
    wperson->setValue(start.person);
    wdp->setValue(start.downpayment);
    waccepted->setChecked(start.accepted);
    wduedate->setDate(start.duedate.isValid() ? start.duedate : start.starttime.date());
    wmemo->setText(start.refpayment);
    wcustomerid->setText(start.customerid);
    wsalesmanid->setText(start.salesmanid);
    auto fill = [this](QComboBox *box, const QString &sql, const QVariant &current) {
        box->clear();
        kit::SqlQuery q(QStringLiteral("sqllist"), conn_);
        q.setSql(sql);
        q.open();
        for (q.first(); !q.eof(); q.next())
            box->addItem(q.field(1)->asString(), q.field(0)->value());
        const int i = box->findData(current.toString());
        box->setCurrentIndex(i >= 0 ? i : box->findData(current));
    };
    if (conn_ && conn_->connected()) {
        fill(wcurrency, QStringLiteral("select id,name from currencies where isactive=1 order by id"), start.currency);
        fill(wpaymentid, QStringLiteral("select id,name from paymenttype order by id"), start.paymenttype);
        fill(wcustguide, QStringLiteral("select id,name from customerguide order by id"), start.customerguide);
        wcustguide->insertItem(0, QString(), QString());
        if (start.customerguide.isEmpty())
            wcustguide->setCurrentIndex(0);
    }
    wratedefault->setValue(start.ratedefault);
    wrateused->setValue(start.rateused);
    loading_ = false;
    wcurrency_onchange();
    wrateused->setValue(start.rateused);
    if (!start.endtime.isValid())
        wdelay_ondataentered();
    // A running rent opens as its order holds it: looking its customer and
    // salesman up does not price it anew (its discount would be lost).
    loading_ = editmode;
    wcustomerid_ondataentered();
    wsalesmanid_ondataentered();
    loading_ = false;
    if (start.price == 0)
        reprice();
    subtotal();
}

trentstart tfrmstartrentfo::take() const
{
    trentstart s = start_;
    s.transid = wtransid->text().trimmed();
    s.delay = wdelay->value();
    s.remain = wremain->value();
    s.endtime = wtimeend->dateTime();
    s.unlimited = wunlimited->isChecked();
    s.price = wprice->value();
    s.percentdisc = wpercentdisc->text().trimmed();
    s.valuedisc = wvaluedisc->value();
    s.currency = wcurrency->currentData().toString();
    s.ratedefault = wratedefault->value();
    s.rateused = wrateused->value();
    s.customerid = wcustomerid->text().trimmed();
    s.salesmanid = wsalesmanid->text().trimmed();
    s.person = wperson->intValue();
    s.paymenttype = wpaymentid->currentData().toInt();
    s.downpayment = wdp->value();
    s.accepted = waccepted->isChecked();
    s.duedate = wduedate->date();
    s.refpayment = wmemo->text();
    s.customerguide = wcustguide->currentData().toString();
    return s;
}

double tfrmstartrentfo::qty() const { return getqty(group_.mainunit, wdelay->value(), wremain->value()); }

void tfrmstartrentfo::subtotal()
{
    wsubtotal->setText(QString::number(rentsubtotal(qty(), wprice->value(), wvaluedisc->value()), 'f', 2));
}

void tfrmstartrentfo::reprice()
{
    if (loading_ || !desk_)
        return;
    const auto p = desk_->pricestart(take(), qty());
    if (!p || !p->priced)
        return;
    loading_ = true;
    worigprice->setText(QString::number(p->origprice, 'f', 2));
    wprice->setValue(p->price);
    wpercentdisc->setText(p->percentdisc);
    if (p->hasvaluedisc)
        wvaluedisc->setValue(p->valuedisc);
    loading_ = false;
    wpercentdisc_onchange();
}

void tfrmstartrentfo::wdelay_ondataentered()
{
    if (loading_)
        return;
    wtimeend->setDateTime(rentendtime(group_, wtimestart->dateTime(), wdelay->value(), wremain->value(),
                                      QTime::currentTime().msec()));
}

void tfrmstartrentfo::wdelay_onchange()
{
    reprice();
    subtotal();
}

void tfrmstartrentfo::wpercentdisc_onchange()
{
    if (loading_)
        return;
    if (!wvaluedisc->hasFocus()) {
        double v = 0;
        try {
            v = getdiscountvalue(wpercentdisc->text(), wprice->value(), 1);
        } catch (const std::exception &) {
            v = 0;
        }
        wvaluedisc->setValue(v);
    }
    if (!wtotdisc->hasFocus())
        wtotdisc->setValue(renttotaldisc(wdelay->value(), wvaluedisc->value()));
    subtotal();
}

void tfrmstartrentfo::wvaluedisc_ontextedited(const QString &t)
{
    if (t.trimmed().isEmpty())
        return;
    // without a price there is no percent to give: the text stays
    const QString p = percentofvalue(typednumber(wvaluedisc, t), wprice->value());
    if (!p.isEmpty()) {
        const QSignalBlocker b(wpercentdisc);
        wpercentdisc->setText(p);
    }
}

void tfrmstartrentfo::wtotdisc_ontextedited(const QString &t)
{
    if (t.trimmed().isEmpty())
        return;
    const QString p = percentoftotal(typednumber(wtotdisc, t), wdelay->value(), wprice->value());
    if (!p.isEmpty())
        wpercentdisc->setText(p);
}

void tfrmstartrentfo::wcustomerid_ondataentered()
{
    const QString id = wcustomerid->text().trimmed();
    if (id.isEmpty() || !conn_ || !conn_->connected())
        return;
    kit::SqlQuery q(QStringLiteral("sqlcustomer"), conn_);
    q.setSql(QStringLiteral("select name,address,taxid,creditlimit,defsalesmanid from customer where id=:pid and "
                            "isactive=1"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    const double factor = pricefactorof(wratedefault->value(), wrateused->value());
    if (q.isEmpty()) {
        wcustomername->clear();
        wcustomeraddress->clear();
        wsntaxid->clear();
        wbalance->setText(QStringLiteral("0"));
        wcreditlimit->setText(QStringLiteral("0"));
        return;
    }
    wcustomername->setText(q.field(0)->asString());
    wcustomeraddress->setText(q.field(1)->asString());
    wsntaxid->setText(q.field(2)->asString());
    wcreditlimit->setText(QString::number(q.field(3)->asFloat() * factor, 'f', 2));
    tdmcustomerbalancemo balances(conn_);
    const QDateTime at = wtimestart->dateTime();
    const double balance = balances.getcustomerbalance(id, QString(), wtransid->text(),
                                                       at.toString(QStringLiteral("yyyy/MM/dd")),
                                                       at.toString(QStringLiteral("HHmmss")), nullptr, true, 1, QString());
    wbalance->setText(QString::number(balance * factor, 'f', 2));
    if (!editmode && !loading_ && !q.field(4)->asString().isEmpty())
        wsalesmanid->setText(q.field(4)->asString());
    reprice();
}

void tfrmstartrentfo::wcustomerid_onexecute()
{
    if (wcustomerid->isReadOnly())
        return;
    QString value = wcustomerid->text().trimmed();
    if (tfrmfindmasterfo *f = frmfindcustomerfo(); f && f->findmaster(value)) {
        wcustomerid->setText(value);
        wcustomerid_ondataentered();
    }
    wcustomerid->setFocus();
}

void tfrmstartrentfo::wsalesmanid_onexecute()
{
    if (wsalesmanid->isReadOnly())
        return;
    QString value = wsalesmanid->text().trimmed();
    if (tfrmfindmasterfo *f = frmfindsalesmanfo(); f && f->findmaster(value)) {
        wsalesmanid->setText(value);
        wsalesmanid_ondataentered();
    }
    wsalesmanid->setFocus();
}

void tfrmstartrentfo::wsalesmanid_ondataentered()
{
    const QString id = wsalesmanid->text().trimmed();
    if (id.isEmpty() || !conn_ || !conn_->connected())
        return;
    kit::SqlQuery q(QStringLiteral("sqlsalesman"), conn_);
    q.setSql(QStringLiteral("select name,address from salesman where id=:pid and isactive=1"));
    q.setParam(QStringLiteral("pid"), id);
    q.open();
    wsalesmanname->setText(q.isEmpty() ? QString() : q.field(0)->asString());
    wsalesmanaddress->setText(q.isEmpty() ? QString() : q.field(1)->asString());
    reprice();
}

void tfrmstartrentfo::wcurrency_onchange()
{
    if (loading_)
        return;
    const QString c = wcurrency->currentData().toString();
    const bool foreign = desk_ && c != desk_->orders().context().defcurrency;
    for (QWidget *w : std::initializer_list<QWidget *>{wratedefault, wrateused, lblratedefault, lblrateused})
        w->setVisible(foreign);
    if (desk_)
        lblratedefault->setText(desk_->orders().context().defcurrency);
    if (!conn_ || !conn_->connected())
        return;
    kit::SqlQuery q(QStringLiteral("sqlcurrency"), conn_);
    q.setSql(QStringLiteral("select rate from currencies where id=:pid and isactive=1"));
    q.setParam(QStringLiteral("pid"), c);
    q.open();
    if (!q.isEmpty())
        wrateused->setValue(q.field(0)->asFloat());
}

void tfrmstartrentfo::wduedate_ondataentered()
{
    if (loading_)
        return;
    waccepted->setChecked(wduedate->date().toString(QStringLiteral("dd/MM/yy")) ==
                          wtimestart->dateTime().date().toString(QStringLiteral("dd/MM/yy")));
}

void tfrmstartrentfo::wcustguide_ondataentered()
{
    const QString guide = wcustguide->currentData().toString();
    if (guide.isEmpty() || !conn_ || !conn_->connected())
        return;
    kit::SqlQuery q(QStringLiteral("sqlcustguide"), conn_);
    q.setSql(QStringLiteral("select customerid from customerguide where id=:pid"));
    q.setParam(QStringLiteral("pid"), guide);
    q.open();
    if (!q.isEmpty() && !q.field(0)->asString().isEmpty()) {
        wcustomerid->setText(q.field(0)->asString());
        wcustomerid_ondataentered();
    }
}

void tfrmstartrentfo::btnok_onexecute()
{
    // The end and the due date being typed are the rent's (a refused one
    // keeps the dialog).
    if (!wtimeend->commit() || !wduedate->commit())
        return;
    const QString key = conn_ && conn_->connected()
                            ? startcustomerrefusal(conn_, wcustomerid->text().trimmed(), customergroups, mayrentmore,
                                                   editmode)
                            : QString();
    if (!key.isEmpty()) {
        showmessagesound(getstr(key), getcaption(QStringLiteral("cap_warning")), 1);
        wcustomerid->setFocus();
        return;
    }
    accept();
}
