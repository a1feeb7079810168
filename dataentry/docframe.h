#pragma once
// The document-window frame shared by sales, purchasing, returns, delivery
// orders and consignment: a docked window over one header dataset with the
// vertical button bar, the paged header list (100 rows per page, opened on
// its last page), the save of the document under the one save guard, the
// audit rows of editing and deleting a saved document with the kind's log
// code, the read-only switch, one state file per kind, the supervisor
// approval for a right the user lacks and the close question.
//
// A window over a document module gives the frame its module once
// (setmodule: the mode row, the header and the paged list) and the frame
// runs the protocol every document shares: new, edit with the audit row
// and the supervisor approval of a missing right, cancel with the number
// given back, delete through the module, printing with the row's
// templates and report rights, the read-only switch of the editors and the
// line grid it registered, the totals boxes and the texts. A window adds
// what is its own through the hooks (documentstarted, editstarted,
// cancelled, showheader, beforeprint ...). A row without the button bar
// drives the same protocol through run() from the window's own keys.
//
// A window sets its kind once in its constructor (state file, caption, log
// code) and fills the hooks; it never asks for a mode number again.
#include "app/childform.h"
#include "app/logtransactions.h"
#include "dataentry/dbbuttonhandler.h"
#include "dataentry/engine/docmodule.h"

#include "kit/widgets/dbgrid.h"

#include <QKeySequence>
#include <map>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSplitter;
class tauthorityapproval;
class tdbpagedlist;
class tqvdbbutton;
namespace kit {
class DataSet;
class DbGrid;
class Field;
class DbImage;
class SqlQuery;
class SqlTransaction;
class StatFile;
class tmysqlconnection;
} // namespace kit
namespace kelvo {
class TKelvo;
class tkelvodatasource;
class tkelvolookupbuffers;
} // namespace kelvo
namespace rules {
class tkelvodatasources;
}

// A column of a document's line grid: its field, its kind, the key of its
// title (also the field's label in the find and filter dialogs), and
// whether the rules alone fill it.
struct tdoclinecolumn {
    const char *field;
    kit::GridColumnKind kind;
    const char *titlekey;
    bool readonly = false;
};

// A box of the totals bar below the lines: its object name and its text.
struct tdoctotal {
    const char *name;
    std::function<QString()> value;
};

// The steps of the protocol a window's own keys reach when its row leaves
// the button bar out (and a test or a posting run's check).
enum class tdocaction { create, edit, save, cancel, remove, print, first, prior, next, last };

// What a kind of document tells the frame about itself.
struct tdockind {
    QString statefile;  // "./config/frmsales.sta"
    QString captionkey; // "cap_sales"
    int logcode = 0;    // fromtransaction of the audit rows; 0: the kind keeps none
    QString logwindow;  // the window named in the audit summary ("tfrmsalestransfo")
    // The window's object name, its section in the state file (empty: after
    // the state file's name); kinds sharing a state file keep apart by it.
    QString objectname;
};

