#pragma once
// The stock of goods received before their invoice, and the lots a
// purchase takes over from them.
//
// A goods receipt brings its goods in at once (code 16): one row per line
// with a product and a quantity above 0, in the product's default unit, at
// the cost of one default unit in the company's currency. The purchase
// made from it later replaces those rows with its own; what other
// documents drew from the receipt's lots meanwhile is re-pointed to the
// purchase's lots at the purchase's cost, the difference posted through
// the re-costing rule. A purchase edited again does the same with its own
// earlier lots, and one deleted gives the receipts their rows back.
#include "app/helpers.h"
#include "ledger/stock/stockledger.h"
#include "ledger/stock/stockreprice.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace kit {
class tmysqlconnection;
}

struct treceiptline {
    QString productid, snproduct, unit, departement, defunit;
    QDate expireddate;
    double qty = 0;   // in `unit`
    double price = 0; // per `unit`, in the document's currency
};

struct treceiptdoc {
    QString id, division, supplier, memo, usercreate, useredit;
    QDateTime stamp;         // the rows' date
    QString datereference;   // the lots' key
    double ratetodefault = 1; // the document's currency into the company's
};

// The receipt's stock rows; false with `unitnotfound` naming the unit when
// a line's unit is not its product's default unit and either has no
// quantity in the list.
bool receiptstockrows(const treceiptdoc &doc, const std::vector<treceiptline> &lines, const UnitList &units,
                      std::vector<tstockrow> &rows, QString &unitnotfound);

// A saved receipt's rows as its stored header and lines give them (a
// receipt given back its goods). Lines of products no longer found are
// left out; false as above.
bool storedreceiptrows(kit::tmysqlconnection &conn, const QString &id, const UnitList &units,
                       std::vector<tstockrow> &rows, QString &unitnotfound);

// A document's incoming rows in place of its own earlier ones and of the
// rows of the documents it takes in.
struct tlotreplace {
    QString transid;
    std::vector<tstockrow> rows;
    bool ownbefore = false; // the document's own earlier rows are replaced too
    QStringList takenin;    // goods receipts whose rows it takes over
    trepricer by;           // names the correction lines
};
// Writes the rows; returns the documents that drew more of a product from
// the lots replaced than the new rows bring in (nothing is written then).
QStringList replacelots(kit::tmysqlconnection &conn, const tlotreplace &r);
