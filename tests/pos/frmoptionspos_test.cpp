// The point-of-sale options dialog and the pole display's screen editor:
// the defaults without a state file, the user's rights over what the file
// held, a changed shortcut kept across a restart, the port choice shown for
// a serial display only, and a screen tried in the sample grid, kept on OK
// and left as it was on Cancel.
#include "pos/engine/poledisplay.h"
#include "pos/frmoptionspos.h"
#include "pos/frmpdsettings.h"
#include "support/appfixture.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class FrmOptionsPos : public ztest::MasterDbTest {};

TEST_F(FrmOptionsPos, WithoutAFileTheDefaultsAndTheRightsHold)
{
    setright("023002", "C9");
    tqvpoledisplay display;
    tfrmoptionsposfo o(&display, nullptr, nullptr);
    EXPECT_TRUE(o.wautosave->isChecked() && o.wautoprint->isChecked() && o.wautonew->isChecked() &&
                o.wposted->isChecked() && o.wshowstock->isChecked());
    EXPECT_FALSE(o.wprintreport->isChecked() || o.wgridreadonly->isChecked() || o.wtaxprint->isChecked());
    EXPECT_EQ(o.wrow->value(), 2);
    EXPECT_EQ(o.wcol->value(), 20);
    EXPECT_EQ(s(o.options().barcodefrm), "DDIIIIISPPPPC");
    EXPECT_EQ(o.wpdtype->currentIndex(), 0);
    EXPECT_EQ(s(o.wcustomerid->text()), "C9");
    EXPECT_EQ(s(o.action("actsave")->shortcut().toString()), "F3");
    // the port choice is for a serial display only
    for (int type : {1, 0, 2}) {
        o.wpdtype->setCurrentIndex(type);
        EXPECT_EQ(!o.wcommport->isHidden(), type == 1) << type;
        EXPECT_EQ(int(display.poledisplaytype()), type);
    }
}

TEST_F(FrmOptionsPos, AStoredCustomerGivesWayToTheRightAndAShortcutSurvivesARestart)
{
    {
        tqvpoledisplay display;
        tfrmoptionsposfo o(&display, nullptr, nullptr);
        o.wcustomerid->setText(QStringLiteral("STORED"));
        o.wposted->setChecked(false);
        o.action("actnew")->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    } // written when it goes
    setright("023002", "");
    tqvpoledisplay display;
    tfrmoptionsposfo again(&display, nullptr, nullptr);
    EXPECT_EQ(s(again.action("actnew")->shortcut().toString()), "Ctrl+N");
    EXPECT_FALSE(again.wposted->isChecked());
    EXPECT_EQ(s(again.wcustomerid->text()), ""); // the right, even empty
}

TEST_F(FrmOptionsPos, AScreenIsTriedInTheSampleAndKeptOnlyOnOk)
{
    tqvpoledisplay display;
    display.values() = tpolecomposer::defaultscreens();
    display.setindexvalue(2);
    {
        tfrmpdsettingsfo d(display, display.values()[2].textvalues());
        ASSERT_EQ(d.wsettings->rowCount(), 5);
        d.wsettings->item(0, 1)->setText(QStringLiteral("3"));
        d.wsettings->item(2, 1)->setText(QStringLiteral("1,500"));
        QString error, out;
        EXPECT_FALSE(d.definition(out, &error)); // "," cannot stand in a text
        EXPECT_FALSE(error.isEmpty());
        d.wsettings->item(2, 1)->setText(QStringLiteral("1.500"));
        d.testscreen();
        EXPECT_EQ(s(d.sampletext().left(20)), "        3X     1.500");
    }
    // Cancel: the screen keeps its definition
    const QString before = display.values()[2].textvalues();
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<tfrmpdsettingsfo *>(QApplication::activeModalWidget()))
            d->tbutton2->click();
    });
    EXPECT_FALSE(editpolescreen(display, 2, nullptr));
    EXPECT_EQ(s(display.values()[2].textvalues()), s(before));
    // OK: the edited one
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<tfrmpdsettingsfo *>(QApplication::activeModalWidget())) {
            d->wsettings->item(1, 1)->setText(QStringLiteral("x"));
            d->btnok->click();
        }
    });
    EXPECT_TRUE(editpolescreen(display, 2, nullptr));
    EXPECT_NE(display.values()[2].textvalues().indexOf(QStringLiteral("(multiply,x,1,1,10,0,0)")), -1);
}

} // namespace

namespace {

// A barcode format typed into its box is the one kept: a mask's letters
// differ by case, so it is never completed into a listed mask of other case.
TEST_F(FrmOptionsPos, ATypedBarcodeFormatIsKeptAsTyped)
{
    tqvpoledisplay display;
    tfrmoptionsposfo o(&display, nullptr, nullptr);
    o.show();
    o.ttabwidget1->setCurrentWidget(o.wbarcodefrm->parentWidget());
    o.activateWindow();
    QApplication::processEvents();
    for (const char *typed : {"DDIIIIIWWWWWC", "DDIIIIIwWWWWC", "DDIIIIISPPPPC"}) {
        SCOPED_TRACE(typed);
        o.wbarcodefrm->setFocus();
        o.wbarcodefrm->lineEdit()->clear();
        QTest::keyClicks(o.wbarcodefrm->lineEdit(), QString::fromLatin1(typed));
        QApplication::processEvents();
        EXPECT_EQ(s(o.options().barcodefrm), typed);
    }
}

} // namespace

namespace {

// The dialog shows all its tabs at once, none behind scroll arrows.
TEST_F(FrmOptionsPos, EveryTabIsInSight)
{
    tqvpoledisplay display;
    tfrmoptionsposfo o(&display, nullptr, nullptr);
    o.show();
    QApplication::processEvents();
    const QTabBar *bar = o.ttabwidget1->tabBar();
    ASSERT_EQ(bar->count(), 5);
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_LE(bar->tabRect(i).right(), bar->width()) << s(bar->tabText(i));
}

} // namespace
