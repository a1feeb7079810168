// TKelvo, the report component that windows place on their forms: it loads
// a template file, builds the output pages from the window's datasets into
// its page store and hands them to the output chosen by PrintDestination.
//
//   report.setreportfilename(apppath() + "transaction/Sales-EN.kvo");
//   report.setDataSources(&sources);
//   report.setreportvariable("company", EvalValue::text("..."));
//   report.PrintDestination = pd_Preview;
//   report.executereport(true);
#pragma once

#include "reporting/engine/kelvoclasses.h"
#include "reporting/engine/kelvodialog.h"
#include "reporting/engine/kelvoglob.h"
#include "reporting/engine/kelvolookupbuffers.h"
#include "reporting/rules/kelvodatasources.h"
#include "reporting/rules/kelvoevaluator.h"
#include "kit/statfile.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class tuniversalprinter;
namespace kit {
class StatSection;
}

namespace kelvo {

enum reportactionty : uint { ra_save = 1, ra_print = 2, ra_preview = 4, ra_design = 8, ra_showdialog = 16 };
constexpr uint ra_all = ra_save | ra_print | ra_preview | ra_design | ra_showdialog;
enum reportoption : uint { reo_nodisablecontrols = 1, reo_autoreadstat = 2, reo_autowritestat = 4 };
enum printdestinationty {
    pd_Design, pd_Preview, pd_Printer, pd_PostScript, pd_PDF, pd_Text, pd_HTML, pd_Excel, pd_OpenOffice, pd_PNG
};

// The rights that windows map onto ReportAction.
inline const char *const kRightDesign = "021001";
inline const char *const kRightSave = "021002";
inline const char *const kRightPrint = "021003";
inline const char *const kRightPreview = "021004";
// ReportAction from the four rights (the dialog is always offered).
uint reportactionfromrights(bool design, bool preview, bool print, bool save);

class TKelvo;

// The outputs that live outside the engine core: the designer, the preview
// window, the printer object and its file surfaces, the text exports. Each
// returns whether it ran; an output without a handler refuses.
struct KelvoOutputs {
    // The action dialog: false when cancelled; on OK PrintDestination (and
    // FileName) hold the user's choice.
    std::function<bool(TKelvo &)> dialog;
    std::function<bool(TKelvo &)> design;
    std::function<bool(TKelvo &)> preview;
    // printer and graphic files: the destination tells which (without a
    // handler the component's printer object does it).
    std::function<bool(TKelvo &, printdestinationty, bool showdialog)> print;
    std::function<bool(TKelvo &, printdestinationty)> savetext;  // pd_Text, pd_HTML, pd_Excel, pd_OpenOffice
};
void setkelvooutputs(const KelvoOutputs &outputs);
const KelvoOutputs &kelvooutputs();

class TKelvo : public QObject
{
    Q_OBJECT
public:
    // A handler given here is kept as `oncreate` and fires at the end of
    // construction.
    explicit TKelvo(QObject *owner = nullptr, std::function<void(QObject *)> oncreate = {});
    ~TKelvo() override;

    // Published.
    int activepage = -1;
    QString Version() const { return QStringLiteral("1.1.7"); }
    QString OutputFileName;
    const QString &FileName() const { return m_filename; }
    void setreportfilename(const QString &name);
    uint ReportAction = ra_all;
    uint Options = 0;
    printdestinationty PrintDestination = pd_Preview;
    void setprintdestination(printdestinationty d)
    {
        if (d != PrintDestination)
            PrintDestination = d;
    }
    QString DialogText = QStringLiteral("Processing report...");
    QString DialogCaption = QStringLiteral("Kelvo Dialog");
    QString DesignCaption = QStringLiteral("Kelvo Designer");
    QString PreviewCaption = QStringLiteral("Kelvo Preview");
    rules::tkelvodatasources *getdatasources() const { return m_datasources.data(); }
    void setDataSources(rules::tkelvodatasources *list);
    tkelvolookupbuffers *getlookupbuffers() const { return m_lookupbuffers.data(); }
    void setLookUpBuffers(tkelvolookupbuffers *list) { m_lookupbuffers = list; }
    // The state file that keeps the component's settings (printer, the
    // destination, the file name) in the section statvarname (else the
    // component's object name, else "kelvo"): setting it makes the component
    // one of the file's clients, read and written with the window's values.
    kit::StatFile *statfile() const { return m_statfile.data(); }
    void setstatfile(kit::StatFile *file);
    QString statvarname;
    int statpriority = 0;  // the client's place in the state file's order; set before setstatfile
    // The window that created the component (copied by assign).
    QObject *owner() const { return m_owner.data(); }

    // Copies the options, actions, report unit and pixels per unit, the
    // loaded pages (shared with the other component, not copied), the owner
    // and the datasource and lookup-buffer lists of another component.
    void assign(const TKelvo &other);

    // Events.
    std::function<void(TKelvo &)> onreportstart, onbeforebuild, onafterbuild;
    std::function<void(QObject *)> onprogress, onreportfinished, onafterprinting;
    // A file output (savetofile) was written: its pages left the program
    // just as printed ones do.
    std::function<void(QObject *)> onaftersaving;
    // Before pages go to the printer (a run's own print, or a print from
    // the preview it left open): false keeps them back.
    std::function<bool(TKelvo &)> onbeforeprinting;
    // oncreate: the last step of construction; ondestroyed: the last step of
    // destruction, after the pages were freed (the sender is no longer
    // usable beyond its address).
    std::function<void(QObject *)> oncreate, ondestroyed;
    std::function<void(TxoPage &)> onfirstpage, onafterlastpage;
    std::function<void(reportunitty)> onchangeunit;
    // Before each page is built; a handler that sets `empty` skips the page.
    std::function<void(TxoPage &, bool &empty)> onpagebeforebuild;

