/*
 * Runs a report from template to output: template text is read into pages, the pages build into a
 * store of finished pages (m_pages), and PrintDestination decides whether that store is previewed,
 * printed or exported. executereport asks the user, loadandrunreport checks rights and loads,
 * buildreport builds, and dispatchreportaction hands over the result. During a build newmetapage
 * has to come before the add and set calls, which fill the last finished page. Hooks in one
 * KelvoOutputs, shared by the whole program, replace the built-in dialog, printing and saving
 * where they are set.
 */
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/kelvomasterdetailreport.h"

#include "kit/dialogs.h"
#include "kit/objtext.h"
#include "kit/statdata.h"
#include "kit/statfile.h"
#include "kit/waitcursor.h"
#include "reporting/engine/kelvochart.h"
#include "reporting/engine/kelvoevaluatorfunc.h"
#include "reporting/engine/kelvoexport.h"
#include "reporting/engine/universalprinter.h"
#include "reporting/rules/kelvoengtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace kelvo {

namespace {

KelvoOutputs &outputs()
{
    // Created on first use and shared by every TKelvo. An empty dialog, print or savetext hook
    // falls back to the built-in way, while design and preview have no fallback and their actions
    // then return false.
    static KelvoOutputs o;
    return o;
}

// Restores the datasets' controls and the building flag however a build ends.
struct BuildFinish {
    TKelvo &report;
    std::vector<kit::DataSet *> &datasets;
    bool disabled;
    bool &building;
    ~BuildFinish()
    {
        // Back to -1, so that currentpage gives null and the record numbers read -1 outside a
        // build.
        report.activepage = -1;
        // Runs over the same list that buildreport disabled, so each disableControls gets exactly
        // one enableControls, even for a dataset listed twice. The list may be cleared only
        // afterwards.
        if (disabled)
            for (kit::DataSet *ds : datasets)
                ds->enableControls();
        datasets.clear();
        building = false;
    }
};

// The file outputs: engine texts of the save dialog's title and filter,
// the name patterns and the suffix a name typed without one gets.
struct SaveKind {
    printdestinationty destination;
    int title, filter;
    const char *patterns, *suffix;
};
// One row per file destination; askoutputfilename looks the row up by destination, so the order
// here is free. A destination without a row gets an empty name, which savetofile takes as a
// cancelled save.
constexpr SaveKind kSaveKinds[] = {
    {pd_PostScript, 301, 302, "*.ps", "ps"}, {pd_PDF, 303, 304, "*.pdf", "pdf"},
    {pd_Text, 305, 306, "*.csv *.txt", "csv"}, {pd_HTML, 307, 308, "*.html *.htm", "html"},
    {pd_Excel, 309, 310, "*.xls", "xls"},     {pd_OpenOffice, 311, 312, "*.ods", "ods"},
    {pd_PNG, 313, 314, "*.png", "png"},
};

}  // namespace

// The loaded pages and every component that runs them (a component copied
// with assign shares its pages). The last holder frees them.
struct TKelvo::PageSet {
    // Owns the pages; the pointers in `all` and in the holders' page lists are valid only as long
    // as this set lives.
    std::vector<std::unique_ptr<TxoPage>> owned;
    std::vector<TxoPage *> all;  // reading order
    // Components that use the set now. setpages and assign enter themselves and freepages takes
    // the entry out, so page->report can be moved to a component that still exists.
    std::vector<TKelvo *> holders;
};

// Turns four rights into ReportAction bits. The dialog bit is set in any case: preview and print
// alone give ra_preview | ra_print | ra_showdialog.
uint reportactionfromrights(bool design, bool preview, bool print, bool save)
{
    return (design ? uint(ra_design) : 0u) | (preview ? uint(ra_preview) : 0u) | (print ? uint(ra_print) : 0u) | (save ? uint(ra_save) : 0u)
           | ra_showdialog;
}

void setkelvooutputs(const KelvoOutputs &o) { outputs() = o; }
const KelvoOutputs &kelvooutputs() { return outputs(); }

TKelvo::TKelvo(QObject *owner, std::function<void(QObject *)> oncreatehandler)
    : QObject(owner), oncreate(std::move(oncreatehandler)), m_owner(owner)
{
    // Classes and elements are registered before any template can be read, since loadreporttext
    // finds page classes through the registry.
    registerreportclasses();
    registerreportelements();
    m_evaluator = rules::tkelvoevaluator::createforreport(this);
    m_printer = std::make_unique<tuniversalprinter>();
    // Called last, so the handler already finds the evaluator and the printer in place.
    if (oncreate)
        oncreate(this);
}

TKelvo::~TKelvo()
{
    // The finished pages and the loaded pages are gone when ondestroyed runs, but evaluator and
    // printer still exist, because members are destroyed after this body.
    freemetapages(m_pages);
    freepages();
    if (ondestroyed)
        ondestroyed(this);
}

void TKelvo::setreportfilename(const QString &name)
{
    if (name == m_filename)
        return;
    m_filename = name;
    // A finished run belongs to the template it was made from, so a new name makes it count as not
    // built. The pages already loaded stay until the next load.
    m_built = false;
}

