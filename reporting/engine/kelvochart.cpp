/*
 * Holds the values and styles of a bar, line or pie chart, loads them from a data set and paints
 * them on a canvas. loaddata() copies the bound series settings, then the rows, into plain items
 * that keep a value and its formatted text; paintchart() works from those items and does not touch
 * the data set. ChartPainter lays out one picture from the outside in: title, legend, axis space,
 * then the series in what is left. The staticinfo() methods publish the properties through class
 * builders, and TKelvoChart is the widget that shows the chart.
 */
#include "reporting/engine/kelvochart.h"

#include "kit/dialogs.h"
#include "kit/text/format.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

const QStringList kChartType = {"ctBar", "ctLine", "ctPie"};
const QStringList kLegendPos = {"lpTop", "lpBottom", "lpLeft", "lpRight"};
const QStringList kValuePos = {"vpInside", "vpOutside"};
const QStringList kPercent = {"pvShowPercent", "pvShowPercentOnly"};
const QStringList kHAlign = {"ha_Left", "ha_Right", "ha_Center"};
const QStringList kVAlign = {"va_Top", "va_Center", "va_Bottom"};
const QStringList kEllipse = {"el_None", "el_Left", "el_Right"};
const QStringList kTextOptions = {"to_WordBreak", "to_SoftHyphen", "to_ConvertTabtoSpace", "to_Vertical", "to_Flip"};
const QStringList kCap = {"cs_butt", "cs_round", "cs_projecting"};
const QStringList kJoin = {"js_miter", "js_round", "js_bevel"};
const QStringList kLineStyle = {"ls_Solid", "ls_Dash", "ls_Dot", "ls_Dash_Dot", "ls_Dash_Dot_Dot"};
const QStringList kStock = {
    "stb_none", "stb_dens0", "stb_dens10", "stb_dens25", "stb_dens50", "stb_dens75", "stb_dens90",
    "stb_dens100", "stb_block2", "stb_block3", "stb_block4", "stb_hatchup3", "stb_hatchup4", "stb_hatchup5",
    "stb_hatchdown3", "stb_hatchdown4", "stb_hatchdown5", "stb_crosshatch3", "stb_crosshatch4",
    "stb_crosshatch5", "stb_crosshatch6"};

// The style properties every style class publishes, in stream order.
template <class C>
ClassBuilder<C> &stylefont(ClassBuilder<C> &b)
{
    return b.booleanm("Font_Bold", &C::Font_Bold, false)
        .booleanm("Font_Italic", &C::Font_Italic, false)
        .booleanm("Font_UnderLine", &C::Font_UnderLine, false)
        .booleanm("Font_StrikeOut", &C::Font_StrikeOut, false)
        .textm("Font_Name", &C::Font_Name, QStringLiteral("Arial"))
        .integerm("Font_Size", &C::Font_Size, 10)
        .colorm("Font_Color", &C::Font_Color, cl_black)
        .enumm("Alignment_Horizontal", kHAlign, &C::Alignment_Horizontal, ha_Left)
        .enumm("Alignment_Vertical", kVAlign, &C::Alignment_Vertical, va_Center)
        .enumm("Ellipse", kEllipse, &C::Ellipse, el_None)
        .setm("TextOptions", kTextOptions, &C::TextOptions, 0u)
        .text("Format", &C::Format, &C::setformat, QString());
}

template <class C>
ClassBuilder<C> &seriesprops(ClassBuilder<C> &b)
{
    b.colorm("BackColor", &C::BackColor)
        .colorm("LineColor", &C::LineColor)
        .enumm("LineCap", kCap, &C::LineCap)
        .enumm("LineJoin", kJoin, &C::LineJoin)
        .enumm("LineStyle", kLineStyle, &C::LineStyle)
        .realm("LineWidth", &C::LineWidth)
        .enumm("FillPattern", kStock, &C::FillPattern)
        .colorm("FillColor", &C::FillColor)
        .textm("LabelLegend", &C::LabelLegend)
        .booleanm("Visible", &C::Visible)
        .binary("Bitmap", &C::Bitmap, &C::Bitmap);
    // The style properties come last, so a series publishes its own look first and the shared font
    // block after it.
    return stylefont(b);
}

// Every published chart setting after ChartType, in the widget's order.
template <class C>
ClassBuilder<C> &chartsettings(ClassBuilder<C> &b)
{
    // Both pixel sizes, Shadow_Depth and Legend_Size, are limited to kMaxChartPixels in either
    // direction. X_LabelAsValue is published with its setter, because that setter can refuse the
    // change.
    return b.integerm("Shadow_Depth", &C::Shadow_Depth)
        .within(-kMaxChartPixels, kMaxChartPixels)
        .colorm("Shadow_Color", &C::Shadow_Color, cl_gray)
        .booleanm("ShowValue", &C::ShowValue, true)
        .setm("ShowPercentValue", kPercent, &C::ShowPercentValue, 0u)
        .enumm("ValuePosition", kValuePos, &C::ValuePosition, vpInside)
        .enumm("Legend_Position", kLegendPos, &C::Legend_Position, lpBottom)
        .booleanm("Legend_Show", &C::Legend_Show, true)
        .colorm("Legend_BackColor", &C::Legend_BackColor, cl_white)
        .colorm("Legend_LineColor", &C::Legend_LineColor, cl_black)
        .integerm("Legend_Size", &C::Legend_Size, 200)
        .within(-kMaxChartPixels, kMaxChartPixels)
        .object("X_ValueDB", &C::X_ValueDB)
        .textm("X_AxisCaption", &C::X_AxisCaption)
        .object("X_AxisLabel", &C::X_AxisLabel)
        .boolean("X_LabelAsValue", &C::X_LabelAsValue, &C::setX_LabelAsValue, false)
        .collection("Y_ValuesDB", &C::ydbcount, &C::ydbitem, &C::setydbcount)
        .textm("Y_AxisCaption", &C::Y_AxisCaption)
        .object("Y_AxisLabel", &C::Y_AxisLabel)
        .object("AxisCaption", &C::AxisCaption)
        .textm("ChartCaption", &C::ChartCaption)
        .object("ChartCaptionStyle", &C::ChartCaptionStyle);
}

bool equalvalues(const rules::EvalValue &a, const rules::EvalValue &b) { return a == b; }

// Rounded up, like the width below, so that a box in whole pixels is not a fraction too small for
// the text.
int textheight(kit::Canvas &c, const QString &text) { return int(std::ceil(c.textExtents(text).height())); }
int textwidth(kit::Canvas &c, const QString &text) { return int(std::ceil(c.textExtents(text).advance)); }

QRectF qr(const RectI &r) { return QRectF(r.x, r.y, r.cx, r.cy); }

}  // namespace

// ------------------------------------------------------------ patterns

