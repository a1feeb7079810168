/*
 * Runs a document window between its button bar and a tdocmodule that holds the header and line
 * datasets. The bar calls the handlers here; they check rights and typed entries, let the module
 * do the work, then bring totals, locks and the list up to date. Set-up has an order: setmodule
 * supplies the mode that buildreports needs, and applyframeoptions sets the report names again
 * after reading the state file. A save passes recordbeforesave, then recordsave, and leaves its
 * outcome in lastsaveok_, which run reads. Rights a user lacks go through a supervisor's approval
 * that stays pending until approvaldone.
 */
#include "dataentry/docframe.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/dbpagedlist.h"
#include "dataentry/dbsave.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/gridrotate.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/rules/kelvodatasources.h"
#include "reporting/engine/kelvoreport.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"

#include <algorithm>
#include <memory>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>

tdocframefo::tdocframefo(QWidget *parent) : tdockform(parent)
{
    wbuttonsdetail = new tqvdbbutton(this);
    wbuttonsdetail->setObjectName(QStringLiteral("wbuttonsdetail"));
    // The shared options form may be absent; the window is then built with the bar's own actions,
    // and later uses of the pointer test it again.
    if (frmoptionsfo)
        wbuttonsdetail->setsharedactions(frmoptionsfo->actions());
    wbuttonsdetail->setorientation(dbtVertical);
    wbuttonsdetail->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_cancel,
                                       dbb_save, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh,
                                       dbb_close});
    wbuttonsdetail->setpagevisible(true);
    wbuttonsdetail->setrowperpage(100);
    // From here on the bar's events arrive at the handlers of this frame, such as openrecordset,
    // newrecord and recordsave.
    wbuttonsdetail->sethandler(this);

    wclient = new QWidget(this);
    wclient->setObjectName(QStringLiteral("wclient"));
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("tsplitter2"));
    // The bar on the left, with room below it for a window's picture.
    leftpanel = new QSplitter(Qt::Vertical, split);
    leftpanel->setObjectName(QStringLiteral("tsplitter5"));
    leftpanel->addWidget(wbuttonsdetail);
    leftpanel->setCollapsible(0, false);
    split->addWidget(leftpanel);
    split->addWidget(wclient);
    // Extra width goes to the client side when the window grows; the bar keeps its size.
    split->setStretchFactor(1, 1);
    split->setCollapsible(1, false);
    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(split);

    tstatfile1 = new kit::StatFile(this);
    tstatfile1->setObjectName(QStringLiteral("tstatfile1"));
    tstatfile1->setCreatePath(true);
    resize(1000, 640);
}

tdocframefo::~tdocframefo()
{
    // The focus moves while the children are destroyed; the focus rules of
    // this window and of the windows made on it read members already gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // a printout kept by a preview no longer asks this window
    for (auto &[key, run] : printruns_)
        if (run.report) {
            // Both handlers capture this frame and would run on a destroyed object. Clearing them
            // also drops an earlier onafterprinting that watchprints had wrapped.
            run.report->onbeforeprinting = nullptr;
            run.report->onafterprinting = nullptr;
        }
}

// A total is computed, never typed, so the box is read-only and the Tab key passes it by.
QLineEdit *tdocframefo::totalbox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Returns null when the company setting turns pictures off and keepwhenoff is false, so a caller
// has to test the result. With keepwhenoff the widget exists but stays hidden and without a field,
// which lets a window refer to it in either case.
kit::DbImage *tdocframefo::addpicture(kit::DataSet *source, const QString &field, bool keepwhenoff)
{
    // A setting counts as on when its value converts to a nonzero integer; a missing options form
    // or an empty value counts as off.
    auto on = [](const char *column) {
        return frmoptionsfo && frmoptionsfo->companyvalue(QString::fromLatin1(column)).toInt() != 0;
    };
    const bool shown = on("showpicturetransaction");
    if (!shown && !keepwhenoff)
        return nullptr;
    auto *wpicture = new kit::DbImage(leftpanel);
    wpicture->setObjectName(QStringLiteral("wpicture"));
    wpicture->setMinimumSize(60, 60);
    wpicture->setStretched(on("picturestretched"));
    wpicture->setGrayed(on("picturegrayed"));
    leftpanel->addWidget(wpicture);
    leftpanel->setStretchFactor(0, 1);
    leftpanel->setStretchFactor(1, 0);
    if (shown)
        wpicture->setField(source, field);
    else
        wpicture->hide(); // a hidden part of the splitter takes no room
    return wpicture;
}

// Without the shared options these accessors give null or empty values, so a caller tests the
// connection and the transaction before using them.
kit::tmysqlconnection *tdocframefo::connection() const { return frmoptionsfo ? &frmoptionsfo->wmysql : nullptr; }
kit::SqlTransaction *tdocframefo::transaction() const { return frmoptionsfo ? frmoptionsfo->wtrans : nullptr; }
QString tdocframefo::userid() const { return frmoptionsfo ? frmoptionsfo->currentuserid() : QString(); }

QVariant tdocframefo::userconfig(const QString &id) const
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant();
}

void tdocframefo::setkind(const tdockind &kind)
{
    kind_ = kind;
    // A kind without its own object name takes it from the state file: "stat/invoice.ini" is cut
    // to "invoice.ini", then to "invoice", and gives "invoicefo".
    setObjectName(!kind.objectname.isEmpty() ? kind.objectname
                                             : kind.statefile.section(u'/', -1).section(u'.', 0, 0) +
                                                   QStringLiteral("fo"));
    setcaptionkey(kind.captionkey);
    tstatfile1->setFileName(kind.statefile);
    tstatfile1->keep(this);
    tstatfile1->keep(findChild<QSplitter *>(QStringLiteral("tsplitter2")));
}

void tdocframefo::setmode(const tdocmode &mode)
{
    // Only the address is kept, so the mode passed in must outlive the window. Rights, report
    // templates and captions are read through it later.
    mode_ = &mode;
    tdockind k;
    k.statefile = QLatin1String(mode.statefile);
    k.captionkey = QLatin1String(mode.captionkey);
    k.logcode = mode.logcode;
    k.logwindow = QLatin1String(mode.logwindow);
    k.objectname = QLatin1String(mode.objectname);
    setkind(k);
}

// Without a mode no right is held. reportaction takes the opposite default and allows all report
// actions, so a window without a mode can still print.
bool tdocframefo::moderight(const char *item) const { return mode_ && userright(docmoderight(*mode_, item)); }

uint tdocframefo::reportaction() const
{
    if (!mode_)
        return kelvo::ra_all;
    const tdocrights &r = mode_->rights;
    return kelvo::reportactionfromrights(moderight(r.redesign), moderight(r.preview), moderight(r.print),
                                         moderight(r.exportfile));
}

// Neither query may be null. The list keeps references to both, so they have to live as long as
// the list does; a second call replaces it.
void tdocframefo::setheader(kit::SqlQuery *countquery, kit::SqlQuery *headerquery)
{
    list_ = std::make_unique<tdbpagedlist>(*countquery, *headerquery);
    wbuttonsdetail->setdatasource(headerquery);
}

