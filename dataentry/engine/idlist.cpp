/*
 * Turns semicolon-separated id lists into SQL conditions and adds entries to such lists. A list
 * holds plain ids, or group ids when it starts with the group prefix. With a group table given, a
 * group list becomes a subselect of the ids in those groups; one overload builds the condition
 * through the connection, the other names placeholders and fills the caller's binds.
 */
#include "dataentry/engine/idlist.h"

#include "kit/db/sqlparams.h"

namespace {
const QString kgroupprefix = QStringLiteral("GROUP=");
}

QStringList splitidlist(const QString &ids)
{
    QStringList out;
    const QStringList parts = ids.split(QLatin1Char(';'));
    // Blank parts are dropped, so "3; ;7;" gives 3 and 7, and an empty text gives an empty list.
    for (const QString &p : parts) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

bool isgroupidlist(const QString &ids)
{
    return ids.left(kgroupprefix.size()).compare(kgroupprefix, Qt::CaseInsensitive) == 0;
}

QStringList groupids(const QString &ids)
{
    return splitidlist(isgroupidlist(ids) ? ids.mid(kgroupprefix.size()) : ids);
}

QString addtoidlist(const QString &ids, const QString &id)
{
    if (ids.split(QLatin1Char(';')).contains(id))
        return ids;
    return ids.isEmpty() ? id : ids + QLatin1Char(';') + id;
}

QString addgrouptoidlist(const QString &ids, const QString &group)
{
    const QString rest = isgroupidlist(ids) ? ids.mid(kgroupprefix.size()) : ids;
    if (rest.split(QLatin1Char(';')).contains(group))
        return ids;
    // A bare prefix counts as empty: adding 5 gives "GROUP=5", not "GROUP=;5".
    if (ids.isEmpty() || ids.compare(kgroupprefix, Qt::CaseInsensitive) == 0)
        return kgroupprefix + group;
    return ids + QLatin1Char(';') + group;
}

QString idlistcondition(const kit::tmysqlconnection *connection, const QString &column, const QString &ids,
                        const tidlistgroups &groups)
{
    if (groups.table && isgroupidlist(ids)) {
        return column + QStringLiteral(" in (select id from ") + QLatin1String(groups.table) +
               QStringLiteral(" where ") +
               kit::sqlinlist(connection, QLatin1String(groups.groupcolumn), groupids(ids)) + QLatin1Char(')');
    }
    return kit::sqlinlist(connection, column, splitidlist(ids));
}

namespace {

QString boundinlist(const QString &column, const QStringList &ids, const QString &prefix, QVariantMap &binds)
{
    // SQL has no empty "in ()", so an empty list becomes a condition no row meets.
    if (ids.isEmpty())
        return QStringLiteral("1=0");
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString p = prefix + QString::number(i);
        names << QLatin1Char(':') + p;
        // Ids 3 and 7 with prefix "d" bind d0 and d1. Conditions sharing one map need different
        // prefixes, as insert replaces an equal key.
        binds.insert(p, ids.at(i));
    }
    return column + QStringLiteral(" in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

QString idlistcondition(const QString &column, const QString &ids, const QString &prefix, QVariantMap &binds,
                        const tidlistgroups &groups)
{
    if (groups.table && isgroupidlist(ids)) {
        return column + QStringLiteral(" in (select id from ") + QLatin1String(groups.table) +
               QStringLiteral(" where ") +
               boundinlist(QLatin1String(groups.groupcolumn), groupids(ids), prefix, binds) + QLatin1Char(')');
    }
    return boundinlist(column, splitidlist(ids), prefix, binds);
}
