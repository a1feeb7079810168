/*
 * Runs tuniversalprinter through its outputs and reads back what arrived: PDF files with pdfinfo
 * and pdftotext, PNG files as images, queue jobs from a fake print system, and raw jobs as the
 * bytes of a temporary file standing for a device. The fixture puts the fake in place before each
 * test and restores the former print system afterwards, as that setting is shared by all printer
 * objects. A test makes its settings, then calls begindoc, draws or writes raw lines, and calls
 * enddoc; printmetapages does these steps for a finished report. The PrinterCanvas tests draw on
 * image canvases without a printer.
 */
#include "reporting/engine/universalprinter.h"

#include "kit/statdata.h"
#include "reporting/engine/kelvoglob.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>

namespace {

// The print system of the tests: two printers, papers for one of them, and
// jobs whose bytes are kept.
class FakePrintSystem : public PrintSystem {
public:
    // One job as the queue received it. openjob fills in the first fields, and the job object then
    // adds the data and sets the flags.
    struct Sent {
        std::string printer, title, format, data;
        int copies = 1;
        bool finished = false, cancelled = false;
    };
    // Jobs are added and not cleared during a test, so the second job of a test is jobs[1].
    std::vector<Sent> jobs;
    printerarty list;
    std::string def;
    stdpagearty a4papers;
    // Read when a job is finished, so a test can set it while the job is already open.
    bool refusefinish = false;
    // Dots per inch across and down that a job reports. It has to be set before begindoc to count
    // for that job.
    std::pair<int, int> jobresolution{72, 72};

    // The default printer is the second in the list, so a test can tell "the first printer" from
    // "the default printer". The paper without a name is there for the name the program makes up.
    FakePrintSystem()
    {
        printerty a;
        a.name = "Office_Laser";
        a.driver = "Laser 9000";
        printerty b;
        b.name = "Receipt";
        list << a << b;
        def = "Receipt";
        a4papers << stdpagety{0, "A4", 210, 297} << stdpagety{1, "A5", 148, 210}
                 << stdpagety{2, "", 80, 200};
    }
    printerarty printers() override { return list; }
    std::string defaultprinter() override { return def; }
    // The receipt printer has no papers, so both an empty and a filled list can be had from the
    // same fake.
    stdpagearty papers(const std::string &printer) override
    {
        return printer == "Office_Laser" ? a4papers : stdpagearty{};
    }

    // Keeps the index of its entry and not a pointer to it, because a later openjob may move the
    // entries of the vector.
    class FakeJob : public Job {
    public:
        FakeJob(FakePrintSystem *s, std::size_t i) : s_(s), i_(i) {}
        // The data may come in several pieces. The length is passed on, so zero bytes within it
        // are kept.
        void write(const char *d, std::size_t n) override { s_->jobs[i_].data.append(d, n); }
        void finish() override
        {
            // Throws before the flag is set, so a refused job stays unfinished in the list.
            if (s_->refusefinish)
                throw PrinterError("Can't print on " + s_->jobs[i_].printer + ": refused");
            s_->jobs[i_].finished = true;
        }
        void cancel() override { s_->jobs[i_].cancelled = true; }
        std::pair<int, int> resolution() const override { return s_->jobresolution; }

    private:
        FakePrintSystem *s_;
        std::size_t i_;
    };

    // Names are compared exactly. A name typed in another case gets through only if the printer
    // object has already turned it into the spelling of the list.
    std::unique_ptr<Job> openjob(const std::string &printer, const std::string &title,
                                 const std::string &format, int copies) override
    {
        bool known = false;
        for (const auto &p : list)
            known = known || p.name == printer;
        // Thrown before anything is stored, so a refused printer leaves no entry in jobs.
        if (!known)
            throw PrinterError("Can't open printer! The printer does not exist: " + printer);
        // In the order of the fields of Sent, with no data yet. Both flags keep their false.
        jobs.push_back({printer, title, format, {}, copies});
        return std::make_unique<FakeJob>(this, jobs.size() - 1);
    }
};

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = std::make_shared<FakePrintSystem>();
        // Returns the print system used until now, which TearDown needs to put back.
        old = tuniversalprinter::setprintsystem(fake);
        ASSERT_TRUE(dir.isValid());
    }
    // The setting is static, so without this the tests that follow would go on using this fake.
    void TearDown() override { tuniversalprinter::setprintsystem(old); }

    QString path(const QString &name) const { return dir.filePath(name); }
    // A file that cannot be opened gives no bytes, so a missing output fails the comparison with
    // the expected ones.
    static QByteArray readfile(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An empty file standing for a printer's or a serial port's device.
    QString device(const QString &name) const
    {
        // Opening for writing also empties a file that is already there. The loops use "lp0" again
        // for each case and depend on this.
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        return path(name);
    }
    // Starts the program directly, with its arguments as a list. If it is not installed, the
    // result is empty, and the checks on the text then fail.
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::shared_ptr<FakePrintSystem> fake;
    std::shared_ptr<PrintSystem> old;
    // A new folder for each test, removed together with its files when the fixture is destroyed.
    QTemporaryDir dir;
};

std::string hex(const std::string &bytes)
{
    static const char d[] = "0123456789ABCDEF";
    std::string r;
    // Must be unsigned: with a signed char a byte from 80 up would give a negative index. E9
    // becomes "E" from the upper four bits and "9" from the lower four.
    for (unsigned char c : bytes) {
        if (!r.empty())
            r += ' ';
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
}

// A cell of a printed row: text, box, raw column and width, text flags.
kelvo::tabinfoty cell(const QString &text, int x, int width, int rawpos, int rawwidth,
                      uint32_t flags = 0)
{
    // Carries both placings of a cell: the box in pixels for painted output, and the column and
    // width in characters for raw output. Rows start at y 0, and a test moves them where needed.
    kelvo::tabinfoty t;
    t.text = text;
    t.textrect = {x, 0, width, 20};
    t.textflags = flags;
    t.fontname = "DejaVu Sans";
    t.fontheight = 12;
    t.rawposinchar = rawpos;
    t.rawwidthinchar = rawwidth;
    return t;
}

// A report's pages, each with one row "Page N".
kelvo::tmetapages pages(int count)
{
    kelvo::tmetapages list{std::size_t(count)};
    for (int i = 0; i < count; ++i) {
        // The tests set a paper of 300 x 25.4 / 72 mm by 200 x 25.4 / 72 mm for these pages, which
        // is 300 x 200 points.
        list[std::size_t(i)].pagewidth = 300;
        list[std::size_t(i)].pageheight = 200;
        kelvo::reptabinfoty row;
        row.tabs.push_back(cell(QStringLiteral("Page %1").arg(i + 1), 20, 200, 0, 10));
        row.tabs.back().textrect.y = 40;
        list[std::size_t(i)].textrows.push_back(row);
    }
    return list;
}

kit::FontInfo font(double height)
{
    kit::FontInfo f;
    f.name = "DejaVu Sans";
    f.height = height;
    return f;
}

} // namespace

TEST_F(PrinterTest, NewPrinterHasTheInitialValues)
{
    tuniversalprinter p;
    EXPECT_EQ(p.outputfilename(), "outputfile.pdf");
    EXPECT_EQ(p.outputformat(), cai_PDF);
    EXPECT_EQ(p.copies(), 1);
    EXPECT_EQ(p.raw_linesperpage(), 16);
    EXPECT_TRUE(p.antialias());
    EXPECT_EQ(p.page_width(), 0);
    EXPECT_EQ(p.page_orientation(), pao_portrait);
    // The code table stays empty until a command set is chosen.
    EXPECT_EQ(p.esclist()[escInit], "");
}

