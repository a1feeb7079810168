// The consignment saves and deletes cut at every written row: whole or
// none, the entries kept for the next try; and the races of two stations
// over one layer and one balance.
#include "consignfixture.h"

#include "support/failtriggers.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace ztest;

// One list serves both the fail triggers and the snapshots, so a table left out here would be
// neither cut nor compared.
const std::initializer_list<const char *> tables{"inventory",       "stocklot", "purchaseconsign",
                                                 "purchaseconsigndetail", "productmanagement", "product",
                                                 "journaltrans",    "suppliergiro", "purchaseconsignpayments",
                                                 "logtransactions"};

class ConsignFault : public ConsignDb {
protected:
    // Runs `action` with the n-th written row failing, n = 1, 2 ... until
    // it goes through; every failed try leaves the tables as they were.
    // Returns the number of the try that went through.
    int cutateveryrow(tdocmodule &m, const std::function<bool()> &action)
    {
        // Taken once, before the first try: each failed try is compared with the same start, so
        // what an early failure left behind can't become the new standard.
        const std::string before = tablesnapshot(raw(), tables);
        int failat = 1;
        for (;; ++failat) {
            SCOPED_TRACE(failat);
            // A bound, so an action that keeps failing ends the loop. The 201 then returned would
            // satisfy the callers' "greater than 3"; it is ADD_FAILURE that fails the test.
            if (failat > 200) {
                ADD_FAILURE() << "never went through";
                break;
            }
            // User variables belong to one database session, so they are set on conn, where the
            // modules write. The count restarts at 0 for each try: an action writing 5 rows fails
            // at tries 1 to 5 and returns 6.
            conn.executeDirect(QStringLiteral("set @zn=0, @zfailat=%1").arg(failat));
            if (action())
                break;
            // The failure has to be the injected one. A refusal for another reason, such as a rule
            // of the module, would otherwise pass for a cut row.
            EXPECT_EQ(s(m.result().key()), "str_rollbackmsg");
            EXPECT_NE(m.result().detail.indexOf(Q("injected failure")), -1) << s(m.result().detail);
            // The loop then calls the same action without entering anything again, so a later try
            // can go through only if the module kept its entries.
            EXPECT_EQ(tablesnapshot(raw(), tables), before);
        }
        // Switches the cutting off, so that what the test does on conn before the next call is not
        // cut.
        conn.executeDirect(QStringLiteral("set @zfailat=0"));
        return failat;
    }
};

