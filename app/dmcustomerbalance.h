#pragma once
// How much a customer owes as of a moment, and which sales documents make
// up that amount; undoing the paid-in-full mark of a deleted receivable
// transaction.
#include "app/balancemodule.h"

class tdmcustomerbalancemo : public tbalancemodule {
    Q_OBJECT
public:
    tdmcustomerbalancemo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction = nullptr,
                         QObject *parent = nullptr);

    // The customer's (billto) balance; customer empty: all customers. See
    // tbalancemodule::balance. The open list has the fields salesid,
    // salesdate, earlydiscdays, earlydiscvalue, duedays, currtrans, brutto,
    // tax, balance, ratedefault, rateused and duedate.
    double getcustomerbalance(const QString &customer, const QString &invoice, const QString &leaveout,
                              const QString &asofdate, const QString &asoftime, kit::DataSet *openlist,
                              bool acceptedonly, double rate, const QString &currency)
    {
        return balance(customer, invoice, leaveout, asofdate, asoftime, openlist, acceptedonly, rate, currency);
    }

    void dmcustomerbalancemo_oncreate() {}

    // The open documents and the paid-in-full lookup by this side's names.
    kit::SqlQuery *const sqlreceivable;
    kit::SqlQuery *const sqlsales;
};

// The one instance, made when the shared data module has loaded.
extern tdmcustomerbalancemo *dmcustomerbalancemo;
