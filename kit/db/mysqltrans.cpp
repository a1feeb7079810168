/*
 * Sends transaction statements over one client session, chosen by the first start() and kept after
 * commit or rollback for the next start(). The session number noted at that point shows later
 * whether a borrowed handle is still the connection's current one. Without a handle the other
 * statements raise DatabaseError.
 */
#include "kit/db/mysqltrans.h"

namespace kit {

tmysqltrans::tmysqltrans(tmysqlconnection &connection) : connection_(connection) {}

tmysqltrans::~tmysqltrans()
{
    if (!handle_)
        return;
    if (own_) {
        // After a reconnect the lent flag belongs to the newer session, which another transaction
        // may have borrowed, so a stale borrower leaves it alone.
        if (connection_.sessionNumber() == session_)
            connection_.setOwnHandleLent(false);
    } else {
        // The server rolls back whatever this extra session left uncommitted.
        mysqlapi().mysql_close(handle_);
    }
}

void tmysqltrans::send(const char *sql, const QString &format)
{
    if (!handle_)
        throw DatabaseError(connection_.name() + QStringLiteral(": transaction not started"));
    connection_.clearError();
    if (mysqlapi().mysql_real_query(handle_, sql, static_cast<unsigned long>(qstrlen(sql))) != 0)
        connection_.checkerror(format, handle_);
}

void tmysqltrans::start(const QString &params)
{
    // Clearing the handle makes the block below choose again; an extra session doesn't depend on
    // the connection's number and is kept.
    if (own_ && connection_.sessionNumber() != session_)
        handle_ = nullptr; // the borrowed session was replaced
    if (!handle_) {
        connection_.reconnectlost();
        if (!connection_.connected())
            throw DatabaseError(connection_.name() + QStringLiteral(": not connected"));
        if (!connection_.ownHandleLent()) {
            handle_ = connection_.handle();
            own_ = true;
            connection_.setOwnHandleLent(true);
        } else {
            handle_ = connection_.openExtraHandle();
            own_ = false;
        }
        session_ = connection_.sessionNumber();
    }
    const QByteArray sql = "START TRANSACTION " + params.toUtf8();
    send(sql.constData(), QStringLiteral("Failed to start transaction: %s"));
}

void tmysqltrans::commit() { send("COMMIT", QStringLiteral("Failed to commit transaction: %s")); }
void tmysqltrans::rollback() { send("ROLLBACK", QStringLiteral("Failed to rollback transaction: %s")); }
void tmysqltrans::commitretaining()
{
    // CHAIN opens the next transaction at once with the same isolation level, so no start() is
    // needed in between.
    send("COMMIT AND CHAIN", QStringLiteral("Failed to commit transaction: %s"));
}
void tmysqltrans::rollbackretaining()
{
    send("ROLLBACK AND CHAIN", QStringLiteral("Failed to rollback transaction: %s"));
}

} // namespace kit
