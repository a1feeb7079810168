// The report component's file outputs (HTML, Excel, OpenDocument, text),
// its save dialog, copying one component from another, the page events and
// the state-file client.
#include "enginetestutil.h"

#include "kit/statfile.h"
#include "kit/zipwriter.h"
#include "reporting/engine/kelvoexport.h"
#include "reporting/engine/kelvopreviewform.h"
#include "reporting/engine/universalprinter.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// A cell covered by the one on its left.
const QString kCovered = QStringLiteral("<covered>");

// A table as read back: per row the text of each column.
using Table = std::vector<QStringList>;

// A file that cannot be opened reads as empty bytes, the same as an empty file. Callers therefore
// compare the content or its start, so a missing output fails the comparison instead of passing
// unnoticed.
QByteArray readbytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Places a cell at a zero-based column and marks the cells it spans. With one cell in the row,
// column 2 and span 2, it adds an empty cell at index 1, the text at 2 and kCovered at 3. The
// padding only fills forward: a row already longer than the column gets the text appended at its
// end, so cells must come from left to right.
void putcell(QStringList &row, int column, const QString &text, int span)
{
    while (row.size() < column)
        row << QString();
    row << text;
    for (int i = 1; i < span; ++i)
        row << kCovered;
}

// Drops empty cells at the end so that rows compare equal whether or not a writer emits blank
// trailing cells. Empty cells in the middle stay, and so does a trailing kCovered, because it is
// not empty.
void trim(QStringList &row)
{
    while (!row.isEmpty() && row.last().isEmpty())
        row.removeLast();
}

// <table> / <tr> / <td colspan> of the HTML output, read as XML.
std::vector<Table> readhtml(const QByteArray &bytes, QString &error)
{
    std::vector<Table> tables;
    QXmlStreamReader x(bytes);
    QStringList row;
    int column = 0;
    // atEnd() also turns true after a parse error, so a malformed file ends the loop with the
    // tables read so far. The caller learns of it only through the error text and has to check
    // that before trusting the tables.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("table"))
            tables.emplace_back();
        else if (x.isStartElement() && x.name() == QLatin1String("tr"))
            row.clear(), column = 0;
        else if (x.isEndElement() && x.name() == QLatin1String("tr"))
            trim(row), tables.back().push_back(row);
        else if (x.isStartElement() && x.name() == QLatin1String("td")) {
            // A missing colspan converts to 0, which is raised to 1 so that the column still moves
            // on.
            const int span = std::max(1, x.attributes().value(QLatin1String("colspan")).toInt());
            // readElementText() reads up to the closing td and raises an error if it meets a child
            // element. A cell text such as <b>bolt</b> written without escaping would therefore
            // surface as a parse error rather than as a slightly different text.
            putcell(row, column, x.readElementText(), span);
            column += span;
        }
    }
    // The error is written only on failure and never cleared, so a caller that reuses one string
    // across readers must know it was empty before.
    if (x.hasError())
        error = x.errorString() + QStringLiteral(" at line %1").arg(x.lineNumber());
    return tables;
}

// Worksheet / Row / Cell ss:Index ss:MergeAcross / Data of SpreadsheetML.
std::vector<Table> readxls(const QByteArray &bytes, QString &error, QStringList *sheetnames = nullptr)
{
    // Attributes are looked up by namespace URI, not by prefix, so the reader does not depend on
    // the prefix the writer declares.
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    std::vector<Table> tables;
    QXmlStreamReader x(bytes);
    QStringList row;
    int column = 0, span = 1;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Worksheet")) {
            tables.emplace_back();
            if (sheetnames)
                *sheetnames << x.attributes().value(ss, QLatin1String("Name")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("Row")) {
            row.clear(), column = 0;
        } else if (x.isEndElement() && x.name() == QLatin1String("Row")) {
            trim(row), tables.back().push_back(row);
        } else if (x.isStartElement() && x.name() == QLatin1String("Cell")) {
            // The index counts from 1 and lets a writer leave out blank cells. Index 3 gives
            // column 2, and putcell then fills the gap with empty texts. Without an index the cell
            // follows directly after the previous one.
            if (const auto index = x.attributes().value(ss, QLatin1String("Index")); !index.isEmpty())
                column = index.toInt() - 1;
            // MergeAcross counts the additional cells, unlike the HTML colspan, which counts all
            // of them. A value of 1 is thus a span of 2, and a missing attribute reads as 0 and
            // gives a span of 1.
            span = 1 + x.attributes().value(ss, QLatin1String("MergeAcross")).toInt();
        } else if (x.isStartElement() && x.name() == QLatin1String("Data")) {
            // The column advances only when a Data element is read. A Cell without Data adds
            // nothing to the row, and the next cell takes its place unless it carries an index of
            // its own.
            putcell(row, column, x.readElementText(), span);
            column += span;
        }
    }
    if (x.hasError())
        error = x.errorString();
    return tables;
}

