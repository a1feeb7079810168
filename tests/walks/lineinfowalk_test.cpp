// The small dialogs a line of a document opens, through the program: the
// stock of the line's product per division and departement (Ctrl+F9) and
// its purchase-price history (Ctrl+F10) in the purchase window, each shown
// for real and answered by the keys and the mouse; the stock worked from
// the demo company's opening stock and what the walk bought.
#include "app/langtexts.h"
#include "dataentry/frmreqauhority.h"
#include "dataentry/frmfindmaster.h"
#include "dataentry/pricehistory.h"
#include "dataentry/qvgridtools.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "purchasing/frmpurchase.h"
#include "tests/walks/programwalk.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTableView>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

class LineInfoWalk : public ztest::ProgramWalk {
protected:
    tfrmpurchasefo *purchasewindow()
    {
        openmenu<tfrmpurchasefo>("purchase|purchase");
        for (tfrmpurchasefo *w : main->findChildren<tfrmpurchasefo *>())
            if (w->objectName() == QLatin1String("frmpurchasefo")) {
                w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                return w;
            }
        ADD_FAILURE() << "no purchase window: " << s(messages.join(u'\n'));
        return nullptr;
    }
    void barkey(QWidget *window, Qt::Key k)
    {
        activate(window);
        window->setFocus();
        key(window, k);
    }
    // A new purchase from `supplier`, its one line `qty` of `product` at
    // `price` (empty: the price the window gives).
    void begin(tfrmpurchasefo *w, const char *supplier, const char *product, const char *qty, const char *price)
    {
        kit::SqlQuery *l = w->module().sqlpurchasedetail;
        messages.clear();
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wsupplierid, supplier);
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product))) << s(messages.join(u'\n'));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "purchaseqty", Q(qty)));
        if (*price)
            ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "price", Q(price)));
        key(w, Qt::Key_Escape); // the next cell's editor Return opened, left
    }
    // A key of the line's menu pressed in the lines' grid.
    void linekey(tfrmpurchasefo *w, Qt::Key k)
    {
        activate(w->wgrid);
        w->wgrid->setFocus();
        QTest::keyClick(w->wgrid, k, Qt::ControlModifier);
        settle();
    }
    static QString rows(QTableView *grid)
    {
        QStringList out;
        QAbstractItemModel *m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    cells << m->index(r, c).data(Qt::DisplayRole).toString();
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }
    // What the stock popup of the current line shows: its frame's caption
    // and its rows; closed by its OK button.
    struct Stock {
        QString caption, rows;
        bool shown = false;
    };
    Stock stockpopup(tfrmpurchasefo *w)
    {
        Stock got;
        QObject looking;
        onmodal(
            [&got](QWidget &box) {
                auto *i = qobject_cast<tfrminventoryinfofo *>(&box);
                if (!i)
                    return false;
                got.shown = i->isVisible();
                got.caption = i->gridframe->title();
                got.rows = rows(i->gridstock);
                activate(i->btnok);
                QTest::mouseClick(i->btnok, Qt::LeftButton);
                return true;
            },
            100, &looking);
        linekey(w, Qt::Key_F9);
        return got;
    }
    // What the purchase history shows as it opens, then after each of
    // `ticks` (Space on its all-suppliers box); left by Escape or OK.
    struct History {
        bool shown = false;
        QStringList states; // "ticked|rows|apply button shown"
    };
    History pricehistory(tfrmpurchasefo *w, int ticks, bool take)
    {
        History got;
        QObject looking;
        onmodal(
            [&got, ticks, take](QWidget &box) {
                auto *h = qobject_cast<tfrmpurchasehistorydlgfo *>(&box);
                if (!h)
                    return false;
                got.shown = h->isVisible();
                auto state = [h] {
                    return (h->wallid->isChecked() ? Q("ticked") : Q("clear")) + u'|' + rows(h->wgrid) + u'|' +
                           (h->btnok->isVisible() ? Q("apply") : Q("no apply"));
                };
                got.states << state();
                for (int i = 0; i < ticks; ++i) {
                    activate(h->wallid);
                    h->wallid->setFocus();
                    QTest::keyClick(h->wallid, Qt::Key_Space);
                    QApplication::processEvents();
                    got.states << state();
                }
                if (take) {
                    activate(h->btnok);
                    QTest::mouseClick(h->btnok, Qt::LeftButton);
                } else
                    modalkey(box, Qt::Key_Escape);
                return true;
            },
            100, &looking);
        linekey(w, Qt::Key_F10);
        return got;
    }
    double price(tfrmpurchasefo *w) { return w->module().sqlpurchasedetail->fieldByName(Q("price"))->asFloat(); }
};

