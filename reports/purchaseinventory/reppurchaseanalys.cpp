// The purchase analysis: what to buy from the chosen suppliers, from the
// sales of a period and the stock at its end; the suggestion turned into a
// new purchase order or stock moving in their own windows.
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchaseinventory/stockrows.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/messages.h"
#include "dataentry/docframe.h"
#include "dataentry/qvdbbuttons.h"
#include "inventory/engine/inventorymoving.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "purchasing/engine/purchasedocmodule.h"
#include "reporting/engine/kelvoreport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// The lookup of the current row's product, matched by id or alias; its
// cost and net purchase price read 0 without the cost right.
QString analysisproductsql()
{
    // Without the options form there is no product statement; the scroll handler tests for that
    // and leaves the lookup closed.
    if (!frmoptionsfo)
        return {};
    QString sql = frmoptionsfo->getproductsql(true, true, true);
    // The replacement depends on the exact text "a.costprice," and "a.netpurchase," with the
    // comma. If getproductsql() changes its alias or column order, these strings must follow, or
    // the real figures stay in the statement. 0e16 is a floating-point zero, and the alias keeps
    // the column name the template reads.
    if (!frmoptionsfo->userright(QStringLiteral("020002"))) {
        sql.replace(QStringLiteral("a.costprice,"), QStringLiteral("0e16 as costprice,"));
        sql.replace(QStringLiteral("a.netpurchase,"), QStringLiteral("0e16 as netpurchase,"));
    }
    return sql;
}

} // namespace

// Creates the three inputs of the calculation and the two transfer buttons, restores the kept
// filters, then sets up the lookups. The rows themselves lie in a dataset filled by code; the main
// query serves for its connection and transaction.
treppurchaseanalysfo::treppurchaseanalysfo(const treportdef &def, QWidget *parent) : tstockreportfo(def, parent)
{
    wsalesrange = new QSpinBox(this);
    wsalesrange->setObjectName(QStringLiteral("wsalesrange"));
    // The minimum of 1 keeps zero and negative values out of the calculation. addwidget()
    // registers nothing with the state file, so this input starts from the value set here, as does
    // the next one.
    wsalesrange->setRange(1, 100000);
    wsalesrange->setValue(1);
    addwidget(wsalesrange, "lbl_salesstandby");
    wsaleschange = new QDoubleSpinBox(this);
    wsaleschange->setObjectName(QStringLiteral("wsaleschange"));
    wsaleschange->setRange(-100, 100);
    wsaleschange->setValue(0);
    addwidget(wsaleschange, "lbl_salesprediction");
    wdelempty = new QCheckBox(this);
    wdelempty->setObjectName(QStringLiteral("wdelempty"));
    addwidget(wdelempty, "lbl_ignorezero");
    btnorder = new QPushButton(this);
    btnorder->setObjectName(QStringLiteral("btnorder"));
    btninv = new QPushButton(this);
    btninv->setObjectName(QStringLiteral("btninv"));
    filterlayout()->addRow(btnorder);
    filterlayout()->addRow(btninv);
    // There is nothing to transfer until a run has produced rows.
    btnorder->setEnabled(false);
    btninv->setEnabled(false);
    connect(btnorder, &QPushButton::clicked, this, [this] { btnorder_exec(); });
    connect(btninv, &QPushButton::clicked, this, [this] { btninv_onexecute(); });
    readownstate();

    sqlPurchaseAnalys = maindataset();
    kit::SqlQuery *main = mainquery();
    sqlSales = new kit::SqlQuery(QStringLiteral("sqlSales"), main->connection(), main->transaction(), this);
    sqlproduct = new kit::SqlQuery(QStringLiteral("sqlproduct"), main->connection(), main->transaction(), this);
    sqlSupplier = new kit::SqlQuery(QStringLiteral("sqlSupplier"), main->connection(), main->transaction(), this);
    sqlproduct->setSql(analysisproductsql());
    sqlSupplier->setSql(QStringLiteral("select * from supplier where id=:pid"));
    adddatasource(QStringLiteral("dsSales"), sqlSales);
    adddatasource(QStringLiteral("dsProduct"), sqlproduct);
    adddatasource(QStringLiteral("dsSupplier"), sqlSupplier);
    // The product of the current row, except while the rows are built.
    sqlPurchaseAnalys->AfterScroll = [this](kit::DataSet &ds) {
        // Filling or walking the dataset scrolls through its rows, and without the building_ test
        // each of them could reopen the product lookup.
        if (building_ || sqlproduct->sql().isEmpty() || ds.isEmpty())
            return;
        const QString id = ds.fieldByName(QStringLiteral("productid"))->asString();
        // Moving between rows of one product needs no new read.
        if (sqlproduct->active() && sqlproduct->paramValue(QStringLiteral("pid")).toString() == id)
            return;
        sqlproduct->close();
        sqlproduct->setParam(QStringLiteral("pid"), id);
        sqlproduct->open();
    };
    updatelang();
}

void treppurchaseanalysfo::updatelang()
{
    tstockreportfo::updatelang();
    // Guards against a call before the buttons exist. One test serves both, because the
    // constructor makes them together with no caption update in between.
    if (btnorder) {
        btnorder->setText(getlabel(QStringLiteral("lbl_transfertoorder")));
        btninv->setText(getlabel(QStringLiteral("lbl_transfertoinv")));
    }
}

