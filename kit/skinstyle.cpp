/*
 * Paints Qt widgets from the active theme and hands them its colours and fonts. Switching the skin
 * on saves the application's palette, fonts and style name, sets the themed ones, installs a proxy
 * style and puts that style on the application as an event filter. From then on polishing a widget
 * sorts it into a kind, and the kind decides the colours, font and theme element it gets; the
 * drawing overrides look up the element again and leave to the base style what the theme does not
 * cover. Dynamic properties on the widget record what it owned beforehand and what the skin added,
 * so that switching off can take back just the skin's share. The saved state must be taken before
 * the first change and put back after the widgets are cleared.
 */
#include "kit/skinstyle.h"

#include "kit/qvskin.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace kit {
using namespace skc;
namespace {

// Holds the rolemask bits of the roles that setrole has set on the widget; removeskin clears
// exactly these from the palette.
const char *const proproles = "zskin_roles";   // palette roles the skin set
// Written once, when applyskin first sees the widget. Its mere presence also marks the widget as
// seen, which is what removeskin tests, so it is written even when the mask is 0.
const char *const propownmask = "zskin_own";   // roles the widget had set itself
const char *const propfont = "zskin_font";     // the skin set the font
// True if the widget had an explicit font before the skin saw it; setskinfont then leaves font and
// font colour alone.
const char *const propownfont = "zskin_ownfont";
// True while the placeholder text of a line edit came from the theme, so a text given by the
// program is not overwritten or cleared.
const char *const propplaceholder = "zskin_placeholder";

// Per-widget switches, read from a dynamic property as a list of osk_ names. A null widget has no
// options, so the drawing code may ask without testing its widget pointer first.
QStringList optionsskin(const QWidget *w) { return w ? w->property("optionsskin").toStringList() : QStringList(); }

bool hasoption(const QWidget *w, const char *o) { return optionsskin(w).contains(QLatin1String(o)); }

// Makes the bit mask for one role in the three colour groups. With N colour roles, role r gives
// the bits r, r + N and r + 2N. The code tests and clears these bits together, so a role belongs
// to the widget or to the skin for the three groups at once.
quint64 rolemask(QPalette::ColorRole role)
{
    quint64 m = 0;
    for (int g = 0; g < 3; ++g)
        m |= quint64(1) << (int(role) + g * int(QPalette::NColorRoles));
    return m;
}

// Gives an invalid QColor for the "no colour" values. Callers rely on that: for setrole an invalid
// colour means "take the role back", elsewhere it means "do not fill".
QColor qcolor(const tqvskin &skin, quint32 c) { return skin.resolve(c, QColor()); }

// Sets (or, with an invalid colour, takes back) a palette role the skin owns
// on the widget; a role the widget set itself stays.
void setrole(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    // One group is enough: if the widget had set this role for even one of its colour groups, the
    // skin keeps off the role altogether.
    const quint64 bit = rolemask(role);
    if (w->property(propownmask).toULongLong() & bit)
        return;
    quint64 ours = w->property(proproles).toULongLong();
    QPalette p = w->palette();
    if (c.isValid()) {
        // Setting a palette makes Qt send change events and repaint, so a colour that is already
        // in place is left as it is. This matters because applyskin runs again for the same widget
        // on polishing and on updateall.
        if ((ours & bit) && p.color(QPalette::Active, role) == c)
            return;
        p.setColor(role, c);
        ours |= bit;
    } else if (ours & bit) {
        // With its resolve bits cleared, the role is no longer explicit on the widget and is
        // inherited again from the parent or the application palette.
        p.setResolveMask(p.resolveMask() & ~bit);
        ours &= ~bit;
    } else {
        // No colour wanted and none set by the skin: palette and bookkeeping stay untouched.
        return;
    }
    w->setProperty(proproles, ours);
    w->setPalette(p);
}

// Lays the theme font over a base font. What the theme leaves empty or 0 comes from the base, and
// the styles can only be switched on here: a bold base stays bold even if the theme does not list
// fs_bold.
QFont skinfont(const tskinfont &f, const QFont &base)
{
    QFont q = base;
    if (!f.name.isEmpty())
        q.setFamily(f.name);
    if (f.height > 0)
        q.setPixelSize(f.height);
    if (f.style.contains(QLatin1String("fs_bold")))
        q.setBold(true);
    if (f.style.contains(QLatin1String("fs_italic")))
        q.setItalic(true);
    if (f.style.contains(QLatin1String("fs_underline")))
        q.setUnderline(true);
    if (f.style.contains(QLatin1String("fs_strikeout")))
        q.setStrikeOut(true);
    if (f.fixed)
        q.setFixedPitch(true);
    return q;
}

// Tells whether the theme says anything about this font. Colour and width do not count, so a theme
// font with nothing but a colour is treated as not set and its colour is not applied by
// setskinfont.
bool fontset(const tskinfont &f) { return !f.name.isEmpty() || f.height > 0 || !f.style.isEmpty() || f.fixed; }

// Gives the widget a theme font and its text colour, or takes an earlier theme font back when f is
// null or says nothing. A font the widget had of its own wins over both.
void setskinfont(QWidget *w, const tskinfont *f, const tqvskin &skin)
{
    if (w->property(propownfont).toBool())
        return;
    const bool ours = w->property(propfont).toBool();
    if (f && fontset(*f)) {
        // The base is the application's font for this widget class, not the widget's current font.
        // Otherwise a second run would build on the earlier theme font, and a bold dropped from
        // the theme would remain.
        w->setFont(skinfont(*f, QApplication::font(w)));
        w->setProperty(propfont, true);
        const QColor tc = qcolor(skin, f->color);
        if (tc.isValid()) {
            // Which of the three text roles a widget draws with depends on its class, so the
            // colour goes into all three. setrole still leaves out the roles the widget owns.
            setrole(w, QPalette::WindowText, tc);
            setrole(w, QPalette::ButtonText, tc);
            setrole(w, QPalette::Text, tc);
        }
    } else if (ours) {
        // A default-constructed QFont has nothing set explicitly, so the widget inherits its font
        // again.
        w->setFont(QFont());
        w->setProperty(propfont, false);
    }
}

// Tells a menu that drops from a menu bar from a free pop-up menu, because the theme has separate
// elements for the two. It first climbs the parent chain, then follows the objects the menu's
// action was added to, calling itself for menus found there. A null widget gives false.
bool undermenubar(const QWidget *w)
{
    for (const QObject *o = w ? w->parent() : nullptr; o; o = o->parent())
        if (qobject_cast<const QMenuBar *>(o))
            return true;
    // A pop-up's parent may be another pop-up of the same bar.
    if (const QMenu *m = qobject_cast<const QMenu *>(w))
        if (const QAction *a = m->menuAction())
            for (const QObject *o : a->associatedObjects())
                if (qobject_cast<const QMenuBar *>(o) || (o != w && undermenubar(qobject_cast<const QWidget *>(o))))
                    return true;
    return false;
}

// Maps rounded and triangular shapes alike. The north shapes fall into the default, which also
// catches a shape unknown here, so the result can be used directly as an index into the four tab
// settings.
int taborientationof(QTabBar::Shape s)
{
    switch (s) {
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth: return tab_bottom;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest: return tab_left;
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast: return tab_right;
    default: return tab_top;
    }
}

// Reduces the style flags to one state; the order of the tests is the priority. A pressed button
// that has the focus and lies under the mouse is "clicked", and a disabled one is "disabled"
// whatever else is set. State_On counts as clicked, so a checked toggle button keeps its pressed
// look.
skinstate buttonstate(const QStyleOption *opt)
{
    const QStyle::State s = opt->state;
    if (!(s & QStyle::State_Enabled))
        return skinstate::disabled;
    if (s & (QStyle::State_Sunken | QStyle::State_On))
        return skinstate::clicked;
    if (s & QStyle::State_MouseOver)
        return skinstate::mouse;
    if (s & QStyle::State_HasFocus)
        return skinstate::active;
    return skinstate::normal;
}

// Names the theme element a kind takes its settings from. Kinds without one give an empty string,
// which callers must test before they ask the skin, since element() raises std::out_of_range for
// an unknown name. The mixed spelling of "MainMenu" and "Mainmenu-Popup" is part of the element
// names.
QString elementfor(skinkind k, const QWidget *w)
{
    switch (k) {
    case skinkind::simplebutton: return QStringLiteral("Button");
    case skinkind::databutton: return QStringLiteral("DataButton");
    case skinkind::framebutton: return QStringLiteral("FrameButton");
    case skinkind::groupbox: return QStringLiteral("GroupBox");
    case skinkind::tabpage: return QStringLiteral("TabPage");
    case skinkind::dataedit: return QStringLiteral("Edit");
    case skinkind::booleanedit: return QStringLiteral("BooleanEdit");
    case skinkind::dispwidget: return QStringLiteral("DisplayWidget");
    case skinkind::grid: return QStringLiteral("Grid");
    case skinkind::container: return QStringLiteral("Container");
    case skinkind::toolbar:
        // Judged by the current size: 30 x 200 is vertical, 200 x 30 horizontal, and a square or a
        // null widget counts as horizontal.
        return w && w->width() < w->height() ? QStringLiteral("Toolbar-Vertical") : QStringLiteral("Toolbar-Horizontal");
    case skinkind::mainmenu: return QStringLiteral("MainMenu");
    case skinkind::popupmenu: return undermenubar(w) ? QStringLiteral("Mainmenu-Popup") : QStringLiteral("PopupMenu");
    default: return {};
    }
}

} // namespace

