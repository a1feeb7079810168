// Page building, the simple report and the report elements, over
// in-memory datasets.
#include "enginetestutil.h"

#include "kit/db/lookupbuffer.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "support/testpaths.h"

namespace {

using namespace enginetest;

// What zbarimg reads from a picture file, one "TYPE:text" a line, sorted.
QStringList scancodes(const QString &file)
{
    // The list is empty when nothing in the picture could be read, and also when the program
    // failed, where a test failure is recorded as well.
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), file});
    // waitForFinished gives false both when the program could not be started and when it runs
    // longer than 30 seconds, so one branch covers both.
    if (!zbar.waitForFinished(30000)) {
        ADD_FAILURE() << "zbarimg did not run (scripts/setup installs zbar-tools)";
        return {};
    }
    // The output ends in a newline, which would give an empty last entry without SkipEmptyParts.
    QStringList codes = QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // zbarimg's order follows where it finds the symbols. Sorted, the list can be compared with a
    // fixed one, so expected lists must be written in sorted order too: "CODE-128" and "EAN-13"
    // before "QR-Code".
    codes.sort();
    return codes;
}

// A kind that records the content rectangles it is given and finishes
// after a number of rounds.
class ProbeReport : public TxoReportTemplate
{
public:
    using TxoReportTemplate::TxoReportTemplate;
    // The probe has no class information of its own and answers with that of its base.
    const ClassInfo &classinfo() const override { return TxoReportTemplate::staticinfo(); }
    // Each call stands for one round of content. With rounds at 2 the first call leaves finished
    // as it came in and the second sets it, which gives two recorded rectangles and, in the tests
    // below, two pages.
    int buildcontent(const RectI &c, bool &finished) override
    {
        rects.push_back(c);
        // The counter moves on every call, so two readings of contentprogress with a round between
        // them differ and the probe does not look like a content that is stuck.
        ++progress;
        if (int(rects.size()) >= rounds)
            finished = true;
        // The value is where the content ends, as a y on the page and not as a height: with
        // content starting at 63 and 300 returned, a footer under the content stands at 300, not
        // at 363.
        return returned;
    }
    qint64 contentprogress() const override { return progress; }

    // One entry for each call of buildcontent, in call order.
    std::vector<RectI> rects;
    int rounds = 2;
    int returned = 300;
    qint64 progress = 0;
};

// A page with one ProbeReport of 540 by 720 pixels whose five bands hold the same number of
// one-cell rows. With 0 rows per band the bands stay empty.
struct ProbePage {
    std::unique_ptr<TxoPage> page = std::make_unique<TxoPage>();
    // Borrowed: the page owns the template from addtemplate on, so this pointer is good only as
    // long as the page lives, wherever the page is moved to.
    ProbeReport *report;
    explicit ProbePage(int rowsperband = 1)
    {
        auto t = std::make_unique<ProbeReport>(page.get());
        // Taken before t is moved into the page below, since t is null afterwards.
        report = t.get();
        report->rect = {0, 0, 540, 720};
        for (TTabsCol *band : {&report->Page_Header_RowValues, &report->Report_Header_RowValues,
                               &report->Report_ExtraHeader_RowValues, &report->Report_Footer_RowValues,
                               &report->Page_Footer_RowValues})
            for (int i = 0; i < rowsperband; ++i)
                addcell(*band->add(), QStringLiteral("row"));
        page->addtemplate(std::move(t));
    }
};

// Each row is 21 pixels high. On page 1 the page header, report header and extra header stand at
// 0, 21 and 42, and the page footer at 720 - 21 = 699. The report footer is the one row that moves
// with its options: 699 - 21 = 678 at the bottom, or 300, the end the probe reports for its
// content.
TEST(PageBuilding, BandsAndContentAreaOfTheWorkedExample)
{
    struct Case {
        const char *name;
        uint footeroptions;
        // The tops of the text rows of page 1, from the page header down to the page footer.
        std::vector<int> firstpage;
    };
    const Case cases[] = {
        {"footer at the bottom", fro_PrintOnBottomPage, {0, 21, 42, 678, 699}},
        {"footer under the content", 0, {0, 21, 42, 300, 699}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbePage pp;
        pp.report->Report_Header_Show = hrs_FirstPageOnly;
        pp.report->Report_Footer_Show = frs_EveryPage;
        pp.report->Report_Footer_Options = c.footeroptions;
        // Kept in a variable of its own because pp.page is empty once it has been moved into the
        // list.
        ProbeReport *probe = pp.report;
        TKelvo kelvo;
        std::vector<std::unique_ptr<TxoPage>> pages;
        pages.push_back(std::move(pp.page));
        run(kelvo, std::move(pages));

        // Two rounds of content give two pages. The checks below index into both, so a wrong count
        // must end the test here.
        ASSERT_EQ(kelvo.metapagecount(), 2);
        EXPECT_EQ(rowtops(kelvo.metapages()[0]), c.firstpage);
        ASSERT_EQ(probe->rects.size(), 2u);
        // Three header rows take 3 x 21 = 63 pixels. The height runs down to the page footer, 63 +
        // 636 = 699, and does not leave out the report footer's row, even when that footer stands
        // at the bottom.
        EXPECT_EQ(probe->rects[0], (RectI{0, 63, 540, 636}));
        // On page 2 the page header alone is above the content: 21 + 678 = 699. Neither the report
        // header nor the extra header takes room there.
        EXPECT_EQ(probe->rects[1], (RectI{0, 21, 540, 678}));
        // The width comes from the page, which is wider than the 540 pixels of its template.
        EXPECT_EQ(kelvo.metapages()[0].pagewidth, 612);
    }
}

// A row is printed only if it fits its band whole. The row that follows goes under the last
// printed row and not under the end of the band.
TEST(PageBuilding, RowsThatDoNotFitTheirBandAreLeftOut)
{
    ProbePage pp(3);
    // One round keeps the output to a single page.
    pp.report->rounds = 1;
    // Heights are kept in report units, so a size in pixels is divided by kDefaultPixelPerUnit. In
    // 50 pixels two rows of 21 fit and a third would need 63. The extra header then starts at 21 +
    // 42 = 63, not at 21 + 50 = 71.
    pp.report->Report_Header_Height = 50 / kDefaultPixelPerUnit;
    TKelvo kelvo;
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(pp.page));
    run(kelvo, std::move(pages));
    // One page header row (21 of 21), two report header rows (42 of 50),
    // the extra header row right under them, one report footer and one page
    // footer row.
    EXPECT_EQ(rowtops(kelvo.metapages()[0]), (std::vector<int>{0, 21, 42, 63, 678, 699}));
}

