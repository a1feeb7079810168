#include "dataentry/frmselectformdef.h"
#include "support/screenshot.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(FormDefinitionPicker, ShowsTheUsableMenuEntriesWithTheirPaths)
{
    QMenuBar bar;
    QMenu *file = bar.addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("file"));
    file->menuAction()->setObjectName(QStringLiteral("file"));
    file->addAction(QStringLiteral("&Login"))->setObjectName(QStringLiteral("login"));
    file->addSeparator();
    QAction *off = file->addAction(QStringLiteral("Off"));
    off->setObjectName(QStringLiteral("off"));
    off->setEnabled(false);
    QAction *hidden = file->addAction(QStringLiteral("Hidden"));
    hidden->setObjectName(QStringLiteral("hidden"));
    hidden->setVisible(false);
    QMenu *sub = file->addMenu(QStringLiteral("Sub"));
    sub->menuAction()->setObjectName(QString()); // no name: skipped in paths
    sub->addAction(QStringLiteral("Deep && far"))->setObjectName(QStringLiteral("deep"));
    QMenu *hiddenmenu = bar.addMenu(QStringLiteral("Admin"));
    hiddenmenu->menuAction()->setObjectName(QStringLiteral("admin"));
    hiddenmenu->menuAction()->setVisible(false);

    tfrmselectformdeffo d;
    d.frmselectformdeffo_onloaded(&bar);
    ASSERT_EQ(d.wgrid->topLevelItemCount(), 1);
    QTreeWidgetItem *root = d.wgrid->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("File"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Login"));
    ASSERT_EQ(root->child(1)->childCount(), 1);
    d.wgrid->setCurrentItem(root->child(0));
    EXPECT_EQ(d.wselected->text(), QStringLiteral("file|login"));
    d.wgrid->setCurrentItem(root->child(1)->child(0));
    EXPECT_EQ(d.wselected->text(), QStringLiteral("file|deep"));
    d.wgrid->expandAll();
    d.show();
    ztest::screenshot(&d, QStringLiteral("frmselectformdef"));
}
