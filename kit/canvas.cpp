/*
 * Turns colour values into RGB and into text and back, and lays out, cuts and places text on
 * whatever target a subclass of Canvas draws on. drawText() takes its lines from layoutLines(),
 * which measures with the subclass's textExtents() and passes lines through elideLine() when an
 * ellipsis flag is set; the finished lines go to drawString(). Widths depend on the current font,
 * so setFont() has to come before laying out or drawing. The two colour text functions share one
 * name table, which keeps them in step.
 */
#include "kit/canvas.h"

#include <QRegularExpression>

namespace kit {

namespace {

struct NamedColor {
    colorty value;
    const char *name;
};

const NamedColor kNames[] = {
    {cl_black, "cl_black"},         {cl_white, "cl_white"},
    {cl_red, "cl_red"},             {cl_green, "cl_green"},
    {cl_blue, "cl_blue"},           {cl_yellow, "cl_yellow"},
    {cl_cyan, "cl_cyan"},           {cl_magenta, "cl_magenta"},
    {cl_dkgray, "cl_dkgray"},       {cl_gray, "cl_gray"},
    {cl_ltgray, "cl_ltgray"},       {cl_dkred, "cl_dkred"},
    {cl_dkgreen, "cl_dkgreen"},     {cl_dkblue, "cl_dkblue"},
    {cl_dkyellow, "cl_dkyellow"},   {cl_dkcyan, "cl_dkcyan"},
    {cl_dkmagenta, "cl_dkmagenta"}, {cl_none, "cl_none"},
    {cl_default, "cl_default"},     {cl_transparent, "cl_transparent"},
    {cl_background, "cl_background"}, {cl_text, "cl_text"},
};

} // namespace

bool isInvisibleColor(colorty c)
{
    return c == cl_none || c == cl_transparent;
}

void colorToRgb(colorty c, int &red, int &green, int &blue)
{
    // Tested before the high-bit check, because cl_background carries that bit too and would come
    // out black.
    if (c == cl_background) {
        red = green = blue = 255;
        return;
    }
    if (c & 0x80000000u) {
        red = green = blue = 0;
        return;
    }
    red = int((c >> 16) & 0xff);
    green = int((c >> 8) & 0xff);
    blue = int(c & 0xff);
}

QString colorName(colorty c)
{
    for (const auto &n : kNames)
        if (n.value == c)
            return QString::fromLatin1(n.name);
    // Padded to six digits, so 0x0a gives "$00000A". The table has already caught named values:
    // 0xff gives "cl_blue".
    return QLatin1Char('$') + QString::number(c, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

colorty colorFromName(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    if (ok)
        *ok = true;
    for (const auto &n : kNames)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    bool good = false;
    colorty v = 0;
    if (t.startsWith('$'))
        v = t.mid(1).toUInt(&good, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toUInt(&good, 16);
    else {
        // Read as 64 bits and cut to 32, so a negative decimal can name a special value:
        // -2147483648 becomes 0x80000000, which is cl_none.
        const qlonglong n = t.toLongLong(&good);
        v = colorty(quint32(n));
    }
    if (!good) {
        if (ok)
            *ok = false;
        return cl_black;
    }
    return v;
}

Canvas::~Canvas() = default;

void Canvas::fillRect(const QRectF &rect, colorty color)
{
    if (isInvisibleColor(color))
        return;
    setColor(color);
    fillRect(rect);
}

QStringList Canvas::layoutLines(const QString &text, double width, unsigned flags)
{
    QString t = text;
    // The pair goes first; replacing a lone CR earlier would turn one CR LF into two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace('\r', '\n');
    if (flags & tf_singleline)
        t.replace('\n', ' ');
    const QStringList paragraphs = t.split('\n');
    const auto elided = [&](QStringList lines) {
        if (flags & (tf_ellipsisleft | tf_ellipsisright))
            for (QString &line : lines)
                line = elideLine(line, width, flags);
        return lines;
    };
    if (!(flags & tf_wordbreak) || width <= 0)
        return elided(paragraphs);
    QStringList lines;
    for (const QString &para : paragraphs) {
        const QStringList words = para.split(' ');
        QString line;
        for (const QString &word : words) {
            const QString candidate = line.isEmpty() ? word : line + ' ' + word;
            // An empty line takes its word unmeasured, so a word wider than the box gets a line of
            // its own. With room for seven equal letters, "aaa bbb ccc" gives "aaa bbb" and "ccc".
            if (line.isEmpty() || textExtents(candidate).advance <= width) {
                line = candidate;
                continue;
            }
            lines << line;
            line = word;
        }
        lines << line;
    }
    return elided(lines);
}

QString Canvas::elideLine(const QString &line, double width, unsigned flags)
{
    if (!(flags & (tf_ellipsisleft | tf_ellipsisright)) || line.isEmpty() ||
        textExtents(line).advance <= width)
        return line;
    const QString mark(QChar(0x2026));
    // With both ellipsis flags set, the right one wins.
    const bool left = !(flags & tf_ellipsisright);
    // The longest part of the line that fits beside the ellipsis (the start
    // for a right ellipsis, the end for a left one).
    const auto candidate = [&](int keep) {
        return left ? mark + line.right(keep) : line.left(keep) + mark;
    };
    int lo = 0, hi = int(line.size()) - 1;
    if (textExtents(mark).advance > width)
        return {};
    while (lo < hi) {
        // Rounds up so that the range shrinks when mid fits: with lo 3 and hi 4, rounding down
        // would give 3 again and the loop would not end.
        const int mid = (lo + hi + 1) / 2;
        if (textExtents(candidate(mid)).advance <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return candidate(lo);
}

void Canvas::drawText(const QRectF &box, const QString &text, unsigned flags)
{
    if (!isActive() || text.isEmpty())
        return;
    const QStringList lines = layoutLines(text, box.width(), flags);
    const TextExtents font = textExtents(QStringLiteral("Xg"));
    const double lineheight = font.height();
    const double total = lineheight * lines.size();
    // Three lines of 20 in a box 100 high start 40 below its top with tf_bottom and 20 below with
    // tf_ycentered. Text taller than the box starts above it.
    double y = box.top();
    if (flags & tf_bottom)
        y = box.bottom() - total;
    else if (flags & tf_ycentered)
        y = box.top() + (box.height() - total) / 2;
    save();
    if (flags & tf_clip)
        setClipRect(box);
    for (const QString &line : lines) {
        double x = box.left();
        if (flags & (tf_right | tf_xcentered)) {
            const double w = textExtents(line).advance;
            x = (flags & tf_right) ? box.right() - w : box.left() + (box.width() - w) / 2;
        }
        if (!line.isEmpty())
            drawString(QPointF(x, y + font.ascent), line);
        y += lineheight;
    }
    restore();
}

} // namespace kit
