/*
 * Builds the analysis centre window: one tab of ratios, four due and cheque schedules, two sales
 * analyses and a customer count, each with its options next to its results. The widgets hold the
 * options; a run gathers them into an options struct, hands them to the data module, then points
 * the grid, the totals and the chart at the module's datasets. A tab is run on its first visit or
 * by its refresh button, and an open query in the module is what marks it as done. Two tables
 * drive the building, one row per tab and one per schedule, and object names made from their stems
 * tie widgets, captions and the state file together. The constructor's order matters: module,
 * widgets, captions, state file, then the presets from the user's rights, which win over saved
 * values. The module must outlive the charts, so the destructor takes the tabs down first.
 */
#include "reports/finance/frmanalysiscenter.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/messages.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/text/format.h"
#include "kit/statfile.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbgrid.h"
#include "reporting/engine/kelvochart.h"
#include "reporting/engine/kelvoreport.h"
#include "reports/finance/dmanalysis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

using reports::tanalysisside;
using rules::EvalValue;

// Keys, object names and field names are kept as plain char literals in the tables and widened
// here. The conversion is Latin-1, so a table entry must not hold UTF-8 text beyond that range.
QString L(const char *s) { return QString::fromLatin1(s); }
// Without the options window a right reads as not given, so code that asks for one need not test
// the pointer itself.
bool right(const char *id) { return frmoptionsfo && frmoptionsfo->userright(L(id)); }
// Gives the text stored under a right, such as a preset or a list of ids, and an empty string
// while there is no options window.
QString righttext(const char *id) { return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)).toString() : QString(); }

// What the four due and cheque tabs differ in.
struct tscheduledef {
    tanalysisside side;
    // The page name must equal the one in analysistabs(), since the constructor finds the row by
    // it. The name is the stem of the tab's object names: "payable" gives wgridpayable,
    // wnextpayable and btnpayablerefresh, and updatelang looks some of them up again by the same
    // rule. The variable ends the names of the report variables, as in NextPayable.
    const char *page, *name, *captionkey, *gridkey, *ykey, *chartkey, *variable, *template_;
    // The two arrays run in parallel: columnkeys[i] is the title of the field columns[i]. Both
    // hold six entries, and the loops that set titles count to six.
    std::array<const char *, 6> columns, columnkeys;
};
// Rows are found by side or by page name, so their order does not set the order of the tabs;
// analysistabs() does that. The first row is also what scheduledef falls back to.
const tscheduledef scheduledefs[] = {
    {tanalysisside::payable, "ttabpage1", "payable", "lbl_payable", "str_payableduedate", "str_payable",
     "str_payableschedule", "Payable", "report/Analysis-Payable",
     {"purchaseid", "supplierid", "suppliername", "balance", "purchasedate", "duedate"},
     {"str_transid", "str_id", "str_suppliername", "str_balance", "str_purchasedate", "str_duedate"}},
    {tanalysisside::receivable, "ttabpage2", "receivable", "lbl_receivable", "str_receivableduedate",
     "str_receivable", "str_receivableschedule", "Receivable", "report/Analysis-Receivable",
     {"salesid", "customerid", "customername", "balance", "salesdate", "duedate"},
     {"str_transid", "str_id", "str_customername", "str_balance", "str_salesdate", "str_duedate"}},
    {tanalysisside::chequeout, "ttabpage3", "pdchequeout", "lbl_pdchequeout", "str_pdchequeoutduedate",
     "str_pdchequeout", "str_pdchequeoutschedule", "PDChequeOut", "report/Analysis-PDChequeOut",
     {"paymentname", "supplierid", "suppliername", "giroout", "transdate", "duedate"},
     {"str_paymenttype", "str_id", "str_suppliername", "str_value", "str_date", "str_duedate"}},
    {tanalysisside::chequein, "ttabpage4", "pdchequein", "lbl_pdchequein", "str_pdchequeinduedate",
     "str_pdchequein", "str_pdchequeinschedule", "PDChequeIn", "report/Analysis-PDChequeIn",
     {"paymentname", "customerid", "customername", "giroin", "transdate", "duedate"},
     {"str_paymenttype", "str_id", "str_customername", "str_value", "str_date", "str_duedate"}},
};
// Searches the table by side. The result is a reference and so can't be empty, which is why a side
// with no row gets the first one.
const tscheduledef &scheduledef(tanalysisside side)
{
    for (const tscheduledef &d : scheduledefs)
        if (d.side == side)
            return d;
    return scheduledefs[0];
}

// The position in these two arrays is the measure's number throughout the sales tabs: title,
// column, check box, chart series and sort key all derive from it. Adding or moving a measure
// means changing both arrays alike, and the loops that stop at 7.
const char *const measurekeys[] = {"str_qty", "str_gross", "str_disc", "str_net", "str_profit", "str_tax", "str_total"};
const char *const measurecolumns[] = {"sumqty", "sumgross", "sumdisc", "sumnet", "sumprofit", "sumtax", "sumtotal"};

// Formats an amount with the picture chosen in the options, and with one fixed decimal and
// thousands separators when there are no options or the choice is empty.
QString formatreal(double v)
{
    QString picture = QStringLiteral("#,##0.0");
    if (frmoptionsfo && frmoptionsfo->wformdispreal && !frmoptionsfo->wformdispreal->currentText().isEmpty())
        picture = frmoptionsfo->wformdispreal->currentText();
    return kit::formatFloat(v, picture);
}

// A number box: it takes digits only (and a minus where it may go below
// 0) and never beyond its bounds, so what is no number is refused as it
// is typed, without a message; an emptied box keeps the number it held.
QSpinBox *spin(QWidget *parent, const QString &name, int value, int min = -1000000)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    // The range goes in before the value, because a spin box clamps to the range it has at that
    // moment, and a new one starts at 0 to 99. With the default minimum the box takes negative
    // numbers; callers that need none pass 0.
    s->setRange(min, 1000000);
    s->setValue(value);
    return s;
}

} // namespace

// The order of the rows is the order of the tabs, and a tab's index is used directly as a row
// index when a tab is switched, tested or captioned. The ratio row has to stay first, as index 0
// is left out of the run on first visit. The third entry is the object name of the query in the
// module, and the fourth the method that runs the tab.
const std::array<tanalysistab, 8> &analysistabs()
{
    static const std::array<tanalysistab, 8> tabs{{
        {"ttabpage6", "lbl_financeanalys", "sqlanalys", &tfrmanalysiscenterfo::analize},
        {"ttabpage1", "lbl_payable", "sqlPayable", &tfrmanalysiscenterfo::payableprocess},
        {"ttabpage2", "lbl_receivable", "sqlreceivable", &tfrmanalysiscenterfo::receivableprocess},
        {"ttabpage3", "lbl_pdchequeout", "sqlpdchequeout", &tfrmanalysiscenterfo::pdchequeoutprocess},
        {"ttabpage4", "lbl_pdchequein", "sqlpdchequein", &tfrmanalysiscenterfo::pdchequeinprocess},
        {"ttabpage5", "lbl_productrank", "sqlproductrank", &tfrmanalysiscenterfo::productrankprocess},
        {"ttabpage7", "lbl_salessummary", "sqlsalesgroup", &tfrmanalysiscenterfo::salesgroupprocess},
        {"ttabpage8", "lbl_customeranalyze", "sqlcustomerbuy", &tfrmanalysiscenterfo::customerprocess},
    }};
    return tabs;
}

// Turns the three boxes into the chart's flags. The rule for which combination shows what lives in
// analysischartoptions; here its answer is only mapped to the chart's own constants. It runs on
// each toggle and once more at the end of the constructor.
void tchartbox::apply()
{
    const reports::tchartoptions o =
        reports::analysischartoptions(value->isChecked(), real->isChecked(), percent->isChecked());
    real->setEnabled(o.othersenabled);
    percent->setEnabled(o.othersenabled);
    // The flags are collected from zero, so unticking a box also takes away a flag that was set
    // before, including the two chartpanel starts with.
    uint set = 0;
    if (o.percent & reports::chartpercent)
        set |= kelvo::pvShowPercent;
    if (o.percent & reports::chartpercentonly)
        set |= kelvo::pvShowPercentOnly;
    chart->Chart()->ShowPercentValue = set;
    chart->Chart()->ShowValue = o.showvalue;
    chart->update();
}

