#pragma once
// Backing up a company database into an SQL file and restoring such a file
// into a database of the same server, through the server's own client
// tools (run without a shell; the account's password travels in an option
// file that only this user can read, never on a command line).
//
// The backup is one consistent snapshot of the tables of the backup list
// that the database has, every value written by the client library's
// escaping (texts with quotes, backslashes and line ends, NULLs, binary
// values as hexadecimal, dates, doubles exactly). A restore loads the file
// into a scratch database first; only a complete load replaces the target
// (all tables in one rename), so a damaged or truncated file leaves the
// server as it was.
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace kit {
class tmysqlconnection;
}

// The tables a backup writes, in order (a table the database lacks is skipped).
const QStringList &backuptables();

// A refused backup or restore: `key` names the message.
class tbackuprefusal : public std::runtime_error {
public:
    tbackuprefusal(const QString &key, const QString &detail = {});
    const QString &key() const { return key_; }
    const QString &detail() const { return detail_; }

private:
    QString key_, detail_;
};

// The server account the tools connect with (the logged-in session's).
struct tbackupserver {
    QString host, user, password;
    unsigned port = 0;
};
tbackupserver backupserver(const kit::tmysqlconnection &c);

// An option file of the account, readable by its owner only, removed with
// the object.
class tclientoptionfile {
public:
    explicit tclientoptionfile(const tbackupserver &s);
    ~tclientoptionfile();
    tclientoptionfile(const tclientoptionfile &) = delete;
    tclientoptionfile &operator=(const tclientoptionfile &) = delete;
    const QString &path() const { return path_; }
    // The text of a value in the file ("..." with \\ and \" escaped).
    static QString quoted(const QString &value);

private:
    QString path_;
};

struct tbackupoptions {
    QString filename;
    bool generallogrows = true;      // rows of general_log
    bool logtransactionrows = true;  // rows of logtransactions
};

// The arguments of the dump tool (the option file first, as the tools want
// it): the whole database but the tables `unlisted` (those the backup list
// does not name).
QStringList backuparguments(const QString &optionfile, const QString &database, const QStringList &unlisted,
                            const tbackupoptions &o);

// Progress of a backup or restore, 0 to 1: the share of the tables written
// (backup) or of the file loaded (restore) so far. Called now and then while
// the tool runs and with 1 at the end of a run that succeeded.
using tbackupprogress = std::function<void(double)>;

// Backs up the database `c` is connected to. Raises tbackuprefusal
// ("str_filenotempty") for an empty file name, the tool's error text when
// it fails (the file then holds what was written). Writes no log row.
void backupdatabase(kit::tmysqlconnection &c, const tbackupoptions &o, const tbackupprogress &progress = {});

// How many tables a dump text begins (the dump's heading of each table).
int dumpedtables(const QByteArray &text);

// Whether the file is a whole backup (it ends with the dump's closing line).
bool backupcomplete(const QString &filename);

// Restores a backup file into `database` on the server of `c`. An existing
// database is replaced only when `replace` is set (else "str_dbexistsempty"
// is raised, nothing done). A file that is missing, damaged or truncated
// ("str_backupdamaged"), a bad name (the creation's refusals) or a failing
// load raise, and the server is left as it was.
void restoredatabase(kit::tmysqlconnection &c, const QString &filename, const QString &database, bool replace,
                     const tbackupprogress &progress = {});
