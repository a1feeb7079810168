/*
 * Pins how MySQL columns become typed fields and how parameter values travel to the server and
 * back. The parameterised tests run twice, with statements as text and prepared, and both modes
 * must give the same results. Tables are made through the fixture's raw() session and read through
 * a SqlQuery on conn; values written through conn are also checked from raw(), so an error in
 * writing cannot be hidden by a matching error in reading. The last test opens no query: it calls
 * kit::convertColumnText directly, under another numeric locale.
 */
#include "dbfixture.h"
#include "kit/db/mysqlcursor.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

using kit::FieldType;
using kit::SqlQuery;

// The bool parameter picks the mode, true for prepared statements and false for text. Table c and
// its single row are made afresh for each test, so a test may add rows without disturbing another.
class ColumnsTest : public ztest::ConnectedTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        // An empty mode lets the zero dates below into the table; strict mode with NO_ZERO_DATE
        // would refuse the insert. It holds for the raw() session, which does the inserting.
        raw().exec("set session sql_mode=''");
        raw().exec("create table c (id int primary key auto_increment, d206 decimal(20,6),"
                   " v30 varchar(30), mi mediumint, dt date, dtm datetime, tx text, bl blob,"
                   " yr year, bt bit(8), db double, tm time, ll bigint)"
                   " default charset=utf8");
        raw().exec("insert into c values (1, 12.345678, 'thirty', -8000000, '0000-00-00',"
                   " '0000-00-00 10:11:12', 'memo text', x'00ff10', 2024, b'101', 12.5,"
                   " '08:09:10', 9000000000)");
        // Clearing the flag turns prepared statements on. For false the options stay as
        // ConnectedTest::SetUp left them.
        if (GetParam()) // prepared statements
            conn.options &= ~kit::myo_nopreparedstatements;
    }
};

