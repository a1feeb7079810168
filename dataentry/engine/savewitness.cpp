/*
 * Marks a save with a fresh random token so that its outcome can still be learned when the answer
 * to the commit is lost. The token is written in the save's own transaction and stands or falls
 * with it; later the stored token is compared with the one kept in the object. The test for a lost
 * connection tells a caller when to ask.
 */
#include "dataentry/engine/savewitness.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"

#include <QUuid>

namespace {
// This program run's row of the save witnesses.
const QString &witnessstation()
{
    // Made at the first call and kept for the run, because committed() must look under the same
    // station that write() used.
    static const QString station = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return station;
}
} // namespace

void tsavewitness::write(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction)
{
    // Emptied first and set again after the insert succeeds, so a failed write leaves no token for
    // committed() to look for.
    token_.clear();
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    kit::SqlQuery q(QStringLiteral("sqlwitness"), &connection, transaction);
    q.setSql(QStringLiteral("insert into savewitness (station,token) values (:pstation,:ptoken) "
                            "on duplicate key update token=values(token)"));
    q.setParam(QStringLiteral("pstation"), witnessstation());
    q.setParam(QStringLiteral("ptoken"), token);
    // the witness is this station's own: no copy of it goes to other branches
    const bool logging = connection.changeLog();
    connection.setChangeLog(false);
    try {
        q.execSql();
    } catch (...) {
        connection.setChangeLog(logging);
        throw;
    }
    connection.setChangeLog(logging);
    token_ = token;
}

bool tsavewitness::committed(kit::tmysqlconnection &connection) const
{
    if (token_.isEmpty())
        return false;
    try {
        connection.reconnectlost();
        kit::SqlQuery q(QStringLiteral("sqlwitness"), &connection);
        q.setSql(QStringLiteral("select token from savewitness where station=:pstation"));
        q.setParam(QStringLiteral("pstation"), witnessstation());
        q.open();
        return !q.isEmpty() && q.fieldByName(QStringLiteral("token"))->asString() == token_;
    } catch (const std::exception &) {
        return false; // the server is still away: not known to be saved
    }
}

bool connectionlost(const std::exception &e, const kit::tmysqlconnection &connection)
{
    // Another kind of exception gives a null pointer here, and the connection's own state then
    // decides.
    const auto *m = dynamic_cast<const kit::emysqlerror *>(&e);
    return (m && kit::isConnectionLost(m->error())) || !connection.connected() || connection.lost();
}