// The texts are indexed by the enum value, so their order must follow the enum. These are also the
// words accepted in the "skinkind" property; renaming one changes what a widget may ask for.
const char *skinkindname(skinkind k)
{
    static const char *const names[] = {"none",       "widget",      "groupbox", "simplebutton", "databutton",
                                        "framebutton", "tabbar",     "tabpage",  "toolbar",      "edit",
                                        "dispwidget", "dataedit",    "booleanedit", "mainmenu",  "popupmenu",
                                        "grid",       "scrollbar",   "slider",   "container"};
    return names[int(k)];
}

// Decides what a widget is for the skin. An explicit "skinkind" property wins, then the class
// counts, and last the place in the widget tree. The order of the class tests matters: menus, for
// example, are windows too and must be caught before the window test at the end.
skinkind skinkindof(const QWidget *w)
{
    if (!w)
        return skinkind::none;
    const QString named = w->property("skinkind").toString();
    // The search runs up to container, which therefore has to stay the last kind. A word that is
    // no kind falls through to the class tests; "databuttons", used below on a parent, is such a
    // word.
    if (!named.isEmpty())
        for (int k = 0; k <= int(skinkind::container); ++k)
            if (named == QLatin1String(skinkindname(skinkind(k))))
                return skinkind(k);
    const QWidget *parent = w->parentWidget();
    if (qobject_cast<const QMenu *>(w))
        return skinkind::popupmenu;
    if (qobject_cast<const QMenuBar *>(w))
        return skinkind::mainmenu;
    if (qobject_cast<const QToolButton *>(w)) {
        // The mark sits on the parent, so a group of tool buttons becomes data buttons without a
        // property on each button.
        if (parent && parent->property("skinkind").toString() == QLatin1String("databuttons"))
            return skinkind::databutton;
        // Buttons in a toolbar or a tab bar are not treated as push buttons: they get the plain
        // widget colour, and in a toolbar they are painted with the toolbar item elements by
        // drawPrimitive.
        if (qobject_cast<const QToolBar *>(parent) || qobject_cast<const QTabBar *>(parent))
            return skinkind::widget;
        // Buttons embedded in an edit or a spin box belong to its frame and follow the
        // "FrameButton" settings.
        if (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QLineEdit *>(parent))
            return skinkind::framebutton;
        return skinkind::simplebutton;
    }
    if (qobject_cast<const QPushButton *>(w))
        return skinkind::simplebutton;
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return skinkind::booleanedit;
    if (qobject_cast<const QGroupBox *>(w))
        return skinkind::groupbox;
    if (qobject_cast<const QTabBar *>(w))
        return skinkind::tabbar;
    if (qobject_cast<const QToolBar *>(w))
        return skinkind::toolbar;
    if (qobject_cast<const QScrollBar *>(w))
        return skinkind::scrollbar;
    if (qobject_cast<const QSlider *>(w))
        return skinkind::slider;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w))
        return skinkind::dataedit;
    // A header is an item view by inheritance, but its sections are painted from elements of their
    // own in drawControl, so it must not count as a grid.
    if (qobject_cast<const QAbstractItemView *>(w) && !qobject_cast<const QHeaderView *>(w))
        return skinkind::grid;
    // A label with a frame shows a value like a display; a label without one is plain text.
    if (const QLabel *l = qobject_cast<const QLabel *>(w))
        return l->frameShape() != QFrame::NoFrame ? skinkind::dispwidget : skinkind::widget;
    if (qobject_cast<const QLCDNumber *>(w))
        return skinkind::dispwidget;
    // QTabWidget keeps its pages in an internal stacked widget, so a page is recognised by its
    // grandparent. Pages of a stacked widget used on its own do not match.
    if (parent && qobject_cast<const QStackedWidget *>(parent) && qobject_cast<const QTabWidget *>(parent->parentWidget()))
        return skinkind::tabpage;
    // The docked form is tested by class name, which needs no header of it here. Once docked it is
    // no longer a window, yet it keeps the container look.
    if (w->isWindow() || w->inherits("kit::DockForm"))
        return skinkind::container;
    return skinkind::widget;
}

// ---------------------------------------------------------------- painting

