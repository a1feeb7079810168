#pragma once
// The stock of one product at each location (division and departement) it
// has stock at, read from the lot table (stocklot, see stocklots.h): a few
// rows per product however long its ledger, for the figures read as the
// user moves from record to record or line to line. Every counted row
// of the ledger is in it (no date cut, no exclusion of the company
// switches); locations whose balance is within the empty threshold of 0
// are left out.
#include <QString>

#include <vector>

namespace kit {
class tmysqlconnection;
}

struct tlocationstock {
    QString division;
    QString departement;
    double balance = 0; // in the product's default unit; may be below 0
};

// In division, departement order.
std::vector<tlocationstock> locationstock(kit::tmysqlconnection &connection, const QString &productid);

// The sum of the locations with stock above the empty threshold: what the
// product holds where it holds any.
double productonhand(kit::tmysqlconnection &connection, const QString &productid);

// The stock of product :pid per location, serial number and expiry date,
// every counted row (no date cut, no exclusion): division, departement,
// divisionname, departementname, snproduct, expireddate and balance, the
// groups above 0 only, in that order. Only the lots the lot table holds a
// balance of (off 0 by more than the empty threshold, either way) are
// summed, found through its held index, their rows by the lot: what the
// product holds, not what it ever held. `lotcondition`, when given,
// narrows the lots by the table's own columns (stocklot.division ...), its
// values bound by the caller.
QString locationserialstocksql(const QString &lotcondition = {});

// The statement behind locationstock for a dataset shown in a grid:
// division, divisionname, departement, departementname, inventorybalance
// and the product's defunit, for :pid, only locations above the empty
// threshold.
const char *locationstocksql();
