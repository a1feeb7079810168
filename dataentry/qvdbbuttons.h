#pragma once
// The data-aware button bar that every document and master-data window
// places beside its grid or form: navigation, paging of long header lists,
// new, edit, cancel, save, delete, print, find, filter, refresh,
// export/import and close. Each button runs a local action bound to one of
// the shared actions, so caption, image, hint and shortcut are the same on
// every window.
//
// The bar only drives its linked dataset and fires a before- and an
// after-event per button; the window's business logic lives in its handlers.
// A window implements tdbbuttonhandler (dataentry/dbbuttonhandler.h) and
// hands itself to the bar:
//
//   wbuttons->setsharedactions(frmoptionsfo->actions());
//   wbuttons->setvisiblebuttons({dbb_new, dbb_edit, dbb_save, dbb_cancel, dbb_delete, dbb_close});
//   wbuttons->setdatasource(&sqlcustomer);
//   wbuttons->sethandler(this);           // newrecord, recordsave, ...
//   wbuttons->setstatfile(&tstatfile1, "wbuttons");
//   wbuttons->doopenrecordset();
//
// Single events can also be bound one by one (events_save_onafterexecute =
// ...), as windows with variant handlers do. An unbound event is skipped and
// the action goes on without it. A before-handler refuses edit, cancel, save
// or delete by setting `abortaction`.
#include "dataentry/dbbuttonhandler.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QComboBox;
class QSpinBox;
class QToolButton;
class tsharedactions;

namespace kit {
class DataSet;
class SqlQuery;
class StatFile;
class StatSection;
}

enum dbbuttonty : int {
    dbb_first,
    dbb_prev,
    dbb_next,
    dbb_last,
    dbb_new,
    dbb_edit,
    dbb_save,
    dbb_cancel,
    dbb_delete,
    dbb_print,
    dbb_find,
    dbb_filter,
    dbb_refresh,
    dbb_exportimport,
    dbb_close,
};
constexpr int dbbuttoncount = 15;

// A set of button kinds: bit n for the kind of ordinal n.
class dbbuttonsty {
public:
    constexpr dbbuttonsty() = default;
    constexpr dbbuttonsty(std::initializer_list<dbbuttonty> kinds)
    {
        for (dbbuttonty k : kinds)
            bits_ |= 1u << k;
    }
    static constexpr dbbuttonsty frombits(quint32 bits)
    {
        dbbuttonsty s;
        s.bits_ = bits & ((1u << dbbuttoncount) - 1);
        return s;
    }
    static constexpr dbbuttonsty all() { return frombits(~0u); }
    constexpr quint32 bits() const { return bits_; }
    constexpr bool contains(dbbuttonty k) const { return bits_ & (1u << k); }
    constexpr dbbuttonsty &operator+=(dbbuttonsty o) { bits_ |= o.bits_; return *this; }
    constexpr dbbuttonsty &operator-=(dbbuttonsty o) { bits_ &= ~o.bits_; return *this; }
    constexpr dbbuttonsty &operator*=(dbbuttonsty o) { bits_ &= o.bits_; return *this; }
    friend constexpr dbbuttonsty operator+(dbbuttonsty a, dbbuttonsty b) { return a += b; }
    friend constexpr dbbuttonsty operator-(dbbuttonsty a, dbbuttonsty b) { return a -= b; }
    friend constexpr dbbuttonsty operator*(dbbuttonsty a, dbbuttonsty b) { return a *= b; }
    friend constexpr bool operator==(dbbuttonsty a, dbbuttonsty b) { return a.bits_ == b.bits_; }

private:
    quint32 bits_ = 0;
};
// "{dbb_new, dbb_close}": for messages and test output.
QString dbbuttonsettext(dbbuttonsty set);
// The component name of a kind's button ("fnew").
QString dbbuttonname(dbbuttonty kind);

enum dbbuttonsoptionty : int {
    dbo_confirmdelete,
    dbo_append,
    dbo_confirmupdate,
    dbo_confirmcancel,
    dbo_confirmedit,
};
using dbbuttonsoptionsty = quint32; // bit n for the option of ordinal n
constexpr dbbuttonsoptionsty dbo(dbbuttonsoptionty o) { return 1u << o; }
constexpr dbbuttonsoptionsty dbo_all = 0x1f;

enum orientty { dbtVertical, dbtHorizontal };
enum imageposty { ip_leftcenter, ip_rightcenter, ip_topcenter };

