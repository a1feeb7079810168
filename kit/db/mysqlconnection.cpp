/*
 * Runs statements on a MySQL session and looks after that session: connecting, replacing a lost
 * one, escaping literals and reporting errors. Statements pass through execute(), which can hold
 * writes back and send them in one message with the next statement; server errors pass through
 * raise(), which records them, tries to replace a lost session and throws. Held-back writes carry
 * the session number and the count of ended transactions from the time holding began. When either
 * has moved on they are dropped, so they can't land in a transaction they don't belong to.
 */
#include "kit/db/mysqlconnection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include "kit/db/fieldtype.h"
#include "kit/db/laterwrites.h"
#include "kit/db/statementhook.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace kit {

namespace {
// Set by doConnect() for the whole process; atomic, since connections may be opened in different
// threads.
std::atomic<bool> g_mysql51{false};

constexpr int kServerGone = 2006; // CR_SERVER_GONE_ERROR
constexpr int kServerLost = 2013; // CR_SERVER_LOST
constexpr int kDeadlock = 1213;        // ER_LOCK_DEADLOCK
constexpr int kLockWaitTimeout = 1205; // ER_LOCK_WAIT_TIMEOUT

QByteArray cstr(const QString &s) { return s.toUtf8(); }

// Bytes below 33 (blanks and control characters) are skipped at both ends. The comparison reads
// six bytes, so anything shorter has to be turned away first.
bool beginsLogged(const QByteArray &sql)
{
    int b = 0, e = sql.size();
    while (b < e && static_cast<unsigned char>(sql[b]) < 33)
        ++b;
    while (e > b && static_cast<unsigned char>(sql[e - 1]) < 33)
        --e;
    if (e - b < 6)
        return false;
    const char *p = sql.constData() + b;
    return std::equal(p, p + 6, "insert") || std::equal(p, p + 6, "update") ||
           std::equal(p, p + 6, "delete");
}

// The writes waiting on a connection, while they wait.
tlaterwrites *laterof(tmysqlconnection &c)
{
    tlaterwrites &l = c.laterwrites();
    return l.on ? &l : nullptr;
}

// Writes go one by one again.
void endlater(tmysqlconnection &c)
{
    // The multisession mark is left as it is, so that onestatement() still knows the session has
    // to be switched back.
    tlaterwrites &l = c.laterwrites();
    l.on = false;
    l.writes.clear();
}

using tsetoption = int (*)(MYSQL *, enum enum_mysql_set_option);
tsetoption setoption()
{
    // Looked up once for the process. It is null when the library lacks the function; writes are
    // then not held back and readtwo() declines.
    static const auto f = reinterpret_cast<tsetoption>(mysqlapisymbol("mysql_set_server_option"));
    return f;
}

// A session takes one statement a message, but for the messages that carry
// held-back writes: told so just before such a message, it is told back
// before the next statement of any other kind.
void severalstatements(tmysqlconnection &c, MYSQL *h)
{
    tlaterwrites &l = c.laterwrites();
    // The mark is a session number and not a flag: after a reconnect it no longer matches, and the
    // option is sent to the new session.
    if (l.multisession == c.sessionNumber())
        return;
    if (setoption()(h, MYSQL_OPTION_MULTI_STATEMENTS_ON) != 0)
        c.checkerror(QStringLiteral("Error executing query: %s"), h);
    l.multisession = c.sessionNumber();
}

void onestatement(tmysqlconnection &c, MYSQL *h)
{
    tlaterwrites &l = c.laterwrites();
    if (l.multisession == 0)
        return;
    // The server is asked only when the mark belongs to the current session; a mark from an
    // earlier session is just dropped.
    if (l.multisession == c.sessionNumber() && setoption()(h, MYSQL_OPTION_MULTI_STATEMENTS_OFF) != 0)
        c.checkerror(QStringLiteral("Error executing query: %s"), h);
    l.multisession = 0; // a new session begins with one a message
}

// The first run of ASCII letters in lower case: "  COMMIT;" gives "commit". A statement that
// begins with a comment or a bracket gives an empty word and so counts as none of the known kinds.
QByteArray firstword(const QByteArray &sql)
{
    qsizetype b = 0;
    while (b < sql.size() && static_cast<unsigned char>(sql[b]) < 33)
        ++b;
    qsizetype e = b;
    while (e < sql.size() && ((sql[e] >= 'a' && sql[e] <= 'z') || (sql[e] >= 'A' && sql[e] <= 'Z')))
        ++e;
    return sql.mid(b, e - b).toLower();
}

// "rollback to [savepoint] x": the transaction goes on
bool rollsbacktosavepoint(const QByteArray &sql)
{
    // simplified() folds white space, so "ROLLBACK  TO x" splits into "rollback", "to" and "x"; a
    // plain "rollback" is one word and gives false.
    const QList<QByteArray> words = sql.simplified().toLower().split(' ');
    return words.size() > 1 && words.at(1) == "to";
}

// The writes waiting as one text; none wait after.
QByteArray takewrites(tlaterwrites &l)
{
    QByteArray text;
    // Each write gets its own separator, so the next statement can be appended directly: two
    // writes and a commit become "w1;\nw2;\ncommit".
    for (const QByteArray &w : l.writes) {
        text += w;
        text += ";\n";
    }
    l.writes.clear();
    return text;
}

// Past the answers of `n` writes sent ahead of a statement in one message:
// the first that failed is raised.
void skipwrites(tmysqlconnection &c, MYSQL *h, int n)
{
    const auto &api = mysqlapi();
    // Each round reads one write's answer and moves to the next, so after n rounds the session
    // stands at the answer of the statement behind the writes. mysql_next_result() gives 0 for a
    // further answer, more than 0 for a failed statement and -1 when none is left. A failure of
    // the very first write shows earlier, in mysql_real_query().
    for (int i = 0; i < n; ++i) {
        if (MYSQL_RES *extra = api.mysql_store_result(h))
            api.mysql_free_result(extra);
        const int next = api.mysql_next_result(h);
        if (next > 0)
            c.checkerror(QStringLiteral("Error executing query: %s"), h);
        if (next < 0)
            throw DatabaseError(c.name() + QStringLiteral(": the server answered fewer statements than were sent"));
    }
}

} // namespace

