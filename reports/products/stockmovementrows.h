#pragma once
// The rows of the stock balance, movement and adjustment report windows,
// one per window unit.
#include "reports/reportframe.h"

// The stock on hand per division without serial numbers and cost, per
// location, and over all locations.
const treportdef &repinventory3def();
const treportdef &repinventorylocationdef();
const treportdef &repglobalinventorydef();
// The stock moving and inventory-out summaries, the movings per document.
const treportdef &repinventorymovingdef();
const treportdef &repinventoryoutdef();
const treportdef &repinventorymovingpertransdef();
// The stock card of a period.
const treportdef &repinventorydetaildef();
// The posted stock adjustments.
const treportdef &repinventoryadjustdef();

// The minimum reorder list, the purchases by brand and by product group,
// the purchase analysis by product.
const treportdef &repminreorderdef();
const treportdef &reppurchasebyproductbranddef();
const treportdef &reppurchasebyproductgroupdef();
const treportdef &reppurchanalysbyproductdef();

// Every row above, in the order of the menu.
const std::vector<const treportdef *> &stockmovementreportdefs();
