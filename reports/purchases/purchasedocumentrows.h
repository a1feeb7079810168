#pragma once
// The purchase document reports, one row per window unit: the lines of the
// purchase orders, goods receipts and purchase requisitions of a range
// with the processing state of their documents.
#include "reports/reportframe.h"

const treportdef &reppurchaseorderdef();
const treportdef &repgoodsreceiptdef();
const treportdef &reppurchaserequisitiondef();

// Every row above, in the order of the menu.
const std::vector<const treportdef *> &purchasedocumentreportdefs();
