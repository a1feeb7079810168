/*
 * Runs the kit's datasets against a live database server and compares what they hold with what the
 * tables hold. A dataset opens a select, collects posted edits as pending changes and writes them
 * with applyUpdates, or at each post when auto apply is on. A save guard brackets several such
 * writes: commit makes them lasting, while leaving the guard without commit rolls back and returns
 * the changes to the datasets as pending. The tests work through conn and wtrans and check through
 * raw(), a session of its own that sees only committed rows.
 */
#include "dbfixture.h"
#include "kit/db/saveguard.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using kit::DataSetError;
using kit::SqlQuery;

// The tables are created without "if not exists", so a test has to start in a database that does
// not hold them yet.
class QueryTest : public ztest::ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        raw().exec("create table sales (id int not null auto_increment primary key,"
                   " salesid varchar(30) not null unique, customer varchar(100), total double)");
        // The unique pair of document and product is what several tests break on purpose to make a
        // save fail half-way.
        raw().exec("create table salesdetail (transid int not null auto_increment primary key,"
                   " salesid varchar(30) not null, productid varchar(30) not null, salesqty double,"
                   " unique key (salesid, productid))");
        raw().exec("create table product (id varchar(30) primary key, name varchar(100))");
        // Many tests count on exactly these three rows, and on two of the three names beginning
        // with "Pen".
        raw().exec("insert into product values ('P1','Pencil'),('P2','paper'),('P3','Pen')");
    }
};

TEST_F(QueryTest, ParametersWithQuotesBackslashesAndPercentAreBoundAsValues)
{
    // The values carry characters that have a meaning in SQL, in a format string or in the
    // parameter syntax. They must come back unchanged.
    const QStringList values = {QStringLiteral("O'Brien"),
                                QStringLiteral("back\\slash\\"),
                                QStringLiteral("100%"),
                                QStringLiteral("x' or '1'='1"),
                                QStringLiteral("semi;colon -- not a comment"),
                                QStringLiteral("%s %d :pother"),
                                QStringLiteral("quote \" and \\' both"),
                                QStringLiteral("Ünïcödé ✓")};
    SqlQuery ins(QStringLiteral("sqlins"), &conn);
    ins.setSql(QStringLiteral("insert into product (id, name) values (:pid, :pname)"));
    for (int i = 0; i < values.size(); ++i) {
        // One dataset is used for the whole loop: setting a parameter again replaces its value,
        // and the statement is run anew.
        ins.setParam(QStringLiteral("pid"), QStringLiteral("Q%1").arg(i));
        ins.setParam(QStringLiteral("pname"), values[i]);
        EXPECT_EQ(ins.execSql(), 1);
    }
    SqlQuery q(QStringLiteral("sqlfind"), &conn);
    q.setSql(QStringLiteral("select id, name from product where name=:pname"));
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        q.close();
        q.setParam(QStringLiteral("pname"), values[i]);
        q.open();
        // The value is now part of the condition. Were "x' or '1'='1" spliced in as SQL, the
        // condition would be true for more than the one row.
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.fieldByName(QStringLiteral("name"))->asString(), values[i]);
        EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asString(), QStringLiteral("Q%1").arg(i));
    }
    // ":pname" inside a quoted text is text, not a parameter
    SqlQuery lit(QStringLiteral("sqllit"), &conn);
    lit.setSql(QStringLiteral("select ':pname' as t, 'it''s' as u"));
    // The doubled quote in 'it''s' must not throw the scanner off either. With no parameter found,
    // the open below needs no value.
    EXPECT_EQ(lit.params().count(), 0);
    lit.open();
    EXPECT_EQ(lit.fieldByName(QStringLiteral("t"))->asString(), QStringLiteral(":pname"));
}

