/*
 * Builds small widget trees, switches a skin on over them and reads back palettes, fonts and
 * painted pixels. The theme values are plain fields and elements of the skin: a test fills them
 * in, setactive(true) applies them, and updateall carries later changes to widgets that already
 * exist. Faces of one flat colour are used so that a single grabbed pixel tells which skin element
 * was painted. Frame painting and colour lookup are tested directly, without widgets.
 */
#include "kit/qvskin.h"
#include "kit/skinstyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

using namespace kit;
using namespace kit::skc;

// gtest prints a std::string readably in a failure message.
std::string s(const QString &t) { return t.toStdString(); }

// Both ends of the fade hold the same colour, so a pixel of the face has exactly that colour
// wherever it lies, and the tests can compare for equality.
std::shared_ptr<tfacetemplate> solid(QRgb c)
{
    auto f = std::make_shared<tfacetemplate>();
    f->fade_pos = {0, 1};
    // The mask drops the alpha byte, so an opaque 0xFFFF0000 would be stored as 0xFF0000.
    f->fade_color = {qint32(c & 0xFFFFFF), qint32(c & 0xFFFFFF)};
    return f;
}

// Renders the widget into an image through grab and returns the middle pixel without its alpha
// byte, so it compares with plain RGB numbers. For the 80 by 30 button below that is the pixel at
// 40, 15 when the image has the widget's own size.
QRgb centre(QWidget &w)
{
    const QImage img = w.grab().toImage();
    return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
}

// A skin switched on for one test and off again after it.
class SkinOn : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT has left the test early, so the skin is off before the member
    // is destroyed and the next test begins. A test may have switched it off already; the second
    // call then has to do no harm.
    void TearDown() override { skin.setactive(false); }
    tqvskin skin;
};

