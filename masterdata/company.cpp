/*
 * Edits the company's settings in one window of five tabs. The company row lives in a query shared
 * with the rest of the program and stays a pending edit until OK posts and commits it, while
 * Cancel or closing the window discards it. Countries and currencies have queries of their own
 * that write each posted row at once, outside OK and Cancel. The constructor builds the widgets
 * without texts or data; frmcompanyfo_onloaded then restores the window's state, opens the queries
 * and has updatelang fill in the texts.
 */
#include "masterdata/company.h"
#include "masterdata/masterframe.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/gridrotate.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/exchangerates.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Query behind an editable list. A posted row is applied and committed by itself, so cancelling
// the window does not take it back. The key is the id column, which the tables passed here have to
// have.
kit::SqlQuery *listquery(QObject *owner, const char *name, const char *sql, const char *table)
{
    auto *q = new kit::SqlQuery(QString::fromLatin1(name), &frmoptionsfo->wmysql, frmoptionsfo->wtrans, owner);
    q->setSql(QString::fromLatin1(sql));
    q->setUpdateTable(QString::fromLatin1(table));
    q->setKeyFields(QStringLiteral("id"));
    q->setAutoApply(true);
    q->setAutoCommitRetaining(true);
    return q;
}

// The index is the position of the matching addIndex call on the query, counted from 0; -1 leaves
// the column without one.
kit::GridColumn column(const char *field, kit::GridColumnKind kind = kit::GridColumnKind::Text, int len = 0,
                       int index = -1)
{
    kit::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.kind = kind;
    c.maxlength = len;
    c.localindex = index;
    return c;
}

// The company table has one row and no key: its update needs no condition.
void keyfreeupdate(kit::SqlQuery *company)
{
    // The statement is built from the fields of the open query; a closed one has none to list.
    if (!company->active())
        return;
    // Fields name and city would give "update company set name=:name, city=:city". The time stamp
    // is left out, since listing it would write the value read earlier back over the row.
    QStringList set;
    for (kit::Field *f : company->fields())
        if (f->name() != QLatin1String("updatetimestamp"))
            set << f->name() + QStringLiteral("=:") + f->name();
    company->setUpdateSql(QStringLiteral("update company set ") + set.join(QStringLiteral(", ")));
}

} // namespace

