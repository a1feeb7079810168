// The letter report: a fixed column of rows in a block of fixed height.
#include "enginetestutil.h"

#include "reporting/engine/kelvoletterreport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Template sizes are in millimetres while the tests expect pixels: a 10 mm row comes out 28 pixels
// high. Dividing a pixel count by this gives the template size.
constexpr double kMm = kDefaultPixelPerUnit;  // pixels per millimetre

// A page (mm) holding one letter report of three rows of 10 mm: a fixed
// greeting, the item's name and its quantity.
struct Letter {
    // Declared before kelvo, which is given the address of d.sources, so the data is destroyed
    // after the engine that reads it.
    Data d;
    TKelvo kelvo;
    std::unique_ptr<TxoPage> page = std::make_unique<TxoPage>();
    // Not owned. The page owns the report, and run() hands the page on, so tests reach the report
    // through this pointer afterwards.
    TxoLetterReport *report = nullptr;
    Letter()
    {
        kelvo.setDataSources(&d.sources);
        auto t = std::make_unique<TxoLetterReport>(page.get());
        report = t.get();
        report->objectname = QStringLiteral("Letter1");
        report->rect = {0, 0, 540, 720};
        page->objectname = QStringLiteral("Page1");
        page->addtemplate(std::move(t));
        // Row 0 has no data source and one cell. Rows 1 and 2 hold a label and a field cell, which
        // is why they print as "Item\tPen" and "Item\t1".
        TTabsCol &rows = content().LetterContent();
        addcell(*rows.add(), QStringLiteral("Dear customer,"), 100);
        for (const char *field : {"name", "qty"}) {
            TxoTabulators *row = rows.add();
            row->setDataSource(QStringLiteral("dsitems"));
            addcell(*row, QStringLiteral("Item"));
            addcell(*row, QString())->setDataField(QString::fromLatin1(field));
        }
        // Runs once the rows exist, so the greeting and the field rows get the same height and end
        // at 10, 20 and 30 mm.
        for (int i = 0; i < rows.count(); ++i)
            rows.row(i)->Height = 10;
        d.add(QStringLiteral("Pen"), 1, 1.5);
        d.add(QStringLiteral("Ink"), 2, 2.25);
        d.add(QStringLiteral("Pad"), 3, 3);
        // The letter prints the record its dataset stands on, so the data has to be left on Pen
        // for the expected texts.
        d.ds.first();
    }
    TxoLetterContent &content() { return *report->Report_Content(); }
    // Moves the page out, so a Letter builds once and changes made through page have to come
    // before this call.
    void run()
    {
        std::vector<std::unique_ptr<TxoPage>> pages;
        pages.push_back(std::move(page));
        enginetest::run(kelvo, std::move(pages));
    }
};

TEST(LetterReport, RowsPrintWhileTheyEndInsideTheLetterBlock)
{
    struct Case {
        const char *name;
        double heightcontent;  // mm
        QStringList texts;
        std::vector<int> tops;
    };
    // Rows of 10 mm are 28 pixels each.
    const Case cases[] = {
        {"no block height prints nothing", 0, {}, {}},
        {"25 mm hold two of the three rows", 25, {"Dear customer,", "Item\tPen"}, {0, 28}},
        {"30 mm hold all three", 30, {"Dear customer,", "Item\tPen", "Item\t1"}, {0, 28, 56}},
        {"a block taller than the page stops at the area", 1000, {"Dear customer,", "Item\tPen", "Item\t1"},
         {0, 28, 56}},
    };
    // A row prints only if its end fits: at 25 mm the rows ending at 10 and 20 mm do, the one
    // ending at 30 mm does not. At 30 mm the third ends exactly on the limit and still prints.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new letter for each case, because run() gives its page away.
        Letter l;
        l.content().HeightContent = c.heightcontent;
        l.run();
        ASSERT_EQ(l.kelvo.metapagecount(), 1) << "a letter is one page long";
        const tmetapage &p = l.kelvo.metapages()[0];
        EXPECT_EQ(p.texts(), c.texts);
        EXPECT_EQ(rowtops(p), c.tops);
    }
}

TEST(LetterReport, ABlockTallerThanTheAreaKeepsItsRowsAboveThePageFooter)
{
    Letter l;
    l.content().HeightContent = 1000;
    TTabsCol &rows = l.content().LetterContent();
    // Height is in millimetres, hence the division. The row would start at 56 and end near 756,
    // past the 720 pixels of the area, so it is left out although the 1000 mm block has room for
    // it.
    rows.row(2)->Height = 700 / kMm;  // would end below the content area
    addcell(*l.report->Page_Footer_RowValues.add(), QStringLiteral("page footer"));
    l.run();
    const tmetapage &p = l.kelvo.metapages()[0];
    EXPECT_EQ(p.texts(), (QStringList{"Dear customer,", "Item\tPen", "page footer"}));
    // The page footer keeps its place at the bottom whatever the block height says: 699 is 720
    // less a footer row of 21 pixels.
    EXPECT_EQ(rowtops(p), (std::vector<int>{0, 28, 699}));
}

