// The multi-table report: tables one under the other, page carry, fixed
// table heights, print conditions and the template file round trip.
#include "enginetestutil.h"

#include "reporting/engine/kelvomultitablereport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Two datasets ("dsitems" and "dsother") and a multi-table report over the
// whole content area.
struct Tables {
    Data d;
    kit::DataSet other{QStringLiteral("sqlother")};
    tkelvodatasource othersource{QStringLiteral("dsother"), &other};
    std::unique_ptr<TxoPage> page = std::make_unique<TxoPage>();
    TxoMultiTableReport *report;
    TKelvo kelvo;

    explicit Tables(int height = 720)
    {
        other.addField(QStringLiteral("name"), kit::FieldType::String, 40);
        other.addField(QStringLiteral("qty"), kit::FieldType::Integer);
        other.addField(QStringLiteral("price"), kit::FieldType::FixedPoint);
        other.open();
        d.sources.adddatasource(&othersource);
        auto t = std::make_unique<TxoMultiTableReport>(page.get());
        report = t.get();
        report->objectname = QStringLiteral("MultiTable1");
        report->rect = {0, 0, 540, height};
        page->objectname = QStringLiteral("Page1");
        page->addtemplate(std::move(t));
        kelvo.setDataSources(&d.sources);
    }
    // A table: header "H<mark>", a data row of name and qty, a footer with
    // the mark and the qty total.
    TxoTable *addtable(const QString &source, const QString &mark)
    {
        TxoTable *t = report->addtable();
        addcell(*t->Header_RowValues.add(), QStringLiteral("H") + mark);
        TxoTabulators *data = t->Data_RowValues.add();
        data->setDataSource(source);
        addcell(*data, QString())->setDataField(QStringLiteral("name"));
        addcell(*data, QString())->setDataField(QStringLiteral("qty"));
        TxoTabulators *footer = t->Footer_RowValues.add();
        footer->setDataSource(source);
        auto *m = static_cast<TxoTabulatorItemSummary *>(footer->addcell());
        m->Text = QStringLiteral("F") + mark;
        m->setWidth(30);
        auto *sum = static_cast<TxoTabulatorItemSummary *>(footer->addcell());
        sum->SummaryType = st_Sum;
        sum->setDataField(QStringLiteral("qty"));
        sum->setPosition(30);
        sum->setWidth(30);
        return t;
    }
    void addother(const QString &name, int qty)
    {
        other.append();
        other.fieldByName(QStringLiteral("name"))->setValue(name);
        other.fieldByName(QStringLiteral("qty"))->setValue(qty);
        other.post();
    }
    void run()
    {
        std::vector<std::unique_ptr<TxoPage>> pages;
        pages.push_back(std::move(page));
        enginetest::run(kelvo, std::move(pages));
    }
    std::vector<QString> pagetexts() const
    {
        std::vector<QString> out;
        for (const tmetapage &p : kelvo.metapages())
            out.push_back(p.texts().join('|'));
        return out;
    }
};

