#include "dataentry/frmkeyboard.h"
#include "dataentry/qvdbbuttons.h"
#include "app/main.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QComboBox>
#include <QDateEdit>
#include <QTableWidget>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Records the keys a widget receives.
class KeyRecorder : public QLineEdit {
public:
    QList<std::pair<int, Qt::KeyboardModifiers>> keys;
    QString typed;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        keys.append({e->key(), e->modifiers()});
        typed += e->text();
    }
};

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *l = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{&text, &readonly, &list, &integer, &real, &button, &date,
                                                          &grid, &fixedgrid})
            l->addWidget(w);
        readonly.setReadOnly(true);
        list.addItems({"a", "b"});
        for (QTableWidget *g : {&grid, &fixedgrid}) {
            g->setRowCount(1);
            g->setColumnCount(1);
            g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("x")));
            g->setCurrentCell(0, 0);
        }
        fixedgrid.setEditTriggers(QAbstractItemView::NoEditTriggers);
        window.show();
    }
    void focus(QWidget *w)
    {
        kb.widgetactivechangeexe(nullptr, w);
        QApplication::processEvents();
    }
    void press(int tag)
    {
        kb.keybuttonexe(tag);
        QApplication::processEvents();
    }

    QWidget window;
    KeyRecorder text;
    QLineEdit readonly;
    QComboBox list;
    QSpinBox integer;
    QDoubleSpinBox real;
    QPushButton button{"Button"};
    QDateEdit date;
    QTableWidget grid, fixedgrid;
    tfrmkeyboardfo kb;
};

