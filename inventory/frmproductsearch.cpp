/*
 * Shows customers a two-page window: one page finds products and displays price, discount, picture
 * and stock of the current row, the other looks up a customer's points.
 * frmproductsearchfo_onloaded must run before a search, since it makes the category expression
 * dofind needs and gives sqlstock its statement. dofind then reopens sqlproduct, whose open and
 * scroll events lead through product_afterscroll to refreshstock, which reopens sqlstock and sums
 * it into stocktotal_. The queries use the connection and transaction of frmoptionsfo, and the
 * lookups return early without a live connection. checkpassword stands before the settings panel
 * and, when passwordexit is checked, before closing.
 */
#include "inventory/frmproductsearch.h"

#include "admin/logincore.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "inventory/inventorywidgets.h"
#include "inventory/productsearch.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A missing options window counts as not connected. Code that has passed this test may use
// frmoptionsfo without testing the pointer again.
bool connected() { return frmoptionsfo && frmoptionsfo->wmysql.connected(); }


} // namespace

// Builds and wires the widgets but runs no query. Labels, boxes and buttons are created without
// text; updatelang near the end fills them in, so it must come after the last widget is made.
tfrmproductsearchfo::tfrmproductsearchfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmproductsearchfo"));
    setcaptionkey(QStringLiteral("cap_productsearch"));
    // Both pointers are null without an options window. The queries are still created, and
    // connected() keeps the methods below from opening them in that state.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    sqlproduct = new kit::SqlQuery(QStringLiteral("sqlproduct"), conn, trans, this);
    sqlproduct->setReadOnly(true);
    sqlstock = new kit::SqlQuery(QStringLiteral("sqlstock"), conn, trans, this);
    sqlstock->setReadOnly(true);
    // Two events lead to the same refresh: a move to another row, and a fresh result, which may be
    // empty and must then clear the details of the previous product.
    sqlproduct->AfterScroll = [this](kit::DataSet &) { product_afterscroll(); };
    sqlproduct->AfterOpen = [this](kit::DataSet &) { product_afterscroll(); };

    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    auto *page1 = new QWidget;
    page1->setObjectName(QStringLiteral("ttabpage1"));
    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("ttabpage2"));
    ttabwidget1->addTab(page1, QString());
    ttabwidget1->addTab(page2, QString());

    // Returns the pointer with its own type, so a widget can be created, named and assigned in one
    // expression. The names are needed later: updatelang finds the labels by them.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto *top = new QGridLayout;
    auto label = [&](const char *name, int row, int column) {
        auto *l = named(new QLabel(page1), name);
        top->addWidget(l, row, column);
    };
    wfind = named(new QLineEdit(page1), "wfind");
    wcolumns = named(new QComboBox(page1), "wcolumns");
    // Six empty items hold the places, because setItemText in updatelang can only change items
    // that exist. The search receives the index and not the text, so the order carries the
    // meaning.
    for (int i = 0; i < 6; ++i)
        wcolumns->addItem(QString());
    wpartial = named(new QCheckBox(page1), "wpartial");
    wpartial->setChecked(true);
    wfront = named(new QRadioButton(page1), "wfront");
    // wfront and wall share a parent, so Qt keeps them exclusive: checking one clears the other.
    // That is why dofind needs to read only wall.
    wfront->setChecked(true);
    wall = named(new QRadioButton(page1), "wall");
    wcasesensitive = named(new QCheckBox(page1), "wcasesensitive");
    wsearchenter = named(new QCheckBox(page1), "wsearchenter");
    btnsettings = named(new QPushButton(page1), "btnsettings");
    btncancel = named(new QPushButton(page1), "btncancel");
    label("lblwfind", 0, 0);
    top->addWidget(wfind, 0, 1, 1, 3);
    label("lblwcolumns", 1, 0);
    top->addWidget(wcolumns, 1, 1);
    top->addWidget(wpartial, 1, 2);
    top->addWidget(wfront, 1, 3);
    top->addWidget(wall, 1, 4);
    top->addWidget(wcasesensitive, 2, 1);
    top->addWidget(wsearchenter, 2, 2);
    top->addWidget(btnsettings, 0, 5);
    top->addWidget(btncancel, 1, 5);

    gridproduct = named(new kit::DbGrid(page1), "gridproduct");
    gridstock = named(new kit::DbGrid(page1), "gridstock");
    tdbdataimage1 = named(new QLabel(page1), "tdbdataimage1");
    tdbdataimage1->setMinimumSize(160, 160);
    tdbdataimage1->setAlignment(Qt::AlignCenter);
    winfoprice = named(new QLineEdit(page1), "winfoprice");
    winfoprice->setReadOnly(true);
    winfodisc = named(new QLineEdit(page1), "winfodisc");
    winfodisc->setReadOnly(true);
    wtotal = named(new QLabel(page1), "wtotal");
    auto *side = new QVBoxLayout;
    side->addWidget(tdbdataimage1);
    for (auto [name, w] : {std::pair{"lblwinfoprice", winfoprice}, std::pair{"lblwinfodisc", winfodisc}}) {
        side->addWidget(named(new QLabel(page1), name));
        side->addWidget(w);
    }
    side->addWidget(gridstock, 1);
    side->addWidget(wtotal);
    auto *middle = new QHBoxLayout;
    middle->addWidget(gridproduct, 3);
    middle->addLayout(side, 1);

    tdockpanel1 = named(new QWidget(page1), "tdockpanel1");
    auto *panel = new QHBoxLayout(tdockpanel1);
    panel->addWidget(named(new QLabel(tdockpanel1), "lblwlimitdata"));
    // The row limit sits in a panel that stays hidden until btnsettings_onexecute shows it. Hidden
    // or not, its value goes into each search.
    wlimitdata = named(new QSpinBox(tdockpanel1), "wlimitdata");
    wlimitdata->setRange(0, 1000000);
    wlimitdata->setValue(100);
    panel->addWidget(wlimitdata);
    tdockpanel1->hide();

    auto *p1 = new QVBoxLayout(page1);
    p1->addLayout(top);
    p1->addWidget(tdockpanel1);
    p1->addLayout(middle, 1);

    auto *p2 = new QGridLayout(page2);
    wcustomerid = named(new QLineEdit(page2), "wcustomerid");
    wcustomername = named(new QLineEdit(page2), "wcustomername");
    wcustomeraddress = named(new QLineEdit(page2), "wcustomeraddress");
    wbalance = named(new QLineEdit(page2), "wbalance");
    int row = 0;
    for (auto [name, w] : {std::pair{"lblwcustomerid", wcustomerid}, std::pair{"lblwcustomername", wcustomername},
                           std::pair{"lblwcustomeraddress", wcustomeraddress}, std::pair{"lblwbalance", wbalance}}) {
        p2->addWidget(named(new QLabel(page2), name), row, 0);
        p2->addWidget(w, row++, 1);
        if (w != wcustomerid)
            w->setReadOnly(true);
    }
    // The loop leaves row at 4, one past the last pair, so the hint spans both columns there and
    // row 5 takes the spare height, which keeps the fields at the top.
    p2->addWidget(named(new QLabel(page2), "tlabel1"), row, 0, 1, 2);
    p2->setRowStretch(row + 1, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(ttabwidget1);

    // textEdited reports the user's typing and not setText, so code may fill the box without
    // starting a search. With wsearchenter checked, typing does nothing and the Enter handler
    // below does the work.
    connect(wfind, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!wsearchenter->isChecked())
            dofind(t);
    });
    connect(wfind, &QLineEdit::returnPressed, this, [this] { dofind(wfind->text()); });
    connect(wpartial, &QCheckBox::toggled, this, [this](bool on) {
        wfront->setEnabled(on);
        wall->setEnabled(on);
    });
    connect(wcustomerid, &QLineEdit::returnPressed, this, [this] { wcustomer_ondataentered(); });
    connect(btnsettings, &QPushButton::clicked, this, [this] { btnsettings_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { close(); }); // the close query still asks

    // The returned flag, not the text, tells a cancel from an empty password, since typed is empty
    // in both cases.
    askpassword = [this](QString &typed) {
        bool ok = false;
        typed = QInputDialog::getText(this, getcaption(QStringLiteral("cap_confirmation")),
                                      getlabel(QStringLiteral("lbl_password")), QLineEdit::Password, QString(), &ok);
        return ok;
    };

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmproductsearch.sta"));
    tstatfile1->setCreatePath(true);
    // Only these search options are kept in the file; the search text and the customer fields are
    // not. Reading waits for frmproductsearchfo_onloaded, and the path is relative to the working
    // directory.
    tstatfile1->keep({wcolumns, wpartial, wfront, wall, wcasesensitive, wsearchenter, wlimitdata});
    updatelang();
    resize(1000, 640);
}

