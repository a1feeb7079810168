/*
 * Converts the text rows of finished report pages to CSV, HTML, spreadsheet XML or an OpenDocument
 * spreadsheet. exporttext gathers the rows once and hands them to the writer for the format.
 * Except for CSV, the writers derive one column grid from the left edges of the texts on all
 * pages, and placecells then gives each text of a row its column and span in that grid. The two
 * spreadsheet writers collect the cell styles while they write the cells, so they build the sheets
 * in a separate string and put the style section in front afterwards.
 */
#include "reporting/engine/kelvoexport.h"

#include "kit/zipwriter.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kelvo {

namespace {

// The characters an XML document may contain. Control characters other than tab, line feed and
// carriage return are out, and so are surrogates, 0xFFFE and 0xFFFF.
bool isxmlchar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Each part is padded to two hex digits: red 255, green 0, blue 10 gives #ff000a.
QString colorhex(colorty c)
{
    int r = 0, g = 0, b = 0;
    kit::colorToRgb(c, r, g, b);
    return QStringLiteral("#%1%2%3").arg(r, 2, 16, QChar('0')).arg(g, 2, 16, QChar('0')).arg(b, 2, 16, QChar('0'));
}

// These colours count as the normal text colour, and the writers leave the colour attribute out
// for them.
bool plaincolor(colorty c) { return c == cl_black || c == cl_none || c == cl_transparent || c == kit::cl_default || c == kit::cl_text; }

// The look of a placed cell that the formats carry: alignment and font.
struct cellstyle {
    int align = 0;  // 0 left, 1 centre, 2 right
    uint32_t font = 0;
    colorty color = cl_black;
    int kind = tvk_text;  // a number's or a date's display format goes with it
    QString format;
    // The style is the key of a QMap, so this order decides which cells share a style. A new
    // member has to be added on both sides, or cells that differ only in it would get the same
    // style.
    bool operator<(const cellstyle &o) const
    {
        return std::tie(align, font, color, kind, format) < std::tie(o.align, o.font, o.color, o.kind, o.format);
    }
    // A plain cell needs no style entry. The format is not tested because styleof fills it in only
    // for numbers and dates.
    bool plain() const { return align == 0 && font == 0 && plaincolor(color) && kind == tvk_text; }
};

// Reduces a cell to the properties that matter for its style, in a normal form, so that cells that
// look alike compare equal and share one entry.
cellstyle styleof(const exportcell &c)
{
    cellstyle s;
    // Right alignment wins if both flags are set; neither flag means left.
    s.align = (c.textflags & tf_right) ? 2 : (c.textflags & tf_xcentered) ? 1 : 0;
    s.font = c.fontstyle & (fs_bold | fs_italic | fs_underline | fs_strikeout);
    // The colours that count as normal are folded into black, otherwise each of them would make a
    // style of its own.
    s.color = plaincolor(c.fontcolor) ? cl_black : c.fontcolor;
    s.kind = c.valuekind;
    // A text's format has no effect on the output, so it is left out of the key.
    if (s.kind != tvk_text)
        s.format = c.format;
    return s;
}

// The program's date/time pictures written as a spreadsheet's format
// codes: minutes are "mm" there, "n"/"nn" here; the rest reads alike.
QString spreadsheetdatecode(const QString &picture)
{
    if (picture.trimmed().isEmpty())
        return QStringLiteral("dd-mm-yyyy");
    QString out;
    // For example "hh:nn" becomes "hh:mm". An "m" that stands for the month is copied as it is.
    for (const QChar c : picture)
        out += (c == u'n' || c == u'N') ? QChar(u'm') : c;
    return out;
}

// A number's picture for the spreadsheet: its first section's digits.
QString spreadsheetnumbercode(const QString &picture)
{
    return picture.trimmed().isEmpty() ? QStringLiteral("General") : picture;
}

// The value of a number cell as the spreadsheet reads it.
QString plainnumber(double v) { return QString::number(v, 'g', 15); }

// A day number (days since 30 December 1899) as an ISO date and time.
QDateTime daytime(double days)
{
    // A day has 86400000 milliseconds, so 1.5 gives 129600000 and thus noon on 31 December 1899.
    // Rounding to the nearest millisecond keeps a time such as 12:00:00 from slipping to just
    // below the second. UTC avoids jumps at daylight-saving changes.
    const qint64 ms = qint64(std::llround(days * 86400000.0));
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

// The parts of a number picture's first section: decimals and grouping.
void numberparts(const QString &picture, int &decimals, bool &grouping)
{
    // For "#,##0.00;-0" the first section is "#,##0.00", which has grouping and two decimals.
    // Counting stops at the first character after the point that is neither "0" nor "#", so a
    // trailing unit or percent sign is not counted.
    const QString first = picture.section(u';', 0, 0);
    decimals = 0;
    grouping = first.contains(u',');
    const qsizetype point = first.indexOf(u'.');
    if (point >= 0)
        for (qsizetype i = point + 1; i < first.size() && (first[i] == u'0' || first[i] == u'#'); ++i)
            ++decimals;
}

// The rows of each page (pages without text rows give none).
std::vector<std::vector<const exportrow *>> bypage(const std::vector<exportrow> &rows, int pagecount)
{
    // The count grows if a row names a page beyond pagecount, so the index below stays within the
    // vector.
    int n = pagecount;
    for (const exportrow &r : rows)
        n = std::max(n, r.page + 1);
    std::vector<std::vector<const exportrow *>> out(size_t(std::max(n, 0)));
    // The result points into the caller's rows, which must stay alive and unchanged while it is
    // used.
    for (const exportrow &r : rows)
        out[size_t(r.page)].push_back(&r);
    return out;
}

// Pages count from 0 in the code and from 1 in the output.
QString pagename(int page) { return QStringLiteral("Page %1").arg(page + 1); }

// ------------------------------------------------------------------ HTML

QString htmlclass(const cellstyle &s)
{
    // The letters are the class names that htmltext defines in its style sheet, so the two must
    // change together. Bold and right-aligned gives "b r"; an empty result means that no class
    // attribute is needed.
    QStringList c;
    if (s.font & fs_bold)
        c << QStringLiteral("b");
    if (s.font & fs_italic)
        c << QStringLiteral("i");
    if (s.font & fs_underline)
        c << QStringLiteral("u");
    if (s.font & fs_strikeout)
        c << QStringLiteral("s");
    if (s.align == 2)
        c << QStringLiteral("r");
    else if (s.align == 1)
        c << QStringLiteral("c");
    return c.join(' ');
}

// --------------------------------------------------------- SpreadsheetML

QString xlsstyle(const QString &id, const cellstyle &s)
{
    // The child elements are written in the order alignment, font, number format.
    QString out = QStringLiteral("  <Style ss:ID=\"%1\">\n   <Alignment ss:Vertical=\"Top\"").arg(id);
    if (s.align == 2)
        out += QStringLiteral(" ss:Horizontal=\"Right\"");
    else if (s.align == 1)
        out += QStringLiteral(" ss:Horizontal=\"Center\"");
    out += QStringLiteral("/>\n   <Font");
    if (s.font & fs_bold)
        out += QStringLiteral(" ss:Bold=\"1\"");
    if (s.font & fs_italic)
        out += QStringLiteral(" ss:Italic=\"1\"");
    if (s.font & fs_underline)
        out += QStringLiteral(" ss:Underline=\"Single\"");
    if (s.font & fs_strikeout)
        out += QStringLiteral(" ss:StrikeThrough=\"1\"");
    if (!plaincolor(s.color))
        out += QStringLiteral(" ss:Color=\"%1\"").arg(colorhex(s.color));
    out += QStringLiteral("/>\n");
    // The display format belongs to the style because number and date cells hold the bare value
    // and not the formatted text.
    if (s.kind == tvk_number)
        out += QStringLiteral("   <NumberFormat ss:Format=\"%1\"/>\n").arg(xmlescape(spreadsheetnumbercode(s.format)));
    else if (s.kind == tvk_date)
        out += QStringLiteral("   <NumberFormat ss:Format=\"%1\"/>\n").arg(xmlescape(spreadsheetdatecode(s.format)));
    out += QStringLiteral("  </Style>\n");
    return out;
}

// ------------------------------------------------------------ OpenDocument

// A text as OpenDocument paragraphs: one per line, runs of blanks and tabs
// kept (the format folds white space otherwise).
QString odsparagraphs(const QString &text)
{
    QString out;
    // An empty line still yields an empty paragraph, so blank lines in a text survive.
    for (const QString &line : text.split('\n')) {
        out += QStringLiteral("<text:p>");
        int blanks = 0;
        bool start = true;
        // A run of blanks: one plain blank after text, the rest (all of them
        // at the start or end of the line) as space elements.
        auto flush = [&](bool atend) {
            // For "a", two blanks and "b", the run counts 2: one plain blank is written, n drops
            // to 1 and a single space element follows. The same run at the start of the line
            // becomes one element with a count of 2.
            int n = blanks;
            blanks = 0;
            if (n == 0)
                return;
            if (!start && !atend) {
                out += ' ';
                --n;
            }
            if (n == 1)
                out += QStringLiteral("<text:s/>");
            else if (n > 1)
                out += QStringLiteral("<text:s text:c=\"%1\"/>").arg(n);
        };
        QString word;  // escaped as a whole (surrogate pairs stay together)
        auto endword = [&] {
            out += xmlescape(word);
            word.clear();
        };
        for (QChar ch : line) {
            if (ch == ' ') {
                // The word is written out before blanks are counted. While blanks are pending the
                // word is therefore empty, and flush can write directly to the output without
                // changing the order.
                endword();
                ++blanks;
                continue;
            }
            // A line that ended in carriage return and line feed leaves its carriage return here;
            // it is dropped without ending a word or a run of blanks.
            if (ch == '\r')
                continue;
            flush(false);
            if (ch == '\t') {
                // A tab becomes an element, so the word before it has to be written first.
                endword();
                out += QStringLiteral("<text:tab/>");
            } else {
                word += ch;
            }
            // Reached by characters and tabs but not by blanks, so start stays true through
            // leading blanks.
            start = false;
        }
        endword();
        flush(true);
        out += QStringLiteral("</text:p>");
    }
    return out;
}

// The data style of a number's or a date's display format ("N" + the
// cell style's name): a number's decimals and grouping, a date's parts in
// the picture's order with its separators between them.
QString odsdatastyle(const QString &name, const cellstyle &s)
{
    // odsstyle refers to the data style by this same name, "N" before the cell style's name: style
    // ce1 uses Nce1.
    const QString ns = QStringLiteral("N") + name;
    if (s.kind == tvk_number) {
        int decimals = 0;
        bool grouping = false;
        numberparts(s.format, decimals, grouping);
        // An empty picture gives two decimals; otherwise the picture's own count holds, so "0"
        // gives none.
        return QStringLiteral("<number:number-style style:name=\"%1\"><number:number number:decimal-places=\"%2\""
                              " number:min-integer-digits=\"1\"%3/></number:number-style>")
            .arg(ns)
            .arg(s.format.trimmed().isEmpty() ? 2 : decimals)
            .arg(grouping ? QStringLiteral(" number:grouping=\"true\"") : QString());
    }
    // Lower case lets the comparisons below treat "DD" and "dd" alike.
    const QString picture = s.format.trimmed().isEmpty() ? QStringLiteral("dd-mm-yyyy") : s.format.toLower();
    QString parts;
    QString text;
    // Collected separators go out as one text element just before the next date part, which keeps
    // the order of the picture.
    auto flush = [&] {
        if (!text.isEmpty())
            parts += QStringLiteral("<number:text>") + xmlescape(text) + QStringLiteral("</number:text>");
        text.clear();
    };
    // Tells whether an "m" means minutes. In "hh:mm" the hour sets it, the colon is plain text and
    // leaves it alone, and "mm" becomes minutes. In "dd-mm-yyyy" it is never set, so "mm" is the
    // month.
    bool afterhour = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        // Takes the whole run of one character at a time, since its length selects the form: "yy"
        // is the short year, "yyyy" the long one.
        qsizetype n = 1;
        while (i + n < picture.size() && picture[i + n] == c)
            ++n;
        const QString longstyle = QStringLiteral(" number:style=\"long\"");
        QString part;
        if (c == u'd' && n <= 2)
            part = QStringLiteral("<number:day%1/>").arg(n == 2 ? longstyle : QString());
        else if (c == u'm' && afterhour && n <= 2)
            part = QStringLiteral("<number:minutes%1/>").arg(n == 2 ? longstyle : QString());
        else if (c == u'm')
            part = n >= 3 ? QStringLiteral("<number:month number:textual=\"true\"%1/>").arg(n >= 4 ? longstyle : QString())
                          : QStringLiteral("<number:month%1/>").arg(n == 2 ? longstyle : QString());
        else if (c == u'y')
            part = QStringLiteral("<number:year%1/>").arg(n >= 4 ? longstyle : QString());
        else if (c == u'h')
            part = QStringLiteral("<number:hours%1/>").arg(n == 2 ? longstyle : QString());
        else if (c == u'n')
            part = QStringLiteral("<number:minutes%1/>").arg(n == 2 ? longstyle : QString());
        else if (c == u's')
            part = QStringLiteral("<number:seconds%1/>").arg(n == 2 ? longstyle : QString());
        if (part.isEmpty()) {
            text += picture.mid(i, n);
        } else {
            flush();
            parts += part;
            // Any date part other than the hour clears the flag, so it reaches over separators but
            // only to the next part.
            afterhour = c == u'h';
        }
        // A run has at least one character, so the loop moves forward even on characters it does
        // not know.
        i += n;
    }
    flush();
    return QStringLiteral("<number:date-style style:name=\"%1\">").arg(ns) + parts +
           QStringLiteral("</number:date-style>");
}

QString odsstyle(const QString &name, const cellstyle &s)
{
    // The style of a number or date names its data style; a text has none to refer to.
    QString out = QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-cell\"%2>"
                                 "<style:table-cell-properties style:vertical-align=\"top\"/>")
                      .arg(name, s.kind == tvk_text ? QString()
                                                    : QStringLiteral(" style:data-style-name=\"N%1\"").arg(name));
    if (s.align)
        out += QStringLiteral("<style:paragraph-properties fo:text-align=\"%1\"/>")
                   .arg(s.align == 2 ? QStringLiteral("end") : QStringLiteral("center"));
    out += QStringLiteral("<style:text-properties");
    if (s.font & fs_bold)
        out += QStringLiteral(" fo:font-weight=\"bold\"");
    if (s.font & fs_italic)
        out += QStringLiteral(" fo:font-style=\"italic\"");
    if (s.font & fs_underline)
        out += QStringLiteral(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\""
                              " style:text-underline-color=\"font-color\"");
    if (s.font & fs_strikeout)
        out += QStringLiteral(" style:text-line-through-style=\"solid\"");
    if (!plaincolor(s.color))
        out += QStringLiteral(" fo:color=\"%1\"").arg(colorhex(s.color));
    out += QStringLiteral("/></style:style>");
    return out;
}

