/*
 * Runs the sales document window: one class serves the kinds of sales document, and a tsalesmode
 * row decides which widgets, columns, rights and pages a window has. The constructor creates the
 * document module first, because the header, grids and totals built afterwards are bound to the
 * module's data sets. makecontext() hands that module the program's rights, rule evaluators and
 * company switches, so the module asks through callbacks instead of reaching for the options
 * window. From then on makereadonly() opens or locks the editors and grids together, and the page
 * handler refreshes the data a page depends on before giving it the focus. Dialogs for rounding,
 * quantity input, rewards and printing are reached through optional hooks that do nothing while
 * unset.
 */
#include "sales/frmsalestrans.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/gridrotate.h"
#include "dataentry/pricehistory.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/rules/kelvoevaluator.h"
#include "sales/paymentgrid.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns a plain C string into a QString, which lets the tables below hold names and keys as const
// char pointers. The bytes are read as Latin-1, so keep such literals to ASCII: a UTF-8 accent
// would come out as two characters.
QString L(const char *s) { return QString::fromLatin1(s); }

// Without an options window the result is an invalid QVariant. Its toInt() is 0, its toString() is
// empty and its toDate() is an invalid date, so a switch compared with 0 then reads as off.
QVariant companyvalue(const char *column)
{
    return frmoptionsfo ? frmoptionsfo->companyvalue(L(column)) : QVariant();
}

// The evaluator of a rule set.
rules::tkelvoevaluator *ruleevaluator(truleset set)
{
    // A null result means there is no evaluator to ask, either because the options window does not
    // exist or because its pointer is not set. Callers test the result before using it.
    if (!frmoptionsfo)
        return nullptr;
    switch (set) {
    case truleset::salesdisc: return frmoptionsfo->wsalesdiscrules;
    case truleset::paymentdisc: return frmoptionsfo->wpaymentdiscrules;
    case truleset::productreward: return frmoptionsfo->wsalesproductrewardrules;
    case truleset::pointreward: return frmoptionsfo->wsalespointrewardrules;
    }
    // Reached only by a value outside the cases above. A new truleset needs its own case,
    // otherwise its formulas evaluate to an invalid value without a message.
    return nullptr;
}

// What the document module needs of the program: rights, questions, the
// rule evaluators, formats, units and the company's switches.
tsalescontext makecontext()
{
    // With no options window the context goes back with its defaults: no callback is assigned, so
    // a user of the context cannot assume that one is callable.
    tsalescontext c;
    if (!frmoptionsfo)
        return c;
    c.userid = frmoptionsfo->currentuserid();
    // The callbacks look up frmoptionsfo again on each call instead of capturing it, because they
    // are kept in the context and may run after the options window has gone. An invalid QVariant
    // is then the answer.
    c.right = [](const QString &id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant(); };
    c.ask = [](const QString &key) {
        return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_warning")), QMessageBox::No, 0);
    };
    // Spreads one variable over the evaluators for sales discounts, product rewards and point
    // rewards. The payment discount evaluator is not among them; a variable for it has to go
    // through setrulevariable with truleset::paymentdisc.
    c.setvariable = [](const QString &name, const QVariant &value) {
        if (!frmoptionsfo)
            return;
        // dates and times reach the formulas as dates, as every rule variable
        for (rules::tkelvoevaluator *e : {frmoptionsfo->wsalesdiscrules, frmoptionsfo->wsalesproductrewardrules,
                                          frmoptionsfo->wsalespointrewardrules})
            if (e)
                setformulavariable(*e, name, value);
    };
    // Sets a variable in a single rule set, for values that must not be seen by the formulas of
    // the others. A set without an evaluator is skipped silently.
    c.setrulevariable = [](truleset set, const QString &name, const QVariant &value) {
        if (rules::tkelvoevaluator *e = ruleevaluator(set))
            setformulavariable(*e, name, value);
    };
    c.evaluate = [](truleset set, const QString &formula) -> QVariant {
        rules::tkelvoevaluator *e = ruleevaluator(set);
        if (!e)
            return {};
        // A formula is user data and can fail to parse or compute. The exception is stopped here
        // so that it does not pass through the module's calculation; the message shows the formula
        // on one line and the error below it.
        try {
            return evaluateformula(*e, formula);
        } catch (const std::exception &error) {
            // the rule is left out; the user learns why
            showmessagesound(formula + QLatin1Char('\n') + QString::fromUtf8(error.what()), {}, 1);
            // The invalid QVariant is the same answer as for a missing evaluator, so the caller
            // handles both cases alike.
            return {};
        }
    };
    c.formatreal = [](double v) { return tdocframefo::displayreal(v); };
    // From here on the context holds plain values read once, at this moment, while the callbacks
    // above ask the options window each time. A company switch changed later does not alter a
    // context that is already made.
    c.productsql = frmoptionsfo->documentproductsql(true);
    c.units = frmoptionsfo->units();
    c.defcurrency = companyvalue("defcurrency").toString();
    c.currentdate = companyvalue("currentdate").toDate();
    // The switches are stored as numbers, and any value other than 0 turns them on. A null column
    // converts to 0 and counts as off.
    c.usesnproduct = companyvalue("usesnproduct").toInt() != 0;
    c.duplicatesn = companyvalue("duplicatesn").toInt() != 0;
    c.salesordertoinventory = companyvalue("salesordertoinventory").toInt() != 0;
    c.protectbeforepurchase = companyvalue("protectbeforepurchase").toInt() != 0;
    c.salesordercredit = companyvalue("salesordercredit").toInt() != 0;
    c.locksalesorder = companyvalue("locksalesorder").toInt() != 0;
    c.generallog = companyvalue("general_log").toInt() != 0;
    return c;
}

} // namespace

const tsalesmode &chosensalesmode()
{
    // Looks up the mode row by two window modes: the number of the kind, and whether the window
    // takes consignment-sold input. The second is reduced to a bool, so 0 is false and 1 or 2 are
    // both true.
    const tsalesmode *m = salestransmode(windowmode(QStringLiteral("salestransmode")),
                                         windowmode(QStringLiteral("inputconsignsold")) != 0);
    // An unknown combination falls back to the row of kind 1. That row is dereferenced without a
    // test, so the mode table must keep an entry for 1.
    return m ? *m : *salestransmode(1);
}

// The mode is chosen once, before anything is built, and passed on to the other constructor.
// Changing the window modes afterwards does not change a window that exists.
tfrmsalestransfo::tfrmsalestransfo(QWidget *parent) : tfrmsalestransfo(chosensalesmode(), parent) {}

