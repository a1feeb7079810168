/*
 * Computes, lists, saves and prints the depreciation of one division's fixed assets as of a chosen
 * date. Process has the engine fill rows_ and remembers the division and date used; the grid and
 * the in-memory report list are both filled from rows_. Save and Print then work with the
 * remembered division and date, so changing those editors afterwards does not alter the run at
 * hand. The number and the memo are read from their editors when needed. form_onload has to be
 * called after construction to fill the division list, without which there is nothing to process.
 */
#include "finance/frmdepreciation.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/engine/idlist.h"
#include "finance/frmfixedasset.h"
#include "kit/apppath.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/rules/kelvodatasources.h"

#include <QComboBox>
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Reads a user setting as text. Without the options window the result is empty, which form_onload
// takes as no limit on divisions and no preferred one.
QString right(const char *id)
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(QLatin1String(id)).toString() : QString();
}

// The order here is the column order of the grid: showrows builds its cells in the same sequence,
// and its alignment test counts on these positions. The constructor takes the column count from
// this array, so a new column needs a key here and a cell there.
const char *const columnkeys[] = {"str_id",
                                  "str_name",
                                  "str_description",
                                  "str_acquisitiondate",
                                  "str_costprice",
                                  "str_usefullife",
                                  "str_deprrate",
                                  "str_salvagevalue",
                                  "str_recordedvalue",
                                  "str_deprecmethod",
                                  "str_currentassetvalue",
                                  "str_thisdepreciation"};

// The computed list in memory, for the report.
class tdeprecset : public kit::DataSet {
public:
    // The fields are added in the order in which doOpen fills them, since the values go in by
    // position and not by name: six texts, the date, seven amounts, then the method number, 15 in
    // all. A field put in the middle here shifts the values after it unless doOpen is changed
    // alike.
    explicit tdeprecset(QObject *parent) : kit::DataSet(QStringLiteral("sqldepreciation"), parent)
    {
        for (const char *f : {"id", "name", "description", "depreciationname", "depreciationacc", "expenseacc"})
            addField(QLatin1String(f), kit::FieldType::String, 100);
        addField(QStringLiteral("acquisitiondate"), kit::FieldType::Date);
        for (const char *f : {"cost", "usefullife", "depreciationrate", "salvagevalue", "currentvalue",
                              "currassetvalue", "depreciation"})
            addField(QLatin1String(f), kit::FieldType::Float);
        addField(QStringLiteral("depreciationmethod"), kit::FieldType::Integer);
    }
    // Closing first makes the open read the rows anew, also when an earlier list is still shown.
    // The rows are borrowed for this call only, and pending_ is cleared so that no pointer to the
    // caller's vector is kept.
    void load(const std::vector<tdeprecrow> &rows)
    {
        close();
        pending_ = &rows;
        open();
        pending_ = nullptr;
    }

protected:
    void doOpen() override
    {
        // An open that does not come through load has no rows to read and gives an empty list.
        if (!pending_)
            return;
        reserveRecords(pending_->size());
        for (const tdeprecrow &r : *pending_) {
            Record &rec = appendLoaded();
            // One value for each field, in the constructor's order. The method goes in twice: as
            // its text in the current language in fourth place, and as its number at the end. The
            // text is fixed at loading, so a later language change does not reach it until the
            // next load.
            const QVariant values[] = {r.id,
                                       r.name,
                                       r.description,
                                       getstr(QLatin1String(depmethodkey(r.method))),
                                       r.depreciationacc,
                                       r.expenseacc,
                                       r.acquisitiondate,
                                       r.cost,
                                       r.usefullife,
                                       r.depreciationrate,
                                       r.salvagevalue,
                                       r.currentvalue,
                                       r.currassetvalue,
                                       r.depreciation,
                                       static_cast<int>(r.method)};
            for (size_t i = 0; i < std::size(values); ++i)
                rec.values[i] = values[i];
        }
    }

private:
    const std::vector<tdeprecrow> *pending_ = nullptr;
};

} // namespace

