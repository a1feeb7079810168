/*
 * Answers the yes-or-no questions asked before a rental master row is changed or deleted: the
 * state rules compare ids alone, while the others run one select on the caller's connection and
 * report whether it found a row, writing and locking nothing.
 */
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

bool rentserviceexists(kit::tmysqlconnection *connection, const QString &productid)
{
    kit::SqlQuery q(QStringLiteral("sqlrentservice"), connection);
    q.setSql(QStringLiteral("select id from product where id=:pid and category=1"));
    q.setParam(QStringLiteral("pid"), productid);
    q.open();
    return !q.isEmpty();
}

bool rentunitallowed(kit::tmysqlconnection *connection, const QString &productid, const QString &unit)
{
    kit::SqlQuery q(QStringLiteral("sqlrentunit"), connection);
    // The inner select gives the product's group unit, and a unit row passes when that is its
    // qtyfrom or its own name. With the group unit PCS, both PCS and a BOX counted from PCS pass.
    // A product without a group unit matches nothing.
    q.setSql(QStringLiteral("select unit from units where unit=:punit and (select groupunit from product "
                            "where id=:pid and groupunit<>'') in (qtyfrom,unit)"));
    q.setParam(QStringLiteral("punit"), unit);
    q.setParam(QStringLiteral("pid"), productid);
    q.open();
    return !q.isEmpty();
}

} // namespace rental
