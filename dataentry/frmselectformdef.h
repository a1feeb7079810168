#pragma once
// Picking an entry of the main menu (a user's start-up entry): the menu as
// a tree of the entries the current user can see and use; wselected gets
// the entry's path, its name and its ancestors' names joined by "|".
#include <QDialog>

class QAction;
namespace kit {
class StatFile;
}
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class tfrmselectformdeffo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmselectformdeffo(QWidget *parent = nullptr);
    ~tfrmselectformdeffo() override;

    QTreeWidget *wgrid = nullptr;
    QLineEdit *wselected = nullptr;
    QPushButton *btnok = nullptr;
    QPushButton *btncancel = nullptr;
    kit::StatFile *tstatfile1 = nullptr; // size and column widths

    void updatelang();
    void closeform();
    // Builds the tree from the menu (the main window's when bar is null).
    void frmselectformdeffo_onloaded(QMenuBar *bar = nullptr);

private:
    void addentries(const QList<QAction *> &actions, QTreeWidgetItem *parentitem, const QString &parentpath);
};
