// The master-detail report: master rows, the detail rows of each master's
// query under their header, detail footers with the sums, page carries
// and the template file round trip.
#include "enginetestutil.h"
#include "paramquery.h"

#include "reporting/engine/kelvomasterdetailreport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// The orders with their lines: the detail a query read again for each
// order, or (`inmemory`) one set holding every order's lines, its field
// "orderid" named as the detail's parameter.
struct Orders {
    kit::DataSet orders{QStringLiteral("sqlorders")};
    // The first name is the query's, the second its parameter; the list names the fields in the
    // order in which addrow() takes the values.
    ParamQuery lines{QStringLiteral("sqllines"), QStringLiteral("orderid"),
                     {QStringLiteral("orderid"), QStringLiteral("product"), QStringLiteral("qty")}};
    kit::DataSet alllines{QStringLiteral("alllines")};
    tkelvodatasource ordersource{QStringLiteral("dsorders"), &orders};
    // Points at one of the two line sets above, chosen in the constructor. The name "dslines" is
    // the same either way, so one template serves both. The sources keep to the members'
    // addresses, so an Orders is passed by reference.
    tkelvodatasource linesource;
    rules::tkelvodatasources sources;
    explicit Orders(bool inmemory = false)
        : linesource(QStringLiteral("dslines"), inmemory ? static_cast<kit::DataSet *>(&alllines) : &lines)
    {
        orders.addField(QStringLiteral("id"), kit::FieldType::String, 20);
        orders.open();
        alllines.addField(QStringLiteral("orderid"), kit::FieldType::String, 40);
        alllines.addField(QStringLiteral("product"), kit::FieldType::String, 40);
        alllines.addField(QStringLiteral("qty"), kit::FieldType::Integer);
        alllines.open();
        sources.adddatasource(&ordersource);
        sources.adddatasource(&linesource);
    }
    // Adds an order and its lines to both line sets, so either mode has the same data. The
    // quantities run 1, 2, 3 and so on: three lines sum to 6, four to 10. With lines_ at 0 only
    // the order itself is added.
    void order(const QString &id, int lines_)
    {
        orders.append();
        orders.fieldByName(QStringLiteral("id"))->setValue(id);
        orders.post();
        for (int i = 1; i <= lines_; ++i) {
            lines.addrow({id, QStringLiteral("%1-p%2").arg(id).arg(i), i});
            alllines.append();
            alllines.fieldByName(QStringLiteral("orderid"))->setValue(id);
            alllines.fieldByName(QStringLiteral("product"))->setValue(QStringLiteral("%1-p%2").arg(id).arg(i));
            alllines.fieldByName(QStringLiteral("qty"))->setValue(i);
            alllines.post();
        }
    }
};

struct MdPage {
    std::unique_ptr<TxoPage> page = std::make_unique<TxoPage>();
    // Not owned, and valid only as long as the page: adjust the report before buildpages() takes
    // the page.
    TxoMasterDetailReport *report = nullptr;
    // cy is the height of the report in pixels. With rows of 21 pixels, 84 leaves room for four
    // rows and 147 for seven.
    explicit MdPage(int cy = 720)
    {
        auto t = std::make_unique<TxoMasterDetailReport>(page.get());
        report = t.get();
        report->objectname = QStringLiteral("MasterDetail1");
        report->rect = {0, 0, 540, cy};
        page->addtemplate(std::move(t));
        TxoMasterDetailContent &ct = *report->Report_Content();
        TMasterTabs *m = ct.Master();
        m->setDataSource(QStringLiteral("dsorders"));
        // One half of the link: the value of this master field selects the details through the
        // parameter named in Param below.
        m->KeyField = QStringLiteral("id");
        addcell(*m, QString())->setDataField(QStringLiteral("id"));
        addcell(*m, QString())->setExpression(QStringLiteral("MasterNumber"));
        addcell(*ct.Detail_Header(), QStringLiteral("Product"));
        addcell(*ct.Detail_Header(), QStringLiteral("Qty"));
        TDetailTabs *d = ct.Detail_Data();
        d->setDataSource(QStringLiteral("dslines"));
        // In the query this names its parameter; in the in-memory set it names the field holding
        // the order's id.
        d->Param = QStringLiteral("orderid");
        addcell(*d, QString())->setDataField(QStringLiteral("product"));
        addcell(*d, QString())->setDataField(QStringLiteral("qty"));
        // Shows both counters in a detail row. RecordNumber starts again at 1 for each master but
        // runs on over a page break. MasterNumber is already one further than in the master's own
        // row: the first line of order A prints "1/2" while its master row prints 1.
        addcell(*d, QString())->setExpression(QStringLiteral("Str(RecordNumber) + '/' + Str(MasterNumber)"));
        TSummaryTabs *f = ct.Detail_Footer();
        f->setDataSource(QStringLiteral("dslines"));
        f->addcell()->Text = QStringLiteral("Sum");
        // addcell() returns the general cell type; the cast gives access to SummaryType, which
        // only the summary cell has.
        auto *s = static_cast<TxoTabulatorItemSummary *>(f->addcell());
        s->SummaryType = st_Sum;
        s->setDataField(QStringLiteral("qty"));
        s->setPosition(30);
        // Reads the first cell of the detail row printed last, so the footer of three lines of A
        // ends in "A-p3". This holds also when the footer starts a new page.
        f->addcell()->setExpression(QStringLiteral("ContentData(0)"));
        f->cell(2)->setPosition(60);
    }
};

