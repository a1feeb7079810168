#include "kit/dialogs.h"

#include <QApplication>
#include <QMessageBox>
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
