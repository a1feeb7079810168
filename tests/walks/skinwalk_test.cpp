// The theme editor reached as a person reaches it: General > Options, the
// theme button, and in the editor "Save As...", whose name dialog is typed
// into by keys. A name taken by Return or OK writes the theme under that
// name in the themes folder; Escape or Cancel writes nothing.
#include "app/frmchangeskin.h"
#include "app/startup.h"
#include "kit/qvskin.h"
#include "tests/walks/programwalk.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class SkinWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        // A themes folder of the walk's own (the shared one is the staged
        // data's): the shipped themes copied in.
        const QString themes = appdir.filePath(QStringLiteral("themes"));
        QFile::remove(themes);
        ASSERT_TRUE(QDir().mkpath(themes));
        const QDir shipped(zomreltest::stagedPath("/themes"));
        for (const QString &f : shipped.entryList({QStringLiteral("*.thm")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(f), themes + QLatin1Char('/') + f)) << s(f);
    }
    void TearDown() override
    {
        skin.setactive(false);
        ProgramWalk::TearDown();
    }
    QString themefile(const char *name) const { return appdir.filePath(QStringLiteral("themes/%1.thm").arg(name)); }
    // The theme editor opened from the options window's button, `act` run
    // on it, then closed by its Close button.
    void ineditor(const std::function<void(QWidget &editor)> &act)
    {
        bool closed = false;
        onmodal([&](QWidget &editor) {
            auto *close = editor.findChild<QPushButton *>(QStringLiteral("btnclose"));
            if (!qobject_cast<tfrmchangeskinfo *>(&editor) || !close)
                return false;
            activate(&editor);
            act(editor);
            QTest::mouseClick(close, Qt::LeftButton);
            QApplication::processEvents();
            closed = !editor.isVisible();
            return true;
        });
        auto *button = options->findChild<QPushButton *>(QStringLiteral("btntheme"));
        ASSERT_NE(button, nullptr);
        activate(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(closed);
    }
    // "Save As..." clicked in the editor; its name dialog typed into and
    // left by `how`: "return", "ok", "escape" or "cancel".
    static void saveas(QWidget &editor, const QString &name, const char *how)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *dialog = qobject_cast<QInputDialog *>(&modal);
            if (!dialog)
                return false;
            shown = true;
            activate(dialog);
            auto *edit = dialog->findChild<QLineEdit *>();
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return true;
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, name);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            const std::string h = how;
            if (h == "return")
                QTest::keyClick(edit, Qt::Key_Return);
            else if (h == "escape")
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                QTest::mouseClick(buttons->button(h == "ok" ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                                  Qt::LeftButton);
            QApplication::processEvents();
            return true;
        });
        auto *button = editor.findChild<QPushButton *>(QStringLiteral("btnsaveas"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(shown) << how;
    }
    kit::tqvskin skin;
};

TEST_F(SkinWalk, SaveAsWritesTheThemeUnderTheTypedNameOnlyWhenTheNameIsTaken)
{
    start();
    // as the program's start wires the options window to the theme
    connectskin(*options, skin);
    ASSERT_EQ(s(startskin(skin, QStringLiteral("sandstone"))), "");
    openmenu<tfrmoptionsfo>("general|options");
    ASSERT_TRUE(options->isVisible());
    const QByteArray shipped = [this] {
        QFile f(themefile("sandstone"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(shipped.isEmpty());

    struct tcase {
        const char *name, *how;
        bool written;
    } const cases[] = {{"byreturn", "return", true},
                       {"byok", "ok", true},
                       {"byescape", "escape", false},
                       {"bycancel", "cancel", false}};
    ineditor([&](QWidget &editor) {
        for (const tcase &c : cases)
            saveas(editor, QString::fromLatin1(c.name), c.how);
    });
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(QFile::exists(themefile(c.name)), c.written);
        if (!c.written)
            continue;
        kit::tqvskin copy;
        copy.setfilename(themefile(c.name));
        EXPECT_NO_THROW(copy.loadtheme());
    }
    // the theme saved under another name is the one edited from now on;
    // the shipped file is as it was
    EXPECT_EQ(s(skin.filename()), s(themefile("byok")));
    QFile f(themefile("sandstone"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), shipped);
}

} // namespace