TEST(LetterReport, RowsShowTheRecordTheirDatasetStandsOn)
{
    struct Case {
        const char *name;
        int recno;  // where the window left the dataset
        QString name2, qty;
    };
    const Case cases[] = {
        {"first record", 1, "Pen", "1"},
        {"the record the window stands on", 2, "Ink", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Letter l;
        l.content().HeightContent = 30;
        l.d.ds.first();
        // Record numbers count from 1, so recno 1 takes no step and recno 2 takes one.
        for (int i = 1; i < c.recno; ++i)
            l.d.ds.next();
        // The report footer follows right under the letter block and may
        // read the letter's cells.
        l.report->Report_Footer_Options = 0;
        // Row and column count from 0: (1, 1) is the field cell of the name row, so the footer
        // repeats the name.
        addcell(*l.report->Report_Footer_RowValues.add(), QString())
            ->setExpression(QStringLiteral("LetterValue(1, 1)"));
        l.run();
        const tmetapage &p = l.kelvo.metapages()[0];
        ASSERT_EQ(p.textrows.size(), 4u);
        EXPECT_EQ(p.textrows[1].tabs[1].text, c.name2);
        EXPECT_EQ(p.textrows[2].tabs[1].text, c.qty);
        // Three rows of 28 pixels end at 84, where the footer starts.
        EXPECT_EQ(p.textrows[3].tabs[0].textrect.y, 84) << "the report footer under the block";
        EXPECT_EQ(p.textrows[3].tabs[0].text, c.name2) << "LetterValue reads the letter's cells";
        EXPECT_EQ(l.d.ds.recNo(), c.recno) << "the letter moves no dataset";

        rules::EvalValue v;
        // The cell values can still be read after the build has ended.
        EXPECT_TRUE(l.report->lettervalue(1, 1, v));
        EXPECT_EQ(v.toText(), c.name2);
        // Rows run from 0 to 2 and the columns of row 1 from 0 to 1. The last pair fails because
        // the greeting row has a single cell. An index outside gives false.
        for (auto [row, col] : {std::pair{-1, 0}, {3, 0}, {1, -1}, {1, 2}, {0, 1}})
            EXPECT_FALSE(l.report->lettervalue(row, col, v)) << row << "," << col;
    }
}

TEST(LetterReport, AChangeOfUnitKeepsTheBlockHeightInPixels)
{
    Letter l;
    l.content().HeightContent = 25;
    // Taken before the unit changes, as the same property holds 25 before and about 0.98 after.
    const int before = l.report->px(l.content().HeightContent);
    l.page->setReportUnit(Inch);
    EXPECT_NEAR(l.content().HeightContent, 25 / 25.4, 1e-9);
    EXPECT_EQ(l.report->px(l.content().HeightContent), before);
    EXPECT_NEAR(l.content().LetterContent().row(0)->Height, 10 / 25.4, 1e-9);
    // The converted block still holds two of the three converted rows, as 25 mm did.
    l.run();
    EXPECT_EQ(l.kelvo.metapages()[0].texts().size(), 2);
}

TEST(LetterReport, TemplateFileRoundTrip)
{
    Letter l;
    l.content().HeightContent = 25;
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(l.page));
    // The pages are only handed over, not built: the text written next describes the template.
    l.kelvo.setpages(std::move(pages));
    const QString text = l.kelvo.reporttext();
    EXPECT_TRUE(text.contains(QStringLiteral("object Letter1: TxoLetterReport"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Report_Content.HeightContent = 25.0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Report_Content.LetterContent = <"))) << text.toStdString();

    TKelvo again;
    again.setDataSources(&l.d.sources);
    ASSERT_TRUE(again.loadreporttext(text));
    // Writing the loaded report again has to give the same text, which shows that loading neither
    // drops nor adds a written property.
    EXPECT_EQ(again.reporttext().toStdString(), text.toStdString());
    ASSERT_EQ(again.pages().size(), 1u);
    auto *letter = dynamic_cast<TxoLetterReport *>(again.pages()[0]->templateat(0));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->Report_Content()->LetterContent().count(), 3);
    // Earlier pages are cleared first, so the count below is that of this build.
    again.clearmetapages();
    again.buildreport();
    ASSERT_EQ(again.metapagecount(), 1);
    // Two rows rather than three show that the 25 mm limit came back from the text and is applied.
    EXPECT_EQ(again.metapages()[0].texts(), (QStringList{"Dear customer,", "Item\tPen"}));

    // The default block height is not written.
    TxoLetterReport plain(nullptr);
    QList<kit::ObjProperty> props;
    // Lists the properties of an untouched report, whose block height still has its default.
    writeproperties(plain, QString(), props);
    for (const auto &p : props)
        EXPECT_NE(p.name, QStringLiteral("Report_Content.HeightContent"));
}

}  // namespace
