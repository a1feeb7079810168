#include "kit/qvskin.h"

#include "kit/statdata.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QStringDecoder>

namespace kit {
using namespace skc;
namespace {

tqvskin *theinstance = nullptr;

const char *const functionalnames[fc_count] = {
    "cl_dkshadow", "cl_shadow", "cl_mid", "cl_light", "cl_highlight", "cl_background", "cl_foreground",
    "cl_active", "cl_noedit", "cl_text", "cl_selectedtext", "cl_selectedtextbackground", "cl_infobackground",
    "cl_glyph", "cl_activegrip", "cl_empty", "cl_emptytext", "cl_emptytextbackground", "cl_zebra"};
const char *const specialnames[] = {"cl_invalid", "cl_default", "cl_parent", "cl_transparent", "cl_brush",
                                    "cl_brushcanvas", "cl_none", "cl_font", "cl_normal"};
const char *const standardnames[standardcolorcount] = {
    "cl_0", "cl_1", "cl_black", "cl_dkgray", "cl_gray", "cl_ltgray", "cl_white", "cl_red", "cl_green",
    "cl_blue", "cl_cyan", "cl_magenta", "cl_yellow", "cl_dkred", "cl_dkgreen", "cl_dkblue", "cl_dkcyan",
    "cl_dkmagenta", "cl_dkyellow", "cl_ltred", "cl_ltgreen", "cl_ltblue", "cl_ltcyan", "cl_ltmagenta",
    "cl_ltyellow"};
const QRgb standardrgb[standardcolorcount] = {
    0x000000, 0xFFFFFF, 0x000000, 0x808080, 0xA0A0A0, 0xC0C0C0, 0xFFFFFF, 0xFF0000, 0x00FF00,
    0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xC00000, 0x00C000, 0x0000C0, 0x00C0C0, 0xC000C0,
    0xC0C000, 0xFFC0C0, 0xC0FFC0, 0xC0C0FF, 0xC0FFFF, 0xFFC0FF, 0xFFFFC0};

// The functional colour each of the 20 mappings stands for, and what it
// maps to when the skin is new.
struct mapdefault {
    quint32 color, rgb;
};
const mapdefault mapdefaults[20] = {
    {cl_background, cl_background},
    {cl_foreground, cl_foreground},
    {cl_active, cl_active},
    {cl_noedit, cl_noedit},
    {cl_text, cl_text},
    {cl_selectedtext, cl_selectedtext},
    {cl_selectedtextbackground, cl_selectedtextbackground},
    {cl_infobackground, cl_infobackground},
    {cl_glyph, cl_glyph},
    {cl_functional + fc_activegrip, cl_functional + fc_activegrip},
    {cl_functional + fc_empty, cl_functional + fc_empty},
    {cl_functional + fc_emptytext, cl_functional + fc_emptytext},
    {cl_functional + fc_emptytextbackground, cl_functional + fc_emptytextbackground},
    {cl_zebra, cl_zebra},
    {cl_user + 0, cl_text},
    {cl_user + 1, cl_active},
    {cl_user + 4, cl_selectedtextbackground},
    {cl_user + 5, cl_selectedtext},
    {cl_user + 6, cl_gray},
    {cl_user + 7, cl_gray},
};

// The palette role a functional colour takes from the look without skin.
QPalette::ColorRole functionalrole(int fc)
{
    switch (fc) {
    case fc_dkshadow: return QPalette::Shadow;
    case fc_shadow: return QPalette::Dark;
    case fc_mid: return QPalette::Mid;
    case fc_light: return QPalette::Midlight;
    case fc_highlight: return QPalette::Light;
    case fc_background: return QPalette::Window;
    case fc_foreground: return QPalette::Base;
    case fc_active: return QPalette::Base;
    case fc_noedit: return QPalette::Window;
    case fc_text: return QPalette::Text;
    case fc_selectedtext: return QPalette::HighlightedText;
    case fc_selectedtextbackground: return QPalette::Highlight;
    case fc_infobackground: return QPalette::ToolTipBase;
    case fc_glyph: return QPalette::ButtonText;
    case fc_activegrip: return QPalette::Highlight;
    case fc_empty: return QPalette::Base;
    case fc_emptytext: return QPalette::PlaceholderText;
    case fc_emptytextbackground: return QPalette::Base;
    default: return QPalette::AlternateBase;
    }
}

const QString sframe = QStringLiteral("-Frame");
const QString sface = QStringLiteral("-Face");
const QString sfont = QStringLiteral("-Font");

QString where(const QString &section, const QString &key)
{
    return QStringLiteral("[") + section + QStringLiteral("] ") + key;
}

[[noreturn]] void fail(const QString &text) { throw tskinerror(text.toStdString()); }

// A set value: every member must be one of its kind; a missing key gives def.
QStringList readset(const StatSection &s, const QString &key, skinset kind, const QStringList &def = {})
{
    if (!s.contains(key))
        return def;
    static const QStringList bad{QStringLiteral("\n")};
    const QStringList v = s.readSet(key, bad);
    if (v == bad)
        fail(where(s.name(), key) + QStringLiteral(": \"") + s.readRaw(key) + QStringLiteral("\" is not a set"));
    const QStringList &members = setmembers(kind);
    for (const QString &m : v)
        if (!members.contains(m))
            fail(where(s.name(), key) + QStringLiteral(": unknown member \"") + m + QStringLiteral("\""));
    return v;
}

// A picture value: empty when the key is missing or empty; raises for text
// that is not hexadecimal or a picture that is not PNG.
QImage readpicture(const StatSection &s, const QString &key)
{
    const QString raw = s.readRaw(key).trimmed();
    if (raw.isEmpty())
        return {};
    QByteArray bytes;
    if (!fromHexText(raw, bytes))
        fail(where(s.name(), key) + QStringLiteral(": the picture is not hexadecimal text"));
    QImage img;
    if (!img.loadFromData(bytes, "PNG"))
        fail(where(s.name(), key) + QStringLiteral(": the picture is not a PNG image"));
    return img;
}

void writepicture(StatSection &s, const QString &key, const QImage &img) { s.writeImage(key, img); }

} // namespace

// ---------------------------------------------------------------- names

QString colorname(quint32 c)
{
    const quint32 kind = c & 0xF0000000u, n = c & 0x0FFFFFFFu;
    if (kind == 0 && c <= 0xFFFFFFu)
        return QStringLiteral("$") + QString::number(c, 16).rightJustified(6, '0').toUpper();
    if (kind == 0x80000000u && n < 9)
        return QString::fromLatin1(specialnames[n]);
    if (kind == cl_functional && n < fc_count)
        return QString::fromLatin1(functionalnames[n]);
    if (kind == cl_standard && n < standardcolorcount)
        return QString::fromLatin1(standardnames[n]);
    if (kind == cl_user && n < 20)
        return QStringLiteral("cl_user") + QString::number(n);
    if (kind == cl_user && n < 30)
        return QStringLiteral("cl_fade") + QString::number(n - 20);
    return QString::number(qint32(c));
}

bool colorfromname(const QString &name, quint32 &color)
{
    const QString t = name.trimmed();
    if (t.startsWith('$') || t.startsWith('#')) {
        bool ok = false;
        const uint v = t.mid(1).toUInt(&ok, 16);
        if (!ok || v > 0xFFFFFFu || t.size() != 7)
            return false;
        color = v;
        return true;
    }
    for (int i = 0; i < 9; ++i)
        if (t == QLatin1String(specialnames[i])) {
            color = 0x80000000u + i;
            return true;
        }
    for (int i = 0; i < fc_count; ++i)
        if (t == QLatin1String(functionalnames[i])) {
            color = cl_functional + i;
            return true;
        }
    for (int i = 0; i < standardcolorcount; ++i)
        if (t == QLatin1String(standardnames[i])) {
            color = cl_standard + i;
            return true;
        }
    bool ok = false;
    if (t.startsWith(QLatin1String("cl_user"))) {
        const int n = t.mid(7).toInt(&ok);
        if (ok && n >= 0 && n < 20) {
            color = cl_user + n;
            return true;
        }
        return false;
    }
    if (t.startsWith(QLatin1String("cl_fade"))) {
        const int n = t.mid(7).toInt(&ok);
        if (ok && n >= 0 && n < 10) {
            color = cl_user + 20 + n;
            return true;
        }
        return false;
    }
    const qint32 v = t.toInt(&ok);
    if (ok)
        color = quint32(v);
    return ok;
}

const QStringList &setmembers(skinset kind)
{
    static const QStringList frameoptions{"fso_flat",       "fso_noanim",     "fso_nomouseanim",
                                          "fso_noclickanim", "fso_nofocusanim", "fso_nofocusrect",
                                          "fso_nodefaultrect", "fso_noinnerrect"};
    static const QStringList faceoptions{"fao_alphafadeimage", "fao_alphafadenochildren", "fao_alphafadeall",
                                         "fao_fadeoverlay", "fao_overlay"};
    static const QStringList alignment{"al_left",     "al_xcentered", "al_right",    "al_top", "al_ycentered",
                                       "al_bottom",   "al_grayed",    "al_stretchx", "al_stretchy", "al_fit",
                                       "al_tiled",    "al_intpol",    "al_or",       "al_and"};
    static const QStringList imageoptions{"bmo_monochrome", "bmo_gray",          "bmo_masked",
                                          "bmo_graymask",   "bmo_colormask",     "bmo_storeorigformat",
                                          "bmo_runtimeformatdata"};
    static const QStringList fontstyle{"fs_bold",     "fs_italic", "fs_underline", "fs_strikeout",
                                       "fs_selected", "fs_blank",  "fs_force"};
    static const QStringList textflags{
        "tf_xcentered", "tf_right",       "tf_xjustify",     "tf_ycentered", "tf_bottom",
        "tf_rotate90",  "tf_rotate180",   "tf_clipi",        "tf_clipo",     "tf_grayed",
        "tf_wordbreak", "tf_softhyphen",  "tf_noselect",     "tf_underlineselect", "tf_ellipseleft",
        "tf_ellipseright", "tf_tabtospace", "tf_showtabs",   "tf_force"};
    switch (kind) {
    case skinset::frameoptions: return frameoptions;
    case skinset::faceoptions: return faceoptions;
    case skinset::imagealignment: return alignment;
    case skinset::imageoptions: return imageoptions;
    case skinset::fontstyle: return fontstyle;
    case skinset::textflags: break;
    }
    return textflags;
}

const QStringList &systemcolornames()
{
    static const QStringList names{"cl_dkshadow",  "cl_shadow",     "cl_frame",       "cl_light",
                                   "cl_highlight", "cl_background", "cl_foreground",  "cl_active",
                                   "cl_noedit",    "cl_text",       "cl_selectedtext", "cl_selectedtextbackground",
                                   "cl_infobackground", "cl_glyph", "cl_activegrip",  "cl_empty",
                                   "cl_emptytext", "cl_emptytextbackground", "cl_zebra", "cl_menutext",
                                   "cl_menuhighlight", "cl_header", "cl_headertext", "cl_gridline",
                                   "cl_headerline"};
    return names;
}

const char *tabbarname(int orientation)
{
    static const char *const names[4] = {"Tabbar-Horizontal-Top", "Tabbar-Horizontal-Bottom",
                                         "Tabbar-Vertical-Left", "Tabbar-Vertical-Right"};
    return names[qBound(0, orientation, 3)];
}

const std::vector<telementinfo> &elementinfos()
{
    // name, face, frame, frame font, button-like
    static const std::vector<telementinfo> infos = {
        {"Container", true, true, true, false},
        {"Edit", true, true, true, false},
        {"BooleanEdit", true, true, true, true},
        {"Button", true, true, false, true},
        {"DataButton", true, true, false, true},
        {"FrameButton", true, true, false, true},
        {"StepButton", true, true, false, true},
        {"Toolbar-Horizontal", true, true, false, false},
        {"Toolbar-Horizontal-Item", true, false, false, false},
        {"Toolbar-Vertical", true, true, false, false},
        {"Toolbar-Vertical-Item", true, false, false, false},
        {"GroupBox", true, true, true, false},
        {"MainMenu", true, true, false, false},
        {"MainMenu-Item", true, true, false, false},
        {"MainMenu-Item-Active", true, true, false, false},
        {"Mainmenu-Popup", true, true, false, false},
        {"Mainmenu-Popup-Item", true, true, false, false},
        {"Mainmenu-Popup-Item-Active", true, true, false, false},
        {"PopupMenu", true, true, false, false},
        {"PopupMenu-Item", true, true, false, false},
        {"PopupMenu-Item-Active", true, true, false, false},
        {"Scrollbar-Horizontal-Button", true, true, false, true},
        {"Scrollbar-Horizontal-Start", false, true, false, true},
        {"Scrollbar-Horizontal-End", false, true, false, true},
        {"Scrollbar-Horizontal-Arrow", true, false, false, false},
        {"Scrollbar-Vertical-Button", true, true, false, true},
        {"Scrollbar-Vertical-Start", false, true, false, true},
        {"Scrollbar-Vertical-End", false, true, false, true},
        {"Scrollbar-Vertical-Arrow", true, false, false, false},
        {"TabPage", true, true, false, false},
        {"Tabbar-Horizontal-Top", true, true, false, false},
        {"Tabbar-Horizontal-Top-Item", true, true, false, false},
        {"Tabbar-Horizontal-Top-Item-Active", true, false, false, false},
        {"Tabbar-Horizontal-Bottom", true, true, false, false},
        {"Tabbar-Horizontal-Bottom-Item", true, true, false, false},
        {"Tabbar-Horizontal-Bottom-Item-Active", true, false, false, false},
        {"Tabbar-Vertical-Left", true, true, false, false},
        {"Tabbar-Vertical-Left-Item", true, true, false, false},
        {"Tabbar-Vertical-Left-Item-Active", true, false, false, false},
        {"Tabbar-Vertical-Right", true, true, false, false},
        {"Tabbar-Vertical-Right-Item", true, true, false, false},
        {"Tabbar-Vertical-Right-Item-Active", true, false, false, false},
        {"Grid", true, true, true, false},
        {"Grid-FixRows", true, true, false, false},
        {"Grid-FixCols", true, true, false, false},
        {"Grid-DataCols", true, true, false, false},
        {"DisplayWidget", true, true, false, false},
    };
    return infos;
}

const telementinfo *elementinfo(const QString &name)
{
    for (const telementinfo &i : elementinfos())
        if (name == QLatin1String(i.name))
            return &i;
    return nullptr;
}

// ---------------------------------------------------------------- values

bool tfacetemplate::operator==(const tfacetemplate &o) const
{
    return fade_pos == o.fade_pos && fade_color == o.fade_color && fade_direction == o.fade_direction
        && image.convertToFormat(QImage::Format_ARGB32) == o.image.convertToFormat(QImage::Format_ARGB32)
        && image_alignment == o.image_alignment && image_options == o.image_options && options == o.options;
}

QImage timagelist::piece(int index) const
{
    if (index < 0 || index >= count || width <= 0 || height <= 0 || strip.isNull())
        return {};
    return strip.copy(index * width, 0, width, height);
}

void timagelist::setpiece(int index, const QImage &img)
{
    if (index < 0 || width <= 0 || height <= 0)
        return;
    if (index >= count)
        count = index + 1;
    if (strip.width() < count * width || strip.height() != height) {
        QImage grown(count * width, height, QImage::Format_ARGB32);
        grown.fill(Qt::transparent);
        if (!strip.isNull()) {
            QPainter p(&grown);
            p.drawImage(0, 0, strip);
        }
        strip = grown;
    }
    QPainter p(&strip);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(index * width, 0, width, height, Qt::transparent);
    if (!img.isNull())
        p.drawImage(QRect(index * width, 0, width, height), img);
}

bool timagelist::operator==(const timagelist &o) const
{
    return width == o.width && height == o.height && count == o.count && masked == o.masked
        && strip.convertToFormat(QImage::Format_ARGB32) == o.strip.convertToFormat(QImage::Format_ARGB32);
}

bool tframetemplate::sameas(const tframetemplate &o) const
{
    auto same = [](const auto &a, const auto &b) { return bool(a) == bool(b) && (!a || *a == *b); };
    return framewidth == o.framewidth && colorclient == o.colorclient && colorframe == o.colorframe
        && levelo == o.levelo && leveli == o.leveli && colorframeactive == o.colorframeactive
        && framei_left == o.framei_left && framei_top == o.framei_top && framei_right == o.framei_right
        && framei_bottom == o.framei_bottom && frameface_offset == o.frameface_offset
        && frameface_offset1 == o.frameface_offset1 && frameface_offsetdisabled == o.frameface_offsetdisabled
        && frameface_offsetmouse == o.frameface_offsetmouse && frameface_offsetclicked == o.frameface_offsetclicked
        && frameface_offsetactive == o.frameface_offsetactive
        && frameface_offsetactivemouse == o.frameface_offsetactivemouse
        && frameface_offsetactiveclicked == o.frameface_offsetactiveclicked && captiondist == o.captiondist
        && captionoffset == o.captionoffset && extraspace == o.extraspace && imagedist == o.imagedist
        && imagedisttop == o.imagedisttop && imagedistbottom == o.imagedistbottom
        && colordkshadow == o.colordkshadow && colorshadow == o.colorshadow && colorlight == o.colorlight
        && colorhighlight == o.colorhighlight && colordkwidth == o.colordkwidth && colorhlwidth == o.colorhlwidth
        && optionsskin == o.optionsskin && same(frameimage_list, o.frameimage_list)
        && frameimage_left == o.frameimage_left && frameimage_top == o.frameimage_top
        && frameimage_right == o.frameimage_right && frameimage_bottom == o.frameimage_bottom
        && frameimage_offset == o.frameimage_offset && frameimage_offsetdisabled == o.frameimage_offsetdisabled
        && frameimage_offsetmouse == o.frameimage_offsetmouse && frameimage_offsetclicked == o.frameimage_offsetclicked
        && frameimage_offsetactive == o.frameimage_offsetactive
        && frameimage_offsetactivemouse == o.frameimage_offsetactivemouse
        && frameimage_offsetactiveclicked == o.frameimage_offsetactiveclicked
        && same(frameface_list, o.frameface_list) && font == o.font;
}

bool telement::sameas(const telement &o) const
{
    if (bool(face) != bool(o.face) || (face && *face != *o.face))
        return false;
    if (bool(frame) != bool(o.frame) || (frame && !frame->sameas(*o.frame)))
        return false;
    return true;
}

// ---------------------------------------------------------------- tqvskin

tqvskin::tqvskin(QObject *parent) : QObject(parent)
{
    elements_.resize(elementinfos().size());
    resetdefaults();
}

tqvskin::~tqvskin()
{
    setactive(false);
    if (theinstance == this)
        theinstance = nullptr;
}

tqvskin *tqvskin::instance() { return theinstance; }

void tqvskin::setinstance(tqvskin *skin) { theinstance = skin; }

void tqvskin::resetdefaults()
{
    for (telement &e : elements_)
        e = telement{};
    widgetcolor = captionframecolor = cl_default;
    empty_text.clear();
    empty_color = empty_textcolor = empty_textcolorbackground = cl_default;
    empty_fontstyle.clear();
    empty_textflags.clear();
    buttoncolor = databuttoncolor = framebuttoncolor = cl_default;
    tabs.fill(ttabcolors{});
    dispcolor = dispcaptionframecolor = cl_default;
    fonts.fill(tskinfont{});
    buttonfont = tskinfont{};
    framecolors.fill(cl_default);
    for (int i = 0; i < 20; ++i)
        colors[i] = {mapdefaults[i].color, mapdefaults[i].rgb};
    author = QStringLiteral("Anonymous");
    version.clear();
}

void tqvskin::setfilename(const QString &name)
{
    if (name != filename_)
        filename_ = name;
}

telement &tqvskin::element(const QString &name)
{
    const auto &infos = elementinfos();
    for (size_t i = 0; i < infos.size(); ++i)
        if (name == QLatin1String(infos[i].name))
            return elements_[i];
    throw std::out_of_range("no theme element \"" + name.toStdString() + "\"");
}

const telement &tqvskin::element(const QString &name) const { return const_cast<tqvskin *>(this)->element(name); }

quint32 tqvskin::systemcolor(int i) const
{
    if (i < 0 || i >= systemcolorcount)
        return cl_default;
    return i < 5 ? framecolors[i] : colors[i - 5].rgb;
}

void tqvskin::setsystemcolor(int i, quint32 value)
{
    if (i < 0 || i >= systemcolorcount)
        return;
    if (i < 5)
        framecolors[i] = value;
    else
        colors[i - 5].rgb = value;
}

QColor tqvskin::resolve(quint32 color, const QColor &fallback) const
{
    const QPalette base = previouspalette_ ? *previouspalette_ : QGuiApplication::palette();
    for (int depth = 0; depth < 8; ++depth) {
        if ((color & 0xFF000000u) == 0)
            return QColor(QRgb(color));
        const quint32 kind = color & 0xF0000000u, n = color & 0x0FFFFFFFu;
        if (kind == cl_standard && n < standardcolorcount)
            return QColor(standardrgb[n]);
        quint32 mapped = cl_default;
        bool found = false;
        if (kind == cl_functional && n < 5) {
            mapped = framecolors[n];
            found = true;
        } else {
            for (const tskincolormap &m : colors)
                if (m.color == color) {
                    mapped = m.rgb;
                    found = true;
                    break;
                }
        }
        if (kind == cl_functional && n < fc_count && (!found || mapped == color || mapped == cl_default))
            return base.color(functionalrole(int(n)));
        if (!found || mapped == cl_default || mapped == color)
            return fallback;
        color = mapped;
    }
    return fallback;
}

// ---------------------------------------------------------------- reading

void tqvskin::loadtheme()
{
    if (filename_.isEmpty()) {
        setactive(false);
        updateall();
        return;
    }
    if (!QFileInfo::exists(filename_)) {
        updateall();
        return;
    }
    QFile f(filename_);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The theme file \"") + filename_ + QStringLiteral("\" can not be read: ") + f.errorString());
    const QByteArray bytes = f.readAll();
    // A theme file is text ending in a line end, with at least one section:
    // a binary file or one cut off in the middle of a line is refused whole.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    const bool binary = bytes.contains('\0') || utf8.hasError();
    StatData d;
    d.parse(bytes);
    if (binary || d.isEmpty() || !bytes.endsWith('\n'))
        fail(QStringLiteral("The theme file \"") + filename_ + QStringLiteral("\" is damaged")
             + (binary ? QStringLiteral(" (it is not text)")
                       : d.isEmpty() ? QStringLiteral(" (it holds no section)") : QStringLiteral(" (it is cut off)")));
    try {
        readtheme(d);
    } catch (const tskinerror &e) {
        updateall();
        fail(QStringLiteral("The theme file \"") + filename_ + QStringLiteral("\" is damaged: ")
             + QString::fromUtf8(e.what()));
    }
    updateall();
}