// Pages are named P0, P1 by their place in orders. With {2, 0} the page of order 0, P1, comes
// first and P0 second, the missing order 1 being passed over. With {0, 0} only one of the two
// pages is built.
TEST(PageBuilding, PagesAreBuiltInPrintOrder)
{
    struct Case {
        const char *name;
        std::vector<int> orders;  // in reading order
        std::vector<QString> built;
    };
    const Case cases[] = {
        {"orders 0 and 2 with a gap", {2, 0}, {"P1", "P0"}},
        {"two pages of order 0: the one first in the page list", {0, 0}, {"P1"}},
        {"a negative order is never built", {-1, 0}, {"P1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TKelvo kelvo;
        QStringList firstpages;
        // Called at the first page of each page object that is built, so the list holds the build
        // order and leaves out the pages that were not built.
        kelvo.onfirstpage = [&](TxoPage &p) { firstpages << p.objectname; };
        std::vector<std::unique_ptr<TxoPage>> pages;
        for (size_t i = 0; i < c.orders.size(); ++i) {
            // Empty bands and a single round: each page object gives one output page and the test
            // looks at nothing but the order.
            ProbePage pp(0);
            pp.report->rounds = 1;
            pp.page->objectname = QStringLiteral("P%1").arg(i);
            LoadingScope loading;  // stored as read from a file: no swaps
            pp.page->setPrintOrder(c.orders[i]);
            pages.push_back(std::move(pp.page));
        }
        run(kelvo, std::move(pages));
        EXPECT_EQ(firstpages, QStringList(c.built.begin(), c.built.end()));
    }
}

// The first template gives pages 1 and 2 and the second gives page 3. The page number runs on
// across both instead of starting again.
TEST(PageBuilding, PageNumbersCountAcrossTemplatesAndTheSecondTemplateSkipsFirstPageHeaders)
{
    ProbePage pp(1);
    pp.report->rounds = 2;
    auto second = std::make_unique<ProbeReport>(pp.page.get());
    second->rect = {0, 0, 540, 720};
    second->rounds = 1;
    // This is the only row the second template has, so if it is left out, page 3 has no text row
    // at all.
    addcell(*second->Report_Header_RowValues.add(), QStringLiteral("first page only"));
    // The pointer is taken before the template moves into the page, for the check of its rectangle
    // at the end.
    ProbeReport *s = second.get();
    pp.page->addtemplate(std::move(second));
    TKelvo kelvo;
    int progress = 0;
    kelvo.onprogress = [&](QObject *) { ++progress; };
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(pp.page));
    run(kelvo, std::move(pages));
    EXPECT_EQ(kelvo.metapagecount(), 3);
    EXPECT_EQ(kelvo.pagenumber, 3);
    // The progress callback comes once for this one page object, not once for each of the three
    // output pages.
    EXPECT_EQ(progress, 1);
    EXPECT_TRUE(kelvo.metapages()[2].textrows.empty()) << "the report header of the second template is not printed";
    // A header that is not printed takes no room either: the content starts at the top of the
    // page, not at 21.
    EXPECT_EQ(s->rects[0].y, 0);
}

// A row higher than the page fits on no page, so a further page brings the build no nearer to its
// end. The build has to notice this and throw instead of adding pages without end.
TEST(PageBuilding, AContentThatNeverPlacesARowIsStopped)
{
    Data d;
    d.add(QStringLiteral("tall"), 1, 1);
    SimplePage sp;
    TxoTabulators *data = sp.content().Data_Tabulators();
    data->setDataSource(QStringLiteral("dsitems"));
    addcell(*data, QStringLiteral("x"));
    data->Height = 800 / kDefaultPixelPerUnit;  // taller than the page
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    int finished = 0;
    kelvo.onreportfinished = [&](QObject *) { ++finished; };
    try {
        run(kelvo, sp);
        // Reached only when run returns without throwing.
        ADD_FAILURE() << "the build did not stop";
    } catch (const KelvoError &e) {
        // The message names the template that got stuck by its object name.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The report was stopped: SimpleReport1 ")))
            << e.message().toStdString();
    }
    EXPECT_EQ(finished, 1) << "the output step still runs";
    // The exception must not leave the component in its building state: no page is active, and the
    // dataset's controls, checked below, are enabled again.
    EXPECT_FALSE(kelvo.building());
    EXPECT_EQ(kelvo.activepage, -1);
    // The pages made before the stop are kept.
    EXPECT_EQ(kelvo.metapagecount(), 2);
    EXPECT_FALSE(d.ds.controlsDisabled());
}

// A list of items: header, data row, footer with summary cells.
struct ItemList {
    // The order of these members matters. kelvo is given the address of d.sources, and members are
    // destroyed from the last to the first, so kelvo goes before the page and the data it was
    // given.
    Data d;
    SimplePage sp;
    TKelvo kelvo;
    // data and footer point at rows that belong to the content of sp.
    TxoTabulators *data;
    TxoTabulators *footer;
    // The data row has three cells, name, qty and price, and the footer four: sum, count and
    // average of qty, then the sum of price. Tests find cells by these numbers, so a cell added to
    // the data row by a test is number 3.
    ItemList()
    {
        kelvo.setDataSources(&d.sources);
        TxoSimpleContent &ct = sp.content();
        addcell(*ct.Header_Tabulators(), QStringLiteral("Item"));
        addcell(*ct.Header_Tabulators(), QStringLiteral("Qty"));
        addcell(*ct.Header_Tabulators(), QStringLiteral("Price"));
        data = ct.Data_Tabulators();
        data->setDataSource(QStringLiteral("dsitems"));
        addcell(*data, QString())->setDataField(QStringLiteral("name"));
        addcell(*data, QString())->setDataField(QStringLiteral("qty"));
        TxoTabulatorItem *price = addcell(*data, QString());
        price->setDataField(QStringLiteral("price"));
        // A real printed through this picture has two decimals: 1.5 shows as "1.50".
        price->Format = QStringLiteral("#,##0.00");
        footer = ct.Footer_Tabulators();
        footer->setDataSource(QStringLiteral("dsitems"));
        // st_Sum stands in the list twice, first for qty and last for price.
        for (summarytypety st : {st_Sum, st_Count, st_Average, st_Sum}) {
            // The cast relies on the footer row making summary cells in addcell. It would not hold
            // for a cell of the data row.
            auto *c = static_cast<TxoTabulatorItemSummary *>(footer->addcell());
            c->SummaryType = st;
            // count() already includes the cell just added: it is 1 at the first sum, which takes
            // qty, and 4 at the last, which takes price.
            c->setDataField(st == st_Sum && footer->count() == 4 ? QStringLiteral("price") : QStringLiteral("qty"));
            // The four cells stand side by side at 0, 30, 60 and 90.
            c->setPosition(30.0 * (footer->count() - 1));
            c->setWidth(30);
        }
        static_cast<TxoTabulatorItemSummary *>(footer->cell(3))->Format = QStringLiteral("0.0000");
    }
};

TEST(SimpleReport, OnePageListWithHeaderRowsAndTotals)
{
    ItemList l;
    l.d.add(QStringLiteral("Pen"), 1, 1.5);
    // A null quantity: the cell prints nothing, and the record is left out of the count and the
    // average of that field.
    l.d.add(QStringLiteral("Ink"), QVariant(), 2.25);
    l.d.add(QStringLiteral("Pad"), 2, 3);
    run(l.kelvo, l.sp);
    ASSERT_EQ(l.kelvo.metapagecount(), 1);
    const tmetapage &p = l.kelvo.metapages()[0];
    const QStringList texts = p.texts();
    ASSERT_EQ(texts.size(), 6);  // header, three records, filler, footer
    EXPECT_EQ(texts[0], QStringLiteral("Item\tQty\tPrice"));
    EXPECT_EQ(texts[1], QStringLiteral("Pen\t1\t1.50"));
    EXPECT_EQ(texts[2], QStringLiteral("Ink\t\t2.25"));
    EXPECT_EQ(texts[3], QStringLiteral("Pad\t2\t3.00"));
    // The filler has the data row's three cells, all of them empty.
    EXPECT_EQ(texts[4], QStringLiteral("\t\t"));
    // The sum of qty is 1 + 2 = 3. Two values are counted, not three, so the average is 3 / 2 =
    // 1.5. The prices add up to 1.5 + 2.25 + 3 = 6.75, shown with four decimals.
    EXPECT_EQ(texts[5], QStringLiteral("3\t2\t1.5\t6.7500"));
    // The footer sits at the bottom of the content (fco_PrintOnBottomPage).
    EXPECT_EQ(p.textrows[5].tabs[0].textrect.y, 720 - 21);
    EXPECT_EQ(p.textrows[1].tabs[0].textrect.y, 21);
}

// Without records the page is still made, and a footer set to the last page only still prints,
// since the first page is the last one too.
TEST(SimpleReport, EmptyDatasetStillPrintsTheFooterAtTheBottom)
{
    ItemList l;
    l.sp.content().Footer_Show = fcs_LastPageOnly;
    run(l.kelvo, l.sp);
    ASSERT_EQ(l.kelvo.metapagecount(), 1);
    const QStringList texts = l.kelvo.metapages()[0].texts();
    ASSERT_EQ(texts.size(), 3);
    // Over no values a sum prints nothing, while count and average print 0.
    EXPECT_EQ(texts[2], QStringLiteral("\t0\t0\t"));
    EXPECT_EQ(l.kelvo.metapages()[0].textrows[2].tabs[1].textrect.y, 720 - 21);
}

// Header and footer leave 720 - 42 = 678 pixels, room for 32 rows of 21 (672). The 70 records
// spread as 32, 32 and 6, and as each has a quantity of 1, a sum is also a number of rows: 32 + 32
// = 64 and 64 + 6 = 70 when the totals run on.
TEST(SimpleReport, PagesCarryTheirOwnTotalsOrRunningTotals)
{
    struct Case {
        const char *name;
        uint options;
        std::vector<QString> sums;
    };
    // 32 rows fit on a page of 720 pixels (header 21, footer 21).
    const Case cases[] = {
        {"totals per page", fco_PrintOnBottomPage | fco_ResetEveryPage, {"32", "32", "6"}},
        {"running totals", fco_PrintOnBottomPage, {"32", "64", "70"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItemList l;
        l.sp.content().Footer_Options = c.options;
        for (int i = 0; i < 70; ++i)
            l.d.add(QStringLiteral("item %1").arg(i + 1), 1, 0.5);
        TxoTabulatorItem *num = l.data->addcell();
        // Packs three numbers into one, two digits for each of the first two: 233033 reads as page
        // 2, data row 33, record 33. The data number therefore does not start again on a new page.
        // The digits stay apart because no count goes over 70.
        num->setExpression(QStringLiteral("RecordNumber + DataNumber * 1000 + PageNumber * 100000"));
        run(l.kelvo, l.sp);
        ASSERT_EQ(l.kelvo.metapagecount(), 3);
        for (int page = 0; page < 3; ++page) {
            const tmetapage &p = l.kelvo.metapages()[size_t(page)];
            // The list's footer is the last text row, as no report or page footer has cells here.
            EXPECT_EQ(p.textrows.back().tabs[0].text, c.sums[size_t(page)]) << "page " << page + 1;
        }
        const tmetapage &second = l.kelvo.metapages()[1];
        // Row 0 of page 2 is the header printed again, so the first record of the page is row 1.
        EXPECT_EQ(second.textrows[1].tabs[0].text, QStringLiteral("item 33"));
        EXPECT_EQ(second.textrows[1].tabs[3].text, QStringLiteral("233033"));
    }
}

// In numbers: with 32 rows the list ends at 21 + 32 x 21 = 693 and its foot at 714, which would
// fit the page. The report footer's 63 pixels bring that to 777, over 720, so row 32 moves to page
// 2.
TEST(SimpleReport, ALastRowPushedOverByTheReportFooterLeavesTheListFootAtTheBottom)
{
    // 32 rows; the report footer (last page only) takes 63 pixels. Rows 1
    // to 31 need room for themselves and the list's foot only; row 32, the
    // last, also for the report footer, which page 1 no longer has: it goes
    // over alone. Page 1's foot then stands where a page that goes on puts
    // it, at the bottom (699), not over rows 30 and 31.
    ItemList l;
    for (int i = 0; i < 32; ++i)
        l.d.add(QStringLiteral("item %1").arg(i + 1), 1, 1);
    TxoSimpleReport &r = *l.sp.report;
    // One row of 21 pixels in a band of 63: the room is reserved by the height of the band and not
    // by its rows.
    addcell(*r.Report_Footer_RowValues.add(), QStringLiteral("grand"));
    r.Report_Footer_Height = 63 / kDefaultPixelPerUnit;
    run(l.kelvo, l.sp);
    ASSERT_EQ(l.kelvo.metapagecount(), 2);
    // On page 2 the foot stands right above the report footer, at 720 - 63 - 21 = 636. Its sum is
    // 1 and not 32, so the totals start again on each page with the footer options ItemList leaves
    // as they are.
    const struct {
        int rows, foot;
        QString sum;
    } want[] = {{31, 699, "31"}, {1, 720 - 63 - 21, "1"}};
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page + 1);
        const tmetapage &p = l.kelvo.metapages()[size_t(page)];
        // foot stays at -1 if no row looks like the list's foot, and the comparison below then
        // fails.
        int rows = 0, foot = -1, bottom = 0;
        for (const reptabinfoty &row : p.textrows) {
            if (row.tabs.empty() || row.tabs[0].text.isEmpty())
                continue; // the filler
            const RectI &at = row.tabs[0].textrect;
            // Each row has to start at or below the end of the row before it, which shows that the
            // foot is not printed over the last records.
            EXPECT_GE(at.y, bottom) << row.tabs[0].text.toStdString() << " over the row before it";
            bottom = at.y + at.cy;
            // The comparison counts as 1 or 0, so rows counts the printed records.
            rows += row.tabs[0].text.startsWith(QStringLiteral("item"));
            // The foot is known by its four cells, where a data row has three, and by the count in
            // its second cell, which equals the sum because each quantity is 1.
            if (row.tabs.size() == 4 && row.tabs[1].text == want[page].sum)
                foot = at.y;
        }
        EXPECT_EQ(rows, want[page].rows);
        EXPECT_EQ(foot, want[page].foot);
    }
    EXPECT_EQ(l.kelvo.metapages()[1].textrows.back().tabs[0].text, QStringLiteral("grand"));
}

// Without the header 33 x 21 = 693 fills the later pages exactly as well, so 70 records give 32,
// 33 and 5. A fit test that refuses a row ending just on the limit would lose one row on each full
// page.
TEST(SimpleReport, AHeaderForTheFirstPageOnlyAndRowsFillingThePageToThePixel)
{
    // The list's foot takes 27 pixels: 720 - 27 leaves 693 = 21 + 32 x 21,
    // so page 1 takes 32 rows to its last pixel; later pages have no
    // header and start at the content top, 33 rows on them.
    ItemList l;
    l.sp.content().Header_Show = hcs_FirstPageOnly;
    l.sp.content().Footer_Height = 27 / kDefaultPixelPerUnit;
    for (int i = 0; i < 70; ++i)
        l.d.add(QStringLiteral("item %1").arg(i + 1), 1, 0.5);
    run(l.kelvo, l.sp);
    ASSERT_EQ(l.kelvo.metapagecount(), 3);
    // first is the text of the page's top row. It is a record on pages 2 and 3, standing at 0, so
    // the missing header leaves no gap.
    const struct {
        const char *first;
        int top;
        const char *foot; // items counted on the page
    } want[] = {{"Item", 0, "32"}, {"item 33", 0, "33"}, {"item 66", 0, "5"}};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        const tmetapage &p = l.kelvo.metapages()[size_t(page)];
        EXPECT_EQ(p.textrows.front().tabs[0].text, QString::fromLatin1(want[page].first));
        EXPECT_EQ(p.textrows.front().tabs[0].textrect.y, want[page].top);
        EXPECT_EQ(p.textrows.back().tabs[0].text, QString::fromLatin1(want[page].foot));
    }
    EXPECT_EQ(l.kelvo.metapages()[0].textrows[32].tabs[0].text, QStringLiteral("item 32"));
    // The last row starts at 672 and ends at 693, where the foot begins.
    EXPECT_EQ(l.kelvo.metapages()[0].textrows[32].tabs[0].textrect.y, 21 + 31 * 21);
}

