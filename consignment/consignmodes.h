#pragma once
// The three windows of goods taken on consignment, each a mode row of the
// document family: the consignment purchase, its return and its payment.
#include "consignment/engine/consigndocmodule.h"
#include "dataentry/engine/docmodule.h"

extern const tdocmode consignpurchasemode;
extern const tdocmode consignreturnmode;
extern const tdocmode consignpaymentmode;
