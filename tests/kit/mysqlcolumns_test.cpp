#include "dbfixture.h"
#include "kit/db/mysqlcursor.h"
#include "kit/db/sqlquery.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using kit::FieldType;
using kit::SqlQuery;

class ColumnsTest : public ztest::ConnectedTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        raw().exec("set session sql_mode=''");
        raw().exec("create table c (id int primary key auto_increment, d206 decimal(20,6),"
                   " v30 varchar(30), mi mediumint, dt date, dtm datetime, tx text, bl blob,"
                   " yr year, bt bit(8), db double, tm time, ll bigint)"
                   " default charset=utf8");
        raw().exec("insert into c values (1, 12.345678, 'thirty', -8000000, '0000-00-00',"
                   " '0000-00-00 10:11:12', 'memo text', x'00ff10', 2024, b'101', 12.5,"
                   " '08:09:10', 9000000000)");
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
        EXPECT_FALSE(f->isNull());
        EXPECT_EQ(f->value(), c.value);
    }
    EXPECT_EQ(q.fieldByName(QStringLiteral("d206"))->scale(), 4);
    EXPECT_EQ(q.findField(QStringLiteral("yr")), nullptr); // YEAR and BIT give no field
    EXPECT_EQ(q.findField(QStringLiteral("bt")), nullptr);
    EXPECT_EQ(q.fieldCount(), 11);
    EXPECT_EQ(q.autoIncField(), QStringLiteral("id"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("dt"))->asDate().isValid()); // the zero date
}

TEST_P(ColumnsTest, NullsAndBoundParameterTypes)
{
    raw().exec("insert into c (id) values (2)");
    SqlQuery q(QStringLiteral("sqlc"), &conn);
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
    EXPECT_EQ(q.fieldByName(QStringLiteral("db"))->asFloat(), 0.0);

    q.close();
    q.setParam(QStringLiteral("pid"), QStringList{QStringLiteral("2")});
    try {
        q.open();
        ADD_FAILURE() << "opened";
    } catch (const kit::DatabaseError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Paramtype QStringList not supported."));
    }
}

TEST_P(ColumnsTest, ShowStatementsReturnRows)
{
    SqlQuery q(QStringLiteral("sqlshow"), &conn);
    q.setSql(QStringLiteral("show databases"));
    q.open();
    EXPECT_TRUE(q.locate(QStringLiteral("Database"), QString::fromStdString(dbname())));
    const auto idx = kit::tableIndexes(conn, QStringLiteral("c"));
    ASSERT_EQ(idx.size(), 1u);
    EXPECT_TRUE(idx[0].primary);
    EXPECT_TRUE(idx[0].unique);
    EXPECT_EQ(idx[0].fields, QStringList{QStringLiteral("id")});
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
        ASSERT_LT(row, int(std::size(want)));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(q.field(i)->asString().toStdString(), want[row][i]) << "row " << row + 1 << " column " << i;
    }
    EXPECT_EQ(row, int(std::size(want)));
}

INSTANTIATE_TEST_SUITE_P(Modes, ColumnsTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "prepared" : "text"; });

TEST(ColumnText, NumbersReadTheSameWhateverTheDecimalSeparator)
{
    // a comma locale, where one is installed, must not change how the
    // server's "12.5" is read
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    kit::FieldDef fl;
    fl.type = FieldType::Float;
    kit::FieldDef fx;
    fx.type = FieldType::FixedPoint;
    QVariant v;
    ASSERT_TRUE(kit::convertColumnText("12.5", 4, fl, v));
    EXPECT_EQ(v.toDouble(), 12.5);
    ASSERT_TRUE(kit::convertColumnText("-1.23456", 8, fx, v));
    EXPECT_EQ(v.toDouble(), -1.2346);
    EXPECT_THROW(kit::convertColumnText("1.2.3", 5, fl, v), kit::DatabaseError);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
