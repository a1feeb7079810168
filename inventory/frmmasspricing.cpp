/*
 * Gathers a price table, filters, a target column and a formula, and runs them over one editable
 * dataset, sqlproduct, whose changes are held until they are saved or dropped. Opening the rows
 * comes first: it rebuilds the query from the filter, and the dataset's after-open handler sets up
 * the grid and enables testing and applying. Applying the formula leaves pending updates, and
 * these decide whether saving and rolling back are enabled. The same dataset feeds the expression
 * dialog and the printed report, so both work on the rows shown in the grid. Pricing rules and SQL
 * come from helper functions; the code here passes them the choices and reports their result or
 * error.
 */
#include "inventory/frmmasspricing.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/gridrotate.h"
#include "inventory/inventorywidgets.h"
#include "kit/apppath.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/statdata.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/frmevaldialog.h"
#include "reporting/rules/kelvodatasources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Also false when there is no options window, so code that has passed this check can use
// frmoptionsfo without testing it again.
bool connected() { return frmoptionsfo && frmoptionsfo->wmysql.connected(); }

// The grid's columns: the first 20 fields of the rows.
const char *const gridfields[] = {"productid",     "productname",   "costprice",       "purchasedisc",
                                  "purchasetax",   "netpurchase",   "salesprice1",     "salesprice2",
                                  "salesprice3",   "salesprice4",   "salesprice5",     "salesprice6",
                                  "salesprice7",   "salesdiscqty1", "salesdiscprice1", "salesdiscqty2",
                                  "salesdiscprice2", "salesdiscqty3", "salesdiscprice3", "salesdisc"};

} // namespace

