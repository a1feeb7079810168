// An invoice whose connection goes before any statement of its save or of
// its delete, in turn: whole or none, told truthfully, the entries kept,
// and the next attempt saves (or deletes) exactly once on a connection that
// came back by itself; an edit whose commit went through with its answer
// lost is told as saved and read again.
#include "finance/journalassert.h"
#include "salesfixture.h"

#include "dataentry/dbpagedlist.h"
#include "dataentry/qvdbbuttons.h"
#include "kit/db/laterwrites.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/saveretry.h"
#include "kit/db/statementhook.h"
#include "support/ledgerchecks.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using ztest::balancedentry;
using ztest::s;

class SalesFault : public ztest::SalesDbTest {
protected:
    void SetUp() override
    {
        ztest::SalesDbTest::SetUp();
        raw().exec("set foreign_key_checks=0");
        raw().exec("update product set costprice=600,inventoryacc='13.001',cogsacc='51.001',salesacc='41.001',"
                   "salesdiscacc='41.003',taxacc='21.002',consignrevenueacc='41.005'");
        raw().exec("update customer set receivableacc='12.001',salesdiscacc='41.004',downpaymentacc='21.003',"
                   "rewardacc='52.001',creditlimit=1000000000,creditlimittype=0 where id='C1'");
        raw().exec("set foreign_key_checks=1");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('PUR1',now()-interval 2 day,'HO',"
                   "'WH','','P1','',40,0,600,'PUR1','2026010100000001',1)");
    }
    void TearDown() override
    {
        kit::setstatementhook(nullptr);
        ztest::SalesDbTest::TearDown();
    }
    void hook(std::function<void(const QByteArray &)> f)
    {
        if (!f) {
            kit::setstatementhook(nullptr);
            return;
        }
        kit::setstatementhook([this, f](const kit::tmysqlconnection &c, const QByteArray &sql) {
            if (&c == &conn)
                f(sql);
        });
    }
    // 3 of P1, paid in cash
    void document()
    {
        startdocument();
        addline("P1", 3);
        kit::DataSet *p = doc->sqlpaymentdetail;
        p->append();
        p->fieldByName(QStringLiteral("paymenttype"))->setValue(1);
        p->fieldByName(QStringLiteral("debit"))->setValue(100);
        p->fieldByName(QStringLiteral("accepted"))->setValue(1);
        for (const char *f : {"kind", "discountvalue", "expensevalue", "discountpercent", "expensepercent"})
            p->fieldByName(QString::fromLatin1(f))->setValue(0);
        p->fieldByName(QStringLiteral("refpayment"))->setValue(QString());
        p->fieldByName(QStringLiteral("currtrans"))->setValue(QStringLiteral("IDR"));
        p->fieldByName(QStringLiteral("ratedefault"))->setValue(1);
        p->fieldByName(QStringLiteral("rateused"))->setValue(1);
        p->fieldByName(QStringLiteral("duedate"))->setValue(QDate::currentDate().addDays(30));
        p->fieldByName(QStringLiteral("usercreate"))->setValue(QStringLiteral("tester"));
        p->post();
        doc->getsummary();
    }
    // headers, lines, payments, stock rows out, journal rows
    std::string left()
    {
        return raw().value("select concat_ws('/',(select count(*) from sales),(select count(*) from salesdetail),"
                           "(select count(*) from salespayments),(select count(*) from inventory where "
                           "transid<>'PUR1'),(select count(*) from journaltrans))");
    }
    std::string stockleft() { return raw().value("select sum(invin)-sum(invout) from inventory where productid='P1'"); }
    std::string why() { return s(doc->message()) + " " + s(doc->error()); }
    bool remove() { return doc->deletedocument(QStringLiteral("0")); }
    void statementsof(std::vector<QByteArray> &save, std::vector<QByteArray> &removed)
    {
        document();
        hook([&](const QByteArray &sql) { save.push_back(sql.simplified()); });
        ASSERT_TRUE(doc->save()) << why();
        hook([&](const QByteArray &sql) { removed.push_back(sql.simplified()); });
        ASSERT_TRUE(remove()) << why();
        hook(nullptr);
    }
    void killbefore(int nth)
    {
        const unsigned long thread = conn.threadId();
        auto sent = std::make_shared<int>(0);
        hook([this, nth, thread, sent](const QByteArray &) {
            if (++*sent != nth)
                return;
            raw().exec("kill " + std::to_string(thread));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    }
    // The server refuses the next COMMIT as a cluster refuses one that lost
    // to another node's write: the transaction ended, then a deadlock.
    void refusecommitonce()
    {
        auto done = std::make_shared<bool>(false);
        hook([this, done](const QByteArray &sql) {
            if (*done || sql != "COMMIT")
                return;
            *done = true;
            conn.executeDirect(QStringLiteral("ROLLBACK"));
            throw kit::emysqlerror(&conn, QStringLiteral("Error executing query: Deadlock found"),
                                   QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
                                   1213, QStringLiteral("40001"));
        });
    }
    // The next COMMIT goes through; the connection goes before its answer.
    void loseanswerofcommit()
    {
        auto done = std::make_shared<bool>(false);
        const unsigned long thread = conn.threadId();
        hook([this, done, thread](const QByteArray &sql) {
            if (*done || sql != "COMMIT")
                return;
            *done = true;
            conn.executeDirect(QStringLiteral("COMMIT"));
            raw().exec("kill " + std::to_string(thread));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    }
    void setqty(double qty)
    {
        doc->startedit();
        doc->sqlsales->edit();
        doc->sqlsalesdetail->first();
        doc->sqlsalesdetail->edit();
        doc->enterqty(qty, true);
        ASSERT_TRUE(doc->postline()) << why();
        doc->getsummary();
    }
    // The invoice list of every user's documents (of `division` alone when
    // given) as its bar pages it at one row a page: "total, pages / a
    // count(*) of the invoices it lists", read through the count kept with
    // the invoices.
    std::string listed(const char *division = nullptr)
    {
        const auto rights = rights_;
        rights_[QStringLiteral("053002")] = true;
        if (division) {
            rights_[QStringLiteral("003003")] = true;
            rights_[QStringLiteral("003002")] = QString::fromLatin1(division);
        }
        const tsalesdocmodule::tlistconditions c = doc->listconditions();
        const QString countsql = doc->countsql(), listsql = doc->listsql();
        rights_ = rights;
        EXPECT_NE(countsql.indexOf(QStringLiteral("documentcount")), -1) << s(countsql);
        kit::SqlQuery count(QStringLiteral("sqlcount"), &conn), header(QStringLiteral("sqlheader"), &conn);
        tdbpagedlist list(count, header);
        tqvdbbutton bar;
        bar.setrowperpage(1);
        list.open(bar, countsql, listsql, [&c](kit::SqlQuery &q) {
            for (auto it = c.binds.begin(); it != c.binds.end(); ++it)
                q.setParam(it.key(), it.value());
        });
        return std::to_string(list.total()) + ", " + std::to_string(bar.pagecount()) + " / " +
               raw().value(std::string("select count(*) from sales where kind=0") +
                           (division ? std::string(" and division='") + division + "'" : std::string()));
    }
    // What listed() shows for n invoices.
    static std::string invoices(int n)
    {
        return std::to_string(n) + ", " + std::to_string(std::max(n, 1)) + " / " + std::to_string(n);
    }
    static int indexof(const std::vector<QByteArray> &statements, const QByteArray &what)
    {
        const auto c = std::find(statements.begin(), statements.end(), what);
        return c == statements.end() ? -1 : static_cast<int>(c - statements.begin()) + 1;
    }
};

TEST_F(SalesFault, TheConnectionLostBeforeEachStatementOfASaveOrDeleteIsWholeOrNone)
{
    open(1, false,
         {{QStringLiteral("053018"), true}, {QStringLiteral("051018"), true}, {QStringLiteral("050018"), true},
          {QStringLiteral("053024"), true}});
    std::vector<QByteArray> save, removed;
    statementsof(save, removed);
    const int savecommit = indexof(save, "COMMIT"), deletecommit = indexof(removed, "COMMIT");
    ASSERT_GT(savecommit, 5);
    ASSERT_GT(deletecommit, 3);
    ASSERT_EQ(left(), "0/0/0/0/0");
    const std::string saved = "1/1/1/1/";

    for (int nth = 1; nth <= static_cast<int>(save.size()); ++nth) {
        SCOPED_TRACE("save killed before " + std::to_string(nth) + ": " +
                     save[static_cast<size_t>(nth - 1)].left(90).toStdString());
        document();
        killbefore(nth);
        bool ok = false;
        EXPECT_NO_THROW(ok = doc->save()); // told, never thrown at the window
        hook(nullptr);
        if (nth > savecommit) {
            ASSERT_TRUE(ok) << why();
            EXPECT_EQ(s(doc->message()), "str_savedconnectionlost");
        } else if (ok) {
            // begun again whole on the connection that came back
            EXPECT_EQ(s(doc->message()), "");
        } else {
            EXPECT_EQ(s(doc->message()), "str_rollbackmsg");
            EXPECT_EQ(left(), "0/0/0/0/0");
            EXPECT_EQ(doc->sqlsalesdetail->recordCount(), 1); // the entries were kept
            doc->startedit();
            ASSERT_TRUE(doc->save()) << why();
        }
        const std::string id = s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
        EXPECT_EQ(left().substr(0, saved.size()), saved);
        EXPECT_EQ(stockleft(), "37");
        EXPECT_TRUE(balancedentry(raw(), id));
        EXPECT_EQ(listed(), invoices(1)); // the invoice counted once
        ASSERT_TRUE(remove()) << why();
        ASSERT_EQ(left(), "0/0/0/0/0");
        ASSERT_EQ(stockleft(), "40");
        EXPECT_EQ(listed(), invoices(0));
    }
    for (int nth = 1; nth <= static_cast<int>(removed.size()); ++nth) {
        SCOPED_TRACE("delete killed before " + std::to_string(nth) + ": " +
                     removed[static_cast<size_t>(nth - 1)].left(90).toStdString());
        document();
        ASSERT_TRUE(doc->save()) << why();
        killbefore(nth);
        bool deleted = false;
        EXPECT_NO_THROW(deleted = remove());
        hook(nullptr);
        if (nth > deletecommit) {
            ASSERT_TRUE(deleted) << why();
        } else if (!deleted) {
            EXPECT_EQ(s(doc->message()), "str_rollbackmsg");
            EXPECT_EQ(left().substr(0, saved.size()), saved); // all of it still there
            EXPECT_EQ(stockleft(), "37");
            EXPECT_EQ(listed(), invoices(1));
            ASSERT_TRUE(remove()) << why();
        }
        EXPECT_EQ(left(), "0/0/0/0/0");
        EXPECT_EQ(stockleft(), "40");
        EXPECT_EQ(listed(), invoices(0));
    }
}

// A commit refused as a deadlock after the server ended the transaction (a
// cluster's certification conflict): the invoice, new or edited, is saved
// again whole, once, with its one number. An edit whose commit went through
// with its answer lost is told as saved and not run again: the save's
// witness tells it from a commit that never happened.
TEST_F(SalesFault, ACommitRefusedAsADeadlockIsSavedAgainOnceAndALostAnswerIsNot)
{
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("051018"), true}});
    const auto counter = [this] { return raw().value("select salesidno from division where id='HO'"); };
    document();
    const std::string drawn = counter();
    const std::string id = s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    struct Step {
        const char *name;
        double qty; // 0: the new invoice of 3
        bool lostanswer;
        const char *message;
        quint64 retries;
    };
    const Step steps[] = {
        {"new, refused once", 0, false, "", 1},
        {"edited to 2, refused once", 2, false, "", 1},
        {"edited to 1, answer lost", 1, true, "str_savedconnectionlost", 0},
    };
    for (const Step &k : steps) {
        SCOPED_TRACE(k.name);
        if (k.qty > 0)
            setqty(k.qty);
        if (k.lostanswer)
            loseanswerofcommit();
        else
            refusecommitonce();
        const quint64 retries = kit::saveretries();
        bool ok = false;
        EXPECT_NO_THROW(ok = doc->save());
        hook(nullptr);
        ASSERT_TRUE(ok) << why();
        EXPECT_EQ(s(doc->message()), k.message);
        EXPECT_EQ(kit::saveretries() - retries, k.retries);
        // one header, line, payment, stock row; the journal once and balanced
        EXPECT_EQ(left().substr(0, 8), "1/1/1/1/");
        EXPECT_EQ(stockleft(), k.qty > 0 ? std::to_string(40 - static_cast<int>(k.qty)) : "37");
        EXPECT_TRUE(balancedentry(raw(), id));
        EXPECT_EQ(raw().value("select salesid from sales"), id);
        EXPECT_EQ(counter(), drawn); // no second number
        EXPECT_FALSE(doc->sqlsales->updatesPending());
        EXPECT_FALSE(doc->sqlsalesdetail->updatesPending());
    }
    // saved once more on the connection that came back: the same rows
    setqty(1);
    ASSERT_TRUE(doc->save()) << why();
    EXPECT_EQ(left().substr(0, 8), "1/1/1/1/");
    EXPECT_EQ(stockleft(), "39");
    EXPECT_TRUE(balancedentry(raw(), id));
}

// The invoices' count kept by their saves and deletes: after each the list's
// total and page count are those of a count(*) of the invoices, of every
// division and of each; a deadlock on the count's row is saved again once.
TEST_F(SalesFault, TheListsPageCountFollowsEverySaveEditAndDelete)
{
    raw().exec("insert into division (id,description,isgroup,frmsalesid,salesidno,retainedearningacc,"
               "exchangerateacc) values ('BR','Branch',0,'BR-%0:4.4d',7,'31.002','42.004')");
    for (const char *place : {"'BR',''", "'BR','WH'"})
        raw().exec(std::string("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                               "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('PUR2',"
                               "now()-interval 2 day,") +
                   place + ",'','P1','',40,0,600,'PUR2','2026010100000002',1)");
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053024"), true}});
    QString first, second;
    const auto id = [this] { return doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString(); };
    const auto refuseonce = [this](const QByteArray &start) {
        auto done = std::make_shared<bool>(false);
        hook([this, done, start](const QByteArray &sql) {
            if (*done || !sql.startsWith(start))
                return;
            *done = true;
            throw kit::emysqlerror(&conn, QStringLiteral("Error executing query: Deadlock found"),
                                   QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
                                   1213, QStringLiteral("40001"));
        });
    };
    struct Step {
        const char *name;
        std::function<void()> run;
        int all, ho, br;
    };
    const Step steps[] = {
        {"a new invoice", [&] { document(); ASSERT_TRUE(doc->save()) << why(); first = id(); }, 1, 1, 0},
        {"another, its count's row refused once as a deadlock",
         [&] {
             document();
             refuseonce("insert into documentcount");
             const quint64 retries = kit::saveretries();
             ASSERT_TRUE(doc->save()) << why();
             hook(nullptr);
             EXPECT_EQ(kit::saveretries() - retries, 1u);
             second = id();
         },
         2, 2, 0},
        {"edited in its division", [&] { setqty(2); ASSERT_TRUE(doc->save()) << why(); }, 2, 2, 0},
        {"moved to another division",
         [&] {
             doc->startedit();
             doc->sqlsales->edit();
             ASSERT_EQ(doc->choosedivision(QStringLiteral("BR")), tentry::ok) << why();
             ASSERT_TRUE(doc->save()) << why();
             EXPECT_EQ(raw().value("select division from sales where salesid='" + s(second) + "'"), "BR");
         },
         2, 1, 1},
        {"the moved one deleted", [&] { ASSERT_TRUE(remove()) << why(); }, 1, 1, 0},
        {"the first deleted",
         [&] {
             ASSERT_TRUE(doc->sqlsales->locate(QStringLiteral("salesid"), first));
             ASSERT_TRUE(remove()) << why();
         },
         0, 0, 0},
    };
    for (const Step &k : steps) {
        SCOPED_TRACE(k.name);
        k.run();
        EXPECT_EQ(listed(), invoices(k.all));
        EXPECT_EQ(listed("HO"), invoices(k.ho));
        EXPECT_EQ(listed("BR"), invoices(k.br));
        EXPECT_EQ(ztest::keptcountsdiffering(raw()), std::vector<std::string>{});
    }
    // a user who sees only his own documents is counted by the count query
    rights_[QStringLiteral("053002")] = false;
    EXPECT_EQ(doc->countsql().indexOf(QStringLiteral("documentcount")), -1) << s(doc->countsql());
}

TEST_F(SalesFault, AnEditWhoseCommitAnswerIsLostIsToldAsSavedOnceAndReadAgain)
{
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053024"), true}});
    document();
    ASSERT_TRUE(doc->save()) << why();
    const std::string id = s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
    ASSERT_EQ(stockleft(), "37");

    // the saved invoice edited: 5 instead of 3
    doc->startedit();
    doc->sqlsalesdetail->first();
    doc->sqlsalesdetail->edit();
    doc->enterqty(5, true);
    ASSERT_TRUE(doc->postline()) << why();
    const unsigned long thread = conn.threadId();
    doc->savestep = [&](const char *step) {
        if (std::string(step) != "commit")
            return;
        // the commit reaches the server, the connection goes before its answer
        conn.executeDirect(QStringLiteral("COMMIT"));
        raw().exec("kill " + std::to_string(thread));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    bool saved = false;
    EXPECT_NO_THROW(saved = doc->save());
    doc->savestep = nullptr;
    ASSERT_TRUE(saved) << why();
    EXPECT_EQ(s(doc->message()), "str_savedconnectionlost");
    // in once: the lines, stock rows and journal replaced, not added
    EXPECT_EQ(left().substr(0, 8), "1/1/1/1/");
    EXPECT_EQ(stockleft(), "35");
    EXPECT_EQ(raw().value("select salesqty+0 from salesdetail"), "5");
    EXPECT_TRUE(balancedentry(raw(), id));
    const std::string journal = raw().value("select count(*) from journaltrans");

    // read again as the server has it: nothing pending, the same number
    EXPECT_FALSE(doc->sqlsales->updatesPending());
    EXPECT_FALSE(doc->sqlsalesdetail->updatesPending());
    EXPECT_FALSE(doc->sqlpaymentdetail->updatesPending());
    EXPECT_EQ(s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString()), id);
    ASSERT_EQ(doc->sqlsalesdetail->recordCount(), 1);
    EXPECT_DOUBLE_EQ(doc->sqlsalesdetail->fieldByName(QStringLiteral("salesqty"))->asFloat(), 5);
    EXPECT_EQ(doc->sqlpaymentdetail->recordCount(), 1);

    // saved once more (reconnected by itself): the same rows, no second copy
    doc->startedit();
    ASSERT_TRUE(doc->save()) << why();
    EXPECT_EQ(s(doc->message()), "");
    EXPECT_EQ(left().substr(0, 8), "1/1/1/1/");
    EXPECT_EQ(stockleft(), "35");
    EXPECT_EQ(raw().value("select count(*) from journaltrans"), journal);
    EXPECT_TRUE(balancedentry(raw(), id));
    ASSERT_TRUE(remove()) << why();
    EXPECT_EQ(left(), "0/0/0/0/0");
    EXPECT_EQ(stockleft(), "40");
}

// Once an invoice holds its products, its writes wait and go to the server
// with its commit in one message, new or edited; nothing waits before the
// lock or after the save, and the rows are those of a save sent one by one.
TEST_F(SalesFault, TheWritesAfterTheProductsLockGoWithTheCommit)
{
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053024"), true}});
    document();
    // the lots and the count (an edit's stock rows, lines' cost and journal
    // as well: a new invoice's rows and journal go before the lock): the
    // last finds the others waiting (an edit reads its lots after giving its
    // rows back, and what it sent before goes with that read)
    const struct {
        double qty; // 0: the new invoice of 3
        int waiting;
    } saves[] = {{0, 2}, {2, 2}};
    for (const auto &[qty, waiting] : saves) {
        SCOPED_TRACE(qty > 0 ? "edited" : "new");
        if (qty > 0)
            setqty(qty);
        bool locked = false;
        int beforelock = 0, most = 0;
        hook([&](const QByteArray &sql) {
            const int waiting = kit::writeswaiting(conn);
            if (!locked)
                beforelock += waiting;
            locked = locked || (sql.contains(" for update") && sql.contains(" from product"));
            most = std::max(most, waiting);
        });
        ASSERT_TRUE(doc->save()) << why();
        hook(nullptr);
        EXPECT_TRUE(locked);
        EXPECT_EQ(beforelock, 0);
        EXPECT_GE(most, waiting);
        EXPECT_EQ(kit::writeswaiting(conn), 0);
        const std::string id = s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
        EXPECT_EQ(left().substr(0, 8), "1/1/1/1/");
        EXPECT_EQ(stockleft(), qty > 0 ? "38" : "37");
        EXPECT_EQ(raw().value("select round(cogs) from salesdetail"), qty > 0 ? "1200" : "1800");
        EXPECT_TRUE(balancedentry(raw(), id));
        EXPECT_EQ(listed(), invoices(1));
    }
}

// A new invoice's lines go out with their cost as its lots stand before
// the lock; under the lock a line is costed and written again only where
// another save took its lot meanwhile, at the cost of the lots it takes then.
TEST_F(SalesFault, ALineIsWrittenAgainUnderTheLockOnlyWhenAnotherSaveTookItsLotMeanwhile)
{
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype) values ('PUR2',now()-interval 1 day,'HO',"
               "'WH','','P1','',40,0,900,'PUR2','2026010200000001',1)");
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053024"), true}});
    const struct {
        int takenmeanwhile; // of the older lot, by another save just before the lock
        const char *cost;   // of the line of 3
        bool writtenagain;
        const char *left;   // of the older lot, the newer one
    } saves[] = {{0, "1800", false, "37/40"}, {36, "2400", true, "0/38"}};
    for (const auto &[taken, cost, again, lotsleft] : saves) {
        SCOPED_TRACE(taken);
        document();
        bool other = taken > 0, written = false;
        hook([&](const QByteArray &sql) {
            if (other && sql.contains(" for update") && sql.contains(" from product")) {
                other = false;
                raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                           "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('OTHER',"
                           "now()-interval 1 hour,'HO','WH','','P1','',0," + std::to_string(taken) +
                           ",600,'PUR1','2026010100000001',2)");
            }
            written = written || sql.simplified().startsWith("update salesdetail set cogs");
        });
        ASSERT_TRUE(doc->save()) << why();
        hook(nullptr);
        EXPECT_EQ(written, again);
        const std::string id = s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
        EXPECT_EQ(raw().value("select round(cogs) from salesdetail where salesid='" + id + "'"), cost);
        EXPECT_EQ(raw().value("select round(sum(invout*invvalue)) from inventory where transid='" + id + "'"), cost);
        EXPECT_EQ(raw().value("select concat(round(sum(if(reference='PUR1',invin-invout,0))),'/',"
                              "round(sum(if(reference='PUR2',invin-invout,0)))) from inventory"),
                  lotsleft);
        EXPECT_TRUE(balancedentry(raw(), id));
    }
}

