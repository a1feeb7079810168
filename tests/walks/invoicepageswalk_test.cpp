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
#include "kit/widgets/dbgrid.h"
#include "masterdata/masterframe.h"
#include "reporting/engine/kelvopreviewform.h"
#include "reports/reportframe.h"
#include "sales/frmsalestrans.h"
#include "support/keptprinter.h"
#include "tests/walks/programwalk.h"

#include <QComboBox>
#include <QImage>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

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
    // The report's preview shown, its Report menu's "Save to PNG" clicked
    // and `name` typed into the save box: the pictures written, one a page.
    QStringList pngfrompreview(const QString &name)
    {
        QPointer<kelvo::TPreviewForm> preview;
        for (auto *top : QApplication::allWidgets())
            if (auto *f = qobject_cast<kelvo::TPreviewForm *>(top); f && f->isVisible())
                preview = f;
        EXPECT_TRUE(preview) << s(seen.join(u' '));
        if (!preview)
            return {};
        const QString png = appdir.filePath(name + Q(".png"));
        realboxes(true);
        onmodal([png](QWidget &m) { return savebox(m, png); }, 600);
        clickmenu(preview->tmainmenu1, preview->mnurep, preview->mnureppng);
        settle();
        realboxes(false);
        QStringList files;
        for (int page = 1; QFile::exists(appdir.filePath(name + QStringLiteral("-%1.png").arg(page))); ++page) {
            files << appdir.filePath(name + QStringLiteral("-%1.png").arg(page));
            keep(files.back());
        }
        return files;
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
    // The long invoice typed into a new sales document and saved, then
    // F6, "Preview" chosen in the print box and No to the tax invoice
    // question: the preview shown docked, its page field holding the focus
    // as it comes up.
    kelvo::TPreviewForm *previewlonginvoice()
    {
        start();
        auto *w = openmenu<tfrmsalestransfo>("sales|sales");
        EXPECT_NE(w, nullptr) << s(messages.join(u'\n'));
        if (!w)
            return nullptr;
        kit::SqlQuery *l = w->module().sqlsalesdetail;
        barkey(w, Qt::Key_F1);
        typetab(w, w->wdivision, "HO");
        typetab(w, w->wcustomerid, "C0002");
        for (int i = 1; i <= kLines; ++i) {
            newline(w->wgrid);
            EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(line(i).product))) << i;
            EXPECT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", QString::number(line(i).qty))) << i;
        }
        barkey(w, Qt::Key_F3);
        EXPECT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
        realboxes(true);
        const auto no = [](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            if (!box)
                return false;
            answerbox(*box, false);
            return true;
        };
        print(w, {printbox("Preview"), no});
        realboxes(false);
        kelvo::TPreviewForm *preview = nullptr;
        for (auto *top : QApplication::allWidgets())
            if (auto *f = qobject_cast<kelvo::TPreviewForm *>(top); f && f->isVisible())
                preview = f;
        EXPECT_NE(preview, nullptr) << s(seen.join(u' '));
        return preview;
    }
    // What the modal windows `steps` take while `act` runs (the keys or
    // clicks that bring them up), every one of them taken.
    void under(const std::function<void()> &act, std::deque<std::function<bool(QWidget &)>> steps)
    {
        const qsizetype wanted = seen.size() + qsizetype(steps.size());
        script(std::move(steps), 300);
        QTimer watchdog; // a box left up fails the walk instead of holding it
        watchstuck(watchdog);
        act();
        settle();
        EXPECT_EQ(seen.size(), wanted) << s(seen.join(u' '));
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
    realboxes(false);
    const QStringList shots = pngfrompreview(Q("walk-long-invoice"));
    ASSERT_EQ(shots.size(), 2);
    const QString first = shots[0], second = shots[1];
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

// Sales by product group, a master-detail report: one invoice of three
// food lines (two of them the same noodles) and one line of lamps, which
// bear the 11% tax; the report run from its window's Process, to PDF and
// through the preview to PNG. Each group prints its products, added up per
// product, and its own total; the grand total adds the groups.
TEST_F(InvoicePagesWalk, SalesByProductGroupAddsUpEachGroupAndTheWhole)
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
    typetab(w, w->wcustomerid, "C0002");
    for (const auto &[product, qty] : {std::pair{"P0003", "4"}, {"P0006", "3"}, {"P0004", "5"}, {"P0003", "2"}}) {
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q(product))) << product;
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q(qty))) << product;
    }
    messages.clear();
    barkey(w, Qt::Key_F3);
    ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    // noodles 6 x 3,300 = 19,800; water 5 x 2,800 = 14,000; lamps 3 x
    // 21,000 = 63,000 and their tax 6,930 (a line's stored amount holds
    // its tax)
    EXPECT_EQ(value("select concat(format(sum(netamount),2),'|',format(sum(salestax),2)) from salesdetail where salesid='" +
                    id + "'"),
              "103,730.00|6,930.00");

    auto *r = openmenu<treportframefo>("sales|reports|repsalesperproductgroup");
    ASSERT_NE(r, nullptr) << s(messages.join(u'\n'));
    const QString text = printtopdf(r->btnprocess, Q("walk-salesbygroup"));
    ASSERT_FALSE(text.isEmpty());
    // the report's lines, blanks folded
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    const auto at = [&lines](const QString &start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return i;
        return -1;
    };
    const struct {
        const char *start, *numbers; // qty unit gross disc net tax extra total
    } want[] = {
        {"P0003 Instant noodles", "6 PCS 19,800.00 0.00 19,800.00 0.00 0.00 19,800.00"},
        {"P0004 Mineral water 600 ml", "5 PCS 14,000.00 0.00 14,000.00 0.00 0.00 14,000.00"},
        {"P0006 LED lamp 10 W", "3 PCS 63,000.00 0.00 63,000.00 6,930.00 0.00 69,930.00"},
    };
    for (const auto &row : want) {
        SCOPED_TRACE(row.start);
        const int i = at(Q(row.start));
        ASSERT_GE(i, 0) << s(text);
        EXPECT_EQ(lines[i].mid(qsizetype(strlen(row.start))).trimmed(), Q(row.numbers));
    }
    // the groups in the order of their codes, each closed by its own
    // total; a group without sales prints its name alone
    const int elec = at(Q("ELEC")), food = at(Q("FOOD")), general = at(Q("GENERAL")), service = at(Q("SERVICE")),
              grand = at(Q("Grand total"));
    ASSERT_GE(elec, 0) << s(text);
    EXPECT_LT(elec, at(Q("P0006")));
    const int electotal = int(lines.indexOf(QRegularExpression(Q("^Total .*"))));
    EXPECT_LT(at(Q("P0006")), electotal);
    EXPECT_EQ(lines.value(electotal), Q("Total 63,000.00 0.00 63,000.00 6,930.00 0.00 69,930.00"));
    EXPECT_LT(electotal, food);
    EXPECT_LT(food, at(Q("P0003")));
    EXPECT_LT(at(Q("P0004")), general);
    const int foodtotal = int(lines.indexOf(QRegularExpression(Q("^Total .*")), electotal + 1));
    EXPECT_LT(at(Q("P0004")), foodtotal);
    EXPECT_EQ(lines.value(foodtotal), Q("Total 33,800.00 0.00 33,800.00 0.00 0.00 33,800.00"));
    EXPECT_EQ(general, foodtotal + 1);
    EXPECT_EQ(lines.value(general), Q("GENERAL General goods"));
    EXPECT_EQ(service, general + 1);
    EXPECT_EQ(grand, service + 1);
    EXPECT_EQ(lines[grand], Q("Grand total 96,800.00 0.00 96,800.00 6,930.00 0.00 103,730.00"));
    EXPECT_TRUE(text.contains(Q("Page 1")));

    // the same through the preview, as a picture
    onmodal([](QWidget &modal) {
        bool chosen = false;
        if (!chooseaction(modal, "Preview", &chosen))
            return false;
        EXPECT_TRUE(chosen);
        QTest::mouseClick(modal.findChild<QPushButton *>(Q("btnok")), Qt::LeftButton);
        return true;
    }, 600);
    activate(r);
    QTest::mouseClick(r->btnprocess, Qt::LeftButton);
    settle();
    const QStringList shots = pngfrompreview(Q("walk-salesbygroup"));
    ASSERT_EQ(shots.size(), 1);
    const QImage page(shots[0]);
    EXPECT_GT(page.width(), 500);
    EXPECT_GT(page.height(), 500);
}

} // namespace