// table:table / table-row / table-cell (repeated, spanned) / covered-table-cell
// / text:p with text:s and text:tab of an OpenDocument content.xml.
std::vector<Table> readods(const QByteArray &content, QString &error)
{
    const QString tns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString textns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    std::vector<Table> tables;
    QXmlStreamReader x(content);
    QStringList row;
    QString text;
    int paragraphs = 0, repeat = 1;
    bool incell = false;
    while (!x.atEnd()) {
        x.readNext();
        // Built anew after each readNext(), so it sees the attributes of the current element. A
        // missing attribute gives 0, hence the max with 1 at each use.
        const auto attr = [&](const char *name) { return x.attributes().value(tns, QLatin1String(name)).toInt(); };
        if (x.isStartElement() && x.name() == QLatin1String("table") && x.namespaceUri() == tns) {
            tables.emplace_back();
        } else if (x.isStartElement() && x.name() == QLatin1String("table-row")) {
            row.clear();
        } else if (x.isEndElement() && x.name() == QLatin1String("table-row")) {
            trim(row), tables.back().push_back(row);
        } else if (x.isStartElement() && x.name() == QLatin1String("table-cell")) {
            // The text is gathered over several tokens until the end of the cell, so it has to be
            // emptied here, together with the paragraph count. Otherwise a cell would begin with
            // its neighbour's text or with a stray line break.
            incell = true, text.clear(), paragraphs = 0;
            repeat = std::max(1, attr("number-columns-repeated"));
        } else if (x.isEndElement() && x.name() == QLatin1String("table-cell")) {
            incell = false;
            // One element can stand for a run of equal cells. A repeat of 3 on an empty cell adds
            // three empty texts, which keeps the later columns of the row in place.
            for (int i = 0; i < repeat; ++i)
                row << text;  // a spanned cell's covered cells follow as elements of their own
        } else if (x.isStartElement() && x.name() == QLatin1String("covered-table-cell")) {
            for (int i = 0, n = std::max(1, attr("number-columns-repeated")); i < n; ++i)
                row << kCovered;
        } else if (incell && x.isStartElement() && x.namespaceUri() == textns) {
            // Only the second and later paragraphs of a cell add a line break, so two paragraphs
            // "a" and "b" read as "a\nb". The counter moves for p elements alone, because the name
            // is tested first.
            if (x.name() == QLatin1String("p") && paragraphs++ > 0)
                text += '\n';
            else if (x.name() == QLatin1String("s"))
                text += QString(std::max(1, x.attributes().value(textns, QLatin1String("c")).toInt()), ' ');
            else if (x.name() == QLatin1String("tab"))
                text += '\t';
        } else if (incell && x.isCharacters()) {
            text += x.text();
        }
    }
    if (x.hasError())
        error = x.errorString();
    return tables;
}

// Extracts one entry through the external unzip program, so the archive is judged by a reader
// independent of ZipWriter. A program that does not start, a run longer than 30 seconds and a
// nonzero exit code all give empty bytes.
QByteArray unzipentry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// A stock list whose texts need escaping, over enough items for three pages.
struct StockReport {
    // Declared before the component, which keeps a pointer to these sources, so that it is
    // destroyed after it.
    Data d;
    SimplePage sp;
    TKelvo kelvo;
    // The first two records are the awkward texts and the rest are numbered, so 60 items give 58
    // generated ones, from "item 3" to "item 60". Fewer than two items still leaves the two
    // awkward ones.
    explicit StockReport(int items = 60)
    {
        kelvo.setDataSources(&d.sources);
        TxoSimpleContent &ct = sp.content();
        addcell(*sp.report->Page_Header_RowValues.add(), QStringLiteral("Stock <list> & \"prices\""), 80);
        addcell(*ct.Header_Tabulators(), QStringLiteral("Item"), 60);
        TxoTabulatorItem *qty = addcell(*ct.Header_Tabulators(), QStringLiteral("Qty"));
        qty->Alignment_Horizontal = ha_Right;
        TxoTabulators *data = ct.Data_Tabulators();
        data->setDataSource(QStringLiteral("dsitems"));
        addcell(*data, QString(), 60)->setDataField(QStringLiteral("name"));
        addcell(*data, QString())->setDataField(QStringLiteral("qty"));
        // One text combines markup, an apostrophe, two spaces in a row, a no-break space and a
        // character outside the 16-bit range. Each output must give all of it back unchanged,
        // which takes both escaping and correct handling of white space and surrogate pairs.
        d.add(QStringLiteral("<b>bolt</b> & 'nut'  2\u00a0mm \U0001F600"), 7, 1);
        d.add(QStringLiteral("tab\there"), 8, 1);
        // The quantity equals the number in the name, so i = 2 gives "item 3" with quantity 3. A
        // row that got mixed up with another would show at once.
        for (int i = 2; i < items; ++i)
            d.add(QStringLiteral("item %1").arg(i + 1), i + 1, 1);
        kelvo.PrintDestination = pd_Text;
        kelvo.ReportAction = ra_all;
    }
    // The component is left with its built pages in its store, and the tests then write those
    // pages out as often as they like without building again.
    void build()
    {
        SaveAnswer cancel;  // the build's own output is not wanted
        run(kelvo, sp);
    }
};