// Builds the queries and widgets, then the signal connections, then the stat file entries, and
// calls updatelang() last because it looks up labels by object name and writes to buttons that
// must already exist. No rows or lists are read here; the lists are read in
// frmmasspricingfo_onloaded() and the price rows on btnrefresh.
tfrmmasspricingfo::tfrmmasspricingfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmmasspricingfo"));
    setcaptionkey(QStringLiteral("cap_masspricing"));
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    // The four queries share the main connection and transaction and are children of this window,
    // which frees them. Only sqlproduct is opened for writing; the other three just fill combo
    // boxes.
    auto query = [&](const char *name, bool readonly) {
        auto *q = new kit::SqlQuery(QString::fromLatin1(name), conn, trans, this);
        q->setReadOnly(readonly);
        return q;
    };
    sqlproduct = query("sqlproduct", false);
    sqldivision = query("sqldivision", true);
    sqldepartement = query("sqldepartement", true);
    sqlproductgroup = query("sqlproductgroup", true);
    // Set once here, so each later open of sqlproduct passes through the same grid and button
    // setup, whichever table was chosen.
    sqlproduct->AfterOpen = [this](kit::DataSet &) { sqlproduct_AfterOpen(); };

    auto *top = new QGridLayout;
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("tgroupbox1"));
    auto *bl = new QVBoxLayout(box);
    wproduct = new QRadioButton(box);
    wproduct->setObjectName(QStringLiteral("wproduct"));
    wproduct->setChecked(true);
    wproductmanagement = new QRadioButton(box);
    wproductmanagement->setObjectName(QStringLiteral("wproductmanagement"));
    bl->addWidget(wproduct);
    bl->addWidget(wproductmanagement);
    top->addWidget(box, 0, 0, 4, 1);
    // The label's object name is "lbl" plus the widget's name, for example "lblwdivision".
    // updatelang() finds labels by that name, and a name that does not match leaves the label
    // without text and without an error.
    auto labelled = [&](QWidget *w, const char *name, int row, int column) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
        w->setObjectName(QString::fromLatin1(name));
        top->addWidget(l, row, column);
        top->addWidget(w, row, column + 1);
    };
    wdivision = new QComboBox(this);
    wdepartement = new QComboBox(this);
    wproductgroup = new QComboBox(this);
    wpurchaseid = new QLineEdit(this);
    wtarget = new QComboBox(this);
    labelled(wdivision, "wdivision", 0, 1);
    labelled(wdepartement, "wdepartement", 1, 1);
    labelled(wproductgroup, "wproductgroup", 2, 1);
    {
        // Built by hand instead of through labelled(), because this cell holds two widgets, the
        // edit and its finder button, inside one container.
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblwpurchaseid"));
        wpurchaseid->setObjectName(QStringLiteral("wpurchaseid"));
        auto *box = new QWidget(this);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        btnpurchaseid = new QToolButton(box);
        btnpurchaseid->setObjectName(QStringLiteral("btnpurchaseid"));
        btnpurchaseid->setText(QStringLiteral("..."));
        // Without focus the button is skipped by Tab, and a click on it does not take the focus
        // away from the edit.
        btnpurchaseid->setFocusPolicy(Qt::NoFocus);
        h->addWidget(wpurchaseid);
        h->addWidget(btnpurchaseid);
        top->addWidget(l, 3, 1);
        top->addWidget(box, 3, 2);
    }
    labelled(wtarget, "wtarget", 0, 3);
    wexpression = new QPlainTextEdit(this);
    wexpression->setObjectName(QStringLiteral("wexpression"));
    wexpression->setMaximumHeight(70);
    auto *exprlabel = new QLabel(this);
    exprlabel->setObjectName(QStringLiteral("lblwexpression"));
    top->addWidget(exprlabel, 1, 3);
    top->addWidget(wexpression, 1, 4, 3, 1);
    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnrefresh = button("btnrefresh");
    btnshowdlg = button("btnshowdlg");
    btntest = button("btntest");
    btnapply = button("btnapply");
    btncommit = button("btncommit");
    btnrollback = button("btnrollback");
    btnprint = button("btnprint");
    btncancel = button("btncancel");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnrefresh, btnshowdlg, btntest, btnapply, btncommit, btnrollback, btnprint, btncancel})
        buttons->addWidget(b);
    buttons->addStretch(1);

    wgrid = new kit::DbGrid(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    main->addWidget(wgrid, 1);

    // The targets are added without text so that an index can be selected and restored at once;
    // updatelang() then names them by position. The count has to agree with the 14 names built
    // there.
    for (int i = 0; i < masspricetargetcount; ++i)
        wtarget->addItem(QString());
    wtarget->setCurrentIndex(0);
    wexpression->setPlainText(QString::fromLatin1(defaultmassformula()));
    // These four depend on data: test and apply wait for opened rows, commit and rollback for
    // pending changes.
    for (QPushButton *b : {btntest, btnapply, btncommit, btnrollback})
        b->setEnabled(false);

    connect(wdivision, &QComboBox::currentIndexChanged, this, [this] { wdivision_onchange(); });
    // One connection is enough for both radio buttons: they share a parent and exclude each other,
    // so choosing wproductmanagement also toggles wproduct.
    connect(wproduct, &QRadioButton::toggled, this, [this] { wproduct_onchange(); });
    connect(wexpression, &QPlainTextEdit::textChanged, this,
            [this] { btnshowdlg->setEnabled(!wexpression->toPlainText().trimmed().isEmpty()); });
    connect(btnrefresh, &QPushButton::clicked, this, [this] { btnrefresh_onexecute(); });
    connect(btntest, &QPushButton::clicked, this, [this] { btntest_onexecute(); });
    connect(btnapply, &QPushButton::clicked, this, [this] { btnapply_onexecute(); });
    connect(btncommit, &QPushButton::clicked, this, [this] { btncommit_onexecute(); });
    connect(btnrollback, &QPushButton::clicked, this, [this] { btnrollback_onexecute(); });
    connect(btnshowdlg, &QPushButton::clicked, this, [this] { btnshowdlg_onexecute(); });
    connect(btnprint, &QPushButton::clicked, this, [this] { btnprint_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { closeform(); });
    connect(btnpurchaseid, &QToolButton::clicked, this, [this] { wpurchaseid_onexecute(); });
    // Return in an empty purchase id opens the finder
    connect(wpurchaseid, &QLineEdit::returnPressed, this, [this] {
        if (wpurchaseid->text().trimmed().isEmpty())
            wpurchaseid_onexecute();
    });

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmmasspricing.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->keep({wproduct, wproductmanagement, wtarget, wgrid});
    // The formula is kept through its own reader and writer. When no text has been stored, the
    // reader falls back on defaultmassformula(), the same text the edit starts with.
    tstatfile1->keep(
        QStringLiteral("wexpression"),
        [this](const kit::StatSection &s) {
            wexpression->setPlainText(s.readText(QStringLiteral("value"), QString::fromLatin1(defaultmassformula())));
        },
        [this](kit::StatSection &s) { s.writeText(QStringLiteral("value"), wexpression->toPlainText()); },
        wexpression);
    updatelang();
    resize(900, 600);
}

// The order matters. The settings are written while the widgets can still be read, and the report
// object is deleted here because the data sources it refers to belong to reportsources_, which is
// destroyed right after this body, before the window's remaining child objects.
tfrmmasspricingfo::~tfrmmasspricingfo()
{
    tstatfile1->writeBeforeDestroy(); // while the kept widgets live
    delete TKelvo1;
    TKelvo1 = nullptr;
}

// Can run again at any time, since it only overwrites texts. The 14 target names built here also
// serve as the headers of the price columns, so the combo box and the grid use the same wording.
void tfrmmasspricingfo::updatelang()
{
    tdockform::updatelang();
    auto label = [this](const char *name, const QString &text) {
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(text);
    };
    label("lblwdivision", getlabel(QStringLiteral("lbl_division")));
    label("lblwdepartement", getlabel(QStringLiteral("lbl_departement")));
    label("lblwproductgroup", getlabel(QStringLiteral("lbl_productgroup")));
    label("lblwpurchaseid", getstr(QStringLiteral("str_purchaseid")));
    label("lblwtarget", getlabel(QStringLiteral("lbl_vartochange")));
    label("lblwexpression", getstr(QStringLiteral("str_formula")));
    // Unlike the labels, the group box is used without a null check, so its object name here and
    // in the constructor must change together.
    findChild<QGroupBox *>(QStringLiteral("tgroupbox1"))->setTitle(getstr(QStringLiteral("str_datatobechanged")));
    wproduct->setText(getlabel(QStringLiteral("lbl_product")));
    wproductmanagement->setText(getlabel(QStringLiteral("lbl_productmanagement")));
    btnrefresh->setText(getlabel(QStringLiteral("lbl_open")));
    btnshowdlg->setText(getlabel(QStringLiteral("lbl_dlgexpression")));
    btntest->setText(getlabel(QStringLiteral("lbl_testexpression")));
    btnapply->setText(getlabel(QStringLiteral("lbl_applyexpression")));
    btncommit->setText(getlabel(QStringLiteral("lbl_applychanges")));
    btnrollback->setText(getlabel(QStringLiteral("lbl_rollback")));
    btnprint->setText(getlabel(QStringLiteral("lbl_print")));
    btncancel->setText(getlabel(QStringLiteral("lbl_close")));
    const QString price = getstr(QStringLiteral("str_salesprice")), minqty = getstr(QStringLiteral("str_minqty"));
    // The order is a contract, because applying the formula passes only the combo box index: 0 to
    // 6 are the seven sales prices, 7 to 12 alternate minimum quantity and price for three steps,
    // and 13 is the discount. Index 9, for example, is the second minimum quantity.
    QStringList items;
    for (int i = 1; i <= 7; ++i)
        items << price + QStringLiteral(" %1").arg(i);
    for (int i = 1; i <= 3; ++i)
        items << minqty + QStringLiteral(" %1").arg(i) << price + QStringLiteral(" %1").arg(i);
    items << getstr(QStringLiteral("str_discount")) + QStringLiteral(" (%)");
    for (int i = 0; i < items.size(); ++i)
        wtarget->setItemText(i, items.at(i));
    // The grid has no columns until the first open, so a language change before that skips this
    // part; sqlproduct_AfterOpen() calls updatelang() again once it has defined them.
    if (wgrid->columnCountDefined() == 20) {
        QStringList titles{getstr(QStringLiteral("str_productid")), getstr(QStringLiteral("str_name")),
                           getstr(QStringLiteral("str_purchaseprice")), getstr(QStringLiteral("str_discount")),
                           getstr(QStringLiteral("str_tax")), getstr(QStringLiteral("str_purchasenet"))};
        // Six purchase titles, thirteen price and quantity titles and one discount title make 20,
        // in the order of gridfields.
        titles << items.mid(0, 13) << items.at(13);
        for (int i = 0; i < 20; ++i)
            wgrid->setColumnHeader(i, titles.at(i));
        // Each band gives a title, a first column and a width. The widths 2, 4, 7, 6 and 1 cover
        // columns 0 to 19 without a gap, so adding a column means shifting the bands after it.
        wgrid->setColumnBands({{getstr(QStringLiteral("str_general")), 0, 2},
                               {getstr(QStringLiteral("str_lastpurchase")), 2, 4},
                               {getstr(QStringLiteral("str_pricelevel2")), 6, 7},
                               {getstr(QStringLiteral("str_pricebyqty")), 13, 6},
                               {getstr(QStringLiteral("str_others")), 19, 1}});
    }
}

void tfrmmasspricingfo::openlist(kit::SqlQuery *list, const tsqlandparams &sql)
{
    setstatement(list, sql);
    list->open();
}

// Restores the kept settings first, so that the later steps work on the restored choices, then
// loads the lists and applies the user's rights. Without a connection it stops after the settings,
// leaving the filter lists empty.
void tfrmmasspricingfo::frmmasspricingfo_onloaded()
{
    tstatfile1->readStat();
    // A restored index can be -1, meaning nothing is selected; the first target is taken then,
    // because applying needs a valid position.
    if (wtarget->currentIndex() < 0)
        wtarget->setCurrentIndex(0);
    btnshowdlg->setEnabled(!wexpression->toPlainText().trimmed().isEmpty());
    if (!connected())
        return;
    const QString all = getstr(QStringLiteral("str_all"));
    openlist(sqldivision, divisionlistsql(userrightlist("003001"), all));
    // The union adds a row with an empty id for "all". Sorting by id puts it ahead of the real
    // groups, so it comes first in the list.
    openlist(sqlproductgroup, {QStringLiteral("select '' as id, :pall as name union select id,name from productgroup "
                                              "where isgroup=0 order by id"),
                               {{QStringLiteral("pall"), all}}});
    fillkeycombo(wproductgroup, sqlproductgroup, QString());
    fillkeycombo(wdivision, sqldivision, userrightlist("003002"));
    // Called directly because the combo box signals only a change of index; if filling it left the
    // index as it was, the departments would not be loaded.
    wdivision_onchange();
    const bool product = frmoptionsfo->userright(QStringLiteral("008002"));
    const bool management = frmoptionsfo->userright(QStringLiteral("008006"));
    wproduct->setEnabled(product);
    wproductmanagement->setEnabled(management);
    // A user who may only work on product management is moved there, since the other radio button
    // has just been disabled.
    if (!product && management)
        wproductmanagement->setChecked(true);
    wproduct_onchange();
    wdivision->setEnabled(management && !frmoptionsfo->userright(QStringLiteral("003003")));
    wdepartement->setEnabled(management);
    setrotatecol(wgrid, frmoptionsfo->wrotatecol && frmoptionsfo->wrotatecol->isChecked());
}

// Reloads the departments for the selected division. The current department is read before the
// list is refilled and passed on as the key to select again.
void tfrmmasspricingfo::wdivision_onchange()
{
    if (!connected())
        return;
    const QString keep = wdepartement->currentData().toString();
    openlist(sqldepartement, departementlistsql(wdivision->currentData().toString(), userrightlist("004001"),
                                                getstr(QStringLiteral("str_all"))));
    fillkeycombo(wdepartement, sqldepartement, keep);
}

// Division and department apply to product management only, so they are disabled for the product
// table. Right 003003 keeps the division locked even there, while the department stays open to
// choice.
void tfrmmasspricingfo::wproduct_onchange()
{
    const bool management = !wproduct->isChecked();
    const bool allowed = !frmoptionsfo || frmoptionsfo->userright(QStringLiteral("008006"));
    wdivision->setEnabled(management && allowed &&
                          !(frmoptionsfo && frmoptionsfo->userright(QStringLiteral("003003"))));
    wdepartement->setEnabled(management && allowed);
}

// Turns the widgets into the filter for preparemasspricing(). Combo boxes supply their item data,
// the keys, and not the shown text. For the product table, division and department stay unset even
// if the combo boxes still hold a choice; the lists of permitted divisions and departments are
// passed in both cases.
tmasspricefilter tfrmmasspricingfo::filter() const
{
    tmasspricefilter f;
    f.table = wproduct->isChecked() ? tpricetable::product : tpricetable::management;
    if (f.table == tpricetable::management) {
        f.division = wdivision->currentData().toString();
        f.departement = wdepartement->currentData().toString();
    }
    f.productgroup = wproductgroup->currentData().toString();
    f.purchaseid = wpurchaseid->text().trimmed();
    f.alloweddivisions = userrightlist("003001");
    f.alloweddepartements = userrightlist("004001");
    return f;
}

void tfrmmasspricingfo::btnrefresh_onexecute()
{
    if (!connected())
        return;
    // Changes not yet saved belong to the rows about to be replaced, so they are dropped, without
    // a question, before the query is prepared anew.
    if (sqlproduct->updatesPending())
        sqlproduct->cancelUpdates();
    preparemasspricing(*sqlproduct, filter());
    // Stamps the user on each row as it is posted. findField lets a row set without a useredit
    // field pass, and the user is looked up at posting time, not when the handler is set.
    sqlproduct->BeforePost = [](kit::DataSet &ds) {
        if (kit::Field *f = ds.findField(QStringLiteral("useredit")))
            f->setValue(frmoptionsfo ? frmoptionsfo->currentuserid() : QString());
    };
    sqlproduct->open();
    // Freshly read rows hold no changes. Test and apply have already been set by the after-open
    // handler that ran inside open().
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);
}

