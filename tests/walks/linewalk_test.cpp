// The document windows whose lines are typed into a grid, each as a new
// clerk works it: opened from the main menu, a new document with F1, the
// header typed and left with Tab, the empty grid clicked and its first line
// typed cell after cell, the second started by going on past the last cell,
// F3; then the database: the header, its lines, the stock rows and the
// journal. One program start for the whole table.
#include "app/langtexts.h"
#include "dataentry/docframe.h"
#include "dataentry/frmreqauhority.h"
#include "finance/journalassert.h"
#include "kit/widgets/dbgrid.h"
#include "tests/walks/programwalk.h"

#include "kit/db/sqlquery.h"
#include "kit/format.h"

#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

#include <map>

#include <functional>
#include <vector>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using tcells = std::vector<std::pair<const char *, const char *>>;

struct tlinekind {
    const char *name;
    const char *menu;   // the main-menu entry
    const char *window; // the window's object name
    tcells header;      // editor, text typed into it (" ": a switch pressed)
    std::vector<tcells> lines;
    const char *headertable, *idcolumn, *detailtable, *detailid;
    int stockrows;   // rows in the stock ledger after the save
    bool journal;    // a balanced journal written
    const char *shot = nullptr; // a picture of the entered document
};

const tlinekind kinds[] = {
    {"purchase invoice", "purchase|purchase", "frmpurchasefo", {{"wdivision", "HO"}, {"wsupplierid", "V0001"}},
     {{{"productid", "P0001"}, {"purchaseqty", "10"}, {"price", "50000"}},
      {{"productid", "P0002"}, {"purchaseqty", "5"}, {"price", "30000"}},
      {{"productid", "P0003"}, {"purchaseqty", "40"}, {"price", "2500"}}},
     "purchase", "purchaseid", "purchasedetail", "purchaseid", 3, true, "h3-purchase-invoice"},
    {"purchase order", "purchase|purchaseorder", "frmpurchaseorderfo", {{"wdivision", "HO"}, {"wsupplierid", "V0001"}},
     {{{"productid", "P0001"}, {"purchaseqty", "4"}, {"price", "50000"}},
      {{"productid", "P0003"}, {"purchaseqty", "20"}, {"price", "2500"}}},
     "purchaseorder", "purchaseid", "purchaseorderdetail", "purchaseid", 0, false},
    {"journal entry", "accounting|journal", "frmjournalfo", {{"wdivision", "HO"}},
     {{{"accountid", "11.001"}, {"debit", "150000"}},
      {{"accountid", "11.002"}, {"debit", "50000"}},
      {{"accountid", "41.001"}, {"credit", "120000"}},
      {{"accountid", "41.002"}, {"credit", "80000"}}},
     "journal", "jtid", "journaltrans", "jtid", 0, true, "h3-journal"},
    {"sales invoice", "sales|sales", "frmsalestransfo", {{"wdivision", "HO"}, {"wcustomerid", "C0002"}},
     {{{"productid", "P0001"}, {"salesqty", "2"}}, {{"productid", "P0003"}, {"salesqty", "10"}}},
     "sales", "salesid", "salesdetail", "salesid", 2, true},
    {"delivery order", "sales|deliveryorder", "frmpresalesfo", {{"wdivision", "HO"}, {"wcustomerid", "C0002"}},
     {{{"productid", "P0001"}, {"salesqty", "1"}}, {{"productid", "P0002"}, {"salesqty", "2"}}},
     "deliveryorder", "salesid", "deliveryorderdetail", "salesid", 2, false, "h3-delivery-order"},
    {"stock count", "product|inventoryadjust", "frminventoryadjustfo", {{"wdivision", "HO"}},
     {{{"productid", "P0001"}, {"physical", "98"}}, {{"productid", "P0003"}, {"physical", "482"}}},
     "inventoryadjust", "id", "inventoryadjustdetail", "transid", 0, false},
};

