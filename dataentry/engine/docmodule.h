#pragma once
// The base of every document module: a document of one kind (a stock
// adjustment, a stock move, an assembly, an invoice ...) without its window.
//
// A kind is a `const` row, tdocmode: its table family, its rights, its
// counter, its audit code and the window its audit rows name, its report
// template and state file, its list statements. A module reads its row and
// never asks for a mode number: where kinds differ, the row has a field.
//
// The base keeps what every document does the same way:
// - the rights of the user (a right id, a list right such as the divisions
//   the user may use) and the kind's own rights, the prefix and an item;
// - the number: drawn from the division's counter when a new document gets
//   its division, given back on cancel or when the division changes. One
//   rule: a number this document drew and no committed save kept goes back,
//   and the counter goes down only while it still is that number, compared
//   inside the counter's lock (a number another station drew meanwhile stays
//   used, as a gap);
// - the save as one template: the checks, then the header, lines, stock and
//   postings under one save guard, the audit row, the commit; a refusal or a
//   database error rolls all of it back and leaves one result (text keys,
//   the detail they concern, the field to correct);
// - the delete: the audit row, the document's stock rows and journal lines
//   through the stock ledger and the journal writer, its lines and header,
//   in one transaction;
// - the audit rows of editing and deleting a saved document, with the row's
//   code and window name.
// Messages are not shown here: a window listens to refused() and reads
// result().
#include "app/helpers.h"
#include "app/logtransactions.h"
#include "dataentry/engine/divisioncounter.h"
#include "dataentry/engine/docfamily.h"
#include "dataentry/engine/savewitness.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// The rights every document reads, whatever its kind.
namespace docright {
inline constexpr const char *datelocked = "001001";       // date and time of documents locked
inline constexpr const char *workingdate = "001003";      // new documents take the working date
inline constexpr const char *divisions = "003001";        // divisions the user may use (empty: all)
inline constexpr const char *defaultdivision = "003002";  // the user's default division
inline constexpr const char *divisionlocked = "003003";   // division locked to the default
inline constexpr const char *departements = "004001";     // departements the user may use (empty: all)
inline constexpr const char *departementlocked = "004003"; // departement locked to the default
} // namespace docright

// A kind's own rights: the prefix and an item ("020" + "012").
struct tdocrights {
    const char *prefix;     // "020"
    const char *editsaved;  // edit and delete a saved document (asked of a supervisor when missing)
    const char *autonumber; // new documents are numbered from the division's counter
    // The report rights of its printout: redesign, export, print, preview.
    const char *redesign, *exportfile, *print, *preview;
    // Where a kind has them: deleting a saved document when that is not the
    // edit right, cancelling an entry, printing a printed document again
    // (each asked of a supervisor when missing).
    const char *deletesaved = nullptr;
    const char *cancel = nullptr;
    const char *reprint = nullptr;
};

class tdocmodule;
struct tdoccontext;

// One kind of document.
struct tdocmode {
    const char *kind;       // what it is, for readers and test traces ("stock adjustment")
    int value;              // the window's mode value where one window serves several kinds
    const tdocfamily *family;
    tdocrights rights;
    const char *countercolumn; // the division's counter ("inventoryidno"); its format column follows from it
    int logcode;               // fromtransaction of the edit and delete audit rows; 0: none
    const char *logwindow;     // the window the audit rows name ("tfrminventoryadjustfo")
    const char *classname;     // the window class registered for it
    const char *objectname;    // the window's object name, its section in the state file
    const char *captionkey;
    // The printouts: "transaction/InventoryMoving" (made language specific
    // when printing); the second is nullptr for a kind with one.
    const char *reporttemplate;
    const char *reporttemplate2;
    const char *statefile; // "./config/frminventoryadjust.sta"; kinds of one window share it
    const char *countsql;       // the list's count, without conditions
    const char *listsql;        // the list's header select, without conditions
    bool logsedits = true;      // editing a saved document writes an audit row
    bool deleteswhileediting = false; // the delete runs on a header being edited too
    bool sendsfile = false;           // the document also goes out as a file another database receives
    // Makes the kind's module (a window, a posting run without one, a test).
    tdocmodule *(*make)(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                        tdoccontext context) = nullptr;
    // The window variable whose value picks this kind where one window
    // serves several ("inventorymovingmode"); nullptr for a window of one kind.
    const char *modevariable = nullptr;
    // The window shows the button bar; a window without one (a cashier's
    // screen) drives the same protocol from its own keys.
    bool buttonbar = true;
    // A right of another kind the document's window asks for, as a full id:
    // changing the products themselves (the selling price an assembly sets).
    const char *productright = nullptr;
};