QImage stockbitmap(stockbitmapty pattern)
{
    if (pattern == stb_none)
        return {};
    // 8 x 8 pictures; a set bit is a drawn pixel.
    auto make = [](auto pixel, int size = 8) {
        // The edge of each picture is a multiple of its pattern's period, so copies laid side by
        // side join without a seam: 8 for steps of 2 and 4, 6 for steps of 3 and 6, 10 for steps
        // of 5. A new pattern needs a size chosen the same way.
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (pixel(x, y))
                    img.setPixel(x, y, qRgba(0, 0, 0, 255));
        return img;
    };
    auto density = [&](int percent) {
        // An ordered dither of the share of drawn pixels.
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        // Each of the 16 cells has its own threshold, (cell + 0.5) * 6.25, and is drawn when that
        // lies below the percentage. For 25 the cells 0 to 3 pass (3.125 to 21.875) and cell 4
        // (28.125) does not, so 4 of 16 pixels are drawn. The share moves in steps of one
        // sixteenth: 10 gives 2 of 16 and 90 gives 14 of 16.
        return make([percent](int x, int y) { return (bayer[y % 4][x % 4] + 0.5) * 100 / 16 < percent; });
    };
    switch (pattern) {
    case stb_none: break;
    // Gives a picture without a drawn pixel, where stb_none gives a null image.
    case stb_dens0: return density(0);
    case stb_dens10: return density(10);
    case stb_dens25: return density(25);
    case stb_dens50: return density(50);
    case stb_dens75: return density(75);
    case stb_dens90: return density(90);
    // The highest threshold is 96.875, so each cell passes and the picture is solid.
    case stb_dens100: return density(101);
    case stb_block2: return make([](int x, int y) { return ((x / 2) + (y / 2)) % 2 == 0; });
    case stb_block3: return make([](int x, int y) { return ((x / 3) + (y / 3)) % 2 == 0; }, 6);
    case stb_block4: return make([](int x, int y) { return ((x / 4) + (y / 4)) % 2 == 0; });
    case stb_hatchup3: return make([](int x, int y) { return (x + y) % 3 == 0; }, 6);
    case stb_hatchup4: return make([](int x, int y) { return (x + y) % 4 == 0; });
    case stb_hatchup5: return make([](int x, int y) { return (x + y) % 5 == 0; }, 10);
    // The added 6 is a multiple of the period: it keeps the operand positive without moving the
    // stripes. The 8 and 10 below do the same for their periods.
    case stb_hatchdown3: return make([](int x, int y) { return (x - y + 6) % 3 == 0; }, 6);
    case stb_hatchdown4: return make([](int x, int y) { return (x - y + 8) % 4 == 0; });
    case stb_hatchdown5: return make([](int x, int y) { return (x - y + 10) % 5 == 0; }, 10);
    case stb_crosshatch3: return make([](int x, int y) { return x % 3 == 0 || y % 3 == 0; }, 6);
    case stb_crosshatch4: return make([](int x, int y) { return x % 4 == 0 || y % 4 == 0; });
    case stb_crosshatch5: return make([](int x, int y) { return x % 5 == 0 || y % 5 == 0; }, 10);
    case stb_crosshatch6: return make([](int x, int y) { return x % 6 == 0 || y % 6 == 0; }, 6);
    }
    return {};
}

colorty slicecolor(int n)
{
    static const colorty colors[] = {
        0xFFB694, 0xCCD6E5, 0x52D3A5, 0xFF9B6A, 0x6C96CA, 0xFFC339, 0x6FA0DE, 0xFF645A, 0x9BD89A, 0xFFA98D, 0xBFB9DA,
        0xEFC573, 0x8ED2DB, 0xC1DE79, 0x31BEDC, 0xFF9B45, 0x00B3DC, 0xA9D352, 0xACDB97, 0x80B8C4, 0xE1E57C};
    constexpr int count = int(sizeof(colors) / sizeof(colors[0]));
    // Wraps in both directions, since % keeps the sign of a negative n in C++. With 21 colours, 21
    // gives the first one again and -1 gives the last.
    return colors[((n % count) + count) % count];
}

stockbitmapty slicepattern(int n)
{
    static const stockbitmapty patterns[] = {
        stb_hatchup3, stb_hatchup4, stb_hatchup5, stb_hatchdown3, stb_hatchdown4, stb_hatchdown5, stb_dens10,
        stb_dens25, stb_dens50, stb_dens75, stb_dens90, stb_crosshatch3, stb_crosshatch4, stb_crosshatch5};
    constexpr int count = int(sizeof(patterns) / sizeof(patterns[0]));
    // Wraps like slicecolor(), but over 14 entries. As 14 and 21 differ, slice 14 has the first
    // pattern with the fifteenth colour, and a pair of pattern and colour comes back only after 42
    // slices.
    return patterns[((n % count) + count) % count];
}

// The lengths are drawn and left out in turn, so ls_Dash_Dot runs 3 on, 1 off, 3 on, 3 off. An
// empty list stands for an unbroken line.
QVector<double> chartdashes(linestylety style)
{
    switch (style) {
    case ls_Solid: break;
    case ls_Dash: return {3, 3};
    case ls_Dot: return {};  // a single length has no gap: drawn solid
    case ls_Dash_Dot: return {3, 1, 3, 3};
    case ls_Dash_Dot_Dot: return {3, 1, 3, 1, 3, 3};
    }
    return {};
}

// Decides whether a field's values can serve as positions on the X axis; setX_LabelAsValue() turns
// down a field whose type is not listed here.
bool chartnumericfield(kit::FieldType type)
{
    switch (type) {
    case kit::FieldType::Integer:
    case kit::FieldType::LargeInt:
    case kit::FieldType::Float:
    case kit::FieldType::FixedPoint: return true;
    default: return false;
    }
}

// ------------------------------------------------------------- items

void TChartItem::setValue(const rules::EvalValue &v)
{
    // An equal value leaves the text as it is, so setting the same value again does not format it
    // anew.
    if (equalvalues(v, m_value))
        return;
    m_value = v;
    // The text is made here with the owner's format as it is at this moment, which is why the
    // format has to be in place before the values are set. A null or empty value gives an empty
    // text, and an item without an owner uses an empty format.
    m_text = v.isNull() || v.isEmpty() ? QString() : formatvalue(v, m_owner ? m_owner->Format() : QString());
}

// Copies the finished text along with the value instead of formatting again, and leaves the owner
// alone. A copied item thus reads the same as its source.
void TChartItem::assign(const TChartItem &other)
{
    m_value = other.m_value;
    m_text = other.m_text;
}

// The value as the painter uses it for heights, positions and sums. Null, empty and non-numeric
// values count as 0, so no caller has to handle a conversion error.
double TChartItem::number() const
{
    if (m_value.isNull() || m_value.isEmpty())
        return 0;
    try {
        return m_value.toDouble();
    } catch (const rules::EvalConversionError &) {
        return 0;  // a text that is no number counts as nothing
    }
}

// ------------------------------------------------------------- styles

const ClassInfo &TChartItems::staticinfo()
{
    using C = TChartItems;
    // The builder is a named static because stylefont() takes and returns it by reference; the
    // chain below needs an object that is not a temporary.
    static ClassBuilder<C> b("TChartItems", nullptr);
    static const ClassInfo info = stylefont(b).binary("Bitmap", &C::Bitmap, &C::Bitmap).build();
    return info;
}

