#pragma once
// The rental report windows: the rent items of every group with their
// state, and the rents of every group's items that started in a span.
#include "reports/reportframe.h"

const treportdef &reprentalproductdef();
const treportdef &reprentaltransactiondef();
// The lookup buffers both offer their templates: payment types (those the
// user may use), time units and item states.
const std::vector<treportbuffer> &rentalreportbuffers();
