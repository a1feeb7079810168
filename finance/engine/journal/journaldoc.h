#pragma once
// Manual journals and closing journals without their windows.
//
// A journal is a numbered header (table journal, or journalclose for a
// closing) and any number of lines, each debiting or crediting one account.
// The lines are rows of journaltrans and are written only by the journal
// writer: a save removes the journal's stored lines and writes the lines of
// the document again, so the stored lines are always the document's. The
// lines dataset is the document's working copy; it is never applied.
//
// The two kinds are rows (tjournalkind): the header table and its list, the
// approval column, the sign of the balance and whether the account look-up
// follows the user's account groups. A closing adds a retained-earnings
// account on its header and the fill (tjournalclosemodule).
//
// Numbers come from the division's journal counter, one series for manual
// journals, closings and giro executions. A number used by a journal, a
// closing or any journal line is refused for a new journal; an edited
// journal keeps its number.
//
// Approval: a journal entered by a user whose journals need approval is
// stored unapproved, its lines too; approving sets the header and every
// line, in one transaction, and refuses a journal changed or deleted
// meanwhile. Closed books (see journallines.h) are the writer's: a save,
// delete or approval of lines in a closed period is refused and names the
// closing.
#include "dataentry/engine/docmodule.h"
#include "ledger/journal/journallines.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
} // namespace kit

// The journal rights (prefix "100").
namespace journalright {
inline constexpr const char *seeothers = "100002";    // the list shows other users' journals
inline constexpr const char *editown = "100003";
inline constexpr const char *editothers = "100004";
inline constexpr const char *deleteown = "100005";
inline constexpr const char *deleteothers = "100006";
inline constexpr const char *cancel = "100007";       // cancel an entry (and give its number back)
inline constexpr const char *reprint = "100012";
inline constexpr const char *accountgroups = "100023"; // the account groups a manual journal may use
inline constexpr const char *needsapproval = "100025"; // the user's journals wait for approval
} // namespace journalright

// What differs between a manual journal and a closing journal.
struct tjournalkind {
    const tdocmode *mode;
    bool approvalcolumn; // the header has `approved`; the lines follow it
    int balancesign;     // +1: debits - credits; -1: credits - debits
    bool accountgroups;  // the account look-up keeps to the groups of right "100023"
    bool headeraccount;  // the header names a retained-earnings account
    const char *orderby; // of the list
};

extern const tdocmode journalmode;
extern const tdocmode journalclosemode;
extern const tjournalkind journalkind;
extern const tjournalkind journalclosekind;

// The sums of the lines and the kind's balance.
struct tjournaltotals {
    double debit = 0;
    double credit = 0;
    double balance = 0;
    int count = 0;
};

// The balance counts as 0 strictly inside (-0.0001, 0.0001).
bool journalbalanced(double balance);

class tjournalmodule : public tdocmodule {
    Q_OBJECT
    friend class tjournalapprovals;

public:
    tjournalmodule(const tjournalkind &kind, kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                   tdoccontext context, QObject *parent = nullptr);
    ~tjournalmodule() override;

    const tjournalkind &journalkind() const { return kind_; }
    QString message() const { return result().key(); }
    QString error() const { return result().detail; }
    kit::SqlQuery *header() const override { return sqljournal; }
    std::vector<kit::DataSet *> details() const override;

    // The divisions the user may choose.
    void openlists();
    // The list's statements with the user's conditions (own journals
    // without "100002", the locked division with "003003") and their values.
    using tlisttexts = tdoclist;
    tlisttexts listtexts() const;
    tdoclist doclist() const override { return listtexts(); }
    void openlist() override; // the whole list, unpaged

    // Header.
    void newdocument() override;
    // A division entered: a new journal under automatic numbering draws its
    // number (refused when the counter failed, message() says why).
    tdocentry choosedivision(const QString &division);
    void givebacknumber(); // before the division list opens and on cancel
    void releasenumber() override { givebacknumber(); }
    // A typed number: refused ("str_transidexists") when any journal,
    // closing or journal line has it.
    tdocentry enternumber(const QString &number);
    bool numberused(const QString &number) const;
    void startedit() override; // a saved journal is being edited
    void aftercancel() override;
    QString transid() const;
    QDate documentdate() const;
    QTime documenttime() const;
    // The moment the lines are dated with: the date, the time, the clock's
    // milliseconds.
    QDateTime linemoment() const;
    // Whose document it is, and the right its edit and delete need.
    bool own() const;
    QString editright() const override;
    QString deleteright() const override;

    // Lines (the current row of sqljournaldetail).
    void showdetail() override; // the stored lines of the current header
    void newline();             // a line appended (or the one being inserted) with its defaults
    void linedefaults(kit::DataSet &lines) override;
    // An account typed into the current line: its name, amounts back to 0;
    // notfound (told "str_notfound") when the chart has no such account
    // (or it is outside the allowed groups).
    tdocentry enteraccount(const QString &account);
    bool accountexists(const QString &account) const;
    // The leave step: a line with an account and an amount above 0 is
    // posted, any other pending line cancelled. False when nothing was posted.
    bool postline() override;
    void getsummary();
    const tjournaltotals &totals() const { return totals_; }
    bool balanced() const { return journalbalanced(totals_.balance); }
    // The lines as the save writes them.
    std::vector<tjournalline> documentlines() const;

