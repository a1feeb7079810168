/*
 * Runs a bar of database buttons over one linked dataset, with optional paging boxes and dialogs
 * for find, filter and export/import. Dataset signals lead to updatebuttonstate, which turns a
 * snapshot of the dataset into the set of enabled buttons. A press goes through the button's local
 * action to run and on to a do... method, which usually fires a before event, works on the dataset
 * and fires an after event. Handlers refuse an edit, save, cancel or delete by setting
 * abortaction, which is cleared before the event that may set it. The counter inaction_ tells the
 * bar's own edits from edits begun elsewhere, so that the latter get the same question and events
 * just once.
 */
#include "dataentry/qvdbbuttons.h"

#include "kit/db/field.h"

#include "app/main.h"
#include "app/messages.h"
#include "app/sharedactions.h"
#include "dataentry/dbtoolstext.h"
#include "dataentry/frmkeyboard.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Indexed by dbbuttonty, as are actionnames and the names in dbbuttonsettext, so the entries must
// keep the order of the enum. A new kind also needs a place in navigationorder or actionorder and
// a case in run.
const char *const buttonnames[dbbuttoncount] = {
    "ffirst", "fprev", "fnext", "flast", "fnew", "fedit", "fsave", "fcancel",
    "fdelete", "fprint", "ffind", "ffilter", "frefresh", "fexim", "fclose",
};

// The shared action of each kind and its detail twin (nullptr: none). The
// edit button has none: a second bar's edit shows the first set's caption
// and leaves its key to the window's first bar.
const char *const actionnames[dbbuttoncount][2] = {
    {"actfirst", nullptr},           {"actprevious", nullptr},     {"actnext", nullptr},
    {"actlast", nullptr},            {"actnew", "actnew2"},        {"actedit", nullptr},
    {"actsave", "actsave2"},         {"actcancelsave", "actcancelsave2"}, {"actdelete", "actdelete2"},
    {"actprint", "actprint2"},       {"actfind", "actfind2"},      {"actfilter", "actfilter2"},
    {"actrefresh", "actrefresh2"},   {"actexim", "actexim2"},      {"actclose", nullptr},
};

// The two orders drive the layout, and actionorder also decides which button takes the focus. A
// kind in neither list would be created but never given a place.
constexpr dbbuttonty navigationorder[] = {dbb_first, dbb_prev, dbb_next, dbb_last};
constexpr dbbuttonty actionorder[] = {dbb_new,    dbb_edit,   dbb_save,    dbb_cancel,
                                      dbb_delete, dbb_print,  dbb_find,    dbb_filter,
                                      dbb_refresh, dbb_exportimport, dbb_close};

// Holds only while the four navigation kinds come first in the enum, with dbb_last as the highest
// of them.
bool isnavigation(dbbuttonty k) { return k <= dbb_last; }

const char *const rowperpagecaption = "Rows per page";
const char *const pagescaption = "Pages";

// The static is built on first use, so a factory may be set before main without depending on the
// order in which source files are initialised.
tdbbuttondialogfactory &factoryslot()
{
    static tdbbuttondialogfactory f;
    return f;
}

// Marks the bar as running one of its own actions while in scope.
struct ActionScope {
    // A counter and not a flag, since actions nest: a handler may start another action, and the
    // end of the inner one must not mark the outer one as finished. The destructor also counts
    // down when an exception leaves the action, as runsave lets happen.
    int &n;
    explicit ActionScope(int &counter) : n(counter) { ++n; }
    ~ActionScope() { --n; }
};

} // namespace

// In this form of the clause the first value is the number of rows to skip and the second the most
// rows to return. The parameter names match the members of tdblimits, filled by dblimitsforpage.
const char *const dblimitclause = " limit :plimitstart, :plimitend";

QString dbbuttonname(dbbuttonty kind) { return QString::fromLatin1(buttonnames[kind]); }

// Lists the members in enum order whatever order they were added in: save and cancel give
// "{dbb_save, dbb_cancel}", an empty set gives "{}".
QString dbbuttonsettext(dbbuttonsty set)
{
    static const char *const kinds[dbbuttoncount] = {
        "dbb_first", "dbb_prev",  "dbb_next",   "dbb_last",    "dbb_new",
        "dbb_edit",  "dbb_save",  "dbb_cancel", "dbb_delete",  "dbb_print",
        "dbb_find",  "dbb_filter", "dbb_refresh", "dbb_exportimport", "dbb_close"};
    QStringList out;
    for (int k = 0; k < dbbuttoncount; ++k)
        if (set.contains(static_cast<dbbuttonty>(k)))
            out << QString::fromLatin1(kinds[k]);
    return QLatin1Char('{') + out.join(QLatin1String(", ")) + QLatin1Char('}');
}

// Starts from a broad set and narrows it rule by rule, so the order of the tests matters: a later
// rule overrides an earlier one. The result is cut down to the buttons the bar really has.
dbbuttonsty dbbuttonsenabled(const tdblinkstate &s, dbbuttonsty existing)
{
    dbbuttonsty set;
    if (!s.active) {
        set = {dbb_refresh, dbb_close};
    } else {
        set = {dbb_first, dbb_prev, dbb_next, dbb_last, dbb_print, dbb_find, dbb_filter, dbb_exportimport, dbb_close};
        if (s.bof)
            set -= {dbb_first, dbb_prev};
        if (s.eof)
            set -= {dbb_next, dbb_last};
        if (s.editing) {
            // While a record is entered, everything but export/import and close is dropped,
            // navigation included, and save and cancel come in. The noedit and canmodify rules
            // below leave save and cancel alone, so an edit already begun can still be finished.
            set *= {dbb_exportimport, dbb_close};
            set += {dbb_save, dbb_cancel};
        } else {
            set += {dbb_new, dbb_edit, dbb_delete, dbb_print, dbb_find, dbb_filter, dbb_refresh};
        }
        if (s.noedit)
            set -= {dbb_new, dbb_edit, dbb_delete};
        // Both ends at once normally means no rows, so what needs a record goes off while New
        // stays. A single row that was walked past also reads as both ends, and onerow keeps its
        // buttons on.
        if (s.bof && s.eof && !s.onerow)
            set -= {dbb_edit, dbb_delete, dbb_print, dbb_find, dbb_filter};
        if (!s.canmodify)
            set -= {dbb_new, dbb_edit, dbb_delete};
        // Comes last so that Filter survives the rules above. With a filter that matches no row,
        // the empty rule has just removed the button, and without this line the user could not
        // reach the dialog to change the filter.
        if (s.hasfilter)
            set += {dbb_filter};
    }
    return set * existing;
}

