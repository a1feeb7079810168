#pragma once
// The whole program on a fresh demo company, driven as a user drives it:
// the company made by the creation code from the shipped demo script, the
// forms registered and the main window started as the program starts
// them, the login window filled in and confirmed, windows opened from the
// main menu, keys pressed where the focus is, and pictures of what the
// user sees (ZOMREL_SCREENSHOTS). Every message box is answered by
// `answer` and its text kept in `messages`.
#include <QMenu>

#include "admin/adminforms.h"
#include "admin/createdb.h"
#include "admin/frmlogin.h"
#include "app/frmoptions.h"
#include "app/main.h"
#include "app/mainmenu.h"
#include "consignment/consignforms.h"
#include "dataentry/docframe.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/frmselectcommon.h"
#include "dataentry/frmselectmaster.h"
#include "dataentry/qvdbbuttondialogs.h"
#include "finance/financeforms.h"
#include "inventory/inventoryforms.h"
#include "kit/apppath.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterforms.h"
#include "masterdata/parties.h"
#include "masterdata/products.h"
#include "payroll/payrollforms.h"
#include "pos/frmsalespos.h"
#include "purchasing/purchaseforms.h"
#include "reports/reportframe.h"
#include "rental/rentalforms.h"
#include "sales/salesforms.h"
#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/testpaths.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace ztest {

class ProgramWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = QStringLiteral("ztwalk%1").arg(::getpid());
        user = QStringLiteral("ztw%1").arg(::getpid());
        const auto &sp = serverParams();
        tnewdatabase p;
        p.server = QString::fromStdString(sp.host);
        p.port = sp.port;
        p.adminuser = QString::fromStdString(sp.user);
        p.adminpassword = QString::fromStdString(sp.password);
        p.database = db;
        p.templatefile = zomreltest::stagedPath("/db/template/demo.sql");
        p.dbuser = user;
        p.dbpassword = password;
        p.dbverify = password;
        kit::tmysqlconnection c;
        createdatabase(c, p);
        ASSERT_TRUE(appdir.isValid());
        for (const char *sub : {"lang", "themes", "report", "transaction", "audio", "db"})
            QFile::link(zomreltest::stagedPath("/") + QLatin1String(sub), appdir.filePath(QLatin1String(sub)));
        QDir().mkpath(appdir.filePath(QStringLiteral("config")));
        kit::setapppath(appdir.path() + QLatin1Char('/'));
        kit::SoundPlayer::instance().setenabled(false);
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return answer;
        });
    }
    void TearDown() override
    {
        main.reset();
        options.reset();
        destroyfinders();
        destroyselectmasters(); // the report windows' pickers
        destroyselectcommon();
        frmoptionsfo = nullptr;
        frmoptionsvar = nullptr;
        kit::setdialoghook({});
        kit::setapppath({});
        RawConnection raw;
        raw.exec("drop database if exists `" + db.toStdString() + "`");
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + user.toStdString() + "'@'" + h + "'");
    }
    // As the program starts, up to the main window logged in.
    void start()
    {
        options = std::make_unique<tfrmoptionsfo>();
        frmoptionsfo = options.get();
        frmoptionsvar = options.get();
        options->tstatfile1->readStat();
        options->loadlanguage();
        options->frmoptionsfo_oncreate();
        options->frmoptionsfo_onloaded();
        createfinders();
        registerdbbuttondialogs();
        registeradminforms();
        registermasterforms();
        registerproductforms();
        registerpartyforms();
        registersalesforms();
        registerposforms();
        registerinventoryforms();
        registerpurchaseforms();
        registerfinanceforms();
        registerreportforms();
        registerpayrollforms();
        registerconsignmentforms();
        registerrentalforms();
        main = std::make_unique<tmainfo>();
        main->resize(1280, 800);
        main->show();
        main->mainfo_onloaded();
        ASSERT_TRUE(frmloginfo);
        auto *login = static_cast<tfrmloginfo *>(frmloginfo.data());
        const auto &sp = serverParams();
        login->findChild<QLineEdit *>(QStringLiteral("wserver"))->setText(QString::fromStdString(sp.host));
        login->findChild<QSpinBox *>(QStringLiteral("wport"))->setValue(static_cast<int>(sp.port));
        login->findChild<QLineEdit *>(QStringLiteral("wuser"))->setText(user);
        login->findChild<QLineEdit *>(QStringLiteral("wpassword"))->setText(password);
        login->wdatabase_onbeforedropdown();
        login->findChild<QComboBox *>(QStringLiteral("wdatabase"))->setCurrentText(db);
        ASSERT_TRUE(login->btnlogin_onexecute()) << messages.join(u'\n').toStdString();
        QApplication::processEvents();
    }
    // The window a main-menu entry opens.
    template <class W> W *openmenu(const char *path)
    {
        QAction *entry = main->mainmenu()->find(QString::fromLatin1(path));
        EXPECT_NE(entry, nullptr) << path;
        if (!entry)
            return nullptr;
        EXPECT_TRUE(entry->isVisible() && entry->isEnabled()) << path;
        entry->trigger();
        QApplication::processEvents();
        W *w = main->findChild<W *>();
        if (w) {
            w->activateWindow();
            w->setFocus();
        }
        QApplication::processEvents();
        return w;
    }
    // The document window a menu entry opens, its approvals granted: the
    // one it opened anew, else the one of that name it showed again.
    tdocframefo *docwindow(const char *path, const char *name = nullptr)
    {
        QAction *entry = main->mainmenu()->find(QString::fromLatin1(path));
        EXPECT_NE(entry, nullptr) << path;
        if (!entry)
            return nullptr;
        const QList<tdocframefo *> before = main->findChildren<tdocframefo *>();
        entry->trigger();
        QApplication::processEvents();
        tdocframefo *w = name ? main->findChild<tdocframefo *>(QString::fromLatin1(name)) : nullptr;
        for (tdocframefo *f : main->findChildren<tdocframefo *>())
            if (!before.contains(f))
                w = f;
        if (w) {
            w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
            w->activateWindow();
            w->setFocus();
            QApplication::processEvents();
        }
        return w;
    }
    // The text a box shows: a line edit's, a choice's, a check box's state.
    static QString boxtext(QWidget *box)
    {
        if (auto *e = qobject_cast<QLineEdit *>(box))
            return e->text();
        if (auto *c = qobject_cast<QComboBox *>(box))
            return c->currentText();
        if (auto *c = qobject_cast<QCheckBox *>(box))
            return c->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        return {};
    }
    // A key where the focus is (the window when nothing in it has it).
    void key(QWidget *window, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *at = QApplication::focusWidget();
        if (!at || !window->isAncestorOf(at))
            at = window;
        QTest::keyClick(at, k, mods);
        QApplication::processEvents();
    }
    // The window of `w` made active again (a closed dialog leaves none
    // active without a window manager).
    static void activate(QWidget *w)
    {
        QWidget *top = w->window();
        if (QApplication::activeWindow() != top) {
            top->activateWindow();
            QTest::qWaitForWindowActive(top, 1000);
        }
    }
    // A key of the window's bar: the window made active, the focus put on
    // it unless it is inside it already.
    void barkey(QWidget *window, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        activate(window);
        if (!window->isAncestorOf(QApplication::focusWidget()))
            window->setFocus();
        key(window, k, mods);
    }
    // Text typed into a box, left with Tab.
    void typetab(QWidget *window, QWidget *box, const char *text)
    {
        ASSERT_NE(box, nullptr) << text;
        type(box, QString::fromLatin1(text));
        key(window, Qt::Key_Tab);
    }
    // The empty grid of a new document clicked: its first line starts.
    void firstline(kit::DbGrid *grid)
    {
        activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QApplication::processEvents();
        ASSERT_EQ(grid->model()->rowCount(), 1) << messages.join(u'\n').toStdString();
    }
    static void type(QWidget *editor, const QString &text)
    {
        activate(editor);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier); // over what the box held
        QTest::keyClicks(editor, text);
        QApplication::processEvents();
    }
    // Text typed into a grid cell as a user does: the cell made current,
    // its editor opened (F2), the old text selected, the new typed, Return.
    static bool typecell(kit::DbGrid *grid, int row, const char *field, const QString &text)
    {
        int column = -1;
        for (int c = 0; c < grid->columnCountDefined(); ++c)
            if (grid->column(c).field == QLatin1String(field))
                column = c;
        if (column < 0)
            return false;
        const QModelIndex at = grid->gridmodel().index(row, column);
        activate(grid);
        grid->setFocus();
        grid->setCurrentIndex(at);
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        if (!editor || editor == grid) { // as a double click opens it
            grid->edit(at);
            QApplication::processEvents();
            editor = QApplication::focusWidget();
        }
        if (!editor || editor == grid) // the window opened the cell's editor itself
            for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
                if (e->isVisible()) {
                    editor = e;
                    e->setFocus();
                }
        if (!editor || editor == grid) {
            ADD_FAILURE() << "no editor for " << field << " in row " << row << " (focus: "
                          << (editor ? editor->metaObject()->className() : "none") << ")";
            return false;
        }
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    // A new line started as the user starts one: Ctrl+Insert in the grid
    // (the grid taking the focus empty starts the first by itself).
    static void newline(kit::DbGrid *grid)
    {
        activate(grid);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // The next modal prompt (a number asked for) answered by typing `text`
    // and Return, once it shows.
    static void answerprompt(const QString &text, int tries = 100)
    {
        QTimer::singleShot(30, [text, tries] {
            QWidget *modal = QApplication::activeModalWidget();
            QLineEdit *edit = modal ? modal->findChild<QLineEdit *>() : nullptr;
            if (!edit) {
                if (tries > 0)
                    answerprompt(text, tries - 1);
                return;
            }
            edit->setFocus();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
    void shot(const char *name) { screenshot(main.get(), QString::fromLatin1(name)); }
    std::string value(const std::string &sql)
    {
        RawConnection raw(db.toStdString());
        return raw.value(sql);
    }
    void exec(const std::string &sql)
    {
        RawConnection raw(db.toStdString());
        raw.exec(sql);
    }
    // The text of a PDF file, laid out.
    static QString pdftext(const QString &file)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    // Keeps a copy of a printout beside the pictures.
    static void keep(const QString &file)
    {
        if (qEnvironmentVariableIsSet("ZOMREL_SCREENSHOTS"))
            QFile::copy(file, qEnvironmentVariable("ZOMREL_SCREENSHOTS") + QLatin1Char('/') +
                                  file.section(QLatin1Char('/'), -1));
    }

    QString db, user;
    const QString password = QStringLiteral("walk pass 1");
    QTemporaryDir appdir;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::unique_ptr<tfrmoptionsfo> options;
    std::unique_ptr<tmainfo> main;
};

} // namespace ztest
