#pragma once
// tqvskin: the one skin of the program. It holds one theme: for each kind of
// widget a face (a colour gradient with an optional picture) and a frame
// (widths, bevel levels, colours, nine-slice frame images, faces per widget
// state), the button, tab and display colours, the empty-text settings of
// edits, the 25 system colours, three application fonts and the theme's
// author and version. Theme files (".thm", the state-file text) are read by
// loadtheme and written by savetheme.
//
// While active, the skin paints Qt widgets through a proxy style and gives
// each widget its colours and fonts as the widget is polished, only where the
// widget has no setting of its own (kit/skinstyle.h).
//
// Colours are 32-bit values: a plain 0x00RRGGBB, or a symbolic value
// (cl_default = "not set", cl_none, the functional colours cl_dkshadow ..
// cl_zebra, the standard colours, the user colours cl_user0 .. cl_user19)
// that the skin resolves through its colour mappings.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QColor;
class QStyle;
class QPalette;
class QWidget;

namespace kit {

class StatSection;
class StatData;

// ------------------------------------------------------------------ colours
// The skin's colour values (apart from the report canvas's own).
namespace skc {
constexpr quint32 cl_invalid = 0x80000000u;
constexpr quint32 cl_default = 0x80000001u;
constexpr quint32 cl_parent = 0x80000002u;
constexpr quint32 cl_transparent = 0x80000003u;
constexpr quint32 cl_brush = 0x80000004u;
constexpr quint32 cl_brushcanvas = 0x80000005u;
constexpr quint32 cl_none = 0x80000006u;
constexpr quint32 cl_font = 0x80000007u;
constexpr quint32 cl_normal = 0x80000008u;
// Functional colours, in their order.
constexpr quint32 cl_functional = 0x90000000u;
enum functionalcolor {
    fc_dkshadow, fc_shadow, fc_mid, fc_light, fc_highlight, fc_background, fc_foreground, fc_active,
    fc_noedit, fc_text, fc_selectedtext, fc_selectedtextbackground, fc_infobackground, fc_glyph,
    fc_activegrip, fc_empty, fc_emptytext, fc_emptytextbackground, fc_zebra, fc_count
};
constexpr quint32 cl_dkshadow = cl_functional + fc_dkshadow;
constexpr quint32 cl_shadow = cl_functional + fc_shadow;
constexpr quint32 cl_mid = cl_functional + fc_mid;
constexpr quint32 cl_light = cl_functional + fc_light;
constexpr quint32 cl_highlight = cl_functional + fc_highlight;
constexpr quint32 cl_background = cl_functional + fc_background;
constexpr quint32 cl_foreground = cl_functional + fc_foreground;
constexpr quint32 cl_active = cl_functional + fc_active;
constexpr quint32 cl_noedit = cl_functional + fc_noedit;
constexpr quint32 cl_text = cl_functional + fc_text;
constexpr quint32 cl_selectedtext = cl_functional + fc_selectedtext;
constexpr quint32 cl_selectedtextbackground = cl_functional + fc_selectedtextbackground;
constexpr quint32 cl_infobackground = cl_functional + fc_infobackground;
constexpr quint32 cl_glyph = cl_functional + fc_glyph;
constexpr quint32 cl_zebra = cl_functional + fc_zebra;
// Standard colours: cl_0, cl_1, cl_black, cl_dkgray, cl_gray, cl_ltgray,
// cl_white, cl_red, cl_green, cl_blue, cl_cyan, cl_magenta, cl_yellow, the
// dark and the light variants of the last six.
constexpr quint32 cl_standard = 0xA0000000u;
constexpr quint32 cl_black = cl_standard + 2;
constexpr quint32 cl_gray = cl_standard + 4;
constexpr quint32 cl_white = cl_standard + 6;
constexpr int standardcolorcount = 25;
// User colours cl_user0 .. cl_user19, then cl_fade0 .. cl_fade9.
constexpr quint32 cl_user = 0xB0000000u;
constexpr quint32 cl_user0 = cl_user;
constexpr int usercolorcount = 30;

} // namespace skc

// The kit's name of a colour value ("cl_text", "cl_user4") or "$RRGGBB" for
// a plain RGB value; and back (false for a text that names no colour).
QString colorname(quint32 color);
bool colorfromname(const QString &name, quint32 &color);

// Names of the set members the theme files use, per set kind.
enum class skinset { frameoptions, faceoptions, imagealignment, imageoptions, fontstyle, textflags };
const QStringList &setmembers(skinset kind);

// A theme file that cannot be read as one (damaged text, a picture that is
// not PNG, a set member that does not exist); the text says what and where.
class tskinerror : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ------------------------------------------------------------- templates
// gd_right, gd_up, gd_left, gd_down, gd_none
enum gradientdirection { gd_right = 0, gd_up = 1, gd_left = 2, gd_down = 3, gd_none = 4 };

struct tfacetemplate {
    QList<double> fade_pos;   // 0 .. 1, ascending
    QList<qint32> fade_color; // one colour per position
    qint32 fade_direction = gd_right;
    QImage image;
    QStringList image_alignment; // al_...
    QStringList image_options;   // bmo_...
    QStringList options;         // fao_...
    bool operator==(const tfacetemplate &o) const;
    bool operator!=(const tfacetemplate &o) const { return !(*this == o); }
};
using tfacelist = QList<tfacetemplate>;

struct tskinfont {
    QString name;
    QString charset;
    qint32 width = 0;
    qint32 height = 0; // pixels; 0: the default size
    quint32 color = skc::cl_default;
    quint32 colorbackground = skc::cl_default;
    quint32 shadow_color = skc::cl_default;
    qint32 shadow_shiftx = 1, shadow_shifty = 1;
    quint32 gloss_color = skc::cl_default;
    qint32 gloss_shiftx = -1, gloss_shifty = -1;
    QStringList style; // fs_...
    bool fixed = false;
    bool operator==(const tskinfont &o) const = default;
};

// The frame images: `count` pictures of width x height side by side in one
// strip. Eight pieces make one frame (top-left, left, bottom-left, bottom,
// bottom-right, right, top-right, top), starting at a state's offset.
struct timagelist {
    qint32 width = 0, height = 0, count = 0;
    bool masked = false;
    QImage strip;
    QImage piece(int index) const;
    void setpiece(int index, const QImage &img);
    bool operator==(const timagelist &o) const;
};

struct tframetemplate {
    qint32 framewidth = 0;
    quint32 colorclient = skc::cl_default, colorframe = skc::cl_default;
    qint32 levelo = 0, leveli = 0;
    quint32 colorframeactive = skc::cl_default;
    qint32 framei_left = 0, framei_top = 0, framei_right = 0, framei_bottom = 0;
    // face numbers in the face list per state
    qint32 frameface_offset = 0, frameface_offset1 = 0, frameface_offsetdisabled = 0, frameface_offsetmouse = 0,
           frameface_offsetclicked = 0, frameface_offsetactive = 0, frameface_offsetactivemouse = 0,
           frameface_offsetactiveclicked = 0;
    qint32 captiondist = 0, captionoffset = 0, extraspace = 0, imagedist = 0, imagedisttop = 0, imagedistbottom = 0;
    quint32 colordkshadow = skc::cl_default, colorshadow = skc::cl_default, colorlight = skc::cl_default,
            colorhighlight = skc::cl_default;
    qint32 colordkwidth = -1, colorhlwidth = -1;
    QStringList optionsskin; // fso_...
    std::shared_ptr<timagelist> frameimage_list;
    qint32 frameimage_left = 0, frameimage_top = 0, frameimage_right = 0, frameimage_bottom = 0;
    qint32 frameimage_offset = 0, frameimage_offsetdisabled = 0, frameimage_offsetmouse = 0,
           frameimage_offsetclicked = 0, frameimage_offsetactive = 0, frameimage_offsetactivemouse = 0,
           frameimage_offsetactiveclicked = 0;
    std::shared_ptr<tfacelist> frameface_list; // faces per state
    std::optional<tskinfont> font;
    // Equal values (lists and font compared by content).
    bool sameas(const tframetemplate &o) const;
};

// One theme element: an absent template changes nothing on the widget.
struct telement {
    std::shared_ptr<tfacetemplate> face;
    std::shared_ptr<tframetemplate> frame;
    // The element's own face list (button-like elements); kept by the skin
    // even while the element has no frame.
    std::shared_ptr<tfacelist> facelist;
    bool sameas(const telement &o) const;
};

// What a theme element has, as theme files and the editors see it.
struct telementinfo {
    const char *name;
    bool face, frame, font, buttonlike;
};
const std::vector<telementinfo> &elementinfos();
const telementinfo *elementinfo(const QString &name);

// The tab-bar orientations in file order.
enum taborientation { tab_top = 0, tab_bottom = 1, tab_left = 2, tab_right = 3 };
const char *tabbarname(int orientation); // "Tabbar-Horizontal-Top", ...

struct ttabcolors {
    qint32 shift = -100;
    quint32 color = skc::cl_default, coloractive = skc::cl_default;
    bool operator==(const ttabcolors &o) const = default;
};

struct tskincolormap {
    quint32 color; // the symbolic colour mapped
    quint32 rgb;   // what it stands for while the skin is active
};

constexpr int systemcolorcount = 25;
// "cl_dkshadow" .. "cl_headerline", the names the theme editor shows.
const QStringList &systemcolornames();

class tskinstyle;

class tqvskin : public QObject {
    Q_OBJECT
public:
    explicit tqvskin(QObject *parent = nullptr);
    ~tqvskin() override;

