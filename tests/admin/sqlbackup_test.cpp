// Backup into the program's own SQL file and restore from it: values come
// back exactly (quotes, backslashes, line ends, NULs, bytes, dates, doubles,
// decimals), the file has its layout (create statement, inserts of at most 50
// rows, pages of 1000, CR LF), the two log tables' rows can be left out, a
// backup is one consistent state while others write, and a damaged or cut
// short file leaves the server as it was.
#include "admin/createdb.h"
#include "admin/logincore.h"
#include "admin/sqlbackup.h"
#include "app/keptcounts.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlquery.h"
#include "kit/db/field.h"
#include "support/ledgerchecks.h"
#include "support/templatedb.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a test that goes on
// to look for text in the result should first assert that it is not empty, as the layout test
// does.
QByteArray readall(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes go out as given, CR LF included, because the file is not opened in text mode. Truncate
// matters where a loop reuses one name: a shorter content must not keep the tail of a longer one.
// A failed assertion leaves only this helper, not the calling test.
void writefile(const QString &name, const QByteArray &content)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Logs in with the test server's own account rather than a company user. The character set is
// utf8mb4 because the tests store four-byte characters, such as the emoji in the religions row,
// which a three-byte utf8 session could not carry.
void openadmin(kit::tmysqlconnection &c, const std::string &database)
{
    const auto &sp = ztest::serverParams();
    c.HostName = QString::fromStdString(sp.host);
    c.port = sp.port;
    c.UserName = QString::fromStdString(sp.user);
    c.Password = QString::fromStdString(sp.password);
    c.DatabaseName = QString::fromStdString(database);
    c.CharSet = QStringLiteral("utf8mb4");
    c.open();
}

// The connection is there only because fieldtosqlvalue takes one. It opens the server's own mysql
// database, so this test needs no company database and no fixture.
TEST(FieldToSqlValue, EachColumnKindIsWrittenAsALiteralThatReadsBackTheSame)
{
    kit::tmysqlconnection c;
    openadmin(c, "mysql");
    // The same column type can lead to two forms: a BLOB with charsetnr 63 is expected as a hex
    // literal, one with 45 as quoted text with escapes. Decimals lose only the zeros after the
    // point: 12.500 becomes 12.5 and 3.00 becomes 3, while 100 keeps its zeros. Doubles keep all
    // their digits, as 0.30000000000000004 does.
    struct {
        enum_field_types type;
        unsigned charsetnr;
        const char *data; // nullptr: NULL
        int length;       // -1: strlen
        const char *literal;
    } const cases[] = {
        {MYSQL_TYPE_LONG, 63, nullptr, -1, "NULL"},
        {MYSQL_TYPE_VAR_STRING, 45, nullptr, -1, "NULL"},
        {MYSQL_TYPE_LONG, 63, "-17", -1, "-17"},
        {MYSQL_TYPE_LONGLONG, 63, "-9223372036854775808", -1, "-9223372036854775808"},
        {MYSQL_TYPE_NEWDECIMAL, 63, "12.500", -1, "12.5"},
        {MYSQL_TYPE_NEWDECIMAL, 63, "3.00", -1, "3"},
        {MYSQL_TYPE_NEWDECIMAL, 63, "-0.000120", -1, "-0.00012"},
        {MYSQL_TYPE_NEWDECIMAL, 63, "100", -1, "100"},
        {MYSQL_TYPE_NEWDECIMAL, 63, "12345678901234.123456", -1, "12345678901234.123456"},
        {MYSQL_TYPE_DOUBLE, 63, "0.30000000000000004", -1, "0.30000000000000004"},
        {MYSQL_TYPE_DOUBLE, 63, "1e300", -1, "1e+300"},
        {MYSQL_TYPE_DOUBLE, 63, "-2.5", -1, "-2.5"},
        {MYSQL_TYPE_FLOAT, 63, "0.1", -1, "0.1"},
        {MYSQL_TYPE_DATE, 63, "0000-00-00", -1, "'0000-00-00'"},
        {MYSQL_TYPE_TIME, 63, "-838:59:59", -1, "'-838:59:59'"},
        {MYSQL_TYPE_DATETIME, 63, "2026-12-16 01:02:03.250", -1, "'2026-12-16 01:02:03.250'"},
        {MYSQL_TYPE_BLOB, 63, "\x01\xab", 2, "x'01AB'"},
        {MYSQL_TYPE_BLOB, 63, "", 0, "x''"},
        {MYSQL_TYPE_VAR_STRING, 45, "", 0, "''"},
        {MYSQL_TYPE_BLOB, 45, "O'Brien \\ \"q\"\r\n\tend\0;", 21, "'O\\'Brien \\\\ \\\"q\\\"\\r\\n\tend\\0;'"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.literal);
        // The rest of the field description stays zero, so the expected literals may depend on
        // nothing but the type, charsetnr, the value and its length.
        MYSQL_FIELD f{};
        f.type = k.type;
        f.charsetnr = k.charsetnr;
        // Values that hold a NUL need their length spelled out. The last case has 21 bytes, but
        // strlen would stop at 19, before the NUL and the semicolon, and the test would no longer
        // show that both are written. A NULL value has length 0 and is told from an empty text by
        // its pointer alone.
        const unsigned long length = k.length < 0 ? (k.data ? std::strlen(k.data) : 0) : unsigned(k.length);
        EXPECT_EQ(fieldtosqlvalue(c, f, k.data, length).toStdString(), k.literal);
    }
}

// Adds to the company database of the base class what a round trip needs: a backup file in a
// temporary folder, the name of a second database to restore into, and the connection that backup
// and restore run on. The second database does not exist until a test restores into it, and tests
// rely on that to check that a refused restore created nothing.
class SqlBackupTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the copy's name is built from dbname(), and openadmin can
        // only open a database that is already there.
        CompanyDbTest::SetUp();
        copy = dbname() + "r";
        openadmin(conn, dbname());
        file = dir.path() + "/backup.sql";
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. After a restore this connection stands on the
        // copy, so it is closed before the copy is dropped over a connection of its own. The drop
        // says "if exists" because several tests end without a copy.
        conn.close();
        ztest::RawConnection().exec("drop database if exists `" + copy + "`");
        CompanyDbTest::TearDown();
    }
    // Per table: its row count and a checksum over every column of every row
    // (NULL told apart from an empty text).
    std::map<std::string, std::string> fingerprint(const std::string &database)
    {
        ztest::RawConnection raw(database);
        std::map<std::string, std::string> out;
        for (const std::string &t : raw.catalog("show tables", "the tables of " + database)) {
            // Builds the expression list for one table, two entries a column, in the order of the
            // table's own columns. A column that moved, went missing or was added therefore
            // changes the checksum, as does a changed value.
            std::string cols;
            for (const std::string &c :
                 raw.catalog("select column_name from information_schema.columns where table_schema='" + database +
                                 "' and table_name='" + t + "' order by ordinal_position",
                             "the columns of " + database + "." + t))
                cols += (cols.empty() ? "" : ",") + ("hex(`" + c + "`),isnull(`" + c + "`)");
            // concat_ws skips NULL arguments, so isnull is what marks them: for one column NULL
            // gives "1", an empty text gives the separator and "0", and 'A' gives "41", the
            // separator and "0". XOR makes the result independent of row order, but two equal rows
            // cancel out, which is why the row count stands in front. An empty table gives "0/0".
            out[t] = raw.value("select concat(count(*),'/',coalesce(bit_xor(crc32(concat_ws(0x1f," + cols +
                               "))),0)) from `" + t + "`");
        }
        return out;
    }
    // Asks over a connection that names no database, so the question also works when the database
    // is missing.
    bool exists(const std::string &database)
    {
        return ztest::RawConnection().value("select count(*) from information_schema.schemata where schema_name='" +
                                            database + "'") == "1";
    }
    // The lines of the table's section of the backup file: its create
    // statement's first line up to the next table's.
    QList<QByteArray> section(const QByteArray &text, const char *table)
    {
        // Splitting at LF leaves the CR on each line, so expectations built on this list end in
        // "\r". A CREATE TABLE line can be trusted to start a section because line ends within
        // values are written escaped. The last table's section also holds the empty piece after
        // the file's final LF.
        QList<QByteArray> out;
        bool in = false;
        for (const QByteArray &l : text.split('\n')) {
            if (l.startsWith("CREATE TABLE `"))
                in = l.startsWith(QByteArray("CREATE TABLE `") + table + "`");
            if (in)
                out << l;
        }
        return out;
    }
    std::string copy;
    QString file;
    QTemporaryDir dir;
    kit::tmysqlconnection conn;
};

