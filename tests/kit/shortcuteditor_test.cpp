// The shortcut editor's key boxes take every key as the new shortcut but
// Escape, which closes the editor as anywhere else in it: nothing typed
// into the boxes reaches the actions, and a window's own Escape (an action
// of the window under it) does not run.
#include "kit/widgets/shortcuteditor.h"

#include <QAction>
#include <QApplication>
#include <QKeySequenceEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ShortcutEditor, EscapeInAKeyBoxClosesTheEditorAndChangesNoKey)
{
    QWidget window;
    auto *start = new QAction(&window);
    start->setObjectName(QStringLiteral("actstart"));
    start->setShortcut(QKeySequence(Qt::Key_F1));
    auto *close = new QAction(&window);
    close->setObjectName(QStringLiteral("actclose"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window.addAction(start);
    window.addAction(close);
    int closes = 0;
    QObject::connect(close, &QAction::triggered, [&closes] { ++closes; });
    window.show();

    for (const bool typedfirst : {false, true}) {
        SCOPED_TRACE(typedfirst ? "a key typed first" : "nothing typed");
        kit::ShortcutEditor editor({{QStringLiteral("Desk"), QStringLiteral("New"), start},
                                    {QStringLiteral("Desk"), QStringLiteral("Close"), close}},
                                   &window);
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        auto *box = editor.findChild<QKeySequenceEdit *>(QStringLiteral("actstart"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        if (typedfirst) {
            QTest::keyClick(box, Qt::Key_F9);
            // the box takes it as the whole key once no other follows
            EXPECT_TRUE(QTest::qWaitFor([&editor] { return editor.chosen(0) == QKeySequence(Qt::Key_F9); }, 3000));
        }
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        EXPECT_NE(editor.chosen(0), QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(start->shortcut(), QKeySequence(Qt::Key_F1));
        EXPECT_EQ(close->shortcut(), QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(closes, 0);
    }
}

} // namespace