// A missing or inactive dataset gives the default state, whose active flag sends dbbuttonsenabled
// down its refresh-and-close branch. None of the other members is read from the dataset then.
tdblinkstate dblinkstate(const kit::DataSet *ds, bool noedit)
{
    tdblinkstate s;
    if (!ds || !ds->active())
        return s;
    s.active = true;
    s.bof = ds->bof();
    s.eof = ds->eof();
    s.editing = ds->editing();
    s.noedit = noedit;
    s.canmodify = !ds->readOnly();
    // A list of one row stands at both ends once it was walked past it.
    s.onerow = s.bof && s.eof && !ds->isEmpty();
    // A SqlQuery is judged by its filter text, any other dataset by its filtered flag.
    if (auto *q = qobject_cast<const kit::SqlQuery *>(ds))
        s.hasfilter = !q->filterText().isEmpty();
    else
        s.hasfilter = ds->filtered();
    return s;
}

// Zero or fewer rows per page means no paging, hence one page even for an empty result. Otherwise
// the division rounds up: 101 rows at 25 a page give 4 full pages and a remainder of 1, so 5,
// while 100 rows give 4.
int dbpagecount(qint64 total, int rowperpage)
{
    if (rowperpage <= 0)
        return 1;
    if (total <= 0)
        return 0;
    return static_cast<int>(total / rowperpage + (total % rowperpage ? 1 : 0));
}

// Despite its name plimitend receives a row count, not a last position: page 3 at 25 rows gives
// start 50 and end 25. A page below 1 counts as page 1. Without paging the members keep their
// defaults.
tdblimits dblimitsforpage(int page, int rowperpage)
{
    tdblimits l;
    if (rowperpage > 0) {
        // Widened before the multiplication, so a high page number times a large page size does
        // not overflow int.
        l.plimitstart = static_cast<qint64>(std::max(page - 1, 0)) * rowperpage;
        l.plimitend = rowperpage;
    }
    return l;
}

// Offers up to five pages before the current one and fills the window to at most eleven numbers
// between the first and last entries. Page 12 of 30 lists 7 to 17, page 3 lists 1 to 11, page 30
// lists 25 to 30. If the page lies far beyond the count, as 9 of 3, the window runs from 4 to 3
// and no number is listed.
QStringList dbpagelist(int page, int pagecount)
{
    QStringList out{dbtoolstext(dbt_first)};
    const int s = page - 5 >= 1 ? page - 5 : 1;
    const int e = s + 10 <= pagecount ? s + 10 : pagecount;
    for (int i = s; i <= e; ++i)
        out << QString::number(i);
    out << dbtoolstext(dbt_last);
    return out;
}

// The reverse of dbpagelist. Text that is neither a first or last entry nor a number gives 0,
// which pageboxactivated ignores; so does the last entry when the page count is 0. A number is
// returned as it is, without a check against pagecount.
int dbpagefromentry(const QString &entry, int pagecount)
{
    // Both languages are tried, so an entry is recognised whichever of the two the list was filled
    // in.
    for (const char *lang : {"en", "id"}) {
        if (entry == dbtoolstext(dbt_first, QLatin1String(lang)))
            return 1;
        if (entry == dbtoolstext(dbt_last, QLatin1String(lang)))
            return pagecount;
    }
    bool ok = false;
    const int n = entry.trimmed().toInt(&ok);
    return ok ? n : 0;
}

static bool ask(int textindex)
{
    return askyesnosound(dbtoolstext(textindex), dbtoolstext(dbt_confirmation), QMessageBox::Yes, 6);
}

bool confirmdelete() { return ask(dbt_deleterecord); }
bool confirmsave() { return ask(dbt_savechanges); }
bool confirmcancel() { return ask(dbt_cancelchanges); }
bool confirmedit() { return ask(dbt_editrecord); }

// There is one keyboard form for the whole program, held in frmkeyboardfo; a second call while it
// exists does nothing. With no focused widget the form is created but not yet tied to a field.
void showkeyboard()
{
    if (frmkeyboardfo)
        return;
    frmkeyboardfo = new tfrmkeyboardfo;
    if (QWidget *f = QApplication::focusWidget())
        showkeyboardfor(f);
}

// The pointer must go back to null, since showkeyboard takes a non-null value to mean that the
// form exists. Calling this with no form does no harm.
void freekeyboard()
{
    delete frmkeyboardfo;
    frmkeyboardfo = nullptr;
}

void registerkeyboard() { setkeyboardhook({showkeyboard, freekeyboard}); }

// Bars ask the factory only when a dialog is first needed and then keep that dialog, so a factory
// set later does not replace dialogs a bar already holds.
void setdbbuttondialogfactory(tdbbuttondialogfactory factory) { factoryslot() = std::move(factory); }
const tdbbuttondialogfactory &dbbuttondialogfactory() { return factoryslot(); }

// ---------------------------------------------------------------------------

tqvdbbutton::tqvdbbutton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // The skin paints the bar's buttons as data buttons.
    setProperty("skinkind", QStringLiteral("databuttons"));
}

tqvdbbutton::~tqvdbbutton()
{
    // Set before anything is torn down: fire, firefind and updatebuttonstate test it, so nothing
    // that happens below calls back into a window that may itself be closing.
    destroying_ = true;
    for (auto &c : datasetconnections_)
        disconnect(c);
    // The dialogs were made with a reference to this bar, so they go while its members still
    // exist.
    finddialog_.reset();
    filterdialog_.reset();
    eximdialog_.reset();
}

// The single gate for the plain events: an empty one is skipped, so callers need not test whether
// a handler is set.
void tqvdbbutton::fire(const tdbbuttonevent &event)
{
    if (event && !destroying_)
        event(*this);
}