// One chain of documents, each step resting on the last. The stock of P1 goes 10, 12 (purchase
// edited), 10 (2 returned), then 0 once the return and the purchase are deleted.
TEST_F(ConsignFault, EverySaveAndDeleteIsWholeOrNone)
{
    addfailtriggers(raw(), tables);
    raw().exec("insert into productmanagement (productid,divisionid,departementid,costprice) values "
               "('P1','HO','WH',1)");
    // a purchase, new and saved again
    {
        auto &m = purchase();
        header(m);
        line(m, "P1", 10, 5);
        // More than 3 means at least three tries were cut before one went through. Without working
        // triggers the first try would succeed and give 1.
        EXPECT_GT(cutateveryrow(m, [&] { return m.save(); }), 3);
        EXPECT_EQ(stock(), "10");
        // The division's counter is not in the compared tables. That the purchase is still CP1
        // after several failed saves shows that they used up no number.
        ASSERT_TRUE(m.opendocument(Q("CP1")));
        m.startedit();
        m.sqlpurchasedetail->first();
        m.sqlpurchasedetail->edit();
        m.enterqty(12);
        m.postline();
        EXPECT_GT(cutateveryrow(m, [&] { return m.save(); }), 3);
        EXPECT_EQ(stock(), "12");
        // A stock of 12 could also come from a row of 10 and one of 2; the count shows that the
        // second save left a single row.
        EXPECT_EQ(value("select count(*) from inventory where transid='CP1'"), "1");
    }
    // a return
    std::string cr;
    {
        auto &r = returns();
        header(r);
        ASSERT_EQ(r.choosepurchase(Q("CP1"), true), tdocentry::ok);
        r.sqlpurchasedetail->first();
        r.sqlpurchasedetail->edit();
        r.enterqty(2);
        r.postline();
        EXPECT_GT(cutateveryrow(r, [&] { return r.save(); }), 3);
        // Copied out as text, because the next payment(), returns() or purchase() destroys the
        // module that r refers to.
        cr = s(r.transid());
        EXPECT_EQ(stock(), "10");
    }
    // a payment, sent, then pending
    std::string pp;
    {
        auto &p = payment();
        p.newdocument();
        p.choosedivision(Q("HO"));
        p.sqlPayablePayment->fieldByName(Q("supplierid"))->setAsString(Q("S1"));
        p.entersupplier(Q("S1"));
        p.enterpaymenttype(1);
        ASSERT_EQ(p.choosepurchase(Q("CP1")), tdocentry::ok);
        // The whole open balance: 12 pieces at 5 make 60, less the 2 returned at 5, leaves 50.
        // Hence paidinfull becomes 1 below.
        p.sqlPayablePayment->fieldByName(Q("paymentvalue"))->setValue(50);
        EXPECT_GT(cutateveryrow(p, [&] { return p.save(); }), 3);
        pp = s(p.documentid());
        EXPECT_EQ(value("select paidinfull from purchaseconsign where purchaseid='CP1'"), "1");
        EXPECT_TRUE(balancedentry(raw(), pp));
        p.startedit();
        p.sqlPayablePayment->edit();
        // The same payment goes from sent to pending: the purchase is open again, and one
        // suppliergiro row stands for it however many tries were cut.
        p.sqlPayablePayment->fieldByName(Q("accepted"))->setValue(0);
        EXPECT_GT(cutateveryrow(p, [&] { return p.save(); }), 3);
        EXPECT_EQ(value("select paidinfull from purchaseconsign where purchaseid='CP1'"), "0");
        EXPECT_EQ(value("select count(*) from suppliergiro"), "1");
        // its delete
        EXPECT_GT(cutateveryrow(p, [&] { return p.deletedocument(); }), 2);
        EXPECT_EQ(value("select count(*) from suppliergiro"), "0");
    }
    // the return's delete, then the purchase's
    {
        auto &r = returns();
        ASSERT_TRUE(r.opendocument(Q(cr.c_str())));
        // The text handed over is the document's total with two decimals, 2 x 5 here and 12 x 5 =
        // 60.00 for the purchase. The return goes first, as it draws on the purchase's goods.
        EXPECT_GT(cutateveryrow(r, [&] { return r.deletedocument(Q("10.00")); }), 2);
        auto &m = purchase();
        ASSERT_TRUE(m.opendocument(Q("CP1")));
        EXPECT_GT(cutateveryrow(m, [&] { return m.deletedocument(Q("60.00")); }), 2);
        EXPECT_EQ(stock(), "0");
        EXPECT_EQ(value("select count(*) from purchaseconsign"), "0");
    }
}