    // The whole save in one transaction; refused with nothing written:
    // "str_transid"+"str_notblank" (no number), "str_notbalance",
    // "str_product"+"str_notblank" (no line), "str_invalidnumber" (an
    // amount below 0, detail the account), "str_notfound" (an account not
    // in the chart, detail the account), "str_transidexists" (a number
    // used), "str_booksclosed" (a closed period, detail names the closing),
    // "str_rollbackmsg" (a database error, detail its text).
    using tdocmodule::save;
    // The current saved journal with its lines and the audit row, in one
    // transaction; refused ("str_journalchanged") when it was changed
    // (approved) or deleted meanwhile.
    bool deletedocument(const QStringList &values) override;
    // Approves (or unapproves) journal `jtid`: its header with the
    // approver's remark and every line, in one transaction; refused
    // ("str_journalchanged") when it was deleted or its approval changed
    // meanwhile, ("str_booksclosed") in a closed period.
    bool approve(const QString &jtid, bool approved, const QString &remark);
    // The same from a list that showed the journal with approval `seen`:
    // also a remark alone (approval left as seen).
    bool approve(const QString &jtid, bool approved, const QString &remark, bool seen);
    // A line read from a file, its fields as the file gave them: its account
    // looked up (its amounts kept, whatever order the file wrote them in);
    // false with result() for a line that cannot post: no account
    // ("str_accountnotblank"), an account not in the chart ("str_notfound"),
    // an amount below 0 or none at all ("str_invalidnumber").
    bool importline();
    // The audit row values the window shows: debits, credits, balance.
    QStringList logvalues() const;
    QStringList auditvalues() override { return logvalues(); }

    kit::SqlQuery *const sqljournal;
    kit::SqlQuery *const sqljournalcount;
    kit::SqlQuery *const sqljournaldetail;
    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqlfindaccount;

protected:
    bool beforesave() override;
    bool savechecks() override;
    bool saveheader() override;
    bool savepostings() override;
    void afterfailedsave() override;
    void aftersave() override;
    void deletelines(const QString &) override {} // the writer removes the lines
    // The kind's own checks inside the save guard.
    virtual bool closingchecks() { return true; }
    bool refuseclosed(const tclosedbooks &e);
    void setline(const char *field, const QVariant &value);
    // Every line of the working copy goes (no pending line left).
    void clearlines();
    // Appends a posted line on `account`.
    void appendline(const QString &account, double debit, double credit);

    tjournaltotals totals_;

private:
    void stamp(kit::DataSet &ds);
    QString lineapproval() const;

    const tjournalkind &kind_;
    QString editnumber_; // the number of the saved journal being edited
    QVariant loadedapproved_;
    std::vector<tjournalline> lines_; // the lines of the running save
    bool stamping_ = false;
};

// The list of journals waiting for approval, the lines of the current one,
// and approving or deleting it through a journal module (rights, audit row,
// closed books and the journal changed meanwhile are the module's).
class tjournalapprovals : public QObject {
    Q_OBJECT
public:
    tjournalapprovals(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                      QObject *parent = nullptr);
    ~tjournalapprovals() override;

    static QString countsql();
    static QString listsql();
    void openlist();
    void showdetail(); // the lines of the current journal
    void showlines(const QString &jtid);
    // Approves (or unapproves) the current journal with the remark.
    bool approve(bool approved, const QString &remark);
    // Deletes the current journal as the journal window does (the window
    // asks for the journal window's delete right first).
    bool deletejournal();
    bool deletejournal(const QString &jtid);
    const tdocresult &result() const { return journals_->result(); }
    tjournalmodule &journals() { return *journals_; }

    kit::SqlQuery *const sqlauthority;
    kit::SqlQuery *const sqlcount;
    kit::SqlQuery *const sqljournaldetail;

private:
    std::unique_ptr<tjournalmodule> journals_;
};

// The closing journal: the fill of its lines from the division's income
// and expense balances of the year up to its date, and the checks that keep
// closed books closed.
class tjournalclosemodule : public tjournalmodule {
    Q_OBJECT
public:
    tjournalclosemodule(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context,
                        QObject *parent = nullptr);

    // The retained-earnings account entered: its name (empty and notfound,
    // told "str_notfound", when there is no such account).
    tdocentry enterretainedaccount(const QString &account);
    QString retainedname() const { return retainedname_; }

    // The closing lines of `division` through `date` onto `retained`: each
    // income account (category 3) then each expense account (category 4)
    // with a balance, in account order, turned to 0, then the balancing
    // line on `retained` (none when it is 0). Lines of `ownjtid` (the
    // closing itself) do not count. With `lock` the lines read are held
    // until the transaction ends.
    std::vector<tjournalline> closinglines(const QString &division, const QDate &date, const QString &retained,
                                           const QString &ownjtid, bool lock) const;
    // Whether the division has unapproved lines in the period.
    bool hasunapproved(const QString &division, const QDate &date) const;
    // The fill: refused ("str_retainedearningempty", focus the account;
    // "str_journalnotapproved") with nothing changed; lines already in the
    // document are replaced, after the question "str_replacelines" (No
    // keeps them and adds nothing). Returns the number of lines written,
    // -1 when refused or declined.
    int fill();

protected:
    bool closingchecks() override;
    void aftersave() override;

private:
    struct tsnapshot {
        QString division, retained;
        QDate date;
        std::vector<tjournalline> lines;
    };
    tsnapshot snapshot_;
    QString retainedname_;
};
