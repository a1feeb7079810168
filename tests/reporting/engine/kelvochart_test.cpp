// Charts: reading a dataset into the chart, the drawing geometry of bar,
// line and pie charts on a recording canvas, the chart report on the page
// store, the chart's template properties and a chart drawn into a picture.
#include "enginetestutil.h"

#include "kit/text/format.h"
#include "kit/objtext.h"
#include "reporting/engine/kelvochart.h"
#include "reporting/engine/kelvochartreport.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace enginetest;

const char *const kChartNames[] = {"bar", "line", "pie"};

// Records every drawing; text is measured as half the font height per
// character, so widths and heights are known exactly.
class RecordingCanvas : public kit::Canvas
{
public:
    struct Op {
        QString kind;
        QRectF rect;
        QPointF centre;
        double start = 0, extent = 0;
        colorty color = 0;
        QString text;
        double fontheight = 0;
        double rotation = 0;
        bool brush = false;
        bool closed = false;  // a polyline joined back to its start
        bool pie = false;     // an arc filled to the centre, not as a chord
        QVector<QPointF> points;
    };
    std::vector<Op> ops;
    int depth = 0;

    bool isActive() const override { return true; }
    void save() override
    {
        ++depth;
        stack.push_back({color, font, brush});
    }
    void restore() override
    {
        if (stack.empty())
            return;
        --depth;
        color = stack.back().color;
        font = stack.back().font;
        brush = stack.back().brush;
        stack.pop_back();
    }
    void setColor(colorty c) override { color = c; }
    void setLineWidth(double) override {}
    void setCapStyle(kit::capstylety) override {}
    void setJoinStyle(kit::joinstylety) override {}
    void setDashes(const QVector<double> &) override {}
    void setFont(const kit::FontInfo &f) override { font = f; }
    void setBrush(const QImage &p) override { brush = !p.isNull(); }
    void setClipRect(const QRectF &) override {}
    void clearClip() override {}
    void translate(double, double) override {}
    void drawLine(const QPointF &a, const QPointF &b) override { add("line", QRectF(a, b)).points = {a, b}; }
    void drawPolyline(const QVector<QPointF> &p, bool closed) override
    {
        Op &o = add("polyline", {});
        o.points = p;
        o.closed = closed;
    }
    void drawLineSegments(const QVector<QPointF> &) override {}
    void drawRect(const QRectF &r) override { add("rect", r); }
    void drawEllipse(const QPointF &c, double w, double h) override { add("ellipse", {}, c, w, h); }
    void drawArc(const QPointF &c, double w, double h, double, double) override { add("arc", {}, c, w, h); }
    using kit::Canvas::fillRect;
    void fillRect(const QRectF &r) override { add("fillrect", r); }
    void fillPolygon(const QVector<QPointF> &p) override { add("fillpolygon", {}).points = p; }
    void fillEllipse(const QPointF &c, double w, double h) override { add("fillellipse", {}, c, w, h); }
    void fillArc(const QPointF &c, double w, double h, double start, double extent, bool pie) override
    {
        Op &o = add("fillarc", {}, c, w, h);
        o.start = start;
        o.extent = extent;
        o.pie = pie;
    }
    // Text from a baseline point (turned text comes this way).
    void drawString(const QPointF &baseline, const QString &text) override
    {
        Op &o = add("string", {});
        o.points = {baseline};
        o.text = text;
        o.color = font.color;
    }
    kit::TextExtents textExtents(const QString &text) override
    {
        kit::TextExtents e;
        e.advance = e.width = text.size() * font.height / 2;
        e.ascent = std::round(font.height * 0.8);
        e.descent = font.height - e.ascent;
        return e;
    }
    void drawText(const QRectF &box, const QString &text, unsigned) override
    {
        Op &o = add("text", box);
        o.text = text;
        o.color = font.color;
    }
    void drawImage(const QRectF &, const QImage &, unsigned, const QImage &) override {}

    std::vector<Op> of(const QString &kind, colorty c) const
    {
        std::vector<Op> out;
        for (const Op &o : ops)
            if (o.kind == kind && o.color == c)
                out.push_back(o);
        return out;
    }
    std::vector<Op> of(const QString &kind) const
    {
        std::vector<Op> out;
        for (const Op &o : ops)
            if (o.kind == kind)
                out.push_back(o);
        return out;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Op &o : ops)
            if (o.kind == "text")
                out << o.text;
        return out;
    }

private:
    Op &add(const QString &kind, const QRectF &r, QPointF c = {}, double w = 0, double h = 0)
    {
        Op o;
        o.kind = kind;
        o.rect = w > 0 ? QRectF(c.x() - w / 2, c.y() - h / 2, w, h) : r;
        o.centre = c;
        o.color = color;
        o.fontheight = font.height;
        o.rotation = font.rotation;
        o.brush = brush;
        ops.push_back(o);
        return ops.back();
    }
    struct State {
        colorty color;
        kit::FontInfo font;
        bool brush;
    };
    colorty color = cl_black;
    kit::FontInfo font;
    bool brush = false;
    std::vector<State> stack;
};

// A plain chart with X texts and series values filled in code.
void fill(TxoCustomChart &c, const QStringList &x, const std::vector<std::vector<double>> &series)
{
    c.xvalues()->clearitems();
    c.xvalues()->setcount(int(x.size()));
    for (int i = 0; i < x.size(); ++i)
        c.xvalues()->item(i)->setValue(rules::EvalValue::text(x[i]));
    c.series().setcount(int(series.size()));
    for (size_t s = 0; s < series.size(); ++s) {
        TChartItemsY *y = c.series().series(int(s));
        y->clearitems();
        y->setcount(int(series[s].size()));
        y->LabelLegend = QStringLiteral("S%1").arg(s);
        for (size_t i = 0; i < series[s].size(); ++i)
            y->item(int(i))->setValue(rules::EvalValue::real(series[s][i]));
    }
}

// A bound chart over the test dataset: X name, series qty and price.
struct BoundChart {
    Data d;
    TxodbCustomChart chart;
    BoundChart()
    {
        d.add("apple", 3, 1.5);
        d.add("pear", QVariant(), 2.25);
        d.add("plum", 7, 0.5);
        chart.setChartDataSource(&d.ds);
        chart.X_ValueDB()->DataField = QStringLiteral("name");
        chart.Y_ValuesDB().add()->DataField = QStringLiteral("qty");
        TdbChartItemsY *price = chart.Y_ValuesDB().add();
        price->DataField = QStringLiteral("price");
        price->LabelLegend = QStringLiteral("Price");
        price->BackColor = cl_red;
        price->setformat(QStringLiteral("0.00"));
    }
};

