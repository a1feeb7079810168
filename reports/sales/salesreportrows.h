#pragma once
// The rows of the sales report windows, one per window unit.
#include "reports/reportframe.h"

const treportdef &repsalesproductscusttransactiondef();
