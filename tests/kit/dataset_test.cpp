/*
 * Tests the dataset layer: navigation, indexes, filters, record and field events, the text and
 * range of values, lookup buffers and SQL scripts. Most tests fill in-memory datasets through
 * append, setValue and post; the script run uses a database connection. The MemoryTest fixture
 * adds its rows in the order B, A, C, so that insertion order and name order differ and a change
 * of index shows. Its field pointers read whichever record is current, so a check depends on the
 * navigation before it.
 */
#include "dbfixture.h"
#include "kit/db/dataset.h"
#include "kit/db/lookupbuffer.h"
#include "kit/db/scriptrunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kit::DataSet;
using kit::FieldType;

// An in-memory list of products with a calculated field and one index.
class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        id = ds.addField(QStringLiteral("id"), FieldType::String, 30);
        name = ds.addField(QStringLiteral("name"), FieldType::String, 100);
        qty = ds.addField(QStringLiteral("qty"), FieldType::Float);
        twice = ds.addCalcField(QStringLiteral("twice"), FieldType::Float);
        ds.OnCalcFields = [this](DataSet &) { twice->setValue(qty->asFloat() * 2); };
        ds.addIndex({QStringLiteral("byname"), {QStringLiteral("name")}, true});
        ds.open();
        for (auto [i, n, q] : {std::tuple{"B", "banana", 2.0}, {"A", "Apple", 1.0}, {"C", "cherry", 3.0}})
            add(i, n, q);
    }
    void add(const char *i, const char *n, double q)
    {
        ds.append();
        id->setValue(QString::fromUtf8(i));
        name->setValue(QString::fromUtf8(n));
        qty->setValue(q);
        ds.post();
    }
    // Walks from the first record to eof in the active order and under the active filter. It moves
    // the cursor to the last record, so a caller that needs a position must set it again.
    QStringList ids()
    {
        QStringList out;
        ds.first();
        while (!ds.eof()) {
            out << id->asString();
            ds.next();
        }
        return out;
    }

    DataSet ds{QStringLiteral("sqlmem")};
    kit::Field *id, *name, *qty, *twice;
};

