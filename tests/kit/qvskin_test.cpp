/*
 * Checks the theme file reader and writer of tqvskin, mostly by writing a small text file, loading
 * it and looking at the members. A theme with a value of each kind goes through save, load and a
 * second save, and must come back equal in memory and byte for byte on disk. Because loading works
 * on an object that may already hold another theme, a table of cases fixes which values a new file
 * replaces, resets or keeps. The remaining tests cover damaged files, which must be refused with a
 * message that names the file.
 */
#include "kit/qvskin.h"
#include "kit/statdata.h"

#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace kit;
using namespace kit::skc;

// A std::string is printed as readable text when a comparison fails.
std::string s(const QString &t) { return t.toStdString(); }

// Draws a checkerboard: a lands where x + y is odd, b where it is even. Pixel (0, 0) therefore has
// colour b and pixel (1, 0) colour a, which the image list test relies on.
QImage testpicture(QRgb a, QRgb b, int w = 6, int h = 4)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (x + y) % 2 ? a : b);
    return img;
}

tfacetemplate face(QList<double> pos, QList<qint32> col, int dir)
{
    tfacetemplate f;
    f.fade_pos = pos;
    f.fade_color = col;
    f.fade_direction = dir;
    return f;
}

// A theme that uses every kind of value the file holds.
void fillrich(tqvskin &k)
{
    k.author = QStringLiteral("Round Trip");
    k.version = QStringLiteral("2.1 / 2026");
    // The result differs for each index, so a shifted or swapped entry is noticed: index 1 gives
    // 0x101011, index 16 gives 0x101020.
    for (int i = 0; i < systemcolorcount; ++i)
        k.setsystemcolor(i, quint32(0x101010 * (i % 15) + i));
    // Puts a symbolic colour among the plain ones, as both kinds must survive the file.
    k.setsystemcolor(9, cl_user0 + 3);
    k.widgetcolor = 0xE0E8F0;
    k.captionframecolor = cl_selectedtextbackground;
    k.empty_text = QStringLiteral("(empty) \"quoted\"");
    k.empty_color = 0xFFFFE0;
    k.empty_fontstyle = {QStringLiteral("fs_italic")};
    k.empty_textflags = {QStringLiteral("tf_xcentered"), QStringLiteral("tf_ycentered")};
    k.empty_textcolor = cl_gray;
    k.empty_textcolorbackground = cl_none;
    k.buttoncolor = 0x336699;
    k.databuttoncolor = 0x112233;
    k.framebuttoncolor = cl_default;
    // o - 2 runs from -2 to 1, which takes negative numbers and zero through the file.
    for (int o = 0; o < 4; ++o)
        k.tabs[o] = ttabcolors{o - 2, quint32(0x010203 * (o + 1)), quint32(0x202020 + o)};
    k.dispcolor = 0xF5F5DC;
    k.dispcaptionframecolor = cl_default;
    // The fonts differ in style and pitch: the first has an empty style list and the last alone is
    // fixed.
    for (int i = 0; i < 3; ++i) {
        tskinfont &f = k.fonts[i];
        f.name = QStringLiteral("DejaVu Sans");
        f.charset = QStringLiteral("DEFAULT");
        f.height = 12 + i;
        f.width = i;
        f.color = 0x000080 + i;
        f.style = i == 0 ? QStringList{} : QStringList{QStringLiteral("fs_bold"), QStringLiteral("fs_underline")};
        f.fixed = i == 2;
    }
    k.buttonfont.name = QStringLiteral("DejaVu Serif");
    k.buttonfont.height = 13;
    k.buttonfont.shadow_color = 0x808080;
    k.buttonfont.shadow_shiftx = 2;
    // Counts the elements and goes into their values, so settings written under the wrong element
    // do not compare equal.
    int n = 0;
    for (const telementinfo &info : elementinfos()) {
        telement &e = k.element(QString::fromLatin1(info.name));
        ++n;
        if (info.face) {
            // The middle position has a fraction of its own, 0.257 for the seventh element, so
            // rounding in the text form would show. n % 5 takes the direction through 0 to 4.
            e.face = std::make_shared<tfacetemplate>(face({0, 0.25 + n / 1000.0, 1}, {qint32(0xFFFFFF), n, qint32(cl_user0 + 4)}, n % 5));
            if (n % 4 == 0) {
                // The second colour is half transparent, so the alpha channel has to survive as
                // well.
                e.face->image = testpicture(0xFF00FF00, 0x80FF0000);
                e.face->image_alignment = {QStringLiteral("al_xcentered"), QStringLiteral("al_tiled")};
                e.face->image_options = {QStringLiteral("bmo_masked")};
                e.face->options = {QStringLiteral("fao_alphafadeimage")};
            }
        }
        if (info.frame) {
            auto t = std::make_shared<tframetemplate>();
            t->framewidth = n % 3;
            t->colorframe = quint32(0x0A0B0C + n);
            t->levelo = n % 2 ? -1 : 2;
            t->leveli = -2;
            t->framei_left = 1;
            t->framei_bottom = 3;
            t->captiondist = 4;
            t->imagedisttop = -5;
            t->colorlight = cl_white;
            t->colordkwidth = 2;
            t->optionsskin = {QStringLiteral("fso_flat"), QStringLiteral("fso_nofocusrect")};
            // Elements with and without an image list must both occur, so that a list left out by
            // the writer or invented by the reader is found.
            if (n % 3 == 0) {
                auto l = std::make_shared<timagelist>();
                l->width = 3;
                l->height = 3;
                // Each piece has its own blue value, from 0 to 150 in steps of ten, so pieces cut
                // or stored in the wrong order are found.
                for (int i = 0; i < 16; ++i)
                    l->setpiece(i, testpicture(0xFF000000 + quint32(i * 10), 0xFFFFFFFF, 3, 3));
                l->masked = true;
                t->frameimage_list = l;
                t->frameimage_left = 2;
                t->frameimage_bottom = 1;
                t->frameimage_offsetactive = 8;
                t->frameimage_offsetmouse = 8;
            }
            // The font hangs on the frame template, so it is set only for an element that has a
            // frame.
            if (info.font) {
                tskinfont f;
                f.name = QStringLiteral("DejaVu Sans Mono");
                f.height = 11;
                f.gloss_color = 0xFFFFFF;
                t->font = f;
            }
            if (info.buttonlike) {
                e.facelist = std::make_shared<tfacelist>();
                // Face 0 is the normal one; the four offsets set below point to faces 1 to 4 of
                // this list.
                for (int i = 0; i < 5; ++i)
                    e.facelist->append(face({0, 1}, {qint32(0x111111 * i), qint32(0xEEEEEE)}, gd_down));
                (*e.facelist)[1].image = testpicture(0xFF123456, 0xFF654321);
                // Element and frame share one list through the same pointer. Loading has to
                // restore that sharing and not make two equal lists, which the save and load test
                // checks.
                t->frameface_list = e.facelist;
                t->frameface_offsetactive = 1;
                t->frameface_offsetmouse = 2;
                t->frameface_offsetclicked = 3;
                t->frameface_offsetdisabled = 4;
            }
            e.frame = t;
        }
    }
}

