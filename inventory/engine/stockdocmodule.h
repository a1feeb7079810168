#pragma once
// The base of the stock documents kept at one location (division and
// departement) with one header and its lines: the stock issue, the
// assembly and the disassembly. It keeps what they do the same way: the
// header, its count and its lines as datasets, the divisions and
// departements the user may choose, the document list, the division chosen
// with its number drawn or given back, the product look-up, the serials on
// hand of a line's product, the place a quantity is read at, the line
// entry, the audit row of an edit and the user stamps. Each document adds
// its own header fields, line rules, totals and save.
#include "app/helpers.h"
#include "dataentry/engine/docmodule.h"
#include "ledger/journal/journallines.h"
#include "ledger/stock/stockledger.h"

#include <QDate>
#include <QTime>

#include <memory>
#include <vector>

namespace kit {
class DataSet;
class SqlQuery;
class SqlTransaction;
class tmysqlconnection;
} // namespace kit

// The names of a document's datasets (as its window and tests find them)
// and the statement of its lines (bound by :pid, the document's id).
struct tstockdocsets {
    const char *header, *count, *lines;
    const char *linessql;
};

class tstockdocmodule : public tdocmodule {
    Q_OBJECT
protected:
    // The header, its count and its lines (each kind names them its own way).
    kit::SqlQuery *const head_;
    kit::SqlQuery *const count_;
    kit::SqlQuery *const lines_;

public:
    ~tstockdocmodule() override;

    QString message() const { return result().key(); }
    QString error() const { return result().detail; }
    kit::SqlQuery *header() const override;
    std::vector<kit::DataSet *> details() const override;

    // Opens the division list (by the allowed divisions).
    void openlists();
    // The list: count and header statements, with the divisions the list
    // shows by rights.
    using tlisttexts = tdoclist;
    tlisttexts listtexts() const;
    tdoclist doclist() const override { return listtexts(); }
    void openlist() override; // the whole list, unpaged

    // Header.
    // A division entered by the user: its departements, the first one
    // chosen, and a number drawn when numbering is automatic. refused when
    // the number could not be drawn (message() names why).
    tdocentry choosedivision(const QString &division);
    // Gives the drawn number back while it is still the counter's last one
    // (before the division list opens and on cancel).
    void givebacknumber();
    void releasenumber() override { givebacknumber(); }
    void startedit() override;   // a saved document is edited
    void aftercancel() override; // the entry was cancelled
    QDate documentdate() const;
    QTime documenttime() const;
    QString transid() const;

    // Lines (the current row of the lines' dataset).
    void newline(); // appends a line with its defaults
    // Posts the current line; a line without a product is cancelled.
    bool postline() override;
    void cancelline();
    // Reloads the product look-up for the current line.
    virtual void followline();
    // Reloads the serial numbers on hand of the current line's product.
    virtual void showsnlist();
    // The serial numbers on hand of one product at the document's place
    // and moment (none for an empty id or with serial numbers off).
    void opensnlist(const QString &productid);
    // The totals of the lines, as the window shows them.
    virtual void getsummary() = 0;

    const QString &focusfield() const { return focusfield_; }

    using tdocmodule::save;
    // The entry of the last save.
    const std::vector<tjournalline> &lastjournal() const { return lastjournal_; }

    // The audit row of editing a saved document (not after a failed save).
    // Returns whether one was written.
    bool writeeditlog(const QStringList &fields);

    // Reopens the lines of the current header (the empty set for a new one).
    void showdetail() override;
    // After the header moved: departements, the header's look-ups, lines.
    void headerscrolled();
    void headermoved() override { headerscrolled(); }

    kit::SqlQuery *const sqldivision;
    kit::SqlQuery *const sqldepartement;
    kit::SqlQuery *const sqlfindproduct; // the product of the current line
    kit::SqlQuery *const sqlSerialNumber;

protected:
    tstockdocmodule(const tdocmode &mode, const tstockdocsets &sets, kit::tmysqlconnection *connection,
                    kit::SqlTransaction *transaction, tdoccontext context, QObject *parent);

    // The header's and the lines' caches applied, the save stamping what
    // it has already accepted.
    bool saveheader() override;
    bool savelines() override;
    // After a delete the next document shows.
    void afterdelete(bool deleted) override;

    // The header's own look-ups, when it moved.
    virtual void followheader() {}
    // A new document's number was drawn for its division.
    virtual void afterdraw() {}
    // A line is posted by the user (not by the save), before its stamps.
    virtual void beforelinepost(kit::DataSet &lines) {}

    // The new document's presets every kind shares: the state of the entry
    // and the result cleared, ...
    void clearentry();
    // ... then the header appended (unless the bar did) with the date (the
    // working date where the user keeps to it) and the time.
    void appendheader();
    // The lines as the grid shows them, the line being typed counted once
    // it names a product: their number, the sum of their quantities and of
    // the column `sumcolumn` (none: 0).
    struct tlinesums {
        int count = 0;
        double qty = 0, sum = 0;
    };
    tlinesums linesums(const char *sumcolumn) const;
    // The user's default division, which a new document starts with.
    QString userdivision() const;
    // The division in the header with its first departement, nothing drawn.
    void placedivision(const QString &division);
    void opendepartements(const QString &division);
    void lookup(kit::SqlQuery *q, const QString &code) const;
    // The product look-up statement (the context's own, if it has one).
    QString productsql() const;
    tstockplace place(const QString &productid) const;

    std::unique_ptr<tstockledger> ledger_;
    QString focusfield_;
    std::vector<tjournalline> lastjournal_;
    bool stamping_ = false; // the save stamps what it has already accepted
};
