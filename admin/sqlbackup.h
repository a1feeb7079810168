#pragma once
// Backing up a company database into a text file of SQL statements and
// restoring such a file into a database of the same server, both over the
// program's own connections.
//
// The file: UTF-8 without a byte-order mark, every line the backup writes
// ending with CR LF. For each table of the backup list that the database
// has, in the list's order: its create statement as "show create table"
// gives it (lines inside it end with LF), ";", then its rows as insert
// statements, a header line "insert into T (a,b,...) values " and one line
// per row "(v1,v2,...)" followed by "," or, for the statement's last row,
// ";". A statement holds at most 50 rows and never crosses a page of 1000
// rows. No header, no session settings, nothing that creates, selects or
// drops a database or drops a table.
//
// The backup reads one consistent snapshot, on a connection of its own: rows
// that other connections write meanwhile are either wholly in it or not at
// all. A restore reads the file line by line (a line ending in ";" closes a
// statement, lines are joined with nothing between them) into a scratch
// database and replaces the target only after a complete load, so a damaged
// or cut-short file leaves the server as it was. The file comes from outside:
// before anything of it runs, it is read once whole and refused unless it
// holds only the statements a backup writes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <mysql.h>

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

// The SQL literal of one column value of a result row (`data` null: the
// value is NULL), as the backup writes it:
//   NULL                          NULL
//   integers, years               the server's text
//   decimals                      the server's text without trailing zeros
//                                 after the point ("12.50" -> 12.5, "3.00" -> 3)
//   doubles and floats            the shortest text that reads back as the
//                                 same number
//   dates, times, date-times      the server's text in quotes (zero dates
//                                 and fractions of a second kept)
//   binary strings and blobs, bit x'..' with two upper-case hex digits a byte
//   texts                         in quotes, escaped by the client library
//                                 of `c` (quotes, backslashes, line ends, NULs)
QByteArray fieldtosqlvalue(const kit::tmysqlconnection &c, const MYSQL_FIELD &field, const char *data,
                           unsigned long length);

struct tbackupoptions {
    QString filename;
    bool generallogrows = true;     // rows of general_log
    bool logtransactionrows = true; // rows of logtransactions
};

// Progress of a backup or restore, 0 to 1: the share of the backup list
// done (backup) or of the file's lines read (restore). Called with 0 first
// and with 1 when everything was read or written.
using tbackupprogress = std::function<void(double)>;

// Backs up the database `c` is connected to, reading it on a connection of
// its own with the same account. Raises tbackuprefusal ("str_filenotempty")
// for an empty file name, before anything is written; any other failure
// (the file, a query) raises and the file keeps what was written so far.
// Writes no log row.
void backupdatabase(const kit::tmysqlconnection &c, const tbackupoptions &o, const tbackupprogress &progress = {});

// Why a statement of a backup file may not be restored (empty when it may):
// only what backupdatabase writes is allowed, a create statement of a table
// of backuptables() (its columns, then "name=value" table options) or an
// insert into one of them of rows of plain values (NULL, numbers, quoted
// text, x'..'), with no database qualifier, sub-query or comment anywhere.
QString backupstatementproblem(QByteArrayView statement);

// Restores a backup file into `database` on the server of `c`, running its
// statements on `c` with foreign-key checks off. Refusals, all before the
// server is touched: an empty file name ("str_filenotempty") or database
// name ("str_restoredbmsg"), a name the database creation refuses, a file
// that cannot be opened, an existing database without `replace`
// ("str_dbexistsempty"), a statement that backupstatementproblem refuses
// ("str_backupstatement", naming the file line and the statement), and a
// statement that ends inside quoted text or a file that ends inside a
// statement ("str_backupdamaged", naming the line where it began). A
// statement that fails raises after the scratch database is dropped: the
// target, new or existing, is as it was. On success `c` is on the restored
// database.
void restoredatabase(kit::tmysqlconnection &c, const QString &filename, const QString &database, bool replace,
                     const tbackupprogress &progress = {});
