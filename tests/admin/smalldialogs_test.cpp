// The two small dialogs the menu opens modally answer the keyboard as
// every dialog does: Enter is OK, Esc closes.
#include "admin/frmchangedate.h"
#include "admin/frmchangepassword.h"
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/sound.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct tkeycase {
    const char *entry;     // menu path of the modal dialog
    Qt::Key key;           // the key pressed in the dialog
    const char *question;  // the question the key leads to (none: closes at once)
    bool closes;           // the dialog is gone after the answer
};

class SmallDialogKeys : public ::testing::TestWithParam<tkeycase> {};

TEST_P(SmallDialogKeys, TheKeyRunsTheDialogsButton)
{
    const tkeycase c = GetParam();
    QTemporaryDir config;
    kit::setapppath(config.path());
    QDir().mkpath(config.path() + "/config");
    kit::SoundPlayer::instance().setenabled(false);
    loadbuiltinlanguage();
    QStringList asked;
    // OK's question is answered Cancel (nothing is written), the close
    // question Yes.
    kit::setdialoghook([&](kit::BoxKind kind, const QString &text, const QString &) {
        asked << text;
        return kind == kit::BoxKind::OkCancel ? QMessageBox::Cancel : QMessageBox::Yes;
    });
    tfrmoptionsfo options;
    frmoptionsfo = &options;
    frmoptionsvar = &options;
    options.frmoptionsfo_oncreate();
    options.frmoptionsfo_onloaded();
    tmainfo::registerform("tfrmchangedatefo", [] { return new tfrmchangedatefo(); });
    tmainfo::registerform("tfrmchangepasswordfo", [] { return new tfrmchangepasswordfo(); });
    {
        tmainfo w;
        w.show();
        bool stillopen = false;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog.data();
            QTest::keyClick(target, c.key);
            QApplication::processEvents();
            stillopen = dialog && dialog->isVisible();
            // Whatever happened, the dialog goes, so the test cannot hang.
            if (auto *f = qobject_cast<kit::DockForm *>(dialog.data()))
                f->kit::DockForm::closeform(kit::ModalResult::Closed);
        });
        const tmenuentry *e = findmenuentry(QString::fromLatin1(c.entry));
        ASSERT_TRUE(e);
        w.runmenuentry(*e);
        if (c.question) {
            ASSERT_EQ(asked.size(), 1) << asked.join("|").toStdString();
            EXPECT_EQ(asked.first(), getstr(QString::fromLatin1(c.question)));
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
        }
        EXPECT_EQ(stillopen, !c.closes);
    }
    frmoptionsfo = nullptr;
    frmoptionsvar = nullptr;
    kit::setdialoghook({});
    kit::setapppath({});
}

INSTANTIATE_TEST_SUITE_P(Keys, SmallDialogKeys,
                         ::testing::Values(tkeycase{"general|changedate", Qt::Key_Return, "str_saveconfirm", false},
                                           tkeycase{"general|changedate", Qt::Key_Enter, "str_saveconfirm", false},
                                           tkeycase{"general|changedate", Qt::Key_Escape, "str_closeform", true},
                                           tkeycase{"general|changepassword", Qt::Key_Escape, nullptr, true}));

} // namespace