void writeswithnextstatement(tmysqlconnection &connection)
{
    // where the session cannot be told to take several statements in one
    // message, the writes go one by one
    if (!connection.handle() || connection.changeLog() || !setoption())
        return;
    tlaterwrites &l = connection.laterwrites();
    l.on = true;
    // These two numbers name the transaction the writes belong to; execute() and
    // sendwaitingwrites() compare them before anything is sent.
    l.session = connection.sessionNumber();
    l.ended = connection.transactionsEnded();
}

int writeswaiting(const tmysqlconnection &connection)
{
    const tlaterwrites &l = connection.laterwrites();
    return l.on ? static_cast<int>(l.writes.size()) : 0;
}

void sendwaitingwrites(tmysqlconnection &connection)
{
    MYSQL *h = connection.handle();
    tlaterwrites *l = laterof(connection);
    if (l && (!h || l->session != connection.sessionNumber() || l->ended != connection.transactionsEnded())) {
        // the transaction they belonged to is gone, as they would be had
        // they gone each on its own
        endlater(connection);
        l = nullptr;
    }
    if (!h)
        return;
    connection.clearError();
    // Nothing to send, but an earlier message may have left the session taking several statements.
    if (!l || l->writes.empty()) {
        onestatement(connection, h);
        return;
    }
    // Counted before takewrites() empties the list.
    const int n = static_cast<int>(l->writes.size());
    const QByteArray text = takewrites(*l);
    const auto &api = mysqlapi();
    try {
        if (n > 1)
            severalstatements(connection, h);
        else
            onestatement(connection, h);
        if (api.mysql_real_query(h, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            connection.checkerror(QStringLiteral("Error executing query: %s"), h);
        // n writes give n answers: this steps past n - 1 of them and the last is read below. With
        // three writes it steps twice; with one it does nothing.
        skipwrites(connection, h, n - 1);
        if (MYSQL_RES *extra = api.mysql_store_result(h))
            api.mysql_free_result(extra);
    } catch (...) {
        // Holding back ends with the failure, so later writes are sent one by one and report their
        // own errors.
        endlater(connection);
        throw;
    }
}

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Unknown: return QStringLiteral("unknown");
    case FieldType::String: return QStringLiteral("string");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::LargeInt: return QStringLiteral("largeint");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::FixedPoint: return QStringLiteral("fixedpoint");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Time: return QStringLiteral("time");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::Blob: return QStringLiteral("blob");
    }
    return QStringLiteral("unknown");
}

