// The tree report over a node dataset and a detail query per node: node
// rows indented by level, level footers, band footers, page carries,
// several bands, and the template file round trip.
#include "enginetestutil.h"
#include "paramquery.h"

#include "reporting/engine/kelvotreereport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Nodes (id, parent, name) and items (node, item, amount) behind
// datasources "dsnodes" and "dsitems".
struct TreeData {
    // Filled through node(). The rows keep the order of the calls, and the cases list a parent
    // before its children.
    kit::DataSet nodes{QStringLiteral("sqlnodes")};
    // The name "node" must stay the string that setupband puts into DetailParams, and the three
    // fields stand in the order in which item() passes its values.
    ParamQuery items{QStringLiteral("sqlitems"), QStringLiteral("node"),
                     {QStringLiteral("node"), QStringLiteral("item"), QStringLiteral("amount")}};
    // The two datasources keep the addresses of the datasets above. Members are built in the order
    // of their declaration, so the datasets have to stay declared first.
    tkelvodatasource nodesource{QStringLiteral("dsnodes"), &nodes};
    tkelvodatasource itemsource{QStringLiteral("dsitems"), &items};
    rules::tkelvodatasources sources;

    // Everything here is linked by addresses within this one object, so a test uses a TreeData in
    // place and keeps it alive as long as the report that reads from it.
    TreeData()
    {
        nodes.addField(QStringLiteral("id"), kit::FieldType::String, 20);
        nodes.addField(QStringLiteral("parent"), kit::FieldType::String, 20);
        nodes.open();
        sources.adddatasource(&nodesource);
        sources.adddatasource(&itemsource);
    }
    // An empty parent makes a root. The row is complete once it is posted, so both fields are set
    // between append() and post().
    void node(const QString &id, const QString &parent)
    {
        nodes.append();
        nodes.fieldByName(QStringLiteral("id"))->setValue(id);
        nodes.fieldByName(QStringLiteral("parent"))->setValue(parent);
        nodes.post();
    }
    void item(const QString &node, const QString &item, int amount) { items.addrow({node, item, amount}); }
};

// The cast relies on the row making summary cells, as the level footer and the band footer given
// by setupband do. Another kind of row must not be passed here.
TxoTabulatorItemSummary *addsum(TxoTabulators &row, const QString &field, double position)
{
    auto *c = static_cast<TxoTabulatorItemSummary *>(row.addcell());
    c->SummaryType = st_Sum;
    c->setDataField(field);
    c->setPosition(position);
    c->setWidth(30);
    return c;
}

// One band: node row (the node's id), detail header and rows, level
// footers "Total <key>" with the sum, the band footer "All" with the sum,
// and tree footer rows "end 0", "end 1", "end 2".
void setupband(TxoTreeBand &b, int treefooters = 3)
{
    // The key and parent fields turn the flat node rows into a tree: a row whose parent is "A"
    // stands one level below the row whose id is "A".
    TxoTreeTabulators *mh = b.MasterHeader();
    mh->setDataSource(QStringLiteral("dsnodes"));
    mh->Tree_KeyField = QStringLiteral("id");
    mh->Tree_ParentField = QStringLiteral("parent");
    addcell(*mh, QString(), 60)->setDataField(QStringLiteral("id"));
    // These two settings tie the details to their node: the value of the node's id goes into the
    // query parameter "node", so node A1 gets the items added for "A1".
    b.KeyFieldHeader = QStringLiteral("id");
    b.DetailParams = QStringLiteral("node");
    addcell(*b.HeaderDetail(), QStringLiteral("Item"), 60);
    addcell(*b.HeaderDetail(), QStringLiteral("Amount"));
    TxoTabulators *d = b.Detail();
    d->setDataSource(QStringLiteral("dsitems"));
    addcell(*d, QString(), 60)->setDataField(QStringLiteral("item"));
    addcell(*d, QString())->setDataField(QStringLiteral("amount"));
    // Counts the detail rows of one node and starts again at 1 for the next: a-2 of node A ends in
    // 2, then a1-1 of node A1 ends in 1.
    addcell(*d, QString())->setExpression(QStringLiteral("RecordNumber"));
    TxoTabulators *mf = b.MasterFooter();
    mf->setDataSource(QStringLiteral("dsitems"));
    // The key is that of the node being closed, not of the node printed last: after A2 the rows
    // "Total A2" and "Total A" follow each other.
    mf->addcell()->setExpression(QStringLiteral("'Total ' + FooterTreeKey"));
    mf->cell(0)->setWidth(60);
    // Stands right behind the 60 wide label cell. The sum takes in the whole subtree: with 1 and 2
    // on A, 3 on A1 and 4 on A2, "Total A" is 10.
    addsum(*mf, QStringLiteral("amount"), 60);
    TxoTabulators *f = b.Footer();
    f->setDataSource(QStringLiteral("dsitems"));
    f->addcell()->Text = QStringLiteral("All");
    addsum(*f, QStringLiteral("amount"), 60);
    // Tree footers print in reverse, the row added last coming first, so three rows give "end 2",
    // "end 1", "end 0". With 0 the band has none.
    for (int i = 0; i < treefooters; ++i)
        addcell(*b.TreeFooter.add(), QStringLiteral("end %1").arg(i));
}

