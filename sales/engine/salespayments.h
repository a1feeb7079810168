#pragma once
// The money side of a sales document besides its lines: payment rows with
// their cash discounts and payment charges, the use of a customer's down
// payment, and expense rows. The rules are methods of the document module
// (sales/salespayments.cpp); this header holds what the save shares.
#include <QDate>
#include <QString>

#include <map>

namespace kit {
class tmysqlconnection;
}

// The use of a customer's down payments by one document: one movement per
// payment type, the amounts of every row of that type added up.
struct tdownpaymentuse {
    QString id, division, customerid, memo, currtrans, usercreate, useredit;
    QDate transdate;
    double ratedefault = 1, rateused = 1;
    std::map<int, double> credit; // payment type -> amount used
};
// Writes the movements of `use` (kind 1), replacing the document's earlier
// ones of the same payment types.
void writedownpaymentuse(kit::tmysqlconnection *connection, const tdownpaymentuse &use);
