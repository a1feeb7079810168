#pragma once
// The two kinds of the purchase window: purchase orders (mode 0) and
// purchase invoices (mode 1), each a mode row of the document family and
// the purchase kind's own row.
#include "dataentry/engine/docmodule.h"
#include "purchasing/engine/purchasedocmodule.h"

extern const tdocmode purchaseordermode;
extern const tdocmode purchasemode;
extern const tpurchasekind purchaseorderkind;
extern const tpurchasekind purchaseinvoicekind;

// The rows of a mode value (0 order, 1 purchase).
const tdocmode &purchasemoderow(int mode);
const tpurchasekind &purchasekindrow(const tdocmode &mode);
