#pragma once
// The theme editor: changes the running theme in place and saves it as a
// theme file. Colour changes show at once in every window; an element's
// changes when its element editor closes with OK. A preview area shows
// sample widgets in the current look.
#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class tqvfaceeditfo;
class tqvthemeeditfo;
namespace kit {
class tcoloredit;
class tqvskin;
struct telement;
}

// One row of the element list: what it edits.
struct tskinrow {
    const char *caption;
    const char *element;     // face and frame (or face only)
    const char *faceelement; // a face of another element (scroll-bar ends); null: element's
    enum { nofont, framefont, buttonfont } font;
    int buttoncolor;  // 0 "Button", 1 "DataButton", 2 "FrameButton", -1 none
    int tabbar;       // orientation whose tab colours the row edits, -1 none
    bool display;     // the display widget colours
    bool statefaces;
    bool faceonly;
};
const std::array<tskinrow, 45> &skinrows();

class tfrmchangeskinfo : public QDialog {
    Q_OBJECT
public:
    explicit tfrmchangeskinfo(kit::tqvskin &skin, QWidget *parent = nullptr);

    // Fills the window from the skin.
    void fill();
    // The element editor for the focused row; on OK the element changes.
    void showproperties(int row);
    void wdialog_onexecute(int row);
    void btnsave_onexecute();
    void btnsaveas_onexecute();
    void btnclose_onexecute();

    // Modal dialogs and the name asked by Save As; tests answer them.
    std::function<int(QDialog *)> execdialog = [](QDialog *d) { return d->exec(); };
    std::function<bool(QString &name)> asksaveas;

    QTableWidget *twidgetgrid1 = nullptr;
    kit::tcoloredit *wwidgetcolor = nullptr, *wframecolor = nullptr;
    QLineEdit *wauthor = nullptr, *wversion = nullptr;
    QTableWidget *wcolors = nullptr;
    QTabWidget *ttabwidget1 = nullptr;
    QLineEdit *wcharset = nullptr;
    struct tfontpage {
        QComboBox *wfontname;
        QSpinBox *wfontwidth, *wfontheight, *wshadowx, *wshadowy, *wglossx, *wglossy;
        kit::tcoloredit *wtextcolor, *wtextcolorbg, *wshadowcolor, *wglosscolor;
        QCheckBox *wbold, *witalic, *wunderline, *wstrikeout, *wfixed;
    };
    std::array<tfontpage, 3> fontpages{};
    QPushButton *btnsave = nullptr, *btnsaveas = nullptr, *btnclose = nullptr;
    QWidget *preview = nullptr;

    tqvthemeeditfo *elementeditor() const { return themeedit_; }
    tqvfaceeditfo *faceeditor() const { return faceedit_; }
    kit::tqvskin &skin() const { return skin_; }

private:
    void buildpreview(QWidget *box);
    void takefonts();
    void colorentered(int row, quint32 value);
    kit::tqvskin &skin_;
    tqvthemeeditfo *themeedit_ = nullptr;
    tqvfaceeditfo *faceedit_ = nullptr;
    bool filling_ = false;
};

// The theme editor of the skin: made on first use and kept, filled from the
// skin and shown modally.
tfrmchangeskinfo *changeskinwindow(kit::tqvskin &skin);
void showchangeskin(kit::tqvskin &skin);
