#include "purchasing/frmpurchase.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "kit/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/purchasemodes.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

QString text(kit::DataSet *ds, const char *field)
{
    kit::Field *f = ds->active() ? ds->findField(L(field)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

QVariant companyvalue(const char *column)
{
    return frmoptionsfo ? frmoptionsfo->companyvalue(L(column)) : QVariant();
}

// The shared display format of real numbers.
QString displayrealformat()
{
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        return frmoptionsfo->wformdispreal->currentText();
    return QStringLiteral("#,##0.00");
}

// What the module needs of the program: rights, questions, texts, units
// and the company's switches.
tdoccontext makecontext()
{
    tdoccontext c;
    if (!frmoptionsfo)
        return c;
    c.userid = frmoptionsfo->currentuserid();
    c.right = [](const QString &id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(id) : QVariant(); };
    c.ask = [](const QString &key) {
        return askyesnosound(getstr(key), getcaption(QStringLiteral("cap_confirmation")), QMessageBox::No, 0);
    };
    c.text = [](const QString &key) { return getstr(key); };
    c.formatreal = [](double v) { return kit::formatFloat(v, displayrealformat()); };
    c.productsql = frmoptionsfo->documentproductsql(false);
    c.units = frmoptionsfo->units();
    c.currentdate = companyvalue("currentdate").toDate();
    c.usesnproduct = companyvalue("usesnproduct").toInt() != 0;
    c.duplicatesn = companyvalue("duplicatesn").toInt() != 0;
    c.generallog = companyvalue("general_log").toInt() != 0;
    return c;
}

tpurchasesettings makesettings()
{
    tpurchasesettings s;
    s.defcurrency = companyvalue("defcurrency").toString();
    return s;
}

// The columns of a grid: field, kind letter, title key.
using tcolumn = const char *const[3];
const tcolumn linecolumns[] = {
    {"departement", "L", "str_departement"}, {"productid", "B", "str_id"},
    {"productname", "T", "str_name"},        {"snproduct", "T", "str_serialnumber"},
    {"expireddate", "D", "str_expireddate"}, {"purchaseqty", "R", "str_quantity"},
    {"unit", "L", "str_unit"},               {"price", "R", "str_price"},
    {"percentdisc", "T", "str_percentdisc"}, {"valuedisc", "R", "str_valuedisc"},
    {"taxid", "L", "str_tax"},               {"purchasetax", "R", "str_tax"},
    {"netamount", "R", "str_net"},           {"memo", "T", "str_memo"},
};
const tcolumn rewardcolumns[] = {
    {"departement", "L", "str_departement"}, {"productid", "B", "str_id"}, {"productname", "T", "str_name"},
    {"purchaseqty", "R", "str_quantity"},    {"unit", "L", "str_unit"},    {"price", "R", "str_price"},
    {"grossamount", "R", "str_gross"},       {"taxid", "L", "str_tax"},    {"purchasetax", "R", "str_tax"},
    {"netamount", "R", "str_net"},
};
const tcolumn taxcolumns[] = {
    {"productid", "B", "str_id"},       {"productname", "T", "str_name"}, {"purchaseqty", "R", "str_quantity"},
    {"grossamount", "R", "str_gross"}, {"taxid", "L", "str_tax"},        {"purchasetax", "R", "str_tax"},
};
const tcolumn expensecolumns[] = {
    {"purchaseexpid", "L", "str_expenses"}, {"debit", "R", "str_amount"}, {"memo", "T", "str_memo"}};
const tcolumn paymentcolumns[] = {
    {"paymenttype", "L", "str_paymenttype"},  {"debit", "R", "str_amount"},
    {"discountvalue", "R", "str_discount"},   {"duedate", "D", "str_duedate"},
    {"accepted", "C", "str_accepted"},        {"refpayment", "T", "str_reference"},
};

} // namespace

tfrmpurchasefo::tfrmpurchasefo(QWidget *parent)
    : tfrmpurchasefo(windowmode(QLatin1String(purchasemode.modevariable)) == purchaseordermode.value
                         ? purchaseordermode.value
                         : purchasemode.value,
                     parent)
{
}

tfrmpurchasefo::tfrmpurchasefo(int mode, QWidget *parent) : tdocframefo(parent)
{
    const tdocmode &row = purchasemoderow(mode);
    setmode(row);
    module_ = std::make_unique<tpurchasedocmodule>(row, purchasekindrow(row), connection(), transaction(),
                                                   makecontext(), makesettings(), this);
    setheader(module_->sqlpurchasecount, module_->sqlpurchase);
    build();
    updatelang();
    applyframeoptions();
    makereadonly(true);
    if (connection() && connection()->connected()) {
        module_->openlists();
        lbdivision_->load();
        lbcurrency_->load();
        wbuttonsdetail->doopenrecordset();
        headerscrolled();
    }
}

tfrmpurchasefo::~tfrmpurchasefo() { tstatfile1->writeBeforeDestroy(); }

void tfrmpurchasefo::message(const QString &t) { showmessagesound(t, {}, 1); }

QString tfrmpurchasefo::messagetext() const
{
    const tdocresult &r = module_->result();
    if (r.keys == QStringList{QStringLiteral("str_notfound")} ||
        r.keys == QStringList{QStringLiteral("str_productnotfound")})
        return r.detail + getstr(r.keys.first()); // "P9 : product not found."
    QStringList texts;
    for (const QString &key : r.keys)
        texts << getstr(key);
    QString t = texts.join(u' ');
    if (!r.detail.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + r.detail;
    return t;
}

kit::DbGrid *tfrmpurchasefo::makegrid(const char *name, kit::DataSet *ds, const char *const (*columns)[3], int count)
{
    auto *grid = new kit::DbGrid(this);
    grid->setObjectName(L(name));
    grid->setReturnMovesNext(true);
    std::vector<kit::GridColumn> cols;
    for (int i = 0; i < count; ++i) {
        kit::GridColumn g;
        g.field = L(columns[i][0]);
        switch (columns[i][1][0]) {
        case 'B':
            g.kind = kit::GridColumnKind::Button;
            g.returnpicks = true;
            g.onbutton = [](QString &value, bool &accepted) {
                if (tfrmfindmasterfo *f = frmfindproductfo())
                    accepted = f->findmaster(value);
            };
            break;
        case 'R':
            g.kind = kit::GridColumnKind::Real;
            break;
        case 'D':
            g.kind = kit::GridColumnKind::Date;
            break;
        case 'C':
            g.kind = kit::GridColumnKind::Check;
            break;
        case 'L':
            g.kind = kit::GridColumnKind::Lookup;
            g.showlookuptext = true;
            if (g.field == QLatin1String("unit")) {
                g.lookup = sqlunits_;
                g.showlookuptext = false;
                g.onbeforedropdown = [this] { fillunits(); };
            } else if (g.field == QLatin1String("departement")) {
                g.lookup = module_->sqldepartement;
            } else if (g.field == QLatin1String("taxid")) {
                g.lookup = module_->sqltaxes;
            } else if (g.field == QLatin1String("paymenttype")) {
                g.lookup = module_->sqlpayments;
            } else if (g.field == QLatin1String("purchaseexpid")) {
                g.lookup = module_->sqlexpenses;
            }
            break;
        default:
            g.kind = kit::GridColumnKind::Text;
        }
        if (g.field == QLatin1String("purchaseqty")) {
            g.minvalue = 0;
            g.maxvalue = 1e15;
        }
        cols.push_back(g);
    }
    grid->setDataSet(ds, std::move(cols));
    grid->horizontalHeader()->setStretchLastSection(true);
    saycellrefusals(grid);
    tstatfile1->keep(grid);
    return grid;
}

void tfrmpurchasefo::build()
{
    sqlunits_ = new kit::DataSet(QStringLiteral("sqlunits"), this);
    sqlunits_->addField(QStringLiteral("unit"), kit::FieldType::String, 10);
    sqlunits_->addField(QStringLiteral("description"), kit::FieldType::String, 100);
    sqlunits_->open();

    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    body->addWidget(buildheader());
    wpages = new QTabWidget(body);
    wpages->setObjectName(QStringLiteral("wpages"));
    wgrid = makegrid("wgrid", module_->sqlpurchasedetail, linecolumns, std::size(linecolumns));
    wgridreward = makegrid("wgridreward", module_->sqlRewardDetail, rewardcolumns, std::size(rewardcolumns));
    wgridtax = makegrid("wgridtax", module_->sqlextratax, taxcolumns, std::size(taxcolumns));
    wgridexpenses = makegrid("wgridexpenses", module_->sqlexpensesdetail, expensecolumns, std::size(expensecolumns));
    wgridpayments = makegrid("wgridpayments", module_->sqlpaymentdetail, paymentcolumns, std::size(paymentcolumns));
    for (kit::DbGrid *g : {wgrid, wgridreward, wgridtax, wgridexpenses, wgridpayments})
        wpages->addTab(g, QString());
    body->addWidget(wpages);
    body->addWidget(buildtotals());
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    addpicture(module_->sqlsupplier, QStringLiteral("image"), false);
    bindheader();
    bindlines();

    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    tkelvodatasources1 = new rules::tkelvodatasources(this);
    const std::pair<const char *, kit::DataSet *> sources[] = {
        {"dsPurchase", module_->sqlpurchase},
        {"dsPurchaseDetail", module_->sqlpurchasedetail},
        {"dsRewardDetail", module_->sqlRewardDetail},
        {"dsPaymentDetail", module_->sqlpaymentdetail},
        {"dsExpensesDetail", module_->sqlexpensesdetail},
        {"dsExtraTax", module_->sqlextratax},
        {"dsSupplier", module_->sqlsupplier},
        {"dsProduct", module_->sqlfindproduct},
        {"dsPoint", module_->sqlpoint},
        {"dsPayments", module_->sqlpayments},
        {"dsDivision", module_->sqldivision},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    };
    for (const auto &[name, ds] : sources) {
        sources_.push_back(std::make_unique<kelvo::tkelvodatasource>(L(name), ds));
        tkelvodatasources1->adddatasource(sources_.back().get());
    }
    TKelvo1->setDataSources(tkelvodatasources1);
    TKelvo1->ReportAction = reportaction();
    TKelvo1->setreportfilename(kit::apppath() + getreportfile(QLatin1String(mode()->reporttemplate)));
}

QWidget *tfrmpurchasefo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    auto add = [&](int row, int col, const char *labelname, QWidget *editor, int span = 1) {
        auto *l = new QLabel(w);
        l->setObjectName(L(labelname));
        g->addWidget(l, row, col);
        g->addWidget(editor, row, col + 1, 1, span);
    };
    auto edit = [w](const char *name) {
        auto *e = new kit::DbLineEdit(w);
        e->setObjectName(L(name));
        return e;
    };
    lbdivision_ = new kit::LookupBuffer(QStringLiteral("lbdivision"), this);
    lbdivision_->setDataSet(module_->sqldivision, {QStringLiteral("id"), QStringLiteral("description")});
    wdivision = new kit::DbLookupCombo(w);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdivision->setLookup(lbdivision_, QStringLiteral("id"), QStringLiteral("description"));
    lbcurrency_ = new kit::LookupBuffer(QStringLiteral("lbcurrency"), this);
    lbcurrency_->setDataSet(module_->sqlcurrency, {QStringLiteral("id"), QStringLiteral("name")});
    wcurrency = new kit::DbLookupCombo(w);
    wcurrency->setObjectName(QStringLiteral("wcurrency"));
    wcurrency->setLookup(lbcurrency_, QStringLiteral("id"), QStringLiteral("name"));
    wtransid = edit("wtransid");
    wdate = new kit::DbDateEdit(w);
    wdate->setObjectName(QStringLiteral("wdate"));
    wtime = edit("wtime");
    auto *supplierbox = new QWidget(w);
    auto *sh = new QHBoxLayout(supplierbox);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(1);
    wsupplierid = new kit::DbLineEdit(supplierbox);
    wsupplierid->setObjectName(QStringLiteral("wsupplierid"));
    btnsupplier = new QToolButton(supplierbox);
    btnsupplier->setObjectName(QStringLiteral("btnsupplier"));
    btnsupplier->setText(QStringLiteral("..."));
    btnsupplier->setFocusPolicy(Qt::NoFocus);
    wsuppliername = new QLineEdit(supplierbox);
    wsuppliername->setObjectName(QStringLiteral("wsuppliername"));
    wsuppliername->setReadOnly(true);
    wsuppliername->setFocusPolicy(Qt::NoFocus);
    sh->addWidget(wsupplierid, 1);
    sh->addWidget(btnsupplier);
    sh->addWidget(wsuppliername, 2);
    wratedefault = edit("wratedefault");
    wrateused = edit("wrateused");
    wmemo = edit("wmemo");
    wmemoedit = edit("wmemoedit");
    worderid = edit("worderid");
    wriid = edit("wriid");

    add(0, 0, "lbldivision", wdivision);
    add(1, 0, "lbltransid", wtransid);
    add(2, 0, "lbldate", wdate);
    add(3, 0, "lbltime", wtime);
    add(0, 2, "lblsupplier", supplierbox);
    add(1, 2, "lblcurrency", wcurrency);
    add(2, 2, "lblratedefault", wratedefault);
    add(3, 2, "lblrateused", wrateused);
    add(4, 0, "lblmemo", wmemo, 3);
    add(5, 0, "lblmemoedit", wmemoedit, 3);
    add(6, 0, "lblorderid", worderid);
    add(6, 2, "lblgoodsreceipt", wriid);
    if (!module_->purchasekind().hasgoodsreceipt) {
        wriid->hide();
        if (auto *l = w->findChild<QLabel *>(QStringLiteral("lblgoodsreceipt")))
            l->hide();
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return w;
}

QWidget *tfrmpurchasefo::buildtotals()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wtotals"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    int at = 0;
    auto add = [&](const char *labelname, QWidget *box) {
        auto *l = new QLabel(w);
        l->setObjectName(L(labelname));
        g->addWidget(l, at / 4, (at % 4) * 2);
        g->addWidget(box, at / 4, (at % 4) * 2 + 1);
        ++at;
    };
    wamtbrutto = totalbox(w, "wamtbrutto");
    wamtdisc = totalbox(w, "wamtdisc");
    wamttax = totalbox(w, "wamttax");
    wamtnetto = totalbox(w, "wamtnetto");
    wvaluedisc2 = new kit::DbLineEdit(w);
    wvaluedisc2->setObjectName(QStringLiteral("wvaluedisc2"));
    wamtexpenses = totalbox(w, "wamtexpenses");
    wpurchasenet = totalbox(w, "wpurchasenet");
    wamtpayment = totalbox(w, "wamtpayment");
    wpayable = totalbox(w, "wpayable");
    add("lblamtbrutto", wamtbrutto);
    add("lblamtdisc", wamtdisc);
    add("lblamttax", wamttax);
    add("lblamtnetto", wamtnetto);
    add("lblvaluedisc2", wvaluedisc2);
    add("lblamtexpenses", wamtexpenses);
    add("lblpurchasenet", wpurchasenet);
    add("lblamtpayment", wamtpayment);
    add("lblpayable", wpayable);
    return w;
}

void tfrmpurchasefo::updatelang()
{
    tdocframefo::updatelang();
    auto settext = [this](const char *name, const QString &t) {
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(t);
    };
    static const std::pair<const char *, const char *> labels[] = {
        {"lbldivision", "lbl_division"},     {"lbltransid", "lbl_transid"},
        {"lbldate", "lbl_date"},             {"lbltime", "lbl_time"},
        {"lblsupplier", "lbl_supplier"},     {"lblcurrency", "lbl_currency"},
        {"lblratedefault", "lbl_ratedefault"}, {"lblrateused", "lbl_rateused"},
        {"lblmemo", "lbl_memo"},             {"lblmemoedit", "lbl_memoedit"},
        {"lblgoodsreceipt", "lbl_goodsreceipt"}, {"lblamtdisc", "lbl_discount"},
        {"lblamtexpenses", "lbl_expenses"},  {"lblamtpayment", "lbl_payment"},
        {"lblpayable", "lbl_payable"},       {"lblamtnetto", "lbl_net"},
        {"lblpurchasenet", "lbl_total"},
    };
    for (const auto &[name, key] : labels)
        settext(name, getlabel(L(key)));
    settext("lblorderid", getstr(L(module_ && module_->purchasekind().receivesgoods ? "str_purchaseorder"
                                                                                      : "str_purchaserequisition")));
    settext("lblamtbrutto", getstr(QStringLiteral("str_gross")));
    settext("lblamttax", getstr(QStringLiteral("str_tax")));
    settext("lblvaluedisc2", getstr(QStringLiteral("str_valuedisc")));
    if (wpages) {
        wpages->setTabText(0, getstr(QStringLiteral("str_product")));
        wpages->setTabText(1, getstr(QStringLiteral("str_reward")));
        wpages->setTabText(2, getlabel(QStringLiteral("lbl_extratax")));
        wpages->setTabText(3, getstr(QStringLiteral("str_expenses")));
        wpages->setTabText(4, getlabel(QStringLiteral("lbl_payment")));
    }
    struct tgridtitles {
        kit::DbGrid *grid;
        const char *const (*columns)[3];
    };
    for (const tgridtitles &t : {tgridtitles{wgrid, linecolumns}, tgridtitles{wgridreward, rewardcolumns},
                                 tgridtitles{wgridtax, taxcolumns}, tgridtitles{wgridexpenses, expensecolumns},
                                 tgridtitles{wgridpayments, paymentcolumns}})
        if (t.grid)
            for (int c = 0; c < t.grid->columnCountDefined(); ++c)
                t.grid->setColumnHeader(c, getstr(L(t.columns[c][2])));
    if (TKelvo1) {
        const QString caption = getcaption(kind().captionkey);
        TKelvo1->DialogCaption = caption;
        TKelvo1->PreviewCaption = caption;
        TKelvo1->DesignCaption = caption;
    }
}

void tfrmpurchasefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    auto follow = [this, readonly](QWidget *w, const QString &lockright = {}) { followlock(w, readonly, lockright); };
    follow(wdivision, QLatin1String(docright::divisionlocked));
    follow(wtransid, moderightid(mode()->rights.autonumber));
    follow(wdate, QLatin1String(docright::datelocked));
    follow(wtime, QLatin1String(docright::datelocked));
    follow(wsupplierid, QStringLiteral("022003"));
    follow(wcurrency, QStringLiteral("005002"));
    follow(wratedefault, QStringLiteral("005002"));
    follow(wrateused, QStringLiteral("005002"));
    follow(wmemo);
    follow(wmemoedit);
    follow(worderid);
    follow(wriid);
    follow(wvaluedisc2);
    btnsupplier->setEnabled(!wsupplierid->isReadOnly());
    for (kit::DbGrid *g : {wgrid, wgridreward, wgridtax, wgridexpenses, wgridpayments}) {
        g->setEditable(!readonly);
        g->dataSet()->setReadOnly(readonly);
        for (int c = 0; c < g->columnCountDefined(); ++c) {
            const QString f = g->column(c).field;
            if (f == QLatin1String("snproduct") || f == QLatin1String("expireddate"))
                g->setColumnHidden(c, !module_->context().usesnproduct);
            g->gridmodel().setColumnReadOnly(c, f == QLatin1String("productname") ||
                                                    (g == wgrid && f == QLatin1String("netamount")));
        }
    }
    // orders take no payment discounts
    if (!module_->purchasekind().receivesgoods)
        for (int c = 0; c < wgridpayments->columnCountDefined(); ++c)
            if (wgridpayments->column(c).field == QLatin1String("discountvalue"))
                wgridpayments->setColumnHidden(c, true);
}