TEST_F(SkinOn, OnlyUnsetValuesTakeTheTheme)
{
    QWidget top;
    // This button gets its colour and font by explicit calls before the skin is switched on. These
    // are the values the theme must leave alone.
    auto *own = new QPushButton(QStringLiteral("own"), &top);
    QPalette p = own->palette();
    p.setColor(QPalette::Button, QColor(0x102030));
    own->setPalette(p);
    QFont f = own->font();
    f.setPixelSize(31);
    own->setFont(f);
    auto *plain = new QPushButton(QStringLiteral("plain"), &top);
    skin.buttoncolor = 0x00AA00;
    skin.buttonfont.height = 17;
    skin.setactive(true);
    top.show();
    // Pending events are delivered first, so the checks below see the widgets in their settled
    // state.
    QApplication::processEvents();
    EXPECT_EQ(own->palette().color(QPalette::Button).rgb() & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(own->font().pixelSize(), 31);
    EXPECT_EQ(plain->palette().color(QPalette::Button).rgb() & 0xFFFFFF, 0x00AA00u);
    EXPECT_EQ(plain->font().pixelSize(), 17);

    // Another theme replaces what the skin set and takes back what it no
    // longer sets; the widget's own values never move.
    skin.buttoncolor = 0x0000BB;
    // A height of 0 means that the theme sets no font. The refresh must then hand the font back,
    // and the cleared WA_SetFont below shows that the button inherits its font again instead of
    // keeping a copy.
    skin.buttonfont.height = 0;
    skin.updateall();
    EXPECT_EQ(plain->palette().color(QPalette::Button).rgb() & 0xFFFFFF, 0x0000BBu);
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(own->palette().color(QPalette::Button).rgb() & 0xFFFFFF, 0x102030u);
    // Switching the skin off leaves the widgets as they were before it.
    skin.setactive(false);
    // The colour from before the skin depends on the platform's palette, so the test only asks
    // that the theme's blue is gone.
    EXPECT_NE(plain->palette().color(QPalette::Button).rgb() & 0xFFFFFF, 0x0000BBu);
    EXPECT_EQ(own->font().pixelSize(), 31);
}

TEST_F(SkinOn, ButtonColourRule)
{
    // Three theme colours go in, and the colours expected on an ordinary button and on a data
    // button come out. With the widget colour left at cl_default the two part: 0x445566 for the
    // first, 0x778899 for the second.
    struct Case {
        quint32 widgetcolor, buttoncolor, databuttoncolor;
        QRgb simple, data;
    } cases[] = {
        {0x112233, 0x445566, 0x778899, 0x112233, 0x112233}, // the widget colour wins
        {cl_default, 0x445566, 0x778899, 0x445566, 0x778899},
    };
    QWidget top;
    auto *simple = new QPushButton(&top);
    auto *bar = new QWidget(&top);
    // The mark sits on the parent, not on the button; the button inside it must still be
    // classified as a data button.
    bar->setProperty("skinkind", QStringLiteral("databuttons"));
    auto *data = new QToolButton(bar);
    top.show();
    for (const Case &c : cases) {
        skin.widgetcolor = c.widgetcolor;
        skin.buttoncolor = c.buttoncolor;
        skin.databuttoncolor = c.databuttoncolor;
        skin.setactive(true);
        // In the second round the skin is already active, so the changed colours need this refresh
        // to reach the two buttons.
        skin.updateall();
        EXPECT_EQ(skinkindof(data), skinkind::databutton);
        EXPECT_EQ(simple->palette().color(QPalette::Button).rgb() & 0xFFFFFF, c.simple);
        EXPECT_EQ(data->palette().color(QPalette::Button).rgb() & 0xFFFFFF, c.data);
    }
}

TEST_F(SkinOn, CaptionFrameAndDisplayColours)
{
    skin.widgetcolor = 0x111111;
    skin.captionframecolor = 0x222222;
    skin.dispcolor = cl_default;
    QWidget top;
    auto *titled = new QGroupBox(QStringLiteral("Title"), &top);
    auto *untitled = new QGroupBox(&top);
    auto *asked = new QLabel(&top);
    asked->setProperty("optionsskin", QStringList{QStringLiteral("osk_colorcaptionframe")});
    auto *display = new QLabel(&top);
    // The box frame is what sets this label apart from the others and makes it a display widget.
    display->setFrameShape(QFrame::Box);
    auto *noskin = new QLabel(&top);
    noskin->setProperty("optionsskin", QStringList{QStringLiteral("osk_noskin")});
    skin.setactive(true);
    top.show();
    QApplication::processEvents();
    const auto window = [](QWidget *w) { return w->palette().color(QPalette::Window).rgb() & 0xFFFFFF; };
    EXPECT_EQ(window(titled), 0x222222u);
    EXPECT_EQ(window(untitled), 0x111111u);
    EXPECT_EQ(window(asked), 0x222222u);
    EXPECT_EQ(skinkindof(display), skinkind::dispwidget);
    EXPECT_EQ(window(display), 0x111111u); // the display colour is not set
    // A missing property converts to 0 as well, so this passes both when nothing was recorded on
    // the widget and when the record is empty.
    EXPECT_FALSE(noskin->property("zskin_roles").toULongLong());
}

TEST_F(SkinOn, FacesArePaintedByKindAndReplacedByTheNextTheme)
{
    QWidget top;
    auto *l = new QVBoxLayout(&top);
    // The caption is blank so that no letter covers the middle pixel.
    auto *button = new QPushButton(QStringLiteral("  "));
    button->setFixedSize(80, 30);
    auto *toolbar = new QToolBar;
    toolbar->setFixedSize(40, 40); // as wide as high: horizontal
    auto *tabs = new QTabWidget;
    tabs->setTabPosition(QTabWidget::East); // a vertical bar on the right
    // The first page added becomes the current one, so tab 1, read below, is an unselected tab.
    tabs->addTab(new QWidget, QStringLiteral("    "));
    tabs->addTab(new QWidget, QStringLiteral("    "));
    tabs->setFixedSize(200, 120);
    l->addWidget(button);
    l->addWidget(toolbar);
    l->addWidget(tabs);
    skin.element(QStringLiteral("Button")).face = solid(0xFF0000);
    skin.element(QStringLiteral("Toolbar-Horizontal")).face = solid(0x00FF00);
    skin.element(QStringLiteral("Toolbar-Vertical")).face = solid(0x0000FF);
    // The other three tab positions are painted black, so a tab that picks the wrong side fails
    // the check for yellow.
    for (const char *bar : {"Tabbar-Horizontal-Top", "Tabbar-Horizontal-Bottom", "Tabbar-Vertical-Left"})
        skin.element(QString::fromLatin1(bar) + QStringLiteral("-Item")).face = solid(0x000000);
    skin.element(QStringLiteral("Tabbar-Vertical-Right-Item")).face = solid(0xFFFF00);
    skin.setactive(true);
    top.show();
    QApplication::processEvents();
    EXPECT_EQ(centre(*button), 0xFF0000u);
    EXPECT_EQ(centre(*toolbar), 0x00FF00u);
    QTabBar *bar = tabs->findChild<QTabBar *>();
    ASSERT_TRUE(bar);
    const QRect tab = bar->tabRect(1);
    // tabRect counts from the bar's own corner, so the bar is grabbed and not the whole tab
    // widget.
    EXPECT_EQ(bar->grab().toImage().pixel(tab.center()) & 0xFFFFFF, 0xFFFF00u);

    // A theme loaded into the running skin shows at once on existing widgets.
    skin.element(QStringLiteral("Button")).face = solid(0x0000FF);
    skin.updateall();
    EXPECT_EQ(centre(*button), 0x0000FFu);
    // A widget that opts out keeps the base style's look.
    button->setProperty("optionsskin", QStringList{QStringLiteral("osk_noface"), QStringLiteral("osk_noframe")});
    // No updateall comes before this: the options must be honoured by the next painting, which the
    // grab itself causes.
    EXPECT_NE(centre(*button), 0x0000FFu);
}

TEST_F(SkinOn, NineSliceFrameImages)
{
    auto t = std::make_shared<tframetemplate>();
    auto list = std::make_shared<timagelist>();
    list->width = list->height = 4;
    // There are eight pieces for nine areas, since the middle has no image. With 4 by 4 pieces on
    // a 40 by 20 image the middle spans x 4 to 35 and y 4 to 15.
    for (int i = 0; i < 8; ++i) {
        QImage piece(4, 4, QImage::Format_ARGB32);
        piece.fill(i == 0 ? QColor(0xFF0000) : QColor(0x00FF00)); // top-left red, the rest green
        list->setpiece(i, piece);
    }
    t->frameimage_list = list;
    QImage img(40, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const QRect client = paintframe(&p, img.rect(), *t, skin, skinstate::normal);
    p.end();
    EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);   // corner
    EXPECT_EQ(img.pixel(20, 1) & 0xFFFFFF, 0x00FF00u);  // top edge, stretched
    EXPECT_EQ(img.pixel(38, 18) & 0xFFFFFF, 0x00FF00u); // bottom-right corner
    EXPECT_EQ(img.pixel(20, 10) & 0xFFFFFF, 0xFFFFFFu); // the client stays
    // The images alone do not shrink the client area: the whole rectangle comes back.
    EXPECT_EQ(client, img.rect());
}

TEST(SkinColours, Resolve)
{
    tqvskin k;
    k.setsystemcolor(9, 0x123456);         // cl_text maps to an RGB
    k.setsystemcolor(21, cl_text);         // the header colour (cl_user4) to cl_text
    k.setsystemcolor(22, cl_user0 + 4);    // the header text to the header colour
    // This fallback equals none of the colours mapped here, so getting it back can only mean that
    // nothing was resolved.
    const QColor none(1, 2, 3);
    EXPECT_EQ(k.resolve(cl_text, none).rgb() & 0xFFFFFF, 0x123456u);
    // The lookup goes on through several mappings: header text to header colour, that to cl_text,
    // that to 0x123456.
    EXPECT_EQ(k.resolve(cl_user0 + 5, none).rgb() & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(k.resolve(cl_default, none), none);
    EXPECT_EQ(k.resolve(cl_none, none), none);
    EXPECT_EQ(k.resolve(0xABCDEF, none).rgb() & 0xFFFFFF, 0xABCDEFu);
    // A mapping that loops ends in the fallback instead of hanging.
    k.setsystemcolor(19, cl_user0 + 1);
    k.setsystemcolor(20, cl_user0);
    EXPECT_EQ(k.resolve(cl_user0, none), none);
    // One colour of each sort (system, user, functional, named, plain RGB) is written as a name
    // and must read back as the same number.
    for (quint32 c : {cl_text, cl_user0 + 7, cl_functional + fc_zebra, cl_gray, quint32(0x00FF00)}) {
        quint32 back = 0;
        ASSERT_TRUE(colorfromname(colorname(c), back)) << s(colorname(c));
        EXPECT_EQ(back, c);
    }
}

} // namespace
