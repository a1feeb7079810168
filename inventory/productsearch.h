#pragma once
// Product search for customers, without a window: the search statement of
// the chosen column and match, the stock of a product per location, a
// customer's point balance, and the check of the user's password against
// the database server.
#include "inventory/masspricing.h" // tsqlandparams

#include <QDate>

#include <optional>
#include <utility>
#include <vector>

namespace kit {
class tmysqlconnection;
class SqlTransaction;
}

struct tproductsearch {
    QString text;       // empty: no column condition
    int column = 0;     // 0 id, 1 name, 2 author, 3 factory, 4 supplier, 5 brand
    bool partial = true;
    bool anywhere = false; // with partial: "%" before the text too
    bool casesensitive = false;
    int limit = 100; // 0: every row
};
// "CASE product.category WHEN <id> THEN '<name>' ... END AS prodcategory"
// from the product types (each name written by the connection's escaping);
// empty without types.
QString productcategoryexpression(const kit::tmysqlconnection *connection,
                                  const std::vector<std::pair<int, QString>> &types);
// The statement of a search of active products; the pattern is a bound
// parameter.
tsqlandparams productsearchsql(const tproductsearch &search, const QString &categoryexpression);
// The stock of product :pid per division, department, serial number and
// expiry date (groups above 0 only), limited to the allowed divisions.
tsqlandparams productstocksql(const QString &alloweddivisions);

// The point balance of a customer on a day: the sum of the remainders of
// its point rows dated up to that day whose remainder is above 0; none when
// no customer has that id.
std::optional<double> customerpointbalance(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction,
                                           const QString &customerid, const QDate &day);

// Whether `serverpassword` (the database account's password, as the login
// derives it from the typed one) opens a session for the session's user on
// its server: the server decides, nothing stored is read back.
bool checkserverpassword(const kit::tmysqlconnection &session, const QString &serverpassword);