// A kind's right: prefix + item.
QString docmoderight(const tdocmode &mode, const char *item);

// What a document module needs of the program around it; the window fills
// it from the shared data module, a test or a posting run by hand.
struct tdoccontext {
    QString userid;
    std::function<QVariant(const QString &right)> right; // a user right; none stored: invalid
    std::function<bool(const QString &key)> ask;         // a Yes/No question (default No)
    // A line rule refused an entry: the key of its text and what it concerns.
    std::function<void(const QString &key, const QString &detail)> tell;
    std::function<void(const QString &key)> notify;  // a notice by text key ("str_qtyadjusted")
    std::function<QString(const QString &key)> text; // a language text
    std::function<QString(double)> formatreal;       // the display format of numbers (audit rows)
    // The shared product statement ending on ":pid" (aliases matched when
    // wanted), with the user's product-group restriction.
    QString productsql;
    UnitList units;
    QDate currentdate; // the company's working date
    bool usesnproduct = false;
    bool duplicatesn = false;
    bool salesordertoinventory = false;
    bool protectbeforepurchase = false;
    bool generallog = false;
};

// What an entry of a field or line led to.
enum class tdocentry {
    ok,
    empty,
    notfound,  // "str_productnotfound" / "str_notfound"
    duplicate, // answered No to "str_duplicateid"
    refused,   // result() names why
    expired,         // a party no longer active: "str_customerexpired"
    overcreditlimit, // a customer over the credit limit: "str_overcreditlimit"
};

// The outcome of the last refusal or failure: the text keys in the order
// shown, the detail that follows them (a product, a quantity, the
// database's text) and the field to correct.
struct tdocresult {
    QStringList keys;
    QString detail;
    QString focus;
    bool ok() const { return keys.isEmpty(); }
    QString key() const { return keys.value(0); }
};

// The list of a kind's documents as the window pages it: the count and
// the header statement with their conditions, and the values they bind.
struct tdoclist {
    QString countsql, headersql;
    QVariantMap binds;
};

// The number of one document.
class tdocnumbering {
public:
    tdocnumbering(const kit::tmysqlconnection *shared, const char *countercolumn, bool changelog);
    ~tdocnumbering();
    // Draws the next number of `division` (throws as the counter does:
    // nothing is then held).
    tdrawnnumber draw(const QString &division, int maxlength);
    // Gives the held number back (see the rule above); true when the counter
    // went down. Nothing is held afterwards.
    bool giveback();
    // A number of this kind that another part of the program drew for
    // this document: held as if drawn here, so a cancel gives it back.
    void adopt(const QString &division, qint64 counter);
    // A committed save kept the held number; or the document was left
    // without saving and its number is not this module's any more.
    void kept();
    // A number is held that no save kept.
    bool held() const { return held_; }
    const QString &division() const { return division_; }
    qint64 counter() const { return counter_; }
    const tdocumentkind &kind() const { return *kind_; }
    QString format(const QString &division, qint64 counter);

private:
    std::unique_ptr<tdivisioncounter> counters_;
    const tdocumentkind *kind_;
    bool held_ = false;
    QString division_;
    qint64 counter_ = 0;
};

