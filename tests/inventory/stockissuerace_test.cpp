// Two stations issuing the last five pieces of a product at the same moment,
// round after round: one issue goes through, the other is refused for
// want of stock; the product never goes below zero and no lot is taken
// twice.
#include "inventory/engine/inventoryout.h"
#include "kit/db/field.h"
#include "kit/db/sqlquery.h"
#include "tests/inventory/stockdocfixture.h"

#include <atomic>
#include <barrier>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

QString Q(const char *t) { return QString::fromLatin1(t); }

class StockIssueRace : public ztest::StockDocDb {
protected:
    void race(int rounds, const std::string &holding);
};

// Both stations, round after round; `holding`, when given, is a locking
// read a third connection runs as the saves start, keeping its locks for
// a moment.
void StockIssueRace::race(int rounds, const std::string &holding)
{
    rights[Q("020010")] = true;
    if (value("select count(*) from inventory where transid='PUR1'") == "0")
        lot("A", "PUR1", "2026050100000001", 5, 5);
    tdoccontext ctx = context();
    ctx.notify = nullptr; // nothing shared between the stations
    const std::string db = dbname();

    std::barrier step(holding.empty() ? 2 : 3);
    std::vector<std::atomic<int>> saved(static_cast<size_t>(rounds));
    std::mutex faultsmutex;
    std::vector<std::string> faults;
    auto fault = [&](int round, const std::string &what) {
        std::lock_guard lock(faultsmutex);
        faults.push_back("round " + std::to_string(round) + ": " + what);
    };
    auto station = [&](int st) {
        kit::tmysqlconnection c;
        ztest::opencompany(c, db);
        kit::SqlTransaction t(&c);
        std::unique_ptr<tdocmodule> module(inventoryoutmode.make(&c, &t, ctx));
        module->openlist();
        auto &m = dynamic_cast<tinventoryoutmodule &>(*module);
        m.openlists();
        kit::SqlQuery stock(QStringLiteral("stock"), &c);
        stock.setSql(QStringLiteral("select sum(invin-invout) as b from inventory where productid='A'"));
        for (int round = 0; round < rounds; ++round) {
            bool entered = false;
            try {
                m.newdocument();
                entered = m.choosedivision(Q("HO")) == tdocentry::ok;
                m.sqlinventoryout->fieldByName(Q("accountid"))->setAsString(Q("61.001"));
                m.newline();
                QString code = Q("A");
                entered = entered && m.checkproduct(code) == tdocentry::ok;
                m.sqlinventoryoutdetail->fieldByName(Q("productid"))->setAsString(code);
                entered = entered && m.enterproduct(code) == tdocentry::ok && m.enterqty(5);
                // all five are there while the line is entered
                const double qty = m.sqlinventoryoutdetail->fieldByName(Q("qty"))->asFloat();
                if (entered && qty != 5)
                    fault(round, "station " + std::to_string(st) + " was offered " + std::to_string(qty) +
                                     " at " + m.sqlinventoryout->fieldByName(Q("transtime"))->asString().toStdString());
                entered = entered && m.postline();
            } catch (const std::exception &e) {
                fault(round, std::string("entry threw: ") + e.what());
            }
            if (!entered)
                fault(round, "station " + std::to_string(st) + " could not enter the line");
            step.arrive_and_wait(); // both documents ready: saved at once
            bool ok = false;
            try {
                ok = entered && m.checkbeforesave().isEmpty() && m.save();
            } catch (const std::exception &e) {
                fault(round, std::string("save threw: ") + e.what());
            }
            if (ok)
                ++saved[static_cast<size_t>(round)];
            else if (entered && m.message() != QStringLiteral("str_stockshortage"))
                fault(round, "refused with " + m.message().toStdString() + " " +
                                 m.error().toStdString());
            step.arrive_and_wait(); // both saves done
            if (st == 0) {
                stock.close();
                stock.open();
                if (stock.fieldByName(QStringLiteral("b"))->asFloat() != 0)
                    fault(round, "stock left: " + stock.fieldByName(QStringLiteral("b"))->asString().toStdString());
            }
            // the stock is read before either station deletes its issue
            step.arrive_and_wait();
            if (ok) {
                const QString id = m.transid();
                if (!m.opendocument(id) || !m.deletedocument({Q("1"), Q("5")}))
                    fault(round, "the issue could not be deleted: " + m.error().toStdString());
            }
            step.arrive_and_wait(); // the pieces are back for the next round
        }
        c.close();
    };
    // A third connection taking a lock the saves need, for a moment, just
    // as they start: they wait for it and go on.
    auto holder = [&]() {
        ztest::RawConnection h(db);
        for (int round = 0; round < rounds; ++round) {
            step.arrive_and_wait(); // the documents are ready
            h.exec("start transaction");
            h.column(holding);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            h.exec("commit");
            step.arrive_and_wait(); // the saves are done
            step.arrive_and_wait(); // the stock is read
            step.arrive_and_wait();
        }
    };
    std::thread a(station, 0), b(station, 1);
    std::thread c;
    if (!holding.empty())
        c = std::thread(holder);
    a.join();
    b.join();
    if (c.joinable())
        c.join();

    std::string told;
    for (const std::string &f : faults)
        told += f + "\n";
    EXPECT_TRUE(faults.empty()) << told;
    for (int round = 0; round < rounds; ++round)
        ASSERT_EQ(saved[static_cast<size_t>(round)].load(), 1) << "round " << round;
    EXPECT_DOUBLE_EQ(number("select sum(invin-invout) from inventory where productid='A'"), 5);
    EXPECT_EQ(value("select count(*) from inventory where transid<>'PUR1'"), "0");
    EXPECT_EQ(value("select count(*) from journaltrans"), "0");
}

TEST_F(StockIssueRace, TwoStationsIssuingTheLastFivePiecesNeverTakeThemTwice) { race(200, {}); }

// What another save or a report may hold of the product for a moment: the
// saves wait, then one of them wins.
TEST_F(StockIssueRace, ALockHeldBrieflyElsewhereStillLetsOneStationWin)
{
    const char *held[] = {
        "select id from product where id='A' for update",
        "select id from stocklot where productid='A' for update",
        "select id from inventory where productid='A' for update",
        "select id from stocklot where productid='A' lock in share mode",
    };
    for (const char *sql : held) {
        SCOPED_TRACE(sql);
        race(40, sql);
    }
}

} // namespace