namespace {

// A label whose text updatelang sets from a key.
QLabel *keyedlabel(QWidget *parent, const char *key)
{
    auto *l = new QLabel(parent);
    l->setProperty("langkey", QString::fromLatin1(key));
    return l;
}

// A chart with its type and show boxes under it, kept in the state file;
// with `captioned` (a schedule tab's name), the type box's row also
// captions the chart and the type box.
QWidget *chartpanel(QWidget *parent, const QString &name, tchartbox &box, kit::StatFile *stat,
                    const QString &captioned = QString())
{
    auto *w = new QWidget(parent);
    auto *lay = new QVBoxLayout(w);
    box.chart = new kelvo::TKelvoChart(w);
    box.chart->setObjectName(QStringLiteral("chart") + name);
    box.chart->setMinimumSize(300, 220);
    box.chart->Chart()->ChartType = kelvo::ctBar;
    box.chart->Chart()->ShowPercentValue = kelvo::pvShowPercent | kelvo::pvShowPercentOnly;
    box.chart->Chart()->Legend_Show = false;
    lay->addWidget(box.chart, 1);
    auto *opts = new QGridLayout;
    box.type = new QComboBox(w);
    box.type->setObjectName(QStringLiteral("w") + name + QStringLiteral("charttype"));
    // The position in this list is cast straight to the chart's kind, and a click on the chart
    // sends a kind back as a position. The items must therefore stay in the order of the chart's
    // own constants.
    box.type->addItems({QStringLiteral("Bar"), QStringLiteral("Line"), QStringLiteral("Pie")});
    box.value = new QCheckBox(w);
    box.value->setObjectName(QStringLiteral("w") + name + QStringLiteral("showvalue"));
    box.real = new QCheckBox(w);
    box.real->setObjectName(QStringLiteral("w") + name + QStringLiteral("showrealval"));
    box.percent = new QCheckBox(w);
    box.percent->setObjectName(QStringLiteral("w") + name + QStringLiteral("showpercent"));
    // The boxes are ticked before their signals are connected, so apply does not run here. The
    // constructor calls it once the state file has been read.
    for (QCheckBox *c : {box.value, box.real, box.percent})
        c->setChecked(true);
    if (!captioned.isEmpty()) {
        auto *row = new QHBoxLayout;
        QLabel *chart = keyedlabel(w, "lbl_chart");
        chart->setObjectName(QStringLiteral("lbl") + captioned + QStringLiteral("chart"));
        row->addWidget(chart);
        QLabel *caption = keyedlabel(w, "lbl_charttype");
        caption->setObjectName(QStringLiteral("label_") + box.type->objectName());
        row->addWidget(caption);
        row->addWidget(box.type, 1);
        opts->addLayout(row, 0, 0);
    } else {
        opts->addWidget(box.type, 0, 0);
    }
    opts->addWidget(box.value, 0, 1);
    opts->addWidget(box.real, 1, 0);
    opts->addWidget(box.percent, 1, 1);
    lay->addLayout(opts);
    // The connections keep this pointer for as long as the panel lives. The box must be a member
    // of the window, as those passed here are, and never a local.
    tchartbox *b = &box;
    QObject::connect(box.type, &QComboBox::currentIndexChanged, w, [b](int i) {
        // The combo box reports -1 when nothing is selected; the clamp makes that 0, which is the
        // first kind, instead of casting a value the chart does not have.
        b->chart->Chart()->ChartType = kelvo::chartty(std::clamp(i, 0, 2));
        b->chart->update();
    });
    // a click on the chart turns its kind: the box names the kind shown
    QObject::connect(box.chart, &kelvo::TKelvoChart::charttypeclicked, box.type,
                     [b](int type) { b->type->setCurrentIndex(type); });
    for (QCheckBox *c : {box.value, box.real, box.percent}) {
        QObject::connect(c, &QCheckBox::toggled, w, [b] { b->apply(); });
        stat->keep(c);
    }
    stat->keep(box.type);
    return w;
}

// A tab's refresh and print buttons take their captions in updatelang.
void captionbuttons(QPushButton *refresh, QPushButton *print)
{
    refresh->setProperty("langkey", QStringLiteral("lbl_refresh"));
    print->setProperty("langkey", QStringLiteral("lbl_print"));
}

// Until the window has a state file, a splitter gives its option panel the
// rightmost 350 pixels whenever it is shown or resized. A splitter of a tab
// not yet shown has no width of its own, so each acts on its own events.
class tfirstlayout : public QObject {
public:
    // The splitter is the parent, so the filter is freed with it and needs no other owner.
    explicit tfirstlayout(QSplitter *s) : QObject(s), splitter_(s) { s->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The filter only adds the sizes and returns false, so the splitter still handles the
        // event itself. Dragging the handle resizes the panes and not the splitter, so a dragged
        // position holds until the next resize or show.
        if (o == splitter_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show) && splitter_->isVisible())
            place();
        return false;
    }

private:
    void place()
    {
        const int panel = 350;
        // The left pane gets what is left after the handle and the panel: at a width of 1000 with
        // a handle of 5, that is 645 and 350. In a splitter narrower than the panel the left size
        // is held at 0 rather than going negative.
        splitter_->setSizes({std::max(0, splitter_->width() - splitter_->handleWidth() - panel), panel});
    }
    QSplitter *splitter_;
};

// Return (not the keypad's Enter) in an empty box does what the box's
// dialog button does.
class treturnopens : public QObject {
public:
    treturnopens(QLineEdit *e, std::function<void()> open) : QObject(e), edit_(e), open_(std::move(open))
    {
        // The filter sees the key before the edit does. Being a child of the edit, it can't
        // outlive the box it points to.
        e->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == edit_ && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // Return is left to the edit when there is text, so that it finishes the editing as
            // usual and the check on editingFinished runs. A read-only box is passed over too,
            // because its value is fixed by the user's rights.
            if (k->key() == Qt::Key_Return && !(k->modifiers() & Qt::KeypadModifier) && edit_->text().isEmpty() &&
                !edit_->isReadOnly()) {
                open_();
                // Returning true swallows the key, so the edit does not also report a finished
                // edit for the same key press.
                return true;
            }
        }
        return false;
    }

private:
    QLineEdit *edit_;
    std::function<void()> open_;
};

// Connects a chart to a dataset: one field for the x axis and one series for each name given. The
// series take the order of the names, and buildsales later reaches them by that position. No data
// is read through here by the caller; each run calls refreshdata once its rows are there.
void bindchart(tchartbox &box, kit::DataSet *ds, const QString &x, const std::vector<QString> &series)
{
    kelvo::TxoCustomChartWidget *c = box.chart->Chart();
    c->setChartDataSource(ds);
    c->X_ValueDB()->DataField = x;
    for (const QString &s : series)
        c->Y_ValuesDB().add()->DataField = s;
}

} // namespace

