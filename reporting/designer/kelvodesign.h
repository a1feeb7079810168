// The report designer window `tkelvodesignfo`: menus and toolbars, the page
// and unit selectors, the rulers and mouse position, the surface `cpaper`
// in a scroll box beside the object inspector, the options dialog, the
// language switch and the close query. The commands that need a report
// component are virtual here; `TKelvoDesigner` implements them for one
// `TKelvo`, and `designreport` is the component's design output.
//
//   kelvo::installdesignoutput([] { return mainwindow->designpanel(); });
//   report.PrintDestination = kelvo::pd_Design;
//   report.executereport(false);   // the designer opens with FileName
#pragma once

#include "kit/widgets/dockform.h"
#include "reporting/designer/designwidget.h"
#include "reporting/designer/propertygrid.h"
#include "reporting/engine/kelvoreport.h"

#include <QPointer>

#include <cmath>
#include <functional>
#include <limits>

class QComboBox;
class QLabel;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QToolBar;

namespace kit {
class DockPanel;
class StatFile;
}  // namespace kit

namespace kelvo {


// A ruler: ticks over a range of report units and a marker.
class tdial : public QWidget
{
    Q_OBJECT
public:
    tdial(Qt::Orientation o, QWidget *parent = nullptr);
    double range = 100;  // units over the length
    double start = 0;    // the unit at the beginning
    double ticks[3] = {10, 5, 1};
    double marker = std::numeric_limits<double>::quiet_NaN();
    void setmarker(double v)
    {
        marker = v;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override;
    QSize sizeHint() const override;

private:
    Qt::Orientation m_orientation;
};

class tkelvodesignfo : public kit::DockForm
{
    Q_OBJECT
public:
    explicit tkelvodesignfo(QWidget *parent = nullptr);
    ~tkelvodesignfo() override;

    // Components.
    QMenuBar *tmainmenu1 = nullptr;
    QMenu *tpopupmenu1 = nullptr;
    QToolBar *ttoolbar1 = nullptr;
    QToolBar *ttoolbar2 = nullptr;
    QComboBox *cpage = nullptr;
    QComboBox *cunit = nullptr;
    tcomponentpallete *tcomponentpallete1 = nullptr;
    QScrollArea *reportcont = nullptr;
    tdial *dialh = nullptr;
    tdial *dialv = nullptr;
    tcomponentdesigner *cpaper = nullptr;
    QSplitter *tsplitter1 = nullptr;
    QLabel *inspectorcaption = nullptr;
    tobjectinspector *tobjectinspector1 = nullptr;
    QLabel *xdisp = nullptr;
    QLabel *ydisp = nullptr;
    QLabel *frepfilename = nullptr;
    // Names the barcode cells whose bars are wider than their cell.
    QLabel *fbarcodewarning = nullptr;
    kit::StatFile *tstatfile1 = nullptr;

    QAction *mnufile, *mnufilenew, *mnufileopen, *mnufilesave, *mnufilesaveas, *mnufileexit;
    QAction *mnuedit, *mnucopy, *mnucut, *mnupaste, *mnudelete, *mnuundelete, *mnutofront, *mnutoback;
    QAction *mnurep, *mnureppreview, *mnurepoptions;
    QAction *mnupage, *mnupageadd, *mnupagedel;
    QAction *mnulang, *mnuen, *mnuid;
    QAction *mnuhelp, *mnuhelphelp, *mnuhelpabout;
    QAction *bsave = nullptr, *bsaveas = nullptr, *bgrid = nullptr, *bsnap = nullptr;

    // Window state.
    QString currentpagename;
    bool mouseinside = false;
    QString xformat = QStringLiteral("0.0");

    // The commands of the report component.
    virtual void doreportopen() {}
    virtual void doreportsave() {}
    virtual void doreportnew() {}
    virtual void doreportpreview() {}
    virtual void doreportsaveas() {}
    virtual void donewpage() {}
    virtual void doclosed() {}
    virtual void dolayout() {}

    void showpages();
    void selectpage(const QString &name);
    QString getactivepage() const;
    void updatelanguage();
    void deletepage();
    void reportoptions();
    void applyunit(int index);
    void langen();
    void langid();
    void mousemoved(QEvent::Type type, const QPoint &pos);
    double pixelperunit() const;
    // Looks at the design's barcode cells after every change and says in the
    // status bar which of them print cut; empty when all fit.
    void checkbarcodes();

protected:
    bool closequery(kit::ModalResult &result) override;
    void onclose() override { doclosed(); }
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildmenus();
    void setlanguagechecks();
};

class TKelvoDesigner : public tkelvodesignfo
{
    Q_OBJECT
public:
    explicit TKelvoDesigner(TKelvo *report, QWidget *parent = nullptr);
    ~TKelvoDesigner() override;
    TKelvo *report() const { return m_report; }

    // Loads the component's template (or offers a new one) and shows the
    // window, docked in `panel` when given. False when nothing was shown:
    // the file could not be read (the message says why and the open design
    // is kept) or the user declined a new report.
    bool opendesign(kit::DockPanel *panel);
    // The open design was saved (or there was nothing to save).
    bool saved() const { return !cpaper->surface().modified(); }

    void doreportopen() override;
    void doreportsave() override;
    void doreportnew() override;
    void doreportpreview() override;
    void doreportsaveas() override;
    void donewpage() override;
    void dolayout() override;

private:
    void linkpages();
    void showwindow(kit::DockPanel *panel);
    bool writedesign(const QString &path);
    QString absolutefile() const;

    QPointer<TKelvo> m_report;
};

// The design output of a report component: the component's designer,
// made on first use and kept with the component.
bool designreport(TKelvo &report);
TKelvoDesigner *reportdesigner(const TKelvo &report);
void setdesignpanel(TKelvo &report, kit::DockPanel *panel);
// Makes designreport the design output of every report component; the
// provider gives the dock panel of a component without a panel of its own.
void installdesignoutput(std::function<kit::DockPanel *()> panelprovider = {});

}  // namespace kelvo
