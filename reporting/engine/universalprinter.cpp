/*
 * Turns drawing calls and laid-out report pages into output: PDF, PostScript or PNG files through
 * cairo, a print job fed with PDF, or plain text with printer commands in raw mode. A job runs
 * from begindoc through newpage to enddoc, with abortdoc as the way out after an error;
 * printmetapages drives that whole sequence. The canvas keeps its own pen, font and brush state
 * and applies it to the printer's current cairo context when something is drawn, and it reports
 * painted pages back to the printer. In raw mode it has no context, and the text goes out line by
 * line. The rest handles printer and paper lookup, the cash drawer, stored settings and the
 * dialog.
 */
#include "reporting/engine/universalprinter.h"

#include "reporting/engine/kelvoglob.h"

#include "kit/commport.h"
#include "kit/processrunner.h"
#include "kit/statdata.h"
#include "ui_pagesetupdlg.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <QEvent>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <tuple>
#include <unistd.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The most pixels a page written as a picture may have (4 bytes each in
// memory): an A0 page at 150 pixels an inch, 7000 x 5000 at 72.
constexpr double kMaxPngPixels = 36.0e6;

// A text's characters one by one (a surrogate pair stays whole).
QStringList characters(const QString &text)
{
    QStringList list;
    // A pair takes two units, so i moves on by one more. A lone surrogate at the end of the text
    // counts as one character.
    for (int i = 0; i < text.size(); ++i) {
        const int n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        list << text.mid(i, n);
        i += n - 1;
    }
    return list;
}

std::string lowerascii(const std::string &s)
{
    // Folds just A to Z. Bytes of UTF-8 names beyond ASCII stay unchanged, so names that differ in
    // the case of an accented letter do not match.
    std::string r = s;
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

bool isdevicepath(const std::string &name)
{
    return !name.empty() && name.front() == '/';
}

// The shortest decimal text of a size (210, 148.5).
QString shortnumber(double v)
{
    // The g format drops trailing zeros, and 15 digits hide binary rounding noise.
    return QString::number(v, 'g', 15);
}

std::string cantopen(const std::string &reason)
{
    return "Can't open printer! " + reason;
}

// A printer named by the path of its device file (/dev/usb/lp0): the bytes
// go to the file as they are.
class DeviceJob : public PrintSystem::Job {
public:
    explicit DeviceJob(const std::string &path) : path_(path)
    {
        // There is no O_CREAT, so a mistyped path fails instead of creating an ordinary file.
        // O_NOCTTY keeps a terminal device from becoming the program's controlling terminal, and
        // O_CLOEXEC keeps the descriptor out of programs started meanwhile, such as a drawer
        // command.
        fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            throw PrinterError(cantopen(path + ": " + std::strerror(errno)));
    }
    ~DeviceJob() override
    {
        // Applies when neither finish nor cancel has run; both leave -1 behind.
        if (fd_ >= 0)
            ::close(fd_);
    }
    void write(const char *data, std::size_t size) override
    {
        // A device may take fewer bytes than offered, so the loop goes on from where the last
        // write stopped. An interrupted call is simply repeated.
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw PrinterError("Can't write to printer " + path_ + ": " + std::strerror(errno));
            }
            done += std::size_t(n);
        }
    }
    void finish() override
    {
        // The member is cleared before closing, so that the destructor does not close the same
        // number again after a throw. A failing close is reported because a delayed write error
        // can first show up there.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw PrinterError("Can't write to printer " + path_ + ": " + std::strerror(errno));
    }
    void cancel() override
    {
        // Can be called again, or after finish, without effect. Bytes already written to the
        // device cannot be taken back.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

cairo_status_t writetojob(void *closure, const unsigned char *data, unsigned int length);

std::mutex &systemmutex()
{
    // A static inside a function is created at its first use, so the lock is ready even when
    // another static object asks for the print system during start-up.
    static std::mutex m;
    return m;
}

std::shared_ptr<PrintSystem> &systemslot()
{
    static std::shared_ptr<PrintSystem> system;
    return system;
}

QString &serialslot(int port)
{
    static QString devices[10];
    static bool init = false;
    if (!init) {
        // COM numbers start at 1 and device numbers at 0: port 1 is /dev/ttyS0 and port 9 is
        // /dev/ttyS8. Slot 0 stays empty.
        for (int i = 1; i <= 9; ++i)
            devices[i] = QStringLiteral("/dev/ttyS%1").arg(i - 1);
        init = true;
    }
    return devices[std::clamp(port, 0, 9)];
}

} // namespace

// ---------------------------------------------------------------------------
// CairoCanvas

CairoCanvas::CairoCanvas() = default;
CairoCanvas::~CairoCanvas() = default;

double CairoCanvas::cairolinewidth(double pixels)
{
    // Cairo draws nothing at width 0, so a zero or negative width becomes a thin line of 0.3.
    return pixels <= 0 ? 0.3 : pixels;
}

std::vector<double> CairoCanvas::cairodashes(const QVector<double> &lengths)
{
    // One closing 0 is dropped, so {4, 2, 0} becomes {4, 2}. An empty list stands for a solid
    // line.
    std::vector<double> d(lengths.begin(), lengths.end());
    if (!d.empty() && d.back() == 0)
        d.pop_back();
    return d;
}

void CairoCanvas::save()
{
    // The canvas state and cairo's state are pushed together. Every change to one stack needs its
    // partner, or restore would pair a pen with the wrong clip and transformation.
    stack_.push_back(state_);
    if (cairo_t *cr = context())
        cairo_save(cr);
}

void CairoCanvas::restore()
{
    // An extra restore is ignored. Passed on to cairo, it would put the context into an error
    // state that stops all further drawing.
    if (stack_.empty())
        return;
    state_ = stack_.back();
    stack_.pop_back();
    if (cairo_t *cr = context())
        cairo_restore(cr);
    // cairo_restore also brings back cairo's older font, so the font has to be set again before
    // the next text.
    fontdirty_ = true;
}

void CairoCanvas::resetstate()
{
    // Unwinds to the outermost saved state, so that unbalanced saves do not reach into the next
    // page or job. With nothing saved, the pen, font and brush values stay as they are.
    cairo_t *cr = context();
    while (!stack_.empty()) {
        state_ = stack_.back();
        stack_.pop_back();
        if (cr)
            cairo_restore(cr);
    }
    // A clip set outside any save is not undone by the unwinding above.
    if (cr)
        cairo_reset_clip(cr);
    fontdirty_ = true;
}

void CairoCanvas::setresolution(int dpix, int dpiy)
{
    // A resolution that is zero or negative counts as 72.
    resx_ = dpix > 0 ? dpix : 72;
    resy_ = dpiy > 0 ? dpiy : 72;
    fontdirty_ = true;
}

void CairoCanvas::setfontscale(double x, double y)
{
    fontscalex_ = x > 0 ? x : 1;
    fontscaley_ = y > 0 ? y : 1;
    fontdirty_ = true;
}

// The condition must stay the same as the one in applyfont that scales the glyphs. With a font
// scale of 1.25 the measured advance comes out 1.25 times too wide, and the factor 0.8 takes it
// back.
double CairoCanvas::advancefactor() const
{
    // Undoes the horizontal font scale where it applies, so that characters
    // stand at their natural advance.
    return resolutiony() < resolutionx() ? 1.0 / fontscalex_ : 1.0;
}

// These setters just store the value; applypen and applysource hand it to cairo when a shape is
// drawn. They therefore work without a context too.
void CairoCanvas::setColor(kit::colorty color) { state_.color = color; }
void CairoCanvas::setLineWidth(double pixels) { state_.linewidth = pixels; }
void CairoCanvas::setCapStyle(kit::capstylety style) { state_.cap = style; }
void CairoCanvas::setJoinStyle(kit::joinstylety style) { state_.join = style; }
void CairoCanvas::setDashes(const QVector<double> &lengths) { state_.dashes = lengths; }

void CairoCanvas::setFont(const kit::FontInfo &font)
{
    // The font is chosen in cairo at the next measuring or drawing, so several changes in a row
    // cost one selection.
    state_.font = font;
    fontdirty_ = true;
}

void CairoCanvas::setBrush(const QImage &pattern)
{
    // A null picture takes the brush away, and fills are plain again.
    if (pattern.isNull()) {
        state_.brush.reset();
        return;
    }
    // A8 mask: dark opaque pixels paint.
    const QImage src = pattern.convertToFormat(QImage::Format_ARGB32);
    cairo_surface_t *surf =
        cairo_image_surface_create(CAIRO_FORMAT_A8, src.width(), src.height());
    // Cairo must finish its own work on the surface before the pixels are written directly, and it
    // must be told afterwards that they changed.
    cairo_surface_flush(surf);
    unsigned char *data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    // The stride can be larger than the width because cairo pads its rows, so each row starts at y
    // * stride.
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            data[y * stride + x] = (qAlpha(line[x]) > 0 && qGray(line[x]) < 128) ? 255 : 0;
    }
    cairo_surface_mark_dirty(surf);
    cairo_pattern_t *pat = cairo_pattern_create_for_surface(surf);
    // The pattern holds its own reference to the surface, so the surface lives on until the
    // pattern goes.
    cairo_surface_destroy(surf);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    // Copies of the state on the save stack share the pattern; the last one to go destroys it.
    state_.brush = std::shared_ptr<cairo_pattern_t>(pat, cairo_pattern_destroy);
}

