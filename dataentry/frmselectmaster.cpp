/*
 * One dialog class serves all the kinds of master record, with its queries, columns and captions
 * taken from a table row. The first page searches single records; kinds with a group query get a
 * second page for groups. Both pages write to the same wselected text, either as single ids or as
 * a list of groups, and selectids hands that text to the caller and back. Instances are kept per
 * kind and reused, so search results survive between showings.
 */
#include "dataentry/frmselectmaster.h"

#include "app/langtexts.h"
#include "dataentry/gridrotate.h"
#include "dataentry/engine/idlist.h"
#include "kit/db/sqlquery.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace {

using S = tselectkind;

// The item and group queries all end inside a where clause, because the searches append " and
// ...", the order and the limit. A null group query means no second page, as for employee. Only
// supplier has a members query, which makes its group page add the members' ids instead of the
// group.
const std::vector<tselectmasterkind> kkinds = {
    {S::supplier, "tfrmselectsupplierfo", "frmselectsupplier", "cap_selectsupplier", "lbl_supplier",
     "lbl_suppliergroup", "select id,name,address from supplier where isactive=1", "sqlsupplier", "address",
     "str_address", "select id,description from suppliergroup where isgroup=0", "sqlsuppliergroup", "description",
     "select id from supplier where suppliergroup=:pid order by id"},
    {S::salesman, "tfrmselectsalesmanfo", "frmselectsalesman", "cap_selectsalesman", "lbl_salesman",
     "lbl_salesmangroup", "select id,name,address from salesman where isactive=1", "sqlsalesman", "address",
     "str_address", "select id,description from salesmangroup where isgroup=0", "sqlsalesmangroup", "description",
     nullptr},
    {S::customer, "tfrmselectcustomerfo", "frmselectcustomer", "cap_selectcustomer", "lbl_customer",
     "lbl_customergroup", "select id,name,address from customer where isactive=1", "sqlcustomer", "address",
     "str_address", "select id,description from customergroup where isgroup=0", "sqlcustomergroup", "description",
     nullptr},
    {S::servicedoer, "tfrmselectservicedoerfo", "frmselectservicedoer", "cap_selectservicedoer", "lbl_servicedoer",
     "lbl_servicedoergroup", "select id,name,address from servicedoer where isactive=1", "sqlservicedoer", "address",
     "str_address", "select id,description from servicedoergroup where isgroup=0", "sqlservicedoergroup",
     "description", nullptr},
    {S::product, "tfrmselectproductfo", "frmselectproduct", "cap_selectproduct", "lbl_product", "lbl_productgroup",
     "select id,name,description from product where isactive=1", "sqlproduct", "description", "str_description",
     "select id,name from productgroup where isgroup=0", "sqlproductgroup", "name", nullptr},
    {S::employee, "tfrmselectemployeefo", "frmselectemployee", "cap_selectemployee", nullptr, nullptr,
     "select id,name,address from employee where isactive=1", "sqlemployee", "address", "str_address", nullptr,
     nullptr, nullptr, nullptr},
};

} // namespace

const std::vector<tselectmasterkind> &selectmasterkinds()
{
    return kkinds;
}

// Throws for a kind with no row in the table, so a new kind needs its row before a dialog can be
// made.
const tselectmasterkind &selectmasterkind(tselectkind kind)
{
    for (const tselectmasterkind &k : kkinds)
        if (k.kind == kind)
            return k;
    throw std::invalid_argument("unknown selection kind");
}