TEST(SimpleReport, TheHeaderPrintsWhenItAndTheDataRowHaveCells)
{
    // a one-cell list, with and without a header cell: its first row stands
    // under the header's band, or at the content top
    for (const bool withheader : {true, false}) {
        SCOPED_TRACE(withheader);
        Data d;
        d.add(QStringLiteral("Pen"), 1, 1);
        SimplePage sp;
        TKelvo kelvo;
        kelvo.setDataSources(&d.sources);
        if (withheader)
            addcell(*sp.content().Header_Tabulators(), QStringLiteral("Item"));
        TxoTabulators *data = sp.content().Data_Tabulators();
        data->setDataSource(QStringLiteral("dsitems"));
        addcell(*data, QString())->setDataField(QStringLiteral("name"));
        run(kelvo, sp);
        ASSERT_EQ(kelvo.metapagecount(), 1);
        const QStringList texts = kelvo.metapages()[0].texts();
        EXPECT_EQ(texts.first(), withheader ? QStringLiteral("Item") : QStringLiteral("Pen"));
        // texts and textrows run in parallel, so the place of the text is also the number of its
        // row. A missing text gives -1, which must not reach the index below.
        const int at = int(texts.indexOf(QStringLiteral("Pen")));
        ASSERT_GE(at, 0);
        EXPECT_EQ(kelvo.metapages()[0].textrows[size_t(at)].tabs[0].textrect.y, withheader ? 21 : 0);
    }
}