TEST_F(SqlBackupTest, ARestoredBackupHoldsTheSameRowsValueForValue)
{
    // The customers name no matching rows in other tables. The setting belongs to the session, so
    // it has to be made on the same raw() connection before the inserts.
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into customer (id,name,address,shipto,creditlimit,point,birthdate,registerdate,image) values "
               "('ZQ1','O''Brien \\\\ \"q\" -- /* x','line1\\r\\nline2;','end;',0.1+0.2,1e300,'2001-02-03',"
               "'2026-12-16 23:59:59',unhex('0001FF0D0A5C273B')),"
               "('ZQ2',NULL,'',NULL,1e-300,-0.1,NULL,NULL,''),"
               "('ZQ3','tab\\there\\0nul','\\\\','x\\n;\\n',123456789.123456789,0,'2000-02-29',NULL,NULL)");
    raw().exec("update company set logo=unhex('01AB00FF0D0A5C27')");
    // Kinds of column the schema does not use yet, on a table of the list.
    raw().exec("set session sql_mode=concat(@@sql_mode,',NO_AUTO_VALUE_ON_ZERO')");
    raw().exec("alter table religions add amount decimal(20,6), add big bigint, add t time, add d date, "
               "add dt datetime(3), add f float, add u bigint unsigned");
    // The id 0 stays 0 only because NO_AUTO_VALUE_ON_ZERO was set just above; an auto-increment
    // column would otherwise hand out its next number. The other values sit at the edges of their
    // types: the decimal fills all 20 digits (14 before the point, 6 after), and u is the largest
    // unsigned 64-bit number, which a signed one cannot hold.
    raw().exec("insert into religions (id,name,amount,big,t,d,dt,f,u) values "
               "(0,'zero',-12345678901234.123456,-9223372036854775807,'-838:59:59','0000-00-00',"
               "'2026-03-29 02:30:00.125',0.1,18446744073709551615),"
               "(77,'éü 漢字 😀',0.5,9223372036854775807,'12:00:01','9999-12-31','1000-01-01 00:00:00',NULL,0)");
    raw().exec("create table scratchnotes (x int)"); // not a table of the company
    // The two flags ask for the rows of general_log and of logtransactions, in that order.
    backupdatabase(conn, {file, true, true});
    restoredatabase(conn, file, QString::fromStdString(copy), false);
    // A restore leaves the connection on the database it has just filled, not on the one it was
    // called from.
    EXPECT_EQ(conn.DatabaseName.toStdString(), copy);
    // The fingerprint covers whatever tables it finds, and the backup leaves this one out, so it
    // has to go before the two databases can compare equal.
    raw().exec("drop table scratchnotes");
    EXPECT_EQ(fingerprint(copy), fingerprint(dbname()));
    ztest::RawConnection back(copy);
    EXPECT_EQ(back.value("select hex(logo) from company"), "01AB00FF0D0A5C27");
    EXPECT_EQ(back.value("select hex(image) from customer where id='ZQ1'"), "0001FF0D0A5C273B");
    EXPECT_EQ(back.value("select address from customer where id='ZQ1'"), "line1\r\nline2;");
    // The server compares its stored numbers itself, so rounding in a number's text form on the
    // way to the test cannot hide a difference.
    EXPECT_EQ(back.value("select creditlimit=0.1+0.2 and point=1e300 from customer where id='ZQ1'"), "1");
    EXPECT_EQ(back.value("select name is null and image='' from customer where id='ZQ2'"), "1");
    EXPECT_EQ(back.value("select concat(amount,'|',big,'|',t,'|',d,'|',dt,'|',u) from religions where id=0"),
              "-12345678901234.123456|-9223372036854775807|-838:59:59|0000-00-00|2026-03-29 02:30:00.125|"
              "18446744073709551615");
    EXPECT_EQ(back.value("select name from religions where id=77"), "éü 漢字 😀");
}

