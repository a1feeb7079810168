// The statements an invoice save sends (its stock figures, FIFO's open lots,
// the journal it replaces) read the ledger through an index on a filled
// ledger: none scans `inventory` or `journaltrans` (nor builds a row filter
// over them), and the lots of a product are found without reading its
// history at other places.
#include "salesfixture.h"

#include "ledger/stock/fifostock.h"
#include "ledger/stock/stockledger.h"
#include "tests/inventory/planreads.h"

#include <regex>
#include <string>
#include <vector>

namespace {

using ztest::s;

class LedgerExplain : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        ztest::SalesDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',"
                   "salesdiscacc='41.003',taxacc='21.002',consignrevenueacc='41.005'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id='C1'");
        // The history: 4,000 rows of P1 at another place, 40,000 rows of
        // other products, 40,000 journal rows; 2,000 closed lots of P1 at
        // its own place (the lot table is filled from the rows by the
        // test's connection).
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                   "invin,invout,invvalue,reference,datereference,transtype) select concat('H',seq),"
                   "now()-interval 30 day,'BR','WH2','','P1','',if(seq%2,5,0),if(seq%2,0,5),600,concat('H',seq div 2),"
                   "'2025010100000001',1 from seq_1_to_4000");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                   "invin,invout,invvalue,reference,datereference,transtype) select concat('O',seq),"
                   "now()-interval 30 day,'HO','WH','',concat('X',seq%500),'',5,0,600,concat('O',seq),"
                   "'2025010100000001',1 from seq_1_to_40000");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                   "invin,invout,invvalue,reference,datereference,transtype) select concat('C',seq),"
                   "now()-interval 20 day,'HO','WH','','P1','',if(seq%2,3,0),if(seq%2,0,3),600,concat('C',seq div 2),"
                   "concat('2025020',lpad(seq div 2,9,'0')),if(seq%2,1,3) from seq_1_to_4000");
        raw().exec("insert into journaltrans (jtid,jtdate,memo,accountid,debit,credit,division) select "
                   "concat('J',seq div 2),now()-interval 30 day,'',if(seq%2,'13.001','51.001'),if(seq%2,10,0),"
                   "if(seq%2,0,10),'HO' from seq_1_to_40000");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,"
                   "invin,invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,"
                   "'HO','WH','','P1','',40,0,600,'PUR1','2026010100000001',1)");
        raw().exec("set foreign_key_checks=1");
        raw().exec("analyze table inventory, journaltrans, stocklot");
    }
    // EXPLAIN of every statement sent that reads the ledger, its lot table
    // or the journal: none scans one of them whole or reads 1,000 rows.
    int expectindexed(const std::vector<std::string> &sent)
    {
        const std::regex ledger(R"(\b(inventory|journaltrans|stocklot)\b)", std::regex::icase);
        const std::regex reads(R"(^\s*\(?\s*(select|update|delete)\b)", std::regex::icase);
        int checked = 0;
        for (std::string sql : sent) {
            if (!std::regex_search(sql, ledger) || !std::regex_search(sql, reads))
                continue;
            for (auto lock = sql.find(" for update"); lock != std::string::npos; lock = sql.find(" for update"))
                sql.erase(lock, 11);
            SCOPED_TRACE(sql);
            ++checked;
            // type, table, rows of every step of the plan
            const std::vector<std::string> plan = raw().column("explain format=json " + sql);
            EXPECT_EQ(plan.size(), 1u);
            if (plan.size() != 1)
                continue;
            const std::string &json = plan.front();
            for (const char *table : {"inventory", "journaltrans", "stocklot"}) {
                const std::regex step(std::string(R"re("table_name": ")re") + table +
                                      R"re("[^{}]*?"access_type": "(\w+)"[^{}]*?"rows": (\d+))re");
                for (auto it = std::sregex_iterator(json.begin(), json.end(), step); it != std::sregex_iterator();
                     ++it) {
                    const std::string type = (*it)[1];
                    EXPECT_NE(type, "ALL") << table;
                    EXPECT_NE(type, "index") << table;
                    // P1 has 4,001 rows, one of them here: its history elsewhere is not read.
                    EXPECT_LT(std::stol((*it)[2]), 1000) << table << " " << type;
                }
            }
            // every step again, those with a row filter too (built from
            // another index's range, which the filter reads whole)
            for (const ztest::tplanstep &s : ztest::planstepsof(json, {"inventory", "journaltrans", "stocklot"})) {
                EXPECT_NE(s.access, "ALL") << s.table;
                EXPECT_NE(s.access, "index") << s.table;
                EXPECT_LT(s.rows, 1000) << s.table << " " << s.access;
            }
        }
        return checked;
    }
    void configure(tsalescontext &c) override { c.locksalesorder = true; }
    // What this test's connection sent while `work` ran, from the server's log.
    template<class F>
    std::vector<std::string> statementsof(F work)
    {
        raw().exec("set global log_output='TABLE'");
        raw().exec("set global general_log=1");
        const std::string thread = std::to_string(conn.threadId());
        work();
        raw().exec("set global general_log=0");
        std::vector<std::string> out;
        // writes sent together with the statement after them come as one
        // entry, each ended by ";" and a line break
        for (const std::string &entry :
             raw().column("select convert(argument using utf8mb4) from mysql.general_log where thread_id=" + thread +
                          " and command_type in ('Query','Execute') order by event_time")) {
            size_t from = 0;
            for (size_t end = entry.find(";\n"); end != std::string::npos; end = entry.find(";\n", from)) {
                out.push_back(entry.substr(from, end - from));
                from = end + 2;
            }
            out.push_back(entry.substr(from));
        }
        raw().exec("set global log_output='FILE'");
        return out;
    }
};