TEST(SimpleReport, TheFillerCarriesTheColumnLinesDownToTheFoot)
{
    // three rows whose cells have lines on every side; below them, down to
    // the foot at 699, one filler row: left and right lines only, over the
    // gap's height
    ItemList l;
    for (int i = 0; i < 3; ++i)
        l.d.add(QStringLiteral("item"), 1, 1);
    // All four borders are set, so a filler without top and bottom lines has dropped them. They
    // were not simply missing from the row it follows.
    for (int i = 0; i < l.data->count(); ++i) {
        TxoTabulatorItem *c = l.data->cell(i);
        c->Border_Left_Width = c->Border_Right_Width = c->Border_Top_Width = c->Border_Bottom_Width = 0.3;
    }
    run(l.kelvo, l.sp);
    ASSERT_EQ(l.kelvo.metapagecount(), 1);
    const tmetapage &p = l.kelvo.metapages()[0];
    ASSERT_EQ(p.textrows.size(), 6u); // header, three rows, filler, foot
    const reptabinfoty &filler = p.textrows[4];
    ASSERT_EQ(filler.tabs.size(), 3u);
    // The gap runs from 84 to 699, 615 pixels. That is no multiple of 21, so rows of the usual
    // height could not end exactly at the foot.
    const int top = 21 + 3 * 21, foot = 720 - 21;
    for (const tabinfoty &t : filler.tabs) {
        EXPECT_TRUE(t.text.isEmpty());
        EXPECT_GT(t.left.width, 0);
        EXPECT_GT(t.right.width, 0);
        EXPECT_EQ(t.top.width, 0);
        EXPECT_EQ(t.bottom.width, 0);
        EXPECT_EQ(t.left.start.y, top);
        EXPECT_EQ(t.left.end.y, foot);
        EXPECT_EQ(t.right.end.y, foot);
    }
    // The filler's lines stand under the rows' own column lines.
    const reptabinfoty &last = p.textrows[3];
    ASSERT_EQ(last.tabs.size(), 3u);
    // Compared with row 3, the last record, cell by cell, so the lines of a column run straight
    // on.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filler.tabs[i].left.start.x, last.tabs[i].left.start.x);
        EXPECT_EQ(filler.tabs[i].right.start.x, last.tabs[i].right.start.x);
    }
    // The equal positions above would also hold if every cell stood at the same x. This shows that
    // there are three separate columns.
    EXPECT_LT(filler.tabs[0].left.start.x, filler.tabs[1].left.start.x);
    EXPECT_LT(filler.tabs[1].left.start.x, filler.tabs[2].left.start.x);
    EXPECT_EQ(p.textrows[5].tabs[0].textrect.y, foot);
}

// Header, list foot and report footer take 63 pixels, and the 657 left hold 31 rows (651). The 70
// records therefore spread as 31, 31 and 8.
TEST(SimpleReport, ReportFooterTotalsRestartAfterEveryPrintedFooter)
{
    ItemList l;
    for (int i = 0; i < 70; ++i)
        l.d.add(QStringLiteral("item"), 1, 1);
    TxoSimpleReport &r = *l.sp.report;
    r.Report_Footer_Show = frs_EveryPage;
    r.Report_Footer_Options = fro_PrintOnBottomPage | fro_ResetEveryPage;
    TxoTabulators *row = r.Report_Footer_RowValues.add();
    // The report footer's row needs a data source of its own for its sum, as it is not part of the
    // list.
    row->setDataSource(QStringLiteral("dsitems"));
    auto *sum = static_cast<TxoTabulatorItemSummary *>(row->addcell());
    sum->SummaryType = st_Sum;
    sum->setDataField(QStringLiteral("qty"));
    run(l.kelvo, l.sp);
    // 31 rows fit beside the report footer; each page's footer counts its
    // own rows, the first row of the next page included.
    ASSERT_EQ(l.kelvo.metapagecount(), 3);
    std::vector<QString> sums;
    // The report footer is printed last on each page, so its sum is the first cell of the last
    // text row.
    for (const tmetapage &p : l.kelvo.metapages())
        sums.push_back(p.textrows.back().tabs[0].text);
    EXPECT_EQ(sums, (std::vector<QString>{"31", "31", "8"}));
}

