/*
 * Fills, lowers and empties the stored month sums of accounts. fill() looks at an account's
 * keptbefore without a lock; if months are missing it locks the account's row, sums the approved
 * lines up to keptuntil() and moves keptbefore up in the same transaction. invalidate() takes the
 * same row from the writer's side and moves keptbefore down, so that row puts the readers and
 * writers of one account in turn. invalidate() leaves the month rows themselves, and the next fill
 * that finds months missing drops them.
 */
#include "ledger/journal/journalmonths.h"

#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"

namespace journalmonths {

namespace {

QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QByteArray quoted(const kit::tmysqlconnection &c, const QString &text) { return c.quotestatement(text.toUtf8()); }

// Seventeen significant digits bring a double back unchanged when the text is read again.
QByteArray number(double v) { return QByteArray::number(v, 'g', 17); }

} // namespace

QDate fill(kit::tmysqlconnection &connection, const QString &account, const QDate &today)
{
    // On 2024-03-02 three days back is 2024-02-28, so this is 2024-01-01 and December is the last
    // month kept; on 2024-03-04 it becomes 2024-02-01.
    const QDate until = keptuntil(today);
    QDate kept;
    {
        // inside someone's transaction the fill would commit his work
        kit::SqlQuery q(QStringLiteral("sqlmonthskept"), &connection);
        // The subselect gives null for an account without a row, where a plain select would return
        // no row and lose @@in_transaction with it.
        q.setSql(QStringLiteral("select @@in_transaction,(select keptbefore from journalmonthkept where "
                                "accountid=:pa)"));
        q.setParam(QStringLiteral("pa"), account);
        q.open();
        kept = q.field(1)->isNull() ? QDate(1000, 1, 1) : q.field(1)->asDate();
        if (q.field(0)->asInteger() != 0 || connection.openUnit() || kept >= until)
            return kept;
    }
    // A copy fed from the change log fills its own months from its lines.
    const kit::ChangeLogOff logoff(connection);
    kit::SqlTransaction transaction(&connection, QStringLiteral("wmonths"));
    {
        kit::SaveGuard guard(transaction);
        // The account's row is locked before its lines are read: a writer of
        // back-dated lines lowers it before it writes them, so his lines are
        // either committed and read here, or he waits and lowers it after.
        kit::SqlQuery mark(QStringLiteral("sqlmonthsmark"), &connection);
        // Gives a new account a row with the default date, so the select below has a row to lock;
        // an existing row keeps its date.
        mark.setSql(QStringLiteral("insert ignore into journalmonthkept (accountid) values (:pa)"));
        mark.setParam(QStringLiteral("pa"), account);
        mark.execSql();
        kit::SqlQuery lock(QStringLiteral("sqlmonthslock"), &connection);
        lock.setSql(QStringLiteral("select keptbefore from journalmonthkept where accountid=:pa for update"));
        lock.setParam(QStringLiteral("pa"), account);
        lock.open();
        // Read again under the lock: another connection may have filled the months, or a writer
        // lowered the date, since the first read.
        const QDate from = lock.field(0)->asDate();
        if (from < until) {
            kit::SqlQuery drop(QStringLiteral("sqlmonthsdrop"), &connection);
            // Rows from this month on may be left from before a lowering; they would collide with
            // the insert below on the primary key.
            drop.setSql(QStringLiteral("delete from journalmonth where accountid=:pa and month>=:pfrom"));
            drop.setParam(QStringLiteral("pa"), account);
            drop.setParam(QStringLiteral("pfrom"), day(from));
            drop.execSql();
            // a plain read, after the lock: the lines as committed now
            kit::SqlQuery sums(QStringLiteral("sqlmonthsums"), &connection);
            sums.setSql(QString::fromLatin1("select division," + monthexpression("j") +
                                            " as month,sum(debit),sum(credit) from journaltrans j where "
                                            "accountid=:pa and jtdate>=:pfrom and jtdate<:puntil and approved=1 "
                                            "group by division,month"));
            sums.setParam(QStringLiteral("pa"), account);
            sums.setParam(QStringLiteral("pfrom"), day(from));
            sums.setParam(QStringLiteral("puntil"), day(until));
            sums.open();
            QByteArray values;
            const QByteArray a = quoted(connection, account);
            for (sums.first(); !sums.eof(); sums.next())
                values += (values.isEmpty() ? "(" : ",(") + a + ',' + quoted(connection, sums.field(0)->asString()) +
                          ',' + quoted(connection, day(sums.field(1)->asDate())) + ',' +
                          number(sums.field(2)->asFloat()) + ',' + number(sums.field(3)->asFloat()) + ')';
            sums.close();
            // Without lines in the range no month row is written, yet keptbefore still moves up,
            // so the next read does not sum again.
            if (!values.isEmpty())
                connection.execute("insert into journalmonth (accountid,division,month,debit,credit) values " +
                                   values);
            kit::SqlQuery done(QStringLiteral("sqlmonthsdone"), &connection);
            done.setSql(QStringLiteral("update journalmonthkept set keptbefore=:puntil where accountid=:pa"));
            done.setParam(QStringLiteral("pa"), account);
            done.setParam(QStringLiteral("puntil"), day(until));
            done.execSql();
            kept = until;
        } else {
            kept = from;
        }
        guard.commit();
    }
    return kept;
}

void invalidate(kit::tmysqlconnection &connection, const std::map<QString, QDate> &earliest, const QDate &today)
{
    const QDate before = backdatedbefore(today);
    QByteArray rows, months, in;
    for (const auto &[account, date] : earliest) {
        if (!date.isValid() || date >= before)
            continue;
        const QByteArray a = quoted(connection, account);
        rows += (rows.isEmpty() ? "(" : ",(") + a + ')';
        // For a line of 2024-01-17 saved on 2024-03-20 the limit is 2024-02-01, so the account's
        // date becomes 2024-01-01 unless it is lower already. A row inserted new takes the default
        // date instead, which keeps no month.
        months += " when " + a + " then " + quoted(connection, day(monthof(date)));
    }
    if (rows.isEmpty())
        return;
    // one statement, the accounts in key order (std::map), so two back-dated
    // saves take the rows in the same order
    connection.execute("insert into journalmonthkept (accountid) values " + rows +
                       " on duplicate key update keptbefore=least(keptbefore,case accountid" + months + " end)");
}

void clear(kit::tmysqlconnection &connection)
{
    for (const QByteArray &sql : clearsql())
        connection.execute(sql);
}

} // namespace journalmonths
