// The stock card of products: for each chosen stock item its opening
// balance before the range and every movement in it, labelled by its kind.
#include "reports/purchaseinventory/stockreportframe.h"
#include "reports/purchaseinventory/stockrows.h"
#include "reports/productanalysis/analysisrows.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvoreport.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QString historysuppliersql()
{
    return QStringLiteral("SELECT id,name,suppliergroup,address,telephone,faximile,mobilephone,category,contactperson,"
                          "religion,birthdate,sex,email,website,country,creditlimit,registerdate,activeuntil,taxid,"
                          "isactive,image from supplier where id=:pid");
}

// The legend of the movement kinds as the template's lookup buffer reads
// it: code and text, the texts bound.
reports::tsqlandparams transtypesql()
{
    // Builds one select per movement kind and joins them into a single result. A first kind with
    // code 5 would give "select 5 as id,:pt1 as description", and its text would be bound to pt1.
    reports::tsqlandparams s;
    QStringList parts;
    int n = 0;
    // the codes are the program's numbers; only the texts (from the
    // language files) are values, and those are bound
    for (const auto &[code, text] : reports::transtypes([](const QString &key) { return getstr(key); })) {
        // The counter gives each text a parameter name of its own; a repeated name would bind two
        // kinds to one text.
        const QString name = QStringLiteral("pt%1").arg(++n);
        parts << QStringLiteral("select %1 as id,:%2 as description").arg(code).arg(name);
        s.params << qMakePair(name, QVariant(text));
    }
    s.sql = parts.join(QStringLiteral(" union all "));
    return s;
}

// With no rows the key is an empty string, so a dependent query can still be bound and opened.
QVariant currentid(kit::SqlQuery *q)
{
    return q->isEmpty() ? QVariant(QString()) : QVariant(q->fieldByName(QStringLiteral("id"))->asString());
}

} // namespace

// The filter controls are added before readownstate() so that their captions and kept values are
// filled in. sqlbalance is created before the scroll handler that uses it is installed.
trepproducthistoriesfo::trepproducthistoriesfo(const treportdef &def, QWidget *parent) : tstockreportfo(def, parent)
{
    wsn = addtext("wsn", "lbl_serialnumber", false);
    connect(wsn, &QLineEdit::editingFinished, this, [this] { wsn_ondataentered(); });
    wfilter = addlist("wfilter", nullptr, [this](QLineEdit *) { wfilter_onexecute(); }, true, -1, "Filter");
    addcondition(wqtyin, "wqtyin", "lbl_productqty", false, 0, " (IN)");
    addcondition(wqtyout, "wqtyout", "lbl_productqty", false, 0, " (OUT)");
    addcondition(wcogs, "wcogs", "lbl_cogs", false, 0);
    // The pointer captured by the lambda leads to a member of the window, so it stays valid after
    // the loop. The value box is the connection's context, which ends the connection when the box
    // is destroyed.
    for (tcond *c : {&wqtyin, &wqtyout, &wcogs})
        connect(c->op, &QComboBox::currentIndexChanged, c->value,
                [c] { c->value->setVisible(!c->op->currentData().toString().isEmpty()); });
    readownstate();
    // Done once by hand because a restored choice equal to the present one emits no signal: a
    // condition staying at row 0 would otherwise keep its number box in the state it was created
    // with.
    for (tcond *c : {&wqtyin, &wqtyout, &wcogs})
        c->value->setVisible(!c->op->currentData().toString().isEmpty());
    kit::SqlQuery *main = mainquery();
    sqlbalance = new kit::SqlQuery(QStringLiteral("sqlbalance"), main->connection(), main->transaction(), this);
    adddatasource(QStringLiteral("dsBalance"), sqlbalance);
    // The opening balance follows the product the card stands on.
    masterquery()->AfterScroll = [this](kit::DataSet &) {
        // Before the first run sqlbalance has no statement, so there is nothing to open for the
        // row.
        if (sqlbalance->sql().isEmpty())
            return;
        sqlbalance->close();
        sqlbalance->setParam(QStringLiteral("pid"), currentid(masterquery()));
        sqlbalance->open();
    };
}

// Finds the product of a typed serial number. It acts only when a serial is given and the product
// filter is blank, so a product already entered is not overwritten; an unknown serial changes
// nothing.
void trepproducthistoriesfo::wsn_ondataentered()
{
    QLineEdit *product = listedit(treportfilter::product);
    if (!product || wsn->text().isEmpty() || !product->text().isEmpty())
        return;
    // A local query, so the lookup leaves the report's own datasets untouched and ends with the
    // method.
    kit::SqlQuery q(QStringLiteral("sqlsn"), mainquery()->connection(), mainquery()->transaction());
    q.setSql(reports::historyserialsql());
    q.setParam(QStringLiteral("pid"), wsn->text());
    q.open();
    if (!q.isEmpty())
        product->setText(q.fieldByName(QStringLiteral("productid"))->asString());
}