void TKelvo::setDataSources(rules::tkelvodatasources *list)
{
    m_datasources = list;
    // The evaluator keeps its own setting of the list, so both have to change together; assign
    // goes through here for that reason.
    m_evaluator->setdatasource(list);
}

void TKelvo::setreportvariable(const QString &name, const rules::EvalValue &value, rules::tidenvariable::Getter getter)
{
    m_evaluator->addvariable(name, value, std::move(getter));
}

rules::EvalDataSource *TKelvo::finddatasource(const QString &name) const
{
    return m_datasources ? m_datasources->findsourcedatasource(name) : nullptr;
}

kit::LookupBuffer *TKelvo::findlookupbuffer(const QString &name) const
{
    return m_lookupbuffers ? m_lookupbuffers->find(name) : nullptr;
}

TxoPage *TKelvo::currentpage() const
{
    // activepage indexes m_pagelist (the pages to print), not allpages. It is -1 outside a build,
    // and the upper bound covers a list that became shorter.
    if (activepage < 0 || size_t(activepage) >= m_pagelist.size())
        return nullptr;
    return m_pagelist[size_t(activepage)];
}

bool TKelvo::refuse(int enginetext)
{
    // Returns false in every case so that a caller can tell the user and fail in one statement.
    kit::messagebox(rules::engtext(enginetext), DialogCaption);
    return false;
}

// ------------------------------------------------------------------ loading

void TKelvo::freepages()
{
    // Cleared first because these pointers lead into the page set, which may be freed at the end
    // of this method.
    m_pagelist.clear();
    if (!m_pageset)
        return;
    auto &holders = m_pageset->holders;
    // This component has to leave the list before a new one is picked below, or holders.front()
    // could be the component that is going away.
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
    // Pages that still answer to this component go over to another holder.
    for (TxoPage *p : m_pageset->all)
        if (p->report == this)
            p->report = holders.empty() ? nullptr : holders.front();
    // Last step, since `holders` refers into the set. If another component shares it the pages
    // live on; otherwise they are freed here.
    m_pageset.reset();
}

const std::vector<TxoPage *> &TKelvo::allpages() const
{
    // A static empty list lets the method return a reference even when nothing is loaded.
    static const std::vector<TxoPage *> none;
    return m_pageset ? m_pageset->all : none;
}

void TKelvo::setpages(std::vector<std::unique_ptr<TxoPage>> pages)
{
    freepages();
    m_pageset = std::make_shared<PageSet>();
    m_pageset->holders.push_back(this);
    m_pageset->owned = std::move(pages);
    // Filled completely before the pages get their siblings pointer and resettemplates is called,
    // so a page that looks at its siblings finds the full list.
    for (auto &p : m_pageset->owned)
        m_pageset->all.push_back(p.get());
    // Walks backwards, so m_pagelist holds the printable pages in reverse reading order: pages A,
    // B, C with B not to print give C, A. buildreport takes the first match in that list, so the
    // direction matters there.
    for (auto it = m_pageset->owned.rbegin(); it != m_pageset->owned.rend(); ++it) {
        TxoPage *p = it->get();
        p->report = this;
        p->siblings = &m_pageset->all;
        p->resettemplates();
        if (p->PrintThisPage)
            m_pagelist.push_back(p);
    }
    // The first page in reading order sets unit and scale for the component, even if it is not
    // printed. With no pages the earlier values stay.
    if (!m_pageset->owned.empty()) {
        reportunit = m_pageset->owned.front()->ReportUnit();
        pixelperunit = m_pageset->owned.front()->PixelPerUnit();
    }
}

// Makes this component run the other's loaded pages without copying them. Finished pages and the
// file name are not taken over. page->report still names the earlier component until buildreport
// claims the pages.
void TKelvo::assign(const TKelvo &other)
{
    if (&other == this)
        return;
    Options = other.Options;
    ReportAction = other.ReportAction;
    if (reportunit != other.reportunit) {
        // Stored before the handler runs, so onchangeunit sees the new unit in the component as
        // well as in its argument.
        reportunit = other.reportunit;
        if (onchangeunit)
            onchangeunit(reportunit);
    }
    pixelperunit = other.pixelperunit;
    // Leaves the old set before joining the new one. When both are the same set, `other` still
    // holds it, so the pages survive.
    freepages();
    m_pageset = other.m_pageset;
    if (m_pageset)
        m_pageset->holders.push_back(this);
    // The copied pointers stay valid because the shared set was taken over just before.
    m_pagelist = other.m_pagelist;
    m_built = false;  // the page store holds this component's own run
    m_owner = other.m_owner;
    setDataSources(other.getdatasources());
    setLookUpBuffers(other.getlookupbuffers());
}