TEST(ChartData, LoadReadsEveryRecordIntoXValuesAndSeries)
{
    BoundChart b;
    b.chart.loaddata();
    TChartItemsX &x = *b.chart.xvalues();
    ASSERT_EQ(x.count(), 3);
    EXPECT_EQ(x.item(0)->Text(), "apple");
    EXPECT_EQ(x.item(2)->Text(), "plum");
    ASSERT_EQ(b.chart.series().count(), 2);
    TChartItemsY &qty = *b.chart.series().series(0);
    TChartItemsY &price = *b.chart.series().series(1);
    ASSERT_EQ(qty.count(), 3);
    EXPECT_EQ(qty.item(0)->number(), 3);
    // A Null value becomes 0 with the formatted 0 as its text.
    EXPECT_FALSE(qty.item(1)->Value().isNull());
    EXPECT_EQ(qty.item(1)->number(), 0);
    EXPECT_EQ(qty.item(1)->Text(), "0");
    // The series takes the bound series' style and Format.
    EXPECT_EQ(price.LabelLegend, "Price");
    EXPECT_EQ(price.BackColor, cl_red);
    EXPECT_EQ(price.item(1)->Text(), "2.25");
    EXPECT_EQ(price.item(2)->Text(), "0.50");
    // The cursor is left after the last record.
    EXPECT_TRUE(b.d.ds.eof());

    // A later Format change leaves the texts already there.
    price.setformat(QStringLiteral("0.000"));
    EXPECT_EQ(price.item(2)->Text(), "0.50");
}

TEST(ChartData, UnboundClosedAndEmptyDatasets)
{
    struct Case {
        const char *name;
        std::function<void(BoundChart &)> change;
        int xcount;  // after the second load
    };
    const Case cases[] = {
        {"no data source: emptied", [](BoundChart &b) { b.chart.setChartDataSource(nullptr); }, 0},
        {"no X field: emptied", [](BoundChart &b) { b.chart.X_ValueDB()->DataField.clear(); }, 0},
        {"a series without field: emptied", [](BoundChart &b) { b.chart.Y_ValuesDB().series(1)->DataField.clear(); }, 0},
        {"closed dataset: the last values stay", [](BoundChart &b) { b.d.ds.close(); }, 3},
        {"empty dataset: no items",
         [](BoundChart &b) {
             b.d.ds.first();
             while (!b.d.ds.isEmpty())
                 b.d.ds.remove();
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoundChart b;
        b.chart.loaddata();
        c.change(b);
        b.chart.loaddata();
        EXPECT_EQ(b.chart.xvalues()->count(), c.xcount);
        EXPECT_EQ(b.chart.series().series(0)->count(), c.xcount);
    }

    // A series field that names no field gives Null items (drawn as 0).
    BoundChart b;
    b.chart.Y_ValuesDB().series(0)->DataField = QStringLiteral("nosuchfield");
    b.chart.loaddata();
    ASSERT_EQ(b.chart.series().series(0)->count(), 3);
    EXPECT_TRUE(b.chart.series().series(0)->item(0)->Value().isNull());
}

TEST(ChartData, XValuesToScaleNeedANumericField)
{
    MessageCatcher msgs;
    BoundChart b;
    b.chart.setX_LabelAsValue(true);  // name is a text field
    EXPECT_FALSE(b.chart.X_LabelAsValue());
    ASSERT_EQ(msgs.texts.size(), 1);
    EXPECT_EQ(msgs.texts[0], rules::engtext(343));

    b.chart.X_ValueDB()->DataField = QStringLiteral("price");
    b.chart.setX_LabelAsValue(true);
    EXPECT_TRUE(b.chart.X_LabelAsValue());

    BoundChart closed;
    closed.d.ds.close();
    closed.chart.setX_LabelAsValue(true);
    EXPECT_TRUE(closed.chart.X_LabelAsValue());
    EXPECT_EQ(msgs.texts.size(), 1);
}

TEST(ChartDrawing, NothingIsDrawnWithoutTwoXValuesOrAVisibleSeries)
{
    struct Case {
        const char *name;
        QStringList x;
        bool visible;
    };
    const Case cases[] = {{"one X value", {"a"}, true}, {"no visible series", {"a", "b"}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TxoCustomChart chart;
        fill(chart, c.x, {{1, 2}});
        chart.series().series(0)->Visible = c.visible;
        RecordingCanvas cv;
        chart.paintchart(cv, {0, 0, 600, 400});
        EXPECT_TRUE(cv.ops.empty());
        EXPECT_EQ(cv.depth, 0);
    }
}

TEST(ChartDrawing, LegendBandOnEachSide)
{
    struct Case {
        legendposty pos;
        bool show;
        QRectF box;  // empty: no legend
    };
    // Area 10,10 580x380; the title (14 px high) and its gap take 34.
    const Case cases[] = {
        {lpLeft, true, {10, 44, 196, 346}},
        {lpRight, true, {386, 44, 196, 346}},
        {lpTop, true, {10, 44, 580, 196}},
        {lpBottom, true, {10, 192, 580, 198}},
        {lpLeft, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.pos));
        TxoCustomChart chart;
        fill(chart, {"a", "b"}, {{1, 2}});
        chart.Legend_Position = c.pos;
        chart.Legend_Show = c.show;
        chart.Legend_BackColor = 0x123456;
        chart.series().series(0)->BackColor = 0x0000aa;
        RecordingCanvas cv;
        chart.paintchart(cv, {0, 0, 600, 400});
        const auto legend = cv.of("fillrect", 0x123456);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(legend.empty());
            continue;
        }
        ASSERT_EQ(legend.size(), 1u);
        EXPECT_EQ(legend[0].rect, c.box);
        // The series entry: symbol at (2, 2) inside the box, text 18 further.
        const auto texts = cv.of("text");
        auto it = std::find_if(texts.begin(), texts.end(), [](const auto &o) { return o.text == "S0"; });
        ASSERT_NE(it, texts.end());
        EXPECT_EQ(it->rect.topLeft(), c.box.topLeft() + QPointF(20, 2));
        // The symbol in the series' colour, 15 wide and as high as its text;
        // the bars beside the band: inside the area and clear of the band.
        const QRectF symbol(c.box.topLeft() + QPointF(2, 2), QSizeF(15, it->rect.height()));
        int symbols = 0, bars = 0;
        for (const auto &f : cv.of("fillrect", 0x0000aa)) {
            if (f.rect == symbol) {
                ++symbols;
                continue;
            }
            ++bars;
            EXPECT_TRUE(QRectF(10, 10, 580, 380).contains(f.rect)) << f.rect.x() << "," << f.rect.y();
            EXPECT_FALSE(f.rect.intersects(c.box)) << f.rect.x() << "," << f.rect.y();
        }
        EXPECT_EQ(symbols, 1);
        EXPECT_EQ(bars, 2);
    }
}

// Each fill pattern draws what its name says: a density the share of its
// pixels nearest the percentage a 4 x 4 dither can give; a hatch lines of
// its spacing rising (up) or falling (down) to the right; a cross hatch
// whole rows and columns at its spacing; blocks squares of its size in a
// chequer. Every picture is a whole number of periods, so it tiles
// without a seam.
TEST(ChartDrawing, FillPatternsDrawTheShareOrTheLinesTheirNamesSay)
{
    enum Kind { density, up, down, cross, block };
    struct Case {
        stockbitmapty pattern;
        Kind kind;
        int n; // percent, spacing or block size
    };
    const Case cases[] = {
        {stb_dens0, density, 0},       {stb_dens10, density, 10},     {stb_dens25, density, 25},
        {stb_dens50, density, 50},     {stb_dens75, density, 75},     {stb_dens90, density, 90},
        {stb_dens100, density, 100},   {stb_hatchup3, up, 3},         {stb_hatchup4, up, 4},
        {stb_hatchup5, up, 5},         {stb_hatchdown3, down, 3},     {stb_hatchdown4, down, 4},
        {stb_hatchdown5, down, 5},     {stb_crosshatch3, cross, 3},   {stb_crosshatch4, cross, 4},
        {stb_crosshatch5, cross, 5},   {stb_crosshatch6, cross, 6},   {stb_block2, block, 2},
        {stb_block3, block, 3},        {stb_block4, block, 4},
    };
    EXPECT_TRUE(stockbitmap(stb_none).isNull());
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.pattern));
        const QImage img = stockbitmap(c.pattern);
        ASSERT_FALSE(img.isNull());
        const int w = img.width(), h = img.height();
        ASSERT_EQ(w, h);
        auto on = [&](int x, int y) { return qAlpha(img.pixel(((x % w) + w) % w, ((y % h) + h) % h)) != 0; };
        int set = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                set += on(x, y);
        switch (c.kind) {
        case density:
            EXPECT_EQ(set * 16, std::lround(c.n * 16 / 100.0) * w * h) << set << " of " << w * h;
            break;
        case up:
        case down:
            EXPECT_EQ(w % c.n, 0);
            for (int y = 0; y < h; ++y) {
                int row = 0;
                for (int x = 0; x < w; ++x) {
                    row += on(x, y);
                    if (on(x, y))
                        EXPECT_TRUE(on(x + 1, c.kind == up ? y - 1 : y + 1)) << x << "," << y;
                }
                EXPECT_EQ(row, w / c.n) << "row " << y;
            }
            break;
        case cross: {
            EXPECT_EQ(w % c.n, 0);
            int rows = 0, columns = 0;
            for (int i = 0; i < w; ++i) {
                bool row = true, column = true;
                for (int j = 0; j < w; ++j) {
                    row = row && on(j, i);
                    column = column && on(i, j);
                }
                rows += row;
                columns += column;
            }
            EXPECT_EQ(rows, w / c.n);
            EXPECT_EQ(columns, w / c.n);
            EXPECT_EQ(set, 2 * w * (w / c.n) - (w / c.n) * (w / c.n)); // nothing off the lines
            break;
        }
        case block:
            EXPECT_EQ(w % (2 * c.n), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    EXPECT_EQ(on(x, y), on(x - x % c.n, y - y % c.n)) << x << "," << y;
                    EXPECT_NE(on(x, y), on(x + c.n, y)) << x << "," << y;
                    EXPECT_NE(on(x, y), on(x, y + c.n)) << x << "," << y;
                }
            break;
        }
    }
}

