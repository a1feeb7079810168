// Designer painting of report templates: bands and every kind's content
// sample painted into a picture (where each row was painted, which texts
// were drawn), border picking under the mouse and dragging a border.
#include "enginetestutil.h"
#include "paramquery.h"

#include "reporting/engine/kelvochartreport.h"
#include "reporting/engine/kelvogroupreport.h"
#include "reporting/engine/kelvolabelreport.h"
#include "reporting/engine/kelvoletterreport.h"
#include "reporting/engine/kelvomasterdetailreport.h"
#include "reporting/engine/kelvomultitablereport.h"
#include "reporting/engine/kelvotreereport.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// A picture canvas that also remembers every text drawn and where.
class RecordingCanvas : public QPainterCanvas
{
public:
    explicit RecordingCanvas(QPainter &p) : QPainterCanvas(p) {}
    void drawText(const QRectF &box, const QString &text, unsigned flags) override
    {
        // texts and tops grow together, so the same index in both names one drawn text and its
        // top. Painted::topof depends on that pairing.
        texts << text;
        // int() cuts the fraction off the box's y, so tops are whole pixels and compare directly
        // with the 21-pixel row steps the tests expect.
        tops.push_back(int(box.y()));
        kit::Canvas::drawText(box, text, flags);
    }
    QStringList texts;
    std::vector<int> tops;
    int count(const QString &t) const { return int(texts.count(t)); }
};

// Paints a template into a white picture of its size; the picture goes to
// ZOMREL_SCREENSHOTS as <name>.png when that is set.
struct Painted {
    QImage image;
    QStringList texts;
    std::vector<int> tops;
    // Gives the top of the first drawing of exactly this text, or -1 when it was not drawn. The
    // tests therefore look up texts that are unique in their template; the filler "x" is shared by
    // many rows and would only find the first of them.
    int topof(const QString &text) const
    {
        const qsizetype i = texts.indexOf(text);
        return i < 0 ? -1 : tops[size_t(i)];
    }
};

// Paints on an image of the template's own size, so a canvas y equals a y in the template. Besides
// the returned record, painting leaves state in the template (painted, paintedx, paintedy,
// designcontentrect) that the tests read afterwards and that border picking works from.
Painted paint(TxoReportTemplate &t, const QString &name)
{
    Painted out;
    out.image = QImage(t.rect.cx, t.rect.cy, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels; without the fill, a colour check
    // could read leftovers.
    out.image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and returned. A QPainter must
        // not outlive its work on a device that is then copied or destroyed.
        QPainter p(&out.image);
        RecordingCanvas canvas(p);
        t.paint(canvas);
        out.texts = canvas.texts;
        out.tops = canvas.tops;
    }
    // Unset and empty both mean no file. Two paints under one name leave only the later picture.
    const QString dir = qEnvironmentVariable("ZOMREL_SCREENSHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        out.image.save(dir + '/' + name + ".png");
    }
    return out;
}

// Two cells of 30 mm side by side (summary rows do not place a new cell
// after the last one by themselves).
void tworowcells(TxoTabulators &row, const QString &a, const QString &b)
{
    // Both cells get addcell's default width of 30, so the second one at position 30 starts
    // exactly where the first ends.
    addcell(row, a);
    addcell(row, b)->setPosition(30);
}

// Adds a row to a collection and returns it, so that a caller can still set its height or
// datasource. The collection keeps the row.
TxoTabulators *bandrow(TTabsCol &col, const QString &a, const QString &b)
{
    TxoTabulators *row = col.add();
    tworowcells(*row, a, b);
    return row;
}

// 30 mm in page pixels: the left edge of every second cell.
constexpr int kEdge = 85;

// A simple report with a row in every band and in every content row.
struct FullSimple : SimplePage {
    // The seven rows carry distinct texts, which lets topof identify each of them. At 21 pixels a
    // row they use 147 of the 300 pixels; the rest becomes the filler between data row and content
    // footer.
    FullSimple() : SimplePage(0, 0, 400, 300)
    {
        TxoSimpleReport &r = *report;
        bandrow(r.Page_Header_RowValues, "PH-a", "PH-b");
        bandrow(r.Report_Header_RowValues, "RH-a", "RH-b");
        bandrow(r.Report_Footer_RowValues, "RF-a", "RF-b");
        bandrow(r.Page_Footer_RowValues, "PF-a", "PF-b");
        tworowcells(*content().Header_Tabulators(), "Name", "Qty");
        tworowcells(*content().Data_Tabulators(), "data-a", "data-b");
        tworowcells(*content().Footer_Tabulators(), "Total", "sum");
        // Only the data row gets side borders. It is also the row whose cell edge the red dash
        // check scans.
        for (TxoTabulators *row : {static_cast<TxoTabulators *>(content().Data_Tabulators())})
            for (int i = 0; i < row->count(); ++i)
                row->cell(i)->Border_Left_Width = row->cell(i)->Border_Right_Width = 0.3;
    }
};