void paintface(QPainter *p, const QRect &r, const tfacetemplate &face, const tqvskin &skin)
{
    // An empty rectangle would give a gradient without length and an image without size.
    if (r.isEmpty())
        return;
    p->save();
    const int n = int(face.fade_pos.size());
    if (n > 0 && face.fade_direction != gd_none) {
        // The gradient runs from a to b. QRect::right() and bottom() name the last pixel inside,
        // hence the + 1: for a rectangle at 0 with width 100, right() is 99 and the gradient ends
        // at 100.
        QPointF a, b;
        switch (face.fade_direction) {
        case gd_up: a = QPointF(r.left(), r.bottom() + 1); b = QPointF(r.left(), r.top()); break;
        case gd_left: a = QPointF(r.right() + 1, r.top()); b = QPointF(r.left(), r.top()); break;
        case gd_down: a = QPointF(r.left(), r.top()); b = QPointF(r.left(), r.bottom() + 1); break;
        default: a = QPointF(r.left(), r.top()); b = QPointF(r.right() + 1, r.top()); break;
        }
        QLinearGradient g(a, b);
        for (int i = 0; i < n; ++i) {
            // A position without a colour of its own, or with a colour that means "not set",
            // becomes a transparent stop and lets the background show through. Clamping keeps the
            // position in the range QGradient accepts.
            const quint32 c = i < face.fade_color.size() ? quint32(face.fade_color[i]) : cl_default;
            g.setColorAt(qBound(0.0, face.fade_pos[i], 1.0), skin.resolve(c, QColor(Qt::transparent)));
        }
        p->fillRect(r, g);
    } else if (n > 0) {
        // Reached only with gd_none: no gradient, the first colour fills the whole area.
        p->fillRect(r, skin.resolve(quint32(face.fade_color.value(0, qint32(cl_default))), Qt::transparent));
    }
    if (!face.image.isNull()) {
        QImage img = face.image;
        if (face.image_alignment.contains(QLatin1String("al_grayed")) || face.image_options.contains(QLatin1String("bmo_gray")))
            img = img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
        const QStringList &al = face.image_alignment;
        if (al.contains(QLatin1String("al_tiled"))) {
            p->fillRect(r, QBrush(QPixmap::fromImage(img)));
        } else if (al.contains(QLatin1String("al_fit"))) {
            // Scales to the whole rectangle without keeping the proportions.
            p->drawImage(r, img);
        } else {
            // Stretching comes before the alignment, because the position depends on the final
            // size. For a width of 100, an image 40 wide lies at x offset 30 when centred and 60
            // when right-aligned; stretched in x it is 100 wide and both offsets become 0.
            QSize s = img.size();
            if (al.contains(QLatin1String("al_stretchx")))
                s.setWidth(r.width());
            if (al.contains(QLatin1String("al_stretchy")))
                s.setHeight(r.height());
            int x = r.left(), y = r.top();
            if (al.contains(QLatin1String("al_xcentered")))
                x = r.left() + (r.width() - s.width()) / 2;
            else if (al.contains(QLatin1String("al_right")))
                x = r.right() + 1 - s.width();
            if (al.contains(QLatin1String("al_ycentered")))
                y = r.top() + (r.height() - s.height()) / 2;
            else if (al.contains(QLatin1String("al_bottom")))
                y = r.bottom() + 1 - s.height();
            // An image larger than the area gets a negative offset when centred or right-aligned,
            // such as (100 - 140) / 2 = -20, and would paint over its surroundings without the
            // clip.
            p->setClipRect(r);
            p->drawImage(QRect(QPoint(x, y), s), img);
        }
    }
    p->restore();
}

// Picks the face for a state from the frame's face list, else the element's single face; null if
// there is neither. The state offsets are plain indexes with 0 as default, so a state without a
// setting uses the first face of the list. The pointer leads into the theme's own data and is good
// only while that element stays unchanged.
const tfacetemplate *stateface(const telement &e, skinstate state)
{
    if (e.frame && e.frame->frameface_list && !e.frame->frameface_list->isEmpty()) {
        const tframetemplate &t = *e.frame;
        int i = t.frameface_offset;
        switch (state) {
        case skinstate::active: i = t.frameface_offsetactive; break;
        case skinstate::mouse: i = t.frameface_offsetmouse; break;
        case skinstate::clicked: i = t.frameface_offsetclicked; break;
        case skinstate::disabled: i = t.frameface_offsetdisabled; break;
        default: break;
        }
        // An offset outside the list is not an error; the element's own face serves instead.
        if (i >= 0 && i < t.frameface_list->size())
            return &t.frameface_list->at(i);
    }
    return e.face.get();
}

// Paints a frame from the outside in and returns the rectangle left for the content. The working
// rectangle shrinks with each layer: images, outer bevel, line, inner bevel, and last the extra
// inner margins.
QRect paintframe(QPainter *p, const QRect &r, const tframetemplate &t, const tqvskin &skin, skinstate state,
                 bool focused)
{
    QRect in = r;
    p->save();
    const QPalette pal = QApplication::palette();
    // Nine-slice frame images: the pieces of the state, else of the normal state.
    if (t.frameimage_list && t.frameimage_list->count >= 8 && t.frameimage_list->width > 0) {
        const timagelist &l = *t.frameimage_list;
        // Unlike the face offsets, 0 for a state here means "no pictures of its own", and the
        // normal state's pictures are used.
        int off = t.frameimage_offset;
        switch (state) {
        case skinstate::active: off = t.frameimage_offsetactive ? t.frameimage_offsetactive : off; break;
        case skinstate::mouse: off = t.frameimage_offsetmouse ? t.frameimage_offsetmouse : off; break;
        case skinstate::clicked: off = t.frameimage_offsetclicked ? t.frameimage_offsetclicked : off; break;
        case skinstate::disabled: off = t.frameimage_offsetdisabled ? t.frameimage_offsetdisabled : off; break;
        default: break;
        }
        // A frame needs eight pictures in a row. With 16 in the strip an offset of 8 still fits (8
        // + 8 = 16), while 9 does not; then no pictures are drawn and the rectangle is not reduced
        // for them.
        if (off + 8 <= l.count) {
            const int w = l.width, h = l.height;
            const QImage tl = l.piece(off), le = l.piece(off + 1), bl = l.piece(off + 2), bo = l.piece(off + 3),
                         br = l.piece(off + 4), ri = l.piece(off + 5), tr = l.piece(off + 6), to = l.piece(off + 7);
            const int x0 = r.left(), y0 = r.top(), x1 = r.right() + 1, y1 = r.bottom() + 1;
            // The corners keep their natural size and the edges are stretched between them. With
            // pieces 8 wide in a rectangle 100 wide, the top edge starts at 8 and is drawn 84
            // wide.
            p->drawImage(QRect(x0, y0, w, h), tl);
            p->drawImage(QRect(x1 - w, y0, w, h), tr);
            p->drawImage(QRect(x0, y1 - h, w, h), bl);
            p->drawImage(QRect(x1 - w, y1 - h, w, h), br);
            // If the two corners already fill the width, nothing is left between them and the edge
            // would get a width of zero or less. The same holds for the height below.
            if (x1 - x0 > 2 * w) {
                p->drawImage(QRect(x0 + w, y0, x1 - x0 - 2 * w, h), to);
                p->drawImage(QRect(x0 + w, y1 - h, x1 - x0 - 2 * w, h), bo);
            }
            if (y1 - y0 > 2 * h) {
                p->drawImage(QRect(x0, y0 + h, w, y1 - y0 - 2 * h), le);
                p->drawImage(QRect(x1 - w, y0 + h, w, y1 - y0 - 2 * h), ri);
            }
            in = r.adjusted(t.frameimage_left, t.frameimage_top, -t.frameimage_right, -t.frameimage_bottom);
        }
    }
    // Outer bevel, frame line, inner bevel.
    const auto bevel = [&](int level) {
        // The sign gives the direction and the amount the number of one-pixel rings. A level of 2
        // draws two raised rings with light at the top and left; -2 swaps the colours and looks
        // sunken.
        if (level == 0)
            return;
        // Bounds the rings whatever number the theme holds; the loop also ends early once the
        // rectangle is too small for another ring.
        const int n = std::min(std::abs(level), 20);
        // Looked up in three steps: the colour of this frame, the theme's general colour, then the
        // application palette.
        QColor light = skin.resolve(t.colorhighlight, skin.resolve(cl_highlight, pal.color(QPalette::Light)));
        QColor dark = skin.resolve(t.colorshadow, skin.resolve(cl_shadow, pal.color(QPalette::Dark)));
        if (level < 0)
            std::swap(light, dark);
        for (int i = 0; i < n && in.width() > 2 && in.height() > 2; ++i) {
            p->setPen(light);
            p->drawLine(in.topLeft(), in.topRight());
            p->drawLine(in.topLeft(), in.bottomLeft());
            p->setPen(dark);
            p->drawLine(in.bottomLeft(), in.bottomRight());
            p->drawLine(in.topRight(), in.bottomRight());
            in.adjust(1, 1, -1, -1);
        }
    };
    bevel(t.levelo);
    if (t.framewidth > 0) {
        // If a focused frame has no usable active colour, the lookup goes on with the normal frame
        // colour, then the theme's dark shadow, then the palette. There is always a colour to draw
        // the line with.
        QColor fc = skin.resolve(focused ? t.colorframeactive : t.colorframe, QColor());
        if (!fc.isValid())
            fc = skin.resolve(t.colorframe, skin.resolve(cl_dkshadow, pal.color(QPalette::Shadow)));
        const int fw = std::min(t.framewidth, 50);
        for (int i = 0; i < fw && in.width() > 1 && in.height() > 1; ++i) {
            p->setPen(fc);
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
            // height, hence the -1 on both.
            p->drawRect(in.adjusted(0, 0, -1, -1));
            in.adjust(1, 1, -1, -1);
        }
    }
    bevel(t.leveli);
    // The client colour is filled before the inner margins are taken off, so the margins show it
    // too. If it resolves to no colour, the inside stays as it was painted before.
    const QColor client = skin.resolve(t.colorclient, QColor());
    if (client.isValid())
        p->fillRect(in, client);
    // These margins draw nothing; they only make the returned rectangle smaller.
    in.adjust(t.framei_left, t.framei_top, -t.framei_right, -t.framei_bottom);
    p->restore();
    return in;
}

