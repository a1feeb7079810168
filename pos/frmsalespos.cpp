/*
 * Runs the cashier's window: a sale is started, filled line by line through the ID box, paid,
 * saved, printed, held, found again or deleted. The sales module holds the data and the rules; the
 * window passes entries to it and afterwards reads back its totals for the boxes and the pole
 * display. What may be done follows from state(), which reads the header query, and commands go
 * through the options dialog's actions, so keys, buttons and menus share one switch. Construction
 * order matters: module, options dialog, sub-dialogs, widgets, command binding, then the idle
 * state.
 */
#include "pos/frmsalespos.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "sales/engine/currencychange.h"
#include "pos/engine/findsale.h"
#include "pos/engine/posheld.h"
#include "pos/engine/poledisplay.h"
#include "pos/engine/postotals.h"
#include "pos/frmfindsalesid2.h"
#include "pos/frmpostingpos.h"
#include "pos/frmresavesales.h"
#include "pos/frmoptionspos.h"
#include "pos/frmproductpos.h"
#include "pos/frmotherspos.h"
#include "pos/frmpaymentpos.h"
#include "pos/engine/pospayments.h"
#include "pos/frmposrows.h"
#include "dataentry/frmfindmaster.h"
#include "app/texthelpers.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"
#include "reporting/rules/kelvodatasources.h"
#include "sales/frmsalestrans.h"
#include "sales/salesprint.h"

#include <QAction>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Builds the sales context in layers. The casts to the base types make each assignment copy just
// that part: first the common document context, then the sales options from makesalescontext().
// Other fields of that second context are not taken over, so a new field outside tsalesoptions has
// to be set here by hand. Without frmoptionsfo the currency, picture switch and summary queries
// keep their defaults.
tsalescontext poscontext(const tdoccontext &common)
{
    tsalescontext c;
    static_cast<tdoccontext &>(c) = common;
    // the rule evaluators of every sales window: prices, discounts, reward
    // goods and points follow the company's rules here too
    static_cast<tsalesoptions &>(c) = static_cast<const tsalesoptions &>(makesalescontext());
    if (frmoptionsfo) {
        c.defcurrency = frmoptionsfo->companyvalue(QStringLiteral("defcurrency")).toString();
        c.showpicture = frmoptionsfo->companyvalue(QStringLiteral("showpicturetransaction")).toInt() != 0;
        // the sale's nets per supplier, factory and brand, which the rule
        // formulas read as the sales window's
        c.suppliersummary = frmoptionsfo->sqlsuppliersummary;
        c.factorysummary = frmoptionsfo->sqlFactorySummary;
        c.brandsummary = frmoptionsfo->sqlBrandSummary;
    }
    return c;
}

// The five entries that end in true (product name, gross, tax amount, net and service doer's name)
// are exactly the ones gridinputcolumn() leaves out. A new column the cashier may type therefore
// has to be added to both lists. The two discount columns share a title key, as do the two tax
// columns; updatelang() tells them apart with a "(%)" on percentdisc and taxid.
const std::vector<tdoclinecolumn> linecolumns = {
    {"departement", kit::GridColumnKind::Lookup, "str_departement"},
    {"productid", kit::GridColumnKind::Text, "str_id"},
    {"productname", kit::GridColumnKind::Text, "str_name", true},
    {"snproduct", kit::GridColumnKind::Text, "str_serialnumber"},
    {"expireddate", kit::GridColumnKind::Date, "str_expireddate"},
    {"salesqty", kit::GridColumnKind::Real, "str_quantity"},
    {"unit", kit::GridColumnKind::Lookup, "str_unit"},
    {"price", kit::GridColumnKind::Real, "str_price"},
    {"grossamount", kit::GridColumnKind::Real, "str_gross", true},
    {"percentdisc", kit::GridColumnKind::Text, "str_discount"},
    {"valuedisc", kit::GridColumnKind::Real, "str_discount"},
    {"taxid", kit::GridColumnKind::Lookup, "str_tax"},
    {"salestax", kit::GridColumnKind::Real, "str_tax", true},
    {"netamount", kit::GridColumnKind::Real, "str_net", true},
    {"servicedoerid", kit::GridColumnKind::Text, "str_servicedoer"},
    {"servicedoername", kit::GridColumnKind::Text, "str_servicedoername", true},
    {"memo", kit::GridColumnKind::Text, "str_memo"},
};

// The columns a cashier types only with grid input allowed.
bool gridinputcolumn(const QString &field)
{
    for (const char *f : {"departement", "productid", "snproduct", "expireddate", "salesqty", "unit", "price",
                          "percentdisc", "valuedisc", "taxid", "servicedoerid", "memo"})
        if (field == QLatin1String(f))
            return true;
    return false;
}

} // namespace

// The steps depend on each other. The module must exist before the dialogs that take a reference
// to it, and the options dialog before bindcommands(), which fetches its actions. build() must
// come before applying options and read-only states, which touch its widgets. Without a connection
// the window is still built, but no lists are opened and no idle document is loaded.
tfrmsalesposfo::tfrmsalesposfo(QWidget *parent) : tdocframefo(parent)
{
    registerposmodes();
    module_ = std::make_unique<tsalesposmodule>(connection(), transaction(), poscontext(doccontext(true)), this);
    setmodule(*module_, module_->sqlsalescount, &salesposmode());
    resize(1182, 628);
    setMinimumSize(440, 280);

    tqvpoledisplay1 = new tqvpoledisplay(this);
    tqvpoledisplay1->setObjectName(QStringLiteral("tqvpoledisplay1"));
    tqvpoledisplay1->values() = tpolecomposer::defaultscreens();
    tqvpoledisplay1->setpoledisplaytype(pdtypety::pd_rs232);
    tqvpoledisplay1->setindexvalue(4);
    tstatfile1->keep(
        QStringLiteral("tqvpoledisplay1"), [this](const kit::StatSection &s) { tqvpoledisplay1->dostatread(s); },
        [this](kit::StatSection &s) { tqvpoledisplay1->dostatwrite(s); }, this);
    connect(tqvpoledisplay1, &tqvpoledisplay::failed, this, [this](const QString &why) {
        // one message, and the sale goes on
        shownstatus_ = getstr(QStringLiteral("str_poledisplayoff")) + QStringLiteral(" ") + why;
        // The label is made later, in build(). A failure reported before that is kept in
        // shownstatus_ alone.
        if (wstatus)
            wstatus->setText(shownstatus_);
    });

    const bool connected = connection() && connection()->connected();
    sqlshipments = new kit::SqlQuery(QStringLiteral("sqlshipments"), connection(), transaction(), this);
    sqlshipments->setSql(QStringLiteral("select id,name,description from shipments order by id"));
    sqlsalespayment = new kit::SqlQuery(QStringLiteral("sqlsalespayment"), connection(), transaction(), this);
    if (connected) {
        module_->openlists();
        sqlshipments->open();
    }
    frmoptionsposfo = new tfrmoptionsposfo(tqvpoledisplay1, module_->sqldivision, sqlshipments, this);
    frmoptionsposfo->hide();
    frmoptionsposfo->printreport = [this] { printdaysummary(false); };
    frmoptionsposfo->opendrawer = [this] {
        // The receipt printer's own report is used once it exists, else the window's report; with
        // neither there is no printer to send the job to.
        kelvo::TKelvo *r = printer_ ? printer_->TKelvo1 : report();
        if (!r)
            return;
        tuniversalprinter &p = r->printer();
        // The test is a job on the receipt printer, as a printed receipt is,
        // whatever output the report made last (before the first receipt
        // the printer is still set to a file, which opens no drawer).
        const outputtypety was = p.outputformat();
        p.setoutputformat(cai_GDIPrinter);
        try {
            p.begindoc();
            if (p.rawmode())
                p.writerawline(QStringLiteral("-"));
            p.enddoc();
        } catch (const std::exception &e) {
            showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        }
        // Stands after the catch, so the former output format comes back when the test job fails
        // too. Otherwise the next report would go to the printer instead of its chosen output.
        p.setoutputformat(was);
    };
    frmfindsalesid2fo = new tfrmfindsalesid2fo(connection(), transaction(), this);
    frmfindsalesid2fo->hide();
    // Asks for a sale number, offering the current text as the start value. The text is replaced
    // only on OK, so a cancelled question leaves the caller's number as it was and returns false.
    asknumber = [this](QString &number) {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, getcaption(QStringLiteral("cap_newtransid")),
                                                    getstr(QStringLiteral("str_asknewtransid")), QLineEdit::Normal,
                                                    number, &ok);
        if (ok)
            number = typed;
        return ok;
    };

    // The handler already on the query is kept and called first, since assigning AfterOpen
    // replaces it. The field handlers are attached in this event, so they are set again each time
    // the header is opened. A field that is not in the result is skipped.
    auto opened = module_->sqlsales->AfterOpen;
    module_->sqlsales->AfterOpen = [this, opened](kit::DataSet &ds) {
        if (opened)
            opened(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("division")))
            f->ondataentered = [this](kit::Field &fl) { divisionentered(fl.asString()); };
        // ids typed into the general data are taken over as the finders' are
        if (kit::Field *f = ds.findField(QStringLiteral("orderid")))
            f->ondataentered = [this](kit::Field &fl) { takeorders(fl.asString(), true); };
        if (kit::Field *f = ds.findField(QStringLiteral("deliveryorderid")))
            f->ondataentered = [this](kit::Field &fl) { takedeliveryorders(fl.asString()); };
        // the sale's discount typed: the percent gives the amount, the
        // amount the percent; the total and the change follow
        if (kit::Field *f = ds.findField(QStringLiteral("salespercentdisc")))
            f->ondataentered = [this](kit::Field &fl) {
                module_->enterdocumentdiscountpercent(fl.asFloat());
                showsalesnet();
            };
        if (kit::Field *f = ds.findField(QStringLiteral("salesvaluedisc")))
            f->ondataentered = [this](kit::Field &fl) {
                module_->typedocumentdiscount(fl.asFloat());
                showsalesnet();
            };
        // a currency typed brings its rate: prices and postings follow it;
        // the lines already priced keep the sale in its currency
        if (kit::Field *f = ds.findField(QStringLiteral("currtrans"))) {
            // Two steps guard the currency. This one can still turn the value down by clearing
            // accept, when maychangecurrency() says no; the handler below acts on an accepted
            // entry and brings the rate, the rate boxes and the total up to date.
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                if (!maychangecurrency(*module_, v.toString())) {
                    message(getstr(QStringLiteral("str_currencywithlines")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &) {
                module_->entercurrency();
                ratevisibility();
                wsalesnet->setText(shown(module_->totals().salesnet));
            };
        }
        for (const char *rate : {"rateused", "ratedefault"})
            if (kit::Field *f = ds.findField(QLatin1String(rate))) {
                refusenegativerate(*f, true); // an emptied rate: the factor over it is 1
                f->ondataentered = [this](kit::Field &) {
                    module_->enterrates();
                    wsalesnet->setText(shown(module_->totals().salesnet));
                };
            }
    };
    // the customer's name follows the customer however it was chosen
    for (kit::DataSet::Event *e : {&module_->sqlcustomer->AfterOpen, &module_->sqlcustomer->AfterClose}) {
        // Copies the handler itself, not the pointer to it. If the new function called through the
        // pointer, it would find itself there and recurse without end. The same wrapping is done
        // for opening and closing, so the name is emptied when the customer query closes.
        auto before = *e;
        *e = [this, before](kit::DataSet &ds) {
            if (before)
                before(ds);
            // The box is made in build(), while the query may open or close before that.
            if (wcustomername)
                showheader();
        };
    }
    // Read from the options once. From here on defaultdivision_ is the window's own value:
    // divisionentered() changes it, and applyoptions() passes it on instead of the division in the
    // options.
    defaultdivision_ = frmoptionsposfo->options().division;
    idbox_ = std::make_unique<tposidbox>(*module_, idboxhost());
    {
        tidboxhost host = idboxhost();
        frmproductposfo = new tfrmproductposfo(*module_, host, this);
        frmproductposfo->hide();
        frmproductposfo->mask = [this] { return frmoptionsposfo->options().barcodefrm; };
        // Called without an ID and a quantity box, showitem() leaves the window's entry boxes
        // alone and refreshes just the name, the totals, the panel and the pole display.
        frmproductposfo->changed = [this] { showitem(*idbox_, nullptr, nullptr); };
        frmproductposfo->bindbaractions([this](const char *name) { return frmoptionsposfo->action(name); });
    }

    frmothersposfo = new tfrmothersposfo(*module_, this);
    frmothersposfo->hide();
    frmothersposfo->cancelsale = [this] { cancelrecord(); };
    frmothersposfo->message = [](const QString &text) { showmessagesound(text, {}, 1); };
    frmothersposfo->changed = [this] { showheader(); };
    frmothersposfo->divisionchosen = [this](const QString &division) {
        if (state() == tposstate::newsale)
            module_->sqlsales->fieldByName(QStringLiteral("division"))->enterText(division);
    };
    frmexpensesposfo = new tfrmexpensesposfo(*module_, this);
    frmexpensesposfo->hide();
    frmtaxposfo = new tfrmtaxposfo(*module_, this);
    frmtaxposfo->hide();
    frmpaymentposfo = new tfrmpaymentposfo(*module_, this);
    frmpaymentposfo->hide();
    frmpaymentposfo->message = [](const QString &text) { showmessagesound(text, {}, 1); };
    frmpaymentposfo->changed = [this](double remain) { frmothersposfo->wreceivables->setText(shown(remain)); };
    // an amount the grids do not take (no number, too large) is told
    saycellrefusals(frmexpensesposfo->wgridexpenses);
    saycellrefusals(frmtaxposfo->wgridtax);
    // Expenses and extra taxes change the sale's net, so both dialogs report back through the same
    // small handler. It is set through pointers to the two function members, which have to exist
    // by now.
    for (auto *changed : {&frmexpensesposfo->changed, &frmtaxposfo->changed})
        *changed = [this] { wsalesnet->setText(shown(module_->totals().salesnet)); };

    build();
    buildreceipt();
    buildtakeover();
    // a sale of sales orders shows the payments it came with at the payment box
    frmpaymentposfo->openat(
        wpayment,
        [this] {
            const tposstate s = state();
            return (s == tposstate::newsale || s == tposstate::editing) && paymentsdue(*module_);
        },
        [this] { showpayment(); });
    bindcommands();
    wirelineactions();
    updatelang();
    applyframeoptions();
    applyoptions();
    // Needs the grid from build() and the options dialog's grid input switch, and so comes after
    // both. It locks the entry boxes until a sale is started.
    makereadonly(true);
    if (connected) {
        companyscreen();
        gotoidle();
    }
    updatebuttons();
}

