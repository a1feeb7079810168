// Spreadsheet outputs keep numbers and dates: a report of amounts and
// dates saved as Excel XML and as OpenDocument is read back from the files'
// own XML; the amounts are numbers with the cells' display format, they sum
// to the report's printed total, the dates are dates, and a code of digits
// stays a text.
#include "enginetestutil.h"

#include "reporting/engine/kelvoexport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace enginetest;

// A cell as read back: its type, its value and the format its style names.
struct ReadCell {
    // In an xls cell value and text are the same string. In an ods cell value comes from the typed
    // attribute and stays empty for a text, while text is what the cell shows. format stays empty
    // when the cell's style leads to no number format.
    QString type, value, text, format;
};

// A file that can't be opened gives empty bytes. The XML reader then ends with an error, so the
// caller stops on that error instead of checking an empty list of cells.
QByteArray readbytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs unzip with -p, which writes the entry's bytes to standard output, so nothing is unpacked to
// disk. An empty result stands for any failure, and the test skips on it.
QByteArray unzipentry(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    // waitForFinished is also false when the program could not be started, so a machine without
    // unzip ends here rather than at the exit code.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Reads the file in one pass: the styles come before the worksheets in this format, so formats is
// filled by the time the first cell asks for its own. A cell is recorded at its Data element, so a
// Cell without one leaves no entry.
std::vector<ReadCell> readxls(const QByteArray &bytes, QString &error)
{
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    std::map<QString, QString> formats; // style id: number format
    std::vector<ReadCell> cells;
    QXmlStreamReader x(bytes);
    // Two separate ids: styleid is the Style being read, which the NumberFormat inside it belongs
    // to, and style is the one named by the last Cell opened, which the Data inside it uses.
    QString style, styleid;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("Style"))
            styleid = x.attributes().value(ss, QLatin1String("ID")).toString();
        else if (x.name() == QLatin1String("NumberFormat"))
            formats[styleid] = x.attributes().value(ss, QLatin1String("Format")).toString();
        else if (x.name() == QLatin1String("Cell"))
            style = x.attributes().value(ss, QLatin1String("StyleID")).toString();
        else if (x.name() == QLatin1String("Data")) {
            ReadCell c;
            c.type = x.attributes().value(ss, QLatin1String("Type")).toString();
            c.value = c.text = x.readElementText();
            // The count comes first because operator[] would add an empty entry for a style that
            // has no number format.
            c.format = formats.count(style) ? formats[style] : QString();
            cells.push_back(c);
        }
    }
    // error is written on failure and otherwise left alone, so the caller must pass in an empty
    // string.
    if (x.hasError())
        error = x.errorString();
    return cells;
}

