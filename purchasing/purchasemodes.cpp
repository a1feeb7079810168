/*
 * Holds the constant rows that describe purchase orders, invoices, returns, requisitions and goods
 * receipts to the shared document code, and turns mode numbers into those rows. A row carries a
 * pointer to its maker, and the maker builds the document module with that same row plus, for the
 * first three documents, the matching kind row. Rows and makers thus name each other, which works
 * because purchasemodes.h declares the rows ahead of both. Rows are told apart by their address,
 * so they have to be passed on by reference, never as copies.
 */
#include "purchasing/purchasemodes.h"

#include "app/logtransactions.h"

namespace {

// Fits the maker signature the mode rows store, which has no place for a mode or kind: the
// function itself fixes both. The module is made with new and handed back as a plain pointer that
// nothing here keeps.
tdocmodule *makepurchaseorder(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                              tdoccontext context)
{
    return new tpurchasedocmodule(purchaseordermode, purchaseorderkind, connection, transaction, std::move(context));
}

tdocmodule *makepurchase(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tpurchasedocmodule(purchasemode, purchaseinvoicekind, connection, transaction, std::move(context));
}

tdocmodule *makepurchasereturn(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                               tdoccontext context)
{
    // Both invoices and returns use tpurchasedocmodule; only the two rows passed here make the
    // module a return, so mode and kind must be changed together.
    return new tpurchasedocmodule(purchasereturnmode, purchasereturnkind, connection, transaction,
                                  std::move(context));
}

// Shared by the two makers below. Requisitions and goods receipts have no kind row, so the mode
// row alone tells their module which document it serves.
tdocmodule *makeprepurchase(const tdocmode &mode, kit::tmysqlconnection *connection,
                            kit::SqlTransaction *transaction, tdoccontext context)
{
    return new tprepurchasedocmodule(mode, connection, transaction, std::move(context));
}

tdocmodule *makerequisition(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                            tdoccontext context)
{
    return makeprepurchase(purchaserequisitionmode, connection, transaction, std::move(context));
}

tdocmodule *makegoodsreceipt(kit::tmysqlconnection *connection, kit::SqlTransaction *transaction,
                             tdoccontext context)
{
    return makeprepurchase(goodsreceiptmode, connection, transaction, std::move(context));
}

} // namespace

// An order takes no goods: it keeps its lines and down payments, and the
// requisitions it took over are marked used.
const tpurchasekind purchaseorderkind{false, false, 0, false, -1, "str_purchaseorder", "purchaserequisition", "015"};
// An invoice takes its goods into stock; the purchase table also holds the
// returns (kind 1), which its list leaves out.
const tpurchasekind purchaseinvoicekind{true, true, 1, true, 0, "str_purchase", "purchaseorder", "015"};

// A return takes goods of an invoice back out of its lots; its rows are
// the invoice table's of kind 1.
const tpurchasekind purchasereturnkind{false, false, 1, false, 1, "str_purchasereturn", "purchaseorder", "015",
                                       true, 1};

const tdocmode purchaseordermode{
    "purchase order", 0, &purchaseorderfamily,
    {"031", "003", "014", "008", "009", "010", "011", nullptr, "007", "012"},
    "purchaseorderidno", logkind::purchaseorder, "tfrmpurchasefo", "tfrmpurchasefo",
    "frmpurchaseorderfo", "cap_purchaseorder", "transaction/PurchaseOrder", nullptr,
    "./config/frmpurchaseorder.sta",
    "select count(*) as total from purchaseorder", "select * from purchaseorder", true, false, false,
    makepurchaseorder, "purchasemode"};

// Its caption is "cap_purchase": the language files hold no caption for
// purchasing as such, which would leave the window without a title.
const tdocmode purchasemode{
    "purchase", 1, &purchasefamily,
    {"033", "003", "013", "008", "009", "010", "011", nullptr, "007", "012"},
    "purchaseidno", logkind::purchase, "tfrmpurchasefo", "tfrmpurchasefo",
    "frmpurchasefo", "cap_purchase", "transaction/Purchase", nullptr,
    "./config/frmpurchase.sta",
    "select count(*) as total from purchase", "select * from purchase", true, false, false,
    makepurchase, "purchasemode"};

// The list and count statements are the same as the invoice's, because both documents live in the
// purchase table; it is the kind row, not this text, that separates them.
const tdocmode purchasereturnmode{
    "purchase return", 2, &purchasereturnfamily,
    {"034", "003", "013", "008", "009", "010", "011", nullptr, "007", "012"},
    "purchasereturnidno", logkind::purchasereturn, "tfrmpurchasereturnfo", "tfrmpurchasereturnfo",
    "frmpurchasereturnfo", "cap_purchasereturn", "transaction/PurchaseReturn", nullptr,
    "./config/frmpurchasereturn.sta",
    "select count(*) as total from purchase", "select * from purchase", true, false, false,
    makepurchasereturn, nullptr};

// A requisition keeps no audit rows; a goods receipt's edits and deletes
// are logged as such.
const tdocmode purchaserequisitionmode{
    "purchase requisition", 0, &purchaserequisitionfamily,
    {"030", "003", "014", "008", "009", "010", "011", "005", "007", "012"},
    "purchaserequisitionidno", 0, "tfrmprepurchasefo", "tfrmprepurchasefo",
    "frmprepurchasefo", "cap_purchaserequisition", "transaction/PurchaseRequisition", nullptr,
    "./config/frmpurchaserequisition.sta",
    "select count(*) as total from purchaserequisition",
    "select purchaseid,purchasedate,purchasetime,kind,supplierid,currtrans,ratedefault,rateused,memo,memoedit,"
    "division,printed,usercreate,useredit from purchaserequisition",
    false, false, false, makerequisition, "prepurchasemode"};

// Unlike the requisition's list, this one also reads orderid and shipment, so the two column lists
// can't be swapped or merged without touching the tables.
const tdocmode goodsreceiptmode{
    "goods receipt", 1, &goodsreceiptfamily,
    {"032", "003", "014", "008", "009", "010", "011", "005", "007", "012"},
    "goodsreceiptidno", logkind::goodsreceipt, "tfrmprepurchasefo", "tfrmprepurchasefo",
    "frmgoodsreceiptfo", "cap_goodsreceipt", "transaction/GoodsReceipt", nullptr,
    "./config/frmgoodsreceipt.sta",
    "select count(*) as total from goodsreceipt",
    "select purchaseid,orderid,purchasedate,purchasetime,kind,supplierid,currtrans,ratedefault,rateused,memo,"
    "memoedit,division,printed,shipment,usercreate,useredit from goodsreceipt",
    true, false, false, makegoodsreceipt, "prepurchasemode"};

// Any value but 1 gives the requisition, so a wrong number is not reported: 7 opens a requisition.
const tdocmode &prepurchasemoderow(int mode) { return mode == 1 ? goodsreceiptmode : purchaserequisitionmode; }

const tdocmode &purchasemoderow(int mode)
{
    // Only 0 and 2 are tested; 1 and any other number fall through to the invoice row.
    return mode == 0 ? purchaseordermode : mode == 2 ? purchasereturnmode : purchasemode;
}

const tpurchasekind &purchasekindrow(const tdocmode &mode)
{
    // Compares addresses, not contents: a copy of purchaseordermode would match neither test and
    // be treated as an invoice. The two prepurchase rows would end there too, so pass only the
    // three rows purchasemoderow returns.
    return &mode == &purchaseordermode    ? purchaseorderkind
           : &mode == &purchasereturnmode ? purchasereturnkind
                                          : purchaseinvoicekind;
}