// The state file is read first, and what must not come from it is set afterwards. Without the
// shared options the bar keeps the confirmations and the append mode it already has.
void tdocframefo::applyframeoptions()
{
    tstatfile1->readStat();
    wbuttonsdetail->setrowperpage(100); // documents page by 100 whatever a state file held
    setreportfiles();
    if (!frmoptionsfo)
        return;
    dbbuttonsoptionsty o = wbuttonsdetail->dbbuttonoptions();
    auto set = [&o](dbbuttonsoptionty bit, bool on) {
        if (on)
            o |= dbo(bit);
        else
            o &= ~dbo(bit);
    };
    auto checked = [](QAbstractButton *box) { return box && box->isChecked(); };
    set(dbo_confirmupdate, checked(frmoptionsfo->wconfirmsave));
    set(dbo_confirmdelete, checked(frmoptionsfo->wconfirmdelete));
    set(dbo_confirmcancel, checked(frmoptionsfo->wconfirmcancel));
    // Append wins when both boxes are checked, and with neither checked the bar's present setting
    // stays.
    if (checked(frmoptionsfo->wappendrecord))
        set(dbo_append, true);
    else if (checked(frmoptionsfo->winsertrecord))
        set(dbo_append, false);
    wbuttonsdetail->setdbbuttonoptions(o);
}

// Switches the whole window between viewing and entry: registered editors first, then the line
// grid as a whole, its dataset, and last the single columns. The column rules come after
// setEditable because they narrow what the grid as a whole allows.
void tdocframefo::makereadonly(bool readonly)
{
    readonly_ = readonly;
    // A lock right keeps its editor read-only in every state.
    for (const tfollower &f : followers_)
        if (f.editor)
            followlock(f.editor, readonly, f.lockright);
    kit::DbGrid *grid = lines_.grid;
    if (!grid)
        return;
    grid->setEditable(!readonly);
    setrotatecol(grid, optionrotatecol());
    lines_.lines->setReadOnly(readonly);
    const bool sn = module_ && module_->context().usesnproduct;
    // Grid column c and entry c of lines_.columns describe the same column, so their order must
    // stay the same; the double bound guards against one being shorter.
    for (int c = 0; c < grid->columnCountDefined() && c < static_cast<int>(lines_.columns.size()); ++c) {
        const QString f = grid->column(c).field;
        if (lines_.columns[static_cast<size_t>(c)].readonly)
            grid->gridmodel().setColumnReadOnly(c, true);
        else if (!lines_.hideserials && (f == QLatin1String("snproduct") || f == QLatin1String("expireddate")))
            grid->gridmodel().setColumnReadOnly(c, !sn || readonly);
    }
}

tauthorityapproval &tdocframefo::approval()
{
    // Created at the first request, with the connection and transaction of that moment.
    // approvalgranted and approvaldone test the pointer instead, so asking about an approval does
    // not create one.
    if (!approval_)
        approval_ = std::make_unique<tauthorityapproval>(connection(), transaction());
    return *approval_;
}

// Ends an open line when the user moves from the grid to another widget while the header is in
// edit. A window with its own way of settling a line passes settle; otherwise the module posts the
// line, and a refused line that is still open is cancelled.
void tdocframefo::postlinewhenleaving(kit::DbGrid *grid, kit::DataSet *lines, std::function<void()> settle)
{
    // Only the widget that takes the focus is looked at (the one losing it
    // may be on its way out): whether the focus was in the grid is kept
    // from one change to the next. The lines (the module's) end the watch
    // once they go.
    auto wasin = std::make_shared<bool>(false);
    connect(qApp, &QApplication::focusChanged, lines,
            [this, grid = QPointer<kit::DbGrid>(grid), module = QPointer<tdocmodule>(module_), lines, wasin,
             settle = std::move(settle)](QWidget *, QWidget *now) {
        // (a module on its way out takes the focus from its grid's editor as
        // its datasets go: nothing to post then)
        if (!grid || !module || !now || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        const bool in = now == grid || grid->isAncestorOf(now);
        // Leaving needs both halves: the last noted focus was in the grid and the new one is not.
        // Moves inside the grid, or between widgets outside it, do nothing.
        const bool left = *wasin && !in;
        *wasin = in;
        kit::DataSet *h = headerset();
        if (!left || !h || !h->editing() || !lines->active() || !lines->editing())
            return;
        if (settle)
            settle();
        else if (!module_->postline() && lines->editing())
            lines->cancel();
    });
}

// A right the user holds passes without a question; otherwise a supervisor is asked, with the
// reference naming what it is about. A given approval stays pending, so the caller reports the
// finished action through approvaldone.
bool tdocframefo::needright(const QString &right, const QString &reference)
{
    if (userright(right))
        return true;
    return approval().askapproval(right, reference, userid());
}

bool tdocframefo::approvalgranted() const { return approval_ && approval_->pending(); }

// Does nothing when no approval is pending, so it can follow a successful action whether or not
// one was needed.
void tdocframefo::approvaldone()
{
    if (approvalgranted())
        approval_->actiondone(true);
}

void tdocframefo::openrecordset(tqvdbbutton &bar)
{
    if (!list_ || !connection() || !connection()->connected())
        return;
    const tlisttexts t = listtexts();
    // Copied because the list keeps the binder and runs it again whenever it changes the header
    // text, long after this method's local variables are gone.
    const QVariantMap binds = t.binds;
    list_->open(bar, t.countsql, t.headersql, [binds](kit::SqlQuery &q) {
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.setParam(it.key(), it.value());
    });
    listopened();
}

void tdocframefo::changelimit(tqvdbbutton &bar)
{
    if (!list_)
        return;
    // The list sets the page first; listopened then puts the cursor on that page's last row and
    // shows its header.
    list_->changelimit(bar);
    listopened();
}

// Both handlers that run before a save call this, so a save can pass through it twice. It has to
// come before preparesave, which posts the rows whose editors are closed here.
void tdocframefo::committyped()
{
    // What was typed last is entered first, also when the save comes by its
    // key and the focus stays in the editor.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f)) {
        // Emitting editingFinished stands in for the Enter or the focus change that a shortcut
        // skips. An unmodified editor is left alone, so its entry rule does not run for a value
        // nobody touched.
        if (auto *memo = qobject_cast<kit::DbMemo *>(f))
            memo->commit();
        else if (auto *edit = qobject_cast<kit::DbLineEdit *>(f); edit && edit->isModified())
            emit edit->editingFinished();
    }
    // A line started and left untouched goes.
    for (const QPointer<kit::DbGrid> &g : rowgrids_)
        if (g)
            g->dropUntouched();
}

// The first grid that cannot post its row stops the save. Totals are shown after the posts so that
// they take in the row typed last.
bool tdocframefo::preparesave()
{
    for (const QPointer<kit::DbGrid> &g : rowgrids_)
        if (g && !g->postTyped())
            return false; // the grid has told why
    showtotals();
    return true;
}

