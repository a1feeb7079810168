/*
 * Lets the user pick one or several documents, or serial numbers, from a list; a single dialog
 * class serves every kind, driven by its row in kkinds. builddocumentfindsql joins the row's SQL
 * parts with the search condition, dofind adds the filter values from the dialog's members, and
 * openlist opens sqlid, which the grid shows. The filter members, such as customerid, must hold
 * their values before a search runs. Callers enter through findone or findseveral, which load the
 * list, show the dialog and change the caller's text only after OK.
 */
#include "dataentry/frmfinddocument.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/engine/idlist.h"
#include "kit/db/sqlquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using D = tdocfind;
using W = tdocfilter::when;

// The left join keeps an order whose customer is not found; its name is then null. The alias a is
// what the conditions and search columns in kkinds refer to.
const char *const ksalesorderselect =
    "select a.salesid,a.salesdate,a.customerid,b.name,a.memo from salesorder a left join customer b on b.id=a.customerid";
const char *const kpurchaseorderselect = "select a.purchaseid,a.purchasedate,a.supplierid,b.name,a.memo from "
                                         "purchaseorder a left join supplier b on b.id=a.supplierid";

// The first text must be a result column of the select, the second is the language key of its
// title.
const std::vector<tfindgridcolumn> ksalescolumns = {{"salesid", "str_transid"},
                                                    {"salesdate", "str_date"},
                                                    {"customerid", "str_customer"},
                                                    {"name", "str_name"},
                                                    {"memo", "str_memo"}};
const std::vector<tfindgridcolumn> kpurchasercolumns = {{"purchaseid", "str_transid"},
                                                        {"purchasedate", "str_date"},
                                                        {"supplierid", "str_supplier"},
                                                        {"name", "str_name"},
                                                        {"memo", "str_memo"}};
const std::vector<tfindgridcolumn> kpocolumns = {{"purchaseid", "str_transid"},
                                                 {"purchasedate", "str_date"},
                                                 {"supplierid", "str_supplier"},
                                                 {"name", "str_name"},
                                                 {"memo", "str_memo"}};
// W::always keeps the condition even when divisionid is empty, so a missing division never widens
// the list to all divisions.
const std::vector<tdocfilter> kdivision = {{"a.division=:pdivisionid", "divisionid", W::always}};
// Title key and searched column. The position in this list is the index in wcolumns and the
// searchitem of builddocumentfindsql.
const std::vector<tdocumentfinderkind::searchitem> kpurchaseitems = {{"str_transid", "a.purchaseid"},
                                                                     {"str_supplier", "a.supplierid"}};

