// The wheel over a closed combo of a dialog leaves its choice and scrolls
// the grid that holds it; outside dialogs and in an open list it chooses.
#include "kit/combowheel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

void wheel(QWidget *w, int steps)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

QComboBox *makecombo(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    for (const char *t : {"", "code", "name", "price"})
        c->addItem(QString::fromLatin1(t));
    c->setCurrentIndex(1);
    return c;
}

TEST(ComboWheel, AClosedComboInADialogKeepsItsChoiceAndTheGridScrolls)
{
    kit::guardcombowheel();
    QDialog dialog;
    auto *grid = new QTableWidget(40, 2, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(grid);
    QComboBox *combo = makecombo(grid);
    grid->setCellWidget(0, 1, combo);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    for (const int steps : {1, -1, 3}) {
        SCOPED_TRACE(steps);
        wheel(combo, steps);
        EXPECT_EQ(combo->currentIndex(), 1);
    }
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);

    // An editable combo's line box is the combo's own.
    combo->setEditable(true);
    wheel(combo->lineEdit(), 1);
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST(ComboWheel, OutsideADialogTheWheelStillChooses)
{
    kit::guardcombowheel();
    QWidget window;
    QComboBox *combo = makecombo(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    wheel(combo, 1);
    EXPECT_EQ(combo->currentIndex(), 2);
}

} // namespace