// ---------------------------------------------------------------- applying

void applyskin(tqvskin &skin, QWidget *w)
{
    // Gives one widget its theme colours, font and empty text. It may run repeatedly on the same
    // widget: each step replaces or takes back the result of the earlier run and leaves alone what
    // the widget owned.
    if (!w)
        return;
    // What the widget had of its own before the skin first saw it.
    if (!w->property(propownmask).isValid()) {
        // Must happen before the first setrole or setFont below, since afterwards the skin's
        // settings would look like the widget's own. The attribute test leaves out masks that did
        // not come from an explicit palette. Later runs, also after the skin was off, keep this
        // first record.
        w->setProperty(propownmask, w->testAttribute(Qt::WA_SetPalette) ? quint64(w->palette().resolveMask()) : quint64(0));
        w->setProperty(propownfont, w->testAttribute(Qt::WA_SetFont));
    }
    const QStringList opts = optionsskin(w);
    if (opts.contains(QLatin1String("osk_noskin")))
        return;
    const skinkind k = skinkindof(w);
    if (k == skinkind::none)
        return;
    const bool button = k == skinkind::simplebutton || k == skinkind::databutton || k == skinkind::framebutton;
    // Buttons are coloured through the Button role, other kinds through the Window role.
    const QPalette::ColorRole role = button ? QPalette::Button : QPalette::Window;

    // The widget step: the caption-frame colour for captioned group boxes
    // (or on request), else the widget colour.
    QColor c;
    // With this option c stays invalid, so setrole below takes back a colour the skin gave
    // earlier.
    if (!opts.contains(QLatin1String("osk_framebuttononly"))) {
        bool caption = opts.contains(QLatin1String("osk_colorcaptionframe"));
        // A group box counts as captioned when it has a title, unless osk_nocolorcaptionframe
        // forbids it. osk_colorcaptionframe asks for the caption colour on a widget of another
        // kind as well.
        if (!caption && !opts.contains(QLatin1String("osk_nocolorcaptionframe")))
            if (const QGroupBox *g = qobject_cast<const QGroupBox *>(w))
                caption = !g->title().isEmpty();
        quint32 wc = caption ? skin.captionframecolor : skin.widgetcolor;
        // Displays have a pair of colours of their own; one that is cl_default leaves the general
        // widget colour in force.
        if (k == skinkind::dispwidget) {
            const quint32 dc = caption ? skin.dispcaptionframecolor : skin.dispcolor;
            if (dc != cl_default)
                wc = dc;
        }
        // Sliders and menus do not take the widget colour, so c stays invalid for them.
        if (k != skinkind::slider && k != skinkind::mainmenu && k != skinkind::popupmenu)
            c = qcolor(skin, wc);
        // The button colours are a fallback. With a widget colour of 0x00F0F0F0 and a button
        // colour of 0x00C0C0C0 a button gets F0F0F0; the button colour counts once the widget
        // colour resolves to nothing.
        if (!c.isValid()) {
            if (k == skinkind::simplebutton)
                c = qcolor(skin, skin.buttoncolor);
            else if (k == skinkind::databutton)
                c = qcolor(skin, skin.databuttoncolor);
            else if (k == skinkind::framebutton)
                c = qcolor(skin, skin.framebuttoncolor);
        }
    }
    // Also called with an invalid colour, which removes what an earlier theme had set.
    setrole(w, role, c);

    // Fonts
    const tskinfont *f = nullptr;
    // Real push buttons use the theme's button font; tool buttons of the same kind go on to the
    // font in the "Button" element.
    if (k == skinkind::simplebutton && qobject_cast<QPushButton *>(w))
        f = &skin.buttonfont;
    else if (const QString el = elementfor(k, w); !el.isEmpty()) {
        const telement &e = skin.element(el);
        // Points into the skin's own data and is used only during this call. If no font is found,
        // f stays null and setskinfont removes an earlier theme font.
        if (e.frame && e.frame->font)
            f = &*e.frame->font;
    }
    // Menu fonts are set for the whole class by updateall, so they are not set on the single menu
    // here.
    if (k != skinkind::mainmenu && k != skinkind::popupmenu)
        setskinfont(w, f, skin);

    // Edits: the empty text and its colour.
    if (k == skinkind::dataedit) {
        if (QLineEdit *le = qobject_cast<QLineEdit *>(w)) {
            const bool ours = w->property(propplaceholder).toBool();
            // The theme's text goes in only where there was none or where the present one came
            // from the theme. An empty theme text thereby also clears an earlier theme text and
            // resets the mark.
            if (le->placeholderText().isEmpty() || ours) {
                le->setPlaceholderText(skin.empty_text);
                w->setProperty(propplaceholder, !skin.empty_text.isEmpty());
            }
        }
        // Applies to the other edit kinds as well, not just to line edits. If the theme has no
        // such colour, the role falls back to the application palette that updateall filled.
        setrole(w, QPalette::PlaceholderText, qcolor(skin, skin.empty_textcolor));
    }
    // Grids: the grid-line and header colours of the theme's user colours.
    if (k == skinkind::grid)
        setrole(w, QPalette::AlternateBase, qcolor(skin, cl_zebra));
    // Containers with a face and every widget the style paints by state
    // are repainted on hover.
    if (button || k == skinkind::booleanedit || k == skinkind::tabbar || k == skinkind::scrollbar)
        w->setAttribute(Qt::WA_Hover, true);
    // Called last, so that the handler sees the finished widget and can change it. It runs again
    // each time the skin is applied and must stand being called repeatedly.
    if (skin.onafterupdate)
        skin.onafterupdate(w);
}

