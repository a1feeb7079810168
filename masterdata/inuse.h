#pragma once
#include <QString>
#include <QVariant>

namespace kit {
class tmysqlconnection;
class SqlTransaction;
} // namespace kit

// The documents and rows that name a master row by its key: a customer by
// the invoices, payments and down payments written for it, a group by its
// members, a payment type by the payments made in it, a tax by the
// products it taxes. A row so named is not deleted: the documents would
// be left naming a row no longer there.
struct tmasteruse {
    const char *table;  // the naming table ("sales")
    const char *column; // its column holding the key, an indexed one ("customerid")
};

// The uses of a row of `table` (the master table's name), none for a table
// not listed.
const std::vector<tmasteruse> &masteruses(const QString &table);

// The first table whose rows name `id` as a row of `table`, or the empty
// text. The key reaches the database as a bound value.
QString masterusedby(kit::tmysqlconnection &connection, kit::SqlTransaction *transaction, const QString &table,
                     const QVariant &id);