// Finds a cell's format in two steps: the cell names a cell style, datastyle turns that into a
// data style, and described holds what the data style was made of. An amount ends as "2,true" and
// a day as "day month year ".
std::vector<ReadCell> readods(const QByteArray &content, QString &error)
{
    // Elements and attributes are matched by namespace address, since the prefixes are the writing
    // program's own choice.
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString number = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
    std::map<QString, QString> datastyle; // cell style: its data style
    std::map<QString, QString> described; // data style: "decimals,grouping" or the date's parts
    std::vector<ReadCell> cells;
    QXmlStreamReader x(content);
    QString current;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.namespaceUri() == number && (x.name() == QLatin1String("number-style") ||
                                           x.name() == QLatin1String("date-style"))) {
            // current stays set until the next number or date style starts, so the parts that
            // follow are filed under it.
            current = a.value(style, QLatin1String("name")).toString();
            described[current];
        } else if (x.namespaceUri() == number && x.name() == QLatin1String("number")) {
            described[current] = a.value(number, QLatin1String("decimal-places")).toString() + u',' +
                                 a.value(number, QLatin1String("grouping")).toString();
        } else if (x.namespaceUri() == number && !current.isEmpty() && x.name() != QLatin1String("text")) {
            // The parts of a date style are collected in file order, each followed by a space. The
            // separators between them are "text" elements and are left out, so dd-mm-yyyy gives
            // "day month year " with a space at the end.
            described[current] += x.name().toString() + u' ';
        } else if (x.namespaceUri() == style && x.name() == QLatin1String("style")) {
            datastyle[a.value(style, QLatin1String("name")).toString()] =
                a.value(style, QLatin1String("data-style-name")).toString();
        } else if (x.namespaceUri() == table && x.name() == QLatin1String("table-cell") &&
                   a.hasAttribute(office, QLatin1String("value-type"))) {
            ReadCell c;
            c.type = a.value(office, QLatin1String("value-type")).toString();
            // The typed attribute is taken, not the shown text, because the text is already
            // formatted: 1,250.00 on the page is 1250 here.
            c.value = c.type == QLatin1String("float")  ? a.value(office, QLatin1String("value")).toString()
                      : c.type == QLatin1String("date") ? a.value(office, QLatin1String("date-value")).toString()
                                                        : QString();
            const QString ds = datastyle[a.value(table, QLatin1String("style-name")).toString()];
            c.format = described.count(ds) ? described[ds] : QString();
            // The shown text sits in a child paragraph, so child elements must be included. The
            // call moves the reader to the cell's end tag; a is a copy of the attributes and
            // doesn't depend on the reader's place.
            c.text = x.readElementText(QXmlStreamReader::IncludeChildElements);
            cells.push_back(c);
        }
    }
    if (x.hasError())
        error = x.errorString();
    return cells;
}

