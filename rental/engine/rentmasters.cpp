#include "rental/engine/rentmasters.h"

#include "kit/db/sqlquery.h"

namespace rental {

bool fixedrentstatus(int id) { return id >= 0 && id <= 2; }

bool rentstatuschangeallowed(int oldid, int newid) { return oldid == newid || !fixedrentstatus(oldid); }

bool rentstatusdeleteallowed(int id) { return !fixedrentstatus(id); }

bool rentitemdeleteallowed(int status) { return status != 1 && status != 2; }

bool rentgroupholdsitems(kit::tmysqlconnection *connection, const QString &groupid)
{
    kit::SqlQuery q(QStringLiteral("sqlgroupitems"), connection);
    q.setSql(QStringLiteral("select id from rentproduct where groupid=:pgroupid limit 1"));
    q.setParam(QStringLiteral("pgroupid"), groupid);
    q.open();
    return !q.isEmpty();
}

} // namespace rental
