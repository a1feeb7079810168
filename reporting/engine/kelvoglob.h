// The rendered-page store of a report run and its painter: every output
// page is a display list of filled rectangles, pictures, text boxes with
// their border lines and an optional page image, all in page pixels (one
// pixel is one point at 72 pixels per inch). Rows print into it while a
// report is built; the preview and every output paint it through a canvas.
#pragma once

#include "kit/canvas.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class QBrush;
class QPainter;

namespace kelvo {

// ---------------------------------------------------------------- errors

// A failure a user should read: loading a template, building a report.
class KelvoError : public std::runtime_error
{
public:
    explicit KelvoError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// ---------------------------------------------------------------- colours

// The kit's colour values (0x00RRGGBB or a special value).
using kit::colorty;
using kit::cl_black;
using kit::cl_white;
using kit::cl_red;
using kit::cl_green;
using kit::cl_blue;
using kit::cl_yellow;
using kit::cl_cyan;
using kit::cl_magenta;
using kit::cl_ltgray;
using kit::cl_gray;
using kit::cl_dkgray;
using kit::cl_dkred;
using kit::cl_dkgreen;
using kit::cl_dkblue;
using kit::cl_dkyellow;
using kit::cl_dkcyan;
using kit::cl_dkmagenta;
using kit::cl_none;
using kit::cl_transparent;
// An invalid colour (what a colour editor gives for "no choice"); cells store
// it as cl_none or cl_black.
constexpr colorty cl_invalid = 0x800000ff;

bool colorpainted(colorty c);  // not cl_none, cl_transparent or cl_invalid
// Name of a named colour ("cl_black"), empty for others.
QString colorname(colorty c);
bool colorfromname(const QString &name, colorty &c);  // names only, case-insensitive

// ------------------------------------------------------------- geometry

struct RectI {
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const RectI &o) const { return x == o.x && y == o.y && cx == o.cx && cy == o.cy; }
};
struct PointI {
    int32_t x = 0, y = 0;
    bool operator==(const PointI &o) const { return x == o.x && y == o.y; }
};

// round(v) with ties to even, the rounding of every length into pixels.
int roundpixels(double v);

// ------------------------------------------------------- line and text kinds

using kit::capstylety;
using kit::cs_butt;
using kit::cs_round;
using kit::cs_projecting;
enum linestylety { ls_Solid, ls_Dash, ls_Dot, ls_Dash_Dot, ls_Dash_Dot_Dot };
enum rawfontty { rfNormal, rfCourier, rfRoman, rfCondensed, rfExpanded, rfDoubleHeight };

// The drawn and skipped lengths of a line style, in pixels.
std::vector<double> dashpattern(linestylety style);

// Text flags of a text box.
enum textflag : uint32_t {
    tf_xcentered = 1 << 0,
    tf_right = 1 << 1,
    tf_ycentered = 1 << 2,
    tf_bottom = 1 << 3,
    tf_wordbreak = 1 << 4,
    tf_softhyphen = 1 << 5,
    tf_tabtospace = 1 << 6,
    tf_rotate90 = 1 << 7,
    tf_rotate180 = 1 << 8,
    tf_ellipseleft = 1 << 9,
    tf_ellipseright = 1 << 10,
};

using kit::fs_bold;
using kit::fs_italic;
using kit::fs_underline;
using kit::fs_strikeout;

// -------------------------------------------------------------- records

struct reprectinfoty {
    RectI rect;
    colorty color = cl_none;
};

struct repbitmapinfoty {
    RectI rect;
    QImage image;
    colorty color = cl_none;
    uint32_t alignment = 0;  // placement of the image in the rectangle (image alignment bits)
};

struct borderinfoty {
    double width = 0;  // report unit
    colorty color = cl_black;
    capstylety capstyle = cs_butt;
    linestylety linestyle = ls_Solid;
    PointI start, end;
};

// One cell of a printed row.
// What a printed cell's text shows: a text, a number or a date (and time).
enum tabvaluekindty { tvk_text = 0, tvk_number = 1, tvk_date = 2 };

struct tabinfoty {
    QString text;
    // The value behind the text, for outputs that keep numbers and dates
    // as such: its kind, the number (a date as days since 30 December 1899)
    // and the display format the text was written with (empty: general).
    int valuekind = tvk_text;
    double value = 0;
    QString format;
    RectI textrect;
    uint32_t textflags = 0;
    colorty fontcolor = cl_black;
    QString fontname;
    int fontheight = 0;
    uint32_t fontstyle = 0;
    rawfontty rawfont = rfNormal;
    int rawposinchar = 0;
    int rawwidthinchar = 0;
    borderinfoty left, right, top, bottom;
};

// One printed row: every cell (hidden ones as empty entries).
struct reptabinfoty {
    std::vector<tabinfoty> tabs;
    int rawemptylinesbelow = 0;
};

class TxoCustomChart;

class tmetapage
{
public:
    QImage pageimage;
    colorty pageimagecolor = cl_none;
    RectI pageimagerect;
    std::vector<reptabinfoty> textrows;
    std::vector<reprectinfoty> rowrects;
    std::vector<reprectinfoty> cellrects;
    std::vector<repbitmapinfoty> pictures;
    std::vector<repbitmapinfoty> barcodes;
    int pagewidth = 0;
    int pageheight = 0;
    // At most one chart, painted last into its rectangle.
    std::shared_ptr<TxoCustomChart> chart;
    RectI chartrect;
    void setpagechart(std::unique_ptr<TxoCustomChart> c, const RectI &rect);

