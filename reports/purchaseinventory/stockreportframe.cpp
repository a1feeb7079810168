/*
 * Adds extra filter rows to the stock windows, keeps chosen ones in a state file and gathers them
 * into one request for the statement builders. A derived window adds its controls first and then
 * calls readownstate(), which sets captions and restores values. On a run it calls stockrequest(),
 * opens its statements through openstatement() and hands the filters to the report with setvar().
 * Controls a window does not create stay null and read as empty, so one request type serves all
 * these windows. transferlines() works apart from this: it enters product lines in a new purchase
 * order or stock moving.
 */
#include "reports/purchaseinventory/stockreportframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/messages.h"
#include "dataentry/docframe.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/engine/inventorymoving.h"
#include "purchasing/engine/purchasedocmodule.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmselecttrans.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>

namespace {
QString L(const char *s) { return QString::fromLatin1(s); }

// QAbstractSpinBox has no value of its own, so the two concrete types are tried in turn. A null
// pointer or another kind of box reads as 0.
double spinvalue(QAbstractSpinBox *b)
{
    if (auto *d = qobject_cast<QDoubleSpinBox *>(b))
        return d->value();
    if (auto *i = qobject_cast<QSpinBox *>(b))
        return i->value();
    return 0;
}

// A window without the control gives an empty text, which lets stockrequest() read each field
// without a test.
QString textof(QLineEdit *e) { return e ? e->text() : QString(); }
} // namespace

tstockreportfo::tstockreportfo(const treportdef &def, QWidget *parent) : treportframefo(def, parent) {}

// A negative row appends the field, any other inserts it at that place and moves later rows down.
// The label is left blank when it has a key, since updatelang() fills it in; without a key the
// object name is shown.
QLineEdit *tstockreportfo::addtext(const char *name, const char *labelkey, bool kept, int row)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(L(name));
    auto *label = new QLabel(this);
    if (row < 0)
        filterlayout()->addRow(label, e);
    else
        filterlayout()->insertRow(row, label, e);
    if (labelkey)
        labels_.push_back({label, labelkey});
    else
        label->setText(L(name));
    // The name is also the key in the state file, so renaming a field loses the value users have
    // kept. Registration has to come before readownstate() reads the file.
    if (kept)
        tstatfile1->keep(e, L(name));
    return e;
}

// Builds a text field with a picker button. The picker is reached in two ways, by the button and
// by Return in the empty field through eventFilter(), and gets the field itself so that it can
// read and replace the text.
QLineEdit *tstockreportfo::addlist(const char *name, const char *labelkey, std::function<void(QLineEdit *)> pick,
                                   bool kept, int row, const char *fixedcaption)
{
    auto *box = new QWidget(this);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto *e = new QLineEdit(box);
    e->setObjectName(L(name));
    h->addWidget(e, 1);
    auto *b = new QToolButton(box);
    b->setText(QStringLiteral("..."));
    // A click on the button leaves the focus in the field, so opening the picker does not count as
    // leaving it and editingFinished is not emitted for that.
    b->setFocusPolicy(Qt::NoFocus);
    h->addWidget(b);
    connect(b, &QToolButton::clicked, this, [pick, e] {
        // A locked field keeps its text: the picker is not opened for it.
        if (e->isEnabled() && !e->isReadOnly())
            pick(e);
    });
    e->installEventFilter(this);
    pickers_.push_back({e, pick});
    auto *label = new QLabel(this);
    if (row < 0)
        filterlayout()->addRow(label, box);
    else
        filterlayout()->insertRow(row, label, box);
    // Without a key the caption is the same in every language.
    if (labelkey)
        labels_.push_back({label, labelkey});
    else
        label->setText(L(fixedcaption));
    if (kept)
        tstatfile1->keep(e, L(name));
    return e;
}

