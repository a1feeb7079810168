// A list report of 1,000 rows: building the page store, writing it as a PDF
// through the printer object, and the same texts and lines drawn with bare
// cairo on a PDF surface for comparison. Runs without the test server:
// build/bench/report_bench
#include "kit/db/dataset.h"
#include "reporting/engine/kelvoclasses.h"
#include "reporting/engine/kelvodatasource.h"
#include "reporting/engine/kelvoreport.h"
#include "reporting/engine/universalprinter.h"

#include <cairo-pdf.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace kelvo;

constexpr int kRows = 1000;

// Declaration order matters here: source is built with the address of ds, and kelvo and sources
// are later given pointers to the members above them. Destruction runs in reverse, so kelvo goes
// first and ds last.
struct ListReport {
    kit::DataSet ds{QStringLiteral("sqllist")};
    tkelvodatasource source{QStringLiteral("dslist"), &ds};
    rules::tkelvodatasources sources;
    TKelvo kelvo;

    ListReport()
    {
        ds.addField(QStringLiteral("code"), kit::FieldType::String, 20);
        ds.addField(QStringLiteral("name"), kit::FieldType::String, 60);
        ds.addField(QStringLiteral("qty"), kit::FieldType::Float);
        ds.addField(QStringLiteral("price"), kit::FieldType::FixedPoint);
        ds.open();
        // Rows count from 1 and qty cycles through 1 to 7: row 1 has qty 2 and price 1251.5, row 7
        // has qty 1. Fields are reached by position, in the order of the addField() calls above.
        for (int i = 1; i <= kRows; ++i) {
            ds.append();
            ds.field(0)->setValue(QStringLiteral("P%1").arg(i));
            ds.field(1)->setValue(QStringLiteral("Product number %1").arg(i));
            ds.field(2)->setValue(i % 7 + 1);
            ds.field(3)->setValue(1250.5 + i);
            ds.post();
        }
        sources.adddatasource(&source);
        kelvo.setDataSources(&sources);
    }

    // Defines the layout anew and builds it over the rows filled once by the constructor.
    // Ownership moves outwards: the template into the page, the page into the vector, the vector
    // into kelvo, so every call starts from a fresh definition.
    void build()
    {
        auto page = std::make_unique<TxoPage>();
        page->setPaperSize(A4);
        auto t = std::make_unique<TxoSimpleReport>(page.get());
        t->rect = {28, 28, 539, 785};
        TxoSimpleContent &ct = *t->Report_Content();
        TxoTabulators *data = ct.Data_Tabulators();
        data->setDataSource(QStringLiteral("dslist"));
        for (const char *f : {"code", "name", "qty", "price"}) {
            TxoTabulatorItem *c = data->addcell();
            c->setWidth(40);
            c->setDataField(QString::fromLatin1(f));
            c->Border_Left_Width = 0.2;
        }
        // Cells count from 0 in the order added, so 3 is price; the loop above must have run
        // first.
        data->cell(3)->Format = QStringLiteral("#,##0.00");
        TxoTabulatorItem *amount = data->addcell();
        amount->setWidth(30);
        // Fields are named through the data source: row 1 gives 2 * 1251.5 = 2503.
        amount->setExpression(QStringLiteral("dslist.qty * dslist.price"));
        amount->Format = QStringLiteral("#,##0.00");
        for (const char *h : {"Code", "Name", "Qty", "Price", "Amount"}) {
            TxoTabulatorItem *c = ct.Header_Tabulators()->addcell();
            c->setWidth(40);
            c->Text = QString::fromLatin1(h);
        }
        // The cast is unchecked, so it relies on the footer's addcell() creating a
        // TxoTabulatorItemSummary.
        TxoTabulatorItemSummary *sum = static_cast<TxoTabulatorItemSummary *>(ct.Footer_Tabulators()->addcell());
        ct.Footer_Tabulators()->setDataSource(QStringLiteral("dslist"));
        sum->SummaryType = st_Sum;
        sum->setDataField(QStringLiteral("qty"));
        page->addtemplate(std::move(t));
        std::vector<std::unique_ptr<TxoPage>> pages;
        pages.push_back(std::move(page));
        kelvo.setpages(std::move(pages));
        // The same kelvo is built again in every iteration, so the earlier result is cleared
        // first.
        kelvo.clearmetapages();
        kelvo.buildreport();
    }
};

// The report is constructed at the first call, which comes after main() has made the QApplication,
// and is then shared by the three benchmarks.
ListReport &report()
{
    static ListReport r;
    return r;
}

void BM_BuildList(benchmark::State &state)
{
    for (auto _ : state)
        report().build();
    // The counter multiplies the pages of one build by the iterations and divides by the time: 25
    // pages, 10 iterations and 2 seconds give 125 pages/s.
    state.counters["pages/s"] =
        benchmark::Counter(double(report().kelvo.metapagecount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildList)->Unit(benchmark::kMillisecond);

// The static directory lives until the program ends. Both PDF benchmarks write the same file name
// in it.
QString pdfpath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("list.pdf"));
}

void BM_ListToPdf(benchmark::State &state)
{
    // Built outside the timed loop, so only the printing is measured and the benchmark also works
    // when it is run alone.
    report().build();
    TKelvo &k = report().kelvo;
    k.OutputFileName = pdfpath();
    for (auto _ : state)
        k.printpages(pd_PDF, false);
    state.counters["pages/s"] = benchmark::Counter(double(k.metapagecount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ListToPdf)->Unit(benchmark::kMillisecond);

// The same texts and lines drawn with cairo alone.
void BM_BareCairoPdf(benchmark::State &state)
{
    report().build();
    // A reference into the shared report: build() must not run while the loop below reads it.
    const tmetapages &pages = report().kelvo.metapages();
    const QByteArray file = pdfpath().toLocal8Bit();
    for (auto _ : state) {
        cairo_surface_t *surface = cairo_pdf_surface_create(file.constData(), 612, 842);
        cairo_t *cr = cairo_create(surface);
        cairo_select_font_face(cr, "Tahoma", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10);
        for (const tmetapage &page : pages) {
            for (const auto &row : page.textrows)
                for (const auto &t : row.tabs) {
                    if (!t.text.isEmpty()) {
                        // Cairo puts the text's baseline at the current point, hence the shift
                        // down: a y of 100 becomes 112.
                        cairo_move_to(cr, t.textrect.x, t.textrect.y + 12);
                        cairo_show_text(cr, t.text.toUtf8().constData());
                    }
                    // Left borders are the only ones build() sets, so no other side is drawn.
                    if (t.left.width > 0) {
                        cairo_move_to(cr, t.left.start.x, t.left.start.y);
                        cairo_line_to(cr, t.left.end.x, t.left.end.y);
                        cairo_stroke(cr);
                    }
                }
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        // Dropping the last reference finishes the PDF, so completing the file counts within the
        // timed iteration.
        cairo_surface_destroy(surface);
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareCairoPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, since that is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
