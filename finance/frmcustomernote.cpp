/*
 * Edits customer notes one at a time, with the chosen customer's details and earlier notes beside
 * the form, while tcustomernotemodule does the database work. showheader() is the centre: it
 * passes the history limit to the module, lets it look up the customer and history, and copies the
 * customer into read-only boxes. Scrolling, entering a customer, changing the limit and saving all
 * lead there. The document frame supplies the general editing behaviour, and the overrides here
 * add the checks, rights and messages of a note.
 */
#include "finance/frmcustomernote.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvoreport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// An insert into an empty dataset has no stored row yet but can hold values, hence the test for
// editing. A null pointer, a closed dataset, a missing field or a null value all give an empty
// string.
QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

const char *const rightnotes = "049003";
const char *const rightdefaultcustomer = "023002";
const char *const rightcustomerlocked = "023003";

} // namespace

tfrmcustomernotefo::tfrmcustomernotefo(QWidget *parent) : tdocframefo(parent)
{
    // The order of the steps counts. The module must exist before setmodule() and build() use it,
    // the lists are opened before the lookup buffers load from them, and the notes are opened last
    // because scrolling to a record calls showheader(), which fills widgets made in build().
    module_ = std::make_unique<tcustomernotemodule>(connection(), transaction(), doccontext(false), this);
    setmodule(*module_, module_->notes().sqlcustomernotecount);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                       dbb_close});
    // The setting is a list separated by semicolons, and empty parts are dropped: A;;B gives A and
    // B, and an empty setting gives an empty list.
    module_->notes().setcustomerquery(
        frmoptionsfo && frmoptionsfo->companyvalue(QStringLiteral("showpicturetransaction")).toBool(),
        userconfig(QStringLiteral("023001")).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts));
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    // Without a connection the window is still built, but it stays read only and opens no data.
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        lbnotetype_->load();
        wbuttonsdetail->doopenrecordset();
    }
}

tfrmcustomernotefo::~tfrmcustomernotefo()
{
    // The state is written first, while the widgets it describes still exist.
    tstatfile1->writeBeforeDestroy();
    // the editors leave their focus while the window goes: nothing follows
    wcustomerid->removeEventFilter(this);
    disconnect(wcustomerid, nullptr, this, nullptr);
    disconnect(wlimit, nullptr, this, nullptr);
}

