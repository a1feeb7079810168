/*
 * Turns a treportdef row into a working report window: a filter panel on the left, a preview panel
 * on the right and the queries a template reads. The constructor builds the panel, the data
 * sources and the texts, restores the state file and then lays the presets over it. Processing
 * reads the widgets into one treportrequest, builds and opens the statements from it, sets the
 * report variables and runs the template. Widgets a row does not ask for stay null, so the methods
 * test the pointers. When the main query moves, the lookup queries follow its key fields.
 */
#include "reports/reportframe.h"
#include "reports/engine/stockreports.h"

#include "app/frmoptions.h"
#include "app/helpers.h"
#include "app/productquery.h"
#include "reports/engine/ledgerreports.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "kit/widgets/dateedit.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/fieldparamlink.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/numberbox.h"
#include "kit/widgets/dockpanel.h"
#include "reporting/designer/kelvodesign.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/engine/kelvopreviewform.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The wheel over a filter's list or number the user has not clicked into
// scrolls the filter panel instead of changing the value under the pointer.
class tpanelwheel : public QObject {
public:
    // The scroll area is also the parent, so the filter is destroyed with it and the stored
    // pointer stays valid for the filter's whole life.
    explicit tpanelwheel(QScrollArea *area) : QObject(area), area_(area) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Wheel)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        // A box that has the focus keeps its wheel: false lets the event go on to the widget, so
        // the value changes as usual.
        if (!w || w->hasFocus())
            return false;
        // The event goes to the scroll bar instead, and true then stops it from reaching the box
        // under the pointer as well.
        QCoreApplication::sendEvent(area_->verticalScrollBar(), e);
        return true;
    }

private:
    QScrollArea *area_;
};

// The tables hold plain Latin-1 literals; this makes them the QString that names, labels and right
// ids are passed as.
QString L(const char *s) { return QString::fromLatin1(s); }

// One line of the filter table. The widget name serves as object name and, for filters that are
// kept, as the key in the state file, so renaming it loses the value users have stored.
struct tfilterrow {
    treportfilter filter;
    const char *widget, *labelkey;
};
// Every filter with its widget name and label (in the panel's usual order;
// a window's row may stand them otherwise).
const tfilterrow filterrows[] = {
    {treportfilter::date1, "wdate1", "lbl_fromdate"},
    {treportfilter::time1, "wtime1", "lbl_fromtime"},
    {treportfilter::date2, "wdate2", "lbl_todate"},
    {treportfilter::time2, "wtime2", "lbl_totime"},
    {treportfilter::division, "wdivision", "lbl_division"},
    {treportfilter::departement, "wdepartement", "lbl_departement"},
    {treportfilter::currency, "wcurrency", "lbl_currency"},
    {treportfilter::customer, "wcustomer", "lbl_customer"},
    {treportfilter::product, "wproduct", "lbl_product"},
    {treportfilter::serial, "wsn", "lbl_serialnumber"},
    {treportfilter::salesman, "wsalesman", "lbl_salesman"},
    {treportfilter::servicedoer, "wservicedoer", "lbl_servicedoer"},
    {treportfilter::termofpayment, "wtop", "lbl_terms"},
    {treportfilter::supplier, "wsupplier", "lbl_supplier"},
    {treportfilter::usercreate, "wusercreate", "lbl_usercreate"},
    {treportfilter::useredit, "wuseredit", "lbl_useredit"},
    {treportfilter::takenover, "wunsold", "lbl_unprocessed"},
    {treportfilter::shipment, "wshipment", "lbl_shipment"},
    {treportfilter::brand, "wbrand", "lbl_brand"},
    {treportfilter::rentgroup, "wgroup", "lbl_group"},
    {treportfilter::status, "wstatus", "str_status"},
    {treportfilter::groupby, "wgroupby", "lbl_groupby"},
    {treportfilter::purchaser, "wpurchaser", "lbl_purchaser"},
    {treportfilter::ticklist, "tdbwidgetgrid1", "str_status"},
    {treportfilter::transid, "wid", "lbl_transid"},
    {treportfilter::asof, "wdate", "lbl_asof"},
    {treportfilter::accounts, "waccountcat", "str_accountcategory"},
    {treportfilter::memo, "wmemo", "lbl_memo"},
    {treportfilter::sort, "wsort", "lbl_sortbycustomer"},
    {treportfilter::type, "wtype", "lbl_paymenttype"},
    {treportfilter::billto, "wbillto", "lbl_billto"},
    {treportfilter::datecondition, "wpurchasedate", "lbl_purchasedate"},
    {treportfilter::customergroup, "wcustgroup", "lbl_customergroup"},
    {treportfilter::sngroup, "wsngroup", "lbl_sngrouped"},
};

// The account chain's category rows: all, then categories 0 to 4.
const char *const accountcategorykeys[] = {"str_all", "str_assets", "str_liabilities", "str_equities", "str_revenues",
                                           "str_expenses"};

// A label key of the filter table: "str_" keys are message texts.
QString filterlabel(const char *key)
{
    // For example "str_status" is read through getstr and "lbl_brand" through getlabel.
    const QString k = QString::fromLatin1(key);
    return k.startsWith(QLatin1String("str_")) ? getstr(k) : getlabel(k);
}

// One numeric condition. The variable is a prefix: "Qty" gives the template QtyValue and
// QtyOperand. The table below is indexed by kind (conditionrows[k]), so its lines must stand in
// the order of the enumeration.
struct tconditionrow {
    reports::tconditionkind kind;
    const char *widget, *variable;
    const char *suffix = ""; // after the label's text
};
// The numeric conditions in the order of their report variables.
const tconditionrow conditionrows[] = {
    {reports::ck_qty, "wqty", "Qty"},          {reports::ck_gross, "wgross", "Gross"},
    {reports::ck_disc, "wdisc", "Disc"},       {reports::ck_net, "wnet", "Net"},
    {reports::ck_cogs, "wcogs", "COGS"},       {reports::ck_profit, "wprofit", "Profit"},
    {reports::ck_tax, "wtax", "Tax"},          {reports::ck_extratax, "wextratax", "ExtraTax"},
    {reports::ck_total, "wtotal", "Total"},
    {reports::ck_reward, "wreward", "Reward"},   {reports::ck_rewardtax, "wrewardtax", "RewardTax"},
    {reports::ck_expenses, "wexpenses", "Expenses"}, {reports::ck_payment, "wpayment", "Payment"},
    {reports::ck_adjustin, "wadjustin", "AdjustIn", " (+)"}, {reports::ck_adjustout, "wadjustout", "AdjustOut", " (-)"},
};
// On the panel the net value stands last.
const reports::tconditionkind panelorder[] = {reports::ck_qty,    reports::ck_gross,    reports::ck_disc,
                                              reports::ck_cogs,   reports::ck_profit,   reports::ck_tax,
                                              reports::ck_extratax, reports::ck_reward, reports::ck_rewardtax,
                                              reports::ck_expenses, reports::ck_payment, reports::ck_total,
                                              reports::ck_net, reports::ck_adjustin, reports::ck_adjustout};

// The index is the value sent as termofpayment: 0 for all, 1 for cash, 2 for cash on delivery, 3
// for credit. The loops over the terms count to 4 and must grow with this list.
const char *const termkeys[] = {"str_all", "str_cash", "str_cashondelivery", "str_credit"};

// Without the options form no right is granted.
bool right(const char *id) { return frmoptionsfo && frmoptionsfo->userright(L(id)); }
QString righttext(const char *id)
{
    // The text stored with a right, such as a preset or a list of ids; empty without the options
    // form.
    return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)).toString() : QString();
}

// The picker of a list filter: a master select dialog or the common one.
struct tpicker {
    treportfilter filter;
    // Chooses which of the other fields count: kind is read for the master dialogs, commonkind and
    // allowedright for the common one. The customer kind in the common rows is therefore just a
    // filler.
    bool master;
    tselectkind kind;
    // The right whose text lists the ids the user may choose from; null where the picker sets no
    // such limit.
    const char *commonkind, *allowedright;
};
const tpicker pickers[] = {
    {treportfilter::customer, true, tselectkind::customer, nullptr, nullptr},
    {treportfilter::billto, true, tselectkind::customer, nullptr, nullptr},
    {treportfilter::salesman, true, tselectkind::salesman, nullptr, nullptr},
    {treportfilter::product, true, tselectkind::product, nullptr, nullptr},
    {treportfilter::supplier, true, tselectkind::supplier, nullptr, nullptr},
    {treportfilter::servicedoer, true, tselectkind::servicedoer, nullptr, nullptr},
    {treportfilter::purchaser, true, tselectkind::employee, nullptr, nullptr},
    {treportfilter::division, false, tselectkind::customer, "division", "003001"},
    {treportfilter::departement, false, tselectkind::customer, "departement", "004001"},
    {treportfilter::usercreate, false, tselectkind::customer, "user", nullptr},
    {treportfilter::useredit, false, tselectkind::customer, "user", nullptr},
    {treportfilter::customergroup, false, tselectkind::customer, "customergroup", nullptr},
};

const tpicker *pickerof(treportfilter f)
{
    // A filter without a line, such as the serial number, gives null; buildpanel then makes a
    // plain edit with no button beside it.
    for (const tpicker &p : pickers)
        if (p.filter == f)
            return &p;
    return nullptr;
}

} // namespace

QString reportproductsql()
{
    if (!frmoptionsfo)
        return {};
    // Callers use the result as the statement of a product lookup, whose parameter is bound as the
    // main row moves.
    QString sql = frmoptionsfo->getproductsql(true, false, true);
    // Without this right the two cost columns are replaced by a floating zero (0e16 is 0) under
    // the same names, so templates still find the fields. The replacement matches the column text
    // with its alias and comma, so it depends on how getproductsql writes them. The same right
    // fills costs in request().
    if (!right("020002")) {
        sql.replace(QStringLiteral("a.costprice,"), QStringLiteral("0e16 as costprice,"));
        sql.replace(QStringLiteral("a.netpurchase,"), QStringLiteral("0e16 as netpurchase,"));
    }
    return sql;
}