    // Run-time state.
    reportunitty reportunit = Milimeter;
    double pixelperunit = kDefaultPixelPerUnit;
    int pagenumber = 0;
    bool printed = false;
    bool built() const { return m_built; }
    bool building() const { return m_building; }
    bool showprinterdialog = false;

    // Operations of the windows.
    void setreportvariable(const QString &name, const rules::EvalValue &value,
                           rules::tidenvariable::Getter getter = {});
    bool executereport(bool showdialog);
    bool printtoprinter(bool showdialog);
    // The stored pages through the printer object: a printer job, or a
    // PDF, PostScript or PNG file named by OutputFileName.
    bool printpages(printdestinationty destination, bool showdialog);
    tuniversalprinter &printer() const { return *m_printer; }
    // The text rows of the stored pages as comma-separated lines into
    // OutputFileName (rows without any text are left out).
    bool savetotext();
    // The spreadsheet and markup outputs into OutputFileName, by format word:
    // "html" an HTML page, "xls" an Excel sheet, "ods" an OpenDocument
    // spreadsheet (kelvoexport.h).
    bool savetosheet(const QString &format);
    // A file output (pd_PostScript ... pd_PNG) of the stored pages. With no
    // OutputFileName the user is asked for a name first, which serves this
    // output only; false when the user cancels or nothing was written.
    bool savetofile(printdestinationty destination);
    // The save dialog of a file output: the name chosen, empty for cancel.
    QString askoutputfilename(printdestinationty destination) const;

    // Template loading; pages read is false when the file held no page.
    bool loadreportfile(const QString &path);
    // The same from a text (tests, the designer's clipboard form).
    bool loadreporttext(const QString &text);
    // Takes pages built in code (the designer, tests).
    void setpages(std::vector<std::unique_ptr<TxoPage>> pages);
    // Pages that take part in runs, in reverse reading order.
    const std::vector<TxoPage *> &pages() const { return m_pagelist; }
    // Every loaded page (also those not printed), in reading order.
    const std::vector<TxoPage *> &allpages() const;
    // Writes the loaded pages as template text.
    QString reporttext() const;

    bool buildreport();
    bool loadandrunreport();

    // The component's values in its state-file section (printer settings,
    // destination, file name); missing keys keep the current values.
    void dostatread(const kit::StatSection &section);
    void dostatwrite(kit::StatSection &section) const;

    rules::EvalDataSource *finddatasource(const QString &name) const;
    kit::LookupBuffer *findlookupbuffer(const QString &name) const;
    rules::tkelvoevaluator *evaluator() const { return m_evaluator; }
    TxoPage *currentpage() const;

    // The page store.
    const tmetapages &metapages() const { return m_pages; }
    int metapagecount() const { return int(m_pages.size()); }
    void newmetapage(TxoPage &page);
    void addtabinfo(reptabinfoty &&row);
    void addrowrect(const reprectinfoty &r);
    void addcellrect(const reprectinfoty &r);
    void addpicture(const RectI &rect, const QImage &image, uint alignment = 0);
    void addbarcode(const RectI &rect, const QImage &image, uint alignment = 0);
    void setpageimage(const RectI &rect, const QImage &image);
    void setpagechart(std::unique_ptr<TxoCustomChart> chart, const RectI &rect);
    void clearmetapages();

    // Report-element getters (value left unset when nothing answers).
    bool getbandvalue(bandcode band, int row, int cell, rules::EvalValue &out) const;
    bool getcontentvalue(int row, int cell, rules::EvalValue &out) const;  // 0 header, 1 footer, 2 data
    int getrecordnumber() const;
    int getmasternumber() const;
    int getdatanumber() const;

private:
    struct PageSet;
    bool dispatchreportaction();
    bool refuse(int enginetext);
    void freepages();
    void writeoutput(const QByteArray &bytes);

    QString m_filename;
    QPointer<rules::tkelvodatasources> m_datasources;
    QPointer<tkelvolookupbuffers> m_lookupbuffers;
    rules::tkelvoevaluator *m_evaluator;
    std::unique_ptr<tuniversalprinter> m_printer;
    std::shared_ptr<PageSet> m_pageset;  // shared by components copied with assign
    std::vector<TxoPage *> m_pagelist;
    QPointer<QObject> m_owner;
    QPointer<kit::StatFile> m_statfile;
    std::vector<kit::DataSet *> m_datasets;
    tmetapages m_pages;
    bool m_built = false;
    bool m_building = false;
};

// The action dialog of a component: its choices go straight to the
// component (the show-again box to ra_showdialog, the file name to FileName).
class TKelvoDialog : public tkelvodialogfo
{
    Q_OBJECT
public:
    explicit TKelvoDialog(TKelvo *report, QWidget *parent = nullptr);
    TKelvo *getreport() const { return m_report; }
    void dialogsetting();
    void dialogshowagain();
    void dialogfilename();

protected:
    void dialogloaded() override;

private:
    TKelvo *m_report;
};

// Engine texts of the report component that the expression language's
// table does not name.
enum ReportEngText {
    et_designnotactive = 298,
    et_previewnotactive = 299,
    et_printnotactive = 300,
    et_savenotactive = 320,
    et_reportfilecantopen = 321,
    et_classnotfound = 322,
    et_reportnoprogress = 400,
};

}  // namespace kelvo
