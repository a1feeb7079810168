// The purchase order, goods receipt and purchase requisition reports: one
// filter panel and one statement shape over each document's header and
// lines; the order report adds its purchaser, terms and amounts.
#include "reports/purchases/purchasedocumentrows.h"

#include "reports/engine/purchasedocuments.h"
#include "reports/productanalysis/analysisrows.h"

namespace {

using F = treportfilter;
using reports::tpurchasedocumentkind;

template <tpurchasedocumentkind kind>
reports::tsqlandparams lines(const reports::treportrequest &r)
{
    return reports::purchasedocumentlinessql(r, kind);
}

// The filters of the three windows; the order report's purchaser and terms
// stand after the supplier.
std::vector<F> filters(bool order)
{
    std::vector<F> f{F::date1, F::date2, F::time1, F::time2, F::division, F::departement, F::supplier};
    if (order)
        f.push_back(F::purchaser);
    for (F x : {F::product, F::currency})
        f.push_back(x);
    if (order)
        f.push_back(F::termofpayment);
    for (F x : {F::usercreate, F::useredit, F::takenover})
        f.push_back(x);
    return f;
}

treportdef documentrow(const char *classname, const char *unit, const char *caption, const char *templ, bool order,
                       reports::tsqlandparams (*sql)(const reports::treportrequest &))
{
    using namespace analysisrows;
    const std::array<const char *, reports::ck_count> conditions =
        order ? std::array<const char *, reports::ck_count>{"lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net",
                                                            nullptr, nullptr, "lbl_tax", "lbl_extratax", "lbl_total"}
              : std::array<const char *, reports::ck_count>{"lbl_productqty"};
    // The current row's division, supplier and product, in this order.
    treportdef d{classname,
                 unit,
                 caption,
                 templ,
                 filters(order),
                 conditions,
                 sql,
                 {{"sqlDivision", "dsDivision", "division", divisionsql},
                  {"sqlsupplier", "dssupplier", "supplierid", suppliersql},
                  {"sqlProduct", "dsProduct", "productid", reportproductsql}}};
    d.mainquery = "sqlpurchase";
    d.maindatasource = "dspurchase";
    // A user held to one supplier (or purchaser) sees its documents alone.
    d.lockedparties = order ? std::vector<F>{F::supplier, F::purchaser} : std::vector<F>{F::supplier};
    return d;
}

} // namespace

const treportdef &reppurchaseorderdef()
{
    static const treportdef def = documentrow("treppurchaseorderfo", "reppurchaseorder", "cap_purchaseorder",
                                              "report/PurchaseOrder", true, lines<tpurchasedocumentkind::order>);
    return def;
}

const treportdef &repgoodsreceiptdef()
{
    static const treportdef def = documentrow("trepgoodsreceiptfo", "repgoodsreceipt", "cap_repgoodsreceipt",
                                              "report/GoodsReceipt", false, lines<tpurchasedocumentkind::goodsreceipt>);
    return def;
}

const treportdef &reppurchaserequisitiondef()
{
    static const treportdef def =
        documentrow("treppurchaserequisitionfo", "reppurchaserequisition", "cap_reppurchaserequisition",
                    "report/PurchaseRequisition", false, lines<tpurchasedocumentkind::requisition>);
    return def;
}

const std::vector<const treportdef *> &purchasedocumentreportdefs()
{
    static const std::vector<const treportdef *> v{&reppurchaserequisitiondef(), &reppurchaseorderdef(),
                                                   &repgoodsreceiptdef()};
    return v;
}