// The order of the steps matters. The module must exist before build(), which binds widgets to its
// data sets; the widgets must exist before updatelang(), which finds labels by object name; and
// the lookup lists are opened and loaded before the documents are shown.
tfrmsalestransfo::tfrmsalestransfo(const tsalesmode &mode, QWidget *parent) : tdocframefo(parent), mode_(mode)
{
    // The kind (state file, caption, audit rows) and the list from the mode
    // row; one state file serves invoices and consignment-sold input, each
    // keeping its own window object name inside it.
    module_ = std::make_unique<tsalesdocmodule>(mode, connection(), transaction(), makecontext(), this);
    setmodule(*module_, module_->sqlsalescount, &mode);
    // A mode row without an object name of its own gets the general one here. It has to be set
    // before the state is read or written, since the name keeps one window's entries apart from
    // another's in a shared state file.
    if (!mode.objectname) // the rental window's kinds, not on the menu
        setObjectName(QStringLiteral("frmsalestransfo"));
    build();
    setnewfocus({wdivision, wtransid, wcurrency, wcustomerid, wsalesmanid}, wgrid);
    wireservices();
    wiretakeover();
    updatelang();
    applyframeoptions();
    // Without a live connection the window is still built completely, but no list or document is
    // opened and the editors stay locked.
    if (connection() && connection()->connected()) {
        // The buffers below read from the module's division and currency sets, so these must be
        // open before load() is called.
        module_->openlists();
        lbdivision_->load();
        lbcurrency_->load();
        makereadonly(true);
        // The rental payment page lists nothing until the desk opens it on
        // the invoice of a check-out.
        if (!mode_.chargesrent)
            wbuttonsdetail->doopenrecordset();
        // Starts on the last document of the list. The two tests matter because a rental mode has
        // not opened the list at all, and an opened list may have no rows.
        if (module_->sqlsales->active() && !module_->sqlsales->isEmpty())
            module_->sqlsales->last();
        // Called explicitly so that the parts which follow the current document are brought up to
        // date even when the list is empty or was not opened and no cursor movement took place.
        headerscrolled();
    } else
        makereadonly(true);
}

tfrmsalestransfo::~tfrmsalestransfo()
{
    // The state is written first, while the splitter, the line grid and the batchsn action
    // registered with tstatfile1 still exist. Once the child widgets are being destroyed their
    // sizes and settings can no longer be read.
    tstatfile1->writeBeforeDestroy();
    // The grids' focus rules read members that go before this object does:
    // the focus moves while the children are destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void tfrmsalestransfo::build()
{
    // A small data set with no query behind it: its fields are defined here, and it is opened
    // empty. The fields have to be added before open().
    sqlunits_ = new kit::DataSet(QStringLiteral("sqlunits"), this);
    sqlunits_->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    sqlunits_->addField(QStringLiteral("description"), kit::FieldType::String, 100);
    sqlunits_->open();

    // The splitter holds header, lines and pages in that order. The stretch factor below addresses
    // the lines by their index 1, so a widget inserted before them would take over the stretching.
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter3"));
    body->addWidget(buildheader());
    buildlines();
    body->addWidget(wgrid);
    body->addWidget(buildpages());
    // Until the window has a state file the header and the pages keep the
    // height their boxes need at the screen's font and the lines take the
    // rest, also as the window is resized; pages held at a fixed 202
    // pixels would cut the summary's boxes at a larger font. Once the
    // state file exists the sizes come from it. Without pictures on the
    // documents the picture is not made at all, so no room goes to it.
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    tstatfile1->keep(wgrid);
    // The popup menu connects to wgrid and the bind calls attach editors made by buildheader() and
    // buildpages(), so both groups of calls must stay below the building of the widgets.
    buildpopup();
    buildpicture();
    bindheader();
    bindlines();
    bindpayments();
    bindextratax();
    bindrewards();

    // Ctrl+1 .. Ctrl+7: the pages.
    for (int n = 1; n <= 7; ++n) {
        // The digit keys have consecutive codes, so n = 3 gives Key_0 + 3, which is Key_3, and the
        // shortcut Ctrl+3. The lambda captures n by value; a reference would dangle after the
        // loop.
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("taction%1").arg(n));
        a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + n)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, n] { taction_onexecute(n); });
        addAction(a);
        tactions.push_back(a);
    }
    // Connected after the pages have been added, because QTabWidget emits currentChanged when it
    // gets its first page. Earlier, the handler would run during construction and move the focus
    // while the window is half built.
    connect(ttabwidget1, &QTabWidget::currentChanged, this, &tfrmsalestransfo::ttabwidget1_onactivepagechanged);
}