class tdocframefo : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    explicit tdocframefo(QWidget *parent = nullptr);
    ~tdocframefo() override;

    const tdockind &kind() const { return kind_; }
    // The mode row the window was made for (nullptr: a window that set its
    // kind by hand).
    const tdocmode *mode() const { return mode_; }
    kit::tmysqlconnection *connection() const;
    kit::SqlTransaction *transaction() const;
    QString userid() const;
    // A right of the current user (invalid when none is stored or nobody
    // is logged in).
    QVariant userconfig(const QString &id) const;
    bool userright(const QString &id) const { return userconfig(id).toBool(); }

    tqvdbbutton *wbuttonsdetail = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    // The client area right of the button bar; windows put their parts here.
    QWidget *wclient = nullptr;
    // The column of the button bar; a window may add a picture below the bar.
    QSplitter *leftpanel = nullptr;

    // Read-only while browsing the list, editable while a document is
    // entered or edited. Windows extend it with their own widgets and lock
    // rights and call the frame's.
    virtual void makereadonly(bool readonly);
    // One editor following the read-only switch: a lock right the user holds
    // keeps it read-only in every state and out of the Tab order.
    void followlock(QWidget *editor, bool readonly, const QString &lockright = {});
    bool readonly() const { return readonly_; }
    // Leaving `grid` (from a cell or its editor) posts the line being typed
    // through the module, or drops it when the module will not post it (no
    // product, no quantity); a question or a menu opened meanwhile is no
    // leaving. A grid of other rows gives its own `settle` for the row being
    // typed in place of the module's line.
    void postlinewhenleaving(kit::DbGrid *grid, kit::DataSet *lines, std::function<void()> settle = {});

    // A right the user lacks, granted case by case: true when the user
    // holds it or a supervisor approved it for this document (the approval
    // is then pending until approvaldone()).
    bool needright(const QString &right, const QString &reference);
    bool approvalgranted() const;
    // After the approved action (a posted, deleted or cancelled header).
    void approvaldone();
    // The approval dialog's driver (tests answer it).
    tauthorityapproval &approval();

    // Button-bar protocol shared by the document windows.
    void openrecordset(tqvdbbutton &bar) override;
    void changelimit(tqvdbbutton &bar) override;
    void recordbeforeconfirmsave(tqvdbbutton &bar) override;
    void recordbeforesave(tqvdbbutton &bar) override;
    void recordsave(tqvdbbutton &bar) override;
    void closeform(tqvdbbutton &) override { tdockform::closeform(); }

    // A second button bar of the window (over its lines), bound to the
    // twin actions: it takes the Ctrl+F keys, the header bar the plain ones,
    // so each key of the window reaches one action.
    tqvdbbutton *makelinebar(const QString &name);

    // A cell value a grid of the window refused is told to the user: a
    // number column says the text is no number, others give the grid's text.
    void saycellrefusals(kit::DbGrid *grid);

    // The last save's result (tests and the windows' after-save steps).
    bool lastsaveok() const { return lastsaveok_; }

    // The document module the window is over (nullptr: a window that keeps
    // its own life cycle).
    tdocmodule *docmodule() const { return module_; }
    // What every document module needs of the program: the user and his
    // rights, the questions and messages, the number format, the shared
    // product statement (`productaliases`: matched by alias too), units and
    // the company's switches.
    static tdoccontext doccontext(bool productaliases);
    // An amount in the options' display format of numbers.
    static QString displayreal(double value);

    // One step of the protocol, as the bar's button runs it; true when it
    // came to its end (a new or edited document is entered, a save
    // committed, a cancel or delete done, a printout made).
    bool run(tdocaction action);
    // A key of the window reaching a step (a window without the bar).
    void bindkey(const QKeySequence &key, tdocaction action);
    // A stored document by its number, shown read-only as after paging to
    // it; false when there is none (the window then shows nothing).
    bool opendocument(const QString &number);

    // The totals boxes from their values.
    void showtotals();
    // Those of the boxes given alone.
    void showtotalboxes(std::initializer_list<const QLineEdit *> boxes);
    // The printouts of the row, in its order (nullptr past them).
    kelvo::TKelvo *report(int index = 0) const;
    // Prints the current document with `report`: the window's beforeprint
    // first; false when there is nothing to print or it refused.
    bool printdocument(kelvo::TKelvo *report);

    // The protocol.
    void newrecord(tqvdbbutton &bar) override;
    void beforeeditrecord(tqvdbbutton &bar) override;
    void editrecord(tqvdbbutton &bar) override;
    void beforecancelrecord(tqvdbbutton &bar) override;
    void cancelrecord(tqvdbbutton &bar) override;
    void recordbeforedelete(tqvdbbutton &bar) override;
    void printrecord(tqvdbbutton &) override { printdocument(report()); }
    void updatelang() override;

