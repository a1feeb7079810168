#include "purchasing/frmpurchase.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmfinddocument.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/inputqtyhook.h"
#include "dataentry/pricehistory.h"
#include "dataentry/texim.h"
#include "inventory/frmproductlabel.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "dataentry/paymentref.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "purchasing/finderbox.h"
#include "purchasing/purchasemodes.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// A purchase's real payment (its payments less their discounts), a
// return's part still to be paid back (its total less the discounts and
// the payments).
double surplus(const tpurchasetotals &t, bool isreturn)
{
    return isreturn ? t.total - t.paymentdiscount - t.payments : t.payments - t.paymentdiscount;
}

QString L(const char *s) { return QString::fromLatin1(s); }

QVariant companyvalue(const char *column)
{
    return frmoptionsfo ? frmoptionsfo->companyvalue(L(column)) : QVariant();
}

tpurchasesettings makesettings()
{
    tpurchasesettings s;
    s.defcurrency = companyvalue("defcurrency").toString();
    return s;
}

// The goods lines' columns: the goods columns, then prices, taxes and the note.
const std::vector<tdoclinecolumn> linecolumns = [] {
    std::vector<tdoclinecolumn> c = purchasegoodscolumns();
    c.insert(c.end(), {
                          {"price", kit::GridColumnKind::Real, "str_price"},
                          {"grossamount", kit::GridColumnKind::Real, "str_gross", true},
    {"percentdisc", kit::GridColumnKind::Text, "str_discount"},
    {"valuedisc", kit::GridColumnKind::Real, "str_discount"},
    {"taxid", kit::GridColumnKind::Lookup, "str_tax"},
    {"purchasetax", kit::GridColumnKind::Real, "str_tax"},
                          {"netamount", kit::GridColumnKind::Real, "str_net", true},
                          {"memo", kit::GridColumnKind::Text, "str_memo"},
                      });
    return c;
}();

// The columns of the other grids: field, kind letter, title key.
using tcolumn = const char *const[3];
const tcolumn rewardcolumns[] = {
    {"departement", "L", "str_departement"}, {"productid", "B", "str_id"},          {"productname", "T", "str_name"},
    {"snproduct", "T", "str_serialnumber"},  {"expireddate", "D", "str_expireddate"},
    {"purchaseqty", "R", "str_quantity"},    {"unit", "L", "str_unit"},             {"price", "R", "str_price"},
    {"grossamount", "R", "str_gross"},       {"taxid", "L", "str_tax"},             {"purchasetax", "R", "str_tax"},
    {"netamount", "R", "str_net"},           {"memo", "T", "str_memo"},
};
// the extra tax's product is one of the goods lines' (their bases); its
// quantity, unit and base follow from them
const tcolumn taxcolumns[] = {
    {"productid", "X", "str_id"},      {"productname", "T", "str_name"}, {"purchaseqty", "R", "str_quantity"},
    {"unit", "T", "str_unit"},         {"grossamount", "R", "str_taxbase"}, {"taxid", "L", "str_tax"},
    {"purchasetax", "R", "str_tax"},
};
const tcolumn expensecolumns[] = {
    {"purchaseexpid", "L", "str_expenses"}, {"debit", "R", "str_amount"}, {"memo", "T", "str_memo"}};
const tcolumn paymentcolumns[] = {
    {"paymenttype", "L", "str_payment"},      {"debit", "R", "str_amount"},
    {"discountpercent", "R", "str_discount"}, {"discountvalue", "R", "str_discount"},
    {"duedate", "D", "str_duedate"},
    {"accepted", "C", "str_accepted"},        {"refpayment", "T", "str_reference"},
};

// The header's fields by the names the bar's find box lists them under.
const char *const headerlabels[][2] = {
    {"purchaseid", "str_transid"},        {"purchasedate", "str_transdate"},   {"earlydiscdays", "str_limitdiscdays"},
    {"earlydiscvalue", "str_discount"},   {"duedays", "str_duedays"},          {"supplierid", "str_supplier"},
    {"currtrans", "str_currency"},        {"purchaser", "str_purchaserid"},    {"memo", "str_memo"},
    {"memoedit", "str_memoedit"},         {"division", "str_division"},        {"printed", "str_printed"},
    {"shipment", "str_shipmentid"},       {"accepted", "str_productaccepted"}, {"paidinfull", "str_paidinfull"},
    {"usercreate", "str_usercreate"},     {"useredit", "str_useredit"},        {"orderid", "str_orderid"},
    {"goodreceiptid", "str_goodsreceiptid"},
};

} // namespace

tfrmpurchasefo::tfrmpurchasefo(QWidget *parent)
    : tfrmpurchasefo(windowmode(QLatin1String(purchasemode.modevariable)) == purchaseordermode.value
                         ? purchaseordermode.value
                         : purchasemode.value,
                     parent)
{
}

tfrmpurchasefo::tfrmpurchasefo(int mode, QWidget *parent) : tpurchaseframefo(parent)
{
    const tdocmode &row = purchasemoderow(mode);
    module_ = std::make_unique<tpurchasedocmodule>(row, purchasekindrow(row), connection(), transaction(),
                                                   purchasecontext(), makesettings(), this);
    startwindow(*module_);
}

tfrmpurchasefo::~tfrmpurchasefo() { tstatfile1->writeBeforeDestroy(); }

// The lookups of the grids' columns, the units from the product's chain.
namespace {
void lookups(tpurchasedocmodule &m, kit::GridColumn &g)
{
    if (g.field == QLatin1String("purchaseqty"))
        g.field = QLatin1String(m.qtycolumn());
    else if (g.field == QLatin1String("purchasetax"))
        g.field = QLatin1String(m.taxcolumn());
    else if (g.field == QLatin1String("debit"))
        g.field = QLatin1String(m.amountcolumn());
    if (g.kind == kit::GridColumnKind::Lookup && g.field != QLatin1String("unit")) {
        g.showlookuptext = true;
        if (g.field == QLatin1String("departement"))
            g.lookup = m.sqldepartement;
        else if (g.field == QLatin1String("taxid"))
            g.lookup = m.sqltaxes;
        else if (g.field == QLatin1String("paymenttype"))
            g.lookup = m.sqlpayments;
        else if (g.field == QLatin1String("purchaseexpid"))
            g.lookup = m.sqlexpenses;
    }
    if (g.field == QLatin1String(m.qtycolumn())) {
        g.minvalue = 0;
        g.maxvalue = 1e15;
    }
}
} // namespace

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
            if (g.field == QLatin1String("unit"))
                bindunitcolumn(g, module_->sqlfindproduct2); // a reward line's product's units
            break;
        case 'X':
            g.kind = kit::GridColumnKind::Lookup;
            g.lookup = module_->sqlextrataxdata;
            break;
        default:
            g.kind = kit::GridColumnKind::Text;
        }
        if (columns[i][1][0] != 'X')
            lookups(*module_, g);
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
    auto *body = new QSplitter(Qt::Vertical, wclient);
    body->setObjectName(QStringLiteral("tsplitter1"));
    body->addWidget(buildheader());
    wpages = new QTabWidget(body);
    wpages->setObjectName(QStringLiteral("wpages"));
    wgrid = linegrid(wpages, module_->sqlpurchasedetail, linecolumns, module_->sqlfindproduct,
                     [this](kit::GridColumn &g) { lookups(*module_, g); });
    wgrid->horizontalHeader()->setStretchLastSection(true);
    tstatfile1->keep(wgrid);
    wgridreward = makegrid("wgridreward", module_->sqlRewardDetail, rewardcolumns, std::size(rewardcolumns));
    // a reward's serial and expiry only where the company keeps serials
    for (int c = 0; c < wgridreward->columnCountDefined(); ++c)
        if (const QString f = wgridreward->column(c).field;
            f == QLatin1String("snproduct") || f == QLatin1String("expireddate"))
            wgridreward->setColumnHidden(c, !module_->context().usesnproduct);
    wgridtax = makegrid("wgridtax", module_->sqlextratax, taxcolumns, std::size(taxcolumns));
    wgridexpenses = makegrid("wgridexpenses", module_->sqlexpensesdetail, expensecolumns, std::size(expensecolumns));
    wgridpayments = makegrid("wgridpayments", module_->sqlpaymentdetail, paymentcolumns, std::size(paymentcolumns));
    auto *f11 = new QShortcut(QKeySequence(Qt::Key_F11), wgridpayments);
    f11->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f11, &QShortcut::activated, this, [this] { fillremainder(); });
    for (kit::DbGrid *g : {wgridreward, wgridtax, wgridexpenses, wgridpayments})
        bindrows(g); // their rows started and removed by the keys, as the lines'
    // A reward line the keys or the save cannot post says why (no product,
    // no value) and stays as typed: a save is not refused unsaid.
    wgridreward->postrow = [this] {
        kit::DataSet *r = module_->sqlRewardDetail;
        if (!module_->postreward() && !module_->result().ok())
            message(messagetext());
        return !r->editing();
    };
    // Leaving the expense or payment grid settles the row being typed:
    // kept when it has its kind (type) and an amount of 0 or more (above 0
    // for a payment), else dropped.
    const auto settlerow = [this](kit::DataSet *ds, const char *kind, bool positive) {
        return [this, ds, kind, positive] {
            const kit::Field *k = ds->findField(L(kind));
            const kit::Field *a = ds->findField(L(module_->amountcolumn()));
            const double amount = a ? a->asFloat() : 0;
            leaverow(ds, k && !k->isNull() && !k->asString().isEmpty() && (positive ? amount > 0 : amount >= 0));
            showtotals();
        };
    };
    postlinewhenleaving(wgridexpenses, module_->sqlexpensesdetail,
                        settlerow(module_->sqlexpensesdetail, "purchaseexpid", false));
    postlinewhenleaving(wgridpayments, module_->sqlpaymentdetail,
                        settlerow(module_->sqlpaymentdetail, "paymenttype", true));
    // the lines, reward goods, expenses, extra taxes, the terms (a return
    // has its invoice's in the header) and the payments: Ctrl+1 .. Ctrl+6
    for (kit::DbGrid *g : {wgrid, wgridreward, wgridexpenses, wgridtax})
        wpages->addTab(g, QString());
    if (wtop)
        wpages->addTab(wtop, QString());
    wpages->addTab(buildpaypage(), QString());
    connect(wpages, &QTabWidget::currentChanged, this, &tfrmpurchasefo::pagechosen);
    body->addWidget(wpages);
    body->addWidget(buildtotals());
    body->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(wclient);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    tstatfile1->keep(body);
    addpicture(module_->sqlsupplier, QStringLiteral("image"), false);
    buildpopup();
    bindheader();
    bindlines();
    buildreports({
        {"dsPurchase", module_->sqlpurchase},
        {"dsPurchaseDetail", module_->sqlpurchasedetail},
        {"dsRewardDetail", module_->sqlRewardDetail},
        {"dsPaymentDetail", module_->sqlpaymentdetail},
        {"dsExpensesDetail", module_->sqlexpensesdetail},
        {"dsExtraTax", module_->sqlextratax},
        {"dsSupplier", module_->sqlsupplier},
        {"dsProduct", module_->sqlfindproduct},
        {"dsPoint", module_->sqlpoint},
        {"dsPurchaseGroup", module_->sqlPurchaseGroup},
        {"dsPurchaseGroupSN", module_->sqlPurchaseGroupSN},
        {"dsPayments", module_->sqlpayments},
        {"dsDivision", module_->sqldivision},
        {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr},
        {"dsUser", frmoptionsfo ? frmoptionsfo->sqluser : nullptr},
    });
}