void tqvdbbutton::firefind(tfindeventargs &args)
{
    if (events_find_onfind && !destroying_)
        events_find_onfind(*this, args);
}

// --- controls --------------------------------------------------------------

void tqvdbbutton::createbutton(dbbuttonty kind)
{
    auto *b = new QToolButton(this);
    b->setObjectName(dbbuttonname(kind));
    b->setFocusPolicy(Qt::StrongFocus);
    // Being a child of the button, the action is deleted with it; that also takes it off the
    // parent widget, to which it is added below.
    auto *local = new QAction(b);
    local->setObjectName(dbbuttonname(kind) + QLatin1String("_action"));
    b->setDefaultAction(local);
    // The shortcut reaches the bar from anywhere in its window.
    if (parentWidget())
        parentWidget()->addAction(local);
    connect(local, &QAction::triggered, this, [this, kind] { run(kind); });
    buttons_[kind] = b;
    locals_[kind] = local;
    applyimagepos(b, kind);
    b->show();
    bindfromshared(kind);
}

void tqvdbbutton::applyimagepos(QToolButton *b, dbbuttonty kind)
{
    // Navigation buttons show an icon alone whatever imagepos_ says, since the horizontal layout
    // gives them only a square of half the button height.
    if (isnavigation(kind)) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return;
    }
    switch (imagepos_) {
    case ip_leftcenter:
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setLayoutDirection(Qt::LeftToRight);
        break;
    case ip_rightcenter:
        // Qt has no style with the text before the icon, so the button's layout direction is
        // reversed to move the icon to the right.
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setLayoutDirection(Qt::RightToLeft);
        break;
    case ip_topcenter:
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setLayoutDirection(Qt::LeftToRight);
        break;
    }
}

// Buttons are created and deleted, not hidden, so a null entry in buttons_ means "not on this bar"
// throughout the class. An unchanged request returns early, which keeps an existing button's
// binding.
void tqvdbbutton::setbuttonvisible(dbbuttonty kind, bool on)
{
    if (on == buttonvisible(kind))
        return;
    if (on) {
        createbutton(kind);
    } else {
        delete buttons_[kind]; // its local action with it
        buttons_[kind] = nullptr;
        locals_[kind] = nullptr;
        // The binding is forgotten with the button. When it is shown again, createbutton takes the
        // action from sharedactions_ once more, but one set by hand through setbuttonaction has to
        // be set again.
        shared_[kind] = nullptr;
    }
    updatebuttonstate();
    layoutbar();
}

void tqvdbbutton::setvisiblebuttons(dbbuttonsty set)
{
    for (int k = 0; k < dbbuttoncount; ++k)
        setbuttonvisible(static_cast<dbbuttonty>(k), set.contains(static_cast<dbbuttonty>(k)));
}

dbbuttonsty tqvdbbutton::existingbuttons() const
{
    quint32 bits = 0;
    for (int k = 0; k < dbbuttoncount; ++k)
        if (buttons_[k])
            bits |= 1u << k;
    return dbbuttonsty::frombits(bits);
}

// Creates or deletes the two paging boxes as a pair. rowperpage_ and page_ live in the bar, so the
// values outlast the boxes and can be set before they exist.
void tqvdbbutton::setpagevisible(bool on)
{
    if (on == pagevisible())
        return;
    if (on) {
        rowperpagebox_ = new QSpinBox(this);
        rowperpagebox_->setObjectName(QStringLiteral("frowperpage"));
        rowperpagebox_->setRange(0, 1073741823);
        rowperpagebox_->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // With tracking off, half-typed numbers are not reported as values. The bar listens to
        // editingFinished, which also comes when the focus merely leaves the box, so
        // enterrowperpage has to ignore an unchanged number.
        rowperpagebox_->setKeyboardTracking(false);
        rowperpagebox_->setValue(rowperpage_);
        rowperpagebox_->setToolTip(QString::fromLatin1(rowperpagecaption));
        rowperpagebox_->setAccessibleName(QString::fromLatin1(rowperpagecaption));
        connect(rowperpagebox_, &QSpinBox::editingFinished, this, &tqvdbbutton::rowperpageentered);
        rowperpagebox_->show();

        // The page box rebuilds its list each time it drops down.
        struct PageBox : QComboBox {
            tqvdbbutton *bar;
            explicit PageBox(tqvdbbutton *b) : QComboBox(b), bar(b) {}
            void showPopup() override
            {
                // The list must be rebuilt before the base class opens it. While closed the box
                // holds just the current page, so page_ and pagecount_ can change without leaving
                // a stale list behind.
                bar->pageboxabouttoshow();
                QComboBox::showPopup();
            }
        };
        pagebox_ = new PageBox(this);
        pagebox_->setObjectName(QStringLiteral("fpage"));
        pagebox_->setToolTip(QString::fromLatin1(pagescaption));
        pagebox_->setAccessibleName(QString::fromLatin1(pagescaption));
        pagebox_->addItem(QString::number(page_));
        connect(pagebox_, &QComboBox::activated, this, &tqvdbbutton::pageboxactivated);
        pagebox_->show();
        updatebuttonstate();
    } else {
        delete rowperpagebox_;
        delete pagebox_;
        rowperpagebox_ = nullptr;
        pagebox_ = nullptr;
    }
    layoutbar();
}

void tqvdbbutton::run(dbbuttonty kind)
{
    switch (kind) {
    case dbb_first: dofirst(); break;
    case dbb_prev: doprior(); break;
    case dbb_next: donext(); break;
    case dbb_last: dolast(); break;
    case dbb_new: donew(); break;
    case dbb_edit: doedit(); break;
    case dbb_save: dosave(); break;
    case dbb_cancel: docancel(); break;
    case dbb_delete: dodelete(); break;
    case dbb_print: doprint(); break;
    case dbb_find: dofind(); break;
    case dbb_filter: dofilter(); break;
    case dbb_refresh: dorefresh(); break;
    case dbb_exportimport: doexportimport(); break;
    case dbb_close: doclose(); break;
    }
}

