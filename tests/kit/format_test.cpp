/*
 * Tables of picture, input and expected result check how numbers, dates and times are turned into
 * text and read back. The formatting tests come first, then parsing, refusals and round trips, so
 * that a rule seen in one direction is also checked in the other. Most calls are handed their
 * FormatSettings; calls without them use the program's current settings, which the last test
 * replaces and puts back. The locale test likewise changes state of the whole process and restores
 * it, because later tests share it.
 */
#include "kit/text/format.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A row is one number under one picture with default settings. A picture has up to three sections
// split by ";": positive, negative, zero. The section is chosen by the rounded value: 0.004 under
// "#,##0.00;;Zero" rounds to zero and prints "Zero", and -0.001 under the bracket picture prints
// "0.00" without brackets. An empty negative section falls back to the first one with a minus
// sign, so -5 prints "-5.00".
struct NumCase {
    // "0" always prints a digit and "#" only a needed one: 2 is "2" under "#.##", while 5 is
    // "05.00" under "0,0.00". A "#" standing between the point and a later "0" is printed too, so
    // 3 under "0.#0 %" gives "3.00 %"; the percent sign is plain text and does not scale. A comma
    // anywhere left of the point turns on grouping by thousands. Other text may even stand between
    // digits: 1234 under "00-00" gives "12-34".
    const char *picture;
    // Halves round away from zero, judged on the value to 15 significant digits and not on its
    // exact binary form. 1.005 is stored slightly below its decimal value, yet must print "1.01"
    // under "0.00"; -2.5 under "0" gives "-3". A value that rounds to zero loses its minus sign:
    // -0.04 under "#,##0.0" is "0.0".
    double value;
    // With an exponent picture, rounding can carry into the exponent: 9.9995 under "0.000E+00"
    // becomes "1.000E+01". "E+" always shows the sign of the exponent, "E-" only a negative one.
    // An empty picture prints the shortest text of up to 15 digits, so 0.1 + 0.2 is "0.3", and it
    // changes to an exponent for 1e20 and 0.00001.
    const char *expected;
};

