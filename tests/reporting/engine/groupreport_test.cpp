// The group report: group sequences, footers carried to the next page,
// group and data numbers, and the template file round trip.
#include "enginetestutil.h"

#include "reporting/engine/kelvogroupreport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// A group report over the items dataset: a header and a footer row per
// level, the column header "DH" and a data row showing name, qty, the data
// number and the group numbers of both levels. Footers show their level's
// mark, the key field read at the footer's record and the group's price
// total.
struct GroupList {
    Data d;
    std::unique_ptr<TxoPage> page = std::make_unique<TxoPage>();
    TxoGroupReport *report;
    TKelvo kelvo;

    explicit GroupList(const std::vector<QString> &keys, int height = 720)
    {
        auto t = std::make_unique<TxoGroupReport>(page.get());
        report = t.get();
        report->objectname = QStringLiteral("GroupReport1");
        report->rect = {0, 0, 540, height};
        page->addtemplate(std::move(t));
        kelvo.setDataSources(&d.sources);
        TxoGroupContent &ct = content();
        TxoGroupTabulators *data = ct.GroupData_Data();
        for (size_t i = 0; i < keys.size(); ++i) {
            TGroupItem *level = data->addlevel();
            level->GroupField = keys[i];
            level->GroupHeaderIndex = qint64(i);
            level->GroupFooterIndex = qint64(i);
            TxoTabulators *header = ct.GroupHeader.add();
            header->setDataSource(QStringLiteral("dsitems"));
            addcell(*header, QStringLiteral("H%1").arg(i));
            addcell(*header, QString())->setDataField(keys[i]);
            TxoTabulators *footer = ct.GroupFooter.add();
            footer->setDataSource(QStringLiteral("dsitems"));
            footerfields(*footer, QStringLiteral("F%1").arg(i), keys[i]);
        }
        addcell(*ct.GroupData_DataHeader(), QStringLiteral("DH"));
        data->setDataSource(QStringLiteral("dsitems"));
        addcell(*data, QString())->setDataField(QStringLiteral("name"));
        addcell(*data, QString())->setDataField(QStringLiteral("qty"));
        addcell(*data, QString())->setExpression(QStringLiteral("DataNumber"));
        // The group numbers through the report's own element function.
        for (int i = 0; i < 2; ++i)
            addcell(*data, QString())->setExpression(QStringLiteral("GroupNumber(%1)").arg(i));
    }
    static void footerfields(TxoTabulators &footer, const QString &mark, const QString &field)
    {
        auto cell = [&footer](summarytypety st, double pos) {
            auto *c = static_cast<TxoTabulatorItemSummary *>(footer.addcell());
            c->SummaryType = st;
            c->setPosition(pos);
            c->setWidth(30);
            return c;
        };
        cell(st_None, 0)->Text = mark;
        cell(st_None, 30)->setDataField(field);
        auto *sum = cell(st_Sum, 60);
        sum->setDataField(QStringLiteral("price"));
        sum->Format = QStringLiteral("0.00");
    }
    TxoGroupContent &content() { return *report->Report_Content(); }
    void run()
    {
        std::vector<std::unique_ptr<TxoPage>> pages;
        pages.push_back(std::move(page));
        enginetest::run(kelvo, std::move(pages));
    }
    std::vector<QStringList> pagetexts() const
    {
        std::vector<QStringList> out;
        for (const tmetapage &p : kelvo.metapages())
            out.push_back(p.texts());
        return out;
    }
};

struct Rec {
    const char *name;
    int qty;
    double price;
};

const QString kClose2 = QStringLiteral("\t\t");  // the closing line of a footer row of three cells

