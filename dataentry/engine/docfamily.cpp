/*
 * Defines one constant row of table and column names per document family, and the document module
 * splices these names into its SQL. Values are positional, in the member order of tdocfamily, so a
 * name added or dropped in the middle shifts every later one without a compile error when the
 * types still match. Trailing members left out take their nullptr defaults. The include is needed
 * for linking too: a namespace-level const is local to its source file unless an extern
 * declaration, here the header's, comes first.
 */
#include "dataentry/engine/docfamily.h"

// With this row numberexists() runs "select salesid from sales where salesid=:pid", and
// deletelines() sends six deletes, from salesdetail through salesexpensesdetail, each matching on
// salesid. The last value names the key in the line tables, the eighth the key in the header; here
// they are equal.
const tdocfamily salesfamily{"sales",         "salesdetail",    "salesrewarddetail", "salesextratax",
                             "salespayments", "salespoint",     "salesexpensesdetail", "salesid",
                             "salesidref",    "salesdate",      "salestime",         "customerid",
                             "salesqty",      "salestax",        "salesid"};
// Shares its tables with salesfamily, so numberexists() also finds an invoice's number: returns
// and invoices need numbers distinct from each other. The four closing names replace the sale's
// own amount, discount and point columns.
const tdocfamily salesreturnfamily{"sales",         "salesdetail",    "salesrewarddetail", "salesextratax",
                                   "salespayments", "salespoint",     "salesexpensesdetail", "salesid",
                                   "salesidref",    "salesdate",      "salestime",         "customerid",
                                   "returnqty",     "returntax",      "salesid",           "credit",
                                   "returnpercentdisc", "returnvaluedisc", "qtyout"};
// The four nullptrs before "reward" keep it in the twentieth place, rewardflagcolumn; with one
// fewer it would become the point column. Deleting an order's lines takes one statement, which
// removes the reward goods as well.
const tdocfamily deliveryorderfamily{"deliveryorder", "deliveryorderdetail", nullptr, nullptr, nullptr, nullptr,
                                     nullptr,         "salesid",             nullptr, "salesdate", "salestime",
                                     "customerid",    "salesqty",            "salestax", "salesid", nullptr,
                                     nullptr,         nullptr,               nullptr, "reward"};
// Column names equal those of salesfamily, so only the table names tell the two apart; salesid
// here holds the order's number.
const tdocfamily salesorderfamily{"salesorder",         "salesorderdetail", "salesorderrewarddetail",
                                  "salesorderextratax", "salesorderpayments", "salesorderpoint",
                                  "salesorderexpensesdetail", "salesid", "salesidref", "salesdate",
                                  "salestime",          "customerid",       "salesqty", "salestax", "salesid"};
// The number check reads salesquote alone, so it doesn't notice an invoice or order with the same
// number.
const tdocfamily salesquotefamily{"salesquote",         "salesquotedetail", "salesquoterewarddetail",
                                  "salesquoteextratax", "salesquotepayments", "salesquotepoint",
                                  "salesquoteexpensesdetail", "salesid", "salesidref", "salesdate",
                                  "salestime",          "customerid",       "salesqty", "salestax", "salesid"};

// Header and lines use different key names: the header is found by id, while deletelines() matches
// transid, as in "delete from inventoryadjustdetail where transid=:pid". The line quantity is read
// from physical.
const tdocfamily inventoryadjustfamily{"inventoryadjust", "inventoryadjustdetail", nullptr, nullptr, nullptr,
                                       nullptr,           nullptr,                 "id",    nullptr, "transdate",
                                       "transtime",       nullptr,                 "physical", nullptr, "transid"};
const tdocfamily inventorymovingfamily{"inventorymoving", "inventorymovingdetail", nullptr, nullptr, nullptr,
                                       nullptr,           nullptr,                 "id",    nullptr, "transdate",
                                       "transtime",       nullptr,                 "qty",   nullptr, "transid"};
const tdocfamily productassemblefamily{"productassemble", "productassembledetail", nullptr, nullptr, nullptr,
                                       nullptr,           nullptr,                 "id",    nullptr, "transdate",
                                       "transtime",       nullptr,                 "qty",   nullptr, "transid"};

// Built like salesfamily, with supplierid as the party and purchaseid as the key of both header
// and lines.
const tdocfamily purchasefamily{"purchase",         "purchasedetail", "purchaserewarddetail", "purchaseextratax",
                                "purchasepayments", "purchasepoint",  "purchaseexpensesdetail", "purchaseid",
                                "purchaseidref",    "purchasedate",   "purchasetime",         "supplierid",
                                "purchaseqty",      "purchasetax",    "purchaseid"};
