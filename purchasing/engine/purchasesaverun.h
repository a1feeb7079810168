#pragma once
// What one save of a purchase document gathers before it writes (the
// module's own; its save steps share it).
#include "purchasing/engine/purchasedocmodule.h"

struct tpurchasedocmodule::tsaverun {
    QString id, division, supplier, memo, usercreate, useredit, currtrans;
    QDateTime stamp;
    double ratedefault = 1, rateused = 1;
    bool closeorders = false;
    QStringList orders;
    // Goods receipts taken over: all the header names, and those this save
    // takes in (not yet the document's as stored) or gives back (named
    // before, no longer).
    QStringList receipts, receiptsin, receiptsout;
    // The products a purchase of goods locks for its stock, after its own
    // rows are written.
    QStringList lockids;
    tpurchasedocument doc;
    tpurchaseposting posting;
    struct tpay {
        int paymenttype = 0, kind = 0;
        QDateTime transdate;
        QDate duedate;
        QString refpayment, currtrans, usercreate, useredit, purchaseid, purchaseidref;
        double ratedefault = 1, rateused = 1;
    };
    std::vector<tpay> pays;
    // A return: the invoice it returns against (its own number when none),
    // and the cost of each goods line taken out of the lots (company
    // currency).
    QString reference;
    bool perinvoice = false;
    std::vector<double> goodscost;
    tpurchasereturnposting returnposting;
};
