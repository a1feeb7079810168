// A sales invoice long enough for two pages, printed as the user prints
// it: typed line by line into the invoice window, saved, F6, "Save to PDF
// File" chosen in the print box, the file named in the save box; then F6
// again, the preview chosen, and its Report menu's "Save to PNG" clicked,
// one picture a page. The PDF is read back page by page: the bands each
// page carries (the heading of the invoice on the first only, the column
// heading and the page line on both, the running line count at the foot of
// each list, the totals on the last only), every line once, and the total
// worked out from the prices the customer pays.
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "reporting/engine/kelvopreviewform.h"
#include "sales/frmsalestrans.h"
#include "tests/walks/programwalk.h"

#include <QImage>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// The lines typed: odd lines instant noodles, even lines mineral water,
// 2, 3, 1, 2, 3, 1 ... of each (line number remainder 3, plus 1).
struct tline {
    const char *product;
    int qty;
    double price; // the wholesale customer's level-2 price
};
tline line(int i)
{
    const bool odd = i % 2 == 1;
    return {odd ? "P0003" : "P0004", i % 3 + 1, odd ? 3300.0 : 2800.0};
}
constexpr int kLines = 38;

class InvoicePagesWalk : public ztest::ProgramWalk {
protected:
    // A step that takes the print box: the entry holding `entry` chosen by
    // the keys and OK clicked; with `out`, the save box that follows is
    // given that name.
    std::function<bool(QWidget &)> printbox(const char *entry, const QString &out = {})
    {
        return [this, entry, out](QWidget &modal) {
            bool chosen = false;
            if (!chooseaction(modal, entry, &chosen))
                return false;
            EXPECT_TRUE(chosen) << "no entry " << entry;
            if (!out.isEmpty())
                onmodal([out](QWidget &m) { return savebox(m, out); }, 600);
            QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
            return true;
        };
    }
    void print(QWidget *w, std::deque<std::function<bool(QWidget &)>> steps)
    {
        const qsizetype wanted = seen.size() + qsizetype(steps.size());
        script(std::move(steps), 600);
        barkey(w, Qt::Key_F6);
        settle();
        activate(w);
        ASSERT_EQ(seen.size(), wanted) << s(seen.join(u' ')) << s(messages.join(u'\n'));
    }
    // A menu entry of a window's menu bar clicked with the mouse: its menu
    // opened by a click on its title, then the entry clicked.
    static void clickmenu(QMenuBar *bar, QMenu *menu, QAction *entry)
    {
        activate(bar->window());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        for (int i = 0; i < 50 && !menu->isVisible(); ++i)
            QTest::qWait(20);
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    }
};