void CairoCanvas::setClipRect(const QRectF &rect)
{
    if (cairo_t *cr = context()) {
        // Drops a path left over from before, which would otherwise become part of the clip.
        // cairo_clip intersects with the present clip, so repeated calls can only narrow the area
        // until clearClip or restore.
        cairo_new_path(cr);
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_clip(cr);
    }
}

void CairoCanvas::clearClip()
{
    if (cairo_t *cr = context())
        cairo_reset_clip(cr);
}

void CairoCanvas::translate(double dx, double dy)
{
    if (cairo_t *cr = context())
        cairo_translate(cr, dx, dy);
}

void CairoCanvas::applysource(cairo_t *cr, kit::colorty color)
{
    int r, g, b;
    // Components of 0 to 255 become cairo's range of 0 to 1.
    kit::colorToRgb(color, r, g, b);
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

void CairoCanvas::applypen(cairo_t *cr)
{
    // Applied before each stroke, because cairo's own pen may have been changed by a restore or
    // belong to a new context.
    cairo_set_line_width(cr, cairolinewidth(state_.linewidth));
    switch (state_.cap) {
    case kit::cs_round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
    case kit::cs_projecting: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    default: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    }
    switch (state_.join) {
    case kit::js_round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    case kit::js_bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    }
    const std::vector<double> d = cairodashes(state_.dashes);
    // Zero entries switch dashing off, which also clears the dashes of an earlier line.
    cairo_set_dash(cr, d.empty() ? nullptr : d.data(), int(d.size()), 0);
}

void CairoCanvas::applyfont(cairo_t *cr)
{
    // Skipped only when the font is unchanged and was set on this same context, since a new job
    // brings a context with cairo's default font.
    if (!fontdirty_ && fontappliedto_ == cr)
        return;
    const kit::FontInfo &f = state_.font;
    const QByteArray family = f.name.isEmpty() ? QByteArray("sans-serif") : f.name.toUtf8();
    cairo_select_font_face(cr, family.constData(),
                           (f.style & kit::fs_italic) ? CAIRO_FONT_SLANT_ITALIC
                                                      : CAIRO_FONT_SLANT_NORMAL,
                           (f.style & kit::fs_bold) ? CAIRO_FONT_WEIGHT_BOLD
                                                    : CAIRO_FONT_WEIGHT_NORMAL);
    // Heights are rounded to whole units, and a height of zero or less becomes 1. drawString works
    // out its line positions from the same rule.
    const double size = f.height > 0 ? std::round(f.height) : 1;
    if (resolutionx() != resolutiony()) {
        // Exact advances: characters are placed one by one.
        cairo_font_options_t *o = cairo_font_options_create();
        // Metric hinting rounds each advance to whole device pixels. When characters are placed
        // one at a time those roundings would add up along the line.
        cairo_get_font_options(cr, o);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, o);
        cairo_font_options_destroy(o);
    }
    // The two font scales matter just in this case; otherwise the glyphs keep their plain size.
    if (resolutiony() < resolutionx()) {
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, size * fontscalex_, size * fontscaley_);
        cairo_set_font_matrix(cr, &m);
    } else {
        cairo_set_font_size(cr, size);
    }
    fontappliedto_ = cr;
    fontdirty_ = false;
}

void CairoCanvas::strokepath(cairo_t *cr)
{
    // An invisible colour paints nothing, but the path must still be dropped, or it would join the
    // next shape. The page is not marked as painted either.
    if (kit::isInvisibleColor(state_.color)) {
        cairo_new_path(cr);
        return;
    }
    applypen(cr);
    applysource(cr, state_.color);
    cairo_stroke(cr);
    drawn();
}

void CairoCanvas::fillpath(cairo_t *cr)
{
    if (kit::isInvisibleColor(state_.color)) {
        cairo_new_path(cr);
        return;
    }
    applysource(cr, state_.color);
    if (state_.brush) {
        // The path becomes a clip and the colour is painted through the repeating mask. The save
        // and restore keep that clip from staying in force for later drawing.
        cairo_save(cr);
        cairo_clip(cr);
        cairo_mask(cr, state_.brush.get());
        cairo_restore(cr);
    } else {
        cairo_fill(cr);
    }
    // Reached when something was painted; the printer's canvas uses it to mark the page, which
    // later decides whether the job counts as printed.
    drawn();
}

void CairoCanvas::drawLine(const QPointF &from, const QPointF &to)
{
    cairo_t *cr = context();
    if (!cr)
        return;
    cairo_new_path(cr);
    cairo_move_to(cr, from.x(), from.y());
    cairo_line_to(cr, to.x(), to.y());
    strokepath(cr);
}

void CairoCanvas::drawPolyline(const QVector<QPointF> &points, bool closed)
{
    cairo_t *cr = context();
    if (!cr || points.isEmpty())
        return;
    cairo_new_path(cr);
    cairo_move_to(cr, points[0].x(), points[0].y());
    for (int i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x(), points[i].y());
    // Closing joins the last corner with the join style instead of leaving two line caps.
    if (closed)
        cairo_close_path(cr);
    strokepath(cr);
}

void CairoCanvas::drawLineSegments(const QVector<QPointF> &points)
{
    cairo_t *cr = context();
    if (!cr)
        return;
    cairo_new_path(cr);
    // Points are taken in pairs, each pair a separate line. With five points two lines are drawn
    // and the last point is ignored.
    for (int i = 0; i + 1 < points.size(); i += 2) {
        cairo_move_to(cr, points[i].x(), points[i].y());
        cairo_line_to(cr, points[i + 1].x(), points[i + 1].y());
    }
    strokepath(cr);
}

void CairoCanvas::drawRect(const QRectF &rect)
{
    // Goes through the closed polyline, so the corners follow the join style.
    drawPolyline({rect.topLeft(), QPointF(rect.right(), rect.top()), rect.bottomRight(),
                  QPointF(rect.left(), rect.bottom())},
                 true);
}

void CairoCanvas::fillRect(const QRectF &rect)
{
    // The four corners as a closed polygon.
    fillPolygon({QPointF(rect.x(), rect.y()), QPointF(rect.x() + rect.width(), rect.y()),
                 QPointF(rect.x() + rect.width(), rect.y() + rect.height()),
                 QPointF(rect.x(), rect.y() + rect.height())});
}

void CairoCanvas::fillPolygon(const QVector<QPointF> &points)
{
    cairo_t *cr = context();
    if (!cr || points.isEmpty())
        return;
    cairo_new_path(cr);
    cairo_move_to(cr, points[0].x(), points[0].y());
    for (int i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x(), points[i].y());
    cairo_close_path(cr);
    fillpath(cr);
}

void CairoCanvas::arcpath(cairo_t *cr, const QPointF &centre, double width, double height,
                          double start, double extent, bool moveto)
{
    // Kit angles run counter-clockwise from three o'clock; cairo's y axis
    // points down, so the kit's angle a is cairo's -a.
    cairo_save(cr);
    // A unit circle is stretched to the wanted size, so width and height are diameters. The
    // transformation is undone before the caller strokes, or the pen would be stretched as well;
    // cairo keeps the path across the restore.
    cairo_translate(cr, centre.x(), centre.y());
    cairo_scale(cr, width / 2, height / 2);
    // A fresh sub-path avoids a line from the current point to the start of the arc. A pie leaves
    // this out because it wants exactly that line.
    if (moveto)
        cairo_new_sub_path(cr);
    // The sign of the extent picks the direction. Start 0 with extent pi/2 runs from angle 0 to
    // cairo's -pi/2, from three o'clock up to twelve.
    if (extent >= 0)
        cairo_arc_negative(cr, 0, 0, 1, -start, -(start + extent));
    else
        cairo_arc(cr, 0, 0, 1, -start, -(start + extent));
    cairo_restore(cr);
}

void CairoCanvas::drawEllipse(const QPointF &centre, double width, double height)
{
    drawArc(centre, width, height, 0, 2 * kPi);
}

void CairoCanvas::fillEllipse(const QPointF &centre, double width, double height)
{
    fillArc(centre, width, height, 0, 2 * kPi, false);
}

void CairoCanvas::drawArc(const QPointF &centre, double width, double height, double start,
                          double extent)
{
    cairo_t *cr = context();
    // A zero width or height would give cairo a scale that cannot be inverted and put the context
    // into an error state.
    if (!cr || width <= 0 || height <= 0)
        return;
    cairo_new_path(cr);
    arcpath(cr, centre, width, height, start, extent, true);
    strokepath(cr);
}