class LineWalk : public ztest::ProgramWalk {
protected:
    tdocframefo *window(const tlinekind &k)
    {
        openmenu<tdocframefo>(k.menu);
        for (tdocframefo *w : main->findChildren<tdocframefo *>())
            if (w->objectName() == QLatin1String(k.window)) {
                w->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
                activate(w);
                return w;
            }
        ADD_FAILURE() << "no " << k.window << ": " << s(messages.join(u'\n'));
        return nullptr;
    }
    void barkey(QWidget *w, Qt::Key k)
    {
        activate(w);
        w->setFocus();
        key(w, k);
    }
    // Keys typed where the focus is, one at a time (the first opens a cell's
    // editor, the others go into it).
    static void typekeys(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *at = QApplication::focusWidget();
            if (!at)
                return;
            QTest::keyClick(at, c.toLatin1());
        }
        QApplication::processEvents();
    }
    static void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (QWidget *at = QApplication::focusWidget())
            QTest::keyClick(at, k, mods);
        QApplication::processEvents();
    }
    static int columnof(kit::DbGrid *g, const char *field)
    {
        for (int c = 0; c < g->columnCountDefined(); ++c)
            if (g->column(c).field == QLatin1String(field))
                return c;
        return -1;
    }
    // A click on a cell of the grid (scrolled to it first, as the user does).
    static bool click(kit::DbGrid *g, int row, const char *field)
    {
        const int c = columnof(g, field);
        if (c < 0 || row >= g->model()->rowCount())
            return false;
        const QModelIndex at = g->model()->index(row, c);
        // a cell editor the grid opened is left first (Esc), as the user does
        if (QWidget *f = QApplication::focusWidget(); f && f != g && g->isAncestorOf(f))
            press(Qt::Key_Escape);
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        QApplication::processEvents();
        return g->currentIndex() == at;
    }
    // The cells of a line: each clicked, typed into, Return.
    static void typeline(kit::DbGrid *g, int row, const tcells &cells)
    {
        for (const auto &[field, text] : cells) {
            ASSERT_TRUE(click(g, row, field)) << field << " of row " << row;
            typekeys(Q(text));
            press(Qt::Key_Return);
        }
    }
    // Return pressed on until the grid has another row (past the last cell).
    static bool pastlastcell(kit::DbGrid *g)
    {
        const int rows = g->model()->rowCount();
        for (int i = 0; i < 40 && g->model()->rowCount() == rows; ++i)
            press(Qt::Key_Return);
        return g->model()->rowCount() == rows + 1;
    }
    // One kind walked: its document id once saved.
    std::string walk(const tlinekind &k)
    {
        std::string id;
        walkinto(k, id);
        return id;
    }
    void walkinto(const tlinekind &k, std::string &saved)
    {
        SCOPED_TRACE(k.name);
        messages.clear();
        tdocframefo *w = window(k);
        if (!w)
            return;
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(w->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        for (const auto &[editor, text] : k.header) {
            auto *e = w->findChild<QWidget *>(Q(editor));
            ASSERT_NE(e, nullptr) << editor;
            if (Q(text) == QLatin1String(" ")) {
                activate(e);
                e->setFocus();
                QTest::keyClick(e, Qt::Key_Space);
                QApplication::processEvents();
                continue;
            }
            type(e, Q(text));
            key(w, Qt::Key_Tab);
        }
        auto *g = w->findChild<kit::DbGrid *>(QStringLiteral("wgrid"));
        ASSERT_NE(g, nullptr);
        // the grid, empty or with the first line Tab into it started, clicked
        ASSERT_LE(g->model()->rowCount(), 1);
        activate(g);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QApplication::processEvents();
        ASSERT_EQ(g->model()->rowCount(), 1) << s(messages.join(u'\n'));
        for (size_t i = 0; i < k.lines.size(); ++i) {
            const int row = static_cast<int>(i);
            typeline(g, row, k.lines[i]);
            if (i + 1 < k.lines.size())
                ASSERT_TRUE(pastlastcell(g)) << "line " << i + 1 << ": " << s(messages.join(u'\n'));
        }
        ASSERT_EQ(g->model()->rowCount(), static_cast<int>(k.lines.size())) << s(messages.join(u'\n'));
        if (k.shot)
            ztest::screenshot(w, Q(k.shot));
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        ASSERT_FALSE(w->docmodule()->header()->editing());
        const std::string id = s(w->docmodule()->documentid());
        ASSERT_FALSE(id.empty());
        saved = id;
        EXPECT_EQ(count(k.headertable, k.idcolumn, id), "1");
        EXPECT_EQ(count(k.detailtable, k.detailid, id), std::to_string(k.lines.size()));
        EXPECT_EQ(count("inventory", "transid", id), std::to_string(k.stockrows));
        if (k.journal) {
            EXPECT_NE(count("journaltrans", "jtid", id), "0");
            ztest::RawConnection raw(db.toStdString());
            EXPECT_TRUE(ztest::balancedentry(raw, id));
        }
        w->close();
        QApplication::processEvents();
    }

    std::string count(const std::string &table, const std::string &column, const std::string &id)
    {
        return value("select count(*) from " + table + " where " + column + "='" + id + "'");
    }
};

