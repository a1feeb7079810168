// The boxes of the document windows that only show a value, by the
// keyboard: a new document started with F1 from a window opened from the
// main menu, a letter typed into each box that shows a computed or stored
// value (it stays as it was), the Tab key walked through the window (it
// never stops on one), the totals shown at the save's question against
// what the save stores, and a preset customer shown with its name.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/qvdbbuttons.h"
#include "finance/frmjournal.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "kit/widgets/dbeditors.h"
#include "purchasing/frmpurchase.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>

#include <algorithm>
#include <set>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class BoxesWalk : public ztest::ProgramWalk {
protected:
    void barkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
    // The boxes of the window that show a value and take no entry: line
    // edits read-only and check boxes disabled, shown, outside the grids.
    static std::vector<QWidget *> showboxes(QWidget *w)
    {
        std::vector<QWidget *> out;
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (e->isVisible() && e->isReadOnly() && !qobject_cast<QAbstractItemView *>(e->parentWidget()) &&
                !qobject_cast<QAbstractItemView *>(e->parentWidget() ? e->parentWidget()->parentWidget() : nullptr))
                out.push_back(e);
        for (QCheckBox *c : w->findChildren<QCheckBox *>())
            if (c->isVisible() && !c->isEnabled())
                out.push_back(c);
        return out;
    }
    // Every widget the Tab key stops on, from the first box of the header,
    // until it comes round again (bounded).
    static std::vector<QWidget *> taborder(QWidget *window, QWidget *first)
    {
        std::vector<QWidget *> seen;
        activate(window);
        first->setFocus();
        QApplication::processEvents();
        for (int i = 0; i < 120; ++i) {
            QWidget *at = QApplication::focusWidget();
            if (!at || !window->isAncestorOf(at))
                break;
            if (i > 0 && at == first)
                break;
            seen.push_back(at);
            QTest::keyClick(at, Qt::Key_Tab);
            QApplication::processEvents();
        }
        return seen;
    }
    // A new line of the grid as the keys start one: Insert in an empty
    // grid, Down from its last line; the row it stands on.
    static int newline(kit::DbGrid *grid)
    {
        activate(grid);
        grid->setFocus();
        QApplication::processEvents();
        const int rows = grid->gridmodel().rowCount();
        // a first line the document started with, still blank, is the one
        if (rows > 0 && grid->gridmodel().index(rows - 1, 0).data().toString().isEmpty()) {
            clickcell(grid, rows - 1);
            return rows - 1;
        }
        if (rows == 0 || !grid->currentIndex().isValid()) {
            QTest::keyClick(grid, Qt::Key_Insert);
        } else {
            clickcell(grid, rows - 1, grid->currentIndex().column());
            QTest::keyClick(grid, Qt::Key_Down);
        }
        QApplication::processEvents();
        return grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    }
    // A letter typed into each box, and a space for a check box: none of
    // them changes what it shows.
    static void typeintoeach(const std::vector<QWidget *> &boxes)
    {
        for (QWidget *box : boxes) {
            const QString before = boxtext(box);
            activate(box);
            box->setFocus();
            QTest::keyClicks(box, Q("x"));
            QTest::keyClick(box, Qt::Key_Space);
            QApplication::processEvents();
            EXPECT_EQ(s(boxtext(box)), s(before)) << s(box->objectName());
        }
    }
};

// For each document window: the boxes it shows values in (by name, the
// ones the clerk meets first) take no typing in a new document, nor any
// other read-only box of the window, and the Tab key passes them by.
TEST_F(BoxesWalk, TheBoxesThatOnlyShowTakeNoTypingAndTheTabKeyPassesThemBy)
{
    struct tcase {
        const char *path, *name;
        std::vector<const char *> boxes; // must show only
        const char *first;               // where the Tab walk starts
    };
    const std::vector<tcase> cases = {
        {"sales|sales", "frmsalesfo", {"wprinted", "wpaidinfull", "wcustomername", "wsalesmanname"}, "wcustomerid"},
        {"accounting|journal", "frmjournalfo", {"wtime", "wprinted"}, "wmemonew"},
        {"purchase|purchaseorder", "frmpurchaseorderfo", {"wsuppliername", "wamtnetto"}, "wsupplierid"},
        {"purchase|goodsreceipt", "frmgoodsreceiptfo", {"wprinted", "wsuppliername"}, "wsupplierid"},
        {"sales|receivablepayment", "frmreceivablepaymentfo", {"wprinted"}, "wtransid"},
        {"sales|salesreturn", "frmsalesreturnfo", {"wcustomername", "wsalesnet"}, "wcustomerid"},
        {"sales|deliveryorder", "frmpresalesfo", {"wprinted", "wcustomername"}, "wcustomerid"},
        {"product|inventoryadjust", "frminventoryadjustfo", {"wamtitem"}, "wdivision"},
    };
    start();
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.path);
        tdocframefo *w = docwindow(c.path, c.name);
        ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_FALSE(w->readonly()) << s(messages.join(u'\n'));
        const std::vector<QWidget *> boxes = showboxes(w);
        const std::set<QWidget *> showing(boxes.begin(), boxes.end());
        for (const char *name : c.boxes) {
            auto *box = w->findChild<QWidget *>(Q(name));
            ASSERT_NE(box, nullptr) << name;
            EXPECT_TRUE(showing.count(box)) << name << " takes entries in a new document";
        }
        // from where the new document put the keyboard, else the named box
        QWidget *first = QApplication::focusWidget();
        // (a line grid walks its own cells by Tab: the boxes' order starts at the named box)
        if (!first || !w->isAncestorOf(first) || first->focusPolicy() == Qt::NoFocus ||
            qobject_cast<kit::DbGrid *>(first))
            first = w->findChild<QWidget *>(Q(c.first));
        ASSERT_NE(first, nullptr) << c.first;
        const std::vector<QWidget *> order = taborder(w, first);
        EXPECT_GT(order.size(), 1u) << "from " << s(first->objectName());
        for (QWidget *at : order) {
            EXPECT_FALSE(showing.count(at)) << "Tab stops on " << s(at->objectName());
            for (const char *name : c.boxes)
                EXPECT_NE(s(at->objectName()), name) << "Tab stops on " << name;
        }
        typeintoeach(boxes);
        messages.clear();
        answer = QMessageBox::Yes;
        barkey(w, Qt::Key_F4);
        w->close();
        QApplication::processEvents();
    }
}