void tqvskin::readfont(const StatSection &s, tskinfont &f)
{
    f.name = s.readText(QStringLiteral("fontname"), f.name);
    f.charset = s.readText(QStringLiteral("fontcharset"), f.charset);
    f.width = s.readInt(QStringLiteral("fontwidth"), f.width);
    f.height = s.readInt(QStringLiteral("fontheight"), f.height);
    f.color = s.readColor(QStringLiteral("textcolor"), f.color);
    f.colorbackground = s.readColor(QStringLiteral("textcolorbg"), f.colorbackground);
    f.shadow_color = s.readColor(QStringLiteral("shadowcolor"), f.shadow_color);
    f.shadow_shiftx = s.readInt(QStringLiteral("shadowx"), f.shadow_shiftx);
    f.shadow_shifty = s.readInt(QStringLiteral("shadowy"), f.shadow_shifty);
    f.gloss_color = s.readColor(QStringLiteral("glosscolor"), f.gloss_color);
    f.gloss_shiftx = s.readInt(QStringLiteral("glossx"), f.gloss_shiftx);
    f.gloss_shifty = s.readInt(QStringLiteral("glossy"), f.gloss_shifty);
    f.style = readset(s, QStringLiteral("fontstyle"), skinset::fontstyle);
    f.fixed = s.readBool(QStringLiteral("fontfixed"), false);
}