treportframefo::treportframefo(const treportdef &def, QWidget *parent) : tdockform(parent), def_(def)
{
    setObjectName(L(def.unit) + QStringLiteral("fo"));
    setcaptionkey(L(def.captionkey));
    // Must exist before buildpanel, because the widgets register with it as they are made.
    tstatfile1 = new kit::StatFile(this, L(def.unit) + QStringLiteral(".sta"));
    tstatfile1->setCreatePath(true);
    buildpanel();
    // Comes after the panel, since it fills the lists made there and creates some queries just
    // when their widget exists.
    buildreport();
    // Needs the report object that buildreport makes, for its captions, and gives the empty list
    // items their texts before the state file is applied.
    updatelang();
    // The lists have their rows by now, so a stored choice can find its item. The presets in
    // loaded() must follow, or the stored values would replace them.
    tstatfile1->readStat();
    loaded();
    resize(1000, 640);
}

// The child widgets are still alive in the destructor's body; Qt deletes them later, in the base
// class, when their values could no longer be read.
treportframefo::~treportframefo() { tstatfile1->writeBeforeDestroy(); }

QLineEdit *treportframefo::listedit(treportfilter f) const
{
    // The map holds the filters made as line edits. Dates, lists and check boxes, and filters this
    // window does not have, give null, which callers test for.
    const auto it = edits_.find(f);
    return it == edits_.end() ? nullptr : it->second;
}

void treportframefo::buildpanel()
{
    // Builds the widgets the row asks for, in the row's order, and registers those whose value is
    // to be remembered. Items get empty texts here; updatelang fills them in, so a change of
    // language needs no rebuilding.
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    tsplitter1 = new QSplitter(Qt::Horizontal, this);
    tsplitter1->setObjectName(QStringLiteral("tsplitter1"));
    tsplitter1->setHandleWidth(4);
    lay->addWidget(tsplitter1);

    auto *left = new QWidget(tsplitter1);
    left->setObjectName(QStringLiteral("tsimplewidget1"));
    auto *leftlay = new QVBoxLayout(left);
    auto *buttons = new QHBoxLayout;
    btnprocess = new QPushButton(left);
    btnprocess->setObjectName(QStringLiteral("btnprocess"));
    btncancel = new QPushButton(left);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    buttons->addWidget(btnprocess);
    buttons->addWidget(btncancel);
    leftlay->addLayout(buttons);
    bindactionbutton(btnprocess, QStringLiteral("actprocess"));
    bindactionbutton(btncancel, QStringLiteral("actclose"));
    // The lambda drops the bool that clicked carries. Connected directly, it would arrive as run
    // and be false for a plain button, so no report would be executed.
    connect(btnprocess, &QPushButton::clicked, this, [this] { btnprocess_onexecute(); });
    connect(btncancel, &QPushButton::clicked, this, [this] { closeform(); });

    auto *scroll = new QScrollArea(left);
    scroll->setObjectName(QStringLiteral("tscrollbox1"));
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *innerlay = new QVBoxLayout(inner);
    filterform_ = new QFormLayout;
    filterform_->setRowWrapPolicy(QFormLayout::WrapAllRows);
    conditionform_ = new QFormLayout;
    conditionform_->setRowWrapPolicy(QFormLayout::WrapAllRows);
    innerlay->addLayout(filterform_);
    innerlay->addLayout(conditionform_);
    innerlay->addStretch(1);
    if (def_.buttonsinscroll) {
        // The buttons stand above the filters inside the scroll box.
        leftlay->removeItem(buttons);
        innerlay->insertLayout(0, buttons);
        btnprocess->setObjectName(QStringLiteral("btnok"));
    }
    scroll->setWidget(inner);
    leftlay->addWidget(scroll, 1);
    left->setMinimumWidth(231);

    for (treportfilter f : def_.filters) {
        // The result is used without a test for the end, so a new treportfilter value needs its
        // line in filterrows before a window may list it.
        const tfilterrow &row = *std::find_if(std::begin(filterrows), std::end(filterrows),
                                              [f](const tfilterrow &r) { return r.filter == f; });
        QWidget *w = nullptr;
        // A case that ends in break leaves its widget in w and gets name, label and form row below
        // the switch. A case that ends in continue has added its rows itself.
        switch (row.filter) {
        case treportfilter::date1:
        case treportfilter::date2: {
            // The two dates are not registered with the state file; loaded() sets both to the
            // working day.
            auto *d = new kit::DateEdit(inner);
            d->setMaximumDate(QDate(2999, 12, 31));
            (row.filter == treportfilter::date1 ? wdate1 : wdate2) = d;
            w = d;
            break;
        }
        case treportfilter::time1:
        case treportfilter::time2: {
            auto *t = new QTimeEdit(inner);
            t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            // The defaults span the whole day, 00:00:00 to 23:59:59, until the state file brings
            // other times.
            t->setTime(row.filter == treportfilter::time1 ? QTime(0, 0, 0) : QTime(23, 59, 59));
            (row.filter == treportfilter::time1 ? wtime1 : wtime2) = t;
            tstatfile1->keep(t, L(row.widget));
            w = t;
            break;
        }
        case treportfilter::currency:
            // The rows come from the database in buildreport; the choice is made in loaded() from
            // the user's right.
            wcurrency = new QComboBox(inner);
            w = wcurrency;
            tstatfile1->keep(wcurrency, L(row.widget));
            break;
        case treportfilter::takenover: {
            // Not kept: every opening reports the open documents.
            wunsold = new QCheckBox(inner);
            wunsold->setObjectName(QStringLiteral("wunsold"));
            wunsold->setChecked(true);
            // Starts unticked, so a fresh window asks for open documents and not for the taken
            // over ones. The boxes carry their own text and so have no entry in labelled_.
            wsold = new QCheckBox(inner);
            wsold->setObjectName(QStringLiteral("wsold"));
            filterform_->addRow(wunsold);
            filterform_->addRow(wsold);
            continue;
        }
        case treportfilter::sngroup:
            // Not kept: every opening shows one row per serial number.
            wsngroup = new QCheckBox(inner);
            wsngroup->setObjectName(QStringLiteral("wsngroup"));
            filterform_->addRow(wsngroup);
            continue;
        case treportfilter::sort:
            wsort = new QCheckBox(inner);
            wsort->setObjectName(QStringLiteral("wsort"));
            tstatfile1->keep(wsort, QStringLiteral("wsort"));
            filterform_->addRow(wsort);
            continue;
        case treportfilter::type:
            wtype = new QComboBox(inner);
            tstatfile1->keep(wtype, L(row.widget));
            w = wtype;
            break;
        case treportfilter::termofpayment:
            wtop = new QComboBox(inner);
            // Four empty rows, one for each entry of termkeys; the row number is what the request
            // carries.
            for (int i = 0; i < 4; ++i)
                wtop->addItem(QString());
            w = wtop;
            tstatfile1->keep(wtop, L(row.widget));
            break;
        case treportfilter::shipment:
            // Not kept: every opening starts without a shipment.
            wshipment = new QComboBox(inner);
            w = wshipment;
            break;
        case treportfilter::brand:
        case treportfilter::rentgroup: {
            // Brand and rent group differ just in the member they set; fillpicklist loads both
            // from their tables.
            auto *box = new QComboBox(inner);
            (row.filter == treportfilter::brand ? wbrand : wgroup) = box;
            tstatfile1->keep(box, L(row.widget));
            w = box;
            break;
        }
        case treportfilter::status:
            wstatus = new QComboBox(inner);
            // As many rows as the report has status texts. The row number is sent, so the order of
            // statuskeys is part of the contract with the statement.
            for (size_t i = 0; i < def_.statuskeys.size(); ++i)
                wstatus->addItem(QString());
            tstatfile1->keep(wstatus, L(row.widget));
            w = wstatus;
            break;
        case treportfilter::ticklist:
            // Not kept: every opening ticks every row.
            wticklist = new QListWidget(inner);
            wticklist->setMaximumHeight(120);
            w = wticklist;
            break;
        case treportfilter::transid:
            wid = new QLineEdit(inner);
            w = wid;
            break;
        case treportfilter::memo:
            wmemo = new QLineEdit(inner);
            w = wmemo;
            break;
        case treportfilter::asof:
            // A moment typed without a time covers its whole day.
            wdate = new kit::DateEdit(inner);
            wdate->setKind(kit::DateEdit::Kind::DateTime);
            wdate->setMaximumDate(QDate(2999, 12, 31));
            connect(wdate, &kit::DateEdit::dateTimeChanged, this, [this](const QDateTime &t) {
                // Midnight becomes 23:59:59.999 of the same day. setDateTime raises the signal a
                // second time, but the hour is then 23 and the test fails, so it stops there. A
                // moment of exactly 00:00:00 can thus not be entered.
                if (t.isValid() && t.time().hour() == 0 && t.time().minute() == 0 && t.time().second() == 0)
                    wdate->setDateTime(QDateTime(t.date(), QTime(23, 59, 59, 999)));
            });
            w = wdate;
            break;
        case treportfilter::accounts:
            // Adds a whole group of rows, so there is no single widget to label below.
            buildaccountchain(inner);
            continue;
        case treportfilter::datecondition: {
            // The operator is kept; the date, as every date, is not.
            const QString name = L(def_.datewidget ? def_.datewidget : row.widget);
            wdateop = new QComboBox(inner);
            wdateop->setObjectName(name);
            // The operator itself is the item's data and the visible text is set in updatelang. An
            // empty operator means no condition.
            for (int i = 0; i < reports::reportoperators().size(); ++i)
                wdateop->addItem(QString(), reports::reportoperators().at(i));
            wdatevalue = new kit::DateEdit(inner);
            wdatevalue->setObjectName(name + QStringLiteral("value"));
            wdatevalue->setMaximumDate(QDate(2999, 12, 31));
            wdatevalue->setVisible(false);
            auto *box = new QWidget(inner);
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(wdateop);
            h->addWidget(wdatevalue, 1);
            // The date shows just while an operator is chosen. With the date edit as context, the
            // connection ends when that edit is destroyed.
            connect(wdateop, &QComboBox::currentIndexChanged, wdatevalue,
                    [this] { wdatevalue->setVisible(!wdateop->currentData().toString().isEmpty()); });
            tstatfile1->keep(wdateop, name);
            auto *label = new QLabel(inner);
            filterform_->addRow(label, box);
            labelled_[row.filter] = label;
            continue;
        }
        case treportfilter::groupby:
            // Not kept: every opening starts at the first row.
            wgroupby = new QComboBox(inner);
            for (size_t i = 0; i < def_.groupbykeys.size(); ++i)
                wgroupby->addItem(QString());
            w = wgroupby;
            break;
        default: {
            // The remaining filters are texts, mostly lists of ids. Entering the edit in edits_ is
            // what lets listedit, request() and the key filter find it.
            auto *e = new QLineEdit(inner);
            e->setObjectName(L(row.widget));
            edits_[row.filter] = e;
            // The serial number and the customer group start empty at each opening; the other
            // edits get their last text back.
            if (row.filter != treportfilter::serial && row.filter != treportfilter::customergroup)
                tstatfile1->keep(e, L(row.widget));
            if (const tpicker *p = pickerof(row.filter)) {
                auto *box = new QWidget(inner);
                auto *h = new QHBoxLayout(box);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(e, 1);
                auto *b = new QToolButton(box);
                b->setText(QStringLiteral("..."));
                // Without a focus policy a click on the button leaves the focus where it is, so
                // the edit does not lose it before the picker opens.
                b->setFocusPolicy(Qt::NoFocus);
                h->addWidget(b);
                const treportfilter f = p->filter;
                connect(b, &QToolButton::clicked, this, [this, f] { pick(f); });
                // Lets eventFilter see the Return key that opens the picker from an empty edit.
                e->installEventFilter(this);
                // Ids typed by hand into these two are cut down to the allowed ones when the edit
                // is left or Return is pressed. A picker's result is not checked here again, as
                // setText does not raise editingFinished.
                if (f == treportfilter::division)
                    connect(e, &QLineEdit::editingFinished, this, [this] { wdivision_onsettext(); });
                else if (f == treportfilter::departement)
                    connect(e, &QLineEdit::editingFinished, this, [this] { wdepartement_onsettext(); });
                auto *label = new QLabel(inner);
                filterform_->addRow(label, box);
                labelled_[row.filter] = label;
                continue;
            }
            w = e;
            break;
        }
        }
        // Widgets that reach this point are named after their line in the filter table, and the
        // label is remembered so that updatelang can set its text.
        w->setObjectName(L(row.widget));
        auto *label = new QLabel(inner);
        filterform_->addRow(label, w);
        labelled_[row.filter] = label;
    }

    // A list of templates gets its own box, unless the group-by list already chooses the template;
    // then request() copies groupby into choice.
    if (!def_.templatechoices.empty() && !def_.groupbytemplates) {
        wfilter = new QComboBox(inner);
        wfilter->setObjectName(QStringLiteral("wfilter"));
        for (size_t i = 0; i < def_.templatechoices.size(); ++i)
            wfilter->addItem(QString());
        tstatfile1->keep(wfilter, QStringLiteral("wfilter"));
        filterform_->addRow(QStringLiteral("Filter"), wfilter);
    }

    for (reports::tconditionkind k : panelorder) {
        // A kind without a label is not part of this report. Its slot in ops_ stays null, and the
        // other methods test for that.
        if (!def_.conditions[k])
            continue;
        // Indexing by kind works because the table stands in the order of the enumeration, while
        // panelorder decides just the place on the panel.
        const tconditionrow &row = conditionrows[k];
        auto *op = new QComboBox(inner);
        op->setObjectName(L(row.widget));
        for (int i = 0; i < reports::reportoperators().size(); ++i)
            op->addItem(QString(), reports::reportoperators().at(i));
        // read as every amount typed is: a comma or a point as the mark,
        // what is no number refused with a message; an emptied box gets its
        // number back, so a chosen operator always compares with a number
        auto *value = new kit::NumberBox(inner);
        value->setObjectName(L(row.widget) + QStringLiteral("value"));
        value->setRange(-1e38, 1e38);
        value->setDecimals(2);
        // Hidden until an operator is chosen; the number takes part in a condition just together
        // with its operator.
        value->setVisible(false);
        // the widest value of the range would push the operator out of sight
        value->setSizePolicy(QSizePolicy::Preferred, value->sizePolicy().verticalPolicy());
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000.00")));
        // Filed by kind, not by place on the panel, so request() and setvariables can pair them
        // with the request's conditions.
        ops_[k] = op;
        values_[k] = value;
        auto *box = new QWidget(inner);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        // the operator shares the row with its value, so a narrow panel
        // still shows which one is chosen
        h->addWidget(op, 1);
        h->addWidget(value, 1);
        auto *label = new QLabel(inner);
        conditionform_->addRow(label, box);
        oplabels_[k] = label;
        // The value edit shows while an operator is chosen; its value stays
        // while it is hidden.
        connect(op, &QComboBox::currentIndexChanged, value,
                [op, value] { value->setVisible(!op->currentData().toString().isEmpty()); });
        // Two keys per condition, for instance "wqty" for the operator and "wqtyvalue" for its
        // number.
        tstatfile1->keep(op, L(row.widget));
        tstatfile1->keep(value, L(row.widget) + QStringLiteral("value"));
    }

    // Installed after the widgets of the panel are made, because the search below finds just the
    // boxes that exist at this point. One filter object serves them all.
    auto *wheel = new tpanelwheel(scroll);
    const auto guard = [wheel](QWidget *w) {
        // Drops the wheel from the ways to gain focus. A list box would otherwise take the focus
        // on the first turn of the wheel and then count as clicked into.
        w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(wheel);
    };
    for (QComboBox *c : inner->findChildren<QComboBox *>())
        guard(c);
    for (QAbstractSpinBox *b : inner->findChildren<QAbstractSpinBox *>())
        guard(b);

    tdockpanel1 = new kit::DockPanel(tsplitter1);
    tdockpanel1->setObjectName(QStringLiteral("tdockpanel1"));
    tsplitter1->addWidget(left);
    tsplitter1->addWidget(tdockpanel1);
    // The panel at index 1 takes the room a wider window gives; the filters keep their width.
    tsplitter1->setStretchFactor(1, 1);
    tstatfile1->keep(tsplitter1, QStringLiteral("tsplitter1"));
    // A restored operator shows its value edit at once.
    connect(tstatfile1, &kit::StatFile::statAfterRead, this, [this] {
        for (int k = 0; k < reports::ck_count; ++k)
            if (ops_[k])
                values_[k]->setVisible(!ops_[k]->currentData().toString().isEmpty());
        if (wdateop)
            wdatevalue->setVisible(!wdateop->currentData().toString().isEmpty());
    });
}

