// Wrapping a grid's cell cursor around its columns, and the pickers and
// selection dialogs taking it from the options.
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectformdef.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/frmselecttrans.h"
#include "dataentry/gridrotate.h"
#include "finderfixture.h"
#include "kit/db/sqlquery.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &e);
}

TEST(GridRotate, TheCursorWrapsAroundTheVisibleColumnsOfItsRow)
{
    struct Case {
        const char *name;
        bool on;
        int from;
        Qt::Key key;
        int to; // column after the key, row stays
    } cases[] = {
        {"right on the last visible column", true, 2, Qt::Key_Right, 0},
        {"left on the first visible column", true, 0, Qt::Key_Left, 2},
        {"right inside the row", true, 0, Qt::Key_Right, 2}, // skips the hidden column 1
        {"left inside the row", true, 2, Qt::Key_Left, 0},
        {"switched off: stops at the last", false, 2, Qt::Key_Right, 2},
        {"switched off: stops at the first", false, 0, Qt::Key_Left, 0},
    };
    QTableWidget grid(3, 4);
    grid.setColumnHidden(1, true);
    grid.setColumnHidden(3, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setrotatecol(&grid, c.on);
        EXPECT_EQ(rotatecol(&grid), c.on);
        grid.setCurrentCell(1, c.from);
        press(&grid, c.key);
        EXPECT_EQ(grid.currentRow(), 1);
        EXPECT_EQ(grid.currentColumn(), c.to);
    }
    // Moved columns: the edges are the visual ones.
    setrotatecol(&grid, true);
    grid.setColumnHidden(1, false);
    grid.horizontalHeader()->moveSection(0, 2); // visual order 1, 2, 0
    grid.setCurrentCell(0, 0);
    press(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentColumn(), 1);
    // With a modifier the key is the grid's own.
    grid.setCurrentCell(0, 1);
    press(&grid, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(grid.currentColumn(), 1);
    // Switching on twice keeps one filter; off removes it.
    setrotatecol(&grid, true);
    EXPECT_EQ(grid.findChildren<QObject *>(QStringLiteral("rotatecolfilter")).size(), 1);
    setrotatecol(&grid, false);
    EXPECT_FALSE(rotatecol(&grid));
}

class PickerOptions : public ztest::FinderTest {
protected:
    void cleanup() override { destroyselectmasters(); }
};

TEST_F(PickerOptions, GridsWrapTheirColumnsAsTheOptionSaysWhenCreated)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        options->wrotatecol->setChecked(on);
        destroyselectmasters();
        tfrmselecttransfo trans;
        tfrmselectformdeffo formdef;
        tfrmselectcommonfo common;
        EXPECT_EQ(rotatecol(trans.wgrid), on);
        EXPECT_EQ(rotatecol(formdef.wgrid), on);
        EXPECT_EQ(rotatecol(common.wgrid), on);
        for (tselectkind k : {tselectkind::customer, tselectkind::product, tselectkind::employee}) {
            auto *d = selectmaster(k);
            EXPECT_EQ(rotatecol(d->wgrid), on);
            if (d->wgrid2)
                EXPECT_FALSE(rotatecol(d->wgrid2)); // only the item grid follows the option
        }
    }
    // Made before the change, a picker keeps what it was created with.
    tfrmselecttransfo trans;
    options->wrotatecol->setChecked(false);
    EXPECT_TRUE(rotatecol(trans.wgrid));
}

TEST_F(PickerOptions, TheProductSelectionBoxIsMultiLine)
{
    raw().exec("insert into product (id,name,isactive) values ('P1','One',1),('P10','Ten',1)");
    for (tselectkind k : {tselectkind::supplier, tselectkind::salesman, tselectkind::customer,
                          tselectkind::servicedoer, tselectkind::employee}) {
        auto *d = selectmaster(k);
        EXPECT_FALSE(d->wselected->multiline());
        EXPECT_NE(d->wselected->lineedit(), nullptr);
    }
    auto *d = selectmaster(tselectkind::product);
    ASSERT_TRUE(d->wselected->multiline());
    ASSERT_NE(d->wselected->memo(), nullptr);
    // Tab leaves the box instead of writing into the list.
    EXPECT_TRUE(d->wselected->memo()->tabChangesFocus());
    d->wselected->setText(QStringLiteral("P10"));
    d->wcolumns->setCurrentIndex(0);
    d->dofind({});
    ASSERT_TRUE(d->sqlitems->locate(QStringLiteral("id"), QStringLiteral("P1")));
    d->addselection();
    d->addselection();
    EXPECT_EQ(d->wselected->text(), QStringLiteral("P10;P1"));
    EXPECT_EQ(d->wselected->memo()->toPlainText(), QStringLiteral("P10;P1"));
    d->show();
    ztest::screenshot(d, QStringLiteral("frmselectproduct"));
    d->hide();
    QString text = QStringLiteral("GROUP=G1");
    d->wselected->setText(text);
    EXPECT_EQ(d->wselected->text(), text);
}

} // namespace