void tqvskin::readface(const StatSection &s, const QString &prefix, tfacetemplate &f)
{
    const auto key = [&prefix](const char *k) {
        return prefix.isEmpty() ? QString::fromLatin1(k) : prefix + '-' + QString::fromLatin1(k);
    };
    const QList<double> pos = s.readRealArray(key("face_pos"));
    if (!pos.isEmpty()) {
        f.fade_pos = pos;
        QList<qint32> col = s.readIntArray(key("face_color"));
        // Positions without a colour of their own take the last one given.
        const qint32 last = col.isEmpty() ? 0 : col.back();
        col.resize(pos.size(), last);
        f.fade_color = col;
        f.fade_direction = s.readInt(key("face_direction"), f.fade_direction);
    } else {
        f.fade_pos.clear();
    }
    f.image = readpicture(s, key("face-image"));
    if (!f.image.isNull()) {
        f.image_alignment = readset(s, key("image-alignment"), skinset::imagealignment);
        f.image_options = readset(s, key("image-options"), skinset::imageoptions);
    }
    f.options = readset(s, key("options"), skinset::faceoptions);
}

void tqvskin::readframe(const StatData &d, const QString &name, telement &e, bool buttonlike)
{
    if (!d.hasSection(name + sframe)) {
        e.frame.reset(); // its font and image list go with it; the face list stays
        return;
    }
    const StatSection &s = d.section(name + sframe);
    if (!e.frame)
        e.frame = std::make_shared<tframetemplate>();
    tframetemplate &t = *e.frame;
    t.framewidth = s.readInt(QStringLiteral("framewidth"), t.framewidth);
    t.colorclient = s.readColor(QStringLiteral("colorclient"), t.colorclient);
    t.colorframe = s.readColor(QStringLiteral("colorframe"), t.colorframe);
    t.levelo = s.readInt(QStringLiteral("levelo"), t.levelo);
    t.leveli = s.readInt(QStringLiteral("leveli"), t.leveli);
    t.colorframeactive = s.readColor(QStringLiteral("colorframeactive"), t.colorframeactive);
    t.framei_left = s.readInt(QStringLiteral("framei_left"), t.framei_left);
    t.framei_top = s.readInt(QStringLiteral("framei_top"), t.framei_top);
    t.framei_right = s.readInt(QStringLiteral("framei_right"), t.framei_right);
    t.framei_bottom = s.readInt(QStringLiteral("framei_bottom"), t.framei_bottom);

    const QImage strip = readpicture(s, QStringLiteral("frame-image"));
    if (!strip.isNull()) {
        const int width = s.readInt(QStringLiteral("frame-image-width"), 0);
        const int height = s.readInt(QStringLiteral("frame-image-height"), 0);
        const int count = s.readInt(QStringLiteral("frame-image-count"), 0);
        // the pieces are cut side by side from the picture: they must lie in it
        if (width < 0 || height < 0 || count < 0 || qint64(count) * width > strip.width() ||
            (count > 0 && height > strip.height()))
            fail(where(s.name(), QStringLiteral("frame-image")) +
                 QStringLiteral(": %1 pieces of %2 x %3 do not fit the picture of %4 x %5")
                     .arg(count)
                     .arg(width)
                     .arg(height)
                     .arg(strip.width())
                     .arg(strip.height()));
        if (!t.frameimage_list)
            t.frameimage_list = std::make_shared<timagelist>();
        timagelist &l = *t.frameimage_list;
        l.width = width;
        l.height = height;
        l.count = count;
        l.masked = s.readBool(QStringLiteral("frame-image-masked"), false);
        l.strip = strip.convertToFormat(QImage::Format_ARGB32);
        t.frameimage_left = s.readInt(QStringLiteral("frame-image-left"), t.frameimage_left);
        t.frameimage_top = s.readInt(QStringLiteral("frame-image-top"), t.frameimage_top);
        t.frameimage_right = s.readInt(QStringLiteral("frame-image-right"), t.frameimage_right);
        t.frameimage_bottom = s.readInt(QStringLiteral("frame-image-bottom"), t.frameimage_bottom);
        t.frameimage_offset = s.readInt(QStringLiteral("frame-image-offset"), t.frameimage_offset);
        t.frameimage_offsetdisabled = s.readInt(QStringLiteral("frame-image-offsetdisabled"), t.frameimage_offsetdisabled);
        t.frameimage_offsetmouse = s.readInt(QStringLiteral("frame-image-offsetmouse"), t.frameimage_offsetmouse);
        t.frameimage_offsetclicked = s.readInt(QStringLiteral("frame-image-offsetclicked"), t.frameimage_offsetclicked);
        t.frameimage_offsetactive = s.readInt(QStringLiteral("frame-image-offsetactive"), t.frameimage_offsetactive);
        t.frameimage_offsetactivemouse =
            s.readInt(QStringLiteral("frame-image-offsetactivemouse"), t.frameimage_offsetactivemouse);
        t.frameimage_offsetactiveclicked =
            s.readInt(QStringLiteral("frame-image-offsetactiveclicked"), t.frameimage_offsetactiveclicked);
    } else {
        t.frameimage_list.reset();
    }

    const int count = s.readInt(QStringLiteral("frameface_list_count"), 0);
    t.frameface_offset = s.readInt(QStringLiteral("frameface_offset"), t.frameface_offset);
    t.frameface_offset1 = s.readInt(QStringLiteral("frameface_offset1"), t.frameface_offset1);
    t.frameface_offsetdisabled = s.readInt(QStringLiteral("frameface_offsetdisabled"), t.frameface_offsetdisabled);
    t.frameface_offsetmouse = s.readInt(QStringLiteral("frameface_offsetmouse"), t.frameface_offsetmouse);
    t.frameface_offsetclicked = s.readInt(QStringLiteral("frameface_offsetclicked"), t.frameface_offsetclicked);
    t.frameface_offsetactive = s.readInt(QStringLiteral("frameface_offsetactive"), t.frameface_offsetactive);
    t.frameface_offsetactivemouse =
        s.readInt(QStringLiteral("frameface_offsetactivemouse"), t.frameface_offsetactivemouse);
    t.frameface_offsetactiveclicked =
        s.readInt(QStringLiteral("frameface_offsetactiveclicked"), t.frameface_offsetactiveclicked);
    if (count > 0) {
        tfacelist *list = nullptr;
        if (buttonlike) {
            if (!e.facelist)
                e.facelist = std::make_shared<tfacelist>();
            e.facelist->clear();
            t.frameface_list = e.facelist;
            list = e.facelist.get();
        } else {
            list = t.frameface_list.get();
            if (list)
                list->clear();
        }
        if (list) {
            // Each face needs its own keys: a count far beyond them is damage.
            const int n = std::min(count, 1000);
            for (int i = 0; i < n; ++i) {
                tfacetemplate face;
                readface(s, QStringLiteral("facelist-") + QString::number(i), face);
                list->append(face);
            }
        }
    }
    t.captiondist = s.readInt(QStringLiteral("captiondist"), t.captiondist);
    t.captionoffset = s.readInt(QStringLiteral("captionoffset"), t.captionoffset);
    t.extraspace = s.readInt(QStringLiteral("extraspace"), t.extraspace);
    t.imagedist = s.readInt(QStringLiteral("imagedist"), t.imagedist);
    t.imagedisttop = s.readInt(QStringLiteral("imagedisttop"), t.imagedisttop);
    t.imagedistbottom = s.readInt(QStringLiteral("imagedistbottom"), t.imagedistbottom);
    t.colordkshadow = s.readColor(QStringLiteral("colordkshadow"), t.colordkshadow);
    t.colorshadow = s.readColor(QStringLiteral("colorshadow"), t.colorshadow);
    t.colorlight = s.readColor(QStringLiteral("colorlight"), t.colorlight);
    t.colorhighlight = s.readColor(QStringLiteral("colorhighlight"), t.colorhighlight);
    t.colordkwidth = s.readInt(QStringLiteral("colordkwidth"), t.colordkwidth);
    t.colorhlwidth = s.readInt(QStringLiteral("colorhlwidth"), t.colorhlwidth);
    t.optionsskin = readset(s, QStringLiteral("optionsskin"), skinset::frameoptions);
}

