#pragma once
// The statement of changes in equity: the equity at the start of a period,
// the movement of each equity account in it, and the period's profit or
// loss per retained-earnings account, over approved journal lines of a set
// of divisions. The statements are a pure function of the filters; values
// are bound parameters, one per division id.
//
// Closing journals move a year's result into retained earnings. Their lines
// count in the opening (the equity before the period, the year's result so
// far) but stay out of the movements, so a period with a closing still shows
// its result on its retained-earnings row instead of 0.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <vector>

namespace kit {
class tmysqlconnection;
}

struct tequityfilter {
    QDate from, to;
    QStringList divisions; // empty: every division
};

struct tequitysql {
    QString sql;
    QVariantMap params;
};

// A group of divisions sharing a retained-earnings account.
struct tequitygroup {
    QString account, name;
    QStringList divisions;
};

// The opening equity: one row, `balance`.
tequitysql equitybeginsql(const tequityfilter &f);
// The retained-earnings groups: rows of `retainedearningacc`, `name`,
// `division2` (the group's division ids joined by ",").
tequitysql equitygroupssql(const tequityfilter &f);
// The movements: rows of `name`, `balance`; the equity accounts first, then
// one row per group, in the groups' order (a group without lines gives a
// row with an empty balance).
tequitysql equitychangessql(const tequityfilter &f, const std::vector<tequitygroup> &groups);

struct tequityrow {
    QString name;
    QVariant balance; // null: no lines
};
struct tequitystatement {
    double opening = 0;
    std::vector<tequityrow> changes;
};
// Runs the three statements on `connection`.
tequitystatement equitystatement(kit::tmysqlconnection &connection, const tequityfilter &f);