// The state is written in this body because the child widgets still exist here; Qt deletes them
// afterwards, in the base class destructor.
tfrmproductsearchfo::~tfrmproductsearchfo() { tstatfile1->writeBeforeDestroy(); }

// Sets the texts of the labels, boxes, buttons and tabs. Grid titles are not among them: they are
// set where the grids get their columns.
void tfrmproductsearchfo::updatelang()
{
    tdockform::updatelang();
    // The labels have no member pointers, so they are looked up by object name. A name that
    // matches no label is skipped silently, so a name changed in the constructor must be changed
    // here too.
    auto set = [this](const char *name, const QString &text) {
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(text);
    };
    ttabwidget1->setTabText(0, getstr(QStringLiteral("str_productsearch1")));
    ttabwidget1->setTabText(1, getstr(QStringLiteral("str_checkpointcust")));
    set("lblwfind", getlabel(QStringLiteral("lbl_datatofind")));
    set("lblwcolumns", getlabel(QStringLiteral("lbl_columntofind")));
    set("lblwlimitdata", getlabel(QStringLiteral("lbl_datashowcount")));
    set("lblwinfoprice", getstr(QStringLiteral("str_salesprice")));
    set("lblwinfodisc", getstr(QStringLiteral("str_discount")));
    set("lblwcustomerid", getlabel(QStringLiteral("lbl_id")));
    set("lblwcustomername", getstr(QStringLiteral("str_name")));
    set("lblwcustomeraddress", getstr(QStringLiteral("str_address")));
    set("lblwbalance", getlabel(QStringLiteral("lbl_pointbalance")));
    set("tlabel1", gethint(QStringLiteral("hint_custpoint")));
    // Entry i names item i of wcolumns. Replacing the text leaves the current index alone, so the
    // chosen column survives a change of language.
    const char *columns[] = {"str_id", "str_name", "str_author", "str_factory", "str_supplier", "str_brand"};
    for (int i = 0; i < 6; ++i)
        wcolumns->setItemText(i, getstr(QString::fromLatin1(columns[i])));
    wpartial->setText(getlabel(QStringLiteral("lbl_datalike")));
    wfront->setText(getlabel(QStringLiteral("lbl_datalikefront")));
    wall->setText(getlabel(QStringLiteral("lbl_datalikeall")));
    wcasesensitive->setText(getlabel(QStringLiteral("lbl_casesensitive")));
    wsearchenter->setText(getlabel(QStringLiteral("lbl_searchenter")));
    btnsettings->setText(getlabel(QStringLiteral("lbl_options")));
    btncancel->setText(getlabel(QStringLiteral("lbl_close")));
    wtotal->setText(QStringLiteral("TOTAL ") + displayreal(stocktotal_));
}