// The grid columns are defined on the first open only and then reused for both tables, so each
// query must deliver the fields in gridfields. The read-only marks and button states are set again
// on each open.
void tfrmmasspricingfo::sqlproduct_AfterOpen()
{
    if (wgrid->columnCountDefined() == 0) {
        std::vector<kit::GridColumn> cols;
        for (const char *f : gridfields) {
            kit::GridColumn c;
            c.field = QString::fromLatin1(f);
            // Three columns are text, the other 17 numbers. The discount is text although it
            // stands among the prices.
            c.kind = QByteArray(f) == "productid" || QByteArray(f) == "productname" || QByteArray(f) == "salesdisc"
                         ? kit::GridColumnKind::Text
                         : kit::GridColumnKind::Real;
            const QByteArray name(f);
            c.sortable = name != "purchasedisc" && name != "purchasetax" && name != "netpurchase";
            cols.push_back(c);
        }
        wgrid->setDataSet(sqlproduct, std::move(cols));
        wgrid->horizontalHeader()->setStretchLastSection(true);
        updatelang();
    }
    // The product, its name and its purchase figures are shown, not typed.
    for (int i = 0; i < 6; ++i)
        wgrid->gridmodel().setColumnReadOnly(i, true);
    // The fields are locked as well as the grid columns. The id has no grid column, so this is its
    // only lock, and a field absent from the chosen table is skipped.
    for (const char *f : {"id", "productid", "productname", "costprice", "purchasedisc", "purchasetax", "netpurchase"})
        if (kit::Field *field = sqlproduct->findField(QString::fromLatin1(f)))
            field->setReadOnly(true);
    const bool rows = !sqlproduct->isEmpty();
    btntest->setEnabled(rows);
    btnapply->setEnabled(rows);
}