// What placements at customers hold is read under the products' lock, in
// the message that takes it: a placement another clerk saves just before
// the lock leaves its goods for its own sale, and the invoice waits for
// nothing more before its writes and commit.
// A new invoice's stock rows go out before the lock, as its lots stood
// then (with the expiry of the lot they take from, as the lots' read gave
// it); under the lock they stand where its lines take the same lots, and
// from the first line another save moved onto another lot meanwhile they
// are written again: the rows, the lines' cost and the lots as if all were
// written under the lock.
TEST_F(SalesFault, StockRowsWrittenBeforeTheLockAreWrittenAgainFromTheFirstLineMovedMeanwhile)
{
    raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
               "invout,invvalue,reference,datereference,transtype,expireddate) values ('PUR2',now()-interval 1 day,"
               "'HO','WH','','P1','',40,0,900,'PUR2','2026010200000001',1,null),('PUR3',now()-interval 1 day,'HO',"
               "'WH','','P2','',20,0,2000,'PUR3','2026010200000002',1,'2031-06-30')");
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053024"), true}});
    const struct {
        bool p2first;       // the line of 2 of P2 before the line of 3 of P1
        int takenmeanwhile; // of P1's older lot (40 at 600), just before the lock
        const char *rows;   // the invoice's, in the order written
        const char *cogs;   // of its lines
        bool writtenagain;  // stock rows sent after the lock
    } saves[] = {
        {false, 0, "P1 PUR1 3@600,P2 PUR3 2@2000 2031-06-30", "1800,4000", false},
        // the older lot still covers the line: its rows stand
        {false, 1, "P1 PUR1 3@600,P2 PUR3 2@2000 2031-06-30", "1800,4000", false},
        {false, 38, "P1 PUR1 2@600,P1 PUR2 1@900,P2 PUR3 2@2000 2031-06-30", "2100,4000", true},
        // the line before the one moved keeps its row
        {true, 38, "P2 PUR3 2@2000 2031-06-30,P1 PUR1 2@600,P1 PUR2 1@900", "4000,2100", true},
    };
    int n = 0;
    for (const auto &[p2first, taken, rows, cogs, again] : saves) {
        SCOPED_TRACE(std::to_string(taken) + (p2first ? " P2 first" : ""));
        raw().exec("delete from inventory where transid like 'OTHER%'");
        startdocument();
        if (p2first)
            addline("P2", 2);
        addline("P1", 3);
        if (!p2first)
            addline("P2", 2);
        doc->getsummary();
        const std::string other = "OTHER" + std::to_string(++n);
        bool before = taken > 0, locked = false, written = false, expiryread = false;
        int early = 0; // stock statements before the lock
        hook([&](const QByteArray &sql) {
            const bool lock = sql.contains(" for update") && sql.contains(" from product");
            if (lock && before) {
                before = false;
                raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                           "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('" + other +
                           "',now()-interval 1 hour,'HO','WH','','P1','',0," + std::to_string(taken) +
                           ",600,'PUR1','2026010100000001',2)");
            }
            locked = locked || lock;
            const QByteArray text = sql.simplified();
            const bool stock = text.startsWith("insert into inventory") || text.startsWith("delete from inventory");
            early += stock && !locked ? 1 : 0;
            written = written || (stock && locked);
            expiryread = expiryread || text.contains("min(expireddate) from inventory");
        });
        ASSERT_TRUE(doc->save()) << why();
        hook(nullptr);
        EXPECT_EQ(early, 1) << "the rows in one statement";
        EXPECT_EQ(written, again);
        EXPECT_FALSE(expiryread) << "the lots' reads gave their expiry";
        const std::string id = s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
        EXPECT_EQ(raw().value("select group_concat(concat(productid,' ',reference,' ',round(invout),'@',"
                              "round(invvalue),coalesce(concat(' ',expireddate),'')) order by id) from inventory "
                              "where transid='" + id + "'"),
                  rows);
        EXPECT_EQ(raw().value("select group_concat(round(cogs) order by transid) from salesdetail where salesid='" +
                              id + "'"),
                  cogs);
        EXPECT_TRUE(balancedentry(raw(), id));
        ASSERT_TRUE(remove()) << why();
    }
}