bool TKelvo::loadreporttext(const QString &text)
{
    // The old pages go first, so a text that fails to read leaves the component without pages
    // rather than with the earlier template.
    freepages();
    // A template is a row of top-level page objects. The wrapper makes them children of one root,
    // so that a single tree is read.
    const QString wrapped = QStringLiteral("object frootcomp: tcomponent\n") + text + QStringLiteral("\nend\n");
    std::vector<std::unique_ptr<TxoPage>> pages;
    try {
        const QList<kit::ObjNode> nodes = kit::readObjectText(wrapped);
        // A text that closes the wrapper early, for example with one `end` too many followed by
        // another object, does not come back as one root and is refused.
        if (nodes.size() != 1)
            throw KelvoError(QStringLiteral("Broken report text"));
        // Property writes only store their values until the scope closes; setpages runs after
        // that, outside the loading state.
        LoadingScope scope;
        for (const kit::ObjNode &node : nodes.front().children) {
            const ClassInfo *info = findclass(node.className);
            // A class can be known yet have no factory; such a class can't stand as an object in a
            // template and is reported like an unknown one.
            if (!info || !info->create) {
                kit::messagebox(rules::engtext(et_classnotfound) + node.className + '!', DialogCaption);
                throw KelvoError(QStringLiteral("Class not found: ") + node.className);
            }
            if (!info->inherits(TxoPage::staticinfo()))
                throw KelvoError(QStringLiteral("Not a report page: %1: %2").arg(node.name, node.className));
            // A template's own classes must be known before anything is read.
            for (const kit::ObjNode &child : node.children)
                if (!findclass(child.className)) {
                    kit::messagebox(rules::engtext(et_classnotfound) + child.className + '!', DialogCaption);
                    throw KelvoError(QStringLiteral("Class not found: ") + child.className);
                }
            // Pages gather in a local list, so a failure on the third page frees the first two and
            // none of them reaches the component.
            auto page = std::make_unique<TxoPage>();
            readobject(node, *page);
            pages.push_back(std::move(page));
        }
    } catch (const kit::ObjTextError &e) {
        throw KelvoError(QStringLiteral("Error : ") + QString::fromStdString(e.what()));
    } catch (const KelvoError &e) {
        // Also catches the errors thrown inside the try block, so they reach the caller with the
        // same prefix, as in "Error : Class not found: X".
        throw KelvoError(QStringLiteral("Error : ") + e.message());
    }
    // Taken before the move below empties the list. A text without pages is no error here but
    // gives false.
    const bool read = !pages.empty();
    setpages(std::move(pages));
    return read;
}

