// The reservation check of one item that carries 50,000 executed
// reservations and a few open ones (the blocked intervals read and the span
// tested) beside a bare select of the item's open reservation rows. Needs
// the test server: run through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/reservecheck_bench
// The last line prints the ratio (aim: below 2).
#include "app/companyconnection.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "rental/engine/reserved.h"
#include "support/templatedb.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Executed reservations per item; two items are filled, making 100,000 such rows.
constexpr int kDone = 50000;
constexpr int kRounds = 2000;
// Should divide kRounds evenly: 2000 / 20 gives 100 rounds a block, while a remainder would be
// lost from the loops but still counted in the printed averages.
constexpr int kBlocks = 20;

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto db = std::make_unique<ztest::TestDatabase>();
    auto raw = std::make_unique<ztest::RawConnection>(db->name());
    ztest::TemplateDatabase::instance().copyTo(*raw, db->name());
    // The rows below name a group and a product that are not inserted here. The setting belongs to
    // this session, so the same connection turns it back on.
    raw->exec("set foreign_key_checks=0");
    raw->exec("insert into rentproduct (id,name,groupid,status,productid) values ('T1','Table','G1',0,'SVC1'),"
              "('T2','Table','G1',0,'SVC1')");
    const std::string pt = raw->value("select min(id) from paymenttype");
    // The sequence table yields one row per number, an hour apart, so 50,000 rows run from January
    // 2020 into September 2025. T2 gets the same rows, so the item has to be told apart too.
    for (const char *item : {"T1", "T2"})
        raw->exec(std::string("insert into productrentreserv (productrentid,fordate,fortime,todate,totime,paymenttype,"
                              "refpayment,done) select '") +
                  item + "',date_add('2020-01-01',interval seq hour),'10:00:00',date_add('2020-01-01',interval seq "
                  "hour),'11:00:00'," + pt + ",'',1 from seq_1_to_" + std::to_string(kDone));
    // Five open reservations for T1, 10:00 to 12:00 on 2 to 6 January 2030.
    raw->exec("insert into productrentreserv (productrentid,fordate,fortime,todate,totime,paymenttype,refpayment,done) "
              "select 'T1',date_add('2030-01-01',interval seq day),'10:00:00',date_add('2030-01-01',interval seq day),"
              "'12:00:00'," + pt + ",'',0 from seq_1_to_5");
    raw->exec("set foreign_key_checks=1");
    // Refreshes the table's statistics after the bulk inserts, so that the optimizer plans both
    // queries on the real row counts.
    raw->exec("analyze table productrentreserv");
    kit::tmysqlconnection conn(QStringLiteral("wmysql"));
    ztest::opencompany(conn, db->name());

    // Both in alternating blocks, so that a busy machine weighs on both alike.
    int conflicts = 0, rows = 0;
    double check = 0, bare = 0;
    for (int block = 0; block < kBlocks; ++block) {
        double t0 = wallNow();
        for (int i = 0; i < kRounds / kBlocks; ++i) {
            // The intervals are read again in each round, so the query is part of the measured
            // check. The span tested, 09:00 to 11:00 on 3 January, overlaps that day's open
            // reservation from 10:00.
            const auto intervals = rental::reservedintervals(&conn, QStringLiteral("T1"));
            if (rental::reservedconflict(QStringLiteral("2030/01/03090000"), QStringLiteral("2030/01/03110000"),
                                         intervals))
                ++conflicts;
        }
        check += wallNow() - t0;
        t0 = wallNow();
        for (int i = 0; i < kRounds / kBlocks; ++i) {
            // The query object is also made anew each round, so its setup counts as well. Reading
            // T1's five open rows 2000 times gives 10,000 rows.
            kit::SqlQuery q(QStringLiteral("sqlbare"), &conn);
            q.setSql(QStringLiteral("select id,fordate,fortime,todate,totime from productrentreserv where done=0 and "
                                    "productrentid=:pid"));
            q.setParam(QStringLiteral("pid"), QStringLiteral("T1"));
            q.open();
            for (q.first(); !q.eof(); q.next())
                ++rows;
        }
        bare += wallNow() - t0;
    }
    // Seconds become milliseconds per round: 3 s over 2000 rounds prints 1.500 ms.
    std::printf("reservation check: %d x %.3f ms (%d conflicts)\n", kRounds, 1000 * check / kRounds, conflicts);
    std::printf("bare select:       %d x %.3f ms (%d rows)\n", kRounds, 1000 * bare / kRounds, rows);
    // A bare time of zero prints 0.00 instead of dividing by it.
    std::printf("ratio %.2f\n", bare > 0 ? check / bare : 0.0);
    return 0;
}
