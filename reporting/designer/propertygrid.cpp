/*
 * Shows the properties of the selected components as a two-column tree and carries typed values
 * back into the objects. Each row's item is the key of m_editors, which owns the editor behind it;
 * a selection load fills both, and opening a row adds its children. An edit runs from the cell
 * delegate through applytext to the editor, which reports back through propertymodified.
 * Rebuilding destroys rows and editors that may still be on the call stack, so after a change it
 * is queued with a zero timer, and m_loadpending marks the wait. Open rows and focus are kept per
 * component as caption paths, which outlive the rows.
 */
#include "reporting/designer/propertygrid.h"

#include "kit/dialogs.h"
#include "reporting/designer/designwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

namespace kelvo {

namespace {

// The drop-down of a value cell keeps the Return that ends its edit: passed
// on, it would reach the inspector once the edit is over and open the row's
// dialog (a colour typed by its name, then the colour box).
class ValueCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // The base class goes first, so the line edit still gets the key and emits returnPressed,
        // which commits the edit. Accepting afterwards only stops the key from travelling on to
        // the parent.
        QComboBox::keyPressEvent(e);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            e->accept();
    }
};

// The value cell's editor: a text or a drop-down, and "..." for a dialog.
class ValueDelegate : public QStyledItemDelegate
{
public:
    explicit ValueDelegate(tobjectinspector *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        QTreeWidgetItem *row = itemof(index);
        tpropeditor *ed = row ? m_grid->editorof(row) : nullptr;
        // Rows are flagged editable as a whole, so this test is what keeps the caption column
        // read-only.
        if (!ed || index.column() != 1)
            return nullptr;
        auto *box = new QWidget(parent);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        if (ed->state & pes_valuelist) {
            auto *c = new ValueCombo(box);
            c->setEditable(true);
            // Typed text is committed as a value and must not become a new entry of the list.
            c->setInsertPolicy(QComboBox::NoInsert);
            QStringList list = ed->valuelist();
            // The sort is the default, case-sensitive one: "Zoom" comes before "alpha".
            if (ed->state & pes_sortedlist)
                list.sort();
            c->addItems(list);
            // setEditorData and setModelData find the input inside the box by this name; both
            // kinds of input must carry it.
            c->setObjectName(QStringLiteral("value"));
            l->addWidget(c, 1);
            // The view gives the focus to the box, which hands it on to the input so that typing
            // works at once.
            box->setFocusProxy(c);
            // The drop-down keeps Return and its picks to itself: both end
            // the edit here.
            auto *self = const_cast<ValueDelegate *>(this);
            // One Return can fire both activated and returnPressed. The flag sits on the box, so
            // it lasts for exactly one edit and the second signal does nothing.
            auto commit = [self, box] {
                if (box->property("committed").toBool())
                    return;
                box->setProperty("committed", true);
                // The order matters: commitData makes the view read the input through
                // setModelData, and closeEditor then lets go of the box.
                emit self->commitData(box);
                emit self->closeEditor(box);
            };
            QObject::connect(c, &QComboBox::activated, box, commit);
            QObject::connect(c->lineEdit(), &QLineEdit::returnPressed, box, commit);
        } else {
            auto *e = new QLineEdit(box);
            e->setObjectName(QStringLiteral("value"));
            e->setFrame(false);
            l->addWidget(e, 1);
            box->setFocusProxy(e);
        }
        if (ed->state & pes_dialog) {
            auto *b = new QToolButton(box);
            b->setText(QStringLiteral("..."));
            l->addWidget(b);
            // The row can vanish while the button is still there. A persistent index turns invalid
            // then, and itemof answers null instead of a stale pointer.
            QPersistentModelIndex pi(index);
            QObject::connect(b, &QToolButton::clicked, m_grid, [this, pi] {
                if (QTreeWidgetItem *r = itemof(pi))
                    m_grid->opendialog(r);
            });
        }
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QTreeWidgetItem *row = itemof(index);
        tpropeditor *ed = row ? m_grid->editorof(row) : nullptr;
        if (!ed || m_grid->rowsstale())
            return;
        // The input has a single line, so line feeds are shown as blanks. setModelData must
        // flatten the value in the same way before comparing.
        const QString text = ed->valuetext().replace('\n', ' ');
        if (auto *c = editor->findChild<QComboBox *>(QStringLiteral("value")))
            c->setEditText(text);
        else if (auto *e = editor->findChild<QLineEdit *>(QStringLiteral("value")))
            e->setText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QTreeWidgetItem *row = itemof(index);
        if (!row || m_grid->rowsstale())
            return;  // an edit left open on a row whose object went with its list
        QString text;
        if (auto *c = editor->findChild<QComboBox *>(QStringLiteral("value")))
            text = c->currentText();
        else if (auto *e = editor->findChild<QLineEdit *>(QStringLiteral("value")))
            text = e->text();
        tpropeditor *ed = m_grid->editorof(row);
        // Only a changed text is written. A two-line value "a", "b" opens as "a b"; left
        // untouched, it compares equal here and keeps its line feed.
        if (ed && text != ed->valuetext().replace('\n', ' '))
            m_grid->applytext(row, text);
    }

private:
    QTreeWidgetItem *itemof(const QModelIndex &index) const
    {
        if (!index.isValid())
            return nullptr;
        // QTreeWidget's model stores the item itself in the index, so this cast holds only for
        // indexes of such a tree.
        return static_cast<QTreeWidgetItem *>(index.internalPointer());
    }
    tobjectinspector *m_grid;
};

}  // namespace

