#pragma once
// kit::Canvas: the drawing surface that report pages, cells, barcodes and
// charts paint on. One interface for every target: the printer's cairo
// context (PDF, PostScript, printer jobs), an image in memory (PNG pages,
// preview), so whatever paints on a canvas prints unchanged.
//
// Units: one canvas unit is one page pixel. pixelsPerMm() tells how many
// canvas units make a millimetre on the target (72 / 25.4 when one unit is
// one point); line widths given in millimetres go through it.
//
// State: colour, line width, cap and join style, dashes, font, brush and
// clip are the current drawing state; save() pushes it, restore() pops it
// (a restore without a save does nothing).
//
// Colours are the kit's colour values (colorty): plain 0x00RRGGBB values
// plus a few special values. cl_none and cl_transparent paint nothing.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace kit {

using colorty = std::uint32_t;

// Plain RGB colours: 0x00RRGGBB.
constexpr colorty cl_black = 0x000000;
constexpr colorty cl_white = 0xffffff;
constexpr colorty cl_red = 0xff0000;
constexpr colorty cl_green = 0x00ff00;
constexpr colorty cl_blue = 0x0000ff;
constexpr colorty cl_yellow = 0xffff00;
constexpr colorty cl_cyan = 0x00ffff;
constexpr colorty cl_magenta = 0xff00ff;
constexpr colorty cl_dkgray = 0x808080;
constexpr colorty cl_gray = 0xa0a0a0;
constexpr colorty cl_ltgray = 0xc0c0c0;
constexpr colorty cl_dkred = 0x800000;
constexpr colorty cl_dkgreen = 0x008000;
constexpr colorty cl_dkblue = 0x000080;
constexpr colorty cl_dkyellow = 0x808000;
constexpr colorty cl_dkcyan = 0x008080;
constexpr colorty cl_dkmagenta = 0x800080;
// Special values (high byte 0x80): nothing is painted in them.
constexpr colorty cl_none = 0x80000000;
constexpr colorty cl_default = 0x80000001;
constexpr colorty cl_transparent = 0x80000002;
// The page or widget background, and the default text colour.
constexpr colorty cl_background = 0x80000003;
constexpr colorty cl_text = 0x80000004;

// True for a colour that paints nothing (cl_none, cl_transparent).
bool isInvisibleColor(colorty c);
// The RGB a colour paints in (special values: cl_background is white,
// cl_text and cl_default black; invisible colours give black).
void colorToRgb(colorty c, int &red, int &green, int &blue);
// "cl_black" ... for the named values; other values as "$RRGGBB" hexadecimal.
QString colorName(colorty c);
// Reads what colorName writes (names without regard to case, "$RRGGBB",
// "0xRRGGBB" or a decimal number). ok is false for a text that is neither.
colorty colorFromName(const QString &text, bool *ok = nullptr);

enum capstylety { cs_butt, cs_round, cs_projecting };
enum joinstylety { js_miter, js_round, js_bevel };

enum FontStyle : unsigned {
    fs_bold = 1,
    fs_italic = 2,
    fs_underline = 4,
    fs_strikeout = 8,
};

struct FontInfo {
    QString name;          // family; empty takes the canvas's default ("sans-serif")
    double height = 14;    // in canvas units (pixels)
    unsigned style = 0;    // FontStyle bits
    colorty color = cl_black;
    double rotation = 0;   // radians, counter-clockwise
};

// Text placement in a box (drawText).
enum TextFlag : unsigned {
    tf_left = 0,
    tf_right = 1,
    tf_xcentered = 2,
    tf_top = 0,
    tf_bottom = 4,
    tf_ycentered = 8,
    tf_wordbreak = 16, // break lines at blanks to fit the box width
    tf_clip = 32,      // clip the text to the box
    tf_singleline = 64, // line breaks in the text are blanks
    // A line wider than the box is cut and marked with an ellipsis at its
    // end (right) or at its start (left).
    tf_ellipsisright = 128,
    tf_ellipsisleft = 256
};

struct TextExtents {
    double width = 0;   // ink width
    double advance = 0; // where the next text would start
    double ascent = 0;  // of the font, above the baseline
    double descent = 0; // of the font, below the baseline
    double height() const { return ascent + descent; }
};