TEST_F(QueryTest, InListHelperQuotesEachValueAndAnEmptyListSelectsNothing)
{
    // The third value would list the whole table if its quotes were taken as SQL. Quoted as one
    // value it is only an id that no product has.
    struct Case {
        const char *name;
        QStringList ids;
        int rows;
    } cases[] = {
        {"empty", {}, 0},
        {"two", {QStringLiteral("P1"), QStringLiteral("P3")}, 2},
        {"hostile", {QStringLiteral("P1') or ('1'='1")}, 0},
    };
    // An empty list cannot be written as "in ()", which the server refuses as a syntax error, so a
    // condition that is false for every row takes its place.
    EXPECT_EQ(kit::sqlinlist(&conn, QStringLiteral("id"), QStringList()), QStringLiteral("1=0"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SqlQuery q(QStringLiteral("sqlpick"), &conn);
        q.setSql(QStringLiteral("select id from product where ") +
                 kit::sqlinlist(&conn, QStringLiteral("id"), c.ids));
        q.open();
        EXPECT_EQ(q.recordCount(), c.rows);
    }
}

// Under NO_BACKSLASH_ESCAPES the client escapes only the quote: a literal
// ending in a backslash must not make the parser take a later ":name" (or a
// "where" inside a literal) for part of the statement.
TEST_F(QueryTest, QuotesAreReadInTheSessionsModeAroundParameters)
{
    // The flag says whether a backslash escapes. Here it does not, so '\' is a complete text, :a
    // stands outside it and is a parameter, and ':b' is a text again.
    EXPECT_EQ(kit::parseSqlParams(QStringLiteral("select '\\' + :a + ':b'"), false).names(), QStringList{"a"});
    // Here the backslash escapes the quote, so the text runs on to the last quote and :a lies
    // inside it.
    EXPECT_EQ(kit::parseSqlParams(QStringLiteral("select '\\':a'"), true).names(), QStringList{});
    // The text '\' has to be closed correctly, or the where after it would be taken for part of a
    // text and not be found.
    EXPECT_EQ(kit::addWhereCondition(QStringLiteral("select '\\' as w from t where b=1"), QStringLiteral("a=1"), false),
              QStringLiteral("select '\\' as w from t where (a=1) and (b=1) "));
    for (const char *mode : {"", "NO_BACKSLASH_ESCAPES"}) {
        SCOPED_TRACE(mode);
        // The mode belongs to a session, so it is set through conn itself; setting it through
        // raw() would not touch the statements under test.
        conn.executeDirect(QStringLiteral("set session sql_mode='%1'").arg(QLatin1String(mode)));
        EXPECT_EQ(conn.backslashescapes(), *mode == 0);
        // Each case puts awkward names into the list and a telling value into the parameter. With
        // the name "P2\" and the parameter P2, no product has the name but one has the id, so just
        // P2 is listed. A misread quote would move :pid into or out of a text and change the rows
        // or break the statement.
        struct {
            QStringList hostile;  // values quoted into the statement
            QVariant pid;         // the bound parameter
            QStringList ids;      // the rows the statement may list
        } const cases[] = {
            {{QStringLiteral("\\"), QStringLiteral(":pid")}, QStringLiteral(") or 1=1 #"), {}},
            {{QStringLiteral("\\'"), QStringLiteral(":pid) or (1=1")}, QStringLiteral("P1"), {"P1"}},
            {{QStringLiteral("\\':pid")}, QStringLiteral(" union select id from product #"), {}},
            {{QStringLiteral("P2\\")}, QStringLiteral("P2"), {"P2"}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.hostile.join(QLatin1Char('|')).toStdString());
            SqlQuery q(QStringLiteral("sqlpick"), &conn);
            q.setSql(QStringLiteral("select id from product where (id=:pid or ") +
                     kit::sqlinlist(&conn, QStringLiteral("name"), c.hostile) + QStringLiteral(") order by id"));
            q.setParam(QStringLiteral("pid"), c.pid);
            q.open();
            QStringList ids;
            for (q.first(); !q.eof(); q.next())
                ids << q.field(0)->asString();
            EXPECT_EQ(ids, c.ids);
            // the bar's filter goes into the same statement's where clause
            q.close();
            // The filter brings a second :pid, which takes the value set before. It repeats the
            // condition already in the statement, so the number of rows must stay the same.
            q.setFilterText(kit::sqlinlist(&conn, QStringLiteral("name"), c.hostile) + QStringLiteral(" or id=:pid"));
            q.setFiltered(true);
            q.open();
            EXPECT_EQ(q.recordCount(), c.ids.size());
        }
    }
    // The session goes back to the server's default mode, so the change does not outlast the
    // test's own cases.
    conn.executeDirect(QStringLiteral("set session sql_mode=default"));
}

TEST_F(QueryTest, BadInputRaisesNamingDatasetAndField)
{
    SqlQuery q(QStringLiteral("sqlsales"), &conn, &wtrans);
    q.setSql(QStringLiteral("select * from sales where salesid=:psalesid"));
    // The cases build on one another and must stay in this order: the third opens the dataset, the
    // fourth puts it into insert mode, and the fifth cancels that to be browsing again.
    struct Case {
        const char *name;
        std::function<void()> run;
        const char *needle;
    } cases[] = {
        {"parameter without value", [&] { q.open(); }, "sqlsales: parameter 'psalesid' has no value"},
        {"unknown parameter", [&] { q.setParam(QStringLiteral("pnone"), 1); },
         "sqlsales: parameter 'pnone' not found"},
        {"unknown field", [&] {
             q.setParam(QStringLiteral("psalesid"), QStringLiteral("S1"));
             // The table is empty, but an open dataset has its fields even without a row, so the
             // wrong name is what fails.
             q.open();
             q.fieldByName(QStringLiteral("nosuch"));
         }, "sqlsales: field 'nosuch' not found"},
        {"type mismatch", [&] {
             q.append();
             // The text is refused when it is assigned, before a post or a write to the server.
             q.fieldByName(QStringLiteral("total"))->setValue(QStringLiteral("abc"));
         }, "sqlsales: field 'total': 'abc' is not a valid float value"},
        {"set while browsing", [&] {
             q.cancel();
             q.fieldByName(QStringLiteral("customer"))->setValue(QStringLiteral("x"));
         }, "sqlsales: dataset is not in edit or insert mode (field 'customer')"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no exception";
        } catch (const DataSetError &e) {
            // The two exception types have separate handlers with the same check: the whole
            // message must match, dataset and field names included.
            EXPECT_EQ(e.text(), QString::fromUtf8(c.needle));
        } catch (const kit::DatabaseError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.needle));
        }
    }
}

// A document save: the header and its lines applied under one guard.
struct Document {
    // Both datasets share the connection and the transaction, which is what lets one guard cover
    // the header and its lines.
    explicit Document(kit::tmysqlconnection &conn, kit::SqlTransaction &t)
        : header(QStringLiteral("sqlsales"), &conn, &t), lines(QStringLiteral("sqlsalesdetail"), &conn, &t)
    {
        header.setSql(QStringLiteral("select * from sales where salesid=:psalesid"));
        lines.setSql(QStringLiteral("select d.*, p.name as productname from salesdetail d"
                                    " left join product p on p.id=d.productid"
                                    " where d.salesid=:psalesid order by d.transid"));
        // The select joins product for productname, so the table to write to is named here.
        lines.setUpdateTable(QStringLiteral("salesdetail"));
        header.setParam(QStringLiteral("psalesid"), QStringLiteral("S1"));
        lines.setParam(QStringLiteral("psalesid"), QStringLiteral("S1"));
        // The parameters must have values before the open. In a database without a document S1
        // both datasets open empty.
        header.open();
        lines.open();
    }
    void addLine(const char *product, double qty)
    {
        lines.append();
        // Lines refer to the header by this text and not by its generated id, so they can be
        // filled in before the header is written.
        lines.fieldByName(QStringLiteral("salesid"))->setValue(QStringLiteral("S1"));
        lines.fieldByName(QStringLiteral("productid"))->setValue(QString::fromUtf8(product));
        lines.fieldByName(QStringLiteral("salesqty"))->setValue(qty);
        // The post only adds the line to the pending changes; the table does not change before
        // save.
        lines.post();
    }
    // false when the save failed (and was rolled back)
    bool save(kit::SqlTransaction &t, const std::function<void()> &between = {})
    {
        try {
            // The guard lives inside the try block, so on an exception its destructor has rolled
            // back and returned the changes before the handler runs.
            kit::SaveGuard guard(t);
            header.applyUpdates();
            if (between)
                between();
            lines.applyUpdates();
            // The commit comes after both writes. An exception in either one skips it, and the
            // header is then undone as well.
            guard.commit();
            return true;
        } catch (const kit::DatabaseError &e) {
            error = e.text();
            return false;
        }
    }
    SqlQuery header, lines;
    // Text of the last failed save. A later save that succeeds does not clear it.
    QString error;
};

