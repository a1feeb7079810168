/*
 * Builds the header controls that purchasing windows share and ties the purchase module's datasets
 * to them. Handlers on the header and line fields pass what is typed to the module, which applies
 * the rules and leaves a result that messagetext turns into words. startwindow has to come first:
 * it stores the module pointer that nearly everything else here dereferences. Moving to another
 * document runs showheader, which refreshes details, supplier and totals. The flags entering_ and
 * scrolling_ keep these handlers from running inside themselves.
 */
#include "purchasing/purchaseframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "purchasing/finderbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>


namespace {
QString L(const char *s) { return QString::fromLatin1(s); }
} // namespace

// bindproduct looks up productid and productname by these same field names, so renaming one here
// means renaming it there. It also makes productname read-only: the name follows from the code and
// isn't typed.
std::vector<tdoclinecolumn> purchasegoodscolumns()
{
    return {
        {"departement", kit::GridColumnKind::Lookup, "str_departement"},
        {"productid", kit::GridColumnKind::Button, "str_id"},
        {"productname", kit::GridColumnKind::Text, "str_name", true},
        {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
        {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
        {"purchaseqty", kit::GridColumnKind::Real, "str_quantity"},
        {"unit", kit::GridColumnKind::Lookup, "str_unit"},
    };
}

tpurchaseframefo::tpurchaseframefo(QWidget *parent) : tdocframefo(parent) {}

tpurchaseframefo::~tpurchaseframefo() = default;

// Gives an empty string for a closed dataset, no row, an unknown field and a null alike, so a
// caller can't tell these apart. The editing() test lets a new record be read while the dataset
// still counts as empty.
QString tpurchaseframefo::text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

QString tpurchaseframefo::realformat()
{
    // The options window may not exist yet, or its box may be blank; then the fixed format below
    // applies, which shows 1234.5 as 1,234.50.
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        return frmoptionsfo->wformdispreal->currentText();
    return QStringLiteral("#,##0.00");
}

tdoccontext tpurchaseframefo::purchasecontext()
{
    tdoccontext c = tdocframefo::doccontext(false);
    // Only with an options window is the question replaced by the one with sound; otherwise the
    // base context's own ask stays. No is the default button, so a hasty Return doesn't confirm.
    if (frmoptionsfo)
        c.ask = [](const QString &key) {
            return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 0);
        };
    return c;
}

// The module is kept by address and not owned, so it must live as long as the window uses it. The
// order matters: build creates editors from pmodule_'s datasets, and the language, options and
// read-only steps need those editors to exist.
void tpurchaseframefo::startwindow(tpurchaseheadermodule &module)
{
    pmodule_ = &module;
    setmodule(module, module.sqlpurchasecount);
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    // Without a connection the window still comes up, read-only and with no lists loaded. With
    // one, openlists precedes the load calls because the buffers read the datasets it opens. All
    // three buffers are used unchecked, so build must have called both buildlookups and
    // buildshipment.
    if (connection() && connection()->connected()) {
        module.openlists();
        lbdivision_->load();
        lbcurrency_->load();
        lbshipment_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

QString tpurchaseframefo::messagetext() const
{
    const tdocresult &r = pmodule_->result();
    // The list must hold exactly this one key; with a second key beside it the base text is used
    // and the detail isn't put in front.
    if (r.keys == QStringList{QStringLiteral("str_notfound")} ||
        r.keys == QStringList{QStringLiteral("str_productnotfound")})
        return r.detail + getstr(r.keys.first()); // "P9 : product not found."
    // The qualified call bypasses a window's own override of saveerror.
    return tdocframefo::saveerror();
}

// The header

void tpurchaseframefo::place(QGridLayout *grid, int row, int col, const char *labelname, const char *key,
                             QWidget *editor, int span)
{
    // The label takes one column and the editor the next span columns: col 2 with span 3 fills
    // columns 2 to 5, leaving 6 as the next free one. The grid must already sit on a widget, since
    // the label gets its parent from there.
    grid->addWidget(textlabel(grid->parentWidget(), labelname, key), row, col);
    grid->addWidget(editor, row, col + 1, 1, span);
}

kit::DbLineEdit *tpurchaseframefo::lineeditor(QWidget *parent, const char *name, const char *field,
                                              const QString &lockright)
{
    return headereditor<kit::DbLineEdit>(parent, name, L(field), lockright);
}

void tpurchaseframefo::buildlookups(QWidget *w)
{
    // The buffers are only tied to their datasets here; startwindow fills them later, and the
    // division list is loaded again at each drop-down and after each division entered.
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(pmodule_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = headereditor<kit::DbLookupCombo>(w, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbcurrency"), this);
    lbcurrency_->setDataSet(pmodule_->sqlcurrency, {QStringLiteral("id"), QStringLiteral("name")});
    wcurrency = headereditor<kit::DbLookupCombo>(w, "wcurrency", QStringLiteral("currtrans"), QStringLiteral("005002"));
    wcurrency->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("name"));
}

void tpurchaseframefo::buildshipment(QWidget *w, const QString &field)
{
    // The field name is a parameter, unlike those of division and currency, so each window names
    // the header column that holds its shipment.
    lbshipment_ = new kit::LookupBuffer(QStringLiteral("lbshipment"), this);
    lbshipment_->setDataSet(pmodule_->sqlshipments, {QStringLiteral("id"), QStringLiteral("name")});
    wshipment = headereditor<kit::DbLookupCombo>(w, "wshipment", field);
    wshipment->setLookup(lbshipment_, QStringLiteral("id"), QStringLiteral("name"));
}

QWidget *tpurchaseframefo::partybox(QWidget *w, const char *what, const char *field, const QString &lockright,
                                    tfrmfindmasterfo *(*finder)(), kit::DbLineEdit *&editor, QToolButton *&button,
                                    QLineEdit *&name)
{
    // The object names are made from what: "supplier" gives wsupplierid, btnsupplier and
    // wsuppliername.
    const QByteArray w_ = QByteArray("w") + what, btn = QByteArray("btn") + what;
    auto *box = new QWidget(w);
    auto *bh = new QHBoxLayout(box);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(1);
    editor = headereditor<kit::DbLineEdit>(box, (w_ + "id").constData(), L(field), lockright);
    button = new QToolButton(box);
    button->setObjectName(L(btn.constData()));
    button->setText(QStringLiteral("..."));
    // Neither the button nor the name box takes focus, so Tab passes from the code straight to the
    // next editor.
    button->setFocusPolicy(Qt::NoFocus);
    name = new QLineEdit(box);
    name->setObjectName(L((w_ + "name").constData()));
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    bh->addWidget(editor, 1);
    bh->addWidget(button);
    bh->addWidget(name, 2);
    // The finder is fetched at the click, not while the window is built. The lambda keeps field as
    // a bare pointer, so callers must pass a string literal or other text that outlives the
    // window.
    connect(button, &QToolButton::clicked, this, [this, finder, field] {
        kit::SqlQuery *hd = pmodule_->sqlpurchase;
        tfrmfindmasterfo *f = finder();
        if (!f || !hd->editing())
            return;
        QString id = text(hd, field);
        if (f->findmaster(id))
            hd->fieldByName(L(field))->enterText(id);
    });
    return box;
}

QWidget *tpurchaseframefo::buildsupplier(QWidget *w)
{
    // Number, date and time columns come from the mode's family, so one builder serves document
    // kinds whose columns are named differently.
    const tdocfamily &f = *mode()->family;
    wtransid = lineeditor(w, "wtransid", f.idcolumn, moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(w, "wdate", L(f.datecolumn), QLatin1String(docright::datelocked));
    wtime = lineeditor(w, "wtime", f.timecolumn, QLatin1String(docright::datelocked));
    QWidget *supplierbox = partybox(w, "supplier", "supplierid", QStringLiteral("022003"), frmfindsupplierfo,
                                    wsupplierid, btnsupplier, wsuppliername);
    // number boxes: letters typed into a rate are told as no number, not
    // with the header field's own text
    wratedefault = headereditor<kit::DbNumberEdit>(w, "wratedefault", QStringLiteral("ratedefault"),
                                                   QStringLiteral("005002"));
    wrateused = headereditor<kit::DbNumberEdit>(w, "wrateused", QStringLiteral("rateused"), QStringLiteral("005002"));
    return supplierbox;
}

void tpurchaseframefo::bindcommonheader()
{
    // Needs the editors of buildlookups and buildsupplier to exist already.
    kit::SqlQuery *h = pmodule_->sqlpurchase;
    // the number this new document drew goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        pmodule_->releasenumber();
        lbdivision_->load();
        return true;
    };
    // the find dialog reads the list's values and moves only to the document
    // it finds, so nothing is reloaded for those it passes; a page it
    // searches is opened, and one document of it shown, once
    h->AfterScroll = [this](kit::DataSet &) { showheader(); };
    // Return in an empty supplier box opens the supplier finder
    returnopensfinder(wsupplierid, [this] { btnsupplier->click(); });
    // A cancelled edit gives up its approval, as a finished print does in afterprint.
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    // The handler already set is kept and run first. Field handlers are attached on each opening,
    // through findField, so a column the dataset lacks is simply passed over.
    auto previous = h->AfterOpen;
    h->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("division"))
            f->ondataentered = [this](kit::Field &fl) {
                if (pmodule_->choosedivision(fl.asString()) == tdocentry::refused)
                    message(messagetext());
                lbdivision_->load();
            };
        // a number typed by hand holds no more than its column does (more
        // would be refused by the database only at the save)
        if (kit::Field *f = on("purchaseid"); f && f->size() > 0)
            wtransid->setMaxLength(f->size());
        if (kit::Field *f = on("purchaseid"))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                // An emptied box and the document's own number pass without a lookup: retyping A5
                // on document A5 is no duplicate.
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && pmodule_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        if (kit::Field *f = on("supplierid"))
            f->ondataentered = [this](kit::Field &fl) {
                // A change to supplierid made while entersupplier runs, or while its message is
                // up, ends here instead of starting a second entry.
                if (entering_)
                    return;
                entering_ = true;
                const tdocentry r = pmodule_->entersupplier(fl.asString());
                if (r == tdocentry::expired)
                    message(getstr(QStringLiteral("str_supplierexpired")));
                else if (r != tdocentry::ok && !pmodule_->result().ok())
                    message(messagetext());
                // Cleared before the expired case below opens the finder: the code picked there
                // comes through this same handler and would otherwise be ignored.
                entering_ = false;
                supplierentered();
                if (r == tdocentry::notfound && pmodule_->sqlpurchase->editing())
                    wsupplierid->setFocus(); // a code nobody has is put right where it was typed
                else if (r == tdocentry::expired)
                    btnsupplier->click(); // the code is cleared: the finder opens on every supplier
            };
        for (const char *rate : {"ratedefault", "rateused"})
            if (kit::Field *f = on(rate))
                f->ondataentered = [this](kit::Field &) { pmodule_->convertcurrency(); };
        // Comes last, so a window can add to or replace the common handlers set above.
        bindheaderfields(ds);
    };
}

void tpurchaseframefo::returnopensfinder(kit::DbLineEdit *box, const std::function<void()> &open)
{
    box->installEventFilter(new tkeyfilter(box, [this, box, open](QKeyEvent *e) {
        // Key_Enter is the keypad's key. With text in the box, a read-only box or no edit under
        // way, the key goes on to its usual handling.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && box->text().isEmpty() &&
            !box->isReadOnly() && pmodule_->sqlpurchase->editing()) {
            open();
            return true;
        }
        return false;
    }));
}

bool tpurchaseframefo::showsupplier()
{
    kit::SqlQuery *s = pmodule_->sqlsupplier;
    const QString id = text(pmodule_->sqlpurchase, "supplierid");
    // The query runs again only when the supplier differs: stepping through documents of S1, S1
    // and S2 opens it twice, not three times.
    if (!id.isEmpty() && (!s->active() || s->paramValue(QStringLiteral("pid")).toString() != id)) {
        s->close();
        s->setParam(QStringLiteral("pid"), id);
        s->open();
    }
    // The id is tested again because a document without supplier leaves the previous supplier's
    // row open; without the test that name would be shown.
    const bool found = !id.isEmpty() && s->active() && !s->isEmpty();
    wsuppliername->setText(found ? text(s, "name") : QString());
    return found;
}

// The lines

void tpurchaseframefo::bindproduct(kit::DataSet &ds, const std::function<void()> &entered)
{
    if (kit::Field *f = ds.findField(QStringLiteral("productname")))
        f->setReadOnly(true);
    kit::Field *f = ds.findField(QStringLiteral("productid"));
    if (!f)
        return;
    // Checks the code before it is stored. The default branch writes back the local code, so " P9
    // " loses its blanks and any change checkproduct made to it is kept.
    f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
        QString code = v.toString().trimmed();
        switch (pmodule_->checkproduct(code)) {
        case tdocentry::notfound:
        case tdocentry::refused:
            message(messagetext());
            accept = false;
            break;
        case tdocentry::duplicate:
            // No to the twin: the code refused and gone, nothing looked up
            // and nothing more said of it
            v = QString();
            accept = false;
            break;
        default:
            v = code;
        }
    };
    // Runs the product's rules once the code is in. The caller's entered runs even when
    // enterproduct reports a failure, and may be left empty.
    f->ondataentered = [this, entered](kit::Field &fl) {
        if (pmodule_->enterproduct(fl.asString()) != tdocentry::ok && !pmodule_->result().ok())
            message(messagetext());
        if (entered)
            entered();
    };
}