// The state file is written while the grid, the pole display and the other kept objects still
// exist. The members and child widgets are destroyed after this body, when there would be nothing
// left to read from.
tfrmsalesposfo::~tfrmsalesposfo() { tstatfile1->writeBeforeDestroy(); }

// Creates the widgets from top to bottom: header, item panel with picture and totals, line grid,
// button row, menu and status line. The fields they show are bound to the module's queries here,
// but no command is connected to the buttons or the menu yet; bindcommands() does that with the
// objects made here.
void tfrmsalesposfo::build()
{
    auto *v = new QVBoxLayout(wclient);
    v->setContentsMargins(2, 2, 2, 2);
    wmenu = new QMenuBar(wclient);
    wmenu->setObjectName(QStringLiteral("wmenu"));
    wmenu->setNativeMenuBar(false);

    auto *header = new QWidget(wclient);
    header->setObjectName(QStringLiteral("wheader"));
    auto *hg = new QGridLayout(header);
    hg->setContentsMargins(0, 0, 0, 0);
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    // The query is open only if the constructor found a connection; otherwise the list stays
    // empty.
    if (module_->sqldivision->active())
        lbdivision_->load();
    wdivision = headereditor<kit::DbLookupCombo>(header, "wdivision", QStringLiteral("division"),
                                                 QLatin1String(docright::divisionlocked));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    wtransid = headereditor<kit::DbLineEdit>(header, "wtransid", QStringLiteral("salesid"),
                                             moderightid(salesposmode().rights.autonumber));
    wdate = headereditor<kit::DbDateEdit>(header, "wdate", QStringLiteral("salesdate"),
                                          QLatin1String(docright::datelocked));
    wtime = headereditor<kit::DbLineEdit>(header, "wtime", QStringLiteral("salestime"),
                                          QLatin1String(docright::datelocked));
    wcurrency = headereditor<kit::DbLineEdit>(header, "wcurrency", QStringLiteral("currtrans"), QStringLiteral("005002"));
    // the rates stand beside a currency other than the company's
    wrateused = headereditor<kit::DbNumberEdit>(header, "wrateused", QStringLiteral("rateused"), QStringLiteral("005002"));
    wratedefault =
        headereditor<kit::DbNumberEdit>(header, "wratedefault", QStringLiteral("ratedefault"), QStringLiteral("005002"));
    auto *rates = new QWidget(header);
    rates->setObjectName(QStringLiteral("wrates"));
    auto *rl = new QHBoxLayout(rates);
    rl->setContentsMargins(0, 0, 0, 0);
    auto *equals = new QLabel(QStringLiteral("="), rates);
    equals->setObjectName(QStringLiteral("tlabel3"));
    tdblabel1 = new QLabel(rates);
    tdblabel1->setObjectName(QStringLiteral("tdblabel1"));
    rl->addWidget(wrateused);
    rl->addWidget(equals);
    rl->addWidget(wratedefault);
    rl->addWidget(tdblabel1);
    wrates_ = rates;
    wcustomername = new QLineEdit(header);
    wcustomername->setObjectName(QStringLiteral("wcustomername"));
    wcustomername->setReadOnly(true);
    wcustomername->setFocusPolicy(Qt::NoFocus);
    // Captions go in row 0 and editors in row 1 of the same column. The currency takes one column
    // more for the rates, so division to currency stand in columns 0 to 4, the rates in 5 and the
    // customer in 6. The rates have no caption of their own.
    int col = 0;
    for (auto [name, key, editor] : std::initializer_list<std::tuple<const char *, const char *, QWidget *>>{
             {"lbldivision", "lbl_division", wdivision},
             {"lbltransid", "lbl_transid", wtransid},
             {"lbldate", "lbl_date", wdate},
             {"lbltime", "lbl_time", wtime},
             {"lblcurrency", "lbl_currency", wcurrency},
             {"lblcustomer", "str_customer", wcustomername}}) {
        hg->addWidget(textlabel(header, name, key), 0, col);
        hg->addWidget(editor, 1, col++);
        if (editor == wcurrency)
            hg->addWidget(rates, 1, col++);
    }
    // ratevisibility() shows them again when a sale is in another currency than the company's.
    rates->hide();
    v->addWidget(header);

    auto *item = new QWidget(wclient);
    item->setObjectName(QStringLiteral("tscrollbox1"));
    auto *ig = new QGridLayout(item);
    ig->setContentsMargins(0, 0, 0, 0);
    wid = new QLineEdit(item);
    wid->setObjectName(QStringLiteral("wid"));
    QFont big = wid->font();
    big.setPointSize(big.pointSize() + 6);
    wid->setFont(big);
    wqty1 = new QLineEdit(item);
    wqty1->setObjectName(QStringLiteral("wqty1"));
    wsn1 = new QLineEdit(item);
    wsn1->setObjectName(QStringLiteral("wsn1"));
    wname = new QLineEdit(item);
    wname->setObjectName(QStringLiteral("wname"));
    wname->setReadOnly(true);
    wname->setFocusPolicy(Qt::NoFocus);
    ig->addWidget(textlabel(item, "lblid", "lbl_idbarcode"), 0, 0);
    ig->addWidget(wid, 1, 0);
    ig->addWidget(textlabel(item, "lblqty", "lbl_quantity"), 0, 1);
    ig->addWidget(wqty1, 1, 1);
    ig->addWidget(wname, 1, 2);
    ig->addWidget(textlabel(item, "lblsn", "lbl_serialnumber"), 2, 1);
    ig->addWidget(wsn1, 2, 2);
    ig->setColumnStretch(0, 2);
    ig->setColumnStretch(2, 3);
    // the picture of the product just looked up, where the company shows
    // pictures in its documents; without them none is read or shown and
    // the panel closes up over its place
    const auto company = [](const char *column) {
        // Reads a company setting as a switch: any number but 0 means on. Without the options form
        // it is off.
        return frmoptionsfo && frmoptionsfo->companyvalue(L(column)).toInt() != 0;
    };
    wpicture = new kit::DbImage(item);
    wpicture->setObjectName(QStringLiteral("wpicture"));
    wpicture->setFixedSize(96, 96);
    wpicture->setStretched(company("picturestretched"));
    wpicture->setGrayed(company("picturegrayed"));
    if (company("showpicturetransaction"))
        wpicture->setField(module_->sqlfindproduct, QStringLiteral("image"));
    else
        wpicture->hide();
    ig->addWidget(wpicture, 0, 4, 4, 1);
    buildpanelboxes(item, ig);
    connect(wid, &QLineEdit::returnPressed, this, &tfrmsalesposfo::identered);
    // the box's finder button: products, or customers after "/"
    QAction *finder = wid->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QLineEdit::TrailingPosition);
    finder->setObjectName(QStringLiteral("wid_onexecute"));
    connect(finder, &QAction::triggered, this, [this] {
        if (wid->isReadOnly())
            return;
        // The finder starts from what is typed so far and just puts the chosen id in the box.
        // Nothing is entered into the sale until Return is pressed, so the cashier can still
        // change or clear it.
        idbox_->text = wid->text().trimmed();
        if (idbox_->find()) {
            wid->setText(idbox_->text);
            wid->setFocus();
        }
    });
    connect(wqty1, &QLineEdit::returnPressed, this, &tfrmsalesposfo::qtyentered);
    connect(wsn1, &QLineEdit::returnPressed, this, &tfrmsalesposfo::snentered);

    auto *totals = new QWidget(item);
    totals->setObjectName(QStringLiteral("tscrollbox2"));
    auto *tg = new QGridLayout(totals);
    tg->setContentsMargins(0, 0, 0, 0);
    wsalesnet = totalbox(totals, "wsalesnet");
    wpayment = totalbox(totals, "wpayment");
    wsurplus = totalbox(totals, "wsurplus");
    // the amount tendered is typed; the total and the change are shown
    wpayment->setReadOnly(false);
    wpayment->setFocusPolicy(Qt::StrongFocus);
    connect(wpayment, &QLineEdit::returnPressed, this, &tfrmsalesposfo::paymententered);
    QFont large = wsalesnet->font();
    large.setPointSize(large.pointSize() + 10);
    large.setBold(true);
    wsalesnet->setFont(large);
    tg->addWidget(textlabel(totals, "lblgrandtotal", "lbl_grandtotal"), 0, 0);
    tg->addWidget(wsalesnet, 0, 1);
    tg->addWidget(textlabel(totals, "lblpayment", "lbl_payment"), 1, 0);
    tg->addWidget(wpayment, 1, 1);
    tg->addWidget(textlabel(totals, "lblsurplus", "str_paymentchange"), 2, 0);
    tg->addWidget(wsurplus, 2, 1);
    wsalespoint = totalbox(totals, "wsalespoint");
    tg->addWidget(textlabel(totals, "lblsalespoint", "lbl_point"), 3, 0);
    tg->addWidget(wsalespoint, 3, 1);
    const QString discountlock = moderightid("014");
    wpercentdisc2 = headereditor<kit::DbNumberEdit>(totals, "wpercentdisc2", QStringLiteral("salespercentdisc"),
                                                    discountlock);
    wvaluedisc2 = headereditor<kit::DbNumberEdit>(totals, "wvaluedisc2", QStringLiteral("salesvaluedisc"),
                                                  discountlock);
    wamtalldisc = addtotal(totals, {"wamtalldisc", [this] { return shown(module_->totals().amtalldisc); }});
    lblpercentdisc2_ = new QLabel(totals);
    lblpercentdisc2_->setObjectName(QStringLiteral("lblpercentdisc2"));
    tg->addWidget(lblpercentdisc2_, 4, 0);
    tg->addWidget(wpercentdisc2, 4, 1);
    tg->addWidget(textlabel(totals, "lblvaluedisc2", "lbl_discount"), 5, 0);
    tg->addWidget(wvaluedisc2, 5, 1);
    tg->addWidget(textlabel(totals, "lblamtalldisc", "lbl_discounttotal"), 6, 0);
    tg->addWidget(wamtalldisc, 6, 1);
    ig->addWidget(totals, 0, 3, 3, 1);
    v->addWidget(item);

    wgrid = linegrid(wclient, module_->sqlsalesdetail, linecolumns, module_->sqlfindproduct,
                     [this](kit::GridColumn &g) { adjustlinecolumn(g); });
    wgrid->setObjectName(QStringLiteral("wgrid"));
    // The cashier's lines come from the item box, never from the grid's keys.
    wgrid->setRowOptions({});
    hidecolumns();
    v->addWidget(buildrewards(wclient), 1);
    bindpoints();
    tstatfile1->keep(wgrid);

    auto *row = new QWidget(wclient);
    row->setObjectName(QStringLiteral("tlayouter1"));
    auto *rh = new QHBoxLayout(row);
    rh->setContentsMargins(0, 0, 0, 0);
    // Makes one button of the bottom row. The layout order is the order of the calls, and the
    // stretch added before btnclose pushes that one to the right edge.
    auto button = [row, rh](const char *name) {
        auto *b = new QPushButton(row);
        b->setObjectName(L(name));
        // Clicks and the Tab key pass these buttons by, so the focus stays in the entry box for
        // the next scan. recordsave() and paymententered() can still focus a button, because
        // setFocus() doesn't look at the policy.
        b->setFocusPolicy(Qt::NoFocus);
        rh->addWidget(b);
        return b;
    };
    btnnew = button("btnnew");
    btnedit = button("btnedit");
    btnsave = button("btnsave");
    btncancel = button("btncancel");
    btndelete = button("btndelete");
    btnprint = button("btnprint");
    rh->addStretch(1);
    btnclose = button("btnclose");
    v->addWidget(row);
    v->addWidget(wmenu);
    wstatus = new QLabel(wclient);
    wstatus->setObjectName(QStringLiteral("wstatus"));
    v->addWidget(wstatus);
    // Hands the module's queries to the report side, each under the name it is reached by there.
    // The names are text, so renaming one here has to be matched wherever that name is used.
    buildreports({{"dsSales", module_->sqlsales},
                  {"dsSalesDetail", module_->sqlsalesdetail},
                  {"dsCustomer", module_->sqlcustomer},
                  {"dsSalesman", module_->sqlsalesman},
                  {"dsPaymentDetail", module_->sqlpaymentdetail},
                  {"dsDivision", module_->sqldivision}});
    setnewfocus({wid}, wid);
}