TEST(GroupReport, GroupSequences)
{
    struct Case {
        const char *name;
        std::vector<QString> keys;
        std::vector<Rec> records;
        freportshowty footershow;
        QStringList expected;
    };
    const Case cases[] = {
        {"text outer level, integer inner level",
         {"name", "qty"},
         {{"A", 1, 1}, {"A", 1, 2}, {"A", 2, 3}, {"B", 2, 4}},
         frs_LastPageOnly,
         {"H0\tA", "H1\t1", "DH", "A\t1\t1\t1\t1", "A\t1\t2\t1\t1", "F1\t1\t3.00",
          "H1\t2", "DH", "A\t2\t1\t1\t2", "F1\t2\t3.00", "F0\tA\t6.00",
          // the inner header prints as the outer group opens, its key unchanged
          "H0\tB", "H1\t2", "DH", "B\t2\t1\t2\t1", "F1\t2\t4.00", "F0\tB\t4.00", kClose2}},
        {"integer keys open new groups after the outermost footer",
         {"qty"},
         {{"a", 1, 1}, {"b", 1, 1}, {"c", 2, 5}, {"d", 3, 7}},
         frs_LastPageOnly,
         {"H0\t1", "DH", "a\t1\t1\t1\t-1", "b\t1\t2\t1\t-1", "F0\t1\t2.00",
          "H0\t2", "DH", "c\t2\t1\t2\t-1", "F0\t2\t5.00",
          "H0\t3", "DH", "d\t3\t1\t3\t-1", "F0\t3\t7.00", kClose2}},
        {"text keys compare exactly",
         {"name"},
         {{"abc", 1, 1}, {"ABC", 1, 1}, {"abc ", 1, 1}},
         frs_LastPageOnly,
         {"H0\tabc", "DH", "abc\t1\t1\t1\t-1", "F0\tabc\t1.00", "H0\tABC", "DH", "ABC\t1\t1\t2\t-1",
          "F0\tABC\t1.00", "H0\tabc ", "DH", "abc \t1\t1\t3\t-1", "F0\tabc \t1.00", kClose2}},
        {"the last groups close also with a report footer on every page",
         {"name"},
         {{"A", 1, 1}, {"B", 2, 2}, {"B", 3, 3}},
         frs_EveryPage,
         {"H0\tA", "DH", "A\t1\t1\t1\t-1", "F0\tA\t1.00", "H0\tB", "DH", "B\t2\t1\t2\t-1", "B\t3\t2\t2\t-1",
          "F0\tB\t5.00", kClose2, "RF"}},
        {"empty dataset", {"name", "qty"}, {}, frs_LastPageOnly, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GroupList g(c.keys);
        for (const Rec &r : c.records)
            g.d.add(QString::fromLatin1(r.name), r.qty, r.price);
        g.report->Report_Footer_Show = c.footershow;
        if (c.footershow == frs_EveryPage)
            addcell(*g.report->Report_Footer_RowValues.add(), QStringLiteral("RF"));
        g.run();
        ASSERT_EQ(g.kelvo.metapagecount(), 1);
        EXPECT_EQ(g.pagetexts()[0].join('|').toStdString(), c.expected.join('|').toStdString());
    }
}

TEST(GroupReport, AFooterThatDoesNotFitOpensTheNextPageAndReadsTheClosedGroup)
{
    // 90 pixels: a header and three data rows fit, the footer does not.
    GroupList g({QStringLiteral("name")}, 90);
    g.d.add(QStringLiteral("A"), 1, 1);
    g.d.add(QStringLiteral("A"), 2, 2);
    g.d.add(QStringLiteral("A"), 3, 3);
    g.d.add(QStringLiteral("B"), 4, 4);
    g.content().GroupData_DataHeader()->clearcells();
    TxoTabulators *footer = g.content().GroupFooter.row(0);
    footer->cell(1)->setDataField(QStringLiteral("qty"));
    footer->cell(1)->Border_Bottom_Width = 0.5;
    g.run();
    const auto pages = g.pagetexts();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].join('|').toStdString(), "H0\tA|A\t1\t1\t1\t-1|A\t2\t2\t1\t-1|A\t3\t3\t1\t-1|\t\t");
    // The closing line under the last data row carries the footer's bottom border.
    const tmetapage &first = g.kelvo.metapages()[0];
    EXPECT_EQ(first.textrows.back().tabs[1].bottom.start.y, 84);
    // The footer shows the closed group's last record (qty 3) and its total.
    EXPECT_EQ(pages[1].join('|').toStdString(), "F0\t3\t6.00|H0\tB|B\t4\t1\t2\t-1|F0\t4\t4.00|\t\t");
    EXPECT_EQ(rowtops(g.kelvo.metapages()[1])[0], 0);
}

TEST(GroupReport, CarriedFootersPrintOnceWhenTheNextRecordDoesNotFitUnderThem)
{
    GroupList g({QStringLiteral("name")}, 90);
    g.d.add(QStringLiteral("A"), 1, 1);
    g.d.add(QStringLiteral("A"), 2, 2);
    g.d.add(QStringLiteral("B"), 3, 3);
    g.d.add(QStringLiteral("B"), 4, 4);
    g.content().GroupFooter.row(0)->Height = 60 / kDefaultPixelPerUnit;
    g.run();
    const auto pages = g.pagetexts();
    // The footer of A, carried to the second page, prints once, and the
    // tall last footer goes to a page of its own.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].join('|').toStdString(), "H0\tA|DH|A\t1\t1\t1\t-1|A\t2\t2\t1\t-1|\t\t");
    EXPECT_EQ(pages[1].join('|').toStdString(), "F0\tA\t3.00|\t\t");
    EXPECT_EQ(pages[2].join('|').toStdString(), "H0\tB|DH|B\t3\t1\t2\t-1|B\t4\t2\t2\t-1|\t\t");
    EXPECT_EQ(pages[3].join('|').toStdString(), "F0\tB\t7.00");
}