QWidget *tfrmpurchasefo::buildheader()
{
    auto *w = new QWidget(this);
    w->setObjectName(QStringLiteral("wheader"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(4, 4, 4, 4);
    buildlookups(w);
    QWidget *supplierbox = buildsupplier(w);
    wmemo = lineeditor(w, "wmemo", "memo");
    wmemoedit = lineeditor(w, "wmemoedit", "memoedit");
    worderid = lineeditor(w, "worderid", "orderid");
    wriid = lineeditor(w, "wriid", module_->purchasekind().hasgoodsreceipt ? "goodreceiptid" : "");
    // the take-over boxes with their finder buttons
    QWidget *orderbox = finderbox(w, worderid, btnorderid, "btnorderid");
    QWidget *receiptbox = finderbox(w, wriid, btnriid, "btnriid");

    place(g, 0, 0, "lbldivision", "lbl_division", wdivision);
    place(g, 1, 0, "lbltransid", "lbl_transid", wtransid);
    place(g, 2, 0, "lbldate", "lbl_date", wdate);
    place(g, 3, 0, "lbltime", "lbl_time", wtime);
    // the supplier's code, finder and name share one labelled row rather
    // than a box of their own, as do the purchaser's below
    place(g, 0, 2, "lblsupplier", "lbl_supplier", supplierbox);
    place(g, 1, 2, "lblcurrency", "lbl_currency", wcurrency);
    place(g, 2, 2, "lblratedefault", "lbl_ratedefault", wratedefault);
    place(g, 3, 2, "lblrateused", "lbl_rateused", wrateused);
    place(g, 4, 0, "lblmemo", "lbl_memo", wmemo, 3);
    place(g, 5, 0, "lblmemoedit", "lbl_memoedit", wmemoedit, 3);
    place(g, 6, 0, "lblorderid",
        module_->purchasekind().receivesgoods ? "str_purchaseorder" : "str_purchaserequisition", orderbox);
    place(g, 6, 2, "lblgoodsreceipt", "lbl_goodsreceipt", receiptbox);
    if (!module_->purchasekind().hasgoodsreceipt) {
        wriid->hide();
        receiptbox->hide();
        if (auto *l = w->findChild<QLabel *>(QStringLiteral("lblgoodsreceipt")))
            l->hide();
    }
    buildparty(w, g);
    buildmarks(w, g);
    if (module_->isreturn()) {
        worderid->hide();
        orderbox->hide();
        if (auto *l = w->findChild<QLabel *>(QStringLiteral("lblorderid")))
            l->hide();
        bindreturn(w, g);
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
    auto place = [&](const char *labelname, const char *key, QWidget *box) {
        g->addWidget(textlabel(w, labelname, key), at / 4, (at % 4) * 2);
        g->addWidget(box, at / 4, (at % 4) * 2 + 1);
        ++at;
    };
    auto add = [&](const char *labelname, const char *key, const char *name, double tpurchasetotals::*value) {
        QLineEdit *e = addtotal(w, {name, [this, value] {
                                        return kit::formatFloat(module_->totals().*value, realformat());
                                    }});
        place(labelname, key, e);
        return e;
    };
    add("lblamtitem", "lbl_amountitem", "wamtitem", &tpurchasetotals::qty);
    wamtbrutto = add("lblamtbrutto", "lbl_gross", "wamtbrutto", &tpurchasetotals::gross);
    // the lines' discounts; with the document's own below
    wamtdisc = add("lblamtdisc", "lbl_discount", "wamtdisc", &tpurchasetotals::discount);
    wamttax = add("lblamttax", "lbl_tax", "wamttax", &tpurchasetotals::tax);
    wamtnetto = add("lblamtnetto", "lbl_net", "wamtnetto", &tpurchasetotals::netto);
    wpercentdisc2 = headereditor<kit::DbLineEdit>(w, "wpercentdisc2", L(module_->headerpercentcolumn()));
    place("lblpercentdisc2", "lbl_discount", wpercentdisc2);
    wvaluedisc2 = headereditor<kit::DbLineEdit>(w, "wvaluedisc2", L(module_->headervaluecolumn()));
    place("lblvaluedisc2", "lbl_discount", wvaluedisc2);
    add("lblamtalldisc", "lbl_discounttotal", "wamtalldisc", &tpurchasetotals::alldiscount);
    wamtexpenses = add("lblamtexpenses", "lbl_others", "wamtexpenses", &tpurchasetotals::expenses);
    wpurchasenet = add("lblpurchasenet", "lbl_grandtotal", "wpurchasenet", &tpurchasetotals::total);
    wamtpayment = add("lblamtpayment", "lbl_payment", "wamtpayment", &tpurchasetotals::payments);
    wpayable = add("lblpayable", "lbl_balance", "wpayable", &tpurchasetotals::payable);
    wpurchasepoint = new QLineEdit(w);
    wpurchasepoint->setObjectName(QStringLiteral("wpurchasepoint"));
    follow(wpurchasepoint);
    connect(wpurchasepoint, &QLineEdit::editingFinished, this, [this] { pointsentered(); });
    place("lblpurchasepoint", "lbl_point", wpurchasepoint);
    wamtpointbefore = addtotal(w, {"wamtpointbefore", [this] {
                                       return kit::formatFloat(pointsbefore_, realformat());
                                   }});
    place("lblamtpointbefore", "lbl_pointbalance", wamtpointbefore);
    wamtallpoint = addtotal(w, {"wamtallpoint", [this] {
                                    const double p = module_->points();
                                    return kit::formatFloat(pointsbefore_ + (module_->isreturn() ? -p : p),
                                                            realformat());
                                }});
    place("lblamtallpoint", "lbl_totalpoint", wamtallpoint);
    wamtrewarditem = add("lblamtrewarditem", "lbl_amountitem", "wamtrewarditem", &tpurchasetotals::rewardqty);
    wamtrewardbrutto = add("lblamtrewardbrutto", "lbl_gross", "wamtrewardbrutto", &tpurchasetotals::rewardgross);
    wamtrewardtax = add("lblamtrewardtax", "lbl_tax", "wamtrewardtax", &tpurchasetotals::rewardtax);
    wamtrewardnetto = add("lblamtrewardnetto", "lbl_net", "wamtrewardnetto", &tpurchasetotals::rewardnet);
    return w;
}

// The payments' grid over the document's total, its payments, the payment
// discounts taken and what they come to: a purchase's real payment (the
// payments less their discounts), a return's part still to be paid back
// (the total less the discounts and the payments).
QWidget *tfrmpurchasefo::buildpaypage()
{
    wpaytab = new QWidget(this);
    wpaytab->setObjectName(module_->isreturn() ? QStringLiteral("wpaymentpage") : QStringLiteral("wpaytab"));
    auto *v = new QVBoxLayout(wpaytab);
    v->setContentsMargins(0, 0, 0, 0);
    wgridpayments->setParent(wpaytab);
    v->addWidget(wgridpayments, 1);
    auto *boxes = new QWidget(wpaytab);
    auto *g = new QGridLayout(boxes);
    g->setContentsMargins(4, 2, 4, 2);
    const bool ret = module_->isreturn();
    int at = 0;
    auto add = [&](const char *labelname, const char *key, const char *name, std::function<double()> value) {
        QLineEdit *e = addtotal(boxes, {name, [this, value] { return kit::formatFloat(value(), realformat()); }});
        g->addWidget(textlabel(boxes, labelname, key), 0, at * 2);
        g->addWidget(e, 0, at * 2 + 1);
        ++at;
        return e;
    };
    wpurchasenet2 = add("lblpurchasenet2", ret ? "lbl_returntotal" : "lbl_paymenttotal", "wpurchasenet2",
                        [this] { return module_->totals().total; });
    wamtpayment2 = add("lblamtpayment2", "lbl_payment", "wamtpayment2", [this] { return module_->totals().payments; });
    wcashdisc = add("lblcashdisc", "lbl_paymentdisc", "wcashdisc",
                    [this] { return module_->totals().paymentdiscount; });
    wsurplus = add("lblsurplus", ret ? "lbl_paymentchange" : "lbl_realpayment", "wsurplus", [this, ret] {
        return surplus(module_->totals(), ret);
    });
    v->addWidget(boxes);
    return wpaytab;
}

// The marks and the date the goods were accepted, bound to the header and
// shown only: a later document, the save and the printing set them.
void tfrmpurchasefo::buildmarks(QWidget *w, QGridLayout *g)
{
    auto check = [&](const char *name, const char *field) {
        auto *c = new kit::DbCheckBox(w);
        c->setObjectName(L(name));
        c->setField(headerset(), L(field));
        kit::showonly(c);
        return c;
    };
    auto *marks = new QWidget(w);
    auto *mh = new QHBoxLayout(marks);
    mh->setContentsMargins(0, 0, 0, 0);
    // a return's goods accepted stand where an order's taken-over mark does
    if (module_->isreturn())
        waccepted = check("waccepted", "accepted");
    else
        wbought = check("wbought", "kind");
    wprinted = check("wprinted", "printed");
    wpaidinfull = check("wpaidinfull", "paidinfull");
    for (QWidget *c : std::initializer_list<QWidget *>{module_->isreturn() ? static_cast<QWidget *>(waccepted) : wbought,
                                                       wprinted, wpaidinfull})
        mh->addWidget(c);
    mh->addStretch(1);
    wdateaccepted = new kit::DbDateEdit(w);
    wdateaccepted->setObjectName(QStringLiteral("wdateaccepted"));
    wdateaccepted->setField(headerset(), QStringLiteral("dateaccepted"));
    kit::showonly(wdateaccepted);
    g->addWidget(marks, 13, 0, 1, 2);
    g->addWidget(textlabel(w, "lbldateaccepted", "lbl_dateaccepted"), 13, 2);
    g->addWidget(wdateaccepted, 13, 3);
}

// The points typed: on the document's point row (a return's held to what
// its invoice earned), the field showing what was taken.
void tfrmpurchasefo::pointsentered()
{
    if (readonly() || !module_->sqlpurchase->editing())
        return;
    const QString text = wpurchasepoint->text().trimmed();
    std::optional<double> typed;
    try {
        typed = text.isEmpty() ? std::optional<double>(0) : kit::parseTypedFloat(text);
    } catch (const kit::FormatError &) {
        typed.reset();
    }
    if (!typed) {
        message(getstr(QStringLiteral("str_invalidnumber")) + u' ' + text);
        wpurchasepoint->setText(kit::formatFloat(module_->points(), realformat()));
        return;
    }
    // points earned or taken back are never below zero; an empty box is
    // none at all
    if (*typed < 0) {
        message(getstr(QStringLiteral("str_pointnegative")));
        wpurchasepoint->setText(kit::formatFloat(module_->points(), realformat()));
        return;
    }
    const double taken = module_->enterpoints(*typed);
    wpurchasepoint->setText(kit::formatFloat(taken, realformat()));
    showtotals();
}

void tfrmpurchasefo::updatelang()
{
    tdocframefo::updatelang();
    if (wpages) {
        // each page's caption says its Ctrl key; the lines take the first
        // page (the summary stands below the pages)
        const auto caption = [this](QWidget *page, const QString &text) {
            const int i = wpages->indexOf(page);
            wpages->setTabText(i, text + QStringLiteral(" (C+%1)").arg(i + 1));
        };
        caption(wgrid, getstr(QStringLiteral("str_product")));
        caption(wgridreward, getlabel(QStringLiteral("lbl_rewardandpoint")));
        caption(wgridexpenses, getlabel(QStringLiteral("lbl_expenses")));
        caption(wgridtax, getlabel(QStringLiteral("lbl_extratax")));
        if (wtop)
            caption(wtop, getlabel(QStringLiteral("lbl_termofpayment")));
        // an order's payments are its down payments
        caption(wpaytab, getlabel(module_->purchasekind().receivesgoods || module_->purchasekind().isreturn
                                            ? QStringLiteral("lbl_payment")
                                            : QStringLiteral("lbl_downpayment")));
    }
    // what a return leaves owed is taken off the supplier's balance
    if (module_->isreturn())
        if (auto *l = findChild<QLabel *>(QStringLiteral("lblpayable")))
            l->setText(getlabel(QStringLiteral("lbl_balance")) + QStringLiteral(" (-)"));
    if (wperinvoice)
        wperinvoice->setText(getlabel(QStringLiteral("lbl_perinvoice")));
    if (wbought)
        wbought->setText(getlabel(QStringLiteral("lbl_bought")));
    if (waccepted)
        waccepted->setText(getlabel(QStringLiteral("lbl_productaccepted")));
    if (wprinted) {
        wprinted->setText(getlabel(QStringLiteral("lbl_printed")));
        wpaidinfull->setText(getlabel(QStringLiteral("lbl_paidinfull")));
    }
    // F11 in the payments pays what is left
    if (wamtpayment2)
        wamtpayment2->setToolTip(getstr(QStringLiteral("str_autopay")));
    // the early discount and the document's own in percent
    for (const char *name : {"lblearlydiscvalue", "lblpercentdisc2"})
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setText(getlabel(QStringLiteral("lbl_discount")) + QStringLiteral(" (%)"));
    if (auto *b = findChild<QGroupBox *>(QStringLiteral("wframetop")))
        b->setTitle(getlabel(QStringLiteral("lbl_termofpayment")));
    if (auto *b = findChild<QGroupBox *>(QStringLiteral("wreturndetail")))
        b->setTitle(getstr(QStringLiteral("str_detailreturned")));
    if (tpopupmenu1) {
        if (inventorybalance)
            inventorybalance->setText(getlabel(QStringLiteral("lbl_inventorybalance")));
        if (purchaseprice)
            purchaseprice->setText(getlabel(QStringLiteral("lbl_purchasepricehistory")));
        if (printlabel)
            printlabel->setText(getlabel(QStringLiteral("lbl_printlabel")));
        if (batchsn)
            batchsn->setText(getlabel(QStringLiteral("lbl_inputbatchsn")));
        if (exim)
            exim->setText(getlabel(QStringLiteral("lbl_exim2")));
        menuinputqty->setText(getlabel(QStringLiteral("lbl_inputqty")));
    }
    struct tgridtitles {
        kit::DbGrid *grid;
        const char *const (*columns)[3];
    };
    for (const tgridtitles &t : {tgridtitles{wgridreward, rewardcolumns}, tgridtitles{wgridtax, taxcolumns},
                                 tgridtitles{wgridexpenses, expensecolumns},
                                 tgridtitles{wgridpayments, paymentcolumns}})
        if (t.grid)
            for (int c = 0; c < t.grid->columnCountDefined(); ++c)
                t.grid->setColumnHeader(c, getstr(L(t.columns[c][2])) + percentsuffix(t.grid->column(c).field));
    // the discount text and the tax chosen are percents
    for (int c = 0; c < wgrid->columnCountDefined(); ++c) {
        const QString f = wgrid->column(c).field, suffix = percentsuffix(f);
        if (suffix.isEmpty())
            continue;
        const QString title = wgrid->model()->headerData(c, Qt::Horizontal).toString() + suffix;
        wgrid->setColumnHeader(c, title);
        if (kit::Field *field = module_->sqlpurchasedetail->findField(f))
            field->setDisplayLabel(title);
    }
    fieldlabels(*module_->sqlpurchase);
    fieldlabels(*module_->sqlpurchasedetail);
}

void tfrmpurchasefo::fieldlabels(kit::DataSet &ds)
{
    if (&ds == module_->sqlpurchase) {
        for (const auto &[field, key] : headerlabels)
            if (kit::Field *f = ds.findField(L(field)))
                f->setDisplayLabel(getstr(L(key)));
        if (kit::Field *f = ds.findField(QStringLiteral("supplierid")); f && module_->isreturn())
            f->setDisplayLabel(getstr(QStringLiteral("str_supplierid")));
        // the orders and goods receipts taken over are a purchase's own
        const bool purchase = module_->purchasekind().hasgoodsreceipt && !module_->isreturn();
        for (const char *field : {"orderid", "goodreceiptid"})
            if (kit::Field *f = ds.findField(L(field)))
                f->setVisible(purchase);
    } else if (&ds == module_->sqlpurchasedetail && wgrid) {
        // a line's fields by their columns' titles
        for (int c = 0; c < wgrid->columnCountDefined(); ++c)
            if (kit::Field *f = ds.findField(wgrid->column(c).field))
                f->setDisplayLabel(wgrid->model()->headerData(c, Qt::Horizontal).toString());
    }
}

QString tfrmpurchasefo::percentsuffix(const QString &field)
{
    return field == QLatin1String("taxid") || field == QLatin1String("percentdisc") ||
                   field == QLatin1String("discountpercent")
               ? QStringLiteral(" (%)")
               : QString();
}

void tfrmpurchasefo::makereadonly(bool readonly)
{
    tdocframefo::makereadonly(readonly);
    if (!btnsupplier)
        return;
    if (btnpurchaseidref) {
        btnpurchaseidref->setEnabled(!readonly && wperinvoice->isChecked());
        wperinvoice->setEnabled(!readonly);
    }
    btnsupplier->setEnabled(!wsupplierid->isReadOnly());
    btnorderid->setEnabled(!worderid->isReadOnly());
    btnriid->setEnabled(!wriid->isReadOnly());
    if (exim)
        exim->setEnabled(!readonly);
    btnpurchaser->setEnabled(!wpurchaserid->isReadOnly());
    // the columns the user's rights hold in every state: the departement of
    // the lines and reward goods, a payment's type, an expense's kind
    const bool returning = module_->isreturn();
    const bool departementheld = !returning && userright(QStringLiteral("004003"));
    const auto held = [&](kit::DbGrid *g, const QString &f) {
        return (departementheld && f == QLatin1String("departement") && (g == wgrid || g == wgridreward)) ||
               (!returning && g == wgridpayments && f == QLatin1String("paymenttype") &&
                userright(QStringLiteral("009003"))) ||
               (!returning && g == wgridexpenses && f == QLatin1String("purchaseexpid") &&
                userright(QStringLiteral("028005")));
    };
    for (int c = 0; c < wgrid->columnCountDefined(); ++c)
        if (held(wgrid, wgrid->column(c).field))
            wgrid->gridmodel().setColumnReadOnly(c, true);
    for (kit::DbGrid *g : {wgridreward, wgridtax, wgridexpenses, wgridpayments}) {
        g->setEditable(!readonly);
        g->dataSet()->setReadOnly(readonly);
        for (int c = 0; c < g->columnCountDefined(); ++c) {
            const QString f = g->column(c).field;
            // an extra tax's quantity, unit and base are its product's
            const bool fixed = f == QLatin1String("productname") ||
                               (g == wgridtax && (f == QLatin1String(module_->qtycolumn()) ||
                                                  f == QLatin1String("unit") || f == QLatin1String("grossamount"))) ||
                               (g == wgridreward && (f == QLatin1String("grossamount") ||
                                                     f == QLatin1String("netamount"))) ||
                               // a reward sent back goes out under a serial and
                               // its expiry from the stock, chosen by the window
                               (g == wgridreward && returning &&
                                (f == QLatin1String("snproduct") || f == QLatin1String("expireddate"))) ||
                               held(g, f);
            g->gridmodel().setColumnReadOnly(c, fixed);
        }
    }
    // orders take no payment discounts
    if (!module_->purchasekind().receivesgoods)
        for (int c = 0; c < wgridpayments->columnCountDefined(); ++c)
            if (wgridpayments->column(c).field == QLatin1String("discountvalue") ||
                wgridpayments->column(c).field == QLatin1String("discountpercent"))
                wgridpayments->setColumnHidden(c, true);
}

void tfrmpurchasefo::bindheader()
{
    connect(btnorderid, &QToolButton::clicked, this, &tfrmpurchasefo::worderid_onexecute);
    connect(btnriid, &QToolButton::clicked, this, &tfrmpurchasefo::wriid_onexecute);
    // Return in an empty take-over box opens its finder.
    returnopensfinder(worderid, [this] { btnorderid->click(); });
    returnopensfinder(wriid, [this] { btnriid->click(); });
    returnopensfinder(wpurchaserid, [this] { btnpurchaser->click(); });
    bindcommonheader();
}

void tfrmpurchasefo::bindheaderfields(kit::DataSet &ds)
{
    fieldlabels(ds);
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on("currtrans"))
        f->ondataentered = [this](kit::Field &fl) {
            module_->entercurrency(fl.asString());
            showrates();
            showtotals();
        };
    if (kit::Field *f = on("purchaser"))
        f->ondataentered = [this](kit::Field &fl) {
            if (module_->enterpurchaser(fl.asString()) == tdocentry::notfound) {
                message(messagetext());
                wpurchaserid->setFocus();
            }
            shownpurchaser();
        };
    for (const char *term : {"earlydiscvalue", "earlydiscdays", "duedays"})
        if (kit::Field *f = on(term))
            f->ondataentered = [this](kit::Field &) { showbalance(); };
    if (kit::Field *f = on(module_->headervaluecolumn()))
        f->ondataentered = [this](kit::Field &) {
            module_->enterheadervalue();
            showtotals();
        };
    if (kit::Field *f = on(module_->headerpercentcolumn()))
        f->ondataentered = [this](kit::Field &) {
            module_->enterheaderpercent();
            showtotals();
        };
    if (kit::Field *f = on("purchaseidref"); f && module_->isreturn())
        f->ondataentered = [this](kit::Field &fl) { takeover(fl.asString()); };
    // orders (requisitions into an order) and goods receipts taken over
    // a source refused leaves the field as it was
    for (const char *c : {"orderid", "goodreceiptid"})
        if (kit::Field *f = on(c))
            f->onsetvalue = [this](kit::Field &fl, QVariant &, bool &) { sourcebefore_ = fl.asString(); };
    auto takesources = [this](tdocentry (tpurchasedocmodule::*take)(const QString &)) {
        return [this, take](kit::Field &fl) {
            if ((*module_.*take)(fl.asString()) == tdocentry::refused) {
                message(messagetext());
                fl.setAsString(sourcebefore_);
            }
            supplierentered();
            showtotals();
        };
    };
    if (kit::Field *f = on("orderid"); f && !module_->isreturn())
        f->ondataentered = takesources(&tpurchasedocmodule::takeoverorders);
    if (kit::Field *f = on("goodreceiptid"); f && module_->purchasekind().hasgoodsreceipt)
        f->ondataentered = takesources(&tpurchasedocmodule::takeoverreceipts);
}

void tfrmpurchasefo::bindlines()
{
    kit::SqlQuery *d = module_->sqlpurchasedetail;
    for (kit::SqlQuery *q : {module_->sqlpurchasedetail, module_->sqlRewardDetail, module_->sqlextratax,
                             module_->sqlexpensesdetail, module_->sqlpaymentdetail}) {
        auto afterpost = q->AfterPost;
        const bool goods = q == module_->sqlpurchasedetail;
        q->AfterPost = [this, afterpost, goods](kit::DataSet &ds) {
            if (afterpost)
                afterpost(ds);
            if (goods)
                module_->followheaderpercent();
            showtotals();
            showbalance();
        };
        q->AfterDelete = [this, goods](kit::DataSet &) {
            if (goods)
                module_->followheaderpercent();
            showtotals();
        };
    }
    auto previous = d->AfterOpen;
    d->AfterOpen = [this, previous](kit::DataSet &ds) {
        if (previous)
            previous(ds);
        fieldlabels(ds);
        // a return's serial from its own list
        bindproduct(ds, [this] { module_->fillreturnserial(false); });
        auto on = [&ds](const char *name) { return ds.findField(L(name)); };
        // A product written by the line import fills its line as a typed
        // one: name, unit, cost price and tax, with the messages of a code
        // that is no product or a service. The file's own columns after the
        // product (a price, a unit) are written over them.
        if (kit::Field *f = on("productid"); f && !module_->isreturn())
            f->onchange = [this](kit::Field &fl) {
                const QString code = fl.asString().trimmed();
                if (!importingrow_ || fillingimport_ || code.isEmpty())
                    return;
                QScopedValueRollback<bool> filling(fillingimport_, true);
                if (module_->enterproduct(code) != tdocentry::ok && !module_->result().ok())
                    message(messagetext());
            };
        if (kit::Field *f = on("unit"))
            f->ondataentered = [this](kit::Field &fl) {
                if (module_->enterunit(fl.asString()) == tdocentry::refused)
                    message(messagetext());
                // the quantity held to the maximum stock in the new unit, without a question
                kit::Field *q = module_->sqlpurchasedetail->fieldByName(L(module_->qtycolumn()));
                const double limited = module_->isreturn() ? module_->limitreturnqty(q->asFloat())
                                                           : module_->limitqty(q->asFloat(), false);
                if (limited != q->asFloat())
                    q->setAsFloat(limited);
            };
        if (kit::Field *f = on("unit"))
            f->onsetvalue = [this](kit::Field &, QVariant &, bool &accept) {
                if (consumedwarned_ && !askconsumed())
                    accept = false;
            };
        if (kit::Field *f = on(module_->qtycolumn()))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                if (consumedwarned_ && !askconsumed()) {
                    accept = false;
                    return;
                }
                bool number = false;
                const double typed = v.toDouble(&number);
                if (!number)
                    return;
                if (!module_->isreturn()) {
                    v = module_->limitqty(typed);
                    return;
                }
                // nothing there to send back (no stock, or a serial number
                // not in the list) is told, and the line keeps 0
                const double r = module_->limitreturnqty(typed);
                if (!(r > 0))
                    showmessagesound(getstr(QStringLiteral("str_notzero")), getcaption(QStringLiteral("cap_error")), 1);
                v = r > 0 ? r : 0.0;
            };
        // a return's serial number entered holds the quantity to its balance
        if (kit::Field *f = on("snproduct"); f && module_->isreturn())
            f->ondataentered = [this](kit::Field &) {
                kit::Field *q = module_->sqlpurchasedetail->fieldByName(L(module_->qtycolumn()));
                const double limited = std::max(0.0, module_->limitreturnqty(q->asFloat()));
                if (limited != q->asFloat())
                    q->setAsFloat(limited);
            };
        // A serial typed on a line without a product is one more of the
        // line before; in batch entry it posts its line and the next one
        // waits in the serial column.
        if (kit::Field *f = on("snproduct"); f && !module_->isreturn()) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                if (module_->serialonotherline(v.toString())) {
                    message(getstr(QStringLiteral("str_duplicatesn")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &fl) {
                module_->continuelastline();
                showtotals();
                if (batchsn && batchsn->isChecked() && !fl.asString().isEmpty() &&
                    wgrid->focusedField() == QLatin1String("snproduct"))
                    QTimer::singleShot(0, wgrid, [this] { nextbatchline(); });
            };
        }
        // a price above the cost price of the line's unit is asked about
        if (kit::Field *f = on("price"))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &) {
                bool number = false;
                const double typed = v.toDouble(&number);
                if (number)
                    v = module_->checkprice(typed);
            };
        // a discount text whose terms are no numbers is refused
        if (kit::Field *f = on("percentdisc"))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                try {
                    getdiscountvalue(v.toString(), 1, 1);
                } catch (const std::exception &) {
                    message(getstr(QStringLiteral("str_invaliddiscount")));
                    accept = false;
                }
            };
        for (const char *name : {module_->qtycolumn(), "price", "percentdisc"})
            if (kit::Field *f = on(name))
                f->ondataentered = [this](kit::Field &) { module_->calcdisc(); };
        if (kit::Field *f = on("valuedisc"))
            f->ondataentered = [this](kit::Field &fl) { module_->typediscountvalue(fl.asFloat()); };
        for (const char *name : {"taxid", module_->taxcolumn()})
            if (kit::Field *f = on(name))
                f->ondataentered = [this](kit::Field &) { module_->calctax(); };
        showtotals();
    };
    // a return's reward lines: the serial from their own list, the quantity
    // held to that serial number's balance
    auto rewardsopen = module_->sqlRewardDetail->AfterOpen;
    module_->sqlRewardDetail->AfterOpen = [this, rewardsopen](kit::DataSet &ds) {
        if (rewardsopen)
            rewardsopen(ds);
        if (!module_->isreturn()) {
            bindrewards(ds);
            return;
        }
        if (kit::Field *f = ds.findField(QStringLiteral("productid"))) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                if (module_->acceptrewardproduct(v.toString().trimmed()) == tdocentry::refused) {
                    message(messagetext());
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &) { module_->fillreturnserial(true); };
        }
        if (kit::Field *f = ds.findField(L(module_->qtycolumn())))
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &) {
                bool number = false;
                const double typed = v.toDouble(&number);
                if (number)
                    v = module_->limitrewardreturnqty(typed);
            };
        // what goes back is valued at its price and quantity, as bought
        for (const char *name : {module_->qtycolumn(), "price", "taxid"})
            if (kit::Field *f = ds.findField(L(name)))
                f->ondataentered = [this](kit::Field &) {
                    module_->calcreward();
                    showtotals();
                };
        if (kit::Field *f = ds.findField(L(module_->taxcolumn())))
            f->ondataentered = [this](kit::Field &) {
                module_->rewardtaxtyped();
                showtotals();
            };
    };
    // the extra taxes: the product picked from the goods lines' bases, the
    // tax from the base and the tax chosen
    auto taxesopen = module_->sqlextratax->AfterOpen;
    module_->sqlextratax->AfterOpen = [this, taxesopen](kit::DataSet &ds) {
        if (taxesopen)
            taxesopen(ds);
        if (kit::Field *f = ds.findField(QStringLiteral("productid"))) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                accept = v.toString().isEmpty() ||
                         module_->sqlextrataxdata->locate(QStringLiteral("id"), v.toString());
            };
            f->ondataentered = [this](kit::Field &fl) { module_->enterextraproduct(fl.asString()); };
        }
        if (kit::Field *f = ds.findField(QStringLiteral("taxid")))
            f->ondataentered = [this](kit::Field &) { module_->calcextratax(); };
    };
    // a goods line posted or removed: the extra taxes follow their base
    auto linepost = d->AfterPost;
    d->AfterPost = [this, linepost](kit::DataSet &ds) {
        if (linepost)
            linepost(ds);
        if (!rebuilding_) {
            rebuilding_ = true;
            module_->rebuildextratax();
            rebuilding_ = false;
        }
    };
    // the payments never exceed what is to be paid
    auto paymentsopen = module_->sqlpaymentdetail->AfterOpen;
    module_->sqlpaymentdetail->AfterOpen = [this, paymentsopen](kit::DataSet &ds) {
        if (paymentsopen)
            paymentsopen(ds);
        if (kit::Field *f = ds.findField(L(module_->amountcolumn())))
            f->onsetvalue = [this](kit::Field &fl, QVariant &v, bool &) {
                if (module_->isreturn())
                    return; // a refund may exceed the return (the check before the save says so)
                kit::DataSet *p = module_->sqlpaymentdetail;
                const int type = p->fieldByName(QStringLiteral("paymenttype"))->asInteger();
                v = module_->limitpayment(v.toDouble(), fl.asFloat(), type);
            };
        // a payment's discount in percent of its amount, 0 to 100
        if (kit::Field *f = ds.findField(QStringLiteral("discountpercent"))) {
            f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
                bool number = false;
                const double percent = v.toDouble(&number);
                if (number && !tpurchasedocmodule::paymentpercentvalid(percent)) {
                    message(getstr(QStringLiteral("str_percentrange")));
                    accept = false;
                }
            };
            f->ondataentered = [this](kit::Field &) {
                module_->enterpaymentpercent();
                showtotals();
            };
        }
        // a cheque, transfer or giro: its reference, due date and accepted mark
        if (kit::Field *f = ds.findField(QStringLiteral("paymenttype")))
            f->ondataentered = [this](kit::Field &fl) {
                module_->downpaymenttypechosen();
                if (module_->asksreference(fl.asInteger()) && paymentref && showpaymentref)
                    showpaymentref(*paymentref);
            };
    };
    // Leaving a grid of lines settles the line being entered: posted when
    // it holds its product and a quantity above 0 (a line its own rules
    // still refuse stays open), else dropped.
    for (const auto &[grid, rows] : {std::pair{wgrid, module_->sqlpurchasedetail},
                                     std::pair{wgridreward, module_->sqlRewardDetail},
                                     std::pair{wgridtax, module_->sqlextratax}})
        postlinewhenleaving(grid, rows, [this, rows = rows] {
            kit::Field *qty = rows->findField(L(module_->qtycolumn()));
            if (text(rows, "productid").isEmpty() || !qty || !(qty->asFloat() > 0)) {
                rows->cancel();
                return;
            }
            try {
                rows->post();
            } catch (const kit::SilentAbort &) {
            }
        });
    paymentref = new tpurchasepaymentreffo(this);
    paymentref->setObjectName(QStringLiteral("paymentref"));
    paymentref->hide();
    paymentref->valuefield = L(module_->amountcolumn());
    paymentref->setdatasource(module_->sqlpaymentdetail);
    showpaymentref = [this](tpurchasepaymentreffo &d) {
        d.updatelang();
        d.setWindowTitle(getlabel(module_->isreturn() ? QStringLiteral("lbl_paymentsent")
                                                      : QStringLiteral("lbl_payment")));
        d.ask([this] { showtotals(); });
        showtotals();
    };
}

