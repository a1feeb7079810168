#pragma once
// The rows of the sales report windows, one per window unit.
#include "reports/reportframe.h"

const treportdef &repsalesproductscusttransactiondef();
// The five sales-return reports: the lines, then per customer, department,
// salesman and service doer.
const std::vector<treportdef> &repsalesreturnproductsdefs();
// The sales order and the sales quote report.
const std::vector<treportdef> &repsalesorderdefs();
// The open sales orders added up per salesman.
const treportdef &repsalesorderproductsdivsalesmandef();
// The delivery order report and the delivery orders per customer and sales
// order.
const std::vector<treportdef> &repdeliveryorderdefs();
