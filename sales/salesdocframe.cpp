/*
 * Puts together what the sales document windows share over the document frame: the header editors,
 * the handlers on the header and line datasets, and the steps around saving and deleting. The
 * constructor makes the module, whose datasets the rest works on. A window then builds the editors
 * with makeheadtop, makecurrency and makeshipmentmemo before placeshared lays them out,
 * bindheaderevents hooks them or openlists loads their lookups, because those use the pointers set
 * there. Typed values go through field hooks that ask the module whether to accept them, and line
 * changes lead to new totals shown through showtotals.
 */
#include "sales/salesdocframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "sales/returnfinder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

} // namespace

// The module works on this window's connection and transaction and must exist before setmodule,
// which is handed the module and its count query. The shipments query belongs to the window, not
// to the module, so openlists opens it separately.
tsalesdocframefo::tsalesdocframefo(const tsalesmode &row, QWidget *parent) : tdocframefo(parent)
{
    module_ = std::make_unique<tsalesdocmodule>(row, connection(), transaction(), makesalescontext(), this);
    setmodule(*module_, module_->sqlsalescount);
    sqlshipments_ = new kit::SqlQuery(QStringLiteral("sqlshipments"), connection(), transaction(), this);
    sqlshipments_->setSql(QStringLiteral("select id,name,description from shipments order by id"));
    sqlshipments_->setReadOnly(true);
}

// A missing dataset, a closed one, an unknown field and a null value all give an empty string, so
// a caller cannot tell them apart.
QString tsalesdocframefo::text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// Gives 0 for a missing or closed dataset and for an unknown field. Unlike text(), it makes no
// null test and leaves a null to asFloat.
double tsalesdocframefo::number(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() ? ds->findField(L(field)) : nullptr;
    return f ? f->asFloat() : 0;
}

// The format chosen in the options window wins only if that window and its box exist and the box
// shows some text; otherwise the caller's fallback is used.
QString tsalesdocframefo::realformat(const QString &fallback)
{
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        return frmoptionsfo->wformdispreal->currentText();
    return fallback;
}

// The count and the list run on the same bound values, so a condition added to one statement must
// keep its binds valid for the other.
tdocframefo::tlisttexts tsalesdocframefo::listtexts() const
{
    const tsalesdocmodule::tlistconditions c = module_->listconditions();
    return {module_->countsql(), module_->listsql(), c.binds};
}

// Does nothing without a live connection. The datasets open before the lookup buffers load from
// them, with the window's own lists opened through more in between, and the recordset opens last,
// when the lookups are already filled.
void tsalesdocframefo::openlists(const std::function<void()> &more)
{
    if (!connection() || !connection()->connected())
        return;
    module_->openlists();
    if (more)
        more();
    sqlshipments_->open();
    lbdivision_->load();
    lbcurrency_->load();
    lbshipment_->load();
    wbuttonsdetail->doopenrecordset();
}

// The header's parts

kit::DbLineEdit *tsalesdocframefo::lineeditor(QWidget *parent, const char *name, const char *field,
                                              const QString &lockright)
{
    return headereditor<kit::DbLineEdit>(parent, name, L(field), lockright);
}