QWidget *tfrmsalestransfo::buildheader()
{
    // The header is a grid of three column pairs: labels in columns 0, 2 and 4, editors in 1, 3
    // and 5. The labels stay without text here; updatelang() finds most of them by object name, so
    // a renamed label loses its caption.
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    auto label = [this, w](const char *name) {
        auto *l = new QLabel(w);
        l->setObjectName(L(name));
        return l;
    };
    // Places a label and the editor to its right. For example, add(3, 2, "lblsntaxid", wsntaxid)
    // puts the label in row 3, column 2 and the box in row 3, column 3.
    auto add = [&](int row, int col, const char *labelname, QWidget *editor, int span = 1) {
        g->addWidget(label(labelname), row, col);
        g->addWidget(editor, row, col + 1, 1, span);
    };
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = new kit::DbLookupCombo(w);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    wtransid = new kit::DbLineEdit(w);
    wtransid->setObjectName(QStringLiteral("wtransid"));
    wtransid->setMaxLength(30); // as long as the number's column
    wdate = new kit::DbDateEdit(w);
    wdate->setObjectName(QStringLiteral("wdate"));
    wtime = new kit::DbLineEdit(w);
    wtime->setObjectName(QStringLiteral("wtime"));
    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbcurrency"), this);
    lbcurrency_->setDataSet(module_->sqlcurrency, {QStringLiteral("id"), QStringLiteral("name")});
    wcurrency = new kit::DbLookupCombo(w);
    wcurrency->setObjectName(QStringLiteral("wcurrency"));
    // The currency combo uses the id both as its key and as its visible text, unlike the division
    // combo, which stores the id but shows the description.
    wcurrency->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("id"));
    wrateused = new kit::DbNumberEdit(w);
    wrateused->setObjectName(QStringLiteral("wrateused"));
    wratedefault = new kit::DbNumberEdit(w);
    wratedefault->setObjectName(QStringLiteral("wratedefault"));
    add(0, 0, "lbldivision", wdivision);
    add(1, 0, "lbltransid", wtransid);
    add(2, 0, "lbldate", wdate);
    add(3, 0, "lbltime", wtime);
    add(4, 0, "lblcurrency", wcurrency);
    lblrateused = label("lblrateused");
    lblratedefault = label("lblratedefault");
    g->addWidget(lblrateused, 5, 0);
    g->addWidget(wrateused, 5, 1);
    g->addWidget(lblratedefault, 6, 0);
    g->addWidget(wratedefault, 6, 1);

    // Builds an id editor with a "..." button beside it. The editor and button are passed as
    // references to the member pointers, so the call itself fills in members such as wcustomerid
    // and btncustomer. The button takes no focus: Tab passes over it, and a click leaves the focus
    // in the current editor.
    auto idbox = [w](kit::DbLineEdit *&edit, QToolButton *&button, const char *name, const char *buttonname) {
        auto *box = new QWidget(w);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        edit = new kit::DbLineEdit(box);
        edit->setObjectName(L(name));
        edit->setMaxLength(30); // the id columns' length
        button = new QToolButton(box);
        button->setObjectName(L(buttonname));
        button->setText(QStringLiteral("..."));
        button->setFocusPolicy(Qt::NoFocus);
        h->addWidget(edit, 1);
        h->addWidget(button);
        return box;
    };
    // Makes a box for looked-up information such as a name or an address. It is an ordinary
    // QLineEdit that can neither be typed in nor take the focus, so it needs no entry in
    // makereadonly().
    auto info = [w](const char *name) {
        auto *e = new QLineEdit(w);
        e->setObjectName(L(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    add(0, 2, "lblcustomerid", idbox(wcustomerid, btncustomer, "wcustomerid", "btncustomer"));
    wcustomername = info("wcustomername");
    wcustomeraddress = info("wcustomeraddress");
    wcreditlimit = info("wcreditlimit");
    wcreditlimit->setAlignment(Qt::AlignRight);
    wbalance = info("wbalance");
    wbalance->setAlignment(Qt::AlignRight);
    wsntaxid = info("wsntaxid");
    g->addWidget(wcustomername, 1, 3);
    g->addWidget(wcustomeraddress, 2, 3);
    add(3, 2, "lblsntaxid", wsntaxid);
    add(4, 2, "lblcreditlimit", wcreditlimit);
    lblbalance = label("lblbalance");
    g->addWidget(lblbalance, 5, 2);
    g->addWidget(wbalance, 5, 3);
    add(6, 2, "lblsalesmanid", idbox(wsalesmanid, btnsalesman, "wsalesmanid", "btnsalesman"));
    wsalesmanname = info("wsalesmanname");
    wsalesmanaddress = info("wsalesmanaddress");
    g->addWidget(wsalesmanname, 7, 3);
    g->addWidget(wsalesmanaddress, 8, 3);

    auto dbedit = [w](const char *name) {
        auto *e = new kit::DbLineEdit(w);
        e->setObjectName(L(name));
        return e;
    };
    auto check = [w](const char *name) {
        auto *c = new kit::DbCheckBox(w);
        c->setObjectName(L(name));
        return c;
    };
    worderid = dbedit("worderid");
    wdoid = dbedit("wdoid");
    wshipto = dbedit("wshipto");
    wmemo = dbedit("wmemo");
    wmemoedit = dbedit("wmemoedit");
    wtaxprintid = dbedit("wtaxprintid");
    wprinted = check("wprinted");
    wpaidinfull = check("wpaidinfull");
    wtaxprint = check("wtaxprint");
    waccepted = check("waccepted");
    wtaxprinted = check("wtaxprinted");
    add(0, 4, "lblorderid", worderid);
    add(1, 4, "lbldoid", wdoid);
    add(2, 4, "lblshipto", wshipto);
    add(3, 4, "lblmemo", wmemo);
    add(4, 4, "lblmemoedit", wmemoedit);
    add(5, 4, "lbltaxprintid", wtaxprintid);
    auto *marks = new QWidget(w);
    auto *mh = new QHBoxLayout(marks);
    mh->setContentsMargins(0, 0, 0, 0);
    for (QWidget *c : std::initializer_list<QWidget *>{wtaxprint, wprinted, wpaidinfull})
        mh->addWidget(c);
    g->addWidget(marks, 6, 4, 1, 2);
    auto *marks2 = new QWidget(w);
    auto *mh2 = new QHBoxLayout(marks2);
    mh2->setContentsMargins(0, 0, 0, 0);
    mh2->addWidget(waccepted);
    mh2->addWidget(wtaxprinted);
    mh2->addStretch(1);
    g->addWidget(marks2, 7, 4, 1, 2);
    // The editor columns share the spare width equally, and the label columns keep the width of
    // their text.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);

    // The widgets a kind does not have.
    const bool order = mode_.hasorderreference;
    // Hides widgets instead of leaving them out, so their pointers stay valid in every kind and
    // makereadonly() and updatelang() can address them without asking for the mode.
    for (QWidget *x : std::initializer_list<QWidget *>{worderid, wshipto, wtaxprint, wtaxprintid, wpaidinfull})
        x->setVisible(order);
    wtaxprinted->setVisible(mode_.hastaxprinted);
    wdoid->setVisible(mode_.hasdeliveryorder);
    // an order has no acceptance and no tax invoice
    const bool invoiced = order && !mode_.isorder;
    // Narrows the visibility set just above, so it must come after that loop. An order with an
    // order reference has order true and invoiced false: it keeps wshipto but loses the tax
    // invoice number and the acceptance mark.
    wtaxprintid->setVisible(invoiced);
    waccepted->setVisible(invoiced);
    // Most labels were created without a member pointer, so they are found again by object name.
    // Each must follow the same condition as its editor, or a caption would stand beside an empty
    // place.
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (l->objectName() == QLatin1String("lblorderid") || l->objectName() == QLatin1String("lblshipto"))
            l->setVisible(order);
        if (l->objectName() == QLatin1String("lbltaxprintid"))
            l->setVisible(invoiced);
        if (l->objectName() == QLatin1String("lbldoid"))
            l->setVisible(mode_.hasdeliveryorder);
    }
    showmemoedit(false);
    return w;
}

QWidget *tfrmsalestransfo::buildpages()
{
    // The order in which pages are added is a contract. The page handler, the Ctrl+digit actions,
    // the captions in updatelang() and the hiding of the payments page all use the fixed indexes 0
    // to 5, so a new page belongs at the end.
    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));

    // 0 summary
    auto *summary = new QWidget(ttabwidget1);
    summary->setObjectName(QStringLiteral("wsummary"));
    auto *sg = new QGridLayout(summary);
    // The summary's boxes are the frame's totals: shown whenever the module's
    // totals change and after every step of the protocol.
    auto box = [this, summary](const char *name, double tsalestotals::*value) {
        // The lambda keeps a pointer to a member of tsalestotals and reads module_->totals() anew
        // whenever the box is refreshed. It holds no amount itself, so the box cannot show a stale
        // copy once it is refreshed.
        return addtotal(summary, {name, [this, value] { return displayreal(module_->totals().*value); }});
    };
    wamtitem = box("wamtitem", &tsalestotals::amtitem);
    wamtbrutto = box("wamtbrutto", &tsalestotals::amtbrutto);
    wamtdisc = box("wamtdisc", &tsalestotals::amtdisc);
    wamtalldisc = box("wamtalldisc", &tsalestotals::amtalldisc);
    wamttax = box("wamttax", &tsalestotals::amttax);
    wextratax2 = box("wextratax2", &tsalestotals::extratax2);
    wamtnetto = box("wamtnetto", &tsalestotals::amtnetto);
    wamtexpenses = box("wamtexpenses", &tsalestotals::amtexpenses);
    wsalesnet = box("wsalesnet", &tsalestotals::salesnet);
    wamtpayment = box("wamtpayment", &tsalestotals::amtpayment);
    wreceivables = box("wreceivables", &tsalestotals::receivables);
    wcurbalance = box("wcurbalance", &tsalestotals::curbalance);
    wpercentdisc2 = new kit::DbNumberEdit(summary);
    wpercentdisc2->setObjectName(QStringLiteral("wpercentdisc2"));
    wvaluedisc2 = new kit::DbNumberEdit(summary);
    wvaluedisc2->setObjectName(QStringLiteral("wvaluedisc2"));
    // Pairs a caption with its box. The position in the list below decides the place on the page,
    // so moving an entry moves the box.
    struct Box {
        const char *label;
        QWidget *w;
    };
    const Box boxes[] = {{"lblamtitem", wamtitem},      {"lblamtbrutto", wamtbrutto},
                         {"lblamtdisc", wamtdisc},      {"lblpercentdisc2", wpercentdisc2},
                         {"lblvaluedisc2", wvaluedisc2}, {"lblamtalldisc", wamtalldisc},
                         {"lblamttax", wamttax},        {"lblextratax2", wextratax2},
                         {"lblamtnetto", wamtnetto},    {"lblamtexpenses", wamtexpenses},
                         {"lblsalesnet", wsalesnet},    {"lblamtpayment", wamtpayment},
                         {"lblreceivables", wreceivables}, {"lblcurbalance", wcurbalance}};
    int i = 0;
    for (const Box &b : boxes) {
        auto *l = new QLabel(summary);
        l->setObjectName(L(b.label));
        // Fills the page downwards, five boxes to a column pair. Entry 7, lblextratax2, gets row 7
        // % 5 = 2 and label column (7 / 5) * 2 = 2, with its box in column 3.
        sg->addWidget(l, i % 5, (i / 5) * 2);
        sg->addWidget(b.w, i % 5, (i / 5) * 2 + 1);
        ++i;
    }
    QFont big = wsalesnet->font();
    big.setBold(true);
    wsalesnet->setFont(big);
    ttabwidget1->addTab(summary, QString());

    // Creates a grid, binds it to its data set and adds it as the next page at once. The order of
    // the calls therefore sets the page index, not only the order of the code.
    auto gridpage = [this](const char *name, kit::DataSet *ds, std::vector<kit::GridColumn> cols) {
        auto *grid = new kit::DbGrid(ttabwidget1);
        grid->setObjectName(L(name));
        grid->setDataSet(ds, std::move(cols));
        saycellrefusals(grid);
        ttabwidget1->addTab(grid, QString());
        return grid;
    };
    auto col = [](const char *field, kit::GridColumnKind kind = kit::GridColumnKind::Text) {
        kit::GridColumn c;
        c.field = L(field);
        c.kind = kind;
        return c;
    };
    using K = kit::GridColumnKind;
    // 1 rewards
    wgridreward = gridpage("wgridreward", module_->sqlRewardDetail,
                           {col("productid"), col("productname"), col("salesqty", K::Real), col("unit"),
                            col("price", K::Real), col("grossamount", K::Real), col("salestax", K::Real),
                            col("netamount", K::Real)});
    // 2 other expenses
    wgridexpenses = gridpage("wgridexpenses", module_->sqlexpensesdetail,
                             {col("salesexpid"), col("debit", K::Real), col("memo")});
    // 3 extra taxes
    kit::GridColumn tax = col("taxid", K::Lookup);
    // The cell stores the tax id but shows the text belonging to it in the list of extra taxes.
    tax.lookup = module_->sqltaxesextra;
    tax.showlookuptext = true;
    // the products of the lines, with their quantity, base and unit
    kit::GridColumn taxproduct = col("productid", K::Lookup);
    // The choices come from sqlextrataxdata, which the page handler rebuilds from the document
    // when this page is opened.
    taxproduct.lookup = module_->sqlextrataxdata;
    wgridtax = gridpage("wgridtax", module_->sqlextratax,
                        {taxproduct, col("productname"), col("salesqty", K::Real), col("unit"),
                         col("grossamount", K::Real), tax, col("salestax", K::Real)});
    // Quantity, unit and tax base belong to the chosen product line and are not typed here.
    // Columns are found by field name, so reordering them above does no harm. makereadonly() sets
    // no column flags on this grid, so these locks last.
    for (int c = 0; c < wgridtax->columnCountDefined(); ++c) {
        const QString f = wgridtax->column(c).field;
        if (f == L("salesqty") || f == L("unit") || f == L("grossamount"))
            wgridtax->gridmodel().setColumnReadOnly(c, true);
    }
    // 4 terms of payment
    auto *top = new QWidget(ttabwidget1);
    top->setObjectName(QStringLiteral("wtop"));
    wterms = new QComboBox(top);
    wterms->setObjectName(QStringLiteral("wterms"));
    wearlydiscdays = new kit::DbNumberEdit(top);
    wearlydiscdays->setObjectName(QStringLiteral("wearlydiscdays"));
    wearlydiscvalue = new kit::DbNumberEdit(top);
    wearlydiscvalue->setObjectName(QStringLiteral("wearlydiscvalue"));
    wduedays = new kit::DbNumberEdit(top);
    wduedays->setObjectName(QStringLiteral("wduedays"));
    auto *toph = new QHBoxLayout(top);
    wframetop = new QWidget(top);
    wframetop->setObjectName(QStringLiteral("wframetop"));
    auto *tf = new QFormLayout(wframetop);
    wdate1 = new kit::DateEdit(wframetop);
    wdate1->setObjectName(QStringLiteral("wdate1"));
    wdate2 = new kit::DateEdit(wframetop);
    wdate2->setObjectName(QStringLiteral("wdate2"));
    wtopstring = new QLabel(wframetop);
    wtopstring->setObjectName(QStringLiteral("wtopstring"));
    tf->addRow(wtopstring);
    // Each pair becomes one form row. Some editors were created as children of top; adding them to
    // this layout moves them under wframetop. The label names are the keys by which updatelang()
    // finds the captions.
    for (auto [name, w] : {std::pair<const char *, QWidget *>{"lblterms", wterms},
                           {"lbllimitdiscdays", wearlydiscdays},
                           {"lblearlydiscvalue", wearlydiscvalue},
                           {"lbllimitdiscdate", wdate1},
                           {"lblduedays", wduedays},
                           {"lblduedate", wdate2}}) {
        auto *l = new QLabel(wframetop);
        l->setObjectName(L(name));
        tf->addRow(l, w);
    }
    toph->addWidget(wframetop, 1);
    // the customer who is billed for a sale on terms
    wbilltoframe = new QGroupBox(top);
    wbilltoframe->setObjectName(QStringLiteral("wbilltoframe"));
    auto *bf = new QVBoxLayout(wbilltoframe);
    auto *billrow = new QHBoxLayout;
    billrow->setSpacing(1);
    wbillto = new kit::DbLineEdit(wbilltoframe);
    wbillto->setMaxLength(30);
    wbillto->setObjectName(QStringLiteral("wbillto"));
    btnbillto = new QToolButton(wbilltoframe);
    btnbillto->setObjectName(QStringLiteral("btnbillto"));
    btnbillto->setText(QStringLiteral("..."));
    btnbillto->setFocusPolicy(Qt::NoFocus);
    billrow->addWidget(wbillto, 1);
    billrow->addWidget(btnbillto);
    bf->addLayout(billrow);
    // Loops over the addresses of the two member pointers so that both boxes are created with the
    // same settings. Their object names can only be given afterwards, when the pointers are
    // filled.
    for (QLineEdit **e : {&wbilltoname, &wbilltoaddress}) {
        *e = new QLineEdit(wbilltoframe);
        (*e)->setReadOnly(true);
        (*e)->setFocusPolicy(Qt::NoFocus);
        bf->addWidget(*e);
    }
    wbilltoname->setObjectName(QStringLiteral("wbilltoname"));
    wbilltoaddress->setObjectName(QStringLiteral("wbilltoaddress"));
    bf->addStretch(1);
    toph->addWidget(wbilltoframe, 1);
    wbilltoframe->setVisible(mode_.hasorderreference); // a quote bills nobody
    ttabwidget1->addTab(top, QString());
    // 5 payments
    wgridpayments = gridpage("wgridpayments", module_->sqlpaymentdetail,
                             {col("paymenttype"), col("debit", K::Real), col("discountpercent", K::Real),
                              col("discountvalue", K::Real), col("expensepercent", K::Real),
                              col("expensevalue", K::Real)});
    // The page is hidden, not removed, so index 5 stays valid for the captions.
    // taction_onexecute() tests the visibility, which keeps Ctrl+6 from leading to it.
    if (!mode_.haspayments)
        ttabwidget1->setTabVisible(5, false);
    return ttabwidget1;
}

