// The text outputs of a report run: the text rows of the stored pages
// written as comma-separated text, an HTML page, an Excel sheet
// (SpreadsheetML 2003, ".xls") or an OpenDocument spreadsheet (".ods").
//
// All four read the rows through gatherrows. The CSV output writes each row's
// cells in order; the others lay the cells of the whole report onto one
// column grid made from the cells' left edges, so that a column of data stays
// under its header, and give each page a table (a sheet) of its own.
#pragma once

#include "reporting/engine/kelvoglob.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kelvo {

// One cell of a text row: its text and text box in page pixels (an empty
// text has no box), its alignment and font.
struct exportcell {
    QString text;
    RectI box;
    uint32_t textflags = 0;
    uint32_t fontstyle = 0;
    colorty fontcolor = cl_black;
    // The value behind the text (tabvaluekindty), the number and the
    // display format: spreadsheets hold numbers and dates as such.
    int valuekind = 0;
    double value = 0;
    QString format;
};

// One text row of a page that shows any text; the cells as stored (left
// to right), empty ones included.
struct exportrow {
    int page = 0;
    std::vector<exportcell> cells;
};

std::vector<exportrow> gatherrows(const tmetapages &pages);

// The column grid of a set of rows: the left edges of the texts, with the
// width of each column in pixels.
struct exportgrid {
    std::vector<int> lefts;
    std::vector<int> widths;
};
exportgrid makegrid(const std::vector<exportrow> &rows);

// A text cell placed on the grid: its first column and how many columns it
// covers (its box reaches into them; never into the next cell's column).
struct placedcell {
    int column = 0;
    int span = 1;
    exportcell cell;
};
std::vector<placedcell> placecells(const exportrow &row, const exportgrid &grid);

// The file contents. `title` names the document (HTML title, sheet
// properties).
QByteArray csvtext(const std::vector<exportrow> &rows);
QByteArray htmltext(const std::vector<exportrow> &rows, int pagecount, const QString &title);
QByteArray spreadsheetmltext(const std::vector<exportrow> &rows, int pagecount, const QString &title);
QByteArray odsfile(const std::vector<exportrow> &rows, int pagecount, const QString &title);

// The contents for a format word: "csv" (also "text"), "html", "xls" or
// "ods"; an unknown word raises KelvoError.
QByteArray exporttext(const tmetapages &pages, const QString &format, const QString &title);

// Text escaped for HTML and XML content and attribute values. Characters
// XML cannot hold (control characters besides tab and line breaks, lone
// surrogates) are left out.
QString xmlescape(const QString &text);

}  // namespace kelvo