class tdocmodule : public QObject {
    Q_OBJECT
public:
    tdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
               tdoccontext context, QObject *parent = nullptr);
    // A kind whose context carries more than the common one (a struct
    // derived from tdoccontext): the module keeps that whole object, and
    // context() is its common part.
    tdocmodule(const tdocmode &mode, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
               std::shared_ptr<tdoccontext> context, QObject *parent = nullptr);
    ~tdocmodule() override;

    const tdocmode &mode() const { return mode_; }
    // The kind's tables and key columns.
    const tdocfamily &family() const { return *mode_.family; }
    const tdoccontext &context() const { return ctx_; }
    tdoccontext &context() { return ctx_; }
    const tdocresult &result() const { return result_; }
    kit::tmysqlconnection *connection() const { return conn_; }
    kit::SqlTransaction *transaction() const { return trans_; }

    // Rights.
    QVariant right(const QString &id) const;
    bool righton(const QString &id) const { return right(id).toBool(); }
    QString listright(const QString &id) const { return right(id).toString(); }
    QString moderight(const char *item) const { return docmoderight(mode_, item); }
    // New documents are numbered from the counter.
    bool autonumbered() const { return righton(moderight(mode_.rights.autonumber)); }
    // The rights editing and deleting the current saved document need (by
    // default the row's; a kind may ask another for another user's document).
    virtual QString editright() const { return moderight(mode_.rights.editsaved); }
    virtual QString deleteright() const
    {
        return mode_.rights.deletesaved ? moderight(mode_.rights.deletesaved) : editright();
    }

    // The header dataset, the lines' datasets (in the order they are
    // written) and the list.
    virtual kit::SqlQuery *header() const = 0;
    virtual std::vector<kit::DataSet *> details() const = 0;
    QString documentid() const;
    // The number the saved document being edited is stored under, when its
    // id was typed anew; empty otherwise.
    QString savednumber() const;
    bool numberexists(const QString &number) const;
    // The list of the kind's documents as the window shows it, its last
    // document current.
    virtual void openlist() = 0;
    // A stored document by its number, without a window (a posting run):
    // the header and its lines; false when there is none.
    bool opendocument(const QString &number);
    // The lines of the current header.
    virtual void showdetail() = 0;
    // After the header moved to another document: its lines and what
    // follows the header (by default the lines).
    virtual void headermoved() { showdetail(); }

    // Numbering.
    bool numberdrawn() const { return numbering_.held(); }
    bool savefailed() const { return savefailed_; }
    bool editingsaved() const { return editingsaved_; }
    // Draws the number of a new document into the header's id; false with
    // result() "str_transid" and the counter's text when it failed (the id
    // is then empty).
    bool drawnumber(const QString &division);
    // Gives the number back and empties the header's id when one was held.
    // Throws what the counter throws (the document keeps its number).
    bool givebacknumber();
    void forgetnumber() { numbering_.kept(); }
    // The new document takes a number drawn for it elsewhere (of this
    // kind, `counter` of `division`): it is held as a drawn one, kept by
    // the save and given back by a cancel.
    void adoptnumber(const QString &division, qint64 counter) { numbering_.adopt(division, counter); }

    // The steps of the entry a window or a posting run drives, the same for
    // every kind; a kind adds its own to each.
    // A new document: the header appended with its presets.
    virtual void newdocument() {}
    // A saved document is edited. After a failed save the entry goes on as
    // it was before that save: a new document stays new.
    virtual void startedit()
    {
        if (!savefailed_)
            seteditingsaved(true);
    }
    // The entry was cancelled: the lines' changes go.
    virtual void aftercancel() {}
    // The number goes back (before another division is chosen, on cancel)
    // with what the kind's lists show of it.
    virtual void releasenumber() { givebacknumber(); }
    // The line being typed is posted; false when it is refused (a line
    // without product is dropped).
    virtual bool postline() { return true; }
    // The values a new line of `lines` (one of details()) starts with, set
    // once it is appended or inserted, by the window's grid or by the kind.
    virtual void linedefaults(kit::DataSet &lines) {}
    // The values the audit rows show after the id, in the order of the
    // kind's window labels.
    virtual QStringList auditvalues() { return {}; }
    // The list as the user's rights limit it (by default the row's
    // statements, unlimited).
    virtual tdoclist doclist() const;

    // The audit row of editing a saved document: not after a failed save,
    // not for a kind that keeps none. `values` are the texts the window
    // shows after the id. Returns whether one was written (inside the
    // caller's transaction).
    bool writeeditlog(const QStringList &values);
    // The audit row of `action` through `run` (a module sending its
    // statements as text for the change log) or the module's transaction.
    void writelogrow(LogAction action, const QStringList &values, const LogStatementRunner &run = {});

    // The whole save in one transaction (the template above); false after a
    // refusal or a database error with result() telling why and the
    // datasets keeping every change for another attempt. A try the server
    // ended (a deadlock victim, a lock wait timeout, a certification
    // conflict at commit) runs again whole, a few times, with the number it
    // has. True with result() "str_savedconnectionlost" when the document
    // was saved but the connection went after the commit; the document is
    // then read again as the server has it.
    virtual bool save();
    // Deletes the current saved document; `values` are the audit row's.
    // Tried again whole as the save is; true with result()
    // "str_deletedconnectionlost" when the connection went after the
    // commit of the delete. A kind that checks first or deletes its own way
    // overrides it (the window's frame calls the kind's).
    virtual bool deletedocument(const QStringList &values);
    // Told the name of each step of a save before it runs ("start", then
    // the module's own, "commit").
    std::function<void(const char *step)> savestep;
    // After the connection went during the commit of the last save of an
    // edited document (the module's own commit or that of a unit of work
    // it joined): whether that commit went through. Reconnects; false when
    // the server is still away or the save was of a new document.
    bool editcommitted();
    // The caller's own guard is open around the save and the caller commits
    // it (a window's frame, with its own parts in the same transaction): a
    // save that joined it is not over when it returns true. The document
    // stays as entered, and endjoinedsave() tells how the caller's commit
    // went.
    void setcallercommits(bool on) { callercommits_ = on; }
    // The caller's commit went through (`committed`; `lost`: its answer was
    // lost with the connection, so what the rollback handed back to the
    // datasets is read again as the server has it): the save that waited
    // for it ends as a committed one. Or the caller's save failed and
    // rolled back, whether it reached this module's save or not: the save
    // counts as a failed one (the entry goes on as it was).
    void endjoinedsave(bool committed, bool lost = false);

