// The label report: one label per record in a grid of Colums x Rows labels.
#include "enginetestutil.h"

#include "reporting/engine/kelvolabelreport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

constexpr double kMm = kDefaultPixelPerUnit;  // pixels per millimetre

// A page (mm) holding one label report over 540 x 720 pixels; the label is
// 90 x 30 mm (255 x 85 pixels) with the item's name and quantity in rows of
// 21 pixels, labels 5 mm apart (a step of 269 across and 99 down).
struct Labels {
    Data d;
    TKelvo kelvo;
    // Owned by the fixture until run() or a test moves it away. After that the pointer is null, so
    // a Labels can be run once.
    std::unique_ptr<TxoPage> page = std::make_unique<TxoPage>();
    TxoLabelReport *report = nullptr;
    explicit Labels(int records = 0)
    {
        kelvo.setDataSources(&d.sources);
        auto t = std::make_unique<TxoLabelReport>(page.get());
        // The plain pointer is taken before the template is moved into the page. It stays usable
        // because the page keeps the same object, also when the page itself is handed on.
        report = t.get();
        report->objectname = QStringLiteral("Labels1");
        report->rect = {0, 0, 540, 720};
        page->objectname = QStringLiteral("Page1");
        page->addtemplate(std::move(t));
        TxoLabelContent &ct = content();
        ct.setColums(2);
        ct.setRows(2);
        ct.HorizontalMargin = 5;
        ct.VerticalMargin = 5;
        ct.Labels()->PaperWidth = 90;
        ct.Labels()->PaperHeight = 30;
        for (const char *field : {"name", "qty"}) {
            TxoTabulators *row = ct.Labels()->add();
            row->setDataSource(QStringLiteral("dsitems"));
            addcell(*row, QString(), 60)->setDataField(QString::fromLatin1(field));
        }
        for (int i = 1; i <= records; ++i)
            d.add(QStringLiteral("item %1").arg(i), i, i * 1.5);
        // Puts the dataset on its first record again after the adding, before any test builds or
        // loads something.
        d.ds.first();
    }
    TxoLabelContent &content() { return *report->Report_Content(); }
    void run()
    {
        std::vector<std::unique_ptr<TxoPage>> pages;
        pages.push_back(std::move(page));
        // The qualified name is needed: inside the struct a plain run would mean this method and
        // not the helper.
        enginetest::run(kelvo, std::move(pages));
    }
};

// "text@x,y" of the first cell of every text row of a page (the text box
// starts at the cell's default left margin of 3 pixels).
std::string placed(const tmetapage &p)
{
    // A text row stands here for one line of a label, so a label of name and quantity gives two
    // entries. Rows are expected to have at least one cell.
    QStringList out;
    for (const auto &r : p.textrows)
        out << QStringLiteral("%1@%2,%3").arg(r.tabs[0].text).arg(r.tabs[0].textrect.x).arg(r.tabs[0].textrect.y);
    return out.join(' ').toStdString();
}
// The expected side, joined in the same way so that a failure prints two comparable lines.
std::string placed(const QStringList &l) { return l.join(' ').toStdString(); }

std::string pagetexts(const TKelvo &k)
{
    // Rows are joined by | and pages by " / ", as in "item 1|1 / item 2|2", which shows a wrong
    // page break as a misplaced slash.
    QStringList out;
    for (const auto &p : k.metapages())
        out << p.texts().join('|');
    return out.join(" / ").toStdString();
}

TEST(LabelReport, FillsAcrossThenDownOneRecordPerLabel)
{
    Labels l(5);
    l.run();
    ASSERT_EQ(l.kelvo.metapagecount(), 2);
    // The grid of 2 x 2 takes four records. Item 2 is one step across, 269 + 3 = 272, and item 3
    // one step down at 99; the quantity follows 21 pixels below its name. The fifth record opens a
    // new page at the top left.
    EXPECT_EQ(placed(l.kelvo.metapages()[0]),
              placed(QStringList{"item 1@3,0", "1@3,21", "item 2@272,0", "2@272,21", "item 3@3,99", "3@3,120",
                           "item 4@272,99", "4@272,120"}));
    EXPECT_EQ(placed(l.kelvo.metapages()[1]), placed(QStringList{"item 5@3,0", "5@3,21"}));
}