TEST(DesignPaint, TemplateBandsAndSimpleContentRecordWhereTheyWerePainted)
{
    FullSimple sp;
    TxoSimpleReport &r = *sp.report;
    // The rows know their place only after a paint, so this has to come before the checks on
    // painted() and paintedy().
    const Painted p = paint(r, "design-simple");
    // Bands of 21 pixels: page header, report header, then the content
    // (header, data, the filler, the footer at the content's bottom), the
    // report footer above the page footer at the bottom.
    struct Row {
        const char *what;
        TxoTabulators *row;
        // Expected top. The lower three are counted up from the page end: 300 - 21 = 279 for the
        // page footer, 300 - 42 = 258 for the report footer and 258 - 21 = 237 for the content
        // footer.
        int y;
        // The second cell's text, so a row passes only if its painting got beyond the first cell.
        const char *text;
    } rows[] = {
        {"page header", r.Page_Header_RowValues.row(0), 0, "PH-b"},
        {"report header", r.Report_Header_RowValues.row(0), 21, "RH-b"},
        {"content header", sp.content().Header_Tabulators(), 42, "Qty"},
        {"data", sp.content().Data_Tabulators(), 63, "data-b"},
        {"content footer", sp.content().Footer_Tabulators(), 300 - 42 - 21, "sum"},
        {"report footer", r.Report_Footer_RowValues.row(0), 300 - 42, "RF-b"},
        {"page footer", r.Page_Footer_RowValues.row(0), 300 - 21, "PF-b"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(row.row->painted());
        // The row's own memory of its place and the top seen by the canvas are checked separately.
        // Picking uses the first, the user sees the second, and they have to agree.
        EXPECT_EQ(row.row->paintedy(), row.y);
        EXPECT_EQ(p.topof(QString::fromLatin1(row.text)), row.y);
    }
    // Seven rows of two cells. The count also catches a row painted twice or text drawn in the
    // filler, which the lookups by text would miss.
    EXPECT_EQ(p.texts.size(), 14) << p.texts.join(',').toStdString();
    // Two bands of 21 above and two below leave 300 - 84 = 216 pixels, from 42 to 258, where the
    // report footer starts.
    EXPECT_EQ(r.designcontentrect(), (RectI{0, 42, 400, 300 - 84}));
    // The cell bounds are drawn in red dashes.
    bool red = false;
    // A dashed line has gaps, so one pixel proves nothing: the whole height of the data row (63 to
    // 83) is searched, in two columns in case the line falls one pixel further right.
    for (int y = 63; y < 84 && !red; ++y)
        red = p.image.pixelColor(kEdge, y) == QColor(Qt::red) || p.image.pixelColor(kEdge + 1, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

TEST(DesignPaint, BandsWithoutRowsGiveTheirRoomToTheContent)
{
    // No band gets a row here, so nothing is taken off the top or bottom of the content area.
    SimplePage sp(0, 0, 400, 300);
    tworowcells(*sp.content().Data_Tabulators(), "a", "b");
    paint(*sp.report, "design-simple-bare");
    EXPECT_EQ(sp.report->designcontentrect(), (RectI{0, 0, 400, 300}));
    EXPECT_EQ(sp.content().Data_Tabulators()->paintedy(), 0) << "no header: the data row starts at the top";
    EXPECT_FALSE(sp.content().Header_Tabulators()->painted()) << "a header without cells is not painted";
}

// A pick holds the cell whose left edge was hit, the kind of row, the row's index within its
// collection (-1 for a kind with a single row) and the index of the table or tree band (-1 where
// there is none). A default pick has a negative code and means no border.
TEST(DesignPaint, SimpleBorderPicking)
{
    FullSimple sp;
    TxoSimpleReport &r = *sp.report;
    paint(r, "design-simple-pick");
    struct Case {
        const char *what;
        // Mouse position as x, y. The cases fix the reach at 2 pixels to either side of an edge:
        // 83 and 87 still hit the edge at 85, while 88 does not.
        PointI pos;
        borderpick expected;
    } cases[] = {
        {"on the second cell's edge in the page header", {kEdge, 10}, {1, band_pageheader, 0, -1}},
        {"2 pixels right of the edge", {kEdge + 2, 30}, {1, band_reportheader, 0, -1}},
        {"2 pixels left of the edge", {kEdge - 2, 70}, {1, rc_simpledata, -1, -1}},
        {"3 pixels away is no border", {kEdge + 3, 70}, {}},
        {"the first cell's edge", {1, 50}, {0, rc_simpleheader, -1, -1}},
        {"between header and data the later row wins", {kEdge, 63}, {1, rc_simpledata, -1, -1}},
        {"content footer", {kEdge, 240}, {1, rc_simplefooter, -1, -1}},
        {"between report footer and page footer", {kEdge, 279}, {1, band_pagefooter, 0, -1}},
        {"the filler under the data row is no row", {kEdge, 150}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The report stays the same over all cases while the list is new. A miss that follows a
        // hit thus also shows that the earlier pick is dropped from pickstate().
        std::vector<borderpick> hits;
        EXPECT_EQ(r.pickborders(c.pos, hits), c.expected.code >= 0);
        EXPECT_EQ(r.pickstate(), c.expected);
        if (c.expected.code >= 0) {
            ASSERT_FALSE(hits.empty());
            // Hits are listed in scan order and the last one becomes the pick; this is what lets
            // the later row win where two rows meet.
            EXPECT_EQ(hits.back(), c.expected);
        }
    }
    std::vector<borderpick> hits;
    // At y 63 the header (42 to 63) ends and the data row (63 to 84) begins. A row's lower limit
    // counts as part of it, so both report their second cell.
    r.pickborders({kEdge, 63}, hits);
    EXPECT_EQ(hits.size(), 2u) << "both rows that meet there are hits";
}

TEST(DesignPaint, MovingABorderMovesTheCellAndWidensTheOneBefore)
{
    FullSimple sp;
    TxoSimpleReport &r = *sp.report;
    TNormalTabs *data = sp.content().Data_Tabulators();
    TxoTabulators *ph = r.Page_Header_RowValues.row(0);
    // Kept from before the move for comparison. The page header row was built by the same helper,
    // so pos is also the starting position of its second cell.
    const double pos = data->cell(1)->Position(), width = data->cell(0)->Width();
    const double ppu = r.pixelperunit();
    paint(r, "design-simple-move");

    std::vector<borderpick> hits;
    // endbordermove acts on the pick made here, so each move needs a successful pick before it;
    // ASSERT stops the test when there is none.
    ASSERT_TRUE(r.pickborders({kEdge, 70}, hits));
    // The distance is in pixels while cells are stored in page units, hence the division by ppu in
    // the expected values.
    ASSERT_TRUE(r.endbordermove(10));
    EXPECT_DOUBLE_EQ(data->cell(1)->Position(), pos + 10 / ppu);
    // The cell before grows by the same amount as the border moves, so the two cells still meet:
    // with d = 10 / ppu, the first is 30 + d wide and the second starts at 30 + d.
    EXPECT_DOUBLE_EQ(data->cell(0)->Width(), width + 10 / ppu);
    EXPECT_DOUBLE_EQ(ph->cell(1)->Position(), pos) << "other rows keep their cells";
    EXPECT_EQ(r.pickstate().code, -1) << "the pick is cleared";
    EXPECT_FALSE(r.endbordermove(10)) << "nothing picked, nothing moved";

    // The first cell has no cell before it; a band row moves too.
    ASSERT_TRUE(r.pickborders({0, 10}, hits));
    // Moving left from position 0 gives a negative position; it is not held at 0. The second cell
    // stays put, since only the picked cell and the one before it can change.
    ASSERT_TRUE(r.endbordermove(-5));
    EXPECT_DOUBLE_EQ(ph->cell(0)->Position(), -5 / ppu);
    EXPECT_DOUBLE_EQ(ph->cell(1)->Position(), pos);

    // After a repaint the border is found at its new place.
    paint(r, "design-simple-moved");
    // The border is now at 85 + 10 = 95. The old place is 10 pixels away, well outside the 2-pixel
    // reach, so a stale position would fail here.
    ASSERT_TRUE(r.pickborders({kEdge + 10, 70}, hits));
    EXPECT_EQ(r.pickstate(), (borderpick{1, rc_simpledata, -1, -1}));
}

TEST(DesignPaint, RowsNotPaintedByTheLastPaintAreNotPicked)
{
    FullSimple sp;
    // This first paint places the footer at 237. Without it, the checks below could not tell a
    // cleared mark from one that was not set yet.
    paint(*sp.report, "design-simple-stale");
    TSummaryTabs *footer = sp.content().Footer_Tabulators();
    footer->Height = sp.content().Footer_Height * 2;  // too high for its band now
    paint(*sp.report, "design-simple-stale");
    EXPECT_FALSE(footer->painted());
    std::vector<borderpick> hits;
    // Height 240 lies within the footer's place from the first paint, where the same click is a
    // hit in the picking test.
    EXPECT_FALSE(sp.report->pickborders({kEdge, 240}, hits));
}

// ------------------------------------------------------------------ group

TEST(DesignPaint, GroupRowsStackedWithFootersInnermostFirst)
{
    auto page = std::make_unique<TxoPage>();
    TxoGroupReport r(page.get());
    // The height is chosen for the footers: four rows of 21 end at 84, which leaves 66 pixels for
    // them.
    r.rect = {0, 0, 400, 150};
    TxoGroupContent &ct = *r.Report_Content();
    bandrow(ct.GroupHeader, "GH0", "x");
    bandrow(ct.GroupHeader, "GH1", "x");
    tworowcells(*ct.GroupData_DataHeader(), "DH", "x");
    tworowcells(*ct.GroupData_Data(), "D", "x");
    bandrow(ct.GroupFooter, "GF0", "x");
    bandrow(ct.GroupFooter, "GF1", "x");
    TxoTabulators *big = bandrow(ct.GroupFooter, "GF2", "x");
    // 70 pixels against the 66 that are left. The skipped footer uses no room, so GF1 starts at
    // 84, where GF2 would have been.
    big->Height = 70 / r.pixelperunit();  // does not fit under the others
    const Painted p = paint(r, "design-group");
    // Footers are painted from the highest index down, the mirror image of the headers: GH0, GH1,
    // then GF1 at 84 and GF0 at 105, which ends at 126.
    EXPECT_EQ(p.topof("GH0"), 0);
    EXPECT_EQ(p.topof("GH1"), 21);
    EXPECT_EQ(p.topof("DH"), 42);
    EXPECT_EQ(p.topof("D"), 63);
    EXPECT_EQ(p.topof("GF2"), -1) << "the innermost footer comes first but does not fit";
    EXPECT_EQ(p.topof("GF1"), 84) << "a later row still fits";
    EXPECT_EQ(p.topof("GF0"), 105);

    struct Case {
        PointI pos;
        borderpick expected;
    } cases[] = {
        {{kEdge, 25}, {1, rc_groupheader, 1, -1}},
        {{kEdge, 50}, {1, rc_groupdataheader, -1, -1}},
        {{kEdge + 1, 70}, {1, rc_groupdata, -1, -1}},
        {{kEdge, 105}, {1, rc_groupfooter, 0, -1}},  // GF1 ends where GF0 starts: GF0 is scanned later
        {{kEdge, 95}, {1, rc_groupfooter, 1, -1}},
        {{kEdge, 140}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pos.y);
        std::vector<borderpick> hits;
        r.pickborders(c.pos, hits);
        EXPECT_EQ(r.pickstate(), c.expected);
    }
    std::vector<borderpick> hits;
    // GF1 covers 84 to 105, so this picks row 1 of the footer collection. The second check below
    // makes sure row 0, of the same kind, keeps its cells.
    r.pickborders({kEdge, 95}, hits);
    r.endbordermove(6);
    EXPECT_DOUBLE_EQ(ct.GroupFooter.row(1)->cell(1)->Position(), 30 + 6 / r.pixelperunit());
    EXPECT_DOUBLE_EQ(ct.GroupFooter.row(0)->cell(1)->Position(), 30);
}

// ------------------------------------------------------------- multi-table

TEST(DesignPaint, MultiTableTablesOneUnderTheOther)
{
    // Declared before kelvo because kelvo is given a pointer to d.sources; locals are destroyed in
    // reverse order, so the list outlives its user.
    Data d;
    d.add("apple", 1, 1);
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    auto page = std::make_unique<TxoPage>();
    // No build runs in this test. The page is tied to kelvo by hand, and with it to the list that
    // holds "dsitems".
    page->report = &kelvo;
    TxoMultiTableReport r(page.get());
    r.rect = {0, 0, 400, 300};
    TxoTable *t1 = r.addtable();
    bandrow(t1->Header_RowValues, "T1-H", "x");
    TxoTabulators *d1 = bandrow(t1->Data_RowValues, "", "x");
    d1->setDataSource("dsitems");
    d1->cell(0)->setDataField("name");
    d.ds.first();
    bandrow(t1->Footer_RowValues, "T1-F", "x");
    TxoTable *t2 = r.addtable();
    // A fixed height of 100 pixels. The table starts at 63 and ends at 163, so its footer belongs
    // at 142 and not directly under the header.
    t2->TableHeight = 100 / r.pixelperunit();
    t2->Header_Show = hmbs_FirstRowOnly;
    bandrow(t2->Header_RowValues, "T2-H", "x");
    bandrow(t2->Data_RowValues, "T2-D", "x");  // no dataset: no data row in the sample
    bandrow(t2->Footer_RowValues, "T2-F", "x");
    // Set before painting so that the check below can compare it with the value afterwards; a
    // paint in the designer must not disturb a build's position.
    r.currenttable = 1;

    const Painted p = paint(r, "design-multitable");
    EXPECT_EQ(p.topof("T1-H"), 0);
    EXPECT_EQ(p.topof("apple"), 21) << "one record of the table's dataset";
    EXPECT_EQ(p.topof("T1-F"), 42);
    EXPECT_EQ(p.topof("T2-H"), 63) << "shown whatever its print setting";
    EXPECT_EQ(p.topof("T2-D"), -1);
    EXPECT_EQ(p.topof("T2-F"), 63 + 100 - 21) << "at the bottom of the fixed table height";
    EXPECT_EQ(r.currenttable, 1) << "the build's table index is left as it was";
    // The record shown in the sample is not counted as a printed one.
    EXPECT_EQ(t1->recordcounter, 0);

    struct Case {
        PointI pos;
        // The last number is the table's index. At y 63 the footer of table 0 ends and the header
        // of table 1 starts, so the hit goes to table 1.
        borderpick expected;
    } cases[] = {
        {{kEdge, 10}, {1, rc_tableheader, 0, 0}},
        {{kEdge, 30}, {}},  // data rows are not picked
        {{kEdge, 50}, {1, rc_tablefooter, 0, 0}},
        {{kEdge, 63}, {1, rc_tableheader, 0, 1}},
        {{kEdge, 150}, {1, rc_tablefooter, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pos.y);
        std::vector<borderpick> hits;
        r.pickborders(c.pos, hits);
        EXPECT_EQ(r.pickstate(), c.expected);
    }
    std::vector<borderpick> hits;
    // Height 150 is in the second table's footer (142 to 163). Both tables have a footer row 0, so
    // only the table index keeps the move away from the first table.
    r.pickborders({kEdge, 150}, hits);
    r.endbordermove(-4);
    EXPECT_DOUBLE_EQ(t2->Footer_RowValues.row(0)->cell(1)->Position(), 30 - 4 / r.pixelperunit());
    EXPECT_DOUBLE_EQ(t1->Footer_RowValues.row(0)->cell(1)->Position(), 30);
}

// The sample's record shows when it fits between the table's header and
// footer in the content area, which already ends above the report footer;
// one row less and the record is left out, the footer under the header.
TEST(DesignPaint, MultiTableSampleRecordFitsAboveTheReportFooter)
{
    struct Case {
        // With 84, the report footer leaves 63 pixels: header, record and footer fit exactly. With
        // 63 it leaves 42, which header and footer fill on their own.
        int height;  // rows of 21, the last the report footer's
        int record, footer;
    };
    for (const Case &c : {Case{84, 21, 42}, Case{63, -1, 21}}) {
        SCOPED_TRACE(c.height);
        Data d;
        d.add("apple", 1, 1);
        TKelvo kelvo;
        kelvo.setDataSources(&d.sources);
        auto page = std::make_unique<TxoPage>();
        page->report = &kelvo;
        TxoMultiTableReport r(page.get());
        r.rect = {0, 0, 400, c.height};
        // One row of 21 pixels in page units. Band heights and table heights are set to it so that
        // the sums come out as whole rows, with no slack to hide an error of one row.
        const double row = 21 / r.pixelperunit();
        bandrow(r.Report_Footer_RowValues, "RF", "x");
        r.Report_Footer_Height = row;
        TxoTable *t = r.addtable();
        bandrow(t->Header_RowValues, "T-H", "x");
        TxoTabulators *data = bandrow(t->Data_RowValues, "", "x");
        data->setDataSource("dsitems");
        data->cell(0)->setDataField("name");
        d.ds.first();
        bandrow(t->Footer_RowValues, "T-F", "x");
        t->Header_Height = t->Footer_Height = row;

        const Painted p = paint(r, "design-multitable-footer");
        EXPECT_EQ(p.topof("T-H"), 0);
        EXPECT_EQ(p.topof("apple"), c.record);
        EXPECT_EQ(p.topof("T-F"), c.footer);
        EXPECT_EQ(p.topof("RF"), c.height - 21);
    }
}

// ------------------------------------------------------------ master-detail

TEST(DesignPaint, MasterDetailSampleShowsTheDetailsOfTheMasterInView)
{
    kit::DataSet orders{QStringLiteral("sqlorders")};
    orders.addField("id", kit::FieldType::String, 20);
    orders.open();
    orders.append();
    orders.fieldByName("id")->setValue("A");
    orders.post();
    orders.first();
    // Rows carry the parameter's value in "orderid". The opens counter tells how often the query
    // ran.
    ParamQuery lines{"sqllines", "orderid", {"orderid", "product", "qty"}};
    lines.addrow({"A", "A-p1", 1});
    lines.addrow({"A", "A-p2", 2});
    tkelvodatasource os{"dsorders", &orders}, ls{"dslines", &lines};
    rules::tkelvodatasources sources;
    sources.adddatasource(&os);
    sources.adddatasource(&ls);
    TKelvo kelvo;
    kelvo.setDataSources(&sources);
    auto page = std::make_unique<TxoPage>();
    page->report = &kelvo;
    TxoMasterDetailReport r(page.get());
    r.rect = {0, 0, 400, 200};
    bandrow(r.Report_Footer_RowValues, "RF", "x");
    TxoMasterDetailContent &ct = *r.Report_Content();
    ct.Master()->setDataSource("dsorders");
    // The link between the two queries: the master's "id" supplies the value for the detail
    // query's "orderid" parameter. For the record "A" that selects the two lines added above.
    ct.Master()->KeyField = "id";
    addcell(*ct.Master(), "")->setDataField("id");
    tworowcells(*ct.Detail_Header(), "Product", "Qty");
    ct.Detail_Data()->setDataSource("dslines");
    ct.Detail_Data()->Param = "orderid";
    addcell(*ct.Detail_Data(), "")->setDataField("product");
    addcell(*ct.Detail_Data(), "")->setDataField("qty");
    ct.Detail_Footer()->setDataSource("dslines");
    tworowcells(*ct.Detail_Footer(), "Sum", "x");

    const Painted p = paint(r, "design-masterdetail");
    EXPECT_EQ(p.topof("A"), 0);
    EXPECT_EQ(p.topof("Product"), 21);
    EXPECT_EQ(p.topof("A-p1"), 42) << "the detail query ran for the master in view";
    // The order has two lines, but only the first is shown; the footer at 63 follows the single
    // data row at 42.
    EXPECT_EQ(p.topof("Sum"), 63) << "directly under the data row";
    EXPECT_EQ(p.topof("RF"), 200 - 21);
    // Nothing in the test opens this query itself, so the one run comes from painting.
    EXPECT_EQ(lines.opens, 1);
    paint(r, "design-masterdetail");
    EXPECT_EQ(lines.opens, 1) << "the parameter already holds the key: no new query";
}

// ------------------------------------------------------------ letter, label

TEST(DesignPaint, LetterRowsWithinTheBlockHeight)
{
    auto page = std::make_unique<TxoPage>();
    TxoLetterReport r(page.get());
    r.rect = {0, 0, 400, 300};
    TTabsCol &rows = r.Report_Content()->LetterContent();
    for (const char *t : {"L1", "L2", "L3"})
        bandrow(rows, t, "x")->Height = 10;
    // Rows of 10 end at 10, 20 and 30, and a block of 25 takes only the first two. L2 starts 10 mm
    // down, which is 28 whole pixels.
    r.Report_Content()->HeightContent = 25;
    const Painted p = paint(r, "design-letter");
    EXPECT_EQ(p.topof("L1"), 0);
    EXPECT_EQ(p.topof("L2"), 28);
    EXPECT_EQ(p.topof("L3"), -1) << "the third row would end below the block";
}

TEST(DesignPaint, LabelGridOfEveryLabel)
{
    auto page = std::make_unique<TxoPage>();
    TxoLabelReport r(page.get());
    r.rect = {0, 0, 400, 300};
    TxoLabelContent &ct = *r.Report_Content();
    // Three columns by two rows make six labels, and each repeats both rows of the label paper.
    ct.setColums(3);
    ct.setRows(2);
    ct.HorizontalMargin = 5;
    ct.VerticalMargin = 5;
    TxoLabelPaper &paper = *ct.Labels();
    paper.PaperWidth = 40;
    paper.PaperHeight = 20;
    TxoTabulators *a = paper.add();
    addcell(*a, "Name", 40);
    TxoTabulators *b = paper.add();
    addcell(*b, "Price", 40);
    const Painted p = paint(r, "design-label");
    EXPECT_EQ(p.texts.count("Name"), 6);
    EXPECT_EQ(p.texts.count("Price"), 6);
    // The step from label to label is its size plus one margin: 20 + 5 down and 40 + 5 across. It
    // is rounded once and then multiplied; rounding two steps together could differ by a pixel.
    const int H = roundpixels(25 * r.pixelperunit()), W = roundpixels(45 * r.pixelperunit());
    // A row painted many times remembers only its last place, here the label in the second row and
    // third column. The 21 is the "Name" row above it.
    EXPECT_EQ(b->paintedy(), H + 21) << "last painted in the second label row";
    EXPECT_EQ(b->paintedx(), 2 * W);
}

// -------------------------------------------------------------------- tree

TEST(DesignPaint, TreeWithoutDataShowsEveryRowOnce)
{
    // The page has no TKelvo and the rows name no datasource, so this is the pure template: each
    // pattern row once, without walking any nodes.
    auto page = std::make_unique<TxoPage>();
    TxoTreeReport r(page.get());
    r.rect = {0, 0, 400, 300};
    TxoTreeBand *b = r.addband();
    tworowcells(*b->MasterHeader(), "Node", "x");
    tworowcells(*b->HeaderDetail(), "DetHead", "x");
    tworowcells(*b->Detail(), "Det", "x");
    tworowcells(*b->MasterFooter(), "LevelSum", "x");
    tworowcells(*b->Footer(), "BandSum", "x");
    bandrow(b->TreeFooter, "TF0", "x");
    bandrow(b->TreeFooter, "TF1", "x");
    const Painted p = paint(r, "design-tree-bare");
    // Expected order from top to bottom, 21 pixels apart. The tree footers run from the inner one
    // to the outer one, as group footers do.
    const QStringList order{"Node", "DetHead", "Det", "LevelSum", "BandSum", "TF1", "TF0"};
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(p.topof(order[i]), 21 * i) << order[i].toStdString();

    struct Case {
        PointI pos;
        // The last number is the tree band's index. At y 63 the detail row ends and the master
        // footer starts, and again the later row is picked.
        borderpick expected;
    } cases[] = {
        {{kEdge, 5}, {1, rc_treemasterheader, -1, 0}},
        {{kEdge, 30}, {1, rc_treeheaderdetail, -1, 0}},
        {{kEdge, 50}, {1, rc_treedetail, -1, 0}},
        {{kEdge, 63}, {1, rc_treemasterfooter, -1, 0}},
        {{kEdge, 90}, {}},  // the band footer is not picked
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pos.y);
        std::vector<borderpick> hits;
        r.pickborders(c.pos, hits);
        EXPECT_EQ(r.pickstate(), c.expected);
    }
    std::vector<borderpick> hits;
    r.pickborders({kEdge, 50}, hits);
    r.endbordermove(3);
    EXPECT_DOUBLE_EQ(b->Detail()->cell(1)->Position(), 30 + 3 / r.pixelperunit());
}

TEST(DesignPaint, TreeSampleRunsToTheFirstNodeWithDetails)
{
    // Nodes: A (root, no details of its own), A1 (child of A, two details).
    kit::DataSet nodes{QStringLiteral("sqlnodes")};
    nodes.addField("k", kit::FieldType::String, 10);
    nodes.addField("parent", kit::FieldType::String, 10);
    nodes.open();
    // An empty parent marks a root. The loop leaves the dataset on B, its last record, yet the
    // sample has to begin with A.
    for (auto [k, parent] : {std::pair{"A", ""}, std::pair{"A1", "A"}, std::pair{"B", ""}}) {
        nodes.append();
        nodes.fieldByName("k")->setValue(k);
        nodes.fieldByName("parent")->setValue(parent);
        nodes.post();
    }
    // Only A1 has details, so the sample must go past A to find a node it can show completely.
    ParamQuery details{"sqldetails", "node", {"node", "item", "qty"}};
    details.addrow({"A1", "A1-x", 2});
    details.addrow({"A1", "A1-y", 3});
    tkelvodatasource ns{"dsnodes", &nodes}, ds{"dsdetails", &details};
    rules::tkelvodatasources sources;
    sources.adddatasource(&ns);
    sources.adddatasource(&ds);
    TKelvo kelvo;
    kelvo.setDataSources(&sources);
    auto page = std::make_unique<TxoPage>();
    page->report = &kelvo;
    TxoTreeReport r(page.get());
    r.rect = {0, 0, 400, 300};
    TxoTreeBand *b = r.addband();
    b->KeyFieldHeader = "k";
    // The key of the node in view, read from "k", is passed to the detail query as "node".
    b->DetailParams = "node";
    TxoTreeTabulators *mh = b->MasterHeader();
    mh->setDataSource("dsnodes");
    mh->Tree_KeyField = "k";
    mh->Tree_ParentField = "parent";
    addcell(*mh, "")->setDataField("k");
    addcell(*mh, "n");
    tworowcells(*b->HeaderDetail(), "Item", "Qty");
    b->Detail()->setDataSource("dsdetails");
    addcell(*b->Detail(), "")->setDataField("item");
    addcell(*b->Detail(), "")->setDataField("qty");
    b->MasterFooter()->setDataSource("dsdetails");
    addcell(*b->MasterFooter(), "Sum");
    // The cast relies on this row creating summary cells. Such rows do not place new cells
    // themselves, so position and width are set by hand below.
    auto *s = static_cast<TxoTabulatorItemSummary *>(b->MasterFooter()->addcell());
    s->SummaryType = st_Sum;
    s->setDataField("qty");
    s->setPosition(30);
    s->setWidth(30);
    tworowcells(*b->Footer(), "Total", "x");
    bandrow(b->TreeFooter, "End", "x");

    const Painted p = paint(r, "design-tree");
    EXPECT_EQ(p.topof("A"), 0);
    EXPECT_EQ(p.topof("A1"), 21);
    EXPECT_EQ(p.topof("Item"), 42);
    EXPECT_EQ(p.topof("A1-x"), 63) << "the first detail record";
    EXPECT_EQ(p.topof("A1-y"), -1);
    // Level footers of A1's level and of A's, each with the first record's sum.
    ASSERT_EQ(p.texts.count("Sum"), 2) << p.texts.join(',').toStdString();
    // Each sum is 2, the quantity of A1-x alone; had A1-y been counted as well, the sums would
    // show 5.
    EXPECT_EQ(p.texts.count("2"), 3) << "the detail row's quantity and both sums";
    // Two nodes, the header, one detail and two level footers come to six rows of 21, which is
    // 126.
    EXPECT_EQ(p.topof("Total"), 126);
    EXPECT_EQ(p.topof("End"), 147);
    EXPECT_EQ(p.topof("B"), -1) << "the sample stops after the first node with details";
    EXPECT_TRUE(b->LevelFooters.empty()) << "the sample's level footers are gone";
    // The level footers were made for the sample only and are gone afterwards. The pattern row
    // takes over the place of the last one (84, then 105), which gives picking a row to hit.
    EXPECT_EQ(b->MasterFooter()->paintedy(), 105) << "the last level footer stands for its pattern";
    std::vector<borderpick> hits;
    r.pickborders({kEdge, 110}, hits);
    // Height 110 falls in that last level footer, and the pick names the template's own master
    // footer, the row a drag would have to change.
    EXPECT_EQ(r.pickstate(), (borderpick{1, rc_treemasterfooter, -1, 0}));
}

// ------------------------------------------------------------------- chart

TEST(DesignPaint, ChartOfTheCurrentDataFillsTheContentArea)
{
    Data d;
    d.add("apple", 3, 1.5);
    d.add("pear", 5, 2.25);
    TKelvo kelvo;
    kelvo.setDataSources(&d.sources);
    auto page = std::make_unique<TxoPage>();
    page->report = &kelvo;
    TxoChartReport r(page.get());
    r.rect = {0, 0, 400, 300};
    TxoChartContent &chart = *r.Report_Chart();
    chart.ChartCaption = "Sales by month";
    // Names go along the x axis and "qty" gives the only series of values.
    chart.X_ValueDB()->DataField = "name";
    chart.Y_ValuesDB().add()->DataField = "qty";
    chart.setDataSource("dsitems");
    bandrow(r.Report_Footer_RowValues, "RF", "x");
    const Painted p = paint(r, "design-chart");
    EXPECT_TRUE(p.texts.contains("Sales by month")) << p.texts.join(',').toStdString();
    // The name of the second record can only come from the dataset, so the chart was drawn from
    // real records.
    EXPECT_TRUE(p.texts.contains("pear"));
    EXPECT_EQ(p.topof("RF"), 300 - 21);
}

}  // namespace