// Replaces the shared action behind one button; null only unbinds it. The old connections go
// first, as otherwise the local action would follow both shared actions at once.
void tqvdbbutton::setbuttonaction(dbbuttonty kind, const QAction *shared, bool withkey)
{
    if (!buttons_[kind])
        return;
    QAction *local = locals_[kind];
    if (shared_[kind])
        disconnect(shared_[kind], nullptr, local, nullptr);
    shared_[kind] = shared;
    if (shared)
        bindsharedaction(local, shared, withkey);
    layoutbar();
}

const QAction *tqvdbbutton::buttonaction(dbbuttonty kind) const
{
    return buttons_[kind] ? shared_[kind].data() : nullptr;
}

// Called both when a button is created and when the shared set arrives, so the two may come in
// either order. If the set has no action of that name, the present binding stays.
void tqvdbbutton::bindfromshared(dbbuttonty kind)
{
    if (!sharedactions_ || !buttons_[kind])
        return;
    const bool twin = twins_ && actionnames[kind][1];
    const char *name = twin ? actionnames[kind][1] : actionnames[kind][0];
    // The key is withheld in just one case, a twin bar using a first-set action. With twins_ on,
    // Save binds actsave2 with its key, while Edit has no twin and binds actedit without it. With
    // twins_ off, every action found is bound with its key.
    if (const QAction *a = sharedactions_->action(QString::fromLatin1(name)))
        setbuttonaction(kind, a, twin || !twins_);
}

void tqvdbbutton::setsharedactions(const tsharedactions *actions, bool twins)
{
    sharedactions_ = actions;
    twins_ = twins;
    for (int k = 0; k < dbbuttoncount; ++k)
        bindfromshared(static_cast<dbbuttonty>(k));
}

// Works on the local actions, which the buttons follow as their default actions, so a disabled
// button's shortcut is off as well.
void tqvdbbutton::setenablebuttons(dbbuttonsty set)
{
    for (int k = 0; k < dbbuttoncount; ++k)
        if (locals_[k])
            locals_[k]->setEnabled(set.contains(static_cast<dbbuttonty>(k)));
}

dbbuttonsty tqvdbbutton::enabledbuttons() const
{
    quint32 bits = 0;
    for (int k = 0; k < dbbuttoncount; ++k)
        if (locals_[k] && locals_[k]->isEnabled())
            bits |= 1u << k;
    return dbbuttonsty::frombits(bits);
}

void tqvdbbutton::setbuttonheight(int h)
{
    buttonheight_ = h;
    layoutbar();
}

void tqvdbbutton::setbuttongap(int g)
{
    buttongap_ = g;
    layoutbar();
}

void tqvdbbutton::setorientation(orientty o)
{
    orientation_ = o;
    layoutbar();
}

void tqvdbbutton::setimagepos(imageposty p)
{
    imagepos_ = p;
    for (int k = 0; k < dbbuttoncount; ++k)
        if (buttons_[k])
            applyimagepos(buttons_[k], static_cast<dbbuttonty>(k));
}

// --- the datalink ------------------------------------------------------------

void tqvdbbutton::setdatasource(kit::DataSet *ds)
{
    for (auto &c : datasetconnections_)
        disconnect(c);
    datasetconnections_.clear();
    dataset_ = ds;
    // Taken from the new dataset so that one already being edited when linked is not mistaken for
    // one just entering edit, which would bring up the question and the edit events.
    wasediting_ = ds && ds->editing();
    if (ds) {
        auto recompute = [this] { updatebuttonstate(); };
        datasetconnections_ = {
            connect(ds, &kit::DataSet::opened, this, recompute),
            connect(ds, &kit::DataSet::closed, this, recompute),
            connect(ds, &kit::DataSet::layoutReset, this, recompute),
            connect(ds, &kit::DataSet::currentRowChanged, this, recompute),
            connect(ds, &kit::DataSet::rowInserted, this, recompute),
            connect(ds, &kit::DataSet::rowRemoved, this, recompute),
            connect(ds, &kit::DataSet::stateChanged, this, &tqvdbbutton::datasetstatechanged),
            connect(ds, &QObject::destroyed, this, recompute),
        };
    }
    updatebuttonstate();
}

void tqvdbbutton::setdatasetnoedit(bool on)
{
    noedit_ = on;
    updatebuttonstate();
}

// The one place that decides which buttons are on. Since setenablebuttons overwrites the whole
// set, a state set directly on an action, as donew does, lasts only until the next call.
void tqvdbbutton::updatebuttonstate()
{
    if (destroying_)
        return;
    tdblinkstate s = dblinkstate(dataset_, noedit_);
    // The mark left by a refused save clears itself once the dataset closes or has no updates
    // pending. The order of the tests matters: s.active proves that there is a dataset before
    // updatesPending is called.
    refused_ = refused_ && s.active && dataset_->updatesPending();
    if (refused_)
        s.editing = true;
    setenablebuttons(dbbuttonsenabled(s, existingbuttons()));
    // No other page while a record is entered: the page read again would
    // go over what was typed.
    if (rowperpagebox_)
        rowperpagebox_->setEnabled(!s.editing);
    if (pagebox_)
        pagebox_->setEnabled(!s.editing);
}

// A browsed record that enters edit state outside the bar's own actions
// (the user typing into a data-aware field, or window code editing the
// linked record) goes through the same path as the Edit button: the
// question when asked for, and the window's before-edit checks and its
// after-edit handler. A refusal returns the record to browse state, so the
// typed value is not taken. Code walking the records with the controls
// disabled (a save stamping its number on every line) edits them as its
// own: no question, no edit events.
void tqvdbbutton::datasetstatechanged()
{
    const bool editing = dataset_ && dataset_->state() == kit::DataSetState::Edit;
    const bool entered = editing && !wasediting_;
    // Brought up to date before any question or event, since the cancel calls below change the
    // state and enter this slot again; that inner call must not see a fresh entry into edit. It
    // follows editing(), not the Edit state alone, so a step from another editing state into Edit
    // is no entry either.
    wasediting_ = dataset_ && dataset_->editing();
    updatebuttonstate();
    if (!entered || destroying_ || dataset_->controlsDisabled())
        return;
    if (inaction_ > 0)
        return; // the bar's own edit asks and fires itself
    ActionScope scope(inaction_);
    // Kept aside so that a refusal cancels the record that entered edit, even if a handler links
    // another dataset in the meantime.
    kit::DataSet *ds = dataset_;
    // Here the question comes before the before-edit event, since the record is already in edit.
    // In runedit the event comes first, then the edit, then the question.
    if (hasoption(dbo_confirmedit) && !confirmedit()) {
        ds->cancel();
        return;
    }
    abortaction = false;
    fire(events_edit_onbeforeexecute);
    if (abortaction) {
        ds->cancel();
        return;
    }
    fire(events_edit_onafterexecute);
}