bool mysql51bindinglayout() { return g_mysql51; }

namespace {
tstatementhook &statementhook()
{
    // Built on first use, so a hook can also be set while other static objects are still being
    // constructed.
    static tstatementhook hook;
    return hook;
}
} // namespace

void setstatementhook(tstatementhook hook) { statementhook() = std::move(hook); }

// A held-back write is announced when it is queued, not when it is sent, so the hook also hears of
// writes that a rollback later drops.
void beforestatement(const tmysqlconnection &connection, const QByteArray &sql)
{
    if (const tstatementhook &hook = statementhook())
        hook(connection, sql);
}

bool isConnectionLost(int error) { return error == kServerGone || error == kServerLost; }

bool endsTransaction(int error) { return error == kDeadlock || error == kLockWaitTimeout; }

QString formatMessage(const QString &format, const QString &text)
{
    // Only the first %s is replaced and the inserted text is not searched again, so a %s inside a
    // server message stays as it is.
    QString out = format;
    int at = out.indexOf(QLatin1String("%s"));
    if (at >= 0)
        out.replace(at, 2, text);
    return out;
}

DatabaseError::DatabaseError(const QString &text) : std::runtime_error(text.toStdString()) {}

// A null connection is allowed; the text then begins with the colon.
emysqlerror::emysqlerror(tmysqlconnection *connection, const QString &message,
                         const QString &errortext, int error, const QString &sqlstate)
    : DatabaseError((connection ? connection->name() : QString()) + QStringLiteral(": ") + message),
      connection_(connection), message_(message), errortext_(errortext), error_(error),
      sqlstate_(sqlstate)
{
}

tmysqlconnection::tmysqlconnection(const QString &name) : name_(name) {}

tmysqlconnection::~tmysqlconnection()
{
    // Closes the handle directly, without the callbacks that doDisconnect() runs.
    if (handle_)
        mysqlapi().mysql_close(handle_);
}

// lastfailure_ is not touched, so the text of the last failure outlives the statements that
// succeed after it.
void tmysqlconnection::clearError()
{
    lasterror_ = 0;
    lasterrortext_.clear();
    lastsqlstate_.clear();
}

unsigned long tmysqlconnection::threadId() const
{
    return handle_ ? mysqlapi().mysql_thread_id(handle_) : 0;
}

// The common end of checkerror() and checkstmterror(). It never returns normally, so code after a
// call of them can rely on the request having succeeded.
void tmysqlconnection::raise(const QString &format, MYSQL *h, int number, QString text, const QString &state)
{
    // A message never ends in an empty server text.
    if (text.isEmpty()) {
        if (number != 0)
            text = QStringLiteral("MySQL error %1 (the server gave no text)").arg(number);
        else if (!format.contains(QLatin1String("%s")))
            text = format; // a failure of the data layer's own, such as "No result from query."
        else
            text = QStringLiteral("unknown MySQL error (neither number nor text were given)");
    }
    lasterror_ = number;
    lasterrortext_ = text;
    lastsqlstate_ = state;
    lastfailure_ = text;
    // Writes held back under the old count are then dropped instead of being sent outside their
    // transaction.
    if (endsTransaction(number))
        ++transactionsended_;
    // Only the loss of the connection's own session is handled here. An extra handle, or one still
    // being opened, differs from handle_, and reconnecting_ keeps a failure during an attempt from
    // starting another.
    if (isConnectionLost(number) && !reconnecting_ && h == handle_ && h) {
        // The server session is gone: try a new one at once. The statement
        // that was lost is still reported, so a caller in the middle of a
        // save rolls back instead of going on outside its transaction. When
        // the server is still away the next request tries again.
        doDisconnect();
        // Stays set until a reconnect succeeds; while it is set, reconnectlost() tries again
        // before the next statement.
        lost_ = true;
        if (onconnectionstate)
            onconnectionstate(*this, false);
        QString failure;
        tryReconnect(failure);
        // The attempt to reconnect cleared or replaced these fields, so the failure being reported
        // is put back before the throw.
        lasterror_ = number;
        lasterrortext_ = text;
        lastsqlstate_ = state;
        lastfailure_ = text;
    }
    throw emysqlerror(this, formatMessage(format, text), text, number, state);
}