TEST_F(KeyboardTest, FollowsTheFocusWithTheRightPanel)
{
    struct Case {
        const char *name;
        QWidget *widget;
        bool shown;
        int panel; // tkeypanelfo::kind of the main panel
        bool dot;
    } cases[] = {
        {"text edit", &text, true, tkeypanelfo::letters, false},
        {"read-only edit", &readonly, false, -1, false},
        {"list-only drop-down", &list, false, -1, false},
        {"button", &button, false, -1, false},
        {"integer edit", &integer, true, tkeypanelfo::numbers, false},
        {"real edit", &real, true, tkeypanelfo::numbers, true},
        {"date edit: typed as text", &date, true, tkeypanelfo::letters, false},
        {"grid cell that takes typing", &grid, true, tkeypanelfo::letters, false},
        {"grid that takes no typing", &fixedgrid, false, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        focus(c.widget);
        EXPECT_EQ(kb.isVisible(), c.shown);
        if (!c.shown) {
            EXPECT_EQ(kb.mainpanel, nullptr);
            EXPECT_EQ(kb.target, nullptr);
            continue;
        }
        ASSERT_NE(kb.mainpanel, nullptr);
        EXPECT_EQ(kb.mainpanel->panelkind(), c.panel);
        EXPECT_EQ(kb.target, c.widget);
        if (c.panel == tkeypanelfo::numbers) {
            EXPECT_EQ(kb.mainpanel->keybutton(52)->isVisibleTo(kb.mainpanel), c.dot);
        }
    }
    // symbols view, then a numeric edit: the number pad stays as the only panel
    focus(&text);
    kb.runcommand(3);
    ASSERT_NE(kb.sidepanel, nullptr);
    tkeypanelfo *pad = kb.sidepanel;
    focus(&integer);
    EXPECT_EQ(kb.mainpanel, pad);
    EXPECT_EQ(kb.sidepanel, nullptr);
}

// Below the edit when there is room, else above it, and never past the
// screen's edges.
TEST_F(KeyboardTest, StaysOnTheScreenBelowOrAboveItsEdit)
{
    const QRect area = window.screen()->availableGeometry();
    struct Case {
        const char *name;
        QPoint at; // where the edit's window goes
        bool below;
    } cases[] = {{"top left", area.topLeft() + QPoint(10, 10), true},
                 {"bottom right", area.bottomRight() - QPoint(120, 200), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.move(c.at);
        QApplication::processEvents();
        focus(&text);
        ASSERT_TRUE(kb.isVisible());
        const QRect kr = kb.frameGeometry();
        EXPECT_TRUE(area.contains(kr)) << kr.x() << "," << kr.y() << " " << kr.width() << "x" << kr.height();
        const QPoint edittop = text.mapToGlobal(QPoint(0, 0));
        if (c.below)
            EXPECT_EQ(kr.top(), edittop.y() + text.height());
        else
            EXPECT_EQ(kr.bottom() + 1, edittop.y());
        focus(&button);
    }
}

// Over a modal dialog the keys still reach the dialog's edit: a click on a
// key goes through the window system as a user's click does.
TEST_F(KeyboardTest, ItsKeysWorkOverAModalDialog)
{
    QDialog dialog(&window);
    auto *l = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(&dialog);
    l->addWidget(edit);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    focus(edit);
    ASSERT_TRUE(kb.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kb));
    QPushButton *key = kb.mainpanel->keybutton(0);
    ASSERT_TRUE(key);
    const QPoint centre = key->mapTo(&kb, key->rect().center());
    QTest::mouseClick(kb.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    QApplication::processEvents();
    EXPECT_EQ(edit->text().size(), 1) << edit->text().toStdString();
    focus(&button);
}

TEST_F(KeyboardTest, ShiftAndCtrlChangeWhatTheKeysSend)
{
    focus(&text);
    ASSERT_EQ(kb.target, &text);
    ztest::screenshot(&kb, QStringLiteral("frmkeyboard-letters"));
    press(0);  // q
    press(21); // '
    kb.shiftexe();
    press(0);  // Q
    press(21); // "
    press(31); // ;
    press(40); // 1 stays 1
    press(11); // Del without Shift
    press(36); // Space without Shift
    kb.shiftexe();
    kb.ctrlexe();
    press(12); // Ctrl+A
    EXPECT_EQ(text.typed, QStringLiteral("q'Q\";1 a"));
    ASSERT_EQ(text.keys.size(), 9);
    EXPECT_EQ(text.keys[2].second, Qt::ShiftModifier);
    EXPECT_EQ(text.keys[5].second, Qt::ShiftModifier);
    EXPECT_EQ(text.keys[6], std::make_pair(int(Qt::Key_Delete), Qt::KeyboardModifiers()));
    EXPECT_EQ(text.keys[7], std::make_pair(int(Qt::Key_Space), Qt::KeyboardModifiers()));
    EXPECT_EQ(text.keys[8], std::make_pair(int(Qt::Key_A), Qt::KeyboardModifiers(Qt::ControlModifier)));
    kb.ctrlexe();

    // another layout puts its letters on the keys
    setcurrentkeyboardlayout(2);
    kb.refreshpanels();
    EXPECT_EQ(kb.mainpanel->keybutton(0)->text(), QString::fromUtf8("й"));
    press(0);
    EXPECT_TRUE(text.typed.endsWith(QString::fromUtf8("й")));
    setcurrentkeyboardlayout(0);
    kb.refreshpanels();

    // nothing without a target or outside the table
    const auto before = text.keys.size();
    press(100);
    press(-1);
    EXPECT_EQ(text.keys.size(), before);
}

TEST(KeyboardLayouts, RegisteringReplacesALayoutOfTheSameName)
{
    const auto count = keyboardlayouts().size();
    ASSERT_GE(count, 7u);
    EXPECT_EQ(keyboardlayouts()[0].name, QStringLiteral("English"));
    tkeytable t = keyboardlayouts()[0].normal;
    t[0].text = QStringLiteral("x");
    registerkeyboardlayout(QStringLiteral("French"), t, t);
    EXPECT_EQ(keyboardlayouts().size(), count);
    EXPECT_EQ(keyboardlayouts()[6].normal[0].text, QStringLiteral("x"));
    registerkeyboardlayout(QStringLiteral("Mine"), t, t);
    EXPECT_EQ(keyboardlayouts().size(), count + 1);
}

// The bar's unit switches the keyboard: on, it is made once and attached to
// the focused edit; switched on again it stays as it is; off, it is gone.
TEST(KeyboardSwitch, ShowkeyboardAttachesToTheFocusAndFreekeyboardFreesIt)
{
    ASSERT_EQ(frmkeyboardfo, nullptr);
    freekeyboard(); // off while off: nothing
    EXPECT_EQ(frmkeyboardfo, nullptr);

    QWidget window;
    auto *l = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    l->addWidget(first);
    l->addWidget(second);
    window.show();
    window.activateWindow();
    first->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);

    showkeyboard();
    QApplication::processEvents();
    ASSERT_NE(frmkeyboardfo, nullptr);
    tfrmkeyboardfo *kb = frmkeyboardfo;
    EXPECT_EQ(kb->parent(), nullptr);
    EXPECT_EQ(kb->target, first);
    EXPECT_TRUE(kb->isVisible());
    ASSERT_NE(kb->mainpanel, nullptr);
    EXPECT_EQ(kb->mainpanel->panelkind(), tkeypanelfo::letters);

    // it follows the focus; switching on again changes nothing
    window.activateWindow();
    second->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(kb->target, second);
    showkeyboard();
    QApplication::processEvents();
    EXPECT_EQ(frmkeyboardfo, kb);
    EXPECT_EQ(kb->target, second);

    freekeyboard();
    EXPECT_EQ(frmkeyboardfo, nullptr);
    // the focus moving on after it is gone is harmless
    first->setFocus();
    QApplication::processEvents();

    // without a focused widget it is made hidden, waiting for one
    first->clearFocus();
    second->clearFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() == nullptr) {
        showkeyboard();
        QApplication::processEvents();
        ASSERT_NE(frmkeyboardfo, nullptr);
        EXPECT_EQ(frmkeyboardfo->target, nullptr);
        EXPECT_FALSE(frmkeyboardfo->isVisible());
        window.activateWindow();
        second->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(frmkeyboardfo->target, second);
        freekeyboard();
    }
}

// The main window's keyboard button reaches the keyboard through the hook
// this layer registers.
TEST(KeyboardSwitch, RegisterkeyboardHandsTheSwitchToTheMainWindow)
{
    setkeyboardhook({});
    registerkeyboard();
    ASSERT_TRUE(keyboardhook().show);
    ASSERT_TRUE(keyboardhook().free);
    ASSERT_EQ(frmkeyboardfo, nullptr);
    keyboardhook().show();
    EXPECT_NE(frmkeyboardfo, nullptr);
    keyboardhook().free();
    EXPECT_EQ(frmkeyboardfo, nullptr);
    setkeyboardhook({});
}

} // namespace
