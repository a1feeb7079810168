#pragma once
// The printer object and its canvas.
//
// tuniversalprinter is the one output device of the report engine: pages
// painted on its canvas become a PDF file, a PostScript file, one PNG file
// per page, or a job on an installed printer (a CUPS queue, or a device file
// such as /dev/usb/lp0 named by its absolute path). In raw mode it drives a
// receipt or dot-matrix printer in its own command set and opens a cash
// drawer through the printer, a serial port or a command.
//
// Use:
//   printer.setoutputformat(cai_PDF); printer.setoutputfilename("x.pdf");
//   printer.setpage_paperwidth(210); printer.setpage_paperheight(297);
//   printer.begindoc();
//   paint page 1 on *printer.canvas(); printer.newpage();
//   paint page 2 ...;
//   printer.enddoc();            // completes the file or submits the job
//   printer.printed()            // whether anything was delivered
//
// The canvas works in points when its pixelsPerMm() is 72 / 25.4 (the
// default): one canvas unit is one point, the page is the paper's size.

#include "kit/canvas.h"
#include "reporting/engine/pagesetupdlg.h"
#include "reporting/engine/universalprintertype.h"

#include <cairo.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kit {
class StatSection;
class CommPort;
}

namespace kelvo {
class tmetapage;
}

class tuniversalprinter;

// A printer that cannot be opened, a job the print system refused, a serial
// port that cannot be opened: the text is the user's message.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A canvas painting on a cairo context; the context comes from the subclass
// (the printer's job, an image in memory). Drawing without a context does
// nothing.
class CairoCanvas : public kit::Canvas {
public:
    CairoCanvas();
    ~CairoCanvas() override;

    bool isActive() const override { return context() != nullptr; }
    void save() override;
    void restore() override;
    void setColor(kit::colorty color) override;
    void setLineWidth(double pixels) override;
    void setCapStyle(kit::capstylety style) override;
    void setJoinStyle(kit::joinstylety style) override;
    void setDashes(const QVector<double> &lengths) override;
    void setFont(const kit::FontInfo &font) override;
    void setBrush(const QImage &pattern) override;
    void setClipRect(const QRectF &rect) override;
    void clearClip() override;
    void translate(double dx, double dy) override;

    void drawLine(const QPointF &from, const QPointF &to) override;
    void drawPolyline(const QVector<QPointF> &points, bool closed = false) override;
    void drawLineSegments(const QVector<QPointF> &points) override;
    void drawRect(const QRectF &rect) override;
    void drawEllipse(const QPointF &centre, double width, double height) override;
    void drawArc(const QPointF &centre, double width, double height, double start,
                 double extent) override;
    using kit::Canvas::fillRect;
    void fillRect(const QRectF &rect) override;
    void fillPolygon(const QVector<QPointF> &points) override;
    void fillEllipse(const QPointF &centre, double width, double height) override;
    void fillArc(const QPointF &centre, double width, double height, double start, double extent,
                 bool pie) override;
    void drawString(const QPointF &baseline, const QString &text) override;
    kit::TextExtents textExtents(const QString &text) override;
    void drawImage(const QRectF &dest, const QImage &image, unsigned align = kit::ia_stretch,
                   const QImage &mask = {}) override;

    // The cairo line width a canvas line width gives (0: the finest line, 0.3).
    static double cairolinewidth(double pixels);
    // The cairo dash array a dash list gives (a trailing 0 dropped).
    static std::vector<double> cairodashes(const QVector<double> &lengths);

    // The state the next drawing uses (for tests and subclasses).
    struct State {
        kit::colorty color = kit::cl_black;
        double linewidth = 0;
        kit::capstylety cap = kit::cs_butt;
        kit::joinstylety join = kit::js_miter;
        QVector<double> dashes;
        kit::FontInfo font;
        std::shared_ptr<cairo_pattern_t> brush; // the brush picture as a repeating mask
    };
    const State &state() const { return state_; }

    // Drops the saved states and every clip and returns to the origin (0, 0),
    // as at the start of a page.
    void resetstate();