// The base class is built before kind_ is set, so its arguments look the row up directly.
tfrmselectmasterfo::tfrmselectmasterfo(tselectkind kind, QWidget *parent)
    : tfinddialog(QLatin1String(selectmasterkind(kind).unit), QLatin1String(selectmasterkind(kind).captionkey),
                  parent),
      kind_(selectmasterkind(kind))
{
    sqlitems = new kit::SqlQuery(QLatin1String(kind_.itemname), sharedconnection(), nullptr, this);
    sqlitems->setReadOnly(true);
    wgrid = makegrid(QStringLiteral("wgrid"), sqlitems,
                     {{"id", "str_id"}, {"name", "str_name"}, {kind_.thirdcolumn, kind_.thirdkey}});
    wgrid->installEventFilter(this);
    btnselect = new QPushButton(this);
    btnselect->setObjectName(QStringLiteral("btnselect"));
    // Enter in a search field must not press this button by way of the dialog's automatic default.
    btnselect->setAutoDefault(false);
    wselected = new tselectionbox(kind_.kind == S::product, this);
    wselected->setObjectName(QStringLiteral("wselected"));
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    QAction *add = tpopupmenu1->addAction(QString());
    add->setObjectName(QStringLiteral("mnuaddselection"));
    connect(add, &QAction::triggered, this, &tfrmselectmasterfo::addselection);
    connect(btnselect, &QPushButton::clicked, this, &tfrmselectmasterfo::addselection);
    connect(wgrid, &QTableView::doubleClicked, this, &tfrmselectmasterfo::addselection);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (wgrid->contextMenuPolicy() == Qt::CustomContextMenu)
            tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p));
    });

    auto *page1 = new QWidget(this);
    auto *p1 = new QVBoxLayout(page1);
    p1->addWidget(makesearchrow(wfind, wcolumns));
    p1->addWidget(wgrid, 1);
    auto *addrow = new QHBoxLayout;
    addrow->addStretch(1);
    addrow->addWidget(btnselect);
    p1->addLayout(addrow);

    auto *v = new QVBoxLayout(this);
    std::vector<QWidget *> kept = {wgrid};
    // Without groups none of the second page's widgets and queries are created, so code that uses
    // them tests for them first.
    if (kind_.groupsql) {
        sqlgroups = new kit::SqlQuery(QLatin1String(kind_.groupname), sharedconnection(), nullptr, this);
        sqlgroups->setReadOnly(true);
        // Whether sqlid exists later decides how btnselect2_onexecute adds a group.
        if (kind_.memberssql) {
            sqlid = new kit::SqlQuery(QStringLiteral("sqlid"), sharedconnection(), nullptr, this);
            sqlid->setSql(QLatin1String(kind_.memberssql));
        }
        wgrid2 = makegrid(QStringLiteral("wgrid2"), sqlgroups, {{"id", "str_id"}, {kind_.groupcolumn, "str_name"}});
        wgrid2->installEventFilter(this);
        wgrid2->setContextMenuPolicy(Qt::CustomContextMenu);
        if (kind_.kind != S::product)
            connect(wgrid2, &QWidget::customContextMenuRequested, this,
                    [this](const QPoint &p) { tpopupmenu1->popup(wgrid2->viewport()->mapToGlobal(p)); });
        connect(wgrid2, &QTableView::doubleClicked, this, &tfrmselectmasterfo::btnselect2_onexecute);
        wfind2 = new QLineEdit(this);
        wfind2->setObjectName(QStringLiteral("wfind2"));
        btnselect2 = new QPushButton(this);
        btnselect2->setObjectName(QStringLiteral("btnselect2"));
        btnselect2->setAutoDefault(false);
        connect(btnselect2, &QPushButton::clicked, this, &tfrmselectmasterfo::btnselect2_onexecute);
        connect(wfind2, &QLineEdit::textEdited, this, &tfrmselectmasterfo::wfind2_ontextedited);
        connect(wfind2, &QLineEdit::returnPressed, this, &tfrmselectmasterfo::wfind2_ondataentered);
        auto *page2 = new QWidget(this);
        auto *p2 = new QVBoxLayout(page2);
        // The group page gets no column box of its own; dofind2 reads the one on the first page.
        p2->addWidget(makesearchrow(wfind2, nullptr));
        p2->addWidget(wgrid2, 1);
        auto *addrow2 = new QHBoxLayout;
        addrow2->addStretch(1);
        addrow2->addWidget(btnselect2);
        p2->addLayout(addrow2);
        ttabwidget1 = new QTabWidget(this);
        ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
        ttabpage1 = page1;
        ttabpage2 = page2;
        ttabwidget1->addTab(page1, QString());
        ttabwidget1->addTab(page2, QString());
        // Connected after the tabs are added, since adding the first tab already emits
        // currentChanged.
        connect(ttabwidget1, &QTabWidget::currentChanged, this, &tfrmselectmasterfo::ttabwidget1_onactivapagechanged);
        v->addWidget(ttabwidget1, 1);
        kept.push_back(wgrid2);
    } else {
        v->addWidget(page1, 1);
    }
    v->addWidget(makeoptionsrow());
    auto *selrow = new QHBoxLayout;
    auto *l = new QLabel(this);
    l->setProperty("langkey", QStringLiteral("lbl_dataselected"));
    selrow->addWidget(l, 0, wselected->multiline() ? Qt::AlignTop : Qt::Alignment());
    selrow->addWidget(wselected, 1);
    v->addLayout(selrow);
    v->addWidget(makebuttonrow());
    resize(640, 480);
    finishsetup(kept);
    // Create event: the item grid wraps its columns as the options say.
    setrotatecol(wgrid, optionrotatecol());
}

