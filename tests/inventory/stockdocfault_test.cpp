// A disassembly and a stock issue whose connection goes before any
// statement of their save or delete, in turn: whole or none, and the next
// attempt saves (or deletes) exactly once.
#include "finance/journalassert.h"
#include "inventory/engine/inventoryout.h"
#include "inventory/engine/productdisassemble.h"
#include "kit/db/field.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/statementhook.h"
#include "kit/db/sqlquery.h"
#include "tests/inventory/stockdocfixture.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

std::string s(const QString &q) { return q.toStdString(); }
QString Q(const char *t) { return QString::fromLatin1(t); }

// Holds the tools for breaking conn at a chosen statement. The damage is counted through raw(),
// not conn, so the checks keep working after conn has been cut off.
class StockDocFault : public ztest::StockDocDb {
protected:
    void SetUp() override
    {
        StockDocDb::SetUp();
        rights[Q("020010")] = true;
        // The transids start with PUR so that left() can leave these lots out of its stock count.
        // One BOX is worth 100 here, the amount the disassembly shares out over its lines.
        lot("BOX", "PUR1", "2026050100000001", 5, 100, "2026-04-01 08:00:00");
        lot("A", "PUR2", "2026050100000002", 10, 5, "2026-04-01 08:00:00");
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test with its hook still set. The hook holds this and may
        // hold references to the test's locals, so it has to go before the base closes conn.
        kit::setstatementhook(nullptr);
        StockDocDb::TearDown();
    }
    // Passes f only the statements of conn, compared by address; those of another connection are
    // neither recorded nor counted. An empty f, as from hook(nullptr), removes the hook.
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
    void killbefore(int nth)
    {
        // Read before anything is killed: a reconnect would get another thread id, and the kill is
        // meant for the session open now.
        const unsigned long thread = conn.threadId();
        // Shared because std::function copies its lambda: all copies must advance one counter. It
        // runs on past nth, so the kill happens once and a retry inside the same save is left
        // alone.
        auto sent = std::make_shared<int>(0);
        hook([this, nth, thread, sent](const QByteArray &) {
            if (++*sent != nth)
                return;
            raw().exec("kill " + std::to_string(thread));
            // KILL only marks the thread; the pause gives the server time to drop the connection
            // before the statement goes out.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    }
    // Gives the 1-based position of the first COMMIT, to compare directly with nth: START
    // TRANSACTION, INSERT, COMMIT gives 3. Without a COMMIT it gives -1, which the test's lower
    // bounds reject.
    static int commitof(const std::vector<QByteArray> &statements)
    {
        const auto c = std::find(statements.begin(), statements.end(), QByteArray("COMMIT"));
        return c == statements.end() ? -1 : static_cast<int>(c - statements.begin()) + 1;
    }
    // What a document leaves: its header, lines, stock rows and journal rows.
    std::string left(const char *header, const char *lines)
    {
        // Joins the four counts as header/lines/stock/journal, so one string comparison covers the
        // whole document; nothing stored reads "0/0/0/0".
        return value(std::string("select count(*) from ") + header) + "/" +
               value(std::string("select count(*) from ") + lines) + "/" +
               value("select count(*) from inventory where transid not like 'PUR%'") + "/" +
               value("select count(*) from journaltrans");
    }

    // The kinds of document: how one is entered, saved and deleted.
    struct tkind {
        const char *name;
        const char *header, *lines;
        // The module returned belongs to the fixture's doc. The next enter resets doc, so a
        // reference from an earlier round must not be used after it.
        std::function<tdocmodule &(StockDocFault &)> enter; // a new document, entered
        std::function<bool(tdocmodule &)> check;            // the window's checks before its save
        std::function<bool(tdocmodule &)> remove;           // the open document
    };
    static std::vector<tkind> kinds()
    {
        return {
            {
                "disassembly",
                "productdisassemble",
                "productdisassembledetail",
                [](StockDocFault &t) -> tdocmodule & {
                    auto &m = t.open<tproductdisassemblemodule>(productdisassemblemode);
                    m.openlists();
                    m.newdocument();
                    EXPECT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
                    EXPECT_EQ(m.entergroup(Q("BOX")), tdocentry::ok);
                    EXPECT_TRUE(m.entergroupqty(1));
                    // Two lines of 10 at 5 make 2 x 10 x 5 = 100, the value of the one BOX taken
                    // apart.
                    for (const char *p : {"A", "B"}) {
                        m.newline();
                        QString code = Q(p);
                        EXPECT_EQ(m.checkcomponent(code), tdocentry::ok);
                        m.sqldisassembledetail->fieldByName(Q("productid"))->setAsString(code);
                        EXPECT_EQ(m.entercomponent(code), tdocentry::ok);
                        EXPECT_TRUE(m.enterqty(10));
                        EXPECT_TRUE(m.entercogs(5));
                        EXPECT_TRUE(m.postline());
                    }
                    return m;
                },
                [](tdocmodule &d) { return dynamic_cast<tproductdisassemblemodule &>(d).checkbeforesave().isEmpty(); },
                [](tdocmodule &d) {
                    // The figures agree with what enter put in: one BOX, 10 + 10 = 20 pieces of
                    // components, and 20 x 5 = 100 in value. Change them together with the entry.
                    return d.deletedocument({Q("BOX"), Q("1"), Q("20"), Q("100")});
                },
            },
            {
                "stock issue",
                "inventoryout",
                "inventoryoutdetail",
                [](StockDocFault &t) -> tdocmodule & {
                    auto &m = t.open<tinventoryoutmodule>(inventoryoutmode);
                    m.openlists();
                    m.newdocument();
                    EXPECT_EQ(m.choosedivision(Q("HO")), tdocentry::ok);
                    m.sqlinventoryout->fieldByName(Q("accountid"))->setAsString(Q("61.001"));
                    m.newline();
                    QString code = Q("A");
                    EXPECT_EQ(m.checkproduct(code), tdocentry::ok);
                    m.sqlinventoryoutdetail->fieldByName(Q("productid"))->setAsString(code);
                    EXPECT_EQ(m.enterproduct(code), tdocentry::ok);
                    // Takes 4 of the 10 pieces in the lot of A, so the issue can be repeated only
                    // if each round gives its stock back.
                    EXPECT_TRUE(m.enterqty(4));
                    EXPECT_TRUE(m.postline());
                    return m;
                },
                [](tdocmodule &d) { return dynamic_cast<tinventoryoutmodule &>(d).checkbeforesave().isEmpty(); },
                [](tdocmodule &d) {
                    return d.deletedocument({Q("1"), Q("4")});
                },
            },
        };
    }
    static std::string key(tdocmodule &d) { return s(d.result().key()); }
    static QString idof(tdocmodule &d)
    {
        if (auto *m = dynamic_cast<tproductdisassemblemodule *>(&d))
            return m->transid();
        // The reference cast throws std::bad_cast for a module of neither kind, so a kind added to
        // kinds() needs its own branch here.
        return dynamic_cast<tinventoryoutmodule &>(d).transid();
    }
};

// An undisturbed save and delete first record their statements; then each position is replayed
// with the connection killed just before it. All rounds share one database, so each must end with
// nothing left of its document.
TEST_F(StockDocFault, TheConnectionLostBeforeEachStatementIsWholeOrNone)
{
    for (const tkind &k : kinds()) {
        SCOPED_TRACE(k.name);
        const std::string none = left(k.header, k.lines);
        ASSERT_EQ(none, "0/0/0/0");
        // the statements of one save and of one delete
        std::vector<QByteArray> save, remove;
        std::string saved;
        {
            tdocmodule &d = k.enter(*this);
            ASSERT_TRUE(k.check(d));
            // simplified() trims and collapses white space, which lets commitof() match COMMIT
            // exactly and keeps the trace texts on one line.
            hook([&](const QByteArray &sql) { save.push_back(sql.simplified()); });
            ASSERT_TRUE(d.save()) << key(d);
            saved = left(k.header, k.lines);
            hook([&](const QByteArray &sql) { remove.push_back(sql.simplified()); });
            ASSERT_TRUE(k.remove(d)) << key(d);
            hook(nullptr);
        }
        const int savecommit = commitof(save), deletecommit = commitof(remove);
        // Guards the loops below: a missing COMMIT or a very short recording would let them pass
        // while proving little.
        ASSERT_GT(savecommit, 5);
        ASSERT_GT(deletecommit, 3);
        ASSERT_EQ(left(k.header, k.lines), none);

        for (int nth = 1; nth <= static_cast<int>(save.size()); ++nth) {
            SCOPED_TRACE("save killed before " + std::to_string(nth) + ": " +
                         save[static_cast<size_t>(nth - 1)].left(80).toStdString());
            tdocmodule &d = k.enter(*this);
            ASSERT_TRUE(k.check(d));
            killbefore(nth);
            const bool stored = d.save();
            hook(nullptr);
            // A save that succeeds although START TRANSACTION was hit is expected to report
            // nothing, wherever that statement stands. Otherwise the position decides: with COMMIT
            // at 12, a stored save hit at 12 has an empty key, and one hit at 13 must say the
            // connection was lost after saving.
            const bool before = save[static_cast<size_t>(nth - 1)] == "START TRANSACTION";
            if (stored)
                EXPECT_EQ(key(d), nth > savecommit && !before ? "str_savedconnectionlost" : "");
            else
                EXPECT_EQ(key(d), "str_rollbackmsg");
            if (!stored) {
                // A refusal is allowed up to and including COMMIT. Past it the document is stored,
                // and reporting failure would invite a second save.
                EXPECT_LE(nth, savecommit);
                EXPECT_EQ(left(k.header, k.lines), none);
                ASSERT_TRUE(k.check(d));
                ASSERT_TRUE(d.save()) << key(d); // the entries were kept
            }
            // Holds for both paths, saved at once or on the retry: a document stored twice would
            // show a doubled header count.
            EXPECT_EQ(left(k.header, k.lines), saved);
            EXPECT_TRUE(ztest::balancedentry(raw(), s(idof(d))));
            ASSERT_TRUE(d.opendocument(idof(d)));
            ASSERT_TRUE(k.remove(d)) << key(d);
            // Stops the test here, since leftovers would spoil later rounds: three issues of 4
            // would already need 12 of the 10 pieces of A.
            ASSERT_EQ(left(k.header, k.lines), none);
        }
        for (int nth = 1; nth <= static_cast<int>(remove.size()); ++nth) {
            SCOPED_TRACE("delete killed before " + std::to_string(nth) + ": " +
                         remove[static_cast<size_t>(nth - 1)].left(80).toStdString());
            tdocmodule &d = k.enter(*this);
            ASSERT_TRUE(k.check(d) && d.save()) << key(d);
            const QString id = idof(d);
            ASSERT_TRUE(d.opendocument(id));
            // Set only after the document is open, so that nth counts from the first statement of
            // the delete, as in the recording.
            killbefore(nth);
            const bool deleted = k.remove(d);
            hook(nullptr);
            if (deleted && nth > deletecommit)
                EXPECT_EQ(key(d), "str_deletedconnectionlost");
            if (!deleted) {
                EXPECT_LE(nth, deletecommit);
                EXPECT_EQ(key(d), "str_rollbackmsg");
                EXPECT_EQ(left(k.header, k.lines), saved); // all of it still there
                // Unlike the repeated save, the repeated delete starts from a freshly opened
                // document.
                ASSERT_TRUE(d.opendocument(id));
                ASSERT_TRUE(k.remove(d)) << key(d);
            }
            EXPECT_EQ(left(k.header, k.lines), none);
        }
    }
}

} // namespace
