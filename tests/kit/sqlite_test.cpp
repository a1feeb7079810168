/*
 * Runs the SQLite wrapper against real files in a temporary directory: values, named parameters,
 * error texts, transactions, locks and lifetimes. The usual path is prepare, bind, step, read the
 * columns, then reset before the next use. Parameters count from 1 and columns from 0. Failures
 * arrive as SqliteError, whose text starts with the file name. The last test changes the library
 * names for the whole process and has to put them back.
 */
#include "kit/db/sqlite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

namespace {

using kit::SqliteDatabase;
using kit::SqliteError;
using kit::SqliteOpenMode;
using kit::SqliteStatement;
using kit::SqliteType;

class Sqlite : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a directory
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Only builds the name; the file appears when a test opens it in Create mode or writes it
    // itself.
    std::string path(const char *name) const { return dir_.filePath(name).toStdString(); }

    // Runs f, expects SqliteError and returns its text.
    template <class F> std::string errorOf(F f)
    {
        // Only SqliteError is caught. Another exception passes through and fails the test under
        // its own name.
        try {
            f();
        } catch (const SqliteError &e) {
            EXPECT_FALSE(e.fileName().empty());
            return e.what();
        }
        // Reached only when f returned normally. The empty text returned next then differs from
        // the expected message too.
        ADD_FAILURE() << "expected SqliteError";
        return {};
    }

    QTemporaryDir dir_;
};

TEST_F(Sqlite, EveryTypeRoundTripsThroughAFile)
{
    const std::string file = path("round.db");
    const std::string text = "Caf\xC3\xA9 \xE2\x80\x94 it's; \"q\"";
    // The length is given because the constructor would otherwise stop at the zero byte and keep
    // only "a". The value shows that text is stored by its length.
    const std::string withZero("a\0b", 3);
    const std::vector<std::uint8_t> blob = {0x00, 0x01, 0xAB, 0xFF};
    {
        SqliteDatabase db(file, SqliteOpenMode::Create);
        db.execute("create table t (id integer primary key, i integer, d real, s "
                   "text, b blob);"
                   "create table u (x);");
        SqliteStatement ins = db.prepare("insert into t (i, d, s, b) values (?, ?, ?, ?)");
        const struct {
            std::int64_t i;
            double d;
            std::string s;
            std::vector<std::uint8_t> b;
        } rows[] = {{std::numeric_limits<std::int64_t>::min(), -1.5e300, text, blob},
                    {std::numeric_limits<std::int64_t>::max(), 0.1, "", {}},
                    {0, 12.5, withZero, {0x7F}}};
        // One prepared insert serves the three rows, which hold the smallest and largest integer,
        // empty text and blob, and a text with a zero byte inside.
        for (const auto &r : rows) {
            ins.bindInt64(1, r.i);
            ins.bindDouble(2, r.d);
            ins.bindText(3, r.s);
            ins.bindBlob(4, r.b);
            EXPECT_FALSE(ins.step());
            // A statement that was stepped must be reset before values are bound again. The reset
            // keeps the old bindings, which is why the row of NULLs further down has to clear
            // them.
            ins.reset();
        }
        // A row of NULLs: cleared bindings are NULL.
        ins.clearBindings();
        EXPECT_FALSE(ins.step());
        // The three rows took the ids 1 to 3, so the row of NULLs gets 4. Reading by id below
        // therefore follows the order of insertion.
        EXPECT_EQ(db.lastInsertRowId(), 4);
        EXPECT_EQ(db.changes(), 1);
    }

    // The block above closed its statement and its database, so what is read here comes from the
    // file and not from the first connection.
    SqliteDatabase db(file, SqliteOpenMode::ReadOnly);
    SqliteStatement q = db.prepare("select i, d, s, b from t order by id");
    ASSERT_EQ(q.columnCount(), 4);
    EXPECT_EQ(q.columnName(2), "s");

    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnType(0), SqliteType::Integer);
    EXPECT_EQ(q.columnInt64(0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(q.columnType(1), SqliteType::Float);
    // Exact comparison is right here: SQLite stores a real as the same 8-byte double, so nothing
    // is rounded on the way.
    EXPECT_EQ(q.columnDouble(1), -1.5e300);
    EXPECT_EQ(q.columnType(2), SqliteType::Text);
    EXPECT_EQ(q.columnText(2), text);
    EXPECT_EQ(q.columnType(3), SqliteType::Blob);
    EXPECT_EQ(q.columnBlob(3), blob);

    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnInt64(0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(q.columnDouble(1), 0.1);
    // Empty text and blob stay empty values, not NULL.
    EXPECT_EQ(q.columnType(2), SqliteType::Text);
    EXPECT_EQ(q.columnText(2), "");
    EXPECT_EQ(q.columnType(3), SqliteType::Blob);
    EXPECT_TRUE(q.columnBlob(3).empty());

    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnText(2), withZero);

    ASSERT_TRUE(q.step());
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(q.isNull(c)) << c;
    // Reading a NULL as text or blob gives an empty value and raises nothing; only isNull and the
    // column type tell it from a real empty value.
    EXPECT_EQ(q.columnText(2), "");
    EXPECT_TRUE(q.columnBlob(3).empty());

    EXPECT_FALSE(q.step());
    // After the last row a reset runs the query again from its first row.
    q.reset();
    EXPECT_TRUE(q.step());
}

TEST_F(Sqlite, BindsByName)
{
    SqliteDatabase db(path("named.db"), SqliteOpenMode::Create);
    db.execute("create table strings (id text primary key, stringvalue text)");
    SqliteStatement ins = db.prepare("insert into strings values (:id, @value)");
    // The name is given with its prefix character, the same one as in the statement.
    ins.bindText(":id", "str_ok");
    ins.bindText("@value", "Baik");
    ins.step();
    ins.reset();
    ins.bindText(":id", "str_none");
    ins.bindNull("@value");
    ins.step();

    SqliteStatement q = db.prepare("select stringvalue from strings where id = $id and ?2 = 2");
    // $id comes first and has number 1, so ?2 is reached by its number. Bound to 2, its condition
    // holds for every row and does not change the result.
    q.bindInt64(2, 2);
    q.bindText("$id", "str_ok");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnText(0), "Baik");
    EXPECT_FALSE(q.step());
    q.reset();
    // Parameter 2 is not bound again, because its value survives the reset.
    q.bindText("$id", "str_none");
    ASSERT_TRUE(q.step());
    EXPECT_TRUE(q.isNull(0));
}