// Second stage of the set-up, to be called once the window is constructed. Without a connection it
// stops after restoring the options; categoryexpression_ then stays empty, which makes dofind
// return at once.
void tfrmproductsearchfo::frmproductsearchfo_onloaded()
{
    tstatfile1->readStat();
    // The toggled signal comes only when the box changes, so the two radios are set here to match
    // whatever state was read.
    wfront->setEnabled(wpartial->isChecked());
    wall->setEnabled(wpartial->isChecked());
    if (!connected())
        return;
    std::vector<std::pair<int, QString>> types;
    // Collects type number and name from the first two fields. This moves the cursor of the
    // options window's own data set and leaves it past the last row.
    if (kit::DataSet *t = frmoptionsfo->sqlproducttype; t && t->active())
        for (t->first(); !t->eof(); t->next())
            types.emplace_back(t->field(0)->asInteger(), t->field(1)->asString());
    // With the list closed or empty, the built-in types 0, 1 and 2 take its place, so the category
    // expression is never made from an empty list.
    if (types.empty())
        types = {{0, getstr(QStringLiteral("str_inventory"))}, {1, getstr(QStringLiteral("str_service"))},
                 {2, getstr(QStringLiteral("str_package"))}};
    categoryexpression_ = productcategoryexpression(&frmoptionsfo->wmysql, types);
    // The user's right list is read once, here. Afterwards refreshstock changes only pid, so the
    // statement stays the same for the life of the window.
    const tsqlandparams stock =
        productstocksql(userrightlist("003001"));
    sqlstock->setSql(stock.sql);
    for (auto it = stock.params.cbegin(); it != stock.params.cend(); ++it)
        sqlstock->setParam(it.key(), it.value());
    // No product is current yet, so the query is first opened with an empty id, which gives the
    // grid an open data set to bind to.
    sqlstock->setParam(QStringLiteral("pid"), QString());
    sqlstock->open();
    std::vector<kit::GridColumn> cols;
    for (const char *f : {"divisionname", "departementname", "snproduct", "expireddate", "balance"}) {
        kit::GridColumn c;
        c.field = QString::fromLatin1(f);
        cols.push_back(c);
    }
    gridstock->setDataSet(sqlstock, std::move(cols));
    // Title i belongs to field i of the list above, so both lists must change together.
    const char *titles[] = {"str_division", "str_departement", "str_serialnumber", "str_expireddate", "str_balance"};
    for (int i = 0; i < 5; ++i)
        gridstock->setColumnTitle(i, getstr(QString::fromLatin1(titles[i])));
    gridstock->setEditable(false);
}

