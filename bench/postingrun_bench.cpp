// Posting stored point-of-sale sales later. Needs the test server: run
// through
//   scripts/mariadb start DIR; ZOMREL_TEST_DB_DIR=DIR build/bench/postingrun_bench
// - 1,000 sales of 5 lines stored unposted, checked for stock and posted by
//   the posting run (one sales data module, one transaction per sale:
//   stock out by lots, journal, payments, the posted mark) beside a bare
//   batch doing the same reads and writes as plain statements, one
//   transaction per sale, the two sides by turns; the line prints the
//   ratio (aim: below 3). The connection runs its statements as the
//   program's does. ZOMREL_BENCH_LOG=FILE has the server log the
//   statements of the first two postings there.
#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqltransaction.h"
#include "pos/engine/postingrun.h"
#include "support/templatedb.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kSales = 1000;
constexpr int kLines = 5;

double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The sales as the cashier stores them with posting off.
void storesales(ztest::RawConnection &raw, const std::string &prefix)
{
    const std::string n = std::to_string(kSales);
    raw.exec("set foreign_key_checks=0");
    raw.exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,customerid,billto,currtrans,ratedefault,"
             "rateused,division,salesmanid,shipment,memo,memoedit,posted,usercreate) select concat('" +
             prefix + "',lpad(seq,5,'0')),concat('" + prefix +
             "',lpad(seq,5,'0')),curdate(),sec_to_time(28800+seq*3),0,'C1',"
             "'C1','IDR',1,1,'HO','S1',0,'-','-',0,'bench' from seq_1_to_" +
             n);
    for (int l = 0; l < kLines; ++l)
        raw.exec("insert into salesdetail (transdate,salesid,salesidref,productid,snproduct,salesqty,unit,price,"
                 "grossamount,taxid,salestax,percentdisc,valuedisc,netamount,memo,departement,usercreate) select "
                 "now(),concat('" +
                 prefix + "',lpad(seq,5,'0')),concat('" + prefix + "',lpad(seq,5,'0')),'P" + std::to_string(l) +
                 "','',2,'PCS',1000,2000,0,0,'',0,2000,'','WH','bench' from seq_1_to_" + n);
    raw.exec("insert into salespayments (salesid,salesidref,transdate,debit,accepted,paymenttype,kind,currtrans,"
             "ratedefault,rateused,usercreate) select concat('" +
             prefix + "',lpad(seq,5,'0')),concat('" + prefix +
             "',lpad(seq,5,'0')),now(),10000,1,71,0,'IDR',1,1,'bench' from seq_1_to_" + n);
    raw.exec("set foreign_key_checks=1");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ztest::TestDatabase db;
    ztest::RawConnection raw(db.name());
    ztest::TemplateDatabase::instance().copyTo(raw, db.name());
    raw.exec("set foreign_key_checks=0");
    raw.exec("insert into customer (id,name,isactive,creditlimit,creditlimittype,taxable,pricelevel,receivableacc) "
             "values ('C1','Toko Maju',1,0,0,1,1,'12.001')");
    raw.exec("insert into product (id,name,defunit,isactive,category,salesprice1,netpurchase,taxtype,inventoryacc,"
             "cogsacc,salesacc,salesdiscacc,taxacc) select concat('P',seq),concat('Product ',seq),'PCS',1,0,1000,600,0,"
             "'13.001','51.001','41.001','41.003','21.002' from seq_0_to_" +
             std::to_string(kLines - 1));
    raw.exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,reference,"
             "datereference,transtype) select 'OPEN',curdate()-interval 1 day,'HO','WH',concat('P',seq),1000000,600,"
             "'OPEN','2026010100000000',99 from seq_0_to_" +
             std::to_string(kLines - 1));
    raw.exec("replace into paymenttype (id,name,kind,paymentacc,cashdiscacc,expenseacc,defexpense) values "
             "(71,'Cash',0,'11.001','','',0)");
    raw.exec("set foreign_key_checks=1");
    raw.exec("create table bareinventory like inventory");
    raw.exec("create table barejournal like journaltrans");
    storesales(raw, "S");
    // the bare side's own copies, in another division: the run never sees them
    storesales(raw, "B");
    raw.exec("update sales set division='BR' where salesid like 'B%'");

    kit::tmysqlconnection conn(QStringLiteral("wmysql"));
    // as the program runs its statements: as text, results stored (one
    // round trip each); ZOMREL_BENCH_PREPARED=1 prepares them as the tests'
    // connections do (two round trips each)
    if (!std::getenv("ZOMREL_BENCH_PREPARED"))
        conn.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    ztest::opencompany(conn, db.name());
    kit::SqlTransaction trans(&conn);
    tsalescontext c;
    c.userid = QStringLiteral("bench");
    c.right = [](const QString &) { return QVariant(); };
    c.defcurrency = QStringLiteral("IDR");
    c.units = {{QStringLiteral("PCS"), 1, {}, {}}};
    const tpostingrange range{QDate::currentDate(), QDate::currentDate(), QStringLiteral("HO")};

    double t0 = wallNow();
    const tstockcheck check = checkpostingstock(conn, range, c.units, false, false);
    const double checktime = wallNow() - t0;
    if (!check.ok())
        throw std::runtime_error("the stock check found a shortage");
    QStringList ids = postingsales(conn, range, true);
    if (ids.size() != kSales)
        throw std::runtime_error("not every stored sale found");
    if (const char *log = std::getenv("ZOMREL_BENCH_LOG")) {
        // the statements of the first two postings (the second with the module
        // warm) into the server's log file named there, for looking at
        conn.execute("set global general_log_file=" + conn.quotestatement(QByteArray(log)));
        conn.execute("set global general_log=1");
        postsales(&conn, &trans, c, QStringList{ids.takeFirst(), ids.takeFirst()}, true);
        conn.execute("set global general_log=0");
    }
    // the same work as plain statements, one transaction per sale: the
    // sale read, its products locked, their lots read, what an earlier
    // posting wrote removed, the stock rows, journal lines and stamps
    // written, the sale marked posted
    auto run = [&](const std::string &sql) { conn.execute(QByteArray::fromStdString(sql)); };
    auto baresale = [&](int s) {
        char id[16];
        std::snprintf(id, sizeof id, "B%05d", s);
        const std::string sid = id;
        run("select * from sales where salesid='" + sid + "'");
        run("select * from salesdetail where salesid='" + sid + "' order by transid");
        run("select * from salespayments where salesid='" + sid + "' order by transid");
        run("select * from customer where id='C1'");
        run("START TRANSACTION");
        run("select id from product where id in ('P0','P1','P2','P3','P4') order by id for update");
        run("select id,category,defunit,inventoryacc,cogsacc,salesacc,taxacc from product where id in "
            "('P0','P1','P2','P3','P4')");
        run("select posted from sales where salesid='" + sid + "' for update");
        run("select * from stocklot where productid in ('P0','P1','P2','P3','P4') and division='HO' and balance>0.0001 "
            "order by datereference");
        run("delete from barejournal where jtid='" + sid + "'");
        run("delete from bareinventory where transid='" + sid + "'");
        std::string rows;
        for (int l = 0; l < kLines; ++l)
            rows += std::string(rows.empty() ? "" : ",") + "('" + sid + "',now(),'HO','WH','','P" + std::to_string(l) +
                    "','',0,2,600,'OPEN','2026010100000000',3,'-','bench','',0)";
        run("insert into bareinventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
            "invout,invvalue,reference,datereference,transtype,memo,usercreate,useredit,isempty) values " +
            rows);
        run("update stocklot set balance=balance where productid in ('P0','P1','P2','P3','P4') and reference='OPEN'");
        run("insert into barejournal (jtid,jtdate,memo,accountid,debit,credit,division,reftransaction,usercreate) "
            "values ('" +
            sid + "',now(),'-','11.001',10000,0,'HO','Sales','bench'),('" + sid +
            "',now(),'-','41.001',0,10000,'HO','Sales','bench'),('" + sid +
            "',now(),'-','51.001',6000,0,'HO','Sales',"
            "'bench'),('" +
            sid + "',now(),'-','13.001',0,6000,'HO','Sales','bench')");
        run("update sales set posted=1 where salesid='" + sid + "'");
        for (int l = 0; l < kLines; ++l)
            run("update salesdetail set cogs=1200,transdate=now() where salesid='" + sid + "' and productid='P" +
                std::to_string(l) + "'");
        run("update salespayments set transdate=now() where salesid='" + sid + "'");
        run("COMMIT");
    };
    // both sides by turns, 50 sales at a time, so a busy machine weighs on
    // both alike
    double posting = 0, bare = 0;
    int posted = 0;
    constexpr int kChunk = 50;
    for (int from = 0, k = 0; from < ids.size(); from += kChunk, ++k) {
        const QStringList chunk = ids.mid(from, kChunk);
        for (int side = 0; side < 2; ++side) {
            const bool module = (side == 0) == (k % 2 == 0);
            t0 = wallNow();
            if (module) {
                const tpostingresult r = postsales(&conn, &trans, c, chunk, true);
                posted += static_cast<int>(r.posted.size());
                if (r.posted.size() != chunk.size())
                    throw std::runtime_error("not every sale posted: " + (r.failed.empty()
                                                                              ? std::string()
                                                                              : r.failed.front().detail.toStdString()));
            } else {
                for (int i = 0; i < chunk.size(); ++i)
                    baresale(from + i + 1);
            }
            (module ? posting : bare) += wallNow() - t0;
        }
    }
    std::printf("%d stored sales of %d lines: stock check %.2f s, posting run %.2f s (%.1f ms a sale), bare batch "
                "%.2f s; ratio %.2f (aim below 3)%s\n",
                kSales, kLines, checktime, posting, posting / posted * 1e3, bare, posting / bare,
                posting / bare < 3 ? "" : "  OVER THE AIM");
    return 0;
}