TEST_F(QueryTest, FailedSaveRestoresPendingChangesAndLeavesTheDatabaseAsBefore)
{
    Document doc(conn, wtrans);
    doc.header.append();
    doc.header.fieldByName(QStringLiteral("salesid"))->setValue(QStringLiteral("S1"));
    doc.header.fieldByName(QStringLiteral("customer"))->setValue(QStringLiteral("C1"));
    doc.header.post();
    doc.addLine("P1", 2);
    doc.addLine("P2", 1);
    doc.addLine("P1", 5); // breaks the unique key half-way through the lines
    // The duplicate is accepted here, since only the server knows the unique key. It shows up at
    // the write.
    ASSERT_EQ(doc.lines.pendingCount(), 3);

    EXPECT_FALSE(doc.save(wtrans));
    EXPECT_TRUE(doc.error.contains(QStringLiteral("Duplicate entry"))) << doc.error.toStdString();
    // The connection still reports the error that caused the failure, although a rollback was sent
    // after it.
    EXPECT_TRUE(conn.getlasterrormessage().contains(QStringLiteral("Duplicate entry")));
    // The header and the first two lines had been accepted by the server before the third failed,
    // so zero rows here proves the rollback.
    EXPECT_EQ(raw().value("select count(*) from sales"), "0");
    EXPECT_EQ(raw().value("select count(*) from salesdetail"), "0");
    EXPECT_EQ(doc.header.pendingCount(), 1);
    EXPECT_EQ(doc.lines.pendingCount(), 3);
    EXPECT_TRUE(doc.header.fieldByName(QStringLiteral("id"))->isNull()); // insert id taken back

    // the user corrects the third line and saves again
    doc.lines.last();
    // The line was never stored, so editing it keeps it a pending insert with a corrected value
    // and does not turn it into an update.
    doc.lines.edit();
    doc.lines.fieldByName(QStringLiteral("productid"))->setValue(QStringLiteral("P3"));
    doc.lines.post();
    EXPECT_TRUE(doc.save(wtrans)) << doc.error.toStdString();
    EXPECT_FALSE(doc.header.updatesPending());
    EXPECT_FALSE(doc.lines.updatesPending());
    EXPECT_EQ(raw().value("select count(*) from sales"), "1");
    EXPECT_EQ(raw().column("select productid from salesdetail order by transid"),
              (std::vector<std::string>{"P1", "P2", "P3"}));
    // The insert gives the header its generated id without reading the document again.
    EXPECT_GT(doc.header.fieldByName(QStringLiteral("id"))->asInteger(), 0);
    // The joined name is not part of the insert, and the rows are not selected again, so the new
    // lines have it empty.
    EXPECT_EQ(doc.lines.fieldByName(QStringLiteral("productname"))->asString(), QStringLiteral(""));

    // edits and deletes of saved rows go the same way
    doc.lines.first();
    // The line P1 is deleted, which makes P2 the first one. Its quantity goes from 1 to 9.5, while
    // P3 keeps its 5.
    doc.lines.remove();
    doc.lines.first();
    doc.lines.edit();
    doc.lines.fieldByName(QStringLiteral("salesqty"))->setValue(9.5);
    doc.lines.post();
    EXPECT_TRUE(doc.save(wtrans)) << doc.error.toStdString();
    EXPECT_EQ(raw().column("select concat(productid,':',salesqty) from salesdetail order by transid"),
              (std::vector<std::string>{"P2:9.5", "P3:5"}));
}

