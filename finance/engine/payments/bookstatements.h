#pragma once
// What the payment, adjustment and giro books share inside their sources:
// a statement with bound values on the connection's open transaction, field
// readers and the balance module of a side.

#include "app/dmcustomerbalance.h"
#include "app/dmsupplierbalance.h"
#include "app/logtransactions.h"
#include "ledger/journal/journallines.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/saveretry.h"
#include "kit/db/sqlquery.h"

#include <QStringList>

#include <memory>

namespace paymentbooks {

inline QString L(const char *t) { return QString::fromLatin1(t); }

// One statement with bound values on the connection's open transaction.
struct tstatement {
    tstatement(kit::tmysqlconnection &connection, const QString &sql) : q(QStringLiteral("sqlbook"), &connection)
    {
        q.setSql(sql);
    }
    tstatement &bind(const char *name, const QVariant &value)
    {
        q.setParam(L(name), value);
        return *this;
    }
    qint64 exec() { return q.execSql(); }
    kit::SqlQuery &open()
    {
        q.open();
        return q;
    }
    kit::SqlQuery q;
};

inline QString str(const kit::DataSet &ds, const char *field) { return ds.fieldByName(L(field))->asString(); }
inline double num(const kit::DataSet &ds, const char *field) { return ds.fieldByName(L(field))->asFloat(); }

// One save of a book in its save guard, begun again after a deadlock: the
// body does the work (a refusal returns false and rolls back) and its
// true commits; closed books and other database errors are refused with
// their texts.
template <class Refuse, class Body>
bool guardedsave(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction, Refuse refuse, Body body)
{
    kit::SaveRetry retry(connection);
    for (;;) {
        retry.begin();
        try {
            kit::SaveGuard guard(transaction);
            if (!body())
                return false;
            guard.commit();
            return true;
        } catch (const tclosedbooks &e) {
            return refuse({QStringLiteral("str_booksclosed")}, e.text());
        } catch (const kit::DatabaseError &e) {
            if (retry.again(e))
                continue;
            return refuse({QStringLiteral("str_rollbackmsg")}, QString::fromUtf8(e.what()));
        }
    }
}

// Before a book's delete takes its document back: the header row locked
// (false when it is gone) ...
template <class Side>
bool lockforremove(kit::tmysqlconnection &connection, const Side &side, const QString &transid)
{
    tstatement s(connection,
                 QStringLiteral("select transid from %1 where transid=:pid for update").arg(L(side.header)));
    return !s.bind("pid", transid).open().isEmpty();
}

// ... then the delete right asked unless a supervisor approved it (false
// without it), and the audit row of the delete written.
template <class Side, class Context>
bool logremove(kit::tmysqlconnection &connection, kit::SqlTransaction &transaction, const Context &ctx,
               const Side &side, const QString &right, bool approved, const QString &transid,
               const QStringList &auditvalues)
{
    if (!approved && !(ctx.right && ctx.right(right).toBool()))
        return false;
    writeLogRow(makeLogRow(ctx.userid, documentLogSummary(L(side.logwindow), LogAction::Delete, transid, auditvalues),
                           side.logcode),
                &connection, &transaction);
    return true;
}

// The customers' or the suppliers' balance module, as the side is.
template <class Side>
std::unique_ptr<tbalancemodule> balances(const Side &side, kit::tmysqlconnection &connection)
{
    if (side.receivable)
        return std::make_unique<tdmcustomerbalancemo>(&connection);
    return std::make_unique<tdmsupplierbalancemo>(&connection);
}

} // namespace paymentbooks