// Creates the module, then the widgets, then captions, saved state and presets, in that order.
// Nothing is computed here: the ratios wait for onactivate and the other tabs for their first
// visit.
tfrmanalysiscenterfo::tfrmanalysiscenterfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmanalysiscenterfo"));
    setcaptionkey(QStringLiteral("cap_analysiscenter"));
    // The module comes before any page, since the page builders hand its datasets to grids and
    // charts. The global pointer is set at once, for code that reaches the module through it.
    module = std::make_unique<tdmanalysismo>();
    dmanalysismo = module.get();
    module->TKelvo1->setreportfilename(kit::apppath() + getreportfile(QStringLiteral("report/Payableanalysiscenter")));
    if (frmoptionsfo) {
        // The four report rights rule every tab's report, not only the
        // general component no tab prints through: a user refused printing
        // or saving is refused it on each tab.
        const uint actions = frmoptionsfo->reportactions("021001", "021002", "021003", "021004");
        for (kelvo::TKelvo *r : {module->TKelvo1, module->repreceivable, module->reppayable, module->reppdchequeout,
                                 module->reppdchequein, module->repProductRank, module->repSalesGroup,
                                 module->repCustomer})
            r->ReportAction = actions;
    }
    tstatfile1 = new kit::StatFile(this, QStringLiteral("frmanalysiscenter.sta"));
    tstatfile1->setCreatePath(true);
    // Asked before the state file can be written, which the destructor does. The answer decides
    // further down whether the splitters get their starting sizes.
    firstlayout_ = !QFileInfo::exists(tstatfile1->filePath());
    for (size_t i = 0; i < schedules_.size(); ++i)
        schedules_[i].side = tanalysisside(i);

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    wdivision = new QLineEdit(this);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdepartement = new QLineEdit(this);
    wdepartement->setObjectName(QStringLiteral("wdepartement"));
    wcurrency = new QComboBox(this);
    wcurrency->setObjectName(QStringLiteral("wcurrency"));
    // Makes the "..." button of an id box and wires three things: the click, Return in the empty
    // box, and the filtering of typed ids. The lambdas keep the char pointers, which is sound
    // because the callers pass string literals.
    auto picker = [this](QLineEdit *e, const char *kind, const char *allowed) {
        auto *b = new QToolButton(this);
        b->setText(QStringLiteral("..."));
        b->setObjectName(QStringLiteral("btn") + e->objectName());
        auto open = [e, kind, allowed] {
            if (e->isReadOnly())
                return;
            tfrmselectcommonfo *d = frmselectcommonfo();
            // The kind and the allowed ids are set anew on each use, because the division box, the
            // department box and the methods that expand the ids all go through
            // frmselectcommonfo().
            d->kind = L(kind);
            d->allowedids = righttext(allowed);
            d->editable = true;
            d->wselected->setText(e->text());
            if (d->showmodal())
                e->setText(d->wselected->text());
        };
        connect(b, &QToolButton::clicked, this, open);
        new treturnopens(e, open);
        // The box keeps only the ids the user may see, whenever it is left
        // changed (a preset text too): a list of none of them leaves it
        // empty, which then means every one he may see, not none.
        connect(e, &QLineEdit::editingFinished, this, [e, kind, allowed] {
            if (e->text().isEmpty())
                return;
            tfrmselectcommonfo *d = frmselectcommonfo();
            d->kind = L(kind);
            d->allowedids = righttext(allowed);
            // getallselect gives back the part of the text the user may use. The box is rewritten
            // only when something was dropped, and setText does not raise editingFinished, so this
            // handler does not call itself.
            const QString kept = d->getallselect(e->text());
            if (kept != e->text())
                e->setText(kept);
        });
        return b;
    };
    for (auto [label, w, b] : {std::tuple<const char *, QWidget *, QWidget *>{"lbl_division", wdivision,
                                                                              picker(wdivision, "division", "003001")},
                               {"lbl_departement", wdepartement, picker(wdepartement, "departement", "004001")},
                               {"lbl_currency", wcurrency, nullptr}}) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("label_") + w->objectName());
        l->setProperty("langkey", L(label));
        top->addWidget(l);
        top->addWidget(w, 1);
        if (b)
            top->addWidget(b);
    }
    auto *btncancel = new QPushButton(this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    btncancel->setProperty("langkey", QStringLiteral("lbl_close"));
    connect(btncancel, &QPushButton::clicked, this, [this] { close(); }); // no question
    bindactionbutton(btncancel, QStringLiteral("actclose"));
    top->addWidget(btncancel);
    lay->addLayout(top);
    ttabwidget1 = new QTabWidget(this);
    ttabwidget1->setObjectName(QStringLiteral("ttabwidget1"));
    lay->addWidget(ttabwidget1, 1);
    // Pages are added in table order, so tab index and row index stay equal. Each page name must
    // meet one of the branches below, as the page is used right after them without a test; the
    // last branch looks for the name among the schedules.
    for (const tanalysistab &t : analysistabs()) {
        QWidget *page = nullptr;
        const QString p = L(t.page);
        if (p == QLatin1String("ttabpage6"))
            page = buildratios();
        else if (p == QLatin1String("ttabpage5"))
            page = buildsales(productrank);
        else if (p == QLatin1String("ttabpage7"))
            page = buildsales(salessummary);
        else if (p == QLatin1String("ttabpage8"))
            page = buildcustomers();
        else
            for (const tscheduledef &d : scheduledefs)
                if (p == QLatin1String(d.page))
                    page = buildschedule(d.side);
        // This replaces the object name a page builder may have given its splitter. The state file
        // was handed the earlier name as its key, so the sizes are not stored under the page name.
        page->setObjectName(p);
        ttabwidget1->addTab(page, QString());
    }
    // Connected after the pages are in, so that adding the first page, which makes it the current
    // one, does not call the handler during construction.
    connect(ttabwidget1, &QTabWidget::currentChanged, this, [this](int i) { ttabwidget1_onactivepagechanged(i); });
    // Every tab's refresh and print buttons answer the shared refresh and
    // print keys: the key presses the button of the tab shown.
    for (const auto &[name, key] : {std::pair{"actrefresh", "lbl_refresh"}, std::pair{"actprint", "lbl_print"}}) {
        auto *button = new QPushButton(this);
        // Cutting the first three letters turns "actrefresh" into "btnrefresh" and "actprint" into
        // "btnprint".
        button->setObjectName(QStringLiteral("btn") + L(name).mid(3));
        // The button stays hidden and serves to receive the shared key. It is a child of the
        // window and not of a page, so the search below can't find it and click it again.
        button->hide();
        const QString langkey = L(key);
        button->setProperty("langkey", langkey);
        connect(button, &QPushButton::clicked, this, [this, langkey] {
            if (QWidget *page = ttabwidget1->currentWidget())
                for (QPushButton *b : page->findChildren<QPushButton *>())
                    if (b->property("langkey").toString() == langkey && b->isVisible() && b->isEnabled()) {
                        b->click();
                        return;
                    }
        });
        bindactionbutton(button, L(name));
    }
    if (firstlayout_)
        for (QSplitter *s : splitters_)
            new tfirstlayout(s);

    // The currency list.
    if (frmoptionsfo && frmoptionsfo->wmysql.connected()) {
        module->sqlcurrency->open();
        for (module->sqlcurrency->first(); !module->sqlcurrency->eof(); module->sqlcurrency->next()) {
            // The id is stored as the item's data and the text is for reading only: lookups and
            // the sales options use the data, so the wording of the item can change freely.
            const QString id = module->sqlcurrency->fieldByName(QStringLiteral("id"))->asString();
            wcurrency->addItem(id + QStringLiteral(" - ") +
                                   module->sqlcurrency->fieldByName(QStringLiteral("name"))->asString() +
                                   QStringLiteral(" - ") +
                                   module->sqlcurrency->fieldByName(QStringLiteral("symbol"))->asString(),
                               id);
        }
    }
    for (QWidget *w : std::initializer_list<QWidget *>{wdivision, wdepartement, wcurrency})
        tstatfile1->keep(w);
    updatelang();
    // Reading comes after all widgets are built, registered and filled. A restored tick that
    // differs from the starting one fires its signals, so sort lists and chart series follow
    // along.
    tstatfile1->readStat();

    // Presets after the state file.
    wcurrency->setCurrentIndex(wcurrency->findData(righttext("005001")));
    const QDate today = workingdate();
    const QDate first(today.year(), today.month(), 1);
    // One month on from the first and one day back gives the month's last day whatever its length:
    // for a working date in mid February it goes to 1 February, 1 March and then 28 or 29
    // February.
    const QDate last = first.addMonths(1).addDays(-1);
    for (kit::DateEdit *d : {productrank.date1, salessummary.date1, wcustdate1})
        d->setDate(first);
    for (kit::DateEdit *d : {productrank.date2, salessummary.date2, wcustdate2})
        d->setDate(last);
    // The division preset replaces the saved text in any case, and its right decides only whether
    // the box is locked. The department differs: its preset is used only together with the lock,
    // and otherwise the saved text stays.
    wdivision->setText(righttext("003002"));
    wdivision->setReadOnly(right("003003"));
    if (right("004003")) {
        wdepartement->setText(righttext("004002"));
        wdepartement->setReadOnly(true);
    }
    // A fixed box is left out of the Tab order, and its dialog button with it.
    for (QLineEdit *e : {wdivision, wdepartement}) {
        e->setFocusPolicy(e->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
        if (auto *b = findChild<QToolButton *>(QStringLiteral("btn") + e->objectName()))
            b->setEnabled(!e->isReadOnly());
    }
    for (tchartbox *b : {&schedules_[0].chart, &schedules_[1].chart, &schedules_[2].chart, &schedules_[3].chart,
                         &productrank.chart, &salessummary.chart, &customerchart})
        b->apply();
    resize(1100, 700);
}

// The order is the point here: save, detach, delete the tabs, free the module. Left to the base
// class, the child widgets would be destroyed after the members, when the module is already gone.
tfrmanalysiscenterfo::~tfrmanalysiscenterfo()
{
    // The state is written first, while the widgets it reads still exist.
    tstatfile1->writeBeforeDestroy();
    // The charts read the module's datasets: they go first.
    for (tchartbox *b : {&schedules_[0].chart, &schedules_[1].chart, &schedules_[2].chart, &schedules_[3].chart,
                         &productrank.chart, &salessummary.chart, &customerchart})
        b->chart->Chart()->setChartDataSource(nullptr);
    delete ttabwidget1;
    ttabwidget1 = nullptr;
    module.reset();
}

// Builds one frame per ratio in a scroll area, in the order of analysisratios(). Only empty labels
// are made: updatelang writes the formulas and titles, analize the values and descriptions.
QWidget *tfrmanalysiscenterfo::buildratios()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *grid = new QGridLayout(inner);
    const auto &defs = reports::analysisratios();
    for (size_t i = 0; i < defs.size(); ++i) {
        auto *frame = new QGroupBox(inner);
        frame->setObjectName(L(defs[i].framekey));
        auto *h = new QHBoxLayout(frame);
        auto *form = new QLabel(frame);
        auto *value = new QLabel(frame);
        value->setObjectName(L(defs[i].valuebox));
        auto *desc = new QLabel(frame);
        desc->setObjectName(L(defs[i].descbox));
        desc->setWordWrap(true);
        h->addWidget(form);
        h->addWidget(value);
        h->addWidget(desc, 1);
        // The three vectors grow together, so one index means the same ratio in each of them and
        // in analysisratios(). analize and updatelang rely on that.
        ratioforms.push_back(form);
        ratiovalues.push_back(value);
        ratiodescs.push_back(desc);
        grid->addWidget(frame, int(i), 0);
    }
    auto *refresh = new QPushButton(inner);
    refresh->setObjectName(QStringLiteral("btnanalysrefresh"));
    refresh->setProperty("langkey", QStringLiteral("lbl_refresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { analize(); });
    grid->addWidget(refresh, int(defs.size()), 0, Qt::AlignLeft);
    scroll->setWidget(inner);
    return scroll;
}

// Builds one due or cheque tab from its table row: list and totals on the left, options, buttons
// and chart on the right. Labels are named after the box they belong to, since updatelang finds
// them by name and not by a caption key.
QWidget *tfrmanalysiscenterfo::buildschedule(tanalysisside side)
{
    const tscheduledef &d = scheduledef(side);
    tscheduletab &t = schedule(side);
    const QString n = L(d.name);
    auto *page = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(page);
    auto *leftlay = new QVBoxLayout(left);
    auto *gridcaption = new QLabel(left);
    gridcaption->setObjectName(QStringLiteral("lbl") + n + QStringLiteral("duedate"));
    leftlay->addWidget(gridcaption);
    t.grid = new kit::DbGrid(left);
    t.grid->setObjectName(QStringLiteral("wgrid") + n);
    std::vector<kit::GridColumn> columns;
    for (const char *c : d.columns) {
        kit::GridColumn col;
        col.field = L(c);
        columns.push_back(col);
    }
    // For receivables and payables the grid is bound to the dataset right here and fills when the
    // module runs. The cheque lists are bound in schedulerun instead.
    kit::DataSet *rows = module->rows(side);
    if (side == tanalysisside::chequeout || side == tanalysisside::chequein) {
        // The list's fields come with its statement: the columns are set after each run.
        t.grid->setProperty("columns", QVariant());
    } else {
        t.grid->setDataSet(rows, columns);
    }
    t.grid->setEditable(false);
    leftlay->addWidget(t.grid, 1);
    auto *footer = new QHBoxLayout;
    t.sumcount = new QLabel(QStringLiteral("0"), left);
    t.sumcount->setObjectName(QStringLiteral("wsum") + n + QStringLiteral("count"));
    t.sum = new QLabel(QStringLiteral("0"), left);
    t.sum->setObjectName(QStringLiteral("wsum") + n);
    footer->addWidget(t.sumcount);
    footer->addStretch(1);
    footer->addWidget(t.sum);
    leftlay->addLayout(footer);

    auto *right = new QWidget(page);
    auto *rightlay = new QVBoxLayout(right);
    auto *form = new QFormLayout;
    t.next = spin(right, QStringLiteral("wnext") + n, 30);
    // The count is the one box here that can't go below 0. The starting values are 30 days ahead,
    // a count of 0, periods of 7 days with 3 before and 3 after, and a scale of 1.
    t.count = spin(right, QStringLiteral("wcount") + n, 0, 0);
    t.period = spin(right, QStringLiteral("wperiod") + n, 7);
    t.nextper = spin(right, QStringLiteral("wnextper") + n, 3);
    t.priorper = spin(right, QStringLiteral("wpriorper") + n, 3);
    t.scale = spin(right, QStringLiteral("wscale") + n, 1);
    for (QSpinBox *s : {t.next, t.count, t.period, t.nextper, t.priorper, t.scale}) {
        auto *label = new QLabel(right);
        label->setObjectName(QStringLiteral("label_") + s->objectName());
        form->addRow(label, s);
        tstatfile1->keep(s);
    }
    rightlay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *refresh = new QPushButton(right);
    refresh->setObjectName(QStringLiteral("btn") + n + QStringLiteral("refresh"));
    auto *print = new QPushButton(right);
    print->setObjectName(QStringLiteral("btn") + n + QStringLiteral("print"));
    captionbuttons(refresh, print);
    buttons->addWidget(refresh);
    buttons->addWidget(print);
    rightlay->addLayout(buttons);
    // The side is captured by value, so each button keeps its own tab although all four are built
    // by this one method.
    connect(refresh, &QPushButton::clicked, this, [this, side] { schedulerun(side); });
    connect(print, &QPushButton::clicked, this, [this, side] { printschedule(side); });
    rightlay->addWidget(chartpanel(right, n, t.chart, tstatfile1, n), 1);
    bindchart(t.chart, module->chart(side), QStringLiteral("period"), {QStringLiteral("value")});
    page->setObjectName(QStringLiteral("w") + n + QStringLiteral("splitter2"));
    // The name is passed as the key on purpose, because the constructor renames the page
    // afterwards.
    tstatfile1->keep(page, page->objectName());
    splitters_.push_back(page);
    page->addWidget(left);
    page->addWidget(right);
    page->setStretchFactor(0, 1);
    return page;
}

// One builder serves both sales tabs; t.ranking tells them apart. The ranking has all seven
// measures and no grouping, the summary has a grouping and leaves out the quantity.
QWidget *tfrmanalysiscenterfo::buildsales(tsalestab &t)
{
    const QString n = t.ranking ? QStringLiteral("pr") : QStringLiteral("slg");
    auto *page = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(page);
    auto *leftlay = new QVBoxLayout(left);
    t.grid = new kit::DbGrid(left);
    t.grid->setObjectName(t.ranking ? QStringLiteral("wgridproductrank") : QStringLiteral("wgridsalesgroup"));
    t.grid->setEditable(false);
    leftlay->addWidget(t.grid, 1);
    auto *footer = new QHBoxLayout;
    t.sumcount = new QLabel(QStringLiteral("0"), left);
    footer->addWidget(t.sumcount);
    // The first measure on offer: 0 for the ranking, 1 for the summary. Labels, boxes and series
    // are stored without a gap, so measure i sits at i - first: in the summary the net amount,
    // measure 3, is at position 2.
    const int first = t.ranking ? 0 : 1;
    for (int i = first; i < 7; ++i) {
        auto *l = new QLabel(QStringLiteral("0"), left);
        l->setObjectName(QStringLiteral("wsum") + L(measurecolumns[i]));
        t.sums.push_back(l);
        footer->addWidget(l);
    }
    leftlay->addLayout(footer);

    auto *right = new QWidget(page);
    auto *rightlay = new QVBoxLayout(right);
    auto *form = new QFormLayout;
    t.date1 = new kit::DateEdit(right);
    t.time1 = new QTimeEdit(QTime(0, 0, 0), right);
    t.date2 = new kit::DateEdit(right);
    // The starting times span whole days to the second, so with them untouched the last day counts
    // in full and not only up to its midnight.
    t.time2 = new QTimeEdit(QTime(23, 59, 59), right);
    t.date1->setObjectName(QStringLiteral("w") + n + QStringLiteral("date1"));
    t.date2->setObjectName(QStringLiteral("w") + n + QStringLiteral("date2"));
    for (QTimeEdit *e : {t.time1, t.time2})
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto *productbox = new QWidget(right);
    auto *productlay = new QHBoxLayout(productbox);
    productlay->setContentsMargins(0, 0, 0, 0);
    t.product = new QLineEdit(productbox);
    t.product->setObjectName(QStringLiteral("w") + n + QStringLiteral("product"));
    // The product text is kept in the state file, but the dates are not: the constructor sets them
    // to the month of the working date each time.
    tstatfile1->keep(t.product);
    auto *pickproduct = new QToolButton(productbox);
    pickproduct->setText(QStringLiteral("..."));
    pickproduct->setObjectName(QStringLiteral("btnw") + n + QStringLiteral("product"));
    productlay->addWidget(t.product, 1);
    productlay->addWidget(pickproduct);
    // The product selection dialog starts from the box's text; on OK the
    // box takes the focus and the dialog's ids (or "GROUP=" groups).
    QLineEdit *productedit = t.product;
    auto openproduct = [productedit] {
        QString text = productedit->text();
        if (!selectmaster(tselectkind::product)->selectids(text))
            return;
        productedit->setFocus();
        productedit->setText(text);
    };
    connect(pickproduct, &QToolButton::clicked, this, openproduct);
    new treturnopens(t.product, openproduct);
    t.sort = new QComboBox(right);
    t.sortmode = new QComboBox(right);
    // The texts are left empty for updatelang, but the two positions already have their meaning: 0
    // is ascending and 1 descending, which is the starting choice.
    t.sortmode->addItems({QString(), QString()});
    t.sortmode->setCurrentIndex(1);
    t.limit = spin(right, QStringLiteral("w") + n + QStringLiteral("limit"), t.ranking ? 10 : 0, 0);
    tstatfile1->keep(t.limit);
    if (!t.ranking) {
        t.groupby = new QComboBox(right);
        // Six empty items hold the places of the groupings; updatelang fills in their names. The
        // position chosen is what salesoptions passes on as the grouping.
        for (int i = 0; i < 6; ++i)
            t.groupby->addItem(QString());
        form->addRow(keyedlabel(right, "lbl_groupby"), t.groupby);
    }
    for (auto [w, key] : std::initializer_list<std::pair<QWidget *, const char *>>{
             {t.date1, "lbl_fromdate"},
             {t.date2, "lbl_todate"},
             {t.time1, "lbl_fromtime"},
             {t.time2, "lbl_totime"},
             {productbox, "lbl_product"},
             {t.sort, "lbl_orderby"},
             {t.sortmode, "lbl_ordermode"},
             {t.limit, "lbl_datalimit"}})
        form->addRow(keyedlabel(right, key), w);
    rightlay->addLayout(form);
    auto *boxes = new QHBoxLayout;
    for (int i = first; i < 7; ++i) {
        auto *c = new QCheckBox(right);
        // The column's "sum" is cut off, so "sumnet" gives wprnet in the ranking and wslgnet in
        // the summary.
        c->setObjectName(QStringLiteral("w") + n + L(measurecolumns[i]).mid(3));
        // The ranking starts with the quantity ticked and the summary with the net amount, measure
        // 3. No handler is connected yet, so the sort list is first filled by the direct call
        // below.
        c->setChecked(t.ranking ? i == 0 : i == 3);
        tstatfile1->keep(c);
        t.measures.push_back(c);
        boxes->addWidget(c);
    }
    rightlay->addLayout(boxes);
    // The sort list is built again whenever a measure box changes (and so
    // always holds the ticked measures when it drops down), keeping the
    // measure chosen while it is still offered.
    auto fillsort = [&t, first] {
        // The old choice is remembered by its key and not by its position, since positions shift
        // as measures come and go.
        const QString keep = t.sort->currentData().toString();
        t.sort->clear();
        if (!t.ranking)
            t.sort->addItem(getstr(QStringLiteral("str_group")), QStringLiteral("0"));
        for (int i = first; i < 7; ++i)
            if (t.measures[size_t(i - first)]->isChecked())
                t.sort->addItem(getstr(L(measurekeys[i])), QString::number(i));
        const int at = t.sort->findData(keep);
        // A choice that is gone falls back to the first item. With quantity and net ticked and
        // quantity chosen, unticking quantity leaves "3" as the only key and selects it. With
        // nothing to offer the index is -1 and the sort key empty.
        t.sort->setCurrentIndex(at >= 0 ? at : (t.sort->count() > 0 ? 0 : -1));
    };
    fillsort();
    tsalestab *tp = &t;
    for (size_t i = 0; i < t.measures.size(); ++i)
        connect(t.measures[i], &QCheckBox::toggled, this, [tp, i, fillsort](bool on) {
            fillsort();
            // Box i and series i are the same measure, since both lists start at the tab's first
            // one. The count is tested because the series come into being further down, in
            // bindchart.
            if (int(i) < tp->chart.chart->Chart()->Y_ValuesDB().count()) {
                tp->chart.chart->Chart()->Y_ValuesDB().series(int(i))->Visible = on;
                tp->chart.chart->refreshdata();
            }
        });
    auto *buttons = new QHBoxLayout;
    auto *refresh = new QPushButton(right);
    auto *print = new QPushButton(right);
    refresh->setObjectName(t.ranking ? QStringLiteral("btnproductrankrefresh") : QStringLiteral("btnsalesgrouprefresh"));
    print->setObjectName(t.ranking ? QStringLiteral("btnproductrankprint") : QStringLiteral("btnsalesgroupprint"));
    captionbuttons(refresh, print);
    buttons->addWidget(refresh);
    buttons->addWidget(print);
    rightlay->addLayout(buttons);
    connect(refresh, &QPushButton::clicked, this,
            [this, tp] { tp->ranking ? productrankprocess() : salesgroupprocess(); });
    connect(print, &QPushButton::clicked, this, [this, tp] { tp->ranking ? printProductRank() : printSalesGroup(); });
    rightlay->addWidget(chartpanel(right, t.ranking ? QStringLiteral("productrank") : QStringLiteral("salesgroup"),
                                   t.chart, tstatfile1),
                        1);
    std::vector<QString> series;
    // The series are added in the order the measure boxes were, which is what lets the toggle
    // handler use one index for both.
    for (int i = first; i < 7; ++i)
        series.push_back(L(measurecolumns[i]));
    bindchart(t.chart, t.ranking ? static_cast<kit::DataSet *>(module->sqlproductrank) : module->sqlsalesgroup,
              QStringLiteral("groupname"), series);
    // The series follow their measure boxes from the start (not all shown
    // until a box is first changed): the chart never shows a measure its
    // box says is off, the state file's ticks included.
    for (size_t i = 0; i < t.measures.size(); ++i)
        t.chart.chart->Chart()->Y_ValuesDB().series(int(i))->Visible = t.measures[i]->isChecked();
    // chartpanel turns the legend off, which suits its single-series charts. Here several measures
    // can be drawn at once and need telling apart.
    t.chart.chart->Chart()->Legend_Show = true;
    t.chart.chart->Chart()->Legend_Position = kelvo::lpLeft;
    page->addWidget(left);
    page->addWidget(right);
    page->setStretchFactor(0, 1);
    return page;
}

// Builds the customer tab: visit counts with their number of customers on the left, period, range
// and the three customer figures on the right. The figures are labels that customerprocess fills
// and printCustomer reads back.
QWidget *tfrmanalysiscenterfo::buildcustomers()
{
    auto *page = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(page);
    auto *leftlay = new QVBoxLayout(left);
    wgridcustomer = new kit::DbGrid(left);
    wgridcustomer->setObjectName(QStringLiteral("wgridcustomer"));
    wgridcustomer->setEditable(false);
    leftlay->addWidget(wgridcustomer, 1);
    wsumcust = new QLabel(QStringLiteral("0"), left);
    leftlay->addWidget(wsumcust);
    auto *right = new QWidget(page);
    auto *rightlay = new QVBoxLayout(right);
    auto *form = new QFormLayout;
    wcustdate1 = new kit::DateEdit(right);
    wcustdate1->setObjectName(QStringLiteral("wcustdate1"));
    wcustdate2 = new kit::DateEdit(right);
    wcustdate2->setObjectName(QStringLiteral("wcustdate2"));
    wrange = spin(right, QStringLiteral("wrange"), 2, 0);
    tstatfile1->keep(wrange);
    wnewcust = new QLabel(QStringLiteral("0"), right);
    wactivecust = new QLabel(QStringLiteral("0"), right);
    winactivecust = new QLabel(QStringLiteral("0"), right);
    for (auto [w, key] : std::initializer_list<std::pair<QWidget *, const char *>>{
             {wcustdate1, "lbl_fromdate"},
             {wcustdate2, "lbl_todate"},
             {wrange, "lbl_range"},
             {wnewcust, "lbl_newcustomer"},
             {wactivecust, "lbl_activecustomer"},
             {winactivecust, "lbl_inactivecustomer"}})
        form->addRow(keyedlabel(right, key), w);
    rightlay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *refresh = new QPushButton(right);
    refresh->setObjectName(QStringLiteral("btnrefreshcust"));
    auto *print = new QPushButton(right);
    print->setObjectName(QStringLiteral("btncustomerprint"));
    captionbuttons(refresh, print);
    buttons->addWidget(refresh);
    buttons->addWidget(print);
    rightlay->addLayout(buttons);
    connect(refresh, &QPushButton::clicked, this, [this] { customerprocess(); });
    connect(print, &QPushButton::clicked, this, [this] { printCustomer(); });
    rightlay->addWidget(chartpanel(right, QStringLiteral("customer"), customerchart, tstatfile1), 1);
    // The chart draws the same query the grid shows, so one run serves both.
    bindchart(customerchart, module->sqlcustomerbuy, QStringLiteral("range"), {QStringLiteral("numberofcustomers")});
    page->setObjectName(QStringLiteral("customersplitter"));
    tstatfile1->keep(page, page->objectName());
    splitters_.push_back(page);
    page->addWidget(left);
    page->addWidget(right);
    page->setStretchFactor(0, 1);
    return page;
}

// Sets all texts again in the current language. Labels and buttons with a langkey property are
// found in one sweep; the rest is set by table and index. It reaches into the pages without
// testing them, so it may run only once all of them are built.
void tfrmanalysiscenterfo::updatelang()
{
    tdockform::updatelang();
    for (QLabel *l : findChildren<QLabel *>())
        if (l->property("langkey").isValid())
            l->setText(getlabel(l->property("langkey").toString()));
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->property("langkey").isValid())
            b->setText(getlabel(b->property("langkey").toString()));
    for (size_t i = 0; i < analysistabs().size(); ++i)
        ttabwidget1->setTabText(int(i), getlabel(L(analysistabs()[i].captionkey)));
    const auto &defs = reports::analysisratios();
    // A row of horizontal bars stands between numerator and denominator, so the label shows the
    // ratio as a fraction on three lines.
    const QString bar(21, QChar(0x2015));
    for (size_t i = 0; i < defs.size(); ++i) {
        if (auto *frame = qobject_cast<QGroupBox *>(ratioforms[i]->parentWidget()))
            frame->setTitle(getstr(L(defs[i].framekey)));
        ratioforms[i]->setText(getstr(L(defs[i].numeratortextkey)) + QLatin1Char('\n') + bar + QLatin1Char('\n') +
                               getstr(L(defs[i].denominatortextkey)));
    }
    for (const tscheduledef &d : scheduledefs) {
        tscheduletab &t = schedule(d.side);
        for (int c = 0; c < 6; ++c)
            t.grid->setColumnTitle(c, getstr(L(d.columnkeys[size_t(c)])));
        if (auto *l = findChild<QLabel *>(QStringLiteral("lbl") + L(d.name) + QStringLiteral("duedate")))
            l->setText(getstr(L(d.gridkey)));
        // The two arrays run in parallel. The null entry marks the period length, whose text comes
        // from the messages through getstr and not from the labels.
        const char *keys[] = {"lbl_nextduedate", "lbl_invoicecount", nullptr, "lbl_beforeduedate",
                              "lbl_afterduedate", "lbl_scalevalue"};
        QSpinBox *boxes[] = {t.next, t.count, t.period, t.nextper, t.priorper, t.scale};
        for (int i = 0; i < 6; ++i)
            if (auto *l = findChild<QLabel *>(QStringLiteral("label_") + boxes[i]->objectName()))
                l->setText(keys[i] ? getlabel(L(keys[i])) : getstr(QStringLiteral("str_periodlength")));
        kelvo::TxoCustomChartWidget *c = t.chart.chart->Chart();
        c->ChartCaption = getstr(L(d.chartkey));
        c->X_AxisCaption = getstr(QStringLiteral("str_perioddays"));
        // The caption names the scale the values are in, so it depends on the box as well as on
        // the language. schedulerun builds it again with the scale of its run.
        c->Y_AxisCaption = reports::analysisscaledcaption(getstr(L(d.ykey)), getstr(QStringLiteral("str_in")),
                                                          t.scale->value());
    }
    for (tchartbox *b : {&schedules_[0].chart, &schedules_[1].chart, &schedules_[2].chart, &schedules_[3].chart,
                         &productrank.chart, &salessummary.chart, &customerchart}) {
        b->value->setText(getlabel(QStringLiteral("lbl_showvalue")));
        b->real->setText(getlabel(QStringLiteral("lbl_showrealvalue")));
        b->percent->setText(getlabel(QStringLiteral("lbl_showpercentvalue")));
    }
    for (tsalestab *t : {&productrank, &salessummary}) {
        const int first = t->ranking ? 0 : 1;
        for (size_t i = 0; i < t->measures.size(); ++i)
            t->measures[i]->setText(getstr(L(measurekeys[i + size_t(first)])));
        t->sortmode->setItemText(0, getstr(QStringLiteral("str_ascending")));
        t->sortmode->setItemText(1, getstr(QStringLiteral("str_descending")));
        if (t->groupby)
            for (int i = 0; i < 6; ++i)
                t->groupby->setItemText(i, getstr(L(reports::analysisgroupbys()[size_t(i)].axiskey)));
    }
    customerchart.chart->Chart()->ChartCaption = getstr(QStringLiteral("str_customerfrequency"));
    customerchart.chart->Chart()->X_AxisCaption = getstr(QStringLiteral("str_visitcount"));
    customerchart.chart->Chart()->Y_AxisCaption = getstr(QStringLiteral("str_customercount"));
}

// Computes the ratios the first time the window is activated. The query stays open after that, so
// coming back to the window does not run it again; the refresh button does.
void tfrmanalysiscenterfo::onactivate()
{
    tdockform::onactivate();
    if (module && !module->sqlanalys->active())
        analize();
}

// Tells whether a tab has results, by finding its query in the module under the name in the tab
// table. The name must match the query's object name exactly; one that is not found counts as not
// computed. An index outside the table and a window without a module give false too.
bool tfrmanalysiscenterfo::computed(int index) const
{
    if (index < 0 || index >= int(analysistabs().size()) || !module)
        return false;
    const auto *q = module->findChild<kit::SqlQuery *>(L(analysistabs()[size_t(index)].query));
    return q && q->active();
}

void tfrmanalysiscenterfo::ttabwidget1_onactivepagechanged(int index)
{
    // The ratio tab is computed on activation; every other tab on its first visit.
    if (index <= 0 || index >= int(analysistabs().size()) || computed(index))
        return;
    (this->*analysistabs()[size_t(index)].process)();
}

// Expands the division box to the ids a run may use, going through the user's allowed ids once
// more and not relying on the box having been filtered when it was left. Empty parts are skipped,
// so "A;;B;" gives two ids.
QStringList tfrmanalysiscenterfo::divisions() const
{
    tfrmselectcommonfo *d = frmselectcommonfo();
    d->kind = QStringLiteral("division");
    d->allowedids = righttext("003001");
    return d->getallselect(wdivision->text()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The same for departments, with their own kind and their own list of allowed ids.
QStringList tfrmanalysiscenterfo::departements() const
{
    tfrmselectcommonfo *d = frmselectcommonfo();
    d->kind = QStringLiteral("departement");
    d->allowedids = righttext("004001");
    return d->getallselect(wdepartement->text()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The program's working date, or the system date when there is no main window or its date is not
// valid. The ratios, the schedule periods and the preset months all start from it, so they agree.
QDate tfrmanalysiscenterfo::workingdate() const
{
    const QDate d = mainfo ? mainfo->workingdate() : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

// Runs the ratios up to the working date and writes each value twice: alone, and inside its
// describing sentence.
void tfrmanalysiscenterfo::analize()
{
    const std::vector<double> ratios = module->analize(divisions(), workingdate());
    // The currency stays empty when the company record is not open, has no row or lacks the field;
    // the sentences are then written without it.
    QString currency;
    if (frmoptionsfo && frmoptionsfo->sqlcompany && frmoptionsfo->sqlcompany->active() &&
        !frmoptionsfo->sqlcompany->isEmpty())
        if (kit::Field *f = frmoptionsfo->sqlcompany->findField(QStringLiteral("defcurrency")))
            currency = f->asString();
    const auto &defs = reports::analysisratios();
    // The loop goes by the number of results, which must not exceed the labels buildratios made,
    // as they are indexed without a test.
    for (size_t i = 0; i < ratios.size(); ++i) {
        ratiovalues[i]->setText(formatreal(ratios[i]));
        ratiodescs[i]->setText(getstr(L(defs[i].desckey))
                                   .arg(QStringLiteral("1 ") + currency,
                                        formatreal(ratios[i]) + QLatin1Char(' ') + currency));
    }
}

// Runs one due or cheque tab, for its button as well as for a first visit. The boxes become the
// options, the module fills the list and the period rows, and then the totals and the chart are
// renewed.
void tfrmanalysiscenterfo::schedulerun(tanalysisside side)
{
    tscheduletab &t = schedule(side);
    tdueoptions o;
    o.daysahead = t.next->value();
    o.count = t.count->value();
    // The fields are filled by position: length, periods before, periods after. The prior box
    // therefore comes before the next one here, the other way round from the form.
    o.periods = {t.period->value(), t.priorper->value(), t.nextper->value()};
    o.scale = t.scale->value();
    // The periods are tested before anything is touched, so a refused run leaves the earlier list,
    // totals and chart as they were. The query is then not opened either, and a tab without
    // results tries again on its next visit.
    if (!reports::analysisperiodsvalid(o.periods)) {
        showmessagesound(getstr(QStringLiteral("str_periodlengthtooshort")), getcaption(QStringLiteral("cap_error")),
                         0);
        return;
    }
    const tscheduledef &d = scheduledef(side);
    t.chart.chart->Chart()->Y_AxisCaption =
        reports::analysisscaledcaption(getstr(L(d.ykey)), getstr(QStringLiteral("str_in")), o.scale);
    // Both dates are of one type, so swapping them would compile without a word: the working date
    // comes first and places the periods, the calendar date second for the horizon and the
    // balances.
    const tduesummary s = module->schedule(side, o, divisions(), workingdate(), QDate::currentDate());
    if (side == tanalysisside::chequeout || side == tanalysisside::chequein) {
        std::vector<kit::GridColumn> columns;
        for (const char *c : d.columns) {
            kit::GridColumn col;
            col.field = L(c);
            columns.push_back(col);
        }
        // The cheque columns can be bound only now that the statement has run and its fields
        // exist. Binding anew calls for the titles again, so they follow at once.
        t.grid->setDataSet(module->rows(side), columns);
        for (int c = 0; c < 6; ++c)
            t.grid->setColumnTitle(c, getstr(L(d.columnkeys[size_t(c)])));
    }
    t.sumcount->setText(QString::number(s.count));
    // The total is in the company's currency and not scaled; the scale box concerns the chart and
    // its axis caption.
    t.sum->setText(formatreal(s.total));
    t.chart.chart->refreshdata();
    t.chart.chart->update();
}

void tfrmanalysiscenterfo::payableprocess() { schedulerun(tanalysisside::payable); }
void tfrmanalysiscenterfo::receivableprocess() { schedulerun(tanalysisside::receivable); }
void tfrmanalysiscenterfo::pdchequeoutprocess() { schedulerun(tanalysisside::chequeout); }
void tfrmanalysiscenterfo::pdchequeinprocess() { schedulerun(tanalysisside::chequein); }

// Gathers a sales tab's boxes, the window's currency and the expanded ids into the options of one
// run. It changes nothing, so both sales runs can share it.
reports::tsalesanalysis tfrmanalysiscenterfo::salesoptions(const tsalestab &t) const
{
    reports::tsalesanalysis a;
    a.date1 = t.date1->date();
    a.date2 = t.date2->date();
    a.time1 = t.time1->time();
    a.time2 = t.time2->time();
    a.product = t.product->text();
    a.currency = wcurrency->currentData().toString();
    a.divisions = divisions();
    a.departements = departements();
    // The id lists alone don't tell whether they were narrowed by a right or simply hold
    // everything, so that is passed separately: a right with no text in it means no restriction.
    a.divisionsrestricted = !righttext("003001").trimmed().isEmpty();
    a.departementsrestricted = !righttext("004001").trimmed().isEmpty();
    a.sortkey = t.sort->currentData().toString();
    // Anything but the first item counts as descending, including -1 for no choice.
    a.sortmode = t.sortmode->currentIndex() == 0 ? 0 : 1;
    a.limit = t.limit->value();
    // The ranking has no grouping box and passes 0. In the summary a missing choice, -1, becomes 0
    // too, so the value can be used as an index.
    a.groupby = t.groupby ? std::max(0, t.groupby->currentIndex()) : 0;
    return a;
}

// Shows the result of a sales run: binds the grid, adds up the measures and renews the chart. The
// dataset must be open, as its rows are walked here. Both tabs use it, and the measures they
// differ in come from the first index.
void tfrmanalysiscenterfo::salesfooter(tsalestab &t, kit::DataSet *ds)
{
    const int first = t.ranking ? 0 : 1;
    std::vector<kit::GridColumn> columns;
    for (const char *f : {"groupid", "groupname"}) {
        kit::GridColumn c;
        c.field = L(f);
        columns.push_back(c);
    }
    for (int i = first; i < 7; ++i) {
        kit::GridColumn c;
        c.field = L(measurecolumns[i]);
        columns.push_back(c);
    }
    t.grid->setDataSet(ds, columns);
    t.grid->setColumnTitle(0, getstr(QStringLiteral("str_id")));
    t.grid->setColumnTitle(1, getstr(QStringLiteral("str_name")));
    for (int i = first; i < 7; ++i)
        t.grid->setColumnTitle(2 + i - first, getstr(L(measurekeys[i])));
    std::vector<double> sums(size_t(7 - first), 0);
    // The totals are added up from the rows of the result, so they match what the grid lists. They
    // cover all the tab's measures, whether or not their boxes are ticked.
    for (ds->first(); !ds->eof(); ds->next())
        for (int i = first; i < 7; ++i)
            sums[size_t(i - first)] += ds->fieldByName(L(measurecolumns[i]))->asFloat();
    // The walk leaves the dataset behind its last row, so the cursor is put back for the grid.
    ds->first();
    t.sumcount->setText(QString::number(ds->recordCount()));
    for (size_t i = 0; i < sums.size(); ++i)
        t.sums[i]->setText(formatreal(sums[i]));
    t.chart.chart->refreshdata();
    t.chart.chart->update();
}

// Runs the product ranking. The captions are set before the data is fetched, so the refresh at the
// end of salesfooter draws both together.
void tfrmanalysiscenterfo::productrankprocess()
{
    // The dates being typed are the run's (a refused one runs nothing).
    if (!productrank.date1->commit() || !productrank.date2->commit())
        return;
    // The options are read after the dates are committed; read earlier, they could still hold the
    // dates from before the typing.
    const reports::tsalesanalysis a = salesoptions(productrank);
    kelvo::TxoCustomChartWidget *c = productrank.chart.chart->Chart();
    c->X_AxisCaption = getstr(QStringLiteral("str_product"));
    c->ChartCaption = getstr(QStringLiteral("str_productrank"))
                          .arg(QString::number(a.limit), getstr(reports::analysisrankkey(a.sortkey)));
    c->Y_AxisCaption = getstr(QStringLiteral("str_value"));
    module->productrank(a);
    salesfooter(productrank, module->sqlproductrank);
}

// Runs the sales summary. It differs from the ranking in that the grouping chosen supplies the x
// axis title and the chart caption.
void tfrmanalysiscenterfo::salesgroupprocess()
{
    // The dates being typed are the run's (a refused one runs nothing).
    if (!salessummary.date1->commit() || !salessummary.date2->commit())
        return;
    const reports::tsalesanalysis a = salesoptions(salessummary);
    // The clamp keeps the index within the six groupings, whatever the options carry.
    const reports::tgroupbydef &g = reports::analysisgroupbys()[size_t(std::clamp(a.groupby, 0, 5))];
    kelvo::TxoCustomChartWidget *c = salessummary.chart.chart->Chart();
    c->X_AxisCaption = getstr(L(g.axiskey));
    c->ChartCaption = getstr(L(g.captionkey));
    c->Y_AxisCaption = getstr(QStringLiteral("str_value"));
    module->salesgroup(a);
    salesfooter(salessummary, module->sqlsalesgroup);
}

// Runs the customer analysis: the module returns the four figures and leaves the visit counts in
// its query. A date that is refused stops the run before any label changes.
void tfrmanalysiscenterfo::customerprocess()
{
    if (!wcustdate1->commit() || !wcustdate2->commit())
        return;
    const tcustomersummary s =
        module->customers(divisions(), wcustdate1->date(), wcustdate2->date(), wrange->value());
    wnewcust->setText(QString::number(s.newcustomers));
    wactivecust->setText(QString::number(s.active));
    winactivecust->setText(QString::number(s.inactive));
    wsumcust->setText(QString::number(s.total));
    std::vector<kit::GridColumn> columns;
    for (const char *f : {"range", "numberofcustomers"}) {
        kit::GridColumn c;
        c.field = L(f);
        columns.push_back(c);
    }
    // The grid is bound after the run, and since binding sets the columns anew, the titles follow
    // it here.
    wgridcustomer->setDataSet(module->sqlcustomerbuy, columns);
    wgridcustomer->setColumnTitle(0, getstr(QStringLiteral("str_visitcount")));
    wgridcustomer->setColumnTitle(1, getstr(QStringLiteral("str_customercount")));
    customerchart.chart->refreshdata();
    customerchart.chart->update();
}

// Passes the tab's options to its report and starts it, returning what executereport returns. The
// boxes are read as they stand now; the schedule itself is not run again here.
bool tfrmanalysiscenterfo::printschedule(tanalysisside side, bool dialog)
{
    const tscheduledef &d = scheduledef(side);
    tscheduletab &t = schedule(side);
    kelvo::TKelvo *r = module->report(side);
    const QString v = L(d.variable);
    // The names are joined from a fixed word and the table's variable, giving for example
    // NextPayable and ScalePayable. They have to match the names used in the report's template.
    r->setreportvariable(QStringLiteral("Next") + v, EvalValue::integer(t.next->value()));
    r->setreportvariable(QStringLiteral("Count") + v, EvalValue::integer(t.count->value()));
    r->setreportvariable(QStringLiteral("Period") + v, EvalValue::integer(t.period->value()));
    r->setreportvariable(QStringLiteral("PriorPer") + v, EvalValue::integer(t.priorper->value()));
    r->setreportvariable(QStringLiteral("Scale") + v, EvalValue::integer(t.scale->value()));
    return r->executereport(dialog);
}

namespace {

// Sets the variables both sales reports share: the period as one line with dates and times, the
// product text, the sort measure with its direction in brackets, and the limit. They are taken as
// text from the widgets, so the report shows them as the screen does.
void salesvariables(kelvo::TKelvo *r, const tsalestab &t)
{
    r->setreportvariable(QStringLiteral("Period"),
                         EvalValue::text(t.date1->text() + QLatin1Char(' ') + t.time1->text() +
                                         QStringLiteral(" - ") + t.date2->text() + QLatin1Char(' ') +
                                         t.time2->text()));
    r->setreportvariable(QStringLiteral("Product"), EvalValue::text(t.product->text()));
    r->setreportvariable(QStringLiteral("SortBy"), EvalValue::text(t.sort->currentText() + QStringLiteral(" (") +
                                                                   t.sortmode->currentText() + QLatin1Char(')')));
    r->setreportvariable(QStringLiteral("LimitData"), EvalValue::integer(t.limit->value()));
}

} // namespace

bool tfrmanalysiscenterfo::printProductRank(bool dialog)
{
    salesvariables(module->repProductRank, productrank);
    return module->repProductRank->executereport(dialog);
}

// Adds the grouping to the shared variables. The grouping box exists in this tab alone, which is
// why it is set here and not in salesvariables.
bool tfrmanalysiscenterfo::printSalesGroup(bool dialog)
{
    salesvariables(module->repSalesGroup, salessummary);
    module->repSalesGroup->setreportvariable(QStringLiteral("GroupBy"),
                                             EvalValue::text(salessummary.groupby->currentText()));
    return module->repSalesGroup->executereport(dialog);
}

// The figures are read back from the labels, which customerprocess writes as plain digits without
// separators, so they convert exactly. Before the first run the labels hold "0", and the report
// gets zeros.
bool tfrmanalysiscenterfo::printCustomer(bool dialog)
{
    kelvo::TKelvo *r = module->repCustomer;
    r->setreportvariable(QStringLiteral("NewCustomers"), EvalValue::integer(wnewcust->text().toLongLong()));
    r->setreportvariable(QStringLiteral("ActiveCustomers"), EvalValue::integer(wactivecust->text().toLongLong()));
    r->setreportvariable(QStringLiteral("InActiveCustomers"), EvalValue::integer(winactivecust->text().toLongLong()));
    r->setreportvariable(QStringLiteral("Period"),
                         EvalValue::text(wcustdate1->text() + QStringLiteral(" - ") + wcustdate2->text()));
    return r->executereport(dialog);
}
