// One key for one command across the program, changed by the user: General
// > Change Shortcut opened from the main menu, the key of "Save record"
// typed anew in its box and of "First record" too, the dialog taken with
// OK. A sales invoice then saves by the new key and no longer by the old
// one, the window's first-record button names its new key in its hint, and
// the commands that shared a key with the one changed keep theirs.
#include "app/langtexts.h"
#include "app/sharedactions.h"
#include "kit/db/field.h"
#include "kit/widgets/dbgrid.h"
#include "sales/frmsalestrans.h"
#include "tests/pos/cashierdriver.h"
#include "tests/walks/programwalk.h"

#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QPushButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class ShortcutWalk : public ztest::ProgramWalk {
protected:
    void SetUp() override
    {
        ProgramWalk::SetUp();
        ztest::RawConnection raw(db.toStdString());
        ztest::stockkettles(raw);
    }
    // The key box of the action `name` clicked and the key pressed in it.
    static void presskey(QDialog &d, const char *name, Qt::Key k, Qt::KeyboardModifiers mods)
    {
        auto *box = d.findChild<QKeySequenceEdit *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        ASSERT_TRUE(box->isVisibleTo(&d)) << name;
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, k, mods);
        QApplication::processEvents();
    }
    QString shortcut(const char *name) const
    {
        return frmoptionsfo->actions()->action(name)->shortcut().toString(QKeySequence::PortableText);
    }
};

TEST_F(ShortcutWalk, ANewKeyForSaveSavesTheInvoiceAndTheOldOneNoLonger)
{
    start();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(s(shortcut("actsave")), "F3");
    ASSERT_EQ(s(shortcut("actexim")), "F10");

    bool shown = false, closed = false;
    QString savebefore;
    onmodal([&](QWidget &modal) {
        auto *d = qobject_cast<QDialog *>(&modal);
        if (!d || !d->findChild<QKeySequenceEdit *>(Q("actsave")))
            return false;
        shown = true;
        activate(d);
        savebefore = d->findChild<QKeySequenceEdit *>(Q("actsave"))->keySequence().toString(QKeySequence::PortableText);
        presskey(*d, "actsave", Qt::Key_F12, Qt::ControlModifier);
        presskey(*d, "actfirst", Qt::Key_Home, Qt::AltModifier);
        presskey(*d, "actexim", Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        auto *buttons = d->findChild<QDialogButtonBox *>();
        if (!buttons) {
            ADD_FAILURE() << "no buttons";
            return true;
        }
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QApplication::processEvents();
        closed = !d->isVisible();
        return true;
    });
    QAction *entry = main->mainmenu()->find(Q("general|changeshortcut"));
    ASSERT_TRUE(entry && entry->isVisible() && entry->isEnabled());
    entry->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(closed);
    EXPECT_EQ(s(savebefore), "F3");
    EXPECT_EQ(s(shortcut("actsave")), "Ctrl+F12");
    EXPECT_EQ(s(shortcut("actfirst")), "Alt+Home");
    EXPECT_EQ(s(shortcut("actexim")), "Ctrl+Shift+E");
    // the commands that shared F10 with Export/Import keep it
    EXPECT_EQ(s(shortcut("acttaxprint")), "F10");
    EXPECT_EQ(s(shortcut("actclearimage")), "F10");

    // A sales invoice typed: F3 leaves it in entry, Ctrl+F12 saves it.
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    type(w->wcustomerid, Q("C0002"));
    key(w, Qt::Key_Tab);
    newline(w->wgrid);
    EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0001")));
    EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q("1")));
    const std::string before = value("select count(*) from sales");
    messages.clear();
    barkey(w, Qt::Key_F3);
    EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from sales"), before);
    barkey(w, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_FALSE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(value("select count(*) from sales where salesid='" + id + "'"), "1") << s(messages.join(u'\n'));

    // The window's first-record button names its new key.
    const QString hint = gethint(Q("hint_first")) + Q(" (Alt+Home)");
    QStringList hints;
    for (QWidget *c : w->findChildren<QWidget *>())
        if (c->isVisible() && c->toolTip().startsWith(gethint(Q("hint_first"))))
            hints << c->toolTip();
    EXPECT_TRUE(hints.contains(hint)) << s(hints.join(u'|'));
    EXPECT_FALSE(gethint(Q("hint_first")).isEmpty());
}

} // namespace