// Tries the formula through testmassformula() and shows the text it returns. A formula that cannot
// be evaluated arrives as an exception and is shown as an error.
void tfrmmasspricingfo::btntest_onexecute()
{
    if (!sqlproduct->active() || sqlproduct->isEmpty())
        return;
    try {
        showmessagesound(testmassformula(*sqlproduct, wexpression->toPlainText()), {}, 1);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 1);
    }
}

// Writes the formula's results into the chosen column of the held rows; storing them is left to
// btncommit_onexecute().
bool tfrmmasspricingfo::btnapply_onexecute()
{
    if (!sqlproduct->active())
        return false;
    const tmassapplyresult r = applymassformula(*sqlproduct, wexpression->toPlainText(), wtarget->currentIndex(),
                                                frmoptionsfo ? frmoptionsfo->currentuserid() : QString());
    // A failure with neither a row id nor an error text means that there was no formula to run;
    // otherwise the message names the row and the reason. Both go into one arg() call, so a
    // percent sign with a digit inside the id or the error is not taken for a placeholder.
    if (!r.ok) {
        showmessagesound(r.failedid.isEmpty() && r.error.isEmpty()
                             ? getstr(QStringLiteral("str_formulaempty"))
                             : getstr(QStringLiteral("str_formulafailed")).arg(r.failedid, r.error),
                         getcaption(QStringLiteral("cap_error")), 1);
        return false;
    }
    // The dataset itself is asked, so a run that changes nothing does not enable saving, while
    // changes still held from an earlier run keep it enabled.
    const bool pending = sqlproduct->updatesPending();
    btncommit->setEnabled(pending);
    btnrollback->setEnabled(pending);
    return true;
}

