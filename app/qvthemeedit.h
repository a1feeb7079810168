#pragma once
// The element editor: one theme element's frame (widths, levels, colours,
// inner margins, nine-slice frame images for five widget states, options),
// its face, its state faces, its font and a few element values. The theme
// editor loads an element into it, shows it and, on OK, writes it back.
#include "kit/qvskin.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class tqvfaceeditfo;
namespace kit {
class tcoloredit;
class tfacesample;
}

class tqvthemeeditfo : public QDialog {
    Q_OBJECT
public:
    explicit tqvthemeeditfo(QWidget *parent = nullptr);

    // Frame page to and from an element (statefaces: the element has state
    // faces, edited on the Multi Face page).
    void getvaluesframe(const kit::telement &e, bool statefaces);
    void applyframe(kit::telement &e, bool statefaces) const;
    // Face page.
    void getvaluesface(const kit::tfacetemplate *face);
    void applyface(std::shared_ptr<kit::tfacetemplate> &face) const;
    // Font page; a null font ticks "Font default".
    void getvaluesfont(const kit::tskinfont *font);
    void applyfont(kit::tskinfont &font) const;

    // The face editor over one sample (what "Edit Face" does).
    void editface(kit::tfacesample *sample);
    void readface(const kit::tfacetemplate &face);
    void applyface(kit::tfacetemplate &face) const;

    // The frame pieces of a state (0 normal, 1 active, 2 mouse over,
    // 3 clicked, 4 disabled), 8 each.
    QImage piece(int state, int index) const { return pieces_[state][index]; }
    void setpiece(int state, int index, const QImage &img);

    // Shows a modal dialog; tests answer it themselves.
    std::function<int(QDialog *)> execdialog = [](QDialog *d) { return d->exec(); };
    tqvfaceeditfo *faceeditor = nullptr;

    QCheckBox *wframe = nullptr, *wface = nullptr, *wmultiface = nullptr, *wfont = nullptr;
    QTabWidget *pages = nullptr;
    QWidget *framepage = nullptr, *facepage = nullptr, *multifacepage = nullptr, *otherspage = nullptr,
            *fontpage = nullptr;
    QGroupBox *framegroup = nullptr;
    QSpinBox *wframewidth = nullptr, *wlevelo = nullptr, *wleveli = nullptr, *wcolorhlwidth = nullptr,
             *wcolordkwidth = nullptr;
    kit::tcoloredit *wcolorclient = nullptr, *wcolorframe = nullptr, *wcolorframeactive = nullptr,
                    *wcolorlight = nullptr, *wcolordkshadow = nullptr, *wcolorshadow = nullptr,
                    *wcolorhighlight = nullptr;
    QSpinBox *wfileft = nullptr, *wfitop = nullptr, *wfiright = nullptr, *wfibottom = nullptr;
    std::array<QCheckBox *, 5> wstateimg{}; // wnormalimg, wactiveimg, wmouseimg, wclickedimg, wdisabledimg
    QTabWidget *imagepages = nullptr;
    QSpinBox *wimgwidth = nullptr, *wimgheight = nullptr, *wimgleft = nullptr, *wimgtop = nullptr,
             *wimgright = nullptr, *wimgbottom = nullptr;
    QCheckBox *wflat = nullptr, *wnomouseanim = nullptr, *wnoclickanim = nullptr, *wnofocusanim = nullptr;
    kit::tfacesample *facefix = nullptr;
    std::array<kit::tfacesample *, 5> statefaces{}; // facenormal, faceactive, facemouse, faceclicked, facedisabled
    kit::tcoloredit *wbuttoncolor = nullptr, *wtabactivecolor = nullptr, *wtabcolor = nullptr,
                    *wglyphcolor = nullptr, *wdispframecolor = nullptr, *wdispcolor = nullptr;
    QSpinBox *wtabshift = nullptr;
    QComboBox *wfontname = nullptr;
    QSpinBox *wfontwidth = nullptr, *wfontheight = nullptr, *wshadowx = nullptr, *wshadowy = nullptr,
             *wglossx = nullptr, *wglossy = nullptr;
    kit::tcoloredit *wtextcolor = nullptr, *wtextcolorbg = nullptr, *wshadowcolor = nullptr, *wglosscolor = nullptr;
    QCheckBox *wbold = nullptr, *witalic = nullptr, *wunderline = nullptr, *wstrikeout = nullptr, *wfixed = nullptr;
    QLineEdit *wcharset = nullptr;

    // The element always has a font (the button font): its page stays on.
    bool fontalways = false;
    // Enables the pages the "default" boxes leave free.
    void updateenabled();

private:
    void loadpiece(int state, int index);
    std::array<std::array<QImage, 8>, 5> pieces_;
    std::array<std::array<QToolButton *, 8>, 5> piecebuttons_{};
};

extern tqvthemeeditfo *qvthemeeditfo;