TEST_P(ColumnsTest, ColumnTypesSizesAndValues)
{
    SqlQuery q(QStringLiteral("sqlc"), &conn);
    q.setSql(QStringLiteral("select * from c where id=:pid;"));
    q.setParam(QStringLiteral("pid"), 1);
    q.open();
    // The expected size of d206 is 18, not 20: decimal(20,6) has 14 digits before the point, and
    // the field keeps 4 of the 6 decimals. For the same reason 12.345678 reads as 12.3457. A
    // datetime whose date part is zero gives just its time, so dtm expects a QTime.
    struct Case {
        const char *field;
        FieldType type;
        int size;
        QVariant value;
    } cases[] = {
        {"id", FieldType::Integer, 0, 1},
        {"d206", FieldType::FixedPoint, 18, 12.3457},
        {"v30", FieldType::String, 30, QStringLiteral("thirty")},
        {"mi", FieldType::LargeInt, 0, qlonglong(-8000000)},
        {"dt", FieldType::Date, 0, QDate()},
        {"dtm", FieldType::DateTime, 0, QTime(10, 11, 12)},
        {"tx", FieldType::Memo, 0, QStringLiteral("memo text")},
        {"bl", FieldType::Blob, 0, QByteArray("\x00\xff\x10", 3)},
        {"db", FieldType::Float, 0, 12.5},
        {"tm", FieldType::Time, 0, QTime(8, 9, 10)},
        {"ll", FieldType::LargeInt, 0, qlonglong(9000000000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        kit::Field *f = q.fieldByName(QString::fromUtf8(c.field));
        EXPECT_EQ(f->type(), c.type);
        EXPECT_EQ(f->size(), c.size);
        // This holds for dt too: a zero date is a value without a valid date, which is not the
        // same as NULL.
        EXPECT_FALSE(f->isNull());
        EXPECT_EQ(f->value(), c.value);
    }
    EXPECT_EQ(q.fieldByName(QStringLiteral("d206"))->scale(), 4);
    EXPECT_EQ(q.findField(QStringLiteral("yr")), nullptr); // YEAR and BIT give no field
    EXPECT_EQ(q.findField(QStringLiteral("bt")), nullptr);
    // Table c has 13 columns, and the two without a field are left out of the count.
    EXPECT_EQ(q.fieldCount(), 11);
    EXPECT_EQ(q.autoIncField(), QStringLiteral("id"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("dt"))->asDate().isValid()); // the zero date
}

// Covers NULL columns, date and double parameters used in conditions, and a parameter type that
// cannot be bound.
TEST_P(ColumnsTest, NullsAndBoundParameterTypes)
{
    raw().exec("insert into c (id) values (2)");
    SqlQuery q(QStringLiteral("sqlc"), &conn);
    // The row comes back only if both extra conditions hold on the server: 2020-01-02 has to
    // compare as later than 2000-01-01, and 1.5 as less than 100. A parameter sent in a wrong form
    // would tend to show as a missing row.
    q.setSql(QStringLiteral("select id, v30, dt, db from c where id=:pid and :pdate > '2000-01-01'"
                            " and :pnum < 100"));
    q.setParam(QStringLiteral("pid"), 2);
    q.setParam(QStringLiteral("pdate"), QDate(2020, 1, 2));
    q.setParam(QStringLiteral("pnum"), 1.5);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    for (const char *name : {"v30", "dt", "db"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(q.fieldByName(QString::fromUtf8(name))->isNull());
    }
    // A NULL number reads as zero, so only isNull() tells it from a stored 0.
    EXPECT_EQ(q.fieldByName(QStringLiteral("db"))->asFloat(), 0.0);

    q.close();
    // Setting the list is accepted; the refusal comes from open(), which is why only that call
    // stands in the try block.
    q.setParam(QStringLiteral("pid"), QStringList{QStringLiteral("2")});
    try {
        q.open();
        ADD_FAILURE() << "opened";
    } catch (const kit::DatabaseError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Paramtype QStringList not supported."));
    }
}

// SHOW statements have to give rows like a select in both modes, with the server's own column
// title, here Database, usable as a field name.
TEST_P(ColumnsTest, ShowStatementsReturnRows)
{
    SqlQuery q(QStringLiteral("sqlshow"), &conn);
    q.setSql(QStringLiteral("show databases"));
    q.open();
    EXPECT_TRUE(q.locate(QStringLiteral("Database"), QString::fromStdString(dbname())));
    const auto idx = kit::tableIndexes(conn, QStringLiteral("c"));
    // The primary key on id is the table's one index, and it has to be reported as unique as well
    // as primary.
    ASSERT_EQ(idx.size(), 1u);
    EXPECT_TRUE(idx[0].primary);
    EXPECT_TRUE(idx[0].unique);
    EXPECT_EQ(idx[0].fields, QStringList{QStringLiteral("id")});
}

// Each kind of value goes to the server through a parameter (bound in
// prepared mode, an escaped literal in text mode), is stored as the column
// keeps it, and reads back as the same value: quotes and backslashes in a
// text, an empty text apart from NULL, bytes with a zero and a quote, the
// extremes of the integers, a double's last bit, a decimal's fourth
// decimal, dates before 1970, a time, a moment with its milliseconds.
TEST_P(ColumnsTest, ValuesWrittenThroughParametersAreStoredAndReadBackAsTheyWere)
{
    raw().exec("create table w (id int primary key, s varchar(40), e varchar(10), m text, b blob, i int,"
               " ll bigint, f double, x decimal(15,4), d date, t time, dt datetime, dm datetime(3))"
               " default charset=utf8");
    // The last two characters are a backslash and an n, not a line break. If the backslash were
    // not escaped in text mode, the server would read the pair as a newline.
    const QString text = QStringLiteral("O'Brien \\ \"q\" -- ;\\n");
    const QString memo = QStringLiteral("line1\r\nline2;\n\u00e9 \u6f22\u5b57 \\' end");
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    const QByteArray bytes("\x00'\\\xff\r\n", 6);
    const qint64 big = 9007199254740993LL; // not a double: 2^53 + 1
    struct tvalue {
        const char *param;
        QVariant value;
        const char *stored; // as the server keeps it (hex for texts and bytes)
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // negating it would give a wider type. The sum 0.1 + 0.2 differs from 0.3 in its last bits and
    // needs 17 significant digits to survive as text.
    const tvalue values[] = {
        {"ps", text, nullptr},
        {"pe", QString(QLatin1String("")), ""},
        {"pm", memo, nullptr},
        {"pb", bytes, "00275CFF0D0A"},
        {"pi", int(-2147483647 - 1), "-2147483648"},
        {"pll", qlonglong(big), "9007199254740993"},
        {"pf", 0.1 + 0.2, "0.30000000000000004"},
        {"px", 0.0001, "0.0001"},
        {"pd", QDate(1969, 12, 31), "1969-12-31"},
        {"pt", QTime(23, 59, 58), "23:59:58"},
        {"pdt", QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1)), "1900-01-01 00:00:01"},
        {"pdm", QDateTime(QDate(1950, 6, 15), QTime(7, 8, 9, 250)), "1950-06-15 07:08:09.250"},
    };
    SqlQuery ins(QStringLiteral("sqlw"), &conn);
    ins.setSql(QStringLiteral("insert into w values (1,:ps,:pe,:pm,:pb,:pi,:pll,:pf,:px,:pd,:pt,:pdt,:pdm)"));
    for (const tvalue &v : values)
        ins.setParam(QString::fromLatin1(v.param), v.value);
    ins.execSql();
    // A second row of nothing but NULLs.
    SqlQuery nul(QStringLiteral("sqlw"), &conn);
    nul.setSql(QStringLiteral("insert into w values (2,:ps,:pe,:pm,:pb,:pi,:pll,:pf,:px,:pd,:pt,:pdt,:pdm)"));
    // An invalid QVariant stands for NULL, whatever the type of the column it goes to.
    for (const tvalue &v : values)
        nul.setParam(QString::fromLatin1(v.param), QVariant());
    nul.execSql();

    // Comparisons done by the server show what it really stored, apart from how the client reads
    // it. The exponents in 0.1e0+0.2e0 make the literals doubles; plain 0.1+0.2 would be added as
    // exact decimals and give 0.3. concat_ws skips NULL arguments, so a value lost on the way
    // shortens the result and fails the comparison.
    EXPECT_EQ(raw().value("select concat_ws('|', s=_utf8'O\\'Brien \\\\ \"q\" -- ;\\\\n', e='', e is null,"
                          " hex(b), i, ll, f=0.1e0+0.2e0, x, d, t, dt, dm) from w where id=1"),
              "1|1|0|00275CFF0D0A|-2147483648|9007199254740993|1|0.0001|1969-12-31|23:59:58|"
              "1900-01-01 00:00:01|1950-06-15 07:08:09.250");
    // One digit for each of the twelve nullable columns, so the position of a 0 tells which one
    // was not NULL.
    EXPECT_EQ(raw().value("select concat(isnull(s),isnull(e),isnull(m),isnull(b),isnull(i),isnull(ll),isnull(f),"
                          "isnull(x),isnull(d),isnull(t),isnull(dt),isnull(dm)) from w where id=2"),
              "111111111111");

    SqlQuery q(QStringLiteral("sqlr"), &conn);
    q.setSql(QStringLiteral("select * from w order by id"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    const std::pair<const char *, QVariant> back[] = {
        {"s", text},
        {"e", QString(QLatin1String(""))},
        {"m", memo},
        {"b", bytes},
        {"i", int(-2147483647 - 1)},
        {"ll", qlonglong(big)},
        {"f", 0.1 + 0.2},
        {"x", 0.0001},
        {"d", QDate(1969, 12, 31)},
        {"t", QTime(23, 59, 58)},
        {"dt", QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1))},
        {"dm", QDateTime(QDate(1950, 6, 15), QTime(7, 8, 9, 250))},
    };
    for (const auto &[name, value] : back) {
        SCOPED_TRACE(name);
        kit::Field *f = q.fieldByName(QString::fromLatin1(name));
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->isNull());
        EXPECT_EQ(f->value(), value) << f->value().toString().toStdString();
    }
    // An empty QString equals a null one, so this checks just that the text is empty; the isNull()
    // check in the loop is what sets it apart from NULL.
    EXPECT_EQ(q.fieldByName(QStringLiteral("e"))->asString(), QString());
    q.next();
    for (const auto &[name, value] : back) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(q.fieldByName(QString::fromLatin1(name))->isNull());
    }
}

