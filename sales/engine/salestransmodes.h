#pragma once
// The kinds of document the sales window serves, one row each: its table
// family, numbering counter, audit code, templates, state file, rights and
// the few things in which it behaves differently. The window reads the row
// it was created for and never asks for a mode number again.
#include "dataentry/engine/docfamily.h"
#include "dataentry/engine/docmodule.h"

#include <QString>

#include <vector>

// When a line quantity is cut to the stock on hand.
enum class tstocklimit {
    never,              // quotes
    whenorderstock,     // orders and starts of a rent: when orders take stock out
    whenordernostock,   // rental payments: when orders do not take stock out
    unlessorderorstock, // invoices: not for a delivery order, nor for an order when orders take stock
};

// Whether a customer at the open-invoice count limit is refused.
enum class tcreditcount {
    never,
    always,
    withorderswitch, // only when the company applies credit limits to orders (salesordercredit)
};

// A sales mode is a document mode row of the engine (its kind, family,
// rights, counter, audit code and window, templates, state file, list
// statements, the module it makes) with what sales documents add.
struct tsalesmode : tdocmode {
    // What kind of sales document it is. A rental start is an order, a
    // rental charge an invoice.
    bool isorder;     // orders and starts of a rent (the order family)
    bool isinvoice;   // invoices, consignment-sold input and rental charges (the sales family)
    bool isquote;     // quotes
    bool startsrent;  // the order that starts a rent (its payments may exceed it: a deposit)
    bool chargesrent; // the rental charge: it keeps every line of the orders it takes over
    bool consignsold; // the consignment-sold variant of the invoice mode
    const char *menuhandler; // "showsales"; nullptr: no menu entry
    int listkind;               // the header kind the list shows
    bool listsused;             // the right prefix + "017" also lists used documents
    const char *belowcostright; // a line may be priced below cost
    bool haspayments;           // the payments page exists
    const char *paymentskey;    // its caption key
    bool hastaxprinted;         // the header has the tax-printed mark
    bool taxprintideditable;    // the tax-invoice number can be edited
    bool hasdeliveryorder;      // the delivery-order reference exists
    bool hasorderreference;     // the order, bill-to and ship-to fields exist
    bool showspaymentkind4;     // payments may use a customer's down payment
    bool paymentref;            // cheques, transfers and giros take a reference (the payment reference dialog)
    tcreditcount creditcount;   // whether the open-invoice count limit refuses a customer
    bool acceptednew;           // a new document is accepted at once
    tstocklimit stocklimit;
    bool windowenabled;         // false: the window is not opened in this build (objectname is nullptr)
    // window
    const char *orderlabelkey = "lbl_salesorder"; // the label of the taken-over document's number
    // A return of sold goods (the return family): its lines give back what
    // the invoice of salesidref sold.
    bool isreturn = false;
    // A delivery order (the delivery-order family): its lines take their
    // goods out of stock, oldest lots first, with no postings; it takes over
    // a sales order and may mark it used.
    bool isdelivery = false;
    // The item of the kind's right that also lists used documents.
    const char *usedlistitem = "017";
    // The documents whose lines count as already taken of the orders taken
    // over (less what they took is copied); nullptr: the invoices.
    const tdocfamily *takenby = nullptr;
};

const std::vector<tsalesmode> &salestransmodes();
// Registers every sales mode with the document engine (once).
void registersalesmodes();
// The row of a mode value (consignsold chooses the consignment-sold row of
// the invoice mode); nullptr for a value that has none.
const tsalesmode *salestransmode(int value, bool consignsold = false);
// The sales return's row: the sales tables on their return columns.
const tsalesmode &salesreturnmode();
// The delivery order's row.
const tsalesmode &deliveryordermode();

// A right of the mode's kind: prefix + item ("053" + "012").
QString salesright(const tsalesmode &mode, const char *item);

// Statements of the line datasets, built from the family.
QString salesdetailsql(const tdocfamily &family);
QString salesdetailinsertsql(const tdocfamily &family);
QString salesdetailupdatesql(const tdocfamily &family);
QString salesdetaildeletesql(const tdocfamily &family);
QString salesextrataxsql(const tdocfamily &family);
QString salesexpensessql(const tdocfamily &family);
QString salespaymentssql(const tdocfamily &family);
QString salesrewardsql(const tdocfamily &family);
QString salespointsql(const tdocfamily &family);
QString salesinvoicenosql(const tdocfamily &family);
QString salesgroupsql(const tdocfamily &family);
QString salesgroupsnsql(const tdocfamily &family);
// The numbering script's update of the mode's counter.
QString salesnumberupdatesql(const tsalesmode &mode);