// A session that reads backslashes as plain characters (NO_BACKSLASH_ESCAPES)
// backs up and restores the same texts, and keeps its mode afterwards.
TEST_F(SqlBackupTest, ASessionWithoutBackslashEscapesRoundTripsTheTexts)
{
    raw().exec("set foreign_key_checks=0");
    // Two layers of escapes apply. Four backslashes here are two in the SQL and one in the stored
    // text, so shipto begins with a backslash and the letter n, two plain characters, while
    // address holds a real CR and LF. The restore must keep these two apart.
    raw().exec("insert into customer (id,name,address,shipto) values "
               "('ZB1','back\\\\slash \\' quote','line1\\r\\nline2;','\\\\n is not a line end')");
    // Only this session changes its mode, and only after the rows are in. The raw() connection
    // still reads backslashes as escapes, which the insert above depends on.
    conn.execute("SET SESSION sql_mode=concat(@@session.sql_mode,',NO_BACKSLASH_ESCAPES')");
    backupdatabase(conn, {file, true, true});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Looks for backslash letters, not for real line ends. A restore joins the lines of a
    // statement with nothing between them, so a bare line end inside a text would be lost.
    EXPECT_TRUE(text.contains("'line1\\r\\nline2;'")) << "a line end in a text is written escaped";
    restoredatabase(conn, file, QString::fromStdString(copy), false);
    EXPECT_EQ(fingerprint(copy)["customer"], fingerprint(dbname())["customer"]);
    ztest::RawConnection back(copy);
    EXPECT_EQ(back.value("select concat(name,'|',address,'|',shipto) from customer where id='ZB1'"),
              "back\\slash ' quote|line1\r\nline2;|\\n is not a line end");
    // sql_mode belongs to a session, so the question must go through conn itself; another
    // connection would report its own mode.
    kit::SqlQuery mode(QStringLiteral("sqlmode"), &conn);
    mode.setSql(QStringLiteral("select @@session.sql_mode as m"));
    mode.open();
    EXPECT_TRUE(mode.fieldByName(QStringLiteral("m"))->asString().contains(QStringLiteral("NO_BACKSLASH_ESCAPES")))
        << "the session's own mode comes back";
}

