// Purchases by product brand, and its twin by product group: every brand
// (or group), each with the purchase lines of its own products added up
// per product and unit.
#include "reports/products/stockmovementrows.h"

#include "app/frmoptions.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"

#include <QFormLayout>
#include <QLineEdit>

#include "reports/engine/salesgroupreports.h"
#include "reports/engine/stockmovements.h"

namespace {

using F = treportfilter;

// Gives false as well when the options form or its company set is missing, closed or empty, or
// when the set lacks the field, so callers need no test of their own.
bool companyusessn()
{
    if (!frmoptionsfo || !frmoptionsfo->sqlcompany || !frmoptionsfo->sqlcompany->active() ||
        frmoptionsfo->sqlcompany->isEmpty())
        return false;
    kit::Field *f = frmoptionsfo->sqlcompany->findField(QStringLiteral("usesnproduct"));
    return f && f->asInteger() != 0;
}

// The purchases of a brand or a group: the serial numbers are offered only
// where the company keeps them; hidden, they stay empty and filter nothing.
class treppurchasebymasterfo : public treportframefo {
public:
    explicit treppurchasebymasterfo(const treportdef &def) : treportframefo(def)
    {
        // The base constructor has already built the panel and read the state file, so the edit
        // exists here if the row lists the serial filter.
        QLineEdit *e = listedit(F::serial);
        if (!e || companyusessn())
            return;
        e->clear();
        // The form layout knows just the widget placed in its row, so the walk climbs from the
        // edit through its parents until getWidgetPosition gives a row of 0 or more; a miss leaves
        // -1. Hiding that row takes the label with it.
        for (QWidget *w = e; w && w != this; w = w->parentWidget()) {
            int row = -1;
            QFormLayout::ItemRole role;
            filterlayout()->getWidgetPosition(w, &row, &role);
            if (row >= 0) {
                filterlayout()->setRowVisible(row, false);
                break;
            }
        }
    }
    void btnprocess_onexecute(bool run = true) override
    {
        // The setting is read anew on each run, and the edit is emptied before the base call
        // because request() copies its text in there.
        if (QLineEdit *e = listedit(F::serial); e && !companyusessn())
            e->clear();
        treportframefo::btnprocess_onexecute(run);
    }
};

reports::tsqlandparams brandpurchases(const reports::treportrequest &r)
{
    return reports::purchasebymastersql(r, reports::tpurchasemaster::productbrand);
}
reports::tsqlandparams grouppurchases(const reports::treportrequest &r)
{
    return reports::purchasebymastersql(r, reports::tpurchasemaster::productgroup);
}

// The position is the condition kind: the two nulls leave out cogs and profit, and the entries
// after lbl_total are null too, so the panel builds no box for them.
const std::array<const char *, reports::ck_count> conditions{
    "lbl_productqty", "lbl_gross", "lbl_discount", "lbl_net", nullptr, nullptr, "lbl_tax", "lbl_extratax", "lbl_total"};

treportdef purchaserow(const char *classname, const char *unit, const char *caption, const char *templ,
                       std::vector<F> filters, reports::tsqlandparams (*sql)(const reports::treportrequest &))
{
    treportdef d{classname, unit, caption, templ, std::move(filters), conditions, sql,
                 {{"sqlProduct", "dsProduct", "productid", reportproductsql}}};
    d.mainquery = "sqlPurchase";
    d.maindatasource = "dspurchase";
    // A user held to one supplier sees its purchases alone.
    d.lockedparties = {F::supplier};
    // The row brings its own maker because its window has to be the subclass that hides the serial
    // numbers.
    d.create = [](const treportdef &row) -> treportframefo * { return new treppurchasebymasterfo(row); };
    return d;
}

const std::vector<F> filters{F::date1,      F::time1,       F::date2,    F::time2,         F::division,
                             F::departement, F::supplier,   F::serial,   F::usercreate,    F::useredit,
                             F::currency,   F::termofpayment};

} // namespace

const treportdef &reppurchasebyproductbranddef()
{
    // Built once, at the first call; the returned reference stays valid until the program ends.
    static const treportdef def = [] {
        std::vector<F> f = filters;
        f.push_back(F::brand);
        treportdef d = purchaserow("treppurchasebyproductbrandfo", "reppurchasebyproductbrand",
                                   "cap_purchasebyproductbrand", "report/PurchaseByProductBrand", f, brandpurchases);
        d.masterquery = "sqlProductBrand";
        d.masterdatasource = "dsProductbrand";
        // btnprocess_onexecute opens this list before the purchases and binds the id of its
        // current row as pid.
        d.mastersql = reports::productbrandlistsql;
        return d;
    }();
    return def;
}

const treportdef &reppurchasebyproductgroupdef()
{
    // Takes the shared filters as they stand, without the brand filter its twin adds.
    static const treportdef def = [] {
        treportdef d = purchaserow("treppurchasebyproductgroupfo", "reppurchasebyproductgroup",
                                   "cap_purchasebyproductgroup", "report/PurchaseByProductGroup", filters,
                                   grouppurchases);
        d.masterquery = "sqlProductGroup";
        d.masterdatasource = "dsProductGroup";
        d.mastersql = reports::productgrouplistsql;
        return d;
    }();
    return def;
}
