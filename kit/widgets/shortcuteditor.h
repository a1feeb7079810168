#pragma once
#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QTreeWidget;

namespace kit {

// The dialog in which the user changes the keyboard shortcuts of a list of
// actions, shown under their headings. OK applies the changes to the actions.
class ShortcutEditor : public QDialog {
    Q_OBJECT
public:
    struct Item {
        QString group;
        QString displayname;
        QAction *action;
    };
    explicit ShortcutEditor(const QList<Item> &items, QWidget *parent = nullptr);

    // The shortcut chosen for an item (before or without OK).
    QKeySequence chosen(int index) const;
    void setchosen(int index, const QKeySequence &key);
    // Writes the chosen shortcuts into the actions.
    void apply();
    // The titles of the action and the key column ("Action", "Shortcut"
    // until the program gives its own).
    void setcolumntitles(const QString &action, const QString &key);
    QStringList columntitles() const;

private:
    QList<Item> items_;
    QList<QKeySequence> chosen_;
    QTreeWidget *tree_ = nullptr;
};

} // namespace kit