// Copies the look only, not the items; clone() and loaddata() create and fill those in steps of
// their own. A style property added to the class has to be added here too, or it is lost in both.
void TChartItems::assign(const TChartItems &other)
{
    m_format = other.m_format;
    Font_Bold = other.Font_Bold;
    Font_Italic = other.Font_Italic;
    Font_UnderLine = other.Font_UnderLine;
    Font_StrikeOut = other.Font_StrikeOut;
    Font_Name = other.Font_Name;
    Font_Size = other.Font_Size;
    Font_Color = other.Font_Color;
    Alignment_Horizontal = other.Alignment_Horizontal;
    Alignment_Vertical = other.Alignment_Vertical;
    Bitmap = other.Bitmap;
    Ellipse = other.Ellipse;
    TextOptions = other.TextOptions;
}

// Left and top have no flag of their own: a result of 0 means both.
unsigned TChartItems::textflags() const
{
    unsigned f = 0;
    if (Alignment_Horizontal == ha_Right)
        f |= kit::tf_right;
    else if (Alignment_Horizontal == ha_Center)
        f |= kit::tf_xcentered;
    if (Alignment_Vertical == va_Center)
        f |= kit::tf_ycentered;
    else if (Alignment_Vertical == va_Bottom)
        f |= kit::tf_bottom;
    return f;
}

kit::FontInfo TChartItems::font(double scale) const
{
    kit::FontInfo f;
    f.name = Font_Name;
    // A scaled size is rounded to whole pixels, so a size of 10 at scale 1.5 becomes 15. At scale
    // 1 the size is passed on untouched.
    f.height = scale == 1.0 ? double(Font_Size) : double(roundpixels(Font_Size * scale));
    f.color = Font_Color;
    f.style = (Font_Bold ? kit::fs_bold : 0u) | (Font_Italic ? kit::fs_italic : 0u) |
              (Font_UnderLine ? kit::fs_underline : 0u) | (Font_StrikeOut ? kit::fs_strikeout : 0u);
    return f;
}

const ClassInfo &TChartAxis::staticinfo()
{
    using C = TChartAxis;
    static ClassBuilder<C> b("TChartAxis", nullptr);
    static const ClassInfo info = stylefont(b).build();
    return info;
}

TChartItemsX::~TChartItemsX() = default;

const ClassInfo &TChartItemsX::staticinfo()
{
    static const ClassInfo info = ClassBuilder<TChartItemsX>("TChartItemsX", nullptr).build();
    return info;
}

// Appends n items to those already there rather than bringing the count to n, so the list has to
// be empty first: loaddata() calls cleardata() before it, and clone() fills a new chart. Each item
// gets this object as its owner and takes its format from it.
void TChartItemsX::setcount(int n)
{
    for (int i = 0; i < n; ++i)
        m_items.push_back(std::make_unique<TChartItem>(this));
}

const ClassInfo &TChartItemsY::staticinfo()
{
    using C = TChartItemsY;
    static ClassBuilder<C> b("TChartItemsY", nullptr);
    static const ClassInfo info = seriesprops(b).build();
    return info;
}

// Copies from another series only. With a plain style as the source nothing is changed, not even
// the font, because the check comes before the base class call. A bound series passes the check,
// which is how loaddata() carries its settings over to the plain one.
void TChartItemsY::assign(const TChartItems &other)
{
    const auto *s = dynamic_cast<const TChartItemsY *>(&other);
    if (!s)
        return;
    TChartItems::assign(other);
    BackColor = s->BackColor;
    LineWidth = s->LineWidth;
    LineColor = s->LineColor;
    LineCap = s->LineCap;
    LineStyle = s->LineStyle;
    LineJoin = s->LineJoin;
    FillPattern = s->FillPattern;
    FillColor = s->FillColor;
    LabelLegend = s->LabelLegend;
    Visible = s->Visible;
}

const ClassInfo &TChartYColItem::staticinfo()
{
    static const ClassInfo info =
        ClassBuilder<TChartYColItem>("TChartYColItem", nullptr).object("Values", &TChartYColItem::Values).build();
    return info;
}

void TChartYCol::setcount(int n)
{
    // Removes or adds entries at the end, so the ones that remain keep their settings. A negative
    // n changes nothing: the first loop tests for it and the second has nothing to add. Pointers
    // to removed series are no longer valid afterwards.
    while (count() > n && n >= 0)
        m_items.pop_back();
    while (count() < n)
        m_items.push_back(std::make_unique<TChartYColItem>(m_chart));
}

// Returns the new last series; the collection goes on owning it.
TChartItemsY *TChartYCol::add()
{
    setcount(count() + 1);
    return series(count() - 1);
}

const ClassInfo &TdbChartItemsX::staticinfo()
{
    static const ClassInfo info =
        ClassBuilder<TdbChartItemsX>("TdbChartItemsX", nullptr).textm("DataField", &TdbChartItemsX::DataField).build();
    return info;
}

const ClassInfo &TdbChartItemsY::staticinfo()
{
    using C = TdbChartItemsY;
    static ClassBuilder<C> b("TdbChartItemsY", nullptr);
    static const ClassInfo info = seriesprops(b).textm("DataField", &C::DataField).build();
    return info;
}

void TdbChartItemsY::assign(const TChartItems &other)
{
    TChartItemsY::assign(other);
    // The field name is copied only from another bound series; from a plain series the look is
    // taken and the present field name stays.
    if (const auto *s = dynamic_cast<const TdbChartItemsY *>(&other))
        DataField = s->DataField;
}

const ClassInfo &TdbChartYColItem::staticinfo()
{
    static const ClassInfo info =
        ClassBuilder<TdbChartYColItem>("TdbChartYColItem", nullptr).object("Values", &TdbChartYColItem::Values).build();
    return info;
}

// Follows the same rules as TChartYCol::setcount(), but creates bound entries.
void TdbChartYCol::setcount(int n)
{
    while (count() > n && n >= 0)
        m_items.pop_back();
    while (count() < n)
        m_items.push_back(std::make_unique<TdbChartYColItem>(m_chart));
}

TdbChartItemsY *TdbChartYCol::add()
{
    setcount(count() + 1);
    return series(count() - 1);
}

// -------------------------------------------------------------- chart

TxoCustomChart::TxoCustomChart()
    : m_x(std::make_unique<TChartItemsX>()), m_series(this), m_xlabel(std::make_unique<TChartAxis>(ha_Center, 8)),
      m_ylabel(std::make_unique<TChartAxis>(ha_Center, 8)), m_axiscaption(std::make_unique<TChartAxis>(ha_Center, 12)),
      m_captionstyle(std::make_unique<TChartAxis>(ha_Center, 14))
{
}

TxoCustomChart::~TxoCustomChart() = default;

