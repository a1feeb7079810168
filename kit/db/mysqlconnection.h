#pragma once
// The MySQL connection of the data layer: connect, direct statements, the
// change log into table general_log, errors kept per request, reconnecting
// after a lost server connection.
#include "kit/db/mysqlapi.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QObject;

namespace kit {

class tmysqlconnection;

// A failure of the data layer whose text is meant for the user.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &text);
    QString text() const { return QString::fromUtf8(what()); }
};

// A failure reported by the MySQL client library.
class emysqlerror : public DatabaseError {
public:
    emysqlerror(tmysqlconnection *connection, const QString &message, const QString &errortext,
                int error, const QString &sqlstate);
    tmysqlconnection *connection() const { return connection_; }
    const QString &message() const { return message_; }     // formatted message
    const QString &errortext() const { return errortext_; } // the client library's text
    int error() const { return error_; }
    const QString &sqlstate() const { return sqlstate_; }

private:
    tmysqlconnection *connection_;
    QString message_;
    QString errortext_;
    int error_;
    QString sqlstate_;
};

enum mysqloptionty : unsigned {
    myo_nopreparedstatements = 1u << 0,
    myo_storeresult = 1u << 1,
    myo_ssl = 1u << 2,
};
using mysqloptionsty = unsigned;

// Set at connect when the client library is 5.1 or later.
bool mysql51bindinglayout();

// Outcome of one statement sent through tmysqlconnection::execute.
struct MysqlExecResult {
    qint64 affectedrows = -1;
    quint64 insertid = 0;
    MYSQL_RES *result = nullptr; // owned by the caller when set
    qint64 rowcount = -1;        // with a stored result
};

// The writes a connection holds back to go with its next statement (see
// laterwrites.h); they end with the connection.
struct tlaterwrites {
    bool on = false;          // writes wait now
    quint64 session = 0;      // the session whose transaction they belong to
    quint64 ended = 0;        // the transactions the server had ended then
    quint64 multisession = 0; // the session taking several statements in one message now (0: none)
    std::vector<QByteArray> writes;
};

class tmysqlconnection {
public:
    explicit tmysqlconnection(const QString &name = QStringLiteral("mysqlconnection"));
    ~tmysqlconnection();
    tmysqlconnection(const tmysqlconnection &) = delete;
    tmysqlconnection &operator=(const tmysqlconnection &) = delete;

    // Settings, read at connect.
    QString HostName;
    unsigned port = 0;
    QString UserName;
    QString Password;
    QString DatabaseName;
    QString CharSet;
    mysqloptionsty options = 0;
    QString ssl_key, ssl_cert, ssl_ca, ssl_capath, ssl_cipher;

    const QString &name() const { return name_; }
    void setName(const QString &n) { name_ = n; }

    // Opening and closing; setConnected(true) runs the connect steps and
    // the after-connect event, a failure runs the connect-error event.
    bool connected() const { return handle_ != nullptr; }
    void setConnected(bool on);
    void open() { setConnected(true); }
    void close() { setConnected(false); }

    // Events. onconnecterror may set handled to swallow the failure.
    std::function<void(tmysqlconnection &)> onafterconnect;
    std::function<void(tmysqlconnection &)> onbeforedisconnect;
    std::function<void(tmysqlconnection &)> onafterdisconnect;
    std::function<void(tmysqlconnection &, const std::exception &, bool &handled)> onconnecterror;
    // Told when the server session was lost (reconnected false) and when a
    // new one replaced it (reconnected true), for the status bar.
    std::function<void(tmysqlconnection &, bool reconnected)> onconnectionstate;

    // A lost session is replaced by the next request: up to reconnecttries
    // connects, reconnectpausems apart, each followed by the after-connect
    // event. lost() stays true while no new session could be opened.
    int reconnecttries = 3;
    int reconnectpausems = 250;
    bool lost() const { return lost_ && !handle_; }
    // Opens a new session when the last one was lost (nothing to do
    // otherwise); raises the connect failure of the last try.
    void reconnectlost();

    // The change-log flag: while on, every successful statement whose trimmed
    // text begins with lower-case "insert", "update" or "delete" is copied
    // into general_log.
    bool changeLog() const { return changelog_; }
    void setChangeLog(bool on) { changelog_ = on; }

    // The wait-cursor switch: while on, the application shows its wait
    // cursor while a statement runs on the GUI thread. Switching it off while
    // statements run restores the normal cursor at once.
    bool waitCursor() const { return waitcursor_; }
    void setWaitCursor(bool on);

    // A direct statement (text already complete); a result set it returns is
    // released. Returns affected rows and insert id.
    MysqlExecResult executeDirect(const QString &sql);
    // The same for UTF-8 text; with wantResult the caller owns res.result.
    MysqlExecResult execute(const QByteArray &sql, bool wantResult = false);
    MysqlExecResult execute(MYSQL *handle, const QByteArray &sql, bool wantResult);
    // Two reads in one message, the second run by the server once the
    // first is done (the rows the first locks are held by then): both
    // answers read whole, the caller owns them. False, nothing sent, where
    // the session cannot take two statements a message (the change log on,
    // writes held back, a client library without the switch).
    bool readtwo(const QByteArray &first, const QByteArray &second, MYSQL_RES *&firstrows, MYSQL_RES *&secondrows);