// --- handler protocol --------------------------------------------------------

void tqvdbbutton::sethandler(tdbbuttonhandler *h)
{
    auto bind = [this, h](void (tdbbuttonhandler::*fn)(tqvdbbutton &)) -> tdbbuttonevent {
        if (!h)
            return {};
        return [h, fn](tqvdbbutton &bar) { (h->*fn)(bar); };
    };
    events_new_onbeforeexecute = bind(&tdbbuttonhandler::beforenewrecord);
    events_new_onafterexecute = bind(&tdbbuttonhandler::newrecord);
    events_edit_onbeforeexecute = bind(&tdbbuttonhandler::beforeeditrecord);
    events_edit_onafterexecute = bind(&tdbbuttonhandler::editrecord);
    events_cancel_onbeforeexecute = bind(&tdbbuttonhandler::beforecancelrecord);
    events_cancel_onafterexecute = bind(&tdbbuttonhandler::cancelrecord);
    events_save_onbeforeexecute = bind(&tdbbuttonhandler::recordbeforesave);
    events_save_onafterexecute = bind(&tdbbuttonhandler::recordsave);
    events_save_onbeforeconfirm = bind(&tdbbuttonhandler::recordbeforeconfirmsave);
    events_delete_onbeforeexecute = bind(&tdbbuttonhandler::recordbeforedelete);
    events_delete_onafterexecute = bind(&tdbbuttonhandler::recorddelete);
    events_print_onafterexecute = bind(&tdbbuttonhandler::printrecord);
    events_close_onafterexecute = bind(&tdbbuttonhandler::closeform);
    events_openrecordset = bind(&tdbbuttonhandler::openrecordset);
    events_changelimit = bind(&tdbbuttonhandler::changelimit);
    events_exportimport_onafterexecute = bind(&tdbbuttonhandler::afterimport);
    events_exportimport_onbeforerowimport = bind(&tdbbuttonhandler::beforerowimport);
    events_exportimport_onafterrowimport = bind(&tdbbuttonhandler::afterrowimport);
    if (h)
        events_find_onfind = [h](tqvdbbutton &bar, tfindeventargs &a) { h->recordfind(bar, a); };
    else
        events_find_onfind = {};
}

// --- operations ----------------------------------------------------------------

void tqvdbbutton::move(const tdbbuttonevent &before, const tdbbuttonevent &after, void (kit::DataSet::*step)())
{
    ActionScope scope(inaction_);
    fire(before);
    if (dataset_)
        (dataset_.data()->*step)();
    fire(after);
    updatebuttonstate();
}

void tqvdbbutton::dofirst() { move(events_first_onbeforeexecute, events_first_onafterexecute, &kit::DataSet::first); }
void tqvdbbutton::doprior() { move(events_prev_onbeforeexecute, events_prev_onafterexecute, &kit::DataSet::prior); }
void tqvdbbutton::donext() { move(events_next_onbeforeexecute, events_next_onafterexecute, &kit::DataSet::next); }
void tqvdbbutton::dolast() { move(events_last_onbeforeexecute, events_last_onafterexecute, &kit::DataSet::last); }

// The before event has no veto here. The option dbo_append chooses between adding at the end and
// inserting.
void tqvdbbutton::donew()
{
    ActionScope scope(inaction_);
    fire(events_new_onbeforeexecute);
    if (dataset_) {
        if (hasoption(dbo_append))
            dataset_->append();
        else
            dataset_->insert();
    }
    fire(events_new_onafterexecute);
    if (locals_[dbb_new])
        locals_[dbb_new]->setEnabled(false);
}

// Returns true only if the edit went through, which batchsave relies on. Without a dataset there
// is nothing to refuse, so the events alone make it a success. Callers refresh the buttons
// themselves.
bool tqvdbbutton::runedit(bool askfirst)
{
    ActionScope scope(inaction_);
    abortaction = false; // a refusal of an earlier action stops nothing here
    fire(events_edit_onbeforeexecute);
    if (abortaction)
        return false;
    if (dataset_) {
        // Asked only as the record goes into edit: a record already in edit
        // (a second cell of the row double-clicked) is not asked about
        // again, where a No would cancel what was typed into it.
        const bool entering = !dataset_->editing();
        dataset_->edit();
        if (askfirst && entering && dataset_->state() == kit::DataSetState::Edit && hasoption(dbo_confirmedit) &&
            !confirmedit()) {
            dataset_->cancel();
            return false;
        }
        // The dataset may decline the edit without an exception; the after event must not run for
        // a record that never entered edit.
        if (!dataset_->editing())
            return false;
    }
    abortaction = false;
    fire(events_edit_onafterexecute);
    return true;
}

void tqvdbbutton::doedit()
{
    runedit(true);
    updatebuttonstate();
}

// Puts the record back into edit with the usual events but without the question, for code that has
// already decided.
void tqvdbbutton::doresumeedit()
{
    runedit(false);
    updatebuttonstate();
}

void tqvdbbutton::docancel()
{
    if (hasoption(dbo_confirmcancel) && !confirmcancel())
        return;
    ActionScope scope(inaction_);
    abortaction = false;
    fire(events_cancel_onbeforeexecute);
    if (abortaction)
        return;
    if (dataset_) {
        // A change begun on a refused row goes first; the rows themselves
        // go at the next Cancel.
        if (refused_ && !dataset_->editing()) {
            dataset_->cancelUpdates();
            refused_ = false;
        }
        dataset_->cancel();
    }
    fire(events_cancel_onafterexecute);
    abortaction = false;
    updatebuttonstate();
}

