// The totals below a document's lines when the save asks "Save changes?":
// the last line is still in its cell when the save is pressed, and the
// question is asked over the document that is saved, that line counted.
// One kind after another, each typed as a clerk types it.
#include "dataentry/docframe.h"
#include "dataentry/frmreqauhority.h"
#include "kit/widgets/dbgrid.h"
#include "kit/db/sqlquery.h"
#include "tests/walks/programwalk.h"

#include <QPushButton>

#include <map>
#include <vector>

namespace {

// Runs one parameterised test over a table of document kinds, driving each window with real keys
// and clicks. A case opens its window from the menu, starts a new document, fills header and grid
// lines, then saves. A dialog hook copies the footer boxes while the save question is up, and
// those copies are compared with the table after the save. Ordinary documents get their header
// before the lines, opening windows after them. The small helpers work on whichever widget has the
// focus, so the order of clicks and keys matters.
std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

using tcells = std::vector<std::pair<const char *, const char *>>;

// A total box and the number it must show (nan: what the saved document
// shows after the save).
struct tfoot {
    const char *box;
    double value;
};
// NaN never compares equal, even to itself, so a footer entry with this value has to be recognised
// with std::isnan and not with ==.
constexpr double saved = std::numeric_limits<double>::quiet_NaN();

struct tfooterkind {
    const char *name;
    const char *menu;
    const char *window;
    // Pairs of an input widget's object name and the text typed into it; in `lines` the first of
    // each pair is a grid column's field name instead.
    tcells header;
    std::vector<tcells> lines;
    std::vector<tfoot> footer;
    bool opening = false; // an opening window: its own New and Save buttons
    // Answer handed to the prompt that the New button raises; read only when `opening` is set, so
    // the other kinds leave it null.
    const char *asked = nullptr;
};

// The two shared headers must stay above `kinds`, which copies them while the file's statics are
// initialised in order of definition.
const tcells salesheader{{"wdivision", "HO"}, {"wcustomerid", "C0002"}};
const tcells purchaseheader{{"wdivision", "HO"}, {"wsupplierid", "V0001"}};

// Footer values include the last line: the purchase order's 4 x 50,000 + 20 x 2,500 makes 250,000,
// where the first line alone would give 200,000. The same box name can count different things:
// `wamtitem` is 2 lines for the delivery order but 2 + 10 = 12 pieces for the sales invoice.
const tfooterkind kinds[] = {
    {"Journal", "accounting|journal", "frmjournalfo", {{"wdivision", "HO"}},
     {{{"accountid", "11.001"}, {"debit", "5000000"}}, {{"accountid", "31.001"}, {"credit", "5000000"}}},
     {{"wsumdebit", 5000000}, {"wsumcredit", 5000000}, {"wbalance", 0}}},
    {"DeliveryOrder", "sales|deliveryorder", "frmpresalesfo", salesheader,
     {{{"productid", "P0001"}, {"salesqty", "1"}}, {{"productid", "P0002"}, {"salesqty", "2"}}},
     {{"wamtitem", 2}, {"wamtqty", 3}}},
    {"SalesInvoice", "sales|sales", "frmsalestransfo", salesheader,
     {{{"productid", "P0001"}, {"salesqty", "2"}}, {{"productid", "P0003"}, {"salesqty", "10"}}},
     {{"wamtitem", 12}, {"wsalesnet", saved}}},
    {"PurchaseOrder", "purchase|purchaseorder", "frmpurchaseorderfo", purchaseheader,
     {{{"productid", "P0001"}, {"purchaseqty", "4"}, {"price", "50000"}},
      {{"productid", "P0003"}, {"purchaseqty", "20"}, {"price", "2500"}}},
     {{"wamtbrutto", 250000}, {"wpurchasenet", saved}}},
    {"InventoryOut", "product|inventoryout", "frminventoryoutfo", {{"wdivision", "HO"}, {"waccountid", "52.003"}},
     {{{"productid", "P0003"}, {"qty", "2"}}, {{"productid", "P0001"}, {"qty", "1"}}},
     {{"wamtitem", 2}, {"wsumqty", 3}}},
    {"StockCount", "product|inventoryadjust", "frminventoryadjustfo", {{"wdivision", "HO"}},
     {{{"productid", "P0001"}, {"physical", "98"}}, {{"productid", "P0003"}, {"physical", "482"}}},
     {{"wamtitem", 2}, {"wamtphysical", 580}}},
    {"OpeningReceivables", "sales|customerbalance", "frmcustomerbalancefo", {{"waccountid", "31.001"}},
     {{{"customerid", "C0002"}, {"transid", "OBF-1"}, {"balance", "1500000"}},
      {{"customerid", "C0003"}, {"transid", "OBF-2"}, {"balance", "2500000"}}},
     {{"wamtitem", 2}, {"wtotal", 4000000}}, true, "OB-F1"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `tfooterkind`; without it a failing case is printed as raw bytes.
void PrintTo(const tfooterkind &k, std::ostream *os) { *os << k.name; }

// Drops the thousands commas, so "4,000,000" gives 4000000. Text that is no number, an empty box
// included, gives 0.
double number(const QString &text)
{
    QString t = text;
    t.remove(u',');
    return t.toDouble();
}

class FooterWalk : public ztest::ProgramWalk, public ::testing::WithParamInterface<tfooterkind> {
protected:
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
    // True only when the click really made the wanted cell current; an unknown field or a row past
    // the end gives false.
    static bool click(kit::DbGrid *g, int row, const char *field)
    {
        const int c = columnof(g, field);
        if (c < 0 || row >= g->model()->rowCount())
            return false;
        const QModelIndex at = g->model()->index(row, c);
        // A focused child of the grid is an open cell editor; Escape goes to it before another
        // cell is clicked.
        if (QWidget *f = QApplication::focusWidget(); f && f != g && g->isAncestorOf(f))
            press(Qt::Key_Escape);
        // visualRect is in viewport coordinates, so the cell must be scrolled into view first or
        // the click would land outside it.
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        QApplication::processEvents();
        return g->currentIndex() == at;
    }
    // The cells of a line: each clicked, typed into (the first key opens
    // the cell's editor), Return.
    static void typeline(kit::DbGrid *g, int row, const tcells &cells)
    {
        for (const auto &[field, text] : cells) {
            ASSERT_TRUE(click(g, row, field)) << field << " of row " << row;
            // The focus is looked up again for each character, because the first one opens the
            // editor and the rest must go there.
            for (const QChar c : Q(text))
                if (QWidget *at = QApplication::focusWidget())
                    QTest::keyClick(at, c.toLatin1());
            press(Qt::Key_Return);
        }
    }
    static void newrow(kit::DbGrid *g)
    {
        if (QWidget *f = QApplication::focusWidget(); f && f != g && g->isAncestorOf(f))
            press(Qt::Key_Escape);
        activate(g);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
        QApplication::processEvents();
    }
    static void clickbutton(QWidget *w, const char *name)
    {
        QAbstractButton *b = nullptr;
        // Several buttons may share the name; the last visible one is taken.
        for (auto *t : w->findChildren<QAbstractButton *>(Q(name)))
            if (t->isVisible())
                b = t;
        ASSERT_NE(b, nullptr) << name;
        activate(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_P(FooterWalk, TheTotalsAtTheSaveQuestionCountTheLineBeingTyped)
{
    const tfooterkind &k = GetParam();
    start();
    exec("update supplier set creditlimit=100000000 where id='V0001'");
    QAction *entry = main->mainmenu()->find(Q(k.menu));
    ASSERT_NE(entry, nullptr) << k.menu;
    entry->trigger();
    QApplication::processEvents();
    QWidget *w = main->findChild<QWidget *>(Q(k.window));
    ASSERT_NE(w, nullptr) << k.window << ": " << s(messages.join(u'\n'));
    activate(w);
    auto *doc = qobject_cast<tdocframefo *>(w);
    // The approval step returns 0 at once instead of running a modal dialog, which would hold up
    // the test.
    if (doc)
        doc->approval().runmodal = [](tfrmreqauhorityfo &) { return 0; };
    if (k.opening) {
        // Set before the click, since the click itself raises the prompt.
        answerprompt(Q(k.asked));
        clickbutton(w, "btncreate");
    } else {
        barkey(w, Qt::Key_F1);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->docmodule()->header()->editing()) << s(messages.join(u'\n'));
        answer = QMessageBox::No; // nothing filled in from an earlier document
    }
    if (!k.opening)
        for (const auto &[name, text] : k.header) {
            auto *e = w->findChild<QWidget *>(Q(name));
            ASSERT_NE(e, nullptr) << name;
            type(e, Q(text));
            key(w, Qt::Key_Tab);
        }
    answer = QMessageBox::Yes;
    auto *g = w->findChild<kit::DbGrid *>(QStringLiteral("wgrid"));
    ASSERT_NE(g, nullptr);
    for (size_t i = 0; i < k.lines.size(); ++i) {
        const int row = static_cast<int>(i);
        // A row the window already supplies is used as it is. Otherwise the first is started by a
        // click in the grid's viewport and later ones by Ctrl+Insert.
        if (g->model()->rowCount() <= row) {
            if (row == 0) {
                activate(g);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
                QApplication::processEvents();
            } else {
                newrow(g);
            }
        }
        // Exactly one row more than the index, so a stray blank line fails here instead of
        // distorting the totals.
        ASSERT_EQ(g->model()->rowCount(), row + 1) << s(messages.join(u'\n'));
        typeline(g, row, k.lines[i]);
    }
    if (k.opening)
        for (const auto &[name, text] : k.header) {
            auto *e = w->findChild<QWidget *>(Q(name));
            ASSERT_NE(e, nullptr) << name;
            type(e, Q(text));
            QTest::keyClick(e, Qt::Key_Return);
        }
    // the footer as the question shows it
    std::map<std::string, QString> asked;
    // The boxes must be read inside the hook, before Yes lets the save go on and possibly refresh
    // them. Only the first matching question is recorded, as `asked` is no longer empty
    // afterwards.
    kit::setdialoghook([&](kit::BoxKind, const QString &text, const QString &) {
        messages << text;
        if (asked.empty() && text == QLatin1String("Save changes?"))
            for (const tfoot &f : k.footer)
                if (auto *box = w->findChild<QLineEdit *>(Q(f.box)))
                    asked[f.box] = box->text();
        return QMessageBox::Yes;
    });
    // Leaves only what the save itself says for the failure texts below.
    messages.clear();
    if (k.opening)
        clickbutton(w, "btnsave");
    else
        barkey(w, Qt::Key_F3);
    ASSERT_FALSE(asked.empty()) << "no question: " << s(messages.join(u'\n'));
    if (doc)
        ASSERT_TRUE(doc->lastsaveok()) << s(messages.join(u'\n'));
    for (const tfoot &f : k.footer) {
        SCOPED_TRACE(f.box);
        auto *box = w->findChild<QLineEdit *>(Q(f.box));
        ASSERT_NE(box, nullptr);
        const double expected = std::isnan(f.value) ? number(box->text()) : f.value;
        // Without this, a box that is empty both times would read 0 on each side and pass.
        if (std::isnan(f.value))
            EXPECT_GT(expected, 0) << s(box->text());
        EXPECT_DOUBLE_EQ(number(asked[f.box]), expected) << "asked over " << s(asked[f.box]);
    }
}

// The kind's name becomes part of the test's name, so names in the table must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, FooterWalk, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<tfooterkind> &i) { return std::string(i.param.name); });

} // namespace