    // The dots per inch of the target (72 x 72 unless set). Where the
    // vertical resolution is the lower one, fonts are scaled by the font
    // scale factors (for a device that sets glyphs too wide or too narrow),
    // and where the two differ text is set one character at a time, each
    // advanced by its width divided by the horizontal factor, so that the
    // text keeps its natural width whatever the factors; textExtents reports
    // the advance so drawn.
    virtual int resolutionx() const { return resx_; }
    virtual int resolutiony() const { return resy_; }
    void setresolution(int dpix, int dpiy);
    // The font scale factors (horizontal, vertical) of the font-matrix
    // correction; a factor of 0 or less counts as 1.
    void setfontscale(double x, double y);
    double fontscalex() const { return fontscalex_; }
    double fontscaley() const { return fontscaley_; }

protected:
    virtual cairo_t *context() const = 0;
    // Text as filled glyph outlines instead of text.
    virtual bool textasgraphic() const { return false; }
    // Called after every drawing that reached the context.
    virtual void drawn() {}

private:
    void applypen(cairo_t *cr);
    void applysource(cairo_t *cr, kit::colorty color);
    void applyfont(cairo_t *cr);
    void strokepath(cairo_t *cr);
    void fillpath(cairo_t *cr);
    void arcpath(cairo_t *cr, const QPointF &centre, double width, double height, double start,
                 double extent, bool moveto);

    // The advance factor of text on a target of unequal resolutions.
    double advancefactor() const;

    State state_;
    std::vector<State> stack_;
    int resx_ = 72;
    int resy_ = 72;
    double fontscalex_ = 1;
    double fontscaley_ = 1;
    cairo_t *fontappliedto_ = nullptr;
    bool fontdirty_ = true;
};

// A canvas over an image in memory (white page): PNG pages, pictures.
class CairoImageCanvas : public CairoCanvas {
public:
    // width x height pixels of the image; pixelsPerMm as for any canvas.
    CairoImageCanvas(int width, int height);
    ~CairoImageCanvas() override;
    QImage image() const; // a copy of the current pixels
    void clear(kit::colorty color = kit::cl_white);
    bool writepng(const QString &fileName) const; // false when the file cannot be written
    cairo_surface_t *surface() const { return surface_; }

protected:
    cairo_t *context() const override { return cr_; }

private:
    cairo_surface_t *surface_ = nullptr;
    cairo_t *cr_ = nullptr;
};

// The printer's canvas: paints on the cairo context of the printer's job.
class tuniversalprintercanvas : public CairoCanvas {
public:
    explicit tuniversalprintercanvas(tuniversalprinter *printer);
    ~tuniversalprintercanvas() override;
    tuniversalprinter *printer() const { return printer_; }
    // The paint-device size in whole canvas units (the page).
    int devicewidth() const { return devicewidth_; }
    int deviceheight() const { return deviceheight_; }
    void setdevicesize(int width, int height)
    {
        devicewidth_ = width;
        deviceheight_ = height;
    }

    int resolutionx() const override;
    int resolutiony() const override;

protected:
    cairo_t *context() const override;
    bool textasgraphic() const override;
    void drawn() override;

private:
    tuniversalprinter *printer_;
    int devicewidth_ = 0;
    int deviceheight_ = 0;
};

// The print system: installed printers and jobs. The program uses CUPS; tests
// put a stand-in in its place (tuniversalprinter::setprintsystem).
class PrintSystem {
public:
    class Job {
    public:
        virtual ~Job();
        virtual void write(const char *data, std::size_t size) = 0;
        // Ends the document; raises PrinterError when the system refuses it.
        virtual void finish() = 0;
        // Gives the job up (nothing printed).
        virtual void cancel() = 0;
        // The dots per inch of the stream the job takes (horizontal,
        // vertical). A PDF stream to a queue is device independent: 72 x 72,
        // the queue renders it at the printer's own resolution. A job that
        // takes the page in the device's dots gives their resolution; the
        // page is then drawn in those dots, scaled so that one canvas unit
        // stays one point.
        virtual std::pair<int, int> resolution() const { return {72, 72}; }
    };

