// The keyboard alone, as a clerk who never reaches for the mouse: windows
// opened from the main menu and worked from the first key on, with nothing
// clicked and no box given the focus by hand. Every key goes where the
// focus is (the active window when nothing has it), so a window that gives
// nothing the focus, or loses it to a closed dialog, shows here as a key
// that does nothing. A digit typed while the focus moves into the next cell
// lands in that cell, the cashier's F-keys work as soon as the window shows
// and after its dialogs close, a refused scan is typed over by the next,
// and F3 saves from the boxes and the grids of a document.
#include "dataentry/frmreqauhority.h"
#include "finance/frmjournal.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "kit/widgets/dbgrid.h"
#include "pos/frmoptionspos.h"
#include "sales/frmsalestrans.h"
#include "tests/pos/cashierdriver.h"
#include "sales/returns/frmsalesreturn.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <iostream>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class KeysWalk : public ztest::ProgramWalk {
protected:
    // The window a main-menu entry opens, left as the program leaves it.
    template <class W> W *open(const char *path)
    {
        QAction *entry = main->mainmenu()->find(Q(path));
        EXPECT_NE(entry, nullptr) << path;
        if (!entry)
            return nullptr;
        entry->trigger();
        QApplication::processEvents();
        return main->findChild<W *>();
    }
    // Where a key goes: the focus, else the active window (the desktop
    // given its moment to hand the keyboard over).
    static QWidget *target()
    {
        QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 2000);
        if (QWidget *f = QApplication::focusWidget())
            return f;
        return QApplication::activeWindow();
    }
    static std::string focusname()
    {
        QWidget *f = QApplication::focusWidget();
        if (!f)
            return "(none)";
        return s(f->objectName()) + " " + f->metaObject()->className() +
               (f->parentWidget() ? " in " + s(f->parentWidget()->objectName()) : std::string());
    }
    // A key, then the events it started.
    static void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *at = target();
        ASSERT_NE(at, nullptr) << "no focus and no active window";
        QTest::keyClick(at, k, mods);
        QApplication::processEvents();
    }
    // Text typed where the focus is, key after key.
    static void typed(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *at = target();
            ASSERT_NE(at, nullptr) << "no focus and no active window";
            QTest::keyClicks(at, QString(c));
        }
        QApplication::processEvents();
    }
    static bool within(QWidget *w, QWidget *box) { return w && (w == box || box->isAncestorOf(w)); }
    // Tab until the focus is in `box` (a bounded number of times).
    static bool tabto(QWidget *box)
    {
        for (int n = 0; n < 40 && !within(QApplication::focusWidget(), box); ++n)
            press(Qt::Key_Tab);
        return within(QApplication::focusWidget(), box);
    }
    // Tab in the grid until the current cell is `field` (of the row
    // `rowstep` rows on), its editor open.
    static bool cellto(kit::DbGrid *grid, const char *field, int rowstep = 0)
    {
        const int row = grid->currentIndex().row() + rowstep;
        for (int n = 0; n < 30; ++n) {
            const QModelIndex at = grid->currentIndex();
            if (at.isValid() && at.row() == row && grid->column(at.column()).field == Q(field))
                return true;
            press(Qt::Key_Tab);
        }
        ADD_FAILURE() << "no cell " << field << " in row " << row << ": at " << grid->currentIndex().row() << ","
                      << grid->currentIndex().column() << " focus " << focusname();
        return false;
    }
    // `act` run on the next modal window once it shows; the window is
    // closed if `act` left it open.
    static void whenmodal(std::function<void(QWidget *)> act, int tries = 100)
    {
        QTimer::singleShot(30, [act = std::move(act), tries]() mutable {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                if (tries > 0)
                    whenmodal(std::move(act), tries - 1);
                return;
            }
            // the desktop makes a dialog that shows the active window
            activate(modal);
            QPointer<QWidget> at(modal);
            act(modal);
            QApplication::processEvents();
            if (at && at->isVisible())
                at->close();
        });
    }
    static void escapemodal()
    {
        whenmodal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    }
    void sta(const char *file, const QByteArray &text)
    {
        QFile f(appdir.filePath(Q(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// The quantity typed at once after Tab from the product, before the window
// had a turn to settle the product (as fast typing does), and after it.
class SalesQuantityWalk : public KeysWalk, public ::testing::WithParamInterface<bool> {};

TEST_P(SalesQuantityWalk, AQuantityTypedRightAfterTabFromTheProductIsTheOneSaved)
{
    const bool settled = GetParam();
    start();
    auto *w = open<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    press(Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
    ASSERT_TRUE(tabto(w->wdivision)) << focusname();
    typed(Q("HO"));
    press(Qt::Key_Tab);
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    ASSERT_TRUE(tabto(w->wcustomerid)) << focusname();
    QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
    typed(Q("C0002"));
    press(Qt::Key_Tab);
    ASSERT_TRUE(tabto(w->wgrid)) << focusname();
    typed(Q("P0001"));
    // Tab and the digit in one go: nothing runs in between
    QTest::keyClick(target(), Qt::Key_Tab);
    if (settled)
        QApplication::processEvents();
    QTest::keyClicks(target(), Q("2"));
    QApplication::processEvents();
    // F3 with the quantity's cell still open: what it holds is saved
    ASSERT_TRUE(within(QApplication::focusWidget(), w->wgrid->viewport())) << focusname();
    messages.clear();
    press(Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
    if (settled)
        shot("88-sales-quantity2");
    EXPECT_EQ(value("select group_concat(concat(productid,':',round(salesqty)) order by transid) from salesdetail "
                    "where salesid='" + id + "'"),
              "P0001:2");
}

INSTANTIATE_TEST_SUITE_P(Typing, SalesQuantityWalk, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Settled" : "AtOnce"; });

// The cashier window worked from its first key: F1 with nothing clicked,
// an unknown code typed over by a known one, the sale saved with F3 and its
// receipt's print dialog cancelled, then F1 again.
TEST_F(KeysWalk, TheCashiersKeysWorkFromTheStartAndAfterACancelledPrintDialog)
{
    sta("config/frmoptionspos.sta", "[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautoprint]\nvalue=1\n"
                                    "[frmoptionsposfo.wautonew]\nvalue=0\n[frmoptionsposfo.wdivision]\nvalue=HO\n");
    start();
    auto *pos = open<tfrmsalesposfo>("sales|salespos");
    ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
    press(Qt::Key_F1);
    ASSERT_EQ(pos->state(), tposstate::newsale) << focusname() << " " << s(messages.join(u'\n'));
    ztest::screenshot(pos, Q("88-cashier-f1"));
    const std::string first = s(pos->wtransid->text());

    // an unknown code, then a known one typed straight after it
    messages.clear();
    typed(Q("NOSUCH"));
    press(Qt::Key_Return);
    EXPECT_EQ(messages, QStringList{Q("NOSUCH : product not found.")});
    EXPECT_EQ(s(pos->wid->selectedText()), "NOSUCH");
    messages.clear();
    typed(Q("P0001"));
    press(Qt::Key_Return);
    EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
    EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P0001:1"}));

    // paid (Return on the empty box goes to the payment), F3 saves, the
    // receipt's print dialog is cancelled
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), pos->wpayment) << focusname();
    typed(Q("100000"));
    press(Qt::Key_Return);
    bool asked = false;
    whenmodal([&asked](QWidget *modal) {
        asked = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    messages.clear();
    press(Qt::Key_F3);
    ASSERT_EQ(pos->state(), tposstate::saved) << focusname() << " " << s(messages.join(u'\n'));
    EXPECT_TRUE(asked);
    EXPECT_EQ(value("select count(*) from sales where salesid='" + first + "'"), "1");

    // the next customer: F1 with nothing clicked
    press(Qt::Key_F1);
    EXPECT_EQ(pos->state(), tposstate::newsale) << focusname() << " " << s(messages.join(u'\n'));
    EXPECT_NE(s(pos->wtransid->text()), first);

    // the options dialog (F12) closed with Escape: F4 still cancels the sale
    escapemodal();
    press(Qt::Key_F12);
    press(Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle) << focusname() << " " << s(messages.join(u'\n'));
}

// The journal window: F1 as soon as it shows, then F3 from a box of the
// header and from the line grid runs the save (an entry without lines is
// refused with its message; the document stays in entry).
TEST_F(KeysWalk, TheJournalStartsWithF1AndRunsTheSaveWithF3FromAnyBox)
{
    start();
    auto *w = open<tfrmjournalfo>("accounting|journal");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqljournal;
    press(Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
    ASSERT_TRUE(tabto(w->wmemonew)) << focusname();
    typed(Q("Cash count"));
    const std::pair<const char *, QWidget *> boxes[] = {{"memo", w->wmemonew}, {"grid", w->wgrid}};
    for (const auto &[name, box] : boxes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tabto(box)) << focusname();
        messages.clear();
        press(Qt::Key_F3);
        EXPECT_EQ(messages, (QStringList{Q("Save changes?"), Q("Product may not be blank.")})) << focusname();
        EXPECT_TRUE(h->editing());
        EXPECT_EQ(s(h->fieldByName(Q("memo"))->asString()), "Cash count");
    }
}

// A sales return without an invoice: its payment page (Ctrl+5) takes the
// focus into the payment grid, an amount is typed into a cell and F3, the
// cell still open, runs the save.
TEST_F(KeysWalk, F3InTheReturnsPaymentGridRunsTheSave)
{
    start();
    auto *w = open<tfrmsalesreturnfo>("sales|salesreturn");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    kit::SqlQuery *h = w->module().sqlsales;
    press(Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
    ASSERT_TRUE(tabto(w->wdivision)) << focusname();
    typed(Q("HO"));
    press(Qt::Key_Tab);
    ASSERT_TRUE(tabto(w->wcustomerid)) << focusname();
    QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
    typed(Q("C0002"));
    press(Qt::Key_Tab);
    ASSERT_TRUE(tabto(w->wperinvoice)) << focusname();
    press(Qt::Key_Space);
    ASSERT_FALSE(w->wperinvoice->isChecked());
    press(Qt::Key_5, Qt::ControlModifier);
    ASSERT_TRUE(within(QApplication::focusWidget(), w->wgridpayments)) << focusname();
    ASSERT_TRUE(cellto(w->wgridpayments, "credit"));
    typed(Q("5000"));
    ASSERT_TRUE(within(QApplication::focusWidget(), w->wgridpayments->viewport())) << focusname();
    messages.clear();
    press(Qt::Key_F3);
    // asked, then refused: a return without lines
    EXPECT_EQ(messages, (QStringList{Q("Save changes?"), Q("Product may not be blank.")})) << focusname();
    EXPECT_TRUE(h->editing());
}

} // namespace
