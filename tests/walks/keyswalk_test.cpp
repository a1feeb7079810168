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
#include "dataentry/docframe.h"
#include "kit/dialogs.h"
#include "app/langtexts.h"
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
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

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
        onmodal([act = std::move(act)](QWidget &modal) {
            // the desktop makes a dialog that shows the active window
            activate(&modal);
            QPointer<QWidget> at(&modal);
            act(&modal);
            QApplication::processEvents();
            if (at && at->isVisible())
                at->close();
            return true;
        }, tries);
    }
    static void escapemodal()
    {
        whenmodal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    }
    // What Escape did to the next modal window: its class, and whether the
    // key (pressed where the dialog's focus is) closed it.
    struct tescaped {
        std::string dialog;
        bool closed = false;
    };
    static void escapenext(tescaped &seen)
    {
        seen = {};
        whenmodal([&seen](QWidget *modal) {
            seen.dialog = modal->metaObject()->className();
            QPointer<QWidget> open(modal); // a window closed may go at once
            QWidget *at = QApplication::focusWidget();
            QTest::keyClick(at && modal->isAncestorOf(at) ? at : modal, Qt::Key_Escape);
            QApplication::processEvents();
            seen.closed = !open || !open->isVisible();
        });
    }
    void sta(const char *file, const QByteArray &text)
    {
        QFile f(appdir.filePath(Q(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The journal window opened from the menu and a new entry started by F1.
    void newjournal(tfrmjournalfo *&w)
    {
        start();
        w = open<tfrmjournalfo>("accounting|journal");
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
        press(Qt::Key_F1);
        ASSERT_TRUE(w->module().sqljournal->editing()) << focusname() << " " << s(messages.join(u'\n'));
    }
    // The cashier opened from the menu (saved sales neither printed nor
    // followed by a new one), a sale started with F1 and P0001 scanned.
    void ringup(tfrmsalesposfo *&pos)
    {
        sta("config/frmoptionspos.sta", "[frmoptionsposfo.wautosave]\nvalue=0\n[frmoptionsposfo.wautonew]\nvalue=0\n"
                                        "[frmoptionsposfo.wdivision]\nvalue=HO\n");
        start();
        pos = open<tfrmsalesposfo>("sales|salespos");
        ASSERT_NE(pos, nullptr) << s(messages.join(u'\n'));
        press(Qt::Key_F1);
        ASSERT_EQ(pos->state(), tposstate::newsale) << focusname() << " " << s(messages.join(u'\n'));
        typed(Q("P0001"));
        press(Qt::Key_Return);
        ASSERT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P0001:1"})) << s(messages.join(u'\n'));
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

// The cashier's typed numbers, the quantity and the amount tendered: a
// text that is no number, or one too large to hold, is refused with the
// invalid-number message and stays in its box to be typed over; the sale's
// line and total stay as they were.
TEST_F(KeysWalk, TheCashiersQuantityAndTenderRefuseWhatIsNoNumber)
{
    tfrmsalesposfo *pos = nullptr;
    ASSERT_NO_FATAL_FAILURE(ringup(pos));
    const std::string total = s(pos->wsalesnet->text());
    for (QLineEdit *box : {pos->wqty1, pos->wpayment}) {
        for (const char *bad : {"abc", "x", "99999999999999999999", "-99999999999999999999"}) {
            SCOPED_TRACE(s(box->objectName()) + " " + bad);
            messages.clear();
            ASSERT_TRUE(tabto(box)) << focusname();
            QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
            typed(Q(bad));
            press(Qt::Key_Return);
            EXPECT_EQ(messages, QStringList{getstr(Q("str_invalidnumber"))});
            EXPECT_EQ(s(box->text()), bad);
            EXPECT_EQ(pos->state(), tposstate::newsale);
            EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P0001:1"}));
            EXPECT_EQ(s(pos->wsalesnet->text()), total);
        }
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
    }
    answer = QMessageBox::Yes;
    press(Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle) << focusname() << " " << s(messages.join(u'\n'));
}

// A sale whose pages were all looked at before the save: the pages that
// open a first row for typing (expenses, extra tax) leave it blank, and F3
// saves the sale with its line, without those rows. Its print dialog (F6)
// then closes with Escape and the window's keys work after it.
TEST_F(KeysWalk, ASaleSavesAfterEachOfItsPagesWasLookedAt)
{
    start();
    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    press(Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, 0, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, 0, "salesqty", Q("2")));
    QTabBar *pages = w->ttabwidget1->tabBar();
    for (int i = 1; i <= pages->count(); ++i) {
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(i % pages->count()).center());
        QApplication::processEvents();
    }
    messages.clear();
    answer = QMessageBox::Yes;
    press(Qt::Key_F3);
    EXPECT_FALSE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
    EXPECT_EQ(value("select group_concat(concat(productid,':',round(salesqty))) from salesdetail where salesid='" +
                    id + "'"),
              "P0001:2");
    printescaped(w, h);
    EXPECT_EQ(value("select count(*) from sales"), "1");
}

// The journal window: F1 as soon as it shows, then F3 from a box of the
// header and from the line grid runs the save (an entry without lines is
// refused with its message; the document stays in entry).
TEST_F(KeysWalk, TheJournalStartsWithF1AndRunsTheSaveWithF3FromAnyBox)
{
    tfrmjournalfo *w = nullptr;
    ASSERT_NO_FATAL_FAILURE(newjournal(w));
    kit::SqlQuery *h = w->module().sqljournal;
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

// A journal typed by keys alone: division, memo, then two lines in the
// grid (account, Tab to the amount, Ctrl+Insert for the next line), saved
// with F3 from the last cell still open; the entry is stored balanced. Its
// print dialog (F6) then closes with Escape and the window's keys work.
TEST_F(KeysWalk, AJournalTypedByKeysIsSavedWithItsLinesBalanced)
{
    tfrmjournalfo *w = nullptr;
    ASSERT_NO_FATAL_FAILURE(newjournal(w));
    kit::SqlQuery *h = w->module().sqljournal;
    ASSERT_TRUE(tabto(w->wdivision)) << focusname();
    QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
    typed(Q("HO"));
    press(Qt::Key_Tab);
    ASSERT_TRUE(tabto(w->wmemonew)) << focusname();
    typed(Q("Owner's cash"));
    ASSERT_TRUE(tabto(w->wgrid)) << focusname();
    const std::pair<const char *, const char *> lines[] = {{"11.001", "debit"}, {"31.001", "credit"}};
    for (const auto &[account, side] : lines) {
        SCOPED_TRACE(account);
        if (account != lines[0].first)
            press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_TRUE(cellto(w->wgrid, "accountid"));
        typed(Q(account));
        press(Qt::Key_Tab);
        ASSERT_TRUE(cellto(w->wgrid, side));
        typed(Q("250000"));
    }
    ASSERT_TRUE(within(QApplication::focusWidget(), w->wgrid->viewport())) << focusname();
    messages.clear();
    answer = QMessageBox::Yes;
    press(Qt::Key_F3);
    ASSERT_FALSE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
    EXPECT_EQ(messages, QStringList{Q("Save changes?")});
    shot("88-journal-saved");
    const std::string id = s(h->fieldByName(Q("jtid"))->asString());
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(value("select concat(memo,'|',division) from journal where jtid='" + id + "'"), "Owner's cash|HO");
    EXPECT_EQ(value("select group_concat(concat(accountid,':',0e0+debit,':',0e0+credit) order by accountid) from "
                    "journaltrans where jtid='" + id + "'"),
              "11.001:250000:0,31.001:0:250000");
    printescaped(w, h);
    EXPECT_EQ(value("select count(*) from journaltrans where jtid='" + id + "'"), "2");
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

// Escape in every dialog the document windows open: the finders of their
// boxes and line cells, the save's question and the closing question (the
// program's own message boxes, not answered for it). Each closes, nothing
// is picked or saved, the window keeps what was typed and the keyboard.
TEST_F(KeysWalk, EscapeClosesEveryDialogAndTheWindowKeepsWhatWasTypedAndItsKeys)
{
    enum topen { button, cell, save, close };
    struct tdialog {
        topen how;
        const char *name; // the button clicked, or the line cell's field
    };
    struct tcase {
        const char *path;
        std::vector<std::pair<const char *, const char *>> header; // typed first, then Tab
        const char *kept;                                          // a box whose text must stay
        std::vector<tdialog> dialogs;
    };
    const std::vector<tcase> cases = {
        {"sales|sales",
         {{"wdivision", "HO"}, {"wcustomerid", "C0002"}},
         "wcustomerid",
         {{button, "btncustomer"}, {button, "btnsalesman"}, {close, nullptr}, {save, nullptr}, {cell, "productid"}}},
        {"purchase|purchase",
         {{"wdivision", "HO"}, {"wsupplierid", "V0001"}},
         "wsupplierid",
         {{button, "btnsupplier"}, {button, "btnpurchaser"}, {close, nullptr}, {save, nullptr}, {cell, "productid"}}},
        {"accounting|journal",
         {{"wdivision", "HO"}, {"wmemonew", "Counted"}},
         "wmemonew",
         {{close, nullptr}, {save, nullptr}, {cell, "accountid"}}},
        {"sales|salesreturn",
         {{"wdivision", "HO"}, {"wcustomerid", "C0002"}},
         "wcustomerid",
         {{button, "btncustomer"}, {save, nullptr}, {close, nullptr}}},
        {"sales|deliveryorder",
         {{"wdivision", "HO"}, {"wcustomerid", "C0002"}},
         "wcustomerid",
         {{button, "btncustomer"}, {close, nullptr}, {save, nullptr}, {cell, "productid"}}},
        {"sales|receivablepayment",
         {{"wdivision", "HO"}, {"wcustomerid", "C0002"}},
         "wcustomerid",
         {{button, "btnparty"}, {save, nullptr}, {close, nullptr}}},
        {"purchase|payablepayment",
         {{"wdivision", "HO"}, {"wsupplierid", "V0001"}},
         "wsupplierid",
         {{button, "btnparty"}, {save, nullptr}, {close, nullptr}}},
        {"payroll|processsalaries",
         {{"wdivision", "HO"}},
         "wdivision",
         {{button, "btngroups"}, {button, "btnexpression"}, {save, nullptr}, {close, nullptr}}},
    };
    start();
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.path);
        tdocframefo *w = docwindow(c.path);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        kit::DataSet *h = w->wbuttonsdetail->datasource();
        messages.clear();
        press(Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
        for (const auto &[name, text] : c.header) {
            auto *box = w->findChild<QWidget *>(Q(name));
            ASSERT_NE(box, nullptr) << name;
            ASSERT_TRUE(tabto(box)) << name << ": " << focusname();
            QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
            typed(Q(text));
            press(Qt::Key_Tab);
        }
        auto *kept = w->findChild<QWidget *>(Q(c.kept));
        ASSERT_NE(kept, nullptr) << c.kept;
        const std::string keptshown = s(boxtext(kept));
        const std::string rows = value("select count(*) from journaltrans");
        for (const tdialog &d : c.dialogs) {
            SCOPED_TRACE(d.name ? d.name : d.how == save ? "save" : "close");
            tescaped seen;
            escapenext(seen);
            messages.clear();
            // the program's own question boxes, Escape pressed in them
            if (d.how == save || d.how == close)
                kit::setdialoghook({});
            if (d.how == button) {
                auto *b = w->findChild<QToolButton *>(Q(d.name));
                ASSERT_NE(b, nullptr);
                ASSERT_TRUE(b->isVisible() && b->isEnabled());
                QTest::mouseClick(b, Qt::LeftButton);
            } else if (d.how == cell) {
                auto *grid = w->findChild<kit::DbGrid *>(Q("wgrid"));
                ASSERT_NE(grid, nullptr);
                ASSERT_TRUE(tabto(grid)) << focusname();
                if (grid->gridmodel().rowCount() == 0)
                    press(Qt::Key_Insert, Qt::ControlModifier);
                ASSERT_TRUE(cellto(grid, d.name));
                // Return in the empty cell runs its finder
                press(Qt::Key_F2);
                press(Qt::Key_Return);
            } else {
                // (Escape in a line being typed is the grid's own: the
                // closing question is asked from a box of the header)
                if (d.how == close)
                    if (auto *box = qobject_cast<QLineEdit *>(kept))
                        QTest::mouseClick(box, Qt::LeftButton);
                press(d.how == save ? Qt::Key_F3 : Qt::Key_Escape);
            }
            QApplication::processEvents();
            kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
                messages << text;
                return answer;
            });
            EXPECT_FALSE(seen.dialog.empty()) << "no dialog: " << s(messages.join(u'\n'));
            EXPECT_TRUE(seen.closed) << seen.dialog << " stays open after Escape";
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(h->editing()) << s(messages.join(u'\n'));
            EXPECT_EQ(s(boxtext(kept)), keptshown);
            EXPECT_EQ(value("select count(*) from journaltrans"), rows) << "something was saved";
            EXPECT_TRUE(within(QApplication::focusWidget(), w)) << "the keyboard went to " << focusname();
        }
        // the keys still work: F4 ends the entry
        messages.clear();
        answer = QMessageBox::Yes;
        press(Qt::Key_F4);
        EXPECT_FALSE(h->editing()) << focusname() << " " << s(messages.join(u'\n'));
        w->close();
        QApplication::processEvents();
    }
}

// The cashier's dialogs closed with Escape over a sale being rung up: the
// line scanned stays, and the window's keys work after each.
TEST_F(KeysWalk, EscapeClosesTheCashiersDialogsAndTheSaleStays)
{
    tfrmsalesposfo *pos = nullptr;
    ASSERT_NO_FATAL_FAILURE(ringup(pos));
    const std::pair<const char *, Qt::Key> keys[] = {
        {"product", Qt::Key_F8}, {"general data", Qt::Key_F9},
        {"payment", Qt::Key_F11}, {"options", Qt::Key_F12}, {"close", Qt::Key_Escape}};
    for (const auto &[name, k] : keys) {
        SCOPED_TRACE(name);
        tescaped seen;
        escapenext(seen);
        messages.clear();
        // the closing question is the program's own box here; a question
        // any other Escape brought up is answered No and shows below
        answer = QMessageBox::No;
        if (k == Qt::Key_Escape)
            kit::setdialoghook({});
        press(k);
        QApplication::processEvents();
        kit::setdialoghook([this](kit::BoxKind, const QString &text, const QString &) {
            messages << text;
            return answer;
        });
        EXPECT_FALSE(seen.dialog.empty()) << "no dialog: " << s(messages.join(u'\n'));
        EXPECT_TRUE(seen.closed) << seen.dialog << " stays open after Escape";
        EXPECT_TRUE(messages.isEmpty()) << "Escape asked: " << s(messages.join(u'\n'));
        EXPECT_TRUE(pos->isVisible());
        EXPECT_EQ(pos->state(), tposstate::newsale);
        EXPECT_EQ(ztest::salelines(*pos), (std::vector<std::string>{"P0001:1"}));
        EXPECT_TRUE(within(QApplication::focusWidget(), pos)) << "the keyboard went to " << focusname();
    }
    // the keys still work: F4 cancels the sale
    answer = QMessageBox::Yes;
    press(Qt::Key_F4);
    EXPECT_EQ(pos->state(), tposstate::idle) << focusname() << " " << s(messages.join(u'\n'));
}

} // namespace
