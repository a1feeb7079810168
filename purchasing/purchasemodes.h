#pragma once
// The kinds of the purchase window: purchase orders (mode 0), purchase
// invoices (mode 1) and purchase returns (mode 2, a window of its own
// class), each a mode row of the document family and the purchase kind's
// own row.
#include "dataentry/engine/docmodule.h"
#include "purchasing/engine/prepurchasedocmodule.h"
#include "purchasing/engine/purchasedocmodule.h"

extern const tdocmode purchaseordermode;
extern const tdocmode purchasemode;
extern const tdocmode purchasereturnmode;
// The requisition and goods-receipt window (mode 0 requisition, 1 goods
// receipt).
extern const tdocmode purchaserequisitionmode;
extern const tdocmode goodsreceiptmode;
const tdocmode &prepurchasemoderow(int mode);
extern const tpurchasekind purchaseorderkind;
extern const tpurchasekind purchaseinvoicekind;
extern const tpurchasekind purchasereturnkind;

// The rows of a mode value (0 order, 1 purchase, 2 return).
const tdocmode &purchasemoderow(int mode);
const tpurchasekind &purchasekindrow(const tdocmode &mode);
