/*
 * Runs the rental desk's main window: it lists the items of one group with the state of their
 * rents and hands start, edit, cancel, move and payment to one shared trentdesk. Choosing a group
 * reloads the list, and the row under the cursor decides which buttons work and whose orders are
 * summed in the lower grid. A timer lets the desk recalculate and then reloads the list. Handlers
 * that open a dialog stop this timer first, then reload with the cursor on the item worked on. The
 * constructor builds queries, desk and widgets in that order; combos and rights are filled last,
 * once the connection is open.
 */
#include "rental/frmrenttrans.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/engine/idlist.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"
#include "kit/widgets/dockpanel.h"
#include "kit/widgets/shortcuteditor.h"
#include "rental/frmmoverent.h"
#include "rental/frmstartrent.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvoevaluator.h"
#include "sales/frmsalestrans.h"
#include "sales/salesprint.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace rental;

namespace {
// Turns Latin-1 literals into QString, so that object names, field names and text keys can be kept
// in plain char tables.
QString L(const char *s) { return QString::fromLatin1(s); }

// Without the options form this gives an invalid QVariant, which reads as false, or as an empty
// string where an id list is wanted.
QVariant right(const char *id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)) : QVariant(); }

// An id list right as a condition of bound values; empty: no condition.
QString inlist(const char *column, const QString &ids, QVariantMap &binds, const char *prefix)
{
    // The test is on the split list, not on the text, and the callers look for an empty result to
    // leave out their "where" or "and".
    if (splitidlist(ids).isEmpty())
        return {};
    // The values go into `binds` under names made with the prefix, so the caller has to pass the
    // same map to bindall before it opens the query.
    return idlistcondition(L(column), ids, L(prefix), binds);
}

// Called after setSql in each place, when the statement already holds the placeholders that inlist
// has named.
void bindall(kit::SqlQuery *q, const QVariantMap &binds)
{
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q->setParam(it.key(), it.value());
}
} // namespace

// The order matters here. The queries come before build(), which hands them to the grids; the desk
// comes before the start dialog, which keeps a pointer to it; the payment window needs the page
// and dock panel from build(); the state file needs the actions and the number box.
tfrmrenttransfo::tfrmrenttransfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmrenttransfo"));
    setcaptionkey(QStringLiteral("cap_renttransaction"));
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    // Read-only, because the rows are for show: changes to rents go through desk_, which works on
    // the same connection and transaction.
    auto query = [&](const char *name) {
        auto *q = new kit::SqlQuery(L(name), conn, trans, this);
        q->setReadOnly(true);
        return q;
    };
    sqlgroup = query("sqlgroup");
    sqlrentproduct = query("sqlrentproduct");
    sqlestimasi = query("sqlestimasi");
    sqltrans = query("sqltrans");
    sqltrans->setSql(QStringLiteral("select * from rentproducttrans where id=:pid"));
    // the group list as right "057012" allows, every id bound
    QVariantMap binds;
    const QString groups = inlist("id", right("057012").toString(), binds, "pgroup");
    sqlgroup->setSql(QStringLiteral("select * from rentproductgroup") +
                     (groups.isEmpty() ? QString() : QStringLiteral(" where ") + groups) +
                     QStringLiteral(" order by id"));
    bindall(sqlgroup, binds);
    // Left joins keep an item in the list when it has no customer or its status has no row; an
    // inner join would hide such items from the desk.
    sqlrentproduct->setSql(QStringLiteral(
        "SELECT a.id,a.name,a.status,a.defcustomerid,a.defcustomerguide,a.customerid,a.customerguide,a.salesmanid,"
        "a.salesid,a.starttime,a.endtime,a.delaytime,a.remainingtime,a.productid,a.productmainunit,"
        "a.productremainingunit,a.image,a.downpayment,a.paymenttype,a.execprogram,a.unlimited,a.paymentduedate,"
        "a.paymentaccepted,a.refpayment,a.person,b.name as customername,c.name as statusname,c.image as statusimage,"
        "b.pricelevel,b.salesdiscrules FROM (rentproduct as a left join customer as b on b.id=a.customerid) "
        "left join rentproductstatus as c on c.id=a.status where a.groupid=:pgroupid order by a.id"));
    // The select does not return these two fields. sqlrentproduct_oninternalcalc fills them from
    // the clock, beside the stored delaytime and remainingtime, and they have to be added before
    // the query is opened.
    sqlrentproduct->addCalcField(QStringLiteral("delaytime2"), kit::FieldType::Float);
    sqlrentproduct->addCalcField(QStringLiteral("remaintime2"), kit::FieldType::Float);
    sqlrentproduct->OnCalcFields = [this](kit::DataSet &ds) { sqlrentproduct_oninternalcalc(ds); };
    sqlrentproduct->AfterScroll = [this](kit::DataSet &) { sqlrentproduct_afterscroll(); };
    // Sums by customer, not by item: the grid shows what the customer of the current row has on
    // all orders of kind 0, including those for other items. Grouping by unit as well gives a
    // product sold in two units two rows.
    sqlestimasi->setSql(QStringLiteral(
        "select a.productid,b.name,sum(a.salesqty) as qty,a.unit,sum(a.grossamount) as gross,sum(a.salestax) as tax,"
        "sum(a.valuedisc) as disc,sum(a.netamount) as net from salesorderdetail as a left join product as b on "
        "b.id=a.productid where a.salesid in (select salesorder.salesid from salesorder where salesorder.kind=0 and "
        "salesorder.customerid=:pid) group by a.productid,b.name,a.unit order by a.productid"));

    // Without a connection desk_, rules_ and book_ stay null, which is why the handlers test desk_
    // before they use it.
    if (conn) {
        desk_ = std::make_unique<trentdesk>(conn, trans, makesalescontext());
        // Asks clock() anew on each call, so a clock replaced later reaches the desk as well.
        desk_->clock = [] { return clock()(); };
        rules_ = std::make_unique<truletable>();
        if (frmoptionsfo && frmoptionsfo->wsalesdiscrules) {
            // The evaluator belongs to the options form; the lambdas hold only its pointer, so it
            // has to live as long as the desk uses them.
            rules::tkelvoevaluator *e = frmoptionsfo->wsalesdiscrules;
            desk_->evaluator.setvariable = [e](const QString &n, const QVariant &v) { setformulavariable(*e, n, v); };
            desk_->evaluator.evaluate = [e](const QString &f) { return evaluateformula(*e, f); };
        }
        // The desk borrows the table, which is still empty at this point; frmrenttransfo_onloaded
        // fills it before the first recalculation.
        desk_->rules = rules_.get();
        desk_->dpmemo = getstr(QStringLiteral("str_dpreservation"));
        book_ = std::make_unique<treservations>(conn, trans, frmoptionsfo ? frmoptionsfo->currentuserid() : QString());
        book_->clock = [] { return clock()(); };
        book_->dpmemo = desk_->dpmemo;
    }
    build();
    // Made once and used again for both starting and editing; editmode and load() set it up before
    // each exec().
    frmstartrentfo = new tfrmstartrentfo(desk_.get(), conn, this);
    // the rental payment: a sales window of the rental-payment kind on its page
    if (conn) {
        paymentwindow = new tfrmsalestransfo(*salestransmode(4), tabpayment);
        tdockpanel1->dock(paymentwindow);
        tdockpanel1->showform(paymentwindow);
    }
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/renttrans.sta"));
    tstatfile1->setCreatePath(true);
    tstatfile1->setAutoWrite(false); // written when the window closes
    tstatfile1->keep(wrefreshtime, QStringLiteral("refreshtime"));
    tstatfile1->keep(
        QStringLiteral("shortcuts"),
        [this](const kit::StatSection &s) {
            // Shortcuts are stored under the object names of the actions, so renaming an action
            // loses the key kept for it. An action without an entry keeps its default from
            // build().
            for (QAction *a : {actstart, actedit, actcancel, actmove, actpayment, actreserv, actclose})
                if (s.contains(a->objectName()))
                    a->setShortcut(QKeySequence(s.readText(a->objectName())));
        },
        [this](kit::StatSection &s) {
            for (QAction *a : {actstart, actedit, actcancel, actmove, actpayment, actreserv, actclose})
                s.writeText(a->objectName(), a->shortcut().toString());
        },
        this);
    // A state file that can't be read must not keep the window from opening; what was not read
    // keeps the value from build().
    try {
        tstatfile1->readStat();
    } catch (const std::exception &) {
    }
    // build() creates the widgets without texts, so this has to run once everything it names
    // exists.
    updatelang();
    // Filling the combos needs queries. Without an open connection they stay empty, groupid() is
    // an empty string and the handlers find no current item.
    if (conn && conn->connected())
        frmrenttransfo_onloaded();
}