void tfrmpurchasefo::bindheader()
{
    kit::SqlQuery *h = module_->sqlpurchase;
    wdivision->setField(h, QStringLiteral("division"));
    wtransid->setField(h, QStringLiteral("purchaseid"));
    wdate->setField(h, QStringLiteral("purchasedate"));
    wtime->setField(h, QStringLiteral("purchasetime"));
    wsupplierid->setField(h, QStringLiteral("supplierid"));
    wcurrency->setField(h, QStringLiteral("currtrans"));
    wratedefault->setField(h, QStringLiteral("ratedefault"));
    wrateused->setField(h, QStringLiteral("rateused"));
    wmemo->setField(h, QStringLiteral("memo"));
    wmemoedit->setField(h, QStringLiteral("memoedit"));
    worderid->setField(h, QStringLiteral("orderid"));
    if (module_->purchasekind().hasgoodsreceipt)
        wriid->setField(h, QStringLiteral("goodreceiptid"));
    wvaluedisc2->setField(h, QStringLiteral("purchasevaluedisc"));
    // the number this new document drew goes back before another division is chosen
    wdivision->onbeforedropdown = [this] {
        module_->givebacknumber();
        lbdivision_->load();
        return true;
    };
    connect(btnsupplier, &QToolButton::clicked, this, [this] {
        kit::SqlQuery *hd = module_->sqlpurchase;
        tfrmfindmasterfo *finder = frmfindsupplierfo();
        if (!finder || !hd->editing())
            return;
        QString id = text(hd, "supplierid");
        if (finder->findmaster(id))
            hd->fieldByName(QStringLiteral("supplierid"))->enterText(id);
    });
    h->AfterScroll = [this](kit::DataSet &) { headerscrolled(); };
    h->AfterCancel = [this](kit::DataSet &) { approvaldone(); };
    auto previous = h->AfterOpen;
    h->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("division"))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->choosedivision(fl.asString()) == tdocentry::refused)
                    message(messagetext());
                lbdivision_->load();
            };
        if (kit::Field *f = on("purchaseid"))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &accept) {
                const QString typed = v.toString().trimmed();
                if (!typed.isEmpty() && typed != fl.asString() && module_->numberexists(typed)) {
                    message(getstr(QStringLiteral("str_transidexists")));
                    accept = false;
                }
            };
        if (kit::Field *f = on("supplierid"))
            f->ondataentered = [this](kit::Field &fl) {
                if (entering_)
                    return;
                entering_ = true;
                if (module_->entersupplier(fl.asString()) != tdocentry::ok && !module_->result().ok())
                    message(messagetext());
                entering_ = false;
                supplierentered();
            };
        if (kit::Field *f = on("currtrans"))
            f->ondataentered = [this](kit::Field &fl) {
                module_->entercurrency(fl.asString());
                getsummary();
            };
        for (const char *rate : {"ratedefault", "rateused"})
            if (kit::Field *f = on(rate))
                f->ondataentered = [this](kit::Field &) { module_->convertcurrency(); };
        if (kit::Field *f = on("purchasevaluedisc"))
            f->ondataentered = [this](kit::Field &) { getsummary(); };
    };
}