// The stock of rice (P0001) per place: the opening stock, 100 in the head
// office's warehouse and 40 in the branch store; after ten more are bought
// into the warehouse, 110 there, the branch's 40 as they were.
TEST_F(LineInfoWalk, TheStockPopupShowsTheProductsBalancePerPlaceBeforeAndAfterAPurchase)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    const QString head = Q(value("select concat(d.description,'|',p.name) from division d join departement p on "
                                 "p.id='WH' where d.id='HO'")
                               .c_str());
    const QString branch = Q(value("select concat(d.description,'|',p.name) from division d join departement p on "
                                   "p.id='BRS' where d.id='BR'")
                                 .c_str());
    const QString unit = Q(value("select defunit from product where id='P0001'").c_str());
    begin(w, "V0001", "P0001", "10", "65000");
    Stock before = stockpopup(w);
    EXPECT_TRUE(before.shown);
    EXPECT_EQ(before.caption,
              getstr(Q("str_balance")) + Q(" : P0001 - ") + w->module().sqlpurchasedetail->fieldByName(Q("productname"))->asString() +
                  Q(" (") + unit + Q(")"));
    EXPECT_EQ(s(before.rows), s(branch + Q("|40.0\n") + head + Q("|100.0")));
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    // the saved purchase's line, shown again
    clickcell(w->wgrid, 0, 0);
    Stock after = stockpopup(w);
    EXPECT_TRUE(after.shown);
    EXPECT_EQ(s(after.rows), s(branch + Q("|40.0\n") + head + Q("|110.0")));
    EXPECT_EQ(value("select 0e0+sum(invin-invout) from inventory where productid='P0001' and division='HO'"), "110");
}

// The purchase-price history: rice bought from the food supplier at 65,000;
// on a purchase from the electronics supplier the history of its own
// supplier is empty, ticking "all suppliers" lists the 65,000 without the
// apply button, and the box stays ticked with that list when the history
// is opened again, until it is cleared. On a purchase from the food
// supplier OK takes the 65,000 into the line.
TEST_F(LineInfoWalk, ThePurchaseHistoryKeepsTheAllSuppliersChoiceAndOKTakesThePrice)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    begin(w, "V0001", "P0001", "10", "65000");
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    const QString first = Q(value("select supplier.name from supplier where id='V0001'").c_str());

    begin(w, "V0002", "P0001", "2", "60000");
    History h = pricehistory(w, 1, false);
    EXPECT_TRUE(h.shown);
    ASSERT_EQ(h.states.size(), 2);
    EXPECT_EQ(s(h.states[0]), "clear||apply");
    EXPECT_TRUE(h.states[1].startsWith(Q("ticked|") + first)) << s(h.states[1]);
    EXPECT_TRUE(h.states[1].endsWith(Q("|no apply"))) << s(h.states[1]);
    EXPECT_TRUE(h.states[1].contains(Q("65"))) << s(h.states[1]);
    EXPECT_EQ(price(w), 60000);
    // opened again: still all suppliers; cleared, the supplier's own (none)
    h = pricehistory(w, 1, false);
    ASSERT_EQ(h.states.size(), 2);
    EXPECT_TRUE(h.states[0].startsWith(Q("ticked|") + first)) << s(h.states[0]);
    EXPECT_TRUE(h.states[0].endsWith(Q("|no apply"))) << s(h.states[0]);
    EXPECT_EQ(s(h.states[1]), "clear||apply");
    // saved: the second supplier's 60,000 is its own, never the first's
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));

    begin(w, "V0001", "P0001", "2", "60000");
    h = pricehistory(w, 0, true);
    ASSERT_EQ(h.states.size(), 1);
    EXPECT_TRUE(h.states[0].startsWith(Q("clear|") + first)) << s(h.states[0]);
    EXPECT_TRUE(h.states[0].endsWith(Q("|apply"))) << s(h.states[0]);
    EXPECT_FALSE(h.states[0].contains(u'\n')) << "one row: " << s(h.states[0]);
    EXPECT_EQ(price(w), 65000);
    EXPECT_EQ(w->module().sqlpurchasedetail->fieldByName(Q("grossamount"))->asFloat(), 130000);

    // the box ticked on a purchase from the second supplier, then cleared on
    // one from the first: the first supplier's own prices, never the
    // second's
    const QString second = Q(value("select name from supplier where id='V0002'").c_str());
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    begin(w, "V0002", "P0001", "1", "60000");
    h = pricehistory(w, 1, false);
    ASSERT_EQ(h.states.size(), 2);
    EXPECT_TRUE(h.states[0].startsWith(Q("clear|") + second)) << s(h.states[0]);
    EXPECT_TRUE(h.states[1].startsWith(Q("ticked|"))) << s(h.states[1]);
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    begin(w, "V0001", "P0001", "1", "60000");
    h = pricehistory(w, 1, false);
    ASSERT_EQ(h.states.size(), 2);
    EXPECT_TRUE(h.states[0].startsWith(Q("ticked|"))) << s(h.states[0]);
    EXPECT_TRUE(h.states[0].contains(second)) << s(h.states[0]);
    EXPECT_TRUE(h.states[1].startsWith(Q("clear|") + first)) << s(h.states[1]);
    EXPECT_FALSE(h.states[1].contains(second)) << s(h.states[1]);
    EXPECT_TRUE(h.states[1].endsWith(Q("|apply"))) << s(h.states[1]);
}