    // Every text of the page, row by row, cells joined by a tab (tests,
    // search, text outputs).
    QStringList texts() const;
};

using tmetapages = std::vector<tmetapage>;

reprectinfoty makerectinfo(const RectI &rect, colorty color);
void freemetapages(tmetapages &pages);

// ---------------------------------------------------------------- painter

// Draws one page of the store at a zoom factor onto a canvas (the screen,
// a picture, the printer's surfaces).
void paintmetapage(kit::Canvas &canvas, int pageindex, double zoom, const tmetapages &pages);

// A canvas over a QPainter (the screen and pictures).
class QPainterCanvas : public kit::Canvas
{
public:
    explicit QPainterCanvas(QPainter &painter);
    ~QPainterCanvas() override;
    bool isActive() const override { return true; }
    void save() override;
    void restore() override;
    void setColor(colorty color) override { m_color = color; }
    void setLineWidth(double pixels) override { m_linewidth = pixels; }
    void setCapStyle(capstylety style) override { m_cap = style; }
    void setJoinStyle(kit::joinstylety style) override { m_join = style; }
    void setDashes(const QVector<double> &lengths) override { m_dashes = lengths; }
    void setFont(const kit::FontInfo &font) override;
    void setBrush(const QImage &pattern) override;
    void setClipRect(const QRectF &rect) override;
    void clearClip() override;
    void translate(double dx, double dy) override;
    void drawLine(const QPointF &from, const QPointF &to) override;
    void drawPolyline(const QVector<QPointF> &points, bool closed) override;
    void drawLineSegments(const QVector<QPointF> &points) override;
    void drawRect(const QRectF &rect) override;
    void drawEllipse(const QPointF &centre, double width, double height) override;
    void drawArc(const QPointF &centre, double width, double height, double start, double extent) override;
    using kit::Canvas::fillRect;
    void fillRect(const QRectF &rect) override;
    void fillPolygon(const QVector<QPointF> &points) override;
    void fillEllipse(const QPointF &centre, double width, double height) override;
    void fillArc(const QPointF &centre, double width, double height, double start, double extent,
                 bool pie) override;
    void drawString(const QPointF &baseline, const QString &text) override;
    kit::TextExtents textExtents(const QString &text) override;
    void drawImage(const QRectF &dest, const QImage &image, unsigned align, const QImage &mask) override;

private:
    void applypen();
    void applyfill();
    QBrush fillbrush() const;
    QPainter &m_painter;
    QImage m_pattern;
    colorty m_color = cl_black;
    double m_linewidth = 0;
    capstylety m_cap = cs_butt;
    kit::joinstylety m_join = kit::js_miter;
    QVector<double> m_dashes;
    kit::FontInfo m_font;
    struct State {
        colorty color;
        double linewidth;
        capstylety cap;
        kit::joinstylety join;
        QVector<double> dashes;
        kit::FontInfo font;
        QImage pattern;
    };
    std::vector<State> m_stack;
};

// A page of the store painted into a picture (white paper) at a zoom.
QImage renderpageimage(const tmetapages &pages, int pageindex, double zoom = 1.0);

}  // namespace kelvo
