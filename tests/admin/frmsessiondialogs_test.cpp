#include "admin/adminforms.h"
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "kit/widgets/dockform.h"
#include "support/qtprint.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The small session dialogs open from the main menu as modal windows; the
// shared OK and Close keys (Return, Esc) work in them as in any dialog.
TEST(SessionDialogs, ReturnAndEscapeWorkWhileTheDialogIsModal)
{
    QTemporaryDir appdir;
    kit::setapppath(appdir.path());
    kit::SoundPlayer::instance().setenabled(false);
    tlangtexts::instance().clearall();
    tlangtexts::instance().settext(texttable::strings, "str_passwordnotmatch", "The passwords differ.");
    tlangtexts::instance().settext(texttable::strings, "str_closeform", "Close this window?");
    QStringList messages;
    kit::setdialoghook([&messages](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        return QMessageBox::Yes;
    });
    auto *options = new tfrmoptionsfo;
    frmoptionsfo = options;
    frmoptionsvar = options;
    registeradminforms();
    {
        tmainfo w;
        w.mainfo_onloaded();
        w.show();

        struct tcase {
            const char *name;
            const char *path;
            Qt::Key key;
            bool anymessage;      // some message is shown (the OK action ran and failed)
            QStringList expected; // else exactly these messages
            bool closes;
        } cases[] = {
            // Not connected: the new password can be typed at once; two
            // different texts give the mismatch message and the dialog stays.
            {"password, Return", "general|changepassword", Qt::Key_Return, false, {"The passwords differ."}, false},
            {"password, keypad Enter", "general|changepassword", Qt::Key_Enter, false, {"The passwords differ."},
             false},
            {"password, Esc", "general|changepassword", Qt::Key_Escape, false, {}, true},
            // Not connected: storing the date fails with the connection's message.
            {"date, Return", "general|changedate", Qt::Key_Return, true, {}, false},
            {"date, Esc", "general|changedate", Qt::Key_Escape, false, {"Close this window?"}, true},
        };
        for (const tcase &c : cases) {
            SCOPED_TRACE(c.name);
            messages.clear();
            QAction *entry = w.mainmenu()->find(QString::fromLatin1(c.path));
            ASSERT_TRUE(entry);
            entry->setEnabled(true);
            bool stayed = false;
            bool seen = false;
            QTimer::singleShot(0, [&] {
                auto *form = qobject_cast<kit::DockForm *>(QApplication::activeModalWidget());
                if (!form)
                    return;
                seen = true;
                form->activateWindow();
                QApplication::processEvents();
                const QList<QLineEdit *> edits = form->findChildren<QLineEdit *>();
                QWidget *target = form;
                if (QString(c.path).endsWith("changepassword")) {
                    form->findChild<QLineEdit *>("wnew1")->setText("one");
                    form->findChild<QLineEdit *>("wnew2")->setText("two");
                    target = form->findChild<QLineEdit *>("wnew2");
                } else if (!edits.isEmpty()) {
                    target = edits.first();
                }
                target->setFocus();
                QTest::keyClick(target, c.key);
                QPointer<kit::DockForm> still(form);
                QApplication::processEvents();
                if (still && !still->isclosed()) {
                    stayed = true;
                    still->closeform(kit::ModalResult::Closed);
                }
            });
            entry->trigger();
            // The menu runs its entries once the event loop is reached.
            for (int i = 0; i < 5 && !seen; ++i)
                QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(seen) << "the dialog did not open modally";
            EXPECT_EQ(stayed, !c.closes);
            if (c.anymessage)
                EXPECT_FALSE(messages.isEmpty());
            else
                EXPECT_EQ(messages.mid(0, c.expected.size()), c.expected) << messages.join("|").toStdString();
        }
    }
    frmoptionsfo = nullptr;
    frmoptionsvar = nullptr;
    delete options;
    kit::setdialoghook({});
    kit::setapppath({});
}

} // namespace