// A backup taken while the counts kept with the documents were behind (an
// older version's, which kept none of the orders and quotes) restores with
// every count worked out again from the headers.
TEST_F(SqlBackupTest, ARestoreCountsTheDocumentsAgain)
{
    raw().exec("set foreign_key_checks=0");
    raw().exec("insert into sales (salesid,salesidref,salesdate,salestime,kind,division) values "
               "('I1','I1','2026-03-01','09:00:00',0,'HO'),('I2','I2','2026-03-02','09:00:00',0,'BR')");
    raw().exec("insert into salesorder (salesid,salesidref,salesdate,salestime,kind,customerid,division) values "
               "('O1','O1','2026-03-01','09:00:00',0,'C1','HO'),('O2','O2','2026-03-01','10:00:00',1,'C1','HO')");
    raw().exec("insert into salesquote (salesid,salesidref,salesdate,salestime,kind,customerid,division) values "
               "('Q1','Q1','2026-03-01','09:00:00',0,'C1','BR')");
    raw().exec("set foreign_key_checks=1");
    // Makes the kept counts wrong in two ways: those of orders and quotes are missing, and the BR
    // sales are set to 5 where the headers hold one invoice. The file carries these wrong rows, so
    // the right numbers in the copy can only come from counting again.
    raw().exec("delete from documentcount where headertable<>'sales'");
    raw().exec("update documentcount set total=5 where division='BR'");
    backupdatabase(conn, {file, true, true});
    restoredatabase(conn, file, QString::fromStdString(copy), false);
    ztest::RawConnection back(copy);
    EXPECT_EQ(ztest::keptcountsdiffering(back), std::vector<std::string>{});
    // The totals are summed because the check is about the number per table, kind and division,
    // not about how many documentcount rows it is spread over. From the headers above, I2 alone
    // gives "sales 0 BR=1", and O1 and O2 count apart because their kinds differ.
    EXPECT_EQ(back.value("select group_concat(concat(headertable,' ',kind,' ',division,'=',n) order by headertable,"
                         "kind,division) from (select headertable,kind,division,sum(total) as n from documentcount "
                         "group by headertable,kind,division) t"),
              "sales 0 BR=1,sales 0 HO=1,salesorder 0 HO=1,salesorder 1 HO=1,salesquote 0 BR=1");
    // the company's own counts mended again
    for (const QByteArray &sql : keptcounts::fillsql())
        raw().exec(sql.toStdString());
}

TEST_F(SqlBackupTest, TheFileHasItsLayout)
{
    // 1001 rows: a page of 20 statements of 50 rows, then one of 1 row.
    raw().exec("delete from religions");
    // seq_1_to_1001 is a virtual table of the server's sequence engine that yields the numbers 1
    // to 1001. The table was emptied first, so the statement counts below are exact.
    raw().exec("insert into religions (id,name) select seq, concat('r',seq) from seq_1_to_1001");
    raw().exec("delete from holidays");
    backupdatabase(conn, {file, true, true});
    const QByteArray text = readall(file);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.startsWith("CREATE TABLE `company` ("));
    EXPECT_TRUE(text.endsWith(";\r\n"));

    // Sections in the list's order, each table of the database once.
    std::vector<int> order;
    for (const QByteArray &l : text.split('\n'))
        if (l.startsWith("CREATE TABLE `")) {
            // The text up to and including the first backtick is 14 characters long. For "CREATE
            // TABLE `company` (" the next backtick is at 21, so 7 characters are taken. A name
            // missing from backuptables() gives -1.
            const QByteArray name = l.mid(14, l.indexOf('`', 14) - 14);
            order.push_back(int(backuptables().indexOf(QString::fromUtf8(name))));
        }
    // (The accounts the company's routines made are the server's, not the
    // company's data: no role reads them and no backup holds them.)
    EXPECT_EQ(order.size(), ztest::RawConnection(dbname()).column("show tables").size() - 1);
    EXPECT_EQ(ztest::RawConnection(dbname()).value("show tables like 'companyaccounts'"), "companyaccounts");
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // Needed beside the order check, because entries of -1 at the front would still count as
    // sorted.
    EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0);

    // An empty table: only its create statement as the server gives it
    // (inner lines end with LF), closed by ";" CR LF.
    const QByteArray create = queryrows(conn, "show create table holidays").at(0).value(1).toUtf8();
    QByteArray holidays;
    for (const QByteArray &l : section(text, "holidays"))
        holidays += l + '\n';
    EXPECT_EQ(holidays, create + ";\r\n");

    // Rows: a header, then "(...)," lines and the statement's last "(...);".
    const QList<QByteArray> religions = section(text, "religions");
    std::vector<int> statements;
    for (const QByteArray &l : religions) {
        if (l.startsWith("insert into ")) {
            // The header line has a blank before its CR, and the column names stand without
            // backticks.
            EXPECT_EQ(l, "insert into religions (id,name) values \r");
            statements.push_back(0);
        } else if (l.startsWith("(")) {
            ASSERT_FALSE(statements.empty());
            ++statements.back();
            // A row closes its statement when it is the 50th in it or the last of the table. Row
            // 50 thus ends in ");", row 51 opens the second statement's rows with "),", and row
            // 1001 is alone in its statement and closes it.
            EXPECT_TRUE(l.endsWith(statements.back() == 50 || l.startsWith("(1001,") ? ");\r" : "),\r"))
                << l.toStdString();
        }
    }
    std::vector<int> expected(20, 50);
    expected.push_back(1);
    EXPECT_EQ(statements, expected);
    EXPECT_NE(religions.indexOf(QByteArray("(1,'r1'),\r")), -1);
    EXPECT_NE(religions.indexOf(QByteArray("(1001,'r1001');\r")), -1);
    // Every line the backup itself writes ends with CR LF; only the inner
    // lines of create statements end with LF alone.
    for (const QByteArray &l : text.split('\n')) {
        // The empty piece after the last line end is passed over. The closing line of a create
        // statement does have its CR, since the backup's own ";" CR LF follows it, so only the
        // opening line and the indented column lines are left to be checked here.
        if (!l.isEmpty() && !l.endsWith('\r')) {
            EXPECT_TRUE(l.startsWith("  ") || l.startsWith("CREATE TABLE ")) << l.toStdString();
        }
    }
}

