#pragma once
// The document-window frame shared by sales, purchasing, returns, delivery
// orders and consignment: a docked window over one header dataset with the
// vertical button bar, the paged header list (100 rows per page, opened on
// its last page), the save of the document under the one save guard, the
// audit rows of editing and deleting a saved document with the kind's log
// code, the read-only switch, one state file per kind, the supervisor
// approval for a right the user lacks and the close question.
//
// A window sets its kind once in its constructor (state file, caption, log
// code) and fills the hooks; it never asks for a mode number again.
#include "app/childform.h"
#include "app/logtransactions.h"
#include "dataentry/dbbuttonhandler.h"
#include "dataentry/engine/docmodule.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QSplitter;
class tauthorityapproval;
class tdbpagedlist;
class tqvdbbutton;
namespace kit {
class DataSet;
class DbGrid;
class DbImage;
class SqlQuery;
class SqlTransaction;
class StatFile;
class tmysqlconnection;
} // namespace kit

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

protected:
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
    virtual tlisttexts listtexts() const = 0;
    // After the list opened or paged.
    virtual void listopened() {}
    // The checks before the save; false refuses it (the window has shown why).
    virtual bool checkbeforesave() { return true; }
    // Writes the document inside the frame's save guard; false after a
    // database error whose text saveerror() gives (the window's own parts are
    // rolled back by then).
    virtual bool savedocument() = 0;
    virtual QString saveerror() const { return {}; }
    // After a committed save.
    virtual void aftersave() { makereadonly(true); }
    // Closing while a document is entered or edited: false keeps the window
    // open without running the cancel.
    virtual bool mayclosewhileediting() const { return true; }

    bool closequery(kit::ModalResult &result) override;

private:
    tdockind kind_;
    const tdocmode *mode_ = nullptr;
    std::unique_ptr<tdbpagedlist> list_;
    std::unique_ptr<tauthorityapproval> approval_;
    bool readonly_ = true;
    bool lastsaveok_ = false;
};
