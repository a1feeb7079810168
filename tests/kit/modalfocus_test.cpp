// A dialog closed gives the keyboard back to the window it was opened over,
// also where nothing else makes a window active again.
#include "kit/modalfocus.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ModalFocus, AClosedDialogLeavesItsWindowActiveWithItsFocusBack)
{
    kit::guardmodalfocus();
    for (const bool parented : {false, true}) {
        SCOPED_TRACE(parented ? "dialog of the window" : "dialog of no window");
        // the focus on the second of two boxes, not where the window starts
        QWidget window;
        QLineEdit *boxes[2];
        auto *column = new QVBoxLayout(&window);
        for (QLineEdit *&box : boxes)
            column->addWidget(box = new QLineEdit(&window));
        QLineEdit *second = boxes[1];
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        second->setFocus();
        QDialog dialog(parented ? &window : nullptr);
        dialog.setModal(true);
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.activateWindow();
            QTest::qWaitForWindowActive(&dialog);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 2000));
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

} // namespace