// Refuses to run without a product. Otherwise it opens the chosen products as master, then binds
// the movements and the opening balance to the first of them, and hands the filters to the report
// before executing it.
void trepproducthistoriesfo::btnprocess_onexecute(bool run)
{
    QLineEdit *product = listedit(treportfilter::product);
    if (product->text().isEmpty()) {
        showmessagesound(getstr(QStringLiteral("str_productnotblank")), QString(), 1);
        product->setFocus();
        return;
    }
    const reports::tstockrequest r = stockrequest();
    kit::SqlQuery *master = masterquery();
    // Set before the master opens, because a scroll of the master runs the handler, which opens
    // sqlbalance with whatever statement it holds; on a second run that would still be the one of
    // the previous range.
    openstatement(sqlbalance, reports::historybalancesql(r), false);
    openstatement(master, reports::historyproductsql(r, frmoptionsfo ? frmoptionsfo->getproductsql(false, false, true)
                                                                      : QString()));
    // The movements and the balance of the first product; the template
    // binds each product in turn.
    master->first();
    // Left closed until pid is bound in the next line; the key comes from the master, which
    // therefore has to be open and on its first row.
    openstatement(mainquery(), reports::historymovementsql(r), false);
    mainquery()->setParam(QStringLiteral("pid"), currentid(master));
    mainquery()->open();
    sqlmain_afterscroll();
    // Repeats the handler's work so the balance belongs to the first product even if first() did
    // not cause a scroll. Closing first makes the open run again with the new key.
    sqlbalance->close();
    sqlbalance->setParam(QStringLiteral("pid"), currentid(master));
    sqlbalance->open();
    setvar(QStringLiteral("FootNote"), reports::transtypelegend([](const QString &key) { return getstr(key); }));
    // The number is passed on even while its box is hidden for an empty operator, so the operand
    // tells whether the value counts.
    setvar(QStringLiteral("QtyInValue"), r.qtyin.value);
    setvar(QStringLiteral("QtyInOperand"), r.qtyin.op);
    setvar(QStringLiteral("QtyOutValue"), r.qtyout.value);
    setvar(QStringLiteral("QtyOutOperand"), r.qtyout.op);
    setvar(QStringLiteral("COGSValue"), r.cogs.value);
    setvar(QStringLiteral("COGSOperand"), r.cogs.op);
    setvar(QStringLiteral("FromDate"), r.base.date1);
    setvar(QStringLiteral("ToDate"), r.base.date2);
    setvar(QStringLiteral("Division"), r.base.division);
    setvar(QStringLiteral("Departement"), r.base.departement);
    setvar(QStringLiteral("Supplier"), r.base.supplier);
    setvar(QStringLiteral("Product"), r.base.product);
    if (run)
        TKelvo1->executereport(true);
}

const treportdef &repproducthistoriesdef()
{
    using namespace analysisrows;
    using F = treportfilter;
    // The lambda runs once, on the first call, and the reference returned stays valid for the rest
    // of the program.
    static const treportdef def = [] {
        treportdef d{"trepproducthistoriesfo",
                     "repproducthistories",
                     "cap_producthistories",
                     "report/ProductHistories",
                     {F::date1, F::date2, F::product, F::division, F::departement, F::supplier, F::usercreate,
                      F::useredit},
                     {},
                     nullptr,
                     {{"sqlDivision", "dsDivision", "division", divisionsql},
                      {"sqlDepartement", "dsDepartement", "departement", departementsql},
                      {"sqlSupplier", "dsSupplier", "supplier", historysuppliersql}}};
        d.mainquery = "sqlInventory";
        d.maindatasource = "dsInventory";
        d.masterquery = "sqlProductDetail";
        d.masterdatasource = "dsProductDetail";
        // The two column names have to match the aliases in transtypesql().
        d.buffers = {{"lbTransType", transtypesql, {QStringLiteral("id"), QStringLiteral("description")}}};
        // The statement in the row is null because the window opens its own statements in
        // btnprocess_onexecute(), so the row has to create this class.
        d.create = [](const treportdef &row) -> treportframefo * { return new trepproducthistoriesfo(row); };
        return d;
    }();
    return def;
}