// The product finder of a purchase line (Return in the line's empty
// product cell) holds the column chooser beside its list, closed at first:
// dragged open, a click on a column's caption hides that column of the
// list and a second click shows it again; its menu's "Check All" shows
// every column, "Uncheck All" hides them all. The finder opened again
// keeps what was chosen.
TEST_F(LineInfoWalk, TheProductFindersColumnChooserShowsAndHidesItsListsColumns)
{
    start();
    tfrmpurchasefo *w = purchasewindow();
    ASSERT_NE(w, nullptr);
    messages.clear();
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(w->module().sqlpurchase->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wsupplierid, "V0001");
    newline(w->wgrid);
    int column = -1;
    for (int c = 0; c < w->wgrid->columnCountDefined(); ++c)
        if (w->wgrid->column(c).field == QLatin1String("productid"))
            column = c;
    ASSERT_GE(column, 0);
    // What each step left: "the chooser's ticks / the list's shown columns".
    QStringList steps;
    bool opened = false;
    auto state = [](tqvgridtools *t, QTableView *g) {
        QString ticks, shown;
        for (int r = 0; r < t->rowCount(); ++r)
            ticks += t->checked(r) ? u'x' : u'-';
        for (int c = 0; c < g->model()->columnCount(); ++c)
            shown += g->isColumnHidden(c) ? u'-' : u'x';
        return ticks + u'/' + shown;
    };
    auto menuentry = [](tqvgridtools *t, const QString &caption) {
        // the entry chosen in the menu by the keys once it shows
        QTimer::singleShot(50, t, [caption] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions()) {
                if (a->text() == caption) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        // a right click's menu request
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(30, 5), t->viewport()->mapToGlobal(QPoint(30, 5)));
        QApplication::sendEvent(t->viewport(), &e);
        QApplication::processEvents();
    };
    auto finder = [&](bool first) {
        QObject looking;
        onmodal(
            [&, first](QWidget &modal) {
                auto *f = qobject_cast<tfrmfindmasterfo *>(&modal);
                if (!f || !f->tqvgridtools1)
                    return false;
                opened = f->isVisible();
                activate(f);
                tqvgridtools *t = f->tqvgridtools1;
                QTableView *g = f->grid();
                auto *split = f->findChild<QSplitter *>(Q("tsplitter1"));
                steps << QString::number(t->width());
                if (first && split) {
                    // the handle dragged to the left, as a person opens it
                    QSplitterHandle *h = split->handle(1);
                    const QPoint from = h->rect().center();
                    QTest::mousePress(h, Qt::LeftButton, {}, from);
                    QTest::mouseMove(h, from - QPoint(150, 0));
                    QTest::mouseRelease(h, Qt::LeftButton, {}, from - QPoint(150, 0));
                    QApplication::processEvents();
                }
                steps << QString::number(t->width() > 50) << state(t, g);
                if (first) {
                    auto clickcaption = [t](int row) {
                        t->scrollToItem(t->item(row, 1));
                        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                                          t->visualItemRect(t->item(row, 1)).center());
                        QApplication::processEvents();
                    };
                    clickcaption(1);
                    steps << state(t, g);
                    clickcaption(1);
                    steps << state(t, g);
                    menuentry(t, t->caption_uncheckall);
                    steps << state(t, g);
                    menuentry(t, t->caption_checkall);
                    steps << state(t, g);
                    clickcaption(2);
                    steps << state(t, g);
                }
                modalkey(modal, Qt::Key_Escape);
                return true;
            },
            100, &looking);
        ASSERT_TRUE(clickcell(w->wgrid, w->module().sqlpurchasedetail->currentDisplayRow(), column));
        QTest::keyClick(w->wgrid, Qt::Key_F2);
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && w->wgrid->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_TRUE(opened) << "no product finder";
    };
    finder(true);
    ASSERT_EQ(steps.size(), 8) << s(steps.join(u' '));
    EXPECT_EQ(s(steps[0]), "0") << "the chooser starts open";
    EXPECT_EQ(s(steps[1]), "1") << "the chooser did not open";
    const QString all = steps[2].section(u'/', 0, 0);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_FALSE(all.contains(u'-')) << s(steps[2]);
    QString second = all, third = all, none(all.size(), u'-');
    second[1] = u'-';
    third[2] = u'-';
    EXPECT_EQ(s(steps[3]), s(second + u'/' + second.left(steps[3].section(u'/', 1).size())));
    EXPECT_EQ(s(steps[4]), s(steps[2]));
    EXPECT_EQ(s(steps[5].section(u'/', 0, 0)), s(none));
    EXPECT_FALSE(steps[5].section(u'/', 1).left(all.size()).contains(u'x')) << s(steps[5]);
    EXPECT_EQ(s(steps[6]), s(steps[2]));
    EXPECT_EQ(s(steps[7].section(u'/', 0, 0)), s(third));
    // opened again: the third column still hidden
    steps.clear();
    finder(false);
    ASSERT_EQ(steps.size(), 3) << s(steps.join(u' '));
    EXPECT_EQ(s(steps[2].section(u'/', 0, 0)), s(third));
    EXPECT_EQ(steps[2].section(u'/', 1).at(2), u'-') << s(steps[2]);
}

} // namespace