// The department, serial, expiry, service-doer and memo columns start
// hidden (again after the lines were opened anew).
void tfrmsalesposfo::hidecolumns()
{
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString f = wgrid->column(c).field;
        // The prefix test covers both servicedoerid and servicedoername. Hiding goes by field name
        // and not by position, so it holds when the columns are in another order.
        if (f == QLatin1String("departement") || f == QLatin1String("snproduct") ||
            f == QLatin1String("expireddate") || f.startsWith(QLatin1String("servicedoer")) ||
            f == QLatin1String("memo"))
            wgrid->setColumnHidden(c, true);
    }
}

// Connects each command once, at its action, and lets buttons and menu entries trigger that
// action. Entries without an action are connected directly to their function. At the end the
// entries are enabled by the user's rights; the ones that depend on the sale's state are left to
// updatebuttons().
void tfrmsalesposfo::bindcommands()
{
    // The options dialog's actions are the window's commands, with the keys
    // the user gave them there.
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"actnew", [this] { newrecord(); }},
        {"actedit", [this] { editrecord(); }},
        {"actsave", [this] { recordsave(); }},
        {"actcancelsave", [this] { cancelrecord(); }},
        {"actdelete", [this] { recorddelete(); }},
        {"actprint", [this] { printsales(); }},
        {"actfind", [this] { findtransid(); }},
        {"actoptions", [this] { showoptions(); }},
        {"actproduct", [this] { showinpproduct(); }},
        {"actother", [this] { showothers(); }},
        {"actpayment", [this] { showpayment(); }},
        // the bottom menu's submenus opened from the keyboard
        {"actadd", [this] { wmenu->setActiveAction(mnuadditional->menuAction()); }},
        {"actpending", [this] { wmenu->setActiveAction(mnupending->menuAction()); }},
        {"actorder", [this] { showorder(); }},
        {"actdo", [this] { showdo(); }},
        {"actclose", [this] { tdockform::closeform(); }},
    };
    for (const auto &[name, run] : commands) {
        QAction *a = frmoptionsposfo->action(name);
        // The action belongs to the options dialog, which is hidden most of the time. Adding it to
        // this window is what makes its shortcut work here.
        addAction(a);
        connect(a, &QAction::triggered, this, run);
    }
    const std::pair<QPushButton *, const char *> buttons[] = {
        {btnnew, "actnew"},       {btnedit, "actedit"},     {btnsave, "actsave"}, {btncancel, "actcancelsave"},
        {btndelete, "actdelete"}, {btnprint, "actprint"},   {btnclose, "actclose"}};
    for (const auto &[b, name] : buttons) {
        QAction *a = frmoptionsposfo->action(name);
        // The click triggers the action instead of calling the function, so an action that
        // updatebuttons() has disabled does nothing, whichever way it is reached.
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
    }
    mnufind = wmenu->addAction(QString());
    mnufind->setObjectName(QStringLiteral("find"));
    connect(mnufind, &QAction::triggered, frmoptionsposfo->action("actfind"), &QAction::trigger);
    // Adds an entry without text, since updatelang() fills in the captions, and forwards it to an
    // options dialog action if one is named. With nullptr the entry is bare and the caller
    // connects it. It takes the menu bar as well as menus, hence the auto parameter.
    auto entry = [this](auto *menu, const char *name, const char *action) {
        QAction *a = menu->addAction(QString());
        a->setObjectName(L(name));
        if (action)
            connect(a, &QAction::triggered, frmoptionsposfo->action(action), &QAction::trigger);
        return a;
    };
    mnuinputproduct = entry(wmenu, "inputproduct", "actproduct");
    mnugeneraldata = entry(wmenu, "generaldata", "actother");
    mnuadditional = wmenu->addMenu(QString());
    mnuadditional->setObjectName(QStringLiteral("mnuadditional"));
    mnusalesexpenses = entry(mnuadditional, "mnusalesexpenses", nullptr);
    mnuothertax = entry(mnuadditional, "mnuothertax", nullptr);
    connect(mnusalesexpenses, &QAction::triggered, this, [this] { showsub(frmexpensesposfo); });
    connect(mnuothertax, &QAction::triggered, this, [this] { showsub(frmtaxposfo); });
    // The stored sales posted later, and all sales of a period posted again.
    mnuadditional->addSeparator();
    mnupostingpos = entry(mnuadditional, "mnupostingpos", nullptr);
    mnuresavesales = entry(mnuadditional, "mnuresavesales", nullptr);
    mnupostingpos->setEnabled(userright(QStringLiteral("053023")));
    mnuresavesales->setEnabled(userright(QStringLiteral("001007")));
    // Both windows are opened through the main window by class name, so they have to be registered
    // first, as registerposforms() does. Without a factory under that name or without a main
    // window the entry does nothing.
    for (const auto &[a, name] :
         {std::pair{mnupostingpos, "tfrmpostingposfo"}, std::pair{mnuresavesales, "tfrmresavesalesfo"}})
        connect(a, &QAction::triggered, this, [name] {
            // the main menu's window: its variable is the class without the "t"
            if (const tmainfo::tformfactory f = tmainfo::formfactory(L(name)); f && mainfo)
                mainfo->showmdichild(f, windowvariable(L(name).mid(1)));
        });
    mnupayment = entry(wmenu, "payment", "actpayment");
    mnuoptions = wmenu->addAction(QString());
    mnuoptions->setObjectName(QStringLiteral("options"));
    connect(mnuoptions, &QAction::triggered, frmoptionsposfo->action("actoptions"), &QAction::trigger);
    mnupending = wmenu->addMenu(QString());
    mnupending->setObjectName(QStringLiteral("pending"));
    for (int i = 0; i < 3; ++i)
        savepending[i] = entry(mnupending, ("savepending" + std::to_string(i + 1)).c_str(), nullptr);
    mnupending->addSeparator();
    for (int i = 0; i < 3; ++i)
        loadpending[i] = entry(mnupending, ("loadpending" + std::to_string(i + 1)).c_str(), nullptr);
    // The three slots count from 0 inside and from 1 in names, captions and keys. For i = 2 the
    // entries are savepending3 and loadpending3, Ctrl+F3 holds the sale in slot 2 and Shift+F3
    // recalls it.
    for (int i = 0; i < 3; ++i) {
        savepending[i]->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_F1 + i)));
        loadpending[i]->setShortcut(QKeySequence(Qt::SHIFT | (Qt::Key_F1 + i)));
        connect(savepending[i], &QAction::triggered, this, [this, i] { holdsale(i); });
        connect(loadpending[i], &QAction::triggered, this, [this, i] { recallsale(i); });
    }
    mnuorder = entry(wmenu, "actorder", "actorder");
    mnudo = entry(wmenu, "actdo", "actdo");

    tpopupmenu1 = new QMenu(wgrid);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    mnuinventorybalance = entry(tpopupmenu1, "inventorybalance", nullptr);
    mnuroundprice = entry(tpopupmenu1, "roundprice", "actRoundPrice");
    mnusalesprice = entry(tpopupmenu1, "salesprice", "actSalesHistory");
    mnupurchaseprice = entry(tpopupmenu1, "purchaseprice", nullptr);
    mnumassdisc = entry(tpopupmenu1, "massdisc", "actMassDisc");
    // With this policy the grid sends a signal instead of opening a menu itself. For a scrolling
    // widget the position is relative to the viewport, so it is mapped from there and not from the
    // grid, whose header would shift the menu.
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
    // fixed discounts leave no mass discount; the price histories follow
    // their rights, the stock popup the cashier's option
    mnumassdisc->setEnabled(!userright(QStringLiteral("053014")));
    mnusalesprice->setEnabled(userright(QStringLiteral("053016")));
    mnupurchaseprice->setEnabled(userright(QStringLiteral("053015")));
    mnuinventorybalance->setEnabled(frmoptionsposfo->wshowstock->isChecked());
    // without either right to list sales there is nothing to find
    mnufind->setVisible(userright(QStringLiteral("053001")) || userright(QStringLiteral("053002")));
    // Hiding the menu entry would leave the shortcut working, so the action is switched off with
    // it. findtransid() checks the entry once more for calls that don't come through the action.
    frmoptionsposfo->action("actfind")->setEnabled(mnufind->isVisible());
    mnuoptions->setEnabled(userright(QStringLiteral("053019")));
    frmoptionsposfo->action("actoptions")->setEnabled(mnuoptions->isEnabled());
}