tobjectinspector::tobjectinspector(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Values")});
    setItemDelegateForColumn(1, new ValueDelegate(this));
    // With every trigger on, making a value cell current is enough to start editing it.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setSectionsMovable(true);
    // The children are made on the first opening, before the editor's own expanded flag is set.
    // Opening from code, as restorestate does, comes through here too.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *row) {
        expandrow(row);
        if (tpropeditor *e = editorof(row))
            e->setexpanded(true);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *row) {
        if (tpropeditor *e = editorof(row))
            e->setexpanded(false);
    });
}

tobjectinspector::~tobjectinspector()
{
    // Another inspector may have taken this one's place at the designer; its link and callback
    // must then be left alone.
    if (m_designer && m_designer->inspector() == this) {
        m_designer->setinspector(nullptr);
        m_designer->surface().onforget = nullptr;
    }
    // The base version is called because the class's own clear would first save the state of rows
    // that are going away for good.
    QTreeWidget::clear();
    m_editors.clear();
}

// Null detaches the inspector. The former designer loses its link and its callback first, since
// the callback holds a pointer to this object.
void tobjectinspector::setdesigner(tcomponentdesigner *designer)
{
    if (m_designer) {
        m_designer->setinspector(nullptr);
        m_designer->surface().onforget = nullptr;
    }
    m_designer = designer;
    // What is kept of a component (open rows, the focused row) goes with
    // it: a component made later at the same address starts afresh.
    m_infos.clear();
    m_previous = nullptr;
    if (designer) {
        designer->setinspector(this);
        // The kept state and the editors refer to components by bare pointer, so they have to be
        // dropped when the surface lets a component go.
        designer->surface().onforget = [this](const PropertyObject *c) {
            forgetcomponent(const_cast<PropertyObject *>(c));
        };
    }
}

// The row serves purely as a key and is not dereferenced, so a pointer to a row already removed
// gives null rather than a crash.
tpropeditor *tobjectinspector::editorof(QTreeWidgetItem *row) const
{
    auto it = m_editors.find(row);
    return it == m_editors.end() ? nullptr : it->second.get();
}

void tobjectinspector::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // Both columns get half the width on every resize; a width dragged by hand lasts until the
    // next one.
    setColumnWidth(0, viewport()->width() / 2);
}