// The fixed-point field keeps four decimals, rounded from the decimal's
// own digits on either side of zero: a large value read through a double
// first (123456789012.345649 is 123456789012.34564...) would round its
// fourth decimal up. The column's own scale and the largest values it
// holds come back to the last digit.
TEST_P(ColumnsTest, ADecimalReadsToItsFourthDecimal)
{
    raw().exec("create table x (id int primary key, a decimal(20,6), b decimal(15,4))");
    // The values sit close to a rounding step. 2.999951 carries through to 3.0, while -1.234549
    // must give -1.2345: rounding first to five decimals would make it -1.23455 and then -1.2346.
    // The b values of the first two rows fill all 15 digits of decimal(15,4).
    raw().exec("insert into x values (1, 0.000051, 99999999999.9999), (2, -0.000049, -99999999999.9999),"
               " (3, 2.999951, 0.0001), (4, -1.234549, -0.0001), (5, 123456789012.345649, 0),"
               " (6, 1.000151, 0.0005), (7, -98765432109.876549, 12345678901.2345)");
    SqlQuery q(QStringLiteral("sqlx"), &conn);
    q.setSql(QStringLiteral("select a, b from x order by id"));
    q.open();
    const std::pair<double, double> cases[] = {
        {0.0001, 99999999999.9999}, {0.0, -99999999999.9999}, {3.0, 0.0001},
        {-1.2345, -0.0001},         {123456789012.3456, 0.0}, {1.0002, 0.0005},
        {-98765432109.8765, 12345678901.2345},
    };
    for (const auto &[a, b] : cases) {
        SCOPED_TRACE(a);
        ASSERT_FALSE(q.eof());
        // EXPECT_EQ compares doubles exactly, so the field must give the very double that the
        // literal stands for, not a near one.
        EXPECT_EQ(q.fieldByName(QStringLiteral("a"))->asFloat(), a);
        EXPECT_EQ(q.fieldByName(QStringLiteral("b"))->asFloat(), b);
        q.next();
    }
}