protected:
    // The row being entered in a side grid the focus left: posted when it
    // holds what it needs (`keep`), else dropped.
    static void leaverow(kit::DataSet *ds, bool keep);
    // F11 in the amount column `field` of a payment grid fills in what
    // `rest` gives, the row put into edit first.
    void restkey(kit::DbGrid *grid, const QString &field, std::function<double()> rest);
    // A unit column of another grid: the units of `product`'s chain, as the
    // lines' unit column offers them.
    void bindunitcolumn(kit::GridColumn &g, kit::DataSet *product);
    void fillunits(kit::DataSet *product);
    // Called once by the window's constructor: the kind and the header
    // dataset the bar and the list work on.
    void setkind(const tdockind &kind);
    // The kind from the mode row: state file, caption, audit code and
    // window, object name.
    void setmode(const tdocmode &mode);
    // A right of the mode's kind: its id (prefix and item), and whether the
    // user holds it.
    QString moderightid(const char *item) const { return mode_ ? docmoderight(*mode_, item) : QString(); }
    bool moderight(const char *item) const;
    // The report rights of the mode's printouts, as the report action.
    uint reportaction() const;
    void setheader(kit::SqlQuery *countquery, kit::SqlQuery *headerquery);
    // The module the window is over: its mode row (or `row`, a row of the
    // same kind the window was opened for), its header and the list's
    // count. Without the bar in the row the bar is hidden; its protocol
    // stays (run()).
    void setmodule(tdocmodule &module, kit::SqlQuery *countquery, const tdocmode *row = nullptr);

    // The header's editors: made, named, bound to the header's `field`
    // (none for an empty one) and following the read-only switch with the
    // lock right.
    template <class Editor>
    Editor *headereditor(QWidget *parent, const char *name, const QString &field, const QString &lockright = {})
    {
        auto *e = new Editor(parent);
        e->setObjectName(QString::fromLatin1(name));
        if (!field.isEmpty() && module_)
            e->setField(headerset(), field);
        follow(e, lockright);
        return e;
    }
    // The module's header as the editors bind it.
    kit::DataSet *headerset() const;
    // An editor of the window following the read-only switch.
    void follow(QWidget *editor, const QString &lockright = {});
    // A label whose text is a language key: a label text ("lbl_") or a
    // string ("str_").
    QLabel *textlabel(QWidget *parent, const char *name, const char *key);
    // The lines' grid over the module's `lines`: the product column picks
    // from the product finder, the unit column drops the units of the
    // current line's product (`product`, the module's product of the line),
    // the serial and expiry columns are hidden when the company keeps no
    // serials (or, with `hideserials` false, read-only), the titles from
    // the columns' keys; `adjust` puts what a window adds to a column.
    kit::DbGrid *linegrid(QWidget *parent, kit::DataSet *lines, const std::vector<tdoclinecolumn> &columns,
                          kit::DataSet *product, const std::function<void(kit::GridColumn &)> &adjust = {},
                          bool hideserials = true);
    // A grid of the document's lines that the user adds rows to and removes
    // them from, as every line grid: its new rows take the module's line
    // defaults, the row being typed is posted through the module before
    // another starts, and a row left untouched goes at the save.
    void bindlinerows(kit::DbGrid *grid, kit::DataSet *lines);
    // Another grid of the document (payments, expenses ...) that the user
    // adds rows to and removes them from by the same keys; its rows post
    // as they are, and a row left untouched goes at the save.
    void bindrows(kit::DbGrid *grid);
    // Labels of fields the find and filter dialogs show: field, key.
    void fieldtitles(kit::DataSet *ds, std::vector<std::pair<const char *, const char *>> titles);
    // The totals bar: a "str_total" label and the boxes; `stretch` puts
    // the room between them.
    QWidget *totalsbar(QWidget *parent, std::vector<tdoctotal> boxes, bool stretch = true);
    QLineEdit *totalline(const char *name) const;
    // One box of the totals a window lays out itself, shown by showtotals()
    // as the bar's are.
    QLineEdit *addtotal(QWidget *parent, tdoctotal box);
    // The row's printouts over the datasets named for their templates,
    // keeping their printer in the state file, the units as a lookup.
    void buildreports(const std::vector<std::pair<const char *, kit::DataSet *>> &sources);
    // The report variables "BigUnit" and "SmallUnit": the current line's
    // quantity through its product's unit chain.
    void setunitvariables(kelvo::TKelvo *report, kit::DataSet *lines, kit::SqlQuery *product);
    // Where the keyboard goes in a new document: the first of `editors` that
    // takes it, else `last`.
    void setnewfocus(std::vector<QWidget *> editors, QWidget *last);
    // The division a new document starts with counts as chosen once the
    // user leaves `editor` without choosing one: the entry rule
    // of the header's `field` runs then, so that a user who draws numbers
    // gets the division's next one. A document still without a number when
    // it is saved draws it then from the division it stands on.
    void presetdivision(QWidget *editor, const char *field);
    // A save runs (the header's moves then are the save's).
    bool saving() const { return saving_; }
    // After a committed save: the saved header placed again, as saving() (its
    // lines stay as saved), so that the first document of a list that was
    // empty can be edited and deleted at once.
    void placesaved();
    // The picture below the button bar: `field` of `source` when the company
    // shows pictures in its documents (`showpicturetransaction`), stretched
    // and greyed by its switches `picturestretched` and `picturegrayed`;
    // the bar takes the window's growth, the picture keeps its height. With
    // pictures off: no picture when keepwhenoff is false, else one bound to
    // nothing with its area collapsed. Called once per window.
    kit::DbImage *addpicture(kit::DataSet *source, const QString &field, bool keepwhenoff);
    // A read-only, right-aligned box a total is shown in (never focused).
    static QLineEdit *totalbox(QWidget *parent, const char *name);
    // Reads the state file and puts the bar's options from the shared
    // options; run after the window has built its widgets.
    void applyframeoptions();

    // Hooks of a window's own.
    // The list's count and header statements and the values they bind.
    struct tlisttexts {
        QString countsql, headersql;
        QVariantMap binds;
    };
    // By default the module's list.
    virtual tlisttexts listtexts() const;
    // After the list opened or paged: by default on its last document.
    virtual void listopened();
    // The header shows another document (or none): the window's own parts
    // follow it.
    virtual void showheader() {}
    // After the module's presets of a new document, of an edit, and of a
    // cancel (the list then back as the database has it).
    virtual void documentstarted() {}
    virtual void editstarted() {}
    virtual void cancelled() {}
    // After a committed delete: by default the list's last document.
    virtual void documentdeleted();
    // Before a printout: report variables; false refuses it.
    virtual bool beforeprint(kelvo::TKelvo &) { return true; }
    // After a run of the printout: `printed` when it ended in printed output.
    virtual void afterprint(kelvo::TKelvo &, bool printed) {}
    // Before the save's question, and again before the checks of the save:
    // the line being typed is entered and the totals the question confirms
    // are computed afresh; false refuses the save (the window has shown
    // why). By default the line being typed in each grid of lines is
    // posted (a line left untouched dropped) and the totals boxes are shown
    // again.
    virtual bool preparesave();
    // The checks before the save; false refuses it (the window has shown why).
    virtual bool checkbeforesave() { return true; }
    // Writes the document inside the frame's save guard; false after a
    // database error whose text saveerror() gives (the window's own parts are
    // rolled back by then).
    // By default the module's save and the text of its result.
    virtual bool savedocument();
    virtual QString saveerror() const;
    // After a committed save.
    virtual void aftersave() { makereadonly(true); }
    // Closing while a document is entered or edited: false keeps the window
    // open without running the cancel.
    virtual bool mayclosewhileediting() const { return true; }

    bool closequery(kit::ModalResult &result) override;
    // A document being entered is cancelled when the window closes.
    void onclose() override;
    // The message of a refusal.
    static void message(const QString &text);
    // A rate's field refuses a value below zero, which would turn every
    // price and posting round, with "str_ratenegative" (0 keeps the amounts
    // as they are); `emptyaszero`: an emptied box is stored as 0.
    static void refusenegativerate(kit::Field &f, bool emptyaszero = false);