// All formulas stand in one row of one report, so a cell that fails must leave the cells after it,
// and the build itself, unharmed.
TEST(SimpleReport, CellsWithFailingFormulasShowNothingAndTheReportGoesOn)
{
    ItemList l;
    l.d.add(QStringLiteral("Pen"), 1, 1.5);
    struct Case {
        const char *name;
        QString expression;
        QString expected;
    };
    // The header has cells 0 to 2, so ContentHeader(3) asks for one that is not there.
    // ContentHeader(1.0) fails although a cell 1 exists, because its index is a real. The cases
    // with a text mixed in between show that evaluation still works after a failure.
    const Case cases[] = {
        {"syntax error", QStringLiteral("1 +* ("), QString()},
        {"unknown identifier", QStringLiteral("NoSuchThing(1)"), QString()},
        {"report element with a real index", QStringLiteral("ContentHeader(1.0)"), QString()},
        {"report element", QStringLiteral("ContentData(0)"), QStringLiteral("Pen")},
        {"variable", QStringLiteral("v.company + ' ' + dsitems.name"), QStringLiteral("ACME Pen")},
        {"cell out of range", QStringLiteral("ContentHeader(3)"), QString()},
    };
    // Set before the build, as the cells are evaluated while the rows are made. The formula
    // reaches it as v.company.
    l.kelvo.setreportvariable(QStringLiteral("company"), rules::EvalValue::text(QStringLiteral("ACME")));
    for (const Case &c : cases) {
        TxoTabulatorItem *cell = l.data->addcell();
        cell->setExpression(c.expression);
    }
    run(l.kelvo, l.sp);
    const reptabinfoty &row = l.kelvo.metapages()[0].textrows[1];
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Cells 0 to 2 are those of ItemList, so case i is cell 3 + i.
        EXPECT_EQ(row.tabs[3 + i].text.toStdString(), cases[i].expected.toStdString());
    }
}

TEST(SimpleReport, ZebraBandsAndHiddenCells)
{
    ItemList l;
    for (int i = 0; i < 8; ++i)
        l.d.add(QStringLiteral("i"), i, 1);
    l.data->Zebra_Height = 1;
    l.data->Zebra_Step = 3;
    l.data->Zebra_Start = 1;
    l.data->cell(1)->Hidden = true;
    // A colour that would leave a rectangle in cellrects if the cell were drawn.
    l.data->cell(1)->setColor(cl_red);
    l.sp.content().Footer_Options = 0;  // no filler row under the data
    run(l.kelvo, l.sp);
    const tmetapage &p = l.kelvo.metapages()[0];
    std::vector<int> shaded;
    // Turns the top of a shaded rectangle into a row number from 1: the first record stands at 21,
    // below the header, so 84 gives (84 - 21) / 21 + 1 = 4.
    for (const auto &r : p.rowrects)
        shaded.push_back((r.rect.y - 21) / 21 + 1);
    EXPECT_EQ(shaded, (std::vector<int>{1, 4, 7}));
    EXPECT_TRUE(p.cellrects.empty()) << "a hidden cell draws not even its colour";
    // The hidden cell keeps its place with an empty text, so the numbers of the cells after it do
    // not shift.
    EXPECT_EQ(p.textrows[1].tabs.size(), 3u);
    EXPECT_TRUE(p.textrows[1].tabs[1].text.isEmpty());
}