void treportframefo::buildreport()
{
    // Prepares the queries, data sources and buffers, and the report object that reads them. The
    // main query gets its statement when the user processes. Without the options form the
    // connection is null, and the steps that read the database at once are skipped.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;
    sqlmain_ = new kit::SqlQuery(L(def_.mainquery), conn, trans, this);
    sources_ = new rules::tkelvodatasources(this);
    buffers_ = new kelvo::tkelvolookupbuffers(this);
    // The units' buffer after the window's own (added with their lists below).
    const bool units = frmoptionsfo && frmoptionsfo->lbUnits;
    // The window owns the source through sourceitems_, and the collection gets a bare pointer. The
    // name is what a template refers to, so it must match the template's spelling.
    auto addsource = [this](const QString &name, kit::DataSet *ds) {
        sourceitems_.push_back(std::make_unique<kelvo::tkelvodatasource>(name, ds));
        sources_->adddatasource(sourceitems_.back().get());
    };
    // A report whose rows are computed has a local set as its main one, so the main query is not
    // offered to the template under that name.
    if (!def_.localmain)
        addsource(L(def_.maindatasource), sqlmain_);
    // Sets held in memory. Their fields must be added before open, and string fields get room for
    // 300 characters.
    for (const treportlocal &l : def_.locals) {
        auto *ds = new kit::DataSet(L(l.name), this);
        for (const auto &[name, type] : l.fields)
            ds->addField(L(name), type, type == kit::FieldType::String ? 300 : 0);
        ds->open();
        locals_.push_back(ds);
        addsource(L(l.datasource), ds);
        kit::LookupBuffer *lb = nullptr;
        // The buffer takes the first two fields of the set, so a set with fewer has none.
        if (l.buffer && l.fields.size() >= 2) {
            lb = new kit::LookupBuffer(L(l.buffer), this);
            lb->setDataSet(ds, {L(l.fields[0].first), L(l.fields[1].first)});
            buffers_->add(lb);
        }
        // Pushed even when null: locals_, localbuffers_ and def_.locals are walked with one index
        // and must stay equally long.
        localbuffers_.push_back(lb);
    }
    for (const treportextra &e : def_.extras) {
        auto *q = new kit::SqlQuery(L(e.query), conn, trans, this);
        // Kept in the order of def_.extras, since processing takes the statement of extra i for
        // query i. The statement is built afresh on each run.
        extras_.push_back(q);
        addsource(L(e.datasource), q);
    }
    // The account chain's two queries exist just when buildpanel made its widgets.
    // waccountcat_onchange and wgroup_onchange give them their statements.
    if (waccountcat) {
        sqlgroup_ = new kit::SqlQuery(QStringLiteral("sqlgroup"), conn, trans, this);
        sqlaccount_ = new kit::SqlQuery(QStringLiteral("sqlaccount"), conn, trans, this);
        addsource(QStringLiteral("dsAccount"), sqlaccount_);
        addsource(QStringLiteral("dsGroup"), sqlgroup_);
        // Whatever moves the account list also updates the number and name shown on the panel.
        sqlaccount_->AfterScroll = [this](kit::DataSet &) { sqlaccount_afterscroll(); };
    }
    for (const treportlookup &l : def_.lookups) {
        auto *q = new kit::SqlQuery(L(l.query), conn, trans, this);
        // The statement is fixed when the window opens. Just its parameter changes later, as
        // sqlmain_afterscroll follows the main row's key.
        q->setSql(l.sql());
        lookups_.push_back(q);
        addsource(L(l.datasource), q);
    }
    if (def_.rangequery) {
        sqlrange_ = new kit::SqlQuery(L(def_.rangequery), conn, trans, this);
        addsource(L(def_.rangesource), sqlrange_);
        // Feeds the main row's key into pid whenever that row changes. Without the link,
        // sqlmain_afterscroll does this work alone.
        if (def_.rangelinked) {
            rangelink_ = new kit::FieldParamLink(this);
            rangelink_->setImmediate(true);
            rangelink_->setDestination(sqlrange_, QStringLiteral("pid"));
            rangelink_->setSource(sqlmain_, L(def_.rangekey));
        }
    }
    addsource(QStringLiteral("dsCompany"), frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr);
    // Hooks up the lookups: each move in the main query rebinds those whose key has changed.
    sqlmain_->AfterScroll = [this](kit::DataSet &) { sqlmain_afterscroll(); };

    if (wcurrency && conn && conn->connected()) {
        sqlcurrency_ = new kit::SqlQuery(QStringLiteral("sqlcurrency"), conn, trans, this);
        sqlcurrency_->setSql(QStringLiteral("select id, name, symbol from currencies where isactive=1 order by id"));
        sqlcurrency_->open();
        for (sqlcurrency_->first(); !sqlcurrency_->eof(); sqlcurrency_->next()) {
            const QString id = sqlcurrency_->fieldByName(QStringLiteral("id"))->asString();
            // The row shows number and name together, but the data is the bare id; loaded() and
            // request() work with that.
            wcurrency->addItem(id + QStringLiteral(" - ") + sqlcurrency_->fieldByName(QStringLiteral("name"))->asString(),
                               id);
        }
    }

    if (def_.masterquery) {
        // Just the object and its source; the statement comes from mastersql when the report is
        // processed.
        sqlmaster_ = new kit::SqlQuery(L(def_.masterquery), conn, trans, this);
        addsource(L(def_.masterdatasource), sqlmaster_);
    }
    if (conn && conn->connected()) {
        if (wshipment) {
            sqlshipments_ = new kit::SqlQuery(QStringLiteral("sqlshipments"), conn, trans, this);
            sqlshipments_->setSql(QStringLiteral("select id, name, description from shipments order by id"));
            sqlshipments_->open();
            // The blank first row carries -1, the value for no shipment chosen.
            wshipment->addItem(QString(), -1);
            for (sqlshipments_->first(); !sqlshipments_->eof(); sqlshipments_->next())
                wshipment->addItem(sqlshipments_->fieldByName(QStringLiteral("name"))->asString() +
                                       QStringLiteral(" - ") +
                                       sqlshipments_->fieldByName(QStringLiteral("description"))->asString(),
                                   sqlshipments_->fieldByName(QStringLiteral("id"))->asInteger());
            // The template shows a row's shipment by its id: the key is the
            // buffer's third field (2), the name its first (0).
            lbShipments_ = new kit::LookupBuffer(QStringLiteral("lbShipments"), this);
            lbShipments_->setDataSet(sqlshipments_,
                                     {QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("id")});
            lbShipments_->load();
            buffers_->add(lbShipments_);
        }
        // The first row of a pick list is "all": an empty id.
        if (wbrand)
            fillpicklist(wbrand, QStringLiteral("select '' as id, :pall as name union select id, name from productbrand "
                                                "order by id"));
        if (wgroup)
            fillpicklist(wgroup, QStringLiteral("select '' as id, :pall as name union select id, name from "
                                                "rentproductgroup order by id"));
        // The type list: "all" first, then the types the user's right lists
        // (every type when it lists none), each id bound.
        if (wtype && def_.typetable) {
            wtype->addItem(getstr(QStringLiteral("str_all")), QString());
            reports::treportsql q;
            // An empty or missing right text gives an empty list and so no condition. The same
            // text goes into allowedtypes of the request.
            const QStringList allowed =
                def_.typeright ? righttext(def_.typeright).split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList();
            if (!allowed.isEmpty())
                q.where(q.inlist(QStringLiteral("id"), allowed));
            const reports::tsqlandparams t =
                q.statement(QStringLiteral("select id, name from ") + L(def_.typetable), {}, QStringLiteral("id"));
            // A passing query, needed just to copy the rows into the list, so it is not a child of
            // the window.
            kit::SqlQuery types(QStringLiteral("sqltype"), conn, trans);
            types.setSql(t.sql);
            for (const auto &[name, value] : t.params)
                types.setParam(name, value);
            types.open();
            for (types.first(); !types.eof(); types.next())
                wtype->addItem(types.fieldByName(QStringLiteral("name"))->asString(),
                               types.fieldByName(QStringLiteral("id"))->asString());
        }
    }

    if (wticklist && def_.ticklistsql && conn && conn->connected()) {
        kit::SqlQuery q(QStringLiteral("sqlticklist"), conn, trans);
        q.setSql(L(def_.ticklistsql));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            auto *item = new QListWidgetItem(q.fieldByName(QStringLiteral("name"))->asString(), wticklist);
            // The id travels as item data; request() collects it from the ticked rows.
            item->setData(Qt::UserRole, q.fieldByName(QStringLiteral("id"))->asString());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    for (const treportbuffer &b : def_.buffers) {
        // The connection is the same for each buffer, so the loop can end here instead of trying
        // the next one.
        if (!conn || !conn->connected())
            break;
        const reports::tsqlandparams s = b.sql();
        // The query belongs to the window like the buffer that reads it, so neither is left
        // without the other while the window lives.
        auto *q = new kit::SqlQuery(L(b.name) + QStringLiteral("source"), conn, trans, this);
        q->setSql(s.sql);
        for (const auto &[name, value] : s.params)
            q->setParam(name, value);
        q->open();
        auto *lb = new kit::LookupBuffer(L(b.name), this);
        lb->setDataSet(q, b.fields);
        lb->load();
        buffers_->add(lb);
    }
    // Added last, and just if the options form has it. The buffer belongs to that form and is
    // shared, not copied.
    if (units)
        buffers_->add(frmoptionsfo->lbUnits);
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    TKelvo1->setDataSources(sources_);
    TKelvo1->setLookUpBuffers(buffers_);
    if (frmoptionsfo)
        TKelvo1->ReportAction = frmoptionsfo->reportactions("021001", "021002", "021003", "021004");
    // Previews and designers open in the same dock panel; closequery closes what is docked there
    // before the window goes.
    kelvo::setpreviewpanel(*TKelvo1, tdockpanel1);
    kelvo::setdesignpanel(*TKelvo1, tdockpanel1);
    // A report that chooses among several templates has none here; the file name is then set on
    // each run.
    if (def_.reporttemplate)
        TKelvo1->setreportfilename(kit::apppath() + getreportfile(L(def_.reporttemplate)));
    // Lists filled once, when the window opens.
    for (size_t i = 0; i < def_.locals.size(); ++i)
        if (def_.locals[i].once && def_.locals[i].fill) {
            // Runs before the state file is read, so the request holds the widgets' first values.
            // The run has no query function here, unlike the one btnprocess_onexecute builds, so
            // such a fill has to do without it.
            reports::treportrequest r = request();
            treportrun run{r, {}, {}};
            def_.locals[i].fill(run, *locals_[i]);
            if (localbuffers_[i])
                localbuffers_[i]->load();
        }
    // A template name kept in the state file replaces the one just set.
    TKelvo1->setstatfile(tstatfile1);
}

void treportframefo::adddatasource(const QString &name, kit::DataSet *ds)
{
    // For sets that are not described in the row. The window keeps the source object, but the data
    // set itself stays with its owner.
    sourceitems_.push_back(std::make_unique<kelvo::tkelvodatasource>(name, ds));
    sources_->adddatasource(sourceitems_.back().get());
}

// Expects a statement with the columns id and name and the parameter :pall, which gets the word
// for "all" in the current language. Rows are appended, so the box should be empty when this is
// called.
void treportframefo::fillpicklist(QComboBox *box, const QString &sql)
{
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlQuery q(box->objectName(), conn, frmoptionsfo ? frmoptionsfo->wtrans : nullptr);
    q.setSql(sql);
    q.setParam(QStringLiteral("pall"), getstr(QStringLiteral("str_all")));
    q.open();
    for (q.first(); !q.eof(); q.next())
        box->addItem(q.fieldByName(QStringLiteral("name"))->asString(), q.fieldByName(QStringLiteral("id"))->asString());
}

void treportframefo::updatelang()
{
    // Sets texts on existing widgets and items without adding or removing rows, so it can run
    // again at a change of language and the user's choices stay.
    tdockform::updatelang();
    btnprocess->setText(getlabel(QStringLiteral("lbl_process")));
    btncancel->setText(getlabel(QStringLiteral("lbl_close")));
    for (const tfilterrow &row : filterrows) {
        // Most windows have just part of the table's filters; those without a label on this panel
        // are passed over.
        const auto it = labelled_.find(row.filter);
        if (it != labelled_.end())
            static_cast<QLabel *>(it->second)
                ->setText(filterlabel(row.filter == treportfilter::type && def_.typelabel             ? def_.typelabel
                                      : row.filter == treportfilter::datecondition && def_.datelabel ? def_.datelabel
                                                                                                     : row.labelkey));
    }
    for (const auto &[k, label] : oplabels_) {
        // The label comes from the report's own row, as one report may call the same figure
        // something else. The suffix tells the two adjustments apart with (+) and (-).
        static_cast<QLabel *>(label)->setText(getlabel(L(def_.conditions[k])) + L(conditionrows[k].suffix));
        for (int i = 0; i < reports::reportoperatorkeys().size(); ++i) {
            const QString op = reports::reportoperators().at(i);
            // An operator is shown with its name after two blanks, while the empty one shows just
            // its name. The item data stays the bare operator, so the statement does not depend on
            // the language.
            ops_[k]->setItemText(i, op.isEmpty() ? getstr(reports::reportoperatorkeys().at(i))
                                                 : op + QStringLiteral("  ") +
                                                       getstr(reports::reportoperatorkeys().at(i)));
        }
    }
    if (wdateop)
        for (int i = 0; i < reports::reportoperatorkeys().size(); ++i) {
            const QString op = reports::reportoperators().at(i);
            const QString text = getstr(reports::reportoperatorkeys().at(i));
            wdateop->setItemText(i, op.isEmpty() ? text : op + QStringLiteral("  ") + text);
        }
    if (wtop)
        for (int i = 0; i < 4; ++i)
            wtop->setItemText(i, getstr(L(termkeys[i])));
    if (wstatus)
        for (size_t i = 0; i < def_.statuskeys.size(); ++i)
            wstatus->setItemText(int(i), getstr(L(def_.statuskeys[i])));
    if (wgroupby)
        for (size_t i = 0; i < def_.groupbykeys.size(); ++i)
            wgroupby->setItemText(int(i), getstr(L(def_.groupbykeys[i])));
    if (wfilter)
        for (size_t i = 0; i < def_.templatechoices.size(); ++i)
            wfilter->setItemText(int(i), getstr(L(def_.templatechoices[i].first)));
    if (waccountcat) {
        for (int i = 0; i < 6; ++i)
            waccountcat->setItemText(i, getstr(L(accountcategorykeys[i])));
        // Signs that need no translation.
        btnfirst->setText(QStringLiteral("|<"));
        btnprev->setText(QStringLiteral("<"));
        btnnext->setText(QStringLiteral(">"));
        btnlast->setText(QStringLiteral(">|"));
        btnprint->setText(getlabel(QStringLiteral("lbl_printall")));
    }
    // The box says what it sorts by; a report that names no label of its own sorts by customer.
    if (wsort)
        wsort->setText(getlabel(L(def_.sortlabel ? def_.sortlabel : "lbl_sortbycustomer")));
    if (wsngroup)
        wsngroup->setText(getlabel(QStringLiteral("lbl_sngrouped")));
    if (wsold) {
        wsold->setText(getlabel(QStringLiteral("lbl_processed")));
        wunsold->setText(getlabel(QStringLiteral("lbl_unprocessed")));
    }
    // The serial-number filter only where the company keeps serial numbers.
    if (QLineEdit *sn = listedit(treportfilter::serial)) {
        bool on = false;
        if (frmoptionsfo && frmoptionsfo->sqlcompany && frmoptionsfo->sqlcompany->active() &&
            !frmoptionsfo->sqlcompany->isEmpty())
            if (kit::Field *f = frmoptionsfo->sqlcompany->findField(QStringLiteral("usesnproduct")))
                on = f->asInteger() != 0;
        sn->setVisible(on);
        labelled_[treportfilter::serial]->setVisible(on);
        if (!on)
            sn->clear();
    }
    // Dialog, preview and designer carry the same title as the window.
    const QString caption = getcaption(L(def_.captionkey));
    TKelvo1->DialogCaption = caption;
    TKelvo1->PreviewCaption = caption;
    TKelvo1->DesignCaption = caption;
}

// The presets after the state file was read: they win over what it held.
void treportframefo::loaded()
{
    // The day is today unless the user has the right and the company's own date is valid; then the
    // company's date is taken.
    QDate day = QDate::currentDate();
    if (right("001003") && frmoptionsfo && frmoptionsfo->companycurrentdate().isValid())
        day = frmoptionsfo->companycurrentdate();
    for (kit::DateEdit *d : {wdate1, wdate2})
        if (d)
            d->setDate(day);
    // End of the day, so that the report as of this moment includes what was booked during it.
    if (wdate)
        wdate->setDateTime(QDateTime(day, QTime(23, 59, 59, 999)));
    // The date condition's date is today, whatever the working date.
    if (wdatevalue)
        wdatevalue->setDate(QDate::currentDate());
    // Category and type may just have been restored, so the group and account lists are loaded to
    // match them.
    if (waccountcat)
        waccountcat_onchange();
    if (wcurrency) {
        // A currency the list does not offer gives -1: nothing is selected, and the request's
        // currency stays empty.
        const int i = wcurrency->findData(righttext("005001"));
        wcurrency->setCurrentIndex(i);
    }
    // Starts at the first row, which stands for all terms, whatever the state file held.
    if (wtop)
        wtop->setCurrentIndex(0);
    if (wshipment)
        wshipment->setCurrentIndex(0);
    if (wgroupby)
        wgroupby->setCurrentIndex(0);
    if (QLineEdit *e = listedit(treportfilter::division)) {
        // The preset replaces a restored text in any case; the second right decides whether the
        // user may change it.
        e->setText(righttext("003002"));
        e->setReadOnly(right("003003"));
    }
    if (QLineEdit *e = listedit(treportfilter::departement))
        if (right("004003")) {
            e->setText(righttext("004002"));
            e->setReadOnly(true);
        }
    // A party filter with the right that holds its preset text and the right that locks it.
    struct tpartylock {
        treportfilter filter;
        const char *preset, *lock;
    };
    static const tpartylock partylocks[] = {{treportfilter::supplier, "022002", "022003"},
                                            {treportfilter::customer, "023002", "023003"},
                                            {treportfilter::purchaser, "024002", "024003"},
                                            {treportfilter::salesman, "027002", "027003"}};
    // Three things must come together: the report names the party as locked, the panel has its
    // edit, and the user has the lock right. The preset then overwrites the restored text, and the
    // field can be read but not changed.
    for (const tpartylock &p : partylocks)
        if (std::find(def_.lockedparties.begin(), def_.lockedparties.end(), p.filter) != def_.lockedparties.end())
            if (QLineEdit *e = listedit(p.filter); e && right(p.lock)) {
                e->setText(righttext(p.preset));
                e->setReadOnly(true);
            }
    // Texts the state file restored hold only the fixed operators.
    for (int k = 0; k < reports::ck_count; ++k)
        if (ops_[k] && ops_[k]->currentIndex() < 0)
            ops_[k]->setCurrentIndex(0);
    if (wdateop && wdateop->currentIndex() < 0)
        wdateop->setCurrentIndex(0);
}

reports::treportrequest treportframefo::request() const
{
    // The one place where widgets turn into values for the statement builders. A filter the window
    // does not have leaves the request's default, so builders need not know which window asked.
    reports::treportrequest r;
    if (wdate1)
        r.date1 = wdate1->date();
    if (wdate2)
        r.date2 = wdate2->date();
    if (wtime1)
        r.time1 = wtime1->time();
    if (wtime2)
        r.time2 = wtime2->time();
    // A missing filter reads as empty text, the same as an edit the user left blank.
    auto text = [this](treportfilter f) {
        QLineEdit *e = listedit(f);
        return e ? e->text() : QString();
    };
    r.division = text(treportfilter::division);
    r.departement = text(treportfilter::departement);
    r.customer = text(treportfilter::customer);
    r.product = text(treportfilter::product);
    r.serial = text(treportfilter::serial);
    r.salesman = text(treportfilter::salesman);
    r.servicedoer = text(treportfilter::servicedoer);
    r.supplier = text(treportfilter::supplier);
    r.usercreate = text(treportfilter::usercreate);
    r.useredit = text(treportfilter::useredit);
    r.purchaser = text(treportfilter::purchaser);
    // With nothing ticked the list stays empty; what that means is left to the statement builder.
    if (wticklist)
        for (int i = 0; i < wticklist->count(); ++i)
            if (wticklist->item(i)->checkState() == Qt::Checked)
                r.ticked << wticklist->item(i)->data(Qt::UserRole).toString();
    if (wcurrency)
        r.currency = wcurrency->currentData().toString();
    // A box with no current row reports -1, which counts as the first row, all terms.
    if (wtop)
        r.termofpayment = std::max(0, wtop->currentIndex());
    if (wsort)
        r.sort = wsort->isChecked();
    if (wsngroup)
        r.sngroup = wsngroup->isChecked();
    // The groups the user may see go along even if the edit is blank, so the statement can keep to
    // them without a typed filter.
    if (QLineEdit *g = listedit(treportfilter::customergroup)) {
        r.customergroup = g->text();
        r.allowedcustomergroups = righttext("023001");
    }
    if (QLineEdit *b = listedit(treportfilter::billto))
        r.billto = b->text();
    if (wtype) {
        r.type = wtype->currentData().toString();
        // Sent next to the chosen type, because the row "all" has an empty id and alone would not
        // say which types the user may see.
        if (def_.typeright)
            r.allowedtypes = righttext(def_.typeright).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    // The two boxes are always made together, so one test covers both.
    if (wsold) {
        r.open = wunsold->isChecked();
        r.takenover = wsold->isChecked();
    }
    for (int k = 0; k < reports::ck_count; ++k)
        if (ops_[k]) {
            // An empty operator is passed on as it is, together with the number still held in the
            // hidden edit.
            r.conditions[k].op = ops_[k]->currentData().toString();
            r.conditions[k].value = values_[k]->value();
        }
    if (wdateop) {
        r.dateop = wdateop->currentData().toString();
        r.datevalue = wdatevalue->date();
    }
    // With no current row the request keeps its own default; the blank first row sends -1.
    if (wshipment && wshipment->currentIndex() >= 0)
        r.shipment = wshipment->currentData().toInt();
    if (wbrand)
        r.brand = wbrand->currentData().toString();
    if (wgroup)
        r.rentgroup = wgroup->currentData().toString();
    if (wstatus)
        r.status = std::max(0, wstatus->currentIndex());
    if (wgroupby)
        r.groupby = std::max(0, wgroupby->currentIndex());
    if (wid)
        r.transid = wid->text();
    if (wmemo)
        r.memo = wmemo->text();
    if (wdate)
        r.asof = wdate->dateTime();
    if (wfilter)
        r.choice = wfilter->currentIndex();
    // buildpanel makes no template box for such a report, so this does not overwrite a choice the
    // user made.
    if (def_.groupbytemplates)
        r.choice = r.groupby;
    if (waccount) {
        // The text is used rather than the current row, since the box can be typed into and its
        // index need not follow the typing.
        r.account = waccount->currentText().trimmed();
        // The sign follows the list's account of that id.
        if (sqlaccount_->active())
            for (int i = 0; i < waccount->count(); ++i)
                if (waccount->itemText(i) == r.account)
                    r.accountcategory = waccount->itemData(i).toInt();
    }
    // Cost right and allowed divisions and departements go into each request, whether or not the
    // panel has such filters, so a statement can keep to them on its own.
    r.costs = right("020002");
    r.alloweddivisions = righttext("003001");
    r.alloweddepartements = righttext("004001");
    return r;
}

// Finds a follow-up query by the name in the report's row. The range query is searched too,
// because it follows the main row in the same way. An unknown name gives null.
kit::SqlQuery *treportframefo::lookup(const QString &name) const
{
    if (sqlrange_ && sqlrange_->objectName() == name)
        return sqlrange_;
    for (kit::SqlQuery *q : lookups_)
        if (q->objectName() == name)
            return q;
    return nullptr;
}

void treportframefo::btnprocess_onexecute(bool run)
{
    // The dates and the moment being typed are the report's (one refused
    // runs nothing).
    for (kit::DateEdit *d : {wdate1, wdate2, wdate, wdatevalue})
        if (d && !d->commit())
            return;
    if (waccount) {
        // Only an account of the list: the list moves to it, so that its
        // category signs the balance; anything else is refused.
        const QString typed = waccount->currentText().trimmed();
        // An empty field, an unopened list and a number not in the list end the same way: message,
        // focus back to the box, no report.
        if (typed.isEmpty() || !sqlaccount_->active() ||
            !sqlaccount_->locate(QStringLiteral("id"), typed)) {
            showmessagesound(getstr(QStringLiteral("str_accountnotblank")), QString(), 1);
            waccount->setFocus();
            return;
        }
        // Writes the located account's number and name back to the panel before request() reads
        // them.
        sqlaccount_afterscroll();
    }
    reports::treportrequest r = request();
    // Helper queries use the main query's connection and transaction, so they read within the same
    // transaction as the report.
    kit::tmysqlconnection *conn = sqlmain_->connection();
    kit::SqlTransaction *trans = sqlmain_->transaction();
    // What the report's own functions get to work with: the request, a function that runs a
    // statement and returns its rows as texts, room for variables, and the connection.
    treportrun ctx{r,
                   [conn, trans](const reports::tsqlandparams &s) {
                       kit::SqlQuery q(QStringLiteral("sqlanalys"), conn, trans);
                       q.setSql(s.sql);
                       for (const auto &[name, value] : s.params)
                           q.setParam(name, value);
                       q.open();
                       QList<QStringList> rows;
                       for (q.first(); !q.eof(); q.next()) {
                           QStringList row;
                           for (int i = 0; i < q.fieldCount(); ++i)
                               row << q.field(i)->asString();
                           rows << row;
                       }
                       return rows;
                   },
                   {},
                   conn};
    // Runs first because later statements may be built from its result. The first column goes to
    // readlist, the complete row to readrows.
    if (def_.listsql) {
        const reports::tsqlandparams l = def_.listsql(r);
        kit::SqlQuery q(QStringLiteral("sqllist"), sqlmain_->connection(), sqlmain_->transaction());
        q.setSql(l.sql);
        for (const auto &[name, value] : l.params)
            q.setParam(name, value);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            r.readlist << q.field(0)->asString();
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.field(i)->asString();
            r.readrows << row;
        }
    }
    // The report's own check may refuse the run and name the filter to put right. Nothing has been
    // closed yet, so the data of the last run stays as it was.
    if (def_.beforerun && !def_.beforerun(ctx)) {
        if (QLineEdit *e = ctx.focus ? listedit(*ctx.focus) : nullptr)
            e->setFocus();
        return;
    }
    // The new statement is set but not opened here; the query opens once the main query has a row
    // to give it a key.
    if (sqlrange_ && def_.rangesql) {
        const reports::tsqlandparams s = def_.rangesql(r);
        sqlrange_->close();
        sqlrange_->setSql(s.sql);
        for (const auto &[name, value] : s.params)
            sqlrange_->setParam(name, value);
    }
    // Closing matters for more than memory: follow() skips an open lookup whose key is unchanged,
    // so one left open would still show the rows of the previous run.
    for (kit::SqlQuery *q : lookups_)
        q->close();
    sqlmain_->close();
    // With masteronce the list is loaded on the first run and kept; otherwise it is rebuilt from
    // the present filters.
    if (sqlmaster_ && def_.mastersql && !(def_.masteronce && sqlmaster_->active())) {
        const reports::tsqlandparams m = def_.mastersql(r);
        sqlmaster_->close();
        sqlmaster_->setSql(m.sql);
        for (const auto &[name, value] : m.params)
            sqlmaster_->setParam(name, value);
        sqlmaster_->open();
    }
    // A report without a main statement gets its rows from local sets or extras. The main query
    // then has an empty text and stays closed.
    const reports::tsqlandparams s = def_.buildsql ? def_.buildsql(r) : reports::tsqlandparams{};
    sqlmain_->setSql(s.sql);
    for (const auto &[name, value] : s.params)
        sqlmain_->setParam(name, value);
    // A detail opens on the first master row; the report binds each row in turn.
    if (sqlmaster_) {
        sqlmaster_->first();
        // Must be set before the main query opens, since its statement asks for it. An empty
        // master list gives an empty id rather than an unset parameter.
        sqlmain_->setParam(QStringLiteral("pid"), sqlmaster_->isEmpty()
                                                      ? QVariant(QString())
                                                      : sqlmaster_->fieldByName(QStringLiteral("id"))->value());
    }
    if (def_.buildsql)
        sqlmain_->open();
    // Makes sure the lookups stand on the first row before extras and local sets are filled. If
    // opening has already moved them, follow() finds the keys unchanged and, without followalways,
    // does nothing.
    sqlmain_afterscroll();
    // Built after the main query is open and with the whole run at hand, so an extra can rest on
    // what beforerun found.
    for (size_t i = 0; i < extras_.size(); ++i) {
        kit::SqlQuery *q = extras_[i];
        q->close();
        const reports::tsqlandparams e = def_.extras[i].sql(ctx);
        q->setSql(e.sql);
        for (const auto &[name, value] : e.params)
            q->setParam(name, value);
        // A detail opens on no master; the template binds each row in turn.
        if (e.sql.contains(QLatin1String(":pid")))
            q->setParam(QStringLiteral("pid"), QString());
        q->open();
    }
    for (size_t i = 0; i < locals_.size(); ++i) {
        // Sets filled once got their rows in buildreport; a set without a fill function is left as
        // it is.
        if (def_.locals[i].once || !def_.locals[i].fill)
            continue;
        // every run fills the whole set, whatever a detail showed of it
        locals_[i]->setFiltered(false);
        locals_[i]->close();
        locals_[i]->open();
        def_.locals[i].fill(ctx, *locals_[i]);
        locals_[i]->first();
        // The buffer was loaded from the old rows and has to read the new ones before the template
        // looks anything up.
        if (localbuffers_[i])
            localbuffers_[i]->load();
    }
    if (!def_.templatechoices.empty()) {
        // A choice outside the list ends the run here, before the report is executed with a
        // template of an earlier run.
        if (r.choice < 0 || r.choice >= int(def_.templatechoices.size()))
            return;
        TKelvo1->setreportfilename(kit::apppath() + getreportfile(L(def_.templatechoices[size_t(r.choice)].second)));
    }
    // Standard variables first, then those of the run. The steps that were handed ctx lie behind
    // us, so what they added to its variables is complete.
    setvariables(r);
    for (const auto &[name, value] : ctx.variables) {
        using rules::EvalValue;
        // The template's values are typed, so the variant's type decides. A date goes as midnight
        // of its day. Other types become text: an integer 5 arrives as "5", so a variable meant
        // for arithmetic has to be a double.
        if (value.typeId() == QMetaType::QDateTime)
            TKelvo1->setreportvariable(name, EvalValue::date(kelvo::datetimetoreal(value.toDateTime())));
        else if (value.typeId() == QMetaType::QDate)
            TKelvo1->setreportvariable(name,
                                       EvalValue::date(kelvo::datetimetoreal(QDateTime(value.toDate(), QTime(0, 0)))));
        else if (value.typeId() == QMetaType::Double)
            TKelvo1->setreportvariable(name, EvalValue::real(value.toDouble()));
        else if (value.typeId() == QMetaType::Bool)
            TKelvo1->setreportvariable(name, EvalValue::boolean(value.toBool()));
        else
            TKelvo1->setreportvariable(name, EvalValue::text(value.toString()));
    }
    if (run)
        TKelvo1->executereport(!walking_);
}

kit::DataSet *treportframefo::maindataset() const
{
    // Code that needs the current row asks here, so it works alike for queried and computed
    // reports. With localmain the first local set is the main one, so the order of locals matters.
    return def_.localmain && !locals_.empty() ? locals_.front() : sqlmain_;
}

kit::DataSet *treportframefo::localset(const QString &name) const
{
    // Searches by the name from the report's row; null if there is no such set.
    for (kit::DataSet *d : locals_)
        if (d->name() == name)
            return d;
    return nullptr;
}

kit::SqlQuery *treportframefo::extra(const QString &name) const
{
    // Searches the additional queries by name; null if there is no such query.
    for (kit::SqlQuery *q : extras_)
        if (q->objectName() == name)
            return q;
    return nullptr;
}

void treportframefo::buildaccountchain(QWidget *inner)
{
    auto row = [this, inner](const char *key, QWidget *w) {
        filterform_->addRow(getstr(L(key)), w);
        (void)inner;
    };
    // Category, type, group and account narrow each other from top to bottom: a change in one
    // reloads those below it. Like the filters, the widgets are made here and the queries later in
    // buildreport.
    waccountcat = new QComboBox(inner);
    waccountcat->setObjectName(QStringLiteral("waccountcat"));
    // Six rows, one for each entry of accountcategorykeys.
    for (int i = 0; i < 6; ++i)
        waccountcat->addItem(QString());
    row("str_accountcategory", waccountcat);
    waccounttype = new QComboBox(inner);
    waccounttype->setObjectName(QStringLiteral("waccounttype"));
    row("str_accounttype", waccounttype);
    wgroup2 = new QComboBox(inner);
    wgroup2->setObjectName(QStringLiteral("wgroup"));
    row("str_accountgroup", wgroup2);
    waccount = new QComboBox(inner);
    waccount->setObjectName(QStringLiteral("wid"));
    // The user may type a number instead of choosing it. NoInsert keeps typed text from becoming a
    // row of the list, so the list holds just accounts from the query; processing checks the text.
    waccount->setEditable(true);
    waccount->setInsertPolicy(QComboBox::NoInsert);
    row("str_account", waccount);
    wname = new QLineEdit(inner);
    wname->setObjectName(QStringLiteral("wname"));
    wname->setReadOnly(true);
    row("str_accountname", wname);
    auto *box = new QWidget(inner);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    btnfirst = new QPushButton(box);
    btnprev = new QPushButton(box);
    btnnext = new QPushButton(box);
    btnlast = new QPushButton(box);
    int n = 0;
    // The names array runs parallel to the list of buttons, so both must keep the same order.
    for (QPushButton *b : {btnfirst, btnprev, btnnext, btnlast}) {
        static const char *const names[] = {"btnfirst", "btnprev", "btnnext", "btnlast"};
        b->setObjectName(L(names[n++]));
        h->addWidget(b);
    }
    filterform_->addRow(box);
    btnprint = new QPushButton(inner);
    btnprint->setObjectName(QStringLiteral("btnprint"));
    filterform_->addRow(btnprint);
    // The category and the type are kept; the group and account lists follow them.
    tstatfile1->keep(waccountcat, QStringLiteral("waccountcat"));
    // Loaded before the state file is read, so that the stored type finds its row.
    fillaccounttypes();
    tstatfile1->keep(waccounttype, QStringLiteral("waccounttype"));
    // activated is raised by the user's choice and not by code. The reloads below clear and fill
    // these boxes, and would otherwise set each other off.
    connect(waccountcat, &QComboBox::activated, this, [this] { waccountcat_onchange(); });
    connect(waccounttype, &QComboBox::activated, this, [this] { waccountcat_onchange(); });
    connect(wgroup2, &QComboBox::activated, this, [this] { wgroup_onchange(); });
    connect(waccount, &QComboBox::activated, this, [this](int i) {
        // The query does not exist yet when this connection is made, hence the test. Moving it to
        // the chosen row lets number and name come from the same record.
        if (sqlaccount_ && sqlaccount_->active() && sqlaccount_->locate(QStringLiteral("id"), waccount->itemText(i)))
            sqlaccount_afterscroll();
    });
    connect(btnfirst, &QPushButton::clicked, this, [this] { accountstep(&kit::DataSet::first); });
    connect(btnprev, &QPushButton::clicked, this, [this] { accountstep(&kit::DataSet::prior); });
    connect(btnnext, &QPushButton::clicked, this, [this] { accountstep(&kit::DataSet::next); });
    connect(btnlast, &QPushButton::clicked, this, [this] { accountstep(&kit::DataSet::last); });
    connect(btnprint, &QPushButton::clicked, this, [this] { btnprint_onexecute(); });
}

// The account chain's buttons walk the account list and show the ledger of the account reached.
void treportframefo::accountstep(void (kit::DataSet::*step)())
{
    // step is the first, prior, next or last of the data set. Afterwards the panel shows the
    // account the list stands on.
    if (!sqlaccount_ || !sqlaccount_->active())
        return;
    (sqlaccount_->*step)();
    sqlaccount_afterscroll();
}

void treportframefo::fillaccounttypes()
{
    // A small set in memory: the row "all" with id -1 comes first, then getaccounttypesql adds the
    // types. The ids become item data, and waccountcat_onchange passes the chosen one on.
    sqlaccounttype_ = new kit::DataSet(QStringLiteral("sqlaccounttype"), this);
    sqlaccounttype_->addField(QStringLiteral("id"), kit::FieldType::Integer);
    sqlaccounttype_->addField(QStringLiteral("name"), kit::FieldType::String, 100);
    sqlaccounttype_->addField(QStringLiteral("category"), kit::FieldType::String, 50);
    sqlaccounttype_->open();
    sqlaccounttype_->append();
    sqlaccounttype_->fieldByName(QStringLiteral("id"))->setAsInteger(-1);
    sqlaccounttype_->fieldByName(QStringLiteral("name"))->setAsString(getstr(QStringLiteral("str_all")));
    sqlaccounttype_->post();
    getaccounttypesql(*sqlaccounttype_);
    for (sqlaccounttype_->first(); !sqlaccounttype_->eof(); sqlaccounttype_->next())
        waccounttype->addItem(sqlaccounttype_->fieldByName(QStringLiteral("name"))->asString(),
                              sqlaccounttype_->fieldByName(QStringLiteral("id"))->asInteger());
}

void treportframefo::waccountcat_onchange()
{
    // Needs the query from buildreport and a live connection; without them the lists stay as they
    // are.
    if (!sqlgroup_ || !sqlgroup_->connection() || !sqlgroup_->connection()->connected())
        return;
    const reports::tsqlandparams s =
        reports::ledgergroupsql(std::max(0, waccountcat->currentIndex()), waccounttype->currentData().toInt(),
                                righttext("100023"));
    sqlgroup_->close();
    sqlgroup_->setSql(s.sql);
    for (const auto &[name, value] : s.params)
        sqlgroup_->setParam(name, value);
    sqlgroup_->open();
    // The first row, every group, is the program's own.
    wgroup2->clear();
    wgroup2->addItem(getstr(QStringLiteral("str_all")), QString());
    for (sqlgroup_->first(); !sqlgroup_->eof(); sqlgroup_->next())
        wgroup2->addItem(sqlgroup_->fieldByName(QStringLiteral("groupid"))->asString() + QStringLiteral(" - ") +
                             sqlgroup_->fieldByName(QStringLiteral("name"))->asString(),
                         sqlgroup_->fieldByName(QStringLiteral("groupid"))->asString());
    wgroup2->setCurrentIndex(0);
    // Called by hand because setCurrentIndex does not raise activated; without it the account list
    // would still belong to the old group.
    wgroup_onchange();
}

void treportframefo::wgroup_onchange()
{
    if (!sqlaccount_)
        return;
    // The row "all" has an empty id, which is passed on as it is.
    const reports::tsqlandparams s = reports::ledgeraccountsql(wgroup2->currentData().toString(), righttext("100023"));
    sqlaccount_->close();
    sqlaccount_->setSql(s.sql);
    for (const auto &[name, value] : s.params)
        sqlaccount_->setParam(name, value);
    sqlaccount_->open();
    // Each row keeps the account's category as its data. request() looks it up there by the
    // number, so the list has to be filled even if the user just types.
    waccount->clear();
    for (sqlaccount_->first(); !sqlaccount_->eof(); sqlaccount_->next())
        waccount->addItem(sqlaccount_->fieldByName(QStringLiteral("id"))->asString(),
                          sqlaccount_->fieldByName(QStringLiteral("accountcategory"))->asInteger());
    // The loop has left the query behind its last row. Going back to the first makes the panel
    // start with the first account.
    sqlaccount_->first();
    sqlaccount_afterscroll();
}

void treportframefo::sqlaccount_afterscroll()
{
    if (!waccount || !sqlaccount_->active())
        return;
    // No account matches the chosen group: number and name are cleared, and processing will then
    // ask for an account.
    if (sqlaccount_->isEmpty()) {
        waccount->setEditText(QString());
        wname->clear();
        return;
    }
    // Text set by code does not raise activated, so showing the row does not move the query again.
    waccount->setEditText(sqlaccount_->fieldByName(QStringLiteral("id"))->asString());
    wname->setText(sqlaccount_->fieldByName(QStringLiteral("name"))->asString());
}

void treportframefo::btnprint_onexecute()
{
    if (!askyesnosound(getstr(QStringLiteral("str_printallaccount")), getcaption(QStringLiteral("cap_warning")),
                       QMessageBox::Yes, 6))
        return;
    // Set before the walk, so that the runs go to the printer instead of a preview.
    TKelvo1->PrintDestination = kelvo::pd_Printer;
    if (!sqlaccount_ || !sqlaccount_->active() || sqlaccount_->isEmpty())
        return;
    // Each account of the list in turn, straight to the printer.
    walking_ = true;
    const int count = sqlaccount_->recordCount();
    for (int i = 1; i <= count; ++i) {
        // Rows are counted from 1 and addressed by number, not by stepping on: processing calls
        // locate on the same query and may move it, and the number puts each round on its own row
        // again.
        sqlaccount_->setRecNo(i);
        // The number must be on the panel before processing starts, because the request is read
        // from the box.
        sqlaccount_afterscroll();
        btnprocess_onexecute(true);
    }
    walking_ = false;
}

void treportframefo::sqlmain_afterscroll()
{
    // Brings one query in line with the current main row: reads the key field, compares it with
    // the bound parameter and reopens the query if they differ.
    auto follow = [this](kit::SqlQuery *q, const char *keyfield, const char *param) {
        // With no main row there is no key, so the lookup stays as it is; after a fresh run that
        // means closed.
        if (!sqlmain_->active() || sqlmain_->isEmpty())
            return;
        kit::Field *key = sqlmain_->findField(L(keyfield));
        if (!key)
            return;
        const QVariant value = key->value();
        // A lookup whose key did not change stays open without a new query.
        if (!def_.followalways && q->active() && q->paramValue(L(param)) == value)
            return;
        q->close();
        q->setParam(L(param), value);
        q->open();
    };
    // lookups_ was filled in the order of def_.lookups, so one index serves both.
    for (size_t i = 0; i < lookups_.size(); ++i)
        follow(lookups_[i], def_.lookups[i].keyfield, def_.lookups[i].param);
    // The link follows the rows the user moves to; a report building its
    // pages or an export walks them with the controls off, where the link
    // hears nothing: the range query follows here then.
    if (sqlrange_ && (!rangelink_ || sqlmain_->controlsDisabled()))
        follow(sqlrange_, def_.rangekey, "pid");
}

// Finds the two units and the quantity of the current main row for the unit texts. A report
// without a quantity field, or a set without a row, gives empty units and 0.
std::tuple<QString, QString, double> treportframefo::rowunits() const
{
    const treportunits &u = def_.units;
    kit::DataSet *row = maindataset();
    if (!u.quantity || !row || !row->active() || row->isEmpty())
        return {};
    // The default unit comes from the product lookup if the row names one, otherwise from the main
    // row itself.
    kit::DataSet *product = u.defunitquery ? lookup(L(u.defunitquery)) : row;
    kit::Field *d = product && product->active() && !product->isEmpty() ? product->findField(L(u.defunit)) : nullptr;
    const QString defunit = d ? d->asString() : QString();
    // A report without a unit field of its own counts in the default unit, so both units are then
    // equal.
    kit::Field *uf = u.unit ? row->findField(L(u.unit)) : nullptr;
    const QString rowunit = uf ? uf->asString() : defunit;
    kit::Field *q = row->findField(L(u.quantity));
    const double qty = q ? q->asFloat() : 0;
    // With the row in "box", the default "pcs" and quantity 12, the result is pcs, box, 12, or
    // box, pcs, 12 when rowunitfirst is set. unitstext gets them in this order.
    if (u.rowunitfirst)
        return {rowunit, defunit, qty};
    return {defunit, rowunit, qty};
}

void treportframefo::unitvariables(tunitreader read)
{
    using rules::EvalValue;
    // A caller may bring its own reader, for instance for another band of rows; without one the
    // main row is read.
    if (!read)
        read = [this] { return rowunits(); };
    // Each variable gets an empty text plus a function that reads the current row when it is
    // called, because the text differs from row to row. The lambda keeps its own copy of the
    // reader, as it outlives this call.
    for (bool big : {true, false})
        TKelvo1->setreportvariable(big ? QStringLiteral("BigUnit") : QStringLiteral("SmallUnit"),
                                   EvalValue::text(QString()), [read, big] {
                                       if (!frmoptionsfo)
                                           return EvalValue::text(QString());
                                       const auto [base, unit, qty] = read();
                                       return EvalValue::text(
                                           reports::unitstext(frmoptionsfo->units(), base, unit, qty, big));
                                   });
}

// Gives the template the filters under fixed names so that it can print or test them. A variable
// is set just when its widget exists, so a template should use those of its own report.
void treportframefo::setvariables(const reports::treportrequest &r)
{
    using rules::EvalValue;
    auto var = [this](const QString &name, const EvalValue &v) { TKelvo1->setreportvariable(name, v); };
    if (def_.units.quantity)
        unitvariables();
    // the company logged in to, as the templates head their pages with it
    if (frmoptionsfo)
        var(QStringLiteral("companyname"), EvalValue::text(frmoptionsfo->companyname()));
    std::vector<const tconditionrow *> rows;
    // A report can ask for its own order of the condition variables. An empty list means the order
    // of the table.
    for (reports::tconditionkind k : def_.conditionorder)
        rows.push_back(&conditionrows[k]);
    if (rows.empty())
        for (const tconditionrow &row : conditionrows)
            rows.push_back(&row);
    for (const tconditionrow *rowp : rows) {
        const tconditionrow &row = *rowp;
        if (!ops_[row.kind])
            continue;
        // The quantity condition, for example, arrives as QtyValue and QtyOperand. The operator is
        // empty when the user chose none.
        var(L(row.variable) + QStringLiteral("Value"), EvalValue::real(r.conditions[row.kind].value));
        var(L(row.variable) + QStringLiteral("Operand"), EvalValue::text(r.conditions[row.kind].op));
    }
    if (wdate1)
        var(QStringLiteral("FromDate"), EvalValue::date(kelvo::datetimetoreal(QDateTime(r.date1, QTime(0, 0)))));
    if (wdate2)
        var(QStringLiteral("ToDate"), EvalValue::date(kelvo::datetimetoreal(QDateTime(r.date2, QTime(0, 0)))));
    if (wtime1)
        var(QStringLiteral("FromTime"), EvalValue::date(kelvo::datetimetoreal(QDateTime(QDate(1899, 12, 30), r.time1))));
    if (wtime2)
        var(QStringLiteral("ToTime"), EvalValue::date(kelvo::datetimetoreal(QDateTime(QDate(1899, 12, 30), r.time2))));
    // A text filter and the name its variable has in the templates.
    struct Text {
        treportfilter filter;
        const char *name;
    };
    static const Text texts[] = {
        {treportfilter::division, "Division"},       {treportfilter::departement, "Departement"},
        {treportfilter::customer, "Customer"},       {treportfilter::salesman, "Salesman"},
        {treportfilter::servicedoer, "ServiceDoer"}, {treportfilter::supplier, "Supplier"},
        {treportfilter::product, "Product"},         {treportfilter::purchaser, "Purchaser"},
        {treportfilter::billto, "BillTo"},         {treportfilter::customergroup, "CustomerGroup"},
    };
    // The text goes out as it stands in the edit, so a template shows the ids that were typed or
    // picked.
    for (const Text &t : texts)
        if (QLineEdit *e = listedit(t.filter))
            var(L(t.name), EvalValue::text(e->text()));
    if (wshipment)
        var(QStringLiteral("Shipment"), EvalValue::int32(r.shipment));
    if (wgroup)
        var(QStringLiteral("Group"), EvalValue::text(r.rentgroup));
    if (wstatus)
        var(QStringLiteral("Status"), EvalValue::int32(r.status));
    if (wgroupby)
        var(QStringLiteral("GroupBy"), EvalValue::text(wgroupby->currentText()));
    if (wcurrency)
        var(QStringLiteral("Currency"), EvalValue::text(r.currency));
    if (wtop)
        var(QStringLiteral("TermOfPayment"), EvalValue::text(wtop->currentText()));
    // The name of this variable is the report's own; without one the chosen type is not shown to
    // the template.
    if (wtype && def_.typevariable)
        var(L(def_.typevariable), EvalValue::text(r.type));
    if (wdate)
        var(QStringLiteral("AsOfDate"), EvalValue::date(kelvo::datetimetoreal(r.asof)));
    if (waccount)
        var(QStringLiteral("AccountID"), EvalValue::text(r.account));
    static const Text more[] = {
        {treportfilter::usercreate, "UserCreate"},
        {treportfilter::useredit, "UserEdit"},
        {treportfilter::serial, "SerialNumber"},
    };
    for (const Text &t : more)
        if (QLineEdit *e = listedit(t.filter))
            var(L(t.name), EvalValue::text(e->text()));
}

// Opens the dialog that belongs to the filter and writes the choice into its edit. True means
// something was accepted; false covers a cancelled dialog as well as a filter that has no picker.
bool treportframefo::pick(treportfilter f)
{
    const tpicker *p = pickerof(f);
    QLineEdit *e = listedit(f);
    // A field locked by a right is read-only, and the picker must not offer a way round that.
    if (!p || !e || e->isReadOnly())
        return false;
    if (p->master) {
        // Works on a copy, so a cancelled dialog leaves the edit untouched.
        QString text = e->text();
        tfrmselectmasterfo *d = selectmaster(p->kind);
        if (p->kind == tselectkind::salesman && def_.multisalesman)
            d->setmulti(true);
        if (!d->selectids(text))
            return false;
        e->setText(text);
        e->setFocus();
        return true;
    }
    tfrmselectcommonfo *d = frmselectcommonfo();
    // keepallowed uses this dialog too, so kind and allowed ids are set on each call. A picker
    // without a right sets an empty text instead of leaving the ids of another list in place.
    d->kind = L(p->commonkind);
    d->allowedids = p->allowedright ? righttext(p->allowedright) : QString();
    d->editable = true;
    // The dialog starts from what the field holds, so earlier picks can be kept or removed.
    d->wselected->setText(e->text());
    if (!d->showmodal())
        return false;
    e->setText(d->wselected->text());
    return true;
}

namespace {

// Only the ids of the list of `kind` the user's right `allowed` lets him
// see remain of what was typed into `e`.
void keepallowed(QLineEdit *e, const char *kind, const QString &allowed)
{
    // An empty field means no filter, and there is nothing to cut down.
    if (!e || e->text().isEmpty())
        return;
    tfrmselectcommonfo *d = frmselectcommonfo();
    d->kind = QLatin1String(kind);
    d->allowedids = allowed;
    const QString kept = d->getallselect(e->text());
    // Written back just if something was dropped; setText would otherwise move the cursor to the
    // end for no reason.
    if (kept != e->text())
        e->setText(kept);
}

} // namespace

void treportframefo::wdivision_onsettext()
{
    // The right is the one named for this filter in the picker table and in request(). The three
    // places have to agree, or typing, picking and the statement would allow different ids.
    keepallowed(listedit(treportfilter::division), "division", righttext("003001"));
}

void treportframefo::wdepartement_onsettext()
{
    // Same rule as for the division, with the departement's list and right.
    keepallowed(listedit(treportfilter::departement), "departement", righttext("004001"));
}

void treportframefo::closeform()
{
    // Three ways to close: ask here and then close, leave the question to the close query, or use
    // the base window's usual way. Testing askonclose here keeps the user from being asked twice.
    if (def_.closepreviews && !def_.askonclose) {
        if (!askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                           QMessageBox::Yes, 6))
            return;
        // The previews and designers close first, in the close query.
        kit::DockForm::closeform(kit::ModalResult::Closed);
        return;
    }
    // A window that asks on every close asks in its close query alone.
    if (def_.askonclose)
        kit::DockForm::closeform(kit::ModalResult::Closed);
    else
        tdockform::closeform();
}

bool treportframefo::closequery(kit::ModalResult &result)
{
    // Comes first: a no leaves the docked previews and designers alone, and false keeps the window
    // open.
    if (def_.askonclose &&
        !askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::Yes, 6))
        return false;
    // What is docked in the report panel goes with the window, the last
    // docked first: a designer with a change asks first, and one the user
    // keeps keeps the window open.
    const QList<kit::DockForm *> docked = tdockpanel1->dockedforms();
    for (auto it = docked.rbegin(); it != docked.rend(); ++it)
        if (!(*it)->close())
            return false;
    return tdockform::closequery(result);
}

bool treportframefo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Return (not the keypad's Enter) in an empty list filter opens its picker.
        if (k->key() == Qt::Key_Return && !(k->modifiers() & Qt::KeypadModifier))
            for (const auto &[f, e] : edits_)
                if (e == watched && e->text().isEmpty() && pickerof(f)) {
                    pick(f);
                    // The key counts as used even if the user cancels the picker, so the edit does
                    // not treat it as the end of input.
                    return true;
                }
    }
    return tdockform::eventFilter(watched, event);
}