TEST(ReportOutputs, HtmlExcelAndOpenDocumentHoldThePagesCells)
{
    StockReport r;
    r.build();
    const int pages = r.kelvo.metapagecount();
    // With a single page, the checks on one table per page and on the repeated header would prove
    // nothing.
    ASSERT_GE(pages, 2);
    const QString first = QStringLiteral("<b>bolt</b> & 'nut'  2\u00a0mm \U0001F600");
    const Table expectedstart = {
        {QStringLiteral("Stock <list> & \"prices\""), kCovered},  // wider than the first column
        {QStringLiteral("Item"), QStringLiteral("Qty")},
        {first, QStringLiteral("7")},
        {QStringLiteral("tab\there"), QStringLiteral("8")},
        {QStringLiteral("item 3"), QStringLiteral("3")},
    };
    QTemporaryDir dir;
    struct Case {
        printdestinationty destination;
        const char *file;
    };
    // All formats write the same built pages and are read back into the same Table form, so one
    // set of expectations serves them all.
    for (const Case &c : {Case{pd_HTML, "stock.html"}, Case{pd_Excel, "stock.xls"}, Case{pd_OpenOffice, "stock.ods"}}) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QLatin1String(c.file));
        // With a name set, savetofile has no need to ask, which is why no SaveAnswer is in place
        // here.
        r.kelvo.OutputFileName = path;
        ASSERT_TRUE(r.kelvo.savetofile(c.destination));
        QString error;
        std::vector<Table> tables;
        if (c.destination == pd_HTML) {
            tables = readhtml(readbytes(path), error);
        } else if (c.destination == pd_Excel) {
            QStringList names;
            tables = readxls(readbytes(path), error, &names);
            // value(0) gives an empty string when no sheet was found, so the check fails instead
            // of reading past the list.
            EXPECT_EQ(names.value(0), QStringLiteral("Page 1"));
        } else {
            const QByteArray zip = readbytes(path);
            // The mimetype comes first and stored, as readers look for it.
            ASSERT_GT(zip.size(), 100);
            EXPECT_TRUE(zip.startsWith("PK\x03\x04"));
            // These offsets follow the zip local file header: the method is at byte 8, where 0
            // means stored, and the name starts at byte 30. With an 8-byte name and no extra
            // field, the content starts at 38 and runs for 46 bytes. The size check above keeps
            // the indexing within the data.
            EXPECT_EQ(zip[8], 0) << "stored";
            EXPECT_EQ(zip.mid(30, 8), QByteArray("mimetype"));
            EXPECT_EQ(zip.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
            QProcess test;
            test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
            // Skipping leaves the whole test, not just this case. OpenDocument stands last in the
            // loop, so HTML and Excel have been checked by then.
            if (!test.waitForStarted(10000))
                GTEST_SKIP() << "unzip is not available";
            ASSERT_TRUE(test.waitForFinished(30000));
            EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
            EXPECT_TRUE(unzipentry(path, QStringLiteral("META-INF/manifest.xml")).contains("opendocument.spreadsheet"));
            tables = readods(unzipentry(path, QStringLiteral("content.xml")), error);
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(int(tables.size()), pages) << "a table per page";
        // An assertion rather than an expectation, because the loop below indexes the first table
        // up to this size.
        ASSERT_GE(tables[0].size(), expectedstart.size());
        for (size_t i = 0; i < expectedstart.size(); ++i)
            EXPECT_EQ(tables[0][i], expectedstart[i]) << "row " << i << ": " << tables[0][i].join('|').toStdString();
        // Every item once, in order, over all pages; page headers repeat.
        QStringList items;
        for (const Table &t : tables) {
            EXPECT_EQ(t.front(), expectedstart.front());
            // Data rows are recognised by shape: two cells, the second not covered, the first not
            // the column title. The page header has two entries as well, but its second is
            // kCovered, so it is left out on every page.
            for (const QStringList &row : t)
                if (row.size() == 2 && row[1] != kCovered && row[0] != QLatin1String("Item"))
                    items << row[0];
        }
        ASSERT_EQ(items.size(), 60);
        EXPECT_EQ(items.last(), QStringLiteral("item 60"));
    }
    // The right-aligned header cell keeps its alignment.
    EXPECT_TRUE(readbytes(dir.filePath(QStringLiteral("stock.html"))).contains("<td class=\"r\">Qty</td>"));
}