// A new invoice's journal goes out before the lock too, as the lots read
// then give it. Under the lock nothing of it is sent while its lines take
// the same lots; where another save moved a line onto a lot of another value
// meanwhile, the amounts that differ are written again, and where onto a
// consigned lot (other accounts), the lines: the journal, the lines' cost
// and the stock as if all were written under the lock.
TEST_F(SalesFault, JournalWrittenBeforeTheLockFollowsTheLotsItsLinesTakeUnderTheLock)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into supplier (id,name,payableacc,rewardacc,isactive) values ('S9','Consignor','21.001','',1)");
    raw().exec("set foreign_key_checks=1");
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053024"), true}});
    const struct {
        int taken;          // of P1's older lot (40 at 600), just before the lock
        int nexttype;       // the code of P1's next lot (40 at 900): 1 bought, 19 consigned
        const char *after;  // journal statements after the lock
        const char *cogs;   // of the line of 3 of P1
        const char *journal; // account debit/credit: cash and receivable, inventory, payable, tax, sales,
                             // consignment revenue, cost of goods
    } saves[] = {
        {0, 1, "", "1800", "11.001 100/0,12.001 3230/0,13.001 0/1800,21.002 0/330,41.001 0/3000,51.001 1800/0"},
        // the older lot still covers the line
        {1, 1, "", "1800", "11.001 100/0,12.001 3230/0,13.001 0/1800,21.002 0/330,41.001 0/3000,51.001 1800/0"},
        // 2 at 600 and 1 at 900
        {38, 1, "update", "2100", "11.001 100/0,12.001 3230/0,13.001 0/2100,21.002 0/330,41.001 0/3000,51.001 2100/0"},
        // the piece at 900 the consignor's: a third of the revenue his, his 900 owed
        {38, 19, "delete,insert", "2100",
         "11.001 100/0,12.001 3230/0,13.001 0/1200,21.001 0/900,21.002 0/330,41.001 0/2000,41.005 0/100,51.001 1200/0"},
    };
    int n = 0;
    for (const auto &[taken, nexttype, after, cogs, journal] : saves) {
        SCOPED_TRACE(std::to_string(taken) + " taken, next lot of code " + std::to_string(nexttype));
        raw().exec("delete from inventory where transid like 'OTHER%' or transid='PUR2'");
        raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,snproduct,invin,"
                   "invout,invvalue,reference,datereference,transtype) values ('PUR2',now()-interval 1 day,'HO','WH',"
                   "'S9','P1','',40,0,900,'PUR2','2026010200000001'," + std::to_string(nexttype) + ")");
        document();
        const std::string other = "OTHER" + std::to_string(++n);
        bool before = taken > 0, locked = false;
        int early = 0; // journal statements before the lock
        std::vector<std::string> late;
        hook([&](const QByteArray &sql) {
            const bool lock = sql.contains(" for update") && sql.contains(" from product");
            if (lock && before) {
                before = false;
                raw().exec("insert into inventory (transid,transdate,division,departement,supplier,productid,"
                           "snproduct,invin,invout,invvalue,reference,datereference,transtype) values ('" + other +
                           "',now()-interval 1 hour,'HO','WH','','P1','',0," + std::to_string(taken) +
                           ",600,'PUR1','2026010100000001',2)");
            }
            locked = locked || lock;
            const QByteArray text = sql.simplified();
            if (!text.contains(" journaltrans "))
                return;
            if (!locked)
                early += text.startsWith("insert into journaltrans") ? 1 : 0;
            else if (!text.startsWith("select"))
                late.push_back(text.split(' ').value(0).toStdString());
        });
        ASSERT_TRUE(doc->save()) << why();
        hook(nullptr);
        EXPECT_EQ(early, 1);
        std::string sent;
        for (const std::string &w : late)
            sent += (sent.empty() ? "" : ",") + w;
        EXPECT_EQ(sent, after);
        const std::string id = s(doc->sqlsales->fieldByName(QStringLiteral("salesid"))->asString());
        EXPECT_EQ(raw().value("select round(cogs) from salesdetail where salesid='" + id + "'"), cogs);
        EXPECT_EQ(raw().value("select round(sum(invout*invvalue)) from inventory where transid='" + id + "'"), cogs);
        EXPECT_EQ(raw().value("select group_concat(concat(accountid,' ',round(debit),'/',round(credit)) order by "
                              "accountid) from journaltrans where jtid='" + id + "'"),
                  journal);
        EXPECT_EQ(raw().value("select count(*) from journaltrans where jtid='" + id + "' and (memo<>'" +
                              raw().value("select memo from journaltrans where jtid='" + id + "' limit 1") +
                              "' or approved<>1 or division<>'HO')"),
                  "0");
        EXPECT_TRUE(balancedentry(raw(), id));
        ASSERT_TRUE(remove()) << why();
    }
}