    virtual ~PrintSystem();
    virtual printerarty printers() = 0;
    // Empty when the system has no default printer.
    virtual std::string defaultprinter() = 0;
    // The papers of a printer (index, name, width, height), without the
    // closing "Custom Paper" entry; empty when the printer reports none.
    virtual stdpagearty papers(const std::string &printer) = 0;
    // Opens a job of the given document format ("application/pdf",
    // "application/postscript", "application/vnd.cups-raw") that the system
    // prints `copies` times; raises PrinterError ("Can't open printer!" and
    // the reason).
    virtual std::unique_ptr<Job> openjob(const std::string &printer, const std::string &title,
                                         const std::string &format, int copies) = 0;
};

// CUPS (the default print system).
std::unique_ptr<PrintSystem> makecupsprintsystem();

// The printer dialog of a printer object: choosing a printer resolves it
// on the object and refreshes the information rows; the paper list is
// rebuilt before it drops down.
class tprinterdialog : public tpagesetupdlgfo {
public:
    explicit tprinterdialog(tuniversalprinter *printer, QWidget *parent = nullptr);
    ~tprinterdialog() override;
    void cprinters_onsetvalue(const QString &name);
    void cpapers_onbeforedropdown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    tuniversalprinter *printer_;
};

class tuniversalprinter {
public:
    tuniversalprinter();
    ~tuniversalprinter();
    tuniversalprinter(const tuniversalprinter &) = delete;
    tuniversalprinter &operator=(const tuniversalprinter &) = delete;

    // The print system of every printer object (CUPS unless replaced); the
    // object replaced is returned.
    static std::shared_ptr<PrintSystem> printsystem();
    static std::shared_ptr<PrintSystem> setprintsystem(std::shared_ptr<PrintSystem> system);

    // The serial devices of COM1 .. COM9 (default /dev/ttyS0 .. /dev/ttyS8).
    static QString serialdevice(commnrty port);
    static void setserialdevice(commnrty port, const QString &device);

    // Published properties.
    bool printtextasgraphic() const { return printtextasgraphic_; }
    void setprinttextasgraphic(bool on) { printtextasgraphic_ = on; }
    bool antialias() const { return antialias_; }
    void setantialias(bool on) { antialias_ = on; }
    int statpriority() const { return statpriority_; }
    void setstatpriority(int value) { statpriority_ = value; }
    int copies() const { return copies_; }
    void setcopies(int value) { copies_ = value; }
    const QString &outputfilename() const { return outputfilename_; }
    void setoutputfilename(const QString &name) { outputfilename_ = name; }
    const QString &pagesstring() const { return pagesstring_; }
    void setpagesstring(const QString &text) { pagesstring_ = text; }
    const QString &title() const { return title_; }
    void settitle(const QString &text) { title_ = text; }
    double page_width() const { return page_width_; }
    void setpage_width(double mm) { page_width_ = mm; }
    double page_height() const { return page_height_; }
    void setpage_height(double mm) { page_height_ = mm; }
    double page_paperwidth() const { return page_paperwidth_; }
    void setpage_paperwidth(double mm);
    double page_paperheight() const { return page_paperheight_; }
    void setpage_paperheight(double mm);
    pageorientationty page_orientation() const { return page_orientation_; }
    void setpage_orientation(pageorientationty value);
    double page_marginleft() const { return page_marginleft_; }
    void setpage_marginleft(double mm) { page_marginleft_ = mm; }
    double page_margintop() const { return page_margintop_; }
    void setpage_margintop(double mm) { page_margintop_ = mm; }
    double page_marginright() const { return page_marginright_; }
    void setpage_marginright(double mm) { page_marginright_ = mm; }
    double page_marginbottom() const { return page_marginbottom_; }
    void setpage_marginbottom(double mm) { page_marginbottom_ = mm; }
    outputtypety outputformat() const { return outputformat_; }
    void setoutputformat(outputtypety value) { outputformat_ = value; }
    const QString &statvarname() const { return statvarname_; }
    void setstatvarname(const QString &name) { statvarname_ = name; }

