#pragma once
// How the skin reaches Qt widgets. While the skin is active the application
// runs with tskinstyle, a proxy over the style the program started with:
//
// - polish (each widget, also those created later): the widget's kind
//   decides its theme element; it gets the theme's colours (palette roles)
//   and fonts only where it has none of its own. What the skin set is kept
//   on the widget, so a later theme replaces it and a theme without the
//   value takes it away again, while the widget's own settings stay.
// - painting: buttons, edits, group boxes, tabs, tab pages, toolbars, menus,
//   headers, scroll bars, check boxes and framed displays are painted with
//   their element's face (gradient, picture) and frame (widths, bevels,
//   nine-slice frame images), by widget state; an element without a face or
//   frame leaves that part to the base style. Windows and docked forms get
//   the "Container" face behind their children, item views the "Grid" face.
//
// A widget opts out through its property "optionsskin" (a QStringList):
// "osk_noskin" (nothing at all), "osk_noface", "osk_noframe",
// "osk_framebuttononly", "osk_colorcaptionframe", "osk_nocolorcaptionframe".
// Its property "skinkind" names its kind where the class does not tell
// ("databutton" for the buttons of a data button bar, "dispwidget",
// "container", "none"); a widget whose property "skinkind" is "databuttons"
// marks its tool buttons as data buttons.

#include <QProxyStyle>
#include <QPointer>

#include <optional>

namespace kit {

class tqvskin;
struct tfacetemplate;
struct tframetemplate;
struct telement;

// The widget kinds of the skin.
enum class skinkind {
    none, widget, groupbox, simplebutton, databutton, framebutton, tabbar, tabpage, toolbar, edit,
    dispwidget, dataedit, booleanedit, mainmenu, popupmenu, grid, scrollbar, slider, container
};
skinkind skinkindof(const QWidget *w);
const char *skinkindname(skinkind k);

// Widget states a frame and its faces are drawn for.
enum class skinstate { normal, active, mouse, clicked, disabled };

class tskinstyle : public QProxyStyle {
    Q_OBJECT
public:
    tskinstyle(tqvskin *skin, QStyle *base);

    void polish(QWidget *w) override;
    void unpolish(QWidget *w) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p,
                       const QWidget *w = nullptr) const override;
    void drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p,
                     const QWidget *w = nullptr) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                            const QWidget *w = nullptr) const override;
    int pixelMetric(PixelMetric m, const QStyleOption *opt = nullptr, const QWidget *w = nullptr) const override;
    bool eventFilter(QObject *o, QEvent *e) override;

    tqvskin *skin() const { return skin_; }

private:
    tqvskin *skin_;
};

// Painting helpers, also used by the theme editor's previews.
// Paints a face into r (gradient, then picture).
void paintface(QPainter *p, const QRect &r, const tfacetemplate &face, const tqvskin &skin);
// Paints a frame around r and returns the client rectangle inside it.
QRect paintframe(QPainter *p, const QRect &r, const tframetemplate &frame, const tqvskin &skin, skinstate state,
                 bool focused = false);
// The face an element shows in a state: its state face when its frame has
// a face list, else its face; null when it has neither.
const tfacetemplate *stateface(const telement &e, skinstate state);

// Applies the skin's colours and fonts to one widget now (what polish does),
// and takes them off again.
void applyskin(tqvskin &skin, QWidget *w);
void removeskin(QWidget *w);

} // namespace kit
