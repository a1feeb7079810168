/*
 * Builds the window that selects the sales lines of a period for one tax type, turns them into tax
 * invoice rows and exports them as comma-separated text. A run goes from the request and the tax
 * type to the main query, then through efakturrows, which applies the tax and the numbering, into
 * the in-memory set locEfaktur. The grid and the export dialog both read that set, so an export
 * writes what the last run loaded. Running and exporting each check the user's right first.
 */
#include "reports/finance/repefaktur.h"

#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "dataentry/texim.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/statfile.h"
#include "kit/widgets/dbgrid.h"
#include "kit/widgets/dockpanel.h"
#include "reports/engine/efaktur.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

using F = treportfilter;

QString L(const char *s) { return QString::fromLatin1(s); }
QString righttext(const char *id)
{
    return frmoptionsfo ? frmoptionsfo->getuserconfig(L(id)).toString() : QString();
}

} // namespace

const treportdef &repefakturdef()
{
    static const treportdef def{
        "trepefakturfo",
        "repefaktur",
        "cap_efaktur",
        nullptr, // the rows go to a grid and a file, not to a report
        {F::date1, F::time1, F::date2, F::time2, F::division, F::departement, F::currency, F::customer, F::product,
         F::serial, F::salesman, F::servicedoer, F::termofpayment, F::supplier, F::usercreate, F::useredit},
        {"lbl_productqty", nullptr, "lbl_discount", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        nullptr, // the window builds its selection with the tax type
        {}};
    return def;
}

// Every field is text and stands in the order of efakturfields. doOpen fills by position, so the
// entries of a row must follow that same order.
tefakturset::tefakturset(const QString &name, QObject *parent) : kit::DataSet(name, parent)
{
    for (const QString &f : reports::efakturfields())
        addField(f, kit::FieldType::String);
}

// The rows are only borrowed: pending_ points at the caller's vector while open() runs doOpen, and
// is cleared afterwards so that no later opening reads a vector that is gone. Closing first makes
// the opening start afresh with the new rows.
void tefakturset::load(const std::vector<QStringList> &rows)
{
    close();
    pending_ = &rows;
    open();
    pending_ = nullptr;
}

void tefakturset::doOpen()
{
    // Opened without load, as the constructor does, the set is active but has no records.
    if (!pending_)
        return;
    reserveRecords(pending_->size());
    for (const QStringList &row : *pending_) {
        Record &r = appendLoaded();
        // Both bounds matter: a row shorter than the field list leaves its last fields unset, and
        // entries beyond the last field are ignored. Empty entries are skipped, which keeps them
        // null.
        for (int i = 0; i < row.size() && i < fieldCount(); ++i)
            if (!row.at(i).isEmpty())
                r.values[size_t(i)] = row.at(i);
    }
}

// Without the options form there is nobody to ask, and the answer is no.
bool trepefakturfo::allowed() { return frmoptionsfo && frmoptionsfo->userright(QStringLiteral("100026")); }

// The order counts: the controls are created and registered with tstatfile1 first, then readStat
// restores them, and updatelang comes last because it sets the state of a button made here.
trepefakturfo::trepefakturfo(QWidget *parent) : treportframefo(repefakturdef(), parent)
{
    // Both stay null without the options form; the tax list is then not read and the box stays
    // empty.
    kit::tmysqlconnection *conn = frmoptionsfo ? &frmoptionsfo->wmysql : nullptr;
    kit::SqlTransaction *trans = frmoptionsfo ? frmoptionsfo->wtrans : nullptr;

    // The tax type stands after the times.
    wtaxtype = new QComboBox(this);
    wtaxtype->setObjectName(QStringLiteral("wtaxtype"));
    // Index 4 is the fifth row, counted from zero. It depends on the filter rows the frame has put
    // above it, so a change to the filters at the head of the definition can move this box.
    filterlayout()->insertRow(4, new QLabel(QStringLiteral("Jenis Pajak"), this), wtaxtype);
    sqltaxes = new kit::SqlQuery(QStringLiteral("sqltaxes"), conn, trans, this);
    sqltaxes->setSql(QStringLiteral("select id,name,description,percent,inclusive,tax_code from taxes order by id"));
    if (conn && conn->connected()) {
        sqltaxes->open();
        // The shown text is name and description, while the tax id travels as the item's data; the
        // run uses only the id.
        for (sqltaxes->first(); !sqltaxes->eof(); sqltaxes->next())
            wtaxtype->addItem(sqltaxes->fieldByName(QStringLiteral("name"))->asString() + QStringLiteral(" - ") +
                                  sqltaxes->fieldByName(QStringLiteral("description"))->asString(),
                              sqltaxes->fieldByName(QStringLiteral("id"))->value());
    }
    // An empty box gets index -1, so its current data is invalid and the run passes -1 as the tax
    // type.
    wtaxtype->setCurrentIndex(wtaxtype->count() > 0 ? 0 : -1);
    tstatfile1->keep(wtaxtype, QStringLiteral("wtaxtype"));

    // The right-hand side: the numbering group over the grid.
    tdockpanel1->hide();
    auto *right = new QWidget(tsplitter1);
    right->setObjectName(QStringLiteral("tsimplewidget2"));
    auto *rightlay = new QVBoxLayout(right);
    wnumbering = new QGroupBox(QStringLiteral("Penomoran Faktur Pajak"), right);
    wnumbering->setObjectName(QStringLiteral("wnumbering"));
    auto *form = new QFormLayout(wnumbering);
    // The two buttons share one parent, so Qt lets only one of them be checked; the run therefore
    // needs to look at fakturmanual alone.
    fakturjual = new QRadioButton(QStringLiteral("Diambil dari data Penjualan"), wnumbering);
    fakturjual->setObjectName(QStringLiteral("fakturjual"));
    fakturjual->setChecked(true);
    fakturmanual = new QRadioButton(QStringLiteral("Diurutkan manual mulai dari"), wnumbering);
    fakturmanual->setObjectName(QStringLiteral("fakturmanual"));
    form->addRow(fakturjual);
    form->addRow(fakturmanual);
    // The range is set before the value because a spin box clamps to its range, which ends at 99
    // by default. A read-only box loses its arrows but can still be set from code, as the run does
    // with its results.
    auto spin = [this](const char *name, int value, bool readonly) {
        auto *s = new QSpinBox(wnumbering);
        s->setObjectName(L(name));
        s->setRange(0, std::numeric_limits<int>::max());
        s->setValue(value);
        s->setReadOnly(readonly);
        if (readonly)
            s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return s;
    };
    prefixfaktur = new QLineEdit(wnumbering);
    prefixfaktur->setObjectName(QStringLiteral("prefixfaktur"));
    awalfaktur = spin("awalfaktur", 0, false);
    akhirfaktur = spin("akhirfaktur", 0, true);
    digitfaktur = spin("digitfaktur", 5, false);
    digitfaktur->setMaximum(30);
    jumfaktur = spin("jumfaktur", 0, true);
    form->addRow(QStringLiteral("Prefix Faktur Pajak"), prefixfaktur);
    form->addRow(QStringLiteral("Awal No Faktur Pajak"), awalfaktur);
    form->addRow(QStringLiteral("No Faktur Terakhir"), akhirfaktur);
    form->addRow(QStringLiteral("Digit Faktur"), digitfaktur);
    form->addRow(QStringLiteral("Jumlah Faktur"), jumfaktur);
    rightlay->addWidget(wnumbering);
    // jumfaktur is left out: it counts the invoices of a run and is not kept here, while the last
    // number, akhirfaktur, is.
    for (QWidget *w : std::initializer_list<QWidget *>{fakturjual, fakturmanual, awalfaktur, prefixfaktur,
                                                       akhirfaktur, digitfaktur})
        tstatfile1->keep(w);

    locEfaktur = new tefakturset(QStringLiteral("locEfaktur"), this);
    std::vector<kit::GridColumn> columns;
    for (const QString &name : reports::efakturfields()) {
        kit::GridColumn column;
        column.field = name;
        columns.push_back(column);
    }
    // Opened empty so that the grid is attached to an active set before the first run.
    locEfaktur->open();
    tdbstringgrid1 = new kit::DbGrid(right);
    tdbstringgrid1->setObjectName(QStringLiteral("tdbstringgrid1"));
    tdbstringgrid1->setDataSet(locEfaktur, columns);
    tdbstringgrid1->setEditable(false);
    for (int i = 0; i < int(columns.size()); ++i)
        tdbstringgrid1->setColumnWidth(i, 120);
    rightlay->addWidget(tdbstringgrid1, 1);
    btnexport = new QPushButton(QStringLiteral("&Export CSV"), right);
    btnexport->setObjectName(QStringLiteral("btnexport"));
    btnexport->setToolTip(QStringLiteral("Simpan ke CSV"));
    rightlay->addWidget(btnexport, 0, Qt::AlignLeft);
    connect(btnexport, &QPushButton::clicked, this, [this] { btn_export(); });
    tsplitter1->addWidget(right);
    // Index 2 means the third widget of the splitter, counted from zero; it takes the extra width
    // when the window grows.
    tsplitter1->setStretchFactor(2, 1);

    texim1 = new texim(this);
    texim1->datasource = locEfaktur;

    // The boxes added here come back from the state file too; the presets
    // win over it as in every report window.
    tstatfile1->readStat();
    loaded();
    updatelang();
}

// The right is applied to both buttons again at each call. btnexport is null until the constructor
// has made it, so a call before that leaves the buttons alone.
void trepefakturfo::updatelang()
{
    treportframefo::updatelang();
    setWindowTitle(getcaption(QStringLiteral("cap_efaktur")));
    const bool may = allowed();
    if (btnexport) {
        btnprocess->setEnabled(may);
        btnexport->setEnabled(may);
    }
}

void trepefakturfo::btnprocess_onexecute(bool)
{
    // Checked here as well as on the button, since this method can also be called directly.
    if (!allowed())
        return;
    const reports::treportrequest r = request();
    const QVariant taxtype = wtaxtype->currentData();
    const reports::tsqlandparams s = reports::efakturselectionsql(r, taxtype.isValid() ? taxtype.toInt() : -1);
    kit::SqlQuery *q = mainquery();
    q->close();
    q->setSql(s.sql);
    for (const auto &[name, value] : s.params)
        q->setParam(name, value);
    // The rows stay as they were when the selection fails.
    q->open();

    reports::tefakturtax tax;
    // Without a valid tax type, an open tax list or a matching id, the tax keeps its default
    // values and the run still goes on. A successful locate leaves sqltaxes on the chosen tax,
    // which the next reads rely on.
    if (taxtype.isValid() && sqltaxes->active() && sqltaxes->locate(QStringLiteral("id"), taxtype)) {
        tax.code = sqltaxes->fieldByName(QStringLiteral("tax_code"))->asString();
        tax.percent = sqltaxes->fieldByName(QStringLiteral("percent"))->asFloat();
        tax.inclusive = int(sqltaxes->fieldByName(QStringLiteral("inclusive"))->asFloat());
    }
    std::vector<reports::tefakturline> lines;
    lines.reserve(size_t(q->recordCount()));
    // The fields are looked up once instead of by name for every record. Their order must match
    // the members of tefakturline, which is filled by position: entries 0 to 8 are read as text, 9
    // to 11 (price, discount, quantity) as numbers.
    kit::Field *fs[] = {q->fieldByName(QStringLiteral("salesid")),      q->fieldByName(QStringLiteral("sales_date")),
                        q->fieldByName(QStringLiteral("taxprintid")),   q->fieldByName(QStringLiteral("customerid")),
                        q->fieldByName(QStringLiteral("customername")), q->fieldByName(QStringLiteral("address")),
                        q->fieldByName(QStringLiteral("npwp")),         q->fieldByName(QStringLiteral("productid")),
                        q->fieldByName(QStringLiteral("productname")),  q->fieldByName(QStringLiteral("price")),
                        q->fieldByName(QStringLiteral("valuedisc")),    q->fieldByName(QStringLiteral("salesqty"))};
    for (q->first(); !q->eof(); q->next())
        lines.push_back({fs[0]->asString(), fs[1]->asString(), fs[2]->asString(), fs[3]->asString(),
                         fs[4]->asString(), fs[5]->asString(), fs[6]->asString(), fs[7]->asString(),
                         fs[8]->asString(), fs[9]->asFloat(), fs[10]->asFloat(), fs[11]->asFloat()});
    // The prefix, start and digits are passed in both modes; the manual flag tells efakturrows
    // which mode was chosen.
    reports::tefakturnumbering numbering;
    numbering.manual = fakturmanual->isChecked();
    numbering.prefix = prefixfaktur->text();
    numbering.start = awalfaktur->value();
    numbering.digits = digitfaktur->value();
    const reports::tefakturrows rows = reports::efakturrows(lines, tax, numbering);

    // Loaded even when nothing was selected, which replaces the rows of an earlier run.
    locEfaktur->load(rows.rows);
    // With no lines, both result boxes keep their earlier values.
    if (!lines.empty()) {
        // The counter is compared as 64 bits before it is narrowed for the spin box: 3000000000
        // shows as 2147483647, where a plain conversion would typically give a negative number.
        akhirfaktur->setValue(int(std::min<qint64>(rows.counter, std::numeric_limits<int>::max())));
        jumfaktur->setValue(rows.invoices);
    }
}

// Exports the rows already in locEfaktur and runs no selection; filters changed since the last run
// have no effect on the file.
void trepefakturfo::btn_export()
{
    if (!allowed())
        return;
    // The tax office's import reads comma-separated values.
    texim1->dialog()->setexportdelimiter(QLatin1Char(','));
    // The delimiter is set on every call before this, so a different one left in the dialog does
    // not carry over.
    texim1->executeexport();
}
