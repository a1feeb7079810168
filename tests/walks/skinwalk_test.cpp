// The theme editor reached as a person reaches it: General > Options, the
// theme button, and in the editor "Save As...", whose name dialog is typed
// into by keys. A name taken by Return or OK writes the theme under that
// name in the themes folder; Escape or Cancel writes nothing.
#include "app/frmchangeskin.h"
#include "app/qvfaceedit.h"
#include "app/qvthemeedit.h"
#include "app/startup.h"
#include "kit/qvanimationtext.h"
#include "kit/qvskin.h"
#include "kit/skinwidgets.h"
#include "kit/statdata.h"
#include "support/screenshot.h"
#include "tests/walks/programwalk.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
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
        if (kit::tqvskin::instance() == &skin)
            kit::tqvskin::setinstance(nullptr);
        ProgramWalk::TearDown();
    }
    // As the program's start does: the skin is the program's one, on the
    // configured theme, wired to the options window.
    void startwithskin(const char *theme)
    {
        kit::tqvskin::setinstance(&skin);
        plain = QApplication::palette();
        start();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(s(startskin(skin, QString::fromLatin1(theme))), "");
        options->setskin(QString::fromLatin1(theme));
        connectskin(*options, skin);
    }
    // The theme `name` of a theme drop-down chosen by Down or Up from the
    // one it shows.
    static void steptheme(QComboBox *box, const char *name)
    {
        ASSERT_NE(box, nullptr);
        const int to = box->findData(QString::fromLatin1(name));
        ASSERT_GE(to, 0) << name;
        activate(box);
        box->setFocus();
        while (box->currentIndex() != to) {
            const int was = box->currentIndex();
            QTest::keyClick(box, box->currentIndex() < to ? Qt::Key_Down : Qt::Key_Up);
            QApplication::processEvents();
            ASSERT_NE(box->currentIndex(), was) << name;
        }
    }
    // A theme of the options' drop-down chosen by keys, then the load
    // button clicked.
    void loadtheme(const char *name)
    {
        auto *box = options->findChild<QComboBox *>(QStringLiteral("wskin"));
        steptheme(box, name);
        auto *load = options->findChild<QPushButton *>(QStringLiteral("btnopentheme"));
        ASSERT_NE(load, nullptr);
        activate(load);
        QTest::mouseClick(load, Qt::LeftButton);
        QApplication::processEvents();
    }
    QPalette plain; // the look without a theme
    // The element editor of a row of the theme editor's list, opened by the
    // row's "..." button; `act` left it (true once it ran).
    static bool elementeditor(QWidget &editor, int row, const std::function<void(tqvthemeeditfo &)> &act)
    {
        bool shown = false;
        onmodal([&](QWidget &modal) {
            auto *ed = qobject_cast<tqvthemeeditfo *>(&modal);
            if (!ed)
                return false;
            shown = true;
            activate(ed);
            act(*ed);
            QApplication::processEvents();
            return true;
        }, 100, &editor);
        auto *list = editor.findChild<QTableWidget *>(QStringLiteral("twidgetgrid1"));
        auto *dots = list ? qobject_cast<QToolButton *>(list->cellWidget(row, 1)) : nullptr;
        EXPECT_NE(dots, nullptr) << row;
        if (!dots)
            return false;
        list->scrollToItem(list->item(row, 0));
        QTest::mouseClick(dots, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(QApplication::activeModalWidget() && qobject_cast<tqvthemeeditfo *>(QApplication::activeModalWidget()));
        return shown;
    }
    // The next file box to come (to open a file or save one) given the
    // path `file` typed into its name box and Return; true in `taken` once
    // it has closed.
    static void filebox(QObject *context, const QString &file, std::shared_ptr<bool> taken)
    {
        onmodal([file, taken](QWidget &modal) {
            auto *box = qobject_cast<QFileDialog *>(&modal);
            auto *name = box ? box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name)
                return false;
            activate(box);
            name->setFocus();
            QTest::keyClicks(name, file);
            if (QCompleter *c = name->completer(); c && c->popup() && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            QPointer<QFileDialog> open(box);
            QTest::keyClick(name, Qt::Key_Return);
            QApplication::processEvents();
            *taken = !open || !open->isVisible();
            if (open && open->isVisible())
                open->reject();
            return true;
        }, 100, context);
    }
    // A button of a group box of a dialog by the group's title and its text.
    static QPushButton *groupbutton(QWidget &dialog, const QString &group, const QString &text)
    {
        for (QGroupBox *g : dialog.findChildren<QGroupBox *>())
            if (g->title() == group)
                for (QPushButton *b : g->findChildren<QPushButton *>())
                    if (b->text() == text)
                        return b;
        ADD_FAILURE() << "no button " << s(text) << " in " << s(group);
        return nullptr;
    }
    // A check box clicked on its mark.
    static void tick(QCheckBox *box)
    {
        ASSERT_NE(box, nullptr);
        activate(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QApplication::processEvents();
    }
    // A button of a dialog's button row by its text.
    static void clickbutton(QWidget &dialog, const QString &text)
    {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << s(text) << " in " << dialog.metaObject()->className();
    }
    // A colour typed into the theme editor's system-colour row and taken by Return.
    static void typesystemcolor(QWidget &editor, int row, const QString &colour)
    {
        auto *grid = editor.findChild<QTableWidget *>(QStringLiteral("wcolors"));
        ASSERT_NE(grid, nullptr);
        auto *cell = qobject_cast<kit::tcoloredit *>(grid->cellWidget(row, 1));
        ASSERT_NE(cell, nullptr);
        grid->scrollToItem(grid->item(row, 0));
        type(cell->edit(), colour);
        // Return takes the colour and presses no button of the editor (a
        // box coming up is told and closed)
        auto box = std::make_shared<QString>();
        onmodal([box](QWidget &modal) {
            auto *b = qobject_cast<QMessageBox *>(&modal);
            if (!b)
                return false;
            *box = b->text();
            b->reject();
            return true;
        }, 10, &editor);
        QTest::keyClick(cell->edit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(s(*box), "");
        EXPECT_TRUE(editor.isVisible());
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
    QString refused;
    ineditor([&](QWidget &editor) {
        for (const tcase &c : cases)
            saveas(editor, QString::fromLatin1(c.name), c.how);
        // a folder that is not there: told, the editor stays open on the
        // theme saved last
        onmodal([&](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box)
                return false;
            refused = box->text();
            activate(box);
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        }, 200, &editor);
        saveas(editor, appdir.filePath(QStringLiteral("no folder/x.thm")), "return");
        QApplication::processEvents();
        EXPECT_TRUE(editor.isVisible());
    });
    EXPECT_NE(refused.indexOf(QStringLiteral("no folder/x.thm")), -1) << s(refused);
    EXPECT_FALSE(QFile::exists(appdir.filePath(QStringLiteral("no folder/x.thm"))));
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

// A theme chosen by keys in the options and loaded by its button gives
// every window its look at once; a theme whose file is damaged is refused
// by a message naming it, and the program goes on in the plain look. The
// theme chosen on the login window is the one the next session works in,
// and the one the next start reads from the configuration.
TEST_F(SkinWalk, AThemeChosenByKeysRepaintsTheWindowsAndADamagedOneIsRefusedByName)
{
    {
        QFile broken(themefile("broken"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("[Copyright]\nCreator=x\n[Button-Face]\nface-image=" + kit::toHexText("GIF89a").toLatin1() + "\n");
    }
    startwithskin("smooth-blue");
    ASSERT_FALSE(HasFatalFailure());
    openmenu<tfrmoptionsfo>("general|options");
    ASSERT_TRUE(options->isVisible());
    const QImage blue = main->grab().toImage();
    ztest::screenshot(main.get(), QStringLiteral("theme-smooth-blue"));
    const QPalette bluepalette = QApplication::palette();
    ASSERT_NE(bluepalette, plain);

    loadtheme("sandstone");
    EXPECT_TRUE(skin.active());
    EXPECT_EQ(s(skin.filename()), s(themefile("sandstone")));
    EXPECT_EQ(s(skin.author), "Zomrel");
    ASSERT_TRUE(skin.element(QStringLiteral("Button")).frame);
    EXPECT_TRUE(skin.element(QStringLiteral("Button")).frame->frameimage_list); // only sandstone's buttons have them
    const QImage sand = main->grab().toImage();
    ztest::screenshot(main.get(), QStringLiteral("theme-sandstone"));
    EXPECT_NE(sand, blue);
    EXPECT_NE(QApplication::palette(), bluepalette);
    EXPECT_NE(QApplication::palette(), plain);

    // the damaged theme: its message box, shown for real and closed by OK
    realboxes(true);
    QString said;
    onmodal([&](QWidget &modal) {
        auto *box = qobject_cast<QMessageBox *>(&modal);
        if (!box)
            return false;
        said = box->text();
        ztest::screenshot(box, QStringLiteral("theme-broken"));
        activate(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        return true;
    });
    loadtheme("broken");
    realboxes(false);
    EXPECT_NE(said.indexOf(QStringLiteral("\"broken\"")), -1) << s(said);
    EXPECT_NE(said.indexOf(QStringLiteral("not a PNG")), -1) << s(said);
    EXPECT_FALSE(skin.active());
    EXPECT_EQ(QApplication::palette(), plain);
    EXPECT_FALSE(skin.element(QStringLiteral("Button")).frame); // nothing of sandstone or broken left
    EXPECT_TRUE(main->isVisible() && options->isVisible());

    loadtheme("smooth-blue");
    EXPECT_TRUE(skin.active());
    EXPECT_EQ(QApplication::palette(), bluepalette);

    // logged out; the login window offers the theme in use, and sandstone
    // typed into its theme box is put on at once
    answer = QMessageBox::Yes;
    main->mainmenu()->find(QStringLiteral("general|logout"))->trigger();
    QApplication::processEvents();
    QWidget *login = frmloginfo.data();
    ASSERT_TRUE(login && login->isVisible());
    auto *themes = login->findChild<QComboBox *>(QStringLiteral("wskin"));
    ASSERT_NE(themes, nullptr);
    EXPECT_EQ(s(themes->currentText()), "smooth-blue");
    steptheme(themes, "sandstone");
    EXPECT_EQ(s(skin.filename()), s(themefile("sandstone")));
    EXPECT_TRUE(skin.active());
    EXPECT_NE(themes->toolTip().indexOf(QStringLiteral("Zomrel")), -1) << s(themes->toolTip());
    type(login->findChild<QLineEdit *>(QStringLiteral("wuser")), user);
    auto *secret = login->findChild<QLineEdit *>(QStringLiteral("wpassword"));
    type(secret, password);
    QPointer<QWidget> open(login);
    QTest::keyClick(secret, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(!open || !open->isVisible()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(skin.filename()), s(themefile("sandstone")));
    EXPECT_TRUE(skin.active());
    EXPECT_EQ(s(options->wskin->currentData().toString()), "sandstone");

    // the program closed: the next start reads sandstone
    main.reset();
    options.reset();
    frmoptionsfo = nullptr;
    frmoptionsvar = nullptr;
    EXPECT_EQ(s(readskinname()), "sandstone");
}

// The theme editor from the options: a system colour typed shows at once;
// an element's frame width typed into its element editor is taken by OK,
// and lost by neither Escape nor Cancel of a later opening; a stop clicked
// onto the button face in the face editor; Save writes all of it with the
// typed creator to the theme file and closes. Opened again the editor shows
// what was saved; a colour changed and the editor left by Escape stays for
// the session and is not written.
TEST_F(SkinWalk, TheThemeEditorsChangesShowAtOnceAndSaveWritesThemForTheNextStart)
{
    startwithskin("smooth-blue");
    ASSERT_FALSE(HasFatalFailure());
    openmenu<tfrmoptionsfo>("general|options");
    ASSERT_TRUE(options->isVisible());
    const int width = skin.element(QStringLiteral("Edit")).frame ? skin.element(QStringLiteral("Edit")).frame->framewidth : -1;
    ASSERT_NE(width, 3);
    ASSERT_TRUE(skin.element(QStringLiteral("Button")).face);
    const qsizetype stops = skin.element(QStringLiteral("Button")).face->fade_pos.size();
    ASSERT_GE(stops, 2);

    bool faceshown = false;
    ineditor([&](QWidget &editor) {
        ztest::screenshot(&editor, QStringLiteral("theme-editor"));
        typesystemcolor(editor, 9, QStringLiteral("$804020")); // cl_text
        EXPECT_EQ(skin.systemcolor(9), 0x804020u);
        EXPECT_EQ(QApplication::palette().color(QPalette::Text).rgb() & 0xFFFFFFu, 0x804020u);

        // row 1 "Edit": 3 typed and OK; 7 and Escape; 9 and Cancel
        struct tcase {
            const char *typed, *leave;
        } const cases[] = {{"3", "ok"}, {"7", "escape"}, {"9", "cancel"}};
        for (const tcase &c : cases) {
            SCOPED_TRACE(c.leave);
            EXPECT_TRUE(elementeditor(editor, 1, [&](tqvthemeeditfo &ed) {
                EXPECT_FALSE(ed.wframe->isChecked());
                type(ed.wframewidth, QString::fromLatin1(c.typed));
                const std::string how = c.leave;
                if (how == "ok")
                    clickbutton(ed, QStringLiteral("&OK"));
                else if (how == "escape")
                    modalkey(ed, Qt::Key_Escape);
                else
                    clickbutton(ed, QStringLiteral("Cancel"));
            }));
            ASSERT_TRUE(skin.element(QStringLiteral("Edit")).frame);
            EXPECT_EQ(skin.element(QStringLiteral("Edit")).frame->framewidth, 3);
        }

        // row 3 "Button": its face page, "Edit Face", a click on the
        // middle of the preview adds a stop, OK in both
        EXPECT_TRUE(elementeditor(editor, 3, [&](tqvthemeeditfo &ed) {
            clicktab(ed.pages, ed.pages->indexOf(ed.facepage));
            onmodal([&](QWidget &modal) {
                auto *fe = qobject_cast<tqvfaceeditfo *>(&modal);
                if (!fe)
                    return false;
                faceshown = true;
                activate(fe);
                EXPECT_EQ(fe->stopcount(), int(stops));
                QTest::mouseClick(fe->posedit, Qt::LeftButton, {},
                                  QPoint(fe->posedit->width() / 2, fe->posedit->height() / 3));
                QApplication::processEvents();
                EXPECT_EQ(fe->stopcount(), int(stops) + 1);
                ztest::screenshot(fe, QStringLiteral("face-editor"));
                clickbutton(*fe, QStringLiteral("&OK"));
                return true;
            }, 100, &ed);
            auto *editface = ed.findChild<QPushButton *>(QStringLiteral("btnchangefacefix"));
            ASSERT_NE(editface, nullptr);
            QTest::mouseClick(editface, Qt::LeftButton);
            QApplication::processEvents();
            ztest::screenshot(&ed, QStringLiteral("element-editor"));
            clickbutton(ed, QStringLiteral("&OK"));
        }));
        EXPECT_EQ(skin.element(QStringLiteral("Button")).face->fade_pos.size(), stops + 1);

        // the menu font's height on its page, and the widget colour
        auto &te = static_cast<tfrmchangeskinfo &>(editor);
        clicktab(te.ttabwidget1, 2); // "Menu Font"
        type(te.fontpages[1].wfontheight, QStringLiteral("17"));
        type(te.wwidgetcolor->edit(), QStringLiteral("$C8D0D8"));
        QTest::keyClick(te.wwidgetcolor->edit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(skin.widgetcolor, 0xC8D0D8u);
        EXPECT_TRUE(editor.isVisible());

        type(editor.findChild<QLineEdit *>(QStringLiteral("wauthor")), QStringLiteral("Walked"));
        clickbutton(editor, QStringLiteral("&Save"));
        QApplication::processEvents();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_TRUE(faceshown);

    const auto savedface = *skin.element(QStringLiteral("Button")).face;
    auto fromfile = [this] {
        auto k = std::make_unique<kit::tqvskin>();
        k->setfilename(themefile("smooth-blue"));
        k->loadtheme();
        return k;
    };
    {
        const auto saved = fromfile();
        EXPECT_EQ(s(saved->author), "Walked");
        EXPECT_EQ(saved->systemcolor(9), 0x804020u);
        ASSERT_TRUE(saved->element(QStringLiteral("Edit")).frame);
        EXPECT_EQ(saved->element(QStringLiteral("Edit")).frame->framewidth, 3);
        ASSERT_TRUE(saved->element(QStringLiteral("Button")).face);
        EXPECT_EQ(*saved->element(QStringLiteral("Button")).face, savedface);
        EXPECT_EQ(saved->fonts[1].height, 17);
        EXPECT_EQ(saved->widgetcolor, 0xC8D0D8u);
    }
    const QByteArray written = [this] {
        QFile f(themefile("smooth-blue"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // opened again: what was saved is shown; a colour changed, Escape
    ineditor([&](QWidget &editor) {
        EXPECT_EQ(s(editor.findChild<QLineEdit *>(QStringLiteral("wauthor"))->text()), "Walked");
        auto *grid = editor.findChild<QTableWidget *>(QStringLiteral("wcolors"));
        EXPECT_EQ(s(static_cast<kit::tcoloredit *>(grid->cellWidget(9, 1))->edit()->text()),
                  s(kit::colorname(0x804020u)));
        EXPECT_TRUE(elementeditor(editor, 1, [&](tqvthemeeditfo &ed) {
            EXPECT_EQ(ed.wframewidth->value(), 3);
            clickbutton(ed, QStringLiteral("Cancel"));
        }));
        typesystemcolor(editor, 5, QStringLiteral("$102030")); // cl_background
        modalkey(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(skin.systemcolor(5), 0x102030u);
    QFile f(themefile("smooth-blue"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
}

// The main window's slogan moves to the right from the start; each double
// click on it takes the next direction (left, down, up, standing, right
// again), standing centred and without its timer; the direction it was left
// in is the one it moves in when the main window is made again.
TEST_F(SkinWalk, TheSloganStepsThroughItsDirectionsByDoubleClicksAndKeepsTheLastOne)
{
    startwithskin("smooth-blue");
    ASSERT_FALSE(HasFatalFailure());
    auto *slogan = main->findChild<kit::tanimtext *>(QStringLiteral("wcompanyslogan"));
    ASSERT_NE(slogan, nullptr);
    ASSERT_TRUE(slogan->isVisible());
    EXPECT_FALSE(slogan->text().isEmpty());
    EXPECT_EQ(slogan->animationtype(), kit::at_right);
    EXPECT_TRUE(slogan->timerrunning());
    // it moves on its own
    const int x = slogan->animpos().x();
    EXPECT_TRUE(QTest::qWaitFor([&] { return slogan->animpos().x() != x; }, 5000));
    ztest::screenshot(main.get(), QStringLiteral("slogan-right"));

    const int order[] = {kit::at_left, kit::at_down, kit::at_up, kit::at_none, kit::at_right, kit::at_left};
    for (int type : order) {
        SCOPED_TRACE(type);
        activate(slogan);
        QTest::mouseDClick(slogan, Qt::LeftButton, {}, slogan->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(slogan->animationtype(), type);
        EXPECT_EQ(slogan->timerrunning(), type != kit::at_none);
        if (type == kit::at_none) {
            EXPECT_EQ(slogan->textrect(), slogan->contentsRect());
            EXPECT_EQ(kit::tanimtext::finetimerrequests(), 0); // standing, it holds none
        }
    }

    // the main window closed writes the direction; made again it moves left
    main.reset();
    kit::StatData state;
    state.load(appdir.filePath(QStringLiteral("config/zomrel.sta")));
    EXPECT_EQ(state.section(QStringLiteral("wcompanyslogan")).readInt(QStringLiteral("animationtype"), -1),
              kit::at_left);
    main = std::make_unique<tmainfo>();
    main->resize(1280, 800);
    main->show();
    main->mainfo_onloaded();
    slogan = main->findChild<kit::tanimtext *>(QStringLiteral("wcompanyslogan"));
    ASSERT_NE(slogan, nullptr);
    EXPECT_EQ(slogan->animationtype(), kit::at_left);
    EXPECT_TRUE(slogan->timerrunning());
}

// The element editor of the group box: "Normal Image" ticked, the image
// size typed, a picture file loaded into the top-left piece through the
// file box: OK gives the frame eight normal pieces, the first the picture.
// Opened again it shows them; "Frame default" ticked, OK takes the frame
// away. In the face editor the stops are saved to a face file and loaded
// back over a stop added and another direction: the stops come back, the
// direction stays; Cancel of both editors keeps the button's face.
// Multi Face is offered only to an element with state faces, the frame
// page not at all to a face-only row.
TEST_F(SkinWalk, TheElementEditorLoadsFramePiecesAndTheFaceEditorItsStopsFromFiles)
{
    const QString picture = appdir.filePath(QStringLiteral("piece.png"));
    QImage red(6, 6, QImage::Format_ARGB32);
    red.fill(QColor(200, 0, 0));
    ASSERT_TRUE(red.save(picture));
    const QString fad = appdir.filePath(QStringLiteral("stops.fad"));
    startwithskin("smooth-blue");
    ASSERT_FALSE(HasFatalFailure());
    openmenu<tfrmoptionsfo>("general|options");
    ASSERT_TRUE(options->isVisible());
    const auto buttonface = *skin.element(QStringLiteral("Button")).face;

    ineditor([&](QWidget &editor) {
        EXPECT_TRUE(elementeditor(editor, 11, [&](tqvthemeeditfo &ed) { // "Group box"
            EXPECT_FALSE(ed.wframe->isChecked());
            clicktab(ed.pages, ed.pages->indexOf(ed.framepage));
            tick(ed.wstateimg[0]);
            EXPECT_TRUE(ed.wstateimg[0]->isChecked());
            EXPECT_TRUE(ed.imagepages->isTabEnabled(0));
            clicktab(ed.imagepages, 0);
            type(ed.wimgwidth, QStringLiteral("6"));
            type(ed.wimgheight, QStringLiteral("6"));
            auto taken = std::make_shared<bool>(false);
            filebox(&ed, picture, taken);
            auto *topleft = ed.imagepages->widget(0)->findChild<QToolButton *>(QStringLiteral("top_left"));
            ASSERT_NE(topleft, nullptr);
            QTest::mouseClick(topleft, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(*taken);
            EXPECT_EQ(ed.piece(0, 0).pixelColor(2, 2), QColor(200, 0, 0));
            clickbutton(ed, QStringLiteral("&OK"));
        }));
        const auto &frame = skin.element(QStringLiteral("GroupBox")).frame;
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->frameimage_list);
        EXPECT_EQ(frame->frameimage_list->count, 8);
        EXPECT_EQ(frame->frameimage_list->width, 6);
        EXPECT_EQ(frame->frameimage_offset, 0);
        // the states not ticked start at no image of their own
        for (qint32 offset : {frame->frameimage_offsetactive, frame->frameimage_offsetactiveclicked,
                              frame->frameimage_offsetclicked, frame->frameimage_offsetmouse,
                              frame->frameimage_offsetactivemouse, frame->frameimage_offsetdisabled})
            EXPECT_EQ(offset, 0);
        EXPECT_EQ(frame->frameimage_list->piece(0).pixelColor(2, 2), QColor(200, 0, 0));
        EXPECT_TRUE(frame->frameimage_list->piece(1).isNull() ||
                    frame->frameimage_list->piece(1).pixelColor(2, 2) != QColor(200, 0, 0));

        EXPECT_TRUE(elementeditor(editor, 11, [&](tqvthemeeditfo &ed) {
            EXPECT_TRUE(ed.wstateimg[0]->isChecked());
            EXPECT_EQ(ed.wimgwidth->value(), 6);
            EXPECT_EQ(ed.piece(0, 0).pixelColor(2, 2), QColor(200, 0, 0));
            tick(ed.wframe);
            EXPECT_FALSE(ed.framegroup->isEnabled());
            clickbutton(ed, QStringLiteral("&OK"));
        }));
        EXPECT_FALSE(skin.element(QStringLiteral("GroupBox")).frame);

        // Multi Face only for an element that has state faces: the shipped
        // theme gives them to the data buttons, not to the frame buttons;
        // the toolbar's item buttons have a face only: no frame page
        struct tstates {
            int row;
            bool faces;
        } const rows[] = {{4, true}, {5, false}};
        for (const tstates &r : rows) {
            SCOPED_TRACE(r.row);
            EXPECT_TRUE(elementeditor(editor, r.row, [&](tqvthemeeditfo &ed) {
                EXPECT_EQ(ed.wmultiface->isEnabled(), r.faces);
                EXPECT_EQ(ed.wmultiface->isChecked(), r.faces);
                EXPECT_EQ(ed.pages->isTabEnabled(ed.pages->indexOf(ed.multifacepage)), r.faces);
                clickbutton(ed, QStringLiteral("Cancel"));
            }));
        }
        EXPECT_TRUE(elementeditor(editor, 8, [&](tqvthemeeditfo &ed) {
            EXPECT_FALSE(ed.pages->isTabEnabled(ed.pages->indexOf(ed.framepage)));
            EXPECT_FALSE(ed.wframe->isEnabled());
            EXPECT_FALSE(ed.wmultiface->isEnabled());
            modalkey(ed, Qt::Key_Escape);
        }));

        // the face editor of the button face: Save, then a stop and "Up",
        // then Load; Cancel in it and in the element editor
        EXPECT_TRUE(elementeditor(editor, 3, [&](tqvthemeeditfo &ed) {
            clicktab(ed.pages, ed.pages->indexOf(ed.facepage));
            bool shown = false;
            onmodal([&](QWidget &modal) {
                auto *fe = qobject_cast<tqvfaceeditfo *>(&modal);
                if (!fe)
                    return false;
                shown = true;
                activate(fe);
                const int stops = fe->stopcount();
                const QList<double> at = [fe] {
                    QList<double> l;
                    for (int r = 0; r < fe->stopcount(); ++r)
                        l << fe->stoppos(r);
                    return l;
                }();
                auto saved = std::make_shared<bool>(false);
                filebox(fe, fad, saved);
                QTest::mouseClick(groupbutton(*fe, QStringLiteral("Gradient"), QStringLiteral("&Save")), Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_TRUE(*saved);
                EXPECT_TRUE(QFile::exists(fad));
                QTest::mouseClick(fe->posedit, Qt::LeftButton, {}, QPoint(fe->posedit->width() / 5, 5));
                QApplication::processEvents();
                EXPECT_EQ(fe->stopcount(), stops + 1);
                pickrow(fe->wdirection, fe->wdirection->findText(QStringLiteral("Up")));
                auto loaded = std::make_shared<bool>(false);
                filebox(fe, fad, loaded);
                QTest::mouseClick(groupbutton(*fe, QStringLiteral("Gradient"), QStringLiteral("&Load")), Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_TRUE(*loaded);
                EXPECT_EQ(fe->stopcount(), stops);
                for (int r = 0; r < stops && r < fe->stopcount(); ++r)
                    EXPECT_DOUBLE_EQ(fe->stoppos(r), at[r]) << r;
                EXPECT_EQ(s(fe->wdirection->currentText()), "Up");
                clickbutton(*fe, QStringLiteral("Cancel"));
                return true;
            }, 100, &ed);
            QTest::mouseClick(ed.findChild<QPushButton *>(QStringLiteral("btnchangefacefix")), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(shown);
            clickbutton(ed, QStringLiteral("Cancel"));
        }));
        EXPECT_EQ(*skin.element(QStringLiteral("Button")).face, buttonface);
    });
}

} // namespace