// Runs one search with the options as they stand. The statement depends on them, so the query is
// closed, given new SQL and parameters, and reopened each time; AfterOpen then refreshes the
// details. Empty text is not held back here but passed on like any other.
void tfrmproductsearchfo::dofind(const QString &text)
{
    if (categoryexpression_.isEmpty() || !connected())
        return;
    tproductsearch s;
    s.text = text;
    s.column = wcolumns->currentIndex();
    s.partial = wpartial->isChecked();
    // wall keeps its state while disabled, so anywhere can be true although partial is false.
    s.anywhere = wall->isChecked();
    s.casesensitive = wcasesensitive->isChecked();
    s.limit = wlimitdata->value();
    const tsqlandparams q = productsearchsql(s, categoryexpression_);
    sqlproduct->close();
    sqlproduct->setSql(q.sql);
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        sqlproduct->setParam(it.key(), it.value());
    sqlproduct->open();
    // The grid is laid out at the first search only; later searches keep the columns, titles and
    // hidden state set then.
    if (gridproduct->columnCountDefined() == 0) {
        // Positions matter: the titles, bands and hidden ranges below count columns by index. The
        // 28 fields run from id at 0 through salesprice1 at 7, salesdisc at 14 and prodcategory at
        // 21 to authorname at 27.
        static const char *const fields[] = {"id", "name", "defunit", "costprice", "purchasedisc", "purchasetax",
                                             "netpurchase", "salesprice1", "salesprice2", "salesprice3",
                                             "salesprice4", "salesprice5", "salesprice6", "salesprice7", "salesdisc",
                                             "salesdiscqty1", "salesdiscprice1", "salesdiscqty2", "salesdiscprice2",
                                             "salesdiscqty3", "salesdiscprice3", "prodcategory", "description",
                                             "prodgroup", "suppliername", "factoryname", "brandname", "authorname"};
        std::vector<kit::GridColumn> cols;
        for (const char *f : fields) {
            kit::GridColumn c;
            c.field = QString::fromLatin1(f);
            cols.push_back(c);
        }
        gridproduct->setDataSet(sqlproduct, std::move(cols));
        gridproduct->setEditable(false);
        const QString price = getstr(QStringLiteral("str_salesprice")), minqty = getstr(QStringLiteral("str_minqty"));
        QStringList titles{getstr(QStringLiteral("str_id")),           getstr(QStringLiteral("str_name")),
                           getstr(QStringLiteral("str_unit")),         getstr(QStringLiteral("str_purchaseprice")),
                           getstr(QStringLiteral("str_discount")),     getstr(QStringLiteral("str_tax")),
                           getstr(QStringLiteral("str_purchasenet"))};
        // Numbered titles for columns 7 to 13; the discount title after the loop falls on column
        // 14.
        for (int i = 1; i <= 7; ++i)
            titles << price + QStringLiteral(" %1").arg(i);
        titles << getstr(QStringLiteral("str_discount"));
        // Three pairs for columns 15 to 20, quantity before price as in the field list.
        for (int i = 1; i <= 3; ++i)
            titles << minqty + QStringLiteral(" %1").arg(i) << price + QStringLiteral(" %1").arg(i);
        for (const char *k : {"str_category", "str_description", "str_group", "str_supplier", "str_factory",
                              "str_brand", "str_author"})
            titles << getstr(QString::fromLatin1(k));
        for (int i = 0; i < titles.size(); ++i)
            gridproduct->setColumnHeader(i, titles.at(i));
        // Each band gives a title, its first column and a column count. 0+7, 7+8, 15+6 and 21+7
        // join without a gap and end at 28, so a new field means shifting the bands after it.
        gridproduct->setColumnBands({{getstr(QStringLiteral("str_general")), 0, 7},
                                     {getstr(QStringLiteral("str_pricelevel2")), 7, 8},
                                     {getstr(QStringLiteral("str_pricebyqty")), 15, 6},
                                     {getstr(QStringLiteral("str_others")), 21, 7}});
        // Without the cost right the purchase columns are not shown; the
        // higher price levels never are.
        const bool cost = frmoptionsfo->userright(QStringLiteral("020002"));
        // Indexes 3 to 6 are costprice, purchasedisc, purchasetax and netpurchase.
        for (int i = 3; i <= 6; ++i)
            gridproduct->setColumnHidden(i, !cost);
        // Indexes 8 to 13 are salesprice2 to salesprice7; salesprice1 at 7 stays in view.
        for (int i = 8; i <= 13; ++i)
            gridproduct->setColumnHidden(i, true);
    }
}