void tmysqlconnection::checkerror(const QString &format, MYSQL *h)
{
    const auto &api = mysqlapi();
    // The texts are copied into strings before raise() runs, because raise() may close h and its
    // buffers go with it.
    raise(format, h, static_cast<int>(api.mysql_errno(h)), QString::fromUtf8(api.mysql_error(h)),
          QString::fromLatin1(api.mysql_sqlstate(h)));
}

void tmysqlconnection::checkstmterror(const QString &format, MYSQL_STMT *stmt)
{
    const auto &api = mysqlapi();
    int number = static_cast<int>(api.mysql_stmt_errno(stmt));
    QString text = QString::fromUtf8(api.mysql_stmt_error(stmt));
    QString state = QString::fromLatin1(api.mysql_stmt_sqlstate(stmt));
    // Some failures (a row that could not be read, a lost session while
    // fetching) are recorded on the session and not on the statement.
    if ((number == 0 || text.isEmpty()) && handle_ && api.mysql_errno(handle_) != 0) {
        number = static_cast<int>(api.mysql_errno(handle_));
        text = QString::fromUtf8(api.mysql_error(handle_));
        state = QString::fromLatin1(api.mysql_sqlstate(handle_));
    }
    raise(format, handle_, number, text, state);
}

namespace {
constexpr const char *kSessionInit = "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED";
} // namespace

// Gives an open handle that belongs to the caller and is not stored in handle_. When a step after
// mysql_init() reports a failure, the handle is closed before the exception leaves.
MYSQL *tmysqlconnection::openHandle()
{
    const auto &api = mysqlapi();
    loghost_.clear();
    MYSQL *h = api.mysql_init(nullptr);
    if (!h)
        throw DatabaseError(name_ + QStringLiteral(": out of memory"));
    const QByteArray host = cstr(HostName), user = cstr(UserName), pw = cstr(Password);
    if (options & myo_ssl) {
        const QByteArray key = cstr(ssl_key), cert = cstr(ssl_cert), ca = cstr(ssl_ca),
                         capath = cstr(ssl_capath), cipher = cstr(ssl_cipher);
        // An unset option is passed as a null pointer, which the client library takes as not
        // given.
        api.mysql_ssl_set(h, key.isEmpty() ? nullptr : key.constData(),
                          cert.isEmpty() ? nullptr : cert.constData(),
                          ca.isEmpty() ? nullptr : ca.constData(),
                          capath.isEmpty() ? nullptr : capath.constData(),
                          cipher.isEmpty() ? nullptr : cipher.constData());
    }
    // Every session, the first and each reconnect, runs at the program's
    // isolation level: a save reads the rows committed before each statement,
    // never a snapshot taken earlier.
    api.mysql_options(h, MYSQL_INIT_COMMAND, kSessionInit);
    // No database is named here; it is selected further down, so a wrong name gets a message of
    // its own and not "Server connect failed".
    if (!api.mysql_real_connect(h, host.constData(), user.constData(), pw.constData(), nullptr,
                                port, nullptr, 0)) {
        // checkerror() reads the number and text out of h, so h can be closed only after it has
        // thrown.
        try {
            checkerror(QStringLiteral("Server connect failed: %s"), h);
        } catch (...) {
            api.mysql_close(h);
            throw;
        }
    }
    if ((options & myo_ssl) && api.mysql_get_ssl_cipher) {
        const char *c = api.mysql_get_ssl_cipher(h);
        // Without a cipher the session runs unencrypted; since encryption was asked for, it is
        // given up rather than used.
        if (!c || !*c) {
            api.mysql_close(h);
            throw DatabaseError(name_ + QStringLiteral(": Can not encrypt connection."));
        }
    }
    const QByteArray db = cstr(DatabaseName);
    if (api.mysql_select_db(h, db.constData()) != 0) {
        try {
            checkerror(QStringLiteral("failed to select database: %s"), h);
        } catch (...) {
            api.mysql_close(h);
            throw;
        }
    }
    return h;
}