// The customer's picture below the bar, when the company shows pictures in
// its documents.
void tfrmsalestransfo::buildpicture()
{
    wpicture = addpicture(module_->sqlcustomer, QStringLiteral("image"), false);
}

void tfrmsalestransfo::buildpopup()
{
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
    // Creates a menu entry with its key and the function it runs. An action that sits only in the
    // menu would not get its shortcut from the editors, which is why it is also added to the
    // window.
    auto item = [this](const char *name, QKeySequence key, auto run) {
        auto *a = new QAction(tpopupmenu1);
        a->setObjectName(L(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, run);
        tpopupmenu1->addAction(a);
        addAction(a); // the keys work anywhere in the window
        return a;
    };
    roundprice = item("roundprice", QKeySequence(Qt::CTRL | Qt::Key_F8), [this] { roundprice_onexecute(); });
    inventorybalance =
        item("inventorybalance", QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { showinventorybalance(); });
    salesprice = item("salesprice", QKeySequence(Qt::CTRL | Qt::Key_F10), [this] { showsalespricehistory(); });
    purchaseprice = item("purchaseprice", QKeySequence(Qt::CTRL | Qt::Key_F11), [this] { showpurchasehistory(); });
    batchsn = item("batchsn", QKeySequence(), [] {});
    // The entry's own function is empty because its work hangs on toggled. That signal also comes
    // from setChecked(), so a value restored from the state file reaches checkbatchsn() just as a
    // click does.
    batchsn->setCheckable(true);
    // by the user or from the state file
    connect(batchsn, &QAction::toggled, this, [this](bool on) { checkbatchsn(on); });
    exim = item("exim", QKeySequence(), [this] { eximdetail(); });
    menuinputqty = item("menuinputqty", QKeySequence(Qt::Key_F10), [this] { mnuinputqty_onexecute(); });
    // The histories follow the kind's rights; the import is for documents
    // being entered.
    salesprice->setEnabled(userright(salesright(mode_, "016")));
    purchaseprice->setEnabled(userright(salesright(mode_, "015")));
    // The right to the sales history brings both dialogs, the right to the purchase history alone
    // brings only the purchase one. With neither right both are left uncreated here, so code using
    // them must allow for a missing dialog.
    if (salesprice->isEnabled()) {
        saleshistory_ = new tfrmsaleshistorydlgfo(this);
        purchasehistory_ = new tfrmpurchasehistorydlgfo(this);
    } else if (purchaseprice->isEnabled())
        purchasehistory_ = new tfrmpurchasehistorydlgfo(this);
    if (purchasehistory_)
        purchasehistory_->setsupplier(QString());
    // Disabled until makereadonly(false) enables it, together with the editors.
    exim->setEnabled(false);
    // The position in the signal is relative to the grid's viewport, not to the grid with its
    // headers. It is therefore mapped through viewport(); mapping through wgrid would shift the
    // menu by the size of the headers.
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(p)); });
    // A menu mark is no widget with a size to keep, so it is registered with a reading and a
    // writing function. The final argument ties them to this window, whose batchsn member both
    // use.
    tstatfile1->keep(
        QStringLiteral("batchsn"), [this](const kit::StatSection &s) { batchsn->setChecked(s.readBool(QStringLiteral("batchsn"))); },
        [this](kit::StatSection &s) { s.writeBool(QStringLiteral("batchsn"), batchsn->isChecked()); }, this);
}