namespace {

using kelvo::TPreviewForm;

// The preview of the two-page invoice driven by its keys, its menus and
// its boxes: paging within the two pages, the page field and the go-to
// dialog taking only a page that is there, the zoom keys, menu and box
// sizing the page (595 x 842 points: A4 at 72 an inch, inside a frame of
// one pixel), a page change bringing the box's zoom back, scrolling on
// past the bottom of a page by the keys turning to the next, the help
// items, and Exit.
TEST_F(InvoicePagesWalk, ThePreviewPagesAndZoomsByItsKeysAndTakesOnlyPagesThatAreThere)
{
    TPreviewForm *p = previewlonginvoice();
    ASSERT_NE(p, nullptr);
    kelvo::tpreview *v = p->tpreview1;
    ASSERT_EQ(p->callpage->value(), 2);
    ASSERT_EQ(p->cpage->value(), 1);
    EXPECT_EQ(p->windowTitle().isEmpty(), false);
    EXPECT_DOUBLE_EQ(v->zoom(), 1.25);
    EXPECT_EQ(p->cbzoom->currentText(), Q("125 %"));
    // 595 x 1.25 = 743.75, 842 x 1.25 = 1052.5 (to the even 1052)
    EXPECT_EQ(v->size(), QSize(746, 1054));
    const auto at = [&](const char *what, int page) {
        SCOPED_TRACE(what);
        EXPECT_EQ(p->cpage->value(), page);
        EXPECT_EQ(v->activepage(), page - 1);
    };

    // the page keys, within the pages
    activate(p);
    p->tscrollbox1->setFocus();
    const struct {
        const char *name;
        Qt::Key k;
        int page;
    } moves[] = {
        {"Ctrl+PageUp on page 1", Qt::Key_PageUp, 1}, {"Ctrl+PageDown", Qt::Key_PageDown, 2},
        {"Ctrl+PageDown on the last", Qt::Key_PageDown, 2}, {"Ctrl+Home", Qt::Key_Home, 1},
        {"Ctrl+End", Qt::Key_End, 2}, {"Ctrl+PageUp", Qt::Key_PageUp, 1},
    };
    for (const auto &m : moves) {
        key(p, m.k, Qt::ControlModifier);
        at(m.name, m.page);
    }
    // the buttons, by the mouse
    const QList<QAction *> b = p->ttoolbar1->actions();
    ASSERT_EQ(b.size(), 4);
    const auto button = [&](int i) {
        QTest::mouseClick(p->ttoolbar1->widgetForAction(b[i]), Qt::LeftButton);
        QApplication::processEvents();
    };
    button(2);
    at("next button", 2);
    button(2);
    at("next button on the last", 2);
    button(0);
    at("first button", 1);
    button(1);
    at("previous button on the first", 1);
    button(3);
    at("last button", 2);

    // the page field: a page that is there is shown as it is typed; what
    // is no page is refused key by key (the minus, the letters, the 9s
    // past the last page), and a field left empty shows its page again
    const struct {
        const char *typed;
        int page;
        const char *shown;
    } pages[] = {
        {"1", 1, "1"}, {"x", 1, "1"}, {"2", 2, "2"}, {"-1", 1, "1"}, {"99", 1, "1"}, {"2", 2, "2"}, {"", 2, "2"},
    };
    for (const auto &t : pages) {
        SCOPED_TRACE(std::string("typed \"") + t.typed + "\"");
        type(p->cpage, Q(t.typed));
        if (!*t.typed)
            QTest::keyClick(p->cpage, Qt::Key_Backspace);
        key(p, Qt::Key_Tab);
        EXPECT_EQ(p->cpage->text(), Q(t.shown));
        at("the page field", t.page);
    }

    // Pages > Go to... (Ctrl+G): its box starts at 1 and takes 1 to 2; a
    // key outside them is refused, so Return takes the 1 it holds; Cancel
    // changes nothing
    const struct {
        const char *typed;
        QDialogButtonBox::StandardButton close;
        int page;
    } gotos[] = {
        {"2", QDialogButtonBox::NoButton, 2}, {"9", QDialogButtonBox::NoButton, 1},
        {"2", QDialogButtonBox::Ok, 2},       {"-x", QDialogButtonBox::NoButton, 1},
        {"2", QDialogButtonBox::Ok, 2},       {"1", QDialogButtonBox::Cancel, 2},
    };
    for (const auto &g : gotos) {
        SCOPED_TRACE(std::string("go to \"") + g.typed + "\"");
        QString caption, prompt, start;
        under([&] { key(p, Qt::Key_G, Qt::ControlModifier); },
              {[&](QWidget &m) {
                   auto *d = qobject_cast<QInputDialog *>(&m);
                   if (!d)
                       return false;
                   caption = d->windowTitle();
                   prompt = d->labelText();
                   // its number box, which has the focus once it is up
                   auto *box = d->findChild<QSpinBox *>();
                   if (!box)
                       return false;
                   start = box->text();
                   activate(d);
                   EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 2000));
                   QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                   QTest::keyClicks(box, Q(g.typed));
                   if (g.close == QDialogButtonBox::NoButton)
                       QTest::keyClick(box, Qt::Key_Return);
                   else
                       QTest::mouseClick(d->findChild<QDialogButtonBox *>()->button(g.close), Qt::LeftButton);
                   return true;
               }});
        EXPECT_EQ(caption, Q("Goto Page"));
        EXPECT_EQ(prompt, Q("Goto page : "));
        EXPECT_EQ(start, Q("1"));
        at("after the go-to box", g.page);
    }

    // the zoom keys of the Zoom menu; a page change brings back the zoom
    // box's 125 %
    const struct {
        Qt::Key k;
        double zoom;
        QSize size;
    } zooms[] = {
        {Qt::Key_1, 0.5, {300, 423}},    // 297.5 to the even 298, 421
        {Qt::Key_7, 0.75, {448, 634}},   // 446.25, 631.5 to the even 632
        {Qt::Key_0, 1.0, {597, 844}},
        {Qt::Key_2, 2.0, {1192, 1686}},
    };
    for (const auto &z : zooms) {
        SCOPED_TRACE(z.zoom);
        key(p, z.k, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(v->zoom(), z.zoom);
        EXPECT_EQ(v->size(), z.size);
    }
    key(p, Qt::Key_Home, Qt::ControlModifier);
    at("Ctrl+Home", 1);
    EXPECT_DOUBLE_EQ(v->zoom(), 1.25) << "the box's zoom again";
    // the menu's 175 %, which has no key: 1041.25, 1473.5 to the even 1474
    clickmenu(p->tmainmenu1, p->mnuzoom, p->mnuzoomitems.value(5));
    EXPECT_EQ(p->mnuzoomitems.value(5)->text(), Q("175 %"));
    EXPECT_DOUBLE_EQ(v->zoom(), 1.75);
    EXPECT_EQ(v->size(), QSize(1043, 1476));
    // the zoom box: its last entry, "200 %", picked by the keys in its
    // list; a letter or a minus typed there picks nothing else
    const auto pickzoom = [&](std::vector<Qt::Key> keys) {
        activate(p);
        QTest::mouseClick(p->cbzoom, Qt::LeftButton);
        QAbstractItemView *list = p->cbzoom->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 3000));
        for (Qt::Key k : keys)
            QTest::keyClick(list, k);
        QApplication::processEvents();
    };
    pickzoom({Qt::Key_End, Qt::Key_Return});
    EXPECT_EQ(p->cbzoom->currentText(), Q("200 %"));
    EXPECT_DOUBLE_EQ(v->zoom(), 2.0);
    key(p, Qt::Key_1, Qt::ControlModifier);
    pickzoom({Qt::Key_X, Qt::Key_Minus, Qt::Key_Return});
    EXPECT_EQ(p->cbzoom->currentText(), Q("200 %"));
    EXPECT_DOUBLE_EQ(v->zoom(), 2.0);
    QStringList entries;
    for (int i = 0; i < p->cbzoom->count(); ++i)
        entries << p->cbzoom->itemText(i);
    EXPECT_EQ(entries.join(u','), Q("50 %,75 %,100 %,125 %,150 %,200 %"));

    // At 200 % page 1 is taller than the view: PageDown scrolls it down to
    // its bottom, and one more shows page 2 from its top; the arrow keys
    // likewise at the top of page 2 go back to page 1, at its bottom.
    activate(p);
    p->tscrollbox1->setFocus();
    QScrollBar *bar = p->tscrollbox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
        key(p, Qt::Key_PageDown);
    ASSERT_EQ(bar->value(), bar->maximum());
    at("scrolled to the bottom of page 1", 1);
    key(p, Qt::Key_PageDown);
    at("PageDown at the bottom", 2);
    EXPECT_EQ(bar->value(), bar->minimum());
    key(p, Qt::Key_Down);
    at("Down in page 2", 2);
    EXPECT_GT(bar->value(), bar->minimum());
    key(p, Qt::Key_Up);
    EXPECT_EQ(bar->value(), bar->minimum());
    key(p, Qt::Key_Up);
    at("Up at the top of page 2", 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    key(p, Qt::Key_Down);
    at("Down at the bottom of page 1", 2);
    ztest::screenshot(p, Q("walk-preview-200"));

    // Help > Help says there is none; Help > About shows the engine's box
    QString said;
    realboxes(true);
    under([&] { clickmenu(p->tmainmenu1, p->mnuhelp, p->mnuhelphelp); },
          {[&](QWidget &m) {
               auto *box = qobject_cast<QMessageBox *>(&m);
               if (!box)
                   return false;
               said = box->text();
               modalkey(*box, Qt::Key_Return);
               return true;
           }});
    realboxes(false);
    EXPECT_EQ(said, Q("Help not yet created!"));
    QStringList about;
    under([&] { clickmenu(p->tmainmenu1, p->mnuhelp, p->mnuhelpabout); },
          {[&](QWidget &m) {
               if (!qobject_cast<kelvo::tfrmaboutfo *>(&m))
                   return false;
               about << m.windowTitle();
               if (auto *tabs = m.findChild<QTabWidget *>())
                   for (int i = 0; i < tabs->count(); ++i)
                       about << tabs->tabText(i);
               activate(&m);
               QTest::keyClick(&m, Qt::Key_C, Qt::AltModifier);
               return true;
           }});
    EXPECT_EQ(about.join(u','), Q("About Kelvo,About,Contributors,Special Thanks,Licence"));

    // Report > Exit closes it
    QPointer<TPreviewForm> open(p);
    clickmenu(p->tmainmenu1, p->mnurep, p->mnurepexit);
    QApplication::processEvents();
    EXPECT_TRUE(!open || open->isclosed());
    EXPECT_TRUE(!open || !open->isVisible());
}