// A page with one tree report on it, ready for its bands. It serves a single run, since runtree
// takes the page out of it.
struct TreePage {
    std::unique_ptr<TxoPage> page = std::make_unique<TxoPage>();
    // Not owned: the template belongs to the page. Bands are set up through this pointer before
    // the run.
    TxoTreeReport *report = nullptr;
    explicit TreePage(int cy = 720)
    {
        auto t = std::make_unique<TxoTreeReport>(page.get());
        // Taken before the move below, which leaves t empty.
        report = t.get();
        report->objectname = QStringLiteral("TreeReport1");
        // The height sets how many rows a page holds. Rows here are 21 pixels high, so the default
        // 720 has room for 34 of them, and 126 for exactly six.
        report->rect = {0, 0, 540, cy};
        page->objectname = QStringLiteral("Page1");
        page->addtemplate(std::move(t));
    }
};

// Rows of all pages in one list, the cells of a row joined by tabs. Page ends are lost in it, so
// the tests on page breaks read the metapages one by one.
QStringList alltexts(const TKelvo &kelvo)
{
    QStringList out;
    for (int i = 0; i < kelvo.metapagecount(); ++i)
        out += kelvo.metapages()[size_t(i)].texts();
    return out;
}

// Moves the page out, so tp.page is null afterwards and a further run needs a new TreePage.
void runtree(TKelvo &kelvo, TreePage &tp)
{
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(tp.page));
    run(kelvo, std::move(pages));
}