// Each test gets its own fixture object and so its own temporary folder, which is deleted with it.
// Equal file names in different tests do not collide.
class ThemeFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + '/' + name; }
    QString write(const QString &name, const QByteArray &text) const
    {
        QFile f(path(name));
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // The path is returned for use in setfilename(). The QFile is closed as it goes out of
        // scope, so the text is on disk before a reader opens it.
        return path(name);
    }
    static QByteArray readall(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Uses non-fatal checks throughout, so one run lists all the differences. A member added to
// tqvskin has to be added here and in fillrich() to be covered.
void expectsame(const tqvskin &a, const tqvskin &b)
{
    EXPECT_EQ(s(a.author), s(b.author));
    EXPECT_EQ(s(a.version), s(b.version));
    for (int i = 0; i < systemcolorcount; ++i)
        EXPECT_EQ(a.systemcolor(i), b.systemcolor(i)) << "system colour " << i;
    EXPECT_EQ(a.widgetcolor, b.widgetcolor);
    EXPECT_EQ(a.captionframecolor, b.captionframecolor);
    EXPECT_EQ(s(a.empty_text), s(b.empty_text));
    EXPECT_EQ(a.empty_color, b.empty_color);
    EXPECT_EQ(a.empty_fontstyle, b.empty_fontstyle);
    EXPECT_EQ(a.empty_textflags, b.empty_textflags);
    EXPECT_EQ(a.empty_textcolor, b.empty_textcolor);
    EXPECT_EQ(a.empty_textcolorbackground, b.empty_textcolorbackground);
    EXPECT_EQ(a.buttoncolor, b.buttoncolor);
    EXPECT_EQ(a.databuttoncolor, b.databuttoncolor);
    EXPECT_EQ(a.framebuttoncolor, b.framebuttoncolor);
    EXPECT_EQ(a.dispcolor, b.dispcolor);
    EXPECT_EQ(a.dispcaptionframecolor, b.dispcaptionframecolor);
    for (int o = 0; o < 4; ++o)
        EXPECT_TRUE(a.tabs[o] == b.tabs[o]) << "tab bar " << o;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(a.fonts[i] == b.fonts[i]) << "font " << i;
    EXPECT_TRUE(a.buttonfont == b.buttonfont);
    // Walks the same element table as fillrich(), so an element added to that table is filled and
    // compared without a change here.
    for (const telementinfo &info : elementinfos()) {
        const QString n = QString::fromLatin1(info.name);
        EXPECT_TRUE(a.element(n).sameas(b.element(n))) << info.name;
    }
}

TEST_F(ThemeFile, SaveAndLoadGiveTheSameTheme)
{
    tqvskin a;
    fillrich(a);
    a.setfilename(path("rich.thm"));
    a.savetheme();

    tqvskin b;
    // b is a new object, so what it holds after loading comes from its defaults or from the file.
    b.setfilename(path("rich.thm"));
    b.loadtheme();
    expectsame(a, b);
    // The state faces of a button-like element are the element's own list.
    const telement &button = b.element(QStringLiteral("Button"));
    ASSERT_TRUE(button.facelist && button.frame);
    // Compares the pointers, not the contents: two separate lists with equal faces would fail.
    EXPECT_EQ(button.frame->frameface_list.get(), button.facelist.get());
    EXPECT_EQ(button.facelist->size(), 5);
    // Writing what was read gives the same file again.
    b.setfilename(path("again.thm"));
    // The byte comparison below also catches what expectsame() does not look at, such as the order
    // of sections or the way numbers are written.
    b.savetheme();
    EXPECT_EQ(readall(path("rich.thm")), readall(path("again.thm")));
    EXPECT_FALSE(b.active()); // loading neither activates nor deactivates
}

TEST_F(ThemeFile, ShippedThemesLoad)
{
    const QDir themes(zomreltest::stagedPath("/themes"));
    const QStringList files = themes.entryList({QStringLiteral("*.thm")}, QDir::Files);
    // Fatal, as with an empty folder the loop below would check nothing and still pass.
    ASSERT_TRUE(files.contains(QStringLiteral("smooth-blue.thm")));
    ASSERT_GE(files.size(), 2);
    for (const QString &f : files) {
        tqvskin k;
        k.setfilename(themes.filePath(f));
        EXPECT_NO_THROW(k.loadtheme()) << s(f);
        EXPECT_NE(s(k.author), "Anonymous") << s(f);
        EXPECT_TRUE(k.element(QStringLiteral("Button")).face) << s(f);
    }
}

// ---------------------------------------------------------------- reader rules

struct readercase {
    // Also becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char *name;
    const char *before; // theme read first ("" for none)
    const char *text;   // the theme read after it
    // May be empty for a case that needs no values set beforehand.
    std::function<void(tqvskin &)> prepare;
    std::function<void(const tqvskin &)> check;
};

// The theme whose values a second file meets. A list is written as its count after the key,
// followed by one value per line with a leading blank. System colour i holds i + 1, so index 3
// holds 4.
const char *const themeA = R"([Copyright]
Creator=Author A
Version=1
[SystemColors]
Colors=25
 1
 2
 3
 4
 5
 6
 7
 8
 9
 10
 11
 12
 13
 14
 15
 16
 17
 18
 19
 20
 21
 22
 23
 24
 25
[Button]
buttoncolor=4660
[Button-Frame]
framewidth=2
levelo=3
colorframe=255
[Button-Face]
face_pos=2
 0
 1
face_color=2
 16777215
 255
face_direction=3
[DataButton]
buttoncolor=17
[DataButton-Frame]
framewidth=1
frameface_list_count=2
facelist-0-face_pos=2
 0
 1
facelist-0-face_color=2
 1
 2
facelist-1-face_pos=2
 0
 1
facelist-1-face_color=2
 3
 4
[GroupBox-Frame]
framewidth=1
[GroupBox-Font]
fontname=Serif
)";

