// The minimum reorder list: per division, departement and product the
// stock as of a day of every product at or below its reorder level; the
// listed products turned into a new purchase order or stock moving.
#include "reports/purchases/purchasereports.h"
#include "reports/products/stockmovementrows.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The window's own controls are made here, after the base constructor. readownstate therefore runs
// once they all exist, and updatelang comes last because it writes captions into them.
trepminreorderfo::trepminreorderfo(const treportdef &def, QWidget *parent) : tstockreportfo(def, parent)
{
    wfilter = addlist("wfilter", "lbl_filtertrans", [this](QLineEdit *) { wfilter_onexecute(); }, true);
    wqtytype = new QLabel(this);
    wqtytype->setObjectName(QStringLiteral("wqtytype"));
    wdef = new QRadioButton(this);
    wdef->setObjectName(QStringLiteral("wdef"));
    wmax = new QRadioButton(this);
    wmax->setObjectName(QStringLiteral("wmax"));
    // The group keeps the two choices exclusive, so lines() needs to look at wmax alone.
    auto *group = new QButtonGroup(this);
    group->addButton(wdef);
    group->addButton(wmax);
    wdef->setChecked(true);
    filterlayout()->addRow(wqtytype);
    filterlayout()->addRow(wdef);
    filterlayout()->addRow(wmax);
    btnorder = new QPushButton(this);
    btnorder->setObjectName(QStringLiteral("btnorder"));
    btninv = new QPushButton(this);
    btninv->setObjectName(QStringLiteral("btninv"));
    filterlayout()->addRow(btnorder);
    filterlayout()->addRow(btninv);
    // There are no rows to hand over before the first run; btnprocess_onexecute switches both
    // buttons according to its result.
    btnorder->setEnabled(false);
    btninv->setEnabled(false);
    connect(btnorder, &QPushButton::clicked, this, [this] { btnorder_exec(); });
    connect(btninv, &QPushButton::clicked, this, [this] { btninv_onexec(); });
    readownstate();
    updatelang();
}

void trepminreorderfo::updatelang()
{
    tstockreportfo::updatelang();
    // A call that arrives before the controls are made stops here. One pointer stands for all
    // five, since nothing asks for texts between the creation of btnorder and btninv.
    if (!btnorder)
        return;
    wqtytype->setText(getstr(QStringLiteral("str_qtyordertype")));
    wdef->setText(getstr(QStringLiteral("str_defaultreorder")));
    wmax->setText(getstr(QStringLiteral("str_maxorder")));
    btnorder->setText(getlabel(QStringLiteral("lbl_transfertoorder")));
    btninv->setText(getlabel(QStringLiteral("lbl_transfertoinv")));
}

// Opens the statement on the current filters and passes the same request to the report's
// variables, so the printed heading matches the rows. With run false everything is prepared but no
// report is started.
void trepminreorderfo::btnprocess_onexecute(bool run)
{
    const reports::tstockrequest r = stockrequest();
    kit::SqlQuery *q = mainquery();
    openstatement(q, reports::minreordersql(r));
    sqlmain_afterscroll();
    setvar(QStringLiteral("AsOfDate"), r.base.asof);
    setvar(QStringLiteral("Division"), r.base.division);
    setvar(QStringLiteral("Departement"), r.base.departement);
    setvar(QStringLiteral("Supplier"), r.base.supplier);
    setvar(QStringLiteral("Filter"), r.transtypes);
    // Set on every run, so an empty result also disables buttons that an earlier run had enabled.
    btnorder->setEnabled(!q->isEmpty());
    btninv->setEnabled(!q->isEmpty());
    if (run)
        TKelvo1->executereport(true);
}

// Reads the rows still open from the last run, not the filters, while the quantity choice is taken
// from wmax at the moment of the call: switching the radio button changes the lines without a new
// run. A query that is not open gives an empty list. The walk moves the query's cursor to its end.
std::vector<reports::treorderline> trepminreorderfo::lines() const
{
    kit::SqlQuery *q = mainquery();
    std::vector<reports::treorderrow> rows;
    if (!q->active())
        return {};
    auto num = [q](const char *f) { return q->fieldByName(QString::fromLatin1(f))->asFloat(); };
    // The values are matched to treorderrow by position: product, minimum, default, maximum,
    // balance. The last four are all plain numbers, so swapping two would still compile.
    for (q->first(); !q->eof(); q->next())
        rows.push_back({q->fieldByName(QStringLiteral("productid"))->asString(), num("minimumreorder"),
                        num("defaultreorder"), num("maximum"), num("inventorybalance")});
    return reports::reorderlines(rows, wmax->isChecked());
}

namespace {

// Copies one to one into the pairs transferlines takes: nothing is merged, dropped or reordered
// here.
std::vector<tstockreportfo::tline> handed(const std::vector<reports::treorderline> &l)
{
    std::vector<tstockreportfo::tline> out;
    for (const reports::treorderline &x : l)
        out.push_back({x.productid, x.qty});
    return out;
}

} // namespace

// Does nothing without listed rows. The message at the end depends on the number of suppliers in
// the filter: two named give a list of size 2 and the message, one or none give no message.
void trepminreorderfo::btnorder_exec()
{
    if (!mainquery()->active() || mainquery()->isEmpty())
        return;
    const QString supplier = stockrequest().base.supplier;
    const std::vector<reports::treorderline> l = lines();
    transferlines("showpurchaseorder", true, supplier, handed(l));
    // Several suppliers: the order's supplier is left for the user to choose.
    if (reports::readreportlist(supplier, false).items.size() > 1)
        showmessagesound(getstr(QStringLiteral("str_severalsuppliers")), QString(), 1);
}

void trepminreorderfo::btninv_onexec()
{
    if (!mainquery()->active() || mainquery()->isEmpty())
        return;
    // A stock moving has no supplier, so the text is left empty and the order flag is false.
    transferlines("showinventorymoving", false, QString(), handed(lines()));
}

// The row is built once, on the first call, and lives until the program ends, so the returned
// reference may be kept.
const treportdef &repminreorderdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"trepminreorderfo",
                     "repminreorder",
                     "cap_minreorder",
                     "report/MinimumReorder",
                     {F::asof, F::division, F::departement, F::supplier},
                     {},
                     nullptr,
                     {{"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        d.mainquery = "sqlInventory";
        d.maindatasource = "dsInventory";
        d.followalways = true;
        d.lockedparties = {F::supplier};
        d.closepreviews = true;
        // The window is created without a parent, so nothing here deletes it; that is left to
        // whoever calls create.
        d.create = [](const treportdef &row) -> treportframefo * { return new trepminreorderfo(row); };
        return d;
    }();
    return def;
}