const ClassInfo &TxoCustomChart::staticinfo()
{
    static const ClassInfo info = ClassBuilder<TxoCustomChart>("TxoCustomChart", nullptr).build();
    return info;
}

// Makes the label for value i of a series, which must be below its count. For the values 1 and 3
// and i = 1 the share is 3 / 4 * 100 = 75: both flags together give "75.0%", pvShowPercent by
// itself gives "3 (75.0%)" with an empty format, and pvShowPercentOnly by itself changes nothing.
// An empty result tells the bar and line code to draw no label.
QString TxoCustomChart::valuetext(const TChartItemsY &series, int i) const
{
    if (!ShowValue)
        return {};
    double sum = 0;
    for (int j = 0; j < series.count(); ++j)
        sum += series.item(j)->number();
    const double value = series.item(i)->number();
    // A series that adds up to 0 would divide by zero here; its share counts as 0.
    const double percent = sum == 0 ? 0 : value / sum * 100;
    const bool pct = ShowPercentValue & pvShowPercent, only = ShowPercentValue & pvShowPercentOnly;
    if (pct && only)
        return sum == 0 ? QStringLiteral("0.0%") : kit::formatFloat(percent, QStringLiteral("0.0%"));
    if (pct) {
        if (sum == 0 || value == 0)
            return series.item(i)->Text() + QStringLiteral(" (0.0%)");
        return series.item(i)->Text() + QStringLiteral(" (") + kit::formatFloat(percent, QStringLiteral("0.0%")) + ')';
    }
    return series.item(i)->Text();
}

// Makes an independent plain chart with copies of the settings, styles, series and loaded items,
// so it can be painted without a data set. The copy is written out member by member: a new setting
// appears in it only once it is added here.
std::unique_ptr<TxoCustomChart> TxoCustomChart::clone() const
{
    auto c = std::make_unique<TxoCustomChart>();
    c->ChartType = ChartType;
    c->Shadow_Depth = Shadow_Depth;
    c->Shadow_Color = Shadow_Color;
    c->ShowValue = ShowValue;
    c->ShowPercentValue = ShowPercentValue;
    c->Legend_Show = Legend_Show;
    c->Legend_Position = Legend_Position;
    c->Legend_Size = Legend_Size;
    c->Legend_BackColor = Legend_BackColor;
    c->Legend_LineColor = Legend_LineColor;
    c->ValuePosition = ValuePosition;
    c->X_AxisCaption = X_AxisCaption;
    c->Y_AxisCaption = Y_AxisCaption;
    c->X_AxisLabel()->assign(*X_AxisLabel());
    c->Y_AxisLabel()->assign(*Y_AxisLabel());
    c->AxisCaption()->assign(*AxisCaption());
    c->ChartCaption = ChartCaption;
    c->ChartCaptionStyle()->assign(*ChartCaptionStyle());
    c->xvalues()->assign(*xvalues());
    c->m_labelasvalue = m_labelasvalue;
    // The new chart has no items yet, so appending gives the right count. The item texts are
    // copied ready-made and do not depend on the format copied above.
    c->xvalues()->setcount(xvalues()->count());
    for (int i = 0; i < xvalues()->count(); ++i)
        c->xvalues()->item(i)->assign(*xvalues()->item(i));
    c->series().setcount(series().count());
    for (int s = 0; s < series().count(); ++s) {
        const TChartItemsY *from = series().series(s);
        TChartItemsY *to = c->series().series(s);
        to->assign(*from);
        to->setcount(from->count());
        for (int i = 0; i < from->count(); ++i)
            to->item(i)->assign(*from->item(i));
    }
    return c;
}

// ------------------------------------------------------------ drawing

namespace {

// Paints one picture and is then done with: paint() adds to the list of visible series without
// clearing it first, so a second call on the same object would draw each series twice.
// paintchart() makes a new painter each time.
class ChartPainter
{
public:
    ChartPainter(TxoCustomChart &chart, kit::Canvas &canvas) : ch(chart), cv(canvas) {}
    void paint(const RectI &rect);

private:
    // Keeps the font in m_font as well, because text() and turnedtext() switch to a shadow or
    // turned font for a moment and have to find their way back.
    void setfont(const TChartItems &style)
    {
        kit::FontInfo f = style.font(ch.scale);
        cv.setFont(f);
        m_font = f;
    }
    // Text in a box with the kit's text shadow when the chart has depth.
    void text(const QRectF &box, const QString &s, unsigned flags)
    {
        if (s.isEmpty())
            return;
        // The shadow is painted first, so the text itself lies on top. Its offset is one pixel
        // whatever the depth; Shadow_Depth merely switches it on here.
        if (ch.Shadow_Depth > 0) {
            kit::FontInfo sh = m_font;
            sh.color = ch.Shadow_Color;
            cv.setFont(sh);
            cv.drawText(box.translated(1, 1), s, flags);
            cv.setFont(m_font);
        }
        cv.drawText(box, s, flags);
    }
    // Text turned a quarter turn (reading upwards), centred vertically in
    // the box and drawn from 3 left of the box's right edge.
    void turnedtext(const QRectF &box, const QString &s)
    {
        if (s.isEmpty())
            return;
        const double w = cv.textExtents(s).advance;
        // The text runs upwards from this point, so it starts below the middle by half its length.
        // In a box 100 high, a text 40 long starts 70 below the top and ends 30 below it.
        const QPointF base(box.right() - 3, box.top() + (box.height() + w) / 2);
        kit::FontInfo f = m_font;
        f.rotation = M_PI / 2;
        if (ch.Shadow_Depth > 0) {
            kit::FontInfo sh = f;
            sh.color = ch.Shadow_Color;
            cv.setFont(sh);
            cv.drawString(base + QPointF(1, 1), s);
        }
        cv.setFont(f);
        cv.drawString(base, s);
        cv.setFont(m_font);
    }
    void setline(const TChartItemsY &s)
    {
        cv.setLineWidthMm(s.LineWidth);
        cv.setDashes(chartdashes(s.LineStyle));
        cv.setJoinStyle(s.LineJoin);
        cv.setCapStyle(s.LineCap);
    }
    // Lays the pattern over what is already painted, so the background colour has to be filled in
    // first. The brush is taken off again afterwards, or the next plain fill would be patterned
    // too.
    void pattern(const QRectF &r, stockbitmapty p, colorty color)
    {
        if (p == stb_none)
            return;
        cv.setBrush(stockbitmap(p));
        cv.fillRect(r, color);
        cv.setBrush({});
    }
    // The label at tenth i of the value axis: with a range of 50, i = 2 gives 10. It reads the
    // member range, so paint() has to work that out before the first call.
    QString ylabel(int i) const { return kit::formatFloat(i / 10.0 * range, ch.Y_AxisLabel()->Format()); }
    void placeslicelabel(double w, double h, double cx, double cy, double d, double a, QRectF &box) const;

