/*
 * Runs the dialog that moves a rent to another item. load() copies the move into move_ and fills
 * the lists; choosing a group lists its free items, and choosing an item has the desk price it
 * into move_, from which the fields are filled. The user may then change prices, discounts and the
 * guide, and take() merges those fields into a copy of move_. So load() comes before showing the
 * dialog and take() after it was accepted. loading_ holds back the subtotals while code fills the
 * fields.
 */
#include "rental/frmmoverent.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "rental/engine/deskrules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace rental;

namespace {
QString L(const char *s) { return QString::fromLatin1(s); }

// The range starts at 0, so neither a price nor a discount amount can go negative; two decimals
// match what amount() shows.
kit::NumberBox *number(QWidget *parent, const char *name)
{
    auto *e = new kit::NumberBox(parent);
    e->setObjectName(L(name));
    e->setRange(0, 1e12);
    e->setDecimals(2);
    e->setGroupSeparatorShown(true);
    return e;
}

QLineEdit *text(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    return e;
}

// For display only, in the default locale's notation; these texts are never parsed back, the
// numbers come from move_ or the number boxes.
QString amount(double v) { return QLocale().toString(v, 'f', 2); }

// Without frmoptionsfo the result is an invalid QVariant, which reads as an empty text or as
// false; load() then lists every group and leaves the price fields editable.
QVariant right(const char *id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)) : QVariant(); }
} // namespace