void tfrmsalestransfo::updatelang()
{
    // The pointer tests further down allow this method to run when part of the window does not
    // exist yet. It may also run again later, so it has to replace texts and must not add anything
    // twice.
    tdocframefo::updatelang();
    auto text = [this](const char *name, const QString &t) {
        // A name that is not found is skipped. The table may therefore list labels that a
        // particular kind of window never creates.
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(t);
    };
    struct Lbl {
        const char *name, *key;
    };
    static const Lbl labels[] = {
        {"lbldivision", "lbl_division"},     {"lbltransid", "lbl_transid"},       {"lbldate", "lbl_date"},
        {"lbltime", "lbl_time"},             {"lblcurrency", "lbl_currency"},     {"lblrateused", "lbl_rateused"},
        {"lblratedefault", "lbl_ratedefault"}, {"lblcustomerid", "lbl_customer"}, {"lblcreditlimit", "lbl_creditlimit"},
        {"lblsalesmanid", "lbl_salesman"},   {"lbldoid", "lbl_deliveryorderid"},  {"lblshipto", "lbl_shipto"},
        {"lblmemo", "lbl_memo"},             {"lblmemoedit", "lbl_memoedit"},     {"lbltaxprintid", "lbl_taxprintid"},
        {"lblamtitem", "lbl_amountitem"},    {"lblamtbrutto", "lbl_gross"},       {"lblamtdisc", "lbl_discount"},
        {"lblpercentdisc2", "lbl_discountpercent"}, {"lblvaluedisc2", "lbl_discountvalue"},
        {"lblamtalldisc", "lbl_discounttotal"}, {"lblamttax", "lbl_tax"},         {"lblextratax2", "lbl_extratax"},
        {"lblamtnetto", "lbl_net"},          {"lblamtexpenses", "lbl_others"},    {"lblsalesnet", "lbl_grandtotal"},
        {"lblamtpayment", "lbl_paymenttotal"}, {"lblreceivables", "lbl_receivables"},
        {"lblcurbalance", "lbl_currentbalance"}, {"lblterms", "lbl_terms"},       {"lbllimitdiscdays", "lbl_limitdiscdays"},
        {"lblearlydiscvalue", "lbl_discount"}, {"lblduedays", "lbl_duedays"},
        {"lblsntaxid", "lbl_taxid"},         {"lbllimitdiscdate", "lbl_limitdiscdate"},
        {"lblpointbefore", "lbl_pointbalance"}, {"lblsalespoint", "lbl_point"},
        {"lblamtallpoint", "lbl_totalpoint"}, {"lblrealpayment", "lbl_realpayment"},
    };
    for (const Lbl &l : labels)
        text(l.name, getlabel(L(l.key)));
    // Kept out of the static table because the caption depends on the mode. The table is built
    // once and shared by all windows, whatever their kind.
    text("lblorderid", getlabel(L(mode_.orderlabelkey)));
    if (btnrecalc)
        btnrecalc->setText(getlabel(QStringLiteral("lbl_recalcreward")));
    if (lblbalance) {
        // Adds the number of open invoices to the balance caption: 3 gives " (3)" after the text,
        // while 0, or a module that is not there yet, adds nothing.
        const int n = module_ ? module_->openinvoices() : 0;
        lblbalance->setText(getlabel(QStringLiteral("lbl_balance")) +
                            (n > 0 ? QStringLiteral(" (%1)").arg(n) : QString()));
    }
    if (wprinted) {
        wprinted->setText(getlabel(QStringLiteral("lbl_printed")));
        wpaidinfull->setText(getlabel(QStringLiteral("lbl_paidinfull")));
        wtaxprint->setText(getlabel(QStringLiteral("lbl_printtax")));
        waccepted->setText(getlabel(QStringLiteral("lbl_accepted")));
        wtaxprinted->setText(getlabel(QStringLiteral("lbl_taxprinted")));
        wbilltoframe->setTitle(getlabel(QStringLiteral("lbl_billto")));
        if (auto *l = findChild<QLabel *>(QStringLiteral("lblduedate")))
            l->setText(getstr(QStringLiteral("str_duedate")));
    }
    if (ttabwidget1) {
        // The entries stand in page order and must match the order in buildpages(). The suffix
        // repeats the shortcut: page 0 ends in "(C+1)", page 5 in "(C+6)". The last key comes from
        // the mode, so the payments page can be named by kind.
        const char *tabs[] = {"lbl_summary", "lbl_rewardandpoint", "lbl_expenses", "lbl_extratax",
                              "lbl_termofpayment", mode_.paymentskey};
        for (int p = 0; p < 6; ++p)
            ttabwidget1->setTabText(p, getlabel(L(tabs[p])) + QStringLiteral(" (C+%1)").arg(p + 1));
    }
    if (wterms) {
        // clear() drops the selection, so the index is saved and set again after refilling. This
        // works because the terms keep their positions in every language: 0 cash, 1 cash on
        // delivery, 2 credit.
        const int keep = wterms->currentIndex();
        wterms->clear();
        for (const char *k : {"str_cash", "str_cashondelivery", "str_credit"})
            wterms->addItem(getstr(L(k)));
        wterms->setCurrentIndex(keep);
    }
    if (tpopupmenu1) {
        roundprice->setText(getstr(QStringLiteral("str_roundprice")));
        inventorybalance->setText(getlabel(QStringLiteral("lbl_inventorybalance")));
        salesprice->setText(getlabel(QStringLiteral("lbl_salespricehistory")));
        purchaseprice->setText(getlabel(QStringLiteral("lbl_purchasepricehistory")));
        batchsn->setText(getlabel(QStringLiteral("lbl_inputbatchsn")));
        exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
    if (!module_)
        return;
    // Column titles, and the header labels the find and filter dialogs show.
    struct Title {
        // One title: the data set and field it belongs to, the key of its text, and a suffix that
        // is added untranslated, such as " (%)" to tell a percentage column from the amount column
        // of the same name.
        kit::DataSet *ds;
        const char *field, *key, *suffix;
    };
    const Title titles[] = {
        {module_->sqlsalesdetail, "departement", "str_departement", ""},
        {module_->sqlsalesdetail, "productid", "str_id", ""},
        {module_->sqlsalesdetail, "productname", "str_name", ""},
        {module_->sqlsalesdetail, "snproduct", "str_serialnumber", ""},
        {module_->sqlsalesdetail, "expireddate", "str_expireddate", ""},
        {module_->sqlsalesdetail, "salesqty", "str_quantity", ""},
        {module_->sqlsalesdetail, "unit", "str_unit", ""},
        {module_->sqlsalesdetail, "price", "str_price", ""},
        {module_->sqlsalesdetail, "grossamount", "str_gross", ""},
        {module_->sqlsalesdetail, "percentdisc", "str_discount", " (%)"},
        {module_->sqlsalesdetail, "valuedisc", "str_discount", ""},
        {module_->sqlsalesdetail, "taxid", "str_tax", " (%)"},
        {module_->sqlsalesdetail, "salestax", "str_tax", ""},
        {module_->sqlsalesdetail, "netamount", "str_net", ""},
        {module_->sqlsalesdetail, "servicedoerid", "str_servicedoer", ""},
        {module_->sqlsalesdetail, "servicedoername", "str_servicedoername", ""},
        {module_->sqlsalesdetail, "memo", "str_memo", ""},
        {module_->sqlsales, "salesid", "str_transid", ""},
        {module_->sqlsales, "salesdate", "str_transdate", ""},
        {module_->sqlsales, "customerid", "str_customerid", ""},
        {module_->sqlsales, "currtrans", "str_currency", ""},
        {module_->sqlsales, "salesmanid", "str_salesmanid", ""},
        {module_->sqlsales, "memo", "str_memo", ""},
        {module_->sqlsales, "division", "str_division", ""},
        {module_->sqlsales, "usercreate", "str_usercreate", ""},
        {module_->sqlsales, "useredit", "str_useredit", ""},
    };
    // Gives the fields their display labels. A field that the data set does not have is passed
    // over.
    for (const Title &t : titles)
        if (kit::Field *f = t.ds->findField(L(t.field)))
            f->setDisplayLabel(getstr(L(t.key)) + L(t.suffix));
    // The headers of the grid are set separately from the field labels. The data set is compared
    // as well as the field name, because the document header and its lines both have a field
    // called memo.
    if (wgrid)
        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
            for (const Title &t : titles)
                if (t.ds == module_->sqlsalesdetail && wgrid->column(c).field == L(t.field))
                    wgrid->setColumnHeader(c, getstr(L(t.key)) + L(t.suffix));
    // the extra-tax page: product, its quantity and base, the tax and its amount
    const Title taxtitles[] = {
        {nullptr, "productid", "str_id", ""},      {nullptr, "productname", "str_name", ""},
        {nullptr, "salesqty", "str_quantity", ""}, {nullptr, "unit", "str_unit", ""},
        {nullptr, "grossamount", "str_taxbase", ""}, {nullptr, "taxid", "str_tax", " (%)"},
        {nullptr, "salestax", "str_tax", ""},
    };
    // The tax grid is matched by field name alone, which is why its titles carry no data set. Here
    // grossamount is headed as the tax base, not as the gross amount used for the document lines.
    if (wgridtax)
        for (int c = 0; c < wgridtax->columnCountDefined(); ++c)
            for (const Title &t : taxtitles)
                if (wgridtax->column(c).field == L(t.field))
                    wgridtax->setColumnHeader(c, getstr(L(t.key)) + L(t.suffix));
}

void tfrmsalestransfo::makereadonly(bool readonly)
{
    // The frame's own part runs first. The window's rules are then laid over it: lock rights,
    // marks that are for display only, and the row rules for consignment at the very end.
    tdocframefo::makereadonly(readonly);
    // A lock right keeps its editor read-only in every state (the frame's rule).
    auto follow = [this, readonly](QWidget *w, const QString &lockright = {}) { followlock(w, readonly, lockright); };
    follow(wdivision, QStringLiteral("003003"));
    follow(wtransid, salesright(mode_, "018"));
    follow(wcustomerid, QStringLiteral("023003"));
    // The button takes its state from the editor after the lock right has been applied, not from
    // the readonly argument. A user whose customer field is locked therefore cannot change it
    // through the button either.
    btncustomer->setEnabled(!wcustomerid->isReadOnly());
    follow(wdate, QStringLiteral("001001"));
    follow(wtime, QStringLiteral("001001"));
    follow(wsalesmanid, QStringLiteral("027003"));
    btnsalesman->setEnabled(!wsalesmanid->isReadOnly());
    for (QWidget *w : std::initializer_list<QWidget *>{wcurrency, wrateused, wratedefault})
        follow(w, QStringLiteral("005002"));
    for (QWidget *w : std::initializer_list<QWidget *>{worderid, wdoid, wshipto, wmemo, wmemoedit, wterms,
                                                       wearlydiscdays, wearlydiscvalue, wduedays, wtaxprint,
                                                       wdate1, wdate2, wbillto})
        follow(w);
    btnbillto->setEnabled(!wbillto->isReadOnly());
    // The kind decides whether the tax invoice number can be typed. Where it cannot, it is shown
    // only, even while the document is being edited.
    if (mode_.taxprintideditable)
        follow(wtaxprintid);
    else
        kit::showonly(wtaxprintid);
    // the marks the save, the printing and the payments set
    for (QWidget *w : std::initializer_list<QWidget *>{wprinted, wpaidinfull, waccepted, wtaxprinted})
        kit::showonly(w);
    for (QWidget *w : std::initializer_list<QWidget *>{wpercentdisc2, wvaluedisc2})
        follow(w, salesright(mode_, "014"));

    // The grids: rows can be added and removed only while editing.
    for (kit::DbGrid *g : {wgrid, wgridreward, wgridexpenses, wgridtax, wgridpayments}) {
        g->setEditable(!readonly);
        setrotatecol(g, optionrotatecol());
    }
    // The data sets are locked along with the grids, because rows are also added by code: the page
    // handler appends a first row only when the data set is not read-only.
    for (kit::SqlQuery *q : {module_->sqlsalesdetail, module_->sqlRewardDetail, module_->sqlexpensesdetail,
                             module_->sqlextratax, module_->sqlpaymentdetail})
        q->setReadOnly(readonly);
    // Line columns under a lock right.
    struct Lock {
        // A line column and the right that locks it. userright() returning true here means that
        // the column is closed to this user.
        const char *field;
        QString right;
    };
    const Lock locks[] = {{"price", salesright(mode_, "013")},
                          {"percentdisc", salesright(mode_, "014")},
                          {"valuedisc", salesright(mode_, "014")},
                          {"departement", QStringLiteral("004003")},
                          {"servicedoerid", QStringLiteral("026003")}};
    // When the company does not use serial numbers, the serial and expiry columns stay closed
    // whatever the rights say.
    const bool sn = module_->context().usesnproduct;
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString f = wgrid->column(c).field;
        // The flag starts as open for each column and is always written back. This also lifts the
        // column locks that makereadonlyproduct() may have left from the document before.
        bool ro = false;
        for (const Lock &l : locks)
            if (f == L(l.field))
                ro = userright(l.right);
        if (!sn && (f == QLatin1String("snproduct") || f == QLatin1String("expireddate")))
            ro = true;
        wgrid->gridmodel().setColumnReadOnly(c, ro);
    }
    // The reward lines' price and place under the same rights (the tax of
    // reward goods is charged at their price).
    for (int c = 0; c < wgridreward->columnCountDefined(); ++c) {
        const QString f = wgridreward->column(c).field;
        if (f == QLatin1String("price"))
            wgridreward->gridmodel().setColumnReadOnly(c, userright(salesright(mode_, "013")));
        else if (f == QLatin1String("departement"))
            wgridreward->gridmodel().setColumnReadOnly(c, userright(QStringLiteral("004003")));
    }
    // A charge and a payment type locked to the user's default only show it.
    locktypecolumn(wgridexpenses, "salesexpid", userright(QStringLiteral("029005")));
    locktypecolumn(wgridpayments, "paymenttype", userright(QStringLiteral("009003")));
    if (exim)
        exim->setEnabled(!readonly);
    // Comes last because it sets the row options of wgrid again, after the grid as a whole has
    // been made editable or not.
    consignrows();
}