// Order is the contract here: typed values are committed, the before-confirm event fires, the
// question is asked, the before event fires, the record is written and the after event fires. Any
// refusal returns false and skips the rest. A database error is passed on to the caller, so code
// after this call may not run.
bool tqvdbbutton::runsave(bool askfirst)
{
    // A value still being typed into a grid cell is part of what is saved
    // (the save key pressed in the cell's editor ends its typing).
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto *grid = qobject_cast<kit::DbGrid *>(w)) {
            grid->commitEditor();
            break;
        }
    // So is a date still being typed into a date box.
    if (auto *box = qobject_cast<kit::DateEdit *>(QApplication::focusWidget()))
        box->commit();
    if (askfirst && hasoption(dbo_confirmupdate)) {
        {
            ActionScope scope(inaction_);
            abortaction = false;
            fire(events_save_onbeforeconfirm);
            if (abortaction)
                return false;
        }
        if (!confirmsave())
            return false;
    }
    ActionScope scope(inaction_);
    abortaction = false;
    fire(events_save_onbeforeexecute);
    if (abortaction)
        return false;
    if (dataset_) {
        try {
            // With refused rows waiting and no edit open there is nothing to post, so the cached
            // rows are sent again. If an edit is open, it is posted as usual.
            if (refused_ && !dataset_->editing())
                dataset_->applyPending();
            else
                dataset_->post();
        } catch (const kit::SilentAbort &) {
            // The post was refused by its own check, which has said why:
            // the row stays as typed, nothing after the save runs.
            return false;
        } catch (const kit::DatabaseError &) {
            // Refused by the database as it was written at once: what was
            // typed stays in the cache, to be saved again or cancelled.
            refused_ = dataset_->autoApply() && dataset_->updatesPending();
            // Needed before the rethrow, as the exception skips the refresh in dosave and the
            // buttons would not show that rows are waiting.
            updatebuttonstate();
            throw;
        }
    }
    abortaction = false;
    fire(events_save_onafterexecute);
    return true;
}

void tqvdbbutton::dosave()
{
    runsave(true);
    updatebuttonstate();
}

// The question comes before the before event, so a No leaves the window's handlers untouched. A
// veto by the handler leaves the record in place.
void tqvdbbutton::dodelete()
{
    if (hasoption(dbo_confirmdelete) && !confirmdelete())
        return;
    ActionScope scope(inaction_);
    abortaction = false;
    fire(events_delete_onbeforeexecute);
    if (abortaction)
        return;
    if (dataset_)
        dataset_->remove();
    abortaction = false;
    fire(events_delete_onafterexecute);
    updatebuttonstate();
}

void tqvdbbutton::doprint()
{
    ActionScope scope(inaction_);
    fire(events_print_onafterexecute);
}

void tqvdbbutton::doclose()
{
    ActionScope scope(inaction_);
    fire(events_close_onafterexecute);
}

void tqvdbbutton::dorefresh()
{
    ActionScope scope(inaction_);
    fire(events_refresh_onbeforeexecute);
    if (dataset_) {
        // Closing and opening reads the data afresh. The closed and opened signals recompute the
        // buttons on the way, and the call at the end covers what the after event changed.
        dataset_->close();
        dataset_->open();
    }
    fire(events_refresh_onafterexecute);
    updatebuttonstate();
}

void tqvdbbutton::doopenrecordset()
{
    ActionScope scope(inaction_);
    fire(events_openrecordset);
    updatebuttonstate();
}

// The dialog is made at the first search and kept for later ones. The partial, case and
// all-letters settings are handed over at creation only; afterwards the dialog holds them. The
// field index goes in and comes back each time.
void tqvdbbutton::dofind()
{
    ActionScope scope(inaction_);
    infind = true;
    fire(events_find_onbeforeexecute);
    if (dataset_) {
        if (!finddialog_ && dbbuttondialogfactory().find) {
            finddialog_ = dbbuttondialogfactory().find(*this);
            if (findfield < 0)
                findfield = 0;
            if (finddialog_) {
                finddialog_->setpartial(findpartial);
                finddialog_->setcasesensitive(findcasesensitive);
                finddialog_->setallletters(findall);
            }
        }
        if (finddialog_) {
            finddialog_->setdatasource(dataset_);
            finddialog_->setfieldindex(findfield);
            finddialog_->showmodal();
            findfield = finddialog_->fieldindex();
        }
    }
    fire(events_find_onafterexecute);
    // Cleared before AfterScroll is called, so the handler run here, for the record the search
    // ended on, sees the search as over.
    infind = false;
    if (dataset_ && dataset_->AfterScroll)
        dataset_->AfterScroll(*dataset_);
    updatebuttonstate();
}

void tqvdbbutton::dofilter()
{
    ActionScope scope(inaction_);
    fire(events_filter_onbeforeexecute);
    if (dataset_) {
        if (!filterdialog_ && dbbuttondialogfactory().filter) {
            filterdialog_ = dbbuttondialogfactory().filter(*this);
            // A negative index means no field was chosen yet, so the first one is used. An empty
            // operand likewise becomes "=".
            if (filterfield < 0)
                filterfield = 0;
            if (filteroperand.isEmpty())
                filteroperand = QStringLiteral("=");
        }
        if (filterdialog_) {
            filterdialog_->setdatasource(dataset_);
            filterdialog_->setfieldindex(filterfield);
            filterdialog_->setoperand(filteroperand);
            filterdialog_->showmodal();
            filterfield = filterdialog_->fieldindex();
        }
    }
    fire(events_filter_onafterexecute);
    updatebuttonstate();
}

void tqvdbbutton::doexportimport()
{
    if (!dataset_)
        return;
    ActionScope scope(inaction_);
    if (!eximdialog_ && dbbuttondialogfactory().exportimport)
        eximdialog_ = dbbuttondialogfactory().exportimport(*this);
    if (eximdialog_) {
        eximdialog_->setdatasource(dataset_);
        eximdialog_->showmodal();
    }
    updatebuttonstate();
}