TEST_F(PrinterTest, PdfPagesHaveThePaperSizeAndTheText)
{
    tuniversalprinter p;
    // Three units to the millimetre make the page 210 x 3 = 630 wide and 297 x 3 = 891 high, the
    // size that pdfinfo has to show below.
    p.canvas()->setPixelsPerMm(3);
    p.setpage_paperwidth(210);
    p.setpage_paperheight(297);
    p.setoutputfilename(path("out.pdf"));
    p.begindoc();
    // No title was set, so begindoc has filled in the program's own.
    EXPECT_EQ(p.title(), "Kelvo Printing");
    kit::Canvas &c = *p.canvas();
    c.setFont(font(14));
    c.drawString(QPointF(40, 60), QStringLiteral("Sales invoice 0042"));
    // The second page. The first was begun by begindoc, so one call makes two pages.
    p.newpage();
    c.setFont(font(14));
    c.drawText(QRectF(40, 40, 300, 100), QStringLiteral("Grand total 1.250.000"),
               kit::tf_right | kit::tf_ycentered);
    // Completes the file, so pdfinfo and pdftotext can read it only after this.
    p.enddoc();
    EXPECT_TRUE(p.printed());
    EXPECT_EQ(p.title(), "Kelvo Printing");

    const QString info = run("pdfinfo", {path("out.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2"))) << info.toStdString();
    EXPECT_TRUE(info.contains("630 x 891 pts")) << info.toStdString();
    const QString text = run("pdftotext", {path("out.pdf"), "-"});
    EXPECT_TRUE(text.contains("Sales invoice 0042")) << text.toStdString();
    EXPECT_TRUE(text.contains("Grand total 1.250.000")) << text.toStdString();
}

TEST_F(PrinterTest, PostScriptFileIsWritten)
{
    tuniversalprinter p;
    p.setpage_paperwidth(210);
    p.setpage_paperheight(297);
    p.setoutputformat(cai_PostScript);
    p.setoutputfilename(path("out.ps"));
    p.begindoc();
    p.canvas()->setFont(font(12));
    p.canvas()->drawString(QPointF(50, 50), QStringLiteral("PostScript page"));
    p.enddoc();
    // Only the start of the file is compared, as that is enough to tell PostScript from the other
    // formats.
    EXPECT_TRUE(readfile(path("out.ps")).startsWith("%!PS"));
    EXPECT_TRUE(p.printed());
}

