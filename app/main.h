#pragma once
// The main window: company strip at the top, the tabbed docking area of the
// child windows in the middle, the status bar with connection text, working
// date and clock at the bottom, and the main menu.
#include "app/childform.h"
#include "kit/qvanimationtext.h"

#include <QDate>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTime>

#include <functional>
#include <memory>

class MainMenu;
struct tmenuentry;
class QMenu;
class QSplitter;
class QTimer;
class QToolButton;
namespace kit {
class DockPanel;
class StatFile;
}
namespace kelvo {
struct KelvoOutputs;
}

// Process-wide values of the frame.
extern QString maintitle;
extern bool backupdone;
extern bool closingallwindows;
// Set while a logout closes the windows.
extern bool loggingout;

// A label whose text runs bottom to top (the company name at the left).
class trotatedlabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

class tmainfo : public QMainWindow {
    Q_OBJECT
public:
    explicit tmainfo(QWidget *parent = nullptr);
    ~tmainfo() override;

    using tformfactory = std::function<tdockform *()>;

    // Opens a child window into its variable: created once, docked as a tab,
    // listed in the Window menu, brought to the front.
    void showmdichild(const tformfactory &create, twindowvar &var);
    template <class T> void showmdichild(twindowvar &var)
    {
        showmdichild([] { return new T(); }, var);
    }

    void doshowform(QObject *sender);
    void closeactivewindow(QObject *sender = nullptr);
    // Asks every docked window to close, the last first; false when one refused.
    bool closeallwindow(QObject *sender = nullptr);
    void freeallwindow(QObject *sender = nullptr);

    void showtimenow(QObject *sender);
    void showlogin(QObject *sender = nullptr);
    void showlogout(QObject *sender = nullptr);
    void formexit(QObject *sender = nullptr);
    // Opens the manual of the current language with the desktop's opener.
    void showhelp(QObject *sender = nullptr);
    void updatelang(QObject *sender = nullptr);
    // Shows the open company's name and motto (or the product slogan).
    void showcompany();

    // Window classes opened by name (the login window and later ones
    // register themselves; an unregistered class is not offered).
    static void registerform(const QString &classname, tformfactory create);
    static bool hasform(const QString &classname);
    // The factory of a registered class (empty when none is registered).
    static tformfactory formfactory(const QString &classname);

    // Runs a main-menu entry: a command of the main window, or opening the
    // entry's window (after setting its unit's mode value).
    void runmenuentry(const tmenuentry &e);
    MainMenu *mainmenu() const { return tmainmenu1; }

    // The load sequence; run once when the window is created.
    void mainfo_onloaded();

    bool notloggedin = true;
    // The report outputs before mainfo_onloaded pointed them at this
    // window's panels; put back when it goes.
    std::unique_ptr<kelvo::KelvoOutputs> savedoutputs_;
    // Interval of the slogan animation in microseconds.
    int sloganintervalus() const { return sloganintervalus_; }
    void setsloganintervalus(int us);
    // Movement of the slogan: 0 none, 1 from the left, 2 from the right,
    // 3 from above, 4 from below.
    int slogananimtype() const { return slogananimtype_; }
    void setslogananimtype(int type);
    // Rebuilds the Tools menu from the options.
    void updatetools(QObject *sender = nullptr);
    // The working date.
    QDate workingdate() const { return workingdate_; }
    void setworkingdate(const QDate &d);
    // Marks the connection text when the shared connection's session was
    // lost, and when a new session replaced it.
    void showconnectionstate(bool reconnected);

    kit::DockPanel *wmaincont = nullptr;
    QWidget *wstatusbar = nullptr;
    QLabel *wconninfo = nullptr;
    QLabel *wdate = nullptr;
    QLabel *wtime = nullptr;
    QToolButton *btnvkbd = nullptr;
    // The keyboard button: switches the on-screen keyboard on and off.
    void btnvkbd_onexecute(QObject *sender = nullptr);
    bool keyboardon() const { return keyboardon_; }
    QLabel *wcompanylogo = nullptr;
    kit::tanimtext *wcompanyslogan = nullptr;
    trotatedlabel *wcompanyname = nullptr;
    QSplitter *tsplitter1 = nullptr;
    QSplitter *tsplitter2 = nullptr;
    QSplitter *tsplitter3 = nullptr;
    QMenu *windowmenu = nullptr;
    MainMenu *tmainmenu1 = nullptr;
    QTimer *ttimer1 = nullptr;
    kit::StatFile *tstatfile1 = nullptr;

    // Clock source; tests replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool keyboardon_ = false;
    bool mainfo_onclosequery();
    void addwindowitem(tdockform *form);
    void removewindowitemof(const QString &name);
    friend void removewindowitem(const twindowvar &var);
    void buildlayout();
    void buildmenu();
    void tsplitter1_onupdatelayout();
    void tsplitter2_onupdatelayout();

    int sloganintervalus_ = 33333;
    int slogananimtype_ = 1;
    QDate workingdate_;
    int companynamewidth_ = 0;
    int sloganheight_ = 0;
    bool closing_ = false;
};

extern tmainfo *mainfo;

// The program's own slogan, shown while no company is open.
QString productslogan();

// The window variable of a given name (for the windows the menu opens).
twindowvar &windowvariable(const QString &name);
// Mode values of the window units that serve several document kinds
// ("salestransmode", "purchasemode", ...; "inputconsignsold" as 0/1).
int windowmode(const QString &name);
void setwindowmode(const QString &name, int value);

// Removes the Window-menu entry of a closing child window and puts the
// main title back into the main window's caption.
void removewindowitem(const twindowvar &var);

// The on-screen keyboard belongs to the data-entry layer, which stands on
// this one; that layer hands its switch in at start-up (registerkeyboard).
// Without a hook the keyboard button only changes its own state.
struct tkeyboardhook {
    std::function<void()> show;
    std::function<void()> free;
};
void setkeyboardhook(tkeyboardhook hook);
const tkeyboardhook &keyboardhook();

// The hidden panels into which report previews and the report designer
// dock: one panel class, each panel its row (name and caption key).
class treportpanelfo : public tdockform {
    Q_OBJECT
public:
    treportpanelfo(const char *objectname, const char *captionkey, QWidget *parent);
    kit::DockPanel *tdockpanel1 = nullptr;

protected:
    // The panels leave the main caption and their Window-menu entry alone.
    void onactivate() override {}
    void onclose() override {}
};

class tfrmpreviewpanelfo : public treportpanelfo {
    Q_OBJECT
public:
    explicit tfrmpreviewpanelfo(QWidget *parent = nullptr)
        : treportpanelfo("frmpreviewpanelfo", "cap_reportpreview", parent)
    {
    }
};

class tfrmdesignpanelfo : public treportpanelfo {
    Q_OBJECT
public:
    explicit tfrmdesignpanelfo(QWidget *parent = nullptr)
        : treportpanelfo("frmdesignpanelfo", "cap_reportdesigner", parent)
    {
    }
};

extern twindowvar frmpreviewpanelfo;
extern twindowvar frmdesignpanelfo;
extern twindowvar frmloginfo;
extern twindowvar frmoptionsvar;