// What the enabled set depends on.
struct tdblinkstate {
    bool active = false;    // datasource, dataset, and the dataset open
    bool bof = true;
    bool eof = true;
    bool editing = false;   // edit or insert state
    bool noedit = false;    // the dataset's controller forbids new, edit, delete
    bool canmodify = true;  // false: the dataset cannot be modified
    bool hasfilter = false; // the dataset carries a filter text
    bool onerow = false;    // at both ends, but not empty: its one row is current
};
// The buttons enabled in that state, limited to the existing ones.
dbbuttonsty dbbuttonsenabled(const tdblinkstate &state, dbbuttonsty existing);
// The state of a dataset as the bar sees it (nullptr: inactive).
tdblinkstate dblinkstate(const kit::DataSet *ds, bool noedit);

// Paging arithmetic shared by the bar and the windows' handlers.
// Pages of `total` rows at `rowperpage` (0 rows: 0 pages); 1 when paging is off.
int dbpagecount(qint64 total, int rowperpage);
struct tdblimits {
    qint64 plimitstart = 0;
    qint64 plimitend = 1073741823;
};
// The limits that show `page` (from 1); paging off (rowperpage <= 0) gives
// 0 and 1073741823.
tdblimits dblimitsforpage(int page, int rowperpage);
// The entries of the page box's list for `page` of `pagecount`: "First",
// the page numbers around the page, "Last" (texts in the current language).
QStringList dbpagelist(int page, int pagecount);
// The page an entry of the page box stands for ("First" and "Last" in
// either language); 0 for a text that is none.
int dbpagefromentry(const QString &entry, int pagecount);

// " limit :plimitstart, :plimitend", appended to paged header queries.
extern const char *const dblimitclause;

// The confirmation questions (also called directly by other windows).
bool confirmdelete();
bool confirmsave();
bool confirmcancel();
bool confirmedit();

// The on-screen keyboard (dataentry/frmkeyboard.h), switched by the main
// window's keyboard button. showkeyboard creates it once, owned by the
// application, and attaches it to the focused widget; called again while it
// exists, it does nothing. freekeyboard frees it.
void showkeyboard();
void freekeyboard();
// Hands showkeyboard/freekeyboard to the main window's keyboard button
// (called once at start-up).
void registerkeyboard();

// The find, filter and export/import dialogs belong to the dialog unit;
// the bar reaches them through these interfaces, created on first use by a
// factory that unit registers.
class tdbfinddialog {
public:
    virtual ~tdbfinddialog() = default;
    // Refills the field list only when the dataset differs from the last one.
    virtual void setdatasource(kit::DataSet *ds) = 0;
    virtual int fieldindex() const = 0;
    virtual void setfieldindex(int index) = 0;
    virtual bool casesensitive() const = 0;
    virtual void setcasesensitive(bool on) = 0;
    virtual bool partial() const = 0;
    virtual void setpartial(bool on) = 0;
    virtual bool allletters() const = 0;
    virtual void setallletters(bool on) = 0;
    virtual void showmodal() = 0;
};

class tdbfilterdialog {
public:
    virtual ~tdbfilterdialog() = default;
    virtual void setdatasource(kit::DataSet *ds) = 0;
    virtual int fieldindex() const = 0;
    virtual void setfieldindex(int index) = 0;
    virtual QString operand() const = 0;
    virtual void setoperand(const QString &op) = 0;
    virtual void showmodal() = 0;
};

class tdbeximdialog {
public:
    virtual ~tdbeximdialog() = default;
    virtual void setdatasource(kit::DataSet *ds) = 0;
    virtual void showmodal() = 0;
};

// Each maker creates the dialog for the bar it serves (usually with the bar
// as parent widget); the bar owns it until the bar is destroyed.
struct tdbbuttondialogfactory {
    std::function<std::unique_ptr<tdbfinddialog>(tqvdbbutton &bar)> find;
    std::function<std::unique_ptr<tdbfilterdialog>(tqvdbbutton &bar)> filter;
    std::function<std::unique_ptr<tdbeximdialog>(tqvdbbutton &bar)> exportimport;
};
void setdbbuttondialogfactory(tdbbuttondialogfactory factory);
const tdbbuttondialogfactory &dbbuttondialogfactory();

class tqvdbbutton : public QWidget {
    Q_OBJECT
public:
    using tdbbuttonevent = std::function<void(tqvdbbutton &sender)>;
    using tfindevent = std::function<void(tqvdbbutton &sender, tfindeventargs &args)>;

    explicit tqvdbbutton(QWidget *parent = nullptr);
    ~tqvdbbutton() override;

    // Controls. A kind's button exists only while it is visible.
    void setbuttonvisible(dbbuttonty kind, bool on);
    bool buttonvisible(dbbuttonty kind) const { return buttons_[kind] != nullptr; }
    void setvisiblebuttons(dbbuttonsty set); // every kind: visible exactly when in the set
    dbbuttonsty existingbuttons() const;
    QToolButton *button(dbbuttonty kind) const { return buttons_[kind]; }
    // The rows-per-page box and the page box, created and removed together.
    void setpagevisible(bool on);
    bool pagevisible() const { return rowperpagebox_ != nullptr; }
    QSpinBox *rowperpagebox() const { return rowperpagebox_; }
    QComboBox *pagebox() const { return pagebox_; }
    QToolButton *batchsavebutton() const { return batchsavebutton_; }