// Asks first, with No as the default answer. When the save throws, the method leaves before the
// buttons are disabled, so the user can try again or roll back.
bool tfrmmasspricingfo::btncommit_onexecute()
{
    if (!frmoptionsfo || !askyesnosound(getstr(QStringLiteral("str_saveconfirm")),
                                        getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 6))
        return false;
    try {
        savemassprices(*frmoptionsfo->wtrans, *sqlproduct);
    } catch (const std::exception &e) {
        showmessagesound(getstr(QStringLiteral("str_rollbackmsg")) + QLatin1Char('\n') + QString::fromUtf8(e.what()),
                         getcaption(QStringLiteral("cap_error")), 1);
        return false;
    }
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);
    return true;
}

void tfrmmasspricingfo::btnrollback_onexecute()
{
    if (!askyesnosound(getstr(QStringLiteral("str_cancelsave")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::No, 6))
        return;
    // Nothing was sent: dropping the held changes and reading the rows again is the whole rollback.
    if (sqlproduct->editing())
        sqlproduct->cancel();
    // An open row edit is cancelled before this, so that half-entered values are not left over
    // when the held changes go. The refresh that follows works only on an open dataset.
    sqlproduct->cancelUpdates();
    if (sqlproduct->active())
        sqlproduct->refresh();
    btncommit->setEnabled(false);
    btnrollback->setEnabled(false);
}

// Lets the user build the formula against the fields of sqlproduct. The edit takes the new text
// only when the dialog is confirmed.
void tfrmmasspricingfo::btnshowdlg_onexecute()
{
    rules::tkelvoevaldialog dialog;
    // Built on first use and kept. The set holds a raw pointer to a data source owned by
    // reportsources_; growing that vector moves only the owning pointers, so the address stays
    // valid.
    if (!sources_) {
        sources_ = std::make_unique<rules::tkelvodatasources>();
        reportsources_.push_back(std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dsProduct"), sqlproduct));
        sources_->adddatasource(reportsources_.back().get());
    }
    dialog.setdatasource(sources_.get());
    dialog.setexpression(wexpression->toPlainText());
    if (dialog.execute(this))
        wexpression->setPlainText(dialog.expression());
}

void tfrmmasspricingfo::btnprint_onexecute()
{
    // The report object and its sources are created once and reused, and the company source joins
    // only if its query exists at that first print. Action and file name are set again on each
    // print, so changed options take effect.
    if (!TKelvo1) {
        TKelvo1 = new kelvo::TKelvo(this);
        TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
        auto *sources = new rules::tkelvodatasources(TKelvo1);
        reportsources_.push_back(std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dsProduct"), sqlproduct));
        sources->adddatasource(reportsources_.back().get());
        if (frmoptionsfo && frmoptionsfo->sqlcompany) {
            reportsources_.push_back(
                std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany));
            sources->adddatasource(reportsources_.back().get());
        }
        TKelvo1->setDataSources(sources);
    }
    TKelvo1->ReportAction = frmoptionsfo ? frmoptionsfo->reportactions() : kelvo::ra_showdialog;
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QStringLiteral("report/MassPricing")));
    try {
        TKelvo1->executereport(true);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
    }
}

// Returns true only when a purchase was picked. Cancelling leaves the typed id as it was, and the
// finder, once made, is reused.
bool tfrmmasspricingfo::wpurchaseid_onexecute()
{
    if (!connected())
        return false;
    if (!frmfindpurchaseid2fo)
        frmfindpurchaseid2fo = new tfrmfinddocumentfo(tdocfind::purchase2, this);
    QString id;
    if (!frmfindpurchaseid2fo->findone(id))
        return false;
    wpurchaseid->setText(id);
    wpurchaseid->setFocus();
    return true;
}