// Undoes applyskin from the marks on the widget. The marks are reset on the way, so a second call
// changes nothing; that happens on deactivation, which clears the widgets itself before the style
// change unpolishes them. The record of what the widget owned stays for the next activation.
void removeskin(QWidget *w)
{
    if (!w || !w->property(propownmask).isValid())
        return;
    const quint64 ours = w->property(proproles).toULongLong();
    if (ours) {
        QPalette p = w->palette();
        // Only the skin's roles become inherited again; roles the widget set itself keep their
        // bits and colours.
        p.setResolveMask(p.resolveMask() & ~ours);
        w->setProperty(proproles, quint64(0));
        w->setPalette(p);
    }
    if (w->property(propfont).toBool()) {
        w->setFont(QFont());
        w->setProperty(propfont, false);
    }
    if (w->property(propplaceholder).toBool()) {
        if (QLineEdit *le = qobject_cast<QLineEdit *>(w))
            le->setPlaceholderText(QString());
        w->setProperty(propplaceholder, false);
    }
}

// ---------------------------------------------------------------- the style

tskinstyle::tskinstyle(tqvskin *skin, QStyle *base) : QProxyStyle(base), skin_(skin) {}

// The base style goes first so that the theme's settings are laid over its changes and not the
// other way round. Widgets created while the skin is active get their look here.
void tskinstyle::polish(QWidget *w)
{
    QProxyStyle::polish(w);
    if (skin_ && skin_->active())
        applyskin(*skin_, w);
}

// The reverse order of polish: the skin's share comes off first, then the base style undoes its
// own.
void tskinstyle::unpolish(QWidget *w)
{
    removeskin(w);
    QProxyStyle::unpolish(w);
}

namespace {

// Tells whether the widget allows a part of the skin; `no` names the option that forbids just this
// part. The two general options forbid it as well, and a null widget allows it.
bool skinned(const QWidget *w, const char *no)
{
    const QStringList o = optionsskin(w);
    return !o.contains(QLatin1String("osk_noskin")) && !o.contains(QLatin1String(no))
        && !o.contains(QLatin1String("osk_framebuttononly"));
}

// Paints an element's face and frame into r; false when it has neither
// (the base style then paints).
bool paintelement(QPainter *p, const QRect &r, const telement &e, const tqvskin &skin, skinstate state,
                  const QWidget *w, bool focused = false, const tfacetemplate *face = nullptr)
{
    // A face passed in replaces the choice by state. The active tab uses this to combine its own
    // face with the frame of the normal tab item.
    const tfacetemplate *f = face ? face : stateface(e, state);
    const bool doface = f && skinned(w, "osk_noface");
    const bool doframe = e.frame && skinned(w, "osk_noframe");
    if (!doface && !doframe)
        return false;
    QRect in = r;
    // A frame with a client colour fills its inside and would cover the face, so it is painted
    // first. Without a client colour the frame comes after the face, which keeps its lines and
    // pictures visible on top.
    if (doframe && e.frame->colorclient != cl_default)
        in = paintframe(p, r, *e.frame, skin, state, focused);
    // The face stays clear of the frame line: with a frame width of 2, a 100 x 30 rectangle leaves
    // 96 x 26 for it. A negative width counts as 0 and must not enlarge the face beyond the
    // rectangle.
    if (doface)
        paintface(p, doframe ? r.adjusted(std::max(0, e.frame->framewidth), std::max(0, e.frame->framewidth),
                                          -std::max(0, e.frame->framewidth), -std::max(0, e.frame->framewidth))
                             : r,
                  *f, skin);
    if (doframe && e.frame->colorclient == cl_default)
        paintframe(p, r, *e.frame, skin, state, focused);
    return true;
}

} // namespace