void tfrmsalestransfo::consignrows()
{
    if (!mode_.consignsold)
        return;
    // Lines of consignment-sold input can be added or removed only when the window is being
    // edited, an order id is given and there are consigned goods to choose from. An order id of
    // blanks counts as empty, since it is trimmed first.
    const bool open = !readonly() && !module_->sqlsales->fieldByName(QStringLiteral("orderid"))->asString().trimmed().isEmpty() &&
                      !module_->consigngoods()->isEmpty();
    // The four options change together. If only inserting were closed, the grid could still open a
    // first row or append one by itself.
    wgrid->setRowOptions({.inserting = open, .deleting = open, .autofirstrow = open, .autoappend = open});
}

void tfrmsalestransfo::makereadonlyproduct(bool readonly)
{
    // The lines taken over from an order: what was ordered stays.
    for (kit::DbGrid *g : {wgrid, wgridexpenses, wgridtax})
        g->setEditable(!readonly);
    // Locks or opens the columns one by one by field name. The memo column keeps whatever state it
    // has, so a remark is not tied to what was taken over from the order.
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString f = wgrid->column(c).field;
        if (f != QLatin1String("memo"))
            wgrid->gridmodel().setColumnReadOnly(c, readonly);
    }
}

void tfrmsalestransfo::setid(const QString &id)
{
    // The id must be stored before the records are opened, so that it is already in place while
    // doopenrecordset() runs.
    fixedsalesid_ = id;
    wbuttonsdetail->doopenrecordset();
}

