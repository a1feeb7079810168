/*
 * Paints stored report pages onto a drawing canvas and provides a canvas that draws through
 * QPainter. The page painter works in page pixels, scales them by the zoom as it goes, and hands
 * fonts, colours, lines and images to the canvas interface, so it does not depend on Qt painting
 * itself. The QPainter canvas keeps the current colour, line style, font and fill pattern in its
 * own members and turns them into a pen or brush when a shape is drawn. Rendering a page to an
 * image joins the two: a white image, a painter on it, the canvas around the painter, then the
 * page painter. Small helpers for colours, rounding, dashes and page text serve both halves.
 */
#include "reporting/engine/kelvoglob.h"

#include "reporting/engine/kelvochart.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <limits>

namespace kelvo {

namespace {

QColor qcolor(colorty c)
{
    int r, g, b;
    kit::colorToRgb(c, r, g, b);
    return QColor::fromRgb(r, g, b);
}

RectI zoomed(const RectI &r, double zoom)
{
    // At zoom 1.0 the stored coordinates pass through untouched. Otherwise position and size are
    // rounded separately, so the right edge is the sum of two rounded values, not the rounded edge
    // itself.
    if (zoom == 1.0)
        return r;
    return {roundpixels(r.x * zoom), roundpixels(r.y * zoom), roundpixels(r.cx * zoom), roundpixels(r.cy * zoom)};
}

PointI zoomed(const PointI &p, double zoom)
{
    if (zoom == 1.0)
        return p;
    return {roundpixels(p.x * zoom), roundpixels(p.y * zoom)};
}

QRectF qrect(const RectI &r) { return QRectF(r.x, r.y, r.cx, r.cy); }

// A cell's picture or barcode in its box. Stretching bits (al_stretchx 128,
// al_stretchy 256, al_fit 512) scale it to the box; without them it keeps its
// own size and proportions, placed by al_xcentered 2 / al_right 4 and
// al_ycentered 16 / al_bottom 32 (else at the top left) and cut to the box.
// A zoom scales the placed picture as a whole.
void drawcellimage(kit::Canvas &canvas, const RectI &rect, const QImage &image, uint32_t alignment,
                   double zoom)
{
    if (alignment & (128 | 256 | 512)) {
        unsigned a = kit::ia_none;
        if (alignment & 128)
            a |= kit::ia_stretchx;
        if (alignment & 256)
            a |= kit::ia_stretchy;
        // Fit replaces the two stretch bits instead of joining them, so it wins when several are
        // set.
        if (alignment & 512)
            a = kit::ia_fit;
        canvas.drawImage(qrect(zoomed(rect, zoom)), image, a);
        return;
    }
    // Offset of the picture in the box along one axis (negative when the
    // picture is larger and centred or right-aligned).
    auto place = [](int box, int size, bool centred, bool far) {
        // Centring wins over the far edge when both bits are set. A picture 140 wide in a box of
        // 100 gives -20 centred and -40 right-aligned; one 40 wide, right-aligned, gives 60.
        return centred ? (box - size) / 2 : far ? box - size : 0;
    };
    const int dx = place(rect.cx, image.width(), alignment & 2, alignment & 4);
    const int dy = place(rect.cy, image.height(), alignment & 16, alignment & 32);
    // The part of the picture inside the box.
    const int sx = std::max(0, -dx), sy = std::max(0, -dy);
    // A negative offset cuts the start of the picture, a positive one uses up room in the box. For
    // 140 centred in 100, dx is -20, sx is 20 and w is min(120, 100) = 100, so columns 20 to 119
    // are shown.
    const int w = std::min(image.width() - sx, rect.cx - std::max(0, dx));
    const int h = std::min(image.height() - sy, rect.cy - std::max(0, dy));
    // Nothing is left to show, for instance in a box without width or height; copying a part of
    // that size would make no sense.
    if (w <= 0 || h <= 0)
        return;
    // A picture that lies wholly inside the box is used as it is, which saves a pixel copy.
    const QImage part = (sx == 0 && sy == 0 && w == image.width() && h == image.height())
                            ? image
                            : image.copy(sx, sy, w, h);
    // The target has the size of the cut part, so at zoom 1.0 the stretch below draws it pixel for
    // pixel; at other zooms only this rectangle grows or shrinks.
    const RectI dest{rect.x + std::max(0, dx), rect.y + std::max(0, dy), w, h};
    canvas.drawImage(qrect(zoomed(dest, zoom)), part, kit::ia_stretch);
}

}  // namespace

// The common test for whether a colour leaves any mark. Texts, pens and fills here check it and
// draw nothing otherwise.
bool colorpainted(colorty c) { return !kit::isInvisibleColor(c) && c != cl_invalid; }

// Gives back only names that begin with "cl_"; for a colour the toolkit names in another way the
// result is an empty string.
QString colorname(colorty c)
{
    const QString n = kit::colorName(c);
    return n.startsWith(QLatin1String("cl_")) ? n : QString();
}

// Accepts the "cl_" prefix in any letter case. On an unknown name it returns false and leaves c as
// it was, so a caller can preset a default.
bool colorfromname(const QString &name, colorty &c)
{
    if (!name.startsWith(QLatin1String("cl_"), Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const colorty v = kit::colorFromName(name, &ok);
    if (ok)
        c = v;
    return ok;
}

int roundpixels(double v)
{
    // A length no page holds still gives a pixel count, the nearest one an
    // int can hold (nothing: for no number at all).
    if (std::isnan(v))
        return 0;
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // The limits are tested before the cast because converting a double outside the range of int
    // is undefined.
    const double r = std::nearbyint(v);
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

// Lengths alternate between drawn and blank, so {6, 3} draws 6 and skips 3. An empty list means an
// unbroken line.
std::vector<double> dashpattern(linestylety style)
{
    switch (style) {
    case ls_Dash: return {6, 3};
    case ls_Dot: return {1, 3};
    case ls_Dash_Dot: return {6, 3, 1, 3};
    case ls_Dash_Dot_Dot: return {6, 3, 1, 3, 1, 3};
    case ls_Solid: break;
    }
    return {};
}

// One string per text row, its cells joined by tabs. Empty cells are kept, so the cell after an
// empty one still has its tab position: "a", "", "b" gives two tabs between a and b.
QStringList tmetapage::texts() const
{
    QStringList out;
    for (const auto &row : textrows) {
        QStringList cells;
        for (const auto &t : row.tabs)
            cells << t.text;
        out << cells.join('\t');
    }
    return out;
}

// The page takes over the chart, and one it held before is released. With a null pointer the page
// has no chart and painting skips it.
void tmetapage::setpagechart(std::unique_ptr<TxoCustomChart> c, const RectI &rect)
{
    chart = std::move(c);
    chartrect = rect;
}

reprectinfoty makerectinfo(const RectI &rect, colorty color) { return {rect, color}; }

void freemetapages(tmetapages &pages)
{
    // Removes pages from the back, so they are destroyed last to first and the container ends up
    // empty but usable.
    while (!pages.empty())
        pages.pop_back();
}

// ---------------------------------------------------------------- painter

void paintmetapage(kit::Canvas &canvas, int pageindex, double zoom, const tmetapages &pages)
{
    // An index outside the pages draws nothing and is no error.
    if (pages.empty() || pageindex < 0 || size_t(pageindex) >= pages.size())
        return;
    const tmetapage &page = pages[size_t(pageindex)];
    // The order of the steps from here on is the stacking order: page image, row backgrounds, cell
    // backgrounds, pictures, barcodes, texts with their borders, and the chart on top. Moving a
    // fill further down would cover what was drawn before it.
    if (!page.pageimage.isNull())
        canvas.drawImage(qrect(zoomed(page.pageimagerect, zoom)), page.pageimage, kit::ia_stretch);
    for (const auto &r : page.rowrects)
        canvas.fillRect(qrect(zoomed(r.rect, zoom)), r.color);
    for (const auto &r : page.cellrects)
        canvas.fillRect(qrect(zoomed(r.rect, zoom)), r.color);
    for (const auto &p : page.pictures)
        if (!p.image.isNull())
            drawcellimage(canvas, p.rect, p.image, p.alignment, zoom);
    for (const auto &p : page.barcodes)
        if (!p.image.isNull())
            drawcellimage(canvas, p.rect, p.image, p.alignment, zoom);
    for (const auto &row : page.textrows) {
        for (const auto &t : row.tabs) {
            // Only the text depends on this test; the borders below are drawn for empty cells too.
            if (!t.text.isEmpty() && colorpainted(t.fontcolor)) {
                kit::FontInfo f;
                f.name = t.fontname;
                f.height = zoom == 1.0 ? t.fontheight : roundpixels(t.fontheight * zoom);
                f.style = t.fontstyle;
                f.color = t.fontcolor;
                // Quarter turn wins over half turn if both bits are set. The angle is in radians
                // and travels with the font, not with the text flags.
                if (t.textflags & tf_rotate90)
                    f.rotation = M_PI / 2;
                else if (t.textflags & tf_rotate180)
                    f.rotation = M_PI;
                canvas.setFont(f);
                // The page's own flag bits are translated one by one into the toolkit's. Where two
                // exclude each other the first test wins: right over centred, bottom over centred,
                // left ellipsis over right.
                unsigned flags = kit::tf_singleline;
                if (t.textflags & tf_right)
                    flags |= kit::tf_right;
                else if (t.textflags & tf_xcentered)
                    flags |= kit::tf_xcentered;
                if (t.textflags & tf_bottom)
                    flags |= kit::tf_bottom;
                else if (t.textflags & tf_ycentered)
                    flags |= kit::tf_ycentered;
                // Word wrapping has to take the single-line bit out again, since the flags start
                // with it set.
                if (t.textflags & tf_wordbreak)
                    flags = (flags & ~unsigned(kit::tf_singleline)) | kit::tf_wordbreak;
                if (t.textflags & tf_ellipseleft)
                    flags |= kit::tf_ellipsisleft;
                else if (t.textflags & tf_ellipseright)
                    flags |= kit::tf_ellipsisright;
                // The replacement works on a copy, as the stored page is const and may be painted
                // again.
                QString text = t.text;
                if (t.textflags & tf_tabtospace)
                    text.replace('\t', ' ');
                canvas.drawText(qrect(zoomed(t.textrect, zoom)), text, flags);
            }
            for (const borderinfoty *b : {&t.left, &t.top, &t.right, &t.bottom}) {
                if (b->width <= 0)
                    continue;
                // Width, cap, dashes and colour of a border hold only until the matching restore,
                // so they do not leak into the next border or cell.
                canvas.save();
                canvas.setLineWidthMm(b->width * zoom);
                canvas.setCapStyle(b->capstyle);
                const std::vector<double> d = dashpattern(b->linestyle);
                canvas.setDashes(QVector<double>(d.begin(), d.end()));
                canvas.setColor(b->color);
                const PointI a = zoomed(b->start, zoom), e = zoomed(b->end, zoom);
                canvas.drawLine(QPointF(a.x, a.y), QPointF(e.x, e.y));
                canvas.restore();
            }
        }
    }
    if (page.chart) {
        // The scale must be set before painting, and it stays on the chart afterwards. Painting
        // therefore changes the chart object although the page is const.
        page.chart->scale = zoom;
        page.chart->paintchart(canvas, zoomed(page.chartrect, zoom));
    }
}

// ---------------------------------------------------------- QPainter canvas

QPainterCanvas::QPainterCanvas(QPainter &painter) : m_painter(painter) {}
QPainterCanvas::~QPainterCanvas() = default;

void QPainterCanvas::save()
{
    // The canvas state and QPainter's state are saved side by side. QPainter does not know the
    // members pushed here, and they do not cover its clip and transform.
    m_stack.push_back({m_color, m_linewidth, m_cap, m_join, m_dashes, m_font, m_pattern});
    m_painter.save();
}

void QPainterCanvas::restore()
{
    // A restore without a matching save is ignored for both stacks, which keeps them at the same
    // depth.
    if (m_stack.empty())
        return;
    const State &s = m_stack.back();
    m_color = s.color;
    m_linewidth = s.linewidth;
    m_cap = s.cap;
    m_join = s.join;
    m_dashes = s.dashes;
    m_font = s.font;
    m_pattern = s.pattern;
    // s refers to the top entry, so the entry may go only after its fields have been copied.
    m_stack.pop_back();
    m_painter.restore();
}

void QPainterCanvas::setFont(const kit::FontInfo &font)
{
    // The whole font is kept because QFont holds neither colour nor rotation; drawString takes
    // both from here.
    m_font = font;
    QFont f(font.name.isEmpty() ? QStringLiteral("sans-serif") : font.name);
    // Qt refuses pixel sizes of zero or less, so tiny heights, as in a strongly reduced page,
    // become 1.
    f.setPixelSize(std::max(1, int(std::lround(font.height))));
    f.setBold(font.style & kit::fs_bold);
    f.setItalic(font.style & kit::fs_italic);
    f.setUnderline(font.style & kit::fs_underline);
    f.setStrikeOut(font.style & kit::fs_strikeout);
    m_painter.setFont(f);
}

// A new rectangle only narrows the clip in force. clearClip switches clipping off altogether; it
// does not go back to the previous rectangle.
void QPainterCanvas::setClipRect(const QRectF &rect) { m_painter.setClipRect(rect, Qt::IntersectClip); }
void QPainterCanvas::clearClip() { m_painter.setClipping(false); }
void QPainterCanvas::translate(double dx, double dy) { m_painter.translate(dx, dy); }

// Builds the outline pen from the current members just before a line or outline is drawn, so
// setters need not touch the painter. It also clears the brush, so closed shapes are not filled.
void QPainterCanvas::applypen()
{
    QPen pen(qcolor(m_color));
    pen.setWidthF(m_linewidth);
    pen.setCapStyle(m_cap == cs_round ? Qt::RoundCap : m_cap == cs_projecting ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(m_join == kit::js_round ? Qt::RoundJoin : m_join == kit::js_bevel ? Qt::BevelJoin : Qt::MiterJoin);
    // Dashes need a width above zero because they are divided by it. With width 2, {6, 3} becomes
    // {3, 1.5}, which Qt multiplies back to 6 and 3.
    if (!m_dashes.isEmpty() && m_linewidth > 0) {
        QList<qreal> pattern;
        for (double d : m_dashes)
            pattern << d / m_linewidth;  // Qt measures dashes in pen widths
        // Qt expects dash and gap in pairs, so an odd list repeats its last entry: {1, 2, 3}
        // becomes {1, 2, 3, 3}.
        if (pattern.size() % 2)
            pattern << pattern.back();
        pen.setDashPattern(pattern);
    }
    m_painter.setPen(colorpainted(m_color) ? pen : QPen(Qt::NoPen));
    m_painter.setBrush(Qt::NoBrush);
}

// Only stores the pattern; fillbrush reads it at the next fill. A null image goes back to plain
// colour.
void QPainterCanvas::setBrush(const QImage &pattern)
{
    m_pattern = pattern;
}

QBrush QPainterCanvas::fillbrush() const
{
    if (!colorpainted(m_color))
        return QBrush(Qt::NoBrush);
    if (m_pattern.isNull())
        return QBrush(qcolor(m_color));
    // The pattern's dark opaque pixels in the current colour, the rest clear.
    QImage tile(m_pattern.size(), QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    const QRgb c = qcolor(m_color).rgb();
    for (int y = 0; y < m_pattern.height(); ++y)
        for (int x = 0; x < m_pattern.width(); ++x) {
            const QRgb p = m_pattern.pixel(x, y);
            // A pixel counts as set when its alpha is at least 128 and its grey value is below
            // 128. It gets the colour fully opaque, so light or see-through pixels let the
            // background show.
            if (qAlpha(p) >= 128 && qGray(p) < 128)
                tile.setPixel(x, y, c);
        }
    return QBrush(tile);
}

void QPainterCanvas::applyfill()
{
    // No pen, so a filled shape gets no outline from an earlier drawing call.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(fillbrush());
}

void QPainterCanvas::drawLine(const QPointF &from, const QPointF &to)
{
    applypen();
    m_painter.drawLine(from, to);
}

void QPainterCanvas::drawPolyline(const QVector<QPointF> &points, bool closed)
{
    applypen();
    // Closing goes through drawPolygon, which joins the last point to the first; the empty brush
    // from applypen keeps the inside unpainted.
    if (closed)
        m_painter.drawPolygon(points.data(), int(points.size()));
    else
        m_painter.drawPolyline(points.data(), int(points.size()));
}

void QPainterCanvas::drawLineSegments(const QVector<QPointF> &points)
{
    applypen();
    // Points are taken in separate pairs, and a last point without a partner is ignored: five
    // points give two lines.
    for (int i = 0; i + 1 < points.size(); i += 2)
        m_painter.drawLine(points[i], points[i + 1]);
}

void QPainterCanvas::drawRect(const QRectF &rect)
{
    applypen();
    m_painter.drawRect(rect);
}

void QPainterCanvas::drawEllipse(const QPointF &c, double w, double h)
{
    applypen();
    // The canvas passes full width and height, Qt wants radii, hence the halves.
    m_painter.drawEllipse(c, w / 2, h / 2);
}

void QPainterCanvas::drawArc(const QPointF &c, double w, double h, double start, double extent)
{
    applypen();
    // Angles come in radians and Qt counts in sixteenths of a degree, so pi/2 becomes 90 degrees
    // or 1440 units. Positive extents run counter-clockwise.
    m_painter.drawArc(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), int(start * 180 / M_PI * 16),
                      int(extent * 180 / M_PI * 16));
}

void QPainterCanvas::fillRect(const QRectF &rect)
{
    if (colorpainted(m_color))
        m_painter.fillRect(rect, fillbrush());
}

void QPainterCanvas::fillPolygon(const QVector<QPointF> &points)
{
    applyfill();
    m_painter.drawPolygon(points.data(), int(points.size()));
}

void QPainterCanvas::fillEllipse(const QPointF &c, double w, double h)
{
    applyfill();
    m_painter.drawEllipse(c, w / 2, h / 2);
}

void QPainterCanvas::fillArc(const QPointF &c, double w, double h, double start, double extent, bool pie)
{
    applyfill();
    const QRectF r(c.x() - w / 2, c.y() - h / 2, w, h);
    const int a = int(start * 180 / M_PI * 16), e = int(extent * 180 / M_PI * 16);
    // A pie closes the arc through the centre, a chord closes it straight from end to end.
    if (pie)
        m_painter.drawPie(r, a, e);
    else
        m_painter.drawChord(r, a, e);
}

void QPainterCanvas::drawString(const QPointF &baseline, const QString &text)
{
    if (!colorpainted(m_font.color))
        return;
    // Text uses the font's colour, not the current drawing colour. The pen and rotation are set
    // inside save and restore so that later drawing is unaffected.
    m_painter.save();
    m_painter.setPen(qcolor(m_font.color));
    if (m_font.rotation != 0) {
        // Moving the origin to the baseline point makes the text turn around its own start. Qt
        // turns clockwise for positive angles, so the sign is flipped: a rotation of pi/2 runs the
        // text upwards.
        m_painter.translate(baseline);
        m_painter.rotate(-m_font.rotation * 180 / M_PI);
        m_painter.drawText(QPointF(0, 0), text);
    } else {
        m_painter.drawText(baseline, text);
    }
    m_painter.restore();
}

kit::TextExtents QPainterCanvas::textExtents(const QString &text)
{
    // Measures with the font now set on the painter, so setFont has to come first. Rotation is not
    // taken into account.
    const QFontMetricsF fm(m_painter.font());
    kit::TextExtents e;
    e.width = fm.boundingRect(text).width();
    e.advance = fm.horizontalAdvance(text);
    e.ascent = fm.ascent();
    e.descent = fm.descent();
    return e;
}

void QPainterCanvas::drawImage(const QRectF &dest, const QImage &image, unsigned align, const QImage &mask)
{
    Q_UNUSED(mask);
    if (align == kit::ia_stretch) {
        m_painter.drawImage(dest, image);
        return;
    }
    m_painter.save();
    // Apart from a plain stretch, the image starts at the top left of dest and may be larger than
    // it; the clip cuts off the overhang.
    m_painter.setClipRect(dest, Qt::IntersectClip);
    double sx = 1, sy = 1;
    if (align & kit::ia_fit) {
        sx = sy = std::max(dest.width() / image.width(), dest.height() / image.height());
    } else {
        // An axis without its stretch bit keeps scale 1. An image 50 by 30 in a box of 100 by 20
        // with only the x bit is drawn 100 by 30, and the lower 10 are clipped.
        if (align & kit::ia_stretchx)
            sx = dest.width() / image.width();
        if (align & kit::ia_stretchy)
            sy = dest.height() / image.height();
    }
    m_painter.drawImage(QRectF(dest.x(), dest.y(), image.width() * sx, image.height() * sy), image);
    m_painter.restore();
}

QImage renderpageimage(const tmetapages &pages, int pageindex, double zoom)
{
    if (pageindex < 0 || size_t(pageindex) >= pages.size())
        return {};
    const tmetapage &p = pages[size_t(pageindex)];
    // Each side is at least one pixel, because QPainter cannot paint on an image without size. A
    // page 800 wide at zoom 0.5 gives 400.
    QImage img(std::max(1, roundpixels(p.pagewidth * zoom)), std::max(1, roundpixels(p.pageheight * zoom)),
               QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterCanvas canvas(painter);
    paintmetapage(canvas, pageindex, zoom, pages);
    // Painting must be finished before the image is handed out, as the painter still refers to it.
    painter.end();
    return img;
}

}  // namespace kelvo