void tdocframefo::recordbeforeconfirmsave(tqvdbbutton &bar)
{
    // a save refused before it runs is no save: not the last one's result
    lastsaveok_ = false;
    committyped();
    if (!preparesave())
        bar.abortaction = true;
}

void tdocframefo::recordbeforesave(tqvdbbutton &bar)
{
    lastsaveok_ = false;
    committyped();
    // The order counts, because the first refusal skips the rest: the number is drawn, then the
    // rows are posted, then the checks see a complete document. A number drawn before a later
    // refusal is not drawn again, since wantsnumber tests numberdrawn.
    if (!drawpresetnumber() || !preparesave() || !checkbeforesave())
        bar.abortaction = true;
}

// Saves under one guard and then settles three cases: saved, failed, and saved although the
// connection went. The module is told that the frame commits, does its writing inside
// dbapplychanges, and learns the result through endjoinedsave before the bar or the window reacts.
void tdocframefo::recordsave(tqvdbbutton &bar)
{
    lastsaveok_ = false;
    if (!transaction())
        return;
    // A new document's number is its own: when the connection goes during
    // the commit, its header being there afterwards tells that the commit
    // went through; of an edit the module's witness of its save tells.
    kit::DataSet *header = wbuttonsdetail ? wbuttonsdetail->datasource() : nullptr;
    // Without a mode or family there is no id column; id then stays empty and no witness is made,
    // so a connection lost during the commit counts as a failed save.
    const char *idcolumn = mode_ && mode_->family ? mode_->family->idcolumn : nullptr;
    const QString id = header && idcolumn && header->active() ? header->fieldByName(QLatin1String(idcolumn))->asString()
                                                                : QString();
    // To be called only with a filled id, which also proves that mode_ and its family exist. The
    // table and column names come from the mode, and the number goes in as a parameter.
    auto exists = [this, idcolumn, id] {
        kit::SqlQuery q(QStringLiteral("sqlcheckid"), connection());
        q.setSql(QStringLiteral("select ") + QLatin1String(idcolumn) + QStringLiteral(" from ") +
                 QLatin1String(mode_->family->headertable) + QStringLiteral(" where ") + QLatin1String(idcolumn) +
                 QStringLiteral("=:pid"));
        q.setParam(QStringLiteral("pid"), id);
        q.open();
        return !q.isEmpty();
    };
    bool isnew = false;
    try {
        // New means that the database has no such number yet, whatever the dataset's state says.
        // If the lookup fails, isnew stays false and the module's witness is used, when there is a
        // module.
        isnew = !id.isEmpty() && !exists();
    } catch (const kit::DatabaseError &) {
        // the server is away: the save tells it
    }
    // The witnesses assign this flag as well as return it. It tells a save confirmed after a
    // reconnect from a normal one, since dbapplychanges returns true for both.
    bool savedbutlost = false;
    std::function<bool()> witness;
    if (isnew)
        witness = [&] { return savedbutlost = exists(); };
    else if (module_ && !id.isEmpty())
        witness = [&] { return savedbutlost = module_->editcommitted(); };
    // The module's save joins the frame's guard: it is over when the frame's
    // commit is, and after a failed one the document is as it was before
    // the save (a new one still new) when the bar puts it back into edit.
    if (module_)
        module_->setcallercommits(true);
    try {
        // The dataset list is empty because savedocument does the writing. With discard nothing is
        // dropped, and dbapplychanges leaves the return to edit mode to this method, which does it
        // only after endjoinedsave has put the module back.
        lastsaveok_ = dbapplychanges(
            bar, *transaction(), {},
            [this] {
                // Raised only while savedocument runs and lowered on both ways out, so an
                // exception cannot leave the window marked as saving.
                saving_ = true;
                bool saved = false;
                try {
                    saved = savedocument();
                } catch (...) {
                    saving_ = false;
                    throw;
                }
                saving_ = false;
                // A refusal is turned into a database error so that it takes the same path as one:
                // the guard rolls back, and the user sees this text under the rollback message.
                if (!saved)
                    throw kit::DatabaseError(saveerror());
            },
            tdbsavefailure::discard, witness);
    } catch (...) {
        // a unit of work of the caller's holds the save: its owner rolls back
        if (module_) {
            // Without this the module would go on believing that its caller commits and would
            // leave its next save of its own uncommitted.
            module_->setcallercommits(false);
            module_->endjoinedsave(false);
        }
        throw;
    }
    if (module_) {
        module_->setcallercommits(false);
        module_->endjoinedsave(lastsaveok_, savedbutlost);
    }
    // Saved, but the connection went while the saved document was read
    // again: told, and read again on a new session.
    const bool rereadlost = lastsaveok_ && !savedbutlost && module_ &&
                            module_->result().key() == QLatin1String("str_savedconnectionlost");
    if (rereadlost)
        showmessagesound(getstr(QStringLiteral("str_savedconnectionlost")), {}, 5);
    if (!lastsaveok_)
        bar.doresumeedit();
    if ((savedbutlost || rereadlost) && wbuttonsdetail) {
        // read again as the server has it, so that a second save cannot write it twice
        try {
            connection()->reconnectlost();
            // Opening the list again ends on its last row, so locate puts the cursor back on the
            // document just saved.
            wbuttonsdetail->doopenrecordset();
            if (kit::DataSet *h = wbuttonsdetail->datasource(); h && h->active())
                h->locate(QLatin1String(idcolumn), id);
        } catch (const kit::DatabaseError &) {
            // still away: the next action reads the list again
        }
    }
    if (lastsaveok_) {
        // Reached only after a successful save; after a failed one the approval stays pending for
        // the next try.
        approvaldone();
        try {
            aftersave();
        } catch (const kit::DatabaseError &) {
            // saved; the connection went while the window showed it again:
            // told, and shown again on a new session
            if (!savedbutlost && !rereadlost)
                showmessagesound(getstr(QStringLiteral("str_savedconnectionlost")), {}, 5);
            try {
                connection()->reconnectlost();
                wbuttonsdetail->doopenrecordset();
                if (kit::DataSet *h = wbuttonsdetail->datasource(); h && h->active())
                    h->locate(QLatin1String(idcolumn), id);
                aftersave();
            } catch (const kit::DatabaseError &) {
                // still away: the next action reads the list again
            }
        }
    }
}

bool tdocframefo::closequery(kit::ModalResult &result)
{
    kit::DataSet *header = wbuttonsdetail->datasource();
    if (header && header->active() && header->editing()) {
        if (!mayclosewhileediting())
            return false;
        // The cancel may itself be refused, by the user's answer or by a missing right. The header
        // is then still in edit and the window stays open.
        wbuttonsdetail->docancel();
        if (header->editing())
            return false;
    }
    return tdockform::closequery(result);
}