void tfrmpurchasefo::bindlines()
{
    kit::SqlQuery *d = module_->sqlpurchasedetail;
    for (kit::SqlQuery *q : {module_->sqlpurchasedetail, module_->sqlRewardDetail, module_->sqlextratax,
                             module_->sqlexpensesdetail, module_->sqlpaymentdetail}) {
        auto afterpost = q->AfterPost;
        q->AfterPost = [this, afterpost](kit::DataSet &ds) {
            if (afterpost)
                afterpost(ds);
            getsummary();
        };
        q->AfterDelete = [this](kit::DataSet &) { getsummary(); };
    }
    auto previous = d->AfterOpen;
    d->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("productname")))
            f->setReadOnly(true);
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        if (kit::Field *f = on("productid")) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                QString code = v.toString().trimmed();
                switch (module_->checkproduct(code)) {
                case tdocentry::notfound:
                case tdocentry::refused:
                    message(messagetext());
                    accept = false;
                    break;
                case tdocentry::duplicate:
                    v = QString();
                    break;
                default:
                    v = code;
                }
            };
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->enterproduct(fl.asString()) != tdocentry::ok && !module_->result().ok())
                    message(messagetext());
            };
        }
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->enterunit(fl.asString()) == tdocentry::refused)
                    message(messagetext());
            };
        for (const char *name : {"purchaseqty", "price", "percentdisc"})
            if (kit::Field *f = on(name))
                f->ondataentered = [this](kit::Field &) { module_->calcdisc(); };
        if (kit::Field *f = on("valuedisc"))
            f->ondataentered = [this](kit::Field &fl) { module_->typediscountvalue(fl.asFloat()); };
        for (const char *name : {"taxid", "purchasetax"})
            if (kit::Field *f = on(name))
                f->ondataentered = [this](kit::Field &) { module_->calctax(); };
        getsummary();
    };
    // the payments never exceed what is to be paid
    auto paymentsopen = module_->sqlpaymentdetail->AfterOpen;
    module_->sqlpaymentdetail->AfterOpen = [this, paymentsopen](kit::DataSet &ds) {
        if (paymentsopen)
            paymentsopen(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("debit")))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &) {
                kit::DataSet *p = module_->sqlpaymentdetail;
                const int type = p->fieldByName(QStringLiteral("paymenttype"))->asInteger();
                v = module_->limitpayment(v.toDouble(), fl.asFloat(), type);
            };
    };
}

