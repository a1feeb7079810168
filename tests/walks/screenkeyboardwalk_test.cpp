// The on-screen keyboard, through the program: switched on by the main
// window's keyboard button, it follows the focus in a stock report opened
// from the menu, shows letters below a text box and the number pad below a
// number box (with its decimal point only where the box takes one), and
// types into the box by mouse clicks on its keys as if they were typed;
// a drop-down of fixed entries hides it, and the button switches it off.
#include "app/main.h"
#include "dataentry/frmkeyboard.h"
#include "dataentry/qvdbbuttons.h"
#include "reports/purchaseinventory/stockreportframe.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QWindow>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ScreenKeyboardWalk : public ztest::ProgramWalk {
protected:
    void TearDown() override
    {
        delete frmkeyboardfo; // switched off with the walk
        frmkeyboardfo = nullptr;
        setkeyboardhook({});
        ProgramWalk::TearDown();
    }
    // Lets the keyboard's posted panel commands run.
    static void posted()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    }
    // A box given the focus by a click, as a person goes to it.
    static void clickinto(QWidget *box)
    {
        activate(box);
        QWidget *at = box;
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
            at = spin->findChild<QLineEdit *>();
        QTest::mouseClick(at, Qt::LeftButton, {}, QPoint(8, at->height() / 2));
        posted();
    }
    // A key of the keyboard clicked through the window system, as a user's
    // click comes: by its index in the key table, or by its caption.
    static bool click(QPushButton *key)
    {
        if (!key || !key->isVisible() || !frmkeyboardfo)
            return false;
        QTest::mouseClick(frmkeyboardfo->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          key->mapTo(frmkeyboardfo, key->rect().center()));
        posted();
        return true;
    }
    static QPushButton *keyat(int tag)
    {
        if (!frmkeyboardfo)
            return nullptr;
        for (tkeypanelfo *p : {frmkeyboardfo->mainpanel, frmkeyboardfo->sidepanel})
            if (QPushButton *b = p ? p->keybutton(tag) : nullptr)
                return b;
        return nullptr;
    }
    static QPushButton *keynamed(const char *caption)
    {
        if (!frmkeyboardfo)
            return nullptr;
        for (QPushButton *b : frmkeyboardfo->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QString::fromUtf8(caption))
                return b;
        return nullptr;
    }
    static bool below(QWidget *box)
    {
        const QRect k = frmkeyboardfo->frameGeometry();
        const QPoint at = box->mapToGlobal(QPoint(0, box->height()));
        return k.top() >= at.y() || k.bottom() <= box->mapToGlobal(QPoint(0, 0)).y();
    }
    static QString panels()
    {
        auto kind = [](tkeypanelfo *p) -> QString {
            if (!p)
                return Q("none");
            return p->keybutton(0) ? Q("letters") : p->keybutton(60) ? Q("symbols") : p->keybutton(40) ? Q("numbers") : Q("other");
        };
        return kind(frmkeyboardfo->mainpanel) + u'+' + kind(frmkeyboardfo->sidepanel);
    }
};

// "P0007" typed into the report's product box by clicks: Shift, P, Shift
// off again, then "&123" for the number pad beside the symbols, 0 0 0 8,
// Back and 7. In the stock amount's box (a number with decimals) the pad
// alone with its decimal point: 1 . 5; in the age's box (whole days) the
// pad without it: 3 0. The operator list (fixed entries) hides the
// keyboard; the main window's button switches it off.
TEST_F(ScreenKeyboardWalk, ItFollowsTheFocusAndTypesByClicksOnItsKeys)
{
    start();
    registerkeyboard(); // as the program hands the switch in at its start
    auto *w = openmenu<trepinventoryfo>("product|reports|repinventorybalance");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    QLineEdit *product = w->listedit(treportfilter::product);
    ASSERT_NE(product, nullptr);
    activate(main.get());
    QTest::mouseClick(main->btnvkbd, Qt::LeftButton);
    posted();
    ASSERT_NE(frmkeyboardfo, nullptr) << "the button made no keyboard";
    EXPECT_TRUE(main->btnvkbd->isChecked());

    clickinto(product);
    ASSERT_TRUE(frmkeyboardfo->isVisible());
    EXPECT_EQ(frmkeyboardfo->target.data(), product);
    EXPECT_EQ(s(panels()), "letters+none");
    EXPECT_TRUE(below(product));
    ztest::screenshot(frmkeyboardfo, Q("walk-screenkeyboard-letters"));
    EXPECT_TRUE(click(keynamed("Shift")));
    EXPECT_TRUE(click(keyat(9)));
    EXPECT_TRUE(click(keynamed("Shift")));
    EXPECT_TRUE(click(keyat(9))); // p, lower case without Shift
    EXPECT_TRUE(click(keyat(10))); // Backspace
    EXPECT_TRUE(click(keynamed("&&123")));
    EXPECT_EQ(s(panels()), "symbols+numbers");
    for (int tag : {51, 51, 51, 49, 43, 48}) // 0 0 0 8, Back, 7
        EXPECT_TRUE(click(keyat(tag))) << tag;
    EXPECT_EQ(s(product->text()), "P0007");
    // the box keeps the focus of its window (the test platform makes every
    // window it shows the active one, the keyboard too; a window manager
    // leaves a window that takes no focus as it is)
    EXPECT_EQ(product->window()->focusWidget(), product) << "a click on a key took the focus";

    QDoubleSpinBox *amount = qobject_cast<QDoubleSpinBox *>(w->wamtstock.value);
    ASSERT_TRUE(amount && amount->isVisible());
    clickinto(amount);
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(s(panels()), "numbers+none"); // the pad it had, alone
    ASSERT_TRUE(keyat(52));
    EXPECT_TRUE(keyat(52)->isVisible());
    for (int tag : {40, 52, 45}) // 1 . 5
        EXPECT_TRUE(click(keyat(tag))) << tag;
    EXPECT_TRUE(click(keyat(53))); // Enter
    EXPECT_DOUBLE_EQ(amount->value(), 1.5);

    // the age's operator picked by the keys: a drop-down of fixed entries
    // hides the keyboard
    QComboBox *op = w->wage.op;
    activate(op);
    op->setFocus();
    posted();
    EXPECT_FALSE(frmkeyboardfo->isVisible());
    QTest::keyClick(op, Qt::Key_Down);
    QSpinBox *age = qobject_cast<QSpinBox *>(w->wage.value);
    ASSERT_TRUE(age && age->isVisible());
    clickinto(age);
    QTest::keyClick(age, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(frmkeyboardfo->isVisible());
    EXPECT_EQ(s(panels()), "numbers+none");
    ASSERT_TRUE(keyat(52));
    EXPECT_FALSE(keyat(52)->isVisible()) << "a whole number's pad shows the decimal point";
    for (int tag : {42, 51})
        EXPECT_TRUE(click(keyat(tag))) << tag;
    EXPECT_TRUE(click(keyat(53)));
    EXPECT_EQ(age->value(), 30);

    activate(main.get());
    QTest::mouseClick(main->btnvkbd, Qt::LeftButton);
    posted();
    EXPECT_EQ(frmkeyboardfo, nullptr) << "switched off, the keyboard stayed";
    EXPECT_FALSE(main->btnvkbd->isChecked());
}

} // namespace