// Defaulted here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
tfrmrenttransfo::~tfrmrenttransfo() = default;

// Returns a reference to one static function shared by all windows, so assigning to it changes the
// time for the desk, the reservations and the calculated columns at once. In clock()() the first
// call fetches the function and the second reads the time.
std::function<QDateTime()> &tfrmrenttransfo::clock()
{
    static std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    return now;
}

// Signals are connected at the end, so setting the starting values does not run the handlers.
void tfrmrenttransfo::build()
{
    auto *box = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // The label's name is "lbl" plus the combo's name without its first letter: "wdivision" gives
    // "lbldivision", the name updatelang searches for.
    auto combo = [this, top](QComboBox *&c, const char *name) {
        c = new QComboBox(this);
        c->setObjectName(L(name));
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("lbl") + L(name).mid(1));
        top->addWidget(l);
        top->addWidget(c);
    };
    combo(wdivision, "wdivision");
    combo(wdepartement, "wdepartement");
    combo(wgroup, "wgroup");
    top->addStretch();
    box->addLayout(top);
    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    box->addWidget(ttabwidget1);
    tabtrans = new QWidget;
    tabtrans->setObjectName(QStringLiteral("tabtrans"));
    tabpayment = new QWidget;
    tabpayment->setObjectName(QStringLiteral("tabpayment"));
    tabreserv = new QWidget;
    tabreserv->setObjectName(QStringLiteral("tabreserv"));
    // updatelang sets the page titles by index, so this order has to match its `pages` table.
    ttabwidget1->addTab(tabtrans, QString());
    ttabwidget1->addTab(tabpayment, QString());
    ttabwidget1->addTab(tabreserv, QString());
    auto *paybox = new QVBoxLayout(tabpayment);
    tdockpanel1 = new kit::DockPanel(tabpayment);
    tdockpanel1->setObjectName(QStringLiteral("tdockpanel1"));
    paybox->addWidget(tdockpanel1);

    auto *trans = new QHBoxLayout(tabtrans);
    auto *left = new QVBoxLayout;
    auto *finds = new QHBoxLayout;
    // `contains` chooses between a search inside the value and a match of the whole value. The
    // lambda keeps `field` as a bare pointer, which holds because the callers pass string
    // literals.
    auto find = [this, finds](QLineEdit *&e, const char *name, const char *field, bool contains) {
        e = new QLineEdit(tabtrans);
        e->setObjectName(L(name));
        finds->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, [this, e, field, contains] { findentered(field, e->text(), contains); });
    };
    find(wfindid, "wfindid", "id", false);
    find(wfindname, "wfindname", "name", true);
    find(wfindcustid, "wfindcustid", "customerid", false);
    find(wfindcustname, "wfindcustname", "customername", true);
    left->addLayout(finds);
    auto *split = new QSplitter(Qt::Vertical, tabtrans);
    split->setObjectName(QStringLiteral("tsplitter1"));
    gridproduct = new kit::DbGrid(split);
    gridproduct->setObjectName(QStringLiteral("gridproduct"));
    using kit::GridColumn;
    using kit::GridColumnKind;
    auto col = [](const char *f, GridColumnKind k = GridColumnKind::Text, bool sortable = true) {
        GridColumn c;
        c.field = L(f);
        c.kind = k;
        c.sortable = sortable;
        return c;
    };
    // The position in this list is the column index that updatelang uses for the titles. A column
    // added or moved here needs the same change in its `titles` table.
    gridproduct->setDataSet(sqlrentproduct,
                            {col("id"), col("name"), col("image", GridColumnKind::Image, false), col("statusname"),
                             col("statusimage", GridColumnKind::Image, false), col("customerid"), col("customername"),
                             col("starttime"), col("endtime"), col("delaytime2", GridColumnKind::Real),
                             col("remaintime2", GridColumnKind::Real, false),
                             col("unlimited", GridColumnKind::Check, false),
                             col("downpayment", GridColumnKind::Real, false),
                             col("person", GridColumnKind::Integer, false)});
    gridproduct->setEditable(false);
    wgrid = new kit::DbGrid(split);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setDataSet(sqlestimasi, {col("productid"), col("name"), col("qty", GridColumnKind::Real), col("unit"),
                                    col("gross", GridColumnKind::Real), col("disc", GridColumnKind::Real),
                                    col("tax", GridColumnKind::Real), col("net", GridColumnKind::Real)});
    wgrid->setEditable(false);
    left->addWidget(split);
    wsummary = new QLabel(tabtrans);
    wsummary->setObjectName(QStringLiteral("wsummary"));
    left->addWidget(wsummary);
    trans->addLayout(left, 1);

    auto *side = new QVBoxLayout;
    auto *lblrefresh = new QLabel(tabtrans);
    lblrefresh->setObjectName(QStringLiteral("lblrefreshtime"));
    side->addWidget(lblrefresh);
    // Zero is allowed and means no automatic recalculation: settimer then does nothing.
    wrefreshtime = kit::NumberBox::whole(tabtrans, 0, 1440);
    wrefreshtime->setObjectName(QStringLiteral("wrefreshtime"));
    // The value until the state file gives another. It is set before valueChanged is connected, so
    // no timer starts here.
    wrefreshtime->setValue(5);
    side->addWidget(wrefreshtime);
    wrefreshnote = new QLabel(tabtrans);
    wrefreshnote->setObjectName(QStringLiteral("wrefreshnote"));
    wrefreshnote->setWordWrap(true);
    side->addWidget(wrefreshnote);
    auto button = [this, side](QPushButton *&b, const char *name) {
        b = new QPushButton(tabtrans);
        b->setObjectName(L(name));
        side->addWidget(b);
    };
    button(btncalc, "btncalc");
    button(btnshortcut, "btnshortcut");
    button(btnnew, "btnnew");
    button(btnedit, "btnedit");
    button(btncancel, "btncancel");
    button(btnmove, "btnmove");
    button(btnpayment, "btnpayment");
    button(btnexecreserv, "btnexecreserv");
    button(btnprint, "btnprint");
    button(btnrefresh, "btnrefresh");
    button(btnclose, "btnclose");
    side->addStretch();
    trans->addLayout(side);

    // A shortcut clicks its button instead of calling the handler, so showactions governs mouse
    // and keyboard together: a key does nothing while its button is disabled.
    auto action = [this](QAction *&a, const char *name, QPushButton *b, const QKeySequence &key) {
        a = new QAction(this);
        a->setObjectName(L(name));
        a->setShortcut(key);
        // The keys work only while the focus is inside this window, so F1 or Escape pressed in
        // another form does not reach the desk.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, b, [b] {
            if (b->isEnabled())
                b->click();
        });
    };
    action(actstart, "actstart", btnnew, QKeySequence(Qt::Key_F1));
    action(actedit, "actedit", btnedit, QKeySequence(Qt::Key_F2));
    action(actcancel, "actcancel", btncancel, QKeySequence(Qt::Key_F4));
    action(actmove, "actmove", btnmove, QKeySequence(Qt::Key_F5));
    action(actpayment, "actpayment", btnpayment, QKeySequence(Qt::Key_F7));
    action(actreserv, "actreserv", btnexecreserv, QKeySequence(Qt::Key_F10));
    action(actclose, "actclose", btnclose, QKeySequence(Qt::Key_Escape));
    buildreservations();

    ttimer1 = new QTimer(this);
    ttimer1->setObjectName(QStringLiteral("ttimer1"));
    connect(ttimer1, &QTimer::timeout, this, [this] { ttimer1_ontimer(); });
    connect(wrefreshtime, &kit::NumberBox::valueChanged, this, [this] { wrefreshtime_onchange(); });
    connect(btncalc, &QPushButton::clicked, this, [this] { btncalc_onexecute(); });
    connect(btnnew, &QPushButton::clicked, this, [this] { btnnew_onexecute(); });
    connect(btnedit, &QPushButton::clicked, this, [this] { btnedit_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { btncancel_onexecute(); });
    connect(btnmove, &QPushButton::clicked, this, [this] { btnmove_onexecute(); });
    connect(btnpayment, &QPushButton::clicked, this, [this] { btnpayment_onexecute(); });
    connect(btnprint, &QPushButton::clicked, this, [this] { btnprint_onexecute(); });
    connect(btnrefresh, &QPushButton::clicked, this, [this] { btnrefresh_onexecute(); });
    connect(btnshortcut, &QPushButton::clicked, this, [this] { btnshortcut_onexecute(); });
    connect(btnclose, &QPushButton::clicked, this, [this] { closeform(); });
    // Until sqlgroup is open a change is ignored. Afterwards the cursor of sqlgroup is put on the
    // chosen group before the items are loaded.
    connect(wgroup, &QComboBox::currentIndexChanged, this, [this] {
        if (sqlgroup->active() && sqlgroup->locate(QStringLiteral("id"), wgroup->currentData()))
            sqlgroup_afterscroll();
    });
    connect(wdivision, &QComboBox::currentIndexChanged, this, [this] { wdivision_onchange(); });
    // This also runs while wdivision_onchange refills the combo: clear() leaves no current entry
    // and sends an empty id, then the first addItem makes index 0 current and sends that id. The
    // desk thus ends up with the first departement of the new division.
    connect(wdepartement, &QComboBox::currentIndexChanged, this, [this] {
        if (desk_)
            desk_->departement = wdepartement->currentData().toString();
    });
}