void tfrmpurchasefo::bindrewards(kit::DataSet &ds)
{
    auto on = [&ds](const char *name) { return ds.findField(L(name)); };
    if (kit::Field *f = on("productname"))
        f->setReadOnly(true);
    if (kit::Field *f = on("productid")) {
        f->onsetvalue = [this](kit::Field &, QVariant &v, bool &accept) {
            QString code = v.toString().trimmed();
            switch (module_->checkrewardproduct(code)) {
            case tdocentry::notfound:
            case tdocentry::refused:
                message(messagetext());
                accept = false;
                break;
            default:
                v = code;
            }
        };
        f->ondataentered = [this](kit::Field &fl) {
            if (module_->enterrewardproduct(fl.asString()) != tdocentry::ok && !module_->result().ok())
                message(messagetext());
        };
    }
    if (kit::Field *f = on("unit"))
        f->ondataentered = [this](kit::Field &fl) {
            if (module_->enterrewardunit(fl.asString()) == tdocentry::refused)
                message(messagetext());
        };
    // a serial typed on a reward line without a product is one more of
    // the reward before
    if (kit::Field *f = on("snproduct"))
        f->ondataentered = [this](kit::Field &) {
            if (module_->continuelastreward())
                showtotals();
        };
    if (kit::Field *f = on(module_->qtycolumn()))
        f->onsetvalue = [this](kit::Field &, QVariant &v, bool &) {
            bool number = false;
            const double typed = v.toDouble(&number);
            if (number)
                v = module_->limitrewardqty(typed);
        };
    for (const char *name : {module_->qtycolumn(), "price", "taxid"})
        if (kit::Field *f = on(name))
            f->ondataentered = [this](kit::Field &) { module_->calcreward(); };
    if (kit::Field *f = on(module_->taxcolumn()))
        f->ondataentered = [this](kit::Field &) { module_->rewardtaxtyped(); };
}