// Builds everything the window holds, in an order that counts: tabs are later addressed by their
// number, and the lists must exist before the button bars and the field link are attached to them.
tfrmcompanyfo::tfrmcompanyfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmcompanyfo"));
    setcaptionkey(QStringLiteral("cap_companyinfo"));
    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    // Tabs get their titles in updatelang, by position: general 0, countries 1, currencies 2,
    // religions 3, others 4. The empty-list check and the user right for currencies use the same
    // numbers, so a tab inserted in between shifts them all.
    ttabwidget1->addTab(generalpage(), QString());

    // Countries.
    sqllistcountry = listquery(this, "sqllistcountry", "select * from countries order by id", "countries");
    // The order of these calls gives the index numbers that the grid columns below name: id 0,
    // country 1, isactive 2.
    for (const char *f : {"id", "country", "isactive"})
        sqllistcountry->addIndex({QString::fromLatin1(f), {QString::fromLatin1(f)}});
    sqllistcountry->AfterInsert = [](kit::DataSet &ds) { ds.fieldByName(QStringLiteral("isactive"))->setValue(1); };
    gridcountry = new kit::DbGrid(this);
    gridcountry->setObjectName(QStringLiteral("gridcountry"));
    gridcountry->setDataSet(sqllistcountry, {column("id", kit::GridColumnKind::Text, 3, 0),
                                             column("country", kit::GridColumnKind::Text, 100, 1),
                                             column("isactive", kit::GridColumnKind::Check, 0, 2)});
    wbuttonscountry = new tqvdbbutton(this);
    wbuttonscountry->setObjectName(QStringLiteral("wbuttonscountry"));
    // Currencies with the rate history of the current one.
    sqllistcurrency = listquery(this, "sqllistcurrency", "select * from currencies order by id", "currencies");
    // Again the order fixes the numbers used by the grid: id 0, name 1, symbol 2, rate 3, isactive
    // 4.
    for (const char *f : {"id", "name", "symbol", "rate", "isactive"})
        sqllistcurrency->addIndex({QString::fromLatin1(f), {QString::fromLatin1(f)}});
    // A new currency starts at rate 1 and active, so that it can be saved without touching either
    // field.
    sqllistcurrency->AfterInsert = [](kit::DataSet &ds) {
        ds.fieldByName(QStringLiteral("rate"))->setValue(1.0);
        ds.fieldByName(QStringLiteral("isactive"))->setValue(1);
    };
    // Every saved currency records its rate of the day, once it is written.
    sqllistcurrency->AfterAutoApply = [this](kit::DataSet &ds) {
        // Without a current row, or with one still being edited, there is no stored rate to
        // record.
        if (ds.isEmpty() || ds.state() != kit::DataSetState::Browse)
            return;
        recordexchangerate(frmoptionsfo->wmysql, frmoptionsfo->wtrans, ds.fieldByName(QStringLiteral("id"))->asString(),
                           ds.fieldByName(QStringLiteral("rate"))->asFloat(), frmoptionsfo->currentuserid(),
                           QDate::currentDate());
        // Saving does not move to another currency, so the history is told to reload. The link is
        // created further down; this runs only after a save, when it exists.
        tfieldparamlink1->update();
    };
    gridcurrency = new kit::DbGrid(this);
    gridcurrency->setObjectName(QStringLiteral("gridcurrency"));
    kit::GridColumn rate = column("rate", kit::GridColumnKind::Real, 0, 3);
    gridcurrency->setDataSet(sqllistcurrency,
                             {column("id", kit::GridColumnKind::Text, 3, 0), column("name", kit::GridColumnKind::Text, 45, 1),
                              column("symbol", kit::GridColumnKind::Text, 5, 2), rate,
                              column("isactive", kit::GridColumnKind::Check, 0, 4)});
    wbuttonscurrency = new tqvdbbutton(this);
    wbuttonscurrency->setObjectName(QStringLiteral("wbuttonscurrency"));
    sqlhistory = new kit::SqlQuery(QStringLiteral("sqlhistory"), &frmoptionsfo->wmysql, frmoptionsfo->wtrans, this);
    sqlhistory->setReadOnly(true);
    // The history query takes the currency's id as the parameter pid, which the link below fills
    // from the current row of the currency list.
    sqlhistory->setSql(exchangeratehistorysql(100));
    whistory = new kit::DbGrid(this);
    whistory->setObjectName(QStringLiteral("whistory"));
    whistory->setDataSet(sqlhistory, {column("updatetimestamp"), column("rate")});
    whistory->setEditable(false);
    tfieldparamlink1 = new kit::FieldParamLink(this);
    tfieldparamlink1->setSource(sqllistcurrency, QStringLiteral("id"));
    tfieldparamlink1->setDestination(sqlhistory, QStringLiteral("pid"));
    // In microseconds, thus half a second: the history follows with a delay, and scrolling quickly
    // through the currencies need not query at every row.
    tfieldparamlink1->setDelayUs(500000);
    wlast = new QSpinBox(this);
    wlast->setObjectName(QStringLiteral("wlast"));
    wlast->setRange(1, 100000);
    // Matches the 100 given to the history query above; a count restored from the saved window
    // state replaces both when the window loads.
    wlast->setValue(100);
    // Reacts when the entry is finished, not at each digit: typing 250 queries once and not for 2,
    // 25 and 250.
    connect(wlast, &QSpinBox::editingFinished, this, &tfrmcompanyfo::wlast_ondataentered);

    // Both bars report to this window; openrecordset tells them apart by their address.
    for (auto [bar, q] : {std::pair{wbuttonscountry, sqllistcountry}, std::pair{wbuttonscurrency, sqllistcurrency}}) {
        // Two bars in one window: the currencies' takes the twin keys (Ctrl+F1 ...).
        bar->setsharedactions(frmoptionsfo->actions(), bar == wbuttonscurrency);
        bar->setorientation(dbtVertical);
        bar->setvisiblebuttons({dbb_first, dbb_prev, dbb_next, dbb_last, dbb_new, dbb_edit, dbb_save, dbb_cancel,
                                dbb_delete, dbb_find, dbb_filter, dbb_refresh});
        bar->setrowperpage(0);
        bar->setdatasource(q);
        bar->sethandler(this);
    }
    // Puts the bar at the left and the list beside it. With a side panel the list gets two thirds
    // of the remaining width; without one it takes it all.
    auto page = [this](tqvdbbutton *bar, QWidget *main, QWidget *side) {
        auto *w = new QWidget(this);
        auto *l = new QHBoxLayout(w);
        l->addWidget(bar);
        l->addWidget(main, 2);
        if (side)
            l->addWidget(side, 1);
        return w;
    };
    auto *hist = new QWidget(this);
    auto *hl = new QVBoxLayout(hist);
    auto *histtitle = new QLabel(hist);
    // Widgets with a translated text are gathered in labels_ with their key. A widget created
    // without an entry there, and not set by name in updatelang, stays blank.
    labels_.push_back({histtitle, "str_changehistory"});
    auto *lastrow = new QHBoxLayout;
    auto *lastlabel = new QLabel(hist);
    labels_.push_back({lastlabel, "lbl_historycount"});
    lastrow->addWidget(lastlabel);
    lastrow->addWidget(wlast);
    // what the rate of a currency means to the documents
    auto *ratenote = new QLabel(hist);
    ratenote->setObjectName(QStringLiteral("lblratenote"));
    ratenote->setWordWrap(true);
    labels_.push_back({ratenote, "lbl_ratenote"});
    hl->addWidget(histtitle);
    hl->addWidget(whistory, 1);
    hl->addLayout(lastrow);
    hl->addWidget(ratenote);
    ttabwidget1->addTab(page(wbuttonscountry, gridcountry, nullptr), QString());
    ttabwidget1->addTab(page(wbuttonscurrency, gridcurrency, hist), QString());
    // Religions: edited in the grid itself.
    gridreligion = new kit::DbGrid(this);
    gridreligion->setObjectName(QStringLiteral("gridreligion"));
    // This list is the program's shared query, not one owned by the window, so it is opened on
    // loading only if nobody opened it before.
    gridreligion->setDataSet(frmoptionsfo->sqlreligy, {column("name", kit::GridColumnKind::Text, 100, 0)});
    ttabwidget1->addTab(gridreligion, QString());
    ttabwidget1->addTab(otherspage(), QString());

    btnok = new QPushButton(this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    connect(btnok, &QPushButton::clicked, this, [this] { btnok_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { btncancel_onexecute(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *top = new QVBoxLayout(this);
    top->addWidget(ttabwidget1, 1);
    top->addLayout(buttons);

    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/company.sta"));
    tstatfile1->setCreatePath(true);
    // These widgets are read back by readStat on loading. The size set below is the one used until
    // then, or when no state was stored.
    for (QWidget *w : std::initializer_list<QWidget *>{this, wlast, gridcountry, gridcurrency, whistory})
        tstatfile1->keep(w);
    resize(760, 520);
}

tfrmcompanyfo::~tfrmcompanyfo() = default;

// Builds the first tab from a table of editors, each bound to a column of the shared company row.
// What the user types therefore lands in that query's pending edit, with no copying back on OK.
QWidget *tfrmcompanyfo::generalpage()
{
    auto *w = new QWidget(this);
    auto *form = new QFormLayout(w);
    kit::SqlQuery *c = frmoptionsfo->sqlcompany;
    struct Edit {
        const char *name, *field, *label;
        int length;
    };
    // Widget name, column, label key and the longest text the editor accepts; the rows appear in
    // this order.
    const Edit edits[] = {{"wname", "name", "lbl_companyname", 200},    {"waddress", "address", "lbl_companyaddress", 200},
                          {"wcity", "city", "lbl_city", 100},           {"wpostcode", "postcode", "lbl_postcode", 10},
                          {"wtelephone", "telephone", "lbl_telephone", 45}, {"wfaximile", "faximile", "lbl_faximile", 45},
                          {"wemail", "email", "lbl_email", 45},         {"wwebsite", "website", "lbl_website", 45},
                          {"wmotto", "motto", "lbl_companymotto", 200}, {"wtaxid", "taxid", "lbl_taxid", 45}};
    auto add = [&](const char *label, QWidget *editor) {
        auto *l = new QLabel(w);
        labels_.push_back({l, label});
        form->addRow(l, editor);
    };
    for (const Edit &e : edits) {
        auto *ed = new kit::DbLineEdit(w);
        ed->setObjectName(QString::fromLatin1(e.name));
        ed->setMaxLength(e.length);
        ed->setField(c, QString::fromLatin1(e.field));
        add(e.label, ed);
        // The country is no plain text, so it is put in by hand right after the city, giving city,
        // country, postcode. The names are compared as std::string because comparing two char
        // pointers would compare addresses.
        if (std::string(e.name) == "wcity") {
            auto *country = new kit::DbLookupCombo(w);
            country->setObjectName(QStringLiteral("wcountry"));
            country->setLookup(frmoptionsfo->lbCountry, QStringLiteral("id"), QStringLiteral("country"));
            country->setField(c, QStringLiteral("country"));
            // Runs before the list drops down; 1 is the tab where countries are added.
            country->onbeforedropdown = [this] {
                return emptylookupcheck(frmoptionsfo->sqlcountry, "str_countryisempty", 1);
            };
            add("lbl_country", country);
        }
    }
    auto *date = new kit::DbDateEdit(w);
    date->setObjectName(QStringLiteral("wdatetax"));
    date->setField(c, QStringLiteral("taxiddate"));
    add("lbl_taxdate", date);
    auto *logo = new QWidget(w);
    auto *ll = new QHBoxLayout(logo);
    ll->setContentsMargins(0, 0, 0, 0);
    wlogo = new kit::DbImage(logo);
    wlogo->setObjectName(QStringLiteral("wlogo"));
    wlogo->setFixedSize(120, 80);
    wlogo->setScaledContents(true);
    wlogo->setField(c, QStringLiteral("logo"));
    auto *open = new QPushButton(QStringLiteral("..."), logo);
    open->setObjectName(QStringLiteral("btnopen"));
    auto *clear = new QPushButton(QStringLiteral("X"), logo);
    clear->setObjectName(QStringLiteral("btnclear"));
    connect(open, &QPushButton::clicked, this, [this] { btnopen_onexecute(); });
    connect(clear, &QPushButton::clicked, this, [this] { btnclear_onexecute(); });
    ll->addWidget(wlogo);
    ll->addWidget(open);
    ll->addWidget(clear);
    ll->addStretch(1);
    add("lbl_companylogo", logo);
    return w;
}

// Checks a lookup list just before it drops down and returns whether it has anything to offer. The
// re-read is needed because the tabs edit countries and currencies through separate queries: a row
// added there a moment ago is not yet in the shared list.
bool tfrmcompanyfo::emptylookupcheck(kit::SqlQuery *list, const char *messagekey, int page)
{
    // The shared list of active rows, read again; with none the user is sent
    // to the page where one is added.
    if (list->active())
        list->refresh();
    else
        list->open();
    if (!list->isEmpty())
        return true;
    showmessagesound(getstr(QString::fromLatin1(messagekey)));
    ttabwidget1->setCurrentIndex(page);
    return false;
}

// Builds the last tab: the default currency and the yes/no settings, bound to the company row as
// on the first tab.
QWidget *tfrmcompanyfo::otherspage()
{
    auto *w = new QWidget(this);
    auto *form = new QFormLayout(w);
    kit::SqlQuery *c = frmoptionsfo->sqlcompany;
    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbCurrency"), this);
    lbcurrency_->setDataSet(frmoptionsfo->sqlcurrency,
                            {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("symbol")});
    auto *cur = new kit::DbLookupCombo(w);
    cur->setObjectName(QStringLiteral("wdefcurrency"));
    cur->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("name"));
    cur->setField(c, QStringLiteral("defcurrency"));
    cur->onbeforedropdown = [this] { return emptylookupcheck(frmoptionsfo->sqlcurrency, "str_currencyisempty", 2); };
    auto *curlabel = new QLabel(w);
    labels_.push_back({curlabel, "lbl_defcurrency"});
    form->addRow(curlabel, cur);
    struct Box {
        const char *name, *field, *label;
    };
    const Box boxes[] = {{"winvorder", "salesordertoinventory", "lbl_protectorder"},
                         {"wusesn", "usesnproduct", "lbl_usesn"},
                         {"wshowpicture", "showpicturetransaction", "lbl_showpicture"},
                         {"wstretch", "picturestretched", "lbl_picturestretch"},
                         {"wgrayed", "picturegrayed", "lbl_picturegrayed"},
                         {"wchecksn", "duplicatesn", "lbl_duplicatesn"},
                         {"wsalesordercredit", "salesordercredit", "lbl_salesordercredit"},
                         {"wlockorder", "locksalesorder", "lbl_locksalesorder"},
                         {"tdbbooleanedit3", "protectbeforepurchase", nullptr},
                         {"wlog", "general_log", nullptr}};
    for (const Box &b : boxes) {
        // A setting whose column the open table does not have gets no box. With the query closed
        // no field is found at all, so the box is made anyway.
        if (!c->findField(QString::fromLatin1(b.field)) && c->active())
            continue;
        auto *box = new kit::DbCheckBox(w);
        box->setObjectName(QString::fromLatin1(b.name));
        box->setField(c, QString::fromLatin1(b.field));
        // Boxes with a key are translated by updatelang. The two without one carry a fixed text,
        // and the logging box is also remembered, for the switch and the note below.
        if (b.label)
            labels_.push_back({box, b.label});
        else if (std::string(b.name) == "wlog") {
            box->setText(QStringLiteral("Log SQL"));
            wlog = box;
        } else
            box->setText(QString::fromUtf8("Stok dari penerimaan barang tidak dapat dijual sebelum menjadi faktur "
                                           "pembelian"));
        form->addRow(box);
    }
    // Only when the logging column was found, as otherwise its box was skipped above.
    if (wlog) {
        // Qt emits clicked for the user's action but not when the box is set by code, so showing
        // the stored value does not switch the logging.
        connect(wlog, &QCheckBox::clicked, this, [this](bool on) { wlog_ondataentered(on); });
        auto *note = new QLabel(QString::fromUtf8("Log SQL adalah fitur untuk menyimpan log SQL untuk penggunaan semi "
                                                  "online. Jika tidak menggunakan semi online, jangan aktifkan fitur "
                                                  "ini agar tidak memberatkan kinerja database"),
                                w);
        note->setObjectName(QStringLiteral("tstringdisp1"));
        note->setWordWrap(true);
        form->addRow(note);
    }
    return w;
}

// Sets all texts again and can be called at any time. Field titles need the fields of an open
// query, which is why loading calls it once before the queries open and once after.
void tfrmcompanyfo::updatelang()
{
    tdockform::updatelang();
    const char *pages[] = {"lbl_general", "lbl_countrylist", "lbl_currencylist", "lbl_religionlist", "lbl_others"};
    // Stops at whichever is smaller, the tabs present or the five titles.
    for (int i = 0; i < ttabwidget1->count() && i < 5; ++i)
        ttabwidget1->setTabText(i, getlabel(QString::fromLatin1(pages[i])));
    for (auto &[w, key] : labels_) {
        // The prefix of the key picks the text table: str_changehistory goes through getstr,
        // lbl_city through getlabel.
        const QString text = QString::fromLatin1(key).startsWith(QLatin1String("str_")) ? getstr(QString::fromLatin1(key))
                                                                                        : getlabel(QString::fromLatin1(key));
        // The list mixes labels and check boxes, which share no method for setting the text.
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(text);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(text);
    }
    btnok->setText(getlabel(QStringLiteral("lbl_ok")));
    btncancel->setText(getlabel(QStringLiteral("lbl_cancel")));
    auto label = [](kit::SqlQuery *q, const char *field, const char *key) {
        // A closed query or an absent column is passed over, and its title is set by a later call.
        if (kit::Field *f = q->findField(QString::fromLatin1(field)))
            f->setDisplayLabel(getstr(QString::fromLatin1(key)));
    };
    label(sqllistcountry, "id", "str_id");
    label(sqllistcountry, "country", "str_name");
    label(sqllistcountry, "isactive", "str_active");
    label(sqllistcurrency, "id", "str_id");
    label(sqllistcurrency, "name", "str_name");
    label(sqllistcurrency, "symbol", "str_symbol");
    label(sqllistcurrency, "rate", "str_exchangerate");
    label(sqllistcurrency, "isactive", "str_active");
    label(sqlhistory, "updatetimestamp", "str_date");
    label(sqlhistory, "rate", "str_exchangerate");
    label(frmoptionsfo->sqlreligy, "name", "str_name");
}

// Run once the window is built. The saved state is read before the history statement is made,
// because it can change the number of rows to show.
void tfrmcompanyfo::frmcompanyfo_onloaded()
{
    updatelang();
    tstatfile1->readStat();
    // Has to be in place before OK posts the company row, since the query cannot build a condition
    // for a table without a key.
    keyfreeupdate(frmoptionsfo->sqlcompany);
    if (frmoptionsfo->wmysql.connected()) {
        sqlhistory->setSql(exchangeratehistorysql(wlast->value()));
        sqllistcountry->open();
        sqllistcurrency->open();
        // Skips the half second of the link, so that the first currency's history is there when
        // the window appears.
        tfieldparamlink1->flush();
        if (!frmoptionsfo->sqlreligy->active())
            frmoptionsfo->sqlreligy->open();
    }
    updatelang();
    // Tab 2 holds the currencies and their rates; without this right it stays visible but cannot
    // be entered.
    ttabwidget1->setTabEnabled(2, frmoptionsfo->userright(QStringLiteral("005003")));
    for (kit::DbGrid *g : {gridcountry, gridcurrency})
        setrotatecol(g, optionrotatecol());
}

// Serves both bars: the country bar gets the country list, any other the currencies. An open list
// is read again, a closed one opened; without a connection nothing happens.
void tfrmcompanyfo::openrecordset(tqvdbbutton &bar)
{
    kit::SqlQuery *q = &bar == wbuttonscountry ? sqllistcountry : sqllistcurrency;
    if (frmoptionsfo->wmysql.connected())
        q->active() ? q->refresh() : q->open();
}

// Stores the company row and closes. Refusing the question returns false with the edit still
// pending and the window open.
bool tfrmcompanyfo::btnok_onexecute()
{
    if (kit::okcancelbox(getstr(QStringLiteral("str_saveconfirm")), getcaption(QStringLiteral("cap_confirmation")),
                         this) != QMessageBox::Ok)
        return false;
    kit::SqlQuery *c = frmoptionsfo->sqlcompany;
    if (c->editing())
        c->post(); // applied at once; a refusal raises with the database's text
    // Picks up changes that were posted but not yet applied, so that the commit below covers them
    // too.
    if (c->updatesPending())
        c->applyUpdates();
    frmoptionsfo->wmysql.executeDirect(QStringLiteral("COMMIT"));
    // The shared lookup lists are read again because rows may have been added or changed on the
    // tabs through the window's own queries.
    for (kit::SqlQuery *q : {frmoptionsfo->sqlcountry, frmoptionsfo->sqlcurrency})
        if (q->active())
            q->refresh();
    // Reached only when storing raised nothing. After a refusal the flag stays false, and closing
    // the window then discards the edit.
    stored_ = true;
    kit::DockForm::closeform(kit::ModalResult::Ok);
    return true;
}

// Drops the open edit first, then posted changes not yet applied. The logging is reset last,
// because it follows the stored row, which is current again only after both steps.
void tfrmcompanyfo::discard()
{
    kit::SqlQuery *c = frmoptionsfo->sqlcompany;
    if (c->editing())
        c->cancel();
    if (c->updatesPending())
        c->cancelUpdates();
    // The statement logging goes back to what the stored row says.
    frmoptionsfo->enablegenerallog();
}

bool tfrmcompanyfo::btncancel_onexecute()
{
    // Answering no keeps the window and its pending edit as they are.
    if (!askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::Yes))
        return false;
    // Before the refresh below, so that the company row is read again with no edit open on it.
    discard();
    if (frmoptionsfo->wmysql.connected())
        for (kit::SqlQuery *q : {frmoptionsfo->sqlcompany, frmoptionsfo->sqlcountry, frmoptionsfo->sqlcurrency})
            if (q->active())
                q->refresh();
    stored_ = true; // nothing left to discard on close
    kit::DockForm::closeform(kit::ModalResult::Cancel);
    return true;
}

// Loads a picture into the logo field as the bytes of the file. If none could be read it returns
// before an edit is started, leaving the company row untouched.
void tfrmcompanyfo::btnopen_onexecute(const QString &filename)
{
    QByteArray bytes;
    if (!readpicturefile(this, filename, bytes))
        return;
    // Kept in the pending edit: stored by OK, undone by Cancel.
    kit::SqlQuery *c = frmoptionsfo->sqlcompany;
    // Joins an edit already begun in another field, so that one Cancel undoes them together.
    if (!c->editing())
        c->edit();
    c->fieldByName(QStringLiteral("logo"))->setValue(bytes);
}

void tfrmcompanyfo::btnclear_onexecute()
{
    kit::SqlQuery *c = frmoptionsfo->sqlcompany;
    if (!c->editing())
        c->edit();
    // Empties the field instead of storing a picture of no bytes; like a new logo, this waits for
    // OK.
    c->fieldByName(QStringLiteral("logo"))->clear();
}

// Switches the connection's logging at once, before the setting is stored; discard puts it back if
// the window is left without OK.
void tfrmcompanyfo::wlog_ondataentered(bool on) { frmoptionsfo->wmysql.setChangeLog(on); }

// The number of rows is part of the statement, so the query is closed and given a new one; the
// link then supplies the current currency again.
void tfrmcompanyfo::wlast_ondataentered()
{
    sqlhistory->close();
    sqlhistory->setSql(exchangeratehistorysql(wlast->value()));
    tfieldparamlink1->update();
}

// Passed on every way out. OK and Cancel have set stored_ by now; closing the window by other
// means has not, and counts as a cancel without the question.
void tfrmcompanyfo::onclose()
{
    // No pending edit survives the window's close.
    if (!stored_)
        discard();
    // Only a row still being typed is dropped here; rows already posted in these lists were
    // written at that moment and stay.
    for (kit::SqlQuery *q : {sqllistcountry, sqllistcurrency})
        if (q->editing())
            q->cancel();
    tdockform::onclose();
}