    const printerarty &printers();
    const stdpagearty &papers() const { return papers_; }
    const std::string &printername() const { return printername_; }
    // Resolves the name against the installed printers (a name in other
    // letter case takes the list's spelling; an unknown name the first
    // printer) and rebuilds the paper list. An absolute path names a device
    // file and is taken as it stands. An empty name is ignored.
    void setprintername(const std::string &name);
    QString printerpapername();
    int printerindex();

    bool rawmode() const { return rawmode_; }
    void setrawmode(bool on);
    // Whether a job carries raw text: raw mode on a printer. A file (PDF,
    // PostScript, PNG) of a raw printer's report is painted.
    bool rawjob() const { return rawmode_ && outputformat_ == cai_GDIPrinter; }
    trawprintercommand raw_printercode() const { return raw_printercode_; }
    void setraw_printercode(int code);
    bool raw_continuespage() const { return raw_continuespage_; }
    void setraw_continuespage(bool on) { raw_continuespage_ = on; }
    bool raw_cutpaperonfinish() const { return raw_cutpaperonfinish_; }
    void setraw_cutpaperonfinish(bool on) { raw_cutpaperonfinish_ = on; }
    int raw_linesperpage() const { return raw_linesperpage_; }
    void setraw_linesperpage(int lines) { raw_linesperpage_ = lines; }
    draweractionty raw_draweraction() const { return raw_draweraction_; }
    void setraw_draweraction(draweractionty value) { raw_draweraction_ = value; }
    drawermodety raw_drawermode() const { return raw_drawermode_; }
    void setraw_drawermode(drawermodety value) { raw_drawermode_ = value; }
    commnrty raw_serialport() const { return raw_serialport_; }
    void setraw_serialport(commnrty value) { raw_serialport_ = value; }
    const QString &raw_drawercommand() const { return raw_drawercommand_; }
    void setraw_drawercommand(const QString &command) { raw_drawercommand_ = command; }
    double scalex() const { return scalex_; }
    void setscalex(double value) { scalex_ = value; }
    double scaley() const { return scaley_; }
    void setscaley(double value) { scaley_ = value; }

    const esclistty &esclist() const { return esclist_; }
    // The 8-bit text of a raw line in a code page: each character (a letter
    // with a combining accent taken as the one letter it makes) is its byte
    // in the page, any other becomes one "?".
    static std::string rawtext(const QString &text, rawcodepagety page = rcpLatin1);
    rawcodepagety raw_codepage() const { return raw_codepage_; }
    void setraw_codepage(int page) { raw_codepage_ = rawcodepagety(std::clamp(page, int(rcpLatin1), int(rcpCP437))); }

    // Printers and papers.
    printerarty getprinters();
    std::string getdefaultprinter();
    const std::string &defaultprintername() const { return defaultprintername_; }
    void findprinter(const std::string &name);
    stdpagearty getpapers();
    int paperindex(double width, double height);
    void updatepagesize();

    // The printer dialog: mr_ok when the user confirmed (the values are
    // then taken over), else mr_cancel.
    modalresultty showdialog(QWidget *parent = nullptr);
    // Its two halves: the dialog filled from the object, the object set
    // from the dialog.
    void filldialog(tpagesetupdlgfo &dialog);
    void readdialog(const tpagesetupdlgfo &dialog);

    // Jobs.
    void begindoc();
    // Ends the current page and starts the next one of the same size.
    void newpage();
    void enddoc();
    // Gives up the current job: nothing is printed, the file is not kept.
    void abortdoc();
    // Whether the last job delivered anything: a page painted into a file
    // or a job, or raw text sent (codes and the drawer kick alone are not a
    // print). A caller marks its document printed only when this is true.
    bool printed() const { return printed_; }
    bool jobopen() const { return jobopen_; }
    int pagecount() const { return pagecount_; }
    // The PNG file of a page (1-based): "name-1.png" for "name.png".
    QString pngfilename(int page) const;

