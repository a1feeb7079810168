#pragma once
// Id lists: ids joined by ";" with nothing between them ("D01;D03"), and
// the group form "GROUP=" followed by group ids ("GROUP=G1;G2"), which
// stands for every member of the listed groups. Conditions built from a
// list quote every id through the connection's escaping (kit::sqlinlist),
// so an id holding a quote stays one literal.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kit {
class tmysqlconnection;
}

// The parts of a list split at ";", each trimmed of blanks; empty parts
// are dropped.
QStringList splitidlist(const QString &ids);

// Whether the list is in group form: its first six characters, compared
// without regard to case, are "GROUP=".
bool isgroupidlist(const QString &ids);
// The group ids of a list in group form (the prefix removed).
QStringList groupids(const QString &ids);

// The list with `id` added at its end, unless the list already holds it
// (whole ids compared exactly): "C10" + "C1" gives "C10;C1".
QString addtoidlist(const QString &ids, const QString &id);
// The group form with `group` added: "" or "GROUP=" give "GROUP=G1", a
// group already listed leaves the text as it is.
QString addgrouptoidlist(const QString &ids, const QString &group);

// Where a group-form list finds its members: the member table and its
// group column (customers: "customer", "customergroup").
struct tidlistgroups {
    const char *table = nullptr;
    const char *groupcolumn = nullptr;
};

// The condition that `column` is one of the ids of the list: an IN list of
// escaped literals ("1=0" when the list names no id). A list in group form
// with `groups` set becomes "column in (select id from <table> where
// <groupcolumn> in (...))".
QString idlistcondition(const kit::tmysqlconnection *connection, const QString &column, const QString &ids,
                        const tidlistgroups &groups = {});

// The same condition with every id a bound parameter :<prefix>0,
// :<prefix>1 ... whose values are added to `binds`: what a statement that
// has parameters of its own takes, so that no id can move where the
// statement's quotes end ("1=0" when the list names no id).
QString idlistcondition(const QString &column, const QString &ids, const QString &prefix, QVariantMap &binds,
                        const tidlistgroups &groups = {});