// The report is built once and then saved in both formats, so both files are held against the same
// rows and the same total.
TEST(SpreadsheetOutputs, AmountsAreNumbersWithTheirFormatDatesAreDatesAndTheySumToTheTotal)
{
    kit::DataSet ds{QStringLiteral("sqlsales")};
    ds.addField(QStringLiteral("code"), kit::FieldType::String, 20);
    ds.addField(QStringLiteral("day"), kit::FieldType::Date);
    ds.addField(QStringLiteral("amount"), kit::FieldType::FixedPoint);
    ds.open();
    // The codes have leading zeros, which a conversion to a number would lose, and one amount has
    // a half, which a conversion to an integer would lose.
    const struct {
        const char *code;
        QDate day;
        double amount;
    } rows[] = {{"00123", {2026, 12, 1}, 15560000}, {"00124", {2026, 12, 15}, 2500000.5}, {"00125", {2026, 12, 29}, 1250}};
    double total = 0;
    for (const auto &r : rows) {
        ds.append();
        ds.fieldByName(QStringLiteral("code"))->setValue(QString::fromLatin1(r.code));
        ds.fieldByName(QStringLiteral("day"))->setValue(r.day);
        ds.fieldByName(QStringLiteral("amount"))->setValue(r.amount);
        ds.post();
        // The sum is 15560000 + 2500000.5 + 1250 = 18061250.5. Whole numbers and halves of this
        // size are exact in a double, so adding them brings no rounding.
        total += r.amount;
    }
    // The name given here is the one the rows below use in setDataSource. ds, source, sources and
    // sp are declared before kelvo, so they are destroyed after it.
    tkelvodatasource source{QStringLiteral("dssales"), &ds};
    rules::tkelvodatasources sources;
    sources.adddatasource(&source);
    SimplePage sp;
    TKelvo kelvo;
    kelvo.setDataSources(&sources);
    TxoTabulators *data = sp.content().Data_Tabulators();
    data->setDataSource(QStringLiteral("dssales"));
    addcell(*data, QString(), 40)->setDataField(QStringLiteral("code"));
    TxoTabulatorItem *day = addcell(*data, QString(), 40);
    day->setDataField(QStringLiteral("day"));
    day->Format = QStringLiteral("dd-mm-yyyy");
    TxoTabulatorItem *amount = addcell(*data, QString(), 50);
    amount->setDataField(QStringLiteral("amount"));
    amount->Format = QStringLiteral("#,##0.00");
    TxoTabulators *foot = sp.report->Report_Footer_RowValues.add();
    foot->setDataSource(QStringLiteral("dssales"));
    addcell(*foot, QStringLiteral("Total"), 80);
    // The cast is not checked at run time: it relies on the footer row making summary cells.
    auto *sum = static_cast<TxoTabulatorItemSummary *>(foot->addcell());
    // The two columns before the amounts are 40 wide each, so the third starts at 40 + 40 = 80;
    // the width of 50 matches it too.
    sum->setPosition(80); // under the amounts
    sum->setWidth(50);
    sum->SummaryType = st_Sum;
    sum->setDataField(QStringLiteral("amount"));
    sum->Format = QStringLiteral("#,##0.00");
    kelvo.PrintDestination = pd_Text;
    kelvo.ReportAction = ra_all;
    {
        SaveAnswer cancel;
        run(kelvo, sp);
    }
    QTemporaryDir dir;
    for (const printdestinationty destination : {pd_Excel, pd_OpenOffice}) {
        const bool xls = destination == pd_Excel;
        SCOPED_TRACE(xls ? "xls" : "ods");
        const QString path = dir.filePath(xls ? QStringLiteral("sales.xls") : QStringLiteral("sales.ods"));
        kelvo.OutputFileName = path;
        ASSERT_TRUE(kelvo.savetofile(destination));
        QString error;
        std::vector<ReadCell> cells;
        if (xls) {
            cells = readxls(readbytes(path), error);
        } else {
            // The xls file comes first in the loop, so its checks have already run if the test is
            // skipped here for want of unzip.
            const QByteArray content = unzipentry(path, QStringLiteral("content.xml"));
            if (content.isEmpty())
                GTEST_SKIP() << "unzip is not available";
            cells = readods(content, error);
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString numbertype = xls ? QStringLiteral("Number") : QStringLiteral("float");
        const QString datetype = xls ? QStringLiteral("DateTime") : QStringLiteral("date");
        const QString amountformat = xls ? QStringLiteral("#,##0.00") : QStringLiteral("2,true");
        double summed = 0, printedtotal = 0;
        int amounts = 0, dates = 0, codes = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            const ReadCell &c = cells[i];
            if (c.type == numbertype) {
                EXPECT_EQ(c.format, amountformat) << c.value.toStdString();
                // The total has the same type and format as the amounts, so it is told apart by
                // the cell read just before it, the label "Total". i > 0 keeps the first cell from
                // looking before the start of the list.
                const bool istotal = i > 0 && cells[i - 1].text == QLatin1String("Total");
                (istotal ? printedtotal : summed) += c.value.toDouble();
                amounts += istotal ? 0 : 1;
            } else if (c.type == datetype) {
                ++dates;
                if (xls)
                    EXPECT_EQ(c.format, QStringLiteral("dd-mm-yyyy"));
                else
                    EXPECT_EQ(c.format, QStringLiteral("day month year "));
                // Comparing the start alone lets the value carry a time after the day or not.
                EXPECT_TRUE(c.value.startsWith(QStringLiteral("2026-12-"))) << c.value.toStdString();
            } else if (c.text.startsWith(QStringLiteral("0012"))) {
                // A code written as a number would go into the first branch instead: amounts would
                // pass 3 and codes would fall short of it.
                ++codes; // a code of digits stays as typed
            }
        }
        // The counts make sure that the checks inside the loop ran at all, as a file without cells
        // would pass through it untouched.
        EXPECT_EQ(amounts, 3);
        EXPECT_EQ(dates, 3);
        EXPECT_EQ(codes, 3);
        EXPECT_DOUBLE_EQ(summed, total);
        EXPECT_DOUBLE_EQ(printedtotal, total);

    }
}

} // namespace
