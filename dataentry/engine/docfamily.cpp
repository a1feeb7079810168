#include "dataentry/engine/docfamily.h"

const tdocfamily salesfamily{"sales",         "salesdetail",    "salesrewarddetail", "salesextratax",
                             "salespayments", "salespoint",     "salesexpensesdetail", "salesid",
                             "salesidref",    "salesdate",      "salestime",         "customerid",
                             "salesqty",      "salestax"};
const tdocfamily salesorderfamily{"salesorder",         "salesorderdetail", "salesorderrewarddetail",
                                  "salesorderextratax", "salesorderpayments", "salesorderpoint",
                                  "salesorderexpensesdetail", "salesid", "salesidref", "salesdate",
                                  "salestime",          "customerid",       "salesqty", "salestax"};
const tdocfamily salesquotefamily{"salesquote",         "salesquotedetail", "salesquoterewarddetail",
                                  "salesquoteextratax", "salesquotepayments", "salesquotepoint",
                                  "salesquoteexpensesdetail", "salesid", "salesidref", "salesdate",
                                  "salestime",          "customerid",       "salesqty", "salestax"};
