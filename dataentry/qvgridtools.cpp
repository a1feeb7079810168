/*
 * Mirrors the columns of a linked table view as rows with check boxes, and hides or shows a column
 * when its box changes. checks_ holds the choice per column: a click reaches it through
 * itemchanged, which passes it to the grid with applyto, while updatecolumns fills it back from
 * the grid's visibility. A model signal therefore reapplies checks_ first and rebuilds the rows
 * afterwards. setgrid empties checks_, so the grid has to be linked before a stored choice is read
 * in. filling_ keeps changes made by the code itself from being taken for clicks.
 */
#include "dataentry/qvgridtools.h"

#include "kit/statfile.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

tqvgridtools::tqvgridtools(QWidget *parent) : QTableWidget(parent)
{
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(0, 20);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTableWidget::itemChanged, this, &tqvgridtools::itemchanged);
    // A click on the caption toggles the row's check box.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Column 0 is left out because its check box already reacts to the click; toggling here as
        // well would undo it.
        if (column == 1)
            setchecked(row, !checked(row));
    });
}

void tqvgridtools::setgrid(QTableView *g)
{
    if (g == grid_)
        return;
    // The previous grid's model and header must stop reporting, or they would go on rebuilding
    // rows for a grid that is no longer linked.
    for (auto &c : modelconnections_)
        disconnect(c);
    modelconnections_.clear();
    disconnect(modelswitch_);
    grid_ = g;
    // The old choice belongs to the old grid's columns; updatecolumns takes a new one from the
    // visibility of the new grid.
    checks_.clear();
    if (g) {
        // Swaps the connections to the former model for connections to the present one. It runs
        // once now and again when the header's section count changes, so a replaced model is
        // picked up as well.
        auto watch = [this] {
            for (auto &c : modelconnections_)
                disconnect(c);
            modelconnections_.clear();
            if (!grid_ || !grid_->model())
                return;
            QAbstractItemModel *m = grid_->model();
            auto changed = [this] { gridcolumnschanged(); };
            modelconnections_ = {
                connect(m, &QAbstractItemModel::modelReset, this, changed),
                connect(m, &QAbstractItemModel::columnsInserted, this, changed),
                connect(m, &QAbstractItemModel::columnsRemoved, this, changed),
                connect(m, &QAbstractItemModel::headerDataChanged, this, changed),
            };
        };
        watch();
        // QTableView has no model-changed signal; its header follows the model.
        modelswitch_ = connect(g->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this, watch] {
            watch();
            gridcolumnschanged();
        });
    }
    updatecolumns();
}

void tqvgridtools::gridcolumnschanged()
{
    // Reapply the user's choice to the columns the grid has now, then show it.
    if (!grid_ || !grid_->model())
        return;
    const int n = grid_->model()->columnCount();
    // Has to come before updatecolumns, which overwrites checks_ with the grid's visibility: if a
    // reset has shown column 2 again, rebuilding first would record it as checked and lose the
    // choice.
    for (int c = 0; c < n && c < static_cast<int>(checks_.size()); ++c)
        applyto(c);
    updatecolumns();
}

void tqvgridtools::updatecolumns()
{
    // While the model has no columns the rows and checks_ stay untouched, so the choice is still
    // there when the columns come back.
    if (!grid_ || !grid_->model() || grid_->model()->columnCount() == 0)
        return;
    QAbstractItemModel *m = grid_->model();
    const int n = m->columnCount();
    filling_ = true;
    setRowCount(n);
    // The size follows the column count: going from 5 columns to 3 drops the last two choices.
    checks_.resize(static_cast<size_t>(n), true);
    for (int i = 0; i < n; ++i) {
        auto *check = item(i, 0);
        if (!check) {
            check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(i, 0, check);
        }
        auto *caption = item(i, 1);
        if (!caption) {
            caption = new QTableWidgetItem;
            caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(i, 1, caption);
        }
        const bool visible = !grid_->isColumnHidden(i);
        checks_[static_cast<size_t>(i)] = visible;
        check->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
        caption->setText(m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    filling_ = false;
}

bool tqvgridtools::checked(int row) const
{
    const QTableWidgetItem *check = row >= 0 && row < rowCount() ? item(row, 0) : nullptr;
    return check && check->checkState() == Qt::Checked;
}

void tqvgridtools::setchecked(int row, bool on)
{
    if (QTableWidgetItem *check = row >= 0 && row < rowCount() ? item(row, 0) : nullptr)
        check->setCheckState(on ? Qt::Checked : Qt::Unchecked); // itemchanged applies it
}

void tqvgridtools::itemchanged(QTableWidgetItem *it)
{
    if (filling_ || it->column() != 0)
        return;
    const int row = it->row();
    if (row >= static_cast<int>(checks_.size()))
        checks_.resize(static_cast<size_t>(row) + 1, true);
    checks_[static_cast<size_t>(row)] = it->checkState() == Qt::Checked;
    applyto(row);
}

void tqvgridtools::applyto(int column)
{
    // checks_ can be longer than the grid has columns, for example after reading a state with more
    // values, so both bounds are tested.
    if (!grid_ || !grid_->model() || column >= grid_->model()->columnCount() ||
        column >= static_cast<int>(checks_.size()))
        return;
    grid_->setColumnHidden(column, !checks_[static_cast<size_t>(column)]);
}

void tqvgridtools::checkall()
{
    for (int i = 0; i < rowCount(); ++i)
        setchecked(i, true);
}

void tqvgridtools::uncheckall()
{
    for (int i = 0; i < rowCount(); ++i)
        setchecked(i, false);
}

void tqvgridtools::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    menu.addAction(caption_checkall, this, &tqvgridtools::checkall);
    menu.addAction(caption_uncheckall, this, &tqvgridtools::uncheckall);
    menu.exec(e->globalPos());
}

void tqvgridtools::setstatfile(kit::StatFile *statfile, const QString &name)
{
    if (!statfile || name.isEmpty())
        return;
    statfile->keep(
        name, [this](const kit::StatSection &s) { readstat(s); }, [this](kit::StatSection &s) { writestat(s); },
        this);
}

void tqvgridtools::readstat(const kit::StatSection &s)
{
    if (!s.contains(QStringLiteral("checked")))
        return;
    const QList<qint32> values = s.readIntArray(QStringLiteral("checked"));
    // The list grows here but never shrinks: with 3 stored values and 5 columns the last two keep
    // their present choice.
    if (checks_.size() < static_cast<size_t>(values.size()))
        checks_.resize(static_cast<size_t>(values.size()), true);
    for (int i = 0; i < values.size(); ++i)
        checks_[static_cast<size_t>(i)] = values.at(i) != 0;
    for (int i = 0; i < static_cast<int>(checks_.size()); ++i)
        applyto(i);
    // The columns are set already; the boxes now just follow checks_, and the flag stops
    // itemchanged from applying everything again.
    filling_ = true;
    for (int i = 0; i < rowCount() && i < static_cast<int>(checks_.size()); ++i)
        if (QTableWidgetItem *check = item(i, 0))
            check->setCheckState(checks_[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}

void tqvgridtools::writestat(kit::StatSection &s) const
{
    QList<qint32> values;
    for (bool on : checks_)
        values << (on ? 1 : 0);
    s.writeIntArray(QStringLiteral("checked"), values);
}