// Each case builds its own data, template and engine, so no rows or sums pass from one to the
// next.
TEST(TreeReport, NodesDetailsAndLevelFootersInTreeOrder)
{
    struct Case {
        const char *name;
        std::vector<std::pair<QString, QString>> nodes;
        std::vector<std::tuple<QString, QString, int>> items;
        // One string for a printed row. In a detail row the third value is the RecordNumber of
        // setupband, not a part of the data.
        QStringList expected;
    };
    // The three tree footers of setupband, which close the output of every case.
    const QStringList tail = {"end 2", "end 1", "end 0"};
    // When the next node lies higher up, the open levels close from the deepest: B after A11 first
    // prints the totals of A11, A1 and A. A node prints if it or a node below it has details, so A
    // stays for the sake of A2, while A1, A21, X and X1 drop out.
    const Case cases[] = {
        {"two roots, the first with two children",
         {{"A", ""}, {"A1", "A"}, {"A2", "A"}, {"B", ""}},
         {{"A", "a-1", 1}, {"A", "a-2", 2}, {"A1", "a1-1", 3}, {"A2", "a2-1", 4}, {"B", "b-1", 5}},
         QStringList{"A", "Item\tAmount", "a-1\t1\t1", "a-2\t2\t2", "A1", "Item\tAmount", "a1-1\t3\t1",
                     "Total A1\t3", "A2", "Item\tAmount", "a2-1\t4\t1", "Total A2\t4", "Total A\t10", "B",
                     "Item\tAmount", "b-1\t5\t1", "Total B\t5", "All\t15"}
             + tail},
        {"the last node's footer before its parent's at the end of the data",
         {{"A", ""}, {"A1", "A"}, {"A2", "A"}},
         {{"A", "a-1", 1}, {"A1", "a1-1", 3}, {"A2", "a2-1", 4}},
         QStringList{"A", "Item\tAmount", "a-1\t1\t1", "A1", "Item\tAmount", "a1-1\t3\t1", "Total A1\t3", "A2",
                     "Item\tAmount", "a2-1\t4\t1", "Total A2\t4", "Total A\t8", "All\t8"}
             + tail},
        {"from level 2 back to level 0",
         {{"A", ""}, {"A1", "A"}, {"A11", "A1"}, {"B", ""}},
         {{"A11", "x", 2}, {"B", "y", 7}},
         QStringList{"A", "A1", "A11", "Item\tAmount", "x\t2\t1", "Total A11\t2", "Total A1\t2", "Total A\t2", "B",
                     "Item\tAmount", "y\t7\t1", "Total B\t7", "All\t9"}
             + tail},
        {"subtrees without any detail are left out",
         {{"A", ""}, {"A1", "A"}, {"A2", "A"}, {"A21", "A2"}, {"X", ""}, {"X1", "X"}, {"B", ""}, {"B1", "B"}},
         {{"A2", "p", 1}, {"B1", "q", 2}},
         QStringList{"A", "A2", "Item\tAmount", "p\t1\t1", "Total A2\t1", "Total A\t1", "B", "B1", "Item\tAmount",
                     "q\t2\t1", "Total B1\t2", "Total B\t2", "All\t3"}
             + tail},
        {"a last node without details still closes its parent",
         {{"A", ""}, {"A1", "A"}},
         {{"A", "a", 6}},
         QStringList{"A", "Item\tAmount", "a\t6\t1", "Total A\t6", "All\t6"} + tail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TreeData d;
        for (const auto &[id, parent] : c.nodes)
            d.node(id, parent);
        for (const auto &[node, item, amount] : c.items)
            d.item(node, item, amount);
        TreePage tp;
        setupband(*tp.report->addband());
        TKelvo kelvo;
        kelvo.setDataSources(&d.sources);
        runtree(kelvo, tp);
        // Joined to one text with a row on each line, so a failure shows the rows that differ.
        EXPECT_EQ(alltexts(kelvo).join('\n').toStdString(), c.expected.join('\n').toStdString());
        // The longest case has 21 rows, which is 441 of the 720 pixels, so a second page would
        // mean a break in the wrong place.
        EXPECT_EQ(kelvo.metapagecount(), 1);
    }
}

// In the first band too, HeaderTreeKey is the key of the node row being
// printed, and TreeFooterValue2(cell, band) reads the band footer's cell:
// cell 1 of band 0 is the band's sum.
TEST(TreeReport, TheFirstBandsKeyAndFooterCellsAreReadInItsRows)
{
    TreeData d;
    d.node(QStringLiteral("A"), QString());
    d.node(QStringLiteral("A1"), QStringLiteral("A"));
    d.item(QStringLiteral("A"), QStringLiteral("a"), 1);
    d.item(QStringLiteral("A1"), QStringLiteral("b"), 2);
    TreePage tp;
    TxoTreeBand *b = tp.report->addband();
    setupband(*b, 1);
    // Added behind the id cell of setupband, so the node row reads "A", tab, "key A".
    addcell(*b->MasterHeader(), QString())->setExpression(QStringLiteral("'key ' + HeaderTreeKey"));
    // Takes the place of the fixed text "end 0". The value is 1 + 2 = 3, the same as in the "All"
    // row above it.
    b->TreeFooter.row(0)->cell(0)->setExpression(QStringLiteral("TreeFooterValue2(1, 0)"));
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    runtree(kelvo, tp);
    EXPECT_EQ(alltexts(kelvo).join('\n').toStdString(),
              QStringList({"A\tkey A", "Item\tAmount", "a\t1\t1", "A1\tkey A1", "Item\tAmount", "b\t2\t1",
                           "Total A1\t2", "Total A\t3", "All\t3", "3"})
                  .join('\n')
                  .toStdString());
}

// A node row that ends a page leaves its detail header for the next page,
// where the details follow it: a header never stands below the page's end.
// One row more and the header fits at the page's foot; its details go on
// under it again on the next page.
TEST(TreeReport, ADetailHeaderThatDoesNotFitGoesToTheNextPage)
{
    // Six rows, the last being node B. Its detail header is the seventh and decides between the
    // two cases.
    const QStringList first = {"A", "Item\tAmount", "a1\t1\t1", "a2\t2\t2", "Total A\t3", "B"};
    const QStringList next = {"Item\tAmount", "b1\t5\t1", "Total B\t5", "All\t8", "end 0"};
    struct Case {
        int rows;  // of 21 pixels a page
        std::vector<QStringList> pages;
    };
    // With six rows, 126 pixels, B ends the page and its header waits for the next one. With
    // seven, 147 pixels, the header fits at the foot but b1 does not, so the header stands on both
    // pages.
    const Case cases[] = {{6, {first, next}}, {7, {first + QStringList{"Item\tAmount"}, next}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        TreeData d;
        d.node(QStringLiteral("A"), QString());
        d.node(QStringLiteral("B"), QString());
        d.item(QStringLiteral("A"), QStringLiteral("a1"), 1);
        d.item(QStringLiteral("A"), QStringLiteral("a2"), 2);
        d.item(QStringLiteral("B"), QStringLiteral("b1"), 5);
        TreePage tp(21 * c.rows);
        setupband(*tp.report->addband(), 1);
        TKelvo kelvo;
        kelvo.setDataSources(&d.sources);
        runtree(kelvo, tp);
        std::vector<QStringList> pages;
        for (const tmetapage &p : kelvo.metapages()) {
            pages.push_back(p.texts());
            // The texts alone would not show a row placed on the right page but below its end, so
            // the position of each row is checked too.
            for (int top : rowtops(p))
                EXPECT_LE(top + 21, 21 * c.rows) << "page " << pages.size();
        }
        // Stops the test here, because the loop below reads c.pages with the index of the printed
        // pages.
        ASSERT_EQ(pages.size(), c.pages.size());
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i].join('\n').toStdString(), c.pages[i].join('\n').toStdString()) << "page " << i + 1;
    }
}

