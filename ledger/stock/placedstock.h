#pragma once
// Goods placed at customers on consignment stay in the company's stock
// ledger while they lie at the customer (the placement writes no stock
// row), but they are no longer on the shelves: every stock-out other than
// their own sale leaves them where they are.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace kit {
class RowReader;
class tmysqlconnection;
}

// What the open placements of a division hold of a product at a
// departement, in its default unit (a line unit the units table lacks
// counts as the default unit), leaving out placement `except` and what
// draws on it (its returns and sales).
double placedheld(kit::tmysqlconnection &connection, const QString &division, const QString &departement,
                  const QString &productid, const QString &except = {});

// The same for several products at once, at every departement of the
// division: (productid, departement) -> what is held; a place holding
// nothing may be missing.
std::map<std::pair<QString, QString>, double> placedheldof(kit::tmysqlconnection &connection, const QString &division,
                                                           const QStringList &productids, const QString &except = {});

// The read of placedheldof() as its text (empty for no products), for a
// caller that sends it with another, and its rows taken into `held`.
QByteArray placedheldsql(kit::tmysqlconnection &connection, const QString &division, const QStringList &productids,
                         const QString &except = {});
void placedheldrows(kit::RowReader &rows, std::map<std::pair<QString, QString>, double> &held);