// desk and connection are kept as plain pointers and used at each load and choice, so they must
// outlive the dialog.
tfrmmoverentfo::tfrmmoverentfo(trentdesk *desk, kit::tmysqlconnection *connection, QWidget *parent)
    : QDialog(parent), desk_(desk), conn_(connection)
{
    setObjectName(QStringLiteral("frmmoverentfo"));
    setModal(true);
    wtransid = text(this, "wtransid");
    wcurrency = text(this, "wcurrency");
    wproductid = text(this, "wproductid");
    wdelay = text(this, "wdelay");
    wremain = text(this, "wremain");
    wdp = text(this, "wdp");
    wpaymentid = text(this, "wpaymentid");
    worigprice1 = text(this, "worigprice1");
    wprice1 = text(this, "wprice1");
    wpercentdisc1 = text(this, "wpercentdisc1");
    wsubtotal1 = text(this, "wsubtotal1");
    // The only editable field for the item being left; its prices and percentage are shown as
    // read-only text.
    wvaluedisc1 = number(this, "wvaluedisc1");
    wgroup = new QComboBox(this);
    wgroup->setObjectName(QStringLiteral("wgroup"));
    wproductid2 = new QComboBox(this);
    wproductid2->setObjectName(QStringLiteral("wproductid2"));
    wcustguide2 = new QComboBox(this);
    wcustguide2->setObjectName(QStringLiteral("wcustguide2"));
    worigprice = text(this, "worigprice");
    wprice = number(this, "wprice");
    // A plain line edit because the percentage travels as text: it is shown, passed to
    // getdiscountvalue() and returned by take() unconverted.
    wpercentdisc = new QLineEdit(this);
    wpercentdisc->setObjectName(QStringLiteral("wpercentdisc"));
    wvaluedisc = number(this, "wvaluedisc");
    wsubtotal = text(this, "wsubtotal");
    btnok = new QPushButton(this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));

    // The label is named so that updatelang() can find it and set its text. It gets a parent at
    // once because the layout "top" belongs to no widget yet while its rows are added.
    auto row = [](QFormLayout *f, const char *label, QWidget *w) {
        auto *l = new QLabel(w->parentWidget());
        l->setObjectName(L(label));
        l->setBuddy(w);
        f->addRow(l, w);
    };
    auto *top = new QFormLayout;
    row(top, "lbltransid", wtransid);
    row(top, "lblcurrency", wcurrency);
    auto *tgroupbox1 = new QGroupBox(this);
    tgroupbox1->setObjectName(QStringLiteral("tgroupbox1"));
    auto *a = new QFormLayout(tgroupbox1);
    row(a, "lblproductid", wproductid);
    row(a, "lbldelay", wdelay);
    row(a, "lblremain", wremain);
    row(a, "lbldp", wdp);
    row(a, "lblpaymentid", wpaymentid);
    row(a, "lblorigprice1", worigprice1);
    row(a, "lblprice1", wprice1);
    row(a, "lblpercentdisc1", wpercentdisc1);
    row(a, "lblvaluedisc1", wvaluedisc1);
    row(a, "lblsubtotal1", wsubtotal1);
    auto *wmoveto = new QGroupBox(this);
    wmoveto->setObjectName(QStringLiteral("wmoveto"));
    auto *b = new QFormLayout(wmoveto);
    row(b, "lblgroup", wgroup);
    row(b, "lblproductid2", wproductid2);
    row(b, "lblcustguide2", wcustguide2);
    row(b, "lblorigprice", worigprice);
    row(b, "lblprice", wprice);
    row(b, "lblpercentdisc", wpercentdisc);
    row(b, "lblvaluedisc", wvaluedisc);
    row(b, "lblsubtotal", wsubtotal);
    auto *groups = new QHBoxLayout;
    groups->addWidget(tgroupbox1);
    groups->addWidget(wmoveto);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(groups);
    v->addLayout(buttons);

    // activated comes only from a user's choice, not from filling a list or setting its index, so
    // load() and the group handler call the next handler themselves. textEdited likewise ignores
    // setText().
    connect(wgroup, &QComboBox::activated, this, [this] { wgroup_ondataentered(); });
    connect(wproductid2, &QComboBox::activated, this, [this] { wproductid2_ondataentered(); });
    connect(wvaluedisc1, &kit::NumberBox::valueChanged, this, [this] { subtotals(); });
    connect(wprice, &kit::NumberBox::valueChanged, this, [this] { subtotals(); });
    connect(wvaluedisc, &kit::NumberBox::valueChanged, this, [this] { subtotals(); });
    connect(wpercentdisc, &QLineEdit::textEdited, this, [this] { wpercentdisc2_onchange(); });
    connect(btnok, &QPushButton::clicked, this, [this] { btnok_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmmoverent.sta"));
    tstatfile1->setCreatePath(true);
    // Must come after the labels and group boxes are built, since it looks them up by object name.
    updatelang();
}

// Sets each text anew without touching the entered values, so it can be called again after a
// language change. A name that matches no label is passed over silently, so a renamed label would
// just stay blank.
void tfrmmoverentfo::updatelang()
{
    setWindowTitle(getcaption(QStringLiteral("cap_moverent")));
    auto label = [this](const char *name, const QString &t) {
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(t);
    };
    label("lbltransid", getlabel(QStringLiteral("lbl_transid")));
    label("lblcurrency", getlabel(QStringLiteral("lbl_currency")));
    label("lblproductid", getlabel(QStringLiteral("lbl_id")));
    label("lbldelay", getlabel(QStringLiteral("lbl_delay")));
    label("lblremain", getlabel(QStringLiteral("lbl_addtime")));
    label("lbldp", getlabel(QStringLiteral("lbl_downpayment")));
    label("lblpaymentid", getlabel(QStringLiteral("lbl_paymenttype")));
    label("lblorigprice1", getlabel(QStringLiteral("lbl_standardsalesprice")));
    label("lblprice1", getstr(QStringLiteral("str_salesprice")));
    label("lblpercentdisc1", getstr(QStringLiteral("str_discount")) + QStringLiteral(" (%)"));
    label("lblvaluedisc1", getstr(QStringLiteral("str_discount")));
    label("lblsubtotal1", getstr(QStringLiteral("str_subtotal")));
    label("lblgroup", getlabel(QStringLiteral("lbl_group")));
    label("lblproductid2", getlabel(QStringLiteral("lbl_id")));
    label("lblcustguide2", getlabel(QStringLiteral("lbl_customerguide")));
    label("lblorigprice", getlabel(QStringLiteral("lbl_standardsalesprice")));
    label("lblprice", getlabel(QStringLiteral("lbl_salesprice")));
    label("lblpercentdisc", getlabel(QStringLiteral("lbl_discount")) + QStringLiteral(" (%)"));
    label("lblvaluedisc", getlabel(QStringLiteral("lbl_discount")));
    label("lblsubtotal", getstr(QStringLiteral("str_subtotal")));
    if (auto *g = findChild<QGroupBox *>(QStringLiteral("tgroupbox1")))
        g->setTitle(getstr(QStringLiteral("str_general")));
    if (auto *g = findChild<QGroupBox *>(QStringLiteral("wmoveto")))
        g->setTitle(getstr(QStringLiteral("str_movetonewproduct")));
    btnok->setText(getlabel(QStringLiteral("lbl_ok")));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
}

// Fills everything from the move with loading_ set, then runs the group handler, which lists and
// prices the targets. The lists are cleared and read again, so each opening shows the current
// groups and guides.
void tfrmmoverentfo::load(const trentmove &move, const QString &groupid, const trentgroup &group)
{
    // The dialog is kept between openings: a button that took the focus last
    // time (Cancel clicked) must not stay the one Return presses.
    btnok->setDefault(true);
    loading_ = true;
    move_ = move;
    mainunit_ = group.mainunit;
    wtransid->setText(move.salesid);
    wcurrency->setText(move.currency);
    wproductid->setText(move.itemid);
    wdelay->setText(QString::number(move.delay));
    wremain->setText(QString::number(move.remain));
    wdp->setText(amount(move.downpayment));
    {
        // the payment type by its name, as the list of payment types names it
        kit::SqlQuery q(QStringLiteral("sqlpaymenttype"), conn_);
        q.setSql(QStringLiteral("select name from paymenttype where id=:id"));
        q.setParam(QStringLiteral("id"), move.paymenttype);
        q.open();
        // A payment type without a row is shown by its number: an unknown 7 appears as "7".
        wpaymentid->setText(q.isEmpty() ? QString::number(move.paymenttype) : q.field(0)->asString());
    }
    worigprice1->setText(amount(move.origprice1));
    wprice1->setText(amount(move.price1));
    wpercentdisc1->setText(move.percentdisc1);
    wvaluedisc1->setValue(move.valuedisc1);
    // the groups the user may move to
    wgroup->clear();
    {
        QVariantMap binds;
        const QString allowed = right("057012").toString();
        kit::SqlQuery q(QStringLiteral("sqlgroup"), conn_);
        QString where;
        if (!allowed.isEmpty()) {
            QStringList marks;
            // The allowed groups come as ids parted by semicolons. Each gets its own bound
            // parameter: "A;B" gives "in (:pg0,:pg1)", so no id is pasted into the SQL text.
            const QStringList ids = allowed.split(u';', Qt::SkipEmptyParts);
            for (int i = 0; i < ids.size(); ++i)
                marks << QStringLiteral(":pg%1").arg(i);
            where = QStringLiteral(" where id in (") + marks.join(u',') + QStringLiteral(")");
            q.setSql(QStringLiteral("select id,name,mainunit from rentproductgroup") + where + QStringLiteral(" order by id"));
            for (int i = 0; i < ids.size(); ++i)
                q.setParam(QStringLiteral("pg%1").arg(i), ids[i]);
        } else {
            q.setSql(QStringLiteral("select id,name,mainunit from rentproductgroup order by id"));
        }
        q.open();
        for (q.first(); !q.eof(); q.next())
            wgroup->addItem(q.field(1)->asString(), q.field(0)->asString());
    }
    // findData() gives -1 when the item's group isn't among those listed, and max(0, -1) picks the
    // first entry instead. With no groups at all nothing is selected and the group id is empty.
    wgroup->setCurrentIndex(std::max(0, wgroup->findData(groupid)));
    // the guides the target may take
    wcustguide2->clear();
    // The blank first entry stands for no guide; take() then returns an empty targetguide.
    wcustguide2->addItem(QString(), QString());
    {
        kit::SqlQuery q(QStringLiteral("sqlcustguide"), conn_);
        // Guides tied to a customer are not offered here; wproductid2_ondataentered() adds one if
        // the pricing names it.
        q.setSql(QStringLiteral("select id,name from customerguide where customerid='' or customerid is null order by id"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            wcustguide2->addItem(q.field(0)->asString() + QStringLiteral(" ") + q.field(1)->asString(),
                                 q.field(0)->asString());
    }
    // A true setting locks the field. The discount amount follows the percentage's lock, because
    // either one would change the discount.
    wprice->setReadOnly(right("053013").toBool());
    wpercentdisc->setReadOnly(right("053014").toBool());
    wvaluedisc->setReadOnly(wpercentdisc->isReadOnly());
    // Cleared before the group handler runs, as subtotals() returns at once while it is set and
    // the dialog would open with stale sums.
    loading_ = false;
    wgroup_ondataentered();
    wproductid2->setFocus();
}

// Lists the free items of the chosen group and prices the first one. mainunit_ is read first,
// because qty() turns the delay and remaining time into a quantity by this group's unit.
void tfrmmoverentfo::wgroup_ondataentered()
{
    const QString group = wgroup->currentData().toString();
    mainunit_ = readrentgroup(conn_, group).mainunit;
    wproductid2->clear();
    for (const QString &id : desk_->freetargets(group, move_.itemid)) {
        // An item that can't be read is still offered, by its id alone.
        const auto i = readrentitem(conn_, id);
        wproductid2->addItem(id + QStringLiteral(" ") + (i ? i->name : QString()), id);
    }
    // Adding to an empty list selects its first entry without activated being sent, hence the
    // direct call. With no free item the earlier target is dropped, so OK refuses.
    if (wproductid2->count() > 0)
        wproductid2_ondataentered();
    else
        move_.targetid.clear();
    subtotals();
}

// Has the desk price the chosen item into move_ and shows the result, replacing any price or
// discount typed for the previous target.
void tfrmmoverentfo::wproductid2_ondataentered()
{
    const QString id = wproductid2->currentData().toString();
    if (id.isEmpty())
        return;
    // After a failed pricing move_ must not keep a target, or OK could accept an item whose price
    // was never worked out.
    if (!desk_->pricemove(move_, id)) {
        move_.targetid.clear();
        return;
    }
    // While the new price is being set, the discount box still holds the previous target's amount;
    // the flag keeps subtotals() from working with that mix.
    loading_ = true;
    worigprice->setText(amount(move_.origprice));
    wprice->setValue(move_.price);
    wpercentdisc->setText(move_.percentdisc);
    wvaluedisc->setValue(move_.valuedisc);
    // Without a guide from the pricing the user's current choice stays. One not in the list is
    // added first, since findData() would give -1 and setting that index would clear the
    // selection.
    if (!move_.targetguide.isEmpty()) {
        if (wcustguide2->findData(move_.targetguide) < 0)
            wcustguide2->addItem(move_.targetguide, move_.targetguide);
        wcustguide2->setCurrentIndex(wcustguide2->findData(move_.targetguide));
    }
    loading_ = false;
    subtotals();
}

// Turns the typed percentage into the discount amount at the current price. The amount box is left
// alone while it has the focus, so an entry in progress isn't overwritten.
void tfrmmoverentfo::wpercentdisc2_onchange()
{
    if (!wvaluedisc->hasFocus())
        wvaluedisc->setValue(getdiscountvalue(wpercentdisc->text(), wprice->value(), 1));
    // Called here as well, because setting an unchanged amount need not send a change signal.
    subtotals();
}

double tfrmmoverentfo::qty() const { return getqty(mainunit_, move_.delay, move_.remain); }

// Both sums use the same quantity. The left one takes the fixed price from move_ with the editable
// discount, the right one takes both from the fields. They are only shown; take() doesn't return
// them.
void tfrmmoverentfo::subtotals()
{
    if (loading_)
        return;
    wsubtotal1->setText(amount(rentsubtotal(qty(), move_.price1, wvaluedisc1->value())));
    wsubtotal->setText(amount(rentsubtotal(qty(), wprice->value(), wvaluedisc->value())));
}

// The target and its standard price come from the last pricing in move_, the editable values from
// the fields. move_ itself stays unchanged, so calling this twice gives the same result.
trentmove tfrmmoverentfo::take() const
{
    trentmove m = move_;
    m.valuedisc1 = wvaluedisc1->value();
    m.price = wprice->value();
    m.percentdisc = wpercentdisc->text();
    m.valuedisc = wvaluedisc->value();
    m.targetguide = wcustguide2->currentData().toString();
    return m;
}

void tfrmmoverentfo::btnok_onexecute()
{
    // The item shown must be the one last priced: if B is selected while targetid is still A, the
    // prices belong to A and the move is refused. The dialog then stays open with the focus on the
    // item list.
    if (move_.targetid.isEmpty() || wproductid2->currentData().toString() != move_.targetid) {
        showmessagesound(getstr(QStringLiteral("str_notfound")), getcaption(QStringLiteral("cap_warning")), 1);
        wproductid2->setFocus();
        return;
    }
    accept();
}