void tfrmpurchasefo::fillunits()
{
    sqlunits_->close();
    sqlunits_->open();
    kit::SqlQuery *p = module_->sqlfindproduct;
    if (text(module_->sqlpurchasedetail, "productid").isEmpty() || !p->active() || p->isEmpty())
        return;
    const QString family = text(p, "groupunit");
    const QString defunit = text(p, "defunit");
    for (const UnitOfMeasure &u : module_->context().units) {
        if (u.unit != defunit && (family.isEmpty() || u.qtyfrom != family))
            continue;
        sqlunits_->append();
        sqlunits_->field(0)->setValue(u.unit);
        sqlunits_->field(1)->setValue(u.description);
        sqlunits_->post();
    }
    sqlunits_->first();
}

QString tfrmpurchasefo::totaltext() const
{
    return kit::formatFloat(module_->totals().total, displayrealformat());
}

void tfrmpurchasefo::getsummary()
{
    if (!wamtbrutto || !module_)
        return;
    const tpurchasetotals t = module_->totals();
    const QString format = displayrealformat();
    wamtbrutto->setText(kit::formatFloat(t.gross, format));
    wamtdisc->setText(kit::formatFloat(t.alldiscount, format));
    wamttax->setText(kit::formatFloat(t.tax, format));
    wamtnetto->setText(kit::formatFloat(t.netto, format));
    wamtexpenses->setText(kit::formatFloat(t.expenses, format));
    wpurchasenet->setText(kit::formatFloat(t.total, format));
    wamtpayment->setText(kit::formatFloat(t.payments, format));
    wpayable->setText(kit::formatFloat(t.payable, format));
}