void tqvskin::readtheme(const StatData &d)
{
    author = QStringLiteral("Anonymous");
    version.clear();
    if (d.hasSection(QStringLiteral("Copyright"))) {
        const StatSection &s = d.section(QStringLiteral("Copyright"));
        author = s.readText(QStringLiteral("Creator"), QStringLiteral("Anonymous"));
        version = s.readText(QStringLiteral("Version"));
    }
    if (d.hasSection(QStringLiteral("SystemColors"))) {
        QList<qint32> def(systemcolorcount, qint32(cl_default));
        QList<qint32> c = d.section(QStringLiteral("SystemColors")).readIntArray(QStringLiteral("Colors"), def);
        if (c.size() < systemcolorcount) {
            c.resize(systemcolorcount, 0);
            const quint32 tail[6] = {cl_text, cl_text, cl_selectedtextbackground, cl_selectedtext, cl_gray, cl_gray};
            for (int i = 0; i < 6; ++i)
                c[19 + i] = qint32(tail[i]);
        }
        for (int i = 0; i < systemcolorcount; ++i)
            setsystemcolor(i, quint32(c[i]));
    }
    if (d.hasSection(QStringLiteral("Widget"))) {
        const StatSection &s = d.section(QStringLiteral("Widget"));
        widgetcolor = s.readColor(QStringLiteral("widgetcolor"), widgetcolor);
        captionframecolor = s.readColor(QStringLiteral("captionframecolor"), captionframecolor);
    }
    const char *const fontnames[3] = {"DefaultFont", "MenuFont", "MessageFont"};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::fromLatin1(fontnames[i]);
        if (d.hasSection(n) && d.hasSection(n + sfont))
            readfont(d.section(n + sfont), fonts[i]);
    }

    const auto face = [&](const QString &name) {
        telement &e = element(name);
        if (!d.hasSection(name + sface)) {
            e.face.reset();
            return;
        }
        if (!e.face)
            e.face = std::make_shared<tfacetemplate>();
        readface(d.section(name + sface), {}, *e.face);
    };
    const auto frame = [&](const QString &name) {
        readframe(d, name, element(name), elementinfo(name)->buttonlike);
    };
    const auto framefont = [&](const QString &name) {
        telement &e = element(name);
        if (!e.frame)
            return;
        if (d.hasSection(name + sfont)) {
            if (!e.frame->font)
                e.frame->font = tskinfont{};
            readfont(d.section(name + sfont), *e.frame->font);
        } else {
            e.frame->font.reset();
        }
    };
    const auto both = [&](const QString &name) {
        frame(name);
        face(name);
    };
    const auto withfont = [&](const QString &name) {
        both(name);
        framefont(name);
    };
    const auto buttonsection = [&](const QString &name, quint32 &color, bool reset) {
        if (!d.hasSection(name))
            return;
        if (reset)
            color = cl_default;
        color = d.section(name).readColor(QStringLiteral("buttoncolor"), color);
    };

    withfont(QStringLiteral("GroupBox"));
    if (d.hasSection(QStringLiteral("Edit"))) {
        const StatSection &s = d.section(QStringLiteral("Edit"));
        empty_text = s.readText(QStringLiteral("empty_text"), empty_text);
        empty_color = s.readColor(QStringLiteral("empty_color"), empty_color);
        empty_fontstyle = readset(s, QStringLiteral("empty_fontstyle"), skinset::fontstyle);
        empty_textflags = readset(s, QStringLiteral("empty_textflags"), skinset::textflags);
        empty_textcolor = s.readColor(QStringLiteral("empty_textcolor"), empty_textcolor);
        empty_textcolorbackground = s.readColor(QStringLiteral("empty_textcolorbackground"), empty_textcolorbackground);
    }
    withfont(QStringLiteral("Edit"));
    withfont(QStringLiteral("BooleanEdit"));
    buttonsection(QStringLiteral("Button"), buttoncolor, false);
    both(QStringLiteral("Button"));
    if (d.hasSection(QStringLiteral("Button-Font")))
        readfont(d.section(QStringLiteral("Button-Font")), buttonfont);
    buttonsection(QStringLiteral("DataButton"), databuttoncolor, true);
    both(QStringLiteral("DataButton"));
    withfont(QStringLiteral("Container"));
    buttonsection(QStringLiteral("FrameButton"), framebuttoncolor, true);
    both(QStringLiteral("FrameButton"));
    both(QStringLiteral("StepButton"));
    for (const char *t : {"Toolbar-Horizontal", "Toolbar-Vertical"}) {
        both(QString::fromLatin1(t));
        face(QString::fromLatin1(t) + QStringLiteral("-Item"));
    }
    for (const char *m : {"MainMenu", "MainMenu-Item", "MainMenu-Item-Active", "Mainmenu-Popup",
                          "Mainmenu-Popup-Item", "Mainmenu-Popup-Item-Active", "PopupMenu", "PopupMenu-Item",
                          "PopupMenu-Item-Active"})
        both(QString::fromLatin1(m));
    for (const char *o : {"Horizontal", "Vertical"}) {
        const QString p = QStringLiteral("Scrollbar-") + QString::fromLatin1(o);
        both(p + QStringLiteral("-Button"));
        frame(p + QStringLiteral("-Start"));
        frame(p + QStringLiteral("-End"));
        face(p + QStringLiteral("-Arrow"));
    }
    both(QStringLiteral("TabPage"));
    for (int o = 0; o < 4; ++o) {
        const QString n = QString::fromLatin1(tabbarname(o));
        if (d.hasSection(n)) {
            const StatSection &s = d.section(n);
            tabs[o].shift = s.readInt(QStringLiteral("Shift"), tabs[o].shift);
            tabs[o].color = s.readColor(QStringLiteral("TabColor"), tabs[o].color);
            tabs[o].coloractive = s.readColor(QStringLiteral("TabColorActive"), tabs[o].coloractive);
        }
        both(n);
        both(n + QStringLiteral("-Item"));
        face(n + QStringLiteral("-Item-Active"));
    }
    withfont(QStringLiteral("Grid"));
    for (const char *g : {"Grid-FixRows", "Grid-FixCols", "Grid-DataCols"})
        both(QString::fromLatin1(g));
    if (d.hasSection(QStringLiteral("DisplayWidget"))) {
        const StatSection &s = d.section(QStringLiteral("DisplayWidget"));
        dispcolor = s.readColor(QStringLiteral("Color"), dispcolor);
        dispcaptionframecolor = s.readColor(QStringLiteral("ColorCaptionFrame"), dispcaptionframecolor);
    }
    both(QStringLiteral("DisplayWidget"));
}