signals:
    // A field or line rule refused an entry or noticed something: the key of
    // its text and what it concerns.
    void refused(const QString &key, const QString &detail);
    void noticed(const QString &key);
    // The totals of the lines changed.
    void totalschanged();

protected:
    // The steps of the save, in order, all inside the save guard; a false
    // refuses the save (the step has called refuse()). A step that finds
    // nothing to do for its kind keeps the default.
    virtual bool beforesave() { return true; } // outside the guard: editors posted, the run gathered
    virtual bool savechecks() { return true; }
    virtual bool saveheader() { return true; }
    virtual bool savelines() { return true; }
    virtual bool savestock() { return true; }
    virtual bool savepostings() { return true; }
    virtual bool saveothers() { return true; } // what else belongs to the save (a file to send, a price)
    virtual bool saveaudit() { return true; }
    // After the commit (joined: a unit of work of the caller holds it).
    virtual void aftercommit(bool joined) {}
    // After a refused or failed save, and after a committed one.
    virtual void afterfailedsave() {}
    virtual void aftersave() {}
    // A failure other than a database error inside the save (a file that
    // could not be written): the keys it is told with; empty lets it pass.
    virtual QStringList otherfailure(const std::exception &) { return {}; }
    // The checks of a delete inside its transaction, before anything is
    // removed; a false refuses it (the check has called refuse()).
    virtual bool deletechecks() { return true; }
    // The checks after the document's stock rows, journal lines and lines
    // are gone, before its header; a false refuses the delete.
    virtual bool deletechecksafter() { return true; }
    // What the delete removes besides the stock rows, journal lines and the
    // header: the lines of the kind's detail tables by default.
    virtual void deletelines(const QString &id);
    // Removes the header row (by default through the header dataset).
    virtual void deleteheader(const QString &id);
    // After a committed or failed delete.
    virtual void afterdelete(bool deleted) {}
    // After the connection went during the commit: true when the commit is
    // known to have gone through (a new document's header is there).
    virtual bool storedafterloss();
    bool deletedafterloss(const QString &id);
    // The channel of the delete's audit row (empty: the module's transaction).
    virtual LogStatementRunner logrunner() { return {}; }

    // A field or line rule refused an entry, or noticed something: the
    // signal for the windows that listen, and the context's hook.
    void tell(const QString &key, const QString &detail);
    void notice(const QString &key);
    bool refuse(const QStringList &keys, const QString &detail = {}, const QString &focus = {});
    bool refuse(const QString &key, const QString &detail = {}, const QString &focus = {})
    {
        return refuse(QStringList{key}, detail, focus);
    }
    void clearresult() { result_ = {}; }
    tdocresult &resultref() { return result_; }
    void step(const char *name);
    void seteditingsaved(bool on) { editingsaved_ = on; }
    void setsavefailed(bool on) { savefailed_ = on; }
    tdocnumbering &numbering() { return numbering_; }
    bool lostconnection(const std::exception &e) const;
    void savedbutlost(const std::exception &e, bool reread);
    // Marks the saved document of `header` printed, written and committed
    // on its own; `stamping` is set while it is written (the mark is no
    // edit of the document). False when the header holds no saved row, is
    // being edited, has no such mark or is marked already.
    bool markheaderprinted(kit::SqlQuery *header, bool &stamping);

    kit::tmysqlconnection *const conn_;
    kit::SqlTransaction *const trans_;

private:
    std::shared_ptr<tdoccontext> ctxhold_;

protected:
    tdoccontext &ctx_;

private:
    const tdocmode &mode_;
    tdocnumbering numbering_;
    tdocresult result_;
    bool savefailed_ = false;
    bool editingsaved_ = false;
    bool callercommits_ = false;
    bool endpending_ = false; // a joined save waits for the caller's commit
    tsavewitness witness_;    // the token the last save of an edit wrote
    bool writewitness();
    // The end of a committed save: the number kept, the document saved.
    void savecommitted();
    // The datasets dropped and the document read again as stored.
    void rereadstored();
};

// Every document mode on the engine, for the family test and the
// registration of the windows; each layer adds its rows once.
std::vector<const tdocmode *> &docmodes();
void registerdocmode(const tdocmode &mode);
