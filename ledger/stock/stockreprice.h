#pragma once
// Re-costing: one rule for every document that changes the value of a lot
// after other documents drew on it (a disassembly saved again with other
// line costs, a purchase taking in a receipt at its invoice price).
//
// The lot is named as the rows drawn from it carry it: product, serial,
// supplier, reference and lot key (datereference), at every location (a
// stock move carries the lot's identity to the place it moves to). Every
// row of another document in that lot takes the new unit value (and the new
// lot key, when the lot got one); the re-pricing document's own rows are
// its own to write.
//
// What the change did to each other document's cost is posted in the same
// transaction, through the journal writer: per document, product and
// account, the difference of its outgoing less incoming quantity times the
// change of value, cost against inventory. The cost account is the one
// the document charged: the contra account of a stock issue, otherwise the
// product's cost of goods sold. A line whose cost account is the inventory
// account nets to nothing (a move). The lines carry the drawing document's
// id, so that its own re-save or delete, which writes its cost anew from
// the lots, takes them along; they are dated on the re-pricing document
// and name it. Since the rows keep the value they were corrected to, a
// second re-pricing corrects only the change.
#include "ledger/journal/journallines.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <vector>

namespace kit {
class tmysqlconnection;
}

// A lot and its new value.
struct tlotreprice {
    QString productid;
    QString snproduct;
    QString supplier;
    QString reference;
    QString datereference;    // the lot key the rows carry now
    QString newdatereference; // the lot's key from now on; empty: kept
    double invvalue = 0;      // the lot's new unit value
};

// The document that re-prices, which the correction lines name.
struct trepricer {
    QString transid;        // its own rows are left alone
    QDateTime jtdate;       // the date of the correction lines
    QString reftransaction; // "Product disassembly: D-0001"
    QString memo;
    QString usercreate;
    // The lots become the re-pricing document's (goods received before
    // their invoice): their rows take its number as their reference; empty:
    // the reference is kept.
    QString newreference;
};

struct trepriceresult {
    qint64 rows = 0; // rows of other documents re-priced
    // The correction lines per document that was corrected.
    std::map<QString, std::vector<tjournalline>> corrections;
};

// Re-prices on the connection's open transaction (the caller's save
// guard); the rows are locked for it.
trepriceresult repricelots(kit::tmysqlconnection &connection, const std::vector<tlotreprice> &lots,
                           const trepricer &by);

// The documents other than `transid` that drew on a lot (its rows by
// reference and lot key), with what they drew; for a document that may
// not take away or shrink such a lot.
struct tlotdraw {
    QString transid;
    QString productid;
    QString snproduct;
    QString datereference;
    QString division;
    QString departement;
    double qty = 0; // outgoing less incoming there, in the default unit
};
std::vector<tlotdraw> lotdraws(kit::tmysqlconnection &connection, const QString &reference,
                               const QString &transid);