// Can be called again at each change of language, since it only sets texts. Grid titles go by
// column index, labels by object name.
void tfrmrenttransfo::updatelang()
{
    tdockform::updatelang();
    const char *pages[] = {"lbl_transaction", "lbl_payment", "lbl_reservation"};
    for (int i = 0; i < 3; ++i)
        ttabwidget1->setTabText(i, getlabel(L(pages[i])));
    if (tabreserv) {
        // A label that is not found is passed over, so an entry whose name no longer fits leaves
        // the label without text and gives no error.
        const std::pair<const char *, const char *> labels[] = {
            {"lblrentid", "str_product"},     {"lblrcustomer", "str_customer"},  {"lblfrom", "str_starttime"},
            {"lblto", "str_finishtime"},      {"lblrdp", "str_downpayment"},     {"lblrpaymentid", "str_payment"},
            {"lblaccepted", "str_paymentaccepted"}, {"lblpaymentref", "str_paymentref"}, {"lblduedate", "str_duedate"},
            {"lblrmemo", "str_memo"}};
        for (const auto &[name, key] : labels)
            if (auto *l = tabreserv->findChild<QLabel *>(L(name)))
                l->setText(getstr(L(key)));
        const char *open[] = {"str_id",   "str_name",        "str_id",   "str_name",
                              "str_date", "str_time",        "str_date", "str_time",
                              "str_downpayment", "str_payment", "str_paymentaccepted", "str_paymentref",
                              "str_duedate", "str_memo"};
        // Fourteen titles by position; the bound of the loop has to follow the table, and the
        // table the columns of the grid.
        if (gridreserv)
            for (int i = 0; i < 14; ++i)
                gridreserv->setColumnHeader(i, getstr(L(open[i])));
        const char *done[] = {"str_id",   "str_name", "str_id",   "str_name",        "str_date",
                              "str_time", "str_date", "str_time", "str_downpayment", "str_memo"};
        if (gridreserved)
            for (int i = 0; i < 10; ++i)
                gridreserved->setColumnHeader(i, getstr(L(done[i])));
        // One test stands for all four reservation buttons, so they have to be created together.
        if (btnreservnew) {
            btnreservnew->setText(getlabel(QStringLiteral("lbl_new")));
            btnreservsave->setText(getlabel(QStringLiteral("lbl_save")));
            btnreservdelete->setText(getlabel(QStringLiteral("lbl_del")));
            btnreservprint->setText(getlabel(QStringLiteral("lbl_print")));
        }
    }
    // Positions follow the column list of gridproduct in build(): 3 is statusname, 9 is
    // delaytime2, 10 is remaintime2.
    const char *titles[] = {"str_id",         "str_name",        "str_image",      "str_status",
                            "str_status",     "str_customerid",  "str_customername", "str_starttime",
                            "str_finishtime", "str_delaytime",   "str_remainingtime", "str_unlimited",
                            "str_downpayment", "str_numperson"};
    // The state's name and its picture stand under one title: the
    // picture's column has none of its own.
    for (int i = 0; i < 14; ++i)
        gridproduct->setColumnHeader(i, i == 4 ? QString() : getstr(L(titles[i])));
    // Follows the columns of wgrid, where the discount stands before the tax, and not the select
    // of sqlestimasi, which returns the tax first.
    const char *est[] = {"str_id", "str_name", "str_quantity", "str_unit", "str_gross", "str_discount", "str_tax",
                         "str_net"};
    for (int i = 0; i < 8; ++i)
        wgrid->setColumnHeader(i, getstr(L(est[i])));
    auto label = [this](const char *name, const QString &t) {
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(t);
    };
    label("lbldivision", getlabel(QStringLiteral("lbl_division")));
    label("lbldepartement", getlabel(QStringLiteral("lbl_departement")));
    label("lblgroup", getlabel(QStringLiteral("lbl_group")));
    label("lblrefreshtime", getlabel(QStringLiteral("lbl_countfreq")));
    wrefreshnote->setText(getstr(QStringLiteral("str_infocountfreq")));
    btncalc->setText(getlabel(QStringLiteral("lbl_manualcount")));
    btnshortcut->setText(getlabel(QStringLiteral("lbl_changeshortcut")));
    // A null hint leaves the button's tooltip as it is.
    struct B {
        QPushButton *b;
        const char *caption, *hint;
    } bs[] = {{btnnew, "lbl_startrent", "hint_start"},     {btnedit, "lbl_edit", "hint_editrent"},
              {btncancel, "lbl_cancel", "hint_cancelrent"}, {btnmove, "lbl_move", "hint_moverent"},
              {btnpayment, "lbl_payment", "hint_finishrent"}, {btnexecreserv, "lbl_start", nullptr},
              {btnprint, "lbl_print", nullptr},             {btnrefresh, "lbl_refresh", nullptr},
              {btnclose, "lbl_close", "hint_close"}};
    for (const B &b : bs) {
        b.b->setText(getlabel(L(b.caption)));
        if (b.hint)
            b.b->setToolTip(gethint(L(b.hint)));
    }
    // btnshortcut_onexecute lists the actions by these texts, so they are set here although the
    // buttons carry captions of their own.
    actstart->setText(getlabel(QStringLiteral("lbl_startrent")));
    actedit->setText(getlabel(QStringLiteral("lbl_edit")));
    actcancel->setText(getlabel(QStringLiteral("lbl_cancel")));
    actmove->setText(getlabel(QStringLiteral("lbl_move")));
    actpayment->setText(getlabel(QStringLiteral("lbl_payment")));
    actreserv->setText(getlabel(QStringLiteral("lbl_start")));
    actclose->setText(getlabel(QStringLiteral("lbl_close")));
    if (frmstartrentfo)
        frmstartrentfo->updatelang();
}