void tfrmsalestransfo::sethidden(bool hidden)
{
    // A repeated call with the same value ends here, so the button options are not touched again.
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    if (hidden) {
        // Takes the confirmations for delete, update and cancel out of the button options, since a
        // hidden window has nobody in front of it to answer. The other options are read first and
        // written back unchanged.
        dbbuttonsoptionsty o = wbuttonsdetail->dbbuttonoptions();
        o &= ~(dbo(dbo_confirmdelete) | dbo(dbo_confirmupdate) | dbo(dbo_confirmcancel));
        wbuttonsdetail->setdbbuttonoptions(o);
    }
}

void tfrmsalestransfo::ttabwidget1_onactivepagechanged(int page)
{
    // In a mode that starts a rental neither the page change nor the Ctrl+digit actions do
    // anything here.
    if (mode_.startsrent)
        return;
    kit::DataSet *header = module_->sqlsales;
    const bool editing = header->active() && header->editing();
    // (a first row still being typed, left for another page, is kept as it is)
    auto firstrow = [editing](kit::DataSet *ds) {
        // Appends a row to an empty page so the user can type at once. The header must be in
        // editing and the page's data set open, writable and not already in editing; browsing a
        // saved document therefore adds nothing.
        if (editing && ds->active() && ds->isEmpty() && !ds->editing() && !ds->readOnly())
            ds->append();
    };
    switch (page) {
    case 0:
        // the summary as the rows stand, the one just typed on another page too
        module_->getsummary();
        // The totals are computed anew just before this, so the boxes include a row typed on
        // another page. Showing them first would display the amounts from before that row.
        showtotals();
        wpercentdisc2->setFocus();
        break;
    case 1: wgridreward->setFocus(); break;
    case 2:
        firstrow(module_->sqlexpensesdetail);
        wgridexpenses->setFocus();
        break;
    case 3:
        // The product list must be rebuilt before a first row is appended, because the product
        // column offers its choices from that list.
        module_->rebuildextrataxdata();
        firstrow(module_->sqlextratax);
        wgridtax->setFocus();
        break;
    case 4: wterms->setFocus(); break;
    case 5:
        firstrow(module_->sqlpaymentdetail);
        wgridpayments->setFocus();
        // on the amount of the current row (after a new row's own placing)
        QTimer::singleShot(0, wgridpayments, [this] {
            // This runs once the event loop is reached again, when the user may already have moved
            // on. Hence the new tests that the set is open, has a current row and that page 5 is
            // still in front. Column 1 is debit; column 0 holds the payment type.
            kit::DataSet *p = module_->sqlpaymentdetail;
            if (p->active() && p->currentDisplayRow() >= 0 && ttabwidget1->currentIndex() == 5)
                wgridpayments->setCurrentIndex(wgridpayments->gridmodel().index(p->currentDisplayRow(), 1));
        });
        break;
    default: break;
    }
}