    QString filename() const { return filename_; }
    void setfilename(const QString &name);
    bool active() const { return active_; }
    void setactive(bool on);

    // Reads the theme file named by filename (see the .cpp for the rules).
    // An empty filename deactivates the skin; a missing file changes
    // nothing. Raises tskinerror for a damaged file; what was read before
    // the damage stays.
    void loadtheme();
    // Writes the theme into filename (nothing for an empty name). Raises
    // StatFileError when the file cannot be written.
    void savetheme();
    // The theme as state-file data, and read from it (loadtheme's rules).
    StatData themedata() const;
    void readtheme(const StatData &data);
    // Back to the values of a new skin (no templates, colours not set).
    void resetdefaults();

    // The element of that name (one of elementinfos()); std::out_of_range
    // for a name that is none.
    telement &element(const QString &name);
    const telement &element(const QString &name) const;

    // "Widget" section
    quint32 widgetcolor = skc::cl_default, captionframecolor = skc::cl_default;
    // "Edit" section: the empty-text settings of edits
    QString empty_text;
    quint32 empty_color = skc::cl_default;
    QStringList empty_fontstyle, empty_textflags;
    quint32 empty_textcolor = skc::cl_default, empty_textcolorbackground = skc::cl_default;
    // "buttoncolor" of "Button", "DataButton", "FrameButton"
    quint32 buttoncolor = skc::cl_default, databuttoncolor = skc::cl_default, framebuttoncolor = skc::cl_default;
    std::array<ttabcolors, 4> tabs;
    // "DisplayWidget" section
    quint32 dispcolor = skc::cl_default, dispcaptionframecolor = skc::cl_default;
    // DefaultFont, MenuFont, MessageFont and the button font
    std::array<tskinfont, 3> fonts;
    tskinfont buttonfont;
    // The system colours: five frame colours (dkshadow, shadow, frame,
    // light, highlight), then the 20 colour mappings.
    std::array<quint32, 5> framecolors;
    std::array<tskincolormap, 20> colors;
    QString author = QStringLiteral("Anonymous");
    QString version;