void tobjectinspector::clear()
{
    // Saving needs both m_current and the rows, so it has to come before either is dropped.
    savestate();
    m_current = nullptr;
    m_caption.clear();
    QTreeWidget::clear();
    m_editors.clear();
    m_built.clear();
}

// Takes over the editors and makes one row for each, in the given order; a null parent means top
// level.
void tobjectinspector::addrows(QTreeWidgetItem *parent, propeditorarty editors)
{
    for (auto &e : editors) {
        auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        e->setexpanded(false);
        // The children do not exist yet, so the arrow has to be forced; expandrow makes them when
        // it is used.
        if (e->state & pes_haschildren)
            row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // The editor must be in the map before refreshrow, which looks it up there.
        m_editors[row] = std::move(e);
        refreshrow(row);
    }
}

void tobjectinspector::expandrow(QTreeWidgetItem *row)
{
    if (m_built.count(row))
        return;
    // Marked before the children are made, so each row is filled once. findrow calls this directly
    // and then opens the row, whose signal calls it again; the second call ends at the test above.
    m_built.insert(row);
    tpropeditor *e = editorof(row);
    if (!e)
        return;
    addrows(row, e->childeditors());
    // An editor may promise children and deliver none; the forced arrow is taken away again.
    if (row->childCount() == 0)
        row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void tobjectinspector::refreshrow(QTreeWidgetItem *row)
{
    tpropeditor *e = editorof(row);
    if (!e)
        return;
    // The default check comes first because it settles the flag that decides on bold type below.
    e->checkdefault();
    row->setText(0, e->caption());
    // The cell stays blank when the selected objects differ: with 10 in one and 12.5 in the other,
    // neither is shown.
    row->setText(1, e->valuesagree() ? e->valuetext().replace('\n', ' ') : QString());
    QFont f = font();
    f.setBold(e->state & pes_notdefault);
    row->setFont(0, f);
    row->setFont(1, f);
}

void tobjectinspector::refreshvalues()
{
    if (m_loadpending)
        return; // the rows wait for their rebuild: objects they show may be gone
    for (const auto &[row, ed] : m_editors)
        refreshrow(row);
}

QString tobjectinspector::shownvalue(QTreeWidgetItem *row) const { return row ? row->text(1) : QString(); }

// Captions from the outermost row down to this one, such as {"Font", "Size"}. Paths by caption
// find the matching row again after a rebuild or in another component.
QStringList tobjectinspector::pathof(QTreeWidgetItem *row) const
{
    QStringList path;
    for (QTreeWidgetItem *r = row; r; r = r->parent())
        path.prepend(r->text(0));
    return path;
}

void tobjectinspector::savestate()
{
    // Without rows there is nothing to read, and going on would wipe the open rows saved earlier.
    if (!m_current || topLevelItemCount() == 0)
        return;
    CompInfo &info = m_infos[m_current];
    info.expanded.clear();
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *r) {
        if (r->isExpanded())
            info.expanded.insert(pathof(r).join('/'));
        for (int i = 0; i < r->childCount(); ++i)
            walk(r->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    // With no current row, the focus saved before stays in place.
    if (currentItem())
        info.focus = pathof(currentItem());
    m_previous = m_current;
}

void tobjectinspector::restorestate(PropertyObject *c)
{
    auto it = m_infos.find(c);
    // A component not seen before borrows the open rows of the one shown last, so moving between
    // similar components keeps the same groups open.
    if (it == m_infos.end() && m_previous)
        it = m_infos.find(m_previous);
    if (it != m_infos.end()) {
        // Shorter paths first, so parents open before their children.
        std::vector<QString> paths(it->second.expanded.begin(), it->second.expanded.end());
        std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) { return a.size() < b.size(); });
        for (const QString &p : paths)
            if (QTreeWidgetItem *r = findrow(p.split('/')))
                r->setExpanded(true);
    }
    // The focus: the previous component's row when it has it, else the
    // deepest row found along this component's path.
    QStringList focus;
    if (m_previous && m_infos.count(m_previous))
        focus = m_infos[m_previous].focus;
    QTreeWidgetItem *row = focus.isEmpty() ? nullptr : findrow(focus);
    if (!row && m_infos.count(c)) {
        const QStringList own = m_infos[c].focus;
        // For a saved path of three captions this tries all three, then the first two, then the
        // first alone, so a vanished child leaves the focus on its parent.
        for (int n = int(own.size()); n > 0 && !row; --n)
            row = findrow(own.mid(0, n));
    }
    // Column 1 is the value cell, the one createEditor accepts.
    if (row)
        setCurrentItem(row, 1);
}