// --- paging --------------------------------------------------------------------

void tqvdbbutton::setrowperpage(int n)
{
    if (n == rowperpage_)
        return;
    rowperpage_ = n;
    if (rowperpagebox_) {
        const QSignalBlocker block(rowperpagebox_);
        rowperpagebox_->setValue(n);
    }
}

// Unlike setrowperpage this fires changelimit, so the window can read the new page. The event
// comes last, when page_ and the box already agree.
void tqvdbbutton::setpage(int n)
{
    if (n == page_)
        return;
    page_ = n;
    if (pagebox_) {
        const QSignalBlocker block(pagebox_);
        pagebox_->clear();
        pagebox_->addItem(QString::number(n));
    }
    fire(events_changelimit);
}

void tqvdbbutton::pageboxabouttoshow()
{
    const QSignalBlocker block(pagebox_);
    pagebox_->clear();
    pagebox_->addItems(dbpagelist(page_, pagecount_));
    // The match is exact, so page 1 does not land on 10 or 11. If the page is not in the list the
    // result is -1 and nothing is selected.
    const int at = pagebox_->findText(QString::number(page_));
    pagebox_->setCurrentIndex(at);
}

void tqvdbbutton::pageboxactivated(int index)
{
    // The text must be read before the list is cleared below. The box then goes back to the
    // current page, so an entry that gives 0 leaves it showing the page still in force; for a
    // valid one setpage changes the box again.
    const QString entry = pagebox_->itemText(index);
    const int n = dbpagefromentry(entry, pagecount_);
    {
        const QSignalBlocker block(pagebox_);
        pagebox_->clear();
        pagebox_->addItem(QString::number(page_));
    }
    if (n > 0)
        setpage(n);
}

void tqvdbbutton::rowperpageentered()
{
    if (rowperpagebox_)
        enterrowperpage(rowperpagebox_->value());
}

// The path for a number typed by the user. Unchanged numbers stop here, so leaving the box without
// a change neither reads the page again nor counts as a step in advancebatchcode.
void tqvdbbutton::enterrowperpage(int n)
{
    if (n == rowperpage_)
        return;
    rowperpage_ = n;
    if (rowperpagebox_ && rowperpagebox_->value() != n) {
        const QSignalBlocker block(rowperpagebox_);
        rowperpagebox_->setValue(n);
    }
    advancebatchcode(n);
    fire(events_changelimit);
}

// Follows the entered numbers through batchsequence_, with batchprogress_ counting the matches so
// far. A wrong number sets it back to 0 and is not tried as a new start. After three matches the
// fourth number decides, and the count restarts either way.
void tqvdbbutton::advancebatchcode(int n)
{
    switch (batchprogress_) {
    case 0:
        if (n == batchsequence_[0])
            batchprogress_ = 1;
        break;
    case 1:
    case 2:
        batchprogress_ = n == batchsequence_[static_cast<size_t>(batchprogress_)] ? batchprogress_ + 1 : 0;
        break;
    default:
        batchprogress_ = 0;
        if (n == batchsequence_[3])
            revealbatchsave();
        break;
    }
}

// Adds the button once; it then stays as long as the bar does.
void tqvdbbutton::revealbatchsave()
{
    if (batchsavebutton_)
        return;
    batchsavebutton_ = new QToolButton(this);
    batchsavebutton_->setObjectName(QStringLiteral("fbatchsave"));
    batchsavebutton_->setText(QStringLiteral("..."));
    connect(batchsavebutton_, &QToolButton::clicked, this, &tqvdbbutton::dobatchsave);
    batchsavebutton_->show();
    layoutbar();
}

void tqvdbbutton::dobatchsave()
{
    if (!events_save_onafterexecute || !dataset_)
        return;
    bool ok = false;
    const int n = QInputDialog::getInt(this, QStringLiteral("Confirmation"), QStringLiteral("Number of records to be resave?"),
                                       100, 2, 1234, 1, &ok);
    if (ok)
        batchsave(n);
}

// Edits and saves up to count records from the current one onwards, without questions but with the
// usual edit and save events. Returns how many were written and stops at the end of the data or at
// the first refusal. A database error from runsave leaves the loop as an exception.
int tqvdbbutton::batchsave(int count)
{
    if (!events_save_onafterexecute || !dataset_)
        return 0;
    int written = 0;
    // The link is tested on every pass because the handlers run in between may change it.
    for (int i = 0; i < count && dataset_ && !dataset_->eof() && !dataset_->isEmpty(); ++i) {
        // A record already being edited holds the user's own input, so it is left as it is and the
        // run ends.
        if (dataset_->editing())
            break;
        if (!runedit(false))
            break;
        if (!runsave(false)) {
            // A refused save leaves nothing half done.
            if (dataset_ && dataset_->editing())
                dataset_->cancel();
            break;
        }
        if (!dataset_ || dataset_->editing())
            break; // the window returned the record to edit mode: its save failed
        ++written;
        dataset_->next();
    }
    updatebuttonstate();
    return written;
}

// --- state file ----------------------------------------------------------------

void tqvdbbutton::setstatfile(kit::StatFile *statfile, const QString &statvarname)
{
    if (!statfile || statvarname.isEmpty())
        return;
    statfile->keep(
        statvarname, [this](const kit::StatSection &s) { readstat(s); },
        [this](kit::StatSection &s) { writestat(s); }, this, statpriority_);
}

// Each read falls back to the present value, so a key missing from the section changes nothing.
void tqvdbbutton::readstat(const kit::StatSection &s)
{
    setrowperpage(s.readInt(QStringLiteral("rowperpage"), rowperpage_));
    findfield = s.readInt(QStringLiteral("find_field"), findfield);
    findcasesensitive = s.readBool(QStringLiteral("find_casesensitive"), findcasesensitive);
    findpartial = s.readBool(QStringLiteral("find_partial"), findpartial);
    findall = s.readBool(QStringLiteral("find_all"), findall);
    filterfield = s.readInt(QStringLiteral("filter_field"), filterfield);
    filteroperand = s.readText(QStringLiteral("filter_operand"), filteroperand);
}

