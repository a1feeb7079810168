#pragma once
// How much we owe a supplier as of a moment, and which purchase documents
// make up that amount; undoing the paid-in-full mark of a deleted payable
// transaction.
#include "app/balancemodule.h"

class tdmsupplierbalancemo : public tbalancemodule {
    Q_OBJECT
public:
    tdmsupplierbalancemo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction = nullptr,
                         QObject *parent = nullptr);

    // The supplier's balance; supplier empty: all suppliers. See
    // tbalancemodule::balance. The open list has the fields purchaseid,
    // purchasedate, earlydiscdays, earlydiscvalue, duedays, currtrans,
    // brutto, tax, balance, ratedefault and rateused.
    double getsupplierbalance(const QString &supplier, const QString &invoice, const QString &leaveout,
                              const QString &asofdate, const QString &asoftime, kit::DataSet *openlist,
                              bool acceptedonly, double rate, const QString &currency)
    {
        return balance(supplier, invoice, leaveout, asofdate, asoftime, openlist, acceptedonly, rate, currency);
    }

    void dmsupplierbalancemo_oncreate() {}

    // The open documents and the paid-in-full lookup by this side's names.
    kit::SqlQuery *const sqlpayable;
    kit::SqlQuery *const sqlpurchase;
};

// The one instance, made when the shared data module has loaded.
extern tdmsupplierbalancemo *dmsupplierbalancemo;