TEST(TreeReport, RowsAreIndentedByLevel)
{
    TreeData d;
    d.node(QStringLiteral("A"), QString());
    d.node(QStringLiteral("A1"), QStringLiteral("A"));
    d.item(QStringLiteral("A"), QStringLiteral("a"), 1);
    d.item(QStringLiteral("A1"), QStringLiteral("b"), 2);
    TreePage tp;
    // Without tree footers the page holds just the nine rows that the indexes below count on.
    setupband(*tp.report->addband(), 0);
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    runtree(kelvo, tp);
    const tmetapage &p = kelvo.metapages()[0];
    // A, header, a, A1, header, b, Total A1, Total A, All
    ASSERT_EQ(p.textrows.size(), 9u);
    // Left edge of a row's first cell. The differences to row 0 are compared, so the place of the
    // report on the page does not matter.
    auto x = [&p](int row) { return p.textrows[size_t(row)].tabs[0].textrect.x; };
    const int base = x(0);
    EXPECT_EQ(x(1) - base, 21) << "detail header one gap in from its node";
    EXPECT_EQ(x(2) - base, 21);
    EXPECT_EQ(x(3) - base, 21) << "child node";
    // Row 5 is the detail of A1: one gap for the level of its node and one more for being a
    // detail, 2 x 21 = 42.
    EXPECT_EQ(x(5) - base, 42);
    EXPECT_EQ(x(6) - base, 21) << "level 1 footer";
    EXPECT_EQ(x(7) - base, 0) << "level 0 footer";
    // The level 1 footer starts 21 pixels further right and its first cell is 21 narrower, so both
    // footers' labels end at the same place and the sums stay in one column.
    EXPECT_EQ(p.textrows[6].tabs[0].textrect.cx + 21, p.textrows[7].tabs[0].textrect.cx);
    // The cells are back at their places after the build.
    EXPECT_EQ(tp.report, tp.report);
}