void tfrmcustomernotefo::build()
{
    tcustomernotes &n = module_->notes();
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    auto *head = new QWidget(body);
    head->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(head);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [this, head](const char *name, const char *key) { return textlabel(head, name, key); };
    // These boxes are not bound to a field; showcustomer() sets their text. They take no focus, so
    // tabbing passes from the customer id on to the next editor.
    auto info = [head](const char *name) {
        auto *e = new QLineEdit(head);
        e->setObjectName(L(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };

    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    lbnotetype_ = new kit::LookupBuffer(QStringLiteral("lbnotetype"), this);
    // Mind the plural: sqlcustomernotes supplies the note types to choose from, whereas
    // sqlcustomernote, used further down, holds the notes being edited.
    lbnotetype_->setDataSet(n.sqlcustomernotes, {QStringLiteral("id"), QStringLiteral("name")});
    wdivision = headereditor<kit::DbLookupCombo>(head, "wdivision", QStringLiteral("division"),
                                                 L(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    wdate = headereditor<kit::DbDateEdit>(head, "wdate", QStringLiteral("transdate"), L(docright::datelocked));
    wtime = headereditor<kit::DbLineEdit>(head, "wtime", QStringLiteral("transtime"), L(docright::datelocked));
    auto *customer = new QWidget(head);
    auto *ch = new QHBoxLayout(customer);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(1);
    // The last argument is the id of the right that locks this editor. makereadonly() tests the
    // same id for the search button, so box and button follow one rule.
    wcustomerid = headereditor<kit::DbLineEdit>(customer, "wcustomerid", QStringLiteral("customerid"),
                                                L(rightcustomerlocked));
    btncustomer = new QToolButton(customer);
    btncustomer->setObjectName(QStringLiteral("btncustomer"));
    btncustomer->setText(QStringLiteral("..."));
    btncustomer->setFocusPolicy(Qt::NoFocus);
    ch->addWidget(wcustomerid, 1);
    ch->addWidget(btncustomer);
    wcustomername = info("wcustomername");
    wcustomeraddress = info("wcustomeraddress");
    wsntaxid = info("wsntaxid");
    wnoteid = headereditor<kit::DbLookupCombo>(head, "wnoteid", QStringLiteral("customernoteid"));
    wnoteid->setLookup(lbnotetype_, QStringLiteral("id"), QStringLiteral("name"));
    wmemo = headereditor<kit::DbMemo>(head, "wmemo", QStringLiteral("notes"));
    wlimit = new QSpinBox(head);
    wlimit->setObjectName(QStringLiteral("wlimit"));
    wlimit->setRange(0, 100000);

    // The label is placed at r and its editor at r++, so the counter moves on only after the pair
    // is complete: division fills row 0, date row 1, time row 2. A new row has to keep that order.
    int r = 0;
    g->addWidget(label("lbldivision", "lbl_division"), r, 0);
    g->addWidget(wdivision, r++, 1);
    g->addWidget(label("lbldate", "lbl_date"), r, 0);
    g->addWidget(wdate, r++, 1);
    g->addWidget(label("lbltime", "lbl_time"), r, 0);
    g->addWidget(wtime, r++, 1);
    g->addWidget(label("lblcustomer", "lbl_customer"), r, 0);
    g->addWidget(customer, r++, 1);
    g->addWidget(label("lblname", "lbl_name"), r, 0);
    g->addWidget(wcustomername, r++, 1);
    g->addWidget(label("lbladdress", "lbl_address"), r, 0);
    g->addWidget(wcustomeraddress, r++, 1);
    g->addWidget(label("lbltaxid", "lbl_taxid"), r, 0);
    g->addWidget(wsntaxid, r++, 1);
    g->addWidget(label("lblnotesgroup", "lbl_notesgroup"), r, 0);
    g->addWidget(wnoteid, r++, 1);
    g->addWidget(label("lblcustomernotes", "lbl_customernotes"), r, 0, Qt::AlignTop);
    g->addWidget(wmemo, r++, 1);
    g->setColumnStretch(1, 1);
    body->addWidget(head);

    auto *history = new QWidget(body);
    auto *hv = new QVBoxLayout(history);
    hv->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(history);
    auto *bh = new QHBoxLayout(bar);
    bh->setContentsMargins(4, 0, 4, 0);
    bh->addWidget(textlabel(bar, "lbllastnote", "str_lastnote"));
    bh->addStretch(1);
    bh->addWidget(textlabel(bar, "lbldatashowcount", "lbl_datashowcount"));
    bh->addWidget(wlimit);
    hv->addWidget(bar);
    tdbwidgetgrid1 = new kit::DbGrid(history);
    tdbwidgetgrid1->setObjectName(QStringLiteral("tdbwidgetgrid1"));
    std::vector<kit::GridColumn> columns;
    // updatelang() gives its headings to these columns by position, so the field order here and
    // the key order there must change together.
    for (const char *field : {"transdate", "transtime", "divisionname", "customernotename", "notes"}) {
        kit::GridColumn c;
        c.field = L(field);
        columns.push_back(c);
    }
    tdbwidgetgrid1->setDataSet(n.sqlhistory, columns);
    tdbwidgetgrid1->setEditable(false);
    tdbwidgetgrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hv->addWidget(tdbwidgetgrid1, 1);
    body->addWidget(history);
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(tdbwidgetgrid1);
    tstatfile1->keep(wlimit);
    wpicture = addpicture(n.sqlcustomer, QStringLiteral("image"), false);
    setnewfocus({wdivision, wcustomerid}, wnoteid);

    kit::SqlQuery *h = n.sqlcustomernote;
    // While the bar is searching, the cursor passes over records that nobody will look at, so
    // their customer and history are not loaded.
    h->AfterScroll = [this](kit::DataSet &) {
        if (!wbuttonsdetail->infind)
            showheader();
    };
    // Cancelling ends an approval that was given for this edit, just as a finished delete does.
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    connect(wcustomerid, &QLineEdit::editingFinished, this, &tfrmcustomernotefo::wcustomerid_ondataentered);
    wcustomerid->installEventFilter(this);
    // The read-only test is needed because the Enter key can reach this search even when the
    // button is disabled. The typed text goes in as the starting id, and on success the same
    // variable holds the id to store.
    auto findcustomer = [this] {
        if (wcustomerid->isReadOnly())
            return;
        if (tfrmfindmasterfo *f = frmfindcustomerfo()) {
            QString id = wcustomerid->text();
            if (f->findmaster(id)) {
                // The focus must be back in the box before the id is processed:
                // wcustomerid_ondataentered() moves on to the note type only if this box has it.
                wcustomerid->setFocus();
                module_->header()->fieldByName(QStringLiteral("customerid"))->setValue(id);
                wcustomerid_ondataentered();
            }
        }
    };
    connect(btncustomer, &QToolButton::clicked, this, findcustomer);
    // Enter opens the search only from an empty box; with an id typed in, the editingFinished
    // handler does the work. The lambda holds its own copy of findcustomer, which is local to
    // build().
    connect(wcustomerid, &QLineEdit::returnPressed, this, [this, findcustomer] {
        if (wcustomerid->text().isEmpty())
            findcustomer();
    });
    connect(wlimit, &QSpinBox::editingFinished, this, &tfrmcustomernotefo::wlimit_ondataentered);

    // The report sources carry fixed names. The company query is null when there is no options
    // window.
    buildreports({{"dsCustomerNote", h},
                  {"dsHistory", n.sqlhistory},
                  {"dscustomer", n.sqlcustomer},
                  {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}});
    TKelvo1 = report(0);
}

void tfrmcustomernotefo::updatelang()
{
    tdocframefo::updatelang();
    // The headings need the grid, so a call made before build() ends after the inherited part.
    if (!tdbwidgetgrid1)
        return;
    int c = 0;
    for (const char *key : {"str_date", "str_time", "str_division", "str_customernotes", "str_customernotes2"})
        tdbwidgetgrid1->setColumnHeader(c++, getstr(L(key)));
}

// Holding this right restricts instead of permitting: on a note open for editing, a user who has
// it still finds the search button disabled. The null test covers calls made before the button
// exists.
void tfrmcustomernotefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (btncustomer)
        btncustomer->setEnabled(!readonly && !userright(L(rightcustomerlocked)));
}

void tfrmcustomernotefo::newrecord(tqvdbbutton &bar)
{
    // A note is written by users holding the notes right (or a supervisor's
    // approval of it); else the note the bar began goes again.
    if (!needright(L(rightnotes), QString())) {
        // Cancelling comes first, so that showheader() fills the boxes for the record that is
        // current once the unfinished note is gone.
        module_->header()->cancel();
        makereadonly(true);
        showheader();
        return;
    }
    tdocframefo::newrecord(bar);
}

// The limit must be stored before showdetail(), which takes no argument, and showcustomer() must
// come last because it reads the customerfound flag of the module.
void tfrmcustomernotefo::showheader()
{
    module_->historylimit = wlimit ? wlimit->value() : 0;
    module_->showdetail();
    showcustomer();
}

// When no customer was found all three boxes are emptied, so the name of the previous one does not
// stay beside an unknown id.
void tfrmcustomernotefo::showcustomer()
{
    kit::SqlQuery *c = module_->notes().sqlcustomer;
    const bool found = module_->customerfound;
    wcustomername->setText(found ? text(c, "name") : QString());
    wcustomeraddress->setText(found ? text(c, "address") : QString());
    wsntaxid->setText(found ? text(c, "taxid") : QString());
}

// editingFinished comes on Enter as well as on leaving the box. After Enter the box still has the
// focus and the cursor moves on to the note type; if the user clicked elsewhere, the focus stays
// where it was put.
void tfrmcustomernotefo::wcustomerid_ondataentered()
{
    kit::SqlQuery *h = module_->header();
    if (!h->active() || !h->editing())
        return;
    showheader();
    if (module_->customerfound && wcustomerid->hasFocus())
        wnoteid->setFocus();
}

// Runs a little after the focus left, so the edit may have ended by then and is tested again. An
// empty id passes without a message here, since checkbeforesave() reports it; an unknown one is
// named and the focus goes back to the box.
void tfrmcustomernotefo::wcustomerid_ondefocus()
{
    kit::SqlQuery *h = module_->header();
    if (!h->active() || !h->editing() || module_->customerfound)
        return;
    const QString id = text(h, "customerid");
    if (id.isEmpty())
        return;
    message(id + QLatin1Char(' ') + getstr(QStringLiteral("str_notfound")));
    wcustomerid->setFocus();
}

// The zero timer waits for the event loop, because this filter sees the event before the box
// itself does, and the box emits editingFinished only while handling it. With this window as
// context, the call is dropped if the window is destroyed first.
bool tfrmcustomernotefo::eventFilter(QObject *watched, QEvent *event)
{
    // after the focus left: the id typed is entered by then
    if (watched == wcustomerid && event->type() == QEvent::FocusOut)
        QTimer::singleShot(0, this, &tfrmcustomernotefo::wcustomerid_ondefocus);
    return tdocframefo::eventFilter(watched, event);
}

// Needs only an open dataset, not an edit, so the length of the history can be changed while
// browsing.
void tfrmcustomernotefo::wlimit_ondataentered()
{
    if (module_->header()->active())
        showheader();
}

bool tfrmcustomernotefo::checkbeforesave()
{
    // Reads the field, not the box, and trims it, so an id made of blanks counts as missing.
    if (text(module_->header(), "customerid").trimmed().isEmpty()) {
        message(getstr(QStringLiteral("str_customer")) + u' ' + getstr(QStringLiteral("str_notblank")));
        wcustomerid->setFocus();
        return false;
    }
    return true;
}

// Only success or failure is returned; the reason stays in noteresult(), where saveerror() picks
// it up.
bool tfrmcustomernotefo::savedocument() { return module_->savenote(); }

// For the general rollback key only the detail is returned. Otherwise the key texts are joined
// with blanks and follow the detail: detail C01 with two keys gives C01, then the first text, then
// the second.
QString tfrmcustomernotefo::saveerror() const
{
    const tdocresult &r = module_->noteresult();
    if (r.key() == QLatin1String("str_rollbackmsg"))
        return r.detail;
    QStringList texts;
    for (const QString &key : r.keys)
        texts << getstr(key);
    const QString t = texts.join(u' ');
    return r.detail.isEmpty() ? t : r.detail + QLatin1Char(' ') + t;
}

void tfrmcustomernotefo::aftersave()
{
    makereadonly(true);
    showheader(); // the saved note's customer and history
}

void tfrmcustomernotefo::recordbeforedelete(tqvdbbutton &bar)
{
    // The note goes in its own transaction; the bar has nothing left to do.
    bar.abortaction = true;
    kit::SqlQuery *h = module_->header();
    if (!h->active() || h->isEmpty())
        return;
    // Deleting needs the same right as editing a saved note, and it is asked for this document's
    // id.
    if (!needright(moderightid(customernotemode.rights.editsaved), module_->documentid()))
        return;
    const bool ok = module_->deletenote();
    // Called before the outcome is looked at, so the approval ends after a failed delete too.
    // documentdeleted() is reached only on success.
    approvaldone();
    if (!ok) {
        const tdocresult &r = module_->noteresult();
        message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + r.detail);
        return;
    }
    documentdeleted();
}