// Pixels are taken one for one as points. The lower limit of 1 keeps a column of width 0 or less
// visible.
QString pt(int pixels) { return QString::number(std::max(pixels, 1)) + QStringLiteral("pt"); }

}  // namespace

// Makes a text fit for XML and HTML, both as element content and inside quoted attributes.
// Characters that XML forbids are dropped silently, so the result can be shorter than the input.
QString xmlescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        char32_t code = ch.unicode();
        // A valid surrogate pair is copied as a unit. It has to be handled before the next test,
        // which throws away surrogates that stand alone.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += ch;
            out += text[++i];
            continue;
        }
        if (ch.isSurrogate() || !isxmlchar(code))
            continue;
        switch (code) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default: out += ch;
        }
    }
    return out;
}

// Flattens the pages into one list of rows, each marked with its page number. Pages without text
// leave no trace in it, which is why the writers also take the page count.
std::vector<exportrow> gatherrows(const tmetapages &pages)
{
    std::vector<exportrow> out;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const reptabinfoty &row : pages[p].textrows) {
            exportrow r;
            r.page = int(p);
            bool any = false;
            for (const tabinfoty &t : row.tabs) {
                // A row is kept if at least one of its cells has text. Its empty cells stay in it,
                // so that a CSV line keeps its columns: "A", nothing and "C" gives A,,C.
                any = any || !t.text.isEmpty();
                // An empty cell loses its rectangle and its value kind, so a value without visible
                // text is not exported as a number or date.
                r.cells.push_back({t.text, t.text.isEmpty() ? RectI{} : t.textrect, t.textflags, t.fontstyle, t.fontcolor,
                                   t.text.isEmpty() ? int(tvk_text) : t.valuekind, t.value, t.format});
            }
            if (any)
                out.push_back(std::move(r));
        }
    }
    return out;
}

