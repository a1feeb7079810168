#pragma once
// The exchange-rate history of the currencies: at most one row per currency
// and day, holding the rate saved last that day.
#include <QDate>
#include <QString>

namespace kit {
class SqlTransaction;
class tmysqlconnection;
}

// Records `rate` for `currency` on `day` (the day of the database's own
// time stamps): the currency's row of that day takes the rate and the user,
// or a row is added. Written and committed (retaining the transaction).
void recordexchangerate(kit::tmysqlconnection &conn, kit::SqlTransaction *trans, const QString &currency,
                        double rate, const QString &user, const QDate &day);

// The history select of a currency (parameter pid), newest first, at most
// `rows` rows.
QString exchangeratehistorysql(int rows);
