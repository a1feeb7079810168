#pragma once
// The kinds of document the sales window serves, one row each: its table
// family, numbering counter, audit code, templates, state file, rights and
// the few things in which it behaves differently. The window reads the row
// it was created for and never asks for a mode number again.
#include "dataentry/engine/docfamily.h"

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

struct tsalesmode {
    int value;          // the window's mode value
    bool consignsold;   // the consignment-sold variant of the invoice mode
    const char *title;  // what the mode is (for readers and test traces)
    const char *variable;     // the window variable ("frmsalestransfo"); nullptr: opened by the rental window
    const char *menuhandler;  // "showsales"; nullptr: no menu entry
    const tdocfamily *family;
    const char *reporttemplate; // "transaction/Sales" (made language specific when printing)
    const char *statefile;      // "./config/frmsales.sta"
    const char *countercolumn;  // "salesidno"
    int logcode;                // fromtransaction of the edit and delete audit rows; 0: none
    const char *rightprefix;    // "053": the kind's rights are the prefix and the item
    const char *captionkey;
    const char *headersql;      // the list's select, without conditions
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
    bool logsedits;             // editing a saved document writes an audit row
    tcreditcount creditcount;   // whether the open-invoice count limit refuses a customer
    bool acceptednew;           // a new document is accepted at once
    tstocklimit stocklimit;
    bool windowenabled;         // false: the window is not opened in this build
    // window
    const char *orderlabelkey = "lbl_salesorder"; // the label of the taken-over document's number
};

const std::vector<tsalesmode> &salestransmodes();
// The row of a mode value (consignsold chooses the consignment-sold row of
// the invoice mode); nullptr for a value that has none.
const tsalesmode *salestransmode(int value, bool consignsold = false);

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