void tfrmsalestransfo::taction_onexecute(int number)
{
    if (mode_.startsrent)
        return;
    ttabwidget1->setFocus();
    // The actions count from 1, the pages from 0: Ctrl+4 opens page 3, the extra taxes.
    const int page = number - 1;
    // Ctrl+2 has a second use. Pressed while the reward page is already in front, it starts the
    // reward calculation, if one is provided, instead of choosing the page again.
    if (page == 1 && ttabwidget1->currentIndex() == 1) {
        if (calcreward)
            calcreward(*this);
        return;
    }
    // A number past the last page or one for a hidden page is ignored. Choosing the page that is
    // already open emits no signal, so the page handler does not run and the focus stays on the
    // tab widget.
    if (page < ttabwidget1->count() && ttabwidget1->isTabVisible(page))
        ttabwidget1->setCurrentIndex(page);
}

void tfrmsalestransfo::mnuinputqty_onexecute()
{
    // The dialog is reached through a hook, which keeps this window independent of it. While the
    // hook is unset the key does nothing. The rounding and printing methods below work in the same
    // way.
    if (showinputqty)
        showinputqty(*this);
}

void tfrmsalestransfo::roundprice_onexecute()
{
    if (showroundprice)
        showroundprice(*this);
}

void tfrmsalestransfo::checkbatchsn(bool on)
{
    // While serials are entered one after another, Return stays in their column.
    wgrid->setReturnMovesNext(!on);
}

void tfrmsalestransfo::printrecord(tqvdbbutton &)
{
    if (printsales)
        printsales(*this);
}

void tfrmsalestransfo::onclose()
{
    // Drops unsaved changes instead of posting them. The lines are cancelled before the header
    // they belong to, and both before the frame's own closing, so no data set is still in editing
    // when that runs.
    for (kit::SqlQuery *q : {module_->sqlsalesdetail, module_->sqlsales})
        if (q->active() && q->editing())
            q->cancel();
    tdocframefo::onclose();
}

// Gives other code the same context that this window uses, since makecontext() itself is local to
// this file. Each call reads the company's switches afresh.
tsalescontext makesalescontext() { return makecontext(); }