// Gathers the colours in one signed list, so a test can compare the whole array or a slice of it
// at once.
QList<qint32> sysarray(const tqvskin &k)
{
    QList<qint32> out;
    for (int i = 0; i < systemcolorcount; ++i)
        out << qint32(k.systemcolor(i));
    return out;
}

// Entry i gets the value 100 + i, so a value tells where it came from: 118 was entry 18.
QByteArray colorsection(int n)
{
    QByteArray t = "[SystemColors]\nColors=" + QByteArray::number(n) + "\n";
    for (int i = 0; i < n; ++i)
        t += " " + QByteArray::number(100 + i) + "\n";
    return t;
}

// Joins the temporary folder of ThemeFile with the table of cases; TEST_P needs both in one class.
class ReaderRules : public ThemeFile, public ::testing::WithParamInterface<readercase> {};

TEST_P(ReaderRules, Apply)
{
    const readercase &c = GetParam();
    tqvskin k;
    // A case that passes nullptr holds an empty function, and calling that would throw.
    if (c.prepare)
        c.prepare(k);
    // Looks at the first character, so "" means that no theme is read before.
    if (*c.before) {
        k.setfilename(write(QStringLiteral("a.thm"), c.before));
        k.loadtheme();
    }
    k.setfilename(write(QStringLiteral("b.thm"), c.text));
    // Fatal, so check never runs on a theme that was only partly read.
    ASSERT_NO_THROW(k.loadtheme());
    c.check(k);
}