TEST_F(SalesFault, GoodsPlacedJustBeforeTheLockAreLeftForTheirOwnSale)
{
    open(1, false, {{QStringLiteral("053018"), true}, {QStringLiteral("053024"), true}});
    const struct {
        int placed; // of the 40 of P1, by a placement saved just before the lock
        bool saved;
        const char *left;
    } saves[] = {{38, false, "40"}, {37, true, "37"}, {0, true, "34"}};
    int n = 0;
    for (const auto &[placed, saved, stock] : saves) {
        SCOPED_TRACE(placed);
        document();
        bool before = placed > 0;
        int locks = 0;
        std::vector<std::string> afterlock;
        hook([&](const QByteArray &sql) {
            const bool lock = sql.contains(" for update") && sql.contains(" from product");
            if (lock && before) {
                before = false;
                const std::string id = "SC" + std::to_string(++n);
                raw().exec("insert into salesconsign (salesid,salesidref,salesdate,kind,customerid,division,"
                           "paidinfull) values ('" + id + "','" + id + "',curdate(),0,'C1','HO',0)");
                raw().exec("insert into salesconsigndetail (salesid,salesidref,productid,salesconsignqty,unit,price,"
                           "departement) values ('" + id + "','" + id + "','P1'," + std::to_string(placed) +
                           ",'PCS',1000,'WH')");
            }
            // what goes to the server after the lock but the held-back writes
            const QByteArray word = sql.simplified().split(' ').value(0).toLower();
            if (locks > 0 && word != "insert" && word != "update" && word != "delete")
                afterlock.push_back(word.toStdString());
            locks += lock ? 1 : 0;
        });
        EXPECT_EQ(doc->save(), saved) << why();
        hook(nullptr);
        EXPECT_EQ(locks, 1);
        if (saved)
            EXPECT_EQ(afterlock, std::vector<std::string>{"commit"}); // the writes go with it
        EXPECT_EQ(stockleft(), stock);
        raw().exec("delete from salesconsigndetail");
        raw().exec("delete from salesconsign");
    }
}

} // namespace