// Each distinct left edge of a text, over all rows and pages, becomes one column. Texts at 0, 100,
// 100 and 250 give three columns.
exportgrid makegrid(const std::vector<exportrow> &rows)
{
    exportgrid g;
    for (const exportrow &r : rows)
        for (const exportcell &c : r.cells)
            if (!c.text.isEmpty())
                g.lefts.push_back(c.box.x);
    std::sort(g.lefts.begin(), g.lefts.end());
    g.lefts.erase(std::unique(g.lefts.begin(), g.lefts.end()), g.lefts.end());
    // A column reaches to the start of the next one, so edges at 0, 100 and 250 give widths of 100
    // and 150. The last column has no neighbour and is set below.
    g.widths.assign(g.lefts.size(), 1);
    for (size_t i = 0; i + 1 < g.lefts.size(); ++i)
        g.widths[i] = g.lefts[i + 1] - g.lefts[i];
    if (!g.lefts.empty()) {
        // The last column is as wide as the widest text that starts in it, and at least 1.
        int last = 1;
        for (const exportrow &r : rows)
            for (const exportcell &c : r.cells)
                if (!c.text.isEmpty() && c.box.x == g.lefts.back())
                    last = std::max(last, c.box.cx);
        g.widths.back() = last;
    }
    return g;
}

