#pragma once
// Taking earlier documents of the purchasing chain over: purchase orders
// and goods receipts into a purchase, requisitions into a purchase order.
// One number or several separated by ";"; several are added up per
// product (the shared merge of the take-overs), one is read line by line
// with its memos. Only open documents (or those the document being edited
// took already) of the document's supplier and division are taken; the
// save locks and marks them (tpurchasedocmodule).
#include "app/helpers.h"
#include "dataentry/engine/takeoverlines.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kit {
class tmysqlconnection;
}

enum class tpurchasesourcekind { orders, receipts, requisitions };

struct tpurchaseextrasource {
    QString productid, unit;
    double qty = 0, gross = 0, tax = 0;
    int taxid = 0;
};
struct tpurchaseexpensesource {
    int expenseid = 0;
    double debit = 0;
    QString memo;
};
struct tpurchasepaysource {
    QVariant duedate;
    int accepted = 1, paymenttype = 0;
    QString refpayment;
    double debit = 0, discountpercent = 0;
};

struct tpurchasesources {
    enum class tstate {
        done,
        notfound,    // a number names no document: nothing copied, nothing said
        used,        // taken over by another document ("str_sourceused")
        otherparty,  // of another supplier or division ("str_sourcenotopen")
        notaccepted, // a down payment not accepted yet ("str_dpnotaccepted")
    };
    tstate state = tstate::notfound;
    QString refused;    // the number refused
    QVariantMap header; // the first header's columns
    std::vector<tsourceline> lines, rewards;
    std::vector<tpurchaseextrasource> extras;
    std::vector<tpurchaseexpensesource> expenses;
    std::vector<tpurchasepaysource> payments; // accepted down payments
    std::optional<double> points;
    QString orderid; // receipts: the order the first came from
};

// Who may take: the document's division and supplier (empty: any, the
// first source's then), the sources it took already as stored, and for
// requisitions, priced at cost, the rate into the document's currency.
struct tpurchasetaker {
    QString division, supplier;
    QStringList ours;
    double ratetoused = 1;
    UnitList units;
};

tpurchasesources readpurchasesources(kit::tmysqlconnection &conn, tpurchasesourcekind kind, const QStringList &ids,
                                     const tpurchasetaker &taker);