// Lines inserted together and written together: one statement for the
// run, each line's key the one the table gave its row, whether the
// statement is generated or a text of the dataset's own; a run that fails
// writes nothing and gives its keys back; rows some with a key of their own
// and a text that is not one plain row go one by one, to the same rows.
TEST_F(QueryTest, InsertedRowsWrittenTogetherTakeTheKeysTheTableGaveThem)
{
    const struct {
        const char *what;
        const char *insertsql; // null: generated
        bool ownkey;           // the second line names its key
        int statements;        // inserts sent for the three lines
    } cases[] = {
        {"generated", nullptr, false, 1},
        {"own text", "insert into salesdetail (transid,salesid,productid,salesqty) values "
                     "(:transid,:salesid,:productid,:salesqty)",
         false, 1},
        {"a key of its own", nullptr, true, 3},
        {"a text not plain", "insert into salesdetail (transid,salesid,productid,salesqty) values "
                             "(:transid,:salesid,:productid,round(:salesqty,2))",
         false, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        raw().exec("delete from salesdetail");
        raw().exec("alter table salesdetail auto_increment=1");
        // The key 40 moves the table's counter on, so the new lines cannot get 1, 2 and 3. A key
        // that merely repeated the line's position would be noticed.
        raw().exec("insert into salesdetail (transid,salesid,productid,salesqty) values (40,'S0','P1',1)");
        raw().exec("delete from general_log");
        Document doc(conn, wtrans);
        // The header gets no row in this test, so a save writes the lines only.
        doc.lines.setBatchInserts(true);
        if (c.insertsql)
            doc.lines.setInsertSql(QString::fromUtf8(c.insertsql));
        doc.addLine("P1", 2);
        doc.addLine("P2", 1);
        if (c.ownkey) {
            // The line just posted is still the current one, so this gives the second line its
            // key.
            doc.lines.edit();
            doc.lines.fieldByName(QStringLiteral("transid"))->setValue(90);
            doc.lines.post();
        }
        // P2 occurs twice, so the first save must fail. Sent one by one, the two lines before it
        // had already been written and had their keys; they must lose them again.
        doc.addLine("P2", 3); // the same product twice: the unique key refuses the run
        conn.setChangeLog(true);
        EXPECT_FALSE(doc.save(wtrans));
        EXPECT_EQ(raw().value("select count(*) from salesdetail where salesid='S1'"), "0");
        EXPECT_EQ(doc.lines.pendingCount(), 3);
        doc.lines.first();
        // A key left over from the refused save would belong to no row, or later to another one.
        EXPECT_TRUE(doc.lines.fieldByName(QStringLiteral("transid"))->isNull()); // no key kept
        doc.lines.last();
        doc.lines.edit();
        doc.lines.fieldByName(QStringLiteral("productid"))->setValue(QStringLiteral("P3"));
        doc.lines.post();
        // The log is emptied between the two saves, so the count below covers the successful one
        // alone.
        raw().exec("delete from general_log");
        EXPECT_TRUE(doc.save(wtrans)) << doc.error.toStdString();
        conn.setChangeLog(false);
        EXPECT_FALSE(doc.lines.updatesPending());
        // The pattern matches the table name with or without backquotes, so it counts generated
        // statements and the test's own texts alike.
        EXPECT_EQ(raw().value("select count(*) from general_log where argument like 'insert into%salesdetail%'"),
                  std::to_string(c.statements));
        // each line's key is its row's
        std::vector<std::string> keys;
        // Key and product are joined into one text per line and compared with the same text read
        // from the table. That shows whether a key went to the wrong line, which comparing bare
        // keys would miss.
        for (doc.lines.first(); !doc.lines.eof(); doc.lines.next())
            keys.push_back(doc.lines.fieldByName(QStringLiteral("transid"))->asString().toStdString() + ":" +
                           doc.lines.fieldByName(QStringLiteral("productid"))->asString().toStdString());
        std::vector<std::string> rows =
            raw().column("select concat(transid,':',productid) from salesdetail where salesid='S1'");
        // Both lists are sorted because the select has no order and the lines need not stand in
        // key order.
        std::sort(keys.begin(), keys.end());
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(keys, rows);
        // With a key of its own, P2 has 90 and comes first. The refused save had already used 90
        // and moved the counter past it, and the rollback does not move it back, so P1 and P3 get
        // keys above 90.
        EXPECT_EQ(raw().column("select concat(productid,':',salesqty) from salesdetail where salesid='S1' order by "
                               "transid"),
                  c.ownkey ? (std::vector<std::string>{"P2:1", "P1:2", "P3:3"}) // 90, then past it
                           : (std::vector<std::string>{"P1:2", "P2:1", "P3:3"}));
    }
}

TEST_F(QueryTest, KilledConnectionDuringSaveReconnectsAndTheSaveFailsWithNothingWritten)
{
    Document doc(conn, wtrans);
    doc.header.append();
    doc.header.fieldByName(QStringLiteral("salesid"))->setValue(QStringLiteral("S1"));
    doc.header.post();
    doc.addLine("P1", 1);
    doc.addLine("P2", 2);
    // Taken before the save, both to tell the other session which connection to kill and to
    // recognise the new one afterwards.
    const unsigned long thread = conn.threadId();
    // The kill falls between the header and the lines. The header's insert is lost with its
    // session, so the save must fail and must not go on in the new session, which would store
    // lines without their header.
    EXPECT_FALSE(doc.save(wtrans, [&] { raw().exec("KILL CONNECTION " + std::to_string(thread)); }));
    EXPECT_TRUE(conn.connected());
    EXPECT_NE(conn.threadId(), thread);
    // The connect handler ran once for the first connection and once for the reconnect.
    EXPECT_EQ(afterconnects, 2);
    EXPECT_FALSE(doc.error.isEmpty());
    EXPECT_EQ(raw().value("select count(*) from sales"), "0");
    EXPECT_EQ(raw().value("select count(*) from salesdetail"), "0");
    // The changes are whole again, so the same save can simply be repeated on the new connection.
    EXPECT_EQ(doc.header.pendingCount(), 1);
    EXPECT_EQ(doc.lines.pendingCount(), 2);

    EXPECT_TRUE(doc.save(wtrans)) << doc.error.toStdString();
    EXPECT_EQ(raw().value("select count(*) from salesdetail"), "2");
}

TEST_F(QueryTest, ApplyAtOnceWritesEachPostAndDelete)
{
    SqlQuery q(QStringLiteral("sqlproduct"), &conn, &wtrans);
    q.setSql(QStringLiteral("select id, name from product order by id"));
    // With this on, post and remove write by themselves. The next setting commits each write,
    // which is why raw() sees it without a guard.
    q.setAutoApply(true);
    q.setAutoCommitRetaining(true);
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("id"))->setValue(QStringLiteral("P9"));
    q.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("Ink"));
    q.post();
    // Nothing may stay pending, or a later apply would insert the row a second time.
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(raw().value("select name from product where id='P9'"), "Ink");
    ASSERT_TRUE(q.locate(QStringLiteral("id"), QStringLiteral("P2")));
    q.remove();
    EXPECT_EQ(raw().value("select count(*) from product where id='P2'"), "0");
    // the key of an edited row is its old value
    ASSERT_TRUE(q.locate(QStringLiteral("id"), QStringLiteral("P1")));
    q.edit();
    q.fieldByName(QStringLiteral("id"))->setValue(QStringLiteral("P1b"));
    // The update looks for 'P1' and sets 'P1b'. Looking for the new value would find no row.
    q.post();
    EXPECT_EQ(raw().column("select id from product order by id"),
              (std::vector<std::string>{"P1b", "P3", "P9"}));
}

// The database refuses a write applied at once: a refused delete brings the
// row back into the list (it is still in the table); a refused new row stays
// with what was typed and is written at the next post once it is right.
TEST_F(QueryTest, ARefusedWriteAtOnceKeepsTheListTrueToTheTable)
{
    // InnoDB is named because the test depends on the foreign key being enforced.
    raw().exec("create table kinds (id varchar(10) primary key) engine=InnoDB");
    raw().exec("create table things (id varchar(10) primary key, kind varchar(10) not null,"
               " foreign key (kind) references kinds (id)) engine=InnoDB");
    raw().exec("insert into kinds values ('A'),('B')");
    // The row T1 uses kind A and leaves B unused, so deleting A is refused and deleting B is not.
    raw().exec("insert into things values ('T1','A')");
    SqlQuery q(QStringLiteral("sqlkinds"), &conn, &wtrans);
    q.setSql(QStringLiteral("select id from kinds order by id"));
    q.setAutoApply(true);
    q.setAutoCommitRetaining(true);
    q.open();
    ASSERT_TRUE(q.locate(QStringLiteral("id"), QStringLiteral("A")));
    EXPECT_THROW(q.remove(), kit::DatabaseError);
    EXPECT_EQ(q.recordCount(), 2);
    // The refused delete is dropped and not kept for later; otherwise the next write would try it
    // again.
    EXPECT_FALSE(q.updatesPending());
    // The row is back and is also the current row again.
    EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asString().toStdString(), "A");
    EXPECT_EQ(raw().value("select count(*) from kinds"), "2");
    ASSERT_TRUE(q.locate(QStringLiteral("id"), QStringLiteral("B")));
    q.remove(); // an unused kind goes
    EXPECT_EQ(raw().value("select count(*) from kinds"), "1");

    SqlQuery t(QStringLiteral("sqlthings"), &conn, &wtrans);
    t.setSql(QStringLiteral("select id, kind from things order by id"));
    t.setAutoApply(true);
    t.setAutoCommitRetaining(true);
    t.open();
    t.append();
    t.fieldByName(QStringLiteral("id"))->setValue(QStringLiteral("T2"));
    t.fieldByName(QStringLiteral("kind"))->setValue(QStringLiteral("Z"));
    // There is no kind Z, so the foreign key refuses the row.
    EXPECT_THROW(t.post(), kit::DatabaseError);
    // The count takes in T1 from the table and the refused T2, which exists only in the dataset.
    EXPECT_EQ(t.recordCount(), 2);
    ASSERT_TRUE(t.locate(QStringLiteral("id"), QStringLiteral("T2")));
    EXPECT_EQ(t.fieldByName(QStringLiteral("kind"))->asString().toStdString(), "Z");
    t.edit();
    t.fieldByName(QStringLiteral("kind"))->setValue(QStringLiteral("A"));
    // The table has no T2 yet, so this post must insert the row even though the user came to it by
    // edit.
    t.post();
    EXPECT_FALSE(t.updatesPending());
    EXPECT_EQ(raw().value("select kind from things where id='T2'"), "A");
}