// A case that has painted the part returns; one that finds nothing in the theme breaks out and
// lets the base style draw at the end. A theme with a few elements therefore still gives complete
// widgets.
void tskinstyle::drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const
{
    if (!skin_ || !skin_->active() || hasoption(w, "osk_noskin"))
        return QProxyStyle::drawPrimitive(pe, opt, p, w);
    const tqvskin &s = *skin_;
    const bool focus = opt->state & State_HasFocus;
    switch (pe) {
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel: {
        const skinkind k = skinkindof(w);
        const QString el = k == skinkind::databutton ? QStringLiteral("DataButton")
                         : k == skinkind::framebutton ? QStringLiteral("FrameButton")
                                                      : QStringLiteral("Button");
        if (paintelement(p, opt->rect, s.element(el), s, buttonstate(opt), w, focus))
            return;
        break;
    }
    case PE_PanelButtonTool: {
        const skinkind k = skinkindof(w);
        const QWidget *parent = w ? w->parentWidget() : nullptr;
        if (const QToolBar *tb = qobject_cast<const QToolBar *>(parent)) {
            const telement &e = s.element(tb->orientation() == Qt::Vertical ? QStringLiteral("Toolbar-Vertical-Item")
                                                                            : QStringLiteral("Toolbar-Horizontal-Item"));
            // Toolbar items show a face only while hovered, pressed or checked; at rest the base
            // style draws them. The element's frame plays no part here.
            if (e.face && (opt->state & (State_MouseOver | State_Sunken | State_On))) {
                paintface(p, opt->rect, *e.face, s);
                return;
            }
            break;
        }
        const QString el = k == skinkind::databutton ? QStringLiteral("DataButton")
                         : k == skinkind::framebutton ? QStringLiteral("FrameButton")
                                                      : QStringLiteral("Button");
        if (paintelement(p, opt->rect, s.element(el), s, buttonstate(opt), w, focus))
            return;
        break;
    }
    case PE_PanelLineEdit:
    case PE_FrameLineEdit: {
        if (w && qobject_cast<const QAbstractSpinBox *>(w->parentWidget()))
            break; // the spin box paints its own frame
        const telement &e = s.element(QStringLiteral("Edit"));
        if (pe == PE_PanelLineEdit) {
            const skinstate st = !(opt->state & State_Enabled) ? skinstate::disabled
                               : focus                         ? skinstate::active
                                                               : skinstate::normal;
            if (e.face || e.frame) {
                // The face may be transparent or missing and the frame may leave its inside open,
                // so the edit's normal background has to be there first.
                p->fillRect(opt->rect, opt->palette.brush(QPalette::Base));
                if (paintelement(p, opt->rect, e, s, st, w, focus))
                    return;
            }
        } else if (e.frame) {
            // Asked for the frame alone, so no face is painted; it would cover what already lies
            // inside.
            paintframe(p, opt->rect, *e.frame, s, focus ? skinstate::active : skinstate::normal, focus);
            return;
        }
        break;
    }
    case PE_FrameGroupBox: {
        if (paintelement(p, opt->rect, s.element(QStringLiteral("GroupBox")), s, skinstate::normal, w))
            return;
        break;
    }
    case PE_FrameTabWidget: {
        if (paintelement(p, opt->rect, s.element(QStringLiteral("TabPage")), s, skinstate::normal, w))
            return;
        break;
    }
    case PE_PanelToolBar: {
        // Narrower than high is vertical; a square toolbar is horizontal.
        const bool vert = opt->rect.width() < opt->rect.height();
        if (paintelement(p, opt->rect, s.element(vert ? QStringLiteral("Toolbar-Vertical") : QStringLiteral("Toolbar-Horizontal")),
                         s, skinstate::normal, w))
            return;
        break;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
        const QString el = undermenubar(w) ? QStringLiteral("Mainmenu-Popup") : QStringLiteral("PopupMenu");
        const telement &e = s.element(el);
        if (pe == PE_PanelMenu && paintelement(p, opt->rect, e, s, skinstate::normal, w))
            return;
        // The panel takes face and frame together, the separate frame request the frame alone,
        // because a face painted now would lie over the panel.
        if (pe == PE_FrameMenu && e.frame) {
            paintframe(p, opt->rect, *e.frame, s, skinstate::normal);
            return;
        }
        break;
    }
    case PE_PanelMenuBar: {
        if (paintelement(p, opt->rect, s.element(QStringLiteral("MainMenu")), s, skinstate::normal, w))
            return;
        break;
    }
    case PE_Frame: {
        if (skinkindof(w) == skinkind::dispwidget) {
            const telement &e = s.element(QStringLiteral("DisplayWidget"));
            if (paintelement(p, opt->rect, e, s, skinstate::normal, w))
                return;
        } else if (skinkindof(w) == skinkind::grid) {
            const telement &e = s.element(QStringLiteral("Grid"));
            // A grid gets just its frame here. Its face is painted on the viewport by eventFilter.
            if (e.frame && skinned(w, "osk_noframe")) {
                paintframe(p, opt->rect, *e.frame, s, focus ? skinstate::active : skinstate::normal, focus);
                return;
            }
        }
        break;
    }
    case PE_IndicatorCheckBox: {
        const telement &e = s.element(QStringLiteral("BooleanEdit"));
        const skinstate st = buttonstate(opt);
        // buttonstate reports a checked box as clicked, which would give it a pressed look for as
        // long as it is checked. It is therefore painted as normal, and the mark below shows the
        // check.
        if (paintelement(p, opt->rect, e, s, st == skinstate::clicked ? skinstate::normal : st, w, focus)) {
            if (opt->state & (State_On | State_NoChange)) {
                p->save();
                p->setRenderHint(QPainter::Antialiasing);
                // The stroke grows with the box but stays at least 1.5 wide: a box 14 wide gives
                // 2.0, one 7 wide would give 1.0 and gets 1.5.
                QPen pen(opt->palette.color(QPalette::Text), std::max(1.5, opt->rect.width() / 7.0));
                p->setPen(pen);
                // The base style is skipped, so the mark is drawn here: a bar for the partly
                // checked state, else a tick. In a 14 x 14 box at 0,0 the tick runs from (3, 7)
                // through (6.2, 11) to (11, 3).
                const QRectF r = QRectF(opt->rect).adjusted(3, 3, -3, -3);
                if (opt->state & State_NoChange)
                    p->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
                else
                    p->drawPolyline(QPolygonF({QPointF(r.left(), r.center().y()),
                                               QPointF(r.left() + r.width() * 0.4, r.bottom()),
                                               QPointF(r.right(), r.top())}));
                p->restore();
            }
            return;
        }
        break;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
}

// Works like drawPrimitive: what the theme does not cover ends in the base style's drawing.
// Options of an unexpected type fail the cast and take the same way.
void tskinstyle::drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p, const QWidget *w) const
{
    if (!skin_ || !skin_->active() || hasoption(w, "osk_noskin"))
        return QProxyStyle::drawControl(ce, opt, p, w);
    const tqvskin &s = *skin_;
    switch (ce) {
    case CE_TabBarTabShape: {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(opt);
        if (!tab)
            break;
        const int o = taborientationof(tab->shape);
        const QString bar = QString::fromLatin1(tabbarname(o));
        const bool selected = tab->state & State_Selected;
        const telement &item = s.element(bar + QStringLiteral("-Item"));
        const telement &activeitem = s.element(bar + QStringLiteral("-Item-Active"));
        QRect r = tab->rect;
        const ttabcolors &tc = s.tabs[o];
        // -100 means that no shift is set. Only unselected tabs are shifted, so that the selected
        // one stands out.
        if (!selected && tc.shift != -100) {
            // The shift moves the edge away from the page. A tab at the top, 24 high, with a shift
            // of 3 starts 3 lower and is 21 high; a negative shift makes it larger instead. The
            // limits keep odd theme values from deforming the tab.
            const int sh = qBound(-20, tc.shift, 20);
            if (o == tab_top)
                r.adjust(0, sh, 0, 0);
            else if (o == tab_bottom)
                r.adjust(0, 0, 0, -sh);
            else if (o == tab_left)
                r.adjust(sh, 0, 0, 0);
            else
                r.adjust(0, 0, -sh, 0);
        }
        const QColor fill = qcolor(s, selected ? tc.coloractive : tc.color);
        if (fill.isValid())
            p->fillRect(r, fill);
        // The active element supplies the face alone; without one the selected tab uses the normal
        // item's face. The frame is the normal item's in both cases.
        const tfacetemplate *face = selected && activeitem.face ? activeitem.face.get() : item.face.get();
        if (face || item.frame) {
            paintelement(p, r, item, s, selected ? skinstate::active : skinstate::normal, w, false, face);
            return;
        }
        // A colour alone also counts as a look: the base style would paint over it.
        if (fill.isValid())
            return;
        break;
    }
    case CE_HeaderSection: {
        const auto *h = qstyleoption_cast<const QStyleOptionHeader *>(opt);
        if (!h)
            break;
        // A horizontal header is the fixed row at the top of a grid and a vertical one the fixed
        // column at its side, hence the crossed names.
        const telement &e = s.element(h->orientation == Qt::Horizontal ? QStringLiteral("Grid-FixRows")
                                                                        : QStringLiteral("Grid-FixCols"));
        if (paintelement(p, opt->rect, e, s, (opt->state & State_Sunken) ? skinstate::clicked : skinstate::normal, w))
            return;
        break;
    }
    case CE_MenuBarItem:
    case CE_MenuItem: {
        const bool bar = ce == CE_MenuBarItem;
        const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opt);
        if (!mi || mi->menuItemType == QStyleOptionMenuItem::Separator)
            break;
        // An open bar item is reported as sunken, so both flags count there, and a disabled bar
        // item is not shown as selected. In a pop-up the selected flag alone decides.
        const bool selected = bar ? (opt->state & (State_Selected | State_Sunken)) && (opt->state & State_Enabled)
                                  : (opt->state & State_Selected);
        const QString base = bar ? QStringLiteral("MainMenu-Item")
                           : undermenubar(w) ? QStringLiteral("Mainmenu-Popup-Item")
                                             : QStringLiteral("PopupMenu-Item");
        const telement &e = s.element(selected ? base + QStringLiteral("-Active") : base);
        const telement &barface = s.element(QStringLiteral("MainMenu"));
        // Tested with the element for the current state: a selected item whose "-Active" element
        // is empty shows the bar's face too.
        if (bar && !e.face && !e.frame && barface.face) {
            // An item without a look of its own shows the bar's face.
            paintface(p, opt->rect, *barface.face, s);
            p->save();
            const QColor tc = qcolor(s, cl_user0);
            p->setPen(!(opt->state & State_Enabled) ? opt->palette.color(QPalette::Disabled, QPalette::ButtonText)
                      : tc.isValid()                ? tc
                                                    : opt->palette.color(QPalette::ButtonText));
            p->drawText(opt->rect, Qt::AlignCenter | Qt::TextShowMnemonic, mi->text);
            p->restore();
            return;
        }
        if (e.face || e.frame) {
            // The item's background from the element, its text and marks
            // from the base style over it.
            QStyleOptionMenuItem copy = *mi;
            paintelement(p, opt->rect, e, s, selected ? skinstate::active : skinstate::normal, w);
            // Without the selected flags the base style does not paint its own highlight over the
            // element's background.
            copy.state &= ~(State_Selected | State_Sunken);
            if (bar) {
                // The base style fills the bar item; draw the text only.
                p->save();
                // The text colour comes from the theme's user colours: cl_user0 for a normal item,
                // the next one for a selected item.
                const QColor tc = qcolor(s, selected ? cl_user + 1 : cl_user0);
                p->setPen(tc.isValid() ? tc : opt->palette.color(QPalette::ButtonText));
                p->drawText(opt->rect, Qt::AlignCenter | Qt::TextShowMnemonic, mi->text);
                p->restore();
                return;
            }
            // Makes the base style's background fills invisible, so that the element painted
            // before it shows behind text and marks.
            copy.palette.setBrush(QPalette::Window, Qt::transparent);
            copy.palette.setBrush(QPalette::Button, Qt::transparent);
            const QColor tc = qcolor(s, selected ? cl_user + 1 : cl_user0);
            // For pop-up items the theme's colour replaces the text colour only when selected;
            // other items, disabled ones included, keep their palette colours.
            if (tc.isValid() && selected)
                copy.palette.setColor(QPalette::ButtonText, tc);
            QProxyStyle::drawControl(ce, &copy, p, w);
            return;
        }
        break;
    }
    case CE_ToolBar: {
        const bool vert = opt->rect.width() < opt->rect.height();
        if (paintelement(p, opt->rect, s.element(vert ? QStringLiteral("Toolbar-Vertical") : QStringLiteral("Toolbar-Horizontal")),
                         s, skinstate::normal, w))
            return;
        break;
    }
    case CE_MenuBarEmptyArea: {
        if (paintelement(p, opt->rect, s.element(QStringLiteral("MainMenu")), s, skinstate::normal, w))
            return;
        break;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(ce, opt, p, w);
}

void tskinstyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                                    const QWidget *w) const
{
    if (!skin_ || !skin_->active() || hasoption(w, "osk_noskin") || cc != CC_ScrollBar)
        return QProxyStyle::drawComplexControl(cc, opt, p, w);
    const auto *sb = qstyleoption_cast<const QStyleOptionSlider *>(opt);
    const tqvskin &s = *skin_;
    const QString o = sb && sb->orientation == Qt::Horizontal ? QStringLiteral("Scrollbar-Horizontal")
                                                               : QStringLiteral("Scrollbar-Vertical");
    const telement &button = s.element(o + QStringLiteral("-Button"));
    const telement &arrow = s.element(o + QStringLiteral("-Arrow"));
    const telement &start = s.element(o + QStringLiteral("-Start"));
    const telement &end = s.element(o + QStringLiteral("-End"));
    // Must stand before the code below, which uses sb without testing it; a null sb has merely
    // chosen the vertical names so far. If no element of the scroll bar has a look, the base style
    // draws the whole bar.
    if (!sb || (!stateface(button, skinstate::normal) && !button.frame && !arrow.face && !start.frame && !end.frame))
        return QProxyStyle::drawComplexControl(cc, opt, p, w);
    // The groove: the window colour, slightly darkened, under the whole bar. The parts are painted
    // over it and the page areas stay as groove.
    p->fillRect(opt->rect, opt->palette.brush(QPalette::Window).color().darker(104));
    // The state flags describe the whole bar, so pressed and hover count only for the part that is
    // active; otherwise the slider and both end buttons would light up together.
    const auto state = [&](SubControl sc) {
        if (!(opt->state & State_Enabled))
            return skinstate::disabled;
        if ((sb->activeSubControls & sc) && (opt->state & State_Sunken))
            return skinstate::clicked;
        if ((sb->activeSubControls & sc) && (opt->state & State_MouseOver))
            return skinstate::mouse;
        return skinstate::normal;
    };
    const QRect slider = subControlRect(cc, opt, SC_ScrollBarSlider, w);
    // When the bar is drawn by the skin, a part without an element still has to be visible, so it
    // gets the plain button colour.
    if (!paintelement(p, slider, button, s, state(SC_ScrollBarSlider), w))
        p->fillRect(slider, opt->palette.button());
    struct {
        SubControl sc;
        const telement *frame;
        PrimitiveElement arrowpe;
    } ends[2] = {{SC_ScrollBarSubLine, &start, sb->orientation == Qt::Horizontal ? PE_IndicatorArrowLeft : PE_IndicatorArrowUp},
                 {SC_ScrollBarAddLine, &end, sb->orientation == Qt::Horizontal ? PE_IndicatorArrowRight : PE_IndicatorArrowDown}};
    for (const auto &e : ends) {
        const QRect r = subControlRect(cc, opt, e.sc, w);
        if (r.isEmpty())
            continue;
        const skinstate st = state(e.sc);
        // Tries the end's own face for the state first, then the common arrow face, and last the
        // plain button colour.
        if (const tfacetemplate *f = stateface(*e.frame, st) ? stateface(*e.frame, st) : arrow.face.get())
            paintface(p, r, *f, s);
        else
            p->fillRect(r, opt->palette.button());
        if (e.frame->frame)
            paintframe(p, r, *e.frame->frame, s, st);
        QStyleOption a = *opt;
        a.rect = r.adjusted(3, 3, -3, -3);
        // The arrow itself comes from the base style; the qualified call goes past this class's
        // drawPrimitive. The margin of 3 leaves 11 x 11 for the arrow in a 17 x 17 button.
        QProxyStyle::drawPrimitive(e.arrowpe, &a, p, w);
    }
}

// Tells Qt how much room the themed frame of an edit takes, so that the text does not run into it.
// Bevels count by their amount, whatever their direction: an outer level of -1, a line of 1 and no
// inner bevel give 2. The result is at least 1.
int tskinstyle::pixelMetric(PixelMetric m, const QStyleOption *opt, const QWidget *w) const
{
    if (skin_ && skin_->active() && m == PM_DefaultFrameWidth && skinkindof(w) == skinkind::dataedit) {
        const telement &e = skin_->element(QStringLiteral("Edit"));
        if (e.frame && skinned(w, "osk_noframe"))
            return std::max(1, std::abs(e.frame->levelo) + std::max(0, e.frame->framewidth) + std::abs(e.frame->leveli));
    }
    return QProxyStyle::pixelMetric(m, opt, w);
}

// Windows and docked forms get the "Container" face, tab pages the
// "TabPage" face and item-view viewports the "Grid" face behind what they
// paint themselves.
bool tskinstyle::eventFilter(QObject *o, QEvent *e)
{
    // The filter sits on the application and sees the events of all its widgets, so the cheap test
    // of the event type comes first.
    if (e->type() == QEvent::Paint && skin_ && skin_->active() && o->isWidgetType()) {
        QWidget *w = static_cast<QWidget *>(o);
        QWidget *owner = w;
        QString el;
        const skinkind k = skinkindof(w);
        if (k == skinkind::container)
            el = QStringLiteral("Container");
        else if (k == skinkind::tabpage)
            el = QStringLiteral("TabPage");
        else if (QAbstractItemView *v = qobject_cast<QAbstractItemView *>(w->parentWidget());
                 v && v->viewport() == w && !qobject_cast<QHeaderView *>(v)) {
            el = QStringLiteral("Grid-DataCols");
            // The viewport is painted, but the options are set on the view, so they are read from
            // there.
            owner = v;
            // The face for data columns comes before the general grid face.
            if (!skin_->element(el).face)
                el = QStringLiteral("Grid");
        }
        if (!el.isEmpty() && skinned(owner, "osk_noface") && !hasoption(owner, "osk_noskin")) {
            const telement &t = skin_->element(el);
            if (t.face) {
                // The painter lives in this inner block and ends before the event goes on. Two
                // painters must not be active on one widget, and the widget opens its own when it
                // handles the event.
                QPainter p(w);
                p.setClipRegion(static_cast<QPaintEvent *>(e)->region());
                paintface(&p, w->rect(), *t.face, *skin_);
            }
        }
    }
    // The event is passed on and not consumed, so the widget paints its content over the face.
    return QProxyStyle::eventFilter(o, e);
}

// ---------------------------------------------------------------- activation

void tqvskin::setactive(bool on)
{
    // Besides saving work this protects the saved state: a second activate would store the themed
    // palette, fonts and style as the ones to return to.
    if (on == active_)
        return;
    if (on)
        activate();
    else
        deactivate();
}

namespace {
// The style name and fonts in force before activation. updateall also uses the fonts as the base
// for the theme's fonts.
struct tappstate {
    QString stylename;
    QFont font, menufont, menubarfont, messagefont;
};
tappstate &previousstate()
{
    static tappstate s;
    return s;
}
} // namespace

// Without a QApplication there is nothing to paint, and the skin stays inactive. Otherwise
// everything deactivate restores is saved first, before the first change.
void tqvskin::activate()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    tappstate &prev = previousstate();
    previouspalette_ = std::make_unique<QPalette>(QApplication::palette());
    prev.stylename = QApplication::style()->name();
    prev.font = QApplication::font();
    prev.menufont = QApplication::font("QMenu");
    prev.menubarfont = QApplication::font("QMenuBar");
    prev.messagefont = QApplication::font("QMessageBox");
    // Set before updateall, which gives out palette, fonts and widget settings only while the skin
    // is active.
    active_ = true;
    // The proxy style takes ownership of its base, and the application deletes its current style
    // when it gets a new one. The base is therefore a fresh style of the same name and not the
    // running one.
    QStyle *base = QStyleFactory::create(prev.stylename);
    if (!base)
        base = QStyleFactory::create(QStringLiteral("Fusion"));
    style_ = new tskinstyle(this, base);
    // Palette and fonts are in place before the style changes. setStyle then polishes the widgets
    // again, so applyskin runs a second time for those already shown.
    updateall();
    QApplication::setStyle(style_);
    app->installEventFilter(style_);
}