TEST_F(LedgerExplain, TheSavesLedgerStatementsReadThroughAnIndex)
{
    const std::vector<std::string> sent = statementsof([this] {
        tsalesdocmodule &d = open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053024"), true}});
        startdocument();
        addline("P1", 5);
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
        // saved again: what the first save wrote is read and replaced
        d.startedit();
        d.sqlsales->edit();
        ASSERT_TRUE(d.save()) << s(d.message()) << s(d.error());
    });
    EXPECT_GE(expectindexed(sent), 4);
}

} // namespace

namespace {

// FIFO's reads (the lots of one product locked, of several at once), the
// stock checks (on hand, serial numbers), for a document saved again (its
// own rows) and for one dated before rows of its lots, and the ledger's
// upkeep of the lot table on a remove and a give-back.
TEST_F(LedgerExplain, FifoAndTheStockChecksReadOpenLotsThroughAnIndex)
{
    tstockledger ledger(conn);
    tstockrow r;
    r.transid = QStringLiteral("SO9");
    r.transdate = QDateTime::currentDateTime().addDays(-1);
    r.division = QStringLiteral("HO");
    r.departement = QStringLiteral("WH");
    r.productid = QStringLiteral("P1");
    r.reference = QStringLiteral("PUR1");
    r.datereference = QStringLiteral("2026010100000001");
    r.invvalue = 600;
    r.invout = 4;
    r.transtype = stockcode::salesorder;
    ledger.write({r});
    const std::vector<std::string> sent = statementsof([&] {
        for (const QDateTime &at : {QDateTime::currentDateTime(), QDateTime::currentDateTime().addDays(-2)}) {
            tstockplace p{QStringLiteral("P1"), QStringLiteral("HO"), QStringLiteral("WH"), at, QStringLiteral("SO9"),
                          stockexclusion(false, true)};
            tfifolots taken;
            tfifoneed n;
            n.place = p;
            n.unit = n.defunit = QStringLiteral("PCS");
            n.qty = 1;
            n.lock = true;
            UnitList units{{QStringLiteral("PCS"), 1, {}, {}}};
            EXPECT_TRUE(fifostockout(ledger, taken, n, units).ok());
            EXPECT_FALSE(ledger.lotsof({QStringLiteral("P1"), QStringLiteral("X1")}, p, true).empty());
            EXPECT_GT(ledger.onhand(p), 0);
            ledger.serials(p);
        }
        std::map<tstockledger::tproductplace, double> back{{{QStringLiteral("P1"), QStringLiteral("WH")}, 1}};
        ledger.releaseout(QStringLiteral("SO9"), back);
        ledger.removedocument(QStringLiteral("SO9"));
    });
    EXPECT_GE(expectindexed(sent), 8);
}

} // namespace