// Walks down by caption, taking the first match on each level; null if a step is missing. Rows
// passed on the way are opened and stay open even when a later step fails.
QTreeWidgetItem *tobjectinspector::findrow(const QStringList &path)
{
    QTreeWidgetItem *row = nullptr;
    for (const QString &name : path) {
        QTreeWidgetItem *found = nullptr;
        const int n = row ? row->childCount() : topLevelItemCount();
        for (int i = 0; i < n && !found; ++i) {
            QTreeWidgetItem *r = row ? row->child(i) : topLevelItem(i);
            if (r->text(0) == name)
                found = r;
        }
        if (!found)
            return nullptr;
        // Addresses are compared, not texts, so a path with the same caption twice still tells its
        // last step from an earlier one. The last row itself is not opened.
        if (&name != &path.back()) {
            expandrow(found);
            found->setExpanded(true);
        }
        row = found;
    }
    return row;
}

void tobjectinspector::loadselection()
{
    // Clearing the flag disarms timers still queued by scheduleload or reread, which test it
    // before acting.
    m_loadpending = false;
    // While propertymodified notifies the designer, a load would destroy the very editor that is
    // reporting the change, so it is turned away.
    if (m_updating)
        return;
    savestate();
    QTreeWidget::clear();
    m_editors.clear();
    m_built.clear();
    m_stale = false;
    m_current = nullptr;
    if (!m_designer) {
        emit captionchanged(m_caption = QString());
        return;
    }
    const std::vector<PropertyObject *> objs = m_designer->surface().selection().getarray();
    // The first selected object stands for the whole selection: the saved state is filed under it,
    // and the editors get it as their component.
    m_current = objs.empty() ? nullptr : objs[0];
    if (m_current) {
        propeditorcontext ctx{&m_designer->surface(), m_current, this};
        addrows(nullptr, getproperties(ctx, objs));
        restorestate(m_current);
    }
    m_caption = objs.size() == 1 ? m_current->objectname + " (" + m_current->classinfo().name + ')' : QString();
    emit captionchanged(m_caption);
}

void tobjectinspector::forgetcomponent(PropertyObject *c)
{
    // The rows go at once because their editors point into the component. savestate files a record
    // under c and makes it m_previous; the two steps below remove both, so they have to come last.
    if (c == m_current) {
        savestate();
        QTreeWidget::clear();
        m_editors.clear();
        m_built.clear();
        m_current = nullptr;
    }
    if (c == m_previous)
        m_previous = nullptr;
    m_infos.erase(c);
}

void tobjectinspector::scheduleload()
{
    if (m_loadpending)
        return;
    m_loadpending = true;
    QTimer::singleShot(0, this, [this] {
        // Requests made in the same turn share one timer. If a load has run in the meantime, the
        // flag is down and nothing is left to do.
        if (m_loadpending)
            loadselection();
    });
}