tfrmselectmasterfo::~tfrmselectmasterfo() = default;

// Builds the query from the table text, one condition and the limit. With the third column chosen
// for customer, the condition is on address and follows "where isactive=1". The search text is not
// put into the string here but handed to openlist. An empty text or no chosen column lists the
// records without a condition.
void tfrmselectmasterfo::dofind(const QString &findtext)
{
    if (!connectionopen())
        return;
    lastsearch_ = findtext;
    // Positions match the entries of wcolumns set in updatelang, so both must change together. The
    // third is null because its name comes from the kind.
    static const char *const columns[] = {"id", "name", nullptr};
    QString s = QLatin1String(kind_.itemsql);
    const int item = wcolumns->currentIndex();
    if (!findtext.isEmpty() && item >= 0 && item < 3)
        s += QStringLiteral(" and ") +
             findcondition(QLatin1String(item == 2 ? kind_.thirdcolumn : columns[item]), findoptions());
    openlist(sqlitems, s + QStringLiteral(" order by id") + findlimit(wlimitdata->value()), findtext);
}

// Uses the column choice, options and limit of the item search. For product the second column
// means name, for the other kinds with groups description. With the third column chosen the groups
// are listed without a condition.
void tfrmselectmasterfo::dofind2(const QString &findtext)
{
    if (!sqlgroups || !connectionopen())
        return;
    QString s = QLatin1String(kind_.groupsql);
    const int item = wcolumns->currentIndex();
    // The third search column names no group column.
    if (!findtext.isEmpty() && (item == 0 || item == 1))
        s += QStringLiteral(" and ") +
             findcondition(item == 0 ? QStringLiteral("id") : QLatin1String(kind_.groupcolumn), findoptions());
    openlist(sqlgroups, s + QStringLiteral(" order by id") + findlimit(wlimitdata->value()), findtext);
}

// The order of the search items is the one that dofind and dofind2 count on.
void tfrmselectmasterfo::updatelang()
{
    tfinddialog::updatelang();
    setsearchitems(wcolumns, {QStringLiteral("str_id"), QStringLiteral("str_name"), QLatin1String(kind_.thirdkey)});
    settitles(wgrid, {{"id", "str_id"}, {"name", "str_name"}, {kind_.thirdcolumn, kind_.thirdkey}});
    btnselect->setText(getlabel(QStringLiteral("lbl_addselection")));
    // The add command is the only entry the constructor puts in this menu.
    tpopupmenu1->actions().front()->setText(getlabel(QStringLiteral("lbl_addselection")));
    if (ttabwidget1) {
        ttabwidget1->setTabText(0, getlabel(QLatin1String(kind_.itemtabkey)));
        ttabwidget1->setTabText(1, getlabel(QLatin1String(kind_.grouptabkey)));
        settitles(wgrid2, {{"id", "str_id"}, {kind_.groupcolumn, "str_name"}});
        btnselect2->setText(getlabel(QStringLiteral("lbl_addselection")));
    }
}

// Takes the id from the current record of sqlitems and merges it into the text; with no list open
// or no rows, nothing happens.
void tfrmselectmasterfo::addselection()
{
    if (!sqlitems->active() || sqlitems->isEmpty())
        return;
    wselected->setText(addtoidlist(wselected->text(), sqlitems->fieldByName(QStringLiteral("id"))->asString()));
}