// Every number picture the program offers or uses, with the defaults "."
// and ",".
const NumCase numCases[] = {
    // display formats of the options window
    {"#,##0.0", 1234.56, "1,234.6"},
    {"#,##0.0", 0, "0.0"},
    {"#,##0.0", -1234.56, "-1,234.6"},
    {"#,##0.0", 1234567.25, "1,234,567.3"},
    {"#,##0.0", 15, "15.0"},
    {"#,##0.0", -0.04, "0.0"},
    {"#,###.##;(#,###.##)", 1234.5, "1,234.5"},
    {"#,###.##;(#,###.##)", -1234.5, "(1,234.5)"},
    {"#,###.##;(#,###.##)", 0.5, ".5"},
    {"#,###.##;(#,###.##)", 0, ""},
    {"#,###.##;(#,###.##)", -0.001, ""},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0", 0.4, "0"},
    {"0", -0.4, "0"},
    {"0", 1234567, "1234567"},
    {"0.0", 0.05, "0.1"},
    {"0.0", 0.25, "0.3"},
    {"0.00", 1.005, "1.01"},
    {"0.00", 2.675, "2.68"},
    {"0.00", 3, "3.00"},
    {"0.00", 0.1 + 0.2, "0.30"},
    {"0.00", -0.004, "0.00"},
    {"0.00", -0.0, "0.00"},
    {"0.00", -0.005, "-0.01"},
    {"0.00", 1e15, "1000000000000000.00"},
    {"0.000", 1.0005, "1.001"},
    {"#.#", 0.05, ".1"},
    {"#.#", 12.34, "12.3"},
    {"#.#", 0, ""},
    {"#.##", 1.005, "1.01"},
    {"#.##", 2, "2"},
    {"#.###", 0.0005, ".001"},
    {"#,##0", 1234.5, "1,235"},
    {"#,##0", -1234.5, "-1,235"},
    {"#,##0", 999.5, "1,000"},
    {"#,##0", 123456789012.0, "123,456,789,012"},
    {"#,##0", 1e20, "100,000,000,000,000,000,000"},
    {"#,##0", 0.145 * 100, "15"}, // 14.499999999999998 is 14.5 to 15 digits
    {"#,##0.00", 1234567.891, "1,234,567.89"},
    {"#,##0.00", 0.5, "0.50"},
    {"#,##0.00", -1234.5, "-1,234.50"},
    {"#,##0.00", 999999.995, "1,000,000.00"},
    {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
    {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
    {"#,##0.00;(#,##0.00)", 0, "0.00"},
    {"#,##0.00;(#,##0.00)", -0.001, "0.00"},
    {"#,##0.00;;Zero", 0, "Zero"},
    {"#,##0.00;;Zero", 0.004, "Zero"},
    {"#,##0.00;;Zero", -5, "-5.00"},
    {"#,##0.00;;Zero", 5, "5.00"},
    {"0.000E+00", 12345, "1.235E+04"},
    {"0.000E+00", 0.00012345, "1.235E-04"},
    {"0.000E+00", -12345, "-1.235E+04"},
    {"0.000E+00", 0, "0.000E+00"},
    {"0.000E+00", 9.9995, "1.000E+01"},
    {"#.###E-0", 12345, "1.235E4"},
    {"#.###E-0", 0.00015, "1.5E-4"},
    {"#.###E-0", 1, "1E0"},
    // edit formats of the options window; "," right of the point prints nothing
    {"0.0,##", 1234.5, "1234.5"},
    {"0.0,##", 5, "5.0"},
    {"0.0,##", 1.23456, "1.235"},
    {"0.0,##", -7.25, "-7.25"},
    {"0.0,##", 1.0005, "1.001"},
    {"0.0,00", 1.5, "1.500"},
    {"##.0,##", 0.5, ".5"},
    {"##.0,##", 1234.5, "1234.5"},
    {"##.0,00", 1.5, "1.500"},
    {"##,0.##", 1234.5, "1,234.5"},
    {"##,0.##", 0.5, "0.5"},
    {"##,0.00", 1234.5, "1,234.50"},
    {"0,0.00", 1234.5, "1,234.50"},
    {"0,0.00", 5, "05.00"},
    {"0,0.##", 5, "05"},
    {"0,00", 1234.5, "1,235"},
    {"0,00", 5, "005"},
    {"", 1234.5, "1234.5"},
    {"", 0.1 + 0.2, "0.3"},
    {"", -2, "-2"},
    {"", 1e20, "1E+20"},
    {"", 0.00001, "1E-05"},
    // formats of grid columns and report cells
    {"#,##0;(#,##0)", -1234.5, "(1,235)"},
    {"#,##0.#####;(#,##0.#####)", 2.5, "2.5"},
    {"#,##0.#####;(#,##0.#####)", -3, "(3)"},
    {"#,##0.#####;(#,##0.#####)", 1234.123456, "1,234.12346"},
    {"#.00 %", 12.5, "12.50 %"},
    {"#.00 %", 0.5, ".50 %"},
    {"0.#0 %", 12.5, "12.50 %"},
    {"0.#0 %", 3, "3.00 %"},
    {"0.0 mm", 25.44, "25.4 mm"},
    {"0.0 inch", 1, "1.0 inch"},
    {"##.##", 5, "5"},
    {"##.##", 2.555, "2.56"},
    {"###0", 1234.5, "1235"},
    {"###0", -1234.5, "-1235"},
    {"0.####", 1.23456, "1.2346"},
    {"0.####", 2, "2"},
    {"'No.' 0", 7, "No. 7"},
    {"\"Rp \"#,##0", 1500, "Rp 1,500"},
    {"00-00", 1234, "12-34"},
    // a picture without digit positions is shown as written
    {"dd/mm/yyyy", 45123.5, "dd/mm/yyyy"},
    {"0;0;ONE-OFF", 0, "ONE-OFF"},
};

TEST(FormatFloat, EveryPictureOfTheProgram)
{
    const kit::FormatSettings fs;
    for (const NumCase &c : numCases) {
        // Pictures repeat in the table, so the trace needs the value as well to point at one row.
        SCOPED_TRACE(std::string(c.picture) + " / " + std::to_string(c.value));
        EXPECT_EQ(kit::formatFloat(c.value, c.picture, fs).toStdString(), c.expected);
    }
}

// Inside a picture "." and "," keep their meaning whatever the settings say; the settings only
// choose what is printed in their place. So "#,##0.00" with the two swapped gives "1.234.567,50".
TEST(FormatFloat, SeparatorsComeFromTheSettings)
{
    kit::FormatSettings comma;
    comma.decimalSeparator = ",";
    comma.thousandSeparator = ".";
    kit::FormatSettings plain;
    // An empty thousand separator switches grouping off in the result, even though the picture
    // asks for it: "1234567.50".
    plain.thousandSeparator.clear();
    const struct {
        const char *picture;
        const kit::FormatSettings *settings;
        double value;
        const char *expected;
    } cases[] = {
        {"#,##0.00", &comma, 1234567.5, "1.234.567,50"},
        {"0.0,##", &comma, 1234.5, "1234,5"},
        {"0.000E+00", &comma, 12345, "1,235E+04"},
        {"", &comma, 0.25, "0,25"},
        {"#,##0.00", &plain, 1234567.5, "1234567.50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(kit::formatFloat(c.value, c.picture, *c.settings).toStdString(), c.expected);
    }
}

TEST(FormatFloat, NonFiniteValues)
{
    // NaN and infinity have no digits to lay out, so a fixed word replaces the picture's result.
    EXPECT_EQ(kit::formatFloat(std::numeric_limits<double>::quiet_NaN(), "0.00"), "NAN");
    EXPECT_EQ(kit::formatFloat(-std::numeric_limits<double>::infinity(), "0.00"), "-INF");
}

// Reading is looser than printing. Blanks around the text and grouping separators are dropped, a
// sign, a bare point or an exponent is accepted, and the picture does not limit the decimals:
// "2.5E-3" under "0.0,##" stays 0.0025. Brackets mean a negative number where the picture has
// them, the word of the zero section reads as 0 in either case, and a unit such as "mm" or "%" is
// skipped without scaling.
TEST(ParseFloat, ReadsTypedText)
{
    const kit::FormatSettings fs;
    const struct {
        const char *picture;
        const char *text;
        double expected;
    } cases[] = {
        {"#,##0.0", "1,234.5", 1234.5},
        {"#,##0.0", "  -1,234.5 ", -1234.5},
        {"0.0,##", "1234.567", 1234.567},
        {"0.0,##", "+5", 5},
        {"0.0,##", ".5", 0.5},
        {"0.0,##", "5.", 5},
        {"0.0,##", "1e5", 100000},
        {"0.0,##", "2.5E-3", 0.0025},
        {"#,##0.00;(#,##0.00)", "(1,234.50)", -1234.5},
        {"#,##0.00;(#,##0.00)", "1,234.50", 1234.5},
        {"#,##0.00;;Zero", "zero", 0},
        {"0.#0 %", "12.50 %", 12.5},
        {"0.0 mm", "25.4 mm", 25.4},
        {"", "-0.001", -0.001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " / " + c.text);
        const std::optional<double> v = kit::parseFloat(c.text, c.picture, fs);
        // Must stop the test here, because reading an empty optional in the next check is
        // undefined.
        ASSERT_TRUE(v.has_value());
        EXPECT_DOUBLE_EQ(*v, c.expected);
    }
    // Blank text means no value: neither zero nor an error, so nothing is thrown.
    EXPECT_FALSE(kit::parseFloat("", "0.00", fs).has_value());
    EXPECT_FALSE(kit::parseFloat("   ", "0.00", fs).has_value());

    kit::FormatSettings comma;
    comma.decimalSeparator = ",";
    comma.thousandSeparator = ".";
    // The dot is dropped as grouping and the comma becomes the decimal point.
    EXPECT_DOUBLE_EQ(*kit::parseFloat("1.234,5", "#,##0.0", comma), 1234.5);
}

// Text that is not blank but cannot be used up as one number throws a FormatError. The rows
// include leftovers after a number, an exponent without digits, an unclosed bracket, a grouping
// comma right of the point, and "1e999", which is too large for a double.
TEST(ParseFloat, RejectsWhatIsNoNumber)
{
    const char *bad[] = {"abc", "1.2.3", "5e", "1e999", "12abc", "-", "(5", "1,234.5,6"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        try {
            kit::parseFloat(text, "#,##0.00", kit::FormatSettings());
            // Reached only when nothing was thrown; it records the failure and lets the other
            // texts still run.
            ADD_FAILURE() << "accepted";
        } catch (const kit::FormatError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("\"%1\" is an invalid float").arg(text));
        }
    }
}

TEST(ParseFloat, ReadsBackWhatWasFormatted)
{
    const kit::FormatSettings fs;
    // A picture added here must print something for 0. One like "#.#" prints nothing, and empty
    // text reads back as no value, which the ASSERT below refuses.
    const char *pictures[] = {"#,##0.0", "0.0,##", "#,##0.00;(#,##0.00)", "#,##0.00;;Zero",
                              "0.000E+00", "#,##0.#####;(#,##0.#####)", "0.#0 %", "##,0.##", ""};
    const double values[] = {0, 1.005, -1234.5678, 1234567.891, 0.5, -0.25, 98765.4321};
    for (const char *picture : pictures) {
        for (const double v : values) {
            SCOPED_TRACE(std::string(picture) + " / " + std::to_string(v));
            // The number itself may change on the way, so the test compares texts: 1.005 under
            // "#,##0.0" prints "1.0", comes back as 1 and prints "1.0" again.
            const QString text = kit::formatFloat(v, picture, fs);
            const std::optional<double> back = kit::parseFloat(text, picture, fs);
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            // What is read back prints the same again.
            EXPECT_EQ(kit::formatFloat(*back, picture, fs), text);
        }
    }
}

// 5 March 2024 was a Tuesday.
const QDateTime sample(QDate(2024, 3, 5), QTime(14, 7, 9, 45));

// A row is one moment under one picture. Upper and lower case mean the same, and "mm" is the month
// unless it follows the hours: "hh:mm" prints "14:07", where "nn" is the usual spelling for
// minutes. Text in quotes is copied as it stands.
struct DtCase {
    const char *picture;
    // An invalid QDateTime prints as empty text, whatever the picture holds.
    QDateTime value;
    const char *expected;
};

TEST(FormatDateTime, EveryPictureOfTheProgram)
{
    const QDateTime midnight(QDate(2024, 1, 1), QTime(0, 0));
    const QDateTime noon(QDate(2024, 1, 1), QTime(12, 0));
    // An am/pm mark anywhere in the picture turns the hours to the twelve-hour clock, even those
    // printed before it: 14:07 under "hh:nn:ss am/pm" starts with "02". Hour 0 and hour 12 both
    // print as 12, so only the mark tells midnight from noon. The number of "d" letters chooses
    // the form: day number up to two, weekday name for three and four, whole short or long date
    // for five and six.
    const DtCase cases[] = {
        // options window, date
        {"dd-mm-yyyy", sample, "05-03-2024"},
        {"dd-mm-yy", sample, "05-03-24"},
        {"dd-mmm-yy", sample, "05-Mar-24"},
        {"dd-mmmm-yyyy", sample, "05-March-2024"},
        {"mm-dd-yy", sample, "03-05-24"},
        {"mm-dd-yyyy", sample, "03-05-2024"},
        {"mmm, dd yyyy", sample, "Mar, 05 2024"},
        {"mmmm, dd yyyy", sample, "March, 05 2024"},
        {"ddmmyy", sample, "050324"},
        {"mmddyy", sample, "030524"},
        // options window, time
        {"hh:nn:ss", sample, "14:07:09"},
        {"hh:nn", sample, "14:07"},
        {"hh:nn:ss am/pm", sample, "02:07:09 pm"},
        {"hh:nn:ss a/p", sample, "02:07:09 p"},
        {"h:n:s am/pm", sample, "2:7:9 pm"},
        {"h:n:s a/p", sample, "2:7:9 p"},
        {"dd-mm-yyyy hh:nn:ss", sample, "05-03-2024 14:07:09"},
        // report cells
        {"c", sample, "05/03/2024 14:07:09"},
        {"", sample, "05/03/2024 14:07:09"},
        {"ddddd", sample, "05/03/2024"},
        {"dddddd", sample, "05 March 2024"},
        {"t", sample, "14:07"},
        {"tt", sample, "14:07:09"},
        {"yyyy/mm/dd hh:nn:ss", sample, "2024/03/05 14:07:09"},
        {"yy/mm/dd hh:nn:ss", sample, "24/03/05 14:07:09"},
        {"yyyy/mm/dd", sample, "2024/03/05"},
        {"yy/mm/dd", sample, "24/03/05"},
        {"dd/mm/yyyy hh:n:ss", sample, "05/03/2024 14:7:09"},
        {"dd/mm/yy hh:nn:s", sample, "05/03/24 14:07:9"},
        {"dd/mm/yyyy", sample, "05/03/2024"},
        {"dd/mm/yy", sample, "05/03/24"},
        // other texts of the program
        {"d/m/y", sample, "5/3/24"},
        {"dd/mm", sample, "05/03"},
        {"mm/yyyy", sample, "03/2024"},
        {"yyyymmdd", sample, "20240305"},
        {"hhnnss", sample, "140709"},
        // further picture elements
        {"hh:mm", sample, "14:07"},
        {"ddd dddd", sample, "Tue Tuesday"},
        {"DD-MM-YYYY", sample, "05-03-2024"},
        {"ss.zzz z", sample, "09.045 45"},
        {"hh AM/PM ampm", sample, "02 PM PM"},
        {"'dd' dd \"at\" hh", sample, "dd 05 at 14"},
        // twelve-hour clock around midnight and noon
        {"hh:nn:ss am/pm", midnight, "12:00:00 am"},
        {"hh:nn:ss am/pm", noon, "12:00:00 pm"},
        {"h:n:s a/p", midnight.addSecs(30 * 60), "12:30:0 a"},
        {"hh:nn:ss am/pm", noon.addSecs(59 * 60), "12:59:00 pm"},
        {"hh:nn:ss am/pm", midnight.addSecs(3600), "01:00:00 am"},
        {"hh:nn:ss am/pm", midnight.addSecs(-1), "11:59:59 pm"},
        // month and year edges
        {"dd-mmm-yy", QDateTime(QDate(2023, 12, 31), QTime(0, 0)), "31-Dec-23"},
        {"dd-mmm-yy", midnight, "01-Jan-24"},
        {"dd-mm-yyyy", QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "29-02-2024"},
        {"dd-mm-yy", QDateTime(QDate(1999, 12, 31), QTime(0, 0)), "31-12-99"},
        {"dd-mm-yy", QDateTime(QDate(2000, 1, 1), QTime(0, 0)), "01-01-00"},
        {"dd-mm-yyyy", QDateTime(), ""},
    };
    const kit::FormatSettings fs;
    for (const DtCase &c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(kit::formatDateTime(c.value, c.picture, fs).toStdString(), c.expected);
    }
    // A date alone counts as midnight when the picture asks for a time.
    EXPECT_EQ(kit::formatDateTime(QDate(2024, 3, 5), "dd-mm-yyyy hh:nn", fs), "05-03-2024 00:00");
    EXPECT_EQ(kit::formatDateTime(QTime(9, 5), "hh:nn:ss", fs), "09:05:00");
}

TEST(FormatDateTime, SeparatorsAndNamesComeFromTheSettings)
{
    kit::FormatSettings fs;
    // "/" and ":" in a picture are placeholders for these two separators, whereas "-" is printed
    // as written. "yyyy/mm/dd" therefore gives "2024-03-05" here.
    fs.dateSeparator = "-";
    fs.timeSeparator = ".";
    // "ampm" takes its words from the settings, so 09:30 ends in "pagi".
    fs.amText = "pagi";
    fs.pmText = "sore";
    fs.names = kit::DateNames::indonesian();
    const QDateTime independence(QDate(2024, 8, 17), QTime(9, 30)); // a Saturday
    const DtCase cases[] = {
        {"yyyy/mm/dd", sample, "2024-03-05"},
        {"hh:nn", sample, "14.07"},
        {"dd-mm-yyyy", sample, "05-03-2024"}, // "-" is plain text
        {"dd mmmm yyyy", independence, "17 Agustus 2024"},
        {"dd-mmm-yy", independence, "17-Agu-24"},
        {"dddd, dd mmmm yyyy", independence, "Sabtu, 17 Agustus 2024"},
        {"ddd", sample, "Sel"},
        {"hh:nn ampm", independence, "09.30 pagi"},
    };
    for (const DtCase &c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(kit::formatDateTime(c.value, c.picture, fs).toStdString(), c.expected);
    }
}

TEST(ParseDateTime, ReadsTypedText)
{
    const kit::FormatSettings fs;
    const QDate mar5(2024, 3, 5);
    // Supplies the year when the picture has none: "05/03" under "dd/mm" becomes 5 March 2020. A
    // picture with only a time does not use it; such a result lies on 30 December 1899, day zero
    // of the day numbers tested below.
    const QDate ref(2020, 6, 1);
    // Parts are read in the picture's order, but the typed separator may differ and leading zeros
    // may be left out. A two-digit year lands in 1999 for 99 and in 2049 for 49, while four digits
    // are taken as typed even under "yy". A missing time is midnight and missing seconds are zero.
    // Without am or pm the hour is kept, so "02:07:09" stays 02:07:09; with them, 12 am becomes 0
    // and 12 pm stays 12.
    const struct {
        const char *picture;
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"dd-mm-yy", "05-03-24", QDateTime(mar5, QTime(0, 0))},
        {"dd-mm-yy", "5-3-24", QDateTime(mar5, QTime(0, 0))},
        {"dd-mm-yy", " 05/03/24 ", QDateTime(mar5, QTime(0, 0))},
        {"dd-mm-yy", "05-03-2024", QDateTime(mar5, QTime(0, 0))},
        {"dd-mm-yy", "05-03-99", QDateTime(QDate(1999, 3, 5), QTime(0, 0))},
        {"dd-mm-yy", "05-03-49", QDateTime(QDate(2049, 3, 5), QTime(0, 0))},
        {"dd-mm-yyyy", "29-02-2024", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"mm-dd-yy", "03-05-24", QDateTime(mar5, QTime(0, 0))},
        {"mm-dd-yyyy", "03-05-2024", QDateTime(mar5, QTime(0, 0))},
        {"ddmmyy", "050324", QDateTime(mar5, QTime(0, 0))},
        {"mmddyy", "030524", QDateTime(mar5, QTime(0, 0))},
        {"dd-mmm-yy", "05-mar-24", QDateTime(mar5, QTime(0, 0))},
        {"dd-mmm-yy", "05-March-24", QDateTime(mar5, QTime(0, 0))},
        {"mmmm, dd yyyy", "March 5 2024", QDateTime(mar5, QTime(0, 0))},
        {"yyyy/mm/dd", "2024/03/05", QDateTime(mar5, QTime(0, 0))},
        {"dd/mm", "05/03", QDateTime(QDate(2020, 3, 5), QTime(0, 0))},
        {"dd-mm-yy hh:nn:ss", "05-03-24 14:07:09", QDateTime(mar5, QTime(14, 7, 9))},
        {"dd-mm-yy hh:nn:ss", "05-03-24", QDateTime(mar5, QTime(0, 0))},
        {"hh:nn:ss", "14:07:09", QDateTime(QDate(1899, 12, 30), QTime(14, 7, 9))},
        {"hh:nn:ss", "14:07", QDateTime(QDate(1899, 12, 30), QTime(14, 7))},
        {"hh:nn:ss am/pm", "02:07:09 pm", QDateTime(QDate(1899, 12, 30), QTime(14, 7, 9))},
        {"hh:nn:ss am/pm", "02:07:09PM", QDateTime(QDate(1899, 12, 30), QTime(14, 7, 9))},
        {"hh:nn:ss am/pm", "12:00:00 am", QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {"hh:nn:ss am/pm", "12:00:00 pm", QDateTime(QDate(1899, 12, 30), QTime(12, 0))},
        {"hh:nn:ss am/pm", "02:07:09", QDateTime(QDate(1899, 12, 30), QTime(2, 7, 9))},
        {"hh:nn:ss am/pm", "2:07 pm", QDateTime(QDate(1899, 12, 30), QTime(14, 7))},
        {"h:n:s a/p", "2:7:9 p", QDateTime(QDate(1899, 12, 30), QTime(14, 7, 9))},
        {"hh:nn:ss.zzz", "14:07:09.045", QDateTime(QDate(1899, 12, 30), QTime(14, 7, 9, 45))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " / " + c.text);
        EXPECT_EQ(kit::parseDateTime(c.text, c.picture, fs, ref), c.expected);
    }
    // Blank text gives an invalid value instead of throwing, the counterpart of an invalid value
    // printing as empty text.
    EXPECT_FALSE(kit::parseDateTime("  ", "dd-mm-yy", fs).isValid());
    EXPECT_EQ(kit::parseDate("05-03-24", "dd-mm-yy", fs), mar5);
    EXPECT_EQ(kit::parseTime("02:07:09 pm", "hh:nn:ss am/pm", fs), QTime(14, 7, 9));

    kit::FormatSettings id = fs;
    id.names = kit::DateNames::indonesian();
    // "Agu" is found in the month names of the settings, not in a fixed English list.
    EXPECT_EQ(kit::parseDate("17-Agu-24", "dd-mmm-yy", id), QDate(2024, 8, 17));
}

// Nothing is repaired or guessed: 31 February does not roll over into March, 05-13-24 is not
// retried with day and month swapped, and 24:00:00 is not the next midnight. Without separators
// the digits are cut by fixed width, so "5324" is too short for "ddmmyy". A year the picture asks
// for must be typed.
TEST(ParseDateTime, RejectsWhatIsNoDateOrTime)
{
    const kit::FormatSettings fs;
    const struct {
        const char *picture;
        const char *text;
        // The wording follows what the picture holds, not which part failed: a wrong hour under
        // "dd-mm-yy hh:nn" is reported as "not a valid date and time".
        const char *message;
    } cases[] = {
        {"dd-mm-yy", "31-02-24", "\"31-02-24\" is not a valid date"},
        {"dd-mm-yyyy", "29-02-2023", "\"29-02-2023\" is not a valid date"},
        {"dd-mm-yy", "05-13-24", "\"05-13-24\" is not a valid date"},
        {"dd-mm-yy", "05-03", "\"05-03\" is not a valid date"},
        {"dd-mm-yy", "abc", "\"abc\" is not a valid date"},
        {"dd-mm-yy", "05-03-24x", "\"05-03-24x\" is not a valid date"},
        {"ddmmyy", "5324", "\"5324\" is not a valid date"},
        {"dd-mmm-yy", "05-Foo-24", "\"05-Foo-24\" is not a valid date"},
        {"hh:nn:ss", "24:00:00", "\"24:00:00\" is not a valid time"},
        {"hh:nn:ss am/pm", "2:07 xm", "\"2:07 xm\" is not a valid time"},
        {"hh:nn:ss", "14:60", "\"14:60\" is not a valid time"},
        {"hh:nn:ss am/pm", "13:00:00 pm", "\"13:00:00 pm\" is not a valid time"},
        {"dd-mm-yy hh:nn", "05-03-24 25:00", "\"05-03-24 25:00\" is not a valid date and time"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " / " + c.text);
        try {
            kit::parseDateTime(c.text, c.picture, fs);
            ADD_FAILURE() << "accepted";
        } catch (const kit::FormatError &e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

TEST(ParseDateTime, ReadsBackWhatWasFormatted)
{
    const kit::FormatSettings fs;
    const char *pictures[] = {"dd-mm-yy", "dd-mm-yyyy", "mm-dd-yy", "mm-dd-yyyy", "ddmmyy",
                              "mmddyy", "dd-mmm-yy", "dd-mmmm-yyyy", "mmm, dd yyyy",
                              "dd-mm-yyyy hh:nn:ss", "dd-mm-yy hh:nn:ss am/pm",
                              "dd/mm/yy h:n:s a/p", "yyyy/mm/dd hh:nn:ss"};
    // The years have to survive "yy": 1999 and 2049 print as 99 and 49 and are read back into the
    // same centuries. The values carry no milliseconds, since no picture here prints them.
    const QDateTime values[] = {
        QDateTime(QDate(2024, 1, 1), QTime(0, 0)),       QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(2024, 2, 29), QTime(12, 0)),     QDateTime(QDate(1999, 9, 9), QTime(12, 30, 1)),
        QDateTime(QDate(2049, 6, 15), QTime(0, 0, 1)),
    };
    for (const char *picture : pictures) {
        for (const QDateTime &v : values) {
            SCOPED_TRACE(std::string(picture) + " / " + v.toString(Qt::ISODate).toStdString());
            const QString text = kit::formatDateTime(v, picture, fs);
            const QDateTime back = kit::parseDateTime(text, picture, fs);
            // The letter h marks the pictures with a time, and those all go down to seconds, so
            // the whole value must return. The others lose the time and come back as midnight.
            if (QString(picture).contains('h'))
                EXPECT_EQ(back, v) << text.toStdString();
            else
                EXPECT_EQ(back, QDateTime(v.date(), QTime(0, 0))) << text.toStdString();
        }
    }
}

// The whole part counts days from 30 December 1899, and the fraction is the time of day, counted
// forward even below zero. So -1.25 is one day back and then a quarter of a day on: 29 December
// 06:00, not 28 December 18:00.
TEST(DayNumber, ConvertsBothWays)
{
    const struct {
        double days;
        QDateTime value;
    } cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {45292, QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
        {45123.5, QDateTime(QDate(2023, 7, 16), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(kit::dateTimeFromDayNumber(c.days), c.value);
        EXPECT_DOUBLE_EQ(kit::dayNumberFromDateTime(c.value), c.days);
    }
    EXPECT_EQ(kit::formatDateTime(kit::dateTimeFromDayNumber(45123.5), "dd/mm/yyyy"), "16/07/2023");
}

// The machine's locale never reaches the results: only the settings do.
TEST(FormatPolicy, TheProcessLocaleChangesNothing)
{
    // Each call works the texts out afresh under the locales in force at that moment, covering
    // both formatting and parsing. The parsed number is written with 17 digits, enough to show any
    // difference between two doubles.
    auto sampleTexts = [] {
        const kit::FormatSettings fs;
        return QStringList{
            kit::formatFloat(1234567.891, "#,##0.00", fs),
            kit::formatFloat(-0.25, "0.0,##", fs),
            kit::formatFloat(12345, "0.000E+00", fs),
            kit::formatFloat(0.1 + 0.2, "", fs),
            kit::formatDateTime(sample, "dddd dd mmmm yyyy c hh:nn:ss am/pm", fs),
            QString::number(*kit::parseFloat("1,234.5", "#,##0.0", fs), 'g', 17),
            kit::parseDateTime("05-Mar-24 02:07:09 pm", "dd-mmm-yy hh:nn:ss am/pm", fs)
                .toString(Qt::ISODate),
        };
    };
    const QStringList before = sampleTexts();
    const QLocale oldDefault;
    // With a null name setlocale only reports the current locale. The text is copied because later
    // setlocale calls may overwrite it.
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Whichever of these the machine has; the Qt default above is always there.
    for (const char *name : {"de_DE.UTF-8", "id_ID.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            break;
    const QStringList during = sampleTexts();
    // Changes only the Qt default; the C locale stays as the loop above left it.
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    const QStringList indonesian = sampleTexts();
    // Both locales are put back ahead of the checks, so later tests start from the original state.
    std::setlocale(LC_ALL, oldC.c_str());
    QLocale::setDefault(oldDefault);
    EXPECT_EQ(during, before);
    EXPECT_EQ(indonesian, before);
    // Equal lists would also result if all three were wrong in the same way, so one text is
    // compared with a fixed result.
    EXPECT_EQ(before[0], "1,234,567.89");
}

TEST(FormatPolicy, TheProgramReplacesTheCurrentSettings)
{
    // A copy, kept to undo the replacement at the end.
    const kit::FormatSettings old = kit::formatSettings();
    kit::FormatSettings fs;
    fs.decimalSeparator = ",";
    fs.thousandSeparator = ".";
    fs.names = kit::DateNames::indonesian();
    kit::setFormatSettings(fs);
    // No settings are passed from here on, so the result shows which ones are current.
    EXPECT_EQ(kit::formatFloat(1234.5, "#,##0.0"), "1.234,5");
    EXPECT_EQ(*kit::parseFloat("1.234,5", "#,##0.0"), 1234.5);
    EXPECT_EQ(kit::formatDateTime(sample, "dd mmmm yyyy"), "05 Maret 2024");
    // Needed for the tests that leave the settings out and expect the defaults. A failing EXPECT
    // above does not leave the test, so this line is still reached.
    kit::setFormatSettings(old);
    EXPECT_EQ(kit::formatFloat(1234.5, "#,##0.0"), "1,234.5");
}

} // namespace
