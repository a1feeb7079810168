#include "dataentry/gridrotate.h"

#include "app/frmoptions.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeView>

namespace {

const char *const kfiltername = "rotatecolfilter";

QHeaderView *columnheader(QAbstractItemView *grid)
{
    if (auto *t = qobject_cast<QTableView *>(grid))
        return t->horizontalHeader();
    if (auto *t = qobject_cast<QTreeView *>(grid))
        return t->header();
    return nullptr;
}

// The logical column at the first (last) visible place, or -1.
int edgecolumn(QHeaderView *h, bool last)
{
    const int n = h->count();
    for (int i = 0; i < n; ++i) {
        const int logical = h->logicalIndex(last ? n - 1 - i : i);
        if (!h->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

class trotatecolfilter : public QObject {
public:
    explicit trotatecolfilter(QAbstractItemView *grid) : QObject(grid), grid_(grid)
    {
        setObjectName(QLatin1String(kfiltername));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != grid_ || event->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() != Qt::Key_Right && k->key() != Qt::Key_Left) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QHeaderView *h = columnheader(grid_);
        const QModelIndex cur = grid_->currentIndex();
        if (!h || !cur.isValid() || h->count() - h->hiddenSectionCount() < 2)
            return false; // one column: nothing to wrap (a tree keeps its keys)
        const bool right = k->key() == Qt::Key_Right;
        if (cur.column() != edgecolumn(h, right))
            return false;
        const int to = edgecolumn(h, !right);
        grid_->setCurrentIndex(cur.sibling(cur.row(), to));
        return true;
    }

private:
    QAbstractItemView *grid_;
};

trotatecolfilter *filterof(const QAbstractItemView *grid)
{
    return grid ? grid->findChild<trotatecolfilter *>(QLatin1String(kfiltername), Qt::FindDirectChildrenOnly)
                : nullptr;
}

} // namespace

void setrotatecol(QAbstractItemView *grid, bool on)
{
    if (!grid || on == rotatecol(grid))
        return;
    if (on) {
        grid->installEventFilter(new trotatecolfilter(grid));
    } else {
        delete filterof(grid);
    }
}

bool rotatecol(const QAbstractItemView *grid)
{
    return filterof(grid) != nullptr;
}

bool optionrotatecol()
{
    return frmoptionsfo && frmoptionsfo->wrotatecol && frmoptionsfo->wrotatecol->isChecked();
}