// Builds an operator box and a number box for one condition. The address of c is stored and read
// again on each language change, so c has to be a member that lives as long as the window, not a
// local.
void tstockreportfo::addcondition(tcond &c, const char *name, const char *labelkey, bool whole, int defaultrow,
                                  const char *suffix)
{
    c.op = new QComboBox(this);
    c.op->setObjectName(L(name));
    // The operator is kept as item data and the visible text stays blank until updatelang().
    // stockrequest() reads the data, so the request does not depend on the language.
    for (const QString &op : reports::reportoperators())
        c.op->addItem(QString(), op);
    // Chosen before the state is read, so a kept choice takes the place of the default.
    c.op->setCurrentIndex(defaultrow);
    if (whole) {
        auto *s = new QSpinBox(this);
        s->setRange(-100000, 100000);
        c.value = s;
    } else {
        auto *s = new QDoubleSpinBox(this);
        s->setRange(-1e9, 1e9);
        // Input is rounded to two decimals, so 1.005 cannot be entered exactly; a whole condition
        // gets an integer box instead.
        s->setDecimals(2);
        c.value = s;
    }
    c.value->setObjectName(L(name) + QStringLiteral("value"));
    c.labelkey = labelkey;
    c.suffix = suffix;
    auto *box = new QWidget(this);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(c.op);
    h->addWidget(c.value, 1);
    c.label = new QLabel(this);
    filterlayout()->addRow(c.label, box);
    tstatfile1->keep(c.op, L(name));
    tstatfile1->keep(c.value, L(name) + QStringLiteral("value"));
    conds_.push_back(&c);
}

// Makes a list with one blank item per key; updatelang() supplies the texts. stockrequest() passes
// on the row number of such lists, so reordering the keys changes what a kept or chosen row means.
QComboBox *tstockreportfo::addlist(const char *name, const char *labelkey, const QStringList &keys)
{
    auto *box = new QComboBox(this);
    box->setObjectName(L(name));
    for (int i = 0; i < keys.size(); ++i)
        box->addItem(QString());
    auto *label = new QLabel(this);
    filterlayout()->addRow(label, box);
    labels_.push_back({label, labelkey});
    lists_.push_back({box, keys});
    tstatfile1->keep(box, L(name));
    return box;
}

void tstockreportfo::addwidget(QWidget *w, const char *labelkey)
{
    auto *label = new QLabel(this);
    filterlayout()->addRow(label, w);
    labels_.push_back({label, labelkey});
}

// To be called once the derived window has added its controls: a control registered later would
// miss both its caption and its kept value.
void tstockreportfo::readownstate()
{
    // The panel wide enough for a condition's operator and number.
    tsplitter1->setSizes({360, 840});
    // The combo boxes hold blank items until this call, so their texts are put in before the state
    // file is read.
    updatelang();
    tstatfile1->readStat();
    loaded();
    // Texts a damaged state file held stay unchosen: the statements read
    // an unknown row as the default one.
    for (tcond *c : conds_)
        if (c->op->currentIndex() < 0)
            c->op->setCurrentIndex(0);
}

// Runs at start and again on a change of language. It changes texts in place and leaves the chosen
// rows alone, so a selection survives the change.
void tstockreportfo::updatelang()
{
    treportframefo::updatelang();
    for (const townlabel &l : labels_) {
        const QString k = L(l.key);
        // The prefix selects the source of the text: "str_productassembled" is fetched with
        // getstr(), "lbl_memo" with getlabel().
        l.label->setText(k.startsWith(QLatin1String("str_")) ? getstr(k) : getlabel(k));
    }
    for (tcond *c : conds_) {
        c->label->setText(getlabel(L(c->labelkey)) + (c->suffix ? L(c->suffix) : QString()));
        // The keys and the operators are parallel lists, so both need the same length and order.
        // An operator > is shown as the sign, two blanks and its text; the empty operator shows
        // its text alone.
        for (int i = 0; i < reports::reportoperatorkeys().size(); ++i) {
            const QString op = reports::reportoperators().at(i);
            c->op->setItemText(i, op.isEmpty() ? getstr(reports::reportoperatorkeys().at(i))
                                               : op + QStringLiteral("  ") + getstr(reports::reportoperatorkeys().at(i)));
        }
    }
    for (const auto &[box, keys] : lists_)
        for (int i = 0; i < keys.size(); ++i)
            box->setItemText(i, getstr(keys.at(i)));
}