void CairoCanvas::fillArc(const QPointF &centre, double width, double height, double start,
                          double extent, bool pie)
{
    cairo_t *cr = context();
    if (!cr || width <= 0 || height <= 0)
        return;
    cairo_new_path(cr);
    // A pie starts at the centre, and closing the path leads back there. Without it the two ends
    // of the arc are joined by a straight chord.
    if (pie) {
        cairo_move_to(cr, centre.x(), centre.y());
        arcpath(cr, centre, width, height, start, extent, false);
    } else {
        arcpath(cr, centre, width, height, start, extent, true);
    }
    cairo_close_path(cr);
    fillpath(cr);
}

kit::TextExtents CairoCanvas::textExtents(const QString &text)
{
    kit::TextExtents r;
    cairo_t *cr = context();
    // Without a context, as in a raw job, the extents come back as their defaults.
    if (!cr)
        return r;
    applyfont(cr);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Ascent and descent belong to the font, so they are filled for an empty text too.
    r.ascent = fe.ascent;
    r.descent = fe.descent;
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.toUtf8();
        cairo_text_extents_t te;
        cairo_text_extents(cr, utf8.constData(), &te);
        r.width = te.width;
        r.advance = te.x_advance;
        // The condition and the factor match drawString. If they differed, right-aligned or
        // centred text would be placed by a width other than the one it is drawn with.
        if (resolutionx() != resolutiony() && !textasgraphic()) {
            // Set one character at a time (drawString): the sum of the
            // corrected advances.
            const double factor = advancefactor();
            double x = 0;
            for (const QString &one : characters(text)) {
                const QByteArray u = one.toUtf8();
                cairo_text_extents(cr, u.constData(), &te);
                x += te.x_advance * factor;
            }
            r.advance = x;
            // The ink of the last character can reach past its advance, so the larger of the two
            // widths is kept.
            r.width = std::max(r.width, x);
        }
    }
    return r;
}

void CairoCanvas::drawString(const QPointF &baseline, const QString &text)
{
    cairo_t *cr = context();
    if (!cr || text.isEmpty())
        return;
    const kit::FontInfo &f = state_.font;
    // Text takes its colour from the font, not from the pen colour that lines and fills use.
    if (kit::isInvisibleColor(f.color))
        return;
    applyfont(cr);
    const QByteArray utf8 = text.toUtf8();
    cairo_save(cr);
    cairo_new_path(cr);
    // The baseline point becomes the origin, so rotation turns the text, and any lines added to
    // it, around that point.
    cairo_translate(cr, baseline.x(), baseline.y());
    if (f.rotation != 0)
        cairo_rotate(cr, -f.rotation);
    applysource(cr, f.color);
    cairo_move_to(cr, 0, 0);
    double advance = -1; // measured below unless set here
    if (textasgraphic()) {
        // Filled outlines replace font text here, so the output holds shapes instead of
        // characters.
        cairo_text_path(cr, utf8.constData());
        cairo_fill(cr);
    } else if (resolutionx() != resolutiony()) {
        // One character at a time, each advanced by its corrected width.
        const double factor = advancefactor();
        double x = 0;
        for (const QString &one : characters(text)) {
            const QByteArray u = one.toUtf8();
            cairo_text_extents_t te;
            cairo_text_extents(cr, u.constData(), &te);
            cairo_move_to(cr, x, 0);
            cairo_show_text(cr, u.constData());
            x += te.x_advance * factor;
        }
        advance = x;
    } else {
        cairo_show_text(cr, utf8.constData());
    }
    // Lines are drawn as filled bars in the rotated system, so they follow the text. At size 32
    // the bar is 2 thick, with the underline 3.84 below the baseline and the strikeout 9.6 above
    // it. Below size 8 the thickness stays at 0.5.
    if (f.style & (kit::fs_underline | kit::fs_strikeout)) {
        if (advance < 0) {
            cairo_text_extents_t te;
            cairo_text_extents(cr, utf8.constData(), &te);
            advance = te.x_advance;
        }
        const double size = f.height > 0 ? std::round(f.height) : 1;
        const double thick = std::max(size / 16, 0.5);
        if (f.style & kit::fs_underline)
            cairo_rectangle(cr, 0, size * 0.12, advance, thick);
        if (f.style & kit::fs_strikeout)
            cairo_rectangle(cr, 0, -size * 0.3, advance, thick);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    drawn();
}

void CairoCanvas::drawImage(const QRectF &dest, const QImage &image, unsigned align,
                            const QImage &mask)
{
    cairo_t *cr = context();
    if (!cr || image.isNull() || dest.width() <= 0 || dest.height() <= 0)
        return;
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // Dark mask pixels, with a grey value under 128, make the picture transparent at that place.
    // Where the mask is smaller than the picture, the rest of the picture stays visible.
    if (!mask.isNull()) {
        const QImage m = mask.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height() && y < m.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            const QRgb *ml = reinterpret_cast<const QRgb *>(m.constScanLine(y));
            for (int x = 0; x < img.width() && x < m.width(); ++x)
                if (qGray(ml[x]) < 128)
                    line[x] = 0;
        }
    }
    // Cairo's ARGB32 expects colours already multiplied by alpha. The masking above comes first,
    // on plain values.
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The surface borrows the pixels of img and makes no copy, so img must stay alive and
    // unchanged until the surface is destroyed below.
    cairo_surface_t *surf = cairo_image_surface_create_for_data(
        img.bits(), CAIRO_FORMAT_ARGB32, img.width(), img.height(), int(img.bytesPerLine()));
    double sx = 1, sy = 1;
    if (align & kit::ia_fit) {
        sx = sy = std::max(dest.width() / img.width(), dest.height() / img.height());
    } else {
        // Each direction is stretched on its own; without a flag it stays at one canvas unit per
        // pixel.
        if (align & kit::ia_stretchx)
            sx = dest.width() / img.width();
        if (align & kit::ia_stretchy)
            sy = dest.height() / img.height();
    }
    cairo_save(cr);
    cairo_new_path(cr);
    // The picture as placed, cut to the destination.
    cairo_rectangle(cr, dest.x(), dest.y(), std::min(dest.width(), img.width() * sx),
                    std::min(dest.height(), img.height() * sy));
    cairo_clip(cr);
    cairo_translate(cr, dest.x(), dest.y());
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, surf, 0, 0);
    // Enlarged pictures (barcodes above all) keep sharp pixel edges.
    cairo_pattern_t *source = cairo_get_source(cr);
    // Past its edge the picture repeats its border pixels. Otherwise a scaled picture would blend
    // into transparency there and show a pale rim.
    cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
    if (sx >= 1 && sy >= 1)
        cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surf);
    drawn();
}

// ---------------------------------------------------------------------------
// CairoImageCanvas

CairoImageCanvas::CairoImageCanvas(int width, int height)
{
    // At least one pixel each way, so an empty size still gives a usable surface.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1),
                                          std::max(height, 1));
    cr_ = cairo_create(surface_);
    clear();
}