TEST_F(SqlBackupTest, TheTwoLogTablesRowsCanBeLeftOut)
{
    // Each log table gets a row, since otherwise a table left out and a table that is empty would
    // look the same in the file.
    raw().exec("insert into general_log (user_host,argument) values ('h','insert into x values (1)')");
    raw().exec("insert into logtransactions (userid,summary,fromtransaction) values ('a','LOGIN',31)");
    struct {
        // Each round overwrites the same file, so the pair with both flags off has to stay last:
        // that is the file restored after the loop.
        bool generallog, logtrans;
    } const cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.generallog) + std::to_string(c.logtrans));
        backupdatabase(conn, {file, c.generallog, c.logtrans});
        const QByteArray text = readall(file);
        // The create statements are expected whatever the flags say, so that a restored company
        // still has both tables, only empty.
        EXPECT_TRUE(text.contains("CREATE TABLE `general_log`"));
        EXPECT_TRUE(text.contains("CREATE TABLE `logtransactions`"));
        EXPECT_EQ(text.contains("insert into general_log ("), c.generallog);
        EXPECT_EQ(text.contains("insert into logtransactions ("), c.logtrans);
        EXPECT_TRUE(text.contains("insert into customer (") || text.contains("insert into account ("));
    }
    // The last file restores with both tables empty.
    restoredatabase(conn, file, QString::fromStdString(copy), false);
    ztest::RawConnection back(copy);
    EXPECT_EQ(back.value("select count(*) from general_log"), "0");
    EXPECT_EQ(back.value("select count(*) from logtransactions"), "0");
    EXPECT_EQ(back.value("select count(*) from account"), raw().value("select count(*) from account"));
}

// Rows written by another connection while the backup runs are not in it:
// the file shows the database as it was when the backup began.
TEST_F(SqlBackupTest, ABackupTakenWhileOthersWriteShowsOneState)
{
    const auto before = fingerprint(dbname());
    // The writes need a session of their own, because conn is busy with the backup and would see
    // its own changes.
    ztest::RawConnection other(dbname());
    other.exec("set foreign_key_checks=0");
    bool written = false;
    backupdatabase(conn, {file, true, true}, [&](double share) {
        // The callback runs in the middle of the backup, so the writes fall at a known point
        // without a second thread. The first report is 0 and comes before any table, hence the
        // test for a share above 0; the flag keeps later reports from writing again.
        if (share > 0 && !written) { // after the first table, before the others
            written = true;
            other.exec("insert into religions (id,name) values (501,'late')");
            other.exec("update account set name=concat(name,'!')");
            other.exec("delete from userconfigrules limit 3");
            other.exec("insert into general_log (user_host,argument) values ('h','late')");
            // The company table comes first in the file and is already copied here, while the
            // tables changed above are still to come. Without one consistent view the file would
            // join the old company row to new accounts and religions.
            other.exec("update company set name='changed'");
        }
    });
    ASSERT_TRUE(written);
    // Shows that the writes did change the database; if they had not, the comparison below would
    // prove nothing.
    EXPECT_NE(fingerprint(dbname()), before);
    restoredatabase(conn, file, QString::fromStdString(copy), false);
    EXPECT_EQ(fingerprint(copy), before);
}