// A shadow only with a depth: none at depth 0 in any kind; at depth 1 the
// bar chart's legend symbol and the pie get theirs, one pixel right and up.
TEST(ChartDrawing, ShadowsFollowTheDepth)
{
    const colorty shade = 0x0a0b0c;
    for (chartty type : {ctBar, ctLine, ctPie})
        for (int depth : {0, 1}) {
            SCOPED_TRACE(std::string(kChartNames[int(type)]) + " at " + std::to_string(depth));
            TxoCustomChart chart;
            fill(chart, {"a", "b"}, {{1, 2}});
            chart.ChartType = type;
            chart.Shadow_Depth = depth;
            chart.Shadow_Color = shade;
            chart.Legend_Show = true;
            chart.Legend_Position = lpRight;
            chart.series().series(0)->BackColor = 0x0000aa;
            RecordingCanvas cv;
            chart.paintchart(cv, {0, 0, 600, 400});
            const auto shadows = cv.of("fillrect", shade);
            const auto pies = cv.of("fillellipse", shade);
            if (depth == 0) {
                EXPECT_TRUE(shadows.empty());
                EXPECT_TRUE(pies.empty());
                continue;
            }
            if (type == ctBar) {
                // the legend symbol: the series' 15-pixel fill
                const auto fills = cv.of("fillrect", 0x0000aa);
                auto sym = std::find_if(fills.begin(), fills.end(), [](const auto &o) { return o.rect.width() == 15; });
                ASSERT_NE(sym, fills.end());
                EXPECT_TRUE(std::any_of(shadows.begin(), shadows.end(),
                                        [&](const auto &o) { return o.rect == sym->rect.translated(1, -1); }));
            }
            if (type == ctPie) {
                // under the pie, one pixel right and up of its centre
                ASSERT_EQ(pies.size(), 1u);
                const auto slices = cv.of("fillarc");
                ASSERT_FALSE(slices.empty());
                EXPECT_EQ(pies[0].centre, slices[0].centre + QPointF(1, -1));
            }
        }
}