// Gives a bar for a grid of lines; the handler and the dataset are left for the caller to set.
tqvdbbutton *tdocframefo::makelinebar(const QString &name)
{
    auto *bar = new tqvdbbutton(this);
    bar->setObjectName(name);
    if (frmoptionsfo)
        bar->setsharedactions(frmoptionsfo->actions(), true);
    return bar;
}

void tdocframefo::saycellrefusals(kit::DbGrid *grid)
{
    connect(grid, &kit::DbGrid::entryRefused, this, [grid](const QString &text) {
        const QModelIndex at = grid->currentIndex();
        // For a number column the grid's own text is replaced by the message in the user's
        // language. Without a valid current cell the text is shown as it came.
        const bool numeric = at.isValid() && at.column() < grid->columnCountDefined() &&
                             (grid->column(at.column()).kind == kit::GridColumnKind::Real ||
                              grid->column(at.column()).kind == kit::GridColumnKind::Integer);
        showmessagesound(numeric ? getstr(QStringLiteral("str_invalidnumber")) : text, {}, 1);
    });
}

void tdocframefo::followlock(QWidget *editor, bool readonly, const QString &lockright)
{
    // A lock right works the other way round from the rest: holding it closes the editor. A user
    // with the right gets a locked field even when readonly is false, and an empty name never
    // locks.
    const bool locked = !lockright.isEmpty() && userright(lockright);
    const bool ro = readonly || locked;
    // A data-aware editor keeps the lock when its dataset changes state or row.
    if (auto *link = editor->findChild<kit::FieldLink *>(QString(), Qt::FindDirectChildrenOnly))
        link->setLocked(locked);
    // A line edit turns read-only, so its text can still be selected and copied; other widgets
    // have no such state in common and are disabled.
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->setReadOnly(ro);
    else
        editor->setEnabled(!ro);
    // Only a lock takes the focus away. An editor that is read-only because the document is being
    // viewed can still be reached with the keyboard.
    editor->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

// The module and the protocol

namespace {
QString fieldtext(kit::DataSet *ds, const QString &field)
{
    // A first record being inserted may leave the dataset counted as empty, so editing is tested
    // too. A closed dataset, an unknown field and a null value all give an empty string.
    kit::Field *f = ds && ds->active() && (!ds->isEmpty() || ds->editing()) ? ds->findField(field) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// The user's chosen display format, or two decimals with thousands separators when no format is
// set.
QString displayrealformat()
{
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        return frmoptionsfo->wformdispreal->currentText();
    return QStringLiteral("#,##0.00");
}
} // namespace

void tdocframefo::message(const QString &text) { showmessagesound(text, {}, 1); }

void tdocframefo::refusenegativerate(kit::Field &f, bool emptyaszero)
{
    // Replaces the field's earlier onsetvalue. A null passes unchanged unless emptyaszero turns it
    // into 0, 0 itself is allowed, and -1 is refused with a message.
    f.onsetvalue = [emptyaszero](kit::Field &, QVariant &v, bool &accept) {
        if (v.isNull()) {
            if (emptyaszero)
                v = 0.0;
        } else if (v.toDouble() < 0) {
            message(getstr(QStringLiteral("str_ratenegative")));
            accept = false;
        }
    };
}

QString tdocframefo::displayreal(double value) { return kit::formatFloat(value, displayrealformat()); }

// Packs what a module needs from the application, so that the module asks through callbacks and
// does not touch the windows. The date, units and company switches are read once, here; a module
// holding this context does not see later changes to them.
tdoccontext tdocframefo::doccontext(bool productaliases)
{
    tdoccontext c;
    if (!frmoptionsfo)
        return c;
    auto company = [](const char *column) { return frmoptionsfo->companyvalue(QString::fromLatin1(column)); };
    c.userid = frmoptionsfo->currentuserid();
    // Rights are looked up when asked for, and the pointer is tested again because the context may
    // still be in use after the options form has gone.
    c.right = [](const QString &id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant(); };
    c.ask = [](const QString &key) {
        return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_warning")), QMessageBox::No, 0);
    };
    c.tell = [](const QString &key, const QString &detail) {
        // a code and its text (" : product not found."), or a text and what it is about
        const QString t = getstr(key);
        message(key == QLatin1String("str_productnotfound") ? detail + t : t + u' ' + detail);
    };
    c.notify = [](const QString &key) { message(getstr(key)); };
    c.text = [](const QString &key) { return getstr(key); };
    c.formatreal = [](double v) { return displayreal(v); };
    c.productsql = frmoptionsfo->documentproductsql(productaliases);
    c.units = frmoptionsfo->units();
    c.currentdate = company("currentdate").toDate();
    c.usesnproduct = company("usesnproduct").toInt() != 0;
    c.duplicatesn = company("duplicatesn").toInt() != 0;
    c.salesordertoinventory = company("salesordertoinventory").toInt() != 0;
    c.protectbeforepurchase = company("protectbeforepurchase").toInt() != 0;
    c.generallog = company("general_log").toInt() != 0;
    return c;
}

void tdocframefo::setmodule(tdocmodule &module, kit::SqlQuery *countquery, const tdocmode *row)
{
    module_ = &module;
    // The mode comes first because the code below reads mode_. A given row takes the place of the
    // module's own mode, so one module can serve windows with different rights and captions.
    setmode(row ? *row : module.mode());
    setheader(countquery, module.header());
    connect(&module, &tdocmodule::totalschanged, this, &tdocframefo::showtotals);
    if (!mode_->buttonbar) {
        // the window's own keys drive the protocol (run); the bar's keys go
        // with its buttons
        wbuttonsdetail->setvisiblebuttons({});
        wbuttonsdetail->hide();
    }
}

kit::DataSet *tdocframefo::headerset() const { return module_ ? module_->header() : nullptr; }

// Only registers the editor; its state is set at the next makereadonly.
void tdocframefo::follow(QWidget *editor, const QString &lockright) { followers_.push_back({editor, lockright}); }

QLabel *tdocframefo::textlabel(QWidget *parent, const char *name, const char *key)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // The label stays empty until updatelang fills it from this key.
    labels_.emplace_back(l, QString::fromLatin1(key));
    return l;
}

void tdocframefo::fieldtitles(kit::DataSet *ds, std::vector<std::pair<const char *, const char *>> titles)
{
    // The keys are kept as plain pointers, so they should be string literals. The dataset is used
    // again at each language change and must still exist then.
    fieldtitles_.emplace_back(ds, std::move(titles));
}

// Builds the grid for the document's lines and remembers it in lines_, which holds one grid: a
// second call leaves the first without the column locks and titles set by makereadonly and
// updatelang. The module should be set beforehand when hideserials is true, since without one the
// serial columns are hidden.
kit::DbGrid *tdocframefo::linegrid(QWidget *parent, kit::DataSet *lines, const std::vector<tdoclinecolumn> &columns,
                                   kit::DataSet *product, const std::function<void(kit::GridColumn &)> &adjust,
                                   bool hideserials)
{
    // One list in memory serves all unit columns of the window; it is created once and filled when
    // a column drops down.
    if (!units_) {
        units_ = new kit::DataSet(QStringLiteral("sqlunits"), this);
        units_->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
        units_->addField(QStringLiteral("description"), kit::FieldType::String, 100);
        units_->open();
    }
    auto *grid = new kit::DbGrid(parent);
    grid->setObjectName(QStringLiteral("wgrid"));
    grid->setReturnMovesNext(true);
    std::vector<kit::GridColumn> cols;
    for (const tdoclinecolumn &c : columns) {
        kit::GridColumn g;
        g.field = QString::fromLatin1(c.field);
        g.kind = c.kind;
        if (g.field == QLatin1String("productid")) {
            g.returnpicks = true;
            g.onbutton = [](QString &value, bool &accepted) {
                // Without the product search window accepted keeps the value the grid gave it.
                if (tfrmfindmasterfo *f = frmfindproductfo())
                    accepted = f->findmaster(value);
            };
        } else if (g.field == QLatin1String("unit") && c.kind == kit::GridColumnKind::Lookup) {
            g.lookup = units_;
            g.onbeforedropdown = [this, product] { fillunits(product); };
        }
        // Comes after the built-in settings, so a window can override the button or the lookup
        // given above.
        if (adjust)
            adjust(g);
        cols.push_back(std::move(g));
    }
    grid->setDataSet(lines, std::move(cols));
    saycellrefusals(grid);
    bindlinerows(grid, lines);
    lines_ = {grid, lines, columns, hideserials};
    const bool sn = module_ && module_->context().usesnproduct;
    for (int c = 0; c < grid->columnCountDefined(); ++c) {
        const QString f = grid->column(c).field;
        // Hiding waits until setDataSet has defined the columns, because it addresses them by
        // position.
        if (hideserials && (f == QLatin1String("snproduct") || f == QLatin1String("expireddate")))
            grid->setColumnHidden(c, !sn);
    }
    return grid;
}

void tdocframefo::bindrows(kit::DbGrid *grid)
{
    grid->setRowOptions({.inserting = true, .deleting = true, .autofirstrow = true, .autoappend = true});
    // Being in this list is what makes committyped and preparesave look after the grid, so a grid
    // bound in another way would not have its open row posted before a save.
    rowgrids_.emplace_back(grid);
}

// Lets the module have its say when a line is posted or inserted, while grids of other datasets
// can use the same binding and post plainly.
void tdocframefo::bindlinerows(kit::DbGrid *grid, kit::DataSet *lines)
{
    bindrows(grid);
    // The module is asked when a row is posted or started (a window may set
    // it after building its grids).
    grid->postrow = [this, lines] {
        // The module's own step for its lines (a refused line stays, an
        // empty one may go); the other grids post as they are.
        const std::vector<kit::DataSet *> details = module_ ? module_->details() : std::vector<kit::DataSet *>{};
        // Only the first of the module's detail datasets goes through postline. After a refusal
        // the result depends on what became of the line: still in edit gives false, an empty line
        // that was dropped gives true and the grid may move on.
        if (!details.empty() && details.front() == lines && !module_->postline())
            return !lines->editing();
        if (lines->editing())
            lines->post();
        return !lines->editing();
    };
    // The earlier handler is kept and runs first, so the module's defaults are set after it and
    // can overwrite its values.
    auto inserted = lines->AfterInsert;
    lines->AfterInsert = [this, inserted](kit::DataSet &ds) {
        if (inserted)
            inserted(ds);
        if (module_)
            module_->linedefaults(ds);
    };
}

// For a unit column in a grid that linegrid did not build. It uses the same list, refilled at each
// drop-down from the product given here.
void tdocframefo::bindunitcolumn(kit::GridColumn &g, kit::DataSet *product)
{
    if (!units_) {
        units_ = new kit::DataSet(QStringLiteral("sqlunits"), this);
        units_->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
        units_->addField(QStringLiteral("description"), kit::FieldType::String, 100);
        units_->open();
    }
    g.lookup = units_;
    g.onbeforedropdown = [this, product] { fillunits(product); };
}

void tdocframefo::fillunits(kit::DataSet *product)
{
    // The units of the product's family, by unit.
    units_->close();
    units_->open();
    if (!module_ || !product || !product->active() || product->isEmpty())
        return;
    const QString family = fieldtext(product, QStringLiteral("groupunit"));
    const QString defunit = fieldtext(product, QStringLiteral("defunit"));
    std::vector<UnitOfMeasure> list;
    // A unit fits when it is the product's default or converts from its family. With defunit and
    // groupunit both PCS, a BOX whose qtyfrom is PCS is listed beside PCS; with an empty groupunit
    // only PCS remains, since units with an empty qtyfrom would otherwise all match.
    for (const UnitOfMeasure &u : module_->context().units)
        if (u.unit == defunit || (!family.isEmpty() && u.qtyfrom == family))
            list.push_back(u);
    std::sort(list.begin(), list.end(), [](const UnitOfMeasure &a, const UnitOfMeasure &b) { return a.unit < b.unit; });
    for (const UnitOfMeasure &u : list) {
        units_->append();
        units_->field(0)->setValue(u.unit);
        units_->field(1)->setValue(u.description);
        units_->post();
    }
    units_->first();
}

QWidget *tdocframefo::totalsbar(QWidget *parent, std::vector<tdoctotal> boxes, bool stretch)
{
    auto *bar = new QWidget(parent);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(textlabel(bar, "lbltotal", "str_total"));
    if (stretch)
        h->addStretch(1);
    for (tdoctotal &b : boxes) {
        QLineEdit *e = totalbox(bar, b.name);
        h->addWidget(e);
        // Each box is stored with the function that computes it; the box stays empty until
        // showtotals runs.
        totals_.emplace_back(e, std::move(b.value));
    }
    return bar;
}

QLineEdit *tdocframefo::addtotal(QWidget *parent, tdoctotal box)
{
    QLineEdit *e = totalbox(parent, box.name);
    totals_.emplace_back(e, std::move(box.value));
    return e;
}

// Returns null for an unknown name or a box that has been destroyed.
QLineEdit *tdocframefo::totalline(const char *name) const
{
    for (const auto &[box, value] : totals_)
        if (box && box->objectName() == QLatin1String(name))
            return box;
    return nullptr;
}

// Computes each total afresh, so it can be called after any change to the lines. A box that has
// gone or has no function is skipped.
void tdocframefo::showtotals()
{
    for (const auto &[box, value] : totals_)
        if (box && value)
            box->setText(value());
}

// Updates just the named boxes and does not run the functions of the others.
void tdocframefo::showtotalboxes(std::initializer_list<const QLineEdit *> boxes)
{
    for (const auto &[box, value] : totals_)
        if (box && value && std::find(boxes.begin(), boxes.end(), box.data()) != boxes.end())
            box->setText(value());
}

// Needs the mode, whose templates decide how many reports are made. It is meant to run once: a
// second call would add its sources and reports to the ones already there.
void tdocframefo::buildreports(const std::vector<std::pair<const char *, kit::DataSet *>> &sources)
{
    if (!mode_)
        return;
    reportsources_ = new rules::tkelvodatasources(this);
    reportlookups_ = new kelvo::tkelvolookupbuffers(this);
    if (frmoptionsfo && frmoptionsfo->lbUnits)
        reportlookups_->add(frmoptionsfo->lbUnits);
    for (const auto &[name, ds] : sources) {
        // The report's source list gets a bare pointer, while sourceitems_ owns the object and
        // keeps it alive for as long as a report may read it.
        sourceitems_.push_back(std::make_unique<kelvo::tkelvodatasource>(QString::fromLatin1(name), ds));
        reportsources_->adddatasource(sourceitems_.back().get());
    }
    int n = 0;
    for (const char *t : {mode_->reporttemplate, mode_->reporttemplate2}) {
        if (!t)
            continue;
        auto *k = new kelvo::TKelvo(this);
        // Numbers count existing templates only: if the first is null, the second template becomes
        // TKelvo1 and report(0). Names identify a report's settings, so they should stay stable.
        k->setObjectName(QStringLiteral("TKelvo%1").arg(++n));
        k->setDataSources(reportsources_);
        k->setLookUpBuffers(reportlookups_);
        // the user's report rights; each keeps its printer in the window's
        // state file, in its own section
        k->ReportAction = reportaction();
        k->setstatfile(tstatfile1);
        reports_.push_back(k);
    }
    setreportfiles();
}

// The templates in the current language; set again after the state file is
// read, so a template name kept there from another language or place is not
// used.
void tdocframefo::setreportfiles()
{
    if (!mode_)
        return;
    // Moves on only for a template that exists, the same rule as in buildreports; otherwise a
    // missing first template would shift the names onto the wrong reports.
    size_t i = 0;
    for (const char *t : {mode_->reporttemplate, mode_->reporttemplate2})
        if (t && i < reports_.size())
            reports_[i++]->setreportfilename(kit::apppath() + getreportfile(QLatin1String(t)));
}

kelvo::TKelvo *tdocframefo::report(int index) const
{
    // An index out of range gives null, which printdocument accepts and answers with false.
    return index >= 0 && static_cast<size_t>(index) < reports_.size() ? reports_[static_cast<size_t>(index)]
                                                                       : nullptr;
}

// Gives the report two variables that are computed when it asks for them, from the line the
// dataset stands on at that moment. The datasets are captured as pointers and must live as long as
// the report uses the variables.
void tdocframefo::setunitvariables(kelvo::TKelvo *report, kit::DataSet *lines, kit::SqlQuery *product)
{
    // The quantity column is named by the document family; "qty" is used when there is none.
    const QString qtycolumn = QLatin1String(mode_ && mode_->family->qtycolumn ? mode_->family->qtycolumn : "qty");
    auto unittext = [this, lines, product, qtycolumn](bool big) {
        const QString code = fieldtext(lines, QStringLiteral("productid"));
        if (code.isEmpty() || !module_)
            return QString();
        // The product is queried again only when the line's code differs from the last one, so
        // both variables on a line, and following lines of the same product, share one query.
        if (!product->active() || product->paramValue(QStringLiteral("pid")).toString() != code) {
            product->close();
            product->setParam(QStringLiteral("pid"), code);
            product->open();
        }
        const QString unit = fieldtext(lines, QStringLiteral("unit"));
        // For an unknown product the line's own unit serves as the default unit.
        const QString defunit = product->isEmpty() ? unit : fieldtext(product, QStringLiteral("defunit"));
        const double qty = lines->fieldByName(qtycolumn)->asFloat();
        const UnitList &units = module_->context().units;
        return big ? qtytounitstext(units, defunit, unit, qty) : qtytounittext(units, defunit, unit, qty);
    };
    report->setreportvariable(QStringLiteral("BigUnit"), rules::EvalValue::text({}),
                              [unittext] { return rules::EvalValue::text(unittext(true)); });
    report->setreportvariable(QStringLiteral("SmallUnit"), rules::EvalValue::text({}),
                              [unittext] { return rules::EvalValue::text(unittext(false)); });
}

// Prints or previews the document shown and returns whether it was printed. beforeprint may
// refuse; afterprint is told the result even when nothing came out, so it has to look at the flag.
bool tdocframefo::printdocument(kelvo::TKelvo *report)
{
    kit::DataSet *h = headerset();
    if (!report || !h || !h->active() || (h->isEmpty() && !h->editing()))
        return false;
    if (!beforeprint(*report))
        return false;
    // Must come before the entry in printruns_ is made: watchprints takes an existing entry as a
    // sign that its handlers are in place and would return without installing them.
    watchprints(*report);
    tprintrun &run = printruns_[report];
    // The run starts with inrun true and printed false, and notes the number now, because the
    // window may show another document by the time a preview prints.
    run = {module_ ? module_->documentid() : QString(), true, false, report};
    report->printed = false;
    try {
        report->executereport(true);
    } catch (...) {
        // Left true, the flag would let later prints from the preview pass as part of this run,
        // without the reprint check.
        run.inrun = false;
        throw;
    }
    run.inrun = false;
    run.printed = report->printed;
    afterprint(*report, report->printed);
    return report->printed;
}

// A preview stays open after its run, and its Print sends the pages again
// whenever the user likes. Its first copy is the run's, cleared by the
// window's own check when the run began, and marks the document as a
// printout of the run does; every further copy, or one of a document the
// window no longer shows, is a reprint: the reprint right or a
// supervisor's approval.
void tdocframefo::watchprints(kelvo::TKelvo &report)
{
    // Installed once per report. A second installation would wrap the after-print handler around
    // itself and mark one printout twice.
    if (printruns_.count(&report))
        return;
    kelvo::TKelvo *r = &report;
    report.onbeforeprinting = [this, r](kelvo::TKelvo &) {
        const tprintrun &run = printruns_[r];
        if (run.inrun)
            return true;
        // A preview of document A that has not been printed may print once while the window shows
        // A. Once the window shows B, or after that first copy, the code goes on to the reprint
        // right.
        if (!run.printed && module_ && module_->documentid() == run.id)
            return true;
        const QString right = mode_ && mode_->rights.reprint ? moderightid(mode_->rights.reprint) : QString();
        // A kind that names no reprint right allows further copies freely.
        return right.isEmpty() || needright(right, run.id);
    };
    const auto before = report.onafterprinting;
    report.onafterprinting = [this, r, before](QObject *sender) {
        if (before)
            before(sender);
        tprintrun &run = printruns_[r];
        // printdocument calls afterprint itself when the run ends, so a print inside the run must
        // not do it here as well.
        if (run.inrun)
            return;
        run.printed = true;
        // The document is marked only while the window still shows it and is not in edit.
        // Otherwise the copy is not recorded on whatever is shown now, and only a pending approval
        // is closed.
        if (module_ && module_->documentid() == run.id && !(headerset() && headerset()->editing()))
            afterprint(*r, true);
        else
            approvaldone();
    };
}

void tdocframefo::placesaved()
{
    kit::DataSet *h = headerset();
    if (!h || !h->active() || h->isEmpty() || h->editing())
        return;
    // The record number is set to itself to position on the same row again, with saving_ raised so
    // that the move can be told from one made by the user.
    saving_ = true;
    h->setRecNo(h->recNo());
    saving_ = false;
    wbuttonsdetail->updatebuttonstate();
}

void tdocframefo::setnewfocus(std::vector<QWidget *> editors, QWidget *last)
{
    // newrecord tries these in the given order and falls back to last when none of them can take
    // the focus.
    newfocus_.assign(editors.begin(), editors.end());
    newfocuslast_ = last;
}

void tdocframefo::presetdivision(QWidget *editor, const char *field)
{
    presetdivision_ = QString::fromLatin1(field);
    // Draws the number when the user moves from the division editor to another widget of this
    // window. A switch to another application or to a separate window does not count as leaving
    // it.
    connect(qApp, &QApplication::focusChanged, this, [this, editor = QPointer<QWidget>(editor)](QWidget *old,
                                                                                              QWidget *now) {
        if (editor && old == editor && now && now != editor && isAncestorOf(now))
            keeppresetdivision();
    });
}

bool tdocframefo::wantsnumber() const
{
    // Only a new document without a number, of a user the division numbers:
    // a division chosen or a number typed stays as it is.
    kit::DataSet *h = headerset();
    // An empty presetdivision_ turns the whole feature off for windows that never called
    // presetdivision.
    return !presetdivision_.isEmpty() && module_ && h && h->active() && h->state() == kit::DataSetState::Insert &&
           module_->autonumbered() && !module_->numberdrawn() && module_->documentid().trimmed().isEmpty();
}

void tdocframefo::keeppresetdivision()
{
    if (!wantsnumber())
        return;
    kit::Field *f = headerset()->findField(presetdivision_);
    // Runs the entry rule as if the user had typed the division shown, so accepting the preset has
    // the same effects as choosing it.
    if (f && !f->asString().isEmpty() && f->ondataentered)
        f->ondataentered(*f);
}

// Returns true when there is nothing to draw as well as after a draw; false means that drawing
// failed and the user has been told, and recordbeforesave then stops.
bool tdocframefo::drawpresetnumber()
{
    if (!wantsnumber())
        return true;
    // Only the number: what the division's entry rule presets besides (a
    // department) may have been changed by the user since.
    kit::Field *f = headerset()->findField(presetdivision_);
    const QString division = f ? f->asString().trimmed() : QString();
    if (division.isEmpty())
        return true; // the checks ask for the division
    if (module_->drawnumber(division))
        return true;
    message(saveerror());
    return false;
}

void tdocframefo::updatelang()
{
    tdockform::updatelang();
    // The prefix picks the text table: a key starting with "lbl_" goes to getlabel, another such
    // as "str_total" to getstr.
    for (const auto &[label, key] : labels_)
        if (label)
            label->setText(key.startsWith(QLatin1String("lbl_")) ? getlabel(key) : getstr(key));
    // A number box given what is no number says so as the line grids do,
    // not with the field's own text.
    for (kit::DbNumberEdit *e : findChildren<kit::DbNumberEdit *>())
        e->setRefusalText(getstr(QStringLiteral("str_invalidnumber")));
    for (const auto &[ds, titles] : fieldtitles_)
        for (const auto &[field, key] : titles)
            if (kit::Field *f = ds->findField(QString::fromLatin1(field)))
                f->setDisplayLabel(getstr(QString::fromLatin1(key)));
    // The same title goes to the grid column and to its field, so messages that name the field use
    // the words the user sees above the column.
    if (lines_.grid)
        for (int c = 0; c < lines_.grid->columnCountDefined() && c < static_cast<int>(lines_.columns.size()); ++c) {
            const QString title = getstr(QString::fromLatin1(lines_.columns[static_cast<size_t>(c)].titlekey));
            lines_.grid->setColumnHeader(c, title);
            if (kit::Field *f = lines_.lines->findField(lines_.grid->column(c).field))
                f->setDisplayLabel(title);
        }
    if (mode_) {
        const QString caption = getcaption(QLatin1String(mode_->captionkey));
        for (kelvo::TKelvo *k : reports_) {
            k->DialogCaption = caption;
            k->PreviewCaption = caption;
            k->DesignCaption = caption;
        }
    }
}

tdocframefo::tlisttexts tdocframefo::listtexts() const
{
    if (!module_)
        return {};
    const tdoclist l = module_->doclist();
    return {l.countsql, l.headersql, l.binds};
}

void tdocframefo::listopened()
{
    kit::DataSet *h = headerset();
    // Lists open on their newest page, so the last row is the newest document. A header in edit
    // keeps its row.
    if (h && h->active() && !h->isEmpty() && !h->editing())
        h->last();
    showheader();
}

bool tdocframefo::savedocument() { return module_ && module_->save(); }

QString tdocframefo::saveerror() const
{
    if (!module_)
        return {};
    const tdocresult &r = module_->result();
    // Only the detail is returned for a rollback, because dbapplychanges puts the text of
    // str_rollbackmsg in front of it; adding it here would show it twice.
    if (r.key() == QLatin1String("str_rollbackmsg"))
        return r.detail;
    QStringList texts;
    for (const QString &key : r.keys)
        texts << getstr(key);
    // Two keys and a detail give "text1 text2 detail"; without keys the detail stands alone, with
    // no leading space.
    QString t = texts.join(u' ');
    if (!r.detail.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + r.detail;
    return t;
}

// The editors are opened before the document is created and before the focus is placed, since the
// search below passes over read-only ones.
void tdocframefo::newrecord(tqvdbbutton &)
{
    if (!module_)
        return;
    makereadonly(false);
    module_->newdocument();
    documentstarted();
    showtotals();
    for (QWidget *w : newfocus_) {
        const auto *e = qobject_cast<QLineEdit *>(w);
        // isVisibleTo asks whether the widget would show once the window does, so the choice also
        // works before the window is on screen. Editors closed by a lock right fail the focus
        // policy test.
        if (w && w->isVisibleTo(this) && w->isEnabled() && !(e && e->isReadOnly()) &&
            w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            return;
        }
    }
    if (newfocuslast_)
        newfocuslast_->setFocus();
}

// Decides whether the bar may go into edit: first the right or an approval, then the audit row. If
// that row cannot be written, the edit is refused.
void tdocframefo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (!module_ || module_->savefailed())
        return; // the entry goes on after a failed save: no new approval, no new audit row
    if (!needright(module_->editright(), module_->documentid())) {
        bar.abortaction = true;
        return;
    }
    // the audit row stays whether the edit is saved or cancelled
    try {
        // Committed at once, so that a later rollback of the document's save cannot take the audit
        // row with it.
        if (module_->writeeditlog(module_->auditvalues()) && transaction())
            transaction()->commitRetaining();
    } catch (const kit::DatabaseError &e) {
        message(getstr(QStringLiteral("str_rollbackmsg")) + u'\n' + e.text());
        bar.abortaction = true;
    }
}

void tdocframefo::editrecord(tqvdbbutton &)
{
    if (!module_)
        return;
    module_->startedit();
    makereadonly(false);
    editstarted();
    showtotals();
}

void tdocframefo::beforecancelrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (!module_)
        return;
    // A kind whose entries need a right to be cancelled: a cancel a
    // supervisor allowed keeps the number used.
    if (mode_->rights.cancel && !userright(moderightid(mode_->rights.cancel))) {
        if (!needright(moderightid(mode_->rights.cancel), module_->documentid()))
            bar.abortaction = true;
        else
            module_->forgetnumber();
        return;
    }
    try {
        module_->releasenumber();
    } catch (const std::exception &e) {
        message(QString::fromUtf8(e.what())); // the counter's text; the entry is cancelled all the same
    }
}

