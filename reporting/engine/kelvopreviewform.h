// The report preview window: one page of the report at a time in the
// preview widget, paging, zoom, text search, and the report component's
// print and save outputs. TPreviewForm is the window a report component
// shows; it binds the print and save commands to its component.
#pragma once

#include "kit/widgets/dockform.h"
#include "reporting/engine/kelvopreview.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace kit {
class DockPanel;
}

namespace kelvo {

class TKelvo;

// The zoom factors of the zoom menu, by index (0.5 to 2.0).
double zoomfactor(int index);
// The factor a zoom box entry names ("125 %" is 1.25); 0 for a text that
// names none.
double zoomentryfactor(const QString &entry);

class tkelvopreviewfo : public kit::DockForm
{
    Q_OBJECT
public:
    explicit tkelvopreviewfo(QWidget *parent = nullptr);

    QMenuBar *tmainmenu1;
    QMenu *mnurep, *mnupage, *mnuzoom, *mnufind, *mnuhelp;
    QAction *mnurepprint, *mnureptext, *mnureppostscript, *mnureppdf, *mnurephtml, *mnurepexcel,
        *mnurepopenoffice, *mnureppng, *mnurepexit;
    QAction *mnupagefirst, *mnupageprev, *mnupagegoto, *mnupagenext, *mnupagelast;
    QList<QAction *> mnuzoomitems;  // tags 0 to 6
    QAction *mnufindtext, *mnuhelphelp, *mnuhelpabout;
    QToolBar *ttoolbar1;  // first, previous, next, last
    QSpinBox *cpage;
    QSpinBox *callpage;
    QComboBox *cbzoom;
    QToolBar *ttoolbar2;  // print, text, PostScript, PDF, HTML, Excel, OpenOffice, find, close
    QScrollArea *tscrollbox1;
    tpreview *tpreview1;

    // The page total shown beside the page number.
    void setpagetotal(int total);

    void updatelang();
    void btnfirst_onexecute();
    void btnprior_onexecute();
    void btnnext_onexecute();
    void btnlast_onexecute();
    void mnugotoexecute();
    void cpage_onchange();
    void btnzoom_onexecute();
    void zoomexecute(int index);
    void btnfind_onexecute();
    void mnuexitexec();
    void mnuhelpexec();
    void mnuaboutexec();
    // The scroll rule: scrolling on at the top or bottom of a page turns to
    // the neighbouring page. direction < 0 is up, > 0 down; true when the
    // page turned (the scroll step is then dropped).
    bool tscrollbox1_onbeforeevent(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tpreview1_onpagereposition();
    void tpreview1_onfileopened();
};

// The about box of the report engine.
class tfrmaboutfo : public QDialog
{
    Q_OBJECT
public:
    explicit tfrmaboutfo(QWidget *parent = nullptr);
};

// The preview window of a report component: print and save commands run
// the component's outputs.
class TPreviewForm : public tkelvopreviewfo
{
    Q_OBJECT
public:
    explicit TPreviewForm(TKelvo *report, QWidget *parent = nullptr);
    TKelvo *getreport() const { return m_report; }

    // Binds the print and save items and buttons to the component.
    void bindwindowcommands();
    // The outputs behind them; false when nothing was written (cancelled,
    // no file name, an output that is not there).
    bool printreport();
    bool savetofile(int destination);

private:
    TKelvo *m_report;
};

// The preview output of a report component: fills its preview window with
// the stored pages and shows it, docked into the component's preview panel
// (or the panel the program gives) or else modal.
bool previewreport(TKelvo &report);
// The component's preview window, null before its first preview or after
// the window was closed.
TPreviewForm *previewform(const TKelvo &report);
// The panel a component's previews dock into (none: the program's panel).
void setpreviewpanel(TKelvo &report, kit::DockPanel *panel);
kit::DockPanel *previewpanel(const TKelvo &report);

// Makes previewreport the preview output of every report component. The
// provider gives the panel of components that have none (it may show the
// panel first); without one, or when it gives none, previews are modal.
void installpreviewoutput(std::function<kit::DockPanel *()> panelprovider = {});

}  // namespace kelvo