void tobjectinspector::propertymodified(tpropeditor &editor)
{
    // A change that rebuilds the rows (a count of items made smaller) may
    // have freed the objects of the rows below it: only the rebuild reads
    // them again.
    if (!(editor.state & pes_rebuild) || !m_designer)
        refreshvalues();
    if (!m_designer)
        return;
    ++m_updating;
    // A nested editor's own instances may be parts of a component, so the outermost editor's are
    // used: those are what the designer knows.
    for (const propinstancety &p : editor.rootinstances())
        m_designer->componentmodified(p.instance);
    --m_updating;
    if (editor.state & pes_rebuild) {
        // Rows are stale from now until the reload, which keeps an open cell editor from reading
        // or writing through them.
        m_stale = true;
        scheduleload();
    }
}

// Returns false if the row has no editor or the editor refuses the text, which it does by
// throwing, as for an overlong character code.
bool tobjectinspector::applytext(QTreeWidgetItem *row, const QString &text)
{
    tpropeditor *e = editorof(row);
    if (!e)
        return false;
    try {
        e->setvaluetext(text);
    } catch (const std::exception &err) {
        // KelvoError carries its text as a QString; any other exception offers only bytes in the
        // local encoding.
        const auto *ke = dynamic_cast<const KelvoError *>(&err);
        kit::messagebox(ke ? ke->message() : QString::fromLocal8Bit(err.what()), QStringLiteral("Error"), this);
        // Puts the object's real value back into the cell after a refused text.
        refreshrow(row);
        return false;
    }
    // This merely queues the reselection, so the row is still there for the refresh that follows.
    reread();
    refreshrow(row);
    return true;
}

// The component shown alone and every row read again.
void tobjectinspector::reread()
{
    if (m_designer && m_current) {
        m_loadpending = true;
        PropertyObject *c = m_current;
        // applytext runs inside the delegate's setModelData; reselecting right here could remove
        // the row and the cell editor in use. The component is captured because m_current may
        // change before the timer fires.
        QTimer::singleShot(0, this, [this, c] {
            if (!m_loadpending || !m_designer)
                return;
            m_designer->selectcomponent(c, sm_only);
        });
    }
}

void tobjectinspector::openmenu(QTreeWidgetItem *row, const QPoint &global)
{
    tpropeditor *e = editorof(row);
    if (!e)
        return;
    std::vector<tpropeditor::menuitem> items = e->addmenuitems();
    if (items.empty())
        return;
    // popup returns at once, so the menu lives on the heap and deletes itself on closing.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (auto &item : items) {
        QAction *a = menu->addAction(item.caption);
        // The action is copied into the handler, because the list of items is gone by the time an
        // entry is chosen. The row is kept just as a key to look up.
        connect(a, &QAction::triggered, this, [this, row, action = item.action, again = item.reread] {
            if (!m_editors.count(row) || m_loadpending)
                return;  // the rows were made anew while the menu was open
            try {
                action();
            } catch (const std::exception &err) {
                const auto *ke = dynamic_cast<const KelvoError *>(&err);
                kit::messagebox(ke ? ke->message() : QString::fromLocal8Bit(err.what()), QStringLiteral("Error"),
                                this);
            }
            // Reached after a failed action too, since it may have changed something before it
            // threw.
            if (again)
                reread();
        });
    }
    menu->popup(global);
}

void tobjectinspector::contextMenuEvent(QContextMenuEvent *event)
{
    // a press of the right button reaches the inspector from its viewport,
    // in the viewport's coordinates
    QTreeWidgetItem *row = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    if (!row)
        return;
    // The menu's row becomes the current one, so selection and menu refer to the same property.
    setCurrentItem(row);
    const QRect r = visualItemRect(row);
    openmenu(row, event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                              : viewport()->mapToGlobal(r.bottomLeft()));
}

void tobjectinspector::mousePressEvent(QMouseEvent *event)
{
    m_dragging = false;
    m_dragrow = nullptr;
    if (event->button() == Qt::LeftButton)
        if (QTreeWidgetItem *row = itemAt(event->position().toPoint()))
            if (tpropeditor *e = editorof(row); e && e->canstartdrag()) {
                // The press only notes a candidate; mouseMoveEvent decides whether it becomes a
                // drag. The base class still sees the press, so a plain click selects and edits as
                // usual.
                m_dragrow = row;
                m_dragstart = event->position().toPoint();
            }
    QTreeWidget::mousePressEvent(event);
}