// Gives each text of a row its column and the number of columns it covers, from left to right and
// without overlap. The grid must come from a list that contains this row, so that each left edge
// is found exactly. Empty cells are left out, and the callers fill or skip the gaps.
std::vector<placedcell> placecells(const exportrow &row, const exportgrid &grid)
{
    std::vector<const exportcell *> cells;
    for (const exportcell &c : row.cells)
        if (!c.text.isEmpty())
            cells.push_back(&c);
    // The stable sort keeps texts with the same left edge in row order, which is also the order in
    // which they are joined below.
    std::stable_sort(cells.begin(), cells.end(), [](const exportcell *a, const exportcell *b) { return a->box.x < b->box.x; });
    std::vector<placedcell> out;
    for (size_t k = 0; k < cells.size(); ++k) {
        const exportcell &c = *cells[k];
        const int col = int(std::lower_bound(grid.lefts.begin(), grid.lefts.end(), c.box.x) - grid.lefts.begin());
        // Spans end before the next text's column, so this happens only when two texts have the
        // same left edge.
        if (!out.empty() && col < out.back().column + out.back().span) {
            // Two texts at one place: they share the cell, a text then.
            out.back().cell.text += ' ' + c.text;
            out.back().cell.valuekind = tvk_text;
            continue;
        }
        // With columns at 0, 100 and 250, a text at 0 that is 180 wide ends at 180; the first edge
        // not below that is 250, so it spans two columns. A text that ends exactly at 100 touches
        // the next column but does not cover it.
        const int right = c.box.x + std::max(c.box.cx, 1);
        int end = int(std::lower_bound(grid.lefts.begin(), grid.lefts.end(), right) - grid.lefts.begin());
        if (k + 1 < cells.size()) {
            const int next = int(std::lower_bound(grid.lefts.begin(), grid.lefts.end(), cells[k + 1]->box.x)
                                 - grid.lefts.begin());
            // A following text cuts the span short: if another one starts at 100, the wide text of
            // this example keeps one column.
            end = std::min(end, next);
        }
        // Equal left edges make the difference 0, and the text still needs a column of its own.
        out.push_back({col, std::max(end - col, 1), c});
    }
    return out;
}