// Passes the options dialog's current values to the module and to the pole display. It runs at the
// start, before each new sale, after the options dialog and after a change of division, so it must
// be repeatable. The defaults serve sales started later; it writes nothing into the sale in entry
// itself.
void tfrmsalesposfo::applyoptions()
{
    const tposoptions o = frmoptionsposfo->options();
    tposdefaults d;
    // Taken from the window and not from the options, so a division chosen for one sale also
    // serves the next ones.
    d.division = defaultdivision_;
    d.customerid = o.customerid;
    d.salesmanid = o.salesmanid;
    d.shipment = o.shipment;
    d.taxprint = o.taxprint;
    d.posted = o.posted;
    module_->setdefaults(d);
    tqvpoledisplay &p = *tqvpoledisplay1;
    // A stored number outside the known types is pulled to the nearest end before the cast: -1
    // becomes 0 and 7 becomes 2.
    p.setpoledisplaytype(pdtypety(qBound(0, o.pdtype, 2)));
    // A negative port number means none is chosen; the display then keeps the port it has.
    if (o.commport >= 0)
        p.setport(o.commport);
    p.setdevicefile(o.pddevice);
    p.setrows(o.rows);
    p.setcolumns(o.cols);
}

// Puts the company's data on display screen 0. The values are filled in before the refresh, since
// that sends them out. documentstarted() later shows the same screen again without filling it, and
// so relies on the values set here.
void tfrmsalesposfo::companyscreen()
{
    tqvpoledisplay1->setindexvalue(0);
    if (frmoptionsfo) {
        const std::pair<const char *, const char *> values[] = {{"companyname", "name"},
                                                                {"companyslogan", "motto"},
                                                                {"companywebsite", "website"},
                                                                {"companyaddress", "address"}};
        for (const auto &[item, column] : values)
            tqvpoledisplay1->setdisplayvalue(L(item), frmoptionsfo->companyvalue(L(column)).toString());
    }
    tqvpoledisplay1->refreshdisplay();
}

// The state is worked out from the header query at each call and stored nowhere, so it can't drift
// from the data. Insert and Edit are tested first, because a sale in entry counts as such whatever
// isEmpty() says. An open query with no row, as gotoidle() leaves it, is idle like a closed one.
tposstate tfrmsalesposfo::state() const
{
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active())
        return tposstate::idle;
    if (h->state() == kit::DataSetState::Insert)
        return tposstate::newsale;
    if (h->state() == kit::DataSetState::Edit)
        return tposstate::editing;
    return h->isEmpty() ? tposstate::idle : tposstate::saved;
}

// Formats an amount as the module's context prescribes. Without a formatter it has two decimals,
// so 12.5 is shown as "12.50".
QString tfrmsalesposfo::shown(double value) const
{
    const auto &format = module_->context().formatreal;
    return format ? format(value) : QString::number(value, 'f', 2);
}

// The box shows a rounded text, which would lose digits if it were read back. While the text is
// still the one shown for tendered_, the exact amount is returned: with two decimals 33.333 is
// shown as "33.33" and comes back as 33.333. Any other text is converted, and text that is no
// number throws, so callers have to catch that.
double tfrmsalesposfo::paymenttyped() const
{
    const QString typed = wpayment->text().trimmed();
    if (tendered_ && typed == shown(*tendered_))
        return *tendered_;
    return strtofloatsafe(typed);
}

// Keeps the exact amount along with its text, so that paymenttyped() can recognise the text as its
// own. Code that sets the box to an amount should come through here, or the comparison there has
// nothing to go by.
void tfrmsalesposfo::showtendered(double value)
{
    tendered_ = value;
    wpayment->setText(shown(value));
}

// Brings the window back to showing no sale. Opening the document with an empty number leaves the
// header without a row, which state() reports as idle. The boxes that aren't bound to a field have
// to be cleared by hand. The buttons come last, because they follow the state reached here.
void tfrmsalesposfo::gotoidle()
{
    // no sale: the header shows none
    if (connection() && connection()->connected())
        module_->opendocument(QString());
    makereadonly(true);
    wcustomername->clear();
    wsalesnet->clear();
    wpayment->clear();
    wsurplus->clear();
    wid->setProperty("tag", 0);
    if (idbox_)
        idbox_->reset();
    wid->clear();
    wqty1->clear();
    wname->clear();
    justsaved_ = false;
    hidecolumns();
    collapserewards();
    showpoints();
    updatebuttons();
}

// The currency is read only from an open header that has a row or is being entered; otherwise it
// counts as empty and the rates are hidden. With company currency EUR a sale in EUR hides them and
// one in USD shows them, with EUR as the label behind the rates.
void tfrmsalesposfo::ratevisibility()
{
    kit::SqlQuery *h = module_->sqlsales;
    const QString cur = h->active() && (h->editing() || !h->isEmpty())
                            ? h->fieldByName(QStringLiteral("currtrans"))->asString()
                            : QString();
    const QString company = module_->context().defcurrency;
    tdblabel1->setText(company);
    wrates_->setVisible(!cur.isEmpty() && cur != company);
}

// Sets buttons and actions from the state, so it has to be called after each step that may change
// it. A sale in entry can be saved or cancelled, a stored one edited or deleted, and a new one
// started in both the idle and the saved state.
void tfrmsalesposfo::updatebuttons()
{
    ratevisibility();
    const tposstate s = state();
    const bool entering = s == tposstate::newsale || s == tposstate::editing;
    // A stored sale can be printed if it was saved just now, if the user has right "053012", or if
    // its printed field is still 0. The field is read only in the saved state, where a row is sure
    // to exist.
    bool printable = false;
    if (s == tposstate::saved)
        printable = justsaved_ || userright(QStringLiteral("053012")) ||
                    module_->sqlsales->fieldByName(QStringLiteral("printed"))->asInteger() == 0;
    const std::pair<QPushButton *, bool> states[] = {
        {btnnew, !entering},       {btnedit, s == tposstate::saved}, {btnsave, entering},
        {btncancel, entering},     {btndelete, s == tposstate::saved}, {btnprint, printable},
        {btnclose, true}};
    // Must stay in the order of the list above: the loop pairs both by position with one counter.
    // An entry added to just one of them would switch the wrong command or read past the end.
    const char *actions[] = {"actnew", "actedit", "actsave", "actcancelsave", "actdelete", "actprint", "actclose"};
    int i = 0;
    for (const auto &[b, on] : states) {
        b->setEnabled(on);
        frmoptionsposfo->action(actions[i++])->setEnabled(on);
    }
}