    // The page selection typed in the printer dialog ("1, 3-5, 8"): the
    // runs in the order typed; empty text: every page. Raises PrinterError
    // for a text that is not such a list (a 0, a run that runs backwards).
    static pagerangearty pageranges(const QString &text);
    // The pages (0-based) that one copy of a job of pagecount pages prints:
    // the pages of pagesstring in its order, pages past the end left out.
    // Raises PrinterError when the selection cannot be read or holds no page
    // of the document.
    std::vector<int> pagesequence(int pagecount) const;
    // How often a job holds its pages: a printer queue prints the copies
    // itself (one set of pages is sent), a device file gets every copy;
    // files hold each page once.
    int copiesinstream() const;
    // Prints a report's pages as the settings say: the chosen pages, the
    // copies, painted (graphic) or as text lines (raw mode). One job from
    // begindoc to enddoc; a failure gives the job up and raises.
    void printmetapages(const std::vector<kelvo::tmetapage> &pages);
    // The raw text lines of a page: each cell's text at its character column
    // (RAW_PosInChar), cut or padded to its width in characters
    // (RAW_WidthInChar) and aligned in it as on paper; a cell that asks for an
    // ellipsis is cut with "..."; trailing blanks dropped; the empty lines a
    // row asks for below it follow the row.
    static QStringList rawlines(const kelvo::tmetapage &page);

    void writerawline(const QString &text);
    void writeraw(const std::string &data);

    tuniversalprintercanvas *canvas() const { return canvas_.get(); }
    cairo_t *context() const { return cr_; }
    cairo_surface_t *surface() const { return surface_; }
    int dpix() const { return dpix_; }
    int dpiy() const { return dpiy_; }

    // State file: the printer's settings in a section.
    void dostatread(const kit::StatSection &section);
    void dostatwrite(kit::StatSection &section) const;

    // While true (reading a stream), an unknown printer name gives an empty
    // printer name when no printer is installed, and updatepagesize sends no
    // change notification.
    void setloading(bool on) { loading_ = on; }
    // The canvas tells the printer that the current page holds a drawing.
    void markpagepainted() { pagepainted_ = true; }
    // Called after updatepagesize unless loading.
    std::function<void()> onchange;

private:
    void startsurface();
    void opendrawerport();
    void opendrawer();
    void releasesurface();
    void finishpng();

    bool printtextasgraphic_ = false;
    bool antialias_ = true;
    int statpriority_ = 0;
    int copies_ = 1;
    QString outputfilename_ = QStringLiteral("outputfile.pdf");
    QString pagesstring_;
    QString title_;
    double page_width_ = 0;
    double page_height_ = 0;
    double page_paperwidth_ = 0;
    double page_paperheight_ = 0;
    pageorientationty page_orientation_ = pao_portrait;
    double page_marginleft_ = 0;
    double page_margintop_ = 0;
    double page_marginright_ = 0;
    double page_marginbottom_ = 0;
    outputtypety outputformat_ = cai_PDF;
    QString statvarname_;
    printerarty printers_;
    bool printersread_ = false;
    stdpagearty papers_;
    std::string printername_;
    std::string defaultprintername_;
    bool rawmode_ = false;
    trawprintercommand raw_printercode_ = rpcEpson;
    rawcodepagety raw_codepage_ = rcpLatin1;
    bool raw_continuespage_ = false;
    bool raw_cutpaperonfinish_ = false;
    int raw_linesperpage_ = 16;
    draweractionty raw_draweraction_ = cdaNotOpen;
    drawermodety raw_drawermode_ = cdmPrinter;
    commnrty raw_serialport_ = cnr_invalid;
    QString raw_drawercommand_;
    double scalex_ = 1.0;
    double scaley_ = 1.0;
    esclistty esclist_{};
    int esclistset_ = -1; // the command set whose table esclist_ holds (-1: none)
    bool loading_ = false;

    cairo_surface_t *surface_ = nullptr;
    cairo_t *cr_ = nullptr;
    int dpix_ = 72;
    int dpiy_ = 72;
    std::unique_ptr<PrintSystem::Job> job_;
    std::unique_ptr<kit::CommPort> commport_;
    std::unique_ptr<tuniversalprintercanvas> canvas_;
    bool jobopen_ = false;
    bool printed_ = false;
    bool rawtextsent_ = false;
    int pagecount_ = 0;
    int streamcopies_ = 1;
    bool pagepainted_ = false;
    QByteArray writeerror_;
};