// The order of the steps counts: a division must be chosen before its departements can be read,
// and the discount rules are loaded before the first recalculation. The constructor calls this
// only with a connection, which itself comes from frmoptionsfo.
void tfrmrenttransfo::frmrenttransfo_onloaded()
{
    // divisions and departements as the rights allow, every id bound
    {
        QVariantMap binds;
        const QString divisions = inlist("id", right("003001").toString(), binds, "pdiv");
        kit::SqlQuery q(QStringLiteral("sqldivision"), &frmoptionsfo->wmysql);
        q.setSql(QStringLiteral("select id,description from division where isgroup=0") +
                 (divisions.isEmpty() ? QString() : QStringLiteral(" and ") + divisions) + QStringLiteral(" order by id"));
        bindall(&q, binds);
        q.open();
        // Without the blocker the first addItem would make index 0 current and query the
        // departements before the user's own division is chosen. wdivision_onchange is therefore
        // called by hand below.
        const QSignalBlocker b(wdivision);
        for (q.first(); !q.eof(); q.next())
            wdivision->addItem(q.field(1)->asString(), q.field(0)->asString());
        // An id that is not in the list, because it is unset or filtered out, falls back to the
        // first division.
        const int i = wdivision->findData(right("003002").toString());
        wdivision->setCurrentIndex(i >= 0 ? i : 0);
    }
    if (right("003003").toBool())
        wdivision->setEnabled(false);
    wdivision_onchange();
    // Works only after wdivision_onchange has filled the combo. A departement that is not in this
    // division leaves the first one chosen.
    const int d = wdepartement->findData(right("004002").toString());
    if (d >= 0)
        wdepartement->setCurrentIndex(d);
    sqlgroup->open();
    {
        const QSignalBlocker b(wgroup);
        for (sqlgroup->first(); !sqlgroup->eof(); sqlgroup->next())
            wgroup->addItem(sqlgroup->fieldByName(QStringLiteral("name"))->asString(),
                            sqlgroup->fieldByName(QStringLiteral("id"))->asString());
    }
    if (!sqlgroup->isEmpty()) {
        const QString def = right("057013").toString();
        const int g = wgroup->findData(def);
        // Index 0 is already current after the filling, so choosing it sends no signal. The calls
        // below load the items and reservations in that case too.
        wgroup->setCurrentIndex(g >= 0 ? g : 0);
        if (rules_)
            rules_->load(&frmoptionsfo->wmysql,
                         QStringLiteral("select id,description,displayname,category,kind,formula from salesdiscrules "
                                        "order by id"));
        // Only this first run asks the desk to notify; the runs of the timer and of the count
        // button pass false.
        recalculate(true);
        sqlgroup_afterscroll();
        settimer(true);
    }
    frmstartrentfo->customergroups = right("023001").toString();
    frmstartrentfo->mayrentmore = right("057009").toBool();
    // These rights take something away: true makes the field read-only. Currency and rate share
    // one right, and so do the two ways of entering a discount, so that neither can be used to get
    // round the other.
    frmstartrentfo->wtransid->setReadOnly(right("051018").toBool());
    frmstartrentfo->wcustomerid->setReadOnly(right("023003").toBool());
    frmstartrentfo->wsalesmanid->setReadOnly(right("027003").toBool());
    frmstartrentfo->wcurrency->setEnabled(!right("005002").toBool());
    frmstartrentfo->wrateused->setReadOnly(right("005002").toBool());
    frmstartrentfo->wprice->setReadOnly(right("053013").toBool());
    frmstartrentfo->wpercentdisc->setReadOnly(right("053014").toBool());
    frmstartrentfo->wvaluedisc->setReadOnly(right("053014").toBool());
    loaded = true;
}

