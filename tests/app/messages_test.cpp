#include "app/messages.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/sound.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The system sounds by index, each played through the sound theme's file
// of its kind; 0 and every index outside 1 to 8 play nothing, and nothing
// either for a sound file of no name. A file named without a folder is the
// program's own.
TEST(MessageSounds, EachIndexPlaysItsOwnSoundAndTheOthersNone)
{
    QTemporaryDir theme, program;
    ASSERT_TRUE(theme.isValid() && program.isValid());
    const char *const names[] = {"bell", "dialog-information", "dialog-warning", "service-logout",
                                 "dialog-error", "window-question", "service-login", "complete"};
    for (const char *n : names) {
        QFile f(theme.filePath(QString::fromLatin1(n) + ".oga"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir().mkpath(program.filePath("audio"));
    QFile wav(program.filePath("audio/fail.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    kit::setapppath(program.path() + '/');
    kit::SoundPlayer &p = kit::SoundPlayer::instance();
    const bool was = p.enabled();
    p.setenabled(true);
    p.setplayer(QStringLiteral("/bin/true"));
    p.setthemedirs({theme.path()});
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        playsoundalias(i);
        EXPECT_EQ(p.lastcommand().last(), theme.filePath(QString::fromLatin1(names[i - 1]) + ".oga"));
    }
    playsoundalias(3);
    const QStringList last = p.lastcommand();
    for (int none : {0, 9, -1, 100}) {
        playsoundalias(none);
        EXPECT_EQ(p.lastcommand(), last) << none;
    }
    playsoundfile({});
    EXPECT_EQ(p.lastcommand(), last);
    playsoundfile(QStringLiteral("audio/fail.wav"));
    EXPECT_EQ(p.lastcommand().last(), program.filePath("audio/fail.wav"));
    // the boxes sound first: a message the default beep, a question its own
    kit::setdialoghook([](kit::BoxKind, const QString &, const QString &) { return QMessageBox::Yes; });
    showmessagesound(QStringLiteral("text"), {}, 1);
    EXPECT_EQ(p.lastcommand().last(), theme.filePath("bell.oga"));
    EXPECT_TRUE(askyesnosound(QStringLiteral("text?"), {}, QMessageBox::No));
    EXPECT_EQ(p.lastcommand().last(), theme.filePath("window-question.oga"));
    kit::setdialoghook({});
    p.setthemedirs({});
    p.setplayer({});
    p.setenabled(was);
    kit::setapppath({});
}

// The question box as shown: Return gives the default button (Yes or No as
// the caller says; the Cancel default names neither, so the box has no
// default of its own); Escape and the window's close button give No.
TEST(MessageBoxes, ReturnGivesTheDefaultAndEscapeOrClosingNo)
{
    kit::setdialoghook({});
    kit::SoundPlayer::instance().setenabled(false);
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    enum tact { enter, escape, closed };
    struct tcase {
        const char *name;
        QMessageBox::StandardButton def;
        tact act;
        bool yes;
    } const cases[] = {
        {"Return, Yes the default", QMessageBox::Yes, enter, true},
        {"Return, No the default", QMessageBox::No, enter, false},
        {"Escape, Yes the default", QMessageBox::Yes, escape, false},
        {"closed, Yes the default", QMessageBox::Yes, closed, false},
        {"closed, no default", QMessageBox::Cancel, closed, false},
        // (no default: Return presses the button that has the focus, Yes;
        // why the careful questions name No rather than no default)
        {"Return, no default", QMessageBox::Cancel, enter, true},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        bool acted = false, hasdefault = false;
        QString deftext;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QTest::qWaitForWindowActive(box);
            hasdefault = box->defaultButton() != nullptr;
            if (hasdefault)
                deftext = box->defaultButton()->text().remove('&');
            if (c.act == closed)
                box->close();
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                                c.act == enter ? Qt::Key_Return : Qt::Key_Escape);
            acted = true;
        });
        // a box left open is closed after a while, so the case fails instead of hanging
        QTimer::singleShot(3000, [] {
            if (auto *q = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                q->done(QMessageBox::Cancel);
        });
        const bool yes = askyesnosound(QStringLiteral("Go on?"), QStringLiteral("Question"), c.def);
        EXPECT_TRUE(acted);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(hasdefault, c.def != QMessageBox::Cancel);
        if (c.def != QMessageBox::Cancel)
            EXPECT_EQ(deftext, c.def == QMessageBox::Yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
}

} // namespace