TEST_F(InvoicePagesWalk, ALongInvoiceGoesOverTwoPagesToPdfAndPng)
{
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    barkey(w, Qt::Key_F1);
    ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
    typetab(w, w->wdivision, "HO");
    const std::string id = s(h->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty());
    typetab(w, w->wcustomerid, "C0002");
    double total = 0;
    for (int i = 1; i <= kLines; ++i) {
        const tline t = line(i);
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(t.product))) << i;
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", QString::number(t.qty))) << i;
        total += t.qty * t.price;
    }
    ASSERT_EQ(total, 234600.0); // 19 x 3300 x (2,1,3 ...) + 19 x 2800 x (...), by the table above
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    ASSERT_EQ(value("select count(*) from salesdetail where salesid='" + id + "'"), std::to_string(kLines));
    ASSERT_EQ(value("select format(sum(netamount),2) from salesdetail where salesid='" + id + "'"), "234,600.00");

    realboxes(true);
    const QString pdf = appdir.filePath(Q("walk-long-invoice.pdf"));
    // the print box, then No to the tax invoice question (Escape)
    print(w, {printbox("PDF", pdf), question(false)});
    ASSERT_TRUE(QFile::exists(pdf)) << s(messages.join(u'\n'));
    keep(pdf);
    const QStringList pages = pdftext(pdf).split(u'\f', Qt::SkipEmptyParts);
    std::cout << s(pages.join(Q("\n==== next page\n")));

    // Page 1 holds the 38 lines' first 37: a line that is not the last
    // needs room for itself and the list's foot; the last also for the
    // invoice's totals, which the first page has not left, so it goes
    // over with them.
    ASSERT_EQ(pages.size(), 2);
    const struct {
        int first, last;
        bool heading, totals;
    } want[] = {{1, 37, true, false}, {38, 38, false, true}};
    QStringList numbers; // the "No" column, page after page
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p + 1);
        const QString &page = pages[p];
        EXPECT_EQ(page.contains(Q("SALES INVOICE")), want[p].heading);
        EXPECT_EQ(page.contains(QString::fromStdString(id)), want[p].heading);
        EXPECT_TRUE(page.contains(Q("Description"))) << "the column heading on every page";
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1").arg(p + 1)));
        EXPECT_TRUE(page.contains(Q("Printed "))) << "the page line on every page";
        EXPECT_TRUE(page.contains(QStringLiteral("Items: %1").arg(want[p].last))) << s(page);
        EXPECT_EQ(page.contains(Q("TOTAL")), want[p].totals);
        EXPECT_EQ(page.contains(Q("234,600.00")), want[p].totals);
        // each line: its number, product code ... and its amount
        static const QRegularExpression row(Q("^\\s*(\\d+)\\s+(P000\\d)\\s.*\\s([\\d,]+\\.\\d\\d)\\s*$"),
                                            QRegularExpression::MultilineOption);
        for (auto m = row.globalMatch(page); m.hasNext();) {
            const auto r = m.next();
            const int i = r.captured(1).toInt();
            numbers << r.captured(1);
            EXPECT_GE(i, want[p].first);
            EXPECT_LE(i, want[p].last);
            const tline t = line(i);
            EXPECT_EQ(r.captured(2), Q(t.product)) << i;
            EXPECT_EQ(r.captured(3), QLocale(QLocale::English).toString(t.qty * t.price, 'f', 2)) << i;
        }
    }
    QStringList every;
    for (int i = 1; i <= kLines; ++i)
        every << QString::number(i);
    EXPECT_EQ(numbers, every) << "every line once, in its order";

    // The preview, and from its Report menu the pages as pictures. The
    // tax invoice question comes with the preview docked and holding the
    // focus: its No button clicked.
    const auto no = [](QWidget &modal) {
        auto *box = qobject_cast<QMessageBox *>(&modal);
        if (!box)
            return false;
        activate(box);
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        return true;
    };
    print(w, {printbox("Preview"), no});
    QPointer<kelvo::TPreviewForm> preview;
    for (auto *top : QApplication::allWidgets())
        if (auto *f = qobject_cast<kelvo::TPreviewForm *>(top); f && f->isVisible())
            preview = f;
    ASSERT_TRUE(preview) << s(seen.join(u' '));
    const QString png = appdir.filePath(Q("walk-long-invoice.png"));
    onmodal([png](QWidget &m) { return savebox(m, png); }, 600);
    clickmenu(preview->tmainmenu1, preview->mnurep, preview->mnureppng);
    settle();
    realboxes(false);
    const QString first = appdir.filePath(Q("walk-long-invoice-1.png")),
                  second = appdir.filePath(Q("walk-long-invoice-2.png"));
    ASSERT_TRUE(QFile::exists(first)) << s(messages.join(u'\n'));
    ASSERT_TRUE(QFile::exists(second));
    EXPECT_FALSE(QFile::exists(appdir.filePath(Q("walk-long-invoice-3.png"))));
    keep(first);
    keep(second);
    // An A4 page at 72 pixels an inch. Ink where the lines stand on page
    // 1; on page 2 the one line, then the description column empty down
    // to the list's foot (the filler draws the column lines only), and the
    // totals below it.
    const auto ink = [](const QImage &img, int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    const QImage one(first), two(second);
    for (const QImage *img : {&one, &two}) {
        EXPECT_EQ(img->width(), 595);
        EXPECT_EQ(img->height(), 842);
    }
    EXPECT_GT(ink(one, 130, 160, 300, 750), 1000);
    EXPECT_GT(ink(two, 130, 45, 300, 60), 50);
    EXPECT_EQ(ink(two, 130, 70, 300, 630), 0);
    EXPECT_GT(ink(two, 370, 655, 570, 745), 300);
}

} // namespace