// The colours for entries 19 to 24, put in when a file has fewer than it needs: 19 given and these
// 6 make 25.
const QList<qint32> tail19{qint32(cl_text), qint32(cl_text), qint32(cl_selectedtextbackground),
                           qint32(cl_selectedtext), qint32(cl_gray), qint32(cl_gray)};

// The cases keep only the c_str() pointers, so these texts must outlive them. As temporaries
// inside the table they would be gone before the tests run.
const std::string colors19 = colorsection(19).toStdString();
const std::string colors22 = colorsection(22).toStdString();
const std::string colors30 = colorsection(30).toStdString();

// Grouped by rule: system colours first, then what a second theme keeps or loses, then fonts,
// numbers and the colours of the frame buttons. A new case needs a name not yet used here.
INSTANTIATE_TEST_SUITE_P(
    Themes, ReaderRules,
    ::testing::Values(
        readercase{"NoSystemColorsKeepsThem", "", "[Widget]\nwidgetcolor=5\n",
                   [](tqvskin &k) { k.setsystemcolor(7, 0x123456); k.setsystemcolor(0, 0x654321); },
                   [](const tqvskin &k) {
                       // Without the section, the colours set by prepare stay, though another
                       // section of the file is read.
                       EXPECT_EQ(k.systemcolor(7), 0x123456u);
                       EXPECT_EQ(k.systemcolor(0), 0x654321u);
                       EXPECT_EQ(k.widgetcolor, 5u);
                   }},
        readercase{"SystemColorsWithoutColorsSetsAllToDefault", "", "[SystemColors]\n",
                   [](tqvskin &k) { k.setsystemcolor(7, 0x123456); },
                   [](const tqvskin &k) { EXPECT_EQ(sysarray(k), QList<qint32>(25, qint32(cl_default))); }},
        readercase{"NineteenColoursGetTheMenuHeaderAndGridColours", "", colors19.c_str(), nullptr,
                   [](const tqvskin &k) {
                       const QList<qint32> a = sysarray(k);
                       for (int i = 0; i < 19; ++i)
                           EXPECT_EQ(a[i], 100 + i);
                       EXPECT_EQ(a.mid(19), tail19);
                   }},
        readercase{"TwentyTwoColoursHaveTheirLastThreeOverwritten", "", colors22.c_str(), nullptr,
                   [](const tqvskin &k) {
                       const QList<qint32> a = sysarray(k);
                       EXPECT_EQ(a[18], 118);
                       // Entries 19 to 21 were given as 119 to 121 and are replaced all the same;
                       // with 22 colours the whole tail is put in.
                       EXPECT_EQ(a.mid(19), tail19);
                   }},
        readercase{"ColoursBeyondTwentyFiveAreIgnored", "", colors30.c_str(), nullptr,
                   [](const tqvskin &k) {
                       const QList<qint32> a = sysarray(k);
                       // The last entry that fits is number 24 with the value 124; the five after
                       // it are dropped. The list is long enough here, so entry 19 keeps its own
                       // 119 and no tail is put in.
                       EXPECT_EQ(a[24], 124);
                       EXPECT_EQ(a[19], 119);
                   }},
        readercase{"AColourThatDoesNotReadGivesTheDefaultArray", "", "[SystemColors]\nColors=2\n 1\n blue\n", nullptr,
                   [](const tqvskin &k) { EXPECT_EQ(sysarray(k), QList<qint32>(25, qint32(cl_default))); }},
        readercase{"ThemeBKeepsWhatItLacksInsideItsSections", themeA,
                   "[Copyright]\nCreator=B\n[Button]\n[Button-Frame]\nframewidth=5\n[Button-Face]\n[DataButton]\n"
                   "[DataButton-Frame]\nframewidth=0\n",
                   nullptr,
                   [](const tqvskin &k) {
                       EXPECT_EQ(s(k.author), "B");
                       EXPECT_EQ(s(k.version), "");
                       EXPECT_EQ(k.buttoncolor, 4660u);        // key missing: A's value
                       EXPECT_EQ(k.databuttoncolor, cl_default); // section present: reset
                       const telement &b = k.element(QStringLiteral("Button"));
                       ASSERT_TRUE(b.frame && b.face);
                       // The frame is merged key by key: the width comes from B, while the two
                       // values below are left from A.
                       EXPECT_EQ(b.frame->framewidth, 5);
                       EXPECT_EQ(b.frame->levelo, 3);        // A's
                       EXPECT_EQ(b.frame->colorframe, 255u); // A's
                       // A face section without positions empties them, keeps colours and direction.
                       EXPECT_TRUE(b.face->fade_pos.isEmpty());
                       // The list of positions is now empty but still has two colours beside it,
                       // so code that uses a face must not take the two lists to be of equal
                       // length.
                       EXPECT_EQ(b.face->fade_color.size(), 2);
                       EXPECT_EQ(b.face->fade_direction, 3);
                       // A's system colours stay; B has no such section.
                       EXPECT_EQ(k.systemcolor(3), 4u);
                       // Sections B lacks free their templates.
                       EXPECT_FALSE(k.element(QStringLiteral("GroupBox")).frame);
                       // A face list count of 0 keeps the face list of the element.
                       const telement &d = k.element(QStringLiteral("DataButton"));
                       // Fatal, since the next lines go through the pointer.
                       ASSERT_TRUE(d.facelist);
                       EXPECT_EQ(d.facelist->size(), 2);
                       EXPECT_EQ(d.facelist->at(1).fade_color, (QList<qint32>{3, 4}));
                   }},
        readercase{"AFontOfAnElementWithoutFrameIsIgnored", "", "[GroupBox-Font]\nfontname=Serif\n", nullptr,
                   [](const tqvskin &k) { EXPECT_FALSE(k.element(QStringLiteral("GroupBox")).frame); }},
        readercase{"AFrameWithoutItsFontSectionLosesTheFont", themeA, "[GroupBox-Frame]\n", nullptr,
                   [](const tqvskin &k) {
                       const telement &g = k.element(QStringLiteral("GroupBox"));
                       ASSERT_TRUE(g.frame);
                       EXPECT_FALSE(g.frame->font);
                       // The frame section is empty, so the width is A's; the font is the one
                       // thing that goes.
                       EXPECT_EQ(g.frame->framewidth, 1);
                   }},
        readercase{"AFontMarkerWithoutItsFontSectionReadsNothing", "",
                   "[DefaultFont]\n[MenuFont-Font]\nfontname=Serif\n", nullptr,
                   [](const tqvskin &k) {
                       // The marker [DefaultFont] is not followed by its own font section. The
                       // font section that comes next belongs to another marker and must fill
                       // neither font.
                       EXPECT_EQ(s(k.fonts[0].name), "");
                       EXPECT_EQ(s(k.fonts[1].name), "");
                   }},
        readercase{"NumbersThatDoNotReadKeepTheCurrentValue", themeA,
                   "[Button-Frame]\nframewidth=wide\nlevelo=99999999999\n[Widget]\nwidgetcolor=-2147483648\n", nullptr,
                   [](const tqvskin &k) {
                       const telement &b = k.element(QStringLiteral("Button"));
                       ASSERT_TRUE(b.frame);
                       EXPECT_EQ(b.frame->framewidth, 2);
                       // 99999999999 does not fit in 32 bits, so it counts as unreadable and A's 3
                       // stays.
                       EXPECT_EQ(b.frame->levelo, 3);
                       // The lowest signed 32-bit number is still valid; its bits read as an
                       // unsigned colour are 0x80000000.
                       EXPECT_EQ(k.widgetcolor, 0x80000000u);
                       EXPECT_EQ(s(k.author), "Anonymous");
                   }},
        // The frame buttons' colour is reset like the data buttons' one
        // whenever its section is there; the plain buttons' colour is not.
        readercase{"AFrameButtonSectionWithoutItsColourResetsIt", "",
                   "[Button]\n[DataButton]\n[FrameButton]\n[FrameButton-Frame]\nframewidth=1\n",
                   [](tqvskin &k) {
                       k.buttoncolor = 0x0A0B0C;
                       k.databuttoncolor = 0x0D0E0F;
                       k.framebuttoncolor = 0x102030;
                   },
                   [](const tqvskin &k) {
                       // All three sections lack the colour key, yet the plain buttons keep what
                       // prepare set and the other two fall back to cl_default.
                       EXPECT_EQ(k.buttoncolor, 0x0A0B0Cu);
                       EXPECT_EQ(k.databuttoncolor, cl_default);
                       EXPECT_EQ(k.framebuttoncolor, cl_default);
                       ASSERT_TRUE(k.element(QStringLiteral("FrameButton")).frame);
                   }},
        readercase{"AFrameButtonColourGivenIsRead", "[FrameButton]\nbuttoncolor=7\n", "[FrameButton]\nbuttoncolor=99\n",
                   nullptr, [](const tqvskin &k) { EXPECT_EQ(k.framebuttoncolor, 99u); }},
        readercase{"WithoutAFrameButtonSectionTheColourStays", "[FrameButton]\nbuttoncolor=7\n", "[Widget]\n", nullptr,
                   [](const tqvskin &k) { EXPECT_EQ(k.framebuttoncolor, 7u); }}),
    [](const ::testing::TestParamInfo<readercase> &i) { return std::string(i.param.name); });