// Writes the cells in their order in the row, empty ones included, and ignores positions, pages
// and styles. Lines end in a line feed and the text is UTF-8.
QByteArray csvtext(const std::vector<exportrow> &rows)
{
    QByteArray out;
    for (const exportrow &row : rows) {
        QStringList cells;
        for (const exportcell &c : row.cells) {
            QString v = c.text;
            // Quotes are doubled and the whole cell is quoted, so 5" pipe is written as "5""
            // pipe".
            if (v.contains(',') || v.contains('"') || v.contains('\n') || v.contains('\r'))
                v = '"' + v.replace('"', QStringLiteral("\"\"")) + '"';
            cells << v;
        }
        out += cells.join(',').toUtf8() + '\n';
    }
    return out;
}

QByteArray htmltext(const std::vector<exportrow> &rows, int pagecount, const QString &title)
{
    // One grid serves all pages, so the columns have the same widths in each table.
    const exportgrid grid = makegrid(rows);
    const int ncols = int(grid.lefts.size());
    // The title is filled in before any cell text is appended, so a "%1" inside a cell is never
    // taken for a placeholder.
    QString out = QStringLiteral(
                      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n<style>\n"
                      "table { border-collapse: collapse; margin-bottom: 2em; table-layout: fixed; }\n"
                      "td { padding: 1px 2px; vertical-align: top; white-space: pre-wrap; }\n"
                      ".b { font-weight: bold; } .i { font-style: italic; } .u { text-decoration: underline; }\n"
                      ".s { text-decoration: line-through; } .r { text-align: right; } .c { text-align: center; }\n"
                      "@media print { table.page { page-break-after: always; } }\n"
                      "</style>\n</head>\n<body>\n")
                      .arg(xmlescape(title));
    const auto pages = bypage(rows, pagecount);
    for (size_t p = 0; p < pages.size(); ++p) {
        // An empty page gives no table, but the numbering goes on: with page 2 empty the ids are
        // page1 and page3.
        if (pages[p].empty())
            continue;
        out += QStringLiteral("<table class=\"page\" id=\"page%1\">\n<colgroup>").arg(p + 1);
        for (int w : grid.widths)
            out += QStringLiteral("<col style=\"width: %1px\"/>").arg(w);
        out += QStringLiteral("</colgroup>\n");
        for (const exportrow *row : pages[p]) {
            out += QStringLiteral("<tr>");
            int col = 0;
            for (const placedcell &pc : placecells(*row, grid)) {
                // Empty cells fill the gap up to the text's column, because HTML cells take their
                // columns from their order alone.
                for (; col < pc.column; ++col)
                    out += QStringLiteral("<td></td>");
                out += QStringLiteral("<td");
                if (pc.span > 1)
                    out += QStringLiteral(" colspan=\"%1\"").arg(pc.span);
                const cellstyle s = styleof(pc.cell);
                if (const QString cls = htmlclass(s); !cls.isEmpty())
                    out += QStringLiteral(" class=\"%1\"").arg(cls);
                if (!plaincolor(s.color))
                    out += QStringLiteral(" style=\"color: %1\"").arg(colorhex(s.color));
                out += '>' + xmlescape(pc.cell.text) + QStringLiteral("</td>");
                // A spanned cell uses up all of its columns; counting just one would push the rest
                // of the row to the right.
                col = pc.column + pc.span;
            }
            for (; col < ncols; ++col)
                out += QStringLiteral("<td></td>");
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray spreadsheetmltext(const std::vector<exportrow> &rows, int pagecount, const QString &title)
{
    const exportgrid grid = makegrid(rows);
    // Filled while the cells are written, and read once they are done to write the style section.
    QMap<cellstyle, QString> styles;
    const auto pages = bypage(rows, pagecount);
    QString sheets;
    bool anysheet = false;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (pages[p].empty())
            continue;
        anysheet = true;
        sheets += QStringLiteral(" <Worksheet ss:Name=\"%1\">\n  <Table>\n").arg(pagename(int(p)));
        for (int w : grid.widths)
            sheets += QStringLiteral("   <Column ss:Width=\"%1\"/>\n").arg(std::max(w, 1));
        for (const exportrow *row : pages[p]) {
            sheets += QStringLiteral("   <Row>");
            // The format lets a cell follow its predecessor without an index, so one is written
            // only after a gap. With next at 1 and a text in column 3, the index is 4, since the
            // format counts from 1.
            int next = 0;  // the column the next cell takes without an index
            for (const placedcell &pc : placecells(*row, grid)) {
                sheets += QStringLiteral("<Cell");
                if (pc.column != next)
                    sheets += QStringLiteral(" ss:Index=\"%1\"").arg(pc.column + 1);
                // The attribute counts the additional columns, so a span of 3 is written as 2.
                if (pc.span > 1)
                    sheets += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(pc.span - 1);
                const cellstyle s = styleof(pc.cell);
                if (!s.plain()) {
                    // A new look gets the next number, so the first one is s1. Equal looks reuse
                    // the entry they find.
                    auto it = styles.find(s);
                    if (it == styles.end())
                        it = styles.insert(s, QStringLiteral("s%1").arg(styles.size() + 1));
                    sheets += QStringLiteral(" ss:StyleID=\"%1\"").arg(*it);
                }
                // Numbers and dates go out as values, which the style's format displays; the
                // formatted text itself is not written.
                if (pc.cell.valuekind == tvk_number)
                    sheets += QStringLiteral("><Data ss:Type=\"Number\">") + plainnumber(pc.cell.value)
                              + QStringLiteral("</Data></Cell>");
                else if (pc.cell.valuekind == tvk_date)
                    sheets += QStringLiteral("><Data ss:Type=\"DateTime\">")
                              + daytime(pc.cell.value).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                              + QStringLiteral("</Data></Cell>");
                else
                    sheets += QStringLiteral("><Data ss:Type=\"String\">")
                              + xmlescape(pc.cell.text).replace('\n', QStringLiteral("&#10;"))
                              + QStringLiteral("</Data></Cell>");
                next = pc.column + pc.span;
            }
            sheets += QStringLiteral("</Row>\n");
        }
        sheets += QStringLiteral("  </Table>\n </Worksheet>\n");
    }
    // A report without any text still gets one empty sheet, so that the workbook is not left
    // without a sheet.
    if (!anysheet)
        sheets = QStringLiteral(" <Worksheet ss:Name=\"%1\">\n  <Table/>\n </Worksheet>\n").arg(pagename(0));
    QString out = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
                      " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
                      " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
                      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                      " <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n"
                      "  <Title>%1</Title>\n </DocumentProperties>\n <Styles>\n"
                      "  <Style ss:ID=\"Default\" ss:Name=\"Normal\">\n   <Alignment ss:Vertical=\"Top\"/>\n  </Style>\n")
                      .arg(xmlescape(title));
    for (auto it = styles.cbegin(); it != styles.cend(); ++it)
        out += xlsstyle(it.value(), it.key());
    // The sheets are joined on rather than passed through arg, so a percent sign in a cell's text
    // stays as it is.
    out += QStringLiteral(" </Styles>\n") + sheets + QStringLiteral("</Workbook>\n");
    return out.toUtf8();
}

QByteArray odsfile(const std::vector<exportrow> &rows, int pagecount, const QString &title)
{
    const exportgrid grid = makegrid(rows);
    const int ncols = int(grid.lefts.size());
    QMap<cellstyle, QString> styles;
    const auto pages = bypage(rows, pagecount);
    QString tables;
    QString columns;
    // The tables share this list of columns; its style names co1, co2 and so on are defined
    // further down with the grid's widths.
    for (int i = 0; i < ncols; ++i)
        columns += QStringLiteral("<table:table-column table:style-name=\"co%1\"/>").arg(i + 1);
    bool anytable = false;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (pages[p].empty())
            continue;
        anytable = true;
        tables += QStringLiteral("<table:table table:name=\"%1\">").arg(pagename(int(p))) + columns;
        for (const exportrow *row : pages[p]) {
            tables += QStringLiteral("<table:table-row>");
            int col = 0;
            for (const placedcell &pc : placecells(*row, grid)) {
                // A gap becomes empty cells, with a repeat count if there is more than one.
                if (pc.column > col)
                    tables += pc.column - col == 1 ? QStringLiteral("<table:table-cell/>")
                                                   : QStringLiteral("<table:table-cell table:number-columns-repeated=\"%1\"/>")
                                                         .arg(pc.column - col);
                // The typed value goes into an attribute, while the paragraphs below hold the text
                // as the report showed it.
                if (pc.cell.valuekind == tvk_number)
                    tables += QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"")
                                  .arg(plainnumber(pc.cell.value));
                else if (pc.cell.valuekind == tvk_date)
                    tables += QStringLiteral("<table:table-cell office:value-type=\"date\" office:date-value=\"%1\"")
                                  .arg(daytime(pc.cell.value).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
                else
                    tables += QStringLiteral("<table:table-cell office:value-type=\"string\"");
                const cellstyle s = styleof(pc.cell);
                if (!s.plain()) {
                    auto it = styles.find(s);
                    if (it == styles.end())
                        it = styles.insert(s, QStringLiteral("ce%1").arg(styles.size() + 1));
                    tables += QStringLiteral(" table:style-name=\"%1\"").arg(*it);
                }
                if (pc.span > 1)
                    tables += QStringLiteral(" table:number-columns-spanned=\"%1\"").arg(pc.span);
                tables += '>' + odsparagraphs(pc.cell.text) + QStringLiteral("</table:table-cell>");
                // The columns under a spanned cell have to be present as covered cells: a span of
                // 3 is followed by covered cells for two columns.
                if (pc.span > 1)
                    tables += pc.span == 2 ? QStringLiteral("<table:covered-table-cell/>")
                                           : QStringLiteral("<table:covered-table-cell table:number-columns-repeated=\"%1\"/>")
                                                 .arg(pc.span - 1);
                col = pc.column + pc.span;
            }
            // A row in which no text was placed still gets one cell. Rows from gatherrows have at
            // least one text, but this writer can also be called with others.
            if (col == 0)
                tables += QStringLiteral("<table:table-cell/>");
            tables += QStringLiteral("</table:table-row>");
        }
        tables += QStringLiteral("</table:table>");
    }
    // A spreadsheet without text still needs a table with a column, a row and a cell.
    if (!anytable)
        tables = QStringLiteral("<table:table table:name=\"%1\"><table:table-column/><table:table-row><table:table-cell/>"
                                "</table:table-row></table:table>")
                     .arg(pagename(0));

    QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
        " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\">"
        "<office:automatic-styles>");
    for (int i = 0; i < ncols; ++i)
        content += QStringLiteral("<style:style style:name=\"co%1\" style:family=\"table-column\">"
                                  "<style:table-column-properties style:column-width=\"%2\"/></style:style>")
                       .arg(i + 1)
                       .arg(pt(grid.widths[size_t(i)]));
    // Only numbers and dates have a data style. They are written ahead of the cell styles that
    // refer to them by name.
    for (auto it = styles.cbegin(); it != styles.cend(); ++it)
        if (it.key().kind != tvk_text)
            content += odsdatastyle(it.value(), it.key());
    for (auto it = styles.cbegin(); it != styles.cend(); ++it)
        content += odsstyle(it.value(), it.key());
    content += QStringLiteral("</office:automatic-styles><office:body><office:spreadsheet>") + tables
               + QStringLiteral("</office:spreadsheet></office:body></office:document-content>\n");

    const QString meta = QStringLiteral(
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                             " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.2\">"
                             "<office:meta><dc:title>%1</dc:title></office:meta></office:document-meta>\n")
                             .arg(xmlescape(title));
    // The manifest names the package type and the two XML parts. A part added to the archive below
    // needs an entry here as well.
    const QString manifest = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
        " manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n");

    kit::ZipWriter zip;
    // OpenDocument wants the mimetype entry first and uncompressed, so that a reader can recognise
    // the file from its first bytes. Its text must agree with the media type in the manifest.
    zip.add(QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet"),
            kit::ZipWriter::Stored);
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8());
    zip.add(QStringLiteral("meta.xml"), meta.toUtf8());
    zip.add(QStringLiteral("content.xml"), content.toUtf8());
    return zip.finish();
}

// Format names are compared without regard to case, and "text" gives the same output as "csv".
// Only the other formats use the title and the page count. An unknown name raises KelvoError
// instead of returning an empty result.
QByteArray exporttext(const tmetapages &pages, const QString &format, const QString &title)
{
    const std::vector<exportrow> rows = gatherrows(pages);
    const QString f = format.toLower();
    if (f == QLatin1String("csv") || f == QLatin1String("text"))
        return csvtext(rows);
    if (f == QLatin1String("html"))
        return htmltext(rows, int(pages.size()), title);
    if (f == QLatin1String("xls"))
        return spreadsheetmltext(rows, int(pages.size()), title);
    if (f == QLatin1String("ods"))
        return odsfile(rows, int(pages.size()), title);
    throw KelvoError(QStringLiteral("Unknown output format: ") + format);
}

}  // namespace kelvo