// The preview's Print by its key (Ctrl+P), its Report menu's entry and its
// first tool button: each brings up the printer dialog, answered by its
// keys: Escape prints nothing, Return prints the invoice's two pages on the
// printer the dialog shows (the shop's printers here are kept ones). The
// printouts read back: the invoice's heading and number on the first page,
// the totals on the second, the page line on both. The first print marks
// the invoice printed without a question (the mark is the printing's, not
// an edit of the user's).
TEST_F(InvoicePagesWalk, ThePreviewsPrintGoesThroughThePrinterDialogToThePrinter)
{
    auto printer = std::make_shared<ztest::KeptPrinter>(std::vector<std::string>{"Counter", "Office"});
    const std::shared_ptr<PrintSystem> before = tuniversalprinter::setprintsystem(printer);
    struct Back {
        std::shared_ptr<PrintSystem> to;
        ~Back() { tuniversalprinter::setprintsystem(to); }
    } back{before};
    TPreviewForm *p = previewlonginvoice();
    ASSERT_NE(p, nullptr);
    tfrmsalestransfo *sales = nullptr;
    for (auto *w : main->findChildren<tfrmsalestransfo *>())
        sales = w;
    ASSERT_NE(sales, nullptr);
    const std::string id = s(sales->module().sqlsales->fieldByName(Q("salesid"))->asString());
    ASSERT_FALSE(id.empty());
    QStringList printers; // the printer each dialog showed
    const auto dialog = [&](Qt::Key answer) {
        return [&, answer](QWidget &m) {
            auto *d = qobject_cast<QDialog *>(&m);
            if (!d || d->objectName() != QLatin1String("tpagesetupdlgfo"))
                return false;
            if (auto *c = d->findChild<QComboBox *>(Q("cprinters")))
                printers << c->currentText();
            ztest::screenshot(d, Q("walk-preview-print"));
            modalkey(*d, answer);
            return true;
        };
    };
    const QList<QAction *> tools = p->ttoolbar2->actions();
    ASSERT_FALSE(tools.isEmpty());
    EXPECT_EQ(p->mnurepprint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    const struct {
        const char *name;
        std::function<void()> act;
        Qt::Key answer;
        size_t jobs;
    } ways[] = {
        {"Ctrl+P, Escape", [&] { key(p, Qt::Key_P, Qt::ControlModifier); }, Qt::Key_Escape, 0},
        {"Ctrl+P, Return", [&] { key(p, Qt::Key_P, Qt::ControlModifier); }, Qt::Key_Return, 1},
        {"Report > Print, Return", [&] { clickmenu(p->tmainmenu1, p->mnurep, p->mnurepprint); }, Qt::Key_Return, 2},
        {"the Print button, Escape",
         [&] { QTest::mouseClick(p->ttoolbar2->widgetForAction(tools[0]), Qt::LeftButton); }, Qt::Key_Escape, 2},
        {"the Print button, Return",
         [&] { QTest::mouseClick(p->ttoolbar2->widgetForAction(tools[0]), Qt::LeftButton); }, Qt::Key_Return, 3},
    };
    realboxes(true);
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        activate(p);
        p->tscrollbox1->setFocus();
        messages.clear();
        // the printer dialog and nothing after it
        under(w.act, {dialog(w.answer)});
        EXPECT_EQ(printer->jobs.size(), w.jobs);
        EXPECT_EQ(s(messages.join(u'\n')), "");
        // the invoice marked printed by its first print, in the database
        // and in the window
        EXPECT_EQ(value("select printed from sales where salesid='" + id + "'"), w.jobs > 0 ? "1" : "0");
        EXPECT_EQ(sales->wprinted->isChecked(), w.jobs > 0);
        EXPECT_FALSE(sales->module().sqlsales->editing());
    }
    realboxes(false);
    EXPECT_EQ(s(printers.join(u',')), "Counter,Counter,Counter,Counter,Counter");
    ASSERT_EQ(printer->jobs.size(), 3u);
    for (size_t j = 0; j < printer->jobs.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(printer->queues[j], "Counter");
        EXPECT_EQ(printer->copies[j], 1);
        const QString file = appdir.filePath(QStringLiteral("walk-preview-printed-%1.pdf").arg(j));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(printer->jobs[j]), printer->jobs[j].size());
        f.close();
        keep(file);
        const QStringList pages = pdftext(file).split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].contains(Q("SALES INVOICE"))) << s(pages[0]);
        EXPECT_TRUE(pages[0].contains(QString::fromStdString(id))) << s(pages[0]);
        EXPECT_FALSE(pages[0].contains(Q("234,600.00")));
        EXPECT_TRUE(pages[1].contains(Q("TOTAL"))) << s(pages[1]);
        EXPECT_TRUE(pages[1].contains(Q("234,600.00"))) << s(pages[1]);
        EXPECT_FALSE(pages[1].contains(Q("SALES INVOICE")));
        for (int n = 0; n < 2; ++n)
            EXPECT_TRUE(pages[n].contains(QStringLiteral("Page %1").arg(n + 1))) << s(pages[n]);
    }
}

} // namespace