// Rows are shaded in bands of the height, one every step rows counted
// from the start row; the bands go on the same way above the start row.
TEST(SimpleReport, ZebraBandsByHeightStepAndStart)
{
    struct Case {
        int height, step, start;
        std::vector<int> shaded;
    };
    // A row is shaded when its distance from the start row, taken modulo the step and never
    // negative, is below the height. For {2, 4, 6} row 2 is at -4, which gives 0, and row 3 gives
    // 1, both shaded. Row 4 gives 2 and is not, and rows 6 and 7 start the pattern again.
    const Case cases[] = {
        {1, 3, 1, {1, 4, 7}},
        {2, 3, 3, {1, 3, 4, 6, 7}},  // row 1 is the second of the band before row 3
        {1, 4, 6, {2, 6}},
        {2, 4, 6, {2, 3, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " every " << c.step << " from " << c.start);
        ItemList l;
        for (int i = 0; i < 8; ++i)
            l.d.add(QStringLiteral("i"), i, 1);
        l.data->Zebra_Height = c.height;
        l.data->Zebra_Step = c.step;
        l.data->Zebra_Start = c.start;
        l.sp.content().Footer_Options = 0;
        run(l.kelvo, l.sp);
        std::vector<int> shaded;
        // Eight records fit on one page, so page 0 holds all the shaded rectangles.
        for (const auto &r : l.kelvo.metapages()[0].rowrects)
            shaded.push_back((r.rect.y - 21) / 21 + 1);
        EXPECT_EQ(shaded, c.shaded);
    }
}

// A cell that looks its field up in a buffer finds the buffer's row whose
// key equals the field: text keys by their text, number keys by number
// (the quantity 2 finds the key "02").
TEST(SimpleReport, LookupCellsFindTheRowOfTheirKey)
{
    // units, buffer and buffers are handed on by address, each to the next, and last to the
    // component, so they stand before ItemList and outlive it.
    kit::DataSet units{QStringLiteral("sqlunits")};
    units.addField(QStringLiteral("key"), kit::FieldType::String, 20);
    units.addField(QStringLiteral("label"), kit::FieldType::String, 20);
    units.open();
    for (const auto &[k, v] : {std::pair{"Ink", "bottle"}, std::pair{"Pen", "piece"}, std::pair{"02", "two"},
                               std::pair{"1", "one"}}) {
        units.append();
        units.fieldByName(QStringLiteral("key"))->setValue(QString::fromLatin1(k));
        units.fieldByName(QStringLiteral("label"))->setValue(QString::fromLatin1(v));
        units.post();
    }
    kit::LookupBuffer buffer(QStringLiteral("units"));
    // The order of this list gives the column numbers the cells use: 0 is the key and 1 the label.
    buffer.setDataSet(&units, {QStringLiteral("key"), QStringLiteral("label")});
    // Loaded after the last record is posted and the columns are named.
    buffer.load();
    tkelvolookupbuffers buffers;
    buffers.add(&buffer);

    ItemList l;
    l.kelvo.setLookUpBuffers(&buffers);
    l.d.add(QStringLiteral("Pen"), 1, 1);
    l.d.add(QStringLiteral("Ink"), 2, 1);
    l.d.add(QStringLiteral("Cap"), 1, 1);
    // The same set-up for a text field and for a number field, name and qty. The value of the
    // cell's own field is the key that is looked up.
    for (int i : {0, 1}) {
        TxoTabulatorItem *c = l.data->cell(i);
        c->Lookup_KeyFieldNo = 0;
        c->Lookup_ValueFieldNo = 1;
        c->setLookup_Buffer(QStringLiteral("units"));
    }
    l.sp.content().Footer_Options = 0;
    run(l.kelvo, l.sp);
    const tmetapage &p = l.kelvo.metapages()[0];
    ASSERT_GE(p.textrows.size(), 4u);
    EXPECT_EQ(p.textrows[1].tabs[0].text, "piece");
    // The quantity 1 finds the key "1", and in the next row 2 finds "02", which a comparison of
    // texts would miss.
    EXPECT_EQ(p.textrows[1].tabs[1].text, "one");
    EXPECT_EQ(p.textrows[2].tabs[0].text, "bottle");
    EXPECT_EQ(p.textrows[2].tabs[1].text, "two");
    EXPECT_EQ(p.textrows[3].tabs[0].text, "") << "no row of that key";
}

// A key the buffer holds twice gives its first row's value; a key it does
// not hold gives the kind's empty value: no text, 0 for a whole number, no
// real (nothing printed, whatever the format). Each cell looks up the
// item's name, reading another column of the buffer.
TEST(SimpleReport, LookupCellsTakeAKeysFirstRowAndAKindsEmptyValueWithoutOne)
{
    kit::DataSet units{QStringLiteral("sqlunits")};
    units.addField(QStringLiteral("key"), kit::FieldType::String, 20);
    units.addField(QStringLiteral("label"), kit::FieldType::String, 20);
    units.addField(QStringLiteral("count"), kit::FieldType::Integer);
    units.addField(QStringLiteral("weight"), kit::FieldType::Float);
    units.open();
    // The two rows for Pen differ in every value column, so each cell shows which of them was
    // taken.
    const struct {
        const char *key, *label;
        int count;
        double weight;
    } rows[] = {{"Pen", "piece", 3, 2.5}, {"Ink", "bottle", 7, 0.25}, {"Pen", "box", 9, 9}};
    for (const auto &r : rows) {
        units.append();
        units.fieldByName(QStringLiteral("key"))->setValue(QString::fromLatin1(r.key));
        units.fieldByName(QStringLiteral("label"))->setValue(QString::fromLatin1(r.label));
        units.fieldByName(QStringLiteral("count"))->setValue(r.count);
        units.fieldByName(QStringLiteral("weight"))->setValue(r.weight);
        units.post();
    }
    kit::LookupBuffer buffer(QStringLiteral("Units"));
    buffer.setDataSet(&units, {QStringLiteral("key"), QStringLiteral("label"), QStringLiteral("count"),
                               QStringLiteral("weight")});
    buffer.load();
    tkelvolookupbuffers buffers;
    buffers.add(&buffer);

    ItemList l;
    l.kelvo.setLookUpBuffers(&buffers);
    for (const char *name : {"Pen", "Ink", "Cap"})
        l.d.add(QString::fromLatin1(name), 1, 1);
    const struct {
        int column;
        lookupkindty kind;
    } cells[] = {{1, lk_Text}, {2, lk_Integer}, {3, lk_Float}};
    // The cells keep the rest of their ItemList settings. The third still has the two-decimal
    // picture, which is why 2.5 prints as "2.50".
    for (int i = 0; i < 3; ++i) {
        TxoTabulatorItem *c = l.data->cell(i);
        c->setDataField(QStringLiteral("name"));
        c->Lookup_KeyFieldNo = 0;
        c->Lookup_ValueFieldNo = cells[i].column;
        c->Lookup_ValueType = cells[i].kind;
        c->setLookup_Buffer(QStringLiteral("UNITS"));  // the name in other letters
    }
    l.sp.content().Footer_Options = 0;
    run(l.kelvo, l.sp);
    const tmetapage &p = l.kelvo.metapages()[0];
    ASSERT_GE(p.textrows.size(), 4u);
    // Joins the cells of a text row with a bar, so empty cells can be told apart: "|0|" is
    // nothing, 0, nothing.
    const auto row = [&](size_t r) {
        QStringList t;
        for (const tabinfoty &e : p.textrows[r].tabs)
            t << e.text;
        return t.join(u'|').toStdString();
    };
    EXPECT_EQ(row(1), "piece|3|2.50") << "the first of Pen's two rows";
    EXPECT_EQ(row(2), "bottle|7|0.25");
    EXPECT_EQ(row(3), "|0|") << "no row of that key";
}

// What a found row holds is read as the cell's kind: a null real prints
// nothing, a date column is a date (through the cell's date picture); a
// value column the buffer does not have is a failed look-up, which prints
// nothing whatever the kind.
TEST(SimpleReport, LookupCellsReadNullsDatesAndMissingColumnsAsNothingOrTheirValue)
{
    kit::DataSet rows{QStringLiteral("sqlrows")};
    rows.addField(QStringLiteral("key"), kit::FieldType::String, 20);
    rows.addField(QStringLiteral("weight"), kit::FieldType::Float);
    rows.addField(QStringLiteral("since"), kit::FieldType::Date);
    rows.open();
    rows.append();
    rows.fieldByName(QStringLiteral("key"))->setValue(QStringLiteral("Pen"));
    rows.fieldByName(QStringLiteral("since"))->setValue(QDate(2026, 3, 9));
    rows.post();  // no weight
    kit::LookupBuffer buffer(QStringLiteral("rows"));
    buffer.setDataSet(&rows, {QStringLiteral("key"), QStringLiteral("weight"), QStringLiteral("since")});
    buffer.load();
    tkelvolookupbuffers buffers;
    buffers.add(&buffer);

    ItemList l;
    l.kelvo.setLookUpBuffers(&buffers);
    l.d.add(QStringLiteral("Pen"), 1, 1);
    // The buffer has columns 0 to 2, so column 7 does not exist. It is read as a whole number
    // because a key without a row would print 0 there, which makes the empty cell the sign of a
    // failed look-up.
    const struct {
        int column;
        lookupkindty kind;
        const char *format;
    } cells[] = {{1, lk_Float, "#,##0.00"}, {2, lk_Date, "dd/mm/yyyy"}, {7, lk_Integer, ""}};
    for (int i = 0; i < 3; ++i) {
        TxoTabulatorItem *c = l.data->cell(i);
        c->setDataField(QStringLiteral("name"));
        c->Lookup_KeyFieldNo = 0;
        c->Lookup_ValueFieldNo = cells[i].column;
        c->Lookup_ValueType = cells[i].kind;
        c->Format = QString::fromLatin1(cells[i].format);
        c->setLookup_Buffer(QStringLiteral("rows"));
    }
    l.sp.content().Footer_Options = 0;
    run(l.kelvo, l.sp);
    const tmetapage &p = l.kelvo.metapages()[0];
    ASSERT_GE(p.textrows.size(), 2u);
    QStringList t;
    for (const tabinfoty &e : p.textrows[1].tabs)
        t << e.text;
    // Three cells: the null weight, the date with the day first, and the missing column.
    EXPECT_EQ(t.join(u'|').toStdString(), "|09-03-2026|");  // the date separator of the regional settings
}

// The component's record, master and data numbers: -1 outside a build;
// inside it those of the template being built, the first page's too: after
// three records 3, no master, 3 data rows.
TEST(SimpleReport, TheComponentsNumbersAreTheTemplatesDuringTheBuild)
{
    ItemList l;
    for (int i = 0; i < 3; ++i)
        l.d.add(QStringLiteral("item"), 1, 1);
    EXPECT_EQ(l.kelvo.getrecordnumber(), -1);
    EXPECT_EQ(l.kelvo.getmasternumber(), -1);
    EXPECT_EQ(l.kelvo.getdatanumber(), -1);
    std::vector<int> seen;
    // Runs while the build is still going on, the only time the numbers can be seen. The values
    // are kept and compared afterwards, and seen stays empty if the callback is not called.
    l.kelvo.onafterlastpage = [&](TxoPage &) {
        seen = {l.kelvo.activepage, l.kelvo.getrecordnumber(), l.kelvo.getmasternumber(), l.kelvo.getdatanumber()};
    };
    run(l.kelvo, l.sp);
    // In order: page index 0, counted from 0, three records, master number 0 and not -1, and three
    // data rows.
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 0, 3}));
    EXPECT_EQ(l.kelvo.getrecordnumber(), -1);
}

TEST(SimpleReport, BarcodeCellsDrawAPictureInsteadOfTheirText)
{
    ItemList l;
    // Two records, one with a text and one without, so a single barcode shows that the empty one
    // was passed over.
    l.d.add(QStringLiteral("8991234567890"), 1, 1);
    l.d.add(QString(), 1, 1);
    TxoTabulatorItem *code = l.data->cell(0);
    code->Barcode_Type = bcQrCode;
    run(l.kelvo, l.sp);
    const tmetapage &p = l.kelvo.metapages()[0];
    ASSERT_EQ(p.barcodes.size(), 1u) << "an empty text draws no barcode";
    EXPECT_FALSE(p.barcodes[0].image.isNull());
    EXPECT_EQ(p.barcodes[0].rect.y, 21);
    EXPECT_TRUE(p.textrows[1].tabs[0].text.isEmpty());
}