CairoImageCanvas::~CairoImageCanvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CairoImageCanvas::clear(kit::colorty color)
{
    int r, g, b;
    kit::colorToRgb(color, r, g, b);
    // Covers the whole surface whatever clip or transformation is set, and puts both back
    // afterwards. The SOURCE operator replaces the old pixels instead of blending with them.
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr_, r / 255.0, g / 255.0, b / 255.0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

QImage CairoImageCanvas::image() const
{
    cairo_surface_flush(surface_);
    // The view points straight into cairo's memory. The copy lets the result outlive this canvas
    // and keeps later drawing out of it.
    const QImage view(cairo_image_surface_get_data(surface_),
                      cairo_image_surface_get_width(surface_),
                      cairo_image_surface_get_height(surface_),
                      cairo_image_surface_get_stride(surface_),
                      QImage::Format_ARGB32_Premultiplied);
    return view.copy();
}

bool CairoImageCanvas::writepng(const QString &fileName) const
{
    cairo_surface_flush(surface_);
    // Cairo takes a byte path, so the name is converted to the file system's encoding.
    const QByteArray path = QFile::encodeName(fileName);
    return cairo_surface_write_to_png(surface_, path.constData()) == CAIRO_STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// tuniversalprintercanvas

tuniversalprintercanvas::tuniversalprintercanvas(tuniversalprinter *printer) : printer_(printer) {}
tuniversalprintercanvas::~tuniversalprintercanvas() = default;

cairo_t *tuniversalprintercanvas::context() const
{
    // A raw job yields no context, and the drawing methods return without effect on a null one. A
    // report can thus be painted without asking which kind of job is open.
    return printer_->rawjob() ? nullptr : printer_->context();
}

bool tuniversalprintercanvas::textasgraphic() const
{
    return printer_->printtextasgraphic();
}

int tuniversalprintercanvas::resolutionx() const { return printer_->dpix(); }
int tuniversalprintercanvas::resolutiony() const { return printer_->dpiy(); }

void tuniversalprintercanvas::drawn()
{
    printer_->markpagepainted();
}

// ---------------------------------------------------------------------------
// Print system

PrintSystem::Job::~Job() = default;
PrintSystem::~PrintSystem() = default;

std::shared_ptr<PrintSystem> tuniversalprinter::printsystem()
{
    // The lock covers both the check and the creation, so two threads cannot each make a print
    // system. Callers get a shared pointer and keep their system alive even if it is replaced
    // meanwhile.
    std::lock_guard<std::mutex> lock(systemmutex());
    auto &slot = systemslot();
    if (!slot)
        slot = std::shared_ptr<PrintSystem>(makecupsprintsystem());
    return slot;
}

std::shared_ptr<PrintSystem> tuniversalprinter::setprintsystem(std::shared_ptr<PrintSystem> system)
{
    std::lock_guard<std::mutex> lock(systemmutex());
    // The previous system is returned so that the caller can put it back. After a null one is set,
    // the next printsystem call creates the CUPS one again.
    auto old = systemslot();
    systemslot() = std::move(system);
    return old;
}

QString tuniversalprinter::serialdevice(commnrty port)
{
    // A port outside 1 to 9 gives an empty name, which opendrawerport turns into an error.
    if (port < cnr_1 || port > cnr_9)
        return {};
    return serialslot(port);
}

void tuniversalprinter::setserialdevice(commnrty port, const QString &device)
{
    if (port >= cnr_1 && port <= cnr_9)
        serialslot(port) = device;
}

namespace {

cairo_status_t writetojob(void *closure, const unsigned char *data, unsigned int length)
{
    auto *ctx = static_cast<std::pair<PrintSystem::Job *, QByteArray *> *>(closure);
    // A write error makes cairo stop output on this surface; its status is looked at when the
    // document ends.
    if (!ctx->first)
        return CAIRO_STATUS_WRITE_ERROR;
    // The exception must not pass through cairo's C code, so it is caught here and its text kept
    // for later.
    try {
        ctx->first->write(reinterpret_cast<const char *>(data), length);
    } catch (const PrinterError &e) {
        // cairo cannot carry the exception; the message is raised at enddoc.
        if (ctx->second->isEmpty())
            *ctx->second = e.what();
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// ---------------------------------------------------------------------------
// tuniversalprinter

tuniversalprinter::tuniversalprinter() : canvas_(std::make_unique<tuniversalprintercanvas>(this)) {}

tuniversalprinter::~tuniversalprinter()
{
    // A job still open is given up, not finished, so a half-made document is not sent.
    if (jobopen_)
        abortdoc();
    releasesurface();
}

std::string tuniversalprinter::rawtext(const QString &text, rawcodepagety page)
{
    // the upper half of code page 437, 0x80 .. 0xff
    static const char16_t upper[] = u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
                                    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
    static_assert(sizeof upper / sizeof upper[0] == 129, "128 characters and the end");
    // by code point: a character beyond the 16-bit range is one "?", not two
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
    std::string out;
    out.reserve(std::size_t(points.size()));
    for (const uint u : points) {
        // ASCII is the same in all code pages, and Latin-1 bytes equal their code points. For code
        // page 437 the position in the table gives the byte: é stands at index 2 and becomes 0x82,
        // while in Latin-1 it is 0xE9. A character found in neither becomes a question mark.
        if (u < 0x80 || (page == rcpLatin1 && u < 0x100)) {
            out += char(u);
            continue;
        }
        const char16_t *at =
            page == rcpCP437 && u < 0x10000 ? std::char_traits<char16_t>::find(upper, 128, char16_t(u)) : nullptr;
        out += at ? char(0x80 + (at - upper)) : '?';
    }
    return out;
}

void tuniversalprinter::setpage_paperwidth(double mm)
{
    page_paperwidth_ = mm;
    updatepagesize();
}

void tuniversalprinter::setpage_paperheight(double mm)
{
    page_paperheight_ = mm;
    updatepagesize();
}

void tuniversalprinter::setpage_orientation(pageorientationty value)
{
    // Setting the same orientation again does not recompute the size or call onchange.
    if (value == page_orientation_)
        return;
    page_orientation_ = value;
    updatepagesize();
}

void tuniversalprinter::updatepagesize()
{
    // The paper size is stored as for portrait, and the page size is derived from it. A paper of
    // 210 x 297 gives a landscape page of 297 x 210. Code that changes paper size or orientation
    // directly must call this method afterwards.
    if (page_orientation_ == pao_landscape) {
        page_width_ = page_paperheight_;
        page_height_ = page_paperwidth_;
    } else {
        page_width_ = page_paperwidth_;
        page_height_ = page_paperheight_;
    }
    {
        // a raw printer's report may still be painted into a file
        const double ppmm = canvas_->pixelsPerMm();
        canvas_->setdevicesize(int(std::nearbyint(page_width_ * ppmm)),
                               int(std::nearbyint(page_height_ * ppmm)));
    }
    // While settings are being loaded the values are half old and half new, so listeners are not
    // told.
    if (!loading_ && onchange)
        onchange();
}

void tuniversalprinter::setrawmode(bool on)
{
    rawmode_ = on;
    // A running job still needs its saved states, so the canvas is reset just when none is open.
    if (on && !jobopen_)
        canvas_->resetstate();
}

void tuniversalprinter::setraw_printercode(int code)
{
    raw_printercode_ = trawprintercommand(code);
    // The command table changes for known codes alone. With an unknown number the table of the
    // last known printer stays in use, and esclistset_ names the printer it belongs to.
    if (code >= rpcEpson && code <= rpcStarSPSeries) {
        esclist_ = printercodes(trawprintercommand(code));
        esclistset_ = code;
    }
}

// Printers and papers ------------------------------------------------------

printerarty tuniversalprinter::getprinters()
{
    printerarty list = printsystem()->printers();
    // Compares with the name remembered by the last getdefaultprinter call; this method does not
    // ask for it.
    for (printerty &p : list)
        p.isdefault = p.name == defaultprintername_;
    return list;
}

std::string tuniversalprinter::getdefaultprinter()
{
    defaultprintername_ = printsystem()->defaultprinter();
    return defaultprintername_;
}

const printerarty &tuniversalprinter::printers()
{
    // The list is kept once it has entries. An empty one is asked for again on each call, so a
    // printer added later is found.
    if (printers_.isEmpty())
        printers_ = getprinters();
    return printers_;
}

void tuniversalprinter::findprinter(const std::string &name)
{
    const printerarty &list = printers();
    const std::string key = lowerascii(name);
    for (const printerty &p : list)
        if (lowerascii(p.name) == key) {
            // The name is taken in the system's own spelling, so "LASER" is stored as "Laser" if
            // that is how the printer is listed.
            printername_ = p.name;
            return;
        }
    // An unknown name falls back to the first printer. With no printers at all the old name stays,
    // except while loading, where it is cleared.
    if (!list.isEmpty())
        printername_ = list.first().name;
    else if (loading_)
        printername_.clear();
}

void tuniversalprinter::setprintername(const std::string &name)
{
    if (name.empty())
        return;
    // A device file is not in the system's list, so its path is stored without a lookup.
    if (isdevicepath(name))
        printername_ = name;
    else
        findprinter(name);
    // The paper list belongs to the chosen printer and has to be fetched again after the name is
    // settled.
    papers_ = getpapers();
}

int tuniversalprinter::printerindex()
{
    // Device files have no place in the list, so -1 here does not mean that the printer is
    // missing.
    if (isdevicepath(printername_))
        return -1;
    // More than a lookup: an empty name becomes the default printer, and an unlisted one becomes
    // the first printer along with its papers.
    if (printername_.empty())
        printername_ = getdefaultprinter();
    const printerarty &list = printers();
    const std::string key = lowerascii(printername_);
    for (int i = 0; i < list.size(); ++i)
        if (lowerascii(list[i].name) == key)
            return i;
    if (list.isEmpty())
        return -1;
    printername_ = list.first().name;
    // getpapers calls this method again. That ends after one round because the name now stands in
    // the list.
    papers_ = getpapers();
    return 0;
}

stdpagearty tuniversalprinter::getpapers()
{
    stdpagearty list;
    stdpagearty found;
    if (!isdevicepath(printername_)) {
        int index = printerindex();
        if (index < 0) {
            // One more try with the system's default; the empty printer list is asked for again on
            // the way. If that fails too, the result is empty, without even the custom entry.
            printername_ = getdefaultprinter();
            index = printerindex();
        }
        if (index < 0)
            return list;
        found = printsystem()->papers(printers_[index].name);
    }
    for (int i = 0; i < found.size(); ++i) {
        stdpagety p = found[i];
        p.index = i;
        if (p.name.isEmpty())
            p.name = QStringLiteral("custom (") + shortnumber(p.width) + QStringLiteral(" x ") +
                     shortnumber(p.height) + QStringLiteral("mm");
        list << p;
    }
    // The custom entry comes last, and paperindex relies on that. For a device file it is the only
    // entry.
    stdpagety custom;
    custom.index = int(list.size());
    custom.name = QStringLiteral("Custom Paper");
    list << custom;
    return list;
}

int tuniversalprinter::paperindex(double width, double height)
{
    if (papers_.isEmpty())
        return -1;
    // Sizes are compared in whole millimetres, so 209.9 x 297.04 still finds a paper of 210 x 297.
    const double w = std::nearbyint(width), h = std::nearbyint(height);
    const int last = int(papers_.size()) - 1;
    for (int i = 0; i < papers_.size(); ++i)
        if (std::nearbyint(papers_[i].width) == w && std::nearbyint(papers_[i].height) == h) {
            // A match on the custom entry does not return here, because its stored size must still
            // take the exact new values below.
            if (i < last)
                return i;
            break;
        }
    // A size not yet set selects the first paper and leaves the custom entry alone.
    if (width == 0 || height == 0)
        return 0;
    // The lookup also changes the list: a size that no paper has is stored in the last entry,
    // whose row is returned.
    papers_[last].width = width;
    papers_[last].height = height;
    return last;
}

QString tuniversalprinter::printerpapername()
{
    const int i = paperindex(page_paperwidth_, page_paperheight_);
    return i < 0 ? QStringLiteral("Custom") : papers_[i].name;
}

// Jobs -----------------------------------------------------------------------

void tuniversalprinter::releasesurface()
{
    // The context goes first, then the surface is finished, which writes out what is still
    // pending. For a printer job that calls writetojob, so the job object must still exist while
    // this runs.
    if (cr_)
        cairo_destroy(cr_);
    cr_ = nullptr;
    if (surface_) {
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
    surface_ = nullptr;
}

QString tuniversalprinter::pngfilename(int page) const
{
    QString base = outputfilename_;
    QString ext = QStringLiteral(".png");
    // The page number goes before the extension, and its spelling is kept: "Report.PNG" gives
    // "Report-2.PNG" for page 2, and "Report" gives "Report-2.png".
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        ext = base.right(4);
        base.chop(4);
    }
    return base + QLatin1Char('-') + QString::number(page) + ext;
}

void tuniversalprinter::opendrawerport()
{
    if (!commport_)
        commport_ = std::make_unique<kit::CommPort>();
    const QString device = serialdevice(raw_serialport_);
    if (device.isEmpty())
        throw PrinterError(
            printertext(pt_noserialport)
                .toStdString());
    commport_->setdevice(device);
    // Port errors leave here as PrinterError, so callers have one exception type to handle.
    try {
        commport_->open();
    } catch (const kit::CommPortError &e) {
        throw PrinterError(
            (printertext(pt_serialport)).toStdString() +
            e.what());
    }
}

void tuniversalprinter::opendrawer()
{
    switch (raw_drawermode_) {
    case cdmPrinter:
        // Needs an open job, since writeraw does nothing without one. The serial and command ways
        // work independently of the job.
        writeraw(esclist_[escDrawerKick]);
        break;
    case cdmSerial:
        // begindoc may have opened the port already; a closed one is opened at this point.
        if (!commport_ || !commport_->isopen())
            opendrawerport();
        try {
            commport_->write(esclist_[escDrawerKick], 0);
        } catch (const kit::CommPortError &e) {
            throw PrinterError(e.what());
        }
        break;
    case cdmCommand: {
        const QStringList args = kit::ProcessRunner::splitArguments(raw_drawercommand_);
        // A blank command line starts nothing and is no error.
        if (args.isEmpty())
            break;
        // The program is started and left to run, so just a failed start is reported, not what the
        // program returns.
        const auto r = kit::ProcessRunner::startDetached(args.first(), args.mid(1), false);
        if (!r.started)
            throw PrinterError(
                (printertext(pt_drawercommand) +
                 r.error)
                    .toStdString());
        break;
    }
    }
}

void tuniversalprinter::begindoc()
{
    // Starting over gives up a job that was not ended.
    if (jobopen_)
        abortdoc();
    // All results of the previous job are cleared here, since enddoc and newpage build on these
    // flags and counts.
    printed_ = false;
    rawtextsent_ = false;
    pagepainted_ = false;
    pagecount_ = 0;
    streamcopies_ = 1;
    dpix_ = dpiy_ = 72;
    writeerror_.clear();
    const bool printerjob = outputformat_ == cai_GDIPrinter;
    const bool kicks = printerjob && raw_draweraction_ != cdaNotOpen;
    // The serial port is opened only for a job that kicks the drawer, so an
    // unusable port does not stop a file output.
    if (raw_drawermode_ == cdmSerial && kicks)
        opendrawerport();
    if (title_.isEmpty())
        title_ = QStringLiteral("Kelvo Printing");
    releasesurface();
    canvas_->resetstate();
    const double ppmm = canvas_->pixelsPerMm();
    const double w = page_width_ * ppmm, h = page_height_ * ppmm;
    const QByteArray file = QFile::encodeName(outputfilename_);

    try {
        switch (outputformat_) {
        case cai_PDF:
        case cai_PostScript:
            // The two options are overwritten, not merely ignored, so they keep these values after
            // a file output until they are set again.
            printtextasgraphic_ = false;
            antialias_ = true;
            surface_ = outputformat_ == cai_PDF ? cairo_pdf_surface_create(file.constData(), w, h)
                                                : cairo_ps_surface_create(file.constData(), w, h);
            // Cairo returns an error surface instead of null, so the status has to be asked.
            if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
                const std::string why = cairo_status_to_string(cairo_surface_status(surface_));
                // Clearing the surface before the throw also keeps abortdoc from deleting the
                // named file, which this job could not open.
                releasesurface();
                throw PrinterError((printertext(pt_cantwrite) +
                                    outputfilename_)
                                       .toStdString() +
                                   ": " + why);
            }
            cr_ = cairo_create(surface_);
            dpix_ = dpiy_ = 72;
            break;
        case cai_PNG: {
            printtextasgraphic_ = false;
            antialias_ = true;
            dpix_ = dpiy_ = 72;
            // A picture is held whole in memory: a page past a poster's
            // size (a template's pages can be made that large) is refused
            // before it is made.
            if (!(std::max(1.0, std::nearbyint(w)) * std::max(1.0, std::nearbyint(h)) <= kMaxPngPixels))
                throw PrinterError((printertext(pt_cantwrite) + outputfilename_).toStdString() +
                                   ": the page is too large for a picture");
            surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                  std::max(1, int(std::nearbyint(w))),
                                                  std::max(1, int(std::nearbyint(h))));
            cr_ = cairo_create(surface_);
            // A new image surface is transparent, so the page is painted white first.
            cairo_save(cr_);
            cairo_set_source_rgb(cr_, 1, 1, 1);
            cairo_paint(cr_);
            cairo_restore(cr_);
            break;
        }
        case cai_SVG:
            printtextasgraphic_ = false;
            antialias_ = true;
            dpix_ = dpiy_ = 72;
            break;
        case cai_GDI:
        case cai_CUPS:
            break;
        case cai_GDIPrinter: {
            // A set name is used as it stands (it was resolved when it was
            // set); an empty one takes the default or the first printer.
            if (printername_.empty() && printerindex() < 0)
                throw PrinterError(cantopen(
                    printertext(pt_noprinter).toStdString()));
            const std::string name = printername_;
            // Raw text must reach the printer unfiltered, while cairo's output is sent as PDF.
            const std::string format = rawmode_ ? "application/vnd.cups-raw" : "application/pdf";
            if (isdevicepath(name)) {
                job_ = std::make_unique<DeviceJob>(name);
                // A device file cannot be told a number of copies, so printmetapages repeats the
                // pages in the stream. The print system gets the number with the job instead, and
                // streamcopies_ stays 1.
                streamcopies_ = std::max(copies_, 1);
            } else {
                job_ = printsystem()->openjob(name, title_.toStdString(), format,
                                              std::max(copies_, 1));
            }
            if (rawmode_) {
                // The reset comes before every other command, since it would undo settings sent
                // earlier.
                writeraw(esclist_[escInit]);
                // the reset left the printer's own table: the text's code page is chosen again
                if (esclistset_ >= 0)
                    writeraw(codepagecommand(trawprintercommand(esclistset_), raw_codepage_));
                // The line count follows the command as a single byte, so 66 lines go out as 0x42.
                if (!raw_continuespage_)
                    writeraw(esclist_[escPageLength] + char(raw_linesperpage_ & 0xff));
            } else {
                std::tie(dpix_, dpiy_) = job_->resolution();
                // If either direction is unknown both fall back to 72, so the pair stays
                // consistent.
                if (dpix_ <= 0 || dpiy_ <= 0)
                    dpix_ = dpiy_ = 72;
                // The closure points to the job and to writeerror_, so both must outlive the
                // surface. Tying it to the surface as user data frees it when the surface is
                // destroyed, on success and on error.
                auto *closure = new std::pair<PrintSystem::Job *, QByteArray *>(job_.get(), &writeerror_);
                // The surface is measured in printer dots: a page 600 points wide at 300 dots an
                // inch is 600 * 300 / 72 = 2500 wide. The scale set on the context below turns
                // points into the same dots.
                surface_ = cairo_pdf_surface_create_for_stream(writetojob, closure, w * dpix_ / 72.0,
                                                               h * dpiy_ / 72.0);
                static const cairo_user_data_key_t key{};
                cairo_surface_set_user_data(surface_, &key, closure, [](void *p) {
                    delete static_cast<std::pair<PrintSystem::Job *, QByteArray *> *>(p);
                });
                cr_ = cairo_create(surface_);
                // One canvas unit is one point in both directions.
                cairo_scale(cr_, dpix_ / 72.0 * scalex_, dpiy_ / 72.0 * scaley_);
            }
            jobopen_ = true;
            if (raw_draweraction_ == cdaOpenBefore)
                opendrawer();
            break;
        }
        }
    } catch (...) {
        // Leave nothing half open; the caller gets the error.
        jobopen_ = true;
        // Does its work because jobopen_ was set just above; otherwise abortdoc would return at
        // once and leave the job and surface in place.
        abortdoc();
        throw;
    }
    if (!rawjob() && !antialias_ && cr_)
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    canvas_->setresolution(dpix_, dpiy_); // fonts are applied anew
    jobopen_ = true;
}

void tuniversalprinter::newpage()
{
    if (!jobopen_)
        return;
    // Saved states, transformations and clips of the finished page must not carry over to the next
    // one.
    canvas_->resetstate();
    if (outputformat_ == cai_PNG && surface_) {
        // All PNG pages share one surface. It is written to its own file and then painted white,
        // so every picture has the size the page had at begindoc.
        finishpng();
        cairo_save(cr_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_restore(cr_);
        return;
    }
    if (cr_) {
        cairo_show_page(cr_);
        // The flag is per page, while printed_ remembers that some page of the job had content.
        if (pagepainted_)
            printed_ = true;
        ++pagecount_;
        pagepainted_ = false;
        // The next page takes the page size as it stands now.
        const double ppmm = canvas_->pixelsPerMm();
        // Set after the old page is shown and before anything is drawn on the new one, the point
        // where cairo accepts a new size. Reports can thus mix page sizes.
        const double w = page_width_ * ppmm * dpix_ / 72.0, h = page_height_ * ppmm * dpiy_ / 72.0;
        if (outputformat_ == cai_PostScript)
            cairo_ps_surface_set_size(surface_, w, h);
        else
            cairo_pdf_surface_set_size(surface_, w, h);
    }
}

void tuniversalprinter::finishpng()
{
    // Counted first, so the first file ends in -1.
    ++pagecount_;
    const QString name = pngfilename(pagecount_);
    cairo_surface_flush(surface_);
    const QByteArray path = QFile::encodeName(name);
    if (cairo_surface_write_to_png(surface_, path.constData()) != CAIRO_STATUS_SUCCESS)
        throw PrinterError(
            (printertext(pt_cantwrite) + name).toStdString());
    if (pagepainted_)
        printed_ = true;
    pagepainted_ = false;
}

void tuniversalprinter::enddoc()
{
    if (!jobopen_)
        return;
    // Cleans up on every way out, including a throw. After success job_ is already empty, so
    // cancel reaches a job only when something failed before it was finished.
    struct Closer {
        tuniversalprinter *p;
        ~Closer()
        {
            p->releasesurface();
            if (p->job_)
                p->job_->cancel();
            p->job_.reset();
            p->jobopen_ = false;
        }
    } closer{this};

    // Taken before the work below, and stored in printed_ when the output has gone through.
    bool delivered = pagepainted_ || printed_;
    switch (outputformat_) {
    case cai_GDIPrinter: {
        if (!rawmode_) {
            if (cr_) {
                // The context must go before the surface is finished. Finishing sends the rest of
                // the PDF to the job, so write errors can still turn up here.
                cairo_destroy(cr_);
                cr_ = nullptr;
            }
            if (surface_) {
                cairo_surface_finish(surface_);
                const cairo_status_t st = cairo_surface_status(surface_);
                cairo_surface_destroy(surface_);
                surface_ = nullptr;
                // The job's own message is raised first because cairo's status says no more than
                // that writing failed.
                if (!writeerror_.isEmpty())
                    throw PrinterError(writeerror_.toStdString());
                if (st != CAIRO_STATUS_SUCCESS)
                    throw PrinterError(cairo_status_to_string(st));
            }
        } else {
            // Nothing is painted in raw mode, so it counts whether a text line was sent.
            delivered = rawtextsent_;
        }
        // Comes after the page data and before the job is finished, as the command travels in the
        // same stream.
        if (raw_cutpaperonfinish_)
            writeraw(esclist_[escCutPaper]);
        // A drawer on the printer is opened through the job and must be served before finish. A
        // serial port or command waits until the job has been handed over, so the drawer stays
        // shut if that fails.
        if (raw_draweraction_ == cdaOpenAfter && raw_drawermode_ == cdmPrinter)
            opendrawer();
        if (job_) {
            // If finish throws, job_ is still set and the closer cancels it.
            job_->finish();
            job_.reset();
        }
        printed_ = delivered;
        if (raw_draweraction_ == cdaOpenAfter && raw_drawermode_ != cdmPrinter)
            opendrawer();
        break;
    }
    case cai_CUPS:
        break;
    case cai_PNG:
        // newpage has already written the earlier pages. The last one is written if it has
        // content, or if no file exists yet, so an empty report still gives one picture.
        if (surface_ && (pagepainted_ || pagecount_ == 0))
            finishpng();
        break;
    default:
        if (surface_) {
            // Closing the document writes the end of the file, so a full disk can show up as late
            // as this status.
            cairo_destroy(cr_);
            cr_ = nullptr;
            cairo_surface_finish(surface_);
            const cairo_status_t st = cairo_surface_status(surface_);
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
            if (st != CAIRO_STATUS_SUCCESS)
                throw PrinterError((printertext(pt_cantwrite) +
                                    outputfilename_)
                                       .toStdString() +
                                   ": " + cairo_status_to_string(st));
            ++pagecount_;
            printed_ = delivered;
        }
        break;
    }
}

void tuniversalprinter::abortdoc()
{
    if (!jobopen_)
        return;
    // Only a file this job began is removed.
    const bool began = surface_ && (outputformat_ == cai_PDF || outputformat_ == cai_PostScript);
    // Must run before the job is cancelled, because finishing the surface can still write to it.
    // It also closes the file that is removed below.
    releasesurface();
    if (job_)
        job_->cancel();
    job_.reset();
    // PNG pages already written are left in place.
    if (began)
        QFile::remove(outputfilename_);
    printed_ = false;
    jobopen_ = false;
}

void tuniversalprinter::writerawline(const QString &text)
{
    if (!rawmode_)
        return;
    // The text is converted to the printer's code page, while the line feed command is added as
    // raw bytes and not converted.
    writeraw(rawtext(text, raw_codepage_) + esclist_[escLineFeed]);
    // An empty line counts as sent text too.
    if (job_)
        rawtextsent_ = true;
}

void tuniversalprinter::writeraw(const std::string &data)
{
    // A command the printer has no bytes for is an empty string and sends nothing, so callers need
    // not test for it.
    if (!job_ || data.empty())
        return;
    job_->write(data.data(), data.size());
}

// State file -----------------------------------------------------------------

void tuniversalprinter::dostatread(const kit::StatSection &s)
{
    // Keys not in the file keep the present setting. Raw mode is read early because the page size
    // update below depends on it.
    if (s.contains(QStringLiteral("rawmode")))
        setrawmode(s.readBool(QStringLiteral("rawmode"), rawmode_));
    if (s.contains(QStringLiteral("printercode")))
        setraw_printercode(s.readInt(QStringLiteral("printercode"), raw_printercode_));
    setraw_codepage(s.readInt(QStringLiteral("codepage"), raw_codepage_));
    raw_cutpaperonfinish_ = s.readBool(QStringLiteral("cutpaperonfinished"), raw_cutpaperonfinish_);
    raw_continuespage_ = s.readBool(QStringLiteral("continuespage"), raw_continuespage_);
    if (s.contains(QStringLiteral("printername")))
        setprintername(s.readText(QStringLiteral("printername")).toStdString());
    // The fields are set directly, not through their setters, so the page size is worked out once,
    // after width, height and orientation have all been read.
    page_paperwidth_ = s.readReal(QStringLiteral("paperwidth"), page_paperwidth_);
    page_paperheight_ = s.readReal(QStringLiteral("paperheight"), page_paperheight_);
    raw_linesperpage_ = s.readInt(QStringLiteral("linesperpage"), raw_linesperpage_);
    // Limited before the cast, so a damaged or foreign number cannot become an enum value outside
    // the list. The drawer settings below are treated alike.
    page_orientation_ = pageorientationty(
        std::clamp(s.readInt(QStringLiteral("orientation"), page_orientation_), 0, 1));
    if (!rawmode_)
        updatepagesize();
    page_marginleft_ = s.readReal(QStringLiteral("marginleft"), page_marginleft_);
    page_margintop_ = s.readReal(QStringLiteral("margintop"), page_margintop_);
    page_marginright_ = s.readReal(QStringLiteral("marginright"), page_marginright_);
    page_marginbottom_ = s.readReal(QStringLiteral("marginbottom"), page_marginbottom_);
    raw_draweraction_ = draweractionty(
        std::clamp(s.readInt(QStringLiteral("draweraction"), raw_draweraction_), 0, 2));
    raw_drawermode_ = drawermodety(
        std::clamp(s.readInt(QStringLiteral("drawermode"), raw_drawermode_), 0, 2));
    raw_drawercommand_ = s.readText(QStringLiteral("drawercommand"), raw_drawercommand_);
    raw_serialport_ =
        commnrty(std::clamp(s.readInt(QStringLiteral("drawport"), raw_serialport_), 0, 9));
}

void tuniversalprinter::dostatwrite(kit::StatSection &s) const
{
    // The keys must match those in dostatread. Enums are stored as numbers, so reordering an enum
    // would change the meaning of settings already saved.
    s.writeBool(QStringLiteral("rawmode"), rawmode_);
    s.writeInt(QStringLiteral("printercode"), raw_printercode_);
    s.writeInt(QStringLiteral("codepage"), raw_codepage_);
    s.writeBool(QStringLiteral("cutpaperonfinished"), raw_cutpaperonfinish_);
    s.writeBool(QStringLiteral("continuespage"), raw_continuespage_);
    s.writeText(QStringLiteral("printername"), QString::fromStdString(printername_));
    s.writeReal(QStringLiteral("paperwidth"), page_paperwidth_);
    s.writeReal(QStringLiteral("paperheight"), page_paperheight_);
    s.writeInt(QStringLiteral("linesperpage"), raw_linesperpage_);
    s.writeInt(QStringLiteral("orientation"), page_orientation_);
    s.writeReal(QStringLiteral("marginleft"), page_marginleft_);
    s.writeReal(QStringLiteral("margintop"), page_margintop_);
    s.writeReal(QStringLiteral("marginright"), page_marginright_);
    s.writeReal(QStringLiteral("marginbottom"), page_marginbottom_);
    s.writeInt(QStringLiteral("draweraction"), raw_draweraction_);
    s.writeInt(QStringLiteral("drawermode"), raw_drawermode_);
    s.writeText(QStringLiteral("drawercommand"), raw_drawercommand_);
    s.writeInt(QStringLiteral("drawport"), raw_serialport_);
}

// Printer dialog ---------------------------------------------------------------

tprinterdialog::tprinterdialog(tuniversalprinter *printer, QWidget *parent)
    : tpagesetupdlgfo(parent), printer_(printer)
{
    Ui::tpagesetupdlgfo *u = ui();
    // Two signals lead to the same handler: picking from the list, and finishing a typed name such
    // as a device path.
    connect(u->cprinters, &QComboBox::textActivated, this,
            [this](const QString &name) { cprinters_onsetvalue(name); });
    connect(u->cprinters->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { cprinters_onsetvalue(ui()->cprinters->currentText()); });
    // Lets the dialog see the mouse press before the combo opens its list.
    u->cpapers->installEventFilter(this);
}

tprinterdialog::~tprinterdialog()
{
    // Hiding the window while it is destroyed takes the focus from the
    // printer edit, which would finish its editing on lists already gone.
    Ui::tpagesetupdlgfo *u = ui();
    // Cuts the handlers off while the derived part of the dialog still exists.
    QObject::disconnect(u->cprinters, nullptr, this, nullptr);
    if (u->cprinters->lineEdit())
        QObject::disconnect(u->cprinters->lineEdit(), nullptr, this, nullptr);
    u->cpapers->removeEventFilter(this);
}

bool tprinterdialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui()->cpapers && event->type() == QEvent::MouseButtonPress)
        cpapers_onbeforedropdown();
    // The event is passed on, so the combo still opens, now with the refreshed list.
    return tpagesetupdlgfo::eventFilter(watched, event);
}

void tprinterdialog::cprinters_onsetvalue(const QString &name)
{
    const std::string key = lowerascii(name.toStdString());
    const printerty *match = nullptr;
    for (const printerty &p : printers)
        if (lowerascii(p.name) == key)
            match = &p;
    // Goes to the printer object at once, so its paper list already belongs to the new printer.
    printer_->setprintername(name.toStdString());
    if (!match && !printers.isEmpty())
        match = &printers.last();
    fillinfo(match);
}

void tprinterdialog::cpapers_onbeforedropdown()
{
    printer_->setprintername(ui()->cprinters->currentText().toStdString());
    // The dialog's copy and the combo's entries are renewed together, because cpapers_onchange
    // uses the row as an index into papers.
    papers = printer_->papers();
    QComboBox *c = ui()->cpapers;
    // Keeps the combo silent while it is emptied and refilled.
    const QSignalBlocker block(c);
    c->clear();
    for (const stdpagety &p : papers)
        c->addItem(p.name);
    c->setCurrentIndex(papers.isEmpty() ? -1 : 0);
}

modalresultty tuniversalprinter::showdialog(QWidget *parent)
{
    tprinterdialog dialog(this, parent);
    filldialog(dialog);
    // Settings in the fields are copied back on OK alone.
    if (dialog.exec() != QDialog::Accepted)
        return mr_cancel;
    readdialog(dialog);
    return mr_ok;
}

void tuniversalprinter::filldialog(tpagesetupdlgfo &dialog)
{
    Ui::tpagesetupdlgfo *u = dialog.ui();
    // Checking the landscape button below fires the orientation handler; with this flag set it
    // leaves the already oriented sizes as they are.
    dialog.filling = true;
    dialog.printers = printers();
    {
        const QSignalBlocker block(u->cprinters);
        u->cprinters->clear();
        for (const printerty &p : dialog.printers)
            u->cprinters->addItem(QString::fromStdString(p.name));
        // Asked before the name is shown, because the lookup can replace printername_. The edit
        // text is then set separately, since a device path has index -1 and no row.
        const int index = printerindex();
        u->cprinters->setCurrentIndex(index);
        u->cprinters->setEditText(QString::fromStdString(printername_));
        dialog.fillinfo(index >= 0 && index < dialog.printers.size() ? &dialog.printers[index] : nullptr);
    }
    if (!printername_.empty())
        papers_ = getpapers();
    dialog.papers = papers_;
    {
        const QSignalBlocker block(u->cpapers);
        u->cpapers->clear();
        for (const stdpagety &p : dialog.papers)
            u->cpapers->addItem(p.name);
        // The edits take the page as oriented, whereas the paper lookup compares the stored
        // portrait size.
        u->cpaperwidth->setValue(page_width_);
        u->cpaperheight->setValue(page_height_);
        u->cpapers->setCurrentIndex(paperindex(page_paperwidth_, page_paperheight_));
    }
    u->cleft->setValue(page_marginleft_);
    u->cright->setValue(page_marginright_);
    u->ctop->setValue(page_margintop_);
    u->cbottom->setValue(page_marginbottom_);
    (page_orientation_ == pao_landscape ? u->clandscape : u->cportrait)->setChecked(true);
    const bool range = !pagesstring_.isEmpty();
    u->crangepage->setChecked(range);
    u->callpages->setChecked(!range);
    u->crangestring->setText(pagesstring_);
    // A code outside the known range selects no row, and readdialog then leaves the stored code
    // alone.
    u->listprintercode->setCurrentIndex(raw_printercode_ >= rpcEpson && raw_printercode_ <= rpcStarSPSeries
                                            ? int(raw_printercode_)
                                            : -1);
    u->listcodepage->setCurrentIndex(int(raw_codepage_));
    u->boolcontpage->setChecked(raw_continuespage_);
    u->boolrawmode->setChecked(rawmode_);
    QRadioButton *actions[] = {u->cdnotopen, u->cdopenbefore, u->cdopenafter};
    actions[std::clamp(int(raw_draweraction_), 0, 2)]->setChecked(true);
    QRadioButton *modes[] = {u->wrj45, u->wrs232, u->wcmd};
    modes[std::clamp(int(raw_drawermode_), 0, 2)]->setChecked(true);
    u->wcmdline->setText(raw_drawercommand_);
    // Port 1 is row 0, and a port not set selects no row; readdialog adds the one back.
    u->wport->setCurrentIndex(raw_serialport_ >= cnr_1 ? int(raw_serialport_) - 1 : -1);
    u->boolcutpaper->setChecked(raw_cutpaperonfinish_);
    u->wdpix->setValue(scalex_);
    u->wdpiy->setValue(scaley_);
    u->edcopies->setValue(copies_);
    u->wtextasgraph->setChecked(printtextasgraphic_);
    u->wantialias->setChecked(antialias_);
    u->wlinesperpage->setValue(raw_linesperpage_);
    // The handlers are called directly because toggled does not fire when a button already had the
    // wanted state, and the dependent fields would keep their old one.
    dialog.wrs232_onchange();
    dialog.wcmd_onchange();
    dialog.boolcontpage_onchange();
    dialog.updatepaper();
    dialog.filling = false;
}

void tuniversalprinter::readdialog(const tpagesetupdlgfo &dialog)
{
    const Ui::tpagesetupdlgfo *u = dialog.ui();
    scalex_ = u->wdpix->value();
    scaley_ = u->wdpiy->value();
    // The text is taken as it stands in the edit, so a typed device path is kept.
    printername_ = u->cprinters->currentText().toStdString();
    page_marginleft_ = u->cleft->value();
    page_marginright_ = u->cright->value();
    page_margintop_ = u->ctop->value();
    page_marginbottom_ = u->cbottom->value();
    updatepagesize();
    setrawmode(u->boolrawmode->isChecked());
    // No selection keeps the present code.
    if (u->listprintercode->currentIndex() >= 0)
        setraw_printercode(u->listprintercode->currentIndex());
    if (u->listcodepage->currentIndex() >= 0)
        setraw_codepage(u->listcodepage->currentIndex());
    raw_continuespage_ = u->boolcontpage->isChecked();
    copies_ = int(std::nearbyint(u->edcopies->value()));
    raw_linesperpage_ = u->wlinesperpage->value();
    if (u->cdnotopen->isChecked())
        raw_draweraction_ = cdaNotOpen;
    else if (u->cdopenbefore->isChecked())
        raw_draweraction_ = cdaOpenBefore;
    else if (u->cdopenafter->isChecked())
        raw_draweraction_ = cdaOpenAfter;
    if (u->wrj45->isChecked())
        raw_drawermode_ = cdmPrinter;
    else if (u->wrs232->isChecked())
        raw_drawermode_ = cdmSerial;
    else if (u->wcmd->isChecked())
        raw_drawermode_ = cdmCommand;
    raw_drawercommand_ = u->wcmdline->text();
    if (u->wport->currentIndex() >= 0)
        raw_serialport_ = commnrty(u->wport->currentIndex() + 1);
    raw_cutpaperonfinish_ = u->boolcutpaper->isChecked();
    // Undoes the orientation of the edits: landscape fields of 297 x 210 are stored as paper width
    // 210 and height 297, the form updatepagesize expects.
    if (u->cportrait->isChecked()) {
        page_orientation_ = pao_portrait;
        page_paperwidth_ = u->cpaperwidth->value();
        page_paperheight_ = u->cpaperheight->value();
    } else {
        page_orientation_ = pao_landscape;
        page_paperheight_ = u->cpaperwidth->value();
        page_paperwidth_ = u->cpaperheight->value();
    }
    printtextasgraphic_ = u->wtextasgraph->isChecked();
    antialias_ = u->wantialias->isChecked();
    // Needed after the direct assignments above, so that the page size and the canvas follow the
    // new paper and orientation.
    updatepagesize();
    // With all pages chosen the range text is dropped, even if something is still typed in the
    // field.
    pagesstring_ = u->callpages->isChecked() ? QString() : u->crangestring->text();
}

// Page selection and report pages ---------------------------------------------

pagerangearty tuniversalprinter::pageranges(const QString &text)
{
    // "1-3, 7" gives the ranges 1 to 3 and 7 to 7. Blank text gives an empty list, which
    // pagesequence takes as all pages.
    pagerangearty list;
    if (text.trimmed().isEmpty())
        return list;
    const auto bad = [&text]() {
        return PrinterError((printertext(pt_badpages) + text).toStdString());
    };
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        // A stray comma, as in "1,,2", is an error and not an empty range.
        if (t.isEmpty())
            throw bad();
        // The first dash splits the item, so "-5" and "5-" each leave one side empty and are
        // refused, as is a number too large for an int.
        const int dash = int(t.indexOf(QLatin1Char('-')));
        bool ok1 = false, ok2 = false;
        pagerangety r;
        if (dash < 0) {
            r.first = r.last = t.toInt(&ok1);
            ok2 = true;
        } else {
            r.first = t.left(dash).trimmed().toInt(&ok1);
            r.last = t.mid(dash + 1).trimmed().toInt(&ok2);
        }
        // Pages count from 1 and ranges run upwards: "0" and "3-1" are refused.
        if (!ok1 || !ok2 || r.first < 1 || r.last < r.first)
            throw bad();
        list << r;
    }
    return list;
}

std::vector<int> tuniversalprinter::pagesequence(int pagecount) const
{
    std::vector<int> pages;
    const pagerangearty ranges = pageranges(pagesstring_);
    if (ranges.isEmpty()) {
        for (int i = 0; i < pagecount; ++i)
            pages.push_back(i);
        return pages;
    }
    // Order and repeats are kept: "3,1-2,3" gives the indexes 2, 0, 1, 2. Pages past the end are
    // cut off, so "2-9" of four pages gives 1, 2, 3.
    for (const pagerangety &r : ranges)
        for (int page = r.first; page <= std::min(r.last, pagecount); ++page)
            pages.push_back(page - 1);
    // A selection that hits no page is an error, unless the report itself has no pages.
    if (pages.empty() && pagecount > 0)
        throw PrinterError((printertext(pt_nopages) + pagesstring_).toStdString());
    return pages;
}

int tuniversalprinter::copiesinstream() const
{
    // Set by begindoc, so it has a meaning for the current job just after that call.
    return streamcopies_;
}

namespace {

// A cell's text in its raw field: one line, cut or padded to the width.
// The width counts characters, so a character of the printer's code page
// beyond Latin-1 keeps its place (it becomes its byte when the line is
// written).
std::u32string rawfield(const kelvo::tabinfoty &t)
{
    QString text = t.text;
    // Replaced as a pair first, so a Windows line end becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
    std::u32string s(points.begin(), points.end());
    const int width = t.rawwidthinchar;
    if (width <= 0)
        return s; // no width given: the text as it stands
    const std::size_t w = std::size_t(width);
    if (s.size() > w) {
        // With width 8, "Consulting" becomes "Consu..." with the right ellipsis and "...lting"
        // with the left one. A width of 3 or less has no room for dots and is plainly cut; the
        // left flag still keeps the end of the text.
        const bool left = t.textflags & kelvo::tf_ellipseleft;
        const bool ellipsis = left || (t.textflags & kelvo::tf_ellipseright);
        if (ellipsis && w > 3)
            s = left ? U"..." + s.substr(s.size() - (w - 3)) : s.substr(0, w - 3) + U"...";
        else if (left)
            s = s.substr(s.size() - w);
        else
            s = s.substr(0, w);
        return s;
    }
    const std::size_t pad = w - s.size();
    if (t.textflags & kelvo::tf_right)
        return std::u32string(pad, U' ') + s;
    // An odd blank goes to the right: "abc" in width 8 gets two blanks before it and three after.
    if (t.textflags & kelvo::tf_xcentered)
        return std::u32string(pad / 2, U' ') + s + std::u32string(pad - pad / 2, U' ');
    return s + std::u32string(pad, U' ');
}

} // namespace

QStringList tuniversalprinter::rawlines(const kelvo::tmetapage &page)
{
    QStringList lines;
    for (const kelvo::reptabinfoty &row : page.textrows) {
        std::u32string line;
        for (const kelvo::tabinfoty &t : row.tabs) {
            // An empty cell is skipped, so its blanks do not overwrite a neighbour in the same
            // columns.
            if (t.text.isEmpty())
                continue;
            const std::u32string field = rawfield(t);
            const std::size_t at = std::size_t(std::max(t.rawposinchar, 0));
            // The line grows with blanks as needed: a field of 5 at column 10 makes it 15 long.
            // Where fields overlap, the later tab replaces the earlier text.
            if (line.size() < at + field.size())
                line.resize(at + field.size(), U' ');
            line.replace(at, field.size(), field);
        }
        // Trailing blanks are dropped to shorten the output; a row without text still gives an
        // empty line, so the rows below keep their place.
        while (!line.empty() && line.back() == U' ')
            line.pop_back();
        lines << QString::fromUcs4(line.data(), qsizetype(line.size()));
        for (int i = 0; i < row.rawemptylinesbelow; ++i)
            lines << QString();
    }
    return lines;
}

void tuniversalprinter::printmetapages(const std::vector<kelvo::tmetapage> &pages)
{
    // A selection that cannot be read stops before anything is opened.
    const std::vector<int> sequence = pagesequence(int(pages.size()));
    const bool raw = rawjob();
    begindoc();
    try {
        bool first = true;
        // copiesinstream is read after begindoc has set it. Whole sets are repeated, so copies
        // come out collated.
        for (int copy = 0; copy < copiesinstream(); ++copy) {
            for (const int index : sequence) {
                if (raw) {
                    for (const QString &line : rawlines(pages[std::size_t(index)]))
                        writerawline(line);
                    // Each page ends with a form feed, the last one too, while continuous paper
                    // runs on without a break.
                    if (!raw_continuespage_)
                        writeraw(esclist_[escFormFeed]);
                    continue;
                }
                // Called between pages, not before the first or after the last, since begindoc
                // opens a page and enddoc completes one. The flag spans all copies, so a new copy
                // also starts on a new page.
                if (!first)
                    newpage();
                first = false;
                // The whole list goes along with the index, which is the page's place in the
                // report and not in the selection.
                kelvo::paintmetapage(*canvas(), index, 1.0, pages);
            }
        }
    } catch (...) {
        // The job is given up and the error passed on to the caller. enddoc stands outside this
        // block because it cleans up after its own errors.
        abortdoc();
        throw;
    }
    enddoc();
}