// Takes a snapshot of the filters: the base window's request plus the stock fields. Later changes
// in the window do not reach a request already made, so one run should use a single one
// throughout.
reports::tstockrequest tstockreportfo::stockrequest() const
{
    reports::tstockrequest r;
    r.base = request();
    r.brand = textof(wbrand);
    r.factory = textof(wfactory);
    r.author = textof(wauthor);
    r.serials = textof(wsn);
    r.sn = textof(wsn);
    // Tells a blank serial field from one that is disabled or absent; the text alone could not.
    r.serialsused = wsn && wsn->isEnabled();
    r.transtypes = textof(wfilter);
    r.product2 = textof(wproduct2);
    r.memo = textof(wmemo);
    auto cond = [](const tcond &c) {
        reports::tcondition t;
        // A condition the window did not add has no operator box and keeps the defaults of the
        // request.
        if (c.op) {
            t.op = c.op->currentData().toString();
            t.value = spinvalue(c.value);
        }
        return t;
    };
    r.balance = cond(wamtstock);
    r.expired = cond(wexpired);
    r.age = cond(wage);
    r.qtyin = cond(wqtyin);
    r.qtyout = cond(wqtyout);
    r.cogs = cond(wcogs);
    // Here -1 marks a window without a grouping list, apart from row 0, its first choice. The two
    // sort lists below fall back to row 0 instead.
    r.groupby = wgroupby ? wgroupby->currentIndex() : -1;
    r.orderby = worderby ? worderby->currentIndex() : 0;
    r.sortmode = wsortmode ? wsortmode->currentIndex() : 0;
    return r;
}

// The dialog is made on first use and kept for the next. It starts from the present text, and the
// field changes only when the dialog is accepted.
void tstockreportfo::wfilter_onexecute()
{
    if (!wfilter || wfilter->isReadOnly())
        return;
    if (!transdialog)
        transdialog = new tfrmselecttransfo(this);
    transdialog->multiselect = true;
    transdialog->wselected->setText(wfilter->text());
    if (transdialog->exec() == QDialog::Accepted)
        wfilter->setText(transdialog->wselected->text());
}

void tstockreportfo::wsn_onexecute()
{
    if (!wsn || !wsn->isEnabled() || wsn->isReadOnly())
        return;
    if (!snfinder)
        snfinder = new tfrmfinddocumentfo(tdocfind::snproduct, this);
    // The finder is limited to a product only when the filter names one
    // product by its id; a list or a group is no restriction.
    const QString product = listedit(treportfilter::product) ? listedit(treportfilter::product)->text() : QString();
    const reports::treportlist l = reports::readreportlist(product, true);
    // A filter naming the single product P1 limits the finder to P1. Two products, a group or a
    // blank filter give an empty id. The trimming removes blanks typed around the id.
    snfinder->productid = !l.group && l.items.size() == 1 ? l.items.first().trimmed() : QString();
    // The finder works on a copy, so the field keeps its text unless the search reports success.
    QString text = wsn->text();
    if (snfinder->findseveral(text, QString()))
        wsn->setText(text);
}

// Opens the picker when Return is pressed in an empty list field. A field with text, or one that
// is disabled or read-only, lets the key pass on to the base window.
bool tstockreportfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Return from the numeric keypad is left out here and handled as any other key.
        if (k->key() == Qt::Key_Return && !(k->modifiers() & Qt::KeypadModifier))
            for (const auto &[e, pick] : pickers_)
                if (e == watched && e->text().isEmpty() && e->isEnabled() && !e->isReadOnly()) {
                    pick(e);
                    // The key counts as used, so neither the field nor the base window acts on the
                    // same Return.
                    return true;
                }
    }
    return treportframefo::eventFilter(watched, event);
}

// Closes the query, replaces the statement, binds its values and opens it, in that order, because
// the parameters belong to the new statement. With open false the caller can bind one more value,
// such as pid, and open it then.
void tstockreportfo::openstatement(kit::SqlQuery *q, const reports::tsqlandparams &s, bool open)
{
    q->close();
    q->setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q->setParam(name, value);
    if (open)
        q->open();
}

// Chooses the report type from the type the variant holds. A date becomes midnight of that day,
// 2.5 a real, 7 a 32-bit integer; whatever is not listed, a boolean for instance, arrives as text.
// A new numeric type therefore needs a branch of its own if the template is to calculate with it.
void tstockreportfo::setvar(const QString &name, const QVariant &value)
{
    using rules::EvalValue;
    if (value.typeId() == QMetaType::QDateTime)
        TKelvo1->setreportvariable(name, EvalValue::date(kelvo::datetimetoreal(value.toDateTime())));
    else if (value.typeId() == QMetaType::QDate)
        TKelvo1->setreportvariable(name, EvalValue::date(kelvo::datetimetoreal(QDateTime(value.toDate(), QTime(0, 0)))));
    else if (value.typeId() == QMetaType::Double)
        TKelvo1->setreportvariable(name, EvalValue::real(value.toDouble()));
    else if (value.typeId() == QMetaType::Int)
        TKelvo1->setreportvariable(name, EvalValue::int32(value.toInt()));
    else
        TKelvo1->setreportvariable(name, EvalValue::text(value.toString()));
}

