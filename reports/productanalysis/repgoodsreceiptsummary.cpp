// The goods-receipt summary: received quantities of the range per
// division, supplier, purchase order, product and unit; a supplier filter
// also limits the products to those of its suppliers (or to those typed).
#include "reports/productanalysis/analysisrows.h"

#include "reports/engine/productanalysis.h"

namespace {

// Reads the id alone, where the shared suppliersql of the analysis windows reads the whole
// supplier row; a template field beyond the id would need a wider select.
QString supplieridsql() { return QStringLiteral("select id from supplier where id=:pid"); }

} // namespace

const treportdef &repgoodsreceiptsummarydef()
{
    using namespace analysisrows;
    using F = treportfilter;
    // The lambda runs once, on the first call, and later calls return the same object, so its
    // address can be kept in the window lists.
    static const treportdef def = [] {
        // Only the first condition slot gets a label, the quantity; the rest of the array is null.
        // The engine's statement function fits the slot directly and needs no wrapper.
        treportdef d{"trepgoodsreceiptsummaryfo",
                     "repgoodsreceiptsummary",
                     "cap_goodsreceiptsummary",
                     "report/GoodsReceiptSummary",
                     {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::currency, F::supplier,
                      F::product, F::serial, F::usercreate, F::useredit},
                     {"lbl_productqty"},
                     reports::goodsreceiptsummarysql,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlsupplier", "dsSupplier", "supplierid", supplieridsql},
                      {"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlpurchase";
        d.maindatasource = "dsPurchase";
        // Goes with the supplier filter, which also narrows the products.
        d.listsql = reports::supplierproductssql;
        return d;
    }();
    return def;
}

// Defined here for the whole analysis family, not just for this summary. The window registration
// reads this list, so a new analysis window has to be added to it.
const std::vector<const treportdef *> &analysisreportdefs()
{
    // Read row by row, left before right, to get the menu order.
    static const std::vector<const treportdef *> v{
        &repsalesproductsdivdeptdef(),          &repsalesproductsdivcustdef(),
        &repsalesproductsdivsalesmandef(),      &repsalesproductsdivservicedoerdef(),
        &repsalesproductsdivtransactiondef(),   &repsalesorderproductsdivtransactiondef(),
        &reppurchproductsdivdeptdef(),          &reppurchproductsdivsupdef(),
        &reppurchproductsdivpurchaserdef(),     &reppurchreturnproductsdivdeptdef(),
        &reppurchreturnproductsdivsupdef(),     &reppurchreturnproductsdivpurchaserdef(),
        &reppurchproductsdivtransactiondef(),   &reppurchreturnproductsdivtransdef(),
        &repgoodsreceiptsummarydef(),           &reppurchasetransactiondivshipmentdef(),
    };
    return v;
}