void tqvskin::deactivate()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Cleared first, so that painting and polishing during the steps below no longer use the skin.
    active_ = false;
    if (!app)
        return;
    tappstate &prev = previousstate();
    if (style_) {
        // Has to come before setStyle, which ends the life of the style object that serves as the
        // filter.
        app->removeEventFilter(style_);
        for (QWidget *w : QApplication::allWidgets())
            removeskin(w);
        QApplication::setStyle(QStyleFactory::create(prev.stylename.isEmpty() ? QStringLiteral("Fusion") : prev.stylename));
        style_ = nullptr; // the application deleted it
    }
    if (previouspalette_) {
        // Restored after the widgets have lost their skin colours, so roles that are inherited
        // again take the old values.
        QApplication::setPalette(*previouspalette_);
        previouspalette_.reset();
    }
    QApplication::setFont(prev.font);
    QApplication::setFont(prev.menufont, "QMenu");
    QApplication::setFont(prev.menubarfont, "QMenuBar");
    QApplication::setFont(prev.messagefont, "QMessageBox");
}

// Brings the application in line with the present theme. The signal goes out even while the skin
// is inactive or there is no QApplication, and before palette, fonts and widgets are changed.
void tqvskin::updateall()
{
    emit themechanged();
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (active_) {
        // The application palette from the system colours, over the look the
        // program had without the skin.
        QPalette pal = previouspalette_ ? *previouspalette_ : QApplication::palette();
        // A colour the theme does not define leaves the role as it was before the skin. Since each
        // run starts from the saved palette, a colour removed from the theme disappears again.
        const auto set = [&](QPalette::ColorRole role, quint32 c) {
            const QColor q = resolve(c, QColor());
            if (q.isValid()) {
                pal.setColor(QPalette::Active, role, q);
                pal.setColor(QPalette::Inactive, role, q);
                // Text roles keep their former disabled colour; otherwise disabled text would look
                // the same as enabled text.
                if (role != QPalette::Text && role != QPalette::WindowText && role != QPalette::ButtonText)
                    pal.setColor(QPalette::Disabled, role, q);
            }
        };
        set(QPalette::Window, cl_background);
        set(QPalette::Button, cl_background);
        set(QPalette::Base, cl_foreground);
        set(QPalette::Text, cl_text);
        set(QPalette::WindowText, cl_text);
        set(QPalette::ButtonText, cl_text);
        set(QPalette::Highlight, cl_selectedtextbackground);
        set(QPalette::HighlightedText, cl_selectedtext);
        set(QPalette::ToolTipBase, cl_infobackground);
        set(QPalette::AlternateBase, cl_zebra);
        set(QPalette::PlaceholderText, cl_functional + fc_emptytext);
        set(QPalette::Shadow, cl_dkshadow);
        set(QPalette::Dark, cl_shadow);
        set(QPalette::Mid, cl_mid);
        set(QPalette::Midlight, cl_light);
        set(QPalette::Light, cl_highlight);
        QApplication::setPalette(pal);
        tappstate &prev = previousstate();
        // The base is the saved font, not the current one, so repeated updates do not pile up and
        // an emptied theme font brings the old one back.
        QApplication::setFont(fontset(fonts[0]) ? skinfont(fonts[0], prev.font) : prev.font);
        const QFont menu = fontset(fonts[1]) ? skinfont(fonts[1], prev.menufont) : prev.menufont;
        QApplication::setFont(menu, "QMenu");
        // Menu and menu bar share the theme's menu font, but each builds on its own saved font.
        QApplication::setFont(fontset(fonts[1]) ? skinfont(fonts[1], prev.menubarfont) : prev.menubarfont, "QMenuBar");
        QApplication::setFont(fontset(fonts[2]) ? skinfont(fonts[2], prev.messagefont) : prev.messagefont, "QMessageBox");
        // Widgets not yet polished are left out; they get the skin in polish when they are first
        // shown.
        for (QWidget *w : QApplication::allWidgets())
            if (w->testAttribute(Qt::WA_WState_Polished))
                applyskin(*this, w);
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        w->update();
    // Only schedules the repaint. The theme's faces and frames are read while painting, so a
    // changed theme shows once the widgets are drawn again.
    for (QWidget *w : QApplication::allWidgets())
        w->update();
}

} // namespace kit