void tdocframefo::cancelrecord(tqvdbbutton &bar)
{
    if (!module_)
        return;
    // Read before aftercancel, which may reset it.
    const bool failed = module_->savefailed();
    module_->aftercancel();
    approvaldone();
    kit::DataSet *h = headerset();
    makereadonly(true);
    if (failed) {
        // the rolled-back document leaves the list as the database has it
        h->cancelUpdates();
        bar.dorefresh();
        if (!h->isEmpty())
            h->last();
    }
    cancelled();
    showheader();
    showtotals();
}

void tdocframefo::recordbeforedelete(tqvdbbutton &bar)
{
    // The module removes the document with everything its save wrote, in
    // one transaction; the bar has nothing left to delete.
    bar.abortaction = true;
    // From here each return leaves the bar stopped, whether the document was deleted, refused or
    // missing.
    kit::DataSet *h = headerset();
    if (!module_ || !h->active() || h->isEmpty())
        return;
    if (!needright(module_->deleteright(), module_->documentid()))
        return;
    if (!module_->deletedocument(module_->auditvalues())) {
        // nothing was deleted: a supervisor's approval stays for the next try
        const tdocresult &r = module_->result();
        // A failure without a key of its own is shown under the general rollback message, followed
        // by the detail.
        message(getstr(r.key().isEmpty() ? QStringLiteral("str_rollbackmsg") : r.key()) + u'\n' + r.detail);
        return;
    }
    approvaldone();
    documentdeleted();
}

