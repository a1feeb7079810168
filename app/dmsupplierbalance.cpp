/*
 * Supplies the shared balance module with the table and field names of the purchase side and names
 * its queries for that side.
 */
#include "app/dmsupplierbalance.h"

tdmsupplierbalancemo *dmsupplierbalancemo = nullptr;

namespace {

// Entries are matched by position with the members of tbalancetables; the two flags are the
// reverse of the sales side's.
const tbalancetables purchasetables = {
    "sqlpayable",
    "sqlpurchase",
    "purchase",
    "purchaseid",
    "purchaseidref",
    "supplierid",
    "purchasedate",
    "purchasetime",
    "0,2",
    "purchasevaluedisc",
    "purchasedetail",
    "purchaseqty",
    "purchasetax",
    "purchaseextratax",
    "purchaserewarddetail",
    "purchaseexpensesdetail",
    "purchasepayments",
    /*paymentsinskiptest=*/true,
    /*listduedate=*/false,
};

} // namespace

// The base is built first, so its queries can be copied into the two aliases.
tdmsupplierbalancemo::tdmsupplierbalancemo(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                                           QObject *parent)
    : tbalancemodule(purchasetables, connection, transaction, parent), sqlpayable(sqldocuments), sqlpurchase(sqlmarked)
{
    setObjectName(QStringLiteral("dmsupplierbalancemo"));
    dmsupplierbalancemo_oncreate();
}