// Locks or opens the window for entry. Apart from the plain switch, single fields can stay locked
// by a right or an option while a sale is open. The tests for null let it run before the dialogs
// and the grid have been made.
void tfrmsalesposfo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    for (QLineEdit *e : {wid, wqty1, wsn1})
        if (e)
            e->setReadOnly(readonly);
    // the general data's codes, tax invoice, orders and shipping follow the
    // sale; the customer and the salesman stay as the defaults give them
    // under their lock rights
    if (frmothersposfo) {
        for (QLineEdit *e : std::initializer_list<QLineEdit *>{
                 frmothersposfo->wbillto, frmothersposfo->wtaxprintid, frmothersposfo->wshipto,
                 frmothersposfo->wmemonew, frmothersposfo->wmemoedit})
            e->setReadOnly(readonly);
        // Customer and salesman go through followlock() with their own right, instead of simply
        // taking the state as the boxes above do.
        followlock(frmothersposfo->wcustomerid, readonly, QStringLiteral("023003"));
        followlock(frmothersposfo->wsalesmanid, readonly, QStringLiteral("027003"));
    }
    if (frmothersposfo)
        frmothersposfo->wtaxprint->setEnabled(!readonly);
    if (!wgrid)
        return;
    // Without grid input the line cells stay read-only in every state:
    // items enter through the ID box.
    const bool gridinput = frmoptionsposfo && frmoptionsposfo->wgridreadonly->isChecked();
    // Despite its name, a checked wgridreadonly allows grid input. A typed column is writable only
    // if that box is checked and the sale is in entry. The discount and price locks below must
    // come after this loop, because it would open their columns again.
    for (int c = 0; c < wgrid->columnCountDefined(); ++c)
        if (gridinputcolumn(wgrid->column(c).field))
            wgrid->gridmodel().setColumnReadOnly(c, !gridinput || readonly);
    // discounts follow their lock right whatever the option
    if (userright(QStringLiteral("053014")))
        for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
            const QString f = wgrid->column(c).field;
            if (f == QLatin1String("percentdisc") || f == QLatin1String("valuedisc"))
                wgrid->gridmodel().setColumnReadOnly(c, true);
        }
    // Here the right is a lock: a user who has "053013" can't type a price in the grid, even with
    // grid input allowed.
    if (userright(QStringLiteral("053013")))
        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
            if (wgrid->column(c).field == QLatin1String("price"))
                wgrid->gridmodel().setColumnReadOnly(c, true);
    makereadonlyrewards(readonly);
    makereadonlypanel(readonly);
}

// Starts a sale, unless one is already in entry. The options are applied first, so the new header
// gets the current defaults, and a closed header query is opened empty. If no new sale exists
// after the run, for instance because the number question was cancelled, the window goes back to
// idle instead of showing a half-started one.
void tfrmsalesposfo::newrecord()
{
    const tposstate s = state();
    if (s == tposstate::newsale || s == tposstate::editing)
        return;
    applyoptions();
    justsaved_ = false;
    if (!module_->sqlsales->active())
        module_->opendocument(QString());
    run(tdocaction::create);
    if (state() != tposstate::newsale)
        gotoidle();
    updatebuttons();
}

// Completes a header just created: the module's start, the number, the preset customer and
// salesman, then empty entry boxes. The number comes before the customer, so a cancelled question
// leaves nothing to undo but the header. Each early return leaves without a new sale, which
// newrecord() notices by the state.
void tfrmsalesposfo::documentstarted()
{
    if (!module_->startsale()) {
        const tdocresult &r = module_->result();
        message(getstr(r.key()) + (r.detail.isEmpty() ? QString() : QStringLiteral(" ") + r.detail));
        return; // the header was given up: no sale
    }
    if (!module_->autonumbered() && !typednumber()) {
        module_->sqlsales->cancel(); // a cancelled prompt starts no sale
        return;
    }
    // the cashier's preset customer, bill-to and salesman are entered as
    // typed ones are: the customer's level, tax status and terms apply
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->fieldByName(QStringLiteral("customerid"))->asString().isEmpty()) {
        // Runs the same handler as an entry by hand. It may end the sale, hence the state test
        // right after it; going on with the bill-to would work on a header that is no longer in
        // entry.
        frmothersposfo->wcustomerid_ondataentered();
        if (state() != tposstate::newsale)
            return; // the customer's open invoices gave the sale up
        frmothersposfo->wbillto_ondataentered();
    }
    if (!h->fieldByName(QStringLiteral("salesmanid"))->asString().isEmpty())
        frmothersposfo->wsalesmanid_ondataentered();
    showheader();
    hidecolumns();
    collapserewards();
    tqvpoledisplay1->setindexvalue(0);
    tqvpoledisplay1->refreshdisplay();
    // the first line is appended by the first item
    idbox_->reset();
    // The window and the product dialog each have an ID box object with its own entry state. Both
    // are reset, so that nothing of the last sale reaches the first line of this one.
    frmproductposfo->box().reset();
    wqty1->clear();
    wname->clear();
    wsn1->clear();
    wsalesnet->setText(shown(0));
    // the amount tendered and the change are left empty rather than 0: an
    // empty box is one nobody has typed into, and Return on it pays nothing
    wpayment->clear();
    wsurplus->clear();
    showpoints();
    wid->clear();
    wid->setFocus();
}

// Repeats the question until the module accepts a number or the cashier gives up.
bool tfrmsalesposfo::typednumber()
{
    // A number in use is asked for again with the reason told, where it
    // could be asked again silently; an empty number is refused, so that
    // every sale can be found by its number; and cancelling the question
    // starts no sale, where the last text typed could be taken as the
    // number.
    QString number;
    while (true) {
        // The refused text stays in number, so the next question offers it for correction. Without
        // a function to ask with, the answer counts as a cancel, which keeps the loop from running
        // forever.
        if (!asknumber || !asknumber(number))
            return false;
        if (module_->entertypednumber(number) == tentry::ok)
            return true;
        const tdocresult &r = module_->result();
        message(getstr(r.key()) + (r.detail.isEmpty() ? QString() : QStringLiteral(" ") + r.detail));
    }
}

// Handles a division entered in the header. An empty division, or one entered while no new sale is
// in entry, changes nothing here.
void tfrmsalesposfo::divisionentered(const QString &division)
{
    // another division for a new sale: its number goes back and the sale
    // takes one of the new division's counter; later sales start there.
    // The sale is not given up and started afresh: the lines already rung
    // up stay, each moved to the new division's first departement when
    // the division lacks its own.
    if (state() != tposstate::newsale || division.isEmpty())
        return;
    // A division the user may not use is told and the header goes back to the window's current
    // one; neither the sale's number nor the default changes.
    if (!module_->divisionallowed(division)) {
        message(getstr(QStringLiteral("str_divisionnotallowed")) + QStringLiteral(" ") + division);
        module_->sqlsales->fieldByName(QStringLiteral("division"))->setAsString(defaultdivision_);
        return;
    }
    if (module_->choosedivision(division) != tentry::ok) {
        message(getstr(module_->message()));
        return;
    }
    // Set only after the module has taken the division, and before applyoptions(), which hands
    // this very value to the module for the following sales.
    defaultdivision_ = division;
    applyoptions();
}

// Decides whether a stored sale may go into edit; setting abortaction stops the bar. The order is
// question, right, log: a cashier who says No never reaches the approval, and a refused approval
// writes no log row.
void tfrmsalesposfo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (module_->savefailed())
        return; // the entry goes on after a failed save
    // F2 asks the cashier first: a No asks no supervisor and logs no edit.
    // Asked once, the bar does not ask again as the sale goes into edit
    // (editrecord() gives the bar its question back).
    if (editbykey_ && bar.hasoption(dbo_confirmedit)) {
        if (!confirmedit()) {
            bar.abortaction = true;
            wid->setFocus();
            return;
        }
        // Takes just the confirm bit out of the bar's options and leaves the others. The flag set
        // below tells editrecord() that the bit has to be put back.
        bar.setdbbuttonoptions(bar.dbbuttonoptions() & ~dbo(dbo_confirmedit));
        confirmeditasked_ = true;
    }
    // own sale: "053003", another user's: "053004"; a refused approval
    // leaves the sale shown as it was, read-only
    const QString right = module_->editrightneeded();
    if (!right.isEmpty() && !needright(right, module_->documentid())) {
        bar.abortaction = true;
        return;
    }
    // The log row is committed at once, so it remains even if the edit is cancelled and its
    // changes are rolled back. A false result means there is nothing to commit. The total logged
    // is the one on the screen before the edit.
    if (module_->writeeditlog(wsalesnet->text()) && transaction())
        transaction()->commitRetaining();
}

// The editbykey_ flag is up just while the action runs, so an edit started at the bar itself keeps
// the bar's own question. The confirm option is put back after the run in every outcome, also
// after a refusal; otherwise later edits would start unasked.
void tfrmsalesposfo::editrecord()
{
    if (state() != tposstate::saved)
        return;
    editbykey_ = true;
    run(tdocaction::edit);
    editbykey_ = false;
    if (confirmeditasked_) {
        wbuttonsdetail->setdbbuttonoptions(wbuttonsdetail->dbbuttonoptions() | dbo(dbo_confirmedit));
        confirmeditasked_ = false;
    }
    updatebuttons();
    if (state() == tposstate::editing)
        wid->setFocus();
}

void tfrmsalesposfo::editstarted() { justsaved_ = false; }

// Saves a sale in entry. The buttons are brought up to date before the focus is moved, because
// btnnew is disabled during entry and a disabled widget takes no focus. The receipt is printed
// only if the save succeeded, the sale is in the saved state and the option is on.
void tfrmsalesposfo::recordsave()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    const bool saved = run(tdocaction::save);
    updatebuttons();
    // the next customer's sale is a key away; the saved one is read only
    if (saved && btnnew->isEnabled())
        btnnew->setFocus();
    if (saved && state() == tposstate::saved && frmoptionsposfo->options().autoprint)
        printsales();
}