void tfrmpurchasefo::supplierentered()
{
    kit::SqlQuery *s = module_->sqlsupplier;
    const QString id = text(module_->sqlpurchase, "supplierid");
    if (!id.isEmpty() && (!s->active() || s->paramValue(QStringLiteral("pid")).toString() != id)) {
        s->close();
        s->setParam(QStringLiteral("pid"), id);
        s->open();
    }
    wsuppliername->setText(!id.isEmpty() && s->active() && !s->isEmpty() ? text(s, "name") : QString());
    // the rates are shown only for a currency other than the company's
    const QString cur = text(module_->sqlpurchase, "currtrans");
    const bool other = !cur.isEmpty() && cur != module_->settings().defcurrency;
    wratedefault->setVisible(other);
    wrateused->setVisible(other);
    for (const char *name : {"lblratedefault", "lblrateused"})
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setVisible(other);
}

void tfrmpurchasefo::headerscrolled()
{
    kit::SqlQuery *h = module_->sqlpurchase;
    if (scrolling_ || saving_ || !h->active() || h->editing() || wbuttonsdetail->infind)
        return;
    scrolling_ = true;
    module_->showdetail();
    supplierentered();
    getsummary();
    scrolling_ = false;
}

// The list

tdocframefo::tlisttexts tfrmpurchasefo::listtexts() const
{
    const tpurchasedocmodule::tlisttexts l = module_->listtexts();
    return {l.countsql, l.headersql, l.binds};
}

