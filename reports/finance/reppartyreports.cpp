// The payable and receivable payment reports and the payable and
// receivable adjustment reports: the documents of a range with their type,
// the party's record and, for a payment, its allocation lines.
#include "reports/finance/ledgerrows.h"

#include "reports/engine/partyreports.h"

namespace {

using F = treportfilter;

// The lookup slots of a definition take functions without arguments, so the flag of the engine
// call is fixed here, one function per side: true for the supplier's side, false for the
// customer's.
QString payabledetail() { return reports::partypaymentdetailsql(true); }
QString receivabledetail() { return reports::partypaymentdetailsql(false); }
QString supplierrecord() { return reports::partyrecordsql(true); }
QString customerrecord() { return reports::partyrecordsql(false); }

// Builds the payment window of one side. The flag switches the names, the party filter, the main
// statement and the lookups together, so a new field that differs by side needs both values here.
treportdef paymentdef(bool payable)
{
    // The empty braces set each label to null before the payment slot gets its text; without them
    // the other pointers would be indeterminate.
    std::array<const char *, reports::ck_count> conditions{};
    conditions[reports::ck_payment] = "lbl_payment";
    const F party = payable ? F::supplier : F::customer;
    // Two lambdas have two different types, so the unary plus turns each into a plain function
    // pointer and gives the conditional one common type. That conversion allows no capture, which
    // is why each lambda carries true or false as a literal instead of reading payable.
    treportdef d{payable ? "treppayablepaymentfo" : "trepreceivablepaymentfo",
                 payable ? "reppayablepayment" : "repreceivablepayment",
                 payable ? "cap_reppayablepayment" : "cap_repreceivablepayment",
                 payable ? "report/PayablePayment" : "report/ReceivablePayment",
                 {F::date1, F::date2, F::division, F::currency, F::type, party, F::usercreate, F::useredit},
                 conditions,
                 payable ? +[](const reports::treportrequest &r) { return reports::partypaymentsql(true, r); }
                         : +[](const reports::treportrequest &r) { return reports::partypaymentsql(false, r); },
                 {{"sqldetail", "dsDetail", "transid", payable ? payabledetail : receivabledetail, "ptransid"},
                  {payable ? "sqlsupplier" : "sqlcustomer", payable ? "dsSupplier" : "dscustomer",
                   payable ? "supplierid" : "customerid", payable ? supplierrecord : customerrecord}}};
    d.mainquery = payable ? "sqlpayablepayment" : "sqlreceivablepayment";
    d.maindatasource = payable ? "dsPayablePayment" : "dsreceivablePayment";
    d.typetable = "paymenttype";
    d.typeright = "009001";
    d.typelabel = "lbl_paymenttype";
    d.typevariable = "TypeOfPayment";
    // Must name the same party as the filter list above: supplier for payable, customer for
    // receivable.
    d.lockedparties = {party};
    d.askonclose = true;
    return d;
}

// Built like paymentdef, but with two condition kinds and with a division lookup where the
// payments have their allocation lines.
treportdef adjustdef(bool payable)
{
    std::array<const char *, reports::ck_count> conditions{};
    // Both kinds share one label, so only the kind tells them apart.
    conditions[reports::ck_adjustin] = "lbl_adjustment";
    conditions[reports::ck_adjustout] = "lbl_adjustment";
    const F party = payable ? F::supplier : F::customer;
    treportdef d{payable ? "treppayableadjustfo" : "trepreceivableadjustfo",
                 payable ? "reppayableadjust" : "repreceivableadjust",
                 payable ? "cap_reppayableadjust" : "cap_repreceivableadjust",
                 payable ? "report/PayableAdjust" : "report/ReceivableAdjust",
                 {F::date1, F::date2, F::division, party, F::currency, F::type, F::usercreate, F::useredit},
                 conditions,
                 payable ? +[](const reports::treportrequest &r) { return reports::partyadjustsql(true, r); }
                         : +[](const reports::treportrequest &r) { return reports::partyadjustsql(false, r); },
                 {{"sqldivision", "dsDivision", "division", reports::partydivisionsql},
                  {payable ? "sqlsupplier" : "sqlcustomer", payable ? "dsSupplier" : "dscustomer",
                   payable ? "supplierid" : "customerid", payable ? supplierrecord : customerrecord}}};
    d.mainquery = payable ? "sqlpayableadjust" : "sqlreceivableadjust";
    d.maindatasource = payable ? "dspayableadjust" : "dsreceivableadjust";
    // The payments use one type table and one right for both sides; here each side has its own
    // pair.
    d.typetable = payable ? "purchaseexpenses" : "salesexpenses";
    d.typeright = payable ? "028003" : "029003";
    d.typelabel = "lbl_adjusttype";
    d.typevariable = "AdjustType";
    d.conditionorder = {reports::ck_adjustin, reports::ck_adjustout};
    d.lockedparties = {party};
    d.askonclose = true;
    return d;
}

} // namespace

// Payments come before adjustments, and payable before receivable in each pair. The window list
// keeps the addresses of these elements, so the vector has to stay static and unchanged: a copy or
// a regrowth would leave those pointers dangling.
const std::vector<treportdef> &reppartyreportdefs()
{
    static const std::vector<treportdef> defs{paymentdef(true), paymentdef(false), adjustdef(true), adjustdef(false)};
    return defs;
}