// The small integer columns read as 32-bit values up to both ends of that
// range; an unsigned int beyond it (the schema has them) keeps its value.
// A decimal's field takes the column's own precision and scale; a text
// column asked for as a string is a string of no fixed size.
TEST_P(ColumnsTest, IntegersToTheEndsOfTheirRangeAndAColumnsOwnPrecision)
{
    raw().exec("create table e (id int primary key, ti tinyint, si smallint, i int, iu int unsigned,"
               " d102 decimal(10,2), tx text) default charset=utf8");
    raw().exec("insert into e values (1, -128, -32768, -2147483648, 4294967295, -12345678.91, 'memo'),"
               " (2, 127, 32767, 2147483647, 2147483648, 0.01, '')");
    SqlQuery q(QStringLiteral("sqle"), &conn);
    // With this set, the text column comes back as a String field; in ColumnTypesSizesAndValues,
    // without it, the same column type gives a Memo.
    q.setMemoAsString(true);
    q.setSql(QStringLiteral("select * from e order by id"));
    q.open();
    struct tcase {
        const char *field;
        QVariant first, second;
    } const cases[] = {
        {"ti", int(-128), int(127)},
        {"si", int(-32768), int(32767)},
        {"i", int(-2147483647 - 1), int(2147483647)},
        {"iu", qlonglong(4294967295LL), qlonglong(2147483648LL)},
    };
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.field);
        // The field pointer is fetched once and follows the cursor: after first() and next() it
        // gives the value of the row then current.
        kit::Field *f = q.fieldByName(QString::fromLatin1(c.field));
        // The unsigned column is an Integer field too, though its values arrive as qlonglong:
        // 4294967295 and 2147483648 both lie above the int maximum of 2147483647.
        EXPECT_EQ(f->type(), FieldType::Integer);
        q.first();
        EXPECT_EQ(f->value(), c.first);
        // QVariant compares an int and a qlonglong by value, so the type has to be checked
        // separately.
        EXPECT_EQ(f->value().typeId(), c.first.typeId());
        q.next();
        EXPECT_EQ(f->value(), c.second);
        EXPECT_EQ(f->value().typeId(), c.second.typeId());
    }
    kit::Field *d = q.fieldByName(QStringLiteral("d102"));
    EXPECT_EQ(d->type(), FieldType::FixedPoint);
    EXPECT_EQ(d->precision(), 10);
    // Nothing is cut here, unlike decimal(20,6): 8 digits before the point plus both decimals make
    // 10.
    EXPECT_EQ(d->size(), 10);
    EXPECT_EQ(d->scale(), 2);
    q.first();
    EXPECT_EQ(d->asFloat(), -12345678.91);
    kit::Field *tx = q.fieldByName(QStringLiteral("tx"));
    EXPECT_EQ(tx->type(), FieldType::String);
    EXPECT_EQ(tx->size(), 0);
    EXPECT_EQ(tx->asString(), QStringLiteral("memo"));
}