void tfrmpurchasefo::listopened()
{
    kit::SqlQuery *h = module_->sqlpurchase;
    if (h->active() && !h->isEmpty() && !h->editing())
        h->last();
    headerscrolled();
}

// The bar's handlers

void tfrmpurchasefo::newrecord(tqvdbbutton &)
{
    makereadonly(false);
    module_->newdocument();
    wmemoedit->setEnabled(false);
    wpages->setCurrentIndex(0);
    supplierentered();
    getsummary();
    // the first empty one of division, number, supplier, else the lines
    if (text(module_->sqlpurchase, "division").isEmpty() && wdivision->focusPolicy() != Qt::NoFocus)
        wdivision->setFocus();
    else if (text(module_->sqlpurchase, "purchaseid").isEmpty() && !wtransid->isReadOnly())
        wtransid->setFocus();
    else if (text(module_->sqlpurchase, "supplierid").isEmpty())
        wsupplierid->setFocus();
    else
        wgrid->setFocus();
}

void tfrmpurchasefo::beforeeditrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (module_->savefailed())
        return; // after a failed save the entry goes on: no new approval, no new audit row
    kit::SqlQuery *h = module_->sqlpurchase;
    const QString id = text(h, "purchaseid");
    const bool own = text(h, "usercreate") == userid();
    if (!needright(moderightid(own ? "003" : "004"), id)) {
        bar.abortaction = true;
        return;
    }
    // the audit row is committed at once: it stays whether the edit is saved or cancelled
    if (module_->writeeditlog(totaltext()) && transaction())
        transaction()->commitRetaining();
}

