/*
 * Walks the login window's theme box through one change of theme: two theme files are copied into
 * a temporary application directory, the skin starts with one, and the other is picked in the
 * window. The skin, the options form and the application path are installed globally, so they are
 * set before the window is built and cleared once it is gone. Option, skin, hint, palette and a
 * grabbed picture are compared around the choice, and the palette once more after the skin is
 * switched off.
 */
#include "admin/frmlogin.h"
#include "app/frmoptions.h"
#include "app/startup.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/qvskin.h"
#include "kit/sound.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// The login window offers the options' themes; choosing one applies it at
// once and its hint names the theme's creator and version.
TEST(LoginThemes, ListAndApply)
{
    QTemporaryDir appdir;
    kit::setapppath(appdir.path() + '/');
    kit::SoundPlayer::instance().setenabled(false);
    QStringList messages;
    // Message texts are collected and answered with Ok, so a failed theme change shows up as text
    // in the list instead of a box that waits for a click. The lambda refers to the local list, so
    // the hook is cleared before the test returns.
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::Ok;
    });
    QDir().mkpath(appdir.path() + QStringLiteral("/themes"));
    for (const char *t : {"smooth-blue", "sandstone"})
        QFile::copy(zomreltest::stagedPath("/themes/") + QString::fromLatin1(t) + QStringLiteral(".thm"),
                    appdir.path() + QStringLiteral("/themes/") + QString::fromLatin1(t) + QStringLiteral(".thm"));
    const QPalette plain = QApplication::palette();
    {
        kit::tqvskin skin;
        kit::tqvskin::setinstance(&skin);
        ASSERT_EQ(s(startskin(skin, QStringLiteral("smooth-blue"))), "");
        // Overwrites the version of the loaded theme, so the first hint must come from the skin
        // object. After the change the hint reads "1.0 / 2026", which shows that the new theme
        // replaced this value.
        skin.version = QStringLiteral("7.7");
        tfrmoptionsfo options;
        frmoptionsfo = &options;
        options.frmoptionsfo_oncreate();
        options.setskin(QStringLiteral("smooth-blue"));
        connectskin(options, skin);
        const QColor bluewindow = QApplication::palette().color(QPalette::Window);
        {
            tfrmloginfo login;
            auto *wskin = login.findChild<QComboBox *>(QStringLiteral("wskin"));
            ASSERT_TRUE(wskin);
            QStringList listed;
            for (int i = 0; i < wskin->count(); ++i)
                listed << wskin->itemText(i) + '=' + wskin->itemData(i).toString();
            EXPECT_EQ(s(listed.join(',')), "sandstone=sandstone,smooth-blue=smooth-blue");
            EXPECT_EQ(s(wskin->currentText()), "smooth-blue");
            EXPECT_EQ(s(login.wskin_onshowhint()), "Theme creator: Zomrel\nVersion: 7.7");
            login.resize(700, 500);
            login.show();
            QApplication::processEvents();
            ztest::screenshot(&login, "login-smooth-blue");
            const QImage before = login.grab().toImage();

            wskin->setCurrentIndex(wskin->findData(QStringLiteral("sandstone")));
            // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so
            // the signal is sent by hand.
            emit wskin->activated(wskin->currentIndex());
            QApplication::processEvents();
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join('\n'));
            EXPECT_EQ(s(options.skin()), "sandstone");
            EXPECT_TRUE(skin.active());
            EXPECT_TRUE(skin.filename().endsWith(QStringLiteral("themes/sandstone.thm")));
            EXPECT_EQ(s(login.wskin_onshowhint()), "Theme creator: Zomrel\nVersion: 1.0 / 2026");
            EXPECT_EQ(s(wskin->toolTip()), s(login.wskin_onshowhint()));
            // The window shows the new look.
            EXPECT_NE(QApplication::palette().color(QPalette::Window), bluewindow);
            const QImage after = login.grab().toImage();
            EXPECT_NE(before, after);
            ztest::screenshot(&login, "login-sandstone");
        }
        // The global points at a local object and is cleared before that object goes out of scope.
        frmoptionsfo = nullptr;
        skin.setactive(false);
        kit::tqvskin::setinstance(nullptr);
    }
    EXPECT_EQ(QApplication::palette(), plain);
    kit::setdialoghook({});
    kit::setapppath({});
}

} // namespace