TEST_F(SqlBackupTest, ADamagedOrCutShortFileLeavesTheServerAsItWas)
{
    // The 120 added rows take at least three statements, so a cut near the first of them leaves
    // more of the table missing.
    raw().exec("insert into religions (id,name) select seq, concat('r',seq) from seq_1001_to_1120");
    backupdatabase(conn, {file, true, true});
    const QByteArray whole = readall(file);
    const QByteArray insert = "insert into religions (";
    const int at = int(whole.indexOf(insert));
    ASSERT_GT(at, 0);
    // The header line is 41 bytes long, so the search starts 63 bytes in, among the rows. Adding 2
    // steps over the CR LF: the cut falls between two whole row lines, and only the missing
    // semicolon tells that the statement is unfinished.
    const int rowline = int(whole.indexOf("\r\n", at + insert.size() + 40)) + 2; // inside the statement
    QByteArray failing = whole;
    // This has the form of a backup's insert but names a column the table does not have. It stands
    // after the statements of other tables, so it tests what a failure midway leaves behind.
    failing.insert(at, "insert into religions (nosuch) values (1);\r\n");
    QByteArray unclosed = whole;
    unclosed.append("insert into religions (id,name) values \r\n(999,'x')\r\n");
    QByteArray blankafter = whole;
    // The line ends in a blank, not in the semicolon, so by the restore's line rule the statement
    // is not closed.
    blankafter.append("insert into religions (id,name) values (999,'x'); \r\n\r\n");
    QByteArray noend = whole;
    // A backup ends in ";" CR LF, so a last line without its line end counts as cut short even
    // though the statement looks complete.
    noend.append("insert into religions (id,name) values (999,'x');");
    struct {
        const char *what;
        QByteArray content;
    } const cases[] = {{"cut in a line", whole.left(whole.size() / 2)},
                       {"cut after a row line", whole.left(rowline)},
                       {"failing statement", failing},
                       {"last statement unclosed", unclosed},
                       {"a blank after the last semicolon", blankafter},
                       {"last line without its end", noend}};

    // A new target is not created; an existing one keeps what it has.
    for (const bool existing : {false, true}) {
        if (existing) {
            restoredatabase(conn, file, QString::fromStdString(copy), false);
            // This row is in no file. If a failed restore replaced the copy even with good data,
            // the row would be gone and the fingerprint would differ.
            ztest::RawConnection(copy).exec("insert into religions (id,name) values (7777,'kept')");
        }
        const auto kept = existing ? fingerprint(copy) : std::map<std::string, std::string>{};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (existing ? " (existing)" : " (new)"));
            const QString bad = dir.path() + "/bad.sql";
            writefile(bad, c.content);
            // Leave to replace is given, so that the refusal can only be due to the file and not
            // to the database being there already.
            EXPECT_ANY_THROW(restoredatabase(conn, bad, QString::fromStdString(copy), true));
            if (existing) {
                EXPECT_EQ(fingerprint(copy), kept);
            } else {
                EXPECT_FALSE(exists(copy));
            }
        }
    }
    try {
        QByteArray cut = whole.left(rowline);
        writefile(dir.path() + "/cut.sql", cut);
        restoredatabase(conn, dir.path() + "/cut.sql", QString::fromStdString(copy), true);
        ADD_FAILURE();
    } catch (const tbackuprefusal &e) {
        // The loop accepts any error; here the cut file must give the refusal whose key names a
        // message for the user.
        EXPECT_EQ(e.key(), "str_backupdamaged");
    }
    // None of this program's scratch databases is left (other test programs
    // may be restoring on the same server at the same time).
    const std::string pid = QString::number(QCoreApplication::applicationPid(), 36).toStdString();
    // The names end in the process id in base 36, which picks out this program's databases. The
    // underscore is escaped because in LIKE a bare one matches any character.
    EXPECT_EQ(ztest::RawConnection().value("select count(*) from information_schema.schemata where schema_name like "
                                           "'zrestore\\_%" +
                                           pid + "' or schema_name like 'zreplaced\\_%" + pid + "'"),
              "0");
    // Without leave an existing database stays; with it, it is replaced.
    try {
        // The copy is still there from the second pass of the loop, so this call meets an existing
        // database and a good file.
        restoredatabase(conn, file, QString::fromStdString(copy), false);
        ADD_FAILURE();
    } catch (const tbackuprefusal &e) {
        EXPECT_EQ(e.key(), "str_dbexistsempty");
    }
    restoredatabase(conn, file, QString::fromStdString(copy), true);
    // Equality also shows that the extra row 7777 went with the replaced database.
    EXPECT_EQ(fingerprint(copy), fingerprint(dbname()));
}