namespace {

// The preview's text search on the two-page invoice, as the user runs it:
// Ctrl+F, the text typed into the find box, its options by their keys
// (Alt+S case, Alt+W whole word, Alt+C the current page only), Return;
// every "Find again?" answered by Return (Yes, its default) or Escape
// (No). Each question comes with the page of the match shown and the
// match's text in the highlight. The find box comes up where it was left
// and offers the texts searched before. Then the pages saved from its
// Report menu.
TEST_F(InvoicePagesWalk, ThePreviewFindsTextByItsKeysAndSavesWhatItShows)
{
    TPreviewForm *p = previewlonginvoice();
    ASSERT_NE(p, nullptr);
    kelvo::tpreview *v = p->tpreview1;
    QLineEdit *h = v->highlight();
    ASSERT_NE(h, nullptr);
    QStringList notes;       // each box of a search: its text, the page, the highlighted text
    QStringList history;     // the find box's earlier texts, as it came up last
    QPoint place;            // where the find box was put the first time
    // (a highlight the view does not show whole is noted "out of sight")
    const auto note = [&](const QString &text) {
        QWidget *view = p->tscrollbox1->viewport();
        const bool seenwhole =
            view->rect().contains(QRect(h->mapTo(view, QPoint(0, 0)), h->size()));
        notes << text + QStringLiteral(" p%1").arg(p->cpage->value()) +
                     (h->isVisibleTo(v) ? QStringLiteral(" [%1]").arg(h->text()) : QString()) +
                     (h->isVisibleTo(v) && !seenwhole ? QStringLiteral(" out of sight") : QString());
    };
    const auto findbox = [&](const QString &text, std::vector<Qt::Key> alts, bool ok, bool currentpage = false) {
        return [&, text, alts, ok, currentpage](QWidget &m) {
            auto *d = qobject_cast<kelvo::tfindtextdialogfo *>(&m);
            if (!d)
                return false;
            EXPECT_EQ(d->windowTitle(), Q("Find Text"));
            // the box comes up where it was left: moved aside the first
            // time (as the window manager moves it when the user drags it)
            if (place.isNull()) {
                d->move(d->pos() + QPoint(37, 23));
                place = d->pos();
            } else {
                EXPECT_EQ(d->pos(), place) << "the find box not where it was left";
            }
            history.clear();
            for (int i = 0; i < d->findtext->count(); ++i)
                history << d->findtext->itemText(i);
            activate(d);
            QLineEdit *edit = d->findtext->lineEdit();
            EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000)) << "the text box first";
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty())
                QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
            // a button's key presses it for a moment, then clicks it
            for (Qt::Key k : alts) {
                QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
                auto *b = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
                EXPECT_TRUE(b && QTest::qWaitFor([b] { return !b->isDown(); }, 3000)) << "Alt+" << char(k);
            }
            // (Alt+C is also Cancel's: the current page is clicked)
            if (currentpage) {
                QTest::mouseClick(d->currentpage, Qt::LeftButton, {}, QPoint(8, d->currentpage->height() / 2));
                EXPECT_TRUE(d->currentpage->isChecked());
                d->findtext->setFocus();
            }
            QTest::keyClick(QApplication::focusWidget(), ok ? Qt::Key_Return : Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_FALSE(d->isVisible()) << "the find box stays open after " << (ok ? "Return" : "Escape");
            return true;
        };
    };
    const auto reply = [&](bool yes) {
        return [&, yes](QWidget &m) {
            auto *box = qobject_cast<QMessageBox *>(&m);
            if (!box)
                return false;
            note(box->text());
            if (box->text() == Q("Find again?") && h->text() == Q("TOTAL"))
                ztest::screenshot(p, Q("walk-preview-found"));
            modalkey(*box, yes ? Qt::Key_Return : Qt::Key_Escape);
            return true;
        };
    };
    const QString longtext(300, u'x');
    const struct {
        const char *name;
        QString text;
        std::vector<Qt::Key> alts;
        int from;                 // the page shown before
        std::vector<bool> answers; // to each box after the find box
        QStringList boxes;
        bool ok = true;
        bool currentpage = false;
    } searches[] = {
        {"TOTAL, case sensitive", Q("TOTAL"), {Qt::Key_S}, 1, {true, true},
         {"Find again? p2 [TOTAL]", "Text not found again! p2 [TOTAL]"}},
        {"total ignoring case, No to the second", Q("total"), {}, 1, {true, false},
         {"Find again? p2 [Subtotal]", "Find again? p2 [TOTAL]"}},
        {"total, whole words", Q("total"), {Qt::Key_W}, 1, {true, true},
         {"Find again? p2 [TOTAL]", "Text not found again! p2 [TOTAL]"}},
        {"total, case sensitive: Subtotal's only", Q("total"), {Qt::Key_S}, 1, {true, true},
         {"Find again? p2 [Subtotal]", "Text not found again! p2 [Subtotal]"}},
        {"Total, case sensitive: none", Q("Total"), {Qt::Key_S}, 1, {true}, {"Text not found! p1"}},
        {"er on the last page only: twice in one text", Q("er"), {}, 2, {true, true, true, true},
         {"Find again? p2 [Mineral water 600 ml]", "Find again? p2 [Mineral water 600 ml]",
          "Find again? p2 [Other expenses]", "Text not found again! p2 [Other expenses]"}, true, true},
        // the first page only, which is not the last: nothing said
        {"TOTAL on the first page only", Q("TOTAL"), {}, 1, {}, {}, true, true},
        {"a minus", Q("-"), {}, 1, {false}, {"Find again? p1 [I/SI-000001]"}},
        {"nothing typed", QString(), {}, 1, {}, {}},
        {"300 letters", longtext, {}, 2, {true}, {"Text not found! p2"}},
        {"Escape in the find box", Q("TOTAL"), {}, 1, {}, {}, false},
    };
    realboxes(true);
    for (const auto &c : searches) {
        SCOPED_TRACE(c.name);
        notes.clear();
        activate(p);
        p->tscrollbox1->setFocus();
        if (c.from == 1)
            key(p, Qt::Key_Home, Qt::ControlModifier);
        else
            key(p, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(p->cpage->value(), c.from);
        std::deque<std::function<bool(QWidget &)>> steps{findbox(c.text, c.alts, c.ok, c.currentpage)};
        for (bool yes : c.answers)
            steps.push_back(reply(yes));
        under([&] { key(p, Qt::Key_F, Qt::ControlModifier); }, steps);
        EXPECT_EQ(s(notes.join(u'|')), s(c.boxes.join(u'|')));
    }
    // the find box offered the texts searched before, the last first,
    // each once (and nothing else)
    EXPECT_EQ(s(history.join(u'|')), s(QStringList{longtext, "-", "TOTAL", "er", "Total", "total"}.join(u'|')));

    // the Find menu's entry asks the same
    notes.clear();
    under([&] { clickmenu(p->tmainmenu1, p->mnufind, p->mnufindtext); },
          {findbox(Q("Subtotal"), {}, true), reply(true), reply(true)});
    EXPECT_EQ(s(notes.join(u'|')), "Find again? p2 [Subtotal]|Text not found again! p2 [Subtotal]");
    EXPECT_EQ(p->mnufindtext->text(), Q("&Text in pages"));
    realboxes(false);

    // Report > Save to PDF and Save to Text: the file named in the save
    // box holds both pages
    const struct {
        QAction *entry;
        const char *suffix;
    } saves[] = {{p->mnureppdf, "pdf"}, {p->mnureptext, "csv"}};
    for (const auto &sv : saves) {
        SCOPED_TRACE(sv.suffix);
        const QString out = appdir.filePath(Q("walk-preview.") + Q(sv.suffix));
        under([&] { clickmenu(p->tmainmenu1, p->mnurep, sv.entry); },
              {[out](QWidget &m) { return savebox(m, out); }});
        ASSERT_TRUE(QFile::exists(out)) << s(messages.join(u'\n'));
        keep(out);
        QString text;
        if (QByteArray(sv.suffix) == "pdf") {
            text = pdftext(out);
            EXPECT_EQ(text.split(u'\f', Qt::SkipEmptyParts).size(), 2);
        } else {
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            text = QString::fromUtf8(f.readAll());
        }
        std::cout << s(text.left(400)) << "\n";
        EXPECT_TRUE(text.contains(Q("SALES INVOICE")));
        EXPECT_TRUE(text.contains(Q("Mineral water 600 ml")));
        EXPECT_TRUE(text.contains(Q("TOTAL")));
        EXPECT_TRUE(text.contains(Q("234,600.00")));
    }
}

} // namespace