void tfrmpurchasefo::editrecord(tqvdbbutton &)
{
    if (!module_->savefailed())
        module_->startedit();
    makereadonly(false);
    wmemoedit->setEnabled(module_->editingsaved());
}

void tfrmpurchasefo::beforecancelrecord(tqvdbbutton &bar)
{
    bar.abortaction = false;
    if (!needright(moderightid("007"), text(module_->sqlpurchase, "purchaseid"))) {
        bar.abortaction = true;
        return;
    }
    module_->givebacknumber();
}

void tfrmpurchasefo::cancelrecord(tqvdbbutton &bar)
{
    const bool failed = module_->savefailed();
    module_->aftercancel();
    makereadonly(true);
    if (failed) {
        bar.dorefresh();
        if (!module_->sqlpurchase->isEmpty())
            module_->sqlpurchase->last();
    }
    headerscrolled();
}

bool tfrmpurchasefo::checkbeforesave()
{
    getsummary();
    return true;
}

bool tfrmpurchasefo::savedocument()
{
    saving_ = true;
    const bool ok = module_->save();
    saving_ = false;
    if (!ok && module_->result().focus == QLatin1String("supplierid"))
        wsupplierid->setFocus();
    return ok;
}

QString tfrmpurchasefo::saveerror() const
{
    if (module_->result().key() == QLatin1String("str_rollbackmsg"))
        return module_->result().detail;
    return messagetext();
}