// Return in the payment box: the amount is read, offered to the module with tender(), and the
// change is shown. An empty box does nothing. A refusal is told if the module gives a reason, and
// the boxes then stay as they are. With automatic saving on, the accepted payment also saves the
// sale.
void tfrmsalesposfo::paymententered()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    if (wpayment->text().trimmed().isEmpty())
        return;
    double tendered = 0;
    try {
        tendered = paymenttyped();
    } catch (const std::exception &) {
        // no number (letters, one too large): told, the box keeps the text
        showmessagesound(getstr(QStringLiteral("str_invalidnumber")), {}, 1);
        wpayment->selectAll();
        return;
    }
    if (!module_->tender(tendered)) {
        if (!module_->message().isEmpty())
            message(getstr(module_->message()));
        return;
    }
    // Comes before the pole display is filled, since that takes its texts from the boxes and would
    // otherwise show what was typed instead of the formatted amount.
    showtendered(tendered);
    wsalesnet->setText(shown(module_->totals().salesnet));
    wsurplus->setText(shown(module_->change(tendered)));
    tqvpoledisplay1->setindexvalue(3);
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("grandtotal"), wsalesnet->text());
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("payment"), wpayment->text());
    tqvpoledisplay1->refreshdisplay();
    if (frmoptionsposfo->options().autosave) {
        btnsave->setFocus();
        recordsave();
    }
}

bool tfrmsalesposfo::preparesave()
{
    showtotals();
    return true;
}

// Runs the checks before the bar asks whether to save, so the cashier isn't asked about a sale
// that would then be refused. The flag is cleared first, since an earlier save may have stopped
// between its question and its check and left it set.
void tfrmsalesposfo::recordbeforeconfirmsave(tqvdbbutton &bar)
{
    checkedbeforeconfirm_ = false;
    tdocframefo::recordbeforeconfirmsave(bar);
    if (bar.abortaction)
        return;
    if (!checkbeforesave())
        bar.abortaction = true;
    else
        checkedbeforeconfirm_ = true;
}

// Checks the sale and asks about a differing bill-to. It is reached twice in a save that asks for
// confirmation; the second call finds the flag, takes it down and passes. A save without that
// question gets its check in the one call made.
bool tfrmsalesposfo::checkbeforesave()
{
    // checked (and the bill-to asked) once a save, before its question
    if (checkedbeforeconfirm_) {
        checkedbeforeconfirm_ = false;
        return true;
    }
    const tsaverefusal r = module_->poscheck();
    if (r.refused()) {
        QStringList texts;
        for (const QString &key : r.keys)
            texts << getstr(key);
        message(texts.join(u' '));
        if (r.focus == QLatin1String("wcustomerid") || r.focus == QLatin1String("wsalesmanid") ||
            r.focus == QLatin1String("wshipment")) {
            // These three boxes are in the general data dialog, so it is opened with the focus on
            // the one to be corrected. With the window hidden it isn't opened, as the modal dialog
            // would wait for an answer nobody can give.
            if (isVisible())
                showothers(frmothersposfo->findChild<QWidget *>(r.focus));
        } else if (r.focus == QLatin1String("wpayment")) {
            wpayment->setFocus();
        } else if (r.focus == QLatin1String("wid")) {
            wid->setFocus();
        } else if (QWidget *w = findChild<QWidget *>(r.focus)) {
            w->setFocus();
        }
        return false;
    }
    // Asked only if the bill-to is filled in and differs from the customer, as the receivable then
    // goes to someone else. The question shows the name, or the id if the bill-to's record is not
    // open. No stops the save.
    kit::SqlQuery *h = module_->sqlsales;
    const QString billto = h->fieldByName(QStringLiteral("billto"))->asString();
    if (!billto.isEmpty() && billto != h->fieldByName(QStringLiteral("customerid"))->asString()) {
        QString name = billto;
        if (module_->sqlBillTo->active() && !module_->sqlBillTo->isEmpty())
            name = module_->sqlBillTo->fieldByName(QStringLiteral("name"))->asString();
        if (!askyesnosound(getstr(QStringLiteral("str_switchreceivablesto")) + name + QStringLiteral("?"),
                           getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes, 6))
            return false;
    }
    return true;
}

// Marks the sale as just saved, which lets updatebuttons() allow printing without a further right,
// and shows the change on display screen 4. The change is taken from its box, so it is the text
// the cashier sees.
void tfrmsalesposfo::aftersave()
{
    tdocframefo::aftersave();
    justsaved_ = true;
    tqvpoledisplay1->setindexvalue(4);
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("change"), wsurplus->text());
    tqvpoledisplay1->refreshdisplay();
}

// The cancel can be turned down, for example at a question, so the window goes idle only if the
// sale has really left the entry state. Otherwise the lines and boxes stay for the cashier to go
// on.
void tfrmsalesposfo::cancelrecord()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    run(tdocaction::cancel);
    if (state() != tposstate::newsale && state() != tposstate::editing)
        gotoidle();
    updatebuttons();
}

// Empty on purpose: cancelrecord() brings the window back to idle itself once the cancel has run.
void tfrmsalesposfo::cancelled() {}

void tfrmsalesposfo::recorddelete()
{
    if (state() != tposstate::saved)
        return;
    run(tdocaction::remove);
    updatebuttons();
}

// Does the whole deletion itself, which is why the abort flag is set before the first return. The
// questions come first and the right after them, so no supervisor is called for a deletion the
// cashier then gives up. Each refusal puts the focus back in the ID box.
void tfrmsalesposfo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = true; // the whole sale goes in one step: the bar has nothing left to remove
    kit::SqlQuery *h = module_->sqlsales;
    if (!h->active() || h->isEmpty())
        return;
    // Lists the documents linked to this sale; an empty text skips the first question.
    const QString linked = tfrmsalestransfo::linkedtransactiontext(module_->linkedtransactions());
    // the question's default is Cancel: a Return by habit deletes nothing
    if (!linked.isEmpty() &&
        kit::okcancelbox(getstr(QStringLiteral("str_confirmlinkedtrans")) + u'\n' + linked + u'\n' +
                             getstr(QStringLiteral("str_continueprocess")),
                         getcaption(QStringLiteral("cap_confirmation")), this,
                         QMessageBox::Cancel) != QMessageBox::Ok) {
        wid->setFocus();
        return;
    }
    // asked a second time, after the list, even when there was none
    if (frmoptionsfo && frmoptionsfo->wconfirmdelete->isChecked() && !confirmdelete()) {
        wid->setFocus();
        return;
    }
    if (!needright(module_->deleteright(), module_->documentid())) {
        wid->setFocus();
        return;
    }
    // the module's delete of a sales document, which takes the later
    // documents' rows with it; the audit row's total as the till shows it.
    // The headers of the sale's returns go too: a return left without its
    // lines, stock and journal would show as a return of nothing.
    if (!module_->deletedocument(wsalesnet->text())) {
        // nothing was deleted: a supervisor's approval stays for the next try
        const tdocresult &r = module_->result();
        message(getstr(r.key().isEmpty() ? QStringLiteral("str_rollbackmsg") : r.key()) + u'\n' + r.detail);
        return;
    }
    // The approval is used up only now that the deletion has succeeded. documentdeleted() then
    // empties the window.
    approvaldone();
    documentdeleted();
}

void tfrmsalesposfo::documentdeleted()
{
    gotoidle();
    wid->setFocus();
}

// Shows the customer's name, or nothing while the customer query is closed or has no row, so the
// name of an earlier customer can't stay behind.
void tfrmsalesposfo::showheader()
{
    kit::SqlQuery *c = module_->sqlcustomer;
    wcustomername->setText(c->active() && !c->isEmpty() ? c->fieldByName(QStringLiteral("name"))->asString()
                                                        : QString());
}

// Loads a stored sale by its number and returns whether it was found. The customer is entered
// again to bring its record along for the header. justsaved_ is taken down, so a sale that was
// printed before needs the right to be printed again. An unknown number leaves the window idle.
bool tfrmsalesposfo::openrecord(const QString &number)
{
    const bool found = opendocument(number);
    if (found) {
        module_->entercustomer(true);
        showheader();
        justsaved_ = false;
        wsalesnet->setText(shown(module_->totals().salesnet));
        showpoints();
    } else {
        gotoidle();
    }
    updatebuttons();
    return found;
}

// Looks up a stored sale. A sale in entry has to be cancelled first, and if the cashier decides to
// keep it, the search isn't opened, as loading another one would replace it.
void tfrmsalesposfo::findtransid()
{
    if (!mnufind->isVisible())
        return;
    const tposstate s = state();
    if (s == tposstate::newsale || s == tposstate::editing) {
        cancelrecord();
        if (state() == tposstate::newsale || state() == tposstate::editing)
            return; // the cashier kept the sale
    }
    frmfindsalesid2fo->showall();
    if (frmfindsalesid2fo->exec() != QDialog::Accepted)
        return;
    openrecord(frmfindsalesid2fo->chosen());
}

// A serial display's port is closed before the settings can change; applyoptions() then sets type,
// port and size from the new values. The options are written to their file however the dialog was
// left.
void tfrmsalesposfo::showoptions()
{
    if (!mnuoptions->isEnabled())
        return;
    if (tqvpoledisplay1->poledisplaytype() == pdtypety::pd_rs232)
        tqvpoledisplay1->closeport();
    frmoptionsposfo->exec();
    frmoptionsposfo->writestate();
    applyoptions();
    // Called with the present state to rework the grid columns, since the grid input option may
    // have changed. It neither opens nor locks the sale itself.
    makereadonly(readonly());
    mnuinventorybalance->setEnabled(frmoptionsposfo->wshowstock->isChecked());
    wid->setFocus();
}

// Prints today's payments of the current user. With direct set, as at closing, it goes straight to
// the printer; without it the destination is left to the report. Errors of the query and of the
// report are told and end the summary, but don't reach the caller, so the window can still close.
void tfrmsalesposfo::printdaysummary(bool direct)
{
    if (!connection() || !connection()->connected())
        return;
    const tposstatement st = salespaymentsummarysql(
        QDate::currentDate(), userid(), getstr(QStringLiteral("str_salespayment")),
        getstr(QStringLiteral("str_receivablepayment")), getstr(QStringLiteral("str_downpayment")));
    try {
        // The query object is used again for each summary, so the old result is closed before the
        // new text and parameters are set.
        sqlsalespayment->close();
        sqlsalespayment->setSql(st.sql);
        for (auto it = st.binds.begin(); it != st.binds.end(); ++it)
            sqlsalespayment->setParam(it.key(), it.value());
        sqlsalespayment->open();
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
        return;
    }
    // Holds plain pointers to the payments and company sources, which are locals of this method.
    // It must therefore be gone before they are, while the report that uses it must be gone before
    // it.
    auto *sources = new rules::tkelvodatasources(this);
    kelvo::tkelvodatasource payments(QStringLiteral("dsSalesPayment"), sqlsalespayment);
    sources->adddatasource(&payments);
    std::unique_ptr<kelvo::tkelvodatasource> company;
    if (frmoptionsfo && frmoptionsfo->sqlcompany) {
        company = std::make_unique<kelvo::tkelvodatasource>(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany);
        sources->adddatasource(company.get());
    }
    try {
        kelvo::TKelvo summary(this);
        summary.setObjectName(QStringLiteral("TKelvo1"));
        summary.setDataSources(sources);
        summary.ReportAction = reportaction();
        // the summary printed as the window closes has a template of its
        // own, apart from the one the options' button prints and designs
        const QString name = direct ? QStringLiteral("report/salespayment") : QStringLiteral("report/SalesPaymentsPOS");
        summary.setreportfilename(!daysummarytemplate.isEmpty() ? daysummarytemplate
                                                                : kit::apppath() + getreportfile(name));
        if (direct)
            summary.PrintDestination = kelvo::pd_Printer;
        if (daysummaryoutput)
            daysummaryoutput(summary);
        summary.executereport(!direct);
    } catch (const std::exception &e) {
        showmessagesound(QString::fromUtf8(e.what()), {}, 1);
    }
    // By now the report has been destroyed at the end of the try block, also after an exception,
    // and the data sources still exist. Without this line the object would stay with its parent
    // window, pointing to locals that are gone.
    delete sources;
}

