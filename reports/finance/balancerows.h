#pragma once
// The rows of the down-payment, balance-summary, history and customer-notes
// report windows.
#include "reports/reportframe.h"

const std::vector<const treportdef *> &balancereportdefs();