TEST(ChartDrawing, BarsStandOnTheAxisScaledToTheRange)
{
    TxoCustomChart chart;
    fill(chart, {"a", "b"}, {{100, 250}, {50, 0}});
    chart.series().series(0)->BackColor = 0x0000aa;
    chart.series().series(1)->BackColor = 0x00aa00;
    chart.Legend_Show = false;
    chart.ChartCaption.clear();
    chart.X_AxisCaption.clear();
    chart.Y_AxisCaption.clear();
    chart.ShowValue = false;
    RecordingCanvas cv;
    chart.paintchart(cv, {0, 0, 600, 400});

    // Y labels: ten even steps of the range, none at 0.
    QStringList labels;
    for (int i = 1; i <= 10; ++i)
        labels << QString::number(25 * i);
    for (const QString &l : labels)
        EXPECT_TRUE(cv.texts().contains(l)) << l.toStdString();
    // Plot: the Y label band is "250" (3 x 4 px) + 3 = 15 wide, the X label
    // band "XX" 8 high, then the inset 4 left, 24 right, 4 bottom:
    // left 10 + 15 + 4 = 29, width 580 - 15 - 28 = 537, bottom 10 + 380 - 12 = 378.
    const double left = 29, bottom = 378, height = 368;
    const int slot = 268;  // 537 / 2 rounded to even
    const int barwidth = std::lround((537 - (6 + 12) * 2) / 2.0 / 2);
    const auto first = cv.of("fillrect", 0x0000aa);
    const auto second = cv.of("fillrect", 0x00aa00);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0].rect, QRectF(left + 6, bottom - std::lround(100 * height / 250), barwidth, std::lround(100 * height / 250)));
    EXPECT_EQ(first[1].rect, QRectF(left + slot + 6, bottom - height, barwidth, height));
    EXPECT_EQ(second[0].rect.x(), left + 6 + barwidth + 6);
    EXPECT_EQ(second[1].rect.height(), 0);
    // The axes are drawn last, on top of the bars.
    const auto &last = cv.ops.back();
    EXPECT_EQ(last.kind, "line");
    EXPECT_EQ(last.points[0], QPointF(left, 10 - 4));
}

TEST(ChartDrawing, PieSlicesTurnCounterClockwiseFromThreeOClock)
{
    TxoCustomChart chart;
    fill(chart, {"a", "b", "c", "d", "e"}, {{10, 20, -5, 30, 40}});
    chart.ChartType = ctPie;
    chart.ShowPercentValue = pvShowPercent | pvShowPercentOnly;
    RecordingCanvas cv;
    chart.paintchart(cv, {0, 0, 600, 400});
    const auto slices = cv.of("fillarc");
    ASSERT_EQ(slices.size(), 4u);
    // The negative value draws nothing but turns the next start back.
    const double sum = 95;
    const double deg[] = {10, 20, 30, 40};
    double start = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(slices[size_t(i)].start, start, 1e-9);
        EXPECT_NEAR(slices[size_t(i)].extent, deg[i] / sum * 2 * M_PI, 1e-9);
        EXPECT_EQ(slices[size_t(i)].color, slicecolor(i));
        start += deg[i] / sum * 2 * M_PI + (i == 1 ? -5 / sum * 2 * M_PI : 0);
    }
    EXPECT_TRUE(cv.texts().contains(kit::formatFloat(10 / sum * 100, "0.0%") + "\na"));
    // The outline circle after the slices.
    EXPECT_EQ(cv.of("ellipse").size(), 1u);
}

TEST(ChartDrawing, PieGridByNumberOfSeriesAndShape)
{
    struct Case {
        int series;
        int width, height;
        int columns, rows;
    };
    const Case cases[] = {
        {3, 800, 400, 2, 2}, {3, 400, 800, 2, 2}, {4, 800, 400, 2, 2}, {2, 800, 400, 2, 1}, {2, 400, 800, 1, 2},
        {1, 400, 400, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.series << " series in " << c.width << "x" << c.height);
        TxoCustomChart chart;
        fill(chart, {"a", "b"}, std::vector<std::vector<double>>(size_t(c.series), {1, 2}));
        chart.ChartType = ctPie;
        chart.Legend_Show = false;
        RecordingCanvas cv;
        chart.paintchart(cv, {0, 0, c.width, c.height});
        std::set<double> xs, ys;
        for (const auto &o : cv.of("ellipse")) {
            xs.insert(o.centre.x());
            ys.insert(o.centre.y());
        }
        EXPECT_EQ(cv.of("ellipse").size(), size_t(c.series));
        EXPECT_EQ(int(xs.size()), std::min(c.columns, c.series));
        EXPECT_EQ(int(ys.size()), (c.series + c.columns - 1) / c.columns);
    }
}