// Without sqlid the group's own id goes into the text as part of a group list. With it, the group
// is resolved at once: a group holding suppliers 4 and 7 adds 4 and 7, and the group itself is not
// recorded.
void tfrmselectmasterfo::btnselect2_onexecute()
{
    if (!sqlgroups || !sqlgroups->active() || sqlgroups->isEmpty())
        return;
    const QString group = sqlgroups->fieldByName(QStringLiteral("id"))->asString();
    if (!sqlid) {
        wselected->setText(addgrouptoidlist(wselected->text(), group));
        return;
    }
    // The query is closed first because the connection and the pid value change with each use.
    sqlid->close();
    sqlid->setConnection(sharedconnection());
    sqlid->setParam(QStringLiteral("pid"), group);
    sqlid->open();
    // The ids are gathered in a local string, so the field changes once and not for each member.
    QString ids = wselected->text();
    for (sqlid->first(); !sqlid->eof(); sqlid->next())
        ids = addtoidlist(ids, sqlid->fieldByName(QStringLiteral("id"))->asString());
    wselected->setText(ids);
}

// Single ids and groups cannot be mixed in one text. Going to the group page replaces any text
// with an empty "GROUP=" list; going back clears the text only if it is a group list, so plain ids
// stay.
void tfrmselectmasterfo::ttabwidget1_onactivapagechanged()
{
    if (kind_.memberssql || !ttabwidget1)
        return; // the supplier dialog keeps plain ids on both tabs
    if (ttabwidget1->currentWidget() == ttabpage2)
        wselected->setText(QStringLiteral("GROUP="));
    else if (isgroupidlist(wselected->text()))
        wselected->clear();
}

// For a single choice the collecting field, its button and the item grid's menu are taken away.
void tfrmselectmasterfo::setmulti(bool multi)
{
    wselected->setVisible(multi);
    btnselect->setVisible(multi);
    wgrid->setContextMenuPolicy(multi ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

// Searches at each keystroke unless the user chose to search on Enter only. textEdited is not
// emitted for text set by code, so such changes start no search.
void tfrmselectmasterfo::wfind2_ontextedited(const QString &text)
{
    if (!wsearchenter->isChecked())
        guarded([&] { dofind2(text); });
}

// Enter searches in either mode.
void tfrmselectmasterfo::wfind2_ondataentered()
{
    guarded([this] { dofind2(wfind2->text()); });
}

// The text goes in as the starting selection and is overwritten only on OK; after a cancel the
// caller's value is unchanged.
bool tfrmselectmasterfo::selectids(QString &text)
{
    wselected->setText(text);
    if (!showmodal())
        return false;
    text = wselected->text();
    return true;
}

// Opens only lists that are not open yet, so a reused dialog keeps its last result. If the
// connection was closed, the lists stay inactive and the next showing tries again.
void tfrmselectmasterfo::onshow()
{
    if (!sqlitems->active())
        dofind(wfind->text());
    if (sqlgroups && !sqlgroups->active())
        dofind2(wfind2->text());
    if (kind_.kind == S::employee)
        wfind->setFocus();
}

// Space adds the current row of the focused grid. The key is consumed so that the grid does not
// act on it as well.
bool tfrmselectmasterfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        if (watched == wgrid) {
            addselection();
            return true;
        }
        if (wgrid2 && watched == wgrid2) {
            btnselect2_onexecute();
            return true;
        }
    }
    return tfinddialog::eventFilter(watched, event);
}

namespace {
std::map<tselectkind, std::unique_ptr<tfrmselectmasterfo>> &instances()
{
    static std::map<tselectkind, std::unique_ptr<tfrmselectmasterfo>> m;
    return m;
}
} // namespace

// The lookup itself inserts an empty entry, so a size of 1 means this is the first kind asked for,
// and the clean-up is connected then and not again for each further kind. If the constructor
// throws, the entry stays null and the next call tries again.
tfrmselectmasterfo *selectmaster(tselectkind kind)
{
    std::unique_ptr<tfrmselectmasterfo> &p = instances()[kind];
    if (!p) {
        if (instances().size() == 1 && qApp)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { destroyselectmasters(); });
        p = std::make_unique<tfrmselectmasterfo>(kind);
    }
    return p.get();
}

// Deletes the dialogs of all kinds, so pointers returned by selectmaster must not be used
// afterwards. It runs on aboutToQuit, while the application object still exists.
void destroyselectmasters()
{
    instances().clear();
}
