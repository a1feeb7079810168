#pragma once
// The on-screen keyboard: a pop-up that never takes the focus. It follows
// the application's focus, attaches itself to the editable widget that
// becomes active, shows letters (or a number pad for numeric edits) below
// it, and sends each key pressed to that widget as a typed key.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QPushButton;
class QTableWidget;

// One key of a layout's key table.
struct tkeyentry {
    int key = 0; // Qt::Key
    // 0: the keyboard's current modifiers; 1: none; otherwise exactly
    // `modifierset`.
    int modifiers = 0;
    Qt::KeyboardModifiers modifierset;
    QString text;    // what the key types (empty for named keys)
    QString caption; // shown on the key; the text when empty
};
using tkeytable = std::array<tkeyentry, 100>;

struct tkeyboardlayout {
    QString name;
    tkeytable normal;
    tkeytable shifted;
};

// Replaces the tables of the layout of that name, or appends the layout.
void registerkeyboardlayout(const QString &name, const tkeytable &normal, const tkeytable &shifted);
// The layouts in registration order (the built-in seven first).
const std::vector<tkeyboardlayout> &keyboardlayouts();
int currentkeyboardlayout();
void setcurrentkeyboardlayout(int index);

// A panel of keys; each key button's tag is its entry index (0 to 99), or
// -1 for a function key the panel handles itself.
class tkeypanelfo : public QWidget {
    Q_OBJECT
public:
    enum kind { letters, numbers, symbols, options };
    tkeypanelfo(kind k, class tfrmkeyboardfo *keyboard, QWidget *parent);
    kind panelkind() const { return kind_; }
    // Key captions from the table; state of Shift, Ctrl and the decimal key.
    void refresh(const tkeytable &keys);
    QPushButton *keybutton(int tag) const; // nullptr when the panel has none

private:
    QPushButton *addkey(int row, int column, int tag, const QString &caption, int span = 2);
    void buildletters();
    void buildnumbers();
    void buildsymbols();
    void buildoptions();
    kind kind_;
    tfrmkeyboardfo *keyboard_;
    QPushButton *shift_ = nullptr;
    QPushButton *ctrl_ = nullptr;
    QTableWidget *wlang_ = nullptr;
};

class tfrmkeyboardfo : public QWidget {
    Q_OBJECT
public:
    explicit tfrmkeyboardfo(QWidget *parent = nullptr);
    ~tfrmkeyboardfo() override;

    QPointer<QWidget> target;
    Qt::KeyboardModifiers modifiers;
    int inputkind = 0; // 0 text, 1 integer, 2 real number
    tkeypanelfo *mainpanel = nullptr;
    tkeypanelfo *sidepanel = nullptr;
    tkeytable normalkeys;
    tkeytable shiftedkeys;

    // The focus moved to `now` (the application's focus change).
    void widgetactivechangeexe(QWidget *old, QWidget *now);
    // Posts a panel command: 0 hide, 1 letters, 2 numbers, 3 symbols, 4 options.
    void postcommand(int command);
    void runcommand(int command);
    // A key button with the tag was pressed.
    void keybuttonexe(int tag);
    void shiftexe();
    void ctrlexe();
    void refreshpanels();

private:
    void detach();
    void place();
    void followmodalwindow();
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The keyboard while it is switched on (showkeyboard and freekeyboard of
// the button bar's unit, dataentry/qvdbbuttons.h, switch it).
extern tfrmkeyboardfo *frmkeyboardfo;
// Attaches the keyboard, when it is on, to the widget as if it had taken
// the focus; nothing for no widget.
void showkeyboardfor(QWidget *widget);
