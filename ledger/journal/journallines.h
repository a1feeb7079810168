#pragma once
// Journal lines of a posted document (table journaltrans). A posting gathers
// its amounts per account in a tjournalbuilder: gathered amounts are netted
// per account when written (one line per account, none for a net of 0),
// direct lines are written as they are. A document owns its lines: a save
// deletes them by the document id and writes them again inside its
// transaction; a delete removes them.
#include "kit/db/mysqlconnection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

enum class tside { debit, credit };

struct tjournalline {
    QString accountid;
    double debit = 0;
    double credit = 0;
    // A line of its own (a manual journal's): its memo (empty: the
    // header's), approval state and users are written as given; other lines
    // take the header's memo and users and count at once.
    bool own = false;
    QString memo{};
    int approved = 1;
    QString usercreate{};
    QString useredit{};
};

// The columns every line of one document shares.
struct tjournalheader {
    QString jtid;
    QDateTime jtdate;
    QString memo; // cut to 100 characters when written
    QString division;
    QString reftransaction;
    QString usercreate;
    QString useredit;
    // The caller's transaction has checked the period already
    // (checkopenperiod, whose lock it holds till the end): the write does
    // not read the closing again.
    bool periodchecked = false;
};

class tjournalbuilder {
public:
    // Gathers an amount unchanged on the side given (a negative amount stays
    // on that side and lowers it).
    void add(const QString &account, tside side, double amount);
    void debit(const QString &account, double amount) { add(account, tside::debit, amount); }
    void credit(const QString &account, double amount) { add(account, tside::credit, amount); }
    // A positive amount on the side given, a negative one as its absolute
    // value on the other side.
    void addsigned(const QString &account, tside side, double amount);
    // A line written as computed, beside the gathered ones.
    void adddirect(const QString &account, tside side, double amount);
    void clear();

    struct tsums {
        double debit = 0;
        double credit = 0;
    };
    // Gathered sums per account, in ascending account order.
    const std::map<QString, tsums> &sums() const { return sums_; }
    // The lines to write: one per account with the net of its gathered sums
    // (nothing for a net of 0), in account order, then the direct lines.
    std::vector<tjournalline> lines() const;
    double totaldebit() const;
    double totalcredit() const;
    // Debits equal credits (to a cent's half: amounts are not rounded).
    bool balanced() const;
    bool empty() const { return sums_.empty() && direct_.empty(); }

private:
    std::map<QString, tsums> sums_;
    std::vector<tjournalline> direct_;
};

// Sums of a set of lines.
double totaldebit(const std::vector<tjournalline> &lines);
double totalcredit(const std::vector<tjournalline> &lines);
bool balanced(const std::vector<tjournalline> &lines);

// Closed books: a saved closing journal (table journalclose) closes its
// division through its date. No line of that division dated on or before it
// is written, rewritten, approved or removed any more, whatever document it
// belongs to; only the lines of the division's latest closing itself may
// still change (that closing may be edited).
struct tclosing {
    QString jtid;
    QString division;
    QDate through;
    bool valid() const { return !jtid.isEmpty(); }
};
// The latest closing of `division` (invalid when none). The read is a
// locking one: it waits for a closing being saved in the division, and a
// closing saved later in the division waits for this transaction; so a
// posting and a closing of one division never pass each other unseen.
tclosing lastclosing(kit::tmysqlconnection &connection, const QString &division);

// The refusal of a closed period; a database error to every save, so a save
// rolls back and tells it as it tells the database's own refusals.
class tclosedbooks : public kit::DatabaseError {
public:
    tclosedbooks(const tclosing &closing, const QDate &date);
    const tclosing &closing() const { return closing_; }
    const QDate &date() const { return date_; }

private:
    tclosing closing_;
    QDate date_;
};
// Throws tclosedbooks when lines of `division` dated `date` lie in a period
// a closing other than `jtid` has closed.
void checkopenperiod(kit::tmysqlconnection &connection, const QString &division, const QDate &date,
                     const QString &jtid);
// The same for the stored lines of a document; false when it has none.
bool checkstoredopen(kit::tmysqlconnection &connection, const QString &jtid);

// Writing, on the connection's open transaction (the caller's save guard).
// Values are escaped by the client library. Each refuses lines of a closed
// period (tclosedbooks) before it changes anything.
qint64 removejournal(kit::tmysqlconnection &connection, const QString &jtid);
// The lines of several documents at once.
qint64 removejournals(kit::tmysqlconnection &connection, const QStringList &jtids);
// Whether a document has lines.
bool hasjournal(kit::tmysqlconnection &connection, const QString &jtid);
//
// A posting's lines must balance (to half a cent, as balanced() counts):
// anything else is refused with tunbalancedjournal before a line is
// written. Lines copied as another
// database holds them (a received shipment, a carried-over balance) are
// written as given.
enum class tjournalcheck { balanced, asgiven };
void writejournal(kit::tmysqlconnection &connection, const tjournalheader &header,
                  const std::vector<tjournalline> &lines, tjournalcheck check = tjournalcheck::balanced);

// A document's lines written before the figures under them were final
// (`written`, as writejournal() wrote them under `header`, which names the
// same document, date and period checked) brought to `lines`, in the
// caller's transaction, as if `lines` had been written in their place:
// nothing is sent when they are the same; where they name the same
// accounts in the same order, each account once, only the amounts that
// differ are rewritten (one statement); otherwise the lines written go and
// `lines` are written.
void rewritejournal(kit::tmysqlconnection &connection, const tjournalheader &header,
                    const std::vector<tjournalline> &written, const std::vector<tjournalline> &lines,
                    tjournalcheck check = tjournalcheck::balanced);

// The refusal of lines that do not balance; a database error to every
// save, as tclosedbooks.
class tunbalancedjournal : public kit::DatabaseError {
public:
    explicit tunbalancedjournal(const QString &text) : kit::DatabaseError(text) {}
};
// Sets the approval state of a document's lines and who changed it; returns
// the lines changed.
qint64 approvejournal(kit::tmysqlconnection &connection, const QString &jtid, bool approved,
                      const QString &useredit);