// Opens the target window through its menu entry, starts a new document and enters the lines. It
// returns -1 when the window or its expected module cannot be reached, otherwise the number of
// lines posted, which may be less than the number given.
int tstockreportfo::transferlines(const char *handler, bool order, const QString &supplier,
                                  const std::vector<tline> &lines)
{
    if (!mainfo)
        return -1;
    const tmenuentry *entry = nullptr;
    for (const tmenuentry &e : mainmenuentries())
        if (e.handler.compare(L(handler), Qt::CaseInsensitive) == 0)
            entry = &e;
    if (!entry)
        return -1;
    mainfo->runmenuentry(*entry);
    // The window is looked up through the variable named in the menu entry, so this has to follow
    // runmenuentry(). The cast gives null for a missing window as well as for one of another kind.
    auto *w = qobject_cast<tdocframefo *>(windowvariable(entry->variable).data());
    if (!w || !w->wbuttonsdetail)
        return -1;
    w->wbuttonsdetail->donew();
    // Both casts are tried, and the one matching the flag has to succeed; the loop below uses that
    // module without a further test.
    auto *purchase = qobject_cast<tpurchasedocmodule *>(w->docmodule());
    auto *moving = qobject_cast<tinventorymovingmodule *>(w->docmodule());
    if ((order && !purchase) || (!order && !moving))
        return -1;
    if (order) {
        // One supplier becomes the order's supplier; a list of several names none.
        const QStringList suppliers = reports::readreportlist(supplier, false).items;
        // With the single supplier S1 the order gets S1; with S1 and S2 the supplier is left for
        // the user to enter.
        if (suppliers.size() == 1 && !suppliers.first().trimmed().isEmpty())
            purchase->entersupplier(suppliers.first().trimmed());
    }
    // A product the window no longer finds (gone since the run) is told as
    // the window tells one typed; its line stays with the quantity
    // suggested, for the user to mend or remove (the save asks for a
    // product it knows).
    auto refused = [](const tdocresult &r, const QString &id) {
        // Reports a refused product. The id is put before the text only for a product not found,
        // where the user needs to know which of the lines is meant.
        if (r.ok())
            return;
        showmessagesound(r.key() == QLatin1String("str_productnotfound") ? id + getstr(r.key()) : getstr(r.key()),
                         {}, 1);
    };
    int entered = 0;
    for (const auto &[id, qty] : lines) {
        if (order) {
            kit::DataSet *line = purchase->sqlpurchasedetail;
            purchase->newline();
            // Written before enterproduct() is called, so the id is on the line even when the
            // product is refused.
            line->fieldByName(QStringLiteral("productid"))->setAsString(id);
            if (purchase->enterproduct(id) != tdocentry::ok)
                refused(purchase->result(), id);
            line->fieldByName(QStringLiteral("purchaseqty"))->setAsFloat(qty);
            // Comes after the direct write of the quantity, so the calculation works with the new
            // figure.
            purchase->calcdisc();
            // A line that cannot be posted is cancelled if it is still being edited; otherwise the
            // next product would meet a line left half entered. It is not counted.
            if (purchase->postline())
                ++entered;
            else if (line->editing())
                line->cancel();
        } else {
            kit::DataSet *line = moving->sqlinventorymovingdetail;
            // A line already being edited is used for the product instead of appending another
            // beside it.
            if (!line->editing())
                line->append();
            line->fieldByName(QStringLiteral("productid"))->setAsString(id);
            const bool found = moving->enterproduct(id) == tdocentry::ok;
            if (!found)
                refused(moving->result(), id);
            // The line's stock check needs the source place: while it is
            // still to be chosen the quantity stands as handed (the save
            // refuses a shortage at the place chosen), else it is checked
            // as a typed one is.
            if (!found ||
                moving->sqlinventorymoving->fieldByName(QStringLiteral("fromdepartement"))->asString().isEmpty())
                line->fieldByName(QLatin1String(moving->family().qtycolumn))->setAsFloat(qty);
            else
                moving->enterqty(qty);
            // Same rule as for the order: count a posted line, drop one that stays in edit, and go
            // on with the next product.
            if (moving->postline())
                ++entered;
            else if (line->editing())
                line->cancel();
        }
    }
    return entered;
}
