// The purchase analysis by product: the purchase invoices of a range, and
// for each what became of its goods (per product and unit cost: bought,
// returned to the supplier, sold, returned by customers, moved otherwise),
// read from the stock rows that carry the invoice as their reference.
#include "reports/purchases/purchasereports.h"
#include "reports/products/stockmovementrows.h"
#include "reports/productanalysis/analysisrows.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Gives empty text for a null, closed or empty dataset and for a field it does not have, so the
// scroll handler can use it without checks of its own.
QString currenttext(kit::DataSet *d, const char *field)
{
    if (!d || !d->active() || d->isEmpty())
        return {};
    kit::Field *f = d->findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

// A lookup re-opened only for a new key.
void follow(kit::SqlQuery *q, const QString &key, bool always = false)
{
    // Skips a query that has no statement yet, and one already open on this key. Two invoices in a
    // row from the same supplier thus read the supplier once; a closed query is opened even when
    // its key is unchanged.
    if (q->sql().isEmpty() || (!always && q->active() && q->paramValue(QStringLiteral("pid")).toString() == key))
        return;
    // The key is set between close and open, so that the rows read belong to the new key.
    q->close();
    q->setParam(QStringLiteral("pid"), key);
    q->open();
}

} // namespace

treppurchanalysbyproductfo::treppurchanalysbyproductfo(const treportdef &def, QWidget *parent)
    : tstockreportfo(def, parent)
{
    wtransid = addlist("wtransid", "lbl_transid", [this](QLineEdit *) { wtransid_onexecute(); }, true);
    wfull = new QCheckBox(this);
    wfull->setObjectName(QStringLiteral("wfull"));
    wnotfull = new QCheckBox(this);
    wnotfull->setObjectName(QStringLiteral("wnotfull"));
    // Set before readownstate, so unpaid invoices are only the starting choice and a stored state
    // can replace it.
    wnotfull->setChecked(true);
    filterlayout()->addRow(wfull);
    filterlayout()->addRow(wnotfull);
    readownstate();
    kit::SqlQuery *main = mainquery();
    // The lookups share the main query's connection and transaction, have this window as parent,
    // and are registered under the source name given. They are not opened here; the scroll handler
    // does that through follow, once there is a key.
    auto make = [this, main](const char *name, const char *source, const QString &sql) {
        auto *q = new kit::SqlQuery(QString::fromLatin1(name), main->connection(), main->transaction(), this);
        q->setSql(sql);
        adddatasource(QString::fromLatin1(source), q);
        return q;
    };
    sqldivision = make("sqldivision", "dsDivision", analysisrows::divisionsql());
    sqlSupplier = make("sqlSupplier", "dsSupplier", QStringLiteral("select * from supplier where id=:pid"));
    // The supplier and the division of the invoice being printed, and its goods.
    masterquery()->AfterScroll = [this](kit::DataSet &d) {
        follow(sqlSupplier, currenttext(&d, "supplierid"));
        follow(sqldivision, currenttext(&d, "division"));
        kit::SqlQuery *detail = mainquery();
        // The detail gets its statement in btnprocess_onexecute; until then a scroll of the
        // invoices only moves the lookups.
        if (detail->sql().isEmpty())
            return;
        // Unlike the lookups, the goods are read again on every scroll, even for the same invoice.
        detail->close();
        detail->setParam(QStringLiteral("pid"), currenttext(&d, "purchaseid"));
        detail->open();
    };
    updatelang();
}

treppurchanalysbyproductfo::~treppurchanalysbyproductfo() = default;

void treppurchanalysbyproductfo::updatelang()
{
    tstockreportfo::updatelang();
    // Stops a call that comes before the two boxes are made.
    if (!wfull)
        return;
    wfull->setText(getstr(QStringLiteral("str_paidinfull")));
    wnotfull->setText(getstr(QStringLiteral("str_notpaidinfull")));
}

