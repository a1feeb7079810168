/*
 * Checks the state data and the state file that keeps a window's values between runs. StatData is
 * covered first, as text in memory: sections hold typed values, go out through toText or save,
 * come back through parse or load, and fall back to the caller's default where the text is
 * damaged. The StatWrite fixture then makes save fail in several ways and looks at what is left on
 * disk. The last fixture points the application path at a temporary folder and drives StatFile
 * through real widgets, where the order of filling, showing, reading, writing and destroying a
 * window decides the result.
 */
#include "kit/apppath.h"
#include "kit/statdata.h"
#include "kit/statfile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <csignal>
#include <functional>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kit::StatData;
using kit::StatSection;

// Gives an empty array when the file can not be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Must return void, because ASSERT_TRUE leaves the function with a plain return. A failure here
// ends only this helper; the calling test is marked as failed but runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Holds the values 0 to 255 once each, so the NUL at the front and the bytes above 127 are covered
// too.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b += char(i);
    return b;
}

// The marked pixels sit in opposite corners, so a flipped or cut image would not compare equal.
// The alpha of 200 checks that partial transparency survives; the format is not premultiplied, so
// the colour beside it is kept exactly.
QImage sampleImage()
{
    QImage img(5, 3, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(4, 2, qRgba(0, 128, 255, 200));
    return img;
}

// ------------------------------------------------------------- value kinds

struct RoundTripCase {
    const char *name;
    // Fills the section under test; check later gets the same section as loaded from the file, not
    // the one written here.
    std::function<void(StatSection &)> write;
    const char *expectedLine; // the key's line as written, nullptr = not checked
    std::function<void(const StatSection &)> check;
};

// Each case goes from typed value to text, to disk, back into a second StatData and to text again.
// The two texts must match byte for byte before the typed values are compared.
TEST(StatData, EveryValueKindRoundTripsThroughTheFile)
{
    const QString lines = QStringLiteral("one\ntwo\r\nthree");
    const RoundTripCase cases[] = {
        {"plain text", [](StatSection &s) { s.writeText("k", "Hello, World = 1 [x]"); }, "k=Hello, World = 1 [x]",
         [](const StatSection &s) { EXPECT_EQ(s.readText("k"), "Hello, World = 1 [x]"); }},
        {"backslashes stay as they are", [](StatSection &s) { s.writeText("k", "C:\\data\\n.sql"); },
         "k=C:\\data\\n.sql", [](const StatSection &s) { EXPECT_EQ(s.readText("k"), "C:\\data\\n.sql"); }},
        {"spaces around", [](StatSection &s) { s.writeText("k", "  padded  "); }, "k=  padded  ",
         [](const StatSection &s) { EXPECT_EQ(s.readText("k"), "  padded  "); }},
        {"empty text", [](StatSection &s) { s.writeText("k", ""); }, "k=",
         [](const StatSection &s) {
             EXPECT_TRUE(s.contains("k"));
             // A key that is present with an empty value is not a missing key, so the default
             // "def" must not come back.
             EXPECT_EQ(s.readText("k", "def"), "");
         }},
        {"line breaks", [lines](StatSection &s) { s.writeText("k", lines); }, "k=\"one\\ntwo\\r\\nthree\"",
         [lines](const StatSection &s) { EXPECT_EQ(s.readText("k"), lines); }},
        {"tab, control character, quotes and backslash",
         [](StatSection &s) { s.writeText("k", QString("a\tb") + QChar(1) + "\"c\\"); }, "k=\"a\\tb\\x01\\\"c\\\\\"",
         [](const StatSection &s) { EXPECT_EQ(s.readText("k"), QString("a\tb") + QChar(1) + "\"c\\"); }},
        {"text that begins with a quote", [](StatSection &s) { s.writeText("k", "\"quoted\""); },
         "k=\"\\\"quoted\\\"\"", [](const StatSection &s) { EXPECT_EQ(s.readText("k"), "\"quoted\""); }},
        {"unicode", [](StatSection &s) { s.writeText("k", QString::fromUtf8("Rp \xE2\x82\xAC \xC3\xA9t\xC3\xA9")); },
         nullptr, [](const StatSection &s) { EXPECT_EQ(s.readText("k"), QString::fromUtf8("Rp \xE2\x82\xAC \xC3\xA9t\xC3\xA9")); }},
        {"integer limits",
         [](StatSection &s) {
             s.writeInt("min", std::numeric_limits<qint32>::min());
             s.writeInt("max", std::numeric_limits<qint32>::max());
         },
         "min=-2147483648",
         [](const StatSection &s) {
             EXPECT_EQ(s.readInt("min"), std::numeric_limits<qint32>::min());
             EXPECT_EQ(s.readInt("max"), std::numeric_limits<qint32>::max());
         }},
        {"int64", [](StatSection &s) { s.writeInt64("k", -9000000000123LL); }, "k=-9000000000123",
         [](const StatSection &s) { EXPECT_EQ(s.readInt64("k"), -9000000000123LL); }},
        {"colours are signed", [](StatSection &s) {
             // The 32 bits are stored as a signed number: 0x80000001 is 2147483649, and 2147483649
             // - 4294967296 = -2147483647, the text expected below.
             s.writeColor("default", 0x80000001u);
             s.writeColor("rgb", 0x00FF8040u);
             s.writeColor("allbits", 0xFFFFFFFFu);
         },
         "default=-2147483647",
         [](const StatSection &s) {
             EXPECT_EQ(s.readColor("default", 0), 0x80000001u);
             // With the top bit clear the signed and unsigned readings agree, so readInt gives the
             // plain RGB number.
             EXPECT_EQ(s.readInt("rgb"), 0x00FF8040);
             EXPECT_EQ(s.readColor("allbits", 0), 0xFFFFFFFFu);
             EXPECT_EQ(s.readRaw("allbits"), "-1");
         }},
        {"booleans",
         [](StatSection &s) {
             s.writeBool("t", true);
             s.writeBool("f", false);
         },
         "t=1",
         [](const StatSection &s) {
             EXPECT_TRUE(s.readBool("t", false));
             EXPECT_FALSE(s.readBool("f", true));
         }},
        {"reals read back exactly",
         [](StatSection &s) {
             s.writeReal("a", 0.1);
             s.writeReal("b", -1.5e300);
             s.writeReal("c", 1234567.25);
         },
         "a=0.1",
         [](const StatSection &s) {
             // Compared with EXPECT_EQ and not with a tolerance: the text has to hold enough
             // digits to give the same double again, yet 0.1 must still be written as the short
             // "0.1".
             EXPECT_EQ(s.readReal("a"), 0.1);
             EXPECT_EQ(s.readReal("b"), -1.5e300);
             EXPECT_EQ(s.readReal("c"), 1234567.25);
         }},
        {"sets",
         [](StatSection &s) {
             s.writeSet("some", {"fso_flat", "fso_noanim"});
             s.writeSet("none", {});
         },
         "some=[fso_flat,fso_noanim]",
         [](const StatSection &s) {
             EXPECT_EQ(s.readSet("some"), QStringList({"fso_flat", "fso_noanim"}));
             // An empty set is stored as "[]", which is a value of its own; the default {"x"}
             // would show that it was taken for a missing key.
             EXPECT_EQ(s.readSet("none", {"x"}), QStringList());
             EXPECT_EQ(s.readRaw("none"), "[]");
         }},
        {"integer arrays",
         [](StatSection &s) {
             // An array is stored as its count on the key's line and then one line per element,
             // each led by one space: "a=3", " -2147483647", " 0", " 16777215". The expected line
             // therefore shows the count only.
             s.writeIntArray("a", {-2147483647, 0, 16777215});
             s.writeIntArray("empty", {});
         },
         "a=3",
         [](const StatSection &s) {
             EXPECT_EQ(s.readIntArray("a"), QList<qint32>({-2147483647, 0, 16777215}));
             EXPECT_EQ(s.readIntArray("empty", {1}), QList<qint32>());
         }},
        {"real arrays", [](StatSection &s) { s.writeRealArray("a", {0, 0.25, 1.0 / 3}); }, "a=3",
         [](const StatSection &s) { EXPECT_EQ(s.readRealArray("a"), QList<double>({0, 0.25, 1.0 / 3})); }},
        {"text arrays", [lines](StatSection &s) { s.writeTextArray("a", {"", " lead", lines, "[x]=y"}); }, "a=4",
         [lines](const StatSection &s) {
             // The elements are chosen to clash with the layout: an empty one, one with a space of
             // its own after the leading space, one with line breaks and one that looks like a
             // section header.
             EXPECT_EQ(s.readTextArray("a"), QStringList({"", " lead", lines, "[x]=y"}));
         }},
        {"binary as upper-case hexadecimal", [](StatSection &s) { s.writeBinary("k", QByteArray("\x00\xab\x7f", 3)); },
         "k=00AB7F", [](const StatSection &s) {
             // Starts as false, so the check passes only if the reader sets it.
             bool valid = false;
             EXPECT_EQ(s.readBinary("k", {}, &valid), QByteArray("\x00\xab\x7f", 3));
             EXPECT_TRUE(valid);
         }},
        {"every byte", [](StatSection &s) { s.writeBinary("k", allBytes()); }, nullptr,
         [](const StatSection &s) { EXPECT_EQ(s.readBinary("k"), allBytes()); }},
        {"image as PNG", [](StatSection &s) { s.writeImage("k", sampleImage()); }, nullptr,
         [](const StatSection &s) {
             EXPECT_TRUE(s.readRaw("k").startsWith("89504E47")); // the PNG signature
             bool valid = false;
             const QImage img = s.readImage("k", {}, &valid);
             EXPECT_TRUE(valid);
             // A decoded PNG may come back in another pixel format, and QImage compares unequal
             // pixel layouts as different, so both sides are brought to ARGB32 first.
             EXPECT_EQ(img.convertToFormat(QImage::Format_ARGB32), sampleImage());
         }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("values.sta");
    for (const RoundTripCase &c : cases) {
        SCOPED_TRACE(c.name);
        StatData d;
        // The neighbours before and after show whether a value spills out of its section, for
        // instance an array whose element lines run on into the next header.
        d.addSection("before").writeInt("x", 1);
        c.write(d.addSection("values"));
        d.addSection("after").writeInt("x", 2);
        const QByteArray text = d.toText();
        if (c.expectedLine) {
            // The line feeds on both sides make this a match of the whole line, so "a=3" is not
            // found in "a=31". There is always one in front, since the section's header comes
            // first.
            EXPECT_TRUE(text.contains("\n" + QByteArray(c.expectedLine) + "\n")) << text.constData();
        }
        d.save(path);
        StatData back;
        // Without the loaded data the checks below mean nothing, so a failure here ends the whole
        // test and not just this case.
        ASSERT_TRUE(back.load(path));
        EXPECT_EQ(back.toText(), text);
        c.check(back.section("values"));
        EXPECT_EQ(back.section("before").readInt("x"), 1);
        EXPECT_EQ(back.section("after").readInt("x"), 2);
    }
}

// German writes a decimal comma, so a conversion that followed the default locale would show up in
// the text as "1,5".
TEST(StatData, RealsUseAPointWhateverTheLocale)
{
    // A default-constructed QLocale takes the default in force at that moment, which makes it the
    // value to put back later.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    StatData d;
    d.addSection("s").writeReal("r", 1.5);
    // Adding a section that exists already continues it, which is why the expected text has a
    // single "[s]".
    d.addSection("s").writeRealArray("a", {2.25});
    const QByteArray text = d.toText();
    StatData back;
    back.parse("[s]\nr=1.5\nbad=1,5\n");
    // The default locale is shared by the whole process, so it is put back before the results are
    // compared and before other tests run.
    QLocale::setDefault(old);
    EXPECT_EQ(text, "[s]\nr=1.5\na=1\n 2.25\n");
    EXPECT_EQ(back.section("s").readReal("r"), 1.5);
    // "1,5" is not a number in the file's notation, so it gives the default rather than 1 or 1.5.
    EXPECT_EQ(back.section("s").readReal("bad", -1), -1);
}

// Sections and keys keep the place of their first appearance; writing a key again changes its
// value but does not move it.
TEST(StatData, KeepsOrderAndReplacesValuesInPlace)
{
    StatData d;
    d.addSection("b").writeInt("z", 1);
    d.addSection("a").writeInt("y", 2);
    d.addSection("b").writeInt("x", 3);
    // Here z turns from an integer into an array and on the next line into a text. The element
    // lines " 7" and " 8" have to go with the array, or they would be left under the new value.
    d.addSection("b").writeIntArray("z", {7, 8});
    d.addSection("b").writeText("z", "no longer an array");
    EXPECT_EQ(d.toText(), "[b]\nz=no longer an array\nx=3\n[a]\ny=2\n");
    d.removeSection("b");
    EXPECT_EQ(d.sectionNames(), QStringList({"a"}));

    // Each of these would produce text that reads back as something else. A key "a=b" would split
    // at its first equals sign, " a" would look like an array element, "x,y" would become two set
    // members, and a single empty member would give "[]", the empty set.
    struct Bad {
        const char *name;
        std::function<void()> call;
    } bad[] = {
        {"empty key", [&] { d.addSection("a").writeInt("", 1); }},
        {"key with =", [&] { d.addSection("a").writeInt("a=b", 1); }},
        {"key with line break", [&] { d.addSection("a").writeInt("a\nb", 1); }},
        {"key like a section", [&] { d.addSection("a").writeInt("[a]", 1); }},
        {"key like an element", [&] { d.addSection("a").writeInt(" a", 1); }},
        {"empty section", [&] { d.addSection(""); }},
        {"section with line break", [&] { d.addSection("a\n[b]"); }},
        {"set member with comma", [&] { d.addSection("a").writeSet("s", {"x,y"}); }},
        {"empty set member", [&] { d.addSection("a").writeSet("s", {""}); }},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_THROW(b.call(), std::invalid_argument);
    }
    // A refused call must leave nothing behind: no section with an empty name, no half-added key
    // s, and y as it was.
    EXPECT_EQ(d.toText(), "[a]\ny=2\n");
}

// ------------------------------------------------------ hand-written text

TEST(StatData, ReadsHandWrittenText)
{
    StatData d;
    // Mixes CRLF and LF line ends, a blank line and a section that comes up twice, as can happen
    // in a file edited by hand.
    d.parse("[Widget]\r\n"
            "widgetcolor=-2147483647\r\n"
            "captionframecolor=16777215\r\n"
            "[Copyright]\n"
            "Creator=Someone\n"
            "Version=\n"
            "\n"
            "[SystemColors]\n"
            "Colors=3\n"
            " -2147483647\n"
            " 0\n"
            " -1879048183\n"
            "[Edit-Frame]\n"
            "optionsskin=[fso_flat,fso_noanim]\n"
            "empty_fontstyle=[]\n"
            "face_pos=2\n"
            " 0\n"
            " 0.5\n"
            "fontname=stf_default\n"
            "spaced key  =value with = sign\n"
            "[skintype]\n"
            "value=Smooth-Blue\n"
            "[Widget]\n"
            "widgetcolor=5\n");
    // Widget is listed once, at its first place, though its header appears again at the end.
    EXPECT_EQ(d.sectionNames(), QStringList({"Widget", "Copyright", "SystemColors", "Edit-Frame", "skintype"}));
    const StatSection &w = d.section("Widget");
    EXPECT_EQ(w.readInt("widgetcolor"), 5); // a repeated section continues, a repeated key replaces
    EXPECT_EQ(w.readColor("captionframecolor", 0), 0xFFFFFFu);
    EXPECT_EQ(d.section("Copyright").readText("Creator", "Anonymous"), "Someone");
    EXPECT_EQ(d.section("Copyright").readText("Version", "x"), "");
    EXPECT_EQ(d.section("SystemColors").readIntArray("Colors"), QList<qint32>({-2147483647, 0, -1879048183}));
    // The same 32 bits seen as a colour: 4294967296 - 1879048183 = 2415919113, which is
    // 0x90000009.
    EXPECT_EQ(quint32(d.section("SystemColors").readIntArray("Colors").at(2)), 0x90000009u);
    const StatSection &e = d.section("Edit-Frame");
    EXPECT_EQ(e.readSet("optionsskin"), QStringList({"fso_flat", "fso_noanim"}));
    EXPECT_TRUE(e.readSet("empty_fontstyle", {"fs_bold"}).isEmpty());
    EXPECT_EQ(e.readRealArray("face_pos"), QList<double>({0, 0.5}));
    EXPECT_EQ(e.readText("fontname"), "stf_default");
    // The key's trailing spaces are dropped and the line is split at its first equals sign, so the
    // later one stays in the value.
    EXPECT_EQ(e.readText("spaced key"), "value with = sign");
    // The text comes back in the case it was written in; folding it is left to the caller.
    EXPECT_EQ(d.section("skintype").readText("value", "smooth-blue").toLower(), "smooth-blue");
    EXPECT_FALSE(d.hasSection("Button"));
    // Asking for a section that is not there is allowed and behaves like an empty one, so callers
    // need no hasSection check before they read with a default.
    EXPECT_EQ(d.section("Button").readColor("buttoncolor", 0x80000001u), 0x80000001u);
}

// ----------------------------------------------------------- damaged input

TEST(StatData, DamagedInputGivesDefaults)
{
    // Two elements, like several of the damaged arrays below, and a value none of them holds.
    // Getting it back shows that an array is taken whole or not at all, with no good elements
    // mixed in. In the case with the garbage line the array ends there, so it has one element
    // against a count of two.
    const QList<qint32> def = {9, 9};
    struct Case {
        const char *name;
        QByteArray text;
        std::function<void(const StatSection &)> check;
    } cases[] = {
        {"array with fewer lines than its count", "[s]\na=3\n 1\n 2\n[t]\nx=1\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readIntArray("a", def), def); }},
        {"array cut by the end of the file", "[s]\na=2\n 1",
         [&](const StatSection &s) { EXPECT_EQ(s.readIntArray("a", def), def); }},
        {"array cut by a damaged line", "[s]\na=2\n 1\ngarbage\n 2\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readIntArray("a", def), def); }},
        {"array with a non-integer element", "[s]\na=2\n 1\n x\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readIntArray("a", def), def); }},
        {"integer array with a real element", "[s]\na=2\n 1\n 1.5\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readIntArray("a", def), def); }},
        {"array with a count that is not a number", "[s]\na=two\n 1\n 2\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readIntArray("a", def), def); }},
        {"array with a negative count", "[s]\na=-1\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readIntArray("a", def), def); }},
        {"real array with a bad element", "[s]\na=1\n nan?\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readRealArray("a", {7.5}), QList<double>({7.5})); }},
        {"text array cut short", "[s]\na=2\n x\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readTextArray("a", {"d"}), QStringList({"d"})); }},
        {"extra element lines are ignored", "[s]\na=1\n 4\n 5\nb=1\n",
         [&](const StatSection &s) {
             // Surplus element lines do not spoil the array, unlike missing ones: the count of 1
             // takes the 4 and passes over the 5, and the key after them is still read.
             EXPECT_EQ(s.readIntArray("a", def), QList<qint32>({4}));
             EXPECT_EQ(s.readInt("b"), 1);
         }},
        {"integers out of range or not numbers", "[s]\nbig=2147483648\nsmall=-2147483649\nword=12a\nreal=1.0\n",
         [&](const StatSection &s) {
             // 2147483648 is one above the largest 32-bit integer and -2147483649 one below the
             // smallest. They give the default and are not wrapped or clamped.
             EXPECT_EQ(s.readInt("big", 7), 7);
             EXPECT_EQ(s.readInt("small", 7), 7);
             EXPECT_EQ(s.readInt("word", 7), 7);
             EXPECT_EQ(s.readInt("real", 7), 7);
             // The same text is in range for 64 bits, so whether a value counts as damaged depends
             // on the type it is read as.
             EXPECT_EQ(s.readInt64("big", 7), 2147483648LL);
         }},
        {"booleans other than 0 and 1", "[s]\na=2\nb=yes\nc=\n",
         [&](const StatSection &s) {
             // Only 0 and 1 count as booleans, so 2, "yes" and an empty value each give the
             // default passed in.
             EXPECT_TRUE(s.readBool("a", true));
             EXPECT_FALSE(s.readBool("b", false));
             EXPECT_TRUE(s.readBool("c", true));
         }},
        {"sets without brackets", "[s]\na=fso_flat\nb=[fso_flat\n",
         [&](const StatSection &s) {
             EXPECT_EQ(s.readSet("a", {"d"}), QStringList({"d"}));
             EXPECT_EQ(s.readSet("b", {"d"}), QStringList({"d"}));
         }},
        {"hexadecimal that is not", "[s]\nodd=ABC\nbad=ZZ\npng=00FF\n",
         [&](const StatSection &s) {
             // Set to the opposite of the expected result before each read, so a reader that
             // leaves the flag alone is noticed.
             bool valid = true;
             EXPECT_EQ(s.readBinary("odd", "d", &valid), "d");
             EXPECT_FALSE(valid);
             valid = true;
             EXPECT_EQ(s.readBinary("bad", "d", &valid), "d");
             EXPECT_FALSE(valid);
             valid = true;
             // 00FF is proper hexadecimal but no image, so the failure comes from decoding the
             // bytes and must be reported in the same way.
             EXPECT_TRUE(s.readImage("png", {}, &valid).isNull());
             EXPECT_FALSE(valid);
             valid = false;
             // A missing key is not damage: the default is returned and valid becomes true. A
             // caller can thus tell an absent image from a broken one.
             s.readImage("missing", {}, &valid);
             EXPECT_TRUE(valid);
         }},
        {"quoted text with a bad escape is taken as it stands", "[s]\na=\"x\\q\"\nb=\"unterminated\\\"\nc=\"\n",
         [&](const StatSection &s) {
             // The quotes stay part of the text when the whole can not be decoded. In b the last
             // quote is escaped and so does not close the text; in c the only quote can not both
             // open and close it.
             EXPECT_EQ(s.readText("a"), "\"x\\q\"");
             EXPECT_EQ(s.readText("b"), "\"unterminated\\\"");
             EXPECT_EQ(s.readText("c"), "\"");
         }},
        {"garbage lines, values before any section, empty section names",
         "key=before\nno equals sign\n=no key\n[]\nx=lost\n[s]\nnoise\nk=v\n",
         [&](const StatSection &s) {
             // Only k is left: "key=before" stands ahead of any section, "=no key" has no key, x
             // belongs to a section with an empty name, and the other lines have no equals sign.
             EXPECT_EQ(s.keys(), QStringList({"k"}));
             EXPECT_EQ(s.readText("k"), "v");
         }},
        {"byte order mark", "\xEF\xBB\xBF[s]\nk=v\n", [&](const StatSection &s) { EXPECT_EQ(s.readText("k"), "v"); }},
        {"binary junk between good lines",
         QByteArray("[s]\nk=v\n") + QByteArray("\x00\xff\xfe[\x01=\x80\x00\n \xc3\n", 12) + "[t]\nn=3\n",
         [&](const StatSection &s) { EXPECT_EQ(s.readText("k"), "v"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so no value of an earlier case can satisfy a check.
        StatData d;
        d.parse(c.text);
        c.check(d.section("s"));
    }

    // Random bytes never stop the reader.
    QByteArray junk;
    // The bytes follow from a formula, so each run gets the same junk and a failure can be
    // repeated.
    for (int i = 0; i < 20000; ++i)
        junk += char((i * 7919 + i / 13) % 256);
    // With a length of 0 this inserts without removing anything. The leading line feed ends
    // whatever junk line was open, so "[s]" starts a line of its own and must be recognised there.
    junk.replace(1000, 0, "\n[s]\nkept=1\n");
    StatData d;
    d.parse(junk);
    EXPECT_EQ(d.section("s").readInt("kept"), 1);
}

// Whatever a file holds is written back so that it reads back the same.
TEST(StatData, ReadValuesAndKeysAreWrittenBackAsRead)
{
    // Each case holds something the reader could easily drop as layout: a CR just before the line
    // end, or a control character at the start of a key.
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"a value ending in CR", "[s]\nk=v\r\r\n"},
        {"a value of a lone CR", "[s]\nk=\r\r\nn=1\n"},
        {"an array element ending in CR", "[s]\na=1\n x\r\r\n"},
        {"a key starting with a control character", "[s]\n\x01k=v\n\x1f=w\n"},
        {"a key starting with ESC beside a value ending in CR", "[s]\n\x1bk=v\r\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StatData first;
        first.parse(c.text);
        StatData second;
        // Only the text passes between the two objects, so whatever the writer fails to express is
        // missing in the second.
        second.parse(first.toText());
        const StatSection &a = first.section("s"), &b = second.section("s");
        // The loop below looks up the keys of the first object in the second, so the lists must
        // agree before single values are worth comparing.
        ASSERT_EQ(b.keys(), a.keys());
        for (const QString &k : a.keys()) {
            EXPECT_EQ(b.readRaw(k), a.readRaw(k)) << k.toStdString();
            // For a key that is no array both sides give the same default; for the array case this
            // compares the elements, which readRaw alone would not show.
            EXPECT_EQ(b.readTextArray(k), a.readTextArray(k)) << k.toStdString();
        }
        EXPECT_EQ(second.toText(), first.toText());
    }
    StatData d;
    // The loop above compares two readings and would also pass if both lost the CR. This fixes the
    // value itself: of "v", CR, CR, LF the last two are the line end and the first CR belongs to
    // the value.
    d.parse("[s]\nk=v\r\r\n");
    EXPECT_EQ(d.section("s").readRaw("k"), QStringLiteral("v\r"));
}

TEST(StatData, MissingFileGivesAnEmptyData)
{
    QTemporaryDir dir;
    StatData d;
    d.addSection("old").writeInt("x", 1);
    // A failed load does not keep the earlier contents: "old" is gone afterwards, so a caller
    // never mixes stale values with defaults.
    EXPECT_FALSE(d.load(dir.filePath("nothing.sta")));
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(d.section("any").readInt("x", 42), 42);
    EXPECT_FALSE(d.load(dir.path())); // a folder in place of the file
    EXPECT_TRUE(d.isEmpty());
}

// ------------------------------------------------------------ atomic write

class StatWrite : public ::testing::Test {
protected:
    // The file on disk starts as a good one, so each test can tell an untouched file from a
    // replaced or damaged one. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("state.sta");
        original.addSection("old").writeText("v", "original");
        original.save(path);
        // Must be longer than the 4096 bytes that the limited write below allows; 20000 characters
        // are cut off well before the end.
        big.addSection("new").writeText("v", QString(20000, 'x'));
    }
    // Hidden and system entries are included because a temporary file may have a name that starts
    // with a dot, which a plain listing would leave out.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    void expectOriginalUntouched()
    {
        EXPECT_EQ(readFile(path), original.toText());
        EXPECT_EQ(files(), QStringList({"state.sta"})) << "a temporary file was left behind";
    }

    QTemporaryDir dir;
    QString path;
    StatData original, big;
};

TEST_F(StatWrite, ReplacesTheFileAndLeavesNoTemporaryFile)
{
    // A new file usually gets 0644 and a private temporary one 0600. 0640 is neither, so finding
    // it afterwards means that it was carried over from the old file.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    big.save(path);
    EXPECT_EQ(readFile(path), big.toText());
    EXPECT_EQ(files(), QStringList({"state.sta"}));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask removes the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the old file's permissions are kept";
}

TEST_F(StatWrite, AFailedWriteNamesTheFileAndKeepsTheOriginal)
{
    // The disk "fills up" halfway through the new file.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. It is
    // ignored before the limit is set, so the write fails with an error code instead.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. A process without special rights may raise it again up to
    // the hard limit, which is what makes the restore possible.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Only kept for now and checked once the limit is lifted, because the limit holds for every
    // file the process writes. If nothing is thrown it stays empty and the check on it fails.
    std::string message;
    try {
        big.save(path);
    } catch (const kit::StatFileError &e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Comes after the limit is back, so no write can meet the small limit while the default action
    // of the signal is in force.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(message.find("Can not write state file \"" + path.toStdString() + "\""), std::string::npos) << message;
    expectOriginalUntouched();
}

TEST_F(StatWrite, AFolderInPlaceOfTheFileOrAMissingFolderIsAnError)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.sta"));
    EXPECT_THROW(big.save(dir.filePath("sub.sta")), kit::StatFileError);
    // The folder must not have been removed to make room for the file.
    EXPECT_TRUE(QFileInfo(dir.filePath("sub.sta")).isDir());
    QDir(dir.path()).rmdir("sub.sta");
    try {
        // StatData::save does not create folders; the error has to name the path, since that is
        // what tells a user where to look.
        big.save(dir.filePath("missing/x.sta"));
        ADD_FAILURE() << "no error";
    } catch (const kit::StatFileError &e) {
        EXPECT_NE(std::string(e.what()).find("missing/x.sta"), std::string::npos) << e.what();
    }
    expectOriginalUntouched();
}

TEST_F(StatWrite, AReadOnlyFolderKeepsTheOriginal)
{
    // The permission bits of a folder do not stop root, so the save would succeed and the test
    // would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // The state file itself stays writable. What the folder now refuses is creating, renaming or
    // removing entries in it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    // An EXPECT and not an ASSERT, so that the permissions are given back even when it fails.
    // Otherwise the temporary folder could not be emptied at the end.
    EXPECT_THROW(big.save(path), kit::StatFileError);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    expectOriginalUntouched();
}

// ---------------------------------------------------------- client interface

// A small window with one widget of every kind the state file keeps.
class Window : public QWidget {
public:
    // Object names are set before keep is called, because they become the section names and a
    // widget without one is refused. Adding the widgets to the layout makes the window their
    // parent and so their owner, which is why there is no destructor.
    explicit Window(const QString &file)
        : tstatfile1(this, file)
    {
        setObjectName("frmsample");
        auto *lay = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{wname, wcheck, wkind, wfree, wskin, wlimit, wrate, wdate,
                                                           ttabwidget1, wgrid})
            lay->addWidget(w);
        tsplitter1->setParent(this); // outside the layout, so its size is the test's
        tsplitter1->setGeometry(0, 0, 300, 50);
        wname->setObjectName("wname");
        wcheck->setObjectName("wcheck");
        wkind->setObjectName("wkind");
        wkind->addItems({"first", "second", "third"});
        wfree->setObjectName("wfree");
        wfree->setEditable(true);
        wfree->addItems({"a", "b"});
        wskin->setObjectName("wskin");
        wskin->addItems({"smooth-blue", "dark"});
        wlimit->setObjectName("wlimitdata");
        wlimit->setRange(0, 100000);
        wlimit->setValue(100);
        wrate->setObjectName("wrate");
        // A double spin box rounds to two decimals by default, which would turn the 0.125 used
        // below into 0.13.
        wrate->setDecimals(4);
        wrate->setRange(-1e6, 1e6);
        wdate->setObjectName("wdate");
        tsplitter1->setObjectName("tsplitter1");
        tsplitter1->addWidget(new QLabel("left"));
        tsplitter1->addWidget(new QLabel("right"));
        ttabwidget1->setObjectName("ttabwidget1");
        ttabwidget1->addTab(new QWidget, "one");
        ttabwidget1->addTab(new QWidget, "two");
        wgrid->setObjectName("wgrid");
        wgrid->setModel(&model);
        // The window is among its own clients; its section, frmsample, holds the geometry.
        tstatfile1.keep({this, wname, wcheck, wkind, wfree, wlimit, wrate, wdate, tsplitter1, ttabwidget1, wgrid});
        // The explicit name replaces the object name, so this list is stored under "skintype" and
        // not under "wskin".
        tstatfile1.keep(wskin, "skintype");
        // Values without a widget travel through the two signals. Reading passes the present value
        // as the default, so a file without the key changes nothing; writing adds to the section
        // that also holds the geometry.
        QObject::connect(&tstatfile1, &kit::StatFile::statRead, this,
                         [this](const StatData &d) { companyfontheight = d.section("frmsample").readInt("companyfontheight", companyfontheight); });
        QObject::connect(&tstatfile1, &kit::StatFile::statWrite, this,
                         [this](StatData &d) { d.addSection("frmsample").writeInt("companyfontheight", companyfontheight); });
    }
    void setColumns(int n) { model.setColumnCount(n); }

    bool refuseClose = false;
    int companyfontheight = 12;
    // The place in this list matters. Members are destroyed from last to first, so
    // companyfontheight, declared above, still exists when this destructor writes, and so do the
    // widgets, which ~QWidget deletes later. The model goes before it, so at that moment the grid
    // has no columns.
    kit::StatFile tstatfile1;
    QStandardItemModel model;
    QLineEdit *wname = new QLineEdit;
    QCheckBox *wcheck = new QCheckBox;
    QComboBox *wkind = new QComboBox, *wfree = new QComboBox, *wskin = new QComboBox;
    QSpinBox *wlimit = new QSpinBox;
    QDoubleSpinBox *wrate = new QDoubleSpinBox;
    QDateEdit *wdate = new QDateEdit;
    QSplitter *tsplitter1 = new QSplitter;
    QTabWidget *ttabwidget1 = new QTabWidget;
    QTableView *wgrid = new QTableView;

protected:
    // Stands for a form that asks whether to close: ignoring the event makes close() return false.
    void closeEvent(QCloseEvent *e) override
    {
        if (refuseClose)
            e->ignore();
        else
            e->accept();
    }
};

class StatFileClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The application path is global to the process. Relative file names are resolved against
        // it, so the tests stay inside the temporary folder; TearDown clears it again for the
        // tests that follow.
        kit::setapppath(dir.path());
        // The config folder is not created here, so tests that find the file afterwards also show
        // that StatFile makes the folder itself.
        path = dir.filePath("config/frmsample.sta");
    }
    void TearDown() override { kit::setapppath({}); }
    QTemporaryDir dir;
    QString path;
};

TEST_F(StatFileClient, WidgetValuesAndFreeValuesComeBack)
{
    QList<int> splitterSizes;
    {
        Window w("frmsample.sta");
        w.setColumns(4);
        w.tstatfile1.readStat(); // nothing there yet: the form's values stay
        EXPECT_EQ(w.wlimit->value(), 100);
        w.resize(640, 480);
        // The line break makes this value depend on the quoted form in the file.
        w.wname->setText("first line\nsecond line");
        w.wcheck->setChecked(true);
        w.wkind->setCurrentIndex(2);
        w.wfree->setEditText("typed");
        w.wskin->setCurrentIndex(1);
        w.wlimit->setValue(250);
        w.wrate->setValue(0.125);
        w.wdate->setDate(QDate(2026, 2, 28));
        w.ttabwidget1->setCurrentIndex(1);
        w.show(); // a splitter's sizes are real once it has been shown
        w.tsplitter1->setSizes({200, 90});
        // The splitter fits the requested 200 and 90 to its real width and handle, so the sizes it
        // settled on are recorded for the comparison.
        splitterSizes = w.tsplitter1->sizes();
        w.wgrid->horizontalHeader()->resizeSection(1, 155);
        // Moves the column at position 3 to the front without changing its logical number, so
        // logicalIndex(0) is 3 after a restore.
        w.wgrid->horizontalHeader()->moveSection(3, 0);
        w.companyfontheight = 31;
        w.tstatfile1.writeStat();
    }
    const QByteArray text = readFile(path);
    // A list is stored with both its text and its index; the index serves when the text can no
    // longer be found.
    EXPECT_TRUE(text.contains("[skintype]\nvalue=dark\nindex=1\n")) << text.constData();
    EXPECT_TRUE(text.contains("[wcheck]\nvalue=1\n")) << text.constData();
    EXPECT_TRUE(text.contains("[frmsample]\ngeometry=")) << text.constData();
    EXPECT_TRUE(text.contains("companyfontheight=31\n")) << text.constData();

    Window w("./config/frmsample.sta"); // the same file, named by its path
    w.setColumns(4);
    w.tstatfile1.readStat();
    EXPECT_EQ(w.size(), QSize(640, 480));
    EXPECT_EQ(w.wname->text(), "first line\nsecond line");
    EXPECT_TRUE(w.wcheck->isChecked());
    EXPECT_EQ(w.wkind->currentIndex(), 2);
    EXPECT_EQ(w.wfree->currentText(), "typed");
    EXPECT_EQ(w.wskin->currentText(), "dark");
    EXPECT_EQ(w.wlimit->value(), 250);
    EXPECT_EQ(w.wrate->value(), 0.125);
    EXPECT_EQ(w.wdate->date(), QDate(2026, 2, 28));
    EXPECT_EQ(w.ttabwidget1->currentIndex(), 1);
    // This window is never shown, so the match comes from the restored sizes and not from a new
    // layout.
    EXPECT_EQ(w.tsplitter1->sizes(), splitterSizes);
    EXPECT_EQ(w.wgrid->horizontalHeader()->sectionSize(1), 155);
    EXPECT_EQ(w.wgrid->horizontalHeader()->logicalIndex(0), 3);
    EXPECT_EQ(w.companyfontheight, 31);
}

// A window made and closed without being shown (a list printed, a window
// built and dropped) leaves the splitter sizes the file held: its own are no
// sizes a user chose and may collapse a pane to nothing.
TEST_F(StatFileClient, ASplitterNeverShownKeepsTheSizesTheFileHeld)
{
    QList<int> kept;
    {
        Window w("frmsample.sta");
        w.setColumns(4);
        w.resize(640, 480);
        // Showing the window first is what makes the sizes set below count as a user's and be
        // written.
        w.show();
        w.tsplitter1->setSizes({150, 140});
        kept = w.tsplitter1->sizes();
        w.tstatfile1.writeStat();
    }
    {
        Window w("frmsample.sta");
        w.setColumns(4);
        w.tstatfile1.readStat();
        // Sizes that must not reach the file. The explicit write that follows stores the other
        // values but has to keep the splitter entry as the first window left it.
        w.tsplitter1->setSizes({96, 0});
        w.tstatfile1.writeStat();
    }
    Window w("frmsample.sta");
    w.setColumns(4);
    w.resize(640, 480);
    w.show();
    // Read after show, so the splitter has its real width when the stored sizes are applied.
    w.tstatfile1.readStat();
    EXPECT_EQ(w.tsplitter1->sizes(), kept);
}

TEST_F(StatFileClient, ClientsAreReadAndWrittenInTheOrderOfTheirPriority)
{
    QStringList order; // before the state file, whose destruction writes into it
    kit::StatFile stat(nullptr, QStringLiteral("order.sta"));
    // Registers a client that only logs its calls. The name is captured as a pointer, which holds
    // because the callers pass string literals.
    auto client = [&](const char *name, int priority) {
        stat.keep(
            QString::fromLatin1(name), [&order, name](const kit::StatSection &) { order << QStringLiteral("read ") + name; },
            [&order, name](kit::StatSection &) { order << QStringLiteral("write ") + name; }, nullptr, priority);
    };
    client("b", 5);
    client("c", 0);
    client("a", -2);
    client("d", 0); // equal priorities keep the order they were added in
    client("e", 5);
    stat.readStat();
    // Lower numbers come first: a with -2, then c and d with 0, then b and e with 5. Within a
    // priority the order of the calls above decides.
    EXPECT_EQ(order, (QStringList{"read a", "read c", "read d", "read b", "read e"}));
    // Emptied so that the next comparison sees the writes alone.
    order.clear();
    stat.writeStat();
    EXPECT_EQ(order, (QStringList{"write a", "write c", "write d", "write b", "write e"}));
}

TEST_F(StatFileClient, ColumnsThatAppearLaterAndListsThatChangeAreHandled)
{
    {
        Window w("frmsample.sta");
        w.setColumns(3);
        w.tstatfile1.readStat();
        w.wgrid->horizontalHeader()->resizeSection(2, 177);
        // The visual order becomes 2, 0, 1, which is the array expected at the end of the test.
        w.wgrid->horizontalHeader()->moveSection(2, 0);
        w.wkind->setCurrentIndex(1);
        w.tstatfile1.writeStat();
    }
    {
        // The query fills the grid after the state was read; the texts of
        // the list changed (another language): the index is used.
        Window w("frmsample.sta");
        // The stored text "second" is in neither the old nor the new position of this list, so
        // only the stored index 1 can select an entry.
        w.wkind->clear();
        w.wkind->addItems({"pertama", "kedua", "ketiga"});
        // The model has no columns yet, so the widths and the order can not be applied here. They
        // have to be held until setColumns adds the columns.
        w.tstatfile1.readStat();
        EXPECT_EQ(w.wkind->currentIndex(), 1);
        w.setColumns(3);
        EXPECT_EQ(w.wgrid->horizontalHeader()->sectionSize(2), 177);
        EXPECT_EQ(w.wgrid->horizontalHeader()->logicalIndex(0), 2);
        // A grid with no columns this run leaves the stored layout alone.
        w.setColumns(0);
        w.tstatfile1.writeStat();
    }
    StatData d;
    d.load(path);
    // value(2) gives 0 for an array that is too short, where at(2) would stop the program.
    EXPECT_EQ(d.section("wgrid").readIntArray("widths").value(2), 177);
    EXPECT_EQ(d.section("wgrid").readIntArray("order"), QList<qint32>({2, 0, 1}));
}

TEST_F(StatFileClient, AnAcceptedCloseWritesARefusedOneDoesNot)
{
    Window w("frmsample.sta");
    w.tstatfile1.readStat();
    w.show();
    w.wname->setText("on close");
    w.refuseClose = true;
    EXPECT_FALSE(w.close());
    // Nothing has written the file before this point, so its absence shows that the refused close
    // did not either.
    EXPECT_FALSE(QFile::exists(path));
    w.refuseClose = false;
    EXPECT_TRUE(w.close());
    StatData d;
    // The window is still alive here, so the file can only come from the accepted close and not
    // from the destructor.
    ASSERT_TRUE(d.load(path));
    EXPECT_EQ(d.section("wname").readText("value"), "on close");
}

TEST_F(StatFileClient, AWindowDestroyedWithoutClosingIsWritten)
{
    {
        Window w("frmsample.sta");
        w.tstatfile1.readStat();
        // Nobody calls writeStat or close. Leaving the block destroys the window, and the
        // destructor of tstatfile1 does the write.
        w.wlimit->setValue(77);
    }
    StatData d;
    ASSERT_TRUE(d.load(path));
    EXPECT_EQ(d.section("wlimitdata").readInt("value"), 77);
}

// A window whose state file is a heap child: its clients read members of
// the window, which are gone once ~QWidget deletes the children.
class HeapStatWindow : public QWidget {
public:
    // Registers its client and reads at once, which works because names already has its default
    // when the constructor body runs.
    explicit HeapStatWindow(bool writeFirst) : writeFirst_(writeFirst)
    {
        stat = new kit::StatFile(this, QStringLiteral("frmheap.sta"));
        stat->keep(
            QStringLiteral("frmheap"), [this](const StatSection &s) { names = s.readTextArray("names", names); },
            [this](StatSection &s) {
                // Counts through a shared pointer, so the test can still read the number after the
                // window is gone.
                ++*writes;
                s.writeTextArray("names", names);
            });
        stat->readStat();
    }
    ~HeapStatWindow() override
    {
        // The last moment at which names can be used. The write made here must also be the only
        // one, since ~QWidget deletes stat later, when the client's functions would touch
        // destroyed members.
        if (writeFirst_)
            stat->writeBeforeDestroy();
    }
    // Not deleted by this class; the window was passed as its parent and removes it in ~QWidget.
    kit::StatFile *stat;
    QStringList names{"a", "b"};
    std::shared_ptr<int> writes = std::make_shared<int>(0);

private:
    bool writeFirst_;
};

TEST_F(StatFileClient, AHeapChildStateFileIsWrittenWhileTheWindowsMembersExist)
{
    std::shared_ptr<int> writes;
    {
        HeapStatWindow w(true);
        writes = w.writes;
        w.names << "c";
    }
    EXPECT_EQ(*writes, 1) << "written once, from the window's destructor";
    StatData d;
    // replace changes the path member itself, from config/frmsample.sta to config/frmheap.sta.
    // That is harmless to other tests, since each gets a fixture of its own.
    ASSERT_TRUE(d.load(path.replace("frmsample", "frmheap")));
    EXPECT_EQ(d.section("frmheap").readTextArray("names"), (QStringList{"a", "b", "c"}));
    {
        // A direct write counts as the write: nothing is written again.
        HeapStatWindow w(true);
        writes = w.writes;
        // The destructor still calls writeBeforeDestroy after this, so a count of 1 shows that the
        // second call did nothing.
        w.stat->writeStat();
    }
    EXPECT_EQ(*writes, 1);
}

TEST_F(StatFileClient, DamagedFileKeepsTheFormValuesAndEntriesOfOthersStay)
{
    // QFile does not create folders, so the config folder has to exist before the damaged file is
    // written.
    QDir().mkpath(dir.filePath("config"));
    writeFile(path, "[wlimitdata]\nvalue=lots\n[wgrid]\nwidths=9\n 1\n[frmfindcustomer]\nkept=1\n\x00\xff");
    {
        Window w("frmsample.sta");
        w.setColumns(2);
        // Taken before the read. The file claims 9 widths but holds one, so the array is refused
        // whole and this width must remain.
        const int width = w.wgrid->horizontalHeader()->sectionSize(0);
        w.tstatfile1.readStat();
        EXPECT_EQ(w.wlimit->value(), 100);
        EXPECT_EQ(w.wgrid->horizontalHeader()->sectionSize(0), width);
        // Turns off the write on closing or destruction; the explicit call on the next line still
        // has to work.
        w.tstatfile1.setAutoWrite(false);
        w.tstatfile1.writeStat();
    }
    StatData d;
    d.load(path);
    // The unreadable "lots" is replaced by the form's own 100 on the first write.
    EXPECT_EQ(d.section("wlimitdata").readInt("value"), 100);
    // No client here knows this section, so a write must keep what it read and not only what its
    // clients supply.
    EXPECT_EQ(d.section("frmfindcustomer").readInt("kept"), 1);
}

TEST_F(StatFileClient, FileNamesAndUnkeepableWidgets)
{
    kit::StatFile a(nullptr, "frmx.sta"), b(nullptr, "./config/frmx.sta"), c(nullptr, "/tmp/y/frmx.sta"),
        t(nullptr, "themes/smooth-blue.thm");
    // A bare name goes into the config folder, a relative path with a folder starts at the
    // application path, and an absolute path is used as it stands.
    EXPECT_EQ(a.filePath(), dir.path() + "/config/frmx.sta");
    EXPECT_EQ(b.filePath(), a.filePath());
    EXPECT_EQ(c.filePath(), "/tmp/y/frmx.sta");
    EXPECT_EQ(t.filePath(), dir.path() + "/themes/smooth-blue.thm");

    QWidget window;
    auto *label = new QLabel(&window);
    label->setObjectName("tlabel1");
    QLineEdit unnamed;
    // A label has a name but is of no kind that can be kept; the line edit on the next line is of
    // a known kind but has no name. Giving a name in the call, as below, is enough for the latter.
    EXPECT_THROW(a.keep(label), std::invalid_argument);
    EXPECT_THROW(a.keep(&unnamed), std::invalid_argument);
    a.keep(&unnamed, "wnamed");

    // No file name: the values live in memory only.
    kit::StatFile memory;
    QLineEdit wfind;
    wfind.setObjectName("wfind");
    memory.keep(&wfind);
    wfind.setText("kept in memory");
    memory.writeStat();
    wfind.setText("changed");
    // Overwrites "changed" with the value taken by writeStat, so reading works against the data in
    // memory even without a file.
    memory.readStat();
    EXPECT_EQ(wfind.text(), "kept in memory");
    // Neither the object without a name nor the four with one has created anything on disk up to
    // here.
    EXPECT_FALSE(QDir(dir.filePath("config")).exists());
}

} // namespace