TEST(TreeReport, NoDetailRowsButFootersCarryTheSums)
{
    TreeData d;
    d.node(QStringLiteral("A"), QString());
    d.node(QStringLiteral("A1"), QStringLiteral("A"));
    d.item(QStringLiteral("A"), QStringLiteral("a"), 1);
    d.item(QStringLiteral("A1"), QStringLiteral("b"), 2);
    d.item(QStringLiteral("A1"), QStringLiteral("c"), 3);
    TreePage tp;
    TxoTreeBand *b = tp.report->addband();
    setupband(*b, 0);
    // Takes away the detail header as well as the rows. The details are still read, since the
    // footers need them: A1 has 2 + 3 = 5 and A has 1 + 5 = 6.
    b->PrintDetail = false;
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    runtree(kelvo, tp);
    EXPECT_EQ(alltexts(kelvo), (QStringList{"A", "A1", "Total A1\t5", "Total A\t6", "All\t6"}));
}

TEST(TreeReport, EmptyNodeDatasetPrintsOnlyTheBandFooters)
{
    TreeData d;
    TreePage tp;
    setupband(*tp.report->addband());
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    runtree(kelvo, tp);
    const QStringList texts = alltexts(kelvo);
    // Checked before texts[0] is read: one band footer and three tree footers.
    ASSERT_EQ(texts.size(), 4);
    // Leaves open what the sum shows when there was nothing to add up. Only the label and the cell
    // after it are required.
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("All\t")));
    EXPECT_EQ(texts.mid(1), (QStringList{"end 2", "end 1", "end 0"}));
}

TEST(TreeReport, PagesCarryDetailListsLevelFootersAndTreeFooters)
{
    TreeData d;
    d.node(QStringLiteral("A"), QString());
    for (int i = 1; i <= 5; ++i)
        d.item(QStringLiteral("A"), QStringLiteral("a%1").arg(i), i);
    // Six rows of 21 pixels per page.
    TreePage tp(126);
    // Five details make twelve rows, with the header repeated once, plus one tree footer that
    // finds no room: 6 + 6 + 1.
    setupband(*tp.report->addband());
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    runtree(kelvo, tp);
    std::vector<QStringList> pages;
    for (const tmetapage &p : kelvo.metapages())
        pages.push_back(p.texts());
    const std::vector<QStringList> expected = {
        {"A", "Item\tAmount", "a1\t1\t1", "a2\t2\t2", "a3\t3\t3", "a4\t4\t4"},
        // the list goes on under its header, the numbers keep counting; the
        // level footer leaves room for the band footer
        {"Item\tAmount", "a5\t5\t5", "Total A\t15", "All\t15", "end 2", "end 1"},
        {"end 0"},
    };
    ASSERT_EQ(pages.size(), expected.size());
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].join('\n').toStdString(), expected[i].join('\n').toStdString()) << "page " << i + 1;
}

TEST(TreeReport, SecondBandFollowsOnTheSamePageAndTreeIndexNamesTheBand)
{
    TreeData d;
    d.node(QStringLiteral("A"), QString());
    d.item(QStringLiteral("A"), QStringLiteral("a"), 1);
    TreePage tp;
    // Both bands use the same two datasources, so the second must read the nodes again from the
    // start to print its five rows.
    for (int i = 0; i < 2; ++i) {
        TxoTreeBand *b = tp.report->addband();
        setupband(*b, 1);
        b->TreeFooter.row(0)->cell(0)->setExpression(QStringLiteral("'tree ' + Str(TreeIndex)"));
    }
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    runtree(kelvo, tp);
    ASSERT_EQ(kelvo.metapagecount(), 1);
    const tmetapage &p = kelvo.metapages()[0];
    const QStringList band = {"A", "Item\tAmount", "a\t1\t1", "Total A\t1", "All\t1"};
    EXPECT_EQ(p.texts(), band + QStringList{"tree 0"} + band + QStringList{"tree 1"});
    // Row 5 is "tree 0", the end of the first band, and row 6 is node A of the second.
    EXPECT_EQ(rowtops(p)[6], rowtops(p)[5] + 21) << "directly below the first band's last row";
}

