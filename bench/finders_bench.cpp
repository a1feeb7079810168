// The product finder over 100,000 products, offscreen: the time from a
// search to the first page of the list on screen. Needs the test server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/finders_bench
#include "app/frmoptions.h"
#include "app/langfile.h"
#include "dataentry/frmfindmaster.h"
#include "kit/apppath.h"
#include "kit/db/sqlquery.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The count also names the sequence table the products are drawn from. Ids are padded to six
// digits, P000001 to P100000; lpad cuts longer numbers, so a count of 1000000 would give that row
// the id P100000 a second time.
constexpr int kProducts = 100000;
constexpr int kPageRows = 30;

// Members are destroyed from the last to the first, so the options form with its connection goes
// before the raw connection, the database and the directory.
struct Env {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<tfrmoptionsfo> options;
};

// Builds everything on the first call and hands out the same object afterwards. A set db pointer
// is the sign that it is built.
Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.dir = std::make_unique<QTemporaryDir>();
    kit::setapppath(e.dir->path());
    loadbuiltinlanguage();
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    e.raw->exec("set foreign_key_checks=0"); // the rows leave their accounts empty
    // The 50 groups, 20 brands and 200 suppliers match the moduli in the product insert, so each
    // product refers to rows that exist.
    e.raw->exec("insert into productgroup (id,name) select concat('G',seq),concat('Group ',seq) from seq_1_to_50");
    e.raw->exec("insert into productbrand (id,name) select concat('B',seq),concat('Brand ',seq) from seq_1_to_20");
    e.raw->exec("insert into supplier (id,name,rewardacc) select concat('S',seq),concat('Supplier ',seq),'' "
                "from seq_1_to_200");
    // Row 7 becomes P000007, alias A7, "Product 7 blue" (elt takes entry 1+7%5=3), group G8, brand
    // B8, supplier S8, sales price 1007 and cost price 707.
    e.raw->exec("insert into product (id,aliasid,name,description,productgroup,category,defunit,brand,supplier,"
                "salesprice1,costprice) select concat('P',lpad(seq,6,'0')),concat('A',seq),"
                "concat('Product ',seq,' ',elt(1+seq%5,'red','green','blue','black','white')),"
                "concat('Description of product ',seq),concat('G',1+seq%50),seq%3,'PCS',concat('B',1+seq%20),"
                "concat('S',1+seq%200),1000+seq%977,700+seq%613 from seq_1_to_" +
                std::to_string(kProducts));
    e.options = std::make_unique<tfrmoptionsfo>();
    // The global only borrows the form that Env owns.
    frmoptionsfo = e.options.get();
    e.options->frmoptionsfo_onloaded();
    const auto &p = ztest::serverParams();
    kit::tmysqlconnection &c = e.options->wmysql;
    c.HostName = QString::fromStdString(p.host);
    c.port = p.port;
    c.UserName = QString::fromStdString(p.user);
    c.Password = QString::fromStdString(p.password);
    c.DatabaseName = QString::fromStdString(e.db->name());
    c.CharSet = QStringLiteral("utf8");
    c.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    c.open();
    return e;
}

// What the grid shows of its first page: the texts of every column.
void touchfirstpage(tfrmfindmasterfo *f)
{
    QAbstractItemModel *m = f->grid()->model();
    // A list shorter than a page is read to its end, and an empty one reads nothing.
    const int rows = std::min(kPageRows, m->rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            benchmark::DoNotOptimize(m->data(m->index(r, c)));
}

// Sets every choice the benchmarks vary, so that none depends on what an earlier one left in the
// dialog.
void setup(tfrmfindmasterfo *f, int column, bool anywhere, int limit)
{
    f->wcolumns->setCurrentIndex(column);
    f->wpartial->setChecked(true);
    (anywhere ? f->wall : f->wfront)->setChecked(true);
    f->wcasesensitive->setChecked(false);
    f->wlimitdata->setValue(limit);
}

void searchtofirstpage(benchmark::State &state, int column, bool anywhere, int limit, const QString &text)
{
    // Building the database on first use happens here, before the loop, and so stays out of the
    // timing.
    env();
    tfrmfindmasterfo *f = frmfindproductfo();
    setup(f, column, anywhere, limit);
    for (auto _ : state) {
        f->dofind(text);
        touchfirstpage(f);
    }
    // The count is taken from the last search, after the timing has ended.
    state.counters["rows"] = f->sqllist()->recordCount();
}

void BM_FirstPageEmptySearch(benchmark::State &state)
{
    searchtofirstpage(state, 0, false, 100, {});
}
void BM_FirstPageIdAtFront(benchmark::State &state)
{
    // Exactly 100 ids begin so, P099900 to P099999, which just fills the limit.
    searchtofirstpage(state, 0, false, 100, QStringLiteral("P0999"));
}
void BM_FirstPageNameAnywhere(benchmark::State &state)
{
    // Every fifth product is blue, 20,000 names in all, far more than the limit lets through.
    searchtofirstpage(state, 1, true, 100, QStringLiteral("blue"));
}
void BM_FirstPageRareNameAnywhere(benchmark::State &state)
{
    // Only one name holds this text, "Product 99999 white".
    searchtofirstpage(state, 1, true, 100, QStringLiteral("99999"));
}
void BM_FirstPageAllRowsNoLimit(benchmark::State &state)
{
    searchtofirstpage(state, 0, false, 0, {});
}

// The caller's way: the dialog shown with its list, first page painted.
void BM_ShowFinderFirstPage(benchmark::State &state)
{
    env();
    tfrmfindmasterfo *f = frmfindproductfo();
    setup(f, 0, false, 100);
    for (auto _ : state) {
        f->sqllist()->close(); // shown with a closed list: the show event searches
        f->show();
        QApplication::processEvents();
        // repaint() paints at once instead of queueing a paint event, so the painting falls within
        // the measured pass.
        f->grid()->viewport()->repaint();
        // Hidden again so that the next pass has a real show event; the hiding is timed too.
        f->hide();
    }
}

BENCHMARK(BM_FirstPageEmptySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageIdAtFront)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageNameAnywhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageRareNameAnywhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageAllRowsNoLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowFinderFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is constructed, so this comes first. A
    // platform chosen by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The finders go while the options form and its connection still exist.
    destroyfinders();
    if (env().options)
        env().options->wmysql.close();
    // Cleared before the form is deleted, so the global never points to a dead object.
    frmoptionsfo = nullptr;
    env().options.reset();
    env().raw.reset();
    // The database goes last: with db empty, another call of env() would build everything again.
    env().db.reset();
    return 0;
}