TEST(MultiTableReport, TablesFollowEachOtherAndCarryOverPages)
{
    struct Case {
        const char *name;
        int height;
        int items, others;
        std::vector<QString> pages;
    };
    const Case cases[] = {
        {"the second table starts right below the first", 720, 2, 1,
         {"HA|a1\t1|a2\t2|FA\t3|HB|b1\t10|FB\t10"}},
        // 105 pixels: the header, three data rows and the footer of each
        // page; the next table's header follows on the page where the first
        // table ends, and the footer of a table whose page runs full prints
        // under what the table placed.
        {"a table continues on the next page with its header", 105, 5, 1,
         {"HA|a1\t1|a2\t2|a3\t3|FA\t6", "HA|a4\t4|a5\t5|FA\t15|HB|FB\t", "HB|b1\t10|FB\t10"}},
        {"a table of one record whose first page is full prints it on the next", 105, 3, 1,
         {"HA|a1\t1|a2\t2|a3\t3|FA\t6|HB|FB\t", "HB|b1\t10|FB\t10"}},
        {"an empty table prints its header and footer", 720, 1, 0, {"HA|a1\t1|FA\t1|HB|FB\t"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tables t(c.height);
        t.addtable(QStringLiteral("dsitems"), QStringLiteral("A"));
        t.addtable(QStringLiteral("dsother"), QStringLiteral("B"));
        for (int i = 1; i <= c.items; ++i)
            t.d.add(QStringLiteral("a%1").arg(i), i, 1);
        for (int i = 1; i <= c.others; ++i)
            t.addother(QStringLiteral("b%1").arg(i), 10 * i);
        t.run();
        EXPECT_EQ(t.pagetexts(), c.pages);
    }
}

TEST(MultiTableReport, FixedHeightsConditionsAndEmptyTables)
{
    Tables t;
    TxoTable *a = t.addtable(QStringLiteral("dsitems"), QStringLiteral("A"));
    a->TableHeight = 200 / kDefaultPixelPerUnit;
    a->Data_PrintCondition = QStringLiteral("dsitems.qty <> 2");
    a->Data_RowValues.row(0)->cell(0)->Border_Left_Width = 0.5;
    TxoTable *b = t.addtable(QStringLiteral("dsother"), QStringLiteral("B"));
    b->PrintIfEmpty = false;
    TxoTable *c = t.addtable(QStringLiteral("dsitems"), QStringLiteral("C"));
    c->Footer_Show = fmbs_LastRowOnly;
    c->Data_PrintCondition = QStringLiteral("1 +* (");  // can not be evaluated
    for (int i = 1; i <= 3; ++i)
        t.d.add(QStringLiteral("a%1").arg(i), i, 1);
    addcell(*t.report->Report_Footer_RowValues.add(), QStringLiteral("RF"));
    t.run();
    ASSERT_EQ(t.kelvo.metapagecount(), 1);
    const tmetapage &p = t.kelvo.metapages()[0];
    // Record 2 is skipped and not summed; the empty cells of the data row
    // fill the fixed height above the footer; the empty table B leaves no
    // trace; table C starts at 200, its dataset back at the first record,
    // and prints no record whose condition fails.
    EXPECT_EQ(p.texts().join('|').toStdString(), "HA|a1\t1|a3\t3|\t|FA\t4|HC|FC\t|RF");
    const std::vector<int> tops = rowtops(p);
    ASSERT_EQ(tops.size(), 8u);
    EXPECT_EQ(tops[4], 200 - 21) << "the footer sits at the bottom of the table height";
    EXPECT_EQ(tops[5], 200);
    EXPECT_EQ(p.textrows[3].tabs[0].left.end.y - p.textrows[3].tabs[0].left.start.y, 200 - 21 - 63);
}

TEST(MultiTableReport, HeadersOnlyOnTheFirstPageWhenAsked)
{
    Tables t(105);
    TxoTable *a = t.addtable(QStringLiteral("dsitems"), QStringLiteral("A"));
    a->Header_Show = hmbs_FirstRowOnly;
    for (int i = 1; i <= 5; ++i)
        t.d.add(QStringLiteral("a%1").arg(i), i, 1);
    t.run();
    EXPECT_EQ(t.pagetexts(), (std::vector<QString>{"HA|a1\t1|a2\t2|a3\t3|FA\t6", "a4\t4|a5\t5|FA\t15"}));
}

// A footer printed after the last record only keeps its room free for that
// record alone: on pages of 105 (rows of 21) four records follow the header
// on the first page and the fifth, with the footer, goes to the next. A
// table of a fixed height without data rows prints its header and footer.
TEST(MultiTableReport, AFooterAfterTheLastRecordReservesItsRoomOnlyThere)
{
    {
        Tables t(105);
        TxoTable *a = t.addtable(QStringLiteral("dsitems"), QStringLiteral("A"));
        a->Footer_Show = fmbs_LastRowOnly;
        for (int i = 1; i <= 5; ++i)
            t.d.add(QStringLiteral("a%1").arg(i), i, 1);
        t.run();
        EXPECT_EQ(t.pagetexts(), (std::vector<QString>{QStringLiteral("HA|a1\t1|a2\t2|a3\t3|a4\t4"),
                                                       QStringLiteral("HA|a5\t5|FA\t15")}));
    }
    {
        Tables t;
        TxoTable *a = t.addtable(QStringLiteral("dsitems"), QStringLiteral("A"));
        a->Data_RowValues.setcount(0);
        a->TableHeight = 100 / kDefaultPixelPerUnit;
        t.d.add(QStringLiteral("a1"), 1, 1);
        t.run();
        EXPECT_EQ(t.pagetexts(), std::vector<QString>{QStringLiteral("HA|FA\t")});
    }
}

TEST(MultiTableReport, AReportWithoutTablesIsCompleteAtOnce)
{
    Tables t;
    t.run();
    EXPECT_EQ(t.kelvo.metapagecount(), 1);
    EXPECT_EQ(t.report->DataNumber(), -1);
    EXPECT_EQ(t.report->RecordNumber(), 0);
}

TEST(MultiTableReport, TemplateFileRoundTrip)
{
    Tables t;
    TxoTable *a = t.addtable(QStringLiteral("dsitems"), QStringLiteral("A"));
    a->TableHeight = 50;
    a->Data_PrintCondition = QStringLiteral("dsitems.qty > 1");
    a->Footer_Options = fmbo_ResetEveryPage;
    TxoTable *b = t.addtable(QStringLiteral("dsother"), QStringLiteral("B"));
    b->PrintIfEmpty = false;
    b->Header_Show = hmbs_FirstRowOnly;
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(t.page));
    t.kelvo.setpages(std::move(pages));
    const QString text = t.kelvo.reporttext();
    EXPECT_TRUE(text.contains(QStringLiteral("object MultiTable1: TxoMultiTableReport"))) << text.toStdString();

    TKelvo again;
    ASSERT_TRUE(again.loadreporttext(text));
    EXPECT_EQ(again.reporttext().toStdString(), text.toStdString());
    auto *r = dynamic_cast<TxoMultiTableReport *>(again.pages()[0]->templateat(0));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->tablecount(), 2);
    EXPECT_DOUBLE_EQ(r->table(0)->TableHeight, 50);
    EXPECT_EQ(r->table(0)->Data_PrintCondition, QStringLiteral("dsitems.qty > 1"));
    EXPECT_EQ(r->table(0)->Footer_Options, uint(fmbo_ResetEveryPage));
    EXPECT_FALSE(r->table(1)->PrintIfEmpty);
    EXPECT_EQ(r->table(1)->Header_Show, hmbs_FirstRowOnly);
    EXPECT_EQ(r->table(1)->Data_RowValues.row(0)->DataSource(), QStringLiteral("dsother"));
    EXPECT_EQ(r->table(1)->Footer_RowValues.row(0)->cell(0)->Text, QStringLiteral("FB"));

    // Copying a table keeps its height and condition; a new unit keeps the
    // table's pixel height.
    TxoTable copy(r);
    copy.assign(*r->table(0));
    EXPECT_DOUBLE_EQ(copy.TableHeight, 50);
    EXPECT_EQ(copy.Data_PrintCondition, r->table(0)->Data_PrintCondition);
    const int pixels = r->px(r->table(0)->TableHeight);
    again.pages()[0]->setReportUnit(Inch);
    EXPECT_EQ(r->px(r->table(0)->TableHeight), pixels);
}

}  // namespace