void tqvdbbutton::writestat(kit::StatSection &s) const
{
    s.writeInt(QStringLiteral("rowperpage"), rowperpage_);
    // Find and filter settings are taken from their dialogs, as the user changes them there. If a
    // dialog was never made, its keys are not written here.
    if (finddialog_) {
        s.writeInt(QStringLiteral("find_field"), finddialog_->fieldindex());
        s.writeBool(QStringLiteral("find_casesensitive"), finddialog_->casesensitive());
        s.writeBool(QStringLiteral("find_partial"), finddialog_->partial());
        s.writeBool(QStringLiteral("find_all"), finddialog_->allletters());
    }
    if (filterdialog_) {
        s.writeInt(QStringLiteral("filter_field"), filterdialog_->fieldindex());
        s.writeText(QStringLiteral("filter_operand"), filterdialog_->operand());
    }
}

// --- layout --------------------------------------------------------------------

void tqvdbbutton::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutbar();
}

void tqvdbbutton::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
        layoutbar();
}

// The bar takes the focus by Tab only to pass it on to the first enabled action button, leaving
// the navigation buttons out. If none is enabled, the bar keeps it.
void tqvdbbutton::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    for (dbbuttonty k : actionorder) {
        if (buttons_[k] && buttons_[k]->isEnabled()) {
            buttons_[k]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Must agree with layoutbar, which places the rows. Vertical example with gap 2, height 24,
// navigation, paging and three action buttons: 26 for each of the two top rows makes 52, then 3 *
// 26 + 2 = 80, so 132. The height never depends on the width, so laying out again does not change
// it.
int tqvdbbutton::layoutheight() const
{
    const int g = buttongap_, h = buttonheight_;
    if (orientation_ == dbtHorizontal)
        return g + h + g;
    bool nav = false;
    for (dbbuttonty k : navigationorder)
        nav = nav || buttons_[k];
    int s = nav || batchsavebutton_ ? h + g : g;
    if (pagevisible())
        s += h + g;
    int n = 0;
    for (dbbuttonty k : actionorder)
        n += buttons_[k] ? 1 : 0;
    return s + n * (g + h) + g;
}

QSize tqvdbbutton::sizeHint() const
{
    if (orientation_ == dbtHorizontal)
        return {600, layoutheight()};
    return {110, layoutheight()};
}

QSize tqvdbbutton::minimumSizeHint() const { return {0, layoutheight()}; }

// Places all children by hand from the bar's width, the gap and the button height, so whatever
// changes one of these or the set of children must call it.
void tqvdbbutton::layoutbar()
{
    std::vector<QWidget *> nav;
    for (dbbuttonty k : navigationorder)
        if (buttons_[k])
            nav.push_back(buttons_[k]);
    std::vector<QWidget *> act;
    for (dbbuttonty k : actionorder)
        if (buttons_[k])
            act.push_back(buttons_[k]);
    // Besides saving work, this keeps the divisor m of the horizontal branch at 1 or more.
    if (act.empty() && !pagevisible())
        return;
    const int W = width(), g = buttongap_, h = buttonheight_;
    if (orientation_ == dbtVertical) {
        if (batchsavebutton_)
            nav.push_back(batchsavebutton_);
        const int n = static_cast<int>(nav.size());
        if (n > 0) {
            // The buttons share the width left after n + 1 gaps: at width 110, gap 2 and four
            // buttons, w is (110 - 10) / 4 = 25 and they start at 2, 29, 56 and 83.
            const int w = (W - (n + 1) * g) / n;
            for (int k = 0; k < n; ++k)
                nav[static_cast<size_t>(k)]->setGeometry((k + 1) * g + k * w, g, w, h);
        }
        bool anynav = false;
        for (dbbuttonty k : navigationorder)
            anynav = anynav || buttons_[k];
        int s = anynav ? h + g : g;
        if (pagevisible()) {
            const int w = (W - g) / 2;
            rowperpagebox_->setGeometry(g, g + h, w, h);
            pagebox_->setGeometry((W - g) / 2 + g, g + h, w, h);
            s += h + g;
        }
        for (int k = 0; k < static_cast<int>(act.size()); ++k)
            act[static_cast<size_t>(k)]->setGeometry(g, s + (k + 1) * g + k * h, W - 2 * g, h);
    } else {
        // The navigation buttons are squares of half the height stacked in pairs: first above
        // previous at the left edge, last above next at the right.
        const int q = h / 2;
        if (buttons_[dbb_first])
            buttons_[dbb_first]->setGeometry(g, g, q, q);
        if (buttons_[dbb_prev])
            buttons_[dbb_prev]->setGeometry(g, g + q, q, q);
        if (buttons_[dbb_last])
            buttons_[dbb_last]->setGeometry(W - g - q, g, q, q);
        if (buttons_[dbb_next])
            buttons_[dbb_next]->setGeometry(W - g - q, g + q, q, q);
        if (batchsavebutton_)
            batchsavebutton_->setGeometry(W - g - q, g, q, q);
        const int m = static_cast<int>(act.size()) + (pagevisible() ? 1 : 0);
        // The m + 3 gaps are the two outer ones, one after the left squares and one after each
        // slot. At width 600, height 24, gap 2 and five slots, w is (600 - 24 - 16) / 5 = 112; the
        // slots run from 16 to 584 and the right squares start at 586.
        const int w = (W - 2 * q - g * (m + 3)) / m;
        int k = 0;
        for (; k < static_cast<int>(act.size()); ++k)
            act[static_cast<size_t>(k)]->setGeometry(g + q + (k + 1) * g + k * w, g, w, h);
        if (pagevisible()) {
            // The two boxes share the slot after the last action button.
            const int x = g + q + (k + 1) * g + k * w;
            // The second box takes what is left, so an odd pixel is not lost: a slot of 113 with
            // gap 2 splits into 55 and 56.
            const int half = (w - g) / 2;
            rowperpagebox_->setGeometry(x, g, half, h);
            pagebox_->setGeometry(x + half + g, g, w - half - g, h);
        }
    }
    // Tells the surrounding layout to ask for the size hints again, since the height may have
    // changed with the buttons, gap or orientation.
    updateGeometry();
}