TEST(ChartDrawing, ValueTextsWithPercentages)
{
    struct Case {
        uint percent;
        double value, other;
        QString text;
    };
    const Case cases[] = {
        {0, 25, 75, "25"},
        {pvShowPercentOnly, 25, 75, "25"},
        {pvShowPercent, 25, 75, "25 (" + kit::formatFloat(25.0, "0.0%") + ")"},
        {pvShowPercent, 0, 75, "0 (0.0%)"},
        {pvShowPercent, 1, 3, "1 (" + kit::formatFloat(25.0, "0.0%") + ")"},
        {pvShowPercent, 0.25, 0.75, "0.25 (" + kit::formatFloat(25.0, "0.0%") + ")"},
        {pvShowPercent | pvShowPercentOnly, 25, 75, kit::formatFloat(25.0, "0.0%")},
        {pvShowPercent | pvShowPercentOnly, 0, 0, "0.0%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TxoCustomChart chart;
        fill(chart, {"a", "b"}, {{c.value, c.other}});
        chart.ShowPercentValue = c.percent;
        EXPECT_EQ(chart.valuetext(*chart.series().series(0), 0), c.text);
        chart.ShowValue = false;
        EXPECT_EQ(chart.valuetext(*chart.series().series(0), 0), "");
    }
}

TEST(ChartDrawing, ScaleMultipliesFontsAndLegendButNotMargins)
{
    TxoCustomChart chart;
    fill(chart, {"a", "b"}, {{1, 2}});
    chart.Legend_Position = lpLeft;
    chart.Legend_BackColor = 0x123456;
    chart.scale = 2;
    RecordingCanvas cv;
    chart.paintchart(cv, {0, 0, 1200, 800});
    const auto legend = cv.of("fillrect", 0x123456);
    ASSERT_EQ(legend.size(), 1u);
    EXPECT_EQ(legend[0].rect.width(), 396);
    EXPECT_EQ(legend[0].rect.x(), 10);
    const auto texts = cv.of("text");
    auto title = std::find_if(texts.begin(), texts.end(), [](const auto &o) { return o.text == "Chart Title"; });
    ASSERT_NE(title, texts.end());
    EXPECT_EQ(title->fontheight, 28);
    EXPECT_EQ(title->rect.topLeft(), QPointF(10, 10));
}

// A chart with no title, legend, axis captions or value texts. With Y
// labels of three characters (4 px each at size 8) the plot of a 600 x 400
// rectangle runs from 29 to 566 across and from 10 down to the X axis at
// 378 (see BarsStandOnTheAxisScaledToTheRange).
void plain(TxoCustomChart &c)
{
    c.Legend_Show = false;
    c.ChartCaption.clear();
    c.X_AxisCaption.clear();
    c.Y_AxisCaption.clear();
    c.ShowValue = false;
}

// The X of every tick under the X axis: a line from 4 below it up to it.
std::multiset<double> xticks(const RecordingCanvas &cv, double axis)
{
    std::multiset<double> out;
    for (const auto &o : cv.of("line"))
        if (o.points[0].y() == axis + 4 && o.points[1].y() == axis && o.points[0].x() == o.points[1].x())
            out.insert(o.points[0].x());
    return out;
}

// X values to scale: the scale runs from 0 to the largest X (here the
// first, 100) over the plot's 537 pixels, 5.37 a unit; Y 250 fills the 368.
// X 100 -> 537, 20 -> 107.4 -> 107, 40 -> 214.8 -> 215, from the left at 29.
// Y 250 -> 368, 100 -> 147.2 -> 147, 50 -> 73.6 -> 74, 200 -> 294.4 -> 294.
TEST(ChartDrawing, XValuesToScalePlaceTicksBarsAndPoints)
{
    const double xs[] = {566, 136, 244, 136};
    const double hs[] = {368, 147, 74, 294};
    for (chartty type : {ctBar, ctLine}) {
        SCOPED_TRACE(kChartNames[int(type)]);
        TxoCustomChart chart;
        fill(chart, {"100", "20", "40", "20"}, {{250, 100, 50, 200}});
        plain(chart);
        chart.ShowValue = type == ctLine;
        chart.setX_LabelAsValue(true);
        chart.series().series(0)->BackColor = 0x0000aa;
        chart.series().series(0)->LineColor = 0x0000bb;
        chart.ChartType = type;
        RecordingCanvas cv;
        chart.paintchart(cv, {0, 0, 600, 400});

        EXPECT_EQ(xticks(cv, 378), std::multiset<double>(std::begin(xs), std::end(xs)));
        const auto outlines = cv.of("polyline", 0x0000bb);
        if (type == ctBar) {
            // A bar 6 wide centred on its X, its outline open at the axis.
            const auto bars = cv.of("fillrect", 0x0000aa);
            ASSERT_EQ(bars.size(), 4u);
            ASSERT_EQ(outlines.size(), 4u);
            for (size_t i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                const QRectF box(xs[i] - 3, 378 - hs[i], 6, hs[i]);
                EXPECT_EQ(bars[i].rect, box);
                EXPECT_EQ(outlines[i].points,
                          (QVector<QPointF>{box.bottomLeft(), box.topLeft(), box.topRight(), box.bottomRight()}));
                EXPECT_FALSE(outlines[i].closed);
            }
            continue;
        }
        // One open line through the points from left to right; the two
        // points at X 20 in the order of the data.
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0].points,
                  (QVector<QPointF>{{136, 378 - 147}, {136, 378 - 294}, {244, 378 - 74}, {566, 378 - 368}}));
        EXPECT_FALSE(outlines[0].closed);
        // Each value's text just above its point, centred: 5 px a
        // character at the series' size 10, 10 high (the Y labels beside
        // them are of size 8).
        struct Label {
            QString text;
            QRectF box;
        };
        const Label labels[] = {{"250", {566 - 7.5, 0, 15, 10}},
                                {"100", {136 - 7.5, 221, 15, 10}},
                                {"50", {244 - 5, 294, 10, 10}},
                                {"200", {136 - 7.5, 74, 15, 10}}};
        const auto texts = cv.of("text");
        for (const Label &l : labels) {
            SCOPED_TRACE(l.text.toStdString());
            auto it = std::find_if(texts.begin(), texts.end(),
                                   [&](const auto &o) { return o.text == l.text && o.fontheight == 10; });
            ASSERT_NE(it, texts.end());
            EXPECT_EQ(it->rect, l.box);
        }
    }
}

// X labels as categories: a tick at the right end of each slot of 268
// (537 / 2 rounded to even), at 29 + 268 and 29 + 536. With depth 5 the
// floor runs from 4 left of the Y axis to 4 right of the plot's end (566)
// and the back wall from 4 above the plot's top to 4 below the axis, each
// drawn back 5 right and 5 up.
TEST(ChartDrawing, CategoryTicksAndTheWallsOfDepth)
{
    const colorty shade = 0x0a0b0c;
    TxoCustomChart chart;
    fill(chart, {"a", "b"}, {{100, 250}});
    plain(chart);
    chart.Shadow_Depth = 5;
    chart.Shadow_Color = shade;
    RecordingCanvas cv;
    chart.paintchart(cv, {0, 0, 600, 400});
    EXPECT_EQ(xticks(cv, 378), (std::multiset<double>{297, 565}));
    const auto walls = cv.of("fillpolygon", shade);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0].points, (QVector<QPointF>{{25, 378}, {570, 378}, {575, 373}, {30, 373}}));
    EXPECT_EQ(walls[1].points, (QVector<QPointF>{{29, 6}, {29, 382}, {34, 377}, {34, 1}}));
}

