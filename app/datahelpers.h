#pragma once
// The shared helpers over the data layer: ancestor groups read from a group
// table of the company database, and finding a value among the records of a
// dataset or lookup buffer.
#include <QString>

namespace kit {
class DataSet;
class LookupBuffer;
class tmysqlconnection;
} // namespace kit

// ids: ";"-separated group ids; table: a group table with the columns id and
// parent (productgroup, customergroup, suppliergroup, salesmangroup,
// servicedoergroup, division, accountgroup). Result: the given ids and all
// their ancestors, level by level, each as a quoted, escaped SQL text and
// joined by ",". A cycle in the parent column ends the walk. A table name
// that is no plain identifier, and every database error, raise.
QString getparentgroups(kit::tmysqlconnection &connection, const QString &ids, const QString &table);
// The same on the shared connection.
QString getparentgroups(const QString &ids, const QString &table);

// Index (from 0) of the first record whose field equals value when both are
// compared in upper case; -1 when none does. The dataset's current record
// is not moved.
int findlookupindex(const kit::DataSet &dataset, const QString &fieldname, const QString &value);
int findlookupindex(const kit::LookupBuffer &buffer, const QString &fieldname, const QString &value);