// Taken from the combo and not from sqlgroup, whose cursor is moved by the locate calls.
QString tfrmrenttransfo::groupid() const { return wgroup->currentData().toString(); }

// An empty string means that no item is current; the button handlers test for it before they touch
// the desk.
QString tfrmrenttransfo::currentid() const
{
    return sqlrentproduct->active() && !sqlrentproduct->isEmpty()
               ? sqlrentproduct->fieldByName(QStringLiteral("id"))->asString()
               : QString();
}

// Closing the query loses the cursor, so the caller has to read the id beforehand. If `keepid` is
// no longer in the group, the cursor stays where opening the query left it.
void tfrmrenttransfo::refreshitems(const QString &keepid)
{
    sqlrentproduct->close();
    sqlrentproduct->setParam(QStringLiteral("pgroupid"), groupid());
    sqlrentproduct->open();
    // The display formats belong to the fields, so they are set again after the query has been
    // opened.
    changetimetype();
    if (!keepid.isEmpty())
        sqlrentproduct->locate(QStringLiteral("id"), keepid);
    // Called by hand, so that buttons and totals are right even if the cursor did not move or the
    // group is empty.
    sqlrentproduct_afterscroll();
}

// Gives 0 when no group is open or found. As a side effect the cursor of sqlgroup moves to the
// group shown. It is called for each calculated row, so it has to stay cheap.
int tfrmrenttransfo::mainunit() const
{
    if (sqlgroup->active() && sqlgroup->locate(QStringLiteral("id"), groupid()))
        return sqlgroup->fieldByName(QStringLiteral("mainunit"))->asInteger();
    return 0;
}

void tfrmrenttransfo::changetimetype()
{
    // minute and hour groups show the time of day only
    const bool timeonly = mainunit() <= unit_hour;
    // In this format "nn" stands for the minutes. The empty format for longer units takes back the
    // time-only display, so that the date is seen again.
    for (const char *f : {"starttime", "endtime"})
        if (kit::Field *field = sqlrentproduct->findField(L(f)))
            field->setDisplayFormat(timeonly ? QStringLiteral("hh:nn:ss") : QString());
    if (frmstartrentfo)
        frmstartrentfo->showtimeonly(timeonly);
}

void tfrmrenttransfo::sqlgroup_afterscroll()
{
    if (sqlgroup->active()) {
        refreshitems();
        refreshreservations();
    }
}

void tfrmrenttransfo::showactions()
{
    // With no item the status is -1, so deskactions also decides what an empty list allows.
    const int status = sqlrentproduct->active() && !sqlrentproduct->isEmpty()
                           ? sqlrentproduct->fieldByName(QStringLiteral("status"))->asInteger()
                           : -1;
    // The print state of the last call is an input to the next, which is why it is stored again at
    // the end.
    const tdeskactions a = deskactions(status, printwason_);
    btnnew->setEnabled(a.start);
    btnedit->setEnabled(a.edit);
    btncancel->setEnabled(a.cancel);
    btnmove->setEnabled(a.move);
    btnpayment->setEnabled(a.payment);
    btnprint->setEnabled(a.print);
    printwason_ = a.print;
}

// The buttons are set on every call, but the totals need a query. While the desk recalculates or a
// search walks the rows that query is left out, or it would run for each row passed. Both callers
// come back here once their flag is down.
void tfrmrenttransfo::sqlrentproduct_afterscroll()
{
    showactions();
    if (recalculating || finding)
        return;
    sqlestimasi->close();
    sqlestimasi->setParam(QStringLiteral("pid"), sqlrentproduct->active() && !sqlrentproduct->isEmpty()
                                                     ? sqlrentproduct->fieldByName(QStringLiteral("customerid"))->asString()
                                                     : QString());
    sqlestimasi->open();
    double qty = 0, gross = 0, disc = 0, tax = 0, net = 0;
    for (sqlestimasi->first(); !sqlestimasi->eof(); sqlestimasi->next()) {
        qty += sqlestimasi->fieldByName(QStringLiteral("qty"))->asFloat();
        gross += sqlestimasi->fieldByName(QStringLiteral("gross"))->asFloat();
        disc += sqlestimasi->fieldByName(QStringLiteral("disc"))->asFloat();
        tax += sqlestimasi->fieldByName(QStringLiteral("tax"))->asFloat();
        net += sqlestimasi->fieldByName(QStringLiteral("net"))->asFloat();
    }
    // The loop leaves the cursor at the end; the grid should stand on its first row.
    sqlestimasi->first();
    // Same order as the grid: rows, quantity, gross, discount, tax, net. Two rows with quantities
    // 1 and 2, gross 100 and 50, discounts 10 and 0, no tax and net 90 and 50 give "2 | 3.00 |
    // 150.00 | 10.00 | 0.00 | 140.00".
    wsummary->setText(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                          .arg(sqlestimasi->recordCount())
                          .arg(qty, 0, 'f', 2)
                          .arg(gross, 0, 'f', 2)
                          .arg(disc, 0, 'f', 2)
                          .arg(tax, 0, 'f', 2)
                          .arg(net, 0, 'f', 2));
}