    // Escaping by the client library (for literals built in code). Without a
    // session there is no character set or SQL mode to escape for: raises.
    QByteArray escape(const QByteArray &utf8) const;
    QByteArray quotestatement(const QByteArray &utf8) const; // escaped, in '...'
    // The same appended to a statement being built, without a copy of its
    // own (a statement of many rows quotes thousands of values).
    void appendquoted(QByteArray &statement, const QByteArray &utf8) const;
    // Whether a backslash inside quotes escapes the next character in this
    // session: false under the SQL mode NO_BACKSLASH_ESCAPES (the client
    // then escapes only the quote, by doubling it), true without a session.
    bool backslashescapes() const;
    QString loghost();

    // The last client-library error of the last request (cleared before
    // every request): number, text, SQL state.
    int lasterror() const { return lasterror_; }
    const QString &lasterrortext() const { return lasterrortext_; }
    const QString &lastsqlstate() const { return lastsqlstate_; }
    // The text of the most recent failure, kept across later successful
    // requests until clearLastFailure(): what a save routine shows after
    // its rollback statement has run.
    const QString &getlasterrormessage() const { return lastfailure_; }
    void clearLastFailure() { lastfailure_.clear(); }

    // Counts every successful connect, so a holder of server-session state
    // (a savepoint) can tell that the session was replaced.
    quint64 sessionNumber() const { return session_; }
    // Counts the failures after which the server has ended the open
    // transaction itself, savepoints and all (a deadlock victim, a lock wait
    // that timed out), so a holder of savepoints can tell that there is
    // nothing left to roll back to.
    quint64 transactionsEnded() const { return transactionsended_; }
    unsigned long threadId() const;
    const QString &serverinfo() const { return serverinfo_; }
    const QString &hostinfo() const { return hostinfo_; }
    MYSQL *handle() const { return handle_; }

    // Error recording: for a lost connection reconnects first; raises.
    [[noreturn]] void checkerror(const QString &format, MYSQL *handle);
    [[noreturn]] void checkstmterror(const QString &format, MYSQL_STMT *stmt);
    void clearError();

    // Handles lent to transactions.
    bool ownHandleLent() const { return lent_; }
    void setOwnHandleLent(bool on) { lent_ = on; }
    MYSQL *openExtraHandle();

    // The transaction object whose savepoints are open on this connection's
    // session (nullptr: none). Another one must not start a transaction
    // meanwhile: "START TRANSACTION" would commit the open work.
    const QObject *openUnit() const { return openunit_; }
    void setOpenUnit(const QObject *owner) { openunit_ = owner; }

    // The writes held back on this connection (laterwrites.h).
    tlaterwrites &laterwrites() { return later_; }
    const tlaterwrites &laterwrites() const { return later_; }

private:
    MYSQL *openHandle();
    void doConnect();
    void doDisconnect();
    void logStatement(MYSQL *handle, const QByteArray &sql);
    bool tryReconnect(QString &failure);
    [[noreturn]] void raise(const QString &format, MYSQL *handle, int number, QString text, const QString &state);

    QString name_;
    MYSQL *handle_ = nullptr;
    bool changelog_ = false;
    bool waitcursor_ = false;
    int cursorshown_ = 0; // wait cursors this connection has put up
    bool lent_ = false;
    const QObject *openunit_ = nullptr;
    bool reconnecting_ = false;
    bool lost_ = false; // the session went away without close()
    quint64 session_ = 0;
    quint64 transactionsended_ = 0;
    int lasterror_ = 0;
    QString lasterrortext_;
    QString lastsqlstate_;
    QString lastfailure_;
    QString serverinfo_, hostinfo_;
    QByteArray loghost_;
    tlaterwrites later_;
};

// Keeps a connection's statements out of its change log while it lives,
// and sets the log back as it was when it goes, also when the work it
// covers ends by an error.
class ChangeLogOff {
public:
    explicit ChangeLogOff(tmysqlconnection &c) : c_(c), was_(c.changeLog()) { c.setChangeLog(false); }
    ~ChangeLogOff() { c_.setChangeLog(was_); }
    ChangeLogOff(const ChangeLogOff &) = delete;
    ChangeLogOff &operator=(const ChangeLogOff &) = delete;

private:
    tmysqlconnection &c_;
    bool was_;
};

// True for the client errors that mean the server session is gone.
bool isConnectionLost(int error);
// True for the server errors after which the transaction that got them is
// over: 1213 (deadlock victim: rolled back whole) and 1205 (lock wait
// timeout: taken as rolled back whole as well, whatever the server's
// innodb_rollback_on_timeout). A statement that got one may be tried again
// in a new transaction.
bool endsTransaction(int error);

// A connection of its own to the server of `other` with the same account,
// character set and options, opened on `database` (empty: `other`'s); its
// change logging is off until the caller sets it.
std::unique_ptr<tmysqlconnection> openconnectionlike(const tmysqlconnection &other, const QString &name,
                                                     const QString &database = {});

// "%s" in format replaced by text (once; text is not itself a format).
QString formatMessage(const QString &format, const QString &text);

} // namespace kit