    // The action of a kind's button (nullptr without button or action);
    // without `withkey` the button follows it but takes no key. Setting it
    // without a button of that kind is ignored.
    void setbuttonaction(dbbuttonty kind, const QAction *shared, bool withkey = true);
    const QAction *buttonaction(dbbuttonty kind) const;
    // Binds every button, now and when created later, to the shared action
    // named for its kind (actnew ...). With `twins` (the second bar of a
    // window with two) the buttons take the twins actnew2 ... (the Ctrl+F
    // keys) where they exist, and the others (navigation, close) take no key:
    // their keys stay with the window's first bar, so that each key of the
    // window reaches one action.
    void setsharedactions(const tsharedactions *actions, bool twins = false);
    bool twins() const { return twins_; }

    // Enables exactly the existing buttons of the set; reads back {dbb_close}.
    void setenablebuttons(dbbuttonsty set);
    dbbuttonsty enablebuttons() const { return {dbb_close}; }
    // The existing buttons that are enabled now.
    dbbuttonsty enabledbuttons() const;

    dbbuttonsoptionsty dbbuttonoptions() const { return options_; }
    void setdbbuttonoptions(dbbuttonsoptionsty options) { options_ = options; }
    bool hasoption(dbbuttonsoptionty o) const { return options_ & dbo(o); }

    int buttonheight() const { return buttonheight_; }
    void setbuttonheight(int h);
    int buttongap() const { return buttongap_; }
    void setbuttongap(int g);
    orientty orientation() const { return orientation_; }
    void setorientation(orientty o);
    imageposty imagepos() const { return imagepos_; }
    void setimagepos(imageposty p);

    // The linked dataset.
    void setdatasource(kit::DataSet *ds);
    kit::DataSet *datasource() const { return dataset_; }
    // The dataset's controller forbids new, edit and delete.
    void setdatasetnoedit(bool on);
    bool datasetnoedit() const { return noedit_; }

    // Binds the whole handler protocol to a window (nullptr unbinds it).
    void sethandler(tdbbuttonhandler *handler);

    // Paging.
    int rowperpage() const { return rowperpage_; }
    void setrowperpage(int n); // shown in the box; no event
    int page() const { return page_; }
    void setpage(int n); // when it differs: shown and events_changelimit fired
    int pagecount() const { return pagecount_; }
    void setpagecount(int n) { pagecount_ = n; } // no event, no display

    QString customtablefilter() const { return customtablefilter_; }
    void setcustomtablefilter(const QString &alias) { customtablefilter_ = alias; }

    // The state file: the bar keeps its entries in the section `statvarname`,
    // read and written in the order of `statpriority` among the window's
    // state-file clients (lower first; set it before setstatfile).
    void setstatfile(kit::StatFile *statfile, const QString &statvarname);
    int statpriority() const { return statpriority_; }
    void setstatpriority(int priority) { statpriority_ = priority; }

    // The operations; each is also what its button runs.
    void dofirst();
    void doprior();
    void donext();
    void dolast();
    void donew();
    void doedit();
    // Back into edit after a save that failed: the user asked to save, so
    // the edit question is not asked again.
    void doresumeedit();
    void docancel();
    void dosave();
    void dodelete();
    void doprint();
    void dofind();
    void dofilter();
    void dorefresh();
    void doexportimport();
    void doclose();
    void doopenrecordset();
    // The hidden re-save: asks for the number of records, then batchsave.
    void dobatchsave();
    // Writes up to `count` records again from the current one on, each
    // through the same edit and save path as the Edit and Save buttons (the
    // before-handlers' checks included, without the questions); stops at
    // the end of the dataset, at a refusal or when a save leaves the record
    // in edit state. Returns the number of records written. Nothing is done
    // without a bound after-save handler or without a dataset.
    int batchsave(int count);

    // The rows-per-page values that, entered in turn, reveal the re-save button.
    void setbatchsavesequence(const std::array<int, 4> &values) { batchsequence_ = values; }
    // As if the user entered `n` into the rows-per-page box.
    void enterrowperpage(int n);

    // Fires an event when it is bound and the bar is not being destroyed
    // (the dialogs fire the export/import events through it).
    void fire(const tdbbuttonevent &event);
    void firefind(tfindeventargs &args);