// The journal's time is the save's: a letter typed into it changes
// nothing, and the memo typed after it stays, also through a save refused
// for want of lines.
TEST_F(BoxesWalk, TheJournalsTimeTakesNoLetterAndTheMemoTypedNextStays)
{
    start();
    auto *w = qobject_cast<tfrmjournalfo *>(docwindow("accounting|journal", "frmjournalfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_FALSE(w->readonly()) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    const QString time = w->wtime->text();
    activate(w->wtime);
    w->wtime->setFocus();
    QTest::keyClicks(w->wtime, Q("abc"));
    QApplication::processEvents();
    EXPECT_EQ(s(w->wtime->text()), s(time));
    type(w->wmemonew, Q("Cash counted"));
    key(w, Qt::Key_Tab);
    EXPECT_EQ(s(w->wtime->text()), s(time));
    EXPECT_EQ(s(w->wmemonew->text()), "Cash counted");
    shot("88-journal-time-typed");
    messages.clear();
    answer = QMessageBox::Yes;
    barkey(w, Qt::Key_F3);
    EXPECT_FALSE(w->lastsaveok());
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(s(w->wmemonew->text()), "Cash counted");
    EXPECT_EQ(s(w->wtime->text()), s(time));
    barkey(w, Qt::Key_F4);
}

// A new sale opens on the clerk's preset customer, shown with its name as
// a typed one is; the line typed last is still in its cell when F3 is
// pressed: the total shown at "Save changes?" is the one the saved
// document shows and books.
TEST_F(BoxesWalk, ANewSaleShowsItsPresetCustomerAndItsQuestionTheTotalSaved)
{
    start();
    auto *w = qobject_cast<tfrmsalestransfo *>(docwindow("sales|sales", "frmsalesfo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    EXPECT_EQ(s(w->wcustomerid->text()), "C0001");
    EXPECT_EQ(s(w->wcustomername->text()), "Cash customer");
    shot("88-sale-preset-customer");
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty()) << s(messages.join(u'\n'));
    const int line = newline(w->wgrid);
    ASSERT_TRUE(typecell(w->wgrid, line, "productid", Q("P0001")));
    ASSERT_TRUE(typecell(w->wgrid, line, "salesqty", Q("3")));
    // the question answered, the total it was asked over kept
    QString asked;
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        if (asked.isEmpty())
            asked = w->wsalesnet->text();
        return QMessageBox::Yes;
    });
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    ASSERT_FALSE(asked.isEmpty()) << "no question asked";
    shot("88-sale-saved");
    EXPECT_EQ(value("select round(sum(salesqty)) from salesdetail where salesid='" + id + "'"), "3");
    EXPECT_EQ(s(asked), s(w->wsalesnet->text()));
    const double total = std::stod(value("select sum(debit) from journaltrans where jtid='" + id +
                                         "' and accountid in ('11.001','12.001')"));
    EXPECT_GT(total, 0);
    EXPECT_DOUBLE_EQ(QString(asked).remove(u',').toDouble(), total) << s(asked);
}

// The purchase's points box takes a number of zero or more: letters are
// refused as no number and a minus sign as points below zero, the box then
// showing the points the document holds; the supplier typed before stays.
TEST_F(BoxesWalk, ThePurchasePointsRefuseLettersAndMinusSignsAndKeepTheSupplier)
{
    start();
    auto *w = qobject_cast<tfrmpurchasefo *>(docwindow("purchase|purchase", "frmpurchasefo"));
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    barkey(w, Qt::Key_F1);
    ASSERT_FALSE(w->readonly()) << s(messages.join(u'\n'));
    type(w->wdivision, Q("HO"));
    key(w, Qt::Key_Tab);
    type(w->wsupplierid, Q("V0001"));
    key(w, Qt::Key_Tab);
    const QString supplier = w->wsuppliername->text();
    ASSERT_FALSE(supplier.isEmpty()) << s(messages.join(u'\n'));
    struct tcase {
        const char *typed;
        double points; // what the box shows after
        const char *told; // the message's key, none when taken
    };
    const tcase cases[] = {
        {"12", 12, nullptr},
        {"0.0P0100", 12, "str_invalidnumber"},
        {"abc", 12, "str_invalidnumber"},
        {"-5", 12, "str_pointnegative"},
        {"0", 0, nullptr},
        {"0.5", 0.5, nullptr},
        {"7", 7, nullptr},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        type(w->wpurchasepoint, Q(c.typed));
        key(w, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(QString(w->wpurchasepoint->text()).remove(u',').toDouble(), c.points)
            << s(w->wpurchasepoint->text());
        if (c.told)
            EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                    [&c](const QString &m) { return m.startsWith(getstr(QString::fromLatin1(c.told))); }))
                << s(messages.join(u'\n'));
        else
            EXPECT_TRUE(messages.isEmpty()) << s(messages.join(u'\n'));
        EXPECT_EQ(s(w->wsupplierid->text()), "V0001");
        EXPECT_EQ(s(w->wsuppliername->text()), s(supplier));
    }
    messages.clear();
    barkey(w, Qt::Key_F4);
}

} // namespace
