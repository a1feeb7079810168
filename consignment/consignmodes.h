#pragma once
// The windows of the consignment trade, each a mode row of the document
// family: the consignment purchase, its return and its payment; the
// consignment sale and its return.
#include "consignment/engine/consigndocmodule.h"
#include "consignment/engine/consignsales.h"
#include "dataentry/engine/docmodule.h"

extern const tdocmode consignpurchasemode;
extern const tdocmode consignreturnmode;
extern const tdocmode consignpaymentmode;
extern const tdocmode consignsalesmode;
extern const tdocmode consignsalesreturnmode;