// A page chosen: the extra taxes' bases made again; an empty grid of the
// document being entered starts its first line; the focus goes to what the
// page is for (the reward page's points, the terms' first box, else the grid).
void tfrmpurchasefo::pagechosen(int page)
{
    QWidget *shown = wpages ? wpages->widget(page) : nullptr;
    if (!shown)
        return;
    const bool editing = !readonly() && module_->sqlpurchase->editing();
    // The row typed last on the page left goes in, as a click on another
    // row would put it: the totals shown count it.
    QWidget *left = std::exchange(pageleft_, shown);
    if (editing && left && left != shown)
        for (kit::DbGrid *g : {wgridreward, wgridexpenses, wgridtax, wgridpayments})
            if (g && (g == left || left->isAncestorOf(g)))
                g->postTyped(); // a refused row stays, the grid has told why
    auto firstrow = [editing](kit::DataSet *ds) {
        if (editing && ds->active() && ds->isEmpty() && !ds->editing() && !ds->readOnly())
            ds->append();
    };
    if (shown == wgridtax) {
        module_->rebuildextratax();
        firstrow(module_->sqlextratax);
    } else if (shown == wgridexpenses) {
        firstrow(module_->sqlexpensesdetail);
    } else if (shown == wpaytab) {
        firstrow(module_->sqlpaymentdetail);
        // the cursor on the amount
        for (int c = 0; c < wgridpayments->columnCountDefined(); ++c)
            if (wgridpayments->column(c).field == QLatin1String(module_->amountcolumn()))
                wgridpayments->setCurrentIndex(
                    wgridpayments->model()->index(std::max(0, wgridpayments->currentIndex().row()), c));
    }
    if (shown == wgridreward && wpurchasepoint)
        wpurchasepoint->setFocus();
    else if (shown == wtop)
        wearlydiscvalue->setFocus();
    else if (shown == wpaytab)
        wgridpayments->setFocus();
    else
        shown->setFocus();
}

