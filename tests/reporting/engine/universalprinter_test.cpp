#include "reporting/engine/universalprinter.h"

#include "kit/statdata.h"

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
    struct Sent {
        std::string printer, title, format, data;
        int copies = 1;
        bool finished = false, cancelled = false;
    };
    std::vector<Sent> jobs;
    printerarty list;
    std::string def;
    stdpagearty a4papers;
    bool refusefinish = false;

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
    stdpagearty papers(const std::string &printer) override
    {
        return printer == "Office_Laser" ? a4papers : stdpagearty{};
    }

    class FakeJob : public Job {
    public:
        FakeJob(FakePrintSystem *s, std::size_t i) : s_(s), i_(i) {}
        void write(const char *d, std::size_t n) override { s_->jobs[i_].data.append(d, n); }
        void finish() override
        {
            if (s_->refusefinish)
                throw PrinterError("Can't print on " + s_->jobs[i_].printer + ": refused");
            s_->jobs[i_].finished = true;
        }
        void cancel() override { s_->jobs[i_].cancelled = true; }

    private:
        FakePrintSystem *s_;
        std::size_t i_;
    };

    std::unique_ptr<Job> openjob(const std::string &printer, const std::string &title,
                                 const std::string &format, int copies) override
    {
        bool known = false;
        for (const auto &p : list)
            known = known || p.name == printer;
        if (!known)
            throw PrinterError("Can't open printer! The printer does not exist: " + printer);
        jobs.push_back({printer, title, format, {}, copies});
        return std::make_unique<FakeJob>(this, jobs.size() - 1);
    }
};

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = std::make_shared<FakePrintSystem>();
        old = tuniversalprinter::setprintsystem(fake);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { tuniversalprinter::setprintsystem(old); }

    QString path(const QString &name) const { return dir.filePath(name); }
    static QByteArray readfile(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An empty file standing for a printer's or a serial port's device.
    QString device(const QString &name) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        return path(name);
    }
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::shared_ptr<FakePrintSystem> fake;
    std::shared_ptr<PrintSystem> old;
    QTemporaryDir dir;
};

std::string hex(const std::string &bytes)
{
    static const char d[] = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : bytes) {
        if (!r.empty())
            r += ' ';
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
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
    p.canvas()->setPixelsPerMm(3);
    p.setpage_paperwidth(210);
    p.setpage_paperheight(297);
    p.setoutputfilename(path("out.pdf"));
    p.begindoc();
    EXPECT_EQ(p.title(), "Kelvo Printing");
    kit::Canvas &c = *p.canvas();
    c.setFont(font(14));
    c.drawString(QPointF(40, 60), QStringLiteral("Sales invoice 0042"));
    p.newpage();
    c.setFont(font(14));
    c.drawText(QRectF(40, 40, 300, 100), QStringLiteral("Grand total 1.250.000"),
               kit::tf_right | kit::tf_ycentered);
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
    EXPECT_TRUE(readfile(path("out.ps")).startsWith("%!PS"));
    EXPECT_TRUE(p.printed());
}

TEST_F(PrinterTest, PngOutputWritesOneFilePerPage)
{
    tuniversalprinter p;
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
    c.setLineWidth(4);
    c.drawLine(QPointF(0, 50), QPointF(200, 50));
    p.enddoc();
    EXPECT_EQ(p.pagecount(), 2);
    EXPECT_TRUE(p.printed());

    const QImage one(p.pngfilename(1)), two(p.pngfilename(2));
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_FALSE(QFile::exists(p.pngfilename(3)));
    EXPECT_EQ(one.size(), QSize(200, 100));
    // The filled rectangle covers (10,20)-(40,60), nothing outside it.
    EXPECT_EQ(one.pixelColor(25, 40), QColor(Qt::red));
    EXPECT_EQ(one.pixelColor(9, 40), QColor(Qt::white));
    EXPECT_EQ(one.pixelColor(41, 40), QColor(Qt::white));
    EXPECT_EQ(two.pixelColor(100, 50), QColor(Qt::blue));
    EXPECT_EQ(two.pixelColor(25, 40), QColor(Qt::white));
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
        tuniversalprinter p;
        p.setpage_paperwidth(80);
        p.setpage_paperheight(100);
        p.setoutputformat(c.format);
        p.setoutputfilename(path(QString("empty.") + c.name));
        p.setprintername("Office_Laser");
        p.begindoc();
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
    p.setprintername("office_laser");
    EXPECT_EQ(p.printername(), "Office_Laser");
    p.settitle("Invoice");
    p.begindoc();
    p.canvas()->setFont(font(12));
    p.canvas()->drawString(QPointF(50, 50), QStringLiteral("To the printer"));
    p.enddoc();
    ASSERT_EQ(fake->jobs.size(), 1u);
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
    fake->refusefinish = true;
    try {
        p.enddoc();
        ADD_FAILURE() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos);
    }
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
    ASSERT_EQ(papers.size(), 4);
    EXPECT_EQ(papers[0].name, "A4");
    EXPECT_EQ(papers[2].name, "custom (80 x 200mm"); // the driver gave no name
    EXPECT_EQ(papers[3].name, "Custom Paper");
    EXPECT_EQ(papers[3].index, 3);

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
    EXPECT_EQ(p.papers()[3].width, 100);
    EXPECT_EQ(p.papers()[3].height, 150);

    p.setpage_paperwidth(210);
    p.setpage_paperheight(297);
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
    kit::StatSection s("printer");
    p.dostatwrite(s);

    tuniversalprinter q;
    q.dostatread(s);
    EXPECT_TRUE(q.rawmode());
    EXPECT_EQ(q.raw_printercode(), rpcStarSPSeries);
    EXPECT_EQ(q.esclist()[escCutPaper], "\x1b\x6d\x1b\x40");
    EXPECT_EQ(q.printername(), "Receipt");
    EXPECT_EQ(q.page_paperheight(), 120);
    EXPECT_EQ(q.raw_linesperpage(), 40);
    EXPECT_EQ(q.page_marginleft(), 5);
    EXPECT_EQ(q.raw_draweraction(), cdaOpenAfter);
    EXPECT_EQ(q.raw_drawermode(), cdmCommand);
    EXPECT_EQ(q.raw_drawercommand(), "drawer --kick");
    EXPECT_EQ(q.raw_serialport(), cnr_3);

    kit::StatSection bad("printer");
    bad.writeInt("orientation", 5);
    tuniversalprinter r;
    r.dostatread(bad);
    EXPECT_EQ(r.page_orientation(), pao_landscape);
    EXPECT_EQ(r.raw_linesperpage(), 16); // missing keys keep their value
}