private:
    tdockind kind_;
    const tdocmode *mode_ = nullptr;
    std::unique_ptr<tdbpagedlist> list_;
    std::unique_ptr<tauthorityapproval> approval_;
    bool readonly_ = true;
    bool lastsaveok_ = false;
    bool saving_ = false;
    tdocmodule *module_ = nullptr;
    // Each printout's last run: the document it printed and whether a copy
    // left it, for what the preview it left open prints later.
    struct tprintrun {
        QString id;
        bool inrun = false;
        bool printed = false;
        QPointer<kelvo::TKelvo> report;
    };
    std::map<const kelvo::TKelvo *, tprintrun> printruns_;
    void watchprints(kelvo::TKelvo &report);
    struct tfollower {
        QPointer<QWidget> editor;
        QString lockright;
    };
    std::vector<tfollower> followers_;
    std::vector<std::pair<QPointer<QLabel>, QString>> labels_;
    std::vector<std::pair<kit::DataSet *, std::vector<std::pair<const char *, const char *>>>> fieldtitles_;
    struct tlines {
        kit::DbGrid *grid = nullptr;
        kit::DataSet *lines = nullptr;
        std::vector<tdoclinecolumn> columns;
        bool hideserials = true;
    } lines_;
    kit::DataSet *units_ = nullptr;
    std::vector<QPointer<kit::DbGrid>> rowgrids_;
    std::vector<std::pair<QPointer<QLineEdit>, std::function<QString()>>> totals_;
    std::vector<kelvo::TKelvo *> reports_;
    rules::tkelvodatasources *reportsources_ = nullptr;
    kelvo::tkelvolookupbuffers *reportlookups_ = nullptr;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> sourceitems_;
    std::vector<QPointer<QWidget>> newfocus_;
    QPointer<QWidget> newfocuslast_;
    QString presetdivision_;
    // A new document without a number, of a user the division numbers.
    bool wantsnumber() const;
    // The editor holding the focus enters what was typed in it.
    void committyped();
    void keeppresetdivision();
    // The save of such a document draws the number of the division it
    // stands on (a locked division box is never left); false when the draw
    // failed (told).
    bool drawpresetnumber();
    void setreportfiles();
};