// Brings the side panel in line with the current row. Without a row the fields and picture are
// cleared, and refreshstock still runs so the last product's stock does not stay on show.
void tfrmproductsearchfo::product_afterscroll()
{
    const bool row = sqlproduct->active() && !sqlproduct->isEmpty();
    winfoprice->setText(row ? displayreal(sqlproduct->fieldByName(QStringLiteral("salesprice1"))->asFloat()) : QString());
    winfodisc->setText(row ? sqlproduct->fieldByName(QStringLiteral("salesdisc"))->asString() : QString());
    QPixmap picture;
    if (row)
        picture.loadFromData(sqlproduct->fieldByName(QStringLiteral("image"))->value().toByteArray());
    // A missing or unreadable image leaves picture null, which empties the label. Others are
    // fitted to it in proportion: on a 160 by 160 label, a 320 by 200 picture becomes 160 by 100.
    tdbdataimage1->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(tdbdataimage1->size(), Qt::KeepAspectRatio));
    refreshstock();
}

// Reloads the stock of the current product and adds up its balance column: rows of 5 and 3 give a
// stocktotal_ of 8. The sum is reset first, so without a connection the label shows zero and not
// the previous product's total.
void tfrmproductsearchfo::refreshstock()
{
    stocktotal_ = 0;
    // An empty statement means frmproductsearchfo_onloaded has not set up sqlstock, so there is
    // nothing to open.
    if (connected() && !sqlstock->sql().isEmpty()) {
        const QString id =
            sqlproduct->active() && !sqlproduct->isEmpty() ? sqlproduct->fieldByName(QStringLiteral("id"))->asString()
                                                           : QString();
        sqlstock->close();
        sqlstock->setParam(QStringLiteral("pid"), id);
        sqlstock->open();
        for (sqlstock->first(); !sqlstock->eof(); sqlstock->next())
            stocktotal_ += sqlstock->fieldByName(QStringLiteral("balance"))->asFloat();
        // Summing ran the cursor to the end; this puts the grid back on its first row.
        sqlstock->first();
    }
    wtotal->setText(QStringLiteral("TOTAL ") + displayreal(stocktotal_));
}