// Saves two elements whose image lists have the same shape and differ only in colour. A reader
// that mixed the two up or handed one list to both would fail.
TEST_F(ThemeFile, FrameImagesOfDifferentElementsStayApart)
{
    tqvskin a;
    for (const char *n : {"Button", "DisplayWidget"}) {
        auto t = std::make_shared<tframetemplate>();
        auto l = std::make_shared<timagelist>();
        l->width = l->height = 2;
        for (int i = 0; i < 8; ++i)
            l->setpiece(i, testpicture(n[0] == 'B' ? 0xFFFF0000 : 0xFF0000FF, 0xFF000000, 2, 2));
        t->frameimage_list = l;
        a.element(QString::fromLatin1(n)).frame = t;
    }
    a.setfilename(path("img.thm"));
    a.savetheme();
    tqvskin b;
    b.setfilename(path("img.thm"));
    b.loadtheme();
    const auto &bl = b.element(QStringLiteral("Button")).frame->frameimage_list;
    const auto &dl = b.element(QStringLiteral("DisplayWidget")).frame->frameimage_list;
    ASSERT_TRUE(bl && dl);
    EXPECT_NE(bl.get(), dl.get());
    // Pixel (1, 0) has the first colour of the checkerboard, the one that differs between the
    // elements.
    EXPECT_EQ(bl->piece(0).pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(dl->piece(0).pixel(1, 0), 0xFF0000FFu);
}

// A frame's image list is cut from its picture: a list of more pieces, or
// of larger ones, than the picture holds is a damaged image, refused with
// the file's name, as a picture that is not PNG is.
TEST_F(ThemeFile, AFrameImageListBeyondItsPictureIsRefused)
{
    // 32 by 4 pixels hold exactly eight pieces of 4 by 4, so a ninth piece or a height of 5 goes
    // one step beyond the edge.
    QImage strip(32, 4, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && strip.save(&buffer, "PNG"));
    // Pictures stand in a theme file as hexadecimal text, so the PNG bytes are converted before
    // they go into the section.
    const QByteArray hex = kit::toHexText(png).toLatin1();
    struct tcase {
        const char *name;
        // Kept as text so that a case can leave the keys out with nullptr. 1073741824 is 2 to the
        // power of 30; times 8 pieces it is 2 to the power of 33, which comes out as 0 in 32 bits,
        // so comparing a 32-bit product with the picture's width would not notice it.
        const char *count, *width, *height;
        bool taken;
    } cases[] = {
        {"eight pieces of 4 x 4", "8", "4", "4", true},
        {"fewer pieces than the picture holds", "2", "4", "4", true},
        {"a ninth piece", "9", "4", "4", false},
        {"pieces too wide to count", "8", "1073741824", "4", false},
        {"pieces taller than the picture", "8", "4", "5", false},
        {"a count below nothing", "-1", "4", "4", false},
        {"a width below nothing", "2", "-4", "4", false},
        {"one piece taller than the picture", "1", "4", "5", false},
        {"no sizes given: a list of nothing", nullptr, nullptr, nullptr, true},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = "[Button-Frame]\nframewidth=1\nframe-image=" + hex + "\n";
        // With null sizes none of the three keys is written, and the picture alone must load as a
        // list of 0 pieces.
        if (c.count)
            text += QByteArray("frame-image-count=") + c.count + "\nframe-image-width=" + c.width +
                    "\nframe-image-height=" + c.height + "\n";
        const QString file = write(QStringLiteral("list.thm"), text);
        tqvskin k;
        k.setfilename(file);
        if (c.taken) {
            ASSERT_NO_THROW(k.loadtheme());
            const auto &l = k.element(QStringLiteral("Button")).frame->frameimage_list;
            // The list exists even when it has no pieces, so the sizes can be read from it.
            ASSERT_TRUE(l);
            EXPECT_EQ(l->count, c.count ? QByteArray(c.count).toInt() : 0);
            EXPECT_EQ(l->width, c.width ? QByteArray(c.width).toInt() : 0);
            EXPECT_EQ(l->height, c.height ? QByteArray(c.height).toInt() : 0);
            // Piece 1 exists only from a count of two on. The strip is red throughout, so a piece
            // cut from inside the picture shows opaque red.
            if (l->count > 1)
                EXPECT_EQ(l->piece(1).pixel(0, 0), 0xFFFF0000u);
        } else {
            try {
                k.loadtheme();
                // Records the failure and goes on with the next case. It throws nothing, so the
                // catch below is not entered.
                ADD_FAILURE() << "taken";
            } catch (const tskinerror &e) {
                EXPECT_NE(std::string(e.what()).find("list.thm"), std::string::npos) << e.what();
                // The message must name the key as well as the file, so that a user can find the
                // damaged entry.
                EXPECT_NE(std::string(e.what()).find("frame-image"), std::string::npos) << e.what();
            }
        }
    }
}

TEST_F(ThemeFile, EmptyOrMissingFileName)
{
    tqvskin k;
    // An empty face serves as a marker: it would be gone if the load below cleared the elements,
    // as it does for sections that a file lacks.
    k.element(QStringLiteral("Button")).face = std::make_shared<tfacetemplate>();
    k.setfilename(path("missing.thm"));
    EXPECT_NO_THROW(k.loadtheme()); // a missing file changes nothing
    EXPECT_TRUE(k.element(QStringLiteral("Button")).face);
    k.setfilename({});
    k.loadtheme();
    EXPECT_FALSE(k.active());
    EXPECT_NO_THROW(k.savetheme()); // nothing to write
}

// ---------------------------------------------------------------- bad input

struct badcase {
    const char *name;
    // A QByteArray, since the binary case contains NUL bytes, where a plain C string would end.
    QByteArray text;
    // Kept to a few words, so the rest of the message can change without breaking the test.
    const char *says; // part of the message
};

class BadTheme : public ThemeFile, public ::testing::WithParamInterface<badcase> {};

TEST_P(BadTheme, IsRefusedWithAClearMessage)
{
    const badcase &c = GetParam();
    tqvskin k;
    k.widgetcolor = 0x123456;
    const QString file = write(QStringLiteral("bad.thm"), c.text);
    k.setfilename(file);
    try {
        k.loadtheme();
        // Reached only if the load did not throw; without it a damaged file that was accepted
        // would pass unnoticed.
        FAIL() << "no error for " << c.name;
    } catch (const tskinerror &e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("bad.thm"), std::string::npos) << m;
        EXPECT_NE(m.find(c.says), std::string::npos) << m;
    }
    // The file itself is left as it was.
    EXPECT_EQ(readall(file), c.text);
}

