// The Tools menu and the manual, through the program. A tool typed into the
// options' external tools grid by keys and the options taken by OK puts a
// Tools menu before Help whose entry starts the tool's program with its
// parameters; a tool whose program is not there starts nothing and is told
// by its program's name; the tools' menu captions emptied, OK takes the Tools menu away.
// A clerk without the options right still has the Tools menu. Help > Help
// hands the desktop the manual of the current language from the program's
// folder, and says so when the file is not there.
#include "app/frmoptions.h"
#include "app/langtexts.h"
#include "support/userlogin.h"
#include "support/urlcatcher.h"
#include "tests/walks/programwalk.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>
#include <QUrl>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

class ToolsMenuWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        ProgramWalk::TearDown();
        dropaccount(clerk);
    }
    // The Tools entry of the menu bar (null while there is none) and the
    // entry that follows it.
    QAction *toolsentry(QAction **next = nullptr) const
    {
        const QList<QAction *> top = main->menuBar()->actions();
        for (qsizetype i = 0; i < top.size(); ++i)
            if (top[i]->objectName() == QLatin1String("tools")) {
                if (next)
                    *next = i + 1 < top.size() ? top[i + 1] : nullptr;
                return top[i];
            }
        return nullptr;
    }
    // A cell of the external tools grid clicked and `text` typed over what
    // it held, taken by Tab.
    void typetool(QTableWidget *grid, int row, int column, const QString &text)
    {
        grid->scrollToItem(grid->item(row, column));
        const QRect cell = grid->visualItemRect(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && grid->isAncestorOf(editor)) << column;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The options opened from the menu on the external tools page.
    QTableWidget *toolsgrid()
    {
        openmenu<tfrmoptionsfo>("general|options");
        EXPECT_TRUE(options->isVisible());
        clicktab(options->tpagecontrol, options->tpagecontrol->indexOf(options->wexternal));
        return options->findChild<QTableWidget *>(QStringLiteral("wtools"));
    }
    void clickok()
    {
        auto *ok = options->findChild<QPushButton *>(QStringLiteral("btnok"));
        ASSERT_NE(ok, nullptr);
        activate(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QApplication::processEvents();
    }
    QString clerk;
};

TEST_F(ToolsMenuWalk, AToolTypedIntoTheOptionsIsStartedFromTheToolsMenuAlsoByAClerk)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(toolsentry(), nullptr);
    const QString touch = QStringLiteral("/usr/bin/touch");
    ASSERT_TRUE(QFile::exists(touch));
    const QString made = appdir.filePath(QStringLiteral("made by the tool"));

    QTableWidget *grid = toolsgrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    typetool(grid, 0, 0, QStringLiteral("Touch it"));
    typetool(grid, 0, 1, touch);
    typetool(grid, 0, 2, QLatin1Char('"') + made + QLatin1Char('"'));
    ASSERT_EQ(grid->rowCount(), 2);
    typetool(grid, 1, 0, QStringLiteral("Not there"));
    typetool(grid, 1, 1, appdir.filePath(QStringLiteral("no such program")));
    ASSERT_EQ(grid->rowCount(), 3);
    ztest::screenshot(main.get(), QStringLiteral("tools-grid"));
    // OK asks first; Cancel in the question leaves the menu as it was
    answer = QMessageBox::Cancel;
    messages.clear();
    clickok();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(s(messages[0]), s(getstr(QStringLiteral("str_saveconfirm"))));
    EXPECT_EQ(toolsentry(), nullptr);
    EXPECT_TRUE(options->isVisible());
    answer = QMessageBox::Yes;
    clickok();
    EXPECT_FALSE(options->isVisible());

    QAction *next = nullptr;
    QAction *tools = toolsentry(&next);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(next, main->mainmenu()->find(QStringLiteral("help")));
    EXPECT_EQ(s(tools->text()), s(getlabel(QStringLiteral("lbl_tools"))));
    ASSERT_TRUE(tools->menu());
    const QList<QAction *> entries = tools->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(s(entries[0]->text()), "Touch it");
    EXPECT_EQ(s(entries[1]->text()), "Not there");

    auto run = [&](int entry) {
        QAction *a = toolsentry()->menu()->actions().at(entry);
        EXPECT_TRUE(a->isVisible() && a->isEnabled());
        a->trigger();
        QApplication::processEvents();
    };
    messages.clear();
    run(1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages[0].indexOf(appdir.filePath(QStringLiteral("no such program"))), -1) << s(messages[0]);
    messages.clear();
    run(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(made); }, 10000)) << s(made);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    ASSERT_TRUE(QFile::remove(made));

    // a clerk without the options keeps the Tools menu
    clerk = QStringLiteral("ct") + QString::number(::getpid());
    const QString pw = QStringLiteral("clerk 8");
    ztest::saveprogramuser(frmoptionsfo->wmysql, user, clerk, pw, {{QStringLiteral("001006"), QStringLiteral("False")}});
    ASSERT_TRUE(relogin(clerk, pw)) << s(messages.join(u'\n'));
    ASSERT_EQ(s(frmoptionsfo->wmysql.UserName), s(clerk));
    QAction *opts = main->mainmenu()->find(QStringLiteral("general|options"));
    EXPECT_FALSE(opts && opts->isVisible() && opts->isEnabled());
    ASSERT_NE(toolsentry(), nullptr);
    run(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(made); }, 10000)) << s(made);

    // the first user again: the two captions emptied, OK: no Tools menu
    ASSERT_TRUE(relogin(user, password)) << s(messages.join(u'\n'));
    grid = toolsgrid();
    ASSERT_NE(grid, nullptr);
    typetool(grid, 0, 0, QString());
    typetool(grid, 1, 0, QString());
    answer = QMessageBox::Yes;
    clickok();
    EXPECT_EQ(toolsentry(), nullptr);
}

// Help > Help: the manual of the language in use, zomrel_v4_<id>.pdf of the
// program's folder, handed to the desktop; a manual that is not there is
// told by its path, and nothing is handed on.
TEST_F(ToolsMenuWalk, HelpOpensTheManualOfTheLanguageInUse)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    turlcatcher desktop({QStringLiteral("file")});
    const QString english = appdir.filePath(QStringLiteral("zomrel_v4_en.pdf"));
    auto help = [this] {
        QAction *entry = main->mainmenu()->find(QStringLiteral("help|help"));
        ASSERT_TRUE(entry && entry->isVisible() && entry->isEnabled());
        messages.clear();
        entry->trigger();
        QApplication::processEvents();
    };
    help();
    EXPECT_TRUE(desktop.opened.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages[0].indexOf(english), -1) << s(messages[0]);

    for (const char *id : {"en", "id"}) {
        QFile f(appdir.filePath(QStringLiteral("zomrel_v4_%1.pdf").arg(QLatin1String(id))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    help();
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(s(desktop.opened[0]), s(QUrl::fromLocalFile(english).toString()));

    // Indonesian chosen by keys in the options: its manual
    openmenu<tfrmoptionsfo>("general|options");
    auto *lang = options->findChild<QComboBox *>(QStringLiteral("wlang"));
    ASSERT_NE(lang, nullptr);
    pickrow(lang, lang->findText(QStringLiteral("Indonesia")));
    help();
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(s(desktop.opened[1]),
              s(QUrl::fromLocalFile(appdir.filePath(QStringLiteral("zomrel_v4_id.pdf"))).toString()));
    pickrow(lang, lang->findText(QStringLiteral("english-standard")));
}

} // namespace
