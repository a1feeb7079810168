/*
 * Supplies the shared balance module with the table and field names of the sales side and names
 * its queries for that side.
 */
#include "app/dmcustomerbalance.h"

tdmcustomerbalancemo *dmcustomerbalancemo = nullptr;

namespace {

// Entries are matched by position with the members of tbalancetables, so their order must follow
// that struct.
const tbalancetables salestables = {
    "sqlreceivable",
    "sqlsales",
    "sales",
    "salesid",
    "salesidref",
    "billto",
    "salesdate",
    "salestime",
    "0,2,3",
    "salesvaluedisc",
    "salesdetail",
    "salesqty",
    "salestax",
    "salesextratax",
    "salesrewarddetail",
    "salesexpensesdetail",
    "salespayments",
    /*paymentsinskiptest=*/false,
    /*listduedate=*/true,
};

} // namespace

// The base is built first, so its queries can be copied into the two aliases.
tdmcustomerbalancemo::tdmcustomerbalancemo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                           QObject *parent)
    : tbalancemodule(salestables, connection, transaction, parent), sqlreceivable(sqldocuments), sqlsales(sqlmarked)
{
    setObjectName(QStringLiteral("dmcustomerbalancemo"));
    dmcustomerbalancemo_oncreate();
}