// Takes the page out of mp, so an MdPage builds once and its report pointer is not for use
// afterwards. The texts are copied out because the engine and its pages end with this function.
std::vector<QStringList> buildpages(Orders &o, MdPage &mp)
{
    TKelvo kelvo;
    kelvo.setDataSources(&o.sources);
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(mp.page));
    run(kelvo, std::move(pages));
    std::vector<QStringList> out;
    for (const tmetapage &p : kelvo.metapages())
        out.push_back(p.texts());
    return out;
}

TEST(MasterDetailReport, MastersWithTheirDetailsAndSums)
{
    struct Case {
        const char *name;
        // The id of each order and its number of lines.
        std::vector<std::pair<QString, int>> orders;
        int height;
        std::vector<QStringList> pages;
    };
    // Worked through at 84 pixels for an order of four lines: master row, header and two lines
    // fill the first page; the other two lines and the sum go to the second, and the sum of 10
    // covers both pages. At 147 the seventh row is the master row of B, so its header opens the
    // next page. No orders still give one page, with no texts on it.
    const Case cases[] = {
        {"two orders",
         {{"A", 3}, {"B", 1}},
         720,
         {{"A\t1", "Product\tQty", "A-p1\t1\t1/2", "A-p2\t2\t2/2", "A-p3\t3\t3/2", "Sum\t6\tA-p3", "B\t2",
           "Product\tQty", "B-p1\t1\t1/3", "Sum\t1\tB-p1"}}},
        {"an order without lines prints its master row only", {{"A", 0}, {"B", 1}}, 720,
         {{"A\t1", "B\t2", "Product\tQty", "B-p1\t1\t1/3", "Sum\t1\tB-p1"}}},
        {"no orders: nothing of the content", {}, 720, {{}}},
        {"lines broken by the page end go on without master row or header",
         {{"A", 4}},
         84,
         {{"A\t1", "Product\tQty", "A-p1\t1\t1/2", "A-p2\t2\t2/2"}, {"A-p3\t3\t3/2", "A-p4\t4\t4/2", "Sum\t10\tA-p4"}}},
        {"a footer that does not fit starts the next page, also after the last order",
         {{"A", 2}, {"B", 1}},
         84,
         {{"A\t1", "Product\tQty", "A-p1\t1\t1/2", "A-p2\t2\t2/2"},
          {"Sum\t3\tA-p2", "B\t2", "Product\tQty", "B-p1\t1\t1/3"},
          {"Sum\t1\tB-p1"}}},
        {"a header that does not fit does not repeat the master row",
         {{"A", 3}, {"B", 1}},
         147,
         {{"A\t1", "Product\tQty", "A-p1\t1\t1/2", "A-p2\t2\t2/2", "A-p3\t3\t3/2", "Sum\t6\tA-p3", "B\t2"},
          {"Product\tQty", "B-p1\t1\t1/3", "Sum\t1\tB-p1"}}},
    };
    // Both ways of supplying the lines have to give the same pages. In the in-memory set this
    // needs the lines of other orders to be left out, or the sums would differ.
    for (const Case &c : cases)
        for (const bool inmemory : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(inmemory ? "every order's lines in one set" : "the lines read again for each order");
            Orders o(inmemory);
            for (const auto &[id, n] : c.orders)
                o.order(id, n);
            // Made anew for each run, because building takes the page away.
            MdPage mp(c.height);
            const std::vector<QStringList> pages = buildpages(o, mp);
            ASSERT_EQ(pages.size(), c.pages.size());
            for (size_t i = 0; i < pages.size(); ++i)
                EXPECT_EQ(pages[i].join('\n').toStdString(), c.pages[i].join('\n').toStdString()) << "page " << i + 1;
        }
}

