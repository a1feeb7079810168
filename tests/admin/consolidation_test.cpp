// Consolidation: the change log filtered and exported into a file, the file
// checked and replayed on a copy of the database in a transaction of its
// own; tampered files and statements refused before anything runs.
#include "admin/consolidation.h"
#include "kit/db/mysqlconnection.h"
#include "kit/db/sqlite.h"
#include "masterdata/productmanagement.h"
#include "support/templatedb.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Checks the two steps of the export filter: statementtable takes the table's name out of a logged
// statement, and filterlogstatement gives the statement back when the options let it through, or
// an empty string when they do not.
TEST(ConsolidationFilter, TablesAndOptions)
{
    // The expected name has no backquotes and no database prefix, so other.customer gives
    // customer. It is empty for a statement that is not an insert, update or delete, and for a
    // bare delete that names nothing.
    struct {
        const char *statement;
        const char *table;
        bool master;
    } const cases[] = {
        {"INSERT IGNORE INTO customer (id) values ('C')", "customer", true},
        {"insert into sales values (1)", "sales", false},
        {"update salesdetail set qty=1", "salesdetail", false},
        {"insert into product(id,name) values ('P','x')", "product", true},
        {"insert into `product`(`id`) values ('P')", "product", true},
        {"update `customer` set `name`='x' where `id`='C'", "customer", true},
        {"delete from religions where id=1", "religions", true},
        {"delete low_priority quick from units where id='u'", "units", true},
        {"  \r\n update\r\n   Customer set x=1", "Customer", false}, // names compare with their case
        {"insert into other.customer values (1)", "customer", true},
        {"select * from customer", "", false},
        {"replace into customer values (1)", "", false},
        {"delete", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(statementtable(QString::fromLatin1(c.statement)), QString::fromLatin1(c.table));
        const QString s = QString::fromLatin1(c.statement).trimmed();
        // The first option lets master tables through and the second lets the rest through, so
        // with one of them on a statement passes exactly one of these two checks. A statement
        // without a recognised table counts with the rest: "select * from customer" is dropped
        // here and kept by the next line.
        EXPECT_EQ(filterlogstatement(s, {true, false, false}), c.master ? s : QString());
        EXPECT_EQ(filterlogstatement(s, {false, true, false}), c.master ? QString() : s);
    }
    // Users and their rights are left out on request; the rights catalogue is not.
    for (const char *t : {"users", "usersconfig"}) {
        // Both tables are tried with master and other statements switched on, so the third option
        // alone decides whether the statement is dropped.
        const QString s = QStringLiteral("update %1 set a=1").arg(QLatin1String(t));
        EXPECT_EQ(filterlogstatement(s, {true, true, true}), QString());
        EXPECT_EQ(filterlogstatement(s, {true, true, false}), s);
    }
    // The name userconfigrules resembles usersconfig, so this fails if the user tables are matched
    // by a part of their name instead of the whole.
    EXPECT_FALSE(filterlogstatement("update userconfigrules set a=1", {true, true, true}).isEmpty());
    EXPECT_EQ(filterlogstatement(" \n ", {true, true, true}), QString());
}

// Checks the rule for a single statement of an import file. The cases come in pairs of near
// neighbours, so that a rule made looser or stricter shows up: a semicolon at the very end passes,
// while one followed by a second statement does not.
TEST(ConsolidationStatements, OnlyOneDataChangeOnATableOfThisDatabase)
{
    // Stands for the tables of the receiving database. A statement on a name outside this set is
    // refused, as with nosuchtable, and so is one on a known name behind another database's
    // prefix.
    const QSet<QString> tables{"religions", "customer", "version"};
    // Several accepted cases carry semicolons, comment marks, function names or @@ inside quoted
    // text. They must pass, because only what stands outside the quotes is judged; the same marks
    // outside quotes make the statement fail.
    struct {
        const char *statement;
        bool ok;
    } const cases[] = {
        {"insert into religions (id,name) values (1,'a;b -- c /* d */ # e')", true},
        {"update `customer` set name='it''s; fine' where id='C';", true},
        {"delete from religions where name=\"x\\\"; drop\"", true},
        {"update customer set balance=balance-1 where id='C'", true},
        {"insert into religions values (9,'a'); drop table customer", false},
        {"drop table customer", false},
        {"select * from customer", false},
        {"delete from otherdb.customer", false},
        {"insert into nosuchtable values (1)", false},
        {"update customer set name='x' /*!, balance=0 */", false},
        {"update customer set name='x' -- where id='C'", false},
        {"update customer set name='x' # where id='C'", false},
        {"insert into religions values (1,'open quote)", false},
        {"", false},
        // One table, named first; nothing that reaches another table or
        // database.
        {"insert into religions(id,name) values (1,'a.b')", true},
        {"insert into `customer` set name='x', balance=1.5e+20 on duplicate key update name=values(name)", true},
        {"delete from customer", true},
        {"update customer , users set users.userpassword='x'", false},
        {"update customer , users set userpassword='x'", false},
        {"update customer p join othercompany.sales s set s.total=0", false},
        {"update customer join religions set name='x'", false},
        {"update customer c set name='x'", false},
        {"delete from customer , religions using customer join religions", false},
        {"delete from customer using customer join religions", false},
        {"insert into customer (id,name) select id,name from otherco.customer", false},
        {"insert into customer (id,name) select id,name from religions", false},
        {"update customer set name=(select max(userpassword) from otherco.users)", false},
        {"update customer set name=(select max(name) from religions)", false},
        {"delete from customer where id in (select id from religions)", false},
        {"update customer set name='x' where customer.id='C'", false},
        {"update customer set name=`otherco`.`users`.`userpassword`", false},
        {"insert into customer (id) table religions", false},
        // Nothing that reads the server's files, variables or accounts, or
        // holds it up; the functions the program's own statements use pass.
        {"update customer set name=load_file('/etc/passwd') where id='C'", false},
        {"update customer set name=LOAD_FILE ('/etc/passwd') where id='C'", false},
        {"insert into religions (id,name) values (1,sleep(1000))", false},
        {"delete from customer where benchmark(100000000,md5('x'))=0", false},
        {"update customer set name=get_lock('x',100) where id='C'", false},
        {"update customer set name=@@datadir where id='C'", false},
        {"update customer set name=@x where id='C'", false},
        {"update customer set name=current_user where id='C'", false},
        {"update customer set name=user() where id='C'", false},
        {"update customer set name=concat('a',coalesce(name,'')),registerdate=now() where id=upper('c')", true},
        {"update customer set name='load_file(1) sleep(2) @@datadir' where id='C'", true},
        {"insert into version (version) values ('4.5.23')", true},
        {"update version set version='4.5.24' where version=version", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        // An empty answer means that the statement is accepted; otherwise the answer is the
        // reason, which is printed when the expectation fails.
        EXPECT_EQ(consolidationstatementproblem(QString::fromLatin1(c.statement), tables).isEmpty(), c.ok)
            << consolidationstatementproblem(QString::fromLatin1(c.statement), tables).toStdString();
    }
}

// Holds two company databases with equal content at the start: source works on the fixture's own
// database and writes the log, target on the copy that takes the import. Results are read through
// raw(), a third connection, which sees just what the other two have committed.
class ConsolidationTest : public ztest::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The copy that receives the changes: the same company, as the
        // database was before them.
        copy = dbname() + "_copy";
        // The copy's name is built from the name of the test's own database, so the two stay
        // distinct on the same server and TearDown can drop the copy by that name.
        raw().exec("create database " + copy);
        {
            // This local connection hides the member of the same name and is used just to fill the
            // copy. The block ends it before the member target is opened on the finished database.
            ztest::RawConnection target(copy);
            ztest::TemplateDatabase::instance().copyTo(target, copy);
        }
        connect(source, dbname());
        connect(target, copy);
        file = dir.path() + "/changes.zbe";
    }
    void TearDown() override
    {
        // Both connections close before the copy is dropped. A transaction still open on target
        // would hold locks on its tables, and the drop would wait for them.
        source.close();
        target.close();
        if (hasraw()) // (none when the set-up found no server)
            raw().exec("drop database if exists " + copy);
        // The base class goes last, because the drop above still needs its raw connection.
        CompanyDbTest::TearDown();
    }
    static void connect(kit::tmysqlconnection &c, const std::string &db)
    {
        const auto &sp = ztest::serverParams();
        c.HostName = QString::fromStdString(sp.host);
        c.port = sp.port;
        c.UserName = QString::fromStdString(sp.user);
        c.Password = QString::fromStdString(sp.password);
        c.DatabaseName = QString::fromStdString(db);
        c.open();
    }
    // Gives the table as one string, ordered by id, such as "71:renamed|74:kept", so two databases
    // can be compared with a plain string comparison. It reads through raw(), so rows that source
    // or target have not committed do not appear.
    std::string religions(const std::string &db)
    {
        return raw().value("select group_concat(concat(id,':',name) order by id separator '|') from " + db +
                           ".religions");
    }
    // The range runs from 2000 to 2100, so that rows logged during the test fall inside it
    // whatever the server's clock says. The result goes to the fixture's file, which the tests
    // then read, copy or import.
    texportresult exportall(const tchangelogfilter &f = {})
    {
        return exportconsolidation(source, QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                   QDateTime(QDate(2100, 1, 1), QTime(23, 59, 59)), f, file);
    }
    std::string copy;
    kit::tmysqlconnection source{QStringLiteral("source")}, target{QStringLiteral("target")};
    QTemporaryDir dir;
    QString file;
};