TEST_F(LineWalk, EveryLineGridTypedFromAnEmptyDocumentToASavedOne)
{
    start();
    exec("update supplier set creditlimit=100000000 where id='V0001'");
    for (const tlinekind &k : kinds)
        walk(k);
}

TEST_F(LineWalk, AReturnTakesOverASoldInvoiceWithItsLinesAndOpenAmount)
{
    start();

    // The sales invoice saved above taken over by a return through the
    // invoice finder (its fill-in switch on): its lines come over, the
    // invoice's open amount is shown.
    {
        SCOPED_TRACE("return taking over the invoice");
        const std::string invoice = walk(kinds[3]);
        ASSERT_FALSE(invoice.empty());
        messages.clear();
        const tlinekind salesreturn{"sales return", "sales|salesreturn", "frmsalesreturnfo", {}, {}, "sales", "salesid",
                                    "salesdetail", "salesid", 2, true};
        tdocframefo *r = window(salesreturn);
        ASSERT_NE(r, nullptr);
        barkey(r, Qt::Key_F1);
        for (const auto &[editor, text] : tcells{{"wdivision", "HO"}, {"wcustomerid", "C0002"}}) {
            type(r->findChild<QWidget *>(Q(editor)), Q(text));
            key(r, Qt::Key_Tab);
        }
        bool picked = false;
        std::function<void(int)> pick = [&](int tries) {
            QWidget *modal = QApplication::activeModalWidget();
            auto *find = modal ? modal->findChild<QLineEdit *>(QStringLiteral("wfind")) : nullptr;
            auto *ok = modal ? modal->findChild<QPushButton *>(QStringLiteral("btnok")) : nullptr;
            if (!find || !ok) {
                if (tries > 0)
                    QTimer::singleShot(30, [&pick, tries] { pick(tries - 1); });
                return;
            }
            QTest::keyClicks(find, QString::fromStdString(invoice));
            QApplication::processEvents();
            picked = true;
            QTest::mouseClick(ok, Qt::LeftButton);
        };
        QTimer::singleShot(30, [&pick] { pick(100); });
        auto *button = r->findChild<QToolButton *>(QStringLiteral("btnsalesidref"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(picked);
        activate(r);
        EXPECT_FALSE(messages.join(u' ').contains(QStringLiteral("read-only"))) << s(messages.join(u'\n'));
        auto *g = r->findChild<kit::DbGrid *>(QStringLiteral("wgrid"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->model()->rowCount(), 2) << s(messages.join(u'\n'));
        auto *balance = r->findChild<QLineEdit *>(QStringLiteral("winvoicebalance"));
        ASSERT_NE(balance, nullptr);
        // sold on credit, nothing paid: the invoice is open
        EXPECT_FALSE(balance->text().isEmpty());
        EXPECT_NE(s(balance->text()), s(kit::formatFloat(0, options->wformdispreal->currentText())));
        ztest::screenshot(r, QStringLiteral("h3-sales-return-takeover"));
        barkey(r, Qt::Key_F3);
        ASSERT_TRUE(r->lastsaveok()) << s(messages.join(u'\n'));
        const std::string id = s(r->docmodule()->documentid());
        EXPECT_EQ(count("salesdetail", "salesid", id), "2");
        EXPECT_EQ(count("inventory", "transid", id), "2");
        ztest::RawConnection raw(db.toStdString());
        EXPECT_TRUE(ztest::balancedentry(raw, id));
        r->close();
        QApplication::processEvents();
    }

}

} // namespace