QLineEdit *tsalesdocframefo::shownbox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(L(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Without focus of its own, a click on the button leaves the focus in the editor beside it.
QToolButton *tsalesdocframefo::pickbutton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(L(name));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The layout is handed back with its widget so the caller can add editors to it; the widget owns
// the layout.
std::pair<QWidget *, QHBoxLayout *> tsalesdocframefo::editorbox(QWidget *parent)
{
    auto *b = new QWidget(parent);
    auto *h = new QHBoxLayout(b);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    return {b, h};
}

// Makes the editors but puts only the customer's into a box, which is returned for placeshared to
// lay out as one cell. The name box gets twice the stretch of the id.
QWidget *tsalesdocframefo::makeheadtop(QWidget *w)
{
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = headereditor<kit::DbLookupCombo>(w, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    // The right for the number comes from the mode's row, while the neighbouring editors name
    // fixed rights.
    wtransid = lineeditor(w, "wtransid", "salesid", moderightid(mode()->rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(w, "wdate", QStringLiteral("salesdate"), QLatin1String(docright::datelocked));
    wtime = lineeditor(w, "wtime", "salestime", QLatin1String(docright::datelocked));

    auto [cbox, ch] = editorbox(w);
    wcustomerid = lineeditor(cbox, "wcustomerid", "customerid", QStringLiteral("023003"));
    btncustomer = pickbutton(cbox, "btncustomer");
    wcustomername = shownbox(cbox, "wcustomername");
    ch->addWidget(wcustomerid, 1);
    ch->addWidget(btncustomer);
    ch->addWidget(wcustomername, 2);
    wcustomeraddress = shownbox(w, "wcustomeraddress");
    return cbox;
}

// The currency and both rates are given the same right, so a change to it touches all three.
void tsalesdocframefo::makecurrency(QWidget *w)
{
    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbcurrency"), this);
    lbcurrency_->setDataSet(module_->sqlcurrency, {QStringLiteral("id"), QStringLiteral("name")});
    wcurrency = headereditor<kit::DbLookupCombo>(w, "wcurrency", QStringLiteral("currtrans"), QStringLiteral("005002"));
    wcurrency->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("name"));
    wrateused = lineeditor(w, "wrateused", "rateused", QStringLiteral("005002"));
    wratedefault = lineeditor(w, "wratedefault", "ratedefault", QStringLiteral("005002"));
}

void tsalesdocframefo::makeshipmentmemo(QWidget *w)
{
    lbshipment_ = new kit::LookupBuffer(QStringLiteral("lbshipment"), this);
    lbshipment_->setDataSet(sqlshipments_, {QStringLiteral("id"), QStringLiteral("name")});
    wshipment = headereditor<kit::DbLookupCombo>(w, "wshipment", QStringLiteral("shipment"));
    wshipment->setLookup(lbshipment_, QStringLiteral("id"), QStringLiteral("name"));
    wmemonew = lineeditor(w, "wmemonew", "memo");
    wmemoedit = lineeditor(w, "wmemoedit", "memoedit");
}

// The label takes col and the editor starts one column to its right. With col 2 and span 3 the
// editor covers columns 3 to 5, ending level with an editor placed at col 4 with its label before
// it.
void tsalesdocframefo::place(QGridLayout *g, QWidget *w, int row, int col, const char *labelname, const char *key,
                             QWidget *editor, int span)
{
    g->addWidget(textlabel(w, labelname, key), row, col);
    g->addWidget(editor, row, col + 1, 1, span);
}

// The shipment box is not placed here; the window has to do that itself. Row 2 from column 2 on
// and row 4 up to column 3 stay free for the window's own editors. The label names given here are
// the ones showrateboxes looks up.
void tsalesdocframefo::placeshared(QGridLayout *g, QWidget *w, QWidget *customerbox)
{
    place(g, w, 0, 0, "lbldivision", "lbl_division", wdivision);
    place(g, w, 1, 0, "lbltransid", "lbl_transid", wtransid);
    place(g, w, 2, 0, "lbldate", "lbl_date", wdate);
    place(g, w, 3, 0, "lbltime", "lbl_time", wtime);
    place(g, w, 0, 2, "lblcustomer", "lbl_customer", customerbox, 3);
    place(g, w, 1, 2, "lbladdress", "lbl_address", wcustomeraddress, 3);
    place(g, w, 3, 2, "lblcurrency", "lbl_currency", wcurrency);
    place(g, w, 3, 4, "lblrateused", "lbl_rateused", wrateused);
    place(g, w, 4, 4, "lblratedefault", "lbl_ratedefault", wratedefault);
    place(g, w, 5, 2, "lblmemo", "lbl_memo", wmemonew, 3);
    place(g, w, 6, 2, "lblmemoedit", "lbl_memoedit", wmemoedit, 3);
}

// The customer button follows the id editor's state as it stands after the base call, not the
// argument, since the editor can be locked by a right as well. The test covers a call before the
// header is built.
void tsalesdocframefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (btncustomer)
        btncustomer->setEnabled(!wcustomerid->isReadOnly());
}

// The events

void tsalesdocframefo::pickinto(tfrmfindmasterfo *finder, const char *field)
{
    // Outside an edit or insert of the header the finder does not even open.
    if (!finder || !module_->sqlsales->editing())
        return;
    kit::Field *f = module_->sqlsales->fieldByName(L(field));
    QString id = f->asString();
    // The finder starts from the current id and hands its choice back in the same variable; if it
    // returns false the field keeps its value.
    if (finder->findmaster(id))
        f->enterText(id);
}

// Call it once, after the header editors exist. The scroll and open handlers already on the
// dataset are kept and run first, so a second call would wrap them again and repeat the work.
void tsalesdocframefo::bindheaderevents()
{
    kit::SqlQuery *h = module_->sqlsales;
    // the number this new document drew goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        module_->givebacknumber();
        lbdivision_->load();
        return true;
    };
    connect(btncustomer, &QToolButton::clicked, this, [this] { pickinto(frmfindcustomerfo(), "customerid"); });
    new treturnfinder(wcustomerid, [this] { pickinto(frmfindcustomerfo(), "customerid"); });

    h->AfterScroll = [this, previous = h->AfterScroll](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        showheader();
    };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    auto opened = h->AfterOpen;
    // Field hooks are set at each open, on the field object found at that moment, rather than once
    // on a field that might not exist yet.
    h->AfterOpen = [this, opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("salesid"))) {
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                // The document's present number is passed without a lookup: with SR7 in the field,
                // typing SR7 again is accepted even though SR7 exists. An empty entry is not
                // judged here.
                if (!typed.isEmpty() && typed != fl.asString() && module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
            // the lines being entered stay with the number typed
            f->ondataentered = [this](kit::Field &) {
                module_->entertransid();
                transidentered();
            };
        }
        headeropened(ds);
    };
}

// The fields callback is called at each open of the lines without a test, so it must not be empty.
void tsalesdocframefo::bindlineevents(bool refuseduplicate, std::function<void(kit::DataSet &)> fields)
{
    kit::SqlQuery *d = module_->sqlsalesdetail;
    auto posted = d->AfterPost;
    d->AfterPost = [this, posted](kit::DataSet &ds) {
        if (posted)
            posted(ds);
        module_->lineposted();
        showtotals();
    };
    d->AfterDelete = [this](kit::DataSet &) {
        module_->getsummary();
        showtotals();
    };
    d->AfterScroll = [this, previous = d->AfterScroll](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        // While a save runs, moving over the lines must not set off the module's scroll work.
        if (!saving())
            module_->linescrolled();
    };
    auto opened = d->AfterOpen;
    d->AfterOpen = [this, opened, refuseduplicate, fields](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("productid")))
            f->onsetvalue = [this, refuseduplicate](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                const tentry e = module_->checkproduct(code);
                if (e == tentry::notfound || e == tentry::refused) {
                    // If the module left no detail, the message is the typed code followed by the
                    // module's text; otherwise the full result text is shown.
                    message(module_->result().detail.isEmpty() ? code + getstr(module_->message()) : resulttext());
                    accept = false;
                } else if (refuseduplicate && e == tentry::duplicate) {
                    // A duplicate is turned down without a message. With refuseduplicate off it
                    // falls to the last branch and is accepted like a new product.
                    accept = false;
                } else
                    v = code;
            };
        fields(ds);
        // The sums are taken once the lines are open and their hooks set, so the totals shown
        // belong to the document just opened.
        module_->getsummary();
        showtotals();
    };
}