void tfrmpurchasefo::supplierentered()
{
    const bool found = showsupplier();
    wsntaxid->setText(found ? text(module_->sqlsupplier, "taxid") : QString());
    wsupplieraddress->setText(found ? text(module_->sqlsupplier, "address") : QString());
    const QString id = text(module_->sqlpurchase, "supplierid");
    shownpurchaser();
    limit_ = !id.isEmpty() ? module_->creditlimit() : 0;
    owed_ = !id.isEmpty() ? module_->supplierbalance() : 0;
    showbalance();
    pointsbefore_ = !id.isEmpty() ? module_->pointsbefore() : 0;
    if (wpurchasepoint)
        wpurchasepoint->setText(kit::formatFloat(module_->points(), realformat()));
    showrates();
    showtotalboxes({wamtpointbefore, wamtallpoint}); // the supplier's points before and after the document
}

void tfrmpurchasefo::shownpurchaser()
{
    wpurchasername->setText(module_->purchasername());
    if (wpurchaseraddress)
        wpurchaseraddress->setText(module_->purchaseraddress());
}

// The rates are shown only for a currency other than the company's.
void tfrmpurchasefo::showrates()
{
    const QString cur = text(module_->sqlpurchase, "currtrans");
    const bool other = !cur.isEmpty() && cur != module_->settings().defcurrency;
    wratedefault->setVisible(other);
    wrateused->setVisible(other);
    for (const char *name : {"lblratedefault", "lblrateused"})
        if (auto *l = findChild<QLabel *>(L(name)))
            l->setVisible(other);
}

