// 1,000 rows of a list report (five text cells and a line under each row)
// drawn to a PDF in memory: once with bare cairo, once through the printer
// object and its canvas. Run by hand: build/bench/printer_bench; the
// counters give pages per second, the last line the ratio of the two.
#include "reporting/engine/universalprinter.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Both sides lay rows out from these numbers. Starting at 40 with rows 14 high, the 54th row ends
// at 796 and a 55th would end at 810, past 800, so a page takes 54 rows and the 1,000 rows make 19
// pages.
constexpr int kRows = 1000;
constexpr double kPageWidth = 595.0, kPageHeight = 842.0; // A4 in points
constexpr double kRowHeight = 14.0, kTop = 40.0, kBottom = 800.0;
const double kColumns[5] = {40, 90, 260, 380, 480};

// Derives each cell from the row number, so both sides draw the same text on each run. Row 7 gives
// "8", "Product number 1007", "50 pcs", "12675.00" and "633750.00", the last being price times
// quantity. Both sides call this while being timed, so its cost is in both rates.
std::string celltext(int row, int col)
{
    switch (col) {
    case 0: return std::to_string(row + 1);
    case 1: return "Product number " + std::to_string(1000 + row);
    case 2: return std::to_string((row * 7) % 50 + 1) + " pcs";
    case 3: return std::to_string(12500 + row * 25) + ".00";
    default: return std::to_string((12500 + row * 25) * ((row * 7) % 50 + 1)) + ".00";
    }
}

cairo_status_t discard(void *, const unsigned char *, unsigned int)
{
    // Reporting success lets cairo go on; an error status here would put the surface into an error
    // state and later drawing would be dropped.
    return CAIRO_STATUS_SUCCESS;
}

// Bare cairo: returns the pages drawn.
int drawbare()
{
    cairo_surface_t *s = cairo_pdf_surface_create_for_stream(discard, nullptr, kPageWidth, kPageHeight);
    cairo_t *cr = cairo_create(s);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9);
    cairo_set_line_width(cr, 0.3);
    int pages = 1;
    double y = kTop;
    for (int r = 0; r < kRows; ++r) {
        // The test comes before the row is drawn, so a new page is begun only when a row is
        // waiting for it and the last page is never empty.
        if (y + kRowHeight > kBottom) {
            cairo_show_page(cr);
            ++pages;
            y = kTop;
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int c = 0; c < 5; ++c) {
            // The text's baseline is 10 below the top of the row, which leaves 4 points above the
            // line drawn at the row's foot.
            cairo_move_to(cr, kColumns[c], y + 10);
            cairo_show_text(cr, celltext(r, c).c_str());
        }
        cairo_move_to(cr, kColumns[0], y + kRowHeight);
        cairo_line_to(cr, 555, y + kRowHeight);
        cairo_stroke(cr);
        y += kRowHeight;
    }
    cairo_destroy(cr);
    // Finishing writes out the last page, which has no cairo_show_page of its own, and the end of
    // the PDF. It has to come before the last reference to the surface is dropped, and it belongs
    // to the measured work.
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return pages;
}

// The same through the printer object's canvas, to a PDF file.
int drawcanvas(const QString &file)
{
    tuniversalprinter p;
    // A4 as 210 by 297, where the bare side gives the surface 595 by 842 points.
    p.setpage_paperwidth(210);
    p.setpage_paperheight(297);
    p.setoutputfilename(file);
    p.begindoc();
    kit::Canvas &c = *p.canvas();
    kit::FontInfo f;
    f.name = "DejaVu Sans";
    f.height = 9;
    int pages = 1;
    double y = kTop;
    for (int r = 0; r < kRows; ++r) {
        // The same test as in drawbare, so both return 19 pages. The ratio in main rests on these
        // counts being equal.
        if (y + kRowHeight > kBottom) {
            p.newpage();
            ++pages;
            y = kTop;
        }
        // Set again for each row, whereas the bare side selects its font once before the loop; the
        // repeated call is part of what the canvas side is timed for.
        c.setFont(f);
        for (int col = 0; col < 5; ++col)
            c.drawString(QPointF(kColumns[col], y + 10), QString::fromStdString(celltext(r, col)));
        c.save();
        c.setLineWidth(0);
        c.setColor(kit::cl_black);
        c.drawLine(QPointF(kColumns[0], y + kRowHeight), QPointF(555, y + kRowHeight));
        c.restore();
        y += kRowHeight;
    }
    p.enddoc();
    return pages;
}

double barerate = 0, canvasrate = 0;

void BM_BareCairoPdf(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state)
        pages += drawbare();
    // pages is the sum over all iterations, and kIsRate divides it by the elapsed time, so it must
    // not be divided by the iterations first.
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareCairoPdf)->Unit(benchmark::kMillisecond);

void BM_PrinterCanvasPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.pdf");
    int pages = 0;
    for (auto _ : state)
        pages += drawcanvas(file);
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrinterCanvasPdf)->Unit(benchmark::kMillisecond);

// Calls f five times and divides the pages it returned by the wall time: 5 calls of 19 pages in
// half a second give 190 pages per second.
template <typename F>
double rate(F f)
{
    const auto start = std::chrono::steady_clock::now();
    int pages = 0;
    for (int i = 0; i < 5; ++i)
        pages += f();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return pages / s;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QTemporaryDir dir;
    barerate = rate(drawbare);
    canvasrate = rate([&] { return drawcanvas(dir.filePath("ratio.pdf")); });
    // With equal page counts the time ratio is the inverse of the rate ratio, hence bare over
    // canvas: 2,000 against 1,000 pages per second prints 2.00x.
    std::printf("bare cairo %.1f pages/s, printer canvas %.1f pages/s, canvas takes %.2fx the time\n",
                barerate, canvasrate, barerate / canvasrate);
    benchmark::Shutdown();
    return 0;
}