TEST_F(PrinterTest, RawJobsWriteTheExactBytes)
{
    struct Case {
        const char *name;
        trawprintercommand code;
        bool continuous;
        int lines;
        bool cut;
        draweractionty action;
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
        EXPECT_EQ(p.printername(), dev.toStdString());
        p.begindoc();
        if (*c.rows)
            p.writerawline(QString::fromUtf8(c.rows));
        p.enddoc();
        EXPECT_EQ(hex(readfile(dev).toStdString()), c.expected);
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
    p.begindoc(); // a graphic job
    p.writerawline("ignored");
    p.enddoc();
    ASSERT_EQ(fake->jobs.size(), 1u);
    EXPECT_EQ(fake->jobs[0].data.find("ignored"), std::string::npos);

    p.setraw_printercode(7);
    EXPECT_EQ(p.esclist()[escInit], "\x1b\x40");
    EXPECT_EQ(int(p.raw_printercode()), 7);

    // Raw jobs to a queue are sent as raw data; Latin-1 on the wire.
    p.setrawmode(true);
    p.setraw_printercode(rpcEpsonTMSeries);
    p.setraw_continuespage(true);
    p.begindoc();
    p.writerawline(QString::fromUtf8("Café"));
    p.enddoc();
    ASSERT_EQ(fake->jobs.size(), 2u);
    EXPECT_EQ(fake->jobs[1].format, "application/vnd.cups-raw");
    EXPECT_EQ(hex(fake->jobs[1].data), "1B 40 43 61 66 E9 0A");
}

TEST_F(PrinterTest, DrawerThroughASerialPort)
{
    const QString port = device("ttyS1");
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
    p.setraw_drawercommand("touch \"" + target + "\"");
    p.begindoc();
    p.enddoc();
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(target) && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(path("second")));
    EXPECT_FALSE(QFile::exists("second"));

    p.setraw_drawercommand("/no/such/drawer-program");
    EXPECT_THROW(p.begindoc(), PrinterError);
    EXPECT_FALSE(p.jobopen());
}

TEST(PrinterCanvas, PenValuesGiveTheCairoValues)
{
    EXPECT_DOUBLE_EQ(CairoCanvas::cairolinewidth(0), 0.3);
    EXPECT_DOUBLE_EQ(CairoCanvas::cairolinewidth(3), 3);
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
    f.rotation = M_PI / 2;
    c.setFont(f);
    c.drawString(QPointF(60, 60), QStringLiteral("up"));
    c.setColor(kit::cl_green);
    c.fillRect(QRectF(10, 20, 30, 40));
    QImage img = c.image();
    EXPECT_EQ(img.pixelColor(11, 21), QColor(Qt::green));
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
    EXPECT_EQ(img.pixelColor(13, 13), QColor(Qt::black)); // the first source pixel is 4 x 4
    EXPECT_EQ(img.pixelColor(15, 15), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(29, 29), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(31, 31), QColor(Qt::white));

    // Ellipses and pies: kit angles run counter-clockwise from three o'clock.
    CairoImageCanvas g(100, 100);
    g.setColor(kit::cl_black);
    g.fillEllipse(QPointF(50, 50), 40, 20);
    g.setColor(kit::cl_red);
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
    e.fillRect(QRectF(0, 0, 40, 40), kit::cl_black);
    e.restore();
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
    for (const QString &l : lines)
        if (l.contains(' ')) {
            EXPECT_LE(c.textExtents(l).advance, 60) << l.toStdString();
        }
    EXPECT_EQ(lines.join(' '), "one two three four five six seven eight nine ten");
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
        try {
            p.begindoc();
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
