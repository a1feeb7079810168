/*
 * Lets the user read a delimited text file into a dataset and write dataset rows out to one.
 * setdatasource fills one grid for matching fields to file columns and another for ticking the
 * fields to export; matchedcolumns and exportfields turn those choices back into dataset field
 * numbers. For import, btnopen_onexecute has to run first: it loads the file into dbimp_, shows it
 * and enables the import buttons, and a change of file name, delimiter or code page discards it
 * again through closeimport. The open, import and export buttons go through run, which turns an
 * exception into a message.
 */
#include "dataentry/qvdbexim.h"
#include "ui_qvdbexim.h"

#include "app/langtexts.h"
#include "app/messages.h"
#include "dataentry/dbtoolstext.h"
#include "kit/db/field.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QShortcut>

namespace {

// Column layout shared by both field grids. The hidden colfield holds the dataset field number as
// text, so a grid row still finds its field when its row number differs from the field's.
enum { colname = 0, colfield = 1, colchoice = 2 };

// Called from settexts, so it has to be repeatable: it resets headings and column modes but leaves
// the rows alone. It also creates the three columns that setdatasource needs before it can place
// items.
void setupgrid(QTableWidget *grid, const QString &title0, const QString &title2)
{
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels({title0, QString(), title2});
    grid->setColumnHidden(colfield, true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(colname, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(colchoice, QHeaderView::Stretch);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
}

// Clears just the editable flag, so the cell can still be selected.
QTableWidgetItem *readonlyitem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

tqvdbeximfo::tqvdbeximfo(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::tqvdbeximfo>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("qvdbeximfo"));
    // The position in the box decides the delimiter, not the text: delimiterofindex receives the
    // index from either box. The entries both lists share must therefore stay at the same
    // positions, and a new one must agree with that function.
    ui_->wdelimimp->addItems({QStringLiteral("tab"), QStringLiteral(";"), QStringLiteral(","), QStringLiteral("-"),
                              QStringLiteral("|")});
    ui_->wdelimexp->addItems({QStringLiteral("tab"), QStringLiteral(";"), QStringLiteral(","), QStringLiteral("-")});
    ui_->wcodepage->addItems(importcodepages());
    settexts();

    // These three settings decide how the file is read, so a change makes the loaded rows stale
    // and the file has to be opened again. They are connected after the boxes are filled, so
    // filling them does not run closeimport.
    connect(ui_->wfilename, &QLineEdit::textChanged, this, [this] { closeimport(); });
    connect(ui_->wdelimimp, &QComboBox::currentIndexChanged, this, [this] { closeimport(); });
    connect(ui_->wcodepage, &QComboBox::currentIndexChanged, this, [this] { closeimport(); });
    connect(ui_->btnbrowse, &QToolButton::clicked, this, [this] { browseimport(); });
    connect(ui_->btnbrowse2, &QToolButton::clicked, this, [this] { browseexport(); });
    // The row turns negative when the grid loses its current cell, as when it is emptied; csvrow_
    // then keeps its value and stays usable as an index.
    connect(ui_->wcsvdata, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            csvrow_ = row;
    });
    const struct {
        QPushButton *button;
        void (tqvdbeximfo::*handler)();
    } buttons[] = {
        {ui_->btnopen, &tqvdbeximfo::btnopen_onexecute},
        {ui_->btnimpcur, &tqvdbeximfo::btnimpcur_onexecute},
        {ui_->btnimpfromcur, &tqvdbeximfo::btnimpfromcur_onexecute},
        {ui_->btnimpall, &tqvdbeximfo::btnimpall_onexecute},
        {ui_->btnexport, &tqvdbeximfo::btnexport_onexecute},
        {ui_->btnexpcur, &tqvdbeximfo::btnexpcur_onexecute},
        {ui_->btnexpfromcur, &tqvdbeximfo::btnexpfromcur_onexecute},
        {ui_->btnexpall, &tqvdbeximfo::btnexpall_onexecute},
    };
    for (const auto &b : buttons) {
        // The lambda needs its own copy: b refers to an array that is gone once the constructor
        // returns, long before a click.
        auto handler = b.handler;
        connect(b.button, &QPushButton::clicked, this, [this, handler] { run(handler); });
    }
    // F2 to F5 on each tab
    const struct {
        QWidget *tab;
        Qt::Key key;
        QPushButton *button;
    } keys[] = {{ui_->tabimport, Qt::Key_F2, ui_->btnopen},   {ui_->tabimport, Qt::Key_F3, ui_->btnimpcur},
                {ui_->tabimport, Qt::Key_F4, ui_->btnimpfromcur}, {ui_->tabimport, Qt::Key_F5, ui_->btnimpall},
                {ui_->tabexport, Qt::Key_F2, ui_->btnexport},  {ui_->tabexport, Qt::Key_F3, ui_->btnexpcur},
                {ui_->tabexport, Qt::Key_F4, ui_->btnexpfromcur}, {ui_->tabexport, Qt::Key_F5, ui_->btnexpall}};
    for (const auto &k : keys) {
        // Both tabs use the same keys. The context limits a shortcut to its own tab while the
        // focus is inside it, so F3 imports on one tab and exports on the other without becoming
        // ambiguous.
        auto *s = new QShortcut(QKeySequence(k.key), k.tab);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        QPushButton *button = k.button;
        // Clicking the button instead of calling the handler keeps the key on the same path
        // through run, exceptions included.
        connect(s, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
    connect(ui_->closebtn, &QPushButton::clicked, this, [this] { doclose(); });
    // Centres on the screen area left free by panels. With 1920 x 1040 available from 0,0 and a
    // dialog of 800 x 600, that is (959,519) - (399,299) = (560,220).
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// Defined where Ui::tqvdbeximfo is a complete type, which std::unique_ptr needs in order to delete
// it.
tqvdbeximfo::~tqvdbeximfo() = default;

void tqvdbeximfo::settexts()
{
    setWindowTitle(dbtoolstext(dbt_eximcaption));
    ui_->btnopen->setText(dbtoolstext(dbt_open));
    ui_->btnexport->setText(dbtoolstext(dbt_open));
    ui_->closebtn->setText(dbtoolstext(dbt_close));
    ui_->lblfilename->setText(dbtoolstext(dbt_csvfilename));
    ui_->lblfilename2->setText(dbtoolstext(dbt_csvfilename));
    ui_->grpcsvdata->setTitle(dbtoolstext(dbt_csvdata));
    ui_->grpcolsmatch->setTitle(dbtoolstext(dbt_columnmatching));
    ui_->grpcolsexport->setTitle(dbtoolstext(dbt_columnstoexport));
    ui_->lbldelimimp->setText(dbtoolstext(dbt_delimiter));
    ui_->lbldelimexp->setText(dbtoolstext(dbt_delimiter));
    ui_->lblcodepage->setText(getlabel(QStringLiteral("lbl_texim_codepage")));
    ui_->btnimpcur->setText(dbtoolstext(dbt_importactiverow));
    ui_->btnimpall->setText(dbtoolstext(dbt_importallrow));
    ui_->btnimpfromcur->setText(dbtoolstext(dbt_importfromactiverow));
    ui_->btnexpcur->setText(dbtoolstext(dbt_exportactiverow));
    ui_->btnexpall->setText(dbtoolstext(dbt_exportallrow));
    ui_->btnexpfromcur->setText(dbtoolstext(dbt_exportfromactiverow));
    ui_->wclear->setText(dbtoolstext(dbt_clearbeforeimport));
    setupgrid(ui_->wcolsmatch, dbtoolstext(dbt_databasefield), dbtoolstext(dbt_csvcolumn));
    setupgrid(ui_->wcolsexport, dbtoolstext(dbt_databasefield), dbtoolstext(dbt_export));
}

// Rebuilds both grids from nothing, so earlier matches and ticks are lost. With a null dataset
// they stay empty, checkvalid is false and btnexport_onexecute keeps the export buttons disabled.
void tqvdbeximfo::setdatasource(kit::DataSet *ds)
{
    fdatasource = ds;
    ui_->wcolsmatch->setRowCount(0);
    ui_->wcolsexport->setRowCount(0);
    if (!ds)
        return;
    for (const teximfield &f : eximfields(*ds)) {
        const int e = ui_->wcolsexport->rowCount();
        ui_->wcolsexport->insertRow(e);
        ui_->wcolsexport->setItem(e, colname, readonlyitem(f.displayname));
        ui_->wcolsexport->setItem(e, colfield, readonlyitem(QString::number(f.index)));
        auto *tick = new QTableWidgetItem();
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Checked);
        ui_->wcolsexport->setItem(e, colchoice, tick);
        // From here on the two grids can differ in row numbers. With fields 0, 1 and 2 where 1 is
        // calculated, the export grid has three rows, while row 1 of the match grid stands for
        // field 2.
        if (ds->field(f.index)->calculated())
            continue; // written, never read in
        const int m = ui_->wcolsmatch->rowCount();
        ui_->wcolsmatch->insertRow(m);
        ui_->wcolsmatch->setItem(m, colname, readonlyitem(f.displayname));
        ui_->wcolsmatch->setItem(m, colfield, readonlyitem(QString::number(f.index)));
        auto *combo = new QComboBox(ui_->wcolsmatch);
        combo->setObjectName(QStringLiteral("wcolcsv"));
        // The blank entry with -1 means "not imported" and has to stay first: setmatch and
        // btnopen_onexecute fall back to index 0. File column k therefore sits at index k + 1.
        combo->addItem(QString(), -1);
        // Covers a dataset set while a file is already open; without an open file just the blank
        // entry is offered.
        for (int c = 0; dbimpactive_ && c < dbimp_.columns.size(); ++c)
            combo->addItem(dbimp_.columns[c], c);
        ui_->wcolsmatch->setCellWidget(m, colchoice, combo);
    }
}

QComboBox *tqvdbeximfo::matchcombo(int row) const
{
    return qobject_cast<QComboBox *>(ui_->wcolsmatch->cellWidget(row, colchoice));
}

int tqvdbeximfo::matchcount() const { return ui_->wcolsmatch->rowCount(); }

// Selects by column number, not by box position. For a column the file lacks, findData gives -1
// and max turns that into 0, the blank entry, so the match is removed.
void tqvdbeximfo::setmatch(int gridrow, int csvcolumn)
{
    if (QComboBox *c = matchcombo(gridrow))
        c->setCurrentIndex(std::max(0, c->findData(csvcolumn)));
}

// Pairs of dataset field number and file column, in grid order; unmatched fields are left out.
// Nothing stops two fields from taking the same file column, and both pairs are then returned.
std::vector<teximcolumn> tqvdbeximfo::matchedcolumns() const
{
    std::vector<teximcolumn> out;
    for (int r = 0; r < matchcount(); ++r) {
        const QComboBox *c = matchcombo(r);
        const int column = c ? c->currentData().toInt() : -1;
        if (column >= 0)
            out.push_back({ui_->wcolsmatch->item(r, colfield)->text().toInt(), column});
    }
    return out;
}

bool tqvdbeximfo::checkvalid() const { return !matchedcolumns().empty(); }

int tqvdbeximfo::exportcount() const { return ui_->wcolsexport->rowCount(); }

void tqvdbeximfo::setexportfield(int gridrow, bool on)
{
    if (QTableWidgetItem *item = ui_->wcolsexport->item(gridrow, colchoice))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Field numbers of the ticked rows in grid order; empty when nothing is ticked.
std::vector<int> tqvdbeximfo::exportfields() const
{
    std::vector<int> out;
    for (int r = 0; r < exportcount(); ++r)
        if (ui_->wcolsexport->item(r, colchoice)->checkState() == Qt::Checked)
            out.push_back(ui_->wcolsexport->item(r, colfield)->text().toInt());
    return out;
}

QChar tqvdbeximfo::importdelimiter() const { return delimiterofindex(ui_->wdelimimp->currentIndex()); }
QChar tqvdbeximfo::exportdelimiter() const { return delimiterofindex(ui_->wdelimexp->currentIndex()); }
// A delimiter the export box does not offer leaves the current choice as it is.
void tqvdbeximfo::setexportdelimiter(QChar delimiter)
{
    for (int i = 0; i < ui_->wdelimexp->count(); ++i)
        if (delimiterofindex(i) == delimiter)
            ui_->wdelimexp->setCurrentIndex(i);
}

QString tqvdbeximfo::importcodepage() const { return ui_->wcodepage->currentText(); }

// removeTab takes the page out without deleting it, so the import widgets used elsewhere in the
// class stay valid. On a second call indexOf gives -1 and nothing is removed.
void tqvdbeximfo::hideimporttab()
{
    importhidden_ = true;
    const int i = ui_->tabs->indexOf(ui_->tabimport);
    if (i >= 0)
        ui_->tabs->removeTab(i);
}

// Forgets the loaded file and disables the import buttons, so no import can start from rows read
// with other settings. The match boxes are left alone on purpose of the next open, which carries
// their choices over.
void tqvdbeximfo::closeimport()
{
    dbimpactive_ = false;
    dbimp_ = tcsvtable();
    csvrow_ = 0;
    ui_->wcsvdata->clear();
    ui_->wcsvdata->setRowCount(0);
    ui_->wcsvdata->setColumnCount(0);
    for (QPushButton *b : {ui_->btnimpcur, ui_->btnimpfromcur, ui_->btnimpall})
        b->setEnabled(false);
}

// A row with fewer values than there are headings leaves its last cells without items.
void tqvdbeximfo::fillcsvgrid()
{
    QTableWidget *g = ui_->wcsvdata;
    g->clear();
    g->setColumnCount(static_cast<int>(dbimp_.columns.size()));
    g->setHorizontalHeaderLabels(dbimp_.columns);
    g->setRowCount(static_cast<int>(dbimp_.rows.size()));
    for (int r = 0; r < static_cast<int>(dbimp_.rows.size()); ++r) {
        const QStringList &row = dbimp_.rows[static_cast<size_t>(r)];
        for (int c = 0; c < row.size(); ++c)
            g->setItem(r, c, new QTableWidgetItem(row[c]));
    }
}

// The upper bound is the row count itself, so one position past the last row is allowed and shows
// as no selection. With 3 rows, 7 becomes 3 and the selection is cleared; an empty file gives 0
// and also selects nothing.
void tqvdbeximfo::setcsvcurrentrow(int row)
{
    csvrow_ = std::clamp(row, 0, static_cast<int>(dbimp_.rows.size()));
    // csvrow_ is already set, so the grid must not report the selection back through
    // currentCellChanged.
    const QSignalBlocker block(ui_->wcsvdata);
    if (csvrow_ < ui_->wcsvdata->rowCount())
        ui_->wcsvdata->selectRow(csvrow_);
    else
        ui_->wcsvdata->clearSelection();
}

void tqvdbeximfo::btnopen_onexecute()
{
    const QString name = ui_->wfilename->text().trimmed();
    if (name.isEmpty())
        return;
    // Runs before reading: if readcsvfile throws, the old rows are gone, dbimpactive_ is still
    // false and the import buttons stay disabled.
    closeimport();
    dbimp_ = readcsvfile(name, importdelimiter(), importcodepage());
    dbimpactive_ = true;
    fillcsvgrid();
    setcsvcurrentrow(0);
    // the choices made stay where the file still has the column
    for (int r = 0; r < matchcount(); ++r) {
        QComboBox *c = matchcombo(r);
        // Matches are carried over by column number, not by heading. Column 2 is found again at
        // index 3 in a file with three columns; in a file with two it falls back to the blank
        // entry.
        const int chosen = c->currentData().toInt();
        const QSignalBlocker block(c);
        c->clear();
        c->addItem(QString(), -1);
        for (int k = 0; k < dbimp_.columns.size(); ++k)
            c->addItem(dbimp_.columns[k], k);
        c->setCurrentIndex(std::max(0, c->findData(chosen)));
    }
    // A file with headings but no rows can be matched, yet offers nothing to import.
    const bool rows = !dbimp_.rows.empty();
    for (QPushButton *b : {ui_->btnimpcur, ui_->btnimpfromcur, ui_->btnimpall})
        b->setEnabled(rows);
}

// Writes nothing itself; it just decides whether the three export buttons are available. The
// pointer is tested before active() and isEmpty(), so a missing dataset simply disables them.
void tqvdbeximfo::btnexport_onexecute()
{
    const bool ok = !ui_->wfilename2->text().trimmed().isEmpty() && fdatasource && fdatasource->active() &&
                    !fdatasource->isEmpty();
    for (QPushButton *b : {ui_->btnexpcur, ui_->btnexpfromcur, ui_->btnexpall})
        b->setEnabled(ok);
}

// Like the other two import handlers, does nothing and shows no message while no field is matched.
void tqvdbeximfo::btnimpcur_onexecute()
{
    if (checkvalid())
        importcurrentrow();
}

void tqvdbeximfo::btnimpfromcur_onexecute()
{
    if (checkvalid())
        importfromcurrentrow();
}

void tqvdbeximfo::btnimpall_onexecute()
{
    if (checkvalid())
        importallrow();
}

void tqvdbeximfo::btnexpcur_onexecute() { exportcurrentrow(); }
void tqvdbeximfo::btnexpfromcur_onexecute() { exportfromcurrentrow(); }
void tqvdbeximfo::btnexpall_onexecute() { exportallrow(); }

void tqvdbeximfo::browseimport()
{
    const QString name = QFileDialog::getOpenFileName(this, dbtoolstext(dbt_csvfilename), ui_->wfilename->text(),
                                                      getstr(QStringLiteral("str_texim_importfilter")));
    // A different name fires textChanged and so closes the loaded file; the user has to press Open
    // again. A cancelled dialog returns an empty name and changes nothing.
    if (!name.isEmpty())
        ui_->wfilename->setText(name);
}

void tqvdbeximfo::browseexport()
{
    QString name = QFileDialog::getSaveFileName(this, dbtoolstext(dbt_csvfilename), ui_->wfilename2->text(),
                                                getstr(QStringLiteral("str_texim_exportfilter")));
    if (name.isEmpty())
        return;
    // A name typed without an extension gets one: "orders" becomes "orders.csv", while
    // "orders.txt" stays as it is.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".csv");
    ui_->wfilename2->setText(name);
}

// A kit::SilentAbort ends the action without a message; other exceptions show their text, taken as
// UTF-8.
void tqvdbeximfo::showfailure(const std::exception &e)
{
    if (dynamic_cast<const kit::SilentAbort *>(&e))
        return;
    showmessagesound(QString::fromUtf8(e.what()), getcaption(QStringLiteral("cap_error")), 5);
}

// Keeps exceptions derived from std::exception from leaving a slot, since Qt does not support
// throwing through its event loop. A new import or export button should be connected through here
// as well.
void tqvdbeximfo::run(void (tqvdbeximfo::*what)())
{
    try {
        (this->*what)();
    } catch (const std::exception &e) {
        showfailure(e);
    }
}