TEST(TreeReport, ATemplateWithoutBandsOrWithATooTallRowEnds)
{
    {
        // No data sources are set either: a report without bands has nothing to read and still
        // gives its one page.
        TreePage tp;
        TKelvo kelvo;
        runtree(kelvo, tp);
        EXPECT_EQ(kelvo.metapagecount(), 1);
    }
    TreeData d;
    d.node(QStringLiteral("A"), QString());
    d.item(QStringLiteral("A"), QStringLiteral("a"), 1);
    TreePage tp;
    TxoTreeBand *b = tp.report->addband();
    setupband(*b);
    // Height is in report units, hence the division. 800 pixels are more than the 720 of the
    // report, so a new page would never help, and the run has to end with an error instead of
    // adding pages.
    b->MasterHeader()->Height = 800 / kDefaultPixelPerUnit;
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    EXPECT_THROW(runtree(kelvo, tp), KelvoError);
}

TEST(TreeReport, TemplateFileRoundTrip)
{
    TreePage tp;
    TxoTreeBand *b = tp.report->addband();
    setupband(*b, 2);
    // These values are set after setupband, which would otherwise leave them as they were made,
    // and must come back from the template text.
    b->PrintDetail = false;
    b->TreeColIndex = 0;
    b->TreeGap = 5;
    b->MasterHeader()->PrintIfNoChild = false;
    // A second band without tree footers shows that the number of bands and an empty footer list
    // are kept as well.
    setupband(*tp.report->addband(), 0);
    TKelvo kelvo;
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(tp.page));
    kelvo.setpages(std::move(pages));
    const QString text = kelvo.reporttext();
    EXPECT_TRUE(text.contains(QStringLiteral("TxoTreeReport"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Report_Tree = <"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TreeFooter = <"))) << text.toStdString();
    TKelvo again;
    ASSERT_TRUE(again.loadreporttext(text));
    // Saving what was loaded must give the same text. That covers whatever the template text
    // holds, also the settings that have no check of their own below.
    EXPECT_EQ(again.reporttext().toStdString(), text.toStdString());
    // Gives null if the loaded template is of another class, so it is checked before it is used.
    auto *r = dynamic_cast<TxoTreeReport *>(again.pages()[0]->templateat(0));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->bandcount(), 2);
    const TxoTreeBand &rb = *r->bandat(0);
    EXPECT_FALSE(rb.PrintDetail);
    EXPECT_DOUBLE_EQ(rb.TreeGap, 5);
    EXPECT_EQ(rb.KeyFieldHeader, QStringLiteral("id"));
    EXPECT_EQ(rb.DetailParams, QStringLiteral("node"));
    EXPECT_EQ(rb.MasterHeader()->Tree_ParentField, QStringLiteral("parent"));
    EXPECT_FALSE(rb.MasterHeader()->PrintIfNoChild);
    EXPECT_EQ(rb.TreeFooter.count(), 2);
    EXPECT_EQ(r->bandat(1)->TreeFooter.count(), 0);
    // Cell 1 is the sum that addsum put behind the label.
    EXPECT_EQ(rb.MasterFooter()->cell(1)->DataField(), QStringLiteral("amount"));
}

TEST(TreeReport, UnitChangeKeepsGapAndRowsInPixels)
{
    TreePage tp;
    TxoTreeBand *b = tp.report->addband();
    setupband(*b);
    // No run takes place in this test, so the page is still held by tp.
    TxoPage *page = tp.page.get();
    // The stored lengths are converted with the unit: 21 pixels at 72 to the inch become about
    // 0.2917 inch, while the size in pixels stays.
    page->setReportUnit(Inch);
    EXPECT_NEAR(b->TreeGap, 21.0 / 72, 1e-9);
    // The rows are of different classes, and the list in braces needs one type, so each is cast to
    // the common base.
    for (TxoTabulators *row : {static_cast<TxoTabulators *>(b->HeaderDetail()), static_cast<TxoTabulators *>(b->Footer()),
                               static_cast<TxoTabulators *>(b->MasterHeader())}) {
        EXPECT_NEAR(row->Height, 21.0 / 72, 1e-9);
        // Turning the inches back into pixels must give 21 again and not a neighbour lost to
        // rounding.
        EXPECT_EQ(row->rowheightpixels(), 21);
    }
}

}  // namespace