void treppurchanalysbyproductfo::btnprocess_onexecute(bool run)
{
    // stockrequest supplies the shared filters; the invoice list, the two payment choices and the
    // user's divisions are added here, before either statement is built from the request.
    reports::tstockrequest r = stockrequest();
    r.transids = wtransid->text();
    r.paidinfull = wfull->isChecked();
    r.notpaidinfull = wnotfull->isChecked();
    r.base.alloweddivisions = frmoptionsfo ? frmoptionsfo->getuserconfig(QStringLiteral("003001")).toString() : QString();
    kit::SqlQuery *header = masterquery();
    // The detail gets its statement first but stays closed, because its key comes from the current
    // invoice. Opening the header may already fire the scroll handler, which would otherwise read
    // the goods with the previous run's statement.
    openstatement(mainquery(), reports::purchaseanalysisdetailsql(r), false);
    openstatement(header, reports::purchaseanalysisheadersql(r));
    header->first();
    // Called by hand so that the goods and lookups stand on the first invoice even if first() did
    // not move. With no invoices the handler passes empty keys.
    if (header->AfterScroll)
        header->AfterScroll(*header);
    sqlmain_afterscroll();
    // This is only the text printed as the filter; the rows are chosen by the flags in the
    // request. With wfull off and wnotfull on it becomes the str_notpaidinfull text, and with both
    // off it stays empty.
    QString filter;
    if (r.paidinfull && r.notpaidinfull)
        filter = getstr(QStringLiteral("str_all"));
    else if (r.paidinfull)
        filter = getstr(QStringLiteral("str_paidinfull"));
    else if (r.notpaidinfull)
        filter = getstr(QStringLiteral("str_notpaidinfull"));
    setvar(QStringLiteral("Filter"), filter);
    setvar(QStringLiteral("FromDate"), r.base.date1);
    setvar(QStringLiteral("ToDate"), r.base.date2);
    setvar(QStringLiteral("Supplier"), r.base.supplier);
    setvar(QStringLiteral("PurchaseID"), r.transids);
    if (run)
        TKelvo1->executereport(true);
}

// Picks invoices of the supplier in the filter. A missing supplier box and a blank one both end in
// the message, and the focus moves only if the box exists.
void treppurchanalysbyproductfo::wtransid_onexecute()
{
    QLineEdit *supplier = listedit(treportfilter::supplier);
    const QString id = supplier ? supplier->text().trimmed() : QString();
    if (id.isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_supplierid")) + u' ' + getstr(QStringLiteral("str_notblank")), QString(),
                         1);
        if (supplier)
            supplier->setFocus();
        return;
    }
    // The finder is made on first use and kept, with this window as its parent. Its supplier, kind
    // and division are therefore set again on every call, or it would search with the previous
    // ones.
    if (!purchasefinder)
        purchasefinder = new tfrmfinddocumentfo(tdocfind::purchase, this);
    if (purchasefinder->wautofill)
        purchasefinder->wautofill->hide();
    purchasefinder->supplierid = id;
    purchasefinder->purchasekind = QStringLiteral("0");
    // A user held to a division picks among its invoices, the ones the
    // report can show (the finder asks for the division under that lock).
    purchasefinder->divisionid =
        frmoptionsfo ? frmoptionsfo->getuserconfig(QStringLiteral("003002")).toString() : QString();
    QString text = wtransid->text();
    // The text goes in as it stands in the box and comes back changed by the finder; the box is
    // written only on success, so a cancelled search keeps its content.
    if (purchasefinder->findone(text)) {
        wtransid->setFocus();
        wtransid->setText(text);
    }
}

const treportdef &reppurchanalysbyproductdef()
{
    using F = treportfilter;
    static const treportdef def = [] {
        treportdef d{"treppurchanalysbyproductfo",
                     "reppurchanalysbyproduct",
                     "cap_reppurchaseanalysbyproduct",
                     "report/PurchaseAnalysByProduct",
                     {F::date1, F::date2, F::supplier},
                     {},
                     nullptr,
                     {{"sqlproduct", "dsProduct", "productid", reportproductsql}}};
        // Two linked queries: the master holds the invoices, the main query the goods of the
        // current one, tied by the scroll handler set in the constructor.
        d.masterquery = "sqlPurchase";
        d.masterdatasource = "dsPurchase";
        d.mainquery = "sqlPurchaseDetail";
        d.maindatasource = "dsPurchaseDetail";
        d.followalways = true;
        // A user held to one supplier sees its invoices alone.
        d.lockedparties = {F::supplier};
        d.create = [](const treportdef &row) -> treportframefo * { return new treppurchanalysbyproductfo(row); };
        return d;
    }();
    return def;
}
