/*
 * Describes each of the five consignment documents as one constant row: its rights, number column,
 * log kind, window and language names, and the count and select texts its list starts from. The
 * last entry of a row is a factory from the unnamed namespace, and that factory hands the very
 * same row back to the module it builds, so row and module refer to each other. The header's
 * extern declarations let the factories name rows defined further down and let the window rows
 * point at them. A purchase and its return read the same table with the same columns, as do a sale
 * and its return; the select texts carry no condition of their own.
 */
#include "consignment/consignmodes.h"

#include "app/logtransactions.h"

namespace {

// The type built here has to stay the one purchasewindow asks for through modulekind, because its
// handlers use that module's own queries and methods. Changing one side means changing the other.
tdocmodule *makepurchase(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    // The module comes back as a bare pointer made with new and is not kept here, so it belongs to
    // the caller. The context arrived by value and is moved on, which spares a second copy.
    return new tconsignpurchasemodule(consignpurchasemode, connection, transaction, std::move(context));
}

// Works on purchaseconsign like makepurchase, but with the return's module and row; exchanging the
// two rows would still compile, as both are tdocmode.
tdocmodule *makereturn(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tconsignreturnmodule(consignreturnmode, connection, transaction, std::move(context));
}

// The payment has a table of its own, purchaseconsignpayments, and a module whose header is bound
// separately from the four goods documents.
tdocmodule *makepayment(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tconsignpaymentmodule(consignpaymentmode, connection, transaction, std::move(context));
}

// Connection and transaction are passed on as they came, so whatever the module writes belongs to
// the transaction the caller opened.
tdocmodule *makesales(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tconsignsalesmodule(consignsalesmode, connection, transaction, std::move(context));
}

// Has the same signature as the other four, as all of them fill the same last place of a tdocmode
// row.
tdocmodule *makesalesreturn(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                            tdoccontext context)
{
    return new tconsignsalesreturnmodule(consignsalesreturnmode, connection, transaction, std::move(context));
}

} // namespace

// Numbered with the purchase invoices of the division; rights of the
// consignment purchases (033).
const tdocmode consignpurchasemode{
    "consignment purchase", 0, &purchaseconsignfamily,
    {"033", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "purchaseidno", logkind::consignpurchase, "tfrmconsignpurchasefo", "tfrmconsignpurchasefo",
    "frmconsignpurchasefo", "cap_purchaseconsignation", "transaction/PurchaseConsignation", nullptr,
    "./config/frmconsignpurchase.sta",
    "select count(*) as total from purchaseconsign",
    "select purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,ratedefault,rateused,memo,"
    "memoedit,division,printed,paidinfull,paidinfulldate,paidinfullref,usercreate,useredit from purchaseconsign",
    true, false, false, makepurchase};

// Numbered with the purchase returns; rights of the purchase returns (034).
const tdocmode consignreturnmode{
    "consignment purchase return", 1, &purchaseconsignreturnfamily,
    {"034", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "purchasereturnidno", logkind::consignpurchasereturn, "tfrmconsignpurchasereturnfo",
    "tfrmconsignpurchasereturnfo", "frmconsignpurchasereturnfo", "cap_purchasereturnconsignation",
    "transaction/PurchaseReturnConsignation", nullptr, "./config/frmconsignpurchasereturn.sta",
    "select count(*) as total from purchaseconsign",
    "select purchaseid,purchaseidref,purchasedate,purchasetime,kind,supplierid,currtrans,ratedefault,rateused,memo,"
    "memoedit,division,printed,paidinfull,paidinfulldate,paidinfullref,usercreate,useredit from purchaseconsign",
    true, false, false, makereturn};

// Numbered with the payable payments; rights of the payable payments (035).
const tdocmode consignpaymentmode{
    "consignment purchase payment", 0, &purchaseconsignpaymentfamily,
    {"035", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "purchasepaymentidno", logkind::consignpayablepayment, "tfrmpayablepaymentconsignfo",
    "tfrmpayablepaymentconsignfo", "frmpayablepaymentconsignfo", "cap_payablepaymentconsign",
    "transaction/PayablePaymentConsignment", nullptr, "./config/frmpayablepaymentconsign.sta",
    "select count(*) as total from purchaseconsignpayments",
    "select transid,purchaseid,purchaseidref,transdate,transtime,supplierid,currtrans,ratedefault,rateused,"
    "paymenttype,kind,refpayment,paymentvalue,memo,memoedit,division,accepted,duedate,usercreate,useredit from "
    "purchaseconsignpayments",
    true, false, false, makepayment};

// Numbered with the sales invoices of the division; rights of the
// consignment sales (053).
const tdocmode consignsalesmode{
    "consignment sale", 0, &salesconsignfamily,
    {"053", "003", "018", "008", "009", "010", "011", "005", "007", "012"},
    "salesidno", logkind::consignsales, "tfrmconsignsalesfo", "tfrmconsignsalesfo", "frmconsignsalesfo",
    "cap_consignsales", "transaction/SalesConsignation", nullptr, "./config/frmconsignsales.sta",
    "select count(*) as total from salesconsign",
    "select salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,memo,memoedit,"
    "division,printed,paidinfull,paidinfulldate,paidinfullref,usercreate,useredit from salesconsign",
    true, false, false, makesales};

// Numbered with the sales returns; rights of the sales returns (054).
const tdocmode consignsalesreturnmode{
    "consignment sales return", 1, &salesconsignreturnfamily,
    {"054", "003", "013", "008", "009", "010", "011", "005", "007", "012"},
    "salesreturnidno", logkind::consignsalesreturn, "tfrmconsignsalesreturnfo", "tfrmconsignsalesreturnfo",
    "frmconsignsalesreturnfo", "cap_consignsalesreturn", "transaction/SalesConsignationReturn", nullptr,
    "./config/frmconsignsalesreturn.sta", "select count(*) as total from salesconsign",
    "select salesid,salesidref,salesdate,salestime,kind,customerid,currtrans,ratedefault,rateused,memo,memoedit,"
    "division,printed,paidinfull,paidinfulldate,paidinfullref,usercreate,useredit from salesconsign",
    true, false, false, makesalesreturn};