// A number's text is its value with up to 15 significant digits, in the
// exponent form from 15 digits before the point or 5 zeros after it; whole
// numbers and days are written alike whatever their size.
TEST_P(ColumnsTest, NumbersAndDaysAsTexts)
{
    raw().exec("create table t (id int primary key, db double, d decimal(20,4), dt date, n int, ll bigint)");
    raw().exec("insert into t values (1,0,0,'2026-05-03',0,0),(2,-0e0,-1.5,'0999-01-02',-7,-9000000000),"
               "(3,1,1,'9999-12-31',2147483647,9223372036854775807),(4,-1,-1,'1000-01-01',-2147483648,1),"
               "(5,520,520,'2024-02-29',1,1),(6,1000000,1000000,null,null,null),"
               "(7,999999999999999,99999999999999.9999,'0001-01-01',0,0),(8,1e15,0.0001,'2026-12-01',0,0),"
               "(9,123456789012345678,-0.0001,'2026-01-10',0,0),(10,0.1,0.1,'2026-10-10',0,0),"
               "(11,-12.75,-12.75,'2026-10-10',0,0),(12,1e-5,0.00005,'2026-10-10',0,0),"
               "(13,-1e15,0,'2026-10-10',0,0),(14,-999999999999999,0,'2026-10-10',0,0),"
               "(15,4503599627370497,0,'2026-10-10',0,0),(16,1e300,0,'2026-10-10',0,0)");
    SqlQuery q(QStringLiteral("sqlt"), &conn);
    q.setSql(QStringLiteral("select db,d,dt,n,ll from t order by id"));
    q.open();
    // Fifteen digits before the point stay plain and sixteen turn to the exponent form:
    // 999999999999999 against 1e+15. 99999999999999.9999 rounds at 15 digits to 100000000000000,
    // and 4503599627370497 to 4.5035996273705e+15 with its trailing zero dropped. Negative zero
    // loses its sign, NULL gives an empty text, and years are padded to four digits. The 0.00005
    // in row 12 is already 0.0001 in the table, as the column has four decimals.
    const char *const want[][5] = {
        {"0", "0", "2026-05-03", "0", "0"},
        {"0", "-1.5", "0999-01-02", "-7", "-9000000000"},
        {"1", "1", "9999-12-31", "2147483647", "9223372036854775807"},
        {"-1", "-1", "1000-01-01", "-2147483648", "1"},
        {"520", "520", "2024-02-29", "1", "1"},
        {"1000000", "1000000", "", "", ""},
        {"999999999999999", "100000000000000", "0001-01-01", "0", "0"},
        {"1e+15", "0.0001", "2026-12-01", "0", "0"},
        {"1.23456789012346e+17", "-0.0001", "2026-01-10", "0", "0"},
        {"0.1", "0.1", "2026-10-10", "0", "0"},
        {"-12.75", "-12.75", "2026-10-10", "0", "0"},
        {"1e-05", "0.0001", "2026-10-10", "0", "0"},
        {"-1e+15", "0", "2026-10-10", "0", "0"},
        {"-999999999999999", "0", "2026-10-10", "0", "0"},
        {"4.5035996273705e+15", "0", "2026-10-10", "0", "0"},
        {"1e+300", "0", "2026-10-10", "0", "0"},
    };
    int row = 0;
    for (q.first(); !q.eof(); q.next(), ++row) {
        // Stops before want is read past its end if the query gives more rows than expected; the
        // check after the loop catches too few.
        ASSERT_LT(row, int(std::size(want)));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(q.field(i)->asString().toStdString(), want[row][i]) << "row " << row + 1 << " column " << i;
    }
    EXPECT_EQ(row, int(std::size(want)));
}