void tfrmpurchasefo::aftersave()
{
    makereadonly(true);
    wmemoedit->setEnabled(true);
    kit::SqlQuery *h = module_->sqlpurchase;
    if (h->active() && !h->isEmpty())
        h->gotoBookmark(h->bookmark());
    getsummary();
}

void tfrmpurchasefo::recordbeforedelete(tqvdbbutton &bar)
{
    bar.abortaction = true; // the module removes the header itself, with its rows, in one transaction
    kit::SqlQuery *h = module_->sqlpurchase;
    if (!h->active() || h->isEmpty())
        return;
    const bool own = text(h, "usercreate") == userid();
    if (!needright(moderightid(own ? "005" : "006"), text(h, "purchaseid")))
        return;
    if (!module_->deletedocument(totaltext())) {
        message(messagetext());
        return;
    }
    approvaldone();
    if (!h->isEmpty())
        h->last();
    headerscrolled();
}

void tfrmpurchasefo::printrecord(tqvdbbutton &)
{
    kit::SqlQuery *h = module_->sqlpurchase;
    if (!h->active() || h->isEmpty())
        return;
    const tpurchasetotals t = module_->totals();
    auto set = [this](const char *name, double value) {
        TKelvo1->setreportvariable(L(name), rules::EvalValue::real(value));
    };
    set("TotalGross", t.gross);
    set("TotalDiscount", t.alldiscount);
    set("TotalTax", t.tax);
    set("TotalExpenses", t.expenses);
    set("Total", t.total);
    set("Payment", t.payments);
    set("Payable", t.payable);
    TKelvo1->executereport(true);
}

void tfrmpurchasefo::onclose()
{
    for (kit::DataSet *q : module_->details())
        if (q->active() && q->editing())
            q->cancel();
    if (module_->sqlpurchase->active() && module_->sqlpurchase->editing())
        module_->sqlpurchase->cancel();
    tdocframefo::onclose();
}