TEST(ReportOutputs, ExportKeepsColumnsAndEscapesWhatMarkupCannotHold)
{
    // Rows placed by hand: a header over two data columns, a data row with an
    // empty middle cell, and texts with markup, control and stray characters.
    tmetapages pages(1);
    // Builds one positioned cell; only x and width vary, because the columns are derived from
    // these two. A cell without text keeps its default rectangle and so brings no position of its
    // own.
    auto cell = [](const QString &text, int x, int cx, uint32_t style = 0) {
        tabinfoty t;
        t.text = text;
        if (!text.isEmpty())
            t.textrect = {x, 10, cx, 12};
        t.fontstyle = style;
        return t;
    };
    reptabinfoty head, row, odd;
    head.tabs = {cell(QStringLiteral("Name"), 0, 100, kit::fs_bold), cell(QStringLiteral("Amount"), 200, 60)};
    row.tabs = {cell(QStringLiteral("a"), 0, 100), cell(QString(), 100, 100), cell(QStringLiteral("5"), 200, 60)};
    // Half a pair is no valid character and cannot be written as UTF-8, so an export has to drop
    // it.
    const QString lone(QChar(0xD800));  // half a surrogate pair
    odd.tabs = {cell(QStringLiteral("x\x01y</td>\"&") + lone, 100, 50)};
    // The last row has no cells at all and is there to be dropped by gatherrows.
    pages[0].textrows = {head, row, odd, reptabinfoty{}};

    const std::vector<exportrow> rows = gatherrows(pages);
    ASSERT_EQ(rows.size(), 3u) << "the row without text is left out";
    // CSV takes the cells as they come, so Amount is the second value of the header but 5 is the
    // third of its row. The grid formats below line the two up by position instead.
    EXPECT_TRUE(csvtext(rows).startsWith("Name,Amount\na,,5\n")) << "CSV keeps each row's cells in order";
    // The column edges are the distinct left edges of cells with text. The 100 comes from the odd
    // row alone. Each width reaches to the next edge, so the odd cell, 50 wide, stands in a column
    // of 100, and only the last column takes its width from its cell, 60.
    const exportgrid grid = makegrid(rows);
    EXPECT_EQ(grid.lefts, (std::vector<int>{0, 100, 200}));
    EXPECT_EQ(grid.widths, (std::vector<int>{100, 100, 60}));
    // The control character and the half surrogate vanish, while markup characters turn into
    // entities. In the literal, the y after \x01 ends the escape; a hexadecimal digit there would
    // be read as part of it.
    EXPECT_EQ(xmlescape(QStringLiteral("x\x01y</td>\"&'") + lone), QStringLiteral("xy&lt;/td&gt;&quot;&amp;&#39;"));

    QString error;
    const std::vector<Table> html = readhtml(htmltext(rows, 1, QStringLiteral("A & B")), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The header gets a blank at index 1 because no header cell starts at 100. The odd row begins
    // with a blank and ends after its only text, since the readers trim the rest.
    const Table expected = {{QStringLiteral("Name"), QString(), QStringLiteral("Amount")},
                            {QStringLiteral("a"), QString(), QStringLiteral("5")},
                            {QString(), QStringLiteral("xy</td>\"&")}};
    ASSERT_EQ(html.size(), 1u);
    EXPECT_EQ(html[0], expected);
    const std::vector<Table> xls = readxls(spreadsheetmltext(rows, 1, QString()), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(xls.at(0), expected);
    // The bold style was given to the Name cell only and must reach the sheet as a style.
    EXPECT_TRUE(spreadsheetmltext(rows, 1, QString()).contains("ss:Bold=\"1\""));

    // A report without text still gives a readable file with one sheet.
    const std::vector<Table> none = readxls(spreadsheetmltext({}, 2, QString()), error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(none.size(), 1u);
    // The format is chosen by the extension, and one that is not known throws rather than falling
    // back to another format.
    EXPECT_THROW(exporttext(pages, QStringLiteral("doc"), QString()), KelvoError);
}

TEST(ReportOutputs, ZipEntriesCarryTheirChecksum)
{
    // The nine digits are the customary check input for CRC-32, and this is its known result.
    // Empty input has to give 0.
    EXPECT_EQ(kit::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(kit::crc32(QByteArray()), 0u);
    kit::ZipWriter zip;
    const QByteArray big(20000, 'a');
    zip.add(QStringLiteral("a.txt"), QByteArrayLiteral("plain"), kit::ZipWriter::Stored);
    zip.add(QStringLiteral("dir/b.txt"), big);
    const QByteArray bytes = zip.finish();
    // The second entry alone holds 20000 bytes, so an archive this small shows that entries are
    // compressed unless Stored is asked for.
    EXPECT_LT(bytes.size(), 2000) << "deflated";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.zip"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the buffered bytes; unzip runs as a separate process and would otherwise
    // find an incomplete file.
    f.close();
    // unzip verifies the checksum as it extracts and exits with an error on a mismatch, which
    // unzipentry turns into empty bytes. A wrong CRC in an entry thus fails these comparisons.
    EXPECT_EQ(unzipentry(path, QStringLiteral("a.txt")), QByteArray("plain"));
    EXPECT_EQ(unzipentry(path, QStringLiteral("dir/b.txt")), big);
}

TEST(ReportOutputs, WithoutAFileNameTheSaveDialogAsks)
{
    StockReport r;
    r.build();
    QTemporaryDir dir;
    // The title and filter are numbers of engine texts, so the expected captions come from the
    // same table as the dialog's own and need no change when a wording does.
    struct Case {
        printdestinationty destination;
        int title, filter;
        const char *pattern;
    };
    const Case cases[] = {
        {pd_Text, 305, 306, "(*.csv *.txt)"},   {pd_HTML, 307, 308, "(*.html *.htm)"},
        {pd_Excel, 309, 310, "(*.xls)"},        {pd_OpenOffice, 311, 312, "(*.ods)"},
        {pd_PDF, 303, 304, "(*.pdf)"},          {pd_PostScript, 301, 302, "(*.ps)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        r.kelvo.OutputFileName.clear();
        // The name has no extension, and the output is looked for under exactly this name. The
        // destination alone therefore decides the format.
        const QString path = dir.filePath(QStringLiteral("out%1").arg(c.title));
        {
            SaveAnswer cancel;
            EXPECT_FALSE(r.kelvo.savetofile(c.destination));
            EXPECT_EQ(cancel.captions, QStringList{rules::engtext(c.title)});
            // The filter starts with the format's own text and pattern and ends with the entry for
            // all files. For pd_Text that is text 306 followed by "(*.csv *.txt)", and at the end
            // text 315 followed by "(*)".
            const QString filter = cancel.filters.value(0);
            EXPECT_TRUE(filter.startsWith(rules::engtext(c.filter) + ' ' + QLatin1String(c.pattern))) << filter.toStdString();
            EXPECT_TRUE(filter.endsWith(rules::engtext(315) + QStringLiteral(" (*)")));
            // This holds on later passes only because each pass removes its file at the end.
            EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "nothing written";
        }
        SaveAnswer accept(path);
        EXPECT_TRUE(r.kelvo.savetofile(c.destination));
        EXPECT_GT(QFileInfo(path).size(), 100);
        EXPECT_TRUE(r.kelvo.OutputFileName.isEmpty()) << "the name served this output only";
        QFile::remove(path);
    }

    // A run to a file output asks too; cancelled, nothing is written.
    StockReport run;
    run.kelvo.PrintDestination = pd_Excel;
    SaveAnswer cancel;
    std::vector<std::unique_ptr<TxoPage>> pages;
    pages.push_back(std::move(run.sp.page));
    run.kelvo.setpages(std::move(pages));
    EXPECT_FALSE(run.kelvo.buildreport()) << "the build ran, but its output was cancelled";
    EXPECT_GE(run.kelvo.metapagecount(), 1);
    EXPECT_EQ(cancel.captions, QStringList{rules::engtext(309)});
}

TEST(ReportOutputs, PreviewCommandsSaveThroughTheComponent)
{
    StockReport r;
    r.build();
    MessageCatcher messages;  // a failing output shows its error
    QTemporaryDir dir;
    TPreviewForm form(&r.kelvo);
    // The buttons are taken by position: 4, 5 and 6 are HTML, Excel and OpenDocument. An action
    // inserted before them in the toolbar shifts these indexes.
    const QList<QAction *> buttons = form.ttoolbar2->actions();
    struct Case {
        QAction *command;
        const char *file, *starts;
    };
    const Case cases[] = {
        {form.mnurephtml, "m.html", "<!DOCTYPE html>"}, {buttons[4], "b.html", "<!DOCTYPE html>"},
        {form.mnurepexcel, "m.xls", "<?xml"},            {buttons[5], "b.xls", "<?xml"},
        {form.mnurepopenoffice, "m.ods", "PK"},          {buttons[6], "b.ods", "PK"},
        {form.mnureppng, "m.png", ""},
    };
    // Menu and button versions write under different names, m and b, so a file left by one cannot
    // satisfy the check of the other.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        SaveAnswer answer(dir.filePath(QLatin1String(c.file)));
        ASSERT_TRUE(c.command->isEnabled());
        c.command->trigger();
        ASSERT_EQ(answer.captions.size(), 1);
        // The picture export is accepted under any name that begins with m and ends in .png, so
        // the exact naming of page files is left open here.
        if (QLatin1String(c.file).endsWith(QLatin1String(".png")))
            EXPECT_FALSE(QDir(dir.path()).entryList({QStringLiteral("m*.png")}).isEmpty());
        else
            EXPECT_TRUE(readbytes(dir.filePath(QLatin1String(c.file))).startsWith(c.starts));
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// Events of a run in the order they fire.
struct EventLog {
    QStringList events;
    // The handlers hold a pointer to this log, so it has to exist whenever the component can fire
    // one of them. onpagebeforebuild is left to the test, which must also answer through its
    // second argument.
    void attach(TKelvo &k)
    {
        k.onreportstart = [this](TKelvo &) { events << QStringLiteral("start"); };
        k.onbeforebuild = [this](TKelvo &) { events << QStringLiteral("beforebuild"); };
        k.onprogress = [this](QObject *) { events << QStringLiteral("progress"); };
        k.onfirstpage = [this](TxoPage &p) { events << "first " + p.objectname; };
        k.onafterlastpage = [this](TxoPage &p) { events << "afterlast " + p.objectname; };
        k.onreportfinished = [this](QObject *) { events << QStringLiteral("finished"); };
        k.onafterbuild = [this](TKelvo &) { events << QStringLiteral("afterbuild"); };
    }
};

std::vector<std::unique_ptr<TxoPage>> twopages()
{
    std::vector<std::unique_ptr<TxoPage>> pages;
    // The content is added before the page is moved out, because the helper is gone at the end of
    // each pass and only the page lives on. The print order matches the names, so Page1 builds
    // first.
    for (int i = 0; i < 2; ++i) {
        SimplePage sp;
        sp.page->objectname = QStringLiteral("Page%1").arg(i + 1);
        sp.page->setPrintOrder(i);
        addcell(*sp.report->Page_Header_RowValues.add(), QStringLiteral("page %1").arg(i + 1));
        pages.push_back(std::move(sp.page));
    }
    return pages;
}

TEST(ReportComponent, PageBeforeBuildComesBeforeEachPageAndCanSkipIt)
{
    struct Case {
        const char *skip;
        QStringList events;
        QStringList texts;
    };
    // In the second case Page2 is still asked about, but it gets no "first" event and leaves no
    // text. The "afterlast" event then names Page1, the last page really built.
    const Case cases[] = {
        {"", {"start", "beforebuild", "progress", "page Page1", "first Page1", "page Page2", "first Page2",
              "afterlast Page2", "finished", "afterbuild"}, {"page 1", "page 2"}},
        {"Page2", {"start", "beforebuild", "progress", "page Page1", "first Page1", "page Page2",
                   "afterlast Page1", "finished", "afterbuild"}, {"page 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.skip);
        TKelvo kelvo;
        kelvo.PrintDestination = pd_Text;
        EventLog log;
        log.attach(kelvo);
        kelvo.onpagebeforebuild = [&](TxoPage &p, bool &empty) {
            log.events << "page " + p.objectname;
            empty = p.objectname == QLatin1String(c.skip);
        };
        SaveAnswer cancel;
        run(kelvo, twopages());
        EXPECT_EQ(log.events, c.events);
        QStringList texts;
        for (const tmetapage &p : kelvo.metapages())
            texts << p.texts();
        EXPECT_EQ(texts, c.texts);
    }
}

// A run is done when its output is: the windows spend an approval or mark a
// document printed on a true result only.
TEST(ReportComponent, ARunIsDoneOnlyWhenItsOutputIs)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("two.kvo"));
    {
        TKelvo writer;
        writer.setpages(twopages());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(writer.reporttext().toUtf8());
    }
    struct Case {
        const char *what;
        printdestinationty destination;
        bool printerworks;
        const char *savename;  // the answer of the save dialog
        bool done;
    };
    const Case cases[] = {
        {"printer prints", pd_Printer, true, "", true},
        {"printer fails or is cancelled", pd_Printer, false, "", false},
        {"a file saved", pd_Text, true, "out.csv", true},
        {"the file name asked for is cancelled", pd_Text, true, "", false},
        {"a graphic file the printer layer cannot write", pd_PDF, false, "out.pdf", false},
    };
    // The outputs are shared by all components of the process, so they are put back after the
    // loop. The loop uses expectations only; an assertion would leave the test early and keep the
    // replaced printing function in place for later tests.
    KelvoOutputs saved = kelvooutputs();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int printed = 0;
        KelvoOutputs o;
        // Counts the call and then answers as the case demands. The PDF destination comes through
        // this function as well, which is how the last case makes a graphic file fail.
        o.print = [&](TKelvo &, printdestinationty, bool) { return ++printed, c.printerworks; };
        setkelvooutputs(o);
        // A case without a save name yields an empty path, which makes the dialog answer as
        // cancelled.
        SaveAnswer answer(*c.savename ? dir.filePath(QString::fromLatin1(c.savename)) : QString());
        TKelvo kelvo;
        kelvo.PrintDestination = c.destination;
        kelvo.setreportfilename(file);
        EXPECT_EQ(kelvo.executereport(false), c.done);
        // The printed mark needs both a successful output and the printer as destination; a saved
        // text file does not set it.
        EXPECT_EQ(kelvo.printed, c.done && c.destination == pd_Printer);
        EXPECT_EQ(kelvo.metapagecount(), 2) << "the pages were built";
        // The build alone answers the same.
        kelvo.clearmetapages();
        EXPECT_EQ(kelvo.buildreport(), c.done);
        // executereport and buildreport each put out once, so a printer or PDF case counts 2,
        // failed attempts included. Text never passes through the print function.
        EXPECT_EQ(printed, c.destination == pd_Text ? 0 : 2);
    }
    setkelvooutputs(saved);
}

TEST(ReportComponent, CopyTakesSettingsAndSharesThePages)
{
    Data d;
    tkelvolookupbuffers buffers;
    QObject window;
    // Held by pointer so that it can be destroyed before the copy further down.
    auto original = std::make_unique<TKelvo>(&window);
    original->Options = reo_nodisablecontrols | reo_autoreadstat;
    original->ReportAction = ra_preview | ra_print;
    original->setDataSources(&d.sources);
    original->setLookUpBuffers(&buffers);
    original->PrintDestination = pd_PDF;  // not copied
    std::vector<std::unique_ptr<TxoPage>> pages = twopages();
    pages[0]->setReportUnit(Inch);
    pages[1]->setReportUnit(Inch);
    original->setpages(std::move(pages));
    // The component takes its unit from the pages it is given, and this is the value the copy has
    // to adopt.
    ASSERT_EQ(original->reportunit, Inch);

    TKelvo copy;
    QList<reportunitty> units;
    copy.onchangeunit = [&](reportunitty u) { units << u; };
    copy.assign(*original);
    EXPECT_EQ(copy.Options, original->Options);
    EXPECT_EQ(copy.ReportAction, original->ReportAction);
    EXPECT_EQ(copy.PrintDestination, pd_Preview);
    EXPECT_EQ(units, QList<reportunitty>{Inch});
    EXPECT_EQ(copy.pixelperunit, original->pixelperunit);
    EXPECT_EQ(copy.owner(), &window);
    EXPECT_EQ(copy.getdatasources(), &d.sources);
    // The different letter case shows that sources are found by name regardless of case.
    EXPECT_EQ(copy.finddatasource(QStringLiteral("DSITEMS")), original->finddatasource(QStringLiteral("dsitems")));
    EXPECT_EQ(copy.getlookupbuffers(), &buffers);
    EXPECT_EQ(copy.pages(), original->pages()) << "the same page objects";
    copy.assign(*original);
    EXPECT_EQ(units.size(), 1) << "an unchanged unit fires nothing";

    // Each component builds into its own store; the copy outlives the
    // original's pages.
    copy.PrintDestination = pd_Text;
    original->PrintDestination = pd_Text;
    SaveAnswer cancel;  // no file: the pages stay in the stores
    copy.buildreport();
    EXPECT_EQ(copy.metapagecount(), 2);
    EXPECT_EQ(original->metapagecount(), 0);
    original->buildreport();
    EXPECT_EQ(original->metapagecount(), 2);
    original.reset();
    // The shared pages point back to one component at a time, so destroying one owner must leave
    // them pointing at the other.
    EXPECT_EQ(copy.pages().front()->report, &copy) << "the pages answer to the remaining component";
    // Clearing first makes sure the count below comes from a new build and not from the pages
    // stored earlier.
    copy.clearmetapages();
    copy.buildreport();
    EXPECT_EQ(copy.metapagecount(), 2);
    EXPECT_EQ(copy.metapages()[1].texts(), QStringList{QStringLiteral("page 2")});
}

TEST(ReportState, TheComponentIsAClientOfItsStateFile)
{
    // Declared outside the block so that it outlives the component and can be used after the
    // component is gone.
    kit::StatFile file;  // in memory
    {
        TKelvo kelvo;
        kelvo.statvarname = QStringLiteral("report1");
        kelvo.setstatfile(&file);
        EXPECT_EQ(kelvo.statfile(), &file);
        kelvo.PrintDestination = pd_Excel;
        kelvo.setreportfilename(QStringLiteral("report/Stock-EN.kvo"));
        file.writeStat();
        EXPECT_EQ(file.data().section(QStringLiteral("report1")).readInt(QStringLiteral("PrintDestination")), int(pd_Excel));

        // Both values are changed in between, so only a real read can bring them back.
        kelvo.PrintDestination = pd_Preview;
        kelvo.setreportfilename(QString());
        file.readStat();
        EXPECT_EQ(kelvo.PrintDestination, pd_Excel);
        EXPECT_EQ(kelvo.FileName(), QStringLiteral("report/Stock-EN.kvo"));

        // A component that leaves the file no longer follows it.
        kit::StatFile other;
        kelvo.setstatfile(&other);
        kelvo.PrintDestination = pd_PDF;
        // A different value is planted in the old section. Were the component still a client of
        // this file, writeStat would replace it with pd_PDF.
        file.data().addSection(QStringLiteral("report1")).writeInt(QStringLiteral("PrintDestination"), int(pd_Text));
        file.writeStat();
        EXPECT_EQ(file.data().section(QStringLiteral("report1")).readInt(QStringLiteral("PrintDestination")), int(pd_Text));
    }
    file.readStat();  // the component is gone: its client does nothing
    file.writeStat();

    kit::StatFile named;
    TKelvo unnamed;
    unnamed.setstatfile(&named);
    named.writeStat();
    // Without a statvarname the component writes under the default section name.
    EXPECT_TRUE(named.data().sectionNames().contains(QStringLiteral("kelvo")));
}

TEST(ReportComponent, CreateAndDestroyedEventsCloseTheComponentsLife)
{
    QStringList calls;
    QObject *created = nullptr, *destroyed = nullptr;
    // The handler goes in through the constructor because the event fires during construction,
    // when an assignment to oncreate would come too late. The variable kelvo is not set yet at
    // that moment, so the handler relies on its sender.
    auto kelvo = std::make_unique<TKelvo>(nullptr, [&](QObject *sender) {
        created = sender;
        calls << QStringLiteral("create");
    });
    EXPECT_EQ(created, kelvo.get());
    EXPECT_TRUE(bool(kelvo->oncreate)) << "the handler is kept as the event";
    kelvo->ondestroyed = [&](QObject *sender) {
        destroyed = sender;
        calls << QStringLiteral("destroyed");
    };
    SimplePage sp;
    run(*kelvo, sp);
    EXPECT_EQ(calls, QStringList{QStringLiteral("create")});
    // Taken before reset() empties the pointer. It is only compared afterwards, never followed.
    TKelvo *const address = kelvo.get();
    kelvo.reset();
    EXPECT_EQ(destroyed, address);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("create"), QStringLiteral("destroyed")}));

    TKelvo plain;  // no handler: nothing fires
    EXPECT_FALSE(bool(plain.oncreate));
}

TEST(ReportState, PrintingKeepsTheUsersPageSetup)
{
    QTemporaryDir dir;
    kit::StatFile file;  // in memory
    TKelvo kelvo;
    kelvo.statvarname = QStringLiteral("report1");
    kelvo.setstatfile(&file);
    // The user's page setup: A5 landscape.
    kelvo.printer().setpage_paperwidth(148);
    kelvo.printer().setpage_paperheight(210);
    // The size is given upright, 148 by 210, and the orientation is a setting of its own. Writing
    // the PDF must disturb none of the three.
    kelvo.printer().setpage_orientation(pao_landscape);
    kelvo.PrintDestination = pd_PDF;
    kelvo.OutputFileName = dir.filePath(QStringLiteral("out.pdf"));
    SimplePage sp;
    run(kelvo, sp);
    ASSERT_TRUE(QFile::exists(kelvo.OutputFileName));
    EXPECT_EQ(kelvo.printer().page_paperwidth(), 148);
    EXPECT_EQ(kelvo.printer().page_paperheight(), 210);
    EXPECT_EQ(kelvo.printer().page_orientation(), pao_landscape);
    file.writeStat();
    const auto section = file.data().section(QStringLiteral("report1"));
    EXPECT_EQ(section.readReal(QStringLiteral("OSPrinter_PaperWidth")), 148);
    EXPECT_EQ(section.readReal(QStringLiteral("OSPrinter_PaperHeight")), 210);

    // The file's page is the built page, whatever the orientation.
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {kelvo.OutputFileName});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const tmetapage &page = kelvo.metapages()[0];
    // The spaces match the column layout of pdfinfo's output, which gives the size in points. The
    // built page's width and height are expected there as they are, in that order.
    EXPECT_TRUE(info.contains(QStringLiteral("Page size:       %1 x %2 pts").arg(page.pagewidth).arg(page.pageheight)))
        << info.toStdString();
}

}  // namespace