TEST_F(QueryTest, ChangedOnlyUpdatesLeaveColumnsAnotherSessionWroteMeanwhile)
{
    raw().exec("create table counters (id varchar(10) primary key, description varchar(50), no bigint, fmt varchar(20))");
    raw().exec("insert into counters values ('HO','Head office',41,'A-%0:4.4d')");
    for (bool changedonly : {false, true}) {
        SCOPED_TRACE(changedonly ? "changed columns only" : "every column");
        // Puts the row back for the second round, so both rounds start from 41.
        raw().exec("update counters set description='Head office', no=41, fmt='A-%0:4.4d'");
        SqlQuery q(QStringLiteral("sqlcounters"), &conn, &wtrans);
        q.setSql(QStringLiteral("select id, description, no, fmt from counters"));
        q.setAutoApply(true);
        q.setAutoCommitRetaining(true);
        q.setUpdateChangedOnly(changedonly);
        q.open();
        // The dataset read 41 before this and still holds it, while the table now has 42.
        raw().exec("update counters set no=no+1"); // another workstation draws a number
        q.edit();
        q.fieldByName(QStringLiteral("description"))->setValue(QStringLiteral("Main"));
        q.fieldByName(QStringLiteral("fmt"))->clear(); // a value set to NULL is a change
        q.post();
        // Writing every column puts the old 41 back over the other session's 42. Writing the
        // changed ones leaves no alone, so 42 stays.
        EXPECT_EQ(raw().value("select concat(description,'/',no,'/',coalesce(fmt,'null')) from counters"),
                  changedonly ? "Main/42/null" : "Main/41/null");
        // A row whose values did not change writes nothing at all.
        q.edit();
        q.fieldByName(QStringLiteral("description"))->setValue(QStringLiteral("Main"));
        q.post();
        // Posting equal values must leave no change behind, with either setting.
        EXPECT_FALSE(q.updatesPending());
    }
}

// A new row that left a not-null column to the table's default is
// changed and saved again: the column keeps the default (it is not written
// as null); a column typed later, or cleared, is written.
TEST_F(QueryTest, AColumnANewRowLeftToTheTableIsNotWrittenAsNullLater)
{
    raw().exec("create table shelves (id varchar(10) primary key, name varchar(50) not null default '', "
               "code varchar(10) not null default 'X', note varchar(20))");
    SqlQuery q(QStringLiteral("sqlshelves"), &conn, &wtrans);
    q.setSql(QStringLiteral("select id, name, code, note from shelves order by id"));
    q.setAutoApply(true);
    q.setAutoCommitRetaining(true);
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("id"))->setValue(QStringLiteral("S1"));
    // Only id was given a value. The insert has to leave the other columns out so that the table
    // fills in its defaults.
    q.post();
    // concat_ws skips null arguments, so note goes through coalesce to be visible. "/X/null" reads
    // as an empty name, the code X and no note.
    EXPECT_EQ(raw().value("select concat_ws('/',name,code,coalesce(note,'null')) from shelves"), "/X/null");
    q.edit();
    q.fieldByName(QStringLiteral("note"))->setValue(QStringLiteral("top"));
    // name and code were not set in this dataset, and their defaults are the table's doing.
    // Writing them as null here would break the not-null columns.
    q.post();
    EXPECT_EQ(raw().value("select concat_ws('/',name,code,coalesce(note,'null')) from shelves"), "/X/top");
    q.edit();
    q.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("Front"));
    q.fieldByName(QStringLiteral("note"))->clear();
    // name is now written because the user typed it, and note is written as null because it was
    // cleared. code is still left to the table.
    q.post();
    EXPECT_EQ(raw().value("select concat_ws('/',name,code,coalesce(note,'null')) from shelves"), "Front/X/null");
}

TEST_F(QueryTest, AnEditLeavesTheServersUpdateStampToTheServer)
{
    raw().exec("create table stamped (id int primary key, name varchar(20), "
               "changed timestamp not null default current_timestamp on update current_timestamp, "
               "made timestamp not null default current_timestamp)");
    raw().exec("insert into stamped values (1,'a','2020-01-02 03:04:05','2020-01-02 03:04:05'),"
               "(2,'b','2020-01-02 03:04:05','2020-01-02 03:04:05')");
    for (bool changedonly : {false, true}) {
        SCOPED_TRACE(changedonly ? "changed columns only" : "every column");
        // Giving changed a value in the update keeps the server from stamping it, so the row
        // starts from the old date again in both rounds.
        raw().exec("update stamped set name='a',changed='2020-01-02 03:04:05',made='2020-01-02 03:04:05' where id=1");
        raw().exec("update stamped set changed='2020-01-02 03:04:05' where id=2");
        SqlQuery q(QStringLiteral("sqlstamped"), &conn, &wtrans);
        q.setSql(QStringLiteral("select id, name, changed, made from stamped order by id"));
        q.setAutoApply(true);
        q.setAutoCommitRetaining(true);
        q.setUpdateChangedOnly(changedonly);
        q.open();
        // Only a column with "on update" counts. made has a current_timestamp default too, but the
        // server does not touch it on an update.
        EXPECT_TRUE(q.fieldByName(QStringLiteral("changed"))->stampedOnUpdate());
        EXPECT_FALSE(q.fieldByName(QStringLiteral("made"))->stampedOnUpdate());
        // An edit of another column: the server stamps the row; the plain
        // timestamp keeps its value.
        q.edit();
        // Even when every column is written, changed has to be left out. Sending its old 2020
        // value would count as an explicit value and stop the server's own stamp.
        q.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("edited"));
        q.post();
        // The comparison gives 1 when the server has stamped the row, since the starting value
        // lies before 2021. The exact time cannot be known to the test.
        EXPECT_EQ(raw().value("select concat(name,'/',changed>'2021-01-01','/',made) from stamped where id=1"),
                  "edited/1/2020-01-02 03:04:05");
        // A stamp the user changes himself is written as given.
        q.next();
        q.edit();
        q.fieldByName(QStringLiteral("changed"))->setValue(QDateTime(QDate(2019, 5, 6), QTime(7, 8, 9)));
        q.post();
        // A value the user set goes into the statement, and an explicit value takes precedence
        // over the server's stamp.
        EXPECT_EQ(raw().value("select changed from stamped where id=2"), "2019-05-06 07:08:09");
    }
}