void tobjectinspector::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragrow && !m_dragging &&
        (event->position().toPoint() - m_dragstart).manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
    if (m_dragging) {
        QTreeWidgetItem *over = itemAt(event->position().toPoint());
        tpropeditor *target = over ? editorof(over) : nullptr;
        // Looked up on each move: if the rows were rebuilt during the drag, this is null and the
        // cursor shows that no drop is possible.
        tpropeditor *dragged = editorof(m_dragrow);
        viewport()->setCursor(target && dragged && target->acceptsdrop(*dragged) ? Qt::DragMoveCursor
                                                                                 : Qt::ForbiddenCursor);
        // The base class is left out during a drag, so the selection does not follow the mouse.
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void tobjectinspector::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves the drag running and is handled as an ordinary release.
    const bool dragging = m_dragging && event->button() == Qt::LeftButton;
    QTreeWidgetItem *from = m_dragrow;
    if (event->button() == Qt::LeftButton) {
        m_dragrow = nullptr;
        m_dragging = false;
    }
    if (!dragging) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    viewport()->unsetCursor();
    QTreeWidgetItem *over = itemAt(event->position().toPoint());
    tpropeditor *target = over ? editorof(over) : nullptr;
    tpropeditor *dragged = from ? editorof(from) : nullptr;
    // Nothing is dropped while a rebuild is pending, as the rows may stand for objects already
    // gone.
    if (!target || !dragged || m_loadpending || !target->acceptsdrop(*dragged))
        return;
    try {
        target->dropon(*dragged);
    } catch (const std::exception &err) {
        const auto *ke = dynamic_cast<const KelvoError *>(&err);
        kit::messagebox(ke ? ke->message() : QString::fromLocal8Bit(err.what()), QStringLiteral("Error"), this);
    }
    reread();
}

// Serves both the "..." button and the Return key; rows without a dialog are ignored.
void tobjectinspector::opendialog(QTreeWidgetItem *row)
{
    tpropeditor *e = editorof(row);
    if (!e || !(e->state & pes_dialog))
        return;
    try {
        e->openeditor();
    } catch (const std::exception &err) {
        const auto *ke = dynamic_cast<const KelvoError *>(&err);
        kit::messagebox(ke ? ke->message() : QString::fromLocal8Bit(err.what()), QStringLiteral("Error"), this);
    }
    // Runs after a failure as well. The editor is looked up anew, so if the rows were rebuilt
    // while the dialog was open, nothing happens.
    refreshrow(row);
}

bool tobjectinspector::event(QEvent *event)
{
    // Escape ends a drag here, before the window's own Escape
    if (event->type() == QEvent::ShortcutOverride && m_dragging &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override tells Qt to deliver Escape as a normal key press instead of a
        // shortcut, and keyPressEvent then ends the drag.
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void tobjectinspector::keyPressEvent(QKeyEvent *event)
{
    // Escape while a row is dragged: the drag ends where it began
    if (event->key() == Qt::Key_Escape && m_dragging) {
        // With the row forgotten, the later release of the button finds no drag and moves nothing.
        m_dragging = false;
        m_dragrow = nullptr;
        viewport()->unsetCursor();
        return;
    }
    if ((event->key() == Qt::Key_Menu ||
         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) &&
        currentItem()) {
        setCurrentItem(currentItem());
        openmenu(currentItem(), viewport()->mapToGlobal(visualItemRect(currentItem()).bottomLeft()));
        return;
    }
    // A Return that belongs to an open cell edit must not open the dialog, hence the test of the
    // view's state.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
        currentItem() && state() != QAbstractItemView::EditingState) {
        if (tpropeditor *e = editorof(currentItem()); e && (e->state & pes_dialog)) {
            opendialog(currentItem());
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace kelvo
