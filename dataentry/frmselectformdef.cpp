/*
 * Copies a menu bar into a tree and gives the path of the chosen entry in wselected.
 * frmselectformdeffo_onloaded must be called to fill the tree, as the constructor leaves it empty.
 * addentries then walks the menus recursively and stores a path in each item, and moving through
 * the tree copies that path to the edit field.
 */
#include "dataentry/frmselectformdef.h"

#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "app/messages.h"
#include "dataentry/dialogbuttons.h"
#include "dataentry/gridrotate.h"
#include "kit/statfile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The path is kept under its own role, apart from the caption that the tree shows.
constexpr int menupathrole = Qt::UserRole + 1;
}

tfrmselectformdeffo::tfrmselectformdeffo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmselectformdeffo"));
    setWindowTitle(QStringLiteral("Daftar Pilihan"));
    setModal(true);
    wgrid = new QTreeWidget(this);
    wgrid->setObjectName(QStringLiteral("wgrid"));
    wgrid->setColumnCount(1);
    wgrid->header()->hide();
    wgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    wgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wselected = new QLineEdit(this);
    wselected->setObjectName(QStringLiteral("wselected"));
    btnok = makeactionbutton(this, QStringLiteral("actok"), QStringLiteral("OK"), [this] { accept(); });
    btncancel = makeactionbutton(this, QStringLiteral("actclose"), QStringLiteral("Close"), [this] { reject(); });
    // The new current item can be null, for instance when the tree has none left; wselected then
    // keeps its text.
    connect(wgrid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            wselected->setText(item->data(0, menupathrole).toString());
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(wselected, 1);
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wgrid, 1);
    layout->addLayout(buttons);
    setFixedSize(502, 379);
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/frmselectformdef.sta"));
    tstatfile1->setCreatePath(true);
    // The tree is registered along with the dialog, so both must exist before the state is read.
    tstatfile1->keep({this, wgrid});
    tstatfile1->readStat();
    updatelang();
    setrotatecol(wgrid, optionrotatecol());
}

// An empty caption leaves the title set in the constructor in place.
void tfrmselectformdeffo::updatelang()
{
    const QString caption = getcaption(QStringLiteral("cap_selectcommon"));
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void tfrmselectformdeffo::closeform()
{
    if (askyesnosound(getstr(QStringLiteral("str_closeform")), getcaption(QStringLiteral("cap_confirmation")),
                      QMessageBox::Yes))
        close();
}

// Clears the old tree first, so repeated calls do not double the entries. With no bar given and no
// main menu at hand the tree stays empty.
void tfrmselectformdeffo::frmselectformdeffo_onloaded(QMenuBar *bar)
{
    updatelang();
    wgrid->clear();
    if (!bar && mainfo && mainfo->mainmenu())
        bar = mainfo->mainmenu()->menubar();
    if (bar)
        addentries(bar->actions(), nullptr, QString());
}

// Entries the user can use: enabled, visible, not separators; their
// sub-entries below them.
void tfrmselectformdeffo::addentries(const QList<QAction *> &actions, QTreeWidgetItem *parentitem,
                                     const QString &parentpath)
{
    // Skipping an entry skips its whole submenu too. Paths are made of object names, not captions,
    // so they do not change with the language: an action "b" in a menu action "a" gets "a|b".
    for (QAction *a : actions) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        QString caption = a->text();
        // Removes the shortcut marker, so "&Sales" is shown as "Sales".
        caption.remove(u'&');
        const QString name = a->objectName();
        // An entry without a name takes its parent's path, and its own sub-entries continue from
        // there with no empty part.
        const QString path = name.isEmpty() ? parentpath : (parentpath.isEmpty() ? name : parentpath + u'|' + name);
        // Each item is owned by its parent item or by the tree, so clear() frees them all.
        auto *item = parentitem ? new QTreeWidgetItem(parentitem) : new QTreeWidgetItem(wgrid);
        item->setText(0, caption);
        item->setData(0, menupathrole, path);
        if (a->menu())
            addentries(a->menu()->actions(), item, path);
    }
}

tfrmselectformdeffo::~tfrmselectformdeffo()
{
    // The state is written while the members its clients read still exist.
    tstatfile1->writeBeforeDestroy();
}