// Puts the sale in entry aside in one of the slots 0 to 2. The cashier is asked once whether to
// hold it, and once more if the slot is in use, since its sale would be replaced. Both questions
// default to No.
void tfrmsalesposfo::holdsale(int slot)
{
    if (slot < 0 || slot > 2 || state() != tposstate::newsale)
        return; // only a new sale is held: a saved one is in the database already
    const auto ask = [](const char *key) {
        return askyesnosound(getstr(QString::fromLatin1(key)), getcaption(QStringLiteral("cap_confirmation")),
                             QMessageBox::No, 6);
    };
    if (!ask("str_askpending"))
        return;
    if (!held_[slot].empty() && !ask("str_replacepending"))
        return;
    // The leading colons call the free function that does the work; inside the class the bare name
    // would find this method instead.
    if (::holdsale(*module_, held_[slot]))
        showheader();
    wsalesnet->setText(shown(module_->totals().salesnet));
    wpayment->clear();
    wsurplus->clear();
    wid->setFocus();
}

// Brings a held sale into the new sale in entry; an empty slot or another state does nothing. The
// question comes only if lines have been entered already, because these are replaced.
void tfrmsalesposfo::recallsale(int slot)
{
    if (slot < 0 || slot > 2 || state() != tposstate::newsale || held_[slot].empty())
        return;
    if (!module_->sqlsalesdetail->isEmpty() &&
        !askyesnosound(getstr(QStringLiteral("str_replacependingdetail")),
                       getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 6))
        return;
    // Collects an entry for lines that could not be taken over unchanged. They are told together
    // at the end, after the totals are right, so the message stands over the finished sale.
    QStringList cut;
    ::recallsale(*module_, held_[slot], &cut);
    module_->newline();
    showheader();
    showpanelline(); // the new line's departement with its name
    module_->getsummary();
    wsalesnet->setText(shown(module_->totals().salesnet));
    if (!cut.isEmpty())
        message(getstr(QStringLiteral("str_qtyadjusted")) + QStringLiteral(" ") + cut.join(QStringLiteral(", ")));
    wid->setFocus();
}

// Asks before closing while at least one slot is filled. One question covers all three slots. It
// is left out when all windows are being closed together, and the base class still has its say
// afterwards.
bool tfrmsalesposfo::closequery(kit::ModalResult &result)
{
    // held sales live only as long as the window: closing it with one held
    // asks first, so that none is lost unseen
    bool holding = false;
    for (const theldsale &h : held_)
        holding = holding || !h.empty();
    if (holding && !closingallwindows &&
        !askyesnosound(getstr(QStringLiteral("str_heldsalesclose")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::No, 6))
        return false;
    return tdocframefo::closequery(result);
}

// Prints the day summary, if the option is on, and returns the pole display to the company screen.
// Both are skipped when all windows close or the user logs out. They come before the base class's
// part, while the window is still complete.
void tfrmsalesposfo::onclose()
{
    if (!closingallwindows && !loggingout) {
        if (frmoptionsposfo->wprintreport->isChecked())
            printdaysummary(true);
        companyscreen();
    }
    tdocframefo::onclose();
}

// Sets the captions for the current language. It can be called before build() has made the
// widgets; the test on btnnew then ends it, and the constructor calls it again once they exist.
void tfrmsalesposfo::updatelang()
{
    tdocframefo::updatelang();
    if (!btnnew)
        return;
    const std::pair<QPushButton *, const char *> texts[] = {
        {btnnew, "lbl_newsale"},       {btnedit, "lbl_editsale"},     {btnsave, "lbl_savesale"},
        {btncancel, "lbl_cancelsale"}, {btndelete, "lbl_deletesale"}, {btnprint, "lbl_printsale"},
        {btnclose, "lbl_closepos"}};
    for (const auto &[b, key] : texts)
        b->setText(getlabel(L(key)));
    // Only the two percent columns are titled here, over the title from their column entry;
    // without the "(%)" each would read the same as the amount column next to it.
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString f = wgrid->column(c).field;
        if (f == QLatin1String("percentdisc"))
            wgrid->setColumnTitle(c, getstr(QStringLiteral("str_discount")) + QStringLiteral(" (%)"));
        else if (f == QLatin1String("taxid"))
            wgrid->setColumnTitle(c, getstr(QStringLiteral("str_tax")) + QStringLiteral(" (%)"));
    }
    titlerewards();
    lblpercentdisc2_->setText(getlabel(QStringLiteral("lbl_discount")) + QStringLiteral(" (%)"));
    mnufind->setText(getlabel(QStringLiteral("lbl_findsale")));
    mnuoptions->setText(getlabel(QStringLiteral("lbl_posoptions")));
    const std::pair<QAction *, const char *> entries[] = {
        {mnuinputproduct, "lbl_inputproduct"},
        {mnugeneraldata, "lbl_generaldata"},
        {mnusalesexpenses, "lbl_expenses"},
        {mnuothertax, "lbl_extratax"},
        {mnupayment, "lbl_payment"},
        {mnuorder, "lbl_fromsalesorder"},
        {mnudo, "lbl_fromdeliveryorder"},
        {mnuinventorybalance, "lbl_inventorybalance"},
        {mnusalesprice, "lbl_salespricehistory"},
        {mnupurchaseprice, "lbl_purchasepricehistory"},
        {mnumassdisc, "lbl_massdisc"}};
    for (const auto &[a, key] : entries)
        a->setText(getlabel(L(key)));
    mnuroundprice->setText(getstr(QStringLiteral("str_roundprice")));
    mnuadditional->setTitle(getlabel(QStringLiteral("lbl_additional")));
    mnupostingpos->setText(getlabel(QStringLiteral("lbl_postingpos")));
    mnuresavesales->setText(getlabel(QStringLiteral("lbl_resavesales")));
    mnupending->setTitle(getlabel(QStringLiteral("lbl_pendingsales")));
    // The text keys count from 1, so slot 0 uses lbl_savepending1 and lbl_loadpending1.
    for (int i = 0; i < 3; ++i) {
        savepending[i]->setText(getlabel(QStringLiteral("lbl_savepending%1").arg(i + 1)));
        loadpending[i]->setText(getlabel(QStringLiteral("lbl_loadpending%1").arg(i + 1)));
    }
    wid->setToolTip(gethint(QStringLiteral("hint_idbarcode")) + gethint(QStringLiteral("hint_idbarcode2")));
}

// The ID box and the dialogs reach the cashier through these.
tidboxhost tfrmsalesposfo::idboxhost()
{
    // Each call returns a new set of callbacks, so the window's ID box and the product dialog get
    // one each and can change theirs without touching the other. They capture the window, which
    // therefore has to outlive both.
    tidboxhost h;
    h.confirm = [](const QString &key) {
        // Deleting has its own question; other keys are shown as a Yes/No question with Yes as the
        // default.
        if (key == QLatin1String("str_confirmdelete"))
            return confirmdelete();
        return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes, 6);
    };
    h.message = [this](const QString &key, const QString &before) {
        // Remembers that something was refused, since the message itself returns nothing.
        // identered() clears the flag before an entry and reads it after, to decide whether the
        // code stays selected.
        idrefused_ = true;
        showmessagesound(before + getstr(key), {}, 1);
    };
    h.findproduct = [](QString &text) {
        tfrmfindmasterfo *f = frmfindproductfo();
        return f && f->findmaster(text);
    };
    h.findcustomer = [](QString &text) {
        tfrmfindmasterfo *f = frmfindcustomerfo();
        return f && f->findmaster(text);
    };
    h.focus = [this](tposfocus f) { gofocus(f); };
    h.maydeleteline = [this](const QString &product, const QString &name) {
        // without right "053007" a supervisor approves the line's removal
        Q_UNUSED(product);
        Q_UNUSED(name);
        if (userright(QStringLiteral("053007")))
            return true;
        if (!needright(QStringLiteral("053007"), module_->documentid()))
            return false;
        approvaldone(); // the approval is used at once
        return true;
    };
    h.customerchanged = [this] { showheader(); };
    h.productentered = [this] { poleproduct(); };
    h.cancelsale = [this] { cancelrecord(); };
    return h;
}

// Called before each entry, so a switch or a mask changed in between counts for the next item. The
// switches come from the product dialog and the mask from the options dialog; both are put
// together in a copy, which leaves the dialog's own switches alone.
void tfrmsalesposfo::itemoptions(tposidbox &box) const
{
    tidboxoptions o = frmproductposfo->options();
    o.mask = frmoptionsposfo->options().barcodefrm;
    box.options = o;
}

// Moves the focus to the box the entry logic asks for. Quantity and serial are selected, so typing
// replaces the value shown there. The payment box may open the payment dialog when it gets the
// focus, see openat() in the constructor.
void tfrmsalesposfo::gofocus(tposfocus f)
{
    switch (f) {
    case tposfocus::qty:
        wqty1->setFocus();
        wqty1->selectAll();
        break;
    case tposfocus::serial:
        wsn1->setFocus();
        wsn1->selectAll();
        break;
    case tposfocus::payment:
        wpayment->setFocus();
        break;
    case tposfocus::id:
        wid->setFocus();
        break;
    }
}

