// Ten workstations saving invoices at once, each of products of its own and
// of products every station sells, for a few seconds: no save fails for the
// user, a save the server ended is tried again (and counted), and what must
// hold under any load holds.
#include "finance/journalassert.h"
#include "salesfixture.h"

#include "app/companyconnection.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveretry.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace {

using ztest::s;

constexpr int kStations = 10;
constexpr int kShared = 4;
constexpr int kOwnLines = 3;
constexpr int kSharedLines = 2;

std::string own(int station, int i) { return "W" + std::to_string(station) + "_" + std::to_string(i); }
std::string shared(int i) { return "S" + std::to_string(i); }

class SalesConcurrency : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        ztest::SalesDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=0,creditlimittype=0 where id='C1'");
        std::vector<std::string> codes;
        for (int i = 0; i < kShared; ++i)
            codes.push_back(shared(i));
        for (int st = 0; st < kStations; ++st)
            for (int i = 0; i < kOwnLines; ++i)
                codes.push_back(own(st, i));
        for (const std::string &p : codes) {
            raw().exec("insert into product (id,name,defunit,groupunit,isactive,category,salesprice1,netpurchase,"
                       "costprice,taxtype,inventoryacc,cogsacc,salesacc,salesdiscacc,taxacc,consignrevenueacc) values "
                       "('" + p + "','Product " + p + "','PCS','PCS',1,0,1000,600,600,1,'13.001','51.001','41.001',"
                       "'41.003','21.002','41.005')");
            // shared goods in many small lots, so that the saves take them one
            // after the other; enough of them that ten fast stations do not
            // sell them all within the run (two of the four a save)
            const int lots = p[0] == 'S' ? 400 : 1;
            std::string rows;
            for (int l = 0; l < lots; ++l)
                rows += std::string(rows.empty() ? "" : ",") + "('OPEN',now()-interval 2 day,'HO','WH','" + p + "'," +
                        (p[0] == 'S' ? "25" : "100000") + "," + std::to_string(600 + l) + ",'OPEN" +
                        std::to_string(l) + "','20260101" + std::to_string(10000000 + l) + "',1)";
            raw().exec("insert into inventory (transid,transdate,division,departement,productid,invin,invvalue,"
                       "reference,datereference,transtype) values " + rows);
        }
        raw().exec("set foreign_key_checks=1");
    }
};

// A station's invoice is dated when it is begun, so one begun earlier is
// often saved after one begun later: it must take the next lot, never the
// pieces the later one took.
TEST_F(SalesConcurrency, TenStationsSaveInvoicesWithoutAFailedSave)
{
    tsalescontext ctx = open(1, false,
                             {{QStringLiteral("053018"), true}, {QStringLiteral("051018"), true},
                              {QStringLiteral("050018"), true}, {QStringLiteral("053024"), true}})
                            .context();
    ctx.ask = nullptr;
    ctx.setvariable = nullptr;
    const std::string db = dbname();
    const int counterbefore = std::stoi(raw().value("select salesidno from division where id='HO'"));
    const quint64 retriesbefore = kit::saveretries(), givenupbefore = kit::savesgivenup();
    std::atomic<int> saved{0};
    std::mutex failuresmutex;
    std::vector<std::string> failures;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    auto station = [&](int st) {
        try {
            kit::tmysqlconnection c;
            ztest::opencompany(c, db);
            kit::SqlTransaction t(&c);
            tsalesdocmodule m(*salestransmode(1), &c, &t, ctx);
            m.openlists();
            m.sqlsales->setSql(m.sqlsales->sql() + QStringLiteral(" limit 0"));
            m.openlist();
            std::mt19937 rnd(static_cast<unsigned>(st * 7919 + 17));
            while (std::chrono::steady_clock::now() < end) {
                m.newdocument();
                m.choosedivision(QStringLiteral("HO"));
                m.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
                m.entercustomer();
                std::vector<std::string> codes;
                for (int i = 0; i < kOwnLines; ++i)
                    codes.push_back(own(st, i));
                const int first = static_cast<int>(rnd() % kShared);
                for (int i = 0; i < kSharedLines; ++i)
                    codes.push_back(shared((first + i) % kShared));
                for (const std::string &code : codes) {
                    m.newline();
                    QString q = QString::fromStdString(code);
                    m.checkproduct(q);
                    m.enterproduct(q);
                    m.enterqty(1, true);
                    m.postline();
                }
                if (m.save()) {
                    ++saved;
                    continue;
                }
                std::lock_guard lock(failuresmutex);
                failures.push_back(s(m.message()) + " " + s(m.error()));
            }
            c.close();
        } catch (const std::exception &e) {
            std::lock_guard lock(failuresmutex);
            failures.push_back(std::string("thrown: ") + e.what());
        }
    };
    std::vector<std::thread> stations;
    for (int st = 0; st < kStations; ++st)
        stations.emplace_back(station, st);
    for (std::thread &t : stations)
        t.join();

    std::string told;
    for (const std::string &f : failures)
        told += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " saves failed:\n" << told;
    EXPECT_GT(saved.load(), kStations);
    // every try the server ended was tried again; none ran out of tries
    EXPECT_EQ(kit::savesgivenup() - givenupbefore, 0u);
    RecordProperty("saves", saved.load());
    RecordProperty("retries", static_cast<int>(kit::saveretries() - retriesbefore));
    std::printf("%d saves, %llu tries ended by the server and tried again\n", saved.load(),
                static_cast<unsigned long long>(kit::saveretries() - retriesbefore));

    // numbers distinct and present, every header with its lines
    EXPECT_EQ(raw().value("select count(*) from sales"), std::to_string(saved.load()));
    EXPECT_EQ(raw().value("select count(distinct salesid) from sales"), std::to_string(saved.load()));
    EXPECT_EQ(raw().value("select count(*) from sales where salesid=''"), "0");
    EXPECT_EQ(raw().value("select count(*) from salesdetail"), std::to_string(saved.load() * (kOwnLines + kSharedLines)));
    // no number given out without its invoice
    EXPECT_EQ(std::stoi(raw().value("select salesidno from division where id='HO'")) - counterbefore, saved.load());
    // no lot below zero, every piece sold once
    EXPECT_EQ(raw().value("select count(*) from (select reference,productid,sum(invin-invout) as b from inventory "
                          "group by reference,productid having b<-0.0001) as x"),
              "0");
    EXPECT_EQ(raw().value("select sum(invout)+0 from inventory"),
              std::to_string(saved.load() * (kOwnLines + kSharedLines)));
    // every journal balanced, one per invoice
    EXPECT_EQ(raw().value("select count(*) from (select jtid from journaltrans group by jtid "
                          "having abs(sum(debit)-sum(credit))>0.005) j"),
              "0");
    EXPECT_EQ(raw().value("select count(distinct jtid) from journaltrans"), std::to_string(saved.load()));
}

} // namespace