// Works out elapsed and remaining time for one row against the current clock and writes only the
// two calculated fields, never the stored ones.
void tfrmrenttransfo::sqlrentproduct_oninternalcalc(kit::DataSet &ds)
{
    const int unit = mainunit();
    auto dt = [&ds](const char *n) {
        kit::Field *f = ds.fieldByName(L(n));
        // A null time is passed on as an invalid QDateTime, so that rentelapsed can tell it from a
        // real one.
        return f->isNull() ? QDateTime() : f->asDateTime();
    };
    const telapsed e = rentelapsed(unit, ds.fieldByName(QStringLiteral("status"))->asInteger(), dt("starttime"),
                                   dt("endtime"), ds.fieldByName(QStringLiteral("unlimited"))->asInteger() != 0,
                                   clock()());
    ds.fieldByName(QStringLiteral("delaytime2"))->setValue(e.elapsed);
    ds.fieldByName(QStringLiteral("remaintime2"))->setValue(e.remaining);
}

// Searches the loaded rows only, from the first one down, so entering the same text again stops at
// the same row and does not go on to the next.
void tfrmrenttransfo::findentered(const char *field, const QString &text, bool contains)
{
    if (!sqlrentproduct->active() || text.isEmpty())
        return;
    // Keeps the totals query from running at each row of the walk; the call at the end runs it
    // once for the row reached.
    finding = true;
    const kit::Bookmark here = sqlrentproduct->bookmark();
    bool found = false;
    for (sqlrentproduct->first(); !sqlrentproduct->eof(); sqlrentproduct->next()) {
        const QString v = sqlrentproduct->fieldByName(L(field))->asString();
        // Case is ignored both ways. "12" typed in wfindid finds only the id "12", while in
        // wfindname it also finds "Room 12".
        if (contains ? v.contains(text, Qt::CaseInsensitive) : v.compare(text, Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    }
    // Without a hit the loop has run to the end, so the cursor goes back to the row the user was
    // on.
    if (!found)
        sqlrentproduct->gotoBookmark(here);
    finding = false;
    sqlrentproduct_afterscroll();
}

// Unlike settimer, this also has to stop a running timer when the value goes to zero.
void tfrmrenttransfo::wrefreshtime_onchange()
{
    const int ms = refreshinterval(wrefreshtime->intValue());
    if (ms > 0) {
        ttimer1->setInterval(ms);
        ttimer1->start();
    } else {
        ttimer1->stop();
    }
}

// Handlers call this with false before a dialog and with true on the ways out that follow.
// Switching on starts a full interval again. With a refresh time of zero it does nothing, as
// wrefreshtime_onchange has already stopped the timer.
void tfrmrenttransfo::settimer(bool on)
{
    if (wrefreshtime->intValue() <= 0)
        return;
    if (on) {
        ttimer1->setInterval(refreshinterval(wrefreshtime->intValue()));
        ttimer1->start();
    } else {
        ttimer1->stop();
    }
}

// Lets the desk bring the rents up to date and then reloads the list with the cursor on the same
// item.
void tfrmrenttransfo::recalculate(bool notify)
{
    if (!desk_ || !sqlgroup->active() || sqlgroup->isEmpty())
        return;
    // While this is set, btnpayment_onexecute refuses to run and cursor moves do not query the
    // totals.
    recalculating = true;
    ttimer1->stop();
    // Read before the work starts, since refreshitems closes the query.
    const QString keep = currentid();
    desk_->division = wdivision->currentData().toString();
    desk_->recalculate({}, notify);
    // A message does not end the run: the list is still reloaded and the timer started again.
    if (!desk_->message().isEmpty())
        message(desk_->message(), desk_->error());
    // Has to fall before refreshitems, whose last step would otherwise leave out the totals.
    recalculating = false;
    refreshitems(keep);
    settimer(true);
}

// Runs only while the transaction page is in front, so an entry on the payment or reservation page
// is not disturbed by a recalculation.
void tfrmrenttransfo::ttimer1_ontimer()
{
    if (ttabwidget1->currentWidget() == tabtrans)
        recalculate(false);
}

// The button stands on the transaction page, so the page test lets a click through.
void tfrmrenttransfo::btncalc_onexecute() { ttimer1_ontimer(); }

// Passes the division to the desk and refills the departements that belong to it and that the
// right allows. With no division chosen, desk and list stay as they are.
void tfrmrenttransfo::wdivision_onchange()
{
    const QString division = wdivision->currentData().toString();
    if (division.isEmpty() || !frmoptionsfo)
        return;
    if (desk_)
        desk_->division = division;
    QVariantMap binds;
    const QString deps = inlist("id", right("004001").toString(), binds, "pdep");
    kit::SqlQuery q(QStringLiteral("sqldepartement"), &frmoptionsfo->wmysql);
    q.setSql(QStringLiteral("select id,name from departement where (isactive=1) and division=:pdivision") +
             (deps.isEmpty() ? QString() : QStringLiteral(" and ") + deps) + QStringLiteral(" order by id"));
    q.setParam(QStringLiteral("pdivision"), division);
    bindall(&q, binds);
    q.open();
    wdepartement->clear();
    // The entry shows id and name, but its data is the id alone, which findData and the desk work
    // with.
    for (q.first(); !q.eof(); q.next())
        wdepartement->addItem(q.field(0)->asString() + QStringLiteral(" ") + q.field(1)->asString(),
                              q.field(0)->asString());
}

// `key` is looked up in the language texts; `detail` is shown as it comes, on a line of its own,
// and left out when empty.
void tfrmrenttransfo::message(const QString &key, const QString &detail)
{
    showmessagesound(getstr(key) + (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail),
                     getcaption(QStringLiteral("cap_warning")), 1);
}

// Once preparestart has succeeded, the start has to be closed again: by cancelstart if the dialog
// or the conflict question is refused, otherwise by applystart.
void tfrmrenttransfo::btnnew_onexecute()
{
    const QString id = currentid();
    if (id.isEmpty() || !desk_)
        return;
    // exec() runs an event loop in which the timer would go on firing and reload the list under
    // the open dialog.
    settimer(false);
    desk_->division = wdivision->currentData().toString();
    desk_->departement = wdepartement->currentData().toString();
    auto start = desk_->preparestart(id);
    if (!start) {
        message(desk_->message(), desk_->error());
        // An early way out has to switch the timer on again, or the automatic recalculation would
        // stay off.
        settimer(true);
        return;
    }
    const auto item = readrentitem(&frmoptionsfo->wmysql, id);
    const trentgroup group = readrentgroup(&frmoptionsfo->wmysql, groupid());
    start->delay = 1;
    start->remain = 0;
    start->person = 1;
    // Uses the same 1 and 0 as delay and remain above, so the dialog opens with a duration and an
    // end time that agree.
    start->endtime = rentendtime(group, start->starttime, 1, 0, QTime::currentTime().msec());
    frmstartrentfo->editmode = false;
    frmstartrentfo->load(*start, *item, group);
    if (frmstartrentfo->exec() != QDialog::Accepted) {
        desk_->cancelstart(*start);
    } else {
        const trentstart chosen = frmstartrentfo->take();
        bool go = true;
        // A clash with a reservation does not forbid the start: the user is asked, with No as the
        // default answer.
        if (desk_->startconflict(chosen))
            go = askyesnosound(getstr(QStringLiteral("str_reservedtime")), getcaption(QStringLiteral("cap_confirmation")),
                               QMessageBox::No, 6);
        if (!go)
            desk_->cancelstart(chosen);
        else if (!desk_->applystart(chosen))
            message(desk_->message(), desk_->error());
    }
    refreshitems(id);
    // the keys are the desk's again once the dialog has gone
    activateWindow();
    gridproduct->setFocus();
    settimer(true);
}

// Differs from a start in that a refusal, in the dialog or at the conflict question, calls nothing
// on the desk: the rent simply stays as it was.
void tfrmrenttransfo::btnedit_onexecute()
{
    const QString id = currentid();
    if (id.isEmpty() || !desk_)
        return;
    // Comes before the timer is stopped, so the return on failure has nothing to switch on again.
    auto edit = desk_->prepareedit(id);
    if (!edit) {
        message(desk_->message(), desk_->error());
        return;
    }
    settimer(false);
    desk_->division = wdivision->currentData().toString();
    desk_->departement = wdepartement->currentData().toString();
    const auto item = readrentitem(&frmoptionsfo->wmysql, id);
    const trentgroup group = readrentgroup(&frmoptionsfo->wmysql, groupid());
    frmstartrentfo->editmode = true;
    frmstartrentfo->load(edit->rent, *item, group);
    // the rent keeps its order number
    frmstartrentfo->wtransid->setReadOnly(true);
    const bool ok = frmstartrentfo->exec() == QDialog::Accepted;
    frmstartrentfo->wtransid->setReadOnly(false);
    frmstartrentfo->editmode = false;
    if (ok) {
        edit->rent = frmstartrentfo->take();
        // The order number comes from the row read before the dialog, whatever the dialog's field
        // holds.
        edit->rent.transid = item->salesid;
        bool go = true;
        if (desk_->editconflict(*edit))
            go = askyesnosound(getstr(QStringLiteral("str_reservedtime")), getcaption(QStringLiteral("cap_confirmation")),
                               QMessageBox::No, 6);
        if (go && !desk_->applyedit(*edit))
            message(desk_->message(), desk_->error());
    }
    refreshitems(id);
    activateWindow();
    gridproduct->setFocus();
    settimer(true);
}

void tfrmrenttransfo::btncancel_onexecute()
{
    const QString id = currentid();
    if (id.isEmpty() || !desk_)
        return;
    // The right is tested at the click and not when the buttons are set, so the user is told why
    // nothing happens.
    if (!right("057007").toBool()) {
        message(QStringLiteral("str_accessdenied"));
        return;
    }
    settimer(false);
    if (askyesnosound(getstr(QStringLiteral("str_confirmcancelrent")), getcaption(QStringLiteral("cap_confirmation")),
                      QMessageBox::No, 6)) {
        desk_->division = wdivision->currentData().toString();
        if (!desk_->cancelrent(id))
            message(desk_->message(), desk_->error());
    }
    // Reloads after a refusal or a failure as well, so the list shows what the database holds now.
    refreshitems(id);
    settimer(true);
}

// Division and departement are set before preparemove, so the desk already has them when it
// prepares the move.
void tfrmrenttransfo::btnmove_onexecute()
{
    const QString id = currentid();
    if (id.isEmpty() || !desk_)
        return;
    desk_->division = wdivision->currentData().toString();
    desk_->departement = wdepartement->currentData().toString();
    settimer(false);
    auto move = desk_->preparemove(id);
    if (!move) {
        message(desk_->message(), desk_->error());
        settimer(true);
        return;
    }
    // Made at the first move and kept for later ones; load() fills it afresh each time.
    if (!frmmoverentfo)
        frmmoverentfo = new tfrmmoverentfo(desk_.get(), &frmoptionsfo->wmysql, this);
    const trentgroup group = readrentgroup(&frmoptionsfo->wmysql, groupid());
    frmmoverentfo->load(*move, groupid(), group);
    // The cursor returns to the rent's old item unless the move succeeds; then it follows the rent
    // to the target.
    QString keep = id;
    if (frmmoverentfo->exec() == QDialog::Accepted) {
        const trentmove chosen = frmmoverentfo->take();
        if (!desk_->applymove(chosen)) {
            message(desk_->message(), desk_->error());
        } else {
            keep = chosen.targetid;
            // the target's group becomes the desk's
            const int g = wgroup->findData(chosen.targetgroup);
            // Has to come before refreshitems, which loads the group shown in the combo; otherwise
            // the target would be searched for in the old group. The change itself already reloads
            // items and reservations through the combo's handler.
            if (g >= 0 && g != wgroup->currentIndex())
                wgroup->setCurrentIndex(g);
        }
    }
    refreshitems(keep);
    activateWindow();
    gridproduct->setFocus();
    settimer(true);
}

// Checks out through the desk, then opens the payment page with a new sales record that carries
// the invoice number and the orders of the checkout.
void tfrmrenttransfo::btnpayment_onexecute()
{
    const QString id = currentid();
    if (recalculating || id.isEmpty() || !desk_)
        return;
    const QString name = sqlrentproduct->fieldByName(QStringLiteral("name"))->asString();
    if (!askyesnosound(getstr(QStringLiteral("str_confirmpayrent")) + QStringLiteral(" ") + name + QStringLiteral("?"),
                       getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes, 6))
        return;
    settimer(false);
    // The plan is made only after the first question. If it covers a mass payment, the user is
    // asked a second time, and a no ends here before anything is checked out.
    const tcheckoutplan plan = desk_->plancheckout(id);
    if (plan.mass() && !askyesnosound(getstr(QStringLiteral("str_masspaymentrent")),
                                      getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes, 6)) {
        settimer(true);
        return;
    }
    desk_->division = wdivision->currentData().toString();
    tcheckoutresult r;
    // On failure the list is reloaded too, and the payment page is not opened.
    if (!desk_->checkout(plan, r)) {
        message(desk_->message(), desk_->error());
        refreshitems(id);
        settimer(true);
        return;
    }
    if (!desk_->message().isEmpty())
        message(desk_->message(), {}); // checked out, though the commit's answer was lost
    refreshitems(id);
    // Without an invoice the rent is still checked out, but there is nothing to enter on the
    // payment page.
    if (!r.invoiceid.isEmpty() && paymentwindow) {
        ttabwidget1->setCurrentWidget(tabpayment);
        paymentwindow->setid(r.invoiceid);
        paymentwindow->wbuttonsdetail->donew();
        kit::SqlQuery *h = paymentwindow->module().sqlsales;
        // The fields are written only if donew has really put the record into editing.
        if (h->active() && h->editing()) {
            // donew begins a fresh record, so the number drawn at the checkout is put into it
            // here.
            h->fieldByName(QStringLiteral("salesid"))->setValue(r.invoiceid);
            // the invoice holds its number as drawn: a cancel gives it back
            paymentwindow->module().adoptnumber(r.division, r.invoicecounter);
            // The orders go over as one text: "A1" and "A2" become "A1;A2".
            paymentwindow->takeoverdocuments(r.orders.join(u';'), true, false);
        }
        // Index 5 is the sixth page, hence the test for more than five.
        if (paymentwindow->ttabwidget1->count() > 5)
            paymentwindow->ttabwidget1->setCurrentIndex(5);
        if (kit::DbGrid *g = paymentwindow->wgridpayments) {
            // the cursor in the amount of the current payment row, once the
            // page has taken the focus
            auto toamount = [g] {
                g->setFocus();
                // The column is found by its field name, so the cursor lands in the amount even if
                // the columns stand in another order.
                for (int c = 0; c < g->columnCountDefined(); ++c)
                    if (g->column(c).field == QStringLiteral("debit")) {
                        // A data set without a current row is taken as row 0.
                        const int row = std::max(0, g->dataSet()->currentDisplayRow());
                        g->setCurrentIndex(g->gridmodel().index(row, c));
                    }
            };
            toamount();
            // The second run waits until the pending events are done. With the grid as context it
            // is dropped if the grid has been deleted by then.
            QTimer::singleShot(0, g, toamount);
        }
    }
    // The timer may run again although the payment page is in front, as ttimer1_ontimer does
    // nothing on that page.
    settimer(true);
}

void tfrmrenttransfo::btnprint_onexecute()
{
    const QString id = currentid();
    if (id.isEmpty() || !desk_)
        return;
    settimer(false);
    const QString order = sqlrentproduct->fieldByName(QStringLiteral("salesid"))->asString();
    // Made at the first print and kept, with the window as its parent; the data sources are
    // therefore registered only once.
    if (!printer_) {
        tsalesprinthooks h;
        // Requests for approval are all answered with no when printing from the desk.
        h.approve = [](const QString &, const QString &) { return false; };
        h.askyes = [](const QString &key) {
            return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::Yes);
        };
        h.reportfile = [](const QString &base) { return kit::apppath() + getreportfile(base); };
        printer_ = new tsalesprint(desk_->orders(), &frmoptionsfo->wmysql, frmoptionsfo->wtrans, std::move(h), this);
        printer_->setsource(QStringLiteral("dsCompany"), frmoptionsfo->sqlcompany);
        printer_->setsource(QStringLiteral("dsUser"), frmoptionsfo->sqluser);
        // The template reads the window's own list, so its current row is the rent being printed.
        printer_->setsource(QStringLiteral("dsRentProduct"), sqlrentproduct);
        printer_->setsource(QStringLiteral("dsRental"), sqltrans);
    }
    // the rent's history row, for a template that prints it
    sqltrans->close();
    // Has to be open on this order before printsales, since the printer reads sqltrans as
    // dsRental.
    sqltrans->setParam(QStringLiteral("pid"), order);
    sqltrans->open();
    // Nothing is printed if the order can't be opened.
    if (desk_->orders().opendocument(order))
        printer_->printsales();
    settimer(true);
}

void tfrmrenttransfo::btnrefresh_onexecute() { refreshitems(currentid()); }

// The editor works on the actions themselves, but changes reach them only through apply() after
// OK. They are written to the state file when the window closes.
void tfrmrenttransfo::btnshortcut_onexecute()
{
    QList<kit::ShortcutEditor::Item> items;
    for (QAction *a : {actstart, actedit, actcancel, actmove, actpayment, actreserv, actclose})
        items.append({getcaption(QStringLiteral("cap_renttransaction")), a->text(), a});
    kit::ShortcutEditor editor(items, this);
    editor.setcolumntitles(getlabel(QStringLiteral("lbl_shortcutaction")), getlabel(QStringLiteral("lbl_shortcutkey")));
    if (editor.exec() == QDialog::Accepted)
        editor.apply();
}

// Returning false keeps the window open. When all windows are being closed at once, the test for
// an unfinished invoice is left out.
bool tfrmrenttransfo::closequery(kit::ModalResult &result)
{
    if (closingallwindows)
        return tdockform::closequery(result);
    // an invoice being entered on the payment page keeps the window open
    if (paymentwindow) {
        kit::SqlQuery *h = paymentwindow->module().sqlsales;
        if (h->active() && h->editing())
            return false;
    }
    return tdockform::closequery(result);
}

void tfrmrenttransfo::onclose()
{
    // Stopped first, so that no recalculation starts while the window is closing.
    ttimer1->stop();
    // the desk's own state and the payment window's, which lives on its page
    for (kit::StatFile *f : {tstatfile1, paymentwindow ? paymentwindow->tstatfile1 : nullptr})
        if (f)
            try {
                // Each file has its own try, so a failure with one does not keep the other from
                // being written.
                f->writeStat();
            } catch (const std::exception &) {
                // the layout is not kept this time
            }
    tdockform::onclose();
}

// Makes the window known under its class name. The function builds a new window without a parent
// each time it is called.
void registerrenttrans()
{
    tmainfo::registerform(QStringLiteral("tfrmrenttransfo"), []() -> tdockform * { return new tfrmrenttransfo; });
}
