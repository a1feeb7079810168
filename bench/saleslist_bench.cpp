// The sales list opening on its newest page at 100,000 invoices (and
// 20,000 documents of other kinds), as the document window opens it: the
// count, then the last page read backwards through the index on kind, date
// and time. Beside it the same page read forwards (skipping every older row)
// and read without the index (scan, sort, skip), as lists read it before.
// Needs the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/saleslist_bench
#include "app/companyconnection.h"
#include "dataentry/dbpagedlist.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/sqltransaction.h"
#include "sales/engine/salesdocmodule.h"
#include "sales/engine/salestransmodes.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kInvoices = 100000;
constexpr int kRowsPerPage = 50;

// Whether env() made its database (dropped again at the end of main).
bool envmade = false;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
    std::unique_ptr<kit::SqlTransaction> trans;
    std::unique_ptr<tsalesdocmodule> doc;
    QString countsql, listsql;
};

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    envmade = true;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    // invoices (kind 0) of 1,000 days, a hundred a day, and other kinds beside
    e.raw->exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,division,memo,memoedit,"
                "shipto,orderid,deliveryorderid) select concat('I/SI-',lpad(seq,7,'0')),'','2023-01-01' + "
                "interval (seq div 100) day,sec_to_time(28800+(seq%100)*300),if(seq>" + std::to_string(kInvoices) +
                ",1+seq%2,0),'C1','HO','memo','','','','' from seq_1_to_" + std::to_string(kInvoices + 20000));
    e.raw->exec("analyze table sales");
    e.conn = std::make_unique<kit::tmysqlconnection>(QStringLiteral("wmysql"));
    ztest::opencompany(*e.conn, e.db->name());
    e.trans = std::make_unique<kit::SqlTransaction>(e.conn.get());
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    // every document of the kind, of every user and division
    c.right = [](const QString &id) { return id == QStringLiteral("053002") ? QVariant(true) : QVariant(false); };
    c.defcurrency = QStringLiteral("IDR");
    e.doc = std::make_unique<tsalesdocmodule>(*salestransmode(1), e.conn.get(), e.trans.get(), c);
    e.countsql = e.doc->countsql();
    e.listsql = e.doc->listsql();
    return e;
}

void BM_NewestPage(benchmark::State &state)
{
    Env &e = env();
    kit::SqlQuery count(QStringLiteral("sqlcount"), e.conn.get());
    kit::SqlQuery header(QStringLiteral("sqlsales"), e.conn.get());
    tqvdbbutton bar;
    bar.setrowperpage(kRowsPerPage);
    tdbpagedlist list(count, header);
    bar.events_changelimit = [&list](tqvdbbutton &b) { list.changelimit(b); };
    for (auto _ : state) {
        header.close();
        list.open(bar, e.countsql, e.listsql);
        if (header.recordCount() != kRowsPerPage || list.total() != kInvoices)
            throw std::runtime_error("wrong page");
    }
    state.SetLabel("count + last page backwards");
}
BENCHMARK(BM_NewestPage)->Unit(benchmark::kMillisecond);

// The same page as one statement with the given index hint.
void lastpage(benchmark::State &state, const QString &hint, const char *label)
{
    Env &e = env();
    QString sql = e.listsql;
    sql.replace(QStringLiteral(" from sales "), QStringLiteral(" from sales ") + hint + QLatin1Char(' '));
    sql += QStringLiteral(" limit %1,%2").arg(kInvoices - kRowsPerPage).arg(kRowsPerPage);
    kit::SqlQuery count(QStringLiteral("sqlcount"), e.conn.get());
    count.setSql(QString(e.countsql).replace(QStringLiteral(" from sales "), QStringLiteral(" from sales ") + hint +
                                             QLatin1Char(' ')));
    kit::SqlQuery q(QStringLiteral("sqlsales"), e.conn.get());
    q.setSql(sql);
    for (auto _ : state) {
        count.close();
        count.open();
        q.close();
        q.open();
        if (q.recordCount() != kRowsPerPage)
            throw std::runtime_error("wrong page");
    }
    state.SetLabel(label);
}

void BM_NewestPageForwards(benchmark::State &state) { lastpage(state, QString(), "count + last page forwards"); }
BENCHMARK(BM_NewestPageForwards)->Unit(benchmark::kMillisecond);

void BM_NewestPageWithoutIndex(benchmark::State &state)
{
    lastpage(state, QStringLiteral("ignore index (kinddate, salesdate)"), "count + scan, sort and skip");
}
BENCHMARK(BM_NewestPageWithoutIndex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database dropped while the connection settings and the client
    // library are still there (they go with the program's other statics).
    if (envmade) {
        env().doc.reset();
        env().trans.reset();
        env().conn.reset();
        env().raw.reset();
        env().db.reset();
    }
    return 0;
}
