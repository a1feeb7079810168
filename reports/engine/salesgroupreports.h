#pragma once
// The statements of the sales reports by shipment, by product group and by
// brand, and of the customer payments report: each a pure function of the
// window's filters.
#include "reports/engine/reportsql.h"

#include <vector>

namespace reports {

// Sales lines of invoices (kinds 0 and 3) added up per division, shipment,
// product and unit; a chosen shipment keeps its documents only.
tsqlandparams salesshipmentproductsql(const treportrequest &r);

// One row per invoice (kinds 0 and 3) with its shipment, parties, dates,
// addresses and memos, ordered by division, shipment, customer, salesman.
tsqlandparams salesshipmenttransactionsql(const treportrequest &r);

// The master lists of the sales by product group and by brand, and the
// detail: the sales lines of invoices (kinds 0 and 3; returns are not
// subtracted) added up per product and unit for the products whose group
// or brand is the parameter "pid" (the master row's id; a sub-group's
// products stand under the sub-group only).
enum class tsalesmaster { productgroup, productbrand };
tsqlandparams salesbymastersql(const treportrequest &r, tsalesmaster master);
// Every product group.
tsqlandparams productgrouplistsql(const treportrequest &r);
// Every brand, or the chosen one (request's brand).
tsqlandparams productbrandlistsql(const treportrequest &r);

// A row of the payments report's group-by list: its text key, the table
// that names the groups, its key and name columns, and the columns that
// give the group on the invoice side, the order side and the customer
// point side (the last through the customer when `pointviacustomer`).
// These identifiers are the program's own; nothing typed becomes one.
struct tpaymentgroupby {
    const char *textkey;
    const char *table, *key, *name;
    const char *salesside, *orderside, *pointside;
    bool pointviacustomer = false;
};
// User, division, customer, salesman.
const std::vector<tpaymentgroupby> &paymentgroupbys();

// The texts the payment kinds are shown with (bound values).
struct tpaymentkindtexts {
    QString salespayment, receivablepayment, downpayment, salesorderpayment, pointcash;
};

// The customer payments of the range summed per group (request's groupby
// row; another number reads row 0), payment type and kind: payments on
// invoices (their down payments never), payments on orders, and the
// customer point rows as credit, every row of each kept (no merging of
// equal rows), ordered by group, payment type and kind.
tsqlandparams salespaymentssql(const treportrequest &r, const tpaymentkindtexts &texts);

} // namespace reports