// The frame's hooks

void tfrmpurchasefo::headershown() { showreturn(); }

void tfrmpurchasefo::buildparty(QWidget *w, QGridLayout *g)
{
    // the user's right holds the purchaser (a return's follows its invoice)
    const QString purchaserheld = module_->isreturn() ? QString() : QStringLiteral("024003");
    QWidget *purchaserbox = partybox(w, "purchaser", "purchaser", purchaserheld, frmfindemployeefo, wpurchaserid,
                                     btnpurchaser, wpurchasername);
    buildshipment(w, QStringLiteral("shipment"));

    // the terms in words (a return's are its invoice's, shown with it)
    wtopstring = new QLineEdit(w);
    wtopstring->setObjectName(QStringLiteral("wtopstring"));
    wtopstring->setReadOnly(true);
    wtopstring->setFocusPolicy(Qt::NoFocus);

    wcreditlimit = new QLineEdit(w);
    wcreditlimit->setObjectName(QStringLiteral("wcreditlimit"));
    wcurbalance = new QLineEdit(w);
    wcurbalance->setObjectName(QStringLiteral("wcurbalance"));
    wbalance = new QLineEdit(w);
    wbalance->setObjectName(QStringLiteral("wbalance"));
    for (QLineEdit *e : {wcreditlimit, wcurbalance, wbalance}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
    }
    auto info = [w](const char *name) {
        auto *e = new QLineEdit(w);
        e->setObjectName(L(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    wsntaxid = info("wsntaxid");
    wsupplieraddress = info("wsupplieraddress");
    g->addWidget(textlabel(w, "lblsntaxid", "lbl_taxid"), 11, 0);
    g->addWidget(wsntaxid, 11, 1);
    g->addWidget(textlabel(w, "lblsupplieraddress", "lbl_address"), 11, 2);
    g->addWidget(wsupplieraddress, 11, 3);
    // what was owed before this document; the balance after stands beside
    // the credit limit
    g->addWidget(textlabel(w, "lblbalance", "lbl_balance"), 12, 0);
    g->addWidget(wbalance, 12, 1);
    if (!module_->isreturn()) {
        wpurchaseraddress = info("wpurchaseraddress");
        g->addWidget(textlabel(w, "lblpurchaseraddress", "lbl_address"), 12, 2);
        g->addWidget(wpurchaseraddress, 12, 3);
    }
    g->addWidget(textlabel(w, "lblpurchaser", "lbl_purchaser"), 8, 0);
    g->addWidget(purchaserbox, 8, 1);
    g->addWidget(textlabel(w, "lblshipment", "lbl_shipment"), 8, 2);
    g->addWidget(wshipment, 8, 3);
    if (!module_->isreturn()) {
        // the terms have a page of their own, in a box of the terms of
        // payment: the early discount's percent and days and the due days,
        // each by its name; it has no choice of cash or credit (the save
        // decides it from the payments), the terms in words stand in its
        // place. A return has no terms of its own: its invoice's stand in
        // words with the invoice returned.
        auto *termsbox = new QWidget(w);
        auto *th = new QGridLayout(termsbox);
        th->setContentsMargins(0, 0, 0, 0);
        wearlydiscvalue = headereditor<kit::DbLineEdit>(termsbox, "wearlydiscvalue", QStringLiteral("earlydiscvalue"));
        wearlydiscdays = headereditor<kit::DbLineEdit>(termsbox, "wearlydiscdays", QStringLiteral("earlydiscdays"));
        wduedays = headereditor<kit::DbLineEdit>(termsbox, "wduedays", QStringLiteral("duedays"));
        th->addWidget(textlabel(termsbox, "lblearlydiscvalue", "lbl_discount"), 0, 0);
        th->addWidget(wearlydiscvalue, 0, 1);
        th->addWidget(textlabel(termsbox, "lblearlydiscdays", "lbl_limitdiscdays"), 0, 2);
        th->addWidget(wearlydiscdays, 0, 3);
        th->addWidget(textlabel(termsbox, "lblduedays", "lbl_duedays"), 0, 4);
        th->addWidget(wduedays, 0, 5);
        for (int c : {1, 3, 5})
            th->setColumnStretch(c, 1);
        wtop = new QWidget(this);
        wtop->setObjectName(QStringLiteral("wtop"));
        auto *tg = new QVBoxLayout(wtop);
        auto *frame = new QGroupBox(wtop);
        frame->setObjectName(QStringLiteral("wframetop"));
        auto *fg = new QGridLayout(frame);
        termsbox->setParent(frame);
        fg->addWidget(termsbox, 0, 0, 1, 2);
        fg->addWidget(textlabel(frame, "lblterms", "lbl_terms"), 1, 0);
        wtopstring->setParent(frame);
        fg->addWidget(wtopstring, 1, 1);
        fg->setColumnStretch(1, 1);
        tg->addWidget(frame);
        tg->addStretch(1);
    }
    g->addWidget(textlabel(w, "lblcreditlimit", "lbl_creditlimit"), 10, 0);
    g->addWidget(wcreditlimit, 10, 1);
    // what is owed with this document's unpaid part
    g->addWidget(textlabel(w, "lblcurbalance", "lbl_currentbalance"), 10, 2);
    g->addWidget(wcurbalance, 10, 3);
}

// The credit limit and the balance with this document's unpaid part; the
// terms in words.
void tfrmpurchasefo::showbalance()
{
    if (!wcreditlimit)
        return;
    const bool known = !text(module_->sqlpurchase, "supplierid").isEmpty();
    const QString format = realformat();
    wcreditlimit->setText(known ? kit::formatFloat(limit_, format) : QString());
    const double owed = known ? owed_ : 0;
    wbalance->setText(known ? kit::formatFloat(owed, format) : QString());
    const double sign = module_->isreturn() ? -1 : 1; // a return lowers what is owed
    wcurbalance->setText(known ? kit::formatFloat(owed + sign * module_->totals().payable, format) : QString());
    kit::SqlQuery *h = module_->sqlpurchase;
    if (module_->isreturn()) {
        // a return's terms are its invoice's
        const auto &t = module_->invoiceterms();
        wtopstring->setText(module_->perinvoice() ? formatpaymentterms(t.discountpercent, t.discountdays, t.duedays)
                                                  : QString());
        return;
    }
    auto number = [h](const char *field) {
        kit::Field *f = h->active() && !h->isEmpty() ? h->findField(L(field)) : nullptr;
        return f && !f->isNull() ? f->asFloat() : 0.0;
    };
    wtopstring->setText(h->active() && (!h->isEmpty() || h->editing())
                            ? formatpaymentterms(number("earlydiscvalue"), static_cast<int>(number("earlydiscdays")),
                                                 static_cast<int>(number("duedays")))
                            : QString());
}

void tfrmpurchasefo::fillremainder()
{
    kit::SqlQuery *p = module_->sqlpaymentdetail;
    if (readonly() || !module_->sqlpurchase->editing() || !p->active())
        return;
    if (!p->editing()) {
        if (p->isEmpty()) {
            p->append();
        } else if (!module_->mayeditpayment(*p)) {
            message(getstr(QStringLiteral("str_dontmodifydownpayment")));
            return;
        } else {
            p->edit();
        }
    }
    kit::Field *amount = p->fieldByName(L(module_->amountcolumn()));
    const double left = module_->remainder();
    if (left > 0)
        amount->setAsFloat(amount->asFloat() + left);
    showtotals();
}

void tfrmpurchasefo::documentstarted()
{
    consumedwarned_ = false;
    // A new document has no edit note: its box stays in its place, only
    // off, so that the header keeps one layout in every state.
    wmemoedit->setEnabled(false);
    wpages->setCurrentIndex(0);
    supplierentered();
    if (module_->isreturn()) {
        // the lines open once the invoice is taken over (or the return has none)
        showreturn();
        lockreturnlines(true);
        if (text(module_->sqlpurchase, "division").isEmpty() && wdivision->focusPolicy() != Qt::NoFocus)
            wdivision->setFocus();
        else
            wpurchaseidref->setFocus();
        return;
    }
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

bool tfrmpurchasefo::askconsumed() const
{
    return askyesnosound(getstr(QStringLiteral("str_editpucrhwarn")), getcaption(QStringLiteral("cap_warning")),
                         QMessageBox::No, 0);
}

void tfrmpurchasefo::beforeeditrecord(tqvdbbutton &bar)
{
    consumedwarned_ = false;
    if (!module_->savefailed() && module_->consumedlater()) {
        if (!askconsumed()) {
            bar.abortaction = true;
            return;
        }
        consumedwarned_ = true;
    }
    tdocframefo::beforeeditrecord(bar);
}

void tfrmpurchasefo::recordbeforedelete(tqvdbbutton &bar)
{
    if (!module_->lotsuntouched()) {
        bar.abortaction = true;
        const tdocresult &r = module_->result();
        message(getstr(r.key()) + u'\n' + r.detail);
        return;
    }
    tdocframefo::recordbeforedelete(bar);
}

void tfrmpurchasefo::editstarted()
{
    wmemoedit->setEnabled(module_->editingsaved());
    if (module_->isreturn()) {
        module_->loadinvoice(); // the balances without this return's own lines
        showreturn();
    }
}

// The take-over boxes' finders: open orders (for an order, open
// requisitions) or open goods receipts of the document's division, several
// picked at once. The pick goes into the box as if typed, so the box's own
// rule takes the documents over; a cancel leaves the box as it was.
void tfrmpurchasefo::picksources(bool receipts)
{
    kit::SqlQuery *h = module_->sqlpurchase;
    kit::DbLineEdit *box = receipts ? wriid : worderid;
    if (!h->active() || !h->editing() || box->isReadOnly())
        return;
    tfrmfinddocumentfo *&finder = receipts ? receiptfinder : orderfinder;
    if (!finder)
        finder = new tfrmfinddocumentfo(receipts                                 ? tdocfind::goodsreceipt
                                        : module_->purchasekind().receivesgoods ? tdocfind::purchaseorder
                                                                                 : tdocfind::purchasereq,
                                        this);
    const char *field = receipts ? "goodreceiptid" : "orderid";
    QString ids = text(h, field);
    if (!finder->findseveral(ids, text(h, "division")))
        return;
    box->setFocus();
    h->fieldByName(L(field))->enterText(ids);
}

void tfrmpurchasefo::worderid_onexecute() { picksources(false); }

void tfrmpurchasefo::wriid_onexecute()
{
    if (module_->purchasekind().hasgoodsreceipt)
        picksources(true);
}

// Returns

void tfrmpurchasefo::bindreturn(QWidget *w, QGridLayout *g)
{
    auto *refbox = new QWidget(w);
    auto *rh = new QHBoxLayout(refbox);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->setSpacing(1);
    wpurchaseidref = headereditor<kit::DbLineEdit>(refbox, "wpurchaseidref", QStringLiteral("purchaseidref"));
    btnpurchaseidref = new QToolButton(refbox);
    btnpurchaseidref->setObjectName(QStringLiteral("btnpurchaseidref"));
    btnpurchaseidref->setText(QStringLiteral("..."));
    btnpurchaseidref->setFocusPolicy(Qt::NoFocus);
    rh->addWidget(wpurchaseidref, 1);
    rh->addWidget(btnpurchaseidref);
    winvoicebalance = new QLineEdit(w);
    winvoicebalance->setObjectName(QStringLiteral("winvoicebalance"));
    winvoicebalance->setReadOnly(true);
    winvoicebalance->setFocusPolicy(Qt::NoFocus);
    winvoicebalance->setAlignment(Qt::AlignRight);
    wtaxprintid = new QLineEdit(w);
    wtaxprintid->setObjectName(QStringLiteral("wtaxprintid"));
    wtaxprintid->setReadOnly(true);
    wtaxprintid->setFocusPolicy(Qt::NoFocus);
    wperinvoice = new QCheckBox(w);
    wperinvoice->setObjectName(QStringLiteral("wperinvoice"));
    wperinvoice->setChecked(true);
    wwarning = new QLabel(w);
    wwarning->setObjectName(QStringLiteral("wwarning"));
    wwarning->setWordWrap(true);
    wwarning->hide();
    // the invoice returned: its number, what it still owes and its terms
    auto *detail = new QGroupBox(w);
    detail->setObjectName(QStringLiteral("wreturndetail"));
    auto *dg = new QGridLayout(detail);
    refbox->setParent(detail);
    winvoicebalance->setParent(detail);
    wtopstring->setParent(detail);
    dg->addWidget(textlabel(detail, "lblpurchaseidref", "lbl_returnedid"), 0, 0);
    dg->addWidget(refbox, 0, 1);
    dg->addWidget(textlabel(detail, "lblinvoicebalance", "str_invoicebalance"), 0, 2);
    dg->addWidget(winvoicebalance, 0, 3);
    dg->addWidget(textlabel(detail, "lbltopstring", "str_topstring"), 1, 0);
    dg->addWidget(wtopstring, 1, 1);
    wtaxprintid->setParent(detail);
    dg->addWidget(textlabel(detail, "lbltaxprintid", "lbl_taxprintid"), 1, 2);
    dg->addWidget(wtaxprintid, 1, 3);
    dg->setColumnStretch(1, 1);
    dg->setColumnStretch(3, 1);
    g->addWidget(detail, 6, 0, 1, 4);
    g->addWidget(wperinvoice, 7, 1);
    // its text is this program's own: the language files have no text
    // for a warning in two parts
    g->addWidget(wwarning, 7, 2, 1, 2);

    // The finder lists the supplier's invoices; its fill choice decides
    // whether the invoice's lines come with it.
    findpurchase = [this](QString &id) {
        if (!purchasefinder)
            purchasefinder = new tfrmfinddocumentfo(tdocfind::purchase, this);
        purchasefinder->supplierid = text(module_->sqlpurchase, "supplierid");
        purchasefinder->divisionid = text(module_->sqlpurchase, "division");
        purchasefinder->purchasekind = QStringLiteral("0");
        autofill = false;
        if (!purchasefinder->findone(id))
            return false;
        autofill = purchasefinder->wautofill && purchasefinder->wautofill->isChecked();
        return true;
    };
    connect(btnpurchaseidref, &QToolButton::clicked, this, [this] {
        kit::SqlQuery *h = module_->sqlpurchase;
        if (!h->editing() || !findpurchase)
            return;
        QString id = text(h, "purchaseidref");
        if (findpurchase(id)) {
            wpurchaseidref->setFocus();
            h->fieldByName(QStringLiteral("purchaseidref"))->enterText(id);
        }
    });
    // Return in the empty box opens the finder.
    wpurchaseidref->installEventFilter(new tkeyfilter(wpurchaseidref, [this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && wpurchaseidref->text().isEmpty() &&
            module_->sqlpurchase->editing()) {
            btnpurchaseidref->click();
            return true;
        }
        return false;
    }));
    connect(wperinvoice, &QCheckBox::clicked, this, [this](bool on) {
        module_->setperinvoice(on);
        if (!on)
            lockreturnlines(false);
        else if (text(module_->sqlpurchase, "purchaseidref").isEmpty())
            lockreturnlines(true);
        showreturn();
        showtotals();
    });
}

void tfrmpurchasefo::showreturn()
{
    if (!wperinvoice)
        return;
    const bool on = module_->perinvoice();
    wperinvoice->setChecked(on);
    wpurchaseidref->setEnabled(on);
    btnpurchaseidref->setEnabled(on && module_->sqlpurchase->editing());
    winvoicebalance->setText(on ? kit::formatFloat(module_->invoicebalance(), realformat()) : QString());
    showbalance(); // with the invoice's terms
    wwarning->setText(getstr(QStringLiteral("str_noninvoicewarning")));
    wwarning->setVisible(!on);
    wpages->setTabVisible(1, on); // reward goods go back with their invoice only
    // the purchaser of a return per invoice is the invoice's
    const bool editing = module_->sqlpurchase->editing();
    wpurchaserid->setReadOnly(on || !editing);
    btnpurchaser->setEnabled(!on && editing);
}

void tfrmpurchasefo::lockreturnlines(bool locked)
{
    for (kit::DbGrid *g : {wgrid, wgridreward, wgridtax, wgridexpenses, wgridpayments})
        g->setEditable(!locked && !readonly());
}

void tfrmpurchasefo::takeover(const QString &invoice)
{
    if (invoice.trimmed().isEmpty())
        return;
    // the finder's fill choice serves the invoice it chose, never one typed later
    const bool fill = autofill;
    autofill = false;
    if (module_->takeoverinvoice(invoice, fill) != tdocentry::ok) {
        // not an invoice of this supplier: the reference goes, the lines stay
        message(module_->result().key().isEmpty() ? QString()
                                                  : getstr(module_->result().key()) + QStringLiteral(" ") +
                                                        module_->result().detail);
        module_->sqlpurchase->fieldByName(QStringLiteral("purchaseidref"))->setAsString(QString());
        return;
    }
    lbdivision_->load();
    supplierentered();
    lockreturnlines(false);
    showreturn();
    showtotals();
}

bool tfrmpurchasefo::checkbeforesave()
{
    wbuttonsdetail->setFocus(); // a field being typed in takes its value
    const tpurchasecheck c = module_->isreturn() ? module_->checkreturnbeforesave() : module_->checkbeforesave();
    if (c.ok())
        return true;
    // the field's name and "str_notblank" stand apart by a space: neither
    // text carries one of its own
    QStringList texts;
    for (const QString &key : c.keys)
        texts << getstr(key);
    if (!c.creditparty.isEmpty()) {
        // whose limit it is, how much, and where it is set (a new
        // supplier's limit is 0: no credit)
        const QString format = frmoptionsfo && frmoptionsfo->wformdispreal ? frmoptionsfo->wformdispreal->currentText()
                                                                           : QString();
        const QString name = wsuppliername->text().isEmpty() ? QString() : QStringLiteral(" ") + wsuppliername->text();
        texts << c.creditparty + name + QStringLiteral(":") << getstr(QStringLiteral("str_creditlimit"))
              << kit::formatFloat(c.creditlimit, format) + QStringLiteral(".")
              << getstr(QStringLiteral("str_creditlimitwhere"));
    }
    message(texts.join(u' '));
    if (c.page >= 0)
        wpages->setCurrentIndex(std::min(c.page, wpages->count() - 1));
    if (c.focus == QLatin1String("purchaseid"))
        wtransid->setFocus();
    else if (c.focus == QLatin1String("supplierid"))
        wsupplierid->setFocus();
    else if (c.focus == QLatin1String("purchaser"))
        wpurchaserid->setFocus();
    else if (c.focus == QLatin1String("shipment"))
        wshipment->setFocus();
    else if (c.focus == QLatin1String("currtrans"))
        wcurrency->setFocus();
    else if (c.focus == QLatin1String("payments"))
        wgridpayments->setFocus();
    else if (c.focus == QLatin1String("productid"))
        wgrid->setFocus();
    else if (c.focus == QLatin1String("purchasevaluedisc"))
        wvaluedisc2->setFocus();
    else if (c.focus == QLatin1String("ratedefault"))
        wratedefault->setFocus();
    else if (c.focus == QLatin1String("rateused"))
        wrateused->setFocus();
    return false;
}

bool tfrmpurchasefo::savedocument()
{
    const bool ok = tdocframefo::savedocument();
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
    consumedwarned_ = false;
    makereadonly(true);
    wmemoedit->setEnabled(true);
    kit::SqlQuery *h = module_->sqlpurchase;
    if (h->active() && !h->isEmpty())
        h->gotoBookmark(h->bookmark());
    showtotals();
}

namespace {

// The pages of a template for the print model chosen: a page over one of
// the grouped summaries prints for its own model only; the pages of the
// lines as entered give way to them when the template has a page for the
// model chosen (a template with the lines only prints them in every model).
void printmodelpages(kelvo::TKelvo &report, std::vector<kit::DataSet *> summaries, kit::DataSet *chosen)
{
    auto summaryof = [summaries](const kelvo::TxoPage &p) -> kit::DataSet * {
        std::vector<kit::DataSet *> read;
        p.collectdatasets(read);
        for (kit::DataSet *ds : read)
            if (std::find(summaries.begin(), summaries.end(), ds) != summaries.end())
                return ds;
        return nullptr;
    };
    report.onpagebeforebuild = [summaryof, chosen](kelvo::TxoPage &p, bool &empty) {
        if (kit::DataSet *summary = summaryof(p)) {
            empty = summary != chosen;
            return;
        }
        bool modelpage = false;
        if (chosen && p.report)
            for (const kelvo::TxoPage *other : p.report->allpages())
                modelpage = modelpage || (other->PrintThisPage && summaryof(*other) == chosen);
        empty = modelpage;
    };
}

} // namespace

bool tfrmpurchasefo::beforeprint(kelvo::TKelvo &report)
{
    if (!mayprint())
        return false;
    kit::SqlQuery *h = module_->sqlpurchase;
    // the grouped line summaries of the print model chosen
    const bool groupdetail = frmoptionsfo && frmoptionsfo->wgroupdetail && frmoptionsfo->wgroupdetail->isChecked();
    const bool groupsn = frmoptionsfo && frmoptionsfo->wgroupsn && frmoptionsfo->wgroupsn->isChecked();
    module_->opengroups(groupdetail, groupsn);
    kit::DataSet *chosen = nullptr;
    if (groupdetail)
        chosen = module_->sqlPurchaseGroup;
    else if (groupsn)
        chosen = module_->sqlPurchaseGroupSN;
    printmodelpages(report, {module_->sqlPurchaseGroup, module_->sqlPurchaseGroupSN}, chosen);
    const tpurchasetotals t = module_->totals();
    auto set = [&report](const char *name, double value) {
        report.setreportvariable(L(name), rules::EvalValue::real(value));
    };
    set("TotalGross", t.gross);
    set("TotalDiscount", t.alldiscount);
    set("TotalTax", t.tax);
    set("TotalExpenses", t.expenses);
    set("Total", t.total);
    set("Payment", t.payments);
    set("Payable", t.payable);
    set("ProductCount", t.qty);
    set("ProductBrutto", t.gross);
    set("ProductDiscount", t.discount); // the lines' own; the document's is TransactionDiscountValue
    set("ProductTax", t.tax);
    set("ProductNetto", t.netto);
    if (!module_->isreturn()) {
        set("RewardCount", t.rewardqty);
        set("RewardBrutto", t.rewardgross);
        set("RewardTax", t.rewardtax);
        set("RewardNetto", t.rewardnet);
    }
    set("TransactionDiscountPercent", h->fieldByName(L(module_->headerpercentcolumn()))->asFloat());
    set("TransactionDiscountValue", h->fieldByName(L(module_->headervaluecolumn()))->asFloat());
    set("TransactionNetto", t.total);
    set("ExpenseTotal", t.expenses);
    set(module_->isreturn() ? "Change" : "RealPayment", surplus(t, module_->isreturn()));
    const double points = module_->points();
    set("PointBefore", pointsbefore_);
    set("CurrentPoint", points);
    set("PointAfter", pointsbefore_ + (module_->isreturn() ? -points : points));
    setunitvariables(&report, module_->sqlpurchasedetail, module_->sqlfindproduct);
    return true;
}

// Line tools and shortcuts

void tfrmpurchasefo::buildpopup()
{
    tpopupmenu1 = new QMenu(this);
    tpopupmenu1->setObjectName(QStringLiteral("tpopupmenu1"));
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
    // a return has the keypad only
    if (!module_->isreturn()) {
        inventorybalance =
            item("inventorybalance", QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { showinventorybalance(); });
        purchaseprice = item("purchaseprice", QKeySequence(Qt::CTRL | Qt::Key_F10), [this] { showpricehistory(); });
        printlabel = item("printlabel", QKeySequence(), [this] { showproductlabel(); });
        purchaseprice->setEnabled(userright(moderightid("015")));
        if (purchaseprice->isEnabled()) {
            purchasehistory = new tfrmpurchasehistorydlgfo(this);
            purchasehistory->purchasesonly = true; // the prices paid, never a return's credit
        }
        batchsn = item("batchsn", QKeySequence(), [] {});
        batchsn->setCheckable(true);
        // ticked by the user or read from the state file
        connect(batchsn, &QAction::toggled, this, [this](bool on) { checkbatchsn(on); });
        tstatfile1->keep(
            QStringLiteral("batchsn"),
            [this](const kit::StatSection &st) { batchsn->setChecked(st.readBool(QStringLiteral("batchsn"))); },
            [this](kit::StatSection &st) { st.writeBool(QStringLiteral("batchsn"), batchsn->isChecked()); }, this);
        exim = item("exim", QKeySequence(), [this] { eximdetail(); });
        exim->setEnabled(false);
    }
    menuinputqty = item("menuinputqty", QKeySequence(Qt::Key_F10), [this] { mnuinputqty_onexecute(); });
    gridshortcutfirst(wgrid, menuinputqty);
    wgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { tpopupmenu1->popup(wgrid->viewport()->mapToGlobal(at)); });
    // Ctrl+1 .. Ctrl+8: the pages (a number past them does nothing).
    for (int n = 1; n <= 8; ++n) {
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("taction%1").arg(n));
        a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + n)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, n] { taction_onexecute(n); });
        addAction(a);
        tactions.push_back(a);
    }
}