// The Y caption reads upwards in the band left of the Y labels: the band
// is 12 wide (the caption's size) from x 10, as high as the plot (368 from
// y 10); the text starts 3 left of the band's right edge, centred on its
// height: "Units" is 5 x 6 = 30 long, so from y 10 + (368 + 30) / 2 = 209.
TEST(ChartDrawing, TheYCaptionReadsUpwardsCentredInItsBand)
{
    TxoCustomChart chart;
    fill(chart, {"a", "b"}, {{100, 250}});
    plain(chart);
    chart.Y_AxisCaption = QStringLiteral("Units");
    chart.series().series(0)->BackColor = 0x0000aa;
    RecordingCanvas cv;
    chart.paintchart(cv, {0, 0, 600, 400});
    const auto strings = cv.of("string");
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, "Units");
    EXPECT_EQ(strings[0].rotation, M_PI / 2);
    EXPECT_EQ(strings[0].points, (QVector<QPointF>{{19, 209}}));
    // The plot moves right by the band: the first bar starts at 41 + 6.
    const auto bars = cv.of("fillrect", 0x0000aa);
    EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [](const auto &o) { return o.rect.left() == 47; }));
}

// Values all below 1 scale from 0 to the largest: 0.5 fills the plot and
// the labels step by 0.05. The labels "0.05" .. "0.50" are 4 x 4 + 3 = 19
// wide, so the plot starts at 10 + 19 + 4 = 33 and is 533 wide; the slot
// is 266 (266.5 rounded to even) and the bar (533 - 12 x 2) / 2 = 254.5,
// so 254.
TEST(ChartDrawing, ValuesBelowOneScaleFromNothingToTheLargest)
{
    TxoCustomChart chart;
    fill(chart, {"a", "b"}, {{0.2, 0.5}});
    plain(chart);
    chart.Y_AxisLabel()->setformat(QStringLiteral("0.00"));
    chart.series().series(0)->BackColor = 0x0000aa;
    RecordingCanvas cv;
    chart.paintchart(cv, {0, 0, 600, 400});
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(cv.texts().contains(kit::formatFloat(0.05 * i, "0.00"))) << i;
    EXPECT_FALSE(cv.texts().contains("1.00"));
    const auto bars = cv.of("fillrect", 0x0000aa);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].rect, QRectF(39, 378 - 147, 254, 147));  // 0.2 x 368 / 0.5 = 147.2
    EXPECT_EQ(bars[1].rect, QRectF(39 + 266, 10, 254, 368));
}

// A legend entry that does not fit the band's width is left out, and so
// is every one after it. The left band is 196 wide; an entry needs 2 + 18
// (symbol and gap) + its text: 44 characters of 4 px (size 8) end on the
// band's edge and fit, 45 do not.
TEST(ChartDrawing, LegendEntriesWiderThanTheBandAreLeftOut)
{
    struct Case {
        const char *name;
        std::vector<int> lengths;
        int shown;  // the first ones drawn
    };
    const Case cases[] = {
        {"to the edge", {44}, 1},
        {"one past the edge", {45}, 0},
        {"the ones after a wide one", {1, 45, 1}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TxoCustomChart chart;
        fill(chart, {"a", "b"}, std::vector<std::vector<double>>(c.lengths.size(), {1, 2}));
        chart.Legend_Position = lpLeft;
        QStringList labels;
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            TChartItemsY *s = chart.series().series(int(i));
            s->Font_Size = 8;
            s->LabelLegend = QString(c.lengths[i], QChar('A' + int(i)));
            labels << s->LabelLegend;
        }
        RecordingCanvas cv;
        chart.paintchart(cv, {0, 0, 600, 400});
        for (int i = 0; i < labels.size(); ++i)
            EXPECT_EQ(cv.texts().contains(labels[i]), i < c.shown) << i;
    }
}

// Pies in their grid: each in a square cell of the smaller side, the
// spare width or height split on both sides of it, the grid centred in
// the plot. The plot of a W x H rectangle (title 14 + 20, no legend) is at
// 14, 44, W - 48 wide and H - 58 high. Five pies:
// 800 x 400: 3 columns of 752 / 3 = 250 (2 left over: 1 each side), 2 rows
//   of 171: squares of 171, 79 spare across (39 before); at 14 + 1 + 39 + 2
//   + 250 a column, 44 + 2 + 171 a row; 167 across (4 less).
// 400 x 801: 2 columns of 176, 3 rows of 743 / 3 = 247 (1 above): squares
//   of 176, 71 spare down (35 above); at 14 + 2 + 176 a column,
//   44 + 1 + 35 + 2 + 247 a row; 172 across.
// Value texts inside the slices leave the pies as they are; outside, each
// pie gives up the widest text's width (5 for "1" and "2") on every side.
TEST(ChartDrawing, PiesSitCentredInTheCellsOfTheirGrid)
{
    struct Case {
        int width, height;
        valueposty values;
        std::vector<QPointF> corners;
        double size;
    };
    const Case cases[] = {
        {800, 400, vpInside, {{56, 46}, {306, 46}, {556, 46}, {56, 217}, {306, 217}}, 167},
        {400, 801, vpInside, {{16, 82}, {192, 82}, {16, 329}, {192, 329}, {16, 576}}, 172},
        {800, 400, vpOutside, {{61, 51}, {311, 51}, {561, 51}, {61, 222}, {311, 222}}, 157},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " values " << int(c.values));
        TxoCustomChart chart;
        fill(chart, {"a", "b"}, std::vector<std::vector<double>>(5, {1, 2}));
        chart.ChartType = ctPie;
        chart.Legend_Show = false;
        chart.ValuePosition = c.values;
        RecordingCanvas cv;
        chart.paintchart(cv, {0, 0, c.width, c.height});
        const auto circles = cv.of("ellipse");
        ASSERT_EQ(circles.size(), 5u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(circles[i].rect, QRectF(c.corners[i], QSizeF(c.size, c.size))) << i;
    }
}