TEST_F(ConsolidationTest, CommittedChangesReachTheCopyAndRolledBackOnesDoNot)
{
    source.setChangeLog(true);
    source.executeDirect("insert into religions(id,name) values (71,'it''s')");
    // The line break in this value is logged as one space, as the check on the second statement
    // shows. The row is deleted again further down, so the difference does not disturb the final
    // comparison of the two databases.
    source.executeDirect("insert into religions (id,name) values (72,'two\r\nlines')");
    source.executeDirect("START TRANSACTION");
    source.executeDirect("insert into religions (id,name) values (73,'never committed')");
    source.executeDirect("ROLLBACK");
    source.executeDirect("update religions set name='renamed' where id=71");
    source.executeDirect("delete from religions where id=72");
    source.executeDirect("insert into religions (id,name) values (74,'kept')");
    source.setChangeLog(false);
    // Makes sure that the databases differ before the import; otherwise their equality at the end
    // would prove nothing.
    ASSERT_NE(religions(dbname()), religions(copy));

    const texportresult r = exportall();
    // The five rows are the inserts of 71 and 72, the update of 71, the delete of 72 and the
    // insert of 74. The insert of 73 was rolled back together with its log row.
    EXPECT_EQ(r.read, 5) << "the rolled back insert left no log row";
    EXPECT_EQ(r.written, 5);
    ASSERT_TRUE(r.file);
    const QStringList statements = consolidationstatements(file, 0, 500);
    // Stops the test here when the count is wrong, because the next line reads the second entry of
    // the list.
    ASSERT_EQ(statements.size(), 5);
    EXPECT_EQ(statements.at(1), "insert into religions (id,name) values (72,'two lines')");

    // Another window's unsaved work on the copy's shared connection.
    target.executeDirect("START TRANSACTION");
    // This row stays open on target while the import runs. If the import worked inside the same
    // transaction, its commit would also commit row 90, and the comparison after the commit would
    // fail.
    target.executeDirect("insert into religions (id,name) values (90,'pending elsewhere')");
    // Logging is on for target during the import, so the empty general_log at the end shows that
    // the import itself does not log. Row 90 was inserted before this line and so adds no entry of
    // its own.
    target.setChangeLog(true);
    {
        tconsolidationimport import(target);
        import.run(file);
        // After run the statements have been executed but their transaction is still open; pending
        // stays true until commit is called.
        EXPECT_TRUE(import.pending());
        EXPECT_EQ(religions(copy).find("renamed"), std::string::npos) << "not visible before the commit";
        import.commit();
    }
    EXPECT_TRUE(target.changeLog()) << "the shared connection keeps its logging";
    // The copy now holds the source's rows (the other window's row is still
    // its own, uncommitted).
    EXPECT_EQ(religions(copy), religions(dbname()));
    // Ends the other window's transaction. The imported rows must outlast this rollback, which
    // shows that they were committed on their own.
    target.executeDirect("ROLLBACK");
    EXPECT_EQ(religions(copy), religions(dbname()));
    EXPECT_EQ(raw().value("select count(*) from " + copy + ".general_log"), "0") << "replays are not logged";
}