void tfrmpurchasefo::checkbatchsn(bool on)
{
    // While serials are entered one after another, Return stays in their column.
    wgrid->setReturnMovesNext(!on);
}

void tfrmpurchasefo::nextbatchline()
{
    // a line refused stays, told why; the grid appends only while the
    // document takes lines
    if (!module_->postline()) {
        if (!module_->result().ok())
            message(messagetext());
        return;
    }
    if (wgrid->appendRow())
        wgrid->focusField(QStringLiteral("snproduct"));
}

// The page of Ctrl+number shown; the keyboard goes where typing on it
// starts (pagechosen: the reward page's points, the terms' discount, the
// payments' amount, else the page itself) rather than to the tab bar, so
// that the keys after Ctrl+number type on the page.
void tfrmpurchasefo::taction_onexecute(int number)
{
    if (!wpages || number < 1 || number > wpages->count())
        return;
    const bool shown = wpages->currentIndex() == number - 1;
    wpages->setFocus();
    wpages->setCurrentIndex(number - 1);
    if (shown)
        pagechosen(number - 1); // the page shown already: its typing place all the same
}

void tfrmpurchasefo::showinventorybalance()
{
    kit::DataSet *d = module_->sqlpurchasedetail;
    if (!d->active() || (d->isEmpty() && !d->editing()) || text(d, "productid").isEmpty())
        return;
    kit::DataSet *p = module_->sqlfindproduct;
    auto *dialog = new tfrminventoryinfofo(this); // frees itself when closed
    dialog->productid = text(d, "productid");
    dialog->productname = text(d, "productname");
    if (p->active() && !p->isEmpty() && text(p, "id") == dialog->productid)
        dialog->productunit = text(p, "defunit");
    dialog->process();
    dialog->exec();
}