TEST_F(Sqlite, ErrorsRaiseWithTheMessageAndTheFileName)
{
    const std::string file = path("errors.db");
    const std::string garbage = path("garbage.lang");
    // The temporary stream is destroyed at the end of this statement, so the text is in the file
    // before SQLite opens it.
    std::ofstream(garbage) << "this is not a database, only some text that is long enough to be "
                              "read "
                              "as a header by the library when it looks at the first page";
    SqliteDatabase db(file, SqliteOpenMode::Create);
    db.execute("create table t (id integer primary key, s text not null)");

    // The cases share one database and run in this order. The row (1, 'a') that the failing
    // execute leaves behind is the one the later UNIQUE case collides with.
    const struct {
        const char *name;
        std::function<void()> run;
        std::string text;
    } cases[] = {
        {"missing file read-only", [&] { SqliteDatabase(path("none.db"), SqliteOpenMode::ReadOnly); },
         path("none.db") + ": unable to open database file"},
        {"missing file read-write", [&] { SqliteDatabase(path("none.db"), SqliteOpenMode::ReadWrite); },
         path("none.db") + ": unable to open database file"},
        {"not a database", [&] { SqliteDatabase(garbage, SqliteOpenMode::ReadOnly).execute("select * from captions"); },
         garbage + ": file is not a database"},
        {"syntax error in execute", [&] { db.execute("selec 1"); }, file + ": near \"selec\": syntax error"},
        {"second statement of execute fails",
         [&] { db.execute("insert into t values (1, 'a'); insert into nowhere values (1)"); },
         file + ": no such table: nowhere"},
        {"prepare of a missing table", [&] { db.prepare("select * from captions"); },
         file + ": no such table: captions"},
        {"prepare of two statements", [&] { db.prepare("select 1; select 2"); },
         file + ": more than one SQL statement in \"select 1; select 2\""},
        {"prepare of nothing", [&] { db.prepare(" -- nothing"); }, file + ": no SQL statement in \" -- nothing\""},
        {"constraint at step", [&] { db.prepare("insert into t values (1, 'again')").step(); },
         file + ": UNIQUE constraint failed: t.id"},
        {"not null at step",
         [&] {
             SqliteStatement s = db.prepare("insert into t values (2, ?)");
             s.bindNull(1);
             s.step();
         },
         file + ": NOT NULL constraint failed: t.s"},
        {"unknown parameter name", [&] { db.prepare("select :a").bindText(":b", "x"); },
         file + ": no parameter named :b"},
        {"parameter index out of range", [&] { db.prepare("select ?").bindInt64(2, 1); },
         file + ": column index out of range"},
        {"column before step", [&] { db.prepare("select 1").columnInt64(0); }, file + ": no row to read"},
        {"column out of range",
         [&] {
             SqliteStatement s = db.prepare("select 1");
             // With a row at hand the index itself is checked: the statement has column 0 only, so
             // 1 is out of range. Without the step the error would be that there is no row.
             s.step();
             s.columnText(1);
         },
         file + ": column index 1 out of range"},
        {"write to a read-only file",
         [&] { SqliteDatabase(file, SqliteOpenMode::ReadOnly).execute("insert into t values (3, 'c')"); },
         file + ": attempt to write a readonly database"},
        {"closed database",
         [&] {
             SqliteDatabase d(file, SqliteOpenMode::ReadOnly);
             d.close();
             d.execute("select 1");
         },
         file + ": database is not open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.run), c.text);
    }
    // The failing second statement left the first one done.
    SqliteStatement q = db.prepare("select count(*) from t");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnInt64(0), 1);
}