// One row per kind, initialised by position. It must stand below the lists it copies, because the
// objects of a file are initialised in order of definition. The fixed condition is joined to
// others with "and", so one with "or" needs its own brackets, as in "(kind=0 or kind=3)". The
// group and order parts begin with a space because they are appended directly. A null fixed part
// adds no condition; a null group part adds no grouping; a null last entry means no wautofill box.
// A search item with a null key means there is no column to choose.
const std::vector<tdocumentfinderkind> kkinds = {
    {D::salesorder, "tfrmfindsalesorderidfo", "frmfindsalesorderid", "cap_findsalesorderid", true, "wgrid", "sqlid",
     "salesid", ksalesorderselect, "a.kind=0", kdivision, {{"str_transid", "a.salesid"}, {"str_customer", "b.name"}},
     ksalescolumns, nullptr, " order by a.salesdate,a.salesid", nullptr},
    {D::deliveryorder, "tfrmfinddeliveryorderidfo", "frmfinddeliveryorderid", "cap_finddeliveryorderid", true, "wgrid",
     "sqlid", "salesid",
     "select a.salesid,a.salesdate,a.customerid,b.name,a.memo from deliveryorder a left join customer b on "
     "b.id=a.customerid",
     "a.kind=0", kdivision, {{"str_transid", "a.salesid"}, {"str_customer", "a.customerid"}}, ksalescolumns, nullptr,
     " order by a.salesdate,a.salesid", nullptr},
    {D::salesquote, "tfrmfindsalesquoteidfo", "frmfindsalesquoteid", "cap_findsalesquoteid", true, "wgrid", "sqlid",
     "salesid",
     "select a.salesid,a.salesdate,a.customerid,b.name,a.memo from salesquote a left join customer b on "
     "b.id=a.customerid",
     "a.kind=0", kdivision, {{"str_transid", "a.salesid"}, {"str_customer", "b.name"}}, ksalescolumns, nullptr,
     " order by a.salesid desc", nullptr},
    {D::purchasereq, "tfrmfindpurchasereqfo", "frmfindpurchasereq", "cap_findpurchaserequisition", true, "wgrid",
     "sqlid", "purchaseid",
     "select a.purchaseid,a.purchasedate,a.supplierid,b.name,a.memo from purchaserequisition a left join supplier b "
     "on b.id=a.supplierid",
     "a.kind=0", kdivision, kpurchaseitems, kpurchasercolumns, nullptr, " order by a.purchaseid desc", nullptr},
    {D::goodsreceipt, "tfrmfindgoodsreceiptfo", "frmfindgoodsreceipt", "cap_findgoodsreceipt", true, "wgrid", "sqlid",
     "purchaseid",
     "select a.purchaseid,a.purchasedate,a.supplierid,b.name,a.memo from goodsreceipt a left join supplier b on "
     "b.id=a.supplierid",
     "a.kind=0", kdivision, kpurchaseitems, kpurchasercolumns, nullptr, " order by a.purchaseid desc", nullptr},
    {D::purchaseorder, "tfrmfindpurchaseorderidfo", "frmfindpurchaseorderid", "cap_findpurchaseorderid", true,
     "wgrid", "sqlid", "purchaseid", kpurchaseorderselect, "a.kind=0", kdivision, kpurchaseitems, kpocolumns,
     nullptr, " order by a.purchaseid desc", nullptr},
    {D::snproduct, "tfrmfindsnproductfo", "frmfindsnproduct", "cap_findsnproduct", true, "gridsnproduct",
     "sqlsnproduct", "snproduct",
     // the rows of the lots holding stock (the lot table, stocklot), not the
     // product's whole history
     "select inventory.snproduct as snproduct,inventory.expireddate as expireddate,"
     "sum(inventory.invin-inventory.invout) as balance from stocklot join inventory on "
     "inventory.reference=stocklot.reference and inventory.datereference=stocklot.datereference and "
     "inventory.productid=stocklot.productid and inventory.division=stocklot.division and "
     "inventory.departement=stocklot.departement and inventory.snproduct=stocklot.snproduct and "
     "inventory.supplier=stocklot.supplier and inventory.isempty=0 and inventory.transdate is not null",
     "stocklot.balance>0", {{"stocklot.productid=:pproductid", "productid", W::nonempty}},
     {{nullptr, "stocklot.snproduct"}},
     {{"snproduct", "str_serialnumber"}, {"expireddate", "str_expireddate"}, {"balance", "str_balance", true}},
     " group by inventory.snproduct,inventory.expireddate having sum(inventory.invin-inventory.invout)>0",
     " order by snproduct,expireddate", nullptr},
    {D::purchaseorder2, "tfrmfindpurchaseorderid2fo", "frmfindpurchaseorderid2", "cap_findpurchaseorderid", false,
     "wgrid", "sqlid", "purchaseid", kpurchaseorderselect, "a.kind=0", {}, kpurchaseitems, kpocolumns, nullptr,
     " order by a.purchaseid desc", nullptr},
    {D::salesorder2, "tfrmfindsalesorderid2fo", "frmfindsalesorderid2", "cap_findsalesorderid", false, "wgrid",
     "sqlid", "salesid", ksalesorderselect, "a.kind=0", {}, {{"str_transid", "a.salesid"}, {"str_customer", "b.name"}},
     ksalescolumns, nullptr, " order by a.salesid desc", nullptr},
    {D::salesconsign, "tfrmfindsalesconsignidfo", "frmfindsalesconsignid", "cap_findsalesconsignid", false,
     "gridauthor", "sqlid", "salesid", "select salesid,salesdate from salesconsign", "kind=0 and paidinfull=0",
     {{"customerid=:pcustomerid", "customerid", W::nonempty}},
     {{"str_transid", "salesid"}, {"str_date", "salesdate"}}, {{"salesid", "str_transid"}, {"salesdate", "str_date"}},
     nullptr, " order by salesid desc", "lbl_salesautofill"},
    {D::purchaseconsign, "tfrmfindpurchaseconsignidfo", "frmfindpurchaseconsignid", "cap_findpurchaseid", false,
     "gridauthor", "sqlid", "purchaseid", "select purchaseid,purchasedate from purchaseconsign",
     "kind=0 and paidinfull=0", {{"supplierid=:psupplierid", "supplierid", W::always}},
     {{"str_transid", "purchaseid"}, {"str_date", "purchasedate"}},
     {{"purchaseid", "str_transid"}, {"purchasedate", "str_date"}}, nullptr, " order by purchaseid desc",
     "lbl_purchaseautofill"},
    {D::sales, "tfrmfindsalesidfo", "frmfindsalesid", "cap_findsalesid", false, "gridauthor", "sqlid", "salesid",
     "select salesid,salesdate,paidinfull from sales", "(kind=0 or kind=3)",
     {{"customerid=:pcustomerid", "customerid", W::always}, {"division=:pdivisionid", "divisionid", W::right003003}},
     {{"str_transid", "salesid"}, {"str_date", "salesdate"}, {"str_paidinfull", "paidinfull"}},
     {{"salesid", "str_transid"}, {"salesdate", "str_date"}, {"paidinfull", "str_paidinfull"}}, nullptr,
     " order by salesid desc", "lbl_salesautofill"},
    {D::purchase, "tfrmfindpurchaseidfo", "frmfindpurchaseid", "cap_findpurchaseid", false, "gridauthor", "sqlid",
     "purchaseid", "select purchaseid,purchasedate,paidinfull from purchase", nullptr,
     {{"kind=:ppurchasekind", "purchasekind", W::always},
      {"supplierid=:psupplierid", "supplierid", W::always},
      {"division=:pdivisionid", "divisionid", W::right003003}},
     {{"str_transid", "purchaseid"}, {"str_date", "purchasedate"}, {"str_paidinfull", "paidinfull"}},
     {{"purchaseid", "str_transid"}, {"purchasedate", "str_date"}, {"paidinfull", "str_paidinfull"}}, nullptr,
     " order by purchaseid desc", "lbl_purchaseautofill"},
    {D::purchase2, "tfrmfindpurchaseid2fo", "frmfindpurchaseid2", "cap_findpurchaseid", false, "gridauthor", "sqlid",
     "purchaseid", "select purchaseid,purchasedate,paidinfull from purchase", nullptr, {},
     {{"str_transid", "purchaseid"}, {"str_date", "purchasedate"}, {"str_paidinfull", "paidinfull"}},
     {{"purchaseid", "str_transid"}, {"purchasedate", "str_date"}, {"paidinfull", "str_paidinfull"}}, nullptr,
     " order by purchaseid desc", nullptr},
};