    // System colour i (0 .. 24) as the theme file stores it, and set.
    quint32 systemcolor(int i) const;
    void setsystemcolor(int i, quint32 value);

    // The RGB a colour stands for while this skin holds its mappings;
    // `fallback` for skc::cl_default, skc::cl_none and the other "no colour" values.
    QColor resolve(quint32 color, const QColor &fallback) const;
    // Repaints and restyles every window (after a change of the theme).
    void updateall();

    // Handed each widget after the skin has processed it (the options set
    // the display formats there).
    std::function<void(QWidget *)> onafterupdate;

    // The style painting with this skin while it is active.
    tskinstyle *style() const { return style_; }

    // The one skin of the program (null before the program body named it).
    static tqvskin *instance();
    static void setinstance(tqvskin *skin);

signals:
    void themechanged();

private:
    void readframe(const StatData &d, const QString &name, telement &e, bool buttonlike);
    void readface(const StatSection &s, const QString &prefix, tfacetemplate &f);
    void readfont(const StatSection &s, tskinfont &f);
    void writeelement(StatData &d, const QString &name, const telement &e, bool withfont, bool withface,
                      bool withframe) const;
    void activate();
    void deactivate();

    QString filename_;
    bool active_ = false;
    std::vector<telement> elements_;
    tskinstyle *style_ = nullptr;
    QString previousstyle_;
    std::unique_ptr<QPalette> previouspalette_;
};

} // namespace kit