// ---------------------------------------------------------------- writing

namespace {

void writefont(StatSection &s, const tskinfont &f)
{
    s.writeText(QStringLiteral("fontname"), f.name);
    s.writeText(QStringLiteral("fontcharset"), f.charset);
    s.writeInt(QStringLiteral("fontwidth"), f.width);
    s.writeInt(QStringLiteral("fontheight"), f.height);
    s.writeColor(QStringLiteral("textcolor"), f.color);
    s.writeColor(QStringLiteral("textcolorbg"), f.colorbackground);
    s.writeColor(QStringLiteral("shadowcolor"), f.shadow_color);
    s.writeInt(QStringLiteral("shadowx"), f.shadow_shiftx);
    s.writeInt(QStringLiteral("shadowy"), f.shadow_shifty);
    s.writeColor(QStringLiteral("glosscolor"), f.gloss_color);
    s.writeInt(QStringLiteral("glossx"), f.gloss_shiftx);
    s.writeInt(QStringLiteral("glossy"), f.gloss_shifty);
    s.writeBool(QStringLiteral("fontfixed"), f.fixed);
    s.writeSet(QStringLiteral("fontstyle"), f.style);
}

void writeface(StatSection &s, const QString &prefix, const tfacetemplate &f)
{
    const auto key = [&prefix](const char *k) {
        return prefix.isEmpty() ? QString::fromLatin1(k) : prefix + '-' + QString::fromLatin1(k);
    };
    if (!f.fade_pos.isEmpty()) {
        s.writeRealArray(key("face_pos"), f.fade_pos);
        QList<qint32> col = f.fade_color;
        col.resize(f.fade_pos.size(), col.isEmpty() ? 0 : col.back());
        s.writeIntArray(key("face_color"), col);
        s.writeInt(key("face_direction"), f.fade_direction);
    }
    if (!f.image.isNull()) {
        writepicture(s, key("face-image"), f.image);
        s.writeSet(key("image-alignment"), f.image_alignment);
        s.writeSet(key("image-options"), f.image_options);
    }
    s.writeSet(key("options"), f.options);
}

void writeframe(StatSection &s, const tframetemplate &t)
{
    s.writeInt(QStringLiteral("framewidth"), t.framewidth);
    s.writeColor(QStringLiteral("colorclient"), t.colorclient);
    s.writeColor(QStringLiteral("colorframe"), t.colorframe);
    s.writeInt(QStringLiteral("levelo"), t.levelo);
    s.writeInt(QStringLiteral("leveli"), t.leveli);
    s.writeColor(QStringLiteral("colorframeactive"), t.colorframeactive);
    s.writeInt(QStringLiteral("framei_left"), t.framei_left);
    s.writeInt(QStringLiteral("framei_top"), t.framei_top);
    s.writeInt(QStringLiteral("framei_right"), t.framei_right);
    s.writeInt(QStringLiteral("framei_bottom"), t.framei_bottom);
    if (t.frameface_list && !t.frameface_list->isEmpty()) {
        s.writeInt(QStringLiteral("frameface_list_count"), int(t.frameface_list->size()));
        s.writeInt(QStringLiteral("frameface_offset"), t.frameface_offset);
        s.writeInt(QStringLiteral("frameface_offset1"), t.frameface_offset1);
        s.writeInt(QStringLiteral("frameface_offsetdisabled"), t.frameface_offsetdisabled);
        s.writeInt(QStringLiteral("frameface_offsetmouse"), t.frameface_offsetmouse);
        s.writeInt(QStringLiteral("frameface_offsetclicked"), t.frameface_offsetclicked);
        s.writeInt(QStringLiteral("frameface_offsetactive"), t.frameface_offsetactive);
        s.writeInt(QStringLiteral("frameface_offsetactivemouse"), t.frameface_offsetactivemouse);
        s.writeInt(QStringLiteral("frameface_offsetactiveclicked"), t.frameface_offsetactiveclicked);
        for (int i = 0; i < t.frameface_list->size(); ++i)
            writeface(s, QStringLiteral("facelist-") + QString::number(i), t.frameface_list->at(i));
    }
    s.writeInt(QStringLiteral("captiondist"), t.captiondist);
    s.writeInt(QStringLiteral("captionoffset"), t.captionoffset);
    s.writeInt(QStringLiteral("extraspace"), t.extraspace);
    s.writeInt(QStringLiteral("imagedist"), t.imagedist);
    s.writeInt(QStringLiteral("imagedisttop"), t.imagedisttop);
    s.writeInt(QStringLiteral("imagedistbottom"), t.imagedistbottom);
    s.writeColor(QStringLiteral("colordkshadow"), t.colordkshadow);
    s.writeColor(QStringLiteral("colorshadow"), t.colorshadow);
    s.writeColor(QStringLiteral("colorlight"), t.colorlight);
    s.writeColor(QStringLiteral("colorhighlight"), t.colorhighlight);
    s.writeInt(QStringLiteral("colordkwidth"), t.colordkwidth);
    s.writeInt(QStringLiteral("colorhlwidth"), t.colorhlwidth);
    s.writeSet(QStringLiteral("optionsskin"), t.optionsskin);
    if (t.frameimage_list) {
        const timagelist &l = *t.frameimage_list;
        QImage strip = l.strip;
        if (strip.isNull()) { // an image list without pictures yet: empty pieces
            strip = QImage(std::max(1, l.count * l.width), std::max(1, l.height), QImage::Format_ARGB32);
            strip.fill(Qt::transparent);
        }
        writepicture(s, QStringLiteral("frame-image"), strip);
        s.writeInt(QStringLiteral("frame-image-count"), l.count);
        s.writeBool(QStringLiteral("frame-image-masked"), l.masked);
        s.writeInt(QStringLiteral("frame-image-width"), l.width);
        s.writeInt(QStringLiteral("frame-image-height"), l.height);
        s.writeInt(QStringLiteral("frame-image-offset"), t.frameimage_offset);
        s.writeInt(QStringLiteral("frame-image-offsetactive"), t.frameimage_offsetactive);
        s.writeInt(QStringLiteral("frame-image-offsetactiveclicked"), t.frameimage_offsetactiveclicked);
        s.writeInt(QStringLiteral("frame-image-offsetclicked"), t.frameimage_offsetclicked);
        s.writeInt(QStringLiteral("frame-image-offsetactivemouse"), t.frameimage_offsetactivemouse);
        s.writeInt(QStringLiteral("frame-image-offsetmouse"), t.frameimage_offsetmouse);
        s.writeInt(QStringLiteral("frame-image-offsetdisabled"), t.frameimage_offsetdisabled);
        s.writeInt(QStringLiteral("frame-image-left"), t.frameimage_left);
        s.writeInt(QStringLiteral("frame-image-right"), t.frameimage_right);
        s.writeInt(QStringLiteral("frame-image-top"), t.frameimage_top);
        s.writeInt(QStringLiteral("frame-image-bottom"), t.frameimage_bottom);
    }
}

} // namespace