// Two stations return the layer's last 4 pieces while a third sells 2 of
// them: never below 0. The first round lets the sale go first, the second
// the returns, so both ways are taken however the machine's timing falls;
// the other rounds race freely.
TEST_F(ConsignFault, RacesOverOneLayerAndOneBalanceNeverOverdraw)
{
    // One layer of 4 pieces, worth 20. Both loops keep this purchase and clear away what the
    // rounds add around it.
    const std::string cp = received(4, 5);
    // read on this thread: the stations have connections of their own
    tdoccontext shared = context();
    // The fixture's own function reads its rights map; this one touches nothing the threads share.
    shared.right = [](const QString &) { return QVariant(); }; // numbers typed
    const int rounds = 200; // each a fresh race
    // The key is 2 for a return plus 1 for the sale. A 3 would mean 4 + 2 pieces taken from 4.
    std::map<int, int> outcomes; // a return went through (2), the sale (1)
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        raw().exec("delete from inventory where transid<>'CP1'");
        raw().exec("delete from purchaseconsign where kind=1");
        raw().exec("delete from purchaseconsigndetail where purchaseid<>'CP1'");
        raw().exec("delete from purchaseconsignpayments");
        raw().exec("delete from journaltrans");
        raw().exec("update purchaseconsign set paidinfull=0,paidinfullref=''");
        // Ends any transaction open on conn, so that the rebuild reads the rows as the deletes
        // above left them and not from an older snapshot.
        conn.executeDirect(QStringLiteral("commit"));
        tstockledger(conn).rebuildlots({Q("P1")});
        // The rebuilt lots must be committed before the stations start, since their own
        // connections can't see them earlier and could wait on their locks.
        conn.executeDirect(QStringLiteral("commit"));
        enum { sellerfirst, returnsfirst, racing } const order =
            round == 0 ? sellerfirst : round == 1 ? returnsfirst : racing;
        std::atomic<int> ready{0}, returned{0};
        std::atomic<bool> soldfirst{false};
        // The wait gives up after 60 seconds: a station that throws before it counts itself ready
        // would otherwise hang the others and the joins.
        auto waitfor = [](auto until) {
            for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                 !until() && std::chrono::steady_clock::now() < end;)
                std::this_thread::yield();
        };
        std::mutex m;
        std::string thrown;
        // An exception leaving a thread's function ends the whole process, so it is caught here
        // and its text kept under the mutex for the check after the joins.
        auto guarded = [&](auto body) {
            try {
                body();
            } catch (const std::exception &e) {
                std::lock_guard l(m);
                thrown += e.what();
                thrown += '\n';
            }
        };
        // Connection, transaction and module are the thread's own. Everything up to choosepurchase
        // runs before the common start, so both returns are filled while the layer still holds 4
        // and the saves alone compete.
        auto returner = [&](const char *number, bool &ok) { guarded([&] {
            kit::tmysqlconnection c;
            opencompany(c, dbname());
            kit::SqlTransaction t(&c);
            tdoccontext ctx = shared;
            tconsignreturnmodule r(consignreturnmode, &c, &t, ctx);
            r.settings().defcurrency = Q("IDR");
            r.openlists();
            r.openlist();
            r.newdocument();
            r.choosedivision(Q("HO"));
            // Two different numbers, so that the two returns don't collide on their key and a
            // refusal comes from the stock.
            r.sqlpurchase->fieldByName(Q("purchaseid"))->setAsString(Q(number));
            r.sqlpurchase->fieldByName(Q("supplierid"))->setAsString(Q("S1"));
            r.entersupplier(Q("S1"));
            r.choosepurchase(Q("CP1"), true);
            ++ready;
            waitfor([&] { return ready == 3; });
            // The lines were chosen before the sale, so the save itself has to notice that 2 of
            // the 4 pieces are gone.
            if (order == sellerfirst)
                waitfor([&] { return soldfirst.load(); });
            ok = !r.sqlpurchasedetail->isEmpty() && r.save();
            // Counted whether or not the save went through: the seller waits for two finished
            // tries, not two successes.
            ++returned;
            c.close();
        }); };
        auto seller = [&](bool &ok) { guarded([&] {
            kit::tmysqlconnection c;
            opencompany(c, dbname());
            tstockledger ledger(c);
            ++ready;
            waitfor([&] { return ready == 3; });
            if (order == returnsfirst)
                waitfor([&] { return returned == 2; });
            // a register taking 2 from the layer under the product lock
            c.execute("start transaction");
            // Lock, read, write, commit, in this order. Lots read before the lock could still show
            // 4 pieces that a return takes before the sale is written.
            ledger.lockproducts({Q("P1")});
            tstockplace place{Q("P1"), Q("HO"), Q("WH"), QDateTime::currentDateTime(), Q("POS1"), {}, true};
            const std::vector<tlot> lots = ledger.lots(place, {}, true);
            // Emptiness is tested first, as front() of an empty vector is undefined. The first lot
            // alone must cover the 2 pieces.
            ok = !lots.empty() && lots.front().balance >= 2;
            if (ok) {
                tstockrow row;
                // The row takes supplier, value and reference from the lot, so the 2 pieces are
                // drawn from that layer.
                row.transid = Q("POS1");
                row.transdate = QDateTime::currentDateTime();
                row.division = Q("HO");
                row.departement = Q("WH");
                row.supplier = lots.front().supplier;
                row.productid = Q("P1");
                row.invout = 2;
                row.invvalue = lots.front().invvalue;
                row.reference = lots.front().reference;
                row.datereference = lots.front().datereference;
                row.transtype = stockcode::sales;
                ledger.write({row});
            }
            // Committed even when nothing was sold, to release the lock. The flag follows the
            // commit, so returns waiting for it start with the sale visible.
            c.execute("commit");
            soldfirst = true;
            c.close();
        }); };
        // Each flag is written by one thread and read after its join, so it needs no atomic.
        // std::ref is needed because std::thread copies its arguments.
        bool a = false, b = false, sold = false;
        std::thread ta(returner, "CRA", std::ref(a)), tb(returner, "CRB", std::ref(b)), ts(seller, std::ref(sold));
        ta.join();
        tb.join();
        ts.join();
        EXPECT_EQ(thrown, "");
        // The small tolerance is for rounding. A return and the sale together would give 4 - 4 - 2
        // = -2.
        EXPECT_GE(std::stod(stock()), -1e-9) << a << b << sold;
        // Both returns would take 8 pieces out of 4.
        EXPECT_FALSE(a && b);
        if (order == sellerfirst) {
            EXPECT_TRUE(sold);
        }
        if (order == returnsfirst) {
            // With both returns tried before the sale, one of them has taken all 4 pieces and the
            // seller finds too little.
            EXPECT_TRUE((a || b) && !sold);
        }
        outcomes[(a || b ? 2 : 0) + (sold ? 1 : 0)]++;
        if (HasFailure())
            break;
    }
    // the two ordered rounds ended apart
    EXPECT_GT(outcomes.size(), 1u);
    // two payments of one balance: paid once
    for (int round = 0; round < rounds / 4; ++round) {
        SCOPED_TRACE(round);
        raw().exec("delete from purchaseconsignpayments");
        raw().exec("delete from journaltrans");
        raw().exec("delete from purchaseconsign where kind=1");
        raw().exec("delete from purchaseconsigndetail where purchaseid<>'CP1'");
        std::atomic<int> ready{0};
        std::mutex m;
        std::string thrown;
        // Both payers choose the purchase while it is unpaid, then save together, so the balance
        // seen on choosing is stale for whoever saves second.
        auto payer = [&](const char *number, bool &ok) {
          try {
            kit::tmysqlconnection c;
            opencompany(c, dbname());
            kit::SqlTransaction t(&c);
            tdoccontext ctx = shared;
            tconsignpaymentmodule p(consignpaymentmode, &c, &t, ctx);
            p.settings().defcurrency = Q("IDR");
            p.openlists();
            p.openlist();
            p.newdocument();
            p.choosedivision(Q("HO"));
            p.sqlPayablePayment->fieldByName(Q("purchaseid"))->setAsString(Q(number));
            p.sqlPayablePayment->fieldByName(Q("supplierid"))->setAsString(Q("S1"));
            p.entersupplier(Q("S1"));
            p.enterpaymenttype(1);
            p.choosepurchase(Q("CP1"));
            // The full balance, 4 x 5. If both saves went through, 40 would be paid on 20.
            p.sqlPayablePayment->fieldByName(Q("paymentvalue"))->setValue(20);
            ++ready;
            for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                 ready < 2 && std::chrono::steady_clock::now() < end;)
                std::this_thread::yield();
            ok = p.save();
            // The loser is expected to be refused for exceeding the balance. Any other refusal,
            // such as a rolled back save, is collected and fails the round.
            if (!ok && p.result().key() != QLatin1String("str_overbalance")) {
                std::lock_guard l(m);
                thrown += s(p.result().key()) + s(p.result().detail);
            }
            c.close();
          } catch (const std::exception &e) {
            std::lock_guard l(m);
            thrown += e.what();
          }
        };
        bool a = false, b = false;
        std::thread ta(payer, "PA", std::ref(a)), tb(payer, "PB", std::ref(b));
        ta.join();
        tb.join();
        EXPECT_EQ(thrown, "");
        // Exactly one went through: two successes and two refusals both fail here.
        EXPECT_NE(a, b);
        EXPECT_EQ(value("select count(*) from purchaseconsignpayments"), "1");
        if (HasFailure())
            break;
    }
}

} // namespace
