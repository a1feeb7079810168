// Template files: text round trip, broken files, the shipped sales invoice.
#include "enginetestutil.h"
#include "invoicedata.h"

#include "reporting/rules/kelvoengtexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>
#include "support/testpaths.h"

namespace {

using namespace enginetest;

// Gives an empty string both for a file that can't be opened and for an empty one, so tests that
// need the content assert that it isn't empty before going on.
QString readfile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString shipped(const char *name) { return zomreltest::sourcePath("/data/transaction/") + name; }

// Two separate demands: what is written must read back to the same text, and that text must also
// equal the file in the source tree. A template edited by hand therefore has to be kept in the
// writer's own form, spacing and number format included.
TEST(TemplateFile, ShippedTemplatesReadAndWriteBackUnchanged)
{
    for (const char *name : {"Sales-EN.kvo", "Sales-ID.kvo"}) {
        SCOPED_TRACE(name);
        const QString text = readfile(shipped(name));
        ASSERT_FALSE(text.isEmpty());
        TKelvo kelvo;
        ASSERT_TRUE(kelvo.loadreportfile(shipped(name)));
        const QString written = kelvo.reporttext();
        // A second, fresh TKelvo reads the text, so nothing left over from the first load can hide
        // a property that the writer dropped.
        TKelvo again;
        ASSERT_TRUE(again.loadreporttext(written));
        EXPECT_EQ(again.reporttext().toStdString(), written.toStdString());
        EXPECT_EQ(written.toStdString(), text.toStdString()) << "the file is as the writer writes it";
        // An assertion rather than an expectation, since the next line takes page 0.
        ASSERT_EQ(kelvo.pages().size(), 1u);
        EXPECT_EQ(kelvo.pages()[0]->PaperSize(), A4);
    }
}

// A page whose report header row holds one cell with the given lines.
QString onecell(const QString &lines)
{
    // The caller's lines become the properties of the single item. They come without indentation
    // and are separated by line breaks, so the reader must not depend on the columns.
    return QStringLiteral("object P: TxoPage\n  object R: TxoSimpleReport\n    Report_Header_RowValues = <\n"
                          "      item\n        Tabulators.count = 1\n        Tabulators.items = <\n          item\n") +
           lines + QStringLiteral("\n          end>\n      end>\n  end\nend\n");
}

// The text written after reading, and after reading that text again.
std::pair<std::string, std::string> writtentwice(const QString &text)
{
    // A text that is not read gives two empty strings, which are equal to each other, so callers
    // must also look at the first one. A KelvoError is not caught here and ends the calling test.
    TKelvo once;
    if (!once.loadreporttext(text))
        return {};
    const QString first = once.reporttext();
    TKelvo twice;
    // The result is not looked at: if the second reading fails, its text differs from the first
    // and the caller's comparison shows it.
    twice.loadreporttext(first);
    return {first.toStdString(), twice.reporttext().toStdString()};
}

// Looser than the test above: a file need not be in the writer's form, but after one writing the
// text must settle and come out the same the next time.
TEST(TemplateFile, EveryShippedTemplateWritesTheSameTextTwice)
{
    int files = 0;
    for (const char *folder : {"/data/report", "/data/transaction"}) {
        const QDir dir(zomreltest::sourcePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.kvo")}, QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            ++files;
            const auto [first, second] = writtentwice(readfile(dir.filePath(name)));
            ASSERT_FALSE(first.empty());
            EXPECT_EQ(second, first);
        }
    }
    // A folder that doesn't exist gives an empty list without an error, so without this count a
    // wrong path would pass with nothing tested.
    EXPECT_GT(files, 80);
}

// A raw column or width of 0 follows a seventh of the position or width once
// the cell is read whole, whatever the order of the lines: what is read is
// written back the same, and a cell prints as it did.
TEST(TemplateFile, RawColumnsAreDerivedOnceTheCellIsReadWhole)
{
    // A seventh of 14 is 2 and a seventh of 70 is 10, and the result must be the same with the
    // zero before or after the length. A raw value other than 0 is kept, even where it disagrees:
    // position 14 with raw column 5 stays 5. For position 3, under one column of 7, the position
    // itself is what must survive.
    const struct {
        const char *name, *lines;
        const char *writes;  // a line of the text written
    } cases[] = {
        {"position after its raw column", "RAW_PosInChar = 0\nPosition = 14.0", "RAW_PosInChar = 2"},
        {"position before its raw column", "Position = 14.0\nRAW_PosInChar = 0", "RAW_PosInChar = 2"},
        {"width before its raw width", "Width = 14.0\nRAW_WidthInChar = 0", "RAW_WidthInChar = 2"},
        {"width after its raw width", "RAW_WidthInChar = 0\nWidth = 70.0", "RAW_WidthInChar = 10"},
        {"a raw column of its own", "Position = 14.0\nRAW_PosInChar = 5", "RAW_PosInChar = 5"},
        {"a raw width of its own", "Width = 70.0\nRAW_WidthInChar = 3", "RAW_WidthInChar = 3"},
        {"a small position", "Position = 3.0\nRAW_PosInChar = 0", "Position = 3.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [first, second] = writtentwice(onecell(QString::fromLatin1(c.lines)));
        // The first check finds the derived value in the text written, and the second shows that
        // reading this value back doesn't derive it anew or shift it.
        EXPECT_NE(first.find(c.writes), std::string::npos) << first;
        EXPECT_EQ(second, first);
    }
    // Cells made by a row's count alone (found by the designer-paste fuzz
    // target) take their raw columns from where they are made.
    const QString counted = QStringLiteral("object P: TxoPage\n  object R: TxoSimpleReport\n"
                                           "    Report_Header_RowValues = <\n      item\n"
                                           "        Tabulators.count = 3\n        end>\n  end\nend\n");
    const auto [first, second] = writtentwice(counted);
    EXPECT_EQ(second, first);
    EXPECT_NE(first.find("RAW_PosInChar = 5"), std::string::npos) << first;
}

// A length no page holds is refused with the property's name; the number
// of pixels of any length stays an int.
TEST(TemplateFile, LengthsPastAnyPageAreRefused)
{
    // Both signs and several kinds of length are tried, as a border's width and a margin go
    // through the same refusal as Width and Position. The message must match in full, so the class
    // and property names are part of what is promised.
    const struct {
        const char *lines, *message;
    } cases[] = {
        {"Width = 1.0E12", "Error : Invalid property value: TxoTabulatorItem.Width"},
        {"Width = -1.0E12", "Error : Invalid property value: TxoTabulatorItem.Width"},
        {"Position = 1.0E300", "Error : Invalid property value: TxoTabulatorItem.Position"},
        {"Margin_Left = 200000", "Error : Invalid property value: TxoTabulatorItem.Margin_Left"},
        {"Border_Top_Width = 1.0E9", "Error : Invalid property value: TxoTabulatorItem.Border_Top_Width"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        TKelvo kelvo;
        try {
            // The call is expected to throw, so the line after it is reached when the value was
            // wrongly accepted; it then shows how the value was read.
            kelvo.loadreporttext(onecell(QString::fromLatin1(c.lines)));
            ADD_FAILURE() << "read: " << kelvo.reporttext().toStdString();
        } catch (const KelvoError &e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
    TKelvo page;
    EXPECT_THROW(page.loadreporttext(QStringLiteral("object P: TxoPage\n  PageWidth = 1.0E12\nend\n")), KelvoError);
    // the largest length read is kept as written
    const auto [first, second] = writtentwice(onecell(QStringLiteral("Width = 100000.0\nPosition = -100000.0")));
    // 100000.0 is written in the exponent form 1e+05, so the reader has to accept that form as
    // well. The comparison below proves that it does and that the limit itself isn't refused on
    // the second reading.
    EXPECT_NE(first.find("Width = 1e+05"), std::string::npos) << first;
    EXPECT_EQ(second, first);

    // Converting a double outside the range of int is undefined in C++, so roundpixels has to
    // clamp to the ends of the range before it converts.
    EXPECT_EQ(roundpixels(1.0E12), std::numeric_limits<int>::max());
    EXPECT_EQ(roundpixels(-1.0E12), std::numeric_limits<int>::min());
    EXPECT_EQ(roundpixels(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
    // NaN compares false with both limits, so clamping alone would not catch it; the expected
    // result is 0.
    EXPECT_EQ(roundpixels(std::nan("")), 0);
    // Halves go to the even neighbour: 2.5 gives 2, not 3, and -3.5 gives -4.
    EXPECT_EQ(roundpixels(2.5), 2);
    EXPECT_EQ(roundpixels(-3.5), -4);
}

// The limits are tested on both sides where it matters: a value on the limit is read and the next
// one past it is refused, such as 1000 and 1001 cells. The message names the class and property
// that refused the value.
TEST(TemplateFile, CountsAndScalesPastWhatAnOutputCanTakeAreRefused)
{
    // The argument replaces what follows "Tabulators.", so one helper serves the count and the
    // row's other properties.
    const auto row = [](const char *line) {
        return QStringLiteral("object P: TxoPage\n  object R: TxoSimpleReport\n    Report_Header_RowValues = <\n"
                              "      item\n        Tabulators.%1\n      end>\n  end\nend\n")
            .arg(QString::fromLatin1(line));
    };
    const auto page = [](const char *line) {
        return QStringLiteral("object P: TxoPage\n  %1\nend\n").arg(QString::fromLatin1(line));
    };
    // a row of n cells listed without their count
    const auto cells = [](int n) {
        // The items are joined with spaces alone and the last end is followed directly by the
        // closing bracket, so the reader must split on words and signs, not on lines. Each item
        // has a width so that it isn't empty.
        QString items;
        for (int i = 0; i < n; ++i)
            items += QStringLiteral("          item\n            Width = 1.0\n          end");
        // Without a count in the text the number of cells is known from the list alone, so the
        // limit has to be kept there too; the error then names TNormalTabs.items, not count.
        return QStringLiteral("object P: TxoPage\n  object R: TxoSimpleReport\n    Report_Header_RowValues = <\n"
                              "      item\n        Tabulators.items = <\n%1>\n      end>\n  end\nend\n")
            .arg(items);
    };
    const auto labels = [](const char *line) {
        return QStringLiteral("object P: TxoPage\n  object L: TxoLabelReport\n    Report_Content.%1\n  end\nend\n")
            .arg(QString::fromLatin1(line));
    };
    const auto chart = [](const char *line) {
        return QStringLiteral("object P: TxoPage\n  object C: TxoChartReport\n    Report_Chart.%1\n  end\nend\n")
            .arg(QString::fromLatin1(line));
    };
    // Some values are picked for how they would go wrong. -4294967096 cut to 32 bits is 200, a
    // harmless size, so the check must come before the value is narrowed to an int. 14286 is the
    // largest length over seven, 100000 / 7 = 14285.7, rounded up. The pixel scale is accepted
    // from 0.1 to 100 with both ends included, so 0.09 and 100.5 are refused.
    const struct {
        QString text;
        const char *message; // empty: read
    } cases[] = {
        {row("count = 1000"), ""},
        // a sheet of labels holds at most 1,000 across and down: one of
        // billions of fixed labels would never end
        // a legend band or a chart's depth past any page's pixels (a
        // length of 100,000 at 100 pixels a unit)
        {chart("Legend_Size = 10000000"), ""},
        {chart("Shadow_Depth = -10000000"), ""},
        {chart("Legend_Size = 10000001"), "Error : Invalid property value: TxoChartContent.Legend_Size"},
        {chart("Shadow_Depth = 2147483647"), "Error : Invalid property value: TxoChartContent.Shadow_Depth"},
        {chart("Legend_Size = -4294967096"), "Error : Invalid property value: TxoChartContent.Legend_Size"},
        // a kind given by its number: one of the names' numbers, no other
        {chart("ChartType = 0"), ""},
        {chart("ChartType = 2"), ""},
        {chart("ChartType = 3"), "Error : Invalid property value: TxoChartContent.ChartType"},
        {chart("ChartType = -1"), "Error : Invalid property value: TxoChartContent.ChartType"},
        {labels("Colums = 1000"), ""},
        {labels("Rows = 1000"), ""},
        {labels("Colums = 1001"), "Error : Invalid property value: TxoLabelContent.Colums"},
        {labels("Rows = 2000000000"), "Error : Invalid property value: TxoLabelContent.Rows"},
        {cells(1000), ""},
        {cells(1001), "Error : Invalid property value: TNormalTabs.items"},
        {row("count = 1001"), "Error : Invalid property value: TNormalTabs.count"},
        {row("count = 2000000000"), "Error : Invalid property value: TNormalTabs.count"},
        {row("count = -1"), "Error : Invalid property value: TNormalTabs.count"},
        {row("RAW_EmptyLinesBelow = 1000"), ""},
        {row("RAW_EmptyLinesBelow = 2000000000"), "Error : Invalid property value: TNormalTabs.RAW_EmptyLinesBelow"},
        {row("RAW_EmptyLinesBelow = -3"), "Error : Invalid property value: TNormalTabs.RAW_EmptyLinesBelow"},
        // a raw column a printout's line can be made of; past what a
        // length gives (a seventh of it) it would be a line of billions
        {onecell(QStringLiteral("RAW_WidthInChar = 14286\nRAW_PosInChar = -14286")), ""},
        {onecell(QStringLiteral("RAW_WidthInChar = 2000000000")),
         "Error : Invalid property value: TxoTabulatorItem.RAW_WidthInChar"},
        {onecell(QStringLiteral("RAW_PosInChar = 2000000000")),
         "Error : Invalid property value: TxoTabulatorItem.RAW_PosInChar"},
        {onecell(QStringLiteral("RAW_PosInChar = -2000000000")),
         "Error : Invalid property value: TxoTabulatorItem.RAW_PosInChar"},
        // a barcode's module and ratio: past a page's width the painter's
        // widths would pass an int
        {onecell(QStringLiteral("Barcode_Modul = 1000\nBarcode_Ratio = -1000.0")), ""},
        {onecell(QStringLiteral("Barcode_Modul = 2000000000")),
         "Error : Invalid property value: TxoTabulatorItem.Barcode_Modul"},
        {onecell(QStringLiteral("Barcode_Ratio = 1000000000000.0")),
         "Error : Invalid property value: TxoTabulatorItem.Barcode_Ratio"},
        {page("PixelPerUnit = 72.0"), ""},
        {page("PixelPerUnit = 100.0"), ""},
        {page("PixelPerUnit = 0.1"), ""},
        {page("PixelPerUnit = 0.09"), "Error : Invalid property value: TxoPage.PixelPerUnit"},
        {page("PixelPerUnit = 100.5"), "Error : Invalid property value: TxoPage.PixelPerUnit"},
        {page("PixelPerUnit = 100000.0"), "Error : Invalid property value: TxoPage.PixelPerUnit"},
        {page("PixelPerUnit = 0.0"), "Error : Invalid property value: TxoPage.PixelPerUnit"},
        {page("PixelPerUnit = -2.0"), "Error : Invalid property value: TxoPage.PixelPerUnit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TKelvo kelvo;
        try {
            EXPECT_TRUE(kelvo.loadreporttext(c.text));
            // Reached when the text was read, so a case with a message fails here. The other way
            // round, a case with an empty message fails in the catch block, because the error's
            // text isn't empty.
            EXPECT_STREQ(c.message, "") << "read";
        } catch (const KelvoError &e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

TEST(TemplateFile, PagesComeInReverseReadingOrderAndHiddenPagesStayOut)
{
    // The class name is written in three different ways, as class names are matched without regard
    // to case. First has a PrintOrder and Second leaves it out.
    const QString text = QStringLiteral(
        "object First: TXOPAGE\n  PrintOrder = 1\nend\n"
        "object Second: txopage\nend\n"
        "object Hidden: TxoPage\n  PrintThisPage = False\nend\n");
    TKelvo kelvo;
    ASSERT_TRUE(kelvo.loadreporttext(text));
    // pages() holds the pages to be printed, with Second before First, while allpages() still
    // counts the hidden one: 2 against 3.
    ASSERT_EQ(kelvo.pages().size(), 2u);
    EXPECT_EQ(kelvo.pages()[0]->objectname, QStringLiteral("Second"));
    EXPECT_EQ(kelvo.pages()[1]->objectname, QStringLiteral("First"));
    EXPECT_EQ(kelvo.allpages().size(), 3u);

    // Loading into the same object replaces its pages. A text whose one page is hidden still
    // counts as read, although nothing is left to print; an empty text gives false and doesn't
    // throw.
    EXPECT_TRUE(kelvo.loadreporttext(QStringLiteral("object Hidden: TxoPage\n  PrintThisPage = False\nend\n")));
    EXPECT_TRUE(kelvo.pages().empty());
    EXPECT_FALSE(kelvo.loadreporttext(QString()));
}

TEST(TemplateFile, BrokenFilesGiveAnErrorAndLeaveNoPages)
{
    const QString good = readfile(shipped("Sales-EN.kvo"));
    ASSERT_FALSE(good.isEmpty());
    struct Case {
        const char *name;
        QString text;
        const char *message;  // start of the error
        // An unknown class is also shown to the user as a message, besides the exception; the
        // other errors are thrown without one.
        bool classmessage;    // engine text 322 shown
    };
    // For the template cut in half and for the garbage just the start of the error is given, since
    // the rest depends on where the reader gives up.
    const Case cases[] = {
        {"truncated", good.left(good.size() / 2), "Error : ", false},
        {"unknown class", QStringLiteral("object P: TxoPage\n  object G: TxoGalaxyReport\n  end\nend\n"),
         "Error : Class not found: TxoGalaxyReport", true},
        {"unknown top-level class", QStringLiteral("object P: TxoNothing\nend\n"), "Error : Class not found: TxoNothing",
         true},
        {"template at the top", QStringLiteral("object R: TxoSimpleReport\nend\n"), "Error : Not a report page", false},
        {"unknown property", QStringLiteral("object P: TxoPage\n  Colour = cl_red\nend\n"),
         "Error : Unknown property: TxoPage.Colour", false},
        {"value of the wrong kind", QStringLiteral("object P: TxoPage\n  PrintOrder = 'first'\nend\n"),
         "Error : Invalid property value: TxoPage.PrintOrder", false},
        {"garbage", QStringLiteral("\x01\x02 this is no template {{{"), "Error : ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageCatcher messages;
        TKelvo kelvo;
        // A good page is loaded first, so that the check for no pages after the error shows a
        // failed load removing the old ones, not an object that never had any.
        ASSERT_TRUE(kelvo.loadreporttext(QStringLiteral("object Old: TxoPage\nend\n")));
        try {
            kelvo.loadreporttext(c.text);
            ADD_FAILURE() << "no error";
        } catch (const KelvoError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromLatin1(c.message))) << e.message().toStdString();
            // "Error : " is 8 characters long, so mid(8) is the message after it. The check makes
            // sure that the prefix is put on once, even if the error passes through several levels
            // on its way out.
            EXPECT_FALSE(e.message().mid(8).startsWith(QStringLiteral("Error : ")));
        }
        EXPECT_TRUE(kelvo.pages().empty()) << "the previous pages are gone";
        EXPECT_EQ(messages.texts.size(), c.classmessage ? 1 : 0);
        // An expectation doesn't stop the test, so the list is tested again before its first entry
        // is taken.
        if (c.classmessage && !messages.texts.isEmpty())
            EXPECT_TRUE(messages.texts[0].startsWith(rules::engtext(322)));
    }
}

// Two different outcomes: a file that can't be read throws, while a file that is read but holds no
// page makes executereport return false and show engine text 321.
TEST(TemplateFile, MissingFileAndFileWithoutPages)
{
    MessageCatcher messages;
    TKelvo kelvo;
    kelvo.PrintDestination = pd_Text;
    kelvo.setreportfilename(QStringLiteral("/nonexistent/Report-EN.kvo"));
    try {
        kelvo.executereport(false);
        ADD_FAILURE() << "no error";
    } catch (const KelvoError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error : "))) << e.message().toStdString();
    }
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("Empty-EN.kvo"));
    // Opening for writing and closing at once leaves a file of zero bytes, which exists but holds
    // no page.
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    kelvo.setreportfilename(empty);
    EXPECT_FALSE(kelvo.executereport(false));
    // The catcher has been there since the start, so a list of exactly one text also shows that
    // the missing file above put up no message.
    EXPECT_EQ(messages.texts, QStringList{rules::engtext(321)});
}


// Forty lines are enough to run over to a second page, which lets the test tell what belongs to
// the first page, to the last one and to both.
TEST(TemplateFile, ShippedSalesInvoiceBuildsPagesWithLinesAndTotals)
{
    struct Case {
        const char *file;
        const char *language;
        const char *title, *totalline, *pagetext;
    };
    const Case cases[] = {
        {"Sales-EN.kvo", "en", "SALES INVOICE", "TOTAL", "Page "},
        {"Sales-ID.kvo", "id", "FAKTUR PENJUALAN", "TOTAL", "Halaman "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The language belongs to the engine, not to one TKelvo, so it is set before the invoice
        // and the report are made.
        rules::setenginelanguage(QString::fromLatin1(c.language));
        Invoice inv(40);
        TKelvo kelvo;
        kelvo.setDataSources(&inv.sources);
        inv.variables(kelvo);
        kelvo.PrintDestination = pd_Text;
        SaveAnswer cancel;  // no file: the pages are looked at in the store
        kelvo.setreportfilename(shipped(c.file));
        EXPECT_FALSE(kelvo.executereport(false)) << "built, but the file output was cancelled";
        // The tests below take pages 0 and 1 by index, so the count has to be right before they
        // run.
        ASSERT_EQ(kelvo.metapagecount(), 2);
        const QString page1 = kelvo.metapages()[0].texts().join('\n');
        const QString page2 = kelvo.metapages()[1].texts().join('\n');
        EXPECT_TRUE(page1.contains(QString::fromLatin1(c.title)));
        EXPECT_TRUE(page1.contains(QStringLiteral("SI/2024/0042")));
        EXPECT_TRUE(page1.contains(QStringLiteral("05-03-2024")));
        EXPECT_TRUE(page1.contains(QStringLiteral("PT Maju Jaya")));
        // texts() gives one entry per cell run with tabs between the columns, so the whole row is
        // matched in order: 2 at 12,500.00 makes 25,000.00. The 0 is expected bare, without
        // decimals.
        EXPECT_TRUE(page1.contains(QStringLiteral("1\tBRG-001\tBallpoint pen blue 1\t2\tbox\t12,500.00\t0\t25,000.00")));
        EXPECT_FALSE(page2.contains(QString::fromLatin1(c.title))) << "the header is on the first page only";
        EXPECT_TRUE(page2.contains(QStringLiteral("\tBRG-040\t")));
        // Label and amount are searched together with the tab between them, so the word TOTAL
        // elsewhere on a page doesn't count. The same string must be missing from page 1, which
        // shows that the total is printed after the last line and not on each page.
        EXPECT_TRUE(page2.contains(QString::fromLatin1(c.totalline) + QStringLiteral("\t1,120,000.00")));
        EXPECT_FALSE(page1.contains(QString::fromLatin1(c.totalline) + QStringLiteral("\t1,120,000.00")));
        EXPECT_TRUE(page1.contains(QString::fromLatin1(c.pagetext) + '1'));
        EXPECT_TRUE(page2.contains(QString::fromLatin1(c.pagetext) + '2'));
        // With the variable set, the pages are also saved as images to look at; the results are
        // not checked, so this can't fail the test.
        if (const QByteArray dir = qgetenv("ZOMREL_SCREENSHOTS"); !dir.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(dir));
            for (int i = 0; i < 2; ++i)
                renderpageimage(kelvo.metapages(), i, 1.5)
                    .save(QString::fromLocal8Bit(dir) + QStringLiteral("/%1-page%2.png").arg(c.file).arg(i + 1));
        }
    }
    // The setting outlives this test, so it is put back to English for the tests that run after it
    // in the same process.
    rules::setenginelanguage(QStringLiteral("en"));
}

// Here the output file is really written, so executereport must return true, unlike in the test
// above where the file was cancelled.
TEST(TemplateFile, ShippedSalesInvoiceToPdfAndPng)
{
    Invoice inv(40);
    QTemporaryDir dir;
    struct Case {
        printdestinationty destination;
        const char *file;
    };
    // Both runs share one invoice but have their own TKelvo, so the second has to print all the
    // lines again from data that the first has already been through.
    for (const Case &c : {Case{pd_PDF, "invoice.pdf"}, Case{pd_PNG, "invoice.png"}}) {
        SCOPED_TRACE(c.file);
        TKelvo kelvo;
        kelvo.setDataSources(&inv.sources);
        inv.variables(kelvo);
        kelvo.PrintDestination = c.destination;
        kelvo.OutputFileName = dir.filePath(QString::fromLatin1(c.file));
        kelvo.setreportfilename(shipped("Sales-EN.kvo"));
        ASSERT_TRUE(kelvo.executereport(false));
        EXPECT_EQ(kelvo.metapagecount(), 2);
    }
    QProcess pdftotext;
    // The last argument "-" sends the text to standard output, and -layout keeps the columns as
    // placed on the page.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dir.filePath(QStringLiteral("invoice.pdf")),
                                                 QStringLiteral("-")});
    // Also true when pdftotext isn't installed. By then both files have been written and their
    // page counts checked; the checks that follow, the one on the images included, are skipped.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not available";
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("SALES INVOICE")));
    EXPECT_TRUE(text.contains(QStringLiteral("BRG-040")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,120,000.00")));
    // pdftotext ends each page with a form feed, the last one too, so two pages give two of them.
    EXPECT_EQ(text.count('\f'), 2) << "two pages";
    // An image file holds one page, so the two pages must come out as two files; they are found by
    // their extension, whatever number the name was given.
    const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    EXPECT_EQ(pngs.size(), 2) << pngs.join(' ').toStdString();
    if (const QByteArray shots = qgetenv("ZOMREL_SCREENSHOTS"); !shots.isEmpty() && !pngs.isEmpty())
        QFile::copy(dir.filePath(pngs.first()), QString::fromLocal8Bit(shots) + QStringLiteral("/invoice-cairo-page1.png"));
}

TEST(TemplateFile, TextOutputWritesTheRowsAsCommaSeparatedLines)
{
    Invoice inv(3);
    QTemporaryDir dir;
    TKelvo kelvo;
    kelvo.setDataSources(&inv.sources);
    // The name has both a quote and a comma, the two signs that force quoting in a comma-separated
    // line. It is set before inv.variables is called, so that the report gets this name.
    inv.setcompany(QStringLiteral("Toko \"Rejeki\", Bandung"));
    inv.variables(kelvo);
    kelvo.PrintDestination = pd_Text;
    kelvo.ReportAction = 0;  // the text output needs no right
    kelvo.OutputFileName = dir.filePath(QStringLiteral("invoice.csv"));
    kelvo.setreportfilename(shipped("Sales-EN.kvo"));
    ASSERT_TRUE(kelvo.executereport(false));
    // Empty parts are dropped, so the line break at the end doesn't count as a line and blank
    // lines don't shift the first row.
    const QStringList lines = readfile(kelvo.OutputFileName).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The name is put in quotes and its own quotes are doubled, while the title beside it has
    // nothing to escape and stays bare.
    EXPECT_EQ(lines[0], QStringLiteral("\"Toko \"\"Rejeki\"\", Bandung\",SALES INVOICE"));
    // The thousands sign is a comma as well, so 12,500.00 must be quoted or it would split into
    // two columns; 2 and 0 have none and stay bare.
    EXPECT_TRUE(lines.contains(QStringLiteral("1,BRG-001,Ballpoint pen blue 1,2,box,\"12,500.00\",0,\"25,000.00\"")));
}

}  // namespace