    // Set by a before-handler to stop the edit, cancel, save or delete under
    // way. The bar clears it before each of those before-events, so a
    // refusal never carries over to a later action whose handler does not
    // write it.
    bool abortaction = false;
    // True while the find action runs.
    bool infind = false;

    // The remembered dialog settings.
    int findfield = -1;
    int filterfield = -1;
    QString filteroperand;
    bool findcasesensitive = false;
    bool findpartial = true;
    bool findall = false;

    tdbfinddialog *finddialog() const { return finddialog_.get(); }
    tdbfilterdialog *filterdialog() const { return filterdialog_.get(); }
    tdbeximdialog *eximdialog() const { return eximdialog_.get(); }

    // The events.
    tdbbuttonevent events_first_onbeforeexecute, events_first_onafterexecute;
    tdbbuttonevent events_prev_onbeforeexecute, events_prev_onafterexecute;
    tdbbuttonevent events_next_onbeforeexecute, events_next_onafterexecute;
    tdbbuttonevent events_last_onbeforeexecute, events_last_onafterexecute;
    tdbbuttonevent events_new_onbeforeexecute, events_new_onafterexecute;
    tdbbuttonevent events_edit_onbeforeexecute, events_edit_onafterexecute;
    tdbbuttonevent events_cancel_onbeforeexecute, events_cancel_onafterexecute;
    tdbbuttonevent events_save_onbeforeexecute, events_save_onafterexecute;
    // Before the save's confirmation is asked (abortaction refuses the save
    // without asking).
    tdbbuttonevent events_save_onbeforeconfirm;
    tdbbuttonevent events_delete_onbeforeexecute, events_delete_onafterexecute;
    tdbbuttonevent events_print_onafterexecute;
    tdbbuttonevent events_find_onbeforeexecute, events_find_onafterexecute;
    tfindevent events_find_onfind;
    tdbbuttonevent events_filter_onbeforeexecute, events_filter_onafterexecute;
    tdbbuttonevent events_refresh_onbeforeexecute, events_refresh_onafterexecute;
    tdbbuttonevent events_close_onafterexecute;
    tdbbuttonevent events_exportimport_onbeforeexecute, events_exportimport_onafterexecute;
    tdbbuttonevent events_exportimport_onbeforerowimport, events_exportimport_onafterrowimport;
    tdbbuttonevent events_openrecordset;
    tdbbuttonevent events_changelimit;

    // Recomputes the enabled buttons from the dataset (the datalink does
    // this on every dataset event).
    void updatebuttonstate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void layoutbar();
    void createbutton(dbbuttonty kind);
    void run(dbbuttonty kind);
    void applyimagepos(QToolButton *b, dbbuttonty kind);
    void bindfromshared(dbbuttonty kind);
    void datasetstatechanged();
    void pageboxabouttoshow();
    void pageboxactivated(int index);
    void rowperpageentered();
    void advancebatchcode(int n);
    void revealbatchsave();
    bool runedit(bool ask);
    bool runsave(bool ask);
    void move(const tdbbuttonevent &before, const tdbbuttonevent &after, void (kit::DataSet::*step)());
    void readstat(const kit::StatSection &s);
    void writestat(kit::StatSection &s) const;
    int layoutheight() const;

    std::array<QToolButton *, dbbuttoncount> buttons_{};
    std::array<QAction *, dbbuttoncount> locals_{};
    std::array<QPointer<const QAction>, dbbuttoncount> shared_{};
    QPointer<const tsharedactions> sharedactions_;
    bool twins_ = false;
    QSpinBox *rowperpagebox_ = nullptr;
    QComboBox *pagebox_ = nullptr;
    QToolButton *batchsavebutton_ = nullptr;

    QPointer<kit::DataSet> dataset_;
    std::vector<QMetaObject::Connection> datasetconnections_;
    bool noedit_ = false;
    bool wasediting_ = false;
    // The database refused the bar's save of its auto-applied dataset (the
    // server away): the rows wait in the cache, and Save writes them, Cancel
    // drops them.
    bool refused_ = false;
    int inaction_ = 0; // > 0 while one of the bar's own actions runs
    bool destroying_ = false;

    dbbuttonsoptionsty options_ = dbo_all;
    int buttonheight_ = 24;
    int buttongap_ = 4;
    orientty orientation_ = dbtVertical;
    imageposty imagepos_ = ip_rightcenter;
    int statpriority_ = 0;
    int rowperpage_ = 0;
    int page_ = 0;
    int pagecount_ = 0;
    QString customtablefilter_;

    std::array<int, 4> batchsequence_{12, 34, 56, 7890};
    int batchprogress_ = 0;

    std::unique_ptr<tdbfinddialog> finddialog_;
    std::unique_ptr<tdbfilterdialog> filterdialog_;
    std::unique_ptr<tdbeximdialog> eximdialog_;
};
