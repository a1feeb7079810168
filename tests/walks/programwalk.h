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
#include "dataentry/qvdbbuttons.h"
#include "finance/financeforms.h"
#include "inventory/inventoryforms.h"
#include "kit/apppath.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/dialogs.h"
#include "kit/sound.h"
#include "kit/text/format.h"
#include "kit/widgets/dateedit.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "masterdata/employees.h"
#include "masterdata/masterforms.h"
#include "masterdata/parties.h"
#include "masterdata/products.h"
#include "masterdata/ruleframe.h"
#include "payroll/frmprocesssalaries.h"
#include "payroll/payrollforms.h"
#include "pos/frmsalespos.h"
#include "purchasing/purchaseforms.h"
#include "reporting/engine/kelvopreviewform.h"
#include "reports/reportframe.h"
#include "rental/frmrenttrans.h"
#include "rental/frmstartrent.h"
#include "rental/rentalforms.h"
#include "sales/inputqtybarcode.h"
#include "sales/forms/salesforms.h"
#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/testpaths.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <iostream>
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
        p.templatefile = companytemplate();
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
    // The script the company is made from.
    virtual QString companytemplate() const { return zomreltest::stagedPath("/db/template/demo.sql"); }
    void TearDown() override
    {
        delete watchowner().data();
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
        dropaccount(user);
    }
    // The server account `name` (a clerk a walk made) gone from every host
    // it may have been made for; nothing for an empty name.
    static void dropaccount(const QString &name)
    {
        if (name.isEmpty())
            return;
        RawConnection raw;
        for (const char *h : {"localhost", "127.0.0.1", "%"})
            raw.exec("drop user if exists '" + name.toStdString() + "'@'" + h + "'");
    }
    // As the program starts, up to the main window logged in (or, with
    // `loggedin` false, up to the login confirmed, whatever came of it).
    void start(bool loggedin = true)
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
        registerkeyboard();      // as the program's start: the screen keyboard's switch
        registerinputqtykeypad(); // and the sales keypad the other document windows open
        registeradminforms();
        registermasterforms();
        registerruleforms();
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
        // the server, port, user and password typed; the database list
        // opened by a click (which fills it) and the company picked in it
        // by typing its name and Return; Return in the window logs in
        type(login->findChild<QLineEdit *>(QStringLiteral("wserver")), QString::fromStdString(sp.host));
        type(login->findChild<QSpinBox *>(QStringLiteral("wport")), QString::number(sp.port));
        type(login->findChild<QLineEdit *>(QStringLiteral("wuser")), user);
        type(login->findChild<QLineEdit *>(QStringLiteral("wpassword")), password);
        auto *database = login->findChild<QComboBox *>(QStringLiteral("wdatabase"));
        activate(database);
        QTest::mouseClick(database, Qt::LeftButton);
        QApplication::processEvents();
        const int at = database->findText(db);
        ASSERT_GE(at, 0) << db.toStdString();
        if (QAbstractItemView *list = database->view(); list && list->isVisible()) {
            const QModelIndex item = list->model()->index(at, database->modelColumn());
            list->scrollTo(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        } else {
            database->setFocus();
            QTest::keyClicks(database, db);
        }
        QApplication::processEvents();
        ASSERT_EQ(database->currentText(), db);
        QPointer<QWidget> open(login);
        activate(login);
        database->setFocus();
        QTest::keyClick(database, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(!loggedin || !open || !open->isVisible()) << messages.join(u'\n').toStdString();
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
    // The document window a menu entry opens: the one it opened anew, else
    // the one of that name it showed again.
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
    // Whether `target` may take a key or a click now: not while a modal
    // window other than its own is up. A key sent by the walk is not held
    // back by the modal box as a person's is, so it would reach the window
    // behind (an Escape meant for a box coming up closing the window the
    // walk goes on using); the step fails instead, naming the box.
    static bool nomodalbehind(QWidget *target)
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !target || modal == target->window() || modal->isAncestorOf(target))
            return true;
        ADD_FAILURE() << "a key for " << target->metaObject()->className() << " \""
                      << target->objectName().toStdString() << "\" while the modal "
                      << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString()
                      << "\" is up in front of it";
        return false;
    }
    // A key where the focus is (the window when nothing in it has it).
    void key(QWidget *window, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (!nomodalbehind(window))
            return;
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
            (void)QTest::qWaitForWindowActive(top, 5000); // a loaded machine takes its time
        }
        // A modal box: the focus waited for in it too, since until it comes
        // a key's shortcuts are those of the window that still has it.
        if (top->isModal() || QApplication::activeModalWidget() == top)
            (void)QTest::qWaitFor([top] { return focusin(*top); }, 15000);
    }
    // Whether the focus is in `top`'s window (or nowhere).
    static bool focusin(QWidget &top)
    {
        QWidget *f = QApplication::focusWidget();
        return !f || f->window() == top.window();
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
        if (!nomodalbehind(editor))
            return;
        activate(editor);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier); // over what the box held
        QTest::keyClicks(editor, text);
        QApplication::processEvents();
    }
    // A drop-down's row chosen with the keyboard: Home, then Down `row` times.
    static void pickrow(QComboBox *box, int row)
    {
        ASSERT_NE(box, nullptr);
        activate(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(box->currentIndex(), row);
    }
    // The entry of a drop-down of `window` whose text is `text`, chosen by
    // the keys, the box left with Tab.
    void pickentry(QWidget *window, const char *name, const char *text)
    {
        auto *list = window->findChild<QComboBox *>(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        const int at = list->findText(QString::fromLatin1(text));
        ASSERT_GE(at, 0) << text << " not in " << name;
        pickrow(list, at);
        key(window, Qt::Key_Tab);
    }
    // A drop-down's entry of data `id` chosen by typing its text.
    static void choose(QComboBox *box, const char *id)
    {
        const int at = box->findData(QString::fromLatin1(id));
        ASSERT_GE(at, 0) << id;
        activate(box);
        box->setFocus();
        // The box finds by what is typed within the keyboard interval of
        // the key before; a loaded machine may type slower than that, so
        // the interval is widened after the first key (which still starts
        // a search of its own) and put back.
        const QString text = box->itemText(at);
        QTest::keyClicks(box, text.left(1));
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(60000);
        QTest::keyClicks(box, text.mid(1));
        QApplication::setKeyboardInputInterval(interval);
        QApplication::processEvents();
        EXPECT_EQ(box->currentData().toString().toStdString(), id);
    }
    // A button of the window's bar (its shown one) clicked with the mouse.
    static void clickbar(QWidget *w, const char *button)
    {
        QWidget *b = nullptr;
        for (auto *t : w->findChildren<QAbstractButton *>(QString::fromLatin1(button)))
            if (t->isVisible())
                b = t;
        ASSERT_NE(b, nullptr) << button;
        activate(w);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A page of a tab box clicked on its tab.
    static void clicktab(QTabWidget *tabs, int page)
    {
        activate(tabs);
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        QApplication::processEvents();
        EXPECT_EQ(tabs->currentIndex(), page);
    }
    // A date (and time) typed into a date box section by section, as the
    // user goes from one to the next, the box left with Tab.
    void typedatetime(QWidget *window, QDateTimeEdit *box, const QDateTime &when)
    {
        activate(box);
        box->setFocus();
        for (int i = 0; i < box->sectionCount(); ++i) {
            const QDateTimeEdit::Section section = box->sectionAt(i);
            const char *format = section == QDateTimeEdit::DaySection        ? "dd"
                                 : section == QDateTimeEdit::MonthSection    ? "MM"
                                 : section == QDateTimeEdit::YearSection     ? "yyyy"
                                 : section == QDateTimeEdit::HourSection     ? "HH"
                                 : section == QDateTimeEdit::MinuteSection   ? "mm"
                                 : section == QDateTimeEdit::SecondSection   ? "ss"
                                                                             : nullptr;
            if (!format)
                continue;
            box->setSelectedSection(section);
            QTest::keyClicks(box, when.toString(QString::fromLatin1(format)));
        }
        key(window, Qt::Key_Tab);
        EXPECT_EQ(box->dateTime().date(), when.date()) << box->objectName().toStdString();
    }
    // A date typed into a date box as a person does: a click into the box
    // (which selects the date it shows), the date's digits in the edit
    // format of the options (no separators: "280127" for "dd-mm-yy"), Tab.
    void typedate(QWidget *window, kit::DateEdit *box, const QDate &when)
    {
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 4, box->height() / 2));
        QApplication::processEvents();
        EXPECT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        QTest::keyClicks(box, datedigits(box->editPicture(), when));
        key(window, Qt::Key_Tab);
        EXPECT_EQ(box->date(), when) << box->objectName().toStdString();
    }
    // A moment typed into a box of a moment the same way: a click, the
    // date's digits day first and the time's ("280127190000" for
    // "dd-mm-yy hh:nn:ss"), Tab; a box of a time of day takes the time's
    // digits alone. A box of dates alone takes the date.
    void typedatetime(QWidget *window, kit::DateEdit *box, const QDateTime &when)
    {
        if (!box->holdsTime()) {
            typedate(window, box, when.date());
            return;
        }
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 4, box->height() / 2));
        QApplication::processEvents();
        EXPECT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        EXPECT_EQ(box->selectedText(), box->text()) << "the click selects the whole moment";
        const QDateTime typed = box->kind() == kit::DateEdit::Kind::Time ? QDateTime(box->date(), when.time()) : when;
        QTest::keyClicks(box, datedigits(box->editPicture(), typed));
        key(window, Qt::Key_Tab);
        EXPECT_EQ(box->dateTime(), typed) << box->objectName().toStdString() << " " << box->text().toStdString();
    }
    // A date written in an edit format as typed: its digits only, where
    // the format writes it in digits.
    static QString datedigits(const QString &picture, const QDate &when)
    {
        return datedigits(picture, QDateTime(when, QTime(0, 0)));
    }
    static QString datedigits(const QString &picture, const QDateTime &when)
    {
        const QString text = kit::formatDateTime(when, picture);
        QString digits;
        for (const QChar c : text)
            if (c.isDigit())
                digits += c;
            else if (c.isLetter())
                return text;
        return digits;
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
        if (!clickcell(grid, row, column)) {
            ADD_FAILURE() << "cannot click " << field << " in row " << row;
            return false;
        }
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        if (!editor || editor == grid) { // a double click opens it
            const QModelIndex at = grid->gridmodel().index(row, column);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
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
        if (!qobject_cast<QComboBox *>(editor)) // a list is searched by what is typed
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    // A click on a cell of the grid (column -1: the row's first shown
    // cell), scrolled to it first as the user does; true when it became
    // the current cell. A cell editor open in the grid is left first (Esc).
    static bool clickcell(kit::DbGrid *grid, int row, int column = -1)
    {
        for (int c = 0; column < 0 && c < grid->columnCountDefined(); ++c)
            if (!grid->isColumnHidden(c))
                column = c;
        if (column < 0 || row < 0 || row >= grid->model()->rowCount())
            return false;
        activate(grid);
        if (QWidget *f = QApplication::focusWidget(); f && f != grid && grid->isAncestorOf(f)) {
            QTest::keyClick(f, Qt::Key_Escape);
            QApplication::processEvents();
        }
        const QModelIndex at = grid->model()->index(row, column);
        grid->scrollTo(at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
        QApplication::processEvents();
        return grid->currentIndex() == at;
    }
    // The row of a list or grid that shows `text` in one of its cells
    // clicked (scrolled to first), as the user picks it; false when no
    // shown cell holds it.
    static bool clickrow(QAbstractItemView *view, const QString &text)
    {
        QAbstractItemModel *m = view->model();
        auto *table = qobject_cast<QTableView *>(view);
        for (int r = 0; m && r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex at = m->index(r, c);
                if ((table && table->isColumnHidden(c)) || at.data(Qt::DisplayRole).toString() != text)
                    continue;
                activate(view);
                view->scrollTo(at);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
                QApplication::processEvents();
                return view->currentIndex().row() == r;
            }
        return false;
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
    // A page of a bar's page box picked as a person does: the box clicked
    // (its list of pages opens), the entry `entry` ("First", "Last" or a
    // page number) reached with the arrow keys and Return. False when the
    // list did not open or holds no such entry.
    static bool pickpage(tqvdbbutton *bar, const QString &entry)
    {
        QComboBox *box = bar ? bar->pagebox() : nullptr;
        if (!box || !box->isVisible())
            return false;
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
        QAbstractItemView *list = box->view();
        if (!list || !list->isVisible())
            return false;
        const int at = box->findText(entry);
        if (at < 0) {
            QTest::keyClick(list, Qt::Key_Escape);
            QApplication::processEvents();
            return false;
        }
        const int from = std::max(0, list->currentIndex().row());
        for (int i = from; i != at; i += at > from ? 1 : -1)
            QTest::keyClick(list, at > from ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    // The next modal prompt (a number asked for) answered by typing `text`
    // and Return, once it shows.
    static void answerprompt(const QString &text)
    {
        onmodal([text](QWidget &modal) {
            QLineEdit *edit = modal.findChild<QLineEdit *>();
            if (!edit)
                return false;
            edit->setFocus();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
            return true;
        });
    }
    // `act` run on the modal window once one shows: looked for every 30 ms,
    // `tries` times at the most, until `act` finds in it what it works
    // (true); no more once `context` is gone.
    // The owner of the watches started without a context of their own: it
    // ends with the walk, so a watch that saw no dialog never acts in the
    // next walk (on a fixture and locals that are gone).
    static QPointer<QObject> &watchowner()
    {
        static QPointer<QObject> owner;
        if (!owner)
            owner = new QObject(qApp);
        return owner;
    }
    // `act` run once a modal window is up (looked for every 30 ms from now,
    // up to `tries` times: a loaded machine may take a while to bring it
    // up), and no more once `step` goes. `dialog`, when given, names the
    // window looked for.
    static void whenup(QObject &step, std::function<void()> act, std::function<QWidget *()> dialog = {},
                       int tries = 300)
    {
        onmodal([act = std::move(act), dialog = std::move(dialog)](QWidget &modal) {
            if (dialog && &modal != dialog())
                return false;
            act();
            return true;
        }, tries, &step);
    }
    static void onmodal(std::function<bool(QWidget &modal)> act, int tries = 100, QObject *context = nullptr)
    {
        QTimer::singleShot(30, context ? context : watchowner().data(), [act = std::move(act), tries, context] {
            QWidget *modal = QApplication::activeModalWidget();
            if ((!modal || !act(*modal)) && tries > 0)
                onmodal(act, tries - 1, context);
        });
    }
    // F6 on a saved document: its print dialog closed with Escape prints
    // nothing (no preview or other window comes up), the document stays as
    // saved, and the window keeps its keys: F1 starts the next, F4 ends it.
    void printescaped(QWidget *w, kit::DataSet *h)
    {
        auto shown = [] {
            int n = 0;
            for (QWidget *t : QApplication::topLevelWidgets())
                n += t->isVisible() ? 1 : 0;
            return n;
        };
        auto focusname = [] {
            QWidget *f = QApplication::focusWidget();
            return f ? f->objectName().toStdString() + " " + f->metaObject()->className() : std::string("(none)");
        };
        const int windows = shown();
        std::string dialog;
        bool closed = false;
        QObject looking; // no more looking once this walk step is over
        onmodal([&dialog, &closed](QWidget &modal) {
            dialog = modal.metaObject()->className();
            activate(&modal);
            QWidget *at = QApplication::focusWidget();
            QTest::keyClick(at && modal.isAncestorOf(at) ? at : &modal, Qt::Key_Escape);
            QApplication::processEvents();
            closed = !modal.isVisible();
            return true;
        }, 100, &looking);
        messages.clear();
        answer = QMessageBox::No; // a tax invoice offered after it: No
        barkey(w, Qt::Key_F6);
        (void)QTest::qWaitFor([&dialog] { return !dialog.empty(); }, 3000);
        answer = QMessageBox::Yes;
        EXPECT_EQ(dialog, "kelvo::TKelvoDialog") << "F6: " << messages.join(u'\n').toStdString();
        EXPECT_TRUE(closed) << dialog << " stays open after Escape";
        EXPECT_EQ(shown(), windows) << "a window came up after Escape";
        EXPECT_FALSE(h->editing());
        QWidget *f = QApplication::focusWidget();
        EXPECT_TRUE(f && (f == w || w->isAncestorOf(f))) << "the keyboard went to " << focusname();
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(h->editing()) << focusname() << " " << messages.join(u'\n').toStdString();
        barkey(w, Qt::Key_F4);
        EXPECT_FALSE(h->editing()) << focusname() << " " << messages.join(u'\n').toStdString();
    }
    // The grid's rows as shown, "cell:cell:cell", one after another.
    static QString gridrows(kit::DbGrid *grid)
    {
        QStringList rows;
        QAbstractItemModel *m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    cells << m->index(r, c).data(Qt::DisplayRole).toString();
            rows << cells.join(u':');
        }
        return rows.join(u' ');
    }
    // A salary component typed into an employee of a group in the employee
    // list: the group's row clicked, the employee's, Down in the empty
    // components grid starts a row, the component's number typed on its
    // cell and Return, the amount typed on its cell and Return, Down posts
    // it and Escape drops the row Down started.
    void salarycomponent(const char *group, const char *employee, const char *salaryid, const char *amount)
    {
        auto *list = openmenu<tfrmemployeefo>("payroll|employees");
        ASSERT_NE(list, nullptr) << messages.join(u'\n').toStdString();
        ASSERT_TRUE(clickrow(list->gridgroup, QString::fromLatin1(group))) << gridrows(list->gridgroup).toStdString();
        QTest::qWait(700); // the employees follow their group
        QApplication::processEvents();
        ASSERT_TRUE(clickrow(list->wgrid, QString::fromLatin1(employee))) << gridrows(list->wgrid).toStdString();
        QTest::qWait(700); // the components follow the employee after half a second
        QApplication::processEvents();
        ASSERT_EQ(list->wpayroll->model()->rowCount(), 0);
        activate(list->wpayroll);
        list->wpayroll->setFocus();
        QTest::keyClick(list->wpayroll, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(list->wpayroll->model()->rowCount(), 1) << messages.join(u'\n').toStdString();
        ASSERT_TRUE(clickcell(list->wpayroll, 0, 0));
        QTest::keyClicks(list->wpayroll, QString::fromLatin1(salaryid));
        QApplication::processEvents();
        QWidget *box = QApplication::focusWidget();
        QTest::keyClick(box ? box : list->wpayroll, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(list->wpayroll->dataSet()->fieldByName(QStringLiteral("salaryid"))->asString().toStdString(),
                  salaryid);
        ASSERT_TRUE(clickcell(list->wpayroll, 0, 1));
        const QString digits = QString::fromLatin1(amount);
        QTest::keyClicks(list->wpayroll, digits.left(1)); // the first key opens the cell's editor
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), list->wpayroll);
        QTest::keyClicks(QApplication::focusWidget(), digits.mid(1));
        QApplication::processEvents();
        if (QWidget *at = QApplication::focusWidget())
            QTest::keyClick(at, Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyClick(list->wpayroll, Qt::Key_Down);
        QTest::keyClick(list->wpayroll, Qt::Key_Escape);
        QApplication::processEvents();
    }
    // The salary calculation window opened from the menu and a new run
    // started by F1, its division typed.
    tprocesssalariesfo *newsalaryrun(const char *division = "HO")
    {
        auto *w = openmenu<tprocesssalariesfo>("payroll|processsalaries");
        EXPECT_NE(w, nullptr) << messages.join(u'\n').toStdString();
        if (!w)
            return nullptr;
        barkey(w, Qt::Key_F1);
        EXPECT_TRUE(w->module().sqlperiod->editing()) << messages.join(u'\n').toStdString();
        typetab(w, w->wdivision, division);
        return w;
    }
    // The run's employee group: its "..." button clicked, the group's row
    // checked by Space in the list and OK clicked.
    void pickgroup(tprocesssalariesfo *w, const QString &group)
    {
        bool picked = false;
        QObject step; // the look ends with this step
        QTimer::singleShot(0, &step, [&] {
            auto *d = qobject_cast<tfrmselectcommonfo *>(QApplication::activeModalWidget());
            if (!d)
                return;
            QApplication::processEvents();
            if (clickrow(d->wgrid, group)) {
                QTest::keyClick(d->wgrid, Qt::Key_Space);
                picked = true;
            }
            QTest::mouseClick(d->btnok, Qt::LeftButton);
        });
        activate(w);
        QTest::mouseClick(w->btngroups, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(picked) << group.toStdString();
        EXPECT_EQ(w->wgroups->text(), group);
    }
    // The run's formula typed over what its box held (empty: the
    // employees' own components).
    static void typeformula(tprocesssalariesfo *w, const QString &formula)
    {
        activate(w);
        w->wexpression->setFocus();
        QTest::keyClick(w->wexpression, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->wexpression, Qt::Key_Delete);
        QTest::keyClicks(w->wexpression, formula);
        QApplication::processEvents();
    }
    // The run's Process clicked.
    static void processsalaries(tprocesssalariesfo *w)
    {
        activate(w);
        QTest::mouseClick(w->btnpost, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Two billiard tables of the rental desk, billed by the hour on a
    // service of 60,000 an hour, their group's check-out state `checkout`.
    void billiardtables(int checkout = 0)
    {
        exec("insert into product (id,aliasid,name,description,productgroup,category,groupunit,defunit,salesprice1,"
             "salesprice2,salesprice3,isactive,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,"
             "salesreturnacc) values ('SV-TBL','','Billiard table hour','','SERVICE',1,'HOUR','HOUR',60000,60000,"
             "60000,1,0,'13.001','51.001','21.004','41.001','41.002','41.003')");
        exec("insert into rentproductgroup (id,name,limitstart,limitend,mainunit,remainingunit,roundmethod,multiplier,"
             "minimumdelay,defcheckoutstatus) values ('BIL','Billiard','00:00:00','23:59:59',1,0,0,1,0,"
             + std::to_string(checkout) + ")");
        exec("insert into rentproduct (id,name,groupid,status,productid,productmainunit,productremainingunit,"
             "customerid,salesmanid,salesid,unlimited) values ('T1','Table 1','BIL',0,'SV-TBL','HOUR','HOUR','','','',"
             "0),('T2','Table 2','BIL',0,'SV-TBL','HOUR','HOUR','','','',0)");
    }
    // The start dialog's customer and salesman typed, its "unlimited" box
    // cleared by Space.
    void customerandsalesman(tfrmstartrentfo *d, const char *customer = "C0002", const char *salesman = "S001")
    {
        typetab(d, d->wcustomerid, customer);
        typetab(d, d->wsalesmanid, salesman);
        if (d->wunlimited->isChecked()) {
            d->wunlimited->setFocus();
            QTest::keyClick(d->wunlimited, Qt::Key_Space);
        }
    }
    // An item of the rental desk rented for `hours` hours: its row clicked,
    // F1, the start dialog's customer, salesman and duration typed, Return
    // for OK (a picture of the dialog taken as `picture`); the dialog seen.
    bool startrent(tfrmrenttransfo *w, const char *item, const char *hours, const char *customer = "C0002",
                   const char *picture = nullptr)
    {
        EXPECT_TRUE(clickrow(w->gridproduct, QString::fromLatin1(item))) << item;
        EXPECT_TRUE(w->btnnew->isEnabled());
        bool shown = false;
        QTimer::singleShot(50, w, [&] {
            tfrmstartrentfo *d = w->frmstartrentfo;
            shown = d->isVisible();
            customerandsalesman(d, customer);
            typetab(d, d->wdelay, hours);
            if (picture)
                screenshot(d, QString::fromLatin1(picture));
            d->wmemo->setFocus();
            QTest::keyClick(d->wmemo, Qt::Key_Return); // OK
        });
        activate(w->gridproduct);
        w->gridproduct->setFocus();
        key(w, Qt::Key_F1);
        return shown;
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
    // A product of the food group, counted in pieces and booked on the
    // demo company's goods accounts: its code and barcode, name, cost,
    // kind (1 a service), tax (1 the 11 % value added tax) and supplier.
    void foodproduct(const std::string &id, const std::string &barcode, const std::string &name, int cost,
                     int category = 0, int taxtype = 1, const std::string &supplier = "V0001")
    {
        exec("insert into product (id,aliasid,name,productgroup,category,groupunit,defunit,costprice,netpurchase,"
             "salesprice1,isactive,supplier,taxtype,inventoryacc,cogsacc,taxacc,salesacc,salesdiscacc,salesreturnacc,"
             "consignrevenueacc,consignexpenseacc) values ('" + id + "','" + barcode + "','" + name + "','FOOD'," +
             std::to_string(category) + ",'PCS','PCS'," + std::to_string(cost) + "," + std::to_string(cost) +
             ",9000,1,'" + supplier + "'," + std::to_string(taxtype) +
             ",'13.001','51.001','21.004','41.001','41.002','41.003','41.004','51.002')");
    }
    // The text of a PDF file, laid out.
    static QString pdftext(const QString &file)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    // A report printed to a PDF file as the user does it: `button` (a
    // report window's Process) clicked, "Save to PDF File" chosen with the
    // keys in the report's action dialog and OK clicked, the file's name
    // typed into the save box and Return. The file's text; empty, and a
    // failure, when no file was written. The text is shown in the test's
    // output too.
    QString printtopdf(QAbstractButton *button, const QString &name)
    {
        return printtopdf(name, [button] {
            activate(button);
            QTest::mouseClick(button, Qt::LeftButton);
        });
    }
    // The same after `print`, the keys or clicks that bring up the
    // report's action dialog.
    QString printtopdf(const QString &name, const std::function<void()> &print)
    {
        const QStringList texts = printtopdfs(name, print);
        EXPECT_LE(texts.size(), 1) << "more reports than one";
        return texts.value(0);
    }
    // The report's action dialog, once it is the modal window: the entry
    // whose text holds `entry` chosen in its list with the keys (Home, then
    // Down); false when `modal` is no action dialog. Whether the entry was
    // found goes to `chosen`.
    static bool chooseaction(QWidget &modal, const char *entry, bool *chosen = nullptr)
    {
        auto *actions = modal.findChild<QComboBox *>(QStringLiteral("cactions"));
        auto *ok = modal.findChild<QPushButton *>(QStringLiteral("btnok"));
        if (!actions || !ok)
            return false;
        activate(&modal);
        actions->setFocus();
        QTest::keyClick(actions, Qt::Key_Home);
        // down the list to the entry that names the file's kind
        const auto wanted = [actions, entry] { return actions->currentText().contains(QLatin1String(entry)); };
        for (int i = 0; i < actions->count() && !wanted(); ++i)
            QTest::keyClick(actions, Qt::Key_Down);
        if (chosen)
            *chosen = wanted();
        return true;
    }
    // A step that takes the report's action dialog: the entry holding
    // `entry` ("Printer", "Preview" ...) chosen by its keys, OK clicked.
    static std::function<bool(QWidget &)> printaction(const char *entry)
    {
        return [entry](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), "kelvo::TKelvoDialog") != 0)
                return false;
            bool chosen = false;
            EXPECT_TRUE(chooseaction(modal, entry, &chosen) && chosen) << entry;
            QTest::mouseClick(modal.findChild<QPushButton *>(QStringLiteral("btnok")), Qt::LeftButton);
            return true;
        };
    }
    // A step that takes the printer dialog by the key `k` (Return prints,
    // Escape prints nothing).
    static std::function<bool(QWidget &)> printerdialog(Qt::Key k = Qt::Key_Return)
    {
        return [k](QWidget &modal) {
            auto *d = qobject_cast<QDialog *>(&modal);
            if (!d || d->objectName() != QLatin1String("tpagesetupdlgfo"))
                return false;
            modalkey(*d, k);
            return true;
        };
    }
    // The report preview shown (the last one made), or null.
    static kelvo::TPreviewForm *shownpreview()
    {
        kelvo::TPreviewForm *preview = nullptr;
        for (auto *top : QApplication::allWidgets())
            if (auto *f = qobject_cast<kelvo::TPreviewForm *>(top); f && f->isVisible())
                preview = f;
        return preview;
    }
    // Ctrl+P in the preview shown, the modal windows that come answered by
    // `steps` (see script); one none of them takes is closed after a while,
    // and the walk fails. A second later any box still to come is up.
    void printfrompreview(kelvo::TPreviewForm *preview, std::deque<std::function<bool(QWidget &)>> steps)
    {
        seen.clear();
        QTimer watchdog;
        watchstuck(watchdog, true, 8000);
        script(std::move(steps), 60);
        activate(preview);
        preview->tscrollbox1->setFocus();
        QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
        settle();
        QTest::qWait(1000);
        settle();
    }
    // The file box that asks where to save, once it is the modal window:
    // the path `out` typed into its name box and Save clicked; false when
    // `modal` is no file box.
    static bool savebox(QWidget &modal, const QString &out)
    {
        auto *box = qobject_cast<QFileDialog *>(&modal);
        auto *file = box ? box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!file)
            return false;
        // (typed with the box active: the name box has the focus, so the
        // box lets go of the folders it picked in its list on the way)
        activate(box);
        file->setFocus();
        QTest::keyClicks(file, out);
        // The box fills the name's completion list while it reads the
        // folder, and a Return there may pick another name: the list is
        // closed with Escape when it shows, the name typed again when
        // it is no longer the one typed, and Save clicked once the box
        // takes the name (waiting a moment between tries).
        QPointer<QFileDialog> open(box);
        auto *buttons = box->findChild<QDialogButtonBox *>();
        QPushButton *take = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        const auto retype = [file, &out] {
            activate(file);
            file->setFocus();
            QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(file, out);
        };
        // The box saves what is picked in its list before the name
        // typed: something picked there is let go by typing the name
        // again.
        const auto saves = [box, &out] {
            const QStringList files = box->selectedFiles();
            return files.size() == 1 &&
                   QFileInfo(files.first()).absoluteFilePath() == QFileInfo(out).absoluteFilePath();
        };
        for (int i = 0; i < 100 && open && open->isVisible(); ++i) {
            if (QCompleter *c = file->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            else if (file->text() != out || !saves())
                retype();
            else if (QFile::exists(out))
                break; // Save would only ask to replace it: a watchdog closes the box
            else if (take && take->isEnabled())
                QTest::mouseClick(take, Qt::LeftButton);
            else if (i % 10 == 9)
                retype(); // the box judged the name before it had read the folder
            if (open && open->isVisible())
                QTest::qWait(50);
        }
        return true;
    }
    // A report saved to a file as the user does it: after `print`, the
    // entry of the report's action dialog whose text holds `entry` chosen
    // with the keys and OK clicked, the file's name (`name` with `suffix`)
    // typed into the save box and Return. The file's path; empty, and a
    // failure, when no file was written or more than one report came.
    QString savereport(const QString &name, const char *suffix, const char *entry, const std::function<void()> &print)
    {
        const QStringList files = savereports(name, suffix, entry, print);
        EXPECT_LE(files.size(), 1) << "more reports than one: " << files.join(u' ').toStdString();
        return files.value(0);
    }
    // The same for every report `print` runs, one after the other (the
    // first saved as name.suffix, the next as name-2.suffix ...): each
    // action dialog answered by its entry and OK, each save box by its
    // file's name. The files written, in the order they came; a failure
    // when none came or one was named and not written.
    QStringList savereports(const QString &name, const char *suffix, const char *entry,
                            const std::function<void()> &print)
    {
        const auto nth = [&](qsizetype n) {
            return appdir.filePath(name + (n ? QStringLiteral("-%1").arg(n + 1) : QString()) + QLatin1Char('.') +
                                   QLatin1String(suffix));
        };
        for (qsizetype n = 0; n < 8; ++n)
            QFile::remove(nth(n));
        QStringList named; // the files the save boxes were given
        QString pending;   // the name the next save box takes
        bool chosen = true, busy = false;
        QList<QPointer<QWidget>> taken; // the boxes answered (gone ones read null)
        // the boxes are looked for while this runs; one left open fails the
        // walk instead of holding it
        QObject running;
        std::string stuck;
        QTimer watchdog;
        watchdog.setInterval(60000);
        QObject::connect(&watchdog, &QTimer::timeout, &running, [&stuck] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                stuck += std::string(" ") + m->metaObject()->className();
                if (auto *e = m->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    stuck += " holding \"" + e->text().toStdString() + "\"";
                if (auto *d = qobject_cast<QDialog *>(m))
                    d->reject();
                else
                    m->close();
            }
        });
        QTimer looking;
        looking.setInterval(30);
        QObject::connect(&looking, &QTimer::timeout, &running, [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (busy || !m || taken.contains(QPointer<QWidget>(m)))
                return;
            busy = true; // the save box waits in an event loop of its own
            if (!pending.isEmpty()) {
                if (savebox(*m, pending)) {
                    taken << QPointer<QWidget>(m);
                    named << pending;
                    pending.clear();
                }
            } else {
                bool found = false;
                if (chooseaction(*m, entry, &found)) {
                    taken << QPointer<QWidget>(m);
                    chosen = chosen && found;
                    pending = nth(named.size());
                    QTest::mouseClick(m->findChild<QPushButton *>(QStringLiteral("btnok")), Qt::LeftButton);
                }
            }
            busy = false;
        });
        watchdog.start();
        looking.start();
        QWidget *was = QApplication::activeWindow();
        print();
        // the boxes closed leave no window active (no window manager): the
        // one the user printed from is active again
        QApplication::processEvents();
        if (was)
            activate(was);
        looking.stop();
        watchdog.stop();
        EXPECT_TRUE(stuck.empty()) << "left open:" << stuck;
        EXPECT_TRUE(chosen) << "an action dialog without the entry " << entry;
        EXPECT_TRUE(pending.isEmpty()) << "no save box after the action dialog";
        if (named.isEmpty())
            ADD_FAILURE() << "no action dialog: " << messages.join(u'\n').toStdString();
        QStringList written;
        for (const QString &out : named) {
            if (!QFile::exists(out)) {
                ADD_FAILURE() << "no " << out.toStdString() << ": " << messages.join(u'\n').toStdString();
                continue;
            }
            keep(out);
            written << out;
        }
        return written;
    }
    // The text of every report `print` runs, each saved to a PDF file
    // through its action dialog and save box (see savereports).
    QStringList printtopdfs(const QString &name, const std::function<void()> &print)
    {
        QStringList texts;
        for (const QString &pdf : savereports(name, "pdf", "PDF", print)) {
            texts << pdftext(pdf);
            std::cout << "---- " << pdf.section(u'/', -1).toStdString() << "\n" << texts.last().toStdString() << "\n";
        }
        return texts;
    }
    // Keeps a copy of a printout beside the pictures.
    static void keep(const QString &file)
    {
        if (qEnvironmentVariableIsSet("ZOMREL_SCREENSHOTS"))
            QFile::copy(file, qEnvironmentVariable("ZOMREL_SCREENSHOTS") + QLatin1Char('/') +
                                  file.section(QLatin1Char('/'), -1));
    }
    // General > Log Out answered Yes, then the user's name and password
    // typed into the login window and Return: true when it logged in.
    bool relogin(const QString &id, const QString &pw)
    {
        answer = QMessageBox::Yes;
        QAction *entry = main->mainmenu()->find(QStringLiteral("general|logout"));
        EXPECT_TRUE(entry && entry->isEnabled());
        if (!entry)
            return false;
        entry->trigger();
        QApplication::processEvents();
        // the windows the logout closed are gone before anything is looked
        // for again (a window closed but not yet deleted is still a child of
        // the main window)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *w = frmloginfo.data();
        EXPECT_TRUE(w && w->isVisible());
        if (!w)
            return false;
        type(w->findChild<QLineEdit *>(QStringLiteral("wuser")), id);
        auto *secret = w->findChild<QLineEdit *>(QStringLiteral("wpassword"));
        type(secret, pw);
        QPointer<QWidget> open(w);
        messages.clear();
        QTest::keyClick(secret, Qt::Key_Return);
        QApplication::processEvents();
        return !open || !open->isVisible();
    }
    // The finder the next key opens: the number typed into its search box,
    // the row found added to the picked ones where the finder collects
    // several, OK clicked. True in `picked` once done; a finder that stays
    // open after OK (nothing found to take) is left by Cancel and `picked`
    // stays false, so that the walk fails instead of waiting on it.
    static void pickfound(const QString &id, std::shared_ptr<bool> picked, int tries = 150)
    {
        QTimer::singleShot(20, watchowner().data(), [id, picked, tries] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *find = modal ? modal->findChild<QLineEdit *>(QStringLiteral("wfind")) : nullptr;
            auto *ok = modal ? modal->findChild<QPushButton *>(QStringLiteral("btnok")) : nullptr;
            if (!find || !ok) {
                if (tries > 0)
                    pickfound(id, picked, tries - 1);
                return;
            }
            find->setFocus();
            QTest::keyClicks(find, id);
            QApplication::processEvents();
            if (auto *add = modal->findChild<QPushButton *>(QStringLiteral("btnselect")); add && add->isVisible())
                QTest::mouseClick(add, Qt::LeftButton);
            QPointer<QWidget> open(modal);
            QTest::mouseClick(ok, Qt::LeftButton);
            QApplication::processEvents();
            if (open && open->isVisible()) {
                if (auto *d = qobject_cast<QDialog *>(open.data()))
                    d->reject();
                return;
            }
            *picked = true;
        });
    }
    // A key in a modal window where its focus is (the window itself when
    // the focus is outside it).
    // A key sent while the focus is still in the window behind would run
    // that window's shortcuts (an Escape closing it): the step fails
    // instead and the box is closed, so the walk goes on to its end.
    static void modalkey(QWidget &modal, Qt::Key k)
    {
        activate(&modal);
        if (!focusin(modal)) {
            QWidget *f = QApplication::focusWidget();
            ADD_FAILURE() << "the focus stayed in " << f->metaObject()->className() << " \""
                          << f->objectName().toStdString() << "\" behind the modal "
                          << modal.metaObject()->className() << " \"" << modal.windowTitle().toStdString() << "\"";
            if (auto *d = qobject_cast<QDialog *>(&modal))
                d->reject();
            return;
        }
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(at && modal.isAncestorOf(at) ? at : &modal, k);
    }
    // The program's question box answered as a person does: Yes by a
    // click on its button, No by Escape.
    static void answerbox(QMessageBox &box, bool yes)
    {
        activate(&box);
        if (yes)
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        else
            modalkey(box, Qt::Key_Escape);
    }
    // The modal windows to come, answered in their order: each step is
    // given the next one shown, and takes it when it is the one it expects
    // (true), looked for `tries` times 30 ms apart. The class of each
    // taken is kept in `seen`.
    void script(std::deque<std::function<bool(QWidget &)>> steps, int tries = 100)
    {
        if (steps.empty())
            return;
        auto step = steps.front();
        steps.pop_front();
        onmodal([this, step, steps, tries](QWidget &modal) {
            if (!step(modal))
                return false;
            seen << modal.metaObject()->className();
            QApplication::processEvents();
            script(steps, tries);
            return true;
        }, tries);
    }
    // A step that presses `k` in the modal window where its focus is.
    static std::function<bool(QWidget &)> press(const char *cls, Qt::Key k)
    {
        return [cls, k](QWidget &modal) {
            if (qstrcmp(modal.metaObject()->className(), cls) != 0)
                return false;
            activate(&modal);
            modalkey(modal, k);
            return true;
        };
    }
    // A step that types `text` over what the box of the text dialog holds,
    // then closes it with Return, or with a click on `button` (OK, Cancel).
    static std::function<bool(QWidget &)> typein(const QString &text, QDialogButtonBox::StandardButton button =
                                                                          QDialogButtonBox::NoButton)
    {
        return [text, button](QWidget &modal) {
            auto *d = qobject_cast<QInputDialog *>(&modal);
            QLineEdit *edit = d ? d->findChild<QLineEdit *>() : nullptr;
            if (!edit)
                return false;
            activate(d);
            // the dialog puts the focus in its box once it is active, which
            // a loaded machine may report a little later
            (void)QTest::qWaitFor([edit] { return QApplication::focusWidget() == edit; }, 2000);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
            if (button == QDialogButtonBox::NoButton) {
                QTest::keyClick(edit, Qt::Key_Return);
                return true;
            }
            auto *box = d->findChild<QDialogButtonBox *>();
            QPushButton *b = box ? box->button(button) : nullptr;
            EXPECT_NE(b, nullptr);
            if (b)
                QTest::mouseClick(b, Qt::LeftButton);
            return true;
        };
    }
    // A step that answers the program's question: its text kept, Yes by a
    // click on its button, No by Escape.
    std::function<bool(QWidget &)> question(bool yes)
    {
        return [this, yes](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box)
                return false;
            asked << box->text();
            answerbox(*box, yes);
            return true;
        };
    }
    // A modal window still up a whole period after it was first seen stops
    // the walk: told (a failure where `fails`) and closed, so that the walk
    // ends instead of waiting on it. One that has just come up is left to the
    // step that answers it, however loaded the machine.
    static void watchstuck(QTimer &watchdog, bool fails = true, int period = 4000)
    {
        auto last = std::make_shared<QPointer<QWidget>>();
        QObject::connect(&watchdog, &QTimer::timeout, [last, fails] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || m != last->data()) {
                *last = m;
                return;
            }
            if (fails)
                ADD_FAILURE() << "left open: " << m->metaObject()->className() << " "
                              << m->windowTitle().toStdString();
            else
                std::cout << "modal: " << m->metaObject()->className() << " " << m->windowTitle().toStdString()
                          << "\n";
            *last = nullptr;
            m->close();
        });
        watchdog.start(period);
    }
    // Waits until no modal window is left (the script done).
    static void settle()
    {
        (void)QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
        QApplication::processEvents();
    }
    // The program's own message and question boxes shown (true) or
    // answered by `answer` and kept in `messages` (false, as at the start).
    void realboxes(bool shown)
    {
        if (shown)
            kit::setdialoghook({});
        else
            kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
                messages << text;
                return answer;
            });
    }

    QString db, user;
    const QString password = QStringLiteral("walk pass 1");
    QTemporaryDir appdir;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList seen, asked; // the modal windows a script took, the questions it answered
    std::unique_ptr<tfrmoptionsfo> options;
    std::unique_ptr<tmainfo> main;
};

} // namespace ztest