TEST_F(MemoryTest, NavigationBofEofAndRecordCount)
{
    EXPECT_EQ(ds.recordCount(), 3);
    ds.first();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.last();
    // last() raises eof at once, while reaching the last record by next() does not, or ids() would
    // miss it. A next() from here stays on C.
    EXPECT_TRUE(ds.eof());
    ds.next();
    EXPECT_EQ(id->asString(), QStringLiteral("C"));
    EXPECT_EQ(ids(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(twice->asFloat(), 6.0); // calculated for the last record walked
}

TEST_F(MemoryTest, LocateIndexesFilterAndBookmarks)
{
    struct Case {
        const char *name;
        const char *value;
        kit::LocateOptions o;
        const char *found; // id, or nullptr
    } cases[] = {
        {"exact", "Apple", {}, "A"},
        {"case differs", "apple", {}, nullptr},
        {"case-insensitive", "APPLE", {true, false}, "A"},
        {"partial", "ch", {false, true}, "C"},
        {"partial, case-insensitive", "BAN", {true, true}, "B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A successful locate moves the cursor, so each case starts again from the same record.
        ds.first();
        const bool found = ds.locate(QStringLiteral("name"), QString::fromUtf8(c.value), c.o);
        EXPECT_EQ(found, c.found != nullptr);
        if (c.found)
            EXPECT_EQ(id->asString(), QString::fromUtf8(c.found));
    }
    // Several fields are named in one string, split by semicolons, with their values as a list in
    // the same order; the integer 2 matches the stored 2.0.
    EXPECT_TRUE(ds.locate(QStringLiteral("id;qty"), QVariantList{QStringLiteral("B"), 2}));

    ds.locate(QStringLiteral("id"), QStringLiteral("B"));
    // The bookmark is used again only after the index was switched, reversed and dropped, a record
    // added and a filter set and cleared. It must therefore name the record and not a place in
    // some order.
    const kit::Bookmark b = ds.bookmark();
    ds.setActiveIndex(0); // by name, case-insensitive
    EXPECT_EQ(id->asString(), QStringLiteral("B")); // stays on its record
    EXPECT_EQ(ids(), (QStringList{"A", "B", "C"}));
    ds.setActiveIndex(0, true);
    EXPECT_EQ(ids(), (QStringList{"C", "B", "A"}));
    add("D", "date", 4); // a posted record takes its place in the index
    EXPECT_EQ(ids(), (QStringList{"D", "C", "B", "A"}));
    // Index -1 goes back to insertion order, so the filtered list below reads B, C, D.
    ds.setActiveIndex(-1);

    ds.OnFilterRecord = [this](DataSet &, bool &accept) { accept = qty->asFloat() >= 2; };
    ds.setFiltered(true);
    EXPECT_EQ(ids(), (QStringList{"B", "C", "D"}));
    ds.setFiltered(false);
    EXPECT_TRUE(ds.gotoBookmark(b));
    EXPECT_EQ(id->asString(), QStringLiteral("B"));
}

TEST_F(MemoryTest, RecordStateEventsInOrder)
{
    QStringList log;
    // The handler keeps the bare pointer, so the name passed in must live as long as the handler
    // may fire; a literal does.
    auto rec = [&log](const char *what) { return [&log, what](DataSet &) { log << QString::fromUtf8(what); }; };
    ds.BeforeInsert = rec("BeforeInsert");
    ds.OnNewRecord = [&](DataSet &) {
        log << QStringLiteral("OnNewRecord");
        qty->setValue(1); // a default
    };
    ds.AfterInsert = rec("AfterInsert");
    ds.AfterScroll = rec("AfterScroll");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");

    ds.append();
    EXPECT_EQ(ds.state(), kit::DataSetState::Insert);
    EXPECT_EQ(qty->asFloat(), 1.0);
    EXPECT_FALSE(ds.modified()); // defaults are not the user's change
    id->setValue(QStringLiteral("E"));
    ds.post();
    ds.edit();
    ds.cancel();
    // Deleting E puts the cursor on another record, hence the second AfterScroll at the end of the
    // log. The cancel before it logs no scroll.
    ds.remove();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost",
                                "AfterPost", "BeforeEdit", "BeforeCancel", "BeforeDelete", "AfterDelete",
                                "AfterScroll"}));
    EXPECT_EQ(ds.recordCount(), 3);

    // a refusing BeforePost keeps the record in edit
    ds.BeforePost = [this](DataSet &) {
        // The new record never gets an id, so this handler throws SilentAbort, which passes out of
        // post() to the caller.
        if (id->asString().isEmpty())
            kit::abortAction();
    };
    ds.append();
    EXPECT_THROW(ds.post(), kit::SilentAbort);
    EXPECT_EQ(ds.state(), kit::DataSetState::Insert);
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST_F(MemoryTest, FieldEventsSetValueDataEnteredAndChange)
{
    QStringList log;
    // Runs before the value is stored and may refuse or replace it: -1 is refused and enterValue
    // returns false, while 500 is stored as 100.
    qty->onsetvalue = [&](kit::Field &, QVariant &v, bool &accept) {
        log << QStringLiteral("setvalue");
        if (v.toDouble() < 0)
            accept = false;
        else if (v.toDouble() > 100)
            v = 100.0; // the handler may change the value
    };
    qty->ondataentered = [&](kit::Field &) { log << QStringLiteral("dataentered"); };
    qty->onchange = [&](kit::Field &) { log << QStringLiteral("change"); };
    ds.first();
    EXPECT_FALSE(qty->enterValue(-1));
    EXPECT_TRUE(qty->enterValue(500)); // user entry puts the dataset into edit
    EXPECT_EQ(qty->asFloat(), 100.0);
    EXPECT_EQ(twice->asFloat(), 200.0); // recalculated at once
    qty->setValue(7); // the program: only the change event
    // The refused -1 logs setvalue alone, 500 logs setvalue, change and dataentered, and the
    // direct setValue(7) adds the last change.
    EXPECT_EQ(log, (QStringList{"setvalue", "setvalue", "change", "dataentered", "change"}));
    EXPECT_TRUE(qty->enterText(QStringLiteral("12.5")));
    EXPECT_EQ(qty->asFloat(), 12.5);
    // Text that is no number throws, unlike a value refused by onsetvalue, which comes back as
    // false.
    EXPECT_THROW(qty->enterText(QStringLiteral("twelve")), kit::DataSetError);
    ds.post();
}

// A number and a day kept in a row read as texts as the server's columns
// do (a negative zero, which no column brings, too).
TEST(FloatField, NumbersAndDaysOfARowAsTexts)
{
    DataSet ds{QStringLiteral("sqltexts")};
    kit::Field *number = ds.addField(QStringLiteral("number"), FieldType::Float);
    kit::Field *day = ds.addField(QStringLiteral("day"), FieldType::Date);
    ds.open();
    // 999999999999999 has 15 digits and is written out; 1e15 has 16 and turns to the exponent
    // form.
    const struct {
        double value;
        const char *text;
    } numbers[] = {{-0.0, "0"}, {0, "0"}, {-1, "-1"}, {520, "520"}, {999999999999999, "999999999999999"},
                   {1e15, "1e+15"}, {-12.75, "-12.75"}, {1e-5, "1e-05"}};
    for (const auto &n : numbers) {
        ds.append();
        number->setValue(n.value);
        ds.post();
        EXPECT_EQ(number->asString().toStdString(), n.text);
    }
    // Years are padded to four digits, and an invalid QDate reads as an empty text.
    const struct {
        QDate value;
        const char *text;
    } days[] = {{QDate(2026, 5, 3), "2026-05-03"}, {QDate(5, 1, 2), "0005-01-02"}, {QDate(9999, 12, 31), "9999-12-31"},
                {QDate(), ""}};
    for (const auto &d : days) {
        ds.append();
        day->setValue(d.value);
        ds.post();
        EXPECT_EQ(day->asString().toStdString(), d.text);
    }
}

// A fixed-point field keeps ten-thousandths in 64 bits: what lies past that
// is refused like an integer out of range, and the row keeps its value.
TEST(FixedPointField, ValuesPastItsRangeAreRefusedAndTheRowKeepsItsValue)
{
    DataSet ds{QStringLiteral("sqlamount")};
    kit::Field *amount = ds.addField(QStringLiteral("amount"), FieldType::FixedPoint);
    ds.open();
    ds.append();
    // 12.34567 is 123456.7 ten-thousandths, rounded to 123457 and read back as 12.3457.
    amount->setValue(12.34567);
    ds.post();
    EXPECT_EQ(amount->asFloat(), 12.3457);
    // The largest 64-bit integer, 9223372036854775807, stands for about 922337203685477.58 here,
    // so 922337203685477.6 is only just too large. Infinity and NaN fit no integer, and numbers
    // given as text are refused as well.
    const QVariant refused[] = {1e15, 1e300, -1e20, 922337203685477.6, -922337203685477.7,
                                std::numeric_limits<double>::infinity(), std::nan(""),
                                QStringLiteral("1e15"), QStringLiteral("-1e20")};
    for (const QVariant &v : refused) {
        SCOPED_TRACE(v.toString().toStdString());
        ds.edit();
        EXPECT_THROW(amount->setValue(v), kit::DataSetError);
        ds.cancel();
        EXPECT_EQ(amount->asFloat(), 12.3457);
    }
    // The tolerance is one unit of the field, so -0.00005, half a unit, may be rounded either way.
    for (double v : {922337203685477.0, -922337203685477.0, 0.0, -0.00005}) {
        ds.edit();
        amount->setValue(v);
        ds.post();
        EXPECT_NEAR(amount->asFloat(), v, 0.0001);
    }
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST(LookupBuffer, FindsCaseInsensitivelyAndReloadsWhenTheDataSetOpens)
{
    DataSet units(QStringLiteral("sqlunits"));
    auto *unit = units.addField(QStringLiteral("unit"), FieldType::String, 10);
    auto *q = units.addField(QStringLiteral("quantity"), FieldType::Float);
    kit::LookupBuffer lb(QStringLiteral("lbUnits"));
    lb.setDataSet(&units, {QStringLiteral("unit"), QStringLiteral("quantity")});
    units.open();
    for (auto [u, n] : {std::pair{"PCS", 1.0}, {"BOX", 12.0}}) {
        units.append();
        unit->setValue(QString::fromUtf8(u));
        q->setValue(n);
        units.post();
    }
    EXPECT_EQ(lb.count(), 0); // read when the dataset opened
    // Rows posted after the open reach the buffer through load().
    lb.load();
    EXPECT_EQ(lb.count(), 2);
    // Positions count from 0, so BOX in the second row is 1, and -1 means not found. Without the
    // third argument the case must match.
    EXPECT_EQ(lb.find(QStringLiteral("unit"), QStringLiteral("box"), true), 1);
    EXPECT_EQ(lb.find(QStringLiteral("unit"), QStringLiteral("box")), -1);
    EXPECT_EQ(lb.lookup(QStringLiteral("unit"), QStringLiteral("BOX"), QStringLiteral("quantity")).toDouble(), 12.0);
    EXPECT_THROW(lb.fieldIndex(QStringLiteral("nosuch")), kit::DataSetError);
    units.close();
    units.open();
    EXPECT_EQ(lb.count(), 0);
}

TEST(ScriptSplit, CutsAtSemicolonsOutsideQuotesAndComments)
{
    // The semicolons inside both kinds of quotes and both kinds of comments do not cut. Comments
    // and outer blanks are dropped, and the piece before the last semicolon, then empty, yields no
    // statement.
    EXPECT_EQ(kit::splitScriptStatements(QStringLiteral(
                  "lock tables division write;\n update division set a=a+:pinc where id=:pid; -- x;y\n"
                  "insert into t values ('a;b', \"c;d\") ; /* e;f */ ;")),
              (QStringList{QStringLiteral("lock tables division write"),
                           QStringLiteral("update division set a=a+:pinc where id=:pid"),
                           QStringLiteral("insert into t values ('a;b', \"c;d\")")}));
}

class ScriptTest : public ztest::ConnectedTest {};

TEST_F(ScriptTest, RunsStatementsWithParametersAndStopsAtAFailure)
{
    raw().exec("create table division (id varchar(30) primary key, salesidno int)");
    raw().exec("insert into division values ('D1', 5)");
    conn.setChangeLog(true);
    kit::ScriptRunner sqlsalesno(QStringLiteral("sqlsalesno"), &conn);
    // general_log is locked too because MySQL lets a session holding table locks use only the
    // tables it locked, and the change log writes its row there.
    sqlsalesno.setSql(QStringLiteral("lock tables division write, general_log write;"
                                     "update division set salesidno=salesidno+:pinc where id=:pid;"));
    sqlsalesno.setParam(QStringLiteral("pinc"), 1);
    sqlsalesno.setParam(QStringLiteral("pid"), QStringLiteral("D1"));
    sqlsalesno.execute();
    conn.executeDirect(QStringLiteral("commit"));
    // The table locks outlast the script, so they are released here by hand.
    conn.executeDirect(QStringLiteral("unlock tables"));
    EXPECT_EQ(raw().value("select salesidno from division"), "6");
    EXPECT_EQ(raw().value("select argument from general_log"),
              "update division set salesidno=salesidno+1 where id='D1'");

    kit::ScriptRunner bad(QStringLiteral("sqlbad"), &conn);
    // The first update succeeds, the second names a table that does not exist and throws, and the
    // third never runs. So one statement is counted, and salesidno stays 1 because the first is
    // not undone.
    bad.setSql(QStringLiteral("update division set salesidno=1; update nosuch set x=1; update division set salesidno=2"));
    EXPECT_THROW(bad.execute(), kit::emysqlerror);
    EXPECT_EQ(bad.executedCount(), 1);
    EXPECT_EQ(raw().value("select salesidno from division"), "1");
}

} // namespace