// The window's hooks

bool tsalesdocframefo::headershown() const
{
    kit::SqlQuery *h = module_->sqlsales;
    // True only when the header rests on an open record: not scrolling, saving, editing or in find
    // mode.
    return !(scrolling_ || saving() || !h->active() || h->editing() || wbuttonsdetail->infind);
}

void tsalesdocframefo::opendepartements(const QString &division)
{
    // The query is closed first so that it runs again with the new division.
    module_->sqldepartement->close();
    module_->sqldepartement->setParam(QStringLiteral("pdivision"), division);
    module_->sqldepartement->open();
}

void tsalesdocframefo::showrateboxes(bool other)
{
    for (QWidget *e : std::initializer_list<QWidget *>{wrateused, wratedefault})
        e->setVisible(other);
    for (const char *name : {"lblrateused", "lblratedefault"})
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setVisible(other);
}

void tsalesdocframefo::cancelall(std::initializer_list<kit::SqlQuery *> queries)
{
    for (kit::SqlQuery *q : queries) {
        if (!q->active())
            continue;
        // A row still in edit is given up first, then the updates held by the dataset are dropped.
        if (q->editing())
            q->cancel();
        q->cancelUpdates();
    }
}

// Stops at the first stage that fails: the division, the module's own check, then the shipment.
// The sums are renewed before the module's check so that it judges the lines as they stand now.
bool tsalesdocframefo::savechecks(const std::function<void(const tsaverefusal &)> &refused)
{
    if (module_->keeppresetdivision() == tdocentry::refused) {
        message(resulttext());
        return false;
    }
    module_->getsummary();
    showtotals();
    const tsaverefusal r = module_->savecheck();
    if (r.refused()) {
        QStringList texts;
        for (const QString &key : r.keys)
            texts << getstr(key);
        message(texts.join(u' '));
        // The window's callback runs before the focus is set, so it can first bring the page with
        // the refused editor to the front.
        if (refused)
            refused(r);
        if (QWidget *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        return false;
    }
    // the goods go by a shipment method of the list
    kit::Field *shipper = module_->sqlsales->findField(QStringLiteral("shipment"));
    // A missing field, a null and an id that is not in the list are all refused. If the list is
    // not open, only the presence of a value is tested.
    if (!shipper || shipper->isNull() ||
        (sqlshipments_->active() && !sqlshipments_->locate(QStringLiteral("id"), shipper->asInteger()))) {
        message(getstr(QStringLiteral("str_shipment")) + u' ' + getstr(QStringLiteral("str_notblank")));
        wshipment->setFocus();
        return false;
    }
    return true;
}

void tsalesdocframefo::recordbeforedelete(tqvdbbutton &bar)
{
    // Set before any return, so the bar's own delete stays off also when the header is empty, the
    // right is refused or the module fails.
    bar.abortaction = true; // the whole document goes in one step
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active() || h->isEmpty())
        return;
    if (!needright(module_->deleteright(), module_->documentid()))
        return;
    if (!module_->deletedocument(deletedtotal())) {
        message(resulttext()); // nothing deleted: an approval stays for the next try
        return;
    }
    // The approval is used up only once the delete has succeeded, and the window is told after
    // that.
    approvaldone();
    documentdeleted();
}