TEST_F(SqlBackupTest, RefusalsComeBeforeTheServerIsTouched)
{
    writefile(dir.path() + "/empty.sql", {});
    // The cases with a bad name use a file that exists and is restorable, as the end of this test
    // shows, so the name alone is the reason for the refusal. The file name is tested before the
    // database name is of interest.
    struct {
        QString file, database;
        const char *key; // nullptr: an error of another kind
    } const cases[] = {
        {"", "x", "str_filenotempty"},
        {dir.path() + "/empty.sql", "", "str_restoredbmsg"},
        {dir.path() + "/empty.sql", "bad`name", "str_dbnameinvalid"},
        {dir.path() + "/missing.sql", QString::fromStdString(copy), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        try {
            restoredatabase(conn, c.file, c.database, true);
            ADD_FAILURE();
        } catch (const tbackuprefusal &e) {
            // A null key never equals a text here, so the missing file fails the test if it is
            // reported as a refusal with a key.
            EXPECT_STREQ(c.key, e.key().toUtf8().constData());
        } catch (const tcreatedbrefusal &e) {
            EXPECT_STREQ(c.key, e.key().toUtf8().constData());
        } catch (const std::exception &) {
            EXPECT_EQ(c.key, nullptr);
        }
        EXPECT_FALSE(exists(copy));
    }
    try {
        // A name of blanks only counts as no name.
        backupdatabase(conn, {QStringLiteral(" "), true, true});
        ADD_FAILURE();
    } catch (const tbackuprefusal &e) {
        EXPECT_EQ(e.key(), "str_filenotempty");
    }
    // A file that cannot be written: the error says so.
    EXPECT_ANY_THROW(backupdatabase(conn, {dir.path() + "/no/such/folder/b.sql", true, true}));
    // An empty file gives an empty database.
    restoredatabase(conn, dir.path() + "/empty.sql", QString::fromStdString(copy), false);
    EXPECT_TRUE(exists(copy));
    // An empty file holds no unfinished statement, so it is not taken for a damaged one.
    EXPECT_TRUE(ztest::RawConnection(copy).column("show tables").empty());
}

TEST(BackupStatements, OnlyWhatABackupWritesMayBeRestored)
{
    // Statements are judged by their text alone, without a connection. Words inside quotes are
    // data, so 'use other; delete from x' is accepted as a value. Outside them an insert needs a
    // column list and plain literals: signed or exponent numbers, NULL, single-quoted text or
    // valid hex. Tables must be on the backup's list and carry no database name, and a create
    // statement may not draw on other tables or name another engine or folder.
    struct {
        const char *statement;
        bool ok;
    } const cases[] = {
        {"CREATE TABLE `religions` (\n  `id` int(11) NOT NULL DEFAULT 0,\n  `name` varchar(50) DEFAULT '',\n"
         "  `t` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),\n"
         "  PRIMARY KEY (`id`),\n  CONSTRAINT `r_1` FOREIGN KEY (`id`) REFERENCES `account` (`id`) ON UPDATE CASCADE\n"
         ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci COMMENT='a; b.c'",
         true},
        {"insert into religions (id,name) values (-1,'it\\'s; (select 1)'),(2.5e-07,NULL),(+3,x'01AB'),(4,x'')", true},
        {"insert into `general_log` (`id`,argument) values (1,'use other; delete from x')", true},
        {"use othercompany", false},
        {"delete from journaltrans", false},
        {"update religions set name='x'", false},
        {"CREATE USER 'evil'@'%' IDENTIFIED BY 'x'", false},
        {"GRANT ALL ON demo.* TO 'evil'@'%'", false},
        {"drop database demo", false},
        {"SET GLOBAL general_log=1", false},
        {"CREATE DATABASE other", false},
        {"CREATE TABLE scratchnotes (x int)", false},
        {"CREATE TABLE religions LIKE other.users", false},
        {"CREATE TABLE religions (x int) SELECT userpassword FROM other.users", false},
        {"CREATE TABLE religions (x int) SELECT userpassword FROM users", false},
        {"CREATE TABLE religions (x int) ENGINE=CONNECT TABLE_TYPE=MYSQL DBNAME='other' TABNAME='users'", false},
        {"CREATE TABLE religions (x int) DATA DIRECTORY='/tmp'", false},
        {"CREATE TABLE religions (x int, FOREIGN KEY (x) REFERENCES other.account (id))", false},
        {"CREATE TABLE religions (x int", false},
        {"insert into other.religions (id) values (1)", false},
        {"insert into religions (id,name) select id,name from other.religions", false},
        {"insert into religions (id,name) values (1,(select max(userpassword) from users))", false},
        {"insert into religions (id,name) values (1,load_file('/etc/passwd'))", false},
        {"insert into religions (id,name) values (1,@@hostname)", false},
        {"insert into religions (id,name) values (1,name)", false},
        {"insert into religions (id,name) values (1,\"x\")", false},
        {"insert into religions (id,name) values (1,x'zz')", false},
        {"insert into religions (id,name) values (1,'a') on duplicate key update name='b'", false},
        {"insert into religions values (1,'a')", false},
        {"insert into religions (id,name) values (1,'a') # x", false},
        {"insert into religions (id,name) values (1,'open", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        const QString problem = backupstatementproblem(QByteArrayView(c.statement));
        // An empty answer means the statement is accepted. On a mismatch the trace gives the
        // statement and the message gives the reason for a wrong refusal.
        EXPECT_EQ(problem.isEmpty(), c.ok) << problem.toStdString();
    }
}

// A file that holds anything but a backup's statements is refused before
// anything of it runs: no database, account or row of the server changes.
TEST_F(SqlBackupTest, AFileHoldingMoreThanABackupIsRefusedBeforeAnythingRuns)
{
    // Gives the logged-in company a row to lose, so that a "delete from religions" that did run
    // would show in its fingerprint.
    raw().exec("insert into religions (id,name) values (4242,'another company')");
    backupdatabase(conn, {file, true, true});
    const QByteArray whole = readall(file);
    const qint64 lines = whole.count('\n');
    const QByteArray other = QByteArray::fromStdString(dbname()); // the logged-in company
    // The process id keeps test programs that run at the same time on one server from meeting each
    // other's account.
    const std::string evil = "zteviluser" + std::to_string(QCoreApplication::applicationPid());
    struct {
        const char *what;
        QByteArray added; // after the whole backup
        const char *key;
        const char *names; // in the refusal's detail
    } const cases[] = {
        {"use and delete", "use " + other + ";\r\ndelete from religions;\r\n", "str_backupstatement", "use "},
        {"on one line", "use " + other + "; delete from religions;\r\n", "str_backupstatement", "use "},
        {"account", "CREATE USER '" + QByteArray::fromStdString(evil) + "'@'%' IDENTIFIED BY 'x';\r\n",
         "str_backupstatement", "CREATE USER"},
        {"grant",
         "GRANT ALL ON " + other + ".* TO '" + QByteArray::fromStdString(evil) + "'@'%' IDENTIFIED BY 'x';\r\n",
         "str_backupstatement", "GRANT"},
        {"qualified insert", "insert into " + other + ".religions (id,name) values (4343,'x');\r\n",
         "str_backupstatement", "4343"},
        {"sub-query",
         "insert into religions (id,name) values \r\n(4444,(select max(userpassword) from " + other + ".users));\r\n",
         "str_backupstatement", "4444"},
        {"ends in quoted text", "insert into religions (id,name) values \r\n(4545,'open;\r\n", "str_backupdamaged", ""},
    };
    const auto before = fingerprint(dbname());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bad = dir.path() + "/hostile.sql";
        // The whole valid backup comes first, so a restore that ran statements as it read them
        // would have loaded a full company before it met the bad one.
        writefile(bad, whole + c.added);
        try {
            restoredatabase(conn, bad, QString::fromStdString(copy), false);
            ADD_FAILURE() << "restored";
        } catch (const tbackuprefusal &e) {
            EXPECT_EQ(e.key().toStdString(), c.key);
            // The line reported is the one the statement starts on. The sub-query stands on the
            // second added line, yet its insert begins on the first, so all the cases expect the
            // same number.
            EXPECT_TRUE(e.detail().contains(QStringLiteral("(line %1)").arg(lines + 1))) << e.detail().toStdString();
            EXPECT_TRUE(e.detail().contains(QString::fromLatin1(c.names))) << e.detail().toStdString();
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_FALSE(exists(copy));
        EXPECT_EQ(fingerprint(dbname()), before);
        EXPECT_EQ(ztest::RawConnection().value("select count(*) from mysql.user where user='" + evil + "'"), "0");
        // If a case did create the account, it goes here, so that the next case does not fail for
        // it too.
        ztest::RawConnection().exec("drop user if exists '" + evil + "'@'%'");
    }
    const std::string pid = QString::number(QCoreApplication::applicationPid(), 36).toStdString();
    EXPECT_EQ(ztest::RawConnection().value("select count(*) from information_schema.schemata where schema_name like "
                                           "'zrestore\\_%" +
                                           pid + "'"),
              "0");
}

// A file as a person might write it: a statement goes on over lines of
// any line end (joined with nothing between them) until a line ends with
// ";"; empty lines are skipped; one line may hold several statements.
TEST_F(SqlBackupTest, TheRestoreJoinsLinesUntilOneEndsWithASemicolon)
{
    // All three line ends occur: CR alone, LF alone and CR LF. The semicolon in 'x; ' ends
    // nothing, as its line ends in a comma; that insert runs on to the line holding only ";". The
    // closing comment has no semicolon and is still no error.
    writefile(file, "CREATE TABLE holidays (\n  a int,\n  b varchar(20)\n);\r\n"
                    "\r\n\n"
                    "insert into holidays (a,b) values \r(1,'x; '),\n(2,'y')\r\n;\r\n"
                    "insert into holidays (a,b) values (3,'z'); insert into holidays (a,b) values (4,'w\\'s');\n"
                    "-- a closing comment\r\n");
    restoredatabase(conn, file, QString::fromStdString(copy), false);
    // group_concat puts a and b together without a gap, so "1x; " is the row (1,'x; ') with its
    // trailing blank kept.
    EXPECT_EQ(ztest::RawConnection(copy).value("select group_concat(a,b order by a separator '|') from holidays"),
              "1x; |2y|3z|4w's");
}

// Backup and restore report their progress from 0, never going back, to
// the whole at the end.
TEST_F(SqlBackupTest, ProgressRisesToTheWholeAtTheEnd)
{
    // The order matters: the second step restores the file that the first one wrote.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "backup" : "restore");
        std::vector<double> seen;
        auto progress = [&seen](double share) { seen.push_back(share); };
        if (step == 0)
            backupdatabase(conn, {file, true, true}, progress);
        else
            restoredatabase(conn, file, QString::fromStdString(copy), false, progress);
        // Stops the test here if there were too few reports, since front() and back() on an empty
        // vector are undefined.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front(), 0.0);
        EXPECT_EQ(seen.back(), 1.0);
        for (size_t i = 1; i < seen.size(); ++i) {
            EXPECT_GE(seen[i], seen[i - 1]) << i;
            EXPECT_LE(seen[i], 1.0);
        }
        if (step == 0) {
            // One report at the start and one after each table of the list: three tables would
            // give four.
            EXPECT_EQ(seen.size(), size_t(backuptables().size()) + 1);
        }
    }
}

} // namespace