// One pie of 1 and 2 in 600 x 400: the plot is at 14, 44, 552 x 342; the
// square of 342 centred across (105 on each side), 2 in, 338 across, so the
// centre is at 290, 215 and the radius 169. The slices go 0..120 and
// 120..360 degrees; each is edged by a line from the centre to its start
// and one to its end; a pattern is laid on a white slice, both filled to
// the centre. The labels sit centred at a quarter of the diameter (84.5)
// out along the middle of their slice: at 60 degrees 42.25 -> 42 across
// and 73.18 -> 73 up, at 240 degrees as far the other way; "a" is 5 x 10.
TEST(ChartDrawing, PieSlicesAreEdgedFilledAndLabelledWhereTheirAnglesSay)
{
    TxoCustomChart chart;
    fill(chart, {"a", "b"}, {{1, 2}});
    chart.ChartType = ctPie;
    chart.Legend_Show = false;
    chart.ShowValue = false;
    chart.series().series(0)->LineColor = 0x0000bb;
    chart.series().series(0)->FillPattern = stb_hatchup4;
    RecordingCanvas cv;
    chart.paintchart(cv, {0, 0, 600, 400});

    const QPointF centre(290, 215);
    const double r = 169, third = 2 * M_PI / 3;
    const auto fills = cv.of("fillarc");
    ASSERT_EQ(fills.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fills[i].centre, centre);
        EXPECT_EQ(fills[i].rect.width(), 2 * r);
        EXPECT_TRUE(fills[i].pie);
        EXPECT_EQ(fills[i].brush, i % 2 == 1);
        EXPECT_EQ(fills[i].color, i % 2 == 0 ? cl_white : slicecolor(int(i / 2)));
        EXPECT_NEAR(fills[i].start, i < 2 ? 0 : third, 1e-9);
        EXPECT_NEAR(fills[i].extent, i < 2 ? third : 2 * third, 1e-9);
    }
    const auto edges = cv.of("line", 0x0000bb);
    ASSERT_EQ(edges.size(), 4u);
    const QPointF ends[] = {{290 + r, 215}, {290 - r / 2, 215 - r * std::sqrt(3.0) / 2},
                            {290 - r / 2, 215 - r * std::sqrt(3.0) / 2}, {290 + r, 215}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edges[i].points[0], centre);
        EXPECT_NEAR(edges[i].points[1].x(), ends[i].x(), 1e-9);
        EXPECT_NEAR(edges[i].points[1].y(), ends[i].y(), 1e-9);
    }
    const auto texts = cv.of("text");
    auto at = [&](const QString &t) {
        auto it = std::find_if(texts.begin(), texts.end(), [&](const auto &o) { return o.text == t; });
        return it == texts.end() ? QRectF() : it->rect;
    };
    EXPECT_EQ(at("a"), QRectF(290 + 42 - 2.5, 215 - 73 - 5, 5, 10));
    EXPECT_EQ(at("b"), QRectF(290 - 42 - 2.5, 215 + 73 - 5, 5, 10));
}

TEST(ChartReport, PutsAFrozenChartOnThePageAboveTheReportFooter)
{
    struct Case {
        const char *name;
        bool footer;
    };
    for (const Case &c : {Case{"no report footer", false}, Case{"with report footer", true}}) {
        SCOPED_TRACE(c.name);
        Data d;
        d.add("apple", 3, 1.5);
        d.add("pear", 5, 2.25);
        auto page = std::make_unique<TxoPage>();
        auto t = std::make_unique<TxoChartReport>(page.get());
        TxoChartReport *report = t.get();
        report->rect = {0, 0, 540, 720};
        if (c.footer) {
            addcell(*report->Report_Footer_RowValues.add(), QStringLiteral("total"));
            report->Report_Footer_Height = 30 / kDefaultPixelPerUnit;
        }
        TxoChartContent &chart = *report->Report_Chart();
        chart.X_ValueDB()->DataField = QStringLiteral("name");
        chart.Y_ValuesDB().add()->DataField = QStringLiteral("qty");
        page->addtemplate(std::move(t));
        TKelvo kelvo;
        kelvo.setDataSources(&d.sources);
        std::vector<std::unique_ptr<TxoPage>> pages;
        pages.push_back(std::move(page));
        kelvo.setpages(std::move(pages));
        chart.setDataSource(QStringLiteral("DSITEMS"));
        kelvo.clearmetapages();
        kelvo.buildreport();

        ASSERT_EQ(kelvo.metapagecount(), 1);
        const tmetapage &mp = kelvo.metapages()[0];
        ASSERT_TRUE(mp.chart);
        EXPECT_EQ(mp.chartrect, (RectI{0, 0, 540, c.footer ? 690 : 720}));
        ASSERT_EQ(mp.chart->xvalues()->count(), 2);
        EXPECT_EQ(mp.chart->series().series(0)->item(1)->number(), 5);
        if (c.footer) {
            ASSERT_FALSE(mp.textrows.empty());
            EXPECT_EQ(mp.textrows.back().tabs[0].textrect.y, 690);
        }
        // The copy stays as built when the dataset changes.
        d.add("plum", 7, 0.5);
        EXPECT_EQ(mp.chart->xvalues()->count(), 2);
        // The page goes on below the chart: where the content area ends,
        // less the report footer.
        bool finished = false;
        EXPECT_EQ(report->buildcontent({0, 40, 540, 600}, finished), 40 + (c.footer ? 570 : 600));
        EXPECT_TRUE(finished);
    }
}

TEST(ChartReport, TemplatePropertiesRoundTrip)
{
    TxoChartReport report(nullptr);
    report.objectname = QStringLiteral("ChartReport1");
    TxoChartContent &c = *report.Report_Chart();
    c.ChartType = ctPie;
    c.X_ValueDB()->DataField = QStringLiteral("name");
    TdbChartItemsY *y = c.Y_ValuesDB().add();
    y->DataField = QStringLiteral("qty");
    y->FillPattern = stb_hatchup4;
    y->Font_Name = QStringLiteral("Courier");
    c.Y_AxisLabel()->setformat(QStringLiteral("#,##0"));
    c.ShowPercentValue = pvShowPercent;

    EXPECT_EQ(c.Shadow_Depth, 0); // a new chart report casts no shadow
    const QString text = kit::writeObjectText({writeobject(report)});
    EXPECT_FALSE(text.contains("Shadow_Depth")) << text.toStdString();
    EXPECT_TRUE(text.contains("Report_Chart.Y_ValuesDB")) << text.toStdString();
    EXPECT_TRUE(text.contains("Values.FillPattern = stb_hatchup4")) << text.toStdString();
    EXPECT_TRUE(text.contains("Report_Chart.X_AxisCaption = 'Axis X'"));
    // Arial is the default font and is not written.
    EXPECT_FALSE(text.contains("Arial"));

    registerreportclasses();
    const QList<kit::ObjNode> nodes = kit::readObjectText(text);
    ASSERT_EQ(nodes.size(), 1);
    std::unique_ptr<PropertyObject> back = createobject(nodes[0], nullptr);
    auto *r = dynamic_cast<TxoChartReport *>(back.get());
    ASSERT_TRUE(r);
    TxoChartContent &b = *r->Report_Chart();
    EXPECT_EQ(b.ChartType, ctPie);
    ASSERT_EQ(b.Y_ValuesDB().count(), 1);
    EXPECT_EQ(b.Y_ValuesDB().series(0)->DataField, "qty");
    EXPECT_EQ(b.Y_ValuesDB().series(0)->FillPattern, stb_hatchup4);
    EXPECT_EQ(b.Y_ValuesDB().series(0)->Font_Name, "Courier");
    EXPECT_EQ(b.X_ValueDB()->Font_Name, "Arial");
    EXPECT_EQ(b.Y_AxisLabel()->Format(), "#,##0");
    EXPECT_EQ(b.ShowPercentValue, uint(pvShowPercent));
    EXPECT_EQ(kit::writeObjectText({writeobject(*r)}), text);
}