// ":pdivisionid" -> "pdivisionid"
QString paramof(const char *condition)
{
    // "a.division=:pdivisionid" has its colon at index 11, so the text from index 12 is returned.
    // The parameter must therefore end the condition, with no second one in it.
    const QString c = QLatin1String(condition);
    return c.mid(c.indexOf(QLatin1Char(':')) + 1);
}

} // namespace

const std::vector<tdocumentfinderkind> &documentfinderkinds()
{
    return kkinds;
}

const tdocumentfinderkind &documentfinderkind(tdocfind kind)
{
    // The returned reference points into kkinds and stays valid as long as the table does.
    for (const tdocumentfinderkind &k : kkinds)
        if (k.kind == kind)
            return k;
    // Reached only by a kind that has no row in the table.
    throw std::invalid_argument("unknown document finder kind");
}

// A sales order search for "5" in item 0 with default options ends in " where a.kind=0 and
// a.division=:pdivisionid and a.salesid like :pfindtext order by a.salesdate,a.salesid limit 100".
// Values are not written into the text; dofind and openlist bind them by parameter name.
QString builddocumentfindsql(const tdocumentfinderkind &k, const QString &findtext, int searchitem,
                             const tfindoptions &options, const tdocfilterfields &fields, bool right003003)
{
    QStringList conds;
    if (k.fixed)
        conds << QLatin1String(k.fixed);
    for (const tdocfilter &f : k.filters) {
        // An empty value drops the condition: without a customerid, the consignment sales of all
        // customers are listed.
        if (f.applies == tdocfilter::when::nonempty && fields(QLatin1String(f.field)).isEmpty())
            continue;
        // This kind of filter narrows the list only when the caller passes right003003 as true.
        if (f.applies == tdocfilter::when::right003003 && !right003003)
            continue;
        conds << QLatin1String(f.condition);
    }
    // An empty text adds no condition at all. A bare "%" pattern would not do the same, since LIKE
    // drops rows whose column is null, such as b.name of an order without a customer. An index
    // outside the items, like -1 from an empty combo box, adds none either.
    if (!findtext.isEmpty() && searchitem >= 0 && searchitem < static_cast<int>(k.searchitems.size()))
        conds << findcondition(QLatin1String(k.searchitems[static_cast<size_t>(searchitem)].column), options);
    QString s = QLatin1String(k.select);
    // The where clause appears only if something was collected; purchase2 without a search text
    // has none.
    if (!conds.isEmpty())
        s += QStringLiteral(" where ") + conds.join(QStringLiteral(" and "));
    // SQL wants grouping after the conditions and before the order.
    if (k.groupby)
        s += QLatin1String(k.groupby);
    // The limit cuts after sorting, so the order decides which rows remain: " order by
    // a.purchaseid desc limit 100" keeps the 100 highest ids.
    return s + QLatin1String(k.order) + findlimit(options.limit);
}