TEST_F(PrinterTest, APngPageTooLargeToHoldIsRefusedBeforeItIsMade)
{
    // 6000 x 6000 points fit (36 million pixels); 6001 x 6000 do not
    const struct {
        double width;
        bool written;
    } cases[] = {{6000, true}, {6001, false}, {1.0E9, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        tuniversalprinter p;
        // At one pixel to the millimetre the paper size is the pixel size: 6001 x 6000 is
        // 36,006,000 and just over the limit. The width of 1.0E9 gives 6.0E12 pixels, more than a
        // 32-bit number can hold.
        p.canvas()->setPixelsPerMm(1);
        p.setpage_paperwidth(c.width);
        p.setpage_paperheight(6000);
        p.setoutputformat(cai_PNG);
        p.setoutputfilename(path("big.png"));
        // The cases share a file name, so the file written by the first would otherwise be found
        // by the next ones.
        QFile::remove(p.pngfilename(1));
        if (c.written) {
            // Nothing is painted, and the blank page is still written as a file.
            p.begindoc();
            p.enddoc();
        } else {
            try {
                // The refusal has to come from begindoc itself, before a page of that size is
                // asked for.
                p.begindoc();
                ADD_FAILURE() << "begun";
            } catch (const PrinterError &e) {
                EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(QFile::exists(p.pngfilename(1)), c.written);
    }
}

TEST_F(PrinterTest, PngOutputWritesOneFilePerPage)
{
    tuniversalprinter p;
    // Two pixels to the millimetre: 100 x 50 mm give the 200 x 100 pixels checked below.
    p.canvas()->setPixelsPerMm(2);
    p.setpage_paperwidth(100);
    p.setpage_paperheight(50);
    p.setoutputformat(cai_PNG);
    p.setoutputfilename(path("page.png"));
    p.begindoc();
    kit::Canvas &c = *p.canvas();
    c.fillRect(QRectF(10, 20, 30, 40), kit::cl_red);
    c.setFont(font(16));
    c.drawString(QPointF(60, 40), QStringLiteral("Page one"));
    p.newpage();
    c.setColor(kit::cl_blue);
    // Four pixels thick around y 50, the line covers 48 to 52, so the pixel tested at y 50 is
    // plain blue and not a blend with the paper.
    c.setLineWidth(4);
    c.drawLine(QPointF(0, 50), QPointF(200, 50));
    p.enddoc();
    EXPECT_EQ(p.pagecount(), 2);
    EXPECT_TRUE(p.printed());

    // Page files are numbered from 1, and the missing third file shows that enddoc adds no page.
    const QImage one(p.pngfilename(1)), two(p.pngfilename(2));
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_FALSE(QFile::exists(p.pngfilename(3)));
    EXPECT_EQ(one.size(), QSize(200, 100));
    // The filled rectangle covers (10,20)-(40,60), nothing outside it.
    EXPECT_EQ(one.pixelColor(25, 40), QColor(Qt::red));
    // One pixel left of the rectangle and, on the next line, one beyond its right edge, which also
    // shows that the edges are not smeared.
    EXPECT_EQ(one.pixelColor(9, 40), QColor(Qt::white));
    EXPECT_EQ(one.pixelColor(41, 40), QColor(Qt::white));
    EXPECT_EQ(two.pixelColor(100, 50), QColor(Qt::blue));
    // The same point was red on page one: a new page starts blank.
    EXPECT_EQ(two.pixelColor(25, 40), QColor(Qt::white));
    // With this environment variable set to a folder, the page is also saved there to be looked
    // at. No check depends on it.
    if (const QByteArray shots = qgetenv("ZOMREL_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        one.save(QString::fromLocal8Bit(shots) + "/printer-png-page1.png");
    }
}

TEST_F(PrinterTest, NothingPaintedIsNotPrinted)
{
    struct Case {
        const char *name;
        outputtypety format;
    } cases[] = {{"pdf", cai_PDF}, {"png", cai_PNG}, {"printer", cai_GDIPrinter}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same settings serve all three outputs: the file name counts for PDF and PNG, the
        // printer name for the job.
        tuniversalprinter p;
        p.setpage_paperwidth(80);
        p.setpage_paperheight(100);
        p.setoutputformat(c.format);
        p.setoutputfilename(path(QString("empty.") + c.name));
        p.setprintername("Office_Laser");
        p.begindoc();
        // A fill in the transparent colour leaves no mark, so it must not count as painting.
        p.canvas()->setColor(kit::cl_transparent);
        p.canvas()->fillRect(QRectF(0, 0, 10, 10));
        p.enddoc();
        EXPECT_FALSE(p.printed());
    }
}

TEST_F(PrinterTest, GraphicJobGoesToThePrinterAsPdf)
{
    tuniversalprinter p;
    p.setpage_paperwidth(210);
    p.setpage_paperheight(297);
    p.setoutputformat(cai_GDIPrinter);
    // Given in small letters on purpose. The fake knows only "Office_Laser", so the job arrives
    // only if the name was resolved first.
    p.setprintername("office_laser");
    EXPECT_EQ(p.printername(), "Office_Laser");
    p.settitle("Invoice");
    p.begindoc();
    p.canvas()->setFont(font(12));
    p.canvas()->drawString(QPointF(50, 50), QStringLiteral("To the printer"));
    p.enddoc();
    ASSERT_EQ(fake->jobs.size(), 1u);
    // A queue gets a graphic job as a PDF document, with the format named to match.
    EXPECT_EQ(fake->jobs[0].format, "application/pdf");
    EXPECT_EQ(fake->jobs[0].title, "Invoice");
    EXPECT_TRUE(fake->jobs[0].finished);
    EXPECT_EQ(fake->jobs[0].data.substr(0, 5), "%PDF-");
    EXPECT_TRUE(p.printed());
}

TEST_F(PrinterTest, RefusedJobIsNotPrinted)
{
    tuniversalprinter p;
    p.setoutputformat(cai_GDIPrinter);
    p.setrawmode(true);
    p.setraw_printercode(rpcEpson);
    p.setprintername("Receipt");
    p.begindoc();
    p.writerawline("total 10.000");
    // Turned on after begindoc and the line have gone through, so the error can come only from
    // finishing the job in enddoc.
    fake->refusefinish = true;
    try {
        p.enddoc();
        ADD_FAILURE() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos);
    }
    // A line was written, yet the job did not reach the printer, so it does not count as printed.
    // The job is closed all the same.
    EXPECT_FALSE(p.printed());
    EXPECT_FALSE(p.jobopen());
}

TEST_F(PrinterTest, PrinterThatCannotBeOpened)
{
    tuniversalprinter p;
    p.setoutputformat(cai_GDIPrinter);
    p.setrawmode(true);
    // A device file that does not exist.
    p.setprintername(path("no-such-lp0").toStdString());
    try {
        p.begindoc();
        ADD_FAILURE() << "no error";
    } catch (const PrinterError &e) {
        // The message must begin with these words, which is what rfind with position 0 checks.
        EXPECT_EQ(std::string(e.what()).rfind("Can't open printer!", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("no-such-lp0"), std::string::npos);
    }
    EXPECT_FALSE(p.jobopen());
    EXPECT_FALSE(p.printed());

    // No printer installed at all.
    fake->list.clear();
    fake->def.clear();
    tuniversalprinter q;
    q.setoutputformat(cai_GDIPrinter);
    EXPECT_THROW(q.begindoc(), PrinterError);
    EXPECT_EQ(q.printerindex(), -1);
    EXPECT_TRUE(q.papers().isEmpty());
    EXPECT_EQ(q.printerpapername(), "Custom");
}

TEST_F(PrinterTest, PrinterNamesResolveAgainstTheList)
{
    tuniversalprinter p;
    // Upper and lower case do not matter, and the name kept is the one from the list.
    p.setprintername("RECEIPT");
    EXPECT_EQ(p.printername(), "Receipt");
    EXPECT_EQ(p.printerindex(), 1);
    // An unknown name selects the first printer, not the default.
    p.setprintername("nowhere");
    EXPECT_EQ(p.printername(), "Office_Laser");
    // An empty name is ignored.
    p.setprintername("");
    EXPECT_EQ(p.printername(), "Office_Laser");
    // Is-default is the name equal to the default name known at that time.
    p.getdefaultprinter();
    const printerarty list = p.getprinters();
    EXPECT_FALSE(list[0].isdefault);
    EXPECT_TRUE(list[1].isdefault);
    // An empty printer name takes the default printer.
    tuniversalprinter q;
    EXPECT_EQ(q.printerindex(), 1);
    EXPECT_EQ(q.printername(), "Receipt");
}

TEST_F(PrinterTest, PaperListAndPaperIndex)
{
    tuniversalprinter p;
    p.setprintername("Office_Laser");
    const stdpagearty &papers = p.papers();
    // Three papers from the driver and the custom one that is added at the end.
    ASSERT_EQ(papers.size(), 4);
    EXPECT_EQ(papers[0].name, "A4");
    EXPECT_EQ(papers[2].name, "custom (80 x 200mm"); // the driver gave no name
    EXPECT_EQ(papers[3].name, "Custom Paper");
    EXPECT_EQ(papers[3].index, 3);

    // The nearest match: 209.6 x 297.4 is 0.4 mm off on both sides and is still A4. With one side
    // 0 the other is enough for A4, and 100 x 150 fits no paper and gives the custom entry.
    struct Case {
        double w, h;
        int index;
    } cases[] = {
        {210, 297, 0}, {209.6, 297.4, 0}, {148, 210, 1}, {100, 150, 3}, {0, 297, 0}, {210, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(p.paperindex(c.w, c.h), c.index);
    }
    // The search has a side effect: for a size that matches no paper it writes that size into the
    // custom entry. The two later searches that found A4 left it alone.
    EXPECT_EQ(p.papers()[3].width, 100);
    EXPECT_EQ(p.papers()[3].height, 150);

    p.setpage_paperwidth(210);
    p.setpage_paperheight(297);
    // Turning the page swaps the usable width and height but not the paper, so the name is still
    // A4 while the page is 297 wide.
    p.setpage_orientation(pao_landscape);
    EXPECT_EQ(p.printerpapername(), "A4");
    EXPECT_EQ(p.page_width(), 297);
    EXPECT_EQ(p.page_height(), 210);
}

TEST_F(PrinterTest, SettingsRoundTripThroughTheStateFile)
{
    tuniversalprinter p;
    p.setrawmode(true);
    p.setraw_printercode(rpcStarSPSeries);
    p.setprintername("receipt");
    p.setpage_paperwidth(80);
    p.setpage_paperheight(120);
    p.setraw_linesperpage(40);
    p.setpage_marginleft(5);
    p.setraw_draweraction(cdaOpenAfter);
    p.setraw_drawermode(cdmCommand);
    p.setraw_drawercommand("drawer --kick");
    p.setraw_serialport(cnr_3);
    // Held in memory: p writes into it and q, with nothing set before, reads from it.
    kit::StatSection s("printer");
    p.dostatwrite(s);

    tuniversalprinter q;
    q.dostatread(s);
    EXPECT_TRUE(q.rawmode());
    EXPECT_EQ(q.raw_printercode(), rpcStarSPSeries);
    // The command table has to follow from the code that was read. Restoring the code alone would
    // leave the table empty, as in a new object.
    EXPECT_EQ(q.esclist()[escCutPaper], "\x1b\x6d\x1b\x40");
    // Written from "receipt", the name comes back in the spelling of the printer list.
    EXPECT_EQ(q.printername(), "Receipt");
    EXPECT_EQ(q.page_paperheight(), 120);
    EXPECT_EQ(q.raw_linesperpage(), 40);
    EXPECT_EQ(q.page_marginleft(), 5);
    EXPECT_EQ(q.raw_draweraction(), cdaOpenAfter);
    EXPECT_EQ(q.raw_drawermode(), cdmCommand);
    EXPECT_EQ(q.raw_drawercommand(), "drawer --kick");
    EXPECT_EQ(q.raw_serialport(), cnr_3);

    kit::StatSection bad("printer");
    // The only key in this section, and a value no orientation has. It is read as landscape.
    bad.writeInt("orientation", 5);
    tuniversalprinter r;
    r.dostatread(bad);
    EXPECT_EQ(r.page_orientation(), pao_landscape);
    EXPECT_EQ(r.raw_linesperpage(), 16); // missing keys keep their value
}

TEST_F(PrinterTest, RawJobsWriteTheExactBytes)
{
    // Each case gives the settings and the whole stream in hex. The order shows in the last two: a
    // drawer opened before stands between the page setup and the text, one opened after stands
    // behind the cut.
    struct Case {
        const char *name;
        trawprintercommand code;
        bool continuous;
        // Goes out as one byte on cut-sheet paper: 30 is 1E, and 300, which is 12C, leaves 2C. On
        // continuous paper no length is sent, and the 16 there has no effect.
        int lines;
        bool cut;
        draweractionty action;
        // An empty text stands for no line at all, not for an empty line.
        const char *rows;
        std::string expected;
    } cases[] = {
        {"TM series, 30 lines", rpcEpsonTMSeries, false, 30, false, cdaNotOpen, "", "1B 40 1B 43 1E"},
        {"300 lines keep the low byte", rpcEpson, false, 300, false, cdaNotOpen, "", "1B 40 1B 43 2C"},
        {"no cut on Epson ESC/P", rpcEpson, true, 16, true, cdaNotOpen, "", "1B 40"},
        {"Star cut", rpcStarSPSeries, true, 16, true, cdaNotOpen, "", "1B 40 1B 6D 1B 40"},
        {"IBM has no init", rpcIBM, true, 16, false, cdaNotOpen, "A", "41 0A"},
        {"drawer test", rpcEpson, false, 16, false, cdaOpenBefore, "-",
         "1B 40 1B 43 10 1B 70 00 64 64 2D 0A"},
        {"drawer after the cut", rpcEpsonTMSeries, true, 16, true, cdaOpenAfter, "Rp 5.000",
         "1B 40 52 70 20 35 2E 30 30 30 0A 1B 40 1D 56 01 1B 70 00 64 64"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew and empty for each case, so the bytes read at the end are from this job.
        const QString dev = device("lp0");
        tuniversalprinter p;
        p.setoutputformat(cai_GDIPrinter);
        p.setrawmode(true);
        p.setraw_printercode(c.code);
        p.setraw_continuespage(c.continuous);
        p.setraw_linesperpage(c.lines);
        p.setraw_cutpaperonfinish(c.cut);
        p.setraw_draweraction(c.action);
        p.setprintername(dev.toStdString());
        // A device path is kept as it was given, although the list does not have it.
        EXPECT_EQ(p.printername(), dev.toStdString());
        p.begindoc();
        // Writing an empty string would add a line end to the stream, so the first character is
        // checked.
        if (*c.rows)
            p.writerawline(QString::fromUtf8(c.rows));
        p.enddoc();
        EXPECT_EQ(hex(readfile(dev).toStdString()), c.expected);
        // Reset, page length, cut and drawer commands alone do not count as something printed.
        // Only a line does.
        EXPECT_EQ(p.printed(), *c.rows != 0);
    }
}

TEST_F(PrinterTest, RawLinesOnlyInRawModeAndCodeSetsOutsideTheListKeepTheTable)
{
    tuniversalprinter p;
    p.setoutputformat(cai_GDIPrinter);
    p.setprintername("Receipt");
    p.setpage_paperwidth(80);
    p.setpage_paperheight(80);
    p.setraw_printercode(rpcEpson);
    // Raw mode is still off here, although a command set has been chosen, so the line that follows
    // must leave no trace in the job.
    p.begindoc(); // a graphic job
    p.writerawline("ignored");
    p.enddoc();
    ASSERT_EQ(fake->jobs.size(), 1u);
    EXPECT_EQ(fake->jobs[0].data.find("ignored"), std::string::npos);

    // No command set has this number. The number is kept, while the table stays that of the set
    // chosen before.
    p.setraw_printercode(7);
    EXPECT_EQ(p.esclist()[escInit], "\x1b\x40");
    EXPECT_EQ(int(p.raw_printercode()), 7);

    // Raw jobs to a queue are sent as raw data; Latin-1 on the wire.
    p.setrawmode(true);
    // A set from the list again, so that the second job, from the same object, has a known reset
    // sequence.
    p.setraw_printercode(rpcEpsonTMSeries);
    p.setraw_continuespage(true);
    p.begindoc();
    p.writerawline(QString::fromUtf8("Café"));
    p.enddoc();
    ASSERT_EQ(fake->jobs.size(), 2u);
    EXPECT_EQ(fake->jobs[1].format, "application/vnd.cups-raw");
    // The last letter is the one byte E9 of Latin-1 and not the two bytes C3 A9 that it has in
    // UTF-8.
    EXPECT_EQ(hex(fake->jobs[1].data), "1B 40 43 61 66 E9 0A");
}

// Raw text in the printer's code page; what it has no byte for is "?".
TEST_F(PrinterTest, RawTextInTheChosenCodePage)
{
    // The same text in both pages shows the difference: é is E9 in one and 82 in the other, and
    // the line ─ exists only in PC 437, so Latin-1 prints 3F, a question mark.
    struct Case {
        rawcodepagety page;
        const char *text;
        std::string expected;
    } cases[] = {
        {rcpLatin1, "Café ü ─", "43 61 66 E9 20 FC 20 3F 0A"},
        {rcpCP437, "Café ü ─", "43 61 66 82 20 81 20 C4 0A"},
        {rcpCP437, "½ € \u00a0", "AB 20 3F 20 FF 0A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString dev = device("lp0");
        tuniversalprinter p;
        p.setoutputformat(cai_GDIPrinter);
        p.setrawmode(true);
        p.setraw_printercode(rpcIBM); // no reset sequence around the text
        p.setraw_continuespage(true);
        p.setraw_codepage(c.page);
        p.setprintername(dev.toStdString());
        p.begindoc();
        p.writerawline(QString::fromUtf8(c.text));
        p.enddoc();
        EXPECT_EQ(hex(readfile(dev).toStdString()), c.expected);
    }
    // kept in the state file; a value out of range is the nearest one
    tuniversalprinter p;
    // Two steps: first the value goes through the state section, then a number beyond the last
    // page is set and ends up at the last page.
    p.setraw_codepage(rcpCP437);
    kit::StatSection s("printer");
    p.dostatwrite(s);
    tuniversalprinter q;
    q.dostatread(s);
    EXPECT_EQ(q.raw_codepage(), rcpCP437);
    q.setraw_codepage(9);
    EXPECT_EQ(q.raw_codepage(), rcpCP437);
}

// A receipt printer in PC 437 is put on that table after its reset (the
// reset goes back to the printer's own); a character the page has a glyph
// for is that glyph whether a report's cell or a plain line carries it.
TEST_F(PrinterTest, ThePC437TableIsChosenAfterTheResetAndItsGlyphsReachThePaper)
{
    struct Case {
        const char *name;
        // A plain number, so that 7, which is not in the list, can be a case too.
        int code;
        rawcodepagety page;
        // A letter followed by a combining accent must come out as one byte, and a character that
        // takes two 16-bit units in the program's text as one question mark, not two.
        const char *text;
        std::string expected;
    } cases[] = {
        {"ESC/POS", rpcEpsonTMSeries, rcpCP437, "Σ─é", "1B 40 1B 74 00 E4 C4 82 0A"},
        {"ESC/P graphics table", rpcEpson, rcpCP437, "½", "1B 40 1B 74 01 AB 0A"},
        {"Latin-1 leaves the printer's table", rpcEpsonTMSeries, rcpLatin1, "é½", "1B 40 E9 BD 0A"},
        {"Star has no such command", rpcStarSPSeries, rcpCP437, "Σ", "1B 40 E4 0A"},
        {"IBM neither", rpcIBM, rcpCP437, "Σ", "E4 0A"},
        {"a combining accent is its letter", rpcIBM, rcpCP437, "e\u0301", "82 0A"},
        {"beyond 16 bits one ?", rpcIBM, rcpCP437, "a\U0001F600b", "61 3F 62 0A"},
        {"beyond 16 bits one ? in Latin-1", rpcIBM, rcpLatin1, "\U0001F600", "3F 0A"},
        {"a set outside the list keeps the table's command", 7, rcpCP437, "Σ", "1B 40 1B 74 00 E4 0A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dev = device("lp0");
        tuniversalprinter p;
        p.setoutputformat(cai_GDIPrinter);
        p.setrawmode(true);
        // Sets a known table first. For a code from the list the next call replaces it, but for 7
        // it stays, and with it the command 1B 74 00 in the last case.
        p.setraw_printercode(rpcEpsonTMSeries);
        p.setraw_printercode(c.code);
        p.setraw_continuespage(true);
        p.setraw_codepage(c.page);
        p.setprintername(dev.toStdString());
        p.begindoc();
        p.writerawline(QString::fromUtf8(c.text));
        p.enddoc();
        EXPECT_EQ(hex(readfile(dev).toStdString()), c.expected);
    }

    // a report's cells: the width counts characters, not the bytes of the
    // program's text
    kelvo::tmetapages report(std::size_t(1));
    kelvo::reptabinfoty row;
    // Two characters right-aligned in four columns need two blanks in front. Counted as the five
    // bytes of their UTF-8 form they would seem too long for the cell and get none.
    row.tabs = {cell(QString::fromUtf8("Σ─"), 0, 0, 0, 4, kelvo::tf_right),
                cell(QString::fromUtf8("Café au lait"), 0, 0, 5, 6, kelvo::tf_ellipseright),
                cell(QString::fromUtf8("€"), 0, 0, 12, 1)};
    report[0].textrows.push_back(row);
    // Columns 0 to 3 hold the first cell, 5 to 10 the second, cut to three letters and three dots,
    // and column 12 the last.
    EXPECT_EQ(tuniversalprinter::rawlines(report[0]), QStringList{QString::fromUtf8("  Σ─ Caf... €")});
    const QString dev = device("receipt0");
    tuniversalprinter p;
    p.setoutputformat(cai_GDIPrinter);
    p.setrawmode(true);
    p.setraw_printercode(rpcEpsonTMSeries);
    p.setraw_codepage(rcpCP437);
    p.setraw_continuespage(true);
    p.setprintername(dev.toStdString());
    // Begins and ends the job itself, so no begindoc stands before it.
    p.printmetapages(report);
    // The table command follows the reset. The euro sign is kept in the line above and becomes 3F
    // only here, where the text is turned into bytes.
    EXPECT_EQ(hex(readfile(dev).toStdString()), "1B 40 1B 74 00 20 20 E4 C4 20 43 61 66 2E 2E 2E 20 3F 0A");
}

TEST_F(PrinterTest, DrawerThroughASerialPort)
{
    const QString port = device("ttyS1");
    // The port table is static and outlives this test, hence the two calls at the end that put the
    // usual names back.
    tuniversalprinter::setserialdevice(cnr_2, port);
    tuniversalprinter p;
    p.setoutputformat(cai_GDIPrinter);
    p.setrawmode(true);
    p.setraw_printercode(rpcEpson);
    p.setraw_continuespage(true);
    p.setraw_drawermode(cdmSerial);
    p.setraw_draweraction(cdaOpenAfter);
    p.setraw_serialport(cnr_2);
    p.setprintername(device("lp0").toStdString());
    p.begindoc();
    p.writerawline("-");
    p.enddoc();
    // The drawer command goes to the port alone. The printer's own file below holds just the reset
    // and the line.
    EXPECT_EQ(hex(readfile(port).toStdString()), "1B 70 00 64 64");
    EXPECT_EQ(hex(readfile(path("lp0")).toStdString()), "1B 40 2D 0A");

    // A port that cannot be opened: a clear message and no job.
    tuniversalprinter::setserialdevice(cnr_3, path("missing/ttyUSB0"));
    tuniversalprinter q;
    q.setoutputformat(cai_GDIPrinter);
    q.setrawmode(true);
    q.setraw_drawermode(cdmSerial);
    q.setraw_draweraction(cdaOpenBefore);
    q.setraw_serialport(cnr_3);
    q.setprintername(device("lp1").toStdString());
    try {
        // The drawer is to open before the printing, so the error already comes from begindoc, and
        // the job must not stay open after it.
        q.begindoc();
        ADD_FAILURE() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_NE(std::string(e.what()).find("missing/ttyUSB0"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.jobopen());
    tuniversalprinter::setserialdevice(cnr_2, "/dev/ttyS1");
    tuniversalprinter::setserialdevice(cnr_3, "/dev/ttyS2");
}

TEST_F(PrinterTest, DrawerCommandRunsWithoutAShell)
{
    tuniversalprinter p;
    p.setoutputformat(cai_GDIPrinter);
    p.setrawmode(true);
    p.setraw_printercode(rpcEpson);
    p.setraw_drawermode(cdmCommand);
    p.setraw_draweraction(cdaOpenBefore);
    p.setprintername(device("lp0").toStdString());
    // The ";" is part of the file name, not a second command.
    const QString target = path("kick;touch second");
    // The quotes keep the blank in the name, so the program gets the whole path as one argument.
    p.setraw_drawercommand("touch \"" + target + "\"");
    p.begindoc();
    p.enddoc();
    QElapsedTimer t;
    t.start();
    // The command may still be running when enddoc returns, so the file is waited for, up to five
    // seconds.
    while (!QFile::exists(target) && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(target));
    // A second command would have left its file in the working folder or beside the first, so both
    // places are checked.
    EXPECT_FALSE(QFile::exists(path("second")));
    EXPECT_FALSE(QFile::exists("second"));

    // A program that cannot be started is an error of begindoc, just like the port that cannot be
    // opened.
    p.setraw_drawercommand("/no/such/drawer-program");
    EXPECT_THROW(p.begindoc(), PrinterError);
    EXPECT_FALSE(p.jobopen());
}

TEST(PrinterCanvas, PenValuesGiveTheCairoValues)
{
    // A pen of width 0 still has to draw a visible line, so it gets 0.3. Other widths go through
    // unchanged.
    EXPECT_DOUBLE_EQ(CairoCanvas::cairolinewidth(0), 0.3);
    EXPECT_DOUBLE_EQ(CairoCanvas::cairolinewidth(3), 3);
    // A zero is not passed on to cairo: {3, 3, 0} leaves {3, 3}, and {0} leaves nothing, which
    // means a solid line.
    struct Case {
        QVector<double> in;
        std::vector<double> out;
    } cases[] = {{{3, 3, 0}, {3, 3}}, {{}, {}}, {{6, 3, 1, 3}, {6, 3, 1, 3}}, {{0}, {}}};
    for (const Case &c : cases)
        EXPECT_EQ(CairoCanvas::cairodashes(c.in), c.out);
}

TEST(PrinterCanvas, DrawsOnAnImage)
{
    CairoImageCanvas c(120, 120);
    // Rotated text leaves the canvas unrotated.
    kit::FontInfo f = font(12);
    // A quarter turn in radians. If the rotation stayed on the canvas, the rectangles drawn next
    // would land elsewhere.
    f.rotation = M_PI / 2;
    c.setFont(f);
    c.drawString(QPointF(60, 60), QStringLiteral("up"));
    c.setColor(kit::cl_green);
    c.fillRect(QRectF(10, 20, 30, 40));
    // The image as it is now. After more drawing it has to be fetched again, as is done below.
    QImage img = c.image();
    EXPECT_EQ(img.pixelColor(11, 21), QColor(Qt::green));
    // The last pixel inside: 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59.
    EXPECT_EQ(img.pixelColor(39, 59), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(41, 59), QColor(Qt::white));
    // The same rectangle after the text: the matrix was restored.
    c.fillRect(QRectF(80, 80, 10, 10), kit::cl_red);
    EXPECT_EQ(c.image().pixelColor(85, 85), QColor(Qt::red));

    // A picture of 10 x 5 fitted into 20 x 20 uses the factor 4 on both
    // axes, cut to the destination.
    QImage pic(10, 5, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    pic.setPixelColor(0, 0, Qt::black);
    CairoImageCanvas d(60, 60);
    d.drawImage(QRectF(10, 10, 20, 20), pic, kit::ia_fit);
    img = d.image();
    // With the factor 2 the black pixel would end at x 12, and this point would be blue.
    EXPECT_EQ(img.pixelColor(13, 13), QColor(Qt::black)); // the first source pixel is 4 x 4
    EXPECT_EQ(img.pixelColor(15, 15), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(29, 29), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(31, 31), QColor(Qt::white));

    // Ellipses and pies: kit angles run counter-clockwise from three o'clock.
    CairoImageCanvas g(100, 100);
    g.setColor(kit::cl_black);
    // The two numbers are full width and height: the ellipse reaches from 30 to 70 across and from
    // 40 to 60 down, so the point (45, 35) lies above it.
    g.fillEllipse(QPointF(50, 50), 40, 20);
    g.setColor(kit::cl_red);
    // From 0 to a quarter turn. Since y grows downwards on the canvas, counter-clockwise leads to
    // the upper right.
    g.fillArc(QPointF(50, 50), 80, 80, 0, M_PI / 2, true); // the upper right quarter
    img = g.image();
    EXPECT_EQ(img.pixelColor(35, 52), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(45, 35), QColor(Qt::white)); // above the ellipse, left of the pie
    EXPECT_EQ(img.pixelColor(70, 30), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(70, 70), QColor(Qt::white));

    // Clipping and save/restore.
    CairoImageCanvas e(40, 40);
    e.save();
    e.setClipRect(QRectF(0, 0, 20, 40));
    // Asks for the whole canvas, but the clip lets only the left 20 columns through, so (30, 10)
    // stays white.
    e.fillRect(QRectF(0, 0, 40, 40), kit::cl_black);
    e.restore();
    // Crosses the former clip edge at x 20. The red at (30, 35) shows that restore() took the clip
    // away.
    e.fillRect(QRectF(0, 30, 40, 10), kit::cl_red);
    img = e.image();
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(30, 10), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(30, 35), QColor(Qt::red));
}

TEST(PrinterCanvas, WordBreakKeepsLinesInsideTheBox)
{
    CairoImageCanvas c(200, 200);
    c.setFont(font(12));
    const QStringList lines = c.layoutLines(
        QStringLiteral("one two three four five six seven eight nine ten"), 60, kit::tf_wordbreak);
    EXPECT_GT(lines.size(), 2);
    // A single word wider than the box cannot be broken, so only lines with a blank in them have
    // to fit.
    for (const QString &l : lines)
        if (l.contains(' ')) {
            EXPECT_LE(c.textExtents(l).advance, 60) << l.toStdString();
        }
    // Put together again the lines give the whole text: no word is lost, doubled or moved.
    EXPECT_EQ(lines.join(' '), "one two three four five six seven eight nine ten");
    // Without flags a line break in the text still starts a new line. With the single-line flag it
    // turns into a blank.
    EXPECT_EQ(c.layoutLines("a\nb", 60, 0), QStringList({"a", "b"}));
    EXPECT_EQ(c.layoutLines("a\nb", 60, kit::tf_singleline), QStringList({"a b"}));
}

TEST(CupsPrintSystem, UnknownQueueIsRefusedWithAClearMessage)
{
    // Whether or not a CUPS server runs here, this queue does not exist.
    auto cups = makecupsprintsystem();
    try {
        cups->openjob("zomrel-no-such-queue", "test", "application/vnd.cups-raw", 1);
        ADD_FAILURE() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_EQ(std::string(e.what()).rfind("Can't open printer!", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("zomrel-no-such-queue"), std::string::npos) << e.what();
    }
    // Without a server or a queue the list can be empty, and then there is nothing to check.
    for (const printerty &p : cups->printers())
        EXPECT_FALSE(p.name.empty());
}

TEST_F(PrinterTest, FileThatCannotBeWrittenIsAClearError)
{
    for (outputtypety format : {cai_PDF, cai_PostScript, cai_PNG}) {
        SCOPED_TRACE(int(format));
        tuniversalprinter p;
        p.setpage_paperwidth(50);
        p.setpage_paperheight(50);
        p.setoutputformat(format);
        p.setoutputfilename(path("missing/folder/out.file"));
        // The whole job stands inside the try, since the formats need not notice the missing
        // folder at the same step.
        try {
            p.begindoc();
            // Something is painted, so that the false from printed() below is due to the failure
            // and not to an empty page.
            p.canvas()->fillRect(QRectF(0, 0, 10, 10), kit::cl_black);
            p.enddoc();
            ADD_FAILURE() << "no error";
        } catch (const PrinterError &e) {
            EXPECT_EQ(std::string(e.what()).rfind("Can't write the file ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("missing/folder"), std::string::npos);
        }
        EXPECT_FALSE(p.printed());
        EXPECT_FALSE(p.jobopen());
    }
}

TEST(PageSelection, TextsGiveTheRunsOrAClearError)
{
    // Ranges are kept as typed: in their order, with their overlaps, a single page as a range from
    // itself to itself. An empty or blank text gives no range and is no error.
    struct Case {
        const char *text;
        pagerangearty expected;
        bool bad;
    } cases[] = {
        {"", {}, false},
        {"  ", {}, false},
        {"3", {{3, 3}}, false},
        {"1, 1-5, 5-10", {{1, 1}, {1, 5}, {5, 10}}, false},
        {" 4 - 6 ,2", {{4, 6}, {2, 2}}, false},
        {"0", {}, true},
        {"5-3", {}, true},
        {"1,,2", {}, true},
        {"-3", {}, true},
        {"two", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.bad) {
            try {
                tuniversalprinter::pageranges(QString::fromUtf8(c.text));
                ADD_FAILURE() << "no error";
            } catch (const PrinterError &e) {
                EXPECT_NE(std::string(e.what()).find("page selection"), std::string::npos) << e.what();
                // The message repeats what was typed, so the user sees which text was refused.
                EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
            }
        } else {
            EXPECT_EQ(tuniversalprinter::pageranges(QString::fromUtf8(c.text)), c.expected);
        }
    }
    tuniversalprinter p;
    p.setpagesstring("4, 2-3, 6-9");
    // The result is counted from 0: page 4 is 3, and 2-3 gives 1 and 2. Of 6-9 only pages 6 and 7
    // exist in a report of seven, so 5 and 6 remain.
    EXPECT_EQ(p.pagesequence(7), (std::vector<int>{3, 1, 2, 5, 6}));
    // A selection that lies wholly behind the last page is an error, unlike one that merely
    // reaches past it.
    p.setpagesstring("8-9");
    EXPECT_THROW(p.pagesequence(7), PrinterError);
}

TEST_F(PrinterTest, ChosenPagesAndCopiesReachEveryOutput)
{
    const kelvo::tmetapages report = pages(4);
    const auto pdftext = [](const QString &file) { return run("pdftotext", {file, "-"}); };
    // Gives -1 when pdfinfo shows no page count, which differs from any number expected below.
    const auto pdfpages = [](const QString &file) {
        const QString info = run("pdfinfo", {file});
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };

    // A PDF file holds each chosen page once, in the order typed.
    {
        tuniversalprinter p;
        p.setpage_paperwidth(300 * 25.4 / 72);
        p.setpage_paperheight(200 * 25.4 / 72);
        p.setoutputfilename(path("chosen.pdf"));
        p.setpagesstring("3, 2");
        // Copies are a matter for printers: the file has two pages and not four.
        p.setcopies(2);
        p.printmetapages(report);
        EXPECT_TRUE(p.printed());
        EXPECT_EQ(pdfpages(path("chosen.pdf")), 2);
        const QString text = pdftext(path("chosen.pdf"));
        EXPECT_LT(text.indexOf("Page 3"), text.indexOf("Page 2")) << text.toStdString();
        EXPECT_FALSE(text.contains("Page 1")) << text.toStdString();
        EXPECT_FALSE(text.contains("Page 4")) << text.toStdString();
    }
    // PNG files: one per chosen page.
    {
        tuniversalprinter p;
        p.setpage_paperwidth(300 * 25.4 / 72);
        p.setpage_paperheight(200 * 25.4 / 72);
        p.setoutputformat(cai_PNG);
        p.setoutputfilename(path("chosen.png"));
        p.setpagesstring("2-3");
        p.printmetapages(report);
        EXPECT_EQ(p.pagecount(), 2);
        // The files count the pages put out and not those of the report, so pages 2 and 3 are in
        // files 1 and 2.
        EXPECT_TRUE(QFile::exists(p.pngfilename(2)));
        EXPECT_FALSE(QFile::exists(p.pngfilename(3)));
    }
    // A printer queue gets the chosen pages once and prints the copies.
    {
        tuniversalprinter p;
        p.setpage_paperwidth(300 * 25.4 / 72);
        p.setpage_paperheight(200 * 25.4 / 72);
        p.setoutputformat(cai_GDIPrinter);
        p.setprintername("Office_Laser");
        p.setpagesstring("4");
        p.setcopies(3);
        p.printmetapages(report);
        ASSERT_EQ(fake->jobs.size(), 1u);
        // The number is handed to the queue with the job, and the document itself holds page 4
        // once.
        EXPECT_EQ(fake->jobs[0].copies, 3);
        EXPECT_TRUE(fake->jobs[0].finished);
        // pdfinfo and pdftotext need a file, so the bytes kept by the fake are written to one.
        QFile f(path("job.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fake->jobs[0].data.data(), qint64(fake->jobs[0].data.size()));
        f.close();
        EXPECT_EQ(pdfpages(path("job.pdf")), 1);
        EXPECT_TRUE(pdftext(path("job.pdf")).contains("Page 4"));
    }
    // A device file has no spooler: it gets every copy; raw pages end in a
    // form feed on cut-sheet paper.
    {
        const QString dev = device("lp1");
        tuniversalprinter p;
        p.setoutputformat(cai_GDIPrinter);
        p.setrawmode(true);
        p.setraw_printercode(rpcEpson);
        p.setraw_continuespage(false);
        p.setraw_linesperpage(20);
        p.setprintername(dev.toStdString());
        p.setpagesstring("1, 3");
        p.setcopies(2);
        p.printmetapages(report);
        // The pages repeat as a set, 1, 3, 1, 3, while the reset and the page length, 14 in hex
        // for 20 lines, are sent once. The literal is split before "C", which would otherwise be
        // read as part of the hex number.
        EXPECT_EQ(readfile(dev).toStdString(), std::string("\x1b@\x1b" "C\x14"
                                                           "Page 1\n\x0cPage 3\n\x0c"
                                                           "Page 1\n\x0cPage 3\n\x0c"));
        EXPECT_TRUE(p.printed());
    }
    // No selection: every page once, the last the report's own last.
    {
        const QString dev = device("lp2");
        tuniversalprinter p;
        p.setoutputformat(cai_GDIPrinter);
        p.setrawmode(true);
        p.setraw_printercode(rpcEpson);
        p.setraw_continuespage(false);
        p.setraw_linesperpage(20);
        p.setprintername(dev.toStdString());
        // Without a selection every page is named, counted from 0.
        EXPECT_EQ(p.pagesequence(4), (std::vector<int>{0, 1, 2, 3}));
        p.printmetapages(report);
        // The last page ends in a form feed as well, so its sheet is put out.
        EXPECT_EQ(readfile(dev).toStdString(), std::string("\x1b@\x1b" "C\x14"
                                                           "Page 1\n\x0cPage 2\n\x0cPage 3\n\x0cPage 4\n\x0c"));
    }
    // A receipt printer's report saved to a file is painted, not raw text.
    for (const outputtypety format : {cai_PDF, cai_PNG}) {
        // Raw mode, cut and drawer are all set, yet the output is a file, and there the painted
        // page counts.
        tuniversalprinter p;
        p.setrawmode(true);
        p.setraw_printercode(rpcEpsonTMSeries);
        p.setraw_cutpaperonfinish(true);
        p.setraw_draweraction(cdaOpenAfter);
        p.setpage_paperwidth(300 * 25.4 / 72);
        p.setpage_paperheight(200 * 25.4 / 72);
        p.setoutputformat(format);
        p.setoutputfilename(path(format == cai_PDF ? "raw.pdf" : "raw.png"));
        p.printmetapages(report);
        EXPECT_TRUE(p.printed());
        if (format == cai_PDF) {
            EXPECT_EQ(pdfpages(path("raw.pdf")), 4);
            EXPECT_TRUE(pdftext(path("raw.pdf")).contains("Page 3"));
        } else {
            QImage page(p.pngfilename(1));
            ASSERT_FALSE(page.isNull());
            // The search stops at the first dark pixel, which is enough to tell a painted page
            // from a blank one.
            bool inked = false;
            for (int y = 0; y < page.height() && !inked; ++y)
                for (int x = 0; x < page.width() && !inked; ++x)
                    inked = qGray(page.pixel(x, y)) < 128;
            EXPECT_TRUE(inked); // the text is on the page
        }
    }
    // A selection that names no page of the report stops before any job.
    {
        tuniversalprinter p;
        p.setoutputformat(cai_GDIPrinter);
        p.setprintername("Office_Laser");
        p.setpagesstring("7-9");
        try {
            p.printmetapages(report);
            ADD_FAILURE() << "no error";
        } catch (const PrinterError &e) {
            EXPECT_NE(std::string(e.what()).find("7-9"), std::string::npos) << e.what();
        }
        // Still the one job of the queue part above. The jobs to device files did not pass through
        // the fake, and this selection failed before it opened anything.
        EXPECT_EQ(fake->jobs.size(), 1u);
        EXPECT_FALSE(p.printed());
    }
}

TEST_F(PrinterTest, RawLinesPlaceCellsAtTheirColumns)
{
    kelvo::tmetapages report(std::size_t(1));
    auto &rows = report[0].textrows;
    // Adds a row to the report's only page. The second argument is the number of blank lines below
    // it, which gives the empty line in the expected text.
    const auto row = [&rows](std::vector<kelvo::tabinfoty> cells, int emptybelow = 0) {
        kelvo::reptabinfoty r;
        r.tabs = std::move(cells);
        r.rawemptylinesbelow = emptybelow;
        rows.push_back(r);
    };
    // Left text padded, right-aligned number, centred text, cut text.
    row({cell("Item", 0, 0, 0, 6), cell("Qty", 0, 0, 6, 4, kelvo::tf_right),
         cell("Total", 0, 0, 12, 8, kelvo::tf_right)});
    row({cell("Coffee beans 1kg", 0, 0, 0, 6), cell("2", 0, 0, 6, 4, kelvo::tf_right),
         cell("150.000", 0, 0, 12, 8, kelvo::tf_right)},
        1);
    row({cell("THANK YOU", 0, 0, 2, 15, kelvo::tf_xcentered)});
    // Ellipsis at either end, a hidden (empty) cell, a cell without a width.
    row({cell("Jl. Merdeka 17, Bandung", 0, 0, 0, 10, kelvo::tf_ellipseright),
         kelvo::tabinfoty{}, cell("INV-2026-000042", 0, 0, 11, 9, kelvo::tf_ellipseleft),
         cell("end", 0, 0, 21, 0)});
    // A later cell overwrites the columns of an earlier one it overlaps.
    row({cell("ABCDEFGH", 0, 0, 0, 8), cell("xy", 0, 0, 3, 2)});

    // Right-aligned text ends with its cell: "Qty" in columns 6 to 9 starts at 7. "THANK YOU" has
    // 15 - 9 = 6 free columns, so 3 go in front, and it starts at 2 + 3 = 5. An ellipsis takes
    // three of the cell's columns: 10 leaves seven letters, 9 leaves six.
    const QStringList expected = {
        "Item   Qty     Total",
        "Coffee   2   150.000",
        "",
        "     THANK YOU",
        "Jl. Mer... ...000042 end",
        "ABCxyFGH",
    };
    EXPECT_EQ(tuniversalprinter::rawlines(report[0]), expected);

    // The exact byte stream on a receipt printer's device (continuous paper:
    // no page length, no form feed).
    const QString dev = device("receipt0");
    tuniversalprinter p;
    p.setoutputformat(cai_GDIPrinter);
    p.setrawmode(true);
    p.setraw_printercode(rpcEpsonTMSeries);
    p.setraw_continuespage(true);
    p.setprintername(dev.toStdString());
    p.printmetapages(report);
    // The reset once, then each line with its line end. All the characters are ASCII, so the
    // program's text and the printer's bytes are the same.
    std::string bytes = "\x1b@";
    for (const QString &line : expected)
        bytes += line.toStdString() + "\n";
    EXPECT_EQ(readfile(dev).toStdString(), bytes);
}

TEST_F(PrinterTest, CellsWithAnEllipsisAreCutOnThePrintedPage)
{
    kelvo::tmetapages report(std::size_t(1));
    report[0].pagewidth = 240;
    report[0].pageheight = 80;
    kelvo::reptabinfoty row;
    // The text is much wider than its 150 pixels. The two cells differ only in the end that is
    // cut.
    row.tabs.push_back(cell("Customer: PT Sinar Abadi Jaya Makmur Sentosa", 10, 150, 0, 0,
                            kelvo::tf_ellipseright));
    row.tabs.push_back(cell("Customer: PT Sinar Abadi Jaya Makmur Sentosa", 10, 150, 0, 0,
                            kelvo::tf_ellipseleft));
    // Moves the second cell below the first, so that the two texts do not cover each other.
    row.tabs[1].textrect.y = 30;
    report[0].textrows.push_back(row);

    tuniversalprinter p;
    p.setpage_paperwidth(240 * 25.4 / 72);
    p.setpage_paperheight(80 * 25.4 / 72);
    p.setoutputfilename(path("ellipsis.pdf"));
    p.printmetapages(report);
    const QString text = run("pdftotext", {path("ellipsis.pdf"), "-"});
    // On a painted page the ellipsis is the single character U+2026, not the three dots of raw
    // output.
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("Customer: PT .*\u2026"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("\u2026.*Makmur Sentosa"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Customer: PT Sinar Abadi Jaya Makmur Sentosa")) << text.toStdString();

    // The same page on a PNG and on the preview's painter: the text stays
    // inside its box.
    p.setoutputformat(cai_PNG);
    p.setoutputfilename(path("ellipsis.png"));
    p.printmetapages(report);
    const QImage png(p.pngfilename(1));
    ASSERT_FALSE(png.isNull());
    const QImage preview = kelvo::renderpageimage(report, 0, 1.0);
    for (const QImage *img : {&png, &preview}) {
        int rightmost = -1;
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x)
                if (qGray(img->pixel(x, y)) < 128)
                    rightmost = std::max(rightmost, x);
        // Rules out a blank image, which gives -1, and a text cut far shorter than its box.
        EXPECT_GT(rightmost, 100);
        // The box ends at 10 + 150 = 160. One pixel more is allowed for the soft edge of a letter.
        EXPECT_LE(rightmost, 161);
    }
    if (const QByteArray shots = qgetenv("ZOMREL_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        png.save(QString::fromLocal8Bit(shots) + "/printer-ellipsis.png");
        preview.save(QString::fromLocal8Bit(shots) + "/preview-ellipsis.png");
    }
}

namespace {

// The leftmost and rightmost dark column of an image (-1, -1 when blank).
std::pair<int, int> inkcolumns(const QImage &img)
{
    // Goes column by column. The first dark pixel settles a column, so the inner loop ends there;
    // left is set once, while right moves on with each further dark column.
    int left = -1, right = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

} // namespace

TEST(PrinterCanvas, UnequalResolutionsKeepTheTextWidth)
{
    const QString text = QStringLiteral("MMMMMM");
    // The measured width of the whole text, and the inked columns of the whole text and of a
    // single letter.
    struct Drawn {
        double advance;
        std::pair<int, int> whole, one;
    };
    const auto draw = [&](int dpix, int dpiy, double fx, double fy) {
        Drawn d;
        // Two canvases with the same settings, since the letter alone has to be measured without
        // the rest of the text over it.
        CairoImageCanvas c(400, 60), single(400, 60);
        for (CairoImageCanvas *cv : {&c, &single}) {
            // Resolution and factors come before the font, so the font is set with both already in
            // place.
            cv->setresolution(dpix, dpiy);
            cv->setfontscale(fx, fy);
            cv->setFont(font(24));
        }
        d.advance = c.textExtents(text).advance;
        c.drawString(QPointF(10, 40), text);
        single.drawString(QPointF(10, 40), QStringLiteral("M"));
        d.whole = inkcolumns(c.image());
        d.one = inkcolumns(single.image());
        return d;
    };
    // The reference for all cases: equal resolutions and no scaling.
    const Drawn square = draw(72, 72, 1, 1);
    const int onewidth = square.one.second - square.one.first;
    // The average room for one letter. All six are the same letter, so it is also the distance
    // from one to the next.
    const double step = square.advance / text.size();
    struct Case {
        const char *name;
        double fx, fy;
        double glyph; // glyph width relative to the square target's
    } cases[] = {
        {"glyphs narrowed by half", 0.5, 1, 0.5},
        {"factors never set count as 1", 0, 0, 1},
        {"factors of 1", 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn d = draw(144, 72, c.fx, c.fy);
        // The text takes the room it takes on a square target, whatever the
        // glyphs' width: not twice as wide, not cut (the square target rounds
        // each advance to a whole pixel).
        EXPECT_NEAR(d.advance, square.advance, 0.5 * text.size());
        const int width = d.one.second - d.one.first;
        EXPECT_NEAR(width, onewidth * c.glyph, 2.0);
        // Where the last letter should end: five steps from the start at 10, then its left gap as
        // on the square target, then its own width. This shows that the letters keep their places
        // even when they are narrower.
        EXPECT_NEAR(d.whole.second, 10 + 5 * step + width + (square.one.first - 10), 4.0);
    }
}

TEST_F(PrinterTest, JobOfUnequalResolutionIsDrawnInItsDots)
{
    // Twice as many dots across as down. Set before begindoc, which takes the values over from the
    // job it opens.
    fake->jobresolution = {144, 72};
    tuniversalprinter p;
    p.setpage_paperwidth(100);
    p.setpage_paperheight(50);
    p.setoutputformat(cai_GDIPrinter);
    p.setprintername("Office_Laser");
    p.begindoc();
    EXPECT_EQ(p.dpix(), 144);
    EXPECT_EQ(p.dpiy(), 72);
    p.canvas()->setFont(font(12));
    p.canvas()->drawString(QPointF(20, 40), QStringLiteral("Total 1.250.000"));
    p.enddoc();
    ASSERT_EQ(fake->jobs.size(), 1u);
    QFile f(path("dots.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fake->jobs[0].data.data(), qint64(fake->jobs[0].data.size()));
    f.close();
    // 100 x 50 mm is 283.46 x 141.73 points: in dots 567 x 142.
    const QString info = run("pdfinfo", {path("dots.pdf")});
    // The width is 100 / 25.4 x 144 = 566.9 and the height 50 / 25.4 x 72 = 141.7, so only the
    // width is doubled.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+566\\.9\\d* x 141\\.7"))) << info.toStdString();
    const QString text = run("pdftotext", {path("dots.pdf"), "-"});
    EXPECT_TRUE(text.contains("Total 1.250.000")) << text.toStdString();

    // The next job on a square stream is back to 72 x 72.
    fake->jobresolution = {72, 72};
    p.begindoc();
    EXPECT_EQ(p.dpix(), 72);
    EXPECT_EQ(p.canvas()->resolutionx(), 72);
    // Ends the job without printing it. The checks needed an open job and nothing more.
    p.abortdoc();
}