// Formulas can also be evaluated when nothing is being built. The counters then answer -1, the
// page number 0, a cell of the content the empty value, and the tree key an empty text.
TEST(ReportElements, AnswerOutsideABuild)
{
    TKelvo kelvo;
    rules::tkelvoevaluator *ev = kelvo.evaluator();
    struct Case {
        const char *expression;
        int kind;
        QString text;
    };
    const Case cases[] = {
        {"RecordNumber", int(rules::EvalKind::Integer), "-1"},
        {"TreeIndex", int(rules::EvalKind::Integer), "-1"},
        {"GroupNumber(0)", int(rules::EvalKind::Integer), "-1"},
        {"PageNumber", int(rules::EvalKind::Integer), "0"},
        {"ContentData(0)", int(rules::EvalKind::Empty), ""},
        {"HeaderTreeKey", int(rules::EvalKind::WideText), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // The result belongs to the expression set last, so each check goes through setexpression,
        // evaluate and evalresult in that order.
        ev->setexpression(QString::fromLatin1(c.expression));
        ev->evaluate();
        EXPECT_EQ(ev->evalresult().code(), c.kind);
        EXPECT_EQ(ev->evalresult().toText(), c.text);
    }
    // An evaluator of no report component.
    rules::tkelvoevaluator *plain = rules::tkelvoevaluator::createforreport(nullptr);
    plain->setexpression(QStringLiteral("RecordNumber"));
    plain->evaluate();
    // Without a component RecordNumber has no value at all, not -1, while TreeIndex below still
    // answers -1.
    EXPECT_TRUE(plain->evalresult().isNull());
    plain->setexpression(QStringLiteral("TreeIndex"));
    plain->evaluate();
    EXPECT_EQ(plain->evalresult().toText(), QStringLiteral("-1"));
    // An evaluator made by createforreport belongs to the caller. The one taken from kelvo above
    // is not deleted here.
    delete plain;
}

// Each refused case has all actions but the one its destination needs. PDF and PNG both hang on
// ra_save. Text is let through even with no action at all.
TEST(ReportComponent, RefusesDestinationsItsActionsDoNotAllow)
{
    struct Case {
        printdestinationty destination;
        uint actions;
        int text;  // -1: not refused
    };
    const Case cases[] = {
        {pd_Preview, ra_all & ~ra_preview, 299},
        {pd_Design, ra_all & ~ra_design, 298},
        {pd_Printer, ra_all & ~ra_print, 300},
        {pd_PDF, ra_all & ~ra_save, 320},
        {pd_PNG, ra_all & ~ra_save, 320},
        {pd_Text, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.destination));
        MessageCatcher messages;
        TKelvo kelvo;
        kelvo.PrintDestination = c.destination;
        kelvo.ReportAction = c.actions;
        // There is no such file, which tells the two outcomes apart: a refusal returns false
        // before the file is read, and a destination let through fails with an exception when it
        // is opened.
        kelvo.setreportfilename(QStringLiteral("/nonexistent/none-EN.kvo"));
        if (c.text >= 0) {
            EXPECT_FALSE(kelvo.executereport(false));
            // Exactly one message, with the text of that number.
            EXPECT_EQ(messages.texts, QStringList{rules::engtext(c.text)});
        } else {
            EXPECT_THROW(kelvo.executereport(false), KelvoError) << "the missing file is read";
        }
    }
    EXPECT_EQ(reportactionfromrights(false, true, true, false), uint(ra_preview | ra_print | ra_showdialog));
}

}  // namespace

namespace {

// A report of one row with an EAN-13 and a QR cell over the same data.
struct CodeList {
    ItemList l;
    CodeList()
    {
        // Thirteen digits with a right check digit: the first twelve, weighted 1 and 3 in turn,
        // add up to 83, and 7 makes it 90. A wrong last digit would not make an EAN-13 that reads
        // back as this text.
        l.d.add(QStringLiteral("5901234123457"), 1, 1);
        l.data->Height = 35;
        TxoTabulatorItem *ean = l.data->cell(0);
        ean->Barcode_Type = bcCodeEAN13;
        ean->Barcode_Modul = 2;
        ean->setPosition(0);
        ean->setWidth(90);
        TxoTabulatorItem *qr = l.data->cell(1);
        // Takes the place of qty, so both symbols hold the same text and differ only in their
        // kind.
        qr->setDataField(QStringLiteral("name"));
        qr->Barcode_Type = bcQrCode;
        qr->Barcode_Ratio = 3;
        // The first cell ends at 90, so 10 units stay free between the two symbols.
        qr->setPosition(100);
        qr->setWidth(60);
    }
};

}  // namespace

TEST(SimpleReport, BarcodesKeepTheirOwnSizeAndScan)
{
    // In sorted order, as scancodes returns it.
    const QStringList expected{QStringLiteral("EAN-13:5901234123457"), QStringLiteral("QR-Code:5901234123457")};
    QTemporaryDir dir;
    {
        // The PNG output.
        CodeList c;
        c.l.kelvo.PrintDestination = pd_PNG;
        c.l.kelvo.OutputFileName = dir.filePath(QStringLiteral("codes.png"));
        run(c.l.kelvo, c.l.sp);
        const tmetapage &p = c.l.kelvo.metapages()[0];
        ASSERT_EQ(p.barcodes.size(), 2u);
        // The pattern allows for something added to the name before the ending. There must be
        // exactly one picture for the one page.
        const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("codes*.png")});
        ASSERT_EQ(pngs.size(), 1);
        EXPECT_EQ(scancodes(dir.filePath(pngs.first())), expected);

        // The preview's painting, at zoom 1 and enlarged: the symbols keep
        // their own proportions, only scaled by the zoom.
        for (double zoom : {1.0, 2.0}) {
            SCOPED_TRACE(zoom);
            // Painted from the finished pages, without building the report again.
            const QImage page = renderpageimage(c.l.kelvo.metapages(), 0, zoom);
            const QString file = dir.filePath(QStringLiteral("preview%1.png").arg(zoom));
            ASSERT_TRUE(page.save(file));
            EXPECT_EQ(scancodes(file), expected);
            // The QR code is square: the dark area of its cell is as wide
            // as it is high.
            const RectI &r = p.barcodes[1].rect;
            // The limits start the wrong way round, so the first dark pixel sets all four. right
            // stays at -1 if there is none.
            int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
            for (int y = int(r.y * zoom); y < int((r.y + r.cy) * zoom); ++y)
                for (int x = int(r.x * zoom); x < int((r.x + r.cx) * zoom); ++x)
                    if (qGray(page.pixel(x, y)) < 128) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, 0);
            // One pixel of difference is allowed for rounding at the edges.
            EXPECT_NEAR(right - left, bottom - top, 1.0);
            EXPECT_LT(right - left, int(r.cx * zoom) / 2) << "not stretched to the cell";
        }
    }
    {
        // Stretching asked for: the picture fills the cell's width.
        CodeList c;
        // Both directions together let the symbol leave its square shape and take the shape of the
        // cell.
        c.l.data->cell(1)->BitmapFieldAlignment = al_stretchx | al_stretchy;
        run(c.l.kelvo, c.l.sp);
        const tmetapage &p = c.l.kelvo.metapages()[0];
        const QImage page = renderpageimage(c.l.kelvo.metapages(), 0);
        const RectI &r = p.barcodes[1].rect;
        int right = -1;
        // Looks along a single line at half the cell's height for its last dark pixel. A line
        // through a QR code need not end in a dark module, so the check asks for three quarters of
        // the width and not for all of it.
        for (int x = r.x; x < r.x + r.cx; ++x)
            if (qGray(page.pixel(x, r.y + r.cy / 2)) < 128)
                right = x;
        EXPECT_GT(right, r.x + r.cx * 3 / 4);
    }
}