TEST(ChartWidget, ClickCyclesTheChartKindExceptInDesign)
{
    TKelvoChart w;
    w.resize(300, 200);
    const QPointF at(50, 50);
    auto click = [&] {
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &release);
    };
    w.Chart()->ChartType = ctPie;
    click();
    EXPECT_EQ(w.Chart()->ChartType, ctBar);
    click();
    EXPECT_EQ(w.Chart()->ChartType, ctLine);
    w.designing = true;
    click();
    EXPECT_EQ(w.Chart()->ChartType, ctLine);
}

TEST(ChartWidget, RefreshLoadsOnlyABrowsingDataset)
{
    Data d;
    d.add("apple", 3, 1.5);
    d.add("pear", 5, 2.25);
    TKelvoChart w;
    TxoCustomChartWidget &c = *w.Chart();
    c.setChartDataSource(&d.ds);
    c.X_ValueDB()->DataField = QStringLiteral("name");
    c.Y_ValuesDB().add()->DataField = QStringLiteral("qty");
    d.ds.first();
    d.ds.edit();
    w.refreshdata();
    EXPECT_EQ(c.xvalues()->count(), 0);
    d.ds.cancel();
    w.refreshdata();
    EXPECT_EQ(c.xvalues()->count(), 2);
}

// Every kind drawn into pictures for a person to look at; the pixels show
// the bars' and slices' colours.
TEST(ChartPicture, BarLineAndPieChartsToPng)
{
    TxoCustomChart chart;
    fill(chart, {"Jan", "Feb", "Mar", "Apr"}, {{120, 250, 180, 90}, {60, 140, 200, 30}});
    chart.series().series(0)->BackColor = 0x4a7fc1;
    chart.series().series(0)->LineColor = 0x204070;
    chart.series().series(0)->LabelLegend = QStringLiteral("Sales");
    chart.series().series(1)->BackColor = 0xe8a040;
    chart.series().series(1)->FillPattern = stb_hatchup4;
    chart.series().series(1)->FillColor = cl_black;
    chart.series().series(1)->LabelLegend = QStringLiteral("Purchases");
    chart.series().series(1)->LineWidth = 0.5;
    chart.Shadow_Depth = 4;
    chart.Legend_Size = 40;
    const QString dir = qEnvironmentVariable("ZOMREL_SCREENSHOTS", QDir::tempPath());
    QDir().mkpath(dir);
    for (chartty kind : {ctBar, ctLine, ctPie}) {
        SCOPED_TRACE(int(kind));
        chart.ChartType = kind;
        QImage img(640, 420, QImage::Format_ARGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterCanvas cv(p);
            chart.paintchart(cv, {0, 0, 640, 420});
        }
        const QString name = QStringLiteral("%1/chart-%2.png").arg(dir).arg(kChartNames[kind]);
        ASSERT_TRUE(img.save(name));
        int coloured = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
                const QRgb px = img.pixel(x, y);
                if (kind != ctPie ? px == QColor(0x4a, 0x7f, 0xc1).rgb()
                                  : px == QColor(255, 182, 148).rgb())
                    ++coloured;
            }
        if (kind != ctLine) {
            EXPECT_GT(coloured, 500);
        }
    }
}

// A line over X values to scale (two points at X 20) and a patterned pie,
// drawn into pictures to look at. Without title and legend the pie of a
// 640 x 420 picture is centred at 310, 208 with radius 196 (the plot at
// 14, 10, 592 x 396; the square of 396 centred across); the first slice
// runs 0..120 degrees: near the centre at 60 degrees only its colour (and
// the white under its pattern) shows, never the second slice's.
TEST(ChartPicture, XValuesToScaleAndAPatternedPieToPng)
{
    const QString dir = qEnvironmentVariable("ZOMREL_SCREENSHOTS", QDir::tempPath());
    QDir().mkpath(dir);
    auto draw = [&](TxoCustomChart &chart, const char *name) {
        QImage img(640, 420, QImage::Format_ARGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            QPainterCanvas cv(p);
            chart.paintchart(cv, {0, 0, 640, 420});
        }
        EXPECT_TRUE(img.save(QStringLiteral("%1/%2.png").arg(dir, QString::fromLatin1(name))));
        return img;
    };
    TxoCustomChart line;
    fill(line, {"100", "20", "40", "20"}, {{250, 100, 50, 200}});
    line.ChartType = ctLine;
    line.setX_LabelAsValue(true);
    line.series().series(0)->LineColor = 0x204070;
    line.series().series(0)->LineWidth = 0.5;
    draw(line, "chart-xvalues-line");

    TxoCustomChart pie;
    fill(pie, {"a", "b"}, {{1, 2}});
    pie.ChartType = ctPie;
    pie.ChartCaption.clear();
    pie.Legend_Show = false;
    pie.ShowValue = false;
    pie.series().series(0)->FillPattern = stb_hatchup4;
    const QImage img = draw(pie, "chart-pie-pattern");
    const QPointF near(310 + 0.3 * 196 * std::cos(M_PI / 3), 208 - 0.3 * 196 * std::sin(M_PI / 3));
    int first = 0, second = 0;
    for (int y = int(near.y()) - 5; y < int(near.y()) + 5; ++y)
        for (int x = int(near.x()) - 5; x < int(near.x()) + 5; ++x) {
            first += img.pixel(x, y) == QColor(0xff, 0xb6, 0x94).rgb();
            second += img.pixel(x, y) == QColor(0xcc, 0xd6, 0xe5).rgb();
        }
    EXPECT_GT(first, 10);
    EXPECT_EQ(second, 0);
}

}  // namespace
