#pragma once
// The rows of the product analysis windows, one per window unit, and the
// lookups and filter lists they share.
#include "reports/reportframe.h"

// Sales by product per division and department, customer, salesman or
// service doer.
const treportdef &repsalesproductsdivdeptdef();
const treportdef &repsalesproductsdivcustdef();
const treportdef &repsalesproductsdivsalesmandef();
const treportdef &repsalesproductsdivservicedoerdef();
// The lines of invoices and of sales orders, with what was paid up to the
// end of the range.
const treportdef &repsalesproductsdivtransactiondef();
const treportdef &repsalesorderproductsdivtransactiondef();
// Purchases and purchase returns by product per division and department,
// supplier or purchaser.
const treportdef &reppurchproductsdivdeptdef();
const treportdef &reppurchproductsdivsupdef();
const treportdef &reppurchproductsdivpurchaserdef();
const treportdef &reppurchreturnproductsdivdeptdef();
const treportdef &reppurchreturnproductsdivsupdef();
const treportdef &reppurchreturnproductsdivpurchaserdef();
// The lines of purchases and of purchase returns.
const treportdef &reppurchproductsdivtransactiondef();
const treportdef &reppurchreturnproductsdivtransdef();
// The received quantities per supplier, order and product.
const treportdef &repgoodsreceiptsummarydef();
// The purchases by division and shipment.
const treportdef &reppurchasetransactiondivshipmentdef();

// Every row above, in the order of the menu.
const std::vector<const treportdef *> &analysisreportdefs();

namespace analysisrows {

inline QString divisionsql() { return QStringLiteral("select id,description from division where isgroup=0 and id=:pid"); }
inline QString departementsql() { return QStringLiteral("SELECT id, name, description from departement where id=:pid"); }
inline QString customersql() { return QStringLiteral("select * from customer where id=:pid"); }
inline QString salesmansql() { return QStringLiteral("select * from salesman where id=:pid"); }
inline QString servicedoersql() { return QStringLiteral("SELECT * from servicedoer where id=:pid"); }
inline QString suppliersql() { return QStringLiteral("select * from supplier where id=:pid"); }
inline QString employeesql() { return QStringLiteral("select * from employee where id=:pid"); }
inline QString shipmentsql() { return QStringLiteral("select id,name,description from shipments where id=:pid"); }

// The sales windows' filters in the frame's order.
inline const std::vector<treportfilter> &salesfilters()
{
    using F = treportfilter;
    static const std::vector<F> v{F::date1,    F::time1,       F::date2,         F::time2,    F::division,
                                  F::departement, F::currency, F::customer,      F::product,  F::serial,
                                  F::salesman, F::servicedoer, F::termofpayment, F::supplier, F::usercreate,
                                  F::useredit};
    return v;
}
inline constexpr std::array<const char *, reports::ck_count> salesconditions{
    "lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net", "lbl_cogs", "lbl_profit", "lbl_tax",
    "lbl_extratax",   "lbl_total"};
// The purchase windows offer six, the net value last.
inline constexpr std::array<const char *, reports::ck_count> purchaseconditions{
    "lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net", nullptr, nullptr, "lbl_tax", "lbl_extratax", nullptr};
inline const std::vector<reports::tconditionkind> &purchaseconditionorder()
{
    static const std::vector<reports::tconditionkind> v{reports::ck_qty, reports::ck_gross,    reports::ck_disc,
                                                        reports::ck_tax, reports::ck_extratax, reports::ck_net};
    return v;
}

} // namespace analysisrows