// Looks up the typed customer as of today's date. An empty id or no connection leaves the fields
// as they were.
void tfrmproductsearchfo::wcustomer_ondataentered()
{
    const QString id = wcustomerid->text().trimmed();
    if (id.isEmpty() || !connected())
        return;
    const std::optional<double> points =
        customerpointbalance(frmoptionsfo->wmysql, frmoptionsfo->wtrans, id, QDate::currentDate());
    // This tests whether there is a value, not its size: a customer with 0 points passes, and only
    // one not found is reported.
    if (!points) {
        showmessagesound(id + getstr(QStringLiteral("str_notfound")), {}, 1);
        wcustomername->clear();
        wcustomeraddress->clear();
        wbalance->setText(displayreal(0));
        wcustomerid->setFocus();
        return;
    }
    kit::SqlQuery c(QStringLiteral("sqlcustomer"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans);
    // The id is bound as pid and not joined into the text. Fields 0 and 1 below follow the order
    // of this select list.
    c.setSql(QStringLiteral("select name,address from customer where id=:pid"));
    c.setParam(QStringLiteral("pid"), id);
    c.setReadOnly(true);
    c.open();
    wcustomername->setText(c.field(0)->asString());
    wcustomeraddress->setText(c.field(1)->asString());
    wbalance->setText(displayreal(*points));
}

// Returns true only once the server accepts a password. A wrong one brings a message and a new
// question; a cancel ends the loop with false, as does a missing connection at the start.
bool tfrmproductsearchfo::checkpassword()
{
    if (!connected())
        return false;
    for (;;) {
        QString typed;
        // An unset askpassword counts as a cancel, since calling an empty std::function would
        // throw.
        if (!askpassword || !askpassword(typed))
            return false;
        // The server decides whether the typed password is the user's.
        const QString user = frmoptionsfo->wmysql.UserName;
        if (checkserverpassword(frmoptionsfo->wmysql, accountpassword(user, typed)))
            return true;
        showmessagesound(getstr(QStringLiteral("str_passwordwrong")), getcaption(QStringLiteral("cap_error")), 1);
    }
}

bool tfrmproductsearchfo::btnsettings_onexecute()
{
    if (!checkpassword())
        return false;
    tdockpanel1->show();
    return true;
}

// The order of the tests matters: the pointers are checked first, and the password is asked only
// when the option is on. False keeps the window open; otherwise the base class decides.
bool tfrmproductsearchfo::closequery(kit::ModalResult &result)
{
    if (frmoptionsfo && frmoptionsfo->passwordexit && frmoptionsfo->passwordexit->isChecked() && !checkpassword())
        return false;
    return tdockform::closequery(result);
}