TEST_F(Sqlite, TransactionRollsBackUnlessCommitted)
{
    SqliteDatabase db(path("tx.db"), SqliteOpenMode::Create);
    db.execute("create table t (x integer)");
    // The statement lives only inside the call, so no unfinished read stays open between the
    // transactions.
    const auto count = [&] {
        SqliteStatement q = db.prepare("select count(*) from t");
        q.step();
        return q.columnInt64(0);
    };
    {
        // No commit follows, so leaving the block rolls the insert back.
        kit::SqliteTransaction tx(db);
        EXPECT_TRUE(db.inTransaction());
        db.execute("insert into t values (1)");
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 0);
    try {
        kit::SqliteTransaction tx(db);
        db.execute("insert into t values (1)");
        // This raises before the commit. The unwinding destroys the transaction, and the first
        // insert, which had succeeded, is undone with it.
        db.execute("insert into missing values (1)");
        tx.commit();
        ADD_FAILURE() << "expected SqliteError";
    } catch (const SqliteError &e) {
        EXPECT_EQ(e.fileName(), path("tx.db"));
    }
    EXPECT_EQ(count(), 0);
    {
        kit::SqliteTransaction tx(db);
        db.execute("insert into t values (1); insert into t values (2)");
        tx.commit();
    }
    EXPECT_EQ(count(), 2);
}

TEST_F(Sqlite, BusyTimeoutWaitsThenReportsTheLock)
{
    const std::string file = path("busy.db");
    SqliteDatabase writer(file, SqliteOpenMode::Create);
    writer.execute("create table t (x integer)");
    SqliteDatabase other(file, SqliteOpenMode::ReadWrite);
    other.setBusyTimeout(50);
    kit::SqliteTransaction tx(writer);
    writer.execute("insert into t values (1)");
    // The lock cannot go away during the wait, since its holder is on this same thread. The call
    // therefore gives up after about 50 milliseconds and reports the lock.
    EXPECT_EQ(errorOf([&] { other.execute("insert into t values (2)"); }), file + ": database is locked");
    tx.commit();
    // The refused connection stays usable: the same insert works once the writer has committed.
    other.execute("insert into t values (2)");
}

TEST_F(Sqlite, StatementOutlivesItsClosedDatabase)
{
    SqliteStatement q;
    {
        SqliteDatabase db(path("outlive.db"), SqliteOpenMode::Create);
        // The database object is destroyed at the end of this block while its statement lives on;
        // the statement must keep the connection it needs.
        q = db.prepare("select 42");
    }
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnInt64(0), 42);
}

TEST(SqliteApi, MissingLibraryIsReportedWithItsMessage)
{
    kit::setsqlitelibrarynames("libnosuchsqlite3.so.99");
    try {
        // The file does not exist either, but the missing library must be noticed first, so
        // LibraryError is expected and not SqliteError.
        SqliteDatabase db("/nonexistent/x.db", SqliteOpenMode::ReadOnly);
        ADD_FAILURE() << "expected LibraryError";
    } catch (const kit::LibraryError &e) {
        // rfind with position 0 tests for a prefix. The rest of the message comes from the
        // system's loader and varies.
        EXPECT_EQ(std::string(e.what()).rfind("Can not load Sqlite3 library. ", 0), 0u) << e.what();
    }
    // The names are tried as a list separated by colons. Restoring them lets later tests in this
    // process load the library again.
    kit::setsqlitelibrarynames("libsqlite3.so.0:libsqlite3.so");
    EXPECT_NO_THROW(kit::sqliteapi());
}

} // namespace