TEST(GroupReport, InnerGroupNumbersRestartInEveryOuterGroupAcrossPages)
{
    // Two levels without headers: the footers of the first outer group do
    // not fit on the first page.
    GroupList g({QStringLiteral("name"), QStringLiteral("qty")}, 63);
    g.content().GroupHeader.setcount(0);
    g.content().GroupData_DataHeader()->clearcells();
    for (const Rec &r : std::vector<Rec>{{"A", 1, 1}, {"A", 2, 1}, {"B", 5, 1}, {"B", 6, 1}})
        g.d.add(QString::fromLatin1(r.name), r.qty, r.price);
    g.run();
    QStringList datarows;
    for (const QStringList &p : g.pagetexts())
        for (const QString &t : p)
            if (t.startsWith('A') || t.startsWith('B'))
                datarows << t;
    // name, qty, data number, outer group number, inner group number
    EXPECT_EQ(datarows.join('|').toStdString(), "A\t1\t1\t1\t1|A\t2\t1\t1\t2|B\t5\t1\t2\t1|B\t6\t1\t2\t2");
    EXPECT_EQ(g.report->groupnumber(2), -1);
    EXPECT_EQ(g.report->groupnumber(-1), -1);
}

// Where a page ends and what the sums carry, rows of 21 pixels and no
// column header, the price summed in every footer (the closing lines left
// out of the comparison):
// - a report footer on the last page only: the last record and the header
//   it opens (42) do not fit above the report footer (21) on a page of 140
//   after 84 used, so they go to the next page with the report footer,
//   whose own sum counts every record (1 + 2 + 3); on a page of 147 they
//   fit exactly (84 + 42 = 147 - 21) and only their footer goes over;
// - a level without a header row resets no sums: the second footer
//   carries on from the first (1 + 2, then + 3 + 4), while its data
//   number starts again with the group;
// - a footer that ends exactly at the page end (84 of 84) prints there.
TEST(GroupReport, PageEndsReportFooterAndSumsWithoutAHeader)
{
    struct Case {
        const char *name;
        int height;
        bool headers, reportfooter;
        std::vector<Rec> records;
        std::vector<QStringList> pages;
    };
    const Case cases[] = {
        {"the last record waits for the report footer's page", 140, true, true,
         {{"A", 1, 1}, {"A", 2, 2}, {"B", 3, 3}},
         {{"H0\tA", "A\t1\t1\t1\t-1", "A\t2\t2\t1\t-1", "F0\tA\t3.00"},
          {"H0\tB", "B\t3\t1\t2\t-1", "F0\tB\t3.00", "RF\t6.00"}}},
        {"the last record fits just above the report footer, its footer does not", 147, true, true,
         {{"A", 1, 1}, {"A", 2, 2}, {"B", 3, 3}},
         {{"H0\tA", "A\t1\t1\t1\t-1", "A\t2\t2\t1\t-1", "F0\tA\t3.00", "H0\tB", "B\t3\t1\t2\t-1"},
          {"F0\tB\t3.00", "RF\t6.00"}}},
        {"sums run on without a header row", 720, false, false,
         {{"A", 1, 1}, {"A", 2, 2}, {"B", 3, 3}, {"B", 4, 4}},
         {{"A\t1\t1\t1\t-1", "A\t2\t2\t1\t-1", "F0\tA\t3.00", "B\t3\t1\t2\t-1", "B\t4\t2\t2\t-1",
           "F0\tB\t10.00"}}},
        {"a footer ending at the page end", 84, true, false,
         {{"A", 1, 1}, {"A", 2, 2}, {"B", 3, 3}},
         {{"H0\tA", "A\t1\t1\t1\t-1", "A\t2\t2\t1\t-1", "F0\tA\t3.00"},
          {"H0\tB", "B\t3\t1\t2\t-1", "F0\tB\t3.00"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GroupList g({QStringLiteral("name")}, c.height);
        g.content().GroupData_DataHeader()->clearcells();
        if (!c.headers)
            g.content().GroupHeader.setcount(0);
        // the footers show their mark, the name and the price total
        g.content().GroupFooter.row(0)->cell(1)->setDataField(QStringLiteral("name"));
        g.report->Report_Footer_Show = frs_LastPageOnly;
        if (c.reportfooter) {
            TxoTabulators *rf = g.report->Report_Footer_RowValues.add();
            rf->setDataSource(QStringLiteral("dsitems"));
            auto *mark = static_cast<TxoTabulatorItemSummary *>(rf->addcell());
            mark->Text = QStringLiteral("RF");
            mark->setWidth(30);
            auto *sum = static_cast<TxoTabulatorItemSummary *>(rf->addcell());
            sum->SummaryType = st_Sum;
            sum->setDataField(QStringLiteral("price"));
            sum->Format = QStringLiteral("0.00");
            sum->setPosition(30);
            sum->setWidth(30);
        }
        for (const Rec &r : c.records)
            g.d.add(QString::fromLatin1(r.name), r.qty, r.price);
        g.run();
        std::vector<QStringList> pages = g.pagetexts();
        for (QStringList &p : pages)
            p.removeIf([](const QString &t) { return t.count(u'\t') == t.size(); });
        ASSERT_EQ(pages.size(), c.pages.size()) << pages.front().join('|').toStdString();
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i].join('|').toStdString(), c.pages[i].join('|').toStdString()) << "page " << i + 1;
    }
}

// While the report is built, the datasets its rows show are held still
// (their controls off), also one shown only by a row of a single cell; a
// row without cells names no dataset. After the build they are free again.
TEST(GroupReport, TheDatasetsOfItsRowsAreHeldStillDuringTheBuild)
{
    struct Case {
        const char *name;
        bool cell;  // the column header row keeps its one cell
        bool held;
    };
    const Case cases[] = {{"a row of one cell", true, true}, {"a row without cells", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GroupList g({QStringLiteral("name")});
        g.d.add(QStringLiteral("apple"), 1, 1);
        Data other;
        other.add(QStringLiteral("x"), 1, 1);
        tkelvodatasource source(QStringLiteral("dsother"), &other.ds);
        g.d.sources.adddatasource(&source);
        TxoTabulators *header = g.content().GroupData_DataHeader();
        header->setDataSource(QStringLiteral("dsother"));
        if (!c.cell)
            header->clearcells();
        ASSERT_EQ(header->count(), c.cell ? 1 : 0);
        bool items = false, held = false;
        g.kelvo.onbeforebuild = [&](TKelvo &) {
            items = g.d.ds.controlsDisabled();
            held = other.ds.controlsDisabled();
        };
        g.run();
        EXPECT_TRUE(items);
        EXPECT_EQ(held, c.held);
        EXPECT_FALSE(other.ds.controlsDisabled());
    }
}

TEST(GroupReport, TemplateFileRoundTrip)
{
    GroupList g({QStringLiteral("name"), QStringLiteral("qty")});
    g.content().GroupData_Data()->level(1)->GroupFooterIndex = 5;
    g.content().GroupData_Data()->Zebra_Height = 1;
    g.page->objectname = QStringLiteral("Page1");
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(g.page));
    g.kelvo.setpages(std::move(pages));
    const QString text = g.kelvo.reporttext();
    EXPECT_TRUE(text.contains(QStringLiteral("object GroupReport1: TxoGroupReport"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("GroupFields = <"))) << text.toStdString();

    TKelvo again;
    ASSERT_TRUE(again.loadreporttext(text));
    EXPECT_EQ(again.reporttext().toStdString(), text.toStdString());
    ASSERT_EQ(again.pages().size(), 1u);
    auto *r = dynamic_cast<TxoGroupReport *>(again.pages()[0]->templateat(0));
    ASSERT_NE(r, nullptr);
    const TxoGroupContent &ct = *r->Report_Content();
    ASSERT_EQ(ct.GroupData_Data()->levelcount(), 2);
    EXPECT_EQ(ct.GroupData_Data()->level(1)->GroupField, QStringLiteral("qty"));
    EXPECT_EQ(ct.GroupData_Data()->level(1)->GroupFooterIndex, 5);
    EXPECT_EQ(ct.GroupData_Data()->DataSource(), QStringLiteral("dsitems"));
    EXPECT_EQ(ct.GroupData_Data()->count(), 5);
    EXPECT_EQ(ct.GroupHeader.count(), 2);
    EXPECT_EQ(ct.GroupFooter.count(), 2);
    EXPECT_EQ(ct.GroupFooter.row(1)->cell(2)->Format, QStringLiteral("0.00"));
    EXPECT_EQ(ct.GroupData_DataHeader()->cell(0)->Text, QStringLiteral("DH"));
    EXPECT_EQ(r->RecordNumber(), 0) << "no dataset behind the loaded report";
}

}  // namespace