void tdocframefo::documentdeleted()
{
    kit::DataSet *h = headerset();
    if (h->active() && !h->isEmpty())
        h->last();
    showheader();
    showtotals();
}

// Drops what is still in edit, lines before the header, so that closing the window neither posts a
// half-typed row nor leaves one open in the module's datasets.
void tdocframefo::onclose()
{
    if (module_) {
        std::vector<kit::DataSet *> sets = module_->details();
        sets.push_back(module_->header());
        for (kit::DataSet *ds : sets)
            if (ds && ds->active() && ds->editing())
                ds->cancel();
    }
    tdockform::onclose();
}

// Carries out an action through the bar, so keys pass the same confirmations and rights as the
// buttons. The bar's calls return nothing here, so success is read from the state afterwards:
// create and edit must have led into edit mode, save and cancel out of it.
bool tdocframefo::run(tdocaction action)
{
    tqvdbbutton &b = *wbuttonsdetail;
    kit::DataSet *h = headerset();
    auto editing = [h] { return h && h->active() && h->editing(); };
    switch (action) {
    case tdocaction::create:
        if (editing())
            return false;
        b.donew();
        return editing();
    case tdocaction::edit:
        if (editing() || !h || !h->active() || h->isEmpty())
            return false;
        b.doedit();
        return editing();
    case tdocaction::save:
        if (!editing())
            return false;
        b.dosave();
        // Leaving edit mode is not enough, since a cancelled entry leaves it too; the last save
        // must also have succeeded.
        return lastsaveok() && !editing();
    case tdocaction::cancel:
        if (!editing())
            return false;
        b.docancel();
        return !editing();
    case tdocaction::remove: {
        if (editing() || !h || !h->active() || h->isEmpty())
            return false;
        // Taken before the delete, because afterwards the window stands on another document. The
        // database is then asked whether this number still exists.
        const QString id = module_ ? module_->documentid() : QString();
        b.dodelete();
        return module_ && !module_->numberexists(id);
    }
    case tdocaction::print:
        return printdocument(report());
    case tdocaction::first:
        b.dofirst();
        return true;
    case tdocaction::prior:
        b.doprior();
        return true;
    case tdocaction::next:
        b.donext();
        return true;
    case tdocaction::last:
        b.dolast();
        return true;
    }
    return false;
}