tfrmdepreciationfo::tfrmdepreciationfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmdepreciationfo"));
    setcaptionkey(QStringLiteral("cap_deprecasset"));
    wdivision = new QComboBox(this);
    wdivision->setObjectName(QStringLiteral("wdivision"));
    wdate = new kit::DateEdit(QDate::currentDate(), this);
    wdate->setObjectName(QStringLiteral("wdate"));
    wjtid = new QLineEdit(this);
    wjtid->setObjectName(QStringLiteral("wjtid"));
    wjtid->setMaxLength(30);
    wmemo = new QLineEdit(this);
    wmemo->setObjectName(QStringLiteral("wmemo"));
    wmemo->setMaxLength(100);
    wgrid = new QTableWidget(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wgrid->setColumnCount(static_cast<int>(std::size(columnkeys)));
    brnprocess = new QPushButton(this);
    brnprocess->setObjectName(QStringLiteral("brnprocess"));
    btnsave = new QPushButton(this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnprint = new QPushButton(this);
    btnprint->setObjectName(QStringLiteral("btnprint"));
    btnclose = new QPushButton(this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    // There is nothing to save or print until a run has been computed; btnprocess_execute turns
    // both on.
    btnsave->setEnabled(false);
    btnprint->setEnabled(false);
    sqldepreciation = new tdeprecset(this);
    TKelvo1 = new kelvo::TKelvo(this);
    TKelvo1->setObjectName(QStringLiteral("TKelvo1"));
    tkelvodatasources1 = new rules::tkelvodatasources(this);
    // The report finds its data under these names. The sources are held by pointer, so their
    // addresses, handed on to tkelvodatasources1, stay the same while the vector grows.
    for (const auto &[name, ds] : {std::pair<const char *, kit::DataSet *>{"dsDepreciation", sqldepreciation},
                                   {"dsCompany", frmoptionsfo ? frmoptionsfo->sqlcompany : nullptr}}) {
        sources_.push_back(std::make_unique<kelvo::tkelvodatasource>(QLatin1String(name), ds));
        tkelvodatasources1->adddatasource(sources_.back().get());
    }
    TKelvo1->setDataSources(tkelvodatasources1);
    TKelvo1->PrintDestination = kelvo::pd_Printer;
    if (frmoptionsfo)
        TKelvo1->ReportAction = frmoptionsfo->reportactions();

    auto *form = new QFormLayout;
    form->addRow(getlabel(QStringLiteral("lbl_division")), wdivision);
    form->addRow(getlabel(QStringLiteral("lbl_date")), wdate);
    form->addRow(getlabel(QStringLiteral("lbl_transid")), wjtid);
    form->addRow(getlabel(QStringLiteral("lbl_memo")), wmemo);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(brnprocess);
    buttons->addWidget(btnsave);
    buttons->addWidget(btnprint);
    buttons->addStretch();
    buttons->addWidget(btnclose);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(wgrid, 1);
    all->addLayout(buttons);
    connect(brnprocess, &QPushButton::clicked, this, [this] { btnprocess_execute(); });
    connect(btnsave, &QPushButton::clicked, this, [this] { btnsave_execute(); });
    // The lambda drops the checked flag that clicked carries. Connected directly, the button would
    // pass false as `run`, and the report would be prepared but not printed.
    connect(btnprint, &QPushButton::clicked, this, [this] { btnprint_execute(); });
    connect(btnclose, &QPushButton::clicked, this, [this] { closeform(); });
    // Comes last because it sets texts on the grid, the buttons and the report, which must exist
    // by then.
    updatelang();
}

tfrmdepreciationfo::~tfrmdepreciationfo() = default;

// The engine is made at first use and kept, with the user id of that moment. It needs frmoptionsfo
// for the connection and the transaction, so the window can be built without the options window
// but not process or save.
tfixedassets &tfrmdepreciationfo::engine()
{
    if (!engine_) {
        tfacontext ctx;
        ctx.userid = frmoptionsfo->currentuserid();
        ctx.text = [](const QString &key) { return getstr(key); };
        engine_ = std::make_unique<tfixedassets>(&frmoptionsfo->wmysql, frmoptionsfo->wtrans, ctx);
    }
    return *engine_;
}

void tfrmdepreciationfo::updatelang()
{
    tdockform::updatelang();
    if (!wgrid)
        return;
    QStringList titles;
    for (const char *k : columnkeys)
        titles << getstr(QLatin1String(k));
    wgrid->setHorizontalHeaderLabels(titles);
    brnprocess->setText(getlabel(QStringLiteral("lbl_process")));
    btnsave->setText(getlabel(QStringLiteral("lbl_save")));
    btnprint->setText(getlabel(QStringLiteral("lbl_print")));
    // Set here and not once in the constructor, so that the report file is looked up again at each
    // language change.
    if (TKelvo1)
        TKelvo1->setreportfilename(kit::apppath() + getreportfile(QStringLiteral("report/Depreciation")));
    btnclose->setText(getlabel(QStringLiteral("lbl_close")));
}

// Without a connection it returns early: the division list stays as it was and the date stays at
// today, as the constructor set it.
void tfrmdepreciationfo::form_onload()
{
    if (!frmoptionsfo || !frmoptionsfo->wmysql.connected())
        return;
    QVariantMap binds;
    // The setting holds a list of division ids. An empty list adds no condition, so every division
    // that is not a group is offered.
    const QString allowed = right("003001");
    QString sql = QStringLiteral("select id,description from division where isgroup=0");
    // The ids travel as parameters collected in `binds`, not as part of the SQL text; they have to
    // be set before the query is opened.
    if (!splitidlist(allowed).isEmpty())
        sql += QStringLiteral(" and ") + idlistcondition(QStringLiteral("id"), allowed, QStringLiteral("pd"), binds);
    kit::SqlQuery q(QStringLiteral("sqldivision"), &frmoptionsfo->wmysql);
    q.setSql(sql + QStringLiteral(" order by id"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    wdivision->clear();
    // The text is for the user, the item data for the code: division 01 named Main shows as "01 -
    // Main" and carries "01", which btnprocess_execute passes to the engine.
    for (q.first(); !q.eof(); q.next())
        wdivision->addItem(q.fieldByName(QStringLiteral("id"))->asString() + QStringLiteral(" - ") +
                               q.fieldByName(QStringLiteral("description"))->asString(),
                           q.fieldByName(QStringLiteral("id"))->asString());
    // The preferred division may be empty or not among those allowed; findData then gives -1 and
    // the first entry stays chosen.
    const int at = wdivision->findData(right("003002"));
    if (at >= 0)
        wdivision->setCurrentIndex(at);
    // With this right the company's current date replaces today's, provided it is a valid one.
    if (frmoptionsfo->userright(QStringLiteral("001003")) && frmoptionsfo->companycurrentdate().isValid())
        wdate->setDate(frmoptionsfo->companycurrentdate());
}

// Fits the grid to rows_ and writes every cell anew, so it can be called again after a save.
// setItem takes ownership of the new item and deletes the one it replaces.
void tfrmdepreciationfo::showrows()
{
    wgrid->setRowCount(static_cast<int>(rows_.size()));
    const QLocale l;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const tdeprecrow &r = rows_[static_cast<size_t>(i)];
        const QStringList cells{r.id,
                                r.name,
                                r.description,
                                kit::formatDateTime(r.acquisitiondate, wdate->displayPicture()),
                                l.toString(r.cost, 'f', 2),
                                l.toString(r.usefullife, 'f', 2),
                                l.toString(r.depreciationrate, 'f', 4),
                                l.toString(r.salvagevalue, 'f', 2),
                                l.toString(r.currentvalue, 'f', 2),
                                getstr(QLatin1String(depmethodkey(r.method))),
                                l.toString(r.currassetvalue, 'f', 2),
                                l.toString(r.depreciation, 'f', 2)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Counted from 0, columns 4 to 8 run from the cost price to the recorded value and 10
            // and 11 are the last two amounts. Column 9 between them is the method's name and
            // stays left aligned.
            if ((c >= 4 && c <= 8) || c >= 10) // the amounts
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            wgrid->setItem(i, c, item);
        }
    }
}

void tfrmdepreciationfo::btnprocess_execute()
{
    const QString division = wdivision->currentData().toString();
    // On failure the engine's result is told and the method leaves before the remembered division
    // and date, the grid and the report list are touched.
    if (!engine().computerun(division, wdate->date(), rows_)) {
        tfrmfixedassetfo::tell(engine().result());
        return;
    }
    // Kept apart from the editors: the rows belong to this division and date, and saving them
    // under others typed later would book the wrong run.
    computeddivision_ = division;
    computeddate_ = wdate->date();
    showrows();
    if (rows_.empty()) // an asset bought on the date, or none left to depreciate: said, not an empty list alone
        showmessagesound(getstr(QStringLiteral("str_noassetdue")) + u' ' +
                             kit::formatDateTime(computeddate_, wdate->displayPicture()),
                         {}, 1);
    // The cast holds because the constructor makes this object as a tdeprecset. An empty run is
    // loaded too, which leaves the list open but without records.
    static_cast<tdeprecset *>(sqldepreciation)->load(rows_);
    btnsave->setEnabled(true);
    btnprint->setEnabled(true);
}

void tfrmdepreciationfo::btnsave_execute()
{
    // With this right the number is drawn for the computed division and put into the editor,
    // replacing what was typed. The check, the save and the print all read it from there.
    if (frmoptionsfo->userright(QStringLiteral("100013"))) {
        const tdrawnnumber n = engine().drawnumber(computeddivision_);
        if (n.number.isEmpty()) {
            tfrmfixedassetfo::tell(engine().result());
            return;
        }
        wjtid->setText(n.number);
    }
    // the number before the question: none, or one already used, is said
    // with the focus in it and nothing asked
    const std::map<QString, QWidget *> fields{{QStringLiteral("jtid"), wjtid}};
    if (!engine().checkrunnumber(wjtid->text())) {
        tfrmfixedassetfo::tell(engine().result(), fields);
        return;
    }
    if (!askyesnosound(getstr(QStringLiteral("str_askdeprec")), getcaption(QStringLiteral("cap_confirmation")),
                       QMessageBox::Yes))
        return;
    if (!engine().saverun(computeddivision_, computeddate_, wjtid->text(), wmemo->text(), rows_)) {
        tfrmfixedassetfo::tell(engine().result(), fields);
        return;
    }
    // the amounts as saved (an asset disposed of meanwhile got none)
    showrows();
    // The report list holds copies of the values, so it is loaded again to print the same amounts
    // as the grid now shows.
    static_cast<tdeprecset *>(sqldepreciation)->load(rows_);
    // Keeps the same run from being saved a second time; only a new Process turns the button on
    // again. Printing stays possible.
    btnsave->setEnabled(false);
}

// Returns false when no run has been loaded yet. With `run` false it sets the variables and
// returns true without printing.
bool tfrmdepreciationfo::btnprint_execute(bool run)
{
    if (!sqldepreciation->active())
        return false;
    // The report takes a date as the number of days since 30 December 1899: 1 January 1900 is 2
    // and 1 January 2000 is 36526.
    TKelvo1->setreportvariable(QStringLiteral("Date"),
                               rules::EvalValue::date(static_cast<double>(QDate(1899, 12, 30).daysTo(computeddate_))));
    // The division is that of the computed run, while the memo and the number below are taken as
    // they stand in the editors at this moment.
    TKelvo1->setreportvariable(QStringLiteral("Division"), rules::EvalValue::text(computeddivision_));
    TKelvo1->setreportvariable(QStringLiteral("Memo"), rules::EvalValue::text(wmemo->text()));
    TKelvo1->setreportvariable(QStringLiteral("JournalID"), rules::EvalValue::text(wjtid->text()));
    return !run || TKelvo1->executereport(true);
}