// How drawImage fits the source into the destination.
enum ImageAlign : unsigned {
    ia_none = 0,       // 1:1, cut to the destination
    ia_stretchx = 1,   // stretch to the destination width
    ia_stretchy = 2,   // stretch to the destination height
    ia_stretch = 3,    // both (the picture is distorted)
    ia_fit = 4         // both axes take the larger factor, cut to the destination
};

class Canvas {
public:
    virtual ~Canvas();

    // Canvas units per millimetre on the target.
    virtual double pixelsPerMm() const { return ppmm_; }
    virtual void setPixelsPerMm(double value) { ppmm_ = value > 0 ? value : ppmm_; }
    // False while the canvas has no drawing target: every drawing is ignored.
    virtual bool isActive() const = 0;

    virtual void save() = 0;
    virtual void restore() = 0;

    // Pen and fill colour of the following drawings.
    virtual void setColor(colorty color) = 0;
    // Line width in canvas units; 0 is the finest line the target draws.
    virtual void setLineWidth(double pixels) = 0;
    // Line width in millimetres of the target.
    void setLineWidthMm(double mm) { setLineWidth(mm * pixelsPerMm()); }
    virtual void setCapStyle(capstylety style) = 0;
    virtual void setJoinStyle(joinstylety style) = 0;
    // Lengths in canvas units, drawn and skipped alternately; a trailing 0 is
    // dropped; empty: a solid line.
    virtual void setDashes(const QVector<double> &lengths) = 0;
    virtual void setFont(const FontInfo &font) = 0;
    // A brush picture repeated over fills (hatch patterns): its dark opaque
    // pixels are painted in the current colour, the others are left alone.
    // A null image returns to plain fills.
    virtual void setBrush(const QImage &pattern) = 0;

    // Clipping to a rectangle, intersected with the current clip; clearClip
    // removes every clip of the current state level.
    virtual void setClipRect(const QRectF &rect) = 0;
    virtual void clearClip() = 0;
    // Moves the origin of the following drawings (within the state level).
    virtual void translate(double dx, double dy) = 0;

    // Lines in the current pen.
    virtual void drawLine(const QPointF &from, const QPointF &to) = 0;
    virtual void drawPolyline(const QVector<QPointF> &points, bool closed = false) = 0;
    // Each pair of points is a segment of its own.
    virtual void drawLineSegments(const QVector<QPointF> &points) = 0;
    virtual void drawRect(const QRectF &rect) = 0;
    // Ellipses by centre, width and height; angles in radians,
    // counter-clockwise from three o'clock.
    virtual void drawEllipse(const QPointF &centre, double width, double height) = 0;
    virtual void drawArc(const QPointF &centre, double width, double height, double start,
                         double extent) = 0;

    // Fills in the current colour (or brush).
    virtual void fillRect(const QRectF &rect) = 0;
    void fillRect(const QRectF &rect, colorty color);
    virtual void fillPolygon(const QVector<QPointF> &points) = 0;
    virtual void fillEllipse(const QPointF &centre, double width, double height) = 0;
    // pie: with the centre; else a chord.
    virtual void fillArc(const QPointF &centre, double width, double height, double start,
                         double extent, bool pie) = 0;

    // Text in the current font and the font's colour, from the baseline start.
    virtual void drawString(const QPointF &baseline, const QString &text) = 0;
    virtual TextExtents textExtents(const QString &text) = 0;
    // Text laid out in a box by the flags (alignment, line breaks, clip).
    // Lines are split at line breaks and, with tf_wordbreak, at blanks.
    virtual void drawText(const QRectF &box, const QString &text, unsigned flags);

    // A picture into the destination; with a mask (of the picture's size),
    // only the pixels where the mask is light are painted.
    virtual void drawImage(const QRectF &dest, const QImage &image, unsigned align = ia_stretch,
                           const QImage &mask = {}) = 0;

    // Lays text out as drawText would: the lines of a box of the given width
    // (with an ellipsis flag, every line cut to the width).
    QStringList layoutLines(const QString &text, double width, unsigned flags);
    // One line cut to the width with an ellipsis as the flags ask: the line
    // itself when it fits or no ellipsis flag is set; the ellipsis alone
    // ("\u2026") when nothing more fits; empty when not even that fits.
    QString elideLine(const QString &line, double width, unsigned flags);

protected:
    double ppmm_ = 72.0 / 25.4;
};

} // namespace kit