    TxoCustomChart &ch;
    kit::Canvas &cv;
    kit::FontInfo m_font;
    std::vector<TChartItemsY *> visible;
    double range = 0;
};

// Places the label of a slice whose middle lies at angle a, counted in radians from the right and
// anticlockwise; the sine is subtracted because y grows downwards. Inside, the box is centred
// halfway along the radius. Outside, the corner nearest the pie touches the rim, so the box grows
// away from it: with d = 200 and a = pi / 4 the point lies 100 from the centre and the box extends
// up and to the right.
void ChartPainter::placeslicelabel(double w, double h, double cx, double cy, double d, double a, QRectF &box) const
{
    const double r = ch.ValuePosition == vpInside ? d / 4 : d / 2;
    const QPointF p(cx + roundpixels(r * std::cos(a)), cy - roundpixels(r * std::sin(a)));
    if (ch.ValuePosition == vpInside)
        box = QRectF(p.x() - w / 2, p.y() - h / 2, w, h);
    else if (a <= M_PI / 2)
        box = QRectF(p.x(), p.y() - h, w, h);
    else if (a <= M_PI)
        box = QRectF(p.x() - w, p.y() - h, w, h);
    else if (a <= 3 * M_PI / 2)
        box = QRectF(p.x() - w, p.y(), w, h);
    else
        box = QRectF(p.x(), p.y(), w, h);
}

// Works in a fixed order, since each step takes its share from the rectangle the next one gets:
// title, legend, axis labels, axis captions. The scales come after that, once the plot has its
// final size, and then walls, labels, series and axis lines are painted from back to front.
void ChartPainter::paint(const RectI &rect)
{
    TChartItemsX &xv = *ch.xvalues();
    const int nx = xv.count();
    for (int i = 0; i < ch.series().count(); ++i)
        if (ch.series().series(i)->Visible)
            visible.push_back(ch.series().series(i));
    // With fewer than two X entries or no visible series nothing is painted, not even the title.
    // The divisions by nx and nv further down rely on this.
    if (nx < 2 || visible.empty())
        return;
    const int nv = int(visible.size());
    const int D = int(ch.Shadow_Depth);
    const bool axes = ch.ChartType != ctPie;

    RectI area{rect.x + 10, rect.y + 10, rect.cx - 20, rect.cy - 20};

    // Title.
    if (!ch.ChartCaption.isEmpty()) {
        const TChartAxis &st = *ch.ChartCaptionStyle();
        setfont(st);
        const unsigned flags = st.textflags() | kit::tf_wordbreak;
        // The title may wrap, so its height is the number of laid-out lines times the height of
        // one line. A further 20 pixels separate it from what follows.
        const int th = int(std::ceil(cv.layoutLines(ch.ChartCaption, area.cx, flags).size() *
                                     cv.textExtents(QStringLiteral("Xg")).height()));
        text(QRectF(area.x, area.y, area.cx, th), ch.ChartCaption, flags);
        area.y += th + 20;
        area.cy -= th + 20;
    }

    // Legend band.
    const int L = ch.scale == 1.0 ? int(ch.Legend_Size) : roundpixels(ch.Legend_Size * ch.scale);
    RectI plot = area;
    bool haslegend = false;
    RectI lg;
    if (ch.Legend_Show && L > 0) {
        haslegend = true;
        switch (ch.Legend_Position) {
        case lpTop:
            plot = {area.x, area.y + L, area.cx, area.cy - L};
            lg = {area.x, area.y, area.cx, L - 4};
            break;
        case lpBottom:
            // With an area 400 high and L = 100 the plot keeps 300, and the legend runs from 302
            // to 400.
            plot = {area.x, area.y, area.cx, area.cy - L};
            lg = {area.x, area.y + area.cy - L + 2, area.cx, L - 2};
            break;
        case lpLeft:
            plot = {area.x + L, area.y, area.cx - L, area.cy};
            lg = {area.x, area.y, L - 4, area.cy};
            break;
        case lpRight:
            plot = {area.x, area.y, area.cx - L, area.cy};
            lg = {area.x + area.cx - L - 4, area.y, L - 4, area.cy};
            break;
        }
    }

    // Legend.
    if (haslegend) {
        // The shadow lies D to the right and D up and is painted before the box, which leaves just
        // its top and right edges in view.
        if (D > 0)
            cv.fillRect(QRectF(lg.x + D, lg.y - D, lg.cx, lg.cy), ch.Shadow_Color);
        cv.fillRect(qr(lg), ch.Legend_BackColor);
        cv.save();
        cv.setLineWidth(1);
        cv.setColor(ch.Legend_LineColor);
        cv.drawRect(qr(lg));
        cv.restore();
        // c and r are the place of the next entry inside the legend, m the widest entry so far.
        // Entries run down a column and then start a new one. With a legend 60 high and entries 16
        // high, three fit at 2, 22 and 42; the fourth would end at 78, so it goes to the next
        // column. For a widest text of 50, m is 65 and c moves from 2 to 73, three pixels past the
        // end of that text at 70.
        int c = 2, r = 2, m = 0;
        for (TChartItemsY *s : visible) {
            setfont(*s);
            cv.save();
            setline(*s);
            const int w = textwidth(cv, s->LabelLegend);
            const int h = textheight(cv, QStringLiteral("Xg"));
            bool stop = false;
            if (r + h > lg.cy) {
                if (c + m + 6 < lg.cx) {
                    c += m + 6;
                    r = 2;
                } else {
                    stop = true;
                }
            }
            if (!stop && c + 18 + w > lg.cx)
                stop = true;
            // An entry that does not fit ends the legend, and the series after it are left out of
            // it though they are still plotted. The restore() here pairs with the save() above,
            // because break skips the one at the end of the loop.
            if (stop) {
                cv.restore();
                break;
            }
            const QRectF sym(lg.x + c, lg.y + r, 15, h);
            switch (ch.ChartType) {
            case ctBar:
                if (D > 0)
                    cv.fillRect(sym.translated(D, -D), ch.Shadow_Color);
                cv.fillRect(sym, s->BackColor);
                pattern(sym, s->FillPattern, s->FillColor);
                cv.setColor(s->LineColor);
                cv.drawRect(sym);
                break;
            case ctLine:
                cv.setColor(s->LineColor);
                cv.drawLine(QPointF(sym.left(), sym.top() + h / 2.0), QPointF(sym.right(), sym.top() + h / 2.0));
                break;
            case ctPie:
                // The slices have colours of their own, so a pie series is marked by a white box
                // with its line colour.
                cv.fillRect(sym, cl_white);
                cv.setColor(s->LineColor);
                cv.drawRect(sym);
                break;
            }
            cv.restore();
            text(QRectF(lg.x + c + 18, lg.y + r, w, h), s->LabelLegend, s->textflags());
            r += h + 4;
            m = std::max(m, 15 + w);
        }
    }

    // Value range.
    double vmax = 0, vmin = 0;
    std::vector<double> sums;
    // Both limits start at 0, so the range takes in the zero line: values from 20 to 50 give a
    // range of 50, not 30. sums gets one entry for each visible series, in the same order, and is
    // read by that position when the pies are drawn.
    for (TChartItemsY *s : visible) {
        double sum = 0;
        for (int i = 0; i < s->count(); ++i) {
            const double v = s->item(i)->number();
            sum += v;
            vmax = std::max(vmax, v);
            vmin = std::min(vmin, v);
        }
        sums.push_back(sum);
    }
    range = vmax - vmin;
    double xrange = 0;
    // The X range includes 0 in the same way, so positions are counted from zero at the left edge
    // and not from the smallest value.
    if (ch.X_LabelAsValue()) {
        double xmax = 0, xmin = 0;
        for (int i = 0; i < nx; ++i) {
            xmax = std::max(xmax, xv.item(i)->number());
            xmin = std::min(xmin, xv.item(i)->number());
        }
        xrange = xmax - xmin;
    }

    // Axis label space.
    int hx = 0, W = 0;
    // The labels are measured before anything is placed, because their height and the widest of
    // the ten value labels decide how much room the plot gives up below and at the left.
    if (axes) {
        setfont(*ch.X_AxisLabel());
        hx = textheight(cv, QStringLiteral("XX"));
        setfont(*ch.Y_AxisLabel());
        for (int i = 1; i <= 10; ++i)
            W = std::max(W, textwidth(cv, ylabel(i)));
        W += 3;
        plot.x += W;
        plot.cx -= W;
        plot.cy -= hx;
    }
    // Leaves 4 pixels at the left and below for the tick marks, and the other 24 of the 28 at the
    // right.
    plot.x += 4;
    plot.cx -= 28;
    plot.cy -= 4;

    // Axis captions.
    if (axes) {
        setfont(*ch.AxisCaption());
        const int hc = textheight(cv, QStringLiteral("XX"));
        if (!ch.Y_AxisCaption.isEmpty()) {
            plot.x += hc;
            plot.cx -= hc;
            // plot.x has already moved right by W, 4 and hc; taking all three off again puts the
            // caption at the left edge, outside the value labels.
            turnedtext(QRectF(plot.x - W - hc - 4, plot.y, hc, plot.cy), ch.Y_AxisCaption);
        }
        if (!ch.X_AxisCaption.isEmpty()) {
            plot.cy -= hc;
            text(QRectF(plot.x, plot.y + plot.cy + hx, plot.cx, hc), ch.X_AxisCaption, ch.AxisCaption()->textflags());
        }
    }
    // The plot has its final size from here on. All that follows is placed from these four edges,
    // with pb as the zero line.
    const int pl = plot.x, pt = plot.y, pr = plot.x + plot.cx, pb = plot.y + plot.cy;

    // 3D walls.
    if (axes && D > 0) {
        // Floor and left wall are slanted by D to the right and up, the same shift as the bar
        // shadows, and are painted before the series that stand in front of them.
        cv.setColor(ch.Shadow_Color);
        cv.fillPolygon({QPointF(pl - 4, pb), QPointF(pr + 4, pb), QPointF(pr + 4 + D, pb - D), QPointF(pl - 4 + D, pb - D)});
        cv.fillPolygon({QPointF(pl, pt - 4), QPointF(pl, pb + 4), QPointF(pl + D, pb + 4 - D), QPointF(pl + D, pt - 4 - D)});
    }

    // Scales.
    const double yscale = range == 0 ? 1 : plot.cy / range;
    const double xscale = ch.X_LabelAsValue() && xrange != 0 ? plot.cx / xrange : 1;
    // Slots and ticks are whole pixels, so their sum can miss the plot size a little: 400 wide
    // with 3 entries gives slots of 133, 399 together.
    const int slot = roundpixels(double(plot.cx) / nx);
    const int tick = roundpixels(plot.cy / 10.0);

    // Axis labels.
    if (axes) {
        setfont(*ch.X_AxisLabel());
        cv.save();
        cv.setLineWidth(0);
        for (int i = 0; i < nx; ++i) {
            const TChartItem &it = *xv.item(i);
            if (!ch.X_LabelAsValue()) {
                // The tick stands at the right end of the slot, where the line chart has its
                // point, while the label gets the whole slot.
                const int x = pl + (i + 1) * slot;
                cv.setColor(cl_black);
                cv.drawLine(QPointF(x, pb + 4), QPointF(x, pb));
                text(QRectF(pl + i * slot, pb + 4, slot, hx), it.Text(), ch.X_AxisLabel()->textflags());
            } else {
                // The entry stands at its own value instead of in a slot: with 5 pixels to the
                // unit, 30 lies 150 from the left edge. The label is centred under that point.
                const int p = roundpixels(it.number() * xscale);
                cv.setColor(cl_black);
                cv.drawLine(QPointF(pl + p, pb + 4), QPointF(pl + p, pb));
                const double w = cv.textExtents(it.Text()).advance;
                text(QRectF(pl + p - w / 2, pb + 4, w, hx), it.Text(), ch.X_AxisLabel()->textflags());
            }
        }
        setfont(*ch.Y_AxisLabel());
        for (int i = 1; i <= 10; ++i) {
            const int y = pb - i * tick;
            cv.setColor(cl_black);
            cv.drawLine(QPointF(pl - 4, y), QPointF(pl, y));
            // The label's box hangs below its tick mark and is one tick high; the style's flags
            // decide where the text sits in it.
            text(QRectF(pl - W - 3, y, W, tick), ylabel(i), ch.Y_AxisLabel()->textflags());
        }
        cv.restore();
    }

    // Pie layout.
    int cols = 1, rows = 1, size = 0, extrax = 0, extray = 0, offx = 0, offy = 0, shrink = 0;
    if (!axes) {
        // Puts the pies in a grid as near to a square as their number allows, with the extra
        // column or row along the longer side. Four pies give 2 by 2. In a wide plot five give 3
        // columns and 2 rows, and two give 2 columns, where the test for cols >= nv makes sure
        // there is a single row.
        const double s = std::sqrt(double(nv));
        if (std::floor(s) == s) {
            cols = rows = int(s);
        } else if (plot.cx > plot.cy) {
            cols = int(std::floor(s)) + 1;
            rows = roundpixels(s);
            if (cols >= nv)
                rows = 1;
        } else {
            rows = int(std::floor(s)) + 1;
            cols = roundpixels(s);
            if (rows >= nv)
                cols = 1;
        }
        // A pie takes the largest square its cell can hold, and extrax or extray is what the cell
        // has left over. offx and offy share out the pixels lost in the whole-number division: 401
        // wide with 3 columns gives cells of 133, 2 pixels over and an offset of 1.
        const int cw = plot.cx / cols, chh = plot.cy / rows;
        size = std::min(cw, chh);
        extrax = cw - size;
        extray = chh - size;
        offx = (plot.cx - (size + extrax) * cols) / 2;
        offy = (plot.cy - (size + extray) * rows) / 2;
        // Outside labels need room around the pie. The widest value text of all visible series is
        // used for each pie, so they all end up the same size.
        if (ch.ShowValue && ch.ValuePosition == vpOutside) {
            for (TChartItemsY *s : visible) {
                setfont(*s);
                for (int i = 0; i < s->count(); ++i)
                    shrink = std::max(shrink, textwidth(cv, ch.valuetext(*s, i)));
            }
        }
    }

    // Series.
    int k = 0;
    for (TChartItemsY *s : visible) {
        setfont(*s);
        cv.save();
        setline(*s);
        // A series can hold fewer values than there are X entries, or more; only pairs that exist
        // on both sides are drawn.
        const int n = std::min(nx, s->count());
        const double sum = sums[size_t(k)];
        switch (ch.ChartType) {
        case ctBar: {
            // A slot holds one bar for each visible series, 6 pixels between bars and 6 at either
            // end. For a plot 400 wide, 4 entries and 2 series this is (400 - 18 * 4) / 4 / 2 =
            // 41, and 6 + 41 + 6 + 41 + 6 fills the slot of 100.
            const int bw = roundpixels(double(plot.cx - ((nv - 1) * 6 + 12) * nx) / nx / nv);
            for (int i = 0; i < n; ++i) {
                const int h = roundpixels(s->item(i)->number() * yscale);
                // Bars placed by value are 6 wide and centred on their position. Series with the
                // same X value share that place, the later one covering the earlier.
                QRectF box = ch.X_LabelAsValue()
                                 ? QRectF(pl + roundpixels(xv.item(i)->number() * xscale) - 3, pb - h, 6, h)
                                 : QRectF(pl + i * slot + 6 + k * (bw + 6), pb - h, bw, h);
                if (D > 0)
                    cv.fillRect(box.translated(D, -D), ch.Shadow_Color);
                cv.fillRect(box, s->BackColor);
                pattern(box, s->FillPattern, s->FillColor);
                cv.setColor(s->LineColor);
                // The outline is left open at the bottom, where the axis line is drawn at the end.
                cv.drawPolyline({box.bottomLeft(), box.topLeft(), box.topRight(), box.bottomRight()}, false);
                const QString vt = ch.valuetext(*s, i);
                if (vt.isEmpty())
                    continue;
                const double tw = cv.textExtents(vt).advance, th = cv.textExtents(vt).height();
                if (ch.ValuePosition == vpOutside) {
                    text(QRectF(box.center().x() - tw / 2, box.top() - th, tw, th), vt, 0);
                } else {
                    // The turned text stands tw high and th wide.
                    QRectF tb(box.center().x() - th / 2, box.center().y() - tw / 2, th, tw);
                    // A label longer than the bar is high does not fit inside, so it is moved to
                    // stand on top. With a bar 30 high and a text 50 long, the centred label would
                    // rise 10 above the bar. One that fits gets a white ground to stay readable
                    // over the fill.
                    if (tb.top() < box.top())
                        tb.moveBottom(box.top());
                    else
                        cv.fillRect(tb, cl_white);
                    turnedtext(tb, vt);
                }
            }
            break;
        }
        case ctLine: {
            QVector<QPointF> pts;
            for (int i = 0; i < n; ++i) {
                // Without values on the X axis the point lies at the end of its slot, exactly
                // above the tick mark drawn there.
                const double x = ch.X_LabelAsValue() ? pl + roundpixels(xv.item(i)->number() * xscale)
                                                     : pl + (i + 1) * slot;
                const QPointF p(x, pb - roundpixels(s->item(i)->number() * yscale));
                pts << p;
                const QString vt = ch.valuetext(*s, i);
                if (!vt.isEmpty()) {
                    const double tw = cv.textExtents(vt).advance, th = cv.textExtents(vt).height();
                    text(QRectF(p.x() - tw / 2, p.y() - th, tw, th), vt, 0);
                }
            }
            // Rows need not come in order of X, and the line would then run backwards. Sorting the
            // points by x prevents that, and the stable sort keeps the row order of points with
            // the same x. The labels are already drawn at their own points.
            if (ch.X_LabelAsValue())
                std::stable_sort(pts.begin(), pts.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
            cv.setColor(s->LineColor);
            cv.drawPolyline(pts, false);
            break;
        }
        case ctPie: {
            // The pies fill the grid row by row: with 3 columns, k = 4 is the second pie of the
            // second row.
            const int col = k % cols, row = k / cols;
            QRectF sq(pl + offx + col * (size + extrax) + extrax / 2 + 2, pt + offy + row * (size + extray) + extray / 2 + 2,
                      size - 4, size - 4);
            // The room for the labels is taken off on all four sides, so the square stays a square
            // and the diameter drops by twice the shrink.
            if (shrink > 0)
                sq.adjust(shrink, shrink, -shrink, -shrink);
            const QPointF centre = sq.center();
            const double d = sq.width();
            // Labels wider than half the cell leave no pie to draw. This break leaves only the
            // switch, so restore() and the step of k still take place.
            if (d <= 0)
                break;
            if (D > 0) {
                cv.setColor(ch.Shadow_Color);
                cv.fillEllipse(centre + QPointF(D, -D), d, d);
            }
            double start = 0;
            int drawn = 0;
            for (int i = 0; i < n; ++i) {
                // Each value gets its share of the full circle: 1 out of a sum of 4 is a quarter
                // turn, pi / 2. The first slice starts at the right and the rest follow
                // anticlockwise. If the sum is 0 there are no slices and only the outline is
                // drawn.
                const double extent = sum == 0 ? 0 : s->item(i)->number() / sum * 2 * M_PI;
                if (extent > 0) {
                    // For a pie the series' FillPattern only switches patterns on or off; which
                    // one a slice gets comes from slicepattern().
                    if (s->FillPattern == stb_none) {
                        cv.setColor(slicecolor(drawn));
                        cv.fillArc(centre, d, d, start, extent, true);
                    } else {
                        // The pattern pictures are transparent between their drawn pixels, so a
                        // white slice goes underneath to keep the shadow from showing through.
                        cv.setColor(cl_white);
                        cv.fillArc(centre, d, d, start, extent, true);
                        cv.setBrush(stockbitmap(slicepattern(drawn)));
                        cv.setColor(slicecolor(drawn));
                        cv.fillArc(centre, d, d, start, extent, true);
                        cv.setBrush({});
                    }
                    cv.setColor(s->LineColor);
                    const QPointF a(centre.x() + d / 2 * std::cos(start), centre.y() - d / 2 * std::sin(start));
                    const QPointF b(centre.x() + d / 2 * std::cos(start + extent),
                                    centre.y() - d / 2 * std::sin(start + extent));
                    cv.drawLine(centre, a);
                    cv.drawLine(centre, b);
                    cv.drawArc(centre, d, d, start, extent);
                    // Counts only slices that were drawn, so a value of zero does not use up a
                    // colour and neighbouring slices keep consecutive ones.
                    ++drawn;
                    const QString label = ch.ShowValue ? ch.valuetext(*s, i) + '\n' + xv.item(i)->Text()
                                                       : xv.item(i)->Text();
                    // The label has the value on one line and the X text on the next. Its box is
                    // as wide as the widest line and as high as all lines together.
                    const QStringList lines = label.split('\n');
                    double tw = 0;
                    for (const QString &l : lines)
                        tw = std::max(tw, cv.textExtents(l).advance);
                    const double th = cv.textExtents(QStringLiteral("Xg")).height() * lines.size();
                    QRectF box;
                    placeslicelabel(tw, th, centre.x(), centre.y(), d, start + extent / 2, box);
                    text(box, label, kit::tf_xcentered);
                }
                start += extent;
            }
            // The rim is drawn last and 1 wider than the series' line, which covers the ends of
            // the slice edges.
            cv.setColor(s->LineColor);
            cv.setLineWidthMm(s->LineWidth + 1);
            cv.drawEllipse(centre, d, d);
            break;
        }
        }
        cv.restore();
        // Counts visible series, not all series, so hidden ones leave no gap among the bars or in
        // the pie grid.
        ++k;
    }

    // Axis lines on top.
    if (axes) {
        // Drawn after the series, so no bar covers the axes. The dashes are cleared to keep the
        // lines unbroken.
        cv.save();
        cv.setLineWidthMm(1);
        cv.setDashes({});
        cv.setColor(cl_black);
        cv.drawLine(QPointF(pl - 4, pb), QPointF(pr + 4, pb));
        cv.drawLine(QPointF(pl, pt - 4), QPointF(pl, pb + 4));
        cv.restore();
    }
}

}  // namespace

void TxoCustomChart::paintchart(kit::Canvas &canvas, const RectI &rect)
{
    // The painter changes font, colours and pen as it goes; the outer save() and restore() give
    // the caller's canvas back as it was.
    canvas.save();
    ChartPainter(*this, canvas).paint(rect);
    canvas.restore();
}

// ------------------------------------------------------- bound chart

TxodbCustomChart::TxodbCustomChart()
    : m_xdb(std::make_unique<TdbChartItemsX>()), m_ydb(this)
{
    ChartType = ctBar;
}

const ClassInfo &TxodbCustomChart::staticinfo()
{
    static const ClassInfo info = ClassBuilder<TxodbCustomChart>("TxodbCustomChart", nullptr).build();
    return info;
}

// Returns null when there is no source or no field name, so callers have to test the result.
kit::Field *TxodbCustomChart::xfield() const
{
    if (!m_source || m_xdb->DataField.isEmpty())
        return nullptr;
    return m_source->findField(m_xdb->DataField);
}

void TxodbCustomChart::setX_LabelAsValue(bool on)
{
    if (on == m_labelasvalue)
        return;
    // The field type is checked only when switching on with an open source. Otherwise, or when no
    // field is found, f is null and the setting is taken as it comes. A refused change shows the
    // message and leaves the old setting in place.
    kit::Field *f = on && m_source && m_source->active() ? xfield() : nullptr;
    if (f && !chartnumericfield(f->type())) {
        kit::messagebox(rules::engtext(343), QString());
        return;
    }
    m_labelasvalue = on;
}

// Empties the item lists but keeps the series themselves with their settings.
void TxodbCustomChart::cleardata()
{
    xvalues()->clearitems();
    for (int i = 0; i < series().count(); ++i)
        series().series(i)->clearitems();
}

void TxodbCustomChart::loaddata()
{
    // One series without a field name is enough to count the whole chart as unbound, and the old
    // values are then cleared rather than left on show. A closed source is treated differently
    // below: it returns early and the values loaded before stay.
    bool unbound = !m_source || m_xdb->DataField.isEmpty();
    for (int i = 0; i < m_ydb.count() && !unbound; ++i)
        unbound = m_ydb.series(i)->DataField.isEmpty();
    if (unbound) {
        cleardata();
        return;
    }
    kit::DataSet &ds = *m_source;
    if (!ds.active())
        return;
    const int n = ds.recordCount();
    cleardata();
    // The styles are copied before any value is set, because setValue() formats the text with the
    // format its owner has at that time. The lists were emptied just above, since setcount() on
    // the X values appends.
    xvalues()->assign(*m_xdb);
    xvalues()->setcount(n);
    series().setcount(m_ydb.count());
    std::vector<kit::Field *> yfields;
    for (int i = 0; i < m_ydb.count(); ++i) {
        series().series(i)->assign(*m_ydb.series(i));
        series().series(i)->setcount(n);
        // A name the data set does not know gives null here; the loop below skips that series, and
        // its new items stay unset.
        yfields.push_back(ds.findField(m_ydb.series(i)->DataField));
    }
    kit::Field *xf = ds.findField(m_xdb->DataField);
    auto valueof = [](const kit::Field &f) {
        // A null field is loaded as the number 0, so it gets a formatted text like any other value
        // instead of a blank one.
        return f.isNull() ? rules::EvalValue::int32(0) : fieldtoevalvalue(f);
    };
    // The walk uses the data set's own position and leaves it after the last row read.
    ds.first();
    // The items were created for n rows, so the loop stops there even if the data set still has
    // more to give.
    for (int row = 0; !ds.eof() && row < n; ++row) {
        if (xf)
            xvalues()->item(row)->setValue(valueof(*xf));
        for (size_t i = 0; i < yfields.size(); ++i)
            if (yfields[i])
                series().series(int(i))->item(row)->setValue(valueof(*yfields[i]));
        ds.next();
    }
}

const ClassInfo &TxoCustomChartWidget::staticinfo()
{
    using C = TxoCustomChartWidget;
    static ClassBuilder<C> b("TxoCustomChartWidget", nullptr);
    // ChartType is published first, as the shared settings are meant to follow it.
    static const ClassInfo info = chartsettings(b.enumm("ChartType", kChartType, &C::ChartType)).build();
    return info;
}

// ------------------------------------------------------------- widget

TKelvoChart::TKelvoChart(QWidget *parent) : QWidget(parent), m_chart(std::make_unique<TxoCustomChartWidget>())
{
    setFocusPolicy(Qt::StrongFocus);
}

TKelvoChart::~TKelvoChart() = default;

void TKelvoChart::refreshdata()
{
    kit::DataSet *ds = m_chart->ChartDataSource();
    // Loads only while the data set is in its browse state, as loaddata() moves the current
    // record. In any other state, or without a source, the chart keeps what it shows.
    if (!ds || ds->state() != kit::DataSetState::Browse)
        return;
    m_chart->loaddata();
    update();
}

void TKelvoChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterCanvas canvas(painter);
    // Paints from the items already loaded, so a repaint or a new size costs no trip to the data
    // set.
    m_chart->paintchart(canvas, {0, 0, width(), height()});
}

void TKelvoChart::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A click counts only if the left button is released inside the widget, which lets the user
    // back out by dragging away. In design mode the chart type stays as it is.
    if (designing || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Goes through the three types in a circle: 0, 1, 2 and back to 0. The loaded values serve all
    // of them, so a repaint is enough, and the signal carries the new type.
    m_chart->ChartType = chartty((int(m_chart->ChartType) + 1) % 3);
    update();
    emit charttypeclicked(int(m_chart->ChartType));
}

}  // namespace kelvo
