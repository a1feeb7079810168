#pragma once
// The rows of the stock report windows, one per window unit.
#include "reports/reportframe.h"

// The stock on hand as of a day: with serial numbers and cost, without
// serial numbers, without cost.
const treportdef &repinventorydef();
const treportdef &repinventory1def();
const treportdef &repinventory2def();
// The stock card of products.
const treportdef &repproducthistoriesdef();
// The purchase analysis with its order suggestion.
const treportdef &reppurchaseanalysdef();
// The assembly and disassembly documents.
const treportdef &repproductassembledef();
const treportdef &repproductdisassembledef();
// The reward goods given out with sales.
const treportdef &reprewardoutdef();

// Every row above, in the order of the menu.
const std::vector<const treportdef *> &stockreportdefs();
