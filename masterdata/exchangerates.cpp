/*
 * Keeps the history of currency rates by looking for the currency's row of the day, then changing
 * that row or adding one, and builds the select that reads the history back, newest first.
 */
#include "masterdata/exchangerates.h"

#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"

void recordexchangerate(kit::tmysqlconnection &conn, kit::SqlTransaction *trans, const QString &currency,
                        double rate, const QString &user, const QDate &day)
{
    kit::SqlQuery check(QStringLiteral("sqlcheck"), &conn, trans);
    check.setSql(QStringLiteral("select * from excratehistories where id=:pid and "
                                "date_format(updatetimestamp,'%Y/%m/%d')=:pdate order by transid"));
    check.setUpdateTable(QStringLiteral("excratehistories"));
    check.setKeyFields(QStringLiteral("transid"));
    check.setAutoApply(true);
    check.setAutoCommitRetaining(true);
    check.setUpdateChangedOnly(true); // the database moves the time stamp
    check.setParam(QStringLiteral("pid"), currency);
    // The text must have the zero-padded form date_format gives: 5 March 2024 compares as
    // "2024/03/05". In another form the day's row would not be found and a second one would be
    // added.
    check.setParam(QStringLiteral("pdate"), day.toString(QStringLiteral("yyyy/MM/dd")));
    check.open();
    if (check.isEmpty()) {
        check.append();
        check.fieldByName(QStringLiteral("id"))->setAsString(currency);
    } else
        check.edit();
    check.fieldByName(QStringLiteral("rate"))->setValue(rate);
    check.fieldByName(QStringLiteral("user"))->setAsString(user);
    check.post();
}

QString exchangeratehistorysql(int rows)
{
    // MySQL refuses a negative limit, so a negative count becomes 0: -5 gives "limit 0,0" and no
    // rows, 10 gives "limit 0,10".
    return QStringLiteral("select * from excratehistories where id=:pid order by updatetimestamp desc, transid desc "
                          "limit 0,") +
           QString::number(rows < 0 ? 0 : rows);
}