// A detail set of the window's own that is closed cannot give a master's
// details: the build says so by the parameter's name rather than printing
// the master without them.
TEST(MasterDetailReport, AnOwnDetailSetThatIsClosedIsRefusedByTheParametersName)
{
    Orders o(true);
    o.order(QStringLiteral("A"), 2);
    // Closed only after order() has appended to it, so the set does hold the lines when the build
    // refuses it.
    o.alllines.close();
    MdPage mp(720);
    try {
        buildpages(o, mp);
        // Reached only if the build throws nothing, which is a failure here.
        ADD_FAILURE() << "built";
    } catch (const std::exception &e) {
        // Looks for a part of the message, so the wording around it may change while the
        // parameter's name has to stay in it.
        EXPECT_NE(std::string(e.what()).find("parameter 'orderid' not found"), std::string::npos) << e.what();
    }
}

TEST(MasterDetailReport, ReportFooterFollowsOnTheLastPage)
{
    Orders o;
    o.order(QStringLiteral("A"), 2);
    MdPage mp(720);
    TxoMasterDetailReport &r = *mp.report;
    // With no option set the footer goes on the page where the content ends, not on one of its
    // own.
    r.Report_Footer_Options = 0;
    TxoTabulators *rf = r.Report_Footer_RowValues.add();
    rf->setDataSource(QStringLiteral("dslines"));
    auto *s = static_cast<TxoTabulatorItemSummary *>(rf->addcell());
    s->SummaryType = st_Sum;
    s->setDataField(QStringLiteral("qty"));
    const std::vector<QStringList> pages = buildpages(o, mp);
    ASSERT_EQ(pages.size(), 1u) << "no page of its own for the report footer";
    // The last text on the page is the report footer's sum over the two lines, 1 + 2.
    EXPECT_EQ(pages[0].back(), QStringLiteral("3"));
}

TEST(MasterDetailReport, TemplateFileRoundTrip)
{
    MdPage mp;
    // Taken from the template as built in code, so cells doubled or lost in loading show up in the
    // count below.
    const int footercells = mp.report->Report_Content()->Detail_Footer()->count();
    TKelvo kelvo;
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(mp.page));
    kelvo.setpages(std::move(pages));
    const QString text = kelvo.reporttext();
    EXPECT_TRUE(text.contains(QStringLiteral("Report_Content.Master.KeyField = 'id'"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Report_Content.Detail_Data.Param = 'orderid'"))) << text.toStdString();
    // Gets no data sources: loading and writing a template need none, and nothing is built here.
    TKelvo again;
    ASSERT_TRUE(again.loadreporttext(text));
    EXPECT_EQ(again.reporttext().toStdString(), text.toStdString());
    auto *r = dynamic_cast<TxoMasterDetailReport *>(again.pages()[0]->templateat(0));
    ASSERT_NE(r, nullptr);
    // The footer's cells come back once each, in order, with their kinds.
    TSummaryTabs *f = r->Report_Content()->Detail_Footer();
    ASSERT_EQ(f->count(), footercells);
    EXPECT_EQ(f->cell(0)->Text, QStringLiteral("Sum"));
    // The cast checks the kind: a cell restored as a plain one would give null here and have no
    // SummaryType to compare.
    auto *sum = dynamic_cast<TxoTabulatorItemSummary *>(f->cell(1));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->SummaryType, st_Sum);
    EXPECT_DOUBLE_EQ(sum->Position(), 30);
    EXPECT_EQ(f->cell(2)->Expression(), QStringLiteral("ContentData(0)"));
    EXPECT_EQ(r->Report_Content()->Detail_Data()->count(), 3);
}

}  // namespace