void tfrmpurchasefo::showpricehistory()
{
    kit::DataSet *d = module_->sqlpurchasedetail;
    if (!purchasehistory || !d->active() || (d->isEmpty() && !d->editing()) || text(d, "productid").isEmpty())
        return;
    purchasehistory->fordocument(text(module_->sqlpurchase, "supplierid"));
    if (!purchasehistory->showhistory(text(d, "productid"), text(d, "productname"),
                                      text(module_->sqlpurchase, "supplierid")))
        return;
    // the price chosen, while the document is entered (the price rule does not run)
    if (readonly() || !module_->sqlpurchase->editing())
        return;
    if (!d->editing())
        d->edit();
    d->fieldByName(QStringLiteral("price"))->setAsFloat(purchasehistory->currentprice());
    module_->calcdisc();
    showtotals();
}

QStringList tfrmpurchasefo::labelproducts() const
{
    QStringList ids;
    kit::SqlQuery *d = module_->sqlpurchasedetail;
    kit::Field *f = d->active() ? d->findField(QStringLiteral("productid")) : nullptr;
    if (f)
        for (int r = 0; r < d->displayRowCount(); ++r) {
            const QString id = d->displayValue(r, f->index()).toString();
            if (!id.isEmpty())
                ids << id;
        }
    return ids;
}

void tfrmpurchasefo::showproductlabel() { feedproductlabels(labelproducts()); }

void tfrmpurchasefo::eximdetail()
{
    if (readonly())
        return;
    if (!texim1) {
        texim1 = new texim(this);
        texim1->datasource = module_->sqlpurchasedetail;
        // An imported line gets the rules a typed one gets: gross and
        // discount from its text, then tax and net from the line's tax. A
        // tax or net the file gives is worked out again too: kept, the line's
        // net would not be its gross less discount plus tax, and the
        // purchase would owe and book what its lines do not add up to.
        texim1->onbeforerowimport = [this](teximform2 &) { importingrow_ = true; };
        texim1->onafterrowimport = [this](teximform2 &) {
            importingrow_ = false;
            module_->calcdisc();
        };
        texim1->onafterexecute = [this](teximform2 &) { showtotals(); };
    }
    texim1->execute();
    importingrow_ = false; // a row refused midway leaves it set
}

void tfrmpurchasefo::mnuinputqty_onexecute()
{
    if (!readonly())
        inputlineqty(module_->sqlpurchasedetail, QStringLiteral("productid"), L(module_->qtycolumn()),
                     [this] {
                         module_->calcdisc();
                         showtotals();
                     });
}