// The frame's hooks

void tpurchaseframefo::showheader()
{
    kit::SqlQuery *h = pmodule_->sqlpurchase;
    // Nothing is refreshed during a save, an edit or a find, when the header can move without the
    // user choosing another document. scrolling_ also stops a scroll set off by the refresh
    // itself.
    if (scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    // The details come first, so that the supplier, the window's own fields and the totals are
    // worked out from the lines of the document now shown.
    pmodule_->showdetail();
    supplierentered();
    headershown();
    showtotals();
    scrolling_ = false;
}

bool tpurchaseframefo::mayprint()
{
    kit::SqlQuery *h = pmodule_->sqlpurchase;
    // The order of the tests decides whether the right is asked for at all: a document being
    // edited, or one with printed at 0, prints without it; only a stored document already marked
    // reaches needright.
    return h->editing() || h->fieldByName(QStringLiteral("printed"))->asInteger() == 0 ||
           needright(moderightid(mode()->rights.reprint), pmodule_->documentid());
}

void tpurchaseframefo::afterprint(kelvo::TKelvo &, bool printed)
{
    if (!printed)
        return; // a cancelled run leaves a reprint's approval pending
    // The approval ends only after the mark is made, so it covers one finished reprint and the
    // next needs its own.
    pmodule_->markprinted();
    approvaldone();
}