// A second session with the same settings. handle_ and the session number stay as they are, so
// writes held back on the main session are not affected.
MYSQL *tmysqlconnection::openExtraHandle()
{
    clearError();
    return openHandle();
}

void tmysqlconnection::doConnect()
{
    lent_ = false;
    const auto &api = mysqlapi();
    // Leaves major and minor version as one number: 50500 becomes 505.
    const unsigned long version = mysqlclientversion() / 100;
    if (version < 500)
        throw DatabaseError(name_ + QStringLiteral(": MySql client version must be >= 5.0."));
    g_mysql51 = version >= 501;
    if (DatabaseName.isEmpty())
        throw DatabaseError(name_ + QStringLiteral(": Database name missing."));
    clearError();
    MYSQL *h = openHandle();
    serverinfo_ = QString::fromUtf8(api.mysql_get_server_info(h));
    hostinfo_ = QString::fromUtf8(api.mysql_get_host_info(h));
    // Done through the API and not by a SET NAMES statement, because the client's own escaping
    // goes by the character set recorded in the handle.
    if (!CharSet.isEmpty())
        api.mysql_set_character_set(h, cstr(CharSet).constData());
    // Set only when all steps above have succeeded, so a failed attempt leaves the connection
    // closed. The new session number makes the held-back writes and the multisession mark of the
    // former session stale.
    handle_ = h;
    ++session_;
}

void tmysqlconnection::doDisconnect()
{
    if (!handle_)
        return;
    // Runs while the session is still open, so statements or results that depend on it can be
    // released; the callback after the close finds handle_ null.
    if (onbeforedisconnect)
        onbeforedisconnect(*this);
    mysqlapi().mysql_close(handle_);
    handle_ = nullptr;
    lent_ = false;
    if (onafterdisconnect)
        onafterdisconnect(*this);
}

// Gives true as soon as a session stands; otherwise failure holds the text of the last attempt.
bool tmysqlconnection::tryReconnect(QString &failure)
{
    reconnecting_ = true;
    // Clears reconnecting_ on every way out, also when a callback throws.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{reconnecting_};
    // At least one attempt is made, even for 0 or a negative setting. The pause comes only between
    // attempts: three tries pause twice.
    const int tries = std::max(1, reconnecttries);
    for (int i = 0; i < tries; ++i) {
        if (i > 0 && reconnectpausems > 0)
            QThread::msleep(static_cast<unsigned long>(reconnectpausems));
        try {
            doConnect();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
            continue;
        }
        lost_ = false;
        if (onafterconnect)
            onafterconnect(*this);
        if (onconnectionstate)
            onconnectionstate(*this, true);
        return true;
    }
    return false;
}

void tmysqlconnection::reconnectlost()
{
    // Acts only on a session that was lost; a connection that was never opened stays closed, and
    // its statements fail as not connected.
    if (!lost_ || handle_ || reconnecting_)
        return;
    QString failure;
    if (!tryReconnect(failure))
        throw DatabaseError(failure);
}

void tmysqlconnection::setConnected(bool on)
{
    if (on == connected())
        return;
    lost_ = false;
    if (!on) {
        doDisconnect();
        return;
    }
    try {
        doConnect();
    } catch (const std::exception &e) {
        // A handler that sets handled keeps the exception from the caller, who then has to look at
        // connected() to learn that the connection is still closed.
        bool handled = false;
        if (onconnecterror)
            onconnecterror(*this, e, handled);
        if (handled)
            return;
        throw;
    }
    if (onafterconnect)
        onafterconnect(*this);
}