// Builds a theme that is well formed apart from the picture value, so a refusal can be traced to
// that value.
QByteArray withpicture(const QByteArray &key, const QByteArray &hex)
{
    return "[Copyright]\nCreator=x\n[Button-Frame]\nframewidth=1\n[Button-Face]\n" + key + "=" + hex + "\n";
}

// Each text breaks one rule. The binary case has its length, 24, given because it contains NUL
// bytes, and it includes "[x]" so that it is not refused merely for having no section. The cut off
// case ends without a line break. The odd length case has nine digits, while "ZZ504E47" has an
// even number but two that are not hexadecimal.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTheme,
    ::testing::Values(
        badcase{"Binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10[x]\n", 24), "not text"},
        badcase{"CutOffInALine", "[Copyright]\nCreator=x\n[Button-Frame]\nframewid", "cut off"},
        badcase{"NoSectionAtAll", "just some words\n", "no section"},
        badcase{"OddLengthHex", withpicture("face-image", "89504E470"), "not hexadecimal"},
        badcase{"HexThatIsNoHex", withpicture("face-image", "ZZ504E47"), "not hexadecimal"},
        badcase{"PictureThatIsNotPNG", withpicture("face-image", kit::toHexText("GIF89a\x01\x00\x01\x00").toLatin1()),
                "not a PNG"},
        badcase{"UnknownSetMember", "[Button-Frame]\noptionsskin=[fso_flat,fso_sparkle]\n", "fso_sparkle"},
        badcase{"SetWithoutBrackets", "[Edit]\nempty_fontstyle=fs_bold\n", "not a set"}),
    [](const ::testing::TestParamInfo<badcase> &i) { return std::string(i.param.name); });

} // namespace
