// Two stations at once, many times over: a delivery order and an invoice
// both wanting the last goods (the stock never goes below nothing, the one
// that comes second is told the shortage), and two delivery orders closing
// the same sales order (one wins, the other is told the order is used).
#include "consumefixture.h"
#include "sales/engine/salestransmodes.h"

#include "app/companyconnection.h"

#include <barrier>
#include <thread>

namespace {

using ztest::s;

// The stations' loop and the test thread's loop both count to this. The race depends on timing, so
// one round proves little.
constexpr int kRounds = 200;

// Each test first opens the fixture's own `doc`, whose context the stations copy, then runs
// `rounds` with its own reset, prepare and check.
class DeliveryStations : public ztest::ConsumeDbTest {
protected:
    // A station: its own connection and module of a row, with rights of its own.
    struct tstation {
        // Declared first so that it is destroyed last: `trans` and `doc` are built on a pointer to
        // it.
        kit::tmysqlconnection conn;
        std::unique_ptr<kit::SqlTransaction> trans;
        std::unique_ptr<tsalesdocmodule> doc;
        bool ok = false;
        std::string said;
    };
    void openstation(tstation &st, const tsalesmode &row, const std::map<QString, QVariant> &rights, bool keepopen)
    {
        tsalescontext c = doc->context();
        // The map is captured by value because the tests pass a temporary, while this function is
        // kept in the context. A right not listed gives an invalid QVariant.
        c.right = [rights](const QString &id) {
            auto it = rights.find(id);
            return it == rights.end() ? QVariant() : it->second;
        };
        // Every question gets the same answer, so a save never waits for a person.
        c.ask = [keepopen](const QString &) { return keepopen; };
        c.setvariable = nullptr;
        ztest::opencompany(st.conn, dbname());
        st.trans = std::make_unique<kit::SqlTransaction>(&st.conn);
        st.doc = std::make_unique<tsalesdocmodule>(row, &st.conn, st.trans.get(), c);
        st.doc->openlists();
        // The list opens without rows. The limit has to be added before openlist.
        st.doc->sqlsales->setSql(st.doc->sqlsales->sql() + QStringLiteral(" limit 0"));
        st.doc->openlist();
    }
    static void begin(tsalesdocmodule &m)
    {
        m.newdocument();
        m.choosedivision(QStringLiteral("HO"));
        m.sqlsales->fieldByName(QStringLiteral("customerid"))->setAsString(QStringLiteral("C1"));
        m.sqlsales->fieldByName(QStringLiteral("shipment"))->setValue(1);
        m.entercustomer();
    }
    static void line(tsalesdocmodule &m, const char *product, double qty)
    {
        m.newline();
        QString code = QString::fromLatin1(product);
        m.checkproduct(code);
        m.enterproduct(code);
        m.enterqty(qty, true);
        m.postline();
    }
    // Both stations prepare, then save at the same moment; `check` runs
    // after each round.
    void rounds(tstation &a, tstation &b, const std::function<void()> &reset,
                const std::function<void(tstation &)> &prepare, const std::function<void()> &check)
    {
        // Three parties: the two stations and the test thread. Each must arrive three times a
        // round, or the others wait forever.
        std::barrier sync(3);
        auto run = [&](tstation &st) {
            for (int r = 0; r < kRounds; ++r) {
                sync.arrive_and_wait(); // reset
                prepare(st);
                sync.arrive_and_wait(); // both ready
                st.ok = st.doc->save();
                // Written on the station's thread and read by `check` only after the third
                // arrival, so no lock is needed.
                st.said = s(st.doc->message()) + " " + s(st.doc->error());
                sync.arrive_and_wait(); // both done
            }
        };
        std::thread ta(run, std::ref(a)), tb(run, std::ref(b));
        for (int r = 0; r < kRounds; ++r) {
            reset();
            // The first arrival releases the stations onto the fresh data, the second lets both
            // saves start, the third returns once both have ended. The stations then wait at the
            // next round's first arrival while `check` and `reset` run.
            sync.arrive_and_wait();
            sync.arrive_and_wait();
            sync.arrive_and_wait();
            SCOPED_TRACE("round " + std::to_string(r));
            check();
            // The stations always run all their rounds, so leaving early would hang them and the
            // joins. After a failure in round 10 the inner loop serves rounds 11 to 199 and leaves
            // r at 200, which ends the outer loop too.
            if (::testing::Test::HasFailure()) {
                // the stations finish their rounds; nothing more is checked
                for (++r; r < kRounds; ++r) {
                    reset();
                    for (int i = 0; i < 3; ++i)
                        sync.arrive_and_wait();
                }
            }
        }
        ta.join();
        tb.join();
    }
};

TEST_F(DeliveryStations, ADeliveryOrderAndAnInvoiceWantTheLastGoods)
{
    open(deliveryordermode(), {});
    tstation dlv, inv;
    openstation(dlv, deliveryordermode(), {{QStringLiteral("052014"), true}}, true);
    openstation(inv, *salestransmode(1), {{QStringLiteral("053018"), true}}, true);
    auto reset = [this] {
        for (const char *t : {"inventory", "deliveryorder", "deliveryorderdetail", "sales", "salesdetail",
                              "journaltrans", "customergiro"})
            raw().exec(std::string("delete from ") + t);
        lotin("L1", "2026010100000001", 5, 600);
    };
    auto prepare = [](tstation &st) {
        begin(*st.doc);
        line(*st.doc, "P1", 5);
    };
    auto check = [&] {
        // Fails when both saves succeed and also when both are refused.
        EXPECT_NE(dlv.ok, inv.ok) << dlv.said << " / " << inv.said;
        tstation &lost = dlv.ok ? inv : dlv;
        // The winner took all 5 of the lot, so the loser lacks its whole 5.
        EXPECT_EQ(lost.said, "str_stockshortage P1: 5 PCS");
        EXPECT_EQ(raw().value("select sum(invin-invout)+0 from inventory where productid='P1'"), "0");
    };
    rounds(dlv, inv, reset, prepare, check);
}

TEST_F(DeliveryStations, TwoDeliveryOrdersCloseOneSalesOrder)
{
    open(deliveryordermode(), {});
    document("salesorder", "SO1", {{"P1", 4}});
    tstation a, b;
    openstation(a, deliveryordermode(), {{QStringLiteral("052014"), true}}, false);
    openstation(b, deliveryordermode(), {{QStringLiteral("052014"), true}}, false);
    auto reset = [this] {
        for (const char *t : {"inventory", "deliveryorder", "deliveryorderdetail"})
            raw().exec(std::string("delete from ") + t);
        // The sales order is entered once before the rounds, so it is reopened here, not made
        // anew.
        raw().exec("update salesorder set kind=0");
        // 100 covers both deliveries of 4, so a shortage can't decide who loses.
        lotin("L1", "2026010100000001", 100, 600);
    };
    auto prepare = [](tstation &st) {
        begin(*st.doc);
        st.doc->sqlsales->fieldByName(QStringLiteral("orderid"))->setAsString(QStringLiteral("SO1"));
        // Both stations take the order over while its kind is still 0, as neither saves before the
        // second arrival. The loser is therefore refused in `save`, not here.
        st.doc->takeoverorders(true, true);
    };
    auto check = [&] {
        EXPECT_NE(a.ok, b.ok) << a.said << " / " << b.said;
        EXPECT_EQ((a.ok ? b : a).said, "str_documentused SO1");
        EXPECT_EQ(raw().value("select kind from salesorder where salesid='SO1'"), "1");
        EXPECT_EQ(raw().value("select count(*) from deliveryorder"), "1");
        // One delivery's 4 went out; a second would make it 8.
        EXPECT_EQ(raw().value("select sum(invout)+0 from inventory where transtype=17"), "4");
    };
    rounds(a, b, reset, prepare, check);
}

} // namespace