QByteArray tmysqlconnection::escape(const QByteArray &utf8) const
{
    // Each byte can become two, and the client adds a closing zero byte: 3 bytes need room for 7.
    QByteArray out(utf8.size() * 2 + 1, Qt::Uninitialized);
    if (!handle_)
        throw DatabaseError(name_ + QStringLiteral(": not connected; a literal is escaped for the session's "
                                                   "character set and SQL mode"));
    const unsigned long n = mysqlapi().mysql_real_escape_string(handle_, out.data(), utf8.constData(),
                                                                static_cast<unsigned long>(utf8.size()));
    out.truncate(static_cast<int>(n));
    return out;
}

bool tmysqlconnection::backslashescapes() const
{
    // Without a session MySQL's default mode is assumed, in which a backslash escapes.
    if (!handle_)
        return true;
    // The flag the server sends with every answer, which the client's
    // escaping reads too.
    using infov = my_bool (*)(MYSQL *, enum mariadb_value, void *, ...);
    const auto getinfo = reinterpret_cast<infov>(mysqlapisymbol("mariadb_get_infov"));
    if (getinfo) {
        unsigned int status = 0;
        if (getinfo(handle_, MARIADB_CONNECTION_SERVER_STATUS, &status) == 0)
            return !(status & SERVER_STATUS_NO_BACKSLASH_ESCAPES);
    }
    // A client without it: ask its escaping whether a backslash is doubled.
    return escape(QByteArrayLiteral("\\")).size() == 2;
}

QByteArray tmysqlconnection::quotestatement(const QByteArray &utf8) const
{
    QByteArray out;
    appendquoted(out, utf8);
    return out;
}

void tmysqlconnection::appendquoted(QByteArray &statement, const QByteArray &utf8) const
{
    if (!handle_)
        throw DatabaseError(name_ + QStringLiteral(": not connected; a literal is escaped for the session's "
                                                   "character set and SQL mode"));
    const qsizetype at = statement.size();
    // room for every byte escaped and both quotes; the statement keeps the
    // capacity it grew to
    statement.resize(at + utf8.size() * 2 + 2);
    // Taken after resize(), which may move the bytes to another place.
    char *out = statement.data() + at;
    *out = '\'';
    // The client's closing zero byte falls at out[n + 1], where the closing quote replaces it;
    // that is why two extra bytes are enough. The text abc gives n = 3 and lengthens the statement
    // by 5.
    const unsigned long n = mysqlapi().mysql_real_escape_string(handle_, out + 1, utf8.constData(),
                                                                static_cast<unsigned long>(utf8.size()));
    out[n + 1] = '\'';
    statement.truncate(at + static_cast<qsizetype>(n) + 2);
}

QString tmysqlconnection::loghost()
{
    // Resolved once per session and kept, since openHandle() empties it. If the lookup fails it
    // stays empty and the next call tries again.
    if (loghost_.isEmpty()) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo *res = nullptr;
        if (::getaddrinfo("localhost", nullptr, &hints, &res) == 0 && res) {
            char buf[INET_ADDRSTRLEN] = {};
            auto *in = reinterpret_cast<sockaddr_in *>(res->ai_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf))
                loghost_ = buf;
            ::freeaddrinfo(res);
        }
    }
    return QString::fromLatin1(loghost_);
}

void tmysqlconnection::logStatement(MYSQL *h, const QByteArray &sql)
{
    // Called for its effect: it fills loghost_, which the statement below uses.
    loghost();
    QByteArray log = "insert into general_log (user_host, argument) values ('" + loghost_ + "', " +
                     quotestatement(sql) + ")";
    // Sent directly and not through execute(), so the log entry is neither logged itself nor held
    // back.
    if (mysqlapi().mysql_real_query(h, log.constData(), static_cast<unsigned long>(log.size())) != 0)
        checkerror(QStringLiteral("Error executing query: %s"), h);
}