TEST_F(QueryTest, CustomWriteStatementsTakeFieldsOldValuesAndQueryParameters)
{
    raw().exec("insert into salesdetail (salesid, productid, salesqty) values ('S1','P1',1)");
    SqlQuery q(QStringLiteral("sqlsalesdetail"), &conn, &wtrans);
    q.setSql(QStringLiteral("select * from salesdetail where salesid=:psalesid"));
    q.setParam(QStringLiteral("psalesid"), QStringLiteral("S1"));
    // Three sources meet in one statement: :salesqty is the field's present value, :psalesid the
    // dataset's own parameter, and :old_transid the field's value before the edit.
    q.setUpdateSql(QStringLiteral("update salesdetail set salesqty=:salesqty, salesid=:psalesid"
                                  " where transid=:old_transid"));
    q.setDeleteSql(QStringLiteral("delete from salesdetail where transid=:transid"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("salesqty"))->setValue(4);
    q.post();
    // Auto apply is off here, so the post alone writes nothing. No guard is open, yet raw() sees
    // the new value straight after this call.
    q.applyUpdates();
    EXPECT_EQ(raw().value("select salesqty from salesdetail"), "4");
    q.remove();
    q.applyUpdates();
    EXPECT_EQ(raw().value("select count(*) from salesdetail"), "0");
}

TEST_F(QueryTest, ChangeLogHoldsTheAppliedStatementsWithTheirLiterals)
{
    conn.setChangeLog(true);
    SqlQuery q(QStringLiteral("sqlproduct"), &conn, &wtrans);
    q.setSql(QStringLiteral("select id, name from product where id=:pid"));
    q.setParam(QStringLiteral("pid"), QStringLiteral("P1"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("it's"));
    q.post();
    q.applyUpdates();
    // The logged text has the values in place of parameters, with the quote escaped as the session
    // needs it. id appears in the set list although only name changed, because every column is
    // written here. The select is not logged.
    EXPECT_EQ(raw().value("select argument from general_log"),
              "update `product` set `id`='P1', `name`='it\\'s' where `id`='P1'");
}

TEST_F(QueryTest, FilterTextGoesIntoTheWhereClause)
{
    // The old condition is put in parentheses: without them, "a=1 and b=2 or c=3" would let rows
    // with c=3 past the filter. The where inside the subselect is not mistaken for the outer one,
    // and a closing semicolon is dropped.
    struct Case {
        const char *sql;
        const char *expect;
    } cases[] = {
        {"select * from t", "select * from t where (a=1) "},
        {"select * from t where b=2 or c=3 order by x", "select * from t where (a=1) and (b=2 or c=3) order by x"},
        {"select * from t where b in (select b from u where c=1) limit 5",
         "select * from t where (a=1) and (b in (select b from u where c=1)) limit 5"},
        {"select * from t group by k;", "select * from t where (a=1) group by k"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(kit::addWhereCondition(QString::fromUtf8(c.sql), QStringLiteral("a=1")),
                  QString::fromUtf8(c.expect));
    }
    SqlQuery q(QStringLiteral("sqlproduct"), &conn);
    q.setSql(QStringLiteral("select id from product order by id"));
    q.setFilterText(QStringLiteral("name like 'Pen%'"));
    q.setFiltered(true);
    q.open();
    // Pencil and Pen match, paper does not. The condition had to go in before the order by.
    EXPECT_EQ(q.recordCount(), 2);
}

} // namespace

namespace {

// The variable belongs to the session, so it must be asked through the connection under test. The
// select reads no table and so opens no transaction of its own.
int inTransaction(kit::tmysqlconnection &conn)
{
    kit::SqlQuery q(QStringLiteral("sqltx"), &conn);
    q.setSql(QStringLiteral("select @@in_transaction as t"));
    q.open();
    return q.fieldByName(QStringLiteral("t"))->asInteger();
}

TEST_F(QueryTest, GuardCommitsAndALaterFailureReturnsOnlyItsOwnChanges)
{
    SqlQuery q(QStringLiteral("sqlproduct"), &conn, &wtrans);
    q.setSql(QStringLiteral("select id, name from product order by id"));
    q.open();
    {
        kit::SaveGuard save(wtrans);
        // The level counts the guards open on this transaction: 1 inside the guard, 0 after it.
        EXPECT_EQ(wtrans.level(), 1);
        q.first();
        q.edit();
        q.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("saved"));
        q.post();
        q.applyUpdates();
        save.commit();
    }
    EXPECT_EQ(wtrans.level(), 0);
    EXPECT_EQ(inTransaction(conn), 0); // the commit left no transaction open
    EXPECT_EQ(raw().value("select name from product where id='P1'"), "saved");
    {
        kit::SaveGuard save(wtrans);
        q.last();
        q.remove();
        q.applyUpdates();
        // Once applied, the delete is no longer pending, although it is not committed. Only the
        // rollback makes it pending again.
        EXPECT_FALSE(q.updatesPending());
        // leaving without commit: the delete comes back into the cache
    }
    EXPECT_EQ(q.pendingCount(), 1);
    // The dataset lists two rows because the returned delete still hides P3, while the table has
    // all three again.
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(raw().value("select count(*) from product"), "3");
    // The first guard had committed, so the rollback of the second does not reach its change.
    EXPECT_EQ(raw().value("select name from product where id='P1'"), "saved");
    q.cancelUpdates();
    // Giving up the pending delete brings the row back into the list.
    EXPECT_EQ(q.recordCount(), 3);
}

// A save made for each row of a larger unit (an import) joins the unit:
// only the outermost guard commits, a failing inner save gives back only
// its own part, and the outer rollback gives back everything.
TEST_F(QueryTest, AGuardInsideAnOpenGuardJoinsItAndOnlyTheOutermostCommits)
{
    SqlQuery q(QStringLiteral("sqlproduct"), &conn, &wtrans);
    q.setSql(QStringLiteral("select id, name from product order by id"));
    q.open();
    // Posts a new row into the dataset only; the callers decide when it is applied.
    auto add = [&](const char *id) {
        q.append();
        q.fieldByName(QStringLiteral("id"))->setValue(QString::fromLatin1(id));
        q.fieldByName(QStringLiteral("name"))->setValue(QStringLiteral("new"));
        q.post();
    };
    // The round that rolls back comes first. It leaves the table with three products, so the
    // second round can insert N1 and N2 again.
    for (bool outercommits : {false, true}) {
        SCOPED_TRACE(outercommits ? "outer commits" : "outer rolls back");
        {
            kit::SaveGuard outer(wtrans);
            EXPECT_FALSE(outer.joined());
            for (const char *id : {"N1", "N2"}) {
                kit::SaveGuard row(wtrans);
                EXPECT_TRUE(row.joined());
                EXPECT_EQ(row.level(), 2);
                add(id);
                q.applyUpdates();
                // At level 2 the commit only ends the inner guard and keeps its rows in the outer
                // unit.
                row.commit();
                EXPECT_EQ(wtrans.level(), 1); // nothing committed yet
            }
            {
                kit::SaveGuard row(wtrans);
                add("P1"); // the table has it
                // The exception is caught here, and the inner guard then ends without commit. That
                // must undo its own row only: N1 and N2 stay written in the open unit.
                EXPECT_THROW(q.applyUpdates(), kit::DatabaseError);
            }
            // only the failed row is back in the cache
            EXPECT_EQ(q.pendingCount(), 1);
            EXPECT_EQ(wtrans.level(), 1);
            // another transaction object on the connection may not start meanwhile
            kit::SqlTransaction other(&conn, QStringLiteral("wtrans2"));
            // One connection can hold one unit at a time, so a guard on a second transaction
            // object must be refused and not joined.
            EXPECT_THROW(kit::SaveGuard{other}, kit::DatabaseError);
            EXPECT_EQ(raw().value("select count(*) from product"), "3"); // not visible outside
            // Drops the failed P1, so that it is neither written later nor counted among the rows
            // returned by the outer rollback.
            q.cancelUpdates();
            if (outercommits)
                outer.commit();
        }
        EXPECT_EQ(wtrans.level(), 0);
        // The connection must know of no open unit afterwards, or the next guard would join one
        // that has ended.
        EXPECT_EQ(conn.openUnit(), nullptr);
        if (outercommits) {
            // Three products from the start plus N1 and N2.
            EXPECT_EQ(raw().value("select count(*) from product"), "5");
            EXPECT_FALSE(q.updatesPending());
        } else {
            EXPECT_EQ(raw().value("select count(*) from product"), "3");
            // the rows written under the outer guard wait in the cache again
            EXPECT_EQ(q.pendingCount(), 2);
            // Clears N1 and N2 from the dataset, so the second round does not apply them twice.
            q.cancelUpdates();
            EXPECT_EQ(q.recordCount(), 3);
        }
    }
}

} // namespace

namespace {

TEST_F(QueryTest, OpenDatasetOutlivesItsSession)
{
    SqlQuery q(QStringLiteral("sqlproduct"), &conn);
    q.setSql(QStringLiteral("select id, name from product order by id"));
    q.open();
    conn.close(); // a reconnect replaces the session the rows came from
    conn.open();
    // The move to the last row and the read happen after the old session has gone, so the rows
    // must not depend on it.
    q.last();
    EXPECT_EQ(q.fieldByName(QStringLiteral("name"))->asString(), QStringLiteral("Pen"));
    // Giving back the old result must work too, although its session no longer exists.
    q.close();
}

// Rows of a stored result are read from their text until something needs
// them as records (an edit, a delete, a sort); every read must give the
// same before and after, and bookmarks, search, old values and the cache of
// changes must treat both kinds of row alike.
// A statement opened again is bound to what its result is now: what
// changed between the two opens (the table, the key fields, the fields
// declared, how long texts are read) shows in the fields, and the rows
// are written through the keys of the second open.
TEST_F(QueryTest, AStatementOpenedAgainBindsToItsResultAsItIsNow)
{
    using kit::FieldType;
    struct Case {
        const char *name;
        std::function<void(SqlQuery &)> between;
        std::function<void(SqlQuery &)> check;
    } cases[] = {
        {"nothing changed", [](SqlQuery &) {},
         [](SqlQuery &q) {
             // The first case gives the values the others depart from: id is the key, qty an
             // integer, and code 10 characters long.
             EXPECT_TRUE(q.fieldByName(QStringLiteral("id"))->inKey());
             EXPECT_FALSE(q.fieldByName(QStringLiteral("code"))->inKey());
             EXPECT_EQ(q.fieldByName(QStringLiteral("qty"))->type(), FieldType::Integer);
             EXPECT_EQ(q.fieldByName(QStringLiteral("code"))->size(), 10);
         }},
        {"a column's type and size changed",
         [this](SqlQuery &) { raw().exec("alter table shaped modify qty double, modify code varchar(20)"); },
         [](SqlQuery &q) {
             EXPECT_EQ(q.fieldByName(QStringLiteral("qty"))->type(), FieldType::Float);
             EXPECT_EQ(q.fieldByName(QStringLiteral("code"))->size(), 20);
         }},
        {"the key is another column",
         [this](SqlQuery &) { raw().exec("alter table shaped drop primary key, add primary key (code)"); },
         [](SqlQuery &q) {
             EXPECT_FALSE(q.fieldByName(QStringLiteral("id"))->inKey());
             EXPECT_TRUE(q.fieldByName(QStringLiteral("code"))->inKey());
         }},
        {"key fields named", [](SqlQuery &q) { q.setKeyFields(QStringLiteral("code")); },
         [](SqlQuery &q) {
             // Fields named by the user take the place of the table's primary key, so id no longer
             // counts as one.
             EXPECT_FALSE(q.fieldByName(QStringLiteral("id"))->inKey());
             EXPECT_TRUE(q.fieldByName(QStringLiteral("code"))->inKey());
         }},
        {"long texts read as strings", [](SqlQuery &q) { q.setMemoAsString(true); },
         [](SqlQuery &q) { EXPECT_EQ(q.fieldByName(QStringLiteral("note"))->type(), FieldType::String); }},
        {"a calculated field declared",
         [](SqlQuery &q) { q.addCalcField(QStringLiteral("twice"), FieldType::Float); },
         [](SqlQuery &q) {
             // The table has four columns, and the calculated field makes five. It must not shift
             // the others: qty keeps index 2.
             EXPECT_EQ(q.fieldCount(), 5);
             EXPECT_TRUE(q.fieldByName(QStringLiteral("twice"))->calculated());
             EXPECT_EQ(q.fieldByName(QStringLiteral("qty"))->index(), 2);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases alter the table, so each one starts with a fresh copy and a new dataset.
        raw().exec("drop table if exists shaped");
        raw().exec("create table shaped (id int primary key, code varchar(10) not null, qty int, note text)");
        raw().exec("insert into shaped values (1,'A',1,'x'),(2,'B',2,'y')");
        SqlQuery q(QStringLiteral("sqlshaped"), &conn, &wtrans);
        q.setSql(QStringLiteral("select * from shaped order by id"));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("note"))->type(), FieldType::Memo);
        q.close();
        // The dataset is closed at this point; the change has to take effect through the second
        // open alone.
        c.between(q);
        q.open();
        c.check(q);
        // the second row written through the keys as they are now
        q.next();
        q.edit();
        q.fieldByName(QStringLiteral("qty"))->setValue(7);
        q.post();
        q.applyUpdates();
        // Only row 2 may have changed. Writing through keys remembered from the first open could
        // miss it or hit another row. The text is the same whether qty is an integer or a float.
        EXPECT_EQ(raw().value("select group_concat(id,':',qty order by id) from shaped"), "1:1,2:7");
        q.close();
    }
}

TEST_F(QueryTest, StoredRowsReadTheSameBeforeAndAfterTheyBecomeRecords)
{
    raw().exec("create table mix (id int primary key, big bigint, qty double, price decimal(12,4),"
               " d date, dt datetime, t time, name varchar(20), note text)");
    // The first big number is 2 to the power 53 plus 1, which a double cannot hold, so a detour
    // through floating point would show. The other rows bring zero dates, nulls in every column
    // but the key, and a letter outside ASCII.
    raw().exec("insert into mix values"
               " (1, 9007199254740993, 2.5, 1234.5678, '2024-02-29', '2024-02-29 13:14:15', '01:02:03', 'ab', 'x'),"
               " (2, -5, -0.125, -0.0001, '0000-00-00', '0000-00-00 10:00:00', '23:59:59', '', ''),"
               " (3, null, null, null, null, null, null, null, null),"
               " (4, 0, 1e300, 0, '1999-12-31', '1999-12-31 00:00:00', '00:00:00', 'P\xc3\xa9n', 'long note')");
    SqlQuery q(QStringLiteral("sqlmix"), &conn, &wtrans);
    q.setSql(QStringLiteral("select * from mix order by id"));
    q.open();
    // Every read of every field of the current row, as one text.
    auto reads = [&q] {
        std::string out;
        for (kit::Field *f : q.fields()) {
            // A read that raises is noted as "!", so a conversion that fails must fail in the same
            // way later on.
            auto one = [&out](auto &&read) {
                try {
                    out += read();
                } catch (const std::exception &) {
                    out += "!";
                }
                out += '|';
            };
            one([f] { return f->asString().toStdString(); });
            // Seventeen digits are enough to tell two different doubles apart.
            one([f] { return QString::number(f->asFloat(), 'g', 17).toStdString(); });
            one([f] { return std::to_string(f->asLargeInt()); });
            one([f] { return std::to_string(f->asInteger()); });
            one([f] { return f->asDate().toString(Qt::ISODate).toStdString(); });
            one([f] { return std::string(f->isNull() ? "null" : "set"); });
            // The type number goes in as well, since a value could change its type and still have
            // the same text.
            one([f] { return f->value().toString().toStdString() + "/" + std::to_string(f->value().typeId()); });
            one([f] { return f->oldValue().toString().toStdString(); });
            out += '\n';
        }
        return out;
    };
    std::vector<std::string> before;
    std::vector<kit::Bookmark> marks;
    for (q.first(); !q.eof(); q.next()) {
        before.push_back(reads());
        marks.push_back(q.bookmark());
    }
    ASSERT_EQ(before.size(), 4u);
    EXPECT_NE(before[0].find("9007199254740993"), std::string::npos) << "a large integer is read exactly";
    // displayValue counts rows from 0, so 2 is the row with id 3 and null columns. recNo below
    // counts from 1.
    EXPECT_EQ(q.displayValue(2, q.fieldByName(QStringLiteral("name"))->index()), QVariant());
    EXPECT_EQ(q.displayValue(3, q.fieldByName(QStringLiteral("name"))->index()).toString(), QStringLiteral("P\u00e9n"));
    // Search and bookmarks on rows that are no records.
    ASSERT_TRUE(q.locate(QStringLiteral("name"), QStringLiteral("ab")));
    EXPECT_EQ(q.recNo(), 1);
    ASSERT_TRUE(q.gotoBookmark(marks[3]));
    EXPECT_EQ(q.fieldByName(QStringLiteral("id"))->asInteger(), 4);
    // Row 2 becomes a record by an edit left unchanged, row 4 by a change.
    ASSERT_TRUE(q.gotoBookmark(marks[1]));
    q.edit();
    q.cancel();
    EXPECT_EQ(reads(), before[1]);
    ASSERT_TRUE(q.gotoBookmark(marks[3]));
    q.edit();
    q.fieldByName(QStringLiteral("note"))->setValue(QStringLiteral("changed"));
    q.post();
    // The old value is still the one from the table, because the change is posted but not yet
    // applied.
    EXPECT_EQ(q.fieldByName(QStringLiteral("note"))->oldValue().toString(), QStringLiteral("long note"));
    EXPECT_EQ(q.pendingCount(), 1);
    // Deleting a row that is no record yet, then taking the changes back.
    ASSERT_TRUE(q.gotoBookmark(marks[2]));
    q.remove();
    EXPECT_EQ(q.recordCount(), 3);
    // The edit of row 4 and the delete of row 3. The edit of row 2 was cancelled and leaves
    // nothing pending.
    EXPECT_EQ(q.pendingCount(), 2);
    // A bookmark to a deleted row is invalid only while the delete stands; after cancelUpdates the
    // same bookmark is used again below.
    EXPECT_FALSE(q.bookmarkValid(marks[2]));
    q.cancelUpdates();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_FALSE(q.updatesPending());
    // A sort makes records of all rows: the reads stay, the bookmarks find them.
    q.setActiveIndex(q.addIndex({QStringLiteral("byid"), {QStringLiteral("id")}}));
    for (size_t i = 0; i < marks.size(); ++i) {
        ASSERT_TRUE(q.gotoBookmark(marks[i])) << i;
        // Row 4 is compared with its first reads too, so this also proves that cancelUpdates put
        // "long note" back.
        EXPECT_EQ(reads(), before[i]) << i;
    }
    q.close();
}

} // namespace
