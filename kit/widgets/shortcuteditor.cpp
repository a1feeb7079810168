/*
 * Lists actions in a tree with a key box for each and collects the user's choices apart from the
 * actions. chosen_ runs parallel to items_: a key box writes its new sequence there under the
 * item's index, and apply(), which the OK button calls before closing, carries the entries over to
 * the actions. Cancelling therefore leaves the actions as they were. The actions are held as plain
 * pointers, so they have to live as long as the dialog may use them.
 */
#include "kit/widgets/shortcuteditor.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QMap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kit {

namespace {
// Escape in a key box closes the dialog, as it does anywhere else in it,
// instead of being taken as the new key (a box takes every other key).
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QDialog *dialog) : QObject(dialog), dialog_(dialog) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
                dialog_->reject();
                // Reported as handled, so the key box never sees it. Escape with a modifier goes
                // through and can be chosen.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *dialog_;
};
} // namespace

ShortcutEditor::ShortcutEditor(const QList<Item> &items, QWidget *parent) : QDialog(parent), items_(items)
{
    setObjectName(QStringLiteral("shortcuteditor"));
    auto *v = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(2);
    setcolumntitles(QStringLiteral("Action"), QStringLiteral("Shortcut"));
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    v->addWidget(tree_);
    QMap<QString, QTreeWidgetItem *> groups;
    auto *escape = new EscapeCloses(this);
    for (int i = 0; i < items_.size(); ++i) {
        const Item &it = items_[i];
        // One entry for every item, in the same order, so that index i means the same in both
        // lists.
        chosen_ << it.action->shortcut();
        // Looked up by name, so items of one group share a heading even when they do not follow
        // each other in the list.
        QTreeWidgetItem *g = groups.value(it.group);
        if (!g) {
            g = new QTreeWidgetItem(tree_, {it.group});
            g->setFirstColumnSpanned(true);
            g->setExpanded(true);
            groups.insert(it.group, g);
        }
        auto *row = new QTreeWidgetItem(g, {it.displayname});
        auto *edit = new QKeySequenceEdit(it.action->shortcut(), tree_);
        edit->setObjectName(it.action->objectName());
        edit->installEventFilter(escape);
        connect(edit, &QKeySequenceEdit::keySequenceChanged, this,
                [this, i](const QKeySequence &k) { chosen_[i] = k; });
        tree_->setItemWidget(row, 1, edit);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    resize(520, 560);
}

void ShortcutEditor::setcolumntitles(const QString &action, const QString &key)
{
    tree_->setHeaderLabels({action, key});
}

QStringList ShortcutEditor::columntitles() const
{
    const QTreeWidgetItem *h = tree_->headerItem();
    return {h->text(0), h->text(1)};
}

QKeySequence ShortcutEditor::chosen(int index) const
{
    return chosen_.value(index);
}

void ShortcutEditor::setchosen(int index, const QKeySequence &key)
{
    if (index >= 0 && index < chosen_.size())
        chosen_[index] = key;
}

void ShortcutEditor::apply()
{
    // Unchanged ones are skipped for a reason: setShortcut() replaces an action's whole list of
    // shortcuts with the one given, so further shortcuts would be lost.
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].action->shortcut() != chosen_[i])
            items_[i].action->setShortcut(chosen_[i]);
}

} // namespace kit