void tmysqlconnection::setWaitCursor(bool on)
{
    waitcursor_ = on;
    if (!on) {
        // Takes back the cursors still shown, even in the middle of a statement; the
        // StatementCursor of that statement then finds the count at 0 and restores nothing.
        for (; cursorshown_ > 0; --cursorshown_)
            QGuiApplication::restoreOverrideCursor();
    }
}

namespace {
// The wait cursor for one statement, when the connection's switch is on.
class StatementCursor {
public:
    StatementCursor(bool on, int &shown) : shown_(shown)
    {
        // The override cursor belongs to the main thread of a GUI application; in a console
        // program or a worker thread the object does nothing.
        if (!on || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ||
            QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ++shown_;
        mine_ = true;
    }
    ~StatementCursor()
    {
        // Already restored when the switch went off meanwhile.
        if (mine_ && shown_ > 0) {
            --shown_;
            QGuiApplication::restoreOverrideCursor();
        }
    }
    // A copy would restore the same cursor a second time.
    StatementCursor(const StatementCursor &) = delete;
    StatementCursor &operator=(const StatementCursor &) = delete;

private:
    int &shown_;
    bool mine_ = false;
};
} // namespace

// Sends one statement on h and returns its figures, with its rows if wantResult is set. On the
// connection's own handle the held-back writes are settled first: dropped, added to, or sent ahead
// of sql in the same message.
MysqlExecResult tmysqlconnection::execute(MYSQL *h, const QByteArray &sql, bool wantResult)
{
    const auto &api = mysqlapi();
    if (!h)
        throw DatabaseError(name_ + QStringLiteral(": not connected"));
    // the writes waiting for this statement go with it
    QByteArray text;
    int waiting = 0;
    // The held-back writes belong to the main session, so a statement on an extra handle neither
    // carries nor drops them.
    tlaterwrites *l = h == handle_ ? laterof(*this) : nullptr;
    const QByteArray word = l ? firstword(sql) : QByteArray();
    if (l && (l->session != session_ || l->ended != transactionsEnded() || word == "start" || word == "begin")) {
        // the transaction they belonged to is gone (the session went away,
        // the server ended it, another begins), as they would be had they
        // gone each on its own
        endlater(*this);
        l = nullptr;
    }
    if (l) {
        // A write whose result is wanted, or one made with the change log on, is not queued; it
        // goes at once and takes the waiting writes along in front of it.
        if (!wantResult && !changelog_ && (word == "insert" || word == "update" || word == "delete")) {
            beforestatement(*this, sql);
            l->writes.push_back(sql);
            return {};
        }
        const bool rollback = word == "rollback";
        if (rollback)
            l->writes.clear(); // never sent: nothing to undo
        if (!l->writes.empty()) {
            waiting = static_cast<int>(l->writes.size());
            text = takewrites(*l);
            text += sql;
        }
        // Holding back ends with the transaction, however the statement turns out. The writes to
        // be sent are already in text, so clearing the list here loses none.
        if (word == "commit" || (rollback && !rollsbacktosavepoint(sql)))
            endlater(*this);
    }
    const StatementCursor cursor(waitcursor_, cursorshown_);
    clearError();
    MysqlExecResult r;
    if (h == handle_)
        beforestatement(*this, sql);
    if (waiting > 0) {
        try {
            severalstatements(*this, h);
            if (api.mysql_real_query(h, text.constData(), static_cast<unsigned long>(text.size())) != 0)
                checkerror(QStringLiteral("Error executing query: %s"), h);
            skipwrites(*this, h, waiting);
        } catch (...) {
            endlater(*this); // the transaction's writes are not all there
            throw;
        }
    } else {
        // Only the main session is ever switched to several statements, so an extra handle needs
        // no switching back.
        if (h == handle_)
            onestatement(*this, h);
        if (api.mysql_real_query(h, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
            checkerror(QStringLiteral("Error executing query: %s"), h);
    }
    // Read now, because the log entry written below is a statement of its own and would replace
    // both figures. With writes sent ahead, they belong to sql, as skipwrites() has passed the
    // answers before it.
    r.affectedrows = static_cast<qint64>(api.mysql_affected_rows(h));
    r.insertid = api.mysql_insert_id(h);
    if (api.mysql_field_count(h) > 0) {
        // Stored rows lie complete in the client and can be counted. With mysql_use_result() they
        // are still to come from the server: rowcount is not set, and the session takes no other
        // statement until all rows are read.
        MYSQL_RES *res = (options & myo_storeresult) || !wantResult ? api.mysql_store_result(h)
                                                                    : api.mysql_use_result(h);
        if (!res)
            checkerror(QStringLiteral("Error executing query: %s"), h);
        if ((options & myo_storeresult) || !wantResult)
            r.rowcount = static_cast<qint64>(api.mysql_num_rows(res));
        if (wantResult)
            r.result = res;
        else
            api.mysql_free_result(res);
    }
    // A call of a stored procedure ends with a status result of its own.
    while (!r.result && api.mysql_more_results(h) && api.mysql_next_result(h) == 0) {
        // An answer left unread would make the next statement fail as out of sync.
        if (MYSQL_RES *extra = api.mysql_store_result(h))
            api.mysql_free_result(extra);
    }
    // Comes after the statement has succeeded, so a failed one leaves no entry.
    if (changelog_ && beginsLogged(sql))
        logStatement(h, sql);
    return r;
}

// Reads two results in one round trip. False means that nothing was sent and the caller has to run
// both statements itself; after true both results are set and are the caller's to free.
bool tmysqlconnection::readtwo(const QByteArray &first, const QByteArray &second, MYSQL_RES *&firstrows,
                               MYSQL_RES *&secondrows)
{
    firstrows = secondrows = nullptr;
    reconnectlost();
    MYSQL *h = handle_;
    // Writes held back must reach the server before later reads, and only execute() puts them in
    // front. So this declines while holding back is on, even if no write waits yet.
    if (!h || changelog_ || laterof(*this) || !setoption())
        return false;
    const auto &api = mysqlapi();
    const QByteArray text = first + ";\n" + second;
    const StatementCursor cursor(waitcursor_, cursorshown_);
    clearError();
    beforestatement(*this, text);
    // Stays on after the return; the next execute() on this session without waiting writes
    // switches it back.
    severalstatements(*this, h);
    if (api.mysql_real_query(h, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        checkerror(QStringLiteral("Error executing query: %s"), h);
    firstrows = api.mysql_store_result(h);
    if (!firstrows)
        checkerror(QStringLiteral("Error executing query: %s"), h);
    // 0 means that a second answer is there, more than 0 that the second statement failed, and -1
    // that no second answer came.
    const int next = api.mysql_next_result(h);
    if (next == 0)
        secondrows = api.mysql_store_result(h);
    if (!secondrows) {
        // Freed before the throw, so the caller is not left with half a pair.
        api.mysql_free_result(firstrows);
        firstrows = nullptr;
        if (next < 0)
            throw DatabaseError(name_ + QStringLiteral(": the server answered fewer statements than were sent"));
        checkerror(QStringLiteral("Error executing query: %s"), h);
    }
    return true;
}

MysqlExecResult tmysqlconnection::execute(const QByteArray &sql, bool wantResult)
{
    // Has to come first: it may open a new session, and handle_ is read only afterwards.
    reconnectlost();
    return execute(handle_, sql, wantResult);
}

// For statements whose rows don't matter: a result set that comes back is read and freed inside
// execute().
MysqlExecResult tmysqlconnection::executeDirect(const QString &sql)
{
    reconnectlost();
    return execute(handle_, sql.toUtf8(), false);
}

// Opens a separate session with its own transaction. Callbacks are not copied, so the caller sets
// those it needs on the new connection.
std::unique_ptr<tmysqlconnection> openconnectionlike(const tmysqlconnection &other, const QString &name,
                                                     const QString &database)
{
    auto c = std::make_unique<tmysqlconnection>(name);
    c->HostName = other.HostName;
    c->port = other.port;
    c->UserName = other.UserName;
    c->Password = other.Password;
    c->DatabaseName = database.isEmpty() ? other.DatabaseName : database;
    c->CharSet = other.CharSet;
    c->options = other.options;
    c->open();
    c->setChangeLog(false);
    return c;
}

} // namespace kit