// The first statement of the file succeeds and the second fails, so the test can tell a full
// rollback from an import that stops halfway.
TEST_F(ConsolidationTest, AFailingStatementRollsTheWholeImportBack)
{
    source.setChangeLog(true);
    source.executeDirect("insert into religions (id,name) values (81,'one')");
    source.executeDirect("insert into religions (id,name) values (82,'two')");
    ASSERT_TRUE(exportall().file);
    // Row 82 already exists in the copy, so the second insert of the file meets a duplicate key
    // after the insert of 81 has run.
    raw().exec("insert into " + copy + ".religions (id,name) values (82,'taken')");
    // Taken after the row above was added, so the expected state holds 82 as 'taken' and has no
    // row 81.
    const std::string before = religions(copy);
    tconsolidationimport import(target);
    EXPECT_THROW(import.run(file), kit::DatabaseError);
    // A failed run leaves no open transaction behind, so there is nothing left for the caller to
    // commit.
    EXPECT_FALSE(import.pending());
    EXPECT_EQ(religions(copy), before);
}

TEST_F(ConsolidationTest, TamperedOrForeignFilesAreRefusedAndNothingRuns)
{
    source.setChangeLog(true);
    source.executeDirect("insert into religions (id,name) values (61,'one')");
    ASSERT_TRUE(exportall().file);
    const std::string before = religions(copy);
    // The exported file holds one statement. An added one is therefore refused with the detail
    // "2:", its place in the file, and a change to the existing one with "1:". The company,
    // version and kind cases alter the version row instead.
    struct {
        const char *name;
        const char *change; // run on the file
        const char *key;    // of the refusal; empty: a fixed text containing `says`
        const char *says;
    } const cases[] = {
        {"statement", "insert into bindata (sqlcode) values ('drop table religions')", "str_consolidationstatement",
         "2:"},
        {"piggyback", "update bindata set sqlcode=sqlcode||'; drop table customer' where id=1",
         "str_consolidationstatement", "1:"},
        {"otherdb", "insert into bindata (sqlcode) values ('delete from mysql.user')", "str_consolidationstatement",
         ""},
        {"company", "update version set company='Another Company'", "str_consolidationcompany", "Another"},
        {"version", "update version set version='4.5.22'", "", "4.5.22"},
        {"kind", "update version set kind=2", "", "bukan file eksport"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString f = dir.path() + "/" + c.name + ".zbe";
        // Each case starts from a fresh copy under its own name, so the changes do not add up and
        // the exported file stays as it was for the import at the end.
        ASSERT_TRUE(QFile::copy(file, f));
        {
            // The block closes the database before the import opens the same file, so the change
            // is written and no lock is left on it.
            kit::SqliteDatabase db(f.toStdString(), kit::SqliteOpenMode::ReadWrite);
            db.execute(c.change);
        }
        tconsolidationimport import(target);
        try {
            import.run(f);
            ADD_FAILURE();
        } catch (const tconsolidationrefusal &e) {
            // A refusal carries either a key with a detail or a fixed text with an empty key. The
            // version and kind cases expect the second form, so their words are looked for in the
            // detail.
            EXPECT_EQ(e.key(), QString::fromLatin1(c.key));
            EXPECT_TRUE(e.detail().contains(QString::fromLatin1(c.says))) << e.detail().toStdString();
        }
        EXPECT_FALSE(import.pending());
        EXPECT_EQ(religions(copy), before);
    }
    // The untouched file still goes in.
    tconsolidationimport import(target);
    import.run(file);
    import.commit();
    // Shows that the refusals above came from the changes made to the copies, since the same
    // export passes when left alone.
    EXPECT_EQ(religions(copy), religions(dbname()));
}

// A file made by hand: the version row (with a company column when
// `company` is given) and the statements.
void writeconsolidation(const QString &name, const std::optional<QString> &company, const QStringList &statements)
{
    // Callers reuse a name within their loops. Without the removal the tables would already exist
    // and creating them would fail.
    QFile::remove(name);
    kit::SqliteDatabase db(name.toStdString(), kit::SqliteOpenMode::Create);
    if (company) {
        // The ids are handed out in the order of insertion, starting at 1, so a statement's
        // position in the list is the number that a refusal reports.
        db.execute("create table version (version text, kind integer, company text);"
                   "create table bindata (id integer primary key autoincrement, sqlcode text)");
        // The company is bound as a value, so a name with a quote in it needs no escaping.
        kit::SqliteStatement v = db.prepare("insert into version (version,kind,company) values ('4.5.23',1,?1)");
        v.bindText(1, company->toStdString());
        v.step();
    } else {
        // The two columns other branches write.
        db.execute("create table version (version text, kind integer);create table bindata (id integer primary key "
                   "autoincrement, sqlcode text);insert into version (version,kind) values ('4.5.23',1);");
    }
    kit::SqliteStatement insert = db.prepare("insert into bindata (sqlcode) values (?1)");
    for (const QString &st : statements) {
        // A prepared statement that has been stepped must be reset before it takes a new value and
        // runs again.
        insert.reset();
        insert.bindText(1, st.toStdString());
        insert.step();
    }
}

// Users and their rights travel only with the right to administer them:
// without it their statements are left out (and counted) and the rest comes
// in; a file that gives rights to a user this database does not have is
// refused whole.
TEST_F(ConsolidationTest, UsersAndTheirRightsComeInOnlyForAUserAdministrator)
{
    // Takes a user who already has a row of rights in the copy, since the updates below need
    // existing rows to change. The right is then read for that same user, so both values point at
    // one row.
    const std::string user = raw().value("select userid from " + copy + ".usersconfig order by id limit 1");
    const std::string right =
        raw().value("select userconfigrulesid from " + copy + ".usersconfig where userid='" + user + "' limit 1");
    ASSERT_FALSE(user.empty());
    const QString f = dir.path() + "/users.zbe";
    // The file has no company column, so the company check plays no part. One of its statements is
    // on an ordinary table and two are on the user tables, which gives the 2 expected as skipped.
    writeconsolidation(f, std::nullopt,
                       {"insert into religions (id,name) values (91,'from the branch')",
                        QString::fromStdString("update usersconfig set configvalues='ztmark' where userid='" + user +
                                               "' and userconfigrulesid='" + right + "'"),
                        QString::fromStdString("update users set name='ztname' where id='" + user + "'")});
    // Joins the value of the right, the user's name and the number of rows with id 91 into one
    // string, such as "ztmark|ztname|1", so one comparison covers the three statements of the
    // file.
    auto marks = [&] {
        return raw().value("select concat((select configvalues from " + copy + ".usersconfig where userid='" + user +
                           "' and userconfigrulesid='" + right + "'),'|',(select name from " + copy +
                           ".users where id='" + user + "'),'|',(select count(*) from " + copy +
                           ".religions where id=91))");
    };
    const std::string before = marks();
    // Without the right just the row count changes, so the expected text is the old one with its
    // last character replaced by 1. This case comes first, because the second one overwrites the
    // value and the name that it expects to find unchanged.
    struct {
        bool may;
        int skipped;
        std::string after;
    } const cases[] = {
        {false, 2, before.substr(0, before.size() - 1) + "1"},
        {true, 0, "ztmark|ztname|1"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.may);
        // Removes the row that the previous round imported; the file inserts the same id again and
        // would fail on the duplicate.
        raw().exec("delete from " + copy + ".religions where id=91");
        tconsolidationimport import(target);
        import.setuserstatements(k.may);
        import.run(f);
        EXPECT_EQ(import.skippeduserstatements(), k.skipped);
        import.commit();
        EXPECT_EQ(marks(), k.after);
    }

    const QString ghost = dir.path() + "/ghost.zbe";
    writeconsolidation(ghost, std::nullopt,
                       {"insert into religions (id,name) values (92,'with a stranger')",
                        "insert into usersconfig (userid,userconfigrulesid,configvalues) values ('ztghost','002002','True')"});
    // The right to administer users is given here, so that the statement on the unknown user is
    // judged. Without it the statement would be skipped and the file would go in.
    tconsolidationimport import(target);
    import.setuserstatements(true);
    try {
        import.run(ghost);
        ADD_FAILURE();
    } catch (const tconsolidationrefusal &e) {
        EXPECT_EQ(e.key(), "str_importunknownuser");
        EXPECT_EQ(e.detail(), "ztghost");
    }
    EXPECT_FALSE(import.pending());
    // The first statement of the file is valid by itself, so its missing row shows that the whole
    // file was refused and not just the statement on the unknown user.
    EXPECT_EQ(raw().value("select count(*) from " + copy + ".religions where id=92"), "0");
    EXPECT_EQ(raw().value("select count(*) from " + copy + ".usersconfig where userid='ztghost'"), "0");
}

// Statements that reach a second table or another database are refused
// before anything of the file runs: no table of either database changes.
TEST_F(ConsolidationTest, StatementsReachingAnotherTableOrDatabaseAreRefused)
{
    const std::string other = dbname(); // another company's database on the same server
    // Lets the sales row go in although its customer C1 is added to the copy and not to this
    // database.
    raw().exec("set foreign_key_checks=0");
    // These rows give the statements below something to change. A join that reached sales, for
    // example, would turn earlydiscvalue from 5 into 0 and alter the checksum.
    raw().exec("insert into sales (salesid,customerid,earlydiscvalue) values ('S1','C1',5)");
    raw().exec("insert into " + copy + ".customer (id,name) values ('C1','mine')");
    raw().exec("insert into " + copy + ".religions (id,name) values (51,'mine')");
    // Per table its row count and a checksum over every column of every row.
    auto checksums = [&] {
        // Walks through the tables of both databases and adds one line per table, in a fixed
        // order, so two calls give equal strings as long as no committed data changed.
        std::string out;
        for (const std::string &db : {copy, other})
            for (const std::string &t : raw().catalog("select table_name from information_schema.tables where "
                                                      "table_schema='" +
                                                          db + "' order by table_name",
                                                      "the tables of " + db)) {
                std::string cols;
                // Builds two expressions per column: for id and name the list is
                // hex(`id`),isnull(`id`),hex(`name`),isnull(`name`). The isnull part is needed
                // because concat_ws skips nulls, so a null could otherwise vanish from the row's
                // text unnoticed.
                for (const std::string &c :
                     raw().catalog("select column_name from information_schema.columns where table_schema='" + db +
                                       "' and table_name='" + t + "' order by ordinal_position",
                                   "the columns of " + db + "." + t))
                    cols += (cols.empty() ? "" : ",") + ("hex(`" + c + "`),isnull(`" + c + "`)");
                // The row checksums are combined with an exclusive or, so the order in which the
                // server returns the rows does not matter. Equal rows cancel each other out in
                // pairs, which is why the row count stands next to the result.
                out += db + "." + t + "=" +
                       raw().value("select concat(count(*),'/',coalesce(bit_xor(crc32(concat_ws(0x1f," + cols +
                                   "))),0)) from `" + db + "`.`" + t + "`") +
                       "\n";
            }
        return out;
    };
    const std::string before = checksums();
    const QString o = QString::fromStdString(other);
    const QString hostile[] = {
        "update customer , users set users.userpassword='x'",
        "update customer p join " + o + ".sales s set s.earlydiscvalue=0",
        "delete from customer , religions using customer join religions",
        "insert into customer (id,name) select id,name from " + o + ".customer",
        "update customer set name=(select max(userpassword) from " + o + ".users)",
        "update religions set name=(select max(userpassword) from users)",
        "update `religions` , `" + o + "`.`sales` set earlydiscvalue=0",
    };
    for (const QString &h : hostile) {
        SCOPED_TRACE(h.toStdString());
        const QString f = dir.path() + "/hostile.zbe";
        // A harmless update comes first and the refused statement second, so the detail must start
        // with "2: ". The update would set row 51 to 'changed', so the equal checksums also show
        // that it left no trace.
        writeconsolidation(f, QStringLiteral("My Company"), {"update religions set name='changed' where id=51", h});
        tconsolidationimport import(target);
        try {
            import.run(f);
            import.commit();
            ADD_FAILURE() << "ran";
        } catch (const tconsolidationrefusal &e) {
            EXPECT_EQ(e.key(), "str_consolidationstatement");
            EXPECT_TRUE(e.detail().startsWith("2: ")) << e.detail().toStdString();
        } catch (const std::exception &e) {
            // Another kind of exception does not count as a refusal: the statement has to be
            // stopped by the check of the file, not by an error that came up while it ran.
            ADD_FAILURE() << e.what();
        }
        EXPECT_FALSE(import.pending());
        // The state is compared with the one taken before the loop, which holds for each round
        // because a refused file must change nothing.
        EXPECT_EQ(checksums(), before);
    }
}

// A file as the format is written elsewhere, without the company column,
// goes in; one with the column is checked against this company.
TEST_F(ConsolidationTest, AFileWithoutTheCompanyColumnIsImported)
{
    const QStringList statements{"insert into religions (id,name) values (41,'from a branch')"};
    // The expected result depends on the company alone, as the statement is the same in the three
    // cases. A missing column is accepted, while a column that is present has to match this
    // company's name.
    struct {
        const char *name;
        std::optional<QString> company;
        bool imported;
    } const cases[] = {
        {"two columns", std::nullopt, true},
        {"other company", QStringLiteral("Another Company"), false},
        {"this company", QStringLiteral("My Company"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the row of an earlier accepted case, so the insert does not meet a duplicate and
        // the count at the end belongs to this round.
        raw().exec("delete from " + copy + ".religions where id=41");
        writeconsolidation(file, c.company, statements);
        // Read without a company name, the file gives its count even when it belongs to another
        // company; the refusal comes from the import.
        EXPECT_EQ(readconsolidationfile(file).count, 1);
        tconsolidationimport import(target);
        try {
            import.run(file);
            import.commit();
            EXPECT_TRUE(c.imported);
        } catch (const tconsolidationrefusal &e) {
            EXPECT_FALSE(c.imported);
            EXPECT_EQ(e.key(), "str_consolidationcompany");
        }
        EXPECT_EQ(raw().value("select count(*) from " + copy + ".religions where id=41"), c.imported ? "1" : "0");
    }
}

TEST_F(ConsolidationTest, LongLogsAreReadWholeInOrderAndAnEmptyRangeLeavesTheFile)
{
    // 1000 rows: two full pages, then the empty page that ends the reading.
    std::string values;
    // Entry i inserts id 1000+i with the name r followed by i, so the ids run from 1001 to 2000
    // and show the position of a statement. The inner quotes are doubled because the statement is
    // itself a value here. The rows share one event time, so the time alone cannot give their
    // order.
    for (int i = 1; i <= 1000; ++i)
        values += std::string(values.empty() ? "" : ",") + "('h','insert into religions (id,name) values (" +
                  std::to_string(1000 + i) + ",''r" + std::to_string(i) + "'')','2026-05-01 10:00:00')";
    raw().exec("insert into general_log (user_host,argument,event_time) values " + values);
    // The first extra row lies inside the range but changes users, so it is read and not written.
    // The second lies one second after the end of the range and is not read, which makes 1001 rows
    // read and 1000 written.
    raw().exec("insert into general_log (user_host,argument,event_time) values "
               "('h','update users set name=''x''','2026-05-01 10:00:01'),"
               "('h','insert into religions (id,name) values (1,''late'')','2026-05-02 00:00:00')");
    // Counts the progress calls. There is one for each row read, including the one that is
    // filtered out, and the total passed along is the number of rows in the range.
    int calls = 0;
    const texportresult r = exportconsolidation(source, QDateTime(QDate(2026, 5, 1), QTime(10, 0)),
                                                QDateTime(QDate(2026, 5, 1), QTime(23, 59, 59)), {}, file,
                                                [&](int, int total) {
                                                    ++calls;
                                                    EXPECT_EQ(total, 1001);
                                                });
    EXPECT_EQ(r.read, 1001);
    EXPECT_EQ(r.written, 1000) << "users left out";
    EXPECT_EQ(calls, 1001);
    EXPECT_EQ(readconsolidationfile(file).count, 1000);
    // Skips 500 statements and takes the next 500, which are entries 501 to 1000 with the ids 1501
    // to 2000. The first and the last are checked to show that none is lost or repeated where the
    // parts meet.
    const QStringList second = consolidationstatements(file, 500, 500);
    ASSERT_EQ(second.size(), 500);
    EXPECT_TRUE(second.first().contains("(1501,'r501')")) << second.first().toStdString();
    EXPECT_TRUE(second.last().contains("(2000,'r1000')"));

    // No row in the range: the file of the last run stays as it is.
    const texportresult none = exportconsolidation(source, QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                                   QDateTime(QDate(2020, 1, 2), QTime(0, 0)), {}, file);
    EXPECT_FALSE(none.file);
    EXPECT_EQ(readconsolidationfile(file).count, 1000);
    // All filtered out: a file with its version row and no statement.
    const texportresult filtered = exportconsolidation(source, QDateTime(QDate(2026, 5, 1), QTime(10, 0, 1)),
                                                       QDateTime(QDate(2026, 5, 1), QTime(10, 0, 1)), {}, file);
    EXPECT_TRUE(filtered.file);
    EXPECT_EQ(readconsolidationfile(file, QStringLiteral("My Company")).count, 0);
}

// A branch that synchronised its product management writes a file the head
// office takes: the rows added are in the log as plain inserts with their
// values, and the import gives the copy the same rows.
TEST_F(ConsolidationTest, AProductSynchronisationReachesTheCopyThroughTheFile)
{
    // Both databases get the same products, because the file carries the new productmanagement
    // rows and not the products they refer to. Foreign keys are checked again after the inserts,
    // so the synchronisation and the import run under them.
    for (const std::string &db : {dbname(), copy}) {
        raw().exec("set foreign_key_checks=0");
        raw().exec("insert into `" + db + "`.product (id,name,isactive,costprice,salesprice1,salesprice2) values "
                   "('!S1','One',1,12.5,0.1,1e20),('!S2','It''s two',1,3,4,5),('!S3','Off',0,1,1,1)");
        raw().exec("set foreign_key_checks=1");
    }
    // As the program's shared connection: statements go as text, so each one is logged.
    source.options = kit::myo_nopreparedstatements | kit::myo_storeresult;
    source.setChangeLog(true);
    const tsyncresult added = synchroniseproducts(source, QStringLiteral("D1"), QStringLiteral("01"), QString(),
                                                  QStringLiteral("!S1;!S2;!S3"), QStringLiteral("u"));
    source.setChangeLog(false);
    // Three products are asked for, but !S3 is not active, so two rows are added.
    EXPECT_EQ(added.added, 2);

    const texportresult r = exportall();
    ASSERT_TRUE(r.file);
    EXPECT_EQ(r.written, 2);
    // An insert that took its rows from a select would be refused by the import, so the logged
    // statements must carry their values.
    for (const QString &statement : consolidationstatements(file, 0, 500))
        EXPECT_TRUE(statement.contains(QLatin1String(" values "))) << statement.toStdString();
    {
        tconsolidationimport import(target);
        import.run(file);
        import.commit();
    }
    // Compares the id, the keys, the prices and the user of the rows in one string ordered by id.
    // Prices such as 0.1 and 1e20 show whether a number survives the way through the log as text.
    const std::string rows = "select group_concat(concat_ws('|',id,divisionid,departementid,productid,costprice,"
                             "salesprice1,salesprice2,usercreate) order by id separator ';') from ";
    EXPECT_EQ(raw().value(rows + copy + ".productmanagement"), raw().value(rows + dbname() + ".productmanagement"));
    // The count rules out that the comparison above matched two empty tables.
    EXPECT_EQ(raw().value("select count(*) from " + copy + ".productmanagement"), "2");
}

} // namespace