TEST(LabelReport, GridSettingsAndEdgeCases)
{
    struct Case {
        const char *name;
        int records;
        std::function<void(Labels &)> setup;
        QStringList pages;  // texts of every page, rows joined by |
        QStringList firstpage = {};  // placements on the first page, when given
        bool twice = false;          // built a second time, with the same pages
    };
    const Case cases[] = {
        {"a label without rows prints nothing", 3, [](Labels &l) { l.content().Labels()->setcount(0); }, {""}},
        {"an empty dataset gives one empty page", 0, {}, {""}},
        {"labels without margins touch", 3,
         [](Labels &l) {
             // With no margins the steps shrink to the label's own size, 255 across and 85 down:
             // item 2 starts at 255 + 3 = 258 and item 3 at 85.
             l.content().HorizontalMargin = 0;
             l.content().VerticalMargin = 0;
         },
         {"item 1|1|item 2|2|item 3|3"},
         {"item 1@3,0", "1@3,21", "item 2@258,0", "2@258,21", "item 3@3,85", "3@3,106"}},
        {"no columns count as one", 2, [](Labels &l) { l.content().setColums(0); },
         {"item 1|1|item 2|2"}, {"item 1@3,0", "1@3,21", "item 2@3,99", "2@3,120"}},
        {"a row of fixed texts does not end the labels", 3,
         [](Labels &l) {
             // The caption row comes first; the records come from the rows
             // under it.
             TxoLabelPaper &paper = *l.content().Labels();
             // Drops the name and quantity rows the fixture made, so that the caption really is
             // the label's first row.
             paper.setcount(0);
             addcell(*paper.add(), QStringLiteral("Zomrel Store"), 60);
             for (const char *field : {"name", "qty"}) {
                 TxoTabulators *row = paper.add();
                 row->setDataSource(QStringLiteral("dsitems"));
                 addcell(*row, QString(), 60)->setDataField(QString::fromLatin1(field));
             }
         },
         {"Zomrel Store|item 1|1|Zomrel Store|item 2|2|Zomrel Store|item 3|3"}},
        {"a row of fixed texts under the records ends with them, and a second run starts again", 3,
         [](Labels &l) {
             TxoLabelPaper &paper = *l.content().Labels();
             paper.setcount(0);
             // The order is the point of this case: the record's row comes first, so the records
             // are used up before the last fixed text is printed, and that text must still appear
             // under item 3. The second build meets a dataset already read to its end.
             TxoTabulators *row = paper.add();
             row->setDataSource(QStringLiteral("dsitems"));
             addcell(*row, QString(), 60)->setDataField(QStringLiteral("name"));
             addcell(*paper.add(), QStringLiteral("Zomrel Store"), 60);
         },
         {"item 1|Zomrel Store|item 2|Zomrel Store|item 3|Zomrel Store"},
         {},
         true},
        {"labels of fixed texts only fill one sheet", 0,
         [](Labels &l) {
             // No row has a data source, so there are no records to bring the labels to an end.
             // The 2 x 2 grid sets the limit instead: four labels and no second page.
             TxoLabelPaper &paper = *l.content().Labels();
             paper.setcount(0);
             addcell(*paper.add(), QStringLiteral("Fragile"), 60);
         },
         {"Fragile|Fragile|Fragile|Fragile"}},
        {"a label row must fit with its whole paper", 4,
         [](Labels &l) {
             // Label rows start 80 mm apart (227 pixels): the fourth, at 681,
             // would end at 766.
             l.content().setColums(1);
             // The grid asks for four rows, but the height decides: rows at 0, 227 and 454 fit
             // into the 720 pixels, and item 4 goes to the next page.
             l.content().setRows(4);
             l.content().VerticalMargin = 50;
         },
         {"item 1|1|item 2|2|item 3|3", "item 4|4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Labels l(c.records);
        // A case without a setup holds an empty function, and calling that would throw.
        if (c.setup)
            c.setup(l);
        l.run();
        EXPECT_EQ(pagetexts(l.kelvo), c.pages.join(" / ").toStdString());
        if (!c.firstpage.isEmpty() && l.kelvo.metapagecount() > 0) {
            EXPECT_EQ(placed(l.kelvo.metapages()[0]), placed(c.firstpage));
        }
        if (c.twice) {
            // Empties the result of the first build, so the comparison sees the pages of the
            // second one alone.
            l.kelvo.clearmetapages();
            l.kelvo.buildreport();
            EXPECT_EQ(pagetexts(l.kelvo), c.pages.join(" / ").toStdString()) << "built again";
        }
    }
}

TEST(LabelReport, TheReportFooterKeepsItsRoomUnderTheLastLabels)
{
    struct Case {
        const char *name;
        int records;
        uint options;
        int pages;
        int footery;  // on the last page
    };
    // Seven label rows of 85 pixels, 99 apart: the last ends at 679, the
    // footer (60 pixels, at the bottom: 660) leaves room for six.
    const Case cases[] = {
        {"twelve labels end above the footer", 12, fro_PrintOnBottomPage, 1, 660},
        {"the label row of the last record moves to the next page", 14, fro_PrintOnBottomPage, 2, 660},
        {"under the content, after the last label's rows", 3, 0, 1, 99 + 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Labels l(c.records);
        l.content().setRows(7);
        // Heights are given in millimetres; dividing by the pixels per millimetre makes the footer
        // 60 pixels high.
        l.report->Report_Footer_Height = 60 / kMm;
        l.report->Report_Footer_Options = c.options;
        addcell(*l.report->Report_Footer_RowValues.add(), QStringLiteral("Total"), 60);
        l.run();
        ASSERT_EQ(l.kelvo.metapagecount(), c.pages);
        const tmetapage &last = l.kelvo.metapages().back();
        // The footer is the last row of the last page. In the third case it stands at 141: the
        // second label row starts at 99 and its two rows of text take 42. It follows the text, not
        // the end of the label's paper.
        EXPECT_EQ(last.textrows.back().tabs[0].textrect.y, c.footery);
        for (const auto &p : l.kelvo.metapages())
            for (size_t i = 0; i + 1 < p.textrows.size(); ++i)
                EXPECT_LE(p.textrows[i].tabs[0].textrect.y + 21, c.footery) << "a label under the footer";
        if (c.pages == 2) {
            // Items 13 and 14 form the seventh row, which moves as a whole, so the new page begins
            // with item 13.
            EXPECT_EQ(l.kelvo.metapages()[1].texts().first(), QStringLiteral("item 13"));
        }
    }
}

TEST(LabelReport, ALabelTallerThanThePageStopsTheReport)
{
    Labels l(3);
    // 300 mm are about 850 pixels, more than the 720 of the report, so no page could ever take the
    // label.
    l.content().Labels()->PaperHeight = 300;
    try {
        l.run();
        ADD_FAILURE() << "the build did not stop";
    } catch (const KelvoError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The report was stopped: Labels1 "))) << e.message().toStdString();
    }
    // The exception must not leave the component marked as building.
    EXPECT_FALSE(l.kelvo.building());
}

TEST(LabelReport, AChangeOfUnitKeepsTheLabelSizeInPixels)
{
    Labels l;
    const TxoLabelContent &ct = l.content();
    const int w = l.report->px(ct.Labels()->PaperWidth), h = l.report->px(ct.Labels()->PaperHeight);
    // Measured over the sum of margin and width, as the labels are stepped. Rounding the two parts
    // singly could differ from it by a pixel.
    const int step = l.report->px(ct.HorizontalMargin + ct.Labels()->PaperWidth);
    // Nothing has been run, so the fixture still owns the page. The change converts the stored
    // lengths, 5 mm becoming 5 / 25.4 inch, while the sizes in pixels must stay as they were.
    l.page->setReportUnit(Inch);
    EXPECT_NEAR(ct.VerticalMargin, 5 / 25.4, 1e-9);
    EXPECT_EQ(l.report->px(ct.Labels()->PaperWidth), w);
    EXPECT_EQ(l.report->px(ct.Labels()->PaperHeight), h);
    EXPECT_EQ(l.report->px(ct.HorizontalMargin + ct.Labels()->PaperWidth), step);
    EXPECT_EQ(ct.Labels()->row(0)->rowheightpixels(), 21);
}

TEST(LabelReport, TemplateFileRoundTrip)
{
    Labels l(3);
    l.content().setRows(3);
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(l.page));
    // Hands the page to the component without building, since the text is written from the
    // template alone.
    l.kelvo.setpages(std::move(pages));
    const QString text = l.kelvo.reporttext();
    for (const char *line : {"object Labels1: TxoLabelReport", "Report_Content.HorizontalMargin = 5.0",
                             "Report_Content.Rows = 3", "Report_Content.Labels.items = <",
                             "Report_Content.Labels.PaperHeight = 30.0", "Report_Content.Labels.PaperWidth = 90.0"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Report_Content.Colums"))) << "the default is not written";

    TKelvo again;
    // The text holds the name of a data source but no data, so the new component needs the sources
    // before it can build.
    again.setDataSources(&l.d.sources);
    ASSERT_TRUE(again.loadreporttext(text));
    // Writing the loaded report again must give the same text, which would show a property lost or
    // altered on the way.
    EXPECT_EQ(again.reporttext().toStdString(), text.toStdString());
    // The cast gives null if the loaded template is of another type, which the next line catches.
    auto *labels = dynamic_cast<TxoLabelReport *>(again.pages()[0]->templateat(0));
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->Report_Content()->Labels()->count(), 2);
    // Rewinds the records for the build. Two columns and three rows hold all three labels on one
    // page.
    l.d.ds.first();
    again.clearmetapages();
    again.buildreport();
    EXPECT_EQ(pagetexts(again), "item 1|1|item 2|2|item 3|3");

    // A grid without columns read from a file still places labels.
    QString zero = text;
    // The zero is put into the text rather than through the setter, so that the reading itself has
    // to raise it to 1.
    zero.replace(QStringLiteral("Report_Content.Rows = 3"), QStringLiteral("Report_Content.Rows = 0"));
    TKelvo third;
    ASSERT_TRUE(third.loadreporttext(zero));
    EXPECT_EQ(dynamic_cast<TxoLabelReport *>(third.pages()[0]->templateat(0))->Report_Content()->Rows(), 1);
}

TEST(LabelReport, BarcodeLabelsAsAPicture)
{
    Labels l(6);
    l.content().setRows(4);
    TxoTabulators *code = l.content().Labels()->add();
    code->setDataSource(QStringLiteral("dsitems"));
    // 15 mm are about 42 pixels. Together with the two text rows of 21 the label's 85 pixels are
    // just filled.
    code->Height = 15;
    TxoTabulatorItem *bar = addcell(*code, QString(), 80);
    bar->setDataField(QStringLiteral("qty"));
    bar->Barcode_Type = bcCode128;
    bar->Margin_Left = 2;
    // The top line goes to the first row and the bottom line to the third, with sides on all
    // three, so the rows share one outline. The loop also widens the cells to the paper's 90 mm,
    // replacing the 80 given to the barcode above.
    for (int i = 0; i < 3; ++i) {
        TxoTabulatorItem *c = l.content().Labels()->row(i)->cell(0);
        c->Border_Top_Width = i == 0 ? 0.3 : 0;
        c->Border_Left_Width = c->Border_Right_Width = 0.3;
        c->Border_Bottom_Width = i == 2 ? 0.3 : 0;
        c->setWidth(90);
        c->Margin_Left = 2;
    }
    l.content().Labels()->row(0)->cell(0)->Font_Bold = true;
    l.run();
    ASSERT_EQ(l.kelvo.metapagecount(), 1);
    const tmetapage &p = l.kelvo.metapages()[0];
    ASSERT_EQ(p.barcodes.size(), 6u);
    // The second barcode lies one step across plus the cell's left margin of 2 mm; the third is
    // the first of the next label row, below two text rows of 21.
    EXPECT_EQ(p.barcodes[1].rect.x, 269 + roundpixels(2 * kMm));
    EXPECT_EQ(p.barcodes[2].rect.y, 99 + 42);

    const QImage img = renderpageimage(l.kelvo.metapages(), 0, 1.0);
    EXPECT_EQ(img.size(), QSize(612, 792));
    // The picture is written for looking at and only when the variable names a folder; the checks
    // do not depend on it.
    if (const QByteArray dir = qgetenv("ZOMREL_SCREENSHOTS"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        img.save(QString::fromLocal8Bit(dir) + QStringLiteral("/label-page1.png"));
    }
}

}  // namespace