// Runs each ColumnsTest test once per mode and puts "text" or "prepared" in the test's name, so a
// failure shows its mode.
INSTANTIATE_TEST_SUITE_P(Modes, ColumnsTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "prepared" : "text"; });

TEST(ColumnText, NumbersReadTheSameWhateverTheDecimalSeparator)
{
    // a comma locale, where one is installed, must not change how the
    // server's "12.5" is read
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the string setlocale returns may be overwritten by the next call to it.
    const std::string saved = old ? old : "C";
    // Where the locale is not installed the call fails and changes nothing, so the checks below
    // then run under the old locale.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    kit::FieldDef fl;
    fl.type = FieldType::Float;
    kit::FieldDef fx;
    fx.type = FieldType::FixedPoint;
    QVariant v;
    ASSERT_TRUE(kit::convertColumnText("12.5", 4, fl, v));
    EXPECT_EQ(v.toDouble(), 12.5);
    // The fifth decimal is a 6, so the fourth goes up, away from zero: -1.2346.
    ASSERT_TRUE(kit::convertColumnText("-1.23456", 8, fx, v));
    EXPECT_EQ(v.toDouble(), -1.2346);
    EXPECT_THROW(kit::convertColumnText("1.2.3", 5, fl, v), kit::DatabaseError);
    // A fixed-point field from the decimal's digits (whatever the separator).
    const std::pair<const char *, double> fixed[] = {
        {"0.000051", 0.0001},
        {"-0.000049", 0.0},
        {"2.00005", 2.0001}, // half away from zero
        {"-2,00005", -2.0001},
        {"+3", 3.0},
        {"7.", 7.0},
        {".5", 0.5},
        {"123456789012.345649", 123456789012.3456},
        {"-98765432109.876549", -98765432109.8765},
        {"99999999999999.9999", 99999999999999.9999},
        {"1.5e3", 1500.0},
        {"12345678901234567.89", 12345678901234567.89},
        {"-1e300", -1e300},
    };
    // Both point and comma are taken as the separator, and digits may be missing on one side of
    // it, as in "7." and ".5". Exponent forms and numbers with more digits than a double holds
    // must still convert. "-0.000049" may come out as negative zero, which compares equal to 0.0.
    for (const auto &[text, value] : fixed) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(kit::convertColumnText(text, unsigned(std::strlen(text)), fx, v));
        EXPECT_EQ(v.toDouble(), value);
    }
    // Text without a digit, with a second separator, or with a stray sign or letter must raise an
    // error, not give a partly read number.
    for (const char *bad : {"", "-", "1.2.3", "1-2", "x1.2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(kit::convertColumnText(bad, unsigned(std::strlen(bad)), fx, v), kit::DatabaseError);
    }
    // The locale belongs to the whole process, so the saved one goes back for the tests that run
    // later.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