// The base class is built before kind_, which is why its arguments look up the table row
// themselves.
tfrmfinddocumentfo::tfrmfinddocumentfo(tdocfind kind, QWidget *parent)
    : tfinddialog(QLatin1String(documentfinderkind(kind).unit), QLatin1String(documentfinderkind(kind).captionkey),
                  parent),
      kind_(documentfinderkind(kind))
{
    // The connection may still be null here; openlist sets it again before each open.
    sqlid = new kit::SqlQuery(QLatin1String(kind_.sqlname), sharedconnection(), nullptr, this);
    sqlid->setReadOnly(true);
    wgrid = makegrid(QLatin1String(kind_.gridname), sqlid, kind_.columns);
    // For the Space key, which eventFilter turns into addselection.
    wgrid->installEventFilter(this);
    // Widgets whose state goes to the state file; `extra` further down holds those placed in the
    // button row. The check boxes go into both.
    std::vector<QWidget *> kept = {wgrid};

    auto *v = new QVBoxLayout(this);
    // False only for a single item without a title key, as with serial numbers. front() relies on
    // each kind having at least one search item.
    const bool columnchoice = kind_.searchitems.size() > 1 || kind_.searchitems.front().key;
    wcolumns->setVisible(columnchoice);
    v->addWidget(makesearchrow(wfind, columnchoice ? wcolumns : nullptr));
    v->addWidget(wgrid, 1);
    v->addWidget(makeoptionsrow());
    std::vector<QWidget *> extra;
    // wselected and btnselect exist only for kinds that pick several. The other methods test these
    // pointers for null instead of asking for the kind.
    if (kind_.several) {
        btnselect = new QPushButton(this);
        btnselect->setObjectName(QStringLiteral("btnselect"));
        btnselect->setAutoDefault(false);
        wselected = new QLineEdit(this);
        wselected->setObjectName(QStringLiteral("wselected"));
        auto *row = new QHBoxLayout;
        auto *l = new QLabel(this);
        l->setProperty("langkey", QStringLiteral("lbl_dataselected"));
        row->addWidget(l);
        row->addWidget(wselected, 1);
        row->addWidget(btnselect);
        connect(btnselect, &QPushButton::clicked, this, &tfrmfinddocumentfo::addselection);
        // Selecting the whole list and wacumulated are offered for this kind only; elsewhere their
        // pointers stay null.
        if (kind_.kind == D::salesorder) {
            btnselectall = new QPushButton(this);
            btnselectall->setObjectName(QStringLiteral("btnselectall"));
            btnselectall->setAutoDefault(false);
            row->addWidget(btnselectall);
            connect(btnselectall, &QPushButton::clicked, this, &tfrmfinddocumentfo::btnselectall_onexecute);
            wacumulated = new QCheckBox(this);
            wacumulated->setObjectName(QStringLiteral("wacumulated"));
            wacumulated->setChecked(true);
            extra.push_back(wacumulated);
            kept.push_back(wacumulated);
        }
        v->addLayout(row);
        // Serial numbers get no context menu, and Space does not add them either; the button and a
        // double click still do.
        if (kind_.kind != D::snproduct) {
            tpopupmenu1 = new QMenu(this);
            tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
            // The two entries keep the texts the list was designed with.
            QAction *add = tpopupmenu1->addAction(QStringLiteral("Tambah ke pilihan"));
            add->setObjectName(QStringLiteral("mnuaddselection"));
            connect(add, &QAction::triggered, this, &tfrmfinddocumentfo::addselection);
            if (kind_.kind == D::salesorder)
                connect(tpopupmenu1->addAction(QStringLiteral("Pilih Semu&a")), &QAction::triggered, this,
                        &tfrmfinddocumentfo::btnselectall_onexecute);
            // With this policy the grid emits customContextMenuRequested instead of handling the
            // event itself.
            wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
            // The position is relative to the viewport, not to the whole grid, so it is mapped
            // from there.
            connect(wgrid, &QWidget::customContextMenuRequested, this,
                    [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
        }
        // Where several can be picked, a double click adds the row and leaves the dialog open.
        connect(wgrid, &QTableView::doubleClicked, this, &tfrmfinddocumentfo::addselection);
    } else if (kind_.kind != D::purchaseorder2 && kind_.kind != D::salesorder2) {
        // Clicking the button takes the same path as OK, including the check for an empty list in
        // done().
        connect(wgrid, &QTableView::doubleClicked, btnok, &QPushButton::click);
    }
    if (kind_.autofillkey) {
        wautofill = new QCheckBox(this);
        wautofill->setObjectName(QStringLiteral("wautofill"));
        // The starting value; the state file read in finishsetup may replace it.
        wautofill->setChecked(true);
        connect(wautofill, &QCheckBox::toggled, this, &tfinddialog::wpartial_onchange);
        extra.push_back(wautofill);
        kept.push_back(wautofill);
    }
    v->addWidget(makebuttonrow(extra));
    resize(680, 460);
    // Has to come after all widgets are made: it runs updatelang, which writes to the grid and the
    // buttons, and finds the labels among the dialog's children.
    finishsetup(kept);
    // An empty productid drops the product filter, so serial numbers of all products are listed
    // until it is set.
    if (kind_.kind == D::snproduct)
        productid.clear(); // load event
}

tfrmfinddocumentfo::~tfrmfinddocumentfo() = default;

// Maps the field names used in kkinds to the dialog's members. An unknown name gives an empty
// text, which switches a W::nonempty filter off.
QString tfrmfinddocumentfo::fieldvalue(const QString &field) const
{
    if (field == QLatin1String("divisionid"))
        return divisionid;
    if (field == QLatin1String("customerid"))
        return customerid;
    if (field == QLatin1String("supplierid"))
        return supplierid;
    if (field == QLatin1String("productid"))
        return productid;
    if (field == QLatin1String("purchasekind"))
        return purchasekind;
    return {};
}

void tfrmfinddocumentfo::dofind(const QString &findtext)
{
    // Returns quietly without a connection; the list keeps the state it had.
    if (!connectionopen())
        return;
    // Noted before the query runs, so that leaving the search box does not repeat the search, even
    // one that failed.
    lastsearch_ = findtext;
    const bool right = frmoptionsfo && frmoptionsfo->userright(QStringLiteral("003003"));
    // isVisible() is false until the dialog is shown, and findone and findseveral search before
    // that. The number of items is therefore tested too, so that the chosen column counts from the
    // first search.
    const int item = wcolumns->isVisible() || kind_.searchitems.size() > 1 ? wcolumns->currentIndex() : 0;
    // A kind with a single search item uses index 0, because its combo box may be empty and report
    // -1.
    const QString sql = builddocumentfindsql(
        kind_, findtext, kind_.searchitems.size() == 1 ? 0 : item, findoptions(),
        [this](const QString &f) { return fieldvalue(f); }, right);
    // Holds a value for each filter of the kind, including those just left out of the SQL;
    // openlist binds only the parameters it finds there.
    QVariantMap params;
    for (const tdocfilter &f : kind_.filters) {
        const QString value = fieldvalue(QLatin1String(f.field));
        // An empty or non-numeric purchasekind is bound as 0.
        if (QLatin1String(f.field) == QLatin1String("purchasekind"))
            params.insert(paramof(f.condition), value.toLongLong()); // a whole number
        else
            params.insert(paramof(f.condition), value);
    }
    openlist(sqlid, sql, findtext, params);
}

void tfrmfinddocumentfo::updatelang()
{
    // The base sets the frame's texts and the labels; what follows is the part that depends on the
    // kind.
    tfinddialog::updatelang();
    QStringList keys;
    // Skipping null keys does not shift the positions, since the one item without a key is the
    // only one of its kind. The combo box index therefore still matches searchitems.
    for (const auto &item : kind_.searchitems)
        if (item.key)
            keys << QLatin1String(item.key);
    setsearchitems(wcolumns, keys);
    settitles(wgrid, kind_.columns);
    // The widgets below exist only for some kinds, hence the null tests.
    if (btnselect)
        btnselect->setText(getlabel(QStringLiteral("lbl_addselection")));
    if (btnselectall)
        btnselectall->setText(getlabel(QStringLiteral("lbl_selectall")));
    if (wacumulated)
        wacumulated->setText(getlabel(QStringLiteral("lbl_acumulateorder")));
    // autofillkey cannot be null here, because wautofill is made only when it is set.
    if (wautofill)
        wautofill->setText(getlabel(QLatin1String(kind_.autofillkey)));
}

// Reads the current record, which the grid's highlighted row follows. Gives an empty text when the
// list is closed or empty. For serial numbers the id field is the serial number itself.
QString tfrmfinddocumentfo::selectedid() const
{
    if (!sqlid->active() || sqlid->isEmpty())
        return {};
    return sqlid->fieldByName(QLatin1String(kind_.idfield))->asString();
}

// Shared by the button, the double click, the context menu and the Space key. It does nothing for
// kinds that pick a single document, as they have no wselected.
void tfrmfinddocumentfo::addselection()
{
    if (!wselected || !sqlid->active() || sqlid->isEmpty())
        return;
    wselected->setText(addtoidlist(wselected->text(), selectedid()));
}

void tfrmfinddocumentfo::btnselectall_onexecute()
{
    if (!wselected || !sqlid->active() || sqlid->isEmpty())
        return;
    // Replaces what wselected held instead of adding to it. Only the rows in the list are taken,
    // so the search text and the row limit decide what "all" covers.
    QStringList ids;
    sqlid->first();
    // The test for the last record comes after its id is read and before next(). With three rows
    // the ids are taken at records 1, 2 and 3, giving "a;b;c". The check for an empty list above
    // guarantees a first row.
    for (;;) {
        ids << selectedid();
        if (sqlid->recNo() >= sqlid->recordCount())
            break;
        sqlid->next();
    }
    wselected->setText(ids.join(QLatin1Char(';'))); // the list is left on its last row
}

bool tfrmfinddocumentfo::findseveral(QString &text, const QString &division)
{
    // Closed first, so that rows of an earlier call cannot be picked if dofind returns early; OK
    // is refused while the list is closed.
    sqlid->close();
    if (wselected)
        wselected->setText(text);
    divisionid = division;
    // An empty search text lists every document the filters and the row limit let through. This
    // call is not inside guarded, so an error goes to the caller.
    dofind({});
    // On cancel the caller's text stays untouched.
    if (!showmodal())
        return false;
    // nothing added to the selection: the highlighted document
    text = wselected && !wselected->text().trimmed().isEmpty() ? wselected->text() : selectedid();
    return true;
}

bool tfrmfinddocumentfo::findone(QString &text)
{
    // The caller's whole list, on the document its box names, whose number
    // stands in the search box: what the search box shows is what lists
    // the rows, and the first search typed there narrows the list. (The
    // sales window's consignment sales too: the box's number does not
    // narrow the list unseen.)
    dofind({});
    setfindtext(text);
    lastsearch_ = text; // no search of the user's: leaving the box keeps the list
    // Has to follow dofind, as it moves within the rows just loaded.
    locateid(sqlid, QLatin1String(kind_.idfield), text);
    if (!showmodal())
        return false;
    // Taken from the highlighted row, not from the search box, whose text may be only part of an
    // id.
    text = selectedid();
    return true;
}

int tfrmfinddocumentfo::listrowcount() const
{
    // A closed query counts as 0 rows, so OK is also refused when the list could not be opened.
    return sqlid->active() ? sqlid->recordCount() : 0;
}

void tfrmfinddocumentfo::showEvent(QShowEvent *e)
{
    // The selection always starts empty.
    if (wselected)
        wselected->clear();
    tfinddialog::showEvent(e);
}

void tfrmfinddocumentfo::onshow()
{
    wfind->setFocus();
    // A list already opened by findone or findseveral is kept with its current row. Serial numbers
    // are read again at each show, using the productid set by then.
    if (kind_.kind == D::snproduct || !sqlid->active())
        dofind(wfind->text());
}

bool tfrmfinddocumentfo::eventFilter(QObject *watched, QEvent *event)
{
    // Only the grid's own key presses are meant; a space typed in the search box must reach the
    // text.
    if (watched == wgrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && kind_.several && kind_.kind != D::snproduct) {
        addselection();
        // Consumed, so that the table view does not also act on the Space key.
        return true;
    }
    // The base class still has to see the events of wfind for its Enter handling.
    return tfinddialog::eventFilter(watched, event);
}
