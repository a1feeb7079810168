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
// Sales by shipment per product, and the sales documents by shipment.
const treportdef &repsalesproductsdivshipmentdef();
const treportdef &repsalestransactiondivshipmentdef();
// Sales by product group and by brand: a master list with its sales.
const treportdef &repsalesbyproductgroupdef();
const treportdef &repsalesbyproductbranddef();
// The customer payments summed per group.
const treportdef &repsalespaymentdef();
// The reservations of rentable items, or the items free in a range.
const treportdef &represervationdef();
// The customers' point balances as of a day, and the reward goods that went
// out with the sales of a range.
const treportdef &repcustomerpointdef();
const treportdef &reprewardoutdetaildef();