void tqvskin::writeelement(StatData &d, const QString &name, const telement &e, bool withfont, bool withface,
                           bool withframe) const
{
    if (withframe && e.frame)
        writeframe(d.addSection(name + sframe), *e.frame);
    if (withface && e.face)
        writeface(d.addSection(name + sface), {}, *e.face);
    if (withfont && e.frame && e.frame->font)
        writefont(d.addSection(name + sfont), *e.frame->font);
}

StatData tqvskin::themedata() const
{
    StatData d;
    StatSection &c = d.addSection(QStringLiteral("Copyright"));
    c.writeText(QStringLiteral("Creator"), author);
    c.writeText(QStringLiteral("Version"), version);
    QList<qint32> sys;
    for (int i = 0; i < systemcolorcount; ++i)
        sys << qint32(systemcolor(i));
    d.addSection(QStringLiteral("SystemColors")).writeIntArray(QStringLiteral("Colors"), sys);
    StatSection &w = d.addSection(QStringLiteral("Widget"));
    w.writeColor(QStringLiteral("widgetcolor"), widgetcolor);
    w.writeColor(QStringLiteral("captionframecolor"), captionframecolor);
    const char *const fontnames[3] = {"DefaultFont", "MenuFont", "MessageFont"};
    for (int i = 0; i < 3; ++i) {
        d.addSection(QString::fromLatin1(fontnames[i]));
        writefont(d.addSection(QString::fromLatin1(fontnames[i]) + sfont), fonts[i]);
    }
    StatSection &ed = d.addSection(QStringLiteral("Edit"));
    ed.writeText(QStringLiteral("empty_text"), empty_text);
    ed.writeColor(QStringLiteral("empty_color"), empty_color);
    ed.writeSet(QStringLiteral("empty_fontstyle"), empty_fontstyle);
    ed.writeSet(QStringLiteral("empty_textflags"), empty_textflags);
    ed.writeColor(QStringLiteral("empty_textcolor"), empty_textcolor);
    ed.writeColor(QStringLiteral("empty_textcolorbackground"), empty_textcolorbackground);
    const auto el = [&](const QString &name) {
        const telementinfo *i = elementinfo(name);
        writeelement(d, name, element(name), i->font, i->face, i->frame);
    };
    el(QStringLiteral("Edit"));
    el(QStringLiteral("BooleanEdit"));
    d.addSection(QStringLiteral("Button")).writeColor(QStringLiteral("buttoncolor"), buttoncolor);
    el(QStringLiteral("Button"));
    writefont(d.addSection(QStringLiteral("Button-Font")), buttonfont);
    d.addSection(QStringLiteral("DataButton")).writeColor(QStringLiteral("buttoncolor"), databuttoncolor);
    el(QStringLiteral("DataButton"));
    el(QStringLiteral("Container"));
    d.addSection(QStringLiteral("FrameButton")).writeColor(QStringLiteral("buttoncolor"), framebuttoncolor);
    el(QStringLiteral("FrameButton"));
    el(QStringLiteral("StepButton"));
    for (const char *n : {"Toolbar-Horizontal", "Toolbar-Horizontal-Item", "Toolbar-Vertical", "Toolbar-Vertical-Item",
                          "GroupBox", "MainMenu", "MainMenu-Item", "MainMenu-Item-Active", "Mainmenu-Popup",
                          "Mainmenu-Popup-Item", "Mainmenu-Popup-Item-Active", "PopupMenu", "PopupMenu-Item",
                          "PopupMenu-Item-Active", "Scrollbar-Horizontal-Button", "Scrollbar-Horizontal-Start",
                          "Scrollbar-Horizontal-End", "Scrollbar-Horizontal-Arrow", "Scrollbar-Vertical-Button",
                          "Scrollbar-Vertical-Start", "Scrollbar-Vertical-End", "Scrollbar-Vertical-Arrow",
                          "TabPage"})
        el(QString::fromLatin1(n));
    for (int o = 0; o < 4; ++o) {
        const QString n = QString::fromLatin1(tabbarname(o));
        StatSection &s = d.addSection(n);
        s.writeInt(QStringLiteral("Shift"), tabs[o].shift);
        s.writeColor(QStringLiteral("TabColor"), tabs[o].color);
        s.writeColor(QStringLiteral("TabColorActive"), tabs[o].coloractive);
        el(n);
        el(n + QStringLiteral("-Item"));
        el(n + QStringLiteral("-Item-Active"));
    }
    for (const char *n : {"Grid", "Grid-FixRows", "Grid-FixCols", "Grid-DataCols"})
        el(QString::fromLatin1(n));
    StatSection &dw = d.addSection(QStringLiteral("DisplayWidget"));
    dw.writeColor(QStringLiteral("Color"), dispcolor);
    dw.writeColor(QStringLiteral("ColorCaptionFrame"), dispcaptionframecolor);
    el(QStringLiteral("DisplayWidget"));
    return d;
}

void tqvskin::savetheme()
{
    if (filename_.isEmpty())
        return;
    themedata().save(filename_);
}

} // namespace kit