// The same tables as purchasefamily, so a number is checked against invoices and returns together.
const tdocfamily purchasereturnfamily{"purchase",         "purchasedetail", "purchaserewarddetail", "purchaseextratax",
                                      "purchasepayments", "purchasepoint",  "purchaseexpensesdetail", "purchaseid",
                                      "purchaseidref",    "purchasedate",   "purchasetime",         "supplierid",
                                      "returnqty",        "returntax",      "purchaseid",           "credit",
                                      "returnpercentdisc", "returnvaluedisc", "qtyout"};
// With five line tables absent, deletelines() skips them and clears purchaseconsigndetail only.
const tdocfamily purchaseconsignfamily{"purchaseconsign", "purchaseconsigndetail", nullptr, nullptr,
                                       nullptr,           nullptr,                 nullptr, "purchaseid",
                                       "purchaseidref",   "purchasedate",          "purchasetime", "supplierid",
                                       "purchaseqty",     "purchasetax",           "purchaseid"};
// Differs from purchaseconsignfamily only in its quantity and tax columns.
const tdocfamily purchaseconsignreturnfamily{"purchaseconsign", "purchaseconsigndetail", nullptr, nullptr,
                                             nullptr,           nullptr,                 nullptr, "purchaseid",
                                             "purchaseidref",   "purchasedate",          "purchasetime", "supplierid",
                                             "returnqty",       "returntax",             "purchaseid"};
// The document is a single row without lines. The null detailidcolumn is harmless while all six
// line tables are null, because deletelines() skips each before using it; adding a line table
// requires that column too.
const tdocfamily purchaseconsignpaymentfamily{"purchaseconsignpayments", nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, "purchaseid", "purchaseidref",
                                              "transdate", "transtime", "supplierid", nullptr, nullptr, nullptr,
                                              "paymentvalue"};
const tdocfamily salesconsignfamily{"salesconsign", "salesconsigndetail", nullptr,      nullptr,
                                    nullptr,        nullptr,              nullptr,      "salesid",
                                    "salesidref",   "salesdate",          "salestime",  "customerid",
                                    "salesconsignqty", nullptr,           "salesid"};
// No tax column in either sales consignment row: code that builds a statement from taxcolumn must
// test for nullptr first.
const tdocfamily salesconsignreturnfamily{"salesconsign", "salesconsigndetail", nullptr,     nullptr,
                                          nullptr,        nullptr,              nullptr,     "salesid",
                                          "salesidref",   "salesdate",          "salestime", "customerid",
                                          "returnqty",    nullptr,              "salesid"};
const tdocfamily purchaseorderfamily{"purchaseorder",         "purchaseorderdetail", "purchaseorderrewarddetail",
                                     "purchaseorderextratax", "purchaseorderpayments", "purchaseorderpoint",
                                     "purchaseorderexpensesdetail", "purchaseid", "purchaseidref", "purchasedate",
                                     "purchasetime",          "supplierid",          "purchaseqty", "purchasetax",
                                     "purchaseid"};
// The supplier is kept, but there is no reference number and no line tax.
const tdocfamily purchaserequisitionfamily{"purchaserequisition", "purchaserequisitiondetail", nullptr, nullptr,
                                           nullptr, nullptr, nullptr, "purchaseid", nullptr, "purchasedate",
                                           "purchasetime", "supplierid", "purchaseqty", nullptr, "purchaseid"};
const tdocfamily goodsreceiptfamily{"goodsreceipt", "goodsreceiptdetail", nullptr, nullptr, nullptr, nullptr,
                                    nullptr, "purchaseid", nullptr, "purchasedate", "purchasetime", "supplierid",
                                    "purchaseqty", nullptr, "purchaseid"};
const tdocfamily journalfamily{"journal", "journaltrans", nullptr, nullptr, nullptr, nullptr, nullptr, "jtid",
                               nullptr,   "jtdate",       "jttime", nullptr, nullptr, nullptr, "jtid"};
// Shares journaltrans with journalfamily, and lines are matched by jtid alone, so a number used in
// both journal and journalclose would mix their lines.
const tdocfamily journalclosefamily{"journalclose", "journaltrans", nullptr, nullptr, nullptr, nullptr, nullptr,
                                    "jtid",         nullptr,        "jtdate", "jttime", nullptr, nullptr, nullptr,
                                    "jtid"};