// An empty path gives false and keeps the loaded pages. A file that can't be opened raises
// KelvoError, and by then the old pages are gone.
bool TKelvo::loadreportfile(const QString &path)
{
    if (path.isEmpty())
        return false;
    freepages();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw KelvoError(QStringLiteral("Error : Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return loadreporttext(QString::fromUtf8(f.readAll()));
}

QString TKelvo::reporttext() const
{
    QList<kit::ObjNode> nodes;
    // Writes the pages not marked for printing too, in reading order and without the wrapper that
    // loadreporttext adds, so the result can be loaded again.
    for (const TxoPage *p : allpages())
        nodes << writeobject(*p);
    return kit::writeObjectText(nodes);
}

// --------------------------------------------------------------- state file

void TKelvo::setstatfile(kit::StatFile *file)
{
    if (file == m_statfile)
        return;
    m_statfile = file;
    if (!file)
        return;
    // The first name that is not empty wins: statvarname, objectName, then "kelvo". It is settled
    // here, so a later change of either has no effect on this registration.
    QString name = statvarname;
    if (name.isEmpty())
        name = objectName();
    if (name.isEmpty())
        name = QStringLiteral("kelvo");
    // A file the component left keeps the client, which then does nothing.
    QPointer<kit::StatFile> mine(file);
    file->keep(
        name,
        [this, mine](const kit::StatSection &s) {
            // After a move to another file the old file's callbacks still exist; this comparison
            // keeps them from reading or writing this component's settings.
            if (m_statfile == mine)
                dostatread(s);
        },
        [this, mine](kit::StatSection &s) {
            if (m_statfile == mine)
                dostatwrite(s);
        },
        this, statpriority);
}

namespace {

// A paper size or a margin from the state file: a length of paper in
// millimetres (0: the printer's own), else the value kept.
double statlength(const kit::StatSection &s, const char *key, double kept)
{
    const double v = s.readReal(QLatin1String(key), kept);
    // 210 is taken and 0 is taken; -5, 100001, an infinity or a not-a-number keeps the present
    // value.
    return std::isfinite(v) && v >= 0 && v <= 100000 ? v : kept;
}

// An entry of a list from the state file: its index, else the one kept.
int statentry(const kit::StatSection &s, const char *key, int kept, int first, int last)
{
    const int v = s.readInt(QLatin1String(key), kept);
    // Both ends count: with first 1 and last 255 a stored 255 is taken, while 0 and 256 keep the
    // present value. The range test comes before the callers cast the number to an enum.
    return v >= first && v <= last ? v : kept;
}

// A template named by the state file is taken only in the folder of the
// one the window names itself (a language's other template there), or, for
// a component that names none, below the folder the program runs in; a
// file elsewhere, or one that is no template, keeps the component's own.
bool owntemplate(const QString &stored, const QString &own)
{
    const QFileInfo a(QDir::current().absoluteFilePath(stored));
    if (stored.isEmpty() || a.suffix().compare(QStringLiteral("kvo"), Qt::CaseInsensitive) != 0)
        return false;
    // Cleaning comes before the test, so "a/../../b.kvo" becomes "../b.kvo" and is refused, while
    // "forms/b.kvo" is taken.
    if (own.isEmpty())
        return QDir::isRelativePath(stored) && !QDir::cleanPath(stored).startsWith(QStringLiteral(".."));
    const QFileInfo b(QDir::current().absoluteFilePath(own));
    // Compares folders, not files: with "forms/inv.kvo" as the component's own, "forms/inv_de.kvo"
    // is taken and "forms/old/inv.kvo" is not.
    return QDir::cleanPath(a.absolutePath()) == QDir::cleanPath(b.absolutePath());
}

} // namespace

// The window's state file is read as a file from outside: only what the
// window itself could have written is taken (entries of the lists, lengths
// of paper, a template of its own folder); anything else keeps what the
// window has.
void TKelvo::dostatread(const kit::StatSection &s)
{
    // Each read passes the present setting as its fallback, so a key that the file lacks changes
    // nothing.
    tuniversalprinter &p = *m_printer;
    p.setprinttextasgraphic(s.readBool(QStringLiteral("OSPrinter_PrintTextAsGraphic"), p.printtextasgraphic()));
    p.setantialias(s.readBool(QStringLiteral("OSPrinter_AntiAlias"), p.antialias()));
    p.setrawmode(s.readBool(QStringLiteral("OSPrinter_RawMode"), p.rawmode()));
    p.setraw_printercode(statentry(s, "OSPrinter_PrinterCode", int(p.raw_printercode()), rpcEpson, rpcStarSPSeries));
    p.setraw_continuespage(s.readBool(QStringLiteral("OSPrinter_ContinuesPage"), p.raw_continuespage()));
    p.setprintername(s.readText(QStringLiteral("OSPrinter_PrinterName"), QString::fromStdString(p.printername()))
                         .toStdString());
    p.setpage_paperwidth(statlength(s, "OSPrinter_PaperWidth", p.page_paperwidth()));
    p.setpage_paperheight(statlength(s, "OSPrinter_PaperHeight", p.page_paperheight()));
    p.setpage_orientation(::pageorientationty(statentry(s, "OSPrinter_Orientation", int(p.page_orientation()), 0, 1)));
    p.setpage_marginleft(statlength(s, "OSPrinter_MarginLeft", p.page_marginleft()));
    p.setpage_margintop(statlength(s, "OSPrinter_MarginTop", p.page_margintop()));
    p.setpage_marginright(statlength(s, "OSPrinter_MarginRight", p.page_marginright()));
    p.setpage_marginbottom(statlength(s, "OSPrinter_MarginBottom", p.page_marginbottom()));
    p.setraw_cutpaperonfinish(s.readBool(QStringLiteral("OSPrinter_CutPaperOnFinish"), p.raw_cutpaperonfinish()));
    p.setraw_draweraction(
        draweractionty(statentry(s, "OSPrinter_DrawerAction", int(p.raw_draweraction()), cdaNotOpen, cdaOpenAfter)));
    p.setraw_drawermode(
        drawermodety(statentry(s, "OSPrinter_DrawerMode", int(p.raw_drawermode()), cdmPrinter, cdmCommand)));
    p.setraw_drawercommand(s.readText(QStringLiteral("OSPrinter_DrawerCommand"), p.raw_drawercommand()));
    p.setraw_serialport(commnrty(statentry(s, "OSPrinter_SerialPort", int(p.raw_serialport()), cnr_invalid, cnr_9)));
    PrintDestination = printdestinationty(statentry(s, "PrintDestination", int(PrintDestination), pd_Design, pd_PNG));
    const QString stored = s.readText(QStringLiteral("Report_FileName"));
    if (owntemplate(stored, m_filename))
        m_filename = stored; // built stays as it is
    p.setraw_linesperpage(statentry(s, "OSPrinter_LinesPerPage", p.raw_linesperpage(), 1, 255));
}

// The keys have to match those in dostatread letter for letter, or a setting is written and never
// comes back.
void TKelvo::dostatwrite(kit::StatSection &s) const
{
    const tuniversalprinter &p = *m_printer;
    s.writeBool(QStringLiteral("OSPrinter_PrintTextAsGraphic"), p.printtextasgraphic());
    s.writeBool(QStringLiteral("OSPrinter_AntiAlias"), p.antialias());
    s.writeBool(QStringLiteral("OSPrinter_RawMode"), p.rawmode());
    s.writeInt(QStringLiteral("OSPrinter_PrinterCode"), int(p.raw_printercode()));
    s.writeBool(QStringLiteral("OSPrinter_ContinuesPage"), p.raw_continuespage());
    s.writeText(QStringLiteral("OSPrinter_PrinterName"), QString::fromStdString(p.printername()));
    s.writeReal(QStringLiteral("OSPrinter_PaperWidth"), p.page_paperwidth());
    s.writeReal(QStringLiteral("OSPrinter_PaperHeight"), p.page_paperheight());
    s.writeInt(QStringLiteral("OSPrinter_Orientation"), int(p.page_orientation()));
    s.writeReal(QStringLiteral("OSPrinter_MarginLeft"), p.page_marginleft());
    s.writeReal(QStringLiteral("OSPrinter_MarginTop"), p.page_margintop());
    s.writeReal(QStringLiteral("OSPrinter_MarginRight"), p.page_marginright());
    s.writeReal(QStringLiteral("OSPrinter_MarginBottom"), p.page_marginbottom());
    s.writeBool(QStringLiteral("OSPrinter_CutPaperOnFinish"), p.raw_cutpaperonfinish());
    s.writeInt(QStringLiteral("OSPrinter_DrawerAction"), int(p.raw_draweraction()));
    s.writeInt(QStringLiteral("OSPrinter_DrawerMode"), int(p.raw_drawermode()));
    s.writeText(QStringLiteral("OSPrinter_DrawerCommand"), p.raw_drawercommand());
    s.writeInt(QStringLiteral("OSPrinter_SerialPort"), int(p.raw_serialport()));
    s.writeInt(QStringLiteral("PrintDestination"), int(PrintDestination));
    // Written relative to the current folder because owntemplate accepts only relative paths when
    // a component names no template. An empty name stays empty.
    s.writeText(QStringLiteral("Report_FileName"),
                m_filename.isEmpty() ? m_filename : QDir::current().relativeFilePath(m_filename));
    s.writeInt(QStringLiteral("OSPrinter_LinesPerPage"), p.raw_linesperpage());
}

// ------------------------------------------------------------------ running

bool TKelvo::executereport(bool showdialog)
{
    // The caller's wish and the ra_showdialog bit must both hold. Clearing the dialog's showagain
    // box removes the bit, and later calls then run without asking.
    if (showdialog && (ReportAction & ra_showdialog)) {
        bool ok;
        if (outputs().dialog) {
            ok = outputs().dialog(*this);
        } else {
            TKelvoDialog dialog(this);
            dialog.selectaction(int(PrintDestination));
            dialog.wfilename->setText(QFileInfo(m_filename).fileName()); // the folder is the program's own
            ok = dialog.exec() == QDialog::Accepted;
            // A negative selection means no action is chosen; the earlier destination then stands.
            if (ok && dialog.selectedaction() >= 0)
                PrintDestination = printdestinationty(dialog.selectedaction());
        }
        if (!ok)
            return false;
        if (PrintDestination == pd_Design)
            return dispatchreportaction();  // the designer loads the file itself
    }
    return loadandrunreport();
}

bool TKelvo::loadandrunreport()
{
    // Rights are checked before anything is loaded, so a refused run leaves pages and finished
    // output as they were. Text output needs no right, and the destinations under default need
    // ra_save.
    switch (PrintDestination) {
    case pd_Preview:
        if (!(ReportAction & ra_preview))
            return refuse(et_previewnotactive);
        break;
    case pd_Design:
        if (!(ReportAction & ra_design))
            return refuse(et_designnotactive);
        // The designer reads the file itself: a template that can not be
        // built (or does not exist yet) still opens there to be mended.
        return dispatchreportaction();
    case pd_Printer:
        if (!(ReportAction & ra_print))
            return refuse(et_printnotactive);
        break;
    case pd_Text: break;
    default:
        if (!(ReportAction & ra_save))
            return refuse(et_savenotactive);
        break;
    }
    m_built = false;
    QString path = m_filename;
    // Only the local path is made absolute; m_filename keeps the form it was set in.
    if (!path.isEmpty() && !QFileInfo(path).isAbsolute())
        path = QDir::current().absoluteFilePath(path);
    // False means an empty name or a template without pages; a file that can't be opened raises
    // KelvoError instead.
    if (!loadreportfile(path))
        return refuse(et_reportfilecantopen);
    // Comes after the load, so a failed load keeps the last run's finished pages. buildreport
    // doesn't empty the store itself, so without this the new pages would follow the old ones.
    clearmetapages();
    kit::WaitCursor wait;
    return buildreport();
}

bool TKelvo::buildreport()
{
    m_building = true;
    for (TxoPage *p : m_pagelist) {
        // Has to happen for all pages before any of them builds, since another holder's run may
        // have claimed them in the meantime.
        p->report = this;  // pages shared with another component build here
        p->collectdatasets(m_datasets);
    }
    const bool disable = !(Options & reo_nodisablecontrols);
    if (disable)
        for (kit::DataSet *ds : m_datasets)
            ds->disableControls();
    pagenumber = 0;
    // The run succeeds only when its output did: a printer or a save that
    // failed or was cancelled is no printed report.
    bool done = false;
    {
        // The inner block ends before onafterbuild, so that handler finds controls enabled,
        // m_building false and activepage -1. The output still runs with controls disabled.
        BuildFinish finish{*this, m_datasets, disable, m_building};
        try {
            if (onreportstart)
                onreportstart(*this);
            if (onbeforebuild)
                onbeforebuild(*this);
            if (onprogress)
                onprogress(this);
            qint64 maxorder = 0;
            for (TxoPage *p : m_pagelist)
                maxorder = std::max(maxorder, p->PrintOrder());
            TxoPage *lastbuilt = nullptr;
            // Counts through every order from 0 to the highest: orders 0, 2 and 5 take six rounds,
            // three of which match nothing. A page with a negative order is not built.
            for (qint64 order = 0; order <= maxorder; ++order) {
                for (size_t i = 0; i < m_pagelist.size(); ++i) {
                    if (m_pagelist[i]->PrintOrder() == order) {
                        activepage = int(i);
                        bool empty = false;
                        // The handler may set `empty` to true to leave the page out; it then
                        // doesn't count as the last built page either.
                        if (onpagebeforebuild)
                            onpagebeforebuild(*m_pagelist[i], empty);
                        if (!empty) {
                            m_pagelist[i]->buildpage();
                            lastbuilt = m_pagelist[i];
                        }
                        // One page per order is enough: after the first match, built or left out,
                        // the next order is up.
                        break;
                    }
                }
            }
            if (lastbuilt && onafterlastpage)
                onafterlastpage(*lastbuilt);
        } catch (...) {
            // The pages built so far still go to the output; the failure
            // then reaches the caller.
            dispatchreportaction();
            if (onreportfinished)
                onreportfinished(this);
            throw;
        }
        // Stands outside the try block, so an output that fails here is not started a second time
        // by the handler above.
        done = dispatchreportaction();
        if (onreportfinished)
            onreportfinished(this);
    }
    // Not reached when the build or its output raised an exception, but reached when the output
    // only returned false.
    if (onafterbuild)
        onafterbuild(*this);
    return done;
}

// Rights for design and preview are checked here too, because buildreport can lead here without
// passing loadandrunreport.
bool TKelvo::dispatchreportaction()
{
    m_built = true;
    switch (PrintDestination) {
    case pd_Design:
        if (!(ReportAction & ra_design))
            return refuse(et_designnotactive);
        // The designer works on the template and not on finished pages, so the run doesn't count
        // as built.
        m_built = false;
        return outputs().design ? outputs().design(*this) : false;
    case pd_Preview:
        if (!(ReportAction & ra_preview))
            return refuse(et_previewnotactive);
        return outputs().preview ? outputs().preview(*this) : false;
    case pd_Printer: return printtoprinter(showprinterdialog);
    case pd_PostScript:
    case pd_PDF:
    case pd_PNG:
    case pd_Text:
    case pd_HTML:
    case pd_Excel:
    case pd_OpenOffice: return savetofile(PrintDestination);
    }
    return false;
}

QString TKelvo::askoutputfilename(printdestinationty destination) const
{
    for (const SaveKind &k : kSaveKinds) {
        if (k.destination != destination)
            continue;
        // Qt separates filters with two semicolons. For PNG this gives text 314 with " (*.png)",
        // then text 315 with " (*)" for any file.
        const QString filter = rules::engtext(k.filter) + QStringLiteral(" (") + QLatin1String(k.patterns)
                               + QStringLiteral(");;") + rules::engtext(315) + QStringLiteral(" (*)");
        return kit::savefilename(rules::engtext(k.title), filter, QLatin1String(k.suffix));
    }
    return {};
}

bool TKelvo::savetofile(printdestinationty destination)
{
    // Stays null for PostScript, PDF and PNG, which are painted through the printer, and for text,
    // which the branches below tell apart by destination.
    const char *format = nullptr;
    switch (destination) {
    case pd_HTML: format = "html"; break;
    case pd_Excel: format = "xls"; break;
    case pd_OpenOffice: format = "ods"; break;
    case pd_PostScript:
    case pd_PDF:
    case pd_PNG:
    case pd_Text: break;
    default: return false;
    }
    QString name = OutputFileName;
    if (name.isEmpty()) {
        name = askoutputfilename(destination);
        if (name.isEmpty())
            return false;
    }
    // A name asked for serves this output only.
    struct NameScope {
        QString &field;
        QString saved;
        ~NameScope() { field = saved; }
    } scope{OutputFileName, OutputFileName};
    // The name goes through the field because the hooks and the built-in savers read it from the
    // report. The scope above puts the old value back on return or exception, so the next save
    // asks again.
    OutputFileName = name;
    const KelvoOutputs &o = outputs();
    bool saved;
    if (!format && destination != pd_Text)
        saved = o.print ? o.print(*this, destination, false) : printpages(destination, false);
    else if (o.savetext)
        saved = o.savetext(*this, destination);
    else
        saved = format ? savetosheet(QLatin1String(format)) : savetotext();
    if (saved && onaftersaving)
        onaftersaving(this);
    return saved;
}

bool TKelvo::printpages(printdestinationty destination, bool showdialog)
{
    tuniversalprinter &p = *m_printer;
    // The dialog comes before the paper size is read below, so a paper chosen in it counts as the
    // user's own.
    if (showdialog && p.showdialog() != mr_ok)
        return false;
    switch (destination) {
    case pd_PDF: p.setoutputformat(cai_PDF); break;
    case pd_PostScript: p.setoutputformat(cai_PostScript); break;
    case pd_PNG: p.setoutputformat(cai_PNG); break;
    default: p.setoutputformat(cai_GDIPrinter); break;
    }
    if (destination != pd_Printer) {
        if (OutputFileName.isEmpty())
            return false;  // the windows ask for a name before the run
        p.setoutputfilename(OutputFileName);
    }
    // The user's page setup is theirs: a printer with a chosen paper prints
    // on it. A file, or a printer with no paper chosen, takes the size of
    // the built pages (one page pixel is one point) for this job only; the
    // printer's own paper comes back after it.
    const double paperwidth = p.page_paperwidth(), paperheight = p.page_paperheight();
    const bool jobsize = !m_pages.empty() &&
                         (destination != pd_Printer || paperwidth <= 0 || paperheight <= 0);
    struct Restore {
        tuniversalprinter &p;
        double w, h;
        bool on;
        // Runs on an exception from the printing too, so a job's paper size doesn't stay in the
        // settings that dostatwrite saves.
        ~Restore()
        {
            if (on && (p.page_paperwidth() != w || p.page_paperheight() != h)) {
                p.setpage_paperwidth(w);
                p.setpage_paperheight(h);
            }
        }
    } restore{p, paperwidth, paperheight, jobsize};
    if (jobsize) {
        // The printer turns its paper by its orientation: give the page in
        // the portrait sense so that the job's page is the built one.
        double w = m_pages.front().pagewidth * 25.4 / 72, h = m_pages.front().pageheight * 25.4 / 72;
        // 595 by 842 pixels give about 209.9 by 297.0 mm. A landscape page of 842 by 595 gives
        // 297.0 by 209.9 and is swapped to 209.9 by 297.0.
        if (p.page_orientation() == pao_landscape)
            std::swap(w, h);
        p.setpage_paperwidth(w);
        p.setpage_paperheight(h);
    }
    // The chosen pages and copies, painted or as raw text lines.
    p.printmetapages(m_pages);
    return true;
}

void TKelvo::writeoutput(const QByteArray &bytes)
{
    // Written whole or not at all: a failed write leaves any earlier file.
    QSaveFile f(OutputFileName);
    // The tests run in order: after a failed open or a short write commit isn't called, and
    // QSaveFile drops what it wrote.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw KelvoError(printertext(pt_cantwrite) + OutputFileName);
}

bool TKelvo::savetotext()
{
    if (OutputFileName.isEmpty())
        return false;
    writeoutput(exporttext(m_pages, QStringLiteral("csv"), QString()));
    return true;
}

bool TKelvo::savetosheet(const QString &format)
{
    if (OutputFileName.isEmpty())
        return false;
    // Only the last suffix goes: "forms/inv.de.kvo" gives "inv.de". A report without a file name
    // uses the preview caption.
    QString title = QFileInfo(m_filename).completeBaseName();
    if (title.isEmpty())
        title = PreviewCaption;
    writeoutput(exporttext(m_pages, format, title));
    return true;
}

bool TKelvo::printtoprinter(bool showdialog)
{
    // The handler can stop the job by returning false; then neither `printed` nor onafterprinting
    // is touched.
    if (onbeforeprinting && !onbeforeprinting(*this))
        return false;
    const bool ok = outputs().print ? outputs().print(*this, pd_Printer, showdialog) : printpages(pd_Printer, showdialog);
    if (!ok)
        return false;
    printed = true;
    if (onafterprinting)
        onafterprinting(this);
    return true;
}

// --------------------------------------------------------------- page store

void TKelvo::newmetapage(TxoPage &page)
{
    // Opens the finished page that all later add and set calls go to, until the next call of this
    // method.
    tmetapage p;
    p.pagewidth = page.pixelwidth();
    p.pageheight = page.pixelheight();
    m_pages.push_back(std::move(p));
}

void TKelvo::addtabinfo(reptabinfoty &&row)
{
    // Without an open page the row is dropped silently; the other add and set methods below do the
    // same.
    if (!m_pages.empty())
        m_pages.back().textrows.push_back(std::move(row));
}

void TKelvo::addrowrect(const reprectinfoty &r)
{
    if (!m_pages.empty())
        m_pages.back().rowrects.push_back(r);
}

void TKelvo::addcellrect(const reprectinfoty &r)
{
    if (!m_pages.empty())
        m_pages.back().cellrects.push_back(r);
}

void TKelvo::addpicture(const RectI &rect, const QImage &image, uint alignment)
{
    if (!m_pages.empty())
        m_pages.back().pictures.push_back({rect, image, cl_none, alignment});
}

void TKelvo::addbarcode(const RectI &rect, const QImage &image, uint alignment)
{
    if (!m_pages.empty())
        m_pages.back().barcodes.push_back({rect, image, cl_none, alignment});
}

void TKelvo::setpageimage(const RectI &rect, const QImage &image)
{
    if (m_pages.empty())
        return;
    // A finished page has a single page image, so a second call replaces the first, while pictures
    // and barcodes add up.
    m_pages.back().pageimage = image;
    m_pages.back().pageimagerect = rect;
}

void TKelvo::setpagechart(std::unique_ptr<TxoCustomChart> chart, const RectI &rect)
{
    if (!m_pages.empty())
        m_pages.back().setpagechart(std::move(chart), rect);
}

void TKelvo::clearmetapages() { freemetapages(m_pages); }

// ------------------------------------------------------------ action dialog

TKelvoDialog::TKelvoDialog(TKelvo *report, QWidget *parent) : tkelvodialogfo(parent), m_report(report)
{
    dialogloaded();
}

void TKelvoDialog::dialogloaded()
{
    // Without a report no slot is connected here, which matters because the slots use m_report
    // without testing it.
    if (!m_report)
        return;
    // The unique connection type lets this method run again without a click being handled twice.
    connect(btnsetting, &QPushButton::clicked, this, &TKelvoDialog::dialogsetting, Qt::UniqueConnection);
    connect(showagain, &QCheckBox::clicked, this, &TKelvoDialog::dialogshowagain, Qt::UniqueConnection);
    connect(wfilename, &QLineEdit::editingFinished, this, &TKelvoDialog::dialogfilename, Qt::UniqueConnection);
    selectaction(int(m_report->PrintDestination));
}

void TKelvoDialog::dialogsetting()
{
    switch (selectedaction()) {
    case pd_Design:
    case pd_Preview:
    case pd_PostScript:
    case pd_PDF:
    case pd_Text: kit::messagebox(rules::engtext(297), windowTitle(), this); break;
    case pd_Printer:
        // The printer's own settings dialog, on the report's printer object.
        m_report->printer().showdialog(this);
        break;
    default: break;
    }
}

void TKelvoDialog::dialogshowagain()
{
    if (showagain->isChecked())
        m_report->ReportAction |= ra_showdialog;
    else
        m_report->ReportAction &= ~uint(ra_showdialog);
}

void TKelvoDialog::dialogfilename()
{
    const QString name = wfilename->text();
    const QFileInfo current(m_report->FileName());
    // The dialog shows the file's name: the same name keeps the file, a
    // bare other name is a file of the same folder.
    if (!name.isEmpty() && !m_report->FileName().isEmpty() && !name.contains(u'/')) {
        // Leaving the field unchanged must not change the path: the bare "inv.kvo" shown for
        // "forms/inv.kvo" would lose its folder. Typing "inv_de.kvo" gives "forms/inv_de.kvo".
        if (name != current.fileName())
            m_report->setreportfilename(current.dir().filePath(name));
        return;
    }
    // Reached for an empty name, a name with a folder, or a report that had no file yet. An empty
    // name clears the report's file.
    m_report->setreportfilename(name.isEmpty() ? name : QDir::current().relativeFilePath(name));
}

// ------------------------------------------------------- report elements

bool TKelvo::getbandvalue(bandcode band, int row, int cell, rules::EvalValue &out) const
{
    // Values come from the template that the active page is building, so outside a build there is
    // no page and the result is false.
    TxoPage *p = currentpage();
    TxoReportTemplate *t = p ? p->currenttemplate() : nullptr;
    return t && t->bandvalue(band, row, cell, out);
}

bool TKelvo::getcontentvalue(int row, int cell, rules::EvalValue &out) const
{
    TxoPage *p = currentpage();
    // Master-detail templates are tried first and answer alone; any other template must be a
    // TxoSimpleReport, or the result is false.
    if (auto *md = p ? dynamic_cast<TxoMasterDetailReport *>(p->currenttemplate()) : nullptr)
        return md->contentvalue(row, cell, out);
    auto *t = p ? dynamic_cast<TxoSimpleReport *>(p->currenttemplate()) : nullptr;
    return t && t->contentvalue(row, cell, out);
}

int TKelvo::getrecordnumber() const
{
    // -1 means that no page is being built, 0 that there is no current template to ask.
    // getmasternumber and getdatanumber follow the same rule.
    if (activepage < 0)
        return -1;
    TxoPage *p = currentpage();
    TxoReportTemplate *t = p ? p->currenttemplate() : nullptr;
    return t ? t->RecordNumber() : 0;
}

int TKelvo::getmasternumber() const
{
    if (activepage < 0)
        return -1;
    TxoPage *p = currentpage();
    TxoReportTemplate *t = p ? p->currenttemplate() : nullptr;
    return t ? t->MasterNumber() : 0;
}

int TKelvo::getdatanumber() const
{
    if (activepage < 0)
        return -1;
    TxoPage *p = currentpage();
    TxoReportTemplate *t = p ? p->currenttemplate() : nullptr;
    return t ? t->DataNumber() : 0;
}

}  // namespace kelvo
