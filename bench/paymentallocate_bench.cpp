// Loading a customer with 5,000 open invoices through the balance module
// and allocating a payment over them, beside a bare select of the same
// invoice rows. The balance module reads each invoice's lines, taxes,
// expenses and payments by its own statements, so the load is its round
// trips; the allocation itself is a walk over the list. Needs the test
// server:
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/paymentallocate_bench
// The last line prints the ratio of the load and allocation to the bare select.
#include "app/companyconnection.h"
#include "finance/engine/payments/payments.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "support/templatedb.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kInvoices = 5000;

struct Env {
    std::unique_ptr<ztest::TestDatabase> db;
    std::unique_ptr<ztest::RawConnection> raw;
    std::unique_ptr<kit::tmysqlconnection> conn;
};

Env &env()
{
    static Env e;
    if (e.db)
        return e;
    e.db = std::make_unique<ztest::TestDatabase>();
    e.raw = std::make_unique<ztest::RawConnection>(e.db->name());
    ztest::TemplateDatabase::instance().copyTo(*e.raw, e.db->name());
    e.raw->exec("set foreign_key_checks=0");
    e.raw->exec("insert into customer (id,name,isactive,receivableacc) values ('C1','Toko Maju',1,'12.001')");
    const std::string n = std::to_string(kInvoices);
    e.raw->exec("insert into sales (salesid,salesidref,kind,billto,salesdate,salestime,currtrans,ratedefault,rateused) "
                "select concat('INV',seq),concat('INV',seq),0,'C1','2025-01-01' + interval (seq div 20) day,"
                "sec_to_time(seq mod 20 * 60),'IDR',1,1 from seq_1_to_" + n);
    e.raw->exec("insert into salesdetail (salesid,salesidref,transdate,salesqty,returnqty,price,valuedisc,salestax,"
                "returntax) select concat('INV',seq),concat('INV',seq),'2025-01-01',2,0,50+seq mod 7,0,0,0 "
                "from seq_1_to_" + n);
    // every third invoice paid in part
    e.raw->exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,kind) select "
                "concat('PAY',seq),concat('INV',seq),'2025-01-02',20,1,1 from seq_1_to_" + n + " where seq mod 3=0");
    e.conn = std::make_unique<kit::tmysqlconnection>();
    ztest::opencompany(*e.conn, e.db->name());
    return e;
}

// The customer's open invoices and a payment of half their sum allocated.
size_t loadandallocate()
{
    Env &e = env();
    double total = 0;
    const topeninvoices open = openinvoices(receivablepayments, *e.conn, QStringLiteral("C1"), {}, {}, 1,
                                            QStringLiteral("IDR"), &total);
    std::vector<tpaymentline> lines;
    allocate(total / 2, open, lines);
    return lines.size() + open.size();
}

// The bare rows: the invoice headers of the customer.
size_t bareselect()
{
    Env &e = env();
    kit::SqlQuery q(QStringLiteral("sqlbare"), e.conn.get());
    q.setSql(QStringLiteral("select salesid,salesdate,ratedefault,rateused,earlydiscdays,earlydiscvalue,duedays,"
                            "currtrans from sales where paidinfull=0 and kind in (0,2,3) and billto=:p "
                            "order by salesdate,salestime"));
    q.setParam(QStringLiteral("p"), QStringLiteral("C1"));
    q.open();
    return q.recordCount();
}

template <class F>
double seconds(F f, int n)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LoadAndAllocate(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(loadandallocate());
}
BENCHMARK(BM_LoadAndAllocate)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BareSelect(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareselect());
}
BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    env();
    benchmark::RunSpecifiedBenchmarks();
    const double load = seconds(loadandallocate, 2) / 2, bare = seconds(bareselect, 20) / 20;
    std::printf("load of %d open invoices and allocation / bare select: %.1f (%.1f ms / %.2f ms)\n", kInvoices,
                load / bare, load * 1e3, bare * 1e3);
    benchmark::Shutdown();
    env().conn.reset();
    env().raw.reset();
    env().db.reset();
    return 0;
}