namespace {

// The pages of a PDF as PNG pictures, at four times the report's pixels.
QStringList pdfpictures(const QString &pdf, const QString &stem)
{
    // A PDF has 72 points to the inch, so 288 dots to the inch is four pixels to a point. pdftoppm
    // adds the page number and the ending to the stem.
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("288"), QStringLiteral("-png"), pdf, stem});
    // Unlike the scanner above, the exit code counts here too: a PDF that cannot be read is a
    // failure and not an empty list.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm did not run (scripts/setup installs poppler-utils)";
        return {};
    }
    const QFileInfo at(stem);
    QStringList files;
    // entryList gives bare file names, so the folder is put in front again. Sorting by name keeps
    // the pictures in page order.
    for (const QString &f : QDir(at.absolutePath()).entryList({at.fileName() + QStringLiteral("*.png")}, QDir::Files,
                                                               QDir::Name))
        files << at.absolutePath() + u'/' + f;
    return files;
}

} // namespace

// The product label printout as shipped, its code cell turned into a Code
// 128 and its name cell into a QR code as a user does in the designer:
// printed to PDF, both read back by a scanner at the ratio the template
// carries. At a ratio of 1.0 the Code 128's wide bars are as narrow as its
// narrow ones and nothing reads it.
TEST(SimpleReport, ACellOfAShippedTemplateTurnedIntoABarcodeScansFromThePdf)
{
    QFile file(zomreltest::sourcePath("/data/report/ProductLabel-EN.kvo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    struct tcase {
        const char *name;
        double ratio; // below 0: as the template has it
        QStringList expected;
    } cases[] = {
        {"as shipped", -1, {QStringLiteral("CODE-128:I/SI-900001"), QStringLiteral("QR-Code:Rice 5 kg")}},
        {"at ratio 1.0", 1.0, {QStringLiteral("QR-Code:Rice 5 kg")}},
    };
    QTemporaryDir dir;
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        MessageCatcher messages;
        // A fresh dataset, component and template for each case, so a ratio changed in one does
        // not reach the other.
        kit::DataSet ds(QStringLiteral("sqlProductLabel"));
        ds.addField(QStringLiteral("productid"), kit::FieldType::String, 30);
        ds.addField(QStringLiteral("productname"), kit::FieldType::String, 60);
        ds.addField(QStringLiteral("salesprice1"), kit::FieldType::Float);
        ds.open();
        ds.append();
        ds.fieldByName(QStringLiteral("productid"))->setValue(QStringLiteral("I/SI-900001"));
        ds.fieldByName(QStringLiteral("productname"))->setValue(QStringLiteral("Rice 5 kg"));
        ds.fieldByName(QStringLiteral("salesprice1"))->setValue(61000.0);
        ds.post();
        tkelvodatasource source(QStringLiteral("dsProductLabel"), &ds);
        rules::tkelvodatasources sources;
        sources.adddatasource(&source);
        TKelvo kelvo;
        kelvo.setDataSources(&sources);
        ASSERT_TRUE(kelvo.loadreporttext(text));
        // Null if the template's first report is of another kind, which the next line turns into a
        // failure.
        auto *report = dynamic_cast<TxoSimpleReport *>(kelvo.pages()[0]->templateat(0));
        ASSERT_NE(report, nullptr);
        TxoTabulators *row = report->Report_Content()->Data_Tabulators();
        row->Height = 25;
        // The left edge of the next code cell: the first goes to 0 and the second to 90, so a cell
        // of at most 80 leaves at least 10 units between the symbols.
        double left = 0;
        for (int i = 0; i < row->count(); ++i) {
            TxoTabulatorItem *cell = row->cell(i);
            const QString field = cell->DataField();
            if (field != QLatin1String("productid") && field != QLatin1String("productname"))
                continue;
            SCOPED_TRACE(field.toStdString());
            EXPECT_DOUBLE_EQ(cell->Barcode_Ratio, 2.0); // as shipped
            // Set on both cells. The QR code is still read at 1.0, so the ratio matters to the
            // Code 128 alone.
            if (c.ratio >= 0)
                cell->Barcode_Ratio = c.ratio;
            cell->Barcode_Type = field == QLatin1String("productid") ? bcCode128 : bcQrCode;
            cell->setPosition(left);
            cell->setWidth(field == QLatin1String("productid") ? 80 : 40);
            left += 90;
        }
        // The ratio is part of the name, "label-1" and "label1", so the two cases do not pick up
        // each other's pictures in the shared folder.
        kelvo.OutputFileName = dir.filePath(QStringLiteral("label%1.pdf").arg(c.ratio));
        // Building and printing are separate steps: buildreport makes the pages and printpages
        // writes the ones that are there.
        kelvo.clearmetapages();
        kelvo.buildreport();
        ASSERT_TRUE(kelvo.printpages(pd_PDF, false)) << messages.texts.join(u'|').toStdString();
        const QStringList pictures =
            pdfpictures(kelvo.OutputFileName, dir.filePath(QStringLiteral("label%1").arg(c.ratio)));
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(scancodes(pictures.first()), c.expected);
    }
}

// A cell added to a row as the designer's inspector adds one (the row's
// item count raised by one) and turned into a Code 128: it starts at the
// wide-to-narrow ratio 2.0 and its symbol, printed to PDF, reads back.
TEST(SimpleReport, ANewCellTurnedIntoACode128ScansFromThePdf)
{
    ItemList l;
    l.d.add(QStringLiteral("I/SI-900001"), 1, 1);
    l.data->Height = 25;
    // The row's cells are reached through its property information and not through addcell, which
    // other tests use.
    const PropInfo *items = l.data->classinfo().find(QStringLiteral("items"));
    ASSERT_NE(items, nullptr);
    // Raising the count makes the new cell at the end of the row, where the next line picks it up.
    items->setcount(*l.data, items->count(*l.data) + 1);
    TxoTabulatorItem *cell = l.data->cell(l.data->count() - 1);
    EXPECT_DOUBLE_EQ(cell->Barcode_Ratio, 2.0);
    cell->setDataField(QStringLiteral("name"));
    cell->Barcode_Type = bcCode128;
    cell->setPosition(100);
    cell->setWidth(80);
    QTemporaryDir dir;
    MessageCatcher messages;
    l.kelvo.OutputFileName = dir.filePath(QStringLiteral("newcell.pdf"));
    run(l.kelvo, l.sp);
    ASSERT_TRUE(l.kelvo.printpages(pd_PDF, false)) << messages.texts.join(u'|').toStdString();
    const QStringList pictures = pdfpictures(l.kelvo.OutputFileName, dir.filePath(QStringLiteral("newcell")));
    ASSERT_EQ(pictures.size(), 1);
    // A single code: the other cells of the row show the same record as plain text, which the
    // scanner does not report.
    EXPECT_EQ(scancodes(pictures.first()), QStringList{QStringLiteral("CODE-128:I/SI-900001")});
}
