#pragma once
// Month sums of the journal kept beside journaltrans, so that a balance
// before a day reads one row per account, division and month of the past
// instead of every earlier line:
//   journalmonth      (accountid, division, month): the sums of debit and
//                     credit of the approved lines of that account and
//                     division dated in that month (month = its first day);
//   journalmonthkept  (accountid): keptbefore, the first month not kept.
//                     Every month of the account before it is in
//                     journalmonth (a month without lines has no row); a
//                     row of a later month means nothing and is dropped
//                     when the months are filled again.
// The lines stay the record; the sums only follow them. They are filled on
// the first read of an account's balance (fill()), and only for months that
// closed a while ago: the current month and the one before it are always
// read from the lines, so a save of today's documents writes nothing here.
// A writer of lines dated before backdatedbefore() (a back-dated posting,
// its change or removal, an approval) lowers the account's keptbefore to
// the line's month in its own transaction, before it writes the lines
// (invalidate(); the journal writer of journallines.h does it). Paths that
// rewrite lines wholesale (restore, consolidation import, cut-off, upgrade)
// clear both tables (clearsql()); the next read fills them again.
//
// The statements here are plain text so that the schema upgrade and the
// test support can use them without the engine.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace kit {
class tmysqlconnection;
}

namespace journalmonths {

inline QByteArray createmonthsql()
{
    return "CREATE TABLE IF NOT EXISTS journalmonth (\n"
           "  accountid char(30) NOT NULL DEFAULT '',\n"
           "  division char(10) NOT NULL DEFAULT '',\n"
           "  month date NOT NULL DEFAULT '1000-01-01',\n"
           "  debit double NOT NULL DEFAULT 0,\n"
           "  credit double NOT NULL DEFAULT 0,\n"
           "  PRIMARY KEY (accountid,month,division)\n"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
}

inline QByteArray createkeptsql()
{
    return "CREATE TABLE IF NOT EXISTS journalmonthkept (\n"
           "  accountid char(30) NOT NULL DEFAULT '',\n"
           "  keptbefore date NOT NULL DEFAULT '1000-01-01',\n"
           "  PRIMARY KEY (accountid)\n"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
}

inline QDate monthof(const QDate &d) { return QDate(d.year(), d.month(), 1); }

// Lines dated before this day, written, changed or removed on `today`, are
// back-dated: the first day of the month before today's.
inline QDate backdatedbefore(const QDate &today) { return monthof(today).addMonths(-1); }

// The months a read on `today` keeps: those before the month before the one
// of three days ago. A save that began up to three days earlier (or on a
// clock that far behind) took its lines for back-dated where a read now
// keeps them, so a line it has not yet committed is never left out.
inline QDate keptuntil(const QDate &today) { return backdatedbefore(today.addDays(-3)); }

// Both kept tables emptied: every balance reads the lines until filled again.
inline std::vector<QByteArray> clearsql() { return {"delete from journalmonth", "delete from journalmonthkept"}; }

// The month of a line as journalmonth keys it.
inline QByteArray monthexpression(const QByteArray &alias)
{
    return "cast(date_format(" + alias + ".jtdate,'%Y-%m-01') as date)";
}

// The sums of the months an account keeps, worked out from its lines:
// accountid, division, month, debit, credit.
inline QByteArray linesumssql()
{
    return "select j.accountid,j.division," + monthexpression("j") +
           " as month,sum(j.debit) as debit,sum(j.credit) as credit from journaltrans j join journalmonthkept k on "
           "k.accountid=j.accountid and j.jtdate<k.keptbefore where j.approved=1 group by j.accountid,j.division,"
           "month";
}

// Every kept month the lines contradict, a kept month of lines without a
// row, or a row of a kept month without lines (at most `most`), as
// "account division month: kept debit credit / from the lines".
inline QByteArray differingsql(int most = 10)
{
    const QByteArray kept = "select m.accountid,m.division,m.month,round(m.debit,4) as debit,round(m.credit,4) as "
                            "credit from journalmonth m join journalmonthkept k on k.accountid=m.accountid and "
                            "m.month<k.keptbefore";
    const QByteArray lines = "select s.accountid,s.division,s.month,round(s.debit,4) as debit,round(s.credit,4) as "
                             "credit from (" + linesumssql() + ") s";
    auto text = [](const char *a) {
        return QByteArray("concat_ws(' ',") + a + ".debit+0e0," + a + ".credit+0e0)";
    };
    auto name = [](const char *a) {
        return QByteArray("concat(") + a + ".accountid,' ',if(" + a + ".division='','-'," + a + ".division),' ',date_format(" +
               a + ".month,'%Y-%m'),': ',";
    };
    return "select " + name("k") + text("k") + ",' / ',if(l.accountid is null,'none'," + text("l") + ")) from (" + kept +
           ") k left join (" + lines +
           ") l on l.accountid=k.accountid and l.division=k.division and l.month=k.month where l.accountid is null "
           "or abs(k.debit-l.debit)>0.0002 or abs(k.credit-l.credit)>0.0002 "
           "union all select " + name("l") + "'none / '," + text("l") + ") from (" + lines +
           ") l left join journalmonth m on m.accountid=l.accountid and m.division=l.division and m.month=l.month "
           "where m.accountid is null limit " + QByteArray::number(most);
}

// Fills the months of `account` that a read on `today` keeps and it lacks,
// in a transaction of its own; nothing when the connection is inside a
// transaction already (the balance then reads the lines) or the months are
// kept. Returns the first month not kept.
QDate fill(kit::tmysqlconnection &connection, const QString &account, const QDate &today);

// For the journal writer, before it writes, changes or removes lines: the
// earliest line date per account (an invalid date: none). Accounts with a
// back-dated line (backdatedbefore today) get their keptbefore lowered to
// that line's month, in the caller's transaction.
void invalidate(kit::tmysqlconnection &connection, const std::map<QString, QDate> &earliest,
                const QDate &today = QDate::currentDate());

// Both tables emptied (see clearsql).
void clear(kit::tmysqlconnection &connection);

} // namespace journalmonths