// Checks the supplier, lets the engine work out the suggested purchases through a reader callback,
// fills the local dataset with them and opens the sales behind them. The variables and buttons are
// set afterwards, from the same request and rows.
void treppurchaseanalysfo::btnprocess_onexecute(bool run)
{
    reports::tstockrequest r = stockrequest();
    if (r.base.supplier.isEmpty()) {
        // the two texts with a blank between them (the second has none of
        // its own), as every window's "may not be blank" says it
        showmessagesound(getstr(QStringLiteral("str_supplier")) + u' ' + getstr(QStringLiteral("str_notblank")), QString(), 1);
        return;
    }
    // stockrequest() does not know these three inputs, so they are added to the request here
    // before it is used.
    r.salesrange = wsalesrange->value();
    r.saleschange = wsaleschange->value();
    r.delempty = wdelempty->isChecked();
    kit::SqlQuery *main = mainquery();
    // Lets the engine run statements without holding a query itself. Each result is read whole
    // into memory as text, one list per row in the column order of the statement, so that order
    // matters to whoever reads the rows.
    const auto read = [main](const reports::tsqlandparams &s) {
        kit::SqlQuery q(QStringLiteral("sqlothers"), main->connection(), main->transaction());
        openstatement(&q, s);
        QList<QStringList> rows;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.field(i)->asString();
            rows << row;
        }
        return rows;
    };
    // Holds off the product lookup while the rows are filled in. It has to be cleared again before
    // the handler is called below, which would otherwise return at once.
    building_ = true;
    const std::vector<reports::tanalysisrow> rows =
        reports::purchaseanalysis(r, read, frmoptionsfo ? frmoptionsfo->units() : UnitList{});
    reports::fillanalysis(*sqlPurchaseAnalys, rows);
    building_ = false;
    openstatement(sqlSales, reports::analysissalessql(r));
    setvar(QStringLiteral("FromDate"), r.base.date1);
    setvar(QStringLiteral("ToDate"), r.base.date2);
    setvar(QStringLiteral("Division"), r.base.division);
    setvar(QStringLiteral("Supplier"), r.base.supplier);
    setvar(QStringLiteral("SalesChange"), r.saleschange);
    setvar(QStringLiteral("SalesPeriod"), r.salesrange);
    setvar(QStringLiteral("SalesDays"), reports::analysisdays(r.base.date1, r.base.date2));
    // Set on each completed run, so a run without rows disables buttons that an earlier one
    // enabled.
    btnorder->setEnabled(!rows.empty());
    btninv->setEnabled(!rows.empty());
    sqlPurchaseAnalys->first();
    // The handler was held off during the fill, so the product of the first row is fetched now,
    // before the report reads it.
    if (sqlPurchaseAnalys->AfterScroll)
        sqlPurchaseAnalys->AfterScroll(*sqlPurchaseAnalys);
    if (run)
        TKelvo1->executereport(true);
}

// The name has to equal a handler of the main menu, apart from case. The flag tells
// transferlines() which kind of document module to expect behind it, so the two must be changed
// together.
void treppurchaseanalysfo::btnorder_exec() { transfer("showpurchaseorder", true); }

void treppurchaseanalysfo::btninv_onexecute() { transfer("showinventorymoving", false); }

// A new document in the target window, a line per product to buy: the
// product entered as the window enters it, then the quantity. Nothing is
// saved; the user completes the document there.
void treppurchaseanalysfo::transfer(const char *handler, bool order)
{
    if (!sqlPurchaseAnalys->active() || sqlPurchaseAnalys->isEmpty() || !mainfo)
        return;
    std::vector<tline> lines;
    // The walk below moves the current row; the bookmark brings the user back to the row shown
    // before.
    const kit::Bookmark at = sqlPurchaseAnalys->bookmark();
    building_ = true;
    for (sqlPurchaseAnalys->first(); !sqlPurchaseAnalys->eof(); sqlPurchaseAnalys->next()) {
        // The rounded suggestion is what goes over. Rounded quantities of 12, 0 and -3 yield a
        // single line, of 12.
        const double qty = sqlPurchaseAnalys->fieldByName(QStringLiteral("purchaseqtyround"))->asFloat();
        if (qty > 0)
            lines.push_back({sqlPurchaseAnalys->fieldByName(QStringLiteral("productid"))->asString(), qty});
    }
    // Returned to while building_ is still set: the lookup has not moved during the walk and still
    // holds this row's product.
    sqlPurchaseAnalys->gotoBookmark(at);
    building_ = false;
    transferlines(handler, order, stockrequest().base.supplier, lines);
}

const treportdef &reppurchaseanalysdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"treppurchaseanalysfo",
                     "reppurchaseanalys",
                     "cap_reppurchaseanalysis",
                     "report/PurchaseAnalysis",
                     {F::date1, F::date2, F::division, F::supplier},
                     {},
                     nullptr,
                     {}};
        // Derives the columns of the local dataset from the engine's list, so both keep the same
        // names and order. Kind 0 becomes a text column, other kinds a floating-point one.
        std::vector<std::pair<const char *, kit::FieldType>> fields;
        for (const auto &[name, kind] : reports::analysisfields())
            fields.push_back({name, kind == 0 ? kit::FieldType::String : kit::FieldType::Float});
        d.locals = {{"sqlPurchaseAnalys", "dsPurchaseAnalys", fields}};
        // The constructor takes the local dataset from maindataset(), while the query named in the
        // next line supplies the connection for the statements run in between.
        d.localmain = true;
        d.mainquery = "sqlothers";
        d.create = [](const treportdef &row) -> treportframefo * { return new treppurchaseanalysfo(row); };
        return d;
    }();
    return def;
}