namespace {

// The shipment column of the sales by division and shipment report looks
// each invoice's shipment id up in the report window's shipments buffer
// (its rows 0 "Pick-up", 1 "Delivery"): the two invoices typed, which
// start at shipment 0, print "Pick-up" both; once Pick-up is deleted in
// its window the key is in the buffer no more and they print no shipment
// (not the buffer's first row, now "Delivery").
TEST_F(InvoicePagesWalk, TheShipmentColumnPrintsEachInvoicesShipmentByNameAndNothingForAGoneOne)
{
    start();
    auto *w = openmenu<tfrmsalestransfo>("sales|sales");
    ASSERT_NE(w, nullptr) << s(messages.join(u'\n'));
    kit::SqlQuery *h = w->module().sqlsales;
    kit::SqlQuery *l = w->module().sqlsalesdetail;
    QStringList ids;
    for (int i = 0; i < 2; ++i) {
        barkey(w, Qt::Key_F1);
        ASSERT_TRUE(h->editing()) << s(messages.join(u'\n'));
        typetab(w, w->wdivision, "HO");
        ids << h->fieldByName(Q("salesid"))->asString();
        typetab(w, w->wcustomerid, "C0002");
        newline(w->wgrid);
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "productid", Q("P0003")));
        ASSERT_TRUE(typecell(w->wgrid, l->currentDisplayRow(), "salesqty", Q("1")));
        barkey(w, Qt::Key_F3);
        ASSERT_TRUE(w->lastsaveok()) << s(messages.join(u'\n'));
    }
    const std::string in = "('" + s(ids.join(Q("','"))) + "')";
    ASSERT_EQ(value("select group_concat(shipment order by salesid) from sales where salesid in " + in), "0,0");

    // each invoice's line of the report, with the shipment it prints; the
    // report window closed after it (Escape), so the next run reads the
    // shipments anew
    const auto shipments = [&](const char *name) {
        auto *r = openmenu<treportframefo>("sales|reports|repsalestransactiondivshipment");
        for (treportframefo *f : main->findChildren<treportframefo *>())
            if (std::string(f->def().unit) == "repsalestransactiondivshipment" && f->isVisible())
                r = f;
        EXPECT_NE(r, nullptr);
        if (!r)
            return QStringList();
        const QString text = printtopdf(r->btnprocess, Q(name));
        QStringList out;
        for (const QString &id : ids)
            for (const QString &line : text.split(u'\n'))
                if (line.contains(id)) {
                    out << id + Q(":") +
                               (line.contains(Q("Pick-up"))    ? Q("Pick-up")
                                : line.contains(Q("Delivery")) ? Q("Delivery")
                                                               : Q("none"));
                    break;
                }
        QPointer<treportframefo> open(r);
        activate(r);
        r->setFocus();
        key(r, Qt::Key_Escape);
        EXPECT_TRUE(!open || !open->isVisible()) << "the report window stays open";
        return out;
    };
    EXPECT_EQ(s(shipments("walk-shipments").join(u' ')), s(QStringList{ids[0] + ":Pick-up", ids[1] + ":Pick-up"}.join(u' ')));

    // Pick-up deleted in its window: its row clicked, F5, Yes to the question
    auto *sh = openmenu<tmasterframefo>("general|shipments");
    ASSERT_NE(sh, nullptr) << s(messages.join(u'\n'));
    kit::DataSet *q = sh->wgrid->dataSet();
    ASSERT_TRUE(clickrow(sh->wgrid, Q("Pick-up")));
    ASSERT_EQ(q->fieldByName(Q("id"))->asInteger(), 0);
    realboxes(true);
    under([&] { barkey(sh, Qt::Key_F5); }, {question(true)});
    realboxes(false);
    ASSERT_EQ(value("select group_concat(name order by id) from shipments"), "Delivery") << s(asked.join(u'\n'));
    EXPECT_EQ(s(shipments("walk-shipments-gone").join(u' ')), s(QStringList{ids[0] + ":none", ids[1] + ":none"}.join(u' ')));
}

} // namespace
