#pragma once
// Consolidation of company databases: the change log (table general_log,
// written by the shared connection while change logging is on) exported
// into a consolidation file, and such a file replayed on another database.
//
// The file is an SQLite database: table `version` (version, kind and, as
// this program writes it, company) with one row, and table `bindata` (id, sqlcode) with one data-changing
// statement per row in log order. The log table is transactional, so only
// statements of committed work are in it and in the file.
//
// The import replays a file on a connection of its own, in one transaction
// that the user then commits or rolls back, with change logging off on that
// connection only; the shared connection and every other window's work are
// left alone. A file of another program version, kind or company is refused,
// and so is any statement that is not one insert, update or delete on one
// table of this database (no second table, join, sub-query or qualified
// name anywhere in it); nothing is run then.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kit {
class tmysqlconnection;
}
class tuserimport;

// The master tables, in the order the filter compares them.
const QStringList &consolidationmastertables();

// A refused export or import. `key` names the language text to show (then
// `detail` follows it); without a key `detail` is the whole message.
class tconsolidationrefusal : public std::runtime_error {
public:
    tconsolidationrefusal(const QString &key, const QString &detail);
    const QString &key() const { return key_; }
    const QString &detail() const { return detail_; }

private:
    QString key_, detail_;
};

// The table an insert, update or delete writes to, without backquotes, a
// database qualifier or a column list ("insert into product(id) ..." gives
// "product"); empty for any other statement. `qualifier` receives the
// database name the table was qualified with (empty without one).
QString statementtable(const QString &statement, QString *qualifier = nullptr);

struct tchangelogfilter {
    bool master = true;      // statements on master tables
    bool transaction = true; // statements on every other table
    bool ignoreuser = true;  // leave out the tables users and usersconfig
};

// The statement (trimmed) when the filter keeps it, else empty. A statement
// whose table cannot be found counts as a transaction statement.
QString filterlogstatement(const QString &statement, const tchangelogfilter &filter);

// The range texts the log is compared with: "yyyy/MM/ddHHmmss".
QString lograngetext(const QDateTime &t);

// The company a database belongs to (its company row's name, trimmed).
QString consolidationcompany(kit::tmysqlconnection &c);

struct texportresult {
    int read = 0;    // log rows in the range
    int written = 0; // statements written to the file
    bool file = false; // a file was written (not when the range held no row)
};

// Exports the log rows of [from, to] (whole seconds, both included) that
// the filter keeps into `filename`, in log order, on a connection of its
// own opened like `shared`. An existing file is replaced only when the range
// holds a row; the new file is written beside it first, so a failure leaves
// the old one. progress(read, total) runs after each row.
texportresult exportconsolidation(const kit::tmysqlconnection &shared, const QDateTime &from, const QDateTime &to,
                                  const tchangelogfilter &filter, const QString &filename,
                                  const std::function<void(int, int)> &progress = {});

// Empties the change log, on a connection of its own (so no other work of
// the shared connection is committed with it). Rows of work that is still
// open elsewhere are waited for, up to the server's lock timeout.
void clearchangelog(const kit::tmysqlconnection &shared);

// Audit rows of the transfer windows (kind 99), written on a connection of
// their own, values bound.
void writeconsolidationlog(const kit::tmysqlconnection &shared, const QString &userid, const QString &summary);
QString clearlogsummary();                          // "CLEAR SQL LOG"
QString importlogsummary(const QString &filename);  // "IMPORT DATA => FILENAME:" and the file

struct tconsolidationfile {
    QString version;
    int kind = 0;
    QString company;
    int count = 0; // statements
};

// Opens and checks a consolidation file: refuses one that cannot be read,
// one of another program version, one that is no consolidation file (kind
// 1) and, when `company` is given, one exported by another company (a file
// whose version table has no company column is not checked for it).
tconsolidationfile readconsolidationfile(const QString &filename, const std::optional<QString> &company = {});

// Statements of the file in id order, `limit` from `offset` on.
QStringList consolidationstatements(const QString &filename, int offset, int limit);

// Why a statement of a file may not run here (empty when it may): it must
// be one insert, update or delete, without comments, on one unqualified
// table of `tables`, named right after the statement's first words; no
// second table, alias or join, no sub-query and no qualified name anywhere.
QString consolidationstatementproblem(const QString &statement, const QSet<QString> &tables);

class tconsolidationimport {
public:
    // A connection of its own to the database of `shared`, with the same
    // account and change logging off (the replayed statements are not
    // logged again).
    explicit tconsolidationimport(const kit::tmysqlconnection &shared);
    ~tconsolidationimport();

    // Checks the file (as readconsolidationfile, against this database's
    // company) and every statement before any runs; then runs them in id
    // order in one transaction left open. A refusal runs nothing; a failing
    // statement rolls the whole run back and is raised. progress(done,
    // total) runs after each statement.
    //
    // Statements on `users` and `usersconfig` carry accounts and rights:
    // they run only when the importing user may administer users (see
    // setuserstatements), through the company's account routines, and
    // only in the forms those carry out (readuserstatement; others refuse
    // the file); else they are left out and counted, and the rest runs. A
    // run that leaves rights of a user this database does not have is
    // rolled back and refused ("str_importunknownuser", naming them).
    void run(const QString &filename, const std::function<void(int, int)> &progress = {});
    // Whether the statements on users and their rights run (off at first);
    // hosted, they run as they stand.
    void setuserstatements(bool on, bool hosted = false)
    {
        userstatements_ = on;
        hosted_ = hosted;
    }
    // The statements on users and their rights the last run left out.
    int skippeduserstatements() const { return skipped_; }
    bool pending() const { return pending_; }
    // Commits; then the accounts of the users the run made or changed
    // follow (accountrefusals names those the routines refused).
    void commit();
    void rollback();
    const std::vector<std::pair<QString, QString>> &accountrefusals() const { return accountrefusals_; }
    kit::tmysqlconnection &connection() { return *conn_; }

private:
    std::unique_ptr<kit::tmysqlconnection> conn_;
    bool pending_ = false;
    bool userstatements_ = false;
    bool hosted_ = false;
    int skipped_ = 0;
    std::unique_ptr<tuserimport> users_;
    std::vector<std::pair<QString, QString>> accountrefusals_;
};