// The panel, the totals and the pole display after an entry.
void tfrmsalesposfo::showitem(tposidbox &box, QLineEdit *id, QLineEdit *qty)
{
    // Either box may be null and is then left alone. The ID box gets the text the entry left
    // behind, which may differ from what was typed. The boxes are filled before the totals and the
    // display are refreshed, so all of them show the state after the entry.
    if (id)
        id->setText(box.text);
    kit::SqlQuery *d = module_->sqlsalesdetail;
    // True if there is a line to read: a stored one, or one being entered while the set still
    // counts as empty. Without one the boxes are cleared instead of reading a field of no row.
    const bool line = d->active() && !(d->isEmpty() && !d->editing());
    if (qty) {
        qty->setText(line && !d->fieldByName(QStringLiteral("productid"))->asString().isEmpty()
                         ? floatToText(box.qty1)
                         : QString());
        // the quantity the box was sent to is typed over, not added to
        if (qty->hasFocus())
            qty->selectAll();
    }
    // the panel's serial box is the line's serial (the lot it was given, to
    // be taken by Return or typed over)
    if (qty == wqty1) {
        // Done only for the window's own quantity box; the product dialog passes none and shows
        // the serial itself.
        wsn1->setText(line ? d->fieldByName(QStringLiteral("snproduct"))->asString() : QString());
        if (wsn1->hasFocus())
            wsn1->selectAll();
    }
    wname->setText(line ? d->fieldByName(QStringLiteral("productname"))->asString() : QString());
    showsalesnet();
    showpanelline();
    // the product just entered stays on the pole display with its line
    if (std::exchange(poleproduct_, false))
        tqvpoledisplay1->refreshdisplay();
    else
        poleline();
}

// Has the module add up the sale again and shows the result. The sums have to be made first, since
// totals() returns what the last summary left.
void tfrmsalesposfo::showsalesnet()
{
    module_->getsummary();
    const tsalestotals &t = module_->totals();
    wsalesnet->setText(shown(t.salesnet));
    showtotals();
    // with a payment shown, the change follows the total
    if (!wpayment->text().trimmed().isEmpty()) {
        // The payment box may hold unfinished text that is no number. The change then stays as it
        // was, without a message, because the cashier is still typing; Return in the box reports
        // it.
        try {
            wsurplus->setText(shown(poschange(paymenttyped(), t.salesnet, t.cashdisc,
                                              t.paymentcharge)));
        } catch (const std::exception &) {
        }
    }
}

// Sends one line and the sale's total to display screen 2. If no line has a product yet, it
// returns without a refresh and the display keeps its last screen.
void tfrmsalesposfo::poleline()
{
    // the line in entry (or the one just given its quantity), else the
    // last one posted, with the sale's total
    kit::SqlQuery *d = module_->sqlsalesdetail;
    if (!d->active())
        return;
    const int product = d->fieldByName(QStringLiteral("productid"))->index();
    // The row is chosen in steps: polerow_ if it is set and has a product, else the current row,
    // else the last row with a product. With lines in rows 0 and 1 and a fresh empty line in row
    // 2, the current row 2 has no product and the search goes back to row 1.
    int row = d->currentDisplayRow();
    if (polerow_ >= 0 && polerow_ < d->displayRowCount() && !d->displayValue(polerow_, product).toString().isEmpty())
        row = polerow_;
    if (row < 0 || d->displayValue(row, product).toString().isEmpty())
        for (row = d->displayRowCount() - 1; row >= 0; --row)
            if (!d->displayValue(row, product).toString().isEmpty())
                break;
    if (row < 0)
        return;
    // Reads from the chosen display row without moving the query's current record, so a line still
    // in entry isn't disturbed.
    auto value = [d, row](const char *field) {
        return d->displayValue(row, d->fieldByName(QString::fromLatin1(field))->index());
    };
    tqvpoledisplay1->setindexvalue(2);
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("productid"), value("productid").toString());
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("productname"), value("productname").toString());
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("quantity"), floatToText(value("salesqty").toDouble()));
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("price"), shown(value("price").toDouble()));
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("subtotal"), shown(value("netamount").toDouble()));
    tqvpoledisplay1->setdisplayvalue(QStringLiteral("total"), shown(module_->totals().salesnet));
    tqvpoledisplay1->refreshdisplay();
}

// Return in the ID box. The options and the text are handed to the ID box object, which does the
// entry, and showitem() then shows the outcome. Outside of entry nothing happens.
void tfrmsalesposfo::identered()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return; // lines go into a sale being entered
    itemoptions(*idbox_);
    idbox_->text = wid->text().trimmed();
    // Cleared right before the entry, so a message from another place doesn't count as a refusal
    // of this code.
    idrefused_ = false;
    idbox_->enter();
    showitem(*idbox_, wid, wqty1);
    // A refused code stays to be seen, selected: the next scan replaces it.
    if (std::exchange(idrefused_, false) && !wid->text().isEmpty())
        wid->selectAll();
}

// Return in the quantity box: the number is checked here and then passed to the line through the
// ID box object. Text that is no number is told and the line keeps its quantity.
void tfrmsalesposfo::qtyentered()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    const QString typed = wqty1->text().trimmed();
    double q = 0;
    try {
        q = strtofloatsafe(typed);
    } catch (const std::exception &) {
        showmessagesound(getstr(QStringLiteral("str_invalidnumber")), {}, 1);
        return; // the box keeps the text
    }
    itemoptions(*idbox_);
    idbox_->qty1 = q;
    // the customer sees the line given its quantity, also when the next
    // line is opened after it
    polerow_ = module_->sqlsalesdetail->active() ? module_->sqlsalesdetail->currentDisplayRow() : -1;
    idbox_->enterqty();
    showitem(*idbox_, wid, wqty1);
    // Back to none, so that later entries show the line in entry again and not the row remembered
    // here.
    polerow_ = -1;
}

// Return in the serial box. The box is afterwards filled from the line's field, so it shows the
// serial the line really has: if the entry was refused, the typed text is replaced by the former
// value.
void tfrmsalesposfo::snentered()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    itemoptions(*idbox_);
    idbox_->enterserial(wsn1->text().trimmed());
    wsn1->setText(module_->sqlsalesdetail->active()
                      ? module_->sqlsalesdetail->fieldByName(QStringLiteral("snproduct"))->asString()
                      : QString());
    showitem(*idbox_, wid, wqty1);
}

// Opens the payment rows for a sale in entry and takes their sum over as the amount tendered.
// closepayments() comes before the total is read, so the net shown is the one after the payments.
// showtendered() keeps the exact sum, so Return in the box doesn't lose digits to rounding.
void tfrmsalesposfo::showpayment()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    frmpaymentposfo->seteditable(true);
    frmpaymentposfo->exec();
    // the rows' sum is what was tendered
    const tpaymentclose c = closepayments(*module_);
    wsalesnet->setText(shown(module_->totals().salesnet));
    showtendered(c.tendered);
    wsurplus->setText(shown(c.change));
    frmpaymentposfo->quiet = true; // back in the box: the dialog is not shown again
    activateWindow(); // the focus holds once the window is active again
    wpayment->setFocus();
    frmpaymentposfo->quiet = false;
    wpayment->selectAll();
}

// Opens the general data. It works in each state, as the boxes were already locked or opened by
// makereadonly(). The focus is set before exec(), because that call returns only when the dialog
// is closed. The customer may have changed in it, so the header is shown anew.
void tfrmsalesposfo::showothers(QWidget *focus)
{
    // a new sale has no memo of a change yet
    frmothersposfo->wmemoedit->setVisible(state() != tposstate::newsale);
    frmothersposfo->showbalances();
    // a save refused for one of its values opens on that value's box
    if (focus)
        focus->setFocus();
    frmothersposfo->exec();
    showheader();
    wid->setFocus();
}

// Serves both the extra taxes and the expenses: whichever dialog isn't the tax one is treated as
// the expenses. Outside of entry they can still be opened for reading. The net is shown again
// after closing, since both kinds of rows count in it.
void tfrmsalesposfo::showsub(QDialog *dialog)
{
    // the grids are read-only while no sale is entered
    const tposstate s = state();
    const bool entering = s == tposstate::newsale || s == tposstate::editing;
    // rows are started (Ctrl+Insert, Down on the last, the empty grid
    // entered) and deleted by the keys while the sale is entered
    const kit::DbGrid::RowOptions rows{
        .inserting = entering, .deleting = entering, .autofirstrow = entering, .autoappend = entering};
    if (dialog == frmtaxposfo) {
        // The tax rows are rebuilt before the dialog opens, so they fit the lines as they are now
        // and not as they were at the last visit.
        module_->rebuildextrataxdata();
        frmtaxposfo->wgridtax->setEditable(entering);
        frmtaxposfo->wgridtax->setRowOptions(rows);
        frmtaxposfo->showtotals();
    } else {
        // the expense kinds the user may charge (right "029003")
        if (!module_->sqlexpenses->active() && connection() && connection()->connected())
            module_->sqlexpenses->open();
        // Opening the kinds query is left until the first visit, and skipped without a connection;
        // the grid is set up either way.
        kit::DbGrid *grid = frmexpensesposfo->wgridexpenses;
        grid->setEditable(entering);
        grid->setRowOptions(rows);
        // an expense's kind locked to the user's default (right "029005")
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String("salesexpid"))
                grid->gridmodel().setColumnReadOnly(c, userright(QStringLiteral("029005")));
        frmexpensesposfo->showtotals();
    }
    dialog->exec();
    wsalesnet->setText(shown(module_->totals().salesnet));
    wid->setFocus();
}

// Enters items through the larger dialog, which works on the same line as this window. Its
// switches are written to their file after closing, however it was closed, and the panel is then
// refreshed from the line.
void tfrmsalesposfo::showinpproduct()
{
    const tposstate s = state();
    if (s != tposstate::newsale && s != tposstate::editing)
        return;
    // the box comes back as the cashier left it, not as it was last entered
    idbox_->text = wid->text().trimmed();
    frmproductposfo->exec();
    frmproductposfo->writestate();
    showitem(*idbox_, wid, wqty1);
    wid->setFocus();
}

// Registers the three windows by class name, which is how the main window and the posting entries
// of the additional menu find them. Each factory call makes a new window. It has to run before one
// of them is opened by name.
void registerposforms()
{
    registerposmodes();
    tmainfo::registerform(QStringLiteral("tfrmsalesposfo"), []() -> tdockform * { return new tfrmsalesposfo; });
    // the posting of stored sales and the re-save tool
    tmainfo::registerform(QStringLiteral("tfrmpostingposfo"), []() -> tdockform * { return new tfrmpostingposfo; });
    tmainfo::registerform(QStringLiteral("tfrmresavesalesfo"), []() -> tdockform * { return new tfrmresavesalesfo; });
}