void tdocframefo::bindkey(const QKeySequence &key, tdocaction action)
{
    auto *a = new QAction(this);
    a->setShortcut(key);
    // The key works while the focus is anywhere inside this window and not in others; the result
    // of run is not used.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [this, action] { run(action); });
    addAction(a);
}

// Refused while an entry is open, so the entry is not lost. Otherwise the window is refreshed
// whether or not the number was found, since the module may have changed what is shown.
bool tdocframefo::opendocument(const QString &number)
{
    kit::DataSet *h = headerset();
    if (!module_ || (h->active() && h->editing()))
        return false;
    const bool found = module_->opendocument(number);
    makereadonly(true);
    showheader();
    showtotals();
    wbuttonsdetail->updatebuttonstate();
    return found;
}

// Takes the dataset out of edit mode, keeping the row if asked and if it can be posted. A post
// refused with SilentAbort falls through to the cancel; another exception goes to the caller with
// the row still open.
void tdocframefo::leaverow(kit::DataSet *ds, bool keep)
{
    if (!ds->active() || !ds->editing())
        return;
    try {
        if (keep)
            ds->post();
    } catch (const kit::SilentAbort &) {
    }
    if (ds->editing())
        ds->cancel();
}

void tdocframefo::restkey(kit::DbGrid *grid, const QString &field, std::function<double()> rest)
{
    auto *a = new QAction(grid);
    a->setObjectName(QStringLiteral("actrestpayment"));
    a->setShortcut(QKeySequence(Qt::Key_F11));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(a);
    connect(a, &QAction::triggered, this, [this, grid, field, rest = std::move(rest)] {
        kit::DataSet *pay = grid->dataSet();
        const QModelIndex at = grid->currentIndex();
        // The key acts only in the named column of an open, writable dataset; elsewhere F11 does
        // nothing.
        if (!pay || !pay->active() || pay->readOnly() || !at.isValid() || grid->column(at.column()).field != field)
            return;
        if (!pay->editing()) {
            try {
                pay->edit();
            } catch (const kit::SilentAbort &) {
                return;
            }
        }
        // The amount is computed at the key press and goes in through enterValue, the way a typed
        // value would, and the totals follow at once.
        pay->fieldByName(field)->enterValue(rest());
        showtotals();
    });
}
