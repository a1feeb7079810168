#include "kit/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The title a box really shows: read while it is open, then the box closes.
QString shownTitle(const std::function<void()> &show)
{
    QString title;
    QTimer::singleShot(0, [&title] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            title = box->windowTitle();
            box->close();
        }
    });
    show();
    return title;
}

// A box shown without a caption is titled with the program's title, not
// with the executable's name the windowing system falls back to.
TEST(Dialogs, ABoxWithoutCaptionCarriesTheProgramTitle)
{
    kit::setdialoghook({});
    kit::setapplicationtitle(QStringLiteral("Zomrel"));
    struct tcase {
        const char *name;
        QString caption;
        std::function<void(const QString &)> show;
        QString expected;
    } cases[] = {
        {"message", {}, [](const QString &c) { kit::messagebox("text", c); }, "Zomrel"},
        {"question", {}, [](const QString &c) { kit::questionbox("text?", c, QMessageBox::No); }, "Zomrel"},
        {"ok or cancel", {}, [](const QString &c) { kit::okcancelbox("text?", c); }, "Zomrel"},
        {"own caption", "Error", [](const QString &c) { kit::messagebox("text", c); }, "Error"},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownTitle([&c] { c.show(c.caption); }), c.expected);
    }
    kit::setapplicationtitle({});
}

} // namespace

namespace {

// A warning shown over an open question (by a window that names itself as
// the warning's parent): once the warning is closed the question has the
// keyboard again, so Return chooses its default button.
TEST(Dialogs, ReturnReachesAQuestionLeftOpenBehindAWarning)
{
    kit::setdialoghook({});
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QString warned;
    bool returned = false;
    // Step 1: the question is open; the window warns.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            // Step 2: the warning is open: Return closes it.
            if (QWidget *box = QApplication::activeModalWidget()) {
                warned = qobject_cast<QMessageBox *>(box) ? qobject_cast<QMessageBox *>(box)->text() : QString();
                QTest::qWaitForWindowActive(box);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
            }
        });
        kit::messagebox(QStringLiteral("Stock is short"), QStringLiteral("Warning"), &window);
        // Step 3: Return goes where the keyboard is now.
        QTimer::singleShot(0, [&] {
            QApplication::processEvents();
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            if (target)
                QTest::keyClick(target, Qt::Key_Return);
            returned = true;
        });
        // The question never left open: it is closed with No after a while.
        QTimer::singleShot(2000, [] {
            if (auto *q = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                q->done(QMessageBox::No);
        });
    });
    const QMessageBox::StandardButton answer =
        kit::questionbox(QStringLiteral("Save the document?"), QStringLiteral("Question"), QMessageBox::Yes, &window);
    EXPECT_EQ(warned.toStdString(), "Stock is short");
    EXPECT_TRUE(returned);
    EXPECT_EQ(answer, QMessageBox::Yes);
}

} // namespace
